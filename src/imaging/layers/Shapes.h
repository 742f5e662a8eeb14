#pragma once
// The shape catalogue drawn: the outline of every TIEShape in a box, the default of each
// modifier, the outline as points for polylines, and the painter of shape list items.
//
// Every outline is designed in a unit box and stretched to the box it is asked for. Closed
// subpaths are filled with the path's fill rule; the few open figures (the arc, the spiral's
// line) are only stroked.
//
// The modifier shapes (kFirstModifierShape and above) read ShapeModifier as follows; a
// modifier of 0 or below takes DefaultShapeModifier():
//   Ellipse Segment      the opening of the wedge cut out of the ellipse, degrees (45)
//   Arc, Chord           the sweep of the arc or chord, degrees (270, 240)
//   Ring                 the thickness of the ring, percent of the radius (25)
//   Custom Polygon       the number of sides (10)
//   Custom Star          the number of points (10)
//   Custom Explosion     the number of spikes (12)
//   Custom Cog           the number of teeth (12)
//   Custom Asterisk      the number of spokes (12)
//   Custom Flower        the number of petals (12)
//   Custom Radiance      the number of rays around the disc (12)
//   Custom Radiance 2    the number of rays from the centre (12)
//   Custom Wave          the number of waves along the banner (2)
//   Custom Spiral        the number of turns (3)
//   Custom Zigzag        the number of teeth (6)
//   Custom Scallop       the number of scallops (12)
//   Custom Rounded Rect  the corner radius, percent of the shorter side (20)
//   Custom Cross         the thickness of the arms, percent (30)
//   Custom Arrow         the length of the head, percent of the width (40)
//   Custom Donut         the thickness of the ring, percent of the radius (40)
//   Custom Frame         the thickness of the frame, percent of the shorter side (15)
//   Custom Trapezoid     how far the top edge is drawn in on each side, percent (25)
//   Custom Parallelogram the slant, percent of the width (25)
//   Pan                  the length of the handle, percent of the width (45)
// Counts are clamped to 3 .. 100 (spiral turns and waves to 1 .. 20), percentages to 1 .. 99
// (the arrow head and the handle to 5 .. 95), angles to 1 .. 359.
#include <QPainterPath>
#include <QRectF>
#include <vector>

#include "imaging/core/Color.h"
#include "imaging/layers/LayerTypes.h"

class QPainter;
class QRect;

namespace ie {

struct TShapeOutline {
  QPainterPath Path;
  bool Filled = true;  // false: the outline is an open figure, drawn with the pen only
};

// The outline of shape in box (empty for a value outside the catalogue).
TShapeOutline ShapeOutline(TIEShape shape, const QRectF& box, int modifier = 0);

// The modifier a shape takes when the layer's ShapeModifier is 0 or below; 0 for shapes that
// have none.
int DefaultShapeModifier(TIEShape shape);

// The outline of shape as polygon points in the range 0..range on both axes (its first
// closed figure, curves flattened), as polyline layers take it.
std::vector<QPointF> ShapePoints(TIEShape shape, int modifier = 0, double range = 1000.0);

// Paints one item of a shape list: fills rect with the list's background, draws a square
// preview of shape (side = the smaller of width - 6 and height - 6, 3 pixels from the left,
// centred vertically) filled with fillColor, and with showName writes the shape's name to its
// right. A disabled item paints its text and fill in the grey text colour.
void DrawShapeListItem(QPainter& painter, const QRect& rect, bool enabled, bool showName, TColor fillColor,
                       TIEShape shape, bool selected = false);

}  // namespace ie
