/*
 * Drives the main window and checks that its pages, frame strip, status bar, zoom controls and
 * command buttons stay in agreement. The AppTest fixture supplies the window as form and the
 * services behind it as fake, which answers the file dialogs and collects reported exceptions.
 * Tests write a picture to disk, open it as a page with a matching frame, then call click handlers
 * or set widgets and read the result back. After changing a view directly, a test usually calls
 * UpdateCommandStates, UpdateUndo, UpdateStatusBar or UpdateSelectedFrame before it looks at the
 * window.
 */
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>
#include <QStatusBar>
#include <QTabWidget>
#include <QTest>

#include "AppFixture.h"

using namespace daubery;
using namespace daubery::test;
using namespace ie;

namespace {
// Buttons that must be disabled while no page is open. The strings are looked up by name, so they
// have to match the button names letter for letter, including the spelling of
// "WindowsPriintWizard1". OpenLayers1 is left out because it stays enabled without a page.
const char* const kListed[] = {"Save1",
                               "SaveAs1",
                               "Close1",
                               "PrintPreview1",
                               "WindowsPriintWizard1",
                               "AddFrame1",
                               "RemoveFrame1",
                               "SaveLayers1",
                               "CloseAll1",
                               "AddLayer1",
                               "AddImageLayer1",
                               "AddTextLayer1",
                               "AddShapeLayer1",
                               "AddLineLayer1",
                               "AddPolylineLayer1",
                               "RemoveLayer1",
                               "MergeLayer1",
                               "MergeAllLayers1",
                               "SelectNone1",
                               "SelectLayers1",
                               "Selection1",
                               "SelectPolygon1",
                               "SelectCircle1",
                               "SelectMagicWand1",
                               "SelectLasso1",
                               "SelectRotation1",
                               "MeasureLength1",
                               "NoTools1",
                               "BrushTool1",
                               "CloneTools1",
                               "CropTools1",
                               "FloodFillTool1",
                               "FloodFillAlphaTool1",
                               "Undo1",
                               "Redo1",
                               "Resample1",
                               "Resize1",
                               "FlipHorizontal1",
                               "FlipVertical1",
                               "Rotate1",
                               "Crop2",
                               "AutoEnhance1",
                               "AutoEnhance2",
                               "AutoEnhance3",
                               "AdjustGainOffset1",
                               "AutoSharp1",
                               "HistAutoEqualize1",
                               "WhiteBalanceAutoWhite1",
                               "WhiteBalanceGrayWorld1",
                               "Brighten1",
                               "Darken1",
                               "RemoveRedEye1",
                               "Tint1"};
}

TEST_F(AppTest, StartsEmptyWithTheDesignedLayout) {
  EXPECT_EQ(form->windowTitle(), "Daubery");
  EXPECT_EQ(form->Docs().PageControl1->count(), 0);
  EXPECT_EQ(form->Shell().PageControl2->currentIndex(), 0);
  QStringList tabs;
  // Qt marks a keyboard mnemonic in a tab text with an ampersand, so it is stripped before the
  // captions are compared.
  for (int i = 0; i < form->Shell().PageControl2->count(); ++i)
    tabs << form->Shell().PageControl2->tabText(i).remove(QLatin1Char('&'));
  EXPECT_EQ(tabs,
            QStringList({"File", "Capture", "Frames", "Layers", "Selection", "Tools", "Edit", "Enhance", "Convert"}));
  EXPECT_EQ(form->Props().GroupBox8->title(), "Pixel Information");
  EXPECT_EQ(form->Frames().cxGroupBox5->title(), "Frames");
  EXPECT_EQ(form->Frames().ImageMView1->ImageCount(), 0);
  // One label for each status panel, which PanelText addresses as 0 to 16.
  EXPECT_EQ(form->Status().StatusBar1->findChildren<QLabel*>().size(), 17);
  // The track bar counts in whole percent, so its range ends at 5000% and it starts at 100%.
  EXPECT_EQ(form->Bar().TrackBarZoom1->maximum(), 5000);
  EXPECT_EQ(form->Bar().TrackBarZoom1->value(), 100);
  EXPECT_EQ(form->Bar().Fit1->State(), tssOn);
  // The folder name is joined without a separator, so localAppDataFolder() has to end in a slash.
  EXPECT_EQ(form->AIniFilename, fake->localAppDataFolder() + "Velmora/Daubery/Daubery.ini");
  // The window must have created the settings folder by itself during start, before anything is
  // saved to it.
  EXPECT_TRUE(QFileInfo(fake->localAppDataFolder() + "Velmora/Daubery").isDir());
}

