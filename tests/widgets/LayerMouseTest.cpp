// The layer mouse: selecting, moving, resizing and rotating layers, and drawing polylines.
#include <gtest/gtest.h>

#include "widgets/LayerMouse.h"

using namespace ie;

namespace {

// A 200 x 100 canvas shown at 200 % with its origin at (10, 20) on screen.
class LayerMouseTest : public ::testing::Test {
 protected:
  LayerMouseTest() : view(200.0, QPointF(10, 20)), mouse(stack, view) {
    stack.Background().Allocate(200, 100);
    mouse.LayerNotify = [this](int layer, int event) { events.push_back({layer, event}); };
    mouse.NewLayer = [this](int layer, int kind) { added.push_back({layer, kind}); };
  }
  int addBox(QRect r) {
    auto l = CreateLayer(ielkShape);
    l->PosX = r.x();
    l->PosY = r.y();
    l->SetWidth(r.width());
    l->SetHeight(r.height());
    return stack.Add(std::move(l));
  }
  QPointF screen(double x, double y) const { return view.CanvasToScreen(QPointF(x, y)); }
  void drag(QPointF from, QPointF to, Qt::KeyboardModifiers mods = {}) {
    ASSERT_TRUE(mouse.Press(modes, from, Qt::LeftButton, mods));
    mouse.Move((from + to) / 2, Qt::LeftButton, mods);
    mouse.Move(to, Qt::LeftButton, mods);
    mouse.Release(to, Qt::LeftButton, mods);
  }
  bool sawEvent(int layer, int event) const {
    return std::find(events.begin(), events.end(), std::pair{layer, event}) != events.end();
  }

  TIELayerStack stack;
  TIEScaleOffsetTransform view;
  TLayerMouse mouse;
  TLayerMouseModes modes{true, true, false, false};
  std::vector<std::pair<int, int>> events;
  std::vector<std::pair<int, int>> added;
};

}  // namespace

TEST_F(LayerMouseTest, AClickSelectsTheTopmostSelectableLayerUnderIt) {
  const int low = addBox(QRect(10, 10, 50, 50));
  const int high = addBox(QRect(40, 10, 50, 50));
  stack.SetLayersCurrent(0);
  mouse.Press(modes, screen(45, 20), Qt::LeftButton, {});
  mouse.Release(screen(45, 20), Qt::LeftButton, {});
  EXPECT_EQ(stack.LayersCurrent(), high);
  EXPECT_TRUE(sawEvent(high, ielSelected));
  // Clicking it again is a click, not a new selection.
  events.clear();
  mouse.Press(modes, screen(45, 20), Qt::LeftButton, {});
  mouse.Release(screen(45, 20), Qt::LeftButton, {});
  EXPECT_TRUE(sawEvent(high, ielLeftClicked));
  // Hidden and unselectable layers are passed over.
  stack.Layer(high)->Selectable = false;
  mouse.Press(modes, screen(45, 20), Qt::LeftButton, {});
  EXPECT_EQ(stack.LayersCurrent(), low);
  stack.Layer(low)->Visible = false;
  mouse.Press(modes, screen(45, 20), Qt::LeftButton, {});
  EXPECT_EQ(stack.LayersCurrent(), 0);
  // Without a layer mode the mouse leaves layers alone.
  EXPECT_FALSE(mouse.Press(TLayerMouseModes{}, screen(45, 20), Qt::LeftButton, {}));
}

TEST_F(LayerMouseTest, DraggingMovesTheLayerUnlessItIsLocked) {
  const int i = addBox(QRect(10, 10, 30, 20));
  drag(screen(20, 20), screen(45, 32));
  EXPECT_EQ(stack.Layer(i)->Rect(), QRect(35, 22, 30, 20));
  EXPECT_TRUE(sawEvent(i, ielMoving));
  EXPECT_TRUE(sawEvent(i, ielMoved));
  EXPECT_TRUE(stack.Layer(i)->Modified);
  // The background is never dragged.
  drag(screen(150, 80), screen(160, 90));
  EXPECT_EQ(stack.CanvasRect(), QRect(0, 0, 200, 100));
  stack.Layer(i)->Locked = true;
  stack.SetLayersCurrent(i);
  events.clear();
  drag(screen(40, 30), screen(60, 40));
  EXPECT_EQ(stack.Layer(i)->Rect(), QRect(35, 22, 30, 20));
  EXPECT_FALSE(sawEvent(i, ielMoved));
}

