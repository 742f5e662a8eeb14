// Portable bitmaps, greymaps and pixmaps (P1 to P6), read in text and binary form, written binary.
#include <algorithm>
#include <cstring>

#include "imaging/codecs/CodecUtil.h"
#include "imaging/codecs/Formats.h"

namespace ie::codec {
namespace {

// Reads and writes PNM images for the codec table entry built at the end. Reading parses a short
// text header, checks the dimensions and the amount of data left, allocates the bitmap and then
// converts it row by row, rescaling samples to the full 8- or 16-bit range. The header-only path
// shares the same parser and parameter filling, so both paths report the same values. Writing
// picks P4, P5 or P6 from the requested target and sends rows to the device in blocks.
const QString kFmt = "PNM";

// Wraps the byte reader with the tokenising that the header and the text forms share. The position
// only moves forward, so calls must follow file order.
struct PnmReader {
  TByteReader r;
  explicit PnmReader(const QByteArray& a) : r(kFmt, a) {}
  void skipSpace() {
    while (!r.atEnd()) {
      const std::uint8_t c = r.data()[r.pos()];
      // A comment is skipped up to its newline, which the next pass of the outer loop takes as
      // whitespace, so several comment lines in a row work.
      if (c == '#') {
        while (!r.atEnd() && r.data()[r.pos()] != '\n') r.skip(1);
      } else if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f') {
        r.skip(1);
      } else {
        break;
      }
    }
  }
  // Reads one unsigned decimal after optional whitespace and comments, and stops on the first byte
  // that is not a digit without consuming it. Signs are not accepted: "-5" is reported as corrupt.
  std::int64_t number() {
    skipSpace();
    std::int64_t v = 0;
    int digits = 0;
    while (!r.atEnd() && r.data()[r.pos()] >= '0' && r.data()[r.pos()] <= '9') {
      v = v * 10 + (r.data()[r.pos()] - '0');
      // Checked after each digit, so v never exceeds 2^40 before the next multiplication by ten
      // and cannot overflow 64 bits.
      if (v > (std::int64_t(1) << 40)) fail(kFmt, "a number in the header is too large");
      r.skip(1);
      ++digits;
    }
    // No digits means either that the data ended or that another character stands there; the two
    // cases get different errors.
    if (!digits) {
      if (r.atEnd()) r.truncated();
      fail(kFmt, "the header is corrupt");
    }
    return v;
  }
};

struct PnmHeader {
  int kind = 0;  // 1..6
  std::int64_t w = 0, h = 0, maxval = 1;
};

PnmHeader parse(PnmReader& pr) {
  PnmHeader h;
  if (pr.r.size() < 2 || pr.r.data()[0] != 'P' || pr.r.data()[1] < '1' || pr.r.data()[1] > '6')
    fail(kFmt, "not a PNM file");
  h.kind = pr.r.data()[1] - '0';
  pr.r.skip(2);
  h.w = pr.number();
  h.h = pr.number();
  // Bitmaps carry no maximum value, so the default of 1 stays and passes the range check below.
  if (h.kind != 1 && h.kind != 4) h.maxval = pr.number();
  if (h.maxval < 1 || h.maxval > 65535) fail(kFmt, "invalid maximum value");
  if (h.w <= 0 || h.h <= 0) fail(kFmt, "invalid image size");
  // One whitespace byte ends the header of the binary forms.
  if (h.kind >= 4) pr.r.skip(1);
  return h;
}

void fillParams(const PnmHeader& h, TIOParams& p) {
  p.FileType = ioPXM;
  // Clamping to one above the limit keeps the cast to int in range while an oversized image still
  // shows as oversized.
  p.Width = p.OriginalWidth = int(std::min<std::int64_t>(h.w, kMaxBitmapSide + 1));
  p.Height = p.OriginalHeight = int(std::min<std::int64_t>(h.h, kMaxBitmapSide + 1));
  p.ImageCount = 1;
  const int bits = h.maxval > 255 ? 16 : 8;
  if (h.kind == 1 || h.kind == 4)
    setDepth(p, TLayout::Bilevel, 1);
  else if (h.kind == 2 || h.kind == 5)
    setDepth(p, TLayout::Grey, bits);
  else
    setDepth(p, TLayout::RGB, bits);
}

void readPnmHeader(const QByteArray& data, TIOParams& p) {
  PnmReader pr(data);
  fillParams(parse(pr), p);
}

void readPnm(const QByteArray& data, TIEBitmap& bmp, TIOParams& p) {
  PnmReader pr(data);
  const PnmHeader h = parse(pr);
  const bool bilevel = h.kind == 1 || h.kind == 4, grey = h.kind == 2 || h.kind == 5;
  const bool deep = h.maxval > 255;
  const TIEPixelFormat pf = bilevel ? ie1g : grey ? (deep ? ie16g : ie8g) : (deep ? ie48RGB : ie24RGB);
  // Runs on the 64-bit sizes, before they are narrowed to int on the next line.
  checkSize(kFmt, h.w, h.h, pf);
  const int w = int(h.w), hh = int(h.h);
  const int samples = bilevel || grey ? 1 : 3;
  // Binary forms: check the size before allocating.
  if (h.kind >= 4) {
    // Bitmap rows are padded to whole bytes, so a width of 10 takes 2 bytes per row. Other kinds
    // take one byte per sample, or two when the maximum value is above 255.
    const std::int64_t need =
        bilevel ? std::int64_t((w + 7) / 8) * hh : std::int64_t(w) * hh * samples * (deep ? 2 : 1);
    if (std::int64_t(pr.r.left()) < need) pr.r.truncated();
  } else if (std::int64_t(pr.r.left()) < std::int64_t(w) * hh * samples) {
    pr.r.truncated();  // a text sample takes at least one digit and a separator... at least one byte
  }
  bmp.Allocate(w, hh, pf);
  const std::int64_t maxv = h.maxval;
  // Maps 0..maxval onto the full range, rounding to nearest by adding half the divisor. With
  // maxval 100, a sample of 50 gives (12750 + 50) / 100 = 128. Samples above maxval are clamped
  // first, so the result always fits the target type.
  auto scale = [&](std::int64_t v) -> int {
    v = std::min(v, maxv);
    return deep ? int((v * 65535 + maxv / 2) / maxv) : int((v * 255 + maxv / 2) / maxv);
  };
  for (int y = 0; y < hh; ++y) {
    std::uint8_t* d = bmp.Scanline(y);
    if (h.kind == 4) {
      const std::uint8_t* s = pr.r.take(std::size_t((w + 7) / 8));
      for (int k = 0; k < (w + 7) / 8; ++k) d[k] = std::uint8_t(~s[k]);  // 1 is black here
    } else if (h.kind == 1) {
      for (int x = 0; x < w; ++x) {
        // Text bitmaps may run their digits together, as in "0110", so each pixel is taken as a
        // single character and not through number().
        pr.skipSpace();
        const std::uint8_t c = *pr.r.take(1);
        if (c != '0' && c != '1') fail(kFmt, "the data is corrupt");
        // Only white pixels set a bit, with the leftmost pixel in the high bit; black ones rely on
        // the row starting as zeros.
        if (c == '0') d[x >> 3] |= std::uint8_t(0x80 >> (x & 7));
      }
    } else if (h.kind >= 5) {
      const std::size_t n = std::size_t(w) * samples;
      const std::uint8_t* s = pr.r.take(n * (deep ? 2 : 1));
      if (deep) {
        auto* d16 = reinterpret_cast<std::uint16_t*>(d);
        // File samples are big-endian, so the high byte comes first whatever the byte order of the
        // machine.
        for (std::size_t i = 0; i < n; ++i) d16[i] = std::uint16_t(scale((s[2 * i] << 8) | s[2 * i + 1]));
      } else if (samples == 1) {
        for (std::size_t i = 0; i < n; ++i) d[i] = std::uint8_t(scale(s[i]));
      } else {
        for (int x = 0; x < w; ++x) {
          // 24-bit rows hold blue first while the file holds red first, so the outer samples swap
          // places. The 48-bit format keeps the file's order.
          d[3 * x] = std::uint8_t(scale(s[3 * x + 2]));
          d[3 * x + 1] = std::uint8_t(scale(s[3 * x + 1]));
          d[3 * x + 2] = std::uint8_t(scale(s[3 * x]));
        }
      }
    } else {
      for (int x = 0; x < w; ++x) {
        int v[3] = {0, 0, 0};
        for (int c = 0; c < samples; ++c) v[c] = scale(pr.number());
        if (deep) {
          auto* d16 = reinterpret_cast<std::uint16_t*>(d);
          for (int c = 0; c < samples; ++c) d16[x * samples + c] = std::uint16_t(v[c]);
        } else if (samples == 1) {
          d[x] = std::uint8_t(v[0]);
        } else {
          d[3 * x] = std::uint8_t(v[2]);
          d[3 * x + 1] = std::uint8_t(v[1]);
          d[3 * x + 2] = std::uint8_t(v[0]);
        }
      }
    }
  }
  fillParams(h, p);
}

// Streams the file: the header, then rows gathered into blocks of about a megabyte.
void writePnm(const TIEBitmap& src, const TIOParams& p, QIODevice& dev) {
  if (src.IsEmpty()) fail(kFmt, "the image is empty");
  const TTarget t = requestedTarget(src, p);
  const int w = src.Width(), h = src.Height();
  const bool bilevel = t.layout == TLayout::Bilevel;
  // Alpha has no place in these forms: grey with alpha is written as plain grey, and every layout
  // that is neither bilevel nor grey becomes P6.
  const bool grey = t.layout == TLayout::Grey || t.layout == TLayout::GreyAlpha;
  const bool deep = t.bits == 16 && !bilevel;
  QByteArray head = QString("P%1\n%2 %3\n").arg(bilevel ? 4 : grey ? 5 : 6).arg(w).arg(h).toLatin1();
  if (!bilevel) head += deep ? "65535\n" : "255\n";
  writeAll(dev, head.constData(), head.size());
  // Sized for the widest case, 16-bit RGB at 6 bytes per pixel, so one row of any kind fits.
  const std::size_t rowBytes = std::size_t(w) * 6 + 8;
  // A width of 1000 gives 6008 bytes per row and 174 rows per block. The lower bound of 1 keeps
  // very wide images working, and the upper bound avoids a buffer larger than the image needs.
  const int rowsPerBlock = int(std::clamp<std::size_t>((std::size_t(1) << 20) / rowBytes, 1, std::size_t(h)));
  std::vector<std::uint8_t> block(rowBytes * std::size_t(rowsPerBlock));
  std::vector<std::uint16_t> r16(bilevel || !deep ? 0 : static_cast<std::size_t>(w) * 3);
  std::vector<std::uint8_t> bits(bilevel ? rowBytes : 0);
  std::size_t filled = 0;
  for (int y = 0; y < h; ++y) {
    std::uint8_t* row = block.data() + filled;
    std::size_t n = 0;
    if (bilevel) {
      rowGrey8(src, y, bits.data());
      // Grey below 128 becomes 1, which is black in the file, before eight pixels are packed into
      // each byte.
      for (int x = 0; x < w; ++x) bits[std::size_t(x)] = bits[std::size_t(x)] < 128;
      packBits(bits.data(), w, 1, row);
      n = std::size_t((w + 7) / 8);
    } else if (grey) {
      if (deep) {
        rowGrey16(src, y, r16.data());
        for (int x = 0; x < w; ++x) {
          // The high byte goes first, as the reader above expects.
          row[2 * x] = std::uint8_t(r16[x] >> 8);
          row[2 * x + 1] = std::uint8_t(r16[x]);
        }
        n = std::size_t(w) * 2;
      } else {
        rowGrey8(src, y, row);
        n = std::size_t(w);
      }
    } else if (deep) {
      rowRGB16(src, y, r16.data());
      for (int i = 0; i < 3 * w; ++i) {
        row[2 * i] = std::uint8_t(r16[i] >> 8);
        row[2 * i + 1] = std::uint8_t(r16[i]);
      }
      n = std::size_t(w) * 6;
    } else {
      rowRGB8(src, y, row);
      n = std::size_t(w) * 3;
    }
    filled += n;
    // Rows lie next to each other at their real length n, so only the filled part is written. The
    // second condition flushes the last, possibly partial, block.
    if ((y + 1) % rowsPerBlock == 0 || y + 1 == h) {
      writeAll(dev, block.data(), std::int64_t(filled));
      filled = 0;
    }
  }
}

}  // namespace

TCodec makePnmCodec() {
  TCodec c;
  c.FileType = ioPXM;
  c.Name = "PNM";
  c.Extensions = {"pnm", "ppm", "pgm", "pbm", "pxm"};
  c.Probe = [](const QByteArray& h) {
    // Stricter than the parser, which does not check the third byte: a separator or comment sign
    // must follow the kind digit, so that ordinary text starting with "P1" is less likely to
    // match.
    return h.size() >= 3 && h[0] == 'P' && h[1] >= '1' && h[1] <= '6' &&
           (h[2] == ' ' || h[2] == '\n' || h[2] == '\r' || h[2] == '\t' || h[2] == '#');
  };
  c.ReadHeader = headOfSource(readPnmHeader);
  c.Read = wholeSource(readPnm);
  c.WriteTo = writePnm;
  return c;
}

}  // namespace ie::codec
