#pragma once
// What the layer commands read from the layer panels, and the layer menu of the view
// (Form1_Layers.cpp). The values start as the panels' designed starts; the panels write them
// when the user edits a control and the loaders write them from a layer.
#include <QString>

#include "imaging/core/Color.h"
#include "imaging/layers/Layer.h"

class QMenu;

namespace ie {
class TImageLayerMView;
}  // namespace ie

namespace daubery {

struct TLayerControls {
  QMenu* LayersPopupMenu1 = nullptr;
  ie::TImageLayerMView* ImageLayerMView1 = nullptr;  // the layer list (Form1_LayerList.cpp)

  // The initial text of new text layers.
  QString DefaultLayerText = QStringLiteral("Double-click to edit text");

  // "Layers" group
  ie::TColor LayerBorderColor1 = ie::clBlack;
  ie::TColor LayerFillColor1 = ie::clYellow;
  ie::TColor LayerFillColor2 = ie::clNone;
  int LayerFillGradient1 = -1;  // item index, none selected
  int UpDownBorderWidth1 = 1;
  QString LayerTransparency1 = QStringLiteral("255");
  int LayerTransparencyTrackBar1 = 255;
  int LayerOpacityTrackBar1 = 100;
  QString LayerOpacityLabel1 = QStringLiteral("1.0");
  QString LayerAlphaEdgeFeathering1 = QStringLiteral("255");
  bool LayerAntialias1 = false;
  int LayerOperation1 = 0;  // "Normal"

  // "Image Layer" group
  bool LayerMask1 = false;
  bool MagnificationLayer1 = false;
  int LayerMagnification1 = 0;   // tenths
  int MagnificationStyle1 = -1;  // none selected
  int MagnifySource1 = -1;       // none selected

  // Shape group
  int Shapes1 = 0;  // item index = shape ordinal
  int UpDownModifier1 = 0;

  // Line group
  ie::TColor LineColor1 = ie::clBlack;
  ie::TColor LineFillColor1 = ie::clWhite;
  int UpDownLineWidth1 = 1;
  QString LineWidth1 = QStringLiteral("1");
  int StartShape1 = 0;
  int EndShape1 = 0;
  int UpDownShapeSize1 = 5;
  int LabelPosition1 = 0;  // "Hide"

  // Polyline group
  bool PolylineClosed1 = false;
  int UpDownPolylineLayerWidth1 = 1;
  ie::TColor PolylineLayerLineColor1 = ie::clBlack;
  ie::TColor PolylineLayerFillColor1 = ie::clNone;
  ie::TColor PolylineLayerFillColor2 = ie::clNone;
  int TrackBarPolylineTransparency1 = 255;
  int TrackBarPolylineLayerOpacity1 = 100;
  QString LabelPolylineLayerOpacity1 = QStringLiteral("1.0");
  int PolylineLayerOperation1 = 0;
  int AutoClosePolylines1 = 1;  // "If click near start"

  // Text group
  QString TextLayerText1;
  int TextLayerAlignment1 = 2;  // "Center"
  int TextLayerLayout1 = 2;     // "Center"
  int TextLayerShape1 = -1;     // none selected
  int TextLayerOverflow1 = 1;   // "Shrink"
  bool TextReadOnly1 = false;
  bool TextAutoSize1 = false;
  bool TextWordWrap1 = false;
  ie::TIEFont FontDialog1Font = [] {
    ie::TIEFont f;
    f.Name = QStringLiteral("Tahoma");
    f.Height = -11;
    return f;
  }();
};

}  // namespace daubery
