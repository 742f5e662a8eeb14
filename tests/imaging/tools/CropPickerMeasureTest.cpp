/*
 * Drives the crop, colour picker and measure tools with pointer events from a PaintFixture, then
 * compares the bitmaps, layers, chosen colours and undo captions they leave. The main crop test
 * changes one rectangle step by step, so its expected values depend on the drags before them. The
 * picker and measure tests catch the tools' callbacks in local variables.
 */
#include <gtest/gtest.h>

#include "PaintFixture.h"
#include "imaging/tools/CropTool.h"
#include "imaging/tools/PickerTools.h"

using namespace painttest;

namespace {
// Stores each pixel's position in its colour, y as green and x as red, so that a pixel read after
// a crop tells where it came from. Coordinates above 255 would wrap and lose that meaning.
void numberPixels(TIEBitmap& b) {
  for (int y = 0; y < b.Height(); ++y)
    for (int x = 0; x < b.Width(); ++x) b.Pixels(x, y) = TRGB{0, std::uint8_t(y), std::uint8_t(x)};
}
}  // namespace

TEST(CropTool, DragHandlesAndApply) {
  PaintFixture f(20, 20);
  numberPixels(f.Bmp());
  TIECropTool crop(f.env);
  crop.HandleSize = 1;
  f.Drag(crop, {{2.2, 3.4}, {6.6, 5.8}, {8.4, 9.6}});
  // Edges go to the nearest pixel boundary: 2.2 to 2, 3.4 to 3, 8.4 to 8 and 9.6 to 10. A QRect
  // made of two points includes the second one, hence (7, 9).
  EXPECT_EQ(crop.CropRect(), QRect(QPoint(2, 3), QPoint(7, 9)));
  EXPECT_FALSE(crop.Preview().empty());
  // The right edge's handle moves the right edge only; dragging inside moves the rectangle.
  EXPECT_EQ(crop.GripAt(QPointF(8, 6)), TIECropTool::Right);
  EXPECT_EQ(crop.GripAt(QPointF(2, 3)), TIECropTool::TopLeft);
  EXPECT_EQ(crop.GripAt(QPointF(15, 15)), TIECropTool::New);
  f.Drag(crop, {{8, 6}, {12, 6}});
  EXPECT_EQ(crop.CropRect(), QRect(QPoint(2, 3), QPoint(11, 9)));
  // The press lands away from the handles, so the whole rectangle shifts by (1, 1) and keeps its
  // size of 10 x 7.
  f.Drag(crop, {{5, 6}, {6, 7}});
  EXPECT_EQ(crop.CropRect(), QRect(QPoint(3, 4), QPoint(12, 10)));
  // Cancel in the middle of a drag keeps the rectangle it had.
  crop.Begin(f.At({5, 6}));
  crop.Move(f.At({1, 1}));
  crop.Cancel();
  EXPECT_EQ(crop.CropRect(), QRect(QPoint(3, 4), QPoint(12, 10)));

  crop.SaveSnapshot();
  crop.SaveSnapshot();
  EXPECT_EQ(f.undo.captions, (std::vector<QString>{"Crop 1", "Crop 2"}));
  ASSERT_TRUE(crop.Apply());
  EXPECT_EQ(f.Bmp().Width(), 10);
  EXPECT_EQ(f.Bmp().Height(), 7);
  // The crop began at (3, 4), so the pixel with green 4 and red 3 is now the origin.
  EXPECT_EQ(f.Bmp().GetPixel(0, 0), (TRGB{0, 4, 3}));
  EXPECT_EQ(f.layers.CanvasRect(), QRect(0, 0, 10, 7));
  EXPECT_TRUE(crop.CropRect().isEmpty());
  // The first Apply used up the rectangle, so this one has nothing to cut.
  EXPECT_FALSE(crop.Apply());
  EXPECT_EQ(f.undo.captions.size(), 2u);  // apply records nothing of its own
}

