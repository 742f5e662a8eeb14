/*
 * Shows a layered document in a scroll area and turns mouse, wheel, key and gesture input into
 * zooming, scrolling, selecting, tool strokes and layer edits. Painting asks the compositor for
 * the visible part of the canvas at a level suited to the zoom, converts it to the screen's
 * colours when a transform is active, and draws grid, layer boxes and marching ants on top. A
 * mouse press goes to the tool that Tool() builds for the current interaction flags or, without
 * one, to the layer mouse handler and to click-zoom and drag-scroll. Cached outlines and converted
 * pixels are rebuilt on demand when what they were made from has changed. After a change of canvas
 * size, zoom or viewport the scroll bar ranges must be renewed before scroll positions are set.
 */
#include "widgets/ImageView.h"

#include <QAccessible>
#include <QApplication>
#include <QGestureEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QScrollBar>
#include <QWheelEvent>
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

#include "imaging/tools/CropTool.h"
#include "imaging/tools/FillTools.h"
#include "imaging/tools/PickerTools.h"
#include "imaging/tools/SelectionTools.h"
#include "widgets/LayerTextEditor.h"

namespace ie {

namespace {
constexpr int kRulerSize = 20;
// Zoom limits in percent, the unit of zoom_: 100 shows one canvas pixel per screen pixel.
constexpr double kMinZoom = 0.1;
constexpr double kMaxZoom = 5000.0;
// Marching ants: dashes of 4 screen pixels that move one pixel per tick.
constexpr int kAntsDash = 4;
constexpr int kAntsInterval = 120;  // ms

// ColorToRGB comes first because a TColor may name a system colour, whose bytes are not channel
// values.
QColor toQColor(TColor c) {
  c = ColorToRGB(c);
  return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}
}  // namespace

// A ruler along the top or the left edge, in canvas pixels.
class TViewRuler : public QWidget {
 public:
  // The view is also the Qt parent and so deletes the ruler. The names are translated in
  // TImageView's context, since this class has no Q_OBJECT of its own.
  TViewRuler(TImageView* view, Qt::Orientation o) : QWidget(view), view_(view), o_(o) {
    setAccessibleName(o == Qt::Horizontal ? TImageView::tr("Horizontal ruler") : TImageView::tr("Vertical ruler"));
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), palette().window());
    p.setPen(palette().color(QPalette::WindowText));
    QFont f = font();
    f.setPixelSize(9);
    p.setFont(f);
    const double z = view_->factor();
    const QPointF off = view_->offset();
    const double origin = o_ == Qt::Horizontal ? off.x() : off.y();
    const int length = o_ == Qt::Horizontal ? width() : height();
    // Choose a label step of at least 50 screen pixels from 1, 2, 5 x 10^n.
    double step = 1;
    // Candidates are tried in rising order, so the first hit is the smallest step that fits. At z
    // = 0.3 the steps 1 to 100 give at most 30 pixels, then 200 gives 60, so labels stand 200
    // canvas pixels apart with a tick at each 20. The test on base > 1e6 ends the loop when z is
    // tiny.
    for (double base = 1;; base *= 10) {
      if (base * z >= 50) {
        step = base;
        break;
      }
      if (2 * base * z >= 50) {
        step = 2 * base;
        break;
      }
      if (5 * base * z >= 50) {
        step = 5 * base;
        break;
      }
      if (base > 1e6) {
        step = base;
        break;
      }
    }
    const double minor = step / 10;
    const int shift = o_ == Qt::Horizontal ? kRulerSize : kRulerSize;  // viewport margin
    // The multiple of minor at or before the viewport's edge, so that ticks stay on round canvas
    // positions while scrolling. With origin = -133, z = 1 and minor = 5 this is floor(26.6) * 5 =
    // 130. For a centred canvas origin is positive and the count starts at a negative position.
    const double first = std::floor((-origin) / z / minor) * minor;
    for (double v = first;; v += minor) {
      const double s = origin + v * z + shift;
      if (s > length) break;
      if (s < shift) continue;
      // v is a running sum and may end up a hair below a multiple of step, where fmod would return
      // nearly step instead of 0. Adding 1e-9 first lifts it over the multiple, so the labelled
      // tick is not missed.
      const bool major = std::fmod(std::abs(v) + 1e-9, step) < 1e-6;
      const int tick = major ? kRulerSize - 2 : kRulerSize / 4;
      if (o_ == Qt::Horizontal) {
        p.drawLine(QPointF(s, kRulerSize - tick), QPointF(s, kRulerSize));
        if (major) {
          // Above the small ticks, the whole height of the digits inside the ruler.
          const QFontMetrics fm(f);
          const int band = kRulerSize - kRulerSize / 4 - 1;
          p.drawText(QPointF(s + 2, std::min(fm.ascent(), band - fm.descent())), QString::number(qint64(v)));
        }
      } else {
        p.drawLine(QPointF(kRulerSize - tick, s), QPointF(kRulerSize, s));
        if (major) {
          // The label runs down from its tick, turned a quarter clockwise, in the band left of
          // the small ticks so that none of them crosses it.
          const QFontMetrics fm(f);
          const int band = kRulerSize - kRulerSize / 4 - 1;
          // After the quarter turn the ascent points right of the baseline and the descent left.
          // With an ascent of 9 and a descent of 2 in the band of 14, the baseline lies at 1 + 2 =
          // 3 and the digits span x = 1 to 12.
          const int baseline = std::max(0, (band - fm.ascent() - fm.descent()) / 2) + fm.descent();
          p.save();
          p.translate(baseline, s + 2);
          p.rotate(90);
          p.drawText(QPointF(0, 0), QString::number(qint64(v)));
          p.restore();
        }
      }
    }
  }

 private:
  TImageView* view_;
  Qt::Orientation o_;
};

namespace {
// A magnifier of 24 x 24 pixels with a plus or a minus in its glass; the hot spot is the glass's
// centre.
QCursor magnifierCursor(bool plus) {
  QPixmap pm(24, 24);
  pm.fill(Qt::transparent);
  {
    // The inner scope ends the painter before the pixmap is handed to QCursor.
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // White strokes 4 wide go down first and black ones 2 wide on top, which leaves a white rim of
    // one pixel so that the cursor shows on dark and light pictures alike.
    for (const auto& [colour, width] : {std::pair{QColor(Qt::white), 4.0}, std::pair{QColor(Qt::black), 2.0}}) {
      p.setPen(QPen(colour, width, Qt::SolidLine, Qt::RoundCap));
      p.setBrush(Qt::NoBrush);
      p.drawEllipse(QPointF(9, 9), 7, 7);
      p.drawLine(QPointF(14.5, 14.5), QPointF(22, 22));
      p.drawLine(QPointF(5.5, 9), QPointF(12.5, 9));
      if (plus) p.drawLine(QPointF(9, 5.5), QPointF(9, 12.5));
    }
  }
  return QCursor(pm, 9, 9);
}
}  // namespace

QCursor ZoomInCursor() { return magnifierCursor(true); }
QCursor ZoomOutCursor() { return magnifierCursor(false); }

