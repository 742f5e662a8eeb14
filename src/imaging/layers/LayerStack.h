#pragma once
// TIELayerStack: the ordered layers of one document (index 0 is the background image layer),
// the current layer, the record of what changed, and the compositor that merges visible layers.
#include <QImage>
#include <QRegion>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "imaging/layers/Layer.h"

namespace ie {

class TIELayerStack {
 public:
  TIELayerStack();

  int LayersCount() const { return int(layers_.size()); }
  int LayersCurrent() const { return current_; }
  void SetLayersCurrent(int i);
  TIELayer* CurrentLayer() { return layers_[current_].get(); }
  const TIELayer* CurrentLayer() const { return layers_[current_].get(); }
  TIELayer* Layer(int i) { return i >= 0 && i < LayersCount() ? layers_[i].get() : nullptr; }
  const TIELayer* Layer(int i) const { return i >= 0 && i < LayersCount() ? layers_[i].get() : nullptr; }
  TIEImageLayer* ImageLayer(int i);
  TIEBitmap& Background() { return static_cast<TIEImageLayer*>(layers_[0].get())->Bitmap; }
  const TIEBitmap& Background() const { return static_cast<const TIEImageLayer*>(layers_[0].get())->Bitmap; }

  // Adds a layer on top (or at index) and makes it current; returns its index. The layer gets a
  // new Guid, unique in the process, which stays with it while it is in the stack (moves keep it).
  int Add(std::unique_ptr<TIELayer> layer);
  int Insert(int index, std::unique_ptr<TIELayer> layer);
  // Removes layer i (> 0); the current layer moves down when it was i or above.
  void Remove(int i);
  void Move(int from, int to);
  // Keeps only layer 0.
  void RemoveAllButBackground();
  // Draws layer upper (> 0) into the image layer lower below it, as the compositor shows the two
  // (upper's transparency, opacity and blend operation applied; lower's own are kept), and with
  // removeUpper removes upper. Parts of lower outside the canvas keep their pixels; a stretched
  // lower is first brought to its displayed size. Returns false, changing nothing, when lower is
  // not an image layer below upper. A magnifier upper is merged as it is seen: what it shows of
  // every visible layer beneath it.
  bool Merge(int lower, int upper, bool removeUpper = true);

  // The index of the layer with this Guid, -1 when no layer of the stack has it.
  int IndexOfGuid(std::uint64_t guid) const;

  // Told the Guid of every layer that leaves the stack (Remove, Merge, RemoveAllButBackground),
  // after it left.
  int AddRemovalListener(std::function<void(std::uint64_t)> listener);
  void RemoveRemovalListener(int id);

  // Told whenever the order or the number of the layers, or the current layer, changed (add,
  // insert, remove, move, merge, RemoveAllButBackground, SetLayersCurrent), after the change.
  // A listener runs inside the change: it takes note and looks at the layers later, since the
  // caller may not have finished setting up a layer it just added.
  int AddStructureListener(std::function<void()> listener);
  void RemoveStructureListener(int id);

  // Canvas = layer 0's displayed rectangle.
  QRect CanvasRect() const { return QRect(0, 0, layers_[0]->Width(), layers_[0]->Height()); }

  // Change tracking: each listener takes what accumulated since it last asked. Changes of a
  // layer's placement, size, visibility, blending or any property its drawing reads are found
  // by TakeDirty itself (it compares each layer's rectangle and keys with what it saw last), so
  // callers only assign them. Pixels of an image layer's bitmap changed in place are reported
  // with Invalidate (canvas coordinates) and, when the layer is drawn with effects, the layer's
  // InvalidateRendering().
  int RegisterDirtyListener();
  void UnregisterDirtyListener(int id);
  void Invalidate(const QRect& canvasRect);
  void InvalidateAll();
  QRect TakeDirty(int id);

