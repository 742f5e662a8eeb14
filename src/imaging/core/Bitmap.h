#pragma once
// TIEBitmap: the engine's raster. Rows are stored top row first, each row padded to 32 bits
// (the same row length the layer file stores). 24-bit pixels are blue, green, red in memory.
// An optional 8-bit alpha bitmap of the same size (255 = opaque) rides along with any format.
#include <QImage>
#include <QRect>
#include <cstdint>
#include <memory>
#include <vector>

#include "imaging/core/Color.h"

namespace ie {

enum TIEPixelFormat : std::uint8_t {
  ieNull = 0,
  ie1g,      // 1 bit, 0 black 1 white, bits from the most significant
  ie8p,      // 8-bit palette index
  ie8g,      // 8-bit grey
  ie16g,     // 16-bit grey, native endian
  ie24RGB,   // blue, green, red
  ie32f,     // 32-bit float grey 0..1
  ieCMYK,    // four bytes C, M, Y, K (0 = no ink)
  ie48RGB,   // three 16-bit samples red, green, blue
  ieCIELab,  // three bytes L, a, b
  ie32RGB,   // blue, green, red, unused byte
};

// Bits per pixel of a format (0 for ieNull).
int BitsPerPixel(TIEPixelFormat pf);

// Largest bitmap the engine allocates, in pixels per side and in bytes; readers and operations
// refuse anything larger before they allocate.
constexpr int kMaxBitmapSide = 65535;
constexpr std::int64_t kMaxBitmapBytes = std::int64_t(4) << 30;

class TIEBitmap {
 public:
  TIEBitmap() = default;
  TIEBitmap(int width, int height, TIEPixelFormat pf = ie24RGB);
  TIEBitmap(const TIEBitmap& other);
  TIEBitmap& operator=(const TIEBitmap& other);
  TIEBitmap(TIEBitmap&&) noexcept = default;
  TIEBitmap& operator=(TIEBitmap&&) noexcept = default;
  ~TIEBitmap() = default;

  // Reallocates to the given size and format; pixels are zeroed, the palette is kept for ie8p,
  // the alpha channel is dropped. Throws std::length_error when the size is over the limits.
  void Allocate(int width, int height, TIEPixelFormat pf = ie24RGB);
  // The same, but the pixel bytes (row padding included) are left undefined: for outputs that
  // write every byte of every row, so that a large bitmap is not zeroed by one thread before
  // the threads that fill it touch its memory.
  void AllocateUninitialized(int width, int height, TIEPixelFormat pf = ie24RGB);
  void FreeImage();  // back to an empty ieNull bitmap
  // Whether a bitmap of this size and format may be allocated.
  static bool SizeAllowed(int width, int height, TIEPixelFormat pf);

  int Width() const { return width_; }
  int Height() const { return height_; }
  TIEPixelFormat PixelFormat() const { return format_; }
  int BitCount() const { return BitsPerPixel(format_); }
  int RowLen() const { return rowLen_; }
  bool IsEmpty() const { return width_ <= 0 || height_ <= 0 || format_ == ieNull; }
  QRect Rect() const { return QRect(0, 0, width_, height_); }
  std::size_t DataSize() const { return data_ ? data_->size() : 0; }

  // Writable access gives a bitmap that shares another's pixels its own copy first.
  std::uint8_t* Scanline(int y) { return Data() + std::size_t(y) * rowLen_; }
  const std::uint8_t* Scanline(int y) const { return Data() + std::size_t(y) * rowLen_; }
  std::uint8_t* Data() {
    if (shared_) detachPixels();
    return data_ ? data_->data() : nullptr;
  }
  const std::uint8_t* Data() const { return data_ ? data_->data() : nullptr; }

  // Sharing: this bitmap shows src's pixels (and alpha channel) without copying them, so what
  // src changes in place shows here too. When src gets new pixels (Allocate, an assignment, a
  // new alpha channel) or goes away, this bitmap keeps the pixels it had. Copies of a bitmap are
  // always its own. Writing to a sharing bitmap first makes its pixels its own; call Detach
  // before writing rows of it from several threads.
  void ShareFrom(const TIEBitmap& src);
  // Whether this bitmap shows exactly src's current pixels and alpha channel by sharing.
  bool SharesPixelsWith(const TIEBitmap& src) const;
  bool IsShared() const { return shared_; }
  void Detach();

  // Direct 24-bit access (ie24RGB only).
  TRGB& Pixels(int x, int y) { return reinterpret_cast<TRGB*>(Scanline(y))[x]; }
  const TRGB& Pixels(int x, int y) const { return reinterpret_cast<const TRGB*>(Scanline(y))[x]; }

  // Format-independent access: the pixel as RGB, and a write that converts to the format
  // (nearest palette entry for ie8p, luminance for grey formats, threshold 128 for ie1g).
  TRGB GetPixel(int x, int y) const;
  void SetPixel(int x, int y, TRGB c);
  TColor GetColor(int x, int y) const { return TRGB2TColor(GetPixel(x, y)); }

  // Palette (ie8p; ie1g reports black and white).
  std::vector<TRGB>& Palette() { return palette_; }
  const std::vector<TRGB>& Palette() const { return palette_; }
  int PaletteLength() const { return int(palette_.size()); }

