// Editing layers with the mouse: what each change does to the composed picture, the undo step
// each mouse change saves, the box drawn around the current layer, polyline point editing,
// the text editor in place and moving a multiple selection.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPlainTextEdit>
#include <QTest>
#include <functional>

#include "WidgetTestApp.h"
#include "imaging/proc/ImageProc.h"
#include "widgets/ImageView.h"
#include "widgets/LayerMouse.h"

using namespace ie;

namespace {

constexpr QRect kBox(30, 20, 40, 30);
const TRGB kGrey{128, 128, 128};

// A layer of each kind laid out in kBox, drawn red (fill) and blue (lines).
std::unique_ptr<TIELayer> makeLayer(TIELayerKind kind) {
  std::unique_ptr<TIELayer> l;
  if (kind == ielkImage) {
    auto im = std::make_unique<TIEImageLayer>();
    im->Bitmap.Allocate(kBox.width(), kBox.height());
    im->Bitmap.Fill(clRed);
    l = std::move(im);
  } else {
    l = CreateLayer(kind);
    l->SetWidth(kBox.width());
    l->SetHeight(kBox.height());
  }
  l->PosX = kBox.x();
  l->PosY = kBox.y();
  l->BorderColor = clBlue;
  l->BorderWidth = 3;
  l->FillColor = clRed;
  l->AntiAlias = false;
  switch (kind) {
    case ielkShape:
      static_cast<TIEShapeLayer&>(*l).Shape = iesRectangle;
      break;
    case ielkPolyline:
      static_cast<TIEPolylineLayer&>(*l).SetPoints({{0, 0}, {1000, 0}, {1000, 1000}, {0, 1000}}, true);
      break;
    case ielkText:
      static_cast<TIETextLayer&>(*l).Text = "Hi";
      break;
    case ielkAngle:
      static_cast<TIEAngleLayer&>(*l).AnglePoints = {QPoint(30, 20), QPoint(30, 49), QPoint(69, 49)};
      break;
    default:
      break;
  }
  return l;
}

const char* kindName(TIELayerKind k) {
  static const char* names[] = {"image", "shape", "line", "polyline", "text", "angle"};
  return names[k];
}

// A 120 x 80 grey page with one layer, edited by the layer mouse at 200 % whose undo steps go
// to the page's processor.
struct Page {
  TIELayerStack stack;
  TImageProc proc{stack};
  TIEScaleOffsetTransform view{200.0, QPointF(5, 7)};
  TLayerMouse mouse{stack, view};
  TLayerMouseModes modes{true, true, false, false};
  int layer = 0;

  explicit Page(TIELayerKind kind) {
    stack.Background().Allocate(120, 80);
    for (int y = 0; y < 80; ++y)
      for (int x = 0; x < 120; ++x) stack.Background().SetPixel(x, y, kGrey);
    layer = stack.Add(makeLayer(kind));
    mouse.SaveUndo = [this](const std::vector<int>& layers, const QString& what, bool content) {
      proc.SaveLayersUndo(what + ' ' + QString::number(proc.UndoCount() + 1), layers, content);
    };
  }
  QImage composed() {
    QImage img(120, 80, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    stack.Compose(img, stack.CanvasRect());
    return img;
  }
  QPointF screen(QPointF canvas) const { return view.CanvasToScreen(canvas); }
  void drag(QPointF from, QPointF to) {
    mouse.Press(modes, from, Qt::LeftButton, {});
    mouse.Move((from + to) / 2, Qt::LeftButton, {});
    mouse.Move(to, Qt::LeftButton, {});
    mouse.Release(to, Qt::LeftButton, {});
  }
  TIELayer& L() { return *stack.Layer(layer); }
};

// Pixels that differ between two compositions.
QRegion differences(const QImage& a, const QImage& b) {
  QRegion r;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x)
      if (a.pixel(x, y) != b.pixel(x, y)) r += QRect(x, y, 1, 1);
  return r;
}

}  // namespace

