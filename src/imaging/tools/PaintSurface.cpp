/*
 * Gives painting tools access to the pixels of one layer and keeps what is needed to take a
 * gesture back. Bind sets the scale, the selection and an empty tile table. A tool calls Touch
 * before it writes, which copies the tiles about to change, then Write and AddDirty, and Flush
 * passes the changed area on. Restore copies the tiles back, while Commit drops them. Reading,
 * writing and mapping go straight to the bound layer, so Bind must have succeeded first.
 */
#include "imaging/tools/PaintSurface.h"

#include <cmath>
#include <cstring>

namespace ie {

QString ToolUndoCaption(const char* prefix, int undoCount) {
  return QString::fromLatin1(prefix) + QLatin1Char(' ') + QString::number(undoCount + 1);
}

bool TIEPaintSurface::Bind(const TIEToolEnvironment& env) {
  // Unbinding first means that a false return leaves no earlier layer behind.
  Unbind();
  TIELayerStack& layers = env.Layers();
  TIEImageLayer* layer = layers.ImageLayer(layers.LayersCurrent());
  if (!layer || layer->Bitmap.IsEmpty() || layer->Width() <= 0 || layer->Height() <= 0) return false;
  layers_ = &layers;
  layer_ = layer;
  // Rows are written from several threads: the pixels must be the layer's own first.
  layer->Bitmap.Detach();
  sx_ = double(layer->Bitmap.Width()) / layer->Width();
  sy_ = double(layer->Bitmap.Height()) / layer->Height();
  // The pointer refers to the environment's own selection, which must outlive the binding; null
  // stands for no limit.
  sel_ = env.Selection().IsEmpty() ? nullptr : &env.Selection();
  // Rounds up so that a partial tile at the edge counts: 130 pixels need (130 + 63) / 64 = 3
  // tiles.
  tilesX_ = (Width() + kTile - 1) / kTile;
  tilesY_ = (Height() + kTile - 1) / kTile;
  tiles_.clear();
  tiles_.resize(std::size_t(tilesX_) * tilesY_);
  hadAlpha_ = layer->Bitmap.HasAlphaChannel();
  createdAlpha_ = false;
  dirty_ = changed_ = QRect();
  return true;
}

void TIEPaintSurface::Unbind() {
  layer_ = nullptr;
  layers_ = nullptr;
  sel_ = nullptr;
  tiles_.clear();
  tilesX_ = tilesY_ = 0;
}

QPointF TIEPaintSurface::ToBitmap(QPointF c) const {
  return QPointF((c.x() - layer_->PosX) * sx_, (c.y() - layer_->PosY) * sy_);
}

QPointF TIEPaintSurface::ToCanvas(QPointF b) const {
  return QPointF(b.x() / sx_ + layer_->PosX, b.y() / sy_ + layer_->PosY);
}

QRect TIEPaintSurface::ToCanvasRect(const QRect& r) const {
  if (r.isEmpty()) return QRect();
  if (!Stretched()) return r.translated(layer_->PosX, layer_->PosY);
  // Rounds outwards so that partly covered canvas pixels are included: at 2 bitmap pixels per
  // canvas pixel and a layer at 0, pixels 3..5 have edges 3 and 6, which map to 1.5 and 3, giving
  // canvas pixels 1..2.
  const QPointF a = ToCanvas(QPointF(r.left(), r.top()));
  const QPointF b = ToCanvas(QPointF(r.right() + 1, r.bottom() + 1));
  return QRect(QPoint(int(std::floor(a.x())), int(std::floor(a.y()))),
               QPoint(int(std::ceil(b.x())) - 1, int(std::ceil(b.y())) - 1));
}

std::uint8_t TIEPaintSurface::SelectionAt(int x, int y) const {
  if (!sel_) return 255;
  if (!Stretched()) return sel_->Coverage(x + layer_->PosX, y + layer_->PosY);
  // Half a pixel is added to sample at the centre: at scale 2, bitmap pixel 3 lies at 1.75 and
  // takes the coverage of the layer's canvas column 1.
  const int cx = int(std::floor(layer_->PosX + (x + 0.5) / sx_));
  const int cy = int(std::floor(layer_->PosY + (y + 0.5) / sy_));
  return sel_->Coverage(cx, cy);
}

void TIEPaintSurface::backup(int tx, int ty) {
  auto t = std::make_unique<Tile>();
  TIEBitmap& bmp = Bitmap();
  t->rect = QRect(tx * kTile, ty * kTile, kTile, kTile).intersected(bmp.Rect());
  const QRect r = t->rect;
  const int bpp = bmp.BitCount();
  // A tile starts at a multiple of 64 pixels, so even at 1 bit per pixel it begins on a whole
  // byte; the end is rounded up to one.
  const int b0 = r.left() * bpp / 8, b1 = ((r.right() + 1) * bpp + 7) / 8;
  const int rowBytes = b1 - b0;
  t->raw.resize(std::size_t(rowBytes) * r.height());
  const TIEBitmap& cb = bmp;
  for (int y = 0; y < r.height(); ++y)
    std::memcpy(t->raw.data() + std::size_t(y) * rowBytes, cb.Scanline(r.top() + y) + b0, rowBytes);
  const TIEBitmap* alpha = bmp.AlphaChannelPtr();
  // A channel created during the gesture is not copied, because Restore removes it whole.
  if (alpha && hadAlpha_) {
    t->alpha.resize(std::size_t(r.width()) * r.height());
    for (int y = 0; y < r.height(); ++y)
      std::memcpy(t->alpha.data() + std::size_t(y) * r.width(), alpha->Scanline(r.top() + y) + r.left(), r.width());
  }
  // raw brings the bytes back exactly, while orig holds the same pixels decoded, so Original need
  // not convert them at each call.
  t->orig.resize(std::size_t(r.width()) * r.height());
  for (int y = 0; y < r.height(); ++y) {
    TRGBA* o = t->orig.data() + std::size_t(y) * r.width();
    const int yy = r.top() + y;
    if (cb.PixelFormat() == ie24RGB) {
      const TRGB* p = reinterpret_cast<const TRGB*>(cb.Scanline(yy)) + r.left();
      for (int x = 0; x < r.width(); ++x) o[x] = TRGBA{p[x].b, p[x].g, p[x].r, 255};
    } else {
      for (int x = 0; x < r.width(); ++x) {
        const TRGB p = cb.GetPixel(r.left() + x, yy);
        o[x] = TRGBA{p.b, p.g, p.r, 255};
      }
    }
    if (!t->alpha.empty()) {
      const std::uint8_t* a = t->alpha.data() + std::size_t(y) * r.width();
      for (int x = 0; x < r.width(); ++x) o[x].a = a[x];
    }
  }
  t->mark.assign(std::size_t(r.width()) * r.height(), 0);
  tiles_[std::size_t(ty) * tilesX_ + tx] = std::move(t);
}

void TIEPaintSurface::Touch(const QRect& area) {
  const QRect r = area.intersected(Bitmap().Rect());
  if (r.isEmpty()) return;
  for (int ty = r.top() / kTile; ty <= r.bottom() / kTile; ++ty)
    for (int tx = r.left() / kTile; tx <= r.right() / kTile; ++tx)
      if (!tiles_[std::size_t(ty) * tilesX_ + tx]) backup(tx, ty);
}

TRGBA TIEPaintSurface::Original(int x, int y) const {
  if (const Tile* t = tileAt(x, y))
    return t->orig[std::size_t(y - t->rect.top()) * t->rect.width() + (x - t->rect.left())];
  return Read(x, y);
}

TRGBA TIEPaintSurface::Read(int x, int y) const {
  const TIEBitmap& b = Bitmap();
  TRGB p;
  if (b.PixelFormat() == ie24RGB)
    p = reinterpret_cast<const TRGB*>(b.Scanline(y))[x];
  else
    p = b.GetPixel(x, y);
  return TRGBA{p.b, p.g, p.r, b.Alpha(x, y)};
}

void TIEPaintSurface::Write(int x, int y, TRGBA c) {
  TIEBitmap& b = Bitmap();
  switch (b.PixelFormat()) {
    case ie24RGB:
      reinterpret_cast<TRGB*>(b.Scanline(y))[x] = TRGB{c.b, c.g, c.r};
      break;
    case ie32RGB: {
      std::uint8_t* p = b.Scanline(y) + x * 4;
      p[0] = c.b;
      p[1] = c.g;
      p[2] = c.r;
      break;
    }
    default:
      b.SetPixel(x, y, TRGB{c.b, c.g, c.r});
  }
  if (b.HasAlphaChannel()) b.SetAlpha(x, y, c.a);
}

// The tile is used directly, so Touch must have covered the pixel before.
std::uint8_t& TIEPaintSurface::Mark(int x, int y) {
  Tile* t = tileAt(x, y);
  return t->mark[std::size_t(y - t->rect.top()) * t->rect.width() + (x - t->rect.left())];
}

void TIEPaintSurface::EnsureAlpha() {
  TIEBitmap& b = Bitmap();
  if (b.HasAlphaChannel()) return;
  // The call is made for its effect: asking for the channel creates it.
  b.AlphaChannel();
  createdAlpha_ = !hadAlpha_;
}

void TIEPaintSurface::Flush() {
  if (dirty_.isEmpty() || !layer_) return;
  dirty_ &= Bitmap().Rect();
  if (dirty_.isEmpty()) return;
  changed_ |= dirty_;
  Bitmap().Modified = true;
  layer_->MarkPixelsModified();
  layers_->Invalidate(ToCanvasRect(dirty_));
  dirty_ = QRect();
}

void TIEPaintSurface::Restore() {
  if (!layer_) return;
  TIEBitmap& bmp = Bitmap();
  const int bpp = bmp.BitCount();
  for (const auto& t : tiles_) {
    if (!t) continue;
    const QRect r = t->rect;
    // The row length is worked out from the saved size; a tile has at least one row because Touch
    // skips empty areas.
    const int b0 = r.left() * bpp / 8, rowBytes = int(t->raw.size() / r.height());
    for (int y = 0; y < r.height(); ++y)
      std::memcpy(bmp.Scanline(r.top() + y) + b0, t->raw.data() + std::size_t(y) * rowBytes, rowBytes);
    if (!t->alpha.empty() && bmp.HasAlphaChannel()) {
      TIEBitmap* a = bmp.AlphaChannel();
      for (int y = 0; y < r.height(); ++y)
        std::memcpy(a->Scanline(r.top() + y) + r.left(), t->alpha.data() + std::size_t(y) * r.width(), r.width());
    }
    dirty_ |= r;
  }
  if (createdAlpha_) bmp.RemoveAlphaChannel();
  createdAlpha_ = false;
  // Flush adds the restored area to changed_, so changed_ is cleared after it.
  Flush();
  changed_ = QRect();
  for (auto& t : tiles_) t.reset();
}

void TIEPaintSurface::Commit() {
  Flush();
  for (auto& t : tiles_) t.reset();
  createdAlpha_ = false;
  // Read again because a channel made in this gesture now belongs to the layer, and the next
  // gesture on the same binding must back it up.
  hadAlpha_ = layer_ && Bitmap().HasAlphaChannel();
}

std::size_t TIEPaintSurface::BackupBytes() const {
  std::size_t n = tiles_.capacity() * sizeof(void*);
  for (const auto& t : tiles_)
    if (t) n += t->raw.size() + t->alpha.size() + t->orig.size() * sizeof(TRGBA) + t->mark.size();
  return n;
}

}  // namespace ie
