/*
 * Checks the colour table, the texts made from colours and read back, the HLS and HSV scales, and
 * the palettes built on them. Palette entries are texts, so the tests turn them into colours with
 * StringToColor before comparing, and the ramps are measured with ColorToHLS; a fault in either
 * conversion therefore shows up in the palette tests too. TColor keeps red in its lowest byte:
 * 0xFFF8F0 is red 240, green 248, blue 255.
 */
#include <gtest/gtest.h>

#include <set>

#include "colors/NamedColors.h"
#include "colors/Palettes.h"

using namespace daubery;
using ie::TColor;

TEST(NamedColors, TableEntriesAndOrder) {
  // The rows below index the table up to 169, so a shorter one has to stop the test here.
  ASSERT_EQ(NamedColors.size(), 170u);
  struct Row {
    int index;
    const char* name;
    TColor value;
  };
  for (const Row& r : {Row{0, "Alice Blue", 0xFFF8F0}, Row{3, "Aquamarine", 0x7FD4FF}, Row{20, "Cyan", 0xFFFF00},
                       Row{84, "Medium Purple", 0xDB7093}, Row{86, "Medium Purple", 0xDB7093},
                       Row{128, "Spring Green", 0x7FFF00}, Row{139, "Win 10 Blue", 0xB8824D},
                       Row{141, "Yellow Green", 0x32CD9A}, Row{142, "Active Border", TColor(0xFF00000A)},
                       Row{161, "Scrollbar", TColor(0xFF000000)}, Row{169, "Window Text", TColor(0xFF000008)}}) {
    EXPECT_STREQ(NamedColors[r.index].Name, r.name) << r.index;
    EXPECT_EQ(NamedColors[r.index].Color, r.value) << r.index;
  }
  // Plain colours come first and system colours after them, with no mixing. Together with rows 141
  // and 142 above, this puts the border at 142.
  for (int i = 0; i < kFirstSystemNamedColor; ++i) EXPECT_FALSE(ie::IsSystemColor(NamedColors[i].Color)) << i;
  for (int i = kFirstSystemNamedColor; i < 170; ++i) EXPECT_TRUE(ie::IsSystemColor(NamedColors[i].Color)) << i;
}

TEST(NamedColors, FindColorNameTakesTheFirstExactEntry) {
  QString name;
  EXPECT_TRUE(FindColorName(0xFFFF00, name));
  EXPECT_EQ(name, "Aqua");  // before "Cyan"
  EXPECT_TRUE(FindColorName(0xDB7093, name));
  EXPECT_EQ(name, "Medium Purple");
  EXPECT_TRUE(FindColorName(ie::SystemColor(15), name));
  EXPECT_EQ(name, "Button Face");  // before "Threed Face"
  name = "kept";
  EXPECT_FALSE(FindColorName(0xD4F0FF, name));
  // One step of red away from Alice Blue: the lookup takes exact values and not the nearest
  // colour.
  EXPECT_FALSE(FindColorName(0xFFF8F1, name));
}

TEST(ColorTexts, NamesHexAndPlainNames) {
  EXPECT_EQ(ColorToString(ie::clRed), "clRed");
  EXPECT_EQ(ColorToString(0xF0CAA6), "clSkyBlue");
  EXPECT_EQ(ColorToString(ie::clBtnFace), "clBtnFace");
  EXPECT_EQ(ColorToString(ie::clNone), "clNone");
  // A colour without a name is written with eight hex digits, while ColorToHexText gives six and
  // never a name.
  EXPECT_EQ(ColorToString(0xD4F0FF), "$00D4F0FF");
  EXPECT_EQ(ColorToPlainName(0xF0CAA6), "SkyBlue");
  EXPECT_EQ(ColorToPlainName(0xD4F0FF), "$00D4F0FF");
  EXPECT_EQ(ColorToHexText(ie::clRed), "$0000FF");
  EXPECT_EQ(ColorToHexText(0xFFF8F0), "$FFF8F0");
  // Four spellings of yellow: the name in either case, hex with six digits, and decimal, as 65535
  // is 0x00FFFF.
  for (const QString t : {"clYellow", "CLYELLOW", "$00FFFF", "65535"})
    EXPECT_EQ(StringToColor(t), 0x00FFFF) << t.toStdString();
  EXPECT_EQ(StringToColor("clWindow"), ie::clWindow);
  EXPECT_THROW(StringToColor("yellowish"), std::invalid_argument);
  EXPECT_THROW(StringToColor(""), std::invalid_argument);
}

