/*
 * Checks the enhancement, sharpening, white balance, red-eye and pencil sketch operations on small
 * pictures, mostly by measured properties such as means, spread and neighbour differences instead
 * of stored reference images. A test typically paints or fetches a source, runs the operation in
 * place on a copy and compares figures taken from both. The painted scenes with grain use a
 * generator with a fixed seed, so their input is the same on every run. Where several operations
 * must meet one demand, a table pairs a name for the failure message with a lambda that fixes the
 * arguments.
 */
#include <gtest/gtest.h>

#include "Fixtures.h"
#include "imaging/proc/ops/Operations.h"

using namespace ie;
using namespace ie::ops;
using ie::testing::darkPhoto;
using ie::testing::stats;

TEST(Enhance, AutomaticEnhancementsBrightenADarkPhoto) {
  struct Case {
    const char* name;
    // A plain function pointer is enough because the lambdas below capture nothing; one that
    // captured a variable would not convert.
    void (*run)(TIEBitmap&);
  };
  const Case cases[] = {
      {"AutoImageEnhance1", [](TIEBitmap& b) { AutoImageEnhance1(b, 60, 20, 25, 2); }},
      {"AutoImageEnhance2", [](TIEBitmap& b) { AutoImageEnhance2(b, 3, 2, 1.8, 200, true); }},
      {"AutoImageEnhance2 per channel", [](TIEBitmap& b) { AutoImageEnhance2(b, 3, 2, 1.8, 200, false); }},
      {"AutoImageEnhance3", [](TIEBitmap& b) { AutoImageEnhance3(b, 0.35, 80); }},
      {"AdjustGainOffset", [](TIEBitmap& b) { AdjustGainOffset(b); }},
      {"HistAutoEqualize", [](TIEBitmap& b) { HistAutoEqualize(b); }},
  };
  const TIEBitmap src = darkPhoto();
  const auto before = stats(src);
  for (const Case& c : cases) {
    // The operations work in place, so each case starts from a fresh copy and none sees the result
    // of the one before.
    TIEBitmap b = src;
    c.run(b);
    const auto after = stats(b);
    // The three limits work together: a uniform shift would raise the mean but leave the deviation
    // and the percentile range as they were, so the tones must be stretched as well as lifted.
    EXPECT_GT(after.mean, before.mean + 15) << c.name;
    EXPECT_GT(after.sd, before.sd * 1.5) << c.name;
    EXPECT_GT(after.p99 - after.p1, 1.5 * (before.p99 - before.p1)) << c.name;
  }
}