  // Composes the visible layers inside canvas rectangle r into dst (Format_ARGB32_Premultiplied)
  // with r's top-left at (dstX, dstY). Pixels outside every layer are transparent. With a step
  // above 1 only every step-th column and row of r is composed (from r's top-left on), one dst
  // pixel each: a reduced picture for low zoom.
  void Compose(QImage& dst, const QRect& r, int dstX = 0, int dstY = 0, int step = 1);

  // The merged picture of the visible layers at canvas size: 24-bit, with an alpha channel only
  // when some pixel is not opaque.
  TIEBitmap Merged();
  // Writes the merged picture of rectangle r into dst (canvas-sized, 24-bit) in place, one
  // composed row at a time (no composition of the whole rectangle is held).
  void MergeRectInto(TIEBitmap& dst, const QRect& r);

 private:
  std::vector<std::unique_ptr<TIELayer>> layers_;
  int current_ = 0;
  std::map<int, QRect> dirty_;
  int nextListener_ = 1;
  std::map<int, std::function<void(std::uint64_t)>> removalListeners_;
  std::map<int, std::function<void()>> structureListeners_;
  void structureChanged();
  struct Seen {
    QRect rect;
    std::uint64_t key;
    bool mask;
  };
  std::map<std::uint64_t, Seen> seen_;
  void layerLeft(std::uint64_t guid);
  // For a magnifier at index i, a plain image layer holding what it shows now; else null.
  std::unique_ptr<TIELayer> magnifierAsShown(int i) const;
  // Invalidates where a layer moved, changed size or changed its look since the last call.
  void noteLayerChanges();
};

// A magnifier image layer (Magnify.Enabled) shows, in place of its own pixels, what lies
// beneath its centre enlarged Rate times: the background layer, or with Source iemCanvas the
// picture of every layer below it; in the Ellipse style only inside the ellipse its box bounds.
// Rates below 1 show it 1:1, above 100 as 100. The canvas area a lens shows:
QRect MagnifierSource(const TIEImageLayer& lens);
double MagnifierRate(const TIEImageLayer& lens);

// Writes rectangle rect (canvas coordinates) of a premultiplied composition whose top-left pixel
// lies at compOrigin into the 24-bit bitmap dst, with an alpha channel where the picture is not
// opaque. Returns whether rect was opaque throughout.
bool CopyComposition(const QImage& comp, QPoint compOrigin, TIEBitmap& dst, const QRect& rect);

// A cached composition of the part of the canvas a view shows, at a reduction level: level n
// holds one pixel per n x n block of the canvas (its top-left pixel), so that a view at low zoom
// keeps about as many pixels as it shows, never the whole canvas. Only what changed is composed
// again, and only where it is needed: what changed outside the needed area stays pending until
// it is asked for. Moving the window at the same level keeps the pixels the old one had.
class TLayerCompositor {
 public:
  explicit TLayerCompositor(TIELayerStack& stack);
  ~TLayerCompositor();
  TLayerCompositor(const TLayerCompositor&) = delete;
  TLayerCompositor& operator=(const TLayerCompositor&) = delete;

  // The composition at `level`, up to date inside `needed` (canvas coordinates). Its pixel (0, 0)
  // is canvas point Origin(); pixel (i, j) shows canvas point Origin() + level * (i, j).
  // *refreshed (if given) receives the canvas bounds of what was composed again.
  const QImage& Image(const QRect& needed, int level = 1, QRect* refreshed = nullptr);
  const QImage& Image(const QRect& needed, QRect* refreshed) { return Image(needed, 1, refreshed); }
  QPoint Origin() const { return area_.topLeft(); }
  int Level() const { return level_; }
  // The canvas area the cache holds.
  QRect Area() const { return area_; }

 private:
  TIELayerStack& stack_;
  int listener_;
  QImage cache_;
  QRect canvas_;
  QRect area_;
  int level_ = 1;
  QRegion pending_;
};

}  // namespace ie