TEST_F(AppTest, WithoutAPageEveryListedCommandIsDisabledButOpenLayers) {
  for (const char* name : kListed) EXPECT_FALSE(enabled(name)) << name;
  EXPECT_TRUE(enabled("OpenLayers1"));
  // UpdateUndo has no view to ask here and must still leave both pairs of buttons disabled.
  form->UpdateUndo();
  // Undo and redo each have two buttons, one found by name and one on the bar, and the two must
  // agree.
  for (QToolButton* b : {button("Undo1"), form->Bar().Undo2, button("Redo1"), form->Bar().Redo2})
    EXPECT_FALSE(b->isEnabled());
  // Commands that need a view do nothing.
  form->Fit1Click();
  // These handlers are called directly, past their disabled buttons, so the handlers themselves
  // have to cope with the absent view.
  form->RemoveFrame1Click();
  form->Undo1Click();
  form->UpdateStatusBar();
  EXPECT_EQ(form->windowTitle(), "Daubery");
  // Panel 2 holds the colour depth of the active page, so it has to be blank without one.
  EXPECT_TRUE(form->PanelText(2).isEmpty());
}

TEST_F(AppTest, AddFrameMakesAFrameAndAConfiguredPage) {
  const QString a = writeImage("a.png", 640, 480);
  addFrame(a);
  // The count checks are assertions because the lines after them read page 0 and frame 0.
  ASSERT_EQ(form->Docs().PageControl1->count(), 1);
  ASSERT_EQ(form->Frames().ImageMView1->ImageCount(), 1);
  EXPECT_EQ(form->Frames().ImageMView1->SelectedImage(), 0);
  EXPECT_EQ(form->Frames().ImageMView1->ImageTopText(0), "640 x 480 RGB 24-Bit");
  EXPECT_EQ(form->Frames().ImageMView1->ImageBottomText(0), "a.png");
  EXPECT_EQ(form->Docs().PageControl1->tabText(0), "a.png");
  // The tab shows the bare file name, while its tooltip and the window title carry the full path.
  EXPECT_EQ(form->Docs().PageControl1->tabToolTip(0), a);
  EXPECT_EQ(fake->lastOpenOptions().initialDir, fake->picturesFolder());
  TImageView* v = view();
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(v->IEBitmap()->Width(), 640);
  EXPECT_EQ(v->Proc().UndoLimit(), 99);
  // With automatic undo off, a snapshot has to be saved explicitly, which is also where its
  // caption comes from.
  EXPECT_FALSE(v->Proc().AutoUndo);
  // The background can be a symbolic system colour, so ColorToRGB resolves it before the
  // comparison.
  EXPECT_EQ(ColorToRGB(v->Background()), clWhite);  // the colour scheme's field colour, white in a light one
  EXPECT_EQ(v->ChessboardSize(), 8);
  EXPECT_TRUE(v->Center());
  // Zero means that no mouse tool is active on a new page.
  EXPECT_EQ(v->MouseInteractGeneral, 0);
  EXPECT_EQ(form->windowTitle(), "Daubery- " + a);
  EXPECT_EQ(form->PanelText(1), "a.png");
  EXPECT_EQ(form->PanelText(2), "Color: RGB24-bit");
  // Panels 9 and 10 are shared: they show the frame count and number here, but alpha and opacity
  // once the mouse moves over the picture.
  EXPECT_EQ(form->PanelText(9), "Frames: 1");
  EXPECT_EQ(form->PanelText(10), "Frame: 1");
  EXPECT_EQ(form->PanelText(11), "Width: 640");
  // Not added to the recent files.
  EXPECT_TRUE(form->AMostRecentFiles.isEmpty());
}