TEST(CropTool, ALayerAboveKeepsItsPlaceAndARectangleIsClippedToTheCanvas) {
  PaintFixture f(30, 30);
  auto layer = std::make_unique<TIEImageLayer>(TIEBitmap(10, 10, ie24RGB));
  numberPixels(layer->Bitmap);
  layer->PosX = 10;
  layer->PosY = 10;
  f.layers.Add(std::move(layer));
  TIECropTool crop(f.env);
  crop.UndoOnApply = true;
  f.Drag(crop, {{-5, -5}, {14, 15}});
  EXPECT_EQ(crop.CropRect(), QRect(QPoint(0, 0), QPoint(13, 14)));
  ASSERT_TRUE(crop.Apply());
  const TIEImageLayer* l = f.layers.ImageLayer(1);
  // The layer spans 10 to 20 both ways and the crop ends at x = 14 and y = 15, which leaves 4 x 5
  // pixels in the same place.
  EXPECT_EQ(l->Rect(), QRect(10, 10, 4, 5));
  EXPECT_EQ(l->Bitmap.GetPixel(0, 0), (TRGB{0, 0, 0}));
  EXPECT_EQ(l->Bitmap.GetPixel(3, 4), (TRGB{0, 4, 3}));
  EXPECT_EQ(f.Bmp().Width(), 30);
  EXPECT_EQ(f.undo.captions, std::vector<QString>{"Crop 1"});
}

TEST(ColorPicker, PicksIntoEitherColourAndReportsThePixel) {
  PaintFixture f(8, 8);
  f.Bmp().Pixels(3, 4) = TRGB{10, 20, 30};
  f.Bmp().AlphaChannel()->Scanline(4)[3] = 128;
  TIEColorPickerTool picker(f.env);
  TIEPixelInfo hovered, picked;
  int target = 0;
  picker.Hover = [&](const TIEPixelInfo& i) { hovered = i; };
  picker.Picked = [&](const TIEPixelInfo& i, int t) {
    picked = i;
    target = t;
  };
  picker.Move(f.At({3.5, 4.5}, Qt::NoButton));
  EXPECT_TRUE(hovered.Inside);
  EXPECT_EQ(hovered.Color, RGBColor(30, 20, 10));
  EXPECT_EQ(hovered.Alpha, 128);
  // 128 of 255 is 50.2 percent, reported as 50.
  EXPECT_EQ(hovered.Opacity, 50);
  EXPECT_EQ(f.env.Color1, clBlack);  // hovering picks nothing
  f.Click(picker, {3.5, 4.5});
  EXPECT_EQ(f.env.Color1, RGBColor(30, 20, 10));
  EXPECT_EQ(target, 1);
  f.Click(picker, {0.5, 0.5}, Qt::RightButton);
  EXPECT_EQ(f.env.Color2, clWhite);
  EXPECT_EQ(target, 2);
  picker.Target = 2;
  f.Click(picker, {3.5, 4.5});
  EXPECT_EQ(f.env.Color2, RGBColor(30, 20, 10));
  // The canvas ends at x = 8. Truncating -0.5 would give column 0, so the second check needs the
  // position rounded down to count as outside.
  EXPECT_FALSE(PixelInfoAt(f.layers, {8.5, 1}).Inside);
  EXPECT_FALSE(PixelInfoAt(f.layers, {-0.5, 1}).Inside);
}

TEST(MeasureTool, ADragAddsALineLayerWithItsLength) {
  PaintFixture f(100, 100);
  TIEMeasureTool measure(f.env);
  double reported = 0;
  TIELayer* styled = nullptr;
  measure.Measured = [&](TIELayer& l, double len) {
    styled = &l;
    reported = len;
  };
  f.Click(measure, {5, 5});
  EXPECT_EQ(f.layers.LayersCount(), 1);
  measure.Begin(f.At({10, 20}));
  measure.Move(f.At({30, 30}));
  ASSERT_EQ(measure.Preview().size(), 1u);
  // The release point counts, not the last move: 30 across and 40 down give a length of 50.
  measure.End(f.At({40, 60}));
  EXPECT_DOUBLE_EQ(measure.Length(), 50.0);
  ASSERT_EQ(f.layers.LayersCount(), 2);
  EXPECT_EQ(f.layers.LayersCurrent(), 1);
  ASSERT_EQ(f.layers.CurrentLayer()->Kind(), ielkLine);
  const auto* line = static_cast<const TIELineLayer*>(f.layers.CurrentLayer());
  EXPECT_EQ(styled, f.layers.CurrentLayer());
  EXPECT_DOUBLE_EQ(reported, 50.0);
  EXPECT_EQ(line->StartPoint, QPointF(10, 20));
  EXPECT_EQ(line->EndPoint, QPointF(40, 60));
  EXPECT_EQ(line->RulerMode, iermLabel);
  EXPECT_EQ(line->LabelText, "50.0 px");
  // Both end pixels count, so 10 to 40 is 31 wide and 20 to 60 is 41 high.
  EXPECT_TRUE(line->Rect().contains(QRect(10, 20, 31, 41)));
  EXPECT_TRUE(measure.Preview().empty());
}
