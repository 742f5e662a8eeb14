// Image operations: the Enhance, Convert and Edit tabs. Every command saves an undo snapshot of
// the current layer's image with a numbered caption, runs one operation of the view's processor
// with fixed arguments and refreshes the undo buttons, the frame strip and the status bar.
#include <QToolButton>
#include <climits>
#include <functional>

#include "app/Form1.h"
#include "app/UndoButtons.h"
#include "platform/BusyCursor.h"
#include "widgets/ImageMView.h"
#include "widgets/ImageView.h"

namespace daubery {

using namespace ie;

namespace {

bool currentIsImageLayer(TImageView* v) {
  const TIELayer* l = v->CurrentLayer();
  return l && l->Kind() == ielkImage;
}

// Caption numbers: enhancements and geometry count the entry being made (UndoCount + 1); the
// depth conversions show the count before it.
QString nextCaption(TImageView* v, const char* prefix) {
  return QString::fromUtf8(prefix) + QString::number(v->Proc().UndoCount() + 1);
}
QString conversionCaption(TImageView* v, const char* prefix) {
  return QString::fromUtf8(prefix) + QString::number(v->Proc().UndoCount());
}

// How an enhancement refreshes the undo buttons after its snapshot.
enum class UndoRefresh {
  Full,      // UpdateUndo: undo and redo buttons
  UndoOnly,  // only the undo buttons' enabled state; the redo buttons stay as they are
};

struct Enhancement {
  const char* prefix;
  bool setsModified;
  UndoRefresh refresh;
  std::function<void(TImageProc&, TImageView&)> run;
};

void runEnhancement(TForm1& f, const Enhancement& e) {
  TImageView* v = f.ActiveView();
  if (!v || !currentIsImageLayer(v)) return;
  BusyCursor busy;
  v->Proc().SaveUndo(nextCaption(v, e.prefix), ieuImage, false, 0, nullptr);
  setUndoHints(f, v);
  if (e.refresh == UndoRefresh::Full)
    f.UpdateUndo();
  else
    setUndoEnabled(f, v);
  e.run(v->Proc(), *v);
  v->Update();
  if (e.setsModified) v->IEBitmap()->Modified = true;
  f.UpdateSelectedFrame();
  f.UpdateSelectedFrameText();
  f.UpdateStatusBar();
}

// Crop, flips and rotate: snapshot, the operation, no selection afterwards, and the strip
// re-labelled from its images.
void runGeometry(TForm1& f, TImageView* v, const char* prefix, const std::function<void(TImageProc&)>& run) {
  v->Proc().SaveUndo(nextCaption(v, prefix), ieuImage, false, 0, nullptr);
  setUndoHints(f, v);
  f.UpdateUndo();
  run(v->Proc());
  v->Update();
  v->Deselect();
  f.UpdateSelectedFrame();
  f.UpdateAllFrameTexts();
  f.UpdatePageCaptions();
  f.UpdateStatusBar();
}

// Depth conversions. bitsPerSample 0 leaves the parameters as they are (grayscale).
void runConversion(TForm1& f, const char* prefix, int bitsPerSample, int samplesPerPixel, TIEBackgroundStyle background,
                   const std::function<void(TImageProc&, TImageView&)>& run) {
  TImageView* v = f.ActiveView();
  if (!v) return;
  v->Proc().SaveUndo(conversionCaption(v, prefix), ieuImage, false, 0, nullptr);
  refreshUndoRedo(f, v);
  run(v->Proc(), *v);
  if (bitsPerSample > 0) {
    v->IO().Params.BitsPerSample = bitsPerSample;
    v->IO().Params.SamplesPerPixel = samplesPerPixel;
  }
  v->SetBackgroundStyle(background);
  v->IEBitmap()->Modified = true;
  v->Update();
  TImageMView* strip = f.ImageMView1;
  const int idx = strip->SelectedImage();
  if (idx >= 0 && idx < strip->ImageCount()) {
    strip->ShareIEBitmapEx(idx, *v->IEBitmap());
    if (bitsPerSample > 0) {
      strip->MIO().Params(idx).BitsPerSample = bitsPerSample;
      strip->MIO().Params(idx).SamplesPerPixel = samplesPerPixel;
    }
    strip->UpdateImage(idx);
  }
  strip->update();
  f.UpdateSelectedFrameText();
  f.UpdateStatusBar();
}

// Both pencil commands draw with the same pencil.
void pencil(TImageProc& p, bool grey) { p.PencilSketch(2, INT_MAX, 4, 0.5, 1.0, 0.1, 0.1, 0.5, 4.0, false, grey); }

}  // namespace

// ---- Enhance tab ----

void TForm1::AutoEnhance2Click() {
  runEnhancement(*this, {"Auto Enhance 1 ", true, UndoRefresh::Full,
                         [](TImageProc& p, TImageView&) { p.AutoImageEnhance1(60, 20, 25, 2); }});
}

void TForm1::AutoEnhance3Click() {
  runEnhancement(*this, {"Auto Enhance 2 ", true, UndoRefresh::Full,
                         [](TImageProc& p, TImageView&) { p.AutoImageEnhance2(3, 2, 1.8, 200, true); }});
}

void TForm1::AutoEnhance4Click() {
  runEnhancement(*this, {"Auto Enhance 3 ", true, UndoRefresh::Full,
                         [](TImageProc& p, TImageView&) { p.AutoImageEnhance3(0.35, 80); }});
}

void TForm1::AdjustGainOffset1Click() {
  runEnhancement(*this, {"Adjust Gain Offset ", true, UndoRefresh::UndoOnly,
                         [](TImageProc& p, TImageView&) { p.AdjustGainOffset(); }});
}

void TForm1::AutoSharp1Click() {
  runEnhancement(*this,
                 {"Auto Sharp ", true, UndoRefresh::Full, [](TImageProc& p, TImageView&) { p.AutoSharp(68, 0.035); }});
}

void TForm1::HistAutoEqualize1Click() {
  runEnhancement(*this, {"Hist Auto Equalize ", true, UndoRefresh::Full,
                         [](TImageProc& p, TImageView&) { p.HistAutoEqualize(); }});
}

void TForm1::WhiteBalanceAutoWhite1Click() {
  runEnhancement(*this, {"WhiteBalance Auto White ", false, UndoRefresh::UndoOnly,
                         [](TImageProc& p, TImageView&) { p.WhiteBalance_AutoWhite(); }});
}

void TForm1::WhiteBalanceGrayWorld1Click() {
  runEnhancement(*this, {"WhiteBalance GrayWorld ", true, UndoRefresh::UndoOnly,
                         [](TImageProc& p, TImageView&) { p.WhiteBalance_GrayWorld(); }});
}

void TForm1::Brightem1Click() {
  runEnhancement(*this, {"Brightnen ", true, UndoRefresh::Full,
                         [](TImageProc& p, TImageView&) { p.AdjustBrightnessContrastSaturation(10, 0, 0); }});
}

void TForm1::Darken1Click() {
  runEnhancement(*this, {"Darken ", true, UndoRefresh::UndoOnly,
                         [](TImageProc& p, TImageView&) { p.AdjustBrightnessContrastSaturation(-10, 0, 0); }});
}

void TForm1::RemoveRedEye1Click() {
  // Inside the selection when there is one, else over the whole image.
  runEnhancement(*this, {"Remove RedEye ", false, UndoRefresh::Full, [](TImageProc& p, TImageView& v) {
                           p.RemoveRedEyes(v.Selected() ? v.SelectedRect() : QRect());
                         }});
}

void TForm1::Tint1Click() {
  runEnhancement(*this, {"Tint ", true, UndoRefresh::Full, [](TImageProc& p, TImageView&) { p.AdjustTint(25); }});
}

void TForm1::IncreaseBrightness1Click() {
  runEnhancement(*this, {"Brightness ", true, UndoRefresh::Full,
                         [](TImageProc& p, TImageView&) { p.AdjustBrightnessContrastSaturation(10, 0, 0); }});
}

void TForm1::DecreaseBrightness1Click() {
  runEnhancement(*this, {"Brightness ", true, UndoRefresh::UndoOnly,
                         [](TImageProc& p, TImageView&) { p.AdjustBrightnessContrastSaturation(-10, 0, 0); }});
}

void TForm1::Grayscale1Click() {
  runEnhancement(*this, {"Pencil Sketch Grayscale ", false, UndoRefresh::Full,
                         [](TImageProc& p, TImageView&) { pencil(p, true); }});
}

void TForm1::PencilSketch1Click() {
  runEnhancement(*this,
                 {"Pencil Sketch ", false, UndoRefresh::Full, [](TImageProc& p, TImageView&) { pencil(p, false); }});
}

// ---- Convert tab ----

void TForm1::ConvertPageTo32Bit() {
  runConversion(*this, "Convert to 32-Bit ", 8, 4, iebsChessboard, [](TImageProc& p, TImageView& v) {
    p.EnableAlphaChannel();
    const TIEBitmap& b = *v.IEBitmap();
    if (b.IsEmpty()) return;  // no bottom-left pixel: nothing becomes transparent
    const TRGB c = b.GetPixel(0, b.Height() - 1);
    p.SetTransparentColors(c, c, 0);
  });
}

void TForm1::ConvertPageTo24Bit() {
  runConversion(*this, "Convert to 24-Bit ", 8, 3, iebsSolid,
                [](TImageProc& p, TImageView&) { p.RemoveAlphaChannel(false); });
}

void TForm1::ConvertPageTo8Bit() {
  runConversion(*this, "Convert to 8-Bit ", 8, 1, iebsSolid, [](TImageProc& p, TImageView&) {
    p.RemoveAlphaChannel(false);
    p.ConvertTo(256, ops::ieOrdered);
  });
}

void TForm1::ConvertPageTo4Bit() {
  runConversion(*this, "Convert to 4-Bit ", 4, 1, iebsSolid, [](TImageProc& p, TImageView&) {
    p.RemoveAlphaChannel(false);
    p.ConvertTo(16, ops::ieOrdered);
  });
}

void TForm1::ConvertPageTo1Bit() {
  runConversion(*this, "Convert to 1-Bit ", 1, 1, iebsSolid, [](TImageProc& p, TImageView&) {
    p.RemoveAlphaChannel(false);
    p.ConvertToBWLocalThreshold(8, ops::ietMean, 4);
  });
}

void TForm1::ConvertTo32Bit1Click() { ConvertPageTo32Bit(); }
void TForm1::ConvertTo24Bit1Click() { ConvertPageTo24Bit(); }
void TForm1::ConvertTo8Bit1Click() { ConvertPageTo8Bit(); }
void TForm1::ConvertTo4Bit1Click() { ConvertPageTo4Bit(); }
void TForm1::ConvertTo1Bit1Click() { ConvertPageTo1Bit(); }

void TForm1::ConvertToGray1Click() {
  runConversion(*this, "Convert to Grayscale ", 0, 0, iebsSolid, [](TImageProc& p, TImageView&) { p.ConvertToGray(); });
}

// ---- Edit tab ----

void TForm1::Crop2Click() {
  TImageView* v = ActiveView();
  if (!v || !v->Selected()) return;
  const QRect sel = v->SelectedRect();
  runGeometry(*this, v, "Crop ", [sel](TImageProc& p) { p.CropSel(sel, false, clNone); });
}

void TForm1::FlipHorizontal1Click() {
  TImageView* v = ActiveView();
  if (!v) return;
  runGeometry(*this, v, "Flip Horizontally ", [](TImageProc& p) { p.Flip(ops::fdHorizontal); });
}

void TForm1::FlipVertical1Click() {
  TImageView* v = ActiveView();
  if (!v) return;
  runGeometry(*this, v, "Flip Vertically ", [](TImageProc& p) { p.Flip(ops::fdVertical); });
}

void TForm1::Rotate1Click() {
  TImageView* v = ActiveView();
  if (!v) return;
  runGeometry(*this, v, "Rotate ", [](TImageProc& p) { p.Rotate(90.0, ops::ierFast, TColor(-1)); });
}

void TForm1::AutoCrop1Click() {
  TImageView* v = ActiveView();
  if (!v || !currentIsImageLayer(v)) return;
  BusyCursor busy;
  v->Proc().SaveUndo(nextCaption(v, "Auto Crop 2 "), ieuImage, false, 0, nullptr);
  setUndoHints(*this, v);
  UpdateUndo();
  v->Proc().AutoCrop2(6.0, true);
  v->Update();
  UpdateSelectedFrame();
  UpdateSelectedFrameText();
  UpdateStatusBar();
}

void TForm1::DeSkew1Click() {
  TImageView* v = ActiveView();
  if (!v || !currentIsImageLayer(v)) return;
  BusyCursor busy;
  v->Proc().SaveUndo(nextCaption(v, "DeSkew "), ieuImage, false, 0, nullptr);
  setUndoHints(*this, v);
  setUndoEnabled(*this, v);
  const double angle = v->Proc().SkewDetection(0, 30, 0.1, false);
  v->Proc().RotateAndCrop(angle, ops::ierFast, 1.3, ops::iecaSkewedDocument);
  v->Update();
  UpdateSelectedFrame();
  UpdateSelectedFrameText();
  UpdateStatusBar();
}

void TForm1::registerImageOpHandlers() {
  const std::pair<const char*, void (TForm1::*)()> table[] = {
      {"AutoEnhance2Click", &TForm1::AutoEnhance2Click},
      {"AutoEnhance3Click", &TForm1::AutoEnhance3Click},
      {"AutoEnhance4Click", &TForm1::AutoEnhance4Click},
      {"AdjustGainOffset1Click", &TForm1::AdjustGainOffset1Click},
      {"AutoSharp1Click", &TForm1::AutoSharp1Click},
      {"HistAutoEqualize1Click", &TForm1::HistAutoEqualize1Click},
      {"WhiteBalanceAutoWhite1Click", &TForm1::WhiteBalanceAutoWhite1Click},
      {"WhiteBalanceGrayWorld1Click", &TForm1::WhiteBalanceGrayWorld1Click},
      {"Brightem1Click", &TForm1::Brightem1Click},
      {"Darken1Click", &TForm1::Darken1Click},
      {"RemoveRedEye1Click", &TForm1::RemoveRedEye1Click},
      {"Tint1Click", &TForm1::Tint1Click},
      {"IncreaseBrightness1Click", &TForm1::IncreaseBrightness1Click},
      {"DecreaseBrightness1Click", &TForm1::DecreaseBrightness1Click},
      {"Grayscale1Click", &TForm1::Grayscale1Click},
      {"PencilSketch1Click", &TForm1::PencilSketch1Click},
      {"ConvertTo32Bit1Click", &TForm1::ConvertTo32Bit1Click},
      {"ConvertTo24Bit1Click", &TForm1::ConvertTo24Bit1Click},
      {"ConvertTo8Bit1Click", &TForm1::ConvertTo8Bit1Click},
      {"ConvertTo4Bit1Click", &TForm1::ConvertTo4Bit1Click},
      {"ConvertTo1Bit1Click", &TForm1::ConvertTo1Bit1Click},
      {"ConvertToGray1Click", &TForm1::ConvertToGray1Click},
      {"Crop2Click", &TForm1::Crop2Click},
      {"FlipHorizontal1Click", &TForm1::FlipHorizontal1Click},
      {"FlipVertical1Click", &TForm1::FlipVertical1Click},
      {"Rotate1Click", &TForm1::Rotate1Click},
      {"AutoCrop1Click", &TForm1::AutoCrop1Click},
      {"DeSkew1Click", &TForm1::DeSkew1Click},
  };
  for (const auto& [name, method] : table) handlers_[name] = [this, method] { (this->*method)(); };
}

}  // namespace daubery
