#pragma once
// daubery-cli: the engine's image readers and writers on the command line. Each subcommand is a
// row of the table in Commands.cpp, implemented in a file of its own.
#include <QCoreApplication>
#include <QString>
#include <QStringList>
#include <QTextStream>
#include <functional>
#include <vector>

namespace ie {
struct TCodec;
struct TIOParams;
}  // namespace ie

namespace cli {

// The tool's messages and help in the user's language: TCli::tr("...").
class TCli {
  Q_DECLARE_TR_FUNCTIONS(cli::TCli)
};

struct TCliCommand {
  QString Name;         // "info", "convert", ...
  QString Usage;        // arguments after the name, for the help text
  const char* Summary;  // one line, translated where it is shown
  const char* Options;  // the options it takes, one per line, for its --help (translated where shown)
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
// The description of a layer file as a JSON object or a line of text; 1 with a message when it cannot be read.
int InfoLayerFile(const QString& file, bool json, QString& text, QTextStream& err);
bool IsLayerFileConversion(const QString& in, const QString& out);
int ConvertLayerFile(const QString& in, const QString& out, QTextStream& err);

// Options every image subcommand takes: --decode-limit=SIZE (or --decode-limit SIZE), the most
// memory a reader may decode into ("512M", "2G", bytes). Takes the option at args[i] (and its
// value) and returns true; false when args[i] is not one. A bad value sets rc to 2 with a message.
bool TakeCommonOption(const QStringList& args, int& i, QTextStream& err, int& rc);

// Options of the subcommands that write images: -o DIR (--output-dir) writes every input into
// DIR under its own name, --format EXT the format written (the output's extension otherwise),
// --quality N (1..100) the quality of the lossy formats.
struct TOutputOptions {
  QString Dir;
  QString Format;
  int Quality = 0;  // 0: each format's default, or the quality the input was saved with
};
bool TakeOutputOption(const QStringList& args, int& i, TOutputOptions& o, QTextStream& err, int& rc);
// One conversion of a run: the input and where it goes ("-" for the standard streams).
struct TJob {
  QString In, Out;
};
// The jobs of the file arguments: with -o every argument is an input; else exactly IN OUT.
// Empty, with a message in error, when the arguments do not fit.
std::vector<TJob> PlanJobs(const QStringList& files, const TOutputOptions& o, QString& error);
// The writer for an output: --format, else the output's extension. nullptr with a message.
const struct ie::TCodec* OutputCodec(const QString& out, const TOutputOptions& o, QString& error);
// Applies --quality to the writers' options.
void ApplyQuality(const TOutputOptions& o, ie::TIOParams& p);

// "[3/10] name" on the terminal while a run of several files goes on; shown only where standard
// error is a terminal, and cleared at the end.
class TProgress {
 public:
  TProgress(QTextStream& err, int count);
  ~TProgress();
  void Step(int index, const QString& name);
  void Clear();                              // before a message
  static void SetForcedForTests(int shown);  // -1: ask the terminal, 0: never, 1: always

 private:
  QTextStream& err_;
  int count_;
  bool shown_;
};

// Runs every job, with the progress line and each job's messages; 0 when all succeeded, else 1.
int RunJobs(const std::vector<TJob>& jobs, QTextStream& err, const std::function<int(const TJob&, QTextStream&)>& one);

// A JSON string literal for s (a byte kept from a name that was not UTF-8 as \udcXX).
QString JsonString(const QString& s);

}  // namespace cli