// Every kind under every change: pixels change where the change must show and nowhere else,
// and the undo step of a mouse change gives back the picture and the layer's place.
TEST(LayerEditTable, EachKindUnderEachChange) {
  test::ensureApp();
  struct Change {
    const char* name;
    bool mouse;  // made with the mouse, so an undo step is saved
    std::function<void(Page&)> apply;
    bool changes;  // whether the picture must change
  };
  const Change changes[] = {
      {"move", true, [](Page& p) { p.drag(p.screen(QPointF(50, 35)), p.screen(QPointF(65, 45))); }, true},
      {"resize", true,
       [](Page& p) {
         const QPointF grip = TLayerMouse::GripCentre(QRectF(p.screen(kBox.topLeft()), p.screen(QPointF(70, 50))), 4);
         p.drag(grip, grip + QPointF(40, 20));
       },
       true},
      {"rotate", true,
       [](Page& p) {
         p.modes = {false, false, true, false};
         p.drag(p.screen(QPointF(65, 35)), p.screen(QPointF(50, 25)));  // a quarter turn about (50, 35)
       },
       true},
      {"opacity", false, [](Page& p) { p.L().Opacity = 0.5; }, true},
      {"blend operation", false, [](Page& p) { p.L().Operation = ielMul; }, true},
      {"hide", false, [](Page& p) { p.L().Visible = false; }, true},
      {"lock", true,
       [](Page& p) {
         p.L().Locked = true;
         p.drag(p.screen(QPointF(50, 35)), p.screen(QPointF(65, 45)));
       },
       false},
  };
  for (int k = 0; k < kLayerKindCount; ++k) {
    const auto kind = TIELayerKind(k);
    for (const Change& c : changes) {
      SCOPED_TRACE(std::string(kindName(kind)) + " / " + c.name);
      Page page(kind);
      const QImage before = page.composed();
      // Where the layer shows: what differs from the page without it.
      page.L().Visible = false;
      const QImage bare = page.composed();
      page.L().Visible = true;
      const QRegion shown = differences(before, bare);
      ASSERT_FALSE(shown.isEmpty());
      const QRect rect = page.L().Rect(), shownRect = page.L().ShownRect();
      const double rotate = page.L().Rotate;

      c.apply(page);
      const QImage after = page.composed();
      const QRegion changed = differences(before, after);
      const QRect reach = shownRect.united(page.L().ShownRect());
      // Nothing changes outside what the layer covered and covers (a turned layer's outline).
      EXPECT_TRUE((changed - QRegion(reach)).isEmpty()) << "changed outside the layer";
      if (!c.changes) {
        EXPECT_TRUE(changed.isEmpty());
        EXPECT_EQ(page.proc.UndoCount(), 0);
        continue;
      }
      EXPECT_FALSE(changed.isEmpty());
      if (std::string(c.name) == "hide") EXPECT_EQ(after, bare);
      if (std::string(c.name) == "opacity" || std::string(c.name) == "blend operation")
        EXPECT_TRUE((changed - shown).isEmpty()) << "changed where the layer does not show";
      if (std::string(c.name) == "move") {
        // Where the layer was and no longer is, the page shows again.
        const QRegion left = QRegion(rect) - QRegion(page.L().Rect());
        for (const QRect& r : left)
          for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x) ASSERT_EQ(after.pixel(x, y), bare.pixel(x, y));
      }
      if (!c.mouse) continue;
      ASSERT_EQ(page.proc.UndoCount(), 1);
      EXPECT_TRUE(page.proc.UndoCaptions(0).endsWith(" 1"));
      page.proc.Undo();
      EXPECT_EQ(page.L().Rect(), rect);
      EXPECT_EQ(page.L().Rotate, rotate);
      EXPECT_TRUE(differences(page.composed(), before).isEmpty()) << "undo left other pixels";
      page.proc.Redo();
      EXPECT_TRUE(differences(page.composed(), after).isEmpty()) << "redo left other pixels";
    }
  }
}

