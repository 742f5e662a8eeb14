#pragma once
// TIEPaintSurface: the pixels a painting tool changes during one gesture. It binds to the current
// image layer, maps canvas positions into the layer's bitmap (its position and stretch), keeps the
// selection's coverage of each bitmap pixel, and backs up every 64 x 64 tile before the first
// change to it, so that a gesture can be abandoned and a stroke can be painted from the pixels it
// started on. It reads and writes every pixel format: 24- and 32-bit directly, the others through
// RGB (palette and 1-bit pixels are mapped to the nearest colour they can hold). Changed bitmap
// areas are collected and reported to the layer stack in canvas coordinates.
#include <QPointF>
#include <QRect>
#include <cstdint>
#include <memory>
#include <vector>

#include "imaging/tools/Tool.h"

namespace ie {

class TIEPaintSurface {
 public:
  static constexpr int kTile = 64;

  // Binds to the current layer of env when it is an image layer with pixels; false otherwise
  // (the surface stays unbound). Any earlier backup is forgotten.
  bool Bind(const TIEToolEnvironment& env);
  void Unbind();
  bool Bound() const { return layer_ != nullptr; }

  TIEImageLayer* Layer() const { return layer_; }
  TIEBitmap& Bitmap() const { return layer_->Bitmap; }
  int Width() const { return layer_->Bitmap.Width(); }
  int Height() const { return layer_->Bitmap.Height(); }
  // Bitmap pixels per canvas pixel across and down (1 for a layer shown 1:1).
  double ScaleX() const { return sx_; }
  double ScaleY() const { return sy_; }
  bool Stretched() const { return sx_ != 1.0 || sy_ != 1.0; }

  // Canvas position -> bitmap position (pixel-corner coordinates, fractional) and back.
  QPointF ToBitmap(QPointF canvas) const;
  QPointF ToCanvas(QPointF bitmap) const;
  // The canvas pixels covering a bitmap rectangle.
  QRect ToCanvasRect(const QRect& bitmapRect) const;

  // Selection coverage (0..255) of bitmap pixel (x, y); 255 everywhere without a selection.
  bool HasSelection() const { return sel_ != nullptr; }
  std::uint8_t SelectionAt(int x, int y) const;

  // Backs up the tiles of r (bitmap coordinates, clipped) not yet saved. Call before writing.
  void Touch(const QRect& r);
  // The pixel as it was when the gesture began (backup when its tile was touched, else now).
  TRGBA Original(int x, int y) const;
  // The current pixel.
  TRGBA Read(int x, int y) const;
  // Writes colour and alpha (alpha only when the bitmap has an alpha channel).
  void Write(int x, int y, TRGBA c);
  // Per-gesture byte of a touched pixel, zero at first (continuous strokes keep the strongest
  // coverage any dab gave the pixel here).
  std::uint8_t& Mark(int x, int y);
  // Gives the bitmap an alpha channel (opaque) when it has none; Restore removes it again.
  void EnsureAlpha();

  // Adds a changed bitmap area; Flush reports what accumulated to the layer stack and marks the
  // layer and bitmap modified.
  void AddDirty(const QRect& bitmapRect) { dirty_ |= bitmapRect; }
  void Flush();
  // Bitmap area changed since the gesture began.
  QRect Changed() const { return changed_; }

  // Puts back every backed-up tile (and drops an alpha channel the gesture created), reports the
  // change, and forgets the backup.
  void Restore();
  // Forgets the backup: the gesture's changes stay.
  void Commit();

  // Bytes held by the backup.
  std::size_t BackupBytes() const;

 private:
  struct Tile {
    QRect rect;
    std::vector<std::uint8_t> raw;    // the pixel bytes of the tile's rows
    std::vector<std::uint8_t> alpha;  // alpha bytes, empty when the bitmap had no channel
    std::vector<TRGBA> orig;
    std::vector<std::uint8_t> mark;
  };
  Tile* tileAt(int x, int y) const { return tiles_[std::size_t(y / kTile) * tilesX_ + std::size_t(x / kTile)].get(); }
  void backup(int tx, int ty);

  TIELayerStack* layers_ = nullptr;
  TIEImageLayer* layer_ = nullptr;
  const TIESelection* sel_ = nullptr;
  double sx_ = 1.0, sy_ = 1.0;
  int tilesX_ = 0, tilesY_ = 0;
  std::vector<std::unique_ptr<Tile>> tiles_;
  bool createdAlpha_ = false;
  bool hadAlpha_ = false;
  QRect dirty_, changed_;
};

// The undo caption of a painting tool: prefix, a blank and the number of undo entries plus one.
QString ToolUndoCaption(const char* prefix, int undoCount);

}  // namespace ie