// The listener, compositor, undo, tool environment and layer mouse handler are built from parts of
// doc_, so the class has to declare doc_ ahead of them. The body then wires the callbacks of the
// tools and the layer handler to the view's signals and repaints; these lambdas capture this and
// must not be called after the view is gone.
TImageView::TImageView(QWidget* parent)
    : QAbstractScrollArea(parent),
      frameListener_(doc_.LayersStack().RegisterDirtyListener()),
      compositor_(doc_.LayersStack()),
      io_(*this),
      toolUndo_(doc_.Proc()),
      toolEnv_(doc_.LayersStack(), doc_.Selection(), *this, &toolUndo_),
      layerMouse_(doc_.LayersStack(), *this) {
  setFrameShape(QFrame::NoFrame);
  // Tracking delivers moves without a pressed button, which the colour picker's hover report
  // depends on.
  viewport()->setMouseTracking(true);
  // Qt no longer clears the viewport before painting, so paintEvent has to cover the whole dirty
  // rectangle itself; it does so with its first fill.
  viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
  setFocusPolicy(Qt::StrongFocus);
  setAccessibleName(tr("Document view"));
  hRuler_ = new TViewRuler(this, Qt::Horizontal);
  vRuler_ = new TViewRuler(this, Qt::Vertical);
  hRuler_->hide();
  vRuler_->hide();
  updateScrollBars();
  toolEnv_.SelectionChanged = [this] {
    selectionChanged();
    emit OnSelectionChange();
  };
  toolEnv_.PreviewChanged = [this] { viewport()->update(); };
  layerMouse_.LayerNotify = [this](int layer, int event) { emit OnLayerNotify(layer, event); };
  layerMouse_.NewLayer = [this](int layer, int kind) { emit OnNewLayer(layer, kind); };
  layerMouse_.Changed = [this](const QRect& r) { UpdateRect(r); };
  layerMouse_.Repaint = [this] { viewport()->update(); };
  layerMouse_.SaveUndo = [this](const std::vector<int>& layers, const QString& what, bool content) {
    saveLayersUndo(layers, what, content);
  };
  layerMouse_.EditText = [this](int layer) { ActivateTextEditor(layer); };
  antsTimer_.setInterval(kAntsInterval);
  connect(&antsTimer_, &QTimer::timeout, this, &TImageView::StepMarchingAnts);
}

void TImageView::StepMarchingAnts() {
  // One dash and one gap make a period of 8 pixels, so the phase runs 0 to 7 and wraps without a
  // visible jump.
  antsPhase_ = (antsPhase_ + 1) % (2 * kAntsDash);
  viewport()->update(antsRect());
}

TImageView::~TImageView() = default;

// The composition is not invalidated: a change of the current layer shows in what is drawn over
// the picture, such as the layer box.
void TImageView::SetLayersCurrent(int i) {
  if (i == doc_.LayersCurrent()) return;
  doc_.SetLayersCurrent(i);
  viewport()->update();
}

// For changes of unknown extent, including a new canvas size: recomposes everything, renews the
// scroll ranges and emits OnImageChange. UpdateRect does neither of the last two.
void TImageView::Update() {
  doc_.LayersStack().InvalidateAll();
  updateScrollBars();
  viewport()->update();
  emit OnImageChange();
}

// Repaints a change confined to r, in canvas pixels. The canvas size must be unchanged, as the
// scroll bars are left alone, and a caller that wants OnImageChange has to emit it.
void TImageView::UpdateRect(const QRect& r) {
  doc_.LayersStack().Invalidate(r);
  const double z = factor();
  const QPointF o = offset();
  const QRectF s(o.x() + r.x() * z, o.y() + r.y() * z, r.width() * z, r.height() * z);
  // The margin of 2 pixels takes in smoothing across the edge and the layer box, whose line lies
  // one pixel outside the layer.
  viewport()->update(s.toAlignedRect().adjusted(-2, -2, 2, 2));
}

void TImageView::SetZoom(double z) { zoomAt(z, QPointF(viewport()->width() / 2.0, viewport()->height() / 2.0)); }

// Sets the zoom, in percent, so that the canvas point under vp (viewport coordinates) stays put.
// At factor 1 with offset -100, vp.x = 50 lies over canvas x 150; at factor 2 the scroll bar goes
// to 300 - 50 = 250, which puts x 150 at 50 again. The scroll bars clamp, so near the canvas
// edges, or when the canvas fits the view, the point can move. An unchanged zoom does nothing and
// emits nothing.
void TImageView::zoomAt(double z, QPointF vp) {
  z = std::clamp(z, kMinZoom, kMaxZoom);
  if (z == zoom_) return;
  // The editor was placed and scaled for the old zoom, so its text is committed before the zoom
  // changes.
  if (textEditor_) textEditor_->Commit();
  // Keep the canvas point under vp where it is.
  const QPointF o = offset();
  // Offset and factor must be taken before zoom_ changes, since both depend on it.
  const double oldF = factor();
  const QPointF canvasPt((vp.x() - o.x()) / oldF, (vp.y() - o.y()) / oldF);
  zoom_ = z;
  // The new ranges have to be in place first, or setValue would clamp to those of the old zoom.
  updateScrollBars();
  const double f = factor();
  horizontalScrollBar()->setValue(int(std::lround(canvasPt.x() * f - vp.x())));
  verticalScrollBar()->setValue(int(std::lround(canvasPt.y() * f - vp.y())));
  viewport()->update();
  if (hRuler_->isVisible()) hRuler_->update();
  if (vRuler_->isVisible()) vRuler_->update();
  emit OnViewChange(1);  // a zoom
}

// Zoom asked for by the user through wheel, click or pinch. OnZoomIn or OnZoomOut goes out before
// the zoom is applied and carries the clamped target; at a limit neither is emitted.
void TImageView::userZoomAt(double z, QPointF vp) {
  z = std::clamp(z, kMinZoom, kMaxZoom);
  if (z > zoom_)
    emit OnZoomIn(z);
  else if (z < zoom_)
    emit OnZoomOut(z);
  zoomAt(z, vp);
}

// The zoom in percent at which the whole canvas just fits: a canvas of 4000 x 3000 in a room of
// 1000 x 600 gives min(0.25, 0.2) * 100 = 20. An empty canvas gives 100.
double TImageView::GetIdealZoom() const {
  const QSize c = canvasSize();
  if (c.isEmpty()) return 100.0;
  // The size without scroll bars, because bars shown at the present zoom go away once the picture
  // fits.
  QSize v = maximumViewportSize();
  if (rulers_ & rdVertical) v.rwidth() -= kRulerSize;
  if (rulers_ & rdHorizontal) v.rheight() -= kRulerSize;
  // Keeps the result above zero when the window is smaller than the rulers.
  v = v.expandedTo(QSize(1, 1));
  return std::min(double(v.width()) / c.width(), double(v.height()) / c.height()) * 100.0;
}

// Without StretchSmall the zoom stops at 100, so small pictures are not enlarged. Cropping is a
// fraction from 0 to 1 by which the picture may outgrow the view: an ideal zoom of 20 with
// Cropping 0.1 becomes 22.
void TImageView::Fit(bool StretchSmall, double Cropping) {
  double z = GetIdealZoom();
  if (!StretchSmall) z = std::min(z, 100.0);
  if (Cropping > 0) z *= 1.0 + std::clamp(Cropping, 0.0, 1.0);
  SetZoom(z);
  // SetZoom returns early when the zoom is already right, yet the canvas or the window may have
  // changed size, so ranges and picture are renewed here in any case.
  updateScrollBars();
  viewport()->update();
}

void TImageView::SetViewXY(int x, int y) {
  horizontalScrollBar()->setValue(int(std::lround(x * factor())));
  verticalScrollBar()->setValue(int(std::lround(y * factor())));
}

