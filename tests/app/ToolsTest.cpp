// The painting tools in the window: the Tools and Selection rows driving the active view's mouse
// tools, the Flood Tool group, and the Brush group with ControlChange.
#include <QAccessible>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLineEdit>
#include <QSlider>
#include <QTest>
#include <cmath>

#include "AppFixture.h"
#include "app/Form1Tools.h"
#include "colors/NamedColors.h"
#include "widgets/ColorPalette.h"
#include "widgets/controls/NumberTriple.h"

namespace daubery::test {

using namespace ie;

namespace {

// Flattens a bitmap row by row into red, green, blue and alpha, so one comparison covers
// transparency too. The size is not part of the result.
std::vector<std::uint8_t> bytes(const TIEBitmap& b) {
  std::vector<std::uint8_t> out;
  for (int y = 0; y < b.Height(); ++y)
    for (int x = 0; x < b.Width(); ++x) {
      const TRGB p = b.GetPixel(x, y);
      out.insert(out.end(), {p.r, p.g, p.b, b.Alpha(x, y)});
    }
  return out;
}

// Counts the pixels of exactly this colour; each comparison adds 0 or 1.
int pixelsOf(const TIEBitmap& b, TColor c) {
  int n = 0;
  for (int y = 0; y < b.Height(); ++y)
    for (int x = 0; x < b.Width(); ++x) n += b.GetColor(x, y) == c;
  return n;
}

}  // namespace

// Adds helpers that work the window as a user would: a page is opened through the file dialog,
// buttons are clicked by name, and the mouse acts on the viewport. Positions are given in canvas
// units and converted by at(), so the tests do not depend on where the picture sits in the view.
class ToolsTest : public AppTest {
 protected:
  // Opens a w x h page of one colour from a file.
  TImageView* openPicture(int w, int h, QColor c = Qt::white, const char* name = "page.png") {
    // The answer has to be queued before the handler runs, because the dialog takes it at once.
    fake->openAnswers.push_back(writeImage(name, w, h, c));
    EXPECT_TRUE(form->RunHandler("Open1Click"));
    TImageView* v = view();
    // An expectation rather than an assertion, as assertions cannot be used in a function that
    // returns a value. The pointer is therefore tested again before use.
    EXPECT_NE(v, nullptr);
    if (v) {
      // At 100% one canvas unit is one screen pixel, so drags land on the pixels they name.
      // Pending events are then handled to let the layout settle before positions are computed.
      v->SetZoom(100);
      QApplication::processEvents();
    }
    return v;
  }
  void click(const char* name) {
    QToolButton* b = button(name);
    // This leaves the helper, not the calling test, so a missing button is reported while the test
    // goes on.
    ASSERT_NE(b, nullptr) << name;
    b->click();
  }
  // The viewport point over canvas point (x, y).
  QPoint at(TImageView* v, double x, double y) { return v->CanvasToScreen(QPointF(x, y)).toPoint(); }
  // A left-button drag on the view through canvas points.
  void drag(TImageView* v, std::initializer_list<QPointF> canvas) {
    // Presses at the first point, moves through the rest and releases at the last. The list must
    // hold at least one point, since the first is read unchecked.
    QWidget* vp = v->viewport();
    auto it = canvas.begin();
    QTest::mousePress(vp, Qt::LeftButton, {}, at(v, it->x(), it->y()));
    for (++it; it != canvas.end(); ++it) QTest::mouseMove(vp, at(v, it->x(), it->y()));
    QTest::mouseRelease(vp, Qt::LeftButton, {}, at(v, (canvas.end() - 1)->x(), (canvas.end() - 1)->y()));
  }
  TToolControls& tools() { return form->Tools(); }
};

// The buttons of the Tools and Selection rows. Most share their name with their handler;
// FloodFillTool1 does not, which the loop below allows for.
const char* const kRowButtons[] = {"NoTools1",       "BrushTool1",          "CloneTools1",    "CropTools1",
                                   "FloodFillTool1", "FloodFillAlphaTool1", "SelectNone1",    "SelectLayers1",
                                   "Selection1",     "SelectPolygon1",      "SelectCircle1",  "SelectMagicWand1",
                                   "SelectLasso1",   "SelectRotation1",     "MeasureLength1", "ColorPicker1"};

TEST_F(ToolsTest, BothRowsAreEnabledExactlyWhileAPageIsOpen) {
  for (const char* b : kRowButtons) EXPECT_FALSE(enabled(b)) << b;
  // The handlers are run without a page on purpose: each has to be found and do nothing, without
  // raising an exception.
  for (const char* b : kRowButtons)
    EXPECT_TRUE(form->RunHandler(QString(b) == "FloodFillTool1" ? "FloodFillColor1Click" : QString(b) + "Click")) << b;
  EXPECT_TRUE(fake->exceptions.empty());
  openPicture(40, 30);
  for (const char* b : kRowButtons) EXPECT_TRUE(enabled(b)) << b;
  EXPECT_TRUE(button("NoTools1")->isChecked());
}

TEST_F(ToolsTest, AModeButtonThenADragOnTheViewUsesItsTool) {
  TImageView* v = openPicture(120, 90);
  // Taken before any tool is used, to prove that each undo restores the picture exactly, alpha
  // included.
  const std::vector<std::uint8_t> original = bytes(*v->IEBitmap());

  // Brush: a page this narrow gets a one-pixel square brush; the stroke leaves no gap.
  click("BrushTool1");
  EXPECT_EQ(v->MouseInteractGeneral, int(miBrushTool));
  EXPECT_TRUE(v->BrushTool.Enabled);
  drag(v, {{20.5, 20.5}, {60.5, 20.5}, {100.5, 20.5}});
  EXPECT_EQ(v->BrushTool.BrushSize, 1);
  // The pixels under the press and the release, as the view maps the pointer's whole pixels.
  const QPointF from = v->ScreenToCanvas(at(v, 20.5, 20.5)), to = v->ScreenToCanvas(at(v, 100.5, 20.5));
  const int row = int(std::floor(from.y())), x0 = int(std::floor(from.x())), x1 = int(std::floor(to.x()));
  // Both ends count, so a stroke from 20 to 100 has 81 pixels. Together with the loop below, which
  // finds that many on the row, this proves that nothing else was painted.
  EXPECT_EQ(pixelsOf(*v->IEBitmap(), v->BrushTool.BrushColor), x1 - x0 + 1);
  for (int x = x0; x <= x1; ++x) EXPECT_EQ(v->IEBitmap()->GetColor(x, row), v->BrushTool.BrushColor) << x;
  EXPECT_EQ(v->IEBitmap()->GetColor(60, 70), clWhite);
  // The whole drag, with its several moves, makes one undo step.
  ASSERT_EQ(v->Proc().UndoCount(), 1);
  EXPECT_EQ(v->Proc().UndoCaptions(0), "Brush 1");
  EXPECT_EQ(button("Undo1")->toolTip(), "Brush 1");
  form->Undo1Click();
  EXPECT_EQ(bytes(*v->IEBitmap()), original);

  // Rectangle selection.
  click("Selection1");
  EXPECT_EQ(v->MouseInteractGeneral, int(miSelect));
  drag(v, {{10.5, 10.5}, {49.5, 39.5}});
  EXPECT_TRUE(v->Selected());
  // A rectangle built from two points includes both corners, so this selection is 40 x 30 pixels.
  EXPECT_EQ(v->SelectedRect(), QRect(QPoint(10, 10), QPoint(49, 39)));
  // Clears the selection and also ends the rectangle mode.
  click("SelectNone1");
  EXPECT_FALSE(v->Selected());
  EXPECT_EQ(v->MouseInteractGeneral, 0);

  // Colour flood fill with the Flood Tool's colour.
  click("FloodFillTool1");
  EXPECT_EQ(v->MouseInteractGeneral, int(miFillTool));
  QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, at(v, 30.5, 30.5));
  // The page has one colour, so the fill must reach all 10,800 pixels.
  EXPECT_EQ(pixelsOf(*v->IEBitmap(), clYellow), 120 * 90);
  EXPECT_TRUE(v->Proc().CanUndo());
  form->Undo1Click();
  EXPECT_EQ(bytes(*v->IEBitmap()), original);
}

