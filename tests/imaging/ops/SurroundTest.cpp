// The retinex surround computes wide blurs on a reduced plane; it must stay close to a true
// Gaussian.
#include <gtest/gtest.h>

#include <cmath>

#include "Fixtures.h"
#include "imaging/proc/ops/Internal.h"

using namespace ie;

// Blurs a grey checkerboard once with Surround and once with a slow, direct Gaussian, and bounds
// the difference at three widths. For each sigma the reference is built first, a horizontal pass
// into tmp and a vertical one into ref; then Surround, made from the same bitmap, is read row by
// row. The mean and the largest error have separate limits, so a local error cannot hide in a good
// average.
TEST(Surround, WideBlurIsCloseToAGaussian) {
  const int w = 360, h = 240;
  TIEBitmap b(w, h, ie24RGB);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const std::uint8_t v = std::uint8_t(((x / 30 + y / 20) % 2) ? 220 : 30);
      b.Pixels(x, y) = TRGB{v, v, v};
    }
  for (double sigma : {3.0, 30.0, 90.0}) {
    // Reference: separable Gaussian with edges clamped, in doubles.
    const int r = int(std::ceil(4 * sigma));
    std::vector<double> k(std::size_t(2 * r + 1));
    double sum = 0;
    for (int i = -r; i <= r; ++i) sum += k[std::size_t(i + r)] = std::exp(-i * i / (2 * sigma * sigma));
    // Weights that total 1 keep flat areas at their level although the tails are cut at 4 sigma.
    for (double& v : k) v /= sum;
    std::vector<double> tmp(std::size_t(w) * h), ref(std::size_t(w) * h);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        double a = 0;
        // At sigma 90 the radius is 360, the full image width, so the window overruns an edge at
        // every x.
        for (int i = -r; i <= r; ++i) a += k[std::size_t(i + r)] * b.Pixels(std::clamp(x + i, 0, w - 1), y).g;
        tmp[std::size_t(y) * w + x] = a;
      }
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        double a = 0;
        for (int i = -r; i <= r; ++i)
          a += k[std::size_t(i + r)] * tmp[std::size_t(std::clamp(y + i, 0, h - 1)) * w + x];
        ref[std::size_t(y) * w + x] = a;
      }
    const ie::ops::detail::Surround s(b, 1, sigma);
    std::vector<float> row(static_cast<std::size_t>(w));
    double worst = 0, mean = 0;
    for (int y = 0; y < h; ++y) {
      s.Row(y, row.data());
      for (int x = 0; x < w; ++x) {
        const double d = std::fabs(row[std::size_t(x)] - ref[std::size_t(y) * w + x]);
        worst = std::max(worst, d);
        mean += d;
      }
    }
    mean /= double(w) * h;
    EXPECT_LT(mean, 1.5) << sigma;
    EXPECT_LT(worst, 6.0) << sigma;
  }
}
