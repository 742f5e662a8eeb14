/*
 * Turns a shape value into an outline path placed in a given box, and derives polygon points and
 * drawn list items from that outline. ShapeOutline settles the modifier, lets boxShape handle the
 * figures whose corners or borders must not be stretched, and otherwise maps the figure that
 * unitShape builds in a 1 x 1 box onto the target box. In that unit box y grows downwards, so (0,
 * 0) is the top left corner. ShapePoints and DrawShapeListItem both start from ShapeOutline, so a
 * change to a figure shows in all three. No state is kept between calls.
 */
#include "imaging/layers/Shapes.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPalette>
#include <QRect>
#include <QTransform>
#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <numbers>

namespace ie {

namespace {

using P = QPointF;

// Boolean operations of QPainterPath flatten curves with a fixed tolerance in path units, so
// that they run on the unit figures enlarged and the result is brought back: outlines stay round.
class Path : public QPainterPath {
 public:
  Path() = default;
  // Lets the plain QPainterPath results of QTransform::map and of the boolean operations be
  // returned or assigned as Path.
  Path(const QPainterPath& p) : QPainterPath(p) {}  // NOLINT: implicit on purpose
  explicit Path(const QPointF& start) : QPainterPath(start) {}
  // These three hide the QPainterPath methods of the same name, which are not virtual. The
  // enlargement therefore applies only when the left operand is typed as Path; through a
  // QPainterPath reference Qt's own version runs.
  Path united(const QPainterPath& o) const { return op(o, 0); }
  Path subtracted(const QPainterPath& o) const { return op(o, 1); }
  Path intersected(const QPainterPath& o) const { return op(o, 2); }

