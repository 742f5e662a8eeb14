// Windows bitmaps: 1, 4 and 8-bit palette (also RLE4/RLE8), 16-bit (555 and bit fields), 24 and
// 32-bit with alpha. Written with a 40-byte header, or a 108-byte one with bit fields for alpha.
#include <algorithm>
#include <cstring>

#include "imaging/codecs/CodecUtil.h"
#include "imaging/codecs/Formats.h"

namespace ie::codec {
namespace {

// Converts between BMP bytes and TIEBitmap. Reading goes through parseHeader, which validates the
// header and collects masks and palette; readBmp then checks the size and the amount of data
// before it allocates, and decodes rows either as RLE or by bit count. The header-only path shares
// parseHeader and fillParams, so both report the same fields apart from alpha, which the full read
// settles from the pixels. Writing reduces the image to the requested layout, encodes the rows
// bottom-up into a separate buffer, and then puts the headers, whose sizes depend on that buffer,
// in front.
const QString kFmt = "BMP";

// The header fields in one form for the old and the newer header sizes. Height is stored positive,
// with topDown carrying the sign, and both sides are 64-bit so that negating and multiplying them
// does not overflow.
struct BmpHeader {
  std::uint32_t dataOffset = 0;
  std::uint32_t headerSize = 0;
  std::int64_t width = 0, height = 0;
  bool topDown = false;
  int bpp = 0;
  std::uint32_t compression = 0;
  std::uint32_t masks[4] = {0, 0, 0, 0};  // R, G, B, A
  std::uint32_t coloursUsed = 0;
  int dpiX = 96, dpiY = 96;
  std::vector<TRGB> palette;
};

// Reads the fields in file order, so a value that is not needed must still be consumed. The
// palette is read from directly after the header; the pixels are found through dataOffset instead.
BmpHeader parseHeader(TByteReader& r) {
  BmpHeader h;
  // 26 bytes are the 14-byte file header and the smallest, 12-byte, info header.
  if (r.size() < 26) r.truncated();
  if (r.u8() != 'B' || r.u8() != 'M') fail(kFmt, "not a BMP file");
  r.skip(8);
  h.dataOffset = r.u32le();
  h.headerSize = r.u32le();
  if (h.headerSize == 12) {
    h.width = r.u16le();
    h.height = std::int16_t(r.u16le());
    r.u16le();
    h.bpp = r.u16le();
  } else if (h.headerSize >= 40 && h.headerSize <= 124) {
    h.width = r.i32le();
    h.height = r.i32le();
    r.u16le();
    h.bpp = r.u16le();
    h.compression = r.u32le();
    r.u32le();
    const std::int32_t ppmX = r.i32le(), ppmY = r.i32le();
    if (ppmX > 0 && ppmY > 0) {
      // Pixels per metre to dots per inch, rounded: 2835 * 0.0254 + 0.5 = 72.5, giving 72. Unless
      // both values are positive, the default of 96 stays.
      h.dpiX = int(ppmX * 0.0254 + 0.5);
      h.dpiY = int(ppmY * 0.0254 + 0.5);
    }
    h.coloursUsed = r.u32le();
    r.u32le();
    // A 40-byte header with bit fields has its masks just behind it, at the same offset where
    // longer headers hold them inside, so one loop reads both. The fourth mask, alpha, is read
    // just for headers of 56 bytes up or compression 6.
    if (h.headerSize >= 52 || h.compression == 3 || h.compression == 6) {
      for (int i = 0; i < (h.headerSize >= 56 || h.compression == 6 ? 4 : 3); ++i) h.masks[i] = r.u32le();
    }
    // Longer headers carry colour space fields that are not used; this steps over them to the
    // palette.
    r.seek(14 + h.headerSize);
  } else {
    fail(kFmt, QString("unsupported header size %1").arg(h.headerSize));
  }
  if (h.height < 0) {
    h.topDown = true;
    // The most negative 32-bit height becomes 2147483648 here, which fits the 64-bit field and is
    // then refused by the INT32_MAX test.
    h.height = -h.height;
  }
  if (h.width <= 0 || h.height <= 0 || h.height > INT32_MAX)
    fail(kFmt, QString("invalid image size %1 x %2").arg(h.width).arg(h.topDown ? -h.height : h.height));
  if (!(h.bpp == 1 || h.bpp == 4 || h.bpp == 8 || h.bpp == 16 || h.bpp == 24 || h.bpp == 32))
    fail(kFmt, QString("unsupported bit count %1").arg(h.bpp));
  if (h.compression > 3 && h.compression != 6) fail(kFmt, "unsupported compression");
  if ((h.compression == 1 && h.bpp != 8) || (h.compression == 2 && h.bpp != 4))
    fail(kFmt, "invalid compression for the bit count");
  if (h.bpp <= 8) {
    // A count of 0 stands for the full palette, 256 entries at 8 bits. A larger count than the
    // depth can index is cut to that same number.
    std::uint32_t n = h.coloursUsed ? h.coloursUsed : (1u << h.bpp);
    n = std::min<std::uint32_t>(n, 1u << h.bpp);
    // The 12-byte header goes with 3-byte entries; the others add a fourth byte, which is ignored.
    const int entry = h.headerSize == 12 ? 3 : 4;
    for (std::uint32_t i = 0; i < n; ++i) {
      if (r.left() < std::size_t(entry)) break;  // short palettes are tolerated
      const std::uint8_t* e = r.take(std::size_t(entry));
      h.palette.push_back(TRGB{e[0], e[1], e[2]});
    }
    if (h.palette.empty()) r.truncated();
  }
  if (h.dataOffset == 0 || h.dataOffset > r.size()) r.truncated();
  return h;
}

// alpha comes from the caller because the header alone cannot settle it: readBmp passes what the
// pixels showed, readBmpHeader what the masks promise.
void fillParams(const BmpHeader& h, TIOParams& p, bool alpha) {
  p.FileType = ioBMP;
  p.Width = p.OriginalWidth = int(h.width);
  p.Height = p.OriginalHeight = int(h.height);
  p.ImageCount = 1;
  p.DpiX = h.dpiX;
  p.DpiY = h.dpiY;
  p.BMP_RLE = h.compression == 1 || h.compression == 2;
  p.BMP_565 = h.bpp == 16 && h.compression == 3 && h.masks[0] == 0xF800 && h.masks[1] == 0x07E0 && h.masks[2] == 0x001F;
  if (h.bpp <= 8)
    setDepth(p, TLayout::Palette, h.bpp);
  else if (h.bpp == 16)
    setDepth(p, TLayout::RGB, 5);
  else
    setDepth(p, alpha ? TLayout::RGBA : TLayout::RGB, 8);
}

// True just when each index equals its grey level, so that readBmp can copy the indices as grey
// samples without a lookup.
bool isGreyRamp(const std::vector<TRGB>& pal) {
  if (pal.size() != 256) return false;
  for (int i = 0; i < 256; ++i)
    if (pal[std::size_t(i)] != TRGB{std::uint8_t(i), std::uint8_t(i), std::uint8_t(i)}) return false;
  return true;
}

// Walks an RLE4/RLE8 stream without decoding it: refuses a stream that ends before its end
// marker or last row, so that a few bytes claiming a huge image fail before it is allocated.
void checkRle(TByteReader r, int bits, std::int64_t h) {
  // The reader is a copy, so the caller's position stays at the start of the stream for decodeRle.
  std::int64_t y = 0;
  while (y < h) {
    if (r.left() < 2) r.truncated();
    const int n = r.u8(), c = r.u8();
    // A run moves along the row and leaves y alone; rows advance through the end-of-line and delta
    // codes. The loop therefore ends at a marker, at the last row, or where the data runs out.
    if (n > 0) continue;
    if (c == 0) {
      ++y;
    } else if (c == 1) {
      return;
    } else if (c == 2) {
      r.u8();
      y += r.u8();
    } else {
      // Literals are padded to an even number of bytes: 5 RLE4 pixels take 3 bytes and are
      // followed by 1 of padding.
      const std::size_t used = bits == 8 ? std::size_t(c) : std::size_t((c + 1) / 2);
      r.skip(used + (used & 1));
    }
  }
}

// Decodes RLE4/RLE8 into rows of 8-bit indices (bottom-up as stored).
void decodeRle(TByteReader& r, int bits, int w, int h, TIEBitmap& bmp, bool topDown) {
  // x and y are the stored position, with y counted from the first stored row. put drops pixels
  // outside the image but still advances x, so an overlong run cannot write past a row.
  int x = 0, y = 0;
  auto put = [&](int v) {
    if (x < w && y < h) bmp.Scanline(topDown ? y : h - 1 - y)[x] = std::uint8_t(v);
    ++x;
  };
  while (y < h) {
    if (r.left() < 2) r.truncated();
    const int n = r.u8(), c = r.u8();
    if (n > 0) {
      // An RLE4 run alternates the two nibbles of its byte, high one first: count 3 with 0x12
      // gives 1, 2, 1.
      for (int i = 0; i < n; ++i) put(bits == 8 ? c : (i & 1) ? (c & 15) : (c >> 4));
    } else if (c == 0) {
      x = 0;
      ++y;
    } else if (c == 1) {
      return;
    } else if (c == 2) {
      // The delta code moves right and down without writing the pixels it passes.
      x += r.u8();
      y += r.u8();
    } else {
      const std::uint8_t* s = r.take(bits == 8 ? std::size_t(c) : std::size_t((c + 1) / 2));
      for (int i = 0; i < c; ++i) put(bits == 8 ? s[i] : (i & 1) ? (s[i / 2] & 15) : (s[i / 2] >> 4));
      const std::size_t used = bits == 8 ? std::size_t(c) : std::size_t((c + 1) / 2);
      if (used & 1) r.skip(1);
    }
  }
}

// The number of zero bits below the mask, 5 for 0x07E0. An empty mask gives 0, as the loop would
// not end without the test of m.
int maskShift(std::uint32_t m) {
  int s = 0;
  while (m && !(m & 1)) {
    m >>= 1;
    ++s;
  }
  return s;
}
// The length of the run of ones that starts at the lowest set bit: 0x07E0 shifted by 5 is 0x3F, so
// 6.
int maskBits(std::uint32_t m) {
  m >>= maskShift(m);
  int n = 0;
  while (m & 1) {
    m >>= 1;
    ++n;
  }
  return n;
}
// Extracts one channel and brings it to 8 bits. Wider channels keep their top 8 bits; narrower
// ones are scaled so that full stays full: with 5 bits, 31 gives 255 and 16 gives 16 * 255 / 31 =
// 131. An empty mask returns early, since its maximum of 0 would be a divisor.
std::uint8_t maskValue(std::uint32_t v, std::uint32_t m) {
  if (!m) return 0;
  const int bits = maskBits(m);
  const std::uint32_t x = (v & m) >> maskShift(m);
  if (bits >= 8) return std::uint8_t(x >> (bits - 8));
  const std::uint32_t maxv = (1u << bits) - 1;
  return std::uint8_t(x * 255 / maxv);
}

// The order matters: header, size limit, data length, and then the allocation, so a small file
// that claims a huge image is refused before memory is taken.
void readBmp(const QByteArray& data, TIEBitmap& bmp, TIOParams& p) {
  TByteReader r(kFmt, data);
  BmpHeader h = parseHeader(r);
  TIEPixelFormat pf = h.bpp <= 8 ? ie8p : ie24RGB;
  // Bits can be kept packed when 0 is black and 1 is white. Other two-colour palettes, the
  // reversed one included, become 8-bit indices with their own palette.
  if (h.bpp == 1 && h.palette.size() == 2 && h.palette[0] == TRGB{0, 0, 0} && h.palette[1] == TRGB{255, 255, 255})
    pf = ie1g;
  if (h.bpp == 8 && isGreyRamp(h.palette)) pf = ie8g;
  // A 32-bit file may need an alpha channel besides its 24-bit pixels, so one more byte per pixel
  // is counted.
  checkSize(kFmt, h.width, h.height, pf, h.bpp == 32 ? h.width * h.height : 0);
  const int w = int(h.width), hh = int(h.height);
  // Rows are padded to 4 bytes: 5 pixels of 24 bits are 120 bits, and (120 + 31) / 32 * 4 = 16
  // bytes.
  const std::size_t stride = ((std::size_t(w) * std::size_t(h.bpp) + 31) / 32) * 4;
  // RLE data has no length that follows from the image size, so it is left out here and walked by
  // checkRle instead.
  if (h.compression != 1 && h.compression != 2 &&
      (data.size() - std::int64_t(h.dataOffset)) < std::int64_t(stride) * hh)
    fail(kFmt, "the file is truncated");
  r.seek(h.dataOffset);
  if (h.compression == 1 || h.compression == 2) checkRle(r, h.bpp, hh);
  bmp.Allocate(w, hh, pf);
  if (pf == ie8p) bmp.Palette() = h.palette;
  bool alpha = false;
  if (h.compression == 1 || h.compression == 2) {
    decodeRle(r, h.bpp, w, hh, bmp, h.topDown);
  } else {
    std::uint32_t masks[4] = {h.masks[0], h.masks[1], h.masks[2], h.masks[3]};
    const bool fields = h.compression == 3 || h.compression == 6;
    // Without bit fields the masks are fixed: 5-5-5 for 16 bits, and blue, green, red, alpha bytes
    // for 32. The alpha mask is provisional, as many such files leave that byte at zero; the
    // pixels decide after the loop.
    if (!fields) {
      if (h.bpp == 16) {
        masks[0] = 0x7C00;
        masks[1] = 0x03E0;
        masks[2] = 0x001F;
        masks[3] = 0;
      }
      if (h.bpp == 32) {
        masks[0] = 0xFF0000;
        masks[1] = 0xFF00;
        masks[2] = 0xFF;
        masks[3] = 0xFF000000;
      }
    }
    TIEBitmap* a = (h.bpp == 32 && masks[3]) ? bmp.AlphaChannel() : nullptr;
    bool anyAlpha = false;
    for (int y = 0; y < hh; ++y) {
      const std::uint8_t* s = r.take(stride);
      // Rows are stored bottom-up unless the height was negative.
      const int dy = h.topDown ? y : hh - 1 - y;
      std::uint8_t* d = bmp.Scanline(dy);
      switch (h.bpp) {
        case 1:
          if (pf == ie1g)
            std::memcpy(d, s, std::size_t((w + 7) / 8));
          else
            unpackBits(s, w, 1, d);
          break;
        case 4:
          unpackBits(s, w, 4, d);
          break;
        case 8:
          std::memcpy(d, s, std::size_t(w));
          break;
        case 24:
          std::memcpy(d, s, std::size_t(w) * 3);
          break;
        case 16:
        case 32: {
          std::uint8_t* al = a ? a->Scanline(dy) : nullptr;
          for (int x = 0; x < w; ++x) {
            const std::uint32_t v = h.bpp == 16 ? std::uint32_t(s[2 * x] | (s[2 * x + 1] << 8))
                                                : std::uint32_t(s[4 * x] | (s[4 * x + 1] << 8) | (s[4 * x + 2] << 16) |
                                                                (std::uint32_t(s[4 * x + 3]) << 24));
            // Pixels lie in memory as blue, green, red, while the masks are ordered red, green,
            // blue, alpha.
            d[3 * x] = maskValue(v, masks[2]);
            d[3 * x + 1] = maskValue(v, masks[1]);
            d[3 * x + 2] = maskValue(v, masks[0]);
            if (al) {
              al[x] = maskValue(v, masks[3]);
              anyAlpha |= al[x] != 0;
            }
          }
          break;
        }
        default:
          break;
      }
    }
    // A 32-bit file whose fourth bytes are all zero stores no alpha.
    if (a && (!anyAlpha || bmp.IsAllOpaque())) bmp.RemoveAlphaChannel();
    // Read back after the removal above, so a file with uniformly opaque or zero alpha is reported
    // as plain RGB.
    alpha = bmp.HasAlphaChannel();
    if (pf == ie8p) {
      const int used = usedPaletteEntries(bmp);
      if (used > int(bmp.Palette().size())) bmp.Palette().resize(std::size_t(used));
    }
  }
  if (pf == ie8p) {
    // Pixels may use indices beyond a short palette. The palette is lengthened to cover them, so a
    // later lookup stays inside it; RLE images come through here too.
    const int used = usedPaletteEntries(bmp);
    if (used > int(bmp.Palette().size())) bmp.Palette().resize(std::size_t(used));
  }
  fillParams(h, p, alpha);
}

// No pixels are seen here, so alpha is reported just for bit fields with an alpha mask. A 32-bit
// file without bit fields is reported as RGB, even where readBmp then finds alpha in it.
void readBmpHeader(const QByteArray& data, TIOParams& p) {
  TByteReader r(kFmt, data);
  const BmpHeader h = parseHeader(r);
  fillParams(h, p, h.bpp == 32 && (h.compression == 3 || h.compression == 6) && h.masks[3]);
}

// RLE4: runs of one index, or literal stretches of packed nibbles padded to 16 bits.
void encodeRle4(const std::uint8_t* s, int w, TByteWriter& o) {
  int x = 0;
  while (x < w) {
    int run = 1;
    while (x + run < w && run < 255 && s[x + run] == s[x]) ++run;
    // A run needs 3 equal pixels to be worth breaking a literal. The last one or two pixels of a
    // row also go out as runs, because a literal cannot be that short.
    if (run >= 3 || w - x < 3) {
      o.u8(unsigned(run));
      o.u8(unsigned((s[x] << 4) | s[x]));
      x += run;
      continue;
    }
    int n = 0;
    while (x + n < w && n < 255) {
      // The literal stops where three equal pixels begin, which the next round writes as a run.
      // That cannot happen at n = 0, since such a run was taken above, so x moves on in each
      // round.
      if (x + n + 2 < w && s[x + n] == s[x + n + 1] && s[x + n] == s[x + n + 2]) break;
      ++n;
    }
    // After a zero byte, the counts 0, 1 and 2 mean end of line, end of bitmap and delta. Literals
    // of 1 or 2 pixels are therefore written as runs of length 1.
    if (n < 3) {
      for (int i = 0; i < n; ++i) {
        o.u8(1);
        o.u8(unsigned(s[x + i] << 4));
      }
    } else {
      o.u8(0);
      o.u8(unsigned(n));
      const int bytes = (n + 1) / 2;
      for (int i = 0; i < bytes; ++i) {
        // Two indices a byte, the first in the high nibble; this relies on indices below 16. An
        // odd count leaves the last low nibble 0.
        const unsigned hi = s[x + 2 * i], lo = 2 * i + 1 < n ? s[x + 2 * i + 1] : 0;
        o.u8((hi << 4) | lo);
      }
      // Literal data must fill 16-bit units: 5 pixels take 3 bytes, so a zero follows.
      if (bytes & 1) o.u8(0);
    }
    x += n;
  }
  // End of line. The end-of-bitmap code is added once by writeBmp after the last row.
  o.u8(0);
  o.u8(0);
}

// The same scheme as encodeRle4 with a whole byte per index, so a literal of n pixels takes n
// bytes and is padded when n is odd.
void encodeRle8(const std::uint8_t* s, int w, TByteWriter& o) {
  int x = 0;
  while (x < w) {
    int run = 1;
    while (x + run < w && run < 255 && s[x + run] == s[x]) ++run;
    if (run >= 3 || w - x < 3) {
      o.u8(unsigned(run));
      o.u8(s[x]);
      x += run;
      continue;
    }
    // Literal stretch until a run of three starts.
    int n = 0;
    while (x + n < w && n < 255) {
      if (x + n + 2 < w && s[x + n] == s[x + n + 1] && s[x + n] == s[x + n + 2]) break;
      ++n;
    }
    if (n < 3) {
      for (int i = 0; i < n; ++i) {
        o.u8(1);
        o.u8(s[x + i]);
      }
    } else {
      o.u8(0);
      o.u8(unsigned(n));
      o.bytes(s + x, std::size_t(n));
      if (n & 1) o.u8(0);
    }
    x += n;
  }
  o.u8(0);
  o.u8(0);
}

// Chooses the bit count from the requested layout, prepares palette indices where the layout needs
// them, encodes the rows and finally writes the headers. An empty image is refused.
QByteArray writeBmp(const TIEBitmap& src, const TIOParams& p) {
  if (src.IsEmpty()) fail(kFmt, "the image is empty");
  const TTarget t = requestedTarget(src, p);
  const int w = src.Width(), h = src.Height();
  int bpp = 24;
  TIEBitmap pal;
  // Points at pal or, when the source can be used as it is, at src. For 16 bits and up pal stays
  // empty and no palette is written.
  const TIEBitmap* ix = &pal;  // the indices written
  bool alpha = false;
  switch (t.layout) {
    case TLayout::Bilevel:
      bpp = 1;
      pal.Allocate(w, h, ie8p);
      pal.Palette() = {TRGB{0, 0, 0}, TRGB{255, 255, 255}};
      for (int y = 0; y < h; ++y) {
        std::vector<std::uint8_t> g(static_cast<std::size_t>(w));
        rowGrey8(src, y, g.data());
        // Grey 128 and above becomes index 1, white. The indices stay one per byte until packBits
        // joins them.
        for (int x = 0; x < w; ++x) pal.Scanline(y)[x] = g[std::size_t(x)] >= 128;
      }
      break;
    case TLayout::Palette:
      // BMP palettes come in 1, 4 or 8 bits, so 2 or 3 bits are written as 4 and 5 to 7 as 8.
      bpp = t.bits <= 1 ? 1 : t.bits <= 4 ? 4 : 8;
      // An image that already fits its palette is written with it, without a copy.
      if (src.PixelFormat() == ie8p && int(src.Palette().size()) <= (1 << bpp) && !src.Palette().empty() &&
          usedPaletteEntries(src) <= int(src.Palette().size()))
        ix = &src;
      else
        pal = toPalette(src, 1 << bpp);
      break;
    case TLayout::Grey:
    case TLayout::GreyAlpha: {
      bpp = t.bits <= 4 ? 4 : 8;
      const int n = 1 << bpp;
      pal.Allocate(w, h, ie8p);
      pal.Palette().clear();
      for (int i = 0; i < n; ++i) {
        const std::uint8_t v = std::uint8_t(i * 255 / (n - 1));
        pal.Palette().push_back(TRGB{v, v, v});
      }
      std::vector<std::uint8_t> g(static_cast<std::size_t>(w));
      for (int y = 0; y < h; ++y) {
        rowGrey8(src, y, g.data());
        // Rounds to the nearest level. With 16 levels, grey 100 gives (100 * 15 + 127) / 255 = 6,
        // whose palette entry is 6 * 255 / 15 = 102.
        for (int x = 0; x < w; ++x) pal.Scanline(y)[x] = std::uint8_t((g[std::size_t(x)] * (n - 1) + 127) / 255);
      }
      break;
    }
    case TLayout::RGB:
      bpp = p.BitsPerSample == 5 ? 16 : 24;
      break;
    case TLayout::RGBA:
      bpp = 32;
      alpha = true;
      break;
    case TLayout::CMYK:
      bpp = 24;
      break;
  }
  // The format has run lengths for 4 and 8 bits alone; for other depths the request is ignored.
  const bool rle = p.BMP_RLE && (bpp == 8 || bpp == 4);
  const bool fields565 = bpp == 16 && p.BMP_565;
  // Bit fields follow a 40-byte header as three masks.
  const std::uint32_t maskBytes = fields565 ? 12 : 0;
  // Alpha needs a mask of its own, which the 40-byte header has no field for.
  const std::uint32_t headerSize = alpha ? 108 : 40;
  const std::uint32_t palBytes = bpp <= 8 ? std::uint32_t(ix->Palette().size()) * 4 : 0;
  const std::size_t stride = ((std::size_t(w) * std::size_t(bpp) + 31) / 32) * 4;

  TByteWriter px;
  std::vector<std::uint8_t> row(stride + 8), tmp(std::size_t(w) * 4);
  for (int y = h - 1; y >= 0; --y) {
    // Clears what the previous row left, so the padding bytes at the end of a row are zero.
    std::fill(row.begin(), row.end(), 0);
    switch (bpp) {
      case 1:
        packBits(ix->Scanline(y), w, bpp, row.data());
        break;
      case 4:
        if (rle) {
          encodeRle4(ix->Scanline(y), w, px);
          // The encoder appended straight to px, so the raw row copy below the switch is skipped.
          continue;
        }
        packBits(ix->Scanline(y), w, bpp, row.data());
        break;
      case 8:
        if (rle) {
          encodeRle8(ix->Scanline(y), w, px);
          continue;
        }
        std::memcpy(row.data(), ix->Scanline(y), std::size_t(w));
        break;
      case 16:
        rowRGB8(src, y, tmp.data());
        for (int x = 0; x < w; ++x) {
          // The low bits are dropped: pure red 255 >> 3 = 31 lands at 0xF800 in 5-6-5 and at
          // 0x7C00 in 5-5-5.
          const unsigned v = fields565
                                 ? ((tmp[3 * x] >> 3) << 11) | ((tmp[3 * x + 1] >> 2) << 5) | (tmp[3 * x + 2] >> 3)
                                 : ((tmp[3 * x] >> 3) << 10) | ((tmp[3 * x + 1] >> 3) << 5) | (tmp[3 * x + 2] >> 3);
          row[2 * std::size_t(x)] = std::uint8_t(v);
          row[2 * std::size_t(x) + 1] = std::uint8_t(v >> 8);
        }
        break;
      case 24:
        if (src.PixelFormat() == ie24RGB)
          std::memcpy(row.data(), src.Scanline(y), std::size_t(w) * 3);
        else {
          rowRGB8(src, y, tmp.data());
          for (int x = 0; x < w; ++x) {
            row[3 * x] = tmp[3 * x + 2];
            row[3 * x + 1] = tmp[3 * x + 1];
            row[3 * x + 2] = tmp[3 * x];
          }
        }
        break;
      case 32:
        rowRGBA8(src, y, tmp.data());
        for (int x = 0; x < w; ++x) {
          row[4 * x] = tmp[4 * x + 2];
          row[4 * x + 1] = tmp[4 * x + 1];
          row[4 * x + 2] = tmp[4 * x];
          row[4 * x + 3] = tmp[4 * x + 3];
        }
        break;
      default:
        break;
    }
    px.bytes(row.data(), stride);
  }
  // End of bitmap, which a reader may look for even after the last row.
  if (rle) {
    px.u8(0);
    px.u8(1);
  }

  TByteWriter o;
  // Where the pixels start: 54 for plain 24-bit, 54 + 1024 = 1078 for 256 colours, 14 + 108 = 122
  // with alpha.
  const std::uint32_t offset = 14 + headerSize + maskBytes + palBytes;
  o.u8('B');
  o.u8('M');
  o.u32le(offset + std::uint32_t(px.size()));
  o.u32le(0);
  o.u32le(offset);
  o.u32le(headerSize);
  o.u32le(std::uint32_t(w));
  // A positive height declares the bottom-up order in which the row loop wrote.
  o.u32le(std::uint32_t(h));
  o.u16le(1);
  o.u16le(unsigned(bpp));
  o.u32le(alpha || fields565 ? 3 : rle ? (bpp == 8 ? 1 : 2) : 0);
  o.u32le(std::uint32_t(px.size()));
  // Dots per inch to pixels per metre: 96 / 0.0254 + 0.5 gives 3780, which parseHeader turns back
  // into 96. Values below 1 are raised to 1.
  o.u32le(std::uint32_t(std::max(1, p.DpiX) / 0.0254 + 0.5));
  o.u32le(std::uint32_t(std::max(1, p.DpiY) / 0.0254 + 0.5));
  o.u32le(bpp <= 8 ? std::uint32_t(ix->Palette().size()) : 0);
  o.u32le(0);
  if (fields565) {
    o.u32le(0xF800);
    o.u32le(0x07E0);
    o.u32le(0x001F);
  }
  if (alpha) {
    o.u32le(0x00FF0000);
    o.u32le(0x0000FF00);
    o.u32le(0x000000FF);
    o.u32le(0xFF000000);
    o.u32le(0x73524742);  // 'sRGB'
    // The endpoints and gammas, left at zero. With 40 bytes of basic fields, 16 of masks and 4 of
    // colour space, these 48 complete the 108.
    o.zeros(36 + 12);
  }
  for (const TRGB& c : ix->Palette()) {
    if (bpp > 8) break;
    o.u8(c.b);
    o.u8(c.g);
    o.u8(c.r);
    o.u8(0);
  }
  o.buf.append(px.buf);
  return o.buf;
}

}  // namespace

TCodec makeBmpCodec() {
  TCodec c;
  c.FileType = ioBMP;
  c.Name = "BMP";
  c.Extensions = {"bmp", "dib"};
  c.Probe = [](const QByteArray& h) {
    // 18 bytes reach the end of the header size field. The accepted sizes are those of
    // parseHeader, so a file claimed here is not refused there for its header size.
    if (h.size() < 18 || h[0] != 'B' || h[1] != 'M') return false;
    const std::uint32_t hs = std::uint8_t(h[14]) | (std::uint8_t(h[15]) << 8);
    return hs == 12 || (hs >= 40 && hs <= 124);
  };
  c.ReadHeader = headOfSource(readBmpHeader);
  c.Read = wholeSource(readBmp);
  c.Write = writeBmp;
  return c;
}

}  // namespace ie::codec
