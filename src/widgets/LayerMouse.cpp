#include "widgets/LayerMouse.h"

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

double normalDegrees(double a) {
  a = std::fmod(a, 360.0);
  return a < 0 ? a + 360.0 : a;
}

// Grips as fractions of the box: x and y of grip g.
constexpr double kGripX[8] = {0, 0.5, 1, 1, 1, 0.5, 0, 0};
constexpr double kGripY[8] = {0, 0, 0, 0.5, 1, 1, 1, 0.5};

}  // namespace

QRectF TLayerMouse::screenBox(const TIELayer& l) const {
  const QPointF a = view_.CanvasToScreen(QPointF(l.PosX, l.PosY));
  const QPointF b = view_.CanvasToScreen(QPointF(l.PosX + l.Width(), l.PosY + l.Height()));
  return QRectF(a, b).normalized();
}

QPointF TLayerMouse::GripCentre(const QRectF& box, int g) {
  return QPointF(box.left() + kGripX[g] * box.width(), box.top() + kGripY[g] * box.height());
}

int TLayerMouse::LayerAt(QPointF canvas) const {
  for (int i = stack_.LayersCount() - 1; i > 0; --i) {
    const TIELayer* l = stack_.Layer(i);
    if (!l->Visible || !l->Selectable) continue;
    const QRectF r(l->PosX, l->PosY, l->Width(), l->Height());
    if (r.contains(canvas)) return i;
  }
  return 0;
}

int TLayerMouse::GripAt(QPointF screen) const {
  const int cur = stack_.LayersCurrent();
  if (cur <= 0) return -1;
  const TIELayer* l = stack_.Layer(cur);
  if (!l->Visible || l->Locked) return -1;
  const QRectF box = screenBox(*l);
  const double reach = kGripSize / 2 + 1;
  for (int g = 0; g < 8; ++g) {
    const QPointF d = screen - GripCentre(box, g);
    if (std::abs(d.x()) <= reach && std::abs(d.y()) <= reach) return g;
  }
  return -1;
}

void TLayerMouse::changed(const QRect& a, const QRect& b) {
  if (Changed) Changed(a.united(b));
}

