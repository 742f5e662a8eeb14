// PNG: read through libpng; written by our own encoder (filters + libdeflate for the zlib stream).
#include <libdeflate.h>
#include <png.h>

#include <array>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <utility>

#include "imaging/codecs/CodecUtil.h"
#include "imaging/codecs/Formats.h"
#include "imaging/core/Parallel.h"

namespace ie::codec {
namespace {

const QString kFmt = "PNG";
const char kXmpKeyword[] = "XML:com.adobe.xmp";  // the iTXt chunk of the XMP packet

// ---- Reading. The functions that call libpng hold plain data only: libpng leaves them by
// longjmp on an error.

struct PngIn {
  const std::uint8_t* data;
  std::size_t size;
  std::size_t pos;
  const TIESource* src;  // header reads take the chunks from the source instead of data
  char err[256];
  std::uint64_t nextChunk;  // offset of the next chunk header (libpng reads the file in order)
};

// Refuses a chunk whose length field reaches past the end of the file, before libpng allocates
// for its data (libpng's own chunk size limit does not cover text chunks): called with each read
// at the offset of a chunk header.
void checkChunkLength(png_structp png, const PngIn* in, const png_byte* header, std::uint64_t total) {
  const std::uint64_t len = (std::uint64_t(header[0]) << 24) | (header[1] << 16) | (header[2] << 8) | header[3];
  // Image data is inflated as it is read, never held whole: a cut IDAT still gives the header.
  if (std::memcmp(header + 4, "IDAT", 4) == 0 && len <= 0x7FFFFFFFu) return;
  if (len > 0x7FFFFFFFu || in->pos + 12 + len > total) png_error(png, "a chunk is longer than the file");
}

struct PngHeader {
  png_uint_32 w, h;
  int bitDepth, colorType, interlace;
  int numPalette;
  png_color palette[256];
  int numTrns;
  png_byte trnsAlpha[256];
  png_color_16 trnsColor;
  int hasPhys;
  png_uint_32 physX, physY;
  int physUnit;
  png_bytep icc;  // the iCCP profile, held by libpng's info; null when there is none
  png_uint_32 iccLen;
  std::size_t rowBytes;  // after the transforms
};

extern "C" void pngReadFn(png_structp png, png_bytep out, png_size_t n) {
  auto* in = static_cast<PngIn*>(png_get_io_ptr(png));
  if (in->src) {
    std::int64_t got = -1;
    try {
      got = in->src->readAt(std::int64_t(in->pos), out, std::int64_t(n));
    } catch (const std::exception& e) {
      std::snprintf(in->err, sizeof in->err, "%s", e.what());
    }
    if (got < 0) png_longjmp(png, 1);
    if (std::size_t(got) < n) png_error(png, "the file is truncated");
  } else {
    if (n > in->size - in->pos) png_error(png, "the file is truncated");
    std::memcpy(out, in->data + in->pos, n);
  }
  if (in->pos == 0 && in->nextChunk == 0) in->nextChunk = 8;
  if (in->pos == in->nextChunk && n >= 8) {
    const std::uint64_t total = in->src ? std::uint64_t(in->src->size()) : in->size;
    checkChunkLength(png, in, out, total);
    in->nextChunk = in->pos + 12 + ((std::uint64_t(out[0]) << 24) | (out[1] << 16) | (out[2] << 8) | out[3]);
  }
  in->pos += n;
}

extern "C" void pngErrorFn(png_structp png, png_const_charp msg) {
  auto* in = static_cast<PngIn*>(png_get_error_ptr(png));
  std::snprintf(in->err, sizeof in->err, "%s", msg);
  png_longjmp(png, 1);
}

extern "C" void pngWarnFn(png_structp, png_const_charp) {}

int pngBegin(png_structp png, png_infop info, PngHeader* h) {
  if (setjmp(png_jmpbuf(png))) return 0;
  png_set_read_fn(png, png_get_error_ptr(png), pngReadFn);
  png_set_user_limits(png, kMaxBitmapSide, kMaxBitmapSide);
  png_read_info(png, info);
  int bd, ct, il;
  png_get_IHDR(png, info, &h->w, &h->h, &bd, &ct, &il, nullptr, nullptr);
  h->bitDepth = bd;
  h->colorType = ct;
  h->interlace = il;
  h->numPalette = 0;
  png_colorp pal = nullptr;
  int np = 0;
  if (png_get_PLTE(png, info, &pal, &np) && pal) {
    h->numPalette = np > 256 ? 256 : np;
    std::memcpy(h->palette, pal, sizeof(png_color) * std::size_t(h->numPalette));
  }
  h->numTrns = 0;
  png_bytep ta = nullptr;
  int nt = 0;
  png_color_16p tc = nullptr;
  if (png_get_tRNS(png, info, &ta, &nt, &tc)) {
    h->numTrns = nt > 256 ? 256 : nt;
    if (ta && ct == PNG_COLOR_TYPE_PALETTE) std::memcpy(h->trnsAlpha, ta, std::size_t(h->numTrns));
    if (tc) h->trnsColor = *tc;
    if (ct != PNG_COLOR_TYPE_PALETTE) h->numTrns = 1;
  }
  h->hasPhys = png_get_pHYs(png, info, &h->physX, &h->physY, &h->physUnit) ? 1 : 0;
  png_charp iccName = nullptr;
  int iccCompression = 0;
  h->icc = nullptr;
  h->iccLen = 0;
  if (!png_get_iCCP(png, info, &iccName, &iccCompression, &h->icc, &h->iccLen)) {
    h->icc = nullptr;
    h->iccLen = 0;
  }
  return 1;
}

int pngSetup(png_structp png, png_infop info, PngHeader* h, int bgr) {
  if (setjmp(png_jmpbuf(png))) return 0;
  if (h->bitDepth == 16) png_set_swap(png);
  if (h->bitDepth < 8 && !(h->colorType == PNG_COLOR_TYPE_GRAY && h->bitDepth == 1)) png_set_packing(png);
  if (bgr) png_set_bgr(png);
  if (h->interlace != PNG_INTERLACE_NONE) png_set_interlace_handling(png);
  png_read_update_info(png, info);
  h->rowBytes = png_get_rowbytes(png, info);
  return 1;
}

int pngRows(png_structp png, png_bytepp rows) {
  if (setjmp(png_jmpbuf(png))) return 0;
  png_read_image(png, rows);
  return 1;
}

int pngRow(png_structp png, png_bytep row) {
  if (setjmp(png_jmpbuf(png))) return 0;
  png_read_row(png, row, nullptr);
  return 1;
}

struct PngReader {
  PngIn in{};
  PngHeader hdr{};
  png_structp png = nullptr;
  png_infop info = nullptr;

  explicit PngReader(const QByteArray& data) {
    in.data = reinterpret_cast<const std::uint8_t*>(data.constData());
    in.size = std::size_t(data.size());
  }
  // Over a source: libpng takes the chunks up to the first image data and no more.
  explicit PngReader(const TIESource& src) : sig(src.head(8)) {
    in.src = &src;
    in.data = reinterpret_cast<const std::uint8_t*>(sig.constData());
    in.size = std::size_t(sig.size());
  }
  QByteArray sig;
  void begin() {
    if (in.size < 8 || png_sig_cmp(in.data, 0, 8) != 0) fail(kFmt, "not a PNG file");
    png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &in, pngErrorFn, pngWarnFn);
    if (!png) fail(kFmt, "out of memory");
    info = png_create_info_struct(png);
    if (!info) fail(kFmt, "out of memory");
    if (!pngBegin(png, info, &hdr)) error();
  }
  ~PngReader() {
    if (png) png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
  }
  [[noreturn]] void error() { fail(kFmt, in.err[0] ? QString::fromUtf8(in.err) : QString("the file is corrupt")); }

  // The eXIf chunk's block as the file holds it (before the image data); empty when none.
  QByteArray exif() const {
    png_uint_32 n = 0;
    png_bytep e = nullptr;
    if (!png_get_eXIf_1(png, info, &n, &e) || !e || !n) return {};
    return exifWithoutHead(QByteArray(reinterpret_cast<const char*>(e), qsizetype(n)));
  }
  int orientation() const { return exifOrientation(exif()); }

