#pragma once
// A number triple: a track bar, an edit and an up-down bound to that edit, editing one number.
// The up-down's position is the applied value; the three always show it.
//
// - Dragging or stepping the track bar, clicking the up-down's arrows, the wheel over any of the
//   three and the arrow keys (Up/Down, PageUp/PageDown in the edit) change the position within
//   Min..Max.
// - Typed text is applied as soon as it is a whole number within Min..Max; any other text is not
//   applied, and the edit shows the position again when it loses the focus or Return is pressed.
// - OnChange(position) is emitted whenever the applied value changes, also through SetPosition.
//
// For assistive technology the track bar and the edit carry the caption as their name; the
// up-down's buttons are "Increase <caption>" and "Decrease <caption>".
#include <QWidget>

class QLineEdit;
class QSlider;
class QToolButton;

namespace ie {

// The up-down: two arrow buttons that step the position of the control it belongs to.
class TUpDown : public QWidget {
  Q_OBJECT
 public:
  explicit TUpDown(QWidget* parent = nullptr);
  QToolButton* UpButton() const { return up_; }
  QToolButton* DownButton() const { return down_; }
  void SetCaption(const QString& caption);

 signals:
  // +1 for the up arrow, -1 for the down arrow (repeated while held).
  void OnStep(int direction);

 private:
  QToolButton* up_;
  QToolButton* down_;
};

class TNumberTriple : public QWidget {
  Q_OBJECT
 public:
  explicit TNumberTriple(QWidget* parent = nullptr);
  TNumberTriple(const QString& caption, int min, int max, int position, QWidget* parent = nullptr);

  int Min() const { return min_; }
  int Max() const { return max_; }
  // Sets the range; the position is clamped into it (emitting OnChange when that changes it).
  void SetRange(int min, int max);
  int Position() const { return position_; }
  // Clamped into Min..Max.
  void SetPosition(int position);
  // Step of the arrows, arrow keys and one wheel notch (default 1); page step of the track bar
  // and of PageUp/PageDown (default 10).
  int Increment() const { return increment_; }
  void SetIncrement(int step);
  int PageSize() const { return pageSize_; }
  void SetPageSize(int step);
  QString Caption() const { return caption_; }
  void SetCaption(const QString& caption);

  QSlider* TrackBar() const { return trackBar_; }
  QLineEdit* Edit() const { return edit_; }
  TUpDown* UpDown() const { return upDown_; }

 signals:
  void OnChange(int position);

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  void apply(int position, bool fromTyping);
  void move(long long delta);
  void showPosition();

  QSlider* trackBar_;
  QLineEdit* edit_;
  TUpDown* upDown_;
  QString caption_;
  int min_ = 0;
  int max_ = 100;
  int position_ = 0;
  int increment_ = 1;
  int pageSize_ = 10;
  int wheelRest_ = 0;  // wheel movement below one notch, kept for the next event
};

}  // namespace ie
