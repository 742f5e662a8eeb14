/*
 * Shared helpers for image readers and writers. Size checks and scratch memory come before
 * decoding; requestedTarget turns the asked depth into a layout, and setDepth records a layout
 * back in the parameters. The palette functions reduce a bitmap to indexes, while the row
 * functions convert one scanline at a time between the bitmap's storage order and the plain R, G,
 * B or grey samples of files. The last part turns images by their Exif orientation and decides
 * which colour profile and Exif data may go with an image. Failures are thrown as TCodecError,
 * except that unusable metadata just gives an empty array or orientation 1.
 */
#include "imaging/codecs/CodecUtil.h"

#include <sys/mman.h>

#include <algorithm>
#include <map>
#include <new>

namespace ie::codec {

// Loops because a device may take fewer bytes than offered; each pass goes on after the bytes
// already taken. With n at 0 nothing is written.
void writeAll(QIODevice& out, const void* data, std::int64_t n) {
  const char* p = static_cast<const char*>(data);
  while (n > 0) {
    const qint64 w = out.write(p, qint64(n));
    // Zero counts as a failure too, since a device that takes nothing would keep this loop running
    // forever.
    if (w <= 0)
      throw TCodecError(QString("cannot write: %1")
                            .arg(out.errorString().isEmpty() ? QString("write failed") : out.errorString())
                            .toStdString());
    p += w;
    n -= w;
  }
}

// Does not return, so callers use it as a guard and go on without an else branch.
void fail(const QString& format, const QString& what) { throw TCodecError((format + ": " + what).toStdString()); }

// Meant to run before a reader allocates: it throws on an empty, oversized or over-limit image.
// extraBytes adds the reader's working buffers to the pixel memory.
void checkSize(const QString& format, std::int64_t w, std::int64_t h, TIEPixelFormat pf, std::int64_t extraBytes) {
  if (w <= 0 || h <= 0) fail(format, QString("invalid image size %1 x %2").arg(w).arg(h));
  // The side limits are tested first, so the casts to int see only values already known to be in
  // range.
  if (w > kMaxBitmapSide || h > kMaxBitmapSide || !TIEBitmap::SizeAllowed(int(w), int(h), pf))
    fail(format, QString("image size %1 x %2 is too large").arg(w).arg(h));
  // Rows are rounded up to whole 32-bit words: 5 pixels of 24 bits are 120 bits, (120 + 31) / 32 =
  // 4 words, so 16 bytes a row. The arithmetic is 64-bit because w and h are.
  const std::int64_t bytes = ((w * BitsPerPixel(pf) + 31) / 32) * 4 * h + extraBytes;
  if (bytes > DecodeLimit())
    fail(format, QString("image size %1 x %2 is over the decoding memory limit").arg(w).arg(h));
}

// Buffers from 8 MiB up (4 * kHuge) are mapped straight from the system, smaller ones come from
// the heap. A failed mapping falls through to the heap. Heap memory is not cleared, so callers
// must not count on zeros.
TScratch::TScratch(std::size_t n) : size_(n) {
  constexpr std::size_t kHuge = std::size_t(2) << 20;
  if (n >= 4 * kHuge) {
    void* p = mmap(nullptr, n, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p != MAP_FAILED) {
#ifdef MADV_HUGEPAGE
      // Only a hint: the result is ignored because the mapping works just as well with ordinary
      // pages.
      madvise(p, n, MADV_HUGEPAGE);
#endif
      data_ = static_cast<std::uint8_t*>(p);
      mapped_ = true;
      return;
    }
  }
  // A request for zero bytes still allocates one, while size_ stays 0.
  data_ = new std::uint8_t[n ? n : 1];
}

// Faults the pages of a mapped buffer in ahead of use, leaving their contents alone. The flag is
// looked at before each 4 MiB step, so a stop waits for one step at most; a 10 MiB buffer takes
// steps of 4, 4 and 2. A refusal by the kernel simply ends the work, as pages also appear on first
// touch.
void TScratch::populate(const std::atomic<bool>& stop) {
#ifdef MADV_POPULATE_WRITE
  if (!mapped_) return;
  constexpr std::size_t kStep = std::size_t(4) << 20;
  for (std::size_t at = 0; at < size_ && !stop.load(std::memory_order_relaxed); at += kStep)
    if (madvise(data_ + at, std::min(kStep, size_ - at), MADV_POPULATE_WRITE) != 0) return;
#else
  (void)stop;
#endif
}

// mapped_ remembers where the memory came from, since each kind must be released its own way;
// munmap needs the same length that was mapped.
TScratch::~TScratch() {
  if (mapped_)
    munmap(data_, size_);
  else
    delete[] data_;
}

static bool isGreyFormat(TIEPixelFormat pf) { return pf == ie8g || pf == ie16g || pf == ie1g || pf == ie32f; }

// Picks the layout a writer should produce from the requested depth and the bitmap's own format.
// Odd depths are rounded to one that exists, and more than four samples are treated as four.
TTarget requestedTarget(const TIEBitmap& bmp, const TIOParams& p) {
  const int bps = p.BitsPerSample, spp = p.SamplesPerPixel;
  // Layouts of several samples know just 8 and 16 bits: a request of 5 x 3 gives RGB at 8, one of
  // 12 x 3 gives RGB at 16.
  const int deep = bps > 8 ? 16 : 8;
  if (spp <= 1) {
    if (bps <= 1) {
      // A paletted image showing only indexes 0 and 1 keeps its two colours instead of becoming
      // black and white.
      if (bmp.PixelFormat() == ie8p && usedPaletteEntries(bmp) <= 2) return {TLayout::Palette, 1};
      return {TLayout::Bilevel, 1};
    }
    if (bps > 8) return {TLayout::Grey, 16};
    // Rounds up to the next packed size: 3 bits become 4, and 5 to 7 become 8.
    const int bits = bps <= 2 ? 2 : bps <= 4 ? 4 : 8;
    if (isGreyFormat(bmp.PixelFormat())) return {TLayout::Grey, bits};
    return {TLayout::Palette, bits};
  }
  if (spp == 2) return {TLayout::GreyAlpha, deep};
  if (spp == 3) return {TLayout::RGB, deep};
  // CMYK is written at 8 bits even when 16 were asked for. With an alpha channel the image goes
  // out as RGBA, as the CMYK layout has no place for alpha.
  if (bmp.PixelFormat() == ieCMYK && !bmp.HasAlphaChannel()) return {TLayout::CMYK, 8};
  return {TLayout::RGBA, deep};
}

// The way back from requestedTarget: stores the chosen layout as bits x samples. Bilevel and CMYK
// have a fixed depth and ignore bits.
void setDepth(TIOParams& p, TLayout layout, int bits) {
  switch (layout) {
    case TLayout::Bilevel:
      p.BitsPerSample = 1;
      p.SamplesPerPixel = 1;
      break;
    case TLayout::Palette:
    case TLayout::Grey:
      p.BitsPerSample = bits;
      p.SamplesPerPixel = 1;
      break;
    case TLayout::GreyAlpha:
      p.BitsPerSample = bits;
      p.SamplesPerPixel = 2;
      break;
    case TLayout::RGB:
      p.BitsPerSample = bits;
      p.SamplesPerPixel = 3;
      break;
    case TLayout::RGBA:
      p.BitsPerSample = bits;
      p.SamplesPerPixel = 4;
      break;
    case TLayout::CMYK:
      p.BitsPerSample = 8;
      p.SamplesPerPixel = 4;
      break;
  }
}

// Gives the highest index shown plus one, not the number of different indexes: pixels showing only
// 0 and 7 give 8. It scans the whole image for ie8p, so callers should not treat it as a cheap
// getter. Formats without a palette report 256, except ie1g.
int usedPaletteEntries(const TIEBitmap& bmp) {
  if (bmp.PixelFormat() == ie1g) return 2;
  if (bmp.PixelFormat() != ie8p) return 256;
  int hi = 0;
  for (int y = 0; y < bmp.Height(); ++y) {
    const std::uint8_t* r = bmp.Scanline(y);
    for (int x = 0; x < bmp.Width(); ++x) hi = std::max(hi, int(r[x]));
  }
  return std::max(hi + 1, 1);
}

namespace {
// Median cut over a histogram of 5-bit-per-channel colours: boxes split at the median of their
// widest channel until maxColours boxes exist; each box gives its mean colour.
void medianCut(const TIEBitmap& bmp, int maxColours, TIEBitmap& out) {
  const int w = bmp.Width(), h = bmp.Height();
  // One counter for each 15-bit colour: 5 bits for each of three channels make 32768 keys.
  std::vector<std::uint32_t> hist(32768, 0);
  // Red takes the top five bits, blue the lowest: (200, 100, 50) becomes 25, 12, 6 and the key 25
  // * 1024 + 12 * 32 + 6 = 25990. The channel lambda below takes it apart again, 0 being red.
  auto key = [](TRGB c) { return (unsigned(c.r >> 3) << 10) | (unsigned(c.g >> 3) << 5) | unsigned(c.b >> 3); };
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) ++hist[key(bmp.GetPixel(x, y))];
  struct Box {
    std::vector<std::uint16_t> keys;
  };
  std::vector<Box> boxes(1);
  for (unsigned k = 0; k < 32768; ++k)
    if (hist[k]) boxes[0].keys.push_back(std::uint16_t(k));
  auto channel = [](unsigned k, int c) { return int((k >> (10 - 5 * c)) & 31); };
  while (int(boxes.size()) < maxColours) {
    int best = -1, bestRange = 0, bestChannel = 0;
    for (int i = 0; i < int(boxes.size()); ++i) {
      // A box with one colour cannot be split. Keys within a box differ, so a box with two or more
      // has a range above zero in some channel.
      if (boxes[std::size_t(i)].keys.size() < 2) continue;
      for (int c = 0; c < 3; ++c) {
        int lo = 31, hi = 0;
        for (std::uint16_t k : boxes[std::size_t(i)].keys) {
          lo = std::min(lo, channel(k, c));
          hi = std::max(hi, channel(k, c));
        }
        if (hi - lo > bestRange) {
          bestRange = hi - lo;
          best = i;
          bestChannel = c;
        }
      }
    }
    // Every box is down to one colour, so the image has fewer distinct keys than maxColours and
    // the palette stays shorter.
    if (best < 0) break;
    auto& keys = boxes[std::size_t(best)].keys;
    std::sort(keys.begin(), keys.end(),
              [&](std::uint16_t a, std::uint16_t b) { return channel(a, bestChannel) < channel(b, bestChannel); });
    // Split where half of the pixels lie on each side.
    std::uint64_t total = 0, run = 0;
    for (std::uint16_t k : keys) total += hist[k];
    // The loop stops before the last key, so both halves get at least one. With pixel counts 10,
    // 1, 1 the total is 12, and after the first key 10 * 2 >= 12 sets the cut at 1.
    std::size_t cut = 1;
    for (std::size_t i = 0; i + 1 < keys.size(); ++i) {
      run += hist[keys[i]];
      cut = i + 1;
      if (run * 2 >= total) break;
    }
    // The upper half is copied out and keys shortened before the push_back, which may move the
    // boxes and leave the keys reference dangling.
    Box second;
    second.keys.assign(keys.begin() + std::ptrdiff_t(cut), keys.end());
    keys.resize(cut);
    boxes.push_back(std::move(second));
  }
  auto& pal = out.Palette();
  pal.clear();
  std::vector<std::uint8_t> indexOf(32768, 0);
  for (std::size_t i = 0; i < boxes.size(); ++i) {
    std::uint64_t n = 0, r = 0, g = 0, b = 0;
    for (std::uint16_t k : boxes[i].keys) {
      n += hist[k];
      // Each 5-bit value stands for eight 8-bit ones, so the middle is used: 25 covers 200 to 207
      // and counts as 204. Weighting by hist makes the mean follow the pixels, not the keys.
      r += hist[k] * (std::uint64_t(channel(k, 0)) * 8 + 4);
      g += hist[k] * (std::uint64_t(channel(k, 1)) * 8 + 4);
      b += hist[k] * (std::uint64_t(channel(k, 2)) * 8 + 4);
      // Indexes are stored in a byte, so maxColours must not exceed 256.
      indexOf[k] = std::uint8_t(i);
    }
    n = std::max<std::uint64_t>(n, 1);
    // TRGB lists its members blue first, hence the order b, g, r.
    pal.push_back(TRGB{std::uint8_t(b / n), std::uint8_t(g / n), std::uint8_t(r / n)});
  }
  // No search for the nearest colour is needed: every key in the image was counted above and so
  // belongs to a box.
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) out.Scanline(y)[x] = indexOf[key(bmp.GetPixel(x, y))];
}
}  // namespace

