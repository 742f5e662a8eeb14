// Resampling and canvas resize.
//
// The resampler is separable: one pass along the rows and one along the columns, each with the
// weights of every output column (or row) computed once. A filter's kernel is stretched by the
// reduction factor when the image gets smaller, so every source pixel contributes; at the
// borders the kernel is cut off and the remaining weights are normalised to one, so nothing
// outside the image (no implicit black) leaks in. 8-bit samples use 14-bit integer weights that
// sum exactly to one, so flat areas stay exactly flat; 16-bit and float samples use float
// weights. The pass that changes the number of rows runs first when the image gets shorter and
// last when it gets taller, so the row pass (the costlier per sample) always runs on the
// smaller number of rows. Images with transparency are filtered premultiplied by their alpha.
// When both directions change, the two passes run together on bands of output rows, so the
// rows passed between them stay in the cache instead of filling a full-size intermediate image.
// On x86-64 processors with AVX2 the 8-bit passes use vector kernels chosen at run time; they
// add the same integer products, so the bytes are those of the plain loops. The output rows
// are shared out over the threads; every output row is computed by one thread from the same
// inputs, so results do not depend on the number of threads.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#elif defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "imaging/core/Parallel.h"
#include "imaging/proc/ops/Internal.h"
#include "imaging/proc/ops/Operations.h"

#if defined(__x86_64__) && defined(__GNUC__) && !defined(__SANITIZE_ADDRESS__)
#define IE_VECTOR_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define IE_VECTOR_CLONES
#endif

