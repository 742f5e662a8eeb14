// The processor's operations with a selection mask: only what the mask covers changes, in the
// coordinates of the layer being worked on.
#include <gtest/gtest.h>

#include <stdexcept>

#include "imaging/proc/ImageProc.h"

using namespace ie;

namespace {

const TRGB kRed{40, 40, 220};  // blue, green, red

TIEBitmap redImage(int w, int h) {
  TIEBitmap b(w, h, ie24RGB);
  b.Fill(RGBColor(kRed.r, kRed.g, kRed.b));
  return b;
}

}  // namespace

TEST(SelectionOps, RemoveRedEyesOnlyInsideTheMask) {
  TIELayerStack layers;
  layers.Background() = redImage(8, 8);
  TImageProc proc(layers);
  TIESelection sel(QSize(8, 8));
  sel.SelectEllipse(QRectF(0, 0, 4, 4), iesmReplace, false);
  proc.RemoveRedEyes(sel);
  const TIEBitmap& b = layers.Background();
  EXPECT_LT(b.GetPixel(1, 1).r, 100);  // inside: red removed
  EXPECT_EQ(b.GetPixel(0, 0), kRed);   // the circle's corner is outside
  EXPECT_EQ(b.GetPixel(6, 6), kRed);

  // On a layer placed at (4, 4) the mask is read in the layer's own coordinates.
  auto layer = std::make_unique<TIEImageLayer>(redImage(4, 4));
  layer->PosX = 4;
  layer->PosY = 4;
  TIEImageLayer* raw = layer.get();
  layers.Add(std::move(layer));
  sel.SelectRect(QRect(5, 5, 1, 1));
  proc.RemoveRedEyes(sel);
  EXPECT_LT(raw->Bitmap.GetPixel(1, 1).r, 100);
  EXPECT_EQ(raw->Bitmap.GetPixel(0, 0), kRed);
  EXPECT_EQ(raw->Bitmap.GetPixel(2, 2), kRed);

  // No selection: the whole image.
  sel.Clear();
  proc.RemoveRedEyes(sel);
  EXPECT_LT(raw->Bitmap.GetPixel(3, 3).r, 100);
}

TEST(SelectionOps, CropToTheMaskBoundingBox) {
  TIELayerStack layers;
  layers.Background() = redImage(10, 6);
  TImageProc proc(layers);
  TIESelection sel(QSize(10, 6));
  sel.SelectPolygon(QPolygonF({QPointF(2, 1), QPointF(7, 1), QPointF(2, 5)}), iefrEvenOdd, iesmReplace, false);
  const QRect box = sel.CropRect();
  proc.CropSel(sel, false, clNone);
  EXPECT_EQ(layers.Background().Rect().size(), box.size());
  // Without a fill colour what the triangle leaves out of its box becomes transparent.
  EXPECT_EQ(layers.Background().GetPixel(box.width() - 1, box.height() - 1), kRed);
  EXPECT_EQ(layers.Background().Alpha(box.width() - 1, box.height() - 1), 0);
  EXPECT_EQ(layers.Background().Alpha(0, 0), 255);

  // With a fill colour, what lies outside the triangle inside its box is filled.
  layers.Background() = redImage(10, 6);
  proc.CropSel(sel, false, clWhite);
  EXPECT_EQ(layers.Background().GetPixel(box.width() - 1, box.height() - 1), (TRGB{255, 255, 255}));
  EXPECT_EQ(layers.Background().GetPixel(0, 0), kRed);

  // A selection off the image, or none, is refused before anything changes.
  layers.Background() = redImage(10, 6);
  sel.Clear();
  EXPECT_THROW(proc.CropSel(sel, false, clNone), std::invalid_argument);
  EXPECT_EQ(layers.Background().Width(), 10);

  // A layer above the background keeps its place on the canvas.
  auto layer = std::make_unique<TIEImageLayer>(redImage(4, 4));
  layer->PosX = 5;
  layer->PosY = 1;
  TIEImageLayer* raw = layer.get();
  layers.Add(std::move(layer));
  sel.SelectRect(QRect(6, 2, 2, 3));
  proc.CropSel(sel, false, clNone);
  EXPECT_EQ(raw->Rect(), QRect(6, 2, 2, 3));
  sel.SelectRect(QRect(0, 0, 2, 2));  // beside the layer
  EXPECT_THROW(proc.CropSel(sel, false, clNone), std::invalid_argument);
}

// Soft edges of a mask blend: into the alpha without a fill colour, into the fill with one. A
// rectangle leaves nothing out of its box, so the picture gets no alpha channel.
TEST(SelectionOps, CropBlendsSoftEdgesAndKeepsRectanglesOpaque) {
  TIELayerStack layers;
  TImageProc proc(layers);
  TIESelection sel(QSize(20, 20));
  sel.SelectEllipse(QRectF(2, 2, 16, 16));  // anti-aliased
  const QRect box = sel.CropRect();
  ASSERT_EQ(box, QRect(2, 2, 16, 16));

  layers.Background() = redImage(20, 20);
  proc.CropSel(sel, false, clNone);
  const TIEBitmap& b = layers.Background();
  int soft = 0;
  for (int y = 0; y < b.Height(); ++y)
    for (int x = 0; x < b.Width(); ++x) {
      const int cov = sel.Coverage(box.left() + x, box.top() + y);
      EXPECT_NEAR(b.Alpha(x, y), cov, 1) << x << "," << y;
      soft += cov > 0 && cov < 255;
    }
  EXPECT_GT(soft, 0);

  layers.Background() = redImage(20, 20);
  proc.CropSel(sel, false, clWhite);
  for (int y = 0; y < layers.Background().Height(); ++y)
    for (int x = 0; x < layers.Background().Width(); ++x) {
      const int cov = sel.Coverage(box.left() + x, box.top() + y);
      EXPECT_NEAR(layers.Background().GetPixel(x, y).r, (220 * cov + 255 * (255 - cov)) / 255.0, 1);
    }
  EXPECT_FALSE(layers.Background().HasAlphaChannel());

  layers.Background() = redImage(20, 20);
  sel.SelectRect(QRect(3, 4, 5, 6));
  proc.CropSel(sel, false, clNone);
  EXPECT_EQ(layers.Background().Rect().size(), QSize(5, 6));
  EXPECT_FALSE(layers.Background().HasAlphaChannel());
}
