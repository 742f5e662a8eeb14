#pragma once
// The controls of the bottom bar (Panel2): view options, zoom and the undo, redo and exit
// buttons (Form1_Shell.cpp, setupBottomBar).
class QLineEdit;
class QSlider;
class QToolButton;
class QWidget;

namespace ie {
class TToggleSwitch;
}

namespace daubery {

struct TBottomBarControls {
  QWidget* Panel2 = nullptr;
  ie::TToggleSwitch* Rulers1 = nullptr;
  ie::TToggleSwitch* DisplayGrid1 = nullptr;
  ie::TToggleSwitch* Fit1 = nullptr;
  QSlider* TrackBarZoom1 = nullptr;
  QLineEdit* EditZoom1 = nullptr;
  QToolButton* Undo2 = nullptr;
  QToolButton* Redo2 = nullptr;
  QToolButton* Exit2 = nullptr;
};

}  // namespace daubery
