// The Enhance tab and the enhancement commands without a designed control.
#include <QApplication>

#include "AppFixture.h"
#include "ImageOpsHelpers.h"

using namespace daubery;
using namespace daubery::test;
using namespace ie;

namespace {

// A layer that is not an image layer.
std::unique_ptr<TIETextLayer> nonImageLayer() {
  // A small text layer stands for a layer the enhancements must refuse. The caller receives
  // ownership and passes it on to a page's layer stack.
  auto l = std::make_unique<TIETextLayer>();
  l->SetWidth(8);
  l->SetHeight(8);
  return l;
}

// One row per command. The prefix ends in a space because the test appends the entry number to it:
// "Tint " and 1 give "Tint 1".
struct EnhancementCase {
  const char* button;  // the control, or the handler's own control for the ones not designed
  const char* handler;
  const char* prefix;
  bool setsModified;
  bool refreshesRedo;  // UpdateUndo (redo buttons too) rather than only the undo buttons' state
};

// Names are looked up and captions compared exactly, so the strings must match the window letter
// for letter. Numbers in button and handler names need not agree: AutoEnhance1 runs
// AutoEnhance2Click. Both brightness commands share one prefix.
const EnhancementCase kEnhancements[] = {
    {"AutoEnhance1", "AutoEnhance2Click", "Auto Enhance 1 ", true, true},
    {"AutoEnhance2", "AutoEnhance3Click", "Auto Enhance 2 ", true, true},
    {"AutoEnhance3", "AutoEnhance4Click", "Auto Enhance 3 ", true, true},
    {"AdjustGainOffset1", "AdjustGainOffset1Click", "Adjust Gain Offset ", true, false},
    {"AutoSharp1", "AutoSharp1Click", "Auto Sharp ", true, true},
    {"HistAutoEqualize1", "HistAutoEqualize1Click", "Hist Auto Equalize ", true, true},
    {"WhiteBalanceAutoWhite1", "WhiteBalanceAutoWhite1Click", "WhiteBalance Auto White ", false, false},
    {"WhiteBalanceGrayWorld1", "WhiteBalanceGrayWorld1Click", "WhiteBalance GrayWorld ", true, false},
    {"Brighten1", "Brightem1Click", "Brightnen ", true, true},
    {"Darken1", "Darken1Click", "Darken ", true, false},
    {"RemoveRedEye1", "RemoveRedEye1Click", "Remove RedEye ", false, true},
    {"Tint1", "Tint1Click", "Tint ", true, true},
    {"IncreaseBrightness1", "IncreaseBrightness1Click", "Brightness ", true, true},
    {"DecreaseBrightness1", "DecreaseBrightness1Click", "Brightness ", true, false},
    {"Grayscale1", "Grayscale1Click", "Pencil Sketch Grayscale ", false, true},
    {"PencilSketch1", "PencilSketch1Click", "Pencil Sketch ", false, true},
};

class EnhanceTest : public AppTest {
 protected:
  // A colourful 48 x 32 picture with a red patch and a bluish white one, so that every
  // enhancement changes something.
  TImageView* openPicture(const QString& name = "picture.png") {
    // A gradient that stays within 0..255: the first pixel is (40, 60, 120), the last one at (47,
    // 31) is (181, 184, 73).
    QImage img(48, 32, QImage::Format_RGB32);
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 48; ++x) img.setPixel(x, y, qRgb(40 + x * 3, 60 + y * 4, 120 - x));
    // The patch covers 10..15 both ways. The red-eye tests sample (11, 11), (12, 12) and (14, 14)
    // and expect a red of exactly 220 where nothing was done, so keep its place and colour.
    for (int y = 10; y < 16; ++y)
      for (int x = 10; x < 16; ++x) img.setPixel(x, y, qRgb(220, 30, 40));
    // A bluish white wall: the white balance has a cast to take out.
    for (int y = 2; y < 8; ++y)
      for (int x = 30; x < 38; ++x) img.setPixel(x, y, qRgb(205, 205, 235));
    const QString path = dir.filePath(name);
    EXPECT_TRUE(img.save(path));
    addFrame(path);
    return view();
  }
};

// The handlers must be found and must return quietly when there is no page to work on.
TEST_F(EnhanceTest, WithoutAPageEveryCommandDoesNothing) {
  for (const EnhancementCase& c : kEnhancements) EXPECT_TRUE(form->RunHandler(c.handler)) << c.handler;
  EXPECT_EQ(form->PageCount(), 0);
  EXPECT_TRUE(fake->exceptions.empty());
}

