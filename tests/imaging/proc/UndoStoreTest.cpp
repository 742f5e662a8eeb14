#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <stdexcept>
#include <vector>

#include "imaging/proc/UndoBudget.h"
#include "imaging/proc/UndoStore.h"

using namespace ie;

namespace {

// Every byte of the bitmap, row padding included, filled from a seeded generator.
TIEBitmap noisy(int w, int h, TIEPixelFormat pf, unsigned seed, bool alpha = false) {
  TIEBitmap b(w, h, pf);
  std::mt19937 rng(seed);
  for (std::size_t i = 0; i < b.DataSize(); ++i) b.Data()[i] = std::uint8_t(rng());
  if (pf == ie8p) {
    b.Palette().clear();
    for (int i = 0; i < 256; ++i)
      b.Palette().push_back(TRGB{std::uint8_t(i), std::uint8_t(255 - i), std::uint8_t(rng())});
  }
  if (alpha) {
    TIEBitmap* a = b.AlphaChannel();
    for (std::size_t i = 0; i < a->DataSize(); ++i) a->Data()[i] = std::uint8_t(rng());
  }
  return b;
}

// Bit-identical: size, format, row length, every byte including padding, palette, alpha, flags.
void expectIdentical(const TIEBitmap& a, const TIEBitmap& b, const char* what) {
  ASSERT_EQ(a.Width(), b.Width()) << what;
  ASSERT_EQ(a.Height(), b.Height()) << what;
  ASSERT_EQ(a.PixelFormat(), b.PixelFormat()) << what;
  ASSERT_EQ(a.RowLen(), b.RowLen()) << what;
  ASSERT_EQ(a.DataSize(), b.DataSize()) << what;
  EXPECT_TRUE(a.DataSize() == 0 || std::memcmp(a.Data(), b.Data(), a.DataSize()) == 0) << what;
  EXPECT_EQ(a.Palette(), b.Palette()) << what;
  EXPECT_EQ(a.Modified, b.Modified) << what;
  EXPECT_EQ(a.Full, b.Full) << what;
  ASSERT_EQ(a.HasAlphaChannel(), b.HasAlphaChannel()) << what;
  if (a.HasAlphaChannel()) {
    const TIEBitmap& x = *a.AlphaChannelPtr();
    const TIEBitmap& y = *b.AlphaChannelPtr();
    ASSERT_EQ(x.Width(), y.Width()) << what;
    ASSERT_EQ(x.Height(), y.Height()) << what;
    ASSERT_EQ(x.DataSize(), y.DataSize()) << what;
    EXPECT_TRUE(x.DataSize() == 0 || std::memcmp(x.Data(), y.Data(), x.DataSize()) == 0) << what;
  }
  EXPECT_TRUE(a.SamePixels(b)) << what;
}

// Same size and format as b, every byte, the palette and the flags different, with an alpha channel.
TIEBitmap scrambled(const TIEBitmap& b) {
  TIEBitmap x = b;
  for (std::size_t i = 0; i < x.DataSize(); ++i) x.Data()[i] ^= 0xA5;
  x.Palette().push_back(TRGB{9, 9, 9});
  x.Modified = !b.Modified;
  x.Full = !b.Full;
  TIEBitmap* a = x.AlphaChannel();
  for (std::size_t i = 0; i < a->DataSize(); ++i) a->Data()[i] ^= 0x5A;
  return x;
}

// Small tiles so that a handful of pixels spans several of them.
constexpr TUndoTileShape kSmallTiles{8, 16};

class UndoStoreByPacking : public ::testing::TestWithParam<TUndoCompression> {};

}  // namespace

