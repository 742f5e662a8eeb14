// The list of codecs and the whole-file helpers over it.
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <atomic>

#include "imaging/codecs/CodecUtil.h"
#include "imaging/codecs/Formats.h"

namespace ie {

namespace {
std::atomic<std::int64_t> gDecodeLimit{std::int64_t(1) << 30};

std::vector<TCodec> makeAll() {
  using namespace codec;
  // Detection order: formats with a strong signature first; TGA (no signature) last.
  return {makePngCodec(), makeJpegCodec(), makeBmpCodec(),  makeGifCodec(),  makeTiffCodec(), makeWebpCodec(),
          makeJp2Codec(), makeJ2kCodec(),  makeHeifCodec(), makePsdCodec(),  makeIcoCodec(),  makeCurCodec(),
          makePcxCodec(), makePnmCodec(),  makeSvgCodec(),  makeWbmpCodec(), makeTgaCodec()};
}

QByteArray readWholeFile(const QString& fileName) {
  QFile f(fileName);
  if (!f.open(QIODevice::ReadOnly))
    throw TCodecError(QString("Cannot open \"%1\": %2").arg(fileName, f.errorString()).toStdString());
  if (f.size() > DecodeLimit()) throw TCodecError(QString("\"%1\" is too large to read").arg(fileName).toStdString());
  QByteArray data = f.readAll();
  if (f.error() != QFileDevice::NoError)
    throw TCodecError(QString("Cannot read \"%1\": %2").arg(fileName, f.errorString()).toStdString());
  return data;
}

// The codec for a file: by content; the extension only decides between formats whose
// signatures both match.
const TCodec& codecForData(const QByteArray& data, const QString& fileName) {
  if (!fileName.isEmpty())
    if (const TCodec* c = FindCodecByExtension(fileName); c && c->Probe && c->Probe(data)) return *c;
  if (const TCodec* c = DetectCodec(data)) return *c;
  if (data.isEmpty()) throw TCodecError(QString("\"%1\" is empty").arg(fileName).toStdString());
  throw TCodecError((fileName.isEmpty() ? QString("The data") : QString("\"%1\"").arg(fileName)).toStdString() +
                    " is not in an image format that can be read");
}

const TCodec& writerFor(const QString& fileName) {
  const TCodec* c = FindCodecByExtension(fileName);
  if (!c) throw TCodecError(QString("No image format has the extension of \"%1\"").arg(fileName).toStdString());
  if (!c->Write) throw TCodecError(QString("%1 files cannot be written").arg(c->Name).toStdString());
  return *c;
}

void writeFileAtomically(const QString& fileName, const QByteArray& bytes) {
  QSaveFile f(fileName);
  f.setDirectWriteFallback(false);
  if (!f.open(QIODevice::WriteOnly))
    throw TCodecError(QString("Cannot write \"%1\": %2").arg(fileName, f.errorString()).toStdString());
  if (f.write(bytes) != bytes.size()) {
    const QString err = f.errorString();
    f.cancelWriting();
    throw TCodecError(QString("Cannot write \"%1\": %2").arg(fileName, err).toStdString());
  }
  // A short write of the buffered tail (a full disk, a file size limit) shows only here; commit()
  // alone would rename the cut file over the old one.
  if (!f.flush()) {
    const QString err = f.errorString();
    f.cancelWriting();
    throw TCodecError(QString("Cannot write \"%1\": %2").arg(fileName, err).toStdString());
  }
  if (!f.commit()) throw TCodecError(QString("Cannot write \"%1\": %2").arg(fileName, f.errorString()).toStdString());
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

std::int64_t DecodeLimit() { return gDecodeLimit.load(); }
void SetDecodeLimit(std::int64_t bytes) { gDecodeLimit.store(bytes); }

const std::vector<TCodec>& Codecs() {
  static const std::vector<TCodec> all = makeAll();
  return all;
}

const TCodec* FindCodec(int fileType) {
  for (const TCodec& c : Codecs())
    if (c.FileType == fileType) return &c;
  return nullptr;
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

void LoadImageData(const QByteArray& data, TIEBitmap& bmp, TIOParams& params) {
  const TCodec& c = codecForData(data, QString());
  TIOParams p = params;
  TIEBitmap b;
  guarded(c, [&] {
    c.Read(data, b, p);
    return 0;
  });
  p.FileType = c.FileType;
  bmp = std::move(b);
  params = p;
}

QByteArray SaveImageData(int fileType, const TIEBitmap& bmp, const TIOParams& params) {
  const TCodec* c = FindCodec(fileType);
  if (!c || !c->Write) throw TCodecError("This image format cannot be written");
  if (bmp.IsEmpty()) throw TCodecError("There is no image to write");
  return guarded(*c, [&] { return c->Write(bmp, params); });
}

void LoadImageFile(const QString& fileName, TIEBitmap& bmp, TIOParams& params) {
  const QByteArray data = readWholeFile(fileName);
  const TCodec& c = codecForData(data, fileName);
  TIOParams p = params;
  TIEBitmap b;
  try {
    guarded(c, [&] {
      c.Read(data, b, p);
      return 0;
    });
  } catch (const TCodecError& e) {
    throw TCodecError(QString("Cannot read \"%1\": %2").arg(fileName, QString::fromUtf8(e.what())).toStdString());
  }
  p.FileType = c.FileType;
  p.FileName = fileName;
  bmp = std::move(b);
  params = p;
}

void LoadImageInfo(const QString& fileName, TIOParams& params) {
  const QByteArray data = readWholeFile(fileName);
  const TCodec& c = codecForData(data, fileName);
  TIOParams p = params;
  try {
    guarded(c, [&] {
      c.ReadHeader(data, p);
      return 0;
    });
  } catch (const TCodecError& e) {
    throw TCodecError(QString("Cannot read \"%1\": %2").arg(fileName, QString::fromUtf8(e.what())).toStdString());
  }
  p.FileType = c.FileType;
  p.FileName = fileName;
  params = p;
}

void SaveImageFile(const QString& fileName, const TIEBitmap& bmp, TIOParams& params) {
  const TCodec& c = writerFor(fileName);
  if (bmp.IsEmpty()) throw TCodecError("There is no image to write");
  QByteArray bytes;
  try {
    bytes = guarded(c, [&] { return c.Write(bmp, params); });
  } catch (const TCodecError& e) {
    throw TCodecError(QString("Cannot write \"%1\": %2").arg(fileName, QString::fromUtf8(e.what())).toStdString());
  }
  writeFileAtomically(fileName, bytes);
  params.FileName = fileName;
  params.FileType = c.FileType;
}

int ImageCountOf(const QString& fileName) {
  TIOParams p;
  LoadImageInfo(fileName, p);
  return std::max(1, p.ImageCount);
}

std::vector<TIEFrame> LoadAllImages(const QString& fileName) {
  const QByteArray data = readWholeFile(fileName);
  const TCodec& c = codecForData(data, fileName);
  std::vector<TIEFrame> frames;
  try {
    if (c.ReadAll) {
      frames = guarded(c, [&] { return c.ReadAll(data); });
    } else {
      TIEFrame f;
      guarded(c, [&] {
        c.Read(data, f.Bitmap, f.Params);
        return 0;
      });
      frames.push_back(std::move(f));
    }
  } catch (const TCodecError& e) {
    throw TCodecError(QString("Cannot read \"%1\": %2").arg(fileName, QString::fromUtf8(e.what())).toStdString());
  }
  for (std::size_t i = 0; i < frames.size(); ++i) {
    frames[i].Params.FileName = fileName;
    frames[i].Params.FileType = c.FileType;
    frames[i].Params.ImageIndex = int(i);
    frames[i].Params.ImageCount = int(frames.size());
  }
  return frames;
}

void SaveAllImages(const QString& fileName, const std::vector<TIEFrame>& frames) {
  const TCodec& c = writerFor(fileName);
  if (frames.empty()) throw TCodecError("There is no image to write");
  for (const TIEFrame& f : frames)
    if (f.Bitmap.IsEmpty()) throw TCodecError("There is no image to write");
  QByteArray bytes;
  try {
    if (c.WriteAll)
      bytes = guarded(c, [&] { return c.WriteAll(frames); });
    else
      bytes = guarded(c, [&] { return c.Write(frames.front().Bitmap, frames.front().Params); });
  } catch (const TCodecError& e) {
    throw TCodecError(QString("Cannot write \"%1\": %2").arg(fileName, QString::fromUtf8(e.what())).toStdString());
  }
  writeFileAtomically(fileName, bytes);
}

}  // namespace ie