// Each row gets a page of its own in the same window, so the undo count and the caption number
// start afresh for each command.
TEST_F(EnhanceTest, EveryCommandSavesACaptionedSnapshotAndRefreshes) {
  for (const EnhancementCase& c : kEnhancements) {
    SCOPED_TRACE(c.handler);
    TImageView* v = openPicture(QString(c.handler) + ".png");
    // A redo entry whose buttons the command either refreshes or leaves alone.
    form->FlipVertical1Click();
    // Undoing the flip empties the undo list and leaves one redo entry. The command's own snapshot
    // is therefore number 1.
    form->Undo1Click();
    // Taken after the undo, so it is the picture that the command starts from and that the final
    // undo must bring back.
    const TIEBitmap before = *v->IEBitmap();
    // Cleared so that the later check shows what the command alone does to the flag.
    v->IEBitmap()->Modified = false;
    // Both redo buttons are switched off by hand although a redo entry exists. A command that
    // refreshes them from the list turns them on again, while one that refreshes only the undo
    // side leaves them off.
    form->Bar().Redo2->setEnabled(false);
    form->Control("Redo1")->setEnabled(false);

    QToolButton* b = button(c.button);
    ASSERT_NE(b, nullptr);
    // A disabled button ignores click(), and the checks below would then fail without showing the
    // cause.
    ASSERT_TRUE(b->isEnabled());
    b->click();

    EXPECT_EQ(v->Proc().UndoCount(), 1);
    EXPECT_EQ(v->Proc().UndoCaptions(0), QString(c.prefix) + "1");
    EXPECT_EQ(button("Undo1")->toolTip(), QString(c.prefix) + "1");
    EXPECT_EQ(form->Bar().Undo2->toolTip(), QString(c.prefix) + "1");
    EXPECT_TRUE(button("Undo1")->isEnabled());
    EXPECT_TRUE(form->Bar().Undo2->isEnabled());
    EXPECT_EQ(form->Bar().Redo2->isEnabled(), c.refreshesRedo);
    EXPECT_EQ(v->Proc().RedoCaptions(0), "Flip Vertically 1");  // the redo list is kept
    EXPECT_EQ(v->IEBitmap()->Modified, c.setsModified);
    EXPECT_EQ(form->PanelText(13), c.setsModified ? "Modified" : "");
    EXPECT_FALSE(v->IEBitmap()->SamePixels(before));
    // The frame shows the changed picture.
    EXPECT_TRUE(form->Frames()
                    .ImageMView1->IEBitmap(form->Frames().ImageMView1->SelectedImage())
                    .SamePixels(v->LayersStack().Merged()));
    // Qt stacks override cursors, so a single one set by the command and not restored would show
    // up here.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    form->Undo1Click();
    EXPECT_TRUE(v->IEBitmap()->SamePixels(before));
  }
  EXPECT_TRUE(fake->exceptions.empty()) << (fake->exceptions.empty() ? "" : fake->exceptions[0].toStdString());
}

// The two commands whose table rows say false for setsModified must leave the flag as it is, not
// clear it.
TEST_F(EnhanceTest, ModifiedFlagOfAnEarlierEditStaysForTheCommandsThatSetNone) {
  TImageView* v = openPicture();
  v->IEBitmap()->Modified = true;
  form->WhiteBalanceAutoWhite1Click();
  form->RemoveRedEye1Click();
  EXPECT_TRUE(v->IEBitmap()->Modified);
}

// The number is the size of the page's undo list including the new entry, not a count per command.
// Tint, rotate, sharpen and tint again give "Tint 4", not "Tint 2".
TEST_F(EnhanceTest, CaptionsCountTheEntriesOfThePage) {
  TImageView* v = openPicture();
  form->Tint1Click();
  EXPECT_EQ(v->Proc().UndoCaptions(0), "Tint 1");
  form->Rotate1Click();
  form->AutoSharp1Click();
  form->Tint1Click();
  EXPECT_EQ(v->Proc().UndoCaptions(0), "Tint 4");
}

// One step is ten per cent of 255, that is 25.5. The tolerance of 1 allows for rounding, so a
// green of 60 becomes 85 or 86.
TEST_F(EnhanceTest, BrightenAndDarkenStepByTenAndEachClickIsAnEntry) {
  TImageView* v = openPicture();
  const int start = v->IEBitmap()->GetPixel(0, 0).g;  // 60
  button("Brighten1")->click();
  EXPECT_NEAR(v->IEBitmap()->GetPixel(0, 0).g, start + 25.5, 1);
  for (int i = 0; i < 9; ++i) button("Brighten1")->click();
  EXPECT_EQ(v->Proc().UndoCount(), 10);
  EXPECT_EQ(v->Proc().UndoCaptions(0), "Brightnen 10");
  form->Undo1Click();
  // Nine steps from 60 would reach 289.5, past the 255 a channel can hold. The value is therefore
  // read back after the tenth step is undone, and the darkening is measured from it.
  const int nine = v->IEBitmap()->GetPixel(0, 0).g;
  button("Darken1")->click();
  EXPECT_NEAR(v->IEBitmap()->GetPixel(0, 0).g, nine - 25.5, 1);
}

