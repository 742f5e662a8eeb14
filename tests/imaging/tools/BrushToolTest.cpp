#include <gtest/gtest.h>

#include <algorithm>

#include "PaintFixture.h"
#include "imaging/core/Parallel.h"
#include "imaging/tools/BrushTool.h"

using namespace painttest;

namespace {

bool painted(const TIEBitmap& b, int x, int y) { return b.GetPixel(x, y) != TRGB{255, 255, 255}; }

// A 4 x 4 image of four colours, one per quarter.
TIEBitmap quarters() {
  TIEBitmap img(4, 4, ie24RGB);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x)
      img.Pixels(x, y) = x < 2 ? (y < 2 ? Rgb(clRed) : Rgb(clLime)) : (y < 2 ? Rgb(clBlue) : Rgb(clBlack));
  return img;
}

}  // namespace

TEST(BrushTool, FastDiagonalDragHasNoGapWiderThanTheStep) {
  for (const TIEPaintMode mode : {iepmContinuous, iepmDiscrete})
    for (const int size : {1, 5})
      for (const int step : {0, 1, 3, 5, 8, 20}) {
        PaintFixture f(100, 100);
        TIEBrushTool brush(f.env);
        brush.Settings.BrushSize = size;
        brush.Settings.BrushStep = step;
        brush.Settings.PaintMode = mode;
        brush.Settings.BrushShape = iecsRectangle;
        f.Drag(brush, {{2.5, 2.5}, {95.5, 95.5}});  // one event across the whole page
        int gap = 0, widest = 0;
        for (int k = 2; k <= 95; ++k) {
          gap = painted(f.Bmp(), k, k) ? 0 : gap + 1;
          widest = std::max(widest, gap);
        }
        EXPECT_LE(widest, std::max(0, step - size)) << "mode " << mode << " size " << size << " step " << step;
        EXPECT_TRUE(painted(f.Bmp(), 2, 2));
        if (mode == iepmContinuous) EXPECT_TRUE(painted(f.Bmp(), 95, 95));  // reaches the release point
      }
}

// A fast drag arrives as a few mouse events far apart, at uneven distances. With a one-pixel
// brush each dab marks the pixel under its centre, so the painted pixels show where the dabs lay:
// along the whole path they follow each other at the step, within the pixel rounding, so there is
// no gap wider than the step, and the spacing carries on across the events instead of starting
// again at each one (which would crowd dabs together at every event).
TEST(BrushTool, DabsKeepTheStepAcrossFastMouseEvents) {
  const double fractions[] = {0, 0.13, 0.31, 0.32, 0.58, 0.77, 1.0};
  for (const QLineF path : {QLineF(2.5, 2.5, 95.5, 95.5), QLineF(2.5, 10.5, 97.5, 40.5), QLineF(90.5, 3.5, 7.5, 60.5)})
    for (const TIEPaintMode mode : {iepmContinuous, iepmDiscrete})
      for (const int step : {0, 3, 7, 20}) {
        SCOPED_TRACE(testing::Message() << "path to " << path.p2().x() << "," << path.p2().y() << " mode " << int(mode)
                                        << " step " << step);
        PaintFixture f(100, 100);
        TIEBrushTool brush(f.env);
        brush.Settings.BrushSize = 1;
        brush.Settings.BrushStep = step;
        brush.Settings.PaintMode = mode;
        brush.Settings.BrushShape = iecsRectangle;
        const double spacing = brush.Spacing();
        brush.Begin(f.At(path.pointAt(0)));
        for (const double t : fractions) brush.Move(f.At(path.pointAt(t)));
        brush.End(f.At(path.p2()));
        // The painted pixels in order along the path.
        std::vector<double> along;
        for (int y = 0; y < 100; ++y)
          for (int x = 0; x < 100; ++x)
            if (painted(f.Bmp(), x, y)) {
              const QPointF c(x + 0.5, y + 0.5);
              const QPointF d = c - path.p1();
              const QPointF u = (path.p2() - path.p1()) / path.length();
              // Nothing strays from the path.
              EXPECT_LE(std::abs(d.x() * u.y() - d.y() * u.x()), 0.75) << x << "," << y;
              along.push_back(d.x() * u.x() + d.y() * u.y());
            }
        std::sort(along.begin(), along.end());
        ASSERT_GE(along.size(), 2u);
        EXPECT_LE(along.front(), 0.75);  // from the press
        EXPECT_GE(along.back(), path.length() - spacing - 1.5);
        // A continuous stroke also reaches the release point; its last dab may be closer.
        const std::size_t gaps = along.size() - 1 - (mode == iepmContinuous ? 1 : 0);
        for (std::size_t i = 0; i < gaps; ++i) {
          const double gap = along[i + 1] - along[i];
          EXPECT_LE(gap, spacing + 1.5) << "after " << along[i];
          if (spacing >= 3) EXPECT_GE(gap, spacing - 1.5) << "after " << along[i];
        }
      }
}

