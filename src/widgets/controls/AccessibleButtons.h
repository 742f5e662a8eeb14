#pragma once
// Accessible interfaces for buttons whose actions over the accessibility bus must do what a click
// does: the toggle switches and checkable buttons (Qt's own "toggle" flips them without a click,
// so their handlers would not run) and split buttons with a menu (Qt offers only "show menu" for
// those, so the button itself could not be pressed).
#include <QToolButton>

namespace ie {

// A command button of the ribbon. Over the accessibility bus its press and toggle actions click
// it (so its handler runs), and a split button (a menu beside it) can be pressed as well as
// dropped down.
class TCommandButton : public QToolButton {
  Q_OBJECT
 public:
  explicit TCommandButton(QWidget* parent = nullptr);
};

// Installs the interfaces once for the whole program (every tool button made from then on gets
// one); later calls do nothing.
void InstallAccessibleButtons();

}  // namespace ie
