#include "widgets/controls/AccessibleButtons.h"

#include <QAccessibleWidget>
#include <QToolButton>

namespace ie {

namespace {

// Whether a button is made checkable or given a menu is decided after it is created, and its
// interface may be asked for as soon as it gets its text, so every answer reads the button anew.
class TToolButtonAccessible : public QAccessibleWidget {
 public:
  explicit TToolButtonAccessible(QToolButton* b) : QAccessibleWidget(b, QAccessible::Button) {}
  QToolButton* button() const { return static_cast<QToolButton*>(widget()); }

  QAccessible::Role role() const override {
    if (button()->isCheckable()) return QAccessible::CheckBox;
    if (button()->menu() && button()->popupMode() == QToolButton::InstantPopup) return QAccessible::ButtonMenu;
    return QAccessible::Button;
  }
  QString text(QAccessible::Text t) const override {
    QString s = QAccessibleWidget::text(t);
    if (t == QAccessible::Name && s.isEmpty()) s = button()->text().remove(QLatin1Char('&'));
    return s;
  }
  QAccessible::State state() const override {
    QAccessible::State s = QAccessibleWidget::state();
    if (button()->isCheckable()) {
      s.checkable = true;
      s.checked = button()->isChecked();
    }
    if (button()->isDown()) s.pressed = true;
    if (button()->menu()) s.hasPopup = true;
    return s;
  }
  QStringList actionNames() const override {
    QStringList names;
    if (button()->isEnabled()) {
      names << (button()->isCheckable() ? toggleAction() : pressAction());
      if (button()->menu()) names << showMenuAction();
    }
    return names + QAccessibleWidget::actionNames();
  }
  void doAction(const QString& action) override {
    if (!button()->isEnabled()) return;
    // A click, as the mouse gives: the state flips and the clicked handler runs, also on a
    // press of a button that an exclusive group keeps down.
    if (action == toggleAction() || action == pressAction())
      button()->click();
    else if (action == showMenuAction() && button()->menu())
      button()->showMenu();
    else
      QAccessibleWidget::doAction(action);
  }
};

QAccessibleInterface* toolButtonFactory(const QString&, QObject* obj) {
  if (auto* b = qobject_cast<QToolButton*>(obj)) return new TToolButtonAccessible(b);
  return nullptr;
}

}  // namespace

void InstallToolButtonAccessibility() {
  static const bool installed = [] {
    QAccessible::installFactory(toolButtonFactory);
    return true;
  }();
  (void)installed;
}

}  // namespace ie