TEST(UndoStore, CaptionsAndLayersNewestFirst) {
  TUndoStore s;
  EXPECT_EQ(s.Limit(), 99);
  EXPECT_EQ(s.UndoCaption(0), "");
  EXPECT_EQ(s.UndoLayer(0), 0u);
  const TIEBitmap b(3, 2);
  s.PushUndo(b, 0, "Rotate 1");
  s.PushUndo(b, 2, "Rotate 2");
  s.PushUndo(b, 1, "Rotate 3");
  ASSERT_EQ(s.UndoCount(), 3);
  EXPECT_EQ(s.UndoCaption(0), "Rotate 3");
  EXPECT_EQ(s.UndoCaption(2), "Rotate 1");
  EXPECT_EQ(s.UndoCaption(3), "");
  EXPECT_EQ(s.UndoCaption(-1), "");
  EXPECT_EQ(s.UndoLayer(0), 1u);
  EXPECT_EQ(s.UndoLayer(1), 2u);
  EXPECT_EQ(s.RedoCount(), 0);
  EXPECT_EQ(s.RedoCaption(0), "");

  TIEBitmap out;
  TUndoEntryState layer = 5;
  QString caption;
  ASSERT_TRUE(s.PopUndo(out, layer, caption));
  EXPECT_EQ(caption, "Rotate 3");
  EXPECT_EQ(layer.Layer, 1u);
  EXPECT_EQ(s.UndoCaption(0), "Rotate 2");
}

// Every entry gets a serial of its own, across stores, and keeps it while it is in the list: an
// entry pushed where another was popped is told apart from it, and dropping the oldest entries
// leaves the newest one's serial.
TEST(UndoStore, SerialsTellEntriesApart) {
  TUndoStore s, other;
  const TIEBitmap b(3, 2);
  EXPECT_EQ(s.UndoSerial(0), 0u);
  s.SetLimit(2);
  s.PushUndo(b, 0, "A");
  const std::uint64_t a = s.UndoSerial(0);
  s.PushUndo(b, 0, "B");
  const std::uint64_t first = s.UndoSerial(0);
  EXPECT_NE(a, 0u);
  EXPECT_NE(first, a);
  EXPECT_EQ(s.UndoSerial(1), a);
  EXPECT_EQ(s.UndoSerial(2), 0u);
  TIEBitmap out;
  TUndoEntryState state;
  QString caption;
  ASSERT_TRUE(s.PopUndo(out, state, caption));
  EXPECT_EQ(s.UndoSerial(0), a);
  s.PushUndo(b, 0, "B");
  EXPECT_NE(s.UndoSerial(0), first);
  EXPECT_NE(s.UndoSerial(0), a);
  const std::uint64_t newest = s.UndoSerial(0);
  s.PushUndo(b, 0, "C");
  s.PushUndo(b, 0, "D");  // beyond the limit: the oldest go
  EXPECT_EQ(s.UndoCount(), 2);
  EXPECT_NE(s.UndoSerial(1), newest);
  other.PushUndo(b, 0, "A");
  EXPECT_NE(other.UndoSerial(0), s.UndoSerial(0));
  EXPECT_NE(other.UndoSerial(0), s.UndoSerial(1));
}

TEST(UndoStore, PopOnEmptyListLeavesArgumentsAlone) {
  TUndoStore s;
  TIEBitmap out(2, 2);
  out.Fill(clRed);
  const TIEBitmap before = out;
  TUndoEntryState layer = 7;
  QString caption = "keep";
  EXPECT_FALSE(s.PopUndo(out, layer, caption));
  EXPECT_FALSE(s.PopRedo(out, layer, caption));
  EXPECT_EQ(layer.Layer, 7u);
  EXPECT_EQ(caption, "keep");
  EXPECT_TRUE(out.SamePixels(before));
}

