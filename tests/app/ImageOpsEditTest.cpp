// The Edit tab: crop, flips, rotate, automatic crop, de-skew, and undo and redo of them.
#include <QTest>
#include <cstring>

#include "AppFixture.h"
#include "ImageOpsHelpers.h"
#include "app/RibbonLayout.h"

using namespace daubery;
using namespace daubery::test;
using namespace ie;

namespace {

// Runs the geometry commands on pages with known pixels and checks where those pixels end up,
// along with the undo captions, the frame list, the status panel and the zoom. openPattern() opens
// the image and gives the view; the commands then run through buttons, by handler name or as
// direct calls. Each command that changes the page first stores an undo entry, and Undo1Click()
// and Redo1Click() move the page between stored states. Several tests set a flag, a button or the
// zoom by hand first, so that a later check cannot pass on a leftover value.
class EditTest : public AppTest {
 protected:
  // Opens a w x h image whose every pixel has its own colour, so that any move of a pixel shows.
  TImageView* openPattern(int w, int h, const char* name = "pattern.png") {
    addFrame(writePattern(dir.filePath(name), w, h));
    return view();
  }
  QString undoHint() { return button("Undo1")->toolTip(); }
};

TEST_F(EditTest, WithoutAPageTheCommandsDoNothing) {
  // The number of calls recorded by the fake is compared before and after, so a command that asks
  // the user something without a page would show up here.
  const std::size_t calls = fake->calls.size();
  for (const char* h : {"Crop2Click", "FlipHorizontal1Click", "FlipVertical1Click", "Rotate1Click", "AutoCrop1Click",
                        "DeSkew1Click", "Undo1Click", "Redo1Click"}) {
    EXPECT_TRUE(form->RunHandler(h)) << h;
  }
  EXPECT_EQ(form->PageCount(), 0);
  EXPECT_EQ(fake->calls.size(), calls);
  EXPECT_TRUE(fake->exceptions.empty());
}

TEST_F(EditTest, EveryEditTabButtonRunsItsCommand) {
  TImageView* v = openPattern(40, 30);
  // The crop needs a selection, and click() on a disabled button does nothing. So the selection is
  // made first and the button states are refreshed before the loop.
  v->Select(QRect(0, 0, 10, 10));
  form->UpdateCommandStates();  // as the mouse release that ends a selection does
  // The buttons work on one page in turn: Crop2 cuts it to 10 x 10 and uses up the selection, and
  // the others run on what is left. Hence the undo count is compared with the one just before each
  // click.
  for (const char* b : {"Crop2", "FlipHorizontal1", "FlipVertical1", "Rotate1", "AutoCrop1", "DeSkew1"}) {
    const int before = v->Proc().UndoCount();
    button(b)->click();
    EXPECT_EQ(v->Proc().UndoCount(), before + 1) << b;
  }
  EXPECT_TRUE(fake->exceptions.empty()) << (fake->exceptions.empty() ? "" : fake->exceptions[0].toStdString());
}

TEST_F(EditTest, EveryButtonOfTheEditEnhanceAndConvertTabsHasItsHandler) {
  int bound = 0;
  for (const RibbonTabDef& tab : ribbonTabs()) {
    // strcmp() gives 0 for a match, so this skips a tab whose name differs from all three, leaving
    // just those three in the check.
    if (std::strcmp(tab.name, "TabSheet3") && std::strcmp(tab.name, "TabSheet9") && std::strcmp(tab.name, "TabSheet4"))
      continue;
    for (const RibbonButtonDef& b : tab.buttons) {
      // The size dialogs and the curves dialog are commands of their own.
      if (!std::strcmp(b.name, "Resample1") || !std::strcmp(b.name, "Resize1") || !std::strcmp(b.name, "Curves1"))
        continue;
      EXPECT_TRUE(b.handler.bound()) << b.name << " -> " << b.handler.name;
      EXPECT_TRUE(form->HasHandler(b.handler.name)) << b.name << " -> " << b.handler.name;
      ++bound;
    }
  }
  // A fixed total of 30 catches what the loop cannot: a renamed tab or a vanished button would
  // simply be passed over.
  EXPECT_EQ(bound, 8 + 16 + 6);
}

TEST_F(EditTest, AFreshImageHasDisabledUndoButtonsWithEmptyHints) {
  openPattern(8, 8);
  form->UpdateUndo();
  // Undo and Redo each exist twice, in the ribbon and in the bottom bar, and both copies have to
  // show the same state.
  for (QToolButton* b : {button("Undo1"), form->Bar().Undo2, button("Redo1"), form->Bar().Redo2}) {
    EXPECT_FALSE(b->isEnabled());
    EXPECT_TRUE(b->toolTip().isEmpty());
  }
}

TEST_F(EditTest, CropWithoutSelectionDoesNothing) {
  TImageView* v = openPattern(40, 30);
  form->Crop2Click();
  // A crop that has nothing to do must leave no entry behind; otherwise Undo would be enabled for
  // a step without effect.
  EXPECT_EQ(v->Proc().UndoCount(), 0);
  EXPECT_EQ(v->IEBitmap()->Width(), 40);
  EXPECT_FALSE(enabled("Undo1"));
}

// A circle dragged with the mouse: Crop cuts to its box, and what the circle leaves out of the
// box becomes transparent; Undo brings back the whole picture without an alpha channel.
TEST_F(EditTest, CropOfAnEllipticalSelection) {
  TImageView* v = openPattern(40, 30);
  const TIEBitmap original = *v->IEBitmap();
  v->MouseInteractGeneral = miSelectCircle;
  v->SetZoom(400);  // a screen pixel for every canvas pixel
  // Adding 0.5 aims at the middle of a canvas pixel, so rounding to whole screen pixels cannot
  // slip into the neighbour.
  auto pix = [v](int x, int y) { return v->CanvasToScreen(QPointF(x + 0.5, y + 0.5)).toPoint(); };
  QTest::mousePress(v->viewport(), Qt::LeftButton, {}, pix(10, 5));
  QTest::mouseMove(v->viewport(), pix(29, 24));
  QTest::mouseRelease(v->viewport(), Qt::LeftButton, {}, pix(29, 24));
  // Both end pixels belong to the selection: from 10 to 29 and from 5 to 24 make 20 x 20, not 19 x
  // 19.
  ASSERT_EQ(v->SelectedRect(), QRect(10, 5, 20, 20));
  form->UpdateCommandStates();
  EXPECT_TRUE(enabled("Crop2"));

  form->Crop2Click();
  const TIEBitmap& b = *v->IEBitmap();
  ASSERT_EQ(QSize(b.Width(), b.Height()), QSize(20, 20));
  EXPECT_FALSE(v->Selected());
  // The box starts at (10,5), so pixel (10,10) of the result is (20,15) of the original.
  EXPECT_EQ(b.GetColor(10, 10), original.GetColor(20, 15));
  EXPECT_EQ(b.Alpha(10, 10), 255);
  EXPECT_EQ(b.Alpha(10, 0), 255);  // the circle touches its box in the middle of each side
  for (QPoint corner : {QPoint(0, 0), QPoint(19, 0), QPoint(0, 19), QPoint(19, 19)})
    EXPECT_EQ(b.Alpha(corner.x(), corner.y()), 0) << corner.x() << "," << corner.y();
  EXPECT_EQ(b.GetColor(0, 0), original.GetColor(10, 5));  // the colour stays under the alpha
  EXPECT_EQ(undoHint(), "Crop 1");

  form->Undo1Click();
  EXPECT_TRUE(v->IEBitmap()->SamePixels(original));
  EXPECT_FALSE(v->IEBitmap()->HasAlphaChannel());
}

TEST_F(EditTest, CropToSelectionAndUndo) {
  TImageView* v = openPattern(400, 300);
  const TIEBitmap original = *v->IEBitmap();
  v->Select(QRect(30, 20, 100, 50));
  form->Crop2Click();

  EXPECT_EQ(v->IEBitmap()->Width(), 100);
  EXPECT_EQ(v->IEBitmap()->Height(), 50);
  EXPECT_EQ(v->IEBitmap()->GetColor(0, 0), original.GetColor(30, 20));
  // The last pixel of the cut: 30 + 99 = 129 across and 20 + 49 = 69 down.
  EXPECT_EQ(v->IEBitmap()->GetColor(99, 49), original.GetColor(129, 69));
  EXPECT_FALSE(v->Selected());
  EXPECT_EQ(v->LayersStack().CanvasRect().size(), QSize(100, 50));
  EXPECT_EQ(form->Frames().ImageMView1->ImageTopText(0), "100 x 50 RGB 24-Bit");
  EXPECT_EQ(form->Frames().ImageMView1->IEBitmap(0).Width(), 100);
  EXPECT_EQ(form->PanelText(11), "Width: 100");
  EXPECT_EQ(form->PanelText(12), "Height: 50");
  EXPECT_EQ(undoHint(), "Crop 1");
  EXPECT_EQ(form->Bar().Undo2->toolTip(), "Crop 1");
  EXPECT_TRUE(enabled("Undo1"));
  EXPECT_TRUE(form->Bar().Undo2->isEnabled());
  // Geometry edits leave the modified flag alone.
  EXPECT_FALSE(v->IEBitmap()->Modified);

  form->Undo1Click();
  EXPECT_TRUE(v->IEBitmap()->SamePixels(original));
  // Undo brings back the picture but not the selection that the crop cleared.
  EXPECT_FALSE(v->Selected());
  EXPECT_EQ(form->Frames().ImageMView1->ImageTopText(0), "400 x 300 RGB 24-Bit");
  EXPECT_EQ(form->Frames().ImageMView1->IEBitmap(0).Width(), 400);
  EXPECT_EQ(form->PanelText(11), "Width: 400");
  EXPECT_EQ(form->PanelText(12), "Height: 300");
}

TEST_F(EditTest, CropToASelectionBeyondTheImageKeepsThePartInside) {
  TImageView* v = openPattern(40, 30);
  v->Select(QRect(30, 20, 50, 50));
  form->Crop2Click();
  // The selection starts at (30,20) in a 40 x 30 image, so 40 - 30 = 10 columns and 30 - 20 = 10
  // rows remain of the 50 x 50.
  EXPECT_EQ(v->IEBitmap()->Width(), 10);
  EXPECT_EQ(v->IEBitmap()->Height(), 10);
}

TEST_F(EditTest, CropOfAnImageLayerBesideTheSelectionIsReported) {
  TImageView* v = openPattern(100, 100);
  auto layer = std::make_unique<TIEImageLayer>(TIEBitmap(10, 10, ie24RGB));
  layer->PosX = 80;
  layer->PosY = 80;
  v->LayersStack().Add(std::move(layer));
  v->Select(QRect(0, 0, 20, 20));
  // Run by name, so the error raised by the crop ends up in the fake's list of exceptions and the
  // call still gives true.
  EXPECT_TRUE(form->RunHandler("Crop2Click"));
  ASSERT_EQ(fake->exceptions.size(), 1u);
  EXPECT_TRUE(fake->exceptions[0].contains("selection")) << fake->exceptions[0].toStdString();
  EXPECT_EQ(v->LayersStack().ImageLayer(1)->Bitmap.Width(), 10);
  // The snapshot stays, so Undo brings back the state from before the command.
  EXPECT_EQ(v->Proc().UndoCount(), 1);
}

TEST_F(EditTest, CropOfTheCurrentImageLayerCutsThatLayer) {
  TImageView* v = openPattern(100, 100);
  auto layer = std::make_unique<TIEImageLayer>(TIEBitmap(40, 40, ie24RGB));
  layer->PosX = 50;
  layer->PosY = 50;
  // Taken before the move hands ownership to the layer stack. The checks after Crop, Undo and Redo
  // go through this pointer, so they rely on these commands changing the layer in place and not
  // replacing it.
  TIEImageLayer* top = layer.get();
  v->LayersStack().Add(std::move(layer));
  v->Select(QRect(60, 60, 100, 100));
  form->Crop2Click();
  // The layer covers 50..89 on both axes and the selection begins at 60, so 60..89 is left, 30
  // pixels. The canvas keeps its 100 x 100 because the crop works on the layer alone.
  EXPECT_EQ(top->Bitmap.Width(), 30);
  EXPECT_EQ(top->Bitmap.Height(), 30);
  EXPECT_EQ(v->LayersStack().CanvasRect().size(), QSize(100, 100));
  EXPECT_EQ(top->Rect(), QRect(60, 60, 30, 30));
  form->Undo1Click();
  EXPECT_EQ(top->Bitmap.Width(), 40);
  // The layer is back where it was, not shifted by the crop's offset; Redo cuts it again in place.
  EXPECT_EQ(top->Rect(), QRect(50, 50, 40, 40));
  form->Redo1Click();
  EXPECT_EQ(top->Rect(), QRect(60, 60, 30, 30));
}

TEST_F(EditTest, RotateFourTimesGivesTheOriginalWithFourNumberedEntries) {
  TImageView* v = openPattern(200, 100);
  const TIEBitmap original = *v->IEBitmap();
  form->Rotate1Click();
  EXPECT_EQ(v->IEBitmap()->Width(), 100);
  EXPECT_EQ(v->IEBitmap()->Height(), 200);
  EXPECT_EQ(form->Frames().ImageMView1->ImageTopText(0), "100 x 200 RGB 24-Bit");
  // Counter-clockwise: the top-right pixel comes to the top left.
  EXPECT_EQ(v->IEBitmap()->GetColor(0, 0), original.GetColor(199, 0));
  for (int i = 0; i < 3; ++i) form->Rotate1Click();
  EXPECT_TRUE(v->IEBitmap()->SamePixels(original));
  ASSERT_EQ(v->Proc().UndoCount(), 4);
  // Index 0 is the newest entry, so the captions read "Rotate 4" down to "Rotate 1".
  for (int i = 0; i < 4; ++i) EXPECT_EQ(v->Proc().UndoCaptions(i), "Rotate " + QString::number(4 - i));
}

TEST_F(EditTest, FlipsTwiceRestoreTheImage) {
  struct Case {
    const char* handler;
    const char* caption1;
    QPoint mirrorOfOrigin;  // where the pixel at (0, 0) lands in a 7 x 5 image
  };
  // In a 7 x 5 image the origin goes to column 7 - 1 = 6 when flipped horizontally and to row 5 -
  // 1 = 4 when flipped vertically.
  for (const Case& c : {Case{"FlipHorizontal1Click", "Flip Horizontally 1", QPoint(6, 0)},
                        Case{"FlipVertical1Click", "Flip Vertically 1", QPoint(0, 4)}}) {
    SCOPED_TRACE(c.handler);
    TImageView* v = openPattern(7, 5, (QString(c.handler) + ".png").toUtf8().constData());
    const TIEBitmap original = *v->IEBitmap();
    // Made just to see it go: a flip clears the selection, which the check after the first run
    // confirms.
    v->Select(QRect(1, 1, 2, 2));
    form->RunHandler(c.handler);
    EXPECT_EQ(v->IEBitmap()->GetColor(c.mirrorOfOrigin.x(), c.mirrorOfOrigin.y()), original.GetColor(0, 0));
    EXPECT_EQ(undoHint(), c.caption1);
    EXPECT_FALSE(v->Selected());
    form->RunHandler(c.handler);
    EXPECT_TRUE(v->IEBitmap()->SamePixels(original));
    EXPECT_EQ(v->Proc().UndoCount(), 2);
  }
}

TEST_F(EditTest, UndoOfTheOnlyEntryMovesItsCaptionToRedoAndClearsModified) {
  TImageView* v = openPattern(20, 10);
  form->FlipVertical1Click();
  // Set by hand because a flip leaves the flag alone. Without this the check that Undo clears it
  // would pass on a flag that was never set; after Redo it is true again.
  v->IEBitmap()->Modified = true;
  form->Undo1Click();
  for (QToolButton* b : {button("Undo1"), form->Bar().Undo2}) {
    EXPECT_FALSE(b->isEnabled());
    EXPECT_TRUE(b->toolTip().isEmpty());
  }
  for (QToolButton* b : {button("Redo1"), form->Bar().Redo2}) {
    EXPECT_TRUE(b->isEnabled());
    EXPECT_EQ(b->toolTip(), "Flip Vertically 1");
  }
  EXPECT_FALSE(v->IEBitmap()->Modified);
  EXPECT_TRUE(form->PanelText(13).isEmpty());

  form->Redo1Click();
  EXPECT_TRUE(enabled("Undo1"));
  EXPECT_EQ(undoHint(), "Flip Vertically 1");
  EXPECT_FALSE(form->Bar().Redo2->isEnabled());
  EXPECT_TRUE(form->Bar().Redo2->toolTip().isEmpty());
  EXPECT_TRUE(v->IEBitmap()->Modified);
}

TEST_F(EditTest, RedoSurvivesANewCommand) {
  TImageView* v = openPattern(30, 20);
  const TIEBitmap original = *v->IEBitmap();
  form->Rotate1Click();
  const TIEBitmap rotated = *v->IEBitmap();
  form->Undo1Click();
  EXPECT_TRUE(v->IEBitmap()->SamePixels(original));
  form->FlipHorizontal1Click();
  EXPECT_EQ(undoHint(), "Flip Horizontally 1");
  EXPECT_TRUE(enabled("Redo1"));
  EXPECT_EQ(form->Bar().Redo2->toolTip(), "Rotate 1");
  // Redo puts back the stored rotated state as a whole. It does not turn the flipped picture, so
  // the flip is gone from the result, which equals the 20 x 30 picture kept above.
  form->Redo1Click();
  EXPECT_TRUE(v->IEBitmap()->SamePixels(rotated));
  EXPECT_EQ(form->Frames().ImageMView1->ImageTopText(0), "20 x 30 RGB 24-Bit");
}

TEST_F(EditTest, UndoAndRedoFitOrResetTheZoom) {
  // Larger than the view can show at 100 percent, so fitting gives a zoom below 100 that cannot be
  // mistaken for a reset.
  TImageView* v = openPattern(3000, 2000);
  form->Bar().Fit1->SetState(tssOff);
  form->FlipHorizontal1Click();
  // Moved off 100 before each step, so that the value read afterwards must come from Undo or Redo.
  v->SetZoom(250);
  form->Undo1Click();
  EXPECT_DOUBLE_EQ(v->Zoom(), 100);
  v->SetZoom(250);
  form->Redo1Click();
  EXPECT_DOUBLE_EQ(v->Zoom(), 100);

  form->Bar().Fit1->SetState(tssOn);
  v->SetZoom(250);
  form->Undo1Click();
  // With Fit1 on, Undo fits the picture into the view instead of going back to 100 percent.
  EXPECT_NEAR(v->Zoom(), v->GetIdealZoom(), 0.01);
  EXPECT_LT(v->Zoom(), 100);
}

TEST_F(EditTest, UndoRestoresTheFrameOfTheActivePageOnly) {
  openPattern(40, 30, "a.png");
  TImageView* second = openPattern(50, 20, "b.png");
  form->Rotate1Click();
  EXPECT_EQ(form->Frames().ImageMView1->ImageTopText(1), "20 x 50 RGB 24-Bit");
  EXPECT_EQ(form->Frames().ImageMView1->ImageTopText(0), "40 x 30 RGB 24-Bit");
  // The second page is the active one, so the rotation and its Undo belong to frame 1, and frame 0
  // must keep its caption.
  EXPECT_EQ(form->Docs().PageControl1->currentIndex(), 1);
  form->Undo1Click();
  EXPECT_EQ(second->IEBitmap()->Width(), 50);
  EXPECT_EQ(form->Frames().ImageMView1->ImageTopText(1), "50 x 20 RGB 24-Bit");
  EXPECT_EQ(form->Frames().ImageMView1->IEBitmap(1).Width(), 50);
}

TEST_F(EditTest, AutoCropCutsTheUniformBorder) {
  // A dark 20 x 10 block in the middle of a white 60 x 40 image.
  QImage img(60, 40, QImage::Format_RGB32);
  img.fill(Qt::white);
  // The block spans x 20..39 and y 15..24 with white on each side, so a correct cut leaves exactly
  // 20 x 10.
  for (int y = 15; y < 25; ++y)
    for (int x = 20; x < 40; ++x) img.setPixel(x, y, qRgb(x * 4, y * 4, 30));
  const QString path = dir.filePath("border.png");
  ASSERT_TRUE(img.save(path));
  addFrame(path);
  TImageView* v = view();
  v->Select(QRect(1, 1, 5, 5));
  form->AutoCrop1Click();
  EXPECT_EQ(v->IEBitmap()->Width(), 20);
  EXPECT_EQ(v->IEBitmap()->Height(), 10);
  // The caption proper is "Auto Crop 2", and the 1 after it is the entry's number.
  EXPECT_EQ(undoHint(), "Auto Crop 2 1");
  EXPECT_TRUE(v->Selected());  // automatic crop keeps the selection
  EXPECT_EQ(form->Frames().ImageMView1->ImageTopText(0), "20 x 10 RGB 24-Bit");
  EXPECT_EQ(form->PanelText(11), "Width: 20");
  EXPECT_FALSE(v->IEBitmap()->Modified);
}

TEST_F(EditTest, DeSkewMakesACaptionedEntryAndLeavesRedoAlone) {
  TImageView* v = openPattern(60, 40);
  // Flip and Undo together leave one entry to redo, which gives Redo2 a reason to be enabled
  // before the test turns it off.
  form->FlipHorizontal1Click();
  form->Undo1Click();
  ASSERT_TRUE(form->Bar().Redo2->isEnabled());
  form->Bar().Redo2->setEnabled(false);  // DeSkew only touches the undo buttons' state
  form->DeSkew1Click();
  EXPECT_EQ(v->Proc().UndoCaptions(0), "DeSkew 1");
  EXPECT_EQ(undoHint(), "DeSkew 1");
  EXPECT_TRUE(form->Bar().Undo2->isEnabled());
  EXPECT_FALSE(form->Bar().Redo2->isEnabled());
  // Takes the first three words of the caption, the "W x H" part. De-skewing may change the size,
  // so the caption is compared with the bitmap's present size and not with 60 x 40.
  EXPECT_EQ(form->Frames().ImageMView1->ImageTopText(0).section(' ', 0, 2),
            QString("%1 x %2").arg(v->IEBitmap()->Width()).arg(v->IEBitmap()->Height()));
}

}  // namespace
