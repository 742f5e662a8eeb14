// The Resample and Resize dialogs: their designed controls, the link rules between them, the
// preview with its own undo, Reset, Apply, Undo and Cancel against the document.
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "DialogFixture.h"
#include "dialogs/ResampleDialog.h"
#include "imaging/proc/ops/Operations.h"
#include "platform/Services.h"
#include "widgets/controls/ToggleSwitch.h"

using namespace daubery;
using namespace daubery::test;
using namespace ie;

namespace {

// Runs the Resample and Resize dialogs against a fake host whose document is 100 x 80 unless a
// test replaces it. A test opens a dialog, works its controls, and then compares three separate
// states: the result view inside the dialog, the host's document, and the document's undo list.
// Previews may change only the first; Apply carries the result over to the document, and Undo or
// Cancel takes it back. The document has to be in place before the dialog is opened, because
// opening loads from it.
class ResizeDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ensureApp();
    setDocument(*host.view, gradient(100, 80));
  }
  // Builds either dialog the way the tests need it: loaded first, then shown. The pending events
  // are processed before returning because activation fills the size fields. The dialog keeps
  // using the host, which as a fixture member outlives the test's local pointer.
  template <class D>
  std::unique_ptr<D> open() {
    auto d = std::make_unique<D>(&host);
    d->LoadFrom(*host.view);
    d->show();
    QApplication::processEvents();
    return d;
  }
  // Size of the bitmap on show, which for a large document is a reduced copy. The dialog's
  // ResultSize() gives the full size.
  QSize resultSize(TFormResizeBase& d) { return d.ImageView2->IEBitmap()->Rect().size(); }
  QSize documentSize() { return host.view->IEBitmap()->Rect().size(); }
  FakeHost host;
};

TEST_F(ResizeDialogTest, DesignedControls) {
  // Both dialogs are held through their common base, so one list of checks covers the controls
  // they share.
  for (bool resample : {true, false}) {
    SCOPED_TRACE(resample ? "Resample" : "Resize");
    std::unique_ptr<TFormResizeBase> d;
    if (resample)
      d = open<TFormResample>();
    else
      d = open<TFormResize>();
    EXPECT_EQ(d->windowTitle(), resample ? "Resample" : "Resize");
    EXPECT_EQ(d->Label4->text(), "Original");
    EXPECT_EQ(d->Result1->text(), "Result");
    EXPECT_EQ(d->Size1->title(), "Size");
    EXPECT_EQ(d->RadioGroup1->title(), "Popular Sizes");
    // An assertion rather than an expectation, since button(15) is dereferenced below.
    ASSERT_EQ(d->RadioGroup1Items->buttons().size(), 16);
    EXPECT_EQ(d->RadioGroup1Items->button(0)->text(), "320 x 568");
    EXPECT_EQ(d->RadioGroup1Items->button(15)->text(), "2560 x 1600");
    EXPECT_EQ(d->ComboBoxResampleFilter1->count(), 7);
    EXPECT_EQ(d->ComboBoxResampleFilter1->itemText(5), "Lanczos3");
    EXPECT_EQ(d->ComboBoxResampleFilter1->currentIndex(), 0);
    EXPECT_EQ(d->ComboBoxHorzontalAlignment1->itemText(2), "Right");
    EXPECT_EQ(d->ComboBoxVerticalAlignment1->itemText(2), "Bottom");
    EXPECT_TRUE(d->Center1->isChecked());
    EXPECT_FALSE(d->Proportional1->isChecked());
    EXPECT_EQ(d->View1ItemIndex(), 1);
    EXPECT_EQ(d->Preview1->toolTip(), "Preview the change");
    EXPECT_EQ(d->Reset1->toolTip(), "Reset the result image to the original image");
    EXPECT_EQ(d->Undo1->toolTip(), "Undo the last change");
    EXPECT_EQ(d->Apply1->toolTip(), "Apply the change to the full image");
    EXPECT_FALSE(d->Undo1->isEnabled());
    EXPECT_EQ(d->LockPreview1->State(), tssOn);
    EXPECT_EQ(d->LabelLockPreview1->text(), "Lock Preview");
    EXPECT_EQ(d->Width1->minimum(), 1);
    EXPECT_EQ(d->Width1->maximum(), 50000);
    // Activation reads the starting size into the fields.
    EXPECT_EQ(d->AOrgWidth, 100);
    EXPECT_EQ(d->Width1->Position(), 100);
    EXPECT_EQ(d->Height1->Position(), 80);
    EXPECT_EQ(d->Dimensions1->text(), "Dimensions: 100 pixels x 80 pixels");
    EXPECT_FALSE(d->Applied);
  }
}

