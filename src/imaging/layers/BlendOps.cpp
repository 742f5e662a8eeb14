#include "imaging/layers/BlendOps.h"

#include <algorithm>

namespace ie {

namespace {
int normal(int s, int) { return s; }
int add(int s, int d) { return std::min(255, s + d); }
int sub(int s, int d) { return std::max(0, d - s); }
int multiply(int s, int d) { return (s * d + 127) / 255; }
int screen(int s, int d) { return 255 - ((255 - s) * (255 - d) + 127) / 255; }
int overlay(int s, int d) { return d < 128 ? (2 * s * d + 127) / 255 : 255 - (2 * (255 - s) * (255 - d) + 127) / 255; }
int darken(int s, int d) { return std::min(s, d); }
int lighten(int s, int d) { return std::max(s, d); }
int difference(int s, int d) { return s > d ? s - d : d - s; }
int exclusion(int s, int d) { return s + d - (2 * s * d + 127) / 255; }
int colorDodge(int s, int d) { return s >= 255 ? 255 : std::min(255, d * 255 / (255 - s)); }
int colorBurn(int s, int d) { return s <= 0 ? 0 : std::max(0, 255 - (255 - d) * 255 / s); }
int hardLight(int s, int d) { return overlay(d, s); }
int softLight(int s, int d) {
  // (1 - 2s) d^2 + 2 s d, in 0..255 fixed point
  const int dd = d * d / 255;
  return std::clamp(dd + (2 * s * (d - dd)) / 255, 0, 255);
}
int average(int s, int d) { return (s + d) / 2; }
}  // namespace

BlendChannelFn BlendFunction(TIERenderOperation op) {
  static constexpr BlendChannelFn table[ielCount] = {normal,     add,       sub,       multiply,   screen,
                                                     overlay,    darken,    lighten,   difference, exclusion,
                                                     colorDodge, colorBurn, hardLight, softLight,  average};
  return op < ielCount ? table[op] : normal;
}

}  // namespace ie
