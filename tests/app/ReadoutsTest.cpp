// The window's readouts and command states follow every change at once: edits, undo, zooms by
// any means, frame clicks, removed frames and new pages; the open dialog keeps its folder and
// filter; failed opens and saves say which file and why.
#include <QLabel>
#include <QLineEdit>
#include <QSlider>
#include <QTest>
#include <QWheelEvent>

#include "AppFixture.h"
#include "app/Form1Documents.h"

namespace daubery::test {

using namespace ie;

namespace {

const QString kOpenBody = "There was an error opening the image.  The image can not be opened.";
const QString kSaveBody = "There was an error saving the image.  The image was not be saved.";

class ReadoutsTest : public AppTest {
 protected:
  TImageView* open(const QString& path) {
    fake->openAnswers.push_back(path);
    EXPECT_TRUE(form->RunHandler("Open1Click"));
    return view();
  }
  QPoint at(TImageView* v, double x, double y) { return v->CanvasToScreen(QPointF(x, y)).toPoint(); }
  void wheel(TImageView* v, int delta, Qt::KeyboardModifiers mods) {
    const QPointF pos(v->viewport()->width() / 2.0, v->viewport()->height() / 2.0);
    QWheelEvent e(pos, v->viewport()->mapToGlobal(pos), QPoint(), QPoint(0, delta), Qt::NoButton, mods,
                  Qt::NoScrollPhase, false);
    QApplication::sendEvent(v->viewport(), &e);
  }
  QString zoomText(double z) { return "Zoom: " + QLocale().toString(z, 'f', 1) + "%"; }
};

}  // namespace

// Each change is followed by no mouse move: the states must be right straight after it.
TEST_F(ReadoutsTest, SaveAndUndoFollowEachEditAndUndoAtOnce) {
  // A command by its handler, or one click of a tool button's tool at (20, 20).
  const struct {
    const char* what;
    const char* handler;
    const char* tool;
  } edits[] = {
      {"an enhancement", "AutoEnhance2Click", nullptr},
      {"a flip", "FlipHorizontal1Click", nullptr},
      {"one click of the flood fill", nullptr, "FloodFillTool1"},
      {"one click of the brush", nullptr, "BrushTool1"},
  };
  int n = 0;
  for (const auto& e : edits) {
    TImageView* v = open(writeImage(QString("page%1.png").arg(n++), 60, 40, QColor(90, 140, 30)));
    ASSERT_NE(v, nullptr);
    v->SetZoom(100);
    EXPECT_FALSE(enabled("Save1")) << e.what;
    if (e.handler) {
      form->RunHandler(e.handler);
    } else {
      button(e.tool)->click();
      QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, at(v, 20.5, 20.5));
    }
    ASSERT_TRUE(v->Proc().CanUndo()) << e.what;
    EXPECT_TRUE(enabled("Save1")) << e.what;
    EXPECT_TRUE(enabled("Undo1")) << e.what;
    form->Undo1Click();
    EXPECT_FALSE(enabled("Save1")) << e.what;
    EXPECT_FALSE(enabled("Undo1")) << e.what;
    EXPECT_TRUE(enabled("Redo1")) << e.what;
    form->Redo1Click();
    EXPECT_TRUE(enabled("Save1")) << e.what;
    button("NoTools1")->click();
  }
}

TEST_F(ReadoutsTest, CropFollowsTheSelectionAtOnce) {
  TImageView* v = open(writeImage("a.png", 60, 40));
  ASSERT_NE(v, nullptr);
  QApplication::processEvents();
  v->SetZoom(100);
  EXPECT_FALSE(enabled("Crop2"));
  // A rectangle drawn with the selection tool, the pointer still where the drag ended.
  button("Selection1")->click();
  QWidget* vp = v->viewport();
  QTest::mousePress(vp, Qt::LeftButton, {}, at(v, 5, 5));
  QTest::mouseMove(vp, at(v, 20, 15));
  QTest::mouseMove(vp, at(v, 30, 25));
  QTest::mouseRelease(vp, Qt::LeftButton, {}, at(v, 30, 25));
  ASSERT_TRUE(v->Selected());
  EXPECT_TRUE(enabled("Crop2"));
  button("SelectNone1")->click();
  ASSERT_FALSE(v->Selected());
  EXPECT_FALSE(enabled("Crop2"));
}

