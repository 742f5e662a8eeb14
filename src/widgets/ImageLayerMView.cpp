/*
 * Lists the layers of an attached view as rows and turns clicks, keys and drags into changes of
 * its layer stack. The rows are a snapshot: the view's signals and the structure listener mark it
 * stale, and refresh() reads the stack again, from a queued timer or as soon as a getter calls
 * flush(). Thumbnails are cached by layer Guid, so they survive reordering. Rows and layer indexes
 * are different numbers, translated by LayerOfRow() and RowOfLayer(). Changes by the user go to
 * the view first, then refresh the rows, then emit this list's signals.
 */
#include "widgets/ImageLayerMView.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QTimer>
#include <QToolTip>
#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "imaging/layers/LayerStack.h"
#include "widgets/ImageView.h"

namespace ie {

namespace {

constexpr int kPad = 4;          // around the contents of a row
constexpr int kButtonSize = 20;  // the visibility and lock buttons

QColor qcolor(const TRGB& p, std::uint8_t a) { return QColor(p.r, p.g, p.b, a); }

// Draws an open or shut eye (visibility) into r.
void paintEye(QPainter& p, const QRectF& r, bool open, const QColor& ink) {
  p.save();
  p.setRenderHint(QPainter::Antialiasing, true);
  p.setPen(QPen(ink, 1.5));
  p.setBrush(Qt::NoBrush);
  const QRectF e = r.adjusted(2, r.height() * 0.25, -2, -r.height() * 0.25);
  QPainterPath lid;
  lid.moveTo(e.left(), e.center().y());
  // A quadratic curve gets half way to its control point. The control lies a full e.height() above
  // the centre line, so the lid peaks at e.top(); the lower lid below mirrors it.
  lid.quadTo(e.center().x(), e.top() - e.height() * 0.5, e.right(), e.center().y());
  if (open) {
    lid.quadTo(e.center().x(), e.bottom() + e.height() * 0.5, e.left(), e.center().y());
    p.drawPath(lid);
    p.setBrush(ink);
    p.drawEllipse(e.center(), e.height() * 0.28, e.height() * 0.28);
  } else {
    // A closed lid with lashes.
    QPainterPath shut;
    shut.moveTo(e.left(), e.center().y());
    shut.quadTo(e.center().x(), e.bottom() + e.height() * 0.4, e.right(), e.center().y());
    p.drawPath(shut);
    // The lashes start at a quarter, half and three quarters of the width, near the curve of the
    // lid, and hang straight down.
    for (double t : {0.25, 0.5, 0.75}) {
      const QPointF a(e.left() + e.width() * t, e.center().y() + e.height() * 0.3);
      p.drawLine(a, a + QPointF(0, e.height() * 0.35));
    }
  }
  p.restore();
}

// Draws a shut or open padlock into r.
void paintLock(QPainter& p, const QRectF& r, bool locked, const QColor& ink) {
  p.save();
  p.setRenderHint(QPainter::Antialiasing, true);
  const QRectF body(r.left() + r.width() * 0.22, r.top() + r.height() * 0.45, r.width() * 0.56, r.height() * 0.42);
  p.setPen(QPen(ink, 1.5));
  p.setBrush(Qt::NoBrush);
  const double w = body.width() * 0.62;
  // An open lock has its shackle moved right by 0.55 of its width, and its right leg is left out
  // below, so it seems to swing free of the body.
  const QRectF arc(body.center().x() - w / 2 + (locked ? 0 : w * 0.55), body.top() - body.height() * 0.75, w,
                   body.height() * 1.3);
  // Qt counts arc angles in sixteenths of a degree, so this is the upper half of the ellipse.
  p.drawArc(arc, 0, 180 * 16);
  p.drawLine(QPointF(arc.left(), arc.center().y()), QPointF(arc.left(), body.top()));
  if (locked) p.drawLine(QPointF(arc.right(), arc.center().y()), QPointF(arc.right(), body.top()));
  p.setBrush(locked ? ink : Qt::transparent);
  p.drawRoundedRect(body, 1.5, 1.5);
  p.restore();
}

void paintChessboard(QPainter& p, const QRect& r) {
  p.save();
  // Squares that start inside r can run up to 5 pixels past its right or bottom edge; the clip
  // cuts them off.
  p.setClipRect(r);
  p.fillRect(r, Qt::white);
  const int s = 6;
  for (int y = r.top(); y <= r.bottom(); y += s)
    for (int x = r.left(); x <= r.right(); x += s)
      if (((x - r.left()) / s + (y - r.top()) / s) % 2) p.fillRect(QRect(x, y, s, s), QColor(204, 204, 204));
  p.restore();
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Accessibility: a list named "Layers" with one item per row.

class TImageLayerMViewItemAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
 public:
  // Stands for a row number, not for a layer: after a reorder the same object describes whichever
  // layer is now in that row. The list is held by a QPointer, so an item that outlives it turns
  // invalid instead of reaching a deleted widget.
  TImageLayerMViewItemAccessible(TImageLayerMView* list, int row) : list_(list), row_(row) {}
  bool isValid() const override { return list_ && row_ < list_->ImageCount(); }
  QObject* object() const override { return nullptr; }
  QWindow* window() const override { return list_ ? list_->window()->windowHandle() : nullptr; }
  QAccessibleInterface* parent() const override {
    return list_ ? QAccessible::queryAccessibleInterface(list_) : nullptr;
  }
  QAccessibleInterface* child(int) const override { return nullptr; }
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }
  QAccessible::Role role() const override { return QAccessible::ListItem; }
  QString text(QAccessible::Text t) const override {
    if (!isValid()) return QString();
    if (t == QAccessible::Name) return list_->ImageTopText(row_);
    if (t == QAccessible::Description) return list_->ImageInfoText(row_);
    return QString();
  }
  void setText(QAccessible::Text, const QString&) override {}
  QRect rect() const override {
    if (!isValid()) return QRect();
    const QRect r = list_->RowRect(row_);
    // Row rectangles are in viewport coordinates, so the viewport does the mapping, not the list
    // with its frame.
    return QRect(list_->viewport()->mapToGlobal(r.topLeft()), r.size());
  }
  QAccessible::State state() const override {
    QAccessible::State s;
    if (!isValid()) {
      s.invalid = true;
      return s;
    }
    // rows_ is indexed directly below, so it has to match the stack first.
    list_->flush();
    s.selectable = true;
    s.focusable = true;
    s.checkable = (list_->LayerOptions() & lvVisibilityButton) != 0;
    s.checked = list_->rows_[std::size_t(row_)].visible;
    s.selected = list_->IsRowSelected(row_);
    s.multiSelectable = list_->view_ && (list_->view_->LayerOptions & loAllowMultiSelect);
    s.focused = list_->SelectedImage() == row_ && list_->hasFocus();
    // A row scrolled out of view remains a valid item with a rectangle; only this flag tells that
    // it cannot be seen.
    if (!list_->viewport()->rect().intersects(list_->RowRect(row_))) s.offscreen = true;
    return s;
  }
  void* interface_cast(QAccessible::InterfaceType t) override {
    return t == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
  }
  QStringList actionNames() const override { return {pressAction(), toggleAction()}; }
  void doAction(const QString& name) override {
    if (!isValid()) return;
    // Both actions take the same route as the mouse, so the options that turn off selection or the
    // visibility button hold here too.
    if (name == pressAction()) list_->userSelect(row_);
    if (name == toggleAction()) list_->toggleVisible(row_);
  }
  QStringList keyBindingsForAction(const QString&) const override { return {}; }

