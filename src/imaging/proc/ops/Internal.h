#pragma once
// Helpers shared by the operation files: the row-parallel loop, the 24-bit working copy and
// planes of floats with fast blurs.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "imaging/core/Bitmap.h"

namespace ie::ops::detail {

// Runs body(begin, end) over [0, count) split into contiguous chunks of at least minChunk
// items that the threads take in turn (so a thread the system holds back does not hold up the
// others); small ranges use fewer threads. Exceptions from the body are rethrown in the
// calling thread. Bodies must not depend on how the range is cut.
void ParallelFor(int count, int minChunk, const std::function<void(int, int)>& body);
// The same, also passing the index of the running thread (0 .. ThreadCount() - 1), for
// per-thread partial results.
void ParallelForIndexed(int count, int minChunk, const std::function<void(int, int, int)>& body);

inline std::uint8_t Clamp8(int v) { return std::uint8_t(v < 0 ? 0 : v > 255 ? 255 : v); }
inline std::uint8_t Clamp8f(float v) { return std::uint8_t(v <= 0.f ? 0 : v >= 255.f ? 255 : int(v + 0.5f)); }

// Integer luminance of 24-bit B,G,R bytes, weights summing to 1024 (the same 0.299/0.587/0.114).
inline int Luma(const std::uint8_t* p) { return (117 * p[0] + 601 * p[1] + 306 * p[2] + 512) >> 10; }

[[noreturn]] inline void BadArgument(const std::string& what) { throw std::invalid_argument(what); }

// Whether the resampler may use its vector kernels where the processor has them (the default);
// off, it runs the plain loops everywhere. For tests that compare the two.
void SetResampleVectorKernels(bool on);

// Brings a bitmap to ie24RGB for a colour operation and back afterwards: ie32RGB and ie8g return
// to their format, everything else stays ie24RGB. Alpha rides along.
class Rgb24Scope {
 public:
  explicit Rgb24Scope(TIEBitmap& bmp);
  ~Rgb24Scope() noexcept(false);
  Rgb24Scope(const Rgb24Scope&) = delete;
  Rgb24Scope& operator=(const Rgb24Scope&) = delete;

 private:
  TIEBitmap& bmp_;
  TIEPixelFormat original_;
};

// Fast conversions between formats used by the operations (alpha kept).
void ConvertFormat(TIEBitmap& bmp, TIEPixelFormat pf);

// Allocator that leaves new elements uninitialised, so that big buffers are first touched by
// the threads that fill them instead of being zeroed by one thread.
template <class T>
struct UninitAllocator : std::allocator<T> {
  template <class U>
  struct rebind {
    using other = UninitAllocator<U>;
  };
  UninitAllocator() = default;
  template <class U>
  UninitAllocator(const UninitAllocator<U>&) noexcept {}
  template <class U>
  void construct(U* p) noexcept {
    ::new (static_cast<void*>(p)) U;
  }
  template <class U, class... A>
  void construct(U* p, A&&... a) {
    ::new (static_cast<void*>(p)) U(std::forward<A>(a)...);
  }
};
template <class T>
using RawBuffer = std::vector<T, UninitAllocator<T>>;

// A width x height plane of floats. Plane(w, h) leaves the values undefined; copies and fills
// run over threads.
struct Plane {
  int w = 0, h = 0;
  RawBuffer<float> v;
  Plane() = default;
  Plane(int w_, int h_) : w(w_), h(h_), v(std::size_t(w_) * std::size_t(h_)) {}
  Plane(int w_, int h_, float init);
  Plane(const Plane& o);
  Plane& operator=(const Plane& o);
  Plane(Plane&&) noexcept = default;
  Plane& operator=(Plane&&) noexcept = default;
  float* row(int y) { return v.data() + std::size_t(y) * w; }
  const float* row(int y) const { return v.data() + std::size_t(y) * w; }
};

// Box blur of radius r (window 2r+1, edges clamped), in place.
void BoxBlur(Plane& p, int r);
// A Gaussian-blurred copy of one channel of a 24-bit bitmap (0, 1, 2 = blue, green, red; -1 =
// luminance), read back row by row at full size. The blur is three box blurs of matched
// variance; wide ones (sigma >= 12) are computed on a plane reduced by up to 16 (area average)
// and interpolated when a row is read, which needs no full-size plane; either way the result
// stays within a few levels of a true Gaussian with clamped edges. With logarithm the values kept (and read) are
// log(blurred + 1).
class Surround {
 public:
  Surround(const TIEBitmap& rgb24, int channel, double sigma, bool logarithm = false);
  void Row(int y, float* out) const;  // Width() values

 private:
  struct Pos {
    int i0, i1;
    float a;
  };
  int w_ = 0, h_ = 0, k_ = 1;
  Plane plane_;
  std::vector<Pos> px_, py_;
};

// Luminance plane (0..255) of a 24-bit bitmap.
Plane LumaPlane(const TIEBitmap& rgb24);

}  // namespace ie::ops::detail
