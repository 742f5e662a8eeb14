#include <gtest/gtest.h>

#include <array>
#include <set>

#include "Fixtures.h"
#include "imaging/proc/ops/Operations.h"

using namespace ie;
using namespace ie::ops;

namespace {

// A smooth colour photo-like image with many colours.
TIEBitmap colourful(int w = 128, int h = 96) {
  TIEBitmap b(w, h, ie24RGB);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      b.Pixels(x, y) = TRGB{std::uint8_t(255 * x / (w - 1)), std::uint8_t(255 * y / (h - 1)),
                            std::uint8_t(128 + 127 * std::sin(x * 0.05 + y * 0.03))};
  return b;
}

// Mean absolute channel difference, after averaging both images over blocks of n x n.
double blockError(const TIEBitmap& a, const TIEBitmap& b, int n) {
  double err = 0;
  int count = 0;
  for (int by = 0; by + n <= a.Height(); by += n)
    for (int bx = 0; bx + n <= a.Width(); bx += n) {
      double sa[3] = {0, 0, 0}, sb[3] = {0, 0, 0};
      for (int y = by; y < by + n; ++y)
        for (int x = bx; x < bx + n; ++x) {
          const TRGB p = a.GetPixel(x, y), q = b.GetPixel(x, y);
          sa[0] += p.r;
          sa[1] += p.g;
          sa[2] += p.b;
          sb[0] += q.r;
          sb[1] += q.g;
          sb[2] += q.b;
        }
      for (int c = 0; c < 3; ++c) err += std::fabs(sa[c] - sb[c]) / (n * n);
      count += 3;
    }
  return err / count;
}

}  // namespace

TEST(Convert, SetTransparentColorsMarksExactlyTheRange) {
  TIEBitmap b(4, 1, ie24RGB);
  b.Pixels(0, 0) = TRGB{255, 255, 255};
  b.Pixels(1, 0) = TRGB{250, 255, 255};
  b.Pixels(2, 0) = TRGB{10, 20, 30};
  b.Pixels(3, 0) = TRGB{255, 255, 255};
  TIEBitmap exact = b;
  SetTransparentColors(exact, TRGB{255, 255, 255}, TRGB{255, 255, 255}, 0);
  EXPECT_EQ(exact.Alpha(0, 0), 0);
  EXPECT_EQ(exact.Alpha(1, 0), 255);
  EXPECT_EQ(exact.Alpha(2, 0), 255);
  EXPECT_EQ(exact.Alpha(3, 0), 0);
  SetTransparentColors(b, TRGB{200, 200, 200}, TRGB{255, 255, 255}, 100);
  EXPECT_EQ(b.Alpha(1, 0), 100);
  EXPECT_EQ(b.Alpha(2, 0), 255);
  EXPECT_THROW(SetTransparentColors(b, TRGB{}, TRGB{}, 256), std::invalid_argument);
}

TEST(Convert, RemoveAlphaChannelDropsOrMerges) {
  TIEBitmap b(2, 1, ie24RGB);
  b.Fill(clBlack);
  b.SetAlpha(0, 0, 0);
  b.SetAlpha(1, 0, 128);
  TIEBitmap dropped = b;
  RemoveAlphaChannel(dropped, false);
  EXPECT_FALSE(dropped.HasAlphaChannel());
  EXPECT_EQ(dropped.GetPixel(0, 0), (TRGB{0, 0, 0}));
  RemoveAlphaChannel(b, true, clWhite);
  EXPECT_FALSE(b.HasAlphaChannel());
  EXPECT_EQ(b.GetPixel(0, 0), (TRGB{255, 255, 255}));
  EXPECT_NEAR(b.GetPixel(1, 0).r, 127, 1);
  TIEBitmap p(2, 1, ie8p);
  p.Palette() = {TRGB{0, 0, 0}};
  p.SetAlpha(0, 0, 0);
  RemoveAlphaChannel(p, true, clRed);
  EXPECT_EQ(p.GetPixel(0, 0), (TRGB{0, 0, 255}));
  EXPECT_EQ(p.GetPixel(1, 0), (TRGB{0, 0, 0}));
}