  void params(TIOParams& p) const {
    p.FileType = ioPNG;
    const bool swap = orientation() >= 5;  // the reader turns the pixels upright
    p.Width = p.OriginalWidth = int(swap ? hdr.h : hdr.w);
    p.Height = p.OriginalHeight = int(swap ? hdr.w : hdr.h);
    p.EXIF_Data = keptExif(exif());
    p.XMP_Packet.clear();
    p.ImageCount = 1;
    p.PNG_Interlaced = hdr.interlace != PNG_INTERLACE_NONE;
    // The text chunks libpng has met (those before the image data, and after it when it read them).
    p.PNG_Text.clear();
    png_textp texts = nullptr;
    const int textCount = png_get_text(png, info, &texts, nullptr);
    for (int i = 0; i < textCount && texts; ++i) {
      const png_text& t = texts[i];
      if (!t.key) continue;
      const bool utf8 = t.compression >= PNG_ITXT_COMPRESSION_NONE;
      const QByteArray text(t.text ? t.text : "", qsizetype(utf8 ? t.itxt_length : t.text_length));
      if (std::strcmp(t.key, kXmpKeyword) == 0) {
        p.XMP_Packet = text;
        continue;
      }
      p.PNG_Text.emplace_back(QString::fromLatin1(t.key), utf8 ? QString::fromUtf8(text) : QString::fromLatin1(text));
    }
    p.ICC_Profile = hdr.icc && hdr.iccLen ? QByteArray(reinterpret_cast<const char*>(hdr.icc), qsizetype(hdr.iccLen))
                                          : QByteArray();
    const bool trns = hdr.numTrns > 0;
    switch (hdr.colorType) {
      case PNG_COLOR_TYPE_PALETTE:
        setDepth(p, TLayout::Palette, hdr.bitDepth);
        break;
      case PNG_COLOR_TYPE_GRAY:
        setDepth(p, trns ? TLayout::GreyAlpha : TLayout::Grey, hdr.bitDepth);
        break;
      case PNG_COLOR_TYPE_GRAY_ALPHA:
        setDepth(p, TLayout::GreyAlpha, hdr.bitDepth);
        break;
      case PNG_COLOR_TYPE_RGB:
        setDepth(p, trns ? TLayout::RGBA : TLayout::RGB, hdr.bitDepth);
        break;
      default:
        setDepth(p, TLayout::RGBA, hdr.bitDepth);
        break;
    }
    if (hdr.colorType == PNG_COLOR_TYPE_GRAY && hdr.bitDepth == 1 && !trns) setDepth(p, TLayout::Bilevel, 1);
    if (hdr.hasPhys && hdr.physUnit == PNG_RESOLUTION_METER && hdr.physX > 0 && hdr.physY > 0) {
      p.DpiX = int(hdr.physX * 0.0254 + 0.5);
      p.DpiY = int(hdr.physY * 0.0254 + 0.5);
    }
  }
};

// ---- Fast path for non-interlaced images: the IDAT data inflated in one call by libdeflate and
// unfiltered here, producing rows in the layout the libpng transforms would give.

inline std::uint8_t paethPredict(int a, int b, int c) {
  const int pa = std::abs(b - c), pb = std::abs(a - c), pc = std::abs(a + b - 2 * c);
  return std::uint8_t((pa <= pb && pa <= pc) ? a : pb <= pc ? b : c);
}

// Sub, Average and Paeth for B bytes per pixel with the left pixel kept in registers (the
// byte-wise loop waits on a store and reload per byte).
template <int B>
void unfilterPixels(int type, std::uint8_t* cur, const std::uint8_t* prev, std::size_t n) {
  int a[B], c[B];
  for (int k = 0; k < B; ++k) a[k] = c[k] = 0;
  for (std::size_t i = 0; i + B <= n; i += B) {
    for (int k = 0; k < B; ++k) {
      const int b = prev ? prev[i + k] : 0;
      int v = cur[i + k];
      if (type == 1)
        v += a[k];
      else if (type == 3)
        v += (a[k] + b) >> 1;
      else
        v += paethPredict(a[k], b, c[k]);
      v &= 255;
      cur[i + k] = std::uint8_t(v);
      a[k] = v;
      c[k] = b;
    }
  }
}

void unfilterRow(int type, std::uint8_t* cur, const std::uint8_t* prev, std::size_t n, std::size_t bpp) {
  if (type > 4) fail(kFmt, "the image data is corrupt (unknown filter)");
  if (type == 0) return;
  if (type == 2) {
    if (prev)
      for (std::size_t i = 0; i < n; ++i) cur[i] = std::uint8_t(cur[i] + prev[i]);
    return;
  }
  if (n % bpp == 0) {
    switch (bpp) {
      case 1:
        unfilterPixels<1>(type, cur, prev, n);
        return;
      case 2:
        unfilterPixels<2>(type, cur, prev, n);
        return;
      case 3:
        unfilterPixels<3>(type, cur, prev, n);
        return;
      case 4:
        unfilterPixels<4>(type, cur, prev, n);
        return;
      case 6:
        unfilterPixels<6>(type, cur, prev, n);
        return;
      case 8:
        unfilterPixels<8>(type, cur, prev, n);
        return;
      default:
        break;
    }
  }
  for (std::size_t i = 0; i < n; ++i) {
    const int a = i >= bpp ? cur[i - bpp] : 0, b = prev ? prev[i] : 0, c = (prev && i >= bpp) ? prev[i - bpp] : 0;
    const int pred = type == 1 ? a : type == 3 ? (a + b) >> 1 : paethPredict(a, b, c);
    cur[i] = std::uint8_t(cur[i] + pred);
  }
}

// Returns false when the file should go through libpng instead (interlaced, or data the fast
// path does not judge); throws on corrupt or truncated data.
// prepare() allocates the destination and returns its row pointers; it runs beside the inflating
// (both spend much of their time on fresh memory pages).
bool fastRows(const QByteArray& data, const PngHeader& h, const std::function<png_bytepp()>& prepare, bool bgr) {
  if (h.interlace != PNG_INTERLACE_NONE) return false;
  const int channels = h.colorType == PNG_COLOR_TYPE_RGB          ? 3
                       : h.colorType == PNG_COLOR_TYPE_RGB_ALPHA  ? 4
                       : h.colorType == PNG_COLOR_TYPE_GRAY_ALPHA ? 2
                                                                  : 1;
  const std::size_t bitsPerPixel = std::size_t(channels) * h.bitDepth;
  const std::size_t rowBytes = (std::size_t(h.w) * bitsPerPixel + 7) / 8;
  const std::size_t bpp = std::max<std::size_t>(1, bitsPerPixel / 8);
  const std::size_t total = (rowBytes + 1) * h.h;
  // Gather the IDAT payloads, checking each chunk's CRC.
  TByteReader r(kFmt, data);
  r.seek(8);
  QByteArray z;
  const std::uint8_t* single = nullptr;  // the payload when there is one IDAT chunk
  std::size_t singleLen = 0;
  int idats = 0;
  bool seenIdat = false, ended = false;
  while (!r.atEnd()) {
    const std::uint32_t len = r.u32be();
    const std::uint8_t* type = r.take(4);
    if (len > r.left()) r.truncated();
    const std::uint8_t* payload = r.take(len);
    const std::uint32_t crc = r.u32be();
    const bool idat = std::memcmp(type, "IDAT", 4) == 0;
    if (idat) {
      if (libdeflate_crc32(libdeflate_crc32(0, type, 4), payload, len) != crc)
        fail(kFmt, "the image data is corrupt (CRC error)");
      if (ended) return false;
      if (++idats == 1) {
        single = payload;
        singleLen = len;
      } else {
        if (idats == 2) z.append(reinterpret_cast<const char*>(single), qsizetype(singleLen));
        z.append(reinterpret_cast<const char*>(payload), qsizetype(len));
      }
      seenIdat = true;
    } else if (seenIdat) {
      ended = true;
      if (std::memcmp(type, "IEND", 4) == 0) break;
    }
  }
  if (!seenIdat) fail(kFmt, "the file has no image data");
  if (idats > 1) {
    single = reinterpret_cast<const std::uint8_t*>(z.constData());
    singleLen = std::size_t(z.size());
  }
  if (std::int64_t(total) + z.size() > DecodeLimit()) fail(kFmt, "the image is over the decoding memory limit");
  TScratch raw(total);
  png_bytepp rows = nullptr;
  // Helper work on the engine's pool (run here, after the inflating, when no pool thread takes it).
  std::atomic<bool> stop{false};
  TaskGroup helpers;
  // Small images are not worth a task.
  if (total >= (std::size_t(4) << 20))
    helpers.Run([&] { rows = prepare(); });
  else
    rows = prepare();
  // Large images: another task maps the inflate buffer's pages ahead of the decompressor.
  if (total >= (std::size_t(16) << 20) && raw.mapped()) helpers.Run([&] { raw.populate(stop); });
  libdeflate_decompressor* dec = libdeflate_alloc_decompressor();
  std::size_t got = 0;
  const libdeflate_result rc =
      dec ? libdeflate_zlib_decompress(dec, single, singleLen, raw.data(), total, &got) : LIBDEFLATE_BAD_DATA;
  if (dec) libdeflate_free_decompressor(dec);
  stop = true;
  helpers.Wait();
  if (!dec) fail(kFmt, "out of memory");
  if (rc == LIBDEFLATE_INSUFFICIENT_SPACE) return false;  // more data than the image needs: let libpng judge
  if (rc == LIBDEFLATE_SHORT_OUTPUT || (rc == LIBDEFLATE_SUCCESS && got < total))
    fail(kFmt, "not enough image data (the file is truncated)");
  if (rc != LIBDEFLATE_SUCCESS) fail(kFmt, ended ? "the image data is corrupt" : "the file is truncated");
  const bool unpack = h.bitDepth < 8 && !(h.colorType == PNG_COLOR_TYPE_GRAY && h.bitDepth == 1);
  for (std::uint32_t y = 0; y < h.h; ++y) {
    std::uint8_t* line = raw.data() + (rowBytes + 1) * y;
    unfilterRow(line[0], line + 1, y ? raw.data() + (rowBytes + 1) * (y - 1) + 1 : nullptr, rowBytes, bpp);
    const std::uint8_t* s = line + 1;
    std::uint8_t* d = rows[y];
    if (h.bitDepth == 16) {
      for (std::size_t i = 0; i + 1 < rowBytes; i += 2) {
        d[i] = s[i + 1];
        d[i + 1] = s[i];
      }
    } else if (unpack) {
      unpackBits(s, int(h.w) * channels, h.bitDepth, d);
    } else if (bgr && channels >= 3) {
      for (std::uint32_t x = 0; x < h.w; ++x, s += channels, d += channels) {
        d[0] = s[2];
        d[1] = s[1];
        d[2] = s[0];
        if (channels == 4) d[3] = s[3];
      }
    } else {
      std::memcpy(d, s, rowBytes);
    }
  }
  return true;
}

// Files up to WholeFileReadLimit(), and bytes already in memory, take the fast path, which holds the
// file and inflates the image data in one call (about 1.4 x faster than inflating chunk by chunk).
// A larger file is decoded as libpng takes its chunks from the source, row by row: what is held
// is the bitmap and a row.
void readPng(const TIESource& src, TIEBitmap& bmp, TIOParams& p) {
  const bool stream = src.isFile() && src.size() > WholeFileReadLimit();
  const QByteArray data = stream ? QByteArray() : src.bytes();
  std::optional<PngReader> reader;
  if (stream)
    reader.emplace(src);
  else
    reader.emplace(data);
  PngReader& r = *reader;
  r.begin();
  const PngHeader& h = r.hdr;
  const int w = int(h.w), hh = int(h.h);
  TIEPixelFormat pf = ie24RGB;
  bool direct = true;  // rows decode straight into the bitmap
  switch (h.colorType) {
    case PNG_COLOR_TYPE_PALETTE:
      pf = ie8p;
      break;
    case PNG_COLOR_TYPE_GRAY:
      pf = h.bitDepth == 1 ? ie1g : h.bitDepth == 16 ? ie16g : ie8g;
      break;
    case PNG_COLOR_TYPE_GRAY_ALPHA:
      pf = h.bitDepth == 16 ? ie16g : ie8g;
      direct = false;
      break;
    case PNG_COLOR_TYPE_RGB:
      pf = h.bitDepth == 16 ? ie48RGB : ie24RGB;
      break;
    default:
      pf = h.bitDepth == 16 ? ie48RGB : ie24RGB;
      direct = false;
      break;
  }
  const int channels = png_get_channels(r.png, r.info);
  const std::int64_t tmpBytes = direct ? 0 : std::int64_t(w) * hh * channels * (h.bitDepth == 16 ? 2 : 1);
  // Working memory: the libpng path needs tmpBytes, the fast path the inflated rows too.
  checkSize(kFmt, w, hh, pf, tmpBytes + std::int64_t(hh) * 8 + std::int64_t(png_get_rowbytes(r.png, r.info) + 1) * hh);
  const bool bgr = h.colorType == PNG_COLOR_TYPE_RGB || h.colorType == PNG_COLOR_TYPE_RGB_ALPHA;
  if (!pngSetup(r.png, r.info, &r.hdr, bgr && h.bitDepth == 8)) r.error();

  std::vector<std::uint8_t> tmp;
  std::vector<png_bytep> rows(static_cast<std::size_t>(hh));
  bool prepared = false;
  auto prepare = [&]() -> png_bytepp {
    if (prepared) return rows.data();
    prepared = true;
    bmp.Allocate(w, hh, pf);
    if (direct) {
      if (r.hdr.rowBytes > std::size_t(bmp.RowLen())) fail(kFmt, "unexpected row size");
      for (int y = 0; y < hh; ++y) rows[std::size_t(y)] = bmp.Scanline(y);
    } else {
      tmp.resize(r.hdr.rowBytes * std::size_t(hh));
      for (int y = 0; y < hh; ++y) rows[std::size_t(y)] = tmp.data() + r.hdr.rowBytes * std::size_t(y);
    }
    return rows.data();
  };
  // Rows with alpha are split into the bitmap and its alpha channel as they come.
  TIEBitmap alpha16;  // 16-bit alpha as the file holds it
  auto splitRow = [&](int y, const std::uint8_t* row) {
    std::uint8_t* al = bmp.AlphaChannel()->Scanline(y);
    if (h.bitDepth == 16 && alpha16.IsEmpty()) alpha16.Allocate(w, hh, ie16g);
    auto* a16 = h.bitDepth == 16 ? reinterpret_cast<std::uint16_t*>(alpha16.Scanline(y)) : nullptr;
    if (h.colorType == PNG_COLOR_TYPE_GRAY_ALPHA) {
      if (h.bitDepth == 16) {
        const auto* s = reinterpret_cast<const std::uint16_t*>(row);
        auto* d = reinterpret_cast<std::uint16_t*>(bmp.Scanline(y));
        for (int x = 0; x < w; ++x) {
          d[x] = s[2 * x];
          a16[x] = s[2 * x + 1];
          al[x] = Alpha16To8(a16[x]);
        }
      } else {
        std::uint8_t* d = bmp.Scanline(y);
        for (int x = 0; x < w; ++x) {
          d[x] = row[2 * x];
          al[x] = row[2 * x + 1];
        }
      }
    } else if (h.bitDepth == 16) {  // RGBA
      const auto* s = reinterpret_cast<const std::uint16_t*>(row);
      auto* d = reinterpret_cast<std::uint16_t*>(bmp.Scanline(y));
      for (int x = 0; x < w; ++x, s += 4, d += 3) {
        d[0] = s[0];
        d[1] = s[1];
        d[2] = s[2];
        a16[x] = s[3];
        al[x] = Alpha16To8(s[3]);
      }
    } else {
      const std::uint8_t* s = row;
      std::uint8_t* d = bmp.Scanline(y);
      for (int x = 0; x < w; ++x, s += 4, d += 3) {
        d[0] = s[0];
        d[1] = s[1];
        d[2] = s[2];
        al[x] = s[3];
      }
    }
  };
  bool split = false;  // the alpha rows are already split
  if (stream && !direct && h.interlace == PNG_INTERLACE_NONE) {
    bmp.Allocate(w, hh, pf);
    std::vector<std::uint8_t> row(r.hdr.rowBytes);
    for (int y = 0; y < hh; ++y) {
      if (!pngRow(r.png, row.data())) r.error();
      splitRow(y, row.data());
    }
    split = true;
  } else if (stream) {
    if (!pngRows(r.png, prepare())) r.error();
  } else if (!fastRows(data, r.hdr, prepare, bgr && h.bitDepth == 8) && !pngRows(r.png, prepare())) {
    r.error();
  }

  if (pf == ie8p) {
    auto& pal = bmp.Palette();
    pal.assign(std::size_t(std::max(h.numPalette, 1)), TRGB{});
    for (int i = 0; i < h.numPalette; ++i)
      pal[std::size_t(i)] = TRGB{h.palette[i].blue, h.palette[i].green, h.palette[i].red};
    // Indices past the palette are shown black.
    int maxIdx = 0;
    for (int y = 0; y < hh; ++y)
      for (int x = 0; x < w; ++x) maxIdx = std::max(maxIdx, int(bmp.Scanline(y)[x]));
    if (maxIdx >= int(pal.size())) pal.resize(std::size_t(maxIdx + 1));
    if (h.numTrns > 0) {
      TIEBitmap* a = bmp.AlphaChannel();
      for (int y = 0; y < hh; ++y) {
        const std::uint8_t* s = bmp.Scanline(y);
        std::uint8_t* d = a->Scanline(y);
        for (int x = 0; x < w; ++x) d[x] = s[x] < h.numTrns ? h.trnsAlpha[s[x]] : 255;
      }
    }
  } else if (h.colorType == PNG_COLOR_TYPE_GRAY) {
    const int maxv = (1 << h.bitDepth) - 1;
    if (h.numTrns > 0) {
      TIEBitmap* a = bmp.AlphaChannel();
      const int key = h.trnsColor.gray & maxv;
      for (int y = 0; y < hh; ++y) {
        std::uint8_t* d = a->Scanline(y);
        for (int x = 0; x < w; ++x) {
          int v;
          if (h.bitDepth == 1)
            v = (bmp.Scanline(y)[x >> 3] >> (7 - (x & 7))) & 1;
          else if (h.bitDepth == 16)
            v = reinterpret_cast<const std::uint16_t*>(bmp.Scanline(y))[x];
          else
            v = bmp.Scanline(y)[x];
          d[x] = v == key ? 0 : 255;
        }
      }
    }
    if (h.bitDepth == 2 || h.bitDepth == 4)
      for (int y = 0; y < hh; ++y) {
        std::uint8_t* d = bmp.Scanline(y);
        for (int x = 0; x < w; ++x) d[x] = std::uint8_t(d[x] * 255 / maxv);
      }
  } else if (h.colorType == PNG_COLOR_TYPE_RGB) {
    if (h.numTrns > 0) {
      TIEBitmap* a = bmp.AlphaChannel();
      for (int y = 0; y < hh; ++y) {
        std::uint8_t* d = a->Scanline(y);
        for (int x = 0; x < w; ++x) {
          bool key;
          if (h.bitDepth == 16) {
            const std::uint16_t* s = reinterpret_cast<const std::uint16_t*>(bmp.Scanline(y)) + x * 3;
            key = s[0] == h.trnsColor.red && s[1] == h.trnsColor.green && s[2] == h.trnsColor.blue;
          } else {
            const std::uint8_t* s = bmp.Scanline(y) + x * 3;  // B, G, R
            key = s[2] == h.trnsColor.red && s[1] == h.trnsColor.green && s[0] == h.trnsColor.blue;
          }
          d[x] = key ? 0 : 255;
        }
      }
    }
  } else if (!split) {  // grey with alpha, RGBA
    for (int y = 0; y < hh; ++y) splitRow(y, rows[std::size_t(y)]);
  }
  if (!alpha16.IsEmpty()) bmp.SetAlphaChannel16(std::move(alpha16));
  applyOrientation(bmp, r.orientation());
  r.params(p);
}

void readPngHeader(const TIESource& src, TIOParams& p) {
  PngReader r(src);
  r.begin();
  r.params(p);
}

// ---- Writing.

struct Chunks {
  QByteArray out;
  void chunk(const char* type, const std::uint8_t* data, std::size_t n) {
    TByteWriter w;
    w.u32be(std::uint32_t(n));
    w.bytes(type, 4);
    w.bytes(data, n);
    std::uint32_t crc = libdeflate_crc32(0, type, 4);
    if (n) crc = libdeflate_crc32(crc, data, n);
    w.u32be(crc);
    out.append(w.buf);
  }
  void chunk(const char* type, const QByteArray& a) {
    chunk(type, reinterpret_cast<const std::uint8_t*>(a.constData()), std::size_t(a.size()));
  }
};

inline int paeth(int a, int b, int c) {
  const int p = a + b - c;
  const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
  return (pa <= pb && pa <= pc) ? a : pb <= pc ? b : c;
}

// Filters one row (n bytes, bpp bytes per complete pixel) into out (1 + n bytes).
void filterRow(const std::uint8_t* cur, const std::uint8_t* prev, std::size_t n, int bpp, bool adaptive,
               std::uint8_t* out, std::vector<std::uint8_t>& scratch) {
  if (!adaptive) {
    out[0] = 0;
    std::memcpy(out + 1, cur, n);
    return;
  }
  scratch.resize(4 * n);
  std::uint8_t* f[4] = {scratch.data(), scratch.data() + n, scratch.data() + 2 * n, scratch.data() + 3 * n};
  std::uint64_t sum[5] = {0, 0, 0, 0, 0};
  for (std::size_t i = 0; i < n; ++i) {
    const int x = cur[i];
    const int a = i >= std::size_t(bpp) ? cur[i - bpp] : 0;
    const int b = prev ? prev[i] : 0;
    const int c = (prev && i >= std::size_t(bpp)) ? prev[i - bpp] : 0;
    const std::uint8_t v1 = std::uint8_t(x - a), v2 = std::uint8_t(x - b), v3 = std::uint8_t(x - ((a + b) >> 1)),
                       v4 = std::uint8_t(x - paeth(a, b, c));
    f[0][i] = v1;
    f[1][i] = v2;
    f[2][i] = v3;
    f[3][i] = v4;
    sum[0] += std::uint8_t(x) < 128 ? x : 256 - x;
    sum[1] += v1 < 128 ? v1 : 256 - v1;
    sum[2] += v2 < 128 ? v2 : 256 - v2;
    sum[3] += v3 < 128 ? v3 : 256 - v3;
    sum[4] += v4 < 128 ? v4 : 256 - v4;
  }
  int best = 0;
  for (int k = 1; k < 5; ++k)
    if (sum[k] < sum[best]) best = k;
  out[0] = std::uint8_t(best);
  std::memcpy(out + 1, best == 0 ? cur : f[best - 1], n);
}

// ---- The zlib stream, deflated a band of rows at a time.
//
// Each band is compressed on its own by libdeflate, which ends its output with a final block.
// Bands but the last are made joinable: the final flag of their last block is cleared and an
// empty stored block aligns the end to a byte (what a sync flush writes), so the bands follow
// one another as one deflate stream. Finding the last block takes a walk over the band's blocks.

class TBitWalk {
 public:
  // data must have 8 readable bytes past n.
  TBitWalk(const std::uint8_t* data, std::size_t n) : p_(data), n_(n) {}
  std::uint32_t peek(int k) const {
    std::uint64_t v;
    std::memcpy(&v, p_ + (pos_ >> 3), 8);
    return std::uint32_t((v >> (pos_ & 7)) & ((std::uint64_t(1) << k) - 1));
  }
  void skip(std::size_t k) {
    pos_ += k;
    if (pos_ > 8 * n_) throw TCodecError("PNG: compression failed");
  }
  std::uint32_t bits(int k) {
    const std::uint32_t v = peek(k);
    skip(std::size_t(k));
    return v;
  }
  std::size_t pos() const { return pos_; }
  void align() { pos_ = (pos_ + 7) & ~std::size_t(7); }

