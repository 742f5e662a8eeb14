// Undo and redo of the active page.
#include <QToolButton>

#include "app/Form1.h"
#include "app/Form1BottomBar.h"
#include "app/UndoButtons.h"
#include "widgets/ImageView.h"
#include "widgets/controls/ToggleSwitch.h"

namespace daubery {

using namespace ie;

namespace {
void refreshAfterUndoRedo(TForm1& f, TImageView* v) {
  refreshUndoRedo(f, v);
  v->IEBitmap()->Modified = TForm1::unsavedUndoSteps(*v);
  if (f.Bar().Fit1->State() == tssOn)
    v->Fit(true, 0.0);
  else
    v->SetZoom(100);
  f.UpdatePageCaptions();
  f.UpdateSelectedFrameText();
  f.UpdateSelectedFrame();
  f.UpdateStatusBar();
  // The image change of Undo ran before the modified mark was set again.
  f.UpdateCommandStates();
}
}  // namespace

void TForm1::Undo1Click() {
  TImageView* v = ActiveView();
  if (!v) return;
  v->Proc().Undo(true);
  v->Update();
  refreshAfterUndoRedo(*this, v);
}

void TForm1::Redo1Click() {
  TImageView* v = ActiveView();
  if (!v) return;
  v->Proc().Redo(true);
  v->Update();
  UpdateUndo();
  refreshAfterUndoRedo(*this, v);
}

}  // namespace daubery