TEST_F(ReadoutsTest, TheZoomTextsFollowEveryZoom) {
  TImageView* v = open(writeImage("a.png", 400, 300));
  ASSERT_NE(v, nullptr);
  QSlider* slider = form->Bar().TrackBarZoom1;
  QLineEdit* box = form->Bar().EditZoom1;

  wheel(v, 120, Qt::ControlModifier);
  EXPECT_EQ(form->PanelText(3), zoomText(v->Zoom()));
  EXPECT_EQ(box->text(), QString::number(slider->value()));
  EXPECT_EQ(slider->value(), int(std::nearbyint(v->Zoom())));

  slider->setValue(230);
  EXPECT_DOUBLE_EQ(v->Zoom(), 230);
  EXPECT_EQ(form->PanelText(3), zoomText(230));
  EXPECT_EQ(box->text(), "230");

  // Enter in the zoom box zooms to the percent typed and ends fitting; a text that is no zoom
  // puts the view's zoom back in the box.
  box->setText("150");
  QTest::keyClick(box, Qt::Key_Return);
  EXPECT_DOUBLE_EQ(v->Zoom(), 150);
  EXPECT_EQ(slider->value(), 150);
  EXPECT_EQ(form->PanelText(3), zoomText(150));
  EXPECT_EQ(form->Bar().Fit1->State(), tssOff);
  box->setText("big");
  QTest::keyClick(box, Qt::Key_Return);
  EXPECT_DOUBLE_EQ(v->Zoom(), 150);
  EXPECT_EQ(box->text(), "150");

  // Another page at another zoom; going back by its tab or its frame shows this page's zoom.
  v->SetZoom(100);
  ASSERT_NE(open(writeImage("b.png", 400, 300)), nullptr);
  form->Bar().Fit1->SetState(tssOff);
  view()->SetZoom(300);
  ASSERT_EQ(slider->value(), 300);
  form->Docs().PageControl1->setCurrentIndex(0);
  EXPECT_EQ(slider->value(), 100);
  EXPECT_EQ(box->text(), "100");
  EXPECT_EQ(form->PanelText(3), zoomText(100));
  view()->SetZoom(100);
  form->ViewOfPage(1)->SetZoom(300);
  form->ImageMView1ImageSelect(1);
  EXPECT_EQ(slider->value(), 300);
  form->ImageMView1ImageSelect(0);
  EXPECT_EQ(slider->value(), 100);
  EXPECT_EQ(form->PanelText(3), zoomText(100));
}

TEST_F(ReadoutsTest, FrameClicksRemovedFramesAndNewPagesLeaveNoStaleTexts) {
  const QString a = writeImage("a.png", 30, 20), b = writeImage("b.png", 40, 20), c = writeImage("c.png", 50, 20);
  addFrame(a);
  addFrame(b);
  ASSERT_EQ(form->PanelText(10), "Frame: 2");

  // A click on a frame shows its page, and the status bar tells that frame and page.
  form->Frames().ImageMView1->setFocus();
  QTest::mouseClick(form->Frames().ImageMView1->viewport(), Qt::LeftButton, {},
                    form->Frames().ImageMView1->ThumbnailRect(0).center());
  ASSERT_EQ(form->Docs().PageControl1->currentIndex(), 0);
  EXPECT_EQ(form->PanelText(10), "Frame: 1");
  EXPECT_EQ(form->PanelText(11), "Width: 30");

  // The pixel information of one page is not carried to a page made afterwards.
  TImageView* v = view();
  QApplication::processEvents();  // the window laid out, so the picture stays where it is
  v->SetZoom(100);
  QTest::mouseMove(v->viewport(), v->CanvasToScreen(QPointF(3.5, 4.5)).toPoint());
  ASSERT_TRUE(form->Props().LabelX1->text().startsWith("X: "));
  ASSERT_TRUE(form->PanelText(7).startsWith("Column: "));
  addFrame(c);
  EXPECT_EQ(form->Props().LabelX1->text(), "X:");
  EXPECT_EQ(form->Props().LabelY1->text(), "Y:");
  EXPECT_EQ(form->PanelText(7), "");
  EXPECT_EQ(form->PanelText(8), "");

  // Removing the page of the file the caption names: the caption names the page now shown.
  ASSERT_EQ(form->windowTitle(), "Daubery- " + c);
  form->RemoveFrame1Click();
  const int shown = form->Docs().PageControl1->currentIndex();
  ASSERT_GE(shown, 0);
  EXPECT_EQ(form->windowTitle(), "Daubery- " + form->Frames().ImageMView1->ImageFileName(shown));
  EXPECT_NE(form->windowTitle(), "Daubery- " + c);
}

