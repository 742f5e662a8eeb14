#include "imaging/codecs/CodecUtil.h"

#include <sys/mman.h>

#include <algorithm>
#include <map>
#include <new>

namespace ie::codec {

void fail(const QString& format, const QString& what) {
  throw TCodecError((format + ": " + what).toStdString());
}

void checkSize(const QString& format, std::int64_t w, std::int64_t h, TIEPixelFormat pf,
               std::int64_t extraBytes) {
  if (w <= 0 || h <= 0) fail(format, QString("invalid image size %1 x %2").arg(w).arg(h));
  if (w > kMaxBitmapSide || h > kMaxBitmapSide || !TIEBitmap::SizeAllowed(int(w), int(h), pf))
    fail(format, QString("image size %1 x %2 is too large").arg(w).arg(h));
  const std::int64_t bytes = ((w * BitsPerPixel(pf) + 31) / 32) * 4 * h + extraBytes;
  if (bytes > DecodeLimit())
    fail(format, QString("image size %1 x %2 is over the decoding memory limit").arg(w).arg(h));
}

TScratch::TScratch(std::size_t n) : size_(n) {
  constexpr std::size_t kHuge = std::size_t(2) << 20;
  if (n >= 4 * kHuge) {
    void* p = mmap(nullptr, n, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p != MAP_FAILED) {
#ifdef MADV_HUGEPAGE
      madvise(p, n, MADV_HUGEPAGE);
#endif
      data_ = static_cast<std::uint8_t*>(p);
      mapped_ = true;
      return;
    }
  }
  data_ = new std::uint8_t[n ? n : 1];
}

TScratch::~TScratch() {
  if (mapped_) munmap(data_, size_);
  else delete[] data_;
}

static bool isGreyFormat(TIEPixelFormat pf) {
  return pf == ie8g || pf == ie16g || pf == ie1g || pf == ie32f;
}

TTarget requestedTarget(const TIEBitmap& bmp, const TIOParams& p) {
  const int bps = p.BitsPerSample, spp = p.SamplesPerPixel;
  const int deep = bps > 8 ? 16 : 8;
  if (spp <= 1) {
    if (bps <= 1) {
      if (bmp.PixelFormat() == ie8p && usedPaletteEntries(bmp) <= 2) return {TLayout::Palette, 1};
      return {TLayout::Bilevel, 1};
    }
    if (bps > 8) return {TLayout::Grey, 16};
    const int bits = bps <= 2 ? 2 : bps <= 4 ? 4 : 8;
    if (isGreyFormat(bmp.PixelFormat())) return {TLayout::Grey, bits};
    return {TLayout::Palette, bits};
  }
  if (spp == 2) return {TLayout::GreyAlpha, deep};
  if (spp == 3) return {TLayout::RGB, deep};
  if (bmp.PixelFormat() == ieCMYK && !bmp.HasAlphaChannel()) return {TLayout::CMYK, 8};
  return {TLayout::RGBA, deep};
}

void setDepth(TIOParams& p, TLayout layout, int bits) {
  switch (layout) {
    case TLayout::Bilevel: p.BitsPerSample = 1; p.SamplesPerPixel = 1; break;
    case TLayout::Palette:
    case TLayout::Grey: p.BitsPerSample = bits; p.SamplesPerPixel = 1; break;
    case TLayout::GreyAlpha: p.BitsPerSample = bits; p.SamplesPerPixel = 2; break;
    case TLayout::RGB: p.BitsPerSample = bits; p.SamplesPerPixel = 3; break;
    case TLayout::RGBA: p.BitsPerSample = bits; p.SamplesPerPixel = 4; break;
    case TLayout::CMYK: p.BitsPerSample = 8; p.SamplesPerPixel = 4; break;
  }
}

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

TIEBitmap toPalette(const TIEBitmap& bmp, int maxColours) {
  const int w = bmp.Width(), h = bmp.Height();
  if (bmp.PixelFormat() == ie8p && usedPaletteEntries(bmp) <= maxColours) {
    TIEBitmap out(bmp);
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
  } else if (maxColours >= 8) {
    // Uniform cube: levels per channel so that the cube fits.
    int lr = 2, lg = 2, lb = 2;
    for (;;) {
      if ((lg + 1) * lr * lb <= maxColours) ++lg; else break;
      if (lg * (lr + 1) * lb <= maxColours) ++lr; else break;
      if (lg * lr * (lb + 1) <= maxColours) ++lb; else break;
    }
    for (int r = 0; r < lr; ++r)
      for (int g = 0; g < lg; ++g)
        for (int b = 0; b < lb; ++b)
          pal.push_back(TRGB{std::uint8_t(b * 255 / (lb - 1)), std::uint8_t(g * 255 / (lg - 1)),
                             std::uint8_t(r * 255 / (lr - 1))});
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const TRGB c = bmp.GetPixel(x, y);
        const int r = (c.r * (lr - 1) + 127) / 255, g = (c.g * (lg - 1) + 127) / 255, b = (c.b * (lb - 1) + 127) / 255;
        out.Scanline(y)[x] = std::uint8_t((r * lg + g) * lb + b);
      }
  } else {
    // A grey ramp.
    for (int i = 0; i < maxColours; ++i) {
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

void rowRGB8(const TIEBitmap& b, int y, std::uint8_t* d) {
  const int w = b.Width();
  const std::uint8_t* s = b.Scanline(y);
  switch (b.PixelFormat()) {
    case ie24RGB:
      for (int x = 0; x < w; ++x, s += 3, d += 3) { d[0] = s[2]; d[1] = s[1]; d[2] = s[0]; }
      return;
    case ie32RGB:
      for (int x = 0; x < w; ++x, s += 4, d += 3) { d[0] = s[2]; d[1] = s[1]; d[2] = s[0]; }
      return;
    case ie8g:
      for (int x = 0; x < w; ++x, d += 3) d[0] = d[1] = d[2] = s[x];
      return;
    case ie8p: {
      const auto& pal = b.Palette();
      for (int x = 0; x < w; ++x, d += 3) {
        const TRGB c = s[x] < pal.size() ? pal[s[x]] : TRGB{};
        d[0] = c.r; d[1] = c.g; d[2] = c.b;
      }
      return;
    }
    default:
      for (int x = 0; x < w; ++x, d += 3) {
        const TRGB c = b.GetPixel(x, y);
        d[0] = c.r; d[1] = c.g; d[2] = c.b;
      }
  }
}

void rowAlpha8(const TIEBitmap& b, int y, std::uint8_t* a) {
  if (const TIEBitmap* al = b.AlphaChannelPtr()) std::memcpy(a, al->Scanline(y), std::size_t(b.Width()));
  else std::memset(a, 255, std::size_t(b.Width()));
}

void rowRGBA8(const TIEBitmap& b, int y, std::uint8_t* d) {
  const int w = b.Width();
  const std::uint8_t* a = b.AlphaChannelPtr() ? b.AlphaChannelPtr()->Scanline(y) : nullptr;
  if (b.PixelFormat() == ie24RGB) {
    const std::uint8_t* s = b.Scanline(y);
    for (int x = 0; x < w; ++x, s += 3, d += 4) {
      d[0] = s[2]; d[1] = s[1]; d[2] = s[0]; d[3] = a ? a[x] : 255;
    }
    return;
  }
  for (int x = 0; x < w; ++x, d += 4) {
    const TRGB c = b.GetPixel(x, y);
    d[0] = c.r; d[1] = c.g; d[2] = c.b; d[3] = a ? a[x] : 255;
  }
}

void rowGrey8(const TIEBitmap& b, int y, std::uint8_t* g) {
  const int w = b.Width();
  if (b.PixelFormat() == ie8g) { std::memcpy(g, b.Scanline(y), std::size_t(w)); return; }
  if (b.PixelFormat() == ie16g) {
    const auto* s = reinterpret_cast<const std::uint16_t*>(b.Scanline(y));
    for (int x = 0; x < w; ++x) g[x] = std::uint8_t((s[x] + 128) / 257);
    return;
  }
  for (int x = 0; x < w; ++x) g[x] = Luminance(b.GetPixel(x, y));
}

void rowGrey16(const TIEBitmap& b, int y, std::uint16_t* g) {
  const int w = b.Width();
  if (b.PixelFormat() == ie16g) { std::memcpy(g, b.Scanline(y), std::size_t(w) * 2); return; }
  if (b.PixelFormat() == ie48RGB) {
    const auto* s = reinterpret_cast<const std::uint16_t*>(b.Scanline(y));
    for (int x = 0; x < w; ++x, s += 3) g[x] = std::uint16_t((299 * s[0] + 587 * s[1] + 114 * s[2] + 500) / 1000);
    return;
  }
  if (b.PixelFormat() == ie32f) {
    const auto* s = reinterpret_cast<const float*>(b.Scanline(y));
    for (int x = 0; x < w; ++x) g[x] = std::uint16_t(std::clamp(s[x], 0.0f, 1.0f) * 65535.0f + 0.5f);
    return;
  }
  std::vector<std::uint8_t> t(static_cast<std::size_t>(w));
  rowGrey8(b, y, t.data());
  for (int x = 0; x < w; ++x) g[x] = std::uint16_t(t[x] * 257);
}

void rowRGB16(const TIEBitmap& b, int y, std::uint16_t* d) {
  const int w = b.Width();
  if (b.PixelFormat() == ie48RGB) { std::memcpy(d, b.Scanline(y), std::size_t(w) * 6); return; }
  if (b.PixelFormat() == ie16g) {
    const auto* s = reinterpret_cast<const std::uint16_t*>(b.Scanline(y));
    for (int x = 0; x < w; ++x, d += 3) d[0] = d[1] = d[2] = s[x];
    return;
  }
  std::vector<std::uint8_t> t(std::size_t(w) * 3);
  rowRGB8(b, y, t.data());
  for (int i = 0; i < w * 3; ++i) d[i] = std::uint16_t(t[i] * 257);
}

void storeRGB8(TIEBitmap& b, int y, const std::uint8_t* s, int step) {
  std::uint8_t* d = b.Scanline(y);
  for (int x = 0; x < b.Width(); ++x, s += step, d += 3) { d[0] = s[2]; d[1] = s[1]; d[2] = s[0]; }
}

void storeBGR8(TIEBitmap& b, int y, const std::uint8_t* s, int step) {
  std::uint8_t* d = b.Scanline(y);
  if (step == 3) { std::memcpy(d, s, std::size_t(b.Width()) * 3); return; }
  for (int x = 0; x < b.Width(); ++x, s += step, d += 3) { d[0] = s[0]; d[1] = s[1]; d[2] = s[2]; }
}

void packBits(const std::uint8_t* in, int n, int bits, std::uint8_t* out) {
  if (bits == 8) { std::memcpy(out, in, std::size_t(n)); return; }
  const int per = 8 / bits, mask = (1 << bits) - 1;
  const int bytes = (n * bits + 7) / 8;
  std::memset(out, 0, std::size_t(bytes));
  for (int i = 0; i < n; ++i)
    out[i / per] |= std::uint8_t((in[i] & mask) << (8 - bits - (i % per) * bits));
}

void unpackBits(const std::uint8_t* in, int n, int bits, std::uint8_t* out) {
  if (bits == 8) { std::memcpy(out, in, std::size_t(n)); return; }
  const int per = 8 / bits, mask = (1 << bits) - 1;
  for (int i = 0; i < n; ++i) out[i] = std::uint8_t((in[i / per] >> (8 - bits - (i % per) * bits)) & mask);
}

static void orientPlane(const TIEBitmap& src, TIEBitmap& dst, int o) {
  const int w = src.Width(), h = src.Height();
  const int bpp = src.BitCount();
  auto map = [&](int x, int y, int& sx, int& sy) {
    switch (o) {
      case 2: sx = w - 1 - x; sy = y; break;
      case 3: sx = w - 1 - x; sy = h - 1 - y; break;
      case 4: sx = x; sy = h - 1 - y; break;
      case 5: sx = y; sy = x; break;
      case 6: sx = y; sy = h - 1 - x; break;
      case 7: sx = w - 1 - y; sy = h - 1 - x; break;
      default: sx = w - 1 - y; sy = x; break;  // 8
    }
  };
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

void applyOrientation(TIEBitmap& bmp, int o) {
  if (o < 2 || o > 8 || bmp.IsEmpty()) return;
  const bool swap = o >= 5;
  TIEBitmap out;
  out.Allocate(swap ? bmp.Height() : bmp.Width(), swap ? bmp.Width() : bmp.Height(), bmp.PixelFormat());
  out.Palette() = bmp.Palette();
  orientPlane(bmp, out, o);
  if (bmp.HasAlphaChannel()) orientPlane(*bmp.AlphaChannelPtr(), *out.AlphaChannel(), o);
  bmp = std::move(out);
}

}  // namespace ie::codec
