// The list of codecs and the whole-file helpers over it.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <limits>

#include "imaging/codecs/CodecUtil.h"
#include "imaging/codecs/Formats.h"
#include "imaging/core/ColourProfiles.h"

namespace ie {

namespace {
constexpr std::int64_t kDefaultDecodeLimit = std::int64_t(1) << 30;

// The limit set in the environment (DAUBERY_DECODE_LIMIT), else the default.
std::int64_t initialDecodeLimit() {
  const QByteArray env = qgetenv("DAUBERY_DECODE_LIMIT");
  if (env.isEmpty()) return kDefaultDecodeLimit;
  const std::int64_t v = ParseByteSize(QString::fromLocal8Bit(env));
  return v > 0 ? v : kDefaultDecodeLimit;
}
std::atomic<std::int64_t> gDecodeLimit{initialDecodeLimit()};

std::vector<TCodec> makeAll() {
  using namespace codec;
  // Detection order: formats with a strong signature first; TGA (no signature) last.
  std::vector<TCodec> all = {makePngCodec(),  makeJpegCodec(), makeBmpCodec(), makeGifCodec(),  makeTiffCodec(),
                             makeWebpCodec(), makeJp2Codec(),  makeJ2kCodec(), makeAvifCodec(), makeHeifCodec(),
                             makePsdCodec(),  makeIcoCodec(),  makeCurCodec(), makePcxCodec(),  makePnmCodec(),
                             makeSvgCodec(),  makeWbmpCodec(), makeTgaCodec()};
  // A streaming writer also serves the in-memory form.
  for (TCodec& c : all)
    if (c.WriteTo && !c.Write)
      c.Write = [w = c.WriteTo](const TIEBitmap& bmp, const TIOParams& p) {
        QByteArray bytes;
        QBuffer buf(&bytes);
        buf.open(QIODevice::WriteOnly);
        w(bmp, p, buf);
        return bytes;
      };
  return all;
}

// Enough of a file's start for every probe.
constexpr std::int64_t kProbeBytes = 4096;

TIESource openSource(const QString& fileName) {
  TIESource src = TIESource::File(fileName);
  return src;
}

bool probe(const TCodec& c, const TIESource& src, const QByteArray& head) {
  if (c.ProbeSource) return c.ProbeSource(src);
  return c.Probe && c.Probe(head);
}

// The codec for a file: by content; the extension only decides between formats whose
// signatures both match.
const TCodec& codecForData(const TIESource& src, const QString& fileName) {
  const QByteArray head = src.head(kProbeBytes);
  if (!fileName.isEmpty())
    if (const TCodec* c = FindCodecByExtension(fileName); c && probe(*c, src, head)) return *c;
  for (const TCodec& c : Codecs())
    if (probe(c, src, head)) return c;
  if (head.isEmpty()) throw TCodecError(QString("\"%1\" is empty").arg(fileName).toStdString());
  throw TCodecError((fileName.isEmpty() ? QString("The data") : QString("\"%1\"").arg(fileName)).toStdString() +
                    " is not in an image format that can be read");
}

const TCodec& writerFor(const QString& fileName) {
  const TCodec* c = FindCodecByExtension(fileName);
  if (!c) {
    const QString why = WhyNotWritable(fileName);
    if (!why.isEmpty()) throw TCodecError(why.toStdString());
    throw TCodecError(QString("No image format has the extension of \"%1\"").arg(fileName).toStdString());
  }
  if (!c->Write) throw TCodecError(QString("%1 files cannot be written").arg(c->Name).toStdString());
  return *c;
}

// The device a writer gets: every write and seek passes to the file, and the first failure is
// kept. A file device forgets a failed write of its buffer at the next successful seek, and a
// writer seeking back to fill in a header would otherwise never see that the disk was full.
class TCheckedDevice : public QIODevice {
 public:
  explicit TCheckedDevice(QIODevice& out) : out_(out) { open(QIODevice::WriteOnly | QIODevice::Unbuffered); }
  bool isSequential() const override { return out_.isSequential(); }
  qint64 size() const override {
    const qint64 n = out_.size();
    if (auto* f = qobject_cast<QFileDevice*>(&out_); f && f->error() != QFileDevice::NoError)
      const_cast<TCheckedDevice*>(this)->note();
    return n;
  }
  bool seek(qint64 pos) override {
    if (failed()) return false;
    if (!out_.seek(pos)) return note(), false;
    return QIODevice::seek(pos);
  }
  // The first failure's message; empty while none occurred.
  const QString& firstError() const { return error_; }
  bool failed() const { return !error_.isEmpty(); }
  // Flushes what the file device holds and notes a failure.
  bool flushOut() {
    if (auto* f = qobject_cast<QFileDevice*>(&out_); f && !failed() && !f->flush()) note();
    return !failed();
  }

