// Geometry: crop to selection, flips, rotations, automatic crop and deskew.
#include <array>
#include <climits>
#include <cmath>
#include <cstring>

#include "imaging/proc/ops/Internal.h"
#include "imaging/proc/ops/Operations.h"

namespace ie::ops {

using namespace detail;

namespace {

void checkMask(const TIEBitmap& bmp, const TIEBitmap* mask, const char* op) {
  if (mask && (mask->PixelFormat() != ie8g || mask->Width() != bmp.Width() || mask->Height() != bmp.Height()))
    BadArgument(std::string(op) + ": the selection mask must be an 8-bit grey bitmap of the image's size");
}

inline bool getBit(const std::uint8_t* row, int x) { return row[x >> 3] & (0x80 >> (x & 7)); }
inline void putBit(std::uint8_t* row, int x, bool on) {
  if (on)
    row[x >> 3] |= std::uint8_t(0x80 >> (x & 7));
  else
    row[x >> 3] &= std::uint8_t(~(0x80 >> (x & 7)));
}

// Copies pixel (sx, sy) of src to (dx, dy) of dst; both of the same format.
inline void copyPixel(const TIEBitmap& src, int sx, int sy, TIEBitmap& dst, int dx, int dy, int bytes) {
  if (bytes == 0)
    putBit(dst.Scanline(dy), dx, getBit(src.Scanline(sy), sx));
  else
    std::memcpy(dst.Scanline(dy) + std::size_t(dx) * bytes, src.Scanline(sy) + std::size_t(sx) * bytes,
                std::size_t(bytes));
}

// A bitmap of the same format, palette and flags, with size w x h.
TIEBitmap sameKind(const TIEBitmap& bmp, int w, int h) {
  TIEBitmap out(w, h, bmp.PixelFormat());
  out.Palette() = bmp.Palette();
  out.Modified = bmp.Modified;
  out.Full = bmp.Full;
  return out;
}

// The 16-bit alpha of src moved as its pixels were (move gives the moved copy of a bitmap),
// kept beside the 8-bit channel of out, which the same move made.
template <class Move>
void carryAlpha16(const TIEBitmap& src, TIEBitmap& out, Move move) {
  const TIEBitmap* a16 = src.AlphaChannel16Ptr();
  if (!a16 || !out.HasAlphaChannel() || a16->Width() != src.Width() || a16->Height() != src.Height()) return;
  out.AttachAlphaChannel16(move(*a16));
}

// The rectangle r (inside the bitmap) as a new bitmap, alpha included; rows copied over threads.
TIEBitmap cropCopy(const TIEBitmap& bmp, const QRect& r) {
  if (bmp.BitCount() % 8 != 0) {
    TIEBitmap out = bmp.Copy(r);
    out.Modified = bmp.Modified;
    out.Full = bmp.Full;
    return out;
  }
  TIEBitmap out = sameKind(bmp, r.width(), r.height());
  const std::size_t bytes = std::size_t(bmp.BitCount() / 8);
  ParallelFor(r.height(), 64, [&](int y0, int y1) {
    for (int y = y0; y < y1; ++y)
      std::memcpy(out.Scanline(y), bmp.Scanline(r.top() + y) + r.left() * bytes, std::size_t(r.width()) * bytes);
  });
  if (bmp.HasAlphaChannel()) *out.AlphaChannel() = cropCopy(*bmp.AlphaChannelPtr(), r);
  carryAlpha16(bmp, out, [&](const TIEBitmap& a) { return cropCopy(a, r); });
  return out;
}

// Remaps every pixel: dst(x, y) = src(map(x, y)) for an exact (permuting) transform. Works in
// 64 x 64 tiles so that both sides stay in cache; Bytes is the pixel size (0 for 1-bit).
template <int Bytes, class Map>
void remapTiles(const TIEBitmap& src, TIEBitmap& out, int bytes, Map map) {
  const int w = out.Width(), h = out.Height();
  const int tilesY = (h + 63) / 64;
  // Threads own whole rows, so 1-bit rows (written bit by bit) never share a byte.
  ParallelFor(tilesY, 1, [&](int t0, int t1) {
    for (int ty = t0; ty < t1; ++ty)
      for (int x0 = 0; x0 < w; x0 += 64)
        for (int y = ty * 64; y < std::min(h, ty * 64 + 64); ++y) {
          std::uint8_t* d = out.Scanline(y);
          for (int x = x0; x < std::min(w, x0 + 64); ++x) {
            const auto [sx, sy] = map(x, y);
            if constexpr (Bytes == 0) {
              if (bytes == 0)
                putBit(d, x, getBit(src.Scanline(sy), sx));
              else
                std::memcpy(d + std::size_t(x) * bytes, src.Scanline(sy) + std::size_t(sx) * bytes, std::size_t(bytes));
            } else {
              std::memcpy(d + std::size_t(x) * Bytes, src.Scanline(sy) + std::size_t(sx) * Bytes, Bytes);
            }
          }
        }
  });
}

template <class Map>
TIEBitmap remapExact(const TIEBitmap& src, int w, int h, Map map) {
  TIEBitmap out = sameKind(src, w, h);
  const int bytes = src.BitCount() % 8 == 0 ? src.BitCount() / 8 : 0;
  switch (bytes) {
    case 1:
      remapTiles<1>(src, out, bytes, map);
      break;
    case 3:
      remapTiles<3>(src, out, bytes, map);
      break;
    case 4:
      remapTiles<4>(src, out, bytes, map);
      break;
    default:
      remapTiles<0>(src, out, bytes, map);
      break;
  }
  if (src.HasAlphaChannel()) *out.AlphaChannel() = remapExact(*src.AlphaChannelPtr(), w, h, map);
  carryAlpha16(src, out, [&](const TIEBitmap& a) { return remapExact(a, w, h, map); });
  return out;
}

}  // namespace

// ---- crop to selection ----------------------------------------------------------------------

namespace {

// What the selection leaves out of the box a crop keeps: with a fill colour the pixels take it by
// the share the mask does not cover; without one (clNone) they lose that share of their alpha (an
// alpha channel is made when one is needed). Formats without colour steps (palette, 1-bit) take
// the fill where the pixel is less than half covered. mask is read at origin + (x, y).
void leaveOutUnselected(TIEBitmap& out, const TIEBitmap& mask, QPoint origin, TColor FillColor) {
  const int w = out.Width(), h = out.Height();
  auto cov = [&](int x, int y) { return mask.Scanline(origin.y() + y)[origin.x() + x]; };
  bool partial = false;
  for (int y = 0; y < h && !partial; ++y)
    for (int x = 0; x < w && !partial; ++x) partial = cov(x, y) != 255;
  if (!partial) return;  // a rectangle: nothing left out
  const bool steps = out.PixelFormat() != ie8p && out.PixelFormat() != ie1g;
  // The 16-bit alpha takes the same shares (it counts where it still reduces to the 8-bit one).
  carryAlpha16(out, out, [&](const TIEBitmap& a16) {
    TIEBitmap left = a16;
    for (int y = 0; y < h; ++y) {
      auto* v = reinterpret_cast<std::uint16_t*>(left.Scanline(y));
      for (int x = 0; x < w; ++x) {
        const int m = cov(x, y);
        if (m == 255) continue;
        if (FillColor == clNone)
          v[x] = std::uint16_t((v[x] * m + 127) / 255);
        else if (m == 0 || !steps)
          v[x] = m >= 128 ? v[x] : 65535;
        else
          v[x] = std::uint16_t((v[x] * m + 65535 * (255 - m) + 127) / 255);
      }
    }
    return left;
  });
  if (FillColor == clNone) {
    TIEBitmap* a = out.AlphaChannel();
    for (int y = 0; y < h; ++y) {
      std::uint8_t* ar = a->Scanline(y);
      for (int x = 0; x < w; ++x) ar[x] = std::uint8_t((ar[x] * cov(x, y) + 127) / 255);
    }
    return;
  }
  const TRGB fill = TColor2TRGB(FillColor);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const int m = cov(x, y);
      if (m == 255) continue;
      if (m == 0 || !steps) {
        if (m >= 128) continue;
        out.SetPixel(x, y, fill);
        if (out.HasAlphaChannel()) out.SetAlpha(x, y, 255);
        continue;
      }
      const TRGB c = out.GetPixel(x, y);
      auto mix = [m](int v, int f) { return std::uint8_t((v * m + f * (255 - m) + 127) / 255); };
      out.SetPixel(x, y, TRGB{mix(c.b, fill.b), mix(c.g, fill.g), mix(c.r, fill.r)});
      if (out.HasAlphaChannel()) out.SetAlpha(x, y, mix(out.Alpha(x, y), 255));
    }
}

}  // namespace

