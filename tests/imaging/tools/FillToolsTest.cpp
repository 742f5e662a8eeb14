#include <gtest/gtest.h>

#include "PaintFixture.h"
#include "imaging/tools/FillTools.h"

using namespace painttest;

namespace {

// A bitmap drawn with '#' black and '.' white, rows separated by '|'.
TIEBitmap Draw(const std::string& art) {
  std::vector<std::string> rows;
  std::string row;
  for (char c : art + "|") {
    if (c == '|') {
      rows.push_back(row);
      row.clear();
    } else {
      row += c;
    }
  }
  TIEBitmap b(int(rows[0].size()), int(rows.size()), ie24RGB);
  for (int y = 0; y < b.Height(); ++y)
    for (int x = 0; x < b.Width(); ++x) b.Pixels(x, y) = rows[y][x] == '#' ? Rgb(clBlack) : Rgb(clWhite);
  return b;
}

std::string Art(const TIEFloodRegion& r, int w, int h) {
  std::string out;
  for (int y = 0; y < h; ++y) {
    if (y) out += '|';
    for (int x = 0; x < w; ++x) out += r.Contains(x, y) ? 'o' : '.';
  }
  return out;
}

}  // namespace

TEST(FloodFill, OnePixelMazeFillsExactlyTheReachableCells) {
  const TIEBitmap maze = Draw(
      "..#....|"
      ".##.##.|"
      "...#...|"
      "##.#.#.|"
      "...#.#.|"
      ".###.#.");
  EXPECT_EQ(Art(FloodFillRegion(maze, 0, 0, 0), 7, 6),
            "oo.....|"
            "o......|"
            "ooo....|"
            "..o....|"
            "ooo....|"
            "o......");
  // Diagonal neighbours do not connect: (3, 0) leads right and down round the walls.
  EXPECT_EQ(Art(FloodFillRegion(maze, 3, 0, 0), 7, 6),
            "...oooo|"
            "...o..o|"
            "....ooo|"
            "....o.o|"
            "....o.o|"
            "....o.o");
  EXPECT_EQ(FloodFillRegion(maze, 3, 0, 0).bounds, QRect(3, 0, 4, 6));
  EXPECT_TRUE(FloodFillRegion(maze, 7, 0, 0).bounds.isEmpty());
  EXPECT_TRUE(FloodFillRegion(maze, -1, 2, 0).bounds.isEmpty());
}

TEST(FloodFill, ToleranceContiguitySampleSizeAndMaxFilter) {
  TIEBitmap ramp(6, 1, ie24RGB);
  for (int x = 0; x < 6; ++x) ramp.Pixels(x, 0) = TRGB{std::uint8_t(x * 10), 0, 0};
  EXPECT_EQ(Art(FloodFillRegion(ramp, 0, 0, 0), 6, 1), "o.....");
  EXPECT_EQ(Art(FloodFillRegion(ramp, 0, 0, 20), 6, 1), "ooo...");
  EXPECT_EQ(Art(FloodFillRegion(ramp, 3, 0, 10), 6, 1), "..ooo.");
  EXPECT_EQ(Art(FloodFillRegion(ramp, 3, 0, 255), 6, 1), "oooooo");

  const TIEBitmap two = Draw("..#..|..#..|..#..");
  EXPECT_EQ(Art(FloodFillRegion(two, 0, 0, 0, 0, true), 5, 3), "oo...|oo...|oo...");
  EXPECT_EQ(Art(FloodFillRegion(two, 0, 0, 0, 0, false), 5, 3), "oo.oo|oo.oo|oo.oo");
  EXPECT_EQ(Art(FloodFillRegion(two, 0, 0, 0, 0, true, true), 5, 3), "ooo..|ooo..|ooo..");

  // A sample square averages the colours around the click: over a 1-pixel checker the
  // reference is middle grey, which no pixel matches within 100 but all match within 130.
  const TIEBitmap checker = Draw("#.#.|.#.#|#.#.|.#.#");
  EXPECT_EQ(Art(FloodFillRegion(checker, 1, 1, 100, 1), 4, 4), "....|.o..|....|....");
  EXPECT_TRUE(FloodFillRegion(checker, 1, 1, 100, 3).bounds.isEmpty());
  EXPECT_EQ(FloodFillRegion(checker, 1, 1, 130, 3, false).bounds, QRect(0, 0, 4, 4));
}

TEST(FloodFillTool, ColourFillWithUndoInsideTheSelection) {
  PaintFixture f(5, 3);
  f.Bmp() = Draw("..#..|..#..|..#..");
  const TIEBitmap before = f.Bmp();
  TIEFloodFillTool fill(f.env, TIEFloodFillTool::ColorFill);
  fill.ColorFillValue = clRed;
  f.Click(fill, {0.5, 0.5});
  ASSERT_EQ(f.undo.captions, std::vector<QString>{"Fill 1"});
  EXPECT_TRUE(f.undo.snapshots[0].SamePixels(before));
  EXPECT_EQ(f.Bmp().GetPixel(1, 2), Rgb(clRed));
  EXPECT_EQ(f.Bmp().GetPixel(3, 0), Rgb(clWhite));
  EXPECT_FALSE(f.Bmp().HasAlphaChannel());

  // Only the selected part of the region; a click outside the selection fills nothing.
  f.selection.SelectRect(QRect(3, 0, 2, 2));
  fill.ColorFillValue = clBlue;
  fill.Contiguous = false;
  f.Click(fill, {3.5, 0.5});
  EXPECT_EQ(f.Bmp().GetPixel(4, 1), Rgb(clBlue));
  EXPECT_EQ(f.Bmp().GetPixel(4, 2), Rgb(clWhite));
  EXPECT_EQ(f.Bmp().GetPixel(0, 0), Rgb(clRed));
  f.Click(fill, {0.5, 2.5});
  EXPECT_EQ(f.undo.captions.size(), 2u);
}