TEST_F(ResizeDialogTest, PopularSizeWithLockPreviewPreviewsAtOnce) {
  auto d = open<TFormResample>();
  d->Proportional1->setChecked(true);
  // No click on Preview1 follows: with the lock on, choosing a size is enough to update the result
  // view.
  d->RadioGroup1Items->button(12)->click();  // 1920 x 1080
  // The link has to go off, or a width of 1920 on a 100 x 80 image would force the height to 1920
  // * 80 / 100 = 1536 instead of 1080.
  EXPECT_FALSE(d->Proportional1->isChecked());
  EXPECT_EQ(d->WidthEdit1->text(), "1,920");
  EXPECT_EQ(d->HeightEdit1->text(), "1,080");
  EXPECT_EQ(resultSize(*d), QSize(1920, 1080));
  EXPECT_EQ(d->Dimensions2->text(), "Dimensions: 1,920 pixels x 1,080 pixels");
  EXPECT_TRUE(d->Undo1->isEnabled());
  // A preview stays in the dialog; the document keeps its size until Apply.
  EXPECT_EQ(documentSize(), QSize(100, 80));
}

TEST_F(ResizeDialogTest, LockPreviewOffOnlyFillsTheFields) {
  auto d = open<TFormResample>();
  // The lock starts on, so this click turns it off, and the Preview button is disabled with it.
  d->LockPreview1->click();
  EXPECT_FALSE(d->Preview1->isEnabled());
  d->RadioGroup1Items->button(2)->click();  // 640 x 480
  EXPECT_EQ(d->Width1->Position(), 640);
  EXPECT_EQ(resultSize(*d), QSize(100, 80));
  d->LockPreview1->click();
  EXPECT_TRUE(d->Preview1->isEnabled());
}

TEST_F(ResizeDialogTest, ProportionalLinksTheFieldsInResampleOnly) {
  auto d = open<TFormResample>();
  d->Proportional1->setChecked(true);
  d->Width1->SetPosition(50);
  // The original ratio of 100 : 80 gives 50 * 80 / 100 = 40.
  EXPECT_EQ(d->Height1->Position(), 40);
  d->Height1->SetPosition(160);
  // The link works from the height too: 160 * 100 / 80 = 200.
  EXPECT_EQ(d->Width1->Position(), 200);
  auto r = open<TFormResize>();
  r->Proportional1->setChecked(true);
  r->Width1->SetPosition(50);
  // Resize leaves the height at the document's 80 even with the box checked.
  EXPECT_EQ(r->Height1->Position(), 80);
}

TEST_F(ResizeDialogTest, PreviewsBuildOnEachOtherAndUndoStepsBack) {
  auto d = open<TFormResample>();
  d->ComboBoxResampleFilter1->setCurrentIndex(5);
  d->Width1->SetPosition(50);
  d->Height1->SetPosition(40);
  d->Preview1->click();
  EXPECT_EQ(resultSize(*d), QSize(50, 40));
  // This second preview adds its own undo step, so the first Undo returns to 50 x 40 and not
  // straight to the original.
  d->Width1->SetPosition(25);
  d->Height1->SetPosition(20);
  d->Preview1->click();
  EXPECT_EQ(resultSize(*d), QSize(25, 20));
  d->Undo1->click();
  EXPECT_EQ(resultSize(*d), QSize(50, 40));
  EXPECT_TRUE(d->Undo1->isEnabled());
  d->Undo1->click();
  EXPECT_EQ(resultSize(*d), QSize(100, 80));
  EXPECT_FALSE(d->Undo1->isEnabled());
  EXPECT_EQ(d->Dimensions2->text(), "Dimensions: 100 pixels x 80 pixels");
  EXPECT_EQ(documentSize(), QSize(100, 80));
  // The previews' undo steps are kept apart from the document's list, which must stay empty.
  EXPECT_EQ(host.view->Proc().UndoCount(), 0);
}

