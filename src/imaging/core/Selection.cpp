/*
 * Keeps a soft selection as one coverage byte per cell (0 outside, 255 fully inside), stored row
 * by row in cov_ for the box bounds_ in canvas coordinates. The selecting methods build a separate
 * Mask clipped to the canvas and hand it to combine(), which merges it by mode and ends in trim(),
 * so the box stays tight around nonzero cells. Polygons and ellipses get there through
 * rasterise(), which samples spans line by line; the magic wand floods over runs of matching
 * pixels. Outline(), MaskBitmap() and BlendInside() read the finished mask. Code that changes
 * bounds_ must change cov_ with it, because every lookup derives its row offset from the box.
 */
#include "imaging/core/Selection.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <stdexcept>
#include <utility>

#include "imaging/core/Parallel.h"

namespace ie {

namespace {

// Largest magnitude a stored box may reach; moving a mask further clears it.
constexpr int kCoordLimit = 1 << 30;

// Whole cells covering [lo, hi) clipped to [minV, maxV), as ints, without overflow for any double.
std::pair<int, int> cellRange(double lo, double hi, int minV, int maxV) {
  // Clamping happens while the values are still doubles, since converting an out-of-range double
  // to int is undefined. For example [1.2, 3.5) within 0..10 gives the cells 1 to 4, end excluded.
  const double a = std::clamp(std::floor(lo), double(minV), double(maxV));
  const double b = std::clamp(std::ceil(hi), double(minV), double(maxV));
  return {int(a), int(b)};
}

// Half-open, so two spans that meet at one x do not both claim the sample there.
struct Span {
  double x0, x1;  // [x0, x1)
};

// Runs before a mask is built: a NaN would break the ordering std::sort relies on and the
// conversions to int. Throwing here leaves the selection as it was.
void requireFinite(const QPolygonF& pts, const char* what) {
  for (const QPointF& p : pts)
    if (!std::isfinite(p.x()) || !std::isfinite(p.y()))
      throw std::invalid_argument(std::string(what) + ": a point is not a finite number");
}

// Spans of a polygon on the horizontal line y under a fill rule.
class PolygonSpans {
 public:
  // The index wraps, so the last point joins the first and callers need not close the path.
  // Horizontal edges are dropped: they would divide by zero in the scan, and their neighbours
  // already mark the crossings. Edges are stored top to bottom, with dir keeping the original
  // direction for the winding rule.
  PolygonSpans(const QPolygonF& pts, TIEFillRule rule) : rule_(rule) {
    const int n = int(pts.size());
    for (int i = 0; i < n; ++i) {
      const QPointF a = pts[i], b = pts[(i + 1) % n];
      if (a.y() == b.y()) continue;
      edges_.push_back(a.y() < b.y() ? Edge{a.x(), a.y(), b.x(), b.y(), 1} : Edge{b.x(), b.y(), a.x(), a.y(), -1});
    }
    // Ordering by upper end lets the scan admit edges with one index that moves forward.
    std::sort(edges_.begin(), edges_.end(), [](const Edge& l, const Edge& r) { return l.y0 < r.y0; });
  }

  // Lines must be asked for in increasing y; a copy starts its own scan.
  void operator()(double y, std::vector<Span>& out) {
    // An edge counts for y0 <= y < y1. The half-open range makes a vertex shared by two edges
    // count once: at y = 2, an edge from 0 to 2 is dropped while one from 2 to 5 is admitted. An
    // edge lying wholly between two asked lines is admitted and dropped in the same call.
    out.clear();
    while (next_ < edges_.size() && edges_[next_].y0 <= y) active_.push_back(next_++);
    std::erase_if(active_, [&](std::size_t i) { return edges_[i].y1 <= y; });
    xs_.clear();
    for (std::size_t i : active_) {
      const Edge& e = edges_[i];
      const double t = (y - e.y0) / (e.y1 - e.y0);
      xs_.push_back({e.x0 + (e.x1 - e.x0) * t, e.dir});
    }
    std::sort(xs_.begin(), xs_.end(), [](const Cross& l, const Cross& r) { return l.x < r.x; });
    // A closed polygon crosses a line an even number of times, so sorted crossings pair up as
    // enter and leave.
    if (rule_ == iefrEvenOdd) {
      for (std::size_t i = 0; i + 1 < xs_.size(); i += 2) out.push_back({xs_[i].x, xs_[i + 1].x});
      return;
    }
    // A span runs from where the winding number leaves zero to where it returns. Two nested
    // squares drawn in the same direction give -1, -1, +1, +1 and so one span from the outermost
    // edges; under even-odd the inner square would be a hole.
    int wind = 0;
    double start = 0;
    for (const Cross& c : xs_) {
      const int before = wind;
      wind += c.dir;
      if (before == 0 && wind != 0) start = c.x;
      if (before != 0 && wind == 0) out.push_back({start, c.x});
    }
  }

