/*
 * Checks the operation registry as a catalogue and as a way to run operations. The first test
 * walks the registered entries and looks them up by name, the second runs some by name on a small
 * photo and compares pixels, formats and alpha, and the third sends parameter defaults through
 * their text form. The tests share no state beyond the registry itself.
 */
#include <gtest/gtest.h>

#include <set>

#include "Fixtures.h"
#include "imaging/proc/ops/Operations.h"
#include "imaging/proc/ops/Registry.h"

using namespace ie;
using namespace ie::ops;

TEST(Registry, NamesAreUniqueAndDescribed) {
  std::set<std::string> names;
  for (const auto& op : registeredOperations()) {
    EXPECT_TRUE(names.insert(op.name).second) << op.name;
    EXPECT_FALSE(op.description.empty()) << op.name;
    EXPECT_EQ(op.description.find('\n'), std::string::npos) << op.name;
    EXPECT_TRUE(op.run) << op.name;
    // Compares addresses, not contents: the lookup must return the very entry in the list, so the
    // list has to outlive the call.
    EXPECT_EQ(findOperation(op.name), &op);
  }
  // Extra operations are allowed; only removing or renaming one of these fails.
  for (const char* n :
       {"auto-enhance-1", "auto-enhance-2", "auto-enhance-3", "gain-offset",  "auto-sharp",   "equalize",
        "auto-white",     "gray-world",     "brighten",       "darken",       "red-eye",      "tint",
        "pencil-sketch",  "convert-32bit",  "convert-24bit",  "convert-8bit", "convert-4bit", "convert-1bit",
        "gray",           "flip-h",         "flip-v",         "rotate",       "auto-crop",    "deskew"})
    EXPECT_NE(findOperation(n), nullptr) << n;
  EXPECT_EQ(findOperation("no-such-operation"), nullptr);
}

TEST(Registry, OperationsUseTheCommandArguments) {
  const TIEBitmap photo = ie::testing::darkPhoto(64, 48);
  // The bitmap is taken by value, so photo stays unchanged between runs. The lookup result is
  // dereferenced unchecked, so the name must be registered.
  auto run = [&](const char* name, TIEBitmap b) {
    findOperation(name)->apply(b);
    return b;
  };
  // The same result as the direct call with the command's arguments.
  TIEBitmap direct = photo;
  // These numbers must stay equal to the registered defaults, since the lambda passes no
  // parameters.
  AutoImageEnhance1(direct, 60, 20, 25, 2);
  EXPECT_TRUE(run("auto-enhance-1", photo).SamePixels(direct));
  direct = photo;
  AdjustBrightnessContrastSaturation(direct, -10, 0, 0);
  EXPECT_TRUE(run("darken", photo).SamePixels(direct));

  EXPECT_EQ(run("convert-8bit", photo).PixelFormat(), ie8p);
  const TIEBitmap four = run("convert-4bit", photo);
  // The bitmap still has 8-bit palette pixels; only the palette is held to 16 entries.
  EXPECT_EQ(four.PixelFormat(), ie8p);
  EXPECT_LE(four.PaletteLength(), 16);
  EXPECT_EQ(run("convert-1bit", photo).PixelFormat(), ie1g);
  const TIEBitmap rgba = run("convert-32bit", photo);
  ASSERT_TRUE(rgba.HasAlphaChannel());
  EXPECT_EQ(rgba.Alpha(0, 47), 0);
  EXPECT_FALSE(run("convert-24bit", rgba).HasAlphaChannel());
  const TIEBitmap rotated = run("rotate", photo);
  EXPECT_EQ(rotated.Width(), 48);
  // The old top-right pixel lands at the top left, so the default is a quarter turn
  // counter-clockwise; clockwise would bring (0, 47) there.
  EXPECT_EQ(rotated.GetPixel(0, 0), photo.GetPixel(63, 0));
}

// Every default is a value its parameter accepts, and writing it out and reading it back gives it
// again (so `apply --list` shows what a user can type).
TEST(Registry, DefaultsAreValidAndSurviveTheirText) {
  for (const TOperation& op : registeredOperations()) {
    std::set<std::string> names;
    for (const TParamSpec& s : op.params) {
      SCOPED_TRACE(op.name + " " + s.name);
      EXPECT_TRUE(names.insert(s.name).second);
      EXPECT_FALSE(s.description.empty());
      // These characters delimit operation lists such as name[width=30,height=20].
      EXPECT_EQ(s.name.find_first_of(",=[] "), std::string::npos);
      TOpParams p = op.defaults();
      const std::string text = s.format(s.defaultValue);
      EXPECT_NO_THROW(p.set(s.name, text));
      // Compares text with text, so a default that formatting rounds would still pass.
      EXPECT_EQ(p.text(s.name), text);
      if (s.type == TParamType::Enum) {
        bool found = false;
        for (const TEnumChoice& c : s.choices) found = found || c.value == int(s.defaultValue);
        EXPECT_TRUE(found);
      }
    }
  }
  // The depths the conversions record.
  const std::pair<const char*, std::string> depths[] = {{"convert-32bit", "8 x 4"},
                                                        {"convert-24bit", "8 x 3"},
                                                        {"convert-8bit", "8 x 1, palette"},
                                                        {"convert-4bit", "4 x 1, palette"},
                                                        {"convert-1bit", "1 x 1"},
                                                        {"gray", "unchanged"},
                                                        {"rotate", "unchanged"}};
  for (const auto& [name, depth] : depths) EXPECT_EQ(operation(name).depth.text(), depth) << name;
}