// The canvas column at the viewport's left edge, taken from the scroll bar alone: a canvas that
// fits gives 0 even when it is centred.
int TImageView::ViewX() const { return int(horizontalScrollBar()->value() / factor()); }
int TImageView::ViewY() const { return int(verticalScrollBar()->value() / factor()); }

void TImageView::SetCenter(bool on) {
  center_ = on;
  viewport()->update();
}

// dirs combines rdHorizontal and rdVertical. The rulers are laid out first because their margins
// change the viewport size that updateScrollBars reads.
void TImageView::SetShowRulers(int dirs) {
  if (dirs == rulers_) return;
  rulers_ = dirs;
  layoutRulers();
  updateScrollBars();
  viewport()->update();
}

void TImageView::SetDisplayGridKind(TIEDisplayGridKind k) {
  grid_ = k;
  viewport()->update();
}

void TImageView::SetBackground(TColor c) {
  background_ = c;
  viewport()->update();
}

void TImageView::SetBackgroundStyle(TIEBackgroundStyle s) {
  backgroundStyle_ = s;
  viewport()->update();
}

void TImageView::SetChessboardStyle(int size, Qt::BrushStyle brush, TColor c1, TColor c2) {
  // paintChessboard divides by the size and steps by it, so it must be at least 1. Below, clNone
  // leaves the colour in place.
  chessSize_ = std::max(1, size);
  chessBrush_ = brush;
  if (c1 != clNone) chess1_ = c1;
  if (c2 != clNone) chess2_ = c2;
  viewport()->update();
}

void TImageView::SetZoomFilter(TResampleFilter f) {
  zoomFilter_ = f;
  viewport()->update();
}

// Viewport position of the canvas's top left corner, worked out per axis. With a view 1000 wide, a
// canvas shown 400 wide starts at 300 when centred and at 0 otherwise; one shown 1500 wide and
// scrolled by 200 starts at -200. The result is in whole pixels, which the unscaled drawing at 100
// % relies on.
QPointF TImageView::offset() const {
  const QSize c = canvasSize();
  const double f = factor();
  const double cw = c.width() * f, ch = c.height() * f;
  const QSize v = viewport()->size();
  double x = -horizontalScrollBar()->value(), y = -verticalScrollBar()->value();
  if (center_ && cw < v.width()) x = std::floor((v.width() - cw) / 2);
  if (center_ && ch < v.height()) y = std::floor((v.height() - ch) / 2);
  if (!center_ && cw < v.width()) x = 0;
  if (!center_ && ch < v.height()) y = 0;
  return QPointF(x, y);
}

QRectF TImageView::CanvasOnScreen() const {
  const QSize c = canvasSize();
  const QPointF o = offset();
  return QRectF(o.x(), o.y(), c.width() * factor(), c.height() * factor());
}

// Rounding down keeps points left of the canvas negative: half a pixel outside gives -1, where a
// plain cast would give pixel 0.
int TImageView::ConvXScr2Bmp(int x) const { return int(std::floor((x - offset().x()) / factor())); }
int TImageView::ConvYScr2Bmp(int y) const { return int(std::floor((y - offset().y()) / factor())); }
int TImageView::ConvXBmp2Scr(int x) const { return int(std::lround(offset().x() + x * factor())); }
int TImageView::ConvYBmp2Scr(int y) const { return int(std::lround(offset().y() + y * factor())); }

// Converts a viewport x to a pixel of the layer's own bitmap, using the layer's unturned box. For
// an image layer at PosX 50 that is 200 wide with a bitmap of 800, canvas x 100 becomes (100 - 50)
// * 4 = 200. Other kinds of layer use a scale of 1, and without such a layer the canvas pixel is
// returned. The result is not limited to the bitmap.
int TImageView::LayerConvXScr2Bmp(int layer, int x) const {
  const TIELayer* l = doc_.LayersStack().Layer(layer);
  if (!l) return ConvXScr2Bmp(x);
  const double cx = (x - offset().x()) / factor() - l->PosX;
  const TIEImageLayer* il = l->Kind() == ielkImage ? static_cast<const TIEImageLayer*>(l) : nullptr;
  const double sx = il && l->Width() > 0 ? double(il->Bitmap.Width()) / l->Width() : 1.0;
  return int(std::floor(cx * sx));
}

int TImageView::LayerConvYScr2Bmp(int layer, int y) const {
  const TIELayer* l = doc_.LayersStack().Layer(layer);
  if (!l) return ConvYScr2Bmp(y);
  const double cy = (y - offset().y()) / factor() - l->PosY;
  const TIEImageLayer* il = l->Kind() == ielkImage ? static_cast<const TIEImageLayer*>(l) : nullptr;
  const double sy = il && l->Height() > 0 ? double(il->Bitmap.Height()) / l->Height() : 1.0;
  return int(std::floor(cy * sy));
}

QPointF TImageView::ScreenToCanvas(QPointF s) const { return (s - offset()) / factor(); }
QPointF TImageView::CanvasToScreen(QPointF c) const { return c * factor() + offset(); }

// A running gesture is cancelled first, so that finishing it cannot replace the new selection.
// When the document reports no change, neither repaint nor signal follows.
void TImageView::Select(const QRect& r) {
  if (tool_ && tool_->Active()) tool_->Cancel();
  if (!doc_.Select(r)) return;
  selectionChanged();
  emit OnSelectionChange();
}

void TImageView::Deselect() {
  if (tool_ && tool_->Active()) tool_->Cancel();
  if (!doc_.Deselect()) return;
  selectionChanged();
  emit OnSelectionChange();
}

// For callers that changed the document's selection directly: drops the cached outline, repaints
// and emits the signal.
void TImageView::UpdateSelection() {
  selectionChanged();
  emit OnSelectionChange();
}

bool TImageView::IsPointInsideSelection(int x, int y) const {
  return doc_.IsPointInsideSelection(ConvXScr2Bmp(x), ConvYScr2Bmp(y));
}

void TImageView::updateScrollBars() {
  // Setting a range can show or hide a scroll bar, which resizes the viewport and leads back here
  // through viewportEvent; the flag stops that recursion.
  if (updatingScrollBars_) return;
  updatingScrollBars_ = true;
  const QSize c = canvasSize();
  const double f = factor();
  // Rounded up, so that a partly covered last screen pixel can still be scrolled into view.
  const int cw = int(std::ceil(c.width() * f)), ch = int(std::ceil(c.height() * f));
  const QSize v = viewport()->size();
  horizontalScrollBar()->setRange(0, std::max(0, cw - v.width()));
  verticalScrollBar()->setRange(0, std::max(0, ch - v.height()));
  horizontalScrollBar()->setPageStep(std::max(1, v.width()));
  verticalScrollBar()->setPageStep(std::max(1, v.height()));
  horizontalScrollBar()->setSingleStep(20);
  verticalScrollBar()->setSingleStep(20);
  updatingScrollBars_ = false;
}

void TImageView::layoutRulers() {
  const int top = (rulers_ & rdHorizontal) ? kRulerSize : 0;
  const int left = (rulers_ & rdVertical) ? kRulerSize : 0;
  setViewportMargins(left, top, 0, 0);
  hRuler_->setVisible(top > 0);
  vRuler_->setVisible(left > 0);
  // Read after the margins are set, as they move and resize the viewport. Both rulers start at the
  // view's edge and end with the viewport.
  const QRect vr = viewport()->geometry();
  hRuler_->setGeometry(0, vr.top() - top, vr.right() + 1, top);
  vRuler_->setGeometry(vr.left() - left, 0, left, vr.bottom() + 1);
  hRuler_->update();
  vRuler_->update();
}

