// Drawing of every layer kind: the shape catalogue, line ends, text, polylines, effects, masks,
// rotation, and the render cache with the change tracking of the stack.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <set>

#include "imaging/layers/LayerRender.h"
#include "imaging/layers/LayerStack.h"
#include "imaging/layers/Shapes.h"

using namespace ie;

namespace {

// Text needs the font database of a QGuiApplication (offscreen, with the DejaVu fonts).
class GuiEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    if (!QCoreApplication::instance()) app_ = new QGuiApplication(argc_, argv_);
  }
  void TearDown() override {
    delete app_;
    app_ = nullptr;
  }

 private:
  int argc_ = 1;
  char name_[8] = "test";
  char* argv_[2] = {name_, nullptr};
  QGuiApplication* app_ = nullptr;
};
[[maybe_unused]] ::testing::Environment* const kGui = ::testing::AddGlobalTestEnvironment(new GuiEnvironment);

struct Coverage {
  int opaque = 0, partial = 0, none = 0;
};
Coverage coverage(const TIEBitmap& b, QRect r = QRect()) {
  if (r.isNull()) r = b.Rect();
  Coverage c;
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x) {
      const int a = b.Alpha(x, y);
      (a == 255 ? c.opaque : a == 0 ? c.none : c.partial)++;
    }
  return c;
}

int covered(const TIEBitmap& b, QRect r) {
  const Coverage c = coverage(b, r);
  return c.opaque + c.partial;
}

// The mean column (or row) of pixels with alpha, weighted by alpha.
double centroid(const TIEBitmap& b, bool columns) {
  double sum = 0, weight = 0;
  for (int y = 0; y < b.Height(); ++y)
    for (int x = 0; x < b.Width(); ++x) {
      const int a = b.Alpha(x, y);
      sum += a * (columns ? x : y);
      weight += a;
    }
  return weight > 0 ? sum / weight : -1;
}

// Rows that hold any pixel with alpha.
int inkedRows(const TIEBitmap& b) {
  int n = 0;
  for (int y = 0; y < b.Height(); ++y)
    for (int x = 0; x < b.Width(); ++x)
      if (b.Alpha(x, y) > 64) {
        ++n;
        break;
      }
  return n;
}

std::unique_ptr<TIEShapeLayer> shapeLayer(TIEShape s, int w, int h) {
  auto l = std::make_unique<TIEShapeLayer>(s);
  l->SetWidth(w);
  l->SetHeight(h);
  l->FillColor = clRed;
  l->BorderColor = clBlack;
  l->BorderWidth = 1;
  return l;
}

TIELayerStack stackOf(int w, int h, TColor bg) {
  TIELayerStack s;
  s.Background().Allocate(w, h);
  s.Background().Fill(bg);
  return s;
}