TEST(BrushTool, OneUndoStepPerStrokeRestoresTheBytes) {
  PaintFixture f;
  TIEBrushTool brush(f.env);
  brush.Settings.BrushSize = 3;
  const TIEBitmap before = f.Bmp();
  f.Drag(brush, {{2, 2}, {5, 4}, {9, 8}, {14, 20}, {20, 20}});
  const TIEBitmap afterFirst = f.Bmp();
  f.Drag(brush, {{20, 2}, {25, 8}, {30, 30}}, Qt::RightButton);
  ASSERT_EQ(f.undo.captions, (std::vector<QString>{"Brush 1", "Brush 2"}));
  EXPECT_TRUE(f.undo.snapshots[0].SamePixels(before));
  EXPECT_TRUE(f.undo.snapshots[1].SamePixels(afterFirst));
  EXPECT_FALSE(afterFirst.SamePixels(before));
  // The right button paints with Color 2.
  EXPECT_EQ(f.Bmp().GetPixel(30, 30), Rgb(clYellow));
  EXPECT_EQ(f.Bmp().GetPixel(20, 20), Rgb(clRed));
}

TEST(BrushTool, CancelPutsBackEveryByteAndTheAlphaChannel) {
  PaintFixture f;
  TIEBrushTool brush(f.env);
  brush.Settings.TransparencyMode = ietmReplace;
  brush.Settings.Transparency = 100;
  const TIEBitmap before = f.Bmp();
  brush.Begin(f.At({4, 4}));
  brush.Move(f.At({28, 28}));
  EXPECT_TRUE(f.Bmp().HasAlphaChannel());
  brush.Cancel();
  EXPECT_FALSE(brush.Active());
  EXPECT_TRUE(f.Bmp().SamePixels(before));
}

TEST(BrushTool, EveryBlendOperationMatchesBlendColors) {
  const BlendRGB s{30, 160, 220}, d{200, 100, 50};
  for (int op = 0; op < kRenderOperationCount; ++op)
    for (const TIETransparencyMode tm : {ietmCompositing, ietmReplace}) {
      PaintFixture f(8, 8, ie24RGB, RGBColor(d.r, d.g, d.b));
      TIEBrushTool brush(f.env);
      brush.Settings.BrushColor = RGBColor(s.r, s.g, s.b);
      brush.Settings.Operation = TIERenderOperation(op);
      brush.Settings.TransparencyMode = tm;
      brush.Settings.BrushSize = 3;
      brush.Settings.BrushShape = iecsRectangle;
      f.Click(brush, {4.5, 4.5});
      const BlendRGB want = BlendColors(TIERenderOperation(op), s, d);
      const TRGB got = f.Bmp().GetPixel(4, 4);
      EXPECT_EQ((BlendRGB{got.r, got.g, got.b}), want) << RenderOperationCaption(TIERenderOperation(op));
      EXPECT_EQ(f.Bmp().GetPixel(0, 0), (TRGB{50, 100, 200}));
      EXPECT_FALSE(f.Bmp().HasAlphaChannel());
    }
}

