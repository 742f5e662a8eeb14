// The layer panels' loaders and appliers, and the layer list's texts.
#include <gtest/gtest.h>

#include <QLocale>

#include "app/LayerPanels.h"

using namespace daubery;
using namespace ie;

namespace {

// Runs with a locale whose decimal separator is a point and thousands separator a comma.
class LayerPanelsTest : public ::testing::Test {
 protected:
  // The default locale is process-wide state. A default-constructed QLocale copies the one in
  // force, so it has to be saved before setDefault replaces it. Expected texts such as "0.5" and
  // "1,024" are written for the United States locale.
  void SetUp() override {
    saved = QLocale();
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
  }
  // Puts the earlier locale back, so that tests which run later in the same process do not inherit
  // this one.
  void TearDown() override { QLocale::setDefault(saved); }
  QLocale saved;
  // gtest builds a new fixture for each test, so every test starts from the controls' initial
  // values. Within one test the values carry over from step to step.
  TLayerControls c;
};

}  // namespace

TEST_F(LayerPanelsTest, ImageControlsReachImageLayersOnly) {
  TIEImageLayer image(TIEBitmap(4, 4));
  // The track bar counts hundredths: position 50 becomes an opacity of 0.5, and applying also
  // rewrites the label beside the bar.
  c.LayerOpacityTrackBar1 = 50;
  c.LayerTransparencyTrackBar1 = 200;
  // The list index is used directly as the number of the render operation, so index 11 must arrive
  // as operation 11.
  c.LayerOperation1 = 11;  // "Screen"
  c.LayerAntialias1 = true;
  c.LayerAlphaEdgeFeathering1 = "3";
  ASSERT_TRUE(ApplyImageLayerControls(c, image));
  EXPECT_DOUBLE_EQ(image.Opacity, 0.5);
  EXPECT_EQ(c.LayerOpacityLabel1, "0.5");
  EXPECT_EQ(image.Transparency, 200);
  EXPECT_EQ(int(image.Operation), 11);
  EXPECT_TRUE(image.AntiAlias);
  EXPECT_EQ(image.AlphaEdgeFeathering, 3);
  EXPECT_EQ(image.FillGradient, gpgNone);  // the list has no selection
  // Position 100 gives the label "1", without a decimal part.
  c.LayerOpacityTrackBar1 = 100;
  c.LayerFillGradient1 = 3;
  ASSERT_TRUE(ApplyImageLayerControls(c, image));
  EXPECT_EQ(c.LayerOpacityLabel1, "1");
  EXPECT_EQ(int(image.FillGradient), 3);

  for (TIELayerKind kind : {ielkShape, ielkLine, ielkPolyline, ielkText}) {
    auto other = CreateLayer(kind);
    // The key taken before the refused apply is compared afterwards, which catches a change to
    // other properties that go into the key, not just to the opacity.
    const std::uint64_t key = other->RenderKey();
    // Written to the layer, position 50 would give 0.5, so an opacity still at 1.0 shows that the
    // apply was refused before this step.
    c.LayerOpacityTrackBar1 = 50;
    EXPECT_FALSE(ApplyImageLayerControls(c, *other));
    EXPECT_DOUBLE_EQ(other->Opacity, 1.0);
    EXPECT_EQ(other->RenderKey(), key);
  }
}

// The apply works step by step and has no rollback. Transparency is written first, then the
// feathering text fails to convert, and the antialias step after it is not reached. The caller is
// left with a partly updated layer.
TEST_F(LayerPanelsTest, ANonIntegerFeatheringStopsAfterTheStepsBeforeIt) {
  TIEImageLayer image(TIEBitmap(4, 4));
  // Starts opposite to the control's value of true, so a flag that is still false proves the step
  // was skipped.
  image.AntiAlias = false;
  c.LayerTransparencyTrackBar1 = 90;
  c.LayerAlphaEdgeFeathering1 = "4x";
  c.LayerAntialias1 = true;
  EXPECT_THROW(ApplyImageLayerControls(c, image), std::invalid_argument);
  EXPECT_EQ(image.Transparency, 90);
  EXPECT_FALSE(image.AntiAlias);
  try {
    LayerTextToInt("4x");
  } catch (const std::invalid_argument& e) {
    EXPECT_STREQ(e.what(), "'4x' is not a valid integer value");
  }
  // Blanks around the number are accepted, whereas a trailing letter as in "4x" is not.
  EXPECT_EQ(LayerTextToInt(" 12 "), 12);
}

