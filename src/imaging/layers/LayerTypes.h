#pragma once
// The value types of layer properties: the enumerations (their ordinals are stored in layer
// files, so members are only ever appended), the shadow, text styling, font and magnifier
// blocks, the 16-byte layer identity, and the catalogue of shapes with their display names.
#include <QString>
#include <array>
#include <cstdint>

#include "imaging/core/Color.h"

namespace ie {

// Colour gradient between FillColor and FillColor2.
enum TIEGDIPlusGradient : std::uint8_t {
  gpgNone = 0,
  gpgHorizontal,
  gpgVertical,
  gpgHorzCenter,
  gpgVertCenter,
  gpgDiagonal,
  gpgDiagonal2,
  gpgDiagCenter,
  gpgDiagCenter2,
  gpgLeft,
  gpgRight,
  gpgTop,
  gpgBottom,
  gpgTopLeft,
  gpgTopRight,
  gpgBottomLeft,
  gpgBottomRight,
};
constexpr int kGradientCount = gpgBottomRight + 1;

// Pen style of lines and polylines.
enum TIEGPPenStyle : std::uint8_t { gpsSolid = 0, gpsDash, gpsDot, gpsDashDot, gpsDashDotDot };

// Joins of the outline drawn around text.
enum TIECanvasPenLineJoin : std::uint8_t { ieljMiter = 0, ieljBevel, ieljRound, ieljMiterClipped };

// The shape drawn at either end of a line layer.
enum TIELineEndShape : std::uint8_t {
  ieesNone = 0,
  ieesArrow,
  ieesCircle,
  ieesDiamond,
  ieesArrow2,
  ieesReverseArrow,
  ieesBar,
  ieesDot,
};

// Where a line layer shows its label.
enum TIELineLabelPos : std::uint8_t {
  ielpHide = 0,
  ielpAtStart,
  ielpAtEnd,
  ielpAbove,
  ielpBelow,
  ielpAutoAbove,
  ielpAutoBelow,
};

// Horizontal alignment and vertical layout of text in its box.
enum TIEAlignment : std::uint8_t { iejLeft = 0, iejRight, iejCenter };
enum TIELayout : std::uint8_t { ielTop = 0, ielBottom, ielCenter };

// What text does when it does not fit its box: cut at the box, shrink to fit, or not show.
enum TIETextOverflow : std::uint8_t { ieoTruncate = 0, ieoShrink, ieoHide };

// Magnifier image layers: the outline of the lens and what it magnifies.
enum TIEMagnifyStyle : std::uint8_t { iemRectangle = 0, iemEllipse };
enum TIEMagnifySource : std::uint8_t { iemBackgroundLayer = 0, iemCanvas };

// Measuring display of line and angle layers.
enum TIERulerMode : std::uint8_t { iermNone = 0, iermHintOnly, iermLabel };
enum TIEUnits : std::uint8_t {
  ieuPixels = 0,
  ieuInches,
  ieuKM,
  ieuMeters,
  ieuCentimeters,
  ieuMillimeters,
  ieuMicrons,
  ieuNanometers,
  ieuFeet,
  ieuYards,
  ieuMiles,
};

// How a point of a formatted polyline is reached from the point before it.
enum TIEPathAction : std::uint8_t { iepaMoveTo = 0, iepaLineTo, iepaBezierCurveTo, iepaQuadraticCurveTo, iepaArcTo };

// Which angle an angle layer measures between its two arms: the inner one (0..180 degrees), or
// the one swept clockwise or counter-clockwise from the first arm to the second (0..360).
enum TIEAngleMode : std::uint8_t { ieamInner = 0, ieamClockwise, ieamCounterClockwise };

// The shapes of shape layers, text borders and line labels. Shapes from iesEllipseSegment on
// (ordinal 100 and above) take their form from the layer's ShapeModifier.
enum TIEShape : std::uint8_t {
  // Basic figures
  iesEllipse = 0,
  iesRoundRect,
  iesTriangle,
  iesRightTriangle,
  iesRectangle,
  iesDiamond,
  iesPentagon,
  iesHexagon,
  iesHeptagon,
  iesOctagon,
  iesDecagon,
  iesDodecagon,
  iesParallelogram,
  iesTrapezoid,
  iesKite,
  iesCross,
  iesPlus,
  iesFrame,
  iesDonut,
  iesSemicircle,
  // Stars
  iesStar4,
  iesStar5,
  iesStar6,
  iesStar7,
  iesStar8,
  iesStar10,
  iesStar12,
  iesStar16,
  iesStar24,
  iesSeal,
  // Arrows
  iesArrowRight,
  iesArrowLeft,
  iesArrowUp,
  iesArrowDown,
  iesArrowLeftRight,
  iesArrowUpDown,
  iesArrowQuad,
  iesChevron,
  iesPentagonArrow,
  iesUTurnArrow,
  // Symbols
  iesHeart,
  iesLightning,
  iesMoon,
  iesSun,
  iesCloud,
  iesDrop,
  iesLeaf,
  iesSpade,
  iesClub,
  iesCardDiamond,
  iesSmiley,
  iesNoSymbol,
  iesCheckMark,
  iesCrossMark,
  iesMusicNote,
  iesKey,
  iesPadlock,
  iesBell,
  iesFlag,
  iesMapPin,
  // Balloons, banners and solids
  iesBalloon,
  iesBalloonRound,
  iesThoughtBubble,
  iesCalloutLeft,
  iesCalloutRight,
  iesCalloutUp,
  iesCalloutDown,
  iesRibbon,
  iesWaveBanner,
  iesScroll,
  iesPlaque,
  iesTag,
  iesBevel,
  iesCube,
  iesCylinder,
  iesCone,
  iesPyramid,
  iesFoldedCorner,
  iesDocument,
  iesFolder,
  // Objects
  iesHouse,
  iesTree,
  iesCar,
  iesAeroplane,
  iesBoat,
  iesPerson,
  iesHand,
  iesEye,
  iesCamera,
  iesTelephone,
  iesEnvelope,
  iesMagnifyingGlass,
  iesClock,
  iesHourglass,
  iesTrophy,
  iesCrown,
  iesLightBulb,
  iesPuzzlePiece,
  iesShield,
  iesRosette,
  // Shapes shaped by ShapeModifier
  iesEllipseSegment,
  iesArc,
  iesChord,
  iesRing,
  iesCustomShape,
  iesCustomStar,
  iesCustomExplosion,
  iesCustomCog,
  iesCustomAsterisk,
  iesCustomFlower,
  iesCustomRadiance,
  iesCustomRadiance2,
  iesCustomWave,
  iesCustomSpiral,
  iesCustomZigzag,
  iesCustomScallop,
  iesCustomRoundRect,
  iesCustomCross,
  iesCustomArrow,
  iesCustomDonut,
  iesCustomFrame,
  iesCustomTrapezoid,
  iesCustomParallelogram,
  iesPan,
};
constexpr int kShapeCount = iesPan + 1;
// The first shape whose form follows the modifier; older layer files know only the shapes below.
constexpr TIEShape kFirstModifierShape = iesEllipseSegment;

// The name a shape is shown with in the shape lists ("Rectangle", "5-Point Star"); an empty text
// for a value outside the catalogue.
QString ShapeName(TIEShape shape);
// Whether the shape's form depends on the layer's ShapeModifier.
constexpr bool ShapeUsesModifier(TIEShape shape) { return shape >= kFirstModifierShape && shape < kShapeCount; }

// Soft shadow and inner glow of a layer.
struct TIEVSoftShadow {
  bool Enabled = false;
  double Radius = 3.0;
  double OffsetX = 3.0;
  double OffsetY = 3.0;
  int Intensity = 100;  // percent
  TRGB ShadowColor{};   // black
  friend bool operator==(const TIEVSoftShadow&, const TIEVSoftShadow&) = default;
};

// Outline and second fill of the text drawn by a layer.
struct TIECanvasTextStyling {
  int BorderWidth = 0;
  TColor BorderColor = clBlack;
  TIECanvasPenLineJoin BorderLineJoin = ieljRound;
  int FillTransparency1 = 255;  // 0 (invisible) .. 255 (opaque), at the first gradient colour
  int FillTransparency2 = 255;  // at the second gradient colour
  TColor FillColor2 = clNone;
  TIEGDIPlusGradient FillGradient = gpgNone;
  friend bool operator==(const TIECanvasTextStyling&, const TIECanvasTextStyling&) = default;
};

// The font of a text layer or of the label of a line or angle layer. Height is negative for a
// character height in pixels and positive for a cell height (character plus internal leading).
struct TIEFont {
  QString Name = QStringLiteral("DejaVu Sans");
  std::uint8_t Charset = 1;  // the default character set
  TColor Color = clBlack;
  int Height = -11;
  bool Bold = false;
  bool Italic = false;
  bool Underline = false;
  bool StrikeOut = false;
  friend bool operator==(const TIEFont&, const TIEFont&) = default;
};

// The lens of a magnifier image layer: it shows what lies beneath it enlarged Rate times.
struct TIELayerMagnification {
  bool Enabled = false;
  double Rate = 2.0;
  TIEMagnifyStyle Style = iemRectangle;
  TIEMagnifySource Source = iemBackgroundLayer;
  friend bool operator==(const TIELayerMagnification&, const TIELayerMagnification&) = default;
};

// How one point of a polyline with point formatting is joined to the point before it.
struct TIEPolylinePointFormat {
  TIEPathAction Action = iepaLineTo;
  bool ClosePath = false;
  double CurveX1 = 0, CurveY1 = 0, CurveX2 = 0, CurveY2 = 0;  // control points, layer's 0..1000 range
  bool ArcLarge = false;
  bool ArcSweepCW = false;
  friend bool operator==(const TIEPolylinePointFormat&, const TIEPolylinePointFormat&) = default;
};

// A 16-byte globally unique identifier, as layer files store a layer's identity.
struct TIEGuid {
  std::uint32_t D1 = 0;
  std::uint16_t D2 = 0;
  std::uint16_t D3 = 0;
  std::array<std::uint8_t, 8> D4{};
  bool IsNull() const { return *this == TIEGuid{}; }
  // A new random (version 4) identifier.
  static TIEGuid Create();
  friend bool operator==(const TIEGuid&, const TIEGuid&) = default;
};
static_assert(sizeof(TIEGuid) == 16);

}  // namespace ie
