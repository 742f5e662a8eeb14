/*
 * Feeds painting tools made-up pointer events and records the undo steps they ask for.
 * PaintFixture builds the tool environment from its own members, and Drag and Click turn canvas
 * positions into events through At. Tools save their undo steps in FakeUndo, whose captions and
 * snapshots the tests then compare.
 */
#pragma once
// A canvas with a layer stack, a selection, a 1:1 view and an undo store that keeps whole copies
// of the current layer's image, for the painting tool tests.
#include <gtest/gtest.h>

#include <vector>

#include "imaging/tools/Tool.h"

namespace painttest {

using namespace ie;

class FakeUndo : public TIEToolUndo {
 public:
  explicit FakeUndo(TIELayerStack& layers) : layers_(layers) {}
  int UndoCount() const override { return int(captions.size()); }
  // Adds to both lists on each call, with an empty bitmap when there is no image layer to copy, so
  // captions[i] and snapshots[i] stay a pair.
  void SaveUndo(const QString& caption) override {
    captions.push_back(caption);
    TIEImageLayer* l = layers_.ImageLayer(layers_.LayersCurrent());
    snapshots.push_back(l ? l->Bitmap : TIEBitmap());
  }
  std::vector<QString> captions;
  std::vector<TIEBitmap> snapshots;

 private:
  TIELayerStack& layers_;
};

struct PaintFixture {
  TIELayerStack layers;
  TIESelection selection;
  TIEScaleOffsetTransform transform{100.0, QPointF(0, 0)};
  FakeUndo undo{layers};
  TIEToolEnvironment env{layers, selection, transform, &undo};

  explicit PaintFixture(int w = 32, int h = 32, TIEPixelFormat pf = ie24RGB, TColor fill = clWhite) {
    layers.Background().Allocate(w, h, pf);
    // A grey ramp with entry 1 turned red. It is set before Fill so that black (entry 0) and white
    // (entry 255) are there to be used.
    if (pf == ie8p) {
      std::vector<TRGB>& pal = layers.Background().Palette();
      pal.clear();
      for (int i = 0; i < 256; ++i) pal.push_back(TRGB{std::uint8_t(i), std::uint8_t(i), std::uint8_t(i)});
      pal[1] = TRGB{0, 0, 255};
    }
    layers.Background().Fill(fill);
    selection.SetCanvasSize(QSize(w, h));
  }
  TIEBitmap& Bmp() { return layers.Background(); }

  TIEToolEvent At(QPointF p, Qt::MouseButtons b = Qt::LeftButton, Qt::KeyboardModifiers m = Qt::NoModifier) const {
    return TIEToolEvent::AtScreen(transform, transform.CanvasToScreen(p), b, m);
  }
  // The path needs at least one point, since the first is read unchecked. With two or more, the
  // last is sent twice, as a Move and as the End.
  void Drag(TIETool& tool, std::initializer_list<QPointF> path, Qt::MouseButtons b = Qt::LeftButton,
            Qt::KeyboardModifiers m = Qt::NoModifier) {
    auto it = path.begin();
    tool.Begin(At(*it, b, m));
    for (++it; it != path.end(); ++it) tool.Move(At(*it, b, m));
    tool.End(At(*(path.end() - 1), b, m));
  }
  void Click(TIETool& tool, QPointF p, Qt::MouseButtons b = Qt::LeftButton, Qt::KeyboardModifiers m = Qt::NoModifier) {
    tool.Begin(At(p, b, m));
    tool.End(At(p, b, m));
  }
};

inline TRGB Rgb(TColor c) { return TColor2TRGB(c); }

}  // namespace painttest
