#pragma once
// The controls of the status bar: StatusBar1 and its 17 panels (Form1_StatusBar.cpp).
#include <vector>

class QLabel;
class QStatusBar;

namespace daubery {

struct TStatusBarControls {
  QStatusBar* StatusBar1 = nullptr;
  std::vector<QLabel*> Panels;  // StatusPanel0..16
  // The widths the panels are given (designed, or set by the pixel information); a panel is
  // wider where its text needs more in the window's font.
  std::vector<int> Widths;
  // Places the panels side by side in rows as wide as the status bar: a panel that would pass
  // the window's edge starts the next row, so every panel stays visible.
  void Arrange();
};

}  // namespace daubery
