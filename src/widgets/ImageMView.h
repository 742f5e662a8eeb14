#pragma once
// TImageMView: the frame strip. A scrolling grid (normally one column) of frames; each frame
// holds a full-size image, the IO parameters of its source file, a top and a bottom text and a
// reduced copy of the image (the thumbnail) that is what the strip paints. A frame may share its
// page's pixels instead of holding a copy (ShareIEBitmapEx, ShareOutIEBitmap).
//
// The thumbnail is an area average of the stored image: thumbnail pixel (tx, ty) is the mean of
// the source block [xb[tx], xb[tx+1]) x [yb[ty], yb[ty+1]). The blocks tile the image exactly,
// so a change inside a rectangle of the image touches only the thumbnail pixels whose blocks
// meet it, and UpdateImageRect re-averages just those (same result as a full UpdateImage).
//
// For assistive technology the strip is a list named "Frames"; each frame is a list item whose
// name is its bottom text (else its top text) and whose description is its top text.
#include <QAbstractScrollArea>
#include <QImage>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QString>
#include <QTemporaryDir>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "imaging/core/Bitmap.h"
#include "imaging/core/Color.h"
#include "imaging/core/IOParams.h"

namespace ie {

class TImageMView;
class TDisplayTransform;

// Signature of the file loader the program installs: fills the bitmap and the parameters from
// the file or throws (std::exception with a message) on failure.
using TImageLoader = std::function<void(const QString& fileName, TIEBitmap& bmp, TIOParams& params)>;
// Reader of every image of a file (animations, multi-page files): one bitmap and one set of
// parameters per image, in file order; throws on failure.
using TMultiImageLoader =
    std::function<void(const QString& fileName, std::vector<TIEBitmap>& bmps, std::vector<TIOParams>& params)>;
// Writer of all frames into one file; throws on failure.
using TMultiImageSaver = std::function<void(const QString& fileName, const std::vector<const TIEBitmap*>& bmps,
                                            const std::vector<const TIOParams*>& params)>;

// Settings the print preview of the strip starts with.
struct TIEPrintPreviewParams {
  bool PrintSelected = false;  // only the selected frame, instead of all
};

// Multi-image input and output of the strip: the stored IO parameters of the frames
// (MIO().Params(i)), reading all images of a file into the strip and writing all frames into
// one file, through the readers and writers the program installs.
class TImageMIO {
 public:
  explicit TImageMIO(TImageMView* owner) : owner_(owner) {}
  TIOParams& Params(int idx);
  const TIOParams& Params(int idx) const;
  int ParamsCount() const;

  // Appends every image of the file as a frame and selects the last one. All or nothing: when
  // the reader fails no frame is added, Aborting is set and the exception propagates.
  void LoadFromFile(const QString& fileName);
  // Writes all frames into one file; on failure Aborting is set and the exception propagates.
  void SaveToFile(const QString& fileName);
  void SetMultiImageLoader(TMultiImageLoader loader) { loader_ = std::move(loader); }
  void SetMultiImageSaver(TMultiImageSaver saver) { saver_ = std::move(saver); }

  // Set when the last read or write of the strip (also AppendImage(fileName)) failed, cleared
  // when one starts.
  bool Aborting = false;
  TIEPrintPreviewParams PrintPreviewParams;

 private:
  TImageMView* owner_;
  TMultiImageLoader loader_;
  TMultiImageSaver saver_;
};

// State of the strip's images as a whole; the program keeps the modified mark here.
struct TIEMultiBitmap {
  bool Modified = false;
};

class TImageMView : public QAbstractScrollArea {
  Q_OBJECT

 public:
  explicit TImageMView(QWidget* parent = nullptr);
  ~TImageMView() override;

  // ---- frames
  // Appends a frame (copies of bmp and params) and selects it (not a user selection).
  int AppendImage(const TIEBitmap& bmp, const TIOParams& params = TIOParams());
  int AppendImage(TIEBitmap&& bmp, const TIOParams& params = TIOParams());
  // Loads the file through the loader and appends it. When the loader throws (or none is set)
  // the strip is left unchanged, MIO().Aborting is set and the exception propagates.
  int AppendImage(const QString& fileName);
  void SetImageLoader(TImageLoader loader) { loader_ = std::move(loader); }

