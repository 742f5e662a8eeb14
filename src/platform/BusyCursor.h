#pragma once
// The hourglass for a long operation: shown while the guard lives, the previous cursor comes back
// when it goes out of scope, also when an exception leaves the scope.
#include <QApplication>
#include <QCursor>

namespace daubery {

class BusyCursor {
 public:
  BusyCursor() : active_(qApp != nullptr) {
    if (active_) QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
  }
  ~BusyCursor() {
    if (active_) QApplication::restoreOverrideCursor();
  }
  BusyCursor(const BusyCursor&) = delete;
  BusyCursor& operator=(const BusyCursor&) = delete;

 private:
  bool active_;
};

}  // namespace daubery