TEST_F(ResizeDialogTest, ResizePlacesByTheAlignments) {
  TIEBitmap red(100, 100);
  red.Fill(clRed);
  // Replaced before the dialog opens, so that it is loaded with the red square.
  setDocument(*host.view, red);
  auto d = open<TFormResize>();
  // Centred across and set at the bottom: the square starts at column (200 - 100) / 2 = 50 and at
  // row 150 - 100 = 50, so it covers 50 to 149 both ways.
  d->ComboBoxHorzontalAlignment1->setCurrentIndex(1);
  d->ComboBoxVerticalAlignment1->setCurrentIndex(2);
  d->Width1->SetPosition(200);
  d->Height1->SetPosition(150);
  d->Preview1->click();
  const TIEBitmap& b = *d->ImageView2->IEBitmap();
  ASSERT_EQ(b.Rect().size(), QSize(200, 150));
  // The first two points are opposite corners of the square; the next two lie one pixel outside
  // its left and top edges, so a placement off by one fails.
  EXPECT_EQ(b.GetColor(50, 50), clRed);
  EXPECT_EQ(b.GetColor(149, 149), clRed);
  EXPECT_EQ(b.GetColor(49, 149), clWhite);
  EXPECT_EQ(b.GetColor(100, 49), clWhite);
}

TEST_F(ResizeDialogTest, ApplyThenCancelRestoresTheDocument) {
  // A copy by value, because Apply changes the host's bitmap.
  const TIEBitmap before = *host.view->IEBitmap();
  auto d = open<TFormResample>();
  d->RadioGroup1Items->button(1)->click();  // 320 x 240
  d->Apply1->click();
  EXPECT_TRUE(d->Applied);
  EXPECT_EQ(documentSize(), QSize(320, 240));
  EXPECT_TRUE(host.view->IEBitmap()->Modified);
  // Only Apply adds to the document's undo list; the preview made by the size button does not
  // count.
  EXPECT_EQ(host.view->Proc().UndoCount(), 1);
  EXPECT_TRUE(host.undoEnabled);
  EXPECT_EQ(host.panel2, "Dimensions: 320 pixels x 240 pixels");
  // A second Apply, then Cancel: back to the state before the first.
  d->RadioGroup1Items->button(2)->click();
  d->Apply1->click();
  // One Cancel has to take back both Applies, 320 x 240 and 640 x 480.
  d->Cancel1->click();
  EXPECT_EQ(d->result(), mrCancel);
  // Compares pixels, as scaling back to 100 x 80 would give the right size but not the same
  // picture.
  EXPECT_TRUE(host.view->IEBitmap()->SamePixels(before));
  EXPECT_EQ(host.panel2, "Dimensions: 100 pixels x 80 pixels");
}

TEST_F(ResizeDialogTest, CancelWithoutApplyLeavesTheDocument) {
  auto d = open<TFormResize>();
  d->RadioGroup1Items->button(1)->click();
  // Escape must act as the Cancel button does. A preview exists at this point, but nothing was
  // applied.
  QTest::keyClick(d.get(), Qt::Key_Escape);
  EXPECT_EQ(d->result(), mrCancel);
  EXPECT_EQ(documentSize(), QSize(100, 80));
  EXPECT_EQ(host.view->Proc().UndoCount(), 0);
  // Still empty because the host was given no new size to show.
  EXPECT_TRUE(host.panel2.isEmpty());
}

TEST_F(ResizeDialogTest, UndoAfterApplyNeverGoesPastTheOpeningState) {
  host.view->Proc().SaveUndo("Earlier 1");  // an entry of the document from before the dialog
  auto d = open<TFormResample>();
  d->RadioGroup1Items->button(1)->click();
  d->Apply1->click();
  // The earlier entry plus the one from Apply. The dialog may take back only its own, so the count
  // can fall to 1 but no further.
  EXPECT_EQ(host.view->Proc().UndoCount(), 2);
  d->Undo1->click();
  EXPECT_EQ(documentSize(), QSize(100, 80));
  EXPECT_EQ(host.view->Proc().UndoCount(), 1);
  d->Undo1->click();  // nothing more of this dialog's to take back
  EXPECT_EQ(host.view->Proc().UndoCount(), 1);
  EXPECT_EQ(host.view->Proc().UndoCaptions(0), "Earlier 1");
}

TEST_F(ResizeDialogTest, ResetStartsOverAndClearsApplied) {
  auto d = open<TFormResample>();
  d->ComboBoxResampleFilter1->setCurrentIndex(3);
  d->RadioGroup1Items->button(1)->click();
  d->Apply1->click();
  d->Reset1->click();
  EXPECT_FALSE(d->Applied);
  EXPECT_EQ(resultSize(*d), QSize(100, 80));
  EXPECT_EQ(d->ComboBoxResampleFilter1->currentIndex(), 0);
  // -1 means that no popular size is marked any more.
  EXPECT_EQ(d->RadioGroup1ItemIndex(), -1);
  EXPECT_EQ(d->Width1->Position(), 100);
  EXPECT_TRUE(d->Undo1->isEnabled());  // the result's own undo list is kept
}