TEST_F(LayerMouseTest, GripsResizeFromTheOppositeSide) {
  struct Case {
    int grip;
    QPointF by;  // canvas pixels
    QRect expected;
  };
  const Case cases[] = {
      {4, {10, 5}, QRect(20, 20, 50, 35)}, {0, {-5, -10}, QRect(15, 10, 45, 40)}, {3, {-20, 7}, QRect(20, 20, 20, 30)},
      {5, {9, 10}, QRect(20, 20, 40, 40)}, {7, {60, 0}, QRect(59, 20, 1, 30)},  // never narrower than a pixel
  };
  for (const Case& c : cases) {
    stack.RemoveAllButBackground();
    const int i = addBox(QRect(20, 20, 40, 30));
    const QRectF box(screen(20, 20), screen(60, 50));
    const QPointF from = TLayerMouse::GripCentre(box, c.grip);
    EXPECT_EQ(mouse.GripAt(from), c.grip);
    drag(from, from + c.by * 2.0);
    EXPECT_EQ(stack.Layer(i)->Rect(), c.expected) << "grip " << c.grip;
    EXPECT_TRUE(sawEvent(i, ielResized));
  }
}

TEST_F(LayerMouseTest, ShiftKeepsTheProportionsOfACornerResize) {
  const int i = addBox(QRect(20, 20, 40, 20));
  const QPointF from = TLayerMouse::GripCentre(QRectF(screen(20, 20), screen(60, 40)), 4);
  drag(from, from + QPointF(40, 2), Qt::ShiftModifier);  // 20 canvas pixels wider
  EXPECT_EQ(stack.Layer(i)->Rect(), QRect(20, 20, 60, 30));
}

TEST_F(LayerMouseTest, RotateModeTurnsTheLayerAboutItsCentre) {
  const int i = addBox(QRect(50, 20, 40, 40));
  modes = {false, false, true, false};
  // From the right of the centre (70, 40) to above it: a quarter turn counter-clockwise.
  drag(screen(85, 40), screen(70, 25));
  EXPECT_NEAR(stack.Layer(i)->Rotate, 90.0, 1e-9);
  EXPECT_EQ(stack.Layer(i)->Rect(), QRect(50, 20, 40, 40));
  EXPECT_TRUE(sawEvent(i, ielRotated));
}

// A turned layer is clicked, gripped and resized where it is shown, not where its box lies.
TEST_F(LayerMouseTest, ClicksAndGripsFollowATurnedLayer) {
  const int i = addBox(QRect(50, 20, 40, 40));  // centre (70, 40)
  stack.Layer(i)->Rotate = 45;                  // a diamond inside the box
  stack.SetLayersCurrent(0);
  EXPECT_EQ(mouse.LayerAt(QPointF(51, 21)), 0);  // the box's corner lies outside the diamond
  EXPECT_EQ(mouse.LayerAt(QPointF(70, 22)), i);
  EXPECT_EQ(mouse.LayerAt(QPointF(70, 40)), i);

  // 40 x 20 turned a quarter: its right side faces up, grip 3 lies above the centre (70, 30).
  stack.RemoveAllButBackground();
  const int j = addBox(QRect(50, 20, 40, 20));
  TIELayer& l = *stack.Layer(j);
  l.Rotate = 90;
  EXPECT_EQ(mouse.GripAt(screen(70, 10)), 3);
  EXPECT_EQ(mouse.GripAt(screen(70, 50)), 7);
  EXPECT_EQ(mouse.GripAt(screen(90, 30)), -1);  // where grip 3 would be unturned
  const QPointF oppositeBefore = LayerContentTransform(l).map(QPointF(0, 10));
  drag(screen(70, 10), screen(70, 0));  // 10 pixels outwards along the turned width
  EXPECT_EQ(l.Width(), 50);
  EXPECT_EQ(l.Height(), 20);
  EXPECT_EQ(l.Rect(), QRect(45, 15, 50, 20));
  const QPointF oppositeAfter = LayerContentTransform(l).map(QPointF(0, 10));
  EXPECT_NEAR(oppositeAfter.x(), oppositeBefore.x(), 1e-9);
  EXPECT_NEAR(oppositeAfter.y(), oppositeBefore.y(), 1e-9);
}