 private:
  struct Edge {
    double x0, y0, x1, y1;
    int dir;
  };
  struct Cross {
    double x;
    int dir;
  };
  TIEFillRule rule_;
  std::vector<Edge> edges_;
  std::vector<std::size_t> active_;
  // First edge in edges_ not yet admitted. It does not go back, which is why y must not decrease
  // between calls.
  std::size_t next_ = 0;
  std::vector<Cross> xs_;
};

// A pixel read at 16 bits per channel, so that 16-bit formats keep their precision.
struct Px16 {
  int r, g, b;
};

// Multiplying by 257 maps 0..255 onto 0..65535 exactly (255 * 257 = 65535), so 8-bit and 16-bit
// pixels compare on one scale.
Px16 fetch16(const TIEBitmap& bmp, int x, int y) {
  switch (bmp.PixelFormat()) {
    case ie48RGB: {
      const std::uint16_t* p = reinterpret_cast<const std::uint16_t*>(bmp.Scanline(y)) + x * 3;
      return {p[0], p[1], p[2]};
    }
    case ie16g: {
      const int v = reinterpret_cast<const std::uint16_t*>(bmp.Scanline(y))[x];
      return {v, v, v};
    }
    default: {
      const TRGB c = bmp.GetPixel(x, y);
      return {c.r * 257, c.g * 257, c.b * 257};
    }
  }
}

// The largest channel difference, so a tolerance applies to each channel separately and not to
// their sum.
int distance16(Px16 a, Px16 b) { return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)}); }

// Coverage 0 gives orig and 255 gives res. The integer branch rounds the size of the change and
// restores its sign, so rising and falling values round alike: from 200 to 100 at coverage 128,
// the change is -((12800 + 127) / 255) = -50, giving 150.
template <class T>
T blendValue(T orig, T res, int cov) {
  if constexpr (std::is_floating_point_v<T>) {
    return orig + (res - orig) * (float(cov) / 255.f);
  } else {
    const int o = orig, r = res;
    const int d = (r - o) * cov;
    return T(o + (d >= 0 ? (d + 127) / 255 : -((-d + 127) / 255)));
  }
}

}  // namespace

// ---- canvas -------------------------------------------------------------------------------------

void TIESelection::SetCanvasSize(QSize canvas) {
  // Negative sizes become zero. Cells cut off by a smaller canvas are gone: enlarging it later
  // does not bring them back.
  canvas_ = canvas.expandedTo(QSize(0, 0));
  ClipToCanvas();
}

// ---- building -----------------------------------------------------------------------------------

template <class Spans>
TIESelection::Mask TIESelection::rasterise(const QRectF& extent, bool antialias, Spans&& spans) const {
  // Counts sample points inside the spans, on a 4 x 4 grid per pixel with antialiasing or at the
  // pixel centre without. An extent that misses the canvas returns the empty mask, which the
  // callers still pass to combine().
  Mask m;
  const auto [x0, x1] = cellRange(extent.left(), extent.right(), 0, canvas_.width());
  const auto [y0, y1] = cellRange(extent.top(), extent.bottom(), 0, canvas_.height());
  if (x1 <= x0 || y1 <= y0) return m;
  m.box = QRect(x0, y0, x1 - x0, y1 - y0);
  const int w = m.box.width();
  m.cov.assign(std::size_t(w) * m.box.height(), 0);
  const int n = antialias ? 4 : 1, full = n * n;
  // 64-bit, because a column times n may not fit an int.
  const std::int64_t kLo = std::int64_t(x0) * n, kHi = std::int64_t(x1) * n;  // sample columns [kLo, kHi)
  ParallelFor(
      y0, y1,
      [&](int from, int to) {
        // A span source may carry scan state, as PolygonSpans does. Sharing one between chunks
        // would race and feed it lines out of order.
        Spans local = spans;  // each chunk scans its own rows
        std::vector<Span> row;
        // One entry more than the width, because a span reaching the right border writes its
        // closing difference at index w.
        std::vector<int> diff(std::size_t(w) + 1);
        auto add = [&](int p0, int p1, int c) {  // c samples in each pixel of [p0, p1)
          diff[p0] += c;
          diff[p1] -= c;
        };
        for (int y = from; y < to; ++y) {
          std::fill(diff.begin(), diff.end(), 0);
          for (int s = 0; s < n; ++s) {
            // Sample lines sit at the middle of their strips: with n = 4 at y + 0.125, 0.375,
            // 0.625 and 0.875.
            local(y + (s + 0.5) / n, row);
            for (const Span& sp : row) {
              // Sample column k sits at (k + 0.5) / n; it is inside when x0 <= (k + 0.5) / n < x1.
              const std::int64_t k = std::int64_t(std::clamp(std::ceil(sp.x0 * n - 0.5), double(kLo), double(kHi)));
              const std::int64_t kEnd = std::int64_t(std::clamp(std::ceil(sp.x1 * n - 0.5), double(kLo), double(kHi)));
              if (kEnd <= k) continue;
              // The first and last pixels are counted singly and the full ones between as a range.
              // With n = 4, x0 = 0 and the span [1.3, 3.6), the samples are 5 to 13: pixel 1 gets
              // 8 - 5 = 3, pixel 3 gets 14 - 12 = 2 and pixel 2 gets 4, nine in all.
              const int p0 = int(k / n - x0), p1 = int((kEnd - 1) / n - x0);
              if (p0 == p1) {
                add(p0, p0 + 1, int(kEnd - k));
                continue;
              }
              add(p0, p0 + 1, int((p0 + x0 + 1) * std::int64_t(n) - k));
              add(p1, p1 + 1, int(kEnd - (p1 + x0) * std::int64_t(n)));
              if (p1 > p0 + 1) add(p0 + 1, p1, n);
            }
          }
          std::uint8_t* out = m.cov.data() + std::size_t(y - y0) * w;
          // The running sum of differences is the number of samples hit in the pixel. Eight of
          // sixteen become (8 * 255 + 8) / 16 = 128, and the cap keeps the result within a byte if
          // spans overlap.
          int count = 0;
          for (int x = 0; x < w; ++x) {
            count += diff[x];
            out[x] = std::uint8_t((std::min(count, full) * 255 + full / 2) / full);
          }
        }
      },
      32);
  return m;
}

