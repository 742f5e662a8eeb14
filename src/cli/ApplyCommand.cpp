// daubery-cli apply OPERATION[,OPERATION...] IN OUT: runs the editor's one-click image operations
// (with the arguments their buttons use) on IN, left to right, and writes OUT in the format of its
// extension, at IN's depth or at the depth the last colour-depth conversion gave. A file with
// several images gives its first one.
// daubery-cli apply --list: the operation names, one line each with a description.
#include <algorithm>
#include <utility>

#include "cli/Cli.h"
#include "imaging/codecs/Codec.h"
#include "imaging/proc/ops/Registry.h"

namespace cli {

namespace {

// The depth (bits per sample, samples per pixel) each conversion gives its result, as the
// Convert tab of the window records it. Other operations keep the depth they find.
struct ConversionDepth {
  const char* name;
  int bitsPerSample;
  int samplesPerPixel;
};
constexpr ConversionDepth kConversionDepths[] = {
    {"convert-32bit", 8, 4}, {"convert-24bit", 8, 3}, {"convert-8bit", 8, 1},
    {"convert-4bit", 4, 1},  {"convert-1bit", 1, 1},
};

const char* const kUsage =
    "Usage: daubery-cli apply OPERATION[,OPERATION...] IN OUT\n"
    "       daubery-cli apply --list\n";

void printList(QTextStream& out) {
  int width = 0;
  for (const ie::ops::RegisteredOperation& op : ie::ops::registeredOperations())
    width = std::max(width, int(op.name.size()));
  for (const ie::ops::RegisteredOperation& op : ie::ops::registeredOperations())
    out << QString::fromStdString(op.name).leftJustified(width + 2) << QString::fromStdString(op.description) << "\n";
}

}  // namespace

int RunApply(const QStringList& args, QTextStream& out, QTextStream& err) {
  if (args == QStringList{"--list"}) {
    printList(out);
    return 0;
  }
  for (const QString& a : args)
    if (a.startsWith("--")) {
      err << "daubery-cli apply: unknown option " << a << "\n" << kUsage;
      return 2;
    }
  if (args.size() != 3) {
    err << kUsage;
    return 2;
  }
  const QString& in = args[1];
  const QString& outFile = args[2];

  // Every name is checked before any work is done.
  std::vector<const ie::ops::RegisteredOperation*> ops;
  for (const QString& name : args[0].split(',')) {
    const ie::ops::RegisteredOperation* op = ie::ops::findOperation(name.trimmed().toStdString());
    if (!op) {
      err << "daubery-cli apply: unknown operation \"" << name.trimmed()
          << "\" (daubery-cli apply --list shows the names)\n";
      return 2;
    }
    ops.push_back(op);
  }
  const ie::TCodec* writer = ie::FindCodecByExtension(outFile);
  if (!writer || !writer->Write) {
    err << "daubery-cli: " << outFile << ": "
        << (writer ? writer->Name + " files cannot be written" : QString("no image format has this extension")) << "\n";
    return 1;
  }

  ie::TIEBitmap bmp;
  ie::TIOParams params;
  try {
    ie::LoadImageFile(in, bmp, params);
  } catch (const std::exception& e) {
    err << "daubery-cli: " << in << ": " << QString::fromUtf8(e.what()) << "\n";
    return 1;
  }
  for (const ie::ops::RegisteredOperation* op : ops) {
    try {
      op->apply(bmp);
    } catch (const std::exception& e) {
      err << "daubery-cli apply: " << QString::fromStdString(op->name) << ": " << QString::fromUtf8(e.what()) << "\n";
      return 1;
    }
    for (const ConversionDepth& d : kConversionDepths)
      if (op->name == d.name) {
        params.BitsPerSample = d.bitsPerSample;
        params.SamplesPerPixel = d.samplesPerPixel;
      }
  }
  params.Width = bmp.Width();
  params.Height = bmp.Height();
  try {
    ie::SaveImageFile(outFile, bmp, params);
  } catch (const std::exception& e) {
    err << "daubery-cli: " << outFile << ": " << QString::fromUtf8(e.what()) << "\n";
    return 1;
  }
  return 0;
}

}  // namespace cli