 protected:
  qint64 readData(char*, qint64) override { return -1; }
  qint64 writeData(const char* data, qint64 n) override {
    if (failed()) return -1;
    const qint64 k = out_.write(data, n);
    if (k != n) {
      note();
      return -1;
    }
    if (auto* f = qobject_cast<QFileDevice*>(&out_); f && f->error() != QFileDevice::NoError) {
      note();
      return -1;
    }
    return k;
  }

 private:
  void note() {
    if (!error_.isEmpty()) return;
    QString e = out_.errorString();
    // The file layer reports some failures of the system without their reason.
    if ((e.isEmpty() || e == "Unknown error") && errno) e = QString::fromLocal8Bit(std::strerror(errno));
    error_ = e.isEmpty() ? QString("write failed") : e;
    setErrorString(error_);
  }
  QIODevice& out_;
  QString error_;
};

[[noreturn]] void writeFailed(const QString& fileName, const QString& why) {
  throw TCodecError(QString("Cannot write \"%1\": %2").arg(fileName, why).toStdString());
}

std::atomic<codec::TReserveSpace> gReserveSpace{&::posix_fallocate};

QString sysText(int err) { return QString::fromLocal8Bit(std::strerror(err)); }

// Writes n bytes at offset 0 of fd: 0, or the reason of the failure.
int writeAllAt(int fd, const char* p, qint64 n) {
  off_t at = 0;
  while (n > 0) {
    const ssize_t k = ::pwrite(fd, p, std::size_t(n), at);
    if (k < 0 && errno == EINTR) continue;
    if (k <= 0) return k < 0 ? errno : ENOSPC;
    p += k;
    at += k;
    n -= k;
  }
  return 0;
}

// The whole content of fd: 0, or the reason of the failure.
int readAllOf(int fd, QByteArray& out) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) return errno;
  out.resize(qsizetype(st.st_size));
  qint64 at = 0;
  while (at < out.size()) {
    const ssize_t k = ::pread(fd, out.data() + at, std::size_t(out.size() - at), off_t(at));
    if (k < 0 && errno == EINTR) continue;
    if (k < 0) return errno;
    if (k == 0) break;
    at += k;
  }
  out.truncate(qsizetype(at));
  return 0;
}

