/*
 * Checks flipping, rotating, cropping, border detection and skew detection on synthetic images
 * whose correct result can be worked out beforehand. Most tests keep a source, run the operation
 * on a copy and compare pixels, alpha or size with the source. A positive angle turns
 * counter-clockwise, and SkewDetection returns the angle that undoes the skew, so its result can
 * go straight into RotateAndCrop. Grain and noise come from small generators with fixed seeds, so
 * repeated runs see the same pixels. TRGB lists blue first, which matters when reading the
 * expected colours.
 */
#include <gtest/gtest.h>

#include "Fixtures.h"
#include "imaging/proc/ops/Operations.h"

using namespace ie;
using namespace ie::ops;

namespace {

// A w x h bitmap whose pixels all differ (colour from the position), with an alpha ramp.
TIEBitmap numbered(int w, int h, TIEPixelFormat pf = ie24RGB, bool alpha = false) {
  // The casts wrap at 256, but 11 and 37 are odd, so two 24-bit pixels share a colour only when x
  // and y both differ by multiples of 256. At 200 x 100 nothing repeats; in a 400-wide image
  // columns 0 and 256 are alike.
  TIEBitmap b(w, h, ie24RGB);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      b.Pixels(x, y) = TRGB{std::uint8_t(x * 37 + y), std::uint8_t(y * 11), std::uint8_t(x * 5 + y * 3)};
  if (alpha)
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) b.SetAlpha(x, y, std::uint8_t((x + 2 * y) * 7));
  // The 1-bit image gets its own pattern instead of a converted one. Along row 0 the remainders
  // are 0, 3, 6, 2, 5, 1, 4, so columns 0, 3 and 5 of each seven are white.
  if (pf == ie1g) {
    TIEBitmap one(w, h, ie1g);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) one.SetPixel(x, y, (x * 3 + y * 5) % 7 < 3 ? TRGB{255, 255, 255} : TRGB{});
    // Relies on AlphaChannel() supplying a channel to write to on a bitmap that has none yet.
    if (alpha) *one.AlphaChannel() = *b.AlphaChannelPtr();
    return one;
  }
  return pf == ie24RGB ? b : b.ConvertedTo(pf);
}

// Whether a pixel of the page is dark ink.
int darkCount(const TIEBitmap& b, const QRect& r) {
  // Counts the pixels in r with a luminance below 128. QRect's right() and bottom() are the last
  // column and row inside it, hence the <= in the loops. The rectangle must lie within the bitmap.
  int n = 0;
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x) n += Luminance(b.GetPixel(x, y)) < 128;
  return n;
}

}  // namespace

// With 13 columns, x comes from 12 - x, and with 7 rows, y comes from 6 - y. Alpha is checked
// alongside, because it has to move with the pixels.
TEST(Geometry, FlipMovesPixelsAndTwiceRestores) {
  for (TIEPixelFormat pf : {ie24RGB, ie32RGB, ie8g, ie8p, ie1g, ie48RGB}) {
    const TIEBitmap src = numbered(13, 7, pf, true);
    TIEBitmap h = src;
    Flip(h, fdHorizontal);
    TIEBitmap v = src;
    Flip(v, fdVertical);
    for (int y = 0; y < 7; ++y)
      for (int x = 0; x < 13; ++x) {
        ASSERT_EQ(h.GetPixel(x, y), src.GetPixel(12 - x, y)) << int(pf);
        ASSERT_EQ(h.Alpha(x, y), src.Alpha(12 - x, y)) << int(pf);
        ASSERT_EQ(v.GetPixel(x, y), src.GetPixel(x, 6 - y)) << int(pf);
        ASSERT_EQ(v.Alpha(x, y), src.Alpha(x, 6 - y)) << int(pf);
      }
    Flip(h, fdHorizontal);
    Flip(v, fdVertical);
    EXPECT_TRUE(h.SamePixels(src)) << int(pf);
    EXPECT_TRUE(v.SamePixels(src)) << int(pf);
  }
}