  // Deletes a frame. When it was the selected one, the frame now at that index (the next one)
  // is selected, else the previous one, else none. Not a user selection.
  void DeleteImage(int idx);
  void Clear();
  int ImageCount() const { return int(frames_.size()); }

  // Stored full-size image. After changing it in place call UpdateImage or UpdateImageRect.
  TIEBitmap& IEBitmap(int idx);
  const TIEBitmap& IEBitmap(int idx) const;
  // Replaces the stored image; the thumbnail follows at the next UpdateImage or paint.
  void SetIEBitmapEx(int idx, const TIEBitmap& bmp);
  void SetIEBitmapEx(int idx, TIEBitmap&& bmp);
  // The same without a copy: the frame shares bmp's pixels (TIEBitmap::ShareFrom), so it shows
  // what bmp's owner changes in place and keeps the pixels when bmp goes away.
  void ShareIEBitmapEx(int idx, const TIEBitmap& bmp);
  // Hands the stored image to the frame's page: returns it, and the frame goes on showing the
  // same pixels by sharing them, so that page and frame hold one copy. The thumbnail stays.
  TIEBitmap ShareOutIEBitmap(int idx);
  // Rebuilds the thumbnail from the stored image and repaints the frame.
  void UpdateImage(int idx);
  // The stored image changed only inside `changed` (image coordinates): re-reduces only the
  // covered thumbnail pixels and repaints only them. Falls back to UpdateImage when the image
  // size changed since the thumbnail was made.
  void UpdateImageRect(int idx, const QRect& changed);
  // The current thumbnail (up to date with the last UpdateImage/UpdateImageRect; rebuilt first
  // when the image was replaced since). Null for an empty image.
  const QImage& Thumbnail(int idx);

  // ---- selection: -1 = none. SetSelectedImage never emits OnImageSelect.
  int SelectedImage() const { return selected_; }
  void SetSelectedImage(int idx);

  // ---- texts and parameters
  QString ImageTopText(int idx) const;
  void SetImageTopText(int idx, const QString& text);
  QString ImageBottomText(int idx) const;
  void SetImageBottomText(int idx, const QString& text);
  QString ImageFileName(int idx) const;  // the stored params' FileName
  TImageMIO& MIO() { return mio_; }
  const TImageMIO& MIO() const { return mio_; }
  TIEMultiBitmap& IEMBitmap() { return mbitmap_; }
  const TIEMultiBitmap& IEMBitmap() const { return mbitmap_; }

  // ---- look
  // The conversion of the thumbnails to the screen's colours, shared with the document views
  // (none: shown as they are). A change of its screen profile shows at the next paint.
  void SetDisplayTransform(std::shared_ptr<const TDisplayTransform> t);
  const TDisplayTransform* DisplayTransform() const { return displayTransform_.get(); }

  int ThumbWidth() const { return thumbWidth_; }
  int ThumbHeight() const { return thumbHeight_; }
  void SetThumbWidth(int w);  // rebuilds the thumbnails
  void SetThumbHeight(int h);
  int GridWidth() const { return gridWidth_; }
  void SetGridWidth(int columns);  // 0 or less: as many columns as fit
  int TextMargin() const { return textMargin_; }
  void SetTextMargin(int m);
  int ThumbnailsBorderWidth() const { return borderWidth_; }
  void SetThumbnailsBorderWidth(int w);
  // Colours are TColor values; system colours (clBtnFace...) follow the application palette.
  TColor Background() const { return background_; }
  void SetBackground(TColor c);
  TColor ThumbnailsBackground() const { return thumbBackground_; }
  void SetThumbnailsBackground(TColor c);
  TColor ThumbnailsBackgroundSelected() const { return thumbBackgroundSelected_; }
  void SetThumbnailsBackgroundSelected(TColor c);
  bool SoftShadow() const { return softShadow_; }
  // Modern look: autoGridWidth chooses the column count from the width; a thumbnail size of 0
  // keeps the current one; softShadow draws a soft shadow under each thumbnail; lightColors
  // uses light frame colours and a highlight tint for the selected frame.
  void SetModernStyling(bool autoGridWidth = false, int thumbWidth = 0, int thumbHeight = 0, bool softShadow = true,
                        bool lightColors = true);

