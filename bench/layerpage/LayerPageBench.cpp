// Timing and memory tool for a large page of layers. On a 6000 x 4000 page with one layer of each
// kind above the background it prints medians (wall and CPU milliseconds) of:
//   full      the whole page composed from the cached renderings of the layers, on all cores
//             and on one thread
//   images    the same page with five image layers of the same size in place of the kinds
// and the resident memory added by a 100 x 100 shape layer (shown once, so its rendering exists)
// on that page.
// bench_layerpage [runs]
#include <QElapsedTimer>
#include <QGuiApplication>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "imaging/core/Parallel.h"
#include "imaging/layers/LayerStack.h"

using namespace ie;

namespace {

double cpuMs() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

long rssKb() {
  std::ifstream f("/proc/self/status");
  std::string line;
  while (std::getline(f, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
  return -1;
}

struct Figure {
  double wall, cpu;
};

Figure median(int runs, const std::function<void()>& work) {
  std::vector<double> w, c;
  for (int i = 0; i < runs; ++i) {
    QElapsedTimer t;
    const double c0 = cpuMs();
    t.start();
    work();
    w.push_back(t.nsecsElapsed() / 1e6);
    c.push_back(cpuMs() - c0);
  }
  std::sort(w.begin(), w.end());
  std::sort(c.begin(), c.end());
  return {w[w.size() / 2], c[c.size() / 2]};
}

void print(const char* what, Figure f) { std::printf("%-48s %9.2f ms wall %9.2f ms CPU\n", what, f.wall, f.cpu); }

void placeLayer(TIELayer& l, int i) {
  l.SetWidth(1800);
  l.SetHeight(1400);
  l.PosX = 200 + i * 700;
  l.PosY = 150 + (i % 3) * 800;
}

std::unique_ptr<TIELayer> makeLayer(TIELayerKind k) {
  switch (k) {
    case ielkShape: {
      auto l = std::make_unique<TIEShapeLayer>(iesStar5);
      l->FillColor = clGreen;
      l->FillColor2 = clBlue;
      l->FillGradient = gpgDiagonal;
      l->BorderWidth = 4;
      return l;
    }
    case ielkLine: {
      auto l = std::make_unique<TIELineLayer>();
      l->SetLineWidth(6);
      l->EndShape = ieesArrow;
      l->LabelText = "Line label";
      return l;
    }
    case ielkPolyline: {
      auto l = std::make_unique<TIEPolylineLayer>();
      l->SetPoints(iesHeart, true);
      l->FillColor = clRed;
      l->BorderWidth = 5;
      return l;
    }
    case ielkText: {
      auto l = std::make_unique<TIETextLayer>();
      QString text;
      for (int w = 0; w < 200; ++w) text += QStringLiteral("word%1 ").arg(w);
      l->Text = text;
      l->Font.Height = -40;
      l->FillColor = clYellow;
      return l;
    }
    case ielkAngle: {
      auto l = std::make_unique<TIEAngleLayer>();
      l->AnglePoints = {QPoint(1800, 0), QPoint(0, 1400), QPoint(1800, 1400)};
      l->BorderWidth = 4;
      return l;
    }
    default: {
      // As Add Image Layer makes one: the edge feathering the layer list starts with.
      auto l = std::make_unique<TIEImageLayer>();
      l->Bitmap.Allocate(1800, 1400);
      l->Bitmap.Fill(clGreen);
      l->AlphaEdgeFeathering = 255;
      return l;
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 9;
  std::printf("threads %d, runs %d\n", ThreadCount(), runs);
  TIELayerStack kinds, images;
  kinds.Background().Allocate(6000, 4000);
  kinds.Background().Fill(clWhite);
  images.Background() = kinds.Background();
  images.Background().Detach();
  for (int k = 0; k < kLayerKindCount; ++k) {
    auto l = makeLayer(TIELayerKind(k));
    placeLayer(*l, k);
    kinds.Add(std::move(l));
  }
  for (int i = 0; i < 5; ++i) {
    auto l = std::make_unique<TIEImageLayer>();
    l->Bitmap.Allocate(1800, 1400);
    l->Bitmap.Fill(clGreen);
    placeLayer(*l, i);
    l->Transparency = 200;
    images.Add(std::move(l));
  }
  QImage out(6000, 4000, QImage::Format_ARGB32_Premultiplied);
  kinds.Compose(out, kinds.CanvasRect());  // every layer drawn once
  images.Compose(out, images.CanvasRect());
  print("full page, one layer of each kind", median(runs, [&] { kinds.Compose(out, kinds.CanvasRect()); }));
  print("full page, five image layers", median(runs, [&] { images.Compose(out, images.CanvasRect()); }));
  SetThreadCount(1);
  print("full page, one layer of each kind, 1 thread",
        median(std::max(1, runs / 3), [&] { kinds.Compose(out, kinds.CanvasRect()); }));
  SetThreadCount(0);

  // Memory of a small layer on the large page, after the page was composed with it.
  const long before = rssKb();
  auto small = std::make_unique<TIEShapeLayer>(iesEllipse);
  small->SetWidth(100);
  small->SetHeight(100);
  small->PosX = 3000;
  small->PosY = 2000;
  kinds.Add(std::move(small));
  kinds.Compose(out, kinds.CanvasRect());
  const long after = rssKb();
  std::printf("RSS added by a 100 x 100 shape layer on the page: %ld KiB (page bitmap %ld KiB)\n", after - before,
              6000L * 4000 * 3 / 1024);
  return 0;
}
