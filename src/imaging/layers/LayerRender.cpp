// Rendering of every layer kind: the cache and key of TIELayer, the shared effects, and the
// drawing of image, shape, line, polyline, text and angle layers with QPainter.
#include "imaging/layers/LayerRender.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QRegularExpression>
#include <QTextLayout>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <numbers>
#include <vector>

#include "imaging/core/Parallel.h"
#include "imaging/layers/Layer.h"
#include "imaging/layers/Shapes.h"

namespace ie {

// ---------------------------------------------------------------------------------------------
// Colours, brushes, fonts

QColor ToQColor(TColor c, int alpha) {
  const TColor rgb = ColorToRGB(c);
  return QColor(GetRValue(rgb), GetGValue(rgb), GetBValue(rgb), std::clamp(alpha, 0, 255));
}

QBrush FillBrush(TColor c1, TColor c2, TIEGDIPlusGradient g, const QRectF& r, int alpha1, int alpha2) {
  const QColor a = ToQColor(c1, alpha1);
  if (c2 == clNone || g == gpgNone || int(g) >= kGradientCount) return QBrush(a);
  const QColor b = ToQColor(c2, alpha2);
  auto linear = [&](QPointF from, QPointF to, bool centred) {
    QLinearGradient lg(from, to);
    lg.setColorAt(0, a);
    if (centred) {
      lg.setColorAt(0.5, b);
      lg.setColorAt(1, a);
    } else {
      lg.setColorAt(1, b);
    }
    return QBrush(lg);
  };
  auto radial = [&](QPointF centre) {
    double far = 0;
    for (QPointF c : {r.topLeft(), r.topRight(), r.bottomLeft(), r.bottomRight()})
      far = std::max(far, QLineF(centre, c).length());
    QRadialGradient rg(centre, std::max(far, 1e-3));
    rg.setColorAt(0, a);
    rg.setColorAt(1, b);
    return QBrush(rg);
  };
  const QPointF mid = r.center();
  switch (g) {
    case gpgHorizontal:
      return linear(QPointF(r.left(), mid.y()), QPointF(r.right(), mid.y()), false);
    case gpgVertical:
      return linear(QPointF(mid.x(), r.top()), QPointF(mid.x(), r.bottom()), false);
    case gpgHorzCenter:
      return linear(QPointF(r.left(), mid.y()), QPointF(r.right(), mid.y()), true);
    case gpgVertCenter:
      return linear(QPointF(mid.x(), r.top()), QPointF(mid.x(), r.bottom()), true);
    case gpgDiagonal:
      return linear(r.topLeft(), r.bottomRight(), false);
    case gpgDiagonal2:
      return linear(r.topRight(), r.bottomLeft(), false);
    case gpgDiagCenter:
      return linear(r.topLeft(), r.bottomRight(), true);
    case gpgDiagCenter2:
      return linear(r.topRight(), r.bottomLeft(), true);
    case gpgLeft:
      return radial(QPointF(r.left(), mid.y()));
    case gpgRight:
      return radial(QPointF(r.right(), mid.y()));
    case gpgTop:
      return radial(QPointF(mid.x(), r.top()));
    case gpgBottom:
      return radial(QPointF(mid.x(), r.bottom()));
    case gpgTopLeft:
      return radial(r.topLeft());
    case gpgTopRight:
      return radial(r.topRight());
    case gpgBottomLeft:
      return radial(r.bottomLeft());
    case gpgBottomRight:
      return radial(r.bottomRight());
    default:
      return QBrush(a);
  }
}

bool CanDrawText() { return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr; }

QFont ToQFont(const TIEFont& f) {
  QFont font(f.Name.isEmpty() ? QStringLiteral("DejaVu Sans") : f.Name);
  font.setBold(f.Bold);
  font.setItalic(f.Italic);
  font.setUnderline(f.Underline);
  font.setStrikeOut(f.StrikeOut);
  font.setStyleStrategy(QFont::PreferAntialias);
  font.setHintingPreference(QFont::PreferNoHinting);
  const int h = f.Height == 0 ? -11 : f.Height;
  if (h < 0) {
    font.setPixelSize(std::clamp(-h, 1, 4000));
  } else {
    font.setPixelSize(std::clamp(h, 1, 4000));
    if (CanDrawText()) {
      const double cell = QFontMetricsF(font).height();
      if (cell > 0) font.setPixelSize(std::clamp(int(std::lround(h * double(h) / cell)), 1, 4000));
    }
  }
  return font;
}

// ---------------------------------------------------------------------------------------------
// Effects

namespace {

// Three box blurs of radius r over an 8-bit plane of w x h, nearly a Gaussian of radius 2r.
void blurPlane(std::vector<std::uint8_t>& plane, int w, int h, int r) {
  if (r <= 0 || w <= 0 || h <= 0) return;
  std::vector<std::uint8_t> tmp(plane.size());
  auto pass = [&](const std::uint8_t* src, std::uint8_t* dst, int n, int stride, int count, int lineStride) {
    ParallelFor(
        0, count,
        [&](int l0, int l1) {
          std::vector<int> line(std::size_t(n) + 2 * r + 1);
          for (int l = l0; l < l1; ++l) {
            const std::uint8_t* s = src + std::size_t(l) * lineStride;
            std::uint8_t* d = dst + std::size_t(l) * lineStride;
            // Prefix sums with the edge pixels repeated past both ends.
            int acc = 0;
            line[0] = 0;
            for (int i = 0; i < n + 2 * r; ++i) {
              const int k = std::clamp(i - r, 0, n - 1);
              acc += s[std::size_t(k) * stride];
              line[std::size_t(i) + 1] = acc;
            }
            const int div = 2 * r + 1;
            for (int i = 0; i < n; ++i) {
              const int sum = line[std::size_t(i) + 2 * r + 1] - line[std::size_t(i)];
              d[std::size_t(i) * stride] = std::uint8_t((sum + div / 2) / div);
            }
          }
        },
        8);
  };
  for (int k = 0; k < 3; ++k) {
    pass(plane.data(), tmp.data(), w, 1, h, w);
    pass(tmp.data(), plane.data(), h, w, w, 1);
  }
}

std::vector<std::uint8_t> alphaPlane(const QImage& img) {
  const int w = img.width(), h = img.height();
  std::vector<std::uint8_t> a(std::size_t(w) * h);
  for (int y = 0; y < h; ++y) {
    const QRgb* s = reinterpret_cast<const QRgb*>(img.constScanLine(y));
    for (int x = 0; x < w; ++x) a[std::size_t(y) * w + x] = std::uint8_t(qAlpha(s[x]));
  }
  return a;
}

int boxRadius(double radius) { return radius <= 0 ? 0 : std::max(1, int(std::lround(radius / 2.0))); }

inline std::uint32_t div255(std::uint32_t v) {
  v += 128;
  return (v + (v >> 8)) >> 8;
}

}  // namespace

void ApplySoftShadow(QImage& img, double radius, double offsetX, double offsetY, int intensity, TRGB color) {
  const int w = img.width(), h = img.height();
  if (w <= 0 || h <= 0 || intensity <= 0) return;
  const std::vector<std::uint8_t> a = alphaPlane(img);
  // The alpha shifted by the offset, then blurred.
  std::vector<std::uint8_t> s(a.size(), 0);
  const int dx = int(std::lround(offsetX)), dy = int(std::lround(offsetY));
  for (int y = 0; y < h; ++y) {
    const int sy = y - dy;
    if (sy < 0 || sy >= h) continue;
    for (int x = 0; x < w; ++x) {
      const int sx = x - dx;
      if (sx >= 0 && sx < w) s[std::size_t(y) * w + x] = a[std::size_t(sy) * w + sx];
    }
  }
  blurPlane(s, w, h, boxRadius(radius));
  const std::uint32_t k = std::uint32_t(std::clamp(intensity, 0, 100) * 255 / 100);
  ParallelFor(0, h, [&](int y0, int y1) {
    for (int y = y0; y < y1; ++y) {
      QRgb* d = reinterpret_cast<QRgb*>(img.scanLine(y));
      for (int x = 0; x < w; ++x) {
        const std::uint32_t sa = div255(s[std::size_t(y) * w + x] * k);
        if (sa == 0) continue;
        const QRgb p = d[x];
        const std::uint32_t ia = 255 - qAlpha(p);  // the shadow shows where the content does not cover
        const std::uint32_t add = div255(sa * ia);
        d[x] = qRgba(int(qRed(p) + div255(color.r * add)), int(qGreen(p) + div255(color.g * add)),
                     int(qBlue(p) + div255(color.b * add)), int(qAlpha(p) + add));
      }
    }
  });
}

void ApplyInnerGlow(QImage& img, double radius, int intensity, TRGB color) {
  const int w = img.width(), h = img.height();
  if (w <= 0 || h <= 0 || intensity <= 0) return;
  std::vector<std::uint8_t> b = alphaPlane(img);
  // Outside the image counts as transparent, so that content touching the border glows there.
  const int r = boxRadius(radius);
  std::vector<std::uint8_t> padded(std::size_t(w + 4 * r) * (h + 4 * r), 0);
  const int pw = w + 4 * r, ph = h + 4 * r;
  for (int y = 0; y < h; ++y) std::memcpy(&padded[std::size_t(y + 2 * r) * pw + 2 * r], &b[std::size_t(y) * w], w);
  blurPlane(padded, pw, ph, r);
  const std::uint32_t k = std::uint32_t(std::clamp(intensity, 0, 100) * 255 / 100);
  ParallelFor(0, h, [&](int y0, int y1) {
    for (int y = y0; y < y1; ++y) {
      QRgb* d = reinterpret_cast<QRgb*>(img.scanLine(y));
      const std::uint8_t* bl = &padded[std::size_t(y + 2 * r) * pw + 2 * r];
      for (int x = 0; x < w; ++x) {
        const QRgb p = d[x];
        const std::uint32_t a = qAlpha(p);
        if (a == 0) continue;
        // How far inside the edge: 255 - blurred alpha, as coverage of the glow.
        const std::uint32_t f =
            div255((255 - std::min<std::uint32_t>(255, bl[x] * 255 / std::max<std::uint32_t>(a, 1))) * k);
        if (f == 0) continue;
        auto mix = [&](int c, int g) { return int(div255(std::uint32_t(c) * (255 - f)) + div255(div255(g * f) * a)); };
        d[x] = qRgba(mix(qRed(p), color.r), mix(qGreen(p), color.g), mix(qBlue(p), color.b), int(a));
      }
    }
  });
}

void ApplyAlphaEdgeFeathering(QImage& img, double width, bool borderIsTransparent) {
  const int w = img.width(), h = img.height();
  if (w <= 0 || h <= 0 || width <= 0) return;
  // Chamfer distance (3-4 weights, in thirds of a pixel) to the nearest transparent pixel (or to
  // beyond the border).
  constexpr int kInf = 1 << 28;
  std::vector<int> d(std::size_t(w) * h);
  bool anyTransparent = borderIsTransparent;
  for (int y = 0; y < h; ++y) {
    const QRgb* s = reinterpret_cast<const QRgb*>(img.constScanLine(y));
    for (int x = 0; x < w; ++x) {
      const bool clear = qAlpha(s[x]) == 0;
      anyTransparent = anyTransparent || clear;
      d[std::size_t(y) * w + x] = clear ? 0 : kInf;
    }
  }
  if (!anyTransparent) return;  // no edge to soften
  const int beyond = borderIsTransparent ? 0 : kInf;
  auto at = [&](int x, int y) { return x < 0 || y < 0 || x >= w || y >= h ? beyond : d[std::size_t(y) * w + x]; };
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      int& v = d[std::size_t(y) * w + x];
      v = std::min({v, at(x - 1, y) + 3, at(x, y - 1) + 3, at(x - 1, y - 1) + 4, at(x + 1, y - 1) + 4});
    }
  for (int y = h - 1; y >= 0; --y)
    for (int x = w - 1; x >= 0; --x) {
      int& v = d[std::size_t(y) * w + x];
      v = std::min({v, at(x + 1, y) + 3, at(x, y + 1) + 3, at(x + 1, y + 1) + 4, at(x - 1, y + 1) + 4});
    }
  const double span = width * 3.0;
  ParallelFor(0, h, [&](int y0, int y1) {
    for (int y = y0; y < y1; ++y) {
      QRgb* s = reinterpret_cast<QRgb*>(img.scanLine(y));
      for (int x = 0; x < w; ++x) {
        // Distance from the transparent side: the first pixel inside is one step away.
        const double dist = d[std::size_t(y) * w + x] - 1.5;
        if (dist >= span) continue;
        const std::uint32_t f = std::uint32_t(std::clamp(dist / span, 0.0, 1.0) * 255.0 + 0.5);
        const QRgb p = s[x];
        s[x] = qRgba(int(div255(qRed(p) * f)), int(div255(qGreen(p) * f)), int(div255(qBlue(p) * f)),
                     int(div255(qAlpha(p) * f)));
      }
    }
  });
}