void TImageView::resizeEvent(QResizeEvent* e) {
  QAbstractScrollArea::resizeEvent(e);
  layoutRulers();
  updateScrollBars();
}

// Qt calls this when a scroll bar's value changes, also from within zoomAt, so a zoom may emit
// OnViewChange(0) before its own OnViewChange(1).
void TImageView::scrollContentsBy(int, int) {
  if (textEditor_) textEditor_->Commit();  // the editor lies over the layer where it was
  viewport()->update();
  if (hRuler_->isVisible()) hRuler_->update();
  if (vRuler_->isVisible()) vRuler_->update();
  emit OnViewChange(0);  // a scroll
}

// Fills r with the first colour and lays the second over alternate squares, so a patterned brush
// lets the first show through. The squares are anchored to the canvas corner and therefore scroll
// with the picture.
void TImageView::paintChessboard(QPainter& p, const QRect& r) {
  const QColor a = toQColor(chess1_), b = toQColor(chess2_);
  p.fillRect(r, a);
  const int s = chessSize_;
  const QPointF o = offset();
  const int ox = int(o.x()), oy = int(o.y());
  // The % operator keeps the sign of its left side, so s is added and % taken again to get 0 to s
  // - 1. With s = 16, ox = 20 and r.left() = 5: -15 % 16 = -15, plus 16 is 1, so x0 = 4, exactly
  // one square left of ox.
  const int x0 = r.left() - ((r.left() - ox) % s + s) % s;
  const int y0 = r.top() - ((r.top() - oy) % s + s) % s;
  for (int y = y0; y <= r.bottom(); y += s)
    for (int x = x0; x <= r.right(); x += s)
      if ((((x - ox) / s) + ((y - oy) / s)) & 1) p.fillRect(QRect(x, y, s, s).intersected(r), QBrush(b, chessBrush_));
}

void TImageView::SetDisplayTransform(std::shared_ptr<const TDisplayTransform> t) {
  displayTransform_ = std::move(t);
  viewport()->update();
}

// Keeps a copy of the composition converted to the screen's colours and returns it; the reference
// holds until the next call. A different size, origin, level, picture profile or screen profile
// converts the whole image again, otherwise just the part in refreshed, which is in canvas pixels.
// The caller must have checked that displayTransform_ is set.
const QImage& TImageView::shownInScreenColours(const QImage& img, QPoint origin, int level, const QRect& refreshed) {
  const QByteArray& picture = doc_.Params.ICC_Profile;
  const bool whole = shown_.size() != img.size() || origin != shownOrigin_ || level != shownLevel_ ||
                     picture != shownPictureProfile_ || displayTransform_->ScreenProfile() != shownScreenProfile_;
  if (whole) {
    shown_ = img.convertToFormat(QImage::Format_ARGB32);
    displayTransform_->Apply(shown_, picture);
    shownOrigin_ = origin;
    shownLevel_ = level;
    shownPictureProfile_ = picture;
    shownScreenProfile_ = displayTransform_->ScreenProfile();
    return shown_;
  }
  if (refreshed.isEmpty()) return shown_;
  // Only what was recomposed is converted again.
  const QRect r = QRect(QPoint((refreshed.left() - origin.x()) / level, (refreshed.top() - origin.y()) / level),
                        QPoint((refreshed.right() - origin.x()) / level, (refreshed.bottom() - origin.y()) / level))
                      .intersected(img.rect());
  if (r.isEmpty()) return shown_;
  QImage part = img.copy(r).convertToFormat(QImage::Format_ARGB32);
  displayTransform_->Apply(part, picture);
  // Copied row by row because the two images have different widths. Both hold 4 bytes per pixel,
  // and r lies inside shown_, whose size equals that of img at this point.
  for (int y = 0; y < r.height(); ++y)
    std::memcpy(reinterpret_cast<QRgb*>(shown_.scanLine(r.top() + y)) + r.left(), part.constScanLine(y),
                std::size_t(r.width()) * 4);
  return shown_;
}

