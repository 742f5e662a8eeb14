#pragma once
// TLayerMouse: what the mouse does to the layers of a view: select a layer by clicking it, move
// it by dragging, resize it by its grips (Shift or the layer's aspect lock keeps the proportions),
// rotate it about its centre, and draw a new polyline layer point by point. It works on the layer
// stack through the view's coordinate transform and reports through its callbacks, so that the
// view only forwards its mouse events.
#include <QPointF>
#include <QRect>
#include <functional>
#include <vector>

#include "imaging/layers/LayerStack.h"
#include "imaging/tools/Tool.h"

class QPainter;

namespace ie {

// Layer events reported through the view's OnLayerNotify.
enum TIELayerEvent {
  ielSelected = 0,
  ielMoved,
  ielResized,
  ielMoving,
  ielResizing,
  ielRemoved,
  ielLeftClicked,
  ielRotated,
  ielRotating,
};

struct TLayerMouseModes {
  bool Move = false;
  bool Resize = false;
  bool Rotate = false;
  bool DrawPolyline = false;  // clicks add the points of a new polyline layer
  bool Any() const { return Move || Resize || Rotate || DrawPolyline; }
};

class TLayerMouse {
 public:
  TLayerMouse(TIELayerStack& stack, const TIEViewTransform& view) : stack_(stack), view_(view) {}

  // A layer event (TIELayerEvent) of layer index.
  std::function<void(int layer, int event)> LayerNotify;
  // A layer the mouse made, now current.
  std::function<void(int layer, int kind)> NewLayer;
  // Canvas rectangle whose picture changed (the layers' placement is found by the compositor).
  std::function<void(const QRect& canvasRect)> Changed;
  // The overlay (grips, the polyline being drawn) needs painting.
  std::function<void()> Repaint;

  // The handlers return whether they took the event.
  bool Press(const TLayerMouseModes& modes, QPointF screen, Qt::MouseButton button, Qt::KeyboardModifiers mods,
             bool doubleClick = false);
  bool Move(QPointF screen, Qt::MouseButtons buttons, Qt::KeyboardModifiers mods);
  bool Release(QPointF screen, Qt::MouseButton button, Qt::KeyboardModifiers mods);
  // Escape: a drag puts the layer back, a polyline being drawn is dropped.
  bool Cancel();
  bool Active() const { return drag_ != Drag::None || !points_.empty(); }

  // The topmost visible, selectable layer whose box holds the canvas point; 0 (the background)
  // when none does.
  int LayerAt(QPointF canvas) const;
  // The grip of the current layer (above the background) under the screen point: 0 top-left,
  // 1 top, 2 top-right, 3 right, 4 bottom-right, 5 bottom, 6 bottom-left, 7 left; -1 none.
  int GripAt(QPointF screen) const;
  // The centre of grip g of a screen box.
  static QPointF GripCentre(const QRectF& box, int g);
  static constexpr double kGripSize = 7;  // screen pixels

  // The points of the polyline being drawn (canvas coordinates).
  const std::vector<QPointF>& DrawnPoints() const { return points_; }
  // Paints the grips of the current layer (with resizing on) and the polyline being drawn.
  void Paint(QPainter& p, const TLayerMouseModes& modes) const;

 private:
  enum class Drag { None, Move, Resize, Rotate };
  QRectF screenBox(const TIELayer& l) const;
  void finishPolyline(bool closed);
  void changed(const QRect& a, const QRect& b);

  TIELayerStack& stack_;
  const TIEViewTransform& view_;
  Drag drag_ = Drag::None;
  int layer_ = -1;
  int grip_ = -1;
  QPointF startCanvas_;
  QRect startRect_;
  double startRotate_ = 0;
  double startAngle_ = 0;
  bool dragged_ = false;
  std::vector<QPointF> points_;
  QPointF hover_;
};

}  // namespace ie
