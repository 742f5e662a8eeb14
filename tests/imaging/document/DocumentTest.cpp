// The document without any widget: loading, saving, selection.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <functional>

#include "imaging/codecs/Codec.h"
#include "imaging/document/Document.h"

using namespace ie;

// Loading has to replace everything the document holds, so an extra layer, an undo entry and a
// selection are put in first and each must be gone afterwards. Saving is checked by reading the
// written file back and comparing it with the picture in memory.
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
  // SaveToFile is given no format and the picture came from a PNG, so it is the .bmp extension
  // that decides the type written.
  EXPECT_EQ(p.FileType, ioBMP);
  EXPECT_TRUE(back.SamePixels(*doc.IEBitmap()));
  // In a picture 5 wide the flip sends column x to 4 - x: the blue columns 1 and 2 land on 3 and
  // 2, and column 4 is red.
  EXPECT_EQ(back.GetColor(4, 0), clRed);
  EXPECT_EQ(back.GetColor(2, 1), clBlue);
}

TEST(Document, TheSelectionIsClippedToTheCanvas) {
  TIEDocument doc;
  doc.LayersStack().Background().Allocate(10, 8);
  EXPECT_FALSE(doc.Selected());
  EXPECT_TRUE(doc.Select(QRect(6, 4, 10, 10)));  // past the edge
  // Columns 6 to 9 and rows 4 to 7 are what a 10 x 8 canvas leaves of the rectangle, hence 4 x 4.
  EXPECT_EQ(doc.SelectedRect(), QRect(6, 4, 4, 4));
  // Select and Deselect return whether the selection changed, not whether one exists, so repeating
  // the clipped rectangle gives false.
  EXPECT_FALSE(doc.Select(QRect(6, 4, 4, 4)));  // unchanged
  EXPECT_TRUE(doc.Deselect());
  EXPECT_FALSE(doc.Deselect());
  doc.Select(QRect(1, 1, 2, 2));
  // The result is true because the 2 x 2 selection made just before is lost, which counts as a
  // change.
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
  // The circle has its centre at (7, 5) and radius 3. The middle of pixel (4, 2) is about 3.5
  // away, so it lies in the bounding rectangle but not in the mask.
  EXPECT_FALSE(doc.IsPointInsideSelection(4, 2));  // the circle's corner

  doc.Proc().CropSel(QRect(0, 0, 7, 8), false, clNone);
  EXPECT_EQ(doc.Selection().CanvasSize(), QSize(7, 8));
  // Cropping to 7 columns keeps columns 4 to 6 of the mask and all six of its rows.
  EXPECT_EQ(doc.SelectedRect(), QRect(4, 2, 3, 6));

  doc.Assign(TIEBitmap(30, 20), TIOParams());
  EXPECT_FALSE(doc.Selected());
  EXPECT_EQ(doc.Selection().CanvasSize(), QSize(30, 20));
  EXPECT_TRUE(doc.Select(QRect(25, 15, 10, 10)));
  EXPECT_EQ(doc.SelectedRect(), QRect(25, 15, 5, 5));
}

