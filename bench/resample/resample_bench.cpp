// Times the resampler on a 6000 x 4000 RGB photo-like image: every filter, down to 1500 x 1000
// and up to 12000 x 8000, on one thread and on all of them. Prints the median wall and CPU
// time of the runs in milliseconds (after one untimed run of each case).
//
//   bench_resample [--reps=N] [--filters=lanczos3,...] [--alpha] [--grey] [--write-photo=FILE.ppm]
//
// --alpha gives the photo an alpha channel that is not all opaque (filtered premultiplied);
// --grey makes it 8-bit grey.
#include <sys/resource.h>

#include <QString>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "imaging/core/Parallel.h"
#include "imaging/proc/ops/Operations.h"

using namespace ie;

namespace {

TIEBitmap photo(int w, int h) {
  TIEBitmap b(w, h, ie24RGB);
  ParallelFor(0, h, [&](int y0, int y1) {
    for (int y = y0; y < y1; ++y)
      for (int x = 0; x < w; ++x) {
        const double v = std::sin(x * 0.013) * std::cos(y * 0.021) + 0.3 * std::sin((x + y) * 0.11);
        const unsigned n = unsigned(x * 2654435761u ^ y * 40503u) >> 27;
        b.Pixels(x, y) = TRGB{std::uint8_t(128 + 90 * v + n), std::uint8_t(100 + 60 * std::sin(x * 0.002) + n),
                              std::uint8_t((x / 7 + y / 5) & 0xFF)};
      }
  });
  return b;
}

double cpuSeconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_utime.tv_sec + u.ru_stime.tv_sec + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  int reps = 5;
  std::string only;
  bool alpha = false, grey = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], "--reps=", 7) == 0) reps = std::max(1, std::atoi(argv[i] + 7));
    if (std::strncmp(argv[i], "--filters=", 10) == 0) only = argv[i] + 10;
    if (std::strcmp(argv[i], "--alpha") == 0) alpha = true;
    if (std::strcmp(argv[i], "--grey") == 0) grey = true;
    if (std::strncmp(argv[i], "--write-photo=", 14) == 0) {
      const TIEBitmap b = photo(6000, 4000);
      std::FILE* f = std::fopen(argv[i] + 14, "wb");
      if (!f) return 1;
      std::fprintf(f, "P6\n%d %d\n255\n", b.Width(), b.Height());
      std::vector<std::uint8_t> row(std::size_t(b.Width()) * 3);
      for (int y = 0; y < b.Height(); ++y) {
        for (int x = 0; x < b.Width(); ++x) {
          const TRGB p = b.Pixels(x, y);
          row[3 * x] = p.r, row[3 * x + 1] = p.g, row[3 * x + 2] = p.b;
        }
        std::fwrite(row.data(), 1, row.size(), f);
      }
      std::fclose(f);
      return 0;
    }
  }
  const struct {
    const char* name;
    TResampleFilter f;
  } filters[] = {{"none", rfNone},       {"triangle", rfTriangle}, {"hermite", rfHermite},  {"bell", rfBell},
                 {"bspline", rfBSpline}, {"lanczos3", rfLanczos3}, {"mitchell", rfMitchell}};
  TIEBitmap src = photo(6000, 4000);
  if (grey) src.ConvertTo(ie8g);
  if (alpha) {
    TIEBitmap& a = *src.AlphaChannel();
    for (int y = 0; y < a.Height(); ++y)
      for (int x = 0; x < a.Width(); ++x) a.Scanline(y)[x] = std::uint8_t(x * 255 / a.Width());
  }
  const int all = ThreadCount();
  std::printf("%-10s %-6s %7s %10s %10s\n", "filter", "to", "threads", "wall ms", "cpu ms");
  for (const auto& f : filters) {
    if (!only.empty() && ("," + only + ",").find("," + std::string(f.name) + ",") == std::string::npos) continue;
    for (const auto& [label, w, h] : {std::tuple{"down", 1500, 1000}, std::tuple{"up", 12000, 8000}})
      for (int threads : {1, all}) {
        SetThreadCount(threads);
        std::vector<double> wall, cpu;
        // One run first, untimed: the first time the process needs this much memory the system
        // has to find fresh pages for it, which is the system's cost, not the resampler's.
        for (int r = -1; r < reps; ++r) {
          TIEBitmap b = src;
          const double c0 = cpuSeconds();
          const auto t0 = std::chrono::steady_clock::now();
          ops::Resample(b, w, h, f.f);
          const auto t1 = std::chrono::steady_clock::now();
          if (r < 0) continue;
          cpu.push_back((cpuSeconds() - c0) * 1000);
          wall.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
        }
        std::printf("%-10s %-6s %7d %10.1f %10.1f\n", f.name, label, threads, median(wall), median(cpu));
        std::fflush(stdout);
      }
  }
  SetThreadCount(0);
  return 0;
}
