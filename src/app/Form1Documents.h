#pragma once
// The controls of the document pages (PageControl1), the document view's popup menu, the
// recent-files menu and what the picture dialogs keep between commands (Form1_Shell.cpp,
// Form1_Documents.cpp).
#include <QString>

class QMenu;
class QTabWidget;

namespace daubery {

struct TDocumentControls {
  QTabWidget* PageControl1 = nullptr;
  QMenu* ImagePopupMenu1 = nullptr;
  QMenu* PopupMenu1 = nullptr;  // recent files under "Open"
  // What OpenPictureDialog1 and SavePictureDialog1 hold between commands: their filter strings
  // and 1-based filter indexes.
  QString OpenPictureDialog1Filter;
  int OpenPictureDialog1FilterIndex = 1;
  QString SavePictureDialog1Filter;
  int SavePictureDialog1FilterIndex = 1;
};

}  // namespace daubery
