#pragma once
// daubery-cli: the engine's image readers and writers on the command line. Each subcommand is a
// row of the table in Commands.cpp, implemented in a file of its own.
#include <QCoreApplication>
#include <QString>
#include <QStringList>
#include <QTextStream>
#include <vector>

namespace cli {

// The tool's messages and help in the user's language: TCli::tr("...").
class TCli {
  Q_DECLARE_TR_FUNCTIONS(cli::TCli)
};

struct TCliCommand {
  QString Name;         // "info", "convert", ...
  QString Usage;        // arguments after the name, for the help text
  const char* Summary;  // one line, translated where it is shown
  // Runs with the arguments after the subcommand's name; returns the exit code.
  int (*Run)(const QStringList& args, QTextStream& out, QTextStream& err);
};

// The subcommands, in the order the help lists them.
const std::vector<TCliCommand>& CliCommands();
const TCliCommand* FindCliCommand(const QString& name);

// The whole program after the application object exists: args[0] is the subcommand.
int RunCli(const QStringList& args, QTextStream& out, QTextStream& err);

// Whether running these arguments needs a QGuiApplication (SVG files are rasterised with QtSvg).
bool NeedsGuiApplication(const QStringList& args);

// Subcommands (one file each).
int RunInfo(const QStringList& args, QTextStream& out, QTextStream& err);
int RunConvert(const QStringList& args, QTextStream& out, QTextStream& err);
int RunApply(const QStringList& args, QTextStream& out, QTextStream& err);
int RunLayers(const QStringList& args, QTextStream& out, QTextStream& err);

// Layer files (LayerFileCommands.cpp): detection by content, info, and conversions where either
// side is a layer file (merged picture out of one, one-layer file from an image).
bool IsLayerFilePath(const QString& file);
int InfoLayerFile(const QString& file, bool json, QTextStream& out, QTextStream& err);
bool IsLayerFileConversion(const QString& in, const QString& out);
int ConvertLayerFile(const QString& in, const QString& out, QTextStream& err);

// Options every image subcommand takes: --decode-limit=SIZE (or --decode-limit SIZE), the most
// memory a reader may decode into ("512M", "2G", bytes). Takes the option at args[i] (and its
// value) and returns true; false when args[i] is not one. A bad value sets rc to 2 with a message.
bool TakeCommonOption(const QStringList& args, int& i, QTextStream& err, int& rc);

// A JSON string literal for s.
QString JsonString(const QString& s);

}  // namespace cli
