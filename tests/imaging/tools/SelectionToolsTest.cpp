#include <gtest/gtest.h>

#include <memory>

#include "imaging/tools/SelectionTools.h"

using namespace ie;

namespace {

std::string Rows(std::initializer_list<const char*> rows) {
  std::string out;
  for (const char* r : rows) {
    if (!out.empty()) out += '|';
    out += r;
  }
  return out;
}

// A 6 x 6 canvas shown at 200 % with its origin at (10, 10) on screen: canvas (x, y) is on screen
// at (10 + 2x, 10 + 2y).
struct Fixture {
  TIELayerStack layers;
  TIESelection selection;
  TIEScaleOffsetTransform transform{200.0, QPointF(10, 10)};
  TIEToolEnvironment env{layers, selection, transform};
  int selectionChanges = 0;

  Fixture() {
    layers.Background().Allocate(6, 6, ie24RGB);
    env.SelectionChanged = [this] { ++selectionChanges; };
  }

  std::string Art() const {
    std::string out;
    for (int y = 0; y < 6; ++y) {
      if (y) out += '|';
      for (int x = 0; x < 6; ++x) out += selection.Contains(x, y) ? '#' : '.';
    }
    return out;
  }

  // Events at canvas positions (the screen position follows from the transform).
  TIEToolEvent At(QPointF canvas, Qt::KeyboardModifiers mods = Qt::NoModifier,
                  Qt::MouseButtons buttons = Qt::LeftButton) const {
    return TIEToolEvent::AtScreen(transform, transform.CanvasToScreen(canvas), buttons, mods);
  }
  void Drag(TIETool& tool, std::initializer_list<QPointF> path, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    auto it = path.begin();
    tool.Begin(At(*it, mods));
    for (++it; it != path.end(); ++it) tool.Move(At(*it, mods));
    tool.End(At(*(path.end() - 1), mods));
  }
  void Click(TIETool& tool, QPointF p, Qt::KeyboardModifiers mods = Qt::NoModifier, bool doubleClick = false) {
    TIEToolEvent e = At(p, mods);
    e.DoubleClick = doubleClick;
    tool.Begin(e);
    tool.End(e);
  }
};

}  // namespace

TEST(ToolEvent, ScreenPositionsMapThroughTheTransform) {
  TIEScaleOffsetTransform t(400.0, QPointF(5, 7));
  const TIEToolEvent e =
      TIEToolEvent::AtScreen(t, QPointF(13, 15), Qt::LeftButton, Qt::ShiftModifier | Qt::ControlModifier);
  EXPECT_EQ(e.Canvas, QPointF(2, 2));
  EXPECT_TRUE(e.Shift && e.Ctrl && !e.Alt);
  EXPECT_EQ(t.CanvasToScreen(e.Canvas), QPointF(13, 15));
  EXPECT_DOUBLE_EQ(t.ScreenToCanvasLength(8), 2.0);
  EXPECT_FALSE(e.Pressure.has_value());
}

TEST(SelectionTools, RectangleDragSnapsToPixelCorners) {
  Fixture f;
  TIERectSelectTool tool(f.env);
  tool.Begin(f.At({0.8, 1.2}));
  tool.Move(f.At({3.6, 2.9}));
  EXPECT_TRUE(tool.Active());
  EXPECT_TRUE(f.selection.IsEmpty());  // only the preview changes during the drag
  ASSERT_EQ(tool.Preview().size(), 1u);
  EXPECT_EQ(tool.Preview()[0].boundingRect(), QRectF(1, 1, 3, 2));
  tool.End(f.At({4.2, 3.1}));
  EXPECT_FALSE(tool.Active());
  EXPECT_TRUE(tool.Preview().empty());
  EXPECT_EQ(f.Art(), Rows({"......", ".###..", ".###..", "......", "......", "......"}));
  EXPECT_EQ(f.selectionChanges, 1);

  // Dragging up and left, and past the canvas, gives the same kind of rectangle, clipped.
  f.Drag(tool, {{7.0, 6.0}, {4.0, 5.0}});
  EXPECT_EQ(f.selection.BoundingRect(), QRect(4, 5, 2, 1));
}

