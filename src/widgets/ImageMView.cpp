/*
 * Draws a scrolling grid of frames, each an image with its parameters, a reduced thumbnail and two
 * texts, and handles their selection, dragging and accessibility. Work flows through caches: the
 * image is averaged into a thumbnail, which becomes a screen pixmap, and stale flags let
 * paintEvent redo just what is needed for the frames it draws. Mouse, keyboard and assistive
 * actions go through userSelect, which emits a signal, while programmatic selection does not.
 * Geometry is computed on demand from the viewport width, font and settings, so whatever changes
 * those or the number of frames must call relayout. Pixels edited in place show up after
 * UpdateImage or UpdateImageRect.
 */
#include "widgets/ImageMView.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QDir>
#include <QDrag>
#include <QFileInfo>
#include <QFocusEvent>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStaticText>
#include <QToolTip>
#include <QUrl>
#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "imaging/codecs/Codec.h"
#include "imaging/core/ColourProfiles.h"
#include "imaging/core/Parallel.h"

namespace ie {

// ---------------------------------------------------------------------------------------------
// Layout constants (pixels)

namespace {
constexpr int kSpacing = 4;  // between cells and around the grid
constexpr int kPad = 6;      // inside a cell, around texts and thumbnail box
// Repaint areas and the clip test in paintEvent grow by this same reach, so changing it here keeps
// the drawn shadow and the refreshed area in step.
constexpr int kShadow = 4;   // reach of the soft shadow
constexpr int kShadowOffset = 2;

// Size of the thumbnail of a w x h image in a box of bw x bh: scaled down to fit keeping the
// aspect ratio; images that already fit keep their own size.
QSize thumbSizeFor(int w, int h, int bw, int bh) {
  // An empty image gives an invalid QSize; callers meet it as a null thumbnail and skip drawing.
  if (w <= 0 || h <= 0) return QSize();
  bw = std::max(1, bw);
  bh = std::max(1, bh);
  if (w <= bw && h <= bh) return QSize(w, h);
  // The tighter side sets the scale: 4000 x 3000 in a 100 x 100 box gives min(0.025, 0.033) =
  // 0.025, so 100 x 75. The clamp keeps a very flat image at least one pixel high (10000 x 10
  // would round to 0) and never exceeds the source size, which is what keeps the blocks of
  // blockBounds from being empty.
  const double s = std::min(double(bw) / w, double(bh) / h);
  return QSize(std::clamp(int(w * s + 0.5), 1, std::min(w, bw)), std::clamp(int(h * s + 0.5), 1, std::min(h, bh)));
}

// Block boundaries: n blocks tiling [0, len).
std::vector<int> blockBounds(int len, int n) {
  // Returns n + 1 boundaries, and block i covers [b[i], b[i + 1]). For len 10 and n 4 they are 0,
  // 2, 5, 7, 10: sizes differ by at most one and nothing is left out. With n <= len no block is
  // empty, which reduceBlocks needs because it divides by the block's pixel count. The 64-bit
  // product avoids overflow on long sides.
  std::vector<int> b(std::size_t(n) + 1);
  for (int i = 0; i <= n; ++i) b[i] = int(std::int64_t(i) * len / n);
  return b;
}

// Area average of the blocks [tx0, tx1) x [ty0, ty1) of img into out.
void reduceBlocks(const TIEBitmap& img, const std::vector<int>& xb, const std::vector<int>& yb, QImage& out, int tx0,
                  int tx1, int ty0, int ty1) {
  // The ranges count thumbnail pixels, not source pixels. Just the output pixels in the given
  // ranges are written, so parallel calls with separate row ranges do not collide, and a partial
  // update leaves the rest of the thumbnail as it was.
  const int nx = tx1 - tx0;
  if (nx <= 0 || ty1 <= ty0) return;
  // Four running totals per output column: blue, green, red and alpha weight. One row of blocks is
  // summed at a time, so the source is read scanline by scanline.
  std::vector<std::uint64_t> sums(std::size_t(nx) * 4);
  const TIEBitmap* alpha = img.AlphaChannelPtr();
  const bool fast24 = img.PixelFormat() == ie24RGB;
  for (int ty = ty0; ty < ty1; ++ty) {
    std::fill(sums.begin(), sums.end(), 0);
    const int y0 = yb[ty], y1 = yb[ty + 1];
    for (int y = y0; y < y1; ++y) {
      const std::uint8_t* row = img.Scanline(y);
      const std::uint8_t* arow = alpha ? alpha->Scanline(y) : nullptr;
      for (int k = 0; k < nx; ++k) {
        const int xa = xb[tx0 + k], xe = xb[tx0 + k + 1];
        std::uint64_t* s = &sums[std::size_t(k) * 4];
        // Without alpha the fourth total stays unused, and the division below uses the pixel count
        // instead.
        if (fast24 && !arow) {
          std::uint32_t sb = 0, sg = 0, sr = 0;  // at most 65535 pixels of 255 per row
          const std::uint8_t* p = row + std::size_t(xa) * 3;
          for (int x = xa; x < xe; ++x, p += 3) {
            sb += p[0];
            sg += p[1];
            sr += p[2];
          }
          s[0] += sb;
          s[1] += sg;
          s[2] += sr;
        } else if (fast24) {
          const std::uint8_t* p = row + std::size_t(xa) * 3;
          for (int x = xa; x < xe; ++x, p += 3) {
            // Colours are weighted by alpha so that hidden colours of transparent pixels do not
            // bleed into the average. An opaque red pixel and a fully transparent green one give
            // pure red (255 * 255 / 255) with alpha (255 + 1) / 2 = 128.
            const std::uint32_t a = arow[x];
            s[0] += p[0] * a;
            s[1] += p[1] * a;
            s[2] += p[2] * a;
            s[3] += a;
          }
        } else {
          for (int x = xa; x < xe; ++x) {
            const TRGB c = img.GetPixel(x, y);
            // For other pixel formats a missing alpha channel counts as 255, so the weighted
            // division below yields the plain average and an alpha of 255.
            const std::uint32_t a = arow ? arow[x] : 255;
            s[0] += c.b * a;
            s[1] += c.g * a;
            s[2] += c.r * a;
            s[3] += a;
          }
        }
      }
    }
    QRgb* dst = reinterpret_cast<QRgb*>(out.scanLine(ty));
    const std::uint64_t rows = std::uint64_t(y1 - y0);
    for (int k = 0; k < nx; ++k) {
      const std::uint64_t* s = &sums[std::size_t(k) * 4];
      const std::uint64_t n = rows * std::uint64_t(xb[tx0 + k + 1] - xb[tx0 + k]);
      if (fast24 && !alpha) {
        // Adding half the divisor rounds to nearest: a sum of 7 over 4 pixels gives (7 + 2) / 4 =
        // 2, not 1.
        dst[tx0 + k] = qRgb(int((s[2] + n / 2) / n), int((s[1] + n / 2) / n), int((s[0] + n / 2) / n));
      } else if (s[3] == 0) {
        // A wholly transparent block has no colour weight, and dividing by it would be a division
        // by zero.
        dst[tx0 + k] = qRgba(0, 0, 0, 0);
      } else {
        const std::uint64_t sa = s[3];
        // Colour is divided by the alpha total, alpha by the pixel count. The result is not
        // premultiplied, which matches the Format_ARGB32 thumbnail it is written to.
        dst[tx0 + k] = qRgba(int((s[2] + sa / 2) / sa), int((s[1] + sa / 2) / sa), int((s[0] + sa / 2) / sa),
                             int((sa + n / 2) / n));
      }
    }
  }
}

// The tile is built on first use rather than at program start, because a QPixmap needs the
// application object to exist.
const QBrush& checkerBrush() {
  static const QBrush brush = [] {
    QPixmap tile(8, 8);
    tile.fill(Qt::white);
    QPainter p(&tile);
    p.fillRect(0, 0, 4, 4, QColor(204, 204, 204));
    p.fillRect(4, 4, 4, 4, QColor(204, 204, 204));
    return QBrush(tile);
  }();
  return brush;
}

// Soft shadow of a w x h rectangle: alpha falls off over kShadow pixels outside it. The image is
// (w + 2 kShadow) x (h + 2 kShadow), premultiplied; one per thumbnail size is kept.
const QImage& shadowImage(QSize size) {
  // The returned reference points into this cache, so it holds just until the next call that adds
  // a size. Beyond 32 sizes the one added first is dropped, which bounds the memory when many
  // aspect ratios occur.
  static std::vector<std::pair<QSize, QImage>> cache;
  for (const auto& [s, img] : cache)
    if (s == size) return img;
  if (cache.size() >= 32) cache.erase(cache.begin());
  QImage img(size.width() + 2 * kShadow, size.height() + 2 * kShadow, QImage::Format_ARGB32_Premultiplied);
  for (int y = 0; y < img.height(); ++y) {
    QRgb* row = reinterpret_cast<QRgb*>(img.scanLine(y));
    // Distance outside the rectangle, 0 within it: with a reach of 4, y = 1 lies 3 pixels above
    // the first inner line at y = 4.
    const int dy = std::max({0, kShadow - y, y - (kShadow + size.height() - 1)});
    for (int x = 0; x < img.width(); ++x) {
      const int dx = std::max({0, kShadow - x, x - (kShadow + size.width() - 1)});
      const double d = std::sqrt(double(dx * dx + dy * dy)) / (kShadow + 1);
      // Squaring makes the fall-off soft: 1 pixel out gives d = 0.2, t = 0.64 and alpha 58; 4
      // pixels out gives d = 0.8 and alpha 4. Corners beyond 5 pixels get 0. Black with any alpha
      // is already valid premultiplied data.
      const double t = d >= 1 ? 0 : (1 - d) * (1 - d);
      row[x] = qRgba(0, 0, 0, int(90 * t + 0.5));
    }
  }
  cache.emplace_back(size, std::move(img));
  return cache.back().second;
}

// Outline of r, `width` pixels wide inside it, with opaque fills.
void outlineRect(QPainter& p, const QRect& r, int width, const QColor& c) {
  // The two horizontal strips take the corners and the vertical ones fit between them, so no pixel
  // is filled twice. The + 1 is needed because QRect's bottom() and right() name the last pixel
  // inside the rectangle.
  p.fillRect(QRect(r.left(), r.top(), r.width(), width), c);
  p.fillRect(QRect(r.left(), r.bottom() + 1 - width, r.width(), width), c);
  p.fillRect(QRect(r.left(), r.top() + width, width, r.height() - 2 * width), c);
  p.fillRect(QRect(r.right() + 1 - width, r.top() + width, width, r.height() - 2 * width), c);
}

// t is the share of a: 0.25 gives a quarter of a and three quarters of b. The result is opaque
// whatever the alpha of the inputs.
QColor blend(const QColor& a, const QColor& b, double t) {
  return QColor::fromRgbF(float(a.redF() * t + b.redF() * (1 - t)), float(a.greenF() * t + b.greenF() * (1 - t)),
                          float(a.blueF() * t + b.blueF() * (1 - t)));
}
}  // namespace

// Frames are held by pointer, so their addresses stay the same while the list grows or other
// frames are deleted; the accessible items rely on that address as the frame's identity. The
// cached members form a chain from image to thumb to pixmap, and a stale flag marks the link to be
// made again.
struct TImageMView::Frame {
  TIEBitmap image;
  TIOParams params;
  QString topText;
  QString bottomText;
  // thumbnail and the block boundaries it was reduced with
  QImage thumb;
  // Thumbnail column t averages the source columns xb[t] up to but not including xb[t + 1], and yb
  // does the same for rows. UpdateImageRect uses them to find the blocks that a changed area
  // touches.
  std::vector<int> xb, yb;
  // The image size the thumbnail was made from. When the image no longer has it, the block
  // boundaries do not fit and a partial update is impossible.
  int srcWidth = 0, srcHeight = 0;
  bool thumbStale = true;
  QPixmap pixmap;
  bool pixmapStale = true;
  // texts laid out for drawing, for textWidth pixels
  QStaticText topStatic, bottomStatic;
  // -1 forces both texts to be shortened and laid out again at the next paint; a change of cell
  // width does so too.
  int textWidth = -1;
};

// ---------------------------------------------------------------------------------------------
// Accessibility: the strip is a list, each frame a list item named by its texts.

class TImageMViewItemAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
 public:
  // An item refers to its frame by address, not by position, so it keeps naming the same frame
  // when earlier ones are deleted. Its index is looked up on every query and becomes -1 once the
  // frame or the view is gone, which makes the item invalid.
  TImageMViewItemAccessible(TImageMView* view, const TImageMView::Frame* frame) : view_(view), frame_(frame) {}

