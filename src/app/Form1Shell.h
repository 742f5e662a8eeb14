#pragma once
// The controls of the workspace shell: the command ribbon (PageControl2) with its buttons and the
// Exit button beside it (Form1_Shell.cpp, setupRibbon).
#include <QString>
#include <map>

class QPushButton;
class QSplitter;
class QTabWidget;
class QToolButton;

namespace daubery {

struct TShellControls {
  QTabWidget* PageControl2 = nullptr;
  QPushButton* Exit1 = nullptr;
  // The borders between the property column, the frame strip and the pages (Form1_Screen.cpp).
  QSplitter* Splitter1 = nullptr;
  // Every button of the ribbon and of the bottom bar by its designed name.
  std::map<QString, QToolButton*> Buttons;
};

}  // namespace daubery
