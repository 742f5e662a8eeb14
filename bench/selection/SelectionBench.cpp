// The selection on a 4000 x 3000 canvas: an anti-aliased freehand outline of 2000 points beside
// Qt's own anti-aliased path filler on the same shape (an 8-bit coverage image of the shape's
// box), a contiguous and a global magic wand on a photo-like picture, the outline the view draws
// for the marching ants, and an operation kept inside a soft selection.
#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <cmath>
#include <numbers>
#include <random>

#include "imaging/core/Selection.h"

using namespace ie;

namespace {

constexpr int kW = 4000, kH = 3000;

// The radius stays between 992 and 1408 around (2000, 1500), so y runs from 92 to 2908 at the most
// and the shape never leaves the canvas. The fixed seed gives every call the same points, so both
// fillers work on one shape.
QPolygonF wobblyLoop() {
  QPolygonF p;
  std::mt19937 rng(3);
  std::uniform_real_distribution<double> jitter(-8, 8);
  for (int i = 0; i < 2000; ++i) {
    const double a = 2 * std::numbers::pi * i / 2000;
    const double r = 1200 + 200 * std::sin(7 * a) + jitter(rng);
    p << QPointF(2000 + r * std::cos(a), 1500 + r * std::sin(a));
  }
  return p;
}

TIEBitmap photo() {
  TIEBitmap b(kW, kH, ie24RGB);
  std::mt19937 rng(1);
  for (int y = 0; y < kH; ++y) {
    TRGB* row = reinterpret_cast<TRGB*>(b.Scanline(y));
    for (int x = 0; x < kW; ++x) {
      // The horizon waves between rows 900 and 1500, which puts the wand's start (10, 10) in the
      // sky. The noise n is 0 to 7 and moves red and green together, so two sky pixels differ by
      // at most 7 in a channel, below the 16 given to the wand.
      const bool sky = y < 1200 + 300 * std::sin(x / 500.0);
      const std::uint8_t n = std::uint8_t(rng() & 7);
      row[x] = sky ? TRGB{std::uint8_t(200 + n), std::uint8_t(150 + n), 90} : TRGB{40, std::uint8_t(110 + n), 60};
    }
  }
  return b;
}

void LassoOurs(benchmark::State& state) {
  const QPolygonF loop = wobblyLoop();
  TIESelection s(QSize(kW, kH));
  for (auto _ : state) {
    s.SelectLasso(loop);
    benchmark::DoNotOptimize(s.BoundingRect());
  }
}
BENCHMARK(LassoOurs)->Unit(benchmark::kMillisecond);

void LassoQtPathFill(benchmark::State& state) {
  const QPolygonF loop = wobblyLoop();
  // Rounded outwards to whole pixels, so no fractional point of the outline falls outside the
  // image.
  const QRect box = loop.boundingRect().toAlignedRect();
  for (auto _ : state) {
    QImage img(box.size(), QImage::Format_Alpha8);
    // A new QImage holds undefined bytes, and the fill blends its edge coverage over what is
    // there.
    img.fill(0);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(-box.topLeft());
    QPainterPath path;
    path.addPolygon(loop);
    path.setFillRule(Qt::OddEvenFill);
    p.fillPath(path, Qt::black);
    p.end();
    benchmark::DoNotOptimize(img.constBits());
  }
}
BENCHMARK(LassoQtPathFill)->Unit(benchmark::kMillisecond);

void MagicWand(benchmark::State& state) {
  const TIEBitmap b = photo();
  TIESelection s(QSize(kW, kH));
  for (auto _ : state) {
    s.SelectMagicWand(b, 10, 10, 16, state.range(0) != 0);
    benchmark::DoNotOptimize(s.BoundingRect());
  }
}
BENCHMARK(MagicWand)->Arg(1)->Arg(0)->ArgNames({"contiguous"})->Unit(benchmark::kMillisecond);

void Outline(benchmark::State& state) {
  TIESelection s(QSize(kW, kH));
  // Made before the loop so that its cost stays out of the outline's time.
  s.SelectLasso(wobblyLoop());
  for (auto _ : state) benchmark::DoNotOptimize(s.Outline());
}
BENCHMARK(Outline)->Unit(benchmark::kMillisecond);

void ApplyInside(benchmark::State& state) {
  TIESelection s(QSize(kW, kH));
  s.SelectLasso(wobblyLoop());
  TIEBitmap b = photo();
  for (auto _ : state) {
    // Each pass inverts what the last one left in b, so no fresh copy of the picture enters the
    // time.
    s.ApplyInside(b, [](TIEBitmap& bmp) {
      for (int y = 0; y < bmp.Height(); ++y) {
        std::uint8_t* p = bmp.Scanline(y);
        for (int x = 0; x < bmp.Width() * 3; ++x) p[x] = std::uint8_t(255 - p[x]);
      }
    });
    benchmark::DoNotOptimize(b.Data());
  }
}
BENCHMARK(ApplyInside)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
