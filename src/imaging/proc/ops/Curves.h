#pragma once
// Tone curves: one curve for all three colour channels (RGB) and one for each of red, green and
// blue. A curve is a list of control points (input, output), 0..255, sorted by input; the
// curve through them is a monotone piecewise cubic (it never overshoots between two points and
// keeps rising or falling where the points do), flat before the first and after the last point.
//
// Curve files use the published layout of ".acv" curve presets: big-endian 16-bit words, a
// version (1 or 4), the number of curves, then for each curve its point count followed by the
// points as (output, input) pairs. The first curve is the composite RGB one, then red, green,
// blue; further curves are read over and ignored.
#include <QByteArray>
#include <QString>
#include <array>
#include <cstdint>
#include <stdexcept>
#include <vector>

#include "imaging/core/Bitmap.h"

namespace ie {

enum TIECurveChannel { ieccRGB = 0, ieccRed, ieccGreen, ieccBlue };

struct TCurvePoint {
  int x = 0;  // input
  int y = 0;  // output
  friend bool operator==(const TCurvePoint&, const TCurvePoint&) = default;
};

using TCurveTable = std::array<std::uint8_t, 256>;

// The identity curve: (0, 0) and (255, 255).
std::vector<TCurvePoint> IdentityCurve();

// The 256 outputs of the curve through the points (fewer than one point: the identity).
TCurveTable CurveTable(const std::vector<TCurvePoint>& points);

// A malformed curve file.
class TCurveFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct TColorCurves {
  std::array<std::vector<TCurvePoint>, 4> curves{IdentityCurve(), IdentityCurve(), IdentityCurve(), IdentityCurve()};

  bool IsIdentity() const;
  // The table of each colour channel (0 red, 1 green, 2 blue): its own curve, then the RGB one.
  std::array<TCurveTable, 3> Tables() const;
  // Applies the curves in place on every core. 24-bit, 32-bit and grey images keep their format
  // (grey uses the RGB curve), the others become 24-bit; alpha is kept.
  void Apply(TIEBitmap& bmp) const;

  QByteArray ToAcv() const;
  // Throws TCurveFileError on a file that is too short, of an unknown version, or whose points
  // lie outside 0..255.
  static TColorCurves FromAcv(const QByteArray& bytes);
  // Files; throw std::runtime_error naming the file when it cannot be read or written.
  void SaveToFile(const QString& fileName) const;
  static TColorCurves LoadFromFile(const QString& fileName);
};

}  // namespace ie