// For a 200 x 100 source, a turn by 90 degrees means result (x, y) = source (199 - y, x). So (10,
// 3) must come from (196, 10).
TEST(Geometry, QuarterTurnsAreExactInEveryFormat) {
  for (TIEPixelFormat pf : {ie24RGB, ie32RGB, ie8g, ie8p, ie1g, ie48RGB}) {
    const TIEBitmap src = numbered(200, 100, pf, true);
    TIEBitmap b = src;
    Rotate(b, 90.0, ierFast, -1);
    ASSERT_EQ(b.Width(), 100);
    ASSERT_EQ(b.Height(), 200);
    EXPECT_EQ(b.PixelFormat(), pf);
    // Counter-clockwise: the top-right corner comes to the top left.
    EXPECT_EQ(b.GetPixel(0, 0), src.GetPixel(199, 0)) << int(pf);
    EXPECT_EQ(b.GetPixel(99, 199), src.GetPixel(0, 99)) << int(pf);
    EXPECT_EQ(b.GetPixel(10, 3), src.GetPixel(196, 10)) << int(pf);
    EXPECT_EQ(b.Alpha(10, 3), src.Alpha(196, 10)) << int(pf);
    // Three more turns complete the circle and must give back the source without loss.
    for (int i = 0; i < 3; ++i) Rotate(b, 90.0, ierFast, -1);
    EXPECT_TRUE(b.SamePixels(src)) << int(pf);
    TIEBitmap c = src;
    // Quarter turns must ignore the antialiasing mode and the fill: -90 with bicubic and red has
    // to equal 270 with fast and -1.
    Rotate(c, -90.0, ierBicubic, clRed);
    TIEBitmap d = src;
    Rotate(d, 270.0, ierFast, -1);
    EXPECT_TRUE(c.SamePixels(d)) << int(pf);
    // -90 plus 180 is 90 again, so the top-right corner is back at the top left.
    Rotate(c, 180.0, ierFast, -1);
    EXPECT_EQ(c.GetPixel(0, 0), src.GetPixel(199, 0)) << int(pf);
  }
}

TEST(Geometry, FreeRotationGrowsCanvasAndFillsCorners) {
  TIEBitmap src(100, 50, ie24RGB);
  src.Fill(clBlue);
  for (TIEAntialiasMode mode : {ierFast, ierBilinear, ierBicubic}) {
    TIEBitmap b = src;
    Rotate(b, 30.0, mode, clRed);
    // |100 cos 30| + |50 sin 30| = 111.6, |100 sin 30| + |50 cos 30| = 93.3
    EXPECT_EQ(b.Width(), 112);
    // 93.3 has to become 94, so the canvas is rounded up rather than to the nearest size, which
    // would be 93.
    EXPECT_EQ(b.Height(), 94);
    // Blue comes first in TRGB, so this is the red fill in the corner; the next line finds the
    // blue source at the centre.
    EXPECT_EQ(b.GetPixel(0, 0), (TRGB{0, 0, 255})) << mode;
    EXPECT_EQ(b.GetPixel(56, 47), (TRGB{255, 0, 0})) << mode;
    EXPECT_FALSE(b.HasAlphaChannel());
    // With -1 instead of a fill colour the corners become transparent, so the result must gain an
    // alpha channel that the source did not have.
    TIEBitmap t = src;
    Rotate(t, 30.0, mode, -1);
    ASSERT_TRUE(t.HasAlphaChannel());
    EXPECT_EQ(t.Alpha(0, 0), 0) << mode;
    EXPECT_EQ(t.Alpha(56, 47), 255) << mode;
    // No dark fringe from the transparent surroundings.
    for (int x = 0; x < t.Width(); ++x)
      if (t.Alpha(x, 20) > 0) EXPECT_GE(t.GetPixel(x, 20).b, 250) << mode << " " << x;
  }
  // Fast mode keeps 1-bit and palette images as they are.
  for (TIEPixelFormat pf : {ie1g, ie8p}) {
    TIEBitmap b = numbered(40, 30, pf);
    Rotate(b, 12.5, ierFast, clWhite);
    EXPECT_EQ(b.PixelFormat(), pf);
  }
  // Bilinear mode mixes neighbouring pixels, which needs levels between black and white, so a
  // 1-bit image is expected to come out as 8-bit grey.
  TIEBitmap g = numbered(40, 30, ie1g);
  Rotate(g, 12.5, ierBilinear, clWhite);
  EXPECT_EQ(g.PixelFormat(), ie8g);
}

