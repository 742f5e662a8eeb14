#pragma once
// Helpers shared by the format readers and writers: size checks, little/big-endian byte access
// over a bounded buffer, and conversions between bitmaps and the row layouts the formats use.
#include <sys/types.h>

#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <vector>

#include "imaging/codecs/Codec.h"

namespace ie::codec {

[[noreturn]] void fail(const QString& format, const QString& what);

// Writes n bytes to the device; throws TCodecError when the device takes fewer.
void writeAll(QIODevice& out, const void* data, std::int64_t n);

// Adapters for readers that decode bytes in memory: the whole source is read once.
template <class F>
auto wholeSource(F f) {
  return [f](const TIESource& src, auto&... rest) { return f(src.bytes(), rest...); };
}
// Header readers over the first bytes of the source; the whole source only when those bytes
// do not hold the header (a long comment, a palette far into the file).
template <class F>
auto headOfSource(F f, std::int64_t n = 64 * 1024) {
  return [f, n](const TIESource& src, TIOParams& p) {
    if (src.size() <= n) return f(src.head(n), p);
    try {
      TIOParams q = p;
      f(src.head(n), q);
      p = q;
    } catch (const TCodecError&) {
      f(src.bytes(), p);
    }
  };
}

// Throws when a w x h bitmap of pf cannot be allocated or would exceed the decode limit
// (extraBytes counts working buffers the reader needs beside the bitmap).
void checkSize(const QString& format, std::int64_t w, std::int64_t h, TIEPixelFormat pf, std::int64_t extraBytes = 0);

// A bounded reader over bytes; every read past the end throws "file is truncated".
class TByteReader {
 public:
  TByteReader(const QString& format, const std::uint8_t* data, std::size_t size)
      : format_(format), data_(data), size_(size) {}
  TByteReader(const QString& format, const QByteArray& a)
      : TByteReader(format, reinterpret_cast<const std::uint8_t*>(a.constData()), std::size_t(a.size())) {}
  std::size_t pos() const { return pos_; }
  std::size_t size() const { return size_; }
  std::size_t left() const { return size_ - pos_; }
  bool atEnd() const { return pos_ >= size_; }
  void seek(std::size_t p) {
    if (p > size_) truncated();
    pos_ = p;
  }
  void skip(std::size_t n) {
    if (n > left()) truncated();
    pos_ += n;
  }
  const std::uint8_t* take(std::size_t n) {
    if (n > left()) truncated();
    const std::uint8_t* p = data_ + pos_;
    pos_ += n;
    return p;
  }
  const std::uint8_t* data() const { return data_; }
  std::uint8_t u8() { return *take(1); }
  std::uint16_t u16le() {
    const auto* p = take(2);
    return std::uint16_t(p[0] | (p[1] << 8));
  }
  std::uint16_t u16be() {
    const auto* p = take(2);
    return std::uint16_t((p[0] << 8) | p[1]);
  }
  std::uint32_t u32le() {
    const auto* p = take(4);
    return p[0] | (p[1] << 8) | (p[2] << 16) | (std::uint32_t(p[3]) << 24);
  }
  std::uint32_t u32be() {
    const auto* p = take(4);
    return (std::uint32_t(p[0]) << 24) | (p[1] << 16) | (p[2] << 8) | p[3];
  }
  std::int32_t i32le() { return std::int32_t(u32le()); }
  [[noreturn]] void truncated() const { fail(format_, "the file is truncated"); }

 private:
  QString format_;
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t pos_ = 0;
};

// Byte writer.
class TByteWriter {
 public:
  void u8(unsigned v) { buf.append(char(v)); }
  void u16le(unsigned v) {
    u8(v & 0xFF);
    u8((v >> 8) & 0xFF);
  }
  void u16be(unsigned v) {
    u8((v >> 8) & 0xFF);
    u8(v & 0xFF);
  }
  void u32le(std::uint32_t v) {
    u16le(v & 0xFFFF);
    u16le(v >> 16);
  }
  void u32be(std::uint32_t v) {
    u16be(v >> 16);
    u16be(v & 0xFFFF);
  }
  void bytes(const void* p, std::size_t n) { buf.append(static_cast<const char*>(p), qsizetype(n)); }
  void zeros(std::size_t n) { buf.append(qsizetype(n), '\0'); }
  qsizetype size() const { return buf.size(); }
  void put32le(qsizetype at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) buf[at + i] = char((v >> (8 * i)) & 0xFF);
  }
  QByteArray buf;
};

// A large uninitialised working buffer for decoders, backed by huge pages where the system
// offers them (fewer page faults than a zero-filled vector of the same size).
class TScratch {
 public:
  explicit TScratch(std::size_t n);
  ~TScratch();
  TScratch(const TScratch&) = delete;
  TScratch& operator=(const TScratch&) = delete;
  std::uint8_t* data() { return data_; }
  std::size_t size() const { return size_; }
  bool mapped() const { return mapped_; }
  // Maps the pages writable ahead of use, without changing what is written there, until done
  // or stop is set (another thread may be writing the buffer meanwhile).
  void populate(const std::atomic<bool>& stop);

