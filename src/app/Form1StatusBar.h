#pragma once
// The controls of the status bar: StatusBar1 and its 17 panels (Form1_StatusBar.cpp).
#include <vector>

class QLabel;
class QStatusBar;

namespace daubery {

struct TStatusBarControls {
  QStatusBar* StatusBar1 = nullptr;
  std::vector<QLabel*> Panels;  // StatusPanel0..16
};

}  // namespace daubery