// A load that fails halfway must not leave a page without a frame, or a frame without a page. Both
// counts are therefore checked, along with the single reported exception.
TEST_F(AppTest, AddFrameOfAnUnreadableFileLeavesNothingBehind) {
  const QString bad = dir.filePath("broken.png");
  QFile f(bad);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  // The first eight bytes are a genuine PNG signature and what follows is no valid chunk. A check
  // of the extension or the signature alone would accept this file, so the failure has to come
  // from decoding it.
  f.write("\x89PNG\r\n\x1a\n garbage that is not a png");
  // Closing flushes the bytes to disk, so the loader sees the whole file.
  f.close();
  fake->openAnswers.push_back(bad);
  // RunHandler returns true although the load fails: the handler was found and run, and its
  // exception went to fake->exceptions instead of reaching the test.
  EXPECT_TRUE(form->RunHandler("AddFrame1Click"));  // as a click on "Add Frame" of the strip menu
  EXPECT_EQ(form->Docs().PageControl1->count(), 0);
  EXPECT_EQ(form->Frames().ImageMView1->ImageCount(), 0);
  EXPECT_EQ(fake->exceptions.size(), 1u);
  // A cancelled dialog changes nothing either.
  form->AddFrame1Click();
  // The queued answer was used up by the first call, so this second dialog has none and counts as
  // cancelled.
  EXPECT_EQ(form->Docs().PageControl1->count(), 0);
}

// Walks one page through the conditions that enable commands: Save1 needs a modified bitmap, Crop2
// a selection, the layer commands a second layer, and CloseAll1 a second page. SaveAs1 needs just
// the page.
TEST_F(AppTest, CommandStatesFollowThePage) {
  addFrame(writeImage("a.png", 32, 16));
  EXPECT_FALSE(enabled("Save1"));
  EXPECT_TRUE(enabled("SaveAs1"));
  EXPECT_FALSE(enabled("SaveLayers1"));
  EXPECT_FALSE(enabled("RemoveLayer1"));
  EXPECT_FALSE(enabled("MergeLayer1"));
  EXPECT_FALSE(enabled("MergeAllLayers1"));
  EXPECT_FALSE(enabled("CloseAll1"));
  EXPECT_FALSE(enabled("Crop2"));
  EXPECT_FALSE(enabled("Undo1"));
  // The tooltip carries the caption of the next undo step, so it is empty while there is nothing
  // to undo.
  EXPECT_TRUE(form->Control("Undo1")->toolTip().isEmpty());
  view()->Select(QRect(1, 1, 5, 5));
  // The selection was made on the view, so the button states are recomputed before they are read.
  form->UpdateCommandStates();
  EXPECT_TRUE(enabled("Crop2"));
  view()->IEBitmap()->Modified = true;
  form->UpdateCommandStates();
  EXPECT_TRUE(enabled("Save1"));
  // A second layer enables the layer commands.
  auto layer = std::make_unique<TIEImageLayer>();
  // The layer is smaller than the 32 x 16 page; the command states depend on the layer being
  // there, not on its size.
  layer->Bitmap.Allocate(4, 4);
  view()->LayersStack().Add(std::move(layer));
  form->UpdateCommandStates();
  for (const char* name : {"SaveLayers1", "RemoveLayer1", "MergeLayer1", "MergeAllLayers1"})
    EXPECT_TRUE(enabled(name)) << name;
  // Opening the second page refreshes the states by itself, with no call to UpdateCommandStates.
  addFrame(writeImage("b.png", 8, 8));
  EXPECT_TRUE(enabled("CloseAll1"));
}