QImage composed(TIELayerStack& s) {
  QImage img(s.CanvasRect().size(), QImage::Format_ARGB32_Premultiplied);
  s.Compose(img, s.CanvasRect());
  return img;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// The catalogue

TEST(ShapeCatalogueDrawing, EveryShapeFillsPartOfItsBoxSmoothlyAndNothingOutside) {
  const QRectF box(10, 10, 40, 30);
  for (int i = 0; i < kShapeCount; ++i) {
    const TIEShape s = TIEShape(i);
    SCOPED_TRACE(ShapeName(s).toStdString());
    const TShapeOutline o = ShapeOutline(s, box);
    ASSERT_FALSE(o.Path.isEmpty());
    const QRectF b = o.Path.boundingRect();
    EXPECT_GE(b.left(), box.left() - 1e-6);
    EXPECT_GE(b.top(), box.top() - 1e-6);
    EXPECT_LE(b.right(), box.right() + 1e-6);
    EXPECT_LE(b.bottom(), box.bottom() + 1e-6);
    // It spans most of the box at least one way.
    EXPECT_TRUE(b.width() >= box.width() * 0.6 || b.height() >= box.height() * 0.6);

    auto l = shapeLayer(s, 48, 40);
    const TIEBitmap& bmp = l->Rendered();
    const Coverage c = coverage(bmp);
    EXPECT_GT(c.opaque + c.partial, 48 * 40 / 20) << "too little drawn";
    if (s == iesRectangle || s == iesBevel) {
      EXPECT_EQ(c.none, 0) << "the box filled whole";
    } else {
      EXPECT_GT(c.none, 0) << "every pixel drawn";
      EXPECT_GT(c.partial, 4) << "no anti-aliased edge";
    }
    EXPECT_TRUE(o.Filled || s == iesArc);
  }
  EXPECT_TRUE(ShapeOutline(TIEShape(kShapeCount), box).Path.isEmpty());
}

TEST(ShapeCatalogueDrawing, SymmetricShapesAreMirrorImages) {
  const std::set<TIEShape> symmetric = {iesEllipse,
                                        iesRoundRect,
                                        iesTriangle,
                                        iesRectangle,
                                        iesDiamond,
                                        iesPentagon,
                                        iesHexagon,
                                        iesHeptagon,
                                        iesOctagon,
                                        iesDecagon,
                                        iesDodecagon,
                                        iesTrapezoid,
                                        iesKite,
                                        iesCross,
                                        iesPlus,
                                        iesFrame,
                                        iesDonut,
                                        iesSemicircle,
                                        iesStar4,
                                        iesStar5,
                                        iesStar6,
                                        iesStar7,
                                        iesStar8,
                                        iesStar10,
                                        iesStar12,
                                        iesStar16,
                                        iesStar24,
                                        iesSeal,
                                        iesArrowUp,
                                        iesArrowDown,
                                        iesArrowLeftRight,
                                        iesArrowUpDown,
                                        iesArrowQuad,
                                        iesHeart,
                                        iesSun,
                                        iesDrop,
                                        iesSpade,
                                        iesClub,
                                        iesCardDiamond,
                                        iesSmiley,
                                        iesCrossMark,
                                        iesBell,
                                        iesMapPin,
                                        iesCalloutUp,
                                        iesCalloutDown,
                                        iesRibbon,
                                        iesScroll,
                                        iesPlaque,
                                        iesCylinder,
                                        iesCone,
                                        iesHouse,
                                        iesTree,
                                        iesCar,
                                        iesAeroplane,
                                        iesPerson,
                                        iesEye,
                                        iesCamera,
                                        iesTelephone,
                                        iesEnvelope,
                                        iesHourglass,
                                        iesTrophy,
                                        iesCrown,
                                        iesLightBulb,
                                        iesShield,
                                        iesRosette,
                                        iesArc,
                                        iesChord,
                                        iesRing,
                                        iesCustomShape,
                                        iesCustomStar,
                                        iesCustomAsterisk,
                                        iesCustomFlower,
                                        iesCustomRadiance,
                                        iesCustomRadiance2,
                                        iesCustomScallop,
                                        iesCustomRoundRect,
                                        iesCustomCross,
                                        iesCustomDonut,
                                        iesCustomFrame,
                                        iesCustomTrapezoid};
  for (TIEShape s : symmetric) {
    SCOPED_TRACE(ShapeName(s).toStdString());
    auto l = shapeLayer(s, 41, 41);
    l->BorderWidth = 0;
    const TIEBitmap& b = l->Rendered();
    int worst = 0;
    for (int y = 0; y < 41; ++y)
      for (int x = 0; x < 20; ++x) worst = std::max(worst, std::abs(b.Alpha(x, y) - b.Alpha(40 - x, y)));
    EXPECT_LE(worst, 40);
  }
  // A shape that is not symmetric is told apart by the same measure.
  auto l = shapeLayer(iesRightTriangle, 41, 41);
  EXPECT_GT(std::abs(l->Rendered().Alpha(5, 30) - l->Rendered().Alpha(35, 30)), 200);
}

TEST(ShapeCatalogueDrawing, ModifierShapesFollowTheModifier) {
  // More sides, points or teeth change the outline; 0 takes the default.
  for (TIEShape s : {iesCustomShape, iesCustomStar, iesCustomCog, iesCustomExplosion, iesEllipseSegment, iesCustomFrame,
                     iesCustomArrow, iesPan, iesCustomSpiral, iesCustomWave}) {
    SCOPED_TRACE(ShapeName(s).toStdString());
    EXPECT_GT(DefaultShapeModifier(s), 0);
    const QRectF box(0, 0, 100, 100);
    const QPainterPath def = ShapeOutline(s, box, 0).Path, same = ShapeOutline(s, box, DefaultShapeModifier(s)).Path;
    const QPainterPath other = ShapeOutline(s, box, DefaultShapeModifier(s) + 3).Path;
    EXPECT_EQ(def, same);
    EXPECT_NE(def, other);
  }
  EXPECT_EQ(DefaultShapeModifier(iesRectangle), 0);
  // A custom polygon of n sides has n corners.
  EXPECT_EQ(ShapePoints(iesCustomShape, 7).size(), 7u);
  EXPECT_EQ(ShapePoints(iesCustomStar, 6).size(), 12u);
  // Absurd modifiers are kept in range.
  EXPECT_EQ(ShapePoints(iesCustomShape, 100000).size(), 100u);
  EXPECT_EQ(ShapePoints(iesCustomShape, -5).size(), 10u);
}

TEST(ShapeCatalogueDrawing, ListItemShowsThePreviewAndTheName) {
  QImage img(200, 30, QImage::Format_ARGB32_Premultiplied);
  QPainter p(&img);
  DrawShapeListItem(p, QRect(0, 0, 200, 30), true, true, clRed, iesHeart);
  p.end();
  int red = 0, dark = 0;
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 200; ++x) {
      const QColor c = img.pixelColor(x, y);
      if (x < 30 && c.red() > 200 && c.green() < 60) ++red;
      if (x > 34 && c.lightness() < 100) ++dark;
    }
  EXPECT_GT(red, 50);   // the preview, 24 x 24 at 3 pixels from the left
  EXPECT_GT(dark, 20);  // "Heart"
}

