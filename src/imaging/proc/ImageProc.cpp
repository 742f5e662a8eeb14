/*
 * Keeps undo and redo for a layer stack by pairing a bitmap with a state record: layer guid,
 * placement, sample format and, on request, a clone of a non-image layer. The save methods push
 * such pairs onto the store, and Undo and Redo both run through restore, which finds the layer
 * again by guid, so entries survive reordering. Saving has to happen before the edit, since it
 * captures the pixels and placement as they are at the call. ImageChanged belongs after the edit,
 * to mark the layer modified and repaint it.
 */
#include "imaging/proc/ImageProc.h"

namespace ie {

// The listener captures this and drops a removed layer's entries from the store, so the layer
// stack must outlive this object for the destructor to unregister it.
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
  st.Rotate = l->Rotate;
  if (params_) {
    st.BitsPerSample = params_->BitsPerSample;
    st.SamplesPerPixel = params_->SamplesPerPixel;
  }
  return st;
}

namespace {

TUndoPlacement placementOf(const TIELayer& l) {
  TUndoPlacement p;
  p.Layer = l.Guid;
  p.PosX = l.PosX;
  p.PosY = l.PosY;
  p.Width = l.Width();
  p.Height = l.Height();
  // For an image layer, false means the size was never set explicitly; applyPlacement then calls
  // ResetSize and ignores the recorded Width and Height.
  p.SizeSet = l.Kind() != ielkImage || static_cast<const TIEImageLayer&>(l).SizeSet();
  p.Rotate = l.Rotate;
  return p;
}

void applyPlacement(TIELayer& l, const TUndoPlacement& p) {
  l.PosX = p.PosX;
  l.PosY = p.PosY;
  if (p.SizeSet || l.Kind() != ielkImage) {
    l.SetWidth(p.Width);
    l.SetHeight(p.Height);
  } else {
    static_cast<TIEImageLayer&>(l).ResetSize();
  }
  l.Rotate = p.Rotate;
  l.MarkModified();
}

}  // namespace

TUndoEntryState TImageProc::stateOf(int layer, const std::vector<std::uint64_t>& others, bool content) const {
  TUndoEntryState st = stateOf(layer);
  const TIELayer* l = layers_.Layer(layer);
  // Image layers are not cloned, because their pixels travel in the entry's bitmap.
  if (content && l && l->Kind() != ielkImage) st.Content = std::shared_ptr<const TIELayer>(l->Clone());
  for (std::uint64_t g : others)
    if (const TIELayer* o = layers_.Layer(layers_.IndexOfGuid(g)); o && g != st.Layer)
      st.Others.push_back(placementOf(*o));
  return st;
}

// The first valid index becomes the main layer, and the rest contribute only their placement. With
// {7, 2, 5, 2} and no layer 7, main is 2 and others holds the guid of layer 5. If no index is
// valid, nothing is pushed and the redo list stays.
void TImageProc::SaveLayersUndo(const QString& Caption, const std::vector<int>& Layers, bool Content) {
  int main = -1;
  std::vector<std::uint64_t> others;
  for (int i : Layers) {
    const TIELayer* l = layers_.Layer(i);
    if (!l) continue;
    if (main < 0)
      main = i;
    else if (i != main)
      others.push_back(l->Guid);
  }
  if (main < 0) return;
  const TIEImageLayer* image = layers_.ImageLayer(main);
  store_.PushUndo(image ? image->Bitmap : TIEBitmap(), stateOf(main, others, Content), Caption);
  store_.ClearRedo();
}

void TImageProc::SaveUndo(const QString& Caption, TIEUndoSource, bool ClearRedo, int, const TIEBitmap* UndoBmp) {
  int layer = layers_.LayersCurrent();
  // A current layer that is not an image redirects the save to layer 0, for the state as well as
  // the pixels.
  if (!layers_.ImageLayer(layer)) layer = 0;
  store_.PushUndo(UndoBmp ? *UndoBmp : layers_.ImageLayer(layer)->Bitmap, stateOf(layer), Caption);
  if (ClearRedo) store_.ClearRedo();
}

