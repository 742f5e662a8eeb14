#pragma once
// The layers of a document. TIELayer is what every layer has: placement, look, blending, mask,
// shadows and identity. Each kind is a class of its own: TIEImageLayer (here) holds a bitmap;
// shape, line, polyline, text and angle layers (LayerKinds.h) describe vector content and render
// it into a bitmap of their size, so that the compositor treats every layer alike.
#include <QByteArray>
#include <QDateTime>
#include <QRect>
#include <QRectF>
#include <QString>
#include <QTransform>
#include <cstddef>
#include <memory>
#include <type_traits>

#include "imaging/core/Bitmap.h"
#include "imaging/core/Types.h"
#include "imaging/layers/BlendOps.h"
#include "imaging/layers/LayerTypes.h"

class QPainter;

namespace ie {

// A fingerprint of values (FNV-1a): what a layer's rendering depends on is fed into one, and the
// rendering is made again when the fingerprint changes.
class TKeyHasher {
 public:
  void Bytes(const void* p, std::size_t n) {
    const auto* b = static_cast<const std::uint8_t*>(p);
    for (std::size_t i = 0; i < n; ++i) h_ = (h_ ^ b[i]) * 1099511628211ull;
  }
  template <class T>
  void Add(const T& v) {
    static_assert(std::is_arithmetic_v<T> || std::is_enum_v<T> || std::is_pointer_v<T>);
    Bytes(&v, sizeof v);
  }
  void Add(const QString& s) {
    Add(s.size());
    Bytes(s.constData(), std::size_t(s.size()) * sizeof(QChar));
  }
  std::uint64_t Value() const { return h_; }

 private:
  std::uint64_t h_ = 1469598103934665603ull;
};

enum TIELayerKind : std::uint8_t { ielkImage = 0, ielkShape, ielkLine, ielkPolyline, ielkText, ielkAngle };
constexpr int kLayerKindCount = ielkAngle + 1;

class TIELayer {
 public:
  virtual ~TIELayer() = default;

  TIELayerKind Kind() const { return kind_; }

  // A deep copy of the layer, of the same class, with every property and content. The copy
  // keeps the identities (Guid, LayerGuid); a caller that adds it as a new layer gives it new ones.
  virtual std::unique_ptr<TIELayer> Clone() const = 0;
  // Takes every property and the content of src, which must be of the same kind
  // (std::invalid_argument otherwise).
  void Assign(const TIELayer& src);

  // Placement in canvas (layer 0) coordinates; Width and Height are the displayed size.
  int PosX = 0;
  int PosY = 0;
  virtual int Width() const { return width_; }
  virtual int Height() const { return height_; }
  virtual void SetWidth(int w) { width_ = w; }
  virtual void SetHeight(int h) { height_ = h; }
  QRect Rect() const { return QRect(PosX, PosY, Width(), Height()); }

  // Texts: the name in the layer list, a hint shown over the layer, a link it stands for.
  QString Name;
  QString Hint;
  QString URL;

  // State and interaction.
  bool Visible = true;
  bool VisibleBox = true;  // the frame around the layer is shown while it is selected
  bool Selectable = true;
  bool Locked = false;  // its position cannot be changed with the mouse
  bool Selected = false;
  bool Cropped = false;  // clipped to the background layer
  bool AspectRatioLocked = false;
  double ReferenceAspectRatio = 1.0;  // width / height that resizing keeps while AspectRatioLocked
  bool ScaleLocking = false;          // resizing scales the content instead of reflowing it
  int GroupIndex = 0;                 // layers of one group (> 0) move and resize together

  // Blending: Transparency 0 (invisible) .. 255 (opaque) times Opacity 0 .. 1; FillOpacity
  // applies to the fill of vector layers only.
  int Transparency = 255;
  double Opacity = 1.0;
  double FillOpacity = 1.0;
  TIERenderOperation Operation = ielNormal;
  int AlphaEdgeFeathering = 0;  // pixels of soft edge where the picture's own alpha meets transparency
  bool AntiAlias = true;

