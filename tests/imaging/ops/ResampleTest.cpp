#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "imaging/core/Parallel.h"
#include "imaging/proc/ops/Internal.h"
#include "imaging/proc/ops/Operations.h"
#include "imaging/proc/ops/Registry.h"

using namespace ie;
using namespace ie::ops;

namespace {

const TResampleFilter kFilters[] = {rfNone, rfTriangle, rfHermite, rfBell, rfBSpline, rfLanczos3, rfMitchell};

// The kernels as they are published, written out here independently of the engine.
double kernel(TResampleFilter f, double x) {
  x = std::fabs(x);
  auto sinc = [](double v) { return v == 0 ? 1.0 : std::sin(M_PI * v) / (M_PI * v); };
  switch (f) {
    case rfTriangle:
      return x < 1 ? 1 - x : 0;
    case rfHermite:
      return x < 1 ? 2 * x * x * x - 3 * x * x + 1 : 0;
    case rfBell:
      return x < 0.5 ? 0.75 - x * x : x < 1.5 ? 0.5 * (x - 1.5) * (x - 1.5) : 0;
    case rfBSpline:
      return x < 1 ? 0.5 * x * x * x - x * x + 2.0 / 3 : x < 2 ? std::pow(2 - x, 3) / 6 : 0;
    case rfLanczos3:
      return x < 3 ? sinc(x) * sinc(x / 3) : 0;
    case rfMitchell:
      return x < 1   ? (7 * x * x * x - 12 * x * x + 16.0 / 3) / 6
             : x < 2 ? (-7.0 / 3 * x * x * x + 12 * x * x - 20 * x + 32.0 / 3) / 6
                     : 0;
    default:
      return x < 0.5 ? 1 : 0;
  }
}

TIEBitmap filled(int w, int h, TIEPixelFormat pf, TRGB c) {
  TIEBitmap b(w, h, ie24RGB);
  b.Fill(TRGB2TColor(c));
  return b.ConvertedTo(pf);
}

}  // namespace

TEST(Resample, KernelsMatchTheirDefinitions) {
  for (TResampleFilter f : kFilters)
    for (double x = -3.2; x <= 3.2; x += 0.05)
      EXPECT_NEAR(ResampleKernel(f, x), kernel(f, x), 1e-9) << "filter " << f << " at " << x;
}

// A flat image stays exactly flat, whatever the filter, the scale and the format.
TEST(Resample, ConstantStaysConstant) {
  const TRGB c{37, 180, 222};
  const struct { int w, h; } sizes[] = {{1, 1}, {7, 3}, {13, 40}, {200, 9}, {64, 64}};
  for (TIEPixelFormat pf : {ie24RGB, ie32RGB, ie8g, ie48RGB, ie16g})
    for (TResampleFilter f : kFilters)
      for (auto s : sizes) {
        TIEBitmap b = filled(23, 17, pf, c);
        const TRGB expect = b.GetPixel(0, 0);
        Resample(b, s.w, s.h, f);
        ASSERT_EQ(b.Width(), s.w);
        ASSERT_EQ(b.Height(), s.h);
        ASSERT_EQ(b.PixelFormat(), pf);
        for (int y = 0; y < s.h; ++y)
          for (int x = 0; x < s.w; ++x)
            ASSERT_EQ(b.GetPixel(x, y), expect)
                << "format " << int(pf) << " filter " << f << " " << s.w << "x" << s.h << " at " << x << "," << y;
      }
}