TEST(LayerEditTable, MouseCaptionsNameTheChange) {
  test::ensureApp();
  Page page(ielkShape);
  page.drag(page.screen(QPointF(50, 35)), page.screen(QPointF(55, 40)));
  const QPointF grip = TLayerMouse::GripCentre(QRectF(page.screen(QPointF(35, 25)), page.screen(QPointF(75, 55))), 4);
  page.drag(grip, grip + QPointF(10, 10));
  page.modes = {false, false, true, false};
  page.drag(page.screen(QPointF(70, 40)), page.screen(QPointF(55, 30)));
  ASSERT_EQ(page.proc.UndoCount(), 3);
  EXPECT_EQ(page.proc.UndoCaptions(0), "Rotate Layer 3");
  EXPECT_EQ(page.proc.UndoCaptions(1), "Resize Layer 2");
  EXPECT_EQ(page.proc.UndoCaptions(2), "Move Layer 1");
  // A click that moves nothing and a drag put back with Escape save nothing.
  page.modes = {true, true, false, false};
  page.drag(page.screen(QPointF(50, 40)), page.screen(QPointF(50, 40)));
  page.mouse.Press(page.modes, page.screen(QPointF(50, 40)), Qt::LeftButton, {});
  page.mouse.Move(page.screen(QPointF(60, 40)), Qt::LeftButton, {});
  page.mouse.Cancel();
  page.mouse.Release(page.screen(QPointF(60, 40)), Qt::LeftButton, {});
  EXPECT_EQ(page.proc.UndoCount(), 3);
  // Undoing all three puts the layer back where it began.
  for (int i = 0; i < 3; ++i) page.proc.Undo();
  EXPECT_EQ(page.L().Rect(), kBox);
  EXPECT_EQ(page.L().Rotate, 0.0);
}

// A move's undo step gives back the place; what changed in the layer's look since stays.
// A square turned 45 degrees with the mouse shows its corners beyond its unturned box, in the
// composition, in what a compositor recomposes of its dirty rectangles and to the mouse; undo
// gives back the page bit for bit.
TEST(LayerEditTable, ATurnedSquareShowsItsCorners) {
  test::ensureApp();
  Page page(ielkShape);
  page.stack.Background().Fill(clWhite);
  TIELayer& l = page.L();
  l.PosX = 40, l.PosY = 20;  // centre (60, 40)
  l.SetWidth(40), l.SetHeight(40);
  l.BorderColor = clNone;
  l.FillColor = clBlack;
  l.AntiAlias = true;
  page.stack.SetLayersCurrent(page.layer);
  TLayerCompositor comp(page.stack);
  const QImage before = page.composed();
  (void)comp.Image(page.stack.CanvasRect());
  page.modes = {false, false, true, false};
  page.drag(page.screen(QPointF(75, 40)), page.screen(QPointF(70, 30)));  // right of centre to 45 degrees up
  ASSERT_NEAR(l.Rotate, 45.0, 1e-9);
  ASSERT_EQ(page.proc.UndoCount(), 1);
  const double half = 20 * std::sqrt(2.0);  // centre to corner
  const QImage after = page.composed();
  const QImage& shown = comp.Image(page.stack.CanvasRect());
  ASSERT_EQ(comp.Origin(), QPoint(0, 0));
  for (int y = 0; y < 80; ++y)
    for (int x = 0; x < 120; ++x) {
      const double d = std::abs(x + 0.5 - 60) + std::abs(y + 0.5 - 40);  // the outline is |dx| + |dy| = half
      const QRgb c = after.pixel(x, y);
      if (d > half + 1.5) ASSERT_EQ(c, qRgb(255, 255, 255)) << x << ',' << y;
      if (d < half - 1.5) ASSERT_EQ(c, qRgb(0, 0, 0)) << x << ',' << y;
      ASSERT_EQ(shown.pixel(x, y), c) << x << ',' << y;
    }
  // The four corners, outside the unturned box (40, 20) .. (79, 59).
  for (QPoint corner : {QPoint(60, 13), QPoint(86, 40), QPoint(60, 66), QPoint(33, 40)}) {
    SCOPED_TRACE(corner.x() * 1000 + corner.y());
    EXPECT_EQ(after.pixel(corner), qRgb(0, 0, 0));
    EXPECT_EQ(page.mouse.LayerAt(QPointF(corner) + QPointF(0.5, 0.5)), page.layer);
  }
  EXPECT_EQ(page.mouse.LayerAt(QPointF(41, 21)), 0);  // the unturned box's corner is the page's
  page.proc.Undo();
  EXPECT_EQ(l.Rotate, 0.0);
  EXPECT_EQ(page.composed(), before);
  EXPECT_EQ(comp.Image(page.stack.CanvasRect()), before);
}