TEST(BrushTool, FillsAndPaintModesTable) {
  for (int fill = 0; fill < kBrushFillCount; ++fill)
    for (const TIEPaintMode mode : {iepmContinuous, iepmDiscrete, iepmStamp}) {
      SCOPED_TRACE(testing::Message() << "fill " << fill << " mode " << int(mode));
      PaintFixture f(32, 32, ie24RGB, clWhite);
      f.Bmp().AlphaChannel();
      TIEBrushTool brush(f.env);
      TIEBrushSettings& s = brush.Settings;
      s.BrushFill = TIEBrushFill(fill);
      s.PaintMode = mode;
      s.BrushSize = 7;
      s.BrushShape = iecsRectangle;  // whole pixels: no soft edge mixes the colours
      s.BrushColor = clRed;
      s.BrushColor2 = clBlue;
      s.BrushImage = quarters();
      f.Drag(brush, {{8.5, 16.5}, {16.5, 16.5}, {24.5, 16.5}});
      int changed = 0, outside = 0;
      for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
          const bool c = f.Bmp().GetPixel(x, y) != TRGB{255, 255, 255} || f.Bmp().Alpha(x, y) != 255;
          changed += c;
          outside += c && (y < 12 || y > 20 || x < 4 || x > 28);
        }
      EXPECT_GT(changed, 0);
      EXPECT_EQ(outside, 0);
      const TRGB mid = f.Bmp().GetPixel(16, 16);
      switch (s.BrushFill) {
        case iebfSolid:
          EXPECT_EQ(mid, Rgb(clRed));
          EXPECT_EQ(f.Bmp().Alpha(16, 16), 255);
          break;
        case iebfGradient:
          if (mode == iepmContinuous) EXPECT_EQ(mid, Rgb(clRed));  // Color 1 along the middle
          EXPECT_GT(f.Bmp().GetPixel(16, 13).b, 0);                // towards Color 2 at the edge
          break;
        case iebfSpray:
          EXPECT_LT(changed, 7 * 24);  // scattered, not solid
          break;
        case iebfEraser:
          EXPECT_EQ(f.Bmp().Alpha(16, 16), 0);
          EXPECT_EQ(mid, (TRGB{255, 255, 255}));
          break;
        case iebfImage: {
          // Each stamp shows the four colours of the image.
          bool red = false, black = false;
          for (int y = 12; y <= 20; ++y)
            for (int x = 4; x <= 28; ++x) {
              red |= f.Bmp().GetPixel(x, y) == Rgb(clRed);
              black |= f.Bmp().GetPixel(x, y) == Rgb(clBlack);
            }
          EXPECT_TRUE(red && black);
          break;
        }
        default:  // textures: colours of the image only
          for (int y = 12; y <= 20; ++y)
            for (int x = 4; x <= 28; ++x) {
              const TRGB p = f.Bmp().GetPixel(x, y);
              if (p == TRGB{255, 255, 255}) continue;
              EXPECT_TRUE(p == Rgb(clRed) || p == Rgb(clLime) || p == Rgb(clBlue) || p == Rgb(clBlack))
                  << x << "," << y;
            }
      }
    }
}

TEST(BrushTool, ContinuousStrokeIsEvenDiscreteDabsBuildUp) {
  for (const TIEPaintMode mode : {iepmContinuous, iepmDiscrete}) {
    PaintFixture f(40, 12);
    TIEBrushTool brush(f.env);
    brush.Settings.PaintMode = mode;
    brush.Settings.Transparency = 128;
    brush.Settings.BrushSize = 5;
    brush.Settings.BrushShape = iecsRectangle;
    f.Drag(brush, {{5.5, 6.5}, {35.5, 6.5}});
    const TRGB a = f.Bmp().GetPixel(10, 6), b = f.Bmp().GetPixel(25, 6);
    if (mode == iepmContinuous) {
      EXPECT_EQ(a, (TRGB{127, 127, 255}));
      EXPECT_EQ(b, a);
    } else {
      EXPECT_LT(a.g, 100);  // overlapping dabs lay over each other
    }
  }
}