TEST(Enhance, AutomaticEnhancementsKeepGrainColoursAndEdges) {
  // A dusk photo: a flat, grainy sky over a red roof, a dark textured ground below.
  const int w = 360, h = 300;
  TIEBitmap src(w, h, ie24RGB);
  std::uint32_t seed = 21;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // The unsigned product wraps modulo 2^32, which is well defined. The top three bits give 0
      // to 7, so n runs from -4 to 3. The fixed seed makes the limits below apply to the same
      // picture each time.
      seed = seed * 1664525u + 1013904223u;
      const int n = int(seed >> 29) - 4;
      int r, g, b;
      if (y < 120)
        r = 60, g = 70, b = 110;
      else if (y < 200)
        r = 170 + (x % 30) / 3, g = 34, b = 34;
      else
        r = g = b = 20 + 30 * ((x / 12 + y / 12) % 3);
      auto c8 = [](int v) { return std::uint8_t(std::clamp(v, 0, 255)); };
      // TRGB is filled blue first, then green, then red. The same n goes into all three channels,
      // so the grain changes brightness and not hue.
      src.Pixels(x, y) = TRGB{c8(b + n), c8(g + n), c8(r + n)};
    }
  auto grain = [](const TIEBitmap& im) {
    double s = 0, n = 0;
    // Rows 10 to 89 lie well inside the sky, which ends at row 120, so only grain adds to the
    // differences. Columns stop at w - 12, which keeps x + 1 inside the picture.
    for (int y = 10; y < 90; ++y)
      for (int x = 10; x < w - 11; ++x) {
        s += std::abs(Luminance(im.GetPixel(x + 1, y)) - Luminance(im.GetPixel(x, y)));
        ++n;
      }
    return s / n;
  };
  // Mean luminance over the full width of rows y0 up to but not including y1; y1 must be greater
  // than y0, or the division is by zero.
  auto rowMean = [](const TIEBitmap& im, int y0, int y1) {
    double s = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = 0; x < w; ++x) s += Luminance(im.GetPixel(x, y));
    return s / (double(y1 - y0) * w);
  };
  const struct {
    const char* name;
    void (*run)(TIEBitmap&);
  } cases[] = {{"AutoImageEnhance1", [](TIEBitmap& b) { AutoImageEnhance1(b, 60, 20, 25, 2); }},
               {"AutoImageEnhance2", [](TIEBitmap& b) { AutoImageEnhance2(b, 3, 2, 1.8, 200, true); }}};
  for (const auto& c : cases) {
    TIEBitmap b = src;
    c.run(b);
    // The sky's grain at most doubled.
    EXPECT_LT(grain(b), 2.0 * grain(src)) << c.name;
    // The roof stays red.
    double r = 0, g = 0;
    // Rows 130 to 189 stay ten rows clear of both roof edges (120 and 200). That is 60 rows, hence
    // the 60.0 * w in the mean.
    for (int y = 130; y < 190; ++y)
      for (int x = 0; x < w; ++x) {
        r += b.GetPixel(x, y).r;
        g += b.GetPixel(x, y).g;
      }
    EXPECT_GT(r / (60.0 * w), 110) << c.name;
    // Both sums cover the same pixels, so their ratio is the ratio of the means. The source has
    // about 174 red to 33.5 green, a ratio near 5, which may fall to no less than 2.5.
    EXPECT_GT(r, 2.5 * g) << c.name;
    // No halo: the sky next to the roof is as bright as the sky far above it.
    EXPECT_NEAR(rowMean(b, 104, 116), rowMean(b, 10, 40), 8.0) << c.name;
  }
}

TEST(Enhance, AutomaticEnhancementsLeaveNoHaloBesideADarkFigure) {
  // A dark figure against a bright, grainy sky over mid-grey ground: the local curves must not
  // lift the sky beside the figure above the sky a little farther off (nor sink it).
  const int w = 360, h = 270;
  TIEBitmap src(w, h, ie24RGB);
  std::uint32_t seed = 5;
  const QRect figure(140, 60, 70, 150);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      seed = seed * 1664525u + 1013904223u;
      const int n = int(seed >> 29) - 4;
      // The % and * group from left to right, so the ground takes the levels 110, 122 and 134. The
      // sky rises only from 185 to 191 from top to horizon.
      int v = y < 210 ? 185 + y / 30 : 110 + (x / 9 + y / 7) % 3 * 12;
      if (figure.contains(x, y)) v = 25 + (x + y) % 5;
      v = std::clamp(v + n, 0, 255);
      src.Pixels(x, y) = TRGB{std::uint8_t(v), std::uint8_t(v), std::uint8_t(v)};
    }
  // Mean of the sky in columns [x0, x1) on both sides of the figure, over its rows.
  auto sky = [&](const TIEBitmap& im, int d0, int d1) {
    // QRect's right() and bottom() are the last column and row inside, here 209 and 209. So left()
    // - 1 - d and right() + 1 + d both start at the first sky column beside the figure when d is
    // 0.
    double s = 0, n = 0;
    for (int y = figure.top() + 10; y < figure.bottom() - 10; ++y)
      for (int d = d0; d < d1; ++d) {
        s += Luminance(im.GetPixel(figure.left() - 1 - d, y)) + Luminance(im.GetPixel(figure.right() + 1 + d, y));
        n += 2;
      }
    return s / n;
  };
  const struct {
    const char* name;
    void (*run)(TIEBitmap&);
  } cases[] = {{"AutoImageEnhance1", [](TIEBitmap& b) { AutoImageEnhance1(b, 60, 20, 25, 2); }},
               {"AutoImageEnhance2", [](TIEBitmap& b) { AutoImageEnhance2(b, 3, 2, 1.8, 200, true); }}};
  // The painted sky depends only on the row, and both bands use the same rows, so this difference
  // is close to zero and holds little but grain. A halo or a dark fringe would move it by more
  // than the 3 levels allowed below.
  const double before = sky(src, 2, 6) - sky(src, 24, 32);
  for (const auto& c : cases) {
    TIEBitmap b = src;
    c.run(b);
    EXPECT_NEAR(sky(b, 2, 6) - sky(b, 24, 32), before, 3.0) << c.name;
  }
}

