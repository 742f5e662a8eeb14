/*
 * Turns mouse events given in screen coordinates into edits of a layer stack, and paints the grips
 * and the unfinished polyline that go with them. A press picks the action and records the starting
 * state, moves work out the new placement from that state, and a release hands over one undo step.
 * Between press and release the drag kind, the pressed layer and the starting placements are
 * shared state, so a press has to come first. While a polyline is being drawn, its collected
 * points take precedence over any drag. Hit tests and painting share the same geometry helpers, so
 * a grip is caught where it is drawn.
 */
#include "widgets/LayerMouse.h"

#include <QCoreApplication>
#include <QPainter>
#include <QPen>
#include <QPolygonF>
#include <algorithm>
#include <cmath>
#include <numbers>

namespace ie {

namespace {

// The angle of the screen vector d, degrees counter-clockwise (screen y grows downwards).
double angleOf(QPointF d) { return std::atan2(-d.y(), d.x()) * 180.0 / std::numbers::pi; }

// fmod keeps the sign of its argument, so a negative remainder is lifted by one turn: 370 gives
// 10, and -30 gives 330.
double normalDegrees(double a) {
  a = std::fmod(a, 360.0);
  return a < 0 ? a + 360.0 : a;
}

// The canvas point a layer placed at rect turns about.
QPointF rotationCentre(const TIELayer& l, const QRect& rect) {
  // RotateCenterX and RotateCenterY are fractions of the box, so 0.5 and 0.5 mean its middle.
  return QPointF(rect.x() + l.RotateCenterX * rect.width(), rect.y() + l.RotateCenterY * rect.height());
}

// Grips as fractions of the box: x and y of grip g.
constexpr double kGripX[8] = {0, 0.5, 1, 1, 1, 0.5, 0, 0};
// Both tables run clockwise from the top-left corner. Resizing reads them too: 0 or 1 means that
// the grip moves that edge, 0.5 that it leaves the axis alone.
constexpr double kGripY[8] = {0, 0, 0, 0.5, 1, 1, 1, 0.5};

}  // namespace

QPointF TLayerMouse::GripCentre(const QRectF& box, int g) {
  return QPointF(box.left() + kGripX[g] * box.width(), box.top() + kGripY[g] * box.height());
}

// The grip is placed on the unturned box and then sent through the content transform, so it
// follows the layer's rotation.
QPointF TLayerMouse::ScreenGripCentre(const TIELayer& l, int g) const {
  const QPointF local(kGripX[g] * l.Width(), kGripY[g] * l.Height());
  return view_.CanvasToScreen(LayerContentTransform(l).map(local));
}

// The cheap test against the upright box comes first. The point is then taken back into the
// layer's own frame, where the turned outline is a plain rectangle from (0, 0).
bool TLayerMouse::Shows(const TIELayer& l, QPointF canvas) {
  // A point is the layer's where its turned outline holds it (the rendering covers the box of
  // that outline, ShownRect()).
  if (!QRectF(l.ShownRect()).contains(canvas)) return false;
  bool invertible = false;
  const QPointF local = LayerContentTransform(l).inverted(&invertible).map(canvas);
  // For a matrix that can't be inverted Qt returns the identity, so the mapped point means nothing
  // unless the flag is checked as well.
  return invertible && QRectF(0, 0, l.Width(), l.Height()).contains(local);
}

// A higher index lies further up, so the search runs downwards and the first match wins. Layer 0
// is not tested; it is the answer when nothing else matches.
int TLayerMouse::LayerAt(QPointF canvas) const {
  for (int i = stack_.LayersCount() - 1; i > 0; --i) {
    const TIELayer* l = stack_.Layer(i);
    if (!l->Visible || !l->Selectable) continue;
    if (Shows(*l, canvas)) return i;
  }
  return 0;
}

// Hidden and locked layers offer no grips, the same condition under which Paint() draws them.
int TLayerMouse::GripAt(QPointF screen) const {
  const int cur = stack_.LayersCurrent();
  if (cur <= 0) return -1;
  const TIELayer* l = stack_.Layer(cur);
  if (!l->Visible || l->Locked) return -1;
  // Half a grip plus one pixel of tolerance: 7 / 2 + 1 = 4.5 pixels to either side of the centre.
  // Where the grips of a small layer overlap, the lowest number wins.
  const double reach = kGripSize / 2 + 1;
  for (int g = 0; g < 8; ++g) {
    const QPointF d = screen - ScreenGripCentre(*l, g);
    if (std::abs(d.x()) <= reach && std::abs(d.y()) <= reach) return g;
  }
  return -1;
}

void TLayerMouse::changed(const QRect& a, const QRect& b) {
  if (Changed) Changed(a.united(b));
}

// Layer i comes first in the result, an order that SaveUndo's callers rely on. The background
// moves alone.
std::vector<int> TLayerMouse::MovedWith(int i) const {
  std::vector<int> out{i};
  if (!MultiSelect || i <= 0) return out;
  for (int j = 1; j < stack_.LayersCount(); ++j) {
    const TIELayer* l = stack_.Layer(j);
    if (j != i && l->Selected && l->Visible && !l->Locked) out.push_back(j);
  }
  return out;
}

void TLayerMouse::select(int hit, Qt::KeyboardModifiers mods) {
  TIELayer* h = stack_.Layer(hit);
  // Without MultiSelect the modifiers are ignored and the click selects a single layer.
  const bool adding = MultiSelect && (mods & (Qt::ShiftModifier | Qt::ControlModifier));
  if (adding && hit > 0) {
    h->Selected = !h->Selected;
  } else if (!(MultiSelect && hit > 0 && h->Selected)) {
    // A plain click selects the one layer (a click on a selected layer of a multiple selection
    // keeps the selection, so that dragging it moves them all).
    for (int j = 0; j < stack_.LayersCount(); ++j) stack_.Layer(j)->Selected = false;
    if (hit > 0) h->Selected = true;
  }
  const int cur = stack_.LayersCurrent();
  // A change of the current layer is reported as ielSelected, a click on the layer that is current
  // already as ielLeftClicked. The stack is updated before the callbacks run, so they see the new
  // selection.
  if (hit != cur) {
    stack_.SetLayersCurrent(hit);
    if (Repaint) Repaint();
    if (LayerNotify) LayerNotify(hit, ielSelected);
  } else {
    if (Repaint) Repaint();
    if (LayerNotify) LayerNotify(hit, ielLeftClicked);
  }
}

// Points are stored in thousandths of the content box, less half the border on each side. With an
// inner width of 200, x = 250 lies 50 to the right of the inner left edge. RangeOf() is the
// inverse, and the two must use the same inset.
QPointF TLayerMouse::PointOnCanvas(const TIEPolylineLayer& l, int i) {
  const double bw = l.BorderColor == clNone ? 0.0 : std::max(0, l.BorderWidth);
  const QRectF in = l.ContentRect().adjusted(bw / 2, bw / 2, -bw / 2, -bw / 2);
  const QPointF& q = l.Points[std::size_t(i)];
  return LayerContentTransform(l).map(
      QPointF(in.left() + q.x() / 1000.0 * in.width(), in.top() + q.y() / 1000.0 * in.height()));
}

QPointF TLayerMouse::RangeOf(const TIEPolylineLayer& l, QPointF canvas) {
  const double bw = l.BorderColor == clNone ? 0.0 : std::max(0, l.BorderWidth);
  const QRectF in = l.ContentRect().adjusted(bw / 2, bw / 2, -bw / 2, -bw / 2);
  // A border as wide as the box leaves no inner size; the tiny minimum keeps the division below
  // from dividing by zero.
  const double w = std::max(1e-9, in.width()), h = std::max(1e-9, in.height());
  const QPointF local = LayerContentTransform(l).inverted().map(canvas);
  // The result is not clamped: a canvas point outside the inner box gives values below 0 or above
  // 1000.
  return QPointF((local.x() - in.left()) * 1000.0 / w, (local.y() - in.top()) * 1000.0 / h);
}

namespace {
// The current layer as a polyline layer whose points the mouse may edit; null otherwise.
TIEPolylineLayer* editablePolyline(TIELayerStack& stack) {
  const int cur = stack.LayersCurrent();
  TIELayer* l = cur > 0 ? stack.Layer(cur) : nullptr;
  if (!l || l->Kind() != ielkPolyline || !l->Visible || l->Locked) return nullptr;
  return static_cast<TIEPolylineLayer*>(l);
}

// Distance of p from the segment a-b.
double segmentDistance(QPointF p, QPointF a, QPointF b, double* along) {
  const QPointF d = b - a;
  const double len2 = d.x() * d.x() + d.y() * d.y();
  // t is the position of the foot of the perpendicular, 0 at a and 1 at b. Clamping makes points
  // beyond an end measure to that end, and a segment of no length measures to a.
  double t = len2 > 0 ? ((p.x() - a.x()) * d.x() + (p.y() - a.y()) * d.y()) / len2 : 0.0;
  t = std::clamp(t, 0.0, 1.0);
  if (along) *along = t;
  const QPointF q = a + t * d - p;
  return std::hypot(q.x(), q.y());
}
}  // namespace

int TLayerMouse::PointAt(QPointF screen) const {
  // The cast is there because the helper takes a non-const stack; this method only reads the
  // layer.
  TIEPolylineLayer* l = editablePolyline(const_cast<TIELayerStack&>(stack_));
  if (!l) return -1;
  const double reach = kGripSize / 2 + 1;
  // Runs from the last point to the first, so where points overlap the later one is caught.
  for (int i = l->PointCount() - 1; i >= 0; --i) {
    const QPointF d = screen - view_.CanvasToScreen(PointOnCanvas(*l, i));
    if (std::abs(d.x()) <= reach && std::abs(d.y()) <= reach) return i;
  }
  return -1;
}

// Returns false when the press meets neither a point nor a segment, and Press() then goes on with
// the other modes.
bool TLayerMouse::pressPoints(QPointF screen, bool doubleClick) {
  TIEPolylineLayer* l = editablePolyline(stack_);
  if (!l) return false;
  const int cur = stack_.LayersCurrent();
  const int hit = PointAt(screen);
  if (doubleClick) {
    // A double-click on a point deletes it; a polyline keeps two points at least.
    if (hit < 0) return false;
    if (l->PointCount() > 2) {
      // Saved before the point is removed, because the callback must find the layer in its old
      // state. With just two points nothing is deleted, yet the event still counts as taken.
      if (SaveUndo) SaveUndo({cur}, QCoreApplication::translate("ie::TLayerMouse", "Delete Point"), true);
      const QRect r = l->ShownRect();
      l->RemovePoint(hit);
      l->MarkModified();
      changed(r, l->ShownRect());
      if (LayerNotify) LayerNotify(cur, ielEdited);
    }
    return true;
  }
  int index = hit;
  inserted_ = false;
  // Copied before a point may be inserted, so that Release() can save the insertion and the drag
  // that follows as one undo step, and Cancel() can take back both.
  startPoints_ = l->Points;
  startFormats_ = l->PointFormats;
  if (index < 0) {
    // A press on a segment inserts a point there.
    const int n = l->PointCount();
    // A closed figure has one more segment, from the last point to the first: four points make
    // four segments closed and three open. The modulo below wraps the end of that segment.
    const int segments = l->PolylineClosed ? n : n - 1;
    // Starting at the reach instead of infinity rejects segments more than 4.5 pixels away.
    double best = kGripSize / 2 + 1;
    for (int k = 0; k < segments && n >= 2; ++k) {
      const QPointF a = view_.CanvasToScreen(PointOnCanvas(*l, k));
      const QPointF b = view_.CanvasToScreen(PointOnCanvas(*l, (k + 1) % n));
      const double dist = segmentDistance(screen, a, b, nullptr);
      if (dist <= best) {
        best = dist;
        // The new point goes between points k and k + 1. For the closing segment k + 1 equals n,
        // which appends it.
        index = k + 1;
      }
    }
    if (index < 0) return false;
    const QPointF range = RangeOf(*l, view_.ScreenToCanvas(screen));
    l->InsertPoint(index, range.x(), range.y());
    l->MarkModified();
    inserted_ = true;
    changed(l->ShownRect(), l->ShownRect());
  }
  // From here on the inserted or caught point is dragged like any other. The group stays empty
  // because a point drag is undone through startPoints_.
  drag_ = Drag::Point;
  point_ = index;
  layer_ = cur;
  dragged_ = false;
  startCanvas_ = view_.ScreenToCanvas(screen);
  group_.clear();
  if (Repaint) Repaint();
  return true;
}

// The modes are tried in a fixed order: point editing, drawing, grips, then the layer under the
// pointer. The first one that takes the press ends the search.
bool TLayerMouse::Press(const TLayerMouseModes& modes, QPointF screen, Qt::MouseButton button,
                        Qt::KeyboardModifiers mods, bool doubleClick) {
  if (!modes.Any()) return false;
  const QPointF canvas = view_.ScreenToCanvas(screen);

  // Points are not edited while a new polyline is under way, or its clicks could land on the
  // current layer.
  if (modes.EditPoints && button == Qt::LeftButton && points_.empty() && pressPoints(screen, doubleClick)) return true;

  if (modes.DrawPolyline) {
    // Either gesture ends the figure open and adds no point of its own.
    if (button == Qt::RightButton || (doubleClick && button == Qt::LeftButton)) {
      if (!points_.empty()) finishPolyline(false);
      return true;
    }
    if (button != Qt::LeftButton) return false;
    // A click near the first point closes the figure.
    if (points_.size() >= 3) {
      const QPointF d = screen - view_.CanvasToScreen(points_.front());
      if (std::hypot(d.x(), d.y()) <= kGripSize) {
        finishPolyline(true);
        return true;
      }
    }
    points_.push_back(canvas);
    // The dashed line runs to hover_, so it is set to the new point at once instead of showing the
    // last pointer position.
    hover_ = canvas;
    if (Repaint) Repaint();
    return true;
  }
  if (!modes.Move && !modes.Resize && !modes.Rotate) return false;

  if (button != Qt::LeftButton) return false;
  dragged_ = false;
  const int cur = stack_.LayersCurrent();
  // Grips are tested before layers because they reach beyond the box and may lie over another
  // layer; catching one leaves the selection as it is.
  if (modes.Resize && (grip_ = GripAt(screen)) >= 0) {
    drag_ = Drag::Resize;
    layer_ = cur;
  } else {
    const int hit = LayerAt(canvas);
    const TIELayer* l = stack_.Layer(hit);
    if (doubleClick && hit > 0 && l->Kind() == ielkText && EditText) {
      drag_ = Drag::None;
      // A text layer that is read-only or locked still takes the double-click, but no editor
      // opens.
      if (!static_cast<const TIETextLayer*>(l)->ReadOnly && !l->Locked) EditText(hit);
      return true;
    }
    select(hit, mods);
    layer_ = hit;
    drag_ = Drag::None;
    // A locked layer can be selected but not dragged, and the background isn't dragged either.
    // With both modes on, rotating wins over moving.
    if (hit > 0 && !l->Locked) {
      if (modes.Rotate)
        drag_ = Drag::Rotate;
      else if (modes.Move)
        drag_ = Drag::Move;
    }
  }
  if (drag_ == Drag::None) return true;
  const TIELayer* l = stack_.Layer(layer_);
  // Everything Move() needs is frozen here, since the layer itself changes during the drag.
  startCanvas_ = canvas;
  startRect_ = l->Rect();
  startRotate_ = l->Rotate;
  startTransform_ = LayerContentTransform(*l);
  // The angle under the pointer at the press; rotation uses the difference from it, so the layer
  // does not jump when it is grabbed.
  startAngle_ = angleOf(screen - view_.CanvasToScreen(rotationCentre(*l, startRect_)));
  group_.clear();
  for (int i : drag_ == Drag::Move ? MovedWith(layer_) : std::vector<int>{layer_})
    group_.push_back({i, stack_.Layer(i)->Rect(), stack_.Layer(i)->Rotate});
  return true;
}

bool TLayerMouse::Move(QPointF screen, Qt::MouseButtons buttons, Qt::KeyboardModifiers mods) {
  const QPointF canvas = view_.ScreenToCanvas(screen);
  if (!points_.empty()) {
    hover_ = canvas;
    if (Repaint) Repaint();
    return true;
  }
  if (drag_ == Drag::None) return false;
  // A move without the left button leaves the layer alone, but the drag stays open until a release
  // or Cancel().
  if (!(buttons & Qt::LeftButton)) return true;
  TIELayer* l = stack_.Layer(layer_);
  if (!l) {
    drag_ = Drag::None;
    return true;
  }
  const QRect before = l->Rect();
  // What the view repaints: the pixels the layer covered and covers, turned outline and all.
  const QRect shownBefore = l->ShownRect();
  // Measured from the press, not from the last event, so rounding does not add up: ten steps of
  // 0.4 pixels move the layer by 4, where rounding each step would give 0.
  const QPointF d = canvas - startCanvas_;
  QRect moved = shownBefore;
  switch (drag_) {
    case Drag::Move: {
      const int dx = int(std::lround(d.x())), dy = int(std::lround(d.y()));
      bool any = false;
      for (const Start& g : group_) {
        TIELayer* m = stack_.Layer(g.layer);
        if (!m) continue;
        const QRect was = m->Rect(), wasShown = m->ShownRect();
        m->PosX = g.rect.x() + dx;
        m->PosY = g.rect.y() + dy;
        // Moves too small to change the rounded position cause no repaint and no notification.
        if (m->Rect() != was) {
          any = true;
          moved = moved.united(wasShown).united(m->ShownRect());
        }
      }
      if (any) {
        dragged_ = true;
        if (Changed) Changed(moved);
        if (LayerNotify) LayerNotify(layer_, ielMoving);
      }
      return true;
    }
    case Drag::Point: {
      auto* pl = static_cast<TIEPolylineLayer*>(l);
      // The point count may have changed since the press, so the index is checked again.
      if (point_ < 0 || point_ >= pl->PointCount()) return true;
      const QPointF r = RangeOf(*pl, canvas);
      if (r != pl->Points[std::size_t(point_)]) {
        pl->MovePoint(point_, r.x(), r.y());
        pl->MarkModified();
        dragged_ = true;
        changed(shownBefore, pl->ShownRect());
      }
      return true;
    }
    case Drag::Resize: {
      // In the layer's unturned frame: the pointer's way there, and the box from (0, 0).
      const QTransform back = startTransform_.inverted();
      // Both positions go through the transform of the press, not the present one, which shifts as
      // the box changes. The difference is the pointer's way along the layer's own axes.
      const QPointF dl = back.map(canvas) - back.map(startCanvas_);
      double x0 = 0, y0 = 0, x1 = startRect_.width(), y1 = startRect_.height();
      const double gx = kGripX[grip_], gy = kGripY[grip_];
      // The dragged edge stops one pixel short of the opposite one, so the box can't turn over:
      // with a width of 100, pulling the left edge 120 to the right gives x0 = 99.
      if (gx == 0) x0 = std::min(x0 + dl.x(), x1 - 1);
      if (gx == 1) x1 = std::max(x1 + dl.x(), x0 + 1);
      if (gy == 0) y0 = std::min(y0 + dl.y(), y1 - 1);
      if (gy == 1) y1 = std::max(y1 + dl.y(), y0 + 1);
      const bool corner = gx != 0.5 && gy != 0.5;
      if (corner && ((mods & Qt::ShiftModifier) || l->AspectRatioLocked) && startRect_.height() > 0) {
        // The height follows the width; the corner opposite the grip stays.
        const double ratio = l->AspectRatioLocked && l->ReferenceAspectRatio > 0
                                 ? l->ReferenceAspectRatio
                                 : double(startRect_.width()) / startRect_.height();
        // Starting at 200 x 100 the ratio is 2, so a corner dragged to a width of 300 gets a
        // height of 150. A locked layer with a positive ReferenceAspectRatio uses that ratio
        // instead.
        const double h = std::max(1.0, (x1 - x0) / ratio);
        if (gy == 0)
          y0 = y1 - h;
        else
          y1 = y0 + h;
      }
      // The point opposite the grip stays where it is shown (for a turned layer the box moves).
      QRectF box(startRect_.x() + x0, startRect_.y() + y0, x1 - x0, y1 - y0);
      // 1 - gx and 1 - gy give the point opposite the grip: the bottom-right corner for grip 0,
      // the middle of the left side for grip 3. The new box is shifted by however far that point
      // has strayed.
      const QPointF was = startTransform_.map(QPointF((1 - gx) * startRect_.width(), (1 - gy) * startRect_.height()));
      const QPointF now = LayerContentTransform(*l, box).map(QPointF((1 - gx) * box.width(), (1 - gy) * box.height()));
      box.translate(was - now);
      x0 = box.left(), y0 = box.top(), x1 = box.right(), y1 = box.bottom();
      const int nx = int(std::lround(x0)), ny = int(std::lround(y0));
      l->PosX = nx;
      l->PosY = ny;
      // The edges are rounded, not the size, so that the fixed edge does not wobble. From 10.4 to
      // 20.6 the edges become 10 and 21 and the width 11, while rounding 10.2 would put the right
      // edge at 20.
      const int nw = std::max(1, int(std::lround(x1)) - nx), nh = std::max(1, int(std::lround(y1)) - ny);
      if (nw != l->Width()) l->SetWidth(nw);
      if (nh != l->Height()) l->SetHeight(nh);
      if (LayerNotify && l->Rect() != before) LayerNotify(layer_, ielResizing);
      break;
    }
    case Drag::Rotate: {
      const QPointF centre = view_.CanvasToScreen(rotationCentre(*l, startRect_));
      const double a = angleOf(screen - centre);
      // Start rotation plus the angle swept since the press: from 350, a sweep from 10 to 30
      // degrees gives 370, stored as 10.
      const double r = normalDegrees(startRotate_ + a - startAngle_);
      if (r != l->Rotate) {
        l->Rotate = r;
        dragged_ = true;
        changed(shownBefore, l->ShownRect());
        if (LayerNotify) LayerNotify(layer_, ielRotating);
      }
      return true;
    }
    case Drag::None:
      break;
  }
  // Reached by a resize; the other drags have returned above.
  if (l->Rect() != before) {
    dragged_ = true;
    changed(shownBefore, l->ShownRect());
  }
  return true;
}

// Each entry takes over the layer's present state as the layer takes the entry's, so a second call
// undoes the first. Release() depends on calling it in pairs.
void TLayerMouse::swapStart() {
  for (Start& g : group_) {
    TIELayer* l = stack_.Layer(g.layer);
    if (!l) continue;
    const Start now{g.layer, l->Rect(), l->Rotate};
    l->PosX = g.rect.x();
    l->PosY = g.rect.y();
    if (l->Width() != g.rect.width()) l->SetWidth(g.rect.width());
    if (l->Height() != g.rect.height()) l->SetHeight(g.rect.height());
    l->Rotate = g.rotate;
    g = now;
  }
}

bool TLayerMouse::Release(QPointF screen, Qt::MouseButton button, Qt::KeyboardModifiers mods) {
  Q_UNUSED(screen);
  Q_UNUSED(mods);
  if (!points_.empty()) return true;
  // Another button released during a drag is taken but does not end it.
  if (drag_ == Drag::None || button != Qt::LeftButton) return drag_ != Drag::None;
  const Drag was = drag_;
  // Cleared before any callback runs, so that Active() is already false in them.
  drag_ = Drag::None;
  TIELayer* l = stack_.Layer(layer_);
  if (!l) return true;
  if (was == Drag::Point) {
    // Pressing a point without moving it changes nothing, but an inserted point is a change even
    // without a drag.
    if (!dragged_ && !inserted_) return true;
    // The undo step holds the points as they were before the press.
    auto* pl = static_cast<TIEPolylineLayer*>(l);
    std::swap(pl->Points, startPoints_);
    std::swap(pl->PointFormats, startFormats_);
    if (SaveUndo)
      SaveUndo({layer_},
               inserted_ ? QCoreApplication::translate("ie::TLayerMouse", "Insert Point")
                         : QCoreApplication::translate("ie::TLayerMouse", "Move Point"),
               true);
    // The second swap brings back the edited points once the undo step has been saved.
    std::swap(pl->Points, startPoints_);
    std::swap(pl->PointFormats, startFormats_);
    pl->MarkModified();
    if (LayerNotify) LayerNotify(layer_, ielEdited);
    return true;
  }
  if (!dragged_) return true;
  // The undo step is saved with the layers where the drag began, then they go where it ended.
  std::vector<int> layers;
  for (const Start& g : group_) layers.push_back(g.layer);
  swapStart();
  if (SaveUndo)
    SaveUndo(layers,
             was == Drag::Move     ? QCoreApplication::translate("ie::TLayerMouse", "Move Layer")
             : was == Drag::Resize ? QCoreApplication::translate("ie::TLayerMouse", "Resize Layer")
                                   : QCoreApplication::translate("ie::TLayerMouse", "Rotate Layer"),
             false);
  swapStart();
  // Marked after the second swap, when the layers are in their final place.
  for (int i : layers)
    if (TIELayer* m = stack_.Layer(i)) m->MarkModified();
  if (LayerNotify) LayerNotify(layer_, was == Drag::Move ? ielMoved : was == Drag::Resize ? ielResized : ielRotated);
  return true;
}

bool TLayerMouse::Cancel() {
  if (!points_.empty()) {
    points_.clear();
    if (Repaint) Repaint();
    return true;
  }
  if (drag_ == Drag::None) return false;
  if (drag_ == Drag::Point) {
    if (auto* pl = static_cast<TIEPolylineLayer*>(stack_.Layer(layer_))) {
      pl->Points = startPoints_;
      pl->PointFormats = startFormats_;
      pl->MarkModified();
      changed(pl->ShownRect(), pl->ShownRect());
    }
    drag_ = Drag::None;
    return true;
  }
  // Collects the outlines before and after the swap, so that both the abandoned place and the
  // restored one are repainted.
  QRect area;
  for (const Start& g : group_)
    if (const TIELayer* l = stack_.Layer(g.layer)) area = area.united(l->ShownRect());
  swapStart();
  for (const Start& g : group_)
    if (const TIELayer* l = stack_.Layer(g.layer)) area = area.united(l->ShownRect());
  if (Changed && !area.isEmpty()) Changed(area);
  drag_ = Drag::None;
  return true;
}

void TLayerMouse::finishPolyline(bool closed) {
  std::vector<QPointF> pts;
  // Emptied first, so that the repaint drops the dashed line and drawing is over even if no layer
  // results.
  pts.swap(points_);
  if (Repaint) Repaint();
  if (pts.size() < 2) return;
  double x0 = pts[0].x(), x1 = x0, y0 = pts[0].y(), y1 = y0;
  for (const QPointF& p : pts) {
    x0 = std::min(x0, p.x()), x1 = std::max(x1, p.x());
    y0 = std::min(y0, p.y()), y1 = std::max(y1, p.y());
  }
  auto layer = std::make_unique<TIEPolylineLayer>();
  const int left = int(std::floor(x0)), top = int(std::floor(y0));
  // The box grows outwards to whole pixels and is at least 1 wide and high, which also keeps the
  // division below valid for a horizontal or vertical line.
  const int w = std::max(1, int(std::ceil(x1)) - left), h = std::max(1, int(std::ceil(y1)) - top);
  layer->PosX = left;
  layer->PosY = top;
  layer->SetWidth(w);
  layer->SetHeight(h);
  std::vector<QPointF> range;
  range.reserve(pts.size());
  // Canvas to thousandths of the box: with left = 10 and w = 40, x = 20 becomes 250.
  for (const QPointF& p : pts) range.emplace_back((p.x() - left) * 1000.0 / w, (p.y() - top) * 1000.0 / h);
  layer->SetPoints(range, closed);
  // Read before the layer is moved into the stack, after which the pointer is empty.
  const QRect r = layer->Rect();
  const int idx = stack_.Add(std::move(layer));
  if (Changed) Changed(r);
  if (NewLayer) NewLayer(idx, ielkPolyline);
}

void TLayerMouse::Paint(QPainter& p, const TLayerMouseModes& modes) const {
  p.save();
  p.setRenderHint(QPainter::Antialiasing, false);
  if (modes.Resize && !modes.DrawPolyline) {
    const int cur = stack_.LayersCurrent();
    const TIELayer* l = cur > 0 ? stack_.Layer(cur) : nullptr;
    if (l && l->Visible && !l->Locked) {
      p.setPen(QPen(Qt::black, 0));
      p.setBrush(Qt::white);
      for (int g = 0; g < 8; ++g) {
        const QPointF c = ScreenGripCentre(*l, g);
        // The outline adds one pixel to the rectangle, so a size of kGripSize - 1 covers kGripSize
        // pixels. The pen of width 0 stays one pixel wide under any painter scaling.
        p.drawRect(QRectF(c.x() - kGripSize / 2, c.y() - kGripSize / 2, kGripSize - 1, kGripSize - 1));
      }
    }
  }
  if (modes.EditPoints) {
    if (const TIEPolylineLayer* l = editablePolyline(const_cast<TIELayerStack&>(stack_))) {
      p.setPen(QPen(Qt::black, 0));
      p.setBrush(Qt::white);
      for (int i = 0; i < l->PointCount(); ++i) {
        const QPointF c = view_.CanvasToScreen(PointOnCanvas(*l, i));
        p.drawRect(QRectF(c.x() - kGripSize / 2, c.y() - kGripSize / 2, kGripSize - 1, kGripSize - 1));
      }
    }
  }
  if (!points_.empty()) {
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(QPen(Qt::black, 0, Qt::DashLine));
    p.setBrush(Qt::NoBrush);
    QPolygonF line;
    for (const QPointF& q : points_) line << view_.CanvasToScreen(q);
    // Ends at the pointer, showing the segment that the next click would add.
    line << view_.CanvasToScreen(hover_);
    p.drawPolyline(line);
  }
  p.restore();
}

}  // namespace ie