// Upscaling one bright pixel on black draws the filter's kernel, normalised over the taps of
// each output pixel, sampled at the output pixel centres.
TEST(Resample, ImpulseGivesTheKernel) {
  const int in = 21, k = 4, out = in * k, centre = 10;
  for (TResampleFilter f : kFilters) {
    TIEBitmap b(in, 1, ie8g);
    b.Scanline(0)[centre] = 200;
    Resample(b, out, 1, f);
    for (int o = 0; o < out; ++o) {
      const double c = (o + 0.5) / k;  // in source pixels
      double sum = 0;
      for (int j = 0; j < in; ++j) sum += kernel(f, j + 0.5 - c);
      double expect = f == rfNone ? (int(std::floor(c)) == centre ? 200 : 0) : 200 * kernel(f, centre + 0.5 - c) / sum;
      expect = std::clamp(expect, 0.0, 255.0);
      EXPECT_NEAR(b.Scanline(0)[o], expect, 0.51) << "filter " << f << " output " << o;
    }
  }
}

// Downscaling widens the kernel by the factor: an impulse at 1/3 scale spreads over the
// kernel's support times three.
TEST(Resample, DownscaleWidensTheKernel) {
  TIEBitmap b(30, 1, ie8g);
  b.Scanline(0)[14] = 255;
  Resample(b, 10, 1, rfTriangle);
  // Output 4 covers source 12..14 (centre 13.5): weights at distances 1, 0, 1 / 3 ... over 3.
  double sum = 0;
  for (int j = 0; j < 30; ++j) sum += kernel(rfTriangle, (j + 0.5 - 13.5) / 3);
  EXPECT_NEAR(b.Scanline(0)[4], 255 * kernel(rfTriangle, (14.5 - 13.5) / 3) / sum, 0.51);
  EXPECT_NEAR(b.Scanline(0)[5], 255 * kernel(rfTriangle, (14.5 - 16.5) / 3) / sum, 0.51);
  EXPECT_EQ(b.Scanline(0)[3], 0);
  EXPECT_EQ(b.Scanline(0)[6], 0);
}

// A checkerboard halved with the triangle filter is flat mid grey inside; along the borders the
// cut-off kernel keeps 0.75 + 0.75 + 0.25 of its weight, so the border pixels are exactly what
// the normalised three taps give.
TEST(Resample, CheckerboardHalvesToGrey) {
  const int n = 32;
  TIEBitmap b(n, n, ie8g);
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) b.Scanline(y)[x] = (x + y) % 2 ? 255 : 0;
  Resample(b, n / 2, n / 2, rfTriangle);
  for (int y = 1; y < n / 2 - 1; ++y)
    for (int x = 1; x < n / 2 - 1; ++x) ASSERT_EQ(b.Scanline(y)[x], 128) << x << "," << y;
  // First column of row 5: rows were filtered first into flat 128, then the column pass sees a
  // flat column. Top-left corner: columns give 0.75*0+0.75*255+0.25*0 over 1.75 -> 109 in row 0
  // and 146 in row 1; the rows then mix those.
  const int r0 = (3 * 255 * 16384 / 7 + 8192) >> 14;  // 109
  EXPECT_EQ(r0, 109);
  EXPECT_NEAR(b.Scanline(5)[0], 128, 1);
  EXPECT_NEAR(b.Scanline(0)[0], (0.75 * 109 + 0.75 * 146 + 0.25 * 109) / 1.75, 1.01);
}

// The border pixels keep the colour of the border: nothing outside the image leaks in.
TEST(Resample, EdgesKeepTheirColour) {
  for (TResampleFilter f : kFilters)
    for (auto size : {std::pair{10, 8}, std::pair{90, 70}, std::pair{41, 29}}) {
      TIEBitmap b(40, 30, ie24RGB);
      b.Fill(clBlue);
      b.FillRect(QRect(0, 0, 20, 30), clRed);
      Resample(b, size.first, size.second, f);
      for (int y = 0; y < b.Height(); ++y) {
        ASSERT_EQ(b.GetColor(0, y), clRed) << "filter " << f;
        ASSERT_EQ(b.GetColor(b.Width() - 1, y), clBlue) << "filter " << f;
      }
    }
}

