// Alpha channel and colour depth: transparent colours, palettes with ordered dithering, local
// threshold black and white, grey.
#include <array>
#include <atomic>
#include <cmath>
#include <cstring>
#include <numeric>
#include <unordered_set>

#include "imaging/proc/ops/Internal.h"
#include "imaging/proc/ops/Operations.h"

namespace ie::ops {

using namespace detail;

// ---- alpha ----------------------------------------------------------------------------------

void SetTransparentColors(TIEBitmap& bmp, TRGB MinColor, TRGB MaxColor, int Alpha) {
  if (Alpha < 0 || Alpha > 255) BadArgument("SetTransparentColors: Alpha must be between 0 and 255");
  if (bmp.IsEmpty()) return;
  TIEBitmap* alpha = bmp.AlphaChannel();
  const int w = bmp.Width();
  const bool rgb24 = bmp.PixelFormat() == ie24RGB;
  ParallelFor(bmp.Height(), 32, [&](int y0, int y1) {
    for (int y = y0; y < y1; ++y) {
      std::uint8_t* a = alpha->Scanline(y);
      const TRGB* row = rgb24 ? reinterpret_cast<const TRGB*>(bmp.Scanline(y)) : nullptr;
      for (int x = 0; x < w; ++x) {
        const TRGB c = row ? row[x] : bmp.GetPixel(x, y);
        if (c.r >= MinColor.r && c.r <= MaxColor.r && c.g >= MinColor.g && c.g <= MaxColor.g && c.b >= MinColor.b &&
            c.b <= MaxColor.b)
          a[x] = std::uint8_t(Alpha);
      }
    }
  });
}

void EnableAlphaChannel(TIEBitmap& bmp) {
  if (!bmp.HasAlphaChannel()) bmp.AlphaChannel();
}

void RemoveAlphaChannel(TIEBitmap& bmp, bool Merge, TColor BackgroundColor) {
  if (!bmp.HasAlphaChannel()) return;
  if (Merge && !bmp.IsEmpty()) {
    const TRGB bg = TColor2TRGB(BackgroundColor);
    const bool greyBg = bg.r == bg.g && bg.g == bg.b;
    const TIEPixelFormat pf = bmp.PixelFormat();
    if (!(pf == ie24RGB || pf == ie32RGB || (pf == ie8g && greyBg))) ConvertFormat(bmp, ie24RGB);
    const int bpp = bmp.BitCount() / 8, w = bmp.Width();
    const TIEBitmap* alpha = bmp.AlphaChannelPtr();
    const std::uint8_t bgc[3] = {bg.b, bg.g, bg.r};
    ParallelFor(bmp.Height(), 32, [&](int y0, int y1) {
      for (int y = y0; y < y1; ++y) {
        std::uint8_t* p = bmp.Scanline(y);
        const std::uint8_t* a = alpha->Scanline(y);
        for (int x = 0; x < w; ++x, p += bpp) {
          const int al = a[x];
          for (int c = 0; c < std::min(bpp, 3); ++c) p[c] = std::uint8_t((p[c] * al + bgc[c] * (255 - al) + 127) / 255);
        }
      }
    });
  }
  bmp.RemoveAlphaChannel();
}

// ---- palette reduction ----------------------------------------------------------------------
//
// Box splitting over a histogram of 32 x 32 x 32 cells (exact sums kept per cell, so the
// palette entries are true means): the box that holds the most squared colour error is split,
// on the axis and at the place where the two halves hold the least, until NumColors boxes
// exist; a few k-means passes over the cells then move each entry to the mean of the cells
// nearest to it. Pixels are mapped to the nearest entry (through a 64 x 64 x 64 table for large
// palettes); ordered dithering mixes several entries in an 8 x 8 Bayer pattern (see below), over
// a palette that is moved first so that the mixes reach the picture's colours
// (paletteForDither).
namespace {

struct Cell {
  std::uint32_t index;  // r << 10 | g << 5 | b, 5 bits each
  std::uint64_t count, sr, sg, sb;
};

struct Box {
  std::size_t begin, end;  // range in the cell list
  int lo[3], hi[3];
  std::uint64_t count;
};

inline int cellComp(std::uint32_t idx, int axis) { return int(idx >> (10 - 5 * axis)) & 31; }

void shrink(Box& b, const std::vector<Cell>& cells) {
  for (int a = 0; a < 3; ++a) {
    b.lo[a] = 31;
    b.hi[a] = 0;
  }
  b.count = 0;
  for (std::size_t i = b.begin; i < b.end; ++i) {
    for (int a = 0; a < 3; ++a) {
      const int v = cellComp(cells[i].index, a);
      b.lo[a] = std::min(b.lo[a], v);
      b.hi[a] = std::max(b.hi[a], v);
    }
    b.count += cells[i].count;
  }
}

// Sum of squared distances of the box's colours from their mean (the error the box holds).
double boxError(const Box& b, const std::vector<Cell>& cells) {
  double n = 0, s[3] = {0, 0, 0}, s2 = 0;
  for (std::size_t i = b.begin; i < b.end; ++i) {
    const Cell& c = cells[i];
    n += double(c.count);
    s[0] += double(c.sr);
    s[1] += double(c.sg);
    s[2] += double(c.sb);
    // Each cell's colours taken at the cell's mean: the spread inside a cell is small and equal.
    const double cn = double(c.count);
    s2 += (double(c.sr) * double(c.sr) + double(c.sg) * double(c.sg) + double(c.sb) * double(c.sb)) / cn;
  }
  return n > 0 ? s2 - (s[0] * s[0] + s[1] * s[1] + s[2] * s[2]) / n : 0.0;
}

inline double cellMean(const Cell& c, int axis) {
  return double(axis == 0 ? c.sr : axis == 1 ? c.sg : c.sb) / double(c.count);
}

std::vector<TRGB> medianCut(std::vector<Cell>& cells, int numColors, int passes) {
  std::vector<Box> boxes;
  std::vector<double> errors;
  Box all{0, cells.size(), {}, {}, 0};
  shrink(all, cells);
  boxes.push_back(all);
  errors.push_back(boxError(all, cells));
  while (int(boxes.size()) < numColors) {
    // The box that holds the most error, split where the two halves hold the least.
    int best = -1;
    for (int i = 0; i < int(boxes.size()); ++i)
      if (boxes[std::size_t(i)].end - boxes[std::size_t(i)].begin >= 2 && errors[std::size_t(i)] > 0 &&
          (best < 0 || errors[std::size_t(i)] > errors[std::size_t(best)]))
        best = i;
    if (best < 0) break;
    const Box b = boxes[std::size_t(best)];
    double bestSplitErr = -1;
    int bestAxis = 0;
    std::size_t bestSplit = 0;
    for (int axis = 0; axis < 3; ++axis) {
      if (b.hi[axis] == b.lo[axis]) continue;
      std::sort(cells.begin() + std::ptrdiff_t(b.begin), cells.begin() + std::ptrdiff_t(b.end),
                [axis](const Cell& x, const Cell& y) { return cellComp(x.index, axis) < cellComp(y.index, axis); });
      // Prefix sums give both halves' errors at every place between two values of the axis.
      double tn = 0, ts[3] = {0, 0, 0};
      for (std::size_t i = b.begin; i < b.end; ++i) {
        tn += double(cells[i].count);
        ts[0] += double(cells[i].sr);
        ts[1] += double(cells[i].sg);
        ts[2] += double(cells[i].sb);
      }
      double n = 0, sm[3] = {0, 0, 0};
      for (std::size_t i = b.begin; i + 1 < b.end; ++i) {
        n += double(cells[i].count);
        sm[0] += double(cells[i].sr);
        sm[1] += double(cells[i].sg);
        sm[2] += double(cells[i].sb);
        if (cellComp(cells[i].index, axis) == cellComp(cells[i + 1].index, axis)) continue;
        const double m = tn - n;
        // The halves' errors less the fixed sum of squares: maximise the sum of |S|^2 / n.
        const double gain = (sm[0] * sm[0] + sm[1] * sm[1] + sm[2] * sm[2]) / n +
                            ((ts[0] - sm[0]) * (ts[0] - sm[0]) + (ts[1] - sm[1]) * (ts[1] - sm[1]) +
                             (ts[2] - sm[2]) * (ts[2] - sm[2])) /
                                m;
        if (gain > bestSplitErr) {
          bestSplitErr = gain;
          bestAxis = axis;
          bestSplit = i + 1;
        }
      }
    }
    if (bestSplitErr < 0) {
      errors[std::size_t(best)] = 0;  // one colour cell: nothing to split
      continue;
    }
    std::sort(
        cells.begin() + std::ptrdiff_t(b.begin), cells.begin() + std::ptrdiff_t(b.end),
        [bestAxis](const Cell& x, const Cell& y) { return cellComp(x.index, bestAxis) < cellComp(y.index, bestAxis); });
    Box a1{b.begin, bestSplit, {}, {}, 0}, a2{bestSplit, b.end, {}, {}, 0};
    shrink(a1, cells);
    shrink(a2, cells);
    boxes[std::size_t(best)] = a1;
    errors[std::size_t(best)] = boxError(a1, cells);
    boxes.push_back(a2);
    errors.push_back(boxError(a2, cells));
  }
  std::vector<std::array<double, 3>> centres;
  for (const Box& b : boxes) {
    double n = 0, r = 0, g = 0, bl = 0;
    for (std::size_t i = b.begin; i < b.end; ++i) {
      n += double(cells[i].count);
      r += double(cells[i].sr);
      g += double(cells[i].sg);
      bl += double(cells[i].sb);
    }
    if (n > 0) centres.push_back({r / n, g / n, bl / n});
  }
  // A few k-means passes over the cells (each at its mean, weighted by its count): every cell
  // goes to its nearest centre and every centre moves to the mean of its cells.
  const std::size_t k = centres.size();
  std::vector<int> owner(cells.size());
  for (int pass = 0; pass < passes && k > 1; ++pass) {
    ParallelFor(int(cells.size()), 512, [&](int i0, int i1) {
      for (int i = i0; i < i1; ++i) {
        const Cell& c = cells[std::size_t(i)];
        const double r = cellMean(c, 0), g = cellMean(c, 1), bl = cellMean(c, 2);
        double bestD = 1e300;
        for (std::size_t j = 0; j < k; ++j) {
          const double dr = r - centres[j][0], dg = g - centres[j][1], db = bl - centres[j][2];
          const double d = dr * dr + dg * dg + db * db;
          if (d < bestD) {
            bestD = d;
            owner[std::size_t(i)] = int(j);
          }
        }
      }
    });
    std::vector<std::array<double, 4>> acc(k, {0, 0, 0, 0});
    for (std::size_t i = 0; i < cells.size(); ++i) {
      auto& a = acc[std::size_t(owner[i])];
      a[0] += double(cells[i].sr);
      a[1] += double(cells[i].sg);
      a[2] += double(cells[i].sb);
      a[3] += double(cells[i].count);
    }
    for (std::size_t j = 0; j < k; ++j)
      if (acc[j][3] > 0) centres[j] = {acc[j][0] / acc[j][3], acc[j][1] / acc[j][3], acc[j][2] / acc[j][3]};
  }
  std::vector<TRGB> pal;
  for (const auto& c : centres)
    pal.push_back(TRGB{Clamp8(int(std::lround(c[2]))), Clamp8(int(std::lround(c[1]))), Clamp8(int(std::lround(c[0])))});
  return pal;
}

constexpr std::array<std::array<int, 8>, 8> kBayer8 = {{{0, 32, 8, 40, 2, 34, 10, 42},
                                                        {48, 16, 56, 24, 50, 18, 58, 26},
                                                        {12, 44, 4, 36, 14, 46, 6, 38},
                                                        {60, 28, 52, 20, 62, 30, 54, 22},
                                                        {3, 35, 11, 43, 1, 33, 9, 41},
                                                        {51, 19, 59, 27, 49, 17, 57, 25},
                                                        {15, 47, 7, 39, 13, 45, 5, 37},
                                                        {63, 31, 55, 23, 61, 29, 53, 21}}};

int nearest(const std::vector<TRGB>& pal, int r, int g, int b) {
  int best = 0, bestD = 1 << 30;
  for (int i = 0; i < int(pal.size()); ++i) {
    const int dr = pal[std::size_t(i)].r - r, dg = pal[std::size_t(i)].g - g, db = pal[std::size_t(i)].b - b;
    const int d = dr * dr + dg * dg + db * db;
    if (d < bestD) {
      bestD = d;
      best = i;
    }
  }
  return best;
}

// The cell of a 64 x 64 x 64 grid that holds a colour (clamped into the cube).
inline std::size_t gridCell(int r, int g, int b) {
  return std::size_t((Clamp8(r) >> 2) << 12 | (Clamp8(g) >> 2) << 6 | (Clamp8(b) >> 2));
}

// The mix of a colour (in half levels) for ordered dithering: kMix entries chosen one after
// another, each the nearest to what the mix still lacks for its mean to be the colour. What is
// lacking may lie outside the colour cube (after an entry that overshot); a small palette is
// searched for it as it is, a large one through the grid of nearest entries (lut).
template <std::size_t kMix>
void greedyMix(const std::vector<TRGB>& pal, const std::uint8_t* lut, int r, int g, int b,
               std::array<std::uint8_t, kMix>& mix) {
  int sr = 0, sg = 0, sb = 0;
  for (int k = 0; k < int(kMix); ++k) {
    const int wr = ((k + 1) * r + 1) / 2 - sr, wg = ((k + 1) * g + 1) / 2 - sg, wb = ((k + 1) * b + 1) / 2 - sb;
    const std::uint8_t c = lut ? lut[gridCell(wr, wg, wb)] : std::uint8_t(nearest(pal, wr, wg, wb));
    mix[std::size_t(k)] = c;
    sr += pal[c].r;
    sg += pal[c].g;
    sb += pal[c].b;
  }
}

// Solves a * x = b in place for the columns of b (n x n, n x 3; partial pivoting). False when
// a is singular.
bool solve(std::vector<double>& a, std::vector<std::array<double, 3>>& b, int n) {
  for (int c = 0; c < n; ++c) {
    int piv = c;
    for (int r = c + 1; r < n; ++r)
      if (std::fabs(a[std::size_t(r * n + c)]) > std::fabs(a[std::size_t(piv * n + c)])) piv = r;
    if (std::fabs(a[std::size_t(piv * n + c)]) < 1e-12) return false;
    if (piv != c) {
      for (int k = 0; k < n; ++k) std::swap(a[std::size_t(c * n + k)], a[std::size_t(piv * n + k)]);
      std::swap(b[std::size_t(c)], b[std::size_t(piv)]);
    }
    for (int r = 0; r < n; ++r) {
      if (r == c) continue;
      const double f = a[std::size_t(r * n + c)] / a[std::size_t(c * n + c)];
      if (f == 0) continue;
      for (int k = c; k < n; ++k) a[std::size_t(r * n + k)] -= f * a[std::size_t(c * n + k)];
      for (int q = 0; q < 3; ++q) b[std::size_t(r)][std::size_t(q)] -= f * b[std::size_t(c)][std::size_t(q)];
    }
  }
  for (int r = 0; r < n; ++r)
    for (int q = 0; q < 3; ++q) b[std::size_t(r)][std::size_t(q)] /= a[std::size_t(r * n + r)];
  return true;
}

// A palette for ordered dithering. The means of the clusters lie inside the picture's colours,
// so the colours at its edges (deep shadows, bright and saturated parts) are outside every mix
// and come out flat and shifted. Here the entries move so that the mixes' means follow the
// colours: with each colour's mix held, the entries that make the mixes' means nearest to the
// colours (weighted by their pixels) are the solution of a small least-squares system; the
// mixes are then made again for the moved entries, a few times, and the best palette kept.
template <std::size_t kMix>
std::vector<TRGB> paletteForDither(std::vector<TRGB> pal, const std::vector<Cell>& cells, int passes) {
  const int n = int(pal.size());
  if (n < 2 || n > 256) return pal;
  const std::vector<TRGB> start = pal;
  std::vector<std::array<std::uint8_t, kMix>> mixes(cells.size());
  auto makeMixes = [&](const std::vector<TRGB>& p) {
    double err = 0;
    std::vector<double> parts(std::size_t(ThreadCount()), 0.0);
    ParallelForIndexed(int(cells.size()), 256, [&](int i0, int i1, int t) {
      for (int i = i0; i < i1; ++i) {
        const Cell& c = cells[std::size_t(i)];
        const double r = cellMean(c, 0), g = cellMean(c, 1), b = cellMean(c, 2);
        auto& mix = mixes[std::size_t(i)];
        greedyMix<kMix>(p, nullptr, int(std::lround(2 * r)), int(std::lround(2 * g)), int(std::lround(2 * b)), mix);
        double s[3] = {0, 0, 0};
        for (std::uint8_t k : mix) {
          s[0] += p[k].r;
          s[1] += p[k].g;
          s[2] += p[k].b;
        }
        const double dr = s[0] / kMix - r, dg = s[1] / kMix - g, db = s[2] / kMix - b;
        parts[std::size_t(t)] += double(c.count) * (dr * dr + dg * dg + db * db);
      }
    });
    for (double v : parts) err += v;
    return err;
  };
  std::vector<TRGB> best = pal;
  double bestErr = makeMixes(pal);
  for (int pass = 0; pass < passes; ++pass) {
    std::vector<double> a(std::size_t(n * n), 0.0);
    std::vector<std::array<double, 3>> b(std::size_t(n), {0, 0, 0});
    double total = 0;
    for (std::size_t i = 0; i < cells.size(); ++i) {
      const Cell& c = cells[i];
      std::array<double, 256> wgt{};
      for (std::uint8_t k : mixes[i]) wgt[k] += 1.0 / kMix;
      const double cn = double(c.count);
      total += cn;
      for (int j = 0; j < n; ++j) {
        if (wgt[std::size_t(j)] == 0) continue;
        for (int k = 0; k < n; ++k) a[std::size_t(j * n + k)] += cn * wgt[std::size_t(j)] * wgt[std::size_t(k)];
        b[std::size_t(j)][0] += wgt[std::size_t(j)] * double(c.sr);
        b[std::size_t(j)][1] += wgt[std::size_t(j)] * double(c.sg);
        b[std::size_t(j)][2] += wgt[std::size_t(j)] * double(c.sb);
      }
    }
    // A weak pull towards the clusters' means keeps entries that few mixes use in place.
    const double lambda = 1e-3 * total / n;
    for (int j = 0; j < n; ++j) {
      a[std::size_t(j * n + j)] += lambda;
      b[std::size_t(j)][0] += lambda * start[std::size_t(j)].r;
      b[std::size_t(j)][1] += lambda * start[std::size_t(j)].g;
      b[std::size_t(j)][2] += lambda * start[std::size_t(j)].b;
    }
    if (!solve(a, b, n)) break;
    for (int j = 0; j < n; ++j)
      pal[std::size_t(j)] =
          TRGB{Clamp8(int(std::lround(b[std::size_t(j)][2]))), Clamp8(int(std::lround(b[std::size_t(j)][1]))),
               Clamp8(int(std::lround(b[std::size_t(j)][0])))};
    const double err = makeMixes(pal);
    if (err < bestErr) {
      bestErr = err;
      best = pal;
    }
  }
  return best;
}

}  // namespace

void ConvertTo(TIEBitmap& bmp, int NumColors, TIEDitherMethod DitherMethod) {
  if (NumColors < 2 || NumColors > 256) BadArgument("ConvertTo: NumColors must be between 2 and 256");
  if (bmp.IsEmpty()) {
    bmp.Allocate(bmp.Width(), bmp.Height(), ie8p);
    return;
  }
  ConvertFormat(bmp, ie24RGB);
  const int w = bmp.Width(), h = bmp.Height();
  TIEBitmap out(w, h, ie8p);
  out.Modified = bmp.Modified;
  out.Full = bmp.Full;

  // Few colours: take them exactly.
  std::unordered_set<std::uint32_t> exact;
  bool fits = true;
  for (int y = 0; y < h && fits; ++y) {
    const std::uint8_t* p = bmp.Scanline(y);
    for (int x = 0; x < w; ++x, p += 3) {
      exact.insert(std::uint32_t(p[2]) << 16 | std::uint32_t(p[1]) << 8 | p[0]);
      if (int(exact.size()) > NumColors) {
        fits = false;
        break;
      }
    }
  }
  std::vector<TRGB> pal;
  if (fits) {
    std::vector<std::uint32_t> sorted(exact.begin(), exact.end());
    std::sort(sorted.begin(), sorted.end());
    for (std::uint32_t c : sorted) pal.push_back(TRGB{std::uint8_t(c), std::uint8_t(c >> 8), std::uint8_t(c >> 16)});
    ParallelFor(h, 32, [&](int y0, int y1) {
      for (int y = y0; y < y1; ++y) {
        const std::uint8_t* p = bmp.Scanline(y);
        std::uint8_t* d = out.Scanline(y);
        for (int x = 0; x < w; ++x, p += 3) {
          const std::uint32_t c = std::uint32_t(p[2]) << 16 | std::uint32_t(p[1]) << 8 | p[0];
          d[x] = std::uint8_t(std::lower_bound(sorted.begin(), sorted.end(), c) - sorted.begin());
        }
      }
    });
  } else {
    // Histogram of cells, per thread then merged.
    const int threads = ThreadCount();
    std::vector<std::vector<Cell>> parts(static_cast<std::size_t>(threads));
    ParallelForIndexed(h, 32, [&](int y0, int y1, int t) {
      auto& hc = parts[std::size_t(t)];
      if (hc.empty()) hc.assign(32768, Cell{0, 0, 0, 0, 0});
      for (int y = y0; y < y1; ++y) {
        const std::uint8_t* p = bmp.Scanline(y);
        for (int x = 0; x < w; ++x, p += 3) {
          Cell& c = hc[std::size_t((p[2] >> 3) << 10 | (p[1] >> 3) << 5 | (p[0] >> 3))];
          ++c.count;
          c.sr += p[2];
          c.sg += p[1];
          c.sb += p[0];
        }
      }
    });
    std::vector<Cell> cells;
    for (std::uint32_t i = 0; i < 32768; ++i) {
      Cell c{i, 0, 0, 0, 0};
      for (auto& part : parts)
        if (!part.empty()) {
          c.count += part[i].count;
          c.sr += part[i].sr;
          c.sg += part[i].sg;
          c.sb += part[i].sb;
        }
      if (c.count) cells.push_back(c);
    }
    pal = medianCut(cells, NumColors, 6);
    constexpr std::size_t kMix = 16;
    if (DitherMethod == ieOrdered) pal = paletteForDither<kMix>(pal, cells, pal.size() <= 32 ? 4 : 3);
    // Nearest entry for every colour of a 64 x 64 x 64 grid (at the centre of its cell).
    RawBuffer<std::uint8_t> lut(std::size_t(1) << 18);
    ParallelFor(1 << 18, 1024, [&](int i0, int i1) {
      for (int i = i0; i < i1; ++i)
        lut[std::size_t(i)] =
            std::uint8_t(nearest(pal, ((i >> 12) & 63) * 4 + 2, ((i >> 6) & 63) * 4 + 2, (i & 63) * 4 + 2));
    });
    if (DitherMethod == ieOrdered) {
      // Each colour's mix (greedyMix, sorted by luminance): the Bayer threshold of the
      // position picks one of its entries, so a flat 8 x 8 block shows the mix itself and its
      // mean is the colour's. Sixteen entries: longer mixes follow the colour's mean more
      // closely but reach for entries farther from it, and the picture gets grainier. Mixes
      // are made once per cell of a 128 x 128 x 128 grid that the picture uses (a coarser grid
      // shifts flat areas by up to half a cell).
      const bool exact = pal.size() <= 32;
      // The entries' places in the order of their luminance.
      std::vector<int> order(pal.size());
      std::iota(order.begin(), order.end(), 0);
      std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        const auto l = [&](int i) {
          return 299 * pal[std::size_t(i)].r + 587 * pal[std::size_t(i)].g + 114 * pal[std::size_t(i)].b;
        };
        return l(a) < l(b);
      });
      std::array<std::uint8_t, 256> rank{};
      for (std::size_t k = 0; k < order.size(); ++k) rank[std::size_t(order[k])] = std::uint8_t(k);
      // Mixes only for the cells the picture uses, on a grid of kPlanBits per channel.
      constexpr int kPlanBits = 7, kShift = 8 - kPlanBits, kSide = 1 << kPlanBits;
      constexpr std::size_t kCells = std::size_t(1) << (3 * kPlanBits);
      auto planOf = [](int r, int g, int b) {
        return std::size_t(r >> kShift) << (2 * kPlanBits) | std::size_t(g >> kShift) << kPlanBits |
               std::size_t(b >> kShift);
      };
      std::vector<std::atomic<std::uint8_t>> used(kCells);
      ParallelFor(h, 32, [&](int y0, int y1) {
        for (int y = y0; y < y1; ++y) {
          const std::uint8_t* p = bmp.Scanline(y);
          for (int x = 0; x < w; ++x, p += 3) {
            auto& u = used[planOf(p[2], p[1], p[0])];
            if (!u.load(std::memory_order_relaxed)) u.store(1, std::memory_order_relaxed);
          }
        }
      });
      RawBuffer<std::array<std::uint8_t, kMix>> plans(kCells);
      ParallelFor(int(kCells), 4096, [&](int i0, int i1) {
        for (int i = i0; i < i1; ++i) {
          if (!used[std::size_t(i)].load(std::memory_order_relaxed)) continue;
          // The cell's mean colour, in half levels.
          constexpr int kCell = 1 << kShift;
          const int r = ((i >> (2 * kPlanBits)) & (kSide - 1)) * 2 * kCell + kCell - 1,
                    g = ((i >> kPlanBits) & (kSide - 1)) * 2 * kCell + kCell - 1,
                    b = (i & (kSide - 1)) * 2 * kCell + kCell - 1;
          auto& mix = plans[std::size_t(i)];
          greedyMix<kMix>(pal, exact ? nullptr : lut.data(), r, g, b, mix);
          // By luminance: counted by rank, then written out in rank order.
          std::array<std::uint8_t, 256> count{};
          for (std::uint8_t c : mix) ++count[rank[c]];
          std::size_t k = 0;
          for (std::size_t q = 0; q < order.size() && k < kMix; ++q)
            for (int n = 0; n < count[q]; ++n) mix[k++] = std::uint8_t(order[q]);
        }
      });
      ParallelFor(h, 32, [&](int y0, int y1) {
        for (int y = y0; y < y1; ++y) {
          const std::uint8_t* p = bmp.Scanline(y);
          std::uint8_t* d = out.Scanline(y);
          const auto& brow = kBayer8[std::size_t(y & 7)];
          for (int x = 0; x < w; ++x, p += 3) {
            const auto& mix = plans[planOf(p[2], p[1], p[0])];
            d[x] = mix[std::size_t(brow[std::size_t(x & 7)] * kMix / 64)];
          }
        }
      });
    } else {
      // The nearest entry of each pixel, through the grid where the palette is large.
      const bool direct = pal.size() <= 32;
      ParallelFor(h, 32, [&](int y0, int y1) {
        for (int y = y0; y < y1; ++y) {
          const std::uint8_t* p = bmp.Scanline(y);
          std::uint8_t* d = out.Scanline(y);
          for (int x = 0; x < w; ++x, p += 3)
            d[x] = direct ? std::uint8_t(nearest(pal, p[2], p[1], p[0])) : lut[gridCell(p[2], p[1], p[0])];
        }
      });
    }
  }
  out.Palette() = pal;
  if (bmp.HasAlphaChannel()) *out.AlphaChannel() = *bmp.AlphaChannelPtr();
  out.ShareAlphaChannel16(bmp);
  bmp = std::move(out);
}