TEST_F(AppTest, UndoButtonsMirrorTheActivePage) {
  addFrame(writeImage("a.png", 16, 16));
  TImageView* v = view();
  // Saves the current picture under a caption, which the buttons then show as their tooltip.
  v->Proc().SaveUndo("Rotate 1");
  form->UpdateUndo();
  EXPECT_TRUE(form->Bar().Undo2->isEnabled());
  EXPECT_EQ(form->Bar().Undo2->toolTip(), "Rotate 1");
  EXPECT_EQ(form->Control("Undo1")->toolTip(), "Rotate 1");
  EXPECT_FALSE(form->Bar().Redo2->isEnabled());
  // The handler refreshes the buttons itself, and the caption moves from the undo tooltip to the
  // redo tooltip.
  form->Undo1Click();
  EXPECT_FALSE(form->Bar().Undo2->isEnabled());
  EXPECT_TRUE(form->Bar().Redo2->isEnabled());
  EXPECT_EQ(form->Bar().Redo2->toolTip(), "Rotate 1");
  // Undoing the last step counts as being back at the unmodified picture, and the redo below marks
  // it modified again.
  EXPECT_FALSE(v->IEBitmap()->Modified);
  form->Redo1Click();
  EXPECT_TRUE(form->Bar().Undo2->isEnabled());
  EXPECT_TRUE(v->IEBitmap()->Modified);
}

TEST_F(AppTest, FitChangesOnlyTheActivePageAndPageSwitchesRefit) {
  addFrame(writeImage("a.png", 3000, 2000));
  addFrame(writeImage("b.png", 3000, 2000));
  TImageView* first = form->ViewOfPage(0);
  TImageView* second = form->ViewOfPage(1);
  // Both views start from a known zoom, so a page that Fit1 wrongly touched would show up as no
  // longer at 100.
  first->SetZoom(100);
  second->SetZoom(100);
  form->Bar().Fit1->SetState(tssOn);
  form->Fit1Click();
  // The second page is the active one because it was added last.
  EXPECT_NEAR(second->Zoom(), second->GetIdealZoom(), 0.01);
  EXPECT_DOUBLE_EQ(first->Zoom(), 100);
  form->Bar().Fit1->SetState(tssOff);
  // Switching Fit1 off does not bring back an earlier zoom; it sets the active page to 100%.
  form->Fit1Click();
  EXPECT_DOUBLE_EQ(second->Zoom(), 100);
  // A page switch by the user applies Fit1 to the page shown.
  form->Bar().Fit1->SetState(tssOn);
  // The change of tab runs the page switch, which fits the page now shown and selects its frame in
  // the strip.
  form->Docs().PageControl1->setCurrentIndex(0);
  EXPECT_NEAR(first->Zoom(), first->GetIdealZoom(), 0.01);
  EXPECT_EQ(form->Frames().ImageMView1->SelectedImage(), 0);
}

// Unlike Fit1Click, which changes the active page alone, WMSysCommand goes through both open
// pages. The pictures differ in size, so a zoom worked out once and reused would fail for one of
// them. An ideal zoom of 40, for example, has to give 39.
TEST_F(AppTest, SystemCommandRefitsEveryPageAt97AndAHalfPercent) {
  addFrame(writeImage("a.png", 3000, 2000));
  addFrame(writeImage("b.png", 500, 300));
  form->Bar().Fit1->SetState(tssOn);
  form->WMSysCommand();
  for (int i = 0; i < 2; ++i) {
    TImageView* v = form->ViewOfPage(i);
    EXPECT_NEAR(v->Zoom(), v->GetIdealZoom() * 0.975, 0.01) << i;
  }
  // With Fit1 off the same command puts both pages at 100%.
  form->Bar().Fit1->SetState(tssOff);
  form->WMSysCommand();
  EXPECT_DOUBLE_EQ(form->ViewOfPage(0)->Zoom(), 100);
  EXPECT_DOUBLE_EQ(form->ViewOfPage(1)->Zoom(), 100);
}