// Half opaque red, half transparent black: filtering premultiplied keeps the colour of every
// pixel that is not fully transparent, and alpha falls off smoothly.
TEST(Resample, AlphaEdgesDoNotDarken) {
  for (TResampleFilter f : kFilters) {
    TIEBitmap b(20, 6, ie24RGB);
    b.Fill(clBlack);
    b.FillRect(QRect(0, 0, 10, 6), clRed);
    TIEBitmap& a = *b.AlphaChannel();
    for (int y = 0; y < 6; ++y)
      for (int x = 0; x < 20; ++x) a.Scanline(y)[x] = x < 10 ? 255 : 0;
    Resample(b, 47, 9, f);
    ASSERT_TRUE(b.HasAlphaChannel());
    int partial = 0;
    for (int y = 0; y < b.Height(); ++y)
      for (int x = 0; x < b.Width(); ++x) {
        const int al = b.Alpha(x, y);
        if (al == 0) continue;
        if (al < 255) ++partial;
        ASSERT_EQ(b.GetColor(x, y), clRed) << "filter " << f << " at " << x << " alpha " << al;
      }
    if (f != rfNone) EXPECT_GT(partial, 0) << "filter " << f;
  }
}

// Formats: palette and 1-bit images get grey or colour levels, nearest keeps them; 16-bit
// samples stay 16-bit with their low bits; Lab's signed a and b are filtered as signed values.
TEST(Resample, Formats) {
  TIEBitmap one(16, 16, ie1g);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) one.SetPixel(x, y, (x + y) % 2 ? TRGB{255, 255, 255} : TRGB{});
  TIEBitmap nearest = one;
  Resample(nearest, 32, 32, rfNone);
  EXPECT_EQ(nearest.PixelFormat(), ie1g);
  EXPECT_EQ(nearest.GetPixel(2, 0), one.GetPixel(1, 0));
  EXPECT_EQ(nearest.GetPixel(3, 1), one.GetPixel(1, 0));
  Resample(one, 8, 8, rfTriangle);
  EXPECT_EQ(one.PixelFormat(), ie8g);
  EXPECT_EQ(one.Scanline(4)[4], 128);

  TIEBitmap pal(8, 8, ie24RGB);
  pal.Fill(clRed);
  pal.FillRect(QRect(0, 0, 4, 8), clBlue);
  pal.ConvertTo(ie8p);
  Resample(pal, 16, 16, rfBell);
  EXPECT_EQ(pal.PixelFormat(), ie24RGB);
  EXPECT_EQ(pal.GetColor(0, 0), clBlue);

  TIEBitmap deep(4, 4, ie48RGB);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) {
      auto* p = reinterpret_cast<std::uint16_t*>(deep.Scanline(y)) + 3 * x;
      p[0] = 1001, p[1] = 30003, p[2] = x < 2 ? 0 : 60000;
    }
  Resample(deep, 9, 9, rfTriangle);
  ASSERT_EQ(deep.PixelFormat(), ie48RGB);
  const auto* p = reinterpret_cast<const std::uint16_t*>(deep.Scanline(4));
  EXPECT_EQ(p[0], 1001);
  EXPECT_EQ(p[1], 30003);
  EXPECT_EQ(p[2], 0);
  EXPECT_EQ(p[3 * 8 + 2], 60000);

  TIEBitmap lab(6, 2, ieCIELab);
  for (int x = 0; x < 6; ++x) {
    lab.Scanline(0)[3 * x + 1] = lab.Scanline(1)[3 * x + 1] = std::uint8_t(std::int8_t(x < 3 ? -2 : 2));
    lab.Scanline(0)[3 * x + 2] = lab.Scanline(1)[3 * x + 2] = std::uint8_t(std::int8_t(-5));
  }
  Resample(lab, 3, 1, rfTriangle);
  EXPECT_EQ(std::int8_t(lab.Scanline(0)[3 * 1 + 1]), 0);  // -2 and 2 meet in the middle, not at 128
  EXPECT_EQ(std::int8_t(lab.Scanline(0)[3 * 1 + 2]), -5);
}

