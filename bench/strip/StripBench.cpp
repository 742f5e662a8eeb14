// Frame strip: refreshing a thumbnail after a local change (one brush dab of 64 x 64 on a
// 6000 x 4000 frame) against rebuilding it in full and against scaling the whole image with Qt;
// and painting a strip of 20 frames. Prints the ratios at the end.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <cstdio>
#include <map>
#include <random>
#include <string>

#include "widgets/ImageMView.h"

using namespace ie;

namespace {

// The fixed seed makes every call return the same noise, so the view and the Qt peer scale equal
// pixels.
TIEBitmap bigFrame() {
  TIEBitmap b(6000, 4000);
  std::mt19937 rng(5);
  for (int y = 0; y < b.Height(); ++y) {
    std::uint8_t* row = b.Scanline(y);
    for (int x = 0; x < b.Width() * 3; ++x) row[x] = std::uint8_t(rng());
  }
  return b;
}

struct Fixture {
  Fixture() {
    view.resize(185, 800);
    TIOParams p;
    p.FileName = "big.png";
    view.AppendImage(bigFrame(), p);
  }
  TImageMView view;
};

// Built at the first call, which comes from a running benchmark and so after main has made the
// QApplication that widgets need. Both update benchmarks share the one view.
Fixture& fixture() {
  static Fixture f;
  return f;
}

// A stroke: the 64 x 64 dab walks across the image, the stored image is changed under it and
// the thumbnail refreshed for that rectangle only.
void BM_UpdateImageRect64(benchmark::State& state) {
  Fixture& f = fixture();
  TIEBitmap& img = f.view.IEBitmap(0);
  int x = 100, y = 100;
  std::uint8_t v = 0;
  for (auto _ : state) {
    const QRect r(x, y, 64, 64);
    state.PauseTiming();
    // Painting the dab is untimed; only the thumbnail refresh counts. The colour changes with v,
    // which wraps from 255 to 0, so successive dabs differ.
    img.FillRect(r, RGBColor(v, 255 - v, 128));
    ++v;
    state.ResumeTiming();
    f.view.UpdateImageRect(0, r);
    x += 37;
    // A row holds 157 dabs, x = 100 to 5872, before the walk starts again 97 rows lower. With x at
    // most 5900 and y below 3900 the 64-pixel square always fits in the frame.
    if (x > 5900) {
      x = 100;
      y = (y + 97) % 3900;
    }
  }
  benchmark::DoNotOptimize(f.view.Thumbnail(0).constBits());
}
BENCHMARK(BM_UpdateImageRect64)->Unit(benchmark::kMicrosecond);

void BM_UpdateImageFull(benchmark::State& state) {
  Fixture& f = fixture();
  for (auto _ : state) f.view.UpdateImage(0);
}
BENCHMARK(BM_UpdateImageFull)->Unit(benchmark::kMillisecond)->UseRealTime();

// Peer: Qt's smooth scaling of the whole image to the same thumbnail size.
void BM_QtScaledFull(benchmark::State& state) {
  // Static, since the library may call this function several times while it settles the iteration
  // count. The copy is needed because the QImage only borrows the pixels of b, which is gone when
  // the lambda returns.
  static const QImage src = [] {
    TIEBitmap b = bigFrame();
    return QImage(b.Data(), b.Width(), b.Height(), b.RowLen(), QImage::Format_BGR888).copy();
  }();
  for (auto _ : state) {
    QImage t = src.scaled(125, 83, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    benchmark::DoNotOptimize(t.constBits());
  }
}
BENCHMARK(BM_QtScaledFull)->Unit(benchmark::kMillisecond)->UseRealTime();

// Painting a visible strip of 20 frames (thumbnails cached).
void BM_Paint20Frames(benchmark::State& state) {
  static TImageMView* view = [] {
    auto* v = new TImageMView;
    v->SetModernStyling(false, 0, 0, true, true);
    v->resize(185, 20 * 140);
    std::mt19937 rng(1);
    for (int i = 0; i < 20; ++i) {
      TIEBitmap b(640, 480);
      b.Fill(RGBColor(int(rng() % 256), int(rng() % 256), int(rng() % 256)));
      TIOParams p;
      p.FileName = QString("f%1.png").arg(i);
      const int k = v->AppendImage(b, p);
      v->SetImageTopText(k, "640 x 480 RGB 24-Bit");
      v->SetImageBottomText(k, p.FileName);
    }
    v->show();
    return v;
  }();
  QImage target(view->viewport()->size(), QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) {
    QPainter p(&target);
    // Empty flags leave out the window background and child widgets, so the time is that of the
    // viewport's own painting.
    view->viewport()->render(&p, QPoint(), QRegion(), QWidget::RenderFlags());
    p.end();
    benchmark::DoNotOptimize(target.constBits());
  }
}
BENCHMARK(BM_Paint20Frames)->Unit(benchmark::kMicrosecond);

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  RatioReporter() : ConsoleReporter(isatty(fileno(stdout)) ? OO_ColorTabular : OO_Tabular) {}
  void ReportRuns(const std::vector<Run>& runs) override {
    // Only plain runs are noted, not means or medians over repetitions; with repetitions the last
    // run of a name stays. The base class still prints the table.
    for (const Run& r : runs)
      if (r.run_type == Run::RT_Iteration) times[r.benchmark_name()] = r.GetAdjustedRealTime() * unitNs(r.time_unit);
    ConsoleReporter::ReportRuns(runs);
  }
  // Nanoseconds in one unit, so that times reported in different units can be divided: 20 us
  // becomes 20000 and 5 ms becomes 5000000, a ratio of 250.
  static double unitNs(benchmark::TimeUnit u) {
    switch (u) {
      case benchmark::kNanosecond:
        return 1;
      case benchmark::kMicrosecond:
        return 1e3;
      case benchmark::kMillisecond:
        return 1e6;
      default:
        return 1e9;
    }
  }
  std::map<std::string, double> times;
};

}  // namespace

int main(int argc, char** argv) {
  // Must come before the QApplication, which picks its platform when constructed. A platform set
  // by the caller is kept.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  RatioReporter rep;
  benchmark::RunSpecifiedBenchmarks(&rep);
  // Finds a time by name, also when the library has added a suffix, as UseRealTime does with
  // "/real_time". A benchmark left out by a filter gives 0, and the tests below then drop its
  // ratio lines.
  auto t = [&](const char* n) {
    for (const auto& [name, ns] : rep.times)
      if (name == n || name.rfind(std::string(n) + "/", 0) == 0) return ns;
    return 0.0;
  };
  const double local = t("BM_UpdateImageRect64"), full = t("BM_UpdateImageFull"), qt = t("BM_QtScaledFull");
  if (local > 0 && full > 0) std::printf("UpdateImageRect(64x64) vs full UpdateImage: %.0fx faster\n", full / local);
  if (local > 0 && qt > 0)
    std::printf("UpdateImageRect(64x64) vs Qt smooth scaling of the frame: %.0fx faster\n", qt / local);
  if (full > 0 && qt > 0) std::printf("full UpdateImage vs Qt smooth scaling: %.2fx\n", qt / full);
  benchmark::Shutdown();
  return 0;
}
