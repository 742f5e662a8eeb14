// Every operation on every kind of image the editor holds: nothing crashes, the alpha channel
// survives unless the operation is about it, and the size is what the operation promises.
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>

#include "imaging/proc/ops/Operations.h"
#include "imaging/proc/ops/Registry.h"

using namespace ie;
using namespace ie::ops;

namespace {

// Untouched asks for a channel exactly when the input had one, with identical values. Kept asks
// only for the same presence, because moving, cropping or scaling pixels changes the channel's
// contents. Removed and Present hold whatever the input had.
enum class AlphaRule { Untouched, Kept, Removed, Present };
// NoLarger and Larger include equality, so a 1x1 image that cannot shrink still passes. Crop means
// exactly 1x1, the selection used in the table, and Defaults means 1024 x 768.
enum class SizeRule { Same, Swapped, NoLarger, Larger, Crop, Defaults };
// Colour: 24-bit, ie32RGB and grey keep their format, the others become 24-bit.
enum class FormatRule { Colour, Kept, Palette, OneBit, Any };

// One row of the table: a call with its arguments bound, and the rules its result is checked
// against. The name appears in failure messages and is also compared in EmptyImagesAreLeftAlone,
// so renaming a crop row means changing that test too.
struct OpCase {
  std::string name;
  std::function<void(TIEBitmap&)> run;
  AlphaRule alpha;
  SizeRule size;
  // Rows that give no format rule get Colour, which is why the tone and colour operations stop
  // after the size rule.
  FormatRule format = FormatRule::Colour;
};

// Alpha is a separate flag because the channel is a bitmap of its own beside the pixels: even a
// 1-bit image can carry one.
struct FormatCase {
  const char* name;
  TIEPixelFormat pf;
  bool alpha;
};

// Builds a colour pattern in 24-bit and converts it to the wanted format. The casts to 8 bits
// wrap: at x = 36, y = 22 the first component is 1110, stored as 86.
TIEBitmap makeImage(int w, int h, const FormatCase& f) {
  TIEBitmap rgb(w, h, ie24RGB);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      rgb.Pixels(x, y) = TRGB{std::uint8_t(x * 29 + y * 3), std::uint8_t(200 - y * 7), std::uint8_t(x * x + 40)};
  TIEBitmap b = rgb.ConvertedTo(f.pf);
  // Alpha is set after the conversion, so the channel holds these values in whatever format the
  // pixels are. They run from 56 to 255 and never reach 0; the single pixel of a 1x1 image gets
  // 255.
  if (f.alpha)
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) b.SetAlpha(x, y, std::uint8_t(255 - (x * 13 + y * 17) % 200));
  return b;
}

