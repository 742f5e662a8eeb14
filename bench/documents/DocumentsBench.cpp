// Opening and saving through the main window against the codec alone on the same file: what the
// window adds (frame with thumbnail, page with its view, copies, fit, texts) to reading and
// writing a 4000 x 3000 photograph-like PNG and a 3-image TIFF. Prints the ratios at the end.
// BM_OpenedPageMemory opens a 6000 x 4000 PNG the way the window does, shows it and brings its
// frame up to date, and reports what one open page costs in resident memory against its pixel
// bytes (6000 x 4000 x 3).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QApplication>
#include <QTemporaryDir>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <string>

#include "app/Form1.h"
#include "imaging/codecs/Codec.h"
#include "platform/FakeServices.h"
#include "widgets/ImageMView.h"
#include "widgets/ImageView.h"

using namespace ie;

namespace {

// Smooth gradients with some texture, so that the PNG neither shrinks to nothing nor is noise.
TIEBitmap photo(int w, int h, int seed) {
  TIEBitmap b(w, h);
  for (int y = 0; y < h; ++y) {
    std::uint8_t* row = b.Scanline(y);
    for (int x = 0; x < w; ++x) {
      row[3 * x] = std::uint8_t((x * 255) / w);
      row[3 * x + 1] = std::uint8_t((y * 255) / h);
      row[3 * x + 2] = std::uint8_t(128 + 100 * std::sin((x + seed * 31) * 0.01) * std::cos(y * 0.013));
    }
  }
  return b;
}

struct Files {
  Files() {
    TIOParams p;
    png = dir.filePath("photo.png");
    SaveImageFile(png, photo(4000, 3000, 0), p);
    std::vector<TIEFrame> frames;
    for (int i = 0; i < 3; ++i) frames.push_back(TIEFrame{photo(1600, 1200, i), TIOParams()});
    tif = dir.filePath("pages.tif");
    SaveAllImages(tif, frames);
    big = dir.filePath("big.png");
    SaveImageFile(big, photo(6000, 4000, 1), p);
  }
  QTemporaryDir dir;
  QString png, tif, big;
};

Files& files() {
  static Files f;
  return f;
}

struct Window {
  Window() : fake(files().dir.path()), form(fake) {
    form.resize(1511, 795);
    form.show();
  }
  daubery::FakeServices fake;
  daubery::TForm1 form;
};

// Made after and freed before the application object (see main).
std::unique_ptr<Window> gWindow;
Window& window() {
  if (!gWindow) gWindow = std::make_unique<Window>();
  return *gWindow;
}

void openThroughWindow(const QString& path) {
  Window& w = window();
  w.fake.openAnswers.push_back(path);
  w.form.Open1Click();
}

void emptyWorkspace() {
  Window& w = window();
  while (w.form.PageCount() > 0) w.form.RemoveFrame1Click();
}

void BM_OpenPngThroughWindow(benchmark::State& state) {
  for (auto _ : state) {
    openThroughWindow(files().png);
    state.PauseTiming();
    emptyWorkspace();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_OpenPngThroughWindow)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_LoadPngCodecOnly(benchmark::State& state) {
  for (auto _ : state) {
    TIEBitmap b;
    TIOParams p;
    LoadImageFile(files().png, b, p);
    benchmark::DoNotOptimize(b.Data());
  }
}
BENCHMARK(BM_LoadPngCodecOnly)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_OpenTiffPagesThroughWindow(benchmark::State& state) {
  for (auto _ : state) {
    openThroughWindow(files().tif);
    state.PauseTiming();
    emptyWorkspace();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_OpenTiffPagesThroughWindow)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_LoadTiffPagesCodecOnly(benchmark::State& state) {
  for (auto _ : state) {
    auto frames = LoadAllImages(files().tif);
    benchmark::DoNotOptimize(frames.data());
  }
}
BENCHMARK(BM_LoadTiffPagesCodecOnly)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SavePngThroughWindow(benchmark::State& state) {
  emptyWorkspace();
  openThroughWindow(files().png);
  for (auto _ : state) window().form.Save1Click();
  if (!window().fake.notifications.empty()) state.SkipWithError("saving failed");
  emptyWorkspace();
}
BENCHMARK(BM_SavePngThroughWindow)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SavePngCodecOnly(benchmark::State& state) {
  TIEBitmap b;
  TIOParams p;
  LoadImageFile(files().png, b, p);
  for (auto _ : state) SaveImageFile(files().png, b, p);
}
BENCHMARK(BM_SavePngCodecOnly)->Unit(benchmark::kMillisecond)->UseRealTime();

// "Save" of one page of the 3-image TIFF: read all, replace one, write all.
void BM_SaveTiffPageThroughWindow(benchmark::State& state) {
  emptyWorkspace();
  openThroughWindow(files().tif);
  for (auto _ : state) window().form.Save1Click();
  if (!window().fake.notifications.empty()) state.SkipWithError("saving failed");
  emptyWorkspace();
}
BENCHMARK(BM_SaveTiffPageThroughWindow)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SaveTiffPagesCodecOnly(benchmark::State& state) {
  const auto frames = LoadAllImages(files().tif);
  for (auto _ : state) SaveAllImages(files().tif, frames);
}
BENCHMARK(BM_SaveTiffPagesCodecOnly)->Unit(benchmark::kMillisecond)->UseRealTime();

// Resident memory of the process in bytes.
double residentBytes() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  statm >> pages >> resident;
  return double(resident) * double(sysconf(_SC_PAGESIZE));
}

// One open page of a 6000 x 4000 image: the page is opened, painted at the zoom the window
// chooses and at 100 %, a brush-sized change goes through the frame, and the resident memory
// that the page adds is compared with its pixel bytes.
double gPageMemoryRatio = 0, gPageMemoryRatioAt51 = 0;
void BM_OpenedPageMemory(benchmark::State& state) {
  emptyWorkspace();
  Window& w = window();
  QApplication::processEvents();
  for (auto _ : state) {
    const double before = residentBytes();
    openThroughWindow(files().big);
    QApplication::processEvents();
    TImageView* v = w.form.ActiveView();
    if (!v) {
      state.SkipWithError("opening failed");
      return;
    }
    v->viewport()->repaint();
    v->SetZoom(100);
    v->viewport()->repaint();
    v->IEBitmap()->FillRect(QRect(100, 100, 64, 64), clRed);
    v->UpdateRect(QRect(100, 100, 64, 64));
    w.form.UpdateSelectedFrame();
    QApplication::processEvents();
    const double pixelBytes = 6000.0 * 4000.0 * 3.0;
    // Just above 50 % the view holds the most: two composed pixels per shown pixel each way.
    v->SetZoom(51);
    v->viewport()->repaint();
    gPageMemoryRatioAt51 = (residentBytes() - before) / pixelBytes;
    v->Fit(true);
    v->viewport()->repaint();
    const double after = residentBytes();
    gPageMemoryRatio = (after - before) / pixelBytes;
    state.counters["page_MiB"] = (after - before) / (1 << 20);
    state.counters["pixel_MiB"] = pixelBytes / (1 << 20);
    state.counters["ratio"] = gPageMemoryRatio;
    state.counters["ratio_at_51"] = gPageMemoryRatioAt51;
    state.PauseTiming();
    emptyWorkspace();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_OpenedPageMemory)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  RatioReporter() : ConsoleReporter(isatty(fileno(stdout)) ? OO_ColorTabular : OO_Tabular) {}
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs)
      if (r.run_type == Run::RT_Iteration) times[r.benchmark_name()] = r.GetAdjustedRealTime();
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, double> times;
};

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  // The files and the window exist before anything is timed.
  files();
  window();
  RatioReporter rep;
  benchmark::RunSpecifiedBenchmarks(&rep);
  auto t = [&](const char* n) {
    for (const auto& [name, v] : rep.times)
      if (name == n || name.rfind(std::string(n) + "/", 0) == 0) return v;
    return 0.0;
  };
  const std::pair<const char*, const char*> pairs[] = {
      {"BM_OpenPngThroughWindow", "BM_LoadPngCodecOnly"},
      {"BM_OpenTiffPagesThroughWindow", "BM_LoadTiffPagesCodecOnly"},
      {"BM_SavePngThroughWindow", "BM_SavePngCodecOnly"},
      {"BM_SaveTiffPageThroughWindow", "BM_SaveTiffPagesCodecOnly"},
  };
  for (const auto& [window, codec] : pairs)
    if (t(window) > 0 && t(codec) > 0) std::printf("%s / %s: %.2fx\n", window, codec, t(window) / t(codec));
  if (gPageMemoryRatio > 0)
    std::printf("one open 6000 x 4000 page / its pixel bytes: %.2fx fitted, %.2fx after 51 %%\n", gPageMemoryRatio,
                gPageMemoryRatioAt51);
  std::fflush(stdout);
  gWindow.reset();
  benchmark::Shutdown();
  return 0;
}