void CropSel(TIEBitmap& bmp, const QRect& selRect, const TIEBitmap* selectionMask, bool TransparencyOnly,
             TColor FillColor) {
  checkMask(bmp, selectionMask, "CropSel");
  QRect r = selRect.intersected(bmp.Rect());
  if (selRect.isEmpty() && selectionMask) {
    int l = bmp.Width(), t = bmp.Height(), rr = -1, b = -1;
    for (int y = 0; y < bmp.Height(); ++y) {
      const std::uint8_t* m = selectionMask->Scanline(y);
      for (int x = 0; x < bmp.Width(); ++x)
        if (m[x]) {
          l = std::min(l, x);
          rr = std::max(rr, x);
          t = std::min(t, y);
          b = std::max(b, y);
        }
    }
    r = rr >= 0 ? QRect(QPoint(l, t), QPoint(rr, b)) : QRect();
  }
  if (r.isEmpty()) BadArgument("CropSel: the selection is empty");
  auto inside = [&](int x, int y) {
    return r.contains(x, y) && (!selectionMask || selectionMask->Scanline(y)[x] != 0);
  };
  if (TransparencyOnly) {
    TIEBitmap* a = bmp.AlphaChannel();
    for (int y = 0; y < bmp.Height(); ++y)
      for (int x = 0; x < bmp.Width(); ++x)
        if (!inside(x, y)) a->Scanline(y)[x] = 0;
    carryAlpha16(bmp, bmp, [&](const TIEBitmap& a16) {
      TIEBitmap cut = a16;
      for (int y = 0; y < cut.Height(); ++y) {
        auto* v = reinterpret_cast<std::uint16_t*>(cut.Scanline(y));
        for (int x = 0; x < cut.Width(); ++x)
          if (!inside(x, y)) v[x] = 0;
      }
      return cut;
    });
    return;
  }
  TIEBitmap out = cropCopy(bmp, r);
  if (selectionMask) leaveOutUnselected(out, *selectionMask, r.topLeft(), FillColor);
  bmp = std::move(out);
}

// ---- flips and exact rotations --------------------------------------------------------------

void Flip(TIEBitmap& bmp, TFlipDir dir) {
  if (dir != fdHorizontal && dir != fdVertical) BadArgument("Flip: unknown direction");
  if (bmp.IsEmpty()) return;
  const int w = bmp.Width(), h = bmp.Height();
  if (dir == fdVertical) {
    std::vector<std::uint8_t> tmp(std::size_t(bmp.RowLen()));
    for (int y = 0; y < h / 2; ++y) {
      std::memcpy(tmp.data(), bmp.Scanline(y), tmp.size());
      std::memcpy(bmp.Scanline(y), bmp.Scanline(h - 1 - y), tmp.size());
      std::memcpy(bmp.Scanline(h - 1 - y), tmp.data(), tmp.size());
    }
  } else if (bmp.BitCount() % 8 == 0) {
    const int bytes = bmp.BitCount() / 8;
    ParallelFor(h, 64, [&](int y0, int y1) {
      for (int y = y0; y < y1; ++y) {
        std::uint8_t* row = bmp.Scanline(y);
        switch (bytes) {
          case 1:
            std::reverse(row, row + w);
            break;
          case 3:
            std::reverse(reinterpret_cast<TRGB*>(row), reinterpret_cast<TRGB*>(row) + w);
            break;
          case 4:
            std::reverse(reinterpret_cast<std::uint32_t*>(row), reinterpret_cast<std::uint32_t*>(row) + w);
            break;
          default: {
            std::uint8_t t[8];
            for (int x = 0; x < w / 2; ++x) {
              std::uint8_t* a = row + std::size_t(x) * bytes;
              std::uint8_t* b = row + std::size_t(w - 1 - x) * bytes;
              std::memcpy(t, a, std::size_t(bytes));
              std::memcpy(a, b, std::size_t(bytes));
              std::memcpy(b, t, std::size_t(bytes));
            }
          }
        }
      }
    });
  } else {
    ParallelFor(h, 64, [&](int y0, int y1) {
      std::vector<std::uint8_t> tmp(std::size_t(bmp.RowLen()));
      for (int y = y0; y < y1; ++y) {
        std::uint8_t* row = bmp.Scanline(y);
        std::memcpy(tmp.data(), row, tmp.size());
        for (int x = 0; x < w; ++x) putBit(row, x, getBit(tmp.data(), w - 1 - x));
      }
    });
  }
  if (bmp.HasAlphaChannel()) Flip(*bmp.AlphaChannel(), dir);
  carryAlpha16(bmp, bmp, [dir](const TIEBitmap& a) {
    TIEBitmap moved = a;
    Flip(moved, dir);
    return moved;
  });
}

