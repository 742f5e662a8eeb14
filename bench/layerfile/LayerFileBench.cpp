// Timing tool for layer files: a 6000 x 4000 document with five full-size image layers (24-bit
// with alpha, about 480 MB of pixels) is saved and opened; the file size is compared with what
// single-threaded zlib at level 6 gives for the same raw bitmaps. Prints medians in seconds.
//   bench_layerfile save FILE RUNS     Save Layers time, wall and CPU, and the file size
//   bench_layerfile open FILE RUNS     Open Layers time of FILE
//   bench_layerfile zlib6              size and time of single-threaded zlib level 6 on the layers
#include <zlib.h>

#include <QElapsedTimer>
#include <QFile>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <vector>

#include "layerfile/LayerFile.h"
#include "layerfile/RawBitmap.h"

using namespace ie;

namespace {

constexpr int kW = 6000, kH = 4000, kLayers = 5;

// Smooth gradients and soft shapes with sensor-like noise; each layer a little different, with a
// soft alpha edge.
TIEBitmap photo(int seed) {
  TIEBitmap b(kW, kH, ie24RGB);
  TIEBitmap* alpha = b.AlphaChannel();
  std::uint32_t s = 0x12345678u + std::uint32_t(seed) * 7919u;
  auto noise = [&] {
    s ^= s << 13;
    s ^= s >> 17;
    s ^= s << 5;
    return int(s % 17) - 8;
  };
  const double cx = 0.3 + 0.1 * seed, cy = 0.6 - 0.05 * seed;
  for (int y = 0; y < kH; ++y) {
    TRGB* row = reinterpret_cast<TRGB*>(b.Scanline(y));
    std::uint8_t* a = alpha->Scanline(y);
    for (int x = 0; x < kW; ++x) {
      const double fx = x / double(kW), fy = y / double(kH);
      const double d = (fx - cx) * (fx - cx) + (fy - cy) * (fy - cy);
      const double blob = std::exp(-d * 12);
      const int r = int(90 + 120 * fx + 40 * std::sin(fy * (7 + seed)) + 60 * blob) + noise();
      const int g = int(70 + 100 * fy + 30 * std::sin(fx * 5 + fy * 3)) + noise();
      const int bl = int(160 - 80 * fx * fy + 50 * blob) + noise();
      row[x] = TRGB{std::uint8_t(std::clamp(bl, 0, 255)), std::uint8_t(std::clamp(g, 0, 255)),
                    std::uint8_t(std::clamp(r, 0, 255))};
      a[x] = std::uint8_t(std::clamp(int(400 - d * 900), 0, 255));
    }
  }
  return b;
}

TIELayerStack document() {
  TIELayerStack s;
  s.ImageLayer(0)->Bitmap = photo(0);
  for (int i = 1; i < kLayers; ++i) s.Add(std::make_unique<TIEImageLayer>(photo(i)));
  return s;
}

double cpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return double(t.tv_sec) + t.tv_nsec / 1e9;
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: bench_layerfile save FILE RUNS | open FILE RUNS | zlib6\n");
    return 2;
  }
  const QString mode = argv[1];
  if (mode == "zlib6") {
    TIELayerStack s = document();
    qint64 total = 0;
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < s.LayersCount(); ++i) {
      const QByteArray raw = RawBitmapBytes(s.ImageLayer(i)->Bitmap);
      std::vector<Bytef> out(compressBound(uLong(raw.size())));
      uLongf n = uLongf(out.size());
      compress2(out.data(), &n, reinterpret_cast<const Bytef*>(raw.constData()), uLong(raw.size()), 6);
      total += qint64(n);
    }
    std::printf("zlib6 single-threaded: %lld bytes in %.2f s\n", total, t.elapsed() / 1000.0);
    return 0;
  }
  if (argc < 4) return 2;
  const QString file = argv[2];
  const int runs = std::max(1, atoi(argv[3]));
  std::vector<double> wall, cpu;
  if (mode == "save") {
    TIELayerStack s = document();
    for (int r = 0; r < runs; ++r) {
      QElapsedTimer t;
      const double c0 = cpuSeconds();
      t.start();
      SaveLayerFile(file, s);
      wall.push_back(t.nsecsElapsed() / 1e9);
      cpu.push_back(cpuSeconds() - c0);
    }
    std::printf("save: median %.3f s wall, %.3f s CPU, %lld bytes\n", median(wall), median(cpu), QFile(file).size());
  } else if (mode == "open") {
    for (int r = 0; r < runs; ++r) {
      TIELayerStack s;
      QElapsedTimer t;
      const double c0 = cpuSeconds();
      t.start();
      LoadLayerFile(file, s);
      wall.push_back(t.nsecsElapsed() / 1e9);
      cpu.push_back(cpuSeconds() - c0);
      if (s.LayersCount() != kLayers) return 1;
    }
    std::printf("open: median %.3f s wall, %.3f s CPU\n", median(wall), median(cpu));
  }
  return 0;
}