// Paints from back to front: background, chessboard, composition, pixel grid, layer boxes, the
// layer handler's marks and the selection. The composition is fetched just for the part of the
// canvas that meets the dirty rectangle.
void TImageView::paintEvent(QPaintEvent* e) {
  QPainter p(viewport());
  const QRect dirty = e->rect();
  p.fillRect(dirty, toQColor(background_));
  const QSize c = canvasSize();
  if (c.isEmpty()) return;
  const double f = factor();
  const QRectF canvas = CanvasOnScreen();
  const QRect visible = canvas.toAlignedRect().intersected(dirty);
  if (visible.isEmpty()) return;
  if (backgroundStyle_ == iebsChessboard) paintChessboard(p, visible);
  // Map the visible screen rectangle back to canvas pixels, widened to whole pixels.
  const double sx0 = std::max(0.0, std::floor((visible.left() - canvas.left()) / f));
  const double sy0 = std::max(0.0, std::floor((visible.top() - canvas.top()) / f));
  const double sx1 = std::min(double(c.width()), std::ceil((visible.right() + 1 - canvas.left()) / f));
  const double sy1 = std::min(double(c.height()), std::ceil((visible.bottom() + 1 - canvas.top()) / f));
  const QRectF src(sx0, sy0, sx1 - sx0, sy1 - sy0);
  // Derived from the widened source rather than from the visible rectangle, so that the scale
  // stays exactly f; the clip set below cuts off what sticks out.
  const QRectF dst(canvas.left() + sx0 * f, canvas.top() + sy0 * f, src.width() * f, src.height() * f);
  // Below 100 % the composition is made at a reduced level (one pixel per level x level block,
  // level = the whole part of 1 / zoom), so that the view keeps at most about four times the
  // pixels it shows (two per shown pixel each way, between 50 and 100 %).
  const int level = f >= 1.0 ? 1 : int(std::min(4096.0, std::floor(1.0 / f + 1e-9)));
  QRect refreshed;
  const QImage& img = compositor_.Image(src.toAlignedRect(), level, &refreshed);
  const QPoint origin = compositor_.Origin();
  // The wanted part in pixels of img, whose first pixel stands at origin on the canvas and covers
  // level x level canvas pixels. With level 2, origin x 100 and sx0 = 140 it starts at (140 - 100)
  // / 2 = 20.
  const QRectF from((sx0 - origin.x()) / level, (sy0 - origin.y()) / level, src.width() / level, src.height() / level);
  // With DelayZoomFilter set, scaling is left unsmoothed while a mouse button is held, which makes
  // repaints during a drag cheaper.
  p.setRenderHint(QPainter::SmoothPixmapTransform, zoomFilter_ != rfNone && !(DelayZoomFilter && mouseCapture_));
  p.setClipRect(visible);
  if (displayTransform_ && displayTransform_->Active()) {
    // In the screen's colours; the composition itself stays as it is.
    const QImage& shown = shownInScreenColours(img, origin, level, refreshed);
    // At exactly 100 % the pixels are copied without scaling. The offset and the source edges are
    // whole numbers, so the casts lose nothing.
    if (f == 1.0)
      p.drawImage(QPoint(int(dst.left()), int(dst.top())), shown, from.toRect());
    else
      p.drawImage(dst, shown, from);
  } else if (f == 1.0) {
    p.drawImage(QPoint(int(dst.left()), int(dst.top())), img, from.toRect());
  } else {
    p.drawImage(dst, img, from);
  }
  // Grid lines need pixels at least 4 screen pixels wide, that is 400 %, or they would hide the
  // picture. A pen of width 0 stays one screen pixel thick.
  if (grid_ == iedgPixelGrid && f >= 4.0) {
    QPen pen(QColor(0, 0, 0, 90));
    pen.setWidth(0);
    p.setPen(pen);
    for (double x = sx0; x <= sx1; ++x)
      p.drawLine(QPointF(canvas.left() + x * f, dst.top()), QPointF(canvas.left() + x * f, dst.bottom()));
    for (double y = sy0; y <= sy1; ++y)
      p.drawLine(QPointF(dst.left(), canvas.top() + y * f), QPointF(dst.right(), canvas.top() + y * f));
  }
  p.setClipping(false);
  // Box of the current layer above the background, and with multiple selection of the other
  // selected layers.
  const int cur = doc_.LayersStack().LayersCurrent();
  const bool multi = LayerOptions & loAllowMultiSelect;
  // Starts at 1 because layer 0 is the background.
  for (int i = 1; i < doc_.LayersStack().LayersCount(); ++i) {
    const TIELayer* l = doc_.LayersStack().Layer(i);
    // VisibleBox is required in both cases; beyond it the current layer needs nothing more, while
    // another layer must be both selected and visible.
    if (!l->VisibleBox || !(i == cur || (multi && l->Selected && l->Visible))) continue;
    // The screen pixels the layer covers: from its left edge up to, not including, its right.
    const int x0 = int(std::lround(canvas.left() + l->PosX * f));
    const int y0 = int(std::lround(canvas.top() + l->PosY * f));
    const int x1 = int(std::lround(canvas.left() + (l->PosX + l->Width()) * f));
    const int y1 = int(std::lround(canvas.top() + (l->PosY + l->Height()) * f));
    // A QRect built from two points includes both, hence the - 1: edges at 10 and 20 cover pixels
    // 10 to 19. The max keeps at least one pixel when the layer shrinks to nothing on screen.
    const QRect box(QPoint(x0, y0), QPoint(std::max(x0, x1 - 1), std::max(y0, y1 - 1)));
    // Full turns count as not turned, and so does an angle that is not a finite number.
    const bool turned = std::isfinite(l->Rotate) && std::fmod(l->Rotate, 360.0) != 0.0;
    // A connected slot takes over the drawing of the box completely; the built-in outline is then
    // left out.
    if (receivers(SIGNAL(OnDrawLayerBox(QPainter*, int, QRect))) > 0) {
      emit OnDrawLayerBox(&p, i, box);
    } else if (turned) {
      // Along the turned outline, where the grips are and the mouse finds them: half a screen
      // pixel out from the layer's edges, so that the line's pixels lie just outside it, as for
      // the unturned box.
      const double m = 0.5 / std::max(f, 1e-9);
      const QTransform t = LayerContentTransform(*l);
      QPolygonF outline;
      for (const QPointF& q : {QPointF(-m, -m), QPointF(l->Width() + m, -m), QPointF(l->Width() + m, l->Height() + m),
                               QPointF(-m, l->Height() + m)})
        outline << CanvasToScreen(t.map(q)) - QPointF(0.5, 0.5);
      p.setRenderHint(QPainter::Antialiasing, false);
      p.setPen(QPen(Qt::green, 1));
      p.setBrush(Qt::NoBrush);
      p.drawPolygon(outline);
    } else {
      // One pixel outside the layer on every side. A one-pixel pen outlines a rectangle of
      // w x h with lines at left .. left + w, so the rectangle is one pixel narrower than the
      // span of the lines.
      p.setRenderHint(QPainter::Antialiasing, false);
      p.setPen(QPen(Qt::green, 1));
      p.setBrush(Qt::NoBrush);
      p.drawRect(QRect(box.left() - 1, box.top() - 1, box.width() + 1, box.height() + 1));
    }
  }
  layerMouse_.Paint(p, LayerMouseModes());
  paintSelection(p);
}

// Must be called before the layers change. The caption ends in the number of the new step: with
// two steps on the stack, "Edit Text" becomes "Edit Text 3".
void TImageView::saveLayersUndo(const std::vector<int>& layers, const QString& prefix, bool content) {
  Proc().SaveLayersUndo(prefix + ' ' + QString::number(Proc().UndoCount() + 1), layers, content);
}

// Opens an editor over a text layer for editing in place. Other kinds of layer, locked layers and
// read-only texts are ignored, and an editor that is already open commits its text first.
void TImageView::ActivateTextEditor(int layer) {
  TIELayer* l = doc_.Layers(layer);
  if (!l || l->Kind() != ielkText || l->Locked) return;
  const auto* t = static_cast<const TIETextLayer*>(l);
  if (t->ReadOnly) return;
  if (textEditor_) textEditor_->Commit();
  auto* ed = new TLayerTextEditor(viewport(), *t, zoom_);
  // The editor is upright, the size of the layer's unturned box, centred where the layer's
  // centre is shown (on a turned layer that centre moves when the rotation centre is not it).
  const QPointF a = CanvasToScreen(QPointF(l->PosX, l->PosY));
  const QPointF b = CanvasToScreen(QPointF(l->PosX + l->Width(), l->PosY + l->Height()));
  QRectF edBox = QRectF(a, b).normalized();
  edBox.moveCenter(CanvasToScreen(LayerContentTransform(*l).map(QPointF(l->Width() / 2.0, l->Height() / 2.0))));
  ed->setGeometry(edBox.toAlignedRect());
  // The callback keeps the layer's guid, not its index, because layers may be moved or deleted
  // while the editor is open. An index of 0 or less means that there is no layer left to write to.
  const std::uint64_t guid = l->Guid;
  ed->Committed = [this, guid](const QString& text) {
    const int idx = doc_.LayersStack().IndexOfGuid(guid);
    auto* tl = idx > 0 ? static_cast<TIETextLayer*>(doc_.Layers(idx)) : nullptr;
    // Unchanged text ends here, so merely opening and closing the editor leaves no undo step.
    if (!tl || tl->Kind() != ielkText || tl->Text == text) return;
    // The old text has to be saved before the assignment below replaces it.
    saveLayersUndo({idx}, tr("Edit Text"), true);
    tl->Text = text;
    tl->MarkModified();
    UpdateRect(tl->ShownRect());
    emit OnLayerNotify(idx, ielEdited);
  };
  ed->Finished = [this] { setFocus(Qt::OtherFocusReason); };
  textEditor_ = ed;
  ed->show();
  ed->setFocus(Qt::MouseFocusReason);
}

TLayerMouseModes TImageView::LayerMouseModes() const {
  TLayerMouseModes m;
  m.Move = MouseInteractGeneral & miMoveLayers;
  m.Resize = MouseInteractGeneral & miResizeLayers;
  m.Rotate = MouseInteractGeneral & miRotateLayers;
  m.DrawPolyline = MouseInteractGeneral & miDrawCreatePolylineLayers;
  m.EditPoints = MouseInteractGeneral & miEditLayerPoints;
  return m;
}