// Whole cells need no sampling, so the mask is plain 255. A rectangle off the canvas still reaches
// combine(), where Replace and Intersect then clear the selection.
void TIESelection::SelectRect(const QRect& cells, TIESelectionMode mode) {
  Mask m;
  m.box = cells.normalized().intersected(CanvasRect());
  if (!m.box.isEmpty())
    m.cov.assign(std::size_t(m.box.width()) * m.box.height(), 255);
  else
    m.box = QRect();
  combine(std::move(m), mode);
}

void TIESelection::SelectPolygon(const QPolygonF& corners, TIEFillRule rule, TIESelectionMode mode, bool antialias) {
  requireFinite(corners, "SelectPolygon");
  Mask m;
  // Fewer than three corners enclose nothing and leave the mask empty, which is no error: Add and
  // Subtract then change nothing, while Replace and Intersect clear.
  if (corners.size() >= 3) m = rasterise(corners.boundingRect(), antialias, PolygonSpans(corners, rule));
  combine(std::move(m), mode);
}

void TIESelection::SelectLasso(const QPolygonF& path, TIESelectionMode mode, bool antialias) {
  // With the even-odd rule, an area the path goes around twice falls out of the selection.
  SelectPolygon(path, iefrEvenOdd, mode, antialias);
}

void TIESelection::SelectEllipse(const QRectF& box, TIESelectionMode mode, bool antialias) {
  const QRectF b = box.normalized();
  if (!std::isfinite(b.left()) || !std::isfinite(b.top()) || !std::isfinite(b.width()) || !std::isfinite(b.height()))
    throw std::invalid_argument("SelectEllipse: the box is not finite");
  Mask m;
  if (b.width() > 0 && b.height() > 0) {
    const double cx = b.center().x(), cy = b.center().y(), rx = b.width() / 2, ry = b.height() / 2;
    // The span is the chord of the ellipse at height y: with rx = ry = 5 and y three above the
    // centre, dy = -0.6 and half = 5 * 0.8 = 4. The function keeps no state between lines, so the
    // chunks' copies are independent.
    m = rasterise(b, antialias, [&](double y, std::vector<Span>& out) {
      out.clear();
      const double dy = (y - cy) / ry;
      if (dy * dy >= 1) return;
      const double half = rx * std::sqrt(1 - dy * dy);
      out.push_back({cx - half, cx + half});
    });
  }
  combine(std::move(m), mode);
}

