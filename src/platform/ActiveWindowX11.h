#pragma once
// Where the desktop's active window is, as the window manager reports it on X11.
#include <QRect>
#include <optional>

namespace daubery {

struct ActiveWindowGeometry {
  QRect client;  // the window's client area, in root-window coordinates
  QRect frame;   // with the window manager's decoration
};

// Empty when not running on X11, when no window manager publishes the active window, or when
// that window is gone.
std::optional<ActiveWindowGeometry> activeWindowGeometryX11();

}  // namespace daubery
