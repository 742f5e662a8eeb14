#include <gtest/gtest.h>

#include <cstring>

#include "imaging/core/Bitmap.h"

using namespace ie;

TEST(Bitmap, RowsArePaddedTo32Bits) {
  struct Case {
    TIEPixelFormat pf;
    int w;
    int rowLen;
  };
  for (Case c : {Case{ie1g, 1, 4}, Case{ie1g, 33, 8}, Case{ie8g, 5, 8}, Case{ie24RGB, 3, 12}, Case{ie24RGB, 5, 16},
                 Case{ie48RGB, 1, 8}, Case{ie32RGB, 2, 8}}) {
    TIEBitmap b(c.w, 2, c.pf);
    EXPECT_EQ(b.RowLen(), c.rowLen) << int(c.pf) << " " << c.w;
  }
}

TEST(Bitmap, PixelRoundTripPerFormat) {
  const TRGB red{0, 0, 255}, white{255, 255, 255}, black{0, 0, 0};
  for (TIEPixelFormat pf : {ie24RGB, ie32RGB, ie48RGB, ieCMYK}) {
    TIEBitmap b(3, 3, pf);
    b.SetPixel(1, 2, red);
    EXPECT_EQ(b.GetPixel(1, 2), red) << int(pf);
    EXPECT_EQ(b.GetPixel(0, 0), pf == ieCMYK ? white : black) << int(pf);
  }
  TIEBitmap g(2, 2, ie8g);
  g.SetPixel(0, 0, red);
  EXPECT_EQ(g.GetPixel(0, 0), (TRGB{76, 76, 76}));
  TIEBitmap one(10, 1, ie1g);
  one.SetPixel(9, 0, white);
  EXPECT_EQ(one.GetPixel(9, 0), white);
  EXPECT_EQ(one.GetPixel(8, 0), black);
  TIEBitmap p(2, 1, ie8p);
  p.Palette() = {TRGB{0, 0, 0}, TRGB{0, 255, 0}};
  p.SetPixel(1, 0, TRGB{10, 240, 5});
  EXPECT_EQ(p.Scanline(0)[1], 1);
}

TEST(Bitmap, AlphaChannelIsCopiedAndConvertedAlong) {
  TIEBitmap b(4, 4, ie24RGB);
  b.Fill(clRed);
  b.SetAlpha(1, 1, 10);
  TIEBitmap c = b;
  EXPECT_EQ(c.Alpha(1, 1), 10);
  EXPECT_FALSE(c.IsAllOpaque());
  TIEBitmap g = b.ConvertedTo(ie8g);
  EXPECT_EQ(g.Alpha(1, 1), 10);
  EXPECT_TRUE(b.SamePixels(c));
  c.SetAlpha(1, 1, 11);
  EXPECT_FALSE(b.SamePixels(c));
}

TEST(Bitmap, RefusesAbsurdSizesBeforeAllocating) {
  EXPECT_THROW(TIEBitmap(70000, 10), std::length_error);
  EXPECT_THROW(TIEBitmap(60000, 60000, ie48RGB), std::length_error);
  EXPECT_NO_THROW(TIEBitmap(0, 0));
}

TEST(Bitmap, CopyAndPasteClipToBothBitmaps) {
  TIEBitmap src(8, 8);
  src.Fill(clBlue);
  TIEBitmap dst(4, 4);
  dst.Fill(clWhite);
  dst.CopyRectFrom(src, QRect(0, 0, 8, 8), 2, 2);
  EXPECT_EQ(dst.GetColor(1, 1), clWhite);
  EXPECT_EQ(dst.GetColor(3, 3), clBlue);
  TIEBitmap part = src.Copy(QRect(6, 6, 5, 5));
  EXPECT_EQ(part.Width(), 2);
  EXPECT_EQ(part.Height(), 2);
}

TEST(Bitmap, QImageRoundTripKeepsAlphaAndGrey) {
  TIEBitmap b(3, 2);
  b.Fill(RGBColor(10, 20, 30));
  b.SetAlpha(2, 1, 128);
  const TIEBitmap back = TIEBitmap::FromQImage(b.ToQImage());
  EXPECT_TRUE(back.SamePixels(b));
  QImage g(2, 2, QImage::Format_Grayscale8);
  g.fill(77);
  EXPECT_EQ(TIEBitmap::FromQImage(g).PixelFormat(), ie8g);
}

