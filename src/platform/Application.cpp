/*
 * Wraps event delivery in a catch-all, so that an exception thrown by a handler becomes an error
 * box and the event counts as not handled.
 */
#include "platform/Application.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <exception>

#include "platform/Services.h"

namespace daubery {

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {}

bool Application::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (const std::exception& e) {
    reportException(QString::fromUtf8(e.what()));
  } catch (...) {
    reportException(QCoreApplication::translate("daubery::Application", "An unknown error occurred."));
  }
  return false;
}

void Application::reportException(const QString& message) {
  if (reporting_) return;  // an error inside the report itself: one box is enough
  // The box runs a nested event loop, so a handler that throws meanwhile comes back here through
  // notify.
  reporting_ = true;
  try {
    if (services_)
      services_->showException(message);
    else
      QMessageBox::critical(activeWindow(), applicationDisplayName(), message);
  } catch (...) {
  }
  reporting_ = false;
}

}  // namespace daubery
