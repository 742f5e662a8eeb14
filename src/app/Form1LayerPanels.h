#pragma once
// The widgets of the layer panels in the property column (Form1_LayerPanels.cpp,
// setupLayerPanels): "Layers" with the common look of a layer, "General Layer Options",
// "Image Layer", and the groups of the shape, polyline, line and text layers. The values the
// layer commands read live in TLayerControls (Form1Layers.h); these widgets show them, write
// them when the user edits a control, and are set from them (without applying anything) when a
// layer is loaded.
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;
class QSpinBox;
class QVBoxLayout;
class QWidget;

namespace ie {
class TNumberTriple;
class TShapeList;
class TToggleSwitch;
}  // namespace ie

namespace daubery {

struct TLayerPanelControls {
  // "Layers"
  QGroupBox* GroupBox5 = nullptr;
  // The place of the layer list (ImageLayerMView1) at the top of the group: an empty widget
  // with a vertical layout that the layer list is added to.
  QWidget* LayerListSlot = nullptr;
  QVBoxLayout* LayerListLayout = nullptr;
  QComboBox* LayerPreviewQuality1 = nullptr;
  ie::TToggleSwitch* MultipleLayerSelection1 = nullptr;
  QComboBox* LayerBorderColor1 = nullptr;
  QComboBox* LayerFillColor1 = nullptr;
  QComboBox* LayerFillColor2 = nullptr;
  QComboBox* LayerFillGradient1 = nullptr;
  // LayerBorderWidth1 + UpDownBorderWidth1 + TrackBarLayerBorderWidth1; likewise below.
  ie::TNumberTriple* LayerBorderWidth1 = nullptr;
  ie::TNumberTriple* LayerTransparency1 = nullptr;
  QSlider* LayerOpacityTrackBar1 = nullptr;
  QLabel* LayerOpacityLabel1 = nullptr;
  ie::TNumberTriple* LayerRotation1 = nullptr;  // TrackBarLayerRotation1 + Edit1 + UpDownLayerRotation1
  ie::TNumberTriple* LayerAlphaEdgeFeathering1 = nullptr;
  ie::TToggleSwitch* LayerAntialias1 = nullptr;
  QComboBox* LayerOperation1 = nullptr;
  QComboBox* PreviewQuality1 = nullptr;

  // "General Layer Options"
  QGroupBox* grpGeneral = nullptr;
  ie::TToggleSwitch* LayerVisible1 = nullptr;
  ie::TToggleSwitch* LayerCropped1 = nullptr;
  ie::TToggleSwitch* PositionLocked1 = nullptr;
  ie::TToggleSwitch* AspectRatio1 = nullptr;
  ie::TToggleSwitch* LayerSelectable1 = nullptr;
  ie::TToggleSwitch* SoftShadow1 = nullptr;

  // "Image Layer"
  QGroupBox* GroupBox3 = nullptr;
  ie::TToggleSwitch* LayerMask1 = nullptr;
  ie::TToggleSwitch* MagnificationLayer1 = nullptr;
  QSlider* LayerMagnification1 = nullptr;
  QComboBox* MagnificationStyle1 = nullptr;
  QComboBox* MagnifySource1 = nullptr;
  QPushButton* CropAlpha1 = nullptr;
  QPushButton* RestoreSize1 = nullptr;

  // "Shape Layer"
  QGroupBox* GroupBox4 = nullptr;
  ie::TShapeList* Shapes1 = nullptr;
  QSpinBox* edtModifier = nullptr;  // with UpDownModifier1

  // "Polyline Layer"
  QGroupBox* GroupBox6 = nullptr;
  ie::TToggleSwitch* PolylineClosed1 = nullptr;
  ie::TToggleSwitch* AllowPointEditing1 = nullptr;
  ie::TShapeList* PolylineShapes1 = nullptr;
  QPushButton* btnSetPolylineTriangle = nullptr;
  QPushButton* btnSetPolylineStar = nullptr;
  QPushButton* btnSetPolylineHeart = nullptr;
  QPushButton* btnSimplifyPolygon = nullptr;
  QPushButton* btnClearAllPoints = nullptr;
  ie::TNumberTriple* PolylineLayerWidth1 = nullptr;  // EditPolylineLayerWidth1 + up-down + track bar
  QComboBox* PolylineLayerLineColor1 = nullptr;
  QComboBox* PolylineLayerFillColor1 = nullptr;
  QComboBox* PolylineLayerFillColor2 = nullptr;
  ie::TNumberTriple* PolylineLayerTransparency1 = nullptr;
  QSlider* TrackBarPolylineLayerOpacity1 = nullptr;
  QLabel* LabelPolylineLayerOpacity1 = nullptr;
  QComboBox* PolylineLayerOperation1 = nullptr;
  QComboBox* AutoClosePolylines1 = nullptr;

  // "Line Layer" with its "Style" box
  QGroupBox* GroupBox7 = nullptr;
  QGroupBox* grpStyle = nullptr;
  QComboBox* LabelPosition1 = nullptr;
  QComboBox* StartShape1 = nullptr;
  QComboBox* EndShape1 = nullptr;
  QSpinBox* edtShapeSize = nullptr;  // with UpDownShapeSize1
  ie::TToggleSwitch* RulerMode1 = nullptr;
  QComboBox* RulerUnits1 = nullptr;
  QComboBox* LineColor1 = nullptr;
  QComboBox* LineFillColor1 = nullptr;
  ie::TNumberTriple* LineWidth1 = nullptr;  // LineWidth1 + UpDownLineWidth1 + TrackBarLineLayerWidth1
  QPushButton* LineLayerSizeToFit1 = nullptr;

  // "Text Layer"
  QGroupBox* GroupBox2 = nullptr;
  QLineEdit* TextLayerText1 = nullptr;
  QPushButton* SetText1 = nullptr;
  QComboBox* TextLayerAlignment1 = nullptr;
  QComboBox* TextLayerLayout1 = nullptr;
  ie::TShapeList* TextLayerShape1 = nullptr;
  QComboBox* TextLayerOverflow1 = nullptr;
  QPushButton* SetFont1 = nullptr;
  QPushButton* ActivateTextEditor1 = nullptr;
  QPushButton* SizeToFit1 = nullptr;
  ie::TToggleSwitch* TextReadOnly1 = nullptr;
  ie::TToggleSwitch* TextAutoSize1 = nullptr;
  ie::TToggleSwitch* TextWordWrap1 = nullptr;
  ie::TToggleSwitch* ToggleSwitchNoShape1 = nullptr;
};

}  // namespace daubery
