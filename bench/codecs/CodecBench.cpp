// Timing tool for the codec comparison (compare.sh): makes the deterministic test photo and times
// our decoders and encoders on it. Prints the median of the runs in seconds.
//   bench_codecs make DIR              writes DIR/photo.ppm, DIR/photo_q90.jpg, DIR/photo.png
//   bench_codecs decode FILE RUNS      load time of FILE
//   bench_codecs encode-png PPM RUNS OUT   PNG encode time at the default settings; OUT is the file
#include <QElapsedTimer>
#include <QFile>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "imaging/codecs/Codec.h"

using namespace ie;

namespace {

// Smooth gradients and soft shapes with sensor-like noise, 6000 x 4000.
TIEBitmap photo() {
  const int w = 6000, h = 4000;
  TIEBitmap b(w, h, ie24RGB);
  std::uint32_t s = 0x12345678;
  auto noise = [&] {
    s ^= s << 13;
    s ^= s >> 17;
    s ^= s << 5;
    return int(s % 17) - 8;
  };
  for (int y = 0; y < h; ++y) {
    TRGB* row = reinterpret_cast<TRGB*>(b.Scanline(y));
    for (int x = 0; x < w; ++x) {
      const double fx = x / double(w), fy = y / double(h);
      const double blob = std::exp(-((fx - 0.6) * (fx - 0.6) + (fy - 0.4) * (fy - 0.4)) * 12);
      const int r = int(90 + 120 * fx + 40 * std::sin(fy * 7) + 60 * blob) + noise();
      const int g = int(70 + 100 * fy + 30 * std::sin(fx * 5 + fy * 3)) + noise();
      const int bl = int(160 - 80 * fx * fy + 50 * blob) + noise();
      row[x] = TRGB{std::uint8_t(std::clamp(bl, 0, 255)), std::uint8_t(std::clamp(g, 0, 255)),
                    std::uint8_t(std::clamp(r, 0, 255))};
    }
  }
  return b;
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: bench_codecs make DIR | decode FILE RUNS | encode-png PPM RUNS OUT\n");
    return 2;
  }
  const QString cmd = argv[1];
  try {
    if (cmd == "make") {
      const QString dir = argv[2];
      const TIEBitmap b = photo();
      TIOParams p;
      SaveImageFile(dir + "/photo.ppm", b, p);
      p.JPEG_Quality = 90;
      SaveImageFile(dir + "/photo_q90.jpg", b, p);
      TIOParams pp;
      SaveImageFile(dir + "/photo.png", b, pp);
      return 0;
    }
    const int runs = argc > 3 ? std::max(1, std::atoi(argv[3])) : 5;
    std::vector<double> t;
    if (cmd == "decode") {
      for (int i = 0; i < runs; ++i) {
        TIEBitmap b;
        TIOParams p;
        QElapsedTimer timer;
        timer.start();
        LoadImageFile(argv[2], b, p);
        t.push_back(timer.nsecsElapsed() / 1e9);
      }
    } else if (cmd == "encode-png" && argc > 4) {
      TIEBitmap b;
      TIOParams p;
      LoadImageFile(argv[2], b, p);
      for (int i = 0; i < runs; ++i) {
        TIOParams wp;  // default settings
        QElapsedTimer timer;
        timer.start();
        SaveImageFile(argv[4], b, wp);
        t.push_back(timer.nsecsElapsed() / 1e9);
      }
    } else {
      std::fprintf(stderr, "unknown command\n");
      return 2;
    }
    std::printf("%.4f\n", median(t));
  } catch (const std::exception& e) {
    std::fprintf(stderr, "bench_codecs: %s\n", e.what());
    return 1;
  }
  return 0;
}