TEST_F(ToolsTest, CropSavesANumberedSnapshotPerClickAndCutsToTheDraggedRectangle) {
  TImageView* v = openPicture(120, 90);
  click("CropTools1");
  EXPECT_EQ(v->MouseInteractGeneral, int(miCropTool));
  EXPECT_TRUE(v->CropTool.Enabled);
  EXPECT_FALSE(v->BrushTool.Enabled);
  ASSERT_EQ(v->Proc().UndoCount(), 1);
  EXPECT_EQ(v->Proc().UndoCaptions(0), "Crop 1");
  // A second click on the lowered button leaves it down but still runs its handler, which saves
  // another snapshot. Caption 0 is the newest one.
  click("CropTools1");
  EXPECT_TRUE(button("CropTools1")->isChecked());
  ASSERT_EQ(v->Proc().UndoCount(), 2);
  EXPECT_EQ(v->Proc().UndoCaptions(0), "Crop 2");
  EXPECT_EQ(button("Undo1")->toolTip(), "Crop 2");
  EXPECT_EQ(form->Bar().Undo2->toolTip(), "Crop 2");

  // The drag runs from (10, 20) to (70, 60), so 60 x 40 pixels remain.
  drag(v, {{10, 20}, {40, 50}, {70, 60}});
  // A double click inside the rectangle carries out the crop.
  QTest::mouseDClick(v->viewport(), Qt::LeftButton, {}, at(v, 30.5, 30.5));
  EXPECT_EQ(v->IEBitmap()->Width(), 60);
  EXPECT_EQ(v->IEBitmap()->Height(), 40);
  form->Undo1Click();
  EXPECT_EQ(v->IEBitmap()->Width(), 120);
  EXPECT_EQ(v->IEBitmap()->Height(), 90);
}

