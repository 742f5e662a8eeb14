#pragma once
// TImageLayerMView: the layer list of a document view. One row per layer of its
// AttachedImageView: a thumbnail of the layer, its texts (by default the layer's name), and,
// as the options ask, a visibility and a lock button. Clicking a row (or Up and Down) makes its
// layer the view's current one and reports it through the view's OnLayerNotify, as a click on
// the layer in the view does; dragging a row moves the layer in the stack, and the view's
// composition follows.
//
// The list follows the view by itself: it listens to the stack's structure changes (add,
// remove, move, merge, current layer) and to the view's image, layer and new-layer events, and
// reads the layers again once control returns to the event loop (or at once on Update() and on
// every query below). A thumbnail is made again only when what the layer shows changed (its
// rendering key or size) or, after an image change, for the layer whose pixels the tools and
// operations edit in place; other layers keep theirs, also across moves in the stack. It is
// sampled from the rendering the layer keeps for the view (its own bitmap for a plain image
// layer), so a thumbnail costs a few thousand pixel reads, whatever the layer's size.
//
// For assistive technology the list is a list named "Layers"; each row is a list item named by
// its top text, described by its info text, checked while the layer is visible.
#include <QAbstractScrollArea>
#include <QFont>
#include <QImage>
#include <QPointer>
#include <QString>
#include <cstdint>
#include <functional>
#include <unordered_map>
#include <vector>

namespace ie {

class TImageView;
class TIELayer;

// What the list offers (LayerOptions, a set of these flags).
enum TIELayerViewOption : int {
  lvSelection = 1 << 0,         // clicking a row or Up/Down selects its layer
  lvVisibilityButton = 1 << 1,  // a button that shows or hides the layer
  lvLockButton = 1 << 2,        // a button that locks the layer's position
  lvDragOrdering = 1 << 3,      // rows are dragged to reorder the layers
};

// The order of the rows: the background at the top, or the topmost layer at the top.
enum TIELayerOrder { ieloBackgroundFirst = 0, ieloTopFirst };

// The texts of a row.
enum TIEMTextPos { iemtpTop = 0, iemtpInfo };

class TImageLayerMView : public QAbstractScrollArea {
  Q_OBJECT

 public:
  explicit TImageLayerMView(QWidget* parent = nullptr);
  ~TImageLayerMView() override;

  // The view whose layers the list shows; nullptr shows none. The list forgets a view that is
  // destroyed.
  TImageView* AttachedImageView() const { return view_; }
  void SetAttachedImageView(TImageView* view);

  int LayerOptions() const { return options_; }  // TIELayerViewOption flags
  void SetLayerOptions(int options);
  TIELayerOrder LayerOrder() const { return order_; }
  void SetLayerOrder(TIELayerOrder order);
  // Pixels between the thumbnail and the texts.
  int TextMargin() const { return textMargin_; }
  void SetTextMargin(int margin);

  // Reads the layers again now (texts, order, current layer; thumbnails whose layer changed).
  void Update();

  // Rows, in display order.
  int ImageCount() const;
  // The layer index (in the stack) shown by a row, and the row of a layer; -1 outside.
  int LayerOfRow(int row) const;
  int RowOfLayer(int layer) const;
  // The row of the view's current layer (-1 without a view). Setting it makes the row's layer
  // current without any notification, as a program's choice.
  int SelectedImage() const;
  void SetSelectedImage(int row);
  // Whether a row is shown selected: the current layer's, and while the view allows a multiple
  // selection (loAllowMultiSelect) every row whose layer is Selected. With that option a click
  // with Ctrl adds the row's layer to the selection or takes it out, a click with Shift selects
  // the rows from the current one to it, a plain click selects its layer alone; the layers'
  // Selected flags are the view's, so the list and the view's boxes stay in step.
  bool IsRowSelected(int row) const;
  QString ImageTopText(int row) const;
  QString ImageInfoText(int row) const;
  QImage Thumbnail(int row) const;

  // Where a row and its buttons lie on the viewport (empty rectangles for a button the options
  // hide); the row under a viewport point, -1 for none.
  QRect RowRect(int row) const;
  QRect VisibilityButtonRect(int row) const;
  QRect LockButtonRect(int row) const;
  int RowAtPos(const QPoint& viewportPos) const;

  // How many thumbnails were made since the list was created (for tests and measurements).
  int ThumbnailRenders() const { return renders_; }

  static constexpr int kThumbWidth = 64;
  static constexpr int kThumbHeight = 48;

  // The texts of a row; Index is the layer's index in the stack. Text and Font arrive with the
  // defaults (the top text is the layer's Name, or "Layer " and its index when it has none; the
  // info text is empty) and the handler may change both.
  std::function<void(int Index, TIEMTextPos Position, QString& Text, QFont& Font)> OnGetTextEx;

 signals:
  // The user made a layer current (after the view's OnLayerNotify was sent).
  void OnLayerSelect(int layer);
  // The user showed or hid a layer, or locked or unlocked it (the view is updated already).
  void OnLayerVisibilityChange(int layer);
  void OnLayerLockChange(int layer);
  // The user dragged the layer at index from to index to (the view is updated already).
  void OnLayerMove(int from, int to);

 protected:
  void paintEvent(QPaintEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void mouseDoubleClickEvent(QMouseEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  bool viewportEvent(QEvent* e) override;

 private:
  friend class TImageLayerMViewAccessible;
  friend class TImageLayerMViewItemAccessible;
  struct Thumb {
    std::uint64_t key = 0;
    int width = 0, height = 0;
    QImage image;
  };
  struct Row {
    std::uint64_t guid = 0;
    QString top, info;
    QFont topFont, infoFont;
    bool visible = true, locked = false;
    bool marked = false;  // the layer is Selected and the view allows a multiple selection
  };

  // Something changed: the rows are read again later (content: pixels may have changed in place).
  void markStale(bool content);
  // Reads the layers now when something changed since the last time.
  void flush() const;
  void refresh();
  void detach();
  QImage makeThumbnail(TIELayer& layer, int step);
  void updateScrollBar();
  int rowHeight() const;
  int rowTop(int row) const;
  // User actions on a row.
  void userSelect(int row, Qt::KeyboardModifiers mods = {});
  // Sets the layers' Selected flags for a click on row with mods (multiple selection only).
  void selectForClick(int row, Qt::KeyboardModifiers mods);
  void toggleVisible(int row);
  void toggleLocked(int row);
  // The gap between rows (0 .. ImageCount) nearest to a viewport y, for dropping a dragged row.
  int gapAt(int y) const;
  void finishDrag();
  void cancelDrag();

  QPointer<TImageView> view_;
  int structureListener_ = 0;
  int options_ = 0;
  TIELayerOrder order_ = ieloBackgroundFirst;
  int textMargin_ = 4;
  std::vector<Row> rows_;  // in display order
  std::unordered_map<std::uint64_t, Thumb> thumbs_;
  int currentRow_ = -1;
  bool stale_ = true;
  bool contentStale_ = false;
  bool queued_ = false;
  int renders_ = 0;
  // A drag in progress: the row pressed, where, and the gap it would drop into.
  int pressRow_ = -1;
  QPoint pressPos_;
  bool dragging_ = false;
  int dropGap_ = -1;
};

}  // namespace ie
