/*
 * Turns pointer events into dabs and blends them pixel by pixel into the current image layer
 * through a bound paint surface. Begin resolves the two colours and lays the first dab; Move and
 * End hand new positions to walkTo, which spaces further dabs along the path and carries the
 * leftover distance between events. dabAt works out footprint and coverage, asks the virtual
 * fillColor for the pixel's source and blends it. The clone brush reuses all of this and replaces
 * the start test and the fill. Surface calls need an order: Bind, then Touch before pixels change,
 * Flush after each event, and finally Commit or Restore before Unbind.
 */
#include "imaging/tools/BrushTool.h"

#include <QLineF>
#include <algorithm>
#include <cmath>

#include "imaging/core/Parallel.h"

namespace ie {

namespace {

// A well-mixed hash of a pixel and a dab: the scatter of spray dabs, the same on every run.
std::uint32_t scatter(int x, int y, int dab) {
  // The dab number takes part, so overlapping dabs hit different pixels. Unsigned products wrap,
  // which also makes negative coordinates harmless here. The shifts below fold high bits into the
  // low ones, which matter because the caller takes the result modulo 100.
  std::uint32_t h = std::uint32_t(x) * 0x9E3779B1u ^ std::uint32_t(y) * 0x85EBCA77u ^ std::uint32_t(dab) * 0xC2B2AE3Du;
  h ^= h >> 15;
  h *= 0x2C1B3C6Du;
  h ^= h >> 12;
  h *= 0x297A2D39u;
  h ^= h >> 15;
  return h;
}

// Remainder in 0..m-1 for negative a too, where C++ gives a negative one: -3 with m = 8 gives 5. m
// must be positive; callers test for an empty image first.
int positiveMod(int a, int m) {
  const int r = a % m;
  return r < 0 ? r + m : r;
}

// Both bounds are inclusive and may be swapped in any channel, as each is sorted on its own. One
// missing bound switches the range off.
bool inRange(TRGB p, TColor lo, TColor hi) {
  if (lo == clNone || hi == clNone) return false;
  lo = ColorToRGB(lo);
  hi = ColorToRGB(hi);
  return p.r >= std::min(GetRValue(lo), GetRValue(hi)) && p.r <= std::max(GetRValue(lo), GetRValue(hi)) &&
         p.g >= std::min(GetGValue(lo), GetGValue(hi)) && p.g <= std::max(GetGValue(lo), GetGValue(hi)) &&
         p.b >= std::min(GetBValue(lo), GetBValue(hi)) && p.b <= std::max(GetBValue(lo), GetBValue(hi));
}

// Rounds halves up and clamps to 0..255, so 127.5 becomes 128.
std::uint8_t to8(double v) { return std::uint8_t(v <= 0 ? 0 : v >= 255 ? 255 : int(v + 0.5)); }

}  // namespace

double TIEBrushTool::Spacing() const {
  const TIEBrushSettings& s = Settings;
  if (s.BrushStep > 0) return s.BrushStep;
  const double size = std::max(s.BrushSize, 1);
  switch (s.PaintMode) {
    case iepmStamp:
      if (s.BrushFill == iebfImage && !s.BrushImage.IsEmpty())
        return std::max(s.BrushImage.Width(), s.BrushImage.Height());
      return size;
    case iepmDiscrete:
      return std::max(1.0, size / 4);
    default:
      return std::max(1.0, size / 8);
  }
}

bool TIEBrushTool::beginStroke(const TIEToolEvent& e) { return e.Buttons & (Qt::LeftButton | Qt::RightButton); }

void TIEBrushTool::Begin(const TIEToolEvent& e) {
  // The active test comes first because the clone brush's beginStroke changes its source and
  // offset.
  if (active_ || !beginStroke(e)) return;
  if (!surface_.Bind(env_)) return;
  if (Settings.BrushFill == iebfImage && Settings.BrushImage.IsEmpty()) {
    surface_.Unbind();
    return;
  }
  undoSaved_ = false;
  // The right button swaps the two colours, but the left one wins when both are held.
  const bool right = !(e.Buttons & Qt::LeftButton);
  color1_ = ColorToRGB(right ? Settings.BrushColor2 : Settings.BrushColor);
  color2_ = ColorToRGB(right ? Settings.BrushColor : Settings.BrushColor2);
  const int t = std::clamp(Settings.Transparency, 0, 255);
  // These strokes lower alpha, so the layer needs a channel to hold it. Having one also keeps a
  // replace stroke off the direct row path in dabAt.
  if (Settings.BrushFill == iebfEraser || (Settings.TransparencyMode == ietmReplace && t < 255)) surface_.EnsureAlpha();
  active_ = true;
  dabs_ = 0;
  residual_ = 0;
  last_ = e.Canvas;
  dabAt(e.Canvas);
  surface_.Flush();
}

void TIEBrushTool::Move(const TIEToolEvent& e) {
  if (!active_) return;
  walkTo(e.Canvas);
  surface_.Flush();
}

void TIEBrushTool::End(const TIEToolEvent& e) {
  if (!active_) return;
  walkTo(e.Canvas);
  // A continuous stroke reaches the release point (painting a pixel twice changes nothing there).
  if (Settings.PaintMode == iepmContinuous && lastDab_ != e.Canvas) dabAt(e.Canvas);
  finishStroke();
}

void TIEBrushTool::finishStroke() {
  surface_.Commit();
  surface_.Unbind();
  active_ = false;
}

void TIEBrushTool::Cancel() {
  if (!active_) return;
  // Restore needs the surface still bound, so it precedes Unbind.
  surface_.Restore();
  surface_.Unbind();
  active_ = false;
}

// Lays the dabs between the last position and p, not one at p itself unless the spacing falls
// there. With spacing 10, a 25 long segment gets dabs at 10 and 20 and leaves residual_ 5, so the
// next segment's first dab comes after 5 more.
void TIEBrushTool::walkTo(QPointF p) {
  const double spacing = Spacing();
  const QLineF seg(last_, p);
  const double len = seg.length();
  if (len <= 0) return;
  // A jump far beyond the layer (a pointer grabbed outside the view) lays no dabs on the way.
  const QRectF reach = QRectF(surface_.ToCanvasRect(surface_.Bitmap().Rect()))
                           .adjusted(-Settings.BrushSize, -Settings.BrushSize, Settings.BrushSize, Settings.BrushSize);
  const double diag = std::hypot(reach.width(), reach.height());
  // The first test bounds the number of dabs a single event can cause. The second needs both ends
  // outside the reach, so a long drag that starts or ends on the layer is still painted.
  if (len / spacing > 4e6 || (len > 4 * diag && !reach.contains(last_) && !reach.contains(p))) {
    residual_ = 0;
    last_ = p;
    return;
  }
  double dist = spacing - residual_;
  for (; dist <= len; dist += spacing) dabAt(seg.pointAt(dist / len));
  residual_ = len - (dist - spacing);
  last_ = p;
}

bool TIEBrushTool::fillColor(const Dab& d, int x, int y, double radial, TRGBA& out) const {
  const TIEBrushSettings& s = Settings;
  auto solid = [&](TColor c) {
    out = TRGBA{std::uint8_t(GetBValue(c)), std::uint8_t(GetGValue(c)), std::uint8_t(GetRValue(c)), 255};
  };
  // False for a texel that is keyed out by colour or fully transparent, so the caller leaves the
  // pixel alone.
  auto texel = [&](int ix, int iy) {
    const TIEBitmap& img = s.BrushImage;
    const TRGB p = img.GetPixel(ix, iy);
    if (inRange(p, s.BrushImageTransparentLow, s.BrushImageTransparentHigh)) return false;
    out = TRGBA{p.b, p.g, p.r, img.Alpha(ix, iy)};
    return out.a > 0;
  };
  // Density 12 accepts the remainders 0 to 11; 0 hits nothing and 100 hits every pixel.
  const bool sprayHit = int(scatter(x, y, d.index) % 100u) < s.SprayDensity;
  switch (s.BrushFill) {
    case iebfGradient: {
      // Edge pixels can lie slightly beyond the radius, hence the clamp. From red to yellow,
      // radial 0.5 gives green 127.5, stored as 128.
      const double t = std::clamp(radial, 0.0, 1.0);
      out = TRGBA{to8(GetBValue(color1_) + (GetBValue(color2_) - GetBValue(color1_)) * t),
                  to8(GetGValue(color1_) + (GetGValue(color2_) - GetGValue(color1_)) * t),
                  to8(GetRValue(color1_) + (GetRValue(color2_) - GetRValue(color1_)) * t), 255};
      return true;
    }
    case iebfSpray:
      if (!sprayHit) return false;
      solid(color1_);
      return true;
    case iebfTextured:
    case iebfTexturedSpray:
      if (s.BrushFill == iebfTexturedSpray && !sprayHit) return false;
      if (s.BrushImage.IsEmpty()) {
        solid(color1_);
        return true;
      }
      // Indexed by layer position, not by dab, so the tiles of neighbouring dabs join without a
      // seam.
      return texel(positiveMod(x, s.BrushImage.Width()), positiveMod(y, s.BrushImage.Height()));
    case iebfCenteredTexture:
      if (s.BrushImage.IsEmpty()) {
        solid(color1_);
        return true;
      }
      // The pixel holding the dab's centre gets texel (width / 2, height / 2), and the tiling runs
      // outwards from there.
      return texel(positiveMod(x - int(std::floor(d.cx)) + s.BrushImage.Width() / 2, s.BrushImage.Width()),
                   positiveMod(y - int(std::floor(d.cy)) + s.BrushImage.Height() / 2, s.BrushImage.Height()));
    case iebfImage:
      // Needs the unclipped box: with a clipped one, a stamp hanging over the left or top edge
      // would shift its image.
      return texel(x - d.box.left(), y - d.box.top());
    // Solid and eraser end here. For the eraser just the opacity of 255 counts, since dabAt leaves
    // the pixel's colour as it is.
    default:
      solid(color1_);
      return true;
  }
}

// Paints one footprint. Sizes and distances are in canvas pixels, positions and boxes in bitmap
// pixels, with sx and sy converting between them.
void TIEBrushTool::dabAt(QPointF canvas) {
  const TIEBrushSettings& s = Settings;
  lastDab_ = canvas;
  Dab d;
  d.index = dabs_++;
  const QPointF b = surface_.ToBitmap(canvas);
  const double sx = surface_.ScaleX(), sy = surface_.ScaleY();
  const bool image = s.BrushFill == iebfImage;
  const double size = image ? 0 : std::max(s.BrushSize, 1);
  const double r = size / 2;
  if (image) {
    d.cx = b.x();
    d.cy = b.y();
    d.box = QRect(int(std::floor(b.x() - s.BrushImage.Width() / 2.0)),
                  int(std::floor(b.y() - s.BrushImage.Height() / 2.0)), s.BrushImage.Width(), s.BrushImage.Height());
  } else {
    // An odd footprint centres on a pixel, an even one on a pixel corner, so that a square brush
    // covers exactly size x size pixels of a layer shown 1:1.
    auto snap = [&](double v) { return int(size) % 2 ? std::floor(v) + 0.5 : std::round(v); };
    d.cx = surface_.Stretched() ? b.x() : snap(b.x());
    d.cy = surface_.Stretched() ? b.y() : snap(b.y());
    // QRect's corner points are inclusive, hence the -1: size 4 centred on 10 covers pixels 8 to
    // 11.
    d.box = QRect(QPoint(int(std::floor(d.cx - r * sx)), int(std::floor(d.cy - r * sy))),
                  QPoint(int(std::ceil(d.cx + r * sx)) - 1, int(std::ceil(d.cy + r * sy)) - 1));
  }
  const QRect full = d.box;
  // Clipped into a separate variable, because the fills still measure from d.box.
  const QRect box = d.box.intersected(surface_.Bitmap().Rect());
  if (box.isEmpty()) return;
  // The stroke's undo step is saved before its first change, so a press that changes no pixel
  // (all of it off the layer) leaves none.
  if (!undoSaved_) {
    env_.SaveUndo(ToolUndoCaption(UndoPrefix(), env_.UndoCount()));
    undoSaved_ = true;
  }
  // Must come before painting: continuous mode reads the pixels as they were through Original.
  surface_.Touch(box);

  const double feather = std::min<double>(std::max(s.Feathering, 0), r);
  const double t = std::clamp(s.Transparency, 0, 255) / 255.0;
  const bool continuous = s.PaintMode == iepmContinuous;
  const bool replace = s.TransparencyMode == ietmReplace;
  const bool eraser = s.BrushFill == iebfEraser;
  const bool square = s.BrushShape == iecsRectangle;
  const bool gradient = s.BrushFill == iebfGradient;
  // A hard edge is one bitmap pixel wide, whatever the layer's stretch.
  const double edge = std::min(sx, sy);
  // At most one of the two is used, the per-channel function first. With the normal operation both
  // are null and the source colour stays unblended.
  const BlendChannelFn channel = s.Operation == ielNormal ? nullptr : BlendFunction(s.Operation);
  const BlendPixelFn whole = s.Operation == ielNormal ? nullptr : BlendPixelFunction(s.Operation);

  const double eraserOpacity = std::clamp(s.EraserOpacity, 0.0, 1.0);
  TIEBitmap& bmp = surface_.Bitmap();
  // Solid colour laid with the normal operation on an opaque 24-bit layer without a selection:
  // the common case, written straight into the rows.
  const bool direct = !image && s.BrushFill == iebfSolid && !channel && !whole && !surface_.HasSelection() &&
                      bmp.PixelFormat() == ie24RGB && !bmp.HasAlphaChannel() && paintsBrushColours();
  const TRGB solid{std::uint8_t(GetBValue(color1_)), std::uint8_t(GetGValue(color1_)),
                   std::uint8_t(GetRValue(color1_))};
  // How far a row of the footprint reaches from the centre, in bitmap pixels.
  const double reach = r + 0.5 / edge;

  // May run on several threads at once, so it must write nothing shared beyond the pixels and
  // marks of its own rows.
  auto paintRows = [&](int y0, int y1) {
    for (int y = y0; y < y1; ++y) {
      const double dy = (y + 0.5 - d.cy) / sy;
      int x0 = box.left(), x1 = box.right();
      if (!image && !square) {
        // Half the chord of the circle at this row, which skips the empty corners. The bounds are
        // rounded outwards, and the coverage test below decides each pixel.
        const double h2 = reach * reach - dy * dy;
        if (h2 < 0) continue;
        const double half = std::sqrt(h2) * sx;
        x0 = std::max(x0, int(std::floor(d.cx - half)));
        x1 = std::min(x1, int(std::ceil(d.cx + half)));
      }
      TRGB* row = direct ? reinterpret_cast<TRGB*>(bmp.Scanline(y)) : nullptr;
      for (int x = x0; x <= x1; ++x) {
        double cov = 1.0, radial = 0.0;
        if (!image) {
          const double dx = (x + 0.5 - d.cx) / sx;
          const double dist = square ? std::max(std::abs(dx), std::abs(dy)) : std::sqrt(dx * dx + dy * dy);
          // A feathered edge falls off inside the radius: r = 12.5, feather 4 and distance 10.5
          // give 0.5. A hard edge is centred on the radius, with 0.5 exactly there.
          cov = feather > 0 ? (r - dist) / feather : (r - dist) * edge + 0.5;
          if (cov <= 0) continue;
          cov = std::min(cov, 1.0);
          radial = dist / r;
        }
        if (direct) {
          TRGB under = row[x];
          if (continuous) {
            std::uint8_t& mark = surface_.Mark(x, y);
            const std::uint8_t key = to8(cov * 255);
            // A stronger dab starts again from the original pixel instead of adding to the weaker
            // result. After coverage 0.5 (key 128), one of 0.4 (key 102) is skipped, while 1.0
            // repaints the pixel in full.
            if (key <= mark) continue;
            mark = key;
            const TRGBA o = surface_.Original(x, y);
            under = TRGB{o.b, o.g, o.r};
            cov = key / 255.0;
          }
          const double a = cov * t;
          row[x] = TRGB{to8(under.b + (solid.b - under.b) * a), to8(under.g + (solid.g - under.g) * a),
                        to8(under.r + (solid.r - under.r) * a)};
          continue;
        }
        const std::uint8_t sel = surface_.SelectionAt(x, y);
        if (!sel) continue;
        TRGBA src;
        if (!fillColor(d, x, y, radial, src)) continue;
        // Selection and source opacity both scale coverage, so in replace mode they limit how far
        // the pixel moves towards the new value.
        cov *= sel / 255.0 * src.a / 255.0;
        if (cov <= 0) continue;
        TRGBA dst;
        if (continuous) {
          // The strongest dab wins; for the gradient the nearest one, whose colour it shows.
          std::uint8_t& mark = surface_.Mark(x, y);
          // The gradient ranks by nearness: 255 at the centre, 128 halfway. The minimum of 1 lets
          // a rim pixel beat an unmarked 0.
          const std::uint8_t key = gradient ? std::max<std::uint8_t>(1, to8(255 * (1 - radial))) : to8(cov * 255);
          if (key <= mark) continue;
          mark = key;
          if (!gradient) cov = key / 255.0;
          dst = surface_.Original(x, y);
        } else {
          dst = surface_.Read(x, y);
        }
        TRGBA out = dst;
        if (eraser) {
          // Lowers alpha and keeps the colour: alpha 255 at full coverage with EraserOpacity 0.5
          // becomes 128.
          out.a = to8(dst.a * (1 - cov * t * eraserOpacity));
        } else {
          BlendRGB bl{src.r, src.g, src.b};
          const BlendRGB under{dst.r, dst.g, dst.b};
          if (channel)
            bl = BlendRGB{channel(src.r, dst.r), channel(src.g, dst.g), channel(src.b, dst.b)};
          else if (whole)
            bl = whole(bl, under);
          if (replace) {
            // Colour and alpha move towards their targets by the coverage. Transparency 128 over
            // alpha 255 gives 128 at full coverage and 192 at half.
            out = TRGBA{to8(dst.b + (bl.b - dst.b) * cov), to8(dst.g + (bl.g - dst.g) * cov),
                        to8(dst.r + (bl.r - dst.r) * cov), to8(dst.a + (t * 255 - dst.a) * cov)};
          } else {
            // Source over: the blended colour counts where there is colour beneath, the brush's
            // own where the layer is transparent.
            const double a = cov * t, da = dst.a / 255.0;
            const double oa = a + da * (1 - a);
            // Invisible paint on a transparent pixel would divide by zero in mix.
            if (oa <= 0) continue;
            auto mix = [&](int sc, int bc, int dc) {
              // With a and da both 0.5, oa is 0.75, and source, blended and old colour weigh a
              // third each.
              return to8((a * ((1 - da) * sc + da * bc) + (1 - a) * da * dc) / oa);
            };
            out = TRGBA{mix(src.b, bl.b, dst.b), mix(src.g, bl.g, dst.g), mix(src.r, bl.r, dst.r), to8(oa * 255)};
          }
        }
        surface_.Write(x, y, out);
      }
    }
  };
  // Very large footprints are painted on all cores, a band of rows each (waking the threads
  // costs more than a footprint of size 100 takes alone).
  if (box.height() * box.width() >= 65536)
    ParallelFor(box.top(), box.bottom() + 1, paintRows, 8);
  else
    paintRows(box.top(), box.bottom() + 1);
  surface_.AddDirty(full.intersected(surface_.Bitmap().Rect()));
}

TColor EraserSetupColor(const TIELayerStack& layers, TColor fallback) {
  const TIELayer* l = layers.CurrentLayer();
  if (!l || l->Kind() != ielkImage) return fallback;
  // The Kind test above is what makes this cast valid.
  const TIEBitmap& b = static_cast<const TIEImageLayer*>(l)->Bitmap;
  if (b.IsEmpty()) return fallback;
  return b.GetColor(0, b.Height() - 1);
}

// ---- clone ----------------------------------------------------------------------------------

void TIECloneTool::SetSourcePoint(QPointF canvas) {
  source_ = canvas;
  hasSource_ = true;
  // The next stroke then measures a new offset even when Aligned is set.
  hasOffset_ = false;
}

bool TIECloneTool::beginStroke(const TIEToolEvent& e) {
  if (!(e.Buttons & Qt::LeftButton)) return false;
  if (e.Ctrl) {
    SetSourcePoint(e.Canvas);
    // Returning false stops Begin before it binds the surface, so setting the source paints
    // nothing.
    return false;
  }
  if (!hasSource_) return false;
  if (!hasOffset_ || !Aligned) {
    // Source (100, 50) and a press at (30, 20) give (70, 30), so painting at (35, 20) copies from
    // (105, 50).
    offset_ = source_ - e.Canvas;
    hasOffset_ = true;
  }
  return true;
}

bool TIECloneTool::fillColor(const Dab&, int x, int y, double, TRGBA& out) const {
  // The canvas offset is scaled to bitmap pixels and rounded to whole ones, so pixels are copied
  // without resampling.
  const int ox = x + int(std::lround(offset_.x() * surface_.ScaleX()));
  const int oy = y + int(std::lround(offset_.y() * surface_.ScaleY()));
  // Where the source falls off the layer, the pixel stays unpainted.
  if (ox < 0 || oy < 0 || ox >= surface_.Width() || oy >= surface_.Height()) return false;
  out = surface_.Original(ox, oy);
  return out.a > 0;
}

}  // namespace ie
