// Measurements of what the image operations do to real pictures, used by quality.sh to set this
// program's results beside the nearest operation of other image libraries.
//
//   bench_quality skew FILE...                      the angle SkewDetection finds (button arguments)
//   bench_quality measure KIND IN OUT...            properties of each OUT made from IN, one line each
//
// KIND: enhance (contrast gain, noise gain in flat regions, saturated colours gone black,
// overshoot beside edges), palette (error against IN, colours, near-duplicate colours), white (colour cast
// and gains), same (difference from the first OUT), size (the size of each OUT), bw (black share).
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "imaging/codecs/Codec.h"
#include "imaging/proc/ops/Operations.h"

using namespace ie;

namespace {

struct Img {
  int w = 0, h = 0;
  std::vector<float> r, g, b, l;
  float L(int x, int y) const { return l[std::size_t(y) * w + x]; }
};

Img load(const char* path) {
  TIEBitmap bmp;
  TIOParams params;
  LoadImageFile(QString::fromLocal8Bit(path), bmp, params);
  Img im;
  im.w = bmp.Width();
  im.h = bmp.Height();
  const std::size_t n = std::size_t(im.w) * im.h;
  im.r.resize(n);
  im.g.resize(n);
  im.b.resize(n);
  im.l.resize(n);
  for (int y = 0; y < im.h; ++y)
    for (int x = 0; x < im.w; ++x) {
      const TRGB c = bmp.GetPixel(x, y);
      const std::size_t i = std::size_t(y) * im.w + x;
      im.r[i] = c.r;
      im.g[i] = c.g;
      im.b[i] = c.b;
      im.l[i] = 0.299f * c.r + 0.587f * c.g + 0.114f * c.b;
    }
  return im;
}

double sd(const std::vector<float>& v) {
  double s = 0, s2 = 0;
  for (float x : v) {
    s += x;
    s2 += double(x) * x;
  }
  const double m = s / double(v.size());
  return std::sqrt(std::max(0.0, s2 / double(v.size()) - m * m));
}

// Squared high-pass (pixel minus its 3 x 3 mean) of the luminance, summed per 16 x 16 block.
std::vector<double> blockNoise(const Img& im, int bw, int bh) {
  std::vector<double> e(std::size_t(bw) * bh, 0);
  for (int y = 1; y < im.h - 1; ++y)
    for (int x = 1; x < im.w - 1; ++x) {
      double m = 0;
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) m += im.L(x + dx, y + dy);
      const double d = im.L(x, y) - m / 9;
      const int bx = x / 16, by = y / 16;
      if (bx < bw && by < bh) e[std::size_t(by) * bw + bx] += d * d;
    }
  return e;
}

// The flattest tenth of the blocks that are neither black nor white in IN; returns their noise
// in OUT over their noise in IN.
double flatNoiseGain(const Img& in, const Img& out) {
  const int bw = in.w / 16, bh = in.h / 16;
  if (bw < 2 || bh < 2 || out.w != in.w || out.h != in.h) return NAN;
  const auto ei = blockNoise(in, bw, bh), eo = blockNoise(out, bw, bh);
  std::vector<std::pair<double, int>> order;
  for (int by = 0; by < bh; ++by)
    for (int bx = 0; bx < bw; ++bx) {
      double m = 0;
      for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) m += in.L(bx * 16 + x, by * 16 + y);
      m /= 256;
      if (m > 16 && m < 240) order.emplace_back(ei[std::size_t(by) * bw + bx], by * bw + bx);
    }
  if (order.size() < 10) return NAN;
  std::sort(order.begin(), order.end());
  double si = 0, so = 0;
  for (std::size_t k = 0; k < order.size() / 10; ++k) {
    si += ei[std::size_t(order[k].second)];
    so += eo[std::size_t(order[k].second)];
  }
  return std::sqrt(so / std::max(si, 1e-9));
}

// Percent of the strongly coloured pixels of IN (max >= 100, saturation >= 50 %) that OUT
// turns nearly black (no channel above 24).
double saturatedToBlack(const Img& in, const Img& out) {
  if (out.w != in.w || out.h != in.h) return NAN;
  std::size_t n = 0, lost = 0;
  for (std::size_t i = 0; i < in.l.size(); ++i) {
    const float mx = std::max({in.r[i], in.g[i], in.b[i]}), mn = std::min({in.r[i], in.g[i], in.b[i]});
    if (mx < 100 || mx - mn < 0.5f * mx) continue;
    ++n;
    if (std::max({out.r[i], out.g[i], out.b[i]}) <= 24) ++lost;
  }
  return n ? 100.0 * double(lost) / double(n) : 0.0;
}