namespace ie::ops {

namespace {

constexpr double kPi = 3.14159265358979323846;

double sinc(double x) {
  if (x == 0.0) return 1.0;
  x *= kPi;
  return std::sin(x) / x;
}

TResampleFilter canonical(TResampleFilter f) {
  switch (f) {
    case rfNone:
    case rfTriangle:
    case rfHermite:
    case rfBell:
    case rfBSpline:
    case rfLanczos3:
    case rfMitchell:
      return f;
    case rfNearest:
    case rfWICNearestNeighbor:
      return rfNone;
    case rfBicubic:
    case rfWICCubic:
      return rfMitchell;
    case rfWICFant:
      return rfLanczos3;
    default:
      return rfTriangle;
  }
}

}  // namespace

double ResampleSupport(TResampleFilter f) {
  switch (canonical(f)) {
    case rfNone:
      return 0.5;
    case rfTriangle:
    case rfHermite:
      return 1.0;
    case rfBell:
      return 1.5;
    case rfBSpline:
    case rfMitchell:
      return 2.0;
    case rfLanczos3:
      return 3.0;
    default:
      return 1.0;
  }
}

double ResampleKernel(TResampleFilter f, double x) {
  x = std::fabs(x);
  switch (canonical(f)) {
    case rfNone:
      return x < 0.5 ? 1.0 : 0.0;
    case rfTriangle:
      return x < 1.0 ? 1.0 - x : 0.0;
    case rfHermite:
      return x < 1.0 ? (2.0 * x - 3.0) * x * x + 1.0 : 0.0;
    case rfBell:
      if (x < 0.5) return 0.75 - x * x;
      if (x < 1.5) return 0.5 * (x - 1.5) * (x - 1.5);
      return 0.0;
    case rfBSpline:
      if (x < 1.0) return 0.5 * x * x * x - x * x + 2.0 / 3.0;
      if (x < 2.0) return (2.0 - x) * (2.0 - x) * (2.0 - x) / 6.0;
      return 0.0;
    case rfLanczos3:
      return x < 3.0 ? sinc(x) * sinc(x / 3.0) : 0.0;
    case rfMitchell: {
      constexpr double B = 1.0 / 3.0, C = 1.0 / 3.0;
      if (x < 1.0) return ((12 - 9 * B - 6 * C) * x * x * x + (-18 + 12 * B + 6 * C) * x * x + (6 - 2 * B)) / 6.0;
      if (x < 2.0)
        return ((-B - 6 * C) * x * x * x + (6 * B + 30 * C) * x * x + (-12 * B - 48 * C) * x + (8 * B + 24 * C)) / 6.0;
      return 0.0;
    }
    default:
      return 0.0;
  }
}

namespace {

using detail::RawBuffer;

// The weights of one direction: for output i, `taps` weights starting at source index first[i]
// (zero-padded so that every output has the same count and first[i] + taps <= the source size).
struct Weights {
  int taps = 0;
  std::vector<int> first;
  std::vector<float> f;         // sum 1
  std::vector<std::int16_t> i;  // sum 1 << 14
  // For the vector row pass: the taps in groups of four (zeros after the last), each group as
  // eight 32-bit words, the first pair of 16-bit weights four times, then the second pair.
  int taps4 = 0;
  std::vector<std::int32_t> pairs;
  // For the vector row pass of one-sample pixels: i with zeros after each output's taps, up to
  // a multiple of eight.
  int taps8 = 0;
  std::vector<std::int16_t> i8;
};

constexpr int kShift = 14;

Weights makeWeights(int in, int out, TResampleFilter filter) {
  const double scale = double(in) / out;
  const double fs = std::max(1.0, scale);
  const double support = ResampleSupport(filter) * fs;
  std::vector<std::vector<double>> all(static_cast<std::size_t>(out));
  std::vector<int> lo(static_cast<std::size_t>(out));
  Weights w;
  for (int o = 0; o < out; ++o) {
    const double center = (o + 0.5) * scale;
    int a = std::max(0, int(std::floor(center - support)));
    int b = std::min(in - 1, int(std::ceil(center + support)));
    std::vector<double> k;
    for (int j = a; j <= b; ++j) k.push_back(ResampleKernel(filter, (j + 0.5 - center) / fs));
    // Trim taps that carry nothing.
    std::size_t s = 0, e = k.size();
    while (s < e && k[s] == 0.0) ++s;
    while (e > s && k[e - 1] == 0.0) --e;
    double sum = 0;
    for (std::size_t t = s; t < e; ++t) sum += k[t];
    if (e == s || std::fabs(sum) < 1e-12) {
      // No weight inside the image: the nearest source pixel.
      lo[o] = std::clamp(int(std::floor(center)), 0, in - 1);
      all[o] = {1.0};
    } else {
      lo[o] = a + int(s);
      all[o].assign(k.begin() + long(s), k.begin() + long(e));
      for (double& v : all[o]) v /= sum;
    }
    w.taps = std::max(w.taps, int(all[o].size()));
  }
  w.first.resize(std::size_t(out));
  w.f.assign(std::size_t(out) * w.taps, 0.f);
  w.i.assign(std::size_t(out) * w.taps, 0);
  for (int o = 0; o < out; ++o) {
    const int first = std::min(lo[o], in - w.taps);
    const int off = lo[o] - first;
    w.first[o] = first;
    float* wf = &w.f[std::size_t(o) * w.taps];
    std::int16_t* wi = &w.i[std::size_t(o) * w.taps];
    int isum = 0, big = off;
    for (std::size_t t = 0; t < all[o].size(); ++t) {
      wf[off + t] = float(all[o][t]);
      wi[off + t] = std::int16_t(std::lround(all[o][t] * (1 << kShift)));
      isum += wi[off + t];
      if (std::abs(wi[off + t]) > std::abs(wi[big])) big = off + int(t);
    }
    wi[big] = std::int16_t(wi[big] + ((1 << kShift) - isum));
  }
  w.taps4 = (w.taps + 3) / 4 * 4;
  w.taps8 = (w.taps + 7) / 8 * 8;
  w.i8.assign(std::size_t(out) * w.taps8, 0);
  for (int o = 0; o < out; ++o) std::copy_n(&w.i[std::size_t(o) * w.taps], w.taps, &w.i8[std::size_t(o) * w.taps8]);
  w.pairs.assign(std::size_t(out) * w.taps4 * 2, 0);
  for (int o = 0; o < out; ++o)
    for (int g = 0; g < w.taps4; g += 4) {
      auto tap = [&](int t) {
        return t < w.taps ? std::uint32_t(std::uint16_t(w.i[std::size_t(o) * w.taps + t])) : 0u;
      };
      std::int32_t* d = &w.pairs[(std::size_t(o) * w.taps4 + g) * 2];
      for (int j = 0; j < 4; ++j) {
        d[j] = std::int32_t(tap(g) | tap(g + 1) << 16);
        d[4 + j] = std::int32_t(tap(g + 2) | tap(g + 3) << 16);
      }
    }
  return w;
}

std::atomic<bool> gVectorKernels{true};

// ---- 8-bit passes (integer weights) ----
//
// Every 8-bit output sample is (1 << 13 + sum of sample * weight) >> 14, clamped to 0..255; the
// sum is exact in 32 bits, so the vector kernels below give the same bytes as the plain loops
// whatever order they add in.

std::int32_t clampShift8(std::int32_t acc) {
  const std::int32_t v = acc >> kShift;
  return v < 0 ? 0 : v > 255 ? 255 : v;
}

// One output row of the column pass, plain: rows[t] is the source row of tap t.
void columnRow8Plain(const std::uint8_t* const* rows, const std::int16_t* k, int taps, int from, int n,
                     std::uint8_t* out) {
  for (int x = from; x < n; ++x) {
    std::int32_t acc = 1 << (kShift - 1);
    for (int t = 0; t < taps; ++t) acc += std::int32_t(rows[t][x]) * k[t];
    out[x] = std::uint8_t(clampShift8(acc));
  }
}

// One output pixel of the row pass, plain.
template <int C>
void rowPixel8(const std::uint8_t* src, std::uint8_t* dst, int o, const Weights& w) {
  const std::uint8_t* p = src + std::size_t(w.first[o]) * C;
  const std::int16_t* k = &w.i[std::size_t(o) * w.taps];
  std::int32_t acc[C];
  for (int c = 0; c < C; ++c) acc[c] = 1 << (kShift - 1);
  for (int t = 0; t < w.taps; ++t) {
    const std::int32_t wt = k[t];
    for (int c = 0; c < C; ++c) acc[c] += std::int32_t(p[t * C + c]) * wt;
  }
  for (int c = 0; c < C; ++c) dst[o * C + c] = std::uint8_t(clampShift8(acc[c]));
}

#if defined(__x86_64__) && defined(__GNUC__)
#define IE_RESAMPLE_AVX2 1

bool haveAvx2() {
  static const bool yes = __builtin_cpu_supports("avx2");
  return yes && gVectorKernels.load(std::memory_order_relaxed);
}

// The column pass 32 samples at a time: two taps per multiply-add (their bytes interleaved and
// widened to 16 bits), the sums kept in registers over all the taps.
__attribute__((target("avx2"))) void columnRow8Avx2(const std::uint8_t* const* rows, const std::int16_t* k, int taps,
                                                    int n, std::uint8_t* out) {
  const __m256i zero = _mm256_setzero_si256(), round = _mm256_set1_epi32(1 << (kShift - 1));
  int x = 0;
  for (; x + 32 <= n; x += 32) {
    __m256i a0 = round, a1 = round, a2 = round, a3 = round;
    for (int t = 0; t < taps; t += 2) {
      const bool pair = t + 1 < taps;
      const std::uint32_t w0 = std::uint16_t(k[t]), w1 = pair ? std::uint16_t(k[t + 1]) : 0u;
      const __m256i wt = _mm256_set1_epi32(int(w0 | (w1 << 16)));
      const __m256i r0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(rows[t] + x));
      const __m256i r1 = pair ? _mm256_loadu_si256(reinterpret_cast<const __m256i*>(rows[t + 1] + x)) : zero;
      const __m256i lo = _mm256_unpacklo_epi8(r0, r1), hi = _mm256_unpackhi_epi8(r0, r1);
      a0 = _mm256_add_epi32(a0, _mm256_madd_epi16(_mm256_unpacklo_epi8(lo, zero), wt));
      a1 = _mm256_add_epi32(a1, _mm256_madd_epi16(_mm256_unpackhi_epi8(lo, zero), wt));
      a2 = _mm256_add_epi32(a2, _mm256_madd_epi16(_mm256_unpacklo_epi8(hi, zero), wt));
      a3 = _mm256_add_epi32(a3, _mm256_madd_epi16(_mm256_unpackhi_epi8(hi, zero), wt));
    }
    // The unpacks and the packs reorder within 128-bit lanes alike, so the bytes land in order.
    const __m256i p01 = _mm256_packs_epi32(_mm256_srai_epi32(a0, kShift), _mm256_srai_epi32(a1, kShift));
    const __m256i p23 = _mm256_packs_epi32(_mm256_srai_epi32(a2, kShift), _mm256_srai_epi32(a3, kShift));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + x), _mm256_packus_epi16(p01, p23));
  }
  columnRow8Plain(rows, k, taps, x, n, out);
}