 private:
  const std::uint8_t* p_;
  std::size_t n_;
  std::size_t pos_ = 0;
};

// A canonical code as a full lookup over its longest code's bits: symbol | length << 9 (0 where
// no code).
struct THuffTable {
  std::vector<std::uint16_t> t;
  int bits = 1;
  void build(const std::uint8_t* lens, int n) {
    int count[16] = {0}, next[16] = {0};
    for (int i = 0; i < n; ++i) ++count[lens[i]];
    count[0] = 0;
    bits = 1;
    for (int l = 1; l < 16; ++l)
      if (count[l]) bits = l;
    for (int l = 1, code = 0; l < 16; ++l) {
      code = (code + count[l - 1]) << 1;
      next[l] = code;
    }
    const int size = 1 << bits;
    t.assign(std::size_t(size), 0);
    for (int s = 0; s < n; ++s) {
      const int l = lens[s];
      if (!l) continue;
      const int code = next[l]++;
      int r = 0;
      for (int b = 0; b < l; ++b) r |= ((code >> b) & 1) << (l - 1 - b);
      for (int k = r; k < size; k += 1 << l) t[std::size_t(k)] = std::uint16_t(s | (l << 9));
    }
  }
  int decode(TBitWalk& in) const {
    const std::uint16_t e = t[in.peek(bits)];
    if (!e) throw TCodecError("PNG: compression failed");
    in.skip(e >> 9);
    return e & 511;
  }
};

// The walk over a block's symbols only skips them. A lookup of the next 11 bits gives what they
// hold: one or more whole literals, or a length code with its extra bits (a distance follows), or
// the end of the block, with the bits to skip; codes longer than that go through the full table.
// Several literals a step keep the walk at a small part of the compressor's time.
struct TSkipTable {
  static constexpr int kBits = 11;
  // bits 0-5: bits to skip; bits 6-7: kind.
  enum : std::uint8_t { kLiterals = 0, kMatch = 1 << 6, kEnd = 2 << 6, kSlow = 3 << 6 };
  std::uint8_t t[1 << kBits];
  int bits = 1;
  const THuffTable* full = nullptr;
  const std::uint8_t* extra = nullptr;
  int endSymbol = 256;  // -1: a distance code
  void build(const THuffTable& h, const std::uint8_t* extraBits, int endSym) {
    full = &h;
    extra = extraBits;
    endSymbol = endSym;
    bits = std::min(h.bits, kBits);
    const int size = 1 << bits;
    const int hmask = (1 << h.bits) - 1;
    for (int i = 0; i < size; ++i) {
      int used = 0;
      std::uint8_t kind = kLiterals;
      for (int n = 0; n < 4; ++n) {
        const std::uint16_t e = h.t[std::size_t((i >> used) & hmask)];
        const int len = e >> 9, sym = e & 511;
        if (!e || used + len > bits) {
          if (n == 0) kind = kSlow;
          break;
        }
        if (endSym < 0) {  // distance: one code with its extra bits
          if (sym > 29)
            kind = kSlow;
          else
            used += len + extra[sym];
          break;
        }
        if (sym < 256) {
          used += len;
          continue;
        }
        if (n > 0) break;  // a literal run ends before a length or the end
        if (sym == endSym) {
          kind = kEnd;
          used = len;
        } else if (sym > 285) {
          kind = kSlow;
        } else {
          kind = kMatch;
          used = len + extra[sym - 257];
        }
        break;
      }
      t[i] = std::uint8_t(kind | (kind == kSlow ? 0 : used));
    }
  }
  // The slow path: one symbol through the full table; returns its kind and adds its bits.
  std::uint8_t slow(std::uint64_t v, std::size_t& pos) const {
    const std::uint16_t e = full->t[std::size_t(v & ((std::uint64_t(1) << full->bits) - 1))];
    if (!e) throw TCodecError("PNG: compression failed");
    const int len = e >> 9, sym = e & 511;
    if (endSymbol < 0) {
      if (sym > 29) throw TCodecError("PNG: compression failed");
      pos += std::size_t(len + extra[sym]);
      return kLiterals;
    }
    if (sym < 256) {
      pos += std::size_t(len);
      return kLiterals;
    }
    if (sym == endSymbol) {
      pos += std::size_t(len);
      return kEnd;
    }
    if (sym > 285) throw TCodecError("PNG: compression failed");
    pos += std::size_t(len + extra[sym - 257]);
    return kMatch;
  }
};

// Skips the symbols of a Huffman-coded block from bit pos to the end of its end-of-block code.
std::size_t skipSymbols(const std::uint8_t* data, std::size_t n, std::size_t pos, const TSkipTable& lit,
                        const TSkipTable& dist) {
  const std::uint64_t lmask = (std::uint64_t(1) << lit.bits) - 1, dmask = (std::uint64_t(1) << dist.bits) - 1;
  const std::size_t limit = 8 * n;
  auto load = [&](std::size_t at) {
    std::uint64_t v;
    std::memcpy(&v, data + (at >> 3), 8);
    return v >> (at & 7);
  };
  for (;;) {
    if (pos > limit) throw TCodecError("PNG: compression failed");
    const std::uint64_t v = load(pos);
    const std::uint8_t e = lit.t[v & lmask];
    std::uint8_t kind = e & 0xC0u;
    if (kind == TSkipTable::kLiterals) {
      pos += e & 63u;
      continue;
    }
    if (kind == TSkipTable::kSlow) {
      kind = lit.slow(v, pos);
    } else {
      pos += e & 63u;
    }
    if (kind == TSkipTable::kLiterals) continue;
    if (kind == TSkipTable::kEnd) {
      if (pos > limit) throw TCodecError("PNG: compression failed");
      return pos;
    }
    // A distance code.
    const std::uint64_t dv = load(pos);
    const std::uint8_t d = dist.t[dv & dmask];
    if ((d & 0xC0u) == TSkipTable::kSlow)
      dist.slow(dv, pos);
    else
      pos += d & 63u;
  }
}

// Start and end bit of the final block of a deflate stream.
std::pair<std::size_t, std::size_t> finalBlock(const std::uint8_t* data, std::size_t n) {
  static const std::uint8_t lenExtra[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                            2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
  static const std::uint8_t distExtra[30] = {0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                             6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};
  static const std::uint8_t order[19] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};
  TBitWalk in(data, n);
  THuffTable lit, dist, clt, fixedLit, fixedDist;
  TSkipTable litSkip, distSkip, fixedLitSkip, fixedDistSkip;
  bool fixedBuilt = false, fixedSkipBuilt = false;
  for (;;) {
    const std::size_t start = in.pos();
    const bool last = in.bits(1);
    const int type = int(in.bits(2));
    if (type == 0) {
      in.align();
      const std::uint32_t len = in.bits(16);
      in.skip(16 + 8 * std::size_t(len));
    } else if (type == 1 || type == 2) {
      const THuffTable* L = &lit;
      const THuffTable* D = &dist;
      if (type == 1) {
        if (!fixedBuilt) {
          std::uint8_t l[288], d[30];
          for (int i = 0; i < 288; ++i) l[i] = i < 144 ? 8 : i < 256 ? 9 : i < 280 ? 7 : 8;
          std::fill(d, d + 30, std::uint8_t(5));
          fixedLit.build(l, 288);
          fixedDist.build(d, 30);
          fixedBuilt = true;
        }
        L = &fixedLit;
        D = &fixedDist;
      } else {
        const int hlit = int(in.bits(5)) + 257, hdist = int(in.bits(5)) + 1, hclen = int(in.bits(4)) + 4;
        std::uint8_t cl[19] = {0};
        for (int i = 0; i < hclen; ++i) cl[order[i]] = std::uint8_t(in.bits(3));
        clt.build(cl, 19);
        std::uint8_t lens[320] = {0};
        for (int i = 0; i < hlit + hdist;) {
          const int s = clt.decode(in);
          if (s < 16) {
            lens[i++] = std::uint8_t(s);
            continue;
          }
          int rep = 0;
          std::uint8_t v = 0;
          if (s == 16) {
            if (!i) throw TCodecError("PNG: compression failed");
            v = lens[i - 1];
            rep = 3 + int(in.bits(2));
          } else if (s == 17) {
            rep = 3 + int(in.bits(3));
          } else {
            rep = 11 + int(in.bits(7));
          }
          if (i + rep > hlit + hdist) throw TCodecError("PNG: compression failed");
          while (rep--) lens[i++] = v;
        }
        lit.build(lens, hlit);
        dist.build(lens + hlit, hdist);
      }
      const TSkipTable* SL = &litSkip;
      const TSkipTable* SD = &distSkip;
      if (type == 1) {
        if (!fixedSkipBuilt) {
          fixedLitSkip.build(fixedLit, lenExtra, 256);
          fixedDistSkip.build(fixedDist, distExtra, -1);
          fixedSkipBuilt = true;
        }
        SL = &fixedLitSkip;
        SD = &fixedDistSkip;
      } else {
        litSkip.build(*L, lenExtra, 256);
        distSkip.build(*D, distExtra, -1);
      }
      in.skip(skipSymbols(data, n, in.pos(), *SL, *SD) - in.pos());
    } else {
      throw TCodecError("PNG: compression failed");
    }
    if (last) return {start, in.pos()};
  }
}

struct TCompressorFree {
  void operator()(libdeflate_compressor* c) const { libdeflate_free_compressor(c); }
};
using TCompressor = std::unique_ptr<libdeflate_compressor, TCompressorFree>;

// Deflates bands of filtered rows into one zlib stream.
class TBandDeflater {
 public:
  explicit TBandDeflater(int level) : level_(level) {}
  // The compressed band in out (raw deflate; joinable unless last). Thread-safe.
  // comp: a compressor of the level, used by one thread at a time (made on first use).
  void compress(const std::uint8_t* data, std::size_t n, bool last, std::vector<std::uint8_t>& out,
                TCompressor& slot) const {
    if (!slot) slot.reset(libdeflate_alloc_compressor(level_));
    libdeflate_compressor* comp = slot.get();
    if (!comp) fail(kFmt, "out of memory");
    out.resize(libdeflate_deflate_compress_bound(comp, n) + 16);
    std::size_t zn = libdeflate_deflate_compress(comp, data, n, out.data(), out.size() - 16);
    if (zn == 0) fail(kFmt, "compression failed");
    if (!last) {
      std::fill(out.begin() + std::ptrdiff_t(zn), out.end(), std::uint8_t(0));
      const auto [start, end] = finalBlock(out.data(), zn);
      out[start >> 3] &= std::uint8_t(~(1u << (start & 7)));
      // An empty stored block: its 3 header bits (all 0) at the end, then to the next byte.
      const std::size_t at = (end + 3 + 7) >> 3;
      if (end & 7) out[end >> 3] &= std::uint8_t((1u << (end & 7)) - 1);
      for (std::size_t i = (end + 7) >> 3; i < at; ++i) out[i] = 0;
      const std::uint8_t stored[4] = {0, 0, 0xFF, 0xFF};
      std::memcpy(out.data() + at, stored, 4);
      zn = at + 4;
    }
    out.resize(zn);
  }
  // The two zlib header bytes for the level.
  std::array<std::uint8_t, 2> header() const {
    const std::uint8_t flg = level_ < 2 ? 0x01 : level_ < 6 ? 0x5E : level_ == 6 ? 0x9C : 0xDA;
    return {0x78, flg};
  }

