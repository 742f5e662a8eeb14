// Changing a layer property through the layer panels: a 6000 x 4000 page with one layer of each
// kind above the background in a 1500 x 900 view at 100 %. Times one change of a panel control,
// from the control's change to the repainted view and the page's frame brought up to date, for a
// text, a shape and a line layer; beside it the same view after Update, which composes the whole
// page and its frame again (what a panel change cost when it repainted through Update).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QComboBox>
#include <QTemporaryDir>
#include <random>

#include "app/ColorBoxes.h"
#include "app/Form1.h"
#include "app/Form1Frames.h"
#include "app/Form1LayerPanels.h"
#include "platform/FakeServices.h"
#include "widgets/ImageMView.h"
#include "widgets/ImageView.h"
#include "widgets/controls/ShapeList.h"

using namespace ie;

namespace {

struct Document {
  QTemporaryDir dir;
  std::unique_ptr<daubery::FakeServices> fake;
  std::unique_ptr<daubery::TForm1> form;
  TImageView* view = nullptr;
  int textLayer = 0;
  int shapeLayer = 0;
  int lineLayer = 0;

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
    layers.Add(std::move(image));
    auto place = [&](TIELayerKind kind, QRect r) {
      auto l = CreateLayer(kind);
      l->PosX = r.x();
      l->PosY = r.y();
      l->SetWidth(r.width());
      l->SetHeight(r.height());
      if (kind == ielkText) static_cast<TIETextLayer&>(*l).Text = "A text layer edited from its panel";
      if (kind == ielkPolyline) static_cast<TIEPolylineLayer&>(*l).SetPoints(iesStar5, true);
      if (kind == ielkShape) l->FillGradient = gpgVertical;
      return layers.Add(std::move(l));
    };
    lineLayer = place(ielkLine, QRect(2100, 1600, 500, 300));
    place(ielkPolyline, QRect(3900, 1700, 400, 400));
    textLayer = place(ielkText, QRect(2200, 2700, 300, 150));
    shapeLayer = place(ielkShape, QRect(2300, 2000, 400, 300));
    TIOParams p;
    p.Width = 6000;
    p.Height = 4000;
    form->Frames().ImageMView1->AppendImage(TIEBitmap(8, 8), p);
    view->Update();
    view->resize(1500, 900);
    view->SetZoom(100);
    view->SetViewXY(2000, 1500);
    QApplication::processEvents();
    form->UpdateSelectedFrame();
  }

  // Makes the layer current as a click on it does (its panel group is loaded).
  void select(int idx) {
    view->SetLayersCurrent(idx);
    form->DocViewLayerNotify(idx, ielSelected);
    QApplication::processEvents();
  }
};

Document& doc() {
  static Document* d = [] {
    static int argc = 1;
    static char name[] = "bench_layerpanels";
    static char* argv[] = {name, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    new QApplication(argc, argv);
    return new Document();
  }();
  return *d;
}

// Flips the control between two items at each step and paints what that scheduled.
void flip(benchmark::State& state, int layer, QComboBox* box, int a, int b) {
  Document& d = doc();
  d.select(layer);
  int step = 0;
  for (auto _ : state) {
    box->setCurrentIndex(++step % 2 ? a : b);
    QApplication::processEvents();
  }
}

int colorItem(QComboBox* box, TColor c) { return box->findData(QVariant::fromValue<qint64>(c)); }

void BM_TextAlignment(benchmark::State& state) {
  QComboBox* box = doc().form->LayerPanels().TextLayerAlignment1;
  flip(state, doc().textLayer, box, iejLeft, iejRight);
}

void BM_ShapeFillColor(benchmark::State& state) {
  QComboBox* box = doc().form->LayerPanels().LayerFillColor1;
  flip(state, doc().shapeLayer, box, colorItem(box, clRed), colorItem(box, clYellow));
}

void BM_ShapeKind(benchmark::State& state) {
  QComboBox* box = doc().form->LayerPanels().Shapes1;
  flip(state, doc().shapeLayer, box, iesStar5, iesHeart);
}

void BM_LineColor(benchmark::State& state) {
  QComboBox* box = doc().form->LayerPanels().LineColor1;
  flip(state, doc().lineLayer, box, colorItem(box, clRed), colorItem(box, clBlack));
}

// The reference: the shape's fill changed, then Update and the frame brought up to date.
void BM_WholePageUpdate(benchmark::State& state) {
  Document& d = doc();
  d.select(d.shapeLayer);
  TIELayer* shape = d.view->Layers(d.shapeLayer);
  int step = 0;
  for (auto _ : state) {
    shape->FillColor = ++step % 2 ? clRed : clYellow;
    d.view->Update();
    d.form->UpdateSelectedFrame();
    QApplication::processEvents();
  }
}

}  // namespace

BENCHMARK(BM_WholePageUpdate)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_TextAlignment)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_ShapeFillColor)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_ShapeKind)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_LineColor)->Unit(benchmark::kMillisecond)->MinTime(2.0);

BENCHMARK_MAIN();
