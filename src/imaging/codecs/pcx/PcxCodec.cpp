// PCX: 1-bit, 16-colour (4 planes of 1 bit or 1 plane of 4 bits), 256-colour and 24-bit, RLE coded.
#include <algorithm>
#include <cstring>

#include "imaging/codecs/CodecUtil.h"
#include "imaging/codecs/Formats.h"

namespace ie::codec {
namespace {

// Decodes PCX data into a bitmap and encodes bitmaps back to PCX. Reading starts in parse, which
// checks the 128-byte header and leaves the reader at the first pixel byte; readPcx then expands
// the run-length data line by line, merges the planes and sets the palette, while the header-only
// read stops after fillParams. Writing picks a bit depth and plane count from the requested
// target, builds the header by byte offset and run-length codes each line. makePcxCodec hands
// these functions to the codec table.
const QString kFmt = "PCX";

struct PcxHeader {
  int version = 5, encoding = 1, bpp = 8, planes = 1, bytesPerLine = 0;
  int w = 0, h = 0, dpiX = 96, dpiY = 96;
  std::uint8_t egaPalette[48];
};

PcxHeader parse(TByteReader& r) {
  if (r.size() < 128) r.truncated();
  PcxHeader h;
  if (r.u8() != 0x0A) fail(kFmt, "not a PCX file");
  h.version = r.u8();
  h.encoding = r.u8();
  h.bpp = r.u8();
  const int xmin = r.u16le(), ymin = r.u16le(), xmax = r.u16le(), ymax = r.u16le();
  h.dpiX = r.u16le();
  h.dpiY = r.u16le();
  std::memcpy(h.egaPalette, r.take(48), 48);
  r.u8();
  h.planes = r.u8();
  h.bytesPerLine = r.u16le();
  r.seek(128);
  if (h.encoding > 1 || h.version > 5) fail(kFmt, "not a PCX file");
  if (xmax < xmin || ymax < ymin) fail(kFmt, "invalid image size");
  // The bounds are inclusive: xmin 0 and xmax 639 make 640 pixels.
  h.w = xmax - xmin + 1;
  h.h = ymax - ymin + 1;
  const bool ok = (h.bpp == 1 && (h.planes == 1 || h.planes == 3 || h.planes == 4)) || (h.bpp == 2 && h.planes == 1) ||
                  (h.bpp == 4 && h.planes == 1) || (h.bpp == 8 && (h.planes == 1 || h.planes == 3 || h.planes == 4));
  if (!ok) fail(kFmt, QString("unsupported layout: %1 bits in %2 planes").arg(h.bpp).arg(h.planes));
  // Each plane must hold a full row, or the per-pixel indexing in readPcx would run into the next
  // plane or past the line. Ten pixels at 1 bit need (10 + 7) / 8 = 2 bytes.
  if (h.bytesPerLine < (h.w * h.bpp + 7) / 8) fail(kFmt, "invalid line length");
  if (h.dpiX <= 0 || h.dpiX > 10000) h.dpiX = 96;
  if (h.dpiY <= 0 || h.dpiY > 10000) h.dpiY = 96;
  return h;
}

void fillParams(const PcxHeader& h, TIOParams& p) {
  p.FileType = ioPCX;
  p.Width = p.OriginalWidth = h.w;
  p.Height = p.OriginalHeight = h.h;
  p.ImageCount = 1;
  p.DpiX = h.dpiX;
  p.DpiY = h.dpiY;
  // Depth across all planes: 4 planes of 1 bit and 1 plane of 4 bits both count as a 4-bit palette
  // image.
  const int bits = h.bpp * h.planes;
  if (h.bpp == 8 && h.planes >= 3)
    setDepth(p, h.planes == 4 ? TLayout::RGBA : TLayout::RGB, 8);
  else if (bits == 1)
    setDepth(p, TLayout::Bilevel, 1);
  else
    setDepth(p, TLayout::Palette, bits);
}

void readPcxHeader(const QByteArray& data, TIOParams& p) {
  TByteReader r(kFmt, data);
  fillParams(parse(r), p);
}

void readPcx(const QByteArray& data, TIEBitmap& bmp, TIOParams& p) {
  TByteReader r(kFmt, data);
  const PcxHeader h = parse(r);
  const bool rgb = h.bpp == 8 && h.planes >= 3;
  const int bits = h.bpp * h.planes;
  const TIEPixelFormat pf = rgb ? ie24RGB : ie8p;
  // A decoded line holds its planes one after another, so plane n starts at n * bytesPerLine.
  const std::size_t lineBytes = std::size_t(h.bytesPerLine) * h.planes;
  checkSize(kFmt, h.w, h.h, pf, std::int64_t(lineBytes));
  // Every RLE byte pair gives at most 63 bytes: the data must be long enough.
  if (h.encoding == 1 && std::int64_t(r.left()) * 63 < std::int64_t(lineBytes) * h.h) r.truncated();
  if (h.encoding == 0 && r.left() < lineBytes * std::size_t(h.h)) r.truncated();
  bmp.Allocate(h.w, h.h, pf);
  std::vector<std::uint8_t> line(lineBytes);
  // Run state lives outside the row loop: a run of 10 that starts 4 bytes before a line's end
  // leaves runLeft at 6 for the next line.
  std::uint8_t runValue = 0;
  int runLeft = 0;
  TIEBitmap* alpha = h.planes == 4 && rgb ? bmp.AlphaChannel() : nullptr;
  for (int y = 0; y < h.h; ++y) {
    // Runs may cross line ends in files of some writers.
    for (std::size_t i = 0; i < lineBytes; ++i) {
      if (h.encoding == 0) {
        line[i] = r.u8();
        continue;
      }
      if (runLeft == 0) {
        const std::uint8_t b = r.u8();
        // Two set top bits mark a count in the low six bits, with the value in the next byte: 0xC5
        // 0x20 stands for five bytes of 0x20.
        if ((b & 0xC0) == 0xC0) {
          runLeft = b & 0x3F;
          runValue = r.u8();
          if (runLeft == 0) {
            // A zero count yields no byte, so the step back cancels the loop's increment and the
            // same position is tried again. At i = 0 the unsigned index wraps and the increment
            // brings it back to 0.
            --i;
            continue;
          }
        } else {
          runLeft = 1;
          runValue = b;
        }
      }
      line[i] = runValue;
      --runLeft;
    }
    std::uint8_t* d = bmp.Scanline(y);
    const std::size_t bpl = std::size_t(h.bytesPerLine);
    if (rgb) {
      for (int x = 0; x < h.w; ++x) {
        // The planes come as red, green, blue, but the bitmap stores blue first.
        d[3 * x + 2] = line[std::size_t(x)];
        d[3 * x + 1] = line[bpl + x];
        d[3 * x] = line[2 * bpl + x];
        if (alpha) alpha->Scanline(y)[x] = line[3 * bpl + x];
      }
    } else if (h.planes == 1) {
      unpackBits(line.data(), h.w, h.bpp, d);
    } else {
      for (int x = 0; x < h.w; ++x) {
        int v = 0;
        // Plane pl supplies bit pl of the index, leftmost pixel in the top bit. For x = 10 that is
        // byte 1, shift 5; set bits in planes 0 and 2 give index 5.
        for (int pl = 0; pl < h.planes; ++pl) v |= ((line[pl * bpl + (x >> 3)] >> (7 - (x & 7))) & 1) << pl;
        d[x] = std::uint8_t(v);
      }
    }
  }
  if (!rgb) {
    auto& pal = bmp.Palette();
    pal.clear();
    if (bits == 8) {
      // 256-colour palette after a 0x0C marker at the end of the file.
      if (data.size() >= 769 && std::uint8_t(data[data.size() - 769]) == 0x0C) {
        const auto* s = reinterpret_cast<const std::uint8_t*>(data.constData()) + data.size() - 768;
        for (int i = 0; i < 256; ++i) pal.push_back(TRGB{s[3 * i + 2], s[3 * i + 1], s[3 * i]});
      } else if (h.version >= 5 || (!r.atEnd() && r.data()[r.pos()] == 0x0C)) {
        // A palette is due after the pixels (or its marker is there): it is cut off.
        fail(kFmt, "the file is truncated inside its palette");
      } else {
        // Files below version 5 with no palette marker get a grey ramp.
        for (int i = 0; i < 256; ++i) pal.push_back(TRGB{std::uint8_t(i), std::uint8_t(i), std::uint8_t(i)});
      }
    } else if (bits == 1) {
      pal = {TRGB{0, 0, 0}, TRGB{255, 255, 255}};
    } else {
      // At most 4 bits reach this branch, so 16 entries of 3 bytes just fill the header's 48-byte
      // palette.
      for (int i = 0; i < (1 << bits); ++i)
        pal.push_back(TRGB{h.egaPalette[3 * i + 2], h.egaPalette[3 * i + 1], h.egaPalette[3 * i]});
    }
    if (bits == 1) bmp = bmp.ConvertedTo(ie1g);
  }
  fillParams(h, p);
}

// Runs stop at 63, the most six bits can count: 200 equal bytes become runs of 63, 63, 63 and 11.
// A lone byte of 0xC0 or more would read as a count, so it is written as a run of one: 0xC8
// becomes 0xC1 0xC8.
void encodeRle(const std::uint8_t* s, std::size_t n, QByteArray& out) {
  std::size_t i = 0;
  while (i < n) {
    std::size_t run = 1;
    while (i + run < n && run < 63 && s[i + run] == s[i]) ++run;
    if (run > 1 || (s[i] & 0xC0) == 0xC0) {
      out.append(char(0xC0 | run));
      out.append(char(s[i]));
    } else {
      out.append(char(s[i]));
    }
    i += run;
  }
}

QByteArray writePcx(const TIEBitmap& src, const TIOParams& p) {
  if (src.IsEmpty()) fail(kFmt, "the image is empty");
  const TTarget t = requestedTarget(src, p);
  const int w = src.Width(), h = src.Height();
  // These defaults serve RGB and any layout without a case below; RGBA only raises the plane
  // count.
  int bpp = 8, planes = 3;
  TIEBitmap pal;
  switch (t.layout) {
    case TLayout::Bilevel:
      bpp = 1;
      planes = 1;
      break;
    case TLayout::Palette:
    case TLayout::Grey:
      if (t.bits <= 1) {
        bpp = 1;
        planes = 1;
        pal = toPalette(src, 2);
      } else if (t.bits <= 4) {
        bpp = 1;
        planes = 4;
        pal = toPalette(src, 16);
      } else {
        bpp = 8;
        planes = 1;
        pal = toPalette(src, 256);
      }
      break;
    case TLayout::RGBA:
      planes = 4;
      break;
    default:
      break;
  }
  // Rounds the line up to an even byte count: 17 pixels at 1 bit need 3 bytes and take 4.
  const int bytesPerLine = ((w * bpp + 7) / 8 + 1) & ~1;
  QByteArray out(128, '\0');
  out[0] = 0x0A;
  out[1] = 5;
  out[2] = 1;
  out[3] = char(bpp);
  auto put16 = [&](int at, int v) {
    out[at] = char(v & 0xFF);
    out[at + 1] = char((v >> 8) & 0xFF);
  };
  // The minimum corner stays zero from the header fill, so the inclusive maximum is the size less
  // one.
  put16(8, w - 1);
  put16(10, h - 1);
  put16(12, std::clamp(p.DpiX, 1, 65535));
  put16(14, std::clamp(p.DpiY, 1, 65535));
  if (planes == 4 && bpp == 1)
    for (int i = 0; i < 16 && i < int(pal.Palette().size()); ++i) {
      out[16 + 3 * i] = char(pal.Palette()[std::size_t(i)].r);
      out[17 + 3 * i] = char(pal.Palette()[std::size_t(i)].g);
      out[18 + 3 * i] = char(pal.Palette()[std::size_t(i)].b);
    }
  out[65] = char(planes);
  put16(66, bytesPerLine);
  put16(68, 1);
  std::vector<std::uint8_t> line(std::size_t(bytesPerLine) * planes), tmp(static_cast<std::size_t>(w) * 4);
  for (int y = 0; y < h; ++y) {
    // The plane branch below only sets bits, and padding bytes are not written by the copies, so
    // leftovers of the previous row must be cleared.
    std::fill(line.begin(), line.end(), 0);
    // Bilevel is thresholded straight from the source, since pal stays empty for this layout.
    if (t.layout == TLayout::Bilevel) {
      rowGrey8(src, y, tmp.data());
      for (int x = 0; x < w; ++x) tmp[std::size_t(x)] = tmp[std::size_t(x)] >= 128;
      packBits(tmp.data(), w, 1, line.data());
    } else if (bpp == 1 && planes == 1) {
      packBits(pal.Scanline(y), w, 1, line.data());
    } else if (bpp == 1) {
      const std::uint8_t* s = pal.Scanline(y);
      for (int x = 0; x < w; ++x)
        for (int pl = 0; pl < 4; ++pl)
          if ((s[x] >> pl) & 1) line[std::size_t(pl) * bytesPerLine + (x >> 3)] |= std::uint8_t(0x80 >> (x & 7));
    } else if (planes == 1) {
      std::memcpy(line.data(), pal.Scanline(y), std::size_t(w));
    } else {
      rowRGBA8(src, y, tmp.data());
      for (int x = 0; x < w; ++x)
        for (int pl = 0; pl < planes; ++pl) line[std::size_t(pl) * bytesPerLine + x] = tmp[std::size_t(x) * 4 + pl];
    }
    // Encoding restarts with each row, so a run may pass from one plane to the next but not across
    // rows.
    encodeRle(line.data(), line.size(), out);
  }
  if (bpp == 8 && planes == 1) {
    out.append(char(0x0C));
    // Always 256 entries, padded if the palette is shorter, because readPcx looks for the marker
    // exactly 769 bytes before the end.
    for (int i = 0; i < 256; ++i) {
      const TRGB c = i < int(pal.Palette().size()) ? pal.Palette()[std::size_t(i)] : TRGB{};
      out.append(char(c.r));
      out.append(char(c.g));
      out.append(char(c.b));
    }
  }
  return out;
}

}  // namespace

TCodec makePcxCodec() {
  TCodec c;
  c.FileType = ioPCX;
  c.Name = "PCX";
  c.Extensions = {"pcx"};
  c.Probe = [](const QByteArray& h) {
    // The first byte alone is also a plain line feed, so version, encoding, depth and the zero at
    // byte 64 are tested too, the last only when enough bytes are given.
    return h.size() >= 4 && h[0] == 0x0A && std::uint8_t(h[1]) <= 5 && std::uint8_t(h[2]) <= 1 &&
           (h[3] == 1 || h[3] == 2 || h[3] == 4 || h[3] == 8) && (h.size() < 65 || h[64] == 0);
  };
  c.ReadHeader = headOfSource(readPcxHeader);
  // The full read needs the whole file because the 256-colour palette is located from its end.
  c.Read = wholeSource(readPcx);
  c.Write = writePcx;
  return c;
}

}  // namespace ie::codec
