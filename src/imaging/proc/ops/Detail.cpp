// Neighbourhood operations on detail: adaptive sharpening and the pencil drawing.
#include <cmath>
#include <cstring>

#include "imaging/proc/ops/Internal.h"
#include "imaging/proc/ops/Operations.h"

namespace ie::ops {

using namespace detail;

// ---- AutoSharp -------------------------------------------------------------------------------
//
// Unsharp mask with a 5-tap binomial kernel (Gaussian of sigma 1) applied to each channel:
//   d = v - blur(v); out = v + k * w(d) * d, w(d) = min(1, |d| / (Rate * 255))
// so that small differences (noise) are boosted less than real detail, and the result is held
// within the 3 x 3 neighbourhood's range widened by a quarter of it (no bright or dark halos).
//
// The image is changed in place in bands of 64 rows, one band at a time per thread. A band
// needs two original rows on either side: those of the neighbouring bands are saved before the
// bands start, and a band keeps the originals of its own last two rows as it overwrites them.
namespace {

// Vertical part of the blur (5 rows, binomial weights) and of the 3 x 3 range (3 rows).
void sharpVertical(const std::uint8_t* __restrict a, const std::uint8_t* __restrict b, const std::uint8_t* __restrict c,
                   const std::uint8_t* __restrict d, const std::uint8_t* __restrict e, std::uint16_t* __restrict v,
                   std::uint8_t* __restrict mn, std::uint8_t* __restrict mx, int n) {
  for (int i = 0; i < n; ++i) {
    const int bi = b[i], ci = c[i], di = d[i];
    v[i] = std::uint16_t(a[i] + 4 * bi + 6 * ci + 4 * di + e[i]);
    const int lo1 = bi < ci ? bi : ci, hi1 = bi > ci ? bi : ci;
    mn[i] = std::uint8_t(lo1 < di ? lo1 : di);
    mx[i] = std::uint8_t(hi1 > di ? hi1 : di);
  }
}

// Horizontal part and the boosted, range-limited result (v, mn, mx padded by one pixel more
// than the row on each side). The comparisons raise no floating-point traps, which lets GCC
// vectorise the loop (Clang assumes so anyway).
#if defined(__GNUC__) && !defined(__clang__)
__attribute__((optimize("no-trapping-math")))
#endif
void sharpRow(const std::uint16_t* __restrict v, const std::uint8_t* __restrict mn, const std::uint8_t* __restrict mx,
              const std::uint8_t* __restrict c, std::uint8_t* __restrict out, int n, float k, float invT) {
  for (int i = 0; i < n; ++i) {
    const int blur = v[i - 6] + 4 * v[i - 3] + 6 * v[i] + 4 * v[i + 3] + v[i + 6];  // x 256
    const int l0 = mn[i - 3], l1 = mn[i], l2 = mn[i + 3], h0 = mx[i - 3], h1 = mx[i], h2 = mx[i + 3];
    const int l01 = l0 < l1 ? l0 : l1, h01 = h0 > h1 ? h0 : h1;
    const float lo = float(l01 < l2 ? l01 : l2), hi = float(h01 > h2 ? h01 : h2);
    const float diff = float(c[i] * 256 - blur);
    const float ad = diff < 0.f ? -diff : diff;
    const float t = ad * invT;
    const float wgt = t < 1.f ? t : 1.f;
    const float margin = (hi - lo) * 0.25f;
    float r = float(c[i]) + k * wgt * diff * (1.f / 256.f);
    const float top = hi + margin, bottom = lo - margin;
    r = r > top ? top : r;
    r = r < bottom ? bottom : r;
    r = r > 255.f ? 255.f : r;
    r = r < 0.f ? 0.f : r;
    out[i] = std::uint8_t(int(r + 0.5f));
  }
}

}  // namespace

void AutoSharp(TIEBitmap& bmp, int Intensity, double Rate) {
  if (Intensity < 0 || Intensity > 500) BadArgument("AutoSharp: Intensity must be between 0 and 500");
  if (!(Rate >= 0.0 && Rate <= 1.0)) BadArgument("AutoSharp: Rate must be between 0 and 1");
  if (bmp.IsEmpty() || Intensity == 0) return;
  Rgb24Scope scope(bmp);
  const int w = bmp.Width(), h = bmp.Height(), n = 3 * w;
  constexpr int kBand = 64;
  const int bands = (h + kBand - 1) / kBand;
  // saved[4 (b - 1) + i]: rows b * kBand - 2 + i (clamped) for every band boundary b >= 1.
  RawBuffer<std::uint8_t> saved(std::size_t(std::max(0, bands - 1)) * 4 * n);
  ParallelFor(bands - 1, 1, [&](int b0, int b1) {
    for (int b = b0 + 1; b <= b1; ++b)
      for (int i = 0; i < 4; ++i)
        std::memcpy(&saved[(std::size_t(b - 1) * 4 + i) * n], bmp.Scanline(std::clamp(b * kBand - 2 + i, 0, h - 1)),
                    std::size_t(n));
  });
  const float k = float(Intensity) / 100.f;
  const float invT = Rate > 0 ? float(1.0 / (Rate * 255.0 * 256.0)) : 1e9f;
  ParallelFor(bands, 1, [&](int band0, int band1) {
    std::vector<std::uint16_t> vb(std::size_t(n) + 12);
    std::vector<std::uint8_t> vmin(std::size_t(n) + 6), vmax(std::size_t(n) + 6), outRow(static_cast<std::size_t>(n));
    std::vector<std::uint8_t> keepA(static_cast<std::size_t>(n)), keepB(static_cast<std::size_t>(n));
    for (int band = band0; band < band1; ++band) {
      const int y0 = band * kBand, y1 = std::min(h, y0 + kBand);
      std::uint8_t* prev1 = keepA.data();  // original of row y - 1 (when inside the band)
      std::uint8_t* prev2 = keepB.data();  // original of row y - 2
      for (int y = y0; y < y1; ++y) {
        auto orig = [&](int r) -> const std::uint8_t* {
          r = std::clamp(r, 0, h - 1);
          if (r >= y) return r < y1 ? bmp.Scanline(r) : &saved[(std::size_t(band) * 4 + 2 + (r - y1)) * n];
          if (r >= y0) return r == y - 1 ? prev1 : prev2;
          return &saved[(std::size_t(band - 1) * 4 + (r - (y0 - 2))) * n];
        };
        const std::uint8_t *a = orig(y - 2), *b = orig(y - 1), *c = orig(y), *d = orig(y + 1), *e = orig(y + 2);
        // Vertical passes, padded by two pixels (6 bytes) on each side with the edge pixel.
        std::uint16_t* v = vb.data() + 6;
        std::uint8_t* mn = vmin.data() + 3;
        std::uint8_t* mx = vmax.data() + 3;
        sharpVertical(a, b, c, d, e, v, mn, mx, n);
        for (int j = 0; j < 3; ++j) {
          v[-6 + j] = v[-3 + j] = v[j];
          v[n + j] = v[n + 3 + j] = v[n - 3 + j];
          mn[-3 + j] = mn[j];
          mx[-3 + j] = mx[j];
          mn[n + j] = mn[n - 3 + j];
          mx[n + j] = mx[n - 3 + j];
        }
        std::uint8_t* out = outRow.data();
        sharpRow(v, mn, mx, c, out, n, k, invT);
        // Keep the original of row y, then write the result over it.
        std::swap(prev1, prev2);
        std::memcpy(prev1, bmp.Scanline(y), std::size_t(n));
        std::memcpy(bmp.Scanline(y), out, std::size_t(n));
      }
    }
  });
}

// ---- PencilSketch ----------------------------------------------------------------------------
//
// The drawing is computed per pixel from three things:
//   tone t = Y^(1 / sqrt(Lightness)) (Y the luminance 0..1): lighter for larger Lightness;
//   hatching: t is cut into LevelSteps + 1 levels, level k (0 = lightest) gets min(k, MaxTextures)
//     textures of parallel strokes, texture j at 45 + 90 j / (textures - 1) degrees; strokes are
//     procedural (hashed jitter, broken into segments) so no state or drawing order matters, and
//     their opacity goes from LineAlpha in light tones to 1 in black;
//   outlines: darkness relative to the box blur B of radius EdgeBlurAmount, (B - Y) / B, times
//     4 EdgeAmount.
// grey = (1 - DarkeningFactor (1 - t)) x product of (1 - stroke opacity) x (1 - outline).
// Coloured pencil multiplies the grey by the pixel's colour relative to its luminance.
namespace {
inline std::uint32_t hash3(std::int32_t a, std::int32_t b, std::int32_t c) {
  std::uint32_t h =
      std::uint32_t(a) * 0x9E3779B1u ^ (std::uint32_t(b) * 0x85EBCA77u) ^ (std::uint32_t(c) * 0xC2B2AE3Du);
  h ^= h >> 15;
  h *= 0x2C1B3C6Du;
  h ^= h >> 12;
  h *= 0x297A2D39u;
  h ^= h >> 15;
  return h;
}
inline float unit(std::uint32_t h) { return float(h >> 8) * (1.f / 16777216.f); }
}  // namespace

void PencilSketch(TIEBitmap& bmp, int LevelSteps, int MaxTextures, int EdgeBlurAmount, double EdgeAmount,
                  double LineThickness, double DarkeningFactor, double LineAlpha, double LineDensity, double Lightness,
                  bool AntialiasedLines, bool GrayScale) {
  if (LevelSteps < 1 || LevelSteps > 16) BadArgument("PencilSketch: LevelSteps must be between 1 and 16");
  if (MaxTextures < 0) BadArgument("PencilSketch: MaxTextures must not be negative");
  if (EdgeBlurAmount < 0 || EdgeBlurAmount > 100) BadArgument("PencilSketch: EdgeBlurAmount must be between 0 and 100");
  if (!(EdgeAmount >= 0.0 && EdgeAmount <= 10.0)) BadArgument("PencilSketch: EdgeAmount must be between 0 and 10");
  if (!(LineThickness > 0.0 && LineThickness <= 20.0))
    BadArgument("PencilSketch: LineThickness must be above 0 and at most 20");
  if (!(DarkeningFactor >= 0.0 && DarkeningFactor <= 1.0))
    BadArgument("PencilSketch: DarkeningFactor must be between 0 and 1");
  if (!(LineAlpha >= 0.0 && LineAlpha <= 1.0)) BadArgument("PencilSketch: LineAlpha must be between 0 and 1");
  if (!(LineDensity > 0.0 && LineDensity <= 1.0))
    BadArgument("PencilSketch: LineDensity must be above 0 and at most 1");
  if (!(Lightness > 0.0 && Lightness <= 100.0)) BadArgument("PencilSketch: Lightness must be above 0 and at most 100");
  if (bmp.IsEmpty()) return;
  Rgb24Scope scope(bmp);
  const int w = bmp.Width(), h = bmp.Height();
  Plane Y = LumaPlane(bmp);
  for (float& v : Y.v) v *= 1.f / 255.f;
  Plane B = Y;
  BoxBlur(B, EdgeBlurAmount);
  const int textures = std::min(LevelSteps, std::min(MaxTextures, 8));
  std::vector<float> cs(std::size_t(std::max(textures, 1))), sn(cs.size());
  for (int j = 0; j < textures; ++j) {
    const double deg = 45.0 + (textures > 1 ? 90.0 * j / (textures - 1) : 0.0);
    cs[std::size_t(j)] = float(std::cos(deg * M_PI / 180.0));
    sn[std::size_t(j)] = float(std::sin(deg * M_PI / 180.0));
  }
  const float spacing = float(std::max(1.0, LineThickness / LineDensity));
  const float half = float(LineThickness / 2.0);
  const float edgeK = float(4.0 * EdgeAmount);
  std::vector<float> tone(1024);
  for (int i = 0; i < 1024; ++i) tone[std::size_t(i)] = float(std::pow(i / 1023.0, 1.0 / std::sqrt(Lightness)));
  ParallelFor(h, 16, [&](int y0, int y1) {
    for (int y = y0; y < y1; ++y) {
      std::uint8_t* p = bmp.Scanline(y);
      const float* yr = Y.row(y);
      const float* br = B.row(y);
      for (int x = 0; x < w; ++x, p += 3) {
        const float t = tone[std::size_t(std::min(1023.f, yr[x] * 1023.f + 0.5f))];
        const int level = std::min(LevelSteps, int((1.f - t) * float(LevelSteps + 1)));
        float g = 1.f - float(DarkeningFactor) * (1.f - t);
        const float opacity = float(LineAlpha) + (1.f - float(LineAlpha)) * (1.f - t);
        for (int j = 0; j < std::min(level, textures); ++j) {
          const float u = float(x) * cs[std::size_t(j)] + float(y) * sn[std::size_t(j)];
          const float vv = -float(x) * sn[std::size_t(j)] + float(y) * cs[std::size_t(j)];
          const int line = int(std::floor(u / spacing));
          const float centre = (float(line) + 0.5f + (unit(hash3(line, j, 7)) - 0.5f) * 0.5f) * spacing;
          const float dist = std::fabs(u - centre);
          const float cover = AntialiasedLines ? std::clamp(half + 0.5f - dist, 0.f, 1.f) : (dist <= half ? 1.f : 0.f);
          if (cover <= 0.f) continue;
          const float segLen = 24.f + 16.f * unit(hash3(line, j, 11));
          const int seg = int(std::floor((vv + 97.f * unit(hash3(line, j, 13))) / segLen));
          const std::uint32_t hs = hash3(line * 131 + j, seg, 17);
          if (unit(hs) >= 0.8f) continue;  // gaps between strokes
          const float strength = 0.6f + 0.4f * unit(hash3(line, seg, j + 19));
          g *= 1.f - opacity * strength * cover;
        }
        const float edge = std::clamp((br[x] - yr[x]) / (br[x] + 0.02f) * edgeK, 0.f, 1.f);
        g *= 1.f - edge;
        if (GrayScale) {
          p[0] = p[1] = p[2] = Clamp8f(g * 255.f);
        } else {
          const float lum = yr[x] * 255.f + 8.f;
          for (int c = 0; c < 3; ++c) p[c] = Clamp8f(g * 255.f * (0.4f + 0.6f * (float(p[c]) + 8.f) / lum));
        }
      }
    }
  });
}

}  // namespace ie::ops