TEST(LayerEditTable, UndoingAMoveGivesBackThePlaceOnly) {
  test::ensureApp();
  Page page(ielkShape);
  page.drag(page.screen(QPointF(50, 35)), page.screen(QPointF(60, 40)));
  page.L().FillColor = clLime;
  page.proc.Undo();
  EXPECT_EQ(page.L().Rect(), kBox);
  EXPECT_EQ(page.L().FillColor, clLime);
  page.proc.Redo();
  EXPECT_EQ(page.L().Rect(), kBox.translated(10, 5));
  EXPECT_EQ(page.L().FillColor, clLime);
}

TEST(LayerEditTable, AMultipleSelectionMovesAsOneUndoStep) {
  test::ensureApp();
  Page page(ielkShape);
  auto second = makeLayer(ielkImage);
  second->PosX = 80;
  second->PosY = 40;
  const int b = page.stack.Add(std::move(second));
  page.mouse.MultiSelect = true;
  page.mouse.Press(page.modes, page.screen(QPointF(50, 35)), Qt::LeftButton, {});
  page.mouse.Release(page.screen(QPointF(50, 35)), Qt::LeftButton, {});
  page.mouse.Press(page.modes, page.screen(QPointF(90, 50)), Qt::LeftButton, Qt::ShiftModifier);
  page.mouse.Release(page.screen(QPointF(90, 50)), Qt::LeftButton, Qt::ShiftModifier);
  EXPECT_TRUE(page.L().Selected);
  EXPECT_TRUE(page.stack.Layer(b)->Selected);
  const QImage before = page.composed();
  page.drag(page.screen(QPointF(50, 35)), page.screen(QPointF(40, 30)));
  EXPECT_EQ(page.L().Rect(), kBox.translated(-10, -5));
  EXPECT_EQ(page.stack.Layer(b)->Rect(), QRect(70, 35, 40, 30));
  ASSERT_EQ(page.proc.UndoCount(), 1);
  page.proc.Undo();
  EXPECT_EQ(page.L().Rect(), kBox);
  EXPECT_EQ(page.stack.Layer(b)->Rect(), QRect(80, 40, 40, 30));
  EXPECT_TRUE(differences(page.composed(), before).isEmpty());
  // Without multiple selection a plain click selects one layer and a drag moves it alone.
  page.mouse.MultiSelect = false;
  page.drag(page.screen(QPointF(50, 35)), page.screen(QPointF(40, 30)));
  EXPECT_EQ(page.stack.Layer(b)->Rect(), QRect(80, 40, 40, 30));
  EXPECT_FALSE(page.stack.Layer(b)->Selected);
}

TEST(LayerEditTable, PolylinePointsAreDraggedInsertedAndDeleted) {
  test::ensureApp();
  Page page(ielkPolyline);
  page.modes = {true, true, false, false, true};
  auto& pl = static_cast<TIEPolylineLayer&>(page.L());
  page.L().BorderWidth = 0;  // points lie on the box's corners
  page.stack.SetLayersCurrent(page.layer);
  const std::vector<QPointF> start = pl.Points;
  // Drag the top-right corner point 10 canvas pixels left.
  const QPointF corner = page.screen(TLayerMouse::PointOnCanvas(pl, 1));
  EXPECT_EQ(page.mouse.PointAt(corner), 1);
  page.drag(corner, corner + QPointF(-20, 0));
  EXPECT_NEAR(pl.Points[1].x(), 750, 1e-6);
  EXPECT_EQ(page.proc.UndoCaptions(0), "Move Point 1");
  // A press on the bottom edge inserts a point there.
  page.drag(page.screen(QPointF(50, 50)), page.screen(QPointF(50, 50)));
  ASSERT_EQ(pl.PointCount(), 5);
  EXPECT_NEAR(pl.Points[3].x(), 500, 1e-6);
  EXPECT_EQ(page.proc.UndoCaptions(0), "Insert Point 2");
  // A double-click on a point deletes it.
  const QPointF p0 = page.screen(TLayerMouse::PointOnCanvas(pl, 0));
  page.mouse.Press(page.modes, p0, Qt::LeftButton, {}, true);
  EXPECT_EQ(pl.PointCount(), 4);
  EXPECT_EQ(page.proc.UndoCaptions(0), "Delete Point 3");
  for (int i = 0; i < 3; ++i) page.proc.Undo();
  EXPECT_EQ(static_cast<TIEPolylineLayer&>(page.L()).Points, start);
}

