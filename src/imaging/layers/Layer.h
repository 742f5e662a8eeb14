#pragma once
// The layers of a document: TIELayer is the common part, TIEImageLayer holds a bitmap. Other
// kinds (shape, line, polyline, text, angle) render themselves into a cached bitmap so that the
// compositor treats every layer alike.
#include <QRect>
#include <QString>
#include <memory>

#include "imaging/core/Bitmap.h"
#include "imaging/layers/BlendOps.h"

namespace ie {

enum TIELayerKind : std::uint8_t { ielkImage = 0, ielkShape, ielkLine, ielkPolyline, ielkText, ielkAngle };

class TIELayer {
 public:
  explicit TIELayer(TIELayerKind kind) : kind_(kind) {}
  virtual ~TIELayer() = default;
  TIELayer(const TIELayer&) = delete;
  TIELayer& operator=(const TIELayer&) = delete;

  TIELayerKind Kind() const { return kind_; }

  // Placement in canvas (layer 0) coordinates; Width and Height are the displayed size.
  int PosX = 0;
  int PosY = 0;
  virtual int Width() const { return width_; }
  virtual int Height() const { return height_; }
  virtual void SetWidth(int w) { width_ = w; }
  virtual void SetHeight(int h) { height_ = h; }
  QRect Rect() const { return QRect(PosX, PosY, Width(), Height()); }

  QString Name;
  bool Visible = true;
  bool VisibleBox = true;
  bool Selectable = true;
  bool Locked = false;
  bool Selected = false;
  bool Cropped = false;
  int Transparency = 255;  // 0 (invisible) .. 255 (opaque)
  double Opacity = 1.0;    // 0 .. 1
  TIERenderOperation Operation = ielNormal;
  double Rotate = 0.0;  // degrees, counter-clockwise
  bool Modified = false;
  std::uint64_t Guid = 0;  // set by the layer stack when the layer joins it

  // The layer's content at its own (unstretched) resolution, alpha included.
  virtual const TIEBitmap& Rendered() = 0;

 protected:
  int width_ = 0;
  int height_ = 0;

 private:
  TIELayerKind kind_;
};

class TIEImageLayer : public TIELayer {
 public:
  TIEImageLayer() : TIELayer(ielkImage) {}
  explicit TIEImageLayer(const TIEBitmap& bmp) : TIELayer(ielkImage), Bitmap(bmp) { ResetSize(); }

  // The layer's image. When its size changes, call ResetSize() to display it 1:1 again.
  TIEBitmap Bitmap;

  // An image layer shows its bitmap at the bitmap's size unless a size was set explicitly.
  int Width() const override { return sizeSet_ ? width_ : Bitmap.Width(); }
  int Height() const override { return sizeSet_ ? height_ : Bitmap.Height(); }
  void SetWidth(int w) override {
    width_ = w;
    if (!sizeSet_) height_ = Bitmap.Height();
    sizeSet_ = true;
  }
  void SetHeight(int h) override {
    height_ = h;
    if (!sizeSet_) width_ = Bitmap.Width();
    sizeSet_ = true;
  }
  void ResetSize() { sizeSet_ = false; }
  // Whether a size was set explicitly (then the layer keeps it when its bitmap changes).
  bool SizeSet() const { return sizeSet_; }
  bool Stretched() const { return sizeSet_ && (width_ != Bitmap.Width() || height_ != Bitmap.Height()); }

  const TIEBitmap& Rendered() override { return Bitmap; }

 private:
  bool sizeSet_ = false;
};

}  // namespace ie