// ---------------------------------------------------------------------------------------------
// Shape layers: fill, border, gradients, effects

TEST(ShapeLayerDrawing, FillBorderAndGradients) {
  auto l = shapeLayer(iesRectangle, 40, 20);
  l->BorderWidth = 4;
  l->BorderColor = clBlue;
  const TIEBitmap& b = l->Rendered();
  EXPECT_EQ(b.Pixels(1, 10), (TRGB{255, 0, 0}));   // blue border
  EXPECT_EQ(b.Pixels(20, 10), (TRGB{0, 0, 255}));  // red fill
  EXPECT_EQ(b.Alpha(0, 0), 255);

  // Gradients from FillColor (red) to FillColor2 (blue): red where the gradient starts.
  struct Case {
    TIEGDIPlusGradient g;
    QPoint red, blue;
  };
  for (Case c : {Case{gpgHorizontal, {2, 10}, {37, 10}}, Case{gpgVertical, {20, 1}, {20, 18}},
                 Case{gpgHorzCenter, {2, 10}, {20, 10}}, Case{gpgDiagonal, {1, 1}, {38, 18}},
                 Case{gpgTopLeft, {1, 1}, {38, 18}}, Case{gpgBottomRight, {38, 18}, {1, 1}}}) {
    SCOPED_TRACE(int(c.g));
    l->BorderWidth = 0;
    l->FillColor2 = clBlue;
    l->FillGradient = c.g;
    const TIEBitmap& g = l->Rendered();
    EXPECT_GT(g.Pixels(c.red.x(), c.red.y()).r, 180);
    EXPECT_GT(g.Pixels(c.blue.x(), c.blue.y()).b, 160);
  }
  // No second colour: a plain fill whatever the gradient.
  l->FillColor2 = clNone;
  EXPECT_EQ(l->Rendered().Pixels(38, 18), (TRGB{0, 0, 255}));
  // No fill colour: only the border.
  l->FillColor = clNone;
  l->BorderWidth = 2;
  EXPECT_EQ(l->Rendered().Alpha(20, 10), 0);
  EXPECT_EQ(l->Rendered().Alpha(0, 10), 255);
}

TEST(LayerEffects, SoftShadowFallsTowardsItsOffset) {
  for (int sign : {1, -1}) {
    SCOPED_TRACE(sign);
    auto l = shapeLayer(iesRectangle, 40, 40);
    l->BorderWidth = 0;
    l->FillColor = clWhite;
    l->SoftShadow.Enabled = true;
    l->SoftShadow.Radius = 2;
    l->SoftShadow.OffsetX = 5 * sign;
    l->SoftShadow.OffsetY = 5 * sign;
    const QRectF content = l->ContentRect();
    // The shape gives room on the side of the shadow only.
    if (sign > 0) {
      EXPECT_LT(content.left(), 1.0);
      EXPECT_GT(40 - content.right(), 5.0);
    } else {
      EXPECT_GT(content.left(), 5.0);
    }
    const TIEBitmap& b = l->Rendered();
    const QPoint shadowSide = sign > 0 ? QPoint(36, 36) : QPoint(3, 3);
    const QPoint otherSide = sign > 0 ? QPoint(1, 38) : QPoint(38, 1);
    EXPECT_GT(b.Alpha(shadowSide.x(), shadowSide.y()), 60);
    EXPECT_LT(b.Pixels(shadowSide.x(), shadowSide.y()).r, 40);  // black shadow
    EXPECT_EQ(b.Alpha(otherSide.x(), otherSide.y()), 0);
    EXPECT_EQ(b.Pixels(20, 20), (TRGB{255, 255, 255}));
  }
}

TEST(LayerEffects, InnerGlowColoursTheInsideEdge) {
  auto l = shapeLayer(iesRectangle, 40, 40);
  l->BorderWidth = 0;
  l->FillColor = clWhite;
  l->InnerGlow.Enabled = true;
  l->InnerGlow.Radius = 6;
  l->InnerGlow.ShadowColor = TRGB{0, 0, 255};  // red
  const TIEBitmap& b = l->Rendered();
  EXPECT_EQ(b.Alpha(0, 20), 255);
  EXPECT_LT(b.Pixels(0, 20).g, 200);  // reddened edge
  EXPECT_GT(b.Pixels(0, 20).r, 200);
  EXPECT_EQ(b.Pixels(20, 20), (TRGB{255, 255, 255}));  // untouched middle
}

// ---------------------------------------------------------------------------------------------
// Line layers