// x and y are canvas coordinates, and origin is where the bitmap's top left pixel lies on the
// canvas. Matching is against the clicked pixel alone, so tolerance does not drift along a
// gradient.
void TIESelection::SelectMagicWand(const TIEBitmap& bmp, int x, int y, int tolerance, bool contiguous,
                                   TIESelectionMode mode, QPoint origin) {
  Mask m;
  // The part of the bitmap on the canvas, in canvas coordinates.
  const QRect area = bmp.IsEmpty() ? QRect() : bmp.Rect().translated(origin).intersected(CanvasRect());
  // A click outside the visible bitmap selects nothing, and under Replace this clears the
  // selection.
  if (!area.contains(x, y)) return combine(std::move(m), mode);
  const int w = area.width(), h = area.height();
  const int ox = area.left() - origin.x(), oy = area.top() - origin.y();  // area's corner in the bitmap
  // Brings the tolerance to the 16-bit scale of fetch16: 10 becomes 2570.
  const int limit = std::clamp(tolerance, 0, 255) * 257;
  const Px16 seed = fetch16(bmp, x - origin.x(), y - origin.y());

  // The matching pixels as runs, one list a row, found on all cores. The flood then walks from
  // run to run instead of from pixel to pixel, and no mask of the whole area is made: a large
  // even region is a few thousand runs.
  struct Run {
    int l, r;  // [l, r], area coordinates
  };
  // Whether an 8-bit channel value lies within the tolerance of the clicked pixel's channel.
  std::uint8_t okR[256], okG[256], okB[256];
  // With a seed channel of 100 and tolerance 10, entries 90 to 110 are 1. The entries are 0 or 1,
  // so the row loops can join three of them with a bitwise and instead of branches.
  for (int v = 0; v < 256; ++v) {
    okR[v] = std::abs(v * 257 - seed.r) <= limit;
    okG[v] = std::abs(v * 257 - seed.g) <= limit;
    okB[v] = std::abs(v * 257 - seed.b) <= limit;
  }
  std::vector<std::vector<Run>> rows(static_cast<std::size_t>(h));
  ParallelFor(0, h, [&](int from, int to) {
    std::vector<std::uint8_t> hit(std::size_t(w) + 1);
    for (int ay = from; ay < to; ++ay) {
      const std::uint8_t* row = bmp.Scanline(oy + ay);
      if (bmp.PixelFormat() == ie24RGB || bmp.PixelFormat() == ie32RGB) {
        const int bpp = bmp.PixelFormat() == ie24RGB ? 3 : 4;
        const std::uint8_t* p = row + std::size_t(ox) * bpp;
        // Bytes are stored blue, green, red, hence red from p[2].
        for (int ax = 0; ax < w; ++ax, p += bpp) hit[std::size_t(ax)] = okR[p[2]] & okG[p[1]] & okB[p[0]];
      } else if (bmp.PixelFormat() == ie8g) {
        const std::uint8_t* p = row + ox;
        for (int ax = 0; ax < w; ++ax) hit[std::size_t(ax)] = okR[p[ax]] & okG[p[ax]] & okB[p[ax]];
      } else {
        for (int ax = 0; ax < w; ++ax) hit[std::size_t(ax)] = distance16(fetch16(bmp, ox + ax, oy + ay), seed) <= limit;
      }
      // A stop mark past the last pixel: the loop that extends a run tests no bound and would read
      // on without it.
      hit[std::size_t(w)] = 0;
      std::vector<Run>& runs = rows[std::size_t(ay)];
      // Counted first, so that a row of many short runs holds no spare room.
      std::size_t count = hit[0];
      // Counts pixels that match while their left neighbour does not, which is where runs start: 0
      // 1 1 0 1 holds two. The final 1 strips the high bits set by the complement.
      for (int ax = 1; ax < w; ++ax) count += hit[std::size_t(ax)] & ~hit[std::size_t(ax) - 1] & 1;
      runs.reserve(count);
      for (int ax = 0; ax < w;) {
        if (!hit[std::size_t(ax)]) {
          ++ax;
          continue;
        }
        const int l = ax;
        while (hit[std::size_t(ax)]) ++ax;
        runs.push_back({l, ax - 1});
      }
    }
  });

  // Which runs are selected: all of them, or those the clicked pixel's run reaches through runs that
  // overlap in the row above or below (4-neighbours).
  std::vector<std::vector<std::uint8_t>> taken(static_cast<std::size_t>(h));
  int top = h, bottom = -1, left = w, right = -1;
  // Grows the box of the selected runs. It is called from the calling thread alone, so the shared
  // extremes need no lock.
  auto take = [&](int ay, std::size_t i) {
    const Run& r = rows[std::size_t(ay)][i];
    top = std::min(top, ay);
    bottom = std::max(bottom, ay);
    left = std::min(left, r.l);
    right = std::max(right, r.r);
  };
  if (contiguous) {
    for (int ay = 0; ay < h; ++ay) taken[std::size_t(ay)].assign(rows[std::size_t(ay)].size(), 0);
    const int sx = x - area.left(), sy = y - area.top();
    const std::vector<Run>& seedRow = rows[std::size_t(sy)];
    // Runs in a row are disjoint and ascend, so the first one whose right end is not before sx is
    // the one holding the clicked pixel.
    const auto it = std::lower_bound(seedRow.begin(), seedRow.end(), sx, [](const Run& r, int v) { return r.r < v; });
    // The clicked pixel always matches itself, so its run exists.
    std::vector<std::pair<int, std::size_t>> stack{{sy, std::size_t(it - seedRow.begin())}};
    // Runs are marked when pushed, not when popped, so a run reachable from several neighbours
    // enters the stack once.
    taken[std::size_t(sy)][stack.back().second] = 1;
    while (!stack.empty()) {
      const auto [ay, i] = stack.back();
      stack.pop_back();
      take(ay, i);
      const Run run = rows[std::size_t(ay)][i];
      for (const int ny : {ay - 1, ay + 1}) {
        if (ny < 0 || ny >= h) continue;
        const std::vector<Run>& next = rows[std::size_t(ny)];
        std::vector<std::uint8_t>& done = taken[std::size_t(ny)];
        auto j =
            std::size_t(std::lower_bound(next.begin(), next.end(), run.l, [](const Run& r, int v) { return r.r < v; }) -
                        next.begin());
        // For the run [3, 6] and neighbours [0, 1], [3, 4], [6, 9] and [11, 12], the search starts
        // at [3, 4], takes [6, 9] and stops at 11. A run starting at 7 would touch only diagonally
        // and is not taken.
        for (; j < next.size() && next[j].l <= run.r; ++j)
          if (!done[j]) {
            done[j] = 1;
            stack.push_back({ny, j});
          }
      }
    }
  } else {
    for (int ay = 0; ay < h; ++ay) {
      taken[std::size_t(ay)].assign(rows[std::size_t(ay)].size(), 1);
      for (std::size_t i = 0; i < rows[std::size_t(ay)].size(); ++i) take(ay, i);
    }
  }
  if (bottom >= 0) {
    // The mask of just the selected runs' box, written on all cores.
    m.box = QRect(area.left() + left, area.top() + top, right - left + 1, bottom - top + 1);
    const int bw = m.box.width();
    // resize() fills with zero, so the gaps between runs need no writing.
    m.cov.resize(std::size_t(bw) * m.box.height());
    ParallelFor(top, bottom + 1, [&](int from, int to) {
      for (int ay = from; ay < to; ++ay) {
        // Shifted by left so that runs can be written at their area columns directly.
        std::uint8_t* out = m.cov.data() + std::size_t(ay - top) * bw - left;
        const std::vector<Run>& runs = rows[std::size_t(ay)];
        const std::vector<std::uint8_t>& done = taken[std::size_t(ay)];
        for (std::size_t i = 0; i < runs.size(); ++i)
          if (done[i]) std::memset(out + runs[i].l, 255, std::size_t(runs[i].r - runs[i].l + 1));
      }
    });
  }
  combine(std::move(m), mode);
}