// ---- the view ----

namespace {
struct ViewPage : ::testing::Test {
  void SetUp() override {
    test::ensureApp();
    view.resize(400, 300);
    view.show();
    view.SetBackground(clWhite);
    view.LayersStack().Background().Allocate(200, 100);
    view.LayersStack().Background().Fill(clRed);
    view.Update();
    QApplication::processEvents();
  }
  int addText(QRect r) {
    auto t = std::make_unique<TIETextLayer>();
    t->PosX = r.x(), t->PosY = r.y();
    t->SetWidth(r.width()), t->SetHeight(r.height());
    t->Text = "Old";
    t->FillColor = clWhite;
    const int i = view.LayersStack().Add(std::move(t));
    view.Update();
    return i;
  }
  QPoint at(QPointF canvas) const { return view.CanvasToScreen(canvas).toPoint(); }
  TImageView view;
};
}  // namespace

TEST_F(ViewPage, TheLayerBoxLiesOnePixelOutsideTheLayer) {
  auto l = CreateLayer(ielkShape);
  l->PosX = 20, l->PosY = 10;
  l->SetWidth(30), l->SetHeight(20);
  l->FillColor = clBlue;
  l->BorderWidth = 0;
  l->AntiAlias = false;
  static_cast<TIEShapeLayer&>(*l).Shape = iesRectangle;
  view.LayersStack().Add(std::move(l));
  for (double zoom : {100.0, 300.0}) {
    SCOPED_TRACE(zoom);
    view.SetZoom(zoom);
    view.SetViewXY(0, 0);
    view.Update();
    const QImage shot = view.viewport()->grab().toImage();
    const QPoint a = at(QPointF(20, 10)), b = at(QPointF(50, 30));  // b: just past the layer
    const int midX = (a.x() + b.x()) / 2, midY = (a.y() + b.y()) / 2;
    const QColor green(0, 255, 0), blue(0, 0, 255), red(255, 0, 0);
    EXPECT_EQ(QColor(shot.pixel(a.x() - 1, midY)), green);
    EXPECT_EQ(QColor(shot.pixel(b.x(), midY)), green);
    EXPECT_EQ(QColor(shot.pixel(midX, a.y() - 1)), green);
    EXPECT_EQ(QColor(shot.pixel(midX, b.y())), green);
    // The layer's own edge pixels stay visible, and the page beyond the box shows.
    EXPECT_EQ(QColor(shot.pixel(a.x(), midY)), blue);
    EXPECT_EQ(QColor(shot.pixel(b.x() - 1, midY)), blue);
    EXPECT_EQ(QColor(shot.pixel(midX, a.y())), blue);
    EXPECT_EQ(QColor(shot.pixel(midX, b.y() - 1)), blue);
    EXPECT_EQ(QColor(shot.pixel(b.x() + 1, midY)), red);
    EXPECT_EQ(QColor(shot.pixel(midX, b.y() + 1)), red);
    EXPECT_EQ(QColor(shot.pixel(a.x() - 2, midY)), red);
  }
  // With multiple selection every selected layer has its box; without it only the current one.
  auto second = CreateLayer(ielkShape);
  second->PosX = 100, second->PosY = 50;
  second->SetWidth(20), second->SetHeight(20);
  second->Selected = true;
  view.LayersStack().Add(std::move(second));
  view.LayersStack().SetLayersCurrent(1);
  view.SetZoom(100);
  view.SetViewXY(0, 0);
  view.Update();
  const QPoint c = at(QPointF(99, 60));  // left of the second layer
  EXPECT_NE(QColor(view.viewport()->grab().toImage().pixel(c)), QColor(0, 255, 0));
  view.LayerOptions = loAllowMultiSelect;
  view.Update();
  EXPECT_EQ(QColor(view.viewport()->grab().toImage().pixel(c)), QColor(0, 255, 0));
}

