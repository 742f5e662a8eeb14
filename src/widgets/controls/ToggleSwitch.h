#pragma once
// A toggle switch: a checkable button drawn as a sliding switch with its caption beside it.
// State tssOn / tssOff; OnClick (clicked) fires when the user toggles it.
#include <QAbstractButton>

namespace ie {

enum TToggleSwitchState { tssOff = 0, tssOn };

class TToggleSwitch : public QAbstractButton {
  Q_OBJECT
 public:
  explicit TToggleSwitch(const QString& caption, QWidget* parent = nullptr);
  TToggleSwitchState State() const { return isChecked() ? tssOn : tssOff; }
  void SetState(TToggleSwitchState s) { setChecked(s == tssOn); }
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent*) override;
};

}  // namespace ie