  int index() const { return view_ ? view_->indexOfFrame(frame_) : -1; }
  bool isValid() const override { return index() >= 0; }
  // A frame is not a QObject; the item is therefore found through the id stored in the view's
  // accItems_.
  QObject* object() const override { return nullptr; }
  QWindow* window() const override { return view_ ? view_->window()->windowHandle() : nullptr; }
  QAccessibleInterface* parent() const override {
    return view_ ? QAccessible::queryAccessibleInterface(view_.data()) : nullptr;
  }
  QAccessibleInterface* child(int) const override { return nullptr; }
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }
  QAccessible::Role role() const override { return QAccessible::ListItem; }

  QString text(QAccessible::Text t) const override {
    const int i = index();
    if (i < 0) return QString();
    const QString top = view_->ImageTopText(i), bottom = view_->ImageBottomText(i);
    // The bottom text is preferred as the name, then the top text, then the one-based position, so
    // a frame without texts still has a name: the third is called "3".
    switch (t) {
      case QAccessible::Name:
        if (!bottom.isEmpty()) return bottom;
        if (!top.isEmpty()) return top;
        return QString::number(i + 1);
      case QAccessible::Description:
        return top;
      default:
        return QString();
    }
  }
  void setText(QAccessible::Text, const QString&) override {}

  QRect rect() const override {
    const int i = index();
    if (i < 0) return QRect();
    const QRect r = view_->ImageRect(i);
    return QRect(view_->viewport()->mapToGlobal(r.topLeft()), r.size());
  }

  QAccessible::State state() const override {
    QAccessible::State s;
    const int i = index();
    if (i < 0) {
      s.invalid = true;
      return s;
    }
    s.selectable = true;
    s.focusable = true;
    s.selected = view_->SelectedImage() == i;
    // The view holds the keyboard focus as a whole, so the selected frame stands for it while the
    // view has it.
    s.focused = s.selected && view_->hasFocus();
    if (!view_->viewport()->rect().intersects(view_->ImageRect(i))) s.offscreen = true;
    if (!view_->isVisible()) s.invisible = true;
    return s;
  }

  void* interface_cast(QAccessible::InterfaceType t) override {
    // The cast matters: the action interface is a second base at another address than this, and
    // the void pointer handed back must point to that part.
    if (t == QAccessible::ActionInterface) return static_cast<QAccessibleActionInterface*>(this);
    return nullptr;
  }
  QStringList actionNames() const override { return {pressAction(), setFocusAction()}; }
  void doAction(const QString& name) override {
    const int i = index();
    if (i < 0) return;
    if (name == pressAction() || name == setFocusAction()) {
      // Takes the same path as a click, so OnImageSelect is emitted here as well.
      view_->setFocus();
      view_->userSelect(i);
    }
  }
  QStringList keyBindingsForAction(const QString&) const override { return {}; }

 private:
  // Becomes null when the view is destroyed, which index() turns into -1.
  QPointer<TImageMView> view_;
  // Only compared with the addresses of the view's frames, never dereferenced, so it may outlive
  // the frame.
  const TImageMView::Frame* frame_;
};