TEST_F(ResizeDialogTest, NoDocumentMeansApplyAndUndoDoNothing) {
  auto d = open<TFormResample>();
  d->RadioGroup1Items->button(1)->click();
  // Set after the preview, so there is a result to apply and an undo step to take, and only the
  // document is absent.
  host.noDocument = true;
  d->Apply1->click();
  EXPECT_FALSE(d->Applied);
  d->Undo1->click();
  EXPECT_EQ(resultSize(*d), QSize(320, 240));  // Undo looks up the document first
}

TEST_F(ResizeDialogTest, ViewModeAndLinkedZoom) {
  auto d = open<TFormResample>();
  d->View1Zoom->click();
  EXPECT_DOUBLE_EQ(d->ImageView1->Zoom(), 100);
  EXPECT_DOUBLE_EQ(d->ImageView2->Zoom(), 100);
  // Zoom mode lets the mouse both zoom and scroll; Fit leaves scrolling only.
  EXPECT_EQ(d->ImageView1->MouseInteractGeneral, miZoom | miScroll);
  d->View1Fit->click();
  EXPECT_EQ(d->ImageView2->MouseInteractGeneral, miScroll);
  d->ImageView1->SetZoom(250);
  // The link runs in both directions. The zooms are equal because a document this small is shown
  // unreduced in both views.
  EXPECT_DOUBLE_EQ(d->ImageView2->Zoom(), 250);
  d->ImageView2->SetZoom(50);
  EXPECT_DOUBLE_EQ(d->ImageView1->Zoom(), 50);
  // Center1 starts checked, so the click clears it, for both views at once.
  d->Center1->click();
  EXPECT_FALSE(d->ImageView1->Center());
  EXPECT_FALSE(d->ImageView2->Center());
}

// Clicks in the views zoom them: the view sends its zoom events, the dialog's handlers set the
// cursors, and the other view follows the zoom.
TEST_F(ResizeDialogTest, ClicksZoomAndTheLinkedViewFollows) {
  // Pixmap cursors share one shape value, so their images are compared as well.
  const auto same = [](const QCursor& a, const QCursor& b) {
    return a.shape() == b.shape() && a.pixmap().toImage() == b.pixmap().toImage();
  };
  for (bool resample : {true, false}) {
    std::unique_ptr<TFormResizeBase> d;
    if (resample)
      d = open<TFormResample>();
    else
      d = open<TFormResize>();
    // Starts both views at 100 % in the mode where clicks zoom; the comparisons with 100 below
    // rely on it.
    d->View1Zoom->click();
    ASSERT_EQ(d->ImageView2->MouseInteractGeneral, miZoom | miScroll);
    int zoomsIn = 0, zoomsOut = 0;
    QObject::connect(d->ImageView2, &TImageView::OnZoomIn, [&](double&) { ++zoomsIn; });
    QObject::connect(d->ImageView2, &TImageView::OnZoomOut, [&](double&) { ++zoomsOut; });
    QWidget* result = d->ImageView2->viewport();
    const QPoint middle = result->rect().center();

    QTest::mouseClick(result, Qt::RightButton, {}, middle);
    EXPECT_EQ(zoomsOut, 1);
    EXPECT_LT(d->ImageView2->Zoom(), 100);
    EXPECT_DOUBLE_EQ(d->ImageView1->Zoom(), d->ImageView2->Zoom());
    EXPECT_TRUE(same(d->ImageView2->cursor(), ZoomOutCursor()));

    // Two clicks, since the first has to make up for the step out before the zoom can pass 100.
    QTest::mouseClick(result, Qt::LeftButton, {}, middle);
    QTest::mouseClick(result, Qt::LeftButton, {}, middle);
    EXPECT_EQ(zoomsIn, 2);
    EXPECT_GT(d->ImageView2->Zoom(), 100);
    EXPECT_DOUBLE_EQ(d->ImageView1->Zoom(), d->ImageView2->Zoom());
    EXPECT_TRUE(same(d->ImageView2->cursor(), ZoomInCursor()));

    // A click in the Original view zooms both as well.
    const double before = d->ImageView1->Zoom();
    QTest::mouseClick(d->ImageView1->viewport(), Qt::LeftButton, {}, d->ImageView1->viewport()->rect().center());
    EXPECT_GT(d->ImageView1->Zoom(), before);
    EXPECT_DOUBLE_EQ(d->ImageView1->Zoom(), d->ImageView2->Zoom());
    EXPECT_TRUE(same(d->ImageView1->cursor(), ZoomInCursor()));
  }
}

}  // namespace

