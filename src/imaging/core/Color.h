#pragma once
// Colour values of the program: TColor is a 32-bit value with red in the low byte, then green,
// then blue. A high byte of 0xFF names desktop system colour n (the low byte), resolved to RGB
// through the Qt palette before it is shown or blended. clNone means "no colour".
#include <cstdint>

namespace ie {

using TColor = std::int32_t;

constexpr TColor clNone = 0x1FFFFFFF;
constexpr TColor clDefault = 0x20000000;

constexpr TColor RGBColor(int r, int g, int b) { return TColor((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16)); }
constexpr int GetRValue(TColor c) { return c & 0xFF; }
constexpr int GetGValue(TColor c) { return (c >> 8) & 0xFF; }
constexpr int GetBValue(TColor c) { return (c >> 16) & 0xFF; }

constexpr TColor clBlack = RGBColor(0, 0, 0);
constexpr TColor clWhite = RGBColor(255, 255, 255);
constexpr TColor clRed = RGBColor(255, 0, 0);
constexpr TColor clLime = RGBColor(0, 255, 0);
constexpr TColor clGreen = RGBColor(0, 128, 0);
constexpr TColor clBlue = RGBColor(0, 0, 255);
constexpr TColor clYellow = RGBColor(255, 255, 0);
constexpr TColor clSilver = RGBColor(192, 192, 192);
constexpr TColor clGray = RGBColor(128, 128, 128);
constexpr TColor clFuchsia = RGBColor(255, 0, 255);
constexpr TColor clAqua = RGBColor(0, 255, 255);
constexpr TColor clNavy = RGBColor(0, 0, 128);
constexpr TColor clMaroon = RGBColor(128, 0, 0);
constexpr TColor clOlive = RGBColor(128, 128, 0);
constexpr TColor clPurple = RGBColor(128, 0, 128);
constexpr TColor clTeal = RGBColor(0, 128, 128);

// System colours (high byte 0xFF, index in the low byte).
constexpr TColor SystemColor(int n) { return TColor(0xFF000000u | unsigned(n)); }
constexpr TColor clScrollBar = SystemColor(0);
constexpr TColor clBackground = SystemColor(1);
constexpr TColor clActiveCaption = SystemColor(2);
constexpr TColor clWindow = SystemColor(5);
constexpr TColor clWindowText = SystemColor(8);
constexpr TColor clHighlight = SystemColor(13);
constexpr TColor clHighlightText = SystemColor(14);
constexpr TColor clBtnFace = SystemColor(15);
constexpr TColor clBtnShadow = SystemColor(16);
constexpr TColor clGrayText = SystemColor(17);
constexpr TColor clBtnText = SystemColor(18);
constexpr TColor clBtnHighlight = SystemColor(20);

constexpr bool IsSystemColor(TColor c) { return (std::uint32_t(c) & 0xFF000000u) == 0xFF000000u; }

// Resolves a system colour to its current RGB value from the application palette (a fixed
// light palette without a running application); plain colours are returned unchanged.
TColor ColorToRGB(TColor c);

// One pixel of a 24-bit bitmap, in memory order blue, green, red.
struct TRGB {
  std::uint8_t b = 0, g = 0, r = 0;
  friend bool operator==(const TRGB&, const TRGB&) = default;
};

inline TRGB TColor2TRGB(TColor c) {
  c = ColorToRGB(c);
  return TRGB{std::uint8_t(GetBValue(c)), std::uint8_t(GetGValue(c)), std::uint8_t(GetRValue(c))};
}
constexpr TColor TRGB2TColor(TRGB p) { return RGBColor(p.r, p.g, p.b); }

// A pixel with its alpha, 255 = opaque.
struct TRGBA {
  std::uint8_t b = 0, g = 0, r = 0, a = 255;
  friend bool operator==(const TRGBA&, const TRGBA&) = default;
};

}  // namespace ie