// The other selection may have a larger canvas, so only its part on this canvas is used. The mask
// is a full copy made before anything changes, so combining a selection with itself works too.
void TIESelection::Combine(const TIESelection& other, TIESelectionMode mode) {
  Mask m{other.bounds_.intersected(CanvasRect()), {}};
  if (m.box.isEmpty()) {
    m.box = QRect();
  } else {
    m.cov.resize(std::size_t(m.box.width()) * m.box.height());
    for (int y = m.box.top(); y <= m.box.bottom(); ++y)
      std::memcpy(m.cov.data() + std::size_t(y - m.box.top()) * m.box.width(),
                  other.cov_.data() + std::size_t(y - other.bounds_.top()) * other.bounds_.width() +
                      (m.box.left() - other.bounds_.left()),
                  std::size_t(m.box.width()));
  }
  combine(std::move(m), mode);
}

// Expects a mask already clipped to the canvas with box width * height bytes, or an empty box with
// no bytes. An early return is allowed only where the selection stays untouched; the other paths
// must reach trim().
void TIESelection::combine(Mask m, TIESelectionMode mode) {
  switch (mode) {
    case iesmReplace:
      bounds_ = m.box;
      cov_ = std::move(m.cov);
      break;
    case iesmAdd: {
      if (m.box.isEmpty()) return;
      if (bounds_.isEmpty()) {
        bounds_ = m.box;
        cov_ = std::move(m.cov);
        break;
      }
      const QRect u = bounds_.united(m.box);
      std::vector<std::uint8_t> out(std::size_t(u.width()) * u.height(), 0);
      for (int y = u.top(); y <= u.bottom(); ++y) {
        // Subtracting the left edge lets o, a and b all be indexed by canvas x, though their rows
        // start at different columns.
        std::uint8_t* o = out.data() + std::size_t(y - u.top()) * u.width() - u.left();
        if (y >= bounds_.top() && y <= bounds_.bottom()) {
          const std::uint8_t* a = cov_.data() + std::size_t(y - bounds_.top()) * bounds_.width() - bounds_.left();
          for (int x = bounds_.left(); x <= bounds_.right(); ++x) o[x] = a[x];
        }
        if (y >= m.box.top() && y <= m.box.bottom()) {
          const std::uint8_t* b = m.cov.data() + std::size_t(y - m.box.top()) * m.box.width() - m.box.left();
          // The larger coverage wins: 100 and 180 give 180. A sum would harden soft edges each
          // time the same shape is added.
          for (int x = m.box.left(); x <= m.box.right(); ++x) o[x] = std::max(o[x], b[x]);
        }
      }
      bounds_ = u;
      cov_ = std::move(out);
      break;
    }
    case iesmSubtract:
    case iesmIntersect: {
      const QRect both = bounds_.intersected(m.box);
      if (mode == iesmIntersect) {
        std::vector<std::uint8_t> out;
        if (!both.isEmpty()) {
          out.resize(std::size_t(both.width()) * both.height());
          for (int y = both.top(); y <= both.bottom(); ++y)
            for (int x = both.left(); x <= both.right(); ++x) {
              const std::uint8_t b = m.cov[std::size_t(y - m.box.top()) * m.box.width() + (x - m.box.left())];
              // Coverage() still has to look up the old mask here, so bounds_ and cov_ are
              // replaced after the loops.
              out[std::size_t(y - both.top()) * both.width() + (x - both.left())] = std::min(Coverage(x, y), b);
            }
        }
        bounds_ = both.isEmpty() ? QRect() : both;
        cov_ = std::move(out);
        break;
      }
      // Works in place because cells outside the overlap cannot change. Without an overlap the
      // rectangle is null, its bottom lies above its top, and the loop does not run.
      for (int y = both.top(); y <= both.bottom(); ++y)
        for (int x = both.left(); x <= both.right(); ++x) {
          std::uint8_t& a = cov_[std::size_t(y - bounds_.top()) * bounds_.width() + (x - bounds_.left())];
          const int b = m.cov[std::size_t(y - m.box.top()) * m.box.width() + (x - m.box.left())];
          // Scales by the part not removed: 200 less a coverage of 128 is (200 * 127 + 127) / 255
          // = 100, and a coverage of 255 gives 0.
          a = std::uint8_t((a * (255 - b) + 127) / 255);
        }
      break;
    }
  }
  trim();
}

// Restores the invariant that the first and last rows and columns of the box hold a nonzero cell,
// and that an empty selection is a null box without bytes. IsEmpty() tests and the returned bounds
// stay meaningful only if mask edits end here.
void TIESelection::trim() {
  if (bounds_.isEmpty() || cov_.empty()) {
    Clear();
    return;
  }
  const int w = bounds_.width(), h = bounds_.height();
  int top = h, bottom = -1, left = w, right = -1;
  for (int y = 0; y < h; ++y) {
    const std::uint8_t* row = cov_.data() + std::size_t(y) * w;
    int l = 0;
    while (l < w && !row[l]) ++l;
    if (l == w) continue;
    // Needs no lower bound: the row is known to hold a nonzero cell at l.
    int r = w - 1;
    while (!row[r]) --r;
    top = std::min(top, y);
    bottom = y;
    left = std::min(left, l);
    right = std::max(right, r);
  }
  if (bottom < 0) {
    Clear();
    return;
  }
  if (top == 0 && left == 0 && bottom == h - 1 && right == w - 1) return;
  // A box at (5, 5) with content in rows 2 to 4 and columns 3 to 7 becomes one at (8, 7), 5 wide
  // and 3 high.
  const QRect nb(bounds_.left() + left, bounds_.top() + top, right - left + 1, bottom - top + 1);
  std::vector<std::uint8_t> out(std::size_t(nb.width()) * nb.height());
  for (int y = 0; y < nb.height(); ++y)
    std::memcpy(out.data() + std::size_t(y) * nb.width(), cov_.data() + std::size_t(y + top) * w + left,
                std::size_t(nb.width()));
  bounds_ = nb;
  cov_ = std::move(out);
}

