#include "imaging/layers/BlendOps.h"

#include <QtGlobal>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>

namespace ie {

namespace {

// In the comments s is the layer's channel and d the channel beneath, both 0..255; products are
// rounded to the nearest 0..255 value, quotients are clamped to 0..255.
int clamp255(int v) { return std::clamp(v, 0, 255); }
int mul255(int a, int b) { return (a * b + 127) / 255; }

// s
int normal(int s, int) { return s; }
// d + s
int add(int s, int d) { return std::min(255, s + d); }
// d - s
int sub(int s, int d) { return std::max(0, d - s); }
// d / s (a black layer divides anything but black to white)
int div(int s, int d) {
  if (s == 0) return d == 0 ? 0 : 255;
  return std::min(255, (d * 255 + s / 2) / s);
}
// d * s
int mul(int s, int d) { return mul255(s, d); }
// bitwise d | s, d & s, d ^ s
int bitOr(int s, int d) { return s | d; }
int bitAnd(int s, int d) { return s & d; }
int bitXor(int s, int d) { return s ^ d; }
// max(d, s), min(d, s) (lighten, darken)
int maxOp(int s, int d) { return std::max(s, d); }
int minOp(int s, int d) { return std::min(s, d); }
// (d + s) / 2
int average(int s, int d) { return (s + d) / 2; }
// 1 - (1 - d)(1 - s)
int screen(int s, int d) { return 255 - mul255(255 - s, 255 - d); }
// 1 - |1 - d - s|
int negation(int s, int d) { return 255 - std::abs(255 - d - s); }
// d + s - 2 d s
int exclusion(int s, int d) { return s + d - (2 * s * d + 127) / 255; }
// d < 1/2: 2 d s, else 1 - 2 (1 - d)(1 - s)
int overlay(int s, int d) { return d < 128 ? (2 * s * d + 127) / 255 : 255 - (2 * (255 - s) * (255 - d) + 127) / 255; }
// overlay with the roles swapped: the layer decides
int hardLight(int s, int d) { return overlay(d, s); }
// the soft light without discontinuity: (1 - d) d s + d (1 - (1 - d)(1 - s))
int softLight(int s, int d) {
  const int c = s * d;                                // scale 255^2
  const int scr = 255 * 255 - (255 - s) * (255 - d);  // scale 255^2
  return clamp255(((255 - d) * c + d * scr + 255 * 255 / 2) / (255 * 255));
}
// cross-fade weighted by the layer's own value: s s + d (1 - s)
int xFader(int s, int d) { return (s * s + d * (255 - s) + 127) / 255; }
// colour dodge: d / (1 - s)
int colorEdge(int s, int d) { return s >= 255 ? (d == 0 ? 0 : 255) : std::min(255, d * 255 / (255 - s)); }
// colour burn: 1 - (1 - d) / s
int colorBurn(int s, int d) { return s <= 0 ? (d == 255 ? 255 : 0) : std::max(0, 255 - (255 - d) * 255 / s); }
// dodge with the roles swapped: s / (1 - d)
int inverseColorDodge(int s, int d) { return colorEdge(d, s); }
// burn with the roles swapped: 1 - (1 - s) / d
int inverseColorBurn(int s, int d) { return colorBurn(d, s); }
// gentle dodge: d + s < 1: (d / 2) / (1 - s), else 1 - ((1 - s) / 2) / d
int softDodge(int s, int d) {
  if (s + d < 256) return s >= 255 ? 255 : std::min(255, d * 128 / (255 - s));
  return d <= 0 ? 0 : std::max(0, 255 - (255 - s) * 128 / d);
}
// gentle burn: soft dodge with the roles swapped
int softBurn(int s, int d) { return softDodge(d, s); }
// d^2 / (1 - s)
int reflect(int s, int d) { return s >= 255 ? 255 : std::min(255, d * d / (255 - s)); }
// reflect with the roles swapped: s^2 / (1 - d)
int glow(int s, int d) { return reflect(d, s); }
// 1 - (1 - d)^2 / s
int freeze(int s, int d) { return s <= 0 ? 0 : std::max(0, 255 - (255 - d) * (255 - d) / s); }
// heat, freeze with the roles swapped: 1 - (1 - s)^2 / d
int eat(int s, int d) { return freeze(d, s); }
// d + s - 1
int subtractive(int s, int d) { return std::max(0, s + d - 255); }
// 1/2 - cos(pi d) / 4 - cos(pi s) / 4
int interpolation(int s, int d) {
  static const auto table = [] {
    struct T {
      int v[256];
    } t{};
    for (int i = 0; i < 256; ++i) t.v[i] = int(std::lround(64.0 * std::cos(i * std::numbers::pi / 255.0) * 256.0));
    return t;
  }();
  // 128 - 64 cos(pi d) - 64 cos(pi s), in 1/256 steps
  return clamp255((128 * 256 - table.v[d] - table.v[s] + 128) >> 8);
}
// d + 2 s - 1
int stamp(int s, int d) { return clamp255(d + 2 * s - 256); }

// Red, Green, Blue: that channel from the layer, the other two from beneath.
BlendRGB redOp(BlendRGB s, BlendRGB d) { return {s.r, d.g, d.b}; }
BlendRGB greenOp(BlendRGB s, BlendRGB d) { return {d.r, s.g, d.b}; }
BlendRGB blueOp(BlendRGB s, BlendRGB d) { return {d.r, d.g, s.b}; }

// The non-separable modes of the compositing standard, on 0..1 colours:
//   Lum(C) = 0.3 R + 0.59 G + 0.11 B
//   ClipColor(C): brings C into 0..1 towards its luminosity
//   SetLum(C, l) = ClipColor(C + (l - Lum(C)))
//   Sat(C) = max(C) - min(C); SetSat(C, s) stretches C's channels to the saturation s
struct Rgbf {
  double c[3];
};
double lum(const Rgbf& x) { return 0.3 * x.c[0] + 0.59 * x.c[1] + 0.11 * x.c[2]; }
Rgbf clipColor(Rgbf x) {
  const double l = lum(x);
  const double n = std::min({x.c[0], x.c[1], x.c[2]}), m = std::max({x.c[0], x.c[1], x.c[2]});
  for (double& v : x.c) {
    if (n < 0) v = l + (v - l) * l / (l - n);
    if (m > 1) v = l + (v - l) * (1 - l) / (m - l);
  }
  return x;
}
Rgbf setLum(Rgbf x, double l) {
  const double dl = l - lum(x);
  for (double& v : x.c) v += dl;
  return clipColor(x);
}
double sat(const Rgbf& x) { return std::max({x.c[0], x.c[1], x.c[2]}) - std::min({x.c[0], x.c[1], x.c[2]}); }
Rgbf setSat(Rgbf x, double s) {
  int mx = 0, mn = 0;
  for (int i = 1; i < 3; ++i) {
    if (x.c[i] > x.c[mx]) mx = i;
    if (x.c[i] < x.c[mn]) mn = i;
  }
  if (mx == mn) return Rgbf{{0, 0, 0}};
  const int md = 3 - mx - mn;
  Rgbf out{{0, 0, 0}};
  out.c[md] = (x.c[md] - x.c[mn]) * s / (x.c[mx] - x.c[mn]);
  out.c[mx] = s;
  return out;
}
Rgbf toF(BlendRGB c) { return Rgbf{{c.r / 255.0, c.g / 255.0, c.b / 255.0}}; }
BlendRGB fromF(const Rgbf& x) {
  auto q = [](double v) { return clamp255(int(std::lround(v * 255.0))); };
  return {q(x.c[0]), q(x.c[1]), q(x.c[2])};
}
// SetLum(SetSat(Cs, Sat(Cb)), Lum(Cb)): the layer's hue, the saturation and luminosity beneath
BlendRGB hueOp(BlendRGB s, BlendRGB d) {
  const Rgbf cs = toF(s), cb = toF(d);
  return fromF(setLum(setSat(cs, sat(cb)), lum(cb)));
}
// SetLum(SetSat(Cb, Sat(Cs)), Lum(Cb)): the layer's saturation
BlendRGB saturationOp(BlendRGB s, BlendRGB d) {
  const Rgbf cs = toF(s), cb = toF(d);
  return fromF(setLum(setSat(cb, sat(cs)), lum(cb)));
}
// SetLum(Cs, Lum(Cb)): the layer's hue and saturation, the luminosity beneath
BlendRGB colorOp(BlendRGB s, BlendRGB d) { return fromF(setLum(toF(s), lum(toF(d)))); }
// SetLum(Cb, Lum(Cs)): the layer's luminosity
BlendRGB luminosityOp(BlendRGB s, BlendRGB d) { return fromF(setLum(toF(d), lum(toF(s)))); }

struct Entry {
  const char* caption;  // shown through the context "ie::BlendOps"
  BlendChannelFn channel;
  BlendPixelFn pixel;
};

constexpr Entry kOps[kRenderOperationCount] = {
    {QT_TRANSLATE_NOOP("ie::BlendOps", "Normal"), normal, nullptr},
    {QT_TRANSLATE_NOOP("ie::BlendOps", "Add"), add, nullptr},
    {QT_TRANSLATE_NOOP("ie::BlendOps", "Sub"), sub, nullptr},
    {QT_TRANSLATE_NOOP("ie::BlendOps", "Div"), div, nullptr},
    {QT_TRANSLATE_NOOP("ie::BlendOps", "Mul"), mul, nullptr},
    {QT_TRANSLATE_NOOP("ie::BlendOps", "OR"), bitOr, nullptr},
    {QT_TRANSLATE_NOOP("ie::BlendOps", "AND"), bitAnd, nullptr},
    {QT_TRANSLATE_NOOP("ie::BlendOps", "XOR"), bitXor, nullptr},
    {QT_TRANSLATE_NOOP("ie::BlendOps", "MAX"), maxOp, nullptr},
    {QT_TRANSLATE_NOOP("ie::BlendOps", "MIN"), minOp, nullptr},
    {QT_TRANSLATE_NOOP("ie::BlendOps", "Average"), average, nullptr},
    {QT_TRANSLATE_NOOP("ie::BlendOps", "Screen"), screen, nullptr},
    {QT_TRANSLATE_NOOP("ie::BlendOps", "Negation"), negation, nullptr},
    {QT_TRANSLATE_NOOP("ie::BlendOps", "Exclusion"), exclusion, nullptr},
    {QT_TRANSLATE_NOOP("ie::BlendOps", "Overlay"), overlay, nullptr},
    {QT_TRANSLATE_NOOP("ie::BlendOps", "HardLight"), hardLight, nullptr},
    {QT_TRANSLATE_NOOP("ie::BlendOps", "SoftLight"), softLight, nullptr},
    {QT_TRANSLATE_NOOP("ie::BlendOps", "XFader"), xFader, nullptr},
    {QT_TRANSLATE_NOOP("ie::BlendOps", "ColorEdge"), colorEdge, nullptr},
    {QT_TRANSLATE_NOOP("ie::BlendOps", "ColorBurn"), colorBurn, nullptr},
    {QT_TRANSLATE_NOOP("ie::BlendOps", "InverseColorDodge"), inverseColorDodge, nullptr},
    {QT_TRANSLATE_NOOP("ie::BlendOps", "InverseColorBurn"), inverseColorBurn, nullptr},
    {QT_TRANSLATE_NOOP("ie::BlendOps", "SoftDodge"), softDodge, nullptr},
    {QT_TRANSLATE_NOOP("ie::BlendOps", "SoftBurn"), softBurn, nullptr},
    {QT_TRANSLATE_NOOP("ie::BlendOps", "Reflect"), reflect, nullptr},
    {QT_TRANSLATE_NOOP("ie::BlendOps", "Glow"), glow, nullptr},
    {QT_TRANSLATE_NOOP("ie::BlendOps", "Freeze"), freeze, nullptr},
    {QT_TRANSLATE_NOOP("ie::BlendOps", "Eat"), eat, nullptr},
    {QT_TRANSLATE_NOOP("ie::BlendOps", "Subtractive"), subtractive, nullptr},
    {QT_TRANSLATE_NOOP("ie::BlendOps", "Interpolation"), interpolation, nullptr},
    {QT_TRANSLATE_NOOP("ie::BlendOps", "Stamp"), stamp, nullptr},
    {QT_TRANSLATE_NOOP("ie::BlendOps", "Red"), nullptr, redOp},
    {QT_TRANSLATE_NOOP("ie::BlendOps", "Green"), nullptr, greenOp},
    {QT_TRANSLATE_NOOP("ie::BlendOps", "Blue"), nullptr, blueOp},
    {QT_TRANSLATE_NOOP("ie::BlendOps", "Hue"), nullptr, hueOp},
    {QT_TRANSLATE_NOOP("ie::BlendOps", "Saturation"), nullptr, saturationOp},
    {QT_TRANSLATE_NOOP("ie::BlendOps", "Color"), nullptr, colorOp},
    {QT_TRANSLATE_NOOP("ie::BlendOps", "Luminosity"), nullptr, luminosityOp},
};

const Entry& entry(TIERenderOperation op) { return kOps[RenderOperationFromOrdinal(op)]; }

}  // namespace

const char* RenderOperationCaption(TIERenderOperation op) { return entry(op).caption; }

BlendChannelFn BlendFunction(TIERenderOperation op) { return entry(op).channel; }

BlendPixelFn BlendPixelFunction(TIERenderOperation op) { return entry(op).pixel; }

BlendRGB BlendColors(TIERenderOperation op, BlendRGB s, BlendRGB d) {
  const Entry& e = entry(op);
  if (e.pixel) return e.pixel(s, d);
  return {e.channel(s.r, d.r), e.channel(s.g, d.g), e.channel(s.b, d.b)};
}

}  // namespace ie
