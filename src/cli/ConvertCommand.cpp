// daubery-cli convert [--all-frames] [--allow-partial] [--decode-limit SIZE] IN OUT: OUT in the
// format of its extension, at IN's depth. A damaged IN is refused unless --allow-partial opens
// what can be read (with a warning on stderr).
#include "cli/Cli.h"
#include "imaging/codecs/Codec.h"

namespace cli {

int RunConvert(const QStringList& args, QTextStream&, QTextStream& err) {
  bool all = false, partial = false;
  QStringList files;
  for (int i = 0; i < args.size(); ++i) {
    const QString& a = args[i];
    int rc = 0;
    if (TakeCommonOption(args, i, err, rc)) {
      if (rc) return rc;
    } else if (a == "--all-frames") {
      all = true;
    } else if (a == "--allow-partial") {
      partial = true;
    } else if (a.startsWith("--")) {
      err << "daubery-cli convert: " << TCli::tr("unknown option %1").arg(a) << "\n";
      return 2;
    } else {
      files << a;
    }
  }
  if (files.size() != 2) {
    err << TCli::tr("Usage: daubery-cli convert [--all-frames] [--allow-partial] [--decode-limit SIZE] IN OUT\n");
    return 2;
  }
  const QString& in = files[0];
  const QString& out = files[1];
  if (IsLayerFileConversion(in, out)) return ConvertLayerFile(in, out, err);
  const ie::TCodec* writer = ie::FindCodecByExtension(out);
  if (!writer || !writer->Write) {
    err << "daubery-cli: " << out << ": "
        << (writer ? TCli::tr("%1 files cannot be written").arg(writer->Name)
                   : TCli::tr("no image format has this extension"))
        << "\n";
    return 1;
  }
  try {
    if (all) {
      std::vector<ie::TIEFrame> frames = ie::LoadAllImages(in);
      if (frames.size() > 1 && !writer->WriteAll)
        err << "daubery-cli: " << out << ": "
            << TCli::tr("%1 holds one image; writing the first of %2").arg(writer->Name, QString::number(frames.size()))
            << "\n";
      ie::SaveAllImages(out, frames);
    } else {
      ie::TIEBitmap bmp;
      ie::TIOParams p;
      p.AllowPartial = partial;
      ie::LoadImageFile(in, bmp, p);
      if (!p.Warning.isEmpty()) err << "daubery-cli: " << in << ": " << p.Warning << "\n";
      const int count = p.ImageCount;
      ie::SaveImageFile(out, bmp, p);
      if (count > 1)
        err << "daubery-cli: " << out << ": "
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

}  // namespace cli