TEST(Enhance, LocalContrastBringsOutDetailInBothHalvesButNotGrain) {
  // Left half a dark scene, right half a bright one, each a ramp of levels with grain; below
  // them a flat grey wall with grain only. A global curve cannot spread both halves; the local
  // one does, and leaves the wall's grain within twice its strength.
  const int w = 480, h = 360;
  TIEBitmap b(w, h, ie24RGB);
  std::uint32_t seed = 11;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      seed = seed * 1664525u + 1013904223u;
      const int n = int(seed >> 29) - 4;
      int v;
      // The multiplication comes before the integer division, so the dark half has the levels 20,
      // 33, 46 and 60 and the bright half 190, 203, 216 and 230, before grain.
      if (y >= 240)
        v = 128;
      else if (x < w / 2)
        v = 20 + 40 * ((x / 24 + y / 24) % 4) / 3;
      else
        v = 190 + 40 * ((x / 24 + y / 24) % 4) / 3;
      v = std::clamp(v + n, 0, 255);
      b.Pixels(x, y) = TRGB{std::uint8_t(v), std::uint8_t(v), std::uint8_t(v)};
    }
  const TIEBitmap src = b;
  AutoImageEnhance1(b, 60, 20, 25, 2);
  auto spread = [](const TIEBitmap& im, QRect r) {
    std::vector<int> v;
    for (int y = r.top(); y <= r.bottom(); ++y)
      for (int x = r.left(); x <= r.right(); ++x) v.push_back(im.GetPixel(x, y).g);
    std::sort(v.begin(), v.end());
    // The distance between the 5th and 95th percentiles, so a few outliers do not count. For a 160
    // x 160 area there are 25600 values and the indices are 1280 and 24320. The rectangle must not
    // be empty.
    return v[v.size() * 95 / 100] - v[v.size() * 5 / 100];
  };
  // Grain: mean absolute difference of horizontal neighbours.
  auto grain = [](const TIEBitmap& im, QRect r) {
    double s = 0, n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
      for (int x = r.left(); x < r.right(); ++x) {
        s += std::abs(im.GetPixel(x + 1, y).g - im.GetPixel(x, y).g);
        ++n;
      }
    return s / n;
  };
  // Each area keeps a distance from the borders between the scenes: dark ends at column 199 and
  // bright starts at 280, on either side of the border at 240, and the wall area starts 30 rows
  // below its upper edge.
  const QRect dark(40, 40, 160, 160), bright(280, 40, 160, 160), wall(60, 270, 360, 60);
  EXPECT_GT(spread(b, dark), 1.5 * spread(src, dark));
  EXPECT_GT(spread(b, bright), 1.5 * spread(src, bright));
  EXPECT_LT(grain(b, wall), 2.0 * grain(src, wall));
}

TEST(Enhance, SharpeningRaisesEdgesButNotNoiseOrHalos) {
  // A soft vertical edge from 60 to 180, and faint noise of +-2 on the flat parts.
  TIEBitmap b(64, 16, ie24RGB);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 64; ++x) {
      // The edge climbs 60, 90, 150, 180, so its steepest step, between columns 31 and 32, is 60
      // levels; slope() measures that step, which must grow to more than 68.
      int v = x < 31 ? 60 : x == 31 ? 90 : x == 32 ? 150 : 180;
      if (x < 20 || x > 44) v += ((x * 7 + y * 3) % 5) - 2;
      b.Pixels(x, y) = TRGB{std::uint8_t(v), std::uint8_t(v), std::uint8_t(v)};
    }
  const TIEBitmap src = b;
  AutoSharp(b, 68, 0.035);
  auto slope = [](const TIEBitmap& img) { return img.GetPixel(32, 8).r - img.GetPixel(31, 8).r; };
  EXPECT_GT(slope(b), slope(src) + 8);
  int noiseChange = 0;
  // The largest change of a single pixel in the noisy flat part to the left, away from the edge.
  for (int x = 2; x < 18; ++x) noiseChange = std::max(noiseChange, std::abs(b.GetPixel(x, 8).r - src.GetPixel(x, 8).r));
  EXPECT_LE(noiseChange, 2);
  for (int x = 0; x < 64; ++x) {
    // The flat levels are 60 and 180 with noise of 2, so overshoot may reach 31 levels past them:
    // the row must stay within 27 to 213.
    EXPECT_GE(b.GetPixel(x, 8).r, 60 - 2 - 31) << x;
    EXPECT_LE(b.GetPixel(x, 8).r, 180 + 2 + 31) << x;
  }
}

