/*
 * Gives toggle switches and tool buttons an accessible interface that routes press and toggle
 * actions through click(). InstallAccessibleButtons registers the factory with Qt; when an
 * object's interface is asked for, the factory wraps it in an AccessibleClickButton or returns
 * null to decline. The wrapper stores no button state of its own and reads the button at each
 * query, so a menu added later shows up in role, state and actions.
 */
#include "widgets/controls/AccessibleButtons.h"

#include <QAccessibleWidget>
#include <QMenu>
#include <QToolButton>

#include "widgets/controls/ToggleSwitch.h"

namespace ie {

namespace {

// A button whose press and toggle actions click it, and whose menu (if any) the "show menu"
// action drops down.
class AccessibleClickButton : public QAccessibleWidget {
 public:
  AccessibleClickButton(QAbstractButton* b, QAccessible::Role role) : QAccessibleWidget(b, role) {}

  QAbstractButton* button() const { return static_cast<QAbstractButton*>(object()); }
  QToolButton* splitButton() const {
    auto* t = qobject_cast<QToolButton*>(object());
    return t && t->menu() ? t : nullptr;
  }

  // The role given to the constructor is not used here. The menu test comes before the checkable
  // test, so a checkable button with a menu is a ButtonMenu.
  QAccessible::Role role() const override {
    if (qobject_cast<TToggleSwitch*>(object())) return QAccessible::CheckBox;
    if (splitButton()) return QAccessible::ButtonMenu;
    return button()->isCheckable() ? QAccessible::CheckBox : QAccessible::PushButton;
  }

  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Name) {
      const QString name = button()->accessibleName();
      // Without a set name the caption serves, less its mnemonic mark: "&Open" reads "Open".
      return name.isEmpty() ? QString(button()->text()).remove('&') : name;
    }
    return QAccessibleWidget::text(t);
  }

  QAccessible::State state() const override {
    QAccessible::State s = QAccessibleWidget::state();
    if (button()->isCheckable()) {
      s.checkable = true;
      s.checked = button()->isChecked();
    }
    if (button()->isDown()) s.pressed = true;
    if (splitButton()) s.hasPopup = true;
    return s;
  }

  QStringList actionNames() const override {
    QStringList names;
    if (!button()->isEnabled()) return names;
    names << pressAction();
    if (button()->isCheckable()) names << toggleAction();
    if (splitButton()) names << showMenuAction();
    return names;
  }

  void doAction(const QString& action) override {
    if (!button()->isEnabled()) return;
    if (action == pressAction() || action == toggleAction()) {
      // As a click: the checked state flips and the handler runs.
      button()->click();
    } else if (action == showMenuAction()) {
      // showMenu returns only once the menu has closed, so the caller of this action waits until
      // then.
      if (QToolButton* t = splitButton()) t->showMenu();
    } else {
      QAccessibleWidget::doAction(action);
    }
  }

  QStringList keyBindingsForAction(const QString&) const override { return {}; }
};

QAccessibleInterface* accessibleButtonFactory(const QString&, QObject* object) {
  if (auto* s = qobject_cast<TToggleSwitch*>(object)) return new AccessibleClickButton(s, QAccessible::CheckBox);
  // Every tool button: the ribbon's commands and the mode buttons of the tool rows alike.
  if (auto* t = qobject_cast<QToolButton*>(object)) return new AccessibleClickButton(t, QAccessible::PushButton);
  return nullptr;
}

}  // namespace

TCommandButton::TCommandButton(QWidget* parent) : QToolButton(parent) { InstallAccessibleButtons(); }

void InstallAccessibleButtons() {
  // The static's initialiser runs on the first call only, so each button can call this from its
  // constructor.
  static const bool installed = [] {
    QAccessible::installFactory(accessibleButtonFactory);
    return true;
  }();
  (void)installed;
}

}  // namespace ie