// Without autoUndoRedo the replaced state is not kept, so the step cannot be reversed.
bool TImageProc::restore(bool fromUndo, bool autoUndoRedo) {
  if (fromUndo ? store_.UndoCount() == 0 : store_.RedoCount() == 0) return false;
  const TUndoEntryState want = fromUndo ? store_.UndoState(0) : store_.RedoState(0);
  const int layer = layers_.IndexOfGuid(want.Layer);
  TIELayer* any = layers_.Layer(layer);
  TIEImageLayer* target = layers_.ImageLayer(layer);
  if (!any || (!target && !want.Content && !want.HasPlacement)) {
    // Entries leave with their layer, so this is an entry that never had one; it cannot be
    // restored anywhere.
    if (fromUndo)
      store_.DropUndo();
    else
      store_.DropRedo();
    return false;
  }
  std::vector<std::uint64_t> others;
  for (const TUndoPlacement& p : want.Others) others.push_back(p.Layer);
  const QString caption = fromUndo ? store_.UndoCaption(0) : store_.RedoCaption(0);
  // The state being replaced goes onto the other list first, so that its tiles are shared with
  // the entry that is restored; the entry is then unpacked straight into the layer's bitmap.
  TIEBitmap none;
  TIEBitmap& pixels = target ? target->Bitmap : none;
  if (autoUndoRedo) {
    // The counter-entry covers the same other layers, and has content only if the restored entry
    // does, so reversing the step touches the same things.
    if (fromUndo)
      store_.PushRedo(pixels, stateOf(layer, others, want.Content != nullptr), caption);
    else
      store_.PushUndo(pixels, stateOf(layer, others, want.Content != nullptr), caption);
  }
  // Old rectangles are collected before anything moves; otherwise the areas the layers leave would
  // not be repainted.
  std::vector<QRect> before{any->ShownRect()};
  for (std::uint64_t g : others)
    if (const TIELayer* o = layers_.Layer(layers_.IndexOfGuid(g))) before.push_back(o->ShownRect());
  // The bitmap's own Modified flag is carried across the pop, which writes into that bitmap.
  const bool modified = pixels.Modified;
  TUndoEntryState got;
  QString restoredCaption;
  if (fromUndo)
    store_.PopUndo(pixels, got, restoredCaption);
  else
    store_.PopRedo(pixels, got, restoredCaption);
  pixels.Modified = modified;
  if (!target && got.Content) {
    any->Assign(*got.Content);
    any->MarkModified();
  } else if (got.HasPlacement) {
    applyPlacement(*any, TUndoPlacement{got.Layer, got.PosX, got.PosY, got.Width, got.Height, got.SizeSet, got.Rotate});
  }
  for (const TUndoPlacement& p : got.Others)
    if (TIELayer* o = layers_.Layer(layers_.IndexOfGuid(p.Layer))) {
      applyPlacement(*o, p);
      layers_.Invalidate(o->ShownRect());
    }
  // Both values must be positive, so an entry saved without params leaves the current format
  // unchanged.
  if (params_ && got.BitsPerSample > 0 && got.SamplesPerPixel > 0) {
    params_->BitsPerSample = got.BitsPerSample;
    params_->SamplesPerPixel = got.SamplesPerPixel;
  }
  any->Modified = true;
  any->InvalidateRendering();
  for (const QRect& r : before) layers_.Invalidate(r);
  layers_.Invalidate(any->ShownRect());
  if (layer == 0) layers_.InvalidateAll();
  return true;
}

void TImageProc::Undo(bool AutoUndoRedo) { restore(true, AutoUndoRedo); }

void TImageProc::Redo(bool AutoUndoRedo) { restore(false, AutoUndoRedo); }

// Makes the same DropUndo call with which restore discards an unusable entry; ClearAllUndoRedo
// clears both lists.
void TImageProc::ClearUndo() { store_.DropUndo(); }

void TImageProc::ClearAllUndoRedo() {
  store_.ClearUndo();
  store_.ClearRedo();
}

}  // namespace ie