TEST(LineLayerDrawing, EndShapesAtEitherEnd) {
  struct Case {
    TIELineEndShape shape;
    bool wide;  // reaches off the line's axis
  };
  for (Case c : {Case{ieesNone, false}, Case{ieesArrow, true}, Case{ieesCircle, true}, Case{ieesDiamond, true},
                 Case{ieesArrow2, true}, Case{ieesReverseArrow, true}, Case{ieesBar, true}, Case{ieesDot, false}}) {
    SCOPED_TRACE(int(c.shape));
    TIELineLayer l;
    l.SetWidth(80);
    l.SetHeight(30);
    l.StartPoint = QPointF(100, 50);
    l.EndPoint = QPointF(180, 50);
    l.SetLineWidth(2);
    l.ShapeSize = 5;
    l.SetLineColor(clBlack);
    l.SetLineFillColor(clRed);
    l.EndShape = c.shape;
    const TIEBitmap& b = l.Rendered();
    const auto [a, e] = l.LayerEnds();
    EXPECT_NEAR(a.y(), 15, 1e-9);  // a horizontal line runs through the middle
    EXPECT_LT(a.x(), e.x());
    const QRect endOffAxis(int(e.x()) - 12, 0, 13, 11);  // above the line, near its end
    const QRect startOffAxis(int(a.x()), 0, 13, 11);     // above the line, near its start
    EXPECT_EQ(covered(b, endOffAxis) > 0, c.wide);
    EXPECT_EQ(covered(b, startOffAxis), 0);
    EXPECT_GT(covered(b, QRect(35, 14, 10, 2)), 0);  // the line itself
    if (c.shape == ieesDot) EXPECT_GT(b.Alpha(int(e.x()), 15), 200);
  }
}

TEST(LineLayerDrawing, FollowsTheLayerBoxAndShowsItsLabel) {
  TIELineLayer l;
  l.SetWidth(100);
  l.SetHeight(100);
  // A new line layer (both points equal) is the box's diagonal.
  auto [a, e] = l.LayerEnds();
  EXPECT_LT(a.x(), 2);
  EXPECT_LT(a.y(), 2);
  EXPECT_GT(e.x(), 98);
  EXPECT_GT(e.y(), 98);
  // Points from bottom-left to top-right keep that direction in any box.
  l.StartPoint = QPointF(0, 10);
  l.EndPoint = QPointF(10, 0);
  l.SetWidth(50);
  std::tie(a, e) = l.LayerEnds();
  EXPECT_GT(a.y(), e.y());
  EXPECT_LT(a.x(), e.x());
  EXPECT_LE(e.x(), 50);

  l.SetHeight(60);
  l.StartPoint = QPointF(0, 30);
  l.EndPoint = QPointF(100, 30);
  l.SetWidth(160);
  l.LabelText = "Label";
  l.Font.Height = -14;
  l.SetLineFillColor(clYellow);
  const int before = covered(l.Rendered(), QRect(0, 0, 160, 28));
  EXPECT_EQ(before, 0);  // hidden label: nothing above the line
  l.LabelPosition = ielpAbove;
  const TIEBitmap& b = l.Rendered();
  EXPECT_GT(covered(b, QRect(0, 0, 160, 27)), 100);
  EXPECT_EQ(covered(b, QRect(0, 34, 160, 26)), 0);
  l.LabelPosition = ielpBelow;
  EXPECT_GT(covered(l.Rendered(), QRect(0, 34, 160, 26)), 100);
}

// ---------------------------------------------------------------------------------------------
// Polyline layers

TEST(PolylineLayerDrawing, ClosedPolylinesAreFilledOpenOnesNot) {
  TIEPolylineLayer l;
  l.SetWidth(50);
  l.SetHeight(50);
  l.AddPoint(500, 0);
  l.AddPoint(1000, 1000);
  l.AddPoint(0, 1000);
  l.BorderColor = clBlack;
  l.BorderWidth = 2;
  l.FillColor = clRed;
  l.PolylineClosed = false;
  const TIEBitmap& open = l.Rendered();
  EXPECT_EQ(open.Alpha(25, 35), 0);
  EXPECT_GT(open.Alpha(25, 48), 128);  // the bottom edge... is not drawn when open
  l.PolylineClosed = true;
  const TIEBitmap& closed = l.Rendered();
  EXPECT_EQ(closed.Alpha(25, 35), 255);
  EXPECT_EQ(closed.Pixels(25, 35), (TRGB{0, 0, 255}));
  // No fill colour: a closed outline only.
  l.FillColor = clNone;
  EXPECT_EQ(l.Rendered().Alpha(25, 35), 0);
  // Smoothing rounds the corners: the apex is no longer reached.
  l.FillColor = clRed;
  const int apex = l.Rendered().Alpha(25, 2);
  l.AutoCurving = 100;
  EXPECT_LT(l.Rendered().Alpha(25, 2), apex);
  EXPECT_EQ(l.Rendered().Alpha(25, 35), 255);
}

