/*
 * Moves images and raw bytes between the codecs and files or the standard streams, including files
 * whose names are not valid UTF-8. DecodeArgument() keeps undecodable bytes in the QString as lone
 * low surrogates, and EncodeFileName() turns them back into bytes. IsPlainFileName() picks the
 * route for loading and saving: plain names can go to the imaging library's own file functions,
 * while others pass through ReadInput() or WriteOutput() as data in memory.
 */
#include "cli/Files.h"

#include <fcntl.h>
#include <unistd.h>

#include <QFileInfo>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "imaging/core/ColourProfiles.h"

namespace cli {

namespace {

constexpr char16_t kEscapeBase = 0xDC00;

// The length of the valid UTF-8 sequence at s[i], or 0.
int utf8Length(const QByteArray& s, qsizetype i) {
  const auto b = [&](qsizetype k) { return quint8(s[k]); };
  const quint8 c = b(i);
  // The top bits of the lead byte give the length; 0 marks a byte that cannot start a sequence.
  // 0xE9 >> 4 is 14, so three bytes are expected, and a name that ends right after it is refused
  // by the next line.
  int n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
  if (n == 0 || i + n > s.size()) return 0;
  char32_t cp = n == 1 ? c : n == 2 ? (c & 0x1F) : n == 3 ? (c & 0x0F) : (c & 0x07);
  for (int k = 1; k < n; ++k) {
    if ((b(i + k) & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (b(i + k) & 0x3F);
  }
  // Overlong forms, surrogates and values past Unicode are not valid UTF-8.
  static const char32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
  // The bytes C0 AF decode to 0x2F, below the 0x80 a two-byte form must reach, so they are
  // refused. Accepting them would lose the original bytes when the name is encoded again.
  if (cp < least[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return n;
}

ie::TCodecError fileError(const QString& name, const QString& what) {
  return ie::TCodecError(
      QString("%1: %2").arg(name == "-" ? QString("standard input or output") : name, what).toStdString());
}

}  // namespace

QString DecodeArgument(const QByteArray& bytes) {
  QString out;
  for (qsizetype i = 0; i < bytes.size();) {
    const int n = utf8Length(bytes, i);
    if (n == 0) {
      // A byte below 0x80 is valid by itself, so escapes lie in U+DC80 to U+DCFF: 0xE9 becomes
      // U+DCE9. Only this byte is skipped, and decoding resumes at the next one.
      out += QChar(char16_t(kEscapeBase + quint8(bytes[i])));
      ++i;
    } else {
      out += QString::fromUtf8(bytes.constData() + i, n);
      i += n;
    }
  }
  return out;
}

QByteArray EncodeFileName(const QString& name) {
  QByteArray out;
  for (qsizetype i = 0; i < name.size(); ++i) {
    const char16_t c = name[i].unicode();
    if (c >= kEscapeBase + 0x80 && c <= kEscapeBase + 0xFF && !(i > 0 && name[i - 1].isHighSurrogate())) {
      out += char(c - kEscapeBase);
    } else if (name[i].isHighSurrogate() && i + 1 < name.size()) {
      // A pair is converted as a unit, since neither half has a UTF-8 form of its own.
      out += name.mid(i, 2).toUtf8();
      ++i;
    } else {
      out += QString(name[i]).toUtf8();
    }
  }
  return out;
}

bool IsPlainFileName(const QString& name) {
  if (name == "-") return false;
  // Only the range is checked, so a genuine pair can also answer false. Such a name merely takes
  // the byte route, where EncodeFileName() gives its ordinary UTF-8.
  for (const QChar c : name)
    if (c.isLowSurrogate() && c.unicode() >= kEscapeBase + 0x80 && c.unicode() <= kEscapeBase + 0xFF) return false;
  return true;
}

QByteArray ReadInput(const QString& name) {
  const bool stdinput = name == "-";
  const int fd = stdinput ? STDIN_FILENO : ::open(EncodeFileName(name).constData(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) throw fileError(name, QString::fromLocal8Bit(std::strerror(errno)));
  QByteArray data;
  char buf[1 << 16];
  for (;;) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      // Saved first because close() may overwrite errno.
      const int e = errno;
      if (!stdinput) ::close(fd);
      throw fileError(name, QString::fromLocal8Bit(std::strerror(e)));
    }
    if (n == 0) break;
    if (data.size() + n > ie::DecodeLimit()) {
      if (!stdinput) ::close(fd);
      throw fileError(name, "larger than the decode limit");
    }
    data.append(buf, n);
  }
  if (!stdinput) ::close(fd);
  return data;
}

namespace {
bool writeAll(int fd, const QByteArray& data) {
  const char* p = data.constData();
  qsizetype left = data.size();
  while (left > 0) {
    const ssize_t n = ::write(fd, p, std::size_t(left));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    p += n;
    left -= n;
  }
  return true;
}
}  // namespace

void WriteOutput(const QString& name, const QByteArray& data) {
  if (name == "-") {
    // Text still buffered by stdio has to leave before the raw write, or it would land after the
    // data.
    std::fflush(stdout);
    if (!writeAll(STDOUT_FILENO, data)) throw fileError(name, QString::fromLocal8Bit(std::strerror(errno)));
    return;
  }
  const QByteArray target = EncodeFileName(name);
  // Written beside the target, so that rename() stays within the folder and replaces an old file
  // in one step. Until then the old content is untouched.
  const QByteArray part = target + ".part";
  const int fd = ::open(part.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) throw fileError(name, QString::fromLocal8Bit(std::strerror(errno)));
  const bool ok = writeAll(fd, data);
  const int e = errno;
  // The order matters: close() runs whether or not the write succeeded, and rename() is reached
  // only after a complete write and a successful close.
  if (::close(fd) != 0 || !ok || ::rename(part.constData(), target.constData()) != 0) {
    ::unlink(part.constData());
    throw fileError(name, QString::fromLocal8Bit(std::strerror(ok ? errno : e)));
  }
}

void LoadInput(const QString& name, ie::TIEBitmap& bmp, ie::TIOParams& params) {
  if (IsPlainFileName(name)) return ie::LoadImageFile(name, bmp, params);
  ie::LoadImageData(ReadInput(name), bmp, params);
  params.FileName = name;
}

void LoadInputInfo(const QString& name, ie::TIOParams& params) {
  if (IsPlainFileName(name)) return ie::LoadImageInfo(name, params);
  ie::LoadImageInfo(ie::TIESource(ReadInput(name)), params);
  params.FileName = name;
}

std::vector<ie::TIEFrame> LoadAllInputs(const QString& name) {
  if (IsPlainFileName(name)) return ie::LoadAllImages(name);
  const QByteArray data = ReadInput(name);
  const ie::TCodec* c = ie::DetectCodec(data.left(4096));
  if (c && c->ReadAll) {
    std::vector<ie::TIEFrame> frames = c->ReadAll(ie::TIESource(data));
    for (ie::TIEFrame& f : frames) {
      f.Params.FileType = c->FileType;
      if (ie::ReadsCmykThroughProfile(c->FileType)) ie::ConvertCmykAfterRead(f.Bitmap, f.Params);
    }
    return frames;
  }
  std::vector<ie::TIEFrame> one(1);
  ie::LoadImageData(data, one[0].Bitmap, one[0].Params);
  return one;
}

void SaveOutput(const QString& name, const ie::TCodec& writer, const ie::TIEBitmap& bmp, ie::TIOParams& params) {
  // The named route needs an extension that leads to this same writer. For out.jpg with --format
  // png the lookup gives another codec, so the image is encoded in memory and written under the
  // name as it stands.
  if (IsPlainFileName(name) && ie::FindCodecByExtension(name) == &writer) return ie::SaveImageFile(name, bmp, params);
  WriteOutput(name, ie::SaveImageData(writer.FileType, bmp, params));
}

void SaveAllOutputs(const QString& name, const ie::TCodec& writer, const std::vector<ie::TIEFrame>& frames) {
  if (IsPlainFileName(name) && ie::FindCodecByExtension(name) == &writer) return ie::SaveAllImages(name, frames);
  if (frames.empty()) throw fileError(name, "no image to write");
  if (writer.WriteAll) return WriteOutput(name, writer.WriteAll(frames));
  // A writer without WriteAll gets the first frame only. Its parameters are copied because frames
  // is const.
  ie::TIOParams p = frames[0].Params;
  WriteOutput(name, ie::SaveImageData(writer.FileType, frames[0].Bitmap, p));
}

}  // namespace cli
