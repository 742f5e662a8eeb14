// SVG, rasterised through QtSvg at the document's own size on a transparent background. Text in
// a drawing needs the font database, so reading needs a QGuiApplication.
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <QXmlStreamReader>

#include "imaging/codecs/Codec.h"
#include "imaging/codecs/CodecUtil.h"
#include "imaging/codecs/Formats.h"

namespace ie::codec {
namespace {

const QString kFmt = "SVG";

bool looksLikeSvg(const QByteArray& head) {
  // Optional byte order mark, white space, an XML declaration, comments or a doctype, then <svg.
  QByteArray h = head.left(4096);
  if (h.startsWith("\xEF\xBB\xBF")) h = h.mid(3);
  h = h.trimmed();
  if (!h.startsWith('<')) return false;
  return h.startsWith("<svg") || ((h.startsWith("<?xml") || h.startsWith("<!")) && h.contains("<svg"));
}

QSize documentSize(QSvgRenderer& r) {
  QSize s = r.defaultSize();
  if (s.isEmpty()) s = r.viewBox().size();
  return s;
}

void load(QSvgRenderer& r, const QByteArray& data) {
  if (!looksLikeSvg(data)) fail(kFmt, "not an SVG file");
  if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
    fail(kFmt, "reading SVG needs the graphical environment of the program");
  // The renderer accepts documents cut short; the XML reader does not.
  QXmlStreamReader xml(data);
  while (!xml.atEnd()) xml.readNext();
  if (xml.hasError()) fail(kFmt, "the file is corrupt or truncated: " + xml.errorString());
  if (!r.load(data) || !r.isValid()) fail(kFmt, "the file is corrupt");
}

void fillParams(const QSize& s, TIOParams& p) {
  p.FileType = ioSVG;
  p.Width = p.OriginalWidth = s.width();
  p.Height = p.OriginalHeight = s.height();
  p.ImageCount = 1;
  setDepth(p, TLayout::RGBA, 8);
}

void readSvgHeader(const QByteArray& data, TIOParams& p) {
  QSvgRenderer r;
  load(r, data);
  fillParams(documentSize(r), p);
}

void readSvg(const QByteArray& data, TIEBitmap& bmp, TIOParams& p) {
  QSvgRenderer r;
  load(r, data);
  const QSize s = documentSize(r);
  checkSize(kFmt, s.width(), s.height(), ie24RGB, std::int64_t(s.width()) * s.height() * 5);
  QImage img(s, QImage::Format_ARGB32_Premultiplied);
  if (img.isNull()) fail(kFmt, "out of memory");
  img.fill(Qt::transparent);
  {
    QPainter painter(&img);
    r.render(&painter, QRectF(0, 0, s.width(), s.height()));
  }
  bmp = TIEBitmap::FromQImage(img.convertToFormat(QImage::Format_ARGB32));
  if (!bmp.HasAlphaChannel()) bmp.AlphaChannel();
  fillParams(s, p);
}

// A drawing of one picture: the pixels as an embedded PNG image at the picture's own size, so
// that any SVG viewer shows them and the file reads back as it was written.
QByteArray writeSvg(const TIEBitmap& bmp, const TIOParams& p) {
  TIOParams png = p;
  png.FileType = ioPNG;
  const QByteArray data = SaveImageData(ioPNG, bmp, png);
  const QByteArray w = QByteArray::number(bmp.Width()), h = QByteArray::number(bmp.Height());
  QByteArray out;
  out.reserve(data.size() * 4 / 3 + 512);
  out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  out +=
      "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" version=\"1.1\" "
      "width=\"" +
      w + "\" height=\"" + h + "\" viewBox=\"0 0 " + w + " " + h + "\">\n";
  out += "<image x=\"0\" y=\"0\" width=\"" + w + "\" height=\"" + h +
         "\" preserveAspectRatio=\"none\" style=\"image-rendering:pixelated\" xlink:href=\"data:image/png;base64,";
  out += data.toBase64();
  out += "\"/>\n</svg>\n";
  return out;
}

}  // namespace

TCodec makeSvgCodec() {
  TCodec c;
  c.FileType = ioSVG;
  c.Name = "SVG";
  c.Extensions = {"svg"};
  c.Probe = looksLikeSvg;
  c.ReadHeader = wholeSource(readSvgHeader);
  c.Read = wholeSource(readSvg);
  c.Write = writeSvg;
  c.WriteLosesSource = true;
  return c;
}

}  // namespace ie::codec
