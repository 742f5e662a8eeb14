// daubery-cli: image information and conversion on the command line.
#include <QGuiApplication>
#include <QTextStream>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "cli/Cli.h"
#include "cli/Files.h"
#include "i18n/Translations.h"

// No language is asked for: LANGUAGE is unset and the messages' locale is C or POSIX.
static bool plainCLocale() {
  if (!qEnvironmentVariableIsEmpty("LANGUAGE")) return false;
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const QByteArray value = qgetenv(name);
    if (!value.isEmpty()) return value == "C" || value == "POSIX" || value.startsWith("C.");
  }
  return true;
}

int main(int argc, char** argv) {
  QStringList args;
  // File names in another 8-bit encoding than UTF-8 keep their bytes (Files.h).
  for (int i = 1; i < argc; ++i) args << cli::DecodeArgument(QByteArray(argv[i]));
  // Reading, converting and processing images need no application object; building one costs
  // a tenth of the tool's memory at start (event dispatcher, locale, plug-in paths).
  std::unique_ptr<QGuiApplication> app;
  if (cli::NeedsGuiApplication(args)) {
    // SVG is rasterised with QtSvg, which needs the font database; no window is ever shown.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
        qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
      qputenv("QT_QPA_PLATFORM", "offscreen");
    app = std::make_unique<QGuiApplication>(argc, argv);
  }
  // Messages in the user's language need an application object to hold the catalogue; one is
  // made only when the program has a catalogue for that language. The C locale has none, and
  // scripts mostly run under it: they skip the look-up.
  std::unique_ptr<QCoreApplication> core;
  if (!plainCLocale()) {
    if (!app && !daubery::FindProgramTranslation(QLocale::system()).isEmpty())
      core = std::make_unique<QCoreApplication>(argc, argv);
    daubery::InstallTranslations();
  }
  QTextStream out(stdout), err(stderr);
  const int rc = cli::RunCli(args, out, err);
  out.flush();
  err.flush();
  // Every file is written and closed by now. Leaving without the destructors of the application
  // object and of the libraries' static objects spares paging in their teardown code, about a
  // tenth of the tool's peak memory and a few milliseconds.
  std::fflush(nullptr);
  std::_Exit(std::ferror(stdout) ? 1 : rc);
}