// With WholePixels the pixels under both ends of the drag are its corner pixels, whichever way it
// goes; a release on the pixel of the press is a click.
TEST(SelectionTools, RectangleOfWholePixels) {
  Fixture f;
  TIERectSelectTool tool(f.env);
  tool.WholePixels = true;
  f.Drag(tool, {{3.6, 2.9}, {0.8, 1.2}});
  EXPECT_EQ(f.Art(), Rows({"......", "####..", "####..", "......", "......", "......"}));
  f.Drag(tool, {{4.2, 4.2}, {4.9, 4.7}});
  EXPECT_TRUE(f.selection.IsEmpty());
  TIEEllipseSelectTool ellipse(f.env);
  ellipse.WholePixels = true;
  f.Drag(ellipse, {{0.5, 0.5}, {5.5, 5.5}});
  EXPECT_EQ(f.selection.BoundingRect(), QRect(0, 0, 6, 6));
}

TEST(SelectionTools, ModifiersChooseTheCombination) {
  struct Case {
    Qt::KeyboardModifiers mods;
    std::string art;
  };
  for (const Case& c : {Case{Qt::NoModifier, Rows({"......", "......", "..###.", "..###.", "......", "......"})},
                        Case{Qt::ShiftModifier, Rows({"###...", "###...", "#####.", "..###.", "......", "......"})},
                        Case{Qt::AltModifier, Rows({"###...", "###...", "##....", "......", "......", "......"})},
                        Case{Qt::ShiftModifier | Qt::AltModifier,
                             Rows({"......", "......", "..#...", "......", "......", "......"})}}) {
    Fixture f;
    f.selection.SetCanvasSize(QSize(6, 6));
    f.selection.SelectRect(QRect(0, 0, 3, 3));
    TIERectSelectTool tool(f.env);
    f.Drag(tool, {{2, 2}, {5, 4}}, c.mods);
    EXPECT_EQ(f.Art(), c.art) << int(c.mods);
  }
}

TEST(SelectionTools, ClickWithoutDragAndCancel) {
  Fixture f;
  f.selection.SetCanvasSize(QSize(6, 6));
  f.selection.SelectRect(QRect(0, 0, 2, 2));
  const TIESelection before = f.selection;
  TIERectSelectTool tool(f.env);

  f.Click(tool, {3.1, 3.1}, Qt::ShiftModifier);  // a Shift-click adds nothing
  EXPECT_EQ(f.selection, before);

  tool.Begin(f.At({1, 1}));
  tool.Move(f.At({5, 5}));
  tool.Cancel();
  EXPECT_FALSE(tool.Active());
  EXPECT_EQ(f.selection, before);
  tool.End(f.At({5, 5}));  // the release after a cancel does nothing
  EXPECT_EQ(f.selection, before);

  // Only the left button selects.
  tool.Begin(f.At({1, 1}, Qt::NoModifier, Qt::RightButton));
  EXPECT_FALSE(tool.Active());

  f.Click(tool, {3.1, 3.1});  // a plain click drops the selection
  EXPECT_TRUE(f.selection.IsEmpty());
}

TEST(SelectionTools, EllipseFillsItsBox) {
  Fixture f;
  TIEEllipseSelectTool tool(f.env);
  tool.Antialias = false;
  f.Drag(tool, {{0, 0}, {3, 3}, {6, 6}});
  EXPECT_EQ(f.Art(), Rows({".####.", "######", "######", "######", "######", ".####."}));
  tool.Antialias = true;
  f.Drag(tool, {{0, 0}, {6, 6}});
  EXPECT_GT(f.selection.Coverage(0, 1), 0);
  EXPECT_LT(f.selection.Coverage(0, 1), 255);
  EXPECT_EQ(f.selection.Coverage(3, 3), 255);
}

