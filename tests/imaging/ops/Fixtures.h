#pragma once
// Test images and measurements shared by the operation tests.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "imaging/core/Bitmap.h"

namespace ie::testing {

// A dark, underexposed "photo": smooth shapes of several colours and a little texture, all
// squeezed into the levels 4..60.
inline TIEBitmap darkPhoto(int w = 320, int h = 240) {
  TIEBitmap b(w, h, ie24RGB);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const double u = double(x) / w, v = double(y) / h;
      double r = 0.5 + 0.5 * std::sin(6.0 * u + 1.0) * std::cos(4.0 * v);
      double g = 0.5 + 0.5 * std::sin(5.0 * v + 2.0 * u);
      double bl = 0.5 + 0.5 * std::cos(7.0 * u * v + 0.5);
      const double tex = ((x * 7 + y * 13) % 17) / 17.0 * 0.15;
      if ((x / 40 + y / 40) % 2) {
        r *= 0.6;
        g *= 0.6;
        bl *= 0.6;
      }
      auto lvl = [&](double c) { return std::uint8_t(4 + std::clamp(c + tex, 0.0, 1.0) * 56); };
      b.Pixels(x, y) = TRGB{lvl(bl), lvl(g), lvl(r)};
    }
  return b;
}

struct Stats {
  double mean = 0, sd = 0;
  int p1 = 0, p99 = 0;  // 1 % and 99 % points of the luminance
  double meanR = 0, meanG = 0, meanB = 0;
};

inline Stats stats(const TIEBitmap& b) {
  Stats s;
  std::vector<int> hist(256, 0);
  double sum = 0, sum2 = 0;
  const double n = double(b.Width()) * b.Height();
  for (int y = 0; y < b.Height(); ++y)
    for (int x = 0; x < b.Width(); ++x) {
      const TRGB c = b.GetPixel(x, y);
      const int l = Luminance(c);
      ++hist[std::size_t(l)];
      sum += l;
      sum2 += double(l) * l;
      s.meanR += c.r;
      s.meanG += c.g;
      s.meanB += c.b;
    }
  s.mean = sum / n;
  s.sd = std::sqrt(std::max(0.0, sum2 / n - s.mean * s.mean));
  s.meanR /= n;
  s.meanG /= n;
  s.meanB /= n;
  double acc = 0;
  s.p1 = -1;
  for (int i = 0; i < 256; ++i) {
    acc += hist[std::size_t(i)];
    if (s.p1 < 0 && acc >= n * 0.01) s.p1 = i;
    if (acc >= n * 0.99) {
      s.p99 = i;
      break;
    }
  }
  return s;
}

// A white page with lines of "words" (black bars of varying length), as a scanner gives it.
inline TIEBitmap textPage(int w = 1000, int h = 1300) {
  TIEBitmap b(w, h, ie24RGB);
  b.Fill(clWhite);
  std::uint32_t seed = 12345;
  auto rnd = [&] {
    seed = seed * 1664525u + 1013904223u;
    return seed >> 8;
  };
  for (int line = 0; 100 + line * 28 + 12 < h - 100; ++line) {
    const int y0 = 100 + line * 28;
    int x = 100;
    while (x < w - 100) {
      const int len = 20 + int(rnd() % 70);
      const int x1 = std::min(w - 100, x + len);
      for (int y = y0; y < y0 + 12; ++y)
        for (int xx = x; xx < x1; ++xx)
          if ((xx * 3 + y * 5) % 7) b.Pixels(xx, y) = TRGB{20, 20, 20};
      x = x1 + 12;
    }
  }
  return b;
}

}  // namespace ie::testing
