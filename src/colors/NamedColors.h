#pragma once
// The table of colour names, the colour texts of the program ("clRed", "$00D4F0FF") and the
// colour descriptions the palettes show: hex value, name, RGB, HSL and HSV.
#include <QString>
#include <array>

#include "imaging/core/Color.h"

namespace daubery {

struct TNamedColor {
  const char* Name;
  ie::TColor Color;
};

// 170 entries: 142 web colours in alphabetical order (with "Cyan" and "Magenta" beside "Aqua"
// and "Fuchsia", "Win 10 Blue", and a second "Medium Purple" after "Medium Sea Green"), then the
// 28 desktop system colours.
extern const std::array<TNamedColor, 170> NamedColors;
constexpr int kFirstSystemNamedColor = 142;

// The low, second and third byte of the value.
void SplitColorRGB(ie::TColor Color, int& R, int& G, int& B);
// Hue, saturation and lightness, each rounded from 240 x its share (so hue runs 0..240); a
// system colour is resolved first and Color keeps the resolved value.
void ColorToHSL240(ie::TColor& Color, int& H, int& S, int& L);
// The hue-lightness-saturation scale of the lightness ramps: hue 0..239, lightness and
// saturation 0..240, and back (grey levels of the way back stop at 240).
void ColorToHLS(ie::TColor Color, int& H, int& L, int& S);
ie::TColor ColorHLSToRGB(int H, int L, int S);
// HSV with each channel scaled to 0..99: hue 0..359, saturation and value 0..99.
void ColorToHSV99(ie::TColor Color, int& H, int& S, int& V);

// "$" and the resolved value in at least six upper-case hex digits ("$0000FF" is red).
QString ColorToHexText(ie::TColor Color);
// The name of the first table entry with exactly this value.
bool FindColorName(ie::TColor Color, QString& Name);
// The colour text of a value: its colour name ("clRed", "clSkyBlue", "clBtnFace", "clNone"), or
// "$" and eight hex digits.
QString ColorToString(ie::TColor Color);
// Reads a colour text: a colour name, "$" and hex digits, or a decimal number. Throws
// std::invalid_argument with the message "'<text>' is not a valid integer value" otherwise.
ie::TColor StringToColor(const QString& Text);
// The colour text without its "cl" ("SkyBlue"); hex texts as they are.
QString ColorToPlainName(ie::TColor Color);

// The hint of a palette cell: five lines separated by a carriage return, "Color: ", "Name: ",
// "RGB: ", "HSL: " and "HSV: " (system colours are described by their current value).
QString PaletteHintText(ie::TColor Color);

// A name of the table (FindColorName's) in the user's language, for showing it.
QString ColorNameText(const QString& Name);

}  // namespace daubery
