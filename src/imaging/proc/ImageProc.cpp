#include "imaging/proc/ImageProc.h"

namespace ie {

TIEBitmap& TImageProc::WorkBitmap() {
  if (TIEImageLayer* l = layers_.ImageLayer(layers_.LayersCurrent())) return l->Bitmap;
  return layers_.Background();
}

void TImageProc::ImageChanged() {
  const int cur = layers_.LayersCurrent();
  TIELayer* l = layers_.Layer(cur);
  if (l && l->Kind() == ielkImage && cur == 0) {
    layers_.InvalidateAll();  // the canvas may have a new size
  } else if (l) {
    layers_.Invalidate(l->Rect());
    layers_.InvalidateAll();
  }
  if (l) l->Modified = true;
}

void TImageProc::SaveUndo(const QString& Caption, TIEUndoSource, bool ClearRedo, int, const TIEBitmap* UndoBmp) {
  int layer = layers_.LayersCurrent();
  if (!layers_.ImageLayer(layer)) layer = 0;
  store_.PushUndo(UndoBmp ? *UndoBmp : WorkBitmap(), layer, Caption);
  if (ClearRedo) store_.ClearRedo();
}

bool TImageProc::restore(bool fromUndo, bool autoUndoRedo) {
  if (fromUndo ? store_.UndoCount() == 0 : store_.RedoCount() == 0) return false;
  const int layer = fromUndo ? store_.UndoLayer(0) : store_.RedoLayer(0);
  TIEImageLayer* target = layers_.ImageLayer(layer);
  if (!target) {
    // The layer was removed since: nothing to restore into.
    if (fromUndo)
      store_.DropUndo();
    else
      store_.DropRedo();
    return false;
  }
  const QString caption = fromUndo ? store_.UndoCaption(0) : store_.RedoCaption(0);
  // The state being replaced goes onto the other list first, so that its tiles are shared with
  // the entry that is restored; the entry is then unpacked straight into the layer's bitmap.
  if (autoUndoRedo) {
    if (fromUndo)
      store_.PushRedo(target->Bitmap, layer, caption);
    else
      store_.PushUndo(target->Bitmap, layer, caption);
  }
  const QRect before = target->Rect();
  const bool modified = target->Bitmap.Modified;
  int restoredLayer = layer;
  QString restoredCaption;
  if (fromUndo)
    store_.PopUndo(target->Bitmap, restoredLayer, restoredCaption);
  else
    store_.PopRedo(target->Bitmap, restoredLayer, restoredCaption);
  target->Bitmap.Modified = modified;
  target->Modified = true;
  layers_.Invalidate(before);
  layers_.Invalidate(target->Rect());
  if (layer == 0) layers_.InvalidateAll();
  return true;
}

void TImageProc::Undo(bool AutoUndoRedo) { restore(true, AutoUndoRedo); }

void TImageProc::Redo(bool AutoUndoRedo) { restore(false, AutoUndoRedo); }

void TImageProc::ClearUndo() { store_.DropUndo(); }

void TImageProc::ClearAllUndoRedo() {
  store_.ClearUndo();
  store_.ClearRedo();
}

}  // namespace ie