TEST(UndoStore, UndoRedoCycleAndRedoSurvivesNewSnapshots) {
  // What the image processor does: undo moves the current state to redo, redo moves it back.
  TUndoStore s;
  TIEBitmap img = noisy(40, 30, ie24RGB, 1);
  const TIEBitmap v0 = img;
  s.PushUndo(img, 0, "Flip 1");
  img = noisy(40, 30, ie24RGB, 2);
  const TIEBitmap v1 = img;

  TIEBitmap out;
  TUndoEntryState layer = 0;
  QString caption;
  ASSERT_TRUE(s.PopUndo(out, layer, caption));
  s.PushRedo(img, layer, caption);
  img = out;
  expectIdentical(img, v0, "undone");
  EXPECT_EQ(s.RedoCaption(0), "Flip 1");

  // A new command's snapshot keeps the redo entry.
  s.PushUndo(img, 0, "Rotate 1");
  EXPECT_EQ(s.RedoCount(), 1);
  ASSERT_TRUE(s.PopRedo(out, layer, caption));
  EXPECT_EQ(caption, "Flip 1");
  expectIdentical(out, v1, "redone");
  EXPECT_EQ(s.UndoCount(), 1);
  EXPECT_EQ(s.RedoCount(), 0);
}

TEST(UndoStore, DropRemovesTheNewestWithoutRestoring) {
  TUndoStore s;
  EXPECT_FALSE(s.DropUndo());
  EXPECT_FALSE(s.DropRedo());
  const TIEBitmap a = noisy(30, 20, ie24RGB, 1), b = noisy(30, 20, ie24RGB, 2);
  s.PushUndo(a, 0, "a");
  s.PushUndo(b, 1, "b");
  s.PushRedo(b, 1, "r");
  EXPECT_TRUE(s.DropUndo());
  EXPECT_EQ(s.UndoCount(), 1);
  EXPECT_EQ(s.UndoCaption(0), "a");
  EXPECT_EQ(s.RedoCount(), 1);
  EXPECT_TRUE(s.DropRedo());
  TIEBitmap out;
  TUndoEntryState layer;
  QString caption;
  ASSERT_TRUE(s.PopUndo(out, layer, caption));
  expectIdentical(out, a, "a");
  EXPECT_EQ(s.TileCount(), 0u);
}

TEST(UndoStore, LimitDropsTheOldest) {
  TUndoStore s;
  s.SetLimit(3);
  for (int i = 1; i <= 5; ++i) s.PushUndo(noisy(5, 5, ie24RGB, i), 0, QString("Step %1").arg(i));
  ASSERT_EQ(s.UndoCount(), 3);
  EXPECT_EQ(s.UndoCaption(0), "Step 5");
  EXPECT_EQ(s.UndoCaption(2), "Step 3");
  for (int i = 1; i <= 4; ++i) s.PushRedo(noisy(5, 5, ie24RGB, 10 + i), 0, QString("Redo %1").arg(i));
  EXPECT_EQ(s.RedoCount(), 3);
  EXPECT_EQ(s.RedoCaption(2), "Redo 2");

  // Lowering the limit drops at once, and what stays restores intact.
  s.SetLimit(1);
  EXPECT_EQ(s.UndoCount(), 1);
  EXPECT_EQ(s.RedoCount(), 1);
  TIEBitmap out;
  TUndoEntryState layer;
  QString caption;
  ASSERT_TRUE(s.PopUndo(out, layer, caption));
  EXPECT_EQ(caption, "Step 5");
  expectIdentical(out, noisy(5, 5, ie24RGB, 5), "kept entry");
  EXPECT_THROW(s.SetLimit(-1), std::invalid_argument);
  EXPECT_EQ(s.Limit(), 1);
}

TEST(UndoStore, LimitZeroKeepsNothing) {
  TUndoStore s;
  s.PushUndo(noisy(9, 9, ie24RGB, 1), 0, "a");
  s.SetLimit(0);
  EXPECT_EQ(s.UndoCount(), 0);
  EXPECT_EQ(s.TileCount(), 0u);
  s.PushUndo(noisy(9, 9, ie24RGB, 2), 0, "b");
  s.PushRedo(noisy(9, 9, ie24RGB, 3), 0, "c");
  EXPECT_EQ(s.UndoCount(), 0);
  EXPECT_EQ(s.RedoCount(), 0);
  EXPECT_EQ(s.UndoCaption(0), "");
  TIEBitmap out;
  TUndoEntryState layer;
  QString caption;
  EXPECT_FALSE(s.PopUndo(out, layer, caption));
}