// Ctrl zooms in any case. With MouseWheelZooms the plain wheel zooms too, while Shift scrolls
// sideways; without it the plain wheel scrolls as in other scroll areas.
void TImageView::wheelEvent(QWheelEvent* e) {
  const Qt::KeyboardModifiers mods = e->modifiers();
  const bool zoom = (mods & Qt::ControlModifier) || (MouseWheelZooms && !(mods & Qt::ShiftModifier));
  if (!zoom) {
    if (mods & Qt::ShiftModifier) {
      // Some systems report a wheel turned with Shift as horizontal movement, so x is taken first
      // and y serves as the fallback.
      const int d = e->angleDelta().x() != 0 ? e->angleDelta().x() : e->angleDelta().y();
      horizontalScrollBar()->setValue(horizontalScrollBar()->value() - d);
      e->accept();
      return;
    }
    QAbstractScrollArea::wheelEvent(e);
    return;
  }
  const int dy = e->angleDelta().y() != 0 ? e->angleDelta().y() : e->angleDelta().x();
  // A wheel notch is 120 units. Finer devices send less, and such a movement counts as one whole
  // step: 240 gives 2, 30 gives 1 and -30 gives -1.
  const int steps = dy / 120 != 0 ? dy / 120 : (dy > 0 ? 1 : dy < 0 ? -1 : 0);
  if (steps == 0) return;
  // Steps multiply: two notches from 100 % give 100 * 1.25 * 1.25 = 156.25 %.
  userZoomAt(zoom_ * std::pow(1.25, steps), e->position());
  e->accept();
}

// ---- selection and tools ----------------------------------------------------------------------

namespace {
// Set in the tool kind of a flood fill that writes alpha.
constexpr int kAlphaFillKind = 1 << 30;
}  // namespace

// When several interaction flags are set, the first one in this list wins. The extra bit for the
// alpha fill makes it a kind of its own, so that switching FillTool.AlphaFill makes Tool() build a
// new tool. 0 means that no tool is wanted.
int TImageView::selectionInteraction() const {
  for (int flag : {miSelect, miSelectPolygon, miSelectCircle, miSelectMagicWand, miSelectLasso, miBrushTool,
                   miCloneTool, miCropTool, miFillTool, miMeasureLength, miColorPicker})
    if (MouseInteractGeneral & flag) return flag == miFillTool && FillTool.AlphaFill ? flag | kAlphaFillKind : flag;
  return 0;
}

// Returns the tool for the current interaction flags, or null when they ask for none. The tool is
// kept until the kind changes and then replaced, so a pointer from an earlier call must not be
// kept across such a change.
TIETool* TImageView::Tool() {
  const int kind = selectionInteraction();
  if (kind == toolKind_) return tool_.get();
  // The interaction changed: a gesture of the old tool is abandoned.
  if (tool_ && tool_->Active()) tool_->Cancel();
  tool_.reset();
  toolKind_ = kind;
  switch (kind) {
    case miSelect: {
      auto t = std::make_unique<TIERectSelectTool>(toolEnv_);
      t->WholePixels = true;
      tool_ = std::move(t);
      break;
    }
    case miSelectCircle: {
      auto t = std::make_unique<TIEEllipseSelectTool>(toolEnv_);
      t->WholePixels = true;
      tool_ = std::move(t);
      break;
    }
    case miSelectPolygon:
      tool_ = std::make_unique<TIEPolygonSelectTool>(toolEnv_);
      break;
    case miSelectMagicWand:
      tool_ = std::make_unique<TIEMagicWandTool>(toolEnv_);
      break;
    case miSelectLasso:
      tool_ = std::make_unique<TIELassoSelectTool>(toolEnv_);
      break;
    case miBrushTool:
      tool_ = std::make_unique<TIEBrushTool>(toolEnv_);
      break;
    case miCloneTool:
      tool_ = std::make_unique<TIECloneTool>(toolEnv_);
      break;
    case miCropTool:
      tool_ = std::make_unique<TIECropTool>(toolEnv_);
      break;
    case miFillTool:
      tool_ = std::make_unique<TIEFloodFillTool>(toolEnv_, TIEFloodFillTool::ColorFill);
      break;
    case miFillTool | kAlphaFillKind:
      tool_ = std::make_unique<TIEFloodFillTool>(toolEnv_, TIEFloodFillTool::AlphaFill);
      break;
    case miMeasureLength: {
      auto t = std::make_unique<TIEMeasureTool>(toolEnv_);
      // The length is stored before the signal goes out, so that a slot already finds the new
      // value in the view.
      t->Measured = [this](TIELayer& layer, double length) {
        measured_ = length;
        (void)layer;
        const int index = doc_.LayersCurrent();
        viewport()->update();
        emit OnMeasure(index);
      };
      t->Measuring = [this](double length) { emit OnMeasuring(length); };
      tool_ = std::move(t);
      break;
    }
    case miColorPicker: {
      auto t = std::make_unique<TIEColorPickerTool>(toolEnv_);
      t->Hover = [this](const TIEPixelInfo& info) { emit OnUserInteraction(ieiColorPickerHover, info.Color); };
      t->Picked = [this](const TIEPixelInfo& info, int) { emit OnUserInteraction(ieiColorPickerClick, info.Color); };
      tool_ = std::move(t);
      break;
    }
    default:
      break;
  }
  return tool_.get();
}

// Copies the program's settings into the tool at the press, so that later changes apply from the
// next gesture on. It must run after Tool() has returned a tool and before Begin, as the casts
// rely on tool_ matching toolKind_. The undo count and canvas size noted here are what
// toolChangedImage compares with.
void TImageView::configureTool() {
  undoAtPress_ = doc_.Proc().UndoCount();
  canvasAtPress_ = canvasSize();
  // Without the alpha bit both fills share one case.
  switch (toolKind_ & ~kAlphaFillKind) {
    case miBrushTool:
      static_cast<TIEBrushTool*>(tool_.get())->Settings = BrushTool;
      break;
    case miCloneTool: {
      auto* t = static_cast<TIECloneTool*>(tool_.get());
      t->Settings = CloneTool;
      t->Aligned = CloneTool.Aligned;
      break;
    }
    case miFillTool: {
      auto* t = static_cast<TIEFloodFillTool*>(tool_.get());
      t->Tolerance = FillTool.Tolerance;
      t->SampleSize = FillTool.SampleSize;
      t->MaxFilter = FillTool.MaxFilter;
      t->Contiguous = FillTool.Contiguous;
      t->ColorFillValue = FillTool.ColorFillValue;
      t->ColorFillAlpha = FillTool.ColorFillAlpha;
      t->AlphaFillValue = FillTool.AlphaFillValue;
      break;
    }
    default:
      break;
  }
}

// Called on release to report what the gesture did. The same undo count and canvas size as at the
// press mean no change and no signal, except for the crop tool, which passes in any case.
void TImageView::toolChangedImage() {
  // Pixel tools record one undo step for each change they make; a crop may also resize the canvas.
  if (doc_.Proc().UndoCount() == undoAtPress_ && canvasSize() == canvasAtPress_ && toolKind_ != miCropTool) return;
  if (canvasSize() != canvasAtPress_) updateScrollBars();
  viewport()->update();
  emit OnImageChange();
}

TIEToolEvent TImageView::toolEvent(const QMouseEvent* e, Qt::MouseButtons buttons) const {
  return TIEToolEvent::AtScreen(*this, e->position(), buttons, e->modifiers());
}