  // Geometry of the content within the layer.
  double Rotate = 0.0;         // degrees, counter-clockwise
  double RotateCenterX = 0.5;  // centre of rotation as a fraction of the layer's width
  double RotateCenterY = 0.5;  // and height
  TFlipDir Flip = fdNone;      // mirror applied when shown
  QRect ClientAreaBox;         // the content area within the layer, layer coordinates; empty: all of it
  bool DrawOuter = false;      // content may be drawn outside the layer's rectangle

  // Masks: a mask layer's grey values set the alpha of the layer above it.
  bool IsMask = false;
  bool MaskInverted = false;

  // Look of vector layers (for a line layer these are the line colour, width and fill).
  TColor BorderColor = clBlack;
  int BorderWidth = 1;
  TColor FillColor = clWhite;
  TColor FillColor2 = clNone;
  TIEGDIPlusGradient FillGradient = gpgNone;
  TIEVSoftShadow SoftShadow;
  TIEVSoftShadow InnerGlow;
  TIECanvasTextStyling TextStyling;

  // Measuring display of line and angle layers.
  TIERulerMode RulerMode = iermNone;
  TIEUnits RulerUnits = ieuPixels;

  // The program's own: a number and bytes kept with the layer.
  int Tag = 0;
  QByteArray UserData;

  // Identity and change: Guid names the layer within its stack, LayerGuid is the identity stored
  // in layer files (a new random one for each new layer). Modified is set by changes since the
  // layer was loaded; ModifiedDate is the time of the last change (UTC).
  std::uint64_t Guid = 0;
  TIEGuid LayerGuid = TIEGuid::Create();
  bool Modified = false;
  QDateTime ModifiedDate = QDateTime::currentDateTimeUtc();
  // Sets Modified and ModifiedDate (now), and renders the layer again when it is next shown.
  void MarkModified();

  // The layer's content for the compositor, 24-bit with alpha: an image layer without effects
  // gives its own bitmap (the compositor stretches it to the layer's size); every other layer
  // is drawn at 1/step of its displayed size (ceil(Width / step) x ceil(Height / step)), so that
  // a view at low zoom never needs a bitmap of the layer's full size. The rendering is cached
  // (the last two scales asked for) and made again only when RenderKey() changes: every
  // property that the drawing reads is part of the key, so assigning a property is enough.
  // What no property shows (pixels of an image layer's Bitmap edited in place) needs
  // InvalidateRendering() or MarkModified().
  const TIEBitmap& Rendered(int step = 1);
  // Forgets the cached rendering.
  void InvalidateRendering() { ++changeCount_; }
  // The layer's pixels changed in place inside a rectangle its caller reports to the stack
  // (Invalidate): marks it modified, and draws its rendering again only when that rendering is not
  // the bitmap itself, so a brush dab does not make the whole layer change.
  void MarkPixelsModified() {
    Modified = true;
    ModifiedDate = QDateTime::currentDateTimeUtc();
    if (!directRendering()) ++changeCount_;
  }
  // The fingerprint of everything the rendering depends on (not the placement, visibility or
  // blending, which the compositor applies).
  std::uint64_t RenderKey() const;
  // How many times the layer was drawn afresh (for tests and benchmarks).
  int RenderCount() const { return renderCount_; }

  // The part of the layer's box (layer coordinates) that the content is drawn into: all of it,
  // less the room a soft shadow needs on the sides it falls to, so that the shadow stays inside
  // the layer's rectangle.
  QRectF ContentRect() const;
  // The canvas pixels the rendering covers: Rect(), or for a turned layer the bounding box of
  // its turned outline (a magnifier is shown unturned, in its Rect()). Rendered() is drawn at
  // this rectangle's size; the compositor, the dirty rectangles and hit-testing use it.
  QRect ShownRect() const;