void TIESelection::Clear() {
  bounds_ = QRect();
  // Swapping with a temporary gives the memory back, whereas clear() would keep the capacity.
  std::vector<std::uint8_t>().swap(cov_);
}

void TIESelection::SelectAll() { SelectRect(CanvasRect(), iesmReplace); }

// Covers the whole canvas, since cells outside the old box turn from 0 to 255. Soft edges mirror,
// 100 becoming 155, and parts of the mask moved off the canvas are lost.
void TIESelection::Invert() {
  const QRect c = CanvasRect();
  if (c.isEmpty()) {
    Clear();
    return;
  }
  std::vector<std::uint8_t> out(std::size_t(c.width()) * c.height());
  for (int y = 0; y < c.height(); ++y)
    for (int x = 0; x < c.width(); ++x) out[std::size_t(y) * c.width() + x] = std::uint8_t(255 - Coverage(x, y));
  bounds_ = c;
  cov_ = std::move(out);
  trim();
}

void TIESelection::Translate(int dx, int dy) {
  if (IsEmpty()) return;
  // Summed in 64 bits so that a large offset cannot overflow before the limit is tested.
  const std::int64_t l = std::int64_t(bounds_.left()) + dx, t = std::int64_t(bounds_.top()) + dy;
  const std::int64_t r = l + bounds_.width(), b = t + bounds_.height();
  if (l < -kCoordLimit || t < -kCoordLimit || r > kCoordLimit || b > kCoordLimit) {
    Clear();
    return;
  }
  // Moves the box alone and leaves the bytes in place. Nothing is clipped, so the selection may
  // lie partly or wholly off the canvas until ClipToCanvas() runs.
  bounds_.translate(dx, dy);
}

void TIESelection::ClipToCanvas() { ClipTo(CanvasRect()); }

void TIESelection::ClipTo(const QRect& r) {
  if (IsEmpty()) return;
  const QRect c = bounds_.intersected(r);
  if (c == bounds_) return;
  if (c.isEmpty()) {
    Clear();
    return;
  }
  std::vector<std::uint8_t> out(std::size_t(c.width()) * c.height());
  for (int y = 0; y < c.height(); ++y)
    std::memcpy(out.data() + std::size_t(y) * c.width(),
                cov_.data() + std::size_t(c.top() - bounds_.top() + y) * bounds_.width() + (c.left() - bounds_.left()),
                std::size_t(c.width()));
  bounds_ = c;
  cov_ = std::move(out);
  // The part that is left may have blank borders, or hold no selected cell at all.
  trim();
}

// ---- outline ------------------------------------------------------------------------------------