// Tries the least lossy way first: the bitmap's own palette, then its exact colours, then a
// reduction. An alpha channel is carried over, so a caller that wants none must remove it.
TIEBitmap toPalette(const TIEBitmap& bmp, int maxColours) {
  const int w = bmp.Width(), h = bmp.Height();
  if (bmp.PixelFormat() == ie8p && usedPaletteEntries(bmp) <= maxColours) {
    TIEBitmap out(bmp);
    // Cutting drops only entries no pixel shows, since the used indexes were found to be below
    // maxColours. A palette too short for its pixels is then filled up, so that each index has an
    // entry.
    out.Palette().resize(std::min<std::size_t>(out.Palette().size(), std::size_t(maxColours)));
    while (int(out.Palette().size()) < usedPaletteEntries(bmp)) out.Palette().push_back(TRGB{});
    return out;
  }
  // Exact colours when they fit.
  std::map<std::uint32_t, int> seen;
  bool fits = true;
  for (int y = 0; y < h && fits; ++y)
    for (int x = 0; x < w; ++x) {
      const TRGB c = bmp.GetPixel(x, y);
      const std::uint32_t k = (c.r << 16) | (c.g << 8) | c.b;
      // The map's size before the insertion becomes the colour's index, so colours are numbered 0,
      // 1, 2 in the order they first appear. The scan gives up at the first colour beyond
      // maxColours.
      if (seen.emplace(k, int(seen.size())).second && int(seen.size()) > maxColours) {
        fits = false;
        break;
      }
    }
  TIEBitmap out;
  out.Allocate(w, h, ie8p);
  auto& pal = out.Palette();
  pal.clear();
  if (fits) {
    pal.resize(seen.size());
    for (auto& [k, i] : seen) pal[i] = TRGB{std::uint8_t(k), std::uint8_t(k >> 8), std::uint8_t(k >> 16)};
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const TRGB c = bmp.GetPixel(x, y);
        out.Scanline(y)[x] = std::uint8_t(seen[(c.r << 16) | (c.g << 8) | c.b]);
      }
  } else if (maxColours >= 2) {
    medianCut(bmp, maxColours, out);
  } else {
    // A grey ramp.
    for (int i = 0; i < maxColours; ++i) {
      // This branch is reached with maxColours below 2; for 1 it gives a single black entry, and
      // index 0 for each pixel.
      const std::uint8_t v = std::uint8_t(i * 255 / std::max(1, maxColours - 1));
      pal.push_back(TRGB{v, v, v});
    }
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        out.Scanline(y)[x] = std::uint8_t((Luminance(bmp.GetPixel(x, y)) * (maxColours - 1) + 127) / 255);
  }
  if (bmp.HasAlphaChannel()) *out.AlphaChannel() = *bmp.AlphaChannelPtr();
  return out;
}