TIEBitmap BitmapFromPremultiplied(const QImage& img) {
  TIEBitmap out;
  if (img.isNull()) return out;
  const int w = img.width(), h = img.height();
  out.Allocate(w, h, ie24RGB);
  TIEBitmap* alpha = out.AlphaChannel();
  ParallelFor(
      0, h,
      [&](int y0, int y1) {
        for (int y = y0; y < y1; ++y) {
          const QRgb* s = reinterpret_cast<const QRgb*>(img.constScanLine(y));
          TRGB* d = reinterpret_cast<TRGB*>(out.Scanline(y));
          std::uint8_t* a = alpha->Scanline(y);
          for (int x = 0; x < w; ++x) {
            const QRgb p = s[x];
            const int pa = qAlpha(p);
            a[x] = std::uint8_t(pa);
            if (pa == 255) {
              d[x] = TRGB{std::uint8_t(qBlue(p)), std::uint8_t(qGreen(p)), std::uint8_t(qRed(p))};
            } else if (pa == 0) {
              d[x] = TRGB{};
            } else {
              const QRgb u = qUnpremultiply(p);
              d[x] = TRGB{std::uint8_t(qBlue(u)), std::uint8_t(qGreen(u)), std::uint8_t(qRed(u))};
            }
          }
        }
      },
      32);
  return out;
}