TEST(Resample, SameResultOnAnyNumberOfThreads) {
  TIEBitmap src(301, 257, ie24RGB);
  for (int y = 0; y < src.Height(); ++y)
    for (int x = 0; x < src.Width(); ++x)
      src.Pixels(x, y) = TRGB{std::uint8_t(x * 7 + y), std::uint8_t(x ^ y), std::uint8_t(y * 13)};
  for (TResampleFilter f : {rfLanczos3, rfMitchell})
    for (auto s : {std::pair{97, 80}, std::pair{640, 600}}) {
      TIEBitmap one = src, many = src;
      ie::SetThreadCount(1);
      Resample(one, s.first, s.second, f);
      ie::SetThreadCount(7);
      Resample(many, s.first, s.second, f);
      ie::SetThreadCount(0);
      EXPECT_TRUE(one.SamePixels(many)) << f;
    }
}

namespace {

// A plain two-pass resampler of 8-bit samples, the order and the rounding as the engine
// documents them: per output, the taps of the stretched kernel cut off at the borders, 14-bit
// weights normalised to sum exactly to one (the rounding error given to the largest weight), the
// column pass first when the image gets shorter and last when it gets taller.
struct RefTaps {
  int first;
  std::vector<int> k;     // 14-bit
  std::vector<double> d;  // the same before rounding
};

std::vector<RefTaps> refTaps(int in, int out, TResampleFilter f) {
  const double scale = double(in) / out, fs = std::max(1.0, scale), support = ResampleSupport(f) * fs;
  std::vector<RefTaps> all;
  for (int o = 0; o < out; ++o) {
    const double c = (o + 0.5) * scale;
    const int a = std::max(0, int(std::floor(c - support))), b = std::min(in - 1, int(std::ceil(c + support)));
    std::vector<double> w;
    int first = -1;
    double sum = 0;
    for (int j = a; j <= b; ++j) {
      const double v = ResampleKernel(f, (j + 0.5 - c) / fs);
      if (first < 0 && v == 0) continue;
      if (first < 0) first = j;
      w.push_back(v);
      sum += v;
    }
    while (!w.empty() && w.back() == 0) w.pop_back();
    if (w.empty() || std::fabs(sum) < 1e-12) {
      all.push_back({std::clamp(int(std::floor(c)), 0, in - 1), {1 << 14}, {1.0}});
      continue;
    }
    RefTaps t{first, {}, {}};
    int isum = 0, big = 0;
    for (std::size_t i = 0; i < w.size(); ++i) {
      t.d.push_back(w[i] / sum);
      t.k.push_back(int(std::lround(t.d.back() * (1 << 14))));
      isum += t.k.back();
      if (std::abs(t.k[i]) > std::abs(t.k[std::size_t(big)])) big = int(i);
    }
    t.k[std::size_t(big)] += (1 << 14) - isum;
    all.push_back(t);
  }
  return all;
}

std::uint8_t refSample(std::int64_t acc) { return std::uint8_t(std::clamp<std::int64_t>((acc + 8192) >> 14, 0, 255)); }

// s holds w x h pixels of c samples, rows packed.
std::vector<std::uint8_t> refResample(const std::vector<std::uint8_t>& s, int w, int h, int c, int nw, int nh,
                                      TResampleFilter f) {
  auto rows = [&](const std::vector<std::uint8_t>& in, int iw, int ih) {
    std::vector<std::uint8_t> out(std::size_t(nw) * c * ih);
    const auto taps = refTaps(iw, nw, f);
    for (int y = 0; y < ih; ++y)
      for (int o = 0; o < nw; ++o)
        for (int ch = 0; ch < c; ++ch) {
          std::int64_t acc = 0;
          for (std::size_t t = 0; t < taps[o].k.size(); ++t)
            acc += std::int64_t(in[(std::size_t(y) * iw + taps[o].first + t) * c + ch]) * taps[o].k[t];
          out[(std::size_t(y) * nw + o) * c + ch] = refSample(acc);
        }
    return out;
  };
  auto columns = [&](const std::vector<std::uint8_t>& in, int iw, int ih) {
    std::vector<std::uint8_t> out(std::size_t(iw) * c * nh);
    const auto taps = refTaps(ih, nh, f);
    for (int o = 0; o < nh; ++o)
      for (int x = 0; x < iw * c; ++x) {
        std::int64_t acc = 0;
        for (std::size_t t = 0; t < taps[o].k.size(); ++t)
          acc += std::int64_t(in[(std::size_t(taps[o].first) + t) * iw * c + x]) * taps[o].k[t];
        out[std::size_t(o) * iw * c + x] = refSample(acc);
      }
    return out;
  };
  if (nw == w && nh == h) return s;
  if (nh == h) return rows(s, w, h);
  if (nw == w) return columns(s, w, h);
  return nh < h ? rows(columns(s, w, h), w, nh) : columns(rows(s, w, h), nw, h);
}

}  // namespace

