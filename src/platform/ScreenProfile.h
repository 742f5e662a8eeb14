#pragma once
// The colour profile of a screen, where the desktop offers one: colord's profile of the display
// device of the screen's output (over the system bus), else the _ICC_PROFILE property of the X11
// root window (_ICC_PROFILE_<n> for screen n). Empty where neither gives one: the picture is then
// shown as it is.
#include <QByteArray>
#include <QDBusConnection>
#include <QString>

class QScreen;
struct xcb_connection_t;

namespace daubery {

// colord: the file of the default profile of the display device of the output named (the
// device whose XRANDR_name metadata is the name; QScreen::name() on X11 and Wayland); where no
// device names the output, or no output is given, the first display device that has a profile.
// Empty when colord does not run, has no such display or the file cannot be read.
QByteArray screenProfileFromColord(QDBusConnection bus = QDBusConnection::systemBus(), const QString& output = {});
// The bytes of the _ICC_PROFILE property of the root window of the connection's first X11
// screen for screen 0, of _ICC_PROFILE_<n> for screen n; empty when it is not set.
QByteArray screenProfileFromX11(xcb_connection_t* connection, int screen);
// The same through the program's own X11 connection; empty when it does not run on X11.
QByteArray screenProfileFromX11(int screen = 0);
// The first of the two that gives a profile, for the screen (its output name for colord, its
// place among the application's screens for X11); the primary screen when none is given.
QByteArray desktopScreenProfile(const QScreen* screen = nullptr);

}  // namespace daubery