TEST_F(ToolsTest, TheSelectionRowMayBeAllUpAndRotateFallsBackToNone) {
  TImageView* v = openPicture(40, 30);
  click("Selection1");
  click("Selection1");  // raises it; rectangle selection stays
  EXPECT_FALSE(button("Selection1")->isChecked());
  EXPECT_EQ(v->MouseInteractGeneral, int(miSelect));

  click("SelectLayers1");  // the layer interactions leave the selection interaction alone
  // The interactions are flags, and the layer ones are added to rectangle selection, not put in
  // its place.
  EXPECT_EQ(v->MouseInteractGeneral, miSelect | miMoveLayers | miResizeLayers);
  click("SelectRotation1");
  // Rotating replaces moving and resizing, while selecting stays on.
  EXPECT_EQ(v->MouseInteractGeneral, miSelect | miRotateLayers);
  // Raising this button lowers SelectNone1 in its place, for show alone: running the None handler
  // would have cleared the selection mode too.
  click("SelectRotation1");
  EXPECT_FALSE(button("SelectRotation1")->isChecked());
  EXPECT_TRUE(button("SelectNone1")->isChecked());
  EXPECT_EQ(v->MouseInteractGeneral, int(miSelect));  // None's handler did not run

  click("BrushTool1");
  click("BrushTool1");  // the Tools row always keeps one button down
  EXPECT_TRUE(button("BrushTool1")->isChecked());
}

// A screen reader presses a mode button through its accessible action: the button goes down and
// its handler runs, as with the mouse (the toggle action alone would only flip the button).
TEST_F(ToolsTest, AnAccessiblePressOfAModeButtonRunsItsHandler) {
  TImageView* v = openPicture(40, 30);
  // Presses a button through the first action its accessible interface offers and expects it to
  // end up down. A missing interface is reported under the button's name.
  auto act = [&](const char* name) {
    QAccessibleInterface* i = QAccessible::queryAccessibleInterface(button(name));
    ASSERT_NE(i, nullptr) << name;
    ASSERT_NE(i->actionInterface(), nullptr) << name;
    const QStringList actions = i->actionInterface()->actionNames();
    ASSERT_FALSE(actions.isEmpty()) << name;
    EXPECT_EQ(i->role(), QAccessible::CheckBox) << name;
    i->actionInterface()->doAction(actions.first());
    EXPECT_TRUE(i->state().checked) << name;
  };
  act("BrushTool1");
  EXPECT_TRUE(button("BrushTool1")->isChecked());
  EXPECT_EQ(v->MouseInteractGeneral, int(miBrushTool));
  act("Selection1");
  EXPECT_EQ(v->MouseInteractGeneral, int(miSelect));
  act("NoTools1");
  // Lowering NoTools1 must raise the brush button, as the Tools row is exclusive.
  EXPECT_FALSE(button("BrushTool1")->isChecked());
  EXPECT_EQ(v->MouseInteractGeneral, 0);
  act("CropTools1");
  EXPECT_EQ(v->Proc().UndoCaptions(0), "Crop 1");
  act("CropTools1");  // pressed while down: stays down and runs again
  // The changed caption shows that the handler ran again; the button state alone could not tell,
  // since it stays down.
  EXPECT_EQ(v->Proc().UndoCaptions(0), "Crop 2");

  // A plain button is pressed the same way.
  QAccessibleInterface* undo = QAccessible::queryAccessibleInterface(button("Undo1"));
  ASSERT_NE(undo, nullptr);
  EXPECT_EQ(undo->role(), QAccessible::Button);
  undo->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
  // Two crop snapshots were saved, so one undo leaves one.
  EXPECT_EQ(v->Proc().UndoCount(), 1);
}

