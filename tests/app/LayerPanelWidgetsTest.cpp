// The widgets of the layer panels: their ranges and starts, loading a layer into them (the layer
// unchanged), editing them (the layer and the composition changed), the shape lists' pictures
// and the polyline, text and font commands.
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QLocale>
#include <QPainter>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QTest>

#include "AppFixture.h"
#include "app/ColorBoxes.h"
#include "app/Form1LayerPanels.h"
#include "app/Form1Layers.h"
#include "imaging/layers/BlendOps.h"
#include "widgets/controls/NumberTriple.h"
#include "widgets/controls/ShapeList.h"

using namespace daubery;
using namespace daubery::test;
using namespace ie;

namespace {

// Drives the layer panels of the window in both directions: a selected layer must fill the
// controls without being changed, and an edited control must change the current layer and the
// picture composed from the page. Most tests open a page, put a layer on it with place(), work the
// controls reached through p(), and then compare layer fields, render keys or composed images from
// before and after. Selecting is what loads the panels, so a layer has to be current and announced
// before its controls are used. Dialogs are answered from queues in the fake services, which must
// be filled before the command runs.
class LayerPanelWidgetsTest : public AppTest {
 protected:
  // The US locale is set before the base class sets up, since Qt widgets take the default locale
  // when they are created. Label checks such as "1.0" and "0.25" need its decimal point.
  void SetUp() override {
    saved = QLocale();
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    AppTest::SetUp();
  }
  // The default locale belongs to the whole process, so the saved one is put back for the tests
  // that follow.
  void TearDown() override {
    AppTest::TearDown();
    QLocale::setDefault(saved);
  }
  TLayerPanelControls& p() { return form->LayerPanels(); }
  // The file name is queued first because the handler asks for it at once. A failing ASSERT in
  // here leaves only this helper, not the calling test.
  void openPage(int w = 200, int h = 160) {
    fake->openAnswers.push_back(writeImage("base.png", w, h, QColor(10, 120, 200)));
    ASSERT_TRUE(form->RunHandler("Open1Click"));
    ASSERT_NE(view(), nullptr);
  }
  // A layer of the kind at r, made current and selected as a click on the view selects it.
  TIELayer* place(TIELayerKind kind, QRect r) {
    auto l = CreateLayer(kind);
    l->PosX = r.x();
    l->PosY = r.y();
    l->SetWidth(r.width());
    l->SetHeight(r.height());
    // The bitmap is as large as the layer and red, so that it stands out from the blue page below.
    if (kind == ielkImage) {
      auto& img = static_cast<TIEImageLayer&>(*l);
      img.Bitmap.Allocate(r.width(), r.height());
      img.Bitmap.Fill(clRed);
      img.ResetSize();
    }
    // Gives the polyline the points of a rectangle, so that edits of its fill and width have an
    // outline to show on.
    if (kind == ielkPolyline) static_cast<TIEPolylineLayer&>(*l).SetPoints(iesRectangle, true);
    const int idx = view()->LayersStack().Add(std::move(l));
    select(idx);
    // The unique_ptr was moved into the stack, which now owns the layer. The pointer is fetched
    // back by index and is good only as long as the layer stays on the page.
    return view()->Layers(idx);
  }
  void select(int idx) {
    view()->SetLayersCurrent(idx);
    // No mouse is involved, so the notification that a click would cause is sent by hand after the
    // layer is made current.
    form->DocViewLayerNotify(idx, ielSelected);
  }
  QImage composed() {
    QImage img(view()->LayersStack().CanvasRect().size(), QImage::Format_ARGB32_Premultiplied);
    view()->LayersStack().Compose(img, QRect(QPoint(0, 0), img.size()));
    return img;
  }
  // The boxes keep their colours as qint64 item data, so the search value must have that type. A
  // colour missing from the list gives index -1, which clears the choice.
  static void chooseColor(QComboBox* box, TColor c) {
    box->setCurrentIndex(box->findData(QVariant::fromValue<qint64>(c)));
  }
  // The share of pixels of a painted shape list item that have colour c.
  static int pixelsOf(const QImage& img, QColor c) {
    // Counts exact matches only, so pixels blended at the edge of a shape are left out. A painted
    // item has at most 200 x 20 = 4000.
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
      for (int x = 0; x < img.width(); ++x) n += img.pixelColor(x, y) == c;
    return n;
  }
  QImage paintItem(TShapeList* list, int index) {
    QImage img(200, 20, QImage::Format_RGB32);
    // Magenta marks what the item painter leaves untouched. A test can then tell a gap from
    // painted background.
    img.fill(Qt::magenta);
    QPainter painter(&img);
    list->PaintItem(painter, img.rect(), index, false);
    return img;
  }
  QLocale saved;
};

}  // namespace

