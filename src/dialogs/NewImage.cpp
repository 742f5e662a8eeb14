/*
 * Lets the user choose colour depth, background colour, file type and dimensions for a blank
 * image, and turns the choices into plain fields for the caller to read. The tables at the top
 * hold the values behind the controls, and a radio button id or combo index is used directly as
 * the table index, so the order of rows and controls must stay the same. The colour box keeps a
 * colour with each named entry and grows when an unlisted colour is set. User actions lead to
 * Recompute(), which derives the fields from the controls and then writes the status text. Ok runs
 * it once more before closing.
 */
#include "dialogs/NewImage.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "colors/Texts.h"
#include "platform/Services.h"
#include "widgets/controls/ToggleSwitch.h"

namespace daubery {

using namespace ie;

namespace {

// The name is kept as untranslated source text, marked for the TColorBox context, and goes through
// tr() when it is shown. The tables can therefore be built before a translator is installed.
struct NamedColor {
  TColor color;
  const char* name;
};
// Standard colours, then the extended ones.
const NamedColor kBoxColors[] = {
    {clBlack, QT_TRANSLATE_NOOP("daubery::TColorBox", "Black")},
    {clMaroon, QT_TRANSLATE_NOOP("daubery::TColorBox", "Maroon")},
    {clGreen, QT_TRANSLATE_NOOP("daubery::TColorBox", "Green")},
    {clOlive, QT_TRANSLATE_NOOP("daubery::TColorBox", "Olive")},
    {clNavy, QT_TRANSLATE_NOOP("daubery::TColorBox", "Navy")},
    {clPurple, QT_TRANSLATE_NOOP("daubery::TColorBox", "Purple")},
    {clTeal, QT_TRANSLATE_NOOP("daubery::TColorBox", "Teal")},
    {clGray, QT_TRANSLATE_NOOP("daubery::TColorBox", "Gray")},
    {clSilver, QT_TRANSLATE_NOOP("daubery::TColorBox", "Silver")},
    {clRed, QT_TRANSLATE_NOOP("daubery::TColorBox", "Red")},
    {clLime, QT_TRANSLATE_NOOP("daubery::TColorBox", "Lime")},
    {clYellow, QT_TRANSLATE_NOOP("daubery::TColorBox", "Yellow")},
    {clBlue, QT_TRANSLATE_NOOP("daubery::TColorBox", "Blue")},
    {clFuchsia, QT_TRANSLATE_NOOP("daubery::TColorBox", "Fuchsia")},
    {clAqua, QT_TRANSLATE_NOOP("daubery::TColorBox", "Aqua")},
    {clWhite, QT_TRANSLATE_NOOP("daubery::TColorBox", "White")},
    {RGBColor(192, 220, 192), QT_TRANSLATE_NOOP("daubery::TColorBox", "Money Green")},
    {RGBColor(166, 202, 240), QT_TRANSLATE_NOOP("daubery::TColorBox", "Sky Blue")},
    {RGBColor(255, 251, 240), QT_TRANSLATE_NOOP("daubery::TColorBox", "Cream")},
    {RGBColor(160, 160, 164), QT_TRANSLATE_NOOP("daubery::TColorBox", "Medium Gray")},
};
// These values are stored and compared as they stand. ColorToRGB() resolves them to real
// components when a swatch is painted or a number is printed.
const NamedColor kSystemColors[] = {
    {clWindow, QT_TRANSLATE_NOOP("daubery::TColorBox", "Window")},
    {clWindowText, QT_TRANSLATE_NOOP("daubery::TColorBox", "Window Text")},
    {clBtnFace, QT_TRANSLATE_NOOP("daubery::TColorBox", "Button Face")},
    {clHighlight, QT_TRANSLATE_NOOP("daubery::TColorBox", "Highlight")},
    {clBtnText, QT_TRANSLATE_NOOP("daubery::TColorBox", "Button Text")},
};

// One row per entry of FileType1, in the same order. Entry 4, for example, is the PNG row with
// code 8 and ".png". The ninth entry of the combo, TGA, has no row, so an index must be checked
// against 8 before it is used here.
struct FileTypeRow {
  int code;
  const char* text;
  const char* ext;
};
const FileTypeRow kFileTypes[8] = {
    {2, QT_TRANSLATE_NOOP("daubery::TFormNewImage", "Gif image file"), ".gif"},
    {3, QT_TRANSLATE_NOOP("daubery::TFormNewImage", "Jpeg bitmap file"), ".jpg"},
    {5, QT_TRANSLATE_NOOP("daubery::TFormNewImage", "Windows bitmap file"), ".bmp"},
    {6, QT_TRANSLATE_NOOP("daubery::TFormNewImage", "Windows icon file"), ".ico"},
    {8, QT_TRANSLATE_NOOP("daubery::TFormNewImage", "Portable network graphics file"), ".png"},
    {9, QT_TRANSLATE_NOOP("daubery::TFormNewImage", "Windows metafile file"), ".wmf"},
    {10, QT_TRANSLATE_NOOP("daubery::TFormNewImage", "Enhanced windows metafile file"), ".emf"},
    {1, QT_TRANSLATE_NOOP("daubery::TFormNewImage", "TIFF bitmap file"), ".tif"},
};

// Indexed by the id of the ColorDepth1 button. In each row bits equals bitsPerSample times
// samples, as in 8 * 4 = 32 for the alpha row. The phrase ends in a blank because the status text
// puts the file type straight after it.
const struct {
  TPixelFormat pf;
  int bits, bitsPerSample, samples;
  const char* phrase;
} kDepths[5] = {
    {pf32bit, 32, 8, 4, "24-bit with alpha channel "}, {pf24bit, 24, 8, 3, "24-bit (16 million colors) "},
    {pf8bit, 8, 8, 1, "8-bit (256 colors) "},          {pf4bit, 4, 4, 1, "4-bit (16 colors) "},
    {pf1bit, 1, 1, 1, "1-bit (Monochrome) "},
};

// Side lengths for the dimension buttons with ids 0 to 7; id 5, for example, gives 72 x 72.
const int kFixedSizes[8] = {16, 24, 32, 48, 64, 72, 128, 256};

// The colour is resolved first, since a system colour does not carry its own red, green and blue
// parts.
QIcon swatch(TColor c) {
  QPixmap p(16, 12);
  const TColor rgb = ColorToRGB(c);
  p.fill(QColor(GetRValue(rgb), GetGValue(rgb), GetBValue(rgb)));
  // The one-pixel outline reaches one pixel beyond the given width and height, so 15 and 11 put it
  // on the last column and row of the 16 x 12 pixmap. The temporary painter ends with this
  // statement, before the icon is made from the pixmap.
  QPainter(&p).drawRect(0, 0, 15, 11);
  return QIcon(p);
}

// Writes the parts in the order blue, green, red. Red 255, green 128, blue 0 gives "$0080FF".
QString plainName(TColor c) {
  const TColor rgb = ColorToRGB(c);
  return QString::asprintf("$%02X%02X%02X", GetBValue(rgb), GetGValue(rgb), GetRValue(rgb));
}

}  // namespace

// ---- colour box ----

TColorBox::TColorBox(Services* services, QWidget* parent) : QComboBox(parent), services_(services) {
  // Entry 0 carries an invalid QVariant instead of a colour. Selected() and SetSelected() rely on
  // this entry staying first and without data.
  addItem(tr("Custom..."), QVariant());
  for (const NamedColor& c : kBoxColors) addColor(c.color, tr(c.name));
  for (const NamedColor& c : kSystemColors) addColor(c.color, tr(c.name));
  setAccessibleName(tr("Background colour"));
  // activated is raised by the user's choice and not by setCurrentIndex(), so SetSelected() called
  // from code does not lead to OnChange.
  connect(this, &QComboBox::activated, this, [this](int i) {
    if (i == 0) {
      // Without services, or when no colour comes back, the box must not stay on the entry without
      // a colour. It then goes to the custom entry added last, or to entry 1, Black, when there is
      // none.
      const std::optional<TColor> c = services_ ? services_->colorDialog(Selected()) : std::nullopt;
      if (c)
        SetSelected(*c);
      else
        setCurrentIndex(customIndex_ > 0 ? customIndex_ : 1);
    }
    // Sent after a cancelled colour choice too, because the box may have moved to another entry by
    // then.
    emit OnChange();
  });
}

void TColorBox::addColor(TColor c, const QString& name) { addItem(swatch(c), name, QVariant(qint64(c))); }

// Falls back to black when the current entry has no colour, as for "Custom...", or when nothing is
// current.
TColor TColorBox::Selected() const {
  const QVariant v = currentData();
  return v.isValid() ? TColor(v.toLongLong()) : clBlack;
}

void TColorBox::SetSelected(TColor c) {
  // Starts at 1 to pass over "Custom...". Colours are compared unresolved, and the first match
  // wins, so setting the same custom colour twice does not add a second entry.
  for (int i = 1; i < count(); ++i)
    if (itemData(i).isValid() && TColor(itemData(i).toLongLong()) == c) {
      setCurrentIndex(i);
      return;
    }
  // The 25 named colours take entries 1 to 25, so the first unlisted colour becomes entry 26.
  // Later ones go after it and the older ones stay in the list; customIndex_ follows the newest.
  addColor(c, plainName(c));
  customIndex_ = count() - 1;
  setCurrentIndex(customIndex_);
}

// Looks in the two fixed tables and not in the box, so a colour added as a custom entry has no
// name here and the caller must supply its own text.
QString TColorBox::NameOf(TColor c) {
  for (const NamedColor& n : kBoxColors)
    if (n.color == c) return tr(n.name);
  for (const NamedColor& n : kSystemColors)
    if (n.color == c) return tr(n.name);
  return {};
}

// ---- dialog ----

TFormNewImage::TFormNewImage(Services* services, QWidget* owner) : QDialog(owner), services_(services) {
  setWindowTitle(tr("New Image Color Depth, Background Color, File Type and Dimensions"));
  setObjectName("FormNewImage");
  setFixedSize(503, 382);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, pal.color(QPalette::Base));
  setPalette(pal);
  setAutoFillBackground(true);