// Joins a hand-written list with one row per registered operation. The registry lambdas keep
// references to the registry's elements and run after this function has returned, so
// registeredOperations() must hand out storage that outlives the call.
std::vector<OpCase> operations() {
  // The rotations show how the rules follow from the arguments. A quarter turn leaves no corners
  // to fill, so alpha is Kept even with fill -1. At 30 degrees, fill -1 makes the corners
  // transparent and a channel must be Present, while a fill colour leaves its presence as it was.
  std::vector<OpCase> ops = {
      {"AutoImageEnhance1", [](TIEBitmap& b) { AutoImageEnhance1(b, 60, 20, 25, 2); }, AlphaRule::Untouched,
       SizeRule::Same},
      {"AutoImageEnhance2", [](TIEBitmap& b) { AutoImageEnhance2(b, 3, 2, 1.8, 200, true); }, AlphaRule::Untouched,
       SizeRule::Same},
      {"AutoImageEnhance2 channels", [](TIEBitmap& b) { AutoImageEnhance2(b, 2, 1, 1.8, 50, false); },
       AlphaRule::Untouched, SizeRule::Same},
      {"AutoImageEnhance3", [](TIEBitmap& b) { AutoImageEnhance3(b, 0.35, 80); }, AlphaRule::Untouched, SizeRule::Same},
      {"AdjustGainOffset", [](TIEBitmap& b) { AdjustGainOffset(b); }, AlphaRule::Untouched, SizeRule::Same},
      {"AutoSharp", [](TIEBitmap& b) { AutoSharp(b, 68, 0.035); }, AlphaRule::Untouched, SizeRule::Same},
      {"HistAutoEqualize", [](TIEBitmap& b) { HistAutoEqualize(b); }, AlphaRule::Untouched, SizeRule::Same},
      {"WhiteBalance_AutoWhite", [](TIEBitmap& b) { WhiteBalance_AutoWhite(b); }, AlphaRule::Untouched, SizeRule::Same},
      {"WhiteBalance_GrayWorld", [](TIEBitmap& b) { WhiteBalance_GrayWorld(b); }, AlphaRule::Untouched, SizeRule::Same},
      {"AdjustBrightnessContrastSaturation", [](TIEBitmap& b) { AdjustBrightnessContrastSaturation(b, 10, 20, -30); },
       AlphaRule::Untouched, SizeRule::Same},
      {"RemoveRedEyes", [](TIEBitmap& b) { RemoveRedEyes(b, nullptr); }, AlphaRule::Untouched, SizeRule::Same},
      {"RemoveRedEyes in mask",
       [](TIEBitmap& b) {
         // The mask has the image's own size and is white throughout, so the whole image is
         // selected. It lives only for the duration of the call.
         TIEBitmap m(b.Width(), b.Height(), ie8g);
         m.Fill(clWhite);
         RemoveRedEyes(b, &m);
       },
       AlphaRule::Untouched, SizeRule::Same},
      {"AdjustTint", [](TIEBitmap& b) { AdjustTint(b, 25); }, AlphaRule::Untouched, SizeRule::Same},
      {"PencilSketch grey",
       [](TIEBitmap& b) { PencilSketch(b, 2, INT_MAX, 4, 0.5, 1.0, 0.1, 0.1, 0.5, 4.0, false, true); },
       AlphaRule::Untouched, SizeRule::Same},
      {"PencilSketch colour", [](TIEBitmap& b) { PencilSketch(b, 3, 2, 2, 0.5, 1.5, 0.1, 0.1, 0.5, 2.0, true, false); },
       AlphaRule::Untouched, SizeRule::Same},
      {"SetTransparentColors",
       [](TIEBitmap& b) {
         SetTransparentColors(b, TRGB{0, 0, 0}, TRGB{100, 100, 100}, 0);
       },
       AlphaRule::Present, SizeRule::Same, FormatRule::Kept},
      {"EnableAlphaChannel", [](TIEBitmap& b) { EnableAlphaChannel(b); }, AlphaRule::Present, SizeRule::Same,
       FormatRule::Kept},
      {"RemoveAlphaChannel merge", [](TIEBitmap& b) { RemoveAlphaChannel(b, true, clWhite); }, AlphaRule::Removed,
       SizeRule::Same, FormatRule::Any},
      {"ConvertTo 256", [](TIEBitmap& b) { ConvertTo(b, 256, ieOrdered); }, AlphaRule::Untouched, SizeRule::Same,
       FormatRule::Palette},
      {"ConvertTo 16", [](TIEBitmap& b) { ConvertTo(b, 16, ieOrdered); }, AlphaRule::Untouched, SizeRule::Same,
       FormatRule::Palette},
      {"ConvertTo 2 plain", [](TIEBitmap& b) { ConvertTo(b, 2, ieNoDither); }, AlphaRule::Untouched, SizeRule::Same,
       FormatRule::Palette},
      {"ConvertToBWLocalThreshold", [](TIEBitmap& b) { ConvertToBWLocalThreshold(b, 8, ietMean, 4); },
       AlphaRule::Untouched, SizeRule::Same, FormatRule::OneBit},
      {"ConvertToGray", [](TIEBitmap& b) { ConvertToGray(b); }, AlphaRule::Untouched, SizeRule::Same, FormatRule::Kept},
      {"CropSel", [](TIEBitmap& b) { CropSel(b, QRect(0, 0, 1, 1), nullptr, false, clNone); }, AlphaRule::Kept,
       SizeRule::Crop, FormatRule::Kept},
      {"Flip", [](TIEBitmap& b) { Flip(b, fdHorizontal); }, AlphaRule::Kept, SizeRule::Same, FormatRule::Kept},
      {"Rotate 90", [](TIEBitmap& b) { Rotate(b, 90.0, ierFast, -1); }, AlphaRule::Kept, SizeRule::Swapped,
       FormatRule::Kept},
      {"Rotate 30 bilinear", [](TIEBitmap& b) { Rotate(b, 30.0, ierBilinear, clWhite); }, AlphaRule::Kept,
       SizeRule::Larger, FormatRule::Any},
      {"Rotate 30 bicubic transparent", [](TIEBitmap& b) { Rotate(b, -30.0, ierBicubic, -1); }, AlphaRule::Present,
       SizeRule::Larger, FormatRule::Any},
      {"Rotate 30 fast", [](TIEBitmap& b) { Rotate(b, 30.0, ierFast, clBlack); }, AlphaRule::Kept, SizeRule::Larger,
       FormatRule::Kept},
      {"AutoCrop2", [](TIEBitmap& b) { AutoCrop2(b, 6.0, true); }, AlphaRule::Kept, SizeRule::NoLarger,
       FormatRule::Kept},
      {"RotateAndCrop", [](TIEBitmap& b) { RotateAndCrop(b, 5.0, ierBilinear, 1.3, iecaSkewedDocument); },
       AlphaRule::Kept, SizeRule::NoLarger, FormatRule::Any},
  };
  // The batch operations, with the alpha rule each one's purpose gives.
  for (const auto& r : registeredOperations()) {
    // These defaults apply to an operation not named below, so a newly registered one is tested
    // without an edit here and needs a line only if its promise differs.
    AlphaRule a = AlphaRule::Untouched;
    SizeRule s = SizeRule::Same;
    if (r.name == "convert-32bit") a = AlphaRule::Present;
    // Unlike the direct ConvertTo rows above, which must leave alpha untouched, these registry
    // conversions have to drop the channel.
    if (r.name == "convert-24bit" || r.name == "convert-8bit" || r.name == "convert-4bit" || r.name == "convert-1bit")
      a = AlphaRule::Removed;
    if (r.name == "flip-h" || r.name == "flip-v") a = AlphaRule::Kept;
    if (r.name == "rotate") {
      a = AlphaRule::Kept;
      s = SizeRule::Swapped;
    }
    if (r.name == "auto-crop" || r.name == "deskew") {
      a = AlphaRule::Kept;
      s = SizeRule::NoLarger;
    }
    FormatRule f = FormatRule::Colour;
    // The 4-bit conversion is also expected in ie8p: fewer colours, but still one byte per pixel.
    if (r.name == "convert-8bit" || r.name == "convert-4bit") f = FormatRule::Palette;
    if (r.name == "convert-1bit") f = FormatRule::OneBit;
    // rfind with position 0 tests for a prefix and so covers both flips. For the 24-bit and 32-bit
    // conversions only the alpha channel may change: 8-bit grey with alpha stays ie8g after
    // convert-24bit and loses just the channel.
    if (r.name == "convert-32bit" || r.name == "convert-24bit" || r.name.rfind("flip", 0) == 0 || r.name == "rotate" ||
        r.name == "auto-crop")
      f = FormatRule::Kept;
    if (r.name == "gray") f = FormatRule::Kept;
    if (r.name == "curves") f = FormatRule::Kept;      // without a file it leaves the image alone
    if (r.name == "resample" || r.name == "resize") {  // to the default 1024 x 768
      a = AlphaRule::Kept;
      s = SizeRule::Defaults;
      f = r.name == "resize" ? FormatRule::Kept : FormatRule::Any;
    }
    if (r.name == "deskew") f = FormatRule::Any;
    // Crop takes its rectangle from the context, so it needs the longer form of apply. The
    // continue keeps it from being added again below without a selection. A 1x1 rectangle at the
    // origin fits even the smallest test image.
    if (r.name == "crop") {  // cuts to a selection
      ops.push_back({"registry crop",
                     [&r](TIEBitmap& b) {
                       TOpContext ctx;
                       ctx.Selection = QRect(0, 0, 1, 1);
                       r.apply(b, r.defaults(), ctx);
                     },
                     AlphaRule::Kept, SizeRule::Crop, FormatRule::Kept});
      continue;
    }
    ops.push_back({"registry " + r.name, [&r](TIEBitmap& b) { r.apply(b); }, a, s, f});
  }
  return ops;
}

}  // namespace

