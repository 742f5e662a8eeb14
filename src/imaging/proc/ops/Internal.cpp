/*
 * Converts bitmaps between pixel formats and blurs planes of floats, with the rows shared out over
 * threads. Rgb24Scope calls ConvertFormat when it is built and again when it ends, so an operation
 * sees 24-bit pixels in between. The blurs rest on two sliding-window passes, boxRows and boxCols,
 * that read one plane and write another: BoxBlur runs the pair once, boxGaussian up to three times
 * on a padded copy. Surround fills, blurs and keeps a plane in its constructor, and Row then only
 * reads it.
 */
#include "imaging/proc/ops/Internal.h"

#include <cmath>
#include <cstring>

#include "imaging/core/Parallel.h"
#include "imaging/proc/ops/Operations.h"

namespace ie::ops::detail {

void ParallelForIndexed(int count, int minChunk, const std::function<void(int, int, int)>& body) {
  ie::ParallelForIndexed(0, count, body, minChunk);
}

void ParallelFor(int count, int minChunk, const std::function<void(int, int)>& body) {
  ie::ParallelFor(0, count, body, minChunk);
}

// Builds the result in a second bitmap and moves it over bmp at the end, so an exception on the
// way leaves the pixels as they were. The pairs with a loop here are converted row by row; the
// rest go through ConvertedTo.
void ConvertFormat(TIEBitmap& bmp, TIEPixelFormat pf) {
  const TIEPixelFormat from = bmp.PixelFormat();
  if (from == pf || bmp.IsEmpty()) {
    if (bmp.IsEmpty() && from != pf && pf != ieNull) {
      // Keep the (empty) size, change the format.
      bmp.Allocate(bmp.Width(), bmp.Height(), pf);
    }
    return;
  }
  const int w = bmp.Width(), h = bmp.Height();
  TIEBitmap out(w, h, pf);
  out.Modified = bmp.Modified;
  out.Full = bmp.Full;
  if (pf == ie24RGB && (from == ie32RGB || from == ie8g || from == ie8p || from == ie1g)) {
    const std::vector<TRGB>& pal = bmp.Palette();
    ParallelFor(h, 64, [&](int y0, int y1) {
      for (int y = y0; y < y1; ++y) {
        const std::uint8_t* s = bmp.Scanline(y);
        TRGB* d = reinterpret_cast<TRGB*>(out.Scanline(y));
        switch (from) {
          case ie32RGB:
            for (int x = 0; x < w; ++x) d[x] = TRGB{s[4 * x], s[4 * x + 1], s[4 * x + 2]};
            break;
          case ie8g:
            for (int x = 0; x < w; ++x) d[x] = TRGB{s[x], s[x], s[x]};
            break;
          case ie8p:
            // A palette may hold fewer than 256 entries, so an index past its end gives a default
            // TRGB instead of reading beyond the vector.
            for (int x = 0; x < w; ++x) d[x] = s[x] < pal.size() ? pal[s[x]] : TRGB{};
            break;
          default:
            for (int x = 0; x < w; ++x) d[x] = bmp.GetPixel(x, y);
        }
      }
    });
  } else if (from == ie24RGB && (pf == ie32RGB || pf == ie8g)) {
    ParallelFor(h, 64, [&](int y0, int y1) {
      for (int y = y0; y < y1; ++y) {
        const std::uint8_t* s = bmp.Scanline(y);
        std::uint8_t* d = out.Scanline(y);
        if (pf == ie32RGB) {
          for (int x = 0; x < w; ++x) {
            d[4 * x] = s[3 * x];
            d[4 * x + 1] = s[3 * x + 1];
            d[4 * x + 2] = s[3 * x + 2];
          }
        } else {
          for (int x = 0; x < w; ++x) d[x] = Luminance(TRGB{s[3 * x], s[3 * x + 1], s[3 * x + 2]});
        }
      }
    });
  } else {
    out = bmp.ConvertedTo(pf);
    bmp = std::move(out);
    return;
  }
  // The alpha channels have to be taken over before the move below replaces bmp.
  if (bmp.HasAlphaChannel()) *out.AlphaChannel() = *bmp.AlphaChannelPtr();
  out.ShareAlphaChannel16(bmp);
  bmp = std::move(out);
}

Rgb24Scope::Rgb24Scope(TIEBitmap& bmp) : bmp_(bmp), original_(bmp.PixelFormat()) {
  // Recording ie24RGB for the other formats makes the destructor leave them as 24-bit.
  if (original_ != ie32RGB && original_ != ie8g) original_ = ie24RGB;
  ConvertFormat(bmp_, ie24RGB);
}

// Converting back can throw, hence noexcept(false). It is skipped while another exception unwinds
// the stack, because a second one would end the program.
Rgb24Scope::~Rgb24Scope() noexcept(false) {
  if (std::uncaught_exceptions() == 0 && original_ != ie24RGB && !bmp_.IsEmpty()) ConvertFormat(bmp_, original_);
}

namespace {

// Keeps a running sum of the window: each step adds the value entering on the right and subtracts
// the one leaving on the left, so the cost does not grow with r. With r = 1 and the row 10, 20, 30
// the sum starts at 10 + 10 + 20 = 40, then becomes 60 and 80. The planes must differ, since
// values behind x are read again.
void boxRows(const Plane& in, Plane& out, int r) {
  const int w = in.w;
  ParallelFor(in.h, 16, [&](int y0, int y1) {
    const float inv = 1.f / float(2 * r + 1);
    for (int y = y0; y < y1; ++y) {
      const float* s = in.row(y);
      float* d = out.row(y);
      double acc = 0;
      for (int i = -r; i <= r; ++i) acc += s[std::clamp(i, 0, w - 1)];
      for (int x = 0; x < w; ++x) {
        d[x] = float(acc) * inv;
        acc += s[std::min(x + r + 1, w - 1)] - s[std::max(x - r, 0)];
      }
    }
  });
}

// The same sliding sum downwards, with one sum per column of the chunk. Walking row by row over a
// strip of columns reads memory in order, which going down single columns would not.
void boxCols(const Plane& in, Plane& out, int r) {
  const int w = in.w, h = in.h;
  ParallelFor(w, 64, [&](int x0, int x1) {
    const int n = x1 - x0;
    std::vector<double> acc(n, 0.0);
    const float inv = 1.f / float(2 * r + 1);
    for (int i = -r; i <= r; ++i) {
      const float* s = in.row(std::clamp(i, 0, h - 1)) + x0;
      for (int x = 0; x < n; ++x) acc[x] += s[x];
    }
    for (int y = 0; y < h; ++y) {
      float* d = out.row(y) + x0;
      for (int x = 0; x < n; ++x) d[x] = float(acc[x]) * inv;
      const float* add = in.row(std::min(y + r + 1, h - 1)) + x0;
      const float* sub = in.row(std::max(y - r, 0)) + x0;
      for (int x = 0; x < n; ++x) acc[x] += double(add[x]) - double(sub[x]);
    }
  });
}

}  // namespace

Plane::Plane(int w_, int h_, float init) : Plane(w_, h_) {
  ParallelFor(h, 32, [&](int y0, int y1) { std::fill(row(y0), row(y0) + std::size_t(y1 - y0) * w, init); });
}

Plane::Plane(const Plane& o) : Plane(o.w, o.h) {
  ParallelFor(h, 32, [&](int y0, int y1) { std::copy(o.row(y0), o.row(y0) + std::size_t(y1 - y0) * w, row(y0)); });
}

Plane& Plane::operator=(const Plane& o) {
  // Copies first and then moves, so a failed allocation leaves the old plane intact.
  if (this != &o) *this = Plane(o);
  return *this;
}

void BoxBlur(Plane& p, int r) {
  if (r <= 0 || p.v.empty()) return;
  // Neither pass can work in place, so the rows go into tmp and the columns come back into p.
  Plane tmp(p.w, p.h);
  boxRows(p, tmp, r);
  boxCols(tmp, p, r);
}

namespace {

void boxGaussian(Plane& p, double sigma) {
  // Three boxes whose summed variance matches sigma^2.
  const int n = 3;
  // Picks odd widths wl and wl + 2 around the ideal one and uses the smaller for the first m
  // boxes. For sigma = 2 the ideal is 4.12, so wl = 3, wu = 5 and m = 2: radii 1, 1, 2 and a reach
  // of 4.
  const double wIdeal = std::sqrt(12.0 * sigma * sigma / n + 1.0);
  int wl = int(std::floor(wIdeal));
  if (wl % 2 == 0) --wl;
  const int wu = wl + 2;
  const double mIdeal = (12.0 * sigma * sigma - n * wl * wl - 4.0 * n * wl - 3.0 * n) / (-4.0 * wl - 4.0);
  const int m = int(std::lround(mIdeal));
  int radii[n], reach = 0;
  for (int i = 0; i < n; ++i) reach += radii[i] = std::max(0, ((i < m ? wl : wu) - 1) / 2);
  // A small sigma gives three boxes of width 1, as 0.5 does, and the plane stays as it is.
  if (reach == 0) return;
  // Repeated boxes with clamped edges would each re-use their own blurred edge, which darkens or
  // lightens corners; padding the plane once by the edge pixels over the blurs' whole reach
  // gives the blur of the edge-extended image, as a Gaussian with clamped edges.
  const int P = reach;
  Plane q(p.w + 2 * P, p.h + 2 * P), tmp(q.w, q.h);
  ParallelFor(q.h, 16, [&](int y0, int y1) {
    for (int y = y0; y < y1; ++y) {
      const float* s = p.row(std::clamp(y - P, 0, p.h - 1));
      float* d = q.row(y);
      std::fill(d, d + P, s[0]);
      std::copy(s, s + p.w, d + P);
      std::fill(d + P + p.w, d + q.w, s[p.w - 1]);
    }
  });
  for (int r : radii) {
    if (r <= 0) continue;
    boxRows(q, tmp, r);
    boxCols(tmp, q, r);
  }
  // Only the middle goes back to p; the padding is dropped.
  ParallelFor(p.h, 16, [&](int y0, int y1) {
    for (int y = y0; y < y1; ++y) std::copy(q.row(y + P) + P, q.row(y + P) + P + p.w, p.row(y));
  });
}

}  // namespace

Surround::Surround(const TIEBitmap& bmp, int channel, double sigma, bool logarithm)
    : w_(bmp.Width()), h_(bmp.Height()) {
  auto takeLog = [&] {
    if (!logarithm) return;
    ParallelFor(plane_.h, 16, [&](int y0, int y1) {
      for (int y = y0; y < y1; ++y) {
        float* r = plane_.row(y);
        for (int x = 0; x < plane_.w; ++x) r[x] = std::log(r[x] + 1.f);
      }
    });
  };
  // Takes a pointer to the three bytes of a pixel, so the bitmap must already be ie24RGB.
  auto value = [channel](const std::uint8_t* p) { return channel < 0 ? Luma(p) : int(p[channel]); };
  // The reduction grows with sigma: 12 gives 2, 24 gives 4, and 96 or more gives 16. A picture
  // under 4 blocks on a side is blurred at full size.
  k_ = sigma >= 12.0 ? std::min(16, int(sigma / 6.0)) : 1;
  if (w_ < 4 * k_ || h_ < 4 * k_) k_ = 1;
  if (k_ == 1) {
    plane_ = Plane(w_, h_);
    ParallelFor(h_, 32, [&](int y0, int y1) {
      for (int y = y0; y < y1; ++y) {
        const std::uint8_t* s = bmp.Scanline(y);
        float* d = plane_.row(y);
        for (int x = 0; x < w_; ++x) d[x] = float(value(s + 3 * x));
      }
    });
    boxGaussian(plane_, sigma);
    takeLog();
    return;
  }
  const int k = k_, sw = (w_ + k - 1) / k, sh = (h_ + k - 1) / k;
  plane_ = Plane(sw, sh);
  ParallelFor(sh, 4, [&](int y0, int y1) {
    std::vector<int> acc(static_cast<std::size_t>(sw));
    for (int y = y0; y < y1; ++y) {
      std::fill(acc.begin(), acc.end(), 0);
      const int ya = y * k, yb = std::min(h_, ya + k);
      for (int yy = ya; yy < yb; ++yy) {
        const std::uint8_t* s = bmp.Scanline(yy);
        for (int bx = 0; bx < sw; ++bx) {
          int a = 0;
          for (int x = bx * k; x < std::min(w_, bx * k + k); ++x) a += value(s + 3 * x);
          acc[std::size_t(bx)] += a;
        }
      }
      float* d = plane_.row(y);
      for (int x = 0; x < sw; ++x) {
        const int xa = x * k, xb = std::min(w_, xa + k);
        // Blocks at the right and bottom edge may be cut short, so the divisor is the real pixel
        // count. With w_ = 18 and k = 4 the fifth block is 2 pixels wide.
        d[x] = float(acc[std::size_t(x)]) / float((yb - ya) * (xb - xa));
      }
    }
  });
  // Averaging k pixels already blurs with variance (k * k - 1) / 12, which is taken off before
  // sigma is scaled to reduced pixels. For sigma = 24 and k = 4 that is sqrt(576 - 1.25) / 4,
  // about 5.99.
  boxGaussian(plane_, std::sqrt(std::max(0.25, sigma * sigma - (double(k) * k - 1.0) / 12.0)) / k);
  takeLog();
  auto positions = [k](int n, int sn) {
    std::vector<Pos> ps(static_cast<std::size_t>(n));
    for (int x = 0; x < n; ++x) {
      // Maps pixel centres to block centres. With k = 4, x = 5 gives 0.875, between blocks 0 and
      // 1; x = 0 gives -0.375 and is held at block 0.
      const float f = (float(x) + 0.5f) / float(k) - 0.5f;
      int i0 = int(std::floor(f));
      float a = f - float(i0);
      if (i0 < 0) {
        i0 = 0;
        a = 0;
      }
      if (i0 >= sn - 1) {
        i0 = sn - 1;
        a = 0;
      }
      ps[std::size_t(x)] = Pos{i0, std::min(i0 + 1, sn - 1), a};
    }
    return ps;
  };
  px_ = positions(w_, sw);
  py_ = positions(h_, sh);
}

// Needs y within the bitmap's height and room for w_ floats in out. A reduced plane is
// interpolated across in two rows and then between them; with logarithm this blends the
// logarithms.
void Surround::Row(int y, float* out) const {
  if (k_ == 1) {
    std::copy(plane_.row(y), plane_.row(y) + w_, out);
    return;
  }
  const Pos& yp = py_[std::size_t(y)];
  const float* r0 = plane_.row(yp.i0);
  const float* r1 = plane_.row(yp.i1);
  for (int x = 0; x < w_; ++x) {
    const Pos& xp = px_[std::size_t(x)];
    const float a = r0[xp.i0] + (r0[xp.i1] - r0[xp.i0]) * xp.a;
    const float b = r1[xp.i0] + (r1[xp.i1] - r1[xp.i0]) * xp.a;
    out[x] = a + (b - a) * yp.a;
  }
}

// Keeps the fraction that Luma rounds away: the bytes 10, 20, 30 give about 21.85 here and 22
// there.
Plane LumaPlane(const TIEBitmap& bmp) {
  Plane p(bmp.Width(), bmp.Height());
  ParallelFor(bmp.Height(), 64, [&](int y0, int y1) {
    for (int y = y0; y < y1; ++y) {
      const std::uint8_t* s = bmp.Scanline(y);
      float* d = p.row(y);
      for (int x = 0; x < bmp.Width(); ++x)
        d[x] = float(117 * s[3 * x] + 601 * s[3 * x + 1] + 306 * s[3 * x + 2]) / 1024.f;
    }
  });
  return p;
}

}  // namespace ie::ops::detail
