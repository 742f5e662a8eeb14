// Image operations: the Enhance, Convert and Edit tabs. Every command saves an undo snapshot of
// the current layer's image with a numbered caption, runs one operation of the registry
// (imaging/proc/ops/Registry.h) with the defaults of its parameters, which are the arguments of
// the button, and refreshes the undo buttons, the frame strip and the status bar.
#include <QToolButton>

#include "app/Form1.h"
#include "app/Form1Frames.h"
#include "app/UndoButtons.h"
#include "imaging/proc/ops/Registry.h"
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
// The prefixes are shown (the undo buttons' hints) in the user's language.
QString nextCaption(TImageView* v, const char* prefix) {
  return TForm1::tr(prefix) + QString::number(v->Proc().UndoCount() + 1);
}
QString conversionCaption(TImageView* v, const char* prefix) {
  return TForm1::tr(prefix) + QString::number(v->Proc().UndoCount());
}

// Runs the registry's operation of that name with its defaults on the view's current layer,
// inside the view's selection mask where the operation uses one (Crop cuts to it, Remove RedEye
// works inside it).
void runOperation(TImageView* v, const char* name) {
  const ops::TOperation& op = ops::operation(name);
  v->Proc().RunOperation(op, op.defaults(), v->Selection());
}

// How an enhancement refreshes the undo buttons after its snapshot.
enum class UndoRefresh {
  Full,      // UpdateUndo: undo and redo buttons
  UndoOnly,  // only the undo buttons' enabled state; the redo buttons stay as they are
};

struct Enhancement {
  const char* operation;  // registry name
  const char* prefix;
  bool setsModified;
  UndoRefresh refresh;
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
  runOperation(v, e.operation);
  v->Update();
  if (e.setsModified) v->IEBitmap()->Modified = true;
  f.UpdateSelectedFrame();
  f.UpdateSelectedFrameText();
  f.UpdateStatusBar();
}

// Crop, flips and rotate: snapshot, the operation, no selection afterwards, and the strip
// re-labelled from its images.
void runGeometry(TForm1& f, TImageView* v, const char* prefix, const char* operation) {
  v->Proc().SaveUndo(nextCaption(v, prefix), ieuImage, false, 0, nullptr);
  setUndoHints(f, v);
  f.UpdateUndo();
  runOperation(v, operation);
  v->Update();
  v->Deselect();
  f.UpdateSelectedFrame();
  f.UpdateAllFrameTexts();
  f.UpdatePageCaptions();
  f.UpdateStatusBar();
}

// Depth conversions: the page's parameters and its frame's take the depth the operation gives
// (an operation that keeps the depth leaves them as they are); an image with alpha shows the
// chessboard behind it.
void runConversion(TForm1& f, const char* prefix, const char* operation) {
  TImageView* v = f.ActiveView();
  if (!v) return;
  const ops::TOpDepth depth = ops::operation(operation).depth;
  v->Proc().SaveUndo(conversionCaption(v, prefix), ieuImage, false, 0, nullptr);
  refreshUndoRedo(f, v);
  runOperation(v, operation);
  depth.ApplyTo(v->IO().Params);
  v->SetBackgroundStyle(depth.HasAlpha() ? iebsChessboard : iebsSolid);
  v->IEBitmap()->Modified = true;
  v->Update();
  TImageMView* strip = f.Frames().ImageMView1;
  const int idx = strip->SelectedImage();
  if (idx >= 0 && idx < strip->ImageCount()) {
    strip->ShareIEBitmapEx(idx, *v->IEBitmap());
    depth.ApplyTo(strip->MIO().Params(idx));
    strip->UpdateImage(idx);
  }
  strip->update();
  f.UpdateSelectedFrameText();
  f.UpdateStatusBar();
}

}  // namespace

// ---- Enhance tab ----

void TForm1::AutoEnhance2Click() {
  runEnhancement(*this,
                 {"auto-enhance-1", QT_TRANSLATE_NOOP("daubery::TForm1", "Auto Enhance 1 "), true, UndoRefresh::Full});
}
void TForm1::AutoEnhance3Click() {
  runEnhancement(*this,
                 {"auto-enhance-2", QT_TRANSLATE_NOOP("daubery::TForm1", "Auto Enhance 2 "), true, UndoRefresh::Full});
}
void TForm1::AutoEnhance4Click() {
  runEnhancement(*this,
                 {"auto-enhance-3", QT_TRANSLATE_NOOP("daubery::TForm1", "Auto Enhance 3 "), true, UndoRefresh::Full});
}
void TForm1::AdjustGainOffset1Click() {
  runEnhancement(
      *this, {"gain-offset", QT_TRANSLATE_NOOP("daubery::TForm1", "Adjust Gain Offset "), true, UndoRefresh::UndoOnly});
}
void TForm1::AutoSharp1Click() {
  runEnhancement(*this, {"auto-sharp", QT_TRANSLATE_NOOP("daubery::TForm1", "Auto Sharp "), true, UndoRefresh::Full});
}
void TForm1::HistAutoEqualize1Click() {
  runEnhancement(*this,
                 {"equalize", QT_TRANSLATE_NOOP("daubery::TForm1", "Hist Auto Equalize "), true, UndoRefresh::Full});
}
void TForm1::WhiteBalanceAutoWhite1Click() {
  runEnhancement(*this, {"auto-white", QT_TRANSLATE_NOOP("daubery::TForm1", "WhiteBalance Auto White "), false,
                         UndoRefresh::UndoOnly});
}
void TForm1::WhiteBalanceGrayWorld1Click() {
  runEnhancement(*this, {"gray-world", QT_TRANSLATE_NOOP("daubery::TForm1", "WhiteBalance GrayWorld "), true,
                         UndoRefresh::UndoOnly});
}
void TForm1::Brightem1Click() {
  runEnhancement(*this, {"brighten", QT_TRANSLATE_NOOP("daubery::TForm1", "Brightnen "), true, UndoRefresh::Full});
}
void TForm1::Darken1Click() {
  runEnhancement(*this, {"darken", QT_TRANSLATE_NOOP("daubery::TForm1", "Darken "), true, UndoRefresh::UndoOnly});
}
// Inside the selection when there is one, else over the whole image.
void TForm1::RemoveRedEye1Click() {
  runEnhancement(*this, {"red-eye", QT_TRANSLATE_NOOP("daubery::TForm1", "Remove RedEye "), false, UndoRefresh::Full});
}
void TForm1::Tint1Click() {
  runEnhancement(*this, {"tint", QT_TRANSLATE_NOOP("daubery::TForm1", "Tint "), true, UndoRefresh::Full});
}
void TForm1::IncreaseBrightness1Click() {
  runEnhancement(*this, {"brighten", QT_TRANSLATE_NOOP("daubery::TForm1", "Brightness "), true, UndoRefresh::Full});
}
void TForm1::DecreaseBrightness1Click() {
  runEnhancement(*this, {"darken", QT_TRANSLATE_NOOP("daubery::TForm1", "Brightness "), true, UndoRefresh::UndoOnly});
}
void TForm1::Grayscale1Click() {
  runEnhancement(*this, {"pencil-sketch-gray", QT_TRANSLATE_NOOP("daubery::TForm1", "Pencil Sketch Grayscale "), false,
                         UndoRefresh::Full});
}
void TForm1::PencilSketch1Click() {
  runEnhancement(*this,
                 {"pencil-sketch", QT_TRANSLATE_NOOP("daubery::TForm1", "Pencil Sketch "), false, UndoRefresh::Full});
}

