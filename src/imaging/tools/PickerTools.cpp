/*
 * Reads the pixel under a canvas position and measures distances on the canvas. The colour picker
 * stores the pixel's colour in the environment on a press and reports hovered pixels through a
 * callback. The measure tool follows a drag with a preview line and, on release, turns it into a
 * labelled line layer on the stack. The callbacks are optional.
 */
#include "imaging/tools/PickerTools.h"

#include <cmath>

namespace ie {

TIEPixelInfo PixelInfoAt(const TIELayerStack& layers, QPointF canvas) {
  TIEPixelInfo info;
  const TIELayer* l = layers.CurrentLayer();
  if (!l || l->Kind() != ielkImage || l->Width() <= 0 || l->Height() <= 0) return info;
  const TIEBitmap& bmp = static_cast<const TIEImageLayer*>(l)->Bitmap;
  if (bmp.IsEmpty()) return info;
  const double x = (canvas.x() - l->PosX) * bmp.Width() / l->Width();
  const double y = (canvas.y() - l->PosY) * bmp.Height() / l->Height();
  // Tested before the conversion to int, because int(-0.5) is 0 and would count as inside. The
  // negated form also turns away NaN.
  if (!(x >= 0 && y >= 0 && x < bmp.Width() && y < bmp.Height())) return info;
  info.Inside = true;
  info.X = int(x);
  info.Y = int(y);
  info.Color = bmp.GetColor(info.X, info.Y);
  info.Alpha = bmp.Alpha(info.X, info.Y);
  info.Opacity = int(std::lround(info.Alpha / 255.0 * 100));
  return info;
}

void TIEColorPickerTool::Begin(const TIEToolEvent& e) {
  const TIEPixelInfo info = PixelInfoAt(env_.Layers(), e.Canvas);
  if (!info.Inside) return;
  int target = Target == 2 ? 2 : 1;
  // The right button alone picks into the other colour: 3 - target swaps 1 and 2.
  if (!(e.Buttons & Qt::LeftButton) && (e.Buttons & Qt::RightButton)) target = 3 - target;
  (target == 1 ? env_.Color1 : env_.Color2) = info.Color;
  if (Picked) Picked(info, target);
}

void TIEColorPickerTool::Move(const TIEToolEvent& e) {
  const TIEPixelInfo info = PixelInfoAt(env_.Layers(), e.Canvas);
  if (info.Inside && Hover) Hover(info);
}

QString TIEMeasureTool::LengthText(double length) { return QString::number(length, 'f', 1) + QStringLiteral(" px"); }

void TIEMeasureTool::Begin(const TIEToolEvent& e) {
  if (active_ || !(e.Buttons & Qt::LeftButton)) return;
  active_ = true;
  line_ = QLineF(e.Canvas, e.Canvas);
  env_.NotifyPreviewChanged();
}

void TIEMeasureTool::Move(const TIEToolEvent& e) {
  if (!active_) return;
  line_.setP2(e.Canvas);
  env_.NotifyPreviewChanged();
  if (Measuring) Measuring(line_.length());
}

void TIEMeasureTool::End(const TIEToolEvent& e) {
  if (!active_) return;
  line_.setP2(e.Canvas);
  active_ = false;
  env_.NotifyPreviewChanged();
  const double length = line_.length();
  // A click without a drag adds no layer.
  if (length <= 0) return;
  auto layer = std::make_unique<TIELineLayer>();
  layer->StartPoint = line_.p1();
  layer->EndPoint = line_.p2();
  layer->RulerMode = iermLabel;
  layer->RulerUnits = ieuPixels;
  layer->LabelText = LengthText(length);
  layer->LabelPosition = ielpAutoAbove;
  layer->Name = QStringLiteral("Measure");
  // The layer's box holds both ends with a margin for the line's end shapes.
  const int m = layer->ShapeSize + layer->BorderWidth;
  const QRectF box = QRectF(line_.p1(), line_.p2()).normalized();
  // With ends at x 10.5 and 20.2 and m = 5, PosX is 10 - 5 = 5 and the width is 21 + 5 - 5 = 21,
  // so the margin is kept on both sides.
  layer->PosX = int(std::floor(box.left())) - m;
  layer->PosY = int(std::floor(box.top())) - m;
  layer->SetWidth(int(std::ceil(box.right())) + m - layer->PosX);
  layer->SetHeight(int(std::ceil(box.bottom())) + m - layer->PosY);
  layer->Offset = QRect(m, m, m, m);
  TIELayerStack& layers = env_.Layers();
  const int index = layers.Add(std::move(layer));
  // The layer was moved into the stack, so it is fetched back by its index.
  TIELayer* added = layers.Layer(index);
  layers.Invalidate(added->Rect());
  if (Measured) Measured(*added, length);
}

void TIEMeasureTool::Cancel() {
  if (!active_) return;
  active_ = false;
  line_ = QLineF();
  env_.NotifyPreviewChanged();
}

std::vector<QPolygonF> TIEMeasureTool::Preview() const {
  if (!active_) return {};
  return {QPolygonF({line_.p1(), line_.p2()})};
}

}  // namespace ie
