/*
 * Builds a tool event from a screen position, deriving Canvas through the view's transform;
 * DoubleClick and Pressure keep their defaults for the caller to fill.
 */
#include "imaging/tools/Tool.h"

namespace ie {

TIEToolEvent TIEToolEvent::AtScreen(const TIEViewTransform& t, QPointF screen, Qt::MouseButtons buttons,
                                    Qt::KeyboardModifiers modifiers) {
  TIEToolEvent e;
  e.Screen = screen;
  e.Canvas = t.ScreenToCanvas(screen);
  e.Buttons = buttons;
  e.Shift = modifiers.testFlag(Qt::ShiftModifier);
  e.Alt = modifiers.testFlag(Qt::AltModifier);
  e.Ctrl = modifiers.testFlag(Qt::ControlModifier);
  return e;
}

}  // namespace ie