TEST(Convert, PaletteReductionIsCloseToTheOriginal) {
  const TIEBitmap src = colourful();
  TIEBitmap b256 = src;
  ConvertTo(b256, 256, ieOrdered);
  ASSERT_EQ(b256.PixelFormat(), ie8p);
  EXPECT_LE(b256.PaletteLength(), 256);
  EXPECT_GT(b256.PaletteLength(), 200);
  EXPECT_LT(blockError(src, b256, 1), 10.0);
  EXPECT_LT(blockError(src, b256, 8), 3.0);

  // Sixteen colours: ordered dithering keeps the local average much closer than plain mapping.
  TIEBitmap dithered = src, plain = src;
  ConvertTo(dithered, 16, ieOrdered);
  ConvertTo(plain, 16, ieNoDither);
  EXPECT_LE(dithered.PaletteLength(), 16);
  EXPECT_LT(blockError(src, dithered, 8), 0.75 * blockError(src, plain, 8));
  // The dither is a fixed 8 x 8 pattern: the same input gives the same output.
  TIEBitmap again = src;
  ConvertTo(again, 16, ieOrdered);
  EXPECT_TRUE(again.SamePixels(dithered));
}

namespace {

// A holiday photo: most of it a red roof (a few shades of one red with grain), a face of skin
// tones, a strip of blue sky and a little green and shadow.
TIEBitmap roofAndFace() {
  const int w = 320, h = 240;
  TIEBitmap b(w, h, ie24RGB);
  std::uint32_t seed = 3;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      seed = seed * 1664525u + 1013904223u;
      const int n = int(seed >> 28) - 8;
      int r, g, bl;
      if (y < 40) {
        r = 90 + y, g = 140 + y, bl = 220;
      } else if ((x - 230) * (x - 230) + (y - 140) * (y - 140) < 55 * 55) {
        const int t = (x - 175) * 50 / 110;
        r = 200 + t / 2, g = 150 + t, bl = 120 + t;
      } else if (y > 215) {
        r = 40 + x / 16, g = 90 + x / 8, bl = 30;
      } else {
        r = 150 + (x + y) / 20, g = 30 + (y % 60) / 12, bl = 30 + (x % 80) / 20;
      }
      auto c8 = [](int v) { return std::uint8_t(std::clamp(v, 0, 255)); };
      b.Pixels(x, y) = TRGB{c8(bl + n), c8(g + n), c8(r + n)};
    }
  return b;
}

}  // namespace

TEST(Convert, SixteenColoursFollowWhereThePictureHoldsItsColours) {
  const TIEBitmap src = roofAndFace();
  TIEBitmap dithered = src, plain = src;
  ConvertTo(dithered, 16, ieOrdered);
  ConvertTo(plain, 16, ieNoDither);
  // Close to the original pixel by pixel without dithering, and in the local mean with it.
  EXPECT_LT(blockError(src, plain, 1), 4.0);
  EXPECT_LT(blockError(src, dithered, 8), 1.5);
  // The face keeps its colour in both: its mean stays skin, not grey.
  for (const TIEBitmap* out : {&plain, &dithered}) {
    double sr = 0, sg = 0, sb = 0, n = 0;
    for (int y = 100; y < 180; ++y)
      for (int x = 200; x < 260; ++x) {
        const TRGB c = out->GetPixel(x, y);
        sr += c.r;
        sg += c.g;
        sb += c.b;
        ++n;
      }
    EXPECT_GT(sr / n - sb / n, 60.0) << (out == &plain ? "plain" : "dithered");
  }
  // The roof's shades share few entries: no two entries lie within 6 levels of each other.
  const auto& pal = plain.Palette();
  for (std::size_t i = 0; i < pal.size(); ++i)
    for (std::size_t j = i + 1; j < pal.size(); ++j)
      EXPECT_FALSE(std::abs(pal[i].r - pal[j].r) <= 6 && std::abs(pal[i].g - pal[j].g) <= 6 &&
                   std::abs(pal[i].b - pal[j].b) <= 6)
          << i << " " << j;
}

