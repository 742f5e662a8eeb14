#pragma once
// The controls of the frame strip (Form1_Shell.cpp, setupFrames; handlers in Form1_Frames.cpp).
class QGroupBox;
class QMenu;

namespace ie {
class TImageMView;
}

namespace daubery {

struct TFrameControls {
  QGroupBox* cxGroupBox5 = nullptr;
  ie::TImageMView* ImageMView1 = nullptr;
  QMenu* PopupMenuImageMView1 = nullptr;
};

}  // namespace daubery
