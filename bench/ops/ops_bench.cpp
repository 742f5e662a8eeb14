// Timing of the image operations on a 6000 x 4000 RGB photo-like image, on one thread and on
// several (the argument is the thread count). Each runs an entry of the operation registry with
// its button's arguments, as the window and the command line do. peers.sh runs the same work in other image
// libraries side by side; the ratio of the 1-thread and 8-thread rows shows the parallel gain.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "imaging/core/Parallel.h"
#include "imaging/proc/ops/Operations.h"
#include "imaging/proc/ops/Registry.h"

using namespace ie;
using namespace ie::ops;

namespace {

constexpr int kW = 6000, kH = 4000;
// The scanned page's skew, and the smooth rotation the benchmark times.
constexpr const char* kSkew = "rotate[angle=3.5,antialias=bilinear,background=#FFFFFF]";

const ops::TOperationCall& call(const char* text);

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
    const ops::TOperationCall& skew = call(kSkew);
    ops::TOpContext ctx;
    skew.op->apply(b, skew.params, ctx);
    return b;
  }();
  return img;
}

// One entry of the registry (imaging/proc/ops/Registry.h), with parameters in the command line's
// notation where the benchmark differs from the button: the arguments are the registry's.
const ops::TOperationCall& call(const char* text) {
  static std::map<std::string, ops::TOperationCall> calls;  // nodes stay where they are
  auto it = calls.find(text);
  if (it == calls.end()) it = calls.emplace(text, std::move(ops::parseOperationList(text).at(0))).first;
  return it->second;
}

void runOnCopy(benchmark::State& state, const TIEBitmap& src, const ops::TOperationCall& c) {
  SetThreadCount(int(state.range(0)));
  for (auto _ : state) {
    state.PauseTiming();
    TIEBitmap b = src;
    ops::TOpContext ctx;
    state.ResumeTiming();
    c.op->apply(b, c.params, ctx);
    benchmark::DoNotOptimize(b.Data());
  }
  state.SetItemsProcessed(state.iterations() * std::int64_t(src.Width()) * src.Height());
  SetThreadCount(0);
}

// Benchmark name, operation with its parameters, image.
struct TCase {
  const char* name;
  const char* operation;
  const TIEBitmap& (*image)();
};
const TCase kCases[] = {
    {"BM_HistAutoEqualize", "equalize", photo},
    {"BM_AutoSharp", "auto-sharp", photo},
    {"BM_AutoImageEnhance1", "auto-enhance-1", photo},
    {"BM_AutoImageEnhance2", "auto-enhance-2", photo},
    {"BM_AutoImageEnhance3", "auto-enhance-3", photo},
    {"BM_AdjustGainOffset", "gain-offset", photo},
    {"BM_WhiteBalance_GrayWorld", "gray-world", photo},
    {"BM_LocalThreshold", "convert-1bit", photo},
    {"BM_ConvertTo256", "convert-8bit", photo},
    {"BM_PencilSketch", "pencil-sketch-gray", photo},
    {"BM_Flip", "flip-h", photo},
    {"BM_ConvertToGray", "gray", photo},
    {"BM_Brighten", "brighten", photo},
    {"BM_Rotate90", "rotate", photo},
    {"BM_RotateBilinear", kSkew, photo},
    {"BM_Deskew", "deskew", page},
};

// The search of the deskew entry alone, with that entry's parameters.
void BM_SkewDetection(benchmark::State& s) {
  SetThreadCount(int(s.range(0)));
  const TIEBitmap& p = page();
  const ops::TOpParams& d = call("deskew").params;
  for (auto _ : s)
    benchmark::DoNotOptimize(
        SkewDetection(p, d.Int("resample-width"), d.Int("angle-range"), d.Double("precision"), d.Bool("edge-detect")));
  SetThreadCount(0);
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

void registerAll() {
  for (const TCase& c : kCases)
    benchmark::RegisterBenchmark(c.name, [c](benchmark::State& s) {
      runOnCopy(s, c.image(), call(c.operation));
    })->Apply(configure);
  benchmark::RegisterBenchmark("BM_SkewDetection", BM_SkewDetection)->Apply(configure);
}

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
  registerAll();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
