/*
 * Sorts the program's arguments into an action and a list of files, supplies the texts for help
 * and version, and resolves a single argument to an absolute path. Parsing does not touch the
 * disk: files are kept as given, and LocalFileOfArgument does the resolving separately.
 */
#include "app/CommandLine.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QUrl>

namespace daubery {

TCommandLine ParseCommandLine(const QStringList& args) {
  TCommandLine cl;
  bool help = false, version = false, filesOnly = false;
  QString unknown;
  for (const QString& a : args) {
    if (filesOnly) {
      // A second "--" lands here too and counts as a file name.
      cl.Files << a;
    } else if (a == "--") {
      filesOnly = true;
    } else if (a == "--help" || a == "-h") {
      help = true;
    } else if (a == "--version" || a == "-v") {
      version = true;
    } else if (a.startsWith('-') && a.size() > 1) {
      // Only the first unknown option is kept for the message.
      if (unknown.isEmpty()) unknown = a;
    } else {
      cl.Files << a;
    }
  }
  // Decided after the loop so that order does not matter: "-x --help" gives Help, and Error stays
  // empty.
  if (help) {
    cl.Action = TCommandLine::TAction::Help;
  } else if (version) {
    cl.Action = TCommandLine::TAction::Version;
  } else if (!unknown.isEmpty()) {
    cl.Action = TCommandLine::TAction::Error;
    cl.Error = QCoreApplication::translate("daubery::CommandLine", "unknown option \"%1\"").arg(unknown);
  }
  return cl;
}

// In the user's language: the program loads its catalogues before it prints this.
QString CommandLineHelp() {
  return QCoreApplication::translate(
      "daubery::CommandLine",
      "Usage: daubery [OPTION]... [FILE|URI]...\n"
      "Paint, retouch and compose pictures from layers.\n"
      "\n"
      "Each FILE opens in a page of its own; a layer file (.ien) opens with its layers.\n"
      "Local file: URIs are accepted as a file manager passes them.\n"
      "\n"
      "Options:\n"
      "  -h, --help     print this help and exit\n"
      "  -v, --version  print the version and exit\n"
      "  --             take every argument after it as a file\n"
      "\n"
      "The toolkit's own options (-platform, -style, ...) are accepted too.\n"
      "Image work on the command line: daubery-cli --help\n");
}

// DAUBERY_VERSION is the project's version, given by the build.
QString CommandLineVersion() { return QString("daubery %1\n").arg(DAUBERY_VERSION); }

QString LocalFileOfArgument(const QString& arg) {
  // The check on disk comes first, so a file really called "file:a.png" is opened by that name and
  // not parsed as a URI.
  if (arg.startsWith("file:", Qt::CaseInsensitive) && !QFileInfo(arg).exists()) {
    const QUrl url(arg);
    if (!url.isValid() || !url.isLocalFile()) return {};
    if (!url.host().isEmpty() && url.host().compare("localhost", Qt::CaseInsensitive) != 0) return {};
    return QFileInfo(url.path(QUrl::FullyDecoded)).absoluteFilePath();
  }
  if (arg.isEmpty()) return {};
  return QFileInfo(arg).absoluteFilePath();
}

}  // namespace daubery