TEST_P(UndoStoreByPacking, RoundTripIsBitIdenticalForEveryFormat) {
  struct Case {
    TIEPixelFormat pf;
    int w, h;
    bool alpha;
  };
  // Sizes that do not divide into the tiles, 1 x 1, and bitmaps with no pixels.
  const std::vector<Case> cases = {
      {ie1g, 37, 19, false},   {ie1g, 1, 1, true},       {ie8p, 23, 17, false},    {ie8p, 23, 17, true},
      {ie8g, 31, 9, false},    {ie16g, 7, 13, true},     {ie24RGB, 29, 21, false}, {ie24RGB, 29, 21, true},
      {ie24RGB, 1, 1, false},  {ie24RGB, 1, 1, true},    {ie32f, 5, 11, false},    {ieCMYK, 17, 3, true},
      {ie48RGB, 11, 10, true}, {ieCIELab, 13, 8, false}, {ie32RGB, 9, 33, true},   {ie24RGB, 0, 0, false},
      {ie24RGB, 0, 5, false},  {ie8g, 6, 0, false},      {ieNull, 0, 0, false},
  };
  TUndoStore s(kSmallTiles);
  s.SetCompression(GetParam());
  std::vector<TIEBitmap> pushed;
  unsigned seed = 100;
  for (const Case& c : cases) {
    TIEBitmap b = noisy(c.w, c.h, c.pf, ++seed, c.alpha);
    b.Modified = seed % 2;
    b.Full = seed % 3 != 0;
    s.PushUndo(b, int(pushed.size()), "x");
    pushed.push_back(b);
  }
  // A palette on a format that has none, and an empty bitmap after a free, come back too.
  TIEBitmap odd = noisy(4, 4, ie24RGB, 7);
  odd.Palette() = {TRGB{1, 2, 3}};
  s.PushUndo(odd, 0, "odd");
  pushed.push_back(odd);
  TIEBitmap freed = noisy(4, 4, ie24RGB, 8, true);
  freed.FreeImage();
  s.PushUndo(freed, 0, "freed");
  pushed.push_back(freed);

  for (std::size_t k = pushed.size(); k-- > 0;) {
    // Replaced as a whole, whether its memory can be reused (same size and format) or not.
    TIEBitmap out = k % 2 ? noisy(3, 3, ie32RGB, 9, true) : scrambled(pushed[k]);
    TUndoEntryState layer;
    QString caption;
    ASSERT_TRUE(s.PopUndo(out, layer, caption));
    const std::string what = "case " + std::to_string(k);
    expectIdentical(out, pushed[k], what.c_str());
  }
  EXPECT_EQ(s.TileCount(), 0u);
}