std::vector<QPolygon> TIESelection::Outline() const {
  // Cells below kInsideLevel count as outside, so a selection made of faint cells alone has no
  // loops. Edges are first marked for all vertices, then followed and erased one loop at a time.
  std::vector<QPolygon> loops;
  if (IsEmpty()) return loops;
  const int w = bounds_.width(), h = bounds_.height(), vw = w + 1;
  // Directed boundary edges with the selected cell on their right (y down), as bits on the
  // vertex they start from. Vertex (x, y) has the cells a = (x-1, y-1), b = (x, y-1),
  // c = (x-1, y) and d = (x, y) around it; it starts an edge right when d is in and b is not,
  // down when c is in and d is not, left when a is in and c is not, and up when b is in and a is
  // not. Made a row of vertices at a time from two rows of cells, without branches.
  constexpr std::uint8_t R = 1, D = 2, L = 4, U = 8;
  // Every row of vertices is written below, so the buffer starts uninitialised.
  const std::unique_ptr<std::uint8_t[]> edges(new std::uint8_t[std::size_t(vw) * (h + 1)]);
  std::uint8_t* out = edges.get();
  auto v = [&](int x, int y) -> std::uint8_t& { return out[std::size_t(y) * vw + x]; };
  // Rows of vertices on all cores, each from the two rows of cells around it. The loops work on
  // local copies of the sizes and pointers, which lets the compiler vectorise them.
  const std::uint8_t* cells = cov_.data();
  ParallelFor(
      0, h + 1,
      [cells, out, w, h, vw](int from, int to) {
        // Rows of cells as 0/1, padded with an empty cell on each side: row[k] is cell k - 1.
        std::vector<std::uint8_t> above(std::size_t(w) + 2, 0), here(std::size_t(w) + 2, 0);
        // Rows beyond the mask load as empty cells, which is what produces edges along the border
        // of the box.
        auto load = [cells, w, h](std::uint8_t* dst, int y) {
          if (y < 0 || y >= h) {
            std::memset(dst, 0, std::size_t(w) + 2);
            return;
          }
          const std::uint8_t* c = cells + std::size_t(y) * w;
          for (int x = 0; x < w; ++x) dst[x + 1] = c[x] >= kInsideLevel ? 1 : 0;
        };
        std::uint8_t* up = above.data();
        std::uint8_t* dn = here.data();
        // A chunk reloads the row above its first one, so it depends on no other chunk.
        load(up, from - 1);
        for (int y = from; y < to; ++y) {
          load(dn, y);
          std::uint8_t* row = out + std::size_t(y) * vw;
          // Eight vertices at a time, one byte each: the cells are 0 or 1, so no bit leaves its byte.
          constexpr std::uint64_t kOnes = 0x0101010101010101ull;
          int x = 0;
          // The reads of b and d end at byte x + 8, at most w + 1, which is the last padding cell.
          // The writes end at vertex w.
          for (; x + 8 <= w + 1; x += 8) {
            std::uint64_t a, b, c, d;
            std::memcpy(&a, up + x, 8);
            std::memcpy(&b, up + x + 1, 8);
            std::memcpy(&c, dn + x, 8);
            std::memcpy(&d, dn + x + 1, 8);
            const std::uint64_t bits =
                (d & ~b & kOnes) | (c & ~d & kOnes) << 1 | (a & ~c & kOnes) << 2 | (b & ~a & kOnes) << 3;
            std::memcpy(row + x, &bits, 8);
          }
          for (; x <= w; ++x) {
            const unsigned a = up[x], b = up[x + 1], c = dn[x], d = dn[x + 1];
            row[x] = std::uint8_t((d & ~b & 1u) | (c & ~d & 1u) << 1 | (a & ~c & 1u) << 2 | (b & ~a & 1u) << 3);
          }
          // The cells below this row of vertices are the cells above the next.
          std::swap(up, dn);
        }
      },
      64);
  // The bits are in clockwise order, right, down, left, up, so a turn is a shift by one with a
  // wrap at the end.
  auto rightOf = [](std::uint8_t d) -> std::uint8_t { return d == U ? R : std::uint8_t(d << 1); };
  auto leftOf = [](std::uint8_t d) -> std::uint8_t { return d == R ? U : std::uint8_t(d >> 1); };
  // At a vertex where two selected cells meet only at a corner, turning right keeps to the cell
  // the path came along, so diagonal neighbours get loops of their own.
  auto pick = [&](std::uint8_t bits, std::uint8_t in) -> std::uint8_t {
    // Tries a right turn, then straight on, then a left turn. Going straight back is not an
    // option.
    for (std::uint8_t d : {rightOf(in), in, leftOf(in)})
      if (bits & d) return d;
    return 0;
  };
  const QPoint off = bounds_.topLeft();
  for (int sy = 0; sy <= h; ++sy)
    for (int sx = 0; sx <= w; ++sx) {
      // Most vertices start no edge: skip them eight at a time.
      const std::uint8_t* row = out + std::size_t(sy) * vw;
      while (sx + 8 <= vw) {
        std::uint64_t word;
        std::memcpy(&word, row + sx, 8);
        if (word) break;
        sx += 8;
      }
      // The skip may have run past the row's last vertex.
      if (sx > w) break;
      // A loop rather than a single test, because a vertex where two cells touch at a corner can
      // start two edges that belong to different loops.
      while (v(sx, sy)) {
        std::uint8_t& startBits = v(sx, sy);
        const std::uint8_t first = (startBits & R) ? R : (startBits & D) ? D : (startBits & L) ? L : U;
        startBits &= std::uint8_t(~first);
        QPolygon loop;
        int x = sx, y = sy;
        std::uint8_t dir = first;
        for (;;) {
          x += dir == R ? 1 : dir == L ? -1 : 0;
          y += dir == D ? 1 : dir == U ? -1 : 0;
          std::uint8_t& bits = v(x, y);
          std::uint8_t next;
          if (x == sx && y == sy) {
            // The starting edge was erased when the walk began, so it is offered again here. If it
            // is chosen the loop is closed; otherwise the path merely passes through a shared
            // corner and goes on.
            next = pick(std::uint8_t(bits | first), dir);
            if (next == first) {
              // The start is a point of the polygon only if the path turns there.
              if (dir != first) loop.prepend(QPoint(sx, sy) + off);
              break;
            }
          } else {
            next = pick(bits, dir);
          }
          if (!next) break;  // cannot happen on a consistent edge set
          bits &= std::uint8_t(~next);
          // Points are stored at turns only, so a straight side costs no more however long it is.
          // A single selected cell gives four points, and the first is not repeated at the end.
          if (next != dir) loop.append(QPoint(x, y) + off);
          dir = next;
        }
        loops.push_back(std::move(loop));
      }
    }
  return loops;
}

// ---- used by operations -------------------------------------------------------------------------

TIEBitmap TIESelection::MaskBitmap(const QRect& area) const {
  if (area.isEmpty()) return TIEBitmap();
  TIEBitmap m(area.width(), area.height(), ie8g);
  // The area may reach beyond the selection's box, and rows are copied for the shared part alone.
  // Soft coverage is kept as grey levels, without a threshold.
  const QRect both = area.intersected(bounds_);
  for (int y = both.top(); y <= both.bottom() && !both.isEmpty(); ++y)
    std::memcpy(m.Scanline(y - area.top()) + (both.left() - area.left()),
                cov_.data() + std::size_t(y - bounds_.top()) * bounds_.width() + (both.left() - bounds_.left()),
                std::size_t(both.width()));
  return m;
}

