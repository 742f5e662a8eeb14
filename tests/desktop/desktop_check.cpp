// Checks an installed tree against the program: every format the program reads is among the
// desktop entry's MIME types, the layer file's MIME type is known by content and by extension,
// and each icon size is a picture of that size.
// Usage: desktop_check PREFIX LAYERFILE_WITHOUT_EXTENSION
// (with XDG_DATA_DIRS naming PREFIX/share first, so that the installed MIME database is read).
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QMimeDatabase>
#include <QSettings>
#include <QTextStream>
#include <cstdio>

#include "imaging/codecs/Codec.h"

namespace {
int failures = 0;
void fail(const QString& what) {
  std::fprintf(stderr, "FAIL: %s\n", qPrintable(what));
  ++failures;
}

QStringList desktopMimeTypes(const QString& desktopFile) {
  QFile f(desktopFile);
  if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) {
    fail("cannot read " + desktopFile);
    return {};
  }
  QTextStream in(&f);
  while (!in.atEnd()) {
    const QString line = in.readLine();
    if (line.startsWith("MimeType=")) return line.mid(9).split(';', Qt::SkipEmptyParts);
  }
  fail("no MimeType line in " + desktopFile);
  return {};
}
}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: desktop_check PREFIX LAYERFILE\n");
    return 2;
  }
  QGuiApplication app(argc, argv);
  const QString prefix = QString::fromLocal8Bit(argv[1]);
  const QString layerFile = QString::fromLocal8Bit(argv[2]);
  const QString appId = "com.velmora.Daubery";
  const QString share = prefix + "/share";
  const QStringList listed = desktopMimeTypes(share + "/applications/" + appId + ".desktop");

  // Each extension of a format the program reads has a MIME type in the list, whenever the
  // desktop's database knows one for it.
  QMimeDatabase db;
  for (const ie::TCodec& c : ie::Codecs()) {
    for (const QString& ext : c.Extensions) {
      const QList<QMimeType> types = db.mimeTypesForFileName("picture." + ext);
      if (types.isEmpty()) continue;
      bool found = false;
      for (const QMimeType& t : types) {
        if (listed.contains(t.name())) found = true;
        for (const QString& alias : t.aliases())
          if (listed.contains(alias)) found = true;
      }
      if (!found) fail(QString("%1 (.%2, %3) is missing from MimeType").arg(c.Name, ext, types.first().name()));
    }
  }

  // The layer file: recognised by its magic bytes whatever the name, and by its extensions.
  const QString layerType = "application/x-daubery-layers";
  if (!listed.contains(layerType)) fail(layerType + " is missing from MimeType");
  const QMimeType byContent = db.mimeTypeForFile(layerFile, QMimeDatabase::MatchContent);
  if (byContent.name() != layerType) fail("a layer file's content is taken for " + byContent.name());
  for (const QString& name : {QString("drawing.ien"), QString("photo.lyr")}) {
    const QMimeType byName = db.mimeTypeForFile(name, QMimeDatabase::MatchExtension);
    if (byName.name() != layerType) fail(name + " is taken for " + byName.name());
  }

  // The icon in every size: a square picture of that size that is not blank.
  const QDir hicolor(share + "/icons/hicolor");
  int sizes = 0;
  for (const QString& dir : hicolor.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
    if (dir == "scalable") continue;
    const int size = dir.section('x', 0, 0).toInt();
    const QImage icon(hicolor.filePath(dir + "/apps/" + appId + ".png"));
    if (icon.isNull() || icon.width() != size || icon.height() != size) {
      fail("icon " + dir + " is missing or of the wrong size");
      continue;
    }
    ++sizes;
    if (qAlpha(icon.pixel(size / 2, size / 2)) == 0) fail("icon " + dir + " is blank in the middle");
  }
  if (sizes < 6) fail(QString("only %1 icon sizes installed").arg(sizes));
  if (!QFile::exists(hicolor.filePath("scalable/apps/" + appId + ".svg"))) fail("no scalable icon");

  return failures == 0 ? 0 : 1;
}
