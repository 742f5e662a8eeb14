// The layer list: rows that follow the view's stack, selection, the visibility and lock
// buttons, reordering by dragging, keys, and thumbnails that are made again only when needed.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>
#include <memory>

#include "WidgetTestApp.h"
#include "widgets/ImageLayerMView.h"
#include "widgets/ImageView.h"

using namespace ie;

namespace {

constexpr int kAll = lvSelection | lvVisibilityButton | lvLockButton | lvDragOrdering;

// A 40 x 30 white page with a list attached; layers are opaque squares of one colour.
class LayerListTest : public ::testing::Test {
 protected:
  LayerListTest() {
    test::ensureApp();
    view = std::make_unique<TImageView>();
    view->resize(200, 150);
    view->LayersStack().Background().Allocate(40, 30);
    view->LayersStack().Background().Fill(clWhite);
    list = std::make_unique<TImageLayerMView>();
    list->resize(320, 400);
    list->show();
    list->SetAttachedImageView(view.get());
    list->SetLayerOptions(kAll);
  }
  int addSquare(TColor c, QRect r = QRect(5, 5, 20, 20), const QString& name = QString()) {
    TIEBitmap bmp(r.width(), r.height());
    bmp.Fill(c);
    auto l = std::make_unique<TIEImageLayer>(bmp);
    l->PosX = r.x();
    l->PosY = r.y();
    l->Name = name;
    return view->LayersStack().Add(std::move(l));
  }
  // The composed colour of a canvas pixel.
  TColor composed(int x, int y) { return view->LayersStack().Merged().GetColor(x, y); }
  void send(QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons buttons,
            Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QMouseEvent e(type, QPointF(at), list->viewport()->mapToGlobal(QPointF(at)), button, buttons, mods);
    QApplication::sendEvent(list->viewport(), &e);
  }
  void click(QPoint at, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    send(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton, mods);
    send(QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton, mods);
  }
  void drag(int fromRow, QPoint to) {
    const QPoint from = list->RowRect(fromRow).center();
    send(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    send(QEvent::MouseMove, (from + to) / 2, Qt::NoButton, Qt::LeftButton);
    send(QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
  }
  QStringList names() {
    QStringList out;
    for (int r = 0; r < list->ImageCount(); ++r) out << list->ImageTopText(r);
    return out;
  }

  std::unique_ptr<TImageView> view;
  std::unique_ptr<TImageLayerMView> list;
};

}  // namespace

TEST_F(LayerListTest, RowsFollowEveryChangeOfTheStackInBothOrders) {
  struct Case {
    TIELayerOrder order;
    QStringList afterAdd, afterMove, afterMerge;
  };
  const Case cases[] = {
      {ieloBackgroundFirst, {"Background", "A", "B", "C"}, {"Background", "B", "C", "A"}, {"Background", "B", "C"}},
      {ieloTopFirst, {"C", "B", "A", "Background"}, {"A", "C", "B", "Background"}, {"C", "B", "Background"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.order));
    view->LayersStack().RemoveAllButBackground();
    list->SetLayerOrder(c.order);
    EXPECT_EQ(names(), QStringList{"Background"});
    addSquare(clRed, QRect(0, 0, 10, 10), "A");
    addSquare(clLime, QRect(0, 0, 10, 10), "B");
    addSquare(clBlue, QRect(0, 0, 10, 10), "C");
    EXPECT_EQ(names(), c.afterAdd);
    EXPECT_EQ(list->LayerOfRow(list->SelectedImage()), 3);  // the layer added last is current
    view->LayersStack().Move(1, 3);
    EXPECT_EQ(names(), c.afterMove);
    view->LayersStack().Merge(0, 3, true);  // A into the background
    EXPECT_EQ(names(), c.afterMerge);
    view->LayersStack().Remove(1);
    EXPECT_EQ(list->ImageCount(), 2);
  }
}

TEST_F(LayerListTest, TextsComeFromTheNameOrTheTextHandler) {
  addSquare(clRed);  // no name
  EXPECT_EQ(list->ImageTopText(1), "Layer 1");
  EXPECT_EQ(list->ImageInfoText(1), "");
  list->OnGetTextEx = [this](int index, TIEMTextPos pos, QString& text, QFont& font) {
    font.setBold(pos == iemtpTop);
    text = pos == iemtpTop ? "Kind " + QString::number(view->Layers(index)->Kind())
                           : "X: " + QString::number(view->Layers(index)->PosX);
  };
  // A property change reaches the list through the view's image event.
  view->Layers(1)->PosX = 7;
  view->Update();
  EXPECT_EQ(list->ImageTopText(1), "Kind 0");
  EXPECT_EQ(list->ImageInfoText(1), "X: 7");
  EXPECT_EQ(list->ImageInfoText(0), "X: 0");
}

TEST_F(LayerListTest, ClickingARowMakesItsLayerCurrentAndNotifiesTheView) {
  addSquare(clRed);
  addSquare(clBlue);
  QSignalSpy notify(view.get(), &TImageView::OnLayerNotify);
  QSignalSpy selected(list.get(), &TImageLayerMView::OnLayerSelect);
  click(list->RowRect(1).center());
  EXPECT_EQ(view->LayersCurrent(), 1);
  EXPECT_EQ(list->SelectedImage(), 1);
  ASSERT_EQ(notify.count(), 1);
  EXPECT_EQ(notify[0][0].toInt(), 1);
  EXPECT_EQ(notify[0][1].toInt(), int(ielSelected));
  EXPECT_EQ(selected.count(), 1);
  // The same row again is a click on the current layer.
  click(list->RowRect(1).center());
  EXPECT_EQ(notify[1][1].toInt(), int(ielLeftClicked));
  // Without lvSelection clicks select nothing.
  list->SetLayerOptions(kAll & ~lvSelection);
  click(list->RowRect(0).center());
  EXPECT_EQ(view->LayersCurrent(), 1);
  EXPECT_EQ(notify.count(), 2);
  // Below the last row there is nothing to click.
  list->SetLayerOptions(kAll);
  click(QPoint(100, list->RowRect(2).bottom() + 5));
  EXPECT_EQ(view->LayersCurrent(), 1);
}

// With the view's multiple selection, Ctrl and Shift clicks select several rows; the layers'
// Selected flags are what the list shows, so a selection made in the view shows here too.
TEST_F(LayerListTest, CtrlAndShiftClicksSelectSeveralLayersWhenTheViewAllowsIt) {
  for (TColor c : {clRed, clBlue, clLime, clYellow}) addSquare(c);
  auto selectedLayers = [&] {
    std::vector<int> out;
    for (int i = 0; i < view->LayersCount(); ++i)
      if (view->Layers(i)->Selected) out.push_back(i);
    return out;
  };
  auto shownRows = [&] {
    std::vector<int> out;
    for (int r = 0; r < list->ImageCount(); ++r)
      if (list->IsRowSelected(r)) out.push_back(r);
    return out;
  };
  // Without the option a Ctrl click is a plain click: one row, no flags.
  click(list->RowRect(1).center());
  click(list->RowRect(3).center(), Qt::ControlModifier);
  EXPECT_EQ(shownRows(), (std::vector<int>{3}));
  EXPECT_TRUE(selectedLayers().empty());

  view->LayerOptions |= loAllowMultiSelect;
  click(list->RowRect(1).center());
  EXPECT_EQ(selectedLayers(), (std::vector<int>{1}));
  click(list->RowRect(3).center(), Qt::ControlModifier);
  EXPECT_EQ(selectedLayers(), (std::vector<int>{1, 3}));
  EXPECT_EQ(view->LayersCurrent(), 3);
  EXPECT_EQ(shownRows(), (std::vector<int>{1, 3}));
  click(list->RowRect(1).center(), Qt::ControlModifier);  // taken out again, and current
  EXPECT_EQ(selectedLayers(), (std::vector<int>{3}));
  EXPECT_EQ(view->LayersCurrent(), 1);
  // Shift: from the current row to the clicked one; the background row is never part of it.
  click(list->RowRect(3).center(), Qt::ShiftModifier);
  EXPECT_EQ(selectedLayers(), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(view->LayersCurrent(), 3);
  click(list->RowRect(0).center(), Qt::ShiftModifier);
  EXPECT_EQ(selectedLayers(), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(view->LayersCurrent(), 0);
  // A plain click selects the one layer.
  click(list->RowRect(4).center());
  EXPECT_EQ(selectedLayers(), (std::vector<int>{4}));
  // The view's own selection shows in the list.
  view->Layers(2)->Selected = true;
  list->Update();
  EXPECT_EQ(shownRows(), (std::vector<int>{2, 4}));
  // In the other order the rows still name the same layers.
  list->SetLayerOrder(ieloTopFirst);
  EXPECT_EQ(shownRows(), (std::vector<int>{0, 2}));
  click(list->RowRect(3).center(), Qt::ShiftModifier);  // rows 0 .. 3: layers 4 .. 1
  EXPECT_EQ(selectedLayers(), (std::vector<int>{1, 2, 3, 4}));
}

TEST_F(LayerListTest, UpAndDownMoveTheSelectionInDisplayOrder) {
  addSquare(clRed);
  addSquare(clBlue);  // current: 2
  list->SetLayerOrder(ieloTopFirst);
  list->setFocus();
  QTest::keyClick(list.get(), Qt::Key_Down);  // display row 0 is layer 2, row 1 layer 1
  EXPECT_EQ(view->LayersCurrent(), 1);
  QTest::keyClick(list.get(), Qt::Key_Down);
  QTest::keyClick(list.get(), Qt::Key_Down);  // stays on the last row
  EXPECT_EQ(view->LayersCurrent(), 0);
  QTest::keyClick(list.get(), Qt::Key_Up);
  EXPECT_EQ(view->LayersCurrent(), 1);
}

TEST_F(LayerListTest, TheButtonsShowHideAndLockLayers) {
  addSquare(clRed);
  QSignalSpy shown(list.get(), &TImageLayerMView::OnLayerVisibilityChange);
  QSignalSpy image(view.get(), &TImageView::OnImageChange);
  EXPECT_EQ(composed(10, 10), clRed);
  click(list->VisibilityButtonRect(1).center());
  EXPECT_FALSE(view->Layers(1)->Visible);
  EXPECT_EQ(composed(10, 10), clWhite);
  EXPECT_EQ(shown.count(), 1);
  EXPECT_GE(image.count(), 1);  // the view was told, so the window refreshes the page
  click(list->VisibilityButtonRect(1).center());
  EXPECT_TRUE(view->Layers(1)->Visible);
  EXPECT_EQ(composed(10, 10), clRed);

  click(list->LockButtonRect(1).center());
  EXPECT_TRUE(view->Layers(1)->Locked);
  EXPECT_EQ(composed(10, 10), clRed);
  click(list->LockButtonRect(1).center());
  EXPECT_FALSE(view->Layers(1)->Locked);
  // The buttons do not select, and without their options they are not there.
  EXPECT_EQ(view->LayersCurrent(), 1);
  list->SetLayerOptions(lvSelection);
  EXPECT_TRUE(list->VisibilityButtonRect(1).isEmpty());
  EXPECT_TRUE(list->LockButtonRect(1).isEmpty());
  // A hide from elsewhere (the layer panels) shows in the list after the view's update.
  view->Layers(1)->Visible = false;
  view->Update();
  list->SetLayerOptions(kAll);
  QAccessibleInterface* a = QAccessible::queryAccessibleInterface(list.get());
  ASSERT_TRUE(a);
  ASSERT_EQ(a->childCount(), 2);
  EXPECT_FALSE(a->child(1)->state().checked);
  EXPECT_TRUE(a->child(0)->state().checked);
  EXPECT_EQ(a->child(0)->text(QAccessible::Name), "Background");
}

TEST_F(LayerListTest, DraggingARowMovesItsLayerAndTheCompositionFollows) {
  const int red = addSquare(clRed, QRect(0, 0, 20, 20), "red");
  addSquare(clBlue, QRect(0, 0, 20, 20), "blue");
  const std::uint64_t redGuid = view->Layers(red)->Guid;
  EXPECT_EQ(composed(5, 5), clBlue);
  QSignalSpy moved(list.get(), &TImageLayerMView::OnLayerMove);
  // Background first: red is row 1; drop it below the last row, on top of the stack.
  drag(1, QPoint(100, list->RowRect(2).bottom() - 2));
  EXPECT_EQ(names(), (QStringList{"Background", "blue", "red"}));
  EXPECT_EQ(view->LayersStack().IndexOfGuid(redGuid), 2);
  EXPECT_EQ(composed(5, 5), clRed);
  ASSERT_EQ(moved.count(), 1);
  EXPECT_EQ(moved[0][0].toInt(), 1);
  EXPECT_EQ(moved[0][1].toInt(), 2);
  EXPECT_EQ(view->LayersCurrent(), 2);  // the dragged layer stays current
  // Nothing goes below the background, and the background does not move.
  drag(2, QPoint(100, 2));
  EXPECT_EQ(names(), (QStringList{"Background", "red", "blue"}));
  drag(0, QPoint(100, list->RowRect(2).bottom() - 2));
  EXPECT_EQ(names(), (QStringList{"Background", "red", "blue"}));
  // Without lvDragOrdering a drag only selects.
  list->SetLayerOptions(kAll & ~lvDragOrdering);
  drag(1, QPoint(100, list->RowRect(2).bottom() - 2));
  EXPECT_EQ(names(), (QStringList{"Background", "red", "blue"}));
  EXPECT_EQ(moved.count(), 2);
  // Top first, a row dropped into a gap lands there: the top row just above the background.
  list->SetLayerOptions(kAll);
  list->SetLayerOrder(ieloTopFirst);
  addSquare(clLime, QRect(0, 0, 20, 20), "green");
  EXPECT_EQ(names(), (QStringList{"green", "blue", "red", "Background"}));
  drag(0, QPoint(100, list->RowRect(3).top() + 3));
  EXPECT_EQ(names(), (QStringList{"blue", "red", "green", "Background"}));
  EXPECT_EQ(composed(5, 5), clBlue);
  drag(2, QPoint(100, 3));
  EXPECT_EQ(names(), (QStringList{"green", "blue", "red", "Background"}));
  EXPECT_EQ(composed(5, 5), clLime);
}

TEST_F(LayerListTest, ThumbnailsShowTheLayerAndFollowItsChanges) {
  addSquare(clRed, QRect(0, 0, 40, 20));
  QImage t = list->Thumbnail(1);
  ASSERT_FALSE(t.isNull());
  EXPECT_EQ(t.size(), QSize(64, 32));  // the layer's proportions
  EXPECT_EQ(QColor(t.pixel(10, 10)), QColor(Qt::red));
  // Pixels edited in place on the current layer show after the view's update.
  view->IEBitmap()->Fill(clBlue);
  view->Update();
  EXPECT_EQ(QColor(list->Thumbnail(1).pixel(10, 10)), QColor(Qt::blue));
  // A vector layer is drawn from its rendering.
  auto shape = CreateLayer(ielkShape);
  shape->SetWidth(30);
  shape->SetHeight(30);
  shape->FillColor = clLime;
  shape->BorderWidth = 0;
  static_cast<TIEShapeLayer&>(*shape).Shape = iesRectangle;
  view->LayersStack().Add(std::move(shape));
  EXPECT_EQ(QColor(list->Thumbnail(2).pixel(24, 24)), QColor(Qt::green));
  view->Layers(2)->FillColor = clYellow;
  view->Update();
  EXPECT_EQ(QColor(list->Thumbnail(2).pixel(24, 24)), QColor(Qt::yellow));
}

TEST_F(LayerListTest, FiftyLayersMakeOnlyTheThumbnailsThatChanged) {
  for (int i = 0; i < 50; ++i) addSquare(RGBColor(i * 5, 0, 0), QRect(0, 0, 40, 30), "L" + QString::number(i));
  list->Update();
  const int afterFill = list->ThumbnailRenders();
  EXPECT_EQ(afterFill, 51);
  // A name change and the update after it: only the current (work) layer's thumbnail again.
  view->Layers(20)->Name = "renamed";
  view->Update();
  EXPECT_EQ(list->ImageTopText(20), "renamed");
  EXPECT_EQ(list->ThumbnailRenders(), afterFill + 1);
  // Selecting, hiding and reordering keep every thumbnail.
  click(list->RowRect(10).center());
  click(list->VisibilityButtonRect(12).center());
  view->LayersStack().Move(30, 5);
  list->Update();
  const int before = list->ThumbnailRenders();
  EXPECT_LE(before, afterFill + 3);  // at most the work layer after each image change
  // A property that changes what one layer shows makes that one again.
  view->Layers(40)->Rotate = 30;
  view->LayersStack().SetLayersCurrent(0);
  list->Update();
  EXPECT_EQ(list->ThumbnailRenders(), before + 1);
}

TEST_F(LayerListTest, AViewThatGoesAwayLeavesAnEmptyList) {
  addSquare(clRed);
  EXPECT_EQ(list->ImageCount(), 2);
  view.reset();
  EXPECT_EQ(list->ImageCount(), 0);
  EXPECT_EQ(list->AttachedImageView(), nullptr);
  click(QPoint(10, 10));  // nothing to do, and no crash
  // Reattached to another view it shows that view's layers.
  TImageView other;
  other.LayersStack().Background().Allocate(4, 4);
  other.LayersStack().Add(CreateLayer(ielkText));
  list->SetAttachedImageView(&other);
  EXPECT_EQ(list->ImageCount(), 2);
  list->SetAttachedImageView(nullptr);
  EXPECT_EQ(list->ImageCount(), 0);
  other.LayersStack().Add(CreateLayer(ielkText));  // no longer listened to
  EXPECT_EQ(list->ImageCount(), 0);
}
