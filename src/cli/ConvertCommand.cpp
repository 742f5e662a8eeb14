// daubery-cli convert [--all-frames] IN OUT: OUT in the format of its extension, at IN's depth.
#include "cli/Cli.h"
#include "imaging/codecs/Codec.h"

namespace cli {

int RunConvert(const QStringList& args, QTextStream&, QTextStream& err) {
  bool all = false;
  QStringList files;
  for (const QString& a : args) {
    if (a == "--all-frames")
      all = true;
    else if (a.startsWith("--")) {
      err << "daubery-cli convert: unknown option " << a << "\n";
      return 2;
    } else
      files << a;
  }
  if (files.size() != 2) {
    err << "Usage: daubery-cli convert [--all-frames] IN OUT\n";
    return 2;
  }
  const QString& in = files[0];
  const QString& out = files[1];
  if (IsLayerFileConversion(in, out)) return ConvertLayerFile(in, out, err);
  const ie::TCodec* writer = ie::FindCodecByExtension(out);
  if (!writer || !writer->Write) {
    err << "daubery-cli: " << out << ": "
        << (writer ? writer->Name + " files cannot be written" : QString("no image format has this extension")) << "\n";
    return 1;
  }
  try {
    if (all) {
      std::vector<ie::TIEFrame> frames = ie::LoadAllImages(in);
      if (frames.size() > 1 && !writer->WriteAll)
        err << "daubery-cli: " << out << ": " << writer->Name << " holds one image; writing the first of "
            << frames.size() << "\n";
      ie::SaveAllImages(out, frames);
    } else {
      ie::TIEBitmap bmp;
      ie::TIOParams p;
      ie::LoadImageFile(in, bmp, p);
      ie::SaveImageFile(out, bmp, p);
    }
  } catch (const std::exception& e) {
    err << "daubery-cli: " << QString::fromUtf8(e.what()) << "\n";
    return 1;
  }
  return 0;
}

}  // namespace cli
