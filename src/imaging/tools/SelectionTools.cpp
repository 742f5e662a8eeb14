/*
 * Turns mouse gestures into changes of the environment's selection. A press goes through start,
 * which keeps a copy of the selection in saved_ and takes the mode from the modifiers. For the
 * shape tools, moves alter only the tool's own points and ask for a repaint of the preview; the
 * closing event hands the finished shape to commit, which writes it and drops the copy. The wand
 * instead writes at the press and drops the copy at the release. While active_ is set, saved_ is
 * what Cancel puts back.
 */
#include "imaging/tools/SelectionTools.h"

#include <QLineF>
#include <algorithm>
#include <cmath>
#include <numbers>

namespace ie {

// Both modifiers are tested together first; otherwise Shift+Alt would stop at the Shift test and
// add instead of intersecting.
TIESelectionMode SelectionModeFor(const TIEToolEvent& e) {
  if (e.Shift && e.Alt) return iesmIntersect;
  if (e.Shift) return iesmAdd;
  if (e.Alt) return iesmSubtract;
  return iesmReplace;
}

namespace {

// Pixel corners clamped to a range that fits in int whatever the pointer position.
int corner(double v) { return int(std::clamp(std::round(v), -1e9, 1e9)); }
// The pixel a position lies in, clamped the same way.
QPoint pixel(QPointF p) {
  // floor, unlike a plain cast, also works left of the origin: -0.5 lies in pixel -1, not 0. The
  // clamp has to come before the cast, since converting a double outside int's range is undefined.
  return QPoint(int(std::clamp(std::floor(p.x()), -1e9, 1e9)), int(std::clamp(std::floor(p.y()), -1e9, 1e9)));
}

QPolygonF closedRect(const QRectF& r) {
  return QPolygonF({r.topLeft(), r.topRight(), r.bottomRight(), r.bottomLeft(), r.topLeft()});
}

}  // namespace

// ---- common part ----------------------------------------------------------------------------

bool TIESelectionTool::start(const TIEToolEvent& e) {
  if (!(e.Buttons & Qt::LeftButton)) return false;
  // The selection lies on the canvas of the layers; keep it so when the canvas was resized.
  const QSize canvas = env_.Layers().CanvasRect().size();
  // Resizing precedes the copy below, so saved_ already has the present canvas size and Cancel
  // restores a selection that fits the layers.
  if (env_.Selection().CanvasSize() != canvas) env_.Selection().SetCanvasSize(canvas);
  saved_ = env_.Selection();
  mode_ = SelectionModeFor(e);
  active_ = true;
  return true;
}

void TIESelectionTool::commit(const std::function<void(TIESelection&, TIESelectionMode)>& apply) {
  // Cleared before the notifications, so a Preview they trigger finds no gesture and the rubber
  // band disappears.
  active_ = false;
  apply(env_.Selection(), mode_);
  saved_ = TIESelection();
  env_.NotifyPreviewChanged();
  env_.NotifySelectionChanged();
}

void TIESelectionTool::commitNothing() {
  commit([](TIESelection& s, TIESelectionMode mode) {
    if (mode == iesmReplace) s.Clear();
  });
}

void TIESelectionTool::Cancel() {
  if (!active_) return;
  active_ = false;
  // The comparison must precede the move, after which saved_ no longer holds the copy. Selection
  // listeners are told only when restoring alters something, as after the wand's press.
  const bool changed = !(env_.Selection() == saved_);
  env_.Selection() = std::move(saved_);
  saved_ = TIESelection();
  env_.NotifyPreviewChanged();
  if (changed) env_.NotifySelectionChanged();
}

// ---- rectangle and ellipse ------------------------------------------------------------------

void TIERectSelectTool::Begin(const TIEToolEvent& e) {
  if (active_ || !start(e)) return;
  anchor_ = current_ = e.Canvas;
  env_.NotifyPreviewChanged();
}

void TIERectSelectTool::Move(const TIEToolEvent& e) {
  if (!active_) return;
  current_ = e.Canvas;
  env_.NotifyPreviewChanged();
}

QRect TIERectSelectTool::CurrentRect() const {
  if (WholePixels) {
    const QPoint a = pixel(anchor_), c = pixel(current_);
    // A QRect built from two points includes both: a press in pixel 2 and the pointer in pixel 5
    // give columns 2 to 5, width 4. One pixel alone gives 1 x 1 and not an empty rectangle, hence
    // the separate test in nothingDragged.
    return QRect(QPoint(std::min(a.x(), c.x()), std::min(a.y(), c.y())),
                 QPoint(std::max(a.x(), c.x()), std::max(a.y(), c.y())));
  }
  const int x0 = corner(anchor_.x()), y0 = corner(anchor_.y()), x1 = corner(current_.x()), y1 = corner(current_.y());
  // Ends at 2.4 and 5.6 snap to the corners 2 and 6, so left is 2 and width 4. Ends that snap to
  // the same corner give width 0, which counts as nothing dragged.
  return QRect(QPoint(std::min(x0, x1), std::min(y0, y1)), QSize(std::abs(x1 - x0), std::abs(y1 - y0)));
}

bool TIERectSelectTool::nothingDragged() const {
  return WholePixels ? pixel(anchor_) == pixel(current_) : CurrentRect().isEmpty();
}

void TIERectSelectTool::End(const TIEToolEvent& e) {
  if (!active_) return;
  current_ = e.Canvas;
  const QRect r = CurrentRect();
  if (nothingDragged()) return commitNothing();
  commit([r](TIESelection& s, TIESelectionMode mode) { s.SelectRect(r, mode); });
}

std::vector<QPolygonF> TIERectSelectTool::Preview() const {
  if (!active_) return {};
  return {closedRect(QRectF(CurrentRect()))};
}

void TIEEllipseSelectTool::End(const TIEToolEvent& e) {
  if (!active_) return;
  current_ = e.Canvas;
  const QRect r = CurrentRect();
  if (nothingDragged()) return commitNothing();
  commit([r, aa = Antialias](TIESelection& s, TIESelectionMode mode) { s.SelectEllipse(QRectF(r), mode, aa); });
}

std::vector<QPolygonF> TIEEllipseSelectTool::Preview() const {
  if (!active_) return {};
  const QRectF r(CurrentRect());
  QPolygonF p;
  constexpr int kSteps = 72;
  // 72 steps of 5 degrees need 73 points: the last one returns to the start and closes the
  // outline.
  for (int i = 0; i <= kSteps; ++i) {
    const double a = 2 * std::numbers::pi * i / kSteps;
    p << QPointF(r.center().x() + r.width() / 2 * std::cos(a), r.center().y() + r.height() / 2 * std::sin(a));
  }
  return {p};
}

// ---- polygon --------------------------------------------------------------------------------

void TIEPolygonSelectTool::Begin(const TIEToolEvent& e) {
  if (!active_) {
    if (!start(e)) return;
    corners_ = QPolygonF({e.Canvas});
    hover_ = e.Canvas;
    env_.NotifyPreviewChanged();
    return;
  }
  if (!(e.Buttons & Qt::LeftButton)) return;
  // The first press of a double-click already placed its corner.
  if (e.DoubleClick) return Finish();
  // The distance is taken on screen, so the area that closes the polygon stays equally large at
  // every zoom.
  const QPointF firstOnScreen = env_.Transform().CanvasToScreen(corners_.first());
  if (corners_.size() >= 3 && QLineF(firstOnScreen, e.Screen).length() <= CloseDistance) return Finish();
  if (corners_.last() != e.Canvas) corners_ << e.Canvas;
  hover_ = e.Canvas;
  env_.NotifyPreviewChanged();
}

void TIEPolygonSelectTool::Move(const TIEToolEvent& e) {
  if (!active_) return;
  hover_ = e.Canvas;
  env_.NotifyPreviewChanged();
}

void TIEPolygonSelectTool::End(const TIEToolEvent&) {}

void TIEPolygonSelectTool::Finish() {
  if (!active_) return;
  // The corners leave the tool before commit runs its callbacks. Fewer than three enclose no area,
  // so the gesture is then treated as a plain click.
  const QPolygonF pts = std::move(corners_);
  corners_.clear();
  if (pts.size() < 3) return commitNothing();
  commit([&pts, rule = FillRule, aa = Antialias](TIESelection& s, TIESelectionMode mode) {
    s.SelectPolygon(pts, rule, mode, aa);
  });
}

void TIEPolygonSelectTool::Cancel() {
  corners_.clear();
  TIESelectionTool::Cancel();
}

std::vector<QPolygonF> TIEPolygonSelectTool::Preview() const {
  if (!active_) return {};
  QPolygonF p = corners_;
  if (p.last() != hover_) p << hover_;
  return {p};
}

// ---- lasso ----------------------------------------------------------------------------------

void TIELassoSelectTool::Begin(const TIEToolEvent& e) {
  if (active_ || !start(e)) return;
  path_ = QPolygonF({e.Canvas});
  lastScreen_ = e.Screen;
  env_.NotifyPreviewChanged();
}

void TIELassoSelectTool::Move(const TIEToolEvent& e) {
  if (!active_) return;
  // One point per screen pixel moved is as fine as the hand can draw.
  if (QLineF(lastScreen_, e.Screen).length() < 1.0) return;
  path_ << e.Canvas;
  lastScreen_ = e.Screen;
  env_.NotifyPreviewChanged();
}

void TIELassoSelectTool::End(const TIEToolEvent& e) {
  if (!active_) return;
  // The release point is added whatever its distance, because Move may have dropped the last steps
  // of less than one screen pixel.
  if (path_.last() != e.Canvas) path_ << e.Canvas;
  const QPolygonF pts = std::move(path_);
  path_.clear();
  if (pts.size() < 3) return commitNothing();
  commit([&pts, aa = Antialias](TIESelection& s, TIESelectionMode mode) { s.SelectLasso(pts, mode, aa); });
}

void TIELassoSelectTool::Cancel() {
  path_.clear();
  TIESelectionTool::Cancel();
}

std::vector<QPolygonF> TIELassoSelectTool::Preview() const {
  if (!active_) return {};
  QPolygonF p = path_;
  p << path_.first();
  return {p};
}

// ---- magic wand -----------------------------------------------------------------------------

void TIEMagicWandTool::Begin(const TIEToolEvent& e) {
  if (active_ || !start(e)) return;
  const int x = int(std::clamp(std::floor(e.Canvas.x()), -1e9, 1e9));
  const int y = int(std::clamp(std::floor(e.Canvas.y()), -1e9, 1e9));
  TIESelection& sel = env_.Selection();
  TIELayerStack& layers = env_.Layers();
  TIEImageLayer* layer = layers.ImageLayer(layers.LayersCurrent());
  // An unstretched layer has one bitmap pixel per canvas pixel, so passing its position is enough
  // to line the two up. A stretched layer is sampled through the merged picture instead.
  if (!SampleMerged && layer && !layer->Stretched()) {
    sel.SelectMagicWand(layer->Bitmap, x, y, Tolerance, Contiguous, mode_, QPoint(layer->PosX, layer->PosY));
  } else {
    const TIEBitmap merged = layers.Merged();
    sel.SelectMagicWand(merged, x, y, Tolerance, Contiguous, mode_);
  }
  env_.NotifySelectionChanged();
}

// The selection was written and announced at the press, so accepting it means only giving up the
// copy.
void TIEMagicWandTool::End(const TIEToolEvent&) {
  if (!active_) return;
  active_ = false;
  saved_ = TIESelection();
}

}  // namespace ie