// Expects result to hold the operation applied to the whole bitmap, and puts the original back in
// proportion to the coverage missing. The checks come before the first write, so a throw leaves
// result unchanged.
void TIESelection::BlendInside(TIEBitmap& result, const TIEBitmap& original, QPoint origin) const {
  if (result.Width() != original.Width() || result.Height() != original.Height() ||
      result.PixelFormat() != original.PixelFormat())
    throw std::invalid_argument("BlendInside: the result and the original differ in size or format");
  const TIEPixelFormat pf = result.PixelFormat();
  // Palette indices copied from the original mean the same colour only under the same palette.
  if (pf == ie8p && result.Palette() != original.Palette())
    throw std::invalid_argument("BlendInside: the result and the original have different palettes");
  if (result.IsEmpty()) return;
  const int w = result.Width(), h = result.Height();
  const bool alpha = result.HasAlphaChannel() || original.HasAlphaChannel();
  // Done before the parallel loop, so that the chunks find the channel present instead of several
  // threads asking for it first.
  if (alpha) result.AlphaChannel();  // opaque where the operation gave none
  // Per row the coverage of the bitmap's pixels; rows the mask does not reach are the original.
  const QRect mine = bounds_.translated(-origin).intersected(result.Rect());
  // The two bitmaps may pad their rows differently, so the shorter length bounds the copy.
  const std::size_t rowBytes = std::size_t(std::min(result.RowLen(), original.RowLen()));
  ParallelFor(0, h, [&](int from, int to) {
    std::vector<std::uint8_t> cover(std::size_t(w), 0);
    for (int y = from; y < to; ++y) {
      std::uint8_t* r = result.Scanline(y);
      const std::uint8_t* o = original.Scanline(y);
      TIEBitmap* ra = alpha ? result.AlphaChannel() : nullptr;
      if (mine.isEmpty() || y < mine.top() || y > mine.bottom()) {
        std::memcpy(r, o, rowBytes);
        if (ra) {
          std::uint8_t* a = ra->Scanline(y);
          for (int x = 0; x < w; ++x) a[x] = original.Alpha(x, y);
        }
        continue;
      }
      // The buffer is reused from row to row. Pixels beside the mask must read 0 so that they get
      // the original back.
      std::fill(cover.begin(), cover.end(), 0);
      std::memcpy(cover.data() + mine.left(),
                  cov_.data() + std::size_t(y + origin.y() - bounds_.top()) * bounds_.width() +
                      (mine.left() + origin.x() - bounds_.left()),
                  std::size_t(mine.width()));
      const std::uint8_t* c = cover.data();
      switch (pf) {
        // One bit cannot hold a mixture, so the coverage is cut at kInsideLevel. Pixel 10 is in
        // byte 1 under the bit 0x80 >> 2 = 0x20.
        case ie1g:
          for (int x = 0; x < w; ++x)
            if (c[x] < kInsideLevel) {
              const std::uint8_t bit = std::uint8_t(0x80 >> (x & 7));
              r[x >> 3] = std::uint8_t((r[x >> 3] & ~bit) | (o[x >> 3] & bit));
            }
          break;
        // Indices cannot be averaged, as the entry between two of them may be any colour.
        case ie8p:
          for (int x = 0; x < w; ++x)
            if (c[x] < kInsideLevel) r[x] = o[x];
          break;
        case ie8g:
        case ie24RGB:
        case ie32RGB:
        case ieCMYK: {
          const int bpp = BitsPerPixel(pf) / 8;
          for (int x = 0; x < w; ++x)
            if (c[x] != 255)
              for (int k = x * bpp; k < (x + 1) * bpp; ++k) r[k] = blendValue(o[k], r[k], c[x]);
          break;
        }
        case ieCIELab:
          for (int x = 0; x < w; ++x) {
            if (c[x] == 255) continue;
            r[x * 3] = blendValue(o[x * 3], r[x * 3], c[x]);
            // These two channels are signed bytes. Halfway from -1 (stored as 255) to 1 is 0, but
            // blending the stored bytes would give 128, which reads as -128.
            for (int k = 1; k < 3; ++k)
              r[x * 3 + k] = std::uint8_t(blendValue(std::int8_t(o[x * 3 + k]), std::int8_t(r[x * 3 + k]), c[x]));
          }
          break;
        case ie16g:
        case ie48RGB: {
          const int n = pf == ie16g ? 1 : 3;
          auto* r16 = reinterpret_cast<std::uint16_t*>(r);
          const auto* o16 = reinterpret_cast<const std::uint16_t*>(o);
          for (int x = 0; x < w; ++x)
            if (c[x] != 255)
              for (int k = x * n; k < (x + 1) * n; ++k) r16[k] = blendValue(o16[k], r16[k], c[x]);
          break;
        }
        // Floats are mixed without rounding or limits, so values beyond the usual range survive.
        case ie32f: {
          auto* rf = reinterpret_cast<float*>(r);
          const auto* of = reinterpret_cast<const float*>(o);
          for (int x = 0; x < w; ++x)
            if (c[x] != 255) rf[x] = blendValue(of[x], rf[x], c[x]);
          break;
        }
        case ieNull:
          break;
      }
      // Alpha follows the same coverage as the colour, otherwise unselected pixels would keep the
      // transparency the operation gave them.
      if (ra) {
        std::uint8_t* a = ra->Scanline(y);
        for (int x = 0; x < w; ++x)
          if (c[x] != 255) a[x] = blendValue(original.Alpha(x, y), a[x], c[x]);
      }
    }
  });
}

}  // namespace ie
