// Crop Alpha and Restore Original Size of image layers.
#include <gtest/gtest.h>

#include "imaging/layers/ImageLayerEdits.h"
#include "imaging/layers/LayerStack.h"

using namespace ie;

namespace {

// A 40 x 40 red layer at (30, 20) whose only visible pixels are the box (10, 20, 10, 15).
TIEImageLayer patchLayer() {
  TIEImageLayer l(TIEBitmap(40, 40));
  l.Bitmap.Fill(clRed);
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 40; ++x) l.Bitmap.SetAlpha(x, y, x >= 10 && x < 20 && y >= 20 && y < 35 ? 200 : 0);
  l.PosX = 30;
  l.PosY = 20;
  return l;
}

}  // namespace

TEST(ImageLayerEditsTest, CropAlphaCutsToTheVisiblePixelsAtTheLayersScale) {
  struct Case {
    QSize shown;     // displayed size; empty: the bitmap's own
    QRect expected;  // the layer's rectangle after the crop
  };
  const Case cases[] = {{QSize(), QRect(40, 40, 10, 15)}, {QSize(80, 80), QRect(50, 60, 20, 30)}};
  for (const Case& c : cases) {
    TIEImageLayer l = patchLayer();
    if (!c.shown.isEmpty()) {
      l.SetWidth(c.shown.width());
      l.SetHeight(c.shown.height());
    }
    ASSERT_TRUE(CropAlpha(l));
    EXPECT_EQ(l.Rect(), c.expected);
    EXPECT_EQ(l.Bitmap.Width(), 10);
    EXPECT_EQ(l.Bitmap.Height(), 15);
    EXPECT_EQ(l.Bitmap.Alpha(0, 0), 200);
    EXPECT_EQ(l.Bitmap.Alpha(9, 14), 200);
    EXPECT_FALSE(CropAlpha(l));  // nothing more to cut
  }
}

TEST(ImageLayerEditsTest, CropAlphaLeavesOpaqueEmptyAndAlphaLessBitmaps) {
  TIEImageLayer plain(TIEBitmap(8, 6));
  EXPECT_FALSE(CropAlpha(plain));
  EXPECT_EQ(plain.Rect(), QRect(0, 0, 8, 6));
  TIEImageLayer empty(TIEBitmap(8, 6));
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 8; ++x) empty.Bitmap.SetAlpha(x, y, 0);
  EXPECT_FALSE(CropAlpha(empty));
  EXPECT_EQ(empty.Bitmap.Width(), 8);
}

TEST(ImageLayerEditsTest, RestoreSizeShowsTheBitmap1To1) {
  TIEImageLayer l = patchLayer();
  EXPECT_FALSE(RestoreSize(l));
  l.SetWidth(100);
  l.SetHeight(7);
  ASSERT_TRUE(RestoreSize(l));
  EXPECT_EQ(l.Rect(), QRect(30, 20, 40, 40));
  EXPECT_FALSE(l.SizeSet());
}