// ---------------------------------------------------------------------------------------------
// TIELayer: the cache and the key

QRectF TIELayer::ContentRect() const {
  QRectF r(0, 0, Width(), Height());
  if (!SoftShadow.Enabled) return r;
  const double rad = std::max(0.0, SoftShadow.Radius);
  const double ox = SoftShadow.OffsetX, oy = SoftShadow.OffsetY;
  double l = std::max(0.0, rad - ox), t = std::max(0.0, rad - oy);
  double rr = std::max(0.0, rad + ox), b = std::max(0.0, rad + oy);
  // Never more than half the box goes to the shadow.
  const double kx = l + rr > r.width() / 2 ? r.width() / 2 / (l + rr) : 1.0;
  const double ky = t + b > r.height() / 2 ? r.height() / 2 / (t + b) : 1.0;
  return r.adjusted(l * kx, t * ky, -rr * kx, -b * ky);
}

QRect TIELayer::ShownRect() const {
  const QRect r = Rect();
  const double turn = std::isfinite(Rotate) ? std::fmod(Rotate, 360.0) : 0.0;
  if (turn == 0.0 || r.isEmpty()) return r;
  if (kind_ == ielkImage && static_cast<const TIEImageLayer&>(*this).Magnify.Enabled) return r;
  // The outline's corners land off the pixel grid: the box holds every pixel they touch. A
  // hair of slack keeps a turn of 90 degrees from gaining a column to rounding.
  const QRectF b = LayerContentTransform(*this).mapRect(QRectF(0, 0, r.width(), r.height()));
  constexpr double kSlack = 1e-6;
  return QRect(QPoint(int(std::floor(b.left() + kSlack)), int(std::floor(b.top() + kSlack))),
               QPoint(int(std::ceil(b.right() - kSlack)) - 1, int(std::ceil(b.bottom() - kSlack)) - 1));
}

namespace {
void hashShadow(TKeyHasher& h, const TIEVSoftShadow& s) {
  h.Add(s.Enabled);
  if (!s.Enabled) return;
  h.Add(s.Radius);
  h.Add(s.OffsetX);
  h.Add(s.OffsetY);
  h.Add(s.Intensity);
  h.Add(s.ShadowColor.r);
  h.Add(s.ShadowColor.g);
  h.Add(s.ShadowColor.b);
}
void hashFont(TKeyHasher& h, const TIEFont& f) {
  h.Add(f.Name);
  h.Add(f.Color);
  h.Add(f.Height);
  h.Add(f.Bold);
  h.Add(f.Italic);
  h.Add(f.Underline);
  h.Add(f.StrikeOut);
}
}  // namespace

std::uint64_t TIELayer::RenderKey() const {
  TKeyHasher h;
  h.Add(int(kind_));
  h.Add(Width());
  h.Add(Height());
  h.Add(changeCount_);
  h.Add(AntiAlias);
  h.Add(AlphaEdgeFeathering);
  h.Add(Rotate);
  h.Add(RotateCenterX);
  h.Add(RotateCenterY);
  h.Add(Flip);
  h.Add(BorderColor);
  h.Add(BorderWidth);
  h.Add(FillColor);
  h.Add(FillColor2);
  h.Add(FillGradient);
  h.Add(FillOpacity);
  hashShadow(h, SoftShadow);
  hashShadow(h, InnerGlow);
  h.Add(TextStyling.BorderWidth);
  h.Add(TextStyling.BorderColor);
  h.Add(TextStyling.BorderLineJoin);
  h.Add(TextStyling.FillTransparency1);
  h.Add(TextStyling.FillTransparency2);
  h.Add(TextStyling.FillColor2);
  h.Add(TextStyling.FillGradient);
  h.Add(RulerMode);
  h.Add(RulerUnits);
  hashContent(h);
  return h.Value();
}