 private:
  int level_;
};

// IDAT chunks written straight to the device: one chunk whose length is set at the end where
// the device can seek back (readers then inflate the data where it lies), else a chunk a band.
class TIdatWriter {
 public:
  explicit TIdatWriter(QIODevice& out) : out_(out), seekable_(!out.isSequential()) {}
  void write(const std::uint8_t* d, std::size_t n) {
    if (!seekable_) {
      open(n);
      put(d, n);
      close();
      return;
    }
    while (n) {
      if (!open_) open();
      const std::size_t k = std::min<std::size_t>(n, kIdat - inChunk_);
      put(d, k);
      d += k;
      n -= k;
      if (inChunk_ == kIdat) close();
    }
  }
  void finish() {
    if (open_) close();
  }

 private:
  static constexpr std::size_t kIdat = 0x7FFFF000;
  // A chunk of n bytes; the length is set on closing where the device seeks.
  void open(std::size_t n = 0) {
    lenAt_ = out_.pos();
    const std::uint8_t h[8] = {
        std::uint8_t(n >> 24), std::uint8_t(n >> 16), std::uint8_t(n >> 8), std::uint8_t(n), 'I', 'D', 'A', 'T'};
    writeAll(out_, h, 8);
    crc_ = libdeflate_crc32(0, h + 4, 4);
    inChunk_ = 0;
    open_ = true;
  }
  void put(const std::uint8_t* d, std::size_t n) {
    writeAll(out_, d, std::int64_t(n));
    crc_ = libdeflate_crc32(crc_, d, n);
    inChunk_ += n;
  }
  void close() {
    const std::uint8_t c[4] = {std::uint8_t(crc_ >> 24), std::uint8_t(crc_ >> 16), std::uint8_t(crc_ >> 8),
                               std::uint8_t(crc_)};
    writeAll(out_, c, 4);
    const std::uint8_t l[4] = {std::uint8_t(inChunk_ >> 24), std::uint8_t(inChunk_ >> 16), std::uint8_t(inChunk_ >> 8),
                               std::uint8_t(inChunk_)};
    if (seekable_) {
      const qint64 endAt = out_.pos();
      if (!out_.seek(lenAt_)) fail(kFmt, "cannot write the file");
      writeAll(out_, l, 4);
      if (!out_.seek(endAt)) fail(kFmt, "cannot write the file");
    }
    open_ = false;
  }
  QIODevice& out_;
  bool seekable_;
  bool open_ = false;
  qint64 lenAt_ = 0;
  std::size_t inChunk_ = 0;
  std::uint32_t crc_ = 0;
};

void writeChunk(QIODevice& out, const char* type, const std::uint8_t* data, std::size_t n) {
  Chunks c;
  c.chunk(type, data, n);
  writeAll(out, c.out.constData(), c.out.size());
}
void writeChunk(QIODevice& out, const char* type, const QByteArray& a) {
  writeChunk(out, type, reinterpret_cast<const std::uint8_t*>(a.constData()), std::size_t(a.size()));
}

// A palette of the exact colours with their alpha, when at most maxColours pairs occur: entries
// that are not opaque come first, so that tRNS (their alpha) stays short. False when more occur.
bool alphaPalette(const TIEBitmap& src, int maxColours, TIEBitmap& pal, std::vector<std::uint8_t>& trns) {
  const int w = src.Width(), h = src.Height();
  std::map<std::uint32_t, int> seen;  // A, R, G, B
  // The colour of a fully transparent pixel is not seen: one entry serves them all.
  auto key = [&](int x, int y) -> std::uint32_t {
    const std::uint32_t a = src.Alpha(x, y);
    if (!a) return 0;
    const TRGB c = src.GetPixel(x, y);
    return (a << 24) | (c.r << 16) | (c.g << 8) | c.b;
  };
  // Neighbours mostly repeat a pair: the last one found is kept aside.
  std::uint32_t last = 0xFFFFFFFFu;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const std::uint32_t k = key(x, y);
      if (k == last) continue;
      last = k;
      if (seen.emplace(k, 0).second && int(seen.size()) > maxColours) return false;
    }
  // Translucent entries first (keys below 255 << 24), in the order of their alpha.
  std::vector<std::uint32_t> keys;
  for (auto& [k, i] : seen) keys.push_back(k);
  std::stable_partition(keys.begin(), keys.end(), [](std::uint32_t k) { return (k >> 24) != 255; });
  pal.Allocate(w, h, ie8p);
  pal.Palette().clear();
  trns.clear();
  for (std::size_t i = 0; i < keys.size(); ++i) {
    const std::uint32_t k = keys[i];
    seen[k] = int(i);
    pal.Palette().push_back(TRGB{std::uint8_t(k), std::uint8_t(k >> 8), std::uint8_t(k >> 16)});
    if ((k >> 24) != 255) trns.push_back(std::uint8_t(k >> 24));
  }
  last = 0xFFFFFFFFu;
  std::uint8_t lastIndex = 0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const std::uint32_t k = key(x, y);
      if (k != last) {
        last = k;
        lastIndex = std::uint8_t(seen[k]);
      }
      pal.Scanline(y)[x] = lastIndex;
    }
  return true;
}

