/*
 * Holds a raster image's pixels, palette and alpha, and does the allocating, sharing, converting,
 * pasting and comparing on them. Each bitmap reaches its bytes through a counted buffer; a flag
 * marks a buffer borrowed from another bitmap, and the first writable access swaps it for a
 * private copy. Per-format knowledge sits in the pixel getter and setter, which meet in 8-bit RGB,
 * so conversions and mixed-format pastes pass through them. The 8-bit alpha is a nested bitmap
 * handled by the same methods, while the 16-bit alpha is an unchanging shared one that is copied
 * before an edit unless held by one bitmap alone.
 */
#include "imaging/core/Bitmap.h"

#include <sys/mman.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <stdexcept>

namespace ie {

// The 0 for ieNull carries through rowLenFor, so such a bitmap has empty rows and a buffer of no
// bytes.
int BitsPerPixel(TIEPixelFormat pf) {
  switch (pf) {
    case ieNull:
      return 0;
    case ie1g:
      return 1;
    case ie8p:
    case ie8g:
      return 8;
    case ie16g:
      return 16;
    case ie24RGB:
    case ieCIELab:
      return 24;
    case ie32f:
    case ieCMYK:
    case ie32RGB:
      return 32;
    case ie48RGB:
      return 48;
  }
  return 0;
}

namespace {
// The start is rounded up and the end down to 2 MiB, so that the advice covers just the whole huge
// pages inside the buffer: 8 MiB starting at 3 MiB gives the range from 4 to 10 MiB. The result of
// madvise is ignored because it is a hint and the memory works without it.
void adviseHugePages(void* p, std::size_t n) {
#ifdef MADV_HUGEPAGE
  constexpr std::uintptr_t kHuge = std::uintptr_t(2) << 20;
  const std::uintptr_t begin = (reinterpret_cast<std::uintptr_t>(p) + kHuge - 1) & ~(kHuge - 1);
  const std::uintptr_t end = (reinterpret_cast<std::uintptr_t>(p) + n) & ~(kHuge - 1);
  if (end > begin) madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
#else
  (void)p;
  (void)n;
#endif
}

// A buffer of n bytes, their values left undefined; huge pages are asked for large ones before
// the first touch (far fewer page faults, and a faster release).
template <class B>
std::shared_ptr<B> bytesFor(std::size_t n) {
  auto b = std::make_shared<B>();
  if (n >= (std::size_t(8) << 20)) {
    // reserve obtains the memory without writing to it, so the advice comes before the first
    // touch; the resize below then fits the capacity and does not move the buffer.
    b->reserve(n);
    adviseHugePages(b->data(), n);
  }
  b->resize(n);
  return b;
}

template <class B>
std::shared_ptr<B> copyOf(const B& src) {
  auto b = bytesFor<B>(src.size());
  if (!src.empty()) std::memcpy(b->data(), src.data(), src.size());
  return b;
}

// Rounds the row's bits up to whole 32-bit words and returns bytes. Five pixels of 24 bits are 120
// bits, (120 + 31) / 32 = 4 words, so 16 bytes of which the last one is padding.
int rowLenFor(int w, TIEPixelFormat pf) { return int(((std::int64_t(w) * BitsPerPixel(pf) + 31) / 32) * 4); }
}  // namespace

bool TIEBitmap::SizeAllowed(int width, int height, TIEPixelFormat pf) {
  if (width < 0 || height < 0 || width > kMaxBitmapSide || height > kMaxBitmapSide) return false;
  // Multiplied in 64 bits because the product can pass the range of int: 65535 by 65535 at 24 bits
  // meets the side limit, but its rows of 196608 bytes make about 12.9 billion bytes and it is
  // refused.
  const std::int64_t bytes = std::int64_t(rowLenFor(width, pf)) * height;
  return bytes <= kMaxBitmapBytes;
}

TIEBitmap::TIEBitmap(int width, int height, TIEPixelFormat pf) { Allocate(width, height, pf); }

// Pixels and 8-bit alpha are copied deeply, while the 16-bit alpha is shared by pointer, as it is
// copied before any change. shared_ is left at its default of false even when o was sharing, since
// the buffer made here belongs to this bitmap.
TIEBitmap::TIEBitmap(const TIEBitmap& o)
    : Modified(o.Modified),
      Full(o.Full),
      width_(o.width_),
      height_(o.height_),
      format_(o.format_),
      rowLen_(o.rowLen_),
      palette_(o.palette_),
      alpha_(o.alpha_ ? std::make_unique<TIEBitmap>(*o.alpha_) : nullptr),
      alpha16_(o.alpha16_) {
  if (!o.data_) return;
  data_ = copyOf(*o.data_);
}

TIEBitmap& TIEBitmap::operator=(const TIEBitmap& o) {
  if (this != &o) {
    // The copy is complete before anything here is replaced, so an exception while copying leaves
    // this bitmap as it was, and o may even be a bitmap this one owns, such as its alpha channel.
    TIEBitmap copy(o);
    *this = std::move(copy);
  }
  return *this;
}

void TIEBitmap::Allocate(int width, int height, TIEPixelFormat pf) { allocate(width, height, pf, true); }

void TIEBitmap::AllocateUninitialized(int width, int height, TIEPixelFormat pf) { allocate(width, height, pf, false); }

void TIEBitmap::allocate(int width, int height, TIEPixelFormat pf, bool zero) {
  // Checked before any member changes, so a refused size leaves the bitmap intact.
  if (!SizeAllowed(width, height, pf)) throw std::length_error("Image dimensions are too large");
  if (width == 0 || height == 0 || pf == ieNull) {
    width = std::max(width, 0);
    height = std::max(height, 0);
  }
  width_ = width;
  height_ = height;
  format_ = pf;
  rowLen_ = rowLenFor(width, pf);
  const std::size_t bytes = std::size_t(rowLen_) * height;
  // New pixels, so that bitmaps sharing the old ones keep them; small ones reuse the buffer.
  if (!data_ || shared_ || data_.use_count() > 1 || bytes >= (std::size_t(8) << 20)) {
    data_ = bytesFor<Bytes>(bytes);
  } else {
    // Emptied first so that a growing vector has no old bytes to carry over to its new memory.
    data_->clear();
    data_->resize(bytes);
  }
  // Either branch leaves a buffer that this bitmap does not borrow, so a later write must not
  // trigger a copy.
  shared_ = false;
  if (zero && bytes) std::memset(data_->data(), 0, bytes);
  if (pf == ie1g)
    palette_ = {TRGB{0, 0, 0}, TRGB{255, 255, 255}};
  else if (pf != ie8p)
    palette_.clear();
  alpha_.reset();
  alpha16_.reset();
}

// Drops only this bitmap's hold on the buffer; bitmaps sharing it keep their pixels. Modified and
// Full are left as they are.
void TIEBitmap::FreeImage() {
  width_ = height_ = rowLen_ = 0;
  format_ = ieNull;
  data_.reset();
  shared_ = false;
  palette_.clear();
  alpha_.reset();
  alpha16_.reset();
}

// Only the receiving side is marked as shared. src goes on writing in place, which shows here,
// while a write here goes through Data() and detaches first. The raised use count is what makes a
// later Allocate on src take a new buffer instead of reusing this one.
void TIEBitmap::ShareFrom(const TIEBitmap& src) {
  if (&src == this) return;
  width_ = src.width_;
  height_ = src.height_;
  format_ = src.format_;
  rowLen_ = src.rowLen_;
  data_ = src.data_;
  shared_ = data_ != nullptr;
  palette_ = src.palette_;
  Modified = src.Modified;
  Full = src.Full;
  if (src.alpha_) {
    // An existing alpha bitmap is reused, so a pointer obtained from AlphaChannel() stays valid
    // across this call when src has alpha as well.
    if (!alpha_) alpha_ = std::make_unique<TIEBitmap>();
    alpha_->ShareFrom(*src.alpha_);
  } else {
    alpha_.reset();
  }
  alpha16_ = src.alpha16_;
}

// Compares the buffer pointers, not the bytes: two bitmaps with equal contents in separate buffers
// give false. Size, format and palette are compared too because each bitmap keeps its own copy of
// them.
bool TIEBitmap::SharesPixelsWith(const TIEBitmap& src) const {
  if (data_ != src.data_ || width_ != src.width_ || height_ != src.height_ || format_ != src.format_ ||
      rowLen_ != src.rowLen_ || palette_ != src.palette_)
    return false;
  if (!alpha_ || !src.alpha_) return !alpha_ && !src.alpha_;
  return alpha_->SharesPixelsWith(*src.alpha_);
}

// The bytes move to a new buffer, so row pointers taken through the const accessors before this
// call still refer to the old, shared one.
void TIEBitmap::detachPixels() {
  if (data_) data_ = copyOf(*data_);
  shared_ = false;
}

// Pixels and alpha carry separate flags and are detached separately. Afterwards writable row
// access finds shared_ false and leaves data_ alone, which is what lets several threads write
// different rows.
void TIEBitmap::Detach() {
  if (shared_) detachPixels();
  if (alpha_) alpha_->Detach();
}

// The returned bitmap stays owned by this one; Allocate, FreeImage and RemoveAlphaChannel destroy
// it. The fill covers the row padding as well.
TIEBitmap* TIEBitmap::AlphaChannel() {
  if (!alpha_) {
    alpha_ = std::make_unique<TIEBitmap>(width_, height_, ie8g);
    std::fill(alpha_->data_->begin(), alpha_->data_->end(), std::uint8_t(255));
  }
  return alpha_.get();
}

void TIEBitmap::SetAlphaChannel16(TIEBitmap a16) {
  if (a16.PixelFormat() != ie16g || a16.Width() != width_ || a16.Height() != height_)
    throw std::invalid_argument("SetAlphaChannel16: an ie16g bitmap of the image's size is needed");
  TIEBitmap* a = AlphaChannel();
  for (int y = 0; y < height_; ++y) {
    // a16 is not const here, so this access gives it its own pixels if it was sharing, and the
    // plane kept below no longer follows another bitmap's edits.
    const auto* s = reinterpret_cast<const std::uint16_t*>(a16.Scanline(y));
    std::uint8_t* d = a->Scanline(y);
    for (int x = 0; x < width_; ++x) d[x] = Alpha16To8(s[x]);
  }
  alpha16_ = std::make_shared<TIEBitmap>(std::move(a16));
}

// The check comes before the test for an 8-bit channel, so a wrong size or format throws even when
// the plane would have been ignored.
void TIEBitmap::AttachAlphaChannel16(TIEBitmap a16) {
  if (a16.PixelFormat() != ie16g || a16.Width() != width_ || a16.Height() != height_)
    throw std::invalid_argument("AttachAlphaChannel16: an ie16g bitmap of the image's size is needed");
  if (!alpha_) return;
  alpha16_ = std::make_shared<TIEBitmap>(std::move(a16));
}

void TIEBitmap::ShareAlphaChannel16(const TIEBitmap& src) {
  if (&src == this || !alpha_ || src.width_ != width_ || src.height_ != height_) return;
  // Only the pointer is taken; a src without 16-bit alpha therefore removes the one held here.
  alpha16_ = src.alpha16_;
}

std::uint16_t TIEBitmap::Alpha16(int x, int y) const {
  const std::uint8_t a8 = Alpha(x, y);
  if (alpha16_ && alpha_ && alpha16_->Width() == width_ && alpha16_->Height() == height_) {
    const std::uint16_t v = reinterpret_cast<const std::uint16_t*>(alpha16_->Scanline(y))[x];
    // With 0x8040 kept and 0x80 in the 8-bit channel the high bytes agree and 0x8040 is returned.
    // Once the 8-bit value is edited to 0x90 they differ, and the result is 0x90 * 257 = 0x9090.
    if (Alpha16To8(v) == a8) return v;
  }
  return std::uint16_t(a8 * 257);
}

bool TIEBitmap::IsAllOpaque() const {
  if (!alpha_) return true;
  for (int y = 0; y < height_; ++y) {
    const std::uint8_t* a = alpha_->Scanline(y);
    for (int x = 0; x < width_; ++x)
      if (a[x] != 255) return false;
  }
  return true;
}

static inline std::uint8_t clamp8(int v) { return std::uint8_t(v < 0 ? 0 : v > 255 ? 255 : v); }

// x and y are not checked, so the caller must keep them inside the bitmap. Deeper samples are
// reduced to 8 bits, and TRGB is filled in the order blue, green, red.
TRGB TIEBitmap::GetPixel(int x, int y) const {
  const std::uint8_t* row = Scanline(y);
  switch (format_) {
    case ie24RGB:
      return reinterpret_cast<const TRGB*>(row)[x];
    case ie32RGB:
      return TRGB{row[x * 4], row[x * 4 + 1], row[x * 4 + 2]};
    case ie8g:
      return TRGB{row[x], row[x], row[x]};
    case ie8p: {
      // An index past the end of the palette gives a default TRGB instead of reading outside the
      // vector.
      const int i = row[x];
      return i < int(palette_.size()) ? palette_[i] : TRGB{};
    }
    case ie1g: {
      // The leftmost pixel is the top bit: x = 10 is byte 1, mask 0x80 >> 2 = 0x20.
      const bool on = row[x >> 3] & (0x80 >> (x & 7));
      if (palette_.size() >= 2) return palette_[on ? 1 : 0];
      const std::uint8_t v = on ? 255 : 0;
      return TRGB{v, v, v};
    }
    case ie16g: {
      // The high byte exactly undoes SetPixel's times 257: 200 is stored as 51400, and 51400 >> 8
      // is 200.
      const std::uint8_t v = std::uint8_t(reinterpret_cast<const std::uint16_t*>(row)[x] >> 8);
      return TRGB{v, v, v};
    }
    case ie32f: {
      // Values outside 0..1 are clamped: 0.5 gives 128, 1.2 gives 255 and -0.1 gives 0.
      const std::uint8_t v = clamp8(int(reinterpret_cast<const float*>(row)[x] * 255.0f + 0.5f));
      return TRGB{v, v, v};
    }
    case ieCMYK: {
      const std::uint8_t* p = row + x * 4;
      // k is the light that black ink leaves, and each other ink takes its share of it. C, M, Y, K
      // of 0, 255, 255, 55 gives k = 200, hence red 200 with green and blue 0. Yellow is read
      // first because blue comes first in TRGB.
      const int k = 255 - p[3];
      return TRGB{std::uint8_t((255 - p[2]) * k / 255), std::uint8_t((255 - p[1]) * k / 255),
                  std::uint8_t((255 - p[0]) * k / 255)};
    }
    case ie48RGB: {
      // The samples lie red first in memory, so they are read backwards for TRGB.
      const std::uint16_t* p = reinterpret_cast<const std::uint16_t*>(row) + x * 3;
      return TRGB{std::uint8_t(p[2] >> 8), std::uint8_t(p[1] >> 8), std::uint8_t(p[0] >> 8)};
    }
    case ieCIELab: {
      // L 0..255 -> 0..100, a and b signed bytes; D65 white.
      const std::uint8_t* p = row + x * 3;
      const double L = p[0] * 100.0 / 255.0, A = std::int8_t(p[1]), B = std::int8_t(p[2]);
      // Inverse of the f used in SetPixel: a cube above 6/29 and a straight line below it.
      auto finv = [](double t) { return t > 6.0 / 29 ? t * t * t : 3 * (6.0 / 29) * (6.0 / 29) * (t - 4.0 / 29); };
      const double fy = (L + 16) / 116, fx = fy + A / 500, fz = fy - B / 200;
      const double X = 0.95047 * finv(fx), Y = finv(fy), Z = 1.08883 * finv(fz);
      auto gam = [](double c) {
        c = c <= 0.0031308 ? 12.92 * c : 1.055 * std::pow(c, 1 / 2.4) - 0.055;
        return clamp8(int(c * 255 + 0.5));
      };
      // The rows of the XYZ to linear sRGB matrix stand in the order blue, green, red to match
      // TRGB. Colours outside sRGB give values below 0 or above 1, which clamp8 in gam limits.
      return TRGB{gam(0.0557 * X - 0.2040 * Y + 1.0570 * Z), gam(-0.9689 * X + 1.8758 * Y + 0.0415 * Z),
                  gam(3.2406 * X - 1.5372 * Y - 0.4986 * Z)};
    }
    case ieNull:
      break;
  }
  return TRGB{};
}

// Smallest squared RGB distance wins; among equal distances the lowest index is kept, and an exact
// match ends the search. An empty palette gives 0.
static int nearestPaletteIndex(const std::vector<TRGB>& pal, TRGB c) {
  int best = 0, bestD = 1 << 30;
  for (int i = 0; i < int(pal.size()); ++i) {
    const int dr = pal[i].r - c.r, dg = pal[i].g - c.g, db = pal[i].b - c.b;
    const int d = dr * dr + dg * dg + db * db;
    if (d < bestD) {
      bestD = d;
      best = i;
      if (d == 0) break;
    }
  }
  return best;
}

// Like GetPixel this does no range check. Asking for the row detaches a sharing bitmap, so the
// write never reaches the other bitmap's pixels.
void TIEBitmap::SetPixel(int x, int y, TRGB c) {
  std::uint8_t* row = Scanline(y);
  switch (format_) {
    case ie24RGB:
      reinterpret_cast<TRGB*>(row)[x] = c;
      break;
    case ie32RGB:
      row[x * 4] = c.b;
      row[x * 4 + 1] = c.g;
      row[x * 4 + 2] = c.r;
      break;
    case ie8g:
      row[x] = Luminance(c);
      break;
    case ie8p:
      // The palette itself is never extended, so a colour it lacks is stored as its nearest
      // neighbour.
      row[x] = std::uint8_t(nearestPaletteIndex(palette_, c));
      break;
    case ie1g:
      if (Luminance(c) >= 128)
        row[x >> 3] |= std::uint8_t(0x80 >> (x & 7));
      else
        row[x >> 3] &= std::uint8_t(~(0x80 >> (x & 7)));
      break;
    case ie16g:
      // Times 257 spreads 0..255 over the full range, as 255 * 257 = 65535.
      reinterpret_cast<std::uint16_t*>(row)[x] = std::uint16_t(Luminance(c) * 257);
      break;
    case ie32f:
      reinterpret_cast<float*>(row)[x] = Luminance(c) / 255.0f;
      break;
    case ieCMYK: {
      std::uint8_t* p = row + x * 4;
      // The brightest channel sets black and the inks are relative to what remains. Red 200, green
      // 100, blue 50 gives K = 55, d = 200, C = 0, M = 100 * 255 / 200 = 127 and Y = 150 * 255 /
      // 200 = 191; GetPixel turns these back into 200, 100, 50. For pure black d is 0, and the
      // tests below avoid dividing by it.
      const int k = 255 - std::max({c.r, c.g, c.b});
      const int d = 255 - k;
      p[0] = d ? std::uint8_t((d - c.r) * 255 / d) : 0;
      p[1] = d ? std::uint8_t((d - c.g) * 255 / d) : 0;
      p[2] = d ? std::uint8_t((d - c.b) * 255 / d) : 0;
      p[3] = std::uint8_t(k);
      break;
    }
    case ie48RGB: {
      std::uint16_t* p = reinterpret_cast<std::uint16_t*>(row) + x * 3;
      p[0] = std::uint16_t(c.r * 257);
      p[1] = std::uint16_t(c.g * 257);
      p[2] = std::uint16_t(c.b * 257);
      break;
    }
    case ieCIELab: {
      auto lin = [](int v) {
        double c = v / 255.0;
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
      };
      const double r = lin(c.r), g = lin(c.g), b = lin(c.b);
      // X and Z are divided by the same D65 white that GetPixel multiplies by, so white becomes 1,
      // 1, 1 and is stored as L 255 with a and b 0.
      const double X = (0.4124 * r + 0.3576 * g + 0.1805 * b) / 0.95047;
      const double Y = 0.2126 * r + 0.7152 * g + 0.0722 * b;
      const double Z = (0.0193 * r + 0.1192 * g + 0.9505 * b) / 1.08883;
      auto f = [](double t) { return t > 0.008856 ? std::cbrt(t) : 7.787 * t + 16.0 / 116; };
      std::uint8_t* p = row + x * 3;
      p[0] = clamp8(int((116 * f(Y) - 16) * 255 / 100 + 0.5));
      // a and b are limited to a signed byte and stored by bit pattern: -20 becomes 236, which
      // GetPixel reads back as -20 through int8_t.
      p[1] = std::uint8_t(std::int8_t(std::clamp(int(std::lround(500 * (f(X) - f(Y)))), -128, 127)));
      p[2] = std::uint8_t(std::int8_t(std::clamp(int(std::lround(200 * (f(Y) - f(Z)))), -128, 127)));
      break;
    }
    case ieNull:
      break;
  }
}

void TIEBitmap::Fill(TColor c) { FillRect(Rect(), c); }

void TIEBitmap::FillRect(const QRect& rect, TColor c) {
  // Clipping here is what allows the unchecked row writes below.
  const QRect r = rect.intersected(Rect());
  if (r.isEmpty()) return;
  const TRGB p = TColor2TRGB(c);
  if (format_ == ie24RGB) {
    for (int y = r.top(); y <= r.bottom(); ++y) {
      TRGB* row = reinterpret_cast<TRGB*>(Scanline(y));
      // QRect's right() is the last column inside the rectangle, hence the + 1 for the end of the
      // range.
      std::fill(row + r.left(), row + r.right() + 1, p);
    }
  } else {
    // Convert once, then copy the converted pixel.
    SetPixel(r.left(), r.top(), p);
    for (int y = r.top(); y <= r.bottom(); ++y)
      for (int x = r.left(); x <= r.right(); ++x) SetPixel(x, y, p);
  }
  // The channel is ie8g and white has luminance 255, so filling it with white makes the area
  // opaque.
  if (alpha_) alpha_->FillRect(r, clWhite);
  // The 16-bit alpha there is opaque as well; filled whole it is the 8-bit 255 times 257.
  if (alpha16_ && r == Rect())
    alpha16_.reset();
  else if (alpha16_)
    setAlpha16In(r, [](int, int) { return std::uint16_t(65535); });
}

// Each pixel goes through GetPixel, so even a conversion between two deep formats, such as ie48RGB
// to ie16g, keeps only 8 bits per sample. The same format returns a plain copy without that loss.
TIEBitmap TIEBitmap::ConvertedTo(TIEPixelFormat pf) const {
  if (pf == format_) return *this;
  TIEBitmap out(width_, height_, pf);
  out.Modified = Modified;
  out.Full = Full;
  if (pf == ie8p) {
    // Exact palette when the colours fit, else a 6x7x6 cube.
    std::map<std::uint32_t, int> seen;
    bool fits = true;
    for (int y = 0; y < height_ && fits; ++y)
      for (int x = 0; x < width_; ++x) {
        const TRGB c = GetPixel(x, y);
        const std::uint32_t k = (c.r << 16) | (c.g << 8) | c.b;
        if (!seen.count(k)) {
          // The 257th distinct colour ends the search; the break leaves only the inner loop, and
          // fits stops the outer one.
          if (seen.size() == 256) {
            fits = false;
            break;
          }
          // The palette index is the order of first appearance, not the map's key order.
          seen.emplace(k, int(seen.size()));
        }
      }
    if (fits) {
      out.palette_.resize(seen.size());
      // The key holds red in bits 16 to 23 and blue in the lowest byte, so taking it from the low
      // end fills TRGB as blue, green, red.
      for (auto& [k, i] : seen) out.palette_[i] = TRGB{std::uint8_t(k), std::uint8_t(k >> 8), std::uint8_t(k >> 16)};
      for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) {
          const TRGB c = GetPixel(x, y);
          out.Scanline(y)[x] = std::uint8_t(seen[(c.r << 16) | (c.g << 8) | c.b]);
        }
    } else {
      out.palette_.clear();
      for (int r = 0; r < 6; ++r)
        for (int g = 0; g < 7; ++g)
          for (int b = 0; b < 6; ++b)
            out.palette_.push_back(TRGB{std::uint8_t(b * 51), std::uint8_t(g * 255 / 6), std::uint8_t(r * 51)});
      for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) {
          const TRGB c = GetPixel(x, y);
          // Rounds each channel to its nearest cube level. Red 200, green 100, blue 50 gives
          // levels 4, 2, 1 and index 4 * 42 + 2 * 6 + 1 = 181, whose entry is 204, 85, 51. The
          // factors 42 and 6 follow the nesting of the loops that built the palette, so both must
          // change together.
          const int r = (c.r * 5 + 127) / 255, g = (c.g * 6 + 127) / 255, b = (c.b * 5 + 127) / 255;
          out.Scanline(y)[x] = std::uint8_t(r * 42 + g * 6 + b);
        }
    }
  } else if (pf == ie24RGB) {
    for (int y = 0; y < height_; ++y) {
      TRGB* d = reinterpret_cast<TRGB*>(out.Scanline(y));
      for (int x = 0; x < width_; ++x) d[x] = GetPixel(x, y);
    }
  } else {
    for (int y = 0; y < height_; ++y)
      for (int x = 0; x < width_; ++x) out.SetPixel(x, y, GetPixel(x, y));
  }
  if (alpha_) out.alpha_ = std::make_unique<TIEBitmap>(*alpha_);
  out.alpha16_ = alpha16_;
  return out;
}

