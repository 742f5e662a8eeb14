// Timing tool for layer drawing. Prints medians (wall and CPU milliseconds) of:
//   redraw   each kind drawn afresh at 1000 x 1000 (a property changed), and the same layer
//            drawn at a view level of 4 (what a view at 25 % asks for)
//   compose  a 2000 x 2000 page with 20 vector layers: the first composition (every layer
//            drawn), a full recomposition from the cached renderings, one layer's property
//            changed and recomposed through the view's compositor, and the same page with the 20
//            renderings as plain image layers as the reference
// bench_layers [runs]
#include <QElapsedTimer>
#include <QGuiApplication>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <vector>

#include "imaging/core/Parallel.h"
#include "imaging/layers/LayerStack.h"

using namespace ie;

namespace {

// CLOCK_PROCESS_CPUTIME_ID counts the CPU time of the whole process, summed over its threads. Work
// spread over several cores can therefore show more CPU than wall milliseconds: 4 threads busy for
// 10 ms give about 40 ms.
double cpuMs() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

struct Figure {
  double wall, cpu;
};

// Runs prepare before each timing starts, so only work is measured. Wall and CPU times are sorted
// separately, so the two medians may come from different runs. The element at size / 2 is taken:
// index 4 of 9 runs, or the upper of the middle two for an even count. runs must be at least 1,
// since an empty vector has no element to return.
Figure median(int runs, const std::function<void()>& prepare, const std::function<void()>& work) {
  std::vector<double> w, c;
  for (int i = 0; i < runs; ++i) {
    prepare();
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

void print(const char* what, Figure f) { std::printf("%-44s %9.2f ms wall %9.2f ms CPU\n", what, f.wall, f.cpu); }

// Builds one layer with fixed content for the kind; i matters only to the shape kind, where it
// picks the outline and the red part of the fill. Position and, except for the image bitmap, size
// are left to the caller. A kind without its own case becomes an image layer.
std::unique_ptr<TIELayer> makeLayer(TIELayerKind k, int i) {
  switch (k) {
    case ielkShape: {
      auto l = std::make_unique<TIEShapeLayer>(TIEShape(i % kShapeCount));
      l->FillColor = RGBColor(40 * i, 200, 90);
      l->FillColor2 = clBlue;
      l->FillGradient = gpgDiagonal;
      l->BorderWidth = 4;
      return l;
    }
    case ielkLine: {
      auto l = std::make_unique<TIELineLayer>();
      l->SetLineWidth(6);
      l->StartShape = ieesCircle;
      l->EndShape = ieesArrow;
      l->ShapeSize = 12;
      l->LabelText = "Line label";
      l->LabelPosition = ielpAbove;
      l->Font.Height = -24;
      return l;
    }
    case ielkPolyline: {
      auto l = std::make_unique<TIEPolylineLayer>();
      l->SetPoints(iesHeart, true);
      l->FillColor = clRed;
      l->BorderWidth = 5;
      l->AutoCurving = 40;
      return l;
    }
    case ielkText: {
      auto l = std::make_unique<TIETextLayer>();
      QString text;
      for (int w = 0; w < 120; ++w) text += QStringLiteral("word%1 ").arg(w);
      l->Text = text;
      l->Font.Height = -28;
      l->BorderWidth = 3;
      l->BorderShape = iesRoundRect;
      l->FillColor = clYellow;
      l->Alignment = iejCenter;
      return l;
    }
    case ielkAngle: {
      auto l = std::make_unique<TIEAngleLayer>();
      l->AnglePoints = {QPoint(1000, 0), QPoint(0, 1000), QPoint(1000, 1000)};
      l->BorderWidth = 4;
      l->Font.Height = -24;
      return l;
    }
    default: {
      auto l = std::make_unique<TIEImageLayer>();
      l->Bitmap.Allocate(1000, 1000);
      l->Bitmap.Fill(clGreen);
      l->Rotate = 30;
      l->AlphaEdgeFeathering = 20;
      return l;
    }
  }
}

const char* kindName(TIELayerKind k) {
  // Indexed directly by the enum value with no bounds check, so the order must follow TIELayerKind
  // and a new kind needs a name here.
  static const char* names[] = {"image (rotated, feathered)", "shape", "line", "polyline", "text", "angle"};
  return names[k];
}

}  // namespace

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  // Text that is not a number makes atoi return 0, which is raised to 1 because median needs at
  // least one run.
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 9;
  std::printf("threads %d, runs %d\n", ThreadCount(), runs);
  for (int k = 0; k < kLayerKindCount; ++k) {
    auto l = makeLayer(TIELayerKind(k), 21);
    l->SetWidth(1000);
    l->SetHeight(1000);
    char what[96];
    std::snprintf(what, sizeof what, "redraw %s 1000x1000", kindName(TIELayerKind(k)));
    // Invalidating in the prepare step makes each run draw afresh instead of reusing the cached
    // rendering.
    print(what, median(
                    runs, [&] { l->InvalidateRendering(); }, [&] { l->Rendered(1); }));
    std::snprintf(what, sizeof what, "redraw %s at level 4", kindName(TIELayerKind(k)));
    print(what, median(
                    runs, [&] { l->InvalidateRendering(); }, [&] { l->Rendered(4); }));
    // Only the effects are switched on here, with no fill or border set as makeLayer does, so this
    // row differs from the plain shape row in more than the shadow and glow.
    auto s = std::make_unique<TIEShapeLayer>(iesStar5);
    s->SoftShadow.Enabled = true;
    s->SoftShadow.Radius = 8;
    s->InnerGlow.Enabled = true;
    s->InnerGlow.Radius = 8;
    s->SetWidth(1000);
    s->SetHeight(1000);
    if (k == ielkShape)
      print("redraw shape + shadow + glow 1000x1000",
            median(
                runs, [&] { s->InvalidateRendering(); }, [&] { s->Rendered(1); }));
  }

  // 20 vector layers on a 2000 x 2000 page.
  TIELayerStack stack, reference;
  stack.Background().Allocate(2000, 2000);
  stack.Background().Fill(clWhite);
  reference.Background() = stack.Background();
  for (int i = 0; i < 20; ++i) {
    // Adding 1 skips kind 0, the image layer, and cycles through the five others, four of each.
    // Layer i = 7 gets kind 3 at (600, 350). The steps are smaller than the 700 x 600 layers, so
    // neighbours overlap, and the last ones end at 1900 x 1650, inside the page.
    auto l = makeLayer(TIELayerKind(1 + i % 5), i);
    l->SetWidth(700);
    l->SetHeight(600);
    l->PosX = (i % 5) * 300;
    l->PosY = (i / 5) * 350;
    l->Transparency = 220;
    stack.Add(std::move(l));
  }
  QImage out(2000, 2000, QImage::Format_ARGB32_Premultiplied);
  print("compose 20 vector layers, first (drawing all)", median(
                                                             1, [] {},
                                                             [&] {
                                                               // Invalidation is part of the timed work here, and
                                                               // one run is enough as every layer is redrawn. Index
                                                               // 0 is the background, hence the start at 1. This
                                                               // pass also leaves the renderings cached for the
                                                               // next measurement.
                                                               for (int i = 1; i < stack.LayersCount(); ++i)
                                                                 stack.Layer(i)->InvalidateRendering();
                                                               stack.Compose(out, stack.CanvasRect());
                                                             }));
  print("compose 20 vector layers, cached", median(
                                                runs, [] {}, [&] { stack.Compose(out, stack.CanvasRect()); }));
  for (int i = 1; i < stack.LayersCount(); ++i) {
    // Taking finished renderings at the same positions and transparency leaves the reference only
    // the blending to do. This must happen before layer 1 is recoloured and moved below.
    auto img = std::make_unique<TIEImageLayer>(stack.Layer(i)->Rendered());
    img->PosX = stack.Layer(i)->PosX;
    img->PosY = stack.Layer(i)->PosY;
    img->Transparency = 220;
    reference.Add(std::move(img));
  }
  print("reference: 20 image layers of the same pixels",
        median(
            runs, [] {}, [&] { reference.Compose(out, reference.CanvasRect()); }));
  TLayerCompositor comp(stack);
  // Composes the view once untimed, so the measurements below start from an already composed
  // image.
  comp.Image(stack.CanvasRect());
  // Shared by both measurements and never reset, so each run sets a value different from the one
  // before. With 9 runs the red part goes from 0 to 8, and the moves then start at PosX 19.
  int n = 0;
  auto* shape = stack.Layer(1);
  print("one property changed, view recomposed",
        median(
            runs, [&] { shape->FillColor = RGBColor(n++ % 255, 0, 0); }, [&] { comp.Image(stack.CanvasRect()); }));
  print("one layer moved, view recomposed",
        median(
            runs, [&] { shape->PosX = 10 + n++ % 50; }, [&] { comp.Image(stack.CanvasRect()); }));
  return 0;
}
