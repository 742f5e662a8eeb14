#pragma once
// The application object the widget tests need: one offscreen QApplication for the program.
#include <QApplication>

namespace ie::test {

inline QApplication* ensureApp() {
  if (auto* a = qobject_cast<QApplication*>(QCoreApplication::instance())) return a;
  qputenv("QT_QPA_PLATFORM", "offscreen");
  static int argc = 1;
  static char name[] = "test_widgets";
  static char* argv[] = {name, nullptr};
  return new QApplication(argc, argv);
}

}  // namespace ie::test
