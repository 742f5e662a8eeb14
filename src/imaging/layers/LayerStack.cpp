#include "imaging/layers/LayerStack.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>

#include "imaging/core/Parallel.h"

namespace ie {

TIELayerStack::TIELayerStack() {
  auto bg = std::make_unique<TIEImageLayer>();
  bg->Name = "Background";
  layers_.push_back(std::move(bg));
}

void TIELayerStack::SetLayersCurrent(int i) {
  if (i >= 0 && i < LayersCount()) current_ = i;
}

TIEImageLayer* TIELayerStack::ImageLayer(int i) {
  TIELayer* l = Layer(i);
  return l && l->Kind() == ielkImage ? static_cast<TIEImageLayer*>(l) : nullptr;
}

int TIELayerStack::Add(std::unique_ptr<TIELayer> layer) { return Insert(LayersCount(), std::move(layer)); }

int TIELayerStack::Insert(int index, std::unique_ptr<TIELayer> layer) {
  index = std::clamp(index, 1, LayersCount());
  const QRect r = layer->Rect();
  layers_.insert(layers_.begin() + index, std::move(layer));
  current_ = index;
  Invalidate(r);
  return index;
}

void TIELayerStack::Remove(int i) {
  if (i <= 0 || i >= LayersCount()) return;
  const QRect r = layers_[i]->Rect();
  layers_.erase(layers_.begin() + i);
  if (current_ >= i) current_ = std::max(0, current_ - 1);
  Invalidate(r);
}

void TIELayerStack::Move(int from, int to) {
  if (from <= 0 || from >= LayersCount()) return;
  to = std::clamp(to, 1, LayersCount() - 1);
  if (from == to) return;
  auto l = std::move(layers_[from]);
  const QRect r = l->Rect();
  layers_.erase(layers_.begin() + from);
  layers_.insert(layers_.begin() + to, std::move(l));
  if (current_ == from) current_ = to;
  Invalidate(r);
}

void TIELayerStack::RemoveAllButBackground() {
  layers_.resize(1);
  current_ = 0;
  InvalidateAll();
}

int TIELayerStack::RegisterDirtyListener() {
  const int id = nextListener_++;
  dirty_[id] = CanvasRect();
  return id;
}

void TIELayerStack::UnregisterDirtyListener(int id) { dirty_.erase(id); }

void TIELayerStack::Invalidate(const QRect& r) {
  const QRect c = r.intersected(QRect(0, 0, kMaxBitmapSide + 1, kMaxBitmapSide + 1));
  if (c.isEmpty()) return;
  for (auto& [id, d] : dirty_) d = d.united(c);
}

void TIELayerStack::InvalidateAll() {
  // Marks more than the canvas so that listeners notice a canvas of a new size.
  for (auto& [id, d] : dirty_) d = QRect(0, 0, kMaxBitmapSide + 1, kMaxBitmapSide + 1);
}

QRect TIELayerStack::TakeDirty(int id) {
  auto it = dirty_.find(id);
  if (it == dirty_.end()) return QRect();
  const QRect d = it->second;
  it->second = QRect();
  return d;
}

namespace {

// Reads one source row of a layer, stretched to the layer's displayed width when needed, as
// premultiplied-free B,G,R,A quadruples for columns [x0, x1) of the displayed layer.
void fetchLayerRow(const TIELayer& layer, const TIEBitmap& bmp, int ly, int x0, int x1, TRGBA* out) {
  const int lw = layer.Width(), lh = layer.Height();
  const int bw = bmp.Width(), bh = bmp.Height();
  const int sy = lh == bh ? ly : int(std::int64_t(ly) * bh / lh);
  const bool stretchX = lw != bw;
  const std::uint8_t* alpha = bmp.HasAlphaChannel() ? bmp.AlphaChannelPtr()->Scanline(sy) : nullptr;
  if (bmp.PixelFormat() == ie24RGB) {
    const TRGB* row = reinterpret_cast<const TRGB*>(bmp.Scanline(sy));
    for (int x = x0; x < x1; ++x) {
      const int sx = stretchX ? int(std::int64_t(x) * bw / lw) : x;
      const TRGB p = row[sx];
      out[x - x0] = TRGBA{p.b, p.g, p.r, alpha ? alpha[sx] : std::uint8_t(255)};
    }
  } else {
    for (int x = x0; x < x1; ++x) {
      const int sx = stretchX ? int(std::int64_t(x) * bw / lw) : x;
      const TRGB p = bmp.GetPixel(sx, sy);
      out[x - x0] = TRGBA{p.b, p.g, p.r, alpha ? alpha[sx] : std::uint8_t(255)};
    }
  }
}

// v / 255 rounded to the nearest integer, for 0 <= v <= 255 * 255.
inline std::uint32_t div255(std::uint32_t v) {
  v += 128;
  return (v + (v >> 8)) >> 8;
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

void TIELayerStack::Compose(QImage& dst, const QRect& rect, int dstX, int dstY) {
  const QRect r = rect.intersected(CanvasRect());
  if (r.isEmpty()) return;
  // Clear the target area.
  for (int y = 0; y < r.height(); ++y)
    std::memset(reinterpret_cast<QRgb*>(dst.scanLine(dstY + y)) + dstX, 0, std::size_t(r.width()) * 4);
  // Render non-image layers first (they cache their bitmaps), outside the parallel section.
  struct Item {
    TIELayer* layer;
    const TIEBitmap* bmp;
    QRect area;
    int alpha;
  };
  std::vector<Item> items;
  for (auto& l : layers_) {
    if (!l->Visible || l->Width() <= 0 || l->Height() <= 0) continue;
    const int alpha = std::clamp(int(std::lround(l->Transparency * std::clamp(l->Opacity, 0.0, 1.0))), 0, 255);
    if (alpha == 0) continue;
    const QRect area = l->Rect().intersected(r);
    if (area.isEmpty()) continue;
    const TIEBitmap& bmp = l->Rendered();
    if (bmp.IsEmpty()) continue;
    items.push_back({l.get(), &bmp, area, alpha});
  }
  if (items.empty()) return;
  const int pixels = r.width() * r.height();
  ParallelFor(
      r.top(), r.bottom() + 1,
      [&](int y0, int y1) {
        std::vector<TRGBA> buf(std::size_t(r.width()));
        for (int y = y0; y < y1; ++y) {
          QRgb* row = reinterpret_cast<QRgb*>(dst.scanLine(dstY + (y - r.top()))) + dstX;
          for (const Item& it : items) {
            if (y < it.area.top() || y > it.area.bottom()) continue;
            const int lx0 = it.area.left() - it.layer->PosX, lx1 = it.area.right() + 1 - it.layer->PosX;
            fetchLayerRow(*it.layer, *it.bmp, y - it.layer->PosY, lx0, lx1, buf.data());
            blendRow(row + (it.area.left() - r.left()), buf.data(), lx1 - lx0, it.alpha, it.layer->Operation);
          }
        }
      },
      pixels < 65536 ? 1 << 30 : 8);
}

TIEBitmap TIELayerStack::Merged() {
  TIEBitmap out(CanvasRect().width(), CanvasRect().height(), ie24RGB);
  MergeRectInto(out, CanvasRect());
  return out;
}

void TIELayerStack::MergeRectInto(TIEBitmap& dst, const QRect& rect) {
  const QRect r = rect.intersected(CanvasRect()).intersected(dst.Rect());
  if (r.isEmpty()) return;
  QImage tmp(r.width(), r.height(), QImage::Format_ARGB32_Premultiplied);
  Compose(tmp, r, 0, 0);
  CopyComposition(tmp, QPoint(r.left(), r.top()), dst, r);
}

void CopyComposition(const QImage& comp, QPoint compOrigin, TIEBitmap& dst, const QRect& rect) {
  const QRect r = rect.intersected(dst.Rect()).intersected(QRect(compOrigin, comp.size()));
  if (r.isEmpty() || dst.PixelFormat() != ie24RGB) return;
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
}

TLayerCompositor::TLayerCompositor(TIELayerStack& stack) : stack_(stack), listener_(stack.RegisterDirtyListener()) {}

TLayerCompositor::~TLayerCompositor() { stack_.UnregisterDirtyListener(listener_); }

const QImage& TLayerCompositor::Image(const QRect& needed, QRect* refreshed) {
  const QRect canvas = stack_.CanvasRect();
  const QRect changed = stack_.TakeDirty(listener_);
  if (cache_.size() != canvas.size()) {
    cache_ = canvas.isEmpty() ? QImage() : QImage(canvas.size(), QImage::Format_ARGB32_Premultiplied);
    pending_ = QRegion(canvas);
  } else if (!changed.isEmpty()) {
    pending_ += changed.intersected(canvas);
  }
  const QRegion now = pending_.intersected(needed.intersected(canvas));
  for (const QRect& r : now) stack_.Compose(cache_, r, r.left(), r.top());
  pending_ -= now;
  if (refreshed) *refreshed = now.boundingRect();
  return cache_;
}

}  // namespace ie