  auto* grid = new QGridLayout(this);
  ColorDepth1 = new QGroupBox(tr("Color Depth"), this);
  ColorDepth1Items = new QButtonGroup(ColorDepth1);
  auto* cdl = new QVBoxLayout(ColorDepth1);
  const char* depthItems[] = {QT_TR_NOOP("True Color +Alpha (RGBA 32-bit)"), QT_TR_NOOP("True Color (RGB 24-bit)"),
                              QT_TR_NOOP("256 Color (RGB 8-bit)"), QT_TR_NOOP("16 Color (RGB 4-bit)"),
                              QT_TR_NOOP("Monochrome (RGB 2-bit)")};
  // The ids 0 to 4 index kDepths, so the texts above must keep that table's order.
  for (int i = 0; i < 5; ++i) {
    auto* b = new QRadioButton(tr(depthItems[i]), ColorDepth1);
    ColorDepth1Items->addButton(b, i);
    cdl->addWidget(b);
  }
  ColorDepth1Items->button(1)->setChecked(true);

  Dimensions1 = new QGroupBox(tr("Dimensions"), this);
  DimensionItems = new QButtonGroup(Dimensions1);
  auto* dl = new QGridLayout(Dimensions1);
  const char* dims[] = {"16 x 16", "24 x 24",   "32 x 32",   "48 x 48",           "64 x 64",
                        "72 x 72", "128 x 128", "256 x 256", QT_TR_NOOP("Other"), QT_TR_NOOP("Screen Width")};
  // Ten buttons in two columns fill rows 0 to 4, which is why the size fields start at row 5. Ids
  // 0 to 7 index kFixedSizes, while 8 and 9 have branches of their own in Recompute().
  for (int i = 0; i < 10; ++i) {
    auto* b = new QRadioButton(tr(dims[i]), Dimensions1);
    DimensionItems->addButton(b, i);
    dl->addWidget(b, i / 2, i % 2);
  }
  DimensionItems->button(9)->setChecked(true);
  UpDown1 = new TUpDown(Dimensions1);
  UpDown1->setObjectName("UpDown1");
  // The same limits are used for the clamps in Recompute(); change them together.
  UpDown1->setRange(10, 5000);
  UpDown1->setGroupSeparatorShown(false);
  UpDown1->SetPosition(1024);
  UpDown2 = new TUpDown(Dimensions1);
  UpDown2->setObjectName("UpDown2");
  UpDown2->setRange(10, 5000);
  UpDown2->setGroupSeparatorShown(false);
  UpDown2->SetPosition(768);
  Width1 = UpDown1->Edit();
  Width1->setObjectName("Width1");
  Height1 = UpDown2->Edit();
  Height1->setObjectName("Height1");
  dl->addWidget(UpDown1, 5, 0);
  dl->addWidget(new QLabel(tr("x"), Dimensions1), 5, 1, Qt::AlignLeft);
  dl->addWidget(UpDown2, 6, 0);

