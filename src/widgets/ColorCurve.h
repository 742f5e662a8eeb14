#pragma once
// TIEColorCurve: the curve editor. It shows the tone curve of one channel (RGB, red, green or
// blue) over the histogram of its source image, and the user edits it with the mouse: a press
// on the curve's box away from any point adds a point there, dragging moves a point (between
// its neighbours), dragging an inner point out of the box or a right click removes it. The curve
// through the points is the smooth monotone one of TColorCurves. After every change the preview
// view (when there is one) shows the source with the curves applied.
#include <QWidget>

#include "imaging/core/Bitmap.h"
#include "imaging/layers/LayerTypes.h"
#include "imaging/proc/ops/Curves.h"

namespace ie {

class TImageView;

enum TIECurveDisplayOptions : int {
  coBorder = 1 << 0,
  coFrame = 1 << 1,
  coHistogram = 1 << 2,
  coDiagonal = 1 << 3,
  coGuidelines = 1 << 4,
  coCursorSight = 1 << 5,
};

class TIEColorCurve : public QWidget {
  Q_OBJECT

 public:
  explicit TIEColorCurve(QWidget* parent = nullptr);

  TIECurveChannel Channel() const { return channel_; }
  void SetChannel(TIECurveChannel c);
  int DisplayOptions = coBorder | coFrame | coHistogram | coDiagonal;
  TIEShape PointShape = iesRectangle;  // iesEllipse or iesRectangle
  int PointSize = 6;
  TColor PointFill = clNone;
  // The view that shows the preview of the curves on the source image.
  TImageView* PreviewImageView = nullptr;
  // True once the curves were edited (by the user or by loading a file) since AssignSource.
  bool Changed = false;

  TColorCurves& Curves() { return curves_; }
  const TColorCurves& Curves() const { return curves_; }
  // The points of the shown channel.
  const std::vector<TCurvePoint>& Points() const { return curves_.curves[channel_]; }
  const TIEBitmap& Source() const { return source_; }
  // A source larger than this on a side is previewed as a reduced copy, so that an edit shows
  // at once; ApplyCurve works at full size.
  static constexpr int kPreviewSide = 2048;
  bool PreviewReduced() const { return !previewSource_.IsEmpty(); }

  // Copies the image in as the source: histogram and preview follow; Changed is cleared.
  void AssignSource(const TIEBitmap& bmp);
  // Applies the four curves to bmp in place.
  void ApplyCurve(TIEBitmap& bmp) const { curves_.Apply(bmp); }
  // Curve files (.acv). Throw std::runtime_error when the file cannot be read or written, and
  // TCurveFileError for a malformed file (the curves stay as they were).
  void LoadCurveFromFile(const QString& ACVFilename);
  void SaveCurveToFile(const QString& ACVFilename) const;
  void ResetAllCurves();
  void ResetChannelCurve(TIECurveChannel c);

  // Editing, as the mouse does it (curve coordinates 0..255).
  int AddPoint(int x, int y);  // index of the new point; an existing point at x is moved instead
  void MovePoint(int index, int x, int y);
  bool RemovePoint(int index);  // the first and the last point stay

  // Where a curve point lies on the widget, and the curve point under a widget position.
  QPointF ToScreen(int x, int y) const;
  QPoint FromScreen(QPointF p) const;
  QRectF Box() const;

  QSize sizeHint() const override { return QSize(264, 264); }

 signals:
  void OnChange();

 protected:
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void leaveEvent(QEvent*) override;

 private:
  void changed();
  void updatePreview();
  int pointAt(QPointF p) const;

  TColorCurves curves_;
  TIECurveChannel channel_ = ieccRGB;
  TIEBitmap source_;
  TIEBitmap previewSource_;  // the reduced copy of a large source
  std::array<std::array<int, 256>, 4> histogram_{};
  int drag_ = -1;
  QPointF cursor_{-1, -1};
};

}  // namespace ie