// The row pass of 3- and 4-sample pixels, two output pixels at a time, one in each 128-bit
// lane: four taps per step (one 16-byte load per pixel, shuffled into two pairs of taps per
// channel, 16-bit, and multiplied-added with the paired weights). Pixels whose loads would pass
// the end of the source row, and the last pixel of 3-sample rows (stored as 4 bytes otherwise),
// take the plain loop.
template <int C>
__attribute__((target("avx2"))) void rowPass8Avx2(const std::uint8_t* src, std::uint8_t* dst, int inW, int outW,
                                                  const Weights& w) {
  static_assert(C == 3 || C == 4);
  const __m256i lo = C == 3 ? _mm256_setr_epi8(0, -1, 3, -1, 1, -1, 4, -1, 2, -1, 5, -1, -1, -1, -1, -1,  //
                                               0, -1, 3, -1, 1, -1, 4, -1, 2, -1, 5, -1, -1, -1, -1, -1)
                            : _mm256_setr_epi8(0, -1, 4, -1, 1, -1, 5, -1, 2, -1, 6, -1, 3, -1, 7, -1,  //
                                               0, -1, 4, -1, 1, -1, 5, -1, 2, -1, 6, -1, 3, -1, 7, -1);
  const __m256i hi =
      _mm256_add_epi8(lo, _mm256_and_si256(_mm256_set1_epi16(2 * C), _mm256_cmpgt_epi8(lo, _mm256_set1_epi8(-1))));
  const __m256i round = _mm256_set1_epi32(1 << (kShift - 1));
  const int T4 = w.taps4;
  const std::size_t limit = std::size_t(inW) * C;
  // The last pixel whose 4-byte store stays inside the row.
  const int storeEnd = C == 3 ? outW - 1 : outW;
  auto fits = [&](int o) { return std::size_t(w.first[o]) * C + std::size_t(T4 - 4) * C + 16 <= limit; };
  int o = 0;
  while (o < outW) {
    if (o + 1 >= storeEnd || !fits(o) || !fits(o + 1)) {
      rowPixel8<C>(src, dst, o, w);
      ++o;
      continue;
    }
    const std::uint8_t* p0 = src + std::size_t(w.first[o]) * C;
    const std::uint8_t* p1 = src + std::size_t(w.first[o + 1]) * C;
    const std::int32_t* k0 = &w.pairs[std::size_t(o) * T4 * 2];
    const std::int32_t* k1 = k0 + T4 * 2;
    __m256i acc = round;
    for (int t = 0; t < T4; t += 4) {
      const __m256i px =
          _mm256_inserti128_si256(_mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p0 + t * C))),
                                  _mm_loadu_si128(reinterpret_cast<const __m128i*>(p1 + t * C)), 1);
      const __m256i w01 =
          _mm256_inserti128_si256(_mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(k0 + 2 * t))),
                                  _mm_loadu_si128(reinterpret_cast<const __m128i*>(k1 + 2 * t)), 1);
      const __m256i w23 = _mm256_inserti128_si256(
          _mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(k0 + 2 * t + 4))),
          _mm_loadu_si128(reinterpret_cast<const __m128i*>(k1 + 2 * t + 4)), 1);
      acc = _mm256_add_epi32(acc, _mm256_madd_epi16(_mm256_shuffle_epi8(px, lo), w01));
      acc = _mm256_add_epi32(acc, _mm256_madd_epi16(_mm256_shuffle_epi8(px, hi), w23));
    }
    __m256i s = _mm256_srai_epi32(acc, kShift);
    s = _mm256_packus_epi16(_mm256_packs_epi32(s, s), s);
    const std::uint32_t v0 = std::uint32_t(_mm256_cvtsi256_si32(s));
    const std::uint32_t v1 = std::uint32_t(_mm_cvtsi128_si32(_mm256_extracti128_si256(s, 1)));
    // For C == 3 the next pixel rewrites the fourth byte of each store.
    std::memcpy(dst + std::size_t(o) * C, &v0, 4);
    std::memcpy(dst + std::size_t(o + 1) * C, &v1, 4);
    o += 2;
  }
}

// The row pass of one-sample pixels, two output pixels at a time, one in each 128-bit lane:
// eight taps per step (eight bytes widened to 16 bits, multiplied-added with eight weights).
__attribute__((target("avx2"))) void rowPass8GreyAvx2(const std::uint8_t* src, std::uint8_t* dst, int inW, int outW,
                                                      const Weights& w) {
  const int T8 = w.taps8;
  auto fits = [&](int o) { return w.first[o] + T8 <= inW; };
  int o = 0;
  while (o < outW) {
    if (o + 1 >= outW || !fits(o) || !fits(o + 1)) {
      rowPixel8<1>(src, dst, o, w);
      ++o;
      continue;
    }
    const std::uint8_t* p0 = src + w.first[o];
    const std::uint8_t* p1 = src + w.first[o + 1];
    const std::int16_t* k0 = &w.i8[std::size_t(o) * T8];
    const std::int16_t* k1 = k0 + T8;
    __m256i acc = _mm256_setzero_si256();
    for (int t = 0; t < T8; t += 8) {
      const __m256i px = _mm256_inserti128_si256(
          _mm256_castsi128_si256(_mm_cvtepu8_epi16(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p0 + t)))),
          _mm_cvtepu8_epi16(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p1 + t))), 1);
      const __m256i wt =
          _mm256_inserti128_si256(_mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(k0 + t))),
                                  _mm_loadu_si128(reinterpret_cast<const __m128i*>(k1 + t)), 1);
      acc = _mm256_add_epi32(acc, _mm256_madd_epi16(px, wt));
    }
    acc = _mm256_hadd_epi32(acc, acc);
    acc = _mm256_hadd_epi32(acc, acc);
    const std::int32_t s0 = _mm256_cvtsi256_si32(acc) + (1 << (kShift - 1));
    const std::int32_t s1 = _mm_cvtsi128_si32(_mm256_extracti128_si256(acc, 1)) + (1 << (kShift - 1));
    dst[o] = std::uint8_t(clampShift8(s0));
    dst[o + 1] = std::uint8_t(clampShift8(s1));
    o += 2;
  }
}
#endif