// A drag with "Measure Length" adds a measure layer: a blue line of width 1 with a blue label,
// and the status bar shows its length.
TEST_F(ToolsTest, MeasuringAddsABlueLineLayerAndShowsItsLength) {
  TImageView* v = openPicture(120, 90);
  click("MeasureLength1");
  EXPECT_EQ(v->MouseInteractGeneral, int(miMeasureLength));
  // The length is taken from the first point to the last: 30 across and 40 down give 50, and the
  // point in between adds nothing.
  drag(v, {{10, 10}, {30, 30}, {40, 50}});
  // The stack counts the background as well, hence 2 here and "Layers: 1" in the status bar.
  ASSERT_EQ(v->LayersStack().LayersCount(), 2);
  // Makes sure of the kind first, because the static_cast below is unchecked.
  ASSERT_EQ(v->CurrentLayer()->Kind(), ielkLine);
  const auto* line = static_cast<const TIELineLayer*>(v->CurrentLayer());
  EXPECT_EQ(line->LineColor(), clBlue);
  EXPECT_EQ(line->LineWidth(), 1);
  EXPECT_EQ(line->Font.Color, clBlue);
  EXPECT_EQ(line->LabelText, "50.0 px");
  EXPECT_EQ(form->PanelText(14), "Length: 50.0 px");
  EXPECT_EQ(form->PanelText(4), "Layers: 1");
  // A click without a drag measures nothing and leaves the last length.
  QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, at(v, 60, 60));
  EXPECT_EQ(v->LayersStack().LayersCount(), 2);
  EXPECT_EQ(form->PanelText(14), "Length: 50.0 px");
}

// The length shows while the line is dragged, before the mouse is released, and follows the
// pointer back and forth; a cancelled drag adds no layer.
TEST_F(ToolsTest, TheMeasuredLengthShowsWhileDragging) {
  TImageView* v = openPicture(120, 90);
  click("MeasureLength1");
  QWidget* vp = v->viewport();
  // The button stays down until the release at the end, so the moves in between belong to one
  // drag.
  QTest::mousePress(vp, Qt::LeftButton, {}, at(v, 10, 10));
  const struct {
    double x, y;
    // Lengths are measured from (10, 10): (40, 50) gives 50, (10, 30) gives 20 and (70, 10) gives
    // 60. The second is shorter than the first, so a text that merely grew would fail.
    const char* text;
  } moves[] = {{40, 50, "Length: 50.0 px"}, {10, 30, "Length: 20.0 px"}, {70, 10, "Length: 60.0 px"}};
  for (const auto& m : moves) {
    QTest::mouseMove(vp, at(v, m.x, m.y));
    EXPECT_EQ(form->PanelText(14), m.text) << m.x << "," << m.y;
  }
  EXPECT_EQ(v->LayersStack().LayersCount(), 1);  // no layer before the release
  QTest::mouseRelease(vp, Qt::LeftButton, {}, at(v, 70, 10));
  EXPECT_EQ(v->LayersStack().LayersCount(), 2);
  EXPECT_EQ(form->PanelText(14), "Length: 60.0 px");
}