const TIEBitmap& TIELayer::Rendered(int step) {
  step = std::max(1, step);
  if (const TIEBitmap* direct = directRendering()) return *direct;
  // Drawn over the box of the turned outline: the layer's own box when it is not turned.
  const QRect shown = ShownRect();
  const int w = shown.width(), h = shown.height();
  const int bw = w > 0 ? int((std::int64_t(w) + step - 1) / step) : 0;
  const int bh = h > 0 ? int((std::int64_t(h) + step - 1) / step) : 0;
  TKeyHasher kh;
  kh.Add(RenderKey());
  kh.Add(bw);
  kh.Add(bh);
  const std::uint64_t key = kh.Value();
  for (RenderCache::Entry& e : cache_.entries)
    if (e.valid && e.key == key) return e.bitmap;
  RenderCache::Entry& e = cache_.entries[cache_.next];
  cache_.next = (cache_.next + 1) % 2;
  e.valid = false;
  e.bitmap.FreeImage();
  ++renderCount_;
  if (bw <= 0 || bh <= 0 || !TIEBitmap::SizeAllowed(bw, bh, ie24RGB)) {
    e.key = key;
    e.valid = true;
    return e.bitmap;
  }
  QImage img(bw, bh, QImage::Format_ARGB32_Premultiplied);
  if (img.isNull()) throw std::bad_alloc();
  img.fill(Qt::transparent);
  const double sx = double(bw) / w, sy = double(bh) / h;
  {
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, AntiAlias);
    p.setRenderHint(QPainter::TextAntialiasing, AntiAlias);
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
    p.scale(sx, sy);
    p.translate(PosX - shown.left(), PosY - shown.top());
    const QPointF c(RotateCenterX * Width(), RotateCenterY * Height());
    const double turn = std::isfinite(Rotate) ? std::fmod(Rotate, 360.0) : 0.0;
    const bool flipH = Flip == fdHorizontal, flipV = Flip == fdVertical;
    if (turn != 0.0 || flipH || flipV) {
      p.translate(c);
      if (turn != 0.0) p.rotate(-turn);  // counter-clockwise on the screen
      if (flipH || flipV) p.scale(flipH ? -1 : 1, flipV ? -1 : 1);
      p.translate(-c);
    }
    drawContent(p, ContentRect());
  }
  const double scale = std::sqrt(sx * sy);
  if (InnerGlow.Enabled) ApplyInnerGlow(img, InnerGlow.Radius * scale, InnerGlow.Intensity, InnerGlow.ShadowColor);
  if (SoftShadow.Enabled)
    ApplySoftShadow(img, SoftShadow.Radius * scale, SoftShadow.OffsetX * sx, SoftShadow.OffsetY * sy,
                    SoftShadow.Intensity, SoftShadow.ShadowColor);
  e.bitmap = BitmapFromPremultiplied(img);
  e.key = key;
  e.valid = true;
  return e.bitmap;
}

// ---------------------------------------------------------------------------------------------
// Image layers

void TIEImageLayer::hashContent(TKeyHasher& h) const {
  h.Add(static_cast<const void*>(Bitmap.Data()));
  h.Add(static_cast<const void*>(Bitmap.AlphaChannelPtr()));
  h.Add(Bitmap.Width());
  h.Add(Bitmap.Height());
  h.Add(Bitmap.PixelFormat());
  h.Add(ResampleFilter);
  h.Add(UseResampleFilter);
  h.Add(Magnify.Enabled);
  h.Add(Magnify.Rate);
  h.Add(Magnify.Style);
  h.Add(Magnify.Source);
}

bool TIEImageLayer::feathersEdges() const { return AlphaEdgeFeathering > 0 && Bitmap.HasAlphaChannel(); }

const TIEBitmap* TIEImageLayer::directRendering() const {
  const bool turned = std::isfinite(Rotate) && std::fmod(Rotate, 360.0) != 0.0;
  if (turned || Flip != fdNone || feathersEdges() || SoftShadow.Enabled || InnerGlow.Enabled) return nullptr;
  return &Bitmap;
}

void TIEImageLayer::drawContent(QPainter& p, const QRectF& box) const {
  if (Bitmap.IsEmpty()) return;
  p.setRenderHint(QPainter::SmoothPixmapTransform, !(UseResampleFilter && ResampleFilter == rfNone));
  if (!feathersEdges()) {
    p.drawImage(box, Bitmap.ToQImage());
    return;
  }
  // The soft edge belongs to the picture's own alpha channel: it is made in the bitmap's pixels
  // (the width in layer pixels scaled to them) before the picture is stretched or turned, so the
  // layer's rectangle and a turned picture's sides stay as sharp as the picture is.
  QImage img = Bitmap.ToQImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
  const double scale = box.width() > 0 && box.height() > 0
                           ? std::sqrt(double(Bitmap.Width()) * Bitmap.Height() / (box.width() * box.height()))
                           : 1.0;
  ApplyAlphaEdgeFeathering(img, AlphaEdgeFeathering * scale);
  p.drawImage(box, img);
}

// ---------------------------------------------------------------------------------------------
// Shared vector drawing

