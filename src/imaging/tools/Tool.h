#pragma once
// The mouse tools of a document view. A tool is driven by Begin (button pressed), Move (pointer
// moved, pressed or not), End (button released) and Cancel (Escape, or the view switching tools
// in the middle of a gesture), and sees only a narrow environment: the layers, the selection,
// the view's coordinate transform, the two colours and the undo store. Tools never see the
// window or the widget.
#include <QPointF>
#include <QPolygonF>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

#include "imaging/core/Color.h"
#include "imaging/core/Selection.h"
#include "imaging/layers/LayerStack.h"
#include "imaging/proc/ImageProc.h"

namespace ie {

// Screen <-> canvas mapping of a view. Screen coordinates are the widget's pixels; canvas
// coordinates are pixel-corner coordinates of the image (pixel (x, y) covers [x, x + 1)).
class TIEViewTransform {
 public:
  virtual ~TIEViewTransform() = default;
  virtual QPointF ScreenToCanvas(QPointF screen) const = 0;
  virtual QPointF CanvasToScreen(QPointF canvas) const = 0;
  // Zoom in percent (100 = one canvas pixel per screen pixel).
  virtual double Zoom() const = 0;
  // A distance on screen measured in canvas pixels.
  double ScreenToCanvasLength(double screenPixels) const { return Zoom() > 0 ? screenPixels * 100.0 / Zoom() : 0; }
};

// A view that shows the canvas scaled by Zoom with the canvas origin at Origin on screen.
class TIEScaleOffsetTransform : public TIEViewTransform {
 public:
  explicit TIEScaleOffsetTransform(double zoomPercent = 100.0, QPointF origin = QPointF())
      : zoom_(zoomPercent), origin_(origin) {}
  QPointF ScreenToCanvas(QPointF s) const override { return (s - origin_) * (100.0 / zoom_); }
  QPointF CanvasToScreen(QPointF c) const override { return c * (zoom_ / 100.0) + origin_; }
  double Zoom() const override { return zoom_; }
  void SetZoom(double zoomPercent) { zoom_ = zoomPercent; }
  void SetOrigin(QPointF origin) { origin_ = origin; }

 private:
  double zoom_;
  QPointF origin_;
};

// One mouse event as a tool sees it.
struct TIEToolEvent {
  QPointF Canvas;  // canvas position (pixel-corner coordinates, fractional)
  QPointF Screen;  // position in the view's pixels
  Qt::MouseButtons Buttons = Qt::LeftButton;
  bool Shift = false;
  bool Alt = false;
  bool Ctrl = false;
  bool DoubleClick = false;        // the press that completes a double-click
  std::optional<double> Pressure;  // 0..1 from a tablet; none from a mouse

  // The event at a screen position, with the canvas position from the transform.
  static TIEToolEvent AtScreen(const TIEViewTransform& t, QPointF screen, Qt::MouseButtons buttons = Qt::LeftButton,
                               Qt::KeyboardModifiers modifiers = Qt::NoModifier);
};

// Saves undo snapshots for tools that change pixels. The document implements it over its
// processor; a tool calls SaveUndo once before the change it is about to make.
class TIEToolUndo {
 public:
  virtual ~TIEToolUndo() = default;
  virtual int UndoCount() const = 0;
  // Saves the current layer's image with a caption.
  virtual void SaveUndo(const QString& caption) = 0;
};

// The undo lists of a document's processor as a tool sees them.
class TIEProcUndo final : public TIEToolUndo {
 public:
  explicit TIEProcUndo(TImageProc& proc) : proc_(proc) {}
  int UndoCount() const override { return proc_.UndoCount(); }
  void SaveUndo(const QString& caption) override { proc_.SaveUndo(caption, ieuImage); }

 private:
  TImageProc& proc_;
};

// Everything a tool may touch.
class TIEToolEnvironment {
 public:
  TIEToolEnvironment(TIELayerStack& layers, TIESelection& selection, const TIEViewTransform& transform,
                     TIEToolUndo* undo = nullptr)
      : layers_(layers), selection_(selection), transform_(&transform), undo_(undo) {}

  TIELayerStack& Layers() const { return layers_; }
  int LayersCurrent() const { return layers_.LayersCurrent(); }
  TIELayer* CurrentLayer() const { return layers_.CurrentLayer(); }
  TIESelection& Selection() const { return selection_; }
  const TIEViewTransform& Transform() const { return *transform_; }
  void SetTransform(const TIEViewTransform& t) { transform_ = &t; }

  // The brush colours: Color1 paints with the left button, Color2 with the right.
  TColor Color1 = clBlack;
  TColor Color2 = clWhite;

  bool HasUndo() const { return undo_ != nullptr; }
  int UndoCount() const { return undo_ ? undo_->UndoCount() : 0; }
  void SaveUndo(const QString& caption) const {
    if (undo_) undo_->SaveUndo(caption);
  }

  // Called after a tool changed the selection (the view repaints its outline).
  std::function<void()> SelectionChanged;
  // Called when a tool's preview changed (the view repaints the rubber band).
  std::function<void()> PreviewChanged;
  void NotifySelectionChanged() const {
    if (SelectionChanged) SelectionChanged();
  }
  void NotifyPreviewChanged() const {
    if (PreviewChanged) PreviewChanged();
  }

 private:
  TIELayerStack& layers_;
  TIESelection& selection_;
  const TIEViewTransform* transform_;
  TIEToolUndo* undo_;
};

class TIETool {
 public:
  explicit TIETool(TIEToolEnvironment& env) : env_(env) {}
  virtual ~TIETool() = default;
  TIETool(const TIETool&) = delete;
  TIETool& operator=(const TIETool&) = delete;

  virtual void Begin(const TIEToolEvent& e) = 0;
  // Pointer moved; with no gesture in progress a tool may only update its preview.
  virtual void Move(const TIEToolEvent& e) = 0;
  virtual void End(const TIEToolEvent& e) = 0;
  // Abandons the gesture in progress and undoes what it did so far.
  virtual void Cancel() = 0;
  // Whether a gesture is in progress (a drag, or a polygon still being clicked).
  virtual bool Active() const = 0;
  // What the view draws over the canvas during the gesture, canvas coordinates: open or closed
  // polylines (a closed one repeats its first point).
  virtual std::vector<QPolygonF> Preview() const { return {}; }

 protected:
  TIEToolEnvironment& env_;
};

}  // namespace ie
