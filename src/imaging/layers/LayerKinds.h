#pragma once
// The vector layer kinds: shape, line, polyline, text and angle layers. Each describes its
// content with properties and renders it into a bitmap of the layer's size (include Layer.h).
#include <QPoint>
#include <QPointF>
#include <QSizeF>
#include <array>
#include <utility>
#include <vector>

#include "imaging/layers/Layer.h"

namespace ie {

// What the vector kinds share: cloning and assignment through their own copy, and rendering.
template <class Self, TIELayerKind K>
class TIEVectorLayer : public TIELayer {
 public:
  static constexpr TIELayerKind kKind = K;
  std::unique_ptr<TIELayer> Clone() const override { return std::make_unique<Self>(static_cast<const Self&>(*this)); }

 protected:
  TIEVectorLayer() : TIELayer(K) {}
  TIEVectorLayer(const TIEVectorLayer&) = default;
  TIEVectorLayer& operator=(const TIEVectorLayer&) = default;
  void assignFrom(const TIELayer& src) override { static_cast<Self&>(*this) = static_cast<const Self&>(src); }
};

// A shape from the catalogue, outlined with BorderColor/BorderWidth and filled with FillColor
// (and FillColor2 by FillGradient).
class TIEShapeLayer : public TIEVectorLayer<TIEShapeLayer, ielkShape> {
 public:
  TIEShapeLayer() = default;
  explicit TIEShapeLayer(TIEShape shape) : Shape(shape) {}

  TIEShape Shape = iesEllipse;
  // Form of the modifier shapes (ShapeUsesModifier): the angle of an ellipse segment, the
  // number of sides, points or teeth of the custom shapes, and so on.
  int ShapeModifier = 0;
  // Rounding of the corners, 0 = sharp.
  int AutoCurving = 0;

 protected:
  // The kind's drawing (LayerRender.cpp).
  void hashContent(TKeyHasher& h) const override;
  void drawContent(QPainter& p, const QRectF& box) const override;
};

// A straight line from StartPoint to EndPoint, with shapes at its ends and an optional label.
// The line colour, width and the fill of end shapes and label are the layer's BorderColor,
// BorderWidth and FillColor (LineColor, LineWidth and LineFillColor name them).
class TIELineLayer : public TIEVectorLayer<TIELineLayer, ielkLine> {
 public:
  TIELineLayer() = default;

  TColor LineColor() const { return BorderColor; }
  void SetLineColor(TColor c) { BorderColor = c; }
  int LineWidth() const { return BorderWidth; }
  void SetLineWidth(int w) { BorderWidth = w; }
  TColor LineFillColor() const { return FillColor; }
  void SetLineFillColor(TColor c) { FillColor = c; }
  TIEGPPenStyle LineStyle = gpsSolid;

  // End points in canvas coordinates, and the margins of the layer's box around them.
  QPointF StartPoint;
  QPointF EndPoint;
  QRect Offset;
  double Curve = 0.0;  // bow of the line, 0 = straight

  TIELineEndShape StartShape = ieesNone;
  TIELineEndShape EndShape = ieesNone;
  int ShapeSize = 5;  // size of the end shapes in pixels

  // The label: its text, font, where it sits, and the shape drawn around it.
  QString LabelText;
  TIEFont Font;
  TIEAlignment LabelAlignment = iejCenter;
  TIELineLabelPos LabelPosition = ielpHide;
  TIEShape LabelShape = iesRectangle;
  double LabelHorzMargin = 4.0;
  double LabelVertMargin = 4.0;
  TIETextOverflow TextOverflow = ieoTruncate;
  bool ReadOnly = false;  // the label cannot be edited in place

  // Where the line's two ends lie in layer coordinates: the box spanned by StartPoint and
  // EndPoint is laid into the layer's box less its margins (Offset, and room for the end
  // shapes), so that moving or resizing the layer moves or stretches the line. Two equal points
  // (a new line layer) give the box's diagonal from top-left to bottom-right.
  std::pair<QPointF, QPointF> LayerEnds() const;

 protected:
  // The kind's drawing (LayerRender.cpp).
  void hashContent(TKeyHasher& h) const override;
  void drawContent(QPainter& p, const QRectF& box) const override;
};

// A polyline through Points, closed into a polygon when PolylineClosed, outlined with
// BorderColor/BorderWidth and (when closed) filled with FillColor.
class TIEPolylineLayer : public TIEVectorLayer<TIEPolylineLayer, ielkPolyline> {
 public:
  TIEPolylineLayer() { FillColor = clNone; }

  // Points in the layer's range coordinates: 0..1000 across the width and the height.
  std::vector<QPointF> Points;
  int PointCount() const { return int(Points.size()); }
  // Curves and arcs between points: one format per point, used only when PointFormattingActive.
  bool PointFormattingActive = false;
  std::vector<TIEPolylinePointFormat> PointFormats;

