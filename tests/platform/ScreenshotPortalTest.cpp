// Screenshots through the desktop portal: the request goes over the bus, the answer comes as a
// Response signal naming the picture's file; cancelling, failing and a missing portal are told
// apart.
#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>

#include "PrivateBus.h"
#include "TestApp.h"
#include "platform/QtServices.h"
#include "platform/ScreenshotPortal.h"

using namespace daubery;
using daubery::test::PrivateBus;

namespace {

// Stands in for the desktop portal's Screenshot interface.
class FakeScreenshotPortal : public QObject, protected QDBusContext {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Screenshot")
 public:
  explicit FakeScreenshotPortal(QDBusConnection bus) : bus_(bus) {}
  uint response = 0;  // 0 taken, 1 cancelled, 2 failed
  QString file;       // the picture it hands back
  // When false, the call is still recorded and returns its request path, but no Response signal
  // follows.
  bool answers = true;
  std::vector<QVariantMap> requests;

 public slots:
  QDBusObjectPath Screenshot(const QString& parentWindow, const QVariantMap& options) {
    Q_UNUSED(parentWindow);
    requests.push_back(options);
    // The request path is built from the caller's unique bus name and its token: ":1.42" loses the
    // colon and becomes "1_42", giving .../request/1_42/<token>. A caller can work out the same
    // path and listen on it before the answer comes.
    QString sender = message().service().mid(1);
    sender.replace('.', '_');
    const QString path =
        "/org/freedesktop/portal/desktop/request/" + sender + "/" + options.value("handle_token").toString();
    if (answers) {
      // The delay lets the method's reply leave before the signal. With `this` as context, the
      // pending answer is dropped if the portal object is destroyed first.
      QTimer::singleShot(20, this, [this, path] {
        QDBusMessage signal = QDBusMessage::createSignal(path, "org.freedesktop.portal.Request", "Response");
        QVariantMap results;
        // The uri is sent whatever the response code is, so a cancelled or failed request also
        // carries the name of a readable file.
        if (!file.isEmpty()) results.insert("uri", QUrl::fromLocalFile(file).toString());
        signal << response << results;
        bus_.send(signal);
      });
    }
    return QDBusObjectPath(path);
  }

 private:
  QDBusConnection bus_;
};

class ScreenshotPortalTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::app();
    // TearDown() still runs after a skip, with `daemon` unset, which is why it checks the pointer.
    if (!bus.ok()) GTEST_SKIP() << "no dbus-daemon";
    daemon = std::make_unique<QDBusConnection>(bus.daemonSide());
    portal = std::make_unique<FakeScreenshotPortal>(*daemon);
    QImage img(30, 20, QImage::Format_RGB32);
    img.fill(QColor(12, 200, 99));
    portal->file = dir.filePath("shot.png");
    ASSERT_TRUE(img.save(portal->file));
  }
  void startPortal() {
    ASSERT_TRUE(
        daemon->registerObject("/org/freedesktop/portal/desktop", portal.get(), QDBusConnection::ExportAllSlots));
    // The name is claimed after the object is registered, so anyone who sees the service also
    // finds its object.
    ASSERT_TRUE(daemon->registerService("org.freedesktop.portal.Desktop"));
  }
  void TearDown() override {
    if (daemon) {
      daemon->unregisterService("org.freedesktop.portal.Desktop");
      daemon->unregisterObject("/org/freedesktop/portal/desktop");
    }
  }

  // Declared first and so destroyed last: the portal and the connection are gone before the bus
  // daemon is stopped.
  PrivateBus bus;
  QTemporaryDir dir;
  std::unique_ptr<QDBusConnection> daemon;
  std::unique_ptr<FakeScreenshotPortal> portal;
};

TEST_F(ScreenshotPortalTest, TheDesktopAndAChosenWindowComeFromThePortal) {
  startPortal();
  QtServices services(nullptr, bus.client());
  services.setGrabMethod(QtServices::GrabMethod::Portal);
  // The portal object lives on this same thread, so its delayed answer can only be sent if the
  // event loop runs while grabDesktop() waits.
  const QImage desk = services.grabDesktop();
  ASSERT_EQ(desk.size(), QSize(30, 20));
  EXPECT_EQ(desk.pixelColor(5, 5), QColor(12, 200, 99));
  ASSERT_EQ(portal->requests.size(), 1u);
  EXPECT_FALSE(portal->requests[0].value("interactive").toBool());
  EXPECT_FALSE(portal->requests[0].value("handle_token").toString().isEmpty());
  // The portal knows no foreground window: the user chooses one.
  EXPECT_EQ(services.grabActiveWindow(true).size(), QSize(30, 20));
  ASSERT_EQ(portal->requests.size(), 2u);
  EXPECT_TRUE(portal->requests[1].value("interactive").toBool());
  // The token is the last part of the request path, so distinct tokens keep the answer to one
  // request from being taken for another's.
  EXPECT_NE(portal->requests[0].value("handle_token"), portal->requests[1].value("handle_token"));
}

TEST_F(ScreenshotPortalTest, CancellingGivesNoPictureAndFailuresAreErrors) {
  startPortal();
  QtServices services(nullptr, bus.client());
  services.setGrabMethod(QtServices::GrabMethod::Portal);
  services.setPortalTimeout(2000);
  // Cancelling is the user's choice and not an error: a null image comes back and nothing is
  // thrown, although the signal names a valid picture.
  portal->response = 1;
  EXPECT_TRUE(services.grabActiveWindow(false).isNull());

  portal->response = 2;
  EXPECT_THROW(services.grabDesktop(), std::runtime_error);

  portal->response = 0;
  // The portal reports success here, but no file exists under the name it gives. The error has to
  // name that file.
  portal->file = dir.filePath("missing.png");
  try {
    services.grabDesktop();
    ADD_FAILURE() << "an unreadable screenshot is an error";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("missing.png"), std::string::npos) << e.what();
  }

  // The method call itself still succeeds and only the signal is missing, so the wait has to end
  // through the timeout, shortened here to keep the test quick.
  portal->answers = false;
  services.setPortalTimeout(300);
  try {
    services.grabDesktop();
    ADD_FAILURE() << "a portal that never answers is an error";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("did not answer"), std::string::npos) << e.what();
  }
}

TEST_F(ScreenshotPortalTest, WithoutAPortalTheUserIsToldTheScreenCannotBeCaptured) {
  QtServices services(nullptr, bus.client());
  services.setGrabMethod(QtServices::GrabMethod::Portal);
  // startPortal() was not called, so the bus is running but nobody owns the portal's name.
  EXPECT_FALSE(screenshotPortalAvailable(bus.client()));
  try {
    services.grabDesktop();
    ADD_FAILURE() << "no portal, no picture";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("cannot be captured"), std::string::npos) << e.what();
  }
  EXPECT_TRUE(portal->requests.empty());
}

}  // namespace

#include "ScreenshotPortalTest.moc"
