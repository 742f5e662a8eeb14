// Daubery: the program entry.
#include <QApplication>
#include <QIcon>

#include "app/Form1.h"
#include "platform/QtServices.h"

namespace {
// Errors that reach the event loop are shown to the user with their message, never lost.
class TApplication : public QApplication {
 public:
  using QApplication::QApplication;
  daubery::Services* services = nullptr;
  bool notify(QObject* receiver, QEvent* e) override {
    try {
      return QApplication::notify(receiver, e);
    } catch (const std::exception& ex) {
      if (services) services->showException(QString::fromUtf8(ex.what()));
    }
    return false;
  }
};
}  // namespace

int main(int argc, char** argv) {
  TApplication app(argc, argv);
  QApplication::setApplicationName("Daubery");
  QApplication::setOrganizationName("Velmora");
  if (QIcon::themeName().isEmpty()) QIcon::setThemeName("Adwaita");
  daubery::QtServices services;
  app.services = &services;
  daubery::TForm1 form(services);
  form.show();
  return app.exec();
}