TEST_F(AppTest, RulersAndGridApplyToEveryPage) {
  addFrame(writeImage("a.png", 20, 20));
  addFrame(writeImage("b.png", 20, 20));
  // The switch is set first and its handler run afterwards, because the handler takes the new
  // state from the switch.
  form->Bar().Rulers1->SetState(tssOn);
  form->ToggleSwitch1Click();
  form->Bar().DisplayGrid1->SetState(tssOn);
  form->DisplayGrid1Click();
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(form->ViewOfPage(i)->ShowRulers(), rdHorizontal | rdVertical);
    EXPECT_EQ(form->ViewOfPage(i)->DisplayGridKind(), iedgPixelGrid);
  }
  // A new page starts with the switches' state.
  addFrame(writeImage("c.png", 20, 20));
  // No handler has run since this page was added, so the rulers must come from the state of the
  // switch at opening.
  EXPECT_EQ(view()->ShowRulers(), rdHorizontal | rdVertical);
}

TEST_F(AppTest, ZoomTrackBarAndViewStayInStep) {
  addFrame(writeImage("a.png", 100, 100));
  // Moving the slider sets the zoom of the view, and the edit field follows.
  form->Bar().TrackBarZoom1->setValue(250);
  EXPECT_DOUBLE_EQ(view()->Zoom(), 250);
  EXPECT_EQ(form->Bar().EditZoom1->text(), "250");
  view()->SetZoom(97.5);
  // The slider holds whole numbers, so 97.5 is rounded up to 98 while the view keeps its exact
  // zoom, as the status text below shows.
  EXPECT_EQ(form->Bar().TrackBarZoom1->value(), 98);
  form->UpdateStatusBar();
  EXPECT_EQ(form->PanelText(3), "Zoom: 97.5%");
  view()->SetZoom(100);
  form->UpdateStatusBar();
  EXPECT_EQ(form->PanelText(3), "Zoom: 100.0%");
  view()->SetZoom(1234.5);  // no thousand separator in the zoom
  form->UpdateStatusBar();
  EXPECT_EQ(form->PanelText(3), "Zoom: 1234.5%");
}

TEST_F(AppTest, AMissingSettingsFolderIsReportedAndTheWindowStillStarts) {
  // A second set of services with a folder of its own, so that this start shares no files with the
  // window of the fixture.
  FakeServices broken(dir.filePath("other"));
  broken.failLocalAppData = true;
  // Declared after the services, so it is destroyed before them and they outlive the window.
  TForm1 f(broken);
  ASSERT_EQ(broken.exceptions.size(), 1u);
  EXPECT_EQ(broken.exceptions[0], "Could not find LocalAppData folder location.");
  // Without the folder no settings path is made up; the name stays empty.
  EXPECT_TRUE(f.AIniFilename.isEmpty());
  EXPECT_EQ(f.windowTitle(), "Daubery");
}

TEST_F(AppTest, StatusTextsShowDepthSizeAndModified) {
  // An alpha of 128 makes the picture 32-bit, and the width of 1024 is large enough to need a
  // thousands separator.
  addFrame(writeImage("big.png", 1024, 768, QColor(1, 2, 3, 128)));
  form->UpdateStatusBar();
  EXPECT_EQ(form->PanelText(2), "Color: RGBA32-bit");
  EXPECT_EQ(form->PanelText(11), "Width: 1,024");
  EXPECT_EQ(form->PanelText(12), "Height: 768");
  // The frame text writes the depth with other spacing and capitals than the status panel, so the
  // two strings are not interchangeable.
  EXPECT_EQ(form->Frames().ImageMView1->ImageTopText(0), "1,024 x 768 RGBA 32-Bit");
  // The background is not counted, although LayersCount() on the stack does include it. Layer 0 is
  // the background as current layer.
  EXPECT_EQ(form->PanelText(4), "Layers: 0");
  EXPECT_EQ(form->PanelText(5), "Layer: 0");
  EXPECT_TRUE(form->PanelText(13).isEmpty());
  view()->IEBitmap()->Modified = true;
  form->UpdateStatusBar();
  EXPECT_EQ(form->PanelText(13), "Modified");
}

