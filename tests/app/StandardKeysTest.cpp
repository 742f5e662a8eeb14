// The desktop's standard keys in the window: undo and redo, zoom, fit, full screen, close, quit.
#include <QLineEdit>
#include <QSlider>
#include <QTabWidget>
#include <QTest>
#include <QWheelEvent>

#include "AppFixture.h"

using namespace daubery;
using namespace daubery::test;
using namespace ie;

namespace {

// Runs with the window shown and active, because key events go to the focused widget and Qt's
// shortcuts work in the active window. If activation times out, the assertion in SetUp keeps the
// test body from running.
class StandardKeysTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
  }
  // Opens a colour gradient as a new page and returns its view, which callers check for null.
  // Neighbouring pixels differ, so a flip cannot go unnoticed. The file name is fixed: a second
  // call overwrites the file and opens it as another page.
  TImageView* openPicture(int w = 400, int h = 300) {
    QImage img(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) img.setPixel(x, y, qRgb(x & 255, y & 255, 90));
    const QString path = dir.filePath("picture.png");
    EXPECT_TRUE(img.save(path));
    form->OpenFiles({path});
    return view();
  }
  // As the keyboard does: to the widget with the focus.
  void key(Qt::Key k, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    // With nothing focused the key goes to the window itself.
    QWidget* focus = QApplication::focusWidget();
    QTest::keyClick(focus ? focus : form.get(), k, mods);
  }
};

// Each row gives a zoom, a direction and the level expected next. A zoom very close to a level
// counts as being on it: 33.3 steps up to 50, not to 33.33. At the ends, 1 and 5000, a further
// step changes nothing, and 0.5 is brought up to 1.
TEST(ZoomSteps, StepToTheNextLevelEachWay) {
  const struct {
    double zoom;
    int direction;
    double next;
  } cases[] = {
      {100, 1, 125},   {100, -1, 75}, {100.2, 1, 125}, {99.8, -1, 75}, {110, 1, 125}, {110, -1, 100},      {1, -1, 1},
      {5000, 1, 5000}, {0.5, 1, 1},   {33.3, 1, 50},   {33.3, -1, 25}, {66.7, 1, 75}, {34, -1, 100.0 / 3},
  };
  for (const auto& c : cases)
    EXPECT_DOUBLE_EQ(TForm1::NextZoomStep(c.zoom, c.direction), c.next) << c.zoom << " " << c.direction;
}