// A 16-bit picture with 16-bit alpha keeps every alpha value through the operations that only
// move pixels (flips, quarter turns, crops, nearest scaling, a larger canvas) and their undo,
// out to the file written after them.
TEST(Document, SixteenBitAlphaSurvivesTheOperationsThatMovePixels) {
  QTemporaryDir dir;
  const int w = 5, h = 3;
  // The values run from 4229 at (0, 0) to 8247 at (4, 2) and differ for each pixel, so a misplaced
  // pixel shows. A detour through 8 bits shows too: 4229 is 0x1085, and its high byte widened
  // again gives 0x1010, which is 4112.
  auto alphaAt = [](int x, int y) { return std::uint16_t(4229 + x * 1001 + y * 7); };  // low bytes differ
  TIEBitmap pic(w, h, ie48RGB);
  TIEBitmap a16(w, h, ie16g);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      auto* p = reinterpret_cast<std::uint16_t*>(pic.Scanline(y)) + 3 * x;
      p[0] = std::uint16_t(x * 9000 + 1);
      p[1] = std::uint16_t(y * 9000 + 2);
      p[2] = 3;
      reinterpret_cast<std::uint16_t*>(a16.Scanline(y))[x] = alphaAt(x, y);
    }
  pic.SetAlphaChannel16(a16);
  // The writer is asked for four samples of 16 bits, colour plus alpha, since the alpha has to
  // reach the file at full depth for the cases below to start from it.
  TIOParams written;
  written.BitsPerSample = 16;
  written.SamplesPerPixel = 4;
  const QString in = dir.filePath("in.png");
  SaveImageFile(in, pic, written);

  using Map = std::function<QPoint(int, int)>;  // output pixel -> source pixel
  // The map runs backwards, from output to source, so that every output pixel can be checked,
  // including those that have no source.
  struct Case {
    const char* name;
    std::function<void(TImageProc&)> run;
    QSize size;
    Map from;
  };
  // Rotate 90 turns counter-clockwise: output (0, 0) comes from (4, 0), the source's top right
  // corner. The quarter turns ask for bilinear filtering but must still copy values exactly. In
  // the canvas case the picture is held to the right, so the two new columns on the left map to x
  // = -2 and -1.
  const Case cases[] = {
      {"flip-h",
       [](TImageProc& p) { p.Flip(ops::fdHorizontal); },
       {w, h},
       [](int x, int y) { return QPoint(w - 1 - x, y); }},
      {"flip-v",
       [](TImageProc& p) { p.Flip(ops::fdVertical); },
       {w, h},
       [](int x, int y) { return QPoint(x, h - 1 - y); }},
      {"rotate 90",
       [](TImageProc& p) { p.Rotate(90, ops::ierBilinear, clNone); },
       {h, w},
       [](int x, int y) { return QPoint(w - 1 - y, x); }},
      {"rotate 180",
       [](TImageProc& p) { p.Rotate(180, ops::ierBilinear, clNone); },
       {w, h},
       [](int x, int y) { return QPoint(w - 1 - x, h - 1 - y); }},
      {"rotate 270",
       [](TImageProc& p) { p.Rotate(270, ops::ierBilinear, clNone); },
       {h, w},
       [](int x, int y) { return QPoint(y, h - 1 - x); }},
      {"crop",
       [](TImageProc& p) { p.CropSel(QRect(1, 1, 3, 2), false, clNone); },
       {3, 2},
       [](int x, int y) { return QPoint(x + 1, y + 1); }},
      {"nearest",
       [](TImageProc& p) { p.Resample(2 * w, h, rfNone); },
       {2 * w, h},
       [](int x, int y) { return QPoint(x / 2, y); }},
      {"canvas",
       [](TImageProc& p) { p.ImageResize(w + 2, h, iehRight, ievTop, 0, clNone); },
       {w + 2, h},
       [](int x, int y) { return QPoint(x - 2, y); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TIEDocument doc;
    doc.LoadFromFile(in);
    ASSERT_TRUE(doc.IEBitmap()->HasAlphaChannel16());
    // The snapshot must be taken before the operation runs, as the Undo at the end of the loop
    // goes back to it.
    doc.Proc().SaveUndo(c.name);
    c.run(doc.Proc());
    const QString out = dir.filePath("out.png");
    doc.SaveToFile(out);
    TIEBitmap back;
    TIOParams p;
    LoadImageFile(out, back, p);
    // This stops the test on a wrong size, because the loops below read pixels by the expected
    // one.
    ASSERT_EQ(back.Rect().size(), c.size);
    for (int y = 0; y < c.size.height(); ++y)
      for (int x = 0; x < c.size.width(); ++x) {
        const QPoint s = c.from(x, y);
        // Only the canvas case yields points outside the source; the pixels it adds must have
        // alpha 0.
        const bool inside = s.x() >= 0 && s.x() < w && s.y() >= 0 && s.y() < h;
        EXPECT_EQ(back.Alpha16(x, y), inside ? alphaAt(s.x(), s.y()) : 0) << x << "," << y;
      }
    // The undone state is written to the same file and read back, so the check covers the saved
    // alpha as well as the one in memory. The two opposite corners, 4229 and 8247, would show a
    // picture left flipped, turned or resized.
    doc.Proc().Undo();
    doc.SaveToFile(out);
    LoadImageFile(out, back, p);
    EXPECT_EQ(back.Alpha16(0, 0), 4229);
    EXPECT_EQ(back.Alpha16(w - 1, h - 1), alphaAt(w - 1, h - 1));
  }
}