namespace {

// Error diffusion (Floyd and Steinberg) over a given palette: what the local means of a
// dithered picture can be, as a yardstick for the ordered dither.
TIEBitmap errorDiffused(const TIEBitmap& src, const std::vector<TRGB>& pal) {
  const int w = src.Width(), h = src.Height();
  std::vector<std::array<double, 3>> err(std::size_t(w + 2) * 2, {0, 0, 0});
  TIEBitmap out(w, h, ie24RGB);
  for (int y = 0; y < h; ++y) {
    auto* cur = &err[std::size_t((y & 1) * (w + 2))];
    auto* next = &err[std::size_t(((y + 1) & 1) * (w + 2))];
    for (int x = 0; x < w + 2; ++x) next[x] = {0, 0, 0};
    for (int x = 0; x < w; ++x) {
      const TRGB c = src.GetPixel(x, y);
      const double want[3] = {c.r + cur[x + 1][0], c.g + cur[x + 1][1], c.b + cur[x + 1][2]};
      std::size_t best = 0;
      double bestD = 1e300;
      for (std::size_t i = 0; i < pal.size(); ++i) {
        const double d = (want[0] - pal[i].r) * (want[0] - pal[i].r) + (want[1] - pal[i].g) * (want[1] - pal[i].g) +
                         (want[2] - pal[i].b) * (want[2] - pal[i].b);
        if (d < bestD) bestD = d, best = i;
      }
      out.Pixels(x, y) = pal[best];
      const double e[3] = {want[0] - pal[best].r, want[1] - pal[best].g, want[2] - pal[best].b};
      for (int q = 0; q < 3; ++q) {
        cur[x + 2][q] += e[q] * 7 / 16;
        next[x][q] += e[q] * 3 / 16;
        next[x + 1][q] += e[q] * 5 / 16;
        next[x + 2][q] += e[q] * 1 / 16;
      }
    }
  }
  return out;
}

// A photo-like picture whose colours reach the corners of the colour cube: a smooth field of
// colour, dark and bright parts, a saturated patch, and grain.
TIEBitmap photoWithExtremes() {
  const int w = 256, h = 192;
  TIEBitmap b(w, h, ie24RGB);
  std::uint32_t seed = 11;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      seed = seed * 1664525u + 1013904223u;
      const int n = int(seed >> 29) - 4;
      const double u = double(x) / w, v = double(y) / h;
      int r = int(255 * u), g = int(255 * v), bl = int(128 + 127 * std::sin(9 * u * v + 1));
      if (x < 40) r = g = bl = 6 + y / 32;                           // shadow
      if (x >= 216) r = g = bl = 250 - y / 64;                       // highlight
      if (y >= 150 && x >= 60 && x < 120) r = 230, g = 20, bl = 25;  // a red sign
      auto c8 = [](int c) { return std::uint8_t(std::clamp(c, 0, 255)); };
      b.Pixels(x, y) = TRGB{c8(bl + n), c8(g + n), c8(r + n)};
    }
  return b;
}

}  // namespace

TEST(Convert, SixteenColoursDitheredKeepTheLocalMeansAsWellAsErrorDiffusion) {
  // The ordered dither keeps each 8 x 8 block's mean colour at least as close as error
  // diffusion over the plain palette does, shadows, highlights and saturated colours included
  // (a palette of cluster means cannot mix the colours at the edges of the picture's range).
  for (const TIEBitmap& src : {photoWithExtremes(), roofAndFace(), colourful()}) {
    TIEBitmap dithered = src, plain = src;
    ConvertTo(dithered, 16, ieOrdered);
    ConvertTo(plain, 16, ieNoDither);
    ASSERT_LE(dithered.PaletteLength(), 16);
    const TIEBitmap diffused = errorDiffused(src, plain.Palette());
    const double ordered = blockError(src, dithered, 8), reference = blockError(src, diffused, 8);
    EXPECT_LE(ordered, reference) << src.Width() << " x " << src.Height() << ": " << ordered << " against "
                                  << reference;
  }
}

