// Undo goes back into the layer it was taken from, found by the layer's identity, and restores
// the layer's place and the page's depth with the pixels.
#include <gtest/gtest.h>

#include <map>

#include "imaging/document/Document.h"

using namespace ie;

namespace {

constexpr TColor kColors[] = {clWhite, clRed, clLime, clBlue, clYellow};

// Background 12 x 10 white, and layers 1..n of 4 x 4 (layer i filled with kColors[i]) at (i, i).
struct Stack {
  TIEDocument doc{std::make_shared<TUndoBudget>(std::size_t(1) << 30)};
  explicit Stack(int n = 3) {
    doc.LayersStack().Background().Allocate(12, 10);
    doc.LayersStack().Background().Fill(clWhite);
    for (int i = 1; i <= n; ++i) {
      auto l = std::make_unique<TIEImageLayer>();
      l->Bitmap.Allocate(4, 4);
      l->Bitmap.Fill(kColors[i]);
      l->PosX = i;
      l->PosY = i;
      doc.LayersStack().Add(std::move(l));
    }
    doc.SetLayersCurrent(0);
  }
  TIELayerStack& stack() { return doc.LayersStack(); }
  TIEImageLayer* layer(int i) { return stack().ImageLayer(i); }
  TIEImageLayer* byGuid(std::uint64_t g) { return stack().ImageLayer(stack().IndexOfGuid(g)); }
};

struct LayerState {
  TIEBitmap bitmap;
  QRect rect;
};

std::map<std::uint64_t, LayerState> snapshot(TIELayerStack& s) {
  std::map<std::uint64_t, LayerState> m;
  for (int i = 0; i < s.LayersCount(); ++i) m[s.Layer(i)->Guid] = {s.ImageLayer(i)->Bitmap, s.Layer(i)->Rect()};
  return m;
}

void expectLayer(Stack& d, std::uint64_t guid, const LayerState& want, const std::string& what) {
  TIEImageLayer* l = d.byGuid(guid);
  ASSERT_NE(l, nullptr) << what;
  EXPECT_TRUE(l->Bitmap.SamePixels(want.bitmap)) << what;
  EXPECT_EQ(l->Rect(), want.rect) << what;
}

}  // namespace

TEST(UndoLayer, EveryLayerGetsItsOwnGuidThatMovesWithIt) {
  Stack d;
  std::vector<std::uint64_t> g;
  for (int i = 0; i < 4; ++i) g.push_back(d.stack().Layer(i)->Guid);
  for (int i = 0; i < 4; ++i) {
    EXPECT_NE(g[i], 0u);
    for (int j = 0; j < i; ++j) EXPECT_NE(g[i], g[j]);
  }
  d.stack().Move(1, 3);
  EXPECT_EQ(d.stack().IndexOfGuid(g[1]), 3);
  EXPECT_EQ(d.stack().IndexOfGuid(g[3]), 2);
  d.stack().Remove(2);
  EXPECT_EQ(d.stack().IndexOfGuid(g[3]), -1);
  // Another document's layers never share a Guid with this one's.
  Stack other;
  for (int i = 0; i < 4; ++i) EXPECT_EQ(d.stack().IndexOfGuid(other.stack().Layer(i)->Guid), -1);
}

// The fault this guards against: an entry saved on layer 2, a layer added, layer 1 removed; Undo
// then wrote the snapshot into whatever layer had index 2.
TEST(UndoLayer, AddThenRemoveBelowStillRestoresTheRightLayer) {
  Stack d(2);
  d.doc.SetLayersCurrent(2);
  const std::uint64_t g2 = d.layer(2)->Guid;
  d.doc.Proc().SaveUndo("Paint 1");
  d.layer(2)->Bitmap.Fill(clBlack);
  auto added = std::make_unique<TIEImageLayer>();
  added->Bitmap.Allocate(4, 4);
  added->Bitmap.Fill(clFuchsia);
  d.stack().Add(std::move(added));
  d.stack().Remove(1);
  const auto before = snapshot(d.stack());
  ASSERT_EQ(d.doc.Proc().UndoCount(), 1);
  d.doc.Proc().Undo();
  EXPECT_EQ(d.byGuid(g2)->Bitmap.GetColor(0, 0), clLime);
  EXPECT_EQ(d.stack().IndexOfGuid(g2), 1);
  // The layer now at index 2 (the added one) is untouched.
  EXPECT_EQ(d.layer(2)->Bitmap.GetColor(0, 0), clFuchsia);
  expectLayer(d, d.layer(0)->Guid, before.at(d.layer(0)->Guid), "background");
  // Redo gives back the painted state, into the same layer.
  d.doc.Proc().Redo();
  EXPECT_EQ(d.byGuid(g2)->Bitmap.GetColor(0, 0), clBlack);
  EXPECT_EQ(d.layer(2)->Bitmap.GetColor(0, 0), clFuchsia);
}

