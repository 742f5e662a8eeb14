// Layer files (".ien") on the command line: info, the layers subcommand, and conversions to and
// from layer files through the program's own reader and writer.
#include <QFile>
#include <QFileInfo>

#include "cli/Cli.h"
#include "imaging/codecs/Codec.h"
#include "layerfile/LayerFile.h"

namespace cli {

namespace {

// The names are indexed by the enum's value, so their order must follow TIELayerKind, and a new
// kind needs a name here before kLayerKindCount grows past six.
const char* kindName(ie::TIELayerKind k) {
  static const char* names[] = {"image", "shape", "line", "polyline", "text", "angle"};
  return k < ie::kLayerKindCount ? names[k] : "unknown";
}

// Only the part after the last dot counts, in either case: "a.b.IEN" matches, "a.ien.png" does
// not.
bool hasLayerFileExtension(const QString& file) {
  return QFileInfo(file).suffix().compare("ien", Qt::CaseInsensitive) == 0;
}

// Turns the reader's false result into an exception, so that callers handle one kind of failure.
void loadLayers(const QString& file, ie::TIELayerStack& stack, ie::TLayerFileHeader* hdr = nullptr) {
  if (!ie::LoadLayerFile(file, stack, false, hdr)) throw ie::TLayerFileError("not a layer file");
}

}  // namespace

// Decides by content, not by extension. A file that cannot be opened counts as no layer file,
// which leaves the error message to the image path that the caller takes next.
bool IsLayerFilePath(const QString& file) {
  // Only a regular file is looked into: the bytes of a pipe read here would be lost to its reader.
  if (!QFileInfo(file).isFile()) return false;
  QFile f(file);
  if (!f.open(QIODevice::ReadOnly)) return false;
  return ie::IsLayerFile(f);
}

// Reads the header alone, without loading the layers. The text is filled only on success; on
// failure the message goes to err and the result 1 makes RunInfo set its own status.
int InfoLayerFile(const QString& file, bool json, QString& text, QTextStream& err) {
  ie::TLayerFileHeader hdr;
  try {
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly) || !ie::ReadLayerFileHeader(f, hdr)) throw ie::TLayerFileError("not a layer file");
  } catch (const std::exception& e) {
    err << "daubery-cli: " << file << ": " << QString::fromUtf8(e.what()) << "\n";
    err.flush();
    return 1;
  }
  QTextStream out(&text);
  if (json) {
    out << "{\"file\":" << JsonString(file) << ",\"type\":\"Daubery Layers\",\"width\":" << hdr.MaxLayerWidth
        << ",\"height\":" << hdr.MaxLayerHeight << ",\"layerCount\":" << hdr.LayerCount
        << ",\"version\":" << hdr.Version << "}";
  } else {
    out << file << ": Daubery Layers, " << hdr.MaxLayerWidth << " x " << hdr.MaxLayerHeight << ", " << hdr.LayerCount
        << (hdr.LayerCount == 1 ? " layer" : " layers");
  }
  out.flush();
  return 0;
}

// Takes exactly one file, and returns 2 for wrong usage and 1 for a file that does not load.
// Loading finishes before the opening bracket is written, so a bad file leaves no half-finished
// JSON on the output.
int RunLayers(const QStringList& args, QTextStream& out, QTextStream& err) {
  bool json = false;
  QStringList files;
  for (const QString& a : args) {
    if (a == "--json") {
      json = true;
    } else if (a.startsWith("--")) {
      err << "daubery-cli layers: " << TCli::tr("unknown option %1").arg(a) << "\n";
      return 2;
    } else {
      files << a;
    }
  }
  if (files.size() != 1) {
    err << TCli::tr("Usage: daubery-cli layers [--json] FILE.ien\n");
    return 2;
  }
  ie::TIELayerStack stack;
  try {
    loadLayers(files[0], stack);
  } catch (const std::exception& e) {
    err << "daubery-cli: " << files[0] << ": " << QString::fromUtf8(e.what()) << "\n";
    return 1;
  }
  if (json) out << "[";
  for (int i = 0; i < stack.LayersCount(); ++i) {
    const ie::TIELayer& l = *stack.Layer(i);
    if (json) {
      out << (i ? "," : "") << "\n{\"index\":" << i << ",\"kind\":\"" << kindName(l.Kind())
          << "\",\"name\":" << JsonString(l.Name) << ",\"x\":" << l.PosX << ",\"y\":" << l.PosY
          << ",\"width\":" << l.Width() << ",\"height\":" << l.Height()
          << ",\"visible\":" << (l.Visible ? "true" : "false") << ",\"opacity\":" << l.Opacity
          << ",\"transparency\":" << l.Transparency << ",\"operation\":" << int(l.Operation) << "}";
    } else {
      out << i << ": " << kindName(l.Kind()) << " \"" << l.Name << "\" at " << l.PosX << ", " << l.PosY << ", "
          << l.Width() << " x " << l.Height() << (l.Visible ? "" : ", hidden") << ", opacity " << l.Opacity
          << ", transparency " << l.Transparency << ", operation " << int(l.Operation) << "\n";
    }
  }
  if (json) out << "\n]\n";
  out.flush();
  return 0;
}

// Either end is enough: "a.png" to "b.ien" by the output's extension, and a layer file named
// "a.dat" to "b.png" by the input's content. The extension is tested first, so the input is not
// opened when the output's name already decides.
bool IsLayerFileConversion(const QString& in, const QString& out) {
  return hasLayerFileExtension(out) || IsLayerFilePath(in);
}

int ConvertLayerFile(const QString& in, const QString& outFile, QTextStream& err) {
  try {
    ie::TIELayerStack stack;
    if (IsLayerFilePath(in)) {
      loadLayers(in, stack);
    } else {
      ie::TIOParams p;
      ie::LoadImageFile(in, stack.Background(), p);
      // Must follow the load, since the background bitmap gets its dimensions there.
      stack.ImageLayer(0)->ResetSize();
    }
    if (hasLayerFileExtension(outFile)) {
      ie::SaveLayerFile(outFile, stack);
    } else {
      ie::TIOParams p;
      p.SamplesPerPixel = 3;
      const ie::TIEBitmap merged = stack.Merged();
      // The fourth sample is written only if the merged picture has a pixel that is not opaque;
      // otherwise three samples hold all of it.
      if (!merged.IsAllOpaque()) p.SamplesPerPixel = 4;
      ie::SaveImageFile(outFile, merged, p);
    }
  } catch (const std::exception& e) {
    err << "daubery-cli: " << QString::fromUtf8(e.what()) << "\n";
    return 1;
  }
  return 0;
}

}  // namespace cli