// Items are made when first asked for and registered with QAccessible, which owns them from then
// on; the view keeps the ids in accItems_ and must delete them together with their frames.
class TImageMViewAccessible : public QAccessibleWidget {
 public:
  explicit TImageMViewAccessible(TImageMView* view) : QAccessibleWidget(view, QAccessible::List) {}
  TImageMView* view() const { return static_cast<TImageMView*>(widget()); }

  int childCount() const override { return view()->ImageCount(); }
  QAccessibleInterface* child(int i) const override {
    TImageMView* v = view();
    if (i < 0 || i >= v->ImageCount()) return nullptr;
    const TImageMView::Frame* f = v->frames_[std::size_t(i)].get();
    auto it = v->accItems_.find(f);
    // Returning the registered item keeps a single identity per frame across repeated queries.
    if (it != v->accItems_.end()) return QAccessible::accessibleInterface(it->second);
    auto* item = new TImageMViewItemAccessible(v, f);
    v->accItems_[f] = QAccessible::registerAccessibleInterface(item);
    return item;
  }
  int indexOfChild(const QAccessibleInterface* c) const override {
    if (!c || c->role() != QAccessible::ListItem) return -1;
    auto* item = dynamic_cast<const TImageMViewItemAccessible*>(c);
    return item ? item->index() : -1;
  }
  QAccessibleInterface* childAt(int x, int y) const override {
    TImageMView* v = view();
    const int i = v->ImageAtPos(v->viewport()->mapFromGlobal(QPoint(x, y)));
    return i >= 0 ? child(i) : nullptr;
  }
  QString text(QAccessible::Text t) const override {
    const QString own = QAccessibleWidget::text(t);
    // A description set on the widget takes precedence; the selected frame's texts stand in just
    // when there is none.
    if (t != QAccessible::Description || !own.isEmpty()) return own;
    // the selected frame, for readers that only read the list itself
    const int s = view()->SelectedImage();
    if (s < 0) return QString();
    QStringList parts;
    if (!view()->ImageBottomText(s).isEmpty()) parts << view()->ImageBottomText(s);
    if (!view()->ImageTopText(s).isEmpty()) parts << view()->ImageTopText(s);
    return parts.join(QStringLiteral(", "));
  }
};

static QAccessibleInterface* stripAccessibleFactory(const QString&, QObject* obj) {
  // Returning null for other objects lets Qt go on to its remaining factories.
  if (auto* v = qobject_cast<TImageMView*>(obj)) return new TImageMViewAccessible(v);
  return nullptr;
}

// ---------------------------------------------------------------------------------------------
// TImageMIO

TIOParams& TImageMIO::Params(int idx) {
  // The reference points into the frame, so it lasts until that frame is deleted or the strip is
  // cleared. An index out of range throws.
  owner_->checkIndex(idx, "MIO.Params");
  return owner_->frames_[std::size_t(idx)]->params;
}
const TIOParams& TImageMIO::Params(int idx) const {
  owner_->checkIndex(idx, "MIO.Params");
  return owner_->frames_[std::size_t(idx)]->params;
}
int TImageMIO::ParamsCount() const { return owner_->ImageCount(); }

void TImageMIO::LoadFromFile(const QString& fileName) {
  // Aborting tells how the last operation ended: it is cleared at the start and set on any
  // exception, which is then passed on to the caller.
  Aborting = false;
  try {
    if (!loader_) throw std::runtime_error("Frame strip: no multi-image reader is set");
    std::vector<TIEBitmap> bmps;
    std::vector<TIOParams> params;
    loader_(fileName, bmps, params);
    if (bmps.size() != params.size())
      throw std::runtime_error("Frame strip: the reader returned " + std::to_string(bmps.size()) + " images but " +
                               std::to_string(params.size()) + " parameter sets");
    // make every frame first, so that a failure adds none
    std::vector<std::unique_ptr<TImageMView::Frame>> frames;
    frames.reserve(bmps.size());
    for (std::size_t i = 0; i < bmps.size(); ++i) {
      // Frames whose reader left the name empty take the name of the file, which tooltips and
      // dragging use later.
      if (params[i].FileName.isEmpty()) params[i].FileName = fileName;
      frames.push_back(owner_->makeFrame(std::move(bmps[i]), params[i]));
    }
    // Room is reserved before the first frame is handed over, so the list does not have to
    // reallocate halfway through. Each appended frame becomes the selected one, so the last of the
    // file ends up selected; a file without images changes nothing.
    owner_->frames_.reserve(owner_->frames_.size() + frames.size());
    for (auto& f : frames) owner_->appendFrame(std::move(f));
  } catch (...) {
    Aborting = true;
    throw;
  }
}

void TImageMIO::SaveToFile(const QString& fileName) {
  Aborting = false;
  try {
    if (!saver_) throw std::runtime_error("Frame strip: no multi-image writer is set");
    std::vector<const TIEBitmap*> bmps;
    std::vector<const TIOParams*> params;
    // The writer gets pointers to the frames' own images and parameters in strip order, without
    // copies. They hold for the duration of the call; a writer must not keep them.
    for (const auto& f : owner_->frames_) {
      bmps.push_back(&f->image);
      params.push_back(&f->params);
    }
    saver_(fileName, bmps, params);
  } catch (...) {
    Aborting = true;
    throw;
  }
}

// ---------------------------------------------------------------------------------------------
// TImageMView

TImageMView::TImageMView(QWidget* parent) : QAbstractScrollArea(parent) {
  // A function-local static installs the factory once per process, however many strips are
  // created.
  static const bool factoryInstalled = [] {
    QAccessible::installFactory(stripAccessibleFactory);
    return true;
  }();
  (void)factoryInstalled;
  setAccessibleName(tr("Frames"));
  setFocusPolicy(Qt::StrongFocus);
  setContextMenuPolicy(Qt::PreventContextMenu);  // right button handled in mousePressEvent
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  viewport()->setAutoFillBackground(false);
  // Promises Qt that paintEvent covers every pixel it is asked for, so nothing is erased
  // beforehand. That is why paintEvent fills the clip area before anything else, even with no
  // frames.
  viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
  relayout();
}

TImageMView::~TImageMView() {
  // QAccessible keeps registered interfaces until they are deleted by id; without this the items
  // would outlive the view.
  for (auto& [f, id] : accItems_) QAccessible::deleteAccessibleInterface(id);
  accItems_.clear();
}

void TImageMView::checkIndex(int idx, const char* what) const {
  // Throws std::out_of_range, with what naming the operation in the message. Callers check before
  // they change anything, so a bad index leaves the strip as it was.
  if (idx < 0 || idx >= ImageCount())
    throw std::out_of_range(std::string("Frame strip: ") + what + ": frame index " + std::to_string(idx) +
                            " out of range (" + std::to_string(ImageCount()) + " frames)");
}

TImageMView::Frame& TImageMView::frame(int idx) {
  checkIndex(idx, "frame");
  return *frames_[std::size_t(idx)];
}
const TImageMView::Frame& TImageMView::frame(int idx) const {
  checkIndex(idx, "frame");
  return *frames_[std::size_t(idx)];
}

