// Options shared by the image subcommands.
#include "cli/Cli.h"
#include "imaging/codecs/Codec.h"

namespace cli {

// A result of true means the option was recognised, even if its value was bad, so the caller must
// test rc next. rc is written only on failure and has to be 0 on entry.
bool TakeCommonOption(const QStringList& args, int& i, QTextStream& err, int& rc) {
  const QString& a = args[i];
  QString value;
  if (a.startsWith("--decode-limit=")) {
    value = a.mid(int(QString("--decode-limit=").size()));
  } else if (a == "--decode-limit") {
    if (i + 1 >= args.size()) {
      err << "daubery-cli: " << TCli::tr("--decode-limit needs a size (bytes, or with K, M or G)") << "\n";
      rc = 2;
      return true;
    }
    // Moves the caller's index onto the value; the caller's own loop increment then steps past it.
    value = args[++i];
  } else {
    return false;
  }
  const std::int64_t bytes = ie::ParseByteSize(value);
  if (bytes <= 0) {
    err << "daubery-cli: " << TCli::tr("--decode-limit: \"%1\" is not a size (bytes, or with K, M or G)").arg(value)
        << "\n";
    rc = 2;
    return true;
  }
  ie::SetDecodeLimit(bytes);
  return true;
}

}  // namespace cli

#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFileInfo>
#include <cerrno>

#include "cli/Files.h"
#include "imaging/core/IOParams.h"