bool TLayerMouse::Press(const TLayerMouseModes& modes, QPointF screen, Qt::MouseButton button,
                        Qt::KeyboardModifiers mods, bool doubleClick) {
  Q_UNUSED(mods);
  if (!modes.Any()) return false;
  const QPointF canvas = view_.ScreenToCanvas(screen);

  if (modes.DrawPolyline) {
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
    hover_ = canvas;
    if (Repaint) Repaint();
    return true;
  }

  if (button != Qt::LeftButton) return false;
  dragged_ = false;
  const int cur = stack_.LayersCurrent();
  if (modes.Resize && (grip_ = GripAt(screen)) >= 0) {
    drag_ = Drag::Resize;
    layer_ = cur;
  } else {
    const int hit = LayerAt(canvas);
    if (hit != cur) {
      stack_.SetLayersCurrent(hit);
      if (Repaint) Repaint();
      if (LayerNotify) LayerNotify(hit, ielSelected);
    } else if (LayerNotify) {
      LayerNotify(hit, ielLeftClicked);
    }
    layer_ = hit;
    const TIELayer* l = stack_.Layer(hit);
    drag_ = Drag::None;
    if (hit > 0 && l && !l->Locked) {
      if (modes.Rotate)
        drag_ = Drag::Rotate;
      else if (modes.Move)
        drag_ = Drag::Move;
    }
  }
  if (drag_ == Drag::None) return true;
  const TIELayer* l = stack_.Layer(layer_);
  startCanvas_ = canvas;
  startRect_ = l->Rect();
  startRotate_ = l->Rotate;
  startAngle_ = angleOf(screen - screenBox(*l).center());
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
  if (!(buttons & Qt::LeftButton)) return true;
  TIELayer* l = stack_.Layer(layer_);
  if (!l) {
    drag_ = Drag::None;
    return true;
  }
  const QRect before = l->Rect();
  const QPointF d = canvas - startCanvas_;
  switch (drag_) {
    case Drag::Move:
      l->PosX = startRect_.x() + int(std::lround(d.x()));
      l->PosY = startRect_.y() + int(std::lround(d.y()));
      if (LayerNotify && l->Rect() != before) LayerNotify(layer_, ielMoving);
      break;
    case Drag::Resize: {
      double x0 = startRect_.left(), y0 = startRect_.top();
      double x1 = x0 + startRect_.width(), y1 = y0 + startRect_.height();
      const double gx = kGripX[grip_], gy = kGripY[grip_];
      if (gx == 0) x0 = std::min(x0 + d.x(), x1 - 1);
      if (gx == 1) x1 = std::max(x1 + d.x(), x0 + 1);
      if (gy == 0) y0 = std::min(y0 + d.y(), y1 - 1);
      if (gy == 1) y1 = std::max(y1 + d.y(), y0 + 1);
      const bool corner = gx != 0.5 && gy != 0.5;
      if (corner && ((mods & Qt::ShiftModifier) || l->AspectRatioLocked) && startRect_.height() > 0) {
        // The height follows the width; the corner opposite the grip stays.
        const double ratio = l->AspectRatioLocked && l->ReferenceAspectRatio > 0
                                 ? l->ReferenceAspectRatio
                                 : double(startRect_.width()) / startRect_.height();
        const double h = std::max(1.0, (x1 - x0) / ratio);
        if (gy == 0)
          y0 = y1 - h;
        else
          y1 = y0 + h;
      }
      const int nx = int(std::lround(x0)), ny = int(std::lround(y0));
      l->PosX = nx;
      l->PosY = ny;
      l->SetWidth(std::max(1, int(std::lround(x1)) - nx));
      l->SetHeight(std::max(1, int(std::lround(y1)) - ny));
      if (LayerNotify && l->Rect() != before) LayerNotify(layer_, ielResizing);
      break;
    }
    case Drag::Rotate: {
      const QPointF centre = view_.CanvasToScreen(
          QPointF(startRect_.x() + startRect_.width() / 2.0, startRect_.y() + startRect_.height() / 2.0));
      const double a = angleOf(screen - centre);
      const double r = normalDegrees(startRotate_ + a - startAngle_);
      if (r != l->Rotate) {
        l->Rotate = r;
        if (LayerNotify) LayerNotify(layer_, ielRotating);
      }
      break;
    }
    case Drag::None:
      break;
  }
  if (l->Rect() != before || drag_ == Drag::Rotate) {
    dragged_ = true;
    changed(before, l->Rect());
  }
  return true;
}

bool TLayerMouse::Release(QPointF screen, Qt::MouseButton button, Qt::KeyboardModifiers mods) {
  Q_UNUSED(screen);
  Q_UNUSED(mods);
  if (!points_.empty()) return true;
  if (drag_ == Drag::None || button != Qt::LeftButton) return drag_ != Drag::None;
  const Drag was = drag_;
  drag_ = Drag::None;
  TIELayer* l = stack_.Layer(layer_);
  if (!l || !dragged_) return true;
  l->MarkModified();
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
  if (TIELayer* l = stack_.Layer(layer_)) {
    const QRect before = l->Rect();
    l->PosX = startRect_.x();
    l->PosY = startRect_.y();
    if (drag_ == Drag::Resize) {
      l->SetWidth(startRect_.width());
      l->SetHeight(startRect_.height());
    }
    l->Rotate = startRotate_;
    changed(before, l->Rect());
  }
  drag_ = Drag::None;
  return true;
}

void TLayerMouse::finishPolyline(bool closed) {
  std::vector<QPointF> pts;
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
  const int w = std::max(1, int(std::ceil(x1)) - left), h = std::max(1, int(std::ceil(y1)) - top);
  layer->PosX = left;
  layer->PosY = top;
  layer->SetWidth(w);
  layer->SetHeight(h);
  std::vector<QPointF> range;
  range.reserve(pts.size());
  for (const QPointF& p : pts) range.emplace_back((p.x() - left) * 1000.0 / w, (p.y() - top) * 1000.0 / h);
  layer->SetPoints(range, closed);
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
      const QRectF box = screenBox(*l);
      p.setPen(QPen(Qt::black, 0));
      p.setBrush(Qt::white);
      for (int g = 0; g < 8; ++g) {
        const QPointF c = GripCentre(box, g);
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
    line << view_.CanvasToScreen(hover_);
    p.drawPolyline(line);
  }
  p.restore();
}

}  // namespace ie