int TImageMView::indexOfFrame(const Frame* f) const {
  // A linear search that compares addresses and reads nothing through f, so a pointer to a deleted
  // frame simply gives -1.
  for (std::size_t i = 0; i < frames_.size(); ++i)
    if (frames_[i].get() == f) return int(i);
  return -1;
}

void TImageMView::dropAccessibleItem(const Frame* f) {
  // Must run before the frame is freed. An entry left behind could be found again by a new frame
  // that happens to get the same address, and would then hand out the old item.
  auto it = accItems_.find(f);
  if (it == accItems_.end()) return;
  QAccessible::deleteAccessibleInterface(it->second);
  accItems_.erase(it);
}

// ---- thumbnails

void TImageMView::rebuildThumbnail(Frame& f) const {
  f.thumbStale = false;
  // The pixmap is derived from the thumbnail, so it has to follow each rebuild.
  f.pixmapStale = true;
  const TIEBitmap& img = f.image;
  // An empty image clears the thumbnail and its boundaries, and painting then shows the cell with
  // just its texts.
  if (img.IsEmpty()) {
    f.thumb = QImage();
    f.xb.clear();
    f.yb.clear();
    f.srcWidth = f.srcHeight = 0;
    return;
  }
  const QSize ts = thumbSizeFor(img.Width(), img.Height(), thumbWidth_, thumbHeight_);
  // The format records whether the image had alpha; UpdateImageRect compares it with the image to
  // notice a channel that was added or removed.
  QImage thumb(ts, img.HasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
  if (thumb.isNull()) throw std::bad_alloc();
  std::vector<int> xb = blockBounds(img.Width(), ts.width());
  std::vector<int> yb = blockBounds(img.Height(), ts.height());

  // Big images: rows of the thumbnail on the engine's pool.
  const std::int64_t pixels = std::int64_t(img.Width()) * img.Height();
  // From 1048576 pixels on (1024 x 1024) the rows are shared out among threads; a 1000 x 1000
  // image is reduced directly. Each thread writes its own thumbnail rows, so no locking is needed.
  if (pixels < (1 << 20))
    reduceBlocks(img, xb, yb, thumb, 0, ts.width(), 0, ts.height());
  else
    ParallelFor(
        0, ts.height(), [&](int ty0, int ty1) { reduceBlocks(img, xb, yb, thumb, 0, ts.width(), ty0, ty1); }, 4);
  f.thumb = std::move(thumb);
  f.xb = std::move(xb);
  f.yb = std::move(yb);
  f.srcWidth = img.Width();
  f.srcHeight = img.Height();
}

void TImageMView::ensureThumbnail(Frame& f) const {
  if (f.thumbStale) rebuildThumbnail(f);
}

std::unique_ptr<TImageMView::Frame> TImageMView::makeFrame(TIEBitmap&& bmp, const TIOParams& params) const {
  auto f = std::make_unique<Frame>();
  // Builds the complete frame, thumbnail included, without touching the strip, so an exception
  // here leaves the list unchanged.
  f->image = std::move(bmp);
  f->params = params;
  rebuildThumbnail(*f);
  return f;
}

int TImageMView::appendFrame(std::unique_ptr<Frame> f) {
  frames_.push_back(std::move(f));
  const int idx = ImageCount() - 1;
  // The scroll range must grow before the new frame is selected: selecting scrolls to it, and the
  // scroll bar would limit the value to the old range.
  relayout();
  if (QAccessible::isActive()) {
    QAccessibleEvent ev(this, QAccessible::ObjectCreated);
    ev.setChild(idx);
    QAccessible::updateAccessibility(&ev);
  }
  // The new frame becomes the selection without OnImageSelect, since no user chose it.
  selectInternal(idx, false);
  viewport()->update(ImageRect(idx));
  return idx;
}

int TImageMView::AppendImage(const TIEBitmap& bmp, const TIOParams& params) {
  return appendFrame(makeFrame(TIEBitmap(bmp), params));
}

int TImageMView::AppendImage(TIEBitmap&& bmp, const TIOParams& params) {
  return appendFrame(makeFrame(std::move(bmp), params));
}

int TImageMView::AppendImage(const QString& fileName) {
  mio_.Aborting = false;
  try {
    if (!loader_) throw std::runtime_error("Frame strip: no image loader is set");
    TIEBitmap bmp;
    TIOParams params;
    // Set before loading and restored afterwards if the loader cleared it, so the frame ends up
    // with a name in either case.
    params.FileName = fileName;
    loader_(fileName, bmp, params);  // throws on failure: nothing appended yet
    if (params.FileName.isEmpty()) params.FileName = fileName;
    auto f = makeFrame(std::move(bmp), params);
    frames_.reserve(frames_.size() + 1);
    return appendFrame(std::move(f));
  } catch (...) {
    mio_.Aborting = true;
    throw;
  }
}

void TImageMView::DeleteImage(int idx) {
  checkIndex(idx, "DeleteImage");
  // Assistive technology is told while the index still denotes the frame. Then the item goes, and
  // last the frame, whose address is the item's key.
  if (QAccessible::isActive()) {  // while the item still exists
    QAccessibleEvent ev(this, QAccessible::ObjectDestroyed);
    ev.setChild(idx);
    QAccessible::updateAccessibility(&ev);
  }
  dropAccessibleItem(frames_[std::size_t(idx)].get());
  frames_.erase(frames_.begin() + idx);
  const int n = ImageCount();
  // Keeps the selection on the same frame. With 5 frames and 3 selected, deleting 1 makes it 2;
  // deleting 3 leaves 3, now the former frame 4. With the last one selected, deleting it gives 3,
  // and deleting a sole frame gives -1. No selection signal is sent.
  if (selected_ > idx) {
    --selected_;
  } else if (selected_ == idx) {
    selected_ = idx < n ? idx : n - 1;  // the next frame, else the previous, else none
  }
  relayout();
  viewport()->update();
}

void TImageMView::Clear() {
  // The items go first, while the addresses they are keyed by are still those of living frames.
  for (auto& [f, id] : accItems_) QAccessible::deleteAccessibleInterface(id);
  accItems_.clear();
  frames_.clear();
  selected_ = -1;
  if (QAccessible::isActive()) {
    QAccessibleEvent ev(this, QAccessible::ObjectReorder);
    QAccessible::updateAccessibility(&ev);
  }
  relayout();
  viewport()->update();
}

TIEBitmap& TImageMView::IEBitmap(int idx) {
  // Gives direct access to the frame's pixels. Edits made through the reference do not mark the
  // thumbnail stale; UpdateImage or UpdateImageRect has to follow.
  checkIndex(idx, "IEBitmap");
  return frames_[std::size_t(idx)]->image;
}
const TIEBitmap& TImageMView::IEBitmap(int idx) const {
  checkIndex(idx, "IEBitmap");
  return frames_[std::size_t(idx)]->image;
}

void TImageMView::SetIEBitmapEx(int idx, const TIEBitmap& bmp) {
  Frame& f = frame(idx);
  f.image = bmp;
  // Marks the thumbnail without asking for a repaint, so several images can be replaced cheaply.
  // It is rebuilt when next painted or queried; UpdateImage rebuilds and repaints at once.
  f.thumbStale = true;
}

void TImageMView::SetIEBitmapEx(int idx, TIEBitmap&& bmp) {
  Frame& f = frame(idx);
  f.image = std::move(bmp);
  f.thumbStale = true;
}

void TImageMView::ShareIEBitmapEx(int idx, const TIEBitmap& bmp) {
  Frame& f = frame(idx);
  // When both already share their pixels the thumbnail is left alone, so edits to the shared
  // pixels still need an explicit update.
  if (f.image.SharesPixelsWith(bmp)) return;
  f.image.ShareFrom(bmp);
  f.thumbStale = true;
}

TIEBitmap TImageMView::ShareOutIEBitmap(int idx) {
  Frame& f = frame(idx);
  // The bitmap moves out to the caller and the frame then shares from it, so the frame keeps
  // showing the same picture. The thumbnail stays valid, which is why it is not marked stale.
  TIEBitmap out = std::move(f.image);
  f.image = TIEBitmap();
  f.image.ShareFrom(out);
  return out;
}

void TImageMView::UpdateImage(int idx) {
  rebuildThumbnail(frame(idx));
  updateFrame(idx);
}

void TImageMView::UpdateImageRect(int idx, const QRect& changed) {
  Frame& f = frame(idx);
  const TIEBitmap& img = f.image;
  // A partial update is possible just while the thumbnail still matches the image in size, alpha
  // and box. In any other case the stored boundaries would address wrong pixels, so everything is
  // rebuilt.
  if (f.thumbStale || img.IsEmpty() || f.thumb.isNull() || f.srcWidth != img.Width() || f.srcHeight != img.Height() ||
      f.thumb.hasAlphaChannel() != img.HasAlphaChannel() ||
      f.thumb.size() != thumbSizeFor(img.Width(), img.Height(), thumbWidth_, thumbHeight_)) {
    UpdateImage(idx);
    return;
  }
  // Clipping to the image keeps the block search below within the boundaries. An area wholly
  // outside changes nothing.
  const QRect r = changed.normalized() & img.Rect();
  if (r.isEmpty()) return;
  // thumbnail blocks that meet r: block t covers [b[t], b[t+1])
  auto firstBlock = [](const std::vector<int>& b, int v) {
    // Finds the block that holds v: the first boundary above v, minus one. With boundaries 0, 2,
    // 5, 7, 10, v = 5 finds 7 at position 3 and gives block 2, which covers 5 and 6.
    return int(std::upper_bound(b.begin(), b.end(), v) - b.begin()) - 1;
  };
  // right() and bottom() are the last changed pixels, so + 1 turns their blocks into exclusive
  // ends.
  const int tx0 = firstBlock(f.xb, r.left()), tx1 = firstBlock(f.xb, r.right()) + 1;
  const int ty0 = firstBlock(f.yb, r.top()), ty1 = firstBlock(f.yb, r.bottom()) + 1;
  // The touched blocks are averaged again from all their source pixels, including those outside
  // the changed area, since a block's old sum is not kept.
  reduceBlocks(img, f.xb, f.yb, f.thumb, tx0, tx1, ty0, ty1);
  f.pixmapStale = true;
  const QRect tr = ThumbnailRect(idx);
  // The thumbnail is drawn at its own size, so block indices serve directly as pixel offsets for
  // the repaint.
  viewport()->update(QRect(tr.left() + tx0, tr.top() + ty0, tx1 - tx0, ty1 - ty0));
}

const QImage& TImageMView::Thumbnail(int idx) {
  Frame& f = frame(idx);
  // The reference stays valid until the frame is deleted; its content changes with later rebuilds.
  ensureThumbnail(f);
  return f.thumb;
}

// ---- selection

void TImageMView::SetSelectedImage(int idx) {
  // -1 is accepted and means no selection.
  if (idx != -1) checkIndex(idx, "SetSelectedImage");
  selectInternal(idx, false);
}

void TImageMView::selectInternal(int idx, bool byUser) {
  const int old = selected_;
  selected_ = idx;
  if (old != idx) {
    // Both cells are repainted, since one loses its highlight and the other gains it.
    if (old >= 0 && old < ImageCount()) updateFrame(old);
    if (idx >= 0) updateFrame(idx);
    if (QAccessible::isActive() && idx >= 0) {
      QAccessibleEvent sel(this, QAccessible::Selection);
      sel.setChild(idx);
      QAccessible::updateAccessibility(&sel);
      if (hasFocus()) {
        QAccessibleEvent foc(this, QAccessible::Focus);
        foc.setChild(idx);
        QAccessible::updateAccessibility(&foc);
      }
    }
  }
  // Scrolling and the signal also happen when idx was selected already: a click on the selected
  // frame brings it into view and reports it again. The signal comes last, so a handler sees the
  // finished state.
  if (idx >= 0) EnsureVisible(idx);
  if (byUser && idx >= 0) emit OnImageSelect(idx);
}

void TImageMView::userSelect(int idx) { selectInternal(idx, true); }

// ---- texts

QString TImageMView::ImageTopText(int idx) const { return frame(idx).topText; }
QString TImageMView::ImageBottomText(int idx) const { return frame(idx).bottomText; }
QString TImageMView::ImageFileName(int idx) const { return frame(idx).params.FileName; }

// Serves both texts through a pointer to the member. An unchanged text returns early, without
// repaint or notification.
void TImageMView::setFrameText(int idx, QString Frame::*which, const QString& text) {
  Frame& f = frame(idx);
  if (f.*which == text) return;
  f.*which = text;
  // Drops the laid-out texts; paintEvent shortens them again for the current cell width.
  f.textWidth = -1;
  updateFrame(idx);
  if (QAccessible::isActive()) {
    QAccessibleEvent ev(this, QAccessible::NameChanged);
    ev.setChild(idx);
    QAccessible::updateAccessibility(&ev);
  }
}

void TImageMView::SetImageTopText(int idx, const QString& text) { setFrameText(idx, &Frame::topText, text); }

void TImageMView::SetImageBottomText(int idx, const QString& text) { setFrameText(idx, &Frame::bottomText, text); }

// ---- look

void TImageMView::SetThumbWidth(int w) {
  w = std::max(1, w);
  if (w == thumbWidth_) return;
  thumbWidth_ = w;
  // The box decides the size of each thumbnail, so all are outdated. They are rebuilt as they are
  // painted, so a long strip does not pay for frames out of sight.
  for (auto& f : frames_) f->thumbStale = true;
  relayout();
  viewport()->update();
}

void TImageMView::SetThumbHeight(int h) {
  h = std::max(1, h);
  if (h == thumbHeight_) return;
  thumbHeight_ = h;
  for (auto& f : frames_) f->thumbStale = true;
  relayout();
  viewport()->update();
}

void TImageMView::SetGridWidth(int columns) {
  // Zero or less means automatic: columns() then fits as many as the viewport's width allows.
  gridWidth_ = columns;
  relayout();
  viewport()->update();
}

void TImageMView::SetTextMargin(int m) {
  textMargin_ = std::max(0, m);
  relayout();
  viewport()->update();
}

void TImageMView::SetThumbnailsBorderWidth(int w) {
  borderWidth_ = std::max(0, w);
  relayout();
  viewport()->update();
}

void TImageMView::SetBackground(TColor c) {
  background_ = c;
  viewport()->update();
}
void TImageMView::SetThumbnailsBackground(TColor c) {
  thumbBackground_ = c;
  viewport()->update();
}
void TImageMView::SetThumbnailsBackgroundSelected(TColor c) {
  thumbBackgroundSelected_ = c;
  viewport()->update();
}

void TImageMView::SetModernStyling(bool autoGridWidth, int thumbWidth, int thumbHeight, bool softShadow,
                                   bool lightColors) {
  // Passing false keeps the current column setting, and sizes of zero or less keep the current
  // thumbnail box.
  if (autoGridWidth) gridWidth_ = 0;
  if (thumbWidth > 0) SetThumbWidth(thumbWidth);
  if (thumbHeight > 0) SetThumbHeight(thumbHeight);
  softShadow_ = softShadow;
  lightColors_ = lightColors;
  relayout();
  viewport()->update();
}

QColor TImageMView::resolve(TColor c) const {
  // System colours are looked up at each paint, so a palette change shows without storing
  // anything. Codes without a case here, like ordinary colours, go through ColorToRGB.
  if (IsSystemColor(c)) {
    // follow this widget's palette (which follows the application's)
    const QPalette& pal = palette();
    switch (c & 0xFF) {
      case 15:
        return pal.color(QPalette::Button);  // clBtnFace
      case 5:
        return pal.color(QPalette::Base);  // clWindow
      case 13:
        return pal.color(QPalette::Highlight);
      case 14:
        return pal.color(QPalette::HighlightedText);
      case 8:
        return pal.color(QPalette::Text);
      default:
        break;
    }
  }
  const TColor rgb = ColorToRGB(c);
  return QColor(GetRValue(rgb), GetGValue(rgb), GetBValue(rgb));
}

// ---- geometry

int TImageMView::baseCellWidth() const { return thumbWidth_ + 2 * (kPad + borderWidth_); }

// A single column spreads over the width of the strip, so texts get all the room there is.
int TImageMView::cellWidth() const {
  // columns() works from baseCellWidth() and not from this method; using this one there would make
  // the two call each other without end.
  if (columns() != 1) return baseCellWidth();
  return std::max(baseCellWidth(), viewport()->width() - 2 * kSpacing);
}

int TImageMView::cellHeight() const {
  // Both text lines are counted even when empty, so cells share one height and rows can be found
  // by division. With font height 16, margin 2, thumbnail 80 and border 1 it is 12 + 32 + 4 + 80 +
  // 2 = 130.
  const int th = fontMetrics().height();
  return 2 * kPad + 2 * th + 2 * textMargin_ + thumbHeight_ + 2 * borderWidth_;
}

int TImageMView::columns() const {
  if (gridWidth_ > 0) return gridWidth_;
  // Each column needs its cell plus one gap, and one more gap goes at the left. A viewport of 400
  // with cells of 114 gives 396 / 118 = 3. At least one column is kept in a viewport narrower than
  // a cell.
  const int avail = viewport()->width() - kSpacing;
  return std::max(1, avail / (baseCellWidth() + kSpacing));
}

int TImageMView::contentHeight() const {
  const int n = ImageCount();
  if (n == 0) return 0;
  // Rounds up so that an unfinished last row counts: 7 frames in 3 columns need (7 + 2) / 3 = 3
  // rows.
  const int rows = (n + columns() - 1) / columns();
  return kSpacing + rows * (cellHeight() + kSpacing);
}

int TImageMView::gridLeft() const {
  const int cols = columns();
  const int gridW = cols * cellWidth() + (cols - 1) * kSpacing;
  // Centres the grid. A grid wider than the viewport starts at the left gap instead of a negative
  // position.
  return std::max(kSpacing, (viewport()->width() - gridW) / 2);
}

QRect TImageMView::ImageRect(int idx) const {
  // The rectangle is in viewport coordinates and moves with the scroll bar, so it must not be kept
  // across a scroll or a resize.
  checkIndex(idx, "ImageRect");
  const int cols = columns();
  const int row = idx / cols, col = idx % cols;
  const int x = gridLeft() + col * (cellWidth() + kSpacing);
  const int y = kSpacing + row * (cellHeight() + kSpacing) - verticalScrollBar()->value();
  return QRect(x, y, cellWidth(), cellHeight());
}

QRect TImageMView::ThumbnailRect(int idx) const {
  const QRect cell = ImageRect(idx);
  const Frame& f = *frames_[std::size_t(idx)];
  // The size comes from the image and not from the thumbnail, so the place is right even while the
  // thumbnail waits to be rebuilt. The index was checked by ImageRect above.
  const QSize ts = thumbSizeFor(f.image.Width(), f.image.Height(), thumbWidth_, thumbHeight_);
  const int boxX = cell.left() + (cell.width() - thumbWidth_) / 2;
  const int boxY = cell.top() + kPad + fontMetrics().height() + textMargin_ + borderWidth_;
  return QRect(boxX + (thumbWidth_ - ts.width()) / 2, boxY + (thumbHeight_ - ts.height()) / 2, ts.width(), ts.height());
}

int TImageMView::ImageAtPos(const QPoint& p) const {
  const int n = ImageCount();
  if (n == 0) return -1;
  const int cols = columns();
  const int cw = cellWidth() + kSpacing, ch = cellHeight() + kSpacing;
  const int x = p.x() - gridLeft();
  const int y = p.y() + verticalScrollBar()->value() - kSpacing;
  // Negative offsets are turned away before dividing: integer division truncates toward zero, so
  // -3 / 118 would count as column 0.
  if (x < 0 || y < 0) return -1;
  const int col = x / cw, row = y / ch;
  // The remainder within one cell plus gap tells whether the point is on the cell or in the gap
  // after it. With a cell of 114 and a step of 118, remainders 114 to 117 hit nothing.
  if (col >= cols || x % cw >= cellWidth() || y % ch >= cellHeight()) return -1;
  const int idx = row * cols + col;
  return idx < n ? idx : -1;
}

void TImageMView::EnsureVisible(int idx) {
  if (idx < 0 || idx >= ImageCount()) return;
  const QRect r = ImageRect(idx);
  QScrollBar* sb = verticalScrollBar();
  const int vh = viewport()->height();
  // Scrolls as little as needed. In a viewport 300 high, a cell from 200 to 329 needs 329 - 295 =
  // 34. For a cell taller than the viewport the smaller of the two distances wins, so its top
  // stays visible rather than its bottom.
  if (r.top() < kSpacing)
    sb->setValue(sb->value() + r.top() - kSpacing);
  else if (r.bottom() > vh - 1 - kSpacing)
    sb->setValue(sb->value() + std::min(r.top() - kSpacing, r.bottom() - (vh - 1 - kSpacing)));
}

void TImageMView::relayout() {
  QScrollBar* sb = verticalScrollBar();
  // Narrowing the range also pulls the current value back inside it, so no blank area remains
  // after frames are deleted.
  sb->setRange(0, std::max(0, contentHeight() - viewport()->height()));
  sb->setPageStep(std::max(1, viewport()->height()));
  // A wheel or arrow step moves by a quarter of a row.
  sb->setSingleStep(std::max(1, (cellHeight() + kSpacing) / 4));
}

void TImageMView::updateFrame(int idx) {
  if (idx < 0 || idx >= ImageCount()) return;
  // The margin matches the one in paintEvent's clip test, so a cell's surroundings are refreshed
  // with it.
  viewport()->update(ImageRect(idx).adjusted(-kShadow, -kShadow, kShadow, kShadow));
}

QSize TImageMView::sizeHint() const {
  // Asks for one column and three rows, with room for the scroll bar.
  const int w = baseCellWidth() + 2 * kSpacing + verticalScrollBar()->sizeHint().width() + 2 * frameWidth();
  return QSize(w, 3 * (cellHeight() + kSpacing) + kSpacing + 2 * frameWidth());
}

QSize TImageMView::minimumSizeHint() const { return QSize(baseCellWidth() / 2, cellHeight() / 2); }

// ---- painting

void TImageMView::paintEvent(QPaintEvent* e) {
  QPainter p(viewport());
  const QRect clip = e->rect();
  p.fillRect(clip, resolve(background_));
  const int n = ImageCount();
  if (n == 0) return;
  // The screen's profile changed since the pixmaps were made: every frame is made again.
  if (const QByteArray screen = displayTransform_ ? displayTransform_->ScreenProfile() : QByteArray();
      screen != shownScreenProfile_) {
    // The profile is compared at each paint, so a change shows without a notification. The
    // thumbnails stay valid, since they hold the image's own colours.
    shownScreenProfile_ = screen;
    for (auto& f : frames_) f->pixmapStale = true;
  }

  const QPalette& pal = palette();
  const QFontMetrics fm = fontMetrics();
  const int th = fm.height();
  const int cols = columns();
  const int rowH = cellHeight() + kSpacing;
  const int scroll = verticalScrollBar()->value();
  // Turns the clip area into a range of rows, so the cost depends on what is visible and not on
  // the number of frames. With rows of 134 and a scroll of 300, a clip from 0 to 299 gives 292 /
  // 134 = 2 to 603 / 134 = 4.
  const int firstRow = std::max(0, (clip.top() + scroll - kSpacing - kShadow) / rowH);
  const int lastRow = (clip.bottom() + scroll + kShadow) / rowH;
  const QColor normalBg = resolve(thumbBackground_);
  QColor selectedBg = resolve(thumbBackgroundSelected_);
  // The light selection is a quarter highlight over three quarters of the normal cell background.
  if (lightColors_) selectedBg = blend(pal.color(QPalette::Highlight), normalBg, 0.25);
  const QColor highlight = pal.color(QPalette::Highlight);
  const QColor background = resolve(background_);

  for (int row = firstRow; row <= lastRow; ++row) {
    for (int col = 0; col < cols; ++col) {
      const int i = row * cols + col;
      // Leaves just the column loop; later rows in the range end it at once in the same way.
      if (i >= n) break;
      const QRect cell = ImageRect(i);
      if (!cell.adjusted(-kShadow, -kShadow, kShadow, kShadow).intersects(clip)) continue;
      Frame& f = *frames_[std::size_t(i)];
      const bool sel = i == selected_;

      // Only opaque rectangle fills and image blits here: they take the painter's direct
      // paths, so painting a long strip stays cheap.
      if (sel) {
        p.fillRect(cell, selectedBg);
        outlineRect(p, cell, 2, highlight);
      } else if (normalBg != background) {
        p.fillRect(cell, normalBg);
      }

      // thumbnail with its shadow and border
      ensureThumbnail(f);
      if (!f.thumb.isNull()) paintThumbnail(p, f, ThumbnailRect(i));

      // texts above and below the thumbnail box, shortened to the width and laid out once
      const int textW = cell.width() - 4;
      // Shortening and laying out text is costly, so the result is kept until the text, the font
      // or the cell width changes.
      if (f.textWidth != textW) {
        auto prepare = [&](QStaticText& st, const QString& text, Qt::TextElideMode mode) {
          st.setTextFormat(Qt::PlainText);
          st.setText(fm.elidedText(text, mode, textW));
          st.prepare(QTransform(), font());
        };
        prepare(f.topStatic, f.topText, Qt::ElideRight);
        prepare(f.bottomStatic, f.bottomText, Qt::ElideMiddle);  // keeps the extension
        f.textWidth = textW;
      }
      p.setPen(pal.color(QPalette::WindowText));
      auto draw = [&](const QStaticText& st, int top) {
        if (st.text().isEmpty()) return;
        const QSizeF sz = st.size();
        p.drawStaticText(QPointF(cell.left() + 2 + (textW - sz.width()) / 2, top + (th - sz.height()) / 2), st);
      };
      draw(f.topStatic, cell.top() + kPad);
      draw(f.bottomStatic, cell.bottom() + 1 - kPad - th);
    }
  }
}

void TImageMView::SetDisplayTransform(std::shared_ptr<const TDisplayTransform> t) {
  displayTransform_ = std::move(t);
  // Recording the profile now keeps the next paint from taking it for a change and marking the
  // pixmaps a second time.
  shownScreenProfile_ = displayTransform_ ? displayTransform_->ScreenProfile() : QByteArray();
  for (auto& f : frames_) f->pixmapStale = true;
  viewport()->update();
}

void TImageMView::paintThumbnail(QPainter& p, Frame& f, const QRect& tr) {
  if (softShadow_) {
    // The shadow image reaches 4 pixels beyond the thumbnail on each side, so an offset of 2 - 4 =
    // -2 places it 2 pixels down and to the right of centre.
    const QImage& sh = shadowImage(tr.size());
    p.drawImage(tr.topLeft() + QPoint(kShadowOffset - kShadow, kShadowOffset - kShadow), sh);
  }
  if (f.pixmapStale) {
    // In the screen's colours where the screen has a profile, from the frame's own profile.
    QImage shown = f.thumb;
    // The conversion works on a separate QImage value, so f.thumb keeps the image's own colours.
    // Thumbnail() and the partial updates depend on that.
    if (displayTransform_ && displayTransform_->Active()) {
      shown = shown.convertToFormat(shown.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
      displayTransform_->Apply(shown, f.params.ICC_Profile);
    }
    if (shown.hasAlphaChannel()) {
      // transparent parts over a checkerboard
      QImage comp(shown.size(), QImage::Format_RGB32);
      QPainter cp(&comp);
      cp.fillRect(comp.rect(), checkerBrush());
      cp.drawImage(0, 0, shown);
      cp.end();
      f.pixmap = QPixmap::fromImage(comp);
    } else {
      f.pixmap = QPixmap::fromImage(shown);
    }
    f.pixmapStale = false;
  }
  p.drawPixmap(tr.topLeft(), f.pixmap);
  // The border lies outside the thumbnail: the rectangle grows by the border width and is outlined
  // inwards, so no image pixel is covered.
  if (borderWidth_ > 0)
    outlineRect(p, tr.adjusted(-borderWidth_, -borderWidth_, borderWidth_, borderWidth_), borderWidth_,
                palette().color(QPalette::Mid));
}

bool TImageMView::viewportEvent(QEvent* e) {
  if (e->type() == QEvent::ToolTip) {
    // the texts in full, since the strip may have shortened them
    auto* he = static_cast<QHelpEvent*>(e);
    const int idx = ImageAtPos(he->pos());
    if (idx < 0) {
      QToolTip::hideText();
      e->ignore();
      // Returning true ends the handling here, and the ignored event tells Qt that no tip is
      // shown.
      return true;
    }
    const Frame& f = *frames_[std::size_t(idx)];
    QStringList lines;
    if (!f.topText.isEmpty()) lines << f.topText;
    // The full file name takes the place of the bottom text when there is one.
    if (!f.params.FileName.isEmpty())
      lines << f.params.FileName;
    else if (!f.bottomText.isEmpty())
      lines << f.bottomText;
    if (lines.isEmpty())
      QToolTip::hideText();
    else
      QToolTip::showText(he->globalPos(), lines.join('\n'), viewport(), ImageRect(idx));
    return true;
  }
  return QAbstractScrollArea::viewportEvent(e);
}

void TImageMView::resizeEvent(QResizeEvent* e) {
  QAbstractScrollArea::resizeEvent(e);
  // The base class has to settle the viewport first, because the column count and the scroll range
  // follow from its new size.
  relayout();
  viewport()->update();
}

// Moves the pixels already drawn and leaves just the uncovered strip to be painted. The horizontal
// distance is ignored, as the strip does not scroll sideways.
void TImageMView::scrollContentsBy(int, int dy) { viewport()->scroll(0, dy); }

void TImageMView::changeEvent(QEvent* e) {
  QAbstractScrollArea::changeEvent(e);
  if (e->type() == QEvent::FontChange || e->type() == QEvent::PaletteChange || e->type() == QEvent::StyleChange) {
    // A new font changes both the shortened texts and the height of the cells, hence the new
    // layout as well as the repaint.
    for (auto& f : frames_) f->textWidth = -1;
    relayout();
    viewport()->update();
  }
}

void TImageMView::focusInEvent(QFocusEvent* e) {
  QAbstractScrollArea::focusInEvent(e);
  // Focus arrives at the view; readers are pointed to the selected frame within it.
  if (selected_ >= 0 && QAccessible::isActive()) {
    QAccessibleEvent foc(this, QAccessible::Focus);
    foc.setChild(selected_);
    QAccessible::updateAccessibility(&foc);
  }
}

// ---- input

void TImageMView::setPopupMenu(QMenu* menu) { popupMenu_ = menu; }
QMenu* TImageMView::popupMenu() const { return popupMenu_.data(); }

void TImageMView::showPopup(const QPoint& globalPos) {
  if (popupMenu_) popupMenu_->popup(globalPos);
}

void TImageMView::mousePressEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton && e->button() != Qt::RightButton) {
    QAbstractScrollArea::mousePressEvent(e);
    return;
  }
  setFocus(Qt::MouseFocusReason);
  const QPoint pos = e->position().toPoint();
  const int idx = ImageAtPos(pos);
  // The right button selects too, before the menu opens, so the menu's actions find the clicked
  // frame selected. A click on empty space keeps the selection.
  if (idx >= 0) userSelect(idx);
  pressPos_ = pos;
  // Just the left button on a frame arms a drag; -1 means that none can start.
  pressIndex_ = e->button() == Qt::LeftButton ? idx : -1;
  if (e->button() == Qt::RightButton) showPopup(viewport()->mapToGlobal(pos));
  e->accept();
}