// A turned layer's box and grips lie along its turned outline, and the view shows its corners.
TEST_F(ViewPage, TheBoxAndGripsOfATurnedLayerFollowItsOutline) {
  auto l = CreateLayer(ielkShape);
  l->PosX = 40, l->PosY = 20;  // centre (60, 40)
  l->SetWidth(40), l->SetHeight(40);
  l->FillColor = clBlue;
  l->BorderWidth = 0;
  l->AntiAlias = false;
  l->Rotate = 45;
  static_cast<TIEShapeLayer&>(*l).Shape = iesRectangle;
  const int i = view.LayersStack().Add(std::move(l));
  view.MouseInteractGeneral = miMoveLayers | miResizeLayers;
  view.SetZoom(200);
  view.SetViewXY(0, 0);
  view.Update();
  const QImage shot = view.viewport()->grab().toImage();
  const QColor green(0, 255, 0), blue(0, 0, 255), white(255, 255, 255);
  const QPointF c = view.CanvasToScreen(QPointF(60, 40));
  const double half = 2 * 20 * std::sqrt(2.0);  // screen pixels from the centre to a corner
  auto px = [&](double dx, double dy) {
    return QColor(shot.pixel(int(std::floor(c.x() + dx)), int(std::floor(c.y() + dy))));
  };
  // The top corner, above the unturned box, is shown; the unturned box's corner shows the page.
  EXPECT_EQ(px(0, -half + 4), blue);
  EXPECT_EQ(QColor(shot.pixel(at(QPointF(41, 21)))), QColor(255, 0, 0));
  // A quarter of the way along the upper-right edge, clear of the grips: going up the column
  // through it, the layer's pixels, then the green line just outside the edge, then the page.
  // (Screen pixel centres at |dx| + |dy| below half are inside the layer.)
  const double q = half / 4;
  int greens = 0;
  for (int j = -8; j <= 8; ++j) {
    const QColor p = px(q, -(half - q) + j);
    const double d =
        std::abs(std::floor(c.x() + q) + 0.5 - c.x()) + std::abs(std::floor(c.y() - (half - q) + j) + 0.5 - c.y());
    if (d < half - 1) EXPECT_EQ(p, blue) << j;
    if (d > half + 2.5) EXPECT_EQ(p, QColor(255, 0, 0)) << j;
    greens += p == green;
  }
  EXPECT_GE(greens, 1);
  // No box where the unturned one would be: its top-left corner and top side show the page.
  EXPECT_EQ(QColor(shot.pixel(at(QPointF(40, 20)) - QPoint(1, 1))), QColor(255, 0, 0));
  EXPECT_EQ(QColor(shot.pixel(at(QPointF(45, 20)) - QPoint(0, 1))), QColor(255, 0, 0));
  // The grips sit at the turned corners and sides, white squares centred there.
  const TIELayer& t = *view.Layers(i);
  const QTransform m = LayerContentTransform(t);
  for (QPointF local : {QPointF(0, 0), QPointF(40, 20), QPointF(20, 40)}) {
    const QPointF g = view.CanvasToScreen(m.map(local));
    EXPECT_EQ(QColor(shot.pixel(g.toPoint())), white) << local.x() << ',' << local.y();
  }
  EXPECT_NE(QColor(shot.pixel(at(QPointF(80, 40)))), white);  // where grip 3 lies unturned
}

TEST_F(ViewPage, DraggingALayerInTheViewIsOneUndoStep) {
  const int i = addText(QRect(20, 20, 60, 30));
  view.MouseInteractGeneral = miMoveLayers | miResizeLayers;
  QTest::mousePress(view.viewport(), Qt::LeftButton, {}, at(QPointF(40, 30)));
  QTest::mouseMove(view.viewport(), at(QPointF(50, 35)));
  QMouseEvent move(QEvent::MouseMove, QPointF(at(QPointF(60, 40))), QPointF(), Qt::NoButton, Qt::LeftButton,
                   Qt::NoModifier);
  QApplication::sendEvent(view.viewport(), &move);
  QTest::mouseRelease(view.viewport(), Qt::LeftButton, {}, at(QPointF(60, 40)));
  EXPECT_EQ(view.Layers(i)->Rect(), QRect(40, 30, 60, 30));
  ASSERT_EQ(view.Proc().UndoCount(), 1);
  EXPECT_EQ(view.Proc().UndoCaptions(0), "Move Layer 1");
  view.Proc().Undo();
  EXPECT_EQ(view.Layers(i)->Rect(), QRect(20, 20, 60, 30));
}

