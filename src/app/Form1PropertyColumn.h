#pragma once
// The controls of the property column (Panel1) on the left: its scroll box and the pixel
// information group (Form1_Shell.cpp, setupPropertyColumn; Form1_StatusBar.cpp fills it).
class QFrame;
class QGroupBox;
class QLabel;
class QScrollArea;
class QWidget;

namespace daubery {

struct TPropertyControls {
  QWidget* Panel1 = nullptr;
  QScrollArea* ScrollBox1 = nullptr;
  QGroupBox* GroupBox8 = nullptr;  // "Pixel Information"
  QFrame* ColorUnderCursor1 = nullptr;
  QLabel* LabelX1 = nullptr;
  QLabel* LabelY1 = nullptr;
  QLabel* LabelAlpha1 = nullptr;
  QLabel* LabelOpacity1 = nullptr;
};

}  // namespace daubery