TEST(SelectionTools, PolygonClosesOnDoubleClickOrOnTheFirstCorner) {
  Fixture f;
  TIEPolygonSelectTool tool(f.env);
  tool.Antialias = false;
  f.Click(tool, {0, 0});
  f.Click(tool, {6, 0});
  tool.Move(f.At({3, 5}));
  ASSERT_EQ(tool.Preview().size(), 1u);
  EXPECT_EQ(tool.Preview()[0].size(), 3);  // two corners and the rubber band
  f.Click(tool, {0, 6});
  EXPECT_TRUE(tool.Active());
  EXPECT_TRUE(f.selection.IsEmpty());
  f.Click(tool, {0, 6}, Qt::NoModifier, true);  // the second press of a double-click
  EXPECT_FALSE(tool.Active());
  EXPECT_EQ(f.Art(), Rows({"#####.", "####..", "###...", "##....", "#.....", "......"}));

  // Alt on the first click subtracts; a click within CloseDistance screen pixels of the first
  // corner closes.
  f.Click(tool, {0, 0}, Qt::AltModifier);
  f.Click(tool, {3, 0});
  f.Click(tool, {0, 3});
  f.Click(tool, {0.9, 0.9});  // 1.8 screen pixels from each axis of the first corner
  EXPECT_FALSE(tool.Active());
  EXPECT_EQ(f.Art(), Rows({"..###.", ".###..", "###...", "##....", "#.....", "......"}));

  // Cancel drops the corners; Finish with fewer than three corners after a plain first click
  // drops the selection.
  const TIESelection before = f.selection;
  f.Click(tool, {1, 1});
  f.Click(tool, {5, 1});
  tool.Cancel();
  EXPECT_FALSE(tool.Active());
  EXPECT_TRUE(tool.Corners().isEmpty());
  EXPECT_EQ(f.selection, before);
  f.Click(tool, {1, 1});
  f.Click(tool, {5, 1});
  tool.Finish();
  EXPECT_TRUE(f.selection.IsEmpty());
}

TEST(SelectionTools, LassoFollowsThePointerAndCloses) {
  Fixture f;
  TIELassoSelectTool tool(f.env);
  tool.Antialias = false;
  tool.Begin(f.At({1, 1}));
  tool.Move(f.At({1.2, 1.0}));  // 0.4 screen pixels: too small to be a point
  EXPECT_EQ(tool.Path().size(), 1);
  tool.Move(f.At({5, 1}));
  tool.Move(f.At({5, 5}));
  EXPECT_EQ(tool.Preview()[0].first(), tool.Preview()[0].last());  // shown closed
  tool.End(f.At({1, 5}));
  EXPECT_EQ(f.Art(), Rows({"......", ".####.", ".####.", ".####.", ".####.", "......"}));

  // Cancel in the middle of a Shift drag leaves the selection as it was.
  const TIESelection before = f.selection;
  tool.Begin(f.At({0, 0}, Qt::ShiftModifier));
  tool.Move(f.At({6, 0}, Qt::ShiftModifier));
  tool.Cancel();
  EXPECT_EQ(f.selection, before);
  EXPECT_FALSE(tool.Active());
}

TEST(SelectionTools, MagicWandSamplesTheCurrentLayer) {
  Fixture f;
  // Background: left half red, right half blue.
  TIEBitmap& bg = f.layers.Background();
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 6; ++x) bg.SetPixel(x, y, x < 3 ? TRGB{0, 0, 255} : TRGB{255, 0, 0});
  TIEMagicWandTool tool(f.env);
  tool.Tolerance = 0;
  f.Click(tool, {1.5, 2.5});
  EXPECT_EQ(f.selection.BoundingRect(), QRect(0, 0, 3, 6));
  EXPECT_EQ(f.selectionChanges, 1);

  // Cancel between press and release restores what was there.
  tool.Begin(f.At({4.5, 0.5}, Qt::ShiftModifier));
  EXPECT_EQ(f.selection.BoundingRect(), QRect(0, 0, 6, 6));  // shown at the press
  tool.Cancel();
  EXPECT_EQ(f.selection.BoundingRect(), QRect(0, 0, 3, 6));

  // A 2 x 2 layer at (3, 3) that is current: the wand reads it, placed where it is.
  auto layer = std::make_unique<TIEImageLayer>(TIEBitmap(2, 2, ie8g));
  layer->Bitmap.Scanline(1)[1] = 200;
  layer->PosX = 3;
  layer->PosY = 3;
  f.layers.Add(std::move(layer));
  f.Click(tool, {3.5, 3.5});
  EXPECT_EQ(f.Art(), Rows({"......", "......", "......", "...##.", "...#..", "......"}));

  // With SampleMerged the picture of all layers is read instead.
  tool.SampleMerged = true;
  f.Click(tool, {0.5, 0.5});
  EXPECT_EQ(f.selection.BoundingRect(), QRect(0, 0, 3, 6));
}