// On a page switch, Modified is set anew from whether the page has something to undo. Both
// directions are checked: a mark without undo is cleared, and a missing mark with undo is set.
TEST_F(AppTest, PageSwitchClearsTheModifiedMarkWithoutUndo) {
  addFrame(writeImage("a.png", 10, 10));
  addFrame(writeImage("b.png", 10, 10));
  // Page 1 is active at this point, so the mark is put on a page that is not shown.
  form->ViewOfPage(0)->IEBitmap()->Modified = true;
  form->Docs().PageControl1->setCurrentIndex(0);
  EXPECT_FALSE(form->ViewOfPage(0)->IEBitmap()->Modified);
  form->ViewOfPage(1)->Proc().SaveUndo("Flip Horizontally 1");
  // Clears the mark so that a true value after the switch can come from the switch alone.
  form->ViewOfPage(1)->IEBitmap()->Modified = false;
  form->Docs().PageControl1->setCurrentIndex(1);
  EXPECT_TRUE(form->ViewOfPage(1)->IEBitmap()->Modified);
}

TEST_F(AppTest, FrameClicksShowTheirPage) {
  addFrame(writeImage("a.png", 10, 10));
  addFrame(writeImage("b.png", 12, 10));
  EXPECT_EQ(form->Docs().PageControl1->currentIndex(), 1);
  form->Frames().ImageMView1->setFocus();
  const QRect cell = form->Frames().ImageMView1->ThumbnailRect(0);
  // The click goes to the viewport, since the centre of the thumbnail rectangle is used as a
  // position within it.
  QTest::mouseClick(form->Frames().ImageMView1->viewport(), Qt::LeftButton, {}, cell.center());
  EXPECT_EQ(form->Docs().PageControl1->currentIndex(), 0);
  // Selecting a frame from the program does not switch pages.
  form->Frames().ImageMView1->SetSelectedImage(1);
  // Were the program's own selection to switch pages, updating the strip during a page switch
  // could set off another switch.
  EXPECT_EQ(form->Docs().PageControl1->currentIndex(), 0);
}

TEST_F(AppTest, RemoveFrameRelabelsTheRest) {
  addFrame(writeImage("a.png", 10, 10));
  addFrame(writeImage("b.png", 10, 10));
  addFrame(writeImage("c.png", 10, 10));
  // Removes the active frame together with its page, here the last one added.
  form->RemoveFrame1Click();
  ASSERT_EQ(form->Frames().ImageMView1->ImageCount(), 2);
  EXPECT_EQ(form->Docs().PageControl1->count(), 2);
  // The texts of the frame now selected are refreshed from its page; the other keeps its label.
  const int sel = form->Frames().ImageMView1->SelectedImage();
  EXPECT_EQ(sel, form->Docs().PageControl1->currentIndex());
  // With two frames left, one minus the selected index is the other: 1 gives 0 and 0 gives 1. The
  // expected label counts from one, so frame 0 reads "Frame 1".
  const int other = 1 - sel;
  EXPECT_EQ(form->Frames().ImageMView1->ImageTopText(other), "Frame " + QString::number(other + 1));
  EXPECT_EQ(form->Frames().ImageMView1->ImageTopText(sel), "10 x 10 RGB 24-Bit");
}

TEST_F(AppTest, RemovingTheOnlyFrameEmptiesTheWorkspace) {
  addFrame(writeImage("a.png", 10, 10));
  form->RemoveFrame1Click();
  EXPECT_EQ(form->Docs().PageControl1->count(), 0);
  EXPECT_EQ(form->Frames().ImageMView1->ImageCount(), 0);
  EXPECT_EQ(form->windowTitle(), "Daubery");
  // All 17 panels have to be blank, so no text of the removed page lingers.
  for (int i = 0; i < 17; ++i) EXPECT_TRUE(form->PanelText(i).isEmpty()) << i;
  EXPECT_TRUE(enabled("OpenLayers1"));
  EXPECT_FALSE(enabled("SaveAs1"));
}

