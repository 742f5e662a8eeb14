// The screen's colour profile from colord over D-Bus: a stand-in colord on a private bus gives a
// display whose default profile is a file; without colord, or without a display, there is none.
#include <gtest/gtest.h>

#include <QDBusConnectionInterface>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#ifdef DAUBERY_HAVE_XCB
#include <xcb/xcb.h>
#endif

#include "PrivateBus.h"
#include "TestApp.h"
#include "platform/ScreenProfile.h"

using namespace daubery;
using daubery::test::PrivateBus;

namespace {

class FakeColordManager : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.ColorManager")
 public:
  QList<QDBusObjectPath> displays;
 public slots:
  QList<QDBusObjectPath> GetDevicesByKind(const QString& kind) {
    return kind == "display" ? displays : QList<QDBusObjectPath>();
  }
};

class FakeColordDevice : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.ColorManager.Device")
  Q_PROPERTY(QList<QDBusObjectPath> Profiles READ profiles)
  Q_PROPERTY(QMap<QString, QString> Metadata READ metadata)
 public:
  QList<QDBusObjectPath> list;
  QMap<QString, QString> meta;
  QList<QDBusObjectPath> profiles() const { return list; }
  QMap<QString, QString> metadata() const { return meta; }
};

class FakeColordProfile : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.ColorManager.Profile")
  Q_PROPERTY(QString Filename READ filename)
 public:
  QString file;
  QString filename() const { return file; }
};

}  // namespace

TEST(ScreenProfile, ColordGivesTheDefaultProfileOfTheFirstDisplay) {
  test::app();
  PrivateBus bus;
  if (!bus.ok()) GTEST_SKIP() << "dbus-daemon is not available";
  QDBusConnection client = bus.client();
  // No colord on the bus: no profile.
  EXPECT_TRUE(screenProfileFromColord(client).isEmpty());

  QTemporaryDir dir;
  const QString iccFile = dir.filePath("screen.icc");
  const QByteArray icc("a screen's profile, byte for byte \x01\x02\x03", 37);
  QFile f(iccFile);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.write(icc) == icc.size());
  f.close();

  const QString otherFile = dir.filePath("other.icc");
  const QByteArray otherIcc("the other screen's profile");
  QFile g(otherFile);
  ASSERT_TRUE(g.open(QIODevice::WriteOnly) && g.write(otherIcc) == otherIcc.size());
  g.close();

  qDBusRegisterMetaType<QMap<QString, QString>>();
  FakeColordManager manager;
  FakeColordDevice empty, device, other;
  FakeColordProfile profile, otherProfile;
  profile.file = iccFile;
  otherProfile.file = otherFile;
  device.list = {QDBusObjectPath("/org/freedesktop/ColorManager/profiles/screen")};
  device.meta = {{"XRANDR_name", "eDP-1"}};
  other.list = {QDBusObjectPath("/org/freedesktop/ColorManager/profiles/other")};
  other.meta = {{"XRANDR_name", "HDMI-1"}};
  // The stand-in answers from a thread of its own, as colord does from its process: the
  // program's calls wait for their replies.
  QThread service;
  service.start();
  for (QObject* o : std::initializer_list<QObject*>{&manager, &empty, &device, &other, &profile, &otherProfile})
    o->moveToThread(&service);
  QDBusConnection side = bus.daemonSide();
  const auto all = QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllProperties;
  ASSERT_TRUE(side.registerObject("/org/freedesktop/ColorManager", &manager, all));
  ASSERT_TRUE(side.registerObject("/org/freedesktop/ColorManager/devices/none", &empty, all));
  ASSERT_TRUE(side.registerObject("/org/freedesktop/ColorManager/devices/screen", &device, all));
  ASSERT_TRUE(side.registerObject("/org/freedesktop/ColorManager/profiles/screen", &profile, all));
  ASSERT_TRUE(side.registerObject("/org/freedesktop/ColorManager/devices/other", &other, all));
  ASSERT_TRUE(side.registerObject("/org/freedesktop/ColorManager/profiles/other", &otherProfile, all));
  ASSERT_TRUE(side.registerService("org.freedesktop.ColorManager"));

  // colord without a display: none.
  EXPECT_TRUE(screenProfileFromColord(client).isEmpty());
  // A display without profiles is passed over for one that has a profile.
  manager.displays = {QDBusObjectPath("/org/freedesktop/ColorManager/devices/none"),
                      QDBusObjectPath("/org/freedesktop/ColorManager/devices/screen")};
  EXPECT_EQ(screenProfileFromColord(client), icc);
  // Each output its own device's profile; an output no device names: the first display's.
  manager.displays.append(QDBusObjectPath("/org/freedesktop/ColorManager/devices/other"));
  struct Case {
    const char* output;
    QByteArray want;
  };
  for (const Case& c : {Case{"", icc}, Case{"eDP-1", icc}, Case{"HDMI-1", otherIcc}, Case{"DP-9", icc}})
    EXPECT_EQ(screenProfileFromColord(client, c.output), c.want) << c.output;
  // A profile whose file is gone: none.
  manager.displays.removeLast();
  QFile::remove(iccFile);
  EXPECT_TRUE(screenProfileFromColord(client).isEmpty());
  side.unregisterService("org.freedesktop.ColorManager");
  side.unregisterObject("/org/freedesktop/ColorManager", QDBusConnection::UnregisterTree);
  for (QObject* o : std::initializer_list<QObject*>{&manager, &empty, &device, &other, &profile, &otherProfile})
    QMetaObject::invokeMethod(
        o, [o] { o->moveToThread(QCoreApplication::instance()->thread()); }, Qt::BlockingQueuedConnection);
  service.quit();
  service.wait();
}