  BackgroundColor1 = new QGroupBox(tr("Background Color"), this);
  auto* bl = new QVBoxLayout(BackgroundColor1);
  ColorBox1 = new TColorBox(services_, BackgroundColor1);
  ColorBox1->setObjectName("ColorBox1");
  ColorBox1->SetSelected(clWhite);
  ToggleSwitch1 = new TToggleSwitch(tr("White"), BackgroundColor1);
  ToggleSwitch1->SetState(tssOn);
  bl->addWidget(ColorBox1);
  bl->addWidget(ToggleSwitch1);

  FileTypeGroup1 = new QGroupBox(tr("FileType"), this);
  auto* fl = new QVBoxLayout(FileTypeGroup1);
  FileType1 = new QComboBox(FileTypeGroup1);
  FileType1->addItems({tr("Gif Image file (*. gif)"), tr("Jpeg bitmap file (*.jpg)"), tr("Windows Bitmap file (*.bmp)"),
                       tr("Windows Icon file (*.ico)"), tr("Portable Network Graphics file (*.png)"),
                       tr("Windows Metafile file (*.wmf)"), tr("Enhanced Windows Metafile file (*.emf)"),
                       tr("TIFF Bitmap file (*.tif)"), tr("TGA file (*.tga)")});
  // Entry 4 is PNG, which agrees with the file type that FormCreate() puts into the fields.
  FileType1->setCurrentIndex(4);
  fl->addWidget(FileType1);

