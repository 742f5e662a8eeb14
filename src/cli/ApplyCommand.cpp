// daubery-cli apply [--selection X,Y,WIDTH,HEIGHT] OPERATION[,OPERATION...] IN OUT: runs the
// editor's image operations on IN, left to right, and writes OUT in the format of its extension,
// at IN's depth or at the depth the last operation that sets one gave. An operation takes its
// button's arguments unless parameters in brackets say otherwise: rotate[angle=3.5,antialias=bicubic].
// The selection (in IN's pixels) limits red-eye removal and is what crop cuts to; an operation
// that changes the image's size drops it. A file with several images gives its first one.
// daubery-cli apply --list: every operation with its parameters, their types and defaults.
#include <algorithm>
#include <optional>
#include <utility>

#include "cli/Cli.h"
#include "cli/Files.h"
#include "imaging/codecs/Codec.h"
#include "imaging/document/Document.h"
#include "imaging/proc/ops/Registry.h"

namespace cli {

namespace {

const char* const kUsage = QT_TRANSLATE_NOOP(
    "cli::TCli",
    "Usage: daubery-cli apply [--selection X,Y,WIDTH,HEIGHT] [--format EXT] [--quality N] OPERATION[,OPERATION...] "
    "IN OUT\n"
    "       daubery-cli apply [OPTIONS] OPERATION[,OPERATION...] -o DIR IN...\n"
    "       daubery-cli apply --list\n"
    "An operation may take parameters in brackets: rotate[angle=3.5,antialias=bicubic]\n");

QString q(const std::string& s) { return QString::fromStdString(s); }

void printList(QTextStream& out) {
  int width = 0, paramWidth = 0, typeWidth = 0;
  for (const ie::ops::TOperation& op : ie::ops::registeredOperations()) {
    width = std::max(width, int(op.name.size()));
    for (const ie::ops::TParamSpec& p : op.params) {
      paramWidth = std::max(paramWidth, int(p.name.size() + 1 + p.format(p.defaultValue).size()));
      typeWidth = std::max(typeWidth, int(p.typeText().size()));
    }
  }
  for (const ie::ops::TOperation& op : ie::ops::registeredOperations()) {
    out << q(op.name).leftJustified(width + 2) << q(op.description);
    if (!op.depth.Unchanged()) out << TCli::tr(" (depth %1)").arg(q(op.depth.text()));
    out << "\n";
    for (const ie::ops::TParamSpec& p : op.params)
      out << "    " << q(p.name + "=" + p.format(p.defaultValue)).leftJustified(paramWidth + 2)
          << q(p.typeText()).leftJustified(typeWidth + 2) << q(p.description) << "\n";
  }
}

// "X,Y,WIDTH,HEIGHT" with a width and height of at least 1.
std::optional<QRect> parseSelection(const QString& text) {
  const QStringList parts = text.split(',');
  if (parts.size() != 4) return std::nullopt;
  int v[4];
  for (int i = 0; i < 4; ++i) {
    bool ok = false;
    v[i] = parts[i].trimmed().toInt(&ok);
    if (!ok) return std::nullopt;
  }
  if (v[2] < 1 || v[3] < 1) return std::nullopt;
  return QRect(v[0], v[1], v[2], v[3]);
}

int applyOne(const TJob& job, const std::vector<ie::ops::TOperationCall>& calls, std::optional<QRect> selection,
             const TOutputOptions& o, QTextStream& err) {
  QString error;
  const ie::TCodec* writer = OutputCodec(job.Out, o, error);
  if (!writer) {
    err << "daubery-cli: " << error << "\n";
    return 1;
  }
  // The document the window edits, without a window: the operations run through its processor on
  // the background layer, as the window's buttons run them on the current layer.
  ie::TIEDocument doc;
  try {
    if (IsPlainFileName(job.In)) {
      doc.LoadFromFile(job.In);
    } else {
      ie::TIEBitmap bmp;
      ie::TIOParams p;
      LoadInput(job.In, bmp, p);
      doc.Assign(std::move(bmp), p);
    }
  } catch (const std::exception& e) {
    err << "daubery-cli: " << job.In << ": " << QString::fromUtf8(e.what()) << "\n";
    return 1;
  }
  for (const ie::ops::TOperationCall& call : calls) {
    const QSize before(doc.IEBitmap()->Width(), doc.IEBitmap()->Height());
    try {
      doc.Proc().RunOperation(*call.op, call.params, selection);
    } catch (const ie::ops::TOperationError& e) {  // names the operation itself
      err << "daubery-cli apply: " << QString::fromUtf8(e.what()) << "\n";
      return 1;
    } catch (const std::exception& e) {
      err << "daubery-cli apply: " << q(call.op->name) << ": " << QString::fromUtf8(e.what()) << "\n";
      return 1;
    }
    call.op->depth.ApplyTo(doc.Params);
    if (QSize(doc.IEBitmap()->Width(), doc.IEBitmap()->Height()) != before) selection.reset();
  }
  doc.Params.Width = doc.IEBitmap()->Width();
  doc.Params.Height = doc.IEBitmap()->Height();
  ApplyQuality(o, doc.Params);
  try {
    if (IsPlainFileName(job.Out) && ie::FindCodecByExtension(job.Out) == writer)
      doc.SaveToFile(job.Out);
    else
      SaveOutput(job.Out, *writer, *doc.IEBitmap(), doc.Params);
  } catch (const std::exception& e) {
    err << "daubery-cli: " << job.Out << ": " << QString::fromUtf8(e.what()) << "\n";
    return 1;
  }
  return 0;
}

}  // namespace

int RunApply(const QStringList& args, QTextStream& out, QTextStream& err) {
  if (args == QStringList{"--list"}) {
    printList(out);
    return 0;
  }
  std::optional<QRect> selection;
  TOutputOptions o;
  QStringList positional;
  for (int i = 0; i < args.size(); ++i) {
    const QString& a = args[i];
    int rc = 0;
    if (a == "--selection" || a.startsWith("--selection=")) {
      QString value;
      if (a == "--selection") {
        if (i + 1 >= args.size()) {
          err << "daubery-cli apply: " << TCli::tr("--selection needs X,Y,WIDTH,HEIGHT") << "\n" << TCli::tr(kUsage);
          return 2;
        }
        value = args[++i];
      } else {
        value = a.mid(int(qstrlen("--selection=")));
      }
      selection = parseSelection(value);
      if (!selection) {
        err << "daubery-cli apply: --selection " << value
            << ": not X,Y,WIDTH,HEIGHT (whole numbers, width and height at least 1)\n";
        return 2;
      }
    } else if (TakeCommonOption(args, i, err, rc) || TakeOutputOption(args, i, o, err, rc)) {
      if (rc) return rc;
    } else if (a.startsWith("--")) {
      err << "daubery-cli apply: " << TCli::tr("unknown option %1").arg(a) << "\n" << TCli::tr(kUsage);
      return 2;
    } else {
      positional << a;
    }
  }
  if (positional.size() < 2) {
    err << TCli::tr(kUsage);
    return 2;
  }
  QString error;
  const std::vector<TJob> jobs = PlanJobs(positional.mid(1), o, error);
  if (jobs.empty()) {
    err << "daubery-cli apply: " << error << "\n" << TCli::tr(kUsage);
    return 2;
  }

  // Every name and parameter is checked before any work is done.
  std::vector<ie::ops::TOperationCall> calls;
  try {
    calls = ie::ops::parseOperationList(positional[0].toStdString());
  } catch (const ie::ops::TOperationError& e) {
    err << "daubery-cli apply: " << QString::fromUtf8(e.what());
    if (QString::fromUtf8(e.what()).startsWith("unknown operation"))
      err << " (daubery-cli apply --list shows the names)";
    err << "\n";
    return 2;
  }
  return RunJobs(jobs, err, [&](const TJob& job, QTextStream& e) { return applyOne(job, calls, selection, o, e); });
}

}  // namespace cli