TEST_F(LayerMouseTest, PointHandlesFollowATurnedPolyline) {
  auto pl = std::make_unique<TIEPolylineLayer>();
  pl->PosX = 50;
  pl->PosY = 20;
  pl->SetWidth(40);
  pl->SetHeight(40);
  pl->BorderColor = clNone;
  pl->SetPoints(std::vector<QPointF>{{0, 0}, {1000, 0}, {1000, 1000}}, false);
  pl->Rotate = 90;
  TIEPolylineLayer* l = pl.get();
  stack.Add(std::move(pl));
  // Point 1, the top-right corner unturned, is shown at the top-left.
  const QPointF p1 = TLayerMouse::PointOnCanvas(*l, 1);
  EXPECT_NEAR(p1.x(), 50, 1e-9);
  EXPECT_NEAR(p1.y(), 20, 1e-9);
  EXPECT_EQ(mouse.PointAt(screen(50, 20)), 1);
  EXPECT_EQ(mouse.PointAt(screen(90, 20)), 2);   // the bottom-right corner
  EXPECT_EQ(mouse.PointAt(screen(50, 60)), 0);   // the top-left
  EXPECT_EQ(mouse.PointAt(screen(90, 60)), -1);  // where point 2 would be unturned
  // Dragged, it lands under the pointer.
  modes = {false, false, false, false, true};
  drag(screen(50, 20), screen(56, 27));
  const QPointF moved = TLayerMouse::PointOnCanvas(*l, 1);
  EXPECT_NEAR(moved.x(), 56, 1e-6);
  EXPECT_NEAR(moved.y(), 27, 1e-6);
  EXPECT_EQ(l->PointCount(), 3);  // moved, not inserted
}

TEST_F(LayerMouseTest, EscapePutsADraggedLayerBack) {
  const int i = addBox(QRect(10, 10, 30, 20));
  ASSERT_TRUE(mouse.Press(modes, screen(20, 20), Qt::LeftButton, {}));
  mouse.Move(screen(60, 50), Qt::LeftButton, {});
  EXPECT_TRUE(mouse.Cancel());
  mouse.Release(screen(60, 50), Qt::LeftButton, {});
  EXPECT_EQ(stack.Layer(i)->Rect(), QRect(10, 10, 30, 20));
  EXPECT_FALSE(sawEvent(i, ielMoved));
}

TEST_F(LayerMouseTest, ClicksDrawAPolylineLayer) {
  modes = {false, false, false, true};
  for (QPointF p : {QPointF(10, 10), QPointF(110, 10), QPointF(110, 60)}) {
    mouse.Press(modes, screen(p.x(), p.y()), Qt::LeftButton, {});
    mouse.Release(screen(p.x(), p.y()), Qt::LeftButton, {});
  }
  EXPECT_EQ(mouse.DrawnPoints().size(), 3u);
  EXPECT_EQ(stack.LayersCount(), 1);
  // A double click ends it, open.
  mouse.Press(modes, screen(110, 60), Qt::LeftButton, {}, true);
  ASSERT_EQ(stack.LayersCount(), 2);
  ASSERT_EQ(added.size(), 1u);
  EXPECT_EQ(added[0], (std::pair{1, int(ielkPolyline)}));
  EXPECT_EQ(stack.LayersCurrent(), 1);
  auto* l = static_cast<TIEPolylineLayer*>(stack.Layer(1));
  ASSERT_EQ(l->Kind(), ielkPolyline);
  EXPECT_EQ(l->Rect(), QRect(10, 10, 100, 50));
  EXPECT_FALSE(l->PolylineClosed);
  const std::vector<QPointF> pts = l->PointsIn(QRectF(0, 0, 100, 50));
  ASSERT_EQ(pts.size(), 3u);
  EXPECT_NEAR(pts[1].x(), 100, 1e-6);
  EXPECT_NEAR(pts[2].y(), 50, 1e-6);
  EXPECT_TRUE(mouse.DrawnPoints().empty());

  // Clicking the first point again closes the next one; a single point makes no layer.
  for (QPointF p : {QPointF(20, 20), QPointF(60, 20), QPointF(40, 50), QPointF(20.5, 20.5)})
    mouse.Press(modes, screen(p.x(), p.y()), Qt::LeftButton, {});
  ASSERT_EQ(stack.LayersCount(), 3);
  EXPECT_TRUE(static_cast<TIEPolylineLayer*>(stack.Layer(2))->PolylineClosed);
  mouse.Press(modes, screen(5, 5), Qt::LeftButton, {});
  mouse.Press(modes, screen(5, 5), Qt::RightButton, {});
  EXPECT_EQ(stack.LayersCount(), 3);
  // Escape drops a polyline being drawn.
  mouse.Press(modes, screen(5, 5), Qt::LeftButton, {});
  EXPECT_TRUE(mouse.Cancel());
  EXPECT_TRUE(mouse.DrawnPoints().empty());
}
