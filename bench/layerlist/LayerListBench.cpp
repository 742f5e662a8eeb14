// The layer list of a 6000 x 4000 page with 50 layers above the background (image layers of
// 1500 x 1000 and shape layers of 1500 x 1000, alternating). Times bringing the list up to
// date after a change that leaves the layers' pictures alone (a rename followed by the view's
// update, which remakes only the thumbnail of the layer the tools edit) beside reading every
// layer from scratch (a list newly attached: every thumbnail made), and counts thumbnails.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <memory>

#include "widgets/ImageLayerMView.h"
#include "widgets/ImageView.h"

using namespace ie;

namespace {

struct Page {
  TImageView view;
  TImageLayerMView list;
  Page() {
    TIELayerStack& s = view.LayersStack();
    s.Background().Allocate(6000, 4000);
    s.Background().Fill(clWhite);
    for (int i = 0; i < 50; ++i) {
      std::unique_ptr<TIELayer> l;
      if (i % 2 == 0) {
        auto img = std::make_unique<TIEImageLayer>(TIEBitmap(1500, 1000));
        img->Bitmap.Fill(RGBColor(i * 5, 100, 200));
        l = std::move(img);
      } else {
        l = CreateLayer(ielkShape);
        l->SetWidth(1500);
        l->SetHeight(1000);
        l->FillColor = RGBColor(200, i * 5, 0);
      }
      l->PosX = (i * 90) % 4500;
      l->PosY = (i * 60) % 3000;
      l->Name = QString("Layer %1").arg(i + 1);
      s.Add(std::move(l));
    }
    list.resize(300, 600);
    list.SetLayerOptions(lvSelection | lvVisibilityButton | lvLockButton | lvDragOrdering);
    list.SetAttachedImageView(&view);
  }
};

Page& page() {
  static Page p;
  return p;
}

void BM_RenameAndUpdate(benchmark::State& state) {
  Page& p = page();
  const int before = p.list.ThumbnailRenders();
  int n = 0;
  for (auto _ : state) {
    p.view.Layers(25)->Name = QString("Renamed %1").arg(++n);
    p.view.Update();
    p.list.Update();
  }
  state.counters["thumbnails_per_change"] = double(p.list.ThumbnailRenders() - before) / double(state.iterations());
}

void BM_ReadEveryLayerAfresh(benchmark::State& state) {
  Page& p = page();
  const int before = p.list.ThumbnailRenders();
  for (auto _ : state) {
    p.list.SetAttachedImageView(nullptr);
    p.list.SetAttachedImageView(&p.view);
  }
  state.counters["thumbnails_per_change"] = double(p.list.ThumbnailRenders() - before) / double(state.iterations());
}

BENCHMARK(BM_RenameAndUpdate)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReadEveryLayerAfresh)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
