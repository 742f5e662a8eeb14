#include "imaging/layers/LayerStack.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <deque>
#include <mutex>
#include <new>

#include "imaging/core/Parallel.h"

namespace ie {

namespace {
std::uint64_t newGuid() {
  static std::atomic<std::uint64_t> next{1};
  return next.fetch_add(1, std::memory_order_relaxed);
}
}  // namespace

TIELayerStack::TIELayerStack() {
  auto bg = std::make_unique<TIEImageLayer>();
  bg->Name = "Background";
  bg->Guid = newGuid();
  layers_.push_back(std::move(bg));
}

void TIELayerStack::SetLayersCurrent(int i) {
  if (i < 0 || i >= LayersCount() || i == current_) return;
  current_ = i;
  structureChanged();
}

TIEImageLayer* TIELayerStack::ImageLayer(int i) {
  TIELayer* l = Layer(i);
  return l && l->Kind() == ielkImage ? static_cast<TIEImageLayer*>(l) : nullptr;
}

int TIELayerStack::Add(std::unique_ptr<TIELayer> layer) { return Insert(LayersCount(), std::move(layer)); }

int TIELayerStack::Insert(int index, std::unique_ptr<TIELayer> layer) {
  index = std::clamp(index, 1, LayersCount());
  layer->Guid = newGuid();
  const QRect r = layer->ShownRect();
  layers_.insert(layers_.begin() + index, std::move(layer));
  current_ = index;
  Invalidate(r);
  structureChanged();
  return index;
}

void TIELayerStack::Remove(int i) {
  if (i <= 0 || i >= LayersCount()) return;
  const QRect r = layers_[i]->ShownRect();
  const std::uint64_t guid = layers_[i]->Guid;
  layers_.erase(layers_.begin() + i);
  if (current_ >= i) current_ = std::max(0, current_ - 1);
  Invalidate(r);
  layerLeft(guid);
  structureChanged();
}

void TIELayerStack::Move(int from, int to) {
  if (from <= 0 || from >= LayersCount()) return;
  to = std::clamp(to, 1, LayersCount() - 1);
  if (from == to) return;
  auto l = std::move(layers_[from]);
  const QRect r = l->ShownRect();
  layers_.erase(layers_.begin() + from);
  layers_.insert(layers_.begin() + to, std::move(l));
  if (current_ == from)
    current_ = to;
  else if (from < current_ && to >= current_)
    --current_;  // the current layer keeps its identity when another one passes it
  else if (from > current_ && to <= current_)
    ++current_;
  Invalidate(r);
  structureChanged();
}

void TIELayerStack::RemoveAllButBackground() {
  std::vector<std::uint64_t> gone;
  for (std::size_t i = 1; i < layers_.size(); ++i) gone.push_back(layers_[i]->Guid);
  layers_.resize(1);
  current_ = 0;
  InvalidateAll();
  for (std::uint64_t g : gone) layerLeft(g);
  structureChanged();
}

int TIELayerStack::IndexOfGuid(std::uint64_t guid) const {
  for (std::size_t i = 0; i < layers_.size(); ++i)
    if (layers_[i]->Guid == guid) return int(i);
  return -1;
}

int TIELayerStack::AddRemovalListener(std::function<void(std::uint64_t)> listener) {
  const int id = nextListener_++;
  removalListeners_[id] = std::move(listener);
  return id;
}

void TIELayerStack::RemoveRemovalListener(int id) { removalListeners_.erase(id); }

int TIELayerStack::AddStructureListener(std::function<void()> listener) {
  const int id = nextListener_++;
  structureListeners_[id] = std::move(listener);
  return id;
}

void TIELayerStack::RemoveStructureListener(int id) { structureListeners_.erase(id); }

void TIELayerStack::structureChanged() {
  // A listener may remove itself (or another) while it is told.
  std::vector<int> ids;
  for (const auto& [id, f] : structureListeners_) ids.push_back(id);
  for (int id : ids) {
    auto it = structureListeners_.find(id);
    if (it != structureListeners_.end()) it->second();
  }
}

void TIELayerStack::layerLeft(std::uint64_t guid) {
  seen_.erase(guid);
  for (auto& [id, f] : removalListeners_) f(guid);
}

namespace {
TIEBitmap magnified(const std::vector<std::unique_ptr<TIELayer>>& layers, std::size_t k, const TIEImageLayer& lens,
                    const QRect& canvas, int step);
}  // namespace

std::unique_ptr<TIELayer> TIELayerStack::magnifierAsShown(int i) const {
  const TIEImageLayer* lens = i > 0 ? dynamic_cast<const TIEImageLayer*>(layers_[std::size_t(i)].get()) : nullptr;
  if (!lens || !lens->Magnify.Enabled) return nullptr;
  // What the lens shows with every layer as the user sees it, as a plain picture placed like
  // the lens and drawn as the compositor draws a lens (without turning or effects).
  auto shown = std::make_unique<TIEImageLayer>(*lens);
  shown->Bitmap = magnified(layers_, std::size_t(i), *lens, layers_[0]->Rect(), 1);
  shown->ResetSize();
  shown->Magnify.Enabled = false;
  shown->Visible = true;  // merged whether shown or not, as any upper layer
  shown->Rotate = 0.0;
  shown->Flip = fdNone;
  shown->AlphaEdgeFeathering = 0;
  shown->SoftShadow.Enabled = false;
  shown->InnerGlow.Enabled = false;
  return shown;
}

bool TIELayerStack::Merge(int lower, int upper, bool removeUpper) {
  if (lower < 0 || upper <= lower || upper >= LayersCount()) return false;
  TIEImageLayer* dst = ImageLayer(lower);
  if (!dst) return false;
  // A magnifier is merged as it looks: what it shows depends on layers that are hidden while
  // the two are composed, so its picture is taken first.
  std::unique_ptr<TIELayer> lensShown = magnifierAsShown(upper);
  TIEBitmap& bmp = dst->Bitmap;
  // The merged pixels are 24-bit with alpha where needed, as the compositor gives them.
  if (bmp.PixelFormat() != ie24RGB && !bmp.IsEmpty()) bmp.ConvertTo(ie24RGB);
  if (dst->Stretched()) {
    // Bring the stretched bitmap to its displayed size (nearest pixel) so that merged pixels land 1:1.
    const int w = dst->Width(), h = dst->Height();
    TIEBitmap big(w, h, ie24RGB);
    TIEBitmap* alpha = bmp.HasAlphaChannel() ? big.AlphaChannel() : nullptr;
    for (int y = 0; y < h; ++y) {
      const int sy = int(std::int64_t(y) * bmp.Height() / h);
      for (int x = 0; x < w; ++x) {
        const int sx = int(std::int64_t(x) * bmp.Width() / w);
        big.Pixels(x, y) = bmp.Pixels(sx, sy);
        if (alpha) alpha->Scanline(y)[x] = bmp.Alpha(sx, sy);
      }
    }
    big.Modified = bmp.Modified;
    bmp = std::move(big);
    dst->ResetSize();
  }
  const QRect area = dst->Rect().intersected(CanvasRect());
  if (!area.isEmpty()) {
    // Compose only the two layers, lower as it is stored (opaque, normal), upper as shown.
    struct Saved {
      bool visible;
      int transparency;
      double opacity;
      TIERenderOperation op;
    };
    std::vector<Saved> saved;
    for (auto& l : layers_) saved.push_back({l->Visible, l->Transparency, l->Opacity, l->Operation});
    for (int i = 0; i < LayersCount(); ++i) layers_[i]->Visible = i == lower || i == upper;
    dst->Transparency = 255;
    dst->Opacity = 1.0;
    dst->Operation = ielNormal;
    QImage comp(area.size(), QImage::Format_ARGB32_Premultiplied);
    if (lensShown) std::swap(layers_[std::size_t(upper)], lensShown);
    try {
      Compose(comp, area, 0, 0);
    } catch (...) {
      if (lensShown) std::swap(layers_[std::size_t(upper)], lensShown);
      for (int i = 0; i < LayersCount(); ++i) {
        layers_[i]->Visible = saved[i].visible;
        layers_[i]->Transparency = saved[i].transparency;
        layers_[i]->Opacity = saved[i].opacity;
        layers_[i]->Operation = saved[i].op;
      }
      throw;
    }
    if (lensShown) std::swap(layers_[std::size_t(upper)], lensShown);
    for (int i = 0; i < LayersCount(); ++i) {
      layers_[i]->Visible = saved[i].visible;
      layers_[i]->Transparency = saved[i].transparency;
      layers_[i]->Opacity = saved[i].opacity;
      layers_[i]->Operation = saved[i].op;
    }
    // Canvas rectangle area is bitmap rectangle area - (PosX, PosY) of the lower layer.
    const QPoint origin = area.topLeft() - QPoint(dst->PosX, dst->PosY);
    const bool hadAlpha = bmp.HasAlphaChannel();
    CopyComposition(comp, origin, bmp, QRect(origin, area.size()));
    if (!hadAlpha && bmp.HasAlphaChannel() && bmp.IsAllOpaque()) bmp.RemoveAlphaChannel();
  }
  dst->Modified = true;
  // Its pixels changed in place: whatever keeps a picture of the layer makes it again.
  dst->InvalidateRendering();
  Invalidate(layers_[upper]->ShownRect());
  Invalidate(dst->ShownRect());
  if (removeUpper)
    Remove(upper);
  else
    structureChanged();
  return true;
}

int TIELayerStack::RegisterDirtyListener() {
  const int id = nextListener_++;
  dirty_[id] = CanvasRect();
  return id;
}

void TIELayerStack::UnregisterDirtyListener(int id) { dirty_.erase(id); }

void TIELayerStack::Invalidate(const QRect& r) {
  QRect c = r.intersected(QRect(0, 0, kMaxBitmapSide + 1, kMaxBitmapSide + 1));
  if (c.isEmpty()) return;
  // A magnifier shows what lies beneath it: a change there changes the lens too.
  for (std::size_t i = 1; i < layers_.size(); ++i)
    if (const TIELayer& l = *layers_[i]; l.Kind() == ielkImage && l.Visible) {
      const auto& m = static_cast<const TIEImageLayer&>(l);
      if (m.Magnify.Enabled && MagnifierSource(m).intersects(c)) c = c.united(m.Rect());
    }
  for (auto& [id, d] : dirty_) d = d.united(c);
}

QRect MagnifierSource(const TIEImageLayer& l) {
  const double rate = MagnifierRate(l);
  const QRectF r(l.Rect());
  const QPointF c = r.center();
  return QRectF(c.x() - r.width() / (2 * rate), c.y() - r.height() / (2 * rate), r.width() / rate, r.height() / rate)
      .toAlignedRect();
}

double MagnifierRate(const TIEImageLayer& l) {
  return std::isfinite(l.Magnify.Rate) ? std::clamp(l.Magnify.Rate, 1.0, 100.0) : 1.0;
}

void TIELayerStack::InvalidateAll() {
  // Marks more than the canvas so that listeners notice a canvas of a new size.
  for (auto& [id, d] : dirty_) d = QRect(0, 0, kMaxBitmapSide + 1, kMaxBitmapSide + 1);
}

void TIELayerStack::noteLayerChanges() {
  for (std::size_t i = 0; i < layers_.size(); ++i) {
    TIELayer& l = *layers_[i];
    TKeyHasher h;
    h.Add(l.RenderKey());
    h.Add(l.Visible);
    h.Add(l.Transparency);
    h.Add(l.Opacity);
    h.Add(l.Operation);
    h.Add(l.IsMask);
    h.Add(l.MaskInverted);
    h.Add(l.Cropped);
    const Seen now{l.ShownRect(), h.Value(), l.IsMask};
    auto it = seen_.find(l.Guid);
    if (it == seen_.end()) {
      seen_.emplace(l.Guid, now);
      continue;  // a new layer is invalidated where it was added
    }
    if (it->second.rect == now.rect && it->second.key == now.key) continue;
    Invalidate(it->second.rect.united(now.rect));
    // A mask changes the layer above it too.
    if ((now.mask || it->second.mask) && i + 1 < layers_.size()) Invalidate(layers_[i + 1]->ShownRect());
    if (i == 0 && it->second.rect != now.rect) InvalidateAll();  // the canvas changed
    it->second = now;
  }
}

QRect TIELayerStack::TakeDirty(int id) {
  noteLayerChanges();
  auto it = dirty_.find(id);
  if (it == dirty_.end()) return QRect();
  const QRect d = it->second;
  it->second = QRect();
  return d;
}

namespace {

// Reads one source row of a layer, stretched to the width it is shown at (its ShownRect()) when
// needed, as premultiplied-free B,G,R,A quadruples: n columns of the shown layer from x0 on,
// every step-th one.
void fetchLayerRow(const QRect& shown, const TIEBitmap& bmp, int ly, int x0, int n, int step, TRGBA* out) {
  const int lw = shown.width(), lh = shown.height();
  const int bw = bmp.Width(), bh = bmp.Height();
  const int sy = lh == bh ? ly : int(std::int64_t(ly) * bh / lh);
  const bool stretchX = lw != bw;
  const std::uint8_t* alpha = bmp.HasAlphaChannel() ? bmp.AlphaChannelPtr()->Scanline(sy) : nullptr;
  auto column = [&](int i) {
    const int x = x0 + i * step;
    return stretchX ? int(std::int64_t(x) * bw / lw) : x;
  };
  if (bmp.PixelFormat() == ie24RGB) {
    const TRGB* row = reinterpret_cast<const TRGB*>(bmp.Scanline(sy));
    if (!stretchX && step == 1) {
      row += x0;
      const std::uint8_t* a = alpha ? alpha + x0 : nullptr;
      for (int i = 0; i < n; ++i) out[i] = TRGBA{row[i].b, row[i].g, row[i].r, a ? a[i] : std::uint8_t(255)};
      return;
    }
    for (int i = 0; i < n; ++i) {
      const int sx = column(i);
      const TRGB p = row[sx];
      out[i] = TRGBA{p.b, p.g, p.r, alpha ? alpha[sx] : std::uint8_t(255)};
    }
  } else {
    for (int i = 0; i < n; ++i) {
      const int sx = column(i);
      const TRGB p = bmp.GetPixel(sx, sy);
      out[i] = TRGBA{p.b, p.g, p.r, alpha ? alpha[sx] : std::uint8_t(255)};
    }
  }
}

// v / 255 rounded to the nearest integer, for 0 <= v <= 255 * 255.
inline std::uint32_t div255(std::uint32_t v) {
  v += 128;
  return (v + (v >> 8)) >> 8;
}

// The same for a 24-bit layer without alpha in the normal operation, laid straight over a
// premultiplied row at the layer's alpha (at 255 its pixels replace the row's).
void blendPlainRow(const QRect& shown, const TIEBitmap& bmp, int ly, int x0, int n, int step, int alpha, QRgb* out) {
  const int lw = shown.width(), lh = shown.height();
  const int bw = bmp.Width(), bh = bmp.Height();
  const int sy = lh == bh ? ly : int(std::int64_t(ly) * bh / lh);
  const TRGB* row = reinterpret_cast<const TRGB*>(bmp.Scanline(sy));
  auto src = [&](int i) -> const TRGB& {
    const int x = x0 + i * step;
    return row[lw == bw ? x : int(std::int64_t(x) * bw / lw)];
  };
  if (alpha >= 255) {
    auto px = [](const TRGB& p) {
      return 0xFF000000u | (std::uint32_t(p.r) << 16) | (std::uint32_t(p.g) << 8) | std::uint32_t(p.b);
    };
    if (lw == bw && step == 1) {
      row += x0;
      for (int i = 0; i < n; ++i) out[i] = px(row[i]);
      return;
    }
    for (int i = 0; i < n; ++i) out[i] = px(src(i));
    return;
  }
  const std::uint32_t a = std::uint32_t(alpha), ia = 255 - a;
  for (int i = 0; i < n; ++i) {
    const TRGB& p = src(i);
    const QRgb d = out[i];
    const std::uint32_t ra = a + div255(qAlpha(d) * ia);
    const std::uint32_t rr = div255(p.r * a + qRed(d) * ia);
    const std::uint32_t rg = div255(p.g * a + qGreen(d) * ia);
    const std::uint32_t rb = div255(p.b * a + qBlue(d) * ia);
    out[i] = (ra << 24) | (rr << 16) | (rg << 8) | rb;
  }
}

// Lays one row of layer pixels over a premultiplied ARGB32 row.
void blendRow(QRgb* dst, const TRGBA* src, int n, int layerAlpha, TIERenderOperation op) {
  if (op == ielNormal) {
    for (int i = 0; i < n; ++i) {
      const std::uint32_t a = div255(std::uint32_t(src[i].a) * layerAlpha);
      if (a == 0) continue;
      if (a == 255) {
        dst[i] = 0xFF000000u | (std::uint32_t(src[i].r) << 16) | (std::uint32_t(src[i].g) << 8) | src[i].b;
        continue;
      }
      const QRgb d = dst[i];
      const std::uint32_t ia = 255 - a;
      const std::uint32_t ra = a + div255(qAlpha(d) * ia);
      const std::uint32_t rr = div255(src[i].r * a + qRed(d) * ia);
      const std::uint32_t rg = div255(src[i].g * a + qGreen(d) * ia);
      const std::uint32_t rb = div255(src[i].b * a + qBlue(d) * ia);
      dst[i] = (ra << 24) | (rr << 16) | (rg << 8) | rb;
    }
    return;
  }
  // Every other operation: the blended colour B(s, d) of the layer over the un-premultiplied
  // backdrop, mixed by the backdrop's coverage ((1 - da) s + da B), then laid over the backdrop.
  const BlendChannelFn f = BlendFunction(op);
  for (int i = 0; i < n; ++i) {
    const std::uint32_t a = div255(std::uint32_t(src[i].a) * layerAlpha);
    if (a == 0) continue;
    const QRgb d = dst[i];
    const std::uint32_t da = qAlpha(d);
    auto unpremultiply = [da](int c) { return da ? std::min(255, int((c * 255 + int(da) / 2) / int(da))) : 0; };
    const BlendRGB s{src[i].r, src[i].g, src[i].b};
    const BlendRGB db{unpremultiply(qRed(d)), unpremultiply(qGreen(d)), unpremultiply(qBlue(d))};
    const BlendRGB b = f ? BlendRGB{f(s.r, db.r), f(s.g, db.g), f(s.b, db.b)} : BlendColors(op, s, db);
    auto chan = [&](int sc, int bc, int dp) -> std::uint32_t {
      const int mixed = int(div255((255 - da) * std::uint32_t(sc) + da * std::uint32_t(bc)));
      return div255(std::uint32_t(mixed) * a + std::uint32_t(dp) * (255 - a));
    };
    const std::uint32_t ra = a + div255(da * (255 - a));
    const std::uint32_t rr = chan(s.r, b.r, qRed(d)), rg = chan(s.g, b.g, qGreen(d)), rb = chan(s.b, b.b, qBlue(d));
    dst[i] = (ra << 24) | (std::min(rr, ra) << 16) | (std::min(rg, ra) << 8) | std::min(rb, ra);
  }
}

}  // namespace

namespace {

// A visible layer that meets the area being composed, and the sample columns it covers. A mask
// layer is not drawn: its grey (times its alpha) sets the alpha of the layer above it (mask),
// inverted with MaskInverted; outside the mask nothing of that layer shows (everything, inverted).
struct ComposeItem {
  TIELayer* layer;
  const TIEBitmap* bmp;
  int i0, i1;
  QRect area;
  QRect shown;  // the canvas pixels the layer's rendering covers (its ShownRect())
  int alpha;
  bool isMask = false;
  int mask = -1;        // index of the mask item that applies to this layer, -1 for none
  bool opaque = false;  // every pixel it draws is opaque and replaces what lies beneath
  bool plain = false;   // 24-bit without alpha, the normal operation, no mask: blended straight
};

// The layers that meet r, sampled every step-th column from r's left, each drawn at the scale
// of the step. Layers render their bitmaps here, outside any parallel section.
std::vector<ComposeItem> composeItems(const std::vector<std::unique_ptr<TIELayer>>& layers, std::size_t count,
                                      const QRect& r, int step, std::deque<TIEBitmap>& scratch);
void composeRow(const std::vector<ComposeItem>& items, const QRect& r, int step, int cols, int y, QRgb* out,
                std::vector<TRGBA>& buf, std::vector<TRGBA>& maskBuf);

// What a magnifier layer shows, drawn at 1/step of its size: the background (or the picture of
// every layer beneath it, by Source) about its centre, enlarged by its rate, nearest pixel, and
// in the Ellipse style only inside the ellipse its box bounds.
TIEBitmap magnified(const std::vector<std::unique_ptr<TIELayer>>& layers, std::size_t k, const TIEImageLayer& lens,
                    const QRect& canvas, int step) {
  const int w = lens.Width(), h = lens.Height();
  const int bw = (w + step - 1) / step, bh = (h + step - 1) / step;
  TIEBitmap out(bw, bh, ie24RGB);
  TIEBitmap* alpha = out.AlphaChannel();
  const QRect src = MagnifierSource(lens).intersected(canvas);
  QImage from;
  if (!src.isEmpty()) {
    std::deque<TIEBitmap> scratch;
    const std::size_t below = lens.Magnify.Source == iemCanvas ? k : 1;
    const std::vector<ComposeItem> items = composeItems(layers, below, src, 1, scratch);
    from = QImage(src.size(), QImage::Format_ARGB32_Premultiplied);
    if (from.isNull()) throw std::bad_alloc();
    ParallelFor(0, src.height(), [&](int y0, int y1) {
      std::vector<TRGBA> buf, maskBuf;
      for (int y = y0; y < y1; ++y)
        composeRow(items, src, 1, src.width(), src.top() + y, reinterpret_cast<QRgb*>(from.scanLine(y)), buf, maskBuf);
    });
  }
  const double rate = MagnifierRate(lens);
  const QPointF c = QRectF(lens.Rect()).center();
  const bool ellipse = lens.Magnify.Style == iemEllipse;
  ParallelFor(0, bh, [&](int j0, int j1) {
    for (int j = j0; j < j1; ++j) {
      TRGB* row = reinterpret_cast<TRGB*>(out.Scanline(j));
      std::uint8_t* a = alpha->Scanline(j);
      const double ly = std::min(h - 1, j * step) + 0.5;
      const int sy = int(std::floor(c.y() + (lens.PosY + ly - c.y()) / rate)) - src.top();
      for (int i = 0; i < bw; ++i) {
        const double lx = std::min(w - 1, i * step) + 0.5;
        row[i] = TRGB{0, 0, 0};
        a[i] = 0;
        if (ellipse) {
          const double ex = (lx - w / 2.0) / (w / 2.0), ey = (ly - h / 2.0) / (h / 2.0);
          if (ex * ex + ey * ey > 1.0) continue;
        }
        const int sx = int(std::floor(c.x() + (lens.PosX + lx - c.x()) / rate)) - src.left();
        if (from.isNull() || sx < 0 || sy < 0 || sx >= from.width() || sy >= from.height()) continue;
        const QRgb p = qUnpremultiply(reinterpret_cast<const QRgb*>(from.constScanLine(sy))[sx]);
        row[i] = TRGB{std::uint8_t(qBlue(p)), std::uint8_t(qGreen(p)), std::uint8_t(qRed(p))};
        a[i] = std::uint8_t(qAlpha(p));
      }
    }
  });
  return out;
}

std::vector<ComposeItem> composeItems(const std::vector<std::unique_ptr<TIELayer>>& layers, std::size_t count,
                                      const QRect& r, int step, std::deque<TIEBitmap>& scratch) {
  std::vector<ComposeItem> items;
  int pendingMask = -1;
  for (std::size_t k = 0; k < count; ++k) {
    const auto& l = layers[k];
    const int mask = pendingMask;
    pendingMask = -1;
    if (!l->Visible || l->Width() <= 0 || l->Height() <= 0) continue;
    const QRect shown = l->ShownRect();
    const QRect area = shown.intersected(r);
    int i0 = 0, i1 = 0;
    if (!area.isEmpty()) i0 = (area.left() - r.left() + step - 1) / step, i1 = (area.right() - r.left()) / step + 1;
    if (l->IsMask && k > 0) {
      const TIEBitmap* bmp = i1 > i0 ? &l->Rendered(step) : nullptr;
      items.push_back(
          {l.get(), bmp && !bmp->IsEmpty() ? bmp : nullptr, i0, std::max(i0, i1), area, shown, 255, true, -1});
      pendingMask = int(items.size()) - 1;
      continue;
    }
    const int alpha = std::clamp(int(std::lround(l->Transparency * std::clamp(l->Opacity, 0.0, 1.0))), 0, 255);
    if (alpha == 0 || area.isEmpty() || i1 <= i0) continue;
    if (mask >= 0 && !items[std::size_t(mask)].layer->MaskInverted && !items[std::size_t(mask)].bmp) continue;
    const TIEBitmap* bmp = nullptr;
    if (k > 0 && l->Kind() == ielkImage && static_cast<const TIEImageLayer&>(*l).Magnify.Enabled)
      bmp = &scratch.emplace_back(magnified(layers, k, static_cast<const TIEImageLayer&>(*l), layers[0]->Rect(), step));
    else
      bmp = &l->Rendered(step);
    if (bmp->IsEmpty()) continue;
    const bool plain =
        mask < 0 && l->Operation == ielNormal && !bmp->HasAlphaChannel() && bmp->PixelFormat() == ie24RGB;
    items.push_back({l.get(), bmp, i0, i1, area, shown, alpha, false, mask, plain && alpha == 255, plain});
  }
  return items;
}

// Composes canvas row y (columns r.left() + i * step) into the premultiplied row out.
void composeRow(const std::vector<ComposeItem>& items, const QRect& r, int step, int cols, int y, QRgb* out,
                std::vector<TRGBA>& buf, std::vector<TRGBA>& maskBuf) {
  buf.resize(std::size_t(cols));
  maskBuf.resize(std::size_t(cols));
  // Sample columns a .. b - 1 of item it.
  auto draw = [&](const ComposeItem& it, int a, int b) {
    const int n = b - a;
    if (n <= 0) return;
    if (it.plain) {
      blendPlainRow(it.shown, *it.bmp, y - it.shown.top(), r.left() + a * step - it.shown.left(), n, step, it.alpha,
                    out + a);
      return;
    }
    fetchLayerRow(it.shown, *it.bmp, y - it.shown.top(), r.left() + a * step - it.shown.left(), n, step, buf.data());
    if (it.mask >= 0) {
      const ComposeItem& m = items[std::size_t(it.mask)];
      const bool inv = m.layer->MaskInverted;
      // Mask values for the columns both cover; the rest takes the outside value.
      const int j0 = std::max(a, m.i0), j1 = std::min(b, m.i1);
      const bool rowIn = m.bmp && y >= m.area.top() && y <= m.area.bottom() && j1 > j0;
      if (rowIn)
        fetchLayerRow(m.shown, *m.bmp, y - m.shown.top(), r.left() + j0 * step - m.shown.left(), j1 - j0, step,
                      maskBuf.data());
      for (int i = 0; i < n; ++i) {
        const int col = a + i;
        std::uint32_t v = 0;
        if (rowIn && col >= j0 && col < j1) {
          const TRGBA& q = maskBuf[std::size_t(col - j0)];
          const std::uint32_t grey = (299u * q.r + 587u * q.g + 114u * q.b + 500u) / 1000u;
          v = div255(grey * q.a);
        }
        if (inv) v = 255 - v;
        buf[std::size_t(i)].a = std::uint8_t(div255(buf[std::size_t(i)].a * v));
      }
    }
    blendRow(out + a, buf.data(), n, it.alpha, it.layer->Operation);
  };
  auto inRow = [y](const ComposeItem& it) { return !it.isMask && y >= it.area.top() && y <= it.area.bottom(); };
  // The topmost layer that is opaque over its columns of this row: what lies beneath it there
  // does not show and is not drawn (a dragged photo over the page composes once, not twice).
  int top = -1;
  for (int k = int(items.size()) - 1; k >= 0; --k)
    if (inRow(items[std::size_t(k)]) && items[std::size_t(k)].opaque) {
      top = k;
      break;
    }
  // The topmost opaque layer that covers the whole row (mostly the background): nothing beneath
  // it is drawn, and the row needs no clearing, since it and the layers above write every pixel.
  int base = -1;
  for (int k = top; k >= 0; --k) {
    const ComposeItem& it = items[std::size_t(k)];
    if (inRow(it) && it.opaque && it.i0 <= 0 && it.i1 >= cols) {
      base = k;
      break;
    }
  }
  if (base < 0) std::memset(out, 0, std::size_t(cols) * 4);
  for (int k = std::max(0, base); k < int(items.size()); ++k) {
    const ComposeItem& it = items[std::size_t(k)];
    if (!inRow(it)) continue;
    if (k < top) {
      const ComposeItem& o = items[std::size_t(top)];
      draw(it, it.i0, std::min(it.i1, o.i0));
      draw(it, std::max(it.i0, o.i1), it.i1);
    } else {
      draw(it, it.i0, it.i1);
    }
  }
}

}  // namespace

void TIELayerStack::Compose(QImage& dst, const QRect& rect, int dstX, int dstY, int step) {
  step = std::max(1, step);
  const QRect r = rect.intersected(CanvasRect());
  if (r.isEmpty()) return;
  // Samples: canvas columns r.left() + i * step, rows r.top() + j * step.
  const int cols = (r.width() + step - 1) / step, rows = (r.height() + step - 1) / step;
  std::deque<TIEBitmap> scratch;
  const std::vector<ComposeItem> items = composeItems(layers_, layers_.size(), r, step, scratch);
  ParallelFor(
      0, rows,
      [&](int j0, int j1) {
        std::vector<TRGBA> buf, maskBuf;
        for (int j = j0; j < j1; ++j)
          composeRow(items, r, step, cols, r.top() + j * step, reinterpret_cast<QRgb*>(dst.scanLine(dstY + j)) + dstX,
                     buf, maskBuf);
      },
      std::int64_t(rows) * cols < 65536 ? 1 << 30 : 8);
}

TIEBitmap TIELayerStack::Merged() {
  TIEBitmap out(CanvasRect().width(), CanvasRect().height(), ie24RGB);
  MergeRectInto(out, CanvasRect());
  return out;
}

void TIELayerStack::MergeRectInto(TIEBitmap& dst, const QRect& rect) {
  const QRect r = rect.intersected(CanvasRect()).intersected(dst.Rect());
  if (r.isEmpty() || dst.PixelFormat() != ie24RGB) return;
  dst.Detach();  // written from several threads below
  std::deque<TIEBitmap> scratch;
  const std::vector<ComposeItem> items = composeItems(layers_, layers_.size(), r, 1, scratch);
  // Row by row, each composed into a line of its own and written straight into dst: no
  // composition of the whole rectangle is ever held. The alpha channel is made (all opaque) when
  // the first pixel that is not opaque comes; rows written before it were opaque.
  std::atomic<TIEBitmap*> alpha{dst.HasAlphaChannel() ? dst.AlphaChannel() : nullptr};
  std::mutex making;
  std::atomic<bool> opaque{true};
  ParallelFor(
      r.top(), r.bottom() + 1,
      [&](int y0, int y1) {
        std::vector<TRGBA> buf, maskBuf;
        std::vector<QRgb> line(std::size_t(r.width()));
        for (int y = y0; y < y1; ++y) {
          composeRow(items, r, 1, r.width(), y, line.data(), buf, maskBuf);
          bool rowOpaque = true;
          for (QRgb p : line) rowOpaque = rowOpaque && qAlpha(p) == 255;
          TIEBitmap* a = alpha.load();
          if (!rowOpaque) {
            opaque = false;
            if (!a) {
              std::lock_guard<std::mutex> lock(making);
              a = alpha.load();
              if (!a) {
                a = dst.AlphaChannel();
                alpha.store(a);
              }
            }
          }
          TRGB* d = reinterpret_cast<TRGB*>(dst.Scanline(y)) + r.left();
          std::uint8_t* da = a ? a->Scanline(y) + r.left() : nullptr;
          for (int x = 0; x < r.width(); ++x) {
            const QRgb p = qAlpha(line[x]) == 255 ? line[x] : qUnpremultiply(line[x]);
            d[x] = TRGB{std::uint8_t(qBlue(p)), std::uint8_t(qGreen(p)), std::uint8_t(qRed(p))};
            if (da) da[x] = std::uint8_t(qAlpha(p));
          }
        }
      },
      std::int64_t(r.width()) * r.height() < 65536 ? 1 << 30 : 8);
  if (opaque && r == dst.Rect() && dst.HasAlphaChannel()) dst.RemoveAlphaChannel();
}

bool CopyComposition(const QImage& comp, QPoint compOrigin, TIEBitmap& dst, const QRect& rect) {
  const QRect r = rect.intersected(dst.Rect()).intersected(QRect(compOrigin, comp.size()));
  if (r.isEmpty() || dst.PixelFormat() != ie24RGB) return true;
  dst.Detach();
  const int ox = r.left() - compOrigin.x(), oy = r.top() - compOrigin.y();
  std::atomic<bool> opaque{true};
  ParallelFor(0, r.height(), [&](int y0, int y1) {
    for (int y = y0; y < y1 && opaque.load(std::memory_order_relaxed); ++y) {
      const QRgb* s = reinterpret_cast<const QRgb*>(comp.constScanLine(oy + y)) + ox;
      for (int x = 0; x < r.width(); ++x)
        if (qAlpha(s[x]) != 255) {
          opaque = false;
          break;
        }
    }
  });
  TIEBitmap* alpha = (!opaque || dst.HasAlphaChannel()) ? dst.AlphaChannel() : nullptr;
  ParallelFor(
      0, r.height(),
      [&](int y0, int y1) {
        for (int y = y0; y < y1; ++y) {
          const QRgb* s = reinterpret_cast<const QRgb*>(comp.constScanLine(oy + y)) + ox;
          TRGB* d = reinterpret_cast<TRGB*>(dst.Scanline(r.top() + y)) + r.left();
          std::uint8_t* a = alpha ? alpha->Scanline(r.top() + y) + r.left() : nullptr;
          for (int x = 0; x < r.width(); ++x) {
            const QRgb p = qAlpha(s[x]) == 255 ? s[x] : qUnpremultiply(s[x]);
            d[x] = TRGB{std::uint8_t(qBlue(p)), std::uint8_t(qGreen(p)), std::uint8_t(qRed(p))};
            if (a) a[x] = std::uint8_t(qAlpha(p));
          }
        }
      },
      r.width() * r.height() < 65536 ? 1 << 30 : 8);
  if (alpha && opaque && r == dst.Rect()) dst.RemoveAlphaChannel();
  return opaque;
}

TLayerCompositor::TLayerCompositor(TIELayerStack& stack) : stack_(stack), listener_(stack.RegisterDirtyListener()) {}

TLayerCompositor::~TLayerCompositor() { stack_.UnregisterDirtyListener(listener_); }

namespace {
// r widened to whole level x level blocks of the canvas grid, clipped to the canvas.
QRect alignToLevel(const QRect& r, int level, const QRect& canvas) {
  const int x0 = r.left() / level * level, y0 = r.top() / level * level;
  const int x1 = (r.right() + level) / level * level, y1 = (r.bottom() + level) / level * level;
  return QRect(QPoint(x0, y0), QPoint(x1 - 1, y1 - 1)).intersected(canvas);
}
}  // namespace

const QImage& TLayerCompositor::Image(const QRect& neededRect, int level, QRect* refreshed) {
  level = std::max(1, level);
  const QRect canvas = stack_.CanvasRect();
  const QRect changed = stack_.TakeDirty(listener_);
  if (refreshed) *refreshed = QRect();
  if (canvas != canvas_) {
    canvas_ = canvas;
    cache_ = QImage();
    area_ = QRect();
    pending_ = QRegion();
  } else if (!changed.isEmpty()) {
    pending_ += changed.intersected(area_);
  }
  const QRect needed = neededRect.intersected(canvas);
  if (needed.isEmpty()) return cache_;
  const QRect want = alignToLevel(needed, level, canvas);
  if (level != level_ || !area_.contains(want)) {
    // A new window onto the canvas: what is needed with a margin for scrolling, keeping what the
    // old one holds at the same level.
    const int mx = want.width() / 8, my = want.height() / 8;
    const QRect area = alignToLevel(want.adjusted(-mx, -my, mx, my), level, canvas);
    QImage next((area.width() + level - 1) / level, (area.height() + level - 1) / level,
                QImage::Format_ARGB32_Premultiplied);
    if (next.isNull()) throw std::bad_alloc();
    QRegion pending(area);
    if (level == level_ && !cache_.isNull()) {
      const QRect keep = area.intersected(area_);
      if (!keep.isEmpty()) {
        const int sx = (keep.left() - area_.left()) / level, sy = (keep.top() - area_.top()) / level;
        const int dx = (keep.left() - area.left()) / level, dy = (keep.top() - area.top()) / level;
        const int w = (keep.width() + level - 1) / level, h = (keep.height() + level - 1) / level;
        for (int y = 0; y < h; ++y)
          std::memcpy(reinterpret_cast<QRgb*>(next.scanLine(dy + y)) + dx,
                      reinterpret_cast<const QRgb*>(cache_.constScanLine(sy + y)) + sx, std::size_t(w) * 4);
        pending -= QRegion(keep);
        pending += pending_.intersected(keep);
      }
    }
    cache_ = QImage();  // the old window goes before the rest of the new one is composed
    cache_ = std::move(next);
    area_ = area;
    level_ = level;
    pending_ = pending;
  }
  const QRegion now = pending_.intersected(want);
  QRegion done;
  for (const QRect& p : now) {
    const QRect r = alignToLevel(p, level, canvas);
    stack_.Compose(cache_, r, (r.left() - area_.left()) / level, (r.top() - area_.top()) / level, level);
    done += r;
  }
  pending_ -= done;
  if (refreshed) *refreshed = done.boundingRect();
  return cache_;
}

}  // namespace ie
