// daubery-cli info [--json | --json-lines] FILE...: each file's format, size and depth. --json
// prints one JSON document: the object of a single file, an array of them for several;
// --json-lines one object per line.
#include "cli/Cli.h"
#include "cli/Files.h"
#include "imaging/codecs/Codec.h"

namespace cli {

// The exit status is 0 when every file was reported, 1 when at least one failed and 2 for a usage
// error. The whole command line is parsed before a file is read, and the later of --json and
// --json-lines wins.
int RunInfo(const QStringList& args, QTextStream& out, QTextStream& err) {
  enum class Form { Text, Json, JsonLines } form = Form::Text;
  QStringList files;
  for (int i = 0; i < args.size(); ++i) {
    const QString& a = args[i];
    int rc = 0;
    if (TakeCommonOption(args, i, err, rc)) {
      if (rc) return rc;
    } else if (a == "--json") {
      form = Form::Json;
    } else if (a == "--json-lines") {
      // Only words with two dashes count as options, so a lone "-" falls through to the file list
      // as standard input.
      form = Form::JsonLines;
    } else if (a.startsWith("--")) {
      err << "daubery-cli info: " << TCli::tr("unknown option %1").arg(a) << "\n";
      return 2;
    } else {
      files << a;
    }
  }
  if (files.isEmpty()) {
    err << TCli::tr("Usage: daubery-cli info [--json | --json-lines] FILE...\n");
    return 2;
  }
  const bool json = form != Form::Text;
  const bool array = form == Form::Json && files.size() > 1;
  int status = 0, printed = 0;
  if (array) out << "[";
  // The separator goes before an object, not after it, and only a printed object counts. If the
  // second of three files fails, the array still reads "[", first, comma, third, "]", with no
  // stray comma. If all fail it is an empty array.
  auto print = [&](const QString& text) {
    if (array) out << (printed ? ",\n" : "\n");
    out << text;
    if (!array) out << "\n";
    out.flush();
    ++printed;
  };
  for (const QString& file : files) {
    // "-" means standard input here, so a disk file that happens to have that name is not probed.
    if (file != "-" && IsLayerFilePath(file)) {
      QString text;
      if (InfoLayerFile(file, json, text, err) == 0)
        print(text);
      else
        status = 1;
      continue;
    }
    ie::TIOParams p;
    try {
      LoadInputInfo(file, p);
    } catch (const std::exception& e) {
      err << "daubery-cli: " << file << ": " << QString::fromUtf8(e.what()) << "\n";
      err.flush();
      // A failing file only marks the status; the remaining files are still reported.
      status = 1;
      continue;
    }
    const ie::TCodec* c = ie::FindCodec(p.FileType);
    const QString type = c ? c->Name : QString("unknown");
    QString text;
    QTextStream s(&text);
    if (json) {
      s << "{\"file\":" << JsonString(file) << ",\"type\":" << JsonString(type) << ",\"width\":" << p.Width
        << ",\"height\":" << p.Height << ",\"bitsPerSample\":" << p.BitsPerSample
        << ",\"samplesPerPixel\":" << p.SamplesPerPixel << ",\"imageCount\":" << p.ImageCount << "}";
    } else {
      s << file << ": " << type << ", " << p.Width << " x " << p.Height << ", " << p.BitsPerSample << " bits x "
        << p.SamplesPerPixel << (p.SamplesPerPixel == 1 ? " sample" : " samples");
      if (p.ImageCount > 1) s << ", " << p.ImageCount << " images";
    }
    s.flush();
    print(text);
  }
  if (array) out << "\n]\n";
  out.flush();
  return status;
}

}  // namespace cli
