/*
 * Draws combo box items through one function, PaintItem, which calls the owner's draw function or
 * fills the background. The open list gets there through ShapeItemDelegate, the closed box through
 * paintEvent. Item height feeds both: the delegate's size hint and the box's minimum height.
 */
#include "widgets/controls/ShapeList.h"

#include <QAbstractItemView>
#include <QPainter>
#include <QStylePainter>
#include <QStyledItemDelegate>

namespace ie {

namespace {

class ShapeItemDelegate : public QStyledItemDelegate {
 public:
  explicit ShapeItemDelegate(TShapeList* list) : QStyledItemDelegate(list), list_(list) {}
  void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    // The owner's function may change pen, brush or clip; saving and restoring keeps that from
    // reaching the next item.
    p->save();
    list_->PaintItem(*p, option.rect, index.row(), option.state & QStyle::State_Selected);
    p->restore();
  }
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QSize s = QStyledItemDelegate::sizeHint(option, index);
    s.setHeight(list_->ItemHeight());
    s.setWidth(std::max(s.width(), 160));
    return s;
  }

 private:
  TShapeList* list_;
};

}  // namespace

TShapeList::TShapeList(QWidget* parent) : QComboBox(parent) {
  setItemDelegate(new ShapeItemDelegate(this));
  setMaxVisibleItems(16);
  setMinimumHeight(itemHeight_ + 4);
}

void TShapeList::SetItemHeight(int h) {
  itemHeight_ = std::max(1, h);
  setMinimumHeight(itemHeight_ + 4);
  Repaint();
}

void TShapeList::PaintItem(QPainter& painter, const QRect& rect, int index, bool selected) const {
  if (draw_) {
    draw_(painter, rect, index, selected);
    return;
  }
  painter.fillRect(rect, palette().brush(selected ? QPalette::Highlight : QPalette::Base));
}

void TShapeList::Repaint() {
  ++repaints_;
  update();
  // The open list is a separate widget that draws on its viewport, so update() on the box does not
  // reach it.
  view()->viewport()->update();
}

void TShapeList::paintEvent(QPaintEvent*) {
  QStylePainter p(this);
  QStyleOptionComboBox opt;
  initStyleOption(&opt);
  opt.currentText.clear();
  opt.currentIcon = QIcon();
  p.drawComplexControl(QStyle::CC_ComboBox, opt);
  const QRect field = style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, this);
  // Index -1, no current item, leaves the field empty.
  if (currentIndex() >= 0) {
    p.save();
    p.setClipRect(field);
    PaintItem(p, field, currentIndex(), false);
    p.restore();
  }
}

}  // namespace ie