void TImageMView::mouseMoveEvent(QMouseEvent* e) {
  // The index is checked again because a selection handler or the program may have removed frames
  // since the press. Below Qt's drag distance a slightly shaky click remains a click.
  if (!(e->buttons() & Qt::LeftButton) || pressIndex_ < 0 || pressIndex_ >= ImageCount() ||
      (e->position().toPoint() - pressPos_).manhattanLength() < QApplication::startDragDistance()) {
    QAbstractScrollArea::mouseMoveEvent(e);
    return;
  }
  const int idx = pressIndex_;
  // Disarmed before the drag runs, since exec() processes events of its own and one press should
  // start one drag.
  pressIndex_ = -1;
  QMimeData* data = FrameMimeData(idx);
  if (!data) return;
  auto* drag = new QDrag(this);
  // The drag takes ownership of the mime data.
  drag->setMimeData(data);
  const QImage& thumb = Thumbnail(idx);
  if (!thumb.isNull()) drag->setPixmap(QPixmap::fromImage(thumb.scaled(96, 96, Qt::KeepAspectRatio)));
  drag->exec(Qt::CopyAction);
  e->accept();
}

QMimeData* TImageMView::FrameMimeData(int idx) {
  // Returns null when there is nothing to offer or no file could be written; otherwise the caller
  // owns the result. It offers both a file URL and the image itself, so targets can take either.
  if (idx < 0 || idx >= ImageCount()) return nullptr;
  const Frame& f = frame(idx);
  if (f.image.IsEmpty()) return nullptr;
  // The query, when set, decides instead of the bitmap's own flag.
  const bool modified = modifiedQuery_ ? modifiedQuery_(idx) : f.image.Modified;
  const QFileInfo source(f.params.FileName);
  QString file;
  // The original file serves just while it exists, holds a single image and matches the frame's
  // pixels. A page of a multi-image file must be written out, or the target would get all pages.
  if (!modified && source.isFile() && f.params.ImageCount <= 1) {
    file = source.absoluteFilePath();
  } else {
    // Made with the first drag that needs it and kept afterwards, because a target may read the
    // file after the drag has ended.
    if (!dragDir_) dragDir_ = std::make_unique<QTemporaryDir>();
    if (!dragDir_->isValid()) return nullptr;
    const TCodec* codec = FindCodec(f.params.FileType);
    // A type without a writer falls back to PNG, and the extension below follows the codec
    // actually chosen.
    if (!codec || !codec->Write) codec = FindCodec(ioPNG);
    QString base = source.completeBaseName();
    if (base.isEmpty()) base = tr("Frame %1").arg(idx + 1);
    // Pages are told apart by a one-based number: image index 2 of a source named "scan" becomes
    // "scan 3".
    if (f.params.ImageCount > 1) base += QStringLiteral(" %1").arg(f.params.ImageIndex + 1);
    // A folder per drag, so that the name stays the frame's own.
    const QString folder = dragDir_->filePath(QString::number(++dragCount_));
    if (!QDir().mkpath(folder)) return nullptr;
    file = folder + "/" + base + "." + codec->Extensions.front();
    // Saving works on a copy, so the frame's own parameters stay as they are.
    TIOParams p = f.params;
    try {
      SaveImageFile(file, f.image, p);
    } catch (const std::exception&) {
      return nullptr;
    }
  }
  auto* data = new QMimeData;
  data->setUrls({QUrl::fromLocalFile(file)});
  data->setImageData(f.image.ToQImage());
  return data;
}