TEST(Bitmap, SharingShowsChangesInPlaceAndKeepsPixelsWhenTheOwnerMovesOn) {
  auto owner = std::make_unique<TIEBitmap>(4, 2);
  owner->Fill(clRed);
  owner->SetAlpha(0, 0, 7);
  TIEBitmap view;
  view.ShareFrom(*owner);
  EXPECT_TRUE(view.IsShared());
  EXPECT_TRUE(view.SharesPixelsWith(*owner));
  EXPECT_EQ(static_cast<const TIEBitmap&>(view).Data(), static_cast<const TIEBitmap&>(*owner).Data());
  // In-place changes of the owner show; a copy of the sharing bitmap is its own.
  owner->SetPixel(1, 1, TRGB{0, 255, 0});
  owner->SetAlpha(1, 1, 9);
  EXPECT_EQ(view.GetColor(1, 1), clLime);
  EXPECT_EQ(view.Alpha(1, 1), 9);
  const TIEBitmap copy(view);
  EXPECT_FALSE(copy.IsShared());
  EXPECT_FALSE(copy.SharesPixelsWith(*owner));
  // Writing through the sharing bitmap leaves the owner alone.
  view.SetPixel(0, 1, TRGB{255, 0, 0});
  EXPECT_FALSE(view.IsShared());
  EXPECT_EQ(owner->GetColor(0, 1), clRed);
  EXPECT_EQ(view.GetColor(0, 1), clBlue);
  EXPECT_EQ(view.GetColor(1, 1), clLime);
  // New pixels of the owner, or its end, leave the sharer with the ones it had.
  TIEBitmap keep;
  keep.ShareFrom(*owner);
  owner->Allocate(8, 8);
  EXPECT_FALSE(keep.SharesPixelsWith(*owner));
  EXPECT_EQ(keep.Width(), 4);
  EXPECT_EQ(keep.GetColor(1, 1), clLime);
  keep.ShareFrom(*owner);
  owner->FillRect(QRect(0, 0, 1, 1), clYellow);
  owner.reset();
  EXPECT_EQ(keep.Width(), 8);
  EXPECT_EQ(keep.GetColor(0, 0), clYellow);
  EXPECT_FALSE(keep.HasAlphaChannel());
}

// The 16-bit alpha rides with copies, shares and conversions, goes with the alpha channel, and
// gives way to the 8-bit channel wherever that was changed.
TEST(Bitmap, SixteenBitAlphaFollowsTheEightBitChannel) {
  TIEBitmap b(3, 1, ie48RGB);
  TIEBitmap a16(3, 1, ie16g);
  auto* v = reinterpret_cast<std::uint16_t*>(a16.Scanline(0));
  v[0] = 4229;
  v[1] = 65535;
  v[2] = 300;
  b.SetAlphaChannel16(a16);
  EXPECT_EQ(b.Alpha(0, 0), 16);
  EXPECT_EQ(b.Alpha(2, 0), 1);
  TIEBitmap copy = b, shared, converted = b.ConvertedTo(ie24RGB);
  shared.ShareFrom(b);
  for (const TIEBitmap* x : {&b, &copy, &shared, &converted}) EXPECT_EQ(x->Alpha16(0, 0), 4229);
  copy.SetAlpha(0, 0, 17);
  EXPECT_EQ(copy.Alpha16(0, 0), 17 * 257);
  EXPECT_EQ(copy.Alpha16(2, 0), 300);
  EXPECT_EQ(b.Alpha16(0, 0), 4229);
  copy.RemoveAlphaChannel();
  EXPECT_FALSE(copy.HasAlphaChannel16());
  EXPECT_EQ(copy.Alpha16(0, 0), 65535);
  copy = b;
  copy.Allocate(3, 1, ie48RGB);
  EXPECT_FALSE(copy.HasAlphaChannel16());
  EXPECT_THROW(b.SetAlphaChannel16(TIEBitmap(2, 1, ie16g)), std::invalid_argument);
}

