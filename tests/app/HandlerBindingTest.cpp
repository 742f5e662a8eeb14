// The window's tables bind every ribbon, bottom-bar and menu control to its handler: a click on the
// control runs exactly that handler, and running a handler by name goes through the same tables.
#include <QAbstractButton>
#include <QAction>
#include <QSlider>
#include <vector>

#include "AppFixture.h"
#include "app/RibbonLayout.h"

using namespace daubery;
using namespace daubery::test;

namespace {

class HandlerBindingTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    // Record what a control would run instead of running it.
    form->HandlerFilter = [this](TForm1Handler h) {
      reached.push_back(h);
      return false;
    };
  }
  // Clicks (or moves, or triggers) the control of this name as a user would; false when the window
  // has no such control.
  bool activate(const char* name) {
    QObject* o = form->findChild<QObject*>(name);
    if (auto* b = qobject_cast<QAbstractButton*>(o)) {
      b->setEnabled(true);
      b->click();
    } else if (auto* s = qobject_cast<QSlider*>(o)) {
      s->setEnabled(true);
      s->setValue(s->value() == s->maximum() ? s->minimum() : s->value() + 1);
    } else if (auto* a = qobject_cast<QAction*>(o)) {
      a->setEnabled(true);
      a->trigger();
    } else {
      return false;
    }
    return true;
  }
  std::vector<TForm1Handler> reached;
};

TEST_F(HandlerBindingTest, EveryControlWithABuiltHandlerRunsExactlyThatHandler) {
  int bound = 0;
  for (const BoundControl& c : boundControls()) {
    if (!c.handler.bound()) continue;
    ++bound;
    reached.clear();
    ASSERT_TRUE(activate(c.name)) << c.name << " is not on the window";
    ASSERT_EQ(reached.size(), 1u) << c.name << " -> " << c.handler.name;
    EXPECT_TRUE(reached[0] == c.handler.method) << c.name << " -> " << c.handler.name;
  }
  // Files, frames, closing, undo and redo, the image operations, the view options and exit.
  EXPECT_GT(bound, 40);
}

TEST_F(HandlerBindingTest, AControlWithoutABuiltHandlerRunsNothing) {
  for (const BoundControl& c : boundControls()) {
    if (c.handler.bound()) continue;
    reached.clear();
    activate(c.name);
    EXPECT_TRUE(reached.empty()) << c.name;
    if (*c.handler.name) {
      EXPECT_FALSE(form->HasHandler(c.handler.name)) << c.handler.name;
      EXPECT_FALSE(form->RunHandler(c.handler.name)) << c.handler.name;
    }
  }
  EXPECT_TRUE(reached.empty());
}

TEST_F(HandlerBindingTest, RunningAHandlerByNameRunsTheMemberItsControlsAreBoundTo) {
  for (const BoundControl& c : boundControls()) {
    if (!c.handler.bound()) continue;
    reached.clear();
    EXPECT_TRUE(form->HasHandler(c.handler.name)) << c.handler.name;
    ASSERT_TRUE(form->RunHandler(c.handler.name)) << c.handler.name;
    ASSERT_EQ(reached.size(), 1u) << c.handler.name;
    EXPECT_TRUE(reached[0] == c.handler.method) << c.handler.name;
  }
  // Names that are no handler of any control.
  for (const char* name : {"", "Save1", "save1click", "FormCreate", "UpdateStatusBar", "NoSuchHandler1Click"}) {
    EXPECT_FALSE(form->HasHandler(name)) << name;
    EXPECT_FALSE(form->RunHandler(name)) << name;
  }
  EXPECT_TRUE(reached.size() <= 1u);
}

TEST_F(HandlerBindingTest, ControlsSharingAHandlerAndHandlersNamedUnlikeTheirButton) {
  const struct {
    const char* control;
    TForm1Handler handler;
  } cases[] = {
      {"Undo1", &TForm1::Undo1Click},
      {"Undo2", &TForm1::Undo1Click},
      {"Redo2", &TForm1::Redo1Click},
      {"Exit1", &TForm1::Exit1Click},
      {"Exit2", &TForm1::Exit1Click},
      {"Rulers1", &TForm1::ToggleSwitch1Click},
      {"AutoEnhance1", &TForm1::AutoEnhance2Click},
      {"Brighten1", &TForm1::Brightem1Click},
      {"AddFrame2", &TForm1::AddFrame1Click},
      {"RemoveFrame2", &TForm1::RemoveFrame1Click},
  };
  for (const auto& c : cases) {
    reached.clear();
    ASSERT_TRUE(activate(c.control)) << c.control;
    ASSERT_EQ(reached.size(), 1u) << c.control;
    EXPECT_TRUE(reached[0] == c.handler) << c.control;
  }
}

}  // namespace
