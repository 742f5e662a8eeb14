// Painting on a 6000 x 4000 page: the cost of one pointer move of a brush stroke (size 25, about
// 8 pixels per event as a quick hand gives at pointer rate), beside Qt's raster painter laying the
// same anti-aliased dabs on an image of the same size; one dab of size 100 alone and followed by
// the composition of the part of a three-layer page the view shows; and a flood fill of the
// whole page.
#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>
#include <cmath>

#include "imaging/tools/BrushTool.h"
#include "imaging/tools/FillTools.h"

using namespace ie;

namespace {

constexpr int kW = 6000, kH = 4000;

struct Page {
  TIELayerStack layers;
  TIESelection selection;
  TIEScaleOffsetTransform transform;
  TIEToolEnvironment env{layers, selection, transform};
  explicit Page(int extraLayers = 0) {
    layers.Background().Allocate(kW, kH, ie24RGB);
    layers.Background().Fill(RGBColor(200, 210, 220));
    for (int i = 0; i < extraLayers; ++i) {
      auto l = std::make_unique<TIEImageLayer>(TIEBitmap(kW / 2, kH / 2, ie24RGB));
      l->Bitmap.Fill(RGBColor(40 * i, 90, 120));
      l->PosX = 500 * (i + 1);
      l->PosY = 400 * (i + 1);
      l->Transparency = 160;
      layers.Add(std::move(l));
    }
    layers.SetLayersCurrent(0);
  }
};

// The pointer's path: rows across the page, 8 pixels per event.
QPointF pathPoint(long i) {
  const long perRow = (kW - 200) / 8;
  const long row = (i / perRow) % ((kH - 200) / 40);
  const long col = i % perRow;
  return QPointF(100 + (row % 2 ? perRow - col : col) * 8.0, 100 + row * 40.0);
}

TIEToolEvent at(QPointF p) {
  TIEToolEvent e;
  e.Canvas = e.Screen = p;
  return e;
}

void BrushMoveSize25(benchmark::State& state) {
  Page page;
  TIEBrushTool brush(page.env);
  brush.Settings.BrushSize = 25;
  brush.Settings.PaintMode = TIEPaintMode(state.range(0));
  brush.Begin(at(pathPoint(0)));
  long i = 1;
  for (auto _ : state) brush.Move(at(pathPoint(i++)));
  brush.End(at(pathPoint(i)));
  state.SetLabel(state.range(0) == iepmContinuous ? "continuous" : "discrete");
}
BENCHMARK(BrushMoveSize25)->Arg(iepmContinuous)->Arg(iepmDiscrete)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The same dabs (every 25 / 8 pixels) as anti-aliased ellipses by Qt's raster painter.
void QPainterMoveSize25(benchmark::State& state) {
  QImage img(kW, kH, QImage::Format_RGB32);
  img.fill(QColor(200, 210, 220));
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(255, 0, 0));
  long i = 1;
  QPointF last = pathPoint(0);
  for (auto _ : state) {
    const QPointF to = pathPoint(i++);
    const QLineF seg(last, to);
    const double spacing = 25.0 / 8;
    for (double d = spacing; d <= seg.length(); d += spacing) p.drawEllipse(seg.pointAt(d / seg.length()), 12.5, 12.5);
    last = to;
  }
}
BENCHMARK(QPainterMoveSize25)->Unit(benchmark::kMicrosecond)->UseRealTime();

// One dab of size 100 per move (the step is the distance moved), alone and with the view's
// composition of what changed on a three-layer page.
void BrushDabSize100(benchmark::State& state) {
  Page page(2);
  const bool compose = state.range(0);
  TLayerCompositor view(page.layers);
  const QRect shown(100, 100, 1920, 1080);
  view.Image(shown);
  TIEBrushTool brush(page.env);
  brush.Settings.BrushSize = 100;
  brush.Settings.BrushStep = 100;
  // Rows of dabs 100 pixels apart over the part of the page the view shows: one dab per move.
  long i = 0;
  auto point = [&](long k) { return QPointF(150 + (k % 18) * 100, 150 + ((k / 18) % 10) * 100); };
  brush.Begin(at(point(i++)));
  for (auto _ : state) {
    if (i % 18 == 0) {
      brush.End(at(point(i - 1)));
      state.PauseTiming();
      brush.Begin(at(point(i)));
      state.ResumeTiming();
      ++i;
      continue;
    }
    brush.Move(at(point(i++)));
    if (compose) benchmark::DoNotOptimize(view.Image(shown).bits());
  }
  brush.End(at(point(i)));
  state.SetLabel(compose ? "dab + composed view, 3 layers" : "dab");
}
BENCHMARK(BrushDabSize100)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->UseRealTime();

void FloodFillWholePage(benchmark::State& state) {
  Page page;
  TIEFloodFillTool fill(page.env, TIEFloodFillTool::ColorFill);
  fill.Contiguous = state.range(0);
  int k = 0;
  for (auto _ : state) {
    fill.ColorFillValue = k++ % 2 ? clRed : clBlue;
    fill.FillAt(QPointF(10, 10));
  }
  state.SetLabel(fill.Contiguous ? "contiguous" : "global");
}
BENCHMARK(FloodFillWholePage)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
