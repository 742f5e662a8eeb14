// Tone and colour enhancements: adaptive equalisation, retinex, adaptive gamma, levels,
// equalisation, white balance, brightness/contrast/saturation, tint and red-eye removal.
#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <numeric>

#include "imaging/proc/ops/Internal.h"
#include "imaging/proc/ops/Operations.h"

namespace ie::ops {

using namespace detail;

namespace {

// Calls f(row pointer, y) for every row of a 24-bit bitmap, rows split over threads.
template <class F>
void forRows(TIEBitmap& bmp, F&& f) {
  ParallelFor(bmp.Height(), 32, [&](int y0, int y1) {
    for (int y = y0; y < y1; ++y) f(bmp.Scanline(y), y);
  });
}

// Sets a pixel's luminance from Y to Y2 and scales its distance from grey by chromaGain.
inline void remapLuma(std::uint8_t* p, float Y, float Y2, float chromaGain) {
  for (int c = 0; c < 3; ++c) p[c] = Clamp8f(Y2 + (float(p[c]) - Y) * chromaGain);
}

// Chroma gain that keeps a pixel's hue and saturation when its luminance goes from Y to Y2,
// limited so that the noise of nearly black pixels is not blown up.
inline float ratioGain(float Y, float Y2, float limit) { return std::min(limit, (Y2 + 1.f) / (Y + 1.f)); }

// Histogram of the integer luminance, counted over threads.
std::array<std::int64_t, 256> lumaHistogram(const TIEBitmap& bmp) {
  const int threads = ThreadCount();
  std::vector<std::array<std::int64_t, 256>> parts(static_cast<std::size_t>(threads));
  for (auto& a : parts) a.fill(0);
  const int w = bmp.Width();
  ParallelForIndexed(bmp.Height(), 32, [&](int y0, int y1, int t) {
    auto& h = parts[std::size_t(t)];
    // Four sub-histograms, so that runs of equal values do not wait on one counter.
    std::array<std::array<std::uint32_t, 256>, 4> local{};
    auto flush = [&] {
      for (int i = 0; i < 256; ++i) h[i] += std::int64_t(local[0][i]) + local[1][i] + local[2][i] + local[3][i];
      for (auto& l : local) l.fill(0);
    };
    for (int y = y0; y < y1; ++y) {
      const std::uint8_t* s = bmp.Scanline(y);
      int x = 0;
      for (; x + 4 <= w; x += 4, s += 12) {
        ++local[0][Luma(s)];
        ++local[1][Luma(s + 3)];
        ++local[2][Luma(s + 6)];
        ++local[3][Luma(s + 9)];
      }
      for (; x < w; ++x, s += 3) ++local[0][Luma(s)];
      if ((y - y0) % 1024 == 1023) flush();
    }
    flush();
  });
  std::array<std::int64_t, 256> total{};
  for (auto& a : parts)
    for (int i = 0; i < 256; ++i) total[i] += a[i];
  return total;
}

// Applies one lookup table per channel (B, G, R order).
void applyChannelLuts(TIEBitmap& bmp, const std::array<std::array<std::uint8_t, 256>, 3>& lut) {
  const int w = bmp.Width();
  forRows(bmp, [&](std::uint8_t* p, int) {
    for (int x = 0; x < w; ++x, p += 3) {
      p[0] = lut[0][p[0]];
      p[1] = lut[1][p[1]];
      p[2] = lut[2][p[2]];
    }
  });
}

std::array<std::array<std::uint8_t, 256>, 3> gainLuts(double gb, double gg, double gr) {
  std::array<std::array<std::uint8_t, 256>, 3> lut{};
  const double g[3] = {gb, gg, gr};
  for (int c = 0; c < 3; ++c)
    for (int v = 0; v < 256; ++v) lut[c][v] = Clamp8(int(std::lround(v * g[c])));
  return lut;
}

// Local tone operators change each pixel by some amount beside what one curve of the whole
// picture does. Where a surround or a tile reaches across a strong edge (a dark figure on a
// bright sky), the pixels beside the edge get another amount than the inside of their own
// region, which shows as a halo along the edge. The amounts are therefore smoothed within
// regions and not across their edges: an edge-stopping recursive filter (two rounds of rows and
// columns both ways; each step's pull on its neighbour falls with the rise of the smoothed
// luminance between them, so it carries over grain and texture but stops at edges) evens them
// out over each region, which keeps the region's lift and drops the bump beside its edges.
void smoothWithinRegions(Plane& d, const RawBuffer<std::uint16_t>& box9) {
  const int w = d.w, h = d.h;
  constexpr double kSpace = 300.0, kRange = 40.0;  // pixels, levels
  RawBuffer<std::uint8_t> level(std::size_t(w) * h);
  ParallelFor(h, 32, [&](int y0, int y1) {
    for (int y = y0; y < y1; ++y)
      for (int x = 0; x < w; ++x) {
        const std::size_t i = std::size_t(y) * w + x;
        level[i] = std::uint8_t((box9[i] + 4) / 9);
      }
  });
  constexpr int kRounds = 2;
  for (int round = 0; round < kRounds; ++round) {
    const double sigma =
        kSpace * std::sqrt(3.0) * std::pow(2.0, kRounds - round - 1) / std::sqrt(std::pow(4.0, kRounds) - 1);
    const double a = std::exp(-std::sqrt(2.0) / sigma);
    std::array<float, 256> pull{};
    for (int k = 0; k < 256; ++k) pull[std::size_t(k)] = float(std::pow(a, 1.0 + kSpace / kRange * k));
    ParallelFor(h, 16, [&](int y0, int y1) {
      for (int y = y0; y < y1; ++y) {
        const std::uint8_t* l = &level[std::size_t(y) * w];
        float* n = d.row(y);
        for (int x = 1; x < w; ++x) n[x] += pull[std::size_t(std::abs(l[x] - l[x - 1]))] * (n[x - 1] - n[x]);
        for (int x = w - 2; x >= 0; --x) n[x] += pull[std::size_t(std::abs(l[x + 1] - l[x]))] * (n[x + 1] - n[x]);
      }
    });
    ParallelFor(w, 64, [&](int x0, int x1) {
      for (int y = 1; y < h; ++y) {
        const std::uint8_t* l = &level[std::size_t(y) * w];
        const std::uint8_t* lu = l - w;
        float *n = d.row(y), *nu = d.row(y - 1);
        for (int x = x0; x < x1; ++x) n[x] += pull[std::size_t(std::abs(l[x] - lu[x]))] * (nu[x] - n[x]);
      }
      for (int y = h - 2; y >= 0; --y) {
        const std::uint8_t* l = &level[std::size_t(y) * w];
        const std::uint8_t* ld = l + w;
        float *n = d.row(y), *nd = d.row(y + 1);
        for (int x = x0; x < x1; ++x) n[x] += pull[std::size_t(std::abs(ld[x] - l[x]))] * (nd[x] - n[x]);
      }
    });
  }
}

}  // namespace

// ---- AutoImageEnhance1: contrast-limited adaptive equalisation ------------------------------

namespace {
// Steepest rise of a tile's tone curve: with the part of the original that Cut keeps, the
// result rises at most about twice as fast as the original, so noise is at most doubled.
constexpr double kMaxLocalSlope = 4.0;
}  // namespace

void AutoImageEnhance1(TIEBitmap& bmp, int SubsampledSize, double Slope, double Cut, int Neighbour) {
  if (SubsampledSize < 2) BadArgument("AutoImageEnhance1: SubsampledSize must be at least 2");
  if (!(Slope >= 1.0)) BadArgument("AutoImageEnhance1: Slope must be at least 1");
  if (!(Cut >= 0.0 && Cut <= 100.0)) BadArgument("AutoImageEnhance1: Cut must be between 0 and 100");
  if (Neighbour < 0 || Neighbour > 64) BadArgument("AutoImageEnhance1: Neighbour must be between 0 and 64");
  if (bmp.IsEmpty()) return;
  Rgb24Scope scope(bmp);
  const int w = bmp.Width(), h = bmp.Height();
  // At most 128 tiles a side, so that tiny tiles on a huge image cannot exhaust memory.
  const int tx = std::clamp((w + SubsampledSize / 2) / SubsampledSize, 1, 128);
  const int ty = std::clamp((h + SubsampledSize / 2) / SubsampledSize, 1, 128);
  auto tileX0 = [&](int i) { return int(std::int64_t(w) * i / tx); };
  auto tileY0 = [&](int j) { return int(std::int64_t(h) * j / ty); };

  // Histograms per tile.
  std::vector<std::uint32_t> hist(std::size_t(tx) * ty * 256, 0);
  ParallelFor(ty, 1, [&](int j0, int j1) {
    for (int j = j0; j < j1; ++j)
      for (int y = tileY0(j); y < tileY0(j + 1); ++y) {
        const std::uint8_t* s = bmp.Scanline(y);
        for (int i = 0; i < tx; ++i) {
          std::uint32_t* hh = &hist[(std::size_t(j) * tx + i) * 256];
          for (int x = tileX0(i); x < tileX0(i + 1); ++x) ++hh[Luma(s + 3 * x)];
        }
      }
  });
  // Sum over the neighbourhood of tiles, rows then columns.
  std::vector<std::uint32_t> rowSum(hist.size(), 0), nb(hist.size(), 0);
  ParallelFor(ty, 1, [&](int j0, int j1) {
    for (int j = j0; j < j1; ++j)
      for (int i = 0; i < tx; ++i) {
        std::uint32_t* d = &rowSum[(std::size_t(j) * tx + i) * 256];
        for (int k = std::max(0, i - Neighbour); k <= std::min(tx - 1, i + Neighbour); ++k) {
          const std::uint32_t* s = &hist[(std::size_t(j) * tx + k) * 256];
          for (int v = 0; v < 256; ++v) d[v] += s[v];
        }
      }
  });
  ParallelFor(ty, 1, [&](int j0, int j1) {
    for (int j = j0; j < j1; ++j)
      for (int i = 0; i < tx; ++i) {
        std::uint32_t* d = &nb[(std::size_t(j) * tx + i) * 256];
        for (int k = std::max(0, j - Neighbour); k <= std::min(ty - 1, j + Neighbour); ++k) {
          const std::uint32_t* s = &rowSum[(std::size_t(k) * tx + i) * 256];
          for (int v = 0; v < 256; ++v) d[v] += s[v];
        }
      }
  });
  // The whole picture's histogram, clipped the same way: where a tile's own histogram is cut
  // off, the excess is handed out in the shape of this one, so that the tiles of a wide flat
  // area (a sky) all come near one curve and the area keeps one brightness from end to end.
  std::vector<double> spread(256, 0.0);
  {
    for (std::size_t t = 0; t < std::size_t(tx) * ty; ++t)
      for (int v = 0; v < 256; ++v) spread[std::size_t(v)] += hist[t * 256 + std::size_t(v)];
    double total = 0;
    for (double c : spread) total += c;
    const double limit = std::max(1.0, std::min(Slope, kMaxLocalSlope) * total / 256.0);
    for (int round = 0; round < 4; ++round) {
      double excess = 0;
      for (double& c : spread)
        if (c > limit) {
          excess += c - limit;
          c = limit;
        }
      if (excess <= 0.5) break;
      for (double& c : spread) c += excess / 256.0;
    }
    double all = 0;
    for (double c : spread) all += c;
    for (double& c : spread) c = all > 0 ? c / all : 1.0 / 256.0;
  }
  // Clipped, equalised tone curve per tile.
  std::vector<float> lut(std::size_t(tx) * ty * 256);
  ParallelFor(tx * ty, 16, [&](int t0, int t1) {
    std::vector<double> hh(256);
    for (int t = t0; t < t1; ++t) {
      const std::uint32_t* s = &nb[std::size_t(t) * 256];
      double total = 0;
      for (int v = 0; v < 256; ++v) total += (hh[v] = s[v]);
      float* l = &lut[std::size_t(t) * 256];
      if (total <= 0) {
        for (int v = 0; v < 256; ++v) l[v] = float(v);
        continue;
      }
      // Clip at Slope times the flat histogram (the steepest the curve may rise), at most
      // kMaxLocalSlope, and hand the excess out as the whole picture's clipped histogram lies (a
      // few rounds, since the handed-out part may exceed the limit again). A flat area's histogram is one narrow peak:
      // unclipped, its curve would stretch that peak, and the area's noise with it, over the whole range.
      const double limit = std::max(1.0, std::min(Slope, kMaxLocalSlope) * total / 256.0);
      for (int round = 0; round < 4; ++round) {
        double excess = 0;
        for (double& c : hh)
          if (c > limit) {
            excess += c - limit;
            c = limit;
          }
        if (excess <= 0.5) break;
        for (int v = 0; v < 256; ++v) hh[std::size_t(v)] += excess * spread[std::size_t(v)];
      }
      double sum = 0, all = 0;
      for (double c : hh) all += c;
      for (int v = 0; v < 256; ++v) {
        sum += hh[v];
        l[v] = float(255.0 * (sum - hh[v] * 0.5) / all);
      }
    }
  });
  // Bilinear blend of the four nearest tile curves per pixel.
  struct Pos {
    int i0, i1;
    float a;
  };
  auto positions = [](int n, int tiles) {
    std::vector<Pos> p(static_cast<std::size_t>(n));
    for (int x = 0; x < n; ++x) {
      const float f = (x + 0.5f) * tiles / float(n) - 0.5f;
      int i0 = int(std::floor(f));
      float a = f - float(i0);
      if (i0 < 0) {
        i0 = 0;
        a = 0;
      }
      if (i0 >= tiles - 1) {
        i0 = tiles - 1;
        a = 0;
      }
      p[std::size_t(x)] = Pos{i0, std::min(i0 + 1, tiles - 1), a};
    }
    return p;
  };
  const std::vector<Pos> px = positions(w, tx), py = positions(h, ty);
  const float keep = float(Cut / 100.0);
  // The curves are applied to the luminance smoothed over 3 x 3 pixels and the rest (grain
  // and the finest detail) is added back unchanged: the picture's structure gets the local
  // contrast, the noise of flat areas is not stretched with it.
  RawBuffer<std::uint8_t> luma(std::size_t(w) * h);
  ParallelFor(h, 32, [&](int y0, int y1) {
    for (int y = y0; y < y1; ++y) {
      const std::uint8_t* s = bmp.Scanline(y);
      for (int x = 0; x < w; ++x) luma[std::size_t(y) * w + x] = std::uint8_t(Luma(s + 3 * x));
    }
  });
  // Sums of the 3 x 3 neighbourhood (edges repeated), rows of three then columns.
  RawBuffer<std::uint16_t> box(std::size_t(w) * h);
  ParallelFor(h, 32, [&](int y0, int y1) {
    std::vector<std::uint16_t> acc(static_cast<std::size_t>(w));
    for (int y = y0; y < y1; ++y) {
      std::fill(acc.begin(), acc.end(), 0);
      for (int dy = -1; dy <= 1; ++dy) {
        const std::uint8_t* r = &luma[std::size_t(std::clamp(y + dy, 0, h - 1)) * w];
        for (int x = 0; x < w; ++x) acc[std::size_t(x)] += r[x];
      }
      std::uint16_t* d = &box[std::size_t(y) * w];
      for (int x = 0; x < w; ++x)
        d[x] = std::uint16_t(acc[std::size_t(std::max(0, x - 1))] + acc[std::size_t(x)] +
                             acc[std::size_t(std::min(w - 1, x + 1))]);
    }
  });
  // The whole picture's clipped, equalised curve: the tiles' curves are taken as amounts beside it.
  std::array<float, 256> global{};
  {
    double sum = 0;
    for (int v = 0; v < 256; ++v) {
      sum += spread[std::size_t(v)];
      global[std::size_t(v)] = float(255.0 * (sum - spread[std::size_t(v)] * 0.5));
    }
  }
  // What the tiles' curves add to the whole picture's, per pixel, evened out within regions
  // (smoothWithinRegions).
  Plane amount(w, h);
  ParallelFor(h, 32, [&](int y0, int y1) {
    for (int y = y0; y < y1; ++y) {
      const Pos& yp = py[std::size_t(y)];
      const float* r0 = &lut[std::size_t(yp.i0) * tx * 256];
      const float* r1 = &lut[std::size_t(yp.i1) * tx * 256];
      const std::uint16_t* brow = &box[std::size_t(y) * w];
      float* d = amount.row(y);
      for (int x = 0; x < w; ++x) {
        const Pos& xp = px[std::size_t(x)];
        const float Ys = float(brow[x]) * (1.f / 9.f);
        const int Yi = std::min(254, int(Ys));
        const float fr = Ys - float(Yi);
        auto curve = [&](const float* row, int i) { return row[i * 256 + Yi] * (1 - fr) + row[i * 256 + Yi + 1] * fr; };
        const float a = curve(r0, xp.i0) * (1 - xp.a) + curve(r0, xp.i1) * xp.a;
        const float b = curve(r1, xp.i0) * (1 - xp.a) + curve(r1, xp.i1) * xp.a;
        const float g = global[std::size_t(Yi)] * (1 - fr) + global[std::size_t(Yi + 1)] * fr;
        d[x] = a * (1 - yp.a) + b * yp.a - g;
      }
    }
  });
  smoothWithinRegions(amount, box);
  forRows(bmp, [&](std::uint8_t* p, int y) {
    const std::uint8_t* lrow = &luma[std::size_t(y) * w];
    const std::uint16_t* brow = &box[std::size_t(y) * w];
    const float* d = amount.row(y);
    for (int x = 0; x < w; ++x, p += 3) {
      const float Ys = float(brow[x]) * (1.f / 9.f);
      const int Yi = std::min(254, int(Ys));
      const float fr = Ys - float(Yi);
      const float g = global[std::size_t(Yi)] * (1 - fr) + global[std::size_t(Yi + 1)] * fr;
      const float Y = float(lrow[x]);
      const float Y2 = std::clamp((g + d[x]) * (1 - keep) + Ys * keep + (Y - Ys), 0.f, 255.f);
      remapLuma(p, Y, Y2, ratioGain(Y, Y2, 2.f));
    }
  });
}

// ---- AutoImageEnhance2: multi-scale retinex with colour restoration --------------------------

void AutoImageEnhance2(TIEBitmap& bmp, int ScaleCount, int ScaleCurve, double Variance, int ScaleHigh, bool Luminance) {
  if (ScaleCount < 1 || ScaleCount > 16) BadArgument("AutoImageEnhance2: ScaleCount must be between 1 and 16");
  if (ScaleCurve < 0 || ScaleCurve > 8) BadArgument("AutoImageEnhance2: ScaleCurve must be between 0 and 8");
  if (!(Variance > 0.0 && Variance <= 100.0)) BadArgument("AutoImageEnhance2: Variance must be above 0");
  if (ScaleHigh < 3 || ScaleHigh > 2000) BadArgument("AutoImageEnhance2: ScaleHigh must be between 3 and 2000");
  if (bmp.IsEmpty()) return;
  Rgb24Scope scope(bmp);
  const int w = bmp.Width(), h = bmp.Height();
  std::vector<double> sigmas;
  for (int i = 1; i <= ScaleCount; ++i)
    sigmas.push_back(2.0 + (ScaleHigh - 2.0) * std::pow(double(i) / ScaleCount, double(ScaleCurve)));
  const float weight = 1.f / float(ScaleCount);
  std::array<float, 256> logTab{};  // log(v + 1)
  for (int v = 0; v < 256; ++v) logTab[std::size_t(v)] = float(std::log(v + 1.0));
  // The surrounds: per scale, of the luminance or of each channel.
  const int planes = Luminance ? 1 : 3;
  // Narrow surrounds are kept at full size; refuse combinations that would need too many.
  const auto narrow = std::count_if(sigmas.begin(), sigmas.end(), [](double sg) { return sg < 12.0; });
  if (double(narrow) * planes * 4.0 * w * h > double(kMaxBitmapBytes) / 2)
    throw std::length_error("AutoImageEnhance2: the image is too large for so many narrow scales");
  std::vector<Surround> surround;
  for (int c = 0; c < planes; ++c)
    for (double sg : sigmas) surround.emplace_back(bmp, Luminance ? -1 : c, sg, true);
  const int n = int(sigmas.size());
  const float alpha = 125.f, beta = 46.f;
  // On the luminance, the retinex works on the luminance smoothed over 3 x 3 pixels; the grain
  // it leaves out is added back unchanged at the end, so flat areas keep their noise.
  RawBuffer<std::uint16_t> smooth;  // sums of the 3 x 3 neighbourhood: nine times the level
  std::vector<float> logSum(9 * 255 + 1);
  for (std::size_t v = 0; v < logSum.size(); ++v) logSum[v] = float(std::log(double(v) / 9.0 + 1.0));
  if (Luminance) {
    RawBuffer<std::uint8_t> luma(std::size_t(w) * h);
    smooth.resize(luma.size());
    ParallelFor(h, 32, [&](int y0, int y1) {
      for (int y = y0; y < y1; ++y) {
        const std::uint8_t* s = bmp.Scanline(y);
        for (int x = 0; x < w; ++x) luma[std::size_t(y) * w + x] = std::uint8_t(Luma(s + 3 * x));
      }
    });
    ParallelFor(h, 32, [&](int y0, int y1) {
      for (int y = y0; y < y1; ++y) {
        const std::uint8_t* rows[3] = {&luma[std::size_t(std::max(0, y - 1)) * w], &luma[std::size_t(y) * w],
                                       &luma[std::size_t(std::min(h - 1, y + 1)) * w]};
        for (int x = 0; x < w; ++x) {
          const int xl = std::max(0, x - 1), xr = std::min(w - 1, x + 1);
          int sum = 0;
          for (const std::uint8_t* r : rows) sum += r[xl] + r[x] + r[xr];
          smooth[std::size_t(y) * w + x] = std::uint16_t(sum);
        }
      }
    });
  }

  // Retinex values of row y into out[c * w + x]: sum over scales of log(I) - log(surround) (the
  // surrounds hold their logarithms, interpolated),
  // with colour restoration beta (log(alpha I_c) - log(sum I)) per channel.
  auto retinexRow = [&](int y, std::vector<float>& rows, std::vector<float>& out) {
    for (std::size_t s = 0; s < surround.size(); ++s) surround[s].Row(y, rows.data() + s * std::size_t(w));
    const std::uint8_t* p = bmp.Scanline(y);
    for (int x = 0; x < w; ++x, p += 3) {
      if (Luminance) {
        const float li = logSum[smooth[std::size_t(y) * w + x]];
        float r = 0;
        for (int s = 0; s < n; ++s) r += li - rows[std::size_t(s) * w + x];
        out[std::size_t(x)] = r * weight;
      } else {
        const float logSum = std::log(float(p[0]) + float(p[1]) + float(p[2]) + 3.f);
        for (int c = 0; c < 3; ++c) {
          const float li = logTab[p[c]];
          float r = 0;
          for (int s = 0; s < n; ++s) r += li - rows[(std::size_t(c) * n + s) * w + x];
          out[std::size_t(c) * w + x] = r * weight * beta * (std::log(alpha) + li - logSum);
        }
      }
    }
  };
  // Pass 1: mean and standard deviation of the retinex values, summed per row (every fourth row
  // of a tall image is plenty for two numbers).
  const int rowStep = h >= 64 ? 4 : 1;
  const int sampled = (h + rowStep - 1) / rowStep;
  std::vector<double> s1(static_cast<std::size_t>(sampled)), s2(static_cast<std::size_t>(sampled));
  // With Luminance also the sum and count of the values per level of the smoothed luminance:
  // the picture's own tone curve, which the local values may leave only so far (see below).
  std::vector<std::array<double, 512>> levels(static_cast<std::size_t>(ThreadCount()));
  for (auto& l : levels) l.fill(0);
  ParallelForIndexed(sampled, 2, [&](int i0, int i1, int t) {
    std::vector<float> rows(surround.size() * std::size_t(w)), out(std::size_t(planes) * w);
    auto& lv = levels[std::size_t(t)];
    for (int y = i0; y < i1; ++y) {
      retinexRow(y * rowStep, rows, out);
      double a = 0, b = 0;
      for (float v : out) {
        a += v;
        b += double(v) * v;
      }
      s1[std::size_t(y)] = a;
      s2[std::size_t(y)] = b;
      if (Luminance)
        for (int x = 0; x < w; ++x) {
          const int l = (smooth[std::size_t(y * rowStep) * w + x] + 4) / 9;
          lv[std::size_t(l)] += out[std::size_t(x)];
          lv[std::size_t(256 + l)] += 1;
        }
    }
  });
  // The tone curve: mean value per level, made rising, empty levels taken from their neighbours.
  std::array<float, 256> tone{};
  if (Luminance) {
    std::array<double, 512> all{};
    for (const auto& l : levels)
      for (std::size_t i = 0; i < 512; ++i) all[i] += l[i];
    float last = -1e30f;
    bool any = false;
    for (int l = 0; l < 256; ++l) {
      if (all[std::size_t(256 + l)] > 0) {
        last = std::max(last, float(all[std::size_t(l)] / all[std::size_t(256 + l)]));
        if (!any)
          for (int k = 0; k < l; ++k) tone[std::size_t(k)] = last;
        any = true;
      }
      tone[std::size_t(l)] = last;
    }
  }
  const double count = double(w) * sampled * planes;
  const double m = std::accumulate(s1.begin(), s1.end(), 0.0) / count;
  const double sd = std::sqrt(std::max(0.0, std::accumulate(s2.begin(), s2.end(), 0.0) / count - m * m));
  const float lo = float(m - Variance * sd), range = float(std::max(1e-6, 2 * Variance * sd));
  // How far a value may depart from the tone curve: local contrast within about a tenth of the
  // range, so that a bright sky next to a red roof cannot push the roof to black, nor a dark
  // edge lay a bright halo beside itself.
  const float reach = 0.12f * range;
  // The tone curve, in output levels, rises at most 2.5 levels a level: a steeper rise (the
  // logarithm's, in the shadows) would only stretch the noise of a dark sky or wall. What is cut
  // off is handed out evenly over the other levels the picture uses, so the curve keeps its span.
  std::array<float, 256> toneOut{};
  if (Luminance) {
    std::array<bool, 256> used{};
    for (const auto& lv : levels)
      for (int l = 0; l < 256; ++l) used[std::size_t(l)] = used[std::size_t(l)] || lv[std::size_t(256 + l)] > 0;
    for (int l = 0; l < 256; ++l)
      toneOut[std::size_t(l)] = std::clamp((tone[std::size_t(l)] - lo) / range * 255.f, 0.f, 255.f);
    // Steps between neighbouring levels in use; a step over unused levels may rise as much as
    // those levels together (no pixel there has noise to stretch).
    constexpr float cap = 2.5f;
    std::vector<int> at;
    for (int l = 0; l < 256; ++l)
      if (used[std::size_t(l)]) at.push_back(l);
    std::vector<float> d(at.size(), 0.f), allowed(at.size(), 0.f);
    for (std::size_t k = 1; k < at.size(); ++k) {
      d[k] = toneOut[std::size_t(at[k])] - toneOut[std::size_t(at[k - 1])];
      allowed[k] = cap * float(at[k] - at[k - 1]);
    }
    for (int round = 0; round < 8; ++round) {
      float excess = 0, room = 0;
      for (std::size_t k = 1; k < at.size(); ++k) {
        if (d[k] > allowed[k]) {
          excess += d[k] - allowed[k];
          d[k] = allowed[k];
        }
        room += allowed[k] - d[k];
      }
      if (excess <= 1e-3f || room <= 1e-3f) break;
      // Handed out in proportion to the room each step has left.
      const float share = std::min(1.f, excess / room);
      for (std::size_t k = 1; k < at.size(); ++k) d[k] += (allowed[k] - d[k]) * share;
    }
    std::array<float, 256> capped{};
    if (!at.empty()) {
      float v = toneOut[std::size_t(at[0])];
      std::size_t k = 0;
      for (int l = 0; l < 256; ++l) {
        while (k + 1 < at.size() && at[k + 1] <= l) v += d[++k];
        capped[std::size_t(l)] = v;
      }
    }
    toneOut = capped;
  }
  // Pass 2: the same values again, stretched over mean +- Variance deviations. On the
  // luminance, what the local values add to the tone curve is gathered first and evened out
  // within regions (smoothWithinRegions).
  Plane amount;
  if (Luminance) {
    amount = Plane(w, h);
    ParallelFor(h, 8, [&](int y0, int y1) {
      std::vector<float> rows(surround.size() * std::size_t(w)), out(std::size_t(planes) * w);
      for (int y = y0; y < y1; ++y) {
        retinexRow(y, rows, out);
        float* d = amount.row(y);
        for (int x = 0; x < w; ++x) {
          const float Ys = float(smooth[std::size_t(y) * w + x]) / 9.f;
          const int l = std::min(254, int(Ys));
          const float f = Ys - float(l);
          const float t = tone[std::size_t(l)] * (1 - f) + tone[std::size_t(l + 1)] * f;
          d[x] = std::clamp(out[std::size_t(x)] - t, -reach, reach) / range * 255.f;
        }
      }
    });
    smoothWithinRegions(amount, smooth);
  }
  ParallelFor(h, 8, [&](int y0, int y1) {
    std::vector<float> rows, out;
    if (!Luminance) rows.resize(surround.size() * std::size_t(w)), out.resize(std::size_t(planes) * w);
    for (int y = y0; y < y1; ++y) {
      if (!Luminance) retinexRow(y, rows, out);
      std::uint8_t* p = bmp.Scanline(y);
      for (int x = 0; x < w; ++x, p += 3) {
        if (Luminance) {
          const float Y = float(Luma(p));
          // The curve between the two levels around the smoothed luminance.
          const float Ys = float(smooth[std::size_t(y) * w + x]) / 9.f;
          const int l = std::min(254, int(Ys));
          const float f = Ys - float(l);
          const float tOut = toneOut[std::size_t(l)] * (1 - f) + toneOut[std::size_t(l + 1)] * f;
          const float Y2 = std::clamp(tOut + amount.row(y)[x] + (Y - Ys), 0.f, 255.f);
          remapLuma(p, Y, Y2, ratioGain(Y, Y2, 2.f));
        } else {
          for (int c = 0; c < 3; ++c) p[c] = Clamp8f((out[std::size_t(c) * w + x] - lo) / range * 255.f);
        }
      }
    }
  });
}

// ---- AutoImageEnhance3: adaptive gamma with saturation -------------------------------------

void AutoImageEnhance3(TIEBitmap& bmp, double Gamma, int Saturation) {
  if (!(Gamma > 0.0 && Gamma <= 10.0)) BadArgument("AutoImageEnhance3: Gamma must be above 0 and at most 10");
  if (Saturation < 0 || Saturation > 200) BadArgument("AutoImageEnhance3: Saturation must be between 0 and 200");
  if (bmp.IsEmpty()) return;
  Rgb24Scope scope(bmp);
  // Adaptive gamma with weighting distribution: the histogram's probabilities are flattened by
  // the power Gamma, their cumulative sum c(l) gives each level its own exponent 1 - c(l):
  // T(l) = 255 (l / 255)^(1 - c(l)). Frequent dark levels are lifted and spread.
  const auto hist = lumaHistogram(bmp);
  double n = 0;
  for (auto c : hist) n += double(c);
  double pmin = 1, pmax = 0;
  for (auto c : hist) {
    pmin = std::min(pmin, double(c) / n);
    pmax = std::max(pmax, double(c) / n);
  }
  std::array<double, 256> pw{};
  double sumW = 0;
  for (int v = 0; v < 256; ++v) {
    const double pr = double(hist[v]) / n;
    pw[v] = pmax > pmin ? pmax * std::pow((pr - pmin) / (pmax - pmin), Gamma) : pr;
    sumW += pw[v];
  }
  std::array<float, 256> curve{}, gain{};
  double cdf = 0;
  for (int v = 0; v < 256; ++v) {
    cdf += sumW > 0 ? pw[v] / sumW : 1.0 / 256;
    curve[v] = float(255.0 * std::pow(v / 255.0, std::max(0.0, 1.0 - cdf)));
    gain[v] = ratioGain(float(v), curve[v], 4.f) * float(Saturation) / 100.f;
  }
  const int w = bmp.Width();
  forRows(bmp, [&](std::uint8_t* p, int) {
    for (int x = 0; x < w; ++x, p += 3) {
      const int Y = Luma(p);
      remapLuma(p, float(Y), curve[Y], gain[Y]);
    }
  });
}

// ---- levels and equalisation ----------------------------------------------------------------

void AdjustGainOffset(TIEBitmap& bmp) {
  if (bmp.IsEmpty()) return;
  Rgb24Scope scope(bmp);
  const int w = bmp.Width();
  std::vector<std::array<std::int64_t, 256>> parts(static_cast<std::size_t>(ThreadCount()));
  for (auto& a : parts) a.fill(0);
  ParallelForIndexed(bmp.Height(), 32, [&](int y0, int y1, int t) {
    auto& hh = parts[std::size_t(t)];
    for (int y = y0; y < y1; ++y) {
      const std::uint8_t* s = bmp.Scanline(y);
      for (int x = 0; x < 3 * w; ++x) ++hh[s[x]];
    }
  });
  std::array<std::int64_t, 256> hist{};
  for (auto& a : parts)
    for (int i = 0; i < 256; ++i) hist[i] += a[i];
  const double n = 3.0 * w * bmp.Height();
  int lo = 0, hi = 255;
  double acc = 0;
  while (lo < 255 && (acc += double(hist[lo])) <= n * 0.005) ++lo;
  acc = 0;
  while (hi > 0 && (acc += double(hist[hi])) <= n * 0.005) --hi;
  if (hi <= lo) return;
  std::array<std::uint8_t, 256> l{};
  for (int v = 0; v < 256; ++v) l[v] = Clamp8(int(std::lround((v - lo) * 255.0 / (hi - lo))));
  applyChannelLuts(bmp, {l, l, l});
}

void HistAutoEqualize(TIEBitmap& bmp) {
  if (bmp.IsEmpty()) return;
  Rgb24Scope scope(bmp);
  const auto hist = lumaHistogram(bmp);
  std::int64_t total = 0, cdfMin = 0;
  for (int v = 0; v < 256; ++v) total += hist[v];
  for (int v = 0; v < 256; ++v)
    if (hist[v]) {
      cdfMin = hist[v];
      break;
    }
  std::array<int, 256> delta{};
  std::int64_t cdf = 0;
  for (int v = 0; v < 256; ++v) {
    cdf += hist[v];
    const int target = total > cdfMin ? int(std::lround(double(cdf - cdfMin) * 255.0 / double(total - cdfMin))) : v;
    delta[v] = target - v;
  }
  // Chroma is kept: every channel moves by the change of the luminance.
  std::array<std::uint8_t, 256 * 3> clampTab{};
  for (int i = 0; i < 256 * 3; ++i) clampTab[std::size_t(i)] = Clamp8(i - 256);
  const int w = bmp.Width();
  forRows(bmp, [&](std::uint8_t* p, int) {
    for (int x = 0; x < w; ++x, p += 3) {
      const int d = delta[Luma(p)] + 256;
      p[0] = clampTab[std::size_t(p[0] + d)];
      p[1] = clampTab[std::size_t(p[1] + d)];
      p[2] = clampTab[std::size_t(p[2] + d)];
    }
  });
}

// ---- white balance --------------------------------------------------------------------------

void WhiteBalance_AutoWhite(TIEBitmap& bmp) {
  if (bmp.IsEmpty()) return;
  Rgb24Scope scope(bmp);
  const int w = bmp.Width(), h = bmp.Height();
  // Only pixels that could be white under a coloured light: a strongly coloured highlight (a
  // yellow sun, a red lamp, a blue sky) says nothing about the light.
  constexpr int kMaxSaturation = 40;  // percent of the largest channel that the smallest may lack
  auto whitish = [](const std::uint8_t* p) {
    const int mx = std::max({p[0], p[1], p[2]}), mn = std::min({p[0], p[1], p[2]});
    return mx > 0 && (mx - mn) * 100 <= kMaxSaturation * mx;
  };
  std::vector<std::array<std::int64_t, 256>> parts(static_cast<std::size_t>(ThreadCount()));
  for (auto& a : parts) a.fill(0);
  ParallelForIndexed(h, 32, [&](int y0, int y1, int t) {
    auto& hh = parts[std::size_t(t)];
    for (int y = y0; y < y1; ++y) {
      const std::uint8_t* p = bmp.Scanline(y);
      for (int x = 0; x < w; ++x, p += 3)
        if (whitish(p)) ++hh[std::size_t(Luma(p))];
    }
  });
  std::array<std::int64_t, 256> hist{};
  for (const auto& a : parts)
    for (int i = 0; i < 256; ++i) hist[std::size_t(i)] += a[std::size_t(i)];
  std::int64_t candidates = 0;
  for (auto c : hist) candidates += c;
  // Too few candidates (a picture of saturated colours only): nothing to go by.
  if (candidates < std::max<std::int64_t>(16, std::int64_t(w) * h / 1000)) return;
  // The brightest 1 % of the candidates (at least the brightest level) is the white patch.
  int thr = 255;
  std::int64_t acc = 0;
  while (thr > 0 && (acc += hist[std::size_t(thr)]) < std::max<std::int64_t>(1, candidates / 100)) --thr;
  double sum[3] = {0, 0, 0};
  std::int64_t count = 0;
  for (int y = 0; y < h; ++y) {
    const std::uint8_t* p = bmp.Scanline(y);
    for (int x = 0; x < w; ++x, p += 3)
      if (Luma(p) >= thr && whitish(p)) {
        for (int c = 0; c < 3; ++c) sum[c] += p[c];
        ++count;
      }
  }
  if (!count) return;
  const double ref[3] = {sum[0] / double(count), sum[1] / double(count), sum[2] / double(count)};
  const double mx = std::max({ref[0], ref[1], ref[2]}), mn = std::min({ref[0], ref[1], ref[2]});
  if (mx <= 0) return;
  // Highlights already neutral (within 2 %): the picture stays as it is. A strong tint of the
  // patch (towards 30 % of its brightest channel) makes it likelier a coloured object than white
  // under a coloured light, so the correction fades out there.
  const double tint = (mx - mn) / mx;
  if (tint <= 0.02) return;
  const double strength = std::clamp((0.30 - tint) / 0.10, 0.0, 1.0);
  if (strength <= 0) return;
  // Gains that make the patch grey at its brightest channel, at most 1.5.
  double g[3];
  for (int c = 0; c < 3; ++c) g[c] = ref[c] > 0 ? 1.0 + strength * (std::min(1.5, mx / ref[c]) - 1.0) : 1.0;
  applyChannelLuts(bmp, gainLuts(g[0], g[1], g[2]));
}

void WhiteBalance_GrayWorld(TIEBitmap& bmp) {
  if (bmp.IsEmpty()) return;
  Rgb24Scope scope(bmp);
  const int w = bmp.Width(), h = bmp.Height();
  std::vector<std::array<double, 3>> rows(static_cast<std::size_t>(h));
  forRows(bmp, [&](std::uint8_t* p, int y) {
    std::array<std::uint64_t, 3> s{};
    for (int x = 0; x < w; ++x, p += 3)
      for (int c = 0; c < 3; ++c) s[std::size_t(c)] += p[c];
    rows[std::size_t(y)] = {double(s[0]), double(s[1]), double(s[2])};
  });
  double m[3] = {0, 0, 0};
  for (auto& r : rows)
    for (int c = 0; c < 3; ++c) m[c] += r[std::size_t(c)];
  const double grey = (m[0] + m[1] + m[2]) / 3.0;
  double g[3];
  for (int c = 0; c < 3; ++c) g[c] = m[c] > 0 ? std::clamp(grey / m[c], 0.25, 4.0) : 1.0;
  applyChannelLuts(bmp, gainLuts(g[0], g[1], g[2]));
}

// ---- brightness, contrast, saturation; tint --------------------------------------------------

void AdjustBrightnessContrastSaturation(TIEBitmap& bmp, int Brightness, int Contrast, int Saturation) {
  auto check = [](int v, const char* name) {
    if (v < -100 || v > 100)
      BadArgument(std::string("AdjustBrightnessContrastSaturation: ") + name + " must be between -100 and 100");
  };
  check(Brightness, "Brightness");
  check(Contrast, "Contrast");
  check(Saturation, "Saturation");
  if (bmp.IsEmpty()) return;
  Rgb24Scope scope(bmp);
  double f = (100.0 + Contrast) / 100.0;
  if (Contrast > 0) f *= f;
  std::array<std::uint8_t, 256> l{};
  for (int v = 0; v < 256; ++v) l[v] = Clamp8(int(std::lround((v + Brightness * 2.55 - 127.5) * f + 127.5)));
  applyChannelLuts(bmp, {l, l, l});
  if (Saturation != 0) {
    const float s = float(100 + Saturation) / 100.f;
    const int w = bmp.Width();
    forRows(bmp, [&](std::uint8_t* p, int) {
      for (int x = 0; x < w; ++x, p += 3) {
        const float Y = float(Luma(p));
        remapLuma(p, Y, Y, s);
      }
    });
  }
}

void AdjustTint(TIEBitmap& bmp, int Amount) {
  if (Amount < -100 || Amount > 100) BadArgument("AdjustTint: Amount must be between -100 and 100");
  if (bmp.IsEmpty() || Amount == 0) return;
  Rgb24Scope scope(bmp);
  // Green loses what red and blue gain, weighted so that the luminance stays nearly the same:
  // 0.587 dG + (0.299 + 0.114) dRB = 0.
  const double a = Amount / 100.0 * 0.2;
  applyChannelLuts(bmp, gainLuts(1.0 + a * 0.587 / 0.413, 1.0 - a, 1.0 + a * 0.587 / 0.413));
}

// ---- red eyes -------------------------------------------------------------------------------

void RemoveRedEyes(TIEBitmap& bmp, const TIEBitmap* selectionMask) {
  if (selectionMask && (selectionMask->PixelFormat() != ie8g || selectionMask->Width() != bmp.Width() ||
                        selectionMask->Height() != bmp.Height()))
    BadArgument("RemoveRedEyes: the selection mask must be an 8-bit grey bitmap of the image's size");
  if (bmp.IsEmpty()) return;
  Rgb24Scope scope(bmp);
  const int w = bmp.Width();
  forRows(bmp, [&](std::uint8_t* p, int y) {
    const std::uint8_t* m = selectionMask ? selectionMask->Scanline(y) : nullptr;
    for (int x = 0; x < w; ++x, p += 3) {
      if (m && !m[x]) continue;
      const float r = p[2], other = (float(p[0]) + float(p[1])) * 0.5f;
      if (r < 50.f) continue;
      // Weight rises from 0 at red = 1.5 x the others to 1 at 2.3 x.
      float wgt = std::clamp((r / (other + 1.f) - 1.5f) / 0.8f, 0.f, 1.f);
      if (m) wgt *= m[x] / 255.f;
      if (wgt > 0.f) p[2] = Clamp8f(r + (std::min(other, r) - r) * wgt);
    }
  });
}

}  // namespace ie::ops