TEST(Enhance, WhiteBalanceRemovesAColourCast) {
  // A scene under bluish light: greys come out (g, g, g + 40); one white patch.
  TIEBitmap b = ie::testing::darkPhoto(160, 120);
  for (int y = 0; y < 120; ++y)
    for (int x = 0; x < 160; ++x) {
      // Every pixel of the fixture is overwritten; only its size and format are kept.
      TRGB& p = b.Pixels(x, y);
      const int g = 60 + (x + y) % 120;
      // g runs from 60 to 179, so blue reaches 219 at most and the cast is a full 40 everywhere.
      // The patch painted next is the brightest area and carries the same cast.
      p = TRGB{std::uint8_t(std::min(255, g + 40)), std::uint8_t(g), std::uint8_t(g)};
    }
  b.FillRect(QRect(0, 0, 20, 20), RGBColor(200, 200, 240));
  TIEBitmap gw = b, aw = b;
  WhiteBalance_GrayWorld(gw);
  const auto s = ie::testing::stats(gw);
  EXPECT_NEAR(s.meanB, s.meanR, 2.0);
  EXPECT_NEAR(s.meanG, s.meanR, 2.0);
  WhiteBalance_AutoWhite(aw);
  const TRGB white = aw.GetPixel(5, 5);
  EXPECT_NEAR(white.r, white.b, 3);
  EXPECT_NEAR(white.g, white.b, 3);
}

namespace {
// Takes the channels in red, green, blue order and stores them blue first. Values must be within 0
// to 255, since the casts would wrap.
TRGB rgb(int r, int g, int b) { return TRGB{std::uint8_t(b), std::uint8_t(g), std::uint8_t(r)}; }
}  // namespace

TEST(Enhance, AutoWhiteIgnoresColouredHighlightsAndLeavesNeutralOnesAlone) {
  // A sunset: a blue sky, a yellow sun brighter than anything else, grey houses with one white
  // wall. The sun is no white object: nothing changes.
  TIEBitmap sunset(240, 160, ie24RGB);
  for (int y = 0; y < 160; ++y)
    for (int x = 0; x < 240; ++x) {
      TRGB c;
      if ((x - 180) * (x - 180) + (y - 30) * (y - 30) < 15 * 15)
        c = rgb(255, 245, 140);
      else if (y < 90)
        c = rgb(90 + y / 2, 130 + y / 2, 210);
      else if (x > 20 && x < 50)
        c = rgb(215, 215, 215);
      else {
        const auto v = std::uint8_t(60 + (x * 3 + y) % 90);
        c = TRGB{v, v, v};
      }
      sunset.Pixels(x, y) = c;
    }
  TIEBitmap b = sunset;
  WhiteBalance_AutoWhite(b);
  // Exact equality is asked for, so even a correction of one level counts as a failure.
  EXPECT_TRUE(b.SamePixels(sunset));
  // The same scene with a slightly warm white wall: a small correction, never a cast on the sky.
  for (int y = 90; y < 160; ++y)
    for (int x = 21; x < 50; ++x) sunset.Pixels(x, y) = rgb(222, 212, 200);
  // The source was repainted, so the copy has to be taken again; b still holds the first result.
  b = sunset;
  WhiteBalance_AutoWhite(b);
  const TRGB wall = b.GetPixel(30, 120), sky = b.GetPixel(60, 40), skyBefore = sunset.GetPixel(60, 40);
  EXPECT_NEAR(wall.r, wall.b, 4);
  EXPECT_LT(std::abs(sky.b - skyBefore.b), 30);
  EXPECT_LT(std::abs(sky.r - skyBefore.r), 5);
}

