// The layer list of the window: where it sits, how each new page's view is attached, the
// designed texts, and that it follows the layer commands, undo, layer files and page switches;
// clicking it loads the layer panels and its buttons change the page.
#include <QGroupBox>
#include <QMouseEvent>
#include <QScrollArea>
#include <QTabWidget>
#include <QVBoxLayout>

#include "AppFixture.h"
#include "app/Form1Layers.h"
#include "platform/FakeServices.h"
#include "widgets/ImageLayerMView.h"

using namespace daubery;
using namespace daubery::test;
using namespace ie;

namespace {

class LayerListTest : public AppTest {
 protected:
  TImageLayerMView* list() { return form->LayerCtl().ImageLayerMView1; }
  void openPage(const char* name = "base.png", int w = 100, int h = 80, QColor c = QColor(10, 120, 200)) {
    fake->openAnswers.push_back(writeImage(name, w, h, c));
    ASSERT_TRUE(form->RunHandler("Open1Click"));
    ASSERT_NE(view(), nullptr);
  }
  void run(const char* handler) { ASSERT_TRUE(form->RunHandler(handler)) << handler; }
  void click(QPoint at) {
    QWidget* vp = list()->viewport();
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(at), vp->mapToGlobal(QPointF(at)), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(vp, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(at), vp->mapToGlobal(QPointF(at)), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(vp, &release);
  }
  QStringList tops() {
    QStringList out;
    for (int r = 0; r < list()->ImageCount(); ++r) out << list()->ImageTopText(r);
    return out;
  }
};

}  // namespace

TEST_F(LayerListTest, TheListHeadsTheLayersGroupAndIsAttachedToEachNewPage) {
  ASSERT_NE(list(), nullptr);
  EXPECT_EQ(list()->objectName(), "ImageLayerMView1");
  // In the "Layers" group, at its top (inside the slot the group keeps for it).
  QGroupBox* group = nullptr;
  for (QWidget* w = list()->parentWidget(); w && !group; w = w->parentWidget()) group = qobject_cast<QGroupBox*>(w);
  ASSERT_NE(group, nullptr);
  EXPECT_EQ(group->objectName(), "GroupBox5");
  EXPECT_EQ(group->title(), "Layers");
  // In the property column, below the brush and palette groups, above the flood tool.
  auto* col = qobject_cast<QVBoxLayout*>(form->Props().ScrollBox1->widget()->layout());
  ASSERT_NE(col, nullptr);
  const int at = col->indexOf(group);
  auto indexOf = [&](const char* name) {
    return col->indexOf(form->Props().ScrollBox1->widget()->findChild<QWidget*>(name));
  };
  EXPECT_GT(at, indexOf("GroupBoxBrush2"));
  EXPECT_LT(at, indexOf("GroupBoxFloodTool1"));
  // No page: an empty list.
  EXPECT_EQ(list()->ImageCount(), 0);
  openPage();
  EXPECT_EQ(list()->AttachedImageView(), view());
  EXPECT_EQ(list()->LayerOptions(), lvSelection | lvVisibilityButton | lvLockButton | lvDragOrdering);
  EXPECT_EQ(list()->LayerOrder(), ieloBackgroundFirst);
  EXPECT_EQ(list()->TextMargin(), 4);
  // The designed texts.
  ASSERT_EQ(list()->ImageCount(), 1);
  EXPECT_EQ(list()->ImageTopText(0), "Kind: Image     Name: Background");
  EXPECT_EQ(list()->ImageInfoText(0), "X: 0     Y: 0     Width: 100     Height: 80");
}

TEST_F(LayerListTest, TheListFollowsTheLayerCommandsAndUndo) {
  openPage();
  run("AddTextLayer1Click");
  run("AddShapeLayer1Click");
  EXPECT_EQ(tops(), (QStringList{"Kind: Image     Name: Background", "Kind: Text     Name: Text Layer 1",
                                 "Kind: Shape     Name: Shape Layer 2"}));
  EXPECT_EQ(list()->SelectedImage(), 2);
  run("RemoveLayer1Click");
  EXPECT_EQ(list()->ImageCount(), 2);
  EXPECT_EQ(list()->SelectedImage(), 1);
  run("AddLayer1Click");
  EXPECT_EQ(list()->ImageTopText(2), "Kind: Image     Name: Image Layer 4");
  run("MergeAllLayers1Click");
  EXPECT_EQ(tops(), QStringList{"Kind: Image     Name: Background"});

  // An operation and its undo change the background's thumbnail each time.
  const QColor before = list()->Thumbnail(0).pixelColor(20, 20);
  run("Grayscale1Click");
  const QColor grey = list()->Thumbnail(0).pixelColor(20, 20);
  EXPECT_NE(grey, before);
  EXPECT_EQ(grey.red(), grey.blue());
  run("Undo1Click");
  EXPECT_EQ(list()->Thumbnail(0).pixelColor(20, 20), before);
  run("Redo1Click");
  EXPECT_EQ(list()->Thumbnail(0).pixelColor(20, 20), grey);
}

TEST_F(LayerListTest, ClickingARowSelectsTheLayerAndLoadsItsPanels) {
  openPage();
  run("AddShapeLayer1Click");
  view()->CurrentLayer()->BorderColor = clRed;
  view()->SetLayersCurrent(0);
  EXPECT_NE(form->LayerCtl().LayerBorderColor1, clRed);
  click(list()->RowRect(1).center());
  EXPECT_EQ(view()->LayersCurrent(), 1);
  EXPECT_EQ(form->LayerCtl().LayerBorderColor1, clRed);  // LoadShapeLayerControls ran
  EXPECT_TRUE(fake->exceptions.empty());
}

TEST_F(LayerListTest, TheButtonsChangeThePageAndItsFrame) {
  openPage();
  auto l = std::make_unique<TIEImageLayer>(TIEBitmap(100, 80));
  l->Bitmap.Fill(clRed);
  view()->LayersStack().Add(std::move(l));
  view()->Update();
  form->UpdateSelectedFrame();
  view()->IEBitmap()->Modified = false;
  auto frame = [&] {
    return form->Frames().ImageMView1->IEBitmap(form->Frames().ImageMView1->SelectedImage()).GetPixel(50, 40);
  };
  EXPECT_EQ(frame().r, 255);
  click(list()->VisibilityButtonRect(1).center());
  EXPECT_FALSE(view()->Layers(1)->Visible);
  EXPECT_TRUE(view()->IEBitmap()->Modified);
  EXPECT_EQ(frame().b, 200);  // the page's own colour shows again
  click(list()->LockButtonRect(1).center());
  EXPECT_TRUE(view()->Layers(1)->Locked);
}

TEST_F(LayerListTest, TheListFollowsPageSwitchesClosingAndLayerFiles) {
  openPage("one.png", 100, 80);
  run("AddTextLayer1Click");
  openPage("two.png", 50, 40);
  TImageView* second = view();
  EXPECT_EQ(list()->AttachedImageView(), second);
  EXPECT_EQ(list()->ImageCount(), 1);
  // The user picks the first tab; the program picks the second.
  form->Docs().PageControl1->setCurrentIndex(0);
  EXPECT_EQ(list()->ImageCount(), 2);
  EXPECT_EQ(list()->AttachedImageView(), form->ViewOfPage(0));
  form->SetActivePageIndex(1);
  EXPECT_EQ(list()->AttachedImageView(), second);

  // A layer file opens as a page of its own, and the list shows its layers.
  form->SetActivePageIndex(0);
  const QString path = dir.filePath("doc.ien");
  fake->saveAnswers.push_back(SaveDialogResult(path));
  run("SaveLayers1Click");
  fake->openAnswers.push_back(path);
  run("OpenLayers1Click");
  ASSERT_EQ(form->PageCount(), 3);
  EXPECT_EQ(list()->AttachedImageView(), view());
  EXPECT_EQ(tops(), (QStringList{"Kind: Image     Name: Background", "Kind: Text     Name: Text Layer 1"}));

  // Closing pages leaves the list on the page that becomes active, and empty at the end.
  while (form->PageCount() > 0) {
    form->Close1Click();
    QApplication::processEvents();
    EXPECT_EQ(list()->AttachedImageView(), form->PageCount() ? view() : nullptr);
  }
  EXPECT_EQ(list()->ImageCount(), 0);
  EXPECT_TRUE(fake->exceptions.empty());
}