// Alpha below 128 counts as transparent, the rest as opaque. The result carries no alpha channel;
// transparentIndex tells which index replaces it, or stays -1 when no pixel is transparent.
TIEBitmap toPaletteWithTransparent(const TIEBitmap& bmp, int maxColours, int& transparentIndex) {
  transparentIndex = -1;
  const TIEBitmap* a = bmp.AlphaChannelPtr();
  bool anyTransparent = false;
  if (a)
    for (int y = 0; y < bmp.Height() && !anyTransparent; ++y) {
      const std::uint8_t* s = a->Scanline(y);
      for (int x = 0; x < bmp.Width(); ++x)
        if (s[x] < 128) {
          anyTransparent = true;
          break;
        }
    }
  if (!anyTransparent) {
    TIEBitmap out = toPalette(bmp, maxColours);
    out.RemoveAlphaChannel();
    return out;
  }
  const int w = bmp.Width(), h = bmp.Height();
  auto transparentAt = [&](int x, int y) { return a->Scanline(y)[x] < 128; };
  TIEBitmap out;
  if (bmp.PixelFormat() == ie8p) {
    // The image's own palette, with an index that no opaque pixel shows as the transparent one.
    std::vector<bool> opaqueUse(256, false), anyUse(256, false);
    for (int y = 0; y < h; ++y) {
      const std::uint8_t* s = bmp.Scanline(y);
      for (int x = 0; x < w; ++x) {
        anyUse[s[x]] = true;
        if (!transparentAt(x, y)) opaqueUse[s[x]] = true;
      }
    }
    // Pixels may show indexes past the end of the palette, so the larger of both counts is used.
    const int palSize = std::max(bmp.PaletteLength(), usedPaletteEntries(bmp));
    // The choice goes from an index already shown only by transparent pixels, to one no opaque
    // pixel shows, to a new entry at the end. With four entries all in opaque use and room for
    // more, pick becomes 4.
    int pick = -1;
    for (int i = 0; i < std::min(palSize, maxColours) && pick < 0; ++i)
      if (anyUse[std::size_t(i)] && !opaqueUse[std::size_t(i)]) pick = i;  // already the transparent colour
    for (int i = 0; i < std::min(palSize, maxColours) && pick < 0; ++i)
      if (!opaqueUse[std::size_t(i)]) pick = i;
    if (pick < 0 && palSize < maxColours) pick = palSize;
    bool fits = pick >= 0;
    // An opaque pixel with an index beyond the limit cannot stay as it is, so the work moves on to
    // the exact colours.
    for (int i = maxColours; i < 256 && fits; ++i)
      if (opaqueUse[std::size_t(i)]) fits = false;
    if (fits) {
      out = bmp;
      out.RemoveAlphaChannel();
      out.Palette().resize(std::size_t(std::max(palSize, pick + 1)));
      for (int y = 0; y < h; ++y) {
        std::uint8_t* d = out.Scanline(y);
        for (int x = 0; x < w; ++x)
          if (transparentAt(x, y)) d[x] = std::uint8_t(pick);
      }
      // This must follow the rewriting of the transparent pixels: one that showed index 200 now
      // shows pick, so entries above the highest index still in use can go.
      out.Palette().resize(std::size_t(std::min(std::max(usedPaletteEntries(out), pick + 1), maxColours)));
      transparentIndex = pick;
      return out;
    }
  }
  // The exact colours of the opaque pixels, when they fit beside the transparent index.
  std::map<std::uint32_t, int> seen;
  bool fits = true;
  for (int y = 0; y < h && fits; ++y)
    for (int x = 0; x < w; ++x) {
      if (transparentAt(x, y)) continue;
      const TRGB c = bmp.GetPixel(x, y);
      // The limit is one lower than maxColours to leave room for the transparent entry. The 0 is a
      // placeholder; the indexes are given out once the scan has succeeded.
      if (seen.emplace((c.r << 16) | (c.g << 8) | c.b, 0).second && int(seen.size()) > maxColours - 1) {
        fits = false;
        break;
      }
    }
  if (fits) {
    out.Allocate(w, h, ie8p);
    auto& pal = out.Palette();
    pal.clear();
    for (auto& [k, i] : seen) {
      i = int(pal.size());
      pal.push_back(TRGB{std::uint8_t(k), std::uint8_t(k >> 8), std::uint8_t(k >> 16)});
    }
    // The transparent entry comes after the colours: three opaque colours take 0 to 2 and it gets
    // 3. A fully transparent image has just this entry, at index 0.
    transparentIndex = int(pal.size());
    pal.push_back(TRGB{});
    for (int y = 0; y < h; ++y) {
      std::uint8_t* d = out.Scanline(y);
      for (int x = 0; x < w; ++x) {
        if (transparentAt(x, y)) {
          d[x] = std::uint8_t(transparentIndex);
          continue;
        }
        const TRGB c = bmp.GetPixel(x, y);
        d[x] = std::uint8_t(seen[(c.r << 16) | (c.g << 8) | c.b]);
      }
    }
    return out;
  }
  // One entry is held back from the reduction so the transparent one can be added behind the
  // others. The colours beneath transparent pixels still take part in it.
  out = toPalette(bmp, std::max(1, maxColours - 1));
  out.RemoveAlphaChannel();
  transparentIndex = out.PaletteLength();
  out.Palette().push_back(TRGB{});
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (transparentAt(x, y)) out.Scanline(y)[x] = std::uint8_t(transparentIndex);
  return out;
}

