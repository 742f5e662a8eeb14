// The modal dialogs of the window: New Image, Resample, Resize and Curves. Each is created
// with the window as owner, filled from the active view, shown through the platform services and
// freed when the handler ends; its result is applied on Ok unless its own Apply already did it.
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QLocale>
#include <QToolButton>
#include <memory>

#include "app/Form1.h"
#include "app/Form1BottomBar.h"
#include "app/Form1Documents.h"
#include "app/Form1Frames.h"
#include "app/UndoButtons.h"
#include "colors/Texts.h"
#include "dialogs/CurvesDialog.h"
#include "dialogs/DialogHost.h"
#include "dialogs/NewImage.h"
#include "dialogs/ResampleDialog.h"
#include "platform/BusyCursor.h"
#include "platform/Services.h"
#include "widgets/ColorCurve.h"
#include "widgets/ImageMView.h"
#include "widgets/ImageView.h"
#include "widgets/controls/ToggleSwitch.h"

namespace daubery {

using namespace ie;

namespace {

// The window as the dialogs see it.
class WindowHost : public TDialogHost {
 public:
  // The dialogs reach the window only through this object. It holds a reference to the form, so it
  // must not outlive it.
  WindowHost(TForm1& f, std::function<void(const QString&)> panel2) : f_(f), panel2_(std::move(panel2)) {}
  // Looked up at each call rather than stored, so a dialog gets the view that is active at that
  // moment.
  TImageView* DocumentView() override { return f_.ActiveView(); }
  void SetUndoEnabled(bool enabled) override {
    // Does nothing when the form has no control named Undo1.
    if (QToolButton* b = f_.Control("Undo1")) b->setEnabled(enabled);
  }
  void UpdateUndo() override { f_.UpdateUndo(); }
  void ShowDocumentSize(const QString& text) override { panel2_(text); }