TEST(PolylinePoints, AddMoveInsertRemoveAndShapes) {
  TIEPolylineLayer l;
  l.AddPoint(10, 20);
  l.AddPoint(2000, -5);  // clamped into the range
  EXPECT_EQ(l.Points[1], QPointF(1000, 0));
  l.InsertPoint(1, 500, 500);
  EXPECT_EQ(l.Points[1], QPointF(500, 500));
  l.MovePoint(0, 30, 40);
  EXPECT_EQ(l.Points[0], QPointF(30, 40));
  l.RemovePoint(1);
  EXPECT_EQ(l.PointCount(), 2);
  EXPECT_THROW(l.MovePoint(2, 0, 0), std::out_of_range);
  EXPECT_THROW(l.RemovePoint(-1), std::out_of_range);
  // Point formats stay one per point.
  l.PointFormats.resize(2);
  l.InsertPoint(0, 1, 1);
  EXPECT_EQ(l.PointFormats.size(), 3u);
  l.RemovePoint(2);
  EXPECT_EQ(l.PointFormats.size(), 2u);
  l.ClearAllPoints();
  EXPECT_EQ(l.PointCount(), 0);
  EXPECT_TRUE(l.PointFormats.empty());

  l.SetPoints(iesStar5, true);
  EXPECT_EQ(l.PointCount(), 10);
  EXPECT_TRUE(l.PolylineClosed);
  for (const QPointF& q : l.Points) {
    EXPECT_GE(q.x(), 0);
    EXPECT_LE(q.x(), 1000);
  }
  l.SetPoints(iesHeart, false);
  EXPECT_FALSE(l.PolylineClosed);
  EXPECT_GT(l.PointCount(), 10);
}

TEST(PolylinePoints, SimplifyKeepsTheCornersThatMatter) {
  TIEPolylineLayer l;
  // A square with a point halfway along each side: the midpoints go first.
  for (QPointF q : {QPointF(0, 0), QPointF(500, 1), QPointF(1000, 0), QPointF(999, 500), QPointF(1000, 1000),
                    QPointF(500, 999), QPointF(0, 1000), QPointF(1, 500)})
    l.AddPoint(q.x(), q.y());
  l.PolylineClosed = true;
  l.SimplifyPolygon(4);
  ASSERT_EQ(l.PointCount(), 4);
  EXPECT_EQ(l.Points[0], QPointF(0, 0));
  EXPECT_EQ(l.Points[1], QPointF(1000, 0));
  EXPECT_EQ(l.Points[2], QPointF(1000, 1000));
  EXPECT_EQ(l.Points[3], QPointF(0, 1000));
  // Asking for more than there are, or fewer than a figure needs.
  l.SimplifyPolygon(10);
  EXPECT_EQ(l.PointCount(), 4);
  l.SimplifyPolygon(1);
  EXPECT_EQ(l.PointCount(), 3);
  l.PolylineClosed = false;
  l.SimplifyPolygon(0);
  EXPECT_EQ(l.PointCount(), 2);
}

// ---------------------------------------------------------------------------------------------
// Text layers

namespace {
TIETextLayer textLayer(const QString& text, int w, int h) {
  TIETextLayer t;
  t.SetWidth(w);
  t.SetHeight(h);
  t.Text = text;
  t.Font.Height = -16;
  t.Font.Color = clBlack;
  return t;
}
}  // namespace

TEST(TextLayerDrawing, AlignmentAndLayoutPlaceTheText) {
  TIETextLayer t = textLayer("Hi", 200, 80);
  double xs[3];
  for (TIEAlignment a : {iejLeft, iejCenter, iejRight}) {
    t.Alignment = a;
    xs[a] = centroid(t.Rendered(), true);
  }
  EXPECT_LT(xs[iejLeft], 30);
  EXPECT_NEAR(xs[iejCenter], 100, 3);
  EXPECT_GT(xs[iejRight], 170);
  double ys[3];
  for (TIELayout l : {ielTop, ielCenter, ielBottom}) {
    t.Layout = l;
    ys[l] = centroid(t.Rendered(), false);
  }
  EXPECT_LT(ys[ielTop], 25);
  EXPECT_NEAR(ys[ielCenter], 40, 4);
  EXPECT_GT(ys[ielBottom], 55);
}

TEST(TextLayerDrawing, WordWrapAndOverflow) {
  TIETextLayer t = textLayer("one two three four five six", 90, 200);
  t.WordWrap = true;
  const int wrapped = inkedRows(t.Rendered());
  t.WordWrap = false;
  const int single = inkedRows(t.Rendered());
  EXPECT_GT(wrapped, 2 * single);
  // Too long for a short box: truncated text is cut, hidden text not drawn, shrunk text fits.
  t.WordWrap = true;
  t.SetHeight(30);
  t.TextOverflow = ieoTruncate;
  EXPECT_GT(covered(t.Rendered(), QRect(0, 0, 90, 30)), 0);
  t.TextOverflow = ieoHide;
  EXPECT_EQ(covered(t.Rendered(), QRect(0, 0, 90, 30)), 0);
  t.TextOverflow = ieoShrink;
  const TIEBitmap& shrunk = t.Rendered();
  EXPECT_GT(covered(shrunk, QRect(0, 0, 90, 30)), 0);
  // Every word is there: ink reaches the last line's words in the lower half.
  EXPECT_GT(covered(shrunk, QRect(0, 15, 90, 11)), 0);
}

