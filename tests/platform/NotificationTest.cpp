// Notifications go to the desktop's notification service over D-Bus; without one, a message box
// that does not block and closes itself stands in for them.
#include <gtest/gtest.h>

#include <QDBusConnectionInterface>
#include <QDBusContext>
#include <QDBusMessage>
#include <QFile>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "PrivateBus.h"
#include "TestApp.h"
#include "platform/QtServices.h"

using namespace daubery;
using daubery::test::PrivateBus;

namespace {

const Notification kOpenError{"ErrorNotification", "Error Opening Image",
                              "There was an error opening the image.  The image can not be opened."};

// Waits up to `ms` for `cond`, running the event loop.
template <typename F>
bool waitFor(F cond, int ms = 5000) {
  QElapsedTimer t;
  t.start();
  while (!cond()) {
    if (t.elapsed() > ms) return false;
    QTest::qWait(10);
  }
  return true;
}

// Stands in for the desktop's notification daemon.
class FakeNotificationDaemon : public QObject, protected QDBusContext {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
 public:
  struct Received {
    QString app, icon, summary, body;
    int timeout = 0;
    QVariantMap hints;
  };
  std::vector<Received> received;
  QStringList capabilities = {QStringLiteral("body")};

 public slots:
  uint Notify(const QString& app, uint replacesId, const QString& icon, const QString& summary, const QString& body,
              const QStringList& actions, const QVariantMap& hints, int timeout) {
    Q_UNUSED(replacesId);
    Q_UNUSED(actions);
    received.push_back({app, icon, summary, body, timeout, hints});
    return uint(received.size());
  }
  QStringList GetCapabilities() { return capabilities; }
};

}  // namespace

TEST(Notification, WithoutBusAFallbackBoxShowsAndDoesNotBlock) {
  test::app();
  QtServices services(nullptr, QDBusConnection::connectToBus(QStringLiteral("unix:path=/nonexistent/daubery-bus"),
                                                             QStringLiteral("daubery-no-bus")));
  services.setFallbackTimeout(200);
  EXPECT_FALSE(services.notificationServiceAvailable());

  // A modal box would run a nested event loop inside notify(), where this timer would fire.
  bool timerRanInside = false;
  bool inside = true;
  QTimer::singleShot(0, [&] {
    timerRanInside = inside;
    if (QWidget* w = QApplication::activeModalWidget()) w->close();
  });
  services.notify(kOpenError);
  inside = false;
  EXPECT_FALSE(timerRanInside);

  QMessageBox* box = services.lastFallback();
  ASSERT_NE(box, nullptr);
  EXPECT_TRUE(box->isVisible());
  EXPECT_FALSE(box->isModal());
  EXPECT_EQ(box->windowModality(), Qt::NonModal);
  EXPECT_EQ(box->windowTitle(), "Error Opening Image");
  EXPECT_EQ(box->text(), kOpenError.alertBody);
  EXPECT_EQ(box->icon(), QMessageBox::Warning);
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);

  // It goes away by itself.
  EXPECT_TRUE(waitFor([&] { return services.lastFallback() == nullptr; }));
}

TEST(Notification, GoesToTheNotificationServiceOnTheBus) {
  test::app();
  PrivateBus bus;
  if (!bus.ok()) GTEST_SKIP() << "dbus-daemon is not available";

  QtServices services(nullptr, bus.client());
  services.setApplicationName("Daubery");
  services.setFallbackTimeout(200);
  const QString desktopFileName = QGuiApplication::desktopFileName();
  QGuiApplication::setDesktopFileName("com.velmora.Daubery");

  // A bus without a notification service: the fallback box.
  EXPECT_FALSE(services.notificationServiceAvailable());
  services.notify(kOpenError);
  EXPECT_NE(services.lastFallback(), nullptr);
  EXPECT_TRUE(waitFor([&] { return services.lastFallback() == nullptr; }));

  FakeNotificationDaemon daemon;
  QDBusConnection side = bus.daemonSide();
  ASSERT_TRUE(side.registerObject("/org/freedesktop/Notifications", &daemon, QDBusConnection::ExportAllSlots));
  ASSERT_TRUE(side.registerService("org.freedesktop.Notifications"));
  EXPECT_TRUE(services.notificationServiceAvailable());

  services.notify(
      {"ErrorNotification", "Error Saving Image", "There was an error saving the image.  The image was not be saved."});
  EXPECT_EQ(services.lastFallback(), nullptr);
  ASSERT_TRUE(waitFor([&] { return !daemon.received.empty(); }));
  EXPECT_EQ(daemon.received[0].app, "Daubery");
  EXPECT_EQ(daemon.received[0].summary, "Error Saving Image");
  EXPECT_EQ(daemon.received[0].body, "There was an error saving the image.  The image was not be saved.");
  EXPECT_EQ(daemon.received[0].icon, "dialog-error");
  EXPECT_EQ(daemon.received[0].timeout, -1);
  EXPECT_EQ(daemon.received[0].hints.value("desktop-entry").toString(), "com.velmora.Daubery");
  // The file and the reason, where known, on a line after the sentence.
  services.notify(
      {"ErrorNotification", "Error Opening Image", kOpenError.alertBody, "/tmp/photo.jpg", "JPEG: not a JPEG file"});
  ASSERT_TRUE(waitFor([&] { return daemon.received.size() == 2; }));
  EXPECT_EQ(daemon.received[1].body, kOpenError.alertBody + "\n\n/tmp/photo.jpg: JPEG: not a JPEG file");
  EXPECT_EQ(daemon.received[1].hints.value("desktop-entry").toString(), "com.velmora.Daubery");
  QTest::qWait(50);
  EXPECT_EQ(services.lastFallback(), nullptr);

  // A service that owns the name but fails the call: the message still reaches the user.
  side.unregisterObject("/org/freedesktop/Notifications");
  services.notify(kOpenError);
  EXPECT_TRUE(waitFor([&] { return services.lastFallback() != nullptr; }));
  if (services.lastFallback()) EXPECT_EQ(services.lastFallback()->windowTitle(), kOpenError.title);
  QGuiApplication::setDesktopFileName(desktopFileName);
}

