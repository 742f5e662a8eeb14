/*
 * Turns colour values that name a desktop colour into plain RGB by looking their index up in a Qt
 * palette; plain values pass straight through.
 */
#include "imaging/core/Color.h"

#include <QGuiApplication>
#include <QPalette>

namespace ie {

namespace {
QColor systemQColor(int n, const QPalette& p) {
  switch (n) {
    case 0:
      return p.color(QPalette::Button);
    case 1:
      return p.color(QPalette::Window);
    case 2:
      return p.color(QPalette::Highlight);
    case 5:
      return p.color(QPalette::Base);
    case 8:
      return p.color(QPalette::Text);
    case 13:
      return p.color(QPalette::Highlight);
    case 14:
      return p.color(QPalette::HighlightedText);
    case 15:
      return p.color(QPalette::Button);
    case 16:
      return p.color(QPalette::Dark);
    case 17:
      return p.color(QPalette::Disabled, QPalette::Text);
    case 18:
      return p.color(QPalette::ButtonText);
    case 20:
      return p.color(QPalette::Light);
    case 23:
      return p.color(QPalette::ToolTipText);
    case 24:
      return p.color(QPalette::ToolTipBase);
    // An index without a case of its own gets the window background, so any low byte yields a
    // colour.
    default:
      return p.color(QPalette::Window);
  }
}
}  // namespace

TColor ColorToRGB(TColor c) {
  if (!IsSystemColor(c)) return c;
  const QPalette pal = qGuiApp ? QGuiApplication::palette() : QPalette(QColor(240, 240, 240));
  const QColor q = systemQColor(c & 0xFF, pal);
  // The result has a zero high byte, so resolving it again changes nothing. For clBtnFace the
  // index is 15, hence the Button colour.
  return RGBColor(q.red(), q.green(), q.blue());
}

}  // namespace ie
