/*
 * Keeps the layers, selection, file parameters and undo lists of one image in step: loading
 * decodes into locals and hands them to Assign, which resets the rest, while selection access goes
 * through synced.
 */
#include "imaging/document/Document.h"

#include "imaging/codecs/Codec.h"

namespace ie {

// Params and layers_ are declared before proc_, so both exist when proc_ receives them.
TIEDocument::TIEDocument(std::shared_ptr<TUndoBudget> budget) : proc_(layers_, &Params, std::move(budget)) {}

TIESelection& TIEDocument::synced() const {
  const QSize canvas = layers_.CanvasRect().size();
  if (selection_.CanvasSize() != canvas) selection_.SetCanvasSize(canvas);
  return selection_;
}

bool TIEDocument::Select(const QRect& r) {
  TIESelection& sel = synced();
  TIESelection next(sel.CanvasSize());
  next.SelectRect(r.normalized());
  // Both masks share one canvas size here, which equality ignores. A rectangle off the canvas
  // gives an empty mask, so it clears an existing selection and returns true.
  if (next == sel) return false;
  sel = std::move(next);
  return true;
}

bool TIEDocument::Deselect() {
  TIESelection& sel = synced();
  if (sel.IsEmpty()) return false;
  sel.Clear();
  return true;
}

void TIEDocument::LoadFromFile(const QString& fileName, bool resetParams) {
  TIEBitmap bmp;
  TIOParams p = resetParams ? TIOParams() : Params;
  LoadImageFile(fileName, bmp, p);
  Assign(std::move(bmp), p);
}

void TIEDocument::Assign(TIEBitmap bitmap, const TIOParams& params) {
  layers_.RemoveAllButBackground();
  layers_.Background() = std::move(bitmap);
  if (TIEImageLayer* bg = layers_.ImageLayer(0)) bg->ResetSize();
  Params = params;
  // Built after the background is replaced, so the empty mask takes the new canvas size.
  selection_ = TIESelection(layers_.CanvasRect().size());
  proc_.ClearAllUndoRedo();
  layers_.InvalidateAll();
}

void TIEDocument::SaveToFile(const QString& fileName) { SaveImageFile(fileName, layers_.Background(), Params); }

void TIEDocument::SaveMergedToFile(const QString& fileName) {
  if (layers_.LayersCount() == 1) {
    SaveToFile(fileName);
    return;
  }
  const TIEBitmap merged = layers_.Merged();
  SaveImageFile(fileName, merged, Params);
}

}  // namespace ie