// Checks the state before a page is opened, so these are the starting values of the controls and
// not those of a layer.
TEST_F(LayerPanelWidgetsTest, TriplesAndListsHaveTheirRangesAndStarts) {
  struct Triple {
    TNumberTriple* t;
    int max, start, page;
  };
  const Triple triples[] = {{p().LayerBorderWidth1, 100, 1, 25},   {p().LayerTransparency1, 255, 255, 25},
                            {p().LayerRotation1, 360, 0, 10},      {p().LayerAlphaEdgeFeathering1, 255, 255, 25},
                            {p().PolylineLayerWidth1, 100, 1, 10}, {p().PolylineLayerTransparency1, 255, 255, 25},
                            {p().LineWidth1, 100, 1, 25}};
  for (const Triple& c : triples) {
    SCOPED_TRACE(c.t->objectName().toStdString());
    EXPECT_EQ(c.t->Min(), 0);
    EXPECT_EQ(c.t->Max(), c.max);
    EXPECT_EQ(c.t->Position(), c.start);
    EXPECT_EQ(c.t->PageSize(), c.page);
    EXPECT_EQ(c.t->TrackBar()->maximum(), c.max);
    EXPECT_EQ(c.t->Edit()->text(), QString::number(c.start));
    // Past the end the triple stops at its maximum.
    c.t->SetPosition(c.max + 50);
    // For the border width, 150 is asked for and 100 remains.
    EXPECT_EQ(c.t->Position(), c.max);
  }
  EXPECT_EQ(p().LayerOpacityTrackBar1->maximum(), 100);
  EXPECT_EQ(p().LayerOpacityTrackBar1->value(), 100);
  // The slider counts hundredths while the label shows the fraction, so 100 reads "1.0".
  EXPECT_EQ(p().LayerOpacityLabel1->text(), "1.0");
  EXPECT_EQ(p().LayerMagnification1->maximum(), 1000);
  EXPECT_EQ(p().LayerMagnification1->tickInterval(), 100);

  EXPECT_EQ(p().LayerFillGradient1->count(), 17);
  EXPECT_EQ(p().LayerFillGradient1->currentIndex(), -1);
  // The trailing spaces belong to the item's text and are compared as well.
  EXPECT_EQ(p().LayerFillGradient1->itemText(5), "Diagonal   ");
  // The position in the list is the operation's number, so both lists must keep the order of the
  // enumeration. An item out of place would apply another operation than the one it names.
  for (QComboBox* ops : {p().LayerOperation1, p().PolylineLayerOperation1}) {
    ASSERT_EQ(ops->count(), kRenderOperationCount);
    EXPECT_EQ(ops->currentText(), "Normal");
    for (int i = 0; i < kRenderOperationCount; ++i)
      EXPECT_EQ(ops->itemText(i), RenderOperationCaption(TIERenderOperation(i)));
  }
  EXPECT_EQ(p().LayerOperation1->itemText(20), "InverseColorDodge");
  EXPECT_EQ(BoxColor(p().LayerBorderColor1), clBlack);
  EXPECT_EQ(BoxColor(p().LayerFillColor1), clYellow);
  EXPECT_EQ(BoxColor(p().LayerFillColor2), clNone);
  EXPECT_EQ(BoxColor(p().LineFillColor1), clWhite);
  EXPECT_EQ(p().LineColor1->findData(QVariant::fromValue<qint64>(clNone)), -1);  // no "None" there
  EXPECT_EQ(p().PreviewQuality1->currentIndex(), 1);
  EXPECT_EQ(p().MagnificationStyle1->currentIndex(), -1);
  EXPECT_EQ(p().TextLayerAlignment1->currentText(), "Center");
  EXPECT_EQ(p().TextLayerOverflow1->currentText(), "Shrink");
  EXPECT_EQ(p().AutoClosePolylines1->currentText(), "If click near start");
  EXPECT_TRUE(p().LayerVisible1->isChecked());
  EXPECT_TRUE(p().LayerSelectable1->isChecked());
  EXPECT_TRUE(p().AllowPointEditing1->isChecked());
  for (TShapeList* list : {p().Shapes1, p().PolylineShapes1, p().TextLayerShape1}) {
    ASSERT_EQ(list->count(), kShapeCount);
    // The item text is just the shape's number. The readable name is kept under the accessible
    // text role, which is why it is asked for separately.
    EXPECT_EQ(list->itemText(123), "123");
    EXPECT_EQ(list->itemData(40, Qt::AccessibleTextRole).toString(), ShapeName(iesHeart));
  }
  EXPECT_EQ(p().Shapes1->currentIndex(), 0);
  EXPECT_EQ(p().TextLayerShape1->currentIndex(), -1);
  // The layer list's place is kept at the top of the "Layers" group.
  ASSERT_NE(p().LayerListLayout, nullptr);
  EXPECT_EQ(p().GroupBox5->layout()->indexOf(p().LayerListSlot), 0);
}

