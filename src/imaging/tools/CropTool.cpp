/*
 * Keeps one crop rectangle in whole canvas pixels and cuts the current image layer to it. A press
 * in Begin picks a grip and copies the rectangle into start_ and live_ as corner coordinates. Move
 * rebuilds live_ from start_, so rounding does not build up over a drag, and End turns live_ back
 * into rect_, clipped to the canvas. While grip_ is not None, Preview draws live_ and Cancel can
 * put saved_ back. Apply maps rect_ to bitmap pixels, crops, and then clears it.
 */
#include "imaging/tools/CropTool.h"

#include <QLineF>
#include <cmath>

#include "imaging/proc/ops/Operations.h"
#include "imaging/tools/PaintSurface.h"

namespace ie {

namespace {
// The limit of 1e9 keeps a far-off position within the range of int, to which normalised() later
// converts the corners.
double snap(double v) { return std::round(std::clamp(v, -1e9, 1e9)); }
}  // namespace

void TIECropTool::SetCropRect(const QRect& r) {
  rect_ = r.normalized().intersected(env_.Layers().CanvasRect());
  env_.NotifyPreviewChanged();
}

void TIECropTool::Clear() {
  rect_ = QRect();
  grip_ = None;
  env_.NotifyPreviewChanged();
}

TIECropTool::Grip TIECropTool::GripAt(QPointF screen) const {
  if (rect_.isEmpty()) return New;
  const TIEViewTransform& t = env_.Transform();
  const QPointF tl = t.CanvasToScreen(QPointF(rect_.left(), rect_.top()));
  // QRect's right() and bottom() name the last pixel, so the outer edge is one further: pixels
  // 10..19 have their edges at 10 and 20.
  const QPointF br = t.CanvasToScreen(QPointF(rect_.right() + 1, rect_.bottom() + 1));
  const double hs = HandleSize;
  const bool nearL = std::abs(screen.x() - tl.x()) <= hs, nearR = std::abs(screen.x() - br.x()) <= hs;
  const bool nearT = std::abs(screen.y() - tl.y()) <= hs, nearB = std::abs(screen.y() - br.y()) <= hs;
  const bool withinX = screen.x() >= tl.x() - hs && screen.x() <= br.x() + hs;
  const bool withinY = screen.y() >= tl.y() - hs && screen.y() <= br.y() + hs;
  // Corners come before sides because a press at a corner is also near two sides and would
  // otherwise grab one of those.
  if (nearT && nearL) return TopLeft;
  if (nearT && nearR) return TopRight;
  if (nearB && nearL) return BottomLeft;
  if (nearB && nearR) return BottomRight;
  if (nearL && withinY) return Left;
  if (nearR && withinY) return Right;
  if (nearT && withinX) return Top;
  if (nearB && withinX) return Bottom;
  if (screen.x() > tl.x() && screen.x() < br.x() && screen.y() > tl.y() && screen.y() < br.y()) return Inside;
  return New;
}

void TIECropTool::Begin(const TIEToolEvent& e) {
  if (grip_ != None || !(e.Buttons & Qt::LeftButton)) return;
  // Apply runs with grip_ still None, so the Move and End that follow this press do nothing.
  if (e.DoubleClick && !rect_.isEmpty() && GripAt(e.Screen) == Inside) {
    Apply();
    return;
  }
  saved_ = rect_;
  grip_ = GripAt(e.Screen);
  anchor_ = e.Canvas;
  if (grip_ == New) {
    const QPointF p(snap(e.Canvas.x()), snap(e.Canvas.y()));
    start_ = live_ = QRectF(p, p);
  } else {
    start_ = live_ = QRectF(QPointF(rect_.left(), rect_.top()), QPointF(rect_.right() + 1, rect_.bottom() + 1));
  }
  env_.NotifyPreviewChanged();
}

void TIECropTool::Move(const TIEToolEvent& e) {
  if (grip_ == None) return;
  const QPointF p(snap(e.Canvas.x()), snap(e.Canvas.y()));
  double l = start_.left(), t = start_.top(), r = start_.right(), b = start_.bottom();
  switch (grip_) {
    case New:
      r = p.x();
      b = p.y();
      break;
    case Inside: {
      const double dx = snap(e.Canvas.x() - anchor_.x()), dy = snap(e.Canvas.y() - anchor_.y());
      // The rectangle moves within the canvas.
      const QRect c = env_.Layers().CanvasRect();
      // The shift is limited by the room left on each side: with canvas pixels 0..99 and edges at
      // 10 and 30, dx stays between -10 and 70, and the size is kept.
      const double mx = std::clamp(dx, c.left() - l, c.right() + 1 - r);
      const double my = std::clamp(dy, c.top() - t, c.bottom() + 1 - b);
      l += mx, r += mx, t += my, b += my;
      break;
    }
    default:
      if (grip_ == Left || grip_ == TopLeft || grip_ == BottomLeft) l = p.x();
      if (grip_ == Right || grip_ == TopRight || grip_ == BottomRight) r = p.x();
      if (grip_ == Top || grip_ == TopLeft || grip_ == TopRight) t = p.y();
      if (grip_ == Bottom || grip_ == BottomLeft || grip_ == BottomRight) b = p.y();
  }
  live_ = QRectF(QPointF(l, t), QPointF(r, b));
  env_.NotifyPreviewChanged();
}

QRect TIECropTool::normalised() const {
  const QRectF n = live_.normalized();
  // Edges 10 and 20 become pixels 10..19. A New press released in place has equal edges, which
  // gives an empty rectangle, so it removes the earlier one.
  const QRect r(QPoint(int(n.left()), int(n.top())), QPoint(int(n.right()) - 1, int(n.bottom()) - 1));
  return r.intersected(env_.Layers().CanvasRect());
}

void TIECropTool::End(const TIEToolEvent& e) {
  if (grip_ == None) return;
  Move(e);
  rect_ = normalised();
  grip_ = None;
  env_.NotifyPreviewChanged();
}

void TIECropTool::Cancel() {
  if (grip_ == None) return;
  rect_ = saved_;
  grip_ = None;
  env_.NotifyPreviewChanged();
}

std::vector<QPolygonF> TIECropTool::Preview() const {
  const QRectF r = grip_ != None ? live_.normalized()
                                 : (rect_.isEmpty() ? QRectF()
                                                    : QRectF(QPointF(rect_.left(), rect_.top()),
                                                             QPointF(rect_.right() + 1, rect_.bottom() + 1)));
  if (r.isNull()) return {};
  std::vector<QPolygonF> out;
  out.push_back(QPolygonF({r.topLeft(), r.topRight(), r.bottomRight(), r.bottomLeft(), r.topLeft()}));
  const double h = env_.Transform().ScreenToCanvasLength(HandleSize / 2);
  for (const QPointF c :
       {r.topLeft(), r.topRight(), r.bottomRight(), r.bottomLeft(), QPointF(r.center().x(), r.top()),
        QPointF(r.right(), r.center().y()), QPointF(r.center().x(), r.bottom()), QPointF(r.left(), r.center().y())}) {
    const QRectF s(c.x() - h, c.y() - h, 2 * h, 2 * h);
    out.push_back(QPolygonF({s.topLeft(), s.topRight(), s.bottomRight(), s.bottomLeft(), s.topLeft()}));
  }
  return out;
}

void TIECropTool::SaveSnapshot() { env_.SaveUndo(ToolUndoCaption("Crop", env_.UndoCount())); }

bool TIECropTool::Apply() {
  if (rect_.isEmpty()) return false;
  TIEPaintSurface surface;
  if (!surface.Bind(env_)) return false;
  TIEImageLayer* layer = surface.Layer();
  TIELayerStack& layers = env_.Layers();
  const QRect onLayer = rect_.intersected(layer->Rect());
  if (onLayer.isEmpty()) return false;
  // The bitmap pixels under the rectangle.
  const QPointF a = surface.ToBitmap(QPointF(onLayer.left(), onLayer.top()));
  const QPointF b = surface.ToBitmap(QPointF(onLayer.right() + 1, onLayer.bottom() + 1));
  // Rounding outwards keeps bitmap pixels that are partly covered: at half a bitmap pixel per
  // canvas pixel, edges at 5 and 11 map to 2.5 and 5.5, so pixels 2..5 remain.
  const QRect cut = QRect(QPoint(int(std::floor(a.x())), int(std::floor(a.y()))),
                          QPoint(int(std::ceil(b.x())) - 1, int(std::ceil(b.y())) - 1))
                        .intersected(layer->Bitmap.Rect());
  if (cut.isEmpty()) return false;
  // The snapshot is taken after the last check that can fail and before the first change.
  if (UndoOnApply) SaveSnapshot();
  const bool background = layers.LayersCurrent() == 0;
  const bool stretched = layer->Stretched();
  // The old area has to be reported while the layer still has its old place and size; the new one
  // is reported after the crop.
  layers.Invalidate(layer->Rect());
  ops::CropSel(layer->Bitmap, cut, nullptr, false, clNone);
  if (background) {
    layer->ResetSize();
    layers.InvalidateAll();
  } else {
    layer->PosX = onLayer.left();
    layer->PosY = onLayer.top();
    if (stretched) {
      // A stretched layer takes the canvas size of the kept part, because its bitmap size differs
      // from its size on the canvas.
      layer->SetWidth(onLayer.width());
      layer->SetHeight(onLayer.height());
    } else {
      layer->ResetSize();
    }
    layers.Invalidate(layer->Rect());
  }
  layer->Bitmap.Modified = true;
  layer->MarkModified();
  rect_ = QRect();
  env_.NotifyPreviewChanged();
  return true;
}

}  // namespace ie
