#pragma once
// TIESource: the bytes a reader decodes, either a file read on demand (a reader takes only the
// ranges it asks for, so a header read of a large file stays small) or bytes already in memory.
// Copies share the open file.
#include <QByteArray>
#include <QString>
#include <cstdint>
#include <memory>

namespace ie {

class TIESource {
 public:
  // Bytes in memory (implicit, so in-memory callers pass a QByteArray where a source is asked).
  TIESource(const QByteArray& data);  // NOLINT(google-explicit-constructor)
  // An open file; throws TCodecError when it cannot be opened.
  static TIESource File(const QString& fileName);

  std::int64_t size() const;
  bool isFile() const;
  const QString& fileName() const;
  // Reads up to n bytes at pos into buf; returns the count read (fewer only at the end).
  // Throws TCodecError on a read failure.
  std::int64_t readAt(std::int64_t pos, void* buf, std::int64_t n) const;
  // Up to n bytes from pos (fewer at the end).
  QByteArray read(std::int64_t pos, std::int64_t n) const;
  QByteArray head(std::int64_t n) const { return read(0, n); }
  // Every byte: the array itself for memory, the whole file read once for a file (refused over
  // the decode limit).
  QByteArray bytes() const;
  // Bytes taken from the file so far (memory sources count nothing).
  std::int64_t bytesRead() const;

 private:
  struct Impl;
  std::shared_ptr<Impl> d_;
  explicit TIESource(std::shared_ptr<Impl> d) : d_(std::move(d)) {}
};

}  // namespace ie