// Qt controls signal a change also when the program fills them. If loading were taken for editing,
// the panel would write back to the layer, and the key, flag and picture checks at the end of the
// loop would catch it.
TEST_F(LayerPanelWidgetsTest, SelectingALayerLoadsItsGroupAndLeavesTheLayerAsItWas) {
  openPage();
  // style prepares the layer before it joins the page. check reads the controls once the layer is
  // selected.
  struct Kind {
    TIELayerKind kind;
    std::function<void(TIELayer&)> style;
    std::function<void()> check;
  };
  const Kind kinds[] = {
      {ielkImage, [](TIELayer& l) { l.BorderColor = clRed, l.BorderWidth = 7; },
       [&] {
         EXPECT_EQ(BoxColor(p().LayerBorderColor1), clRed);
         EXPECT_EQ(p().LayerBorderWidth1->Position(), 7);
       }},
      {ielkShape,
       [](TIELayer& l) {
         static_cast<TIEShapeLayer&>(l).Shape = iesHeart;
         l.BorderColor = clBlue;
         l.FillColor = clGreen;
         l.FillColor2 = clRed;
         l.BorderWidth = 4;
       },
       [&] {
         EXPECT_EQ(p().Shapes1->currentIndex(), int(iesHeart));
         EXPECT_EQ(BoxColor(p().LayerBorderColor1), clBlue);
         EXPECT_EQ(BoxColor(p().LayerFillColor1), clGreen);
         EXPECT_EQ(BoxColor(p().LayerFillColor2), clRed);
         EXPECT_EQ(p().LayerBorderWidth1->Position(), 4);
       }},
      {ielkLine,
       [](TIELayer& l) {
         l.BorderColor = clRed;
         l.FillColor = clBlue;
         l.BorderWidth = 9;
       },
       [&] {
         EXPECT_EQ(BoxColor(p().LineColor1), clRed);
         EXPECT_EQ(BoxColor(p().LineFillColor1), clBlue);
         EXPECT_EQ(p().LineWidth1->Position(), 9);
       }},
      {ielkPolyline,
       [](TIELayer& l) {
         static_cast<TIEPolylineLayer&>(l).PolylineClosed = false;
         l.BorderWidth = 6;
         l.BorderColor = clGreen;
         l.Transparency = 100;
         l.Opacity = 0.25;
         l.Operation = TIERenderOperation(11);
       },
       [&] {
         EXPECT_FALSE(p().PolylineClosed1->isChecked());
         EXPECT_EQ(p().PolylineLayerWidth1->Position(), 6);
         EXPECT_EQ(BoxColor(p().PolylineLayerLineColor1), clGreen);
         EXPECT_EQ(p().PolylineLayerTransparency1->Position(), 100);
         // The layer holds a fraction and the slider hundredths: 0.25 becomes 25, and the label
         // shows the fraction again.
         EXPECT_EQ(p().TrackBarPolylineLayerOpacity1->value(), 25);
         EXPECT_EQ(p().LabelPolylineLayerOpacity1->text(), "0.25");
         EXPECT_EQ(p().PolylineLayerOperation1->currentText(), "Screen");
       }},
      {ielkText,
       [](TIELayer& l) {
         auto& t = static_cast<TIETextLayer&>(l);
         t.Text = "Hello";
         t.Alignment = iejRight;
         t.Layout = ielTop;
         t.BorderShape = iesStar5;
         t.TextOverflow = ieoHide;
         t.WordWrap = false;
         t.ReadOnly = true;
       },
       [&] {
         EXPECT_EQ(p().TextLayerText1->text(), "Hello");
         EXPECT_EQ(p().TextLayerAlignment1->currentText(), "Right");
         EXPECT_EQ(p().TextLayerLayout1->currentText(), "Top");
         EXPECT_EQ(p().TextLayerShape1->currentIndex(), int(iesStar5));
         EXPECT_EQ(p().TextLayerOverflow1->currentText(), "Hide");
         EXPECT_FALSE(p().TextWordWrap1->isChecked());
         EXPECT_TRUE(p().TextReadOnly1->isChecked());
       }},
  };
  // Layers 30 wide are placed 35 apart, so the five stand side by side at 0 to 140 and end at 170,
  // inside the page's 200.
  int x = 0;
  for (const Kind& k : kinds) {
    SCOPED_TRACE(int(k.kind));
    auto l = CreateLayer(k.kind);
    l->PosX = x;
    l->SetWidth(30);
    l->SetHeight(30);
    x += 35;
    if (k.kind == ielkImage) {
      auto& img = static_cast<TIEImageLayer&>(*l);
      img.Bitmap.Allocate(30, 30);
      img.Bitmap.Fill(clRed);
    }
    // Styled before it is added and before the key is taken, so that these changes do not count as
    // made by the loading.
    k.style(*l);
    const int idx = view()->LayersStack().Add(std::move(l));
    TIELayer* layer = view()->Layers(idx);
    // The state is recorded between adding and selecting, so any difference found later comes from
    // loading the panels.
    const std::uint64_t key = layer->RenderKey();
    const int transparency = layer->Transparency;
    const double opacity = layer->Opacity;
    view()->IEBitmap()->Modified = false;
    const QImage before = composed();
    select(idx);
    k.check();
    EXPECT_EQ(layer->RenderKey(), key);
    EXPECT_EQ(layer->Transparency, transparency);
    EXPECT_DOUBLE_EQ(layer->Opacity, opacity);
    EXPECT_FALSE(view()->IEBitmap()->Modified);
    EXPECT_EQ(composed(), before);
  }
  EXPECT_TRUE(fake->exceptions.empty());
}

