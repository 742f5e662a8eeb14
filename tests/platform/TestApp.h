#pragma once
// One QApplication for the whole test program (offscreen platform), made on first use.
#include <QApplication>

#include "platform/Application.h"

namespace daubery::test {

inline Application* app() {
  if (auto* a = qobject_cast<Application*>(QCoreApplication::instance())) return a;
  qputenv("QT_QPA_PLATFORM", "offscreen");
  static int argc = 1;
  static char name[] = "test_platform";
  static char* argv[] = {name, nullptr};
  return new Application(argc, argv);
}

// Sets an environment variable for the scope and puts the old value back.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const QByteArray& value)
      : name_(name), had_(qEnvironmentVariableIsSet(name)), old_(qgetenv(name)) {
    if (value.isNull())
      qunsetenv(name);
    else
      qputenv(name, value);
  }
  ~ScopedEnv() {
    if (had_)
      qputenv(name_, old_);
    else
      qunsetenv(name_);
  }

 private:
  const char* name_;
  bool had_;
  QByteArray old_;
};

}  // namespace daubery::test
