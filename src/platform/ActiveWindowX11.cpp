/*
 * Asks the X server, through Qt's own xcb connection, which window is active and where it lies,
 * and returns empty as soon as a needed answer is absent. Only the decoration widths are optional:
 * without them the frame equals the client area. Built without xcb, the function just returns
 * empty.
 */
#include "platform/ActiveWindowX11.h"

#include <QtGui/qguiapplication_platform.h>

#include <QGuiApplication>

#ifdef DAUBERY_HAVE_XCB
#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#endif

namespace daubery {

#ifdef DAUBERY_HAVE_XCB
namespace {

// Replies of xcb are malloc'ed; this frees them on every path.
template <typename T>
struct Reply {
  T* p = nullptr;
  explicit Reply(T* r) : p(r) {}
  ~Reply() { std::free(p); }
  Reply(const Reply&) = delete;
  Reply& operator=(const Reply&) = delete;
  T* operator->() const { return p; }
  explicit operator bool() const { return p != nullptr; }
};

// The 1 asks only for an existing atom, so a name that nobody has interned gives XCB_ATOM_NONE.
xcb_atom_t atom(xcb_connection_t* c, const char* name) {
  Reply<xcb_intern_atom_reply_t> r(
      xcb_intern_atom_reply(c, xcb_intern_atom(c, 1, uint16_t(std::strlen(name)), name), nullptr));
  return r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
}

}  // namespace

std::optional<ActiveWindowGeometry> activeWindowGeometryX11() {
  auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  if (!x11 || !x11->connection()) return std::nullopt;
  xcb_connection_t* c = x11->connection();
  const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
  if (!screen) return std::nullopt;
  const xcb_window_t root = screen->root;

  const xcb_atom_t activeAtom = atom(c, "_NET_ACTIVE_WINDOW");
  if (activeAtom == XCB_ATOM_NONE) return std::nullopt;
  Reply<xcb_get_property_reply_t> active(
      xcb_get_property_reply(c, xcb_get_property(c, 0, root, activeAtom, XCB_ATOM_WINDOW, 0, 1), nullptr));
  // The value length counts bytes, so 4 is one 32-bit window id; a missing property has format 0.
  if (!active || active->format != 32 || xcb_get_property_value_length(active.p) < 4) return std::nullopt;
  const xcb_window_t window = *static_cast<xcb_window_t*>(xcb_get_property_value(active.p));
  if (window == XCB_WINDOW_NONE) return std::nullopt;

  Reply<xcb_get_geometry_reply_t> geo(xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr));
  if (!geo) return std::nullopt;
  // The geometry's own x and y are relative to the parent, which may be a decoration window, so
  // the client's corner is translated to the root.
  Reply<xcb_translate_coordinates_reply_t> pos(
      xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, window, root, 0, 0), nullptr));
  if (!pos) return std::nullopt;

  ActiveWindowGeometry g;
  g.client = QRect(pos->dst_x, pos->dst_y, geo->width, geo->height);
  g.frame = g.client;
  const xcb_atom_t extentsAtom = atom(c, "_NET_FRAME_EXTENTS");
  if (extentsAtom != XCB_ATOM_NONE) {
    Reply<xcb_get_property_reply_t> ext(
        xcb_get_property_reply(c, xcb_get_property(c, 0, window, extentsAtom, XCB_ATOM_CARDINAL, 0, 4), nullptr));
    if (ext && ext->format == 32 && xcb_get_property_value_length(ext.p) >= 16) {
      // With extents 1, 1, 24, 1, a client of 800 x 600 at 100, 100 gives a frame of 802 x 625 at
      // 99, 76.
      const auto* e = static_cast<const uint32_t*>(xcb_get_property_value(ext.p));
      // left, right, top, bottom
      g.frame = g.client.adjusted(-int(e[0]), -int(e[2]), int(e[1]), int(e[3]));
    }
  }
  return g;
}

#else

std::optional<ActiveWindowGeometry> activeWindowGeometryX11() { return std::nullopt; }

#endif

}  // namespace daubery
