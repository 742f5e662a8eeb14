/*
 * Lays out colours in a grid of square cells whose column count follows the widget's width.
 * CellRect() and CellAt() use the same offsets, so painting, clicks and tool tips agree on where a
 * cell lies. Mouse, keys and setters change the selection through select(), which checks the index
 * and emits the signal, while SetColors() drops the selection without emitting.
 */
#include "widgets/ColorPalette.h"

#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>
#include <algorithm>

namespace ie {

namespace {
QColor qcolor(TColor c) {
  const TColor rgb = ColorToRGB(c);
  return QColor(GetRValue(rgb), GetGValue(rgb), GetBValue(rgb));
}
}  // namespace

TIEColorPalette::TIEColorPalette(QWidget* parent) : QWidget(parent) {
  setFocusPolicy(Qt::StrongFocus);
  setAccessibleName(tr("Color palette"));
  QSizePolicy sp(QSizePolicy::Preferred, QSizePolicy::Preferred);
  sp.setHeightForWidth(true);
  setSizePolicy(sp);
}

void TIEColorPalette::SetColors(std::vector<TColor> colors) {
  colors_ = std::move(colors);
  // The old index could lie past the end of the new list, and SelectedColor() reads colors_
  // without an upper check.
  selected_ = -1;
  updateGeometry();
  update();
}

void TIEColorPalette::AddColor(TColor c) {
  colors_.push_back(c);
  updateGeometry();
  update();
}

void TIEColorPalette::Clear() { SetColors({}); }

void TIEColorPalette::SetHorzMargin(int m) {
  margin_ = std::max(0, m);
  updateGeometry();
  update();
}

// At least one column, since CellRect() and CellAt() depend on it and the former divides by it. A
// width of 300 with margin 8 gives 284 / 14, so 20 columns.
int TIEColorPalette::Columns() const { return std::max(1, (width() - 2 * margin_) / cell_); }

QRect TIEColorPalette::CellRect(int i) const {
  const int cols = Columns();
  return QRect(margin_ + (i % cols) * cell_, 2 + (i / cols) * cell_, cell_, cell_);
}

int TIEColorPalette::CellAt(QPoint p) const {
  // Tested before dividing, because integer division rounds towards zero and would put a point
  // just outside into the first column or row.
  if (p.x() < margin_ || p.y() < 2) return -1;
  const int col = (p.x() - margin_) / cell_, row = (p.y() - 2) / cell_;
  // Without this, a click right of the last column would pick a cell of the next row.
  if (col >= Columns()) return -1;
  const int i = row * Columns() + col;
  return i < ColorCount() ? i : -1;
}

int TIEColorPalette::heightForWidth(int w) const {
  const int cols = std::max(1, (w - 2 * margin_) / cell_);
  // Rounds the rows up and adds 2 pixels above and below: 45 colours in 20 columns take 3 rows, so
  // 4 + 3 * 14 = 46.
  return 4 + ((ColorCount() + cols - 1) / cols) * cell_;
}

QSize TIEColorPalette::sizeHint() const { return QSize(300, heightForWidth(300)); }

TColor TIEColorPalette::SelectedColor() const { return selected_ >= 0 ? colors_[selected_] : clNone; }

void TIEColorPalette::select(int i) {
  // An index out of range clears the selection. The signal goes out even if the index stays the
  // same.
  selected_ = i >= 0 && i < ColorCount() ? i : -1;
  update();
  emit OnSelectedColorChange();
}

void TIEColorPalette::SetSelectedIndex(int i) { select(i); }

void TIEColorPalette::SetSelectedColor(TColor c) {
  const auto it = std::find(colors_.begin(), colors_.end(), c);
  select(it == colors_.end() ? -1 : int(it - colors_.begin()));
}

QString TIEColorPalette::HintOf(int index) const {
  if (index < 0 || index >= ColorCount()) return QString();
  const QColor q = qcolor(colors_[index]);
  QString hint = HintFormat;
  hint.replace("%HTML%", q.name().toUpper())
      .replace("%RGB_R%", QString::number(q.red()))
      .replace("%RGB_G%", QString::number(q.green()))
      .replace("%RGB_B%", QString::number(q.blue()));
  return GetHintText ? GetHintText(colors_[index], index, hint) : hint;
}

void TIEColorPalette::paintEvent(QPaintEvent*) {
  QPainter p(this);
  for (int i = 0; i < ColorCount(); ++i) {
    const QRect r = CellRect(i).adjusted(1, 1, -1, -1);
    p.fillRect(r, qcolor(colors_[i]));
    p.setPen(palette().color(QPalette::Mid));
    // A one pixel outline reaches one pixel past the rectangle's size, so it is shrunk to stay on
    // the filled area.
    p.drawRect(r.adjusted(0, 0, -1, -1));
  }
  if (selected_ >= 0) {
    const QRect r = CellRect(selected_);
    p.setPen(QPen(palette().color(hasFocus() ? QPalette::Highlight : QPalette::WindowText), 2));
    p.drawRect(r.adjusted(1, 1, -1, -1));
  }
}

void TIEColorPalette::mousePressEvent(QMouseEvent* e) {
  const int i = CellAt(e->position().toPoint());
  if (i >= 0) select(i);
}

void TIEColorPalette::keyPressEvent(QKeyEvent* e) {
  const int cols = Columns();
  int i = selected_ < 0 ? 0 : selected_;
  switch (e->key()) {
    case Qt::Key_Left:
      i -= 1;
      break;
    case Qt::Key_Right:
      i += 1;
      break;
    case Qt::Key_Up:
      i -= cols;
      break;
    case Qt::Key_Down:
      i += cols;
      break;
    default:
      QWidget::keyPressEvent(e);
      return;
  }
  // Steps past either end stop at the first or last cell: Up from cell 5 with 20 columns gives
  // -15, so cell 0.
  if (ColorCount() > 0) select(std::clamp(i, 0, ColorCount() - 1));
  e->accept();
}

bool TIEColorPalette::event(QEvent* e) {
  if (e->type() == QEvent::ToolTip) {
    auto* he = static_cast<QHelpEvent*>(e);
    const int i = CellAt(he->pos());
    if (i >= 0)
      QToolTip::showText(he->globalPos(), HintOf(i), this, CellRect(i));
    else
      QToolTip::hideText();
    return true;
  }
  return QWidget::event(e);
}

}  // namespace ie