  bool PolylineClosed = false;
  bool AutoSize = true;  // the layer's box follows its points
  TIEGPPenStyle LineStyle = gpsSolid;
  int AutoCurving = 0;  // smoothing of the corners, 0 = straight segments (100 = fully round)

  // Point editing, in range coordinates (0..1000; values outside are clamped into it). Point
  // formats, when present, stay one per point.
  void ClearAllPoints();
  void AddPoint(double x, double y);
  void InsertPoint(int index, double x, double y);  // index clamped to 0 .. PointCount()
  void MovePoint(int index, double x, double y);    // std::out_of_range for a wrong index
  void RemovePoint(int index);                      // std::out_of_range for a wrong index
  void SetPoints(const std::vector<QPointF>& points, bool closePolyline);
  // The outline of a catalogue shape as the points.
  void SetPoints(TIEShape shape, bool closePolyline, int modifier = 0);
  // Leaves at most maxPoints (at least 2, or 3 when closed) points, removing first the points
  // that change the figure least (the smallest triangle with their neighbours); the first point
  // stays. Point formatting is dropped when points go.
  void SimplifyPolygon(int maxPoints);
  // The points in layer coordinates of a box.
  std::vector<QPointF> PointsIn(const QRectF& box) const;

 protected:
  // The kind's drawing (LayerRender.cpp).
  void hashContent(TKeyHasher& h) const override;
  void drawContent(QPainter& p, const QRectF& box) const override;
};

// Text in a box: the box is drawn as BorderShape with BorderColor/BorderWidth and FillColor.
class TIETextLayer : public TIEVectorLayer<TIETextLayer, ielkText> {
 public:
  TIETextLayer() {
    BorderWidth = 0;
    FillColor = clNone;
  }

  QString Text;
  // Formatted text (used instead of Text when EnableFormatting).
  QString RichText;
  bool EnableFormatting = false;
  TIEFont Font;

  TIEAlignment Alignment = iejLeft;
  TIELayout Layout = ielTop;
  bool WordWrap = true;
  TIETextOverflow TextOverflow = ieoTruncate;
  bool AutoSize = false;  // the box grows to fit the text
  int MaxWidth = 0;       // widest the box grows to with AutoSize, 0 = no limit
  bool ReadOnly = false;  // the text cannot be edited in place

  TIEShape BorderShape = iesRectangle;
  double BorderRotate = 0.0;  // degrees the box is turned, the text staying level
  double HorzMargin = 4.0;    // between box and text, pixels
  double VertMargin = 4.0;
  double TextOffsetX = 0.0;  // shift of the text within its box, pixels
  double TextOffsetY = 0.0;

  // The size the box needs to show the text whole (margins and border included), wrapped at
  // the current width when WordWrap and it is not growing sideways; a text measures nothing
  // without the graphical environment of the program.
  QSizeF TextExtent(double wrapWidth) const;
  // Sets the box to the text's size: enlargeOnly never makes it smaller, lengthenOnly changes
  // only the height (the text wraps at the current width).
  void SizeToText(bool enlargeOnly, bool lengthenOnly);

 protected:
  // The kind's drawing (LayerRender.cpp).
  void hashContent(TKeyHasher& h) const override;
  void drawContent(QPainter& p, const QRectF& box) const override;
};

// An angle measure: two arms from AnglePoints[1] (the vertex) to AnglePoints[0] and
// AnglePoints[2], in canvas coordinates, drawn with BorderColor/BorderWidth, with the angle
// written as a label.
class TIEAngleLayer : public TIEVectorLayer<TIEAngleLayer, ielkAngle> {
 public:
  TIEAngleLayer() = default;

  std::array<QPoint, 3> AnglePoints{};
  QRect Offset;  // margins of the layer's box around the points
  TIEAngleMode AngleMode = ieamInner;
  // The angle last measured, degrees; kNoSweepAngle until it is measured.
  static constexpr double kNoSweepAngle = -999.0;
  double SweepAngle = kNoSweepAngle;

  QString LabelText;  // written before the number
  int LabelDecimalPlaces = 1;
  TIEFont Font;

  // The angle between the arms by AngleMode, degrees (0 when an arm has no length).
  double MeasuredAngle() const;
  // The label: LabelText followed by the angle with LabelDecimalPlaces decimals and a degree sign.
  QString AngleLabel() const;
  // The three points in layer coordinates (laid into the box as a line layer's ends are).
  std::array<QPointF, 3> LayerPoints() const;

 protected:
  // The kind's drawing (LayerRender.cpp).
  void hashContent(TKeyHasher& h) const override;
  void drawContent(QPainter& p, const QRectF& box) const override;
};

}  // namespace ie
