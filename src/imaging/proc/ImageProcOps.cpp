// The image operations of the processor: each one runs on the work bitmap (the current image
// layer's, else the background's) and reports the change to the layer stack.
#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "imaging/proc/ImageProc.h"

namespace ie {

// Maps by the layer's placement and scale. When the background or a layer without a bitmap is
// current, the work bitmap is the background's, whose pixels are taken as canvas pixels, so the
// rectangle passes unchanged. The result is not clipped here; the callers intersect it with the
// bitmap.
QRect TImageProc::toWorkRect(const QRect& canvasRect) {
  if (canvasRect.isEmpty()) return QRect();
  const TIEImageLayer* l = layers_.ImageLayer(layers_.LayersCurrent());
  if (!l || layers_.LayersCurrent() == 0) return canvasRect;
  const QRect placed = l->Rect();
  // Also keeps the two divisions below from dividing by zero.
  if (placed.isEmpty()) return QRect();
  // A stretched layer shows its bitmap scaled into its rectangle.
  const double sx = double(l->Bitmap.Width()) / placed.width();
  const double sy = double(l->Bitmap.Height()) / placed.height();
  // Near edges round down and far edges round up, so a bitmap pixel that is only partly selected
  // still counts. With a 100 pixel wide bitmap shown 200 wide at x = 100, sx is 0.5; a selection
  // from 103 with width 4 gives x0 = floor(1.5) = 1 and x1 = ceil(3.5) = 4, a width of 3.
  const int x0 = int(std::floor((canvasRect.left() - placed.left()) * sx));
  const int y0 = int(std::floor((canvasRect.top() - placed.top()) * sy));
  // The far edge is left + width, because QRect::right() is one less than that.
  const int x1 = int(std::ceil((canvasRect.left() + canvasRect.width() - placed.left()) * sx));
  const int y1 = int(std::ceil((canvasRect.top() + canvasRect.height() - placed.top()) * sy));
  return QRect(x0, y0, x1 - x0, y1 - y0);
}

void TImageProc::RunOperation(const ops::TOperation& op, const ops::TOpParams& params,
                              const std::optional<QRect>& Selection) {
  ops::TOpContext ctx;
  // Clipped so that the operation never gets coordinates outside the bitmap. Without a selection
  // the context keeps its default.
  if (Selection) ctx.Selection = toWorkRect(*Selection).intersected(WorkBitmap().Rect());
  runWork(op, params, ctx);
}

void TImageProc::RunOperation(const ops::TOperation& op, const ops::TOpParams& params, const TIESelection& Selection) {
  ops::TOpContext ctx;
  // Lives at function scope because ctx.Mask points to it until runWork returns.
  TIEBitmap mask;
  if (op.usesSelection && !Selection.IsEmpty()) {
    mask = workMask(Selection);
    // The bounding box of what the mask covers of this bitmap; empty when the selection lies
    // beside the layer.
    const QRect near = toWorkRect(Selection.CropRect()).adjusted(-1, -1, 1, 1).intersected(mask.Rect());
    // The box starts inside out, so the first covered pixel sets all four sides. If near spans
    // columns 10 to 19, l starts at 20 and r at 9; when no pixel is covered r stays below l, which
    // the test after the loops turns into an empty rectangle.
    int l = near.right() + 1, t = near.bottom() + 1, r = near.left() - 1, b = near.top() - 1;
    for (int y = near.top(); y <= near.bottom(); ++y) {
      const std::uint8_t* m = mask.Scanline(y);
      for (int x = near.left(); x <= near.right(); ++x)
        if (m[x]) {
          l = std::min(l, x);
          r = std::max(r, x);
          t = std::min(t, y);
          b = std::max(b, y);
        }
    }
    // The corners are inclusive: l = 3 and r = 7 give a width of 5.
    ctx.Selection = r >= l ? QRect(QPoint(l, t), QPoint(r, b)) : QRect();
    // Set even when the box is empty, so that a selection beside the layer is not taken for no
    // selection at all.
    ctx.Mask = &mask;
  }
  runWork(op, params, ctx);
}

// Both RunOperation overloads end here. If op.apply throws, nothing after it runs: the layer keeps
// its place and size, and no change is reported.
void TImageProc::runWork(const ops::TOperation& op, const ops::TOpParams& params, ops::TOpContext& ctx) {
  TIEBitmap& bmp = WorkBitmap();
  // A layer above the background shows its bitmap scaled into its rectangle; what a cut keeps
  // stays where it was on the canvas.
  TIEImageLayer* layer = layers_.LayersCurrent() > 0 ? layers_.ImageLayer(layers_.LayersCurrent()) : nullptr;
  // The scales and the stretched flag must be read before op.apply, which may replace the bitmap
  // by one of another size. An empty bitmap gets scale 1 instead of a division by zero.
  const double sx = layer && bmp.Width() > 0 ? double(layer->Width()) / bmp.Width() : 1.0;
  const double sy = layer && bmp.Height() > 0 ? double(layer->Height()) / bmp.Height() : 1.0;
  const bool stretched = layer && layer->Stretched();
  op.apply(bmp, params, ctx);
  if (layer && ctx.Kept) {
    const QRect kept = *ctx.Kept;
    // The old rectangle is invalidated before the position moves; afterwards Rect() would name the
    // new place and the area left behind would not be redrawn.
    layers_.Invalidate(layer->Rect());
    // Kept is in the pixels of the bitmap before the cut, so it is scaled to canvas pixels. For a
    // 400 pixel wide bitmap shown 200 wide, sx is 0.5: keeping 200 columns from column 100 moves
    // the layer right by 50 and makes it 100 wide.
    layer->PosX += int(std::lround(kept.left() * sx));
    layer->PosY += int(std::lround(kept.top() * sy));
    if (stretched) {
      layer->SetWidth(int(std::lround(kept.width() * sx)));
      layer->SetHeight(int(std::lround(kept.height() * sy)));
    } else {
      layer->ResetSize();
    }
  }
  ImageChanged();
}

// ---- enhancement ----

void TImageProc::AutoImageEnhance1(int SubsampledSize, int Slope, int Cut, int Neighbour) {
  // As in the other methods that call ops directly, no selection is handed over. ImageChanged runs
  // last, so an operation that throws is not reported. No undo entry is saved here; a caller that
  // wants the step to be undoable calls SaveUndo beforehand.
  ops::AutoImageEnhance1(WorkBitmap(), SubsampledSize, Slope, Cut, Neighbour);
  ImageChanged();
}

void TImageProc::AutoImageEnhance2(int ScaleCount, int ScaleCurve, double Variance, int ScaleHigh, bool Luminance) {
  ops::AutoImageEnhance2(WorkBitmap(), ScaleCount, ScaleCurve, Variance, ScaleHigh, Luminance);
  ImageChanged();
}

void TImageProc::AutoImageEnhance3(double Gamma, int Saturation) {
  ops::AutoImageEnhance3(WorkBitmap(), Gamma, Saturation);
  ImageChanged();
}

void TImageProc::AdjustGainOffset() {
  ops::AdjustGainOffset(WorkBitmap());
  ImageChanged();
}

void TImageProc::AutoSharp(int Intensity, double Rate) {
  ops::AutoSharp(WorkBitmap(), Intensity, Rate);
  ImageChanged();
}

void TImageProc::HistAutoEqualize() {
  ops::HistAutoEqualize(WorkBitmap());
  ImageChanged();
}

void TImageProc::WhiteBalance_AutoWhite() {
  ops::WhiteBalance_AutoWhite(WorkBitmap());
  ImageChanged();
}

void TImageProc::WhiteBalance_GrayWorld() {
  ops::WhiteBalance_GrayWorld(WorkBitmap());
  ImageChanged();
}

void TImageProc::AdjustBrightnessContrastSaturation(int Brightness, int Contrast, int Saturation) {
  ops::AdjustBrightnessContrastSaturation(WorkBitmap(), Brightness, Contrast, Saturation);
  ImageChanged();
}

void TImageProc::RemoveRedEyes(const QRect& Selection) {
  const ops::TOperation& op = ops::operation("red-eye");
  // An empty rectangle is turned into no selection here, because RunOperation would otherwise pass
  // it on as a selection that covers nothing.
  RunOperation(op, op.defaults(), Selection.isEmpty() ? std::nullopt : std::optional<QRect>(Selection));
}

void TImageProc::RemoveRedEyes(const TIESelection& Selection) {
  const ops::TOperation& op = ops::operation("red-eye");
  RunOperation(op, op.defaults(), Selection);
}

// The mask has the size of the work bitmap, so its pixels and the bitmap's share coordinates. The
// fallback to layer 0 matches WorkBitmap's choice of the background, and relies on layer 0 being
// an image layer.
TIEBitmap TImageProc::workMask(const TIESelection& sel) {
  const TIEBitmap& bmp = WorkBitmap();
  const TIEImageLayer* l = layers_.ImageLayer(layers_.LayersCurrent());
  if (!l) l = layers_.ImageLayer(0);
  const QRect placed = l->Rect();
  // Unstretched, one bitmap pixel is one canvas pixel, so the mask is cut straight from the
  // selection at the layer's place.
  if (!l->Stretched()) return sel.MaskBitmap(QRect(placed.topLeft(), bmp.Rect().size()));
  TIEBitmap mask(bmp.Width(), bmp.Height(), ie8g);
  if (placed.isEmpty()) return mask;
  // These are canvas pixels per bitmap pixel, the inverse of the scales in toWorkRect.
  const double sx = double(placed.width()) / bmp.Width(), sy = double(placed.height()) / bmp.Height();
  for (int y = 0; y < bmp.Height(); ++y) {
    // The half added picks the pixel's centre. With a scale of 2 and the layer's edge at 50,
    // bitmap row 3 reads canvas row 50 + floor(3.5 * 2) = 57.
    const int cy = placed.top() + int(std::floor((y + 0.5) * sy));
    std::uint8_t* m = mask.Scanline(y);
    for (int x = 0; x < bmp.Width(); ++x) m[x] = sel.Coverage(placed.left() + int(std::floor((x + 0.5) * sx)), cy);
  }
  return mask;
}

void TImageProc::AdjustTint(int Amount) {
  ops::AdjustTint(WorkBitmap(), Amount);
  ImageChanged();
}

void TImageProc::PencilSketch(int LevelSteps, int MaxTextures, int EdgeBlurAmount, double EdgeAmount,
                              double LineThickness, double DarkeningFactor, double LineAlpha, double LineDensity,
                              double Lightness, bool AntialiasedLines, bool GrayScale) {
  ops::PencilSketch(WorkBitmap(), LevelSteps, MaxTextures, EdgeBlurAmount, EdgeAmount, LineThickness, DarkeningFactor,
                    LineAlpha, LineDensity, Lightness, AntialiasedLines, GrayScale);
  ImageChanged();
}

// ---- alpha and colour depth ----

void TImageProc::SetTransparentColors(TRGB MinColor, TRGB MaxColor, int Alpha) {
  ops::SetTransparentColors(WorkBitmap(), MinColor, MaxColor, Alpha);
  ImageChanged();
}

void TImageProc::EnableAlphaChannel() {
  ops::EnableAlphaChannel(WorkBitmap());
  ImageChanged();
}

void TImageProc::RemoveAlphaChannel(bool Merge, TColor BackgroundColor) {
  ops::RemoveAlphaChannel(WorkBitmap(), Merge, BackgroundColor);
  ImageChanged();
}

void TImageProc::ConvertTo(int NumColors, ops::TIEDitherMethod DitherMethod) {
  ops::ConvertTo(WorkBitmap(), NumColors, DitherMethod);
  ImageChanged();
}

void TImageProc::ConvertToBWLocalThreshold(int WinSize, ops::TIEThresholdMode Mode, double Offset) {
  ops::ConvertToBWLocalThreshold(WorkBitmap(), WinSize, Mode, Offset);
  ImageChanged();
}

void TImageProc::ConvertToGray() {
  ops::ConvertToGray(WorkBitmap());
  ImageChanged();
}

// ---- geometry ----

void TImageProc::CropSel(const QRect& Selection, bool TransparencyOnly, TColor FillColor) {
  // Goes through the registered operation rather than a direct ops call, so that RunOperation
  // converts the selection to bitmap coordinates and runWork can move the layer by what was kept.
  const ops::TOperation& op = ops::operation("crop");
  ops::TOpParams p = op.defaults();
  p.setBool("transparency-only", TransparencyOnly);
  p.setColour("fill", FillColor);
  // Unlike in RemoveRedEyes, an empty rectangle is passed on as a selection and does not come to
  // mean the whole image.
  RunOperation(op, p, Selection);
}

void TImageProc::CropSel(const TIESelection& Selection, bool TransparencyOnly, TColor FillColor) {
  const ops::TOperation& op = ops::operation("crop");
  ops::TOpParams p = op.defaults();
  p.setBool("transparency-only", TransparencyOnly);
  p.setColour("fill", FillColor);
  RunOperation(op, p, Selection);
}

void TImageProc::Flip(ops::TFlipDir dir) {
  ops::Flip(WorkBitmap(), dir);
  ImageChanged();
}

void TImageProc::Rotate(double Angle, ops::TIEAntialiasMode AntiAliasMode, TColor BackgroundColor) {
  ops::Rotate(WorkBitmap(), Angle, AntiAliasMode, BackgroundColor);
  ImageChanged();
}

QRect TImageProc::AutoCrop2(double BorderRate, bool DoCrop) {
  const QRect r = ops::AutoCrop2(WorkBitmap(), BorderRate, DoCrop);
  // Without DoCrop the rectangle is only measured, so there is no change to report.
  if (DoCrop) ImageChanged();
  return r;
}

double TImageProc::SkewDetection(int ResampleWidth, int AngleRange, double Precision, bool EdgeDetect) {
  // Only measures the angle; the image is not turned, hence no ImageChanged.
  return ops::SkewDetection(WorkBitmap(), ResampleWidth, AngleRange, Precision, EdgeDetect);
}

void TImageProc::RotateAndCrop(double Angle, ops::TIEAntialiasMode AntiAliasMode, double Rate,
                               ops::TIECropAlgorithm CropAlgorithm) {
  ops::RotateAndCrop(WorkBitmap(), Angle, AntiAliasMode, Rate, CropAlgorithm);
  ImageChanged();
}

void TImageProc::Resample(int NewWidth, int NewHeight, TResampleFilter FilterType, bool MaintainAspectRatio) {
  TIEBitmap& bmp = WorkBitmap();
  QSize size(NewWidth, NewHeight);
  // A 400 x 300 image asked to fit 200 x 200 becomes 200 x 150. Without the flag both sizes are
  // used as given and the proportions may change.
  if (MaintainAspectRatio) size = ops::AspectFit(bmp.Width(), bmp.Height(), NewWidth, NewHeight);
  ops::Resample(bmp, size.width(), size.height(), FilterType);
  ImageChanged();
}

void TImageProc::ImageResize(int newWidth, int newHeight, TIEHAlign HorizAlign, TIEVAlign VertAlign, int FillAlpha,
                             TColor BackgroundColor) {
  // Only the work bitmap is handed over, so the bitmaps of other layers keep their size.
  ops::ImageResize(WorkBitmap(), newWidth, newHeight, HorizAlign, VertAlign, FillAlpha, BackgroundColor);
  ImageChanged();
}

}  // namespace ie
