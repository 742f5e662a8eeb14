// The layer commands of the window: adding each kind, removing, merging, the layer menus and the
// view's layer events.
#include <QAction>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include "AppFixture.h"
#include "app/Form1Documents.h"
#include "app/Form1LayerPanels.h"
#include "app/Form1Layers.h"
#include "widgets/LayerTextEditor.h"
#include "widgets/controls/ToggleSwitch.h"

using namespace daubery;
using namespace daubery::test;
using namespace ie;

namespace {

// Drives the window through its handlers by name. The fake supplies the answers to file dialogs
// and collects the errors the window would show, so no test waits for a user.
class LayersTest : public AppTest {
 protected:
  // Opens a w x h page of one colour.
  void openPage(int w = 100, int h = 80, QColor c = QColor(10, 120, 200)) {
    // The answer has to be queued before the handler runs, because the open command takes it from
    // there instead of showing a dialog.
    fake->openAnswers.push_back(writeImage("base.png", w, h, c));
    ASSERT_TRUE(form->RunHandler("Open1Click"));
    ASSERT_NE(view(), nullptr);
  }
  // The ASSERT macros need a function that returns void, and a failure ends this helper. The
  // handler's name is added to the message because many tests run several commands.
  void run(const char* handler) { ASSERT_TRUE(form->RunHandler(handler)) << handler; }
  TIELayer* current() { return view()->CurrentLayer(); }
  // An opaque image layer of one colour.
  int addPatch(QRect r, TColor c) {
    // The layer is built and placed while the test still owns it. Moving it into the stack hands
    // over ownership, and the index returned by Add is the way to refer to it afterwards.
    auto l = std::make_unique<TIEImageLayer>(TIEBitmap(r.width(), r.height()));
    l->Bitmap.Fill(c);
    l->PosX = r.x();
    l->PosY = r.y();
    return view()->LayersStack().Add(std::move(l));
  }
  // Reads the picture that the multi-view holds for the selected page, not the layers themselves,
  // so it shows whether the window refreshed that frame. TRGB lists blue first: the default page
  // colour QColor(10, 120, 200) reads as {200, 120, 10}.
  TRGB framePixel(int x, int y) {
    return form->Frames().ImageMView1->IEBitmap(form->Frames().ImageMView1->SelectedImage()).GetPixel(x, y);
  }
  // A button that does not exist counts as not checked.
  bool checked(const char* name) { return button(name) && button(name)->isChecked(); }
  QAction* item(QMenu* menu, const char* name) { return menu->findChild<QAction*>(name); }
};

}  // namespace

// Checks only that each handler name is registered; none of the commands is run here.
TEST_F(LayersTest, EveryLayerCommandIsBoundToItsControlsAndMenuItems) {
  for (const char* h : {"AddLayer1Click", "AddImageLayer1Click", "AddTextLayer1Click", "AddShapeLayer1Click",
                        "AddLineLayer1Click", "AddPolylineLayer1Click", "RemoveLayer1Click", "LayerRemove1Click",
                        "MergeLayer1Click", "MergeAllLayers1Click", "LayerProperties1Click"})
    EXPECT_TRUE(form->HasHandler(h)) << h;
  QMenu* layers = form->LayerCtl().LayersPopupMenu1;
  ASSERT_NE(layers, nullptr);
  EXPECT_EQ(layers->objectName(), "LayersPopupMenu1");
  EXPECT_NE(item(layers, "AddShape2"), nullptr);
}