// The palette image as it stands, with the alpha of each index in tRNS, when every pixel of an
// index has the same alpha and the palette fits maxColours. False otherwise.
bool ownPaletteAlpha(const TIEBitmap& src, int maxColours, TIEBitmap& pal, std::vector<std::uint8_t>& trns) {
  if (src.PixelFormat() != ie8p || !src.HasAlphaChannel()) return false;
  const int size = std::max(src.PaletteLength(), usedPaletteEntries(src));
  if (size > maxColours) return false;
  std::vector<int> alphaOf(256, -1);
  const TIEBitmap* a = src.AlphaChannelPtr();
  for (int y = 0; y < src.Height(); ++y) {
    const std::uint8_t* s = src.Scanline(y);
    const std::uint8_t* as = a->Scanline(y);
    for (int x = 0; x < src.Width(); ++x) {
      int& v = alphaOf[s[x]];
      if (v < 0)
        v = as[x];
      else if (v != as[x])
        return false;
    }
  }
  int last = -1;
  for (int i = 0; i < size; ++i)
    if (alphaOf[std::size_t(i)] >= 0 && alphaOf[std::size_t(i)] != 255) last = i;
  trns.assign(std::size_t(last + 1), 255);
  for (int i = 0; i <= last; ++i)
    if (alphaOf[std::size_t(i)] >= 0) trns[std::size_t(i)] = std::uint8_t(alphaOf[std::size_t(i)]);
  pal = src;
  pal.RemoveAlphaChannel();
  pal.Palette().resize(std::size_t(size));
  return true;
}

