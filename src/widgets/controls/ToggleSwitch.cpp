/*
 * Paints a checkable button as a track with a round knob and keeps its accessible description in
 * step. QAbstractButton handles clicks, keys and the checked flag; the toggled signal then updates
 * the description, and paintEvent draws from isChecked(). sizeHint and paintEvent share the k
 * constants, so a layout change has to fit both.
 */
#include "widgets/controls/ToggleSwitch.h"

#include <QAccessible>
#include <QPainter>
#include <QPainterPath>

#include "widgets/controls/AccessibleButtons.h"

namespace ie {

namespace {
constexpr int kTrackW = 34;
constexpr int kTrackH = 16;
constexpr int kGap = 6;
}  // namespace

TToggleSwitch::TToggleSwitch(const QString& caption, QWidget* parent) : QAbstractButton(parent) {
  InstallAccessibleButtons();
  setText(caption);
  setCheckable(true);
  setCursor(Qt::PointingHandCursor);
  setFocusPolicy(Qt::StrongFocus);
  setAccessibleName(caption);
  // toggled also fires for SetState, so changes made by code are announced too.
  connect(this, &QAbstractButton::toggled, this, [this](bool on) {
    setAccessibleDescription(on ? tr("On") : tr("Off"));
    QAccessibleStateChangeEvent ev(this, [] {
      QAccessible::State s;
      // The event marks which flag changed, not its new value, so checked is true here when
      // switching off as well.
      s.checked = true;
      return s;
    }());
    QAccessible::updateAccessibility(&ev);
  });
  setAccessibleDescription(tr("Off"));
}

QSize TToggleSwitch::sizeHint() const {
  const QFontMetrics fm(font());
  return QSize(kTrackW + kGap + fm.horizontalAdvance(text()) + 4, std::max(kTrackH + 4, fm.height() + 4));
}

void TToggleSwitch::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const int y = (height() - kTrackH) / 2;
  const QRectF track(1, y, kTrackW, kTrackH);
  const QPalette& pal = palette();
  const bool on = isChecked();
  QColor fill = on ? pal.color(QPalette::Highlight) : pal.color(QPalette::Window);
  // Must precede the pen, which takes the fill colour when on.
  if (!isEnabled()) fill = pal.color(QPalette::Disabled, QPalette::Button);
  p.setPen(QPen(on ? fill : pal.color(QPalette::WindowText), 1.5));
  p.setBrush(fill);
  p.drawRoundedRect(track, kTrackH / 2.0, kTrackH / 2.0);
  const double d = kTrackH - 6;
  // The knob is 10 wide and stays 3 from the track's ends: off puts it at 1 + 3 = 4, on at 35 - 3
  // - 10 = 22.
  const double x = on ? track.right() - 3 - d : track.left() + 3;
  p.setPen(Qt::NoPen);
  p.setBrush(on ? pal.color(QPalette::HighlightedText) : pal.color(QPalette::WindowText));
  p.drawEllipse(QRectF(x, y + 3, d, d));
  p.setPen(pal.color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
  p.drawText(QRect(kTrackW + kGap, 0, width() - kTrackW - kGap, height()), Qt::AlignVCenter | Qt::AlignLeft, text());
  if (hasFocus()) {
    p.setPen(QPen(pal.color(QPalette::Highlight), 1, Qt::DotLine));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(track.adjusted(-1, -1, 1, 1), kTrackH / 2.0, kTrackH / 2.0);
  }
}

}  // namespace ie
