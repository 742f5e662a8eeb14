// Undo and redo of the active page.
#include <QToolButton>

#include "app/Form1.h"
#include "widgets/ImageView.h"
#include "widgets/controls/ToggleSwitch.h"

namespace daubery {

using namespace ie;

namespace {
void refreshAfterUndoRedo(TForm1& f, TImageView* v) {
  QToolButton* undo1 = f.Control("Undo1");
  QToolButton* redo1 = f.Control("Redo1");
  for (QToolButton* b : {undo1, f.Undo2}) {
    if (!b) continue;
    b->setToolTip(v->Proc().UndoCaptions(0));
    b->setEnabled(v->Proc().CanUndo());
  }
  for (QToolButton* b : {redo1, f.Redo2}) {
    if (!b) continue;
    b->setToolTip(v->Proc().RedoCaptions(0));
    b->setEnabled(v->Proc().CanRedo());
  }
  v->IEBitmap()->Modified = v->Proc().CanUndo();
  if (f.Fit1->State() == tssOn) v->Fit(true, 0.0);
  else v->SetZoom(100);
  f.UpdatePageCaptions();
  f.UpdateSelectedFrameText();
  f.UpdateSelectedFrame();
  f.UpdateStatusBar();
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
