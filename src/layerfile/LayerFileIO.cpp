/*
 * Moves the primitive values of a layer file between memory and a QIODevice. Both directions
 * funnel into a Bytes routine that repeats partial transfers until the full count is through, or
 * throws. Compound values are read back field by field in the order they were written, so a writer
 * and its reader must change together. The reader also tracks its own position, which has to stay
 * in step with the device.
 */
#include "layerfile/LayerFileIO.h"

#include <QBuffer>
#include <QFile>
#include <algorithm>
#include <bit>
#include <cstring>

namespace ie {

// Numbers are copied raw from memory, so the int 1 is stored as 01 00 00 00.
static_assert(std::endian::native == std::endian::little, "layer files are read and written on little-endian hosts");

// ---- writer

void TLayerWriter::Seek(qint64 pos) {
  if (!dev_.seek(pos)) throw TLayerFileError(dev_.errorString().toStdString());
}

void TLayerWriter::Bytes(const void* data, qint64 n) {
  const char* p = static_cast<const char*>(data);
  while (n > 0) {
    const qint64 w = dev_.write(p, n);
    if (w <= 0) throw TLayerFileError(dev_.errorString().isEmpty() ? "Write error" : dev_.errorString().toStdString());
    p += w;
    n -= w;
  }
}

void TLayerWriter::I32(const int& v) { Bytes(&v, 4); }
void TLayerWriter::Word16(const std::uint16_t& v) { Bytes(&v, 2); }
void TLayerWriter::F64(const double& v) { Bytes(&v, 8); }

void TLayerWriter::Rgb(const TRGB& c) {
  const std::uint8_t b[3] = {c.b, c.g, c.r};
  Bytes(b, 3);
}

void TLayerWriter::Rect(const QRect& r) {
  // Left, top, and the exclusive right and bottom.
  I32(r.left());
  I32(r.top());
  I32(r.left() + r.width());
  I32(r.top() + r.height());
}

void TLayerWriter::Guid(const TIEGuid& g) {
  I32(int(g.D1));
  Word16(g.D2);
  Word16(g.D3);
  Bytes(g.D4.data(), 8);
}

// The count is in UTF-16 units, not bytes: "abc" takes 4 + 6 = 10 bytes, with no terminator.
void TLayerWriter::Text(const QString& s) {
  I32(int(s.size()));
  Bytes(s.utf16(), qint64(s.size()) * 2);
}

void TLayerWriter::Skip(int n) {
  static const char zeros[64] = {};
  while (n > 0) {
    const int k = std::min(n, 64);
    Bytes(zeros, k);
    n -= k;
  }
}

// ---- reader

TLayerReader::TLayerReader(QIODevice& dev) : dev_(dev), pos_(dev.pos()), size_(dev.size()), limit_(dev.size()) {}

void TLayerReader::Seek(qint64 pos) {
  if (pos < 0 || pos > size_ || !dev_.seek(pos)) ThrowCorrupt();
  pos_ = pos;
}

void TLayerReader::Bytes(void* data, qint64 n) {
  Need(n);
  char* p = static_cast<char*>(data);
  qint64 left = n;
  while (left > 0) {
    const qint64 r = dev_.read(p, left);
    if (r <= 0) ThrowCorrupt();
    p += r;
    left -= r;
  }
  pos_ += n;
}

QByteArray TLayerReader::Bytes(qint64 n) {
  Need(n);
  QByteArray a(n, Qt::Uninitialized);
  Bytes(a.data(), n);
  return a;
}

// For a QBuffer, or a file block of at least 1 MiB that can be mapped, the result borrows the
// memory instead of copying it. It must not outlive the device or a change to the buffer's data.
QByteArray TLayerReader::LargeBytes(qint64 n) {
  Need(n);
  const char* p = nullptr;
  if (auto* f = qobject_cast<QFile*>(&dev_); f && n >= (qint64(1) << 20)) {
    p = reinterpret_cast<const char*>(f->map(pos_, n));
  } else if (auto* b = qobject_cast<QBuffer*>(&dev_)) {
    p = b->data().constData() + pos_;
  }
  if (!p) return Bytes(n);
  // Nothing was read through the device here, so its position and pos_ are moved past the block
  // explicitly.
  Seek(pos_ + n);
  return QByteArray::fromRawData(p, qsizetype(n));
}

void TLayerReader::I32(int& v) { Bytes(&v, 4); }
void TLayerReader::Word16(std::uint16_t& v) { Bytes(&v, 2); }
void TLayerReader::F64(double& v) { Bytes(&v, 8); }

void TLayerReader::Rgb(TRGB& c) {
  std::uint8_t b[3];
  Bytes(b, 3);
  c.b = b[0];
  c.g = b[1];
  c.r = b[2];
}

void TLayerReader::Rect(QRect& r) {
  // Coordinates far beyond any layer are clamped so that the rectangle's size stays an int.
  auto coord = [this] { return std::clamp(I32(), -(1 << 29), 1 << 29); };
  // Separate declarators initialize left to right, matching the stored order. Stored edges 10 and
  // 110 give QRect's inclusive 10 to 109, width 100.
  const int l = coord(), t = coord(), rr = coord(), b = coord();
  r = QRect(QPoint(l, t), QPoint(rr - 1, b - 1));
}

void TLayerReader::Guid(TIEGuid& g) {
  g.D1 = std::uint32_t(I32());
  Word16(g.D2);
  Word16(g.D3);
  Bytes(g.D4.data(), 8);
}

void TLayerReader::Text(QString& s) {
  const int n = I32();
  if (n < 0) ThrowCorrupt();
  // Checked before the resize, so a rejected count allocates nothing; widening first keeps the
  // doubling from overflowing int.
  Need(qint64(n) * 2);
  s.resize(n);
  Bytes(s.data(), qint64(n) * 2);
}

void TLayerReader::Skip(int n) {
  Need(n);
  Seek(pos_ + n);
}

}  // namespace ie