// While no magnify style is selected, the whole group is refused, including the mask flag, which
// has nothing to do with magnifying. Once a style is chosen, the same control values go through
// together.
TEST_F(LayerPanelsTest, TheImageLayerGroupWaitsForAMagnifyStyle) {
  TIEImageLayer image(TIEBitmap(4, 4));
  c.LayerMask1 = true;
  // The control counts tenths: 250 becomes a rate of 25.0.
  c.LayerMagnification1 = 250;
  EXPECT_FALSE(ApplyImageLayerGroup(c, image));
  EXPECT_FALSE(image.IsMask);
  c.MagnificationStyle1 = 1;  // "Ellipse"
  c.MagnificationLayer1 = true;
  ASSERT_TRUE(ApplyImageLayerGroup(c, image));
  EXPECT_TRUE(image.IsMask);
  EXPECT_TRUE(image.Magnify.Enabled);
  EXPECT_EQ(image.Magnify.Style, iemEllipse);
  EXPECT_DOUBLE_EQ(image.Magnify.Rate, 25.0);
  EXPECT_EQ(image.Magnify.Source, iemBackgroundLayer);  // no source picked
  auto shape = CreateLayer(ielkShape);
  // The style is still selected here, so this refusal comes from the layer's kind alone.
  EXPECT_FALSE(ApplyImageLayerGroup(c, *shape));
  EXPECT_FALSE(shape->IsMask);
}

// Each loader checks the layer's kind first. The image and text loaders leave the blue in the
// controls when handed a shape, and only the shape loader replaces it with the layer's red.
TEST_F(LayerPanelsTest, LoadingAKindOnlyLoadsLayersOfThatKind) {
  auto shape = CreateLayer(ielkShape);
  shape->BorderColor = clRed;
  c.LayerBorderColor1 = clBlue;
  LoadImageLayerControls(*shape, c);
  LoadTextLayerControls(*shape, c);
  EXPECT_EQ(c.LayerBorderColor1, clBlue);
  LoadShapeLayerControls(*shape, c);
  EXPECT_EQ(c.LayerBorderColor1, clRed);
}

// Loading a layer into the panels and applying them to a fresh layer of its kind gives the
// properties that panel carries; the loaded layer stays as it was.
TEST_F(LayerPanelsTest, LoadThenApplyCarriesEachKindsPanel) {
  {
    TIEShapeLayer src;
    src.Shape = iesHeart;
    src.BorderColor = clMaroon;
    src.FillColor = clNavy;
    src.BorderWidth = 7;
    // Loading should only read the layer, so its key must be the same before and after.
    const std::uint64_t key = src.RenderKey();
    LoadShapeLayerControls(src, c);
    EXPECT_EQ(src.RenderKey(), key);
    TIEShapeLayer dst;
    ASSERT_TRUE(ApplyShapeLayerControls(c, dst));
    EXPECT_EQ(dst.Shape, iesHeart);
    EXPECT_EQ(dst.BorderColor, clMaroon);
    EXPECT_EQ(dst.FillColor, clNavy);
    EXPECT_EQ(dst.BorderWidth, 7);
  }
  {
    TIELineLayer src;
    src.SetLineColor(clOlive);
    src.SetLineFillColor(clTeal);
    src.SetLineWidth(12);
    LoadLineLayerControls(src, c);
    // The line width passes through the controls as text: 12 is loaded as "12" and converted back
    // to a number on apply.
    EXPECT_EQ(c.LineWidth1, "12");
    TIELineLayer dst;
    ASSERT_TRUE(ApplyLineLayerControls(c, dst));
    EXPECT_EQ(dst.LineColor(), clOlive);
    EXPECT_EQ(dst.LineFillColor(), clTeal);
    EXPECT_EQ(dst.LineWidth(), 12);
    EXPECT_EQ(dst.ShapeSize, 5);
  }
  {
    TIEPolylineLayer src;
    src.PolylineClosed = true;
    src.BorderWidth = 3;
    src.BorderColor = clPurple;
    src.FillColor = clAqua;
    src.Transparency = 77;
    // The opacity goes out as track bar position 25 with the label "0.25" and comes back as 25 /
    // 100.
    src.Opacity = 0.25;
    src.Operation = TIERenderOperation(4);
    LoadPolylineLayerControls(src, c);
    EXPECT_EQ(c.TrackBarPolylineLayerOpacity1, 25);
    EXPECT_EQ(c.LabelPolylineLayerOpacity1, "0.25");
    TIEPolylineLayer dst;
    ASSERT_TRUE(ApplyPolylineLayerControls(c, dst));
    EXPECT_TRUE(dst.PolylineClosed);
    EXPECT_EQ(dst.BorderWidth, 3);
    EXPECT_EQ(dst.BorderColor, clPurple);
    EXPECT_EQ(dst.FillColor, clAqua);
    EXPECT_EQ(dst.Transparency, 77);
    EXPECT_DOUBLE_EQ(dst.Opacity, 0.25);
    EXPECT_EQ(int(dst.Operation), 4);
  }
  {
    TIETextLayer src;
    src.Text = "Hello";
    src.Font.Name = "DejaVu Serif";
    src.Font.Height = -20;
    // Bold is set so that the result can differ: name and height reach the new layer, while its
    // font stays regular.
    src.Font.Bold = true;
    src.Alignment = iejRight;
    src.Layout = ielBottom;
    src.BorderShape = iesHeart;
    src.TextOverflow = ieoHide;
    src.WordWrap = false;
    src.ReadOnly = true;
    LoadTextLayerControls(src, c);
    TIETextLayer dst;
    ASSERT_TRUE(ApplyTextLayerControls(c, dst));
    EXPECT_EQ(dst.Text, "Hello");
    EXPECT_EQ(dst.Font.Name, "DejaVu Serif");
    EXPECT_EQ(dst.Font.Height, -20);
    EXPECT_FALSE(dst.Font.Bold);  // the style is not carried
    EXPECT_EQ(dst.Alignment, iejRight);
    EXPECT_EQ(dst.Layout, ielBottom);
    EXPECT_EQ(dst.BorderShape, iesHeart);
    EXPECT_EQ(dst.TextOverflow, ieoHide);
    EXPECT_FALSE(dst.WordWrap);
    EXPECT_TRUE(dst.ReadOnly);
  }
}