// True when every alpha value is 0 or 255.
bool binaryAlpha(const TIEBitmap& src) {
  const TIEBitmap* a = src.AlphaChannelPtr();
  if (!a) return true;
  for (int y = 0; y < src.Height(); ++y) {
    const std::uint8_t* s = a->Scanline(y);
    for (int x = 0; x < src.Width(); ++x)
      if (s[x] != 0 && s[x] != 255) return false;
  }
  return true;
}

void writePng(const TIEBitmap& src, const TIOParams& p, QIODevice& out) {
  if (src.IsEmpty()) fail(kFmt, "the image is empty");
  TTarget t = requestedTarget(src, p);
  if (t.layout == TLayout::CMYK) t = {TLayout::RGB, 8};
  const int w = src.Width(), h = src.Height();
  const bool hasAlpha = src.HasAlphaChannel() && !src.IsAllOpaque();

  TIEBitmap pal;  // palette image when writing indices
  int colorType = 0, bitDepth = t.bits, channels = 1;
  int transparentIndex = -1;
  std::vector<std::uint8_t> trnsAlpha;  // alpha of the first palette entries, graded
  switch (t.layout) {
    case TLayout::Bilevel:
      colorType = 0;
      bitDepth = 1;
      break;
    case TLayout::Grey:
      colorType = 0;
      break;
    case TLayout::GreyAlpha:
      colorType = 4;
      channels = 2;
      break;
    case TLayout::RGB:
      colorType = 2;
      channels = 3;
      break;
    case TLayout::RGBA:
      colorType = 6;
      channels = 4;
      break;
    case TLayout::Palette: {
      colorType = 3;
      const int maxColours = 1 << t.bits;
      if (hasAlpha) {
        // Graded alpha is kept: the pairs of colour and alpha in the palette, at 8 bits where
        // more occur than the depth asked for holds, else as RGBA. Alpha that is only on or
        // off takes one transparent index beside a reduced palette.
        if (ownPaletteAlpha(src, maxColours, pal, trnsAlpha)) break;
        if (alphaPalette(src, maxColours, pal, trnsAlpha)) break;
        if (bitDepth < 8 && alphaPalette(src, 256, pal, trnsAlpha)) {
          bitDepth = 8;
          break;
        }
        if (!binaryAlpha(src)) {
          t = {TLayout::RGBA, 8};
          colorType = 6;
          channels = 4;
          bitDepth = 8;
          break;
        }
      }
      if (hasAlpha)
        pal = toPaletteWithTransparent(src, maxColours, transparentIndex);
      else
        pal = toPalette(src, maxColours);
      break;
    }
    default:
      break;
  }
  const int bitsPerPixel = bitDepth * channels;
  const std::size_t rowBytes = (std::size_t(w) * bitsPerPixel + 7) / 8;
  const int bpp = std::max(1, bitsPerPixel / 8);

  // Row y in file layout into d.
  struct TRowTemp {
    std::vector<std::uint8_t> t8, a8;
    std::vector<std::uint16_t> t16;
  };
  auto makeRow = [&](int y, std::uint8_t* d, TRowTemp& tmp) {
    tmp.t8.resize(std::size_t(w) * 4);
    tmp.t16.resize(std::size_t(w) * 4);
    tmp.a8.resize(std::size_t(w));
    std::uint8_t* t8 = tmp.t8.data();
    std::uint16_t* t16 = tmp.t16.data();
    std::uint8_t* a8 = tmp.a8.data();
    switch (t.layout) {
      case TLayout::Bilevel:
        if (src.PixelFormat() == ie1g) {
          std::memcpy(d, src.Scanline(y), rowBytes);
        } else {
          rowGrey8(src, y, t8);
          for (int x = 0; x < w; ++x) t8[x] = t8[x] >= 128;
          packBits(t8, w, 1, d);
        }
        break;
      case TLayout::Palette:
        packBits(pal.Scanline(y), w, bitDepth, d);
        break;
      case TLayout::Grey:
        if (bitDepth == 16) {
          rowGrey16(src, y, t16);
          for (int x = 0; x < w; ++x) {
            d[2 * x] = std::uint8_t(t16[x] >> 8);
            d[2 * x + 1] = std::uint8_t(t16[x]);
          }
        } else {
          rowGrey8(src, y, t8);
          if (bitDepth < 8) {
            const int maxv = (1 << bitDepth) - 1;
            for (int x = 0; x < w; ++x) t8[x] = std::uint8_t((t8[x] * maxv + 127) / 255);
          }
          packBits(t8, w, bitDepth, d);
        }
        break;
      case TLayout::GreyAlpha:
        if (bitDepth == 16) {
          rowGrey16(src, y, t16);
          rowAlpha16(src, y, t16 + w);
          for (int x = 0; x < w; ++x) {
            d[4 * x] = std::uint8_t(t16[x] >> 8);
            d[4 * x + 1] = std::uint8_t(t16[x]);
            d[4 * x + 2] = std::uint8_t(t16[w + x] >> 8);
            d[4 * x + 3] = std::uint8_t(t16[w + x]);
          }
        } else {
          rowAlpha8(src, y, a8);
          rowGrey8(src, y, t8);
          for (int x = 0; x < w; ++x) {
            d[2 * x] = t8[x];
            d[2 * x + 1] = a8[x];
          }
        }
        break;
      case TLayout::RGB:
        if (bitDepth == 16) {
          rowRGB16(src, y, t16);
          for (int i = 0; i < 3 * w; ++i) {
            d[2 * i] = std::uint8_t(t16[i] >> 8);
            d[2 * i + 1] = std::uint8_t(t16[i]);
          }
        } else {
          rowRGB8(src, y, d);
        }
        break;
      case TLayout::RGBA:
        if (bitDepth == 16) {
          rowRGB16(src, y, t16);
          rowAlpha16(src, y, t16 + 3 * w);
          for (int x = 0; x < w; ++x) {
            std::uint8_t* q = d + 8 * x;
            for (int c = 0; c < 3; ++c) {
              q[2 * c] = std::uint8_t(t16[3 * x + c] >> 8);
              q[2 * c + 1] = std::uint8_t(t16[3 * x + c]);
            }
            q[6] = std::uint8_t(t16[3 * w + x] >> 8);
            q[7] = std::uint8_t(t16[3 * w + x]);
          }
        } else {
          rowRGBA8(src, y, d);
        }
        break;
      default:
        break;
    }
  };

  // Header chunks.
  writeAll(out, "\x89PNG\r\n\x1a\n", 8);
  {
    TByteWriter ih;
    ih.u32be(std::uint32_t(w));
    ih.u32be(std::uint32_t(h));
    ih.u8(unsigned(bitDepth));
    ih.u8(unsigned(colorType));
    ih.u8(0);
    ih.u8(0);
    ih.u8(p.PNG_Interlaced ? 1 : 0);
    writeChunk(out, "IHDR", ih.buf);
  }
  // The colour profile, zlib-compressed after its name (before PLTE and the image data). libpng
  // reads the first 81 bytes of the chunk as the name and skips a chunk with fewer than 11 left
  // after them, so a profile that compresses to less is stored uncompressed in the zlib stream.
  if (const QByteArray icc = profileForLayout(p, colorType == 0 || colorType == 4 ? TLayout::Grey : TLayout::RGB);
      !icc.isEmpty()) {
    QByteArray body("ICC Profile");
    body.append('\0');
    body.append('\0');  // compression method 0: deflate
    const qsizetype at = body.size();
    for (int iccLevel : {std::clamp(p.PNG_Compression, 0, 12), 0}) {
      libdeflate_compressor* ic = libdeflate_alloc_compressor(iccLevel);
      if (!ic) fail(kFmt, "out of memory");
      body.resize(at + qsizetype(libdeflate_zlib_compress_bound(ic, std::size_t(icc.size()))));
      const std::size_t n = libdeflate_zlib_compress(ic, icc.constData(), std::size_t(icc.size()), body.data() + at,
                                                     std::size_t(body.size() - at));
      libdeflate_free_compressor(ic);
      if (n == 0) fail(kFmt, "compression failed");
      body.truncate(at + qsizetype(n));
      if (body.size() >= 81 + 11) break;
    }
    writeChunk(out, "iCCP", body);
  }
  if (p.DpiX > 0 && p.DpiY > 0) {
    TByteWriter ph;
    ph.u32be(std::uint32_t(p.DpiX / 0.0254 + 0.5));
    ph.u32be(std::uint32_t(p.DpiY / 0.0254 + 0.5));
    ph.u8(1);
    writeChunk(out, "pHYs", ph.buf);
  }
  if (colorType == 3) {
    QByteArray plte;
    for (const TRGB& e : pal.Palette()) {
      plte.append(char(e.r));
      plte.append(char(e.g));
      plte.append(char(e.b));
    }
    if (plte.isEmpty()) plte = QByteArray(3, '\0');
    writeChunk(out, "PLTE", plte);
    if (transparentIndex >= 0) {
      QByteArray trns(transparentIndex + 1, char(255));
      trns[transparentIndex] = 0;
      writeChunk(out, "tRNS", trns);
    } else if (!trnsAlpha.empty()) {
      writeChunk(out, "tRNS", trnsAlpha.data(), trnsAlpha.size());
    }
  }
  // Camera metadata: the Exif block in eXIf, the XMP packet in its iTXt chunk (UTF-8, not
  // compressed, as readers of XMP expect).
  if (p.EXIF_Data.size() >= 8) writeChunk(out, "eXIf", p.EXIF_Data);
  if (!p.XMP_Packet.isEmpty()) {
    QByteArray body(kXmpKeyword);
    body.append(QByteArray(5, '\0'));
    body += p.XMP_Packet;
    writeChunk(out, "iTXt", body);
  }
  // Text chunks: tEXt where the text is Latin-1, else iTXt in UTF-8; keywords are 1 to 79
  // Latin-1 characters.
  for (const auto& [key, text] : p.PNG_Text) {
    if (key == kXmpKeyword && !p.XMP_Packet.isEmpty()) continue;
    const QByteArray k = key.toLatin1();
    if (k.isEmpty() || k.size() > 79 || QString::fromLatin1(k) != key || k.contains('\0')) continue;
    QByteArray body = k;
    body.append('\0');
    const QByteArray latin = text.toLatin1();
    if (QString::fromLatin1(latin) == text) {
      body += latin;
      writeChunk(out, "tEXt", body);
    } else {
      body.append(QByteArray(4, '\0'));  // not compressed, method 0, no language, no translated keyword
      body += text.toUtf8();
      writeChunk(out, "iTXt", body);
    }
  }

  const bool adaptive = bitDepth >= 8 && colorType != 3;
  const TBandDeflater deflater(std::clamp(p.PNG_Compression, 0, 12));
  TIdatWriter idat(out);
  std::uint32_t adler = 1;
  {
    const auto zh = deflater.header();
    idat.write(zh.data(), 2);
  }
  // Filtered bytes in order, deflated as bands; band(k) fills a band's filtered bytes.
  auto deflateBands = [&](int bands,
                          const std::function<void(int k, std::vector<std::uint8_t>& f, TRowTemp& tmp)>& band) {
    const int inFlight = std::max(1, ThreadCount());
    const std::size_t nSlots = std::size_t(inFlight);
    std::vector<std::vector<std::uint8_t>> filtered(nSlots), packed(nSlots);
    std::vector<TRowTemp> temps(nSlots);
    std::vector<TCompressor> compressors(nSlots);
    for (int k0 = 0; k0 < bands; k0 += inFlight) {
      const int n = std::min(inFlight, bands - k0);
      ParallelFor(
          0, n,
          [&](int from, int to) {
            for (int i = from; i < to; ++i) {
              band(k0 + i, filtered[std::size_t(i)], temps[std::size_t(i)]);
              deflater.compress(filtered[std::size_t(i)].data(), filtered[std::size_t(i)].size(), k0 + i == bands - 1,
                                packed[std::size_t(i)], compressors[std::size_t(i)]);
            }
          },
          1);
      for (int i = 0; i < n; ++i) {
        adler = libdeflate_adler32(adler, filtered[std::size_t(i)].data(), filtered[std::size_t(i)].size());
        idat.write(packed[std::size_t(i)].data(), packed[std::size_t(i)].size());
      }
    }
  };
  // Bands of about 2 MB of filtered rows.
  constexpr std::size_t kBandBytes = std::size_t(2) << 20;
  if (!p.PNG_Interlaced) {
    const int bandRows = int(std::clamp<std::size_t>(kBandBytes / (rowBytes + 1), 1, std::size_t(h)));
    const int bands = (h + bandRows - 1) / bandRows;
    deflateBands(bands, [&](int k, std::vector<std::uint8_t>& f, TRowTemp& tmp) {
      const int y0 = k * bandRows, y1 = std::min(h, y0 + bandRows);
      std::vector<std::uint8_t> raw(rowBytes * 2), scratch;
      f.resize((rowBytes + 1) * std::size_t(y1 - y0));
      std::uint8_t* cur = raw.data();
      std::uint8_t* prev = raw.data() + rowBytes;
      if (y0) makeRow(y0 - 1, prev, tmp);
      for (int y = y0; y < y1; ++y) {
        makeRow(y, cur, tmp);
        filterRow(cur, y ? prev : nullptr, rowBytes, bpp, adaptive, f.data() + (rowBytes + 1) * std::size_t(y - y0),
                  scratch);
        std::swap(cur, prev);
      }
    });
  } else {
    // The seven passes take rows from the whole image: filtered in memory, deflated in bands.
    std::vector<std::uint8_t> raw(rowBytes * std::size_t(h));
    {
      TRowTemp tmp;
      for (int y = 0; y < h; ++y) makeRow(y, raw.data() + rowBytes * std::size_t(y), tmp);
    }
    std::vector<std::uint8_t> all, scratch;
    static const int sx[7] = {0, 4, 0, 2, 0, 1, 0}, sy[7] = {0, 0, 4, 0, 2, 0, 1};
    static const int dx[7] = {8, 8, 4, 4, 2, 2, 1}, dy[7] = {8, 8, 8, 4, 4, 2, 2};
    std::vector<std::uint8_t> cur, prev, un(std::size_t(w) * 8);
    for (int pass = 0; pass < 7; ++pass) {
      const int pw = (w - sx[pass] + dx[pass] - 1) / dx[pass];
      const int ph = (h - sy[pass] + dy[pass] - 1) / dy[pass];
      if (pw <= 0 || ph <= 0) continue;
      const std::size_t pr = (std::size_t(pw) * bitsPerPixel + 7) / 8;
      cur.assign(pr, 0);
      prev.assign(pr, 0);
      bool first = true;
      for (int py = 0; py < ph; ++py) {
        const std::uint8_t* row = raw.data() + rowBytes * std::size_t(sy[pass] + py * dy[pass]);
        if (bitsPerPixel >= 8) {
          for (int px = 0; px < pw; ++px)
            std::memcpy(cur.data() + std::size_t(px) * bpp, row + std::size_t(sx[pass] + px * dx[pass]) * bpp,
                        std::size_t(bpp));
        } else {
          unpackBits(row, w, bitsPerPixel, un.data());
          for (int px = 0; px < pw; ++px) un[std::size_t(px)] = un[std::size_t(sx[pass] + px * dx[pass])];
          packBits(un.data(), pw, bitsPerPixel, cur.data());
        }
        const std::size_t at = all.size();
        all.resize(at + pr + 1);
        filterRow(cur.data(), first ? nullptr : prev.data(), pr, bpp, adaptive, all.data() + at, scratch);
        std::swap(cur, prev);
        first = false;
      }
    }
    raw.clear();
    raw.shrink_to_fit();
    const int bands = int(std::max<std::size_t>(1, (all.size() + kBandBytes - 1) / kBandBytes));
    deflateBands(bands, [&](int k, std::vector<std::uint8_t>& f, TRowTemp&) {
      const std::size_t a = std::size_t(k) * kBandBytes, b = std::min(all.size(), a + kBandBytes);
      f.assign(all.begin() + std::ptrdiff_t(a), all.begin() + std::ptrdiff_t(b));
    });
  }
  const std::uint8_t tail[4] = {std::uint8_t(adler >> 24), std::uint8_t(adler >> 16), std::uint8_t(adler >> 8),
                                std::uint8_t(adler)};
  idat.write(tail, 4);
  idat.finish();
  writeChunk(out, "IEND", nullptr, 0);
}

}  // namespace

TCodec makePngCodec() {
  TCodec c;
  c.FileType = ioPNG;
  c.Name = "PNG";
  c.Extensions = {"png"};
  c.Probe = [](const QByteArray& h) { return h.startsWith(QByteArray("\x89PNG\r\n\x1a\n", 8)); };
  c.ReadHeader = readPngHeader;
  c.Read = readPng;
  c.WriteTo = writePng;
  return c;
}

}  // namespace ie::codec