TEST(Geometry, CropSelCutsToTheSelection) {
  const TIEBitmap src = numbered(400, 300, ie24RGB, true);
  TIEBitmap b = src;
  // Result pixel (99, 49) is source pixel (50 + 99, 40 + 49) = (149, 89).
  CropSel(b, QRect(50, 40, 100, 50), nullptr, false, clNone);
  ASSERT_EQ(b.Width(), 100);
  ASSERT_EQ(b.Height(), 50);
  EXPECT_EQ(b.GetPixel(0, 0), src.GetPixel(50, 40));
  EXPECT_EQ(b.Alpha(99, 49), src.Alpha(149, 89));

  // An elliptic mask: the rectangle is its bounding box, outside pixels get the fill colour.
  TIEBitmap mask(400, 300, ie8g);
  for (int y = 0; y < 300; ++y)
    for (int x = 0; x < 400; ++x) {
      // The half axes are 50 and 30 around (200, 150). The mask therefore covers columns 150 to
      // 250 and rows 120 to 180, which gives the 101 x 61 crop below.
      const double dx = (x - 200) / 50.0, dy = (y - 150) / 30.0;
      mask.Scanline(y)[x] = dx * dx + dy * dy <= 1.0 ? 255 : 0;
    }
  TIEBitmap m = src;
  // An empty rectangle together with a mask leaves the mask to define the selection.
  CropSel(m, QRect(), &mask, false, clYellow);
  EXPECT_EQ(m.Width(), 101);
  EXPECT_EQ(m.Height(), 61);
  EXPECT_EQ(m.GetPixel(0, 0), (TRGB{0, 255, 255}));
  EXPECT_EQ(m.GetPixel(50, 30), src.GetPixel(200, 150));

  // With the flag set, the image keeps its full width and what lies outside the mask becomes
  // transparent. The alpha ramp is removed first so that the values checked can only come from the
  // mask.
  TIEBitmap t = src;
  t.RemoveAlphaChannel();
  CropSel(t, QRect(), &mask, true, clNone);
  EXPECT_EQ(t.Width(), 400);
  EXPECT_EQ(t.Alpha(0, 0), 0);
  EXPECT_EQ(t.Alpha(200, 150), 255);

  // One rectangle lies wholly outside the 400 x 300 image and one mask has the wrong size. Both
  // are refused, and the image must be unchanged afterwards.
  TIEBitmap e = src;
  EXPECT_THROW(CropSel(e, QRect(500, 500, 10, 10), nullptr, false, clNone), std::invalid_argument);
  TIEBitmap wrong(3, 3, ie8g);
  EXPECT_THROW(CropSel(e, QRect(), &wrong, false, clNone), std::invalid_argument);
  EXPECT_TRUE(e.SamePixels(src));
}

// What a selection with holes leaves out of a crop changes the 16-bit alpha by the same shares
// as the 8-bit one: filled pixels become opaque, half-covered ones a mix, without a fill colour
// they lose the share the mask does not cover.
TEST(Geometry, CropSelLeavesOutUnselectedSixteenBitAlpha) {
  struct Case {
    TColor fill;
    std::uint16_t expected[4];
  };
  // In the third pixel, 128 of 255 is covered. With a fill, 4229 * 128 / 255 + 65535 * 127 / 255
  // rounds to 34762; without one, only the first term remains, 2123.
  const Case cases[] = {{clWhite, {65300, 65535, 34762, 4229}}, {clNone, {65300, 0, 2123, 4229}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fill == clNone ? "no fill" : "white fill");
    TIEBitmap bmp(4, 1, ie48RGB), a16(4, 1, ie16g), mask(4, 1, ie8g);
    const std::uint16_t alphas[4] = {65300, 65300, 4229, 4229};
    // The first and last pixels are selected, so the mask's bounding box spans all four columns
    // and the crop keeps its width.
    const std::uint8_t cover[4] = {255, 0, 128, 255};
    for (int x = 0; x < 4; ++x) {
      // Scanline gives the row as bytes, so an ie16g row is written through a 16-bit pointer.
      reinterpret_cast<std::uint16_t*>(a16.Scanline(0))[x] = alphas[x];
      mask.Scanline(0)[x] = cover[x];
    }
    bmp.SetAlphaChannel16(a16);
    CropSel(bmp, QRect(), &mask, false, c.fill);
    ASSERT_EQ(bmp.Width(), 4);
    for (int x = 0; x < 4; ++x) EXPECT_EQ(bmp.Alpha16(x, 0), c.expected[x]) << x;
  }
}

