#pragma once
// Flood fills: a click fills the region of similar colour around the pixel clicked on the current
// image layer, with a colour (colour flood fill) or with an alpha value (alpha flood fill). The
// region is the pixels whose colour lies within Tolerance of the reference colour (the largest
// difference of one channel, 0..255; more takes every pixel); the reference is the average of
// the SampleSize x SampleSize pixels around the click (one pixel below 2). Contiguous keeps the
// pixels reached from the click through 4-neighbours, otherwise every matching pixel counts.
// MaxFilter widens the region by one pixel all round (a 3 x 3 maximum), so that a fill reaches
// into the soft edge of an outline. The fill stays inside the selection when there is one. Each
// fill is one undo step ("Fill 1", "Alpha Fill 2", ...).
#include <cstdint>
#include <vector>

#include "imaging/tools/PaintSurface.h"
#include "imaging/tools/Tool.h"

namespace ie {

struct TIEFloodRegion {
  QRect bounds;                      // bitmap pixels the region touches (empty: none)
  int width = 0;                     // of the bitmap
  std::vector<std::uint8_t> inside;  // one byte per bitmap pixel, On = in the region
  std::uint8_t On = 1;
  bool Contains(int x, int y) const { return inside[std::size_t(y) * width + x] == On; }
};

// The region a click at bitmap pixel (x, y) fills; empty when (x, y) lies outside the bitmap.
TIEFloodRegion FloodFillRegion(const TIEBitmap& bmp, int x, int y, int tolerance, int sampleSize = 0,
                               bool contiguous = true, bool maxFilter = false);

class TIEFloodFillTool : public TIETool {
 public:
  enum Kind { ColorFill, AlphaFill };
  TIEFloodFillTool(TIEToolEnvironment& env, Kind kind) : TIETool(env), kind_(kind) {}

  void Begin(const TIEToolEvent& e) override;
  void Move(const TIEToolEvent&) override {}
  void End(const TIEToolEvent&) override {}
  void Cancel() override {}
  bool Active() const override { return false; }

  Kind FillKind() const { return kind_; }

  int Tolerance = 0;
  int SampleSize = 0;
  bool MaxFilter = false;
  bool Contiguous = true;
  TColor ColorFillValue = clYellow;  // colour of the colour fill
  int ColorFillAlpha = 255;          // alpha the colour fill leaves (255 keeps the layer opaque)
  int AlphaFillValue = 0;            // alpha the alpha fill writes

  // Fills at a canvas position as a click there does; returns whether any pixel changed.
  bool FillAt(QPointF canvas);

 private:
  Kind kind_;
};

}  // namespace ie
