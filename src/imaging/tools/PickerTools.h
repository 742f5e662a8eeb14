#pragma once
// The colour picker and the length measure.
#include <QLineF>
#include <functional>

#include "imaging/tools/Tool.h"

namespace ie {

// What lies under the pointer on the current image layer.
struct TIEPixelInfo {
  bool Inside = false;  // the position lies on the layer's bitmap
  int X = 0, Y = 0;     // bitmap pixel
  TColor Color = clBlack;
  int Alpha = 255;
  int Opacity = 100;  // alpha in percent, rounded
};

// The pixel of the current image layer under a canvas position (its position and stretch
// applied); not Inside for a layer of another kind or a position off its bitmap.
TIEPixelInfo PixelInfoAt(const TIELayerStack& layers, QPointF canvas);

// Hovering reports the pixel under the pointer; a click takes its colour into Color 1 of the
// environment (Target 1) or Color 2 (Target 2); the right button takes it into the other one.
class TIEColorPickerTool : public TIETool {
 public:
  using TIETool::TIETool;
  void Begin(const TIEToolEvent& e) override;
  void Move(const TIEToolEvent& e) override;
  void End(const TIEToolEvent&) override {}
  void Cancel() override {}
  bool Active() const override { return false; }

  int Target = 1;
  // Called on every move over a pixel, and on a click with the colour box (1 or 2) it went to.
  std::function<void(const TIEPixelInfo&)> Hover;
  std::function<void(const TIEPixelInfo&, int target)> Picked;
};

// Drag from one point to another: a line is shown while dragging, and the release adds a measure
// layer (a line layer between the two points, labelled with its length) on top of the stack as
// the current layer, and reports it through Measured so that the window can style it and show
// the length. A release where the press was adds nothing.
class TIEMeasureTool : public TIETool {
 public:
  using TIETool::TIETool;
  void Begin(const TIEToolEvent& e) override;
  void Move(const TIEToolEvent& e) override;
  void End(const TIEToolEvent& e) override;
  void Cancel() override;
  bool Active() const override { return active_; }
  std::vector<QPolygonF> Preview() const override;

  // The length being measured (during the drag) or last measured, canvas pixels.
  double Length() const { return line_.length(); }
  QLineF Line() const { return line_; }
  // The label of a length: pixels with one decimal.
  static QString LengthText(double length);

  std::function<void(TIELayer& layer, double length)> Measured;
  // The length while the line is dragged, at every move of the drag.
  std::function<void(double length)> Measuring;

 private:
  bool active_ = false;
  QLineF line_;
};

}  // namespace ie
