#pragma once
// The selection tools: rectangle, ellipse (circle), polygon, lasso and magic wand. A plain
// gesture replaces the selection, Shift adds to it, Alt subtracts from it and Shift+Alt keeps
// the intersection. The shape is shown as a preview during the gesture and written into the
// selection when it ends; Cancel leaves the selection as it was before the gesture.
#include "imaging/tools/Tool.h"

namespace ie {

// The combination the modifiers of an event ask for.
TIESelectionMode SelectionModeFor(const TIEToolEvent& e);

class TIESelectionTool : public TIETool {
 public:
  using TIETool::TIETool;
  void Cancel() override;
  bool Active() const override { return active_; }

  // Soft edges on polygon, ellipse and lasso shapes.
  bool Antialias = true;

 protected:
  // Starts a gesture: remembers the selection and the mode. Returns false for buttons that do
  // not select (only the left button does).
  bool start(const TIEToolEvent& e);
  // Ends the gesture and writes the shape with apply (given the selection and the mode).
  void commit(const std::function<void(TIESelection&, TIESelectionMode)>& apply);
  // A gesture too small to be a shape: a plain click drops the selection, with a modifier it
  // changes nothing.
  void commitNothing();

  bool active_ = false;
  TIESelectionMode mode_ = iesmReplace;
  TIESelection saved_;
};

// Drag from corner to corner; the corners snap to the nearest pixel corners, or with WholePixels
// the pixels under both ends of the drag are the corner pixels.
class TIERectSelectTool : public TIESelectionTool {
 public:
  using TIESelectionTool::TIESelectionTool;
  void Begin(const TIEToolEvent& e) override;
  void Move(const TIEToolEvent& e) override;
  void End(const TIEToolEvent& e) override;
  std::vector<QPolygonF> Preview() const override;
  // The cells the gesture covers so far.
  QRect CurrentRect() const;

  // The pointer names pixels rather than corners: the rectangle holds the pixel under the press,
  // the pixel under the pointer and all between, and a release on the pixel of the press selects
  // nothing (as a click does).
  bool WholePixels = false;

 protected:
  // A press and release too close to make a shape.
  bool nothingDragged() const;
  QPointF anchor_, current_;
};

// Drag the box of the ellipse; as for the rectangle, its corners snap to pixel corners.
class TIEEllipseSelectTool : public TIERectSelectTool {
 public:
  using TIERectSelectTool::TIERectSelectTool;
  void End(const TIEToolEvent& e) override;
  std::vector<QPolygonF> Preview() const override;
};

// Click the corners; a double-click, a click on the first corner (within CloseDistance screen
// pixels) or Finish() closes the polygon. Moving between clicks drags the rubber band.
class TIEPolygonSelectTool : public TIESelectionTool {
 public:
  using TIESelectionTool::TIESelectionTool;
  void Begin(const TIEToolEvent& e) override;
  void Move(const TIEToolEvent& e) override;
  void End(const TIEToolEvent& e) override;
  void Cancel() override;
  std::vector<QPolygonF> Preview() const override;
  void Finish();
  const QPolygonF& Corners() const { return corners_; }

  TIEFillRule FillRule = iefrEvenOdd;
  double CloseDistance = 4.0;

 private:
  QPolygonF corners_;
  QPointF hover_;
};

// Drag a freehand outline; releasing closes it from the last point to the first.
class TIELassoSelectTool : public TIESelectionTool {
 public:
  using TIESelectionTool::TIESelectionTool;
  void Begin(const TIEToolEvent& e) override;
  void Move(const TIEToolEvent& e) override;
  void End(const TIEToolEvent& e) override;
  void Cancel() override;
  std::vector<QPolygonF> Preview() const override;
  const QPolygonF& Path() const { return path_; }

 private:
  QPolygonF path_;
  QPointF lastScreen_;
};

// Click a pixel: selects the pixels of similar colour. It samples the current layer (an image
// layer shown 1:1 at its position) or, with SampleMerged or a layer of another kind, the merged
// picture of the visible layers. The selection changes at the press so that the user sees it at
// once; Cancel before the release restores it.
class TIEMagicWandTool : public TIESelectionTool {
 public:
  using TIESelectionTool::TIESelectionTool;
  void Begin(const TIEToolEvent& e) override;
  void Move(const TIEToolEvent&) override {}
  void End(const TIEToolEvent& e) override;

  int Tolerance = 32;  // 0..255
  bool Contiguous = true;
  bool SampleMerged = false;
};

}  // namespace ie