// Writes three bytes a pixel in the order R, G, B, while ie24RGB and ie32RGB hold blue first,
// hence the swaps. The buffer d must have room for 3 * width bytes.
void rowRGB8(const TIEBitmap& b, int y, std::uint8_t* d) {
  const int w = b.Width();
  const std::uint8_t* s = b.Scanline(y);
  switch (b.PixelFormat()) {
    case ie24RGB:
      for (int x = 0; x < w; ++x, s += 3, d += 3) {
        d[0] = s[2];
        d[1] = s[1];
        d[2] = s[0];
      }
      return;
    case ie32RGB:
      for (int x = 0; x < w; ++x, s += 4, d += 3) {
        d[0] = s[2];
        d[1] = s[1];
        d[2] = s[0];
      }
      return;
    case ie8g:
      for (int x = 0; x < w; ++x, d += 3) d[0] = d[1] = d[2] = s[x];
      return;
    case ie8p: {
      const auto& pal = b.Palette();
      for (int x = 0; x < w; ++x, d += 3) {
        // An index past the end of the palette gives a default colour instead of a read beyond the
        // array.
        const TRGB c = s[x] < pal.size() ? pal[s[x]] : TRGB{};
        d[0] = c.r;
        d[1] = c.g;
        d[2] = c.b;
      }
      return;
    }
    default:
      for (int x = 0; x < w; ++x, d += 3) {
        const TRGB c = b.GetPixel(x, y);
        d[0] = c.r;
        d[1] = c.g;
        d[2] = c.b;
      }
  }
}