TEST_F(EnhanceTest, ANonImageLayerIsNeverProcessed) {
  TImageView* v = openPicture();
  v->LayersStack().Add(nonImageLayer());
  // The commands act on the current layer, so the test only means something if adding the text
  // layer made it current.
  ASSERT_EQ(v->CurrentLayer()->Kind(), ielkText);
  const TIEBitmap background = v->LayersStack().Background();
  form->UpdateUndo();
  // Run by handler name and not through the buttons, so the result does not hang on whether a
  // button is enabled.
  for (const EnhancementCase& c : kEnhancements) form->RunHandler(c.handler);
  // Cropping and deskewing are not in the table but must refuse such a layer too.
  form->AutoCrop1Click();
  form->DeSkew1Click();
  EXPECT_EQ(v->Proc().UndoCount(), 0);
  EXPECT_FALSE(form->Bar().Undo2->isEnabled());
  EXPECT_TRUE(form->Bar().Undo2->toolTip().isEmpty());
  EXPECT_TRUE(v->LayersStack().Background().SamePixels(background));
}

TEST_F(EnhanceTest, EnhancementsWorkOnTheCurrentImageLayer) {
  TImageView* v = openPicture();
  auto layer = std::make_unique<TIEImageLayer>(TIEBitmap(10, 10, ie24RGB));
  layer->Bitmap.Fill(RGBColor(100, 100, 100));
  layer->PosX = 5;
  layer->PosY = 5;
  // The plain pointer is taken before the move, because the stack owns the layer afterwards. It is
  // read again after the undo, so the undo has to restore the pixels inside this same layer
  // object.
  TIEImageLayer* top = layer.get();
  v->LayersStack().Add(std::move(layer));
  const TIEBitmap background = v->LayersStack().Background();
  form->Brightem1Click();
  EXPECT_TRUE(v->LayersStack().Background().SamePixels(background));
  // 100 + 25.5 is 125.5, which rounds to 126.
  EXPECT_EQ(top->Bitmap.GetPixel(3, 3).g, 126);
  form->Undo1Click();
  EXPECT_EQ(top->Bitmap.GetPixel(3, 3).g, 100);
}

TEST_F(EnhanceTest, RedEyeRemovalRunsWithOrWithoutASelection) {
  TImageView* v = openPicture();
  v->Select(QRect(0, 0, 5, 5));  // beside the red patch: the patch stays red
  form->RemoveRedEye1Click();
  // The command saves its entry even though the selection, 0..4 both ways, does not touch the
  // patch.
  EXPECT_EQ(v->Proc().UndoCount(), 1);
  EXPECT_EQ(v->IEBitmap()->GetPixel(12, 12).r, 220);
  EXPECT_TRUE(v->Selected());
  v->Deselect();
  form->RemoveRedEye1Click();
  EXPECT_EQ(v->Proc().UndoCount(), 2);
  // With no selection the whole picture is worked on, so the red of the patch falls from 220 to
  // below 120.
  EXPECT_LT(v->IEBitmap()->GetPixel(12, 12).r, 120);
}

// Remove RedEye works inside the selection's mask, not its bounding box.
TEST_F(EnhanceTest, RedEyeRemovalKeepsToTheMask) {
  TImageView* v = openPicture();
  // A triangle over the red patch (10..15): the mask holds half of its box.
  v->Selection().SelectPolygon(QPolygonF({QPointF(10, 10), QPointF(16, 10), QPointF(10, 16)}), iefrEvenOdd, iesmReplace,
                               false);
  v->UpdateSelection();
  // The box covers 10..14, so both sampled pixels lie in it. The slanted edge is x + y = 26: (11,
  // 11) adds up to 22 and is inside, (14, 14) to 28 and is outside.
  ASSERT_EQ(v->SelectedRect(), QRect(10, 10, 5, 5));
  form->RemoveRedEye1Click();
  EXPECT_LT(v->IEBitmap()->GetPixel(11, 11).r, 120);  // inside the triangle
  EXPECT_EQ(v->IEBitmap()->GetPixel(14, 14).r, 220);  // in its box, outside the triangle
  EXPECT_TRUE(v->Selected());
  form->Undo1Click();
  EXPECT_EQ(v->IEBitmap()->GetPixel(11, 11).r, 220);
}

}  // namespace
