#pragma once
// TLayerMouse: what the mouse does to the layers of a view: select a layer by clicking it, move
// it by dragging, resize it by its grips (Shift or the layer's aspect lock keeps the proportions),
// rotate it about its centre, and draw a new polyline layer point by point. It works on the layer
// stack through the view's coordinate transform and reports through its callbacks, so that the
// view only forwards its mouse events.
#include <QPointF>
#include <QRect>
#include <QString>
#include <QTransform>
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
  ielEdited,  // its content was edited in place (points, text): one undo step was saved
};

// Layer options of a view (LayerOptions).
enum TIELayerOption {
  loAllowMultiSelect = 1 << 0,  // Shift or Ctrl and a click add layers to the selection
  loPreventOutOfBounds = 1 << 1,
  loPropsOnDblClick = 1 << 2,
};

struct TLayerMouseModes {
  bool Move = false;
  bool Resize = false;
  bool Rotate = false;
  bool DrawPolyline = false;  // clicks add the points of a new polyline layer
  bool EditPoints = false;    // the points of the current polyline layer are dragged, inserted, deleted
  bool Any() const { return Move || Resize || Rotate || DrawPolyline || EditPoints; }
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
  // Saves one undo step for a change the mouse is about to make. It is called with the layers
  // in the state before the change (index of the layer first, then the others that move with
  // it), the caption prefix ("Move Layer", "Resize Layer", "Rotate Layer", "Move Point",
  // "Insert Point", "Delete Point") and whether the layer's content changes (the points) or
  // only its place; the change follows at once.
  std::function<void(const std::vector<int>& layers, const QString& what, bool content)> SaveUndo;
  // A double-click on a text layer that may be edited in place.
  std::function<void(int layer)> EditText;

  // Shift or Ctrl and a click add a layer to the selection or take it out, and dragging one of
  // the selected layers moves them all (the view's loAllowMultiSelect).
  bool MultiSelect = false;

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
  // The centre of grip g of a screen box, and of the grip of layer l on the screen (where its
  // turned box shows it).
  static QPointF GripCentre(const QRectF& box, int g);
  QPointF ScreenGripCentre(const TIELayer& l, int g) const;
  // Whether canvas point lies on layer l as it is shown: inside its box and its turned content.
  static bool Shows(const TIELayer& l, QPointF canvas);
  static constexpr double kGripSize = 7;  // screen pixels

  // The point of the current polyline layer under the screen point, -1 none (EditPoints).
  int PointAt(QPointF screen) const;
  // Where point i of polyline layer l lies on the canvas, and the range position of a canvas point.
  static QPointF PointOnCanvas(const TIEPolylineLayer& l, int i);
  static QPointF RangeOf(const TIEPolylineLayer& l, QPointF canvas);
  // The layers a drag of layer i moves: i, and with MultiSelect the other selected layers
  // that are not locked.
  std::vector<int> MovedWith(int i) const;

  // The points of the polyline being drawn (canvas coordinates).
  const std::vector<QPointF>& DrawnPoints() const { return points_; }
  // Paints the grips of the current layer (with resizing on) and the polyline being drawn.
  void Paint(QPainter& p, const TLayerMouseModes& modes) const;

 private:
  enum class Drag { None, Move, Resize, Rotate, Point };
  bool pressPoints(QPointF screen, bool doubleClick);
  void select(int hit, Qt::KeyboardModifiers mods);
  // Swaps the dragged layers between their start and their present state.
  void swapStart();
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
  QTransform startTransform_;  // the dragged layer's content transform when the drag began
  double startAngle_ = 0;
  bool dragged_ = false;
  bool inserted_ = false;  // the point drag began by inserting the point
  int point_ = -1;
  std::vector<QPointF> startPoints_;  // the polyline's points before a point drag
  std::vector<TIEPolylinePointFormat> startFormats_;
  struct Start {
    int layer;
    QRect rect;
    double rotate;
  };
  std::vector<Start> group_;  // what the drag moves, where it started
  std::vector<QPointF> points_;
  QPointF hover_;
};

}  // namespace ie
