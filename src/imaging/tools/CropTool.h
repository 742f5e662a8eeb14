#pragma once
// The crop tool: drag a rectangle over the canvas (its corners snap to pixel corners), then drag
// its eight handles to change it or drag inside it to move it; a double-click inside it or Apply
// cuts the current image layer to it. Cutting the background makes the canvas the rectangle; a
// layer above keeps what remains of it where it was on the canvas. The window saves the page's
// "Crop N" snapshot when the tool is chosen (SaveSnapshot), so Apply itself records nothing
// unless UndoOnApply is set.
#include <QRect>

#include "imaging/tools/Tool.h"

namespace ie {

class TIECropTool : public TIETool {
 public:
  // What a press grabs.
  enum Grip { None, New, Inside, Left, Top, Right, Bottom, TopLeft, TopRight, BottomLeft, BottomRight };

  using TIETool::TIETool;
  void Begin(const TIEToolEvent& e) override;
  void Move(const TIEToolEvent& e) override;
  void End(const TIEToolEvent& e) override;
  void Cancel() override;
  bool Active() const override { return grip_ != None; }
  std::vector<QPolygonF> Preview() const override;

  // The rectangle to cut to, canvas coordinates (empty: none yet).
  QRect CropRect() const { return rect_; }
  void SetCropRect(const QRect& r);
  void Clear();
  // What a press at a screen position would grab.
  Grip GripAt(QPointF screen) const;

  // Cuts the current image layer to the rectangle; false (nothing changed) without a rectangle
  // or when it misses the layer.
  bool Apply();
  // Saves the whole current image with the caption "Crop " and the undo count plus one.
  void SaveSnapshot();

  bool UndoOnApply = false;
  double HandleSize = 6.0;  // screen pixels around a handle that grab it

 private:
  QRect normalised() const;
  Grip grip_ = None;
  QRect rect_, saved_;
  QPointF anchor_;
  QRectF start_;  // rectangle at the press, pixel-corner coordinates
  QRectF live_;
};

}  // namespace ie