// ---- black and white by local mean ----------------------------------------------------------
//
// Window sums with clamped edges: each thread keeps the horizontal running sums of the WinSize
// rows of its current window in a ring and a vertical sum per column, so no full-size buffer is
// needed. A pixel stays white when Y >= mean - Offset.
void ConvertToBWLocalThreshold(TIEBitmap& bmp, int WinSize, TIEThresholdMode Mode, double Offset) {
  if (WinSize < 1 || WinSize > 255) BadArgument("ConvertToBWLocalThreshold: WinSize must be between 1 and 255");
  if (Mode != ietMean) BadArgument("ConvertToBWLocalThreshold: unknown threshold mode");
  if (!std::isfinite(Offset)) BadArgument("ConvertToBWLocalThreshold: Offset must be a number");
  const int w = bmp.Width(), h = bmp.Height();
  if (bmp.IsEmpty()) {
    bmp.Allocate(w, h, ie1g);
    return;
  }
  const TIEPixelFormat pf = bmp.PixelFormat();
  auto lumaRow = [&](int y, std::uint8_t* d) {
    const std::uint8_t* s = bmp.Scanline(y);
    if (pf == ie24RGB)
      for (int x = 0; x < w; ++x) d[x] = std::uint8_t(Luma(s + 3 * x));
    else if (pf == ie8g)
      std::memcpy(d, s, std::size_t(w));
    else
      for (int x = 0; x < w; ++x) d[x] = Luminance(bmp.GetPixel(x, y));
  };
  const int lo = -(WinSize / 2), hi = WinSize - 1 - WinSize / 2;
  auto hsumRow = [&](const std::uint8_t* s, std::uint16_t* d) {
    int acc = 0;
    for (int i = lo; i <= hi; ++i) acc += s[std::clamp(i, 0, w - 1)];
    for (int x = 0; x < w; ++x) {
      d[x] = std::uint16_t(acc);
      acc += s[std::min(x + hi + 1, w - 1)] - s[std::max(x + lo, 0)];
    }
  };
  TIEBitmap out(w, h, ie1g);
  out.Modified = bmp.Modified;
  out.Full = bmp.Full;
  const int area = WinSize * WinSize;
  // black when Y * area < sum - Offset * area
  const int offsetArea = int(std::lround(std::clamp(Offset, -1e6, 1e6) * area));
  ParallelFor(h, 128, [&](int y0, int y1) {
    std::vector<std::uint8_t> lrow(static_cast<std::size_t>(w));
    std::vector<std::uint16_t> ring(std::size_t(WinSize) * w);
    std::vector<int> acc(static_cast<std::size_t>(w), 0);
    for (int i = 0; i < WinSize; ++i) {
      lumaRow(std::clamp(y0 + lo + i, 0, h - 1), lrow.data());
      std::uint16_t* r = &ring[std::size_t(i) * w];
      hsumRow(lrow.data(), r);
      for (int x = 0; x < w; ++x) acc[std::size_t(x)] += r[x];
    }
    int oldest = 0;  // ring slot of the window's first row
    for (int y = y0; y < y1; ++y) {
      lumaRow(y, lrow.data());
      std::uint8_t* d = out.Scanline(y);
      std::memset(d, 0, std::size_t(out.RowLen()));
      for (int x = 0; x < w; ++x)
        if (lrow[std::size_t(x)] * area >= acc[std::size_t(x)] - offsetArea) d[x >> 3] |= std::uint8_t(0x80 >> (x & 7));
      if (y + 1 == y1) break;
      // Slide the window down by one row.
      std::uint16_t* r = &ring[std::size_t(oldest) * w];
      for (int x = 0; x < w; ++x) acc[std::size_t(x)] -= r[x];
      lumaRow(std::min(y + hi + 1, h - 1), lrow.data());
      hsumRow(lrow.data(), r);
      for (int x = 0; x < w; ++x) acc[std::size_t(x)] += r[x];
      oldest = (oldest + 1) % WinSize;
    }
  });
  if (bmp.HasAlphaChannel()) *out.AlphaChannel() = *bmp.AlphaChannelPtr();
  out.ShareAlphaChannel16(bmp);
  bmp = std::move(out);
}

