// Wireless bitmaps: type 0, one bit per pixel, 1 = white.
#include <cstring>

#include "imaging/codecs/CodecUtil.h"
#include "imaging/codecs/Formats.h"

namespace ie::codec {
namespace {

const QString kFmt = "WBMP";

// Reads groups of seven bits, highest first; a set top bit means another byte follows. 0x81 0x00
// gives (1 << 7) | 0 = 128. Five bytes carry at most 35 bits, so v cannot overflow, and a fifth
// byte that still asks for more is an error.
std::int64_t multiByte(TByteReader& r) {
  std::int64_t v = 0;
  for (int i = 0; i < 5; ++i) {
    const std::uint8_t b = r.u8();
    v = (v << 7) | (b & 0x7F);
    if (!(b & 0x80)) return v;
  }
  fail(kFmt, "the header is corrupt");
}

void putMultiByte(TByteWriter& w, std::uint32_t v) {
  std::uint8_t tmp[5];
  int n = 0;
  // The groups come out lowest first, so they are buffered and then written backwards, with the
  // top bit set on each but the last. 300 becomes 0x82 0x2C. The do loop makes zero still write
  // one byte.
  do {
    tmp[n++] = std::uint8_t(v & 0x7F);
    v >>= 7;
  } while (v);
  for (int i = n - 1; i >= 0; --i) w.u8(tmp[i] | (i ? 0x80 : 0));
}

struct WbmpHeader {
  std::int64_t w, h;
};

WbmpHeader parse(TByteReader& r) {
  if (r.size() < 4) r.truncated();
  if (multiByte(r) != 0) fail(kFmt, "not a WBMP file (unsupported type)");
  if ((r.u8() & 0x9F) != 0) fail(kFmt, "not a WBMP file");
  WbmpHeader h;
  h.w = multiByte(r);
  h.h = multiByte(r);
  if (h.w <= 0 || h.h <= 0) fail(kFmt, "invalid image size");
  return h;
}

void fillParams(const WbmpHeader& h, TIOParams& p) {
  p.FileType = ioWBMP;
  // A side read from the header can have 35 bits, too many for int. Capping it one past the limit
  // keeps an oversized image recognisable as such.
  p.Width = p.OriginalWidth = int(std::min<std::int64_t>(h.w, kMaxBitmapSide + 1));
  p.Height = p.OriginalHeight = int(std::min<std::int64_t>(h.h, kMaxBitmapSide + 1));
  p.ImageCount = 1;
  setDepth(p, TLayout::Bilevel, 1);
}

void readWbmpHeader(const QByteArray& data, TIOParams& p) {
  TByteReader r(kFmt, data);
  fillParams(parse(r), p);
}

void readWbmp(const QByteArray& data, TIEBitmap& bmp, TIOParams& p) {
  TByteReader r(kFmt, data);
  const WbmpHeader h = parse(r);
  checkSize(kFmt, h.w, h.h, ie1g);
  const std::size_t stride = std::size_t((h.w + 7) / 8);
  // Checked before allocating, so that a short file fails without a bitmap being made for it.
  if (r.left() < stride * std::size_t(h.h)) r.truncated();
  bmp.Allocate(int(h.w), int(h.h), ie1g);
  for (int y = 0; y < int(h.h); ++y) std::memcpy(bmp.Scanline(y), r.take(stride), stride);
  fillParams(h, p);
}

QByteArray writeWbmp(const TIEBitmap& src, const TIOParams&) {
  if (src.IsEmpty()) fail(kFmt, "the image is empty");
  TByteWriter o;
  putMultiByte(o, 0);
  o.u8(0);
  putMultiByte(o, std::uint32_t(src.Width()));
  putMultiByte(o, std::uint32_t(src.Height()));
  const int w = src.Width();
  std::vector<std::uint8_t> g(static_cast<std::size_t>(w)), row(std::size_t((w + 7) / 8));
  for (int y = 0; y < src.Height(); ++y) {
    if (src.PixelFormat() == ie1g) {
      std::memcpy(row.data(), src.Scanline(y), row.size());
      // Clears the padding bits after the last pixel: for w = 10, 0xFF << 6 keeps only the top two
      // bits of the last byte.
      if (w % 8) row.back() &= std::uint8_t(0xFF << (8 - w % 8));
    } else {
      rowGrey8(src, y, g.data());
      for (int x = 0; x < w; ++x) g[std::size_t(x)] = g[std::size_t(x)] >= 128;
      packBits(g.data(), w, 1, row.data());
    }
    o.bytes(row.data(), row.size());
  }
  return o.buf;
}

}  // namespace

TCodec makeWbmpCodec() {
  TCodec c;
  c.FileType = ioWBMP;
  c.Name = "WBMP";
  c.Extensions = {"wbmp", "wbm"};
  // Type 0 has only two zero bytes as signature: accept it when the sizes fit the data.
  auto fits = [](const QByteArray& h, std::int64_t size) {
    if (h.size() < 5 || h[0] != 0 || h[1] != 0) return false;
    try {
      TByteReader r(kFmt, h);
      const WbmpHeader wh = parse(r);
      // The bytes after the header must match the size exactly: 10 x 3 pixels need 2 * 3 = 6.
      return wh.w <= kMaxBitmapSide && wh.h <= kMaxBitmapSide &&
             size - std::int64_t(r.pos()) == ((wh.w + 7) / 8) * wh.h;
    } catch (const TCodecError&) {
      return false;
    }
  };
  c.Probe = [fits](const QByteArray& h) { return fits(h, h.size()); };
  // Sixteen bytes hold the longest header that can pass here: 1 + 1 + 5 + 5 = 12.
  c.ProbeSource = [fits](const TIESource& src) { return fits(src.head(16), src.size()); };
  c.ReadHeader = headOfSource(readWbmpHeader);
  c.Read = wholeSource(readWbmp);
  c.Write = writeWbmp;
  return c;
}

}  // namespace ie::codec
