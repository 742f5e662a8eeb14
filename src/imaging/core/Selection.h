#pragma once
// TIESelection: the selected part of a canvas as a mask of 8-bit coverage (0 outside, 255
// inside, values between on anti-aliased edges). Only the bounding box of the covered cells is
// stored, so an empty selection holds no memory and a small selection on a large canvas holds a
// small buffer. Every shape is clipped to the canvas before it is rasterised: a vertex far away
// never makes a large mask.
//
// Coordinates are canvas coordinates. Shapes given in doubles use pixel-corner coordinates:
// pixel (x, y) is the square [x, x + 1) x [y, y + 1), so the corners of a rectangle of whole
// cells are whole numbers.
#include <QPoint>
#include <QPointF>
#include <QPolygon>
#include <QPolygonF>
#include <QRect>
#include <QRectF>
#include <QSize>
#include <cstdint>
#include <vector>

#include "imaging/core/Bitmap.h"

namespace ie {

// How a new shape is combined with the selection already there. The tools map plain clicks to
// replace, Shift to add, Alt to subtract and Shift+Alt to intersect.
enum TIESelectionMode : std::uint8_t { iesmReplace = 0, iesmAdd, iesmSubtract, iesmIntersect };

// Which parts of a self-crossing polygon are inside. Even-odd is the default of the selection
// tools: a lasso drawn around twice or crossing itself gives the loops a user sees as holes, and
// a polygon that doubles back on itself toggles rather than piling up. Non-zero fills every part
// enclosed by the outline, which suits outlines built from overlapping strokes.
enum TIEFillRule : std::uint8_t { iefrEvenOdd = 0, iefrNonZero };

class TIESelection {
 public:
  TIESelection() = default;
  explicit TIESelection(QSize canvas) : canvas_(canvas.expandedTo(QSize(0, 0))) {}

  // The canvas the selection lies on. Changing it clips the mask to the new canvas.
  QSize CanvasSize() const { return canvas_; }
  QRect CanvasRect() const { return QRect(QPoint(0, 0), canvas_); }
  void SetCanvasSize(QSize canvas);

  // ---- building ------------------------------------------------------------------------------
  // Each shape is clipped to the canvas and combined with the current selection by mode.
  // Antialias gives edge pixels the share of their area inside the shape (4 x 4 samples); without
  // it a pixel is inside when its centre is.
  void SelectRect(const QRect& cells, TIESelectionMode mode = iesmReplace);
  void SelectPolygon(const QPolygonF& corners, TIEFillRule rule = iefrEvenOdd, TIESelectionMode mode = iesmReplace,
                     bool antialias = true);
  // The ellipse inscribed in box (pixel-corner coordinates); a square box gives a circle.
  void SelectEllipse(const QRectF& box, TIESelectionMode mode = iesmReplace, bool antialias = true);
  // A freehand path, closed from its last point to its first; even-odd, like the polygon.
  void SelectLasso(const QPolygonF& path, TIESelectionMode mode = iesmReplace, bool antialias = true);
  // Pixels of bmp whose colour lies within tolerance (0..255, the largest difference of one
  // channel, in 8-bit steps; 16-bit formats are compared at full precision) of the colour at
  // (x, y). Contiguous: only pixels reached from (x, y) through 4-neighbours that match; otherwise
  // every matching pixel. bmp lies on the canvas with its top-left at origin (a layer's
  // position); x, y are canvas coordinates. A point outside the bitmap selects nothing.
  void SelectMagicWand(const TIEBitmap& bmp, int x, int y, int tolerance, bool contiguous = true,
                       TIESelectionMode mode = iesmReplace, QPoint origin = QPoint(0, 0));
  // Combines another selection (same canvas) into this one.
  void Combine(const TIESelection& other, TIESelectionMode mode);

  void Clear();
  void SelectAll();
  // Inside becomes outside on the whole canvas (coverage c becomes 255 - c).
  void Invert();
  // Moves the mask by whole pixels. What leaves the canvas is kept until ClipToCanvas, so a
  // selection dragged out and back returns whole.
  void Translate(int dx, int dy);
  void ClipToCanvas();
  void ClipTo(const QRect& r);

  // ---- queries -------------------------------------------------------------------------------
  bool IsEmpty() const { return bounds_.isEmpty(); }
  // Bounding box of the covered pixels (any coverage above 0), canvas coordinates.
  QRect BoundingRect() const { return bounds_; }
  // Coverage of a pixel, 0 outside the stored box.
  std::uint8_t Coverage(int x, int y) const {
    return bounds_.contains(x, y) ? cov_[std::size_t(y - bounds_.top()) * bounds_.width() + (x - bounds_.left())] : 0;
  }
  // Whether the pixel counts as selected: at least half covered.
  bool Contains(int x, int y) const { return Coverage(x, y) >= kInsideLevel; }
  bool Contains(QPoint p) const { return Contains(p.x(), p.y()); }
  // Bytes held by the mask.
  std::size_t MemorySize() const { return cov_.capacity(); }
  // Same coverage at every pixel (the canvas size is not compared).
  friend bool operator==(const TIESelection& a, const TIESelection& b) {
    return a.bounds_ == b.bounds_ && a.cov_ == b.cov_;
  }

  // The boundary between selected (Contains) and unselected pixels as closed polylines in
  // pixel-corner coordinates, corners only (no points in the middle of a straight run). Outer
  // boundaries run clockwise on screen (y down), holes counter-clockwise; two selected pixels
  // touching only at a corner get separate loops.
  std::vector<QPolygon> Outline() const;

  // ---- used by operations --------------------------------------------------------------------
  // The rectangle Crop to selection cuts to: the bounding box, clipped to the canvas.
  QRect CropRect() const { return bounds_.intersected(CanvasRect()); }
  // The coverage of area (canvas coordinates) as an ie8g bitmap of area's size, the mask the
  // engine's operations take (pass a layer's rectangle to get a mask for its bitmap).
  TIEBitmap MaskBitmap(const QRect& area) const;
  // Keeps the result of an operation only inside the selection: every pixel of result becomes
  // original + (result - original) * coverage / 255; palette and 1-bit pixels take the result
  // where the pixel is at least half covered. Both bitmaps must have the same size and format
  // (std::invalid_argument otherwise) and lie on the canvas with their top-left at origin. Alpha
  // channels are blended the same way.
  void BlendInside(TIEBitmap& result, const TIEBitmap& original, QPoint origin = QPoint(0, 0)) const;
  // Runs op (a callable taking TIEBitmap&) on bmp and keeps its effect inside the selection. With
  // no selection the operation applies to the whole bitmap, as commands do without one. The
  // operation sees the whole bitmap, so operations driven by image statistics behave as on the
  // unselected image.
  template <class Op>
  void ApplyInside(TIEBitmap& bmp, Op&& op, QPoint origin = QPoint(0, 0)) const {
    if (IsEmpty()) {
      op(bmp);
      return;
    }
    const TIEBitmap original = bmp;
    op(bmp);
    BlendInside(bmp, original, origin);
  }

  static constexpr std::uint8_t kInsideLevel = 128;

 private:
  // A mask of the given box (not yet trimmed).
  struct Mask {
    QRect box;
    std::vector<std::uint8_t> cov;
  };
  void combine(Mask m, TIESelectionMode mode);
  void trim();  // shrinks bounds_ to the covered pixels, frees everything when none
  template <class Spans>
  Mask rasterise(const QRectF& extent, bool antialias, Spans&& spans) const;

  QSize canvas_;
  QRect bounds_;
  std::vector<std::uint8_t> cov_;
};

}  // namespace ie
