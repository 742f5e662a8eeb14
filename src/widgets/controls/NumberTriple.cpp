/*
 * Keeps one integer, position_, in step across a slider, a line edit and a pair of arrow buttons.
 * Slider moves, typed text and SetPosition go to apply; arrows, wheel and the edit's step keys go
 * through move, which adds a delta and calls apply. There the value is clamped and stored, the
 * widgets are refreshed and OnChange is emitted. The slider's signals are blocked during a refresh
 * and the edit is heard only through textEdited, so updates do not loop back.
 */
#include "widgets/controls/NumberTriple.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QSlider>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <algorithm>

namespace ie {

// ---- TUpDown ----

TUpDown::TUpDown(QWidget* parent) : QWidget(parent) {
  auto* col = new QVBoxLayout(this);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(0);
  auto make = [this, col](Qt::ArrowType arrow, int direction) {
    auto* b = new QToolButton(this);
    b->setArrowType(arrow);
    b->setAutoRepeat(true);
    b->setFocusPolicy(Qt::NoFocus);
    b->setFixedSize(17, 11);
    connect(b, &QToolButton::clicked, this, [this, direction] { emit OnStep(direction); });
    col->addWidget(b);
    return b;
  };
  up_ = make(Qt::UpArrow, 1);
  down_ = make(Qt::DownArrow, -1);
  SetCaption(QString());
}

void TUpDown::SetCaption(const QString& caption) {
  setAccessibleName(caption);
  up_->setAccessibleName(caption.isEmpty() ? tr("Increase") : tr("Increase %1").arg(caption));
  down_->setAccessibleName(caption.isEmpty() ? tr("Decrease") : tr("Decrease %1").arg(caption));
}

// ---- TNumberTriple ----

TNumberTriple::TNumberTriple(QWidget* parent) : QWidget(parent) {
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(4);
  trackBar_ = new QSlider(Qt::Horizontal, this);
  edit_ = new QLineEdit(this);
  edit_->setFixedWidth(edit_->fontMetrics().horizontalAdvance("-000000") + 10);
  edit_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  upDown_ = new TUpDown(this);
  row->addWidget(trackBar_, 1);
  auto* pair = new QHBoxLayout();
  pair->setSpacing(0);
  pair->addWidget(edit_);
  pair->addWidget(upDown_);
  row->addLayout(pair);

  trackBar_->setRange(min_, max_);
  trackBar_->setSingleStep(increment_);
  trackBar_->setPageStep(pageSize_);
  connect(trackBar_, &QSlider::valueChanged, this, [this](int v) { apply(v, false); });
  connect(upDown_, &TUpDown::OnStep, this,
          [this](int direction) { move(static_cast<long long>(direction) * increment_); });
  connect(edit_, &QLineEdit::textEdited, this, [this](const QString& text) {
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    // With range 0..100, typing 150 applies 1, then 15, and leaves 150 unapplied; the position
    // stays 15 and returns to the edit when editing finishes.
    if (ok && v >= min_ && v <= max_) apply(v, true);
  });
  connect(edit_, &QLineEdit::editingFinished, this, [this] { showPosition(); });
  // The filter sits on the inner arrow buttons too, since a wheel event goes first to the widget
  // under the pointer.
  for (QObject* o : {static_cast<QObject*>(trackBar_), static_cast<QObject*>(edit_), static_cast<QObject*>(upDown_),
                     static_cast<QObject*>(upDown_->UpButton()), static_cast<QObject*>(upDown_->DownButton())})
    o->installEventFilter(this);
  setFocusProxy(edit_);
  showPosition();
}

TNumberTriple::TNumberTriple(const QString& caption, int min, int max, int position, QWidget* parent)
    : TNumberTriple(parent) {
  SetCaption(caption);
  const QSignalBlocker block(this);
  // Range first: for 200..500 at 300, setting the position first would clamp it to the default
  // maximum 100, and the range would then raise it to 200.
  SetRange(min, max);
  SetPosition(position);
}

void TNumberTriple::SetRange(int min, int max) {
  if (max < min) std::swap(min, max);
  min_ = min;
  max_ = max;
  {
    const QSignalBlocker block(trackBar_);
    trackBar_->setRange(min, max);
  }
  apply(std::clamp(position_, min_, max_), false);
  showPosition();
}

void TNumberTriple::SetPosition(int position) { apply(std::clamp(position, min_, max_), false); }

void TNumberTriple::SetIncrement(int step) {
  increment_ = std::max(1, step);
  trackBar_->setSingleStep(increment_);
}

void TNumberTriple::SetPageSize(int step) {
  pageSize_ = std::max(1, step);
  trackBar_->setPageStep(pageSize_);
}

void TNumberTriple::SetCaption(const QString& caption) {
  caption_ = caption;
  trackBar_->setAccessibleName(caption);
  edit_->setAccessibleName(caption);
  upDown_->SetCaption(caption);
}

void TNumberTriple::apply(int position, bool fromTyping) {
  position = std::clamp(position, min_, max_);
  const bool changed = position != position_;
  position_ = position;
  {
    // Unblocked, setValue would call apply again with fromTyping false and rewrite the text being
    // typed.
    const QSignalBlocker block(trackBar_);
    trackBar_->setValue(position);
  }
  // While the user types, the edit keeps the text as typed ("007" stays "007").
  if (!fromTyping) showPosition();
  // Emitted last, so a handler that reads or sets the position finds the value and the slider
  // already updated.
  if (changed) emit OnChange(position_);
}

// The sum is made in 64 bits: position 5 plus a step of 2147483647 does not fit an int, but here
// it clamps to the maximum.
void TNumberTriple::move(long long delta) {
  const long long target = static_cast<long long>(position_) + delta;
  apply(int(std::clamp<long long>(target, min_, max_)), false);
}

void TNumberTriple::showPosition() {
  const QString text = QString::number(position_);
  // setText moves the cursor and drops the selection and undo history, so equal text is left
  // alone.
  if (edit_->text() != text) edit_->setText(text);
}

bool TNumberTriple::eventFilter(QObject* watched, QEvent* e) {
  switch (e->type()) {
    case QEvent::Wheel: {
      if (!isEnabled()) return false;
      auto* w = static_cast<QWheelEvent*>(e);
      const int delta = w->angleDelta().y() != 0 ? w->angleDelta().y() : w->angleDelta().x();
      wheelRest_ += w->inverted() ? -delta : delta;
      // 120 units make one notch. Three events of 50 add up to 50, 100 and 150: the third yields
      // one step and keeps 30. Division truncates toward zero, so -150 gives -1 and keeps -30.
      const int notches = wheelRest_ / 120;
      wheelRest_ -= notches * 120;
      if (notches != 0) move(static_cast<long long>(notches) * increment_);
      // Consumed even below a full notch, so neither the slider's own wheel step nor a scroll area
      // around the control reacts as well.
      w->accept();
      return true;
    }
    case QEvent::KeyPress: {
      if (watched != edit_) return false;
      auto* k = static_cast<QKeyEvent*>(e);
      switch (k->key()) {
        case Qt::Key_Up:
          move(increment_);
          return true;
        case Qt::Key_Down:
          move(-increment_);
          return true;
        case Qt::Key_PageUp:
          move(pageSize_);
          return true;
        case Qt::Key_PageDown:
          move(-pageSize_);
          return true;
        default:
          return false;
      }
    }
    case QEvent::FocusOut:
      if (watched == edit_) showPosition();
      return false;
    default:
      return false;
  }
}

}  // namespace ie