 protected:
  explicit TIELayer(TIELayerKind kind) : kind_(kind) {}
  TIELayer(const TIELayer&) = default;
  TIELayer& operator=(const TIELayer&) = default;
  // Copies every property of src (same kind) into this layer.
  virtual void assignFrom(const TIELayer& src) = 0;
  // Feeds what the kind's own content depends on into the key.
  virtual void hashContent(TKeyHasher& h) const = 0;
  // Draws the content in layer coordinates (the painter is scaled to the bitmap) into box.
  virtual void drawContent(QPainter& p, const QRectF& box) const = 0;
  // The bitmap to show as it is, without drawing (an image layer without effects); null when
  // the layer must be drawn.
  virtual const TIEBitmap* directRendering() const { return nullptr; }
  // Whether the kind softens the edges of its content's alpha (AlphaEdgeFeathering).
  virtual bool feathersEdges() const { return false; }

  int width_ = 0;
  int height_ = 0;

 private:
  // A render cache that copies as empty: a copy renders itself again.
  struct RenderCache {
    struct Entry {
      TIEBitmap bitmap;
      std::uint64_t key = 0;
      bool valid = false;
    };
    Entry entries[2];
    int next = 0;
    RenderCache() = default;
    RenderCache(const RenderCache&) {}
    RenderCache& operator=(const RenderCache&) {
      for (Entry& e : entries) e = Entry{};
      return *this;
    }
  };

  TIELayerKind kind_;
  RenderCache cache_;
  std::uint64_t changeCount_ = 0;
  int renderCount_ = 0;
};

class TIEImageLayer : public TIELayer {
 public:
  TIEImageLayer() : TIELayer(ielkImage) { BorderWidth = 0; }
  explicit TIEImageLayer(const TIEBitmap& bmp) : TIEImageLayer() {
    Bitmap = bmp;
    ResetSize();
  }

  std::unique_ptr<TIELayer> Clone() const override { return std::make_unique<TIEImageLayer>(*this); }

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
  // Whether a size was set explicitly (layer files store 0 x 0 for a layer shown at its bitmap's size).
  bool SizeSet() const { return sizeSet_; }
  bool Stretched() const { return sizeSet_ && (width_ != Bitmap.Width() || height_ != Bitmap.Height()); }

  // Magnifier: the layer shows what lies beneath it, enlarged.
  TIELayerMagnification Magnify;
  // The filter the layer is stretched and rotated with, when UseResampleFilter is set (otherwise
  // the view's own).
  TResampleFilter ResampleFilter = rfFastLinear;
  bool UseResampleFilter = false;

 protected:
  void assignFrom(const TIELayer& src) override { *this = static_cast<const TIEImageLayer&>(src); }
  void hashContent(TKeyHasher& h) const override;
  void drawContent(QPainter& p, const QRectF& box) const override;
  const TIEBitmap* directRendering() const override;
  // Its picture has an alpha channel whose edges are softened (AlphaEdgeFeathering > 0).
  bool feathersEdges() const override;

 private:
  bool sizeSet_ = false;
};

// Where the layer's content is shown: maps points of its unturned content, in layer coordinates
// ((0, 0) the top-left of the box, box.size() its size; the box is the layer's Rect() when not
// given), to the canvas points they are drawn at, turned by Rotate about the centre of rotation
// and mirrored by Flip. Its inverse takes a pointer into the layer's unturned frame.
QTransform LayerContentTransform(const TIELayer& l, const QRectF& box);
inline QTransform LayerContentTransform(const TIELayer& l) { return LayerContentTransform(l, QRectF(l.Rect())); }

// A new layer of the given kind with the default properties and no content;
// std::invalid_argument for a value that names no kind.
std::unique_ptr<TIELayer> CreateLayer(TIELayerKind kind);

}  // namespace ie

#include "imaging/layers/LayerKinds.h"  // IWYU pragma: export