// Remove, move up, move down and merge at each place of a four-layer stack, with an entry saved
// on each layer before: Undo restores the saved layer's pixels and place, wherever the layer is
// now, and changes no other layer. An entry whose layer left the stack is gone from the lists.
TEST(UndoLayer, LayerCommandsAtEveryPlaceThenUndo) {
  enum Op { Remove, MoveUp, MoveDown, Merge };
  const char* names[] = {"remove", "move up", "move down", "merge"};
  for (Op op : {Remove, MoveUp, MoveDown, Merge}) {
    for (int at = 1; at <= 3; ++at) {
      if (op == MoveUp && at == 3) continue;
      if (op == MoveDown && at == 1) continue;
      for (int saved = 0; saved <= 3; ++saved) {
        const std::string what =
            std::string(names[op]) + " at " + std::to_string(at) + ", entry on layer " + std::to_string(saved);
        Stack d;
        d.doc.SetLayersCurrent(saved);
        const std::uint64_t g = d.layer(saved)->Guid;
        const LayerState original{d.layer(saved)->Bitmap, d.layer(saved)->Rect()};
        d.doc.Proc().SaveUndo("Edit 1");
        // The command after the snapshot changes the pixels and, above the background, the place.
        d.layer(saved)->Bitmap.Fill(clGray);
        if (saved > 0) {
          d.layer(saved)->PosX += 3;
          d.layer(saved)->PosY += 2;
        }
        const std::uint64_t gone = (op == Remove || op == Merge) ? d.layer(at)->Guid : 0;
        switch (op) {
          case Remove:
            d.stack().Remove(at);
            break;
          case MoveUp:
            d.stack().Move(at, at + 1);
            break;
          case MoveDown:
            d.stack().Move(at, at - 1);
            break;
          case Merge:
            ASSERT_TRUE(d.stack().Merge(at - 1, at)) << what;
            break;
        }
        const auto after = snapshot(d.stack());
        if (g == gone) {
          EXPECT_EQ(d.doc.Proc().UndoCount(), 0) << what;
          EXPECT_EQ(d.doc.Proc().UndoCaptions(0), "") << what;
          d.doc.Proc().Undo();
          for (const auto& [guid, st] : after) expectLayer(d, guid, st, what + ": untouched");
          continue;
        }
        ASSERT_EQ(d.doc.Proc().UndoCount(), 1) << what;
        d.doc.Proc().Undo();
        expectLayer(d, g, original, what + ": restored");
        for (const auto& [guid, st] : after)
          if (guid != g) expectLayer(d, guid, st, what + ": other layer");
        EXPECT_EQ(d.doc.Proc().RedoCount(), 1) << what;
      }
    }
  }
}

TEST(UndoLayer, AllEntriesOfALayerLeaveWithItAndTheOthersStay) {
  Stack d;
  auto save = [&](int layer, const char* caption) {
    d.doc.SetLayersCurrent(layer);
    d.doc.Proc().SaveUndo(caption);
  };
  save(1, "A 1");
  save(2, "B 2");
  save(1, "C 3");
  save(3, "D 4");
  d.doc.Proc().Undo();  // D goes to the redo list
  save(2, "E 4");
  d.doc.SetLayersCurrent(2);
  d.doc.Proc().Undo();  // E to redo
  ASSERT_EQ(d.doc.Proc().RedoCount(), 2);
  d.stack().Remove(1);
  EXPECT_EQ(d.doc.Proc().UndoCount(), 1);
  EXPECT_EQ(d.doc.Proc().UndoCaptions(0), "B 2");
  EXPECT_EQ(d.doc.Proc().RedoCount(), 2);
  EXPECT_EQ(d.doc.Proc().RedoCaptions(0), "E 4");
  EXPECT_EQ(d.doc.Proc().RedoCaptions(1), "D 4");
  // Opening another picture takes every upper layer, and its entries, away.
  d.doc.Assign(TIEBitmap(3, 3), TIOParams());
  EXPECT_FALSE(d.doc.Proc().CanUndo());
  EXPECT_FALSE(d.doc.Proc().CanRedo());
}

// The fault: the crop of a layer above the background moves the layer to where the kept part
// lies; Undo gave back the bitmap but left the layer there, shifted by the crop's offset.
TEST(UndoLayer, CropOfAnUpperLayerUndoesAndRedoesItsPlace) {
  TIEDocument doc(std::make_shared<TUndoBudget>(std::size_t(1) << 30));
  doc.LayersStack().Background().Allocate(100, 100);
  auto l = std::make_unique<TIEImageLayer>();
  l->Bitmap.Allocate(40, 40);
  l->Bitmap.Fill(clBlue);
  l->Bitmap.FillRect(QRect(20, 10, 1, 1), clRed);
  l->PosX = 30;
  l->PosY = 20;
  doc.LayersStack().Add(std::move(l));
  TIEImageLayer* top = doc.LayersStack().ImageLayer(1);
  const TIEBitmap whole = top->Bitmap;
  doc.Proc().SaveUndo("Crop 1");
  doc.Proc().CropSel(QRect(45, 25, 20, 20), false, clNone);
  const TIEBitmap cropped = top->Bitmap;
  ASSERT_EQ(top->Rect(), QRect(45, 25, 20, 20));
  doc.Proc().Undo();
  EXPECT_EQ(top->Rect(), QRect(30, 20, 40, 40));
  EXPECT_TRUE(top->Bitmap.SamePixels(whole));
  EXPECT_EQ(top->Bitmap.GetColor(50 - top->PosX, 30 - top->PosY), clRed);
  doc.Proc().Redo();
  EXPECT_EQ(top->Rect(), QRect(45, 25, 20, 20));
  EXPECT_TRUE(top->Bitmap.SamePixels(cropped));
}