// Reporting a changed rectangle must give the same frame as merging the whole picture. The layer
// covers x 20 to 69 and y 30 to 79, and the spot starts at (100, 100), so a merge that is right
// inside the rectangle but harms the rest is noticed.
TEST_F(AppTest, FrameFollowsChangedRectanglesExactly) {
  addFrame(writeImage("a.png", 300, 200));
  TImageView* v = view();
  auto layer = std::make_unique<TIEImageLayer>();
  layer->Bitmap.Allocate(50, 50);
  layer->Bitmap.Fill(clRed);
  layer->PosX = 20;
  layer->PosY = 30;
  v->LayersStack().Add(std::move(layer));
  // Brings the frame up to date with the layer first, so that the next update has just the small
  // spot to account for.
  form->UpdateSelectedFrame();
  // Paint a small spot on the background, report only that rectangle, and compare the frame
  // with a full merge.
  v->LayersStack().Background().FillRect(QRect(100, 100, 8, 8), clBlack);
  // The drawing above went straight into the bitmap; this call is what tells the view which part
  // changed.
  v->UpdateRect(QRect(100, 100, 8, 8));
  form->UpdateSelectedFrame();
  const TIEBitmap full = v->LayersStack().Merged();
  EXPECT_TRUE(form->Frames().ImageMView1->IEBitmap(0).SamePixels(full));
  // Point (25, 35) is pixel (5, 5) of the red layer, which the update of the spot must have left
  // in place.
  EXPECT_EQ(form->Frames().ImageMView1->IEBitmap(0).GetColor(25, 35), clRed);
}

// Follows one frame through both ways of holding its picture. A page with a plain background
// shares its pixels with the frame, which saves a copy; with a layer on top or an alpha channel,
// the frame needs a merged bitmap of its own. The switch has to work in both directions.
TEST_F(AppTest, AFrameSharesThePixelsOfAPlainPageAndMergesOnceItHasLayers) {
  addFrame(writeImage("a.png", 300, 200));
  TImageView* v = view();
  TImageMView& strip = *form->Frames().ImageMView1;
  TIELayerStack& layers = v->LayersStack();
  // Fetches the frame anew at each use and through the const overload, so that looking at it does
  // not ask for a writable bitmap.
  auto frame = [&]() -> const TIEBitmap& { return std::as_const(strip).IEBitmap(0); };
  // One copy of the pixels for page and frame from the start.
  EXPECT_TRUE(frame().SharesPixelsWith(layers.Background()));
  // Kept as the picture before the change, to prove below that the thumbnail was really redrawn.
  const QImage before = strip.Thumbnail(0);
  // A brush-sized change: the frame shows it, and its thumbnail is what a full rebuild gives.
  layers.Background().FillRect(QRect(100, 100, 30, 30), clBlack);
  v->UpdateRect(QRect(100, 100, 30, 30));
  form->UpdateSelectedFrame();
  EXPECT_TRUE(frame().SharesPixelsWith(layers.Background()));
  EXPECT_EQ(frame().GetColor(110, 110), clBlack);
  const QImage after = strip.Thumbnail(0);
  EXPECT_NE(after, before);
  // Rebuilds the whole thumbnail; if the partial update had drawn anything differently, the images
  // would no longer be equal.
  strip.UpdateImage(0);
  EXPECT_EQ(strip.Thumbnail(0), after);
  // With a layer above, the frame holds the merged picture of its own; the page is untouched.
  auto layer = std::make_unique<TIEImageLayer>();
  layer->Bitmap.Allocate(50, 50);
  layer->Bitmap.Fill(clRed);
  layer->PosX = 20;
  layer->PosY = 30;
  layers.Add(std::move(layer));
  form->UpdateSelectedFrame();
  // The merged picture must not share pixels with the page, or drawing the layer into it would
  // alter the background.
  EXPECT_FALSE(frame().IsShared());
  EXPECT_TRUE(frame().SamePixels(layers.Merged()));
  EXPECT_EQ(frame().GetColor(25, 35), clRed);
  EXPECT_NE(layers.Background().GetColor(25, 35), clRed);
  // Without it the frame shares again; a background that gets an alpha channel is merged.
  layers.Remove(1);
  form->UpdateSelectedFrame();
  EXPECT_TRUE(frame().SharesPixelsWith(layers.Background()));
  // Making a single pixel transparent is enough to give the background an alpha channel.
  layers.Background().SetAlpha(0, 0, 0);
  v->UpdateRect(QRect(0, 0, 1, 1));
  form->UpdateSelectedFrame();
  EXPECT_FALSE(frame().IsShared());
  EXPECT_TRUE(frame().SamePixels(layers.Merged()));
  EXPECT_EQ(frame().Alpha(0, 0), 0);
}