TEST_F(StandardKeysTest, UndoAndBothRedoKeys) {
  TImageView* v = openPicture(40, 30);
  ASSERT_NE(v, nullptr);
  // A copy by value, so the flip and the undo steps cannot change what is compared later.
  const TIEBitmap before = *v->IEBitmap();
  form->FlipHorizontal1Click();
  const TIEBitmap flipped = *v->IEBitmap();
  ASSERT_FALSE(flipped.SamePixels(before));
  // Both rounds start from the flipped picture with one step to undo. Ctrl+Z takes it back, and
  // the redo key must restore the picture and the undo step, which leaves the next round the same
  // start.
  for (const QKeyCombination redo : {QKeyCombination(Qt::ControlModifier, Qt::Key_Y),
                                     QKeyCombination(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_Z)}) {
    key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(v->IEBitmap()->SamePixels(before));
    EXPECT_FALSE(v->Proc().CanUndo());
    EXPECT_TRUE(button("Redo1")->isEnabled());
    key(redo.key(), redo.keyboardModifiers());
    EXPECT_TRUE(v->IEBitmap()->SamePixels(flipped));
    EXPECT_TRUE(v->Proc().CanUndo());
  }
  // Nothing to redo: the disabled button keeps the key from doing anything.
  key(Qt::Key_Y, Qt::ControlModifier);
  EXPECT_TRUE(v->IEBitmap()->SamePixels(flipped));

  // In a text field Ctrl+Z undoes the typing, not the picture.
  form->Bar().EditZoom1->setFocus();
  // Typing gives the field something of its own to undo and keeps the focus there for the next
  // key.
  QTest::keyClicks(form->Bar().EditZoom1, "7");
  key(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_TRUE(v->IEBitmap()->SamePixels(flipped));
  EXPECT_TRUE(v->Proc().CanUndo());
}

TEST_F(StandardKeysTest, NoPageNoEffect) {
  for (Qt::Key k : {Qt::Key_Z, Qt::Key_Y, Qt::Key_Plus, Qt::Key_Minus, Qt::Key_0, Qt::Key_W})
    key(k, Qt::ControlModifier);
  key(Qt::Key_J, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(form->Docs().PageControl1->count(), 0);
  // Ctrl+W closes a page, so without one it must not close the window instead.
  EXPECT_TRUE(form->isVisible());
}

TEST_F(StandardKeysTest, ZoomKeysStepFitAndTheStatusBarFollows) {
  TImageView* v = openPicture(400, 300);
  ASSERT_NE(v, nullptr);
  // Fitting is switched off first, so the steps start from exactly 100%.
  form->Bar().Fit1->SetState(tssOff);
  v->SetZoom(100);
  const struct {
    Qt::Key key;
    double zoom;
    const char* panel;
  } steps[] = {
      {Qt::Key_Plus, 125, "Zoom: 125.0%"},  {Qt::Key_Equal, 150, "Zoom: 150.0%"}, {Qt::Key_Minus, 125, "Zoom: 125.0%"},
      {Qt::Key_Minus, 100, "Zoom: 100.0%"}, {Qt::Key_Minus, 75, "Zoom: 75.0%"},   {Qt::Key_0, 100, "Zoom: 100.0%"},
  };
  // Each row starts from the zoom the row before it left. Ctrl with the equals key zooms in like
  // Ctrl with plus. The levels used are whole numbers, so the cast to int loses nothing.
  for (const auto& s : steps) {
    key(s.key, Qt::ControlModifier);
    EXPECT_DOUBLE_EQ(v->Zoom(), s.zoom) << s.panel;
    EXPECT_EQ(form->Bar().TrackBarZoom1->value(), int(s.zoom));
    EXPECT_EQ(form->PanelText(3), s.panel);
  }
  key(Qt::Key_J, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(form->Bar().Fit1->State(), tssOn);
  EXPECT_NEAR(v->Zoom(), v->GetIdealZoom(), 1e-6);
  // A zoom by key ends fitting.
  key(Qt::Key_Plus, Qt::ControlModifier);
  EXPECT_EQ(form->Bar().Fit1->State(), tssOff);

  // The wheel with Ctrl zooms too, and the status bar follows it.
  const QPoint p(v->viewport()->width() / 2, v->viewport()->height() / 2);
  // The fitted zoom depends on the window size, so the expected values are worked out from the
  // current zoom.
  const double z = v->Zoom();
  // An angle of 120 is one notch of an ordinary mouse wheel.
  QWheelEvent wheel(p, v->viewport()->mapToGlobal(p), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::ControlModifier,
                    Qt::NoScrollPhase, false);
  QApplication::sendEvent(v->viewport(), &wheel);
  // The wheel multiplies by 1.25 instead of stepping to the next level as the keys do.
  EXPECT_DOUBLE_EQ(v->Zoom(), z * 1.25);
  QLocale locale;
  locale.setNumberOptions(QLocale::OmitGroupSeparator);
  EXPECT_EQ(form->PanelText(3), "Zoom: " + locale.toString(z * 1.25, 'f', 1) + "%");
}

TEST_F(StandardKeysTest, FullScreenCloseAndQuit) {
  key(Qt::Key_F11);
  // Tests the one flag, since the window state can hold others beside it.
  EXPECT_TRUE(form->windowState() & Qt::WindowFullScreen);
  key(Qt::Key_F11);
  EXPECT_FALSE(form->windowState() & Qt::WindowFullScreen);

  openPicture(20, 20);
  openPicture(20, 20);
  ASSERT_EQ(form->Docs().PageControl1->count(), 2);
  key(Qt::Key_W, Qt::ControlModifier);
  EXPECT_EQ(form->Docs().PageControl1->count(), 1);
  // Quitting hides the window even though a page is still open.
  key(Qt::Key_Q, Qt::ControlModifier);
  EXPECT_FALSE(form->isVisible());
}

}  // namespace