TEST(TextLayerDrawing, MeasuresWithTheTestFontAndSizesToText) {
  TIETextLayer t = textLayer("Hello", 10, 10);
  t.HorzMargin = t.VertMargin = 0;
  const QSizeF s = t.TextExtent(1e6);
  // DejaVu Sans at 16 pixels: "Hello" is about 40 pixels wide, a line about 19 high.
  EXPECT_NEAR(s.width(), 42, 6);
  EXPECT_NEAR(s.height(), 19, 3);
  t.WordWrap = false;
  t.SizeToText(false, false);
  EXPECT_EQ(t.Width(), int(std::ceil(s.width())));
  // The sized box shows the whole word: nothing is cut at its right edge.
  const TIEBitmap& b = t.Rendered();
  EXPECT_EQ(covered(b, QRect(b.Width() - 1, 0, 1, b.Height())), 0);
  // Growing only: a bigger box stays.
  t.SetWidth(300);
  t.SizeToText(true, false);
  EXPECT_EQ(t.Width(), 300);
}

TEST(TextLayerDrawing, BorderShapeFillAndStyle) {
  TIETextLayer t = textLayer("", 60, 40);
  t.BorderShape = iesEllipse;
  t.BorderWidth = 2;
  t.BorderColor = clBlack;
  t.FillColor = clYellow;
  const TIEBitmap& b = t.Rendered();
  EXPECT_EQ(b.Alpha(1, 1), 0);  // outside the ellipse
  EXPECT_EQ(b.Pixels(30, 20), (TRGB{0, 255, 255}));
  // Bold text is heavier than regular.
  TIETextLayer r = textLayer("Weight", 120, 30), bold = r;
  bold.Font.Bold = true;
  EXPECT_GT(covered(bold.Rendered(), QRect(0, 0, 120, 30)), covered(r.Rendered(), QRect(0, 0, 120, 30)));
}

// ---------------------------------------------------------------------------------------------
// Angle layers

TEST(AngleLayerDrawing, MeasuresAndDrawsTheAngle) {
  TIEAngleLayer l;
  l.AnglePoints = {QPoint(100, 0), QPoint(0, 0), QPoint(0, 100)};  // first arm right, second down
  struct Case {
    TIEAngleMode mode;
    double angle;
  };
  for (Case c : {Case{ieamInner, 90}, Case{ieamClockwise, 90}, Case{ieamCounterClockwise, 270}})
    EXPECT_NEAR((l.AngleMode = c.mode, l.MeasuredAngle()), c.angle, 1e-9) << int(c.mode);
  l.AngleMode = ieamInner;
  l.AnglePoints = {QPoint(10, 0), QPoint(0, 0), QPoint(-10, -10)};
  EXPECT_NEAR(l.MeasuredAngle(), 135, 1e-9);
  l.LabelText = "A: ";
  l.LabelDecimalPlaces = 2;
  EXPECT_EQ(l.AngleLabel(), QString::fromUtf8("A: 135.00\u00B0"));
  l.AnglePoints = {QPoint(0, 0), QPoint(0, 0), QPoint(5, 5)};
  EXPECT_EQ(l.MeasuredAngle(), 0.0);

  l.AnglePoints = {QPoint(200, 110), QPoint(110, 110), QPoint(110, 20)};
  l.SetWidth(100);
  l.SetHeight(100);
  const auto pts = l.LayerPoints();
  EXPECT_LT(pts[1].x(), 2);
  EXPECT_GT(pts[1].y(), 98);
  const TIEBitmap& b = l.Rendered();
  EXPECT_GT(covered(b, QRect(0, 96, 100, 4)), 50);   // the first arm along the bottom
  EXPECT_GT(covered(b, QRect(0, 0, 4, 96)), 50);     // the second up the left side
  EXPECT_GT(covered(b, QRect(10, 40, 50, 50)), 10);  // the label inside the angle
}

// ---------------------------------------------------------------------------------------------
// Image layers