// The 8-bit passes (vector kernels or plain loops, rows fused in bands, any number of threads) give exactly
// the bytes of the plain reference: odd sizes, rows shorter and longer than a vector, both
// directions, one direction alone, noise with full black and white so that the sharper
// kernels overshoot and clamp.
TEST(Resample, EightBitPassesMatchAPlainReference) {
  const struct {
    int w, h, nw, nh;
  } sizes[] = {{37, 23, 11, 7}, {37, 23, 101, 53},  {131, 5, 263, 11}, {263, 11, 131, 5},
               {5, 40, 3, 97},  {70, 31, 70, 9},    {70, 31, 23, 31},  {1, 9, 4, 2},
               {9, 1, 2, 5},    {200, 64, 199, 65}, {64, 200, 21, 13}, {3, 3, 1, 1}};
  std::uint32_t seed = 12345;
  auto noise = [&] {
    seed = seed * 1664525u + 1013904223u;
    const std::uint8_t v = std::uint8_t(seed >> 24);
    return v < 40 ? 0 : v > 215 ? 255 : v;
  };
  for (TIEPixelFormat pf : {ie24RGB, ie32RGB, ie8g, ieCMYK})
    for (auto s : sizes) {
      TIEBitmap src(s.w, s.h, pf);
      const int c = src.BitCount() / 8;
      std::vector<std::uint8_t> packed;
      for (int y = 0; y < s.h; ++y)
        for (int i = 0; i < s.w * c; ++i) packed.push_back(src.Scanline(y)[i] = noise());
      for (TResampleFilter f : kFilters) {
        if (f == rfNone) continue;
        const auto expect = refResample(packed, s.w, s.h, c, s.nw, s.nh, f);
        for (int run = 0; run < 3; ++run) {
          // One thread, five, and the plain loops without the vector kernels.
          const int threads = run == 1 ? 5 : 1;
          TIEBitmap b = src;
          ie::SetThreadCount(threads);
          ops::detail::SetResampleVectorKernels(run != 2);
          Resample(b, s.nw, s.nh, f);
          ops::detail::SetResampleVectorKernels(true);
          ie::SetThreadCount(0);
          ASSERT_EQ(b.PixelFormat(), pf);
          for (int y = 0; y < s.nh; ++y)
            for (int i = 0; i < s.nw * c; ++i)
              ASSERT_EQ(int(b.Scanline(y)[i]), int(expect[std::size_t(y) * s.nw * c + i]))
                  << "format " << int(pf) << " filter " << f << " " << s.w << "x" << s.h << " to " << s.nw << "x"
                  << s.nh << " at sample " << i << " of row " << y << ", run " << run;
        }
      }
    }
}