namespace {

void runModel(TUndoCompression packing, int hashBits) {
  TUndoStore s(kSmallTiles);
  s.SetCompression(packing);
  s.SetHashBitsForTesting(hashBits);
  s.SetLimit(6);
  std::vector<TIEBitmap> undo, redo;
  std::mt19937 rng(42);
  TIEBitmap img = noisy(61, 45, ie24RGB, 1, true);
  for (int step = 0; step < 300; ++step) {
    const int op = int(rng() % 10);
    TIEBitmap out;
    TUndoEntryState layer;
    QString caption;
    if (op < 5) {
      // Change one byte, a small block, every byte evenly, or the whole image.
      const int kind = int(rng() % 6);
      if (kind == 0)
        img.Data()[rng() % img.DataSize()] ^= std::uint8_t(1u << (rng() % 8));
      else if (kind == 1 && img.HasAlphaChannel())
        img.AlphaChannel()->Data()[rng() % img.AlphaChannel()->DataSize()] ^= 1;
      else if (kind == 2)
        img.FillRect(QRect(int(rng() % 50), int(rng() % 40), 9, 5), TColor(rng() & 0xFFFFFF));
      else if (kind == 3)
        img = noisy(61 - int(rng() % 3), 45, rng() % 2 ? ie24RGB : ie32RGB, rng(), rng() % 2);
      else if (kind == 4) {
        img = TIEBitmap(70, 40, ie8g);
        img.Fill(clWhite);
      } else if (rng() % 2) {
        for (std::size_t i = 0; i < img.DataSize(); ++i) img.Data()[i] = std::uint8_t(img.Data()[i] + 3);
      } else
        img.Data()[0] ^= 0x80;
      const QString c = QString("Step %1").arg(step);
      if (rng() % 4 == 0) {
        s.PushRedo(img, step, c);
        redo.push_back(img);
        if (redo.size() > 6) redo.erase(redo.begin());
      } else {
        s.PushUndo(img, step, c);
        undo.push_back(img);
        if (undo.size() > 6) undo.erase(undo.begin());
      }
    } else if (op < 8) {
      if (rng() % 2) out = scrambled(img);  // often the size of what comes back
      const bool ok = s.PopUndo(out, layer, caption);
      ASSERT_EQ(ok, !undo.empty());
      if (ok) {
        expectIdentical(out, undo.back(), "undo");
        undo.pop_back();
      }
    } else if (op < 9) {
      if (rng() % 2) out = scrambled(img);
      const bool ok = s.PopRedo(out, layer, caption);
      ASSERT_EQ(ok, !redo.empty());
      if (ok) {
        expectIdentical(out, redo.back(), "redo");
        redo.pop_back();
      }
    } else {
      if (rng() % 2) {
        s.ClearRedo();
        redo.clear();
      } else {
        s.ClearUndo();
        undo.clear();
      }
    }
    ASSERT_EQ(s.UndoCount(), int(undo.size()));
    ASSERT_EQ(s.RedoCount(), int(redo.size()));
    if (::testing::Test::HasFailure()) return;
  }
  s.ClearUndo();
  s.ClearRedo();
  EXPECT_EQ(s.TileCount(), 0u);
}

}  // namespace

TEST_P(UndoStoreByPacking, SharedTilesStayCorrectWhileEntriesComeAndGo) {
  // A model of both lists checked against the store over a run of pushes and pops of images that
  // differ in a few tiles, in single bytes, in size and in format, and of flat images whose tiles
  // repeat within one snapshot; once with the full tile hash, once with a 2-bit one under which
  // different tiles meet all the time.
  for (int hashBits : {128, 2}) {
    SCOPED_TRACE(hashBits);
    runModel(GetParam(), hashBits);
    if (HasFailure()) return;
  }
}

INSTANTIATE_TEST_SUITE_P(Packing, UndoStoreByPacking,
                         ::testing::Values(TUndoCompression::Auto, TUndoCompression::Lz4, TUndoCompression::Deflate),
                         [](const auto& info) {
                           return info.param == TUndoCompression::Lz4       ? "Lz4"
                                  : info.param == TUndoCompression::Deflate ? "Deflate"
                                                                            : "Auto";
                         });

TEST(UndoStore, IdenticalSnapshotsShareTheirTiles) {
  TUndoStore s;
  const std::size_t empty = s.MemoryBytes();
  const TIEBitmap b = noisy(500, 300, ie24RGB, 5, true);  // noise does not pack: 600 KB held
  s.PushUndo(b, 0, "one");
  const std::size_t one = s.MemoryBytes();
  EXPECT_GT(one - empty, b.DataSize() + b.AlphaChannelPtr()->DataSize());
  EXPECT_GT(s.EntryBytes(0), b.DataSize());
  EXPECT_LE(s.EntryBytes(0), one - empty);
  s.PushUndo(b, 0, "two");
  s.PushRedo(b, 0, "three");  // the redo list shares with the undo list
  const std::size_t three = s.MemoryBytes();
  EXPECT_LT(three - one, (one - empty) / 50) << "two more identical snapshots";
  // Neither entry holds a tile on its own now; each keeps only its bookkeeping.
  EXPECT_LT(s.EntryBytes(0), (one - empty) / 100);
  EXPECT_LT(s.EntryBytes(1), (one - empty) / 100);
  EXPECT_EQ(s.EntryBytes(2), 0u);

  // Dropping two of the three entries frees nothing shared; dropping the last frees it all.
  s.ClearUndo();
  EXPECT_GT(s.MemoryBytes(), one - (one - empty) / 100);
  TIEBitmap out;
  TUndoEntryState layer;
  QString caption;
  ASSERT_TRUE(s.PopRedo(out, layer, caption));
  expectIdentical(out, b, "shared");
  EXPECT_EQ(s.TileCount(), 0u);
  EXPECT_LE(s.MemoryBytes(), empty + 4096);
}