// A file name or reason holding "&" or "<" reads the same on a server that renders markup in the
// body (escaped for it) and on one that shows plain text (sent as it is).
TEST(Notification, TheBodyIsEscapedForServersThatRenderMarkup) {
  test::app();
  PrivateBus bus;
  if (!bus.ok()) GTEST_SKIP() << "dbus-daemon is not available";
  QtServices services(nullptr, bus.client());
  services.setFallbackTimeout(200);
  FakeNotificationDaemon daemon;
  QDBusConnection side = bus.daemonSide();
  ASSERT_TRUE(side.registerObject("/org/freedesktop/Notifications", &daemon, QDBusConnection::ExportAllSlots));
  ASSERT_TRUE(side.registerService("org.freedesktop.Notifications"));

  const QString file = "/tmp/Tom & Jerry <b>1</b>.png";
  const QString reason = "PNG: \"<i>\" is not a chunk";
  const QString plain = kOpenError.alertBody + "\n\n" + file + ": " + reason;
  const struct {
    QStringList capabilities;
    QString body;
  } cases[] = {
      {{"body"}, plain},
      {{}, plain},
      {{"actions", "body", "body-markup"}, plain.toHtmlEscaped()},
      {{"body-hyperlinks", "body-markup"}, plain.toHtmlEscaped()},
  };
  for (const auto& c : cases) {
    daemon.capabilities = c.capabilities;
    daemon.received.clear();
    services.notify({"ErrorNotification", "Error Opening Image", kOpenError.alertBody, file, reason});
    ASSERT_TRUE(waitFor([&] { return !daemon.received.empty(); })) << c.capabilities.join(',').toStdString();
    EXPECT_EQ(daemon.received[0].body, c.body) << c.capabilities.join(',').toStdString();
    // The summary is never markup.
    EXPECT_EQ(daemon.received[0].summary, "Error Opening Image");
  }
  EXPECT_TRUE(plain.toHtmlEscaped().contains("Tom &amp; Jerry &lt;b&gt;1&lt;/b&gt;.png"));
  EXPECT_EQ(services.lastFallback(), nullptr);
}

TEST(Notification, DialogsOpenedMeanwhileDoNotBelongToTheFallbackBox) {
  test::app();
  QtServices services(nullptr, QDBusConnection::connectToBus(QStringLiteral("unix:path=/nonexistent/daubery-bus"),
                                                             QStringLiteral("daubery-no-bus")));
  services.setFallbackTimeout(50);
  services.notify(kOpenError);
  QMessageBox* box = services.lastFallback();
  ASSERT_NE(box, nullptr);
  box->activateWindow();
  QApplication::setActiveWindow(box);

  // The box closes itself while the question is open; the question must survive it.
  QWidget* parentSeen = nullptr;
  bool answered = false;
  QTimer::singleShot(20, [&] {
    QWidget* w = QApplication::activeModalWidget();
    ASSERT_NE(w, nullptr);
    parentSeen = w->parentWidget();
    QTest::qWait(200);
    if (auto* q = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      answered = true;
      q->button(QMessageBox::Yes)->click();
    }
  });
  EXPECT_EQ(services.messageDlg("Clear the clipboard?", MsgType::mtConfirmation, mbYesNo), mrYes);
  EXPECT_TRUE(answered);
  EXPECT_NE(parentSeen, box);
}

#include "NotificationTest.moc"