void columnRow8(const std::uint8_t* const* rows, const std::int16_t* k, int taps, int n, std::uint8_t* out) {
#ifdef IE_RESAMPLE_AVX2
  if (haveAvx2()) {
    columnRow8Avx2(rows, k, taps, n, out);
    return;
  }
#endif
  columnRow8Plain(rows, k, taps, 0, n, out);
}

template <int C>
void rowPass8(const std::uint8_t* src, std::uint8_t* dst, int inW, int outW, const Weights& w) {
#ifdef IE_RESAMPLE_AVX2
  if constexpr (C == 3 || C == 4) {
    if (haveAvx2()) {
      rowPass8Avx2<C>(src, dst, inW, outW, w);
      return;
    }
  } else if constexpr (C == 1) {
    if (haveAvx2()) {
      rowPass8GreyAvx2(src, dst, inW, outW, w);
      return;
    }
  }
#endif
  (void)inW;
  for (int o = 0; o < outW; ++o) rowPixel8<C>(src, dst, o, w);
}

// ---- 16-bit and float passes (float weights) ----

// The bound of float samples that pass from one pass to the other: the overshoot of one pass
// (negative lobes) is kept for the other, and only the final samples are clamped.
constexpr float kNoClamp = std::numeric_limits<float>::infinity();

template <class T>
T storeSample(float v, float hi) {
  if constexpr (std::is_same_v<T, float>) {
    if (hi == kNoClamp) return v;
    return v < 0.f ? 0.f : v > hi ? hi : v;
  } else {
    return T(v <= 0.f ? 0 : v >= hi ? hi : v + 0.5f);
  }
}

template <class T>
IE_VECTOR_CLONES void columnRowF(const T* const* rows, const float* k, int taps, int n, float* acc, T* out, float hi) {
  for (int x = 0; x < n; ++x) acc[x] = 0.f;
  for (int t = 0; t < taps; ++t) {
    const T* r = rows[t];
    const float wt = k[t];
    if (wt == 0.f) continue;
    for (int x = 0; x < n; ++x) acc[x] += float(r[x]) * wt;
  }
  for (int x = 0; x < n; ++x) out[x] = storeSample<T>(acc[x], hi);
}

template <class T, int C>
void rowPassF(const T* src, T* dst, int outW, const Weights& w, float hi) {
  const int taps = w.taps;
#if defined(__SSE2__)
  if constexpr (std::is_same_v<T, float> && C == 4) {
    // Four floats a pixel, one vector: the same products and sums in the same order.
    const __m128 zero = _mm_setzero_ps(), top = _mm_set1_ps(hi);
    for (int o = 0; o < outW; ++o) {
      const float* p = src + std::size_t(w.first[o]) * 4;
      const float* k = &w.f[std::size_t(o) * taps];
      __m128 acc = zero;
      for (int t = 0; t < taps; ++t) acc = _mm_add_ps(acc, _mm_mul_ps(_mm_loadu_ps(p + t * 4), _mm_set1_ps(k[t])));
      if (hi != kNoClamp) acc = _mm_min_ps(_mm_max_ps(acc, zero), top);
      _mm_storeu_ps(dst + std::size_t(o) * 4, acc);
    }
    return;
  }
#endif
  for (int o = 0; o < outW; ++o) {
    const T* p = src + std::size_t(w.first[o]) * C;
    const float* k = &w.f[std::size_t(o) * taps];
    float acc[C] = {};
    for (int t = 0; t < taps; ++t) {
      const float wt = k[t];
      for (int c = 0; c < C; ++c) acc[c] += float(p[t * C + c]) * wt;
    }
    for (int c = 0; c < C; ++c) dst[o * C + c] = storeSample<T>(acc[c], hi);
  }
}

// A plane of interleaved samples: C per pixel, rows `stride` samples apart.
template <class T>
struct PlaneRef {
  T* data;
  std::size_t stride;
  int w, h;
  T* row(int y) const { return data + std::size_t(y) * stride; }
};

// One row through the row pass: inW pixels of C samples to outW.
template <class T>
void rowOne(const T* s, T* d, int C, int inW, int outW, const Weights& w, float hi) {
  if constexpr (std::is_same_v<T, std::uint8_t>) {
    (void)hi;
    switch (C) {
      case 1:
        rowPass8<1>(s, d, inW, outW, w);
        break;
      case 2:
        rowPass8<2>(s, d, inW, outW, w);
        break;
      case 3:
        rowPass8<3>(s, d, inW, outW, w);
        break;
      default:
        rowPass8<4>(s, d, inW, outW, w);
        break;
    }
  } else {
    (void)inW;
    switch (C) {
      case 1:
        rowPassF<T, 1>(s, d, outW, w, hi);
        break;
      case 2:
        rowPassF<T, 2>(s, d, outW, w, hi);
        break;
      case 3:
        rowPassF<T, 3>(s, d, outW, w, hi);
        break;
      case 4:
        rowPassF<T, 4>(s, d, outW, w, hi);
        break;
      default:
        rowPassF<T, 5>(s, d, outW, w, hi);
        break;
    }
  }
}

