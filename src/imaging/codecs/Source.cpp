// The file and memory backends of TIESource.
#include "imaging/codecs/Source.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>

#include "imaging/codecs/Codec.h"

namespace ie {

// Serves a reader's byte ranges from an open descriptor or from an array in memory, with fd
// telling the two apart: -1 means memory. Copies of a source share one Impl, so they share the
// descriptor, which closes with the last copy, and the counter, which is atomic for that reason.
// File picks the backend: a regular file stays open and is read by position, while a pipe or
// socket is drained into memory first. Sizes are fixed at opening, and requests are cut to them.
struct TIESource::Impl {
  QByteArray data;  // memory source
  int fd = -1;      // file source
  std::int64_t fileSize = 0;
  QString name;
  std::atomic<std::int64_t> taken{0};
  ~Impl() {
    if (fd >= 0) ::close(fd);
  }
};

namespace {
// Every byte of a stream, refused once it holds more than the decoding limit.
QByteArray readStream(int fd, const QString& name) {
  const std::int64_t limit = DecodeLimit();
  QByteArray all;
  std::int64_t step = 64 * 1024;
  for (;;) {
    // One byte past the limit may be requested, so a stream of exactly the limit passes and a
    // longer one is noticed. Room is at least 1 here, so a read of 0 bytes does mean the end.
    const std::int64_t room = std::min<std::int64_t>(step, limit + 1 - all.size());
    const qsizetype at = all.size();
    all.resize(at + qsizetype(room));
    const ssize_t r = ::read(fd, all.data() + at, std::size_t(room));
    if (r < 0) {
      all.resize(at);
      if (errno == EINTR) continue;
      throw TCodecError(
          QString("Cannot read \"%1\": %2").arg(name, QString::fromLocal8Bit(std::strerror(errno))).toStdString());
    }
    all.resize(at + qsizetype(r));
    if (r == 0) return all;
    if (all.size() > limit)
      throw TCodecError(
          QString("\"%1\" holds more than the decoding memory limit of %2 bytes").arg(name).arg(limit).toStdString());
    // The step doubles from 64 KB up to 64 MB, which keeps short streams small and long ones to
    // few calls.
    step = std::min<std::int64_t>(step * 2, std::int64_t(64) << 20);
  }
}
}  // namespace

TIESource::TIESource(const QByteArray& data) : d_(std::make_shared<Impl>()) { d_->data = data; }

TIESource TIESource::File(const QString& fileName) {
  auto d = std::make_shared<Impl>();
  d->name = fileName;
  const QByteArray path = QFile::encodeName(fileName);
  d->fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
  struct stat st {};
  // On either failure d goes out of scope and its destructor closes the descriptor if one was
  // opened.
  if (d->fd < 0 || ::fstat(d->fd, &st) != 0)
    throw TCodecError(
        QString("Cannot open \"%1\": %2").arg(fileName, QString::fromLocal8Bit(std::strerror(errno))).toStdString());
  if (S_ISDIR(st.st_mode)) throw TCodecError(QString("Cannot open \"%1\": it is a folder").arg(fileName).toStdString());
  if (S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode)) {
    // A pipe has no size and no positions: its bytes are taken into memory, up to the decoding
    // limit.
    TIESource mem(readStream(d->fd, fileName));
    // The result has no descriptor, so isFile() is false for a pipe although it has a name.
    mem.d_->name = fileName;
    return mem;
  }
  if (!S_ISREG(st.st_mode))
    throw TCodecError(QString("Cannot open \"%1\": it is not a regular file").arg(fileName).toStdString());
  d->fileSize = std::int64_t(st.st_size);
  return TIESource(std::move(d));
}

std::int64_t TIESource::size() const { return d_->fd >= 0 ? d_->fileSize : d_->data.size(); }
bool TIESource::isFile() const { return d_->fd >= 0; }
const QString& TIESource::fileName() const { return d_->name; }
std::int64_t TIESource::bytesRead() const { return d_->taken.load(); }

std::int64_t TIESource::readAt(std::int64_t pos, void* buf, std::int64_t n) const {
  if (pos < 0 || n <= 0) return 0;
  const std::int64_t total = size();
  if (pos >= total) return 0;
  n = std::min(n, total - pos);
  if (d_->fd < 0) {
    std::memcpy(buf, d_->data.constData() + pos, std::size_t(n));
    return n;
  }
  std::int64_t done = 0;
  auto* out = static_cast<char*>(buf);
  while (done < n) {
    // pread leaves the descriptor's own position alone, so copies sharing it do not disturb one
    // another.
    const ssize_t r = ::pread(d_->fd, out + done, std::size_t(n - done), off_t(pos + done));
    if (r < 0) {
      if (errno == EINTR) continue;
      throw TCodecError(
          QString("Cannot read \"%1\": %2").arg(d_->name, QString::fromLocal8Bit(std::strerror(errno))).toStdString());
    }
    if (r == 0) break;  // the file became shorter
    done += r;
  }
  d_->taken += done;
  return done;
}

QByteArray TIESource::read(std::int64_t pos, std::int64_t n) const {
  const std::int64_t total = size();
  if (pos < 0 || pos >= total || n <= 0) return {};
  n = std::min(n, total - pos);
  if (d_->fd < 0) return d_->data.mid(qsizetype(pos), qsizetype(n));
  QByteArray a(qsizetype(n), Qt::Uninitialized);
  // If the file shrank after opening, fewer bytes arrive and the uninitialised tail is cut off.
  a.truncate(qsizetype(readAt(pos, a.data(), n)));
  return a;
}

QByteArray TIESource::bytes() const {
  if (d_->fd < 0) return d_->data;
  if (d_->fileSize > DecodeLimit())
    throw TCodecError(QString("\"%1\" is too large to read").arg(d_->name).toStdString());
  return read(0, d_->fileSize);
}

}  // namespace ie