TEST(UndoStore, MemoryGrowsWithWhatChanged) {
  // A 600 x 400 noisy image, 20 snapshots each after a 20 x 20 change: each entry holds only the
  // few tiles that changed.
  TUndoStore s;
  TIEBitmap img = noisy(600, 400, ie24RGB, 3);
  s.PushUndo(img, 0, "first");
  const std::size_t first = s.MemoryBytes();
  const std::size_t tile = std::size_t(s.TileShape().rows) * s.TileShape().rowBytes;
  for (int i = 0; i < 20; ++i) {
    const int x = (i * 97) % 580, y = (i * 53) % 380;
    for (int yy = y; yy < y + 20; ++yy)
      for (int xx = x; xx < x + 20; ++xx) img.Pixels(xx, yy).g ^= 0x55;
    s.PushUndo(img, 0, "step");
    // 20 x 20 pixels touch at most 2 x 2 tiles of 64 rows x 256 bytes.
    EXPECT_LE(s.EntryBytes(0), 4 * tile + 4096) << i;
  }
  EXPECT_LT(s.MemoryBytes() - first, 20 * (4 * tile + 4096));
  EXPECT_LT(s.EntryBytes(20), first);  // the first entry now shares most of its tiles
}

TEST(UndoStore, TilesThatMeetUnderOneHashAreNotMixedUp) {
  // With a 1-bit hash nearly every tile meets another one; only tiles with equal bytes may share.
  for (TUndoCompression c : {TUndoCompression::Auto, TUndoCompression::Lz4, TUndoCompression::Deflate}) {
    TUndoStore s(kSmallTiles);
    s.SetCompression(c);
    s.SetHashBitsForTesting(1);
    std::vector<TIEBitmap> pushed;
    TIEBitmap img(40, 24, ie8g);  // 3 x 3 tiles of 8 rows x 16 bytes
    img.Fill(clBlack);
    for (int i = 0; i < 12; ++i) {
      img.Data()[(i * 131) % img.DataSize()] = std::uint8_t(i + 1);  // a tile gets a unique byte
      s.PushUndo(img, 0, "step");
      pushed.push_back(img);
    }
    for (std::size_t k = pushed.size(); k-- > 0;) {
      TIEBitmap out;
      TUndoEntryState layer;
      QString caption;
      ASSERT_TRUE(s.PopUndo(out, layer, caption));
      expectIdentical(out, pushed[k], "collided");
    }
    EXPECT_EQ(s.TileCount(), 0u);
  }
}