// Leaving a page in clone mode ends that mode, even on coming back to it. The brush mode is
// carried over to the page shown next.
TEST_F(ToolsTest, PageSwitchesKeepOnlyTheBrushMode) {
  TImageView* a = openPicture(40, 30, Qt::white, "a.png");
  TImageView* b = openPicture(40, 30, Qt::white, "b.png");
  ASSERT_NE(a, b);
  // The page is chosen from the program and the change handler called by hand, so that the switch
  // takes full effect.
  form->SetActivePageIndex(0);
  form->PageControl1Change();
  click("CloneTools1");
  EXPECT_EQ(a->MouseInteractGeneral, int(miCloneTool));
  form->SetActivePageIndex(1);
  form->PageControl1Change();
  EXPECT_EQ(b->MouseInteractGeneral, 0);
  form->SetActivePageIndex(0);
  form->PageControl1Change();
  EXPECT_EQ(a->MouseInteractGeneral, 0);

  click("BrushTool1");
  form->SetActivePageIndex(1);
  form->PageControl1Change();
  EXPECT_EQ(b->MouseInteractGeneral, int(miBrushTool));
  EXPECT_TRUE(b->BrushTool.Enabled);
}

// The limit lies between 256 and 257 pixels: up to it a page gets a one-pixel square brush, beyond
// it a round brush of 25. The wide page comes first, so its larger brush must not linger on the
// narrow ones.
TEST_F(ToolsTest, OpenSetsTheBrushFromThePageWidth) {
  struct Case {
    int width;
    int size;
    const char* shape;
    TIECursorShape brushShape;
  } cases[] = {{257, 25, "Circle", iecsCircle}, {256, 1, "Square", iecsRectangle}, {20, 1, "Square", iecsRectangle}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.width);
    TImageView* v = openPicture(c.width, 10, Qt::white, "w.png");
    EXPECT_EQ(tools().BrushSize1->Position(), c.size);
    EXPECT_EQ(tools().ComboBoxBrushShape1->currentText(), c.shape);
    click("BrushTool1");
    EXPECT_EQ(v->BrushTool.BrushSize, c.size);
    EXPECT_EQ(v->BrushTool.BrushShape, c.brushShape);
    // The clone tool gets the same size, although the brush button was the one clicked.
    EXPECT_EQ(v->CloneTool.BrushSize, c.size);
  }
}

TEST_F(ToolsTest, ControlChangeCopiesTheBrushGroupIntoTheView) {
  TImageView* v = openPicture(300, 20);
  TToolControls& t = tools();
  // Transparency 128 over red shows (255, 127, 127) and the brush gets both.
  t.Transparency1->SetPosition(128);
  t.ColorBox1->setCurrentIndex(t.ColorBox1->findText("Red"));
  form->ColorBox1Change();
  EXPECT_EQ(v->BrushTool.BrushColor, RGBColor(255, 127, 127));
  EXPECT_EQ(v->BrushTool.Transparency, 128);
  t.ComboBoxOperation1->setCurrentIndex(t.ComboBoxOperation1->findText("Screen"));
  t.BrushStep1->SetPosition(7);
  EXPECT_EQ(v->BrushTool.Operation, ielScreen);
  EXPECT_EQ(v->BrushTool.BrushStep, 7);

  // "Image" takes effect at the next ControlChange: stamp mode, square, controls greyed.
  t.ComboBoxBrushFill1->setCurrentIndex(6);
  form->ComboBoxBrushFill1Change();
  EXPECT_TRUE(button("Image1")->isChecked());
  EXPECT_EQ(v->BrushTool.BrushFill, iebfImage);
  // Choosing the fill does not yet change the paint mode; the size change below is what runs
  // ControlChange.
  EXPECT_EQ(v->BrushTool.PaintMode, iepmContinuous);
  t.BrushSize1->SetPosition(30);
  EXPECT_EQ(v->BrushTool.PaintMode, iepmStamp);
  EXPECT_EQ(v->BrushTool.BrushShape, iecsRectangle);
  EXPECT_FALSE(t.ComboBoxBrushShape1->isEnabled());
  // An image stamp brings its own size and shape, so the controls for both are of no use
  // meanwhile.
  EXPECT_FALSE(t.BrushSize1->isEnabled());
  click("Solid1");
  EXPECT_EQ(t.ComboBoxBrushFill1->currentIndex(), 0);
  t.BrushSize1->SetPosition(31);
  EXPECT_EQ(v->BrushTool.PaintMode, iepmContinuous);
  // The circle is the shape this 300-pixel-wide page got when it was opened, and it comes back
  // with the solid fill.
  EXPECT_EQ(v->BrushTool.BrushShape, iecsCircle);
  EXPECT_TRUE(t.ComboBoxBrushShape1->isEnabled());

  // "Erase" paints with the bottom-left pixel of the current layer.
  v->IEBitmap()->Pixels(0, 19) = TRGB{10, 20, 30};
  click("Erase1");
  // Called explicitly so that the eraser settings reach the view before they are read.
  form->ControlChange();
  EXPECT_EQ(v->BrushTool.BrushFill, iebfEraser);
  EXPECT_EQ(v->BrushTool.BrushColor, RGBColor(30, 20, 10));
  EXPECT_EQ(v->BrushTool.BrushShape, iecsRectangle);
}