// An image without an alpha channel counts as fully opaque.
void rowAlpha8(const TIEBitmap& b, int y, std::uint8_t* a) {
  if (const TIEBitmap* al = b.AlphaChannelPtr())
    std::memcpy(a, al->Scanline(y), std::size_t(b.Width()));
  else
    std::memset(a, 255, std::size_t(b.Width()));
}

void rowAlpha16(const TIEBitmap& b, int y, std::uint16_t* a) {
  const int w = b.Width();
  if (b.HasAlphaChannel16()) {
    for (int x = 0; x < w; ++x) a[x] = b.Alpha16(x, y);
  } else if (const TIEBitmap* al = b.AlphaChannelPtr()) {
    const std::uint8_t* s = al->Scanline(y);
    // Multiplying by 257 repeats the byte in both halves, so the ends of the range meet exactly:
    // 255 * 257 = 65535, and 128 becomes 32896.
    for (int x = 0; x < w; ++x) a[x] = std::uint16_t(s[x] * 257);
  } else {
    std::fill(a, a + w, std::uint16_t(65535));
  }
}

// ie24RGB, read directly, skips the GetPixel call that the other formats go through for each
// pixel.
void rowRGBA8(const TIEBitmap& b, int y, std::uint8_t* d) {
  const int w = b.Width();
  const std::uint8_t* a = b.AlphaChannelPtr() ? b.AlphaChannelPtr()->Scanline(y) : nullptr;
  if (b.PixelFormat() == ie24RGB) {
    const std::uint8_t* s = b.Scanline(y);
    for (int x = 0; x < w; ++x, s += 3, d += 4) {
      d[0] = s[2];
      d[1] = s[1];
      d[2] = s[0];
      d[3] = a ? a[x] : 255;
    }
    return;
  }
  for (int x = 0; x < w; ++x, d += 4) {
    const TRGB c = b.GetPixel(x, y);
    d[0] = c.r;
    d[1] = c.g;
    d[2] = c.b;
    d[3] = a ? a[x] : 255;
  }
}

