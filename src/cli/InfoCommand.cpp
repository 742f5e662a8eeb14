// daubery-cli info [--json] FILE...: one line per file with its format, size and depth.
#include "cli/Cli.h"
#include "imaging/codecs/Codec.h"

namespace cli {

int RunInfo(const QStringList& args, QTextStream& out, QTextStream& err) {
  bool json = false;
  QStringList files;
  for (int i = 0; i < args.size(); ++i) {
    const QString& a = args[i];
    int rc = 0;
    if (TakeCommonOption(args, i, err, rc)) {
      if (rc) return rc;
    } else if (a == "--json") {
      json = true;
    } else if (a.startsWith("--")) {
      err << "daubery-cli info: " << TCli::tr("unknown option %1").arg(a) << "\n";
      return 2;
    } else {
      files << a;
    }
  }
  if (files.isEmpty()) {
    err << TCli::tr("Usage: daubery-cli info [--json] FILE...\n");
    return 2;
  }
  int status = 0;
  for (const QString& file : files) {
    if (IsLayerFilePath(file)) {
      status |= InfoLayerFile(file, json, out, err);
      continue;
    }
    ie::TIOParams p;
    try {
      ie::LoadImageInfo(file, p);
    } catch (const std::exception& e) {
      err << "daubery-cli: " << file << ": " << QString::fromUtf8(e.what()) << "\n";
      err.flush();
      status = 1;
      continue;
    }
    const ie::TCodec* c = ie::FindCodec(p.FileType);
    const QString type = c ? c->Name : QString("unknown");
    if (json) {
      out << "{\"file\":" << JsonString(file) << ",\"type\":" << JsonString(type) << ",\"width\":" << p.Width
          << ",\"height\":" << p.Height << ",\"bitsPerSample\":" << p.BitsPerSample
          << ",\"samplesPerPixel\":" << p.SamplesPerPixel << ",\"imageCount\":" << p.ImageCount << "}\n";
    } else {
      out << file << ": " << type << ", " << p.Width << " x " << p.Height << ", " << p.BitsPerSample << " bits x "
          << p.SamplesPerPixel << (p.SamplesPerPixel == 1 ? " sample" : " samples");
      if (p.ImageCount > 1) out << ", " << p.ImageCount << " images";
      out << "\n";
    }
    out.flush();
  }
  return status;
}

}  // namespace cli