  Status1 = new QLabel(tr("24-bit (16 million colors) White PNG 16 x 16"), this);
  OKBtn = new QPushButton(tr("OK"), this);
  OKBtn->setDefault(true);
  CancelBtn = new QPushButton(tr("Cancel"), this);
  auto* buttons = new QHBoxLayout();
  buttons->addStretch();
  buttons->addWidget(OKBtn);
  buttons->addWidget(CancelBtn);

  grid->addWidget(ColorDepth1, 0, 0);
  grid->addWidget(Dimensions1, 0, 1, 2, 1);
  grid->addWidget(BackgroundColor1, 1, 0);
  grid->addWidget(FileTypeGroup1, 2, 0);
  grid->addWidget(Status1, 3, 0, 1, 2);
  grid->addLayout(buttons, 4, 0, 1, 2);

  // idClicked and activated report user actions, so selections made in code do not start a
  // recomputation.
  connect(DimensionItems, &QButtonGroup::idClicked, this, [this](int) { Recompute(); });
  connect(ColorDepth1Items, &QButtonGroup::idClicked, this, [this](int) { Recompute(); });
  connect(ColorBox1, &TColorBox::OnChange, this, [this] { Recompute(); });
  connect(FileType1, &QComboBox::activated, this, [this](int) { Recompute(); });
  // The switch changes the colour box through SetSelected(), which raises no OnChange. AColor and
  // the status text take the new colour at the next Recompute(), at the latest the one run by Ok.
  connect(ToggleSwitch1, &TToggleSwitch::clicked, this, [this] { ToggleSwitch1Click(); });
  connect(OKBtn, &QPushButton::clicked, this, [this] {
    Recompute();
    done(mrOk);
  });
  connect(CancelBtn, &QPushButton::clicked, this, [this] { done(mrCancel); });
  FormCreate();
}