// Halo at edges: overshoot of OUT's profile across the strong edges of IN. At every edge
// pixel of IN (central differences summing to more than 48 levels) the luminance is read along
// the gradient, on the bright and on the dark side, 2 to 4 pixels (near) and 9 to 11 pixels (far)
// from the edge; only edges with even ground on both sides up to the far samples count. What
// OUT's near samples differ from its far ones is set against what one tone curve of the whole
// picture (the mean OUT of each IN level) would make of IN's samples there: a halo makes the
// side next to the edge brighter (or darker) than the rest of its own region, a global curve
// (however steep) makes none. Returns the mean overshoot of both sides, away from the edge's
// other side and counted where positive, in levels.
double halo(const Img& in, const Img& out) {
  if (out.w != in.w || out.h != in.h) return NAN;
  const int w = in.w, h = in.h;
  std::vector<double> sum(256, 0), cnt(256, 0);
  for (std::size_t i = 0; i < in.l.size(); ++i) {
    const int k = std::clamp(int(in.l[i] + 0.5f), 0, 255);
    sum[std::size_t(k)] += out.l[i];
    cnt[std::size_t(k)] += 1;
  }
  std::vector<double> tone(256, 0);
  for (int k = 0; k < 256; ++k)
    tone[std::size_t(k)] = cnt[std::size_t(k)] ? sum[std::size_t(k)] / cnt[std::size_t(k)] : 0;
  // Mean of three samples along the direction from t0, of OUT, of IN, or of the tone curve of IN.
  auto mean3 = [&](int which, int px, int py, double nx, double ny, int t0) {
    double s = 0;
    for (int t = t0; t < t0 + 3; ++t) {
      const int xi = std::clamp(int(std::lround(px + nx * t)), 0, w - 1);
      const int yi = std::clamp(int(std::lround(py + ny * t)), 0, h - 1);
      const float v = which == 0 ? out.L(xi, yi) : in.L(xi, yi);
      s += which == 2 ? tone[std::size_t(std::clamp(int(v + 0.5f), 0, 255))] : double(v);
    }
    return s / 3;
  };
  double total = 0;
  std::size_t n = 0;
  for (int y = 12; y < h - 12; ++y)
    for (int x = 12; x < w - 12; ++x) {
      const double gx = in.L(x + 1, y) - in.L(x - 1, y), gy = in.L(x, y + 1) - in.L(x, y - 1);
      if (std::fabs(gx) + std::fabs(gy) <= 48) continue;
      const double g = std::hypot(gx, gy), nx = gx / g, ny = gy / g;  // towards the bright side
      const double ibN = mean3(1, x, y, nx, ny, 2), ibF = mean3(1, x, y, nx, ny, 9);
      const double idN = mean3(1, x, y, -nx, -ny, 2), idF = mean3(1, x, y, -nx, -ny, 9);
      if (std::fabs(ibF - ibN) > 16 || std::fabs(idF - idN) > 16 || ibF - idF < 32) continue;
      const double bright = (mean3(0, x, y, nx, ny, 2) - mean3(0, x, y, nx, ny, 9)) -
                            (mean3(2, x, y, nx, ny, 2) - mean3(2, x, y, nx, ny, 9));
      const double dark = (mean3(0, x, y, -nx, -ny, 9) - mean3(0, x, y, -nx, -ny, 2)) -
                          (mean3(2, x, y, -nx, -ny, 9) - mean3(2, x, y, -nx, -ny, 2));
      total += std::max(0.0, bright) + std::max(0.0, dark);
      ++n;
    }
  return n ? total / double(n) : 0.0;
}

// RMSE (percent of 255) of the pixels, and of the means of 8 x 8 blocks (what the eye sees of
// a dithered picture).
std::pair<double, double> paletteError(const Img& in, const Img& out) {
  if (out.w != in.w || out.h != in.h) return {NAN, NAN};
  double e = 0;
  for (std::size_t i = 0; i < in.l.size(); ++i) {
    const double dr = in.r[i] - out.r[i], dg = in.g[i] - out.g[i], db = in.b[i] - out.b[i];
    e += dr * dr + dg * dg + db * db;
  }
  const double pix = std::sqrt(e / (3.0 * double(in.l.size()))) / 2.55;
  double be = 0;
  std::size_t nb = 0;
  for (int by = 0; by + 8 <= in.h; by += 8)
    for (int bx = 0; bx + 8 <= in.w; bx += 8) {
      double d[3] = {0, 0, 0};
      for (int y = by; y < by + 8; ++y)
        for (int x = bx; x < bx + 8; ++x) {
          const std::size_t i = std::size_t(y) * in.w + x;
          d[0] += in.r[i] - out.r[i];
          d[1] += in.g[i] - out.g[i];
          d[2] += in.b[i] - out.b[i];
        }
      for (double v : d) be += (v / 64) * (v / 64);
      ++nb;
    }
  return {pix, nb ? std::sqrt(be / (3.0 * double(nb))) / 2.55 : NAN};
}

