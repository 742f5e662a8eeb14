// The number triple: track bar, edit and up-down edit one number and stay in step.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>
#include <QToolButton>
#include <QWheelEvent>

#include "WidgetTestApp.h"
#include "widgets/controls/NumberTriple.h"

using namespace ie;

namespace {

using test::ensureApp;

class NumberTripleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ensureApp();
    triple = std::make_unique<TNumberTriple>("Brush size", 1, 50, 10);
    triple->show();
    QApplication::processEvents();
    spy = std::make_unique<QSignalSpy>(triple.get(), &TNumberTriple::OnChange);
  }
  // All three show `v`, and it is the applied value.
  void expectShows(int v) {
    EXPECT_EQ(triple->Position(), v);
    EXPECT_EQ(triple->TrackBar()->value(), v);
    EXPECT_EQ(triple->Edit()->text(), QString::number(v));
  }
  void wheel(QWidget* w, int delta) {
    QWheelEvent e(QPointF(2, 2), w->mapToGlobal(QPointF(2, 2)), QPoint(), QPoint(0, delta), Qt::NoButton,
                  Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(w, &e);
  }
  std::unique_ptr<TNumberTriple> triple;
  std::unique_ptr<QSignalSpy> spy;
};

}  // namespace

TEST_F(NumberTripleTest, EveryPartMovesTheOneValue) {
  expectShows(10);
  triple->TrackBar()->setValue(20);
  expectShows(20);
  QTest::mouseClick(triple->UpDown()->UpButton(), Qt::LeftButton);
  expectShows(21);
  QTest::mouseClick(triple->UpDown()->DownButton(), Qt::LeftButton);
  QTest::mouseClick(triple->UpDown()->DownButton(), Qt::LeftButton);
  expectShows(19);
  triple->Edit()->setFocus();
  QTest::keyClick(triple->Edit(), Qt::Key_Up);
  expectShows(20);
  QTest::keyClick(triple->Edit(), Qt::Key_PageDown);
  expectShows(10);
  wheel(triple->Edit(), 240);
  expectShows(12);
  wheel(triple->TrackBar(), -120);
  expectShows(11);
  // Half a notch twice makes one.
  wheel(triple->UpDown(), 60);
  expectShows(11);
  wheel(triple->UpDown(), 60);
  expectShows(12);
  // One signal per change, with the new value.
  ASSERT_EQ(spy->count(), 9);
  EXPECT_EQ(spy->takeLast().at(0).toInt(), 12);
  // At the ends the steps stop, and nothing is reported.
  spy->clear();
  triple->SetPosition(50);
  QTest::mouseClick(triple->UpDown()->UpButton(), Qt::LeftButton);
  QTest::keyClick(triple->Edit(), Qt::Key_PageUp);
  expectShows(50);
  EXPECT_EQ(spy->count(), 1);
  triple->SetPosition(-7);
  expectShows(1);
}

TEST_F(NumberTripleTest, TypedTextIsAppliedOnlyWhenItIsANumberInRange) {
  QLineEdit* e = triple->Edit();
  e->setFocus();
  e->selectAll();
  QTest::keyClicks(e, "35");
  EXPECT_EQ(triple->Position(), 35);
  EXPECT_EQ(triple->TrackBar()->value(), 35);
  EXPECT_EQ(e->text(), "35");
  // Each keystroke applies the text when it is a number in 1..50: of "60" the "6" is applied, of
  // "99999999999" the first "9", of "4.5" the "4".
  const struct {
    const char* typed;
    int applied;
  } cases[] = {
      {"abc", 35}, {"", 35}, {"-", 35}, {"60", 6}, {"0", 6}, {"4.5", 4}, {"99999999999", 9}, {"7", 7}, {" 8", 8},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    e->selectAll();
    QTest::keyClick(e, Qt::Key_Backspace);
    QTest::keyClicks(e, c.typed);
    EXPECT_EQ(triple->Position(), c.applied);
    EXPECT_EQ(triple->TrackBar()->value(), c.applied);
    // Leaving the edit shows the applied value again.
    QTest::keyClick(e, Qt::Key_Return);
    EXPECT_EQ(e->text(), QString::number(c.applied));
  }
  // Focus-out reverts too.
  e->selectAll();
  QTest::keyClicks(e, "x");
  QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
  QApplication::sendEvent(e, &out);
  EXPECT_EQ(e->text(), "8");
}

TEST_F(NumberTripleTest, RangeAndStepsAndNames) {
  triple->SetRange(20, 30);
  expectShows(20);
  EXPECT_EQ(spy->count(), 1);
  triple->SetIncrement(5);
  QTest::mouseClick(triple->UpDown()->UpButton(), Qt::LeftButton);
  expectShows(25);
  EXPECT_EQ(triple->TrackBar()->minimum(), 20);
  EXPECT_EQ(triple->TrackBar()->maximum(), 30);
  EXPECT_EQ(triple->TrackBar()->accessibleName(), "Brush size");
  EXPECT_EQ(triple->Edit()->accessibleName(), "Brush size");
  EXPECT_EQ(triple->UpDown()->UpButton()->accessibleName(), "Increase Brush size");
  EXPECT_EQ(triple->UpDown()->DownButton()->accessibleName(), "Decrease Brush size");
  // A disabled triple does not take the wheel.
  triple->setEnabled(false);
  wheel(triple->Edit(), 120);
  expectShows(25);
}
