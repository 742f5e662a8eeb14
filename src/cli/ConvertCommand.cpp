// daubery-cli convert [OPTIONS] IN OUT, or convert [OPTIONS] -o DIR IN...: each output in the
// format of --format or of its extension, at the input's depth. A damaged input is refused unless
// --allow-partial opens what can be read (with a warning on stderr). "-" reads standard input or
// writes standard output. CMYK JPEG and TIFF inputs stay CMYK in JPEG and TIFF outputs and are
// converted through their colour profile for other formats.
#include "cli/Cli.h"
#include "cli/Files.h"
#include "imaging/codecs/Codec.h"

namespace cli {

namespace {

const char* const kUsage = QT_TRANSLATE_NOOP(
    "cli::TCli",
    "Usage: daubery-cli convert [--all-frames] [--allow-partial] [--decode-limit SIZE] [--format EXT] [--quality N] "
    "IN OUT\n"
    "       daubery-cli convert [OPTIONS] -o DIR IN...\n");

struct TConvertOptions {
  bool All = false, Partial = false;
  TOutputOptions Out;
};

int convertOne(const TJob& job, const TConvertOptions& o, QTextStream& err) {
  if (o.Out.Format.isEmpty() && IsLayerFileConversion(job.In, job.Out) && job.In != "-" && job.Out != "-")
    return ConvertLayerFile(job.In, job.Out, err);
  QString error;
  const ie::TCodec* writer = OutputCodec(job.Out, o.Out, error);
  if (!writer) {
    err << "daubery-cli: " << error << "\n";
    return 1;
  }
  try {
    if (o.All) {
      std::vector<ie::TIEFrame> frames = LoadAllInputs(job.In);
      for (ie::TIEFrame& f : frames) ApplyQuality(o.Out, f.Params);
      if (frames.size() > 1 && !writer->WriteAll)
        err << "daubery-cli: " << job.Out << ": "
            << TCli::tr("%1 holds one image; writing the first of %2").arg(writer->Name, QString::number(frames.size()))
            << "\n";
      SaveAllOutputs(job.Out, *writer, frames);
    } else {
      ie::TIEBitmap bmp;
      ie::TIOParams p;
      p.AllowPartial = o.Partial;
      // CMYK pictures stay CMYK where the output holds CMYK (with their profile); elsewhere they
      // become RGB through their profile.
      p.CMYK_Keep = writer->FileType == ie::ioJPEG || writer->FileType == ie::ioTIFF;
      LoadInput(job.In, bmp, p);
      if (!p.Warning.isEmpty()) err << "daubery-cli: " << job.In << ": " << p.Warning << "\n";
      const int count = p.ImageCount;
      ApplyQuality(o.Out, p);
      SaveOutput(job.Out, *writer, bmp, p);
      if (count > 1)
        err << "daubery-cli: " << job.Out << ": "
            << TCli::tr(
                   "only the first of %1 frames was written (--all-frames writes them all where the format "
                   "holds several)")
                   .arg(count)
            << "\n";
    }
  } catch (const std::exception& e) {
    err << "daubery-cli: " << QString::fromUtf8(e.what()) << "\n";
    return 1;
  }
  return 0;
}

}  // namespace

int RunConvert(const QStringList& args, QTextStream&, QTextStream& err) {
  TConvertOptions o;
  QStringList files;
  for (int i = 0; i < args.size(); ++i) {
    const QString& a = args[i];
    int rc = 0;
    if (TakeCommonOption(args, i, err, rc) || TakeOutputOption(args, i, o.Out, err, rc)) {
      if (rc) return rc;
    } else if (a == "--all-frames") {
      o.All = true;
    } else if (a == "--allow-partial") {
      o.Partial = true;
    } else if (a.startsWith("--")) {
      err << "daubery-cli convert: unknown option " << a << "\n";
      return 2;
    } else {
      files << a;
    }
  }
  QString error;
  const std::vector<TJob> jobs = PlanJobs(files, o.Out, error);
  if (jobs.empty()) {
    err << "daubery-cli convert: " << error << "\n" << TCli::tr(kUsage);
    return 2;
  }
  // Every file is tried; the run fails when any did.
  return RunJobs(jobs, err, [&](const TJob& job, QTextStream& e) { return convertOne(job, o, e); });
}

}  // namespace cli
