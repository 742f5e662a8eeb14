/*
 * Runs the tools on a TIEDocument with its own undo store, joined by TIEProcToolUndo, to check
 * that undo restores the picture exactly and uses little memory. One test copies the background
 * after each tool and walks back through the copies, newest first, while undoing. The other
 * measures undo memory around two strokes that lie far apart.
 */
#include <gtest/gtest.h>

#include "imaging/document/Document.h"
#include "imaging/tools/BrushTool.h"
#include "imaging/tools/CropTool.h"
#include "imaging/tools/FillTools.h"
#include "imaging/tools/ProcToolUndo.h"

using namespace ie;

namespace {

// Members are built in declaration order, so doc, selection and transform must stay above undo and
// env, which are constructed from them.
struct DocFixture {
  TIEDocument doc{std::make_shared<TUndoBudget>(std::size_t(1) << 30)};
  TIESelection selection;
  TIEScaleOffsetTransform transform;
  TIEProcToolUndo undo{doc.Proc()};
  TIEToolEnvironment env{doc.LayersStack(), selection, transform, &undo};

  explicit DocFixture(int w, int h) {
    TIEBitmap& b = doc.LayersStack().Background();
    b.Allocate(w, h, ie24RGB);
    // The casts wrap modulo 256, so x = 40 and y = 5 give 285 and store 29. Neighbouring pixels
    // differ, which makes bytes restored to the wrong place show up.
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        b.Pixels(x, y) = TRGB{std::uint8_t(x * 7 + y), std::uint8_t(y * 3), std::uint8_t(x ^ y)};
  }
  TIEToolEvent at(QPointF p) const { return TIEToolEvent::AtScreen(transform, p); }
};

}  // namespace

TEST(ToolUndo, UndoAfterEachToolRestoresTheBytes) {
  DocFixture f(300, 200);
  TIEBitmap& bmp = f.doc.LayersStack().Background();
  // states[0] is the untouched picture and each later entry a copy made after one more tool, while
  // bmp keeps referring to the live background.
  std::vector<TIEBitmap> states{bmp};

  TIEBrushTool brush(f.env);
  brush.Settings.BrushSize = 9;
  brush.Begin(f.at({10, 10}));
  brush.Move(f.at({120, 80}));
  brush.End(f.at({200, 150}));
  states.push_back(bmp);

  TIECloneTool clone(f.env);
  clone.Begin(f.at(QPointF(50, 50)));  // no source: nothing
  // A Ctrl press sets the source at (30, 30). Neither it nor the press without a source may take
  // an undo step, or the stroke that follows would not be captioned "Clone 2".
  TIEToolEvent ctrl = f.at({30, 30});
  ctrl.Ctrl = true;
  clone.Begin(ctrl);
  clone.End(ctrl);
  clone.Begin(f.at({150, 100}));
  clone.End(f.at({180, 120}));
  states.push_back(bmp);

  TIEFloodFillTool fill(f.env, TIEFloodFillTool::ColorFill);
  fill.Tolerance = 40;
  fill.FillAt({5, 190});
  states.push_back(bmp);

  // The alpha fill and the eraser give the layer an alpha channel; undo takes it away again.
  TIEFloodFillTool alpha(f.env, TIEFloodFillTool::AlphaFill);
  alpha.Tolerance = 60;
  alpha.AlphaFillValue = 90;
  ASSERT_TRUE(alpha.FillAt({250, 20}));
  EXPECT_TRUE(bmp.HasAlphaChannel());
  states.push_back(bmp);

  TIEBrushTool eraser(f.env);
  eraser.Settings.BrushFill = iebfEraser;
  eraser.Settings.BrushSize = 15;
  eraser.Settings.Transparency = 200;
  eraser.Begin(f.at({20, 180}));
  eraser.Move(f.at({280, 40}));
  eraser.End(f.at({290, 30}));
  states.push_back(bmp);

  TIECropTool crop(f.env);
  // UndoOnApply is not set here, so the undo step has to be saved before Apply changes the bitmap.
  crop.SaveSnapshot();
  crop.SetCropRect(QRect(20, 30, 100, 50));
  ASSERT_TRUE(crop.Apply());
  EXPECT_EQ(bmp.Width(), 100);

  EXPECT_EQ(f.doc.Proc().UndoCaptions(0), "Crop 6");
  EXPECT_EQ(f.doc.Proc().UndoCaptions(1), "Brush 5");
  EXPECT_EQ(f.doc.Proc().UndoCaptions(2), "Alpha Fill 4");
  EXPECT_EQ(f.doc.Proc().UndoCaptions(3), "Fill 3");
  EXPECT_EQ(f.doc.Proc().UndoCaptions(4), "Clone 2");
  EXPECT_EQ(f.doc.Proc().UndoCaptions(5), "Brush 1");
  // The cropped picture was not copied, so the first undo leads to states[5], the one after the
  // eraser. At i = 3 the alpha fill has just been undone and the channel must be gone.
  for (int i = int(states.size()) - 1; i >= 0; --i) {
    f.doc.Proc().Undo();
    EXPECT_TRUE(bmp.SamePixels(states[i])) << "after undoing to state " << i;
    EXPECT_EQ(bmp.HasAlphaChannel(), states[i].HasAlphaChannel()) << "after undoing to state " << i;
  }
  EXPECT_FALSE(f.doc.Proc().CanUndo());
}

TEST(ToolUndo, AStrokesSnapshotHoldsOnlyTheTilesThePreviousStrokeChanged) {
  DocFixture f(2000, 1500);
  TIEBrushTool brush(f.env);
  brush.Settings.BrushSize = 5;
  brush.Begin(f.at({100, 100}));
  brush.End(f.at({160, 100}));
  const std::size_t afterFirst = f.doc.Proc().UndoMemoryBytes();
  brush.Begin(f.at({500, 500}));
  brush.Move(f.at({560, 500}));
  // What the stroke keeps to be cancelled: the tiles it touched, not the picture.
  EXPECT_LT(brush.StrokeBytes(), std::size_t(200) << 10);
  brush.End(f.at({560, 500}));
  // The sizes are unsigned, so a total that shrank would wrap to a huge value and fail the check
  // below.
  const std::size_t second = f.doc.Proc().UndoMemoryBytes() - afterFirst;
  // The whole picture is 9 MB; the second snapshot differs from the first only in a few tiles.
  EXPECT_LT(second, std::size_t(200) << 10);
}