// Sets the fields without reading the controls. ABitsPerSample and ASamplesPerPixel are not set
// here and stay 0 until the first Recompute().
void TFormNewImage::FormCreate() {
  AImageWidth = 16;
  AImageHeight = 16;
  APixelFormat = pf24bit;
  ABitDepth = 24;
  AColor = clWhite;
  AFileType = 8;
  AFileTypeStr = QT_TR_NOOP("Portable Network Graphics");
  AFileExt = ".png";
  AImageType = 0;
}

int TFormNewImage::ColorDepth1ItemIndex() const { return ColorDepth1Items->checkedId(); }

void TFormNewImage::ToggleSwitch1Click() {
  ColorBox1->SetSelected(ToggleSwitch1->State() == tssOn ? clWhite : clBlack);
  ToggleSwitch1->setText(ToggleSwitch1->State() == tssOn ? tr("White") : tr("Black"));
}

void TFormNewImage::Recompute() {
  // 1. File type (the TGA entry leaves it as it was).
  const int ft = FileType1->currentIndex();
  // Index 8, TGA, and -1 for no selection both fail this test and keep the three fields from the
  // last listed type.
  if (ft >= 0 && ft < 8) {
    AFileType = kFileTypes[ft].code;
    AFileTypeStr = kFileTypes[ft].text;
    AFileExt = kFileTypes[ft].ext;
  }
  // 2. Depth.
  const int d = std::clamp(ColorDepth1ItemIndex(), 0, 4);
  // The clamp above turns the -1 of a group with no checked button into row 0, so the table is not
  // read out of range.
  APixelFormat = kDepths[d].pf;
  ABitDepth = kDepths[d].bits;
  ABitsPerSample = kDepths[d].bitsPerSample;
  ASamplesPerPixel = kDepths[d].samples;
  // 3. Colour; the switch follows white and black.
  AColor = ColorBox1->Selected();
  // Colours other than white and black leave the switch where it was, and its caption follows the
  // switch rather than the colour.
  if (AColor == clWhite) ToggleSwitch1->SetState(tssOn);
  if (AColor == clBlack) ToggleSwitch1->SetState(tssOff);
  ToggleSwitch1->setText(ToggleSwitch1->State() == tssOn ? tr("White") : tr("Black"));
  // 4. Size from the checked button.
  const int s = DimensionItems->checkedId();
  if (s >= 0 && s < 8) {
    AImageWidth = AImageHeight = kFixedSizes[s];
  } else if (s == 8) {
    AImageWidth = 1024;
    AImageHeight = 768;
  } else {
    // Reached for id 9, and also for -1 when no button is checked. Without services a 1024 x 768
    // screen is assumed.
    const QSize screen = services_ ? services_->screenSize() : QSize(1024, 768);
    AImageWidth = screen.width();
    AImageHeight = screen.height();
  }
  const bool editable = s >= 8 || s == 4;
  UpDown1->setEnabled(editable);
  UpDown2->setEnabled(editable);
  // Only the spin boxes are limited. On a screen 5120 pixels wide the box shows 5000 while
  // AImageWidth stays 5120.
  UpDown1->SetPosition(std::clamp(AImageWidth, 10, 5000));
  UpDown2->SetPosition(std::clamp(AImageHeight, 10, 5000));
  // 5. Status text.
  QString name = TColorBox::NameOf(AColor);
  // A custom colour is shown by its number instead. With 24-bit, PNG, 16 x 16 and white, the text
  // is "24-bit (16 million colors) Portable network graphics file 16 x 16 pixels White".
  if (name.isEmpty()) name = plainName(AColor);
  // The phrases end in a blank; the file type is the table's, shown in the user's language.
  Status1->setText(tr("%1%2 %3 x %4 pixels %5")
                       .arg(tr(kDepths[d].phrase), tr(AFileTypeStr.toUtf8().constData()), IntToStrGrouped(AImageWidth),
                            IntToStrGrouped(AImageHeight), name));
}

}  // namespace daubery
