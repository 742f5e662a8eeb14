// The desktop's standard keys for the window's commands: New, Close, Quit, Undo and Redo (both
// Ctrl+Y and Ctrl+Shift+Z), Copy, Paste and Paste as New Image, Print, zoom in, out, to 100 % and to fit, and full
// screen. Open, Save and SaveAs have theirs with the file commands. Like a click, a key does nothing while its button
// is disabled; a text field with the focus keeps the editing keys (Ctrl+Z in a field undoes typing).
#include <QKeySequence>
#include <QShortcut>
#include <QToolButton>
#include <array>
#include <functional>

#include "app/Form1.h"
#include "app/Form1BottomBar.h"
#include "widgets/ImageView.h"
#include "widgets/controls/ToggleSwitch.h"

namespace daubery {

using namespace ie;

namespace {

// The zoom levels the keys step through, in percent; the track bar ends at 5000.
constexpr std::array<double, 31> kZoomSteps = {1,         2,    3,    5,    8,    10,   15,   20,   25,  100.0 / 3, 50,
                                               200.0 / 3, 75,   100,  125,  150,  200,  300,  400,  500, 600,       800,
                                               1000,      1200, 1600, 2000, 2400, 3200, 4000, 4500, 5000};

}  // namespace

double TForm1::NextZoomStep(double zoom, int direction) {
  // A zoom within half a percent of a step counts as that step.
  if (direction > 0) {
    for (double z : kZoomSteps)
      if (z > zoom * 1.005) return z;
    return kZoomSteps.back();
  }
  for (auto it = kZoomSteps.rbegin(); it != kZoomSteps.rend(); ++it)
    if (*it < zoom / 1.005) return *it;
  return kZoomSteps.front();
}

void TForm1::ZoomByKey(int direction) {
  TImageView* v = ActiveView();
  if (!v) return;
  // A zoom chosen by hand ends fitting.
  if (Bar().Fit1) Bar().Fit1->SetState(tssOff);
  if (direction == 0)
    v->SetZoom(100);
  else
    v->SetZoom(NextZoomStep(v->Zoom(), direction));
}

void TForm1::FitByKey() {
  if (!ActiveView() || !Bar().Fit1) return;
  Bar().Fit1->SetState(tssOn);
  Invoke(&TForm1::Fit1Click);
}

void TForm1::ToggleFullScreen() { setWindowState(windowState() ^ Qt::WindowFullScreen); }

void TForm1::setupStandardKeys() {
  const auto keys = [](QKeySequence::StandardKey k) { return QKeySequence::keyBindings(k); };
  const struct {
    const char* name;
    QList<QKeySequence> sequences;
    const char* button;  // "" when no button gates the key
    std::function<void()> run;
  } table[] = {
      {"New", keys(QKeySequence::New), "New1", [this] { Invoke(&TForm1::New1Click); }},
      {"Close", keys(QKeySequence::Close), "Close1", [this] { Invoke(&TForm1::Close1Click); }},
      {"Quit", {QKeySequence(Qt::CTRL | Qt::Key_Q)}, "", [this] { Invoke(&TForm1::Exit1Click); }},
      {"Undo", {QKeySequence(Qt::CTRL | Qt::Key_Z)}, "Undo1", [this] { Invoke(&TForm1::Undo1Click); }},
      {"Redo",
       {QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)},
       "Redo1",
       [this] { Invoke(&TForm1::Redo1Click); }},
      {"Copy", {QKeySequence(Qt::CTRL | Qt::Key_C)}, "", [this] { CopyToClipboard(); }},
      {"Paste", {QKeySequence(Qt::CTRL | Qt::Key_V)}, "", [this] { PasteAsLayer(); }},
      {"PasteAsNewImage", {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_V)}, "", [this] { PasteAsNewImage(); }},
      {"Print", keys(QKeySequence::Print), "PrintPreview1", [this] { Invoke(&TForm1::PrintPreview1Click); }},
      {"ZoomIn",
       {QKeySequence(Qt::CTRL | Qt::Key_Plus), QKeySequence(Qt::CTRL | Qt::Key_Equal)},
       "",
       [this] { ZoomByKey(1); }},
      {"ZoomOut", {QKeySequence(Qt::CTRL | Qt::Key_Minus)}, "", [this] { ZoomByKey(-1); }},
      {"Zoom100", {QKeySequence(Qt::CTRL | Qt::Key_0)}, "", [this] { ZoomByKey(0); }},
      {"ZoomFit", {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_J)}, "", [this] { FitByKey(); }},
      {"FullScreen", {QKeySequence(Qt::Key_F11)}, "", [this] { ToggleFullScreen(); }},
  };
  for (const auto& k : table) {
    auto* sc = new QShortcut(this);
    sc->setObjectName(QString(k.name) + "Shortcut");
    sc->setKeys(k.sequences);
    sc->setContext(Qt::WindowShortcut);
    const QString button = k.button;
    const std::function<void()> run = k.run;
    connect(sc, &QShortcut::activated, this, [this, button, run] {
      if (!button.isEmpty()) {
        QToolButton* b = Control(button);
        if (b && !b->isEnabled()) return;
      }
      run();
    });
  }
}

}  // namespace daubery