TEST(ScreenProfile, NoX11NoProfile) {
  test::app();  // offscreen: no X11 connection
  EXPECT_TRUE(screenProfileFromX11().isEmpty());
  EXPECT_TRUE(screenProfileFromX11(nullptr, 0).isEmpty());
}

#ifdef DAUBERY_HAVE_XCB
namespace {

// An X server of the test's own: Xvfb on the display number it chooses, and a connection to it.
class TXvfb {
 public:
  TXvfb() {
    const QString exe = QStandardPaths::findExecutable("Xvfb");
    if (exe.isEmpty()) return;
    // -displayfd 1: the server writes its display number to standard output once it is ready.
    server_.start(exe, {"-displayfd", "1", "-screen", "0", "64x64x24", "-nolisten", "tcp"});
    if (!server_.waitForStarted(5000)) return;
    QByteArray number;
    while (!number.contains('\n') && server_.waitForReadyRead(10000)) number += server_.readAllStandardOutput();
    if (number.trimmed().isEmpty()) return;
    connection_ = xcb_connect((":" + number.trimmed()).constData(), nullptr);
    if (xcb_connection_has_error(connection_)) {
      xcb_disconnect(connection_);
      connection_ = nullptr;
    }
  }
  ~TXvfb() {
    if (connection_) xcb_disconnect(connection_);
    if (server_.state() != QProcess::NotRunning) {
      server_.terminate();
      if (!server_.waitForFinished(5000)) server_.kill();
      server_.waitForFinished(2000);
    }
  }
  xcb_connection_t* connection() const { return connection_; }

  // Sets (or with no bytes, deletes) the property on the root window, as a colour manager does.
  void setRootProperty(const QByteArray& name, const QByteArray& bytes, int format = 8) {
    xcb_connection_t* c = connection_;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    xcb_intern_atom_reply_t* a =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(name.size()), name.constData()), nullptr);
    ASSERT_NE(a, nullptr);
    if (bytes.isEmpty())
      xcb_delete_property(c, root, a->atom);
    else
      xcb_change_property(c, XCB_PROP_MODE_REPLACE, root, a->atom, XCB_ATOM_CARDINAL, uint8_t(format),
                          uint32_t(bytes.size() / (format / 8)), bytes.constData());
    std::free(a);
    xcb_flush(c);
  }

 private:
  QProcess server_;
  xcb_connection_t* connection_ = nullptr;
};

}  // namespace

TEST(ScreenProfile, X11RootWindowPropertiesGiveEachScreensProfile) {
  test::app();
  TXvfb x;
  if (!x.connection()) GTEST_SKIP() << "Xvfb is not available";
  xcb_connection_t* c = x.connection();
  // Nothing set: none for any screen.
  EXPECT_TRUE(screenProfileFromX11(c, 0).isEmpty());
  EXPECT_TRUE(screenProfileFromX11(c, 1).isEmpty());
  // A profile larger than one request's default reply, with every byte value.
  QByteArray first(300000, '\0');
  for (int i = 0; i < first.size(); ++i) first[i] = char(i * 31 + i / 256);
  const QByteArray second("the second screen's profile", 27);
  x.setRootProperty("_ICC_PROFILE", first);
  EXPECT_EQ(screenProfileFromX11(c, 0), first);
  EXPECT_TRUE(screenProfileFromX11(c, 1).isEmpty());  // screen 1 has a property of its own
  x.setRootProperty("_ICC_PROFILE_1", second);
  EXPECT_EQ(screenProfileFromX11(c, 1), second);
  EXPECT_EQ(screenProfileFromX11(c, 0), first);
  EXPECT_TRUE(screenProfileFromX11(c, -1).isEmpty());
  // Not bytes (32-bit values): not a profile. Deleted: none.
  x.setRootProperty("_ICC_PROFILE_1", QByteArray(16, 'x'), 32);
  EXPECT_TRUE(screenProfileFromX11(c, 1).isEmpty());
  x.setRootProperty("_ICC_PROFILE", {});
  EXPECT_TRUE(screenProfileFromX11(c, 0).isEmpty());
}
#endif

#include "ScreenProfileTest.moc"
