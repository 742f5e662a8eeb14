// The painting tools: the Tools and Selection rows of the ribbon, which choose what the mouse
// does in the active view, the "Flood Tool" group, and the "Brush" group with ControlChange, the
// hub that copies the brush controls into the active view's brush and clone brush.
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSlider>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/ColorBoxes.h"
#include "app/Form1.h"
#include "app/Form1BottomBar.h"
#include "app/Form1PropertyColumn.h"
#include "app/Form1Tools.h"
#include "app/UndoButtons.h"
#include "colors/NamedColors.h"
#include "colors/Palettes.h"
#include "colors/Texts.h"
#include "imaging/layers/BlendOps.h"
#include "imaging/layers/LayerKinds.h"
#include "imaging/tools/PickerTools.h"
#include "platform/Services.h"
#include "widgets/ColorPalette.h"
#include "widgets/ImageView.h"
#include "widgets/controls/NumberTriple.h"
#include "widgets/controls/ToggleSwitch.h"

namespace daubery {

using namespace ie;

namespace {

// The layer interactions of MouseInteractGeneral; the other flags are the general interaction.
constexpr int kLayerInteraction = miMoveLayers | miResizeLayers | miRotateLayers;

// The status panel that shows the length last measured (the first of the panels nothing else
// writes).
constexpr int kMeasurePanel = 14;

// Replaces the general tool but keeps the layer bits: with moving layers and the brush active,
// passing miSelect leaves moving layers and selecting. Passing 0 switches the general tool off and
// leaves layer interaction as it was.
void setGeneral(TImageView& v, int flags) {
  v.MouseInteractGeneral = (v.MouseInteractGeneral & kLayerInteraction) | flags;
}
// The counterpart of setGeneral: it replaces only the move, resize and rotate bits, so the chosen
// general tool survives.
void setLayerInteraction(TImageView& v, int flags) {
  v.MouseInteractGeneral = (v.MouseInteractGeneral & ~kLayerInteraction) | flags;
}

// Stores the colour in the "brushColor" property but does not paint it; the caller has to run
// paintSwatch before the frame shows it.
QFrame* makeSwatch(QWidget* parent, const char* name, const QString& hint, TColor c) {
  auto* f = new QFrame(parent);
  f->setObjectName(name);
  f->setToolTip(hint);
  f->setAccessibleName(hint);
  f->setFixedSize(41, 25);
  f->setFrameShape(QFrame::Box);
  // Without this the frame would not fill itself with the Window colour that paintSwatch puts into
  // its palette.
  f->setAutoFillBackground(true);
  f->setProperty("brushColor", QVariant::fromValue<qint64>(c));
  return f;
}

// Reads the colour back from the property rather than from the palette, which holds only the red,
// green and blue that ColorToRGB gave. The property is written as qint64 and read as such, so both
// sides must change together.
TColor swatchColor(const QFrame* f) { return TColor(f->property("brushColor").toLongLong()); }

// The single place that changes a swatch after it is made. Property and palette are set together,
// so the colour seen and the colour ControlChange reads stay the same.
void paintSwatch(QFrame* f, TColor c) {
  f->setProperty("brushColor", QVariant::fromValue<qint64>(c));
  const TColor rgb = ColorToRGB(c);
  QPalette pal = f->palette();
  pal.setColor(QPalette::Window, QColor(GetRValue(rgb), GetGValue(rgb), GetBValue(rgb)));
  f->setPalette(pal);
}

// The hint doubles as the accessible name, since the combo box has no caption of its own.
QComboBox* makeCombo(QWidget* parent, const char* name, const QString& hint, const QStringList& items) {
  auto* c = new QComboBox(parent);
  c->setObjectName(name);
  c->setToolTip(hint);
  c->setAccessibleName(hint);
  c->addItems(items);
  c->setCurrentIndex(0);
  return c;
}

// The range starts at 0 for each triple; callers choose only the upper end and the starting
// position.
TNumberTriple* makeTriple(QWidget* parent, const char* name, const QString& caption, int max, int position,
                          const QString& hint) {
  auto* t = new TNumberTriple(caption, 0, max, position, parent);
  t->setObjectName(name);
  t->setToolTip(hint);
  return t;
}

// The fill buttons of the Tools tab by fill index.
const char* const kFillButtons[kBrushFillCount] = {"Solid1",           "Gradient1",      "Spray1", "Textured1",
                                                   "CenteredTexture1", "TexturedSpray1", "Image1", "Erase1"};

// The blend operations by their designed captions, in ordinal order.
QStringList operationCaptions() {
  QStringList list;
  // The item index has to equal the operation's ordinal, because ControlChange and
  // ComboBoxOperation1Change cast the index straight back to TIERenderOperation. Sorting or
  // filtering the list would select wrong operations.
  for (int i = 0; i < kRenderOperationCount; ++i)
    list << QCoreApplication::translate("ie::BlendOps", RenderOperationCaption(TIERenderOperation(i)));
  return list;
}

// QT_TRANSLATE_NOOP only marks the text for the translation tools; the tr call in setupTools
// translates it at run time. The context named here has to stay that of TForm1, or the lookup
// finds nothing.
const char* const kTransparencyModeHint = QT_TRANSLATE_NOOP(
    "daubery::TForm1",
    "Toggle transparency mode\r\n"
    "ietmCompositing:- Color and alpha will be merged with existing content (e.g. if Transparency = 128 the "
    "painted area may have an alpha between 128 - 255, and existing content will be partially visible)\r\n"
    "ietmReplace: Existing content will be replaced with the painted color and specified alpha (e.g. if "
    "Transparency = 128 and brush color is red, the painted area will be red with alpha of 128. Existing content "
    "will not be visible in painted area)");

}  // namespace

// ---- controls ----

TSwatchClicks::TSwatchClicks(TForm1* form) : QObject(form), form_(form) {}

// Builds the tool groups inside the property column, connects them and then seeds the palettes and
// the stamp. The scroll box, its inner widget and a QVBoxLayout on that widget must exist
// beforehand, because the layout cast is unchecked. The widgets are children of the column, so Qt
// deletes them with it.
void TForm1::setupTools() {
  TToolControls& t = Tools();
  auto* inner = Props().ScrollBox1->widget();
  auto* col = static_cast<QVBoxLayout*>(inner->layout());

  t.GroupBoxBrushSettings1 = new QGroupBox(tr("Brush"), inner);
  t.GroupBoxBrushSettings1->setObjectName("GroupBoxBrushSettings1");
  auto* g = new QGridLayout(t.GroupBoxBrushSettings1);
  int row = 0;
  // The lambda sees the live value of row and does not advance it. Each label therefore has to be
  // made before its control, whose row++ moves on to the next line.
  auto label = [&](const char* name, const QString& text) {
    auto* l = new QLabel(text, t.GroupBoxBrushSettings1);
    l->setObjectName(name);
    g->addWidget(l, row, 0);
    return l;
  };
  t.LabelBrushShape1 = label("LabelBrushShape1", tr("Shape"));
  // The item order matters: handlers turn index 0 and 1 into the TIECursorShape values 1 and 2.
  t.ComboBoxBrushShape1 =
      makeCombo(t.GroupBoxBrushSettings1, "ComboBoxBrushShape1", tr("Brush shape"), {tr("Circle"), tr("Square")});
  g->addWidget(t.ComboBoxBrushShape1, row++, 1);
  label("LabelBrushFill1", tr("Fill"));
  // These eight items follow the order of TIEBrushFill and of kFillButtons. The index is used for
  // both without a lookup, so an item added or moved here has to be added or moved there too.
  t.ComboBoxBrushFill1 = makeCombo(t.GroupBoxBrushSettings1, "ComboBoxBrushFill1", tr("Brush fill"),
                                   {tr("Solid"), tr("Gradient"), tr("Spray"), tr("Textured"), tr("Centered Texture"),
                                    tr("Textured Spray"), tr("Image"), tr("Erase")});
  g->addWidget(t.ComboBoxBrushFill1, row++, 1);
  label("LabelOperation1", tr("Operation"));
  t.ComboBoxOperation1 =
      makeCombo(t.GroupBoxBrushSettings1, "ComboBoxOperation1", tr("Brush operation"), operationCaptions());
  g->addWidget(t.ComboBoxOperation1, row++, 1);
  t.LabelPaintMode1 = label("LabelPaintMode1", tr("Paint Mode"));
  // The index is cast to TIEPaintMode, so the items must keep the order of that enumeration.
  t.BrushPaintMode1 = makeCombo(t.GroupBoxBrushSettings1, "BrushPaintMode1", tr("Brush paint mode"),
                                {tr("Continous"), tr("Discrete"), tr("Stamp")});
  g->addWidget(t.BrushPaintMode1, row++, 1);
  t.LabelBrushSize1 = label("LabelBrushSize1", tr("Size"));
  t.BrushSize1 = makeTriple(t.GroupBoxBrushSettings1, "BrushSize1", tr("Size"), 255, 25, tr("Brush size"));
  t.BrushSize1->SetPageSize(25);
  g->addWidget(t.BrushSize1, row++, 1);
  label("LabelBrushStep1", tr("Step"));
  t.BrushStep1 = makeTriple(t.GroupBoxBrushSettings1, "BrushStep1", tr("Step"), 255, 0, tr("Brush step"));
  g->addWidget(t.BrushStep1, row++, 1);
  label("LabelFeathering1", tr("Feathering"));
  t.Feathering1 =
      makeTriple(t.GroupBoxBrushSettings1, "Feathering1", tr("Feathering"), 1000, 0, tr("Brush feathering"));
  g->addWidget(t.Feathering1, row++, 1);
  label("LabelTransparency1", tr("Transparency"));
  t.Transparency1 =
      makeTriple(t.GroupBoxBrushSettings1, "Transparency1", tr("Transparency"), 1000, 255, tr("Brush transparency"));
  g->addWidget(t.Transparency1, row++, 1);
  label("LabelTransparencyMode1", tr("Transparency Mode"));
  t.TransparencyMode1 = new TToggleSwitch(tr("Transparency Mode"), t.GroupBoxBrushSettings1);
  t.TransparencyMode1->setObjectName("TransparencyMode1");
  t.TransparencyMode1->setToolTip(tr(kTransparencyModeHint));
  g->addWidget(t.TransparencyMode1, row++, 1);

  t.GroupBoxColor1 = new QGroupBox(tr("Color"), t.GroupBoxBrushSettings1);
  t.GroupBoxColor1->setObjectName("GroupBoxColor1");
  auto* cg = new QGridLayout(t.GroupBoxColor1);
  t.LabelBrushColor1 = new QLabel(tr("Color 1"), t.GroupBoxColor1);
  t.LabelBrushColor1->setObjectName("LabelBrushColor1");
  cg->addWidget(t.LabelBrushColor1, 0, 0);
  t.ColorBox1 = MakeColorBox(t.GroupBoxColor1, "ColorBox1", tr("Brush color"), clRed, false);
  cg->addWidget(t.ColorBox1, 0, 1);
  t.ShapeBrushColor1 = makeSwatch(t.GroupBoxColor1, "ShapeBrushColor1", tr("Brush color"), clRed);
  cg->addWidget(t.ShapeBrushColor1, 0, 2);
  cg->addWidget(new QLabel(tr("Color 2"), t.GroupBoxColor1), 1, 0);
  t.ColorBox2 = MakeColorBox(t.GroupBoxColor1, "ColorBox2", tr("Brush color"), clYellow, false);
  cg->addWidget(t.ColorBox2, 1, 1);
  t.ShapeBrushColor2 = makeSwatch(t.GroupBoxColor1, "ShapeBrushColor2", tr("Brush gradienet color 2"), clYellow);
  // The second swatch starts disabled; ControlChange later enables it and shows it only for the
  // gradient fill.
  t.ShapeBrushColor2->setEnabled(false);
  cg->addWidget(t.ShapeBrushColor2, 1, 2);
  // makeSwatch has only stored the colours, so this first painting makes them visible.
  paintSwatch(t.ShapeBrushColor1, clRed);
  paintSwatch(t.ShapeBrushColor2, clYellow);
  g->addWidget(t.GroupBoxColor1, row++, 0, 1, 2);

  // This small view is the store of the current stamp: LoadStamp1Click loads into it, and
  // setPageStamp copies its bitmap into a page's brush.
  t.ImageView2 = new TImageView(t.GroupBoxBrushSettings1);
  t.ImageView2->setObjectName("ImageView2");
  t.ImageView2->setFixedSize(32, 32);
  t.ImageView2->setAccessibleName(tr("Brush stamp"));
  // row is not advanced here because the Load Stamp button shares the line with the stamp.
  g->addWidget(t.ImageView2, row, 0);
  t.LoadStamp1 = new QPushButton(tr("Load Stamp"), t.GroupBoxBrushSettings1);
  t.LoadStamp1->setObjectName("LoadStamp1");
  t.LoadStamp1->setToolTip(tr("Load stamp"));
  g->addWidget(t.LoadStamp1, row++, 1);

  t.GroupBoxFloodTool1 = new QGroupBox(tr("Flood Tool"), inner);
  t.GroupBoxFloodTool1->setObjectName("GroupBoxFloodTool1");
  auto* fg = new QGridLayout(t.GroupBoxFloodTool1);
  fg->addWidget(new QLabel(tr("Fill Color"), t.GroupBoxFloodTool1), 0, 0);
  t.FloodFillColor1 = MakeColorBox(t.GroupBoxFloodTool1, "FloodFillColor1", tr("Flood fill color"), clYellow, true);
  fg->addWidget(t.FloodFillColor1, 0, 1);
  fg->addWidget(new QLabel(tr("Fill Alpha"), t.GroupBoxFloodTool1), 1, 0);
  t.FillAlpha1 = makeTriple(t.GroupBoxFloodTool1, "FillAlpha1", tr("Fill Alpha"), 360, 0, tr("Fill alpha"));
  fg->addWidget(t.FillAlpha1, 1, 1);
  fg->addWidget(new QLabel(tr("Fill Tolerance"), t.GroupBoxFloodTool1), 2, 0);
  t.FloodFillTolerance1 = makeTriple(t.GroupBoxFloodTool1, "FloodFillTolerance1", tr("Fill Tolerance"), 360, 0,
                                     tr("Flood fill tool tolerance"));
  fg->addWidget(t.FloodFillTolerance1, 2, 1);
  fg->addWidget(new QLabel(tr("Fill  SampleSize"), t.GroupBoxFloodTool1), 3, 0);
  t.FillSampleSize1 = makeTriple(t.GroupBoxFloodTool1, "FillSampleSize1", tr("Fill  SampleSize"), 360, 0,
                                 tr("Flood fill tool tolerance"));
  fg->addWidget(t.FillSampleSize1, 3, 1);
  fg->addWidget(new QLabel(tr("Fill Max Filter"), t.GroupBoxFloodTool1), 4, 0);
  t.ToggleSwitchFillMaxFilter1 = new TToggleSwitch(tr("Fill Max Filter"), t.GroupBoxFloodTool1);
  t.ToggleSwitchFillMaxFilter1->setObjectName("ToggleSwitchFillMaxFilter1");
  fg->addWidget(t.ToggleSwitchFillMaxFilter1, 4, 1);

  // Both palette groups are built alike; n picks the object names, the captions and, at the end,
  // the members that keep the pointers.
  for (int n = 0; n < 2; ++n) {
    auto* box = new QGroupBox(n == 0 ? tr("Palette 1") : tr("Palette 2"), inner);
    box->setObjectName(n == 0 ? "GroupBoxBrush1" : "GroupBoxBrush2");
    auto* pl = new QVBoxLayout(box);
    auto* palette = new TIEColorPalette(box);
    palette->setObjectName(n == 0 ? "IEColorPaletteBrush1" : "IEColorPaletteBrush2");
    palette->setAccessibleName(n == 0 ? tr("Palette 1") : tr("Palette 2"));
    // The hint depends on the colour alone; the cell index and the text passed in are ignored.
    palette->GetHintText = [](TColor c, int, const QString&) { return PaletteHintText(c); };
    pl->addWidget(palette);
    auto* choice = new QComboBox(box);
    choice->setObjectName(n == 0 ? "ComboBoxBrushPalette1" : "ComboBoxBrushPalette2");
    choice->setAccessibleName(n == 0 ? tr("Palette 1 colors") : tr("Palette 2 colors"));
    // Items are added in the order of PaletteChoices, as choosePalette uses the item index to look
    // up the choice.
    for (int i = 0; i < int(PaletteChoices.size()); ++i) choice->addItem(PaletteChoiceText(i));
    choice->setMaxVisibleItems(9);
    pl->addWidget(choice);
    (n == 0 ? t.GroupBoxBrush1 : t.GroupBoxBrush2) = box;
    (n == 0 ? t.IEColorPaletteBrush1 : t.IEColorPaletteBrush2) = palette;
    (n == 0 ? t.ComboBoxBrushPalette1 : t.ComboBoxBrushPalette2) = choice;
  }

  // Below the pixel information, above the stretch at the end of the column.
  const int at = std::max(0, col->count() - 1);
  // Each insertion at the same index pushes the earlier ones down, so the groups are inserted in
  // reverse. From top to bottom the column reads Brush, Palette 1, Palette 2, Flood Tool.
  col->insertWidget(at, t.GroupBoxFloodTool1);
  col->insertWidget(at, t.GroupBoxBrush2);
  col->insertWidget(at, t.GroupBoxBrush1);
  col->insertWidget(at, t.GroupBoxBrushSettings1);

  // activated is emitted when the user picks an item, not when code calls setCurrentIndex. This
  // lets fillButtonClick and setBrushDefaultsFor move the combo boxes without running these
  // handlers.
  connect(t.ComboBoxBrushShape1, &QComboBox::activated, this, [this] { Invoke(&TForm1::ComboBoxBrushShape1Change); });
  connect(t.ComboBoxBrushFill1, &QComboBox::activated, this, [this] { Invoke(&TForm1::ComboBoxBrushFill1Change); });
  connect(t.ComboBoxOperation1, &QComboBox::activated, this, [this] { Invoke(&TForm1::ComboBoxOperation1Change); });
  connect(t.BrushPaintMode1, &QComboBox::activated, this, [this] { Invoke(&TForm1::BrushPaintMode1Change); });
  connect(t.BrushSize1, &TNumberTriple::OnChange, this, [this] { Invoke(&TForm1::TrackBarBrushSize1Change); });
  connect(t.BrushStep1, &TNumberTriple::OnChange, this, [this] { Invoke(&TForm1::TrackBarBrushStep1Change); });
  connect(t.Feathering1, &TNumberTriple::OnChange, this, [this] { Invoke(&TForm1::TrackBarFeathering1Change); });
  connect(t.Transparency1, &TNumberTriple::OnChange, this, [this] { Invoke(&TForm1::TrackbarTransparency1Change); });
  // clicked is likewise not emitted when code changes the checked state.
  connect(t.TransparencyMode1, &QAbstractButton::clicked, this, [this] { Invoke(&TForm1::TransparencyMode1Click); });
  connect(t.ColorBox1, &QComboBox::activated, this, [this] { Invoke(&TForm1::ColorBox1Change); });
  connect(t.ColorBox2, &QComboBox::activated, this, [this] { Invoke(&TForm1::ColorBox2Change); });
  connect(t.LoadStamp1, &QPushButton::clicked, this, [this] { Invoke(&TForm1::LoadStamp1Click); });
  connect(t.FloodFillColor1, &QComboBox::activated, this, [this] { Invoke(&TForm1::FloodFillColor1Change); });
  connect(t.FillAlpha1, &TNumberTriple::OnChange, this, [this] { Invoke(&TForm1::TrackBarFillAlpha1Change); });
  connect(t.FloodFillTolerance1, &TNumberTriple::OnChange, this,
          [this] { Invoke(&TForm1::TrackBarFloodFillTolerance1Change); });
  connect(t.FillSampleSize1, &TNumberTriple::OnChange, this,
          [this] { Invoke(&TForm1::TrackBarFillToolSampleSize1Change); });
  connect(t.ToggleSwitchFillMaxFilter1, &QAbstractButton::clicked, this,
          [this] { Invoke(&TForm1::ToggleSwitchFillMaxFilter1Click); });
  connect(t.IEColorPaletteBrush1, &TIEColorPalette::OnSelectedColorChange, this,
          [this] { Invoke(&TForm1::IEColorPaletteBrush1SelectedColorChange); });
  connect(t.IEColorPaletteBrush2, &TIEColorPalette::OnSelectedColorChange, this,
          [this] { Invoke(&TForm1::IEColorPaletteBrush2SelectedColorChange); });
  connect(t.ComboBoxBrushPalette1, &QComboBox::activated, this,
          [this] { Invoke(&TForm1::ComboBoxBrushPalette1Change); });
  connect(t.ComboBoxBrushPalette2, &QComboBox::activated, this,
          [this] { Invoke(&TForm1::ComboBoxBrushPalette2Change); });
  // A press on a colour swatch opens the colour dialog on its colour.
  auto* swatchClicks = new TSwatchClicks(this);
  // A QFrame has no clicked signal, so an event filter watches for the press. The filter object is
  // a child of the form and lives as long as it does.
  for (QWidget* w : {static_cast<QWidget*>(t.ShapeBrushColor1), static_cast<QWidget*>(t.ShapeBrushColor2)})
    w->installEventFilter(swatchClicks);

  // The palettes start with the basic and the first named colours, black and yellow selected.
  std::vector<TColor> seed;
  for (const QString& text : SeedPaletteTexts()) seed.push_back(StringToColor(text));
  // The colours go in before the selection below, since a colour can only be selected when the
  // palette holds its cell.
  t.IEColorPaletteBrush1->SetColors(seed);
  t.IEColorPaletteBrush2->SetColors(seed);
  t.IEColorPaletteBrush1->SetSelectedColor(clBlack);
  t.IEColorPaletteBrush2->SetSelectedColor(clYellow);

  // The stamp of the fill "Image" is snowflake.bmp from the current folder when there is one.
  if (QFileInfo::exists("snowflake.bmp")) {
    // The exception is caught here so that an unreadable picture does not stop the form from being
    // built.
    try {
      t.ImageView2->IO().LoadFromFile("snowflake.bmp", true);
      t.ImageView2->Fit(true);
    } catch (const std::exception&) {
      // No stamp then.
    }
  }
}

bool TSwatchClicks::eventFilter(QObject* watched, QEvent* e) {
  // A press of whichever mouse button counts, and the event is passed on to the base class instead
  // of being swallowed.
  if (e->type() == QEvent::MouseButtonPress) {
    TToolControls& t = form_->Tools();
    if (watched == t.ShapeBrushColor1) form_->Invoke(&TForm1::ShapeBrushColor1MouseDown);
    if (watched == t.ShapeBrushColor2) form_->Invoke(&TForm1::ShapeBrushColor2MouseDown);
  }
  return QObject::eventFilter(watched, e);
}

// ---- the Tools row ----

void TForm1::NoTools1Click() {
  TImageView* v = ActiveView();
  if (!v) return;
  // Clears the general tool only; moving, resizing or rotating layers stays as it was.
  setGeneral(*v, 0);
  v->Proc().AutoUndo = true;
  ControlChange();
}

void TForm1::BrushTool1Click() {
  TImageView* v = ActiveView();
  if (!v) return;
  // The interaction flag and the Enabled flags are separate, so both are set: the brush goes on,
  // and the clone and crop tools go off.
  setGeneral(*v, miBrushTool);
  v->BrushTool.Enabled = true;
  v->CloneTool.Enabled = false;
  v->CropTool.Enabled = false;
  v->Proc().AutoUndo = true;
  // The swatch is painted before ControlChange, which takes the brush colour from the swatch and
  // not from the colour box. In the other order the brush would get the earlier colour.
  paintSwatch(Tools().ShapeBrushColor1,
              ColorWithOpacity(BoxColor(Tools().ColorBox1), Tools().Transparency1->Position()));
  ControlChange();
}

void TForm1::CloneTools1Click() {
  TImageView* v = ActiveView();
  if (!v) return;
  setGeneral(*v, miCloneTool);
  // ControlChange is not called here, so the size is copied directly; the clone brush's shape
  // stays as it was last set.
  v->CloneTool.BrushSize = Tools().BrushSize1->Position();
  v->CloneTool.PaintMode = iepmDiscrete;
  v->Proc().AutoUndo = true;
}

void TForm1::CropTools1Click() {
  TImageView* v = ActiveView();
  if (!v) return;
  // The crop tool excludes the brush and the clone tool through their Enabled flags, as
  // BrushTool1Click does the other way round.
  v->BrushTool.Enabled = false;
  v->CloneTool.Enabled = false;
  v->CropTool.Enabled = true;
  setGeneral(*v, miCropTool);
  // The whole image is saved before the crop tool changes it.
  v->Proc().SaveUndo(tr("Crop ") + QString::number(v->Proc().UndoCount() + 1), ieuImage, true);
  setUndoHints(*this, v);
  // The new undo step has to exist before the buttons and the status bar are refreshed.
  UpdateUndo();
  UpdateStatusBar();
}

void TForm1::FloodFillColor1Click() {
  TImageView* v = ActiveView();
  if (!v) return;
  // Colour fill and alpha fill share the interaction miFillTool; this flag alone tells them apart,
  // so both handlers have to set it.
  v->FillTool.AlphaFill = false;
  setGeneral(*v, miFillTool);
}

void TForm1::FloodFillAlphaTool1Click() {
  TImageView* v = ActiveView();
  if (!v) return;
  v->FillTool.AlphaFill = true;
  setGeneral(*v, miFillTool);
}

// ---- the Selection row ----

void TForm1::SelectNone1Click() {
  TImageView* v = ActiveView();
  if (!v) return;
  // Drops the selection and also ends the selecting tool, so the next drag does not start a new
  // selection.
  v->Deselect();
  setGeneral(*v, 0);
}

void TForm1::SelectLayers1Click() {
  // Replaces rotation by moving and resizing, while a general tool such as the brush keeps its
  // flag.
  if (TImageView* v = ActiveView()) setLayerInteraction(*v, miMoveLayers | miResizeLayers);
}

void TForm1::Selection1Click() {
  // The selection tools exclude each other because setGeneral replaces the whole general part with
  // the one flag.
  if (TImageView* v = ActiveView()) setGeneral(*v, miSelect);
}
void TForm1::SelectPolygon1Click() {
  if (TImageView* v = ActiveView()) setGeneral(*v, miSelectPolygon);
}
void TForm1::SelectCircle1Click() {
  if (TImageView* v = ActiveView()) setGeneral(*v, miSelectCircle);
}
void TForm1::SelectMagicWand1Click() {
  if (TImageView* v = ActiveView()) setGeneral(*v, miSelectMagicWand);
}
void TForm1::SelectLasso1Click() {
  if (TImageView* v = ActiveView()) setGeneral(*v, miSelectLasso);
}

void TForm1::SelectRotation1Click() {
  TImageView* v = ActiveView();
  if (!v) return;
  // The button works as a switch, so its checked state after the click decides. The button may be
  // absent, in which case the pointer is null and the branch that ends layer interaction runs.
  QToolButton* rotate = Control("SelectRotation1");
  if (rotate && rotate->isChecked()) {
    setLayerInteraction(*v, miRotateLayers);
  } else {
    setLayerInteraction(*v, 0);
    // This changes only the look of the button and emits no clicked signal; the general tool's
    // flag is not touched here.
    if (QToolButton* none = Control("SelectNone1")) none->setChecked(true);
  }
}

void TForm1::DocViewMeasure(int layerIndex) {
  TImageView* v = ActiveView();
  if (!v) return;
  // The index comes with the event, so the layer is fetched and checked for null before use.
  TIELayer* layer = v->LayersStack().Layer(layerIndex);
  if (!layer) return;
  // Kind decides the cast: a line layer becomes a thin blue line, and a text layer a silver box
  // with a black border and blue letters. Other kinds return before the view is redrawn.
  if (layer->Kind() == ielkLine) {
    auto* line = static_cast<TIELineLayer*>(layer);
    line->SetLineColor(clBlue);
    line->SetLineWidth(1);
    line->Font.Color = clBlue;
  } else if (layer->Kind() == ielkText) {
    auto* text = static_cast<TIETextLayer*>(layer);
    text->BorderColor = clBlack;
    text->BorderWidth = 3;
    text->FillColor = clSilver;
    text->Font.Color = clBlue;
    text->Transparency = 128;
  } else {
    return;
  }
  // The styles were set on the layer directly, so the view is redrawn afterwards.
  v->Update();
  UpdateStatusBar();
  // The length goes to the first free panel of the status bar and stays there until the next
  // measurement (or until the last page is closed).
  setPanel(kMeasurePanel, tr("Length: %1").arg(TIEMeasureTool::LengthText(v->MeasuredLength())));
}

// The length shows while the line is dragged; the measure layer comes when the mouse is released.
void TForm1::DocViewMeasuring(double length) {
  setPanel(kMeasurePanel, tr("Length: %1").arg(TIEMeasureTool::LengthText(length)));
}

void TForm1::MeasureLength1Click() {
  if (TImageView* v = ActiveView()) setGeneral(*v, miMeasureLength);
}
void TForm1::ColorPicker1Click() {
  if (TImageView* v = ActiveView()) setGeneral(*v, miColorPicker);
}

// ---- the Flood Tool group ----

void TForm1::FloodFillColor1Change() {
  // The flood settings are written to the active view's own FillTool; other open pages keep
  // theirs.
  if (TImageView* v = ActiveView()) v->FillTool.ColorFillValue = BoxColor(Tools().FloodFillColor1);
}

void TForm1::TrackBarFloodFillTolerance1Change() {
  if (TImageView* v = ActiveView()) v->FillTool.Tolerance = Tools().FloodFillTolerance1->Position();
}

void TForm1::TrackBarFillToolSampleSize1Change() {
  if (TImageView* v = ActiveView()) v->FillTool.SampleSize = Tools().FillSampleSize1->Position();
}

void TForm1::ToggleSwitchFillMaxFilter1Click() {
  // The switch counts as on only in the state tssOn.
  if (TImageView* v = ActiveView()) v->FillTool.MaxFilter = Tools().ToggleSwitchFillMaxFilter1->State() == tssOn;
}

void TForm1::TrackBarFillAlpha1Change() {
  // The alpha the alpha flood fill writes (0..255; the control runs to 360 as designed).
  if (TImageView* v = ActiveView()) v->FillTool.AlphaFillValue = std::min(Tools().FillAlpha1->Position(), 255);
}

// ---- the Brush group ----

void TForm1::ControlChange() {
  // Copies the controls into the active view in one pass and then adjusts the controls themselves.
  // Since everything is read again, a value that another handler wrote only to the brush is
  // overwritten here unless the control or swatch behind it was changed too.
  TImageView* v = ActiveView();
  if (!v) return;
  TToolControls& t = Tools();
  // currentIndex is -1 when nothing is selected; the clamps below turn that into the first item.
  const int fill = t.ComboBoxBrushFill1->currentIndex();
  const bool imageFill = fill == iebfImage;
  const bool gradientFill = fill == iebfGradient;
  // The shape values in use start at 1, so Circle at index 0 becomes 1 and Square at index 1
  // becomes 2.
  const auto shape = TIECursorShape(t.ComboBoxBrushShape1->currentIndex() + 1);
  TIEBrushToolInteraction& b = v->BrushTool;
  // An image fill stamps a whole picture, so it gets a rectangle whatever shape is chosen. The
  // clone brush below still takes the chosen shape.
  b.BrushShape = imageFill ? iecsRectangle : shape;
  b.BrushFill = TIEBrushFill(std::clamp(fill, 0, kBrushFillCount - 1));
  // The colours come from the swatches. A handler that changes a colour has to paint the swatch
  // before it calls ControlChange.
  b.BrushColor = swatchColor(t.ShapeBrushColor1);
  b.BrushColor2 = swatchColor(t.ShapeBrushColor2);
  b.BrushStep = t.BrushStep1->Position();
  b.BrushSize = t.BrushSize1->Position();
  b.Operation = TIERenderOperation(std::max(0, t.ComboBoxOperation1->currentIndex()));
  b.Feathering = t.Feathering1->Position();
  b.Transparency = t.Transparency1->Position();
  v->CloneTool.BrushSize = t.BrushSize1->Position();
  v->CloneTool.BrushShape = shape;
  // The image fill also overrides the paint mode; the combo box keeps the user's choice, which
  // applies again once another fill is chosen.
  b.PaintMode = imageFill ? iepmStamp : TIEPaintMode(std::max(0, t.BrushPaintMode1->currentIndex()));
  QToolButton* erase = Control("Erase1");
  // The eraser overrides colour, fill and shape set above, so this block must stay after those
  // assignments. It depends on the ribbon button being checked, not on the fill combo box.
  if (erase && erase->isChecked()) {
    // The eraser paints with the colour of the bottom-left pixel of the current layer.
    b.BrushColor = EraserSetupColor(v->LayersStack(), b.BrushColor);
    b.BrushFill = iebfEraser;
    b.EraserOpacity = 1.0;
    b.BrushShape = iecsRectangle;
  }
  v->viewport()->update();
  // A second colour has a meaning only for the gradient, so its swatch is hidden for the other
  // fills.
  t.ShapeBrushColor2->setVisible(gradientFill);
  // For an image fill these controls are greyed, as shape and paint mode are forced above;
  // choosing another fill enables them again.
  for (QWidget* w : std::initializer_list<QWidget*>{t.LabelBrushColor1, t.ShapeBrushColor1, t.ShapeBrushColor2,
                                                    t.LabelBrushSize1, t.BrushSize1, t.LabelBrushShape1,
                                                    t.ComboBoxBrushShape1, t.LabelPaintMode1, t.BrushPaintMode1})
    w->setEnabled(!imageFill);
  UpdateUndo();
  if (QToolButton* save = Control("Save1")) {
    const TIEBitmap* bmp = v->IEBitmap();
    // Saving is offered when at least one side has two pixels or more: 1 by 1 disables the button,
    // 1 by 2 enables it. A missing bitmap disables it as well.
    save->setEnabled(bmp && (bmp->Width() >= 2 || bmp->Height() >= 2));
  }
}

void TForm1::ComboBoxBrushShape1Change() {
  TImageView* v = ActiveView();
  if (!v) return;
  // Brush and clone brush share one shape control, so both are updated, with the same shift by one
  // as in ControlChange.
  const auto shape = TIECursorShape(Tools().ComboBoxBrushShape1->currentIndex() + 1);
  v->BrushTool.BrushShape = shape;
  v->CloneTool.BrushShape = shape;
}

void TForm1::ComboBoxBrushFill1Change() {
  TImageView* v = ActiveView();
  if (!v) return;
  // The clamp also guards the kFillButtons lookup below, where -1 or an index past the end would
  // read outside the array.
  const int fill = std::clamp(Tools().ComboBoxBrushFill1->currentIndex(), 0, kBrushFillCount - 1);
  v->BrushTool.BrushFill = TIEBrushFill(fill);
  if (QToolButton* b = Control(kFillButtons[fill])) b->setChecked(true);
}

void TForm1::ComboBoxOperation1Change() {
  // With no item selected the index is -1, and max turns it into the first operation.
  if (TImageView* v = ActiveView())
    v->BrushTool.Operation = TIERenderOperation(std::max(0, Tools().ComboBoxOperation1->currentIndex()));
}

void TForm1::BrushPaintMode1Change() {
  if (TImageView* v = ActiveView())
    v->BrushTool.PaintMode = TIEPaintMode(std::max(0, Tools().BrushPaintMode1->currentIndex()));
}

// Used by the ribbon's fill buttons. The value serves both as a TIEBrushFill and as an index of
// the combo box, so it has to be valid for both.
void TForm1::fillButtonClick(int fill) {
  TImageView* v = ActiveView();
  if (!v) return;
  v->BrushTool.BrushFill = TIEBrushFill(fill);
  // Only the display follows: setCurrentIndex does not emit activated, so ComboBoxBrushFill1Change
  // does not run in turn.
  Tools().ComboBoxBrushFill1->setCurrentIndex(fill);
  if (fill == iebfImage) v->Proc().AutoUndo = true;
}

void TForm1::Solid1Click() { fillButtonClick(iebfSolid); }
void TForm1::Gradient1Click() { fillButtonClick(iebfGradient); }
void TForm1::Spray1Click() { fillButtonClick(iebfSpray); }
void TForm1::Textured1Click() { fillButtonClick(iebfTextured); }
void TForm1::CenteredTexture1Click() { fillButtonClick(iebfCenteredTexture); }
void TForm1::TexturedSpray1Click() { fillButtonClick(iebfTexturedSpray); }
void TForm1::Image1Click() { fillButtonClick(iebfImage); }
void TForm1::Erase1Click() { fillButtonClick(iebfEraser); }

// The size, step and feathering triples keep their track bar, edit and up-down in step
// themselves; their change runs ControlChange.
void TForm1::TrackBarBrushSize1Change() { ControlChange(); }
void TForm1::TrackBarBrushStep1Change() { ControlChange(); }
void TForm1::TrackBarFeathering1Change() { ControlChange(); }

void TForm1::TrackbarTransparency1Change() {
  TToolControls& t = Tools();
  // The swatch is painted even without a page, so it shows the new transparency at once. It also
  // has to come before ControlChange, which reads it.
  paintSwatch(t.ShapeBrushColor1, ColorWithOpacity(BoxColor(t.ColorBox1), t.Transparency1->Position()));
  if (!ActiveView()) return;
  ControlChange();
}

// Unlike the other brush settings, the mode goes to the brush of each open page and not just the
// active one. Pages without a view are skipped, and without an active view nothing is changed.
void TForm1::TransparencyMode1Click() {
  if (!ActiveView()) return;
  const TIETransparencyMode mode = Tools().TransparencyMode1->State() == tssOn ? ietmCompositing : ietmReplace;
  for (int i = 0; i < PageCount(); ++i)
    if (TImageView* v = ViewOfPage(i)) v->BrushTool.TransparencyMode = mode;
}

void TForm1::ColorBox1Change() {
  TToolControls& t = Tools();
  // The choice is kept in a local variable first, because selecting it in the palette can run a
  // handler that writes to the same colour box.
  const TColor chosen = BoxColor(t.ColorBox1);
  // The palette shows the colour when it holds it; its handler then applies the same colour.
  t.IEColorPaletteBrush1->SetSelectedColor(chosen);
  // Puts the choice back after the palette's handler. When the palette lacks the colour, that
  // handler returns on clNone and the lines here apply the colour alone.
  SetBoxColor(t.ColorBox1, chosen);
  paintSwatch(t.ShapeBrushColor1, ColorWithOpacity(BoxColor(t.ColorBox1), t.Transparency1->Position()));
  ControlChange();
}

// Follows the path of ColorBox1Change without the palette step: the second palette's selection is
// not moved.
void TForm1::ColorBox2Change() {
  TToolControls& t = Tools();
  paintSwatch(t.ShapeBrushColor2, ColorWithOpacity(BoxColor(t.ColorBox2), t.Transparency1->Position()));
  ControlChange();
}

void TForm1::ShapeBrushColor1MouseDown() {
  TToolControls& t = Tools();
  const TColor opened = swatchColor(t.ShapeBrushColor1);
  // An empty result means no colour was chosen; the swatch then keeps the one it had.
  const std::optional<TColor> chosen = services_.colorDialog(opened);
  if (chosen) paintSwatch(t.ShapeBrushColor1, *chosen);
  ControlChange();
  // The colour box is brought in line with the swatch, and without a choice it gets the colour the
  // dialog opened with.
  SetBoxColor(t.ColorBox1, chosen.value_or(opened));
}

void TForm1::ShapeBrushColor2MouseDown() {
  TToolControls& t = Tools();
  // Only the swatch and the brush take the chosen colour; ColorBox2 is left as it is.
  if (const std::optional<TColor> chosen = services_.colorDialog(swatchColor(t.ShapeBrushColor2)))
    paintSwatch(t.ShapeBrushColor2, *chosen);
  ControlChange();
}

void TForm1::LoadStamp1Click() {
  PictureDialogOptions options;
  options.initialDir = services_.picturesFolder();
  const QString file = services_.openPictureDialog(options);
  // An empty name means no file was chosen, and the present stamp stays.
  if (file.isEmpty()) return;
  TImageView* stamp = Tools().ImageView2;
  try {
    // After a failed load the code carries on, so the stamp still held is fitted and copied to the
    // brush.
    stamp->IO().LoadFromFile(file, true);
  } catch (const std::exception&) {
    // An unreadable stamp file is not reported; the stamp keeps what it held.
  }
  stamp->Fit(true);
  stamp->Update();
  // The stamp is kept in the form even when no page is open; only the copy into a brush needs an
  // active view.
  TImageView* v = ActiveView();
  if (!v) return;
  v->BrushTool.BrushImage = *stamp->IEBitmap();
  // Low and high are the same colour, so the transparent range covers black alone.
  v->BrushTool.BrushImageTransparentLow = clBlack;
  v->BrushTool.BrushImageTransparentHigh = clBlack;
}

// ---- the palettes ----

void TForm1::IEColorPaletteBrush1SelectedColorChange() {
  TToolControls& t = Tools();
  const TColor c = t.IEColorPaletteBrush1->SelectedColor();
  // ColorBox1Change can cause this call with a colour the palette lacks. Returning here keeps
  // clNone out of the box, the swatch and the brush.
  if (c == clNone) return;  // no cell of the colour asked for
  // Box and swatch are both set before ControlChange, so later repaints from the box give the same
  // colour as this one.
  SetBoxColor(t.ColorBox1, c);
  paintSwatch(t.ShapeBrushColor1, ColorWithOpacity(c, t.Transparency1->Position()));
  ControlChange();
}

void TForm1::IEColorPaletteBrush2SelectedColorChange() {
  TToolControls& t = Tools();
  const TColor c = t.IEColorPaletteBrush2->SelectedColor();
  // As with the first palette, no selected cell means that nothing changes.
  if (c == clNone) return;
  SetBoxColor(t.ColorBox2, c);
  paintSwatch(t.ShapeBrushColor2, c);
  ControlChange();
}

// Number 1 means the first palette and its controls; other values mean the second.
void TForm1::choosePalette(int n) {
  TToolControls& t = Tools();
  TIEColorPalette* palette = n == 1 ? t.IEColorPaletteBrush1 : t.IEColorPaletteBrush2;
  QComboBox* choice = n == 1 ? t.ComboBoxBrushPalette1 : t.ComboBoxBrushPalette2;
  QGroupBox* group = n == 1 ? t.GroupBoxBrush1 : t.GroupBoxBrush2;
  const int item = choice->currentIndex();
  // Covers the index -1 of an empty selection as well as one past the end, since PaletteChoices is
  // indexed without a check below.
  if (item < 0 || item >= int(PaletteChoices.size())) return;
  palette->SetHorzMargin(PaletteChoices[item].HorzMargin);
  std::vector<TColor> colors;
  for (const QString& text : PaletteColorTexts(item)) colors.push_back(StringToColor(text));
  // The list is moved into the palette and must not be read afterwards; the count below is
  // therefore asked of the palette.
  palette->SetColors(std::move(colors));
  if (item == 0) {
    // "Default" selects its first colour, black, and the brush colour follows.
    palette->SetSelectedIndex(0);
    paintSwatch(n == 1 ? t.ShapeBrushColor1 : t.ShapeBrushColor2, palette->SelectedColor());
  }
  // The title contains the number of colours, so it is set after SetColors.
  group->setTitle(PaletteGroupCaption(item, palette->ColorCount()));
}

void TForm1::ComboBoxBrushPalette1Change() { choosePalette(1); }
void TForm1::ComboBoxBrushPalette2Change() { choosePalette(2); }

// The brush of a page opened from a file: a page wider than 256 pixels gets a brush of 25 pixels
// and a circle, a smaller one a single square pixel.
void TForm1::setBrushDefaultsFor(const TImageView& v) {
  // IEBitmap cannot be called on a const view, hence the cast; the bitmap is only read here.
  const TIEBitmap* bmp = const_cast<TImageView&>(v).IEBitmap();
  // The limit itself counts as small: a width of 256 gives the single pixel, 257 the larger brush.
  // A missing bitmap counts as small too.
  const bool wide = bmp && bmp->Width() > 256;
  TToolControls& t = Tools();
  t.BrushSize1->SetPosition(wide ? 25 : 1);
  // Changing the index from code does not emit activated, so this line sets the control without
  // running ComboBoxBrushShape1Change.
  t.ComboBoxBrushShape1->setCurrentIndex(wide ? 0 : 1);
}

void TForm1::setPageStamp(TImageView& v, TColor transparent) {
  if (!Tools().ImageView2) return;  // pages made before the brush group exists
  // Assigns the stamp's bitmap to the page's brush, where LoadStamp1Click later replaces it for
  // the active page only.
  v.BrushTool.BrushImage = *Tools().ImageView2->IEBitmap();
  // One colour serves as both ends of the range; here the caller picks it, whereas LoadStamp1Click
  // uses black.
  v.BrushTool.BrushImageTransparentLow = transparent;
  v.BrushTool.BrushImageTransparentHigh = transparent;
}

// ---- view events of the tools ----

void TForm1::DocViewUserInteraction(int event, TColor color) {
  TToolControls& t = Tools();
  // Hovering changes the swatch only, as a preview. A click also stores the colour in the colour
  // box, and that matters because BrushTool1Click repaints the swatch from the box: a clicked
  // colour survives this, a hovered one does not.
  if (event == ieiColorPickerHover) {
    paintSwatch(t.ShapeBrushColor1, color);
  } else if (event == ieiColorPickerClick) {
    paintSwatch(t.ShapeBrushColor1, color);
    SetBoxColor(t.ColorBox1, color);
  }
}

}  // namespace daubery