namespace {

// A large image is shown and previewed as a reduced copy; the sizes are the full image's, and
// Apply computes the result at full size.
TEST_F(ResizeDialogTest, LargeImagesArePreviewedReducedAndAppliedAtFullSize) {
  const TIEBitmap big = gradient(3000, 2000);
  setDocument(*host.view, big);
  auto d = open<TFormResample>();
  ASSERT_TRUE(d->Reduced());
  // The longer side is brought down to 2048 and the other follows: 2000 * 2048 / 3000 = 1365.3,
  // shown as 1365.
  EXPECT_EQ(d->ImageView1->IEBitmap()->Rect().size(), QSize(2048, 1365));
  EXPECT_EQ(d->AOrgWidth, 3000);
  EXPECT_EQ(d->Width1->Position(), 3000);
  EXPECT_EQ(d->Dimensions1->text(), "Dimensions: 3,000 pixels x 2,000 pixels");
  d->ComboBoxResampleFilter1->setCurrentIndex(6);
  d->RadioGroup1Items->button(12)->click();  // 1920 x 1080
  EXPECT_EQ(d->ResultSize(), QSize(1920, 1080));
  // This result fits within 2048, so it is shown at its real size although the original is
  // reduced.
  EXPECT_EQ(resultSize(*d), QSize(1920, 1080));
  d->Width1->SetPosition(5000);
  d->Height1->SetPosition(4000);
  d->Preview1->click();
  EXPECT_EQ(d->ResultSize(), QSize(5000, 4000));
  // 4000 * 2048 / 5000 = 1638.4, shown as 1638.
  EXPECT_EQ(resultSize(*d), QSize(2048, 1638));  // shown within the preview size
  EXPECT_EQ(d->Dimensions2->text(), "Dimensions: 5,000 pixels x 4,000 pixels");
  d->Undo1->click();
  EXPECT_EQ(d->ResultSize(), QSize(1920, 1080));
  EXPECT_EQ(d->Dimensions2->text(), "Dimensions: 1,920 pixels x 1,080 pixels");
  d->Apply1->click();
  // The expected picture is computed in one step from the full image. A match shows that neither
  // the reduced copy nor the undone 5000 x 4000 preview went into what Apply wrote.
  TIEBitmap expect = big;
  ops::Resample(expect, 1920, 1080, rfMitchell);
  EXPECT_TRUE(host.view->IEBitmap()->SamePixels(expect));
  // Both views show the same apparent zoom although their copies differ in scale.
  d->ImageView1->SetZoom(40);
  // At 40 % the 2048-wide copy stands for 3000 pixels, so the original appears at 40 * 2048 / 3000
  // = 27.3 %. The 1920 x 1080 result is unreduced and needs just that zoom.
  EXPECT_NEAR(d->ImageView2->Zoom(), 40 * 2048.0 / 3000, 0.01);
}

TEST_F(ResizeDialogTest, LargeImagesResizeAtFullSize) {
  const TIEBitmap big = gradient(2600, 900);
  setDocument(*host.view, big);
  auto d = open<TFormResize>();
  // The width alone is over the limit here, and that is enough for a reduced copy.
  ASSERT_TRUE(d->Reduced());
  d->ComboBoxHorzontalAlignment1->setCurrentIndex(1);
  d->ComboBoxVerticalAlignment1->setCurrentIndex(2);
  d->Width1->SetPosition(3000);
  d->Height1->SetPosition(1000);
  d->Preview1->click();
  EXPECT_EQ(d->ResultSize(), QSize(3000, 1000));
  TIEBitmap expect = big;
  ops::ImageResize(expect, 3000, 1000, iehCenter, ievBottom, 255, -1);
  // Nothing has been applied: FullResult gives the full-size picture of the current preview, with
  // the image at column (3000 - 2600) / 2 = 200 and row 1000 - 900 = 100.
  EXPECT_TRUE(d->FullResult().SamePixels(expect));
  d->Reset1Click();
  EXPECT_EQ(d->ResultSize(), QSize(2600, 900));
  // After Reset the full result is the original again, pixel for pixel, not an enlarged preview
  // copy.
  EXPECT_TRUE(d->FullResult().SamePixels(big));
}

}  // namespace