void rowGrey8(const TIEBitmap& b, int y, std::uint8_t* g) {
  const int w = b.Width();
  if (b.PixelFormat() == ie8g) {
    std::memcpy(g, b.Scanline(y), std::size_t(w));
    return;
  }
  if (b.PixelFormat() == ie16g) {
    const auto* s = reinterpret_cast<const std::uint16_t*>(b.Scanline(y));
    // Keeps the high byte, so 0xABCD becomes 0xAB; the low byte is cut off, not rounded.
    for (int x = 0; x < w; ++x) g[x] = std::uint8_t(s[x] >> 8);
    return;
  }
  for (int x = 0; x < w; ++x) g[x] = Luminance(b.GetPixel(x, y));
}

void rowGrey16(const TIEBitmap& b, int y, std::uint16_t* g) {
  const int w = b.Width();
  if (b.PixelFormat() == ie16g) {
    std::memcpy(g, b.Scanline(y), std::size_t(w) * 2);
    return;
  }
  if (b.PixelFormat() == ie48RGB) {
    const auto* s = reinterpret_cast<const std::uint16_t*>(b.Scanline(y));
    // The weights add up to 1000 and the 500 rounds to nearest, so white stays exactly 65535.
    // Unlike ie24RGB, ie48RGB holds red first.
    for (int x = 0; x < w; ++x, s += 3) g[x] = std::uint16_t((299 * s[0] + 587 * s[1] + 114 * s[2] + 500) / 1000);
    return;
  }
  if (b.PixelFormat() == ie32f) {
    const auto* s = reinterpret_cast<const float*>(b.Scanline(y));
    // Values outside 0 to 1 are clamped before scaling, as they would not fit in 16 bits; 0.5
    // becomes 32768.
    for (int x = 0; x < w; ++x) g[x] = std::uint16_t(std::clamp(s[x], 0.0f, 1.0f) * 65535.0f + 0.5f);
    return;
  }
  // The remaining formats pass through 8 bits and are widened, so they gain no precision.
  std::vector<std::uint8_t> t(static_cast<std::size_t>(w));
  rowGrey8(b, y, t.data());
  for (int x = 0; x < w; ++x) g[x] = std::uint16_t(t[x] * 257);
}

// Only ie48RGB and ie16g keep their full 16 bits here; the others are read by rowRGB8 and widened.
void rowRGB16(const TIEBitmap& b, int y, std::uint16_t* d) {
  const int w = b.Width();
  if (b.PixelFormat() == ie48RGB) {
    std::memcpy(d, b.Scanline(y), std::size_t(w) * 6);
    return;
  }
  if (b.PixelFormat() == ie16g) {
    const auto* s = reinterpret_cast<const std::uint16_t*>(b.Scanline(y));
    for (int x = 0; x < w; ++x, d += 3) d[0] = d[1] = d[2] = s[x];
    return;
  }
  std::vector<std::uint8_t> t(std::size_t(w) * 3);
  rowRGB8(b, y, t.data());
  for (int i = 0; i < w * 3; ++i) d[i] = std::uint16_t(t[i] * 257);
}

// Takes R, G, B samples into a bitmap of three bytes a pixel. step is the distance between source
// pixels: 4 skips a fourth byte after each colour.
void storeRGB8(TIEBitmap& b, int y, const std::uint8_t* s, int step) {
  std::uint8_t* d = b.Scanline(y);
  for (int x = 0; x < b.Width(); ++x, s += step, d += 3) {
    d[0] = s[2];
    d[1] = s[1];
    d[2] = s[0];
  }
}

void storeBGR8(TIEBitmap& b, int y, const std::uint8_t* s, int step) {
  std::uint8_t* d = b.Scanline(y);
  // Tightly packed source pixels already match the bitmap's order, so the row is copied whole.
  if (step == 3) {
    std::memcpy(d, s, std::size_t(b.Width()) * 3);
    return;
  }
  for (int x = 0; x < b.Width(); ++x, s += step, d += 3) {
    d[0] = s[0];
    d[1] = s[1];
    d[2] = s[2];
  }
}