// Per-thread scratch of the column pass: the tap rows and, for the float kernel, the sums.
template <class T>
struct ColumnScratch {
  std::vector<const T*> rows;
  RawBuffer<float> acc;
  ColumnScratch(int taps, int n) : rows(std::size_t(taps)) {
    if constexpr (!std::is_same_v<T, std::uint8_t>) acc.resize(std::size_t(n));
  }
  // Output row y from the rows already in `rows`.
  void run(const Weights& w, int y, int n, T* out, float hi) {
    if constexpr (std::is_same_v<T, std::uint8_t>) {
      (void)hi;
      columnRow8(rows.data(), &w.i[std::size_t(y) * w.taps], w.taps, n, out);
    } else {
      columnRowF<T>(rows.data(), &w.f[std::size_t(y) * w.taps], w.taps, n, acc.data(), out, hi);
    }
  }
};

template <class T>
void rowPass(const PlaneRef<T>& src, const PlaneRef<T>& dst, int C, const Weights& w, float hi) {
  ParallelFor(
      0, dst.h,
      [&](int y0, int y1) {
        for (int y = y0; y < y1; ++y) rowOne(src.row(y), dst.row(y), C, src.w, dst.w, w, hi);
      },
      8);
}

template <class T>
void columnPass(const PlaneRef<T>& src, const PlaneRef<T>& dst, int C, const Weights& w, float hi) {
  const int n = dst.w * C;
  ParallelFor(
      0, dst.h,
      [&](int y0, int y1) {
        ColumnScratch<T> cs(w.taps, n);
        for (int y = y0; y < y1; ++y) {
          for (int t = 0; t < w.taps; ++t) cs.rows[t] = src.row(w.first[y] + t);
          cs.run(w, y, n, dst.row(y), hi);
        }
      },
      4);
}

// Where the banded resampler below reads its source rows and puts its output rows: in place,
// from one plane into another.
template <class T>
struct PlaneIO {
  static constexpr bool copies = false;  // load and target hand out the planes' own rows
  PlaneRef<T> src, dst;
  const T* load(int y, T*) const { return src.row(y); }
  T* target(int y, T*) const { return dst.row(y); }
  void finish(int, const T*) const {}
};

// Both directions, on bands of output rows, so that what passes between the two stays in the
// cache: each thread takes a run of output rows. Getting shorter, each output row is the column
// pass of its source rows into one intermediate row, then the row pass of that row. Getting taller,
// the row pass fills a ring of as many intermediate rows as the column pass has taps (source row
// s in slot s % taps), each made once per band, and every output row reads its taps from there.
// An IO that copies (converts) its source rows gets a ring of those too, so each is converted
// about once.
template <class T, class IO>
void resampleBands(int sw, int sh, int dw, int dh, int C, const Weights& wx, const Weights& wy, float hi,
                   const IO& io) {
  const float midHi = std::is_same_v<T, float> ? kNoClamp : hi;
  const std::size_t srcN = std::size_t(sw) * C, dstN = std::size_t(dw) * C;
  const int R = wy.taps;
  if (dh < sh) {
    const int n = int(srcN);
    ParallelFor(
        0, dh,
        [&](int y0, int y1) {
          ColumnScratch<T> cs(R, n);
          RawBuffer<T> mid(srcN), out(IO::copies ? dstN : 0), loaded(IO::copies ? srcN * R : 0);
          std::vector<int> held(std::size_t(R), -1);
          for (int y = y0; y < y1; ++y) {
            for (int t = 0; t < R; ++t) {
              const int s = wy.first[y] + t;
              if constexpr (IO::copies) {
                const int slot = s % R;
                T* r = loaded.data() + std::size_t(slot) * srcN;
                if (held[slot] != s) {
                  io.load(s, r);
                  held[slot] = s;
                }
                cs.rows[t] = r;
              } else {
                cs.rows[t] = io.load(s, nullptr);
              }
            }
            cs.run(wy, y, n, mid.data(), midHi);
            T* o = io.target(y, out.data());
            rowOne(mid.data(), o, C, sw, dw, wx, hi);
            io.finish(y, o);
          }
        },
        4);
  } else {
    const int n = int(dstN);
    // Bands long enough that remaking the taps - 1 rows a band shares with the one above costs
    // little, and short enough to keep every thread busy.
    const int band = std::max(16, std::min(128, dh / std::max(1, ThreadCount() * 4)));
    ParallelFor(
        0, dh,
        [&](int y0, int y1) {
          ColumnScratch<T> cs(R, n);
          RawBuffer<T> ring(dstN * R), out(IO::copies ? dstN : 0), loaded(IO::copies ? srcN : 0);
          std::vector<int> held(std::size_t(R), -1);
          for (int y = y0; y < y1; ++y) {
            for (int t = 0; t < R; ++t) {
              const int s = wy.first[y] + t, slot = s % R;
              T* r = ring.data() + std::size_t(slot) * dstN;
              if (held[slot] != s) {
                rowOne(io.load(s, loaded.data()), r, C, sw, dw, wx, midHi);
                held[slot] = s;
              }
              cs.rows[t] = r;
            }
            T* o = io.target(y, out.data());
            cs.run(wy, y, n, o, hi);
            io.finish(y, o);
          }
        },
        band);
  }
}

// The weights of a direction that keeps its size: each output is its own source.
Weights identityWeights(int n) {
  Weights w;
  w.taps = 1;
  w.taps4 = 4;
  w.first.resize(std::size_t(n));
  for (int i = 0; i < n; ++i) w.first[std::size_t(i)] = i;
  w.f.assign(std::size_t(n), 1.f);
  w.i.assign(std::size_t(n), std::int16_t(1 << kShift));
  w.taps8 = 8;
  w.i8.assign(std::size_t(n) * 8, 0);
  for (int i = 0; i < n; ++i) w.i8[std::size_t(i) * 8] = std::int16_t(1 << kShift);
  w.pairs.assign(std::size_t(n) * 8, 0);
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < 4; ++j) w.pairs[std::size_t(i) * 8 + j] = 1 << kShift;
  return w;
}