 private:
  QPointer<TImageLayerMView> list_;
  int row_;
};

class TImageLayerMViewAccessible : public QAccessibleWidget {
 public:
  explicit TImageLayerMViewAccessible(TImageLayerMView* list) : QAccessibleWidget(list, QAccessible::List) {}
  TImageLayerMView* list() const { return static_cast<TImageLayerMView*>(widget()); }
  int childCount() const override { return list()->ImageCount(); }
  // Creates the item for a row on first request and returns the same object from then on, which
  // indexOfChild() needs as it compares pointers. Id 0 marks a row not asked for yet. When the
  // list gets shorter, the surplus items stay registered and report themselves invalid.
  QAccessibleInterface* child(int i) const override {
    if (i < 0 || i >= list()->ImageCount()) return nullptr;
    if (std::size_t(i) >= items_.size()) items_.resize(std::size_t(i) + 1, 0);
    if (!items_[std::size_t(i)])
      items_[std::size_t(i)] = QAccessible::registerAccessibleInterface(new TImageLayerMViewItemAccessible(list(), i));
    return QAccessible::accessibleInterface(items_[std::size_t(i)]);
  }
  // Searches only the items already handed out by child().
  int indexOfChild(const QAccessibleInterface* c) const override {
    for (std::size_t i = 0; i < items_.size(); ++i)
      if (items_[i] && QAccessible::accessibleInterface(items_[i]) == c) return int(i);
    return -1;
  }
  QAccessibleInterface* childAt(int x, int y) const override {
    const int r = list()->RowAtPos(list()->viewport()->mapFromGlobal(QPoint(x, y)));
    return r >= 0 ? child(r) : nullptr;
  }
  // Registering an interface hands it to Qt's accessibility cache, so the items are deleted there
  // by id and not with delete.
  ~TImageLayerMViewAccessible() override {
    for (QAccessible::Id id : items_)
      if (id) QAccessible::deleteAccessibleInterface(id);
  }

