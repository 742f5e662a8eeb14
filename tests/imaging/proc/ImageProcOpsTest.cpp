// The processor's operations act on the current image layer, in that layer's coordinates, and
// report the change to the layer stack.
#include <gtest/gtest.h>

#include <stdexcept>

#include "imaging/proc/ImageProc.h"

using namespace ie;

namespace {

// Runs processor operations on small documents and checks pixels, canvas size and dirty region
// afterwards. Each test builds a Doc, which fills the background from pattern and empties the
// listener's dirty region, so a later TakeDirty shows just what the operation reported. Tests that
// need a layer above the background add one and keep a reference to it, while the stack owns it.
// Copies taken before an operation serve as the expected pixels.
TIEBitmap pattern(int w, int h) {
  TIEBitmap b(w, h, ie24RGB);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) b.SetPixel(x, y, TRGB{std::uint8_t(x * 7), std::uint8_t(y * 11), 90});
  return b;
}

// Member order matters: proc refers to layers and listener is registered with it, so layers must
// be constructed first.
struct Doc {
  TIELayerStack layers;
  TImageProc proc{layers};
  int listener = layers.RegisterDirtyListener();
  Doc(int w, int h) {
    layers.Background() = pattern(w, h);
    layers.InvalidateAll();
    layers.TakeDirty(listener);
  }
  // An image layer of its own placed at (x, y) on the canvas; it becomes current.
  TIEImageLayer& addLayer(int x, int y, int w, int h, TColor fill) {
    auto l = std::make_unique<TIEImageLayer>(TIEBitmap(w, h, ie24RGB));
    l->Bitmap.Fill(fill);
    l->PosX = x;
    l->PosY = y;
    // The pointer is taken before the move empties l; the returned reference is good only while
    // the layer stays in the stack.
    TIEImageLayer* raw = l.get();
    layers.Add(std::move(l));
    layers.TakeDirty(listener);
    return *raw;
  }
};

TEST(ImageProcOps, OperationsChangeTheCurrentImageLayerOnly) {
  Doc d(20, 10);
  const TIEBitmap background = d.layers.Background();
  TIEImageLayer& top = d.addLayer(2, 2, 6, 4, RGBColor(0, 0, 200));
  d.proc.AdjustBrightnessContrastSaturation(10, 0, 0);
  EXPECT_TRUE(d.layers.Background().SamePixels(background));
  EXPECT_EQ(top.Bitmap.GetPixel(0, 0).r, 26);  // 10 * 2.55 levels brighter
  // 200 + 25.5 is 225.5, which rounds up to 226, just as 25.5 became 26 for red.
  EXPECT_EQ(top.Bitmap.GetPixel(0, 0).b, 226);
  EXPECT_TRUE(top.Modified);
  EXPECT_FALSE(d.layers.TakeDirty(d.listener).isEmpty());
}

TEST(ImageProcOps, CropOfTheBackgroundResizesTheCanvas) {
  Doc d(40, 30);
  const TIEBitmap before = d.layers.Background();
  d.proc.CropSel(QRect(5, 6, 10, 8), false, clNone);
  EXPECT_EQ(d.layers.CanvasRect(), QRect(0, 0, 10, 8));
  EXPECT_EQ(d.layers.Background().GetPixel(0, 0), before.GetPixel(5, 6));
  EXPECT_TRUE(d.layers.TakeDirty(d.listener).contains(d.layers.CanvasRect()));
}

TEST(ImageProcOps, SelectionsAreTakenInTheCurrentLayersCoordinates) {
  Doc d(40, 30);
  TIEImageLayer& top = d.addLayer(10, 5, 20, 20, RGBColor(1, 2, 3));
  // The flat fill would look the same wherever the crop began. The replacement has the same 20 x
  // 20 size, so the layer's place and extent stay as they were.
  top.Bitmap = pattern(20, 20);
  const TIEBitmap before = top.Bitmap;
  // Canvas (12, 8) is the layer's (2, 3).
  d.proc.CropSel(QRect(12, 8, 4, 5), false, clNone);
  EXPECT_EQ(top.Bitmap.Width(), 4);
  EXPECT_EQ(top.Bitmap.Height(), 5);
  EXPECT_EQ(top.Bitmap.GetPixel(0, 0), before.GetPixel(2, 3));
  // Cropping an upper layer leaves the canvas alone; it follows the background's size.
  EXPECT_EQ(d.layers.CanvasRect(), QRect(0, 0, 40, 30));
}

TEST(ImageProcOps, StretchedLayerSelectionsScaleToItsBitmap) {
  Doc d(40, 40);
  TIEImageLayer& top = d.addLayer(0, 0, 10, 10, RGBColor(1, 2, 3));
  top.Bitmap = pattern(10, 10);
  top.SetWidth(20);  // shown twice as large
  top.SetHeight(20);
  const TIEBitmap before = top.Bitmap;
  // The layer shows 10 pixels across 20, so canvas lengths are halved: (4, 6) sized 8 x 4 becomes
  // (2, 3) sized 4 x 2 in the bitmap.
  d.proc.CropSel(QRect(4, 6, 8, 4), false, clNone);
  EXPECT_EQ(top.Bitmap.Width(), 4);
  EXPECT_EQ(top.Bitmap.Height(), 2);
  EXPECT_EQ(top.Bitmap.GetPixel(0, 0), before.GetPixel(2, 3));
}