TIEBitmap TIEBitmap::Copy(const QRect& rect) const {
  const QRect r = rect.intersected(Rect());
  TIEBitmap out;
  // A rectangle wholly outside gives an empty ieNull bitmap, not one in this format.
  if (r.isEmpty()) return out;
  out.Allocate(r.width(), r.height(), format_);
  // Set after Allocate, which clears the palette of most formats. The paste below copies ie8p
  // indices unchanged, so they need this same palette.
  out.palette_ = palette_;
  out.CopyRectFrom(*this, r, 0, 0);
  // CopyRectFrom updates a 16-bit alpha but does not create one, so it is cropped here. The
  // recursion ends there, as the 16-bit plane is cropped as an ordinary ie16g bitmap.
  if (alpha16_ && out.alpha_ && alpha16_->Width() == width_ && alpha16_->Height() == height_)
    out.alpha16_ = std::make_shared<TIEBitmap>(alpha16_->Copy(r));
  return out;
}

void TIEBitmap::CopyRectFrom(const TIEBitmap& src, const QRect& srcRect, int dx, int dy) {
  QRect r = srcRect.intersected(src.Rect());
  // clip against destination
  QRect dst(dx, dy, r.width(), r.height());
  const QRect dclip = dst.intersected(Rect());
  if (dclip.isEmpty()) return;
  // Moves the source by as much as the destination clip cut off at the left and top. Pasting at dx
  // = -3 clips the destination to column 0, so reading starts 3 columns further into the source.
  r.translate(dclip.left() - dx, dclip.top() - dy);
  r.setSize(dclip.size());
  const int bpp = BitCount();
  // Bytes are copied raw. For ie8p that means indices without any matching of colours, so both
  // bitmaps need the same palette.
  if (src.format_ == format_ && bpp >= 8) {
    const int bytes = bpp / 8;
    for (int y = 0; y < r.height(); ++y)
      std::memcpy(Scanline(dclip.top() + y) + std::size_t(dclip.left()) * bytes,
                  src.Scanline(r.top() + y) + std::size_t(r.left()) * bytes, std::size_t(r.width()) * bytes);
  } else if (src.format_ == format_ && format_ == ie1g) {
    for (int y = 0; y < r.height(); ++y) {
      const std::uint8_t* s = src.Scanline(r.top() + y);
      std::uint8_t* d = Scanline(dclip.top() + y);
      // Goes bit by bit because source and destination columns may fall on different positions
      // within their bytes.
      for (int x = 0; x < r.width(); ++x) {
        const int sx = r.left() + x, ddx = dclip.left() + x;
        if (s[sx >> 3] & (0x80 >> (sx & 7)))
          d[ddx >> 3] |= std::uint8_t(0x80 >> (ddx & 7));
        else
          d[ddx >> 3] &= std::uint8_t(~(0x80 >> (ddx & 7)));
      }
    }
  } else {
    for (int y = 0; y < r.height(); ++y)
      for (int x = 0; x < r.width(); ++x)
        SetPixel(dclip.left() + x, dclip.top() + y, src.GetPixel(r.left() + x, r.top() + y));
  }
  // A missing channel here is created opaque before the paste, so the area outside the rectangle
  // keeps showing fully. A src without alpha counts as opaque.
  if (src.alpha_)
    AlphaChannel()->CopyRectFrom(*src.alpha_, r, dclip.left(), dclip.top());
  else if (alpha_)
    alpha_->FillRect(dclip, clWhite);
  // The 16-bit alpha of what was pasted: src's own where it has one, else its 8-bit one.
  if (alpha16_ && &src != this) {
    // ox and oy turn a destination position into the source position it was pasted from.
    const int ox = r.left() - dclip.left(), oy = r.top() - dclip.top();
    setAlpha16In(dclip, [&](int x, int y) { return src.Alpha16(x + ox, y + oy); });
  }
}