TEST_F(ToolsTest, FloodToolControlsReachTheActiveFillTool) {
  TImageView* v = openPicture(40, 30);
  // One change has to travel from the slider to the edit field and on to the fill tool of the open
  // page.
  tools().FloodFillTolerance1->TrackBar()->setValue(120);
  EXPECT_EQ(tools().FloodFillTolerance1->Edit()->text(), "120");
  EXPECT_EQ(v->FillTool.Tolerance, 120);
  // The arrow adds one to the shared value, so 120 becomes 121.
  tools().FloodFillTolerance1->UpDown()->UpButton()->click();
  EXPECT_EQ(v->FillTool.Tolerance, 121);
  tools().FillSampleSize1->SetPosition(3);
  EXPECT_EQ(v->FillTool.SampleSize, 3);
  tools().ToggleSwitchFillMaxFilter1->click();
  EXPECT_TRUE(v->FillTool.MaxFilter);
}

TEST_F(ToolsTest, TheColorPickerTakesThePixelIntoColor1) {
  TImageView* v = openPicture(40, 30, QColor(10, 200, 30));
  click("ColorPicker1");
  QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, at(v, 5.5, 5.5));
  // A picked colour need not be a named one, so the box is compared by its stored value and not by
  // its text.
  EXPECT_EQ(form->Tools().ColorBox1->currentData().toLongLong(), RGBColor(10, 200, 30));
  // The brush takes its colour from the first colour box, so the picked colour reaches it with the
  // mode change.
  click("BrushTool1");
  EXPECT_EQ(v->BrushTool.BrushColor, RGBColor(10, 200, 30));
}

TEST_F(ToolsTest, ThePalettesStartSeededWithBlackAndYellowChosen) {
  TToolControls& t = tools();
  for (TIEColorPalette* p : {t.IEColorPaletteBrush1, t.IEColorPaletteBrush2}) EXPECT_EQ(p->ColorCount(), 145);
  EXPECT_EQ(t.ComboBoxBrushPalette1->currentText(), "Default");
  EXPECT_EQ(t.ComboBoxBrushPalette2->currentText(), "Default");
  // The first palette starts on black and the second on yellow, which is the colour the flood fill
  // uses.
  EXPECT_EQ(t.IEColorPaletteBrush1->SelectedColor(), clBlack);
  EXPECT_EQ(t.IEColorPaletteBrush2->SelectedColor(), clYellow);
  EXPECT_EQ(t.ColorBox1->currentData().toLongLong(), clBlack);
  EXPECT_EQ(t.ColorBox2->currentData().toLongLong(), clYellow);
  EXPECT_EQ(t.GroupBoxBrush1->title(), "Palette 1");
  // Each cell's hint describes its colour.
  EXPECT_EQ(t.IEColorPaletteBrush1->HintOf(0), PaletteHintText(t.IEColorPaletteBrush1->Colors()[0]));
}