TEST(BrushTool, ReplaceWritesTheTransparencyAsAlpha) {
  PaintFixture f(16, 16);
  TIEBrushTool brush(f.env);
  brush.Settings.TransparencyMode = ietmReplace;
  brush.Settings.Transparency = 128;
  brush.Settings.BrushShape = iecsRectangle;
  brush.Settings.BrushSize = 4;
  f.Click(brush, {8, 8});
  EXPECT_EQ(f.Bmp().GetPixel(8, 8), Rgb(clRed));
  EXPECT_EQ(f.Bmp().Alpha(8, 8), 128);
  EXPECT_EQ(f.Bmp().Alpha(0, 0), 255);
}

TEST(BrushTool, EraserMakesAlphaOnAnOpaqueLayer) {
  PaintFixture f(20, 20);
  TIEBrushTool brush(f.env);
  brush.Settings.BrushFill = iebfEraser;
  brush.Settings.BrushSize = 4;
  brush.Settings.BrushShape = iecsRectangle;
  ASSERT_FALSE(f.Bmp().HasAlphaChannel());
  f.Drag(brush, {{4, 10}, {16, 10}});
  ASSERT_TRUE(f.Bmp().HasAlphaChannel());
  EXPECT_EQ(f.Bmp().Alpha(10, 10), 0);
  EXPECT_EQ(f.Bmp().Alpha(10, 2), 255);
  brush.Settings.EraserOpacity = 0.5;
  f.Drag(brush, {{10, 2}, {10, 3}});
  EXPECT_NEAR(f.Bmp().Alpha(10, 2), 128, 1);
}

TEST(BrushTool, PaintsOnlyInsideTheSelection) {
  PaintFixture f(20, 20);
  f.selection.SelectRect(QRect(0, 0, 10, 20));
  TIEBrushTool brush(f.env);
  brush.Settings.BrushSize = 5;
  f.Drag(brush, {{2, 10}, {18, 10}});
  EXPECT_EQ(f.Bmp().GetPixel(8, 10), Rgb(clRed));
  for (int x = 10; x < 20; ++x)
    for (int y = 0; y < 20; ++y) ASSERT_EQ(f.Bmp().GetPixel(x, y), (TRGB{255, 255, 255})) << x << "," << y;
}

TEST(BrushTool, PaintsTheCurrentLayerInItsOwnCoordinatesAndReportsOnlyWhatChanged) {
  PaintFixture f(200, 200);
  auto layer = std::make_unique<TIEImageLayer>(TIEBitmap(20, 20, ie24RGB));
  layer->Bitmap.Fill(clWhite);
  layer->PosX = 100;
  layer->PosY = 50;
  layer->SetWidth(40);  // shown twice its size
  layer->SetHeight(40);
  f.layers.Add(std::move(layer));
  TIEImageLayer* l = f.layers.ImageLayer(1);
  const int listener = f.layers.RegisterDirtyListener();
  f.layers.TakeDirty(listener);
  TIEBrushTool brush(f.env);
  brush.Settings.BrushSize = 2;
  brush.Settings.BrushShape = iecsRectangle;
  f.Click(brush, {121, 71});  // bitmap (10.5, 10.5): the brush covers bitmap pixel 10 whole
  EXPECT_EQ(l->Bitmap.GetPixel(10, 10), Rgb(clRed));
  EXPECT_EQ(l->Bitmap.GetPixel(5, 5), (TRGB{255, 255, 255}));
  EXPECT_EQ(f.Bmp().GetPixel(120, 70), (TRGB{255, 255, 255}));
  const QRect dirty = f.layers.TakeDirty(listener);
  EXPECT_TRUE(dirty.contains(QRect(120, 70, 2, 2))) << dirty.x() << "," << dirty.y() << " " << dirty.width();
  EXPECT_LE(dirty.width(), 6);
  EXPECT_TRUE(l->Bitmap.Modified);
  // A vector layer as the current layer is not painted.
  f.layers.Add(std::make_unique<TIETextLayer>());
  f.Click(brush, {121, 71});
  EXPECT_EQ(f.undo.captions.size(), 1u);
}