namespace {

// Quarter turn of a byte format: every destination row is read from the source along a line
// with a fixed byte step (a column for 90 and 270 degrees), in 64 x 64 tiles.
template <int B>
void quarterBytes(const TIEBitmap& src, TIEBitmap& out, int quarters) {
  const int w = src.Width(), h = src.Height(), ow = out.Width(), oh = out.Height();
  const std::ptrdiff_t rowLen = src.RowLen();
  const std::uint8_t* base = src.Data();
  ParallelFor((oh + 63) / 64, 1, [&](int t0, int t1) {
    for (int ty = t0; ty < t1; ++ty)
      for (int x0 = 0; x0 < ow; x0 += 64) {
        const int x1 = std::min(ow, x0 + 64);
        for (int y = ty * 64; y < std::min(oh, ty * 64 + 64); ++y) {
          const std::uint8_t* s;
          std::ptrdiff_t step;
          if (quarters == 1) {  // dst(x, y) = src(w - 1 - y, x)
            s = base + x0 * rowLen + std::ptrdiff_t(w - 1 - y) * B;
            step = rowLen;
          } else if (quarters == 3) {  // dst(x, y) = src(y, h - 1 - x)
            s = base + std::ptrdiff_t(h - 1 - x0) * rowLen + std::ptrdiff_t(y) * B;
            step = -rowLen;
          } else {  // dst(x, y) = src(w - 1 - x, h - 1 - y)
            s = base + std::ptrdiff_t(h - 1 - y) * rowLen + std::ptrdiff_t(w - 1 - x0) * B;
            step = -B;
          }
          std::uint8_t* d = out.Scanline(y) + std::ptrdiff_t(x0) * B;
          for (int x = x0; x < x1; ++x, d += B, s += step) std::memcpy(d, s, B);
        }
      }
  });
}

// Quarter turns counter-clockwise (1, 2 or 3).
void rotateQuarter(TIEBitmap& bmp, int quarters) {
  if (quarters == 0) return;
  const int w = bmp.Width(), h = bmp.Height();
  const int bytes = bmp.BitCount() % 8 == 0 ? bmp.BitCount() / 8 : 0;
  if (bytes == 1 || bytes == 3 || bytes == 4) {
    TIEBitmap out = quarters == 2 ? sameKind(bmp, w, h) : sameKind(bmp, h, w);
    if (bytes == 1)
      quarterBytes<1>(bmp, out, quarters);
    else if (bytes == 3)
      quarterBytes<3>(bmp, out, quarters);
    else
      quarterBytes<4>(bmp, out, quarters);
    if (bmp.HasAlphaChannel()) {
      TIEBitmap a = *bmp.AlphaChannelPtr();
      rotateQuarter(a, quarters);
      *out.AlphaChannel() = std::move(a);
    }
    carryAlpha16(bmp, out, [quarters](const TIEBitmap& a) {
      TIEBitmap moved = a;
      rotateQuarter(moved, quarters);
      return moved;
    });
    bmp = std::move(out);
    return;
  }
  if (quarters == 1)
    bmp = remapExact(bmp, h, w, [w](int x, int y) { return std::pair<int, int>(w - 1 - y, x); });
  else if (quarters == 2)
    bmp = remapExact(bmp, w, h, [w, h](int x, int y) { return std::pair<int, int>(w - 1 - x, h - 1 - y); });
  else if (quarters == 3)
    bmp = remapExact(bmp, h, w, [h](int x, int y) { return std::pair<int, int>(y, h - 1 - x); });
}

// Interpolation taps of one coordinate: up to four positions and weights.
struct Taps {
  int n = 0;
  int pos[4];
  float wgt[4];
};

inline Taps taps(float f, TIEAntialiasMode mode) {
  Taps t;
  if (mode == ierFast) {
    t.n = 1;
    t.pos[0] = int(std::floor(f + 0.5f));
    t.wgt[0] = 1.f;
  } else if (mode == ierBilinear) {
    const int i = int(std::floor(f));
    const float a = f - float(i);
    t.n = 2;
    t.pos[0] = i;
    t.wgt[0] = 1.f - a;
    t.pos[1] = i + 1;
    t.wgt[1] = a;
  } else {
    // Catmull-Rom.
    const int i = int(std::floor(f));
    const float a = f - float(i), a2 = a * a, a3 = a2 * a;
    t.n = 4;
    t.pos[0] = i - 1;
    t.wgt[0] = 0.5f * (-a3 + 2 * a2 - a);
    t.pos[1] = i;
    t.wgt[1] = 0.5f * (3 * a3 - 5 * a2 + 2);
    t.pos[2] = i + 1;
    t.wgt[2] = 0.5f * (-3 * a3 + 4 * a2 + a);
    t.pos[3] = i + 2;
    t.wgt[3] = 0.5f * (a3 - a2);
  }
  return t;
}

// The rotated canvas (w2 x h2, centred on the source's centre) and the part of it that is
// computed: the window ox, oy, ow x oh (the whole canvas unless a crop asks for less).
struct RotGeom {
  int w2, h2;
  double c, s;
  int ox = 0, oy = 0, ow = 0, oh = 0;
};

RotGeom rotGeom(int w, int h, double angle, TIEPixelFormat pf, const QRect* window = nullptr) {
  const double rad = angle * M_PI / 180.0;
  RotGeom g;
  g.c = std::cos(rad);
  g.s = std::sin(rad);
  const double W = std::fabs(w * g.c) + std::fabs(h * g.s), H = std::fabs(w * g.s) + std::fabs(h * g.c);
  g.w2 = std::max(1, int(std::min(1e9, std::ceil(W - 1e-6))));
  g.h2 = std::max(1, int(std::min(1e9, std::ceil(H - 1e-6))));
  const QRect win = window ? window->intersected(QRect(0, 0, g.w2, g.h2)) : QRect(0, 0, g.w2, g.h2);
  g.ox = win.left();
  g.oy = win.top();
  g.ow = std::max(1, win.width());
  g.oh = std::max(1, win.height());
  if (!TIEBitmap::SizeAllowed(g.ow, g.oh, pf)) throw std::length_error("Rotate: the rotated image is too large");
  return g;
}

// Free rotation with interpolation of C-channel 8-bit pixels (C = 1 or 3) and of the alpha.
// Samples outside the source are the background, or transparent; colours are averaged weighted
// by alpha so that transparent surroundings leave no dark fringe.
void rotateInterpolated(TIEBitmap& bmp, double angle, TIEAntialiasMode mode, bool transparent, TRGB bg,
                        const QRect* window) {
  const int C = bmp.PixelFormat() == ie8g ? 1 : 3;
  const int w = bmp.Width(), h = bmp.Height();
  const RotGeom g = rotGeom(w, h, angle, bmp.PixelFormat(), window);
  TIEBitmap out(g.ow, g.oh, bmp.PixelFormat());
  out.Modified = bmp.Modified;
  out.Full = bmp.Full;
  const TIEBitmap* srcAlpha = bmp.AlphaChannelPtr();
  const bool outAlpha = transparent || srcAlpha;
  TIEBitmap* dstAlpha = outAlpha ? out.AlphaChannel() : nullptr;
  const float bgc[3] = {C == 1 ? float(Luminance(bg)) : float(bg.b), float(bg.g), float(bg.r)};
  const float bgA = transparent ? 0.f : 255.f;
  ParallelFor(g.oh, 8, [&](int y0, int y1) {
    for (int j = y0; j < y1; ++j) {
      std::uint8_t* d = out.Scanline(j);
      std::uint8_t* da = dstAlpha ? dstAlpha->Scanline(j) : nullptr;
      const double Y = j + g.oy + 0.5 - g.h2 / 2.0;
      const double X0 = g.ox + 0.5 - g.w2 / 2.0;
      const double xs0 = X0 * g.c - Y * g.s + w / 2.0 - 0.5, ys0 = X0 * g.s + Y * g.c + h / 2.0 - 0.5;
      for (int i = 0; i < g.ow; ++i) {
        const float xs = float(xs0 + i * g.c);
        const float ys = float(ys0 + i * g.s);
        std::uint8_t* p = d + std::size_t(i) * C;
        if (mode == ierBilinear && !srcAlpha && xs >= 0.f && ys >= 0.f) {
          // Bilinear inside an opaque source, in 8-bit fixed point (truncation is the floor
          // for the non-negative coordinates here).
          const int x0 = int(xs), y0 = int(ys);
          if (x0 + 1 < w && y0 + 1 < h) {
            const int ax = int((xs - float(x0)) * 256.f), ay = int((ys - float(y0)) * 256.f);
            const std::uint8_t* r0 = bmp.Scanline(y0) + std::size_t(x0) * C;
            const std::uint8_t* r1 = r0 + bmp.RowLen();
            for (int c = 0; c < C; ++c) {
              const int top = r0[c] * (256 - ax) + r0[c + C] * ax;
              const int bottom = r1[c] * (256 - ax) + r1[c + C] * ax;
              p[c] = std::uint8_t((top * (256 - ay) + bottom * ay + 32768) >> 16);
            }
            if (da) da[i] = 255;
            continue;
          }
        }
        const Taps tx = taps(xs, mode), ty = taps(ys, mode);
        if (!srcAlpha && tx.pos[0] >= 0 && ty.pos[0] >= 0 && tx.pos[tx.n - 1] < w && ty.pos[ty.n - 1] < h) {
          // All taps inside an opaque source: a plain weighted sum.
          float acc[3] = {0, 0, 0};
          for (int b = 0; b < ty.n; ++b) {
            const std::uint8_t* srow = bmp.Scanline(ty.pos[b]) + std::size_t(tx.pos[0]) * C;
            for (int a = 0; a < tx.n; ++a) {
              const float wt = tx.wgt[a] * ty.wgt[b];
              for (int c = 0; c < C; ++c) acc[c] += wt * float(srow[a * C + c]);
            }
          }
          for (int c = 0; c < C; ++c) p[c] = Clamp8f(acc[c]);
          if (da) da[i] = 255;
          continue;
        }
        float acc[3] = {0, 0, 0}, accA = 0;
        for (int b = 0; b < ty.n; ++b) {
          const int sy = ty.pos[b];
          const bool rowIn = sy >= 0 && sy < h;
          const std::uint8_t* srow = rowIn ? bmp.Scanline(sy) : nullptr;
          const std::uint8_t* arow = rowIn && srcAlpha ? srcAlpha->Scanline(sy) : nullptr;
          for (int a = 0; a < tx.n; ++a) {
            const int sx = tx.pos[a];
            const float wt = tx.wgt[a] * ty.wgt[b];
            if (rowIn && sx >= 0 && sx < w) {
              const float al = arow ? float(arow[sx]) : 255.f;
              const std::uint8_t* p = srow + std::size_t(sx) * C;
              for (int c = 0; c < C; ++c) acc[c] += wt * al * float(p[c]);
              accA += wt * al;
            } else {
              for (int c = 0; c < C; ++c) acc[c] += wt * bgA * bgc[c];
              accA += wt * bgA;
            }
          }
        }
        if (accA > 0.5f) {
          for (int c = 0; c < C; ++c) p[c] = Clamp8f(acc[c] / accA);
        } else {
          for (int c = 0; c < C; ++c) p[c] = Clamp8f(bgc[c]);
        }
        if (da) da[i] = Clamp8f(accA);
      }
    }
  });
  bmp = std::move(out);
}

// Free rotation by nearest pixel in any format.
void rotateNearest(TIEBitmap& bmp, double angle, bool transparent, TRGB bg, const QRect* window) {
  const int w = bmp.Width(), h = bmp.Height();
  const RotGeom g = rotGeom(w, h, angle, bmp.PixelFormat(), window);
  TIEBitmap out = sameKind(bmp, g.ow, g.oh);
  // The background pixel in this format.
  TIEBitmap bgPix = sameKind(bmp, 1, 1);
  bgPix.SetPixel(0, 0, bg);
  const int bytes = bmp.BitCount() % 8 == 0 ? bmp.BitCount() / 8 : 0;
  const TIEBitmap* srcAlpha = bmp.AlphaChannelPtr();
  TIEBitmap* dstAlpha = (transparent || srcAlpha) ? out.AlphaChannel() : nullptr;
  // Rows of 1-bit images share bytes only within a row, so rows may run in parallel.
  ParallelFor(g.oh, 8, [&](int y0, int y1) {
    for (int j = y0; j < y1; ++j) {
      const double Y = j + g.oy + 0.5 - g.h2 / 2.0;
      for (int i = 0; i < g.ow; ++i) {
        const double X = i + g.ox + 0.5 - g.w2 / 2.0;
        const int sx = int(std::floor(X * g.c - Y * g.s + w / 2.0));
        const int sy = int(std::floor(X * g.s + Y * g.c + h / 2.0));
        if (sx >= 0 && sx < w && sy >= 0 && sy < h) {
          copyPixel(bmp, sx, sy, out, i, j, bytes);
          if (dstAlpha) dstAlpha->Scanline(j)[i] = srcAlpha ? srcAlpha->Scanline(sy)[sx] : 255;
        } else {
          copyPixel(bgPix, 0, 0, out, i, j, bytes);
          if (dstAlpha) dstAlpha->Scanline(j)[i] = transparent ? 0 : 255;
        }
      }
    }
  });
  bmp = std::move(out);
}

bool isGreyPalette(const TIEBitmap& bmp) {
  for (const TRGB& c : bmp.Palette())
    if (c.r != c.g || c.g != c.b) return false;
  return true;
}

}  // namespace