TEST(Enhance, BrightnessContrastSaturation) {
  TIEBitmap b(3, 1, ie24RGB);
  b.Pixels(0, 0) = TRGB{100, 100, 100};
  b.Pixels(1, 0) = TRGB{250, 250, 250};
  b.Pixels(2, 0) = TRGB{0, 0, 200};
  TIEBitmap up = b, down = b, grey = b, flat = b;
  AdjustBrightnessContrastSaturation(up, 10, 0, 0);
  // Ten percent of 255 is 25.5: 100 goes to 125.5 and is expected as 126, and with -10 it goes to
  // 74.5 and is expected as 75. The pixel at 250 must stop at 255 and not wrap.
  EXPECT_EQ(up.GetPixel(0, 0), (TRGB{126, 126, 126}));
  EXPECT_EQ(up.GetPixel(1, 0), (TRGB{255, 255, 255}));
  AdjustBrightnessContrastSaturation(down, -10, 0, 0);
  EXPECT_EQ(down.GetPixel(0, 0), (TRGB{75, 75, 75}));
  AdjustBrightnessContrastSaturation(grey, 0, 0, -100);
  const TRGB g = grey.GetPixel(2, 0);
  EXPECT_TRUE(g.r == g.g && g.g == g.b);
  AdjustBrightnessContrastSaturation(flat, 0, -100, 0);
  EXPECT_EQ(flat.GetPixel(1, 0), (TRGB{128, 128, 128}));
  EXPECT_THROW(AdjustBrightnessContrastSaturation(b, 101, 0, 0), std::invalid_argument);
}

TEST(Enhance, TintShiftsGreenMagentaAndKeepsLuminance) {
  TIEBitmap b = ie::testing::darkPhoto();
  AdjustBrightnessContrastSaturation(b, 40, 0, 0);
  // Measured after the brightening, so the comparison shows the effect of AdjustTint alone.
  const auto before = ie::testing::stats(b);
  AdjustTint(b, 25);
  const auto after = ie::testing::stats(b);
  EXPECT_LT(after.meanG, before.meanG - 2);
  EXPECT_GT(after.meanR, before.meanR + 2);
  EXPECT_GT(after.meanB, before.meanB + 2);
  EXPECT_NEAR(after.mean, before.mean, 1.5);
}

TEST(Enhance, RedEyesAreRemovedInsideTheSelectionOnly) {
  TIEBitmap b(40, 20, ie24RGB);
  b.Fill(RGBColor(200, 170, 150));  // skin
  b.FillRect(QRect(5, 5, 6, 6), RGBColor(220, 30, 40));
  b.FillRect(QRect(25, 5, 6, 6), RGBColor(220, 30, 40));
  TIEBitmap mask(40, 20, ie8g);
  // White selects columns 0 to 19, which takes in the first eye (5 to 10) and leaves out the
  // second (25 to 30).
  mask.FillRect(QRect(0, 0, 20, 20), clWhite);
  TIEBitmap sel = b;
  RemoveRedEyes(sel, &mask);
  EXPECT_LT(sel.GetPixel(7, 7).r, 60);
  EXPECT_EQ(sel.GetPixel(27, 7), b.GetPixel(27, 7));
  EXPECT_EQ(sel.GetPixel(15, 15), b.GetPixel(15, 15));  // skin is not red enough
  // Without a mask the whole image is treated. This has to come last, because b is the unchanged
  // reference for the checks above.
  RemoveRedEyes(b, nullptr);
  EXPECT_LT(b.GetPixel(27, 7).r, 60);
}

TEST(Enhance, PencilSketchDrawsHatchingInDarkAreasOnly) {
  TIEBitmap b(200, 100, ie24RGB);
  b.Fill(RGBColor(240, 240, 240));
  b.FillRect(QRect(100, 0, 100, 100), RGBColor(30, 60, 120));
  TIEBitmap grey = b, colour = b;
  PencilSketch(grey, 2, 2147483647, 4, 0.5, 1.0, 0.1, 0.1, 0.5, 4.0, false, true);
  int lightInk = 0, darkInk = 0;
  for (int y = 10; y < 90; ++y)
    for (int x = 10; x < 90; ++x) {
      // Each light pixel is paired with the one 100 columns to its right in the dark area. The
      // ranges keep 10 pixels away from the border between them, so the outline there is not
      // counted as hatching.
      const TRGB p = grey.GetPixel(x, y), q = grey.GetPixel(x + 100, y);
      ASSERT_TRUE(p.r == p.g && p.g == p.b);
      lightInk += p.r < 200;
      darkInk += q.r < 200;
    }
  // Out of 6400 pixels in each area, fewer than 80 may be inked in the light one and more than
  // 1500 must be in the dark one.
  EXPECT_LT(lightInk, 80);
  EXPECT_GT(darkInk, 1500);
  // The outline along the edge between the areas is dark.
  EXPECT_LT(grey.GetPixel(101, 50).r, 120);
  PencilSketch(colour, 2, 2147483647, 4, 0.5, 1.0, 0.1, 0.1, 0.5, 4.0, false, false);
  const auto s = ie::testing::stats(colour);
  EXPECT_GT(s.meanB, s.meanR + 10);  // the blue area stays blue
  EXPECT_THROW(PencilSketch(b, 0, 1, 4, 0.5, 1.0, 0.1, 0.1, 0.5, 4.0, false, true), std::invalid_argument);
}