TEST(BrushTool, EveryPixelFormatKeepsItsSizeFormatAndAlpha) {
  for (const TIEPixelFormat pf : {ie1g, ie8p, ie8g, ie16g, ie24RGB, ie32RGB, ie32f, ieCMYK, ie48RGB})
    for (const bool alpha : {false, true}) {
      SCOPED_TRACE(testing::Message() << "format " << int(pf) << " alpha " << alpha);
      PaintFixture f(24, 16, pf, clWhite);
      if (alpha) f.Bmp().AlphaChannel()->Fill(RGBColor(200, 200, 200));
      TIEBrushTool brush(f.env);
      brush.Settings.BrushColor = clBlack;
      brush.Settings.BrushSize = 5;
      f.Drag(brush, {{3, 8}, {20, 8}});
      EXPECT_EQ(f.Bmp().Width(), 24);
      EXPECT_EQ(f.Bmp().Height(), 16);
      EXPECT_EQ(f.Bmp().PixelFormat(), pf);
      EXPECT_EQ(f.Bmp().HasAlphaChannel(), alpha);
      EXPECT_EQ(f.Bmp().GetPixel(10, 8), (TRGB{0, 0, 0}));
      EXPECT_EQ(f.Bmp().GetPixel(10, 1), f.Bmp().GetPixel(0, 0));
      if (alpha) EXPECT_EQ(f.Bmp().Alpha(10, 8), 255);  // laid over: more opaque
    }
}

TEST(CloneTool, CopiesFromTheAlignedOffset) {
  PaintFixture f(40, 40);
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 40; ++x) f.Bmp().Pixels(x, y) = TRGB{0, std::uint8_t(y * 6), std::uint8_t(x * 6)};
  const TIEBitmap original = f.Bmp();
  TIECloneTool clone(f.env);
  clone.Settings.BrushSize = 3;
  clone.Settings.BrushShape = iecsRectangle;
  f.Click(clone, {5.5, 5.5});  // no source yet: nothing happens
  EXPECT_TRUE(f.Bmp().SamePixels(original));
  f.Click(clone, {5.5, 5.5}, Qt::LeftButton, Qt::ControlModifier);
  EXPECT_TRUE(clone.HasSource());
  EXPECT_TRUE(f.undo.captions.empty());
  f.Drag(clone, {{20.5, 20.5}, {24.5, 20.5}});
  EXPECT_EQ(clone.Offset(), QPointF(-15, -15));
  EXPECT_EQ(f.Bmp().GetPixel(20, 20), original.GetPixel(5, 5));
  EXPECT_EQ(f.Bmp().GetPixel(24, 21), original.GetPixel(9, 6));
  // Aligned: the next stroke keeps the offset.
  f.Click(clone, {30.5, 25.5});
  EXPECT_EQ(f.Bmp().GetPixel(30, 25), original.GetPixel(15, 10));
  // Not aligned: each stroke starts again from the source.
  clone.Aligned = false;
  f.Click(clone, {35.5, 35.5});
  EXPECT_EQ(f.Bmp().GetPixel(35, 35), original.GetPixel(5, 5));
  EXPECT_EQ(f.undo.captions.front(), "Clone 1");
  EXPECT_EQ(f.undo.captions.size(), 3u);
}

TEST(CloneTool, AStrokeNeverCopiesItself) {
  PaintFixture f(40, 10);
  f.Bmp().FillRect(QRect(0, 0, 2, 10), clBlack);
  TIECloneTool clone(f.env);
  clone.Settings.BrushSize = 3;
  clone.Settings.BrushShape = iecsRectangle;
  f.Click(clone, {1.5, 5.5}, Qt::LeftButton, Qt::ControlModifier);
  f.Drag(clone, {{3.5, 5.5}, {30.5, 5.5}});  // copies from two pixels to the left
  EXPECT_EQ(f.Bmp().GetPixel(3, 5), (TRGB{0, 0, 0}));
  EXPECT_EQ(f.Bmp().GetPixel(20, 5), (TRGB{255, 255, 255}));
}

