#pragma once
// Layer blend operations: one small scalar function per operation, used by the generic
// compositor. Channels are 0..255; s is the layer's colour, d the colour beneath.
#include <cstdint>

namespace ie {

enum TIERenderOperation : std::uint8_t {
  ielNormal = 0,
  ielAdd,
  ielSub,
  ielMultiply,
  ielScreen,
  ielOverlay,
  ielDarken,
  ielLighten,
  ielDifference,
  ielExclusion,
  ielColorDodge,
  ielColorBurn,
  ielHardLight,
  ielSoftLight,
  ielAverage,
  ielCount
};

using BlendChannelFn = int (*)(int s, int d);

// The per-channel function of an operation (ielNormal returns s).
BlendChannelFn BlendFunction(TIERenderOperation op);

}  // namespace ie