  // Alpha channel: an ie8g bitmap of the same size. AlphaChannel() creates a fully opaque
  // one when there is none.
  bool HasAlphaChannel() const { return alpha_ != nullptr; }
  TIEBitmap* AlphaChannel();
  const TIEBitmap* AlphaChannelPtr() const { return alpha_.get(); }
  void RemoveAlphaChannel() {
    alpha_.reset();
    alpha16_.reset();
  }
  std::uint8_t Alpha(int x, int y) const { return alpha_ ? alpha_->Scanline(y)[x] : 255; }
  void SetAlpha(int x, int y, std::uint8_t a) { AlphaChannel()->Scanline(y)[x] = a; }
  // 16-bit alpha of images read with 16-bit colour: an ie16g bitmap of the same size kept beside
  // the 8-bit channel, which stays what compositing, display and 8-bit files use. A 16-bit value
  // counts only where it still reduces to the 8-bit one, so an edit of the 8-bit channel shows
  // through; Alpha16 gives the 8-bit value times 257 elsewhere. SetAlphaChannel16 sets both.
  void SetAlphaChannel16(TIEBitmap alpha16);
  bool HasAlphaChannel16() const { return alpha16_ != nullptr; }
  std::uint16_t Alpha16(int x, int y) const;
  void RemoveAlphaChannel16() { alpha16_.reset(); }
  // The 16-bit alpha as kept (nullptr without one); its values count only as Alpha16 says.
  const TIEBitmap* AlphaChannel16Ptr() const { return alpha16_.get(); }
  // Keeps alpha16 beside the 8-bit channel as that stands, without rewriting it: for operations
  // that move the pixels of both alike (flips, quarter turns, crops). Ignored without an 8-bit
  // channel; throws like SetAlphaChannel16 on a wrong size or format.
  void AttachAlphaChannel16(TIEBitmap alpha16);
  // Shares src's 16-bit alpha when this bitmap has an 8-bit channel and src's size: for
  // operations that change the colours only and take the alpha as it was.
  void ShareAlphaChannel16(const TIEBitmap& src);
  // True when there is no alpha channel or every alpha value is 255.
  bool IsAllOpaque() const;

  // Fills every pixel with the colour (and alpha to 255 when present).
  void Fill(TColor c);
  void FillRect(const QRect& r, TColor c);

  // Copies this bitmap converted to another format (palette for ie8p built by exact colours when
  // at most 256 exist, otherwise a 6x7x6 cube); alpha kept.
  TIEBitmap ConvertedTo(TIEPixelFormat pf) const;
  void ConvertTo(TIEPixelFormat pf) { *this = ConvertedTo(pf); }

  // Copies the rectangle r (clipped) into a new bitmap of the same format, alpha included (the
  // 16-bit alpha too).
  TIEBitmap Copy(const QRect& r) const;
  // Pastes src (same format) at x, y, clipped; alpha copied when src has it.
  void CopyRectFrom(const TIEBitmap& src, const QRect& srcRect, int x, int y);

  // Size, format, palette, pixels and alpha; the 16-bit alpha too where both have one.
  bool SamePixels(const TIEBitmap& other) const;

  // Conversions to and from Qt images. ToQImage gives Format_ARGB32 (alpha from the channel),
  // or Format_RGB32 without one. FromQImage keeps grey, indexed and 1-bit images in their formats.
  QImage ToQImage() const;
  static TIEBitmap FromQImage(const QImage& img);

  // Kept by the program: whether the image changed since it was loaded or saved, and whether
  // the bitmap holds a full image (layer file flag).
  bool Modified = false;
  bool Full = true;

 private:
  int width_ = 0;
  int height_ = 0;
  TIEPixelFormat format_ = ieNull;
  int rowLen_ = 0;
  void detachPixels();
  void allocate(int width, int height, TIEPixelFormat pf, bool zero);
  // Sets the 16-bit alpha in r (inside the bitmap) to value(x, y), in a copy of its own.
  template <class F>
  void setAlpha16In(const QRect& r, F value);

  // Bytes whose new elements are left as they are: resize does not zero them (allocate and the
  // copies write them with memset and memcpy).
  template <class T>
  struct RawAlloc : std::allocator<T> {
    template <class U>
    struct rebind {
      using other = RawAlloc<U>;
    };
    RawAlloc() = default;
    template <class U>
    RawAlloc(const RawAlloc<U>&) noexcept {}
    template <class U>
    void construct(U* p) noexcept {
      ::new (static_cast<void*>(p)) U;
    }
  };
  using Bytes = std::vector<std::uint8_t, RawAlloc<std::uint8_t>>;
  std::shared_ptr<Bytes> data_;
  bool shared_ = false;  // data_ belongs to another bitmap
  std::vector<TRGB> palette_;
  std::unique_ptr<TIEBitmap> alpha_;
  // Copies share it; changed only through setAlpha16In, which copies it first while shared.
  std::shared_ptr<const TIEBitmap> alpha16_;
};

// The 8-bit alpha of a 16-bit one: its high byte, as 16-bit colour samples are reduced.
inline std::uint8_t Alpha16To8(std::uint16_t a) { return std::uint8_t(a >> 8); }

// Luminance used by grey conversions: (299 R + 587 G + 114 B) / 1000, rounded.
inline std::uint8_t Luminance(TRGB c) { return std::uint8_t((299 * c.r + 587 * c.g + 114 * c.b + 500) / 1000); }

}  // namespace ie
