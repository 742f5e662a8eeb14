#include "imaging/proc/ops/Registry.h"

#include <climits>

#include "imaging/proc/ops/Operations.h"

namespace ie::ops {

namespace {

void pencil(TIEBitmap& b, bool grey) { PencilSketch(b, 2, INT_MAX, 4, 0.5, 1.0, 0.1, 0.1, 0.5, 4.0, false, grey); }

// The 32-bit conversion: an alpha channel, and the colour of the bottom-left pixel transparent.
void convert32(TIEBitmap& b) {
  EnableAlphaChannel(b);
  if (b.IsEmpty()) return;
  const TRGB c = b.GetPixel(0, b.Height() - 1);
  SetTransparentColors(b, c, c, 0);
}

std::vector<RegisteredOperation> build() {
  return {
      {"auto-enhance-1", "Local contrast enhancement (adaptive equalisation)",
       [](TIEBitmap& b) { AutoImageEnhance1(b, 60, 20, 25, 2); }},
      {"auto-enhance-2", "Multi-scale retinex on the luminance",
       [](TIEBitmap& b) { AutoImageEnhance2(b, 3, 2, 1.8, 200, true); }},
      {"auto-enhance-3", "Adaptive gamma with saturation", [](TIEBitmap& b) { AutoImageEnhance3(b, 0.35, 80); }},
      {"gain-offset", "Automatic levels (gain and offset)", [](TIEBitmap& b) { AdjustGainOffset(b); }},
      {"auto-sharp", "Adaptive sharpening", [](TIEBitmap& b) { AutoSharp(b, 68, 0.035); }},
      {"equalize", "Histogram equalisation of the luminance", [](TIEBitmap& b) { HistAutoEqualize(b); }},
      {"auto-white", "White balance from the brightest pixels", [](TIEBitmap& b) { WhiteBalance_AutoWhite(b); }},
      {"gray-world", "White balance by equal channel means", [](TIEBitmap& b) { WhiteBalance_GrayWorld(b); }},
      {"brighten", "Brightness +10", [](TIEBitmap& b) { AdjustBrightnessContrastSaturation(b, 10, 0, 0); }},
      {"darken", "Brightness -10", [](TIEBitmap& b) { AdjustBrightnessContrastSaturation(b, -10, 0, 0); }},
      {"red-eye", "Remove red eyes in the whole image", [](TIEBitmap& b) { RemoveRedEyes(b, nullptr); }},
      {"tint", "Tint towards magenta by 25", [](TIEBitmap& b) { AdjustTint(b, 25); }},
      {"pencil-sketch", "Coloured pencil drawing", [](TIEBitmap& b) { pencil(b, false); }},
      {"pencil-sketch-gray", "Grey pencil drawing", [](TIEBitmap& b) { pencil(b, true); }},
      {"convert-32bit", "Add alpha; the bottom-left pixel's colour becomes transparent", convert32},
      {"convert-24bit", "Drop the alpha channel", [](TIEBitmap& b) { RemoveAlphaChannel(b, false); }},
      {"convert-8bit", "256 colours, ordered dithering",
       [](TIEBitmap& b) {
         RemoveAlphaChannel(b, false);
         ConvertTo(b, 256, ieOrdered);
       }},
      {"convert-4bit", "16 colours, ordered dithering",
       [](TIEBitmap& b) {
         RemoveAlphaChannel(b, false);
         ConvertTo(b, 16, ieOrdered);
       }},
      {"convert-1bit", "Black and white by local mean threshold",
       [](TIEBitmap& b) {
         RemoveAlphaChannel(b, false);
         ConvertToBWLocalThreshold(b, 8, ietMean, 4);
       }},
      {"gray", "Grey levels, same pixel format", [](TIEBitmap& b) { ConvertToGray(b); }},
      {"flip-h", "Flip horizontally", [](TIEBitmap& b) { Flip(b, fdHorizontal); }},
      {"flip-v", "Flip vertically", [](TIEBitmap& b) { Flip(b, fdVertical); }},
      {"rotate", "Rotate by 90 degrees counter-clockwise", [](TIEBitmap& b) { Rotate(b, 90.0, ierFast, -1); }},
      {"auto-crop", "Cut away the uniform border", [](TIEBitmap& b) { AutoCrop2(b, 6.0, true); }},
      {"deskew", "Straighten a skewed document and cut the corners",
       [](TIEBitmap& b) {
         const double angle = SkewDetection(b, 0, 30, 0.1, false);
         RotateAndCrop(b, angle, ierFast, 1.3, iecaSkewedDocument);
       }},
  };
}

}  // namespace

const std::vector<RegisteredOperation>& registeredOperations() {
  static const std::vector<RegisteredOperation> ops = build();
  return ops;
}

const RegisteredOperation* findOperation(std::string_view name) {
  for (const auto& op : registeredOperations())
    if (op.name == name) return &op;
  return nullptr;
}

}  // namespace ie::ops