TEST(SelectionTools, SelectionFollowsTheCanvasOfTheLayers) {
  Fixture f;
  f.selection.SetCanvasSize(QSize(20, 20));
  f.selection.SelectRect(QRect(4, 4, 10, 10));
  TIERectSelectTool tool(f.env);
  f.Drag(tool, {{0, 0}, {1, 1}}, Qt::ShiftModifier);
  EXPECT_EQ(f.selection.CanvasSize(), QSize(6, 6));
  EXPECT_EQ(f.selection.BoundingRect(), QRect(0, 0, 6, 6));
}

// The wand on a hand-drawn picture: a ring of red around a blue hole, a red cell touching the
// ring only at a corner, and a dark red cell that a tolerance of 40 takes in. Shift adds the hole,
// Alt takes the ring away again, and a click without a modifier starts anew.
TEST(SelectionTools, MagicWandMasksMatchHandDrawnExpectations) {
  const char* picture[] = {
      "rrrr..",  //
      "rbbr..",  //
      "rbbd..",  //
      "rrrr..",  //
      "....r.",  //
      "......",  //
  };
  Fixture f;
  TIEBitmap& bg = f.layers.Background();
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 6; ++x) {
      const char c = picture[y][x];
      bg.SetPixel(x, y,
                  c == 'r'   ? TRGB{255, 0, 0}
                  : c == 'd' ? TRGB{220, 0, 0}
                  : c == 'b' ? TRGB{0, 0, 255}
                             : TRGB{255, 255, 255});
    }
  f.selection.SetCanvasSize(QSize(6, 6));
  TIEMagicWandTool tool(f.env);
  tool.Tolerance = 0;
  f.Click(tool, {0.5, 0.5});
  EXPECT_EQ(f.Art(), Rows({"####..", "#..#..", "#.....", "####..", "......", "......"}));
  tool.Tolerance = 40;
  f.Click(tool, {0.5, 0.5});
  EXPECT_EQ(f.Art(), Rows({"####..", "#..#..", "#..#..", "####..", "......", "......"}));
  f.Click(tool, {1.5, 1.5}, Qt::ShiftModifier);
  EXPECT_EQ(f.Art(), Rows({"####..", "####..", "####..", "####..", "......", "......"}));
  f.Click(tool, {3.5, 0.5}, Qt::AltModifier);
  EXPECT_EQ(f.Art(), Rows({"......", ".##...", ".##...", "......", "......", "......"}));
  tool.Contiguous = false;
  f.Click(tool, {0.5, 0.5});  // every red, the corner cell too
  EXPECT_EQ(f.Art(), Rows({"####..", "#..#..", "#..#..", "####..", "....#.", "......"}));
  f.Click(tool, {5.5, 5.5});
  EXPECT_EQ(f.Art(), Rows({"....##", "....##", "....##", "....##", "####.#", "######"}));
}

// A lasso drawn with the pointer round a concave shape (an L), then a second one with Alt that
// cuts a notch out of it and one with Shift that adds a separate piece; pixels count when their
// centre lies inside.
TEST(SelectionTools, LassoMasksMatchHandDrawnExpectations) {
  Fixture f;
  f.selection.SetCanvasSize(QSize(6, 6));
  TIELassoSelectTool tool(f.env);
  tool.Antialias = false;
  f.Drag(tool, {{0, 0}, {2, 0}, {2, 4}, {5, 4}, {5, 6}, {0, 6}});
  EXPECT_EQ(f.Art(), Rows({"##....", "##....", "##....", "##....", "#####.", "#####."}));
  f.Drag(tool, {{1, 1}, {6, 1}, {6, 5}, {1, 5}}, Qt::AltModifier);
  EXPECT_EQ(f.Art(), Rows({"##....", "#.....", "#.....", "#.....", "#.....", "#####."}));
  // A triangle: the centres below its slanted side are left out, those on it count in.
  f.Drag(tool, {{3, 0}, {6, 0}, {6, 3}}, Qt::ShiftModifier);
  EXPECT_EQ(f.Art(), Rows({"##.###", "#...##", "#....#", "#.....", "#.....", "#####."}));
}