TEST_F(ReadoutsTest, TheOpenDialogKeepsTheFolderAddFrameGaveItAndTheFilterChosen) {
  // "Add Frame" gives the dialog the Pictures folder; "Open" starts there too, even when
  // "Add Frame" was cancelled.
  form->AddFrame1Click();
  ASSERT_EQ(fake->openOptions.size(), 1u);
  const QString pictures = fake->openOptions[0].initialDir;
  EXPECT_FALSE(pictures.isEmpty());
  form->Open1Click();
  ASSERT_EQ(fake->openOptions.size(), 2u);
  EXPECT_EQ(fake->openOptions[1].initialDir, pictures);

  // The entry the user picks and the folder of the file chosen are there at the next showing.
  fake->openFilterIndex = 4;
  open(writeImage("a.png", 10, 10));
  fake->openFilterIndex = 0;
  form->Open1Click();
  ASSERT_EQ(fake->openOptions.size(), 4u);
  EXPECT_EQ(fake->openOptions[3].filterIndex, 4);
  EXPECT_EQ(QDir(fake->openOptions[3].initialDir), QDir(dir.path()));
}

TEST_F(ReadoutsTest, FailedOpensAndSavesNameTheFileAndTheReason) {
  // A name from the command line that is no file.
  const QString missing = dir.filePath("missing.png");
  form->OpenFiles({missing, dir.path()});
  ASSERT_EQ(fake->notifications.size(), 2u);
  for (const Notification& n : fake->notifications) {
    EXPECT_EQ(n.title, "Error Opening Image");
    EXPECT_TRUE(n.alertBody.startsWith(kOpenBody)) << n.alertBody.toStdString();
  }
  EXPECT_TRUE(fake->notifications[0].bodyText().contains(missing));
  EXPECT_TRUE(fake->notifications[0].bodyText().contains("no such file"));
  EXPECT_TRUE(fake->notifications[1].bodyText().contains("folder"));

  // A file that cannot be read tells what the reader found.
  const QString bad = dir.filePath("bad.png");
  {
    QFile f(bad);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not a picture at all");
  }
  fake->notifications.clear();
  open(bad);
  ASSERT_EQ(fake->notifications.size(), 1u);
  EXPECT_TRUE(fake->notifications[0].alertBody.startsWith(kOpenBody));
  EXPECT_TRUE(fake->notifications[0].bodyText().contains(bad));
  EXPECT_GT(fake->notifications[0].bodyText().size(), kOpenBody.size() + bad.size() + 4);

  // "SaveAs" under a name whose extension no format has writes nothing and says so.
  ASSERT_NE(open(writeImage("a.png", 10, 10)), nullptr);
  fake->notifications.clear();
  const QString odd = dir.filePath("picture.xyz");
  fake->saveAnswers.push_back(SaveDialogResult(odd));
  form->SaveAs1Click();
  EXPECT_FALSE(QFileInfo::exists(odd));
  ASSERT_EQ(fake->notifications.size(), 1u);
  EXPECT_EQ(fake->notifications[0].title, "Error Saving Image");
  EXPECT_TRUE(fake->notifications[0].alertBody.startsWith(kSaveBody));
  EXPECT_TRUE(fake->notifications[0].bodyText().contains(odd));
  EXPECT_TRUE(fake->notifications[0].bodyText().contains("extension"));
}

TEST_F(ReadoutsTest, StatusPanelsShowTheirWholeTextsInsideTheWindow) {
  const int designed[17] = {250, 200, 100, 100, 100, 150, 175, 100, 100, 100, 100, 100, 100, 100, 100, 100, 50};
  ASSERT_NE(open(writeImage("a.png", 1234, 567)), nullptr);
  view()->IEBitmap()->Modified = true;
  form->UpdateStatusBar();
  ASSERT_EQ(form->PanelText(2), "Color: RGB24-bit");
  ASSERT_EQ(form->PanelText(13), "Modified");
  for (int width : {1600, 1100, 1900}) {
    form->resize(width, 900);
    QApplication::processEvents();
    QApplication::processEvents();
    const QRect window = form->rect();
    // Panels 14 to 16 are never written and take no room.
    for (int i = 0; i < 14; ++i) {
      auto* panel = form->findChild<QLabel*>(QString("StatusPanel%1").arg(i));
      ASSERT_NE(panel, nullptr);
      EXPECT_GE(form->PanelWidth(i), designed[i]) << i;
      // The whole text fits, and the panel lies inside the window.
      EXPECT_LE(panel->fontMetrics().horizontalAdvance(panel->text()), panel->contentsRect().width())
          << i << " " << panel->text().toStdString();
      const QRect r(panel->mapTo(form.get(), QPoint(0, 0)), panel->size());
      EXPECT_TRUE(window.contains(r)) << width << ": panel " << i << " at " << r.x() << "," << r.y() << " " << r.width()
                                      << "x" << r.height() << " in " << window.width() << "x" << window.height();
      EXPECT_TRUE(panel->isVisible()) << i;
    }
  }
}

}  // namespace daubery::test