 private:
  Path op(const QPainterPath& o, int which) const {
    // At this scale a disc of radius 0.5 has a radius of 2048 while it is flattened. Being a power
    // of two, the factor adds no rounding of its own on the way up or back.
    constexpr double k = 4096.0;
    const QTransform up = QTransform::fromScale(k, k), down = QTransform::fromScale(1 / k, 1 / k);
    const QPainterPath a = up.map(static_cast<const QPainterPath&>(*this)), b = up.map(o);
    return down.map(which == 0 ? a.united(b) : which == 1 ? a.subtracted(b) : a.intersected(b));
  }
};

constexpr double kPi = std::numbers::pi;

double rad(double deg) { return deg * kPi / 180.0; }

// The closing edge is added here, so callers list each corner once. An empty list gives an empty
// path.
Path poly(const std::vector<P>& pts) {
  Path p;
  if (pts.empty()) return p;
  p.moveTo(pts[0]);
  for (std::size_t i = 1; i < pts.size(); ++i) p.lineTo(pts[i]);
  p.closeSubpath();
  return p;
}
Path poly(std::initializer_list<P> pts) { return poly(std::vector<P>(pts)); }

Path ellipse(double cx, double cy, double rx, double ry) {
  Path p;
  p.addEllipse(P(cx, cy), rx, ry);
  return p;
}
Path disc(double cx, double cy, double r) { return ellipse(cx, cy, r, r); }

Path rect(double x, double y, double w, double h) {
  Path p;
  p.addRect(QRectF(x, y, w, h));
  return p;
}

// The radius is in unit-box terms and is stretched with the figure, so corners turn elliptical in
// a box that is not square. Figures that need even corners go through boxShape instead.
Path rrect(double x, double y, double w, double h, double r) {
  Path p;
  p.addRoundedRect(QRectF(x, y, w, h), r, r);
  return p;
}

// Points scaled so that their bounds fill the unit box (regular figures touch all four sides).
std::vector<P> fitted(std::vector<P> pts) {
  double x0 = 1e9, y0 = 1e9, x1 = -1e9, y1 = -1e9;
  for (const P& q : pts) {
    x0 = std::min(x0, q.x()), x1 = std::max(x1, q.x());
    y0 = std::min(y0, q.y()), y1 = std::max(y1, q.y());
  }
  // A regular pentagon, for example, spans y from 0 to about 0.905 and x from about 0.024 to 0.976
  // before it is stretched to 0..1 both ways. A side without extent cannot be scaled, so its
  // points go to the middle, 0.5.
  const double w = x1 - x0, h = y1 - y0;
  for (P& q : pts) q = P(w > 0 ? (q.x() - x0) / w : 0.5, h > 0 ? (q.y() - y0) / h : 0.5);
  return pts;
}

// n corners on a circle, the first at the top.
std::vector<P> regularPoints(int n, double startDeg = -90.0) {
  std::vector<P> pts;
  for (int i = 0; i < n; ++i) {
    // With y pointing down, growing angles run clockwise on screen. For n = 4 the corners are
    // (0.5, 0), (1, 0.5), (0.5, 1) and (0, 0.5).
    const double a = rad(startDeg + 360.0 * i / n);
    pts.emplace_back(0.5 + 0.5 * std::cos(a), 0.5 + 0.5 * std::sin(a));
  }
  return pts;
}

Path regular(int n) { return poly(fitted(regularPoints(n))); }

// A star of n points whose inner corners lie at inner times the outer radius.
std::vector<P> starPoints(int n, double inner, double startDeg = -90.0) {
  std::vector<P> pts;
  // Outer and inner corners alternate, beginning with an outer one, at half the angular step of
  // the points. Five points give ten corners 36 degrees apart; with inner 0.382 the odd ones lie
  // at radius 0.191.
  for (int i = 0; i < 2 * n; ++i) {
    const double a = rad(startDeg + 180.0 * i / n);
    const double r = i % 2 ? 0.5 * inner : 0.5;
    pts.emplace_back(0.5 + r * std::cos(a), 0.5 + r * std::sin(a));
  }
  return pts;
}
Path star(int n, double inner) { return poly(fitted(starPoints(n, inner))); }

// The path turned by a multiple of 90 degrees about the centre of the unit box.
Path turned(const Path& p, int quarter) {
  // QTransform applies the step added last first: the centre moves to the origin, the figure
  // turns, then it moves back. Positive quarters turn clockwise on screen, so 1 makes a right
  // arrow point down and 3 makes it point up.
  QTransform t;
  t.translate(0.5, 0.5);
  t.rotate(90.0 * quarter);
  t.translate(-0.5, -0.5);
  return t.map(p);
}

// Maps x to 1 - x, so a part drawn on the left half reappears at the same distance from the right
// edge.
Path mirroredX(const Path& p) { return QTransform(-1, 0, 0, 1, 1, 0).map(p); }

// The result is one merged outline in which edges between overlapping parts vanish. Callers often
// let parts overlap by 0.01 or 0.02 so that they fuse without a seam. The first part is taken as
// it is, since there is nothing yet to unite it with.
Path unite(std::initializer_list<Path> parts) {
  Path r;
  for (const Path& p : parts) r = r.isEmpty() ? p : r.united(p);
  return r;
}

// A bar from the centre of the unit box outwards at angle deg, of length len and width w.
Path spoke(double deg, double len, double w) {
  // The bar is laid along the x axis from the origin, then turned, then moved to the centre. At
  // -90 degrees and length 0.5 it reaches the middle of the top edge.
  QTransform t;
  t.translate(0.5, 0.5);
  t.rotate(deg);
  return t.map(rect(0, -w / 2, len, w));
}

Path heart() {
  Path p;
  p.moveTo(0.5, 0.25);
  // The control point at y -0.02 lies above the box, but the curve does not reach it: halfway
  // along, y is 0.0825.
  p.cubicTo(0.5, 0.05, 0.0, -0.02, 0.0, 0.32);
  p.cubicTo(0.0, 0.6, 0.35, 0.75, 0.5, 1.0);
  p.cubicTo(0.65, 0.75, 1.0, 0.6, 1.0, 0.32);
  p.cubicTo(1.0, -0.02, 0.5, 0.05, 0.5, 0.25);
  p.closeSubpath();
  return p;
}

Path cloud() {
  return unite({disc(0.3, 0.58, 0.22), disc(0.52, 0.4, 0.28), disc(0.74, 0.58, 0.22), ellipse(0.5, 0.72, 0.42, 0.2)});
}

// Thickness is a share of the radius: 0.5 leaves a hole of radius 0.25, and 0.25 leaves one of
// 0.375.
Path ring(double thickness) { return disc(0.5, 0.5, 0.5).subtracted(disc(0.5, 0.5, 0.5 * (1.0 - thickness))); }

Path rightArrow(double head) {
  // head is the share of the width taken by the arrowhead: 0.4 puts its base at x = 0.6. The shaft
  // keeps its height of 0.4 whatever the head.
  const double x = 1.0 - head;
  return poly({{0, 0.3}, {x, 0.3}, {x, 0}, {1, 0.5}, {x, 1}, {x, 0.7}, {0, 0.7}});
}

Path plus(double t) {
  // t is the width of the arms: 0.34 puts their edges at 0.33 and 0.67.
  const double a = 0.5 - t / 2, b = 0.5 + t / 2;
  return poly({{a, 0}, {b, 0}, {b, a}, {1, a}, {1, b}, {b, b}, {b, 1}, {a, 1}, {a, b}, {0, b}, {0, a}, {a, a}});
}

// The inset is taken from both ends of the top edge, so it must stay below 0.5 or the slanted
// sides would cross. The modifier is limited to 49 percent for this reason.
Path trapezoid(double inset) { return poly({{inset, 0}, {1 - inset, 0}, {1, 1}, {0, 1}}); }
// The slant moves the top edge's left end and the bottom edge's right end inwards: 0.25 gives a
// top from 0.25 to 1 and a bottom from 0 to 0.75.
Path parallelogram(double slant) { return poly({{slant, 0}, {1, 0}, {1 - slant, 1}, {0, 1}}); }

// The pointer starts at 0.69, just inside the body that ends at 0.7, so that the two fuse into one
// outline. The other three callouts are quarter turns of this one.
Path calloutDown() { return unite({rect(0, 0, 1, 0.7), poly({{0.35, 0.69}, {0.5, 1}, {0.65, 0.69}})}); }

Path pie(double startDeg, double sweepDeg) {
  Path p;
  p.moveTo(0.5, 0.5);
  // Qt measures arc angles counter-clockwise from the right-hand side, unlike the point helpers
  // above. arcTo itself draws the line from the centre to the start of the arc.
  p.arcTo(QRectF(0, 0, 1, 1), startDeg, sweepDeg);
  p.closeSubpath();
  return p;
}

// The modifier as a count, a percentage or an angle within its range.
int count(int m, int lo = 3, int hi = 100) { return std::clamp(m, lo, hi); }
// Stopping short of 0 and 100 percent keeps a ring's hole or an arm's width from vanishing. A
// modifier of 250 counts as 0.99.
double percent(int m, int lo = 1, int hi = 99) { return std::clamp(m, lo, hi) / 100.0; }
// The limits keep an arc from being empty or a full circle.
double degrees(int m) { return std::clamp(m, 1, 359); }

// Shapes drawn in the box's own coordinates, so that corners and widths stay round and even
// when the box is not square.
bool boxShape(TIEShape s, const QRectF& box, int m, QPainterPath& out) {
  // Measures are taken from the shorter side and used both ways. In a 200 x 100 box iesRoundRect
  // gets a radius of 15 horizontally and vertically, where a stretched unit figure would get
  // unequal ones.
  const double side = std::min(box.width(), box.height());
  switch (s) {
    case iesRoundRect:
      out.addRoundedRect(box, side * 0.15, side * 0.15);
      return true;
    case iesCustomRoundRect:
      // Halving makes 100 percent stand for a fully rounded short side. A modifier of 20 with a
      // side of 100 gives a radius of 10, and the upper limit of 99 gives 49.5.
      out.addRoundedRect(box, side * percent(m) / 2, side * percent(m) / 2);
      return true;
    case iesFrame:
    case iesCustomFrame: {
      // The custom border is at most 0.495 of the shorter side, so the inner rectangle keeps a
      // positive size. With its default of 15 and a side of 100 the border is 7.5 wide; iesFrame
      // has 15.
      const double t = side * (s == iesFrame ? 0.15 : percent(m) / 2);
      out.addRect(box);
      Path inner;
      inner.addRect(box.adjusted(t, t, -t, -t));
      // out is a plain QPainterPath, so this is Qt's own operation without enlargement. Both
      // operands have only straight edges, so there is no curve to flatten.
      out = out.subtracted(inner);
      return true;
    }
    default:
      // out is still untouched here, and the caller goes on to unitShape.
      return false;
  }
}

// The outline of shape in the unit box; filled is cleared for open figures.
Path unitShape(TIEShape s, int m, bool& filled) {
  // Only iesArc clears filled; the other cases leave it as the caller set it. Figures need not
  // touch all four sides of the unit box, so some appear with a margin in the target box.
  switch (s) {
    // Basic figures
    case iesEllipse:
      return disc(0.5, 0.5, 0.5);
    case iesTriangle:
      return poly({{0.5, 0}, {1, 1}, {0, 1}});
    case iesRightTriangle:
      return poly({{0, 0}, {1, 1}, {0, 1}});
    case iesRectangle:
      return rect(0, 0, 1, 1);
    case iesDiamond:
      return poly({{0.5, 0}, {1, 0.5}, {0.5, 1}, {0, 0.5}});
    case iesPentagon:
      return regular(5);
    case iesHexagon:
      // Starting at 0 degrees puts corners at the far left and right, which leaves flat edges at
      // top and bottom.
      return poly(fitted(regularPoints(6, 0)));
    case iesHeptagon:
      return regular(7);
    case iesOctagon:
      // Half of the 45 degree step, so that an edge and not a corner lies along each side of the
      // box. The dodecagon's -15 does the same for its 30 degree step.
      return poly(fitted(regularPoints(8, -22.5)));
    case iesDecagon:
      return poly(fitted(regularPoints(10, 0)));
    case iesDodecagon:
      return poly(fitted(regularPoints(12, -15)));
    case iesParallelogram:
      return parallelogram(0.25);
    case iesTrapezoid:
      return trapezoid(0.25);
    case iesKite:
      return poly({{0.5, 0}, {1, 0.35}, {0.5, 1}, {0, 0.35}});
    case iesCross:
      return unite({rect(0.38, 0, 0.24, 1), rect(0.1, 0.22, 0.8, 0.22)});
    case iesPlus:
      return plus(0.34);
    case iesDonut:
      return ring(0.5);
    case iesSemicircle: {
      Path p;
      p.moveTo(0, 1);
      // The arc belongs to an ellipse twice as high as the box, of which only the upper half is
      // drawn. It starts at the left end, (0, 1), and the negative sweep takes it clockwise over
      // the top to (1, 1).
      p.arcTo(QRectF(0, 0, 1, 2), 180, -180);
      p.closeSubpath();
      return p;
    }
    // Stars
    case iesStar4:
      return star(4, 0.38);
    case iesStar5:
      // About the ratio of a regular pentagram, at which the edges on either side of a point run
      // in line with those of other points. Fitting to the box keeps lines straight, so this
      // survives it.
      return star(5, 0.382);
    case iesStar6:
      return star(6, 0.5);
    case iesStar7:
      return star(7, 0.45);
    case iesStar8:
      return star(8, 0.45);
    case iesStar10:
      return star(10, 0.5);
    case iesStar12:
      return star(12, 0.55);
    case iesStar16:
      return star(16, 0.7);
    case iesStar24:
      return star(24, 0.75);
    case iesSeal:
      return star(32, 0.85);
    // Arrows
    case iesArrowRight:
      return rightArrow(0.4);
    case iesArrowLeft:
      return turned(rightArrow(0.4), 2);
    case iesArrowUp:
      return turned(rightArrow(0.4), 3);
    case iesArrowDown:
      return turned(rightArrow(0.4), 1);
    case iesArrowLeftRight:
      return poly({{0, 0.5},
                   {0.25, 0},
                   {0.25, 0.3},
                   {0.75, 0.3},
                   {0.75, 0},
                   {1, 0.5},
                   {0.75, 1},
                   {0.75, 0.7},
                   {0.25, 0.7},
                   {0.25, 1}});
    case iesArrowUpDown:
      // A quarter turn of the horizontal double arrow, so that both keep the same proportions.
      return turned(unitShape(iesArrowLeftRight, m, filled), 1);
    case iesArrowQuad: {
      // The shafts run between a and b, the bases of the heads between h0 and h1, and t is the
      // length of each head.
      const double a = 0.4, b = 0.6, h0 = 0.28, h1 = 0.72, t = 0.22;
      return poly({{0.5, 0},   {h1, t}, {b, t},     {b, a},      {1 - t, a}, {1 - t, h0}, {1, 0.5},   {1 - t, h1},
                   {1 - t, b}, {b, b},  {b, 1 - t}, {h1, 1 - t}, {0.5, 1},   {h0, 1 - t}, {a, 1 - t}, {a, b},
                   {t, b},     {t, h1}, {0, 0.5},   {t, h0},     {t, a},     {a, a},      {a, t},     {h0, t}});
    }
    case iesChevron:
      return poly({{0, 0}, {0.7, 0}, {1, 0.5}, {0.7, 1}, {0, 1}, {0.3, 0.5}});
    case iesPentagonArrow:
      return poly({{0, 0}, {0.7, 0}, {1, 0.5}, {0.7, 1}, {0, 1}});
    case iesUTurnArrow: {
      // The upper half of a ring about (0.4, 0.4) makes the bend. Its cut ends cover x 0 to 0.2
      // and 0.6 to 0.8, exactly where the two legs below it stand.
      const Path top = disc(0.4, 0.4, 0.4).subtracted(disc(0.4, 0.4, 0.2)).intersected(rect(0, 0, 1, 0.4));
      return unite(
          {rect(0, 0.4, 0.2, 0.6), top, rect(0.6, 0.39, 0.2, 0.22), poly({{0.45, 0.6}, {0.95, 0.6}, {0.7, 0.95}})});
    }
    // Symbols
    case iesHeart:
      return heart();
    case iesLightning:
      return poly({{0.55, 0}, {0.15, 0.55}, {0.45, 0.55}, {0.3, 1}, {0.85, 0.4}, {0.55, 0.4}, {0.75, 0}});
    case iesMoon:
      // The cutting disc sits up and to the right, so the crescent opens towards the upper right.
      return disc(0.5, 0.5, 0.5).subtracted(disc(0.72, 0.4, 0.42));
    case iesSun: {
      Path p = disc(0.5, 0.5, 0.28);
      for (int i = 0; i < 8; ++i) {
        // w is half the angle of a ray's base. The bases lie at radius 0.33, and even their middle
        // stays at about 0.324, outside the disc of 0.28, so the rays stand apart from it.
        const double a = rad(45.0 * i), w = rad(11);
        p = p.united(poly({{0.5 + 0.5 * std::cos(a), 0.5 + 0.5 * std::sin(a)},
                           {0.5 + 0.33 * std::cos(a - w), 0.5 + 0.33 * std::sin(a - w)},
                           {0.5 + 0.33 * std::cos(a + w), 0.5 + 0.33 * std::sin(a + w)}}));
      }
      return p;
    }
    case iesCloud:
      return cloud();
    case iesDrop: {
      Path p;
      p.moveTo(0.5, 0);
      p.cubicTo(0.35, 0.25, 0.12, 0.45, 0.12, 0.64);
      p.cubicTo(0.12, 0.86, 0.3, 1, 0.5, 1);
      p.cubicTo(0.7, 1, 0.88, 0.86, 0.88, 0.64);
      p.cubicTo(0.88, 0.45, 0.65, 0.25, 0.5, 0);
      p.closeSubpath();
      return p;
    }
    case iesLeaf: {
      Path p;
      p.moveTo(0, 1);
      p.cubicTo(0, 0.3, 0.4, 0, 1, 0);
      p.cubicTo(1, 0.6, 0.7, 1, 0, 1);
      p.closeSubpath();
      return p;
    }
    case iesSpade: {
      // Flips the heart and shortens it to 0.8: y becomes 0.8 - 0.8 * y, so the heart's tip at y =
      // 1 lands at the top.
      const Path top = QTransform(1, 0, 0, -0.8, 0, 0.8).map(heart());
      return unite({top, poly({{0.5, 0.55}, {0.68, 1}, {0.32, 1}})});
    }
    case iesClub:
      // The small disc in the middle closes the gap that the three leaves would leave between
      // them.
      return unite({disc(0.5, 0.25, 0.23), disc(0.25, 0.55, 0.23), disc(0.75, 0.55, 0.23), disc(0.5, 0.5, 0.14),
                    poly({{0.5, 0.4}, {0.66, 1}, {0.34, 1}})});
    case iesCardDiamond: {
      Path p;
      p.moveTo(0.5, 0);
      // The control points are pulled towards the centre, which makes the four sides curve
      // inwards.
      p.quadTo(0.6, 0.35, 0.9, 0.5);
      p.quadTo(0.6, 0.65, 0.5, 1);
      p.quadTo(0.4, 0.65, 0.1, 0.5);
      p.quadTo(0.4, 0.35, 0.5, 0);
      p.closeSubpath();
      return p;
    }
    case iesSmiley: {
      // One ellipse less a slightly higher one leaves a crescent. Eyes and mouth are cut out of
      // the face, so they show as openings and are not drawn over it.
      const Path mouth = ellipse(0.5, 0.56, 0.28, 0.24).subtracted(ellipse(0.5, 0.5, 0.3, 0.22));
      return disc(0.5, 0.5, 0.5)
          .subtracted(ellipse(0.35, 0.36, 0.06, 0.09))
          .subtracted(ellipse(0.65, 0.36, 0.06, 0.09))
          .subtracted(mouth);
    }
    case iesNoSymbol: {
      QTransform t;
      t.translate(0.5, 0.5);
      t.rotate(45);
      // The bar is cut at radius 0.4 while the ring's hole has radius 0.39, so the ends reach
      // slightly into the ring without showing outside it.
      const Path bar = Path(t.map(rect(-0.45, -0.07, 0.9, 0.14))).intersected(disc(0.5, 0.5, 0.4));
      return ring(0.22).united(bar);
    }
    case iesCheckMark:
      return poly({{0, 0.55}, {0.15, 0.4}, {0.38, 0.62}, {0.85, 0.1}, {1, 0.25}, {0.38, 0.9}});
    case iesCrossMark:
      return poly({{0.2, 0},
                   {0.5, 0.3},
                   {0.8, 0},
                   {1, 0.2},
                   {0.7, 0.5},
                   {1, 0.8},
                   {0.8, 1},
                   {0.5, 0.7},
                   {0.2, 1},
                   {0, 0.8},
                   {0.3, 0.5},
                   {0, 0.2}});
    case iesMusicNote:
      return unite({ellipse(0.3, 0.82, 0.22, 0.16), rect(0.44, 0.05, 0.08, 0.78),
                    poly({{0.5, 0.05}, {0.9, 0.25}, {0.9, 0.42}, {0.5, 0.22}})});
    case iesKey:
      return unite({disc(0.22, 0.5, 0.22).subtracted(disc(0.22, 0.5, 0.09)), rect(0.42, 0.44, 0.58, 0.12),
                    rect(0.74, 0.55, 0.08, 0.15), rect(0.88, 0.55, 0.08, 0.2)});
    case iesPadlock: {
      // The half ring is cut at y = 0.47, a little below the body's top at 0.45, so that both legs
      // fuse with the body.
      const Path shackle =
          ellipse(0.5, 0.46, 0.32, 0.46).subtracted(ellipse(0.5, 0.46, 0.2, 0.34)).intersected(rect(0, 0, 1, 0.47));
      return unite({rrect(0.08, 0.45, 0.84, 0.55, 0.06), shackle})
          .subtracted(unite({disc(0.5, 0.65, 0.06), rect(0.47, 0.65, 0.06, 0.18)}));
    }
    case iesBell: {
      Path p;
      p.moveTo(0.5, 0);
      p.cubicTo(0.2, 0, 0.2, 0.35, 0.18, 0.6);
      p.lineTo(0.04, 0.82);
      p.lineTo(0.96, 0.82);
      p.lineTo(0.82, 0.6);
      p.cubicTo(0.8, 0.35, 0.8, 0, 0.5, 0);
      p.closeSubpath();
      return unite({p, disc(0.5, 0.9, 0.1)});
    }
    case iesFlag: {
      Path cloth;
      cloth.moveTo(0.1, 0.05);
      cloth.quadTo(0.55, 0.2, 1.0, 0.05);
      cloth.lineTo(1.0, 0.5);
      cloth.quadTo(0.55, 0.65, 0.1, 0.5);
      cloth.closeSubpath();
      return unite({rect(0.03, 0, 0.08, 1), cloth});
    }
    case iesMapPin:
      // At y = 0.52 the disc reaches from about x = 0.194 to 0.806, so the triangle's upper
      // corners fall just inside it and leave no step in the outline.
      return unite({disc(0.5, 0.35, 0.35), poly({{0.2, 0.52}, {0.8, 0.52}, {0.5, 1}})})
          .subtracted(disc(0.5, 0.35, 0.13));
    // Balloons, banners and solids
    case iesBalloon:
      return unite({rrect(0, 0, 1, 0.75, 0.08), poly({{0.2, 0.7}, {0.42, 0.7}, {0.15, 1}})});
    case iesBalloonRound:
      return unite({ellipse(0.5, 0.38, 0.5, 0.38), poly({{0.25, 0.62}, {0.45, 0.7}, {0.12, 1}})});
    case iesThoughtBubble:
      // The cloud spans y 0.12 to 0.92; scaled by 0.78 and moved up by 0.04 it ends near 0.68,
      // which leaves room below for the two small bubbles.
      return unite({QTransform(1, 0, 0, 0.78, 0, -0.04).map(cloud()), disc(0.28, 0.84, 0.07), disc(0.14, 0.95, 0.045)});
    case iesCalloutDown:
      return calloutDown();
    case iesCalloutLeft:
      return turned(calloutDown(), 1);
    case iesCalloutUp:
      return turned(calloutDown(), 2);
    case iesCalloutRight:
      return turned(calloutDown(), 3);
    case iesRibbon:
      return unite({rect(0.15, 0.1, 0.7, 0.55), poly({{0, 0.3}, {0.22, 0.3}, {0.22, 0.85}, {0, 0.85}, {0.08, 0.575}}),
                    poly({{1, 0.3}, {0.78, 0.3}, {0.78, 0.85}, {1, 0.85}, {0.92, 0.575}})});
    case iesWaveBanner: {
      Path p;
      p.moveTo(0, 0.2);
      // The lower edge is this curve moved down by 0.6 and run backwards, so the banner has the
      // same height everywhere.
      p.cubicTo(0.33, 0, 0.67, 0.4, 1, 0.2);
      p.lineTo(1, 0.8);
      p.cubicTo(0.67, 1, 0.33, 0.6, 0, 0.8);
      p.closeSubpath();
      return p;
    }
    case iesScroll:
      return unite({rect(0.1, 0.1, 0.8, 0.8), rrect(0, 0, 1, 0.2, 0.1), rrect(0, 0.8, 1, 0.2, 0.1)});
    case iesPlaque:
      return rect(0, 0, 1, 1)
          .subtracted(unite({disc(0, 0, 0.15), disc(1, 0, 0.15), disc(0, 1, 0.15), disc(1, 1, 0.15)}));
    case iesTag:
      return poly({{0, 0.5}, {0.3, 0.1}, {1, 0.1}, {1, 0.9}, {0.3, 0.9}}).subtracted(disc(0.25, 0.5, 0.06));
    case iesBevel: {
      Path p = rect(0, 0, 1, 1);
      // The inner square is added as a subpath and not subtracted: its edge is to be drawn, while
      // the winding rule set in ShapeOutline keeps its area filled. The diagonals are open
      // two-point lines that enclose nothing.
      p.addRect(QRectF(0.15, 0.15, 0.7, 0.7));
      for (const auto& [a, b] : {std::pair{P(0, 0), P(0.15, 0.15)}, std::pair{P(1, 0), P(0.85, 0.15)},
                                 std::pair{P(1, 1), P(0.85, 0.85)}, std::pair{P(0, 1), P(0.15, 0.85)}}) {
        p.moveTo(a);
        p.lineTo(b);
      }
      return p;
    }
    case iesCube: {
      // The three faces stay separate subpaths so that the edges between them are drawn; a union
      // would leave just the silhouette. The front face comes first, and it is the one ShapePoints
      // returns.
      Path p = rect(0, 0.25, 0.75, 0.75);
      p.addPath(poly({{0, 0.25}, {0.25, 0}, {1, 0}, {0.75, 0.25}}));
      p.addPath(poly({{0.75, 0.25}, {1, 0}, {1, 0.75}, {0.75, 1}}));
      return p;
    }
    case iesCylinder: {
      Path p = unite({rect(0, 0.15, 1, 0.7), ellipse(0.5, 0.85, 0.5, 0.15), ellipse(0.5, 0.15, 0.5, 0.15)});
      // The union swallows the front rim of the lid, so the ellipse is added once more as a line
      // of its own.
      p.addPath(ellipse(0.5, 0.15, 0.5, 0.15));
      return p;
    }
    case iesCone:
      return unite({poly({{0.5, 0}, {1, 0.85}, {0, 0.85}}), ellipse(0.5, 0.85, 0.5, 0.15)});
    case iesPyramid: {
      Path p = poly({{0.5, 0}, {1, 0.8}, {0.6, 1}, {0, 0.8}});
      // An open line from the apex to the lower corner marks the edge between the two visible
      // faces. It adds no area.
      p.moveTo(0.5, 0);
      p.lineTo(0.6, 1);
      return p;
    }
    case iesFoldedCorner: {
      Path p = poly({{0, 0}, {1, 0}, {1, 0.75}, {0.75, 1}, {0, 1}});
      p.addPath(poly({{0.75, 1}, {0.8, 0.8}, {1, 0.75}}));
      return p;
    }
    case iesDocument: {
      Path p;
      p.moveTo(0, 0);
      p.lineTo(1, 0);
      p.lineTo(1, 0.85);
      p.cubicTo(0.7, 0.72, 0.35, 1, 0, 0.9);
      p.closeSubpath();
      return p;
    }
    case iesFolder:
      return poly({{0, 0.1}, {0.35, 0.1}, {0.45, 0.2}, {1, 0.2}, {1, 0.95}, {0, 0.95}});
    // Objects
    case iesHouse:
      // The door reaches to y = 1.01, past the bottom edge, so the cut opens the outline there and
      // no sliver remains below it.
      return poly({{0.5, 0}, {1, 0.45}, {0.85, 0.45}, {0.85, 1}, {0.15, 1}, {0.15, 0.45}, {0, 0.45}})
          .subtracted(rect(0.42, 0.65, 0.16, 0.36));
    case iesTree:
      return unite({poly({{0.5, 0}, {0.9, 0.76}, {0.1, 0.76}}), rect(0.42, 0.75, 0.16, 0.25)});
    case iesCar:
      return unite({rrect(0, 0.35, 1, 0.4, 0.08), poly({{0.18, 0.36}, {0.32, 0.1}, {0.68, 0.1}, {0.82, 0.36}}),
                    disc(0.25, 0.78, 0.12), disc(0.75, 0.78, 0.12)});
    case iesAeroplane:
      return unite(
          {rrect(0.45, 0, 0.1, 1, 0.05),
           poly({{0, 0.55}, {0.45, 0.35}, {0.55, 0.35}, {1, 0.55}, {1, 0.62}, {0.55, 0.55}, {0.45, 0.55}, {0, 0.62}}),
           poly({{0.3, 0.95}, {0.45, 0.82}, {0.55, 0.82}, {0.7, 0.95}, {0.7, 1}, {0.3, 1}})});
    case iesBoat:
      return unite({poly({{0, 0.65}, {1, 0.65}, {0.8, 0.95}, {0.2, 0.95}}),
                    poly({{0.47, 0.05}, {0.47, 0.6}, {0.12, 0.6}}), poly({{0.54, 0.15}, {0.88, 0.6}, {0.54, 0.6}}),
                    rect(0.47, 0.05, 0.07, 0.61)});
    case iesPerson:
      return unite({disc(0.5, 0.15, 0.14), rrect(0.28, 0.32, 0.44, 0.38, 0.08), rect(0.31, 0.65, 0.16, 0.35),
                    rect(0.53, 0.65, 0.16, 0.35)});
    case iesHand:
      return unite({rrect(0.2, 0.45, 0.65, 0.55, 0.1), rrect(0.2, 0.12, 0.14, 0.45, 0.06),
                    rrect(0.36, 0, 0.14, 0.5, 0.06), rrect(0.52, 0.04, 0.14, 0.46, 0.06),
                    rrect(0.68, 0.14, 0.14, 0.4, 0.06), poly({{0.22, 0.62}, {0, 0.42}, {0.08, 0.33}, {0.28, 0.5}})});
    case iesEye: {
      Path p;
      p.moveTo(0, 0.5);
      // A quadratic curve goes only halfway to its control point: with ends at 0.5 and control at
      // -0.1 the lid peaks at y = 0.2. The controls outside the box therefore do not take the
      // outline out of it.
      p.quadTo(0.5, -0.1, 1, 0.5);
      p.quadTo(0.5, 1.1, 0, 0.5);
      p.closeSubpath();
      // Subtracting a ring and not a disc leaves the pupil standing as an island inside the iris.
      return p.subtracted(disc(0.5, 0.5, 0.2).subtracted(disc(0.5, 0.5, 0.09)));
    }
    case iesCamera:
      return unite({rrect(0, 0.25, 1, 0.7, 0.08), poly({{0.3, 0.26}, {0.38, 0.1}, {0.62, 0.1}, {0.7, 0.26}})})
          .subtracted(disc(0.5, 0.6, 0.25).subtracted(disc(0.5, 0.6, 0.15)));
    case iesTelephone:
      return unite({poly({{0.2, 0.5}, {0.8, 0.5}, {1, 1}, {0, 1}}), rrect(0, 0.2, 1, 0.18, 0.09),
                    rrect(0, 0.2, 0.2, 0.3, 0.06), rrect(0.8, 0.2, 0.2, 0.3, 0.06)})
          .subtracted(disc(0.5, 0.75, 0.12));
    case iesEnvelope: {
      Path p = rect(0, 0.15, 1, 0.7);
      // moveTo begins a new subpath, so the flap is an open line over the rectangle and takes
      // nothing from its filled area.
      p.moveTo(0, 0.15);
      p.lineTo(0.5, 0.55);
      p.lineTo(1, 0.15);
      return p;
    }
    case iesMagnifyingGlass:
      return unite({disc(0.4, 0.4, 0.4).subtracted(disc(0.4, 0.4, 0.3)),
                    poly({{0.64, 0.72}, {0.72, 0.64}, {1, 0.92}, {0.92, 1}})});
    case iesClock:
      return unite({ring(0.16), rect(0.47, 0.18, 0.06, 0.35), rect(0.47, 0.47, 0.26, 0.06)});
    case iesHourglass:
      return poly(
          {{0, 0}, {1, 0}, {1, 0.08}, {0.58, 0.5}, {1, 0.92}, {1, 1}, {0, 1}, {0, 0.92}, {0.42, 0.5}, {0, 0.08}});
    case iesTrophy: {
      Path cup;
      cup.moveTo(0.2, 0);
      cup.lineTo(0.8, 0);
      cup.cubicTo(0.8, 0.45, 0.65, 0.55, 0.55, 0.58);
      // The points go down the right side of the stem, round the foot and up the left side to
      // where the second curve begins.
      for (const P& q : {P(0.55, 0.75), P(0.7, 0.85), P(0.7, 1), P(0.3, 1), P(0.3, 0.85), P(0.45, 0.75), P(0.45, 0.58)})
        cup.lineTo(q);
      cup.cubicTo(0.35, 0.55, 0.2, 0.45, 0.2, 0);
      cup.closeSubpath();
      const Path handle = ellipse(0.2, 0.2, 0.16, 0.13).subtracted(ellipse(0.2, 0.2, 0.08, 0.06));
      return unite({cup, handle, mirroredX(handle)});
    }
    case iesCrown:
      return unite({poly({{0, 0.2}, {0.25, 0.55}, {0.5, 0.1}, {0.75, 0.55}, {1, 0.2}, {0.9, 0.85}, {0.1, 0.85}}),
                    rect(0.1, 0.88, 0.8, 0.12)});
    case iesLightBulb:
      return unite({ellipse(0.5, 0.38, 0.36, 0.38), poly({{0.32, 0.6}, {0.68, 0.6}, {0.64, 0.81}, {0.36, 0.81}}),
                    rect(0.36, 0.8, 0.28, 0.2)});
    case iesPuzzlePiece:
      // The knobs at the top and right stick out of the body, and the sockets at the left and
      // bottom are cut into it. The knobs reach into the body, so the union joins them.
      return unite({rect(0.15, 0.15, 0.7, 0.7), disc(0.5, 0.12, 0.12), disc(0.88, 0.5, 0.12)})
          .subtracted(unite({disc(0.15, 0.5, 0.1), disc(0.5, 0.85, 0.1)}));
    case iesShield: {
      Path p;
      p.moveTo(0.5, 0);
      p.lineTo(1, 0.12);
      p.cubicTo(1, 0.6, 0.8, 0.85, 0.5, 1);
      p.cubicTo(0.2, 0.85, 0, 0.6, 0, 0.12);
      p.closeSubpath();
      return p;
    }
    case iesRosette: {
      // The badge has a fixed 16 scallops whatever m is. Scaling by 0.72 and moving places it at x
      // 0.14 to 0.86 and y 0.02 to 0.74, leaving room for the tails.
      const Path badge = QTransform(0.72, 0, 0, 0.72, 0.14, 0.02).map(unitShape(iesCustomScallop, 16, filled));
      const Path tail = poly({{0.3, 0.55}, {0.48, 0.62}, {0.38, 1}, {0.3, 0.92}, {0.2, 1}});
      return unite({badge, tail, mirroredX(tail)});
    }
    // Shapes shaped by the modifier
    case iesEllipseSegment: {
      // The modifier is the angle of the missing wedge, centred on the right side. At the default
      // 45 the outline starts at 22.5 degrees and sweeps 315.
      const double open = degrees(m);
      return pie(open / 2, 360 - open);
    }
    case iesArc: {
      filled = false;
      Path p;
      const double sweep = degrees(m);
      // The arc is centred on the top: a sweep of 270 runs from -45 to 225 degrees and leaves the
      // gap at the bottom. Without arcMoveTo, arcTo would first draw a line from (0, 0).
      p.arcMoveTo(QRectF(0, 0, 1, 1), 90 - sweep / 2);
      p.arcTo(QRectF(0, 0, 1, 1), 90 - sweep / 2, sweep);
      return p;
    }
    case iesChord: {
      Path p;
      const double sweep = degrees(m);
      p.arcMoveTo(QRectF(0, 0, 1, 1), 90 - sweep / 2);
      p.arcTo(QRectF(0, 0, 1, 1), 90 - sweep / 2, sweep);
      // Closing draws the straight chord between the ends of the arc, which is what sets this
      // figure apart from iesArc.
      p.closeSubpath();
      return p;
    }
    case iesRing:
      return ring(percent(m));
    case iesCustomShape:
      return regular(count(m));
    case iesCustomStar:
      return star(count(m), 0.5);
    case iesCustomExplosion: {
      const int n = count(m);
      std::vector<P> pts;
      for (int i = 0; i < 2 * n; ++i) {
        const double a = rad(-90.0 + 180.0 * i / n);
        // The unevenness follows a fixed pattern and not random numbers, so the same modifier
        // gives the same outline each time. Outer points cycle through radii 0.5, 0.41 and 0.455,
        // and inner ones alternate between 0.27 and 0.31.
        const double r = i % 2 ? 0.27 + 0.04 * ((i / 2) % 2) : 0.5 - 0.09 * ((i / 2 * 5) % 3) / 2.0;
        pts.emplace_back(0.5 + r * std::cos(a), 0.5 + r * std::sin(a));
      }
      return poly(fitted(pts));
    }
    case iesCustomCog: {
      const int n = count(m);
      std::vector<P> pts;
      for (int i = 0; i < n; ++i) {
        const double a = 360.0 * i / n, step = 360.0 / n;
        // Four corners per tooth, as fractions of the step: rise from root to tip, flat tip, fall
        // to the root. With 12 teeth the step is 30 degrees and the corners lie at -15, -9, 0 and
        // 6 degrees from the tooth's angle; the valley fills the rest up to the next tooth.
        for (const auto& [d, r] :
             {std::pair{-0.5, 0.38}, std::pair{-0.3, 0.5}, std::pair{0.0, 0.5}, std::pair{0.2, 0.38}}) {
          const double t = rad(a + d * step);
          pts.emplace_back(0.5 + r * std::cos(t), 0.5 + r * std::sin(t));
        }
      }
      // The corners are not fitted to the box, because that could shift the wheel away from its
      // centre hole.
      return poly(pts).subtracted(disc(0.5, 0.5, 0.14));
    }
    case iesCustomAsterisk: {
      const int n = count(m);
      Path p = disc(0.5, 0.5, 0.08);
      // The bars are 0.12 wide up to 18 of them and get thinner beyond that, so that many bars do
      // not close up: 100 bars are 0.022 wide each.
      for (int i = 0; i < n; ++i) p = p.united(spoke(-90.0 + 360.0 * i / n, 0.5, std::min(0.12, 2.2 / n)));
      return p;
    }
    case iesCustomFlower: {
      const int n = count(m);
      // Half the width of a petal; it shrinks from 9 petals on, and 12 petals get 0.1. Each petal
      // reaches from 0.1 to 0.5 from the centre, so it overlaps the disc of radius 0.15.
      const double w = std::min(0.14, 1.2 / n);
      Path p = disc(0.5, 0.5, 0.15);
      for (int i = 0; i < n; ++i) {
        QTransform t;
        t.translate(0.5, 0.5);
        t.rotate(-90.0 + 360.0 * i / n);
        p = p.united(t.map(ellipse(0.3, 0, 0.2, w)));
      }
      return p;
    }
    case iesCustomRadiance: {
      const int n = count(m);
      // Half the angle of a ray's base, 55 percent of half the step, so neighbouring rays keep a
      // gap. For 12 rays that is 8.25 degrees against a step of 30.
      const double w = 180.0 / n * 0.55;
      Path p = disc(0.5, 0.5, 0.3);
      for (int i = 0; i < n; ++i) {
        const double a = -90.0 + 360.0 * i / n;
        p = p.united(poly({{0.5 + 0.5 * std::cos(rad(a)), 0.5 + 0.5 * std::sin(rad(a))},
                           {0.5 + 0.34 * std::cos(rad(a - w)), 0.5 + 0.34 * std::sin(rad(a - w))},
                           {0.5 + 0.34 * std::cos(rad(a + w)), 0.5 + 0.34 * std::sin(rad(a + w))}}));
      }
      return p;
    }
    case iesCustomRadiance2: {
      const int n = count(m);
      Path p;
      // Each wedge covers half of its step and is centred on its direction, the first pointing up.
      // With 12 wedges the first starts at 82.5 degrees and sweeps 15, followed by a gap of 15.
      for (int i = 0; i < n; ++i) p.addPath(pie(90.0 - 360.0 * i / n - 90.0 / n, 180.0 / n));
      return p;
    }
    case iesCustomWave: {
      const int n = count(m, 1, 20);
      std::vector<P> pts;
      // The upper edge runs left to right and the lower one back with the same phase, so the band
      // is 0.7 high throughout. Both have 101 samples, which is 5 steps per wave at the limit of
      // 20 waves.
      for (int i = 0; i <= 100; ++i) pts.emplace_back(i / 100.0, 0.15 + 0.1 * std::sin(2 * kPi * n * i / 100.0));
      for (int i = 100; i >= 0; --i) pts.emplace_back(i / 100.0, 0.85 + 0.1 * std::sin(2 * kPi * n * i / 100.0));
      return poly(pts);
    }
    case iesCustomSpiral: {
      const int turns = count(m, 1, 20);
      // gap is the distance between successive turns and band half the width of the stroke. As
      // band is below half of gap, a tenth of gap stays clear between turns. With 3 turns gap is
      // about 0.143 and band 0.064, so the outer end reaches 0.493 and stays within the box.
      const double gap = 0.5 / (turns + 0.5), band = gap * 0.45;
      std::vector<P> outer, inner;
      const int steps = 72 * turns;
      for (int i = 0; i <= steps; ++i) {
        const double th = 2 * kPi * turns * i / steps, r = gap * th / (2 * kPi);
        const double c = std::cos(th - kPi / 2), s = std::sin(th - kPi / 2);
        outer.emplace_back(0.5 + (r + band) * c, 0.5 + (r + band) * s);
        // Near the centre r - band would be negative and put the point on the opposite side, so it
        // is held at the centre.
        inner.emplace_back(0.5 + std::max(0.0, r - band) * c, 0.5 + std::max(0.0, r - band) * s);
      }
      std::vector<P> pts(outer);
      // The inner edge is appended backwards, so that the polygon runs out along one side of the
      // stroke and returns along the other.
      pts.insert(pts.end(), inner.rbegin(), inner.rend());
      return poly(pts);
    }
    case iesCustomZigzag: {
      const int n = count(m);
      std::vector<P> pts;
      // Both edges have their peaks at the odd points and lie 0.65 apart, so the strip is equally
      // high throughout.
      for (int i = 0; i <= 2 * n; ++i) pts.emplace_back(double(i) / (2 * n), i % 2 ? 0.0 : 0.35);
      for (int i = 2 * n; i >= 0; --i) pts.emplace_back(double(i) / (2 * n), i % 2 ? 0.65 : 1.0);
      return poly(pts);
    }
    case iesCustomScallop: {
      const int n = count(m);
      // Chosen so that R + r = 0.5, which makes the scallops touch the box, and so that
      // neighbouring scallops just touch each other, their centres being 2 * R * s apart. With 12
      // of them R is about 0.397 and r about 0.103.
      const double s = std::sin(kPi / n), R = 0.5 / (1 + s), r = R * s;
      Path p = disc(0.5, 0.5, R);
      for (int i = 0; i < n; ++i) {
        const double a = rad(-90.0 + 360.0 * i / n);
        p = p.united(disc(0.5 + R * std::cos(a), 0.5 + R * std::sin(a), r));
      }
      return p;
    }
    case iesCustomCross:
      return plus(percent(m));
    case iesCustomArrow:
      return rightArrow(percent(m, 5, 95));
    case iesCustomDonut:
      return ring(percent(m));
    case iesCustomTrapezoid:
      return trapezoid(percent(m, 1, 49));
    case iesCustomParallelogram:
      return parallelogram(percent(m));
    case iesPan: {
      // h is the handle's share of the width and d the pan's. At 45 percent the pan is 0.55 wide,
      // and the handle starts at 0.53 to overlap it.
      const double h = percent(m, 5, 95), d = 1 - h;
      return unite({ellipse(d / 2, 0.5, d / 2, 0.5), rrect(d - 0.02, 0.44, h + 0.02, 0.12, 0.05)});
    }
    default:
      // The four figures boxShape draws have no case here and would come out empty, so boxShape
      // has to be asked first.
      return {};
  }
}

}  // namespace

// The unit depends on the figure: degrees for segments and arcs, a count for points or turns, else
// a percentage. A shape with a modifier needs an entry here, since 0 would be clamped to the
// lowest value its figure allows. Shapes without a modifier get 0.
int DefaultShapeModifier(TIEShape shape) {
  switch (shape) {
    case iesEllipseSegment:
      return 45;
    case iesArc:
      return 270;
    case iesChord:
      return 240;
    case iesRing:
      return 25;
    case iesCustomShape:
    case iesCustomStar:
      return 10;
    case iesCustomExplosion:
    case iesCustomCog:
    case iesCustomAsterisk:
    case iesCustomFlower:
    case iesCustomRadiance:
    case iesCustomRadiance2:
    case iesCustomScallop:
      return 12;
    case iesCustomWave:
      return 2;
    case iesCustomSpiral:
      return 3;
    case iesCustomZigzag:
      return 6;
    case iesCustomRoundRect:
      return 20;
    case iesCustomCross:
      return 30;
    case iesCustomArrow:
    case iesCustomDonut:
      return 40;
    case iesCustomFrame:
      return 15;
    case iesCustomTrapezoid:
    case iesCustomParallelogram:
      return 25;
    case iesPan:
      return 45;
    default:
      return 0;
  }
}

TShapeOutline ShapeOutline(TIEShape shape, const QRectF& box, int modifier) {
  TShapeOutline out;
  // An unknown shape, or a box with a zero or negative side, gives an empty path, which callers
  // have to expect.
  if (int(shape) >= kShapeCount || box.isEmpty()) return out;
  // Zero or a negative modifier asks for the default form; the upper limits are applied where each
  // figure is built.
  const int m = modifier > 0 ? modifier : DefaultShapeModifier(shape);
  if (boxShape(shape, box, m, out.Path)) return out;
  const QPainterPath unit = unitShape(shape, m, out.Filled);
  // Scales the unit figure and moves it to the box. For a box at (10, 20) of 200 x 100, the point
  // (0.5, 0) lands at (110, 20).
  out.Path = QTransform(box.width(), 0, 0, box.height(), box.left(), box.top()).map(unit);
  // Under the default odd-even rule, areas covered by two subpaths, such as the inner square of
  // iesBevel, would be left unfilled.
  out.Path.setFillRule(Qt::WindingFill);
  return out;
}

std::vector<QPointF> ShapePoints(TIEShape shape, int modifier, double range) {
  const TShapeOutline o = ShapeOutline(shape, QRectF(0, 0, range, range), modifier);
  // Curves are flattened to short straight pieces here, so a round figure yields many points and a
  // rectangle just its corners.
  const QList<QPolygonF> polys = o.Path.toSubpathPolygons();
  std::vector<QPointF> pts;
  if (polys.isEmpty()) return pts;
  // One polygon can hold a single outline, so holes and further parts of the figure are left out.
  // iesCube gives its front face: (0, 250), (750, 250), (750, 1000), (0, 1000) for a range of
  // 1000.
  const QPolygonF& first = polys.front();
  for (const QPointF& q : first)
    if (pts.empty() || QLineF(pts.back(), q).length() > 1e-6) pts.push_back(q);
  // A closed subpath repeats its first point at the end. It is dropped, so a rectangle gives 4
  // points and not 5; an open arc keeps both ends because they lie apart.
  if (pts.size() > 1 && QLineF(pts.front(), pts.back()).length() < 1e-6) pts.pop_back();
  return pts;
}

void DrawShapeListItem(QPainter& painter, const QRect& rect, bool enabled, bool showName, TColor fillColor,
                       TIEShape shape, bool selected) {
  // Without an application object there is no palette to ask for, so one is built from a light
  // grey.
  const QPalette pal = qGuiApp ? QGuiApplication::palette() : QPalette(QColor(240, 240, 240));
  const QColor grey = pal.color(QPalette::Disabled, QPalette::WindowText);
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing, true);
  painter.fillRect(rect, selected ? pal.color(QPalette::Highlight) : pal.color(QPalette::Base));
  // Leaves 3 pixels on each side of a square picture. The result can be zero or negative in a tiny
  // rectangle, and then only the background and the name are drawn.
  const int side = std::min(rect.width() - 6, rect.height() - 6);
  if (side > 0) {
    const QRectF box(rect.left() + 3, rect.top() + (rect.height() - side) / 2.0, side, side);
    // The half pixel inset keeps the 1 pixel outline inside the box, and modifier 0 picks the
    // default form.
    const TShapeOutline o = ShapeOutline(shape, box.adjusted(0.5, 0.5, -0.5, -0.5), 0);
    const TColor fc = ColorToRGB(fillColor);
    // clNone leaves an enabled shape unfilled, while a disabled one is filled grey whatever its
    // colour. Open figures are only outlined.
    if (o.Filled && (fillColor != clNone || !enabled))
      painter.fillPath(o.Path, enabled ? QColor(GetRValue(fc), GetGValue(fc), GetBValue(fc)) : grey);
    painter.setPen(QPen(enabled ? pal.color(QPalette::Text) : grey, 1.0));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(o.Path);
  }
  if (showName) {
    // Disabled takes precedence over selected, so such an item keeps grey text even on the
    // highlight.
    painter.setPen(!enabled ? grey : selected ? pal.color(QPalette::HighlightedText) : pal.color(QPalette::Text));
    // The name starts 5 pixels right of the picture: an 18 pixel picture puts it at 3 + 18 + 5 =
    // 26. The width shrinks by the same amount, so the text area still ends at the item's right
    // edge.
    const QRect text(rect.left() + std::max(side, 0) + 8, rect.top(), rect.width() - std::max(side, 0) - 8,
                     rect.height());
    painter.drawText(text, Qt::AlignVCenter | Qt::AlignLeft, ShapeName(shape));
  }
  painter.restore();
}

}  // namespace ie