// Resamples src (C samples per pixel) into dst, which has the new size.
template <class T>
void resamplePlane(const PlaneRef<T>& src, const PlaneRef<T>& dst, int C, TResampleFilter filter, float hi) {
  const bool rowsChange = src.w != dst.w, colsChange = src.h != dst.h;
  if (!rowsChange && !colsChange) {
    for (int y = 0; y < src.h; ++y) std::memcpy(dst.row(y), src.row(y), sizeof(T) * std::size_t(src.w) * C);
    return;
  }
  if (!colsChange) {
    rowPass(src, dst, C, makeWeights(src.w, dst.w, filter), hi);
    return;
  }
  if (!rowsChange) {
    columnPass(src, dst, C, makeWeights(src.h, dst.h, filter), hi);
    return;
  }
  resampleBands<T>(src.w, src.h, dst.w, dst.h, C, makeWeights(src.w, dst.w, filter), makeWeights(src.h, dst.h, filter),
                   hi, PlaneIO<T>{src, dst});
}

template <class T>
PlaneRef<T> planeOf(TIEBitmap& b) {
  return {reinterpret_cast<T*>(b.Data()), std::size_t(b.RowLen()) / sizeof(T), b.Width(), b.Height()};
}

// Samples per pixel and sample size of the formats the filters work on directly.
int channelsOf(TIEPixelFormat pf) {
  switch (pf) {
    case ie8g:
    case ie16g:
    case ie32f:
      return 1;
    case ie24RGB:
    case ie48RGB:
    case ieCIELab:
      return 3;
    case ie32RGB:
    case ieCMYK:
      return 4;
    default:
      return 0;
  }
}

enum class SampleKind { U8, U16, F32 };
SampleKind kindOf(TIEPixelFormat pf) {
  return pf == ie16g || pf == ie48RGB ? SampleKind::U16 : pf == ie32f ? SampleKind::F32 : SampleKind::U8;
}

// Lab stores a and b as signed bytes; the filters see them offset to unsigned and back.
void flipLabSigns(TIEBitmap& b) {
  ParallelFor(0, b.Height(), [&](int y0, int y1) {
    for (int y = y0; y < y1; ++y) {
      std::uint8_t* p = b.Scanline(y);
      for (int x = 0; x < b.Width(); ++x) {
        p[3 * x + 1] ^= 0x80;
        p[3 * x + 2] ^= 0x80;
      }
    }
  });
}

// One row of nearest pixels of N bytes; off holds each output pixel's byte offset in the
// source row, in increasing order. Pixels of 3 bytes are moved as 4 (the fourth byte is
// overwritten by the next pixel), except the last one and those whose fourth byte would be read
// past the source row's srcBytes.
template <int N>
void nearestRow(const std::uint8_t* __restrict r, std::uint8_t* __restrict o, const std::uint32_t* off, int nw,
                std::size_t srcBytes) {
  if constexpr (N == 3) {
    int x = 0;
    for (; x + 1 < nw && off[x] + 4 <= srcBytes; ++x) {
      std::uint32_t v;
      std::memcpy(&v, r + off[x], 4);
      std::memcpy(o + std::size_t(x) * 3, &v, 4);
    }
    for (; x < nw; ++x) std::memcpy(o + std::size_t(x) * 3, r + off[x], 3);
  } else {
    (void)srcBytes;
    for (int x = 0; x < nw; ++x) std::memcpy(o + std::size_t(x) * N, r + off[x], N);
  }
}

// Nearest pixel for every format (bits of 1-bit images, bytes of the others), alpha included.
// The output is written whole, row padding included, so it is not zeroed first; the rows are
// shared out over the threads, and a row whose source row is the one above it is copied.
void keepAlpha16Nearest(const TIEBitmap& bmp, TIEBitmap& out, int nw, int nh);

void resampleNearest(TIEBitmap& bmp, int nw, int nh) {
  const int w = bmp.Width(), h = bmp.Height();
  TIEBitmap out;
  out.AllocateUninitialized(nw, nh, bmp.PixelFormat());
  out.Palette() = bmp.Palette();
  std::vector<int> sx(static_cast<std::size_t>(nw));
  for (int x = 0; x < nw; ++x) sx[x] = std::min(w - 1, int((std::int64_t(2 * x + 1) * w) / (2 * std::int64_t(nw))));
  std::vector<int> sy(static_cast<std::size_t>(nh));
  for (int y = 0; y < nh; ++y) sy[y] = std::min(h - 1, int((std::int64_t(2 * y + 1) * h) / (2 * std::int64_t(nh))));
  const int bpp = bmp.BitCount();
  auto copyRows = [&](const TIEBitmap& s, TIEBitmap& d, int bits) {
    std::vector<std::uint32_t> off;
    if (bits >= 8) {
      off.resize(std::size_t(nw));
      for (int x = 0; x < nw; ++x) off[std::size_t(x)] = std::uint32_t(sx[std::size_t(x)]) * std::uint32_t(bits / 8);
    }
    const std::size_t used = bits == 1 ? 0 : std::size_t(nw) * std::size_t(bits / 8);
    const std::size_t rowLen = std::size_t(d.RowLen());
    const std::size_t srcBytes = std::size_t(s.Width()) * std::size_t(std::max(bits, 8) / 8);
    std::uint8_t* base = d.Data();
    ParallelFor(
        0, nh,
        [&](int y0, int y1) {
          for (int y = y0; y < y1; ++y) {
            const std::uint8_t* r = s.Scanline(sy[std::size_t(y)]);
            std::uint8_t* o = base + std::size_t(y) * rowLen;
            if (bits == 1) {
              std::memset(o, 0, rowLen);
              for (int x = 0; x < nw; ++x)
                if (r[sx[x] >> 3] & (0x80 >> (sx[x] & 7))) o[x >> 3] |= std::uint8_t(0x80 >> (x & 7));
              continue;
            }
            if (y > y0 && sy[std::size_t(y)] == sy[std::size_t(y) - 1]) {
              std::memcpy(o, o - rowLen, rowLen);  // the row above, again
              continue;
            }
            switch (bits / 8) {
              case 1:
                nearestRow<1>(r, o, off.data(), nw, srcBytes);
                break;
              case 2:
                nearestRow<2>(r, o, off.data(), nw, srcBytes);
                break;
              case 3:
                nearestRow<3>(r, o, off.data(), nw, srcBytes);
                break;
              case 4:
                nearestRow<4>(r, o, off.data(), nw, srcBytes);
                break;
              case 6:
                nearestRow<6>(r, o, off.data(), nw, srcBytes);
                break;
              default: {
                const std::size_t n = std::size_t(bits / 8);
                for (int x = 0; x < nw; ++x) std::memcpy(o + std::size_t(x) * n, r + off[std::size_t(x)], n);
              }
            }
            if (used < rowLen) std::memset(o + used, 0, rowLen - used);
          }
        },
        8);
  };
  copyRows(bmp, out, bpp);
  if (bmp.HasAlphaChannel()) copyRows(*bmp.AlphaChannelPtr(), *out.AlphaChannel(), 8);
  keepAlpha16Nearest(bmp, out, nw, nh);
  out.Modified = bmp.Modified;
  out.Full = bmp.Full;
  bmp = std::move(out);
}