namespace {

// Free rotation by a (degrees, not a multiple of 90) of the window of the rotated canvas.
void rotateFree(TIEBitmap& bmp, double a, TIEAntialiasMode mode, TColor BackgroundColor, const QRect* window) {
  const bool transparent = BackgroundColor == -1 || BackgroundColor == clNone;
  const TRGB bg = transparent ? TRGB{255, 255, 255} : TColor2TRGB(BackgroundColor);
  if (mode == ierFast) {
    rotateNearest(bmp, a, transparent, bg, window);
    return;
  }
  const TIEPixelFormat pf = bmp.PixelFormat();
  const bool grey = pf == ie8g || pf == ie1g || pf == ie16g || pf == ie32f || (pf == ie8p && isGreyPalette(bmp));
  ConvertFormat(bmp, grey ? ie8g : ie24RGB);
  rotateInterpolated(bmp, a, mode, transparent, bg, window);
  if (pf == ie32RGB) ConvertFormat(bmp, ie32RGB);
}

// The angle in [0, 360) and whether it is a whole number of quarter turns (then how many).
std::pair<double, int> normalAngle(double angle) {
  double a = std::fmod(angle, 360.0);
  if (a < 0) a += 360.0;
  const double q = std::round(a / 90.0);
  return {a, std::fabs(a - q * 90.0) < 1e-9 ? int(q) % 4 : -1};
}

}  // namespace