void TImageMView::mouseReleaseEvent(QMouseEvent* e) {
  pressIndex_ = -1;
  if (e->button() == Qt::LeftButton || e->button() == Qt::RightButton)
    e->accept();
  else
    QAbstractScrollArea::mouseReleaseEvent(e);
}

void TImageMView::keyPressEvent(QKeyEvent* e) {
  const int n = ImageCount();
  const int cols = columns();
  const int rowsPerPage = std::max(1, viewport()->height() / (cellHeight() + kSpacing));
  const int cur = selected_;
  int next = cur;
  switch (e->key()) {
    case Qt::Key_Up:
      // With no selection the movement keys start at the first frame. Up and Down keep the column
      // and stay put when there is no frame in that direction.
      next = cur < 0 ? 0 : (cur - cols >= 0 ? cur - cols : cur);
      break;
    case Qt::Key_Down:
      next = cur < 0 ? 0 : (cur + cols < n ? cur + cols : cur);
      break;
    case Qt::Key_Left:
      next = cur < 0 ? 0 : std::max(0, cur - 1);
      break;
    case Qt::Key_Right:
      next = cur < 0 ? 0 : std::min(n - 1, cur + 1);
      break;
    case Qt::Key_Home:
      next = 0;
      break;
    case Qt::Key_End:
      next = n - 1;
      break;
    case Qt::Key_PageUp:
      // Stops at the top row in the same column. With 3 columns and 2 rows per page, 7 goes to 1,
      // and 4 would go to -2 but stops at 4 % 3 = 1.
      next = cur < 0 ? 0 : std::max(cur % cols, cur - rowsPerPage * cols);
      break;
    case Qt::Key_PageDown: {
      if (cur < 0) {
        next = 0;
      } else {
        // Advances row by row in the same column, for at most a page, as long as a frame exists
        // there. With 3 columns, 8 frames and frame 2 selected, it reaches 5 and stops, since 8 is
        // past the end.
        next = cur;
        while (next + cols < n && next - cur < rowsPerPage * cols) next += cols;
      }
      break;
    }
    case Qt::Key_Menu:
      if (selected_ >= 0) {
        // Opened from the keyboard, the menu appears over the selected frame rather than at the
        // pointer.
        const QRect r = ImageRect(selected_);
        showPopup(viewport()->mapToGlobal(r.center()));
      } else {
        showPopup(viewport()->mapToGlobal(QPoint(0, 0)));
      }
      e->accept();
      return;
    default:
      QAbstractScrollArea::keyPressEvent(e);
      return;
  }
  e->accept();
  // Leaving here matters for the next line: with no frames the upper bound would be -1, and
  // std::clamp requires the lower bound not to exceed the upper.
  if (n == 0) return;
  next = std::clamp(next, 0, n - 1);
  // A key that leads nowhere, such as Up in the top row, sends no signal, unlike a repeated click.
  if (next != cur) userSelect(next);
}

}  // namespace ie
