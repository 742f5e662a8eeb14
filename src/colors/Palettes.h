#pragma once
// The colour lists of the two brush palettes: the 16 basic colours, two fixed named lists and
// five 240-step lightness ramps, as colour texts (ColorToString) in the order a palette shows them.
#include <QString>
#include <QStringList>
#include <array>

#include "imaging/core/Color.h"

namespace daubery {

// Black, maroon, green, olive, navy, purple, teal, silver, gray, red, lime, yellow, blue,
// fuchsia, aqua, white.
extern const std::array<ie::TColor, 16> BasicColors;

// One item of the palette combo boxes.
struct TPaletteChoice {
  const char* Item;     // "Default", "Developers Express", "Jasc", "Gray", ...
  ie::TColor RampBase;  // base colour of a lightness ramp; clNone for the other lists
  int HorzMargin;       // the palette's margin
  const char* Caption;  // group caption before the colour count ("Gray Palette- ")
};
extern const std::array<TPaletteChoice, 9> PaletteChoices;
// The item text of a choice (0 .. 8) in the user's language, as the combo boxes show it.
QString PaletteChoiceText(int choice);
// The index of an item text (as designed or as shown), -1 when no item has it.
int PaletteChoiceIndex(const QString& item);

// The list of an item (0 .. 8), as colour texts.
QStringList PaletteColorTexts(int choice);
// The group caption after choosing an item: its caption and the palette's colour count.
QString PaletteGroupCaption(int choice, int colorCount);

QStringList DevelopersExpressPalette();  // 160 texts
QStringList JascPalette();               // 263 texts
// The 240 colours of hue and saturation of Base with lightness 1 .. 240, darkest first.
QStringList LightnessRamp(ie::TColor Base);
// The same, one text a line.
QString BuildLightnessRamp(ie::TColor Base);
// What each palette holds at start: the 16 basic colours and the first 129 named colours
// ("Alice Blue" to "Spring Green"), 145 texts.
QStringList SeedPaletteTexts();
constexpr int kSeedNamedColors = 129;

}  // namespace daubery
