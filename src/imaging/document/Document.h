#pragma once
// TIEDocument: one open image, apart from any view of it. It owns the layer stack, the processor
// with its undo and redo lists, the IO parameters of the file it came from (Params), the
// selection, and loading and saving through the codecs. The document view (TImageView) owns one
// and forwards to it; the command line and the tools use one without any widget.
#include <QRect>
#include <QString>
#include <memory>

#include "imaging/core/IOParams.h"
#include "imaging/core/Selection.h"
#include "imaging/layers/LayerStack.h"
#include "imaging/proc/ImageProc.h"
#include "imaging/proc/UndoBudget.h"

namespace ie {

class TIEDocument {
 public:
  // budget: what the undo lists count against (the process-wide budget by default).
  explicit TIEDocument(std::shared_ptr<TUndoBudget> budget = nullptr);
  TIEDocument(const TIEDocument&) = delete;
  TIEDocument& operator=(const TIEDocument&) = delete;

  // Layers
  TIELayerStack& LayersStack() { return layers_; }
  const TIELayerStack& LayersStack() const { return layers_; }
  int LayersCount() const { return layers_.LayersCount(); }
  int LayersCurrent() const { return layers_.LayersCurrent(); }
  void SetLayersCurrent(int i) { layers_.SetLayersCurrent(i); }
  TIELayer* CurrentLayer() { return layers_.CurrentLayer(); }
  TIELayer* Layers(int i) { return layers_.Layer(i); }
  // The image of the current layer (the background's when the current layer holds no image).
  TIEBitmap* IEBitmap() { return &proc_.WorkBitmap(); }

  // The processor with the undo and redo lists.
  TImageProc& Proc() { return proc_; }
  const TImageProc& Proc() const { return proc_; }

  // The parameters of the document's file: type, depth, writers' options.
  TIOParams Params;

  // The selection: a coverage mask over the canvas of the layers. It follows the canvas: when
  // the canvas changes size the mask is clipped to the new canvas the next time it is read. Tools
  // change it through Selection(); the window's commands through Select and Deselect.
  TIESelection& Selection() { return synced(); }
  const TIESelection& Selection() const { return synced(); }
  bool Selected() const { return !synced().IsEmpty(); }
  // The rectangle Crop cuts to: the bounding box of the selection on the canvas.
  QRect SelectedRect() const { return synced().CropRect(); }
  // Replaces the selection by a rectangle, clipped to the canvas; both return whether the
  // selection changed.
  bool Select(const QRect& canvasRect);
  bool Deselect();
  // Whether the canvas pixel is selected (at least half covered).
  bool IsPointInsideSelection(int x, int y) const { return synced().Contains(x, y); }

  // Loads image Params.ImageIndex of the file (with resetParams false, the current Params are
  // the reader's options) into the background layer; the other layers, the selection and the undo
  // and redo lists go, and the file's parameters are taken over. Throws on a file that cannot be
  // read, leaving the document as it was.
  void LoadFromFile(const QString& fileName, bool resetParams = true);
  // Takes over a picture and its parameters the same way (no file involved).
  void Assign(TIEBitmap bitmap, const TIOParams& params);
  // Writes the background layer in the format of the file name's extension with Params.
  void SaveToFile(const QString& fileName);
  // Writes what the layers show together (the merged picture) with Params.
  void SaveMergedToFile(const QString& fileName);

 private:
  TIELayerStack layers_;
  // The selection with the canvas size of the layers.
  TIESelection& synced() const;

  TImageProc proc_;
  mutable TIESelection selection_;
};

}  // namespace ie