TEST(FloodFillTool, AlphaFillWritesAlphaOnly) {
  PaintFixture f(5, 3);
  f.Bmp() = Draw("..#..|..#..|..#..");
  TIEFloodFillTool fill(f.env, TIEFloodFillTool::AlphaFill);
  fill.AlphaFillValue = 40;
  f.Click(fill, {4.5, 1.5});
  ASSERT_TRUE(f.Bmp().HasAlphaChannel());
  EXPECT_EQ(f.Bmp().Alpha(4, 0), 40);
  EXPECT_EQ(f.Bmp().Alpha(0, 0), 255);
  EXPECT_EQ(f.Bmp().GetPixel(4, 0), Rgb(clWhite));
  EXPECT_EQ(f.undo.captions, std::vector<QString>{"Alpha Fill 1"});
}

TEST(FloodFillTool, FormatsKeepTheirFormat) {
  for (const TIEPixelFormat pf : {ie1g, ie8p, ie8g, ie32RGB, ie48RGB}) {
    PaintFixture f(6, 6, pf, clWhite);
    TIEFloodFillTool fill(f.env, TIEFloodFillTool::ColorFill);
    fill.ColorFillValue = clBlack;
    f.Click(fill, {2, 2});
    EXPECT_EQ(f.Bmp().PixelFormat(), pf);
    EXPECT_EQ(f.Bmp().GetPixel(5, 5), (TRGB{0, 0, 0})) << int(pf);
  }
}

// The fill tools on a maze of 1-pixel corridors: '#' walls (black), '.' white corridors, ':' a
// near-white (250) that only a tolerance of at least 5 takes in. A click at the top left fills
// exactly the cells it reaches (the pocket on the right is walled off and the corridors touch
// the rest only at corners), or every matching cell when not contiguous; the colour fill writes
// the colour, the alpha fill only the alpha, nothing else changes, and the undo step holds the
// bytes from before.
TEST(FloodFillTool, MazeFillsExactlyTheReachableCellsWithColourOrAlpha) {
  const char* maze[] = {
      ".#...#.",  //
      ".#.#.#.",  //
      ".:.#.#.",  //
      "##.#..#",  //
      "...#.#.",  //
      ".#####.",  //
  };
  struct Case {
    int tolerance;
    bool contiguous;
    const char* filled[6];  // 'x' filled
  };
  const Case cases[] = {
      {0, true, {"x#...#.", "x#.#.#.", "x:.#.#.", "##.#..#", "...#.#.", ".#####."}},
      {5, true, {"x#xxx#.", "x#x#x#.", "xxx#x#.", "##x#xx#", "xxx#x#.", "x#####."}},
      {0, false, {"x#xxx#x", "x#x#x#x", "x:x#x#x", "##x#xx#", "xxx#x#x", "x#####x"}},
      {4, false, {"x#xxx#x", "x#x#x#x", "x:x#x#x", "##x#xx#", "xxx#x#x", "x#####x"}},
      {255, true, {"xxxxxxx", "xxxxxxx", "xxxxxxx", "xxxxxxx", "xxxxxxx", "xxxxxxx"}},
  };
  for (const TIEFloodFillTool::Kind kind : {TIEFloodFillTool::ColorFill, TIEFloodFillTool::AlphaFill})
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << (kind == TIEFloodFillTool::ColorFill ? "colour" : "alpha") << " tolerance "
                                      << c.tolerance << (c.contiguous ? " contiguous" : " global"));
      PaintFixture f(7, 6);
      for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 7; ++x)
          f.Bmp().Pixels(x, y) = maze[y][x] == '#'   ? Rgb(clBlack)
                                 : maze[y][x] == ':' ? TRGB{250, 250, 250}
                                                     : Rgb(clWhite);
      const TIEBitmap before = f.Bmp();
      TIEFloodFillTool fill(f.env, kind);
      fill.Tolerance = c.tolerance;
      fill.Contiguous = c.contiguous;
      fill.ColorFillValue = RGBColor(10, 200, 30);
      fill.AlphaFillValue = 60;
      f.Click(fill, {0.5, 0.5});
      int wrong = 0;
      for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 7; ++x) {
          const bool in = c.filled[y][x] == 'x';
          const TRGB p = f.Bmp().GetPixel(x, y);
          const int a = f.Bmp().Alpha(x, y);
          if (kind == TIEFloodFillTool::ColorFill)
            wrong += in ? p != (TRGB{30, 200, 10}) || a != 255 : p != before.GetPixel(x, y) || a != 255;
          else
            wrong += p != before.GetPixel(x, y) || a != (in ? 60 : 255);
        }
      EXPECT_EQ(wrong, 0);
      EXPECT_EQ(f.Bmp().HasAlphaChannel(), kind == TIEFloodFillTool::AlphaFill);
      ASSERT_EQ(f.undo.snapshots.size(), 1u);
      EXPECT_TRUE(f.undo.snapshots[0].SamePixels(before));
      EXPECT_FALSE(f.undo.snapshots[0].HasAlphaChannel());
    }
}
