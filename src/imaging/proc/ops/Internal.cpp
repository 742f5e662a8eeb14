#include "imaging/proc/ops/Internal.h"

#include <atomic>
#include <cmath>
#include <cstring>
#include <exception>
#include <mutex>
#include <thread>

#include "imaging/proc/ops/Operations.h"

namespace ie::ops {

namespace {
std::atomic<int> gThreads{0};
}

void SetThreadCount(int n) { gThreads = std::max(0, n); }

int ThreadCount() {
  const int n = gThreads.load();
  if (n > 0) return n;
  return std::max(1u, std::thread::hardware_concurrency());
}

}  // namespace ie::ops

namespace ie::ops::detail {

void ParallelFor(int count, int minPerThread, const std::function<void(int, int)>& body) {
  if (count <= 0) return;
  int threads = std::min(ThreadCount(), std::max(1, count / std::max(1, minPerThread)));
  if (threads <= 1) {
    body(0, count);
    return;
  }
  std::exception_ptr error;
  std::mutex errorMutex;
  auto run = [&](int b, int e) {
    try {
      body(b, e);
    } catch (...) {
      std::lock_guard<std::mutex> lock(errorMutex);
      if (!error) error = std::current_exception();
    }
  };
  std::vector<std::thread> pool;
  pool.reserve(threads - 1);
  for (int t = 0; t < threads - 1; ++t) {
    const int b = int(std::int64_t(count) * t / threads), e = int(std::int64_t(count) * (t + 1) / threads);
    pool.emplace_back(run, b, e);
  }
  run(int(std::int64_t(count) * (threads - 1) / threads), count);
  for (auto& th : pool) th.join();
  if (error) std::rethrow_exception(error);
}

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
  if (bmp.HasAlphaChannel()) *out.AlphaChannel() = *bmp.AlphaChannelPtr();
  bmp = std::move(out);
}

Rgb24Scope::Rgb24Scope(TIEBitmap& bmp) : bmp_(bmp), original_(bmp.PixelFormat()) {
  if (original_ != ie32RGB && original_ != ie8g) original_ = ie24RGB;
  ConvertFormat(bmp_, ie24RGB);
}

Rgb24Scope::~Rgb24Scope() noexcept(false) {
  if (std::uncaught_exceptions() == 0 && original_ != ie24RGB && !bmp_.IsEmpty()) ConvertFormat(bmp_, original_);
}

namespace {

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

void BoxBlur(Plane& p, int r) {
  if (r <= 0 || p.v.empty()) return;
  Plane tmp(p.w, p.h);
  boxRows(p, tmp, r);
  boxCols(tmp, p, r);
}

void GaussianBlur(Plane& p, double sigma) {
  if (sigma <= 0.3 || p.v.empty()) return;
  // Three boxes whose summed variance matches sigma^2.
  const int n = 3;
  const double wIdeal = std::sqrt(12.0 * sigma * sigma / n + 1.0);
  int wl = int(std::floor(wIdeal));
  if (wl % 2 == 0) --wl;
  const int wu = wl + 2;
  const double mIdeal = (12.0 * sigma * sigma - n * wl * wl - 4.0 * n * wl - 3.0 * n) / (-4.0 * wl - 4.0);
  const int m = int(std::lround(mIdeal));
  for (int i = 0; i < n; ++i) BoxBlur(p, ((i < m ? wl : wu) - 1) / 2);
}

Plane LumaPlane(const TIEBitmap& bmp) {
  Plane p(bmp.Width(), bmp.Height());
  ParallelFor(bmp.Height(), 64, [&](int y0, int y1) {
    for (int y = y0; y < y1; ++y) {
      const std::uint8_t* s = bmp.Scanline(y);
      float* d = p.row(y);
      for (int x = 0; x < bmp.Width(); ++x) d[x] = float(117 * s[3 * x] + 601 * s[3 * x + 1] + 306 * s[3 * x + 2]) / 1024.f;
    }
  });
  return p;
}

}  // namespace ie::ops::detail
