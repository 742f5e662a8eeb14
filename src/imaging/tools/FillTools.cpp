/*
 * Finds the pixels a flood fill covers and writes the fill into them. FloodFillRegion averages a
 * reference colour, marks matching pixels in a byte map, narrows or widens that map when asked,
 * and returns it with its bounds and the byte value that means inside. FillAt binds a paint
 * surface, takes that region, saves the undo state and then writes the pixels, weighted by the
 * selection. Rows can be split between threads because each output row is written by one thread.
 */
#include "imaging/tools/FillTools.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "imaging/core/Parallel.h"

namespace ie {

namespace {

// Pixels of a row as RGB, without a call per pixel for the common formats.
void readRow(const TIEBitmap& bmp, int y, std::vector<TRGB>& out) {
  const int w = bmp.Width();
  out.resize(w);
  const std::uint8_t* row = bmp.Scanline(y);
  switch (bmp.PixelFormat()) {
    case ie24RGB:
      std::memcpy(out.data(), row, std::size_t(w) * 3);
      break;
    case ie32RGB:
      for (int x = 0; x < w; ++x) out[x] = TRGB{row[x * 4], row[x * 4 + 1], row[x * 4 + 2]};
      break;
    case ie8g:
      for (int x = 0; x < w; ++x) out[x] = TRGB{row[x], row[x], row[x]};
      break;
    default:
      for (int x = 0; x < w; ++x) out[x] = bmp.GetPixel(x, y);
  }
}

// The first and last index of the run of 1 bytes through row[i], eight bytes at a time.
int runStart(const std::uint8_t* row, int i) {
  // row[i] must already be 1. Eight bytes equal to 1 make the same 64-bit number in either byte
  // order, and memcpy reads them without needing alignment.
  constexpr std::uint64_t ones = 0x0101010101010101ull;
  while (i >= 8) {
    std::uint64_t v;
    std::memcpy(&v, row + i - 8, 8);
    if (v != ones) break;
    i -= 8;
  }
  while (i > 0 && row[i - 1] == 1) --i;
  return i;
}

int runEnd(const std::uint8_t* row, int i, int w) {
  constexpr std::uint64_t ones = 0x0101010101010101ull;
  // The bytes looked at are i + 1 to i + 8, so i + 9 <= w keeps the read within the row.
  while (i + 9 <= w) {
    std::uint64_t v;
    std::memcpy(&v, row + i + 1, 8);
    if (v != ones) break;
    i += 8;
  }
  while (i < w - 1 && row[i + 1] == 1) ++i;
  return i;
}

}  // namespace

TIEFloodRegion FloodFillRegion(const TIEBitmap& bmp, int x, int y, int tolerance, int sampleSize, bool contiguous,
                               bool maxFilter) {
  TIEFloodRegion region;
  const int w = bmp.Width(), h = bmp.Height();
  if (bmp.IsEmpty() || x < 0 || y < 0 || x >= w || y >= h) return region;
  region.width = w;

  // Reference colour: the average of the sample square around the click.
  const int half = sampleSize >= 2 ? sampleSize / 2 : 0;
  long sr = 0, sg = 0, sb = 0, n = 0;
  for (int yy = std::max(0, y - half); yy <= std::min(h - 1, y + half); ++yy)
    for (int xx = std::max(0, x - half); xx <= std::min(w - 1, x + half); ++xx) {
      const TRGB p = bmp.GetPixel(xx, yy);
      sr += p.r;
      sg += p.g;
      sb += p.b;
      ++n;
    }
  // Adding n / 2 rounds to the nearest value: a sum of 14 over 4 pixels gives (14 + 2) / 4 = 4.
  // Near the border the square is clipped, and n counts the pixels really read.
  const int R = int((sr + n / 2) / n), G = int((sg + n / 2) / n), B = int((sb + n / 2) / n);
  const int tol = std::max(tolerance, 0);

  std::vector<std::uint8_t> m(std::size_t(w) * h);
  ParallelFor(
      0, h,
      [&](int from, int to) {
        std::vector<TRGB> row;
        for (int yy = from; yy < to; ++yy) {
          std::uint8_t* out = m.data() + std::size_t(yy) * w;
          // No channel can differ by more than 255, so the pixels need not be read.
          if (tol >= 255) {
            std::memset(out, 1, w);
            continue;
          }
          readRow(bmp, yy, row);
          for (int xx = 0; xx < w; ++xx) {
            const TRGB p = row[xx];
            const int d = std::max({std::abs(p.r - R), std::abs(p.g - G), std::abs(p.b - B)});
            out[xx] = d <= tol;
          }
        }
      },
      8);

  std::uint8_t on = 1;
  if (contiguous) {
    // Scanline fill over the match map: reached pixels become 2.
    std::vector<std::pair<int, int>> stack{{x, y}};
    while (!stack.empty()) {
      const auto [sx, sy] = stack.back();
      stack.pop_back();
      std::uint8_t* row = m.data() + std::size_t(sy) * w;
      // The same run can be pushed from the rows above and below; by the second time it holds 2
      // and is passed over.
      if (row[sx] != 1) continue;
      const int l = int(runStart(row, sx));
      const int r = int(runEnd(row, sx, w));
      std::memset(row + l, 2, r - l + 1);
      for (const int ny : {sy - 1, sy + 1}) {
        if (ny < 0 || ny >= h) continue;
        const std::uint8_t* nrow = m.data() + std::size_t(ny) * w;
        for (int i = l; i <= r;) {
          const void* hit = std::memchr(nrow + i, 1, r - i + 1);
          if (!hit) break;
          i = int(static_cast<const std::uint8_t*>(hit) - nrow);
          stack.emplace_back(i, ny);
          // The pixel after the run is known not to be 1, so the search goes on behind it: a run
          // ending at 7 continues at 9.
          i = runEnd(nrow, i, w) + 2;
        }
      }
    }
    // The 1s left over are pixels that match but were not reached, so 2 now means inside.
    on = 2;
  }

  if (maxFilter) {
    // A second map is needed, because growing in place would let new pixels grow again. Each
    // output row gathers from itself and the rows above and below, so no two threads write the
    // same row.
    std::vector<std::uint8_t> grown(m.size());
    const std::uint8_t was = on;
    on = 1;
    ParallelFor(0, h, [&](int from, int to) {
      for (int yy = from; yy < to; ++yy) {
        std::uint8_t* out = grown.data() + std::size_t(yy) * w;
        for (int ny = std::max(0, yy - 1); ny <= std::min(h - 1, yy + 1); ++ny) {
          const std::uint8_t* in = m.data() + std::size_t(ny) * w;
          for (int xx = 0; xx < w; ++xx) {
            if (in[xx] != was) continue;
            out[xx] = 1;
            if (xx > 0) out[xx - 1] = 1;
            if (xx < w - 1) out[xx + 1] = 1;
          }
        }
      }
    });
    m.swap(grown);
  }

  // Bounds of the region, row by row.
  std::vector<QRect> rows(h);
  ParallelFor(0, h, [&](int from, int to) {
    for (int yy = from; yy < to; ++yy) {
      const std::uint8_t* row = m.data() + std::size_t(yy) * w;
      const std::uint8_t* first = static_cast<const std::uint8_t*>(std::memchr(row, on, w));
      if (!first) continue;
      int last = w - 1;
      while (row[last] != on) --last;
      rows[yy] = QRect(int(first - row), yy, last - int(first - row) + 1, 1);
    }
  });
  for (const QRect& r : rows) region.bounds |= r;
  region.inside = std::move(m);
  region.On = on;
  return region;
}

void TIEFloodFillTool::Begin(const TIEToolEvent& e) {
  if (!(e.Buttons & Qt::LeftButton)) return;
  FillAt(e.Canvas);
}

bool TIEFloodFillTool::FillAt(QPointF canvas) {
  TIEPaintSurface surface;
  if (!surface.Bind(env_)) return false;
  const QPointF b = surface.ToBitmap(canvas);
  const int x = int(std::floor(b.x())), y = int(std::floor(b.y()));
  TIEBitmap& bmp = surface.Bitmap();
  const TIEFloodRegion region = FloodFillRegion(bmp, x, y, Tolerance, SampleSize, Contiguous, MaxFilter);
  if (region.bounds.isEmpty()) return false;
  // The region is empty for a click outside the bitmap, so x and y are valid here.
  if (surface.HasSelection() && !surface.SelectionAt(x, y)) return false;
  // Saved once the fill is sure to go ahead, and before the alpha channel or the pixels change.
  env_.SaveUndo(ToolUndoCaption(kind_ == ColorFill ? "Fill" : "Alpha Fill", env_.UndoCount()));

  const int fillAlpha = std::clamp(kind_ == ColorFill ? ColorFillAlpha : AlphaFillValue, 0, 255);
  if (kind_ == AlphaFill || fillAlpha < 255) surface.EnsureAlpha();
  // Bind detached the pixels before the undo save; this does so again after it, so that the
  // threads below write to pixels that are the layer's own.
  bmp.Detach();
  if (TIEBitmap* a = bmp.HasAlphaChannel() ? bmp.AlphaChannel() : nullptr) a->Detach();
  const TColor c = ColorToRGB(ColorFillValue);
  const TRGBA fill{std::uint8_t(GetBValue(c)), std::uint8_t(GetGValue(c)), std::uint8_t(GetRValue(c)),
                   std::uint8_t(fillAlpha)};
  const QRect r = region.bounds;
  const bool direct =
      kind_ == ColorFill && bmp.PixelFormat() == ie24RGB && !bmp.HasAlphaChannel() && !surface.HasSelection();
  const TRGB fill24{fill.b, fill.g, fill.r};
  ParallelFor(r.top(), r.bottom() + 1, [&](int from, int to) {
    for (int yy = from; yy < to; ++yy) {
      if (direct) {
        const std::uint8_t* in = region.inside.data() + std::size_t(yy) * region.width;
        TRGB* row = reinterpret_cast<TRGB*>(bmp.Scanline(yy));
        for (int xx = r.left(); xx <= r.right(); ++xx)
          if (in[xx] == region.On) row[xx] = fill24;
        continue;
      }
      for (int xx = r.left(); xx <= r.right(); ++xx) {
        if (!region.Contains(xx, yy)) continue;
        const int s = surface.SelectionAt(xx, yy);
        if (!s) continue;
        TRGBA out = fill;
        if (kind_ == AlphaFill) {
          out = surface.Read(xx, yy);
          // The 127 with the sign of the change rounds to nearest, as the division drops the
          // fraction: alpha 200 towards 0 at coverage 128 gives 200 + (-25600 - 127) / 255 = 100.
          // At coverage 255 the result is exactly fillAlpha.
          out.a = std::uint8_t(out.a + ((fillAlpha - out.a) * s + (fillAlpha > out.a ? 127 : -127)) / 255);
        } else if (s < 255) {
          const TRGBA d = surface.Read(xx, yy);
          auto mix = [s](int a, int b) { return std::uint8_t(a + ((b - a) * s + (b > a ? 127 : -127)) / 255); };
          out = TRGBA{mix(d.b, fill.b), mix(d.g, fill.g), mix(d.r, fill.r), mix(d.a, fill.a)};
        }
        surface.Write(xx, yy, out);
      }
    }
  });
  // No tile was touched, so the surface holds no backup: taking the fill back depends on the undo
  // state saved above.
  surface.AddDirty(r);
  surface.Commit();
  return true;
}

}  // namespace ie
