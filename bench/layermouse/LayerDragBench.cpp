// Dragging a layer with the mouse: a 6000 x 4000 page with one layer of each kind above the
// background in a 1500 x 900 view at 100 %. Times one mouse move of the drag, from the move
// event to the repainted view (the page's frame follows a few times a second, and its share is
// in the figure), for a 400 x 300 shape layer and a 1500 x 1000 image layer.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QMouseEvent>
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
  int imageLayer = 0;
  int shapeLayer = 0;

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
    auto image = std::make_unique<TIEImageLayer>();
    image->Bitmap.Allocate(1500, 1000);
    fillPhoto(image->Bitmap);
    image->PosX = 2600;
    image->PosY = 1900;
    imageLayer = layers.Add(std::move(image));
    auto place = [&](TIELayerKind kind, QRect r) {
      auto l = CreateLayer(kind);
      l->PosX = r.x();
      l->PosY = r.y();
      l->SetWidth(r.width());
      l->SetHeight(r.height());
      if (kind == ielkText) static_cast<TIETextLayer&>(*l).Text = "Drag me";
      if (kind == ielkPolyline) static_cast<TIEPolylineLayer&>(*l).SetPoints(iesStar5, true);
      return layers.Add(std::move(l));
    };
    place(ielkLine, QRect(2100, 1600, 500, 300));
    place(ielkPolyline, QRect(3900, 1700, 400, 400));
    place(ielkText, QRect(2200, 2700, 300, 150));
    shapeLayer = place(ielkShape, QRect(2300, 2000, 400, 300));
    TIOParams p;
    p.Width = 6000;
    p.Height = 4000;
    form->Frames().ImageMView1->AppendImage(TIEBitmap(8, 8), p);
    view->Update();
    view->resize(1500, 900);
    view->SetZoom(100);
    view->SetViewXY(2000, 1500);
    view->MouseInteractGeneral = miMoveLayers | miResizeLayers;
    QApplication::processEvents();
    form->UpdateSelectedFrame();
  }
};

Document& doc() {
  static Document* d = [] {
    static int argc = 1;
    static char name[] = "bench_layermouse";
    static char* argv[] = {name, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    new QApplication(argc, argv);
    return new Document();
  }();
  return *d;
}

void send(QWidget* w, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons buttons) {
  QMouseEvent e(type, at, w->mapToGlobal(at), button, buttons, Qt::NoModifier);
  QApplication::sendEvent(w, &e);
}

// Presses on the middle of the layer, then moves it back and forth a few pixels at each step.
void drag(benchmark::State& state, int layer) {
  Document& d = doc();
  TIELayer* l = d.view->Layers(layer);
  const QPoint from = d.view->CanvasToScreen(QPointF(l->Rect().center())).toPoint();
  QWidget* vp = d.view->viewport();
  send(vp, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
  QApplication::processEvents();
  int step = 0;
  for (auto _ : state) {
    ++step;
    const QPoint at = from + QPoint((step % 20) * 3, (step % 10) * 2);
    send(vp, QEvent::MouseMove, at, Qt::NoButton, Qt::LeftButton);
    // Paint what the move scheduled: the view's changed area and the strip's frame.
    QApplication::processEvents();
  }
  send(vp, QEvent::MouseButtonRelease, from, Qt::LeftButton, Qt::NoButton);
  QApplication::processEvents();
}

// One whole short drag of the layer: press, two moves, release. The release saves the undo step
// (the layer's pixels and place) and brings the page's frame up to date.
void dragAndDrop(benchmark::State& state, int layer) {
  Document& d = doc();
  QWidget* vp = d.view->viewport();
  int step = 0;
  for (auto _ : state) {
    const QPoint from = d.view->CanvasToScreen(QPointF(d.view->Layers(layer)->Rect().center())).toPoint();
    const QPoint by((++step % 2) ? 6 : -6, 4 * ((step / 2 % 2) ? 1 : -1));
    send(vp, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    send(vp, QEvent::MouseMove, from + by / 2, Qt::NoButton, Qt::LeftButton);
    send(vp, QEvent::MouseMove, from + by, Qt::NoButton, Qt::LeftButton);
    send(vp, QEvent::MouseButtonRelease, from + by, Qt::LeftButton, Qt::NoButton);
    QApplication::processEvents();
  }
}

void BM_DragShapeLayer(benchmark::State& state) { drag(state, doc().shapeLayer); }
void BM_DragImageLayer(benchmark::State& state) { drag(state, doc().imageLayer); }
void BM_DragAndDropImageLayer(benchmark::State& state) { dragAndDrop(state, doc().imageLayer); }

}  // namespace

BENCHMARK(BM_DragShapeLayer)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_DragImageLayer)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_DragAndDropImageLayer)->Unit(benchmark::kMillisecond)->MinTime(2.0);

BENCHMARK_MAIN();
