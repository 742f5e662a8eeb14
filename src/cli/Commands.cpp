/*
 * Maps the first command-line argument to a subcommand and runs it, answering help and version
 * requests on the way. The static table behind CliCommands() drives both the lookup and the help
 * text, so one new row makes a command runnable and listed. RunCli() returns 2 for a missing or
 * unknown command and otherwise passes on what the row's Run function returns.
 * NeedsGuiApplication() inspects the arguments without running anything, and JsonString() is an
 * independent helper for JSON output.
 */
#include <QFile>
#include <QFileInfo>

#include "cli/Cli.h"
#include "imaging/codecs/Codec.h"

namespace cli {

const std::vector<TCliCommand>& CliCommands() {
  // Built on the first call and not changed afterwards, so the pointers FindCliCommand() returns
  // stay valid. QT_TRANSLATE_NOOP only marks the texts for translation; TCli::tr() looks them up
  // when they are printed, so building the table fixes no language.
  static const std::vector<TCliCommand> table = {
      {"info", "[--json | --json-lines] FILE...",
       QT_TRANSLATE_NOOP("cli::TCli", "prints the type, size and depth of image files"),
       QT_TRANSLATE_NOOP("cli::TCli",
                         "  --json             one JSON document: an object for one file, an array for several\n"
                         "  --json-lines       one JSON object per line\n"
                         "  --decode-limit SIZE  the most memory a reader may decode into (512M, 2G)\n"),
       RunInfo},
      {"convert", "[OPTIONS] IN OUT | [OPTIONS] -o DIR IN...",
       QT_TRANSLATE_NOOP("cli::TCli", "writes IN in the format of OUT's extension at the depth IN has"),
       QT_TRANSLATE_NOOP("cli::TCli",
                         "  -o, --output-dir DIR  writes every input into DIR under its own name\n"
                         "  --format EXT       the format written, whatever the output's extension (png, jpg, tif...)\n"
                         "  --quality N        1..100, the quality of JPEG, WebP and HEIF\n"
                         "  --all-frames       every frame, into formats that hold several\n"
                         "  --allow-partial    opens what can be read of a damaged file\n"
                         "  --decode-limit SIZE  the most memory a reader may decode into (512M, 2G)\n"),
       RunConvert},
      {"apply", "OPERATION[,OPERATION...] IN OUT | [OPTIONS] OPERATION[,OPERATION...] -o DIR IN... | --list",
       QT_TRANSLATE_NOOP("cli::TCli", "runs the editor's image operations on IN and writes OUT"),
       QT_TRANSLATE_NOOP("cli::TCli",
                         "  --list             every operation with its parameters\n"
                         "  --selection X,Y,WIDTH,HEIGHT  the rectangle crop cuts to and red-eye keeps to\n"
                         "  -o, --output-dir DIR  writes every input into DIR under its own name\n"
                         "  --format EXT       the format written, whatever the output's extension\n"
                         "  --quality N        1..100, the quality of JPEG, WebP and HEIF\n"
                         "  --decode-limit SIZE  the most memory a reader may decode into (512M, 2G)\n"),
       RunApply},
      {"layers", "[--json] FILE.ien", QT_TRANSLATE_NOOP("cli::TCli", "lists the layers of a layer file"),
       QT_TRANSLATE_NOOP("cli::TCli", "  --json             a JSON array of the layers\n"), RunLayers},
  };
  return table;
}

const TCliCommand* FindCliCommand(const QString& name) {
  for (const TCliCommand& c : CliCommands())
    if (c.Name == name) return &c;
  return nullptr;
}

// Goes to out when help was asked for and to err after a usage error, so that misuse leaves the
// normal output empty.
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
  // The arguments are scanned before Run is called, so "convert a.png b.png --help" prints the
  // help and converts nothing. The first help or version option found wins. The scan knows nothing
  // of option values or files: a file called -h has to be given as ./-h.
  for (const QString& a : args.mid(1)) {
    if (a == "--help" || a == "-h") {
      out << "Usage: daubery-cli " << c->Name << " " << c->Usage << "\n"
          << TCli::tr(c->Summary) << "\n\nOptions:\n"
          << TCli::tr(c->Options) << "  -h, --help         this text\n  --version          the version\n"
          << "\"-\" as a file name reads standard input or writes standard output (give --format).\n";
      return 0;
    }
    if (a == "--version") {
      out << "daubery-cli " << DAUBERY_VERSION << "\n";
      return 0;
    }
  }
  return c->Run(args.mid(1), out, err);
}

bool NeedsGuiApplication(const QStringList& args) {
  for (const QString& a : args) {
    if (a == "-") return true;  // standard input may be an SVG picture
    if (a.startsWith("--")) continue;
    if (a.endsWith(".svg", Qt::CaseInsensitive)) return true;
    QFile f(a);
    // isFile() comes first so that a folder or a named pipe is not opened; reading a pipe here
    // would take bytes the command itself needs. Detection by content then finds an SVG picture
    // under another extension. Option values pass through the same test.
    if (QFileInfo(a).isFile() && f.open(QIODevice::ReadOnly)) {
      const ie::TCodec* c = ie::DetectCodec(f.read(4096));
      if (c && c->FileType == ie::ioSVG) return true;
    }
  }
  return false;
}

QString JsonString(const QString& s) {
  QString o = "\"";
  for (qsizetype i = 0; i < s.size(); ++i) {
    const QChar ch = s[i];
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
        // Control characters, and the bytes kept from names that were not UTF-8 (lone surrogates).
        if (ch.unicode() < 0x20 ||
            (ch.isSurrogate() && !(ch.isHighSurrogate() && i + 1 < s.size() && s[i + 1].isLowSurrogate()) &&
             !(ch.isLowSurrogate() && i > 0 && s[i - 1].isHighSurrogate())))
          o += QString("\\u%1").arg(ch.unicode(), 4, 16, QChar('0'));
        else
          o += ch;
    }
  }
  return o + "\"";
}

}  // namespace cli
