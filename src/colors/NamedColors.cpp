/*
 * Gives colours their names and numbers: it finds a display name or a "cl" identifier for a colour
 * value, reads such identifiers and numbers back, and converts between RGB and the HSL, HLS and
 * HSV scales. Two tables feed the look-ups, one with translatable display names and one with
 * identifiers for stored texts. The conversions resolve system colours to RGB first and then share
 * one floating-point routine, except HSV, which works on small integers. The palette hint at the
 * end brings these together for one colour. The tables are constant, so no state is kept between
 * calls.
 */
#include "colors/NamedColors.h"

#include <QCoreApplication>
#include <cmath>
#include <stdexcept>

namespace daubery {

using ie::TColor;

// Values hold blue in the high byte and red in the low one: Blue is 0xFF0000 and Red 0x0000FF.
// Entries from 142 on are system colours, with 0xFF on top and the system index in the low byte,
// so Active Border ends in 0A, which is 10. Some values occur twice, such as Aqua and Cyan, and a
// search by value stops at the first, so the order matters. The names are only marked for
// translation here; ColorNameText translates them. The array size is explicit: with too few
// entries the rest would have null names.
const std::array<TNamedColor, 170> NamedColors = {{
    {QT_TRANSLATE_NOOP("daubery::NamedColors", "Alice Blue"), ie::TColor(0xFFF8F0)},               // 0
    {QT_TRANSLATE_NOOP("daubery::NamedColors", "Antique White"), ie::TColor(0xD7EBFA)},            // 1
    {QT_TRANSLATE_NOOP("daubery::NamedColors", "Aqua"), ie::TColor(0xFFFF00)},                     // 2
    {QT_TRANSLATE_NOOP("daubery::NamedColors", "Aquamarine"), ie::TColor(0x7FD4FF)},               // 3
    {QT_TRANSLATE_NOOP("daubery::NamedColors", "Azure"), ie::TColor(0xFFFFF0)},                    // 4
    {QT_TRANSLATE_NOOP("daubery::NamedColors", "Beige"), ie::TColor(0xDCF5F5)},                    // 5
    {QT_TRANSLATE_NOOP("daubery::NamedColors", "Bisque"), ie::TColor(0xC4E4FF)},                   // 6
    {QT_TRANSLATE_NOOP("daubery::NamedColors", "Black"), ie::TColor(0x000000)},                    // 7
    {QT_TRANSLATE_NOOP("daubery::NamedColors", "Blanched Almond"), ie::TColor(0xCDFFFF)},          // 8
    {QT_TRANSLATE_NOOP("daubery::NamedColors", "Blue"), ie::TColor(0xFF0000)},                     // 9
    {QT_TRANSLATE_NOOP("daubery::NamedColors", "Blue Violet"), ie::TColor(0xE22B8A)},              // 10
    {QT_TRANSLATE_NOOP("daubery::NamedColors", "Brown"), ie::TColor(0x2A2AA5)},                    // 11
    {QT_TRANSLATE_NOOP("daubery::NamedColors", "Burly Wood"), ie::TColor(0x87B8DE)},               // 12
    {QT_TRANSLATE_NOOP("daubery::NamedColors", "Cadet Blue"), ie::TColor(0xA09E5F)},               // 13
    {QT_TRANSLATE_NOOP("daubery::NamedColors", "Chartreuse"), ie::TColor(0x00FF7F)},               // 14
    {QT_TRANSLATE_NOOP("daubery::NamedColors", "Chocolate"), ie::TColor(0x1E69D2)},                // 15
    {QT_TRANSLATE_NOOP("daubery::NamedColors", "Coral"), ie::TColor(0x507FFF)},                    // 16
    {QT_TRANSLATE_NOOP("daubery::NamedColors", "Cornflower Blue"), ie::TColor(0xED9564)},          // 17
    {QT_TRANSLATE_NOOP("daubery::NamedColors", "Cornsilk"), ie::TColor(0xDCF8FF)},                 // 18
    {QT_TRANSLATE_NOOP("daubery::NamedColors", "Crimson"), ie::TColor(0x3C14DC)},                  // 19
    {QT_TRANSLATE_NOOP("daubery::NamedColors", "Cyan"), ie::TColor(0xFFFF00)},                     // 20
    {QT_TRANSLATE_NOOP("daubery::NamedColors", "Dark Blue"), ie::TColor(0x8B0000)},                // 21
    {QT_TRANSLATE_NOOP("daubery::NamedColors", "Dark Cyan"), ie::TColor(0x8B8B00)},                // 22
    {QT_TRANSLATE_NOOP("daubery::NamedColors", "Dark Goldenrod"), ie::TColor(0x0B86B8)},           // 23
    {QT_TRANSLATE_NOOP("daubery::NamedColors", "Dark Gray"), ie::TColor(0xA9A9A9)},                // 24
    {QT_TRANSLATE_NOOP("daubery::NamedColors", "Dark Green"), ie::TColor(0x006400)},               // 25
    {QT_TRANSLATE_NOOP("daubery::NamedColors", "Dark Khaki"), ie::TColor(0x6BB7BD)},               // 26
    {QT_TRANSLATE_NOOP("daubery::NamedColors", "Dark Magenta"), ie::TColor(0x8B008B)},             // 27
    {QT_TRANSLATE_NOOP("daubery::NamedColors", "Dark Olive Green"), ie::TColor(0x2F6B55)},         // 28
    {QT_TRANSLATE_NOOP("daubery::NamedColors", "Dark Orange"), ie::TColor(0x008CFF)},              // 29
    {QT_TRANSLATE_NOOP("daubery::NamedColors", "Dark Orchid"), ie::TColor(0xCC3299)},              // 30
    {QT_TRANSLATE_NOOP("daubery::NamedColors", "Dark Red"), ie::TColor(0x00008B)},                 // 31
    {QT_TRANSLATE_NOOP("daubery::NamedColors", "Dark Salmon"), ie::TColor(0x7A96E9)},              // 32
    {QT_TRANSLATE_NOOP("daubery::NamedColors", "Dark Sea Green"), ie::TColor(0x8FBC8F)},           // 33
    {QT_TRANSLATE_NOOP("daubery::NamedColors", "Dark Slate Blue"), ie::TColor(0x8B3D48)},          // 34
    {QT_TRANSLATE_NOOP("daubery::NamedColors", "Dark Slate Gray"), ie::TColor(0x4F4F2F)},          // 35
    {QT_TRANSLATE_NOOP("daubery::NamedColors", "Dark Turquoise"), ie::TColor(0xD1CE00)},           // 36
    {QT_TRANSLATE_NOOP("daubery::NamedColors", "Dark Violet"), ie::TColor(0xD30094)},              // 37
    {QT_TRANSLATE_NOOP("daubery::NamedColors", "Deep Pink"), ie::TColor(0x9314FF)},                // 38
    {QT_TRANSLATE_NOOP("daubery::NamedColors", "Deep Sky Blue"), ie::TColor(0xFFBF00)},            // 39
    {QT_TRANSLATE_NOOP("daubery::NamedColors", "Dim Gray"), ie::TColor(0x696969)},                 // 40
    {QT_TRANSLATE_NOOP("daubery::NamedColors", "Dodger Blue"), ie::TColor(0xFF901E)},              // 41
    {QT_TRANSLATE_NOOP("daubery::NamedColors", "Fire Brick"), ie::TColor(0x2222B2)},               // 42
    {QT_TRANSLATE_NOOP("daubery::NamedColors", "Floral White"), ie::TColor(0xF0FAFF)},             // 43
    {QT_TRANSLATE_NOOP("daubery::NamedColors", "Forest Green"), ie::TColor(0x228B22)},             // 44
    {QT_TRANSLATE_NOOP("daubery::NamedColors", "Fuchsia"), ie::TColor(0xFF00FF)},                  // 45
    {QT_TRANSLATE_NOOP("daubery::NamedColors", "Gainsboro"), ie::TColor(0xDCDCDC)},                // 46
    {QT_TRANSLATE_NOOP("daubery::NamedColors", "Ghost White"), ie::TColor(0xFFF8F8)},              // 47
    {QT_TRANSLATE_NOOP("daubery::NamedColors", "Gold"), ie::TColor(0x00D7FF)},                     // 48
    {QT_TRANSLATE_NOOP("daubery::NamedColors", "Goldenrod"), ie::TColor(0x20A5DA)},                // 49
    {QT_TRANSLATE_NOOP("daubery::NamedColors", "Gray"), ie::TColor(0x808080)},                     // 50
    {QT_TRANSLATE_NOOP("daubery::NamedColors", "Green"), ie::TColor(0x008000)},                    // 51
    {QT_TRANSLATE_NOOP("daubery::NamedColors", "Green Yellow"), ie::TColor(0x2FFFAD)},             // 52
    {QT_TRANSLATE_NOOP("daubery::NamedColors", "Honeydew"), ie::TColor(0xF0FFF0)},                 // 53
    {QT_TRANSLATE_NOOP("daubery::NamedColors", "Hot Pink"), ie::TColor(0xB469FF)},                 // 54
    {QT_TRANSLATE_NOOP("daubery::NamedColors", "Indian Red"), ie::TColor(0x5C5CCD)},               // 55
    {QT_TRANSLATE_NOOP("daubery::NamedColors", "Indigo"), ie::TColor(0x82004B)},                   // 56
    {QT_TRANSLATE_NOOP("daubery::NamedColors", "Ivory"), ie::TColor(0xF0F0FF)},                    // 57
    {QT_TRANSLATE_NOOP("daubery::NamedColors", "Khaki"), ie::TColor(0x8CE6F0)},                    // 58
    {QT_TRANSLATE_NOOP("daubery::NamedColors", "Lavender"), ie::TColor(0xFAE6E6)},                 // 59
    {QT_TRANSLATE_NOOP("daubery::NamedColors", "Lavender Blush"), ie::TColor(0xF5F0FF)},           // 60
    {QT_TRANSLATE_NOOP("daubery::NamedColors", "Lawn Green"), ie::TColor(0x00FC7C)},               // 61
    {QT_TRANSLATE_NOOP("daubery::NamedColors", "Lemon Chiffon"), ie::TColor(0xCDFAFF)},            // 62
    {QT_TRANSLATE_NOOP("daubery::NamedColors", "Light Blue"), ie::TColor(0xE6D8AD)},               // 63
    {QT_TRANSLATE_NOOP("daubery::NamedColors", "Light Coral"), ie::TColor(0x8080F0)},              // 64
    {QT_TRANSLATE_NOOP("daubery::NamedColors", "Light Cyan"), ie::TColor(0xFFFFE0)},               // 65
    {QT_TRANSLATE_NOOP("daubery::NamedColors", "Light Goldenrod Yellow"), ie::TColor(0xD2FAFA)},   // 66
    {QT_TRANSLATE_NOOP("daubery::NamedColors", "Light Green"), ie::TColor(0x90EE90)},              // 67
    {QT_TRANSLATE_NOOP("daubery::NamedColors", "Light Grey"), ie::TColor(0xD3D3D3)},               // 68
    {QT_TRANSLATE_NOOP("daubery::NamedColors", "Light Pink"), ie::TColor(0xC1B6FF)},               // 69
    {QT_TRANSLATE_NOOP("daubery::NamedColors", "Light Salmon"), ie::TColor(0x7AA0FF)},             // 70
    {QT_TRANSLATE_NOOP("daubery::NamedColors", "Light Sea Green"), ie::TColor(0xAAB220)},          // 71
    {QT_TRANSLATE_NOOP("daubery::NamedColors", "Light Sky Blue"), ie::TColor(0xFACE87)},           // 72
    {QT_TRANSLATE_NOOP("daubery::NamedColors", "Light Slate Gray"), ie::TColor(0x998877)},         // 73
    {QT_TRANSLATE_NOOP("daubery::NamedColors", "Light Steel Blue"), ie::TColor(0xDEC4B0)},         // 74
    {QT_TRANSLATE_NOOP("daubery::NamedColors", "Light Yellow"), ie::TColor(0xE0FFFF)},             // 75
    {QT_TRANSLATE_NOOP("daubery::NamedColors", "Lime"), ie::TColor(0x00FF00)},                     // 76
    {QT_TRANSLATE_NOOP("daubery::NamedColors", "Lime Green"), ie::TColor(0x32CD32)},               // 77
    {QT_TRANSLATE_NOOP("daubery::NamedColors", "Linen"), ie::TColor(0xE6F0FA)},                    // 78
    {QT_TRANSLATE_NOOP("daubery::NamedColors", "Magenta"), ie::TColor(0xFF00FF)},                  // 79
    {QT_TRANSLATE_NOOP("daubery::NamedColors", "Maroon"), ie::TColor(0x000080)},                   // 80
    {QT_TRANSLATE_NOOP("daubery::NamedColors", "Medium Aquamarine"), ie::TColor(0xAACD66)},        // 81
    {QT_TRANSLATE_NOOP("daubery::NamedColors", "Medium Blue"), ie::TColor(0xCD0000)},              // 82
    {QT_TRANSLATE_NOOP("daubery::NamedColors", "Medium Orchid"), ie::TColor(0xD355BA)},            // 83
    {QT_TRANSLATE_NOOP("daubery::NamedColors", "Medium Purple"), ie::TColor(0xDB7093)},            // 84
    {QT_TRANSLATE_NOOP("daubery::NamedColors", "Medium Sea Green"), ie::TColor(0x71B33C)},         // 85
    {QT_TRANSLATE_NOOP("daubery::NamedColors", "Medium Purple"), ie::TColor(0xDB7093)},            // 86
    {QT_TRANSLATE_NOOP("daubery::NamedColors", "Medium Slate Blue"), ie::TColor(0xEE687B)},        // 87
    {QT_TRANSLATE_NOOP("daubery::NamedColors", "Medium Spring Green"), ie::TColor(0x9AFA00)},      // 88
    {QT_TRANSLATE_NOOP("daubery::NamedColors", "Medium Turquoise"), ie::TColor(0xCCD148)},         // 89
    {QT_TRANSLATE_NOOP("daubery::NamedColors", "Medium Violet Red"), ie::TColor(0x8515C7)},        // 90
    {QT_TRANSLATE_NOOP("daubery::NamedColors", "Midnight Blue"), ie::TColor(0x701919)},            // 91
    {QT_TRANSLATE_NOOP("daubery::NamedColors", "Mint Cream"), ie::TColor(0xFAFFF5)},               // 92
    {QT_TRANSLATE_NOOP("daubery::NamedColors", "Misty Rose"), ie::TColor(0xE1E4FF)},               // 93
    {QT_TRANSLATE_NOOP("daubery::NamedColors", "Moccasin"), ie::TColor(0xB5E4FF)},                 // 94
    {QT_TRANSLATE_NOOP("daubery::NamedColors", "Navajo White"), ie::TColor(0xADDEFF)},             // 95
    {QT_TRANSLATE_NOOP("daubery::NamedColors", "Navy"), ie::TColor(0x800000)},                     // 96
    {QT_TRANSLATE_NOOP("daubery::NamedColors", "Old Lace"), ie::TColor(0xE6F5FD)},                 // 97
    {QT_TRANSLATE_NOOP("daubery::NamedColors", "Olive"), ie::TColor(0x008080)},                    // 98
    {QT_TRANSLATE_NOOP("daubery::NamedColors", "Olive Drab"), ie::TColor(0x238E6B)},               // 99
    {QT_TRANSLATE_NOOP("daubery::NamedColors", "Orange"), ie::TColor(0x00A5FF)},                   // 100
    {QT_TRANSLATE_NOOP("daubery::NamedColors", "Orange Red"), ie::TColor(0x0045FF)},               // 101
    {QT_TRANSLATE_NOOP("daubery::NamedColors", "Orchid"), ie::TColor(0xD670DA)},                   // 102
    {QT_TRANSLATE_NOOP("daubery::NamedColors", "Pale Goldenrod"), ie::TColor(0xAAE8EE)},           // 103
    {QT_TRANSLATE_NOOP("daubery::NamedColors", "Pale Green"), ie::TColor(0x98FB98)},               // 104
    {QT_TRANSLATE_NOOP("daubery::NamedColors", "Pale Turquoise"), ie::TColor(0xEEEEAF)},           // 105
    {QT_TRANSLATE_NOOP("daubery::NamedColors", "Pale Violet Red"), ie::TColor(0x9370DB)},          // 106
    {QT_TRANSLATE_NOOP("daubery::NamedColors", "Papaya Whip"), ie::TColor(0xD5EFFF)},              // 107
    {QT_TRANSLATE_NOOP("daubery::NamedColors", "Peach Puff"), ie::TColor(0xBDDBFF)},               // 108
    {QT_TRANSLATE_NOOP("daubery::NamedColors", "Peru"), ie::TColor(0x3F85CD)},                     // 109
    {QT_TRANSLATE_NOOP("daubery::NamedColors", "Pink"), ie::TColor(0xCBC0FF)},                     // 110
    {QT_TRANSLATE_NOOP("daubery::NamedColors", "Plum"), ie::TColor(0xDDA0DD)},                     // 111
    {QT_TRANSLATE_NOOP("daubery::NamedColors", "Powder Blue"), ie::TColor(0xE6E0B0)},              // 112
    {QT_TRANSLATE_NOOP("daubery::NamedColors", "Purple"), ie::TColor(0x800080)},                   // 113
    {QT_TRANSLATE_NOOP("daubery::NamedColors", "Red"), ie::TColor(0x0000FF)},                      // 114
    {QT_TRANSLATE_NOOP("daubery::NamedColors", "Rosy Brown"), ie::TColor(0x8F8FBC)},               // 115
    {QT_TRANSLATE_NOOP("daubery::NamedColors", "Royal Blue"), ie::TColor(0xE16941)},               // 116
    {QT_TRANSLATE_NOOP("daubery::NamedColors", "Saddle Brown"), ie::TColor(0x13458B)},             // 117
    {QT_TRANSLATE_NOOP("daubery::NamedColors", "Salmon"), ie::TColor(0x7280FA)},                   // 118
    {QT_TRANSLATE_NOOP("daubery::NamedColors", "Sandy Brown"), ie::TColor(0x60A4F4)},              // 119
    {QT_TRANSLATE_NOOP("daubery::NamedColors", "Sea Green"), ie::TColor(0x578B2E)},                // 120
    {QT_TRANSLATE_NOOP("daubery::NamedColors", "Seashell"), ie::TColor(0xEEF5FF)},                 // 121
    {QT_TRANSLATE_NOOP("daubery::NamedColors", "Sienna"), ie::TColor(0x2D52A0)},                   // 122
    {QT_TRANSLATE_NOOP("daubery::NamedColors", "Silver"), ie::TColor(0xC0C0C0)},                   // 123
    {QT_TRANSLATE_NOOP("daubery::NamedColors", "Sky Blue"), ie::TColor(0xEBCE87)},                 // 124
    {QT_TRANSLATE_NOOP("daubery::NamedColors", "Slate Blue"), ie::TColor(0xCD5A6A)},               // 125
    {QT_TRANSLATE_NOOP("daubery::NamedColors", "Slate Gray"), ie::TColor(0x908070)},               // 126
    {QT_TRANSLATE_NOOP("daubery::NamedColors", "Snow"), ie::TColor(0xFAFAFF)},                     // 127
    {QT_TRANSLATE_NOOP("daubery::NamedColors", "Spring Green"), ie::TColor(0x7FFF00)},             // 128
    {QT_TRANSLATE_NOOP("daubery::NamedColors", "Steel Blue"), ie::TColor(0xB48246)},               // 129
    {QT_TRANSLATE_NOOP("daubery::NamedColors", "Tan"), ie::TColor(0x8CB4D2)},                      // 130
    {QT_TRANSLATE_NOOP("daubery::NamedColors", "Teal"), ie::TColor(0x808000)},                     // 131
    {QT_TRANSLATE_NOOP("daubery::NamedColors", "Thistle"), ie::TColor(0xD8BFD8)},                  // 132
    {QT_TRANSLATE_NOOP("daubery::NamedColors", "Tomato"), ie::TColor(0x4763FD)},                   // 133
    {QT_TRANSLATE_NOOP("daubery::NamedColors", "Turquoise"), ie::TColor(0xD0E040)},                // 134
    {QT_TRANSLATE_NOOP("daubery::NamedColors", "Violet"), ie::TColor(0xEE82EE)},                   // 135
    {QT_TRANSLATE_NOOP("daubery::NamedColors", "Wheat"), ie::TColor(0xB3DEF5)},                    // 136
    {QT_TRANSLATE_NOOP("daubery::NamedColors", "White"), ie::TColor(0xFFFFFF)},                    // 137
    {QT_TRANSLATE_NOOP("daubery::NamedColors", "White Smoke"), ie::TColor(0xF5F5F5)},              // 138
    {QT_TRANSLATE_NOOP("daubery::NamedColors", "Win 10 Blue"), ie::TColor(0xB8824D)},              // 139
    {QT_TRANSLATE_NOOP("daubery::NamedColors", "Yellow"), ie::TColor(0x00FFFF)},                   // 140
    {QT_TRANSLATE_NOOP("daubery::NamedColors", "Yellow Green"), ie::TColor(0x32CD9A)},             // 141
    {QT_TRANSLATE_NOOP("daubery::NamedColors", "Active Border"), ie::TColor(0xFF00000A)},          // 142
    {QT_TRANSLATE_NOOP("daubery::NamedColors", "Active Caption"), ie::TColor(0xFF000002)},         // 143
    {QT_TRANSLATE_NOOP("daubery::NamedColors", "Appwork Space"), ie::TColor(0xFF00000C)},          // 144
    {QT_TRANSLATE_NOOP("daubery::NamedColors", "Background"), ie::TColor(0xFF000001)},             // 145
    {QT_TRANSLATE_NOOP("daubery::NamedColors", "Button Face"), ie::TColor(0xFF00000F)},            // 146
    {QT_TRANSLATE_NOOP("daubery::NamedColors", "Button Highlight"), ie::TColor(0xFF000014)},       // 147
    {QT_TRANSLATE_NOOP("daubery::NamedColors", "Button Shadow"), ie::TColor(0xFF000010)},          // 148
    {QT_TRANSLATE_NOOP("daubery::NamedColors", "Button Text"), ie::TColor(0xFF000012)},            // 149
    {QT_TRANSLATE_NOOP("daubery::NamedColors", "Caption Text"), ie::TColor(0xFF000009)},           // 150
    {QT_TRANSLATE_NOOP("daubery::NamedColors", "Gray Text"), ie::TColor(0xFF000011)},              // 151
    {QT_TRANSLATE_NOOP("daubery::NamedColors", "Highlight"), ie::TColor(0xFF00000D)},              // 152
    {QT_TRANSLATE_NOOP("daubery::NamedColors", "Highlight Text"), ie::TColor(0xFF00000E)},         // 153
    {QT_TRANSLATE_NOOP("daubery::NamedColors", "Inactive Border"), ie::TColor(0xFF00000B)},        // 154
    {QT_TRANSLATE_NOOP("daubery::NamedColors", "Inactive Caption"), ie::TColor(0xFF000003)},       // 155
    {QT_TRANSLATE_NOOP("daubery::NamedColors", "Inactive Caption Text"), ie::TColor(0xFF000013)},  // 156
    {QT_TRANSLATE_NOOP("daubery::NamedColors", "Info Background"), ie::TColor(0xFF000018)},        // 157
    {QT_TRANSLATE_NOOP("daubery::NamedColors", "Info Text"), ie::TColor(0xFF000017)},              // 158
    {QT_TRANSLATE_NOOP("daubery::NamedColors", "Menu"), ie::TColor(0xFF000004)},                   // 159
    {QT_TRANSLATE_NOOP("daubery::NamedColors", "Menu Text"), ie::TColor(0xFF000007)},              // 160
    {QT_TRANSLATE_NOOP("daubery::NamedColors", "Scrollbar"), ie::TColor(0xFF000000)},              // 161
    {QT_TRANSLATE_NOOP("daubery::NamedColors", "Threed Dark Shadow"), ie::TColor(0xFF000015)},     // 162
    {QT_TRANSLATE_NOOP("daubery::NamedColors", "Threed Face"), ie::TColor(0xFF00000F)},            // 163
    {QT_TRANSLATE_NOOP("daubery::NamedColors", "Threed Highlight"), ie::TColor(0xFF00000E)},       // 164
    {QT_TRANSLATE_NOOP("daubery::NamedColors", "Threed Light Shadow"), ie::TColor(0xFF000016)},    // 165
    {QT_TRANSLATE_NOOP("daubery::NamedColors", "Threed Shadow"), ie::TColor(0xFF000010)},          // 166
    {QT_TRANSLATE_NOOP("daubery::NamedColors", "Window"), ie::TColor(0xFF000005)},                 // 167
    {QT_TRANSLATE_NOOP("daubery::NamedColors", "Window Frame"), ie::TColor(0xFF000006)},           // 168
    {QT_TRANSLATE_NOOP("daubery::NamedColors", "Window Text"), ie::TColor(0xFF000008)},            // 169
}};

namespace {

// One identifier and its value, searched in both directions: ColorToString goes from value to
// name, StringToColor from name to value. System colours are entered by index, and index 25 has no
// identifier. Each name in the table must start with "cl", because ColorToPlainName cuts off the
// first two characters.
struct ColorIdent {
  TColor value;
  const char* name;
};

// The colour names of colour texts.
constexpr ColorIdent kIdents[] = {
    {0x000000, "clBlack"},
    {0x000080, "clMaroon"},
    {0x008000, "clGreen"},
    {0x008080, "clOlive"},
    {0x800000, "clNavy"},
    {0x800080, "clPurple"},
    {0x808000, "clTeal"},
    {0x808080, "clGray"},
    {0xC0C0C0, "clSilver"},
    {0x0000FF, "clRed"},
    {0x00FF00, "clLime"},
    {0x00FFFF, "clYellow"},
    {0xFF0000, "clBlue"},
    {0xFF00FF, "clFuchsia"},
    {0xFFFF00, "clAqua"},
    {0xFFFFFF, "clWhite"},
    {0xC0DCC0, "clMoneyGreen"},
    {0xF0CAA6, "clSkyBlue"},
    {0xF0FBFF, "clCream"},
    {0xA4A0A0, "clMedGray"},
    {ie::SystemColor(0), "clScrollBar"},
    {ie::SystemColor(1), "clBackground"},
    {ie::SystemColor(2), "clActiveCaption"},
    {ie::SystemColor(3), "clInactiveCaption"},
    {ie::SystemColor(4), "clMenu"},
    {ie::SystemColor(5), "clWindow"},
    {ie::SystemColor(6), "clWindowFrame"},
    {ie::SystemColor(7), "clMenuText"},
    {ie::SystemColor(8), "clWindowText"},
    {ie::SystemColor(9), "clCaptionText"},
    {ie::SystemColor(10), "clActiveBorder"},
    {ie::SystemColor(11), "clInactiveBorder"},
    {ie::SystemColor(12), "clAppWorkSpace"},
    {ie::SystemColor(13), "clHighlight"},
    {ie::SystemColor(14), "clHighlightText"},
    {ie::SystemColor(15), "clBtnFace"},
    {ie::SystemColor(16), "clBtnShadow"},
    {ie::SystemColor(17), "clGrayText"},
    {ie::SystemColor(18), "clBtnText"},
    {ie::SystemColor(19), "clInactiveCaptionText"},
    {ie::SystemColor(20), "clBtnHighlight"},
    {ie::SystemColor(21), "cl3DDkShadow"},
    {ie::SystemColor(22), "cl3DLight"},
    {ie::SystemColor(23), "clInfoText"},
    {ie::SystemColor(24), "clInfoBk"},
    {ie::SystemColor(26), "clHotLight"},
    {ie::SystemColor(27), "clGradientActiveCaption"},
    {ie::SystemColor(28), "clGradientInactiveCaption"},
    {ie::SystemColor(29), "clMenuHighlight"},
    {ie::SystemColor(30), "clMenuBar"},
    {ie::clNone, "clNone"},
    {ie::clDefault, "clDefault"},
};

// Rounded to the nearest integer, halves to the even neighbour.
int rnd(double v) { return int(std::nearbyint(v)); }

// The hue is a fraction of the full circle, with red at 0, green at 1/3 and blue at 2/3. For
// greys, hue and saturation keep their zero defaults.
struct HLS {
  double h = 0, l = 0, s = 0;  // 0..1
};

// Expects plain RGB; a system colour must go through ColorToRGB first, as both callers do. Orange
// Red, 255, 69, 0, gives a lightness of 0.5, a saturation of 1 and a hue of (69/255)/6, about
// 0.045.
HLS toHLS(TColor c) {
  const double r = ie::GetRValue(c) / 255.0, g = ie::GetGValue(c) / 255.0, b = ie::GetBValue(c) / 255.0;
  const double mx = std::max({r, g, b}), mn = std::min({r, g, b});
  HLS out;
  out.l = (mx + mn) / 2;
  // Grey, black and white leave here. This also keeps the divisions below from having a zero
  // divisor.
  if (mx == mn) return out;
  const double d = mx - mn;
  // Saturation is the spread relative to the widest spread possible at this lightness. Dark Red,
  // 139, 0, 0, has l of about 0.27 and gives 0.545/0.545 = 1; Light Pink, 255, 182, 193, has l of
  // about 0.86 and gives 0.286/(2 - 1.714) = 1 too.
  out.s = out.l < 0.5 ? d / (mx + mn) : d / (2 - mx - mn);
  double h;
  // The largest channel picks the third of the circle, and the other two shift the hue by up to
  // one sixth to either side. Comparing doubles for equality is exact here, as mx is a copy of one
  // of them. On a tie both branches agree: yellow gives 1 from the red branch and would give -1 +
  // 2 = 1 from the green one.
  if (r == mx)
    h = (g - b) / d;
  else if (g == mx)
    h = (b - r) / d + 2;
  else
    h = (r - g) / d + 4;
  h /= 6;
  // Reds that lean towards blue come out negative and move to the end of the circle. Crimson, 220,
  // 20, 60, gives -0.2/6, about -0.033, and so becomes 0.967.
  if (h < 0) h += 1;
  out.h = h;
  return out;
}

}  // namespace

// Takes the bytes as they are. A system colour is not resolved, so its index would be taken for a
// channel value; the caller has to use ColorToRGB before, as PaletteHintText does.
void SplitColorRGB(TColor Color, int& R, int& G, int& B) {
  R = ie::GetRValue(Color);
  G = ie::GetGValue(Color);
  B = ie::GetBValue(Color);
}

// Color is also an output: the caller's variable is replaced by the resolved RGB value. Note the
// order of the results, H, S, L, where ColorToHLS returns H, L, S; all are ints, so a swap
// compiles without complaint.
void ColorToHSL240(TColor& Color, int& H, int& S, int& L) {
  Color = ie::ColorToRGB(Color);
  const HLS v = toHLS(Color);
  // The hue of toHLS stays below 1, but it can still round up to 240, which is the same red as 0.
  // Orange Red gives H 11 (10.8 rounded), S 240 and L 120.
  H = rnd(240 * v.h);
  S = rnd(240 * v.s);
  L = rnd(240 * v.l);
}

// The counterpart of ColorHLSToRGB. The hue is scaled by 239 and the other two by 240, and the
// reverse function divides by the same numbers, so the scales must be changed together. They also
// differ from ColorToHSL240, whose hue runs to 240, so its results should not be passed to
// ColorHLSToRGB.
void ColorToHLS(TColor Color, int& H, int& L, int& S) {
  const HLS v = toHLS(ie::ColorToRGB(Color));
  // Rounding to whole steps loses precision, so a round trip need not be exact. Lime has the hue
  // 1/3, or 79.67, stored as 80; converted back with L 120 and S 240 it gives 0, 255, 2.
  H = rnd(239 * v.h);
  S = rnd(240 * v.s);
  L = rnd(240 * v.l);
}

TColor ColorHLSToRGB(int H, int L, int S) {
  // L and S are limited to 0..240, while H is taken as it comes, since the helper below wraps any
  // hue around the circle, negative ones included.
  const double l = std::clamp(L, 0, 240) / 240.0, s = std::clamp(S, 0, 240) / 240.0, h = H / 239.0;
  if (s == 0) {
    const int v = rnd(240 * l);
    return ie::RGBColor(v, v, v);
  }
  // q is the level of the strongest channel and p that of the weakest; they lie evenly around l.
  // With l 0.5 and s 1 they are 1 and 0, and with l 0.5 and s 0.5 they are 0.75 and 0.25.
  const double q = l <= 0.5 ? l * (1 + s) : l + s - l * s;
  const double p = 2 * l - q;
  // Level of one channel at position t on the circle, as 0..255. The loops bring t into 0..1
  // first, which is needed even for a valid hue, because the callers below add or subtract a
  // third.
  auto f = [&](double t) {
    while (t < 0) t += 1;
    while (t > 1) t -= 1;
    // Over one turn a channel rises from p to q in the first sixth, stays at q up to one half,
    // falls back to p by two thirds and stays there for the rest. The tests rely on their order,
    // each assuming that the earlier ones failed.
    double v;
    if (6 * t < 1)
      v = p + (q - p) * 6 * t;
    else if (2 * t < 1)
      v = q;
    else if (3 * t < 2)
      v = p + (q - p) * (2.0 / 3 - t) * 6;
    else
      v = p;
    // Guards against a result just outside the byte range from floating-point error.
    return std::clamp(rnd(255 * v), 0, 255);
  };
  // The three channels follow the same curve, a third of a turn apart. For H 0, L 120, S 240 red
  // is read at 1/3 and gets q, green at 0 gets p, and blue at -1/3 wraps to 2/3 and gets p: 255,
  // 0, 0.
  return ie::RGBColor(f(h + 1.0 / 3), f(h), f(h - 1.0 / 3));
}

// Hue in degrees, 0..359; saturation and value 0..99. The channels are reduced to 0..99 before
// anything else and the rest is integer arithmetic, so close colours can share a result. Orange,
// 255, 165, 0, becomes 99, 64, 0 and gives H 38 (3840/99 cut down), S 99 and V 99.
void ColorToHSV99(TColor Color, int& H, int& S, int& V) {
  const TColor c = ie::ColorToRGB(Color);
  const int r = rnd(ie::GetRValue(c) / 255.0 * 99), g = rnd(ie::GetGValue(c) / 255.0 * 99),
            b = rnd(ie::GetBValue(c) / 255.0 * 99);
  const int mx = std::max({r, g, b}), mn = std::min({r, g, b});
  V = mx;
  // Black would divide by zero, so it gets saturation 0 directly.
  S = mx == 0 ? 0 : (mx - mn) * 99 / mx;
  H = 0;
  // Since mx is at most 99, a difference of even 1 gives a saturation of at least 1. S is
  // therefore 0 only when all three reduced channels are equal, and this return keeps d from being
  // zero in the divisions below.
  if (S == 0) return;
  const int d = mx - mn;
  // The multiplication by 60 must come before the division; the other way round, integer division
  // would leave just multiples of 60.
  if (r == mx)
    H = (g - b) * 60 / d;
  else if (g == mx)
    H = (b - r) * 60 / d + 120;
  else
    H = (r - g) * 60 / d + 240;
  // Only the red branch can go below zero. Crimson, reduced to 85, 8, 23, gives -900/77, cut
  // towards zero to -11, and so 349.
  if (H < 0) H += 360;
}

// At least six hexadecimal digits after "$", in the order blue, green, red: Orange Red is
// "$0045FF", not the "FF4500" of web notation. A system colour shows the value it resolves to.
QString ColorToHexText(TColor Color) {
  const TColor c = ie::ColorToRGB(Color);
  return QLatin1Char('$') + QString::number(std::uint32_t(c), 16).toUpper().rightJustified(6, QLatin1Char('0'));
}

// Finds exact matches only, never the nearest colour. Name receives the English table name, to be
// passed to ColorNameText for display, and stays untouched when nothing matches. For 0xFFFF00 the
// answer is Aqua, as it comes before Cyan. System colours match their own entries only if passed
// in unresolved.
bool FindColorName(TColor Color, QString& Name) {
  for (const TNamedColor& e : NamedColors)
    if (e.Color == Color) {
      Name = QString::fromLatin1(e.Name);
      return true;
    }
  return false;
}

// Unlike ColorToHexText, this does not resolve system colours, so they keep their identity in the
// text and StringToColor can restore it. Values without an identifier get eight digits, which
// leaves room for the high byte: Orange Red is "$000045FF".
QString ColorToString(TColor Color) {
  for (const ColorIdent& i : kIdents)
    if (i.value == Color) return QString::fromLatin1(i.name);
  return QLatin1Char('$') + QString::number(std::uint32_t(Color), 16).toUpper().rightJustified(8, QLatin1Char('0'));
}

// Reads what ColorToString writes, and more: identifiers in any case, hexadecimal after "$" or
// "0x", and plain decimal, with spaces around them ignored. "clred", "$FF" and "255" all give red,
// as the low byte is red. Display names such as "Orange Red" are not understood.
TColor StringToColor(const QString& Text) {
  const QString t = Text.trimmed();
  for (const ColorIdent& i : kIdents)
    if (t.compare(QLatin1String(i.name), Qt::CaseInsensitive) == 0) return i.value;
  bool ok = false;
  // 64 bits hold both the negative numbers and the full unsigned 32-bit range, so the range can be
  // checked after parsing.
  qlonglong v = 0;
  if (t.startsWith(QLatin1Char('$')))
    v = t.mid(1).toLongLong(&ok, 16);
  else if (t.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
    v = t.mid(2).toLongLong(&ok, 16);
  else
    v = t.toLongLong(&ok, 10);
  // Empty text, a lone "$" and trailing letters fail to parse and end here as well. Callers must
  // be ready for std::invalid_argument; the message quotes the text as given, before trimming.
  if (!ok || v < -2147483648LL || v > 0xFFFFFFFFLL)
    throw std::invalid_argument(("'" + Text + "' is not a valid integer value").toStdString());
  // A negative number wraps to its 32-bit pattern, so a system colour written as a signed integer
  // is accepted: -16777201 becomes 0xFF00000F, the value of Button Face.
  return TColor(std::uint32_t(v));
}

// "clRed" becomes "Red". Hexadecimal text passes unchanged, because "L" is no hexadecimal digit
// and "cl" therefore cannot occur in it.
QString ColorToPlainName(TColor Color) {
  const QString s = ColorToString(Color);
  return s.contains(QLatin1String("cl"), Qt::CaseInsensitive) ? s.mid(2) : s;
}

// Name must be the English source text from the table, and the context must equal the one in the
// table's QT_TRANSLATE_NOOP marks, or the look-up misses. Without a translation Qt returns the
// source text.
QString ColorNameText(const QString& Name) {
  return QCoreApplication::translate("daubery::NamedColors", Name.toUtf8().constData());
}

// Five parts joined by carriage returns, with none after the last. Orange Red shows $0045FF, its
// name, RGB 255, 69, 0, HSL 11, 240, 120 and HSV 16, 99, 99.
QString PaletteHintText(TColor Color) {
  // Resolved before anything else, because SplitColorRGB does not do it and the name should belong
  // to the RGB value shown.
  TColor c = ie::ColorToRGB(Color);
  int r, g, b, h, s, l, hv, sv, vv;
  SplitColorRGB(c, r, g, b);
  ColorToHSL240(c, h, s, l);
  ColorToHSV99(c, hv, sv, vv);
  QString name;
  // The display names come first, translated. The fallback covers colours known only by an
  // identifier, such as 0xC0DCC0, shown as "MoneyGreen" without translation; any other colour
  // shows its eight-digit number as its name.
  if (FindColorName(c, name))
    name = ColorNameText(name);
  else
    name = ColorToPlainName(c);
  const QString cr = QStringLiteral("\r");
  // Each chained arg call fills the lowest numbered marker still left, so the order of the calls
  // has to follow the numbers, while a translation may move the markers about.
  return QCoreApplication::translate("daubery::PaletteHintText", "Color: %1").arg(ColorToHexText(c)) + cr +
         QCoreApplication::translate("daubery::PaletteHintText", "Name: %1").arg(name) + cr +
         QCoreApplication::translate("daubery::PaletteHintText", "RGB: (R) %1 (G) %2 (B) %3").arg(r).arg(g).arg(b) +
         cr +
         QCoreApplication::translate("daubery::PaletteHintText", "HSL: (H) %1 (S) %2 (L) %3").arg(h).arg(s).arg(l) +
         cr +
         QCoreApplication::translate("daubery::PaletteHintText", "HSV: (H) %1 (S) %2 (V) %3").arg(hv).arg(sv).arg(vv);
}

}  // namespace daubery