TEST(BrushTool, APressOffTheLayerLeavesNoUndoStep) {
  PaintFixture f(10, 10);
  TIEBrushTool brush(f.env);
  brush.Settings.BrushSize = 3;
  f.Drag(brush, {{-20, -20}, {-30, -5}});
  EXPECT_TRUE(f.undo.captions.empty());
  // A stroke that enters the layer saves its step before the first change.
  f.Drag(brush, {{-20, 5}, {5, 5}});
  ASSERT_EQ(f.undo.captions, std::vector<QString>{"Brush 1"});
  EXPECT_EQ(f.undo.snapshots[0].GetPixel(0, 5), (TRGB{255, 255, 255}));
  EXPECT_EQ(f.Bmp().GetPixel(0, 5), Rgb(clRed));
}

TEST(BrushTool, EraserSetupColourIsTheBottomLeftPixel) {
  PaintFixture f(4, 3);
  f.Bmp().Pixels(0, 2) = TRGB{1, 2, 3};
  EXPECT_EQ(EraserSetupColor(f.layers, clNone), RGBColor(3, 2, 1));
  f.layers.Add(std::make_unique<TIEShapeLayer>());
  EXPECT_EQ(EraserSetupColor(f.layers, clWhite), clWhite);
}

// One stroke of a square brush of size 5 from (5.5, 6.5) to (18.5, 6.5) on a 24 x 12 layer, for
// every fill, operation and paint mode, on an opaque and on a fully transparent layer, with both
// transparency modes and two transparencies. Where the footprints reach is known exactly (x 3..20,
// y 4..8; stamps lie side by side and end at x 17): nothing outside changes, colour or alpha.
// Inside, what must hold holds: the alpha a stroke gives a transparent layer is its transparency
// (replace mode always, compositing where each pixel is painted once), the colour there is the
// brush's own for every operation, over an opaque layer the solid colour is the operation's blend
// and no alpha channel appears, and the eraser takes the alpha away.
TEST(BrushTool, FillByOperationByPaintModeKeepsCoverageColourAndAlpha) {
  const TRGB under{200, 140, 90};  // RGBColor(90, 140, 200)
  const std::vector<TRGB> textureColours{Rgb(clRed), Rgb(clLime), Rgb(clBlue), Rgb(clBlack)};
  for (int fill = 0; fill < kBrushFillCount; ++fill)
    for (int op = 0; op < kRenderOperationCount; ++op)
      for (const TIEPaintMode mode : {iepmContinuous, iepmDiscrete, iepmStamp})
        for (const bool transparentLayer : {false, true})
          for (const TIETransparencyMode tm : {ietmCompositing, ietmReplace})
            for (const int t : {255, 128}) {
              SCOPED_TRACE(testing::Message()
                           << "fill " << fill << " op " << op << " mode " << int(mode) << " layer "
                           << (transparentLayer ? "transparent" : "opaque") << " tm " << int(tm) << " t " << t);
              PaintFixture f(24, 12, ie24RGB, RGBColor(90, 140, 200));
              if (transparentLayer) f.Bmp().AlphaChannel()->Fill(clBlack);
              TIEBrushTool brush(f.env);
              TIEBrushSettings& s = brush.Settings;
              s.BrushFill = TIEBrushFill(fill);
              s.Operation = TIERenderOperation(op);
              s.PaintMode = mode;
              s.TransparencyMode = tm;
              s.Transparency = t;
              s.BrushSize = 5;
              s.BrushShape = iecsRectangle;
              s.BrushColor = clRed;
              s.BrushColor2 = clBlue;
              s.BrushImage = quarters();
              f.Drag(brush, {{5.5, 6.5}, {18.5, 6.5}});
              const TIEBitmap& b = f.Bmp();
              const bool image = s.BrushFill == iebfImage;
              const bool spray = s.BrushFill == iebfSpray || s.BrushFill == iebfTexturedSpray;
              const bool eraser = s.BrushFill == iebfEraser;
              // The stamp image (4 x 4, centred on each dab) reaches a pixel less on each side.
              const QRect reach = image ? QRect(QPoint(3, 4), QPoint(19, 7))
                                        : QRect(QPoint(3, 4), QPoint(mode == iepmStamp ? 17 : 20, 8));
              const int a0 = transparentLayer ? 0 : 255;
              const bool once = mode != iepmDiscrete;  // each pixel painted by one dab
              int changedOutside = 0, wrongAlpha = 0, wrongColour = 0, hits = 0;
              for (int y = 0; y < 12; ++y)
                for (int x = 0; x < 24; ++x) {
                  const TRGB p = b.GetPixel(x, y);
                  const int a = b.Alpha(x, y);
                  if (!reach.contains(x, y)) {
                    changedOutside += p != under || a != a0;
                    continue;
                  }
                  if (image || spray) {
                    // Scattered or shaped: only the pixels it hit, and those in its colours.
                    if (p == under && a == a0) continue;
                    ++hits;
                    if (transparentLayer && tm == ietmCompositing && once) {
                      wrongAlpha += a != t;
                      const bool own =
                          s.BrushFill == iebfSpray
                              ? p == Rgb(clRed)
                              : std::find(textureColours.begin(), textureColours.end(), p) != textureColours.end();
                      wrongColour += !own;
                    }
                    continue;
                  }
                  ++hits;
                  if (eraser) {
                    // The colour stays; the alpha goes by the transparency (more with overlaps).
                    const int want = transparentLayer ? 0 : 255 - (t * 255 + 127) / 255;
                    wrongAlpha += once ? a != want : a > want;
                    wrongColour += p != under;
                    continue;
                  }
                  // Replace writes the transparency as the alpha, over anything.
                  if (tm == ietmReplace)
                    wrongAlpha += a != t;
                  else if (transparentLayer)
                    wrongAlpha += once ? a != t : a < t;
                  else
                    wrongAlpha += a != 255;
                  if (tm == ietmCompositing && once && transparentLayer) {
                    // Over nothing the brush shows its own colours, whatever the operation.
                    if (s.BrushFill == iebfSolid) wrongColour += p != Rgb(clRed);
                    if (s.BrushFill == iebfTextured || s.BrushFill == iebfCenteredTexture)
                      wrongColour += std::find(textureColours.begin(), textureColours.end(), p) == textureColours.end();
                    if (s.BrushFill == iebfGradient) {
                      // Between Color 1 and Color 2, and Color 1 itself under every dab's centre
                      // (each pixel of the row in a continuous stroke, every fifth in stamps).
                      wrongColour += p.g != 0 || std::abs(p.r + p.b - 255) > 1;
                      const bool centre = y == 6 && x >= 5 && x <= 18 && (mode == iepmContinuous || (x - 5) % 5 == 0);
                      if (centre) wrongColour += p != Rgb(clRed);
                    }
                  }
                  if (!transparentLayer && s.BrushFill == iebfSolid && once && t == 255) {
                    const BlendRGB want = BlendColors(s.Operation, BlendRGB{255, 0, 0}, BlendRGB{90, 140, 200});
                    wrongColour += BlendRGB{p.r, p.g, p.b} != want;
                  }
                }
              EXPECT_EQ(changedOutside, 0);
              EXPECT_EQ(wrongAlpha, 0);
              EXPECT_EQ(wrongColour, 0);
              if (!(eraser && transparentLayer)) EXPECT_GT(hits, 0);
              if (!transparentLayer && !eraser && !(tm == ietmReplace && t < 255))
                EXPECT_FALSE(b.HasAlphaChannel());  // laid over an opaque layer: stays opaque
              if (spray) EXPECT_LT(hits, reach.width() * reach.height());
            }
}

TEST(BrushTool, LargeFootprintsPaintTheSameOnAnyNumberOfThreads) {
  auto paint = [](int threads) {
    const int saved = ThreadCount();
    SetThreadCount(threads);
    PaintFixture f(400, 400);
    TIEBrushTool brush(f.env);
    brush.Settings.BrushSize = 300;
    brush.Settings.Feathering = 40;
    brush.Settings.Transparency = 150;
    brush.Settings.BrushFill = iebfGradient;
    f.Drag(brush, {{150, 150}, {250, 260}});
    SetThreadCount(saved);
    return f.Bmp();
  };
  EXPECT_TRUE(paint(1).SamePixels(paint(8)));
}
