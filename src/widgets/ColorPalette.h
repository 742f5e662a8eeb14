#pragma once
// TIEColorPalette: a grid of colour cells to pick a colour from. A click, the arrow keys or
// setting SelectedIndex / SelectedColor select a cell and report OnSelectedColorChange (also
// when the colour asked for is not there: no cell is then selected and SelectedColor reads
// clNone). The hint of a cell comes from GetHintText when set, else from HintFormat.
#include <QWidget>
#include <functional>
#include <vector>

#include "imaging/core/Color.h"

namespace ie {

class TIEColorPalette : public QWidget {
  Q_OBJECT
 public:
  explicit TIEColorPalette(QWidget* parent = nullptr);

  const std::vector<TColor>& Colors() const { return colors_; }
  void SetColors(std::vector<TColor> colors);
  void AddColor(TColor c);
  int ColorCount() const { return int(colors_.size()); }
  void Clear();

  int HorzMargin() const { return margin_; }
  void SetHorzMargin(int m);
  int CellSize() const { return cell_; }

  int SelectedIndex() const { return selected_; }
  void SetSelectedIndex(int i);
  TColor SelectedColor() const;
  // Selects the first cell of colour c, or none.
  void SetSelectedColor(TColor c);

  // The cell under a widget position, -1 when none.
  int CellAt(QPoint p) const;
  QRect CellRect(int i) const;
  int Columns() const;

  // "%HTML% (R: %RGB_R%, G: %RGB_G%, B: %RGB_B%)" by default.
  QString HintFormat = tr("%HTML% (R: %RGB_R%, G: %RGB_G%, B: %RGB_B%)");
  // Replaces the hint of cell index (colour c) when set.
  std::function<QString(TColor c, int index, const QString& hint)> GetHintText;
  QString HintOf(int index) const;

  QSize sizeHint() const override;
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int w) const override;

 signals:
  void OnSelectedColorChange();

 protected:
  void paintEvent(QPaintEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  bool event(QEvent* e) override;

 private:
  void select(int i);
  std::vector<TColor> colors_;
  int margin_ = 8;
  int cell_ = 14;
  int selected_ = -1;
};

}  // namespace ie