 private:
  mutable std::vector<QAccessible::Id> items_;
};

// Returning null for other objects lets Qt go on to its other factories.
static QAccessibleInterface* layerListAccessibleFactory(const QString&, QObject* obj) {
  if (auto* l = qobject_cast<TImageLayerMView*>(obj)) return new TImageLayerMViewAccessible(l);
  return nullptr;
}

// ---------------------------------------------------------------------------------------------

TImageLayerMView::TImageLayerMView(QWidget* parent) : QAbstractScrollArea(parent) {
  // The static makes the first list install the factory for the whole process; later lists skip
  // it.
  static const bool installed = [] {
    QAccessible::installFactory(layerListAccessibleFactory);
    return true;
  }();
  (void)installed;
  setObjectName("ImageLayerMView1");
  setAccessibleName(tr("Layers"));
  setFocusPolicy(Qt::StrongFocus);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  viewport()->setBackgroundRole(QPalette::Base);  // the window colour
  viewport()->setAutoFillBackground(true);
  viewport()->setMouseTracking(false);
  setMinimumHeight(rowHeight() * 2 + 2 * frameWidth());
}

TImageLayerMView::~TImageLayerMView() { detach(); }

// Must run while the view's stack still exists if a listener is registered. A structureListener_
// of 0 means there is nothing to remove, which is how the destroyed handler below leaves it. The
// signals are cut as well, so the old view no longer marks this list stale.
void TImageLayerMView::detach() {
  if (view_) {
    if (structureListener_) view_->LayersStack().RemoveStructureListener(structureListener_);
    disconnect(view_, nullptr, this, nullptr);
  }
  structureListener_ = 0;
  view_ = nullptr;
}

void TImageLayerMView::SetAttachedImageView(TImageView* view) {
  // Attaching the same view again just reads it anew; the listener, connections and cached
  // thumbnails stay.
  if (view == view_) {
    Update();
    return;
  }
  cancelDrag();
  detach();
  // The cached pictures belong to layers of the previous view.
  thumbs_.clear();
  view_ = view;
  if (view) {
    structureListener_ = view->LayersStack().AddStructureListener([this] { markStale(false); });
    // Passes true so that refresh() redraws the thumbnail of the work layer even if its key and
    // size are the same. The other signals pass false and rely on the key.
    connect(view, &TImageView::OnImageChange, this, [this] { markStale(true); });
    connect(view, &TImageView::OnLayerNotify, this, [this](int, int) { markStale(false); });
    connect(view, &TImageView::OnNewLayer, this, [this](int, int) { markStale(false); });
    connect(view, &QObject::destroyed, this, [this] {
      // The stack went with the view: nothing to unregister from.
      structureListener_ = 0;
      cancelDrag();
      thumbs_.clear();
      markStale(false);
    });
  }
  Update();
}

void TImageLayerMView::SetLayerOptions(int options) {
  if (options == options_) return;
  options_ = options;
  // A drag under way ends as soon as the option that permits it is taken away.
  if (!(options_ & lvDragOrdering)) cancelDrag();
  viewport()->update();
}

void TImageLayerMView::SetLayerOrder(TIELayerOrder order) {
  if (order == order_) return;
  order_ = order;
  markStale(false);
}

void TImageLayerMView::SetTextMargin(int margin) {
  textMargin_ = std::max(0, margin);
  viewport()->update();
}

// Gathers a burst of notices into one refresh: the first queues a timer and the rest only set
// flags. The content flag is joined with "or", so a later notice without content cannot cancel an
// earlier one that had it.
void TImageLayerMView::markStale(bool content) {
  stale_ = true;
  contentStale_ = contentStale_ || content;
  viewport()->update();
  if (queued_) return;
  queued_ = true;
  // Fires once control is back in the event loop, and not at all if the list is destroyed before
  // then. queued_ is cleared first so that a notice raised during the refresh can queue another.
  // If a getter has already refreshed the rows, flush() does nothing.
  QTimer::singleShot(0, this, [this] {
    queued_ = false;
    flush();
  });
}

// The getters are const yet must show the current stack, so the cast lets them refresh the
// snapshot on demand.
void TImageLayerMView::flush() const {
  if (stale_) const_cast<TImageLayerMView*>(this)->refresh();
}

// Reads the stack even when nothing has marked the rows stale.
void TImageLayerMView::Update() {
  stale_ = true;
  refresh();
}

void TImageLayerMView::refresh() {
  // Cleared before the work starts: an OnGetTextEx handler that calls a getter would otherwise
  // enter refresh() again through flush().
  stale_ = false;
  const bool content = contentStale_;
  contentStale_ = false;
  const int before = int(rows_.size());
  rows_.clear();
  currentRow_ = -1;
  if (!view_) {
    thumbs_.clear();
  } else {
    TIELayerStack& stack = view_->LayersStack();
    const int n = stack.LayersCount();
    // The layer whose pixels the tools and operations change in place (WorkBitmap).
    const int work = stack.ImageLayer(stack.LayersCurrent()) ? stack.LayersCurrent() : 0;
    const int step = std::max(1, view_->Compositor().Level());
    std::unordered_set<std::uint64_t> present;
    rows_.resize(std::size_t(n));
    for (int row = 0; row < n; ++row) {
      // With four layers and the background last, row 0 shows layer 3 and row 3 shows layer 0.
      const int index = order_ == ieloBackgroundFirst ? row : n - 1 - row;
      TIELayer& l = *stack.Layer(index);
      Row& r = rows_[std::size_t(row)];
      r.guid = l.Guid;
      r.visible = l.Visible;
      r.locked = l.Locked;
      // The background, index 0, is never marked, whatever its Selected says.
      r.marked = (view_->LayerOptions & loAllowMultiSelect) && index > 0 && l.Selected;
      present.insert(l.Guid);
      r.top = l.Name.isEmpty() ? tr("Layer %1").arg(index) : l.Name;
      r.info.clear();
      // Name, empty info and the widget's font are set as defaults first; they are what shows when
      // there is no handler.
      r.topFont = font();
      r.infoFont = font();
      if (OnGetTextEx) {
        OnGetTextEx(index, iemtpTop, r.top, r.topFont);
        OnGetTextEx(index, iemtpInfo, r.info, r.infoFont);
      }
      Thumb& t = thumbs_[l.Guid];
      const std::uint64_t key = l.RenderKey();
      // Rendering a layer is the costly part, so it happens only when there is no picture yet, the
      // key or size differs, or an image change was reported and this is the work layer.
      if (t.image.isNull() || t.key != key || t.width != l.Width() || t.height != l.Height() ||
          (content && index == work)) {
        t.image = makeThumbnail(l, step);
        t.key = key;
        t.width = l.Width();
        t.height = l.Height();
      }
    }
    // Drops the pictures of layers that are gone, so the cache does not grow as layers come and
    // go. erase() returns the next entry, hence no step in the loop head.
    for (auto it = thumbs_.begin(); it != thumbs_.end();)
      it = present.count(it->first) ? std::next(it) : thumbs_.erase(it);
    // RowOfLayer() counts rows_, so this has to wait until the rows are filled.
    currentRow_ = RowOfLayer(stack.LayersCurrent());
  }
  // The pressed row may have gone while the button was held, which would leave the drag pointing
  // past the end.
  if (pressRow_ >= int(rows_.size())) cancelDrag();
  updateScrollBar();
  viewport()->update();
  // Only a different number of rows is announced to assistive tools as a reorder; changed texts or
  // marks are not.
  if (QAccessible::isActive() && before != int(rows_.size())) {
    QAccessibleEvent ev(this, QAccessible::ObjectReorder);
    QAccessible::updateAccessibility(&ev);
  }
}

QImage TImageLayerMView::makeThumbnail(TIELayer& layer, int step) {
  ++renders_;
  // The rendering covers the layer's ShownRect(): a turned layer shows whole.
  const QRect shown = layer.ShownRect();
  const int w = shown.width(), h = shown.height();
  // The image has a size because a null one would count as missing in refresh() and be made again
  // each time.
  if (w <= 0 || h <= 0) return QImage(1, 1, QImage::Format_ARGB32_Premultiplied);
  const TIEBitmap& bmp = layer.Rendered(step);
  // The smaller ratio fits both sides and keeps the proportions. It may exceed 1, so a small layer
  // is enlarged. The clamps below keep a very thin layer at least one pixel wide and high.
  const double f = std::min(double(kThumbWidth) / w, double(kThumbHeight) / h);
  const int tw = std::clamp(int(std::lround(w * f)), 1, kThumbWidth);
  const int th = std::clamp(int(std::lround(h * f)), 1, kThumbHeight);
  QImage out(tw, th, QImage::Format_ARGB32);
  out.fill(Qt::transparent);
  if (bmp.IsEmpty()) return out;
  const int bw = bmp.Width(), bh = bmp.Height();
  const bool rgb = bmp.PixelFormat() == ie24RGB;
  // One sample from the middle of the block of the bitmap each thumbnail pixel stands for.
  std::vector<int> xs(static_cast<std::size_t>(tw));
  // Adding half a step picks the middle of each block: 100 pixels onto 10 gives 5 for the first
  // and 95 for the last. The product is taken in 64 bits so that large sizes do not overflow, and
  // the columns are worked out once for all rows.
  for (int x = 0; x < tw; ++x) xs[std::size_t(x)] = std::min(bw - 1, int((std::int64_t(2 * x + 1) * bw) / (2 * tw)));
  for (int y = 0; y < th; ++y) {
    const int sy = std::min(bh - 1, int((std::int64_t(2 * y + 1) * bh) / (2 * th)));
    auto* dst = reinterpret_cast<QRgb*>(out.scanLine(y));
    // In 24-bit bitmaps the row is read straight from memory; other formats take the slower
    // GetPixel() for each sample.
    const TRGB* row = rgb ? reinterpret_cast<const TRGB*>(bmp.Scanline(sy)) : nullptr;
    for (int x = 0; x < tw; ++x) {
      const int sx = xs[std::size_t(x)];
      const TRGB p = row ? row[sx] : bmp.GetPixel(sx, sy);
      // Alpha comes from the same spot as the colour, so the chessboard shows through where the
      // layer is transparent.
      dst[x] = qcolor(p, bmp.Alpha(sx, sy)).rgba();
    }
  }
  return out;
}

// ---- geometry ----

int TImageLayerMView::rowHeight() const { return kThumbHeight + 2 * kPad; }

// In viewport coordinates: negative for a row that starts above the visible part. It does not
// flush, and works for a gap after the last row too.
int TImageLayerMView::rowTop(int row) const { return row * rowHeight() - verticalScrollBar()->value(); }

void TImageLayerMView::updateScrollBar() {
  const int total = int(rows_.size()) * rowHeight();
  // The range is empty when all rows fit. Qt also pulls the current value back into the new range,
  // so removing rows cannot leave the list scrolled past its end.
  verticalScrollBar()->setRange(0, std::max(0, total - viewport()->height()));
  verticalScrollBar()->setPageStep(std::max(1, viewport()->height()));
  verticalScrollBar()->setSingleStep(rowHeight() / 2);
}

void TImageLayerMView::resizeEvent(QResizeEvent* e) {
  QAbstractScrollArea::resizeEvent(e);
  // The range and page step depend on the viewport's height.
  updateScrollBar();
}

// Flushes, so the index checks of the callers are made against the current stack.
int TImageLayerMView::ImageCount() const {
  flush();
  return int(rows_.size());
}

int TImageLayerMView::LayerOfRow(int row) const {
  const int n = ImageCount();
  if (row < 0 || row >= n) return -1;
  // The mapping is its own inverse: with five layers and the background last, row 1 is layer 3,
  // and RowOfLayer(3) is 1.
  return order_ == ieloBackgroundFirst ? row : n - 1 - row;
}

int TImageLayerMView::RowOfLayer(int layer) const {
  const int n = int(rows_.size());  // no flush: refresh uses it while reading
  if (layer < 0 || layer >= n) return -1;
  return order_ == ieloBackgroundFirst ? layer : n - 1 - layer;
}

int TImageLayerMView::SelectedImage() const {
  flush();
  return currentRow_;
}

// Meant for code rather than the user: unlike userSelect() it does not emit OnLayerSelect, change
// the marks or scroll. A row out of range is ignored.
void TImageLayerMView::SetSelectedImage(int row) {
  const int layer = LayerOfRow(row);
  if (layer < 0 || !view_) return;
  view_->SetLayersCurrent(layer);
  Update();
}

QString TImageLayerMView::ImageTopText(int row) const {
  flush();
  return row >= 0 && row < int(rows_.size()) ? rows_[std::size_t(row)].top : QString();
}

QString TImageLayerMView::ImageInfoText(int row) const {
  flush();
  return row >= 0 && row < int(rows_.size()) ? rows_[std::size_t(row)].info : QString();
}

QImage TImageLayerMView::Thumbnail(int row) const {
  flush();
  if (row < 0 || row >= int(rows_.size())) return QImage();
  // Looked up by Guid, since the cache knows nothing of rows.
  auto it = thumbs_.find(rows_[std::size_t(row)].guid);
  return it != thumbs_.end() ? it->second.image : QImage();
}

QRect TImageLayerMView::RowRect(int row) const {
  if (row < 0 || row >= ImageCount()) return QRect();
  return QRect(0, rowTop(row), viewport()->width(), rowHeight());
}

QRect TImageLayerMView::VisibilityButtonRect(int row) const {
  // With the option off the rectangle is empty and contains no point, so mousePressEvent() needs
  // no test of its own for hidden buttons.
  if (!(options_ & lvVisibilityButton) || row < 0 || row >= ImageCount()) return QRect();
  return QRect(kPad, rowTop(row) + (rowHeight() - kButtonSize) / 2, kButtonSize, kButtonSize);
}

QRect TImageLayerMView::LockButtonRect(int row) const {
  if (!(options_ & lvLockButton) || row < 0 || row >= ImageCount()) return QRect();
  // Moves to the left edge when there is no visibility button.
  const int x = kPad + ((options_ & lvVisibilityButton) ? kButtonSize + kPad : 0);
  return QRect(x, rowTop(row) + (rowHeight() - kButtonSize) / 2, kButtonSize, kButtonSize);
}

int TImageLayerMView::RowAtPos(const QPoint& p) const {
  // With the list scrolled, a position above the viewport would otherwise find a row that is out
  // of sight.
  if (p.x() < 0 || p.x() >= viewport()->width() || p.y() < 0) return -1;
  const int row = (p.y() + verticalScrollBar()->value()) / rowHeight();
  return row < ImageCount() ? row : -1;
}

// Gap 0 lies above the first row and gap n below the last. Rounding switches at the middle of a
// row: 2.4 rows down gives gap 2, 2.6 gives gap 3.
int TImageLayerMView::gapAt(int y) const {
  const double pos = double(y + verticalScrollBar()->value()) / rowHeight();
  return std::clamp(int(std::lround(pos)), 0, ImageCount());
}

// ---- painting ----

void TImageLayerMView::paintEvent(QPaintEvent* e) {
  flush();
  QPainter p(viewport());
  const QPalette& pal = palette();
  const int n = int(rows_.size());
  // Only rows touching the exposed area are painted, so a long list costs no more than what is
  // visible.
  const int first = std::max(0, (e->rect().top() + verticalScrollBar()->value()) / rowHeight());
  const int last = std::min(n - 1, (e->rect().bottom() + verticalScrollBar()->value()) / rowHeight());
  for (int row = first; row <= last; ++row) {
    const Row& r = rows_[std::size_t(row)];
    const QRect rr(0, rowTop(row), viewport()->width(), rowHeight());
    // The current row and marked rows look the same.
    const bool selected = row == currentRow_ || r.marked;
    if (selected) p.fillRect(rr, pal.color(hasFocus() ? QPalette::Active : QPalette::Inactive, QPalette::Highlight));
    const QColor ink = pal.color(selected ? QPalette::HighlightedText : QPalette::Text);
    if (options_ & lvVisibilityButton) paintEye(p, VisibilityButtonRect(row), r.visible, ink);
    if (options_ & lvLockButton) {
      const QRect b = LockButtonRect(row);
      QColor c = ink;
      if (!r.locked) c.setAlphaF(0.45);
      paintLock(p, b, r.locked, c);
    }
    int x = kPad;
    if (options_ & lvVisibilityButton) x += kButtonSize + kPad;
    if (options_ & lvLockButton) x += kButtonSize + kPad;
    const QRect box(x, rr.top() + kPad, kThumbWidth, kThumbHeight);
    auto it = thumbs_.find(r.guid);
    if (it != thumbs_.end() && !it->second.image.isNull()) {
      const QImage& img = it->second.image;
      const QRect at(box.left() + (box.width() - img.width()) / 2, box.top() + (box.height() - img.height()) / 2,
                     img.width(), img.height());
      paintChessboard(p, at);
      p.drawImage(at, img);
      p.setPen(pal.color(QPalette::Mid));
      p.drawRect(at.adjusted(0, 0, -1, -1));
    }
    // QRect::right() is the last pixel inside the box, so one more is added to get past it.
    const int tx = box.right() + 1 + textMargin_;
    const int tw = std::max(0, rr.right() - tx - kPad);
    QColor textInk = ink;
    if (!r.visible) textInk.setAlphaF(0.55);
    p.setPen(textInk);
    const int mid = rr.top() + rowHeight() / 2;
    p.setFont(r.topFont);
    const QFontMetrics tm(r.topFont);
    const bool info = !r.info.isEmpty();
    // With an info text the name sits just above the middle line and the info just below it;
    // alone, the name is centred.
    const QRect topRect(tx, info ? mid - tm.height() : mid - tm.height() / 2, tw, tm.height());
    p.drawText(topRect, Qt::AlignLeft | Qt::AlignVCenter, tm.elidedText(r.top, Qt::ElideRight, tw));
    if (info) {
      p.setFont(r.infoFont);
      const QFontMetrics im(r.infoFont);
      p.drawText(QRect(tx, mid + 1, tw, im.height()), Qt::AlignLeft | Qt::AlignVCenter,
                 im.elidedText(r.info, Qt::ElideRight, tw));
    }
  }
  if (dragging_ && dropGap_ >= 0) {
    // Held inside the viewport so that the marker, two pixels thick, still shows at the very first
    // and last gap.
    const int y = std::clamp(dropGap_ * rowHeight() - verticalScrollBar()->value(), 1, viewport()->height() - 2);
    p.setPen(QPen(pal.color(QPalette::Highlight).darker(130), 2));
    p.drawLine(0, y, viewport()->width(), y);
  }
}

bool TImageLayerMView::viewportEvent(QEvent* e) {
  if (e->type() == QEvent::ToolTip) {
    // The thumbnail hints: the row's texts.
    auto* he = static_cast<QHelpEvent*>(e);
    const int row = RowAtPos(he->pos());
    if (row >= 0) {
      QString tip = ImageTopText(row);
      if (!ImageInfoText(row).isEmpty()) tip += "\n" + ImageInfoText(row);
      QToolTip::showText(he->globalPos(), tip, viewport(), RowRect(row));
    } else {
      QToolTip::hideText();
    }
    return true;
  }
  return QAbstractScrollArea::viewportEvent(e);
}

// ---- the user ----

bool TImageLayerMView::IsRowSelected(int row) const {
  flush();
  if (row < 0 || row >= int(rows_.size())) return false;
  return row == currentRow_ || rows_[std::size_t(row)].marked;
}

// Sets the Selected marks for a click and leaves the current layer alone. It does nothing unless
// the view allows multiple selection. Ctrl flips one mark, Shift marks a range, and a plain click
// leaves only the clicked layer marked.
void TImageLayerMView::selectForClick(int row, Qt::KeyboardModifiers mods) {
  if (!view_ || !(view_->LayerOptions & loAllowMultiSelect)) return;
  TIELayerStack& stack = view_->LayersStack();
  const int layer = LayerOfRow(row);
  if (mods & Qt::ControlModifier) {
    if (layer > 0) stack.Layer(layer)->Selected = !stack.Layer(layer)->Selected;
  } else if (mods & Qt::ShiftModifier) {
    // From the current layer's row to this one; the background is never part of a selection.
    const int from = std::max(0, RowOfLayer(stack.LayersCurrent()));
    for (int i = 0; i < stack.LayersCount(); ++i) stack.Layer(i)->Selected = false;
    // The range may run either way: with the current layer in row 3, a click on row 1 marks rows 1
    // to 3.
    for (int k = std::min(from, row); k <= std::max(from, row); ++k)
      if (const int i = LayerOfRow(k); i > 0) stack.Layer(i)->Selected = true;
  } else {
    for (int i = 0; i < stack.LayersCount(); ++i) stack.Layer(i)->Selected = false;
    if (layer > 0) stack.Layer(layer)->Selected = true;
  }
  view_->viewport()->update();  // the boxes of the selected layers
}

void TImageLayerMView::userSelect(int row, Qt::KeyboardModifiers mods) {
  if (!(options_ & lvSelection) || !view_) return;
  const int layer = LayerOfRow(row);
  if (layer < 0) return;
  // Has to come before SetLayersCurrent(), because a Shift range starts from the layer that was
  // current until now.
  selectForClick(row, mods);
  // Read before the current layer is set, or it would always be false. It decides between the
  // selected and the clicked notice.
  const bool changed = layer != view_->LayersCurrent();
  view_->SetLayersCurrent(layer);
  refresh();
  const QRect r = RowRect(row);
  // Scrolls just far enough to show the whole row. In a viewport 200 high, a row whose bottom is
  // at 229 moves the list by 229 - 200 + 1 = 30.
  if (r.top() < 0)
    verticalScrollBar()->setValue(verticalScrollBar()->value() + r.top());
  else if (r.bottom() >= viewport()->height())
    verticalScrollBar()->setValue(verticalScrollBar()->value() + r.bottom() - viewport()->height() + 1);
  // A handler of either signal may delete this list, so self is checked after each one before
  // anything else here is used.
  QPointer<TImageLayerMView> self(this);
  emit view_->OnLayerNotify(layer, changed ? ielSelected : ielLeftClicked);
  if (!self) return;
  emit OnLayerSelect(layer);
  if (QAccessible::isActive() && self) {
    QAccessibleEvent ev(this, QAccessible::Selection);
    ev.setChild(row);
    QAccessible::updateAccessibility(&ev);
  }
}

void TImageLayerMView::toggleVisible(int row) {
  const int layer = LayerOfRow(row);
  if (layer < 0 || !view_ || !(options_ & lvVisibilityButton)) return;
  TIELayer* l = view_->Layers(layer);
  l->Visible = !l->Visible;
  l->Modified = true;
  // The view composes its picture again, since a layer has appeared or gone. The rows are
  // refreshed before the signal, so a handler already reads the new state.
  view_->Update();
  refresh();
  emit OnLayerVisibilityChange(layer);
}

void TImageLayerMView::toggleLocked(int row) {
  const int layer = LayerOfRow(row);
  if (layer < 0 || !view_ || !(options_ & lvLockButton)) return;
  TIELayer* l = view_->Layers(layer);
  l->Locked = !l->Locked;
  l->Modified = true;
  // A repaint is enough here, where toggleVisible() needs the view's full Update().
  view_->viewport()->update();
  refresh();
  emit OnLayerLockChange(layer);
}

void TImageLayerMView::mousePressEvent(QMouseEvent* e) {
  setFocus(Qt::MouseFocusReason);
  if (e->button() != Qt::LeftButton) {
    // Off the rows this passes -1, which userSelect() turns away.
    if (e->button() == Qt::RightButton) userSelect(RowAtPos(e->position().toPoint()));  // select on right click
    return;
  }
  const QPoint pos = e->position().toPoint();
  const int row = RowAtPos(pos);
  if (row < 0) return;
  // The buttons are tested before the selection, so toggling a layer does not make it current.
  // These paths leave pressRow_ unset, so a press on a button cannot begin a drag.
  if (VisibilityButtonRect(row).contains(pos)) {
    toggleVisible(row);
    return;
  }
  if (LockButtonRect(row).contains(pos)) {
    toggleLocked(row);
    return;
  }
  userSelect(row, e->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier));
  // Remembers where a drag might begin; mouseMoveEvent() decides whether it does.
  pressRow_ = row;
  pressPos_ = pos;
  dragging_ = false;
  dropGap_ = -1;
}