namespace {

QPen outlinePen(TColor c, double width, Qt::PenJoinStyle join = Qt::MiterJoin, Qt::PenStyle style = Qt::SolidLine) {
  QPen pen(ToQColor(c), width, style, Qt::FlatCap, join);
  return pen;
}

Qt::PenStyle penStyle(TIEGPPenStyle s) {
  switch (s) {
    case gpsDash:
      return Qt::DashLine;
    case gpsDot:
      return Qt::DotLine;
    case gpsDashDot:
      return Qt::DashDotLine;
    case gpsDashDotDot:
      return Qt::DashDotDotLine;
    default:
      return Qt::SolidLine;
  }
}

int fillAlpha(double fillOpacity) { return int(std::lround(std::clamp(fillOpacity, 0.0, 1.0) * 255)); }

// Draws a catalogue shape in box: filled with fill (clNone: not), outlined with border of width.
void drawShape(QPainter& p, TIEShape shape, int modifier, const QRectF& box, TColor border, double width, TColor fill,
               TColor fill2, TIEGDIPlusGradient gradient, double fillOpacity) {
  const double bw = border == clNone ? 0.0 : std::max(0.0, width);
  const QRectF inner = box.adjusted(bw / 2, bw / 2, -bw / 2, -bw / 2);
  if (inner.width() <= 0 || inner.height() <= 0) return;
  const TShapeOutline o = ShapeOutline(shape, inner, modifier);
  if (o.Filled && fill != clNone)
    p.fillPath(o.Path, FillBrush(fill, fill2, gradient, inner, fillAlpha(fillOpacity), fillAlpha(fillOpacity)));
  if (bw > 0) p.strokePath(o.Path, outlinePen(border, bw));
}

// Points laid into box less margins: the bounds of pts map onto it; an axis with no extent
// lies in the middle. With all points equal, the figure runs from the top-left corner to the
// bottom-right.
template <std::size_t N>
std::array<QPointF, N> layInto(std::array<QPointF, N> pts, const QRectF& box) {
  double x0 = pts[0].x(), x1 = x0, y0 = pts[0].y(), y1 = y0;
  for (const QPointF& q : pts) {
    x0 = std::min(x0, q.x()), x1 = std::max(x1, q.x());
    y0 = std::min(y0, q.y()), y1 = std::max(y1, q.y());
  }
  if (x1 - x0 < 1e-9 && y1 - y0 < 1e-9) {
    for (std::size_t i = 0; i < N; ++i) {
      const double t = N > 1 ? double(i) / (N - 1) : 0.0;
      pts[i] = QPointF(box.left() + t * box.width(), box.top() + t * box.height());
    }
    return pts;
  }
  for (QPointF& q : pts) {
    const double fx = x1 - x0 < 1e-9 ? 0.5 : (q.x() - x0) / (x1 - x0);
    const double fy = y1 - y0 < 1e-9 ? 0.5 : (q.y() - y0) / (y1 - y0);
    q = QPointF(box.left() + fx * box.width(), box.top() + fy * box.height());
  }
  return pts;
}

QRectF marginsOf(const QRectF& box, const QRect& offset, double least) {
  const double l = std::max<double>(least, offset.left()), t = std::max<double>(least, offset.top());
  const double r = std::max<double>(least, offset.right()), b = std::max<double>(least, offset.bottom());
  QRectF in = box.adjusted(l, t, -r, -b);
  if (in.width() < 0) in = QRectF(box.center().x(), in.top(), 0, in.height());
  if (in.height() < 0) in = QRectF(in.left(), box.center().y(), in.width(), 0);
  return in;
}

// Lines of text laid out in a width (wrapping when wrap, else only at line breaks).
struct TextLines {
  struct Line {
    QString text;
    double width;
    double ascent;
    double height;
  };
  std::vector<Line> lines;
  double width = 0;
  double height = 0;
};

TextLines layoutText(const QString& text, const QFont& font, double wrapWidth, bool wrap) {
  TextLines out;
  QString t = text;
  t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  t.replace(QChar('\r'), QChar('\n'));
  const QStringList paragraphs = t.split(QChar('\n'));
  const QFontMetricsF fm(font);
  for (const QString& para : paragraphs) {
    QTextLayout layout(para, font);
    QTextOption opt;
    opt.setWrapMode(wrap ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
    layout.setTextOption(opt);
    layout.beginLayout();
    bool any = false;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
      line.setLineWidth(wrap ? std::max(1.0, wrapWidth) : 1e7);
      any = true;
      const QString s = para.mid(line.textStart(), line.textLength());
      const double w =
          fm.horizontalAdvance(s.trimmed().isEmpty() ? QString() : QString(s).remove(QRegularExpression("\\s+$")));
      out.lines.push_back({s, w, fm.ascent(), fm.height()});
    }
    layout.endLayout();
    if (!any) out.lines.push_back({QString(), 0.0, fm.ascent(), fm.height()});
  }
  for (const auto& l : out.lines) {
    out.width = std::max(out.width, l.width);
    out.height += l.height;
  }
  return out;
}

// Draws laid out lines into area by alignment and layout; with a styling outline or gradient
// the glyphs are filled and stroked as paths.
void drawTextLines(QPainter& p, const TextLines& tl, const QFont& font, const QRectF& area, TIEAlignment align,
                   TIELayout layout, TColor color, const TIECanvasTextStyling& st) {
  double y = area.top();
  if (layout == ielBottom) y = area.bottom() - tl.height;
  if (layout == ielCenter) y = area.top() + (area.height() - tl.height) / 2;
  const bool styled =
      st.BorderWidth > 0 || (st.FillColor2 != clNone && st.FillGradient != gpgNone) || st.FillTransparency1 != 255;
  const QRectF textBox(area.left(), y, area.width(), tl.height);
  p.setFont(font);
  for (const auto& l : tl.lines) {
    double x = area.left();
    if (align == iejRight) x = area.right() - l.width;
    if (align == iejCenter) x = area.left() + (area.width() - l.width) / 2;
    const QPointF base(x, y + l.ascent);
    if (!styled) {
      p.setPen(ToQColor(color));
      p.drawText(base, l.text);
    } else {
      QPainterPath path;
      path.addText(base, font, l.text);
      p.fillPath(path,
                 FillBrush(color, st.FillColor2, st.FillGradient, textBox, st.FillTransparency1, st.FillTransparency2));
      if (st.BorderWidth > 0) {
        const Qt::PenJoinStyle join = st.BorderLineJoin == ieljBevel   ? Qt::BevelJoin
                                      : st.BorderLineJoin == ieljRound ? Qt::RoundJoin
                                                                       : Qt::MiterJoin;
        p.strokePath(path, outlinePen(st.BorderColor, st.BorderWidth, join));
      }
    }
    y += l.height;
  }
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Shape layers

void TIEShapeLayer::hashContent(TKeyHasher& h) const {
  h.Add(Shape);
  h.Add(ShapeModifier);
  h.Add(AutoCurving);
}

void TIEShapeLayer::drawContent(QPainter& p, const QRectF& box) const {
  drawShape(p, Shape, ShapeModifier, box, BorderWidth > 0 ? BorderColor : clNone, BorderWidth, FillColor, FillColor2,
            FillGradient, FillOpacity);
}

// ---------------------------------------------------------------------------------------------
// Line layers

namespace {
// Half the width across and the length along the line of an end shape.
double endHalfSize(const TIELineLayer& l) { return std::max(1, l.ShapeSize) + std::max(1, l.LineWidth()) / 2.0; }
double endLength(const TIELineLayer& l) { return 2.0 * std::max(1, l.ShapeSize) + std::max(1, l.LineWidth()); }
}  // namespace

std::pair<QPointF, QPointF> TIELineLayer::LayerEnds() const {
  double least = std::max(1, LineWidth()) / 2.0;
  if (StartShape != ieesNone || EndShape != ieesNone) least = std::max(least, endHalfSize(*this));
  const QRectF in = marginsOf(ContentRect(), Offset, least);
  const auto pts = layInto<2>({StartPoint, EndPoint}, in);
  return {pts[0], pts[1]};
}

void TIELineLayer::hashContent(TKeyHasher& h) const {
  h.Add(LineStyle);
  h.Add(StartPoint.x());
  h.Add(StartPoint.y());
  h.Add(EndPoint.x());
  h.Add(EndPoint.y());
  h.Add(Offset.left());
  h.Add(Offset.top());
  h.Add(Offset.right());
  h.Add(Offset.bottom());
  h.Add(Curve);
  h.Add(StartShape);
  h.Add(EndShape);
  h.Add(ShapeSize);
  h.Add(LabelText);
  hashFont(h, Font);
  h.Add(LabelAlignment);
  h.Add(LabelPosition);
  h.Add(LabelShape);
  h.Add(LabelHorzMargin);
  h.Add(LabelVertMargin);
  h.Add(TextOverflow);
}

void TIELineLayer::drawContent(QPainter& p, const QRectF&) const {
  const auto [a, b] = LayerEnds();
  const double lw = std::max(0, LineWidth());
  const QLineF line(a, b);
  const double len = line.length();
  QPointF dir = len > 0 ? (b - a) / len : QPointF(1, 0);
  const QPointF normal(-dir.y(), dir.x());
  const double hs = endHalfSize(*this), el = endLength(*this);
  // The line stops where a filled arrow begins, so that its end does not show through the tip.
  auto trimmed = [&](TIELineEndShape s) { return s == ieesArrow ? el * 0.8 : s == ieesCircle ? hs : 0.0; };
  const double ta = std::min(trimmed(StartShape), len / 2), tb = std::min(trimmed(EndShape), len / 2);
  const QPointF a2 = a + dir * ta, b2 = b - dir * tb;
  QPainterPath path(a2);
  if (Curve != 0.0 && len > 0) {
    path.quadTo((a + b) / 2 + normal * (Curve * len / 2), b2);
  } else {
    path.lineTo(b2);
  }
  if (lw > 0 && BorderColor != clNone) {
    QPen pen(ToQColor(BorderColor), lw, penStyle(LineStyle), Qt::FlatCap, Qt::MiterJoin);
    p.strokePath(path, pen);
  }
  // End shapes, each pointing away from the line at its end.
  const double ow = std::max(1.0, lw / 2);
  auto endShape = [&](TIELineEndShape s, QPointF at, QPointF out) {
    const QPointF n(-out.y(), out.x());
    QPainterPath sp;
    bool fill = true;
    switch (s) {
      case ieesArrow:
        sp.moveTo(at);
        sp.lineTo(at - out * el + n * hs);
        sp.lineTo(at - out * el - n * hs);
        sp.closeSubpath();
        break;
      case ieesArrow2:
        sp.moveTo(at - out * el + n * hs);
        sp.lineTo(at);
        sp.lineTo(at - out * el - n * hs);
        fill = false;
        break;
      case ieesReverseArrow:
        sp.moveTo(at - out * el);
        sp.lineTo(at + n * hs);
        sp.lineTo(at - n * hs);
        sp.closeSubpath();
        break;
      case ieesCircle:
        sp.addEllipse(at, hs, hs);
        break;
      case ieesDiamond:
        sp.moveTo(at + out * hs);
        sp.lineTo(at + n * hs);
        sp.lineTo(at - out * hs);
        sp.lineTo(at - n * hs);
        sp.closeSubpath();
        break;
      case ieesBar:
        sp.moveTo(at + n * hs);
        sp.lineTo(at - n * hs);
        fill = false;
        break;
      case ieesDot:
        p.fillPath(
            [&] {
              QPainterPath d;
              d.addEllipse(at, std::max(1.5, hs / 2), std::max(1.5, hs / 2));
              return d;
            }(),
            ToQColor(BorderColor == clNone ? clBlack : BorderColor));
        return;
      default:
        return;
    }
    if (fill && FillColor != clNone) p.fillPath(sp, ToQColor(FillColor, fillAlpha(FillOpacity)));
    if (BorderColor != clNone)
      p.strokePath(
          sp, QPen(ToQColor(BorderColor), fill ? ow : std::max(1.0, lw), Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
  };
  endShape(StartShape, a, -dir);
  endShape(EndShape, b, dir);
  // The label, upright, in its shape.
  if (LabelPosition == ielpHide || LabelText.isEmpty() || !CanDrawText()) return;
  const QFont font = ToQFont(Font);
  const TextLines tl = layoutText(LabelText, font, 0, false);
  const QSizeF ls(tl.width + 2 * LabelHorzMargin, tl.height + 2 * LabelVertMargin);
  const QRectF box(0, 0, Width(), Height());
  QPointF centre = (a + b) / 2;
  const double away = std::abs(normal.x()) * ls.width() / 2 + std::abs(normal.y()) * ls.height() / 2 + lw / 2 + 2;
  QPointF up = normal.y() > 0 || (normal.y() == 0 && normal.x() > 0) ? -normal : normal;  // towards the top
  switch (LabelPosition) {
    case ielpAtStart:
      centre = a;
      break;
    case ielpAtEnd:
      centre = b;
      break;
    case ielpAbove:
      centre += up * away;
      break;
    case ielpBelow:
      centre -= up * away;
      break;
    case ielpAutoAbove:
    case ielpAutoBelow: {
      const QPointF first = LabelPosition == ielpAutoAbove ? up : -up;
      const QPointF c1 = centre + first * away;
      const QRectF r1(c1 - QPointF(ls.width() / 2, ls.height() / 2), ls);
      centre = box.contains(r1) ? c1 : centre - first * away;
      break;
    }
    default:
      break;
  }
  QRectF lr(centre - QPointF(ls.width() / 2, ls.height() / 2), ls);
  // Kept inside the layer where it fits.
  if (lr.width() <= box.width()) lr.moveLeft(std::clamp(lr.left(), box.left(), box.right() - lr.width()));
  if (lr.height() <= box.height()) lr.moveTop(std::clamp(lr.top(), box.top(), box.bottom() - lr.height()));
  drawShape(p, LabelShape, 0, lr, BorderColor, 1.0, FillColor, clNone, gpgNone, FillOpacity);
  const QRectF area = lr.adjusted(LabelHorzMargin, LabelVertMargin, -LabelHorzMargin, -LabelVertMargin);
  if (TextOverflow == ieoHide && !box.contains(lr)) return;
  drawTextLines(p, tl, font, area, LabelAlignment, ielCenter, Font.Color, TextStyling);
}

// ---------------------------------------------------------------------------------------------
// Polyline layers

std::vector<QPointF> TIEPolylineLayer::PointsIn(const QRectF& box) const {
  std::vector<QPointF> out;
  out.reserve(Points.size());
  for (const QPointF& q : Points)
    out.emplace_back(box.left() + q.x() / 1000.0 * box.width(), box.top() + q.y() / 1000.0 * box.height());
  return out;
}

void TIEPolylineLayer::hashContent(TKeyHasher& h) const {
  h.Add(Points.size());
  if (!Points.empty()) h.Bytes(Points.data(), Points.size() * sizeof(QPointF));
  h.Add(PointFormattingActive);
  if (PointFormattingActive)
    for (const TIEPolylinePointFormat& f : PointFormats) {
      h.Add(f.Action);
      h.Add(f.ClosePath);
      h.Add(f.CurveX1);
      h.Add(f.CurveY1);
      h.Add(f.CurveX2);
      h.Add(f.CurveY2);
      h.Add(f.ArcLarge);
      h.Add(f.ArcSweepCW);
    }
  h.Add(PolylineClosed);
  h.Add(LineStyle);
  h.Add(AutoCurving);
}

void TIEPolylineLayer::drawContent(QPainter& p, const QRectF& box) const {
  if (Points.empty()) return;
  const double bw = BorderColor == clNone ? 0.0 : std::max(0, BorderWidth);
  const QRectF in = box.adjusted(bw / 2, bw / 2, -bw / 2, -bw / 2);
  const std::vector<QPointF> pts = PointsIn(in);
  auto mapX = [&](double x) { return in.left() + x / 1000.0 * in.width(); };
  auto mapY = [&](double y) { return in.top() + y / 1000.0 * in.height(); };
  const std::size_t n = pts.size();
  QPainterPath path;
  if (PointFormattingActive && PointFormats.size() == n) {
    path.moveTo(pts[0]);
    for (std::size_t i = 1; i < n; ++i) {
      const TIEPolylinePointFormat& f = PointFormats[i];
      const QPointF c1(mapX(f.CurveX1), mapY(f.CurveY1)), c2(mapX(f.CurveX2), mapY(f.CurveY2));
      switch (f.Action) {
        case iepaMoveTo:
          path.moveTo(pts[i]);
          break;
        case iepaBezierCurveTo:
          path.cubicTo(c1, c2, pts[i]);
          break;
        case iepaQuadraticCurveTo:
          path.quadTo(c1, pts[i]);
          break;
        default:
          path.lineTo(pts[i]);
          break;
      }
      if (f.ClosePath) path.closeSubpath();
    }
  } else if (AutoCurving > 0 && n >= 3) {
    // Corners rounded: each corner becomes a curve from t of the way into its segments, with
    // the corner as control point (100: curves meet at the middle of every segment).
    const double t = std::clamp(AutoCurving, 0, 100) / 200.0;
    auto along = [](QPointF from, QPointF to, double f) { return from + (to - from) * f; };
    if (PolylineClosed) {
      path.moveTo(along(pts[0], pts[1], t));
      for (std::size_t i = 1; i <= n; ++i) {
        const QPointF& c = pts[i % n];
        const QPointF& next = pts[(i + 1) % n];
        const QPointF& prev = pts[i - 1];
        path.lineTo(along(c, prev, t));
        path.quadTo(c, along(c, next, t));
      }
    } else {
      path.moveTo(pts[0]);
      for (std::size_t i = 1; i + 1 < n; ++i) {
        path.lineTo(along(pts[i], pts[i - 1], t));
        path.quadTo(pts[i], along(pts[i], pts[i + 1], t));
      }
      path.lineTo(pts[n - 1]);
    }
  } else {
    path.moveTo(pts[0]);
    for (std::size_t i = 1; i < n; ++i) path.lineTo(pts[i]);
  }
  if (PolylineClosed) {
    path.closeSubpath();
    if (FillColor != clNone)
      p.fillPath(path, FillBrush(FillColor, FillColor2, FillGradient, path.boundingRect(), fillAlpha(FillOpacity),
                                 fillAlpha(FillOpacity)));
  }
  if (bw > 0) {
    QPen pen(ToQColor(BorderColor), bw, penStyle(LineStyle), Qt::RoundCap, Qt::RoundJoin);
    p.strokePath(path, pen);
  }
}

// ---------------------------------------------------------------------------------------------
// Text layers

namespace {
struct TextGeometry {
  QRectF area;  // where the text goes
  double border;
};
TextGeometry textGeometry(const TIETextLayer& l, const QRectF& box) {
  const double bw = l.BorderColor == clNone ? 0.0 : std::max(0, l.BorderWidth);
  QRectF area = box.adjusted(bw + l.HorzMargin, bw + l.VertMargin, -bw - l.HorzMargin, -bw - l.VertMargin);
  area.translate(l.TextOffsetX, l.TextOffsetY);
  return {area, bw};
}
QString shownText(const TIETextLayer& l) {
  if (!l.EnableFormatting || l.RichText.isEmpty()) return l.Text;
  // Formatted text is shown by its plain characters.
  QString plain = l.RichText;
  plain.remove(QRegularExpression("<[^>]*>"));
  return plain;
}
}  // namespace

void TIETextLayer::hashContent(TKeyHasher& h) const {
  h.Add(Text);
  h.Add(RichText);
  h.Add(EnableFormatting);
  hashFont(h, Font);
  h.Add(Alignment);
  h.Add(Layout);
  h.Add(WordWrap);
  h.Add(TextOverflow);
  h.Add(BorderShape);
  h.Add(BorderRotate);
  h.Add(HorzMargin);
  h.Add(VertMargin);
  h.Add(TextOffsetX);
  h.Add(TextOffsetY);
}

void TIETextLayer::drawContent(QPainter& p, const QRectF& box) const {
  const TextGeometry g = textGeometry(*this, box);
  if (g.border > 0 || FillColor != clNone) {
    p.save();
    if (BorderRotate != 0.0) {
      p.translate(box.center());
      p.rotate(-BorderRotate);
      p.translate(-box.center());
    }
    drawShape(p, BorderShape, 0, box, g.border > 0 ? BorderColor : clNone, g.border, FillColor, FillColor2,
              FillGradient, FillOpacity);
    p.restore();
  }
  const QString text = shownText(*this);
  if (text.isEmpty() || !CanDrawText() || g.area.width() <= 0 || g.area.height() <= 0) return;
  QFont font = ToQFont(Font);
  TextLines tl = layoutText(text, font, g.area.width(), WordWrap);
  auto fits = [&](const TextLines& t) { return t.height <= g.area.height() + 0.5 && t.width <= g.area.width() + 0.5; };
  if (!fits(tl)) {
    if (TextOverflow == ieoHide) return;
    if (TextOverflow == ieoShrink) {
      // Smaller sizes until the text fits, down to 4 pixels.
      int px = font.pixelSize();
      while (px > 4 && !fits(tl)) {
        px = std::max(4, int(px * 0.9));
        font.setPixelSize(px);
        tl = layoutText(text, font, g.area.width(), WordWrap);
      }
    }
  }
  p.save();
  p.setClipRect(g.area.adjusted(-1, -1, 1, 1), Qt::IntersectClip);
  drawTextLines(p, tl, font, g.area, Alignment, Layout, Font.Color, TextStyling);
  p.restore();
}

QSizeF TIETextLayer::TextExtent(double wrapWidth) const {
  const double bw = BorderColor == clNone ? 0.0 : std::max(0, BorderWidth);
  const double mx = 2 * (bw + HorzMargin), my = 2 * (bw + VertMargin);
  const QString text = shownText(*this);
  if (!CanDrawText() || text.isEmpty()) return QSizeF(mx, my);
  const QFont font = ToQFont(Font);
  TextLines tl = layoutText(text, font, wrapWidth - mx, WordWrap && wrapWidth > mx);
  return QSizeF(std::ceil(tl.width) + mx + 1, std::ceil(tl.height) + my);
}

void TIETextLayer::SizeToText(bool enlargeOnly, bool lengthenOnly) {
  const bool growWide = !lengthenOnly && !WordWrap;
  double wrap = lengthenOnly || (WordWrap && Width() > 0) ? Width() : 1e7;
  if (MaxWidth > 0 && !lengthenOnly) wrap = std::min<double>(wrap, MaxWidth);
  QSizeF s = TextExtent(wrap);
  int w = lengthenOnly ? Width() : int(std::ceil(growWide || !WordWrap ? s.width() : std::min(s.width(), wrap)));
  if (MaxWidth > 0) w = std::min(w, MaxWidth);
  int h = int(std::ceil(s.height()));
  if (enlargeOnly) {
    w = std::max(w, Width());
    h = std::max(h, Height());
  }
  SetWidth(std::max(1, w));
  SetHeight(std::max(1, h));
}

// ---------------------------------------------------------------------------------------------
// Angle layers

double TIEAngleLayer::MeasuredAngle() const {
  const QPointF v = AnglePoints[1];
  const QPointF a = QPointF(AnglePoints[0]) - v, b = QPointF(AnglePoints[2]) - v;
  if (std::hypot(a.x(), a.y()) < 1e-9 || std::hypot(b.x(), b.y()) < 1e-9) return 0.0;
  // Angles on the screen (y down): counter-clockwise is positive with y flipped.
  const double aa = std::atan2(-a.y(), a.x()), ab = std::atan2(-b.y(), b.x());
  double ccw = (ab - aa) * 180.0 / std::numbers::pi;
  while (ccw < 0) ccw += 360.0;
  while (ccw >= 360.0) ccw -= 360.0;
  switch (AngleMode) {
    case ieamCounterClockwise:
      return ccw;
    case ieamClockwise:
      return ccw == 0.0 ? 0.0 : 360.0 - ccw;
    default:
      return ccw > 180.0 ? 360.0 - ccw : ccw;
  }
}

QString TIEAngleLayer::AngleLabel() const {
  return LabelText + QString::number(MeasuredAngle(), 'f', std::clamp(LabelDecimalPlaces, 0, 10)) + QChar(0x00B0);
}

std::array<QPointF, 3> TIEAngleLayer::LayerPoints() const {
  const QRectF in = marginsOf(ContentRect(), Offset, std::max(1, BorderWidth) / 2.0);
  return layInto<3>({QPointF(AnglePoints[0]), QPointF(AnglePoints[1]), QPointF(AnglePoints[2])}, in);
}

void TIEAngleLayer::hashContent(TKeyHasher& h) const {
  for (const QPoint& q : AnglePoints) {
    h.Add(q.x());
    h.Add(q.y());
  }
  h.Add(Offset.left());
  h.Add(Offset.top());
  h.Add(Offset.right());
  h.Add(Offset.bottom());
  h.Add(AngleMode);
  h.Add(LabelText);
  h.Add(LabelDecimalPlaces);
  hashFont(h, Font);
}

void TIEAngleLayer::drawContent(QPainter& p, const QRectF&) const {
  const auto pts = LayerPoints();
  const double lw = std::max(1, BorderWidth);
  const QPen pen(ToQColor(BorderColor == clNone ? clBlack : BorderColor), lw, Qt::SolidLine, Qt::RoundCap,
                 Qt::RoundJoin);
  QPainterPath arms(pts[0]);
  arms.lineTo(pts[1]);
  arms.lineTo(pts[2]);
  p.strokePath(arms, pen);
  // The arc of the measured angle at the vertex.
  const QPointF v = pts[1];
  const double la = QLineF(v, pts[0]).length(), lb = QLineF(v, pts[2]).length();
  if (la < 1 || lb < 1) return;
  const double r = std::clamp(std::min(la, lb) / 3.0, 4.0, 40.0);
  const double a0 = std::atan2(-(pts[0].y() - v.y()), pts[0].x() - v.x()) * 180.0 / std::numbers::pi;
  const double sweep = AngleMode == ieamClockwise          ? -MeasuredAngle()
                       : AngleMode == ieamCounterClockwise ? MeasuredAngle()
                                                           : 0.0;
  double s = sweep;
  if (AngleMode == ieamInner) {
    const double a1 = std::atan2(-(pts[2].y() - v.y()), pts[2].x() - v.x()) * 180.0 / std::numbers::pi;
    double d = a1 - a0;
    while (d > 180) d -= 360;
    while (d < -180) d += 360;
    s = d;
  }
  QPainterPath arc;
  const QRectF ar(v.x() - r, v.y() - r, 2 * r, 2 * r);
  arc.arcMoveTo(ar, a0);
  arc.arcTo(ar, a0, s);
  p.strokePath(arc, QPen(pen.color(), std::max(1.0, lw / 2)));
  if (!CanDrawText()) return;
  // The label beyond the arc, on the bisector.
  const double mid = (a0 + s / 2) * std::numbers::pi / 180.0;
  const QFont font = ToQFont(Font);
  const TextLines tl = layoutText(AngleLabel(), font, 0, false);
  QPointF c = v + QPointF(std::cos(mid), -std::sin(mid)) * (r + 4 + tl.height / 2 + tl.width / 4);
  QRectF lr(c - QPointF(tl.width / 2, tl.height / 2), QSizeF(tl.width, tl.height));
  const QRectF box(0, 0, Width(), Height());
  if (lr.width() <= box.width()) lr.moveLeft(std::clamp(lr.left(), box.left(), box.right() - lr.width()));
  if (lr.height() <= box.height()) lr.moveTop(std::clamp(lr.top(), box.top(), box.bottom() - lr.height()));
  drawTextLines(p, tl, font, lr, iejLeft, ielTop, Font.Color, TIECanvasTextStyling{});
}

}  // namespace ie