TEST(ImageLayerDrawing, RotationKeepsTheCentre) {
  TIEImageLayer l;
  l.Bitmap.Allocate(21, 21);
  l.Bitmap.Fill(clBlue);
  l.Bitmap.Pixels(10, 10) = TRGB{0, 0, 255};  // red centre
  l.Bitmap.Pixels(17, 10) = TRGB{0, 255, 0};  // green, right of the centre
  EXPECT_EQ(&l.Rendered(), &l.Bitmap);        // shown as it is without effects
  l.Rotate = 90;                              // counter-clockwise: right goes up
  const TIEBitmap& b = l.Rendered();
  ASSERT_EQ(b.Width(), 21);
  EXPECT_GT(b.Pixels(10, 10).r, 200);
  EXPECT_GT(b.Pixels(10, 3).g, 150);
  EXPECT_LT(b.Pixels(17, 10).g, 100);
  // Turned 45 degrees, it is drawn over the box of its turned outline, whose corners are empty;
  // the centre stays.
  l.Rotate = 45;
  const QRect shown = l.ShownRect();
  EXPECT_EQ(shown.width(), 31);
  EXPECT_EQ(shown.center(), QPoint(10, 10));
  ASSERT_EQ(l.Rendered().Width(), shown.width());
  EXPECT_LT(l.Rendered().Alpha(0, 0), 10);
  EXPECT_GT(l.Rendered().Pixels(10 - shown.left(), 10 - shown.top()).r, 150);
  // Flipped horizontally, the green mark goes to the left.
  l.Rotate = 0;
  l.Flip = fdHorizontal;
  EXPECT_GT(l.Rendered().Pixels(3, 10).g, 200);
}

TEST(ImageLayerDrawing, AlphaEdgeFeatheringSoftensTheEdgesOfThePicturesOwnAlpha) {
  TIEImageLayer l;
  l.Bitmap.Allocate(30, 30);
  l.Bitmap.Fill(clRed);
  l.AlphaEdgeFeathering = 255;  // what Add Image Layer gives
  // An opaque picture without an alpha channel stays sharp, and is shown as it is.
  EXPECT_EQ(&l.Rendered(), &l.Bitmap);
  // So does one whose alpha channel is opaque throughout: the layer's rectangle is no edge.
  l.Bitmap.AlphaChannel()->Fill(clWhite);
  l.InvalidateRendering();
  EXPECT_EQ(l.Rendered().Alpha(0, 15), 255);
  EXPECT_EQ(l.Rendered().Alpha(29, 29), 255);
  // A cut-out: alpha fades towards it, over AlphaEdgeFeathering pixels, and the border stays.
  l.AlphaEdgeFeathering = 6;
  l.Bitmap.AlphaChannel()->FillRect(QRect(0, 0, 10, 30), clBlack);  // the left third cut away
  l.InvalidateRendering();
  const TIEBitmap& b = l.Rendered();
  EXPECT_EQ(b.Alpha(5, 15), 0);
  EXPECT_LT(b.Alpha(10, 15), 60);
  EXPECT_LT(b.Alpha(10, 15), b.Alpha(13, 15));
  EXPECT_LT(b.Alpha(13, 15), b.Alpha(20, 15));
  EXPECT_EQ(b.Alpha(20, 15), 255);
  EXPECT_EQ(b.Alpha(29, 0), 255);   // the picture's own corner: sharp
  EXPECT_EQ(b.Alpha(20, 29), 255);  // its bottom side too
  EXPECT_EQ(b.Pixels(20, 15), (TRGB{0, 0, 255}));
  // Round a transparent hole too.
  l.Bitmap.AlphaChannel()->Fill(clWhite);
  l.Bitmap.SetAlpha(15, 15, 0);
  l.InvalidateRendering();
  EXPECT_LT(l.Rendered().Alpha(16, 15), 100);
  EXPECT_EQ(l.Rendered().Alpha(15, 8), 255);
  // Turned, an opaque picture keeps full alpha at its centre and its sides are drawn, not faded
  // over the feathering width.
  l.Bitmap.RemoveAlphaChannel();
  l.AlphaEdgeFeathering = 255;
  l.Rotate = 10;
  l.InvalidateRendering();
  EXPECT_EQ(l.Rendered().Alpha(15, 15), 255);
  EXPECT_EQ(l.Rendered().Alpha(15, 5), 255);
}

TEST(Masks, AMaskLayersGreySetsTheAlphaOfTheLayerAbove) {
  for (bool inverted : {false, true}) {
    SCOPED_TRACE(inverted);
    auto s = stackOf(20, 10, clWhite);
    auto mask = std::make_unique<TIEImageLayer>();
    mask->Bitmap.Allocate(10, 10);
    mask->Bitmap.Fill(clBlack);
    mask->Bitmap.FillRect(QRect(0, 0, 5, 10), clWhite);  // white left half
    mask->IsMask = true;
    mask->MaskInverted = inverted;
    s.Add(std::move(mask));
    auto red = std::make_unique<TIEImageLayer>();
    red->Bitmap.Allocate(20, 10);
    red->Bitmap.Fill(clRed);
    s.Add(std::move(red));
    const QImage img = composed(s);
    const QRgb shown = qRgb(255, 0, 0), hidden = qRgb(255, 255, 255);
    EXPECT_EQ(img.pixel(2, 5), inverted ? hidden : shown);   // under the mask's white
    EXPECT_EQ(img.pixel(7, 5), inverted ? shown : hidden);   // under its black
    EXPECT_EQ(img.pixel(15, 5), inverted ? shown : hidden);  // outside the mask
    // The mask itself is not drawn, and a hidden mask masks nothing.
    s.Layer(1)->Visible = false;
    EXPECT_EQ(composed(s).pixel(7, 5), shown);
  }
}

