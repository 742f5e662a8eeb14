#include <gtest/gtest.h>

#include "Fixtures.h"
#include "imaging/proc/ops/Operations.h"

using namespace ie;
using namespace ie::ops;
using ie::testing::darkPhoto;
using ie::testing::stats;

TEST(Enhance, AutomaticEnhancementsBrightenADarkPhoto) {
  struct Case { const char* name; void (*run)(TIEBitmap&); };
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
    TIEBitmap b = src;
    c.run(b);
    const auto after = stats(b);
    EXPECT_GT(after.mean, before.mean + 30) << c.name;
    EXPECT_GT(after.sd, before.sd * 1.8) << c.name;
    EXPECT_GT(after.p99 - after.p1, 2 * (before.p99 - before.p1)) << c.name;
  }
}
