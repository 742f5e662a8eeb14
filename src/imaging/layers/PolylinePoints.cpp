// Point editing of polyline layers.
#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "imaging/layers/Layer.h"
#include "imaging/layers/Shapes.h"

namespace ie {

namespace {
// Non-finite input has to become 0 before the clamp, because std::clamp passes NaN through. So
// (1200, NaN) is stored as (1000, 0), and an infinite value also ends at 0, not at 1000.
QPointF clampRange(double x, double y) {
  if (!std::isfinite(x)) x = 0;
  if (!std::isfinite(y)) y = 0;
  return QPointF(std::clamp(x, 0.0, 1000.0), std::clamp(y, 0.0, 1000.0));
}
}  // namespace

void TIEPolylineLayer::ClearAllPoints() {
  Points.clear();
  PointFormats.clear();
}

void TIEPolylineLayer::AddPoint(double x, double y) { InsertPoint(PointCount(), x, y); }

void TIEPolylineLayer::InsertPoint(int index, double x, double y) {
  index = std::clamp(index, 0, PointCount());
  // Taken before Points grows: the formats count as parallel only while both lists have the same
  // size. Two empty lists match, so the first point added gets a format too.
  const bool formats = PointFormats.size() == Points.size();
  Points.insert(Points.begin() + index, clampRange(x, y));
  if (formats) PointFormats.insert(PointFormats.begin() + index, TIEPolylinePointFormat{});
}

void TIEPolylineLayer::MovePoint(int index, double x, double y) {
  if (index < 0 || index >= PointCount()) throw std::out_of_range("Polyline point index out of range");
  Points[std::size_t(index)] = clampRange(x, y);
}

void TIEPolylineLayer::RemovePoint(int index) {
  if (index < 0 || index >= PointCount()) throw std::out_of_range("Polyline point index out of range");
  // Both erases must take the same index, and the size test has to come before either of them.
  if (PointFormats.size() == Points.size()) PointFormats.erase(PointFormats.begin() + index);
  Points.erase(Points.begin() + index);
}

void TIEPolylineLayer::SetPoints(const std::vector<QPointF>& points, bool closePolyline) {
  ClearAllPoints();
  for (const QPointF& q : points) Points.push_back(clampRange(q.x(), q.y()));
  PolylineClosed = closePolyline;
}

void TIEPolylineLayer::SetPoints(TIEShape shape, bool closePolyline, int modifier) {
  SetPoints(ShapePoints(shape, modifier, 1000.0), closePolyline);
}

void TIEPolylineLayer::SimplifyPolygon(int maxPoints) {
  const int least = PolylineClosed ? 3 : 2;
  maxPoints = std::max(maxPoints, least);
  if (PointCount() <= maxPoints) return;
  // Formats describe joins between neighbouring points, so they lose their meaning once points in
  // between vanish.
  PointFormats.clear();
  PointFormattingActive = false;
  // Visvalingam: drop the point whose triangle with its neighbours is smallest, until few enough.
  auto area = [&](int i) {
    // Read afresh on each call, since Points shrinks while the loop runs.
    const int n = PointCount();
    if (!PolylineClosed && (i == 0 || i == n - 1)) return 1e300;
    if (i == 0) return 1e300;  // the first point stays
    const QPointF& a = Points[std::size_t((i + n - 1) % n)];
    const QPointF& b = Points[std::size_t(i)];
    const QPointF& c = Points[std::size_t((i + 1) % n)];
    // Half the cross product: (0,0), (500,10), (1000,0) gives 10000 / 2 = 5000.
    return std::abs((b.x() - a.x()) * (c.y() - a.y()) - (c.x() - a.x()) * (b.y() - a.y())) / 2.0;
  };
  while (PointCount() > maxPoints) {
    int best = -1;
    double bestArea = 1e300;
    for (int i = 0; i < PointCount(); ++i) {
      const double a = area(i);
      // The strict comparison keeps points marked 1e300 out, and on a tie the lowest index goes.
      if (a < bestArea) {
        bestArea = a;
        best = i;
      }
    }
    if (best < 0) break;
    Points.erase(Points.begin() + best);
  }
}

}  // namespace ie
