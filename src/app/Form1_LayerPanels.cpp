// The layer panels of the property column: the "Layers" group with the common look of a layer,
// "General Layer Options", "Image Layer", and the shape, polyline, line and text groups with
// their owner-drawn shape lists. Each control writes its value into TLayerControls and applies
// it to the current layer; loading a layer (Form1_Layers.cpp) sets the values and then shows
// them here through syncLayerPanels, which runs no handler.
#include <QComboBox>
#include <QCoreApplication>
#include <QFont>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QSlider>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>
#include <functional>
#include <stdexcept>

#include "app/ColorBoxes.h"
#include "app/Form1.h"
#include "app/Form1LayerPanels.h"
#include "app/Form1Layers.h"
#include "app/Form1PropertyColumn.h"
#include "app/LayerPanels.h"
#include "imaging/layers/BlendOps.h"
#include "imaging/layers/ImageLayerEdits.h"
#include "imaging/layers/Shapes.h"
#include "platform/Services.h"
#include "widgets/ImageView.h"
#include "widgets/controls/NumberTriple.h"
#include "widgets/controls/ShapeList.h"
#include "widgets/controls/ToggleSwitch.h"

namespace daubery {

using namespace ie;

namespace {

// One group box with a grid of captioned rows.
class GroupGrid {
 public:
  // A GroupGrid is only a helper during building: it holds plain pointers, and the box and its
  // grid belong to the Qt parent, so the helper can go out of scope once the rows are in. The
  // object name is what findChild finds the box by.
  GroupGrid(QWidget* parent, const char* name, const QString& title) : box(new QGroupBox(title, parent)) {
    box->setObjectName(name);
    grid = new QGridLayout(box);
  }
  // A row of a caption and a control; a caption of nullptr lets the control take the row.
  template <class W>
  W* add(const QString& caption, W* w) {
    // The overload with a caption puts the label in column 0 and makes the control its buddy, so a
    // mnemonic in the caption moves the focus to the control.
    auto* l = new QLabel(caption, box);
    l->setBuddy(w);
    grid->addWidget(l, row, 0);
    // The grid has three columns. A control normally spans columns 1 and 2; one marked with
    // besideNumber spans column 1 only, which leaves column 2 of the same row for its number. The
    // mark must therefore be set before the control is added.
    grid->addWidget(w, row++, 1, 1, w->property("besideNumber").toBool() ? 1 : 2);
    return w;
  }
  // Passing the literal nullptr picks this overload at compile time, so these rows get no label at
  // all rather than an empty one. An empty QString would go to the other overload and still take
  // up column 0.
  template <class W>
  W* add(std::nullptr_t, W* w) {
    grid->addWidget(w, row++, 0, 1, 3);
    return w;
  }
  QGroupBox* box;
  QGridLayout* grid;
  // The next free row. Both add overloads raise it after placing a control, so the row just filled
  // is row - 1, which setupLayerPanels uses to put the opacity numbers beside their track bars.
  int row = 0;
};

// The hint serves as tool tip and as accessible name, because the caption is a separate label.
// Selecting the item here reaches no handler, since setupLayerPanels connects the lists only after
// they are built.
QComboBox* makeList(QWidget* parent, const char* name, const QString& hint, const QStringList& items, int selected) {
  auto* c = new QComboBox(parent);
  c->setObjectName(name);
  c->setToolTip(hint);
  c->setAccessibleName(hint);
  c->addItems(items);
  c->setCurrentIndex(selected);
  return c;
}

// The two numbers after max are easily swapped: position is the starting value and page the size
// of a page step. The range starts at 0, so makeTriple(..., 255, v, 25, ...) gives 0 to 255 in
// pages of 25.
TNumberTriple* makeTriple(QWidget* parent, const char* name, const QString& caption, int max, int position, int page,
                          const QString& hint) {
  auto* t = new TNumberTriple(caption, 0, max, position, parent);
  t->setObjectName(name);
  t->setToolTip(hint);
  t->SetPageSize(page);
  return t;
}

// The caption belongs to the switch itself, which is why switches are added to a grid with nullptr
// as the row caption.
TToggleSwitch* makeSwitch(QWidget* parent, const char* name, const QString& caption, bool on, const QString& hint) {
  auto* s = new TToggleSwitch(caption, parent);
  s->setObjectName(name);
  s->setToolTip(hint);
  s->setChecked(on);
  return s;
}

QSlider* makeSlider(QWidget* parent, const char* name, int max, int position, const QString& hint) {
  auto* s = new QSlider(Qt::Horizontal, parent);
  s->setObjectName(name);
  s->setToolTip(hint);
  s->setAccessibleName(hint);
  // The range has to come before the value. A new QSlider runs from 0 to 99 and clamps what it is
  // given, so an opacity of 100 set first would be cut to 99 and stay there after the range had
  // grown.
  s->setRange(0, max);
  s->setValue(position);
  return s;
}

// A track bar with its number beside it: it leaves the grid's last column free.
QSlider* besideNumber(QSlider* s) {
  // A dynamic property carries the mark from here to GroupGrid::add, which reads it as a bool.
  // Controls that never had it set return an invalid QVariant, which reads as false, and so take
  // both columns.
  s->setProperty("besideNumber", true);
  return s;
}

QSpinBox* makeSpin(QWidget* parent, const char* name, int max, int position, const QString& hint) {
  auto* s = new QSpinBox(parent);
  s->setObjectName(name);
  s->setToolTip(hint);
  s->setAccessibleName(hint);
  // As with the sliders, the range goes first: a QSpinBox also starts at 0 to 99 and would clamp a
  // value of 100.
  s->setRange(0, max);
  s->setValue(position);
  return s;
}

QPushButton* makeButton(QWidget* parent, const char* name, const QString& caption, const QString& hint) {
  auto* b = new QPushButton(caption, parent);
  b->setObjectName(name);
  b->setToolTip(hint);
  return b;
}

// The list is created empty. ResetLayerPanelLists fills it with one item per shape, and
// setupLayerPanels gives it the routine that draws the items.
TShapeList* makeShapeList(QWidget* parent, const char* name, const QString& hint) {
  auto* l = new TShapeList(parent);
  l->setObjectName(name);
  l->setToolTip(hint);
  l->setAccessibleName(hint);
  l->SetItemHeight(20);
  return l;
}

// The captions are listed in the order of the enum's ordinals, so an index in the list is the
// ordinal of its TIERenderOperation. Sorting or filtering this list would make the stored
// LayerOperation1 and PolylineLayerOperation1 stand for other operations. The translation context
// is the one of the blend code, not of the form.
QStringList operationCaptions() {
  QStringList list;
  for (int i = 0; i < kRenderOperationCount; ++i)
    list << QCoreApplication::translate("ie::BlendOps", RenderOperationCaption(TIERenderOperation(i)));
  return list;
}

// The gradients by ordinal (gpgNone .. gpgBottomRight), as the list shows them; the preview
// qualities; the shapes of a line's ends. Shown in the user's language (shownItems).
const char* const kGradientItems[] = {
    QT_TRANSLATE_NOOP("daubery::TForm1", "None"),        QT_TRANSLATE_NOOP("daubery::TForm1", "Horizontal"),
    QT_TRANSLATE_NOOP("daubery::TForm1", "Vertical"),    QT_TRANSLATE_NOOP("daubery::TForm1", "HorzCenter "),
    QT_TRANSLATE_NOOP("daubery::TForm1", "VertCenter"),  QT_TRANSLATE_NOOP("daubery::TForm1", "Diagonal   "),
    QT_TRANSLATE_NOOP("daubery::TForm1", "Diagonal2"),   QT_TRANSLATE_NOOP("daubery::TForm1", "DiagCenter "),
    QT_TRANSLATE_NOOP("daubery::TForm1", "DiagCenter2"), QT_TRANSLATE_NOOP("daubery::TForm1", "Left "),
    QT_TRANSLATE_NOOP("daubery::TForm1", "Right "),      QT_TRANSLATE_NOOP("daubery::TForm1", "Top "),
    QT_TRANSLATE_NOOP("daubery::TForm1", "Bottom"),      QT_TRANSLATE_NOOP("daubery::TForm1", "TopLeft "),
    QT_TRANSLATE_NOOP("daubery::TForm1", "TopRight "),   QT_TRANSLATE_NOOP("daubery::TForm1", "BottomLeft "),
    QT_TRANSLATE_NOOP("daubery::TForm1", "BottomRight")};
// The order matters to PreviewQuality1Change, which tells the qualities apart by index: 0, 1 and 2
// from top to bottom.
const char* const kQualityItems[] = {QT_TRANSLATE_NOOP("daubery::TForm1", "Fast"),
                                     QT_TRANSLATE_NOOP("daubery::TForm1", "Best (Delayed)"),
                                     QT_TRANSLATE_NOOP("daubery::TForm1", "Best Quality")};
// One table serves both ends of a line. The chosen index goes into StartShape1 or EndShape1 as it
// is, so entries must keep their places.
const char* const kEndShapeItems[] = {
    QT_TRANSLATE_NOOP("daubery::TForm1", "None"),    QT_TRANSLATE_NOOP("daubery::TForm1", "Arrow"),
    QT_TRANSLATE_NOOP("daubery::TForm1", "Circle"),  QT_TRANSLATE_NOOP("daubery::TForm1", "Diamond"),
    QT_TRANSLATE_NOOP("daubery::TForm1", "Arrow 2"), QT_TRANSLATE_NOOP("daubery::TForm1", "Reverse Arrow"),
    QT_TRANSLATE_NOOP("daubery::TForm1", "Bar"),     QT_TRANSLATE_NOOP("daubery::TForm1", "Dot")};

// The tables hold untranslated source strings that QT_TRANSLATE_NOOP only marks for extraction;
// the lookup happens here, when the list is built. The lookup goes by exact text, so the trailing
// blanks in some gradient names are part of the key and must stay. N is deduced from the array, so
// a table can grow without a separate count.
template <std::size_t N>
QStringList shownItems(const char* const (&items)[N]) {
  QStringList list;
  for (const char* item : items) list << TForm1::tr(item);
  return list;
}

// Turns a list index into an enum value without ever casting a number outside the enum. It expects
// the members to run from 0 to count - 1 without gaps. An index of -1, which a combo box reports
// when nothing is selected, gives the fallback: member(-1, kShapeCount, iesEllipse) is iesEllipse.
template <class E>
E member(int ordinal, int count, E fallback) {
  return ordinal >= 0 && ordinal < count ? E(ordinal) : fallback;
}

bool on(const TToggleSwitch* s) { return s->State() == tssOn; }

// TIEFont <-> QFont: a negative height is the character height in pixels, a positive one points.
QFont toQFont(const TIEFont& f) {
  // A height of -16 becomes 16 pixels and a height of 12 becomes 12 points. A height of 0 sets no
  // size, which leaves the one QFont starts with.
  QFont q(f.Name);
  if (f.Height < 0)
    q.setPixelSize(-f.Height);
  else if (f.Height > 0)
    q.setPointSize(f.Height);
  q.setBold(f.Bold);
  q.setItalic(f.Italic);
  q.setUnderline(f.Underline);
  q.setStrikeOut(f.StrikeOut);
  return q;
}

// The size goes back in the negative form, as pixels. QFont returns -1 for whichever of the two
// sizes was not set, so only one branch can apply. Points are converted at 96 pixels per 72 points
// and rounded: 12 points give -16, and 11 points give 14.67, hence -15. If neither size is known,
// Height keeps its old value.
void takeFont(TIEFont& f, const QFont& q) {
  f.Name = q.family();
  if (q.pixelSize() > 0)
    f.Height = -q.pixelSize();
  else if (q.pointSizeF() > 0)
    f.Height = -int(std::lround(q.pointSizeF() * 96.0 / 72.0));
}

}  // namespace

// ---- building the groups ----

void TForm1::setupLayerPanels() {
  // The order inside this method matters: create the controls with the values of TLayerControls,
  // insert the groups into the column, attach the drawing of the shape lists, fill and reset the
  // lists, and connect the signals last. Until that last step a changed value reaches no handler.
  // The property column must already exist, because the groups go into its scroll box.
  layerPanels_ = std::make_unique<TLayerPanelControls>();
  TLayerPanelControls& p = LayerPanels();
  const TLayerControls& c = LayerCtl();
  QWidget* inner = Props().ScrollBox1->widget();
  // The cast is unchecked, so the scroll box's inner widget must have a QVBoxLayout. insertWidget
  // and the placing of the groups further down depend on it.
  auto* col = static_cast<QVBoxLayout*>(inner->layout());

  // "Layers"
  GroupGrid layers(inner, "GroupBox5", tr("Layers"));
  p.GroupBox5 = layers.box;
  // An empty holder with its own margin-free layout. It reserves the top row of the group for the
  // layer list, which is not created in this method.
  p.LayerListSlot = new QWidget(p.GroupBox5);
  p.LayerListSlot->setObjectName("LayerListSlot");
  p.LayerListLayout = new QVBoxLayout(p.LayerListSlot);
  p.LayerListLayout->setContentsMargins(0, 0, 0, 0);
  layers.add(nullptr, p.LayerListSlot);
  p.LayerPreviewQuality1 = layers.add(
      tr("Layer Preview Quality:"),
      makeList(p.GroupBox5, "LayerPreviewQuality1", tr("Layer preview quality"), shownItems(kQualityItems), 0));
  p.MultipleLayerSelection1 =
      layers.add(nullptr, makeSwitch(p.GroupBox5, "MultipleLayerSelection1", tr("Mult Layer Selection"), false,
                                     tr("Multiple layer selection")));
  p.LayerBorderColor1 =
      layers.add(tr("Border Color"),
                 MakeColorBox(p.GroupBox5, "LayerBorderColor1", tr("Layer border color"), c.LayerBorderColor1, true));
  p.LayerFillColor1 = layers.add(
      tr("Fill Color"), MakeColorBox(p.GroupBox5, "LayerFillColor1", tr("Layer fill color"), c.LayerFillColor1, true));
  p.LayerFillColor2 = layers.add(tr("Fill Color 2"), MakeColorBox(p.GroupBox5, "LayerFillColor2",
                                                                  tr("Layer fill color 2"), c.LayerFillColor2, true));
  p.LayerFillGradient1 =
      layers.add(tr("Fill Gradient"), makeList(p.GroupBox5, "LayerFillGradient1", tr("Layer fill gradient"),
                                               shownItems(kGradientItems), c.LayerFillGradient1));
  p.LayerBorderWidth1 =
      layers.add(tr("Border Width"), makeTriple(p.GroupBox5, "LayerBorderWidth1", tr("Border Width"), 100,
                                                c.UpDownBorderWidth1, 25, tr("Layer border width")));
  p.LayerTransparency1 =
      layers.add(tr("Transparency"), makeTriple(p.GroupBox5, "LayerTransparency1", tr("Transparency"), 255,
                                                c.LayerTransparencyTrackBar1, 25, tr("Layer transparency")));
  // besideNumber keeps column 2 of this row free; the label created next goes there.
  p.LayerOpacityTrackBar1 =
      layers.add(tr("Opacity"), besideNumber(makeSlider(p.GroupBox5, "LayerOpacityTrackBar1", 100,
                                                        c.LayerOpacityTrackBar1, tr("Layer opacity"))));
  // The opacity as a number beside its track bar.
  p.LayerOpacityLabel1 = new QLabel(c.LayerOpacityLabel1, p.GroupBox5);
  // add has already moved row on, so row - 1 is the row of the track bar. Another add between the
  // two would put the number beside the wrong control.
  layers.grid->addWidget(p.LayerOpacityLabel1, layers.row - 1, 2);
  p.LayerOpacityLabel1->setObjectName("LayerOpacityLabel1");
  p.LayerRotation1 = layers.add(
      tr("Rotation"), makeTriple(p.GroupBox5, "LayerRotation1", tr("Rotation"), 360, 0, 10, tr("Layer rotation")));
  // The feathering is kept as text in TLayerControls, so it is converted to a number for the
  // starting position and written back as text by the wiring.
  p.LayerAlphaEdgeFeathering1 =
      layers.add(tr("AlphaEdgeFeathering"),
                 makeTriple(p.GroupBox5, "LayerAlphaEdgeFeathering1", tr("AlphaEdgeFeathering"), 255,
                            LayerTextToInt(c.LayerAlphaEdgeFeathering1), 25, tr("Layer alpha edge feathering")));
  p.LayerAntialias1 = layers.add(
      nullptr, makeSwitch(p.GroupBox5, "LayerAntialias1", tr("AntiAlias"), c.LayerAntialias1, tr("Layer antialias")));
  p.LayerOperation1 = layers.add(tr("Operation"), makeList(p.GroupBox5, "LayerOperation1", tr("Layer operation"),
                                                           operationCaptions(), c.LayerOperation1));
  p.PreviewQuality1 =
      layers.add(tr("Layer Preview Quality"),
                 makeList(p.GroupBox5, "PreviewQuality1", tr("Preview quality"), shownItems(kQualityItems), 1));

  // "General Layer Options"
  GroupGrid general(inner, "grpGeneral", tr("General Layer Options"));
  p.grpGeneral = general.box;
  // These switches start from fixed values rather than from TLayerControls. Their wiring stores
  // nothing there either: the handlers read the switches directly.
  auto generalSwitch = [&](const char* name, const QString& caption, bool start, const QString& hint) {
    return general.add(nullptr, makeSwitch(p.grpGeneral, name, caption, start, hint));
  };
  p.LayerVisible1 = generalSwitch("LayerVisible1", tr("Visible"), true, tr("Layer visible"));
  p.LayerCropped1 = generalSwitch("LayerCropped1", tr("Crop to Background"), false, tr("Crop layer to the background"));
  p.PositionLocked1 = generalSwitch("PositionLocked1", tr("Position Locked"), false, tr("Lock the layer's position"));
  p.AspectRatio1 = generalSwitch("AspectRatio1", tr("Aspect Ratio"), false, tr("Keep the layer's aspect ratio"));
  p.LayerSelectable1 = generalSwitch("LayerSelectable1", tr("Selectable"), true, tr("Layer selectable"));
  p.SoftShadow1 = generalSwitch("SoftShadow1", tr("Soft Shadow"), false, tr("Layer soft shadow"));

  // "Image Layer"
  GroupGrid image(inner, "GroupBox3", tr("Image Layer"));
  p.GroupBox3 = image.box;
  p.LayerMask1 =
      image.add(nullptr, makeSwitch(p.GroupBox3, "LayerMask1", tr(" Mask Layer"), c.LayerMask1, tr("Mask layer")));
  p.MagnificationLayer1 = image.add(nullptr, makeSwitch(p.GroupBox3, "MagnificationLayer1", tr("Magnification Layer"),
                                                        c.MagnificationLayer1, tr("Magnification layer")));
  p.LayerMagnification1 = image.add(tr("Magnification:"), makeSlider(p.GroupBox3, "LayerMagnification1", 1000,
                                                                     c.LayerMagnification1, tr("Magnification")));
  // One tick per 100 divides the range of 0 to 1000 into ten steps.
  p.LayerMagnification1->setTickInterval(100);
  p.LayerMagnification1->setTickPosition(QSlider::TicksBelow);
  // The list position is the stored value: 0 for Rectangle and 1 for Ellipse. The same holds for
  // the magnify source, with 0 for Background and 1 for Canvas.
  p.MagnificationStyle1 =
      image.add(tr("Magnify Style:"), makeList(p.GroupBox3, "MagnificationStyle1", tr("Magnify style"),
                                               {tr("Rectangle"), tr("Ellipse")}, c.MagnificationStyle1));
  p.MagnifySource1 = image.add(tr("Magnify Source:"), makeList(p.GroupBox3, "MagnifySource1", tr("Magnify source"),
                                                               {tr("Background"), tr("Canvas")}, c.MagnifySource1));
  p.CropAlpha1 =
      image.add(nullptr, makeButton(p.GroupBox3, "CropAlpha1", tr("Crop Alpha"), tr("Crop the layer to its alpha")));
  p.RestoreSize1 = image.add(nullptr, makeButton(p.GroupBox3, "RestoreSize1", tr("Restore Original Size"),
                                                 tr("Show the layer at its original size")));

  // "Shape Layer"
  GroupGrid shape(inner, "GroupBox4", tr("Shape Layer"));
  p.GroupBox4 = shape.box;
  p.Shapes1 = shape.add(tr("Shape:"), makeShapeList(p.GroupBox4, "Shapes1", tr("Shape")));
  p.edtModifier =
      shape.add(tr("Modifier"), makeSpin(p.GroupBox4, "edtModifier", 100, c.UpDownModifier1, tr("Shape modifier")));

  // "Polyline Layer"
  GroupGrid poly(inner, "GroupBox6", tr("Polyline Layer"));
  p.GroupBox6 = poly.box;
  p.PolylineClosed1 = poly.add(nullptr, makeSwitch(p.GroupBox6, "PolylineClosed1", tr("Polyline Closed"),
                                                   c.PolylineClosed1, tr("Polyline closed")));
  p.AllowPointEditing1 = poly.add(nullptr, makeSwitch(p.GroupBox6, "AllowPointEditing1", tr("Allow Polyline Editing"),
                                                      true, tr("Allow editing the polyline's points")));
  p.PolylineShapes1 = poly.add(tr("Shape:"), makeShapeList(p.GroupBox6, "PolylineShapes1", tr("Polyline shape")));
  p.btnSetPolylineTriangle = poly.add(
      nullptr, makeButton(p.GroupBox6, "btnSetPolylineTriangle", tr("Set to Triangle"), tr("Set to a triangle")));
  p.btnSetPolylineStar =
      poly.add(nullptr, makeButton(p.GroupBox6, "btnSetPolylineStar", tr("Set to Star"), tr("Set to a star")));
  p.btnSetPolylineHeart =
      poly.add(nullptr, makeButton(p.GroupBox6, "btnSetPolylineHeart", tr("Set to Heart"), tr("Set to a heart")));
  p.btnSimplifyPolygon = poly.add(
      nullptr, makeButton(p.GroupBox6, "btnSimplifyPolygon", tr("Simplify Polygon"), tr("Simplify the polygon")));
  p.btnClearAllPoints =
      poly.add(nullptr, makeButton(p.GroupBox6, "btnClearAllPoints", tr("Clear All Points"), tr("Clear all points")));
  p.PolylineLayerWidth1 =
      poly.add(tr("Line Width"), makeTriple(p.GroupBox6, "PolylineLayerWidth1", tr("Line Width"), 100,
                                            c.UpDownPolylineLayerWidth1, 10, tr("Polyline line width")));
  p.PolylineLayerLineColor1 = poly.add(
      tr("Line Color"),
      MakeColorBox(p.GroupBox6, "PolylineLayerLineColor1", tr("Polyline line color"), c.PolylineLayerLineColor1, true));
  p.PolylineLayerFillColor1 = poly.add(
      tr("Fill Color"),
      MakeColorBox(p.GroupBox6, "PolylineLayerFillColor1", tr("Polyline fill color"), c.PolylineLayerFillColor1, true));
  p.PolylineLayerFillColor2 =
      poly.add(tr("Fill Color 2"), MakeColorBox(p.GroupBox6, "PolylineLayerFillColor2", tr("Polyline fill color 2"),
                                                c.PolylineLayerFillColor2, true));
  p.PolylineLayerTransparency1 =
      poly.add(tr("Transparency"), makeTriple(p.GroupBox6, "PolylineLayerTransparency1", tr("Transparency"), 255,
                                              c.TrackBarPolylineTransparency1, 25, tr("Polyline transparency")));
  p.TrackBarPolylineLayerOpacity1 =
      poly.add(tr("Opacity"), besideNumber(makeSlider(p.GroupBox6, "TrackBarPolylineLayerOpacity1", 100,
                                                      c.TrackBarPolylineLayerOpacity1, tr("Polyline opacity"))));
  p.LabelPolylineLayerOpacity1 = new QLabel(c.LabelPolylineLayerOpacity1, p.GroupBox6);
  // The number goes into the row just filled, as with the opacity in the "Layers" group.
  poly.grid->addWidget(p.LabelPolylineLayerOpacity1, poly.row - 1, 2);
  p.LabelPolylineLayerOpacity1->setObjectName("LabelPolylineLayerOpacity1");
  p.PolylineLayerOperation1 =
      poly.add(tr("Operation"), makeList(p.GroupBox6, "PolylineLayerOperation1", tr("Polyline operation"),
                                         operationCaptions(), c.PolylineLayerOperation1));
  p.AutoClosePolylines1 =
      poly.add(tr("Auto-close Polylines"),
               makeList(p.GroupBox6, "AutoClosePolylines1", tr("Auto-close polylines"),
                        {tr("Never"), tr("If click near start"), tr("Always")}, c.AutoClosePolylines1));

  // "Line Layer" and its "Style"
  GroupGrid line(inner, "GroupBox7", tr("Line Layer"));
  p.GroupBox7 = line.box;
  // A group within a group: it gets a grid of its own with its own row counter, and its box then
  // takes one full row of the line group. Because it is a child of GroupBox7, a recursive search
  // from that box also finds the controls in here.
  GroupGrid style(p.GroupBox7, "grpStyle", tr("Style"));
  p.grpStyle = style.box;
  // The items follow the order of the label positions, ending with Auto Below.
  // LabelPosition1Change converts the index to the enum by its ordinal, so the two orders must
  // agree.
  p.LabelPosition1 = style.add(tr("Label Position"), makeList(p.grpStyle, "LabelPosition1", tr("Label position"),
                                                              {tr("Hide"), tr("At Start"), tr("At End"), tr("Above"),
                                                               tr("Below"), tr("Auto Above"), tr("Auto Below")},
                                                              c.LabelPosition1));
  p.StartShape1 = style.add(tr("Start Shape"), makeList(p.grpStyle, "StartShape1", tr("Line start shape"),
                                                        shownItems(kEndShapeItems), c.StartShape1));
  p.EndShape1 = style.add(tr("End Shape"), makeList(p.grpStyle, "EndShape1", tr("Line end shape"),
                                                    shownItems(kEndShapeItems), c.EndShape1));
  p.edtShapeSize = style.add(tr("Shape Size:"),
                             makeSpin(p.grpStyle, "edtShapeSize", 100, c.UpDownShapeSize1, tr("Line end shape size")));
  p.RulerMode1 = style.add(nullptr, makeSwitch(p.grpStyle, "RulerMode1", tr("Ruler Mode"), false, tr("Ruler mode")));
  p.RulerUnits1 = style.add(
      nullptr, makeList(p.grpStyle, "RulerUnits1", tr("Ruler units"),
                        {tr("Pixels"), tr("Inches"), tr("KM"), tr("Meters"), tr("Centimeters"), tr("Millimeters"),
                         tr("Microns"), tr("Nanometers"), tr("Feet"), tr("Yards"), tr("Miles")},
                        0));
  line.add(nullptr, p.grpStyle);
  p.LineColor1 =
      line.add(tr("Line Color"), MakeColorBox(p.GroupBox7, "LineColor1", tr("Line color"), c.LineColor1, false));
  p.LineFillColor1 = line.add(
      tr("Fill Color"), MakeColorBox(p.GroupBox7, "LineFillColor1", tr("Line fill color"), c.LineFillColor1, false));
  p.LineWidth1 = line.add(tr("Line Width"), makeTriple(p.GroupBox7, "LineWidth1", tr("Line Width"), 100,
                                                       c.UpDownLineWidth1, 25, tr("Line width")));
  p.LineLayerSizeToFit1 =
      line.add(nullptr, makeButton(p.GroupBox7, "LineLayerSizeToFit1", tr("Size to Fit"), tr("Size the line to fit")));

  // "Text Layer"
  GroupGrid text(inner, "GroupBox2", tr("Text Layer"));
  p.GroupBox2 = text.box;
  // The text box is made directly rather than through a helper. It also holds the label of a line
  // layer: SetText1Click writes it to either kind.
  p.TextLayerText1 = new QLineEdit(c.TextLayerText1, p.GroupBox2);
  p.TextLayerText1->setObjectName("TextLayerText1");
  p.TextLayerText1->setToolTip(tr("Layer text"));
  p.TextLayerText1->setAccessibleName(tr("Text:"));
  text.add(tr("Text:"), p.TextLayerText1);
  p.SetText1 = text.add(nullptr, makeButton(p.GroupBox2, "SetText1", tr("Set"), tr("Set the layer's text")));
  p.TextLayerAlignment1 =
      text.add(tr("Alignment:"), makeList(p.GroupBox2, "TextLayerAlignment1", tr("Text alignment"),
                                          {tr("Left"), tr("Right"), tr("Center")}, c.TextLayerAlignment1));
  p.TextLayerLayout1 = text.add(tr("Layout:"), makeList(p.GroupBox2, "TextLayerLayout1", tr("Text layout"),
                                                        {tr("Top"), tr("Bottom"), tr("Center")}, c.TextLayerLayout1));
  p.TextLayerShape1 = text.add(tr("Shape:"), makeShapeList(p.GroupBox2, "TextLayerShape1", tr("Text border shape")));
  p.TextLayerOverflow1 =
      text.add(tr("Overflow:"), makeList(p.GroupBox2, "TextLayerOverflow1", tr("Text overflow"),
                                         {tr("Truncate"), tr("Shrink"), tr("Hide")}, c.TextLayerOverflow1));
  p.SetFont1 = text.add(nullptr, makeButton(p.GroupBox2, "SetFont1", tr("Select Font"), tr("Select the layer's font")));
  p.ActivateTextEditor1 = text.add(
      nullptr, makeButton(p.GroupBox2, "ActivateTextEditor1", tr("Activate Editor"), tr("Edit the layer's text")));
  p.SizeToFit1 =
      text.add(nullptr, makeButton(p.GroupBox2, "SizeToFit1", tr("Size to Fit"), tr("Size the layer to its text")));
  p.TextReadOnly1 = text.add(
      nullptr, makeSwitch(p.GroupBox2, "TextReadOnly1", tr("Read-Only"), c.TextReadOnly1, tr("Text read-only")));
  p.TextAutoSize1 = text.add(
      nullptr, makeSwitch(p.GroupBox2, "TextAutoSize1", tr("Auto-Size"), c.TextAutoSize1, tr("Text auto-size")));
  p.TextWordWrap1 = text.add(
      nullptr, makeSwitch(p.GroupBox2, "TextWordWrap1", tr("Wordwrap"), c.TextWordWrap1, tr("Text word wrap")));
  p.ToggleSwitchNoShape1 =
      text.add(nullptr, makeSwitch(p.GroupBox2, "ToggleSwitchNoShape1", tr("No Shape"), false, tr("No border shape")));

  // The column's designed order: ... palettes, "Layers", "General Layer Options", "Image Layer",
  // "Shape Layer", "Flood Tool", "Polyline Layer", "Line Layer" (then the text layer's group),
  // before the column's closing stretch.
  int at = std::max(0, col->count() - 1);
  // The flood group is built elsewhere and found by its object name. Its position takes precedence
  // over the one before the stretch, because the first four groups go directly above it.
  const int flood = col->indexOf(inner->findChild<QWidget*>("GroupBoxFloodTool1"));
  if (flood >= 0) at = flood;
  // Each insertion pushes the flood group down by one. With the flood group at 4, these four take
  // 4 to 7, the flood group ends at 8 and at is 8 too.
  for (QGroupBox* g : {p.GroupBox5, p.grpGeneral, p.GroupBox3, p.GroupBox4}) col->insertWidget(at++, g);
  // Steps over the flood group, so that the remaining groups follow it: in the example they go to
  // 9, 10 and 11. Without a flood group there is nothing to step over and all seven groups stand
  // together.
  if (flood >= 0) ++at;
  for (QGroupBox* g : {p.GroupBox6, p.GroupBox7, p.GroupBox2}) col->insertWidget(at++, g);

  // The shape lists: one picture and name per shape, in the current fill colour.
  for (TShapeList* list : {p.Shapes1, p.PolylineShapes1, p.TextLayerShape1}) {
    // The routine runs whenever an item is painted, long after this method has returned, so it
    // captures the form and the list pointer by value. The fill colour is read at that moment,
    // which is why a Repaint after a colour change is enough to show the new colour.
    list->SetOnDrawItem([this, list](QPainter& painter, const QRect& r, int index, bool selected) {
      // Without an open page the item is only filled with the list's base colour and no shape is
      // drawn.
      if (!ActiveView()) {
        painter.fillRect(r, list->palette().brush(QPalette::Base));
        return;
      }
      // An index outside the shapes, such as -1 for no selection, is drawn as an ellipse.
      DrawShapeListItem(painter, r, list->isEnabled(), true, LayerCtl().LayerFillColor1,
                        member(index, kShapeCount, iesEllipse), selected);
    });
  }
  // Done before the wiring, so that filling the lists and setting their first values cannot set
  // off a handler through a signal.
  ResetLayerPanelLists();

  // ---- wiring: each control writes its value, then runs its handler ----
  TLayerControls* m = layers_.get();
  // The value is written before the handler runs, because handlers take no argument and read
  // TLayerControls or the control itself. currentIndexChanged also fires when code changes the
  // index, so code that only wants to show a value has to block the signal first, as
  // syncLayerPanels does.
  auto onList = [this](QComboBox* box, auto write, TForm1Handler h) {
    connect(box, &QComboBox::currentIndexChanged, this, [this, write, h](int i) {
      write(i);
      Invoke(h);
    });
  };
  // The index means nothing for a colour, so the slot ignores it and asks BoxColor for the colour
  // now selected in the box.
  auto onColor = [this](QComboBox* box, auto write, TForm1Handler h) {
    connect(box, &QComboBox::currentIndexChanged, this, [this, box, write, h] {
      write(BoxColor(box));
      Invoke(h);
    });
  };
  auto onTriple = [this](TNumberTriple* t, auto write, TForm1Handler h) {
    connect(t, &TNumberTriple::OnChange, this, [this, write, h](int v) {
      write(v);
      Invoke(h);
    });
  };
  auto onSlider = [this](QSlider* s, auto write, TForm1Handler h) {
    connect(s, &QSlider::valueChanged, this, [this, write, h](int v) {
      write(v);
      Invoke(h);
    });
  };
  // clicked comes from the user's click and not from setChecked, so showing a layer's state in a
  // switch does not run its handler. The signal is emitted after the button has changed, so on(s)
  // gives the new state.
  auto onSwitch = [this](TToggleSwitch* s, auto write, TForm1Handler h) {
    connect(s, &QAbstractButton::clicked, this, [this, s, write, h] {
      write(on(s));
      Invoke(h);
    });
  };
  auto onClick = [this](QPushButton* b, TForm1Handler h) {
    connect(b, &QAbstractButton::clicked, this, [this, h] { Invoke(h); });
  };
  // A writer that does nothing, for controls whose value is not copied to TLayerControls here.
  // Their handlers read the position, index or state from the panel.
  auto none = [](auto) {};

  // "Layers"
  onColor(
      p.LayerBorderColor1, [m](TColor v) { m->LayerBorderColor1 = v; }, &TForm1::LayerBorderColor1Change);
  onColor(
      p.LayerFillColor1, [m](TColor v) { m->LayerFillColor1 = v; }, &TForm1::LayerFillColor1Change);
  onColor(
      p.LayerFillColor2, [m](TColor v) { m->LayerFillColor2 = v; }, &TForm1::LayerFillColor2Change);
  onList(
      p.LayerFillGradient1, [m](int i) { m->LayerFillGradient1 = i; }, &TForm1::LayerFillGradient1Change);
  onTriple(
      p.LayerBorderWidth1, [m](int v) { m->UpDownBorderWidth1 = v; }, &TForm1::LayerBorderWidth1Change);
  // The transparency is stored twice, as text and as a number, and both must change together.
  // syncLayerPanels shows the number.
  onTriple(
      p.LayerTransparency1,
      [m](int v) {
        m->LayerTransparency1 = QString::number(v);
        m->LayerTransparencyTrackBar1 = v;
      },
      &TForm1::LayerTransparencyTrackBar1Change);
  onSlider(
      p.LayerOpacityTrackBar1, [m](int v) { m->LayerOpacityTrackBar1 = v; }, &TForm1::LayerOpacityTrackBar1Change);
  // The rotation has no field written here; TrackBarLayerRotation1Change takes it from the
  // control.
  onTriple(p.LayerRotation1, none, &TForm1::TrackBarLayerRotation1Change);
  onTriple(
      p.LayerAlphaEdgeFeathering1, [m](int v) { m->LayerAlphaEdgeFeathering1 = QString::number(v); },
      &TForm1::AlphaEdgeFeatheringTrackBar1Change);
  onSwitch(
      p.LayerAntialias1, [m](bool v) { m->LayerAntialias1 = v; }, &TForm1::LayerAntialias1Click);
  onList(
      p.LayerOperation1, [m](int i) { m->LayerOperation1 = i; }, &TForm1::LayerOperation1Change);
  onList(p.PreviewQuality1, none, &TForm1::PreviewQuality1Change);
  // General Layer Options
  onSwitch(p.LayerVisible1, none, &TForm1::LayerVisible1Click);
  onSwitch(p.LayerCropped1, none, &TForm1::LayerCropped1Click);
  onSwitch(p.PositionLocked1, none, &TForm1::PositionLocked1Click);
  onSwitch(p.AspectRatio1, none, &TForm1::AspectRatio1Click);
  onSwitch(p.LayerSelectable1, none, &TForm1::LayerSelectable1Click);
  onSwitch(p.MultipleLayerSelection1, none, &TForm1::MultipleLayerSelection1Click);
  onSwitch(p.SoftShadow1, none, &TForm1::SoftShadow1Click);
  // Image Layer
  onSwitch(
      p.LayerMask1, [m](bool v) { m->LayerMask1 = v; }, &TForm1::ImageLayerGroupChange);
  // The magnifier switch has no handler of its own; the group routine reads it.
  connect(p.MagnificationLayer1, &QAbstractButton::toggled, this, [m](bool v) { m->MagnificationLayer1 = v; });
  onSlider(
      p.LayerMagnification1, [m](int v) { m->LayerMagnification1 = v; }, &TForm1::ImageLayerGroupChange);
  onList(
      p.MagnificationStyle1, [m](int i) { m->MagnificationStyle1 = i; }, &TForm1::ImageLayerGroupChange);
  onList(
      p.MagnifySource1, [m](int i) { m->MagnifySource1 = i; }, &TForm1::ImageLayerGroupChange);
  onClick(p.CropAlpha1, &TForm1::CropAlpha1Click);
  onClick(p.RestoreSize1, &TForm1::RestoreSize1Click);
  // Shape
  onList(
      p.Shapes1, [m](int i) { m->Shapes1 = i; }, &TForm1::ApplyShapeLayerControls);
  // The spin boxes are connected one by one, as the helpers above cover only the other kinds of
  // control. The order is the same: store the value, then run the handler.
  connect(p.edtModifier, &QSpinBox::valueChanged, this, [this, m](int v) {
    m->UpDownModifier1 = v;
    Invoke(&TForm1::UpDownModifier1Click);
  });
  // Polyline
  onSwitch(
      p.PolylineClosed1, [m](bool v) { m->PolylineClosed1 = v; }, &TForm1::ApplyPolylineLayerControls);
  onSwitch(p.AllowPointEditing1, none, &TForm1::AllowPointEditing1Click);
  // This index is stored in no field: PolylineShapes1Change reads the list and replaces the points
  // of the layer.
  onList(p.PolylineShapes1, none, &TForm1::PolylineShapes1Change);
  onClick(p.btnSetPolylineTriangle, &TForm1::btnSetPolylineTriangleClick);
  onClick(p.btnSetPolylineStar, &TForm1::btnSetPolylineStarClick);
  onClick(p.btnSetPolylineHeart, &TForm1::btnSetPolylineHeartClick);
  onClick(p.btnSimplifyPolygon, &TForm1::btnSimplifyPolygonClick);
  onClick(p.btnClearAllPoints, &TForm1::btnClearAllPointsClick);
  onTriple(
      p.PolylineLayerWidth1, [m](int v) { m->UpDownPolylineLayerWidth1 = v; }, &TForm1::ApplyPolylineLayerControls);
  onColor(
      p.PolylineLayerLineColor1, [m](TColor v) { m->PolylineLayerLineColor1 = v; },
      &TForm1::ApplyPolylineLayerControls);
  onColor(
      p.PolylineLayerFillColor1, [m](TColor v) { m->PolylineLayerFillColor1 = v; },
      &TForm1::ApplyPolylineLayerControls);
  onColor(
      p.PolylineLayerFillColor2, [m](TColor v) { m->PolylineLayerFillColor2 = v; },
      &TForm1::ApplyPolylineLayerControls);
  onTriple(
      p.PolylineLayerTransparency1, [m](int v) { m->TrackBarPolylineTransparency1 = v; },
      &TForm1::ApplyPolylineLayerControls);
  onSlider(
      p.TrackBarPolylineLayerOpacity1, [m](int v) { m->TrackBarPolylineLayerOpacity1 = v; },
      &TForm1::ApplyPolylineLayerControls);
  onList(
      p.PolylineLayerOperation1, [m](int i) { m->PolylineLayerOperation1 = i; }, &TForm1::ApplyPolylineLayerControls);
  onList(
      p.AutoClosePolylines1, [m](int i) { m->AutoClosePolylines1 = i; }, &TForm1::ApplyPolylineLayerControls);
  // Line
  onList(
      p.LabelPosition1, [m](int i) { m->LabelPosition1 = i; }, &TForm1::LabelPosition1Change);
  onList(
      p.StartShape1, [m](int i) { m->StartShape1 = i; }, &TForm1::ApplyLineLayerControls);
  onList(
      p.EndShape1, [m](int i) { m->EndShape1 = i; }, &TForm1::ApplyLineLayerControls);
  connect(p.edtShapeSize, &QSpinBox::valueChanged, this, [this, m](int v) {
    m->UpDownShapeSize1 = v;
    Invoke(&TForm1::UpDownShapeSize1Click);
  });
  onColor(
      p.LineColor1, [m](TColor v) { m->LineColor1 = v; }, &TForm1::ApplyLineLayerControls);
  onColor(
      p.LineFillColor1, [m](TColor v) { m->LineFillColor1 = v; }, &TForm1::ApplyLineLayerControls);
  // The width is stored as a number and as text. syncLayerPanels reads the text first and uses the
  // number only when the text is no number, so a width written to the number alone would be undone
  // on the panel by the next sync.
  onTriple(
      p.LineWidth1,
      [m](int v) {
        m->UpDownLineWidth1 = v;
        m->LineWidth1 = QString::number(v);
      },
      &TForm1::ApplyLineLayerControls);
  onClick(p.LineLayerSizeToFit1, &TForm1::LineLayerSizeToFit1Click);
  // Text
  connect(p.TextLayerText1, &QLineEdit::textChanged, this, [m](const QString& t) { m->TextLayerText1 = t; });
  onClick(p.SetText1, &TForm1::SetText1Click);
  onList(
      p.TextLayerAlignment1, [m](int i) { m->TextLayerAlignment1 = i; }, &TForm1::ApplyTextLayerControls);
  onList(
      p.TextLayerLayout1, [m](int i) { m->TextLayerLayout1 = i; }, &TForm1::ApplyTextLayerControls);
  onList(
      p.TextLayerShape1, [m](int i) { m->TextLayerShape1 = i; }, &TForm1::ApplyTextLayerControls);
  onList(
      p.TextLayerOverflow1, [m](int i) { m->TextLayerOverflow1 = i; }, &TForm1::ApplyTextLayerControls);
  onClick(p.SetFont1, &TForm1::SetFont1Click);
  onClick(p.ActivateTextEditor1, &TForm1::ActivateTextEditor1Click);
  onClick(p.SizeToFit1, &TForm1::SizeToFit1Click);
  onSwitch(
      p.TextReadOnly1, [m](bool v) { m->TextReadOnly1 = v; }, &TForm1::ApplyTextLayerControls);
  onSwitch(
      p.TextAutoSize1, [m](bool v) { m->TextAutoSize1 = v; }, &TForm1::ApplyTextLayerControls);
  onSwitch(
      p.TextWordWrap1, [m](bool v) { m->TextWordWrap1 = v; }, &TForm1::ApplyTextLayerControls);
  onSwitch(p.ToggleSwitchNoShape1, none, &TForm1::ToggleSwitchNoShape1Click);
}

// Refills the shape lists and puts a set of controls back to their starting values. It returns at
// once while the panels do not exist. setupLayerPanels calls it before any signal is connected,
// but the blockers let it run later too without changing a layer through the lists.
void TForm1::ResetLayerPanelLists() {
  if (!layerPanels_) return;
  TLayerPanelControls& p = LayerPanels();
  TLayerControls& c = LayerCtl();
  for (TShapeList* list : {p.Shapes1, p.PolylineShapes1, p.TextLayerShape1}) {
    // Clearing a combo box changes its index to -1, and the first item added to an empty one is
    // selected by itself. Once the lists are connected, either change would run a handler if the
    // signals were not blocked.
    const QSignalBlocker block(list);
    list->clear();
    for (int i = 0; i < kShapeCount; ++i) {
      // The item text is only the shape's number, since the picture and name are painted by the
      // draw routine. Screen readers and tool tips get the name from the two roles set next. The
      // item's row must equal the ordinal of its TIEShape.
      list->addItem(QString::number(i));
      list->setItemData(i, ShapeName(TIEShape(i)), Qt::AccessibleTextRole);
      list->setItemData(i, ShapeName(TIEShape(i)), Qt::ToolTipRole);
    }
  }
  c.Shapes1 = 0;
  // -1 selects nothing in the list of text border shapes, while the shape layer's list starts at
  // its first item.
  c.TextLayerShape1 = -1;
  c.TextLayerAlignment1 = iejCenter;
  c.TextLayerLayout1 = ielCenter;
  c.TextLayerOverflow1 = ieoShrink;
  // 1 is the second item of the list, "If click near start".
  c.AutoClosePolylines1 = 1;
  c.DefaultLayerText = tr("Double-click to edit text");
  // Shows the values just set. It must come after the filling, because a list without items cannot
  // take an index.
  syncLayerPanels();
  {
    // syncLayerPanels does not set this list, so its first item is selected here. The signal is
    // blocked because PolylineShapes1Change would otherwise replace the points of the current
    // polyline.
    const QSignalBlocker block(p.PolylineShapes1);
    p.PolylineShapes1->setCurrentIndex(0);
  }
  // The preview quality starts at "Best (Delayed)" on the active page.
  {
    const QSignalBlocker block(p.PreviewQuality1);
    p.PreviewQuality1->setCurrentIndex(1);
  }
  // The signal was blocked above, so the handler is called directly, once, even if the index was 1
  // already. It does nothing when no page is open.
  Invoke(&TForm1::PreviewQuality1Change);
}

// Values go one way here, from TLayerControls to the controls. The rotation, the general options,
// the preview qualities and the list of polyline shapes are not set, so those keep what they show.
void TForm1::syncLayerPanels() {
  if (!layerPanels_) return;
  TLayerPanelControls& p = LayerPanels();
  const TLayerControls& c = LayerCtl();
  // The blockers live until the method returns and then restore the signals together. Combo boxes,
  // sliders and spin boxes signal changes made by code as well. Without the blocking, the first
  // control set would run its handler and apply values to the layer while the other controls still
  // showed the previous one.
  std::vector<std::unique_ptr<QSignalBlocker>> blocks;
  // findChildren searches at all depths, so the controls of the nested "Style" group are covered
  // through GroupBox7. A control added to one of these seven groups is blocked without a change
  // here; one placed outside them is not.
  for (QGroupBox* g : {p.GroupBox5, p.grpGeneral, p.GroupBox3, p.GroupBox4, p.GroupBox6, p.GroupBox7, p.GroupBox2})
    for (QWidget* w : g->findChildren<QWidget*>()) blocks.push_back(std::make_unique<QSignalBlocker>(w));
  // Reads a number that is kept as text. Blanks around it are ignored, so " 12 " gives 12, while
  // an empty or half-typed text gives the fallback.
  auto number = [](const QString& text, int fallback) {
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    return ok ? v : fallback;
  };
  // "Layers"
  SetBoxColor(p.LayerBorderColor1, c.LayerBorderColor1);
  SetBoxColor(p.LayerFillColor1, c.LayerFillColor1);
  SetBoxColor(p.LayerFillColor2, c.LayerFillColor2);
  p.LayerFillGradient1->setCurrentIndex(c.LayerFillGradient1);
  p.LayerBorderWidth1->SetPosition(c.UpDownBorderWidth1);
  p.LayerTransparency1->SetPosition(c.LayerTransparencyTrackBar1);
  p.LayerOpacityTrackBar1->setValue(c.LayerOpacityTrackBar1);
  p.LayerOpacityLabel1->setText(c.LayerOpacityLabel1);
  // When the stored text is no number, the control is given its own position again and so does not
  // move.
  p.LayerAlphaEdgeFeathering1->SetPosition(
      number(c.LayerAlphaEdgeFeathering1, p.LayerAlphaEdgeFeathering1->Position()));
  p.LayerAntialias1->setChecked(c.LayerAntialias1);
  p.LayerOperation1->setCurrentIndex(c.LayerOperation1);
  // "Image Layer"
  p.LayerMask1->setChecked(c.LayerMask1);
  p.MagnificationLayer1->setChecked(c.MagnificationLayer1);
  p.LayerMagnification1->setValue(c.LayerMagnification1);
  p.MagnificationStyle1->setCurrentIndex(c.MagnificationStyle1);
  p.MagnifySource1->setCurrentIndex(c.MagnifySource1);
  // Shape
  p.Shapes1->setCurrentIndex(c.Shapes1);
  p.edtModifier->setValue(c.UpDownModifier1);
  // Polyline
  p.PolylineClosed1->setChecked(c.PolylineClosed1);
  p.PolylineLayerWidth1->SetPosition(c.UpDownPolylineLayerWidth1);
  SetBoxColor(p.PolylineLayerLineColor1, c.PolylineLayerLineColor1);
  SetBoxColor(p.PolylineLayerFillColor1, c.PolylineLayerFillColor1);
  SetBoxColor(p.PolylineLayerFillColor2, c.PolylineLayerFillColor2);
  p.PolylineLayerTransparency1->SetPosition(c.TrackBarPolylineTransparency1);
  p.TrackBarPolylineLayerOpacity1->setValue(c.TrackBarPolylineLayerOpacity1);
  p.LabelPolylineLayerOpacity1->setText(c.LabelPolylineLayerOpacity1);
  p.PolylineLayerOperation1->setCurrentIndex(c.PolylineLayerOperation1);
  p.AutoClosePolylines1->setCurrentIndex(c.AutoClosePolylines1);
  // Line
  p.LabelPosition1->setCurrentIndex(c.LabelPosition1);
  p.StartShape1->setCurrentIndex(c.StartShape1);
  p.EndShape1->setCurrentIndex(c.EndShape1);
  p.edtShapeSize->setValue(c.UpDownShapeSize1);
  SetBoxColor(p.LineColor1, c.LineColor1);
  SetBoxColor(p.LineFillColor1, c.LineFillColor1);
  // The text decides and the number stands in: with "7" and 3 the control shows 7, with an empty
  // text it shows 3.
  p.LineWidth1->SetPosition(number(c.LineWidth1, c.UpDownLineWidth1));
  // Text
  if (p.TextLayerText1->text() != c.TextLayerText1) p.TextLayerText1->setText(c.TextLayerText1);
  p.TextLayerAlignment1->setCurrentIndex(c.TextLayerAlignment1);
  p.TextLayerLayout1->setCurrentIndex(c.TextLayerLayout1);
  p.TextLayerShape1->setCurrentIndex(c.TextLayerShape1);
  p.TextLayerOverflow1->setCurrentIndex(c.TextLayerOverflow1);
  p.TextReadOnly1->setChecked(c.TextReadOnly1);
  p.TextAutoSize1->setChecked(c.TextAutoSize1);
  p.TextWordWrap1->setChecked(c.TextWordWrap1);
}

// ---- handlers ----

namespace {

// The current layer of the active view when it is of the kind, else nullptr.
template <class L>
L* currentOf(TImageView* v, TIELayerKind kind) {
  // The check of the kind is what makes the static_cast valid, so callers must pass the kind that
  // belongs to L, such as ielkLine with TIELineLayer. A null view is accepted, and after a result
  // other than nullptr the caller knows that the view exists too.
  if (!v || !v->CurrentLayer() || v->CurrentLayer()->Kind() != kind) return nullptr;
  return static_cast<L*>(v->CurrentLayer());
}

}  // namespace

namespace {

// A property of the current layer changed through a control: the page is modified (the change
// is there to be saved) and shown.
void edited(TImageView& v) {
  // Modified belongs to the image of the page, not to the layer, so a change to one layer marks
  // the whole page.
  v.IEBitmap()->Modified = true;
  ShowLayerChange(v);
}

}  // namespace

// The common path for a single property: find the current layer, let change write to it, mark the
// page and show it. Without a view or a layer nothing happens and change is not called. It is
// called before this method returns, so callers may capture by reference. refreshFrame also runs
// UpdateSelectedFrame.
void TForm1::editCurrentLayer(const std::function<void(ie::TIELayer&)>& change, bool refreshFrame) {
  TImageView* v = ActiveView();
  TIELayer* l = v ? v->CurrentLayer() : nullptr;
  if (!l) return;
  change(*l);
  edited(*v);
  if (refreshFrame) UpdateSelectedFrame();
}

void TForm1::LayerBorderColor1Change() {
  // The wiring has already stored the chosen colour, so the handler only copies it to the layer,
  // whatever the layer's kind.
  editCurrentLayer([&](TIELayer& l) { l.BorderColor = LayerCtl().LayerBorderColor1; }, true);
}

void TForm1::LayerFillColor1Change() {
  // The shape lists paint their previews in this colour.
  LayerPanels().Shapes1->Repaint();
  LayerPanels().PolylineShapes1->Repaint();
  editCurrentLayer([&](TIELayer& l) { l.FillColor = LayerCtl().LayerFillColor1; }, true);
}

void TForm1::LayerFillColor2Change() {
  editCurrentLayer([&](TIELayer& l) { l.FillColor2 = LayerCtl().LayerFillColor2; }, true);
}

void TForm1::LayerBorderWidth1Change() {
  editCurrentLayer([&](TIELayer& l) { l.BorderWidth = LayerCtl().UpDownBorderWidth1; }, true);
}

// This handler and the four after it share one routine. It needs no argument, because the wiring
// has stored the new value in TLayerControls before the handler runs.
void TForm1::LayerTransparencyTrackBar1Change() { ApplyImageLayerControls(); }
void TForm1::LayerOpacityTrackBar1Change() { ApplyImageLayerControls(); }
void TForm1::LayerAntialias1Click() { ApplyImageLayerControls(); }
void TForm1::LayerFillGradient1Change() { ApplyImageLayerControls(); }
void TForm1::LayerOperation1Change() { ApplyImageLayerControls(); }

// The position is read from the panel, since the wiring stores no rotation. The selected frame is
// not updated for it.
void TForm1::TrackBarLayerRotation1Change() {
  editCurrentLayer([&](TIELayer& l) { l.Rotate = LayerPanels().LayerRotation1->Position(); }, false);
}

void TForm1::AlphaEdgeFeatheringTrackBar1Change() {
  // The number is taken from the control, which avoids converting the stored text back.
  editCurrentLayer([&](TIELayer& l) { l.AlphaEdgeFeathering = LayerPanels().LayerAlphaEdgeFeathering1->Position(); },
                   true);
}

// The quality is a setting of the view and not of a layer, so the page is not marked as modified.
// It reaches only the active view.
void TForm1::PreviewQuality1Change() {
  TImageView* v = ActiveView();
  if (!v) return;
  const int item = LayerPanels().PreviewQuality1->currentIndex();
  // Index 0, and -1 for no selection, turn the filter off; 1 and 2 both use Lanczos. What
  // separates those two is DelayZoomFilter, which is set for 1 only.
  v->SetZoomFilter(item <= 0 ? rfNone : rfLanczos3);
  v->DelayZoomFilter = item == 1;
  v->Update();
}

void TForm1::LayerVisible1Click() {
  // The state comes from the switch, because the wiring of the general options stores nothing in
  // TLayerControls.
  editCurrentLayer([&](TIELayer& l) { l.Visible = on(LayerPanels().LayerVisible1); }, false);
}

void TForm1::LayerCropped1Click() {
  editCurrentLayer([&](TIELayer& l) { l.Cropped = on(LayerPanels().LayerCropped1); }, false);
}

void TForm1::PositionLocked1Click() {
  editCurrentLayer([&](TIELayer& l) { l.Locked = on(LayerPanels().PositionLocked1); }, false);
}

void TForm1::AspectRatio1Click() {
  editCurrentLayer(
      [&](TIELayer& l) {
        l.AspectRatioLocked = on(LayerPanels().AspectRatio1);
        // Locking records the present proportions as the reference: a layer of 400 by 300 gives
        // 1.333. The conversion to double comes before the division, which in whole numbers would
        // give 1. A height of 0 would mean dividing by zero, so the old reference then stays.
        // Unlocking leaves it unchanged as well.
        if (l.AspectRatioLocked && l.Height() > 0) l.ReferenceAspectRatio = double(l.Width()) / l.Height();
      },
      false);
}

// Unlike its neighbours, this one goes through the pages and sets the current layer of each, not
// just that of the active page. Pages without a view or a current layer are passed over. It does
// not go through editCurrentLayer, so no page is marked as modified.
void TForm1::LayerSelectable1Click() {
  if (!ActiveView()) return;
  const bool selectable = on(LayerPanels().LayerSelectable1);
  for (int i = 0; i < PageCount(); ++i)
    if (TImageView* v = ViewOfPage(i); v && v->CurrentLayer()) {
      v->CurrentLayer()->Selectable = selectable;
      ShowLayerChange(*v);
    }
}

void TForm1::SoftShadow1Click() {
  LayerPanels().Shapes1->Repaint();
  editCurrentLayer([&](TIELayer& l) { l.SoftShadow.Enabled = on(LayerPanels().SoftShadow1); }, true);
}

void TForm1::ImageLayerGroupChange() {
  TImageView* v = ActiveView();
  TIELayer* l = v ? v->CurrentLayer() : nullptr;
  if (!l) return;
  // The result tells whether the group was applied to this layer. On false the page is neither
  // marked nor redrawn. The values come from TLayerControls, including the magnifier switch, whose
  // own signal runs no handler.
  if (!daubery::ApplyImageLayerGroup(LayerCtl(), *l)) return;
  // The mask and the magnifier show at once.
  edited(*v);
  UpdateSelectedFrame();
}

void TForm1::CropAlpha1Click() {
  TImageView* v = ActiveView();
  if (!v) return;
  // CropAlpha runs only when the current layer is an image layer, and the page is marked only when
  // it returns true. The view and the frame are refreshed in either case.
  if (auto* l = currentOf<TIEImageLayer>(v, ielkImage); l && CropAlpha(*l)) v->IEBitmap()->Modified = true;
  v->Update();
  UpdateSelectedFrame();
}

void TForm1::RestoreSize1Click() {
  TImageView* v = ActiveView();
  if (!v) return;
  // Works like the cropping above: only a restore that returns true marks the page as modified.
  if (auto* l = currentOf<TIEImageLayer>(v, ielkImage); l && RestoreSize(*l)) v->IEBitmap()->Modified = true;
  v->Update();
  UpdateSelectedFrame();
}

void TForm1::UpDownModifier1Click() {
  // The modifier reaches the shape (the number of points of a star, the opening of a segment).
  if (auto* l = currentOf<TIEShapeLayer>(ActiveView(), ielkShape)) l->ShapeModifier = LayerCtl().UpDownModifier1;
  ApplyShapeLayerControls();
}

void TForm1::PolylineShapes1Change() {
  TImageView* v = ActiveView();
  if (!v) return;
  if (auto* l = currentOf<TIEPolylineLayer>(v, ielkPolyline)) {
    const int item = LayerPanels().PolylineShapes1->currentIndex();
    // Replaces the points of the polyline with those of the chosen shape. Whether it is closed
    // comes from the stored switch value, unlike the star and heart buttons, which ask for a
    // closed one. With nothing selected the ellipse is used.
    l->SetPoints(member(item, kShapeCount, iesEllipse), LayerCtl().PolylineClosed1);
    v->IEBitmap()->Modified = true;
  }
  ShowLayerChange(*v);
}

void TForm1::AllowPointEditing1Click() {
  TImageView* v = ActiveView();
  if (!v) return;
  if (on(LayerPanels().AllowPointEditing1)) {
    // Point editing is added to the interactions already set, so the current ones stay on.
    v->MouseInteractGeneral |= miEditLayerPoints;
  } else {
    // Switching off assigns instead of clearing one bit: the view is left with moving and resizing
    // layers, and other interactions set before are dropped. The tool button is then checked to
    // match, if it exists.
    v->MouseInteractGeneral = miMoveLayers | miResizeLayers;
    if (QToolButton* b = Control("SelectLayers1")) b->setChecked(true);
  }
}

void TForm1::btnSetPolylineTriangleClick() {
  TImageView* v = ActiveView();
  if (!v) return;
  if (auto* l = currentOf<TIEPolylineLayer>(v, ielkPolyline)) {
    // AddPoint adds to the points already there, so the old ones must go first. The three points
    // make a triangle with its tip at 500, halfway along a base that runs from 0 to 1000. The
    // layer is then marked as closed.
    l->ClearAllPoints();
    l->AddPoint(500, 0);
    l->AddPoint(1000, 1000);
    l->AddPoint(0, 1000);
    l->PolylineClosed = true;
    v->IEBitmap()->Modified = true;
  }
  ShowLayerChange(*v);
}

void TForm1::btnSetPolylineStarClick() {
  TImageView* v = ActiveView();
  if (!v) return;
  if (auto* l = currentOf<TIEPolylineLayer>(v, ielkPolyline)) {
    // The true asks for a closed star whatever the "Polyline Closed" switch says.
    l->SetPoints(iesStar5, true);
    v->IEBitmap()->Modified = true;
  }
  ShowLayerChange(*v);
}

void TForm1::btnSetPolylineHeartClick() {
  TImageView* v = ActiveView();
  if (!v) return;
  if (auto* l = currentOf<TIEPolylineLayer>(v, ielkPolyline)) {
    // Closed in every case, like the star.
    l->SetPoints(iesHeart, true);
    v->IEBitmap()->Modified = true;
  }
  ShowLayerChange(*v);
}

void TForm1::btnSimplifyPolygonClick() {
  TImageView* v = ActiveView();
  // currentOf accepts a null view, so the test of l also covers the case of no open page and v can
  // be used after it.
  auto* l = currentOf<TIEPolylineLayer>(v, ielkPolyline);
  if (!l) return;
  // Aims at half the points, rounded down, and a polygon needs at least three. Six or seven points
  // give 3 and go on; five give 2 and end in the exception. It is thrown before the layer is
  // touched, so the points and the modified mark stay as they were.
  const int maxPoints = l->PointCount() / 2;
  if (maxPoints < 3) throw std::runtime_error(tr("Polyline does not have enough points to simplify").toStdString());
  l->SimplifyPolygon(maxPoints);
  v->IEBitmap()->Modified = true;
  ShowLayerChange(*v);
}

void TForm1::btnClearAllPointsClick() {
  TImageView* v = ActiveView();
  if (!v) return;
  if (auto* l = currentOf<TIEPolylineLayer>(v, ielkPolyline)) {
    // The layer itself stays on the page, without points.
    l->ClearAllPoints();
    v->IEBitmap()->Modified = true;
  }
  ShowLayerChange(*v);
}

void TForm1::LabelPosition1Change() {
  if (auto* l = currentOf<TIELineLayer>(ActiveView(), ielkLine))
    l->LabelPosition = member(LayerCtl().LabelPosition1, ielpAutoBelow + 1, l->LabelPosition);
  ApplyLineLayerControls();
}

void TForm1::UpDownShapeSize1Click() {
  // The size of the end shapes is the line group's; other kinds keep their look.
  ApplyLineLayerControls();
}

void TForm1::LineLayerSizeToFit1Click() {
  TImageView* v = ActiveView();
  if (currentOf<TIELineLayer>(v, ielkLine)) v->Update();
}

void TForm1::SetText1Click() {
  TImageView* v = ActiveView();
  if (!v) return;
  // The same text box serves two kinds of layer: for a line the text becomes its label, for a text
  // layer its content. Other kinds are left alone and the page is not marked for them.
  if (auto* l = currentOf<TIELineLayer>(v, ielkLine)) {
    l->LabelText = LayerCtl().TextLayerText1;
    v->IEBitmap()->Modified = true;
  } else if (auto* t = currentOf<TIETextLayer>(v, ielkText)) {
    t->Text = LayerCtl().TextLayerText1;
    v->IEBitmap()->Modified = true;
  }
  ShowLayerChange(*v);
}

void TForm1::SetFont1Click() {
  TImageView* v = ActiveView();
  if (!v) return;
  // A layer has one kind, so at most one of these two pointers is set, and the choice of the font
  // below relies on that.
  auto* line = currentOf<TIELineLayer>(v, ielkLine);
  auto* text = currentOf<TIETextLayer>(v, ielkText);
  if (line || text) {
    TLayerControls& c = LayerCtl();
    // The dialog opens with the font the layer has now, not with the one chosen last time.
    c.FontDialog1Font = line ? line->Font : text->Font;
    // An empty result means that no font was chosen. The layer then stays as it is and only the
    // view is refreshed.
    if (const std::optional<QFont> chosen = services_.fontDialog(toQFont(c.FontDialog1Font))) {
      takeFont(c.FontDialog1Font, *chosen);
      if (line) {
        // The label takes the font chosen for it.
        line->Font.Name = c.FontDialog1Font.Name;
        line->Font.Height = c.FontDialog1Font.Height;
        ApplyLineLayerControls();
      } else {
        ApplyTextLayerControls();
      }
    }
  }
  ShowLayerChange(*v);
}

void TForm1::ActivateTextEditor1Click() {
  TImageView* v = ActiveView();
  if (!v) return;
  // A text layer's text is edited in place; a line's label in the panel's text box, where Set
  // writes it to the layer.
  TLayerControls& c = LayerCtl();
  if (currentOf<TIETextLayer>(v, ielkText)) {
    v->ActivateTextEditor(v->LayersCurrent());
    return;
  }
  // The label is copied into the stored text and shown from there. Layers that are neither text
  // nor line leave the method here, without the text box taking the focus.
  if (auto* l = currentOf<TIELineLayer>(v, ielkLine))
    c.TextLayerText1 = l->LabelText;
  else
    return;
  // The sync comes before the selection, because setting the text clears it. With everything
  // selected, typing replaces the old label at once.
  syncLayerPanels();
  LayerPanels().TextLayerText1->setFocus();
  LayerPanels().TextLayerText1->selectAll();
}

void TForm1::SizeToFit1Click() {
  TImageView* v = ActiveView();
  if (!v) return;
  // Only a text layer is resized and marks the page; for other kinds the view is just refreshed.
  if (auto* t = currentOf<TIETextLayer>(v, ielkText)) {
    t->SizeToText(false, false);
    v->IEBitmap()->Modified = true;
  }
  ShowLayerChange(*v);
}

void TForm1::ToggleSwitchNoShape1Click() {
  if (on(LayerPanels().ToggleSwitchNoShape1)) return;
  LayerCtl().TextLayerShape1 = -1;
  const QSignalBlocker block(LayerPanels().TextLayerShape1);
  LayerPanels().TextLayerShape1->setCurrentIndex(-1);
}

}  // namespace daubery
