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
  TIEBitmap bmp;
  int layer = 0;
  QString caption;
  if (!(fromUndo ? store_.PopUndo(bmp, layer, caption) : store_.PopRedo(bmp, layer, caption))) return false;
  TIEImageLayer* target = layers_.ImageLayer(layer);
  if (!target) return false;  // the layer was removed since: nothing to restore into
  if (autoUndoRedo) {
    if (fromUndo) store_.PushRedo(target->Bitmap, layer, caption);
    else store_.PushUndo(target->Bitmap, layer, caption);
  }
  const QRect before = target->Rect();
  const bool modified = target->Bitmap.Modified;
  target->Bitmap = std::move(bmp);
  target->Bitmap.Modified = modified;
  target->Modified = true;
  layers_.Invalidate(before);
  layers_.Invalidate(target->Rect());
  if (layer == 0) layers_.InvalidateAll();
  return true;
}

void TImageProc::Undo(bool AutoUndoRedo) { restore(true, AutoUndoRedo); }

void TImageProc::Redo(bool AutoUndoRedo) { restore(false, AutoUndoRedo); }

void TImageProc::ClearUndo() {
  TIEBitmap dropped;
  int layer = 0;
  QString caption;
  store_.PopUndo(dropped, layer, caption);
}

void TImageProc::ClearAllUndoRedo() {
  store_.ClearUndo();
  store_.ClearRedo();
}

}  // namespace ie
