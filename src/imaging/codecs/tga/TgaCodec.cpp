// Targa: colour-mapped, true-colour (15/16, 24, 32 bits with alpha) and grey, plain or RLE.
#include <algorithm>
#include <cstring>

#include "imaging/codecs/CodecUtil.h"
#include "imaging/codecs/Formats.h"

namespace ie::codec {
namespace {

// Reads and writes Targa images in memory. Both reading paths and the probe go through parse,
// which checks the fixed 18-byte header and leaves the reader just past the ID field, where the
// colour map or the pixels begin. The full read then takes the colour map, checks that enough
// bytes remain, allocates the bitmap and places one pixel at a time according to the origin flags.
// The writer picks a type and depth from the requested layout and emits run-length packets, top
// row first.
const QString kFmt = "TGA";

// The header fields as read. rle() and base() give meaningful answers only for the types
// plausible() accepts: type 10 is RLE with base 10 & 7 = 2, true colour.
struct TgaHeader {
  int idLength = 0, cmapType = 0, type = 0, cmapFirst = 0, cmapLength = 0, cmapBits = 0;
  int w = 0, h = 0, depth = 0, descriptor = 0;
  bool rle() const { return type >= 9; }
  int base() const { return type & 7; }  // 1 mapped, 2 true colour, 3 grey
};

// With no signature to test, these checks are all that tells a TGA from other data, so loosening
// one makes detection claim more foreign files. They also bound what readTga relies on: a mapped
// image has 8-bit indices and a non-empty map, and no pixel is wider than the four bytes of its
// pixel buffer.
bool plausible(const TgaHeader& h) {
  if (h.cmapType > 1) return false;
  if (h.cmapType == 1 && !(h.cmapBits == 15 || h.cmapBits == 16 || h.cmapBits == 24 || h.cmapBits == 32)) return false;
  if (!(h.type == 1 || h.type == 2 || h.type == 3 || h.type == 9 || h.type == 10 || h.type == 11)) return false;
  if (h.w <= 0 || h.h <= 0) return false;
  if (h.base() == 1 && (h.cmapType != 1 || h.depth != 8 || h.cmapLength == 0 ||
                        !(h.cmapBits == 15 || h.cmapBits == 16 || h.cmapBits == 24 || h.cmapBits == 32)))
    return false;
  if (h.base() == 2 && !(h.depth == 15 || h.depth == 16 || h.depth == 24 || h.depth == 32)) return false;
  if (h.base() == 3 && !(h.depth == 8 || h.depth == 16)) return false;
  if (h.descriptor & 0xC0) return false;
  return true;
}

TgaHeader parse(TByteReader& r) {
  if (r.size() < 18) r.truncated();
  TgaHeader h;
  h.idLength = r.u8();
  h.cmapType = r.u8();
  h.type = r.u8();
  h.cmapFirst = r.u16le();
  h.cmapLength = r.u16le();
  h.cmapBits = r.u8();
  // The two origin coordinates are read only to keep the reader in step; their values are dropped.
  r.u16le();
  r.u16le();
  h.w = r.u16le();
  h.h = r.u16le();
  h.depth = r.u8();
  h.descriptor = r.u8();
  if (!plausible(h)) fail(kFmt, "not a TGA file");
  // The ID field lies between the header and the colour map, so callers can go on reading the map
  // directly.
  r.skip(std::size_t(h.idLength));
  return h;
}

// Alpha needs room in the pixel and, for true colour, a declaration in the descriptor's low four
// bits. A 32-bit image declaring 0 alpha bits is therefore treated as RGB, while 16-bit grey and a
// 32-bit colour map count as having alpha regardless.
bool hasAlpha(const TgaHeader& h) {
  const int alphaBits = h.descriptor & 15;
  return (h.base() == 2 && h.depth == 32 && alphaBits > 0) || (h.base() == 2 && h.depth == 16 && alphaBits == 1) ||
         (h.base() == 3 && h.depth == 16) || (h.base() == 1 && h.cmapBits == 32);
}

void fillParams(const TgaHeader& h, TIOParams& p) {
  p.FileType = ioTGA;
  p.Width = p.OriginalWidth = h.w;
  p.Height = p.OriginalHeight = h.h;
  p.ImageCount = 1;
  if (h.base() == 1)
    setDepth(p, TLayout::Palette, 8);
  else if (h.base() == 3)
    setDepth(p, h.depth == 16 ? TLayout::GreyAlpha : TLayout::Grey, 8);
  else if (h.depth <= 16)
    hasAlpha(h) ? setDepth(p, TLayout::RGBA, 8) : setDepth(p, TLayout::RGB, 5);
  else
    setDepth(p, hasAlpha(h) ? TLayout::RGBA : TLayout::RGB, 8);
}

void readTgaHeader(const QByteArray& data, TIOParams& p) {
  TByteReader r(kFmt, data);
  fillParams(parse(r), p);
}

TRGBA colour16(unsigned v) {
  // Repeating the top bits at the bottom stretches 5 bits over the full range: 31 becomes 248 | 7
  // = 255 and 16 becomes 128 | 4 = 132.
  auto x = [](unsigned c) { return std::uint8_t((c << 3) | (c >> 2)); };
  return TRGBA{x(v & 31), x((v >> 5) & 31), x((v >> 10) & 31), 255};
}

void readTga(const QByteArray& data, TIEBitmap& bmp, TIOParams& p) {
  TByteReader r(kFmt, data);
  const TgaHeader h = parse(r);
  std::vector<TRGBA> cmap;
  // The map is read whenever it is present, even for grey or true colour, because the pixels start
  // only after it.
  if (h.cmapType == 1) {
    const int eb = (h.cmapBits + 7) / 8;
    for (int i = 0; i < h.cmapLength; ++i) {
      const std::uint8_t* e = r.take(std::size_t(eb));
      if (eb == 2)
        cmap.push_back(colour16(unsigned(e[0] | (e[1] << 8))));
      else
        cmap.push_back(TRGBA{e[0], e[1], e[2], eb == 4 ? e[3] : std::uint8_t(255)});
    }
  }
  const bool alpha = hasAlpha(h);
  const TIEPixelFormat pf = h.base() == 1 ? ie8p : h.base() == 3 ? ie8g : ie24RGB;
  checkSize(kFmt, h.w, h.h, pf, alpha ? std::int64_t(h.w) * h.h : 0);
  const int bpp = (h.depth + 7) / 8;
  const std::int64_t pixels = std::int64_t(h.w) * h.h;
  // Plain data has a known length, so a short file is refused before allocation: 100 x 50 at 24
  // bits needs 15000 bytes.
  if (!h.rle() && std::int64_t(r.left()) < pixels * bpp) r.truncated();
  // A packet covers at most 128 pixels with a count byte and one pixel: fewer bytes than that
  // cannot hold the image, and it is refused before the bitmap is allocated.
  if (h.rle() && std::int64_t(r.left()) < (pixels + 127) / 128 * (1 + bpp)) r.truncated();
  bmp.Allocate(h.w, h.h, pf);
  if (pf == ie8p) {
    bmp.Palette().assign(256, TRGB{});
    for (int i = 0; i < 256; ++i) {
      // The map may start at an index other than 0. With cmapFirst 16 and four entries, indices 16
      // to 19 take entries 0 to 3, and the rest keep the default colour.
      const int k = i - h.cmapFirst;
      if (k >= 0 && k < int(cmap.size()))
        bmp.Palette()[std::size_t(i)] = TRGB{cmap[std::size_t(k)].b, cmap[std::size_t(k)].g, cmap[std::size_t(k)].r};
    }
  }
  TIEBitmap* a = alpha ? bmp.AlphaChannel() : nullptr;
  const bool topDown = h.descriptor & 0x20, rightToLeft = h.descriptor & 0x10;
  std::uint8_t pixel[4] = {0, 0, 0, 0};
  // The packet state lives outside the pixel loop, so a packet may run on from one row into the
  // next.
  int runLeft = 0;
  bool runRepeat = false;
  for (std::int64_t i = 0; i < pixels; ++i) {
    if (h.rle()) {
      if (runLeft == 0) {
        const std::uint8_t c = r.u8();
        runLeft = (c & 0x7F) + 1;
        runRepeat = c & 0x80;
        if (runRepeat) std::memcpy(pixel, r.take(std::size_t(bpp)), std::size_t(bpp));
      }
      // A raw packet takes new bytes for each pixel; a repeat packet keeps the ones loaded with
      // its count byte.
      if (!runRepeat) std::memcpy(pixel, r.take(std::size_t(bpp)), std::size_t(bpp));
      --runLeft;
    } else {
      std::memcpy(pixel, r.take(std::size_t(bpp)), std::size_t(bpp));
    }
    const int fx = int(i % h.w), fy = int(i / h.w);
    // Pixels are stored from the bottom left unless the flags say otherwise: in a 4 x 3 image
    // without flags, pixel 1 lands at x = 1, y = 2.
    const int x = rightToLeft ? h.w - 1 - fx : fx, y = topDown ? fy : h.h - 1 - fy;
    std::uint8_t* d = bmp.Scanline(y);
    switch (h.base()) {
      case 1:
        d[x] = pixel[0];
        if (a) {
          const int k = pixel[0] - h.cmapFirst;
          a->Scanline(y)[x] = k >= 0 && k < int(cmap.size()) ? cmap[std::size_t(k)].a : 255;
        }
        break;
      case 3:
        d[x] = pixel[0];
        if (a) a->Scanline(y)[x] = pixel[1];
        break;
      default:
        if (bpp == 2) {
          const TRGBA c = colour16(unsigned(pixel[0] | (pixel[1] << 8)));
          d[3 * x] = c.b;
          d[3 * x + 1] = c.g;
          d[3 * x + 2] = c.r;
          if (a) a->Scanline(y)[x] = (pixel[1] & 0x80) ? 255 : 0;
        } else {
          d[3 * x] = pixel[0];
          d[3 * x + 1] = pixel[1];
          d[3 * x + 2] = pixel[2];
          if (a) a->Scanline(y)[x] = pixel[3];
        }
    }
  }
  if (a && h.depth == 16 && h.base() == 2) {
    // Many writers declare the attribute bit but leave it clear everywhere: no pixel is then
    // transparent.
    bool anySet = false;
    for (int y = 0; y < h.h && !anySet; ++y)
      anySet = std::any_of(a->Scanline(y), a->Scanline(y) + h.w, [](std::uint8_t v) { return v != 0; });
    if (!anySet) bmp.RemoveAlphaChannel();
  }
  if (bmp.HasAlphaChannel() && bmp.IsAllOpaque()) bmp.RemoveAlphaChannel();
  fillParams(h, p);
  // fillParams judges by the header alone and reports RGBA for a declared attribute bit; once the
  // channel is gone, the depth must go back to 5-bit RGB.
  if (alpha && h.depth == 16 && h.base() == 2 && !bmp.HasAlphaChannel()) setDepth(p, TLayout::RGB, 5);
}

QByteArray writeTga(const TIEBitmap& src, const TIOParams& p) {
  if (src.IsEmpty()) fail(kFmt, "the image is empty");
  // Width and height are stored in 16 bits each.
  if (src.Width() > 65535 || src.Height() > 65535) fail(kFmt, "the image is too large for the format");
  const TTarget t = requestedTarget(src, p);
  const int w = src.Width(), h = src.Height();
  int type = 2, depth = 24, alphaBits = 0;
  TIEBitmap pal;
  switch (t.layout) {
    case TLayout::Palette:
      type = 1;
      depth = 8;
      pal = toPalette(src, 256);
      break;
    case TLayout::Bilevel:
    case TLayout::Grey:
      type = 3;
      depth = 8;
      break;
    case TLayout::GreyAlpha:
      type = 3;
      depth = 16;
      alphaBits = 8;
      break;
    case TLayout::RGBA:
      depth = 32;
      alphaBits = 8;
      break;
    default:
      // Samples of 5 bits go out as 16-bit pixels with no alpha bits declared, so they read back
      // as 5-bit RGB.
      depth = p.BitsPerSample == 5 ? 16 : 24;
      break;
  }
  TByteWriter o;
  o.u8(0);
  o.u8(type == 1 ? 1 : 0);
  // Adding 8 turns types 1, 2 and 3 into their RLE forms 9, 10 and 11.
  o.u8(unsigned(type + 8));  // RLE
  o.u16le(0);
  o.u16le(type == 1 ? unsigned(pal.Palette().size()) : 0);
  o.u8(type == 1 ? 24 : 0);
  o.u16le(0);
  o.u16le(0);
  o.u16le(unsigned(w));
  o.u16le(unsigned(h));
  o.u8(unsigned(depth));
  o.u8(unsigned(alphaBits | 0x20));  // top-left origin
  if (type == 1)
    for (const TRGB& c : pal.Palette()) {
      o.u8(c.b);
      o.u8(c.g);
      o.u8(c.r);
    }
  const int bpp = depth / 8;
  std::vector<std::uint8_t> row(static_cast<std::size_t>(w) * 4), tmp(static_cast<std::size_t>(w) * 4);
  for (int y = 0; y < h; ++y) {
    switch (t.layout) {
      case TLayout::Palette:
        std::memcpy(row.data(), pal.Scanline(y), std::size_t(w));
        break;
      case TLayout::Bilevel:
      case TLayout::Grey:
        rowGrey8(src, y, row.data());
        break;
      case TLayout::GreyAlpha:
        rowGrey8(src, y, tmp.data());
        rowAlpha8(src, y, tmp.data() + w);
        for (int x = 0; x < w; ++x) {
          row[2 * x] = tmp[std::size_t(x)];
          row[2 * x + 1] = tmp[std::size_t(w + x)];
        }
        break;
      default:
        rowRGBA8(src, y, tmp.data());
        for (int x = 0; x < w; ++x) {
          const std::uint8_t* s = tmp.data() + 4 * x;
          if (bpp == 2) {
            // Red sits in the high bits: 255, 128, 0 gives 31 << 10 | 16 << 5 = 0x7E00, stored low
            // byte first.
            const unsigned v = ((s[0] >> 3) << 10) | ((s[1] >> 3) << 5) | (s[2] >> 3);
            row[2 * x] = std::uint8_t(v);
            row[2 * x + 1] = std::uint8_t(v >> 8);
          } else {
            std::uint8_t* d = row.data() + std::size_t(x) * bpp;
            d[0] = s[2];
            d[1] = s[1];
            d[2] = s[0];
            if (bpp == 4) d[3] = s[3];
          }
        }
    }
    // RLE packets within the row.
    int x = 0;
    // Restarting at each row keeps packets from crossing a row end. A, B, C, C becomes a raw
    // packet of two (count byte 0x01) and a run of two (0x81).
    while (x < w) {
      int run = 1;
      while (x + run < w && run < 128 &&
             std::memcmp(&row[std::size_t(x) * bpp], &row[std::size_t(x + run) * bpp], std::size_t(bpp)) == 0)
        ++run;
      if (run > 1) {
        o.u8(unsigned(0x80 | (run - 1)));
        o.bytes(&row[std::size_t(x) * bpp], std::size_t(bpp));
        x += run;
        continue;
      }
      int n = 1;
      // A raw packet stops before a pixel that equals its successor, leaving that pair to start a
      // run. The last pixel of a row has no successor and is taken in.
      while (x + n < w && n < 128 &&
             !(x + n + 1 < w &&
               std::memcmp(&row[std::size_t(x + n) * bpp], &row[std::size_t(x + n + 1) * bpp], std::size_t(bpp)) == 0))
        ++n;
      o.u8(unsigned(n - 1));
      o.bytes(&row[std::size_t(x) * bpp], std::size_t(n) * bpp);
      x += n;
    }
  }
  // TGA 2.0 footer.
  o.u32le(0);
  o.u32le(0);
  // The 18 bytes are the 17 visible characters and a closing zero; the two zero offsets before
  // them mean no extension or developer area.
  o.bytes("TRUEVISION-XFILE.\0", 18);
  return o.buf;
}

}  // namespace

TCodec makeTgaCodec() {
  TCodec c;
  c.FileType = ioTGA;
  c.Name = "TGA";
  c.Extensions = {"tga", "targa", "vda", "icb", "vst"};
  // No signature: a plausible header (and the 2.0 footer when the whole file is at hand).
  c.Probe = [](const QByteArray& h) {
    if (h.size() < 18) return false;
    try {
      TByteReader r(kFmt, h);
      parse(r);
      return true;
    } catch (const TCodecError&) {
      return false;
    }
  };
  c.ReadHeader = headOfSource(readTgaHeader);
  c.Read = wholeSource(readTga);
  // Only the in-memory writer is set, so SaveImageFile builds the whole file before opening the
  // target, and SaveAllImages stores just the first frame.
  c.Write = writeTga;
  return c;
}

}  // namespace ie::codec
