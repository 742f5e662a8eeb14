/*
 * Checks the layer blend operations from the single channel up to the composed image.
 * BlendFunction gives a formula for one channel, or null where an operation needs the whole
 * colour, in which case BlendPixelFunction supplies it; BlendColors takes any operation and
 * returns the blended colour. The first tests pin the order of the operations and the results of
 * these functions with fixed numbers. The last one then uses BlendColors as the reference for what
 * TIELayerStack::Compose draws, so a wrong formula should be looked for in the earlier tests
 * first. Throughout, the layer's colour comes first and the colour beneath second.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "imaging/layers/LayerStack.h"

using namespace ie;

// The ordinals are stored values, so an operation may not be moved or inserted in the middle of
// the list without changing what stored numbers mean.
TEST(BlendOps, CaptionsFollowTheStoredOrder) {
  const char* expected[] = {"Normal",
                            "Add",
                            "Sub",
                            "Div",
                            "Mul",
                            "OR",
                            "AND",
                            "XOR",
                            "MAX",
                            "MIN",
                            "Average",
                            "Screen",
                            "Negation",
                            "Exclusion",
                            "Overlay",
                            "HardLight",
                            "SoftLight",
                            "XFader",
                            "ColorEdge",
                            "ColorBurn",
                            "InverseColorDodge",
                            "InverseColorBurn",
                            "SoftDodge",
                            "SoftBurn",
                            "Reflect",
                            "Glow",
                            "Freeze",
                            "Eat",
                            "Subtractive",
                            "Interpolation",
                            "Stamp",
                            "Red",
                            "Green",
                            "Blue",
                            "Hue",
                            "Saturation",
                            "Color",
                            "Luminosity"};
  // An operation added without a caption here stops the build, and the loop below cannot run past
  // the array.
  static_assert(std::size(expected) == kRenderOperationCount);
  for (int i = 0; i < kRenderOperationCount; ++i)
    EXPECT_EQ(std::string(RenderOperationCaption(TIERenderOperation(i))), expected[i]) << i;
  // A few ordinals are pinned as plain numbers as well, since captions and enumerators moved
  // together would still agree with each other. Div comes before Mul.
  EXPECT_EQ(ielDiv, 3);
  EXPECT_EQ(ielMul, 4);
  EXPECT_EQ(ielLuminosity, 37);
  // Stored ordinals past the list read as Normal, and so behave as Normal.
  for (int v : {-1, 38, 127, 128, 255}) EXPECT_EQ(RenderOperationFromOrdinal(v), ielNormal) << v;
  EXPECT_EQ(RenderOperationFromOrdinal(37), ielLuminosity);
  // Ordinal 200 is cast without RenderOperationFromOrdinal, so BlendColors itself has to fall back
  // to Normal, which returns the layer's colour.
  EXPECT_EQ(BlendColors(TIERenderOperation(200), {1, 2, 3}, {9, 9, 9}), (BlendRGB{1, 2, 3}));
}

TEST(BlendOps, ChannelFormulasAtTheirEdges) {
  struct Case {
    // The layer's channel is s and the one beneath is d. The order matters: Sub is d - s held at
    // 0, so (50, 200) gives 150 and (200, 50) gives 0.
    TIERenderOperation op;
    int s, d, expect;
  };
  // Several rows are pairs with the arguments swapped: InverseColorDodge mirrors ColorEdge,
  // InverseColorBurn mirrors ColorBurn, Glow mirrors Reflect and Eat mirrors Freeze. The expected
  // values also fix the rounding: ColorBurn of (128, 200) is 255 - 55 * 255 / 128, where the
  // quotient 109.57 is cut to 109, giving 146. Rows with 0 or 255 cover divisors that become zero,
  // such as Div by 0, which gives 0 over 0 and 255 over anything brighter.
  const Case cases[] = {
      {ielAdd, 200, 100, 255},
      {ielSub, 50, 200, 150},
      {ielSub, 200, 50, 0},
      {ielDiv, 128, 64, 128},
      {ielDiv, 0, 0, 0},
      {ielDiv, 0, 10, 255},
      {ielMul, 255, 77, 77},
      {ielMul, 128, 128, 64},
      {ielOR, 0x0F, 0xF0, 0xFF},
      {ielAND, 0x3C, 0x0F, 0x0C},
      {ielXOR, 0xFF, 0x0F, 0xF0},
      {ielMAX, 10, 20, 20},
      {ielMIN, 10, 20, 10},
      {ielAverage, 10, 21, 15},
      {ielScreen, 128, 128, 192},
      {ielNegation, 200, 200, 110},
      {ielNegation, 50, 50, 100},
      {ielExclusion, 255, 100, 155},
      {ielOverlay, 255, 64, 128},    // dark beneath: multiply, doubled
      {ielHardLight, 64, 255, 128},  // dark layer: multiply, doubled
      {ielSoftLight, 0, 128, 64},    // a black layer halves mid grey's brightness ((1 - d) d)
      {ielSoftLight, 255, 128, 192},
      {ielXFader, 0, 90, 90},
      {ielXFader, 255, 90, 255},
      {ielColorEdge, 128, 100, 200},
      {ielColorEdge, 255, 1, 255},
      {ielColorEdge, 255, 0, 0},
      {ielColorBurn, 0, 200, 0},
      {ielColorBurn, 128, 200, 146},
      {ielInverseColorDodge, 100, 128, 200},
      {ielInverseColorBurn, 200, 128, 146},
      {ielSoftDodge, 100, 100, 82},
      {ielSoftDodge, 200, 200, 220},
      {ielSoftBurn, 100, 100, 82},
      {ielReflect, 128, 100, 78},
      {ielReflect, 255, 0, 255},
      {ielGlow, 100, 128, 78},
      {ielFreeze, 0, 255, 0},
      {ielFreeze, 200, 100, 135},
      {ielEat, 100, 200, 135},
      {ielSubtractive, 200, 100, 45},
      {ielInterpolation, 0, 0, 0},
      {ielInterpolation, 255, 255, 255},
      {ielInterpolation, 128, 128, 129},
      {ielStamp, 128, 100, 100},
      {ielStamp, 0, 255, 0},
  };
  for (const Case& c : cases) {
    const BlendChannelFn f = BlendFunction(c.op);
    ASSERT_NE(f, nullptr) << RenderOperationCaption(c.op);
    EXPECT_EQ(f(c.s, c.d), c.expect) << RenderOperationCaption(c.op) << " s=" << c.s << " d=" << c.d;
  }
  // Every channel function stays inside 0..255.
  for (int op = 0; op < kRenderOperationCount; ++op) {
    const BlendChannelFn f = BlendFunction(TIERenderOperation(op));
    // Whole-colour operations have no channel function and are covered by the next test.
    if (!f) continue;
    // Both steps divide 255, so the ends 0 and 255 are among the 52 x 86 pairs tried for each
    // operation.
    for (int s = 0; s < 256; s += 5)
      for (int d = 0; d < 256; d += 3) {
        const int v = f(s, d);
        ASSERT_TRUE(v >= 0 && v <= 255) << RenderOperationCaption(TIERenderOperation(op)) << " " << s << " " << d;
      }
  }
}

// Color keeps the luminosity beneath and pulls the result back into range. For pure red
// (luminosity 76.5) on grey 128, adding 51.5 gives (306.5, 51.5, 51.5); shrinking the distances
// from 128 until red is 255 gives (255, 74, 74).
TEST(BlendOps, WholeColourOperations) {
  for (TIERenderOperation op : {ielRed, ielGreen, ielBlue, ielHue, ielSaturation, ielColor, ielLuminosity}) {
    EXPECT_EQ(BlendFunction(op), nullptr);
    EXPECT_NE(BlendPixelFunction(op), nullptr);
  }
  const BlendRGB s{10, 20, 30}, d{200, 150, 100};
  EXPECT_EQ(BlendColors(ielRed, s, d), (BlendRGB{10, 150, 100}));
  EXPECT_EQ(BlendColors(ielGreen, s, d), (BlendRGB{200, 20, 100}));
  EXPECT_EQ(BlendColors(ielBlue, s, d), (BlendRGB{200, 150, 30}));
  // Pure red coloured at mid grey's luminosity, clipped back into range.
  EXPECT_EQ(BlendColors(ielColor, {255, 0, 0}, {128, 128, 128}), (BlendRGB{255, 74, 74}));
  // A grey layer has no hue or saturation to give: the result is grey at the luminosity beneath.
  const BlendRGB grey = BlendColors(ielSaturation, {90, 90, 90}, d);
  EXPECT_TRUE(grey.r == grey.g && grey.g == grey.b) << grey.r << " " << grey.g << " " << grey.b;
  // Hue would keep the saturation beneath, but a grey layer has no strongest or weakest channel to
  // spread it over, so the result is the same grey.
  EXPECT_EQ(BlendColors(ielHue, {90, 90, 90}, d), grey);
  // Luminosity over grey gives the layer's luminosity as grey; Color takes the luminosity beneath.
  auto lum = [](BlendRGB c) { return 0.3 * c.r + 0.59 * c.g + 0.11 * c.b; };
  const BlendRGB l = BlendColors(ielLuminosity, {200, 40, 90}, {128, 128, 128});
  EXPECT_EQ(l.r, l.g);
  // The weighted sum for (200, 40, 90) is 93.5, which whole channel values can only come near,
  // hence the tolerance of 1.
  EXPECT_NEAR(lum(l), lum({200, 40, 90}), 1.0);
  EXPECT_NEAR(lum(BlendColors(ielColor, {30, 200, 60}, d)), lum(d), 1.0);
  // Hue keeps the saturation beneath: a saturated layer's hue on a dull colour stays dull.
  const BlendRGB h = BlendColors(ielHue, {0, 0, 255}, {120, 100, 100});
  EXPECT_GT(h.b, h.r);
  // The saturation here is the largest channel minus the smallest: 120 - 100 = 20 beneath, against
  // 255 in the layer. Blue at saturation 20, lifted to luminosity 106, is about (104, 104, 124).
  EXPECT_NEAR(std::max({h.r, h.g, h.b}) - std::min({h.r, h.g, h.b}), 20, 1);
  EXPECT_NEAR(lum(h), lum({120, 100, 100}), 1.0);
}

// The compositor (its fast paths included) against the scalar functions: for every operation,
// layer alpha and opacity, over an opaque and a half-transparent backdrop.
TEST(BlendOps, CompositorAgreesWithTheScalarFunctions) {
  // Entry x of both lists is used for pixel x, so each one-row image tests five colour pairs at
  // once, and the lists must stay the same length.
  const BlendRGB layerColours[] = {{50, 150, 250}, {255, 0, 128}, {0, 0, 0}, {255, 255, 255}, {130, 127, 1}};
  const BlendRGB backColours[] = {{200, 100, 30}, {0, 255, 128}, {255, 255, 255}, {0, 0, 0}, {128, 64, 192}};
  constexpr int n = int(std::size(layerColours));
  struct Alpha {
    int alpha;         // the layer's alpha channel
    int transparency;  // the layer's Transparency
    double opacity;    // the layer's Opacity
  };
  // The alpha values sit at the ends and around the middle, where rounding or a shortcut for clear
  // and opaque pixels would show. The last two rows add the layer's own settings: 255 * 0.5 rounds
  // to 128, and 100 * 0.7 gives 70 on top of a layer alpha of 200.
  const Alpha alphas[] = {{0, 255, 1.0},   {1, 255, 1.0},   {127, 255, 1.0}, {128, 255, 1.0},
                          {254, 255, 1.0}, {255, 255, 1.0}, {255, 255, 0.5}, {200, 100, 0.7}};
  for (int backAlpha : {255, 128}) {
    for (int op = 0; op < kRenderOperationCount; ++op) {
      for (const Alpha& al : alphas) {
        TIELayerStack st;
        st.Background().Allocate(n, 1);
        // TRGB is filled blue first, while BlendRGB starts with red, so the channels are passed in
        // reverse.
        for (int x = 0; x < n; ++x)
          st.Background().SetPixel(
              x, 0,
              TRGB{std::uint8_t(backColours[x].b), std::uint8_t(backColours[x].g), std::uint8_t(backColours[x].r)});
        // AlphaChannel() is called only for the half-transparent case, so the opaque one runs on a
        // bitmap whose alpha was never asked for.
        if (backAlpha != 255) st.Background().AlphaChannel()->Fill(RGBColor(backAlpha, backAlpha, backAlpha));
        QImage beneath(n, 1, QImage::Format_ARGB32_Premultiplied);
        // The background is composed alone before the layer is added; this is the backdrop the
        // expected values are worked out from.
        st.Compose(beneath, st.CanvasRect());
        auto l = std::make_unique<TIEImageLayer>();
        l->Bitmap.Allocate(n, 1);
        for (int x = 0; x < n; ++x)
          l->Bitmap.SetPixel(
              x, 0,
              TRGB{std::uint8_t(layerColours[x].b), std::uint8_t(layerColours[x].g), std::uint8_t(layerColours[x].r)});
        if (al.alpha != 255) l->Bitmap.AlphaChannel()->Fill(RGBColor(al.alpha, al.alpha, al.alpha));
        l->Transparency = al.transparency;
        l->Opacity = al.opacity;
        l->Operation = TIERenderOperation(op);
        // The layer is moved into the stack here, so l can no longer be used and its settings have
        // to be complete.
        st.Add(std::move(l));
        QImage out(n, 1, QImage::Format_ARGB32_Premultiplied);
        st.Compose(out, st.CanvasRect());
        for (int x = 0; x < n; ++x) {
          const QRgb dp = beneath.pixel(x, 0);
          const double da = qAlpha(dp) / 255.0;
          // The composed pixels are premultiplied, while BlendColors takes plain colours, so alpha
          // is divided out: 100 stored at alpha 128 becomes 199. The limit of 255 catches
          // rounding, and a fully clear pixel counts as 0 instead of dividing by zero.
          auto un = [&](int c) { return da > 0 ? std::min(255, int(std::lround(c / da))) : 0; };
          const BlendRGB s = layerColours[x], db{un(qRed(dp)), un(qGreen(dp)), un(qBlue(dp))};
          const BlendRGB b = BlendColors(TIERenderOperation(op), s, db);
          // Transparency times opacity is rounded to a whole number before it scales the alpha,
          // and the order matters for 127.5, which counts as 128.
          const double a = al.alpha / 255.0 * std::lround(al.transparency * al.opacity) / 255.0;
          // Where the backdrop is clear the layer shows its own colour sc, and where it is opaque
          // the blended bc. The old pixel dc is already premultiplied and so is only scaled by 1 -
          // a. Normal at opacity 0.5 with 50 over an opaque 200 gives 0.502 * 50 + 0.498 * 200,
          // about 124.7.
          auto expect = [&](int sc, int bc, int dc) { return a * ((1 - da) * sc + da * bc) + (1 - a) * dc; };
          const QRgb got = out.pixel(x, 0);
          const std::string what = std::string(RenderOperationCaption(TIERenderOperation(op))) +
                                   " alpha=" + std::to_string(al.alpha) + " t=" + std::to_string(al.transparency) +
                                   " o=" + std::to_string(al.opacity) + " back=" + std::to_string(backAlpha) +
                                   " x=" + std::to_string(x);
          // Coverage adds up as a + (1 - a) * da: 128 over 128 gives about 192. The tolerance of
          // one step here and below allows for rounding to 8 bits.
          EXPECT_NEAR(qAlpha(got), (a + (1 - a) * da) * 255, 1.0) << what;
          EXPECT_NEAR(qRed(got), expect(s.r, b.r, qRed(dp)), 1.0) << what;
          EXPECT_NEAR(qGreen(got), expect(s.g, b.g, qGreen(dp)), 1.0) << what;
          EXPECT_NEAR(qBlue(got), expect(s.b, b.b, qBlue(dp)), 1.0) << what;
        }
      }
    }
  }
}
