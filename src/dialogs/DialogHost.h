#pragma once
// What the modal dialogs may do to the main window while they are open: find the document
// view of the active page, and refresh the window's undo buttons and status bar after they
// changed the document. The main window implements it; tests may give a small one of their own.
#include <QString>

namespace ie {
class TImageView;
}

namespace daubery {

class TDialogHost {
 public:
  virtual ~TDialogHost() = default;
  // The view of the active page (its first control), or nullptr.
  virtual ie::TImageView* DocumentView() = 0;
  // The window's Undo1 enabled state.
  virtual void SetUndoEnabled(bool enabled) = 0;
  // The window's full undo refresh (UpdateUndo).
  virtual void UpdateUndo() = 0;
  // Text of panel 2 of the status bar.
  virtual void ShowDocumentSize(const QString& text) = 0;
};

// "Dimensions: " + width + " pixels x " + height + " pixels", both with thousand separators.
QString DimensionText(int width, int height);

}  // namespace daubery