TEST(Enhance, ResultsDoNotDependOnTheThreadCount) {
  const TIEBitmap src = ie::testing::darkPhoto(301, 203);
  struct Case {
    const char* name;
    void (*run)(TIEBitmap&);
  };
  const Case cases[] = {
      {"AutoImageEnhance1", [](TIEBitmap& b) { AutoImageEnhance1(b, 60, 20, 25, 2); }},
      {"AutoImageEnhance2", [](TIEBitmap& b) { AutoImageEnhance2(b, 3, 2, 1.8, 200, false); }},
      {"AutoSharp", [](TIEBitmap& b) { AutoSharp(b, 68, 0.035); }},
      {"HistAutoEqualize", [](TIEBitmap& b) { HistAutoEqualize(b); }},
      {"PencilSketch", [](TIEBitmap& b) { PencilSketch(b, 2, 2, 4, 0.5, 1.0, 0.1, 0.1, 0.5, 4.0, true, false); }},
      {"ConvertTo", [](TIEBitmap& b) { ConvertTo(b, 256, ieOrdered); }},
      {"ConvertToBWLocalThreshold", [](TIEBitmap& b) { ConvertToBWLocalThreshold(b, 8, ietMean, 4); }},
      {"Rotate", [](TIEBitmap& b) { Rotate(b, 17.0, ierBicubic, -1); }},
  };
  for (const Case& c : cases) {
    TIEBitmap one = src, many = src;
    SetThreadCount(1);
    c.run(one);
    SetThreadCount(7);
    c.run(many);
    // The thread count outlives this call, so it is set to 0 and not left at 7 for the next tests.
    SetThreadCount(0);
    EXPECT_TRUE(one.SamePixels(many)) << c.name;
  }
}

TEST(Enhance, BadArgumentsAreRefusedWithTheirName) {
  TIEBitmap b(4, 4, ie24RGB);
  try {
    AutoImageEnhance1(b, 60, 0.5, 25, 2);
    // Reached only if nothing was thrown; without it a missing exception would pass unnoticed.
    FAIL();
  } catch (const std::invalid_argument& e) {
    EXPECT_NE(std::string(e.what()).find("Slope"), std::string::npos);
  }
  EXPECT_THROW(AutoImageEnhance2(b, 0, 2, 1.8, 200, true), std::invalid_argument);
  EXPECT_THROW(AutoImageEnhance3(b, 0.0, 80), std::invalid_argument);
  EXPECT_THROW(AutoSharp(b, 68, 2.0), std::invalid_argument);
  EXPECT_THROW(AdjustTint(b, 200), std::invalid_argument);
  TIEBitmap smallMask(2, 2, ie8g);
  EXPECT_THROW(RemoveRedEyes(b, &smallMask), std::invalid_argument);
}

TEST(Enhance, SharpeningIsTheSameAcrossRowBands) {
  // The filter is symmetric, so flipping, sharpening and flipping back must give the same
  // image; with 150 rows the bands the work is cut into fall on different rows each way.
  const TIEBitmap src = ie::testing::darkPhoto(97, 150);
  TIEBitmap direct = src, flipped = src;
  AutoSharp(direct, 300, 0.01);
  Flip(flipped, fdVertical);
  AutoSharp(flipped, 300, 0.01);
  Flip(flipped, fdVertical);
  EXPECT_TRUE(direct.SamePixels(flipped));
  // Guards the check above, which would also hold if AutoSharp changed nothing.
  EXPECT_FALSE(direct.SamePixels(src));
}
