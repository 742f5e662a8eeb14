/*
 * Finds the ICC profile bytes of a screen, or an empty array when there are none. colord is asked
 * first over D-Bus: the display devices, then the metadata of each until one matches the output,
 * then the first profile of a device and the file it names. Only when that yields nothing is the
 * X11 root window property read. Nothing is cached, so each lookup repeats the bus calls, which
 * block the caller. Failure at a step shows as an empty value, not as an error.
 */
#include "platform/ScreenProfile.h"

#include <QtGui/qguiapplication_platform.h>

#include <QDBusConnectionInterface>
#include <QDBusInterface>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QDBusVariant>
#include <QFile>
#include <QGuiApplication>
#include <QMap>
#include <QScreen>
#include <algorithm>

#ifdef DAUBERY_HAVE_XCB
#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#endif

namespace daubery {

namespace {

const QString kColord = QStringLiteral("org.freedesktop.ColorManager");

// Reads one property with an explicit Get call. An invalid interface, an error reply or a timeout
// gives an invalid QVariant, which the callers turn into an empty list, map or string without a
// check of their own.
QVariant property(QDBusConnection& bus, const QString& path, const QString& iface, const QString& name) {
  QDBusInterface props(kColord, path, QStringLiteral("org.freedesktop.DBus.Properties"), bus);
  if (!props.isValid()) return {};
  // One second limits how long a hung colord can hold up the caller; the D-Bus default is far
  // longer, and a lookup makes several such calls.
  props.setTimeout(1000);
  const QDBusReply<QDBusVariant> r = props.call(QStringLiteral("Get"), iface, name);
  return r.isValid() ? r.value().variant() : QVariant();
}

// The variant may hold the list itself or still be the undecoded D-Bus argument, so both forms are
// handled. Anything else, an invalid variant included, gives an empty list.
QList<QDBusObjectPath> paths(const QVariant& v) {
  if (v.canConvert<QList<QDBusObjectPath>>()) return v.value<QList<QDBusObjectPath>>();
  QList<QDBusObjectPath> out;
  if (v.canConvert<QDBusArgument>()) {
    const QDBusArgument arg = v.value<QDBusArgument>();
    arg >> out;
  }
  return out;
}

// colord's a{ss} metadata of a device.
QMap<QString, QString> metadata(const QVariant& v) {
  QMap<QString, QString> out;
  if (v.canConvert<QDBusArgument>()) {
    const QDBusArgument arg = v.value<QDBusArgument>();
    arg >> out;
  } else {
    // An invalid variant becomes an empty map here, so a device without readable metadata matches
    // no output name.
    const QVariantMap m = v.toMap();
    for (auto it = m.begin(); it != m.end(); ++it) out.insert(it.key(), it.value().toString());
  }
  return out;
}

}  // namespace

// A colord that is not running counts as having no profile. The connection test comes before
// bus.interface() is used, which is null on a closed connection.
QByteArray screenProfileFromColord(QDBusConnection bus, const QString& output) {
  if (!bus.isConnected() || !bus.interface() || !bus.interface()->isServiceRegistered(kColord).value()) return {};
  QDBusInterface manager(kColord, QStringLiteral("/org/freedesktop/ColorManager"), kColord, bus);
  if (!manager.isValid()) return {};
  manager.setTimeout(1000);
  const QDBusReply<QList<QDBusObjectPath>> devices =
      manager.call(QStringLiteral("GetDevicesByKind"), QStringLiteral("display"));
  if (!devices.isValid()) return {};
  const QString kDevice = QStringLiteral("org.freedesktop.ColorManager.Device");
  // The device of the output, where one names it; else every display in turn.
  QList<QDBusObjectPath> candidates = devices.value();
  if (!output.isEmpty()) {
    for (const QDBusObjectPath& device : devices.value()) {
      if (metadata(property(bus, device.path(), kDevice, QStringLiteral("Metadata")))
              .value(QStringLiteral("XRANDR_name")) == output) {
        // Only this device is looked at from here on: if it has no profile the result is empty,
        // and the profile of another display is not used in its place.
        candidates = {device};
        break;
      }
    }
  }
  for (const QDBusObjectPath& device : candidates) {
    // The device's profiles, the default one first.
    const QList<QDBusObjectPath> profiles = paths(property(bus, device.path(), kDevice, QStringLiteral("Profiles")));
    if (profiles.isEmpty()) continue;
    const QString file = property(bus, profiles.first().path(), QStringLiteral("org.freedesktop.ColorManager.Profile"),
                                  QStringLiteral("Filename"))
                             .toString();
    QFile f(file);
    // A file that cannot be opened does not end the search; the loop goes on to the next
    // candidate.
    if (!file.isEmpty() && f.open(QIODevice::ReadOnly)) return f.readAll();
  }
  return {};
}

// The property is read from the root window of the first X11 screen whatever the number; the
// number only selects the name, so 0 reads _ICC_PROFILE and 1 reads _ICC_PROFILE_1.
QByteArray screenProfileFromX11(xcb_connection_t* c, int screenNumber) {
#ifdef DAUBERY_HAVE_XCB
  if (!c || screenNumber < 0 || xcb_connection_has_error(c)) return {};
  const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
  if (!screen) return {};
  const QByteArray name =
      screenNumber == 0 ? QByteArray("_ICC_PROFILE") : "_ICC_PROFILE_" + QByteArray::number(screenNumber);
  // The 1 asks for the atom only if it exists already. A name never used on this server then gives
  // XCB_ATOM_NONE, and no new atom is created.
  xcb_intern_atom_reply_t* a =
      xcb_intern_atom_reply(c, xcb_intern_atom(c, 1, uint16_t(name.size()), name.constData()), nullptr);
  const xcb_atom_t atom = a ? a->atom : xcb_atom_t(XCB_ATOM_NONE);
  std::free(a);
  if (atom == XCB_ATOM_NONE) return {};
  // Up to 16 MB (the length is counted in 32-bit units).
  xcb_get_property_reply_t* r = xcb_get_property_reply(
      c, xcb_get_property(c, 0, screen->root, atom, XCB_GET_PROPERTY_TYPE_ANY, 0, 4u << 20), nullptr);
  QByteArray icc;
  // Format 8 means a property made of bytes. An unset property comes back with format 0 and leaves
  // the result empty. The bytes are copied, since the reply is freed next.
  if (r && r->format == 8)
    icc = QByteArray(static_cast<const char*>(xcb_get_property_value(r)), xcb_get_property_value_length(r));
  std::free(r);
  return icc;
#else
  (void)c;
  (void)screenNumber;
  return {};
#endif
}

QByteArray screenProfileFromX11(int screen) {
#ifdef DAUBERY_HAVE_XCB
  // The native interface is null when the application runs on another platform plugin, such as
  // Wayland. The connection belongs to Qt and is not closed here.
  auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  if (!x11 || !x11->connection()) return {};
  return screenProfileFromX11(x11->connection(), screen);
#else
  (void)screen;
  return {};
#endif
}

QByteArray desktopScreenProfile(const QScreen* screen) {
  if (!screen && qGuiApp) screen = QGuiApplication::primaryScreen();
  QByteArray icc = screenProfileFromColord(QDBusConnection::systemBus(), screen ? screen->name() : QString());
  if (icc.isEmpty()) {
    // The X11 screens are numbered as the application lists them, the primary first.
    const int n = screen && qGuiApp ? int(QGuiApplication::screens().indexOf(const_cast<QScreen*>(screen))) : 0;
    // indexOf gives -1 for a screen that is not in the list; it is raised to 0, the plain
    // _ICC_PROFILE.
    icc = screenProfileFromX11(std::max(0, n));
  }
  return icc;
}

}  // namespace daubery