TEST(ColorTexts, EveryColorTextReadsBack) {
  // Covers the system entries as well, which must come back as system colours and not as their
  // current RGB values.
  for (const TNamedColor& e : NamedColors) EXPECT_EQ(StringToColor(ColorToString(e.Color)), e.Color) << e.Name;
}

TEST(ColorScales, HueLightnessSaturation) {
  int h, l, s;
  // Hue, lightness and saturation run on a scale of 240, so a pure colour has lightness 120, the
  // middle, and saturation 240.
  ColorToHLS(ie::clRed, h, l, s);
  EXPECT_EQ(h, 0);
  EXPECT_EQ(l, 120);
  EXPECT_EQ(s, 240);
  ColorToHLS(0x003E75, h, l, s);  // brown: red 117, green 62
  EXPECT_EQ(ColorHLSToRGB(h, l, s), TColor(0x003E75));
  // Without saturation the lightness is used directly as each channel, so the top of the scale is
  // grey 240 and not white 255.
  EXPECT_EQ(ColorHLSToRGB(0, 240, 0), ie::RGBColor(240, 240, 240));
  EXPECT_EQ(ColorHLSToRGB(0, 120, 240), ie::clRed);
  TColor c = ie::clLime;
  int H, S, L;
  ColorToHSL240(c, H, S, L);
  // Lime lies at 120 degrees of 360, which is 80 on the scale of 240.
  EXPECT_EQ(H, 80);
  EXPECT_EQ(S, 240);
  EXPECT_EQ(L, 120);
  c = ie::clBtnFace;
  // The colour is passed by reference and changed: a system colour is replaced by the RGB value it
  // stands for.
  ColorToHSL240(c, H, S, L);
  EXPECT_FALSE(ie::IsSystemColor(c));  // left resolved
  int hv, sv, vv;
  // Here hue is in degrees, and saturation and value end at 99.
  ColorToHSV99(ie::clBlue, hv, sv, vv);
  EXPECT_EQ(hv, 240);
  EXPECT_EQ(sv, 99);
  EXPECT_EQ(vv, 99);
  ColorToHSV99(ie::clBlack, hv, sv, vv);
  EXPECT_EQ(hv + sv + vv, 0);
}

TEST(PaletteHint, FiveLinesDescribeTheCell) {
  EXPECT_EQ(PaletteHintText(0xFFF8F0),
            "Color: $FFF8F0\rName: Alice Blue\rRGB: (R) 240 (G) 248 (B) 255\rHSL: (H) 139 (S) 240 (L) 233\r"
            "HSV: (H) 210 (S) 6 (V) 99");
  EXPECT_TRUE(PaletteHintText(0xD4F0FF).contains("\rName: $00D4F0FF\r"));
  EXPECT_TRUE(PaletteHintText(0xF0CAA6).contains("\rName: SkyBlue\r"));
  // A system colour is described by its current value throughout.
  const TColor resolved = ie::ColorToRGB(ie::clBtnFace);
  const QStringList lines = PaletteHintText(ie::clBtnFace).split('\r');
  ASSERT_EQ(lines.size(), 5);
  EXPECT_EQ(lines[0], "Color: " + ColorToHexText(resolved));
  EXPECT_EQ(lines[2], QString("RGB: (R) %1 (G) %2 (B) %3")
                          .arg(ie::GetRValue(resolved))
                          .arg(ie::GetGValue(resolved))
                          .arg(ie::GetBValue(resolved)));
  EXPECT_EQ(PaletteHintText(ie::clBtnFace), PaletteHintText(resolved));
}

