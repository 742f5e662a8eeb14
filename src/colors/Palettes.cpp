/*
 * Turns fixed tables, the named-colour table and computed lightness steps into lists of colour
 * texts. PaletteColorTexts is the dispatcher: an index into PaletteChoices picks the basic
 * colours, one of two assembled lists, or a ramp built from that entry's RampBase. The position of
 * an entry in PaletteChoices therefore decides which code runs, and PaletteChoiceIndex supplies
 * such an index from an item text. Nothing is cached, so each call builds its list anew.
 */
#include "colors/Palettes.h"

#include <QCoreApplication>
#include <cstring>

#include "colors/NamedColors.h"

namespace daubery {

using ie::TColor;

// Red sits in the low byte, so 0x000080 is maroon and 0x800000 is navy.
const std::array<TColor, 16> BasicColors = {0x000000, 0x000080, 0x008000, 0x008080, 0x800000, 0x800080,
                                            0x808000, 0xC0C0C0, 0x808080, 0x0000FF, 0x00FF00, 0x00FFFF,
                                            0xFF0000, 0xFF00FF, 0xFFFF00, 0xFFFFFF};

// Entries 0 to 2 are told apart by index in PaletteColorTexts, the rest by RampBase, so reordering
// them changes which list an item gives. QT_TRANSLATE_NOOP only marks the literals for the
// translation tools; the lookup happens later and must use the same context, "daubery::Palettes".
const std::array<TPaletteChoice, 9> PaletteChoices = {{
    {QT_TRANSLATE_NOOP("daubery::Palettes", "Default"), ie::clNone, 8,
     QT_TRANSLATE_NOOP("daubery::Palettes", "Default Palette: ")},
    {QT_TRANSLATE_NOOP("daubery::Palettes", "Developers Express"), ie::clNone, 3,
     QT_TRANSLATE_NOOP("daubery::Palettes", "Developers Express Palette- ")},
    {QT_TRANSLATE_NOOP("daubery::Palettes", "Jasc"), ie::clNone, 3,
     QT_TRANSLATE_NOOP("daubery::Palettes", "Jasc Palette- ")},
    {QT_TRANSLATE_NOOP("daubery::Palettes", "Gray"), 0x808080, 3,
     QT_TRANSLATE_NOOP("daubery::Palettes", "Gray Palette- ")},
    {QT_TRANSLATE_NOOP("daubery::Palettes", "Red"), 0x0000FF, 3,
     QT_TRANSLATE_NOOP("daubery::Palettes", "Red Palette- ")},
    {QT_TRANSLATE_NOOP("daubery::Palettes", "Green"), 0x008000, 3,
     QT_TRANSLATE_NOOP("daubery::Palettes", "Green Palette- ")},
    {QT_TRANSLATE_NOOP("daubery::Palettes", "Blue"), 0xFF0000, 3,
     QT_TRANSLATE_NOOP("daubery::Palettes", "Blue Palette- ")},
    {QT_TRANSLATE_NOOP("daubery::Palettes", "Brown"), 0x003E75, 3,
     QT_TRANSLATE_NOOP("daubery::Palettes", "Brown Palette- ")},
    {QT_TRANSLATE_NOOP("daubery::Palettes", "Yellow"), 0x00FFFF, 3,
     QT_TRANSLATE_NOOP("daubery::Palettes", "Yellow Palette- ")},
}};

namespace {

// These go into the list as they are, without passing through ColorToString, and in another order
// than BasicColors: gray comes before silver here.
const char* const kDevExpressNames[] = {"clBlack", "clMaroon",  "clGreen",  "clOlive", "clNavy", "clPurple",
                                        "clTeal",  "clGray",    "clSilver", "clRed",   "clLime", "clYellow",
                                        "clBlue",  "clFuchsia", "clAqua",   "clWhite"};
const char* const kJascNames[] = {"clBlack",  "clWhite", "clMaroon",  "clGreen",  "clOlive", "clNavy",
                                  "clPurple", "clTeal",  "clGray",    "clSilver", "clRed",   "clLime",
                                  "clYellow", "clBlue",  "clFuchsia", "clAqua"};

// The web colours the Developers Express list leaves out besides the basic ones.
const char* const kDevExpressSkipped[] = {
    "Cyan",   "Magenta",  "Medium Sea Green", "Navajo White", "Rosy Brown", "Royal Blue",
    "Sienna", "Sky Blue", "Win 10 Blue",      "Black",        "Maroon",     "Green",
    "Olive",  "Navy",     "Purple",           "Teal",         "Gray",       "Silver",
    "Red",    "Lime",     "Yellow",           "Blue",         "Fuchsia",    "Aqua",
    "White"};

// With the 16 names before them these make 263 texts. The bound is written out, so removing a
// value without lowering it leaves a zero at the end, which would show up as an extra "$000000".
const TColor kJascValues[247] = {
    0xF2F2F2, 0xE6E6E6, 0xDADADA, 0xCECECE, 0xC2C2C2, 0xB6B6B6, 0xAAAAAA, 0x9E9E9E, 0x929292, 0x868686, 0x7A7A7A,
    0x6E6E6E, 0x626262, 0x565656, 0x4A4A4A, 0x3E3E3E, 0xD4F0FF, 0xB1E2FF, 0x8ED4FF, 0x6BC6FF, 0x48B8FF, 0x25AAFF,
    0x00AAFF, 0x0092DC, 0x003E75, 0x003F77, 0x004079, 0x00417B, 0x00427D, 0x004380, 0x007AB9, 0x006296, 0x004A73,
    0x003250, 0xD4E3FF, 0xB1C7FF, 0x8EABFF, 0x6B8FFF, 0x4873FF, 0x2557FF, 0x0055FF, 0x0049DC, 0x003DB9, 0x003196,
    0x002573, 0x001950, 0xD4D4FF, 0xB1B1FF, 0x8E8EFF, 0x6B6BFF, 0x4848FF, 0x2525FF, 0x0000FE, 0x0000DC, 0x0000B9,
    0x000096, 0x000073, 0x000050, 0xE3D4FF, 0xC7B1FF, 0xAB8EFF, 0x8F6BFF, 0x7348FF, 0x5725FF, 0x5500FF, 0x4900DC,
    0x3D00B9, 0x310096, 0x250073, 0x190050, 0xF0D4FF, 0xE2B1FF, 0xD48EFF, 0xC66BFF, 0xB848FF, 0xAA25FF, 0xAA00FF,
    0x9200DC, 0x7A00B9, 0x620096, 0x4A0073, 0x320050, 0xFFD4FF, 0xFFB1FF, 0xFF8EFF, 0xFF6BFF, 0xFF48FF, 0xFF25FF,
    0xFE00FE, 0xDC00DC, 0xB900B9, 0x960096, 0x730073, 0x500050, 0xFFD4F0, 0xFFB1E2, 0xFF8ED4, 0xFF6BC6, 0xFF48B8,
    0xFF25AA, 0xFF00AA, 0xDC0092, 0xB9007A, 0x960062, 0x73004A, 0x500032, 0xFFD4E3, 0xFFB1C7, 0xFF8EAB, 0xFF6B8F,
    0xFF4873, 0xFF2557, 0xFF0055, 0xDC0049, 0xB9003D, 0x960031, 0x730025, 0x500019, 0xFFD4D4, 0xFFB1B1, 0xFF8E8E,
    0xFF6B6B, 0xFF4848, 0xFF2525, 0xFE0000, 0xDC0000, 0xB90000, 0x960000, 0x730000, 0x500000, 0xFFE3D4, 0xFFC7B1,
    0xFFAB8E, 0xFF8F6B, 0xFF7348, 0xFF5725, 0xFF5500, 0xDC4900, 0xB93D00, 0x963100, 0x732500, 0x501900, 0xFFF0D4,
    0xFFE2B1, 0xFFD48E, 0xFFC66B, 0xFFB848, 0xFFAA25, 0xFFAA00, 0xDC9200, 0xB97A00, 0x966200, 0x734A00, 0x503200,
    0xFFFFD4, 0xFFFFB1, 0xFFFF8E, 0xFFFF6B, 0xFFFF48, 0xFFFF25, 0xFEFE00, 0xDCDC00, 0xB9B900, 0x969600, 0x737300,
    0x505000, 0xF0FFD4, 0xE2FFB1, 0xD4FF8E, 0xC6FF6B, 0xB8FF48, 0xAAFF25, 0xAAFF00, 0x92DC00, 0x7AB900, 0x629600,
    0x4A7300, 0x325000, 0xE3FFD4, 0xC7FFB1, 0xABFF8E, 0x8FFF6B, 0x57FF25, 0x55FF00, 0x49DC00, 0x3DB900, 0x319600,
    0x257300, 0x195000, 0xD4FFD4, 0xB1FFB1, 0x8EFF8E, 0x6BFF6B, 0x48FF48, 0x25FF25, 0x00FE00, 0x00DC00, 0x00B900,
    0x009600, 0x007300, 0x005000, 0xD4FFE3, 0xB1FFC7, 0x8EFFAB, 0x6BFF8F, 0x48FF73, 0x25FF57, 0x00FF55, 0x00DC49,
    0x00B93D, 0x009631, 0x007325, 0x005019, 0xD4FFF0, 0xB1FFE2, 0x8EFFD4, 0x6BFFC6, 0x48FFB8, 0x25FFAA, 0x00FFAA,
    0x00DC92, 0x00B97A, 0x009662, 0x00734A, 0x005032, 0xE4FFFF, 0xD4FFFF, 0xC1FFFF, 0xB1FFFF, 0x9EFFFF, 0x8EFFFF,
    0x6EFFFF, 0x6DFFFF, 0x6CFFFF, 0x57FFFF, 0x4AFFFF, 0x49FFFF, 0x48FFFF, 0xACFFFF, 0x98FFFF, 0x84FFFF, 0x70FFFF,
    0x66FFFF, 0x52FFFF, 0x3EFFFF, 0x2AFFFF, 0x16FFFF,
};

// The unsigned cast prints a value with its top bit set as its bit pattern, not with a minus sign.
// 0xD4FF7F becomes "$00D4FF7F".
QString hex8(TColor c) {
  return QLatin1Char('$') + QString::number(std::uint32_t(c), 16).toUpper().rightJustified(8, QLatin1Char('0'));
}
// Six digits are a minimum: 0x0000FE gives "$0000FE", while a larger value keeps all its digits.
// The same colour from hex8 is a different text, which matters when texts are compared.
QString hex6(TColor c) {
  return QLatin1Char('$') + QString::number(std::uint32_t(c), 16).toUpper().rightJustified(6, QLatin1Char('0'));
}

}  // namespace

// The index is not checked, so it must be 0 to 8. Translating on each call lets the text follow
// the translator installed at that moment.
QString PaletteChoiceText(int choice) {
  return QCoreApplication::translate("daubery::Palettes", PaletteChoices[choice].Item);
}

// Both the untranslated and the translated text match, exactly and with case, so an item kept in
// its designed form is still found under another language.
int PaletteChoiceIndex(const QString& item) {
  for (int i = 0; i < int(PaletteChoices.size()); ++i)
    if (item == QLatin1String(PaletteChoices[i].Item) || item == PaletteChoiceText(i)) return i;
  // PaletteColorTexts turns -1 into an empty list, but the text and caption functions index the
  // table with it directly, so test for it before calling them.
  return -1;
}

// The 160 texts are 16 names, 116 web colours (142 less the 25 skipped names and one repeated
// Medium Purple) and 28 system colours.
QStringList DevelopersExpressPalette() {
  QStringList out;
  for (const char* n : kDevExpressNames) out << QString::fromLatin1(n);
  bool secondMediumPurple = false;
  for (int i = 0; i < kFirstSystemNamedColor; ++i) {
    const TNamedColor& e = NamedColors[i];
    // The table holds this name twice; the first one met is kept and the later one dropped.
    if (std::strcmp(e.Name, "Medium Purple") == 0) {
      if (secondMediumPurple) continue;
      secondMediumPurple = true;
    }
    bool skip = false;
    // Names are compared whole, spaces included, so a renamed table entry would slip past the skip
    // list and lengthen the palette.
    for (const char* s : kDevExpressSkipped) skip = skip || std::strcmp(e.Name, s) == 0;
    if (skip) continue;
    // Aquamarine takes a value fixed here, whatever its table entry holds.
    out << hex8(std::strcmp(e.Name, "Aquamarine") == 0 ? TColor(0xD4FF7F) : e.Color);
  }
  // System colours go through ColorToString to stay symbolic, such as "clBtnFace"; hex8 would
  // write a bare number.
  for (int i = kFirstSystemNamedColor; i < int(NamedColors.size()); ++i) out << ColorToString(NamedColors[i].Color);
  return out;
}

QStringList JascPalette() {
  QStringList out;
  for (const char* n : kJascNames) out << QString::fromLatin1(n);
  for (const TColor c : kJascValues) out << hex6(c);
  return out;
}

// Only hue and saturation of Base are used; its own lightness l is replaced by k. A gray base has
// no saturation, so its ramp stays gray. Starting at 1 gives exactly 240 steps.
QStringList LightnessRamp(TColor Base) {
  int h, l, s;
  ColorToHLS(Base, h, l, s);
  QStringList out;
  for (int k = 1; k <= 240; ++k) out << ColorToString(ColorHLSToRGB(h, k, s));
  return out;
}

// The newline only separates: 240 texts have 239 of them and none at the end.
QString BuildLightnessRamp(TColor Base) { return LightnessRamp(Base).join(QLatin1Char('\n')); }

QStringList PaletteColorTexts(int choice) {
  if (choice < 0 || choice >= int(PaletteChoices.size())) return {};
  if (choice == 0) {
    QStringList out;
    for (const TColor c : BasicColors) out << ColorToString(c);
    return out;
  }
  if (choice == 1) return DevelopersExpressPalette();
  if (choice == 2) return JascPalette();
  // Indexes 3 to 8 arrive here. A new list without a base colour needs its own branch above, or
  // clNone would be used as a ramp base.
  return LightnessRamp(PaletteChoices[choice].RampBase);
}

// The caption brings its own trailing space, so choice 3 with 240 colours gives "Gray Palette-
// 240". The index must be valid.
QString PaletteGroupCaption(int choice, int colorCount) {
  return QCoreApplication::translate("daubery::Palettes", PaletteChoices[choice].Caption) + QString::number(colorCount);
}

// Duplicates stay: black, for one, comes both from the basic colours and from the named ones.
QStringList SeedPaletteTexts() {
  QStringList out = PaletteColorTexts(0);
  for (int i = 0; i < kSeedNamedColors; ++i) out << ColorToString(NamedColors[i].Color);
  return out;
}

}  // namespace daubery
