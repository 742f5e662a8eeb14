// Daubery: the program entry.
#include <QApplication>
#include <QElapsedTimer>
#include <QIcon>
#include <QTimer>
#include <cstdio>

#include "app/CommandLine.h"
#include "app/DesktopIdentity.h"
#include "app/Form1.h"
#include "i18n/Translations.h"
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

// Prints the text of --help or --version; false when the command line asks for neither.
static bool printAndExit(const daubery::TCommandLine& cl) {
  using TAction = daubery::TCommandLine::TAction;
  if (cl.Action != TAction::Help && cl.Action != TAction::Version) return false;
  const QString text = cl.Action == TAction::Help ? daubery::CommandLineHelp() : daubery::CommandLineVersion();
  std::fputs(text.toLocal8Bit().constData(), stdout);
  return true;
}

int main(int argc, char** argv) {
  QElapsedTimer startup;
  startup.start();
  // --help and --version need no display: they are answered before the window's application
  // object, in the user's language (the catalogues need an application object of their own).
  {
    QStringList raw;
    for (int i = 1; i < argc; ++i) raw << QString::fromLocal8Bit(argv[i]);
    const daubery::TCommandLine early = daubery::ParseCommandLine(raw);
    if (early.Action == daubery::TCommandLine::TAction::Help ||
        early.Action == daubery::TCommandLine::TAction::Version) {
      QCoreApplication core(argc, argv);
      daubery::InstallTranslations();
      printAndExit(early);
      return 0;
    }
  }
  TApplication app(argc, argv);
  QApplication::setApplicationName("Daubery");
  QApplication::setOrganizationName("Velmora");
  QApplication::setApplicationVersion(DAUBERY_VERSION);
  // The desktop matches the window to its entry by this name (on Wayland its application id).
  QGuiApplication::setDesktopFileName(daubery::kDesktopFileName);
  QApplication::setWindowIcon(daubery::ProgramIcon());
  // Qt's texts and the program's in the user's language, where catalogues for it exist.
  daubery::InstallTranslations();
  // The toolkit has taken its own options by now; whatever else starts with "-" is unknown.
  const daubery::TCommandLine commandLine = daubery::ParseCommandLine(QApplication::arguments().mid(1));
  if (commandLine.Action == daubery::TCommandLine::TAction::Error) {
    const QString hint = QCoreApplication::translate("daubery::main", "Try \"daubery --help\" for more information.");
    std::fprintf(stderr, "daubery: %s\n%s\n", commandLine.Error.toLocal8Bit().constData(),
                 hint.toLocal8Bit().constData());
    return 2;
  }
  // The desktop's icon theme first; a common theme where the desktop names none that has them.
  QIcon::setFallbackThemeName("Adwaita");
  if (QIcon::fromTheme("document-open").isNull()) QIcon::setThemeName("Adwaita");
  daubery::QtServices services;
  app.services = &services;
  // The picture dialogs preview every format the program reads.
  services.setPreviewLoader([](const QString& fileName) { return daubery::TForm1::PicturePreview(fileName); });
  // Stored files are printed as the program reads them.
  services.setPictureLoader(
      [](const QString& fileName, int imageIndex) { return daubery::TForm1::StoredPicture(fileName, imageIndex); });
  daubery::TForm1 form(services);
  // Start-up measurement: with DAUBERY_EXIT_AFTER_FIRST_PAINT set, the program prints how long it
  // took to paint its window for the first time and quits.
  struct FirstPaint : QObject {
    QElapsedTimer* timer;
    bool eventFilter(QObject*, QEvent* e) override {
      if (e->type() == QEvent::Paint && timer) {
        std::printf("first paint after %lld ms\n", static_cast<long long>(timer->elapsed()));
        std::fflush(stdout);
        timer = nullptr;
        QTimer::singleShot(0, qApp, &QCoreApplication::quit);
      }
      return false;
    }
  } probe;
  probe.timer = &startup;
  if (qEnvironmentVariableIsSet("DAUBERY_EXIT_AFTER_FIRST_PAINT")) form.installEventFilter(&probe);
  form.show();
  // Image files named on the command line open as if chosen with "Open".
  form.OpenFiles(commandLine.Files);
  return app.exec();
}
