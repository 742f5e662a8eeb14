#pragma once
// Small enumerations shared by the engine and the views.

namespace ie {

// Resampling filters, from the fastest to the finest.
enum TResampleFilter {
  rfNone = 0,
  rfTriangle,
  rfHermite,
  rfBell,
  rfBSpline,
  rfLanczos3,
  rfMitchell,
  rfNearest,
  rfLinear,
  rfFastLinear,
  rfBilinear,
  rfBicubic,
  rfProjectBW,
  rfProjectWB,
  rfWICNearestNeighbor,
  rfWICLinear,
  rfWICCubic,
  rfWICFant,
};

// Where the old image goes on a canvas of a new size.
enum TIEHAlign { iehLeft = 0, iehCenter, iehRight };
enum TIEVAlign { ievTop = 0, ievCenter, ievBottom };

enum TIEBackgroundStyle { iebsSolid = 0, iebsChessboard, iebsDiagonals, iebsCropShadow };

enum TIEDisplayGridKind { iedgNone = 0, iedgPixelGrid };

enum TRulerDir { rdHorizontal = 1, rdVertical = 2 };

// A mirror direction: of an image operation, or the flip a layer is shown with (fdNone: none).
enum TFlipDir { fdHorizontal = 0, fdVertical, fdNone };

}  // namespace ie