// ---- Convert tab ----

void TForm1::ConvertPageTo32Bit() {
  runConversion(*this, QT_TRANSLATE_NOOP("daubery::TForm1", "Convert to 32-Bit "), "convert-32bit");
}
void TForm1::ConvertPageTo24Bit() {
  runConversion(*this, QT_TRANSLATE_NOOP("daubery::TForm1", "Convert to 24-Bit "), "convert-24bit");
}
void TForm1::ConvertPageTo8Bit() {
  runConversion(*this, QT_TRANSLATE_NOOP("daubery::TForm1", "Convert to 8-Bit "), "convert-8bit");
}
void TForm1::ConvertPageTo4Bit() {
  runConversion(*this, QT_TRANSLATE_NOOP("daubery::TForm1", "Convert to 4-Bit "), "convert-4bit");
}
void TForm1::ConvertPageTo1Bit() {
  runConversion(*this, QT_TRANSLATE_NOOP("daubery::TForm1", "Convert to 1-Bit "), "convert-1bit");
}

void TForm1::ConvertTo32Bit1Click() { ConvertPageTo32Bit(); }
void TForm1::ConvertTo24Bit1Click() { ConvertPageTo24Bit(); }
void TForm1::ConvertTo8Bit1Click() { ConvertPageTo8Bit(); }
void TForm1::ConvertTo4Bit1Click() { ConvertPageTo4Bit(); }
void TForm1::ConvertTo1Bit1Click() { ConvertPageTo1Bit(); }

void TForm1::ConvertToGray1Click() {
  runConversion(*this, QT_TRANSLATE_NOOP("daubery::TForm1", "Convert to Grayscale "), "gray");
}

// ---- Edit tab ----

void TForm1::Crop2Click() {
  TImageView* v = ActiveView();
  if (!v || !v->Selected()) return;
  runGeometry(*this, v, QT_TRANSLATE_NOOP("daubery::TForm1", "Crop "), "crop");
}

void TForm1::FlipHorizontal1Click() {
  TImageView* v = ActiveView();
  if (!v) return;
  runGeometry(*this, v, QT_TRANSLATE_NOOP("daubery::TForm1", "Flip Horizontally "), "flip-h");
}

void TForm1::FlipVertical1Click() {
  TImageView* v = ActiveView();
  if (!v) return;
  runGeometry(*this, v, QT_TRANSLATE_NOOP("daubery::TForm1", "Flip Vertically "), "flip-v");
}

void TForm1::Rotate1Click() {
  TImageView* v = ActiveView();
  if (!v) return;
  runGeometry(*this, v, QT_TRANSLATE_NOOP("daubery::TForm1", "Rotate "), "rotate");
}

void TForm1::AutoCrop1Click() {
  TImageView* v = ActiveView();
  if (!v || !currentIsImageLayer(v)) return;
  BusyCursor busy;
  v->Proc().SaveUndo(nextCaption(v, QT_TRANSLATE_NOOP("daubery::TForm1", "Auto Crop 2 ")), ieuImage, false, 0, nullptr);
  setUndoHints(*this, v);
  UpdateUndo();
  runOperation(v, "auto-crop");
  v->Update();
  UpdateSelectedFrame();
  UpdateSelectedFrameText();
  UpdateStatusBar();
}

void TForm1::DeSkew1Click() {
  TImageView* v = ActiveView();
  if (!v || !currentIsImageLayer(v)) return;
  BusyCursor busy;
  v->Proc().SaveUndo(nextCaption(v, QT_TRANSLATE_NOOP("daubery::TForm1", "DeSkew ")), ieuImage, false, 0, nullptr);
  setUndoHints(*this, v);
  setUndoEnabled(*this, v);
  runOperation(v, "deskew");
  v->Update();
  UpdateSelectedFrame();
  UpdateSelectedFrameText();
  UpdateStatusBar();
}

}  // namespace daubery