TEST(Palettes, ListsHaveTheirCountsAndCaptions) {
  struct Row {
    const char* item;
    int count;
    const char* caption;
  };
  for (const Row& r :
       {Row{"Default", 16, "Default Palette: 16"}, Row{"Developers Express", 160, "Developers Express Palette- 160"},
        Row{"Jasc", 263, "Jasc Palette- 263"}, Row{"Gray", 240, "Gray Palette- 240"},
        Row{"Red", 240, "Red Palette- 240"}, Row{"Green", 240, "Green Palette- 240"},
        Row{"Blue", 240, "Blue Palette- 240"}, Row{"Brown", 240, "Brown Palette- 240"},
        Row{"Yellow", 240, "Yellow Palette- 240"}}) {
    const int i = PaletteChoiceIndex(r.item);
    ASSERT_GE(i, 0) << r.item;
    const QStringList texts = PaletteColorTexts(i);
    EXPECT_EQ(texts.size(), r.count) << r.item;
    EXPECT_EQ(PaletteGroupCaption(i, int(texts.size())), r.caption);
    // Each entry must be readable by StringToColor, whatever form its list uses.
    for (const QString& t : texts) EXPECT_NO_THROW(StringToColor(t)) << t.toStdString();
  }
  EXPECT_EQ(PaletteChoices[0].HorzMargin, 8);
  EXPECT_EQ(PaletteChoices[4].HorzMargin, 3);
  EXPECT_EQ(PaletteChoiceIndex("Purple"), -1);
  EXPECT_EQ(SeedPaletteTexts().size(), 145);
  EXPECT_EQ(SeedPaletteTexts()[16], "$00FFF8F0");  // Alice Blue follows the basic colours
  EXPECT_EQ(SeedPaletteTexts().last(), ColorToString(0x7FFF00));
}

TEST(Palettes, DefaultAndFixedLists) {
  const QStringList def = PaletteColorTexts(0);
  EXPECT_EQ(def.first(), "clBlack");
  EXPECT_EQ(def[6], "clTeal");
  EXPECT_EQ(def.last(), "clWhite");

  const QStringList dx = DevelopersExpressPalette();
  EXPECT_EQ(dx[7], "clGray");
  EXPECT_EQ(dx[8], "clSilver");
  EXPECT_EQ(dx[16], "$00FFF8F0");  // Alice Blue
  EXPECT_TRUE(dx.contains("$00D4FF7F"));
  EXPECT_FALSE(dx.contains("$007FD4FF"));  // Aquamarine's table value
  EXPECT_FALSE(dx.contains("$00EBCE87"));  // Sky Blue
  EXPECT_FALSE(dx.contains("$00B8824D"));  // Win 10 Blue
  EXPECT_EQ(dx.count("$00DB7093"), 1);     // Medium Purple once
  EXPECT_EQ(dx[132], "clActiveBorder");    // the system colours follow the 116 web colours
  EXPECT_EQ(dx.last(), "clWindowText");
  // Positions 16 to 131 are 116 different colours. With the 16 basic ones before and the 28 system
  // colours after, that makes the 160 counted above.
  EXPECT_EQ(std::set<QString>(dx.begin() + 16, dx.begin() + 132).size(), 116u);

  const QStringList jasc = JascPalette();
  EXPECT_EQ(jasc[1], "clWhite");
  EXPECT_EQ(jasc[16], "$F2F2F2");
  EXPECT_EQ(jasc[16 + 24], "$003E75");
  EXPECT_EQ(jasc.last(), "$16FFFF");
}

TEST(Palettes, LightnessRamps) {
  // Entry k - 1 holds lightness k. For grey, lightness and channel value are the same number, so
  // the ramp ends at 240 and not at white.
  const QStringList gray = LightnessRamp(0x808080);
  for (int k = 1; k <= 240; ++k) EXPECT_EQ(StringToColor(gray[k - 1]), ie::RGBColor(k, k, k)) << k;
  const QStringList red = LightnessRamp(ie::clRed);
  // Lightness 1 of 240 at full saturation gives red 2 * 255 / 240, rounded to 2. Lightness 120 is
  // the base colour itself and 240 is white.
  EXPECT_EQ(StringToColor(red[0]), ie::RGBColor(2, 0, 0));
  EXPECT_EQ(red[119], "clRed");
  EXPECT_EQ(red[239], "clWhite");
  // Lighter and lighter: each step's lightness is its number.
  for (const TColor base : {TColor(0x008000), TColor(0xFF0000), TColor(0x003E75), TColor(0x00FFFF)}) {
    const QStringList ramp = LightnessRamp(base);
    int h0, l0, s0;
    ColorToHLS(base, h0, l0, s0);
    for (int k = 10; k <= 230; k += 20) {
      int h, l, s;
      ColorToHLS(StringToColor(ramp[k - 1]), h, l, s);
      // Channels are whole numbers, so converting back may miss the step by one.
      EXPECT_NEAR(l, k, 1) << std::hex << base << " " << k;
    }
  }
  EXPECT_EQ(BuildLightnessRamp(ie::clRed).split('\n'), red);
}