// The outline is just marked stale here and traced again when next needed. Emitting
// OnSelectionChange is left to the callers.
void TImageView::selectionChanged() {
  outlineValid_ = false;
  updateAnts();
  viewport()->update();
}

void TImageView::updateAnts() {
  const bool wanted = isVisible() && Selected();
  // Checked because paintSelection calls this at each paint: starting a running QTimer begins its
  // interval anew, and frequent repaints would then keep it from ever firing.
  if (wanted && !antsTimer_.isActive()) antsTimer_.start();
  if (!wanted && antsTimer_.isActive()) antsTimer_.stop();
}

const QPainterPath& TImageView::SelectionOutline() {
  const QSize c = canvasSize();
  // The canvas size belongs to the key because a crop can change the canvas without a call to
  // selectionChanged.
  if (!outlineValid_ || outlineCanvas_ != c) {
    outline_ = QPainterPath();
    outlineLoops_ = doc_.Selection().Outline();
    for (const QPolygon& loop : outlineLoops_) {
      outline_.addPolygon(QPolygonF(loop));
      outline_.closeSubpath();
    }
    outlineValid_ = true;
    outlineCanvas_ = c;
    // Serves as the outline's version number, by which screenOutline notices that its own copy is
    // out of date.
    ++outlineBuilds_;
  }
  return outline_;
}

// The selection's loops in viewport pixels, cached by outline version, zoom, offset and viewport
// size, so that ants ticks on a still view cost no conversion. Loops out of sight are dropped, and
// neighbouring points that fall on the same screen pixel become one: at 10 % the canvas positions
// 100 and 103 both give 10.
const std::vector<QPolygonF>& TImageView::screenOutline() {
  SelectionOutline();
  const QPointF o = offset();
  const QSize vs = viewport()->size();
  if (screenOutlineOf_ == outlineBuilds_ && screenOutlineZoom_ == zoom_ && screenOutlineOffset_ == o &&
      screenOutlineViewport_ == vs)
    return screenOutline_;
  screenOutline_.clear();
  const QRectF sight = QRectF(QPointF(0, 0), QSizeF(vs)).adjusted(-2, -2, 2, 2);
  const double f = factor();
  for (const QPolygon& loop : outlineLoops_) {
    if (loop.isEmpty()) continue;
    const QRect b = loop.boundingRect();
    const QRectF onScreen(o.x() + b.left() * f, o.y() + b.top() * f, b.width() * f, b.height() * f);
    if (!onScreen.intersects(sight)) continue;
    QPolygonF line;
    line.reserve(loop.size() + 1);
    // A value no real point takes, so that the first point of the loop is kept.
    QPoint last(INT_MIN, INT_MIN);
    for (const QPoint& c : loop) {
      const QPointF s(o.x() + c.x() * f, o.y() + c.y() * f);
      const QPoint px(int(std::lround(s.x())), int(std::lround(s.y())));
      if (px == last) continue;
      line << QPointF(px);
      last = px;
    }
    if (line.size() < 2) continue;  // a loop smaller than a screen pixel
    // drawPolyline does not close a line, so the first point is repeated at the end.
    line << line.first();
    screenOutline_.push_back(std::move(line));
  }
  screenOutlineOf_ = outlineBuilds_;
  screenOutlineZoom_ = zoom_;
  screenOutlineOffset_ = o;
  screenOutlineViewport_ = vs;
  return screenOutline_;
}

// The part of the viewport that a tick of the ants has to repaint; empty without a selection.
QRect TImageView::antsRect() {
  if (!Selected()) return QRect();
  // The box of the loops in sight. Repainting only the screen cells the outline crosses was
  // measured slower: painting under a clip of many rectangles costs more than it saves.
  QRectF box;
  for (const QPolygonF& line : screenOutline()) box |= line.boundingRect();
  return box.toAlignedRect().adjusted(-2, -2, 2, 2).intersected(viewport()->rect());
}

void TImageView::paintSelection(QPainter& p) {
  // The canvas may have changed size under the selection (a crop); the ants follow what is left.
  updateAnts();
  // The crop rectangle stays on show between its gestures.
  const bool tooling = tool_ && toolKind_ == selectionInteraction() && (tool_->Active() || toolKind_ == miCropTool);
  if (!Selected() && !tooling) return;
  p.save();
  p.setRenderHint(QPainter::Antialiasing, false);
  p.setBrush(Qt::NoBrush);
  // Cosmetic pens: one screen pixel wide and dashed in screen pixels at every zoom.
  const QPen under(Qt::white, 0);
  QPen ants(Qt::black, 0, Qt::CustomDashLine);
  ants.setDashPattern({double(kAntsDash), double(kAntsDash)});
  if (Selected()) {
    const std::vector<QPolygonF>& lines = screenOutline();
    p.setPen(under);
    for (const QPolygonF& line : lines) p.drawPolyline(line);
    // A smaller offset shifts the dashes forward along the line, one pixel for each step of the
    // phase. The solid white line beneath fills the gaps, which keeps the ants visible on dark
    // pictures.
    ants.setDashOffset(-antsPhase_);
    p.setPen(ants);
    for (const QPolygonF& line : lines) p.drawPolyline(line);
  }
  const QPointF o = offset();
  // Tool previews come in canvas coordinates, unlike the outline above, which is already in screen
  // pixels and must be drawn before this transform is set.
  p.setTransform(QTransform::fromScale(factor(), factor()) * QTransform::fromTranslate(o.x(), o.y()));
  if (tooling) {
    ants.setDashOffset(0);
    for (const QPolygonF& line : tool_->Preview()) {
      p.setPen(under);
      p.drawPolyline(line);
      p.setPen(ants);
      p.drawPolyline(line);
    }
  }
  p.restore();
}

// Commits an open text editor, then hands the press to the tool or, without one, to the layer
// handler and to click-zoom or drag-scroll. OnMouseDown comes last, after the view has dealt with
// the press.
void TImageView::mousePressEvent(QMouseEvent* e) {
  // A click beside the text being edited in place commits it.
  if (textEditor_) textEditor_->Commit();
  layerMouse_.MultiSelect = LayerOptions & loAllowMultiSelect;
  if (!Tool()) layerMouse_.Press(LayerMouseModes(), e->position(), e->button(), e->modifiers());
  mouseCapture_ = true;
  const QPoint pt = e->position().toPoint();
  lastToolPoint_ = pt;
  if (TIETool* t = Tool()) {
    configureTool();
    t->Begin(toolEvent(e, e->button()));
    viewport()->update();
  } else if ((MouseInteractGeneral & (miZoom | miScroll)) && zoomButton_ == Qt::NoButton) {
    // The first button pressed owns the zoom or scroll gesture; further buttons are ignored until
    // it is released.
    zoomButton_ = e->button();
    zoomPress_ = pt;
    scrollAtPress_ = QPoint(horizontalScrollBar()->value(), verticalScrollBar()->value());
    scrolling_ = false;
  }
  emit OnMouseDown(e->button(), e->modifiers(), pt.x(), pt.y());
}