// Packs the first sample into the highest bits of each byte. At 2 bits, the samples 1, 2, 3 become
// 01 10 11 00, or 0x6C. bits must be 1, 2, 4 or 8.
void packBits(const std::uint8_t* in, int n, int bits, std::uint8_t* out) {
  if (bits == 8) {
    std::memcpy(out, in, std::size_t(n));
    return;
  }
  const int per = 8 / bits, mask = (1 << bits) - 1;
  const int bytes = (n * bits + 7) / 8;
  // The loop only sets bits, so the bytes must start at zero; this also leaves the unused bits of
  // the last byte zero.
  std::memset(out, 0, std::size_t(bytes));
  // The mask keeps a sample too large for its depth from spilling into its neighbours.
  for (int i = 0; i < n; ++i) out[i / per] |= std::uint8_t((in[i] & mask) << (8 - bits - (i % per) * bits));
}

// The reverse of packBits: 0x6C at 2 bits gives 1, 2, 3. n counts samples, so padding at the end
// of a row is not read out.
void unpackBits(const std::uint8_t* in, int n, int bits, std::uint8_t* out) {
  if (bits == 8) {
    std::memcpy(out, in, std::size_t(n));
    return;
  }
  const int per = 8 / bits, mask = (1 << bits) - 1;
  for (int i = 0; i < n; ++i) out[i] = std::uint8_t((in[i / per] >> (8 - bits - (i % per) * bits)) & mask);
}

static void orientPlane(const TIEBitmap& src, TIEBitmap& dst, int o) {
  const int w = src.Width(), h = src.Height();
  const int bpp = src.BitCount();
  // Works backwards, from a target pixel to its source, so each target pixel is filled exactly
  // once. For o = 6 and a 4 x 3 source, target (0, 0) takes source (0, 2): the bottom left corner
  // moves to the top left, a quarter turn clockwise.
  auto map = [&](int x, int y, int& sx, int& sy) {
    switch (o) {
      case 2:
        sx = w - 1 - x;
        sy = y;
        break;
      case 3:
        sx = w - 1 - x;
        sy = h - 1 - y;
        break;
      case 4:
        sx = x;
        sy = h - 1 - y;
        break;
      case 5:
        sx = y;
        sy = x;
        break;
      case 6:
        sx = y;
        sy = h - 1 - x;
        break;
      case 7:
        sx = w - 1 - y;
        sy = h - 1 - x;
        break;
      default:
        sx = w - 1 - y;
        sy = x;
        break;  // 8
    }
  };
  // Pixels of whole bytes are moved raw, which keeps palette indexes and deep samples exact.
  // Smaller pixels share bytes and have to go through GetPixel and SetPixel.
  if (bpp % 8 == 0) {
    const int bytes = bpp / 8;
    for (int y = 0; y < dst.Height(); ++y) {
      std::uint8_t* d = dst.Scanline(y);
      for (int x = 0; x < dst.Width(); ++x) {
        int sx, sy;
        map(x, y, sx, sy);
        std::memcpy(d + std::size_t(x) * bytes, src.Scanline(sy) + std::size_t(sx) * bytes, std::size_t(bytes));
      }
    }
  } else {
    for (int y = 0; y < dst.Height(); ++y)
      for (int x = 0; x < dst.Width(); ++x) {
        int sx, sy;
        map(x, y, sx, sy);
        dst.SetPixel(x, y, src.GetPixel(sx, sy));
      }
  }
}

// Orientation 1, values outside 2 to 8 and empty bitmaps leave the image as it is.
void applyOrientation(TIEBitmap& bmp, int o) {
  if (o < 2 || o > 8 || bmp.IsEmpty()) return;
  // Orientations 5 to 8 exchange rows and columns, so the target's width is the source's height.
  const bool swap = o >= 5;
  TIEBitmap out;
  out.Allocate(swap ? bmp.Height() : bmp.Width(), swap ? bmp.Width() : bmp.Height(), bmp.PixelFormat());
  // The moved pixels may be indexes, which mean nothing without the same palette.
  out.Palette() = bmp.Palette();
  orientPlane(bmp, out, o);
  if (bmp.HasAlphaChannel()) orientPlane(*bmp.AlphaChannelPtr(), *out.AlphaChannel(), o);
  bmp = std::move(out);
}

// Returns the profile only when its header is sound and its colour space suits the layout to be
// written; otherwise the array is empty. A grey profile, for example, is dropped when the image
// goes out as RGB.
QByteArray profileForLayout(const TIOParams& p, TLayout layout) {
  const QByteArray& icc = p.ICC_Profile;
  // The header: the size (big-endian) at 0, the colour space at 16 and the signature "acsp" at 36.
  if (icc.size() < 132 || icc.mid(36, 4) != "acsp") return {};
  const quint32 size = (quint32(quint8(icc[0])) << 24) | (quint32(quint8(icc[1])) << 16) |
                       (quint32(quint8(icc[2])) << 8) | quint32(quint8(icc[3]));
  if (size < 132 || size > quint32(icc.size())) return {};
  const QByteArray space = icc.mid(16, 4);
  switch (layout) {
    case TLayout::Bilevel:
    case TLayout::Grey:
    case TLayout::GreyAlpha:
      return space == "GRAY" ? icc : QByteArray();
    case TLayout::CMYK:
      return space == "CMYK" ? icc : QByteArray();
    default:
      // Palette images land here too, as their entries are RGB colours. Colour space names have
      // four characters, hence the trailing space.
      return space == "RGB " ? icc : QByteArray();
  }
}

}  // namespace ie::codec

