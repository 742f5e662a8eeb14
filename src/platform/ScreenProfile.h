#pragma once
// The colour profile of the screen, where the desktop offers one: colord's profile of the first
// display (over the system bus), else the _ICC_PROFILE property of the X11 root window. Empty
// where neither gives one: the picture is then shown as it is.
#include <QByteArray>
#include <QDBusConnection>

namespace daubery {

// colord: the file of the default profile of the first display device; empty when colord does
// not run, has no display or the file cannot be read.
QByteArray screenProfileFromColord(QDBusConnection bus = QDBusConnection::systemBus());
// The bytes of the _ICC_PROFILE property of the X11 root window (screen 0); empty elsewhere.
QByteArray screenProfileFromX11();
// The first of the two that gives a profile.
QByteArray desktopScreenProfile();

}  // namespace daubery
