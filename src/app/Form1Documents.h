#pragma once
// The controls of the document pages (PageControl1), the document view's popup menu, the
// recent-files menu and what the picture dialogs keep between commands (Form1_Shell.cpp,
// Form1_Documents.cpp).
#include <QString>

#include "platform/Services.h"

class QMenu;
class QTabWidget;

namespace ie {
class TImageView;
}

namespace daubery {

class Services;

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
  // The folder OpenPictureDialog1 starts in: the one "Add Frame" gives it, then the folder of
  // the file chosen last. Empty: the current folder.
  QString OpenPictureDialog1InitialDir;
};

// Shows OpenPictureDialog1 with the options (its starting folder when they name none) and keeps
// the folder and the filter entry the user ended with. Empty when cancelled.
QString showOpenPictureDialog(Services& services, TDocumentControls& docs, PictureDialogOptions options);

// Why a named file cannot be opened before it is read: missing, a folder, ...
QString missingFileReason(const QString& fileName);

// The view on page i of a page control (the page's first control), or nullptr.
ie::TImageView* ViewOnPage(QTabWidget* pages, int i);

}  // namespace daubery