// Runs each row on 9 formats and 3 sizes, 27 images per operation, and checks size, pixel format,
// alpha and finally that the pixels can be read.
TEST(FormatTable, EveryOperationOnEveryFormatAndSize) {
  const FormatCase formats[] = {
      {"24-bit", ie24RGB, false},
      {"32-bit (24-bit with alpha)", ie24RGB, true},
      {"ie32RGB with alpha", ie32RGB, true},
      {"8-bit grey", ie8g, false},
      {"8-bit grey with alpha", ie8g, true},
      {"8-bit palette", ie8p, false},
      {"8-bit palette with alpha", ie8p, true},
      {"1-bit", ie1g, false},
      {"1-bit with alpha", ie1g, true},
  };
  // The first two sizes leave filters almost no neighbours. 37 x 23 has unequal sides, so swapped
  // dimensions show, and 37 is no multiple of 8, so 1-bit rows end inside a byte.
  const QSize sizes[] = {{1, 1}, {2, 2}, {37, 23}};
  for (const OpCase& op : operations())
    for (const FormatCase& f : formats)
      for (QSize sz : sizes) {
        SCOPED_TRACE(op.name + " on " + f.name + " " + std::to_string(sz.width()) + "x" + std::to_string(sz.height()));
        // The source stays unchanged beside the working copy, since the Untouched rule compares
        // the alpha channel with it afterwards.
        const TIEBitmap src = makeImage(sz.width(), sz.height(), f);
        TIEBitmap b = src;
        // A failed ASSERT leaves the whole test, so the remaining combinations are not run; a
        // failed EXPECT is recorded and the loops go on.
        ASSERT_NO_THROW(op.run(b));
        ASSERT_FALSE(b.IsEmpty());
        const int w = b.Width(), h = b.Height();
        switch (op.size) {
          case SizeRule::Same:
            EXPECT_TRUE(w == sz.width() && h == sz.height());
            break;
          case SizeRule::Swapped:
            EXPECT_TRUE(w == sz.height() && h == sz.width());
            break;
          case SizeRule::NoLarger:
            EXPECT_TRUE(w <= sz.width() && h <= sz.height());
            break;
          case SizeRule::Larger:
            EXPECT_TRUE(w >= sz.width() && h >= sz.height());
            break;
          case SizeRule::Crop:
            EXPECT_TRUE(w == 1 && h == 1);
            break;
          case SizeRule::Defaults:
            EXPECT_TRUE(w == 1024 && h == 768);
            break;
        }
        switch (op.format) {
          case FormatRule::Colour: {
            // Palette and 1-bit images cannot hold arbitrary new colours, so they must come out as
            // ie24RGB.
            const bool keeps = f.pf == ie24RGB || f.pf == ie32RGB || f.pf == ie8g;
            EXPECT_EQ(b.PixelFormat(), keeps ? f.pf : ie24RGB);
            break;
          }
          case FormatRule::Kept:
            EXPECT_EQ(b.PixelFormat(), f.pf);
            break;
          case FormatRule::Palette:
            EXPECT_EQ(b.PixelFormat(), ie8p);
            break;
          case FormatRule::OneBit:
            EXPECT_EQ(b.PixelFormat(), ie1g);
            break;
          case FormatRule::Any:
            break;
        }
        // Whatever the alpha rule, a channel that exists must have followed the image to its new
        // size.
        if (b.HasAlphaChannel()) {
          ASSERT_EQ(b.AlphaChannelPtr()->Width(), w);
          ASSERT_EQ(b.AlphaChannelPtr()->Height(), h);
          EXPECT_EQ(b.AlphaChannelPtr()->PixelFormat(), ie8g);
        }
        switch (op.alpha) {
          case AlphaRule::Untouched:
            EXPECT_EQ(b.HasAlphaChannel(), f.alpha);
            // The second condition avoids reading a channel that is not there; its absence was
            // already reported by the line before.
            if (f.alpha && b.HasAlphaChannel()) EXPECT_TRUE(b.AlphaChannelPtr()->SamePixels(*src.AlphaChannelPtr()));
            break;
          case AlphaRule::Kept:
            EXPECT_EQ(b.HasAlphaChannel(), f.alpha);
            break;
          case AlphaRule::Removed:
            EXPECT_FALSE(b.HasAlphaChannel());
            break;
          case AlphaRule::Present:
            EXPECT_TRUE(b.HasAlphaChannel());
            break;
        }
        // Pixels are readable everywhere (a palette index past the palette would show here).
        for (int y = 0; y < h; ++y)
          for (int x = 0; x < w; ++x) (void)b.GetPixel(x, y);
        // The bytes of an ie8p row are palette indices. They are compared with the palette length
        // directly, so a stray index fails even if GetPixel returned some colour for it.
        if (b.PixelFormat() == ie8p)
          for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) ASSERT_LT(b.Scanline(y)[x], b.PaletteLength());
      }
}

// A default-constructed bitmap has no pixels, and operations must accept it without throwing.
TEST(FormatTable, EmptyImagesAreLeftAlone) {
  for (const OpCase& op : operations()) {
    if (op.name == "CropSel" || op.name == "registry crop") continue;  // an empty selection is refused
    TIEBitmap b;
    EXPECT_NO_THROW(op.run(b)) << op.name;
  }
}