void TImageLayerMView::mouseDoubleClickEvent(QMouseEvent* e) {
  // The second press of a double click acts as a press of its own (toggles toggle back).
  mousePressEvent(e);
}

void TImageLayerMView::mouseMoveEvent(QMouseEvent* e) {
  if (pressRow_ < 0 || !(e->buttons() & Qt::LeftButton) || !(options_ & lvDragOrdering)) return;
  const QPoint pos = e->position().toPoint();
  if (!dragging_) {
    // The background stays at the bottom of the stack.
    if (LayerOfRow(pressRow_) <= 0) return;
    // Until the pointer has gone the platform's drag distance the press counts as a click, so a
    // shaky hand does not reorder layers.
    if ((pos - pressPos_).manhattanLength() < QApplication::startDragDistance()) return;
    dragging_ = true;
  }
  // Scrolls when the pointer leaves the list at the top or the bottom.
  if (pos.y() < 0)
    verticalScrollBar()->setValue(verticalScrollBar()->value() - rowHeight() / 4);
  else if (pos.y() >= viewport()->height())
    verticalScrollBar()->setValue(verticalScrollBar()->value() + rowHeight() / 4);
  // Worked out after the scrolling above, as gapAt() depends on the scroll position.
  dropGap_ = gapAt(pos.y());
  viewport()->update();
}