// Colours OUT uses, and how many of them lie within 12 levels (each channel) of another.
std::pair<int, int> paletteUse(const Img& out) {
  std::set<std::uint32_t> cols;
  for (std::size_t i = 0; i < out.l.size(); ++i)
    cols.insert((std::uint32_t(out.r[i]) << 16) | (std::uint32_t(out.g[i]) << 8) | std::uint32_t(out.b[i]));
  if (cols.size() > 4096) return {int(cols.size()), -1};
  std::vector<std::uint32_t> v(cols.begin(), cols.end());
  int near = 0;
  for (std::size_t a = 0; a < v.size(); ++a)
    for (std::size_t b = 0; b < v.size(); ++b) {
      if (a == b) continue;
      bool close = true;
      for (int s = 0; s < 24; s += 8) close &= std::abs(int((v[a] >> s) & 255) - int((v[b] >> s) & 255)) <= 12;
      if (close) {
        ++near;
        break;
      }
    }
  return {int(v.size()), near};
}

double meanOf(const std::vector<float>& v) {
  double s = 0;
  for (float x : v) s += x;
  return s / double(v.size());
}

int measure(const std::string& kind, int argc, char** argv) {
  const Img in = load(argv[0]);
  Img first;
  for (int k = 1; k < argc; ++k) {
    Img out;
    try {
      out = load(argv[k]);
    } catch (const std::exception&) {
      std::printf("(no result)\n");
      continue;
    }
    if (kind == "enhance") {
      std::printf("contrast %5.2f x  flat noise %5.2f x  colour to black %5.1f %%  halo %5.1f  mean %5.1f\n",
                  sd(out.l) / std::max(1e-9, sd(in.l)), flatNoiseGain(in, out), saturatedToBlack(in, out),
                  halo(in, out), meanOf(out.l));
    } else if (kind == "palette") {
      const auto [pix, blk] = paletteError(in, out);
      const auto [n, near] = paletteUse(out);
      std::printf("RMSE %5.2f %%  block RMSE %5.2f %%  colours %4d  near-duplicates %3d\n", pix, blk, n, near);
    } else if (kind == "white") {
      const double mr = meanOf(out.r), mg = meanOf(out.g), mb = meanOf(out.b);
      std::printf("cast R-G %6.1f  B-G %6.1f  gains %4.2f %4.2f %4.2f\n", mr - mg, mb - mg,
                  mr / std::max(1e-9, meanOf(in.r)), mg / std::max(1e-9, meanOf(in.g)),
                  mb / std::max(1e-9, meanOf(in.b)));
    } else if (kind == "same") {
      if (k == 1) {
        first = out;
        std::printf("%dx%d\n", out.w, out.h);
        continue;
      }
      if (out.w != first.w || out.h != first.h) {
        std::printf("%dx%d (size differs)\n", out.w, out.h);
        continue;
      }
      double d = 0;
      for (std::size_t i = 0; i < out.l.size(); ++i)
        d += std::fabs(out.r[i] - first.r[i]) + std::fabs(out.g[i] - first.g[i]) + std::fabs(out.b[i] - first.b[i]);
      std::printf("%dx%d  mean difference %.2f levels\n", out.w, out.h, d / (3.0 * double(out.l.size())));
    } else if (kind == "size") {
      std::printf("%dx%d (%d columns, %d rows removed)\n", out.w, out.h, in.w - out.w, in.h - out.h);
    } else if (kind == "bw") {
      std::size_t black = 0;
      for (float v : out.l) black += v < 128;
      std::printf("black %5.1f %%\n", 100.0 * double(black) / double(out.l.size()));
    } else {
      std::fprintf(stderr, "unknown kind %s\n", kind.c_str());
      return 2;
    }
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    if (argc >= 3 && std::string(argv[1]) == "skew") {
      for (int k = 2; k < argc; ++k) {
        TIEBitmap bmp;
        TIOParams params;
        LoadImageFile(QString::fromLocal8Bit(argv[k]), bmp, params);
        std::printf("%.2f\n", ops::SkewDetection(bmp, 0, 30, 0.1, false));
      }
      return 0;
    }
    if (argc >= 5 && std::string(argv[1]) == "measure") return measure(argv[2], argc - 3, argv + 3);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  std::fprintf(stderr, "usage: bench_quality skew FILE... | measure KIND IN OUT...\n");
  return 2;
}
