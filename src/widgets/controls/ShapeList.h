#pragma once
// A drop-down list whose items are painted by their owner: each item is drawn by the function
// given with SetOnDrawItem (the list of shapes shows a picture and a name per item). Without
// one, items show only the list's background. The closed box paints its current item the same
// way. Each item's accessible text is its display name (SetItemNames), not its stored text.
#include <QComboBox>
#include <functional>

namespace ie {

class TShapeList : public QComboBox {
  Q_OBJECT
 public:
  // Paints item `index` into `rect`; `selected` is the highlighted item of the open list.
  using DrawItem = std::function<void(QPainter& painter, const QRect& rect, int index, bool selected)>;

  explicit TShapeList(QWidget* parent = nullptr);

  void SetOnDrawItem(DrawItem draw) { draw_ = std::move(draw); }
  // Height of one item of the open list (20 as designed).
  void SetItemHeight(int h);
  int ItemHeight() const { return itemHeight_; }
  // Paints one item as the list does.
  void PaintItem(QPainter& painter, const QRect& rect, int index, bool selected) const;
  // Repaints the closed box and the open list (what they show depends on more than the items).
  void Repaint();
  // How many times Repaint was asked for (for tests).
  int RepaintCount() const { return repaints_; }

 protected:
  void paintEvent(QPaintEvent* e) override;

 private:
  DrawItem draw_;
  int itemHeight_ = 20;
  int repaints_ = 0;
};

}  // namespace ie
