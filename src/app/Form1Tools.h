#pragma once
// The controls of the painting tools in the property column: the "Brush" group with its "Color"
// group and the stamp image, and the "Flood Tool" group (Form1_Tools.cpp, setupTools). The tool
// and selection rows are ribbon buttons (Control("BrushTool1") ...).
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QPushButton;

namespace ie {
class TImageView;
class TNumberTriple;
class TToggleSwitch;
}  // namespace ie

namespace daubery {

struct TToolControls {
  // "Brush"
  QGroupBox* GroupBoxBrush1 = nullptr;
  QLabel* LabelBrushShape1 = nullptr;
  QComboBox* ComboBoxBrushShape1 = nullptr;
  QComboBox* ComboBoxBrushFill1 = nullptr;
  QComboBox* ComboBoxOperation1 = nullptr;
  QLabel* LabelPaintMode1 = nullptr;
  QComboBox* BrushPaintMode1 = nullptr;
  // TrackBarBrushSize1, EditBrushSize1 and UpDownBrushSize1 are its parts; likewise below.
  QLabel* LabelBrushSize1 = nullptr;
  ie::TNumberTriple* BrushSize1 = nullptr;
  ie::TNumberTriple* BrushStep1 = nullptr;
  ie::TNumberTriple* Feathering1 = nullptr;
  ie::TNumberTriple* Transparency1 = nullptr;
  ie::TToggleSwitch* TransparencyMode1 = nullptr;
  // "Color"
  QGroupBox* GroupBoxColor1 = nullptr;
  QLabel* LabelBrushColor1 = nullptr;
  QComboBox* ColorBox1 = nullptr;
  QFrame* ShapeBrushColor1 = nullptr;
  QComboBox* ColorBox2 = nullptr;
  QFrame* ShapeBrushColor2 = nullptr;
  // The stamp
  ie::TImageView* ImageView2 = nullptr;
  QPushButton* LoadStamp1 = nullptr;
  // "Flood Tool"
  QGroupBox* GroupBoxFloodTool1 = nullptr;
  QComboBox* FloodFillColor1 = nullptr;
  ie::TNumberTriple* FillAlpha1 = nullptr;
  ie::TNumberTriple* FloodFillTolerance1 = nullptr;
  ie::TNumberTriple* FillSampleSize1 = nullptr;
  ie::TToggleSwitch* ToggleSwitchFillMaxFilter1 = nullptr;
};

}  // namespace daubery
