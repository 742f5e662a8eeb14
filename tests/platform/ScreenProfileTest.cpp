// The screen's colour profile from colord over D-Bus: a stand-in colord on a private bus gives a
// display whose default profile is a file; without colord, or without a display, there is none.
#include <gtest/gtest.h>

#include <QDBusConnectionInterface>
#include <QDBusObjectPath>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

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
 public:
  QList<QDBusObjectPath> list;
  QList<QDBusObjectPath> profiles() const { return list; }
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

  FakeColordManager manager;
  FakeColordDevice empty, device;
  FakeColordProfile profile;
  profile.file = iccFile;
  device.list = {QDBusObjectPath("/org/freedesktop/ColorManager/profiles/screen")};
  // The stand-in answers from a thread of its own, as colord does from its process: the
  // program's calls wait for their replies.
  QThread service;
  service.start();
  for (QObject* o : std::initializer_list<QObject*>{&manager, &empty, &device, &profile}) o->moveToThread(&service);
  QDBusConnection side = bus.daemonSide();
  const auto all = QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllProperties;
  ASSERT_TRUE(side.registerObject("/org/freedesktop/ColorManager", &manager, all));
  ASSERT_TRUE(side.registerObject("/org/freedesktop/ColorManager/devices/none", &empty, all));
  ASSERT_TRUE(side.registerObject("/org/freedesktop/ColorManager/devices/screen", &device, all));
  ASSERT_TRUE(side.registerObject("/org/freedesktop/ColorManager/profiles/screen", &profile, all));
  ASSERT_TRUE(side.registerService("org.freedesktop.ColorManager"));

  // colord without a display: none.
  EXPECT_TRUE(screenProfileFromColord(client).isEmpty());
  // A display without profiles is passed over for one that has a profile.
  manager.displays = {QDBusObjectPath("/org/freedesktop/ColorManager/devices/none"),
                      QDBusObjectPath("/org/freedesktop/ColorManager/devices/screen")};
  EXPECT_EQ(screenProfileFromColord(client), icc);
  // A profile whose file is gone: none.
  QFile::remove(iccFile);
  EXPECT_TRUE(screenProfileFromColord(client).isEmpty());
  side.unregisterService("org.freedesktop.ColorManager");
  side.unregisterObject("/org/freedesktop/ColorManager", QDBusConnection::UnregisterTree);
  for (QObject* o : std::initializer_list<QObject*>{&manager, &empty, &device, &profile})
    QMetaObject::invokeMethod(
        o, [o] { o->moveToThread(QCoreApplication::instance()->thread()); }, Qt::BlockingQueuedConnection);
  service.quit();
  service.wait();
}

TEST(ScreenProfile, NoX11NoProfile) {
  test::app();  // offscreen: no X11 connection
  EXPECT_TRUE(screenProfileFromX11().isEmpty());
}

#include "ScreenProfileTest.moc"
