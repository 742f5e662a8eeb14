#include "imaging/layers/Layer.h"

#include <QUuid>
#include <cmath>
#include <cstring>
#include <iterator>
#include <stdexcept>
#include <string>

namespace ie {

namespace {

// Display names of the shapes, in the order of TIEShape.
constexpr const char* kShapeNames[] = {
    // Basic figures
    "Ellipse", "Rounded Rectangle", "Triangle", "Right Triangle", "Rectangle", "Diamond", "Pentagon", "Hexagon",
    "Heptagon", "Octagon", "Decagon", "Dodecagon", "Parallelogram", "Trapezoid", "Kite", "Cross", "Plus", "Frame",
    "Donut", "Semicircle",
    // Stars
    "4-Point Star", "5-Point Star", "6-Point Star", "7-Point Star", "8-Point Star", "10-Point Star", "12-Point Star",
    "16-Point Star", "24-Point Star", "Seal",
    // Arrows
    "Right Arrow", "Left Arrow", "Up Arrow", "Down Arrow", "Left-Right Arrow", "Up-Down Arrow", "Four-Way Arrow",
    "Chevron", "Pentagon Arrow", "U-Turn Arrow",
    // Symbols
    "Heart", "Lightning", "Moon", "Sun", "Cloud", "Drop", "Leaf", "Spade", "Club", "Card Diamond", "Smiley",
    "No Symbol", "Check Mark", "Cross Mark", "Music Note", "Key", "Padlock", "Bell", "Flag", "Map Pin",
    // Balloons, banners and solids
    "Balloon", "Round Balloon", "Thought Bubble", "Left Callout", "Right Callout", "Up Callout", "Down Callout",
    "Ribbon", "Wave Banner", "Scroll", "Plaque", "Tag", "Bevel", "Cube", "Cylinder", "Cone", "Pyramid", "Folded Corner",
    "Document", "Folder",
    // Objects
    "House", "Tree", "Car", "Aeroplane", "Boat", "Person", "Hand", "Eye", "Camera", "Telephone", "Envelope",
    "Magnifying Glass", "Clock", "Hourglass", "Trophy", "Crown", "Light Bulb", "Puzzle Piece", "Shield", "Rosette",
    // Shapes shaped by the modifier
    "Ellipse Segment", "Arc", "Chord", "Ring", "Custom Polygon", "Custom Star", "Custom Explosion", "Custom Cog",
    "Custom Asterisk", "Custom Flower", "Custom Radiance", "Custom Radiance 2", "Custom Wave", "Custom Spiral",
    "Custom Zigzag", "Custom Scallop", "Custom Rounded Rectangle", "Custom Cross", "Custom Arrow", "Custom Donut",
    "Custom Frame", "Custom Trapezoid", "Custom Parallelogram", "Pan"};

static_assert(std::size(kShapeNames) == kShapeCount, "one name per shape");
// Ordinals that the shape lists and layer files depend on.
static_assert(iesRectangle == 4 && iesHeart == 40 && iesEllipseSegment == 100 && iesPan == 123 && kShapeCount == 124);

}  // namespace

QString ShapeName(TIEShape shape) {
  return int(shape) < kShapeCount ? QString::fromLatin1(kShapeNames[shape]) : QString();
}

TIEGuid TIEGuid::Create() {
  const QUuid u = QUuid::createUuid();
  TIEGuid g;
  g.D1 = u.data1;
  g.D2 = u.data2;
  g.D3 = u.data3;
  std::memcpy(g.D4.data(), u.data4, 8);
  return g;
}

void TIELayer::Assign(const TIELayer& src) {
  if (&src == this) return;
  if (src.Kind() != Kind()) throw std::invalid_argument("A layer can only take the properties of a layer of its kind");
  assignFrom(src);
}

void TIELayer::MarkModified() {
  Modified = true;
  ++changeCount_;
  ModifiedDate = QDateTime::currentDateTimeUtc();
}

std::unique_ptr<TIELayer> CreateLayer(TIELayerKind kind) {
  switch (kind) {
    case ielkImage:
      return std::make_unique<TIEImageLayer>();
    case ielkShape:
      return std::make_unique<TIEShapeLayer>();
    case ielkLine:
      return std::make_unique<TIELineLayer>();
    case ielkPolyline:
      return std::make_unique<TIEPolylineLayer>();
    case ielkText:
      return std::make_unique<TIETextLayer>();
    case ielkAngle:
      return std::make_unique<TIEAngleLayer>();
  }
  throw std::invalid_argument("Unknown layer kind " + std::to_string(int(kind)));
}

QTransform LayerContentTransform(const TIELayer& l, const QRectF& box) {
  // As the rendering draws it: about the centre of rotation, turned counter-clockwise on the
  // screen, then mirrored.
  const double turn = std::isfinite(l.Rotate) ? std::fmod(l.Rotate, 360.0) : 0.0;
  const bool flipH = l.Flip == fdHorizontal, flipV = l.Flip == fdVertical;
  QTransform t;
  t.translate(box.left(), box.top());
  if (turn == 0.0 && !flipH && !flipV) return t;
  const QPointF c(l.RotateCenterX * box.width(), l.RotateCenterY * box.height());
  t.translate(c.x(), c.y());
  if (turn != 0.0) t.rotate(-turn);
  if (flipH || flipV) t.scale(flipH ? -1 : 1, flipV ? -1 : 1);
  t.translate(-c.x(), -c.y());
  return t;
}

}  // namespace ie