// ---- grey -----------------------------------------------------------------------------------

namespace {

// Grey rows of 3- or 4-byte pixels in place: two plain loops (compute, then spread) that the
// compiler vectorises.
template <int B>
void greyRows(TIEBitmap& bmp, int y0, int y1) {
  const int w = bmp.Width();
  std::vector<std::uint8_t> grey(static_cast<std::size_t>(w));
  std::uint8_t* __restrict g = grey.data();
  for (int y = y0; y < y1; ++y) {
    std::uint8_t* __restrict row = bmp.Scanline(y);
    // (N + 0.5) / 1000 in float truncates to exactly N / 1000 for every N up to 255500, so this
    // is the engine's Luminance.
    for (int x = 0; x < w; ++x)
      g[x] = std::uint8_t(
          int((float(299 * row[B * x + 2] + 587 * row[B * x + 1] + 114 * row[B * x] + 500) + 0.5f) * 0.001f));
    for (int x = 0; x < w; ++x) row[B * x] = row[B * x + 1] = row[B * x + 2] = g[x];
  }
}

}  // namespace

void ConvertToGray(TIEBitmap& bmp) {
  if (bmp.IsEmpty()) return;
  const TIEPixelFormat pf = bmp.PixelFormat();
  if (pf == ie8g || pf == ie16g || pf == ie32f) return;
  if (pf == ie1g || pf == ie8p) {
    for (TRGB& c : bmp.Palette()) {
      const std::uint8_t v = Luminance(c);
      c = TRGB{v, v, v};
    }
    return;
  }
  if (pf != ie24RGB && pf != ie32RGB) ConvertFormat(bmp, ie24RGB);
  if (bmp.PixelFormat() == ie24RGB)
    ParallelFor(bmp.Height(), 32, [&](int y0, int y1) { greyRows<3>(bmp, y0, y1); });
  else
    ParallelFor(bmp.Height(), 32, [&](int y0, int y1) { greyRows<4>(bmp, y0, y1); });
}

}  // namespace ie::ops