TEST(UndoStore, PartlyChangedTilesCostAboutWhatChanged) {
  // A one-pixel line across a noisy image touches a band of tiles but changes one row of each,
  // and brightening a block shifts its bytes evenly: kept as differences from the earlier tiles,
  // both cost a small part of the tiles they touch. Dropping the entries that hold the earlier
  // tiles must not break the newer ones.
  for (TUndoCompression c : {TUndoCompression::Lz4, TUndoCompression::Deflate}) {
    TUndoStore s;
    s.SetCompression(c);
    TIEBitmap img = noisy(600, 400, ie24RGB, 11, true);
    s.PushUndo(img, 0, "first");
    const std::size_t tile = std::size_t(s.TileShape().rows) * s.TileShape().rowBytes;
    for (int x = 0; x < 600; ++x) img.Pixels(x, 100) = TRGB{255, 255, 255};
    s.PushUndo(img, 0, "line");
    const TIEBitmap line = img;
    EXPECT_LT(s.EntryBytes(0), tile) << "8 tiles touched";
    for (int y = 200; y < 300; ++y)
      for (int x = 100; x < 300; ++x) img.Pixels(x, y).r = std::uint8_t(img.Pixels(x, y).r + 40);
    s.PushUndo(img, 0, "brighten");
    EXPECT_LT(s.EntryBytes(0), tile) << "9 tiles touched";

    // The first entry's changed tiles are the bases of the newer ones: it owns almost nothing, and
    // dropping it frees no tile.
    EXPECT_LT(s.EntryBytes(2), tile);
    const std::size_t tiles = s.TileCount();
    s.SetLimit(2);
    ASSERT_EQ(s.UndoCount(), 2);
    EXPECT_EQ(s.TileCount(), tiles);
    TIEBitmap out;
    TUndoEntryState layer;
    QString caption;
    ASSERT_TRUE(s.PopUndo(out, layer, caption));
    expectIdentical(out, img, "brighten");
    EXPECT_GT(s.EntryBytes(0), img.DataSize()) << "the last entry owns every tile now";
    ASSERT_TRUE(s.PopUndo(out, layer, caption));
    expectIdentical(out, line, "line");
    EXPECT_EQ(s.TileCount(), 0u);
    EXPECT_LE(s.MemoryBytes(), 4096u);
  }
}

TEST(UndoStore, WholeImageAdjustmentsAreKeptAsDifferences) {
  // Every tile changes: an even shift of the values is kept as differences and costs little; new
  // content (as after a rotation) is kept as it is. Either way the round trip is exact.
  TUndoStore s;
  TIEBitmap img = noisy(600, 400, ie24RGB, 12);
  s.PushUndo(img, 0, "first");
  const std::size_t one = s.MemoryBytes();
  for (std::size_t i = 0; i < img.DataSize(); ++i) img.Data()[i] = std::uint8_t(img.Data()[i] + 20);
  s.PushUndo(img, 0, "brighter");
  const TIEBitmap brighter = img;
  EXPECT_LT(s.EntryBytes(0), one / 20);
  img = noisy(600, 400, ie24RGB, 13);
  s.PushUndo(img, 0, "rotated");
  EXPECT_GT(s.EntryBytes(0), img.DataSize());
  TIEBitmap out;
  TUndoEntryState layer;
  QString caption;
  ASSERT_TRUE(s.PopUndo(out, layer, caption));
  expectIdentical(out, img, "rotated");
  ASSERT_TRUE(s.PopUndo(out, layer, caption));
  expectIdentical(out, brighter, "brighter");
}

TEST(UndoStore, FlatImagesPackSmall) {
  for (TUndoCompression c : {TUndoCompression::Auto, TUndoCompression::Lz4, TUndoCompression::Deflate}) {
    TUndoStore s;
    s.SetCompression(c);
    TIEBitmap white(2000, 1500, ie24RGB);
    white.Fill(clWhite);
    s.PushUndo(white, 0, "white");
    // Repeating tiles are held once; the partial tiles at the edges add a few more.
    EXPECT_LT(s.TileCount(), 10u);
    EXPECT_LT(s.MemoryBytes(), 64u * 1024);
    TIEBitmap out;
    TUndoEntryState layer;
    QString caption;
    ASSERT_TRUE(s.PopUndo(out, layer, caption));
    expectIdentical(out, white, "white");
  }
}

TEST(UndoStore, CompressionMayChangeBetweenSnapshots) {
  TUndoStore s(kSmallTiles);
  EXPECT_EQ(s.Compression(), TUndoCompression::Lz4);
  TIEBitmap img(50, 50, ie8g);
  img.Fill(clGray);
  s.PushUndo(img, 0, "lz4");
  s.SetCompression(TUndoCompression::Deflate);
  EXPECT_EQ(s.Compression(), TUndoCompression::Deflate);
  img.Scanline(10)[10] = 1;
  s.PushUndo(img, 0, "deflate");
  TIEBitmap out;
  TUndoEntryState layer;
  QString caption;
  ASSERT_TRUE(s.PopUndo(out, layer, caption));
  expectIdentical(out, img, "deflate");
  img.Scanline(10)[10] = img.Scanline(10)[11];
  ASSERT_TRUE(s.PopUndo(out, layer, caption));
  expectIdentical(out, img, "lz4");
}

