// The enabled state of the commands and the undo and redo buttons.
#include <QTabWidget>
#include <QToolButton>

#include "app/Form1.h"
#include "app/Form1BottomBar.h"
#include "app/Form1Documents.h"
#include "widgets/ImageView.h"

namespace daubery {

using namespace ie;

namespace {
// Commands whose state depends on more than whether a page exists.
const char* const kConditionalControls[] = {"Save1",        "OpenLayers1", "SaveLayers1",     "CloseAll1",
                                            "RemoveLayer1", "MergeLayer1", "MergeAllLayers1", "Undo1",
                                            "Redo1",        "Crop2"};

// Commands enabled whenever a page exists.
const char* const kPageControls[] = {"SaveAs1",
                                     "Close1",
                                     "PrintPreview1",
                                     "WindowsPriintWizard1",
                                     "AddFrame1",
                                     "RemoveFrame1",
                                     "AddLayer1",
                                     "AddImageLayer1",
                                     "AddTextLayer1",
                                     "AddShapeLayer1",
                                     "AddLineLayer1",
                                     "AddPolylineLayer1",
                                     "SelectNone1",
                                     "SelectLayers1",
                                     "Selection1",
                                     "SelectPolygon1",
                                     "SelectCircle1",
                                     "SelectMagicWand1",
                                     "SelectLasso1",
                                     "SelectRotation1",
                                     "MeasureLength1",
                                     "ColorPicker1",
                                     "NoTools1",
                                     "BrushTool1",
                                     "CloneTools1",
                                     "CropTools1",
                                     "FloodFillTool1",
                                     "FloodFillAlphaTool1",
                                     "Resample1",
                                     "Resize1",
                                     "FlipHorizontal1",
                                     "FlipVertical1",
                                     "Rotate1",
                                     "AutoEnhance1",
                                     "AutoEnhance2",
                                     "AutoEnhance3",
                                     "AdjustGainOffset1",
                                     "AutoSharp1",
                                     "HistAutoEqualize1",
                                     "WhiteBalanceAutoWhite1",
                                     "WhiteBalanceGrayWorld1",
                                     "Brighten1",
                                     "Darken1",
                                     "RemoveRedEye1",
                                     "Tint1"};
}  // namespace

// Derives every state afresh from the current page and remembers nothing between calls, so it has
// to run again after whatever changes the page, its layers, the selection or the undo steps. Of
// the undo controls it sets just Undo1 and Redo1; the second pair on the bar and the undo tooltips
// are left to UpdateUndo, which is why the closing code calls both.
void TForm1::UpdateCommandStates() {
  // The commands are looked up by name, and a name without a button is skipped, so a misspelt
  // entry in the lists has no effect and raises no error.
  auto set = [this](const char* name, bool on) {
    if (QToolButton* b = Control(name)) b->setEnabled(on);
  };
  const int n = PageCount();
  // QTabWidget reports -1 as its current index when it holds no tab.
  if (Docs().PageControl1->currentIndex() < 0) {
    for (const char* name : kPageControls) set(name, false);
    // This list contains OpenLayers1 too, so the line that enables it again has to come after the
    // loop.
    for (const char* name : kConditionalControls) set(name, false);
    set("OpenLayers1", true);
    return;
  }
  TImageView* v = ViewOfPage(Docs().PageControl1->currentIndex());
  // Without a view there is nothing to judge by, and the buttons keep the states of the previous
  // call.
  if (!v) return;
  // Also a change that keeps the modified mark unset (flips, some enhancements, a tool's stroke
  // before the pointer moves on) has something to save.
  set("Save1", n > 0 && (v->IEBitmap()->Modified || pageModified(Docs().PageControl1->currentIndex())));
  // The two lists share no name, so this loop and the lines after it don't overwrite each other. A
  // name added to kConditionalControls also needs its own line below, or it stays disabled once
  // the last page has closed. For one page with two layers and layer 0 current, SaveLayers1 and
  // both merge commands are on, while CloseAll1 (1 > 1) and RemoveLayer1 (0 > 0) are off.
  for (const char* name : kPageControls) set(name, n > 0);
  set("OpenLayers1", true);
  set("SaveLayers1", v->LayersCount() > 1);
  set("CloseAll1", n > 1);
  set("RemoveLayer1", n > 0 && v->LayersCurrent() > 0);
  set("MergeLayer1", n > 0 && v->LayersCount() > 1);
  set("MergeAllLayers1", n > 0 && v->LayersCount() > 1);
  set("Undo1", n > 0 && v->Proc().CanUndo());
  set("Redo1", n > 0 && v->Proc().CanRedo());
  set("Crop2", n > 0 && v->Selected());
}

// Keeps two pairs of buttons in step: Undo1 and Redo1, found by name, and Undo2 and Redo2 from the
// bar. Any of the four may be null and is then passed over.
void TForm1::UpdateUndo() {
  QToolButton* undo1 = Control("Undo1");
  QToolButton* redo1 = Control("Redo1");
  // With no page the buttons are only disabled; their tooltips keep the last text.
  if (Docs().PageControl1->currentIndex() < 0) {
    for (QToolButton* b : {undo1, Bar().Undo2, redo1, Bar().Redo2})
      if (b) b->setEnabled(false);
    return;
  }
  TImageView* v = ActiveView();
  if (!v) return;
  const bool canUndo = v->Proc().CanUndo(), canRedo = v->Proc().CanRedo();
  for (QToolButton* b : {undo1, Bar().Undo2})
    if (b) b->setEnabled(canUndo);
  for (QToolButton* b : {redo1, Bar().Redo2})
    if (b) b->setEnabled(canRedo);
  // The tooltip is renewed even when undo is disabled, so the caption of another page's step does
  // not linger. The redo buttons' tooltips are not touched.
  for (QToolButton* b : {undo1, Bar().Undo2})
    if (b) b->setToolTip(v->Proc().UndoCaptions(0));
}

}  // namespace daubery