// SamePixels sees the 16-bit alpha where both bitmaps have one, also under 8-bit 255.
TEST(Bitmap, SamePixelsComparesSixteenBitAlphaWhereBothHaveIt) {
  auto withAlpha16 = [](std::uint16_t first) {
    TIEBitmap b(2, 1, ie48RGB), a16(2, 1, ie16g);
    auto* v = reinterpret_cast<std::uint16_t*>(a16.Scanline(0));
    v[0] = first;
    v[1] = 65535;
    b.SetAlphaChannel16(a16);
    return b;
  };
  EXPECT_TRUE(withAlpha16(4229).SamePixels(withAlpha16(4229)));
  EXPECT_FALSE(withAlpha16(4229).SamePixels(withAlpha16(4230)));    // same 8-bit alpha 16
  EXPECT_FALSE(withAlpha16(65280).SamePixels(withAlpha16(65535)));  // both 255 in 8 bits
  TIEBitmap eight = withAlpha16(4229);
  eight.RemoveAlphaChannel16();
  EXPECT_TRUE(eight.SamePixels(withAlpha16(4229)));  // only one has it: the 8-bit channels count
  EXPECT_TRUE(withAlpha16(4230).SamePixels(eight));
}

// A fill makes the 16-bit alpha opaque and a paste brings the source's (its 16-bit alpha, else its
// 8-bit one), also where the old 16-bit value had the same high byte; copies keep theirs.
TEST(Bitmap, FillsAndPastesWriteTheSixteenBitAlpha) {
  auto withAlpha16 = [](std::initializer_list<std::uint16_t> values) {
    TIEBitmap b(int(values.size()), 1, ie48RGB), a16(int(values.size()), 1, ie16g);
    std::copy(values.begin(), values.end(), reinterpret_cast<std::uint16_t*>(a16.Scanline(0)));
    b.SetAlphaChannel16(a16);
    return b;
  };
  TIEBitmap b = withAlpha16({65300, 4229, 65300});
  const TIEBitmap before = b;
  b.FillRect(QRect(0, 0, 1, 1), clRed);
  EXPECT_EQ(b.Alpha16(0, 0), 65535);
  EXPECT_EQ(b.Alpha16(1, 0), 4229);
  EXPECT_EQ(b.Alpha16(2, 0), 65300);
  EXPECT_EQ(before.Alpha16(0, 0), 65300);
  b.Fill(clRed);
  EXPECT_EQ(b.Alpha16(1, 0), 65535);

  TIEBitmap dest = withAlpha16({4229, 4229, 4229});
  TIEBitmap eight(1, 1, ie48RGB);
  eight.SetAlpha(0, 0, 16);  // 4229's high byte
  dest.CopyRectFrom(eight, eight.Rect(), 1, 0);
  EXPECT_EQ(dest.Alpha16(1, 0), 16 * 257);
  dest.CopyRectFrom(withAlpha16({4230}), QRect(0, 0, 1, 1), 2, 0);
  EXPECT_EQ(dest.Alpha16(2, 0), 4230);
  dest.CopyRectFrom(TIEBitmap(1, 1, ie48RGB), QRect(0, 0, 1, 1), 0, 0);  // no alpha: opaque
  EXPECT_EQ(dest.Alpha16(0, 0), 65535);
}

TEST(Bitmap, AllocateZeroesEvenWhereAnUninitialisedBufferIsReused) {
  TIEBitmap b;
  b.AllocateUninitialized(5, 3, ie8p);
  EXPECT_EQ(b.Width(), 5);
  EXPECT_EQ(b.RowLen(), 8);
  EXPECT_EQ(b.DataSize(), 24u);
  b.Palette() = {TRGB{1, 2, 3}};
  std::memset(b.Data(), 0xAB, b.DataSize());
  b.AlphaChannel();
  // The same size again: the small buffer is reused, and Allocate still gives zeros.
  b.Allocate(5, 3, ie8p);
  EXPECT_FALSE(b.HasAlphaChannel());
  ASSERT_EQ(b.PaletteLength(), 1);  // kept for palette images, as Allocate always did
  for (std::size_t i = 0; i < b.DataSize(); ++i) ASSERT_EQ(b.Data()[i], 0) << i;
  b.AllocateUninitialized(7, 2, ie1g);
  EXPECT_EQ(b.PaletteLength(), 2);
}
