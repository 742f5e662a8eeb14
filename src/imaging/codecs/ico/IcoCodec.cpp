// Icons and cursors: every image of the directory, stored as a device-independent bitmap with an
// AND mask or as PNG. Icons are written with one image per frame.
#include <algorithm>
#include <cstring>

#include "imaging/codecs/CodecUtil.h"
#include "imaging/codecs/Formats.h"

namespace ie::codec {
namespace {

// One directory record as parse leaves it: w and h lie in 1 to 256, and offset and size describe a
// range inside the file. bpp is the raw field at bytes 6 and 7, which in a cursor holds the hot
// spot's y instead.
struct Entry {
  int w, h, bpp;
  std::uint32_t size, offset;
};

// As returned by parse it has at least one entry, which the index clamping in readHeader depends
// on.
struct Directory {
  int type = 1;
  std::vector<Entry> entries;
};

// Reads the 6-byte header (a zero word, the type, the count) and then 16 bytes per image. All
// entries are checked, so one that points outside the file fails the whole file even when another
// image is wanted.
Directory parse(const QString& fmt, const QByteArray& data, int wantType) {
  TByteReader r(fmt, data);
  if (r.size() < 6) r.truncated();
  if (r.u16le() != 0) fail(fmt, QString("not a %1 file").arg(fmt));
  Directory d;
  d.type = r.u16le();
  if (d.type != wantType) fail(fmt, QString("not a %1 file").arg(fmt));
  const int n = r.u16le();
  if (n == 0) fail(fmt, "the file holds no image");
  for (int i = 0; i < n; ++i) {
    const std::uint8_t* e = r.take(16);
    Entry en;
    // A byte cannot hold 256, so the format stores it as 0.
    en.w = e[0] ? e[0] : 256;
    en.h = e[1] ? e[1] : 256;
    en.bpp = e[6] | (e[7] << 8);
    // The top byte is widened to unsigned before the shift, as shifting a value of 128 or more by
    // 24 would overflow an int.
    en.size = e[8] | (e[9] << 8) | (e[10] << 16) | (std::uint32_t(e[11]) << 24);
    en.offset = e[12] | (e[13] << 8) | (e[14] << 16) | (std::uint32_t(e[15]) << 24);
    // The offset is tested first so the subtraction cannot wrap, and size is compared with what
    // remains because offset + size could overflow 32 bits. In a 1000-byte file with offset 900, a
    // size of 100 passes and 101 fails.
    if (en.offset >= std::uint32_t(data.size()) || en.size > std::uint32_t(data.size()) - en.offset) r.truncated();
    d.entries.push_back(en);
  }
  return d;
}

// Decodes one directory entry.
void readEntry(const QString& fmt, const QByteArray& data, const Entry& e, TIEBitmap& bmp, TIOParams& p) {
  const QByteArray img = data.mid(qsizetype(e.offset), qsizetype(e.size));
  // PNG images are complete files in themselves, so the PNG codec fills both the bitmap and the
  // parameters.
  if (img.startsWith(QByteArray("\x89PNG", 4))) {
    FindCodec(ioPNG)->Read(img, bmp, p);
    return;
  }
  TByteReader r(fmt, img);
  const std::uint32_t hs = r.u32le();
  // Header sizes from 40 up to the 124 bytes of the longest BMP header are accepted.
  if (hs < 40 || hs > 124) fail(fmt, "an image of the file is corrupt");
  // The stored height counts the colour rows and the mask rows together: a 32 x 32 icon has h2 =
  // 64.
  const std::int32_t w = r.i32le(), h2 = r.i32le();
  r.u16le();
  const int bpp = r.u16le();
  const std::uint32_t compression = r.u32le();
  // Steps over the image size and the two resolutions to reach the colour count at byte 32.
  r.skip(12);
  std::uint32_t used = r.u32le();
  // Refuses top-down (negative) heights too, and h2 <= 1 because halving it would give no rows.
  if (w <= 0 || h2 <= 1 || w > 1024 || h2 > 2048) fail(fmt, "an image of the file has an invalid size");
  const int h = h2 / 2;
  // A count of 0 stands for the full palette, 16 colours at 4 bits.
  if (bpp <= 8 && used == 0) used = 1u << bpp;
  const std::uint32_t palBytes = bpp <= 8 ? std::min<std::uint32_t>(used, 256) * 4 : 0;
  // Wrap the bitmap in a file header and let the BMP reader decode the colour part.
  QByteArray bmpFile("BM", 2);
  TByteWriter fh;
  fh.u32le(std::uint32_t(14 + img.size()));
  fh.u32le(0);
  // Position of the pixels in the wrapped file: for a 4-bit icon with a 40-byte header, 14 + 40 +
  // 64 = 118.
  fh.u32le(14 + hs + palBytes);
  bmpFile.append(fh.buf);
  QByteArray dib = img;
  const std::int32_t half = h;
  // Puts the real height into bytes 8 to 11, little-endian, so the BMP reader does not take the
  // mask for picture rows. The change is made in a copy; img is still used for the mask.
  for (int i = 0; i < 4; ++i) dib[8 + i] = char((half >> (8 * i)) & 0xFF);
  bmpFile.append(dib);
  // Separate parameters keep the BMP reader from overwriting the caller's; just the depth is
  // carried over.
  TIOParams bp;
  FindCodec(ioBMP)->Read(bmpFile, bmp, bp);
  p.BitsPerSample = bp.BitsPerSample;
  p.SamplesPerPixel = bp.SamplesPerPixel;
  if (bpp == 32) setDepth(p, TLayout::RGBA, 8);
  // The AND mask follows the colour rows (1 = transparent) unless the image has alpha.
  const std::size_t colourStride = ((std::size_t(w) * bpp + 31) / 32) * 4;
  const std::size_t maskStride = ((std::size_t(w) + 31) / 32) * 4;
  // For a 32 x 32 icon at 4 bits: 40 + 64 + 16 * 32 = 616, with 128 bytes of mask after it.
  const std::size_t maskAt = hs + palBytes + colourStride * std::size_t(h);
  // The computed position holds only for uncompressed rows. A mask that does not fit in the data
  // is ignored and the image stays without one.
  if (compression == 0 && !bmp.HasAlphaChannel() && maskAt + maskStride * std::size_t(h) <= std::size_t(img.size())) {
    const auto* m = reinterpret_cast<const std::uint8_t*>(img.constData()) + maskAt;
    bool any = false;
    // A mask with no bit set would hide nothing, so no alpha channel is made for it.
    for (std::size_t i = 0; i < maskStride * std::size_t(h) && !any; ++i) any = m[i] != 0;
    if (any) {
      // Must come before AlphaChannel(), since it replaces the bitmap the pointer would belong to.
      if (bmp.PixelFormat() == ie1g) bmp = bmp.ConvertedTo(ie8p);
      TIEBitmap* a = bmp.AlphaChannel();
      for (int y = 0; y < h; ++y) {
        // Mask rows are stored bottom-up, so the picture's row 0 is the last one.
        const std::uint8_t* row = m + maskStride * std::size_t(h - 1 - y);
        // The leftmost pixel is the top bit: x = 10 is bit 0x20 of byte 1.
        for (int x = 0; x < w; ++x)
          if (row[x >> 3] & (0x80 >> (x & 7))) a->Scanline(y)[x] = 0;
      }
    }
  }
}

// A decoded bitmap's size takes precedence over the directory's. The index must already be in
// range.
void fillParams(int fileType, const Directory& d, int index, const TIEBitmap* bmp, TIOParams& p) {
  const Entry& e = d.entries[std::size_t(index)];
  p.FileType = fileType;
  p.Width = p.OriginalWidth = bmp ? bmp->Width() : e.w;
  p.Height = p.OriginalHeight = bmp ? bmp->Height() : e.h;
  p.ImageCount = int(d.entries.size());
  p.ImageIndex = index;
  if (!bmp) {
    if (fileType == ioICO && e.bpp > 0) {
      if (e.bpp <= 8)
        setDepth(p, TLayout::Palette, e.bpp);
      else
        setDepth(p, e.bpp == 32 ? TLayout::RGBA : TLayout::RGB, 8);
    }
  }
}

// Holds what separates icons from cursors, so that both codecs share the three readers. The name
// appears in error messages.
struct IcoFormat {
  int fileType;
  int dirType;
  QString name;