// An edit has to arrive in three places: the layer's field, the composed picture and the page's
// Modified flag.
TEST_F(LayerPanelWidgetsTest, EditingAControlAppliesItToTheCurrentLayer) {
  openPage();
  // edit works one control as a user would, and applied tells whether the layer took the value.
  // The value must differ visibly from what the layer has, or the picture check fails.
  struct Case {
    const char* what;
    TIELayerKind kind;
    std::function<void()> edit;
    std::function<bool(const TIELayer&)> applied;
  };
  const Case cases[] = {
      {"fill colour", ielkShape, [&] { chooseColor(p().LayerFillColor1, clRed); },
       [](const TIELayer& l) { return l.FillColor == clRed; }},
      {"border colour", ielkShape, [&] { chooseColor(p().LayerBorderColor1, clBlue); },
       [](const TIELayer& l) { return l.BorderColor == clBlue; }},
      {"border width", ielkShape, [&] { p().LayerBorderWidth1->SetPosition(12); },
       [](const TIELayer& l) { return l.BorderWidth == 12; }},
      {"shape", ielkShape, [&] { p().Shapes1->setCurrentIndex(int(iesStar5)); },
       [](const TIELayer& l) { return static_cast<const TIEShapeLayer&>(l).Shape == iesStar5; }},
      {"rotation", ielkShape, [&] { p().LayerRotation1->SetPosition(30); },
       [](const TIELayer& l) { return l.Rotate == 30; }},
      {"visible", ielkShape, [&] { p().LayerVisible1->click(); }, [](const TIELayer& l) { return !l.Visible; }},
      {"opacity", ielkImage, [&] { p().LayerOpacityTrackBar1->setValue(50); },
       [&](const TIELayer& l) { return l.Opacity == 0.5 && p().LayerOpacityLabel1->text() == "0.5"; }},
      {"transparency", ielkImage, [&] { p().LayerTransparency1->SetPosition(80); },
       [](const TIELayer& l) { return l.Transparency == 80; }},
      {"operation", ielkImage, [&] { p().LayerOperation1->setCurrentIndex(4); },
       [](const TIELayer& l) { return int(l.Operation) == 4; }},
      {"feathering", ielkImage, [&] { p().LayerAlphaEdgeFeathering1->SetPosition(20); },
       [](const TIELayer& l) { return l.AlphaEdgeFeathering == 20; }},
      {"line colour", ielkLine, [&] { chooseColor(p().LineColor1, clRed); },
       [](const TIELayer& l) { return l.BorderColor == clRed; }},
      {"line width", ielkLine, [&] { p().LineWidth1->SetPosition(8); },
       [](const TIELayer& l) { return l.BorderWidth == 8; }},
      {"end shape", ielkLine, [&] { p().EndShape1->setCurrentIndex(1); },
       [](const TIELayer& l) { return static_cast<const TIELineLayer&>(l).EndShape == ieesArrow; }},
      {"polyline fill", ielkPolyline, [&] { chooseColor(p().PolylineLayerFillColor1, clRed); },
       [](const TIELayer& l) { return l.FillColor == clRed; }},
      {"polyline width", ielkPolyline, [&] { p().PolylineLayerWidth1->SetPosition(9); },
       [](const TIELayer& l) { return l.BorderWidth == 9; }},
      // An option change also writes the text typed without "Set".
      {"text alignment", ielkText,
       [&] {
         QTest::keyClicks(p().TextLayerText1, "Typed");
         p().TextLayerAlignment1->setCurrentIndex(int(iejRight));
       },
       [](const TIELayer& l) {
         // Only the end is compared, since the box may already hold text in front of the typed
         // word.
         auto& t = static_cast<const TIETextLayer&>(l);
         return t.Alignment == iejRight && t.Text.endsWith("Typed");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The layers of earlier cases stay on the page. Each new one lies on top at the same place and
    // is the current one.
    TIELayer* l = place(c.kind, QRect(40, 30, 120, 90));
    if (c.kind == ielkText) static_cast<TIETextLayer*>(l)->Text = "Text";
    // Differs from the 8 that the width case sets, so that edit still changes the picture.
    if (c.kind == ielkLine) l->BorderWidth = 3;
    if (c.kind == ielkImage) {
      // A cut-out, whose edge the feathering softens (an opaque picture has no edge to soften).
      auto& img = static_cast<TIEImageLayer&>(*l);
      // The alpha channel is made opaque and then gets a hole of 40 x 30 in the middle of the 120
      // x 90 layer, which gives the feathering inner edges to work on.
      img.Bitmap.AlphaChannel()->Fill(clWhite);
      img.Bitmap.AlphaChannel()->FillRect(QRect(40, 30, 40, 30), clBlack);
      // The pixels were changed directly in the bitmap, so the layer must be told to render anew
      // before the "before" picture is taken.
      img.InvalidateRendering();
    }
    view()->IEBitmap()->Modified = false;
    const QImage before = composed();
    c.edit();
    EXPECT_TRUE(c.applied(*l));
    EXPECT_NE(composed(), before);
    EXPECT_TRUE(view()->IEBitmap()->Modified);
  }
  EXPECT_TRUE(fake->exceptions.empty());
}

// The controls stay usable whatever layer is current, so the handlers themselves must check its
// kind before they write.
TEST_F(LayerPanelWidgetsTest, ImageOnlyControlsLeaveOtherKindsAlone) {
  openPage();
  TIELayer* text = place(ielkText, QRect(10, 10, 100, 50));
  const std::uint64_t key = text->RenderKey();
  p().LayerOpacityTrackBar1->setValue(40);
  p().LayerFillGradient1->setCurrentIndex(2);
  p().LayerOperation1->setCurrentIndex(3);
  EXPECT_DOUBLE_EQ(text->Opacity, 1.0);
  EXPECT_EQ(text->Operation, ielNormal);
  EXPECT_EQ(text->RenderKey(), key);
  // A gradient picked with a shape layer current reaches the shape only through its own group.
  TIELayer* shape = place(ielkShape, QRect(10, 10, 60, 60));
  // A combo box reports only a real change, so the index differs from the 2 picked above.
  p().LayerFillGradient1->setCurrentIndex(4);
  EXPECT_EQ(shape->FillGradient, gpgNone);
}

// Ticking the mask box while the style list has no choice must not reach the layer. The tick is
// kept in the box and applied with the style that is picked later.
TEST_F(LayerPanelWidgetsTest, TheMaskAndMagnifierWaitForAMagnifyStyle) {
  openPage();
  auto* image = static_cast<TIEImageLayer*>(place(ielkImage, QRect(0, 0, 40, 40)));
  p().LayerMask1->click();
  EXPECT_FALSE(image->IsMask);
  p().LayerMagnification1->setValue(250);
  p().MagnificationStyle1->setCurrentIndex(1);
  EXPECT_TRUE(image->IsMask);
  EXPECT_EQ(image->Magnify.Style, iemEllipse);
  // The magnification slider counts tenths, so 250 means a rate of 25.0.
  EXPECT_DOUBLE_EQ(image->Magnify.Rate, 25.0);
}

TEST_F(LayerPanelWidgetsTest, TheShapeListsPaintPicturesInTheFillColour) {
  const QColor base = QApplication::palette().color(QPalette::Base);
  // Without a page nothing but the background is drawn.
  EXPECT_EQ(pixelsOf(paintItem(p().Shapes1, int(iesRectangle)), base), 200 * 20);
  openPage();
  for (TShapeList* list : {p().Shapes1, p().PolylineShapes1, p().TextLayerShape1}) {
    const QImage item = paintItem(list, int(iesRectangle));
    // Yellow is the starting choice of the first fill colour box, so no colour has to be picked
    // first.
    EXPECT_GT(pixelsOf(item, QColor(255, 255, 0)), 100) << list->objectName().toStdString();  // yellow fill
    EXPECT_EQ(pixelsOf(item, Qt::magenta), 0);
    // The name is written beside the picture: the right part is not plain background.
    EXPECT_LT(pixelsOf(item.copy(24, 0, 176, 20), base), 176 * 20);
  }
  // Each shape has its own picture.
  EXPECT_NE(paintItem(p().Shapes1, int(iesEllipse)), paintItem(p().Shapes1, int(iesHeart)));

  const int shapesBefore = p().Shapes1->RepaintCount();
  const int polyBefore = p().PolylineShapes1->RepaintCount();
  chooseColor(p().LayerFillColor1, clRed);
  // The lists take the colour from the fill box, so changing it must make both repaint without
  // being opened.
  EXPECT_GT(p().Shapes1->RepaintCount(), shapesBefore);
  EXPECT_GT(p().PolylineShapes1->RepaintCount(), polyBefore);
  const QImage red = paintItem(p().Shapes1, int(iesRectangle));
  EXPECT_GT(pixelsOf(red, QColor(255, 0, 0)), 100);
  EXPECT_EQ(pixelsOf(red, QColor(255, 255, 0)), 0);
  // The closed box paints its current item the same way.
  p().Shapes1->resize(200, 26);
  const QImage closed = p().Shapes1->grab().toImage();
  EXPECT_GT(pixelsOf(closed, QColor(255, 0, 0)), 0);
}

TEST_F(LayerPanelWidgetsTest, PolylineCommandsRebuildThePoints) {
  openPage();
  auto* poly = static_cast<TIEPolylineLayer*>(place(ielkPolyline, QRect(20, 20, 100, 100)));
  p().btnSetPolylineStar->click();
  // A star with five tips has ten points, the tips and the inner corners between them.
  EXPECT_EQ(poly->PointCount(), 10);
  EXPECT_TRUE(poly->PolylineClosed);
  p().btnClearAllPoints->click();
  EXPECT_EQ(poly->PointCount(), 0);
  p().btnSetPolylineTriangle->click();
  EXPECT_EQ(poly->PointCount(), 3);

  // Too few points to simplify: the message, nothing changed.
  p().btnSimplifyPolygon->click();
  // An ASSERT, because calling back() on an empty list would be undefined.
  ASSERT_EQ(fake->exceptions.size(), 1u);
  EXPECT_EQ(fake->exceptions.back(), "Polyline does not have enough points to simplify");
  EXPECT_EQ(poly->PointCount(), 3);
  std::vector<QPointF> seven;
  // A zigzag from x = 0 to 900 whose y jumps between 0 and 1000. Its seven points are enough for
  // the command that refused three.
  for (int i = 0; i < 7; ++i) seven.push_back(QPointF(i * 150, (i % 2) * 1000));
  poly->SetPoints(seven, false);
  p().btnSimplifyPolygon->click();
  EXPECT_EQ(poly->PointCount(), 3);

  // A shape picked with "Polyline Closed" off leaves the outline open.
  if (p().PolylineClosed1->isChecked()) p().PolylineClosed1->click();
  // The box is clicked only if it is ticked, since a click toggles it and would otherwise close
  // the outline.
  EXPECT_FALSE(poly->PolylineClosed);
  p().PolylineShapes1->setCurrentIndex(int(iesHeart));
  EXPECT_GT(poly->PointCount(), 3);
  EXPECT_FALSE(poly->PolylineClosed);
  p().btnSetPolylineHeart->click();
  // The heart button closes the outline whatever the box says, whereas a shape picked from the
  // list follows the box.
  EXPECT_TRUE(poly->PolylineClosed);
  EXPECT_EQ(fake->exceptions.size(), 1u);
}

TEST_F(LayerPanelWidgetsTest, TextCommandsAndTheFontDialog) {
  openPage();
  auto* text = static_cast<TIETextLayer*>(place(ielkText, QRect(10, 10, 150, 60)));
  // Emptied first, so that the text written by "Set" is exactly what is typed here.
  p().TextLayerText1->clear();
  QTest::keyClicks(p().TextLayerText1, "Set me");
  // Typing alone leaves the layer as it is. The text arrives with the "Set" button or with a
  // change of another text option.
  EXPECT_NE(text->Text, "Set me");
  p().SetText1->click();
  EXPECT_EQ(text->Text, "Set me");

  QFont chosen("DejaVu Serif");
  chosen.setPixelSize(20);
  fake->fontAnswers.push_back(chosen);
  p().SetFont1->click();
  EXPECT_EQ(text->Font.Name, "DejaVu Serif");
  // The layer stores a size in pixels as a negative height, so 20 pixels become -20.
  EXPECT_EQ(text->Font.Height, -20);
  // Cancelled: the font stays.
  fake->fontAnswers.push_back(std::nullopt);
  p().SetFont1->click();
  EXPECT_EQ(text->Font.Height, -20);

  // "No Shape" switched off clears the shape list; the layer keeps its border shape on apply.
  text->BorderShape = iesStar5;
  p().TextLayerShape1->setCurrentIndex(int(iesHeart));
  EXPECT_EQ(text->BorderShape, iesHeart);
  // Two clicks switch it on and off again, and it is the switching off that leaves the list
  // without a choice.
  p().ToggleSwitchNoShape1->click();
  p().ToggleSwitchNoShape1->click();
  EXPECT_EQ(p().TextLayerShape1->currentIndex(), -1);
  // Any text option applies the whole group. With no shape chosen in the list, the layer must keep
  // the heart it has.
  p().TextWordWrap1->click();
  EXPECT_EQ(text->BorderShape, iesHeart);
  EXPECT_TRUE(fake->exceptions.empty());
}

TEST_F(LayerPanelWidgetsTest, CropAlphaKeepsWhatIsShownAndRestoreSizeShowsTheBitmap1To1) {
  openPage();
  auto* image = static_cast<TIEImageLayer*>(place(ielkImage, QRect(30, 20, 40, 40)));
  // Only x 10..19 and y 20..34 are opaque, a window of 10 x 15 inside the 40 x 40 bitmap.
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 40; ++x) image->Bitmap.SetAlpha(x, y, x >= 10 && x < 20 && y >= 20 && y < 35 ? 255 : 0);
  image->InvalidateRendering();
  const QImage before = composed();
  p().CropAlpha1->click();
  EXPECT_EQ(image->Bitmap.Width(), 10);
  EXPECT_EQ(image->Bitmap.Height(), 15);
  // The layer moves by what was cut off at the left and top, 30 + 10 and 20 + 20, so the visible
  // pixels stay where they were and the composed picture is the same.
  EXPECT_EQ(image->Rect(), QRect(40, 40, 10, 15));
  EXPECT_EQ(composed(), before);
  EXPECT_TRUE(view()->IEBitmap()->Modified);
  // Nothing left to cut: a second crop changes nothing.
  p().CropAlpha1->click();
  EXPECT_EQ(image->Rect(), QRect(40, 40, 10, 15));

  // Stretches the layer without touching its bitmap. Restoring takes the size back from the
  // bitmap, 10 x 15, and keeps the position.
  image->SetWidth(50);
  image->SetHeight(30);
  p().RestoreSize1->click();
  EXPECT_EQ(image->Rect(), QRect(40, 40, 10, 15));
  // On another kind both buttons do nothing.
  TIELayer* shape = place(ielkShape, QRect(0, 0, 20, 20));
  p().CropAlpha1->click();
  p().RestoreSize1->click();
  EXPECT_EQ(shape->Rect(), QRect(0, 0, 20, 20));
  EXPECT_TRUE(fake->exceptions.empty());
}
