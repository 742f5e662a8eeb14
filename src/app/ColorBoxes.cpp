/*
 * Fills combo boxes with colours and translates between a box's current item and its TColor. Each
 * item carries its colour as a qint64 in the item data, and both reading and selecting go through
 * that data, so texts and icons are for display alone. MakeColorBox adds the items and then
 * selects through SetBoxColor, which can lengthen the list.
 */
#include "app/ColorBoxes.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QPixmap>

#include "colors/NamedColors.h"
#include "colors/Texts.h"

namespace daubery {

using namespace ie;

namespace {

// The 16 basic colours lead the colour boxes, the named colours follow.
struct BasicColor {
  // The untranslated text; it is looked up when a box is filled, so a box keeps the language of
  // that moment.
  const char* name;
  TColor color;
};
constexpr BasicColor kBasicColors[] = {
    {QT_TRANSLATE_NOOP("daubery::TColorBox", "Black"), clBlack},
    {QT_TRANSLATE_NOOP("daubery::TColorBox", "Maroon"), RGBColor(128, 0, 0)},
    {QT_TRANSLATE_NOOP("daubery::TColorBox", "Green"), RGBColor(0, 128, 0)},
    {QT_TRANSLATE_NOOP("daubery::TColorBox", "Olive"), RGBColor(128, 128, 0)},
    {QT_TRANSLATE_NOOP("daubery::TColorBox", "Navy"), RGBColor(0, 0, 128)},
    {QT_TRANSLATE_NOOP("daubery::TColorBox", "Purple"), RGBColor(128, 0, 128)},
    {QT_TRANSLATE_NOOP("daubery::TColorBox", "Teal"), RGBColor(0, 128, 128)},
    {QT_TRANSLATE_NOOP("daubery::TColorBox", "Gray"), RGBColor(128, 128, 128)},
    {QT_TRANSLATE_NOOP("daubery::TColorBox", "Silver"), RGBColor(192, 192, 192)},
    {QT_TRANSLATE_NOOP("daubery::TColorBox", "Red"), clRed},
    {QT_TRANSLATE_NOOP("daubery::TColorBox", "Lime"), RGBColor(0, 255, 0)},
    {QT_TRANSLATE_NOOP("daubery::TColorBox", "Yellow"), clYellow},
    {QT_TRANSLATE_NOOP("daubery::TColorBox", "Blue"), RGBColor(0, 0, 255)},
    {QT_TRANSLATE_NOOP("daubery::TColorBox", "Fuchsia"), RGBColor(255, 0, 255)},
    {QT_TRANSLATE_NOOP("daubery::TColorBox", "Aqua"), RGBColor(0, 255, 255)},
    {QT_TRANSLATE_NOOP("daubery::TColorBox", "White"), clWhite},
};

QString noneText() { return QCoreApplication::translate("daubery::TColorBox", "None"); }

}  // namespace

QIcon ColorIcon(TColor c) {
  QPixmap pm(16, 16);
  pm.fill(QColor(GetRValue(ColorToRGB(c)), GetGValue(ColorToRGB(c)), GetBValue(ColorToRGB(c))));
  return QIcon(pm);
}

// The box belongs to parent. With noneEntry false and clNone selected, "None" still appears, but
// at the end, because SetBoxColor adds what it does not find.
QComboBox* MakeColorBox(QWidget* parent, const char* name, const QString& hint, TColor selected, bool noneEntry) {
  auto* box = new QComboBox(parent);
  box->setObjectName(name);
  box->setToolTip(hint);
  box->setAccessibleName(hint);
  box->setMaxVisibleItems(24);
  if (noneEntry) box->addItem(noneText(), QVariant::fromValue<qint64>(clNone));
  for (const BasicColor& b : kBasicColors)
    box->addItem(ColorIcon(b.color), QCoreApplication::translate("daubery::TColorBox", b.name),
                 QVariant::fromValue<qint64>(b.color));
  for (const TNamedColor& n : NamedColors)
    box->addItem(ColorIcon(n.Color), ColorNameText(n.Name), QVariant::fromValue<qint64>(n.Color));
  SetBoxColor(box, selected);
  return box;
}

// A box without a current item gives clNone, the same answer as a chosen "None".
TColor BoxColor(const QComboBox* box) {
  return box->currentIndex() < 0 ? clNone : TColor(box->currentData().toLongLong());
}

void SetBoxColor(QComboBox* box, TColor c) {
  // The search value has to be a qint64 like the stored ones. The first match wins, so a colour in
  // both lists selects its basic entry.
  int i = box->findData(QVariant::fromValue<qint64>(c));
  if (i < 0) {
    // An added entry stays in the box, so choosing the same colour again finds it instead of
    // adding a second one.
    box->addItem(c == clNone ? QIcon() : ColorIcon(c), c == clNone ? noneText() : ColorToString(c),
                 QVariant::fromValue<qint64>(c));
    i = box->count() - 1;
  }
  box->setCurrentIndex(i);
}

}  // namespace daubery
