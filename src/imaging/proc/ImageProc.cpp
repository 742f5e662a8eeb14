#include "imaging/proc/ImageProc.h"

namespace ie {

TImageProc::TImageProc(TIELayerStack& layers, TIOParams* params, std::shared_ptr<TUndoBudget> budget)
    : layers_(layers),
      params_(params),
      store_(TUndoTileShape{}, std::move(budget)),
      removalListener_(layers.AddRemovalListener([this](std::uint64_t guid) { store_.DropLayer(guid); })) {}

TImageProc::~TImageProc() { layers_.RemoveRemovalListener(removalListener_); }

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
  if (l) {
    l->Modified = true;
    l->InvalidateRendering();  // its pixels changed in place
  }
}

TUndoEntryState TImageProc::stateOf(int layer) const {
  TUndoEntryState st;
  const TIELayer* l = layers_.Layer(layer);
  if (!l) return st;
  st.Layer = l->Guid;
  st.HasPlacement = true;
  st.PosX = l->PosX;
  st.PosY = l->PosY;
  st.Width = l->Width();
  st.Height = l->Height();
  st.SizeSet = l->Kind() == ielkImage && static_cast<const TIEImageLayer*>(l)->SizeSet();
  if (params_) {
    st.BitsPerSample = params_->BitsPerSample;
    st.SamplesPerPixel = params_->SamplesPerPixel;
  }
  return st;
}

void TImageProc::SaveUndo(const QString& Caption, TIEUndoSource, bool ClearRedo, int, const TIEBitmap* UndoBmp) {
  int layer = layers_.LayersCurrent();
  if (!layers_.ImageLayer(layer)) layer = 0;
  store_.PushUndo(UndoBmp ? *UndoBmp : layers_.ImageLayer(layer)->Bitmap, stateOf(layer), Caption);
  if (ClearRedo) store_.ClearRedo();
}

bool TImageProc::restore(bool fromUndo, bool autoUndoRedo) {
  if (fromUndo ? store_.UndoCount() == 0 : store_.RedoCount() == 0) return false;
  const TUndoEntryState want = fromUndo ? store_.UndoState(0) : store_.RedoState(0);
  const int layer = layers_.IndexOfGuid(want.Layer);
  TIEImageLayer* target = layers_.ImageLayer(layer);
  if (!target) {
    // Entries leave with their layer, so this is an entry that never had one; it cannot be
    // restored anywhere.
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
      store_.PushRedo(target->Bitmap, stateOf(layer), caption);
    else
      store_.PushUndo(target->Bitmap, stateOf(layer), caption);
  }
  const QRect before = target->Rect();
  const bool modified = target->Bitmap.Modified;
  TUndoEntryState got;
  QString restoredCaption;
  if (fromUndo)
    store_.PopUndo(target->Bitmap, got, restoredCaption);
  else
    store_.PopRedo(target->Bitmap, got, restoredCaption);
  target->Bitmap.Modified = modified;
  if (got.HasPlacement) {
    target->PosX = got.PosX;
    target->PosY = got.PosY;
    if (got.SizeSet) {
      target->SetWidth(got.Width);
      target->SetHeight(got.Height);
    } else {
      target->ResetSize();
    }
  }
  if (params_ && got.BitsPerSample > 0 && got.SamplesPerPixel > 0) {
    params_->BitsPerSample = got.BitsPerSample;
    params_->SamplesPerPixel = got.SamplesPerPixel;
  }
  target->Modified = true;
  target->InvalidateRendering();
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
