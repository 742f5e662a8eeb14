#pragma once
// Deterministic sample bitmaps and comparisons shared by the codec tests.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "imaging/codecs/Codec.h"
#include "imaging/codecs/CodecUtil.h"

namespace ie::test {

// A w x h bitmap in the layout a file of bits x samples holds: palette images use 2^bits
// colours, grey levels are quantised to the bit depth, alpha varies over the image.
inline TIEBitmap sampleFor(int bits, int samples, int w = 37, int h = 23, bool cmyk = false) {
  TIEBitmap b;
  if (cmyk) {
    b.Allocate(w, h, ieCMYK);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        std::uint8_t* p = b.Scanline(y) + 4 * x;
        p[0] = std::uint8_t(x * 7); p[1] = std::uint8_t(y * 11); p[2] = std::uint8_t((x + y) * 3); p[3] = std::uint8_t(x * y % 64);
      }
    return b;
  }
  if (samples == 1 && bits == 1) {
    b.Allocate(w, h, ie1g);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        if ((x * 3 + y * 5) % 7 < 3) b.Scanline(y)[x >> 3] |= std::uint8_t(0x80 >> (x & 7));
    return b;
  }
  if (samples == 1 && bits <= 8) {
    // Palette of 2^bits distinct colours.
    b.Allocate(w, h, ie8p);
    const int n = 1 << bits;
    b.Palette().clear();
    for (int i = 0; i < n; ++i)
      b.Palette().push_back(TRGB{std::uint8_t(i * 37 % 256), std::uint8_t(255 - i), std::uint8_t(i * 91 % 256)});
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) b.Scanline(y)[x] = std::uint8_t((x + y * w) % n);
    return b;
  }
  if (samples == 1 && bits == 16) {
    b.Allocate(w, h, ie16g);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) reinterpret_cast<std::uint16_t*>(b.Scanline(y))[x] = std::uint16_t(x * 1777 + y * 313);
    return b;
  }
  if (samples == 3 && bits == 16) {
    b.Allocate(w, h, ie48RGB);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        auto* p = reinterpret_cast<std::uint16_t*>(b.Scanline(y)) + 3 * x;
        p[0] = std::uint16_t(x * 1777); p[1] = std::uint16_t(y * 2851); p[2] = std::uint16_t(x * y * 31);
      }
    return b;
  }
  if (samples == 4 && bits == 16) {
    b = sampleFor(16, 3, w, h);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) b.SetAlpha(x, y, std::uint8_t((x * 255) / std::max(1, w - 1)));
    return b;
  }
  // 8-bit RGB with smooth content (lossy codecs stay close).
  b.Allocate(w, h, ie24RGB);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      b.Pixels(x, y) = TRGB{std::uint8_t(x * 255 / std::max(1, w - 1)), std::uint8_t(y * 255 / std::max(1, h - 1)), std::uint8_t(128 + (x - y) * 2)};
  if (samples == 4 || samples == 2)
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) b.SetAlpha(x, y, std::uint8_t(255 - (y * 255) / std::max(1, h - 1)));
  if (samples == 2) {
    TIEBitmap g = b.ConvertedTo(ie8g);
    return g;
  }
  return b;
}

// Largest difference of a colour channel (or alpha) between two bitmaps of the same size, -1 when
// the sizes differ. Colours of fully transparent pixels are not compared.
inline int maxDifference(const TIEBitmap& a, const TIEBitmap& b) {
  if (a.Width() != b.Width() || a.Height() != b.Height()) return -1;
  int d = 0;
  for (int y = 0; y < a.Height(); ++y)
    for (int x = 0; x < a.Width(); ++x) {
      const int aa = a.Alpha(x, y), ab = b.Alpha(x, y);
      d = std::max(d, std::abs(aa - ab));
      if (aa == 0 && ab == 0) continue;
      const TRGB p = a.GetPixel(x, y), q = b.GetPixel(x, y);
      d = std::max({d, std::abs(p.r - q.r), std::abs(p.g - q.g), std::abs(p.b - q.b)});
    }
  return d;
}

// Largest difference of 16-bit samples (ie16g, ie48RGB) between two bitmaps of the same format.
inline int maxDifference16(const TIEBitmap& a, const TIEBitmap& b) {
  if (a.Width() != b.Width() || a.Height() != b.Height() || a.PixelFormat() != b.PixelFormat()) return -1;
  const int n = a.Width() * (a.PixelFormat() == ie48RGB ? 3 : 1);
  int d = 0;
  for (int y = 0; y < a.Height(); ++y) {
    const auto* p = reinterpret_cast<const std::uint16_t*>(a.Scanline(y));
    const auto* q = reinterpret_cast<const std::uint16_t*>(b.Scanline(y));
    for (int i = 0; i < n; ++i) d = std::max(d, std::abs(int(p[i]) - int(q[i])));
  }
  return d;
}

inline TIOParams depthParams(int bits, int samples) {
  TIOParams p;
  p.BitsPerSample = bits;
  p.SamplesPerPixel = samples;
  return p;
}

}  // namespace ie::test