// With transparency the colour is filtered premultiplied: the reference premultiplies, filters
// with the same taps in double precision and divides back, within a level and a half.
TEST(Resample, PremultipliedPassesMatchAReference) {
  const int w = 41, h = 19;
  TIEBitmap src(w, h, ie24RGB);
  TIEBitmap& a = *src.AlphaChannel();
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      src.Pixels(x, y) = TRGB{std::uint8_t(x * 6), std::uint8_t(255 - y * 13), std::uint8_t((x * y) & 0xFF)};
      a.Scanline(y)[x] = std::uint8_t(x < 7 ? 0 : x > 30 ? 255 : (x * 37 + y * 11) & 0xFF);
    }
  for (TResampleFilter f : {rfTriangle, rfLanczos3, rfMitchell})
    for (auto s : {std::pair{13, 7}, std::pair{89, 45}}) {
      const int nw = s.first, nh = s.second;
      const auto tx = refTaps(w, nw, f), ty = refTaps(h, nh, f);
      TIEBitmap b = src;
      Resample(b, nw, nh, f);
      for (int y = 0; y < nh; ++y)
        for (int x = 0; x < nw; ++x) {
          double acc[4] = {};
          for (std::size_t j = 0; j < ty[y].k.size(); ++j)
            for (std::size_t i = 0; i < tx[x].k.size(); ++i) {
              const int sx = tx[x].first + int(i), sy = ty[y].first + int(j);
              const double wt = tx[x].d[i] * ty[y].d[j], al = a.Scanline(sy)[sx];
              const TRGB p = src.Pixels(sx, sy);
              acc[0] += wt * p.r * al / 255, acc[1] += wt * p.g * al / 255, acc[2] += wt * p.b * al / 255;
              acc[3] += wt * al;
            }
          const double al = std::clamp(acc[3], 0.0, 255.0);
          ASSERT_NEAR(b.Alpha(x, y), al, 1.0) << f << " at " << x << "," << y;
          if (al < 32) continue;  // colour under little alpha is not compared (small errors grow there)
          const TRGB p = b.Pixels(x, y);
          const int got[3] = {p.r, p.g, p.b};
          for (int ch = 0; ch < 3; ++ch)
            ASSERT_NEAR(got[ch], std::clamp(acc[ch] * 255 / al, 0.0, 255.0), 1.5)
                << f << " " << nw << "x" << nh << " at " << x << "," << y << " channel " << ch;
        }
    }
}

TEST(Resample, OutputRowsAreWrittenWholePaddingIncluded) {
  // Widths whose rows are padded: the padding of the new bitmap is zero whatever the memory
  // held before, and the last pixel of each row is copied whole.
  TIEBitmap src(7, 5, ie24RGB);
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 7; ++x) src.Pixels(x, y) = TRGB{std::uint8_t(10 * x + y), std::uint8_t(200 - x), 77};
  for (TResampleFilter f : {rfNone, rfTriangle, rfLanczos3})
    for (auto s : {std::pair{5, 3}, std::pair{13, 9}}) {
      TIEBitmap out = src;
      Resample(out, s.first, s.second, f);
      ASSERT_EQ(out.Width(), s.first);
      for (int y = 0; y < out.Height(); ++y)
        for (int i = 3 * out.Width(); i < out.RowLen(); ++i) ASSERT_EQ(out.Scanline(y)[i], 0) << f << " " << y;
      if (f == rfNone) {
        const int last = s.first - 1, sx = std::min(6, (2 * last + 1) * 7 / (2 * s.first));
        for (int y = 0; y < out.Height(); ++y) {
          const int sy = std::min(4, (2 * y + 1) * 5 / (2 * s.second));
          EXPECT_EQ(out.Pixels(last, y), src.Pixels(sx, sy)) << y;
        }
      }
    }
}

TEST(Resample, BadSizes) {
  TIEBitmap b(4, 4);
  EXPECT_THROW(Resample(b, 0, 4, rfTriangle), std::invalid_argument);
  EXPECT_THROW(Resample(b, 4, -1, rfNone), std::invalid_argument);
  EXPECT_THROW(Resample(b, 70000, 4, rfTriangle), std::length_error);
  EXPECT_EQ(b.Width(), 4);
  EXPECT_EQ(AspectFit(400, 200, 100, 100), QSize(100, 50));
  EXPECT_EQ(AspectFit(200, 400, 1000, 100), QSize(50, 100));
}

