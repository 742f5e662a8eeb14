/*
 * Turns curve control points into 256-entry lookup tables, runs 8-bit pixels through them, and
 * stores the points as binary curve data. CurveTable does the interpolation for IsIdentity, Tables
 * and Apply, so the identity test judges the very values that pixels would receive. It sorts a
 * copy, as ToAcv does, so the stored points may be in any order. ToAcv and FromAcv mirror each
 * other's byte layout, and the two file methods only add disk access and its errors.
 */
#include "imaging/proc/ops/Curves.h"

#include <QFile>
#include <algorithm>
#include <cmath>

#include "imaging/core/Parallel.h"
#include "imaging/proc/ops/Internal.h"

namespace ie {

std::vector<TCurvePoint> IdentityCurve() { return {{0, 0}, {255, 255}}; }

TCurveTable CurveTable(const std::vector<TCurvePoint>& input) {
  TCurveTable t{};
  std::vector<TCurvePoint> p = input;
  // std::unique drops only neighbours, so equal inputs must be brought together first. Afterwards
  // x rises strictly and no secant divides by zero.
  std::sort(p.begin(), p.end(), [](const TCurvePoint& a, const TCurvePoint& b) { return a.x < b.x; });
  // One point per input.
  p.erase(std::unique(p.begin(), p.end(), [](const TCurvePoint& a, const TCurvePoint& b) { return a.x == b.x; }),
          p.end());
  if (p.empty()) {
    for (int i = 0; i < 256; ++i) t[i] = std::uint8_t(i);
    return t;
  }
  const std::size_t n = p.size();
  if (n == 1) {
    t.fill(std::uint8_t(std::clamp(p[0].y, 0, 255)));
    return t;
  }
  // Monotone cubic Hermite (Fritsch-Carlson): secants, tangents, then limited tangents.
  std::vector<double> d(n - 1), m(n);
  for (std::size_t i = 0; i + 1 < n; ++i) d[i] = double(p[i + 1].y - p[i].y) / (p[i + 1].x - p[i].x);
  m[0] = d[0];
  m[n - 1] = d[n - 2];
  // A sign change or a flat side gives a level tangent, so the curve turns at the point itself.
  // Secants 2 and -1 give 0, while 2 and 1 give 1.5.
  for (std::size_t i = 1; i + 1 < n; ++i) m[i] = d[i - 1] * d[i] <= 0 ? 0.0 : (d[i - 1] + d[i]) / 2;
  for (std::size_t i = 0; i + 1 < n; ++i) {
    // Level ends keep a flat segment flat, and leaving here avoids dividing by zero below.
    if (d[i] == 0) {
      m[i] = m[i + 1] = 0;
      continue;
    }
    const double a = m[i] / d[i], b = m[i + 1] / d[i];
    const double s = a * a + b * b;
    // Ratios a = 3, b = 4 give s = 25 and k = 0.6, so they become 1.8 and 2.4, at distance 3.
    // Tangents only shrink here, so the limit already set on the previous segment still holds.
    if (s > 9) {
      const double k = 3 / std::sqrt(s);
      m[i] = k * a * d[i];
      m[i + 1] = k * b * d[i];
    }
  }
  for (int x = 0; x < 256; ++x) {
    double y;
    if (x <= p[0].x) {
      y = p[0].y;
    } else if (x >= p[n - 1].x) {
      y = p[n - 1].y;
    } else {
      std::size_t i = 0;
      while (x > p[i + 1].x) ++i;
      // The tangents are slopes per input level, so h scales them to the segment's 0..1 range.
      const double h = p[i + 1].x - p[i].x, s = (x - p[i].x) / h;
      const double s2 = s * s, s3 = s2 * s;
      y = (2 * s3 - 3 * s2 + 1) * p[i].y + (s3 - 2 * s2 + s) * h * m[i] + (-2 * s3 + 3 * s2) * p[i + 1].y +
          (s3 - s2) * h * m[i + 1];
    }
    // Point outputs are not range-checked here, and without the clamp a value such as 256 would
    // wrap to 0.
    t[x] = std::uint8_t(std::clamp(int(std::lround(y)), 0, 255));
  }
  return t;
}

bool TColorCurves::IsIdentity() const {
  for (const auto& c : curves) {
    const TCurveTable t = CurveTable(c);
    for (int i = 0; i < 256; ++i)
      if (t[i] != i) return false;
  }
  return true;
}

// The channel's own curve acts first, then the common one: if red maps 100 to 120 and RGB maps 120
// to 150, the table holds 150 at 100.
std::array<TCurveTable, 3> TColorCurves::Tables() const {
  const TCurveTable rgb = CurveTable(curves[ieccRGB]);
  std::array<TCurveTable, 3> out{};
  for (int c = 0; c < 3; ++c) {
    const TCurveTable own = CurveTable(curves[ieccRed + c]);
    for (int i = 0; i < 256; ++i) out[c][i] = rgb[own[i]];
  }
  return out;
}

void TColorCurves::Apply(TIEBitmap& bmp) const {
  if (bmp.IsEmpty()) return;
  const TIEPixelFormat pf = bmp.PixelFormat();
  if (pf == ie8g) {
    const TCurveTable t = CurveTable(curves[ieccRGB]);
    ParallelFor(0, bmp.Height(), [&](int y0, int y1) {
      for (int y = y0; y < y1; ++y) {
        std::uint8_t* r = bmp.Scanline(y);
        for (int x = 0; x < bmp.Width(); ++x) r[x] = t[r[x]];
      }
    });
    return;
  }
  if (pf != ie24RGB && pf != ie32RGB) ops::detail::ConvertFormat(bmp, ie24RGB);
  // Read the format again, since the conversion above may have changed it. With 4-byte pixels the
  // fourth byte is left alone.
  const int step = bmp.PixelFormat() == ie32RGB ? 4 : 3;
  const auto t = Tables();
  ParallelFor(0, bmp.Height(), [&](int y0, int y1) {
    for (int y = y0; y < y1; ++y) {
      std::uint8_t* r = bmp.Scanline(y);
      const int n = bmp.Width() * step;
      for (int i = 0; i < n; i += step) {
        r[i] = t[2][r[i]];  // blue
        r[i + 1] = t[1][r[i + 1]];
        r[i + 2] = t[0][r[i + 2]];
      }
    }
  });
}

namespace {
// High byte first: 260 is written as 1, 4.
void put16(QByteArray& b, int v) {
  b.append(char((v >> 8) & 0xFF));
  b.append(char(v & 0xFF));
}
}  // namespace

QByteArray TColorCurves::ToAcv() const {
  QByteArray b;
  put16(b, 4);
  // The four curves, and an identity fifth as the curve presets of RGB images carry.
  put16(b, 5);
  for (int c = 0; c < 5; ++c) {
    const std::vector<TCurvePoint> pts = c < 4 ? curves[c] : IdentityCurve();
    std::vector<TCurvePoint> sorted = pts;
    std::sort(sorted.begin(), sorted.end(), [](const TCurvePoint& a, const TCurvePoint& x) { return a.x < x.x; });
    put16(b, int(sorted.size()));
    for (const TCurvePoint& p : sorted) {
      put16(b, p.y);
      put16(b, p.x);
    }
  }
  return b;
}

TColorCurves TColorCurves::FromAcv(const QByteArray& bytes) {
  std::size_t pos = 0;
  auto get16 = [&]() {
    if (pos + 2 > std::size_t(bytes.size())) throw TCurveFileError("The curve file ends too early");
    const int v = (std::uint8_t(bytes[qsizetype(pos)]) << 8) | std::uint8_t(bytes[qsizetype(pos + 1)]);
    pos += 2;
    return v;
  };
  const int version = get16();
  if (version != 1 && version != 4) throw TCurveFileError("Unknown curve file version " + std::to_string(version));
  const int count = get16();
  TColorCurves c;
  for (int i = 0; i < count; ++i) {
    const int n = get16();
    if (n < 2 || n > 256) throw TCurveFileError("A curve of the file has " + std::to_string(n) + " points");
    std::vector<TCurvePoint> pts;
    for (int k = 0; k < n; ++k) {
      // Output comes before input, as ToAcv writes them. Declarators are initialised left to
      // right, so the two reads keep that order.
      const int out = get16(), in = get16();
      if (out > 255 || in > 255) throw TCurveFileError("A point of the curve file lies outside 0..255");
      pts.push_back({in, out});
    }
    // Curves past the fourth are still parsed and checked, then dropped.
    if (i < 4) c.curves[std::size_t(i)] = std::move(pts);
  }
  return c;
}

void TColorCurves::SaveToFile(const QString& fileName) const {
  QFile f(fileName);
  const QByteArray b = ToAcv();
  // A short write counts as a failure too.
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(b) != b.size())
    throw std::runtime_error(("Cannot create file \"" + fileName + "\". " + f.errorString()).toStdString());
}

TColorCurves TColorCurves::LoadFromFile(const QString& fileName) {
  QFile f(fileName);
  if (!f.open(QIODevice::ReadOnly))
    throw std::runtime_error(("Cannot open file \"" + fileName + "\". " + f.errorString()).toStdString());
  if (f.size() > 1 << 20) throw TCurveFileError("The curve file is too large");
  return FromAcv(f.readAll());
}

}  // namespace ie