TEST(Geometry, AutoCropFindsTheUniformBorder) {
  TIEBitmap b(300, 200, ie24RGB);
  b.Fill(clWhite);
  b.FillRect(QRect(40, 30, 200, 120), clNavy);
  // Scanner noise on the border: a few stray dark specks.
  b.Pixels(5, 5) = TRGB{};
  b.Pixels(290, 190) = TRGB{};
  TIEBitmap keep = b;
  // With false the call only reports the rectangle and leaves the bitmap at its size; with true it
  // cuts as well. The two specks lie outside the expected rectangle and must not widen it.
  const QRect r = AutoCrop2(keep, 6.0, false);
  EXPECT_EQ(r, QRect(40, 30, 200, 120));
  EXPECT_EQ(keep.Width(), 300);
  AutoCrop2(b, 6.0, true);
  EXPECT_EQ(b.Width(), 200);
  EXPECT_EQ(b.Height(), 120);
  // An image without any content has no border to tell apart, so the full rectangle is expected
  // and nothing is cut.
  TIEBitmap flat(20, 20, ie8g);
  EXPECT_EQ(AutoCrop2(flat, 6.0, true), QRect(0, 0, 20, 20));
  EXPECT_EQ(flat.Width(), 20);
}

TEST(Geometry, AutoCropLeavesABorderlessPhotoAndCutsNestedFrames) {
  const int w = 300, h = 200;
  std::uint32_t seed = 8;
  auto grain = [&] {
    seed = seed * 1664525u + 1013904223u;
    // The top two bits give 0 to 3, so the grain runs from -2 to 1.
    return int(seed >> 30) - 2;
  };
  auto c8 = [](int v) { return std::uint8_t(std::clamp(v, 0, 255)); };
  // A landscape: a sky that darkens slowly towards the top over hills with trees.
  TIEBitmap landscape(w, h, ie24RGB);
  // A close-up of a nearly uniform grey surface with a few small craters.
  TIEBitmap surface(w, h, ie24RGB);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const int g = grain();
      // Ground is a wavy horizon around row 90, plus trunks 7 pixels wide every 35 pixels that
      // reach up to row 81.
      const bool ground = y > 90 + int(20 * std::sin(x * 0.05)) || ((x / 7) % 5 == 0 && y > 80);
      landscape.Pixels(x, y) = ground ? TRGB{c8(30 + g), c8(90 + (x % 17) + g), c8(40 + g)}
                                      : TRGB{c8(230 - y / 3 + g), c8(190 - y / 4 + g), c8(150 - y / 4 + g)};
      const bool crater =
          ((x - 150) * (x - 150) + (y - 60) * (y - 60)) < 100 || ((x - 60) * (x - 60) + (y - 150) * (y - 150)) < 64;
      // The surface varies only between 126 and 129, and the craters at 90 are small, so nearly
      // uniform edges must not be mistaken for a border.
      const int v = crater ? 90 : 128 + g;
      surface.Pixels(x, y) = TRGB{c8(v), c8(v), c8(v)};
    }
  for (TIEBitmap* b : {&landscape, &surface}) {
    TIEBitmap c = *b;
    EXPECT_EQ(AutoCrop2(c, 6.0, true), b->Rect());
    EXPECT_TRUE(c.SamePixels(*b));
  }
  // The landscape in a white mount inside a dark frame: both are cut, the picture is kept whole.
  TIEBitmap framed(w + 2 * 34, h + 2 * 34, ie24RGB);
  // The dark frame is 10 pixels wide and the white mount 24, together the offset of 34. Removing
  // only the outermost uniform border would leave the mount, so the expected rectangle requires
  // both to go.
  framed.Fill(TColor(0x202020));
  framed.FillRect(QRect(10, 10, w + 48, h + 48), clWhite);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) framed.Pixels(34 + x, 34 + y) = landscape.Pixels(x, y);
  EXPECT_EQ(AutoCrop2(framed, 6.0, true), QRect(34, 34, w, h));
  EXPECT_TRUE(framed.SamePixels(landscape));
}