 private:
  std::uint8_t* data_ = nullptr;
  std::size_t size_ = 0;
  bool mapped_ = false;
};

// What a writer is asked to produce, from BitsPerSample x SamplesPerPixel of the params and the
// bitmap's own format.
enum class TLayout { Bilevel, Palette, Grey, GreyAlpha, RGB, RGBA, CMYK };
struct TTarget {
  TLayout layout = TLayout::RGB;
  int bits = 8;  // bits per sample; index bits for Palette
};
TTarget requestedTarget(const TIEBitmap& bmp, const TIOParams& p);
// Params describing a layout (for filling the params of a read image).
void setDepth(TIOParams& p, TLayout layout, int bits);

// The profile to embed for a file written in this layout: p.ICC_Profile when it is a well-formed
// ICC profile of the layout's colour model (RGB for RGB, RGBA and palette files; grey for grey
// ones; CMYK for CMYK ones), else none.
QByteArray profileForLayout(const TIOParams& p, TLayout layout);

// A palette copy of bmp with at most maxColours entries (exact colours when they fit,
// else a uniform cube reduced to fit). ie8p bitmaps with a small enough palette are copied.
TIEBitmap toPalette(const TIEBitmap& bmp, int maxColours);
// A palette copy of bmp for a file that marks transparency with one index (alpha below 128):
// transparentIndex is that index, or -1 when every pixel is opaque. A palette image keeps its
// palette and indices where an index no opaque pixel uses (or a free slot) can be the transparent
// one; other images get the exact colours of their opaque pixels when those fit beside it. Only
// when neither fits is the image reduced to maxColours - 1 colours.
TIEBitmap toPaletteWithTransparent(const TIEBitmap& bmp, int maxColours, int& transparentIndex);
// Number of palette entries really used (highest index + 1) of an ie8p bitmap.
int usedPaletteEntries(const TIEBitmap& bmp);

// Row fetchers (x from 0 to width-1) in the byte order the formats use.
void rowRGB8(const TIEBitmap& b, int y, std::uint8_t* rgb);    // R, G, B
void rowRGBA8(const TIEBitmap& b, int y, std::uint8_t* rgba);  // R, G, B, A
void rowGrey8(const TIEBitmap& b, int y, std::uint8_t* g);     // 16-bit grey by its high byte, as GetPixel
void rowGrey16(const TIEBitmap& b, int y, std::uint16_t* g);   // native values
void rowRGB16(const TIEBitmap& b, int y, std::uint16_t* rgb);  // R, G, B native values
void rowAlpha8(const TIEBitmap& b, int y, std::uint8_t* a);
void rowAlpha16(const TIEBitmap& b, int y, std::uint16_t* a);  // the 16-bit alpha where kept, else 8-bit x 257
// Row stores into a bitmap of the matching format.
void storeRGB8(TIEBitmap& b, int y, const std::uint8_t* rgb, int step = 3);  // ie24RGB from R,G,B(,...)
void storeBGR8(TIEBitmap& b, int y, const std::uint8_t* bgr, int step = 3);  // ie24RGB from B,G,R(,...)

// Packs 8-bit indices / levels into rows of 1, 2 or 4 bits (most significant first) and back.
void packBits(const std::uint8_t* in, int n, int bits, std::uint8_t* out);
void unpackBits(const std::uint8_t* in, int n, int bits, std::uint8_t* out);

// Applies an orientation code (1..8 as stored in photo metadata) to the bitmap.
void applyOrientation(TIEBitmap& bmp, int orientation);

// The call that reserves the space of a file rewritten in place (posix_fallocate): tests make
// it answer as a filesystem without reservation does. Gives the previous one.
using TReserveSpace = int (*)(int fd, off_t offset, off_t length);
TReserveSpace SetReserveSpaceForTests(TReserveSpace f);

// Exif blocks: the TIFF structure of the camera metadata (byte order, 42, first directory), as
// the JPEG, PNG, WebP and HEIF files hold it and TIOParams::EXIF_Data keeps it.
// The block without a leading "Exif\0\0" (some writers put it before the TIFF structure).
QByteArray exifWithoutHead(const QByteArray& block);
// The orientation (1..8) of the first directory; 1 when absent or unreadable.
int exifOrientation(const QByteArray& tiff);
// The block as it is kept with a picture whose pixels the reader turned upright: the
// orientation set to 1 and the thumbnail's directory unlinked (it would no longer show the
// picture after edits). Empty when the block is not a readable TIFF structure.
QByteArray keptExif(QByteArray tiff);

}  // namespace ie::codec