 private:
  TForm1& f_;
  std::function<void(const QString&)> panel2_;
};

// The view must not be null, but it may have no current layer: that counts as no image layer.
bool currentIsImageLayer(TImageView* v) {
  const TIELayer* l = v->CurrentLayer();
  return l && l->Kind() == ielkImage;
}

}  // namespace

// ---- Resample and Resize ----

namespace {

// The choice between scaling and resizing is made at run time, so both branches are compiled for
// each Dialog. Every type used here therefore needs the filter and proportional controls as well
// as the two alignment boxes.
template <class Dialog>
void runResizeDialog(TForm1& f, Services& services, const std::function<void(const QString&)>& panel2) {
  TImageView* v = f.ActiveView();
  if (!v || !currentIsImageLayer(v)) return;
  // Declared before the dialog so that it is destroyed after it: the dialog holds a pointer to
  // this host.
  WindowHost host(f, panel2);
  auto dialog = std::make_unique<Dialog>(&host, &f);
  dialog->LoadFrom(*v);
  const int result = services.showModal(*dialog);
  // With Applied set the change is already in the image, and going on would apply it a second
  // time.
  if (result != mrOk || dialog->Applied) return;
  // The view is fetched again because the one found before the modal loop may no longer be the
  // active one.
  v = f.ActiveView();
  if (!v) return;
  BusyCursor busy;
  const TResizeKind& kind = dialog->Kind();
  // Must come before the pixels change, since it keeps the state to return to. The caption is
  // numbered from the count before saving: with two steps stored, the new one ends in 3.
  v->Proc().SaveUndo(QString::fromUtf8(kind.undoPrefix) + QString::number(v->Proc().UndoCount() + 1), ieuImage, false);
  setUndoHints(f, v);
  f.UpdateUndo();
  // The size of the result (at full scale, also when the dialog showed a reduced copy).
  const int w = dialog->ResultSize().width(), h = dialog->ResultSize().height();
  // The combo box indexes are cast straight to the enums, so the items must stay in the order of
  // the enumerators.
  if (kind.scales)
    v->Proc().Resample(w, h, TResampleFilter(dialog->ComboBoxResampleFilter1->currentIndex()),
                       dialog->Proportional1->isChecked());
  else
    v->Proc().ImageResize(w, h, TIEHAlign(dialog->ComboBoxHorzontalAlignment1->currentIndex()),
                          TIEVAlign(dialog->ComboBoxVerticalAlignment1->currentIndex()), 255, -1);
  v->Update();
  // The size is read back from the bitmap, not taken from w and h, so the parameters match what
  // the operation really produced.
  v->IO().Params.Width = v->IEBitmap()->Width();
  v->IO().Params.Height = v->IEBitmap()->Height();
  const int k = f.Frames().ImageMView1->SelectedImage();
  // With no valid selection in the strip, the page still keeps its new image and only the frame
  // update is skipped.
  if (k >= 0 && k < f.Frames().ImageMView1->ImageCount()) {
    f.Frames().ImageMView1->SetIEBitmapEx(k, *v->IEBitmap());
    f.Frames().ImageMView1->MIO().Params(k).Width = v->IEBitmap()->Width();
    f.Frames().ImageMView1->MIO().Params(k).Height = v->IEBitmap()->Height();
    f.Frames().ImageMView1->update();
  }
  if (f.Bar().Fit1->State() == tssOn)
    v->Fit(true, 0);
  else
    v->SetZoom(100);
  v->IEBitmap()->Modified = true;
  f.UpdatePageCaptions();
  f.UpdateSelectedFrame();
  f.UpdateAllFrameTexts();
  f.UpdateStatusBar();
}

}  // namespace

void TForm1::Resample1Click() {
  runResizeDialog<TFormResample>(*this, services_, [this](const QString& t) { setPanel(2, t); });
}

void TForm1::Resize1Click() {
  runResizeDialog<TFormResize>(*this, services_, [this](const QString& t) { setPanel(2, t); });
}

// ---- New Image ----

void TForm1::New1Click() {
  auto dialog = std::make_unique<TFormNewImage>(&services_, this);
  if (services_.showModal(*dialog) != mrOk) return;
  // The size is read before the page is made, so that a bad number leaves nothing behind.
  bool okW = false, okH = false;
  // Group separators are removed because toInt rejects them: where the comma is the separator,
  // "1,920" becomes 1920. Empty text or a number too large for an int clears the flag.
  const int w = dialog->Width1->text().remove(QLocale().groupSeparator()).toInt(&okW);
  const int h = dialog->Height1->text().remove(QLocale().groupSeparator()).toInt(&okH);
  if (!okW || !okH || w <= 0 || h <= 0) return;
  const TColor c = dialog->ColorBox1->Selected();
  const int depthItem = dialog->ColorDepth1ItemIndex();
  BusyCursor busy;
  // The page starts as 24-bit whatever depth was chosen; the switch below converts it afterwards.
  TIEBitmap bmp(w, h, ie24RGB);
  bmp.Fill(c);
  TIOParams params;
  params.Width = w;
  params.Height = h;
  params.BitsPerSample = 8;
  params.SamplesPerPixel = 3;
  // k serves as the index of both the frame and the page, which holds only while the two lists
  // stay in step.
  const int k = Frames().ImageMView1->AppendImage(bmp, params);
  NewDocumentPage();
  TImageView* v = ActiveView();
  if (!v) return;
  *v->IEBitmap() = bmp;
  v->IO().Params = params;
  v->Update();
  // The conversions below take no page argument, so the new page and its frame are made current
  // first.
  SetActivePageIndex(k);
  Frames().ImageMView1->SetSelectedImage(k);
  int depth = 24;
  // Item 1, or no selection, falls to the default and stays at 24 bits, 8 for each of 3 samples.
  switch (depthItem) {
    case 0:
      ConvertPageTo32Bit();
      depth = 32;
      break;
    case 2:
      ConvertPageTo8Bit();
      depth = 8;
      break;
    case 3:
      ConvertPageTo4Bit();
      depth = 4;
      break;
    case 4:
      ConvertPageTo1Bit();
      depth = 1;
      break;
    default:
      Frames().ImageMView1->MIO().Params(k).BitsPerSample = 8;
      Frames().ImageMView1->MIO().Params(k).SamplesPerPixel = 3;
      break;
  }
  // The frame keeps the page's converted image and its depth.
  Frames().ImageMView1->SetIEBitmapEx(k, *v->IEBitmap());
  Frames().ImageMView1->MIO().Params(k) = v->IO().Params;
  Frames().ImageMView1->SetImageTopText(k, IntToStrGrouped(w) + " x " + IntToStrGrouped(h) + " " + depthText(depth));
  Frames().ImageMView1->SetImageBottomText(k, frameText(k + 1));
  // A name already held is kept. The default is joined without a slash, so the folder must end
  // with one. Nothing here puts the name into the page's parameters, and Save1Click returns early
  // while their file name is empty.
  if (AFilename.isEmpty()) AFilename = services_.desktopFolder() + "Untitled.png";
  setWindowTitle(titleText(AFilename));
  const int page = Docs().PageControl1->currentIndex();
  Docs().PageControl1->setTabText(page, QFileInfo(AFilename).fileName());
  Docs().PageControl1->setTabToolTip(page, AFilename);
  v->IEBitmap()->Modified = true;
  // The strip has its own flag besides the page's; activePageSaved clears it once no page is left
  // modified.
  Frames().ImageMView1->IEMBitmap().Modified = true;
  if (Bar().Fit1->State() == tssOn) v->Fit(true, 0);
  Frames().ImageMView1->update();
  v->Proc().SetUndoLimit(20);
  UpdateStatusBar();
}

// ---- Curves ----

void TForm1::Curves1Click() {
  TImageView* v = ActiveView();
  if (!v) return;
  WindowHost host(*this, [this](const QString& t) { setPanel(2, t); });
  auto dialog = std::make_unique<TFormCurves>(&services_, &host, this);
  // The curve control needs the picture before the dialog is shown.
  dialog->IEColorCurve1->AssignSource(*v->IEBitmap());
  if (services_.showModal(*dialog) != mrOk || dialog->Applied) return;
  v = ActiveView();
  if (!v) return;
  BusyCursor busy;
  // Saved before ApplyCurve, which works on the page's own bitmap in place.
  v->Proc().SaveUndo(tr("ColorCurve ") + QString::number(v->Proc().UndoCount() + 1), ieuImage, false);
  setUndoHints(*this, v);
  dialog->IEColorCurve1->ApplyCurve(*v->IEBitmap());
  // The curve wrote to the bitmap without going through Proc, so Proc is told of the change here,
  // before the view is redrawn.
  v->Proc().ImageChanged();
  v->Update();
  v->IEBitmap()->Modified = true;
  UpdateUndo();
  UpdateSelectedFrame();
  UpdateStatusBar();
}

}  // namespace daubery