TEST(Geometry, SkewOfAScannedPageIsFoundAndStraightened) {
  const TIEBitmap page = ie::testing::textPage();
  EXPECT_NEAR(SkewDetection(page, 0, 30, 0.1, false), 0.0, 0.2);
  for (double skew : {3.5, -3.5, 7.0}) {
    TIEBitmap b = page;
    Rotate(b, skew, ierBilinear, clWhite);
    const double found = SkewDetection(b, 0, 30, 0.1, false);
    // A page turned by 3.5 degrees must be reported as -3.5, the correction rather than the skew
    // itself.
    EXPECT_NEAR(found, -skew, 0.2) << skew;
    EXPECT_NEAR(SkewDetection(b, 0, 30, 0.1, true), -skew, 0.2) << skew;
    // The size is taken before the crop, to check afterwards that the image got narrower while
    // keeping its proportions.
    const int inW = b.Width(), inH = b.Height();
    RotateAndCrop(b, found, ierFast, 1.3, iecaSkewedDocument);
    EXPECT_NEAR(SkewDetection(b, 0, 30, 0.1, false), 0.0, 0.2) << skew;
    // The corners filled by the rotation are cut away: the image keeps its proportions and
    // still holds the whole text (the page's margins), the outermost rows are plain paper.
    EXPECT_LT(b.Width(), inW);
    EXPECT_NEAR(double(b.Width()) / b.Height(), double(inW) / inH, 0.01);
    EXPECT_GT(b.Width(), page.Width() - 100);
    EXPECT_EQ(darkCount(b, QRect(0, 0, b.Width(), 3)), 0);
  }
}

namespace {

// What a scanner adds to a page: light falling off towards one corner, a dark border around it,
// the dark strip of a book's fold, a photograph printed on it, grain.
enum class ScanFault { Shading, DarkBorder, DarkSide, Picture, Noise };

// Changes the bitmap in place, one fault per call. The level is read from green alone and written
// to all three channels, so the result is grey; the text page has equal channels to begin with.
void addFault(TIEBitmap& b, ScanFault fault) {
  const int w = b.Width(), h = b.Height();
  std::uint32_t seed = 99;
  auto rnd = [&] {
    seed = seed * 1664525u + 1013904223u;
    return int(seed >> 24);
  };
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      TRGB& p = b.Pixels(x, y);
      int v = p.g;
      switch (fault) {
        case ScanFault::Shading:
          // The factor rises from 90/255 at the top left to 254/255 at the bottom right, so white
          // paper goes from 90 to 254.
          v = v * (90 + 165 * (x + y) / (w + h)) / 255;
          break;
        case ScanFault::DarkBorder:
          if (x < 70 || y < 70 || x >= w - 70 || y >= h - 70) v = 24;
          break;
        case ScanFault::DarkSide:
          // The strip brightens from 12 at the edge to 31 at column 159.
          if (x < 160) v = 12 + x / 8;
          break;
        case ScanFault::Picture:
          if (x > w / 2 && x < w - 60 && y > h / 3 && y < h / 3 + 360)
            v = std::clamp(40 + int(90 * std::sin(x * 0.021) * std::cos(y * 0.017)) + (x * y) % 50, 0, 255);
          break;
        case ScanFault::Noise:
          // rnd() / 3 lies between 0 and 85, so the noise is -42 to 43. White paper can only get
          // darker, because the sum is clamped at 255.
          v = std::clamp(v + rnd() / 3 - 42, 0, 255);
          break;
      }
      p = TRGB{std::uint8_t(v), std::uint8_t(v), std::uint8_t(v)};
    }
}

}  // namespace

TEST(Geometry, SkewOfScannedPagesIsFoundThroughWhatTheScannerAdds) {
  const struct {
    ScanFault fault;
    double skew;
  } cases[] = {{ScanFault::Shading, 2.0},    {ScanFault::Shading, -4.5},  {ScanFault::DarkBorder, 1.5},
               {ScanFault::DarkBorder, 0.0}, {ScanFault::DarkSide, -2.5}, {ScanFault::Picture, 3.0},
               {ScanFault::Picture, -1.2},   {ScanFault::Noise, 2.5},     {ScanFault::Noise, -0.6}};
  const TIEBitmap page = ie::testing::textPage();
  for (const auto& c : cases) {
    TIEBitmap b = page;
    if (c.skew != 0.0) Rotate(b, c.skew, ierBilinear, clWhite);
    // The fault is added after the rotation, so borders and strips stay upright while the text is
    // tilted. The detector has to follow the text: with a border and a skew of 1.5 the answer is
    // -1.5, not 0.
    addFault(b, c.fault);
    EXPECT_NEAR(SkewDetection(b, 0, 30, 0.1, false), -c.skew, 0.2) << int(c.fault) << " " << c.skew;
  }
}