// The whole content of a file: 0, or the reason of the failure.
int readAll(const QString& fileName, QByteArray& out) {
  const int fd = ::open(QFile::encodeName(fileName).constData(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return errno;
  const int err = readAllOf(fd, out);
  ::close(fd);
  return err;
}

// The bytes whole on the disk in a new file beside target (the disk takes them): its name, and 0
// or the reason of the failure (then no file is left), negated when the file could not be made.
int writeSideCopy(const QString& target, const QByteArray& bytes, QString& sideName) {
  const QFileInfo fi(target);
  QByteArray tmpl = QFile::encodeName(fi.absolutePath() + "/." + fi.fileName() + ".XXXXXX");
  const int fd = ::mkostemp(tmpl.data(), O_CLOEXEC);
  if (fd < 0) return -errno;  // not even made
  int err = writeAllAt(fd, bytes.constData(), bytes.size());
  if (!err && ::fsync(fd) != 0) err = errno;
  if (::close(fd) != 0 && !err) err = errno;
  if (err) ::unlink(tmpl.constData());
  sideName = QFile::decodeName(tmpl);
  return err;
}

// A file with other hard links is rewritten in place, so that every name keeps showing it: the
// new bytes are made in memory first and the space they need is reserved before the first old
// byte is overwritten, so that a failed write leaves the old file as it was. Where the
// filesystem reserves no space, the new bytes are first written whole to a copy beside the file,
// and only then over the old ones; should that fail still, the old bytes are put back.
template <class F>
void writeInPlace(const QString& fileName, const QString& target, F&& write) {
  QBuffer buf;
  buf.open(QIODevice::WriteOnly);
  {
    TCheckedDevice dev(buf);
    write(dev);
    if (dev.failed()) writeFailed(fileName, dev.firstError());
  }
  const QByteArray& bytes = buf.data();
  const int fd = ::open(QFile::encodeName(target).constData(), O_WRONLY | O_CLOEXEC);
  if (fd < 0) writeFailed(fileName, sysText(errno));
  auto sysFail = [&](int err) {
    ::close(fd);
    writeFailed(fileName, sysText(err));
  };
  QByteArray old;
  QString side;
  bool reserved = true;
  if (!bytes.isEmpty()) {
    const int rc = gReserveSpace.load()(fd, 0, off_t(bytes.size()));
    if (rc == ENOSPC || rc == EFBIG || rc == EDQUOT) sysFail(rc);
    reserved = rc == 0;
  }
  if (!reserved) {
    if (const int err = readAll(target, old)) sysFail(err);
    if (const int err = writeSideCopy(target, bytes, side); err < 0) {
      ::close(fd);
      writeFailed(fileName, QString("the file has other links and its filesystem reserves no space, so it is "
                                    "written to a copy beside it first, which could not be made (%1)")
                                .arg(sysText(-err)));
    } else if (err) {
      sysFail(err);
    }
  }
  int err = writeAllAt(fd, bytes.constData(), bytes.size());
  if (!err && ::ftruncate(fd, off_t(bytes.size())) != 0) err = errno;
  if (!err && ::fsync(fd) != 0) err = errno;
  if (err && !reserved) {
    int back = writeAllAt(fd, old.constData(), old.size());
    if (!back && ::ftruncate(fd, off_t(old.size())) != 0) back = errno;
    if (!back && ::fsync(fd) != 0) back = errno;
    if (back) {
      ::close(fd);
      writeFailed(fileName, sysText(err) +
                                QString("; the file is left incomplete, the new content is whole in \"%1\"").arg(side));
    }
  }
  if (!side.isEmpty()) ::unlink(QFile::encodeName(side).constData());
  if (err) sysFail(err);
  if (::close(fd) != 0) writeFailed(fileName, sysText(errno));
}

// Writes a file through a temporary renamed into place only after a complete write; write()
// puts the bytes into the device and throws on failure.
template <class F>
void writeFileAtomically(const QString& fileName, F&& write) {
  // A symbolic link stays a link: the file it points to is the one replaced (the new file
  // takes that file's permissions).
  QString target = fileName;
  for (int hops = 0; hops < 40 && QFileInfo(target).isSymLink(); ++hops) target = QFileInfo(target).symLinkTarget();
  struct stat st {};
  if (::stat(QFile::encodeName(target).constData(), &st) == 0 && S_ISREG(st.st_mode) && st.st_nlink > 1)
    return writeInPlace(fileName, target, write);
  QSaveFile f(target);
  f.setDirectWriteFallback(false);
  // Unbuffered: a failed write shows in the call that made it, not in a later flush that a seek
  // may make and forget.
  if (!f.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) writeFailed(fileName, f.errorString());
  TCheckedDevice dev(f);
  try {
    write(dev);
  } catch (...) {
    f.cancelWriting();
    if (dev.failed()) writeFailed(fileName, dev.firstError());
    throw;
  }
  // A short write of the buffered tail (a full disk, a file size limit) shows only here; commit()
  // alone would rename the cut file over the old one.
  if (!dev.flushOut() || f.error() != QFileDevice::NoError) {
    const QString err = dev.failed() ? dev.firstError() : f.errorString();
    f.cancelWriting();
    writeFailed(fileName, err);
  }
  errno = 0;
  if (!f.commit()) {
    QString err = f.errorString();
    if ((err.isEmpty() || err == "Unknown error") && errno) err = QString::fromLocal8Bit(std::strerror(errno));
    writeFailed(fileName, err);
  }
}

// Library failures other than ours (allocation, length) become codec errors.
template <class F>
auto guarded(const TCodec& c, F&& f) {
  try {
    return f();
  } catch (const TCodecError&) {
    throw;
  } catch (const std::bad_alloc&) {
    throw TCodecError((c.Name + ": out of memory").toStdString());
  } catch (const std::exception& e) {
    throw TCodecError((c.Name + ": " + QString::fromUtf8(e.what())).toStdString());
  }
}
}  // namespace

codec::TReserveSpace codec::SetReserveSpaceForTests(TReserveSpace f) { return gReserveSpace.exchange(f); }

void WriteFileWhole(const QString& fileName, const std::function<void(QIODevice&)>& write) {
  writeFileAtomically(fileName, write);
}

std::int64_t ParseByteSize(const QString& text) {
  QString t = text.trimmed().toUpper();
  if (t.endsWith("IB")) t.chop(2);
  if (t.endsWith('B')) t.chop(1);
  int shift = 0;
  if (!t.isEmpty()) {
    const QChar u = t.back();
    shift = u == 'K' ? 10 : u == 'M' ? 20 : u == 'G' ? 30 : u == 'T' ? 40 : 0;
    if (shift) t.chop(1);
  }
  bool ok = false;
  const qlonglong n = t.trimmed().toLongLong(&ok);
  if (!ok || n <= 0 || n > (std::numeric_limits<std::int64_t>::max() >> shift)) return 0;
  return std::int64_t(n) << shift;
}

std::int64_t DecodeLimit() { return gDecodeLimit.load(); }
void SetDecodeLimit(std::int64_t bytes) { gDecodeLimit.store(bytes); }

namespace {
std::atomic<std::int64_t> gWholeFileReadLimit{std::int64_t(256) << 20};
}
std::int64_t WholeFileReadLimit() { return gWholeFileReadLimit.load(); }
void SetWholeFileReadLimit(std::int64_t bytes) { gWholeFileReadLimit.store(bytes); }

const std::vector<TCodec>& Codecs() {
  static const std::vector<TCodec> all = makeAll();
  return all;
}

const TCodec* FindCodec(int fileType) {
  for (const TCodec& c : Codecs())
    if (c.FileType == fileType) return &c;
  return nullptr;
}

QString WhyNotWritable(const QString& fileNameOrExt) {
  QString ext = fileNameOrExt;
  const int dot = int(ext.lastIndexOf('.'));
  if (dot >= 0) ext = ext.mid(dot + 1);
  ext = ext.toLower();
  if (ext == "emf" || ext == "wmf")
    return QString(
               "%1 files are metafiles: they hold drawing commands, which this program does not "
               "write. Save the picture as PNG, TIFF or SVG instead.")
        .arg(ext.toUpper());
  if (ext == "ani")
    return "ANI files are animated cursors, which this program does not write. Save the picture as a cursor "
           "(.cur) or an icon (.ico) instead.";
  if (const TCodec* c = FindCodecByExtension(ext); c && !c->CanWrite())
    return QString("%1 files can be read but not written.").arg(c->Name);
  return QString();
}

const TCodec* FindCodecByExtension(const QString& fileNameOrExt) {
  QString ext = fileNameOrExt;
  const int dot = int(ext.lastIndexOf('.'));
  if (dot >= 0) ext = ext.mid(dot + 1);
  ext = ext.toLower();
  if (ext.isEmpty()) return nullptr;
  for (const TCodec& c : Codecs())
    if (c.Extensions.contains(ext)) return &c;
  return nullptr;
}

const TCodec* DetectCodec(const QByteArray& head) {
  for (const TCodec& c : Codecs())
    if (c.Probe && c.Probe(head)) return &c;
  return nullptr;
}

namespace {
// CMYK JPEG, TIFF and PSD pictures become RGB through their profile (ColourProfiles.h).
void convertCmyk(TIEBitmap& b, TIOParams& p) {
  if (ReadsCmykThroughProfile(p.FileType)) ConvertCmykAfterRead(b, p);
}
}  // namespace

void LoadImageData(const QByteArray& data, TIEBitmap& bmp, TIOParams& params) {
  const TCodec& c = codecForData(data, QString());
  TIOParams p = params;
  TIEBitmap b;
  guarded(c, [&] {
    c.Read(data, b, p);
    return 0;
  });
  p.FileType = c.FileType;
  convertCmyk(b, p);
  bmp = std::move(b);
  params = p;
}

QByteArray SaveImageData(int fileType, const TIEBitmap& bmp, const TIOParams& params) {
  const TCodec* c = FindCodec(fileType);
  if (!c || !c->Write) throw TCodecError("This image format cannot be written");
  if (bmp.IsEmpty()) throw TCodecError("There is no image to write");
  return guarded(*c, [&] { return c->Write(bmp, params); });
}

namespace {
// Runs f on the file's codec with errors prefixed by the file name.
template <class F>
auto withFileCodec(const QString& fileName, const TIESource& src, F&& f) {
  const TCodec& c = codecForData(src, fileName);
  try {
    return guarded(c, [&] { return f(c); });
  } catch (const TCodecError& e) {
    throw TCodecError(QString("Cannot read \"%1\": %2").arg(fileName, QString::fromUtf8(e.what())).toStdString());
  }
}
}  // namespace

void LoadImageFile(const QString& fileName, TIEBitmap& bmp, TIOParams& params) {
  const TIESource src = openSource(fileName);
  TIOParams p = params;
  TIEBitmap b;
  const TCodec& c = withFileCodec(fileName, src, [&](const TCodec& c) -> const TCodec& {
    c.Read(src, b, p);
    return c;
  });
  p.FileType = c.FileType;
  p.FileName = fileName;
  convertCmyk(b, p);
  bmp = std::move(b);
  params = p;
}

namespace {
// A header that gives no pixels is refused by name of the size it claims.
void checkClaimedSize(const TCodec& c, const TIOParams& p) {
  if (p.Width <= 0 || p.Height <= 0)
    throw TCodecError(QString("%1: invalid image size %2 x %3").arg(c.Name).arg(p.Width).arg(p.Height).toStdString());
}
}  // namespace

void LoadImageInfo(const TIESource& src, TIOParams& params) {
  const TCodec& c = codecForData(src, src.fileName());
  TIOParams p = params;
  guarded(c, [&] {
    c.ReadHeader(src, p);
    checkClaimedSize(c, p);
    return 0;
  });
  p.FileType = c.FileType;
  params = p;
}

void LoadImageInfo(const QString& fileName, TIOParams& params) {
  const TIESource src = openSource(fileName);
  TIOParams p = params;
  const TCodec& c = withFileCodec(fileName, src, [&](const TCodec& c) -> const TCodec& {
    c.ReadHeader(src, p);
    checkClaimedSize(c, p);
    return c;
  });
  p.FileType = c.FileType;
  p.FileName = fileName;
  params = p;
}

namespace {
// Averages k x k blocks (k the largest whole factor that keeps the box covered): the preview is
// scaled the last step by the caller from at most twice its size.
TIEBitmap reducedForPreview(TIEBitmap&& src, int maxW, int maxH) {
  const int w = src.Width(), h = src.Height();
  const int k = std::min(w / std::max(1, maxW), h / std::max(1, maxH));
  if (k < 2 || src.IsEmpty()) return std::move(src);
  const int rw = w / k, rh = h / k;
  const bool grey = src.PixelFormat() == ie8g;
  TIEBitmap out(rw, rh, grey ? ie8g : ie24RGB);
  const TIEBitmap* alpha = src.AlphaChannelPtr();
  TIEBitmap* outAlpha = alpha ? out.AlphaChannel() : nullptr;
  std::vector<std::uint32_t> sum(std::size_t(rw) * 4);
  const std::uint32_t n = std::uint32_t(k) * std::uint32_t(k);
  for (int y = 0; y < rh; ++y) {
    std::fill(sum.begin(), sum.end(), 0u);
    for (int sy = y * k; sy < y * k + k; ++sy) {
      const std::uint8_t* row = src.Scanline(sy);
      const std::uint8_t* arow = alpha ? alpha->Scanline(sy) : nullptr;
      for (int x = 0; x < rw; ++x) {
        std::uint32_t* t = &sum[std::size_t(x) * 4];
        for (int sx = x * k; sx < x * k + k; ++sx) {
          if (grey) {
            t[0] += row[sx];
          } else if (src.PixelFormat() == ie24RGB) {
            t[0] += row[3 * sx];
            t[1] += row[3 * sx + 1];
            t[2] += row[3 * sx + 2];
          } else {
            const TRGB c = src.GetPixel(sx, sy);
            t[0] += c.b;
            t[1] += c.g;
            t[2] += c.r;
          }
          if (arow) t[3] += arow[sx];
        }
      }
    }
    std::uint8_t* d = out.Scanline(y);
    for (int x = 0; x < rw; ++x) {
      const std::uint32_t* t = &sum[std::size_t(x) * 4];
      if (grey) {
        d[x] = std::uint8_t((t[0] + n / 2) / n);
      } else {
        for (int c = 0; c < 3; ++c) d[3 * x + c] = std::uint8_t((t[c] + n / 2) / n);
      }
      if (outAlpha) outAlpha->Scanline(y)[x] = std::uint8_t((t[3] + n / 2) / n);
    }
  }
  return out;
}
}  // namespace

void LoadImagePreview(const QString& fileName, int maxW, int maxH, TIEBitmap& bmp, TIOParams& params) {
  const TIESource src = openSource(fileName);
  TIOParams p = params;
  TIEBitmap b;
  const TCodec& c = withFileCodec(fileName, src, [&](const TCodec& c) -> const TCodec& {
    if (c.ReadReduced)
      c.ReadReduced(src, std::max(1, maxW), std::max(1, maxH), b, p);
    else
      c.Read(src, b, p);
    return c;
  });
  p.FileType = c.FileType;
  p.FileName = fileName;
  // The preview's pixels as the page will show them; the parameters keep telling the file's depth.
  if (ReadsCmykThroughProfile(c.FileType) && !p.CMYK_Keep && b.PixelFormat() == ieCMYK) b = CmykToRgb(b, p.ICC_Profile);
  bmp = reducedForPreview(std::move(b), maxW, maxH);
  params = p;
}

void SaveImageFile(const QString& fileName, const TIEBitmap& bmp, TIOParams& params) {
  const TCodec& c = writerFor(fileName);
  if (bmp.IsEmpty()) throw TCodecError("There is no image to write");
  auto failed = [&](const TCodecError& e) {
    return TCodecError(QString("Cannot write \"%1\": %2").arg(fileName, QString::fromUtf8(e.what())).toStdString());
  };
  if (c.WriteTo) {
    // Rows go straight from the bitmap to the file.
    writeFileAtomically(fileName, [&](QIODevice& out) {
      try {
        guarded(c, [&] {
          c.WriteTo(bmp, params, out);
          return 0;
        });
      } catch (const TCodecError& e) {
        throw failed(e);
      }
    });
  } else {
    QByteArray bytes;
    try {
      bytes = guarded(c, [&] { return c.Write(bmp, params); });
    } catch (const TCodecError& e) {
      throw failed(e);
    }
    writeFileAtomically(fileName, [&](QIODevice& out) { codec::writeAll(out, bytes.constData(), bytes.size()); });
  }
  params.FileName = fileName;
  params.FileType = c.FileType;
}

int ImageCountOf(const QString& fileName) {
  TIOParams p;
  LoadImageInfo(fileName, p);
  return std::max(1, p.ImageCount);
}

std::vector<TIEFrame> LoadAllImages(const QString& fileName) {
  const TIESource src = openSource(fileName);
  std::vector<TIEFrame> frames;
  const TCodec& c = withFileCodec(fileName, src, [&](const TCodec& c) -> const TCodec& {
    if (c.ReadAll) {
      frames = c.ReadAll(src);
    } else {
      TIEFrame f;
      c.Read(src, f.Bitmap, f.Params);
      frames.push_back(std::move(f));
    }
    return c;
  });
  for (std::size_t i = 0; i < frames.size(); ++i) {
    frames[i].Params.FileName = fileName;
    frames[i].Params.FileType = c.FileType;
    frames[i].Params.ImageIndex = int(i);
    frames[i].Params.ImageCount = int(frames.size());
    convertCmyk(frames[i].Bitmap, frames[i].Params);
  }
  return frames;
}

void SaveAllImages(const QString& fileName, const std::vector<TIEFrame>& frames) {
  const TCodec& c = writerFor(fileName);
  if (frames.empty()) throw TCodecError("There is no image to write");
  for (const TIEFrame& f : frames)
    if (f.Bitmap.IsEmpty()) throw TCodecError("There is no image to write");
  if (!c.WriteAll) {
    TIOParams p = frames.front().Params;
    SaveImageFile(fileName, frames.front().Bitmap, p);
    return;
  }
  QByteArray bytes;
  try {
    bytes = guarded(c, [&] { return c.WriteAll(frames); });
  } catch (const TCodecError& e) {
    throw TCodecError(QString("Cannot write \"%1\": %2").arg(fileName, QString::fromUtf8(e.what())).toStdString());
  }
  writeFileAtomically(fileName, [&](QIODevice& out) { codec::writeAll(out, bytes.constData(), bytes.size()); });
}

}  // namespace ie