template <class F>
void TIEBitmap::setAlpha16In(const QRect& r, F value) {
  // A plane of another size is left untouched, since r is given in this bitmap's coordinates and
  // could lie outside it.
  if (!alpha16_ || alpha16_->Width() != width_ || alpha16_->Height() != height_) return;
  // Copied while other bitmaps share it; changed in place when this bitmap alone holds it (every
  // one is made as a changeable bitmap, so the cast is sound).
  std::shared_ptr<TIEBitmap> a =
      alpha16_.use_count() == 1 ? std::const_pointer_cast<TIEBitmap>(alpha16_) : std::make_shared<TIEBitmap>(*alpha16_);
  for (int y = r.top(); y <= r.bottom(); ++y) {
    auto* v = reinterpret_cast<std::uint16_t*>(a->Scanline(y));
    for (int x = r.left(); x <= r.right(); ++x) v[x] = value(x, y);
  }
  alpha16_ = std::move(a);
}

bool TIEBitmap::SamePixels(const TIEBitmap& o) const {
  if (width_ != o.width_ || height_ != o.height_ || format_ != o.format_) return false;
  if (format_ == ie8p && palette_ != o.palette_) return false;
  if (IsEmpty()) return true;
  // Rows are compared by their used bits only, as padding may be undefined after
  // AllocateUninitialized. Ten pixels of ie1g give used = 1 whole byte and rem = 2, so the mask
  // 0xC0 picks the two remaining pixels.
  const int bits = std::int64_t(width_) * BitCount() % 8 == 0 ? 0 : 1;
  const std::size_t used = std::size_t(std::int64_t(width_) * BitCount() / 8);
  for (int y = 0; y < height_; ++y) {
    if (std::memcmp(Scanline(y), o.Scanline(y), used) != 0) return false;
    if (bits) {
      const int rem = int(std::int64_t(width_) * BitCount() % 8);
      const std::uint8_t mask = std::uint8_t(0xFF << (8 - rem));
      if ((Scanline(y)[used] & mask) != (o.Scanline(y)[used] & mask)) return false;
    }
  }
  // The 16-bit alpha counts where both have one: 255 in 8 bits is 65280 to 65535 in 16.
  const bool both16 = alpha16_ && o.alpha16_ && alpha_ && o.alpha_;
  const bool aOpaque = IsAllOpaque(), bOpaque = o.IsAllOpaque();
  // A missing channel equals one that is 255 throughout. Two opaque images with 16-bit alpha on
  // both sides still go on, because their 16-bit values may differ.
  if (aOpaque && bOpaque && !both16) return true;
  if (!alpha_ || !o.alpha_) return false;
  if (!alpha_->SamePixels(*o.alpha_)) return false;
  // The same plane on both sides needs no loop: the 8-bit channels are already known to be equal,
  // so Alpha16 gives equal results.
  if (both16 && alpha16_ != o.alpha16_)
    for (int y = 0; y < height_; ++y)
      for (int x = 0; x < width_; ++x)
        if (Alpha16(x, y) != o.Alpha16(x, y)) return false;
  return true;
}