TEST_F(ViewPage, TheTextEditorInPlace) {
  const int i = addText(QRect(20, 20, 60, 30));
  auto& t = static_cast<TIETextLayer&>(*view.Layers(i));
  view.MouseInteractGeneral = miMoveLayers | miResizeLayers;
  view.SetZoom(200);
  view.SetViewXY(0, 0);
  QApplication::processEvents();
  // A double-click opens it over the layer, at the zoom, with the layer's font and text.
  QTest::mouseDClick(view.viewport(), Qt::LeftButton, {}, at(QPointF(40, 30)));
  ASSERT_NE(view.TextEditor(), nullptr);
  QPlainTextEdit* ed = view.TextEditor();
  EXPECT_EQ(ed->geometry(), QRect(at(QPointF(20, 20)), at(QPointF(80, 50)) - QPoint(1, 1)));
  EXPECT_EQ(ed->font().pixelSize(), 22);
  EXPECT_EQ(ed->toPlainText(), "Old");
  const QSize upright = ed->geometry().size();
  // Over a turned layer it opens upright, centred where the layer's centre is shown.
  {
    t.Rotate = 90;
    t.RotateCenterX = 0, t.RotateCenterY = 0;  // the centre turns about the top-left corner
    view.ActivateTextEditor(i);
    ASSERT_NE(view.TextEditor(), nullptr);
    const QPointF centre = view.CanvasToScreen(LayerContentTransform(t).map(QPointF(30, 15)));
    const QRect g = view.TextEditor()->geometry();
    EXPECT_EQ(g.size(), upright);
    EXPECT_NEAR(QRectF(g).center().x() + 0.5, centre.x(), 1.0);
    EXPECT_NEAR(QRectF(g).center().y() + 0.5, centre.y(), 1.0);
    view.TextEditor()->CancelEdit();
    QApplication::processEvents();
    t.Rotate = 0;
    t.RotateCenterX = t.RotateCenterY = 0.5;
    view.ActivateTextEditor(i);
    ed = view.TextEditor();
  }
  // Escape cancels.
  QTest::keyClicks(ed, "Typed");
  QTest::keyClick(ed, Qt::Key_Escape);
  QApplication::processEvents();
  EXPECT_EQ(view.TextEditor(), nullptr);
  EXPECT_EQ(t.Text, "Old");
  EXPECT_EQ(view.Proc().UndoCount(), 0);
  // Ctrl+Enter commits, as one undo step.
  view.ActivateTextEditor(i);
  ASSERT_NE(view.TextEditor(), nullptr);
  QTest::keyClicks(view.TextEditor(), "New");
  QTest::keyClick(view.TextEditor(), Qt::Key_Return, Qt::ControlModifier);
  QApplication::processEvents();
  EXPECT_EQ(view.TextEditor(), nullptr);
  EXPECT_EQ(t.Text, "New");
  ASSERT_EQ(view.Proc().UndoCount(), 1);
  EXPECT_EQ(view.Proc().UndoCaptions(0), "Edit Text 1");
  // A click outside the editor commits too.
  view.ActivateTextEditor(i);
  QTest::keyClicks(view.TextEditor(), "Third");
  QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, at(QPointF(150, 80)));
  QApplication::processEvents();
  EXPECT_EQ(view.TextEditor(), nullptr);
  EXPECT_EQ(t.Text, "Third");
  EXPECT_EQ(view.Proc().UndoCount(), 2);
  view.Proc().Undo();
  view.Proc().Undo();
  EXPECT_EQ(static_cast<TIETextLayer&>(*view.Layers(i)).Text, "Old");
  // A read-only layer does not open.
  static_cast<TIETextLayer&>(*view.Layers(i)).ReadOnly = true;
  QTest::mouseDClick(view.viewport(), Qt::LeftButton, {}, at(QPointF(40, 30)));
  EXPECT_EQ(view.TextEditor(), nullptr);
}