// The 16-bit alpha of a nearest-pixel scaling, picked as the 8-bit one was. (Filtered scaling
// computes 8-bit alpha only, and the 16-bit one gives way to it.)
void keepAlpha16Nearest(const TIEBitmap& bmp, TIEBitmap& out, int nw, int nh) {
  const TIEBitmap* a16 = bmp.AlphaChannel16Ptr();
  if (!a16 || !out.HasAlphaChannel() || a16->Width() != bmp.Width() || a16->Height() != bmp.Height()) return;
  TIEBitmap a = *a16;
  resampleNearest(a, nw, nh);
  out.AttachAlphaChannel16(std::move(a));
}

// The 16-bit alpha of a canvas resize: the old one where the old image lands (src, moved by
// dx, dy), the fill's elsewhere.
void keepAlpha16Placed(const TIEBitmap& bmp, TIEBitmap& out, const QRect& src, int dx, int dy, int fillAlpha) {
  const TIEBitmap* a16 = bmp.AlphaChannel16Ptr();
  if (!a16 || !out.HasAlphaChannel() || a16->Width() != bmp.Width() || a16->Height() != bmp.Height()) return;
  TIEBitmap a(out.Width(), out.Height(), ie16g);
  for (int y = 0; y < a.Height(); ++y) {
    auto* v = reinterpret_cast<std::uint16_t*>(a.Scanline(y));
    std::fill(v, v + a.Width(), std::uint16_t(fillAlpha * 257));
  }
  if (!src.isEmpty()) a.CopyRectFrom(*a16, src, src.left() + dx, src.top() + dy);
  out.AttachAlphaChannel16(std::move(a));
}

// The rows of a bitmap with transparency for the banded resampler: loaded as premultiplied
// floats (C colour samples times alpha / 255, then the alpha), stored divided back.
struct PremultipliedIO {
  static constexpr bool copies = true;
  const TIEBitmap& bmp;
  const TIEBitmap& alpha;
  TIEBitmap& out;
  TIEBitmap& outAlpha;
  int C;
  SampleKind kind;
  float hi;  // of the colour samples

  template <class S, int N>
  static void loadRow(const S* r, const std::uint8_t* a, float* d, int w) {
    for (int x = 0; x < w; ++x) {
      const float k = a[x] / 255.f;
      for (int c = 0; c < N; ++c) d[x * (N + 1) + c] = float(r[std::size_t(x) * N + c]) * k;
      d[x * (N + 1) + N] = a[x];
    }
  }
  template <class S, int N>
  static void finishRow(const float* s, S* r, std::uint8_t* a, int w, float hi) {
    for (int x = 0; x < w; ++x) {
      const float av = std::clamp(s[x * (N + 1) + N], 0.f, 255.f);
      a[x] = std::uint8_t(av + 0.5f);
      const float k = av > 0.f ? 255.f / av : 0.f;
      for (int c = 0; c < N; ++c) {
        const float v = std::clamp(s[x * (N + 1) + c] * k, 0.f, hi);
        if constexpr (std::is_same_v<S, float>)
          r[std::size_t(x) * N + c] = v;
        else
          r[std::size_t(x) * N + c] = S(v + 0.5f);
      }
    }
  }
  // Calls f with the sample type and the channel count as types.
  template <class F>
  void dispatch(F&& f) const {
    auto channels = [&](auto sample) {
      using S = decltype(sample);
      switch (C) {
        case 1:
          f(S{}, std::integral_constant<int, 1>{});
          break;
        case 3:
          f(S{}, std::integral_constant<int, 3>{});
          break;
        default:
          f(S{}, std::integral_constant<int, 4>{});
          break;
      }
    };
    if (kind == SampleKind::U8)
      channels(std::uint8_t{});
    else if (kind == SampleKind::U16)
      channels(std::uint16_t{});
    else
      channels(float{});
  }

  const float* load(int y, float* d) const {
    dispatch([&](auto sample, auto n) {
      using S = decltype(sample);
      loadRow<S, decltype(n)::value>(reinterpret_cast<const S*>(bmp.Scanline(y)), alpha.Scanline(y), d, bmp.Width());
    });
    return d;
  }
  float* target(int, float* scratch) const { return scratch; }
  void finish(int y, const float* s) const {
    dispatch([&](auto sample, auto n) {
      using S = decltype(sample);
      finishRow<S, decltype(n)::value>(s, reinterpret_cast<S*>(out.Scanline(y)), outAlpha.Scanline(y), out.Width(), hi);
    });
  }
};

