// The document view and the frame strip during painting: a 6000 x 4000 document of five image
// layers, a 64 x 64 change per mouse move (frame refresh plus view repaint), and a full repaint of a
// 1500 x 900 view at 100 %.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>
#include <random>

#include "app/Form1.h"
#include "app/Form1Frames.h"
#include "platform/FakeServices.h"
#include "widgets/ImageMView.h"
#include "widgets/ImageView.h"

using namespace ie;

namespace {

struct Document {
  QTemporaryDir dir;
  std::unique_ptr<daubery::FakeServices> fake;
  std::unique_ptr<daubery::TForm1> form;
  TImageView* view = nullptr;

  Document() {
    fake = std::make_unique<daubery::FakeServices>(dir.path());
    form = std::make_unique<daubery::TForm1>(*fake);
    form->resize(1511 + 1500 - 600, 1100);
    form->show();
    form->NewDocumentPage();
    view = form->ImageView;
    TIELayerStack& layers = view->LayersStack();
    std::mt19937 rng(1);
    auto fillPhoto = [&](TIEBitmap& b) {
      for (int y = 0; y < b.Height(); ++y) {
        TRGB* row = reinterpret_cast<TRGB*>(b.Scanline(y));
        for (int x = 0; x < b.Width(); ++x)
          row[x] =
              TRGB{std::uint8_t(x * 255 / b.Width()), std::uint8_t(y * 255 / b.Height()), std::uint8_t(rng() & 0xFF)};
      }
    };
    layers.Background().Allocate(6000, 4000);
    fillPhoto(layers.Background());
    for (int i = 1; i < 5; ++i) {
      auto l = std::make_unique<TIEImageLayer>();
      l->Bitmap.Allocate(3000, 2000);
      fillPhoto(l->Bitmap);
      l->Bitmap.AlphaChannel()->Fill(RGBColor(160, 160, 160));
      l->PosX = 500 * i;
      l->PosY = 400 * i;
      layers.Add(std::move(l));
    }
    ImageMViewAppend();
    view->Update();
    view->resize(1500, 900);
    QApplication::processEvents();
    form->UpdateSelectedFrame();
  }
  void ImageMViewAppend() {
    TIOParams p;
    p.Width = 6000;
    p.Height = 4000;
    form->Frames().ImageMView1->AppendImage(TIEBitmap(8, 8), p);
  }
};

Document& doc() {
  static Document* d = [] {
    static int argc = 1;
    static char name[] = "bench_view";
    static char* argv[] = {name, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    new QApplication(argc, argv);
    return new Document();
  }();
  return *d;
}

// One mouse move of a brush stroke: the current layer changes in a 64 x 64 square, the frame of the
// page is brought up to date and the view repaints what changed.
void BM_StrokeMove(benchmark::State& state) {
  Document& d = doc();
  d.view->SetZoom(100);
  d.view->SetViewXY(2000, 1500);
  TIELayerStack& layers = d.view->LayersStack();
  TIEImageLayer* top = layers.ImageLayer(layers.LayersCurrent());
  int step = 0;
  for (auto _ : state) {
    const int x = 100 + (step * 7) % 2000, y = 100 + (step * 5) % 1500;
    ++step;
    const QRect r(x, y, 64, 64);
    top->Bitmap.FillRect(r, RGBColor(step & 0xFF, 0, 0));
    const QRect canvasRect = r.translated(top->PosX, top->PosY);
    d.view->UpdateRect(canvasRect);
    d.form->UpdateSelectedFrame();
    // Paint what the change scheduled (the view's changed square and the strip's frame).
    QApplication::processEvents();
  }
}
BENCHMARK(BM_StrokeMove)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// A full repaint of 1500 x 900 view pixels at 100 % from the cached composition.
void BM_RepaintAt100(benchmark::State& state) {
  Document& d = doc();
  d.view->SetZoom(100);
  d.view->SetViewXY(1000, 1000);
  d.view->viewport()->repaint();
  for (auto _ : state) d.view->viewport()->repaint();
  state.counters["viewport_px"] = d.view->viewport()->width() * d.view->viewport()->height();
}
BENCHMARK(BM_RepaintAt100)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The whole document merged (what the frame of a many-layer page gets after an operation that
// changes everything).
void BM_FullRecompose(benchmark::State& state) {
  Document& d = doc();
  for (auto _ : state) benchmark::DoNotOptimize(d.view->LayersStack().Merged().Data());
}

// A repaint of the whole 6000 x 4000 document fitted into the view after a change of everything:
// composed at the reduced level of the zoom.
void BM_RepaintFittedAfterFullChange(benchmark::State& state) {
  Document& d = doc();
  d.view->Fit(true);
  for (auto _ : state) {
    d.view->LayersStack().InvalidateAll();
    d.view->viewport()->repaint();
  }
  d.view->SetZoom(100);
}
BENCHMARK(BM_RepaintFittedAfterFullChange)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_FullRecompose)->Unit(benchmark::kMillisecond)->Iterations(5);

// A one-click edit of the whole 6000 x 4000 document through the window: undo snapshot, the
// operation, the frame, the texts and the repaint.
void BM_FlipThroughTheWindow(benchmark::State& state) {
  Document& d = doc();
  d.view->LayersStack().SetLayersCurrent(0);
  for (auto _ : state) {
    d.form->RunHandler("FlipHorizontal1Click");
    QApplication::processEvents();
  }
}
BENCHMARK(BM_FlipThroughTheWindow)->Unit(benchmark::kMillisecond)->Iterations(6);

}  // namespace

BENCHMARK_MAIN();