TEST(ImageProcOps, CropOutsideTheImageIsAnErrorAndChangesNothing) {
  Doc d(20, 10);
  const TIEBitmap before = d.layers.Background();
  // One rectangle is empty, the other lies wholly beyond the 20 x 10 canvas.
  for (const QRect& r : {QRect(), QRect(30, 30, 5, 5)}) {
    EXPECT_THROW(d.proc.CropSel(r, false, clNone), std::invalid_argument);
    EXPECT_TRUE(d.layers.Background().SamePixels(before));
  }
}

TEST(ImageProcOps, RedEyeRemovalKeepsToTheSelection) {
  Doc d(10, 10);
  d.layers.Background().Fill(RGBColor(230, 20, 20));
  // The selection covers columns 0 to 4, so x = 2 is inside and x = 7 is not.
  d.proc.RemoveRedEyes(QRect(0, 0, 5, 10));
  EXPECT_LT(d.layers.Background().GetPixel(2, 5).r, 100);
  EXPECT_EQ(d.layers.Background().GetPixel(7, 5).r, 230);
  // Without a rectangle the whole layer is treated.
  d.proc.RemoveRedEyes();
  EXPECT_LT(d.layers.Background().GetPixel(7, 5).r, 100);
}

TEST(ImageProcOps, RedEyeSelectionBesideTheLayerChangesNothing) {
  Doc d(40, 40);
  TIEImageLayer& top = d.addLayer(20, 20, 10, 10, RGBColor(230, 20, 20));
  // Read as layer coordinates, this rectangle would cover the whole 10 x 10 bitmap, so the test
  // also catches a missing offset. Unlike a crop, a miss here is no error.
  d.proc.RemoveRedEyes(QRect(0, 0, 10, 10));
  EXPECT_EQ(top.Bitmap.GetPixel(5, 5).r, 230);
}

TEST(ImageProcOps, DepthConversionsGiveTheirFormats) {
  struct Case {
    const char* name;
    // A plain function pointer is enough because the lambdas capture nothing.
    void (*run)(TImageProc&);
    TIEPixelFormat format;
    bool alpha;
  };
  const Case cases[] = {
      {"alpha on", [](TImageProc& p) { p.EnableAlphaChannel(); }, ie24RGB, true},
      {"256 colours", [](TImageProc& p) { p.ConvertTo(256, ops::ieOrdered); }, ie8p, false},
      {"16 colours", [](TImageProc& p) { p.ConvertTo(16, ops::ieOrdered); }, ie8p, false},
      {"black and white", [](TImageProc& p) { p.ConvertToBWLocalThreshold(8, ops::ietMean, 4); }, ie1g, false},
      {"grey", [](TImageProc& p) { p.ConvertToGray(); }, ie24RGB, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new document for each case keeps one conversion's format from reaching the next.
    Doc d(16, 16);
    c.run(d.proc);
    EXPECT_EQ(d.layers.Background().PixelFormat(), c.format);
    EXPECT_EQ(d.layers.Background().HasAlphaChannel(), c.alpha);
    EXPECT_TRUE(d.layers.TakeDirty(d.listener).contains(d.layers.CanvasRect()));
  }
}

TEST(ImageProcOps, TransparentColourThenAlphaRemovalRestoresTheColours) {
  Doc d(4, 4);
  d.layers.Background().Fill(clWhite);
  d.layers.Background().SetPixel(1, 1, TRGB{10, 20, 30});
  // Both bounds are white, so only exactly white pixels match and (1, 1) stays opaque.
  d.proc.SetTransparentColors(TRGB{255, 255, 255}, TRGB{255, 255, 255}, 0);
  EXPECT_EQ(d.layers.Background().Alpha(0, 0), 0);
  EXPECT_EQ(d.layers.Background().Alpha(1, 1), 255);
  d.proc.RemoveAlphaChannel(false);
  EXPECT_FALSE(d.layers.Background().HasAlphaChannel());
  // Making the pixel transparent did not cost it its colour: it is white again once the alpha is
  // gone.
  EXPECT_EQ(d.layers.Background().GetColor(0, 0), clWhite);
}

TEST(ImageProcOps, AutoCropReportsAChangeOnlyWhenItCrops) {
  Doc d(30, 30);
  d.layers.Background().Fill(clWhite);
  d.layers.Background().FillRect(QRect(10, 10, 5, 5), clBlack);
  EXPECT_EQ(d.proc.AutoCrop2(6.0, false), QRect(10, 10, 5, 5));
  // With false the box is only computed. The fills above went straight to the bitmap, which
  // reports nothing to the stack, so the region is still empty.
  EXPECT_TRUE(d.layers.TakeDirty(d.listener).isEmpty());
  d.proc.AutoCrop2(6.0, true);
  EXPECT_EQ(d.layers.CanvasRect(), QRect(0, 0, 5, 5));
}

TEST(ImageProcOps, UndoOfAGeometryEditRestoresTheCanvas) {
  Doc d(30, 20);
  const TIEBitmap before = d.layers.Background();
  // The snapshot must come before the edit, as it holds the state Undo brings back. The quarter
  // turn swaps 30 x 20 to 20 x 30, so Undo has to restore the size as well as the pixels.
  d.proc.SaveUndo("Rotate 1");
  d.proc.Rotate(90, ops::ierFast, -1);
  EXPECT_EQ(d.layers.CanvasRect(), QRect(0, 0, 20, 30));
  d.proc.Undo();
  EXPECT_EQ(d.layers.CanvasRect(), QRect(0, 0, 30, 20));
  EXPECT_TRUE(d.layers.Background().SamePixels(before));
}

}  // namespace