TEST(Geometry, PicturesWithoutLinesOfTextAreLeftStraight) {
  const int w = 900, h = 640;
  TIEBitmap gradient(w, h, ie24RGB), darkArea(w, h, ie24RGB), photo(w, h, ie24RGB), grain(w, h, ie8g);
  std::uint32_t seed = 5;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const auto v = std::uint8_t(40 + 180 * (x + 2 * y) / (w + 2 * h));
      gradient.Pixels(x, y) = TRGB{v, v, std::uint8_t(v / 2 + 60)};
      // A large dark area with a straight edge at a slant, as a shadow or a dark sky.
      const bool dark = y < h / 2 + (x - w / 2) * 2 / 5;
      // The edge falls 2 in 5, about 21.8 degrees. That is within the 30 passed to SkewDetection,
      // so it could be taken for a skew.
      darkArea.Pixels(x, y) = dark ? TRGB{30, 30, 40} : TRGB{220, 215, 210};
      seed = seed * 1664525u + 1013904223u;
      grain.Scanline(y)[x] = std::uint8_t(120 + (seed >> 26));
    }
  // A photo: smooth fields with dark round objects of many sizes and a little grain.
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const double u = double(x) / w, v = double(y) / h;
      int l = int(150 + 60 * std::sin(5 * u + 1) * std::cos(3 * v));
      for (int k = 0; k < 40; ++k) {
        // The fractional parts of these multiples scatter the 40 centres over the picture, so they
        // do not line up like words in rows.
        const double ox = (k * 0.618034) - std::floor(k * 0.618034), oy = (k * 0.41421) - std::floor(k * 0.41421);
        const double r = 0.01 + 0.05 * ((k * 7) % 10) / 10.0;
        // There is no break, so where objects overlap the one with the highest k sets the level,
        // between 30 and 69.
        if ((u - ox) * (u - ox) + (v - oy) * (v - oy) * 0.5 < r * r) l = 30 + k;
      }
      seed = seed * 1664525u + 1013904223u;
      l = std::clamp(l + int(seed >> 28) - 8, 0, 255);
      photo.Pixels(x, y) = TRGB{std::uint8_t(l * 3 / 4), std::uint8_t(l), std::uint8_t(std::min(255, l + 20))};
    }
  for (const TIEBitmap* b : {&gradient, &darkArea, &photo, &grain}) {
    // Compared exactly, not within a tolerance: without lines of text the answer must be 0.0, so
    // such a picture is not turned at all.
    EXPECT_EQ(SkewDetection(*b, 0, 30, 0.1, false), 0.0) << (b == &gradient   ? "gradient"
                                                             : b == &darkArea ? "dark area"
                                                             : b == &photo    ? "photo"
                                                                              : "grain");
  }
}

TEST(Geometry, RotateAndCropWithAutoCropTrimsTheBorder) {
  TIEBitmap b(200, 100, ie24RGB);
  b.Fill(clWhite);
  b.FillRect(QRect(50, 30, 100, 40), clBlack);
  // The turn makes the 100 x 40 black box 40 x 100, and the crop then cuts the white around it.
  RotateAndCrop(b, 90.0, ierFast, 1.0, iecaAutoCrop);
  EXPECT_EQ(b.Width(), 40);
  EXPECT_EQ(b.Height(), 100);
  // With iecaNone nothing is cut after the turn, so the grown canvas stays.
  TIEBitmap n(200, 100, ie24RGB);
  RotateAndCrop(n, 10.0, ierBilinear, 1.0, iecaNone);
  EXPECT_GT(n.Width(), 200);
}

TEST(Geometry, BadArgumentsAreRefused) {
  TIEBitmap b(10, 10, ie24RGB);
  EXPECT_THROW(Rotate(b, std::nan(""), ierFast, -1), std::invalid_argument);
  // The casts make enumerator values that the operations do not know; they must be refused, not
  // treated as some default.
  EXPECT_THROW(Rotate(b, 10, TIEAntialiasMode(9), -1), std::invalid_argument);
  EXPECT_THROW(Flip(b, TFlipDir(5)), std::invalid_argument);
  EXPECT_THROW(AutoCrop2(b, -1, true), std::invalid_argument);
  EXPECT_THROW(SkewDetection(b, 0, 90, 0.1, false), std::invalid_argument);
  EXPECT_THROW(SkewDetection(b, 0, 30, 0.0, false), std::invalid_argument);
  EXPECT_THROW(RotateAndCrop(b, 3, ierFast, 1.3, TIECropAlgorithm(7)), std::invalid_argument);
  // Only 120000 pixels, but turned by 45 degrees the canvas would be about 42428 on each side,
  // some 1.8 billion pixels. That is reported as a length_error, unlike the bad arguments above.
  TIEBitmap huge(60000, 2, ie24RGB);
  EXPECT_THROW(Rotate(huge, 45, ierFast, -1), std::length_error);
}
