/*
 * Edits the tone curves in curve units of 0 to 255 and renders the result onto a separate preview
 * view. AssignSource() keeps the image, counts its histograms and sets aside a smaller copy for
 * previews if needed. Point edits, resets and loads end in changed(), which flags the edit,
 * renders the preview, repaints and emits OnChange. The mouse handlers share drag_, an index into
 * the points of the shown channel, so switching the channel, loading or resetting puts it back to
 * -1.
 */
#include "widgets/ColorCurve.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>

#include "imaging/proc/ops/Operations.h"
#include "widgets/ImageView.h"

namespace ie {

namespace {
QColor qcolor(TColor c) {
  const TColor rgb = ColorToRGB(c);
  return QColor(GetRValue(rgb), GetGValue(rgb), GetBValue(rgb));
}
QColor channelColor(TIECurveChannel c) {
  switch (c) {
    case ieccRed:
      return QColor(200, 0, 0);
    case ieccGreen:
      return QColor(0, 150, 0);
    case ieccBlue:
      return QColor(0, 0, 200);
    default:
      return QColor(0, 0, 0);
  }
}
}  // namespace

TIEColorCurve::TIEColorCurve(QWidget* parent) : QWidget(parent) {
  // Moves must arrive with no button held too, or the cursor sight could not follow the pointer.
  setMouseTracking(true);
  setMinimumSize(160, 160);
  setAccessibleName(tr("Curve"));
  setAccessibleDescription(tr("Tone curve editor"));
}

void TIEColorCurve::SetChannel(TIECurveChannel c) {
  channel_ = c;
  // The index belongs to the previous channel's points; if kept, the next move would shift a point
  // of the new channel.
  drag_ = -1;
  update();
}

void TIEColorCurve::AssignSource(const TIEBitmap& bmp) {
  source_ = bmp;
  // An empty previewSource_ is what PreviewReduced() takes to mean that the source itself is
  // previewed.
  previewSource_ = TIEBitmap();
  if (bmp.Width() > kPreviewSide || bmp.Height() > kPreviewSide) {
    previewSource_ = bmp;
    const QSize s = ops::AspectFit(bmp.Width(), bmp.Height(), kPreviewSide, kPreviewSide);
    ops::Resample(previewSource_, s.width(), s.height(), rfTriangle);
  }
  for (auto& h : histogram_) h.fill(0);
  if (!source_.IsEmpty()) {
    // The histogram loop reads TRGB pixels, so other formats go through a converted copy. It is a
    // local of its own because s below may refer to it.
    TIEBitmap rgb = source_.PixelFormat() == ie24RGB ? TIEBitmap() : source_.ConvertedTo(ie24RGB);
    const TIEBitmap& s = source_.PixelFormat() == ie24RGB ? source_ : rgb;
    // Every pixel of small images, a sample of large ones.
    const int step = std::max(1, int(std::sqrt(double(s.Width()) * s.Height() / 1e6)));
    // The step holds for both axes: 4000 by 3000 gives 12 million pixels, the root of 12 is 3.46,
    // so every third pixel of every third row is read. Sampling is enough, as painting scales the
    // bars to their peak.
    for (int y = 0; y < s.Height(); y += step)
      for (int x = 0; x < s.Width(); x += step) {
        const TRGB p = s.Pixels(x, y);
        ++histogram_[ieccRGB][Luminance(p)];
        ++histogram_[ieccRed][p.r];
        ++histogram_[ieccGreen][p.g];
        ++histogram_[ieccBlue][p.b];
      }
  }
  // The curves themselves are kept and apply to the new source. Calling updatePreview() rather
  // than changed() keeps the flag clear and emits no OnChange.
  Changed = false;
  updatePreview();
  update();
}

// Each preview starts from the unedited source and overwrites the view's bitmap. Applying the
// curves to what is already shown would add each edit on top of the last.
void TIEColorCurve::updatePreview() {
  if (!PreviewImageView || source_.IsEmpty()) return;
  TIEBitmap* shown = PreviewImageView->IEBitmap();
  *shown = PreviewReduced() ? previewSource_ : source_;
  curves_.Apply(*shown);
  PreviewImageView->Proc().ImageChanged();
  PreviewImageView->Update();
}

void TIEColorCurve::changed() {
  Changed = true;
  updatePreview();
  update();
  emit OnChange();
}

void TIEColorCurve::LoadCurveFromFile(const QString& ACVFilename) {
  // If loading throws, the assignment and the lines after it do not run, so neither the drag nor
  // the preview is touched.
  curves_ = TColorCurves::LoadFromFile(ACVFilename);
  drag_ = -1;
  changed();
}

void TIEColorCurve::SaveCurveToFile(const QString& ACVFilename) const { curves_.SaveToFile(ACVFilename); }

void TIEColorCurve::ResetAllCurves() {
  curves_ = TColorCurves();
  drag_ = -1;
  changed();
}

void TIEColorCurve::ResetChannelCurve(TIECurveChannel c) {
  curves_.curves[c] = IdentityCurve();
  drag_ = -1;
  changed();
}

// Keeps the points sorted by x with one point per x, which the binary search relies on. With
// points at 0, 100 and 255, adding x 100 changes that point's y and returns 1, while adding x 120
// inserts before 255 and returns 2.
int TIEColorCurve::AddPoint(int x, int y) {
  x = std::clamp(x, 0, 255);
  y = std::clamp(y, 0, 255);
  auto& pts = curves_.curves[channel_];
  auto it = std::lower_bound(pts.begin(), pts.end(), x, [](const TCurvePoint& p, int v) { return p.x < v; });
  int index;
  if (it != pts.end() && it->x == x) {
    it->y = y;
    index = int(it - pts.begin());
  } else {
    const auto inserted = pts.insert(it, TCurvePoint{x, y});  // may move the points
    index = int(inserted - pts.begin());
  }
  changed();
  return index;
}

void TIEColorCurve::MovePoint(int index, int x, int y) {
  auto& pts = curves_.curves[channel_];
  if (index < 0 || index >= int(pts.size())) return;
  // A point stays between its neighbours.
  const int lo = index > 0 ? pts[index - 1].x + 1 : 0;
  const int hi = index + 1 < int(pts.size()) ? pts[index + 1].x - 1 : 255;
  // Between neighbours at 50 and 60 the x is held to 51..59, which keeps the order strict. The
  // inner max covers neighbours that leave no room, since std::clamp needs a lower bound that is
  // not above the upper one.
  pts[index] = {std::clamp(x, lo, std::max(lo, hi)), std::clamp(y, 0, 255)};
  changed();
}

bool TIEColorCurve::RemovePoint(int index) {
  auto& pts = curves_.curves[channel_];
  // With two points nothing can be removed: index 0 fails the first test and index 1 the second.
  // The -1 of a missed hit test is refused as well.
  if (index <= 0 || index >= int(pts.size()) - 1) return false;
  pts.erase(pts.begin() + index);
  changed();
  return true;
}

QRectF TIEColorCurve::Box() const {
  const double m = 8;
  // The minimum of 10 keeps the divisions in FromScreen() away from zero in a tiny widget. At 264
  // by 264 the side is 248.
  const double side = std::max(10.0, std::min(width(), height()) - 2 * m);
  return QRectF(m, m, side, side);
}

QPointF TIEColorCurve::ToScreen(int x, int y) const {
  const QRectF b = Box();
  // Curve values grow upwards while widget coordinates grow downwards, hence the subtraction from
  // the bottom.
  return QPointF(b.left() + x * b.width() / 255.0, b.bottom() - y * b.height() / 255.0);
}

// The result is not clamped: a position outside the box gives values below 0 or above 255, which
// AddPoint() and MovePoint() bring back into range.
QPoint TIEColorCurve::FromScreen(QPointF p) const {
  const QRectF b = Box();
  return QPoint(int(std::lround((p.x() - b.left()) * 255.0 / b.width())),
                int(std::lround((b.bottom() - p.y()) * 255.0 / b.height())));
}

int TIEColorCurve::pointAt(QPointF p) const {
  const auto& pts = Points();
  // A point size of 6 gives a reach of 8 pixels, compared as squares (64) to spare the root. The
  // nearest point within reach wins.
  const double reach = std::max(4, PointSize) + 2;
  int best = -1;
  double bestD = reach * reach;
  for (int i = 0; i < int(pts.size()); ++i) {
    const QPointF s = ToScreen(pts[i].x, pts[i].y);
    const double d = (s.x() - p.x()) * (s.x() - p.x()) + (s.y() - p.y()) * (s.y() - p.y());
    if (d <= bestD) {
      bestD = d;
      best = i;
    }
  }
  return best;
}

void TIEColorCurve::mousePressEvent(QMouseEvent* e) {
  const QPointF pos = e->position();
  const int hit = pointAt(pos);
  if (e->button() == Qt::RightButton) {
    if (hit >= 0) RemovePoint(hit);
    return;
  }
  if (e->button() != Qt::LeftButton) return;
  if (hit >= 0) {
    drag_ = hit;
  } else if (Box().adjusted(-4, -4, 4, 4).contains(pos)) {
    const QPoint c = FromScreen(pos);
    // The new point is taken up at once, so the same press can go on to drag it.
    drag_ = AddPoint(c.x(), c.y());
  }
}

void TIEColorCurve::mouseMoveEvent(QMouseEvent* e) {
  cursor_ = e->position();
  if (drag_ >= 0 && (e->buttons() & Qt::LeftButton)) {
    const auto& pts = Points();
    const bool inner = drag_ > 0 && drag_ < int(pts.size()) - 1;
    // The margin of 20 pixels lets a point be dragged along the edge without being lost. End
    // points skip this test and are merely clamped.
    if (inner && !Box().adjusted(-20, -20, 20, 20).contains(cursor_)) {
      RemovePoint(drag_);  // dragged away: gone
      // The old index now stands for the point that followed the removed one, which must not be
      // dragged in its place.
      drag_ = -1;
      return;
    }
    const QPoint c = FromScreen(cursor_);
    MovePoint(drag_, c.x(), c.y());
    return;
  }
  if (DisplayOptions & coCursorSight) update();
}

void TIEColorCurve::mouseReleaseEvent(QMouseEvent*) { drag_ = -1; }

void TIEColorCurve::leaveEvent(QEvent*) {
  // This position lies outside Box(), which starts at 8, so the sight is no longer drawn.
  cursor_ = QPointF(-1, -1);
  update();
}

void TIEColorCurve::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF b = Box();
  p.fillRect(rect(), palette().color(QPalette::Window));
  p.fillRect(b, Qt::white);
  if (DisplayOptions & coHistogram) {
    const auto& h = histogram_[channel_];
    // At least 1, so an empty histogram does not divide by zero below.
    const int peak = std::max(1, *std::max_element(h.begin(), h.end()));
    QColor c = channelColor(channel_);
    c.setAlpha(60);
    if (channel_ == ieccRGB) c = QColor(0, 0, 0, 45);
    for (int i = 0; i < 256; ++i) {
      if (!h[i]) continue;
      const double x0 = b.left() + i * b.width() / 256, x1 = b.left() + (i + 1) * b.width() / 256;
      const double hh = b.height() * h[i] / peak;
      p.fillRect(QRectF(x0, b.bottom() - hh, x1 - x0, hh), c);
    }
  }
  if (DisplayOptions & coGuidelines) {
    p.setPen(QPen(QColor(200, 200, 200), 1, Qt::DotLine));
    for (int i = 1; i < 4; ++i) {
      p.drawLine(QPointF(b.left() + b.width() * i / 4, b.top()), QPointF(b.left() + b.width() * i / 4, b.bottom()));
      p.drawLine(QPointF(b.left(), b.top() + b.height() * i / 4), QPointF(b.right(), b.top() + b.height() * i / 4));
    }
  }
  if (DisplayOptions & coDiagonal) {
    p.setPen(QPen(QColor(170, 170, 170), 1));
    p.drawLine(ToScreen(0, 0), ToScreen(255, 255));
  }
  // The curve.
  const TCurveTable t = CurveTable(Points());
  QPainterPath path(ToScreen(0, t[0]));
  for (int x = 1; x < 256; ++x) path.lineTo(ToScreen(x, t[x]));
  p.setPen(QPen(channelColor(channel_), 1.5));
  // Drawn before any brush is set; with a brush the path would be filled as an area.
  p.drawPath(path);
  for (const TCurvePoint& pt : Points()) {
    const QPointF s = ToScreen(pt.x, pt.y);
    const QRectF r(s.x() - PointSize / 2.0, s.y() - PointSize / 2.0, PointSize, PointSize);
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(PointFill == clNone ? Qt::NoBrush : QBrush(qcolor(PointFill)));
    if (PointShape == iesEllipse)
      p.drawEllipse(r);
    else
      p.drawRect(r);
  }
  if ((DisplayOptions & coCursorSight) && b.contains(cursor_)) {
    p.setPen(QPen(QColor(120, 120, 120), 1, Qt::DashLine));
    p.drawLine(QPointF(cursor_.x(), b.top()), QPointF(cursor_.x(), b.bottom()));
    p.drawLine(QPointF(b.left(), cursor_.y()), QPointF(b.right(), cursor_.y()));
    const QPoint c = FromScreen(cursor_);
    p.drawText(QPointF(b.left() + 4, b.top() + 14), QString("%1, %2").arg(c.x()).arg(c.y()));
  }
  if (DisplayOptions & (coBorder | coFrame)) {
    // The brush of the last point is still active and would otherwise fill the box over the curve.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(Qt::darkGray, 1));
    p.drawRect(b);
  }
}

}  // namespace ie
