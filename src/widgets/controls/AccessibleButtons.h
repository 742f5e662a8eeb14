#pragma once
// Accessible interfaces for buttons whose actions over the accessibility bus must do what a click
// does: the toggle switches (Qt's own "toggle" flips them without a click, so their handlers
// would not run) and split buttons with a menu (Qt offers only "show menu" for those, so the
// button itself could not be pressed).
#include <QToolButton>

namespace ie {

// A tool button with a menu beside it (QToolButton::MenuButtonPopup): a click runs the command,
// the arrow drops the menu down. Over the accessibility bus it can be pressed and dropped down.
class TSplitButton : public QToolButton {
  Q_OBJECT
 public:
  explicit TSplitButton(QWidget* parent = nullptr);
};

// Installs the interfaces once for the whole program; later calls do nothing.
void InstallAccessibleButtons();

}  // namespace ie