TEST(UndoStore, RefusesBadTileShapes) {
  EXPECT_THROW(TUndoStore(TUndoTileShape{0, 16}), std::invalid_argument);
  EXPECT_THROW(TUndoStore(TUndoTileShape{16, -1}), std::invalid_argument);
  EXPECT_THROW(TUndoStore(TUndoTileShape{1 << 13, 1 << 13}), std::invalid_argument);
  EXPECT_NO_THROW(TUndoStore(TUndoTileShape{1, 1}));
}

// Entries leave from the middle of both lists when their layer goes; what stays restores bit for
// bit, also entries whose tiles were told as differences from a dropped entry's tiles.
TEST(UndoStore, DroppingALayersEntriesLeavesTheOthersWhole) {
  TUndoStore s(kSmallTiles, std::make_shared<TUndoBudget>(std::size_t(1) << 30));
  TIEBitmap img = noisy(40, 30, ie24RGB, 1, true);
  std::vector<TIEBitmap> kept;
  for (int i = 0; i < 8; ++i) {
    img.FillRect(QRect(i * 4, i * 3, 5, 4), TColor(0x102030 * (i + 1)));
    TUndoEntryState st(i % 2 ? 7 : 9);
    st.HasPlacement = true;
    st.PosX = i;
    st.Width = 40 + i;
    st.SizeSet = i == 4;
    st.BitsPerSample = 8;
    st.SamplesPerPixel = i;
    if (i < 6) {
      s.PushUndo(img, st, QString("Step %1").arg(i));
      if (i % 2 == 0) kept.push_back(img);
    } else {
      s.PushRedo(img, st, QString("Redo %1").arg(i));
    }
  }
  EXPECT_EQ(s.DropLayer(7), 4);  // undo 1, 3, 5 and redo 7
  EXPECT_EQ(s.DropLayer(7), 0);
  EXPECT_EQ(s.DropLayer(0), 0);
  ASSERT_EQ(s.UndoCount(), 3);
  ASSERT_EQ(s.RedoCount(), 1);
  EXPECT_EQ(s.RedoCaption(0), "Redo 6");
  for (int k = 2; k >= 0; --k) {
    EXPECT_EQ(s.UndoCaption(0), QString("Step %1").arg(2 * k));
    const TUndoEntryState want = s.UndoState(0);
    TIEBitmap out;
    TUndoEntryState got;
    QString caption;
    ASSERT_TRUE(s.PopUndo(out, got, caption));
    EXPECT_EQ(got, want);
    EXPECT_EQ(got.Layer, 9u);
    EXPECT_EQ(got.PosX, 2 * k);
    EXPECT_EQ(got.SizeSet, k == 2);
    EXPECT_EQ(got.SamplesPerPixel, 2 * k);
    expectIdentical(out, kept[std::size_t(k)], "kept entry");
  }
  // Dropping the oldest: undo first, then redo; the newest of each list stays when asked.
  s.PushUndo(img, 1, "a");
  s.PushUndo(img, 1, "b");
  EXPECT_TRUE(s.DropOldest(true));
  EXPECT_EQ(s.UndoCount(), 1);
  EXPECT_EQ(s.UndoCaption(0), "b");
  EXPECT_FALSE(s.DropOldest(true));
  EXPECT_TRUE(s.DropOldest(false));
  EXPECT_EQ(s.UndoCount(), 0);
  EXPECT_TRUE(s.DropOldest(false));
  EXPECT_EQ(s.RedoCount(), 0);
  EXPECT_EQ(s.TileCount(), 0u);
}