namespace ie::codec {

namespace {
// The entries of the first directory of an Exif block, read with its byte order.
struct TExifDirectory {
  // Points into the array given to the constructor, which must outlive this object and not be
  // resized meanwhile.
  std::uint8_t* p = nullptr;
  std::size_t size = 0;
  bool le = false;
  std::size_t ifd = 0;
  unsigned count = 0;
  // Says that the header and the entry count could be read, not that all the entries lie within
  // the block; users must check that themselves.
  bool ok = false;
  explicit TExifDirectory(QByteArray& t) {
    if (t.size() < 8) return;
    // The non-const data() detaches a shared QByteArray, so writing through p does not reach other
    // copies of it.
    p = reinterpret_cast<std::uint8_t*>(t.data());
    size = std::size_t(t.size());
    le = p[0] == 'I' && p[1] == 'I';
    if (!le && !(p[0] == 'M' && p[1] == 'M')) return;
    if (u16(2) != 42) return;
    ifd = u32(4);
    // An offset below 8 would lie inside the header. Testing ifd > size first keeps the unsigned
    // subtraction from wrapping, and two bytes must remain for the count.
    if (ifd < 8 || ifd > size || size - ifd < 2) return;
    count = u16(ifd);
    ok = true;
  }
  // Checks no bounds, so callers must do it first. The bytes 01 12 read as 0x0112 in an "MM" block
  // and as 0x1201 in an "II" one.
  unsigned u16(std::size_t at) const { return le ? p[at] | (p[at + 1] << 8) : (p[at] << 8) | p[at + 1]; }
  std::uint32_t u32(std::size_t at) const {
    return le ? p[at] | (p[at + 1] << 8) | (p[at + 2] << 16) | (std::uint32_t(p[at + 3]) << 24)
              : (std::uint32_t(p[at]) << 24) | (p[at + 1] << 16) | (p[at + 2] << 8) | p[at + 3];
  }
  // A directory is a 2-byte count followed by 12-byte entries: with ifd at 8, entry 0 is at 10 and
  // entry 1 at 22. With two entries, next() is 34, the place of the offset to the next directory.
  std::size_t entry(unsigned i) const { return ifd + 2 + std::size_t(i) * 12; }
  std::size_t next() const { return entry(count); }
};
}  // namespace

QByteArray exifWithoutHead(const QByteArray& block) {
  // The length 6 is given because the literal holds zero bytes, at which a plain C string would
  // end.
  return block.startsWith(QByteArray("Exif\0\0", 6)) ? block.mid(6) : block;
}

int exifOrientation(const QByteArray& tiff) {
  // TExifDirectory needs an array it may write to, so it works on a copy even though nothing is
  // changed here.
  QByteArray t = tiff;
  const TExifDirectory d(t);
  if (!d.ok) return 1;
  // The bound is tested for each entry, so a directory cut short is still searched as far as it
  // goes.
  for (unsigned i = 0; i < d.count && d.entry(i) + 12 <= d.size; ++i) {
    const std::size_t e = d.entry(i);
    if (d.u16(e) == 0x0112 && d.u16(e + 2) == 3) {
      // A value this short sits in the entry itself, at byte 8. Anything outside 1 to 8 is read as
      // 1, meaning no turn.
      const unsigned v = d.u16(e + 8);
      return v >= 1 && v <= 8 ? int(v) : 1;
    }
  }
  return 1;
}

// Takes the block by value and returns it patched. It is stricter than exifOrientation: the whole
// directory and the 4-byte offset behind it must be present, or nothing is kept. That check is why
// the loop needs no bounds test.
QByteArray keptExif(QByteArray t) {
  const TExifDirectory d(t);
  if (!d.ok || d.next() + 4 > d.size) return {};
  for (unsigned i = 0; i < d.count; ++i) {
    const std::size_t e = d.entry(i);
    if (d.u16(e) == 0x0112 && d.u16(e + 2) == 3) {
      // Stores orientation 1 in the block's own byte order, 01 00 for "II" and 00 01 for "MM", so
      // that readers of the result do not turn the image.
      d.p[e + 8] = d.le ? 1 : 0;
      d.p[e + 9] = d.le ? 0 : 1;
    }
  }
  std::memset(d.p + d.next(), 0, 4);  // no IFD1: no thumbnail
  return t;
}

}  // namespace ie::codec