// Each handler must cope with having no active page. The result of RunHandler is left unchecked,
// since what counts is the state afterwards: no page, no reported error and no wait cursor left
// behind.
TEST_F(LayersTest, CommandsWithoutAPageDoNothing) {
  for (const char* h : {"AddLayer1Click", "AddTextLayer1Click", "AddShapeLayer1Click", "AddLineLayer1Click",
                        "RemoveLayer1Click", "MergeLayer1Click", "MergeAllLayers1Click", "LayerProperties1Click"})
    form->RunHandler(h);
  EXPECT_EQ(form->PageCount(), 0);
  EXPECT_TRUE(fake->exceptions.empty());
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// The number in the name is the layer count after the add, plus one. With the background and the
// new layer that is 2 + 1, hence "Image Layer 3". The other add commands number by the layer's
// index instead.
TEST_F(LayersTest, AddLayerMakesATransparentLayerOfTheCanvasNamedByTheCountPlusOne) {
  openPage(60, 40);
  // The only layer is the background, which cannot be removed, so the button is off until a second
  // layer exists.
  EXPECT_FALSE(enabled("RemoveLayer1"));
  run("AddLayer1Click");
  TImageView* v = view();
  ASSERT_EQ(v->LayersCount(), 2);
  EXPECT_EQ(v->LayersCurrent(), 1);
  auto* l = v->LayersStack().ImageLayer(1);
  ASSERT_NE(l, nullptr);
  EXPECT_EQ(l->Name, "Image Layer 3");
  EXPECT_EQ(l->Rect(), QRect(0, 0, 60, 40));
  EXPECT_TRUE(l->Selectable);
  EXPECT_EQ(l->BorderWidth, 0);
  EXPECT_EQ(l->FillColor, clYellow);
  // The layer's own Transparency stays at 255. What makes it see-through is the alpha channel of
  // its bitmap, checked further down.
  EXPECT_EQ(l->Transparency, 255);
  EXPECT_EQ(l->AlphaEdgeFeathering, 255);
  EXPECT_FALSE(l->AntiAlias);
  EXPECT_EQ(l->Operation, ielNormal);
  EXPECT_EQ(l->FillGradient, gpgNone);
  // The white fill became fully transparent: the page looks as before.
  ASSERT_TRUE(l->Bitmap.HasAlphaChannel());
  for (QPoint p : {QPoint(0, 0), QPoint(59, 39), QPoint(30, 20)}) EXPECT_EQ(l->Bitmap.Alpha(p.x(), p.y()), 0);
  EXPECT_EQ(framePixel(30, 20), (TRGB{200, 120, 10}));
  // The add also prepares the page for alpha: the view draws a chessboard behind it, and the file
  // parameters go to four samples per pixel.
  EXPECT_EQ(v->BackgroundStyle(), iebsChessboard);
  EXPECT_EQ(v->IO().Params.SamplesPerPixel, 4);
  EXPECT_TRUE(v->IEBitmap()->Modified);
  EXPECT_TRUE(enabled("RemoveLayer1"));
  EXPECT_TRUE(enabled("Save1"));
  EXPECT_TRUE(enabled("MergeAllLayers1"));
  EXPECT_TRUE(checked("SelectLayers1"));
  EXPECT_EQ(v->MouseInteractGeneral, miMoveLayers | miResizeLayers);
  EXPECT_EQ(v->Proc().CanUndo(), false);  // adding saves no undo step
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// The loaded picture's bottom-left pixel names the colour to drop, and every checked pixel of
// exactly that colour gets alpha 0. The match has no tolerance: (254, 255, 255) differs from white
// by one step of red and stays opaque.
TEST_F(LayersTest, AddImageLayerLoadsTheFileAndDropsTheColourOfItsBottomLeftPixel) {
  openPage(60, 40);
  // This format stores no alpha, so the transparent pixels found later come from the command and
  // not from the file.
  QImage img(20, 10, QImage::Format_RGB32);
  img.fill(Qt::white);
  img.setPixelColor(5, 5, QColor(254, 255, 255));  // off-white stays
  img.setPixelColor(6, 5, QColor(255, 0, 0));
  const QString path = dir.filePath("patch.png");
  ASSERT_TRUE(img.save(path));
  fake->openAnswers.push_back(path);
  run("AddImageLayer1Click");
  TImageView* v = view();
  ASSERT_EQ(v->LayersCount(), 2);
  auto* l = v->LayersStack().ImageLayer(1);
  ASSERT_NE(l, nullptr);
  EXPECT_EQ(l->Name, "Image Layer 1");
  EXPECT_EQ(l->Rect(), QRect(0, 0, 20, 10));
  // In a picture 10 pixels high, (0, 9) is the bottom-left pixel itself. The opposite corner (19,
  // 0) shows that the colour is dropped across the picture.
  EXPECT_EQ(l->Bitmap.Alpha(0, 9), 0);
  EXPECT_EQ(l->Bitmap.Alpha(19, 0), 0);
  EXPECT_EQ(l->Bitmap.Alpha(5, 5), 255);
  EXPECT_EQ(l->Bitmap.Alpha(6, 5), 255);
  EXPECT_TRUE(v->IEBitmap()->Modified);

  // Cancelling the dialog adds nothing.
  run("AddImageLayer1Click");
  EXPECT_EQ(v->LayersCount(), 2);
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// The file is chosen but cannot be decoded. The command must report exactly one error, leave the
// background as the only layer and give the normal cursor back.
TEST_F(LayersTest, AddImageLayerOfAnUnreadableFileShowsTheErrorAndAddsNothing) {
  openPage();
  const QString path = dir.filePath("broken.png");
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("not a picture");
  // Closing writes the buffered bytes to disk, so the handler reads the full content.
  f.close();
  fake->openAnswers.push_back(path);
  run("AddImageLayer1Click");
  EXPECT_EQ(view()->LayersCount(), 1);
  EXPECT_EQ(fake->exceptions.size(), 1u);
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(LayersTest, AddTextLayerMakesTheDefaultTextLayer) {
  openPage();
  run("AddTextLayer1Click");
  TImageView* v = view();
  ASSERT_EQ(v->LayersCount(), 2);
  ASSERT_EQ(current()->Kind(), ielkText);
  // The cast does no check of its own and relies on the kind asserted just above.
  auto* t = static_cast<TIETextLayer*>(current());
  EXPECT_EQ(t->Name, "Text Layer 1");
  // The size is fixed at 300 x 150 and is not cut down to the page, which is only 100 x 80 here.
  EXPECT_EQ(t->Width(), 300);
  EXPECT_EQ(t->Height(), 150);
  EXPECT_EQ(t->Text, "Double-click to edit text");
  // The default text is put into the panel as well, so panel and layer agree and a later apply
  // does not overwrite the layer with something else.
  EXPECT_EQ(form->LayerCtl().TextLayerText1, "Double-click to edit text");
  // The text panel is written to the layer: its starts are centred, shrinking text.
  EXPECT_EQ(t->Alignment, iejCenter);
  EXPECT_EQ(t->Layout, ielCenter);
  EXPECT_EQ(t->TextOverflow, ieoShrink);
  EXPECT_EQ(t->Font.Name, "Tahoma");
  EXPECT_EQ(t->FillColor, clYellow);
  EXPECT_TRUE(v->IEBitmap()->Modified);
  EXPECT_TRUE(enabled("RemoveLayer1"));
  EXPECT_TRUE(checked("SelectLayers1"));
  EXPECT_EQ(v->MouseInteractGeneral, miMoveLayers | miResizeLayers);
}

// Adding a shape may preset the modifier control. The ellipse segment gets 45, the custom shape
// and star 10, the other custom shapes in the table 12, and the remaining shapes leave the control
// as it was.
TEST_F(LayersTest, AddShapeLayerTakesTheChosenShapeAndPresetsTheModifier) {
  struct Case {
    TIEShape shape;
    int modifier;  // expected after the add, starting from 7
  };
  const Case cases[] = {{iesEllipse, 7},         {iesRectangle, 7},        {iesEllipseSegment, 45},
                        {iesCustomShape, 10},    {iesCustomStar, 10},      {iesCustomExplosion, 12},
                        {iesCustomCog, 12},      {iesCustomAsterisk, 12},  {iesCustomFlower, 12},
                        {iesCustomRadiance, 12}, {iesCustomRadiance2, 12}, {iesHeart, 7}};
  openPage();
  for (const Case& c : cases) {
    form->LayerCtl().Shapes1 = c.shape;
    // Reset in each round, because a preset stays in the control. Without this, the custom shapes
    // would start from the 45 left by the ellipse segment.
    form->LayerCtl().UpDownModifier1 = 7;
    run("AddShapeLayer1Click");
    ASSERT_EQ(current()->Kind(), ielkShape);
    EXPECT_EQ(static_cast<TIEShapeLayer*>(current())->Shape, c.shape);
    EXPECT_EQ(form->LayerCtl().UpDownModifier1, c.modifier) << int(c.shape);
  }
  TImageView* v = view();
  // Layers pile up over the loop: twelve cases plus the background make thirteen, and the last
  // one, at index 12, is named "Shape Layer 12".
  EXPECT_EQ(v->LayersCount(), 1 + int(std::size(cases)));
  EXPECT_EQ(current()->Name, "Shape Layer " + QString::number(v->LayersCurrent()));
}

TEST_F(LayersTest, AddShapeLayerIsFilledAndShownInTheFrame) {
  openPage(100, 80);
  form->LayerCtl().Shapes1 = iesRectangle;
  // A border of 3 is narrow against the 50 x 50 shape, so the pixel at its centre is fill and not
  // border.
  form->LayerCtl().UpDownBorderWidth1 = 3;
  run("AddShapeLayer1Click");
  TIELayer* l = current();
  EXPECT_EQ(l->Name, "Shape Layer 1");
  EXPECT_EQ(l->Width(), 50);
  EXPECT_EQ(l->Height(), 50);
  EXPECT_EQ(l->FillColor, clYellow);
  EXPECT_EQ(l->BorderColor, clBlack);
  EXPECT_EQ(l->BorderWidth, 3);
  EXPECT_TRUE(checked("SelectLayers1"));
  EXPECT_TRUE(enabled("RemoveLayer1"));
  // The frame shows the page with the shape: yellow inside it, the page's colour outside.
  const QPoint c = l->Rect().center();
  EXPECT_EQ(framePixel(c.x(), c.y()), (TRGB{0, 255, 255}));
  EXPECT_EQ(framePixel(1, 1), (TRGB{200, 120, 10}));
}

TEST_F(LayersTest, AddLineLayerPlacesALineInTheLineColours) {
  openPage();
  // Starts from another mouse mode, so the move and resize bits checked at the end must have been
  // set by the add.
  view()->MouseInteractGeneral = miZoom;
  form->LayerCtl().LineColor1 = clRed;
  form->LayerCtl().UpDownLineWidth1 = 4;
  run("AddLineLayer1Click");
  ASSERT_EQ(current()->Kind(), ielkLine);
  auto* l = static_cast<TIELineLayer*>(current());
  EXPECT_EQ(l->Name, "Line Layer 1");
  // Position and size are fixed, and the line's box runs past the right and bottom edges of the
  // 100 x 80 page.
  EXPECT_EQ(l->Rect(), QRect(10, 10, 100, 100));
  EXPECT_EQ(l->LineColor(), clRed);
  EXPECT_EQ(l->LineWidth(), 4);
  EXPECT_EQ(l->LineFillColor(), clWhite);
  EXPECT_EQ(l->ShapeSize, 5);
  EXPECT_TRUE(view()->IEBitmap()->Modified);
  EXPECT_TRUE(checked("SelectLayers1"));
  // The layers mode is added to what the mouse did (the new layer event set it already).
  EXPECT_TRUE(view()->MouseInteractGeneral & miMoveLayers);
  EXPECT_TRUE(view()->MouseInteractGeneral & miResizeLayers);
}

// Unlike the other add commands, this one creates no layer. It only switches the mouse to drawing;
// the layer appears when the view reports a finished polyline, and the window names and colours it
// then.
TEST_F(LayersTest, AddPolylineLayerEntersDrawingAndANewPolylineIsNamedAndColoured) {
  openPage();
  ASSERT_NE(button("SelectLayers1"), nullptr);
  // Switched on beforehand, so that finding it off afterwards shows that the command released it.
  button("SelectLayers1")->setChecked(true);
  run("AddPolylineLayer1Click");
  TImageView* v = view();
  EXPECT_EQ(v->LayersCount(), 1);
  EXPECT_EQ(v->MouseInteractGeneral, miDrawCreatePolylineLayers | miEditLayerPoints);
  EXPECT_FALSE(checked("SelectLayers1"));

  // The view makes the layer the user drew and reports it.
  form->LayerCtl().LineColor1 = clGreen;
  const int idx = v->LayersStack().Add(CreateLayer(ielkPolyline));
  // Adding to the stack does not run the window's naming step by itself, so the test sends the
  // signal the view would send.
  emit v->OnNewLayer(idx, ielkPolyline);
  EXPECT_EQ(current()->Name, "Polyline Layer 1");
  EXPECT_EQ(current()->BorderColor, clGreen);
  EXPECT_EQ(current()->FillColor, clWhite);
  EXPECT_TRUE(v->IEBitmap()->Modified);
  // The drawing mode stays.
  EXPECT_EQ(v->MouseInteractGeneral, miDrawCreatePolylineLayers | miEditLayerPoints);
  EXPECT_TRUE(enabled("RemoveLayer1"));
}

TEST_F(LayersTest, RemoveNeverRemovesTheBackground) {
  openPage();
  run("AddTextLayer1Click");
  run("AddLineLayer1Click");
  TImageView* v = view();
  // With the background current, the command must leave all three layers in place.
  v->SetLayersCurrent(0);
  run("RemoveLayer1Click");
  EXPECT_EQ(v->LayersCount(), 3);
  v->SetLayersCurrent(1);
  // Indexes shift when a layer is removed, so the line is remembered by its Guid. Once the text
  // layer at index 1 is gone, the line must be found there.
  const std::uint64_t line = v->Layers(2)->Guid;
  run("LayerRemove1Click");
  ASSERT_EQ(v->LayersCount(), 2);
  EXPECT_EQ(v->Layers(1)->Guid, line);
  EXPECT_TRUE(enabled("RemoveLayer1"));
  v->SetLayersCurrent(1);
  run("RemoveLayer1Click");
  EXPECT_EQ(v->LayersCount(), 1);
  // Only the background is left, so the button goes off again.
  EXPECT_FALSE(button("RemoveLayer1")->isEnabled());
}

TEST_F(LayersTest, RemoveBringsTheFrameUpToDate) {
  openPage(100, 80);
  form->LayerCtl().Shapes1 = iesRectangle;
  run("AddShapeLayer1Click");
  // Taken before the removal, because the layer no longer exists when the frame is checked.
  const QPoint c = current()->Rect().center();
  ASSERT_EQ(framePixel(c.x(), c.y()), (TRGB{0, 255, 255}));
  run("RemoveLayer1Click");
  EXPECT_EQ(framePixel(c.x(), c.y()), (TRGB{200, 120, 10}));
}

TEST_F(LayersTest, MergeDrawsTheCurrentLayerIntoTheBackground) {
  openPage(40, 30);
  TImageView* v = view();
  addPatch(QRect(5, 5, 10, 10), clRed);
  // With the background current nothing happens.
  v->SetLayersCurrent(0);
  run("MergeLayer1Click");
  EXPECT_EQ(v->LayersCount(), 2);
  v->SetLayersCurrent(1);
  // Cleared first, so that a flag found set afterwards was set by the merge.
  v->LayersStack().Background().Modified = false;
  run("MergeLayer1Click");
  ASSERT_EQ(v->LayersCount(), 1);
  EXPECT_TRUE(v->LayersStack().Background().Modified);  // the page still asks to be saved
  // The patch covers pixels 5 to 14 both ways, so (7, 7) lies inside it and (20, 20) outside. Red
  // reads as {0, 0, 255} because blue comes first.
  EXPECT_EQ(v->LayersStack().Background().GetPixel(7, 7), (TRGB{0, 0, 255}));
  EXPECT_EQ(v->LayersStack().Background().GetPixel(20, 20), (TRGB{200, 120, 10}));
  // With one layer nothing happens.
  run("MergeLayer1Click");
  EXPECT_EQ(v->LayersCount(), 1);
}

// Each merge draws one layer into the background, over whatever was merged before. Going from the
// top down reverses the visible order: blue is drawn first, lime covers it at x 20 to 29, and red
// then covers lime at x 10 to 19. A normal stack would show lime at (15, 5) and blue at (25, 5).
TEST_F(LayersTest, MergeAllMergesTheTopmostFirst) {
  openPage(40, 30);
  TImageView* v = view();
  // Four overlapping patches: merged from the top down, the lowest one ends up on top where they
  // overlap; where only one lies, it shows.
  addPatch(QRect(0, 0, 20, 20), clRed);
  addPatch(QRect(10, 0, 20, 20), clLime);
  addPatch(QRect(20, 0, 20, 20), clBlue);
  // Lies below the other three, in rows 25 to 29, and touches none of them, so it must come
  // through unchanged.
  addPatch(QRect(0, 25, 5, 5), clWhite);
  ASSERT_EQ(v->LayersCount(), 5);
  v->LayersStack().Background().Modified = false;
  run("MergeAllLayers1Click");
  EXPECT_TRUE(v->LayersStack().Background().Modified);
  ASSERT_EQ(v->LayersCount(), 1);
  const TIEBitmap& b = v->LayersStack().Background();
  EXPECT_EQ(b.GetPixel(5, 5), (TRGB{0, 0, 255}));       // red only
  EXPECT_EQ(b.GetPixel(15, 5), (TRGB{0, 0, 255}));      // red over lime
  EXPECT_EQ(b.GetPixel(25, 5), (TRGB{0, 255, 0}));      // lime over blue
  EXPECT_EQ(b.GetPixel(35, 5), (TRGB{255, 0, 0}));      // blue only
  EXPECT_EQ(b.GetPixel(2, 27), (TRGB{255, 255, 255}));  // white only
  // No patch reaches this pixel, so the page's own colour must have survived all four merges.
  EXPECT_EQ(b.GetPixel(20, 27), (TRGB{200, 120, 10}));
  // With only the background left, a second run must change nothing.
  run("MergeAllLayers1Click");
  EXPECT_EQ(v->LayersCount(), 1);
}

TEST_F(LayersTest, PopupMenusEnableTheirItemsByTheLayerCount) {
  openPage();
  QMenu* image = form->Docs().ImagePopupMenu1;
  QMenu* layers = form->LayerCtl().LayersPopupMenu1;
  // The items are updated when a menu is about to show. Sending that signal by hand runs the
  // update without opening a menu, and it must be repeated after each change in the layer count.
  auto popup = [&] {
    emit image->aboutToShow();
    emit layers->aboutToShow();
  };
  popup();
  EXPECT_FALSE(item(image, "LayerProperties1")->isEnabled());
  EXPECT_FALSE(item(image, "LayerRemove1")->isEnabled());
  // The merge items stay enabled even with a single layer; the merge commands themselves do
  // nothing in that case.
  EXPECT_TRUE(item(image, "LayerMerge1")->isEnabled());
  EXPECT_TRUE(item(image, "MergeAllLayers2")->isEnabled());
  EXPECT_TRUE(item(layers, "AddLayer2")->isEnabled());
  EXPECT_FALSE(item(layers, "RemoveLayer2")->isEnabled());
  run("AddLineLayer1Click");
  popup();
  EXPECT_TRUE(item(image, "LayerProperties1")->isEnabled());
  EXPECT_TRUE(item(image, "LayerRemove1")->isEnabled());
  EXPECT_TRUE(item(layers, "RemoveLayer2")->isEnabled());

  // The menu items run the commands.
  item(image, "LayerRemove1")->trigger();
  EXPECT_EQ(view()->LayersCount(), 1);
}

// The layer is added and partly set up before the transparency text is converted. The error
// reaches the user as one message, the new layer stays with its name and fill colour, and the
// cursor is restored although the command was cut short.
TEST_F(LayersTest, ANonIntegerTransparencyStopsTheAddWithTheConversionError) {
  openPage();
  form->LayerCtl().LayerTransparency1 = "half";
  run("AddLayer1Click");
  ASSERT_EQ(fake->exceptions.size(), 1u);
  EXPECT_EQ(fake->exceptions[0], "'half' is not a valid integer value");
  // The layer exists with what was set before the failing step.
  ASSERT_EQ(view()->LayersCount(), 2);
  EXPECT_EQ(current()->Name, "Image Layer 3");
  EXPECT_EQ(current()->FillColor, clYellow);
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(LayersTest, SelectingALayerLoadsThePanelsOfItsKind) {
  openPage();
  TImageView* v = view();
  // Goes straight into the stack, past the add command, so the panels cannot already hold these
  // values when the layer is selected.
  auto shape = std::make_unique<TIEShapeLayer>();
  shape->Shape = iesHeart;
  shape->BorderColor = clMaroon;
  shape->FillColor = clNavy;
  shape->BorderWidth = 6;
  v->LayersStack().Add(std::move(shape));
  const std::uint64_t key = current()->RenderKey();
  // The selection is announced by hand with the layer's index, which is what makes the window load
  // the matching panel.
  emit v->OnLayerNotify(1, ielSelected);
  TLayerControls& c = form->LayerCtl();
  EXPECT_EQ(c.Shapes1, int(iesHeart));
  EXPECT_EQ(c.LayerBorderColor1, clMaroon);
  EXPECT_EQ(c.LayerFillColor1, clNavy);
  EXPECT_EQ(c.UpDownBorderWidth1, 6);
  EXPECT_EQ(current()->RenderKey(), key);  // loading leaves the layer as it was

  auto line = std::make_unique<TIELineLayer>();
  line->SetLineColor(clOlive);
  line->SetLineWidth(9);
  v->LayersStack().Add(std::move(line));
  // The second way into the panels: the properties command loads the current layer without a
  // selection event.
  run("LayerProperties1Click");
  EXPECT_EQ(c.LineColor1, clOlive);
  EXPECT_EQ(c.LineWidth1, "9");
  // The navy was loaded from the shape. It must survive because loading a line touches the line
  // controls only.
  EXPECT_EQ(c.LayerFillColor1, clNavy);  // the line panel only
}

TEST_F(LayersTest, MovedLayerNotificationRefreshesTheFrame) {
  openPage(100, 80);
  form->LayerCtl().Shapes1 = iesRectangle;
  run("AddShapeLayer1Click");
  TIELayer* l = current();
  const QPoint before = l->Rect().center();
  // Writing the position directly tells nobody, so the frame would keep the old picture until the
  // notification below is sent.
  l->PosX = 0;
  l->PosY = 0;
  emit view()->OnLayerNotify(1, ielMoved);
  EXPECT_EQ(framePixel(5, 5), (TRGB{0, 255, 255}));
  // This point lay inside the shape's old 50 x 50 square. It must show the page again, since the
  // moved shape covers only pixels 0 to 49.
  EXPECT_EQ(framePixel(before.x() + 20, before.y() + 20), (TRGB{200, 120, 10}));
}

TEST_F(LayersTest, APolylineDrawnWithTheMouseIsNamedAndColouredByTheWindow) {
  openPage(100, 80);
  TImageView* v = view();
  // At 100 percent one canvas pixel is one screen pixel, so clicks land on the intended canvas
  // points without rounding loss.
  v->SetZoom(100);
  form->LayerCtl().LineColor1 = clRed;
  run("AddPolylineLayer1Click");
  QWidget* vp = v->viewport();
  // Mouse events need viewport coordinates, while the expected rectangle is in canvas coordinates.
  auto at = [&](double x, double y) { return v->CanvasToScreen(QPointF(x, y)).toPoint(); };
  QTest::mouseClick(vp, Qt::LeftButton, {}, at(10, 10));
  QTest::mouseClick(vp, Qt::LeftButton, {}, at(60, 10));
  QTest::mouseClick(vp, Qt::LeftButton, {}, at(60, 50));
  // The double click ends the polyline. It falls on the third point, so it does not enlarge the
  // box: from (10, 10) to (60, 50) gives 50 x 40.
  QTest::mouseDClick(vp, Qt::LeftButton, {}, at(60, 50));
  ASSERT_EQ(v->LayersCount(), 2);
  ASSERT_EQ(current()->Kind(), ielkPolyline);
  EXPECT_EQ(current()->Name, "Polyline Layer 1");
  EXPECT_EQ(current()->BorderColor, clRed);
  EXPECT_EQ(current()->Rect(), QRect(10, 10, 50, 40));
  EXPECT_TRUE(v->IEBitmap()->Modified);
  EXPECT_TRUE(enabled("RemoveLayer1"));
  // Drawing goes on.
  EXPECT_EQ(v->MouseInteractGeneral, miDrawCreatePolylineLayers | miEditLayerPoints);
}

TEST_F(LayersTest, DraggingAShapeLayerWithTheMouseMovesItAndItsFrame) {
  openPage(100, 80);
  TImageView* v = view();
  v->SetZoom(100);
  form->LayerCtl().Shapes1 = iesRectangle;
  run("AddShapeLayer1Click");
  ASSERT_EQ(v->MouseInteractGeneral, miMoveLayers | miResizeLayers);
  // Adding the shape already marked the page as changed. Clearing the flag makes the later check
  // speak for the drag alone.
  v->IEBitmap()->Modified = false;
  TIELayer* l = current();
  const QRect start = l->Rect();
  QWidget* vp = v->viewport();
  auto at = [&](double x, double y) { return v->CanvasToScreen(QPointF(x, y)).toPoint(); };
  const QPoint from = at(start.center().x(), start.center().y());
  QTest::mousePress(vp, Qt::LeftButton, {}, from);
  // Built by hand so that the event states the left button as held, which is what makes a move a
  // drag. The button field itself is NoButton, as a move neither presses nor releases one.
  QMouseEvent move(QEvent::MouseMove, from + QPoint(-20, -10), vp->mapToGlobal(from + QPoint(-20, -10)), Qt::NoButton,
                   Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(vp, &move);
  QTest::mouseRelease(vp, Qt::LeftButton, {}, from + QPoint(-20, -10));
  EXPECT_EQ(l->Rect(), start.translated(-20, -10));
  EXPECT_TRUE(v->IEBitmap()->Modified);
  const QPoint c = l->Rect().center();
  EXPECT_EQ(framePixel(c.x(), c.y()), (TRGB{0, 255, 255}));
  // Near the old bottom right corner, which the shape has left after moving 20 to the left and 10
  // up.
  EXPECT_EQ(framePixel(start.right() - 2, start.bottom() - 2), (TRGB{200, 120, 10}));
  // The move is one undo step, shown on the undo button, and undoing it puts the layer and the
  // frame back.
  ASSERT_TRUE(enabled("Undo1"));
  EXPECT_EQ(button("Undo1")->toolTip(), "Move Layer 1");
  run("Undo1Click");
  EXPECT_EQ(l->Rect(), start);
  EXPECT_EQ(framePixel(start.right() - 2, start.bottom() - 2), (TRGB{0, 255, 255}));
  // The reverse check: this point is outside the starting place but was covered while the shape
  // was moved, so the undo must have redrawn it.
  EXPECT_EQ(framePixel(start.left() - 15, start.top() - 5), (TRGB{200, 120, 10}));
}

TEST_F(LayersTest, ADragRefreshesTheFrameAFewTimesASecondAndAtItsEnd) {
  openPage(100, 80);
  TImageView* v = view();
  v->SetZoom(100);
  form->LayerCtl().Shapes1 = iesRectangle;
  run("AddShapeLayer1Click");
  TIELayer* l = current();
  const QRect start = l->Rect();
  QWidget* vp = v->viewport();
  const QPoint from = v->CanvasToScreen(QPointF(start.center())).toPoint();
  QTest::mousePress(vp, Qt::LeftButton, {}, from);
  // Five moves add up to 20 left and 10 up, since the last one is 4 * 5 and 2 * 5. The release
  // below is at that same point and adds nothing to the distance.
  for (int i = 1; i <= 5; ++i) {
    QMouseEvent move(QEvent::MouseMove, from - QPoint(4 * i, 2 * i), vp->mapToGlobal(from - QPoint(4 * i, 2 * i)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(vp, &move);
  }
  // While the button is held the frame catches up within a fraction of a second.
  QTest::qWait(400);
  EXPECT_EQ(framePixel(l->Rect().left() + 1, l->Rect().top() + 1), (TRGB{0, 255, 255}));
  QTest::mouseRelease(vp, Qt::LeftButton, {}, from - QPoint(20, 10));
  // The distance counts from the press, not from one refresh to the next, so the refresh in
  // between must not disturb it.
  EXPECT_EQ(l->Rect(), start.translated(-20, -10));
  EXPECT_EQ(framePixel(l->Rect().left() + 1, l->Rect().top() + 1), (TRGB{0, 255, 255}));
  // The old corner must be page colour again, with no trace of the shape's starting place.
  EXPECT_EQ(framePixel(start.right() - 1, start.bottom() - 1), (TRGB{200, 120, 10}));
}

TEST_F(LayersTest, TextEditedInPlaceIsAnUndoStepShownInTheTextGroup) {
  openPage(100, 80);
  run("AddTextLayer1Click");
  TImageView* v = view();
  // The add marked the page as changed; cleared here so that the commit has to set the flag
  // itself.
  v->IEBitmap()->Modified = false;
  const int i = v->LayersCurrent();
  v->ActivateTextEditor(i);
  ASSERT_NE(v->TextEditor(), nullptr);
  v->TextEditor()->setPlainText("Written in place");
  // Typing changes only the editor. The commit writes the text to the layer and records it as one
  // undo step.
  v->TextEditor()->Commit();
  EXPECT_EQ(static_cast<TIETextLayer*>(current())->Text, "Written in place");
  EXPECT_TRUE(v->IEBitmap()->Modified);
  ASSERT_TRUE(enabled("Undo1"));
  EXPECT_EQ(button("Undo1")->toolTip(), "Edit Text 1");
  run("Undo1Click");
  EXPECT_EQ(static_cast<TIETextLayer*>(current())->Text, "Double-click to edit text");
}

// "Mult Layer Selection" reaches every page's view, and the page that becomes active or is made
// later follows it; "Activate Editor" opens the text editor in place; "Allow Polyline Editing"
// switches the view's point editing.
TEST_F(LayersTest, TheLayerSwitchesAndTheEditorButtonReachTheViews) {
  // Tests the single multi-selection bit, as LayerOptions holds other switches too, such as the
  // one for double clicks.
  auto multi = [&](int page) { return (form->ViewOfPage(page)->LayerOptions & loAllowMultiSelect) != 0; };
  openPage();
  openPage();
  ASSERT_EQ(form->PageCount(), 2);
  EXPECT_FALSE(multi(0) || multi(1));
  EXPECT_TRUE(form->ViewOfPage(0)->LayerOptions & loPropsOnDblClick);
  TLayerPanelControls& p = form->LayerPanels();
  p.MultipleLayerSelection1->click();
  ASSERT_TRUE(p.MultipleLayerSelection1->isChecked());
  EXPECT_TRUE(multi(0) && multi(1));
  // Opened while the switch is on, so the new page's view must take over the state without another
  // click.
  openPage();
  EXPECT_TRUE(multi(2));
  p.MultipleLayerSelection1->click();
  EXPECT_FALSE(multi(0) || multi(1) || multi(2));
  // A page that was left with another state takes the switch's when it becomes active.
  form->ViewOfPage(0)->LayerOptions |= loAllowMultiSelect;
  // The third page was active until now, so this really changes the tab and runs the step that
  // brings the view in line with the switch, which is off.
  form->Docs().PageControl1->setCurrentIndex(0);
  EXPECT_FALSE(multi(0));

  // Page 0 is active from here on, so the text layer and its editor belong to that page's view.
  run("AddTextLayer1Click");
  TImageView* v = view();
  EXPECT_EQ(v->TextEditor(), nullptr);
  p.ActivateTextEditor1->click();
  ASSERT_NE(v->TextEditor(), nullptr);
  EXPECT_EQ(v->TextEditor()->toPlainText(), static_cast<TIETextLayer*>(current())->Text);
  // Ends the editing before the mouse modes are switched below.
  v->TextEditor()->Commit();

  // The switch starts checked, so the first click turns point editing off and the second turns it
  // on again.
  ASSERT_TRUE(p.AllowPointEditing1->isChecked());
  p.AllowPointEditing1->click();  // off: the layers mode
  EXPECT_EQ(v->MouseInteractGeneral, miMoveLayers | miResizeLayers);
  EXPECT_FALSE(v->LayerMouseModes().EditPoints);
  p.AllowPointEditing1->click();  // on: points are edited as well
  EXPECT_TRUE(v->LayerMouseModes().EditPoints);
  // Point editing is added to the layers mode and does not replace it, so layers can still be
  // moved.
  EXPECT_TRUE(v->LayerMouseModes().Move);
}