TEST(UndoLayer, AStretchedLayerComesBackStretchedAndAPlainOneFollowsItsBitmap) {
  Stack d(2);
  TIEImageLayer* a = d.layer(1);
  a->SetWidth(8);
  a->SetHeight(6);
  d.doc.SetLayersCurrent(1);
  d.doc.Proc().SaveUndo("Rotate 1");
  d.doc.Proc().Rotate(90, ops::ierFast, clNone);
  a->ResetSize();
  a->Bitmap.Allocate(2, 3);
  d.doc.Proc().Undo();
  EXPECT_TRUE(a->SizeSet());
  EXPECT_EQ(a->Rect(), QRect(1, 1, 8, 6));
  EXPECT_TRUE(a->Stretched());

  TIEImageLayer* b = d.layer(2);
  d.doc.SetLayersCurrent(2);
  d.doc.Proc().SaveUndo("Crop 2");
  b->SetWidth(9);
  b->Bitmap.Allocate(1, 1);
  d.doc.Proc().Undo();
  EXPECT_FALSE(b->SizeSet());
  EXPECT_EQ(b->Rect(), QRect(2, 2, 4, 4));
}

TEST(UndoLayer, DepthParametersTravelWithTheEntries) {
  Stack d(0);
  d.doc.Params.BitsPerSample = 8;
  d.doc.Params.SamplesPerPixel = 3;
  d.doc.Params.FileName = "first.png";
  d.doc.Proc().SaveUndo("Convert to 8-Bit 0");
  d.doc.Proc().ConvertTo(256, ops::ieOrdered);
  d.doc.Params.SamplesPerPixel = 1;
  d.doc.Proc().SaveUndo("Convert to 1-Bit 1");
  d.doc.Proc().ConvertToBWLocalThreshold(8, ops::ietMean, 4);
  d.doc.Params.BitsPerSample = 1;
  d.doc.Params.FileName = "saved.png";  // saved under another name since: that stays
  d.doc.Proc().Undo();
  EXPECT_EQ(d.doc.Params.BitDepth(), 8);
  EXPECT_EQ(d.doc.IEBitmap()->PixelFormat(), ie8p);
  d.doc.Proc().Undo();
  EXPECT_EQ(d.doc.Params.BitDepth(), 24);
  EXPECT_EQ(d.doc.IEBitmap()->PixelFormat(), ie24RGB);
  d.doc.Proc().Redo();
  EXPECT_EQ(d.doc.Params.BitsPerSample, 8);
  EXPECT_EQ(d.doc.Params.SamplesPerPixel, 1);
  EXPECT_EQ(d.doc.IEBitmap()->PixelFormat(), ie8p);
  EXPECT_EQ(d.doc.Params.FileName, "saved.png");
}

TEST(LayerMerge, TheUpperLayerIsDrawnIntoTheLowerAsShownAndRemoved) {
  Stack d(2);
  // Layer 2 half transparent over layer 1: lime over red at 50 %.
  d.layer(2)->Transparency = 128;
  d.layer(1)->Transparency = 100;  // the lower layer's own transparency stays its own
  const QRect upper = d.layer(2)->Rect();
  ASSERT_TRUE(d.stack().Merge(1, 2));
  ASSERT_EQ(d.stack().LayersCount(), 2);
  TIEImageLayer* low = d.layer(1);
  EXPECT_EQ(low->Transparency, 100);
  // (2, 2) on the canvas is layer 1's pixel (1, 1): red under half lime.
  const TRGB mixed = low->Bitmap.GetPixel(1, 1);
  EXPECT_NEAR(mixed.g, 128, 2);
  EXPECT_NEAR(mixed.r, 127, 2);
  EXPECT_EQ(mixed.b, 0);
  EXPECT_EQ(low->Bitmap.GetColor(0, 0), clRed);  // outside the upper layer
  EXPECT_FALSE(low->Bitmap.HasAlphaChannel());
  EXPECT_TRUE(upper.intersects(low->Rect()));
  // The background cannot be merged away, and a layer cannot be merged into one above it.
  EXPECT_FALSE(d.stack().Merge(1, 0));
  EXPECT_FALSE(d.stack().Merge(1, 1));
  // Into the background: the layer's pixels land where it was shown.
  ASSERT_TRUE(d.stack().Merge(0, 1));
  EXPECT_EQ(d.stack().LayersCount(), 1);
  EXPECT_EQ(d.stack().Background().GetColor(0, 0), clWhite);
  const TRGB bg = d.stack().Background().GetPixel(1, 1);  // red at 100/255 over white
  EXPECT_EQ(bg.r, 255);
  EXPECT_NEAR(bg.g, 255 - 100, 2);
  EXPECT_NEAR(bg.b, 255 - 100, 2);
}