// ---------------------------------------------------------------------------------------------
// The cache, scaled rendering and change tracking

TEST(RenderCache, RendersAgainOnlyWhenAPropertyChanges) {
  auto l = shapeLayer(iesStar5, 100, 100);
  const TIEBitmap* first = &l->Rendered();
  const int n = l->RenderCount();
  EXPECT_EQ(&l->Rendered(), first);
  l->PosX = 40;  // placement is the compositor's
  l->Transparency = 100;
  EXPECT_EQ(&l->Rendered(), first);
  EXPECT_EQ(l->RenderCount(), n);
  l->FillColor = clBlue;
  EXPECT_EQ(l->Rendered().Pixels(50, 50), (TRGB{255, 0, 0}));
  EXPECT_EQ(l->RenderCount(), n + 1);
  l->MarkModified();
  l->Rendered();
  EXPECT_EQ(l->RenderCount(), n + 2);
  // A copy draws itself.
  TIEShapeLayer copy(*l);
  EXPECT_EQ(copy.Rendered().Pixels(50, 50), (TRGB{255, 0, 0}));
}

TEST(RenderCache, RendersAtTheScaleAsked) {
  // A huge shape shown small never takes a bitmap of its full size.
  auto l = shapeLayer(iesEllipse, 40000, 30000);
  const TIEBitmap& small = l->Rendered(100);
  EXPECT_EQ(small.Width(), 400);
  EXPECT_EQ(small.Height(), 300);
  EXPECT_EQ(small.Alpha(200, 150), 255);
  EXPECT_EQ(small.Alpha(2, 2), 0);
  // Two scales stay cached side by side.
  auto m = shapeLayer(iesEllipse, 64, 64);
  const TIEBitmap* full = &m->Rendered(1);
  const TIEBitmap* quarter = &m->Rendered(4);
  EXPECT_EQ(quarter->Width(), 16);
  const int n = m->RenderCount();
  EXPECT_EQ(&m->Rendered(1), full);
  EXPECT_EQ(&m->Rendered(4), quarter);
  EXPECT_EQ(m->RenderCount(), n);
}

TEST(RenderCache, TheCompositorSeesChangedPropertiesItself) {
  auto s = stackOf(100, 100, clWhite);
  auto l = shapeLayer(iesRectangle, 20, 20);
  l->PosX = 10;
  l->PosY = 10;
  l->BorderWidth = 0;
  TIEShapeLayer* shape = l.get();
  s.Add(std::move(l));
  TLayerCompositor comp(s);
  QRect refreshed;
  comp.Image(s.CanvasRect(), &refreshed);
  EXPECT_EQ(comp.Image(s.CanvasRect(), &refreshed).pixel(15, 15), qRgb(255, 0, 0));
  EXPECT_TRUE(refreshed.isEmpty());
  shape->FillColor = clBlue;  // no invalidation by the caller
  const QImage& after = comp.Image(s.CanvasRect(), &refreshed);
  EXPECT_EQ(after.pixel(15, 15), qRgb(0, 0, 255));
  EXPECT_TRUE(refreshed.contains(QRect(10, 10, 20, 20)));
  EXPECT_FALSE(refreshed.contains(QRect(50, 50, 5, 5)));
  // A move refreshes where it was and where it is.
  shape->PosX = 60;
  const QImage& moved = comp.Image(s.CanvasRect(), &refreshed);
  EXPECT_EQ(moved.pixel(15, 15), qRgb(255, 255, 255));
  EXPECT_EQ(moved.pixel(65, 15), qRgb(0, 0, 255));
  // Hiding and opacity.
  shape->Opacity = 0.0;
  EXPECT_EQ(comp.Image(s.CanvasRect()).pixel(65, 15), qRgb(255, 255, 255));
}

TEST(RenderCache, ReducedLevelsComposeFromReducedRenderings) {
  auto s = stackOf(400, 400, clWhite);
  auto l = shapeLayer(iesEllipse, 300, 300);
  l->PosX = 50;
  l->PosY = 50;
  TIEShapeLayer* shape = l.get();
  s.Add(std::move(l));
  TLayerCompositor comp(s);
  const QImage& img = comp.Image(s.CanvasRect(), 4);
  EXPECT_EQ(comp.Level(), 4);
  const QPoint centre = (QPoint(200, 200) - comp.Origin()) / 4;
  EXPECT_EQ(img.pixel(centre), qRgb(255, 0, 0));
  EXPECT_EQ(img.pixel((QPoint(60, 60) - comp.Origin()) / 4), qRgb(255, 255, 255));
  EXPECT_EQ(shape->Rendered(4).Width(), 75);  // what the level took, already cached
}