TEST(Convert, FewColoursAreKeptExactly) {
  TIEBitmap b(10, 10, ie24RGB);
  b.Fill(clRed);
  b.FillRect(QRect(0, 0, 5, 5), clBlue);
  b.FillRect(QRect(5, 5, 5, 5), RGBColor(1, 2, 3));
  b.SetAlpha(3, 3, 7);
  ConvertTo(b, 16, ieOrdered);
  ASSERT_EQ(b.PixelFormat(), ie8p);
  EXPECT_EQ(b.PaletteLength(), 3);
  EXPECT_EQ(b.GetPixel(0, 0), (TRGB{255, 0, 0}));
  EXPECT_EQ(b.GetPixel(9, 0), (TRGB{0, 0, 255}));
  EXPECT_EQ(b.GetPixel(9, 9), (TRGB{3, 2, 1}));
  EXPECT_EQ(b.Alpha(3, 3), 7);
  EXPECT_THROW(ConvertTo(b, 1, ieOrdered), std::invalid_argument);
  EXPECT_THROW(ConvertTo(b, 257, ieOrdered), std::invalid_argument);
}

TEST(Convert, LocalThresholdFindsTextOnAShadedPage) {
  // Dark text strokes on a background that goes from dark grey to white: one global threshold
  // cannot separate them, the local mean can.
  TIEBitmap b(200, 60, ie24RGB);
  for (int y = 0; y < 60; ++y)
    for (int x = 0; x < 200; ++x) {
      const std::uint8_t bg = std::uint8_t(60 + x * 190 / 199);
      const bool ink = (x % 20 == 10 || x % 20 == 11) && y > 10 && y < 50;
      const std::uint8_t v = ink ? std::uint8_t(bg * 0.4) : bg;
      b.Pixels(x, y) = TRGB{v, v, v};
    }
  ConvertToBWLocalThreshold(b, 8, ietMean, 4);
  ASSERT_EQ(b.PixelFormat(), ie1g);
  int inkBlack = 0, inkAll = 0, bgWhite = 0, bgAll = 0;
  for (int y = 12; y < 48; ++y)
    for (int x = 0; x < 200; ++x) {
      const bool ink = x % 20 == 10 || x % 20 == 11;
      const bool near = x % 20 >= 6 && x % 20 <= 15;
      const bool black = b.GetPixel(x, y).r == 0;
      if (ink) {
        ++inkAll;
        inkBlack += black;
      } else if (!near) {
        ++bgAll;
        bgWhite += !black;
      }
    }
  EXPECT_EQ(inkBlack, inkAll);
  EXPECT_EQ(bgWhite, bgAll);
  TIEBitmap g(3, 3, ie8g);
  EXPECT_THROW(ConvertToBWLocalThreshold(g, 0, ietMean, 4), std::invalid_argument);
}

TEST(Convert, GrayKeepsFormatAndAlpha) {
  TIEBitmap b = colourful(16, 16);
  b.SetAlpha(2, 3, 9);
  const TRGB before = b.GetPixel(5, 7);
  ConvertToGray(b);
  EXPECT_EQ(b.PixelFormat(), ie24RGB);
  const TRGB after = b.GetPixel(5, 7);
  EXPECT_EQ(after.r, after.g);
  EXPECT_EQ(after.g, after.b);
  EXPECT_EQ(after.r, Luminance(before));
  EXPECT_EQ(b.Alpha(2, 3), 9);
  TIEBitmap p(2, 1, ie8p);
  p.Palette() = {TRGB{0, 0, 255}, TRGB{0, 255, 0}};
  p.Scanline(0)[1] = 1;
  ConvertToGray(p);
  EXPECT_EQ(p.PixelFormat(), ie8p);
  EXPECT_EQ(p.GetPixel(0, 0), (TRGB{76, 76, 76}));
  EXPECT_EQ(p.GetPixel(1, 0), (TRGB{150, 150, 150}));
}