// The filtered resample of a bitmap whose format the filters take directly.
void resampleFiltered(TIEBitmap& bmp, int nw, int nh, TResampleFilter filter) {
  const TIEPixelFormat pf = bmp.PixelFormat();
  const int C = channelsOf(pf);
  const SampleKind kind = kindOf(pf);
  const bool lab = pf == ieCIELab;
  // Every sample of every row is written by the passes below; only the row padding is zeroed.
  TIEBitmap out;
  out.AllocateUninitialized(nw, nh, pf);
  out.Modified = bmp.Modified;
  out.Full = bmp.Full;
  const bool transparent = bmp.HasAlphaChannel() && !bmp.IsAllOpaque();
  if (lab) flipLabSigns(bmp);
  if (!transparent) {
    switch (kind) {
      case SampleKind::U8:
        resamplePlane(planeOf<std::uint8_t>(bmp), planeOf<std::uint8_t>(out), C, filter, 255.f);
        break;
      case SampleKind::U16:
        resamplePlane(planeOf<std::uint16_t>(bmp), planeOf<std::uint16_t>(out), C, filter, 65535.f);
        break;
      case SampleKind::F32:
        resamplePlane(planeOf<float>(bmp), planeOf<float>(out), C, filter, 1.f);
        break;
    }
    if (bmp.HasAlphaChannel()) out.AlphaChannel();  // fully opaque, as the source was
  } else {
    // Premultiplied: the colour samples times alpha / 255, then the alpha, as floats, made
    // row by row as the bands need them and divided back row by row.
    const int w = bmp.Width(), h = bmp.Height(), P = C + 1;
    const float hi = kind == SampleKind::U8 ? 255.f : kind == SampleKind::U16 ? 65535.f : 1.f;
    TIEBitmap& oa = *out.AlphaChannel();
    const PremultipliedIO io{bmp, *bmp.AlphaChannelPtr(), out, oa, C, kind, hi};
    const Weights wx = w == nw ? identityWeights(w) : makeWeights(w, nw, filter);
    const Weights wy = h == nh ? identityWeights(h) : makeWeights(h, nh, filter);
    resampleBands<float>(w, h, nw, nh, P, wx, wy, 1e30f, io);
  }
  if (lab) flipLabSigns(out);
  const std::size_t used = std::size_t(nw) * std::size_t(out.BitCount() / 8), rowLen = std::size_t(out.RowLen());
  if (used < rowLen)
    ParallelFor(0, nh, [&](int y0, int y1) {
      for (int y = y0; y < y1; ++y) std::memset(out.Scanline(y) + used, 0, rowLen - used);
    });
  bmp = std::move(out);
}

bool greyPalette(const TIEBitmap& b) {
  for (const TRGB& c : b.Palette())
    if (c.r != c.g || c.g != c.b) return false;
  return true;
}

}  // namespace

QSize AspectFit(int width, int height, int NewWidth, int NewHeight) {
  if (width <= 0 || height <= 0) return QSize(NewWidth, NewHeight);
  const double s = std::min(double(NewWidth) / width, double(NewHeight) / height);
  return QSize(std::max(1, int(std::lround(width * s))), std::max(1, int(std::lround(height * s))));
}

void Resample(TIEBitmap& bmp, int NewWidth, int NewHeight, TResampleFilter FilterType) {
  if (NewWidth <= 0 || NewHeight <= 0)
    detail::BadArgument("Resample: the new size must be at least 1 x 1, not " + std::to_string(NewWidth) + " x " +
                        std::to_string(NewHeight));
  if (!TIEBitmap::SizeAllowed(NewWidth, NewHeight, bmp.PixelFormat() == ieNull ? ie24RGB : bmp.PixelFormat()))
    throw std::length_error("Resample: " + std::to_string(NewWidth) + " x " + std::to_string(NewHeight) +
                            " is larger than a bitmap may be");
  if (bmp.IsEmpty()) return;  // nothing to scale
  const TResampleFilter filter = canonical(FilterType);
  if (filter == rfNone) {
    if (NewWidth != bmp.Width() || NewHeight != bmp.Height()) resampleNearest(bmp, NewWidth, NewHeight);
    return;
  }
  if (channelsOf(bmp.PixelFormat()) == 0) {
    // Palette and 1-bit images get their levels in between: grey for 1-bit and grey palettes,
    // true colour otherwise.
    const bool grey = bmp.PixelFormat() == ie1g || (bmp.PixelFormat() == ie8p && greyPalette(bmp));
    detail::ConvertFormat(bmp, grey ? ie8g : ie24RGB);
  }
  resampleFiltered(bmp, NewWidth, NewHeight, filter);
}

void ImageResize(TIEBitmap& bmp, int newWidth, int newHeight, TIEHAlign HorizAlign, TIEVAlign VertAlign, int FillAlpha,
                 TColor BackgroundColor) {
  if (newWidth <= 0 || newHeight <= 0)
    detail::BadArgument("ImageResize: the new size must be at least 1 x 1, not " + std::to_string(newWidth) + " x " +
                        std::to_string(newHeight));
  const TIEPixelFormat pf = bmp.PixelFormat() == ieNull ? ie24RGB : bmp.PixelFormat();
  if (!TIEBitmap::SizeAllowed(newWidth, newHeight, pf))
    throw std::length_error("ImageResize: " + std::to_string(newWidth) + " x " + std::to_string(newHeight) +
                            " is larger than a bitmap may be");
  FillAlpha = std::clamp(FillAlpha, 0, 255);
  const TColor fill = BackgroundColor == -1 || BackgroundColor == clNone ? clWhite : BackgroundColor;
  const int w = bmp.IsEmpty() ? 0 : bmp.Width(), h = bmp.IsEmpty() ? 0 : bmp.Height();
  auto offset = [](int from, int to, int align) { return align == 0 ? 0 : align == 1 ? (to - from) / 2 : to - from; };
  const int dx = offset(w, newWidth, HorizAlign), dy = offset(h, newHeight, VertAlign);
  TIEBitmap out(newWidth, newHeight, pf);
  out.Palette() = bmp.Palette();
  out.Modified = bmp.Modified;
  out.Full = bmp.Full;
  out.Fill(fill);
  const bool alpha = bmp.HasAlphaChannel() || FillAlpha < 255;
  if (alpha) {
    TIEBitmap& a = *out.AlphaChannel();
    std::memset(a.Data(), FillAlpha, a.DataSize());
  }
  if (w > 0 && h > 0) {
    // The part of the old image that lands on the new canvas.
    const QRect src = QRect(-dx, -dy, newWidth, newHeight).intersected(QRect(0, 0, w, h));
    if (!src.isEmpty()) {
      TIEBitmap part = bmp.Copy(src);
      if (alpha && !part.HasAlphaChannel()) part.AlphaChannel();
      out.CopyRectFrom(part, part.Rect(), src.left() + dx, src.top() + dy);
      keepAlpha16Placed(bmp, out, src, dx, dy, FillAlpha);
    }
  }
  bmp = std::move(out);
}

void detail::SetResampleVectorKernels(bool on) { gVectorKernels.store(on, std::memory_order_relaxed); }

}  // namespace ie::ops