// Opacity times 100 is rounded to the nearest position, and an exact half goes to the even
// neighbour: 12.5 becomes 12 and 37.5 becomes 38. Rounding halves up would give 13 for the first.
// Both fractions are exact in binary, so they really are halves.
TEST_F(LayerPanelsTest, PolylineOpacityRoundsHalvesToEven) {
  const std::pair<double, int> cases[] = {{0.125, 12}, {0.375, 38}, {1.0, 100}, {0.0, 0}};
  for (auto [opacity, position] : cases) {
    TIEPolylineLayer l;
    l.Opacity = opacity;
    LoadPolylineLayerControls(l, c);
    EXPECT_EQ(c.TrackBarPolylineLayerOpacity1, position) << opacity;
  }
}

// An index of -1 means that nothing is selected in the list. The apply must then keep the layer's
// own shape instead of turning -1 into a shape number.
TEST_F(LayerPanelsTest, TextShapeStaysWithoutASelection) {
  TIETextLayer l;
  l.BorderShape = iesEllipse;
  c.TextLayerShape1 = -1;
  ApplyTextLayerControls(c, l);
  EXPECT_EQ(l.BorderShape, iesEllipse);
}

TEST_F(LayerPanelsTest, LayerListTexts) {
  // The angle kind has no word of its own and yields an empty text, not an error.
  const std::pair<TIELayerKind, const char*> kinds[] = {{ielkImage, "Image"}, {ielkShape, "Shape"},
                                                        {ielkLine, "Line"},   {ielkPolyline, "Polyline"},
                                                        {ielkText, "Text"},   {ielkAngle, ""}};
  for (auto [kind, word] : kinds) EXPECT_EQ(LayerKindName(*CreateLayer(kind)), word);
  auto text = CreateLayer(ielkText);
  text->Name = "Text Layer 2";
  text->PosX = 1024;
  text->PosY = -3;
  text->SetWidth(300);
  // A value above a million needs two separators, 1,500,000, and the -3 above checks that the sign
  // is kept.
  text->SetHeight(1500000);
  EXPECT_EQ(LayerListTopText(*text), "Kind: Text     Name: Text Layer 2");
  EXPECT_EQ(LayerListInfoText(*text), "X: 1,024     Y: -3     Width: 300     Height: 1,500,000");
}
