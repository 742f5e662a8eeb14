#pragma once
// Layer blend operations: one small scalar function per operation, used by the generic
// compositor. Channels are 0..255; s is the layer's colour, d the colour beneath.
//
// Most operations work on each channel alone (BlendFunction). Hue, Saturation, Color and
// Luminosity mix whole colours (BlendPixelFunction); so do Red, Green and Blue, which take one
// channel from the layer and the other two from beneath. BlendColors applies either kind.
#include <cstdint>

namespace ie {

// The order is the one stored in layer files and listed in the operation boxes.
enum TIERenderOperation : std::uint8_t {
  ielNormal = 0,
  ielAdd,
  ielSub,
  ielDiv,
  ielMul,
  ielOR,
  ielAND,
  ielXOR,
  ielMAX,
  ielMIN,
  ielAverage,
  ielScreen,
  ielNegation,
  ielExclusion,
  ielOverlay,
  ielHardLight,
  ielSoftLight,
  ielXFader,
  ielColorEdge,
  ielColorBurn,
  ielInverseColorDodge,
  ielInverseColorBurn,
  ielSoftDodge,
  ielSoftBurn,
  ielReflect,
  ielGlow,
  ielFreeze,
  ielEat,
  ielSubtractive,
  ielInterpolation,
  ielStamp,
  ielRed,
  ielGreen,
  ielBlue,
  ielHue,
  ielSaturation,
  ielColor,
  ielLuminosity,
};

// Number of operations (ielNormal .. ielLuminosity).
constexpr int kRenderOperationCount = 38;

// The operation of a stored ordinal; anything outside 0 .. 37 is ielNormal.
constexpr TIERenderOperation RenderOperationFromOrdinal(int v) {
  return v >= 0 && v < kRenderOperationCount ? TIERenderOperation(v) : ielNormal;
}

// The caption of an operation as the operation boxes list it ("Normal", "Add", ...).
const char* RenderOperationCaption(TIERenderOperation op);

struct BlendRGB {
  int r = 0, g = 0, b = 0;
  friend bool operator==(const BlendRGB&, const BlendRGB&) = default;
};

using BlendChannelFn = int (*)(int s, int d);
using BlendPixelFn = BlendRGB (*)(BlendRGB s, BlendRGB d);

// The per-channel function of an operation; nullptr for the whole-colour ones.
BlendChannelFn BlendFunction(TIERenderOperation op);
// The whole-colour function of an operation; nullptr for the per-channel ones.
BlendPixelFn BlendPixelFunction(TIERenderOperation op);
// The blended colour of layer colour s over colour d beneath, for any operation.
BlendRGB BlendColors(TIERenderOperation op, BlendRGB s, BlendRGB d);

}  // namespace ie
