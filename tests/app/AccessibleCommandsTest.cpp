// The window's switches and buttons over the accessibility bus do what a click does, and the
// ribbon tabs answer Alt and a letter of their own.
#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QTabBar>
#include <QTest>
#include <set>

#include "AppFixture.h"

namespace daubery::test {

using namespace ie;

namespace {

// Drives controls through their accessible interfaces and checks which window handlers ran.
// recordHandlers must come before act for ran to fill; ran keeps growing, so a test clears it
// before an action it checks on its own.
class AccessibleCommandsTest : public AppTest {
 protected:
  // Runs an action of the control's accessible interface; the handlers the window ran are kept.
  void act(QObject* control, const QString& action) {
    // The assertions here leave act only, not the calling test, which goes on to its own checks. A
    // disabled button offers no actions and fails the third one.
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(control);
    ASSERT_NE(iface, nullptr);
    ASSERT_NE(iface->actionInterface(), nullptr);
    ASSERT_TRUE(iface->actionInterface()->actionNames().contains(action))
        << action.toStdString() << " " << iface->actionInterface()->actionNames().join(",").toStdString() << " role "
        << int(iface->role());
    iface->actionInterface()->doAction(action);
  }
  void recordHandlers() {
    // The tests expect effects as well as calls, such as rulers appearing, so the handlers must
    // still run with this filter set.
    form->HandlerFilter = [this](TForm1Handler h) {
      ran.push_back(h);
      return true;
    };
  }
  // Member function pointers compare for equality but have no order, so ran is searched one by
  // one.
  bool didRun(TForm1Handler h) const { return std::find(ran.begin(), ran.end(), h) != ran.end(); }
  std::vector<TForm1Handler> ran;
};

}  // namespace

TEST_F(AccessibleCommandsTest, SwitchActionsRunTheirHandlers) {
  addFrame(writeImage("a.png", 40, 30));
  TImageView* v = view();
  ASSERT_NE(v, nullptr);
  recordHandlers();
  const struct {
    TToggleSwitch* control;
    TForm1Handler handler;
  } switches[] = {
      {form->Bar().Fit1, &TForm1::Fit1Click},
      {form->Bar().Rulers1, &TForm1::ToggleSwitch1Click},
      {form->Bar().DisplayGrid1, &TForm1::DisplayGrid1Click},
  };
  for (const auto& s : switches) {
    for (const QString& action :
         {QAccessibleActionInterface::toggleAction(), QAccessibleActionInterface::pressAction()}) {
      // Without this the press action would pass on the record left by the toggle action. Each
      // action flips the switch, so the pair brings it back to where it began.
      ran.clear();
      const TToggleSwitchState before = s.control->State();
      act(s.control, action);
      EXPECT_NE(s.control->State(), before) << s.control->objectName().toStdString();
      EXPECT_TRUE(didRun(s.handler)) << s.control->objectName().toStdString() << " " << action.toStdString();
    }
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(s.control);
    EXPECT_TRUE(iface->state().checkable);
    EXPECT_EQ(bool(iface->state().checked), s.control->State() == tssOn);
    EXPECT_EQ(iface->text(QAccessible::Name), s.control->text());
  }
  // The handlers did their work: the page follows the switches.
  form->Bar().Rulers1->SetState(tssOff);
  // From a known off state, the first action turns both rulers on and the second turns them off.
  act(form->Bar().Rulers1, QAccessibleActionInterface::toggleAction());
  EXPECT_EQ(v->ShowRulers(), rdHorizontal | rdVertical);
  act(form->Bar().Rulers1, QAccessibleActionInterface::toggleAction());
  EXPECT_EQ(v->ShowRulers(), 0);
}

TEST_F(AccessibleCommandsTest, ToggleActionsOfRibbonToolButtonsRunTheirHandlers) {
  addFrame(writeImage("a.png", 40, 30));
  recordHandlers();
  // NoTools1 has to stay last: the final check reads the mode it leaves in the view.
  const struct {
    const char* button;
    TForm1Handler handler;
  } buttons[] = {
      {"BrushTool1", &TForm1::BrushTool1Click},
      {"Selection1", &TForm1::Selection1Click},
      {"NoTools1", &TForm1::NoTools1Click},
  };
  for (const auto& b : buttons) {
    QToolButton* control = button(b.button);
    ASSERT_NE(control, nullptr);
    ASSERT_TRUE(control->isCheckable()) << b.button;
    ran.clear();
    act(control, QAccessibleActionInterface::toggleAction());
    EXPECT_TRUE(control->isChecked()) << b.button;
    EXPECT_TRUE(didRun(b.handler)) << b.button;
  }
  EXPECT_EQ(view()->MouseInteractGeneral, 0);  // "No Tools" ran last
}

TEST_F(AccessibleCommandsTest, TheOpenSplitButtonCanBePressedAndDroppedDown) {
  QToolButton* open = button("Open1");
  ASSERT_NE(open, nullptr);
  ASSERT_EQ(open->popupMode(), QToolButton::MenuButtonPopup);
  recordHandlers();
  act(open, QAccessibleActionInterface::pressAction());
  EXPECT_TRUE(didRun(&TForm1::Open1Click));
  EXPECT_EQ(fake->openOptions.size(), 1u);  // the dialog was shown (and cancelled)
  QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(open);
  // The menu action is only looked up, not run: showMenu would wait for the menu to close.
  EXPECT_TRUE(iface->actionInterface()->actionNames().contains(QAccessibleActionInterface::showMenuAction()));
  EXPECT_TRUE(iface->state().hasPopup);
  EXPECT_EQ(iface->text(QAccessible::Name), "Open");
}

TEST_F(AccessibleCommandsTest, RibbonTabsHaveUniqueAltLetters) {
  QTabWidget* ribbon = form->Shell().PageControl2;
  std::set<QChar> letters;
  for (int i = 0; i < ribbon->count(); ++i) {
    const QString text = ribbon->tabText(i);
    const int amp = int(text.indexOf('&'));
    ASSERT_GE(amp, 0) << text.toStdString();
    ASSERT_LT(amp + 1, text.size());
    // insert reports false for a letter already in the set; lower case makes F and f count as the
    // same key.
    EXPECT_TRUE(letters.insert(text[amp + 1].toLower()).second) << text.toStdString();
    EXPECT_EQ(text.count('&'), 1) << text.toStdString();
  }
  // F is taken, so the next letter of Frames gets the mark, and the chosen letter is appended to
  // taken.
  QString taken = "f";
  EXPECT_EQ(TForm1::RibbonTabText("Frames", taken), "F&rames");
  EXPECT_EQ(taken, "fr");

  form->activateWindow();
  // Shortcuts are matched in the active window, so keys pressed before that could be lost.
  ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
  // Each press aims at a different tab from the one before, so from the second on a press that did
  // nothing shows up.
  for (int i = ribbon->count() - 1; i >= 0; --i) {
    const QString text = ribbon->tabText(i);
    // Qt's key codes for Latin letters equal their upper-case character codes, so 'r' has to
    // become 'R' to match Qt::Key_R.
    const QChar letter = text[text.indexOf('&') + 1].toUpper();
    QTest::keyClick(form.get(), Qt::Key(letter.unicode()), Qt::AltModifier);
    EXPECT_EQ(ribbon->currentIndex(), i) << text.toStdString();
  }
}

}  // namespace daubery::test
