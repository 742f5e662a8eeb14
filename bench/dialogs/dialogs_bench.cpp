// Times what a user waits for in the dialogs on a 6000 x 4000 photo: a preview step of the
// Resample dialog (popular size chosen with Lock Preview on), the dialog's Undo, and the curves:
// applying them to the image on one thread and on all, and the curve editor's refresh of its
// preview after one edit. Prints medians in milliseconds (wall and CPU of the process).
#include <sys/resource.h>

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QPushButton>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <vector>

#include "dialogs/CurvesDialog.h"
#include "dialogs/DialogHost.h"
#include "dialogs/ResampleDialog.h"
#include "imaging/core/Parallel.h"
#include "widgets/ColorCurve.h"
#include "widgets/ImageView.h"

using namespace daubery;
using namespace ie;

namespace {

// Stands in for the main window the dialogs expect: it hands them the document view and ignores
// their other calls, so no undo or size display work enters the figures. The view is borrowed, and
// main keeps it alive longer than the dialogs.
struct Host : TDialogHost {
  TImageView* view = nullptr;
  TImageView* DocumentView() override { return view; }
  void SetUndoEnabled(bool) override {}
  void UpdateUndo() override {}
  void ShowDocumentSize(const QString&) override {}
};

// User plus system time summed over the threads of the process, so work spread over several
// threads can show more CPU than wall time.
double cpuMs() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return (u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e3 + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e3;
}

// Only step and the events handled after it lie between the clock readings. Wall and CPU times are
// sorted separately, so the two medians may come from different runs; with 5 runs each is element
// 2. At least one run is required.
void report(const char* what, int reps, const std::function<void()>& setup, const std::function<void()>& step) {
  std::vector<double> wall, cpu;
  for (int r = 0; r < reps; ++r) {
    setup();
    const double c0 = cpuMs();
    const auto t0 = std::chrono::steady_clock::now();
    step();
    // Repaints that the step merely posted are carried out here, inside the timed span.
    QApplication::processEvents();
    wall.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    cpu.push_back(cpuMs() - c0);
  }
  std::sort(wall.begin(), wall.end());
  std::sort(cpu.begin(), cpu.end());
  std::printf("%-52s %9.1f %9.1f\n", what, wall[wall.size() / 2], cpu[cpu.size() / 2]);
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  // Qt picks its platform plugin while QApplication is constructed, so this has to come first.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  TIEBitmap photo(6000, 4000, ie24RGB);
  // Each band writes only its own rows, so the threads need no locking.
  ParallelFor(0, 4000, [&](int y0, int y1) {
    for (int y = y0; y < y1; ++y)
      for (int x = 0; x < 6000; ++x)
        photo.Pixels(x, y) = TRGB{std::uint8_t(x * 7 + y), std::uint8_t((x ^ y) & 0xFF), std::uint8_t(y / 16)};
  });
  TImageView doc;
  doc.resize(1200, 800);
  TIOParams p;
  doc.Document().Assign(photo, p);
  Host host;
  host.view = &doc;
  const int reps = 5;
  std::printf("%-52s %9s %9s\n", "step (6000 x 4000)", "wall ms", "cpu ms");
  // Filter 5 comes last because its block ends by applying an enlarged result to the document,
  // which an earlier place would pass on to later dialogs.
  for (int filter : {0, 1, 5}) {
    TFormResample d(&host);
    d.LoadFrom(doc);
    d.show();
    QApplication::processEvents();
    d.ComboBoxResampleFilter1->setCurrentIndex(filter);
    const QString name = "resample preview to 1920 x 1080, " + d.ComboBoxResampleFilter1->currentText();
    report(
        name.toUtf8().constData(), reps,
        [&] {
          d.Reset1Click();
          d.ComboBoxResampleFilter1->setCurrentIndex(filter);
        },
        [&] { d.RadioGroup1Items->button(12)->click(); });
    // Undo needs a preview to take back, so each run makes one outside the timing.
    report(
        "  its Undo", reps, [&] { d.RadioGroup1Items->button(12)->click(); }, [&] { d.Undo1->click(); });
    if (filter == 5) {
      report(
          "resample preview to 12000 x 8000, Lanczos3", reps,
          [&] {
            d.Reset1Click();
            d.ComboBoxResampleFilter1->setCurrentIndex(filter);
          },
          [&] {
            d.Width1->SetPosition(12000);
            d.Height1->SetPosition(8000);
            d.Preview1->click();
          });
      // With an empty setup, the first run applies the preview left by the report above.
      report(
          "  Apply of it (full size into the document)", 3, [] {}, [&] { d.Apply1->click(); });
    }
  }
  {
    TFormCurves c(nullptr, &host);
    c.IEColorCurve1->AssignSource(photo);
    c.IEColorCurve1->Curves().curves[ieccRGB] = {{0, 0}, {100, 160}, {255, 255}};
    // The list is built before the loop starts, so ThreadCount() is read before the count drops to
    // 1.
    for (int threads : {1, ThreadCount()}) {
      SetThreadCount(threads);
      TIEBitmap b;
      const QString name = "curves applied, threads " + QString::number(threads);
      // The curve changes b in place, so each run starts from a new copy of the photo.
      report(
          name.toUtf8().constData(), reps, [&] { b = photo; }, [&] { c.IEColorCurve1->ApplyCurve(b); });
    }
    SetThreadCount(0);
    c.show();
    QApplication::processEvents();
    int y = 150;
    // Five runs move the middle point to 151 through 155, so each edit differs from the last.
    report(
        "curve editor: one edit and its preview", reps, [] {}, [&] { c.IEColorCurve1->MovePoint(1, 100, ++y); });
  }
  return 0;
}
