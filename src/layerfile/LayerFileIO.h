#pragma once
// Little-endian field readers and writers of the layer file over a seekable QIODevice. Both have
// the same member names, taking the field by reference, so that one routine describes a part of
// the file for writing and for reading (the writer never changes the fields it is handed).
#include <QByteArray>
#include <QIODevice>
#include <QRect>
#include <QString>
#include <cstdint>
#include <stdexcept>

#include "imaging/core/Color.h"
#include "imaging/layers/LayerTypes.h"

namespace ie {

// A layer file failure, with the message shown to the user.
class TLayerFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

inline constexpr const char* kMsgCorrupt = "File stream is corrupt";
inline constexpr const char* kMsgUnsupportedVersion = "Unsupported IEN file version. Update software to newer version";
inline constexpr const char* kMsgUnexpectedVersion = "Unexpected version";
inline constexpr const char* kMsgOutOfRange = "Integer out of range";

[[noreturn]] inline void ThrowCorrupt() { throw TLayerFileError(kMsgCorrupt); }

class TLayerWriter {
 public:
  static constexpr bool kReading = false;
  explicit TLayerWriter(QIODevice& dev) : dev_(dev) {}

  qint64 Pos() const { return dev_.pos(); }
  void Seek(qint64 pos);
  void Bytes(const void* data, qint64 n);
  void Bytes(const QByteArray& a) { Bytes(a.constData(), a.size()); }

  void I32(const int& v);
  void Word16(const std::uint16_t& v);
  void U8(const std::uint8_t& v) { Bytes(&v, 1); }
  void Bool(const bool& v) { U8(v ? 1 : 0); }
  void F64(const double& v);
  void Color(const TColor& c) { I32(c); }
  void Rgb(const TRGB& c);
  void Rect(const QRect& r);
  void Guid(const TIEGuid& g);
  void Text(const QString& s);
  // Padding or fields readers ignore: n zero bytes.
  void Skip(int n);
  // An enumeration stored as one byte.
  template <class E>
  void Enum8(const E& e, int /*count*/, E /*fallback*/) {
    U8(std::uint8_t(e));
  }

 private:
  QIODevice& dev_;
};

class TLayerReader {
 public:
  static constexpr bool kReading = true;
  // Reads from the device's current position; nothing is read past the device's size.
  explicit TLayerReader(QIODevice& dev);

  qint64 Pos() const { return pos_; }
  qint64 Size() const { return size_; }
  void Seek(qint64 pos);
  // The end that reads must stay within (a record's end, or the end of the stream).
  qint64 Limit() const { return limit_; }
  void SetLimit(qint64 limit) { limit_ = std::min(limit, size_); }
  qint64 Remaining() const { return limit_ - pos_; }
  // Throws "File stream is corrupt" unless n more bytes are within the limit.
  void Need(qint64 n) const {
    if (n < 0 || n > Remaining()) ThrowCorrupt();
  }

  void Bytes(void* data, qint64 n);
  QByteArray Bytes(qint64 n);
  // n bytes that stay valid while the device is open: mapped from a file or referring to a
  // buffer's data where possible, else read.
  QByteArray LargeBytes(qint64 n);

  void I32(int& v);
  int I32() {
    int v;
    I32(v);
    return v;
  }
  void Word16(std::uint16_t& v);
  void U8(std::uint8_t& v) { Bytes(&v, 1); }
  std::uint8_t U8() {
    std::uint8_t v;
    U8(v);
    return v;
  }
  void Bool(bool& v) { v = U8() != 0; }
  bool Bool() { return U8() != 0; }
  void F64(double& v);
  double F64() {
    double v;
    F64(v);
    return v;
  }
  void Color(TColor& c) { I32(c); }
  void Rgb(TRGB& c);
  void Rect(QRect& r);
  void Guid(TIEGuid& g);
  void Text(QString& s);
  void Skip(int n);
  // An enumeration byte; a value that names no member of the count reads as fallback.
  template <class E>
  void Enum8(E& e, int count, E fallback) {
    const int v = U8();
    e = v < count ? E(v) : fallback;
  }

 private:
  QIODevice& dev_;
  qint64 pos_ = 0;
  qint64 size_ = 0;
  qint64 limit_ = 0;
};

}  // namespace ie
