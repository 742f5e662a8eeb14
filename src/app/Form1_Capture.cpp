// Screen capture: the desktop, the foreground window or its client area into a new document
// page. The main window gets out of the way while the screen is grabbed and comes back however
// the grab ends; nothing is written to disk, the page gets a proposed file name on the desktop.
#include <QTabWidget>
#include <QToolButton>

#include "app/Form1.h"
#include "app/Form1BottomBar.h"
#include "app/Form1Documents.h"
#include "app/Form1Frames.h"
#include "colors/Texts.h"
#include "platform/Services.h"
#include "widgets/ImageMView.h"
#include "widgets/ImageView.h"
#include "widgets/controls/ToggleSwitch.h"

namespace daubery {

using namespace ie;

namespace {

struct CaptureKind {
  const char* word;       // starts the proposed file name, ends in a blank
  const char* layerName;  // the background layer's name
  bool throughNormal;     // restored to normal first, then maximised if it was
};

const CaptureKind& captureKind(int source) {
  static const CaptureKind kinds[] = {
      {QT_TRANSLATE_NOOP("daubery::TForm1", "Desktop Capture "),
       QT_TRANSLATE_NOOP("daubery::TForm1", "Desktop Capture"), false},
      {QT_TRANSLATE_NOOP("daubery::TForm1", "Capture "), QT_TRANSLATE_NOOP("daubery::TForm1", "Capture"), true},
      {QT_TRANSLATE_NOOP("daubery::TForm1", "Capture "), QT_TRANSLATE_NOOP("daubery::TForm1", "Capture"), false},
  };
  return kinds[source];
}

// Runs a function when the scope ends, however it ends.
template <typename F>
class AtScopeEnd {
 public:
  explicit AtScopeEnd(F f) : f_(std::move(f)) {}
  ~AtScopeEnd() { f_(); }
  AtScopeEnd(const AtScopeEnd&) = delete;
  AtScopeEnd& operator=(const AtScopeEnd&) = delete;

 private:
  F f_;
};

}  // namespace

void TForm1::Desktop1Click() { captureScreen(CaptureSource::Screen); }
void TForm1::ForegroundWindow1Click() { captureScreen(CaptureSource::ForegroundWindow); }
void TForm1::ForegroundWindowClient1Click() { captureScreen(CaptureSource::ForegroundWindowClient); }

void TForm1::captureScreen(CaptureSource source) {
  const CaptureKind& kind = captureKind(int(source));
  const bool wasMaximized = isMaximized();
  setWindowState((windowState() & ~Qt::WindowActive) | Qt::WindowMinimized);

  const AtScopeEnd restore([this, wasMaximized, &kind] {
    if (kind.throughNormal) {
      setWindowState(windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized));
      if (wasMaximized) setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowMaximized);
    } else {
      setWindowState(wasMaximized ? (windowState() & ~Qt::WindowMinimized) | Qt::WindowMaximized
                                  : windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized));
    }
    if (isVisible()) {
      raise();
      activateWindow();
    }
    if (TImageView* v = ActiveView()) {
      if (Bar().Fit1->State() == tssOn)
        v->Fit(true);
      else
        v->SetZoom(100);
    }
  });

  // The window is gone from the screen before anything is grabbed.
  services_.pause(500);
  // The proposed name and the picture come first: a grab the user cancelled, or one the desktop
  // does not allow, leaves no empty page behind.
  const QString desktop = GetDesktopFolder();
  QImage shot = source == CaptureSource::Screen
                    ? services_.grabDesktop()
                    : services_.grabActiveWindow(source == CaptureSource::ForegroundWindowClient);
  if (shot.isNull()) return;
  shot = shot.convertToFormat(QImage::Format_RGB32);

  NewDocumentPage();
  const int page = Docs().PageControl1->currentIndex();
  TImageView* v = ActiveView();
  if (!v) return;
  const QString number = QString::number(PageCount());
  const QString name = tr(kind.word) + number + ".jpg";
  const QString path = desktop + name;
  int frame = -1;
  try {
    *v->IEBitmap() = TIEBitmap::FromQImage(shot);
    shot = QImage();
    v->IO().Params.FileName = path;
    // The frame and the page share one copy of the pixels.
    frame = Frames().ImageMView1->AppendImage(*v->IEBitmap());
  } catch (...) {
    // No page stays without its frame.
    if (QWidget* sheet = Docs().PageControl1->widget(page)) {
      Docs().PageControl1->removeTab(page);
      delete sheet;
    }
    ActiveView();
    throw;
  }
  *v->IEBitmap() = Frames().ImageMView1->ShareOutIEBitmap(frame);
  Frames().ImageMView1->SetSelectedImage(Frames().ImageMView1->ImageCount() - 1);
  v->Update();
  if (TIELayer* layer = v->CurrentLayer()) layer->Name = tr(kind.layerName);

  TIOParams& params = v->IO().Params;
  const int w = v->IEBitmap()->Width();
  const int h = v->IEBitmap()->Height();
  params.Width = w;
  params.Height = h;
  params.BitsPerSample = 8;
  params.SamplesPerPixel = 3;
  if (QToolButton* undo = Control("Undo1")) undo->setEnabled(v->Proc().CanUndo());

  const QString size = IntToStrGrouped(w) + " x " + IntToStrGrouped(h);
  const QString depth = depthText(params.BitsPerSample, params.SamplesPerPixel);
  Docs().PageControl1->setTabText(page, tr(kind.word) + number + "- " + size + " " + depth);
  Docs().PageControl1->setTabToolTip(page, path);
  TIOParams& frameParams = Frames().ImageMView1->MIO().Params(frame);
  frameParams.Width = w;
  frameParams.Height = h;
  Frames().ImageMView1->SetImageTopText(frame, size + " " + depth);
  Frames().ImageMView1->SetImageBottomText(frame, name);

  v->viewport()->update();
  v->IEBitmap()->Modified = true;
  UpdatePageCaptions();
  UpdateSelectedFrame();
  UpdateStatusBar();
  // The commands that work on a page are ready for the new one at once.
  UpdateCommandStates();
}

}  // namespace daubery
