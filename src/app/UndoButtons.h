#pragma once
// The undo and redo buttons of the Edit tab and of the bottom bar, refreshed from a page's lists.
#include <QToolButton>

#include "app/Form1.h"
#include "app/Form1BottomBar.h"
#include "widgets/ImageView.h"

namespace daubery {

// The undo and redo buttons of the Edit tab and of the bottom bar.
struct UndoButtons {
  QToolButton* undo[2];
  QToolButton* redo[2];
};

inline UndoButtons undoButtons(TForm1& f) {
  return {{f.Control("Undo1"), f.Bar().Undo2}, {f.Control("Redo1"), f.Bar().Redo2}};
}

inline void setUndoHints(TForm1& f, ie::TImageView* v) {
  for (QToolButton* b : undoButtons(f).undo)
    if (b) b->setToolTip(v->Proc().UndoCaptions(0));
}

inline void setUndoEnabled(TForm1& f, ie::TImageView* v) {
  for (QToolButton* b : undoButtons(f).undo)
    if (b) b->setEnabled(v->Proc().CanUndo());
}

// All four buttons from the lists: hints and enabled states.
inline void refreshUndoRedo(TForm1& f, ie::TImageView* v) {
  const UndoButtons u = undoButtons(f);
  for (QToolButton* b : u.undo) {
    if (!b) continue;
    b->setToolTip(v->Proc().UndoCaptions(0));
    b->setEnabled(v->Proc().CanUndo());
  }
  for (QToolButton* b : u.redo) {
    if (!b) continue;
    b->setToolTip(v->Proc().RedoCaptions(0));
    b->setEnabled(v->Proc().CanRedo());
  }
}

}  // namespace daubery
