// The document without any widget: loading, saving, selection.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "imaging/codecs/Codec.h"
#include "imaging/document/Document.h"

using namespace ie;

TEST(Document, LoadsAndSavesThroughTheCodecsAndStartsAfresh) {
  QTemporaryDir dir;
  TIEBitmap pic(5, 4);
  pic.Fill(clRed);
  pic.FillRect(QRect(1, 1, 2, 2), clBlue);
  TIOParams written;
  const QString in = dir.filePath("in.png");
  SaveImageFile(in, pic, written);

  TIEDocument doc;
  doc.LayersStack().Add(std::make_unique<TIEImageLayer>(TIEBitmap(2, 2)));
  doc.Proc().SaveUndo("Paint 1");
  doc.Select(QRect(0, 0, 1, 1));
  doc.LoadFromFile(in);
  EXPECT_EQ(doc.LayersCount(), 1);
  EXPECT_TRUE(doc.IEBitmap()->SamePixels(pic));
  EXPECT_EQ(doc.Params.FileName, in);
  EXPECT_EQ(doc.Params.FileType, ioPNG);
  EXPECT_FALSE(doc.Proc().CanUndo());
  EXPECT_FALSE(doc.Selected());

  // A file that cannot be read leaves the document as it was.
  EXPECT_ANY_THROW(doc.LoadFromFile(dir.filePath("missing.png")));
  EXPECT_TRUE(doc.IEBitmap()->SamePixels(pic));
  EXPECT_EQ(doc.Params.FileName, in);

  doc.Proc().SaveUndo("Flip 1");
  doc.Proc().Flip(ops::fdHorizontal);
  const QString out = dir.filePath("out.bmp");
  doc.SaveToFile(out);
  TIEBitmap back;
  TIOParams p;
  LoadImageFile(out, back, p);
  EXPECT_EQ(p.FileType, ioBMP);
  EXPECT_TRUE(back.SamePixels(*doc.IEBitmap()));
  EXPECT_EQ(back.GetColor(4, 0), clRed);
  EXPECT_EQ(back.GetColor(2, 1), clBlue);
}

TEST(Document, TheSelectionIsClippedToTheCanvas) {
  TIEDocument doc;
  doc.LayersStack().Background().Allocate(10, 8);
  EXPECT_FALSE(doc.Selected());
  EXPECT_TRUE(doc.Select(QRect(6, 4, 10, 10)));  // past the edge
  EXPECT_EQ(doc.SelectedRect(), QRect(6, 4, 4, 4));
  EXPECT_FALSE(doc.Select(QRect(6, 4, 4, 4)));  // unchanged
  EXPECT_TRUE(doc.Deselect());
  EXPECT_FALSE(doc.Deselect());
  doc.Select(QRect(1, 1, 2, 2));
  EXPECT_TRUE(doc.Select(QRect(20, 20, 3, 3)));  // wholly outside: no selection
  EXPECT_FALSE(doc.Selected());
}

// The mask lies on the canvas of the layers: a smaller canvas clips it, a new picture clears it.
TEST(Document, TheSelectionMaskFollowsTheCanvas) {
  TIEDocument doc;
  doc.LayersStack().Background().Allocate(10, 8);
  doc.Selection().SelectEllipse(QRectF(4, 2, 6, 6), iesmReplace, false);
  EXPECT_EQ(doc.Selection().CanvasSize(), QSize(10, 8));
  EXPECT_EQ(doc.SelectedRect(), QRect(4, 2, 6, 6));
  EXPECT_TRUE(doc.IsPointInsideSelection(7, 5));
  EXPECT_FALSE(doc.IsPointInsideSelection(4, 2));  // the circle's corner

  doc.Proc().CropSel(QRect(0, 0, 7, 8), false, clNone);
  EXPECT_EQ(doc.Selection().CanvasSize(), QSize(7, 8));
  EXPECT_EQ(doc.SelectedRect(), QRect(4, 2, 3, 6));

  doc.Assign(TIEBitmap(30, 20), TIOParams());
  EXPECT_FALSE(doc.Selected());
  EXPECT_EQ(doc.Selection().CanvasSize(), QSize(30, 20));
  EXPECT_TRUE(doc.Select(QRect(25, 15, 10, 10)));
  EXPECT_EQ(doc.SelectedRect(), QRect(25, 15, 5, 5));
}