  void readHeader(const QByteArray& data, TIOParams& p) const {
    const Directory d = parse(name, data, dirType);
    // Here an index past the end is clamped to the last image, whereas read fails on it.
    const int index = std::clamp(p.ImageIndex, 0, int(d.entries.size()) - 1);
    TIEBitmap b;
    TIOParams ep;
    // Decodes the image in full, because its real size and depth are in the image data and not
    // reliably in the directory.
    readEntry(name, data, d.entries[std::size_t(index)], b, ep);
    fillParams(fileType, d, index, &b, p);
    p.BitsPerSample = ep.BitsPerSample;
    p.SamplesPerPixel = ep.SamplesPerPixel;
  }
  void read(const QByteArray& data, TIEBitmap& bmp, TIOParams& p) const {
    const Directory d = parse(name, data, dirType);
    const int index = std::max(0, p.ImageIndex);
    // Negative indexes have become 0 above, so this catches those past the end.
    if (index >= int(d.entries.size())) fail(name, QString("the file has no image %1").arg(index));
    TIOParams ep;
    readEntry(name, data, d.entries[std::size_t(index)], bmp, ep);
    fillParams(fileType, d, index, &bmp, p);
    p.BitsPerSample = ep.BitsPerSample;
    p.SamplesPerPixel = ep.SamplesPerPixel;
  }
  std::vector<TIEFrame> readAll(const QByteArray& data) const {
    const Directory d = parse(name, data, dirType);
    std::vector<TIEFrame> frames(d.entries.size());
    std::int64_t total = 0;
    for (std::size_t i = 0; i < frames.size(); ++i) {
      frames[i].Params.ImageIndex = int(i);
      read(data, frames[i].Bitmap, frames[i].Params);
      // An image with alpha counts double, to allow for the separate alpha channel. The sum is
      // tested after every image, so decoding stops at the first one that exceeds the limit.
      total += std::int64_t(frames[i].Bitmap.DataSize()) * (frames[i].Bitmap.HasAlphaChannel() ? 2 : 1);
      if (total > DecodeLimit()) fail(name, "the images are over the decoding memory limit");
    }
    return frames;
  }
};

// One icon image: a 40-byte header, colour rows and the AND mask, bottom-up.
QByteArray iconImage(const TIEBitmap& src, const TIOParams& p) {
  const TTarget t = requestedTarget(src, p);
  const int w = src.Width(), h = src.Height();
  const bool palette = t.layout == TLayout::Palette || t.layout == TLayout::Bilevel || t.layout == TLayout::Grey;
  // Rounds palette depths up to one that icons use: 2 bits become 4 and 5 become 8. Layouts with
  // alpha end up at 32.
  const int bpp = palette ? (t.bits <= 1 ? 1 : t.bits <= 4 ? 4 : 8) : t.layout == TLayout::RGB ? 24 : 32;
  TIEBitmap pal;
  if (palette) pal = toPalette(src, 1 << bpp);
  TByteWriter o;
  const std::size_t stride = ((std::size_t(w) * bpp + 31) / 32) * 4;
  const std::size_t maskStride = ((std::size_t(w) + 31) / 32) * 4;
  o.u32le(40);
  o.u32le(std::uint32_t(w));
  // Doubled to count the mask rows, the counterpart of the halving in readEntry.
  o.u32le(std::uint32_t(2 * h));
  o.u16le(1);
  o.u16le(unsigned(bpp));
  o.u32le(0);
  o.u32le(std::uint32_t((stride + maskStride) * std::size_t(h)));
  o.u32le(0);
  o.u32le(0);
  o.u32le(palette ? std::uint32_t(1u << bpp) : 0);
  o.u32le(0);
  if (palette)
    for (int i = 0; i < (1 << bpp); ++i) {
      // The header promises 1 << bpp colours, so a shorter palette is filled up with default
      // entries; otherwise the pixels would start at the wrong place.
      const TRGB c = i < int(pal.Palette().size()) ? pal.Palette()[std::size_t(i)] : TRGB{};
      o.u8(c.b);
      o.u8(c.g);
      o.u8(c.r);
      o.u8(0);
    }
  std::vector<std::uint8_t> row(stride + 4), tmp(static_cast<std::size_t>(w) * 4);
  for (int y = h - 1; y >= 0; --y) {
    // Clears the previous row, so the padding bytes are written as zero.
    std::fill(row.begin(), row.end(), 0);
    if (palette) {
      packBits(pal.Scanline(y), w, bpp, row.data());
    } else {
      rowRGBA8(src, y, tmp.data());
      const int n = bpp / 8;
      for (int x = 0; x < w; ++x) {
        // Icon pixels are stored blue, green, red, then alpha at 32 bits, so red and blue change
        // places.
        std::uint8_t* d = row.data() + std::size_t(x) * n;
        d[0] = tmp[4 * x + 2];
        d[1] = tmp[4 * x + 1];
        d[2] = tmp[4 * x];
        if (n == 4) d[3] = tmp[4 * x + 3];
      }
    }
    o.bytes(row.data(), stride);
  }
  // The mask is written at all depths. Alpha 127 becomes transparent and 128 opaque, which is all
  // the transparency that images below 32 bits keep.
  for (int y = h - 1; y >= 0; --y) {
    std::vector<std::uint8_t> m(maskStride, 0);
    for (int x = 0; x < w; ++x)
      if (src.Alpha(x, y) < 128) m[std::size_t(x >> 3)] |= std::uint8_t(0x80 >> (x & 7));
    o.bytes(m.data(), maskStride);
  }
  return o.buf;
}

// An icon file (dirType 1) or a cursor file (dirType 2, hot spot in the top left corner).
QByteArray writeIconFrames(const std::vector<TIEFrame>& frames, unsigned dirType, const QString& name) {
  if (frames.empty()) fail(name, "there is no image to write");
  std::vector<QByteArray> images;
  for (const TIEFrame& f : frames) {
    if (f.Bitmap.IsEmpty()) fail(name, "the image is empty");
    if (f.Bitmap.Width() > 256 || f.Bitmap.Height() > 256)
      fail(name, dirType == 2 ? "cursors are at most 256 x 256 pixels" : "icons are at most 256 x 256 pixels");
    // All images are encoded before the directory is written, because it needs their sizes.
    images.push_back(iconImage(f.Bitmap, f.Params));
  }
  TByteWriter o;
  o.u16le(0);
  o.u16le(dirType);
  o.u16le(unsigned(frames.size()));
  // Image data starts after the directory: with two frames at 6 + 32 = 38.
  std::uint32_t offset = 6 + 16 * std::uint32_t(frames.size());
  for (std::size_t i = 0; i < frames.size(); ++i) {
    const TIEBitmap& b = frames[i].Bitmap;
    // Taken from the encoded header, so the directory states the depth iconImage really chose.
    const int bpp = images[i][14] | (images[i][15] << 8);
    o.u8(b.Width() >= 256 ? 0 : unsigned(b.Width()));
    o.u8(b.Height() >= 256 ? 0 : unsigned(b.Height()));
    // The colour count fits a byte up to 4 bits (16); from 8 bits on it is 0.
    o.u8(bpp < 8 ? (1u << bpp) : 0);
    o.u8(0);
    // Icons: planes and bits per pixel; cursors: the hot spot's x and y.
    o.u16le(dirType == 2 ? 0 : 1);
    o.u16le(dirType == 2 ? 0 : unsigned(bpp));
    o.u32le(std::uint32_t(images[i].size()));
    o.u32le(offset);
    offset += std::uint32_t(images[i].size());
  }
  // Same order as the entries, as the offsets above assume.
  for (const QByteArray& img : images) o.buf.append(img);
  return o.buf;
}

QByteArray writeIcoFrames(const std::vector<TIEFrame>& frames) { return writeIconFrames(frames, 1, "ICO"); }
QByteArray writeCurFrames(const std::vector<TIEFrame>& frames) { return writeIconFrames(frames, 2, "CUR"); }

TCodec makeIconCodec(int fileType, int dirType, const QString& name, const QStringList& ext) {
  // The lambdas below capture this by value, so they do not depend on the local.
  const IcoFormat f{fileType, dirType, name};
  TCodec c;
  c.FileType = fileType;
  c.Name = name;
  c.Extensions = ext;
  // Needs the 6-byte header and one 16-byte entry, 22 bytes, and a count that is not zero. The
  // further tests are needed because the format has no distinctive signature.
  c.Probe = [dirType](const QByteArray& h) {
    return h.size() >= 22 && h[0] == 0 && h[1] == 0 && h[2] == char(dirType) && h[3] == 0 && (h[4] || h[5]) &&
           h[9] == 0;  // reserved byte of the first entry
  };
  c.ReadHeader = [f](const TIESource& s, TIOParams& p) { f.readHeader(s.bytes(), p); };
  c.Read = [f](const TIESource& s, TIEBitmap& b, TIOParams& p) { f.read(s.bytes(), b, p); };
  c.ReadAll = [f](const TIESource& s) { return f.readAll(s.bytes()); };
  return c;
}

}  // namespace

TCodec makeIcoCodec() {
  TCodec c = makeIconCodec(ioICO, 1, "ICO", {"ico"});
  // A single image goes through the multi-frame writer as a list of one, so both ways share the
  // same checks.
  c.Write = [](const TIEBitmap& b, const TIOParams& p) {
    std::vector<TIEFrame> one(1);
    one[0].Bitmap = b;
    one[0].Params = p;
    return writeIcoFrames(one);
  };
  c.WriteAll = writeIcoFrames;
  return c;
}

TCodec makeCurCodec() {
  TCodec c = makeIconCodec(ioCUR, 2, "CUR", {"cur"});
  // As for icons, but through the cursor writer, which puts the hot spot at 0, 0.
  c.Write = [](const TIEBitmap& b, const TIOParams& p) {
    std::vector<TIEFrame> one(1);
    one[0].Bitmap = b;
    one[0].Params = p;
    return writeCurFrames(one);
  };
  c.WriteAll = writeCurFrames;
  return c;
}

}  // namespace ie::codec