void Rotate(TIEBitmap& bmp, double Angle, TIEAntialiasMode AntiAliasMode, TColor BackgroundColor) {
  if (!std::isfinite(Angle)) BadArgument("Rotate: Angle must be a number");
  if (AntiAliasMode != ierFast && AntiAliasMode != ierBilinear && AntiAliasMode != ierBicubic)
    BadArgument("Rotate: unknown anti-alias mode");
  if (bmp.IsEmpty()) return;
  const auto [a, quarters] = normalAngle(Angle);
  if (quarters >= 0)
    rotateQuarter(bmp, quarters);
  else
    rotateFree(bmp, a, AntiAliasMode, BackgroundColor, nullptr);
}

// ---- automatic crop -------------------------------------------------------------------------

namespace {

// The rectangle inside one border of a 24-bit image (the whole image when there is none).
QRect borderOnce(const TIEBitmap& src, double BorderRate) {
  const int w = src.Width(), h = src.Height();
  constexpr int kTolerance = 40;  // sum of channel differences that still counts as border
  // Mean difference of a border's pixels from the border colour, and the most its inner line's
  // mean colour may differ from its outer line's (sums of the three channels).
  // The picture's first lines must differ from the border colour by kEdgeContrast on average.
  constexpr double kStripDeviation = 12.0, kStripDrift = 12.0, kEdgeContrast = 24.0;
  auto differs = [](const TRGB& a, const TRGB& b) {
    return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > kTolerance;
  };
  // Border colour: the corner colour most other corners agree with.
  const std::array<TRGB, 4> corners = {src.Pixels(0, 0), src.Pixels(w - 1, 0), src.Pixels(0, h - 1),
                                       src.Pixels(w - 1, h - 1)};
  int bestCorner = 0, bestVotes = -1;
  for (int i = 0; i < 4; ++i) {
    int votes = 0;
    for (int j = 0; j < 4; ++j) votes += !differs(corners[std::size_t(i)], corners[std::size_t(j)]);
    if (votes > bestVotes) {
      bestVotes = votes;
      bestCorner = i;
    }
  }
  const TRGB border = corners[std::size_t(bestCorner)];
  auto rowIsBorder = [&](int y, int x0, int x1) {
    const double limit = BorderRate / 100.0 * (x1 - x0 + 1);
    int n = 0;
    for (int x = x0; x <= x1; ++x)
      if (differs(src.Pixels(x, y), border) && ++n > limit) return false;
    return true;
  };
  auto colIsBorder = [&](int x, int y0, int y1) {
    const double limit = BorderRate / 100.0 * (y1 - y0 + 1);
    int n = 0;
    for (int y = y0; y <= y1; ++y)
      if (differs(src.Pixels(x, y), border) && ++n > limit) return false;
    return true;
  };
  int top = 0, bottom = h - 1;
  while (top <= bottom && rowIsBorder(top, 0, w - 1)) ++top;
  if (top > bottom) return src.Rect();  // nothing but border
  while (bottom > top && rowIsBorder(bottom, 0, w - 1)) --bottom;
  // A border is one colour from its outer edge to the picture: its pixels stay close to the
  // border colour on average and its inner lines are the colour of its outer ones. A sky or a
  // wall that brightens or darkens towards the picture is part of the picture, not a border.
  auto deviation = [&](int x0, int y0, int x1, int y1) {
    double dev = 0;
    std::int64_t n = 0;
    for (int y = std::max(0, y0); y <= std::min(h - 1, y1); ++y)
      for (int x = std::max(0, x0); x <= std::min(w - 1, x1); ++x) {
        const TRGB c = src.Pixels(x, y);
        dev += std::abs(c.r - border.r) + std::abs(c.g - border.g) + std::abs(c.b - border.b);
        ++n;
      }
    return n ? dev / double(n) : 0.0;
  };
  // The strip x0..x1, y0..y1 (rows: a band of rows, else of columns) is a border before the
  // band inside it (ix0..iy1, the picture's first lines) when it is one colour and the picture
  // clearly differs from it: a uniform grey surface is not cut because it is uniform.
  auto strip = [&](int x0, int y0, int x1, int y1, bool rows, int ix0, int iy0, int ix1, int iy1) {
    if (x1 < x0 || y1 < y0) return true;  // nothing to cut
    const double dev = deviation(x0, y0, x1, y1);
    if (dev > kStripDeviation) return false;
    if (deviation(ix0, iy0, ix1, iy1) < std::max(kEdgeContrast, 2 * dev)) return false;
    // The line next to the picture against the outermost one.
    auto lineMean = [&](int k) {
      double m[3] = {0, 0, 0};
      const int len = rows ? x1 - x0 + 1 : y1 - y0 + 1;
      for (int i = 0; i < len; ++i) {
        const TRGB c = rows ? src.Pixels(x0 + i, k) : src.Pixels(k, y0 + i);
        m[0] += c.r;
        m[1] += c.g;
        m[2] += c.b;
      }
      return std::array<double, 3>{m[0] / len, m[1] / len, m[2] / len};
    };
    const int outer = rows ? (y0 == 0 ? y0 : y1) : (x0 == 0 ? x0 : x1);
    const int inner = rows ? (y0 == 0 ? y1 : y0) : (x0 == 0 ? x1 : x0);
    const auto a = lineMean(outer), b = lineMean(inner);
    return std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]) <= kStripDrift;
  };
  constexpr int kBand = 4;  // lines of the picture compared with the border
  if (!strip(0, 0, w - 1, top - 1, true, 0, top, w - 1, top + kBand - 1)) top = 0;
  if (!strip(0, bottom + 1, w - 1, h - 1, true, 0, bottom - kBand + 1, w - 1, bottom)) bottom = h - 1;
  int left = 0, right = w - 1;
  while (left < right && colIsBorder(left, top, bottom)) ++left;
  while (right > left && colIsBorder(right, top, bottom)) --right;
  if (!strip(0, top, left - 1, bottom, false, left, top, left + kBand - 1, bottom)) left = 0;
  if (!strip(right + 1, top, w - 1, bottom, false, right - kBand + 1, top, right, bottom)) right = w - 1;
  return QRect(QPoint(left, top), QPoint(right, bottom));
}

}  // namespace