TEST_F(AppTest, FramesKeepTheirPixelsWhenOtherPagesGo) {
  addFrame(writeImage("a.png", 30, 20, QColor(255, 0, 0)));
  addFrame(writeImage("b.png", 40, 10, QColor(0, 0, 255)));
  ASSERT_EQ(form->Frames().ImageMView1->ImageCount(), 2);
  form->RemoveFrame1Click();  // the second frame and its page
  ASSERT_EQ(form->Frames().ImageMView1->ImageCount(), 1);
  // Frame 0 must still hold the red 30 x 20 picture and still share it with its page, although the
  // page next to it has gone.
  const TIEBitmap& first = std::as_const(*form->Frames().ImageMView1).IEBitmap(0);
  EXPECT_EQ(first.Width(), 30);
  EXPECT_EQ(first.GetColor(5, 5), clRed);
  EXPECT_TRUE(first.SharesPixelsWith(form->ViewOfPage(0)->LayersStack().Background()));
}

TEST_F(AppTest, MouseMoveShowsThePixelUnderTheCursor) {
  addFrame(writeImage("a.png", 40, 30, QColor(255, 0, 0)));
  TImageView* v = view();
  v->SetZoom(100);
  // Turns bitmap pixel (5, 7) into a position in the view, which is what the mouse handler
  // expects.
  const int sx = v->ConvXBmp2Scr(5) + 0, sy = v->ConvYBmp2Scr(7) + 0;
  form->DocViewMouseMove({}, sx, sy);
  // The panels count from one and the label from zero, so pixel 5 reads "Column: 6" in the status
  // bar but "X: 5" beside the picture.
  EXPECT_EQ(form->PanelText(7), "Column: 6");
  EXPECT_EQ(form->PanelText(8), "Row: 8");
  EXPECT_EQ(form->PanelWidth(7), 125);
  EXPECT_EQ(form->PanelText(9), "Alpha: 255");
  EXPECT_EQ(form->PanelText(10), "Opacity: 100");
  EXPECT_EQ(form->Props().LabelX1->text(), "X: 5");
  EXPECT_EQ(form->ColorUnderCursorColor(), RGBColor(255, 0, 0));
  v->IEBitmap()->SetAlpha(5, 7, 0);
  form->DocViewMouseMove({}, sx, sy);
  // A fully transparent pixel is shown as white, although its red is still stored.
  EXPECT_EQ(form->ColorUnderCursorColor(), clWhite);
  EXPECT_EQ(form->PanelText(10), "Opacity: 0");
  v->Select(QRect(0, 0, 20, 10));
  form->DocViewMouseMove({}, sx, sy);
  // A selection takes over panel 7, which also grows from 125 to 150 to fit the longer text.
  EXPECT_EQ(form->PanelText(7), "Selected Width: 20");
  EXPECT_EQ(form->PanelWidth(7), 150);
  // While the brush tool is on, the pixel information does not change.
  v->BrushTool.Enabled = true;
  // Points at pixel (30, 20), so an update in spite of the brush would change the label from 5 to
  // 30.
  form->DocViewMouseMove({}, v->ConvXBmp2Scr(30), v->ConvYBmp2Scr(20));
  EXPECT_EQ(form->Props().LabelX1->text(), "X: 5");
}