namespace cli {

namespace {
// The value of an option given as "--name VALUE" or "--name=VALUE" (or "-o VALUE").
bool takeValue(const QStringList& args, int& i, const QStringList& names, QString& value, bool& missing) {
  // missing is set when a matching name is the last argument. The result is still true then, so
  // the caller can report the option instead of treating it as unknown.
  const QString& a = args[i];
  for (const QString& n : names) {
    if (a == n) {
      if (i + 1 >= args.size()) {
        missing = true;
        return true;
      }
      value = args[++i];
      return true;
    }
    // Attached values work for long names only: --format=png gives png, while -o=DIR is not
    // matched. A bare --format= yields an empty value and leaves missing false.
    if (n.startsWith("--") && a.startsWith(n + "=")) {
      value = a.mid(n.size() + 1);
      return true;
    }
  }
  return false;
}
int gForcedProgress = -1;
}  // namespace

bool TakeOutputOption(const QStringList& args, int& i, TOutputOptions& o, QTextStream& err, int& rc) {
  QString value;
  bool missing = false;
  if (takeValue(args, i, {"-o", "--output-dir"}, value, missing)) {
    if (missing || value.isEmpty()) {
      err << "daubery-cli: -o needs a folder\n";
      rc = 2;
    }
    o.Dir = value;
    return true;
  }
  if (takeValue(args, i, {"--format"}, value, missing)) {
    // Accepts .png as well as png. The codec lookup works on a file name, so the extension is put
    // on a made-up one, x.png.
    if (value.startsWith('.')) value = value.mid(1);
    const ie::TCodec* c = missing ? nullptr : ie::FindCodecByExtension("x." + value);
    if (!c || !c->Write) {
      err << "daubery-cli: --format " << value << ": "
          << (missing ? QString("needs an extension such as png")
              : c     ? c->Name + " files cannot be written"
                      : QString("no image format has this extension"))
          << "\n";
      rc = 2;
    }
    o.Format = value;
    return true;
  }
  if (takeValue(args, i, {"--quality"}, value, missing)) {
    bool ok = false;
    const int q = value.toInt(&ok);
    if (missing || !ok || q < 1 || q > 100) {
      err << "daubery-cli: --quality needs a whole number from 1 to 100\n";
      rc = 2;
    }
    o.Quality = q;
    return true;
  }
  return false;
}

std::vector<TJob> PlanJobs(const QStringList& files, const TOutputOptions& o, QString& error) {
  std::vector<TJob> jobs;
  if (o.Dir.isEmpty()) {
    if (files.size() != 2) {
      error = files.size() > 2 ? "several inputs need -o DIR" : "needs IN and OUT";
      return {};
    }
    jobs.push_back({files[0], files[1]});
    return jobs;
  }
  if (files.isEmpty()) {
    error = "needs at least one input";
    return {};
  }
  // mkpath() also creates missing parents and succeeds for an existing folder. A name holding
  // undecodable bytes goes to mkdir() as raw bytes instead, which makes the last level only.
  const bool made = IsPlainFileName(o.Dir) ? QDir().mkpath(o.Dir)
                                           : ::mkdir(EncodeFileName(o.Dir).constData(), 0777) == 0 || errno == EEXIST;
  if (!made) {
    error = o.Dir + ": the folder cannot be made";
    return {};
  }
  for (const QString& in : files) {
    if (in == "-") {
      error = "standard input has no name to write under -o; give IN OUT";
      return {};
    }
    const QFileInfo fi(in);
    const QString ext = o.Format.isEmpty() ? fi.suffix() : o.Format;
    // completeBaseName() drops only the last suffix: scan.v2.tif becomes scan.v2.png with --format
    // png and stays scan.v2.tif without it.
    jobs.push_back({in, QDir(o.Dir).filePath(fi.completeBaseName() + "." + ext)});
  }
  return jobs;
}

const ie::TCodec* OutputCodec(const QString& out, const TOutputOptions& o, QString& error) {
  if (o.Format.isEmpty() && out == "-") {
    error = "standard output needs --format EXT";
    return nullptr;
  }
  const ie::TCodec* c = ie::FindCodecByExtension(o.Format.isEmpty() ? out : "x." + o.Format);
  if (!c || !c->Write) {
    error = out + ": " + (c ? c->Name + " files cannot be written" : QString("no image format has this extension"));
    return nullptr;
  }
  return c;
}

void ApplyQuality(const TOutputOptions& o, ie::TIOParams& p) {
  // Without --quality the values already in p stay. Otherwise the three fields are set together,
  // so the caller need not know which writer follows.
  if (o.Quality <= 0) return;
  p.JPEG_Quality = o.Quality;
  p.WEBP_Quality = o.Quality;
  p.HEIF_Quality = o.Quality;
}

TProgress::TProgress(QTextStream& err, int count)
    : err_(err), count_(count), shown_(count > 1 && (gForcedProgress < 0 ? isatty(STDERR_FILENO) : gForcedProgress)) {}

TProgress::~TProgress() { Clear(); }

void TProgress::Clear() {
  if (!shown_) return;
  // The carriage return goes to column 0 and the escape sequence erases to the end of the line, so
  // nothing of a longer name is left behind. With no newline written, the flush is what makes the
  // change visible at once.
  err_ << "\r\x1b[K";
  err_.flush();
}

void TProgress::Step(int index, const QString& name) {
  if (!shown_) return;
  err_ << "\r\x1b[K[" << (index + 1) << "/" << count_ << "] " << name;
  err_.flush();
}

int RunJobs(const std::vector<TJob>& jobs, QTextStream& err, const std::function<int(const TJob&, QTextStream&)>& one) {
  int status = 0;
  TProgress progress(err, int(jobs.size()));
  for (std::size_t i = 0; i < jobs.size(); ++i) {
    progress.Step(int(i), jobs[i].In);
    // A job writes into its own buffer, so the progress line can be cleared before its messages
    // appear. m has to be flushed before messages is tested, or text still held by the stream
    // would be missed.
    QString messages;
    QTextStream m(&messages);
    // A failure sticks while the loop goes on: job results 0, 1, 0 give 1.
    status |= one(jobs[i], m) ? 1 : 0;
    m.flush();
    if (!messages.isEmpty()) {
      progress.Clear();
      err << messages;
      err.flush();
    }
  }
  return status;
}

// Affects progress objects built afterwards, as the constructor fixes shown_ once.
void TProgress::SetForcedForTests(int shown) { gForcedProgress = shown; }

}  // namespace cli