// Formats other than ie24RGB go through GetPixel, so deep samples arrive as 8 bits. Rows are
// addressed through scanLine because QImage has its own row length.
QImage TIEBitmap::ToQImage() const {
  if (IsEmpty()) return QImage();
  QImage img(width_, height_, alpha_ ? QImage::Format_ARGB32 : QImage::Format_RGB32);
  for (int y = 0; y < height_; ++y) {
    auto* d = reinterpret_cast<QRgb*>(img.scanLine(y));
    const std::uint8_t* a = alpha_ ? alpha_->Scanline(y) : nullptr;
    if (format_ == ie24RGB) {
      const TRGB* s = reinterpret_cast<const TRGB*>(Scanline(y));
      for (int x = 0; x < width_; ++x) d[x] = qRgba(s[x].r, s[x].g, s[x].b, a ? a[x] : 255);
    } else {
      for (int x = 0; x < width_; ++x) {
        const TRGB c = GetPixel(x, y);
        d[x] = qRgba(c.r, c.g, c.b, a ? a[x] : 255);
      }
    }
  }
  return img;
}

TIEBitmap TIEBitmap::FromQImage(const QImage& src) {
  TIEBitmap out;
  if (src.isNull()) return out;
  const int w = src.width(), h = src.height();
  if (src.format() == QImage::Format_Grayscale8) {
    out.Allocate(w, h, ie8g);
    for (int y = 0; y < h; ++y) std::memcpy(out.Scanline(y), src.constScanLine(y), std::size_t(w));
    return out;
  }
  // Palette entries here carry no alpha, so an indexed image with transparent colours takes the
  // 24-bit path below, where alpha gets its own channel.
  if (src.format() == QImage::Format_Indexed8 && !src.hasAlphaChannel()) {
    out.Allocate(w, h, ie8p);
    const auto ct = src.colorTable();
    out.palette_.clear();
    for (QRgb c : ct)
      out.palette_.push_back(TRGB{std::uint8_t(qBlue(c)), std::uint8_t(qGreen(c)), std::uint8_t(qRed(c))});
    for (int y = 0; y < h; ++y) std::memcpy(out.Scanline(y), src.constScanLine(y), std::size_t(w));
    return out;
  }
  // Brings the remaining formats to one 32-bit layout, so that a single loop can split colour from
  // alpha.
  const QImage img = src.convertToFormat(src.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
  out.Allocate(w, h, ie24RGB);
  TIEBitmap* alpha = src.hasAlphaChannel() ? out.AlphaChannel() : nullptr;
  for (int y = 0; y < h; ++y) {
    const QRgb* s = reinterpret_cast<const QRgb*>(img.constScanLine(y));
    TRGB* d = reinterpret_cast<TRGB*>(out.Scanline(y));
    std::uint8_t* a = alpha ? alpha->Scanline(y) : nullptr;
    for (int x = 0; x < w; ++x) {
      d[x] = TRGB{std::uint8_t(qBlue(s[x])), std::uint8_t(qGreen(s[x])), std::uint8_t(qRed(s[x]))};
      if (a) a[x] = std::uint8_t(qAlpha(s[x]));
    }
  }
  return out;
}

}  // namespace ie