QRect AutoCrop2(TIEBitmap& bmp, double BorderRate, bool DoCrop) {
  if (!(BorderRate >= 0.0 && BorderRate <= 100.0)) BadArgument("AutoCrop2: BorderRate must be between 0 and 100");
  if (bmp.IsEmpty()) return bmp.Rect();
  TIEBitmap work;
  const TIEBitmap* src = &bmp;
  if (bmp.PixelFormat() != ie24RGB) {
    work = bmp;
    work.RemoveAlphaChannel();
    ConvertFormat(work, ie24RGB);
    src = &work;
  }
  // A frame inside a frame (a white mount in a dark border) is cut one border at a time.
  QRect r = bmp.Rect();
  for (int pass = 0; pass < 4; ++pass) {
    const QRect inner = borderOnce(*src, BorderRate);
    if (inner == src->Rect()) break;
    r = inner.translated(r.topLeft());
    work = cropCopy(*src, inner);
    src = &work;
  }
  if (DoCrop && r != bmp.Rect()) bmp = cropCopy(bmp, r);
  return r;
}

// ---- skew detection -------------------------------------------------------------------------
//
// The image is reduced to about ResampleWidth pixels across (area averaging). Ink is what is
// clearly darker than the paper around it (the mean of a window a few lines high), so shading
// and uneven lighting do not count; with EdgeDetect the strong gradients are taken instead.
// The ink is cut into connected marks and only marks of the size of letters and words are
// kept: dark borders, the shadow of a book's fold, pictures and single noise pixels drop out.
// For each candidate angle the points of the kept marks are projected on the vertical axis of
// the image rotated by that angle; lines of text give a profile of sharp peaks when the angle is
// right, scored by the sum of squared differences of neighbouring bins. A coarse search of 0.25
// degree steps over the range is refined around the best angle in steps of Precision. A page
// whose best score does not stand well above the scores of the other angles has no dominant
// lines, and its skew is 0.
namespace {

// How many times the typical angle's score the best one must reach for the lines to count.
constexpr double kSkewContrast = 5.0;

// Union-find over mark labels.
int findRoot(std::vector<int>& parent, int i) {
  while (parent[std::size_t(i)] != i) {
    parent[std::size_t(i)] = parent[std::size_t(parent[std::size_t(i)])];
    i = parent[std::size_t(i)];
  }
  return i;
}

// Box mean of radius r of a w x h grey image (clamped at the edges), by a summed-area table.
RawBuffer<std::uint8_t> boxMean(const RawBuffer<std::uint8_t>& g, int w, int h, int r) {
  std::vector<std::uint32_t> sat(std::size_t(w + 1) * (h + 1), 0);
  for (int y = 0; y < h; ++y) {
    std::uint32_t run = 0;
    for (int x = 0; x < w; ++x) {
      run += g[std::size_t(y) * w + x];
      sat[std::size_t(y + 1) * (w + 1) + x + 1] = sat[std::size_t(y) * (w + 1) + x + 1] + run;
    }
  }
  RawBuffer<std::uint8_t> m(g.size());
  ParallelFor(h, 16, [&](int y0, int y1) {
    for (int y = y0; y < y1; ++y) {
      const int t = std::max(0, y - r), b = std::min(h, y + r + 1);
      for (int x = 0; x < w; ++x) {
        const int l = std::max(0, x - r), rr = std::min(w, x + r + 1);
        const std::uint32_t s = sat[std::size_t(b) * (w + 1) + rr] - sat[std::size_t(t) * (w + 1) + rr] -
                                sat[std::size_t(b) * (w + 1) + l] + sat[std::size_t(t) * (w + 1) + l];
        m[std::size_t(y) * w + x] = std::uint8_t(s / std::uint32_t((b - t) * (rr - l)));
      }
    }
  });
  return m;
}

}  // namespace

