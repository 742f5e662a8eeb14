/*
 * Throws from an event handler and from a timer callback and checks that the application object
 * turns the errors into shown messages while the event loop keeps running. The fake services
 * record those messages, so the last comparison covers their texts and their order.
 */
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <stdexcept>

#include "TestApp.h"
#include "platform/FakeServices.h"

using namespace daubery;

namespace {

class Thrower : public QObject {
 public:
  bool event(QEvent* e) override {
    if (e->type() == QEvent::User) throw std::runtime_error("Could not find LocalAppData folder location.");
    // An int carries no text, hence the generic message expected below.
    if (e->type() == QEvent::User + 1) throw 42;
    return QObject::event(e);
  }
};

}  // namespace

TEST(Application, UncaughtErrorsAreShownAndTheProgramGoesOn) {
  Application* app = test::app();
  QTemporaryDir tmp;
  FakeServices fake(tmp.path());
  app->setServices(&fake);

  Thrower t;
  QEvent user(QEvent::User);
  EXPECT_FALSE(QCoreApplication::sendEvent(&t, &user));
  QEvent other(QEvent::Type(QEvent::User + 1));
  QCoreApplication::sendEvent(&t, &other);

  // An error thrown by a handler run from the event loop is caught in the same place.
  bool after = false;
  QTimer::singleShot(0, [] { throw std::runtime_error("There was an error."); });
  QTimer::singleShot(5, [&] { after = true; });
  for (int i = 0; i < 200 && !after; ++i) QTest::qWait(10);
  EXPECT_TRUE(after);

  EXPECT_EQ(fake.exceptions, (std::vector<QString>{"Could not find LocalAppData folder location.",
                                                   "An unknown error occurred.", "There was an error."}));
  // Detaches the fake, a local that is destroyed when this test returns.
  app->setServices(nullptr);
}
