// Photoshop documents (PSD and PSB): the flattened composite stored after the layers, in bitmap,
// grey, indexed, RGB, CMYK and Lab modes at 1, 8 and 16 bits, raw or PackBits coded. The colour
// profile of the image resources is kept; CMYK pictures are read as RGB through it (or through
// the standard CMYK profile) like CMYK JPEG and TIFF files.
#include <algorithm>
#include <cstring>

#include "imaging/codecs/CodecUtil.h"
#include "imaging/codecs/Formats.h"

namespace ie::codec {
namespace {

// Decodes the composite image of Photoshop files. The parser checks the fixed header, then walks
// the palette, resource and layer sections in file order and notes where the composite starts; a
// header-only call stops before those sections. The reader then picks a pixel format from mode and
// depth, and goes through the planar data one channel at a time, merging each row into the
// interleaved bitmap. Alpha goes to a separate channel, and the colour profile is handed over in
// the parameters.
const QString kFmt = "PSD";

// The values are those stored in the mode field of the file, so they must not be renumbered.
enum Mode { Bitmap = 0, Grey = 1, Indexed = 2, RGB = 3, CMYK = 4, Multichannel = 7, Duotone = 8, Lab = 9 };

struct PsdHeader {
  int version = 1, channels = 0, depth = 8, mode = RGB;
  std::int64_t w = 0, h = 0;
  std::vector<TRGB> palette;
  QByteArray icc;  // image resource 1039
  // Offset of the compression word ahead of the composite; it stays 0 after a header-only parse.
  std::size_t dataAt = 0;
};

// The colour profile among the image resources (signature, id, padded Pascal name, size, data
// padded to an even length); empty when there is none or the section is damaged.
QByteArray iccResource(const std::uint8_t* s, std::size_t n) {
  constexpr unsigned kIccProfile = 1039;
  std::size_t at = 0;
  // Twelve bytes is the smallest possible entry: 4 for the signature, 2 for the id, 2 for an empty
  // name and 4 for the size. The loop keeps at <= n, so the unsigned subtraction cannot wrap.
  while (n - at >= 12) {
    if (std::memcmp(s + at, "8BIM", 4) != 0 && std::memcmp(s + at, "MeSa", 4) != 0) return {};
    const unsigned id = unsigned(s[at + 4] << 8 | s[at + 5]);
    // Rounds the length byte plus the name up to an even count: an empty name takes 2 bytes, and a
    // name of 3 or 2 characters takes 4.
    const std::size_t name = (std::size_t(s[at + 6]) + 2) & ~std::size_t(1);  // length byte included
    at += 6 + name;
    // The name may have moved the position past the end, and the min turns that into 0 bytes left
    // instead of a huge unsigned difference.
    if (n - std::min(at, n) < 4) return {};
    const std::size_t size =
        std::size_t(s[at]) << 24 | std::size_t(s[at + 1]) << 16 | std::size_t(s[at + 2]) << 8 | std::size_t(s[at + 3]);
    at += 4;
    if (size > n - at) return {};
    if (id == kIccProfile) return QByteArray(reinterpret_cast<const char*>(s + at), qsizetype(size));
    at += (size + 1) & ~std::size_t(1);
    // Padding an odd size can step one byte past the end; stopping here keeps the loop condition
    // valid.
    if (at > n) return {};
  }
  return {};
}

// headerOnly stops after what the params need (the sections after the palette may be long).
PsdHeader parse(TByteReader& r, bool headerOnly = false) {
  // The fixed header is exactly 26 bytes, so the reads up to the mode field need no further length
  // checks.
  if (r.size() < 26) r.truncated();
  PsdHeader h;
  if (std::memcmp(r.take(4), "8BPS", 4) != 0) fail(kFmt, "not a PSD file");
  h.version = r.u16be();
  if (h.version != 1 && h.version != 2) fail(kFmt, "unsupported version");
  r.skip(6);
  h.channels = r.u16be();
  // Height comes before width in the file.
  h.h = r.u32be();
  h.w = r.u32be();
  h.depth = r.u16be();
  h.mode = r.u16be();
  if (h.channels < 1 || h.channels > 56) fail(kFmt, "invalid channel count");
  if (h.w <= 0 || h.h <= 0) fail(kFmt, "invalid image size");
  if (!(h.depth == 1 || h.depth == 8 || h.depth == 16)) fail(kFmt, QString("unsupported depth %1").arg(h.depth));
  const bool ok = (h.mode == Bitmap && h.depth == 1) || h.mode == Grey || h.mode == Duotone ||
                  (h.mode == Indexed && h.depth == 8) || (h.mode == RGB && h.channels >= 3) ||
                  (h.mode == CMYK && h.channels >= 4) || (h.mode == Lab && h.channels >= 3) || h.mode == Multichannel;
  // One-bit depth is accepted for bitmap mode alone, so the modes that passed above without a
  // depth test are limited here to 8 or 16 bits.
  if (!ok || (h.depth == 1 && h.mode != Bitmap)) fail(kFmt, "unsupported colour mode");
  if (headerOnly) return h;
  // Colour mode data (the palette of indexed images).
  const std::uint32_t cmLen = r.u32be();
  const std::uint8_t* cm = r.take(cmLen);
  if (h.mode == Indexed) {
    if (cmLen < 768) fail(kFmt, "the palette is missing");
    // The palette is stored as three runs of 256 bytes, red, green and blue, while TRGB is filled
    // blue first. Entry 5 therefore comes from bytes 517, 261 and 5.
    for (int i = 0; i < 256; ++i) h.palette.push_back(TRGB{cm[512 + i], cm[256 + i], cm[i]});
  }
  const std::uint32_t resLen = r.u32be();
  h.icc = iccResource(r.take(resLen), resLen);
  const std::uint64_t layers = h.version == 2 ? (std::uint64_t(r.u32be()) << 32) | r.u32be() : r.u32be();
  // Compared in 64 bits before the cast to size_t, which could otherwise cut off a large length.
  if (layers > r.left()) r.truncated();
  r.skip(std::size_t(layers));
  h.dataAt = r.pos();
  return h;
}

// Number of leading channels that carry colour. Modes without a case of their own use just the
// first channel, as grey or as palette indices.
int colourChannels(const PsdHeader& h) {
  switch (h.mode) {
    case RGB:
    case Lab:
      return 3;
    case CMYK:
      return 4;
    default:
      return 1;
  }
}

// The first channel after the colour ones counts as alpha, so RGB with 4 channels has it and RGB
// with 3 does not.
bool hasAlpha(const PsdHeader& h) { return h.mode != Bitmap && h.mode != Indexed && h.channels > colourChannels(h); }

void fillParams(const PsdHeader& h, TIOParams& p) {
  p.FileType = ioPSD;
  p.Width = p.OriginalWidth = int(std::min<std::int64_t>(h.w, kMaxBitmapSide + 1));
  p.Height = p.OriginalHeight = int(std::min<std::int64_t>(h.h, kMaxBitmapSide + 1));
  p.ImageCount = 1;
  p.BitsPerSample = h.depth;
  p.SamplesPerPixel = colourChannels(h) + (hasAlpha(h) ? 1 : 0);
  if (h.mode == CMYK && hasAlpha(h)) p.SamplesPerPixel = 4;  // the alpha is not kept with CMYK
}

void readPsdHeader(const QByteArray& data, TIOParams& p) {
  TByteReader r(kFmt, data);
  fillParams(parse(r, true), p);
}

// Expands one PackBits row into exactly n bytes. All packed bytes are taken up front, so the
// reader stands at the next row however the decoding ends.
void unpackBitsRow(TByteReader& r, std::size_t packed, std::uint8_t* out, std::size_t n) {
  const std::uint8_t* s = r.take(packed);
  std::size_t i = 0, o = 0;
  while (i < packed && o < n) {
    // A control byte of 0 to 127 copies the next c + 1 bytes, a negative one repeats the next byte
    // 1 - c times, and -128 does nothing. For example, FE 41 reads as c = -2 and gives three bytes
    // of 41.
    const int c = std::int8_t(s[i++]);
    if (c >= 0) {
      // Runs that go beyond the row are cut to the space left in the output.
      const std::size_t k = std::min<std::size_t>(std::size_t(c) + 1, n - o);
      if (i + k > packed) fail(kFmt, "the image data is corrupt");
      std::memcpy(out + o, s + i, k);
      i += std::size_t(c) + 1;
      o += k;
    } else if (c != -128) {
      if (i >= packed) fail(kFmt, "the image data is corrupt");
      const std::size_t k = std::min<std::size_t>(std::size_t(1 - c), n - o);
      std::memset(out + o, s[i++], k);
      o += k;
    }
  }
  // A row that unpacks too short is completed with zeros, so nothing from the previous row stays
  // in the shared buffer.
  if (o < n) std::memset(out + o, 0, n - o);
}

void readPsd(const QByteArray& data, TIEBitmap& bmp, TIOParams& p) {
  TByteReader r(kFmt, data);
  const PsdHeader h = parse(r);
  const int cc = colourChannels(h);
  const bool alpha = hasAlpha(h) && h.mode != CMYK;
  const bool deep = h.depth == 16;
  TIEPixelFormat pf = ie8g;
  switch (h.mode) {
    case Bitmap:
      pf = ie1g;
      break;
    case Indexed:
      pf = ie8p;
      break;
    case RGB:
      pf = deep ? ie48RGB : ie24RGB;
      break;
    case CMYK:
      pf = ieCMYK;
      break;
    case Lab:
      pf = ieCIELab;
      break;
    default:
      pf = deep ? ie16g : ie8g;
      break;
  }
  const std::int64_t w = h.w, hh = h.h;
  // Bytes in one row of one channel, rounded up: a width of 10 takes 2 bytes at 1 bit and 20 at 16
  // bits.
  const std::size_t rowBytes = std::size_t((w * h.depth + 7) / 8);
  // Channels are stored one after another, so those beyond the colour and alpha ones can be left
  // unread at the end.
  const int used = std::min(h.channels, cc + (alpha ? 1 : 0));
  checkSize(kFmt, w, hh, pf, std::int64_t(rowBytes) * 2 + std::int64_t(hh) * h.channels * 4);
  r.seek(h.dataAt);
  const int compression = r.u16be();
  if (compression > 1) fail(kFmt, "unsupported compression of the composite image");
  std::vector<std::uint32_t> counts;
  if (compression == 1) {
    // The table holds a length for each row of every channel, including unused ones, and must be
    // read whole because the packed data starts right after it. Entries are 4 bytes wide in
    // version 2 and 2 bytes in version 1.
    const std::size_t n = std::size_t(hh) * std::size_t(h.channels);
    if (r.left() < n * (h.version == 2 ? 4 : 2)) r.truncated();
    counts.resize(n);
    for (std::size_t i = 0; i < n; ++i) counts[i] = h.version == 2 ? r.u32be() : r.u16be();
  } else if (std::int64_t(r.left()) < std::int64_t(rowBytes) * hh * used) {
    r.truncated();
  }
  bmp.Allocate(int(w), int(hh), pf);
  if (pf == ie8p) bmp.Palette() = h.palette;
  TIEBitmap* a = alpha ? bmp.AlphaChannel() : nullptr;
  TIEBitmap alpha16;  // 16-bit alpha as the file holds it
  if (a && deep) alpha16.Allocate(int(w), int(hh), ie16g);
  std::vector<std::uint8_t> row(rowBytes);
  // The reader only moves forward, so channels and rows must be visited in file order, and each
  // bitmap row is revisited once per channel.
  for (int c = 0; c < used; ++c) {
    for (int y = 0; y < int(hh); ++y) {
      if (compression == 1)
        unpackBitsRow(r, counts[std::size_t(c) * hh + y], row.data(), rowBytes);
      else
        std::memcpy(row.data(), r.take(rowBytes), rowBytes);
      std::uint8_t* d = bmp.Scanline(y);
      const bool isAlpha = alpha && c == cc;
      if (isAlpha) {
        std::uint8_t* al = a->Scanline(y);
        if (deep) {
          auto* a16 = reinterpret_cast<std::uint16_t*>(alpha16.Scanline(y));
          for (int x = 0; x < int(w); ++x) {
            a16[x] = std::uint16_t((row[2 * std::size_t(x)] << 8) | row[2 * std::size_t(x) + 1]);
            // The 8-bit channel is filled alongside the 16-bit copy, so both hold the same alpha
            // at their own precision.
            al[x] = Alpha16To8(a16[x]);
          }
        } else {
          std::memcpy(al, row.data(), std::size_t(w));
        }
        continue;
      }
      switch (pf) {
        case ie1g:
          for (std::size_t k = 0; k < rowBytes; ++k) d[k] = std::uint8_t(~row[k]);  // 1 is black here
          break;
        case ie8g:
        case ie8p:
          std::memcpy(d, row.data(), std::size_t(w));
          break;
        case ie16g:
          for (int x = 0; x < int(w); ++x)
            reinterpret_cast<std::uint16_t*>(d)[x] = std::uint16_t((row[2 * x] << 8) | row[2 * x + 1]);
          break;
        case ie24RGB:
          // Channel 0 is red and lands in byte 2, because 24-bit pixels are stored blue first. The
          // 48-bit case below needs no such reversal.
          for (int x = 0; x < int(w); ++x) d[3 * x + (2 - c)] = row[std::size_t(x)];
          break;
        case ie48RGB:
          for (int x = 0; x < int(w); ++x)
            reinterpret_cast<std::uint16_t*>(d)[3 * x + c] = std::uint16_t((row[2 * x] << 8) | row[2 * x + 1]);
          break;
        case ieCMYK:
          // Ink values are inverted relative to the file. At 16 bits only the high byte, which
          // comes first, is kept.
          for (int x = 0; x < int(w); ++x) d[4 * x + c] = std::uint8_t(255 - (deep ? row[2 * x] : row[std::size_t(x)]));
          break;
        case ieCIELab:
          for (int x = 0; x < int(w); ++x) {
            const int v = deep ? row[2 * x] : row[std::size_t(x)];
            // Lightness is copied as it is, while a and b are stored in the file with an offset of
            // 128 and become signed bytes: 128 turns into 0 and 0 into -128.
            d[3 * x + c] = std::uint8_t(c == 0 ? v : std::uint8_t(std::int8_t(v - 128)));
          }
          break;
        default:
          break;
      }
    }
  }
  // Non-empty only for 16-bit images with alpha; it is handed over once all its rows are filled,
  // and moved to avoid a copy.
  if (!alpha16.IsEmpty()) bmp.SetAlphaChannel16(std::move(alpha16));
  fillParams(h, p);
  p.ICC_Profile = h.icc;
}

}  // namespace

TCodec makePsdCodec() {
  TCodec c;
  c.FileType = ioPSD;
  c.Name = "PSD";
  c.Extensions = {"psd", "psb"};
  c.Probe = [](const QByteArray& h) {
    // The version is a big-endian word, so its high byte must be 0 and its low byte 1 or 2, the
    // same versions the parser accepts.
    return h.startsWith("8BPS") && h.size() >= 6 && h[4] == 0 && (h[5] == 1 || h[5] == 2);
  };
  c.ReadHeader = headOfSource(readPsdHeader);
  // No WriteTo is set, so this entry offers reading only.
  c.Read = wholeSource(readPsd);
  return c;
}

}  // namespace ie::codec
