#include <QFile>
#include <QFileInfo>

#include "cli/Cli.h"
#include "imaging/codecs/Codec.h"

namespace cli {

const std::vector<TCliCommand>& CliCommands() {
  static const std::vector<TCliCommand> table = {
      {"info", "[--json] FILE...", QT_TRANSLATE_NOOP("cli::TCli", "prints the type, size and depth of image files"),
       RunInfo},
      {"convert", "[--all-frames] IN OUT",
       QT_TRANSLATE_NOOP("cli::TCli", "writes IN in the format of OUT's extension at the depth IN has"), RunConvert},
      {"apply", "OPERATION[,OPERATION...] IN OUT | --list",
       QT_TRANSLATE_NOOP("cli::TCli", "runs the editor's image operations on IN and writes OUT"), RunApply},
      {"layers", "[--json] FILE.ien", QT_TRANSLATE_NOOP("cli::TCli", "lists the layers of a layer file"), RunLayers},
  };
  return table;
}

const TCliCommand* FindCliCommand(const QString& name) {
  for (const TCliCommand& c : CliCommands())
    if (c.Name == name) return &c;
  return nullptr;
}

static void printHelp(QTextStream& s) {
  s << TCli::tr("Usage: daubery-cli COMMAND [ARGUMENTS]\n       daubery-cli --help | --version\n\nCommands:\n");
  for (const TCliCommand& c : CliCommands())
    s << "  " << c.Name << " " << c.Usage << "\n      " << TCli::tr(c.Summary) << "\n";
  s << TCli::tr("\nFormats read:");
  for (const ie::TCodec& c : ie::Codecs()) s << " " << c.Name;
  s << TCli::tr("\nFormats written:");
  for (const ie::TCodec& c : ie::Codecs())
    if (c.Write) s << " " << c.Name;
  s << "\n";
}

int RunCli(const QStringList& args, QTextStream& out, QTextStream& err) {
  if (args.isEmpty()) {
    printHelp(err);
    return 2;
  }
  if (args[0] == "help" || args[0] == "--help" || args[0] == "-h") {
    printHelp(out);
    return 0;
  }
  // DAUBERY_VERSION is the project's version, given by the build.
  if (args[0] == "--version" || args[0] == "-v") {
    out << "daubery-cli " << DAUBERY_VERSION << "\n";
    return 0;
  }
  const TCliCommand* c = FindCliCommand(args[0]);
  if (!c) {
    err << "daubery-cli: " << TCli::tr("unknown command \"%1\"").arg(args[0]) << "\n";
    printHelp(err);
    return 2;
  }
  return c->Run(args.mid(1), out, err);
}

bool NeedsGuiApplication(const QStringList& args) {
  for (const QString& a : args) {
    if (a.startsWith("--")) continue;
    if (a.endsWith(".svg", Qt::CaseInsensitive)) return true;
    QFile f(a);
    if (QFileInfo(a).isFile() && f.open(QIODevice::ReadOnly)) {
      const ie::TCodec* c = ie::DetectCodec(f.read(4096));
      if (c && c->FileType == ie::ioSVG) return true;
    }
  }
  return false;
}

QString JsonString(const QString& s) {
  QString o = "\"";
  for (const QChar ch : s) {
    switch (ch.unicode()) {
      case '"':
        o += "\\\"";
        break;
      case '\\':
        o += "\\\\";
        break;
      case '\n':
        o += "\\n";
        break;
      case '\r':
        o += "\\r";
        break;
      case '\t':
        o += "\\t";
        break;
      case '\b':
        o += "\\b";
        break;
      case '\f':
        o += "\\f";
        break;
      default:
        if (ch.unicode() < 0x20)
          o += QString("\\u%1").arg(ch.unicode(), 4, 16, QChar('0'));
        else
          o += ch;
    }
  }
  return o + "\"";
}

}  // namespace cli
