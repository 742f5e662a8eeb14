// The selection shown by the document view: a 6000 x 4000 page with a selection of about half of
// it whose edge wobbles (a lasso of 20000 points), in a 1500 x 900 view. Times the outline made
// from the mask once per change beside the mask's outline alone, one step of the marching ants,
// a magic-wand click on half the page until the view shows it (on one layer and on three), and a
// whole repaint with the selection beside one without it.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QMouseEvent>
#include <cmath>
#include <numbers>
#include <random>

#include "widgets/ImageView.h"

using namespace ie;

namespace {

struct Page {
  TImageView view;
  TIESelection mask;

  Page() {
    view.resize(1500, 900);
    view.show();
    TIEBitmap& bg = view.LayersStack().Background();
    bg.Allocate(6000, 4000, ie24RGB);
    std::mt19937 rng(1);
    for (int y = 0; y < bg.Height(); ++y) {
      TRGB* row = reinterpret_cast<TRGB*>(bg.Scanline(y));
      for (int x = 0; x < bg.Width(); ++x)
        row[x] = TRGB{std::uint8_t(x * 255 / 6000), std::uint8_t(y * 255 / 4000), std::uint8_t(rng() & 0xFF)};
    }
    view.Update();
    // An ellipse of half the page's area with a wobbling edge.
    QPolygonF path;
    constexpr int kPoints = 20000;
    const double rx = 6000 * 0.4, ry = 4000 * 0.4;
    for (int i = 0; i < kPoints; ++i) {
      const double a = 2 * std::numbers::pi * i / kPoints;
      const double k = 1.0 + 0.03 * std::sin(60 * a) + 0.01 * std::sin(410 * a);
      path << QPointF(3000 + rx * k * std::cos(a), 2000 + ry * k * std::sin(a));
    }
    mask = TIESelection(QSize(6000, 4000));
    mask.SelectLasso(path);
    view.Selection() = mask;
    view.UpdateSelection();
    QApplication::processEvents();
  }
};

Page& page() {
  static Page* p = [] {
    static int argc = 1;
    static char name[] = "bench_ants";
    static char* argv[] = {name, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    new QApplication(argc, argv);
    return new Page();
  }();
  return *p;
}

void zoomTo(Page& p, int zoom) {
  if (zoom == 0) {
    p.view.Fit(true);
  } else {
    p.view.SetZoom(zoom);
    p.view.SetViewXY(600, 1600);  // the left edge of the selection in sight
  }
  QApplication::processEvents();
}

void BM_OutlineFromTheMask(benchmark::State& state) {
  Page& p = page();
  for (auto _ : state) {
    p.view.UpdateSelection();
    benchmark::DoNotOptimize(p.view.SelectionOutline().elementCount());
  }
  state.counters["vertices"] = double(p.view.SelectionOutline().elementCount());
  QApplication::processEvents();
}
BENCHMARK(BM_OutlineFromTheMask)->Unit(benchmark::kMillisecond);

// The mask's outline alone (what the view turns into its path).
void BM_MaskOutline(benchmark::State& state) {
  Page& p = page();
  for (auto _ : state) benchmark::DoNotOptimize(p.mask.Outline().size());
}
BENCHMARK(BM_MaskOutline)->Unit(benchmark::kMillisecond);

// One step of the ants: the outline's box on screen is repainted.
void BM_AntsStep(benchmark::State& state) {
  Page& p = page();
  zoomTo(p, int(state.range(0)));
  for (auto _ : state) {
    p.view.StepMarchingAnts();
    QApplication::processEvents();
  }
}
BENCHMARK(BM_AntsStep)->Arg(0)->Arg(100)->ArgNames({"zoom"})->Unit(benchmark::kMillisecond);

// A magic-wand click on the left half of the page (one colour), from the mouse press to the view
// painted with the new selection's ants; with layers = 3 two half-transparent page-sized image
// layers lie above the background, which stays the current layer that the wand reads.
void BM_MagicWandClickToAnts(benchmark::State& state) {
  Page& p = page();
  TIEBitmap& bg = p.view.LayersStack().Background();
  const TIEBitmap saved = bg;
  bg.FillRect(QRect(0, 0, 3000, 4000), RGBColor(30, 90, 160));
  for (int i = 1; i < state.range(0); ++i) {
    TIEBitmap over(6000, 4000, ie24RGB);
    over.Fill(i == 1 ? RGBColor(200, 40, 40) : RGBColor(40, 200, 40));
    auto layer = std::make_unique<TIEImageLayer>(std::move(over));
    layer->Transparency = 60;
    p.view.LayersStack().Add(std::move(layer));
  }
  p.view.SetLayersCurrent(0);
  p.view.Update();
  zoomTo(p, 0);
  p.view.MouseInteractGeneral = miSelectMagicWand;
  const QPoint at = p.view.CanvasToScreen(QPointF(1500.5, 2000.5)).toPoint();
  for (auto _ : state) {
    QMouseEvent press(QEvent::MouseButtonPress, at, p.view.viewport()->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, at, p.view.viewport()->mapToGlobal(at), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(p.view.viewport(), &press);
    QApplication::sendEvent(p.view.viewport(), &release);
    p.view.viewport()->repaint();
  }
  state.counters["selected_px"] = double(p.view.SelectedRect().width()) * p.view.SelectedRect().height();
  p.view.MouseInteractGeneral = 0;
  p.view.LayersStack().RemoveAllButBackground();
  p.view.SetLayersCurrent(0);
  bg = saved;
  p.view.Update();
  p.view.Selection() = p.mask;
  p.view.UpdateSelection();
}
BENCHMARK(BM_MagicWandClickToAnts)->Arg(1)->Arg(3)->ArgNames({"layers"})->Unit(benchmark::kMillisecond);

// A whole repaint of the view, with the selection shown and without one.
void BM_Repaint(benchmark::State& state) {
  Page& p = page();
  zoomTo(p, 0);
  if (state.range(0)) {
    p.view.Selection() = p.mask;
  } else {
    p.view.Selection().Clear();
  }
  p.view.UpdateSelection();
  for (auto _ : state) p.view.viewport()->repaint();
  p.view.Selection() = p.mask;
  p.view.UpdateSelection();
}
BENCHMARK(BM_Repaint)->Arg(1)->Arg(0)->ArgNames({"selected"})->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
