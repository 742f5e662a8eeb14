// Timing of the image operations on a 6000 x 4000 RGB photo-like image, on one thread and on
// several (the argument is the thread count). peers.sh runs the same work in other image
// libraries side by side; the ratio of the 1-thread and 8-thread rows shows the parallel gain.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "imaging/core/Parallel.h"
#include "imaging/proc/ops/Operations.h"

using namespace ie;
using namespace ie::ops;

namespace {

constexpr int kW = 6000, kH = 4000;

// Smooth colour fields with edges and a little noise, like a photo.
const TIEBitmap& photo() {
  static const TIEBitmap img = [] {
    TIEBitmap b(kW, kH, ie24RGB);
    std::uint32_t seed = 1;
    for (int y = 0; y < kH; ++y) {
      TRGB* row = reinterpret_cast<TRGB*>(b.Scanline(y));
      for (int x = 0; x < kW; ++x) {
        seed = seed * 1664525u + 1013904223u;
        const int n = int(seed >> 28) - 8;
        const double u = double(x) / kW, v = double(y) / kH;
        const int block = ((x / 300) + (y / 300)) % 3;
        auto lvl = [&](double c) { return std::uint8_t(std::clamp(int(c * 180 + 20 + n + block * 15), 0, 255)); };
        row[x] = TRGB{lvl(0.5 + 0.5 * std::cos(7 * u * v)), lvl(0.5 + 0.5 * std::sin(5 * v + 2 * u)),
                      lvl(0.5 + 0.5 * std::sin(6 * u + 1) * std::cos(4 * v))};
      }
    }
    return b;
  }();
  return img;
}

// A scanned page: white with lines of dark bars, skewed by 3.5 degrees.
const TIEBitmap& page() {
  static const TIEBitmap img = [] {
    TIEBitmap b(2480, 3508, ie24RGB);  // A4 at 300 dpi
    b.Fill(clWhite);
    std::uint32_t seed = 7;
    for (int line = 0; 200 + line * 60 + 30 < b.Height() - 200; ++line) {
      int x = 200;
      while (x < b.Width() - 200) {
        seed = seed * 1664525u + 1013904223u;
        const int x1 = std::min(b.Width() - 200, x + 40 + int(seed >> 24) % 160);
        for (int y = 200 + line * 60; y < 230 + line * 60; ++y)
          for (int xx = x; xx < x1; ++xx) b.Pixels(xx, y) = TRGB{30, 30, 30};
        x = x1 + 25;
      }
    }
    Rotate(b, 3.5, ierBilinear, clWhite);
    return b;
  }();
  return img;
}

template <class F>
void runOnCopy(benchmark::State& state, const TIEBitmap& src, F f) {
  SetThreadCount(int(state.range(0)));
  for (auto _ : state) {
    state.PauseTiming();
    TIEBitmap b = src;
    state.ResumeTiming();
    f(b);
    benchmark::DoNotOptimize(b.Data());
  }
  state.SetItemsProcessed(state.iterations() * std::int64_t(src.Width()) * src.Height());
  SetThreadCount(0);
}

void BM_HistAutoEqualize(benchmark::State& s) {
  runOnCopy(s, photo(), [](TIEBitmap& b) { HistAutoEqualize(b); });
}
void BM_AutoSharp(benchmark::State& s) {
  runOnCopy(s, photo(), [](TIEBitmap& b) { AutoSharp(b, 68, 0.035); });
}
void BM_AutoImageEnhance1(benchmark::State& s) {
  runOnCopy(s, photo(), [](TIEBitmap& b) { AutoImageEnhance1(b, 60, 20, 25, 2); });
}
void BM_AutoImageEnhance2(benchmark::State& s) {
  runOnCopy(s, photo(), [](TIEBitmap& b) { AutoImageEnhance2(b, 3, 2, 1.8, 200, true); });
}
void BM_AutoImageEnhance3(benchmark::State& s) {
  runOnCopy(s, photo(), [](TIEBitmap& b) { AutoImageEnhance3(b, 0.35, 80); });
}
void BM_AdjustGainOffset(benchmark::State& s) {
  runOnCopy(s, photo(), [](TIEBitmap& b) { AdjustGainOffset(b); });
}
void BM_WhiteBalance_GrayWorld(benchmark::State& s) {
  runOnCopy(s, photo(), [](TIEBitmap& b) { WhiteBalance_GrayWorld(b); });
}
void BM_LocalThreshold(benchmark::State& s) {
  runOnCopy(s, photo(), [](TIEBitmap& b) { ConvertToBWLocalThreshold(b, 8, ietMean, 4); });
}
void BM_ConvertTo256(benchmark::State& s) {
  runOnCopy(s, photo(), [](TIEBitmap& b) { ConvertTo(b, 256, ieOrdered); });
}
void BM_PencilSketch(benchmark::State& s) {
  runOnCopy(s, photo(),
            [](TIEBitmap& b) { PencilSketch(b, 2, 2147483647, 4, 0.5, 1.0, 0.1, 0.1, 0.5, 4.0, false, true); });
}
void BM_Rotate90(benchmark::State& s) {
  runOnCopy(s, photo(), [](TIEBitmap& b) { Rotate(b, 90, ierFast, -1); });
}
void BM_RotateBilinear(benchmark::State& s) {
  runOnCopy(s, photo(), [](TIEBitmap& b) { Rotate(b, 3.5, ierBilinear, clWhite); });
}
void BM_Flip(benchmark::State& s) {
  runOnCopy(s, photo(), [](TIEBitmap& b) { Flip(b, fdHorizontal); });
}
void BM_ConvertToGray(benchmark::State& s) {
  runOnCopy(s, photo(), [](TIEBitmap& b) { ConvertToGray(b); });
}
void BM_Brighten(benchmark::State& s) {
  runOnCopy(s, photo(), [](TIEBitmap& b) { AdjustBrightnessContrastSaturation(b, 10, 0, 0); });
}
void BM_SkewDetection(benchmark::State& s) {
  SetThreadCount(int(s.range(0)));
  const TIEBitmap& p = page();
  for (auto _ : s) benchmark::DoNotOptimize(SkewDetection(p, 0, 30, 0.1, false));
  SetThreadCount(0);
}
void BM_Deskew(benchmark::State& s) {
  runOnCopy(s, page(), [](TIEBitmap& b) {
    RotateAndCrop(b, SkewDetection(b, 0, 30, 0.1, false), ierFast, 1.3, iecaSkewedDocument);
  });
}

// One parallel loop over the 900 rows of a 1500-pixel-wide strip with little work per row: what
// handing a loop to the pool and waiting for it costs (a repaint runs a few such loops).
void BM_ParallelForSmallLoop(benchmark::State& s) {
  SetThreadCount(int(s.range(0)));
  std::vector<std::uint32_t> rows(900 * 1500, 1);
  for (auto _ : s) {
    ie::ParallelFor(0, 900, [&](int y0, int y1) {
      for (int y = y0; y < y1; ++y)
        for (int x = 0; x < 1500; ++x) rows[std::size_t(y) * 1500 + x] += std::uint32_t(x ^ y);
    });
    benchmark::DoNotOptimize(rows.data());
  }
  SetThreadCount(0);
}
BENCHMARK(BM_ParallelForSmallLoop)->Arg(1)->Arg(4)->Arg(8)->Unit(benchmark::kMicrosecond)->UseRealTime();

void configure(benchmark::internal::Benchmark* b) {
  b->Arg(1)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);
}
BENCHMARK(BM_HistAutoEqualize)->Apply(configure);
BENCHMARK(BM_AutoSharp)->Apply(configure);
BENCHMARK(BM_AutoImageEnhance1)->Apply(configure);
BENCHMARK(BM_AutoImageEnhance2)->Apply(configure);
BENCHMARK(BM_AutoImageEnhance3)->Apply(configure);
BENCHMARK(BM_AdjustGainOffset)->Apply(configure);
BENCHMARK(BM_WhiteBalance_GrayWorld)->Apply(configure);
BENCHMARK(BM_LocalThreshold)->Apply(configure);
BENCHMARK(BM_ConvertTo256)->Apply(configure);
BENCHMARK(BM_PencilSketch)->Apply(configure);
BENCHMARK(BM_Flip)->Apply(configure);
BENCHMARK(BM_ConvertToGray)->Apply(configure);
BENCHMARK(BM_Brighten)->Apply(configure);
BENCHMARK(BM_Rotate90)->Apply(configure);
BENCHMARK(BM_RotateBilinear)->Apply(configure);
BENCHMARK(BM_SkewDetection)->Apply(configure);
BENCHMARK(BM_Deskew)->Apply(configure);

}  // namespace

// --write-photo=FILE (or --write-page=FILE, the skewed page) writes the image as a binary PPM
// for the peers' side of peers.sh and exits.
int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool isPhoto = arg.rfind("--write-photo=", 0) == 0, isPage = arg.rfind("--write-page=", 0) == 0;
    if (isPhoto || isPage) {
      const TIEBitmap& b = isPhoto ? photo() : page();
      std::FILE* f = std::fopen(arg.substr(arg.find('=') + 1).c_str(), "wb");
      if (!f) return 1;
      std::fprintf(f, "P6\n%d %d\n255\n", b.Width(), b.Height());
      std::vector<std::uint8_t> row(std::size_t(b.Width()) * 3);
      for (int y = 0; y < b.Height(); ++y) {
        const std::uint8_t* s = b.Scanline(y);
        for (int x = 0; x < b.Width(); ++x) {
          row[std::size_t(x) * 3] = s[3 * x + 2];
          row[std::size_t(x) * 3 + 1] = s[3 * x + 1];
          row[std::size_t(x) * 3 + 2] = s[3 * x];
        }
        std::fwrite(row.data(), 1, row.size(), f);
      }
      return std::fclose(f) == 0 ? 0 : 1;
    }
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