void TImageLayerMView::mouseReleaseEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton) return;
  if (dragging_) {
    // Taken again from the release position, which may differ from that of the last move.
    dropGap_ = gapAt(e->position().toPoint().y());
    finishDrag();
  }
  // Runs after a plain click too, so that pressRow_ does not outlast the button.
  cancelDrag();
}

void TImageLayerMView::cancelDrag() {
  const bool was = dragging_;
  pressRow_ = -1;
  dragging_ = false;
  dropGap_ = -1;
  if (was) viewport()->update();
}

void TImageLayerMView::finishDrag() {
  if (!view_ || pressRow_ < 0 || dropGap_ < 0) return;
  const int n = ImageCount();
  // The row the dragged one lands on: the gap above it, less the row that leaves.
  const int targetRow = std::clamp(dropGap_ > pressRow_ ? dropGap_ - 1 : dropGap_, 0, n - 1);
  // With five layers, background last, dragging row 1 to gap 4 gives target row 3, so layer 3 goes
  // to 1. Gaps 1 and 2 both mean row 1 itself and change nothing. Gap 5 would be the background's
  // place, layer 0, and is raised to 1.
  const int from = LayerOfRow(pressRow_);
  const int to = std::max(1, LayerOfRow(targetRow));
  if (from <= 0 || from == to) return;
  TIELayerStack& stack = view_->LayersStack();
  // The index goes stale with the move, so the Guid is kept to find where the layer really ended
  // up. That place is what gets compared and reported.
  const std::uint64_t guid = stack.Layer(from)->Guid;
  stack.Move(from, to);
  const int now = stack.IndexOfGuid(guid);
  if (now == from) return;
  stack.Layer(now)->Modified = true;
  view_->Update();
  refresh();
  emit OnLayerMove(from, now);
}

void TImageLayerMView::keyPressEvent(QKeyEvent* e) {
  // Keys move by rows, so Up goes up on screen in either layer order. At the ends the selection
  // stays put, yet the key is still accepted.
  const int n = ImageCount();
  const int cur = SelectedImage();
  switch (e->key()) {
    case Qt::Key_Up:
      if (cur > 0) userSelect(cur - 1);
      break;
    case Qt::Key_Down:
      if (cur >= 0 && cur + 1 < n) userSelect(cur + 1);
      break;
    case Qt::Key_Home:
      if (n > 0) userSelect(0);
      break;
    case Qt::Key_End:
      if (n > 0) userSelect(n - 1);
      break;
    case Qt::Key_Space:
      if (cur >= 0) toggleVisible(cur);
      break;
    case Qt::Key_Escape:
      // Escape is used up only while a drag is shown; otherwise it falls through to the base class
      // like any key not handled here.
      if (dragging_) {
        cancelDrag();
        break;
      }
      [[fallthrough]];
    default:
      QAbstractScrollArea::keyPressEvent(e);
      return;
  }
  e->accept();
}

}  // namespace ie
