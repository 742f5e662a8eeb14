#include <gtest/gtest.h>

#include "imaging/proc/ImageProc.h"

using namespace ie;

namespace {
struct Doc {
  TIELayerStack layers;
  TImageProc proc{layers};
  Doc() {
    layers.Background().Allocate(6, 4);
    layers.Background().Fill(clWhite);
    auto top = std::make_unique<TIEImageLayer>();
    top->Bitmap.Allocate(3, 3);
    top->Bitmap.Fill(clBlue);
    layers.Add(std::move(top));
    layers.SetLayersCurrent(0);
  }
  TIEBitmap& layer(int i) { return layers.ImageLayer(i)->Bitmap; }
};
}  // namespace

TEST(ImageProcUndo, RestoresIntoTheLayerTheSnapshotCameFrom) {
  Doc d;
  d.proc.SaveUndo("Fill 1");
  d.layer(0).Fill(clRed);
  d.layers.SetLayersCurrent(1);  // the current layer moved on since
  d.proc.Undo();
  EXPECT_EQ(d.layer(0).GetColor(0, 0), clWhite);
  EXPECT_EQ(d.layer(1).GetColor(0, 0), clBlue);
  EXPECT_EQ(d.proc.RedoCaptions(0), "Fill 1");
  d.proc.Redo();
  EXPECT_EQ(d.layer(0).GetColor(0, 0), clRed);
  EXPECT_EQ(d.proc.UndoCaptions(0), "Fill 1");
  EXPECT_FALSE(d.proc.CanRedo());
}

TEST(ImageProcUndo, SizeChangesAndAlphaComeBack) {
  Doc d;
  d.layer(0).SetAlpha(1, 1, 7);
  d.proc.SaveUndo("Crop 1");
  d.layer(0).Allocate(2, 2);
  d.proc.Undo();
  EXPECT_EQ(d.layer(0).Width(), 6);
  EXPECT_EQ(d.layer(0).Alpha(1, 1), 7);
  EXPECT_EQ(d.layers.CanvasRect(), QRect(0, 0, 6, 4));
}

TEST(ImageProcUndo, CaptionsNewestFirstRedoKeptAndNewestDropped) {
  Doc d;
  d.proc.SaveUndo("A 1");
  d.proc.SaveUndo("B 2");
  d.proc.Undo();
  d.proc.SaveUndo("C 2");  // a new command keeps the redo list
  EXPECT_EQ(d.proc.UndoCaptions(0), "C 2");
  EXPECT_EQ(d.proc.UndoCaptions(1), "A 1");
  EXPECT_EQ(d.proc.RedoCaptions(0), "B 2");
  d.proc.ClearUndo();  // removes the newest undo entry only
  EXPECT_EQ(d.proc.UndoCount(), 1);
  EXPECT_EQ(d.proc.UndoCaptions(0), "A 1");
  EXPECT_TRUE(d.proc.CanRedo());
}

TEST(ImageProcUndo, AnEntryOfARemovedLayerIsDroppedWithoutHarm) {
  Doc d;
  d.layers.SetLayersCurrent(1);
  d.proc.SaveUndo("Paint 1");
  d.layers.Remove(1);
  d.proc.Undo();
  EXPECT_FALSE(d.proc.CanUndo());
  EXPECT_EQ(d.layers.LayersCount(), 1);
}

TEST(ImageProcCrop, ALayerAboveTheBackgroundKeepsItsPlace) {
  TIELayerStack layers;
  TImageProc proc(layers);
  layers.Background().Allocate(100, 100);
  auto l = std::make_unique<TIEImageLayer>();
  l->Bitmap.Allocate(40, 40);
  l->Bitmap.Fill(clBlue);
  l->Bitmap.FillRect(QRect(20, 10, 1, 1), clRed);
  l->PosX = 30;
  l->PosY = 20;
  layers.Add(std::move(l));
  // Canvas selection (45, 25)-(64, 44) is layer (15, 5)-(34, 24).
  proc.CropSel(QRect(45, 25, 20, 20), false, clNone);
  TIEImageLayer* top = layers.ImageLayer(1);
  EXPECT_EQ(top->Rect(), QRect(45, 25, 20, 20));
  // The red pixel was at canvas (50, 30) and is still there.
  EXPECT_EQ(top->Bitmap.GetColor(50 - top->PosX, 30 - top->PosY), clRed);
}

// Entries of the layers' mouse changes: a vector layer's place, or its whole content, and the
// places of the layers moved with it, as long as they are in the stack.
TEST(ImageProcUndo, LayerEntriesGiveBackPlacesAndContent) {
  Doc d;
  auto line = std::make_unique<TIEPolylineLayer>();
  line->SetWidth(4);
  line->SetHeight(2);
  line->SetPoints({{0, 0}, {1000, 1000}}, false);
  const int p = d.layers.Add(std::move(line));
  auto& pl = static_cast<TIEPolylineLayer&>(*d.layers.Layer(p));
  d.proc.SaveLayersUndo("Move Layer 1", {p, 1});
  pl.PosX = 2;
  d.layers.Layer(1)->PosY = 1;
  d.layers.Layer(1)->Rotate = 30;
  d.proc.SaveLayersUndo("Insert Point 2", {p}, true);
  pl.AddPoint(500, 0);
  d.proc.Undo();
  EXPECT_EQ(pl.PointCount(), 2);
  EXPECT_EQ(pl.PosX, 2);
  d.proc.Undo();
  EXPECT_EQ(pl.PosX, 0);
  EXPECT_EQ(d.layers.Layer(1)->PosY, 0);
  EXPECT_EQ(d.layers.Layer(1)->Rotate, 0.0);
  d.proc.Redo();
  EXPECT_EQ(d.layers.Layer(1)->Rotate, 30.0);
  d.proc.Redo();
  EXPECT_EQ(pl.PointCount(), 3);
  // A layer moved along that is gone since does not stop the others coming back.
  d.proc.SaveLayersUndo("Move Layer 3", {p, 1});
  pl.PosX = 3;
  d.layers.Remove(1);
  d.proc.Undo();
  EXPECT_EQ(d.layers.Layer(1)->PosX, 2);
  EXPECT_EQ(d.layers.LayersCount(), 2);
  // Indexes that name no layer save nothing.
  const int before = d.proc.UndoCount();
  d.proc.SaveLayersUndo("Move Layer 9", {7, -1});
  EXPECT_EQ(d.proc.UndoCount(), before);
}
