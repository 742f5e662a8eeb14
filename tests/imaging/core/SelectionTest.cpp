/*
 * Checks the canvas selection mask by comparing what it reports, cell by cell, with grids and
 * numbers worked out by hand or by a slower reference. Art turns Contains into text to compare
 * with Rows, while Coverage and TotalCoverage show the share of a cell, from 0 to 255. Cell (x, y)
 * spans x to x + 1 and has its centre at x + 0.5, which decides the expected grids. Some tests
 * feed the mask's own output back in, such as outline loops filled again through SelectPolygon.
 * Tests that compare thread counts save the current count first and set it again at the end.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <random>

#include "imaging/core/Parallel.h"
#include "imaging/core/Selection.h"

using namespace ie;

namespace {

// The selected cells of the canvas, one text row per pixel row: '#' selected, '.' not.
std::string Art(const TIESelection& s) {
  // The separator goes between rows only, with none at the end, exactly as Rows joins them; a
  // canvas of one row gives plain text such as "#.#.".
  std::string out;
  for (int y = 0; y < s.CanvasSize().height(); ++y) {
    if (y) out += '|';
    for (int x = 0; x < s.CanvasSize().width(); ++x) out += s.Contains(x, y) ? '#' : '.';
  }
  return out;
}

std::string Rows(std::initializer_list<const char*> rows) {
  std::string out;
  for (const char* r : rows) {
    if (!out.empty()) out += '|';
    out += r;
  }
  return out;
}

// A full cell adds 255, so dividing the sum by 255 gives the selected area in cells.
int TotalCoverage(const TIESelection& s) {
  int sum = 0;
  for (int y = 0; y < s.CanvasSize().height(); ++y)
    for (int x = 0; x < s.CanvasSize().width(); ++x) sum += s.Coverage(x, y);
  return sum;
}

// The first point need not be repeated at the end: SelectPolygon joins the last point to the
// first.
QPolygonF Poly(std::initializer_list<QPointF> pts) { return QPolygonF(QList<QPointF>(pts)); }

}  // namespace

TEST(Selection, ShapesCoverExactCells) {
  struct Case {
    const char* name;
    std::function<void(TIESelection&)> build;
    std::string art;
  };
  // The last argument, false, turns off partial coverage, so a cell is in or out by its centre.
  // For the circle of radius 3, the corner cell's centre lies about 3.54 from the middle and is
  // out, while cell (1, 0) at about 2.92 is in.
  const std::vector<Case> cases = {
      {"rectangle", [](TIESelection& s) { s.SelectRect(QRect(1, 1, 3, 2)); },
       Rows({"......", ".###..", ".###..", "......", "......", "......"})},
      {"rectangle past the canvas", [](TIESelection& s) { s.SelectRect(QRect(4, -3, 10, 5)); },
       Rows({"....##", "....##", "......", "......", "......", "......"})},
      {"polygon with whole corners is a block of full cells",
       [](TIESelection& s) {
         s.SelectPolygon(Poly({{1, 1}, {5, 1}, {5, 4}, {1, 4}}));
       },
       Rows({"......", ".####.", ".####.", ".####.", "......", "......"})},
      {"triangle by pixel centres",
       [](TIESelection& s) {
         // The slanted edge is x + y = 6. In row 0 the centre of cell 4 gives 4.5 + 0.5 = 5 and is
         // in; cell 5 gives exactly 6, on the edge, and is out.
         s.SelectPolygon(Poly({{0, 0}, {6, 0}, {0, 6}}), iefrEvenOdd, iesmReplace, false);
       },
       Rows({"#####.", "####..", "###...", "##....", "#.....", "......"})},
      {"circle by pixel centres", [](TIESelection& s) { s.SelectEllipse(QRectF(0, 0, 6, 6), iesmReplace, false); },
       Rows({".####.", "######", "######", "######", "######", ".####."})},
      {"lasso closes itself",
       [](TIESelection& s) {
         // In row 0, at y = 0.5, the diamond spans x from 1.5 to 2.5, and both ends are cell
         // centres. A centre on the left edge counts and one on the right edge does not, so only
         // cell 1 is selected and neighbouring shapes would not share a cell.
         s.SelectLasso(Poly({{2, 0}, {4, 2}, {2, 4}, {0, 2}}), iesmReplace, false);
       },
       Rows({".#....", "###...", "###...", ".#....", "......", "......"})},
  };
  for (const Case& c : cases) {
    TIESelection s(QSize(6, 6));
    c.build(s);
    EXPECT_EQ(Art(s), c.art) << c.name;
  }
}

TEST(Selection, FullCellsHaveFullCoverageAndEdgesArePartial) {
  TIESelection s(QSize(8, 8));
  s.SelectPolygon(Poly({{1, 1}, {5, 1}, {5, 4}, {1, 4}}));
  EXPECT_EQ(s.Coverage(1, 1), 255);
  EXPECT_EQ(s.Coverage(4, 3), 255);
  EXPECT_EQ(s.Coverage(5, 3), 0);
  EXPECT_EQ(s.BoundingRect(), QRect(1, 1, 4, 3));

  // A vertical edge through the middle of a column covers half of it.
  s.SelectPolygon(Poly({{0.5, 0}, {3, 0}, {3, 2}, {0.5, 2}}));
  // Half of 255 is 127.5, which rounds up to 128. The half-covered column still belongs to the
  // bounding rectangle below.
  EXPECT_EQ(s.Coverage(0, 0), 128);
  EXPECT_EQ(s.Coverage(1, 0), 255);
  EXPECT_EQ(s.BoundingRect(), QRect(0, 0, 3, 2));

  // An anti-aliased circle holds about its area.
  s.SelectEllipse(QRectF(0, 0, 8, 8));
  // The radius is 4, so the area is 16 pi, about 50.3 cells, and the sum may be off by one cell.
  EXPECT_NEAR(TotalCoverage(s) / 255.0, std::numbers::pi * 16, 1.0);
  EXPECT_EQ(s.Coverage(4, 4), 255);
  EXPECT_EQ(s.Coverage(0, 0), 0);
  // Cell (0, 2) is cut by the circle: its inner corner (1, 3) is about 3.16 from the centre and
  // its outer corner (0, 2) about 4.47, on either side of the radius 4.
  EXPECT_GT(s.Coverage(0, 2), 0);
  EXPECT_LT(s.Coverage(0, 2), 255);
}

TEST(Selection, FillRulesDifferOnSelfOverlappingOutlines) {
  // A square walked round twice: every inner point is enclosed twice.
  const QPolygonF twice = Poly({{1, 1}, {5, 1}, {5, 5}, {1, 5}, {1, 1}, {5, 1}, {5, 5}, {1, 5}});
  TIESelection s(QSize(6, 6));
  // Two rounds give a winding number of 2: even, so outside under even-odd, but not zero, so
  // inside under the other rule.
  s.SelectPolygon(twice, iefrEvenOdd);
  EXPECT_TRUE(s.IsEmpty());
  s.SelectPolygon(twice, iefrNonZero);
  EXPECT_EQ(s.BoundingRect(), QRect(1, 1, 4, 4));
  EXPECT_EQ(TotalCoverage(s), 16 * 255);

  // Two overlapping squares in one path wound the same way: even-odd leaves their overlap out.
  const QPolygonF two = Poly({{0, 0}, {4, 0}, {4, 4}, {0, 4}, {0, 0}, {2, 2}, {6, 2}, {6, 6}, {2, 6}, {2, 2}});
  // The line between (0, 0) and (2, 2) that links the squares is walked out and back, so it
  // encloses nothing. Cell (3, 3) lies in both squares, (1, 1) only in the first and (5, 5) only
  // in the second.
  s.SelectPolygon(two, iefrEvenOdd);
  EXPECT_FALSE(s.Contains(3, 3));
  EXPECT_TRUE(s.Contains(1, 1));
  EXPECT_TRUE(s.Contains(5, 5));
  s.SelectPolygon(two, iefrNonZero);
  EXPECT_TRUE(s.Contains(3, 3));
}

TEST(Selection, ModesCombineWithTheCurrentSelection) {
  struct Case {
    TIESelectionMode mode;
    std::string art;
  };
  for (const Case& c : {Case{iesmReplace, Rows({"....", "..##", "..##", "...."})},
                        Case{iesmAdd, Rows({"##..", "####", "..##", "...."})},
                        Case{iesmSubtract, Rows({"##..", "##..", "....", "...."})},
                        Case{iesmIntersect, Rows({"....", "..##", "....", "...."})}}) {
    TIESelection s(QSize(4, 4));
    s.SelectRect(QRect(0, 0, 2, 2));
    s.SelectRect(QRect(1, 1, 3, 1), iesmAdd);  // row 1 reaches the right edge
    ASSERT_EQ(Art(s), Rows({"##..", "####", "....", "...."}));
    // This rectangle covers columns 2 and 3 of rows 1 and 2 and meets the current selection only
    // in row 1, so each of the four modes gives a different grid.
    s.SelectRect(QRect(2, 1, 2, 2), c.mode);
    EXPECT_EQ(Art(s), c.art) << int(c.mode);
  }

  // A hole punched in the middle and filled again; subtracting everything frees the mask.
  TIESelection s(QSize(4, 4));
  s.SelectRect(QRect(0, 0, 4, 4));
  s.SelectRect(QRect(1, 1, 2, 2), iesmSubtract);
  EXPECT_EQ(Art(s), Rows({"####", "#..#", "#..#", "####"}));
  // The circle has radius 1 and the centres of the four cells in the hole lie about 0.71 from its
  // middle, so it fills the hole exactly.
  s.SelectEllipse(QRectF(1, 1, 2, 2), iesmAdd, false);
  EXPECT_EQ(Art(s), Rows({"####", "####", "####", "####"}));
  s.SelectRect(QRect(-5, -5, 20, 20), iesmSubtract);
  EXPECT_TRUE(s.IsEmpty());
  EXPECT_EQ(s.MemorySize(), 0u);
  EXPECT_EQ(s.BoundingRect(), QRect());

  // Adding to an empty selection, and subtracting from one, behave as replace and nothing.
  s.SelectRect(QRect(1, 1, 1, 1), iesmSubtract);
  EXPECT_TRUE(s.IsEmpty());
  s.SelectRect(QRect(1, 1, 1, 1), iesmAdd);
  EXPECT_EQ(s.BoundingRect(), QRect(1, 1, 1, 1));
}

TEST(Selection, PartialCoverageCombines) {
  TIESelection s(QSize(4, 1));
  s.SelectPolygon(Poly({{0, 0}, {2.5, 0}, {2.5, 1}, {0, 1}}));  // cell 2 half covered
  EXPECT_EQ(s.Coverage(2, 0), 128);
  TIESelection other(QSize(4, 1));
  // This shape covers the other half of cell 2, so the two masks hold 128 each there although
  // together they fill the cell.
  other.SelectPolygon(Poly({{2.5, 0}, {4, 0}, {4, 1}, {2.5, 1}}));
  TIESelection added = s;
  added.Combine(other, iesmAdd);
  EXPECT_EQ(added.Coverage(2, 0), 128);  // the larger share, not the sum
  s.Combine(other, iesmSubtract);
  // Subtracting scales by what the other mask leaves free: 128 * (255 - 128) / 255 is 63.75,
  // rounded to 64.
  EXPECT_EQ(s.Coverage(2, 0), 64);
  EXPECT_EQ(s.Coverage(1, 0), 255);
}

TEST(Selection, HugeCoordinatesAreClippedBeforeAllocating) {
  TIESelection s(QSize(8, 8));
  s.SelectPolygon(Poly({{0, 0}, {1e9, 4}, {0, 8}}));
  EXPECT_EQ(s.BoundingRect(), QRect(0, 0, 8, 8));
  // 64 is one byte for each cell of the 8 by 8 canvas, so the far corner of the triangle must not
  // enlarge the mask.
  EXPECT_LE(s.MemorySize(), 64u);
  EXPECT_TRUE(s.Contains(7, 4));

  // The tip points down at (2, 3) and both sides rise at about 45 degrees, so cell (2, 0) is
  // inside and anything below row 2 is outside.
  s.SelectPolygon(Poly({{-1e9, -1e9}, {1e9, -1e9}, {2, 3}}));
  EXPECT_LE(s.MemorySize(), 64u);
  EXPECT_TRUE(s.Contains(2, 0));
  EXPECT_FALSE(s.Contains(2, 5));

  s.SelectEllipse(QRectF(-1e12, -1e12, 2e12, 2e12));
  EXPECT_EQ(s.BoundingRect(), QRect(0, 0, 8, 8));
  // The rectangle ends at x = 100000000 and y = 5, so rows 0 to 4 remain. Left plus width and top
  // plus height both still fit in an int.
  s.SelectRect(QRect(-2000000000, -2000000000, 2100000000, 2000000005));
  EXPECT_EQ(s.BoundingRect(), QRect(0, 0, 8, 5));

  // A shape wholly off the canvas selects nothing; non-finite points are refused.
  s.SelectPolygon(Poly({{1e9, 1e9}, {2e9, 1e9}, {1e9, 2e9}}));
  EXPECT_TRUE(s.IsEmpty());
  EXPECT_THROW(s.SelectPolygon(Poly({{0, 0}, {std::nan(""), 1}, {3, 3}})), std::invalid_argument);

  // A small shape on a large canvas holds only its box.
  TIESelection big(QSize(60000, 60000));
  // The box of the circle is 10 by 10, hence at most 100 bytes where the whole canvas would need
  // 3600000000.
  big.SelectEllipse(QRectF(30000, 30000, 10, 10));
  EXPECT_LE(big.MemorySize(), 100u);
}

TEST(Selection, EmptyAndSinglePixelCanvases) {
  TIESelection none;
  none.SelectRect(QRect(0, 0, 5, 5));
  none.SelectPolygon(Poly({{0, 0}, {5, 0}, {0, 5}}));
  // With no cells on the canvas there is nothing for Invert to select.
  none.Invert();
  EXPECT_TRUE(none.IsEmpty());
  EXPECT_TRUE(none.Outline().empty());
  EXPECT_FALSE(none.Contains(0, 0));

  TIESelection one(QSize(1, 1));
  one.SelectEllipse(QRectF(0, 0, 1, 1), iesmReplace, false);
  EXPECT_TRUE(one.Contains(0, 0));
  one.Invert();
  EXPECT_TRUE(one.IsEmpty());
  one.Invert();
  EXPECT_EQ(one.BoundingRect(), QRect(0, 0, 1, 1));
  ASSERT_EQ(one.Outline().size(), 1u);
  // Outline points are cell corners, not cell centres, so one cell gives a square from 0 to 1. The
  // loop starts at the top left, runs clockwise on screen and does not repeat its first point.
  EXPECT_EQ(one.Outline()[0], QPolygon({QPoint(0, 0), QPoint(1, 0), QPoint(1, 1), QPoint(0, 1)}));

  // Degenerate shapes select nothing.
  TIESelection s(QSize(4, 4));
  // Selected first so that the shape without area has something to replace: the old selection must
  // go, not stay.
  s.SelectRect(QRect(1, 1, 2, 2));
  s.SelectPolygon(Poly({{0, 0}, {3, 3}}));
  EXPECT_TRUE(s.IsEmpty());
  s.SelectEllipse(QRectF(1, 1, 0, 3));
  EXPECT_TRUE(s.IsEmpty());
}

TEST(Selection, InvertTranslateClipAndEquality) {
  TIESelection s(QSize(4, 3));
  s.SelectRect(QRect(1, 1, 2, 1));
  s.Invert();
  EXPECT_EQ(Art(s), Rows({"####", "#..#", "####"}));
  s.Invert();
  EXPECT_EQ(Art(s), Rows({"....", ".##.", "...."}));

  TIESelection moved = s;
  moved.Translate(2, -1);
  EXPECT_EQ(moved.BoundingRect(), QRect(3, 0, 2, 1));  // kept beyond the canvas until clipped
  // The column that had moved past the right edge comes back, which shows that Translate alone
  // does not cut the mask.
  moved.Translate(-2, 1);
  EXPECT_EQ(moved, s);
  moved.Translate(2, -1);
  // The mask lay on columns 3 and 4 of a canvas four wide, so only column 3 is kept and moving
  // back could no longer restore the rest.
  moved.ClipToCanvas();
  EXPECT_EQ(Art(moved), Rows({"...#", "....", "...."}));
  moved.Translate(2000000000, 0);
  EXPECT_TRUE(moved.IsEmpty());

  TIESelection same(QSize(4, 3));
  // Built from a polygon instead of a rectangle: equality looks at the cells, not at the way they
  // were selected.
  same.SelectPolygon(Poly({{1, 1}, {3, 1}, {3, 2}, {1, 2}}));
  EXPECT_EQ(same, s);
  same.SelectRect(QRect(0, 0, 1, 1), iesmAdd);
  EXPECT_FALSE(same == s);

  // A smaller canvas cuts the selection at once: of cells (1, 1) and (2, 1) only the first still
  // fits.
  s.SetCanvasSize(QSize(2, 2));
  EXPECT_EQ(s.BoundingRect(), QRect(1, 1, 1, 1));
  s.SelectAll();
  EXPECT_EQ(s.BoundingRect(), QRect(0, 0, 2, 2));
  s.Clear();
  EXPECT_TRUE(s.IsEmpty());
}

TEST(Selection, MagicWandToleranceAndContiguity) {
  // Two grey areas of value 100 (left and right columns) split by a column of 200; one pixel of
  // 110 in the left area.
  TIEBitmap b(4, 3, ie24RGB);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 4; ++x) b.SetPixel(x, y, x == 2 ? TRGB{200, 200, 200} : TRGB{100, 100, 100});
  b.SetPixel(0, 2, TRGB{100, 110, 100});
  struct Case {
    int tolerance;
    bool contiguous;
    std::string art;
  };
  for (const Case& c :
       {Case{0, true, Rows({"##..", "##..", ".#.."})}, Case{9, true, Rows({"##..", "##..", ".#.."})},
        Case{10, true, Rows({"##..", "##..", "##.."})}, Case{0, false, Rows({"##.#", "##.#", ".#.#"})},
        Case{100, true, Rows({"####", "####", "####"})}, Case{255, false, Rows({"####", "####", "####"})}}) {
    TIESelection s(QSize(4, 3));
    // The clicked pixel is 100 in each channel. The pixel of 110 is out at tolerance 9 and in at
    // 10, so the limit is inclusive. The column of 200 blocks the way to the right column until
    // the tolerance reaches 100, unless contiguous is false.
    s.SelectMagicWand(b, 1, 1, c.tolerance, c.contiguous);
    EXPECT_EQ(Art(s), c.art) << c.tolerance << " " << c.contiguous;
  }

  // The bitmap placed at (1, 1) on a larger canvas; clicks are in canvas coordinates.
  TIESelection s(QSize(5, 4));
  // Canvas (4, 1) less the origin is bitmap pixel (3, 0), in the right column, which lands on
  // canvas column 4, rows 1 to 3.
  s.SelectMagicWand(b, 4, 1, 0, true, iesmReplace, QPoint(1, 1));
  EXPECT_EQ(Art(s), Rows({".....", "....#", "....#", "....#"}));
  s.SelectMagicWand(b, 1, 1, 0, true, iesmAdd, QPoint(1, 1));
  EXPECT_EQ(Art(s), Rows({".....", ".##.#", ".##.#", "..#.#"}));
  s.SelectMagicWand(b, 2, 2, 0, true, iesmSubtract, QPoint(1, 1));
  EXPECT_EQ(Art(s), Rows({".....", "....#", "....#", "....#"}));
  // This click falls on bitmap pixel (-1, -1). In replace mode a click that hits nothing clears
  // the selection.
  s.SelectMagicWand(b, 0, 0, 0, true, iesmReplace, QPoint(1, 1));  // outside the bitmap
  EXPECT_TRUE(s.IsEmpty());
}

TEST(Selection, MagicWandOnEveryKindOfPixel) {
  TIESelection s(QSize(4, 1));

  TIEBitmap bw(4, 1, ie1g);
  bw.SetPixel(0, 0, TRGB{255, 255, 255});
  bw.SetPixel(2, 0, TRGB{255, 255, 255});
  s.SelectMagicWand(bw, 0, 0, 0, false);
  EXPECT_EQ(Art(s), "#.#.");
  s.SelectMagicWand(bw, 1, 0, 0, true);
  EXPECT_EQ(Art(s), ".#..");

  // Palette entries 0 and 2 hold the same colour: they match each other, index 1 does not.
  TIEBitmap pal(4, 1, ie8p);
  pal.Palette() = {TRGB{0, 0, 255}, TRGB{0, 255, 0}, TRGB{0, 0, 255}};
  const std::uint8_t idx[4] = {0, 2, 1, 2};
  for (int x = 0; x < 4; ++x) pal.Scanline(0)[x] = idx[x];
  s.SelectMagicWand(pal, 0, 0, 0, true);
  EXPECT_EQ(Art(s), "##..");
  s.SelectMagicWand(pal, 0, 0, 0, false);
  EXPECT_EQ(Art(s), "##.#");

  TIEBitmap rgb(4, 1, ie24RGB);
  // Against pixel 0, pixel 1 differs by 5 in blue, pixel 2 by 6 in green and pixel 3 not at all.
  // At tolerance 5 pixel 2 is a barrier, so pixel 3 is reached only when contiguous is false.
  const TRGB px[4] = {{10, 20, 30}, {10, 20, 35}, {10, 26, 30}, {10, 20, 30}};
  for (int x = 0; x < 4; ++x) rgb.SetPixel(x, 0, px[x]);
  s.SelectMagicWand(rgb, 0, 0, 5, true);
  EXPECT_EQ(Art(s), "##..");
  s.SelectMagicWand(rgb, 0, 0, 6, true);
  EXPECT_EQ(Art(s), "####");
  const TIEBitmap rgb32 = rgb.ConvertedTo(ie32RGB);
  s.SelectMagicWand(rgb32, 3, 0, 5, false);
  EXPECT_EQ(Art(s), "##.#");

  // 16-bit samples keep their precision: 1/65535 apart is different at tolerance 0, 257 apart
  // is one 8-bit step.
  TIEBitmap deep(4, 1, ie48RGB);
  // 30257 is 257 above the first value, and 65535 / 255 = 257 is one step of 8 bits, so tolerance
  // 1 just takes it in.
  const std::uint16_t reds[4] = {30000, 30000, 30001, 30257};
  for (int x = 0; x < 4; ++x) {
    auto* p = reinterpret_cast<std::uint16_t*>(deep.Scanline(0)) + x * 3;
    p[0] = reds[x];
    p[1] = 500;
    p[2] = 65535;
  }
  s.SelectMagicWand(deep, 0, 0, 0, false);
  EXPECT_EQ(Art(s), "##..");
  s.SelectMagicWand(deep, 0, 0, 1, false);
  EXPECT_EQ(Art(s), "####");
}

// On a speckled mask (widths that are no multiple of eight, cells at every edge) the loops of the
// outline, filled even-odd at pixel centres, give back exactly the selected cells.
TEST(Selection, OutlineLoopsEncloseExactlyTheSelectedCells) {
  std::mt19937 rng(7);
  for (QSize size : {QSize(37, 23), QSize(8, 3), QSize(1, 9), QSize(64, 17)}) {
    TIESelection s(size);
    for (int y = 0; y < size.height(); ++y)
      for (int x = 0; x < size.width(); ++x)
        if (rng() % 3 == 0) s.SelectRect(QRect(x, y, 1, 1), iesmAdd);
    std::vector<int> parity(std::size_t(size.width()) * size.height(), 0);
    for (const QPolygon& loop : s.Outline()) {
      TIESelection one(size);
      one.SelectPolygon(QPolygonF(loop), iefrEvenOdd, iesmReplace, false);
      // Each loop is filled by itself and flips the cells inside it. A cell in a hole is flipped
      // by the outer loop and again by the hole's loop and ends at 0, as if all loops had been
      // filled together under even-odd.
      for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x) parity[std::size_t(y) * size.width() + x] ^= one.Contains(x, y);
    }
    int wrong = 0;
    for (int y = 0; y < size.height(); ++y)
      for (int x = 0; x < size.width(); ++x) wrong += parity[std::size_t(y) * size.width() + x] != s.Contains(x, y);
    EXPECT_EQ(wrong, 0) << size.width() << "x" << size.height();
  }
}

TEST(Selection, OutlineFollowsCellEdges) {
  struct Case {
    const char* name;
    std::function<void(TIESelection&)> build;
    std::vector<QPolygon> loops;
  };
  const std::vector<Case> cases = {
      {"L shape",
       [](TIESelection& s) {
         // The column and the row share cell (1, 3). The expected loop has only the six corners:
         // points along a straight side, such as (1, 2), are left out.
         s.SelectRect(QRect(1, 1, 1, 3));
         s.SelectRect(QRect(1, 3, 3, 1), iesmAdd);
       },
       {QPolygon({QPoint(1, 1), QPoint(2, 1), QPoint(2, 3), QPoint(4, 3), QPoint(4, 4), QPoint(1, 4)})}},
      {"ring: outer clockwise, hole counter-clockwise",
       [](TIESelection& s) {
         s.SelectRect(QRect(0, 0, 4, 4));
         s.SelectRect(QRect(1, 1, 2, 2), iesmSubtract);
       },
       {QPolygon({QPoint(0, 0), QPoint(4, 0), QPoint(4, 4), QPoint(0, 4)}),
        QPolygon({QPoint(1, 1), QPoint(1, 3), QPoint(3, 3), QPoint(3, 1)})}},
      {"cells touching at a corner",
       [](TIESelection& s) {
         // The two cells share only the point (1, 1), and the outline must give two loops of four
         // points, not one loop passing through that point twice.
         s.SelectRect(QRect(0, 0, 1, 1));
         s.SelectRect(QRect(1, 1, 1, 1), iesmAdd);
       },
       {QPolygon({QPoint(0, 0), QPoint(1, 0), QPoint(1, 1), QPoint(0, 1)}),
        QPolygon({QPoint(1, 1), QPoint(2, 1), QPoint(2, 2), QPoint(1, 2)})}},
  };
  for (const Case& c : cases) {
    TIESelection s(QSize(5, 5));
    c.build(s);
    // The comparison is strict: the order of the loops, their direction and the point each one
    // starts from all count.
    EXPECT_EQ(s.Outline(), c.loops) << c.name;
  }

  // A ring whose corners meet only diagonally: each loop is still closed and made of whole cell
  // edges, and together they have the cells' perimeter.
  TIESelection s(QSize(5, 5));
  s.SelectPolygon(Poly({{2.5, 0}, {5, 2.5}, {2.5, 5}, {0, 2.5}}), iefrEvenOdd, iesmReplace, false);
  s.SelectPolygon(Poly({{2.5, 1.5}, {3.5, 2.5}, {2.5, 3.5}, {1.5, 2.5}}), iefrEvenOdd, iesmSubtract, false);
  EXPECT_GE(s.Outline().size(), 2u);
  int perimeter = 0;
  for (const QPolygon& loop : s.Outline()) {
    ASSERT_GE(loop.size(), 4);
    for (int i = 0; i < loop.size(); ++i) {
      // The remainder wraps the last point round to the first, so the closing edge is measured
      // too.
      const QPoint d = loop[(i + 1) % loop.size()] - loop[i];
      EXPECT_TRUE(d.x() == 0 || d.y() == 0);
      perimeter += std::abs(d.x()) + std::abs(d.y());
    }
  }
  // The perimeter counted another way: one for each side of a selected cell whose neighbour is not
  // selected. Neighbours off the canvas count as not selected, so sides on the border are
  // included.
  int expected = 0;
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 5; ++x)
      if (s.Contains(x, y))
        for (QPoint n : {QPoint(x + 1, y), QPoint(x - 1, y), QPoint(x, y + 1), QPoint(x, y - 1)})
          expected += !s.Contains(n) ? 1 : 0;
  EXPECT_EQ(perimeter, expected);
  EXPECT_GT(expected, 0);
}

TEST(Selection, MaskBitmapAndCropRect) {
  TIESelection s(QSize(6, 6));
  s.SelectRect(QRect(2, 1, 3, 2));
  EXPECT_EQ(s.CropRect(), QRect(2, 1, 3, 2));
  s.Translate(3, 0);
  // The mask now spans columns 5 to 7, but a crop can only use the canvas, which ends after column
  // 5.
  EXPECT_EQ(s.CropRect(), QRect(5, 1, 1, 2));

  s.SelectRect(QRect(2, 1, 3, 2));
  // Mask pixel (0, 0) stands for canvas cell (1, 1), left of the selection. Selected columns 2 to
  // 4 become mask columns 1 and 2, with the rest cut off, and mask row 2 is canvas row 3, below
  // the selection.
  const TIEBitmap m = s.MaskBitmap(QRect(1, 1, 3, 3));  // a layer placed at (1, 1)
  ASSERT_EQ(m.PixelFormat(), ie8g);
  ASSERT_EQ(m.Width(), 3);
  EXPECT_EQ(m.Scanline(0)[0], 0);
  EXPECT_EQ(m.Scanline(0)[1], 255);
  EXPECT_EQ(m.Scanline(1)[2], 255);
  EXPECT_EQ(m.Scanline(2)[1], 0);
}

TEST(Selection, ApplyInsideKeepsTheEffectInTheMask) {
  TIESelection s(QSize(4, 1));
  s.SelectPolygon(Poly({{1, 0}, {2.5, 0}, {2.5, 1}, {1, 1}}));  // cell 1 full, cell 2 half
  // The operation paints the whole bitmap; holding the change back outside the mask is left to
  // ApplyInside.
  auto whiten = [](TIEBitmap& b) { b.Fill(clWhite); };

  TIEBitmap rgb(4, 1, ie24RGB);
  s.ApplyInside(rgb, whiten);
  EXPECT_EQ(rgb.GetPixel(0, 0), (TRGB{0, 0, 0}));
  EXPECT_EQ(rgb.GetPixel(1, 0), (TRGB{255, 255, 255}));
  // Black to white at coverage 128 of 255 gives 128.
  EXPECT_EQ(rgb.GetPixel(2, 0), (TRGB{128, 128, 128}));
  EXPECT_EQ(rgb.GetPixel(3, 0), (TRGB{0, 0, 0}));

  TIEBitmap deep(4, 1, ie48RGB);
  s.ApplyInside(deep, whiten);
  const auto* p = reinterpret_cast<const std::uint16_t*>(deep.Scanline(0));
  EXPECT_EQ(p[0], 0);
  EXPECT_EQ(p[3], 65535);
  // There are three samples per pixel, so index 6 is the first sample of pixel 2. The expected
  // value is 257 * 128 = 32896.
  EXPECT_NEAR(p[6], 65535 * 128 / 255, 1);

  TIEBitmap bw(4, 1, ie1g);
  s.ApplyInside(bw, whiten);
  // The leftmost pixel is the highest bit, so 0x60 means pixels 1 and 2. The mask 0xF0 leaves out
  // the four bits beyond the width.
  EXPECT_EQ(bw.Scanline(0)[0] & 0xF0, 0x60);  // half covered counts as inside

  // A layer at (-1, 0): its pixel 2 lies on canvas pixel 1.
  TIEBitmap shifted(4, 1, ie8g);
  s.ApplyInside(shifted, whiten, QPoint(-1, 0));
  EXPECT_EQ(shifted.Scanline(0)[2], 255);
  EXPECT_EQ(shifted.Scanline(0)[1], 0);

  // An operation that adds transparency keeps it only inside.
  TIEBitmap withAlpha(4, 1, ie24RGB);
  s.ApplyInside(withAlpha, [](TIEBitmap& b) {
    for (int x = 0; x < 4; ++x) b.SetAlpha(x, 0, 0);
  });
  EXPECT_EQ(withAlpha.Alpha(0, 0), 255);
  EXPECT_EQ(withAlpha.Alpha(1, 0), 0);
  // Alpha goes from 255 to 0 with weight 128, which leaves 255 - 128 = 127.
  EXPECT_EQ(withAlpha.Alpha(2, 0), 127);

  // Rows and columns the mask does not reach are the original again.
  TIESelection corner(QSize(3, 3));
  corner.SelectRect(QRect(1, 1, 1, 1));
  TIEBitmap wide(3, 3, ie32RGB);
  corner.ApplyInside(wide, whiten);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 3; ++x) EXPECT_EQ(wide.GetPixel(x, y).r, x == 1 && y == 1 ? 255 : 0) << x << "," << y;

  // Without a selection the whole bitmap changes; an operation that resizes cannot be masked.
  TIESelection none(QSize(4, 1));
  TIEBitmap all(4, 1, ie24RGB);
  none.ApplyInside(all, whiten);
  EXPECT_EQ(all.GetPixel(0, 0), (TRGB{255, 255, 255}));
  EXPECT_THROW(s.ApplyInside(all, [](TIEBitmap& b) { b.Allocate(2, 2); }), std::invalid_argument);
}

TEST(Selection, RowsRasteriseAloneWhateverTheThreads) {
  // A many-sided self-crossing outline: each row must come out the same whether the rows are
  // scanned in one pass or in chunks on several threads.
  QPolygonF star;
  for (int i = 0; i < 41; ++i) {
    // Each step skips 17 of the 41 points on the circle. As 41 is prime, the path visits every
    // point once before it closes, crossing itself many times on the way.
    const double a = i * 2 * std::numbers::pi * 17 / 41;
    star << QPointF(150 + 140 * std::cos(a), 150 + 140 * std::sin(a));
  }
  const int threads = ThreadCount();
  for (TIEFillRule rule : {iefrEvenOdd, iefrNonZero}) {
    TIESelection one(QSize(300, 300)), many(QSize(300, 300));
    SetThreadCount(1);
    one.SelectPolygon(star, rule);
    SetThreadCount(8);
    many.SelectPolygon(star, rule);
    EXPECT_EQ(one, many) << int(rule);
    // Without this, two empty masks would pass as equal.
    EXPECT_FALSE(one.IsEmpty());
  }
  SetThreadCount(threads);
}

// The wand walks runs of matching pixels found on all cores; on speckled pictures of three
// colours (spirals of runs, runs touching only at corners, widths that split unevenly into
// rows per thread) it selects exactly what a plain pixel-by-pixel flood selects.
TEST(Selection, MagicWandMatchesAPixelFloodOnSpeckledPictures) {
  const int threads = ThreadCount();
  std::mt19937 rng(11);
  for (const QSize size : {QSize(37, 23), QSize(1, 150), QSize(150, 1), QSize(203, 181)})
    for (int round = 0; round < 3; ++round) {
      TIEBitmap b(size.width(), size.height(), ie24RGB);
      for (int y = 0; y < b.Height(); ++y)
        for (int x = 0; x < b.Width(); ++x) {
          // Red and blue are 0, 40 or 80, and green is up to 3 higher. Tolerance 0 therefore
          // splits pixels of one base colour, 3 joins them, and 40 also lets in a neighbouring
          // base wherever the greens are no more than 40 apart.
          const std::uint8_t v = std::uint8_t(rng() % 3 * 40);
          b.SetPixel(x, y, TRGB{v, std::uint8_t(v + rng() % 4), v});
        }
      const QPoint origin(int(rng() % 3), int(rng() % 3));
      // The origin is at most 2 in each direction, so the bitmap always fits on the canvas and
      // leaves a margin that must stay unselected.
      const QSize canvas = size + QSize(4, 4);
      const int sx = origin.x() + int(rng() % size.width()), sy = origin.y() + int(rng() % size.height());
      for (const int tolerance : {0, 3, 40})
        for (const bool contiguous : {true, false}) {
          // The reference: which pixels match, then a 4-neighbour flood from the clicked pixel.
          const TRGB seed = b.GetPixel(sx - origin.x(), sy - origin.y());
          auto matches = [&](int x, int y) {
            const TRGB p = b.GetPixel(x, y);
            // The largest channel difference decides, always measured from the clicked pixel and
            // not from the neighbour, so a flood cannot drift along a gradual change.
            return std::max({std::abs(p.r - seed.r), std::abs(p.g - seed.g), std::abs(p.b - seed.b)}) <= tolerance;
          };
          std::vector<std::uint8_t> want(std::size_t(size.width()) * size.height(), 0);
          auto cell = [&](int x, int y) -> std::uint8_t& { return want[std::size_t(y) * size.width() + x]; };
          if (contiguous) {
            std::vector<QPoint> stack{QPoint(sx - origin.x(), sy - origin.y())};
            cell(stack[0].x(), stack[0].y()) = 1;
            while (!stack.empty()) {
              const QPoint p = stack.back();
              stack.pop_back();
              for (const QPoint n : {p + QPoint(1, 0), p - QPoint(1, 0), p + QPoint(0, 1), p - QPoint(0, 1)})
                if (n.x() >= 0 && n.y() >= 0 && n.x() < size.width() && n.y() < size.height() && !cell(n.x(), n.y()) &&
                    matches(n.x(), n.y())) {
                  // Marked when pushed, not when popped, so no pixel enters the stack twice.
                  cell(n.x(), n.y()) = 1;
                  stack.push_back(n);
                }
            }
          } else {
            for (int y = 0; y < size.height(); ++y)
              for (int x = 0; x < size.width(); ++x) cell(x, y) = matches(x, y);
          }
          for (const int t : {1, 8}) {
            SetThreadCount(t);
            TIESelection s(canvas);
            s.SelectMagicWand(b, sx, sy, tolerance, contiguous, iesmReplace, origin);
            int wrong = 0;
            for (int y = 0; y < canvas.height(); ++y)
              for (int x = 0; x < canvas.width(); ++x) {
                const QPoint p = QPoint(x, y) - origin;
                const bool in =
                    p.x() >= 0 && p.y() >= 0 && p.x() < size.width() && p.y() < size.height() && cell(p.x(), p.y());
                // Coverage must be exactly 255 or 0: the wand selects whole cells, and the margin
                // round the bitmap counts as unselected.
                wrong += s.Coverage(x, y) != (in ? 255 : 0);
              }
            EXPECT_EQ(wrong, 0) << size.width() << "x" << size.height() << " tolerance " << tolerance
                                << (contiguous ? " contiguous" : " global") << " threads " << t;
          }
        }
    }
  SetThreadCount(threads);
}

// The outline's vertex rows are made on all cores: the loops are the same on one thread.
TEST(Selection, OutlineIsTheSameOnAnyNumberOfThreads) {
  const int threads = ThreadCount();
  std::mt19937 rng(5);
  TIESelection s(QSize(301, 517));
  // Every fourth rectangle is cut out again, which makes holes and separate islands, and some
  // reach past the edge of the canvas.
  for (int i = 0; i < 400; ++i)
    s.SelectRect(QRect(int(rng() % 300), int(rng() % 516), 1 + int(rng() % 40), 1 + int(rng() % 60)),
                 i % 4 == 3 ? iesmSubtract : iesmAdd);
  SetThreadCount(1);
  const std::vector<QPolygon> one = s.Outline();
  SetThreadCount(8);
  const std::vector<QPolygon> many = s.Outline();
  SetThreadCount(threads);
  // Makes sure there are enough loops for the comparison to mean something; the next check also
  // covers their order and starting points.
  EXPECT_GT(one.size(), 10u);
  EXPECT_EQ(one, many);
}
