#pragma once
// The tools' undo over a document's processor: each snapshot is an entry of its undo list,
// taken from the current layer. The store shares every tile an entry has in common with the
// entries before it, so the snapshot a stroke saves at its press holds little more than the
// tiles the previous stroke changed.
#include "imaging/proc/ImageProc.h"
#include "imaging/tools/Tool.h"

namespace ie {

class TIEProcToolUndo : public TIEToolUndo {
 public:
  explicit TIEProcToolUndo(TImageProc& proc) : proc_(proc) {}
  int UndoCount() const override { return proc_.UndoCount(); }
  void SaveUndo(const QString& caption) override { proc_.SaveUndo(caption, ieuImage, true); }

 private:
  TImageProc& proc_;
};

}  // namespace ie