TEST(ImageResize, PlacesTheImageByTheAlignments) {
  const struct {
    TIEHAlign h;
    TIEVAlign v;
    QPoint at;
  } cases[] = {{iehLeft, ievTop, {0, 0}},
               {iehCenter, ievBottom, {50, 50}},
               {iehRight, ievCenter, {100, 25}},
               {iehCenter, ievCenter, {50, 25}},
               {iehRight, ievBottom, {100, 50}}};
  for (const auto& c : cases) {
    TIEBitmap b(100, 100, ie24RGB);
    b.Fill(clRed);
    ImageResize(b, 200, 150, c.h, c.v, 255, clLime);
    ASSERT_EQ(b.Width(), 200);
    ASSERT_EQ(b.Height(), 150);
    EXPECT_EQ(b.GetColor(c.at.x(), c.at.y()), clRed);
    EXPECT_EQ(b.GetColor(c.at.x() + 99, c.at.y() + 99), clRed);
    if (c.at.x() > 0) EXPECT_EQ(b.GetColor(c.at.x() - 1, c.at.y()), clLime);
    if (c.at.y() > 0) EXPECT_EQ(b.GetColor(c.at.x(), c.at.y() - 1), clLime);
    if (c.at.x() + 100 < 200) EXPECT_EQ(b.GetColor(c.at.x() + 100, c.at.y()), clLime);
    EXPECT_FALSE(b.HasAlphaChannel());
  }
  // Smaller canvas: the middle of the image, cut.
  TIEBitmap b(10, 10, ie24RGB);
  for (int x = 0; x < 10; ++x) b.Pixels(x, 0) = TRGB{std::uint8_t(x), 0, 0};
  ImageResize(b, 4, 1, iehCenter, ievTop, 255, -1);
  for (int x = 0; x < 4; ++x) EXPECT_EQ(b.Pixels(x, 0).b, 3 + x);
  // A transparent fill makes an alpha channel; the old image stays opaque; -1 is white.
  TIEBitmap t(2, 2, ie24RGB);
  t.Fill(clBlack);
  ImageResize(t, 4, 2, iehLeft, ievTop, 0, -1);
  ASSERT_TRUE(t.HasAlphaChannel());
  EXPECT_EQ(t.Alpha(1, 1), 255);
  EXPECT_EQ(t.Alpha(2, 1), 0);
  EXPECT_EQ(t.GetColor(3, 0), clWhite);
}

TEST(ResampleRegistry, ParametersReachTheOperation) {
  auto calls = parseOperationList(
      "resample[width=30,height=20,filter=mitchell],resize[width=40,height=40,"
      "horizontal=center,vertical=bottom,background=#00FF00]");
  ASSERT_EQ(calls.size(), 2u);
  TIEBitmap b(60, 60);
  b.Fill(clRed);
  TOpContext ctx;
  calls[0].op->apply(b, calls[0].params, ctx);
  EXPECT_EQ(b.Width(), 30);
  EXPECT_EQ(b.Height(), 20);
  calls[1].op->apply(b, calls[1].params, ctx);
  EXPECT_EQ(b.Width(), 40);
  EXPECT_EQ(b.GetColor(5, 20), clRed);
  EXPECT_EQ(b.GetColor(5, 19), clLime);
  EXPECT_EQ(b.GetColor(4, 20), clLime);
  auto prop = parseOperationList("resample[width=100,height=100,proportional=true]");
  TIEBitmap c(60, 30);
  prop[0].op->apply(c, prop[0].params, ctx);
  EXPECT_EQ(c.Width(), 100);
  EXPECT_EQ(c.Height(), 50);
  EXPECT_THROW(parseOperationList("resample[filter=sharp]"), TOperationError);
}
