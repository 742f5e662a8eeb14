#pragma once
// The controls of the painting tools in the property column: the "Brush" group with its "Color"
// group and the stamp image, and the "Flood Tool" group (Form1_Tools.cpp, setupTools). The tool
// and selection rows are ribbon buttons (Control("BrushTool1") ...).
#include <QObject>

class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QPushButton;

namespace ie {
class TIEColorPalette;
class TImageView;
class TNumberTriple;
class TToggleSwitch;
}  // namespace ie

namespace daubery {

class TForm1;

// Runs the mouse-down handlers of the colour swatches.
class TSwatchClicks : public QObject {
 public:
  explicit TSwatchClicks(TForm1* form);
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  TForm1* form_;
};

struct TToolControls {
  // "Brush"
  QGroupBox* GroupBoxBrushSettings1 = nullptr;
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
  // The two palettes under the brush ("Palette 1", "Palette 2") and their list choosers
  QGroupBox* GroupBoxBrush1 = nullptr;
  QGroupBox* GroupBoxBrush2 = nullptr;
  ie::TIEColorPalette* IEColorPaletteBrush1 = nullptr;
  ie::TIEColorPalette* IEColorPaletteBrush2 = nullptr;
  QComboBox* ComboBoxBrushPalette1 = nullptr;
  QComboBox* ComboBoxBrushPalette2 = nullptr;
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