// Qt sends this in place of the second press of a double click, so the gesture has to be started
// here as well, marked as a double click.
void TImageView::mouseDoubleClickEvent(QMouseEvent* e) {
  layerMouse_.MultiSelect = LayerOptions & loAllowMultiSelect;
  if (!Tool()) layerMouse_.Press(LayerMouseModes(), e->position(), e->button(), e->modifiers(), true);
  mouseCapture_ = true;
  const QPoint pt = e->position().toPoint();
  if (TIETool* t = Tool()) {
    TIEToolEvent te = toolEvent(e, e->button());
    te.DoubleClick = true;
    configureTool();
    t->Begin(te);
    viewport()->update();
  }
  emit OnMouseDown(e->button(), e->modifiers(), pt.x(), pt.y());
}

void TImageView::mouseMoveEvent(QMouseEvent* e) {
  if (!Tool()) layerMouse_.Move(e->position(), e->buttons(), e->modifiers());
  const QPoint pt = e->position().toPoint();
  if (TIETool* t = Tool()) {
    t->Move(toolEvent(e, e->buttons()));
    if (t->Active()) {
      if (toolKind_ == miBrushTool || toolKind_ == miCloneTool) {
        // Only the dabs between the last event and this one changed.
        const auto* b = static_cast<const TIEBrushTool*>(t);
        // Half the largest brush dimension plus 2 canvas pixels. A brush of 40 gives 22, which at
        // 200 % makes a margin of 44 + 2 = 46 screen pixels around the path from the last point.
        const int reach =
            std::max({b->Settings.BrushSize, b->Settings.BrushImage.Width(), b->Settings.BrushImage.Height(), 1}) / 2 +
            2;
        const int r = int(std::ceil(reach * factor())) + 2;
        const QRect moved = QRect(lastToolPoint_, pt).normalized().adjusted(-r, -r, r, r);
        viewport()->update(moved);
      } else {
        viewport()->update();
      }
    }
  }
  if (zoomButton_ != Qt::NoButton && (MouseInteractGeneral & miScroll) && (e->buttons() & zoomButton_)) {
    // Dragging scrolls: the canvas follows the pointer.
    if (!scrolling_ && (pt - zoomPress_).manhattanLength() >= QApplication::startDragDistance()) scrolling_ = true;
    // The flag stays set until the release, so coming back near the press point goes on scrolling
    // and does not turn into a click that zooms.
    if (scrolling_) {
      // Worked out from the positions at the press rather than the last move, so the canvas is
      // under the pointer again after the drag has run past the end of the range and back.
      horizontalScrollBar()->setValue(scrollAtPress_.x() - (pt.x() - zoomPress_.x()));
      verticalScrollBar()->setValue(scrollAtPress_.y() - (pt.y() - zoomPress_.y()));
    }
  }
  lastToolPoint_ = pt;
  emit OnMouseMove(e->modifiers(), pt.x(), pt.y());
}

void TImageView::mouseReleaseEvent(QMouseEvent* e) {
  if (!Tool()) layerMouse_.Release(e->position(), e->button(), e->modifiers());
  const QPoint pt = e->position().toPoint();
  if (TIETool* t = Tool()) {
    // The brushes paint with either button; the other tools answer the left one.
    const bool painting = toolKind_ == miBrushTool || toolKind_ == miCloneTool;
    if (e->button() == Qt::LeftButton || (painting && t->Active())) t->End(toolEvent(e, e->button()));
    toolChangedImage();
  } else if (e->button() == zoomButton_) {
    // A click that did not scroll zooms about the pointer: the left button in, the right one out.
    if (!scrolling_ && (MouseInteractGeneral & miZoom)) {
      if (e->button() == Qt::LeftButton)
        userZoomAt(zoom_ * 1.25, e->position());
      else if (e->button() == Qt::RightButton)
        userZoomAt(zoom_ / 1.25, e->position());
    }
    // Cleared after a click and after a drag alike, so that the next press can start a new
    // gesture.
    zoomButton_ = Qt::NoButton;
    scrolling_ = false;
  }
  mouseCapture_ = false;
  emit OnMouseUp(e->button(), e->modifiers(), pt.x(), pt.y());
}

// Escape goes to an active tool first, then to the layer handler. If either had something to
// cancel, escapeCancelled_ tells the release of the same key to keep the selection.
void TImageView::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_Escape && tool_ && tool_->Active()) {
    // Escape abandons the gesture; its release then leaves the selection alone.
    tool_->Cancel();
    escapeCancelled_ = true;
    e->accept();
    return;
  }
  if (e->key() == Qt::Key_Escape && layerMouse_.Cancel()) {
    escapeCancelled_ = true;
    e->accept();
    return;
  }
  QAbstractScrollArea::keyPressEvent(e);
}

void TImageView::keyReleaseEvent(QKeyEvent* e) {
  // Held keys can send repeated releases; skipping them lets just the real release use up the flag
  // or remove the selection.
  if (e->key() == Qt::Key_Escape && !e->isAutoRepeat()) {
    if (escapeCancelled_)
      escapeCancelled_ = false;
    else if (Selected())
      Deselect();
  }
  emit OnKeyUp(e->key(), e->modifiers());
  QAbstractScrollArea::keyReleaseEvent(e);
}

// The ants timer runs only in a visible view: showing starts it again if there is a selection, and
// hiding stops it.
void TImageView::showEvent(QShowEvent* e) {
  QAbstractScrollArea::showEvent(e);
  updateAnts();
}

void TImageView::hideEvent(QHideEvent* e) {
  QAbstractScrollArea::hideEvent(e);
  updateAnts();
}

// The flags are kept besides grabbing the gestures, since event() checks them before it acts on
// one.
void TImageView::SetGestures(bool pan, bool zoom) {
  gesturePan_ = pan;
  gestureZoom_ = zoom;
  if (pan)
    grabGesture(Qt::PanGesture);
  else
    ungrabGesture(Qt::PanGesture);
  if (zoom)
    grabGesture(Qt::PinchGesture);
  else
    ungrabGesture(Qt::PinchGesture);
}

bool TImageView::event(QEvent* e) {
  if (e->type() == QEvent::Gesture) {
    auto* g = static_cast<QGestureEvent*>(e);
    // The scale factor is the change since the previous gesture event, so it multiplies the
    // current zoom. The centre point is in global coordinates and is mapped to the viewport, about
    // which point the zoom is then made.
    if (auto* pinch = static_cast<QPinchGesture*>(g->gesture(Qt::PinchGesture)); pinch && gestureZoom_) {
      if (pinch->changeFlags() & QPinchGesture::ScaleFactorChanged)
        userZoomAt(zoom_ * pinch->scaleFactor(), viewport()->mapFromGlobal(pinch->centerPoint().toPoint()));
      g->accept(pinch);
    }
    if (auto* pan = static_cast<QPanGesture*>(g->gesture(Qt::PanGesture)); pan && gesturePan_) {
      // The delta counts from the previous event, and subtracting it makes the canvas follow the
      // fingers.
      horizontalScrollBar()->setValue(horizontalScrollBar()->value() - int(pan->delta().x()));
      verticalScrollBar()->setValue(verticalScrollBar()->value() - int(pan->delta().y()));
      g->accept(pan);
    }
    return true;
  }
  return QAbstractScrollArea::event(e);
}

bool TImageView::viewportEvent(QEvent* e) {
  // The viewport also changes size when a scroll bar appears or goes away while the view itself
  // stays the same, so ranges and rulers are renewed here too.
  if (e->type() == QEvent::Resize) {
    updateScrollBars();
    layoutRulers();
  }
  return QAbstractScrollArea::viewportEvent(e);
}

}  // namespace ie