  // ---- dragging a frame out of the strip as a file
  // A drag carries the frame's own file when the frame is unmodified and its file holds that one
  // image, else a temporary file of the frame written in its format (PNG where that format is not
  // written), named after it; with the picture itself for targets that take image data.
  // Whether frame idx differs from its file; by default its stored image's Modified flag.
  void SetFrameModifiedQuery(std::function<bool(int idx)> query) { modifiedQuery_ = std::move(query); }
  // The data a drag of frame idx carries (owned by the caller); nullptr without such a frame or
  // when no file can be written for it.
  QMimeData* FrameMimeData(int idx);

  // Shown on right click (after the frame under the mouse is selected) and on the menu key.
  void setPopupMenu(QMenu* menu);
  QMenu* popupMenu() const;

  // ---- geometry (viewport coordinates)
  QRect ImageRect(int idx) const;                   // the whole cell of the frame
  QRect ThumbnailRect(int idx) const;               // where the thumbnail is drawn
  int ImageAtPos(const QPoint& viewportPos) const;  // -1 when no frame is there
  void EnsureVisible(int idx);

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 signals:
  // The user selected frame idx: every click (left or right) on a frame, also on the selected
  // one; a key (Up/Down/Left/Right/Home/End/PageUp/PageDown) that moves the selection; the
  // "press" action of a frame's accessible item. Never for SetSelectedImage, AppendImage or
  // DeleteImage.
  void OnImageSelect(int idx);

 protected:
  void paintEvent(QPaintEvent* e) override;
  bool viewportEvent(QEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  void scrollContentsBy(int dx, int dy) override;
  void changeEvent(QEvent* e) override;
  void focusInEvent(QFocusEvent* e) override;

 private:
  struct Frame;
  friend class TImageMIO;
  friend class TImageMViewAccessible;
  friend class TImageMViewItemAccessible;

  Frame& frame(int idx);
  const Frame& frame(int idx) const;
  void checkIndex(int idx, const char* what) const;
  std::unique_ptr<Frame> makeFrame(TIEBitmap&& bmp, const TIOParams& params) const;
  int appendFrame(std::unique_ptr<Frame> f);
  void rebuildThumbnail(Frame& f) const;
  void ensureThumbnail(Frame& f) const;
  void relayout();
  int columns() const;
  int baseCellWidth() const;
  int cellWidth() const;
  std::function<bool(int)> modifiedQuery_;
  QPoint pressPos_;
  int pressIndex_ = -1;
  int dragCount_ = 0;
  std::unique_ptr<QTemporaryDir> dragDir_;  // the written frames live as long as the strip
  int cellHeight() const;
  int contentHeight() const;
  int gridLeft() const;
  void updateFrame(int idx);
  void setFrameText(int idx, QString Frame::*which, const QString& text);
  void userSelect(int idx);
  void selectInternal(int idx, bool byUser);
  void showPopup(const QPoint& globalPos);
  void paintThumbnail(QPainter& p, Frame& f, const QRect& tr);
  void dropAccessibleItem(const Frame* f);
  int indexOfFrame(const Frame* f) const;
  QColor resolve(TColor c) const;

  std::vector<std::unique_ptr<Frame>> frames_;
  int selected_ = -1;
  TImageLoader loader_;
  TImageMIO mio_{this};
  TIEMultiBitmap mbitmap_;
  QPointer<QMenu> popupMenu_;
  // accessible interfaces of the frames handed out so far, by frame
  std::unordered_map<const Frame*, unsigned> accItems_;

  std::shared_ptr<const TDisplayTransform> displayTransform_;
  QByteArray shownScreenProfile_;  // the screen profile the pixmaps were made for
  int thumbWidth_ = 125;
  int thumbHeight_ = 100;
  int gridWidth_ = 1;
  int textMargin_ = 0;
  int borderWidth_ = 0;
  TColor background_ = clBtnFace;
  TColor thumbBackground_ = clBtnFace;
  TColor thumbBackgroundSelected_ = clBtnFace;
  bool softShadow_ = false;
  bool lightColors_ = false;
};

}  // namespace ie