TEST_F(ToolsTest, ChoosingAPaletteListRefillsOnlyThatPalette) {
  TImageView* v = openPicture(40, 30);
  TToolControls& t = tools();
  t.ComboBoxBrushPalette2->setCurrentIndex(t.ComboBoxBrushPalette2->findText("Gray"));
  form->ComboBoxBrushPalette2Change();
  EXPECT_EQ(t.IEColorPaletteBrush2->ColorCount(), 240);
  // The new list has no cell selected, yet the colour box keeps yellow: replacing the cells is not
  // a choice of colour.
  EXPECT_EQ(t.IEColorPaletteBrush2->SelectedIndex(), -1);
  EXPECT_EQ(t.GroupBoxBrush2->title(), "Gray Palette- 240");
  EXPECT_EQ(t.GroupBoxBrush1->title(), "Palette 1");
  EXPECT_EQ(t.ColorBox2->currentData().toLongLong(), clYellow);  // the brush colour stays

  t.IEColorPaletteBrush1->SetSelectedIndex(9);  // red among the basic colours
  // Confirms that cell 9 is red, since the checks after it rest on that.
  ASSERT_EQ(t.IEColorPaletteBrush1->SelectedColor(), clRed);
  EXPECT_EQ(v->BrushTool.BrushColor, clRed);
  t.ComboBoxBrushPalette1->setCurrentIndex(0);
  form->ComboBoxBrushPalette1Change();
  EXPECT_EQ(t.IEColorPaletteBrush1->ColorCount(), 16);
  EXPECT_EQ(t.GroupBoxBrush1->title(), "Default Palette: 16");
  // Choosing this list also puts the first colour back to black, unlike the gray list above, which
  // left the second colour alone.
  EXPECT_EQ(v->BrushTool.BrushColor, clBlack);
  EXPECT_NE(std::find(t.IEColorPaletteBrush1->Colors().begin(), t.IEColorPaletteBrush1->Colors().end(),
                      RGBColor(0, 128, 128)),
            t.IEColorPaletteBrush1->Colors().end());

  // A colour the palette does not hold stays in the box and the swatch; no cell is selected.
  t.ColorBox1->setCurrentIndex(t.ColorBox1->findText("Alice Blue"));
  form->ColorBox1Change();
  EXPECT_EQ(t.IEColorPaletteBrush1->SelectedIndex(), -1);
  EXPECT_EQ(t.ColorBox1->currentText(), "Alice Blue");
  // The hexadecimal form holds blue, green and red in that order, so this is red 240, green 248
  // and blue 255.
  EXPECT_EQ(v->BrushTool.BrushColor, StringToColor("$00FFF8F0"));
}

TEST_F(ToolsTest, LoadStampGivesTheActiveBrushItsImageAndLaterPagesACopy) {
  TImageView* a = openPicture(40, 30, Qt::white, "a.png");
  const QString stamp = writeImage("stamp.png", 12, 9, QColor(200, 0, 0));
  fake->openAnswers.push_back(stamp);
  form->LoadStamp1Click();
  EXPECT_EQ(a->BrushTool.BrushImage.Width(), 12);
  EXPECT_EQ(a->BrushTool.BrushImage.Height(), 9);
  // The page that was active during loading gets black as its transparent colour, while a page
  // opened later gets white. The stamp image itself is the same on both.
  EXPECT_EQ(a->BrushTool.BrushImageTransparentLow, clBlack);
  TImageView* b = openPicture(40, 30, Qt::white, "b.png");
  EXPECT_EQ(b->BrushTool.BrushImage.Width(), 12);
  EXPECT_EQ(b->BrushTool.BrushImageTransparentLow, clWhite);
  EXPECT_EQ(b->BrushTool.BrushImage.GetColor(3, 3), RGBColor(200, 0, 0));

  // Cancel leaves the stamp as it was.
  const std::size_t answers = fake->openAnswers.size();
  // An empty file name stands for Cancel. The queue being back at its earlier length proves that
  // the dialog was really shown and took the answer.
  fake->openAnswers.push_back(QString());
  form->LoadStamp1Click();
  EXPECT_EQ(fake->openAnswers.size(), answers);
  EXPECT_EQ(b->BrushTool.BrushImage.Width(), 12);
  EXPECT_TRUE(fake->exceptions.empty());
}

TEST_F(ToolsTest, ASwatchPressOpensTheColorDialogOnItsColor) {
  TImageView* v = openPicture(40, 30);
  click("BrushTool1");
  fake->colorAnswers.push_back(RGBColor(1, 2, 3));
  // The press alone opens the dialog, so the answer is queued beforehand and no release is needed.
  QTest::mousePress(tools().ShapeBrushColor1, Qt::LeftButton);
  EXPECT_EQ(v->BrushTool.BrushColor, RGBColor(1, 2, 3));
  // The box must follow the swatch, or the next copy of the controls into the brush would bring
  // the old colour back.
  EXPECT_EQ(tools().ColorBox1->currentData().toLongLong(), RGBColor(1, 2, 3));
  fake->colorAnswers.push_back(std::nullopt);  // Cancel keeps the colour
  QTest::mousePress(tools().ShapeBrushColor1, Qt::LeftButton);
  EXPECT_EQ(v->BrushTool.BrushColor, RGBColor(1, 2, 3));
}

}  // namespace daubery::test
