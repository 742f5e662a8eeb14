// What a crash-recovery copy costs the window and what it costs the writing thread: a 6000 x
// 4000 page with an upper image layer (24-bit, about 144 MB of pixels) is copied as the window
// copies it (the only part on the window's thread; beside it plain bitmap copies on one thread),
// then put together and written as a layer file (on the
// recovery thread). Prints the medians in milliseconds, wall and CPU, side by side.
//   bench_recovery RUNS FOLDER
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

#include "app/RecoveryStore.h"
#include "layerfile/LayerFile.h"

using namespace ie;

namespace {

constexpr int kW = 6000, kH = 4000;

TIEBitmap picture(int seed) {
  TIEBitmap b(kW, kH, ie24RGB);
  std::uint32_t s = 0x9e3779b9u + std::uint32_t(seed);
  for (int y = 0; y < kH; ++y) {
    TRGB* row = reinterpret_cast<TRGB*>(b.Scanline(y));
    for (int x = 0; x < kW; ++x) {
      s ^= s << 13;
      s ^= s >> 17;
      s ^= s << 5;
      const int n = int(s % 9) - 4;
      row[x] = TRGB{std::uint8_t(std::clamp(x * 255 / kW + n, 0, 255)),
                    std::uint8_t(std::clamp(y * 255 / kH + n, 0, 255)), std::uint8_t(128 + n)};
    }
  }
  return b;
}

double cpuMs() { return double(std::clock()) * 1000.0 / CLOCKS_PER_SEC; }

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  const QString folder = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QDir::tempPath();
  TIELayerStack stack;
  stack.Background() = picture(1);
  stack.Add(std::make_unique<TIEImageLayer>(picture(2)));
  std::vector<double> copyWall, copyCpu, plainWall, writeWall, writeCpu;
  const QString file = folder + "/bench_recovery.lyr";
  for (int i = 0; i < runs; ++i) {
    QElapsedTimer t;
    double c = cpuMs();
    t.start();
    daubery::RecoverySnapshot snapshot = daubery::RecoverySnapshot::Take(stack);
    copyWall.push_back(double(t.nsecsElapsed()) / 1e6);
    copyCpu.push_back(cpuMs() - c);
    // Whole-copy reference: what copying the layers as bitmaps costs one thread.
    t.restart();
    {
      TIEBitmap a = stack.Background();
      TIEBitmap b = stack.ImageLayer(1)->Bitmap;
    }
    plainWall.push_back(double(t.nsecsElapsed()) / 1e6);
    TIOParams params;
    c = cpuMs();
    t.restart();
    std::unique_ptr<TIELayerStack> copy = snapshot.Build();
    SaveToFileIEN(file, *copy, params);
    writeWall.push_back(double(t.nsecsElapsed()) / 1e6);
    writeCpu.push_back(cpuMs() - c);
  }
  QFile::remove(file);
  std::printf("runs %d, 6000 x 4000, 2 image layers\n", runs);
  std::printf("window thread (copy):     wall %8.1f ms  cpu %8.1f ms\n", median(copyWall), median(copyCpu));
  std::printf("one-thread bitmap copies:  wall %8.1f ms\n", median(plainWall));
  std::printf("recovery thread (write):  wall %8.1f ms  cpu %8.1f ms\n", median(writeWall), median(writeCpu));
  return 0;
}