double SkewDetection(const TIEBitmap& bmp, int ResampleWidth, int AngleRange, double Precision, bool EdgeDetect) {
  if (ResampleWidth < 0) BadArgument("SkewDetection: ResampleWidth must not be negative");
  if (AngleRange < 0 || AngleRange > 45) BadArgument("SkewDetection: AngleRange must be between 0 and 45");
  if (!(Precision > 0.0 && Precision <= 10.0)) BadArgument("SkewDetection: Precision must be above 0 and at most 10");
  if (bmp.IsEmpty() || AngleRange == 0 || bmp.Width() < 16 || bmp.Height() < 16) return 0.0;
  // Reduce to grey at about the target width.
  const int target = ResampleWidth > 0 ? ResampleWidth : 1280;
  const int f = std::max(1, (bmp.Width() + target - 1) / std::max(16, target));
  const int w = bmp.Width() / f, h = bmp.Height() / f;
  if (w < 16 || h < 16) return 0.0;
  RawBuffer<std::uint8_t> grey(std::size_t(w) * h);
  const TIEPixelFormat pf = bmp.PixelFormat();
  ParallelFor(h, 8, [&](int y0, int y1) {
    std::vector<int> acc(static_cast<std::size_t>(w));
    for (int y = y0; y < y1; ++y) {
      std::fill(acc.begin(), acc.end(), 0);
      for (int k = 0; k < f; ++k) {
        const int sy = y * f + k;
        const std::uint8_t* s = bmp.Scanline(sy);
        for (int x = 0; x < w * f; ++x) {
          int v;
          if (pf == ie24RGB)
            v = Luma(s + 3 * x);
          else if (pf == ie8g)
            v = s[x];
          else
            v = Luminance(bmp.GetPixel(x, sy));
          acc[std::size_t(x / f)] += v;
        }
      }
      for (int x = 0; x < w; ++x) grey[std::size_t(y) * w + x] = std::uint8_t(acc[std::size_t(x)] / (f * f));
    }
  });
  // The ink mask.
  std::vector<std::uint8_t> ink(grey.size(), 0);
  if (!EdgeDetect) {
    const int r = std::max(6, std::min(w, h) / 40);
    const RawBuffer<std::uint8_t> mean = boxMean(grey, w, h, r);
    ParallelFor(h, 16, [&](int y0, int y1) {
      for (int y = y0; y < y1; ++y)
        for (int x = 0; x < w; ++x) {
          const std::size_t i = std::size_t(y) * w + x;
          const int m = mean[i];
          ink[i] = grey[i] + std::max(20, m / 6) < m;
        }
    });
  } else {
    ParallelFor(h - 2, 16, [&](int y0, int y1) {
      for (int y = y0 + 1; y < y1 + 1; ++y)
        for (int x = 1; x < w - 1; ++x) {
          const std::size_t i = std::size_t(y) * w + x;
          ink[i] = std::abs(grey[i + 1] - grey[i - 1]) + std::abs(grey[i + w] - grey[i - w]) > 60;
        }
    });
  }
  // Connected marks (8 neighbours) with their boxes and areas.
  std::vector<int> label(grey.size(), -1), parent;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const std::size_t i = std::size_t(y) * w + x;
      if (!ink[i]) continue;
      int l = -1;
      auto join = [&](std::size_t j) {
        const int o = label[j];
        if (o < 0) return;
        if (l < 0) {
          l = findRoot(parent, o);
          return;
        }
        const int a = findRoot(parent, o), b = findRoot(parent, l);
        if (a != b) parent[std::size_t(std::max(a, b))] = std::min(a, b);
        l = std::min(a, b);
      };
      if (x > 0) join(i - 1);
      if (y > 0) {
        if (x > 0) join(i - w - 1);
        join(i - w);
        if (x + 1 < w) join(i - w + 1);
      }
      if (l < 0) {
        l = int(parent.size());
        parent.push_back(l);
      }
      label[i] = l;
    }
  struct Mark {
    int x0 = INT_MAX, y0 = INT_MAX, x1 = -1, y1 = -1, area = 0;
  };
  std::vector<Mark> marks(parent.size());
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const std::size_t i = std::size_t(y) * w + x;
      if (label[i] < 0) continue;
      label[i] = findRoot(parent, label[i]);
      Mark& m = marks[std::size_t(label[i])];
      m.x0 = std::min(m.x0, x);
      m.x1 = std::max(m.x1, x);
      m.y0 = std::min(m.y0, y);
      m.y1 = std::max(m.y1, y);
      ++m.area;
    }
  // Letters and words: a few pixels to a twentieth of the page high, at most a third of it wide,
  // neither a speck nor a solid block.
  std::vector<std::uint8_t> keep(marks.size(), 0);
  int kept = 0;
  const int maxH = std::max(6, std::min(w, h) / 20);
  for (std::size_t k = 0; k < marks.size(); ++k) {
    const Mark& m = marks[k];
    if (m.area == 0) continue;
    const int mw = m.x1 - m.x0 + 1, mh = m.y1 - m.y0 + 1;
    if (mh < 3 || mh > maxH || mw > w / 3 || m.area < 5) continue;
    keep[k] = 1;
    ++kept;
  }
  if (kept < 12) return 0.0;
  std::int64_t count = 0;
  for (std::size_t i = 0; i < label.size(); ++i) count += label[i] >= 0 && keep[std::size_t(label[i])];
  // Every step-th point, at most about 600000 (plenty for a profile).
  const std::int64_t step = std::max<std::int64_t>(1, (count + 599999) / 600000);
  std::vector<std::pair<float, float>> pts;
  pts.reserve(std::size_t(count / step + 1));
  const float cx = w / 2.f, cy = h / 2.f;
  std::int64_t n = 0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const int l = label[std::size_t(y) * w + x];
      if (l >= 0 && keep[std::size_t(l)] && n++ % step == 0) pts.emplace_back(float(x) - cx, float(y) - cy);
    }
  // A thinner set for the coarse search over the whole range.
  std::vector<std::pair<float, float>> coarsePts;
  const std::size_t coarseStepPts = std::max<std::size_t>(1, pts.size() / 120000);
  for (std::size_t i = 0; i < pts.size(); i += coarseStepPts) coarsePts.push_back(pts[i]);
  const int bins = int(std::ceil(std::hypot(double(w), double(h)))) + 4;
  // Projection profile on the vertical axis after rotating by deg (counter-clockwise) of the
  // points [p0, p1) of a set, added into prof.
  auto project = [&](const std::vector<std::pair<float, float>>& set, std::size_t p0, std::size_t p1, double deg,
                     std::uint32_t* prof) {
    const double rad = deg * M_PI / 180.0;
    const float s = float(std::sin(rad)), c = float(std::cos(rad));
    const float off = bins / 2.f;
    for (std::size_t i = p0; i < p1; ++i) {
      const int b = int(-set[i].first * s + set[i].second * c + off);
      if (b >= 0 && b < bins) ++prof[b];
    }
  };
  // The best angle of [from, to] in steps of step, and the scores of all of them.
  auto search = [&](const std::vector<std::pair<float, float>>& set, double from, double to, double step,
                    std::vector<double>& scores) {
    const int n = int(std::floor((to - from) / step + 1e-9)) + 1;
    // Few angles over many points: each angle's points are cut into parts, so that every thread
    // has work; the parts' profiles are added before scoring.
    const int parts = std::max(1, std::min(16, (2 * ThreadCount() + n - 1) / n));
    std::vector<std::uint32_t> profs(std::size_t(n) * parts * bins, 0);
    ParallelFor(n * parts, 1, [&](int t0, int t1) {
      for (int t = t0; t < t1; ++t) {
        const int angle = t / parts, part = t % parts;
        project(set, set.size() * part / parts, set.size() * (part + 1) / parts, from + angle * step,
                &profs[std::size_t(t) * bins]);
      }
    });
    scores.assign(std::size_t(n), 0.0);
    ParallelFor(n, 1, [&](int i0, int i1) {
      std::vector<std::uint32_t> prof(static_cast<std::size_t>(bins));
      for (int i = i0; i < i1; ++i) {
        std::fill(prof.begin(), prof.end(), 0);
        for (int part = 0; part < parts; ++part) {
          const std::uint32_t* p = &profs[(std::size_t(i) * parts + part) * bins];
          for (int b = 0; b < bins; ++b) prof[std::size_t(b)] += p[b];
        }
        double sc = 0;
        for (int b = 1; b < bins; ++b) {
          const double d = double(prof[std::size_t(b)]) - double(prof[std::size_t(b - 1)]);
          sc += d * d;
        }
        scores[std::size_t(i)] = sc;
      }
    });
    int best = 0;
    for (int i = 1; i < n; ++i) {
      // Ties go to the angle nearest zero, so a straight page stays as it is.
      const double a = from + i * step, b = from + best * step;
      if (scores[std::size_t(i)] > scores[std::size_t(best)] ||
          (scores[std::size_t(i)] == scores[std::size_t(best)] && std::fabs(a) < std::fabs(b)))
        best = i;
    }
    return from + best * step;
  };
  const double coarseStep = std::min(0.25, std::max(Precision, 0.01));
  std::vector<double> scores;
  const double coarse = search(coarsePts, -AngleRange, AngleRange, coarseStep, scores);
  // Dominant lines: the best angle scores well above the typical angle of the range.
  std::vector<double> sorted = scores;
  std::nth_element(sorted.begin(), sorted.begin() + std::ptrdiff_t(sorted.size() / 2), sorted.end());
  const double typical = sorted[sorted.size() / 2];
  const double best = *std::max_element(scores.begin(), scores.end());
  if (!(best > kSkewContrast * typical)) return 0.0;
  const double fineStep = std::min(Precision, coarseStep) / 2;
  double fine = search(pts, coarse - coarseStep, coarse + coarseStep, fineStep, scores);
  fine = std::round(fine / Precision) * Precision;
  if (std::fabs(fine) < Precision / 2) fine = 0.0;
  return std::clamp(fine, -double(AngleRange), double(AngleRange));
}

