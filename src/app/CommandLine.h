#pragma once
// The program's command line: options that print and exit, and the files to open.
#include <QString>
#include <QStringList>

namespace daubery {

struct TCommandLine {
  enum class TAction { Run, Help, Version, Error };
  TAction Action = TAction::Run;
  QStringList Files;  // as given: paths or "file:" URIs
  QString Error;      // for TAction::Error: what was wrong, for the user
};

// Reads the arguments after the program name, once the toolkit has taken its own options.
// "--help" or "-h" anywhere before "--" wins over everything else, then "--version" or "-v";
// any other argument starting with "-" (but "-" itself) is an unknown option; after "--" every
// argument is a file.
TCommandLine ParseCommandLine(const QStringList& args);

// The texts of --help and --version, each ending with a line break.
QString CommandLineHelp();
QString CommandLineVersion();

// The local file an argument names: a "file:" URI gives its path (an existing file of that very
// name is taken as a name), anything else is a path relative to the current folder. Empty for a
// URI of another scheme or of another host.
QString LocalFileOfArgument(const QString& arg);

}  // namespace daubery