// ---- rotate and crop ------------------------------------------------------------------------

void RotateAndCrop(TIEBitmap& bmp, double Angle, TIEAntialiasMode AntiAliasMode, double Rate,
                   TIECropAlgorithm CropAlgorithm) {
  if (CropAlgorithm != iecaNone && CropAlgorithm != iecaAutoCrop && CropAlgorithm != iecaSkewedDocument)
    BadArgument("RotateAndCrop: unknown crop algorithm");
  if (CropAlgorithm == iecaAutoCrop && !(Rate >= 0.0 && Rate <= 100.0))
    BadArgument("RotateAndCrop: Rate must be between 0 and 100");
  if (!std::isfinite(Angle)) BadArgument("RotateAndCrop: Angle must be a number");
  if (bmp.IsEmpty()) return;
  if (AntiAliasMode != ierFast && AntiAliasMode != ierBilinear && AntiAliasMode != ierBicubic)
    BadArgument("RotateAndCrop: unknown anti-alias mode");
  const int w = bmp.Width(), h = bmp.Height();
  const auto [a, quarters] = normalAngle(Angle);
  if (CropAlgorithm == iecaSkewedDocument && quarters < 0) {
    // Largest rectangle of the source's proportions inside the rotated source: its corners must
    // lie within the rotated rectangle, i.e. |c| W + |s| H <= w and |s| W + |c| H <= h. Only that
    // window of the rotated canvas is computed.
    const double rad = a * M_PI / 180.0, c = std::fabs(std::cos(rad)), s = std::fabs(std::sin(rad));
    const double k = std::min(w / (c * w + s * h), h / (s * w + c * h));
    const int cw = std::max(1, int(std::floor(k * w)) - 2), ch = std::max(1, int(std::floor(k * h)) - 2);
    const RotGeom g = rotGeom(w, h, a, ie8g);
    const QRect window((g.w2 - cw) / 2, (g.h2 - ch) / 2, cw, ch);
    rotateFree(bmp, a, AntiAliasMode, clWhite, &window);
    return;
  }
  if (quarters > 0)
    rotateQuarter(bmp, quarters);
  else if (quarters < 0)
    rotateFree(bmp, a, AntiAliasMode, clWhite, nullptr);
  if (CropAlgorithm == iecaAutoCrop) AutoCrop2(bmp, Rate, true);
}

}  // namespace ie::ops
