#pragma once
// The codec registry: one descriptor per file format, detected by content.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <stdexcept>
#include <vector>

#include "imaging/core/Bitmap.h"
#include "imaging/core/IOParams.h"

namespace ie {

// A reader or writer failure, with a message for the user.
class TCodecError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct TCodec {
  int FileType = ioUnknown;
  QString Name;            // "PNG", "JPEG", ...
  QStringList Extensions;  // lower case, without the dot; the first is the default
  // True when the bytes (the start of a file, at least the first 64 bytes where the file has
  // them) look like this format.
  std::function<bool(const QByteArray& head)> Probe;
  // Reads the header only: size, depth, image count. Throws TCodecError.
  std::function<void(const QByteArray& data, TIOParams& params)> ReadHeader;
  // Reads image params.ImageIndex into bmp and fills params. Throws TCodecError.
  std::function<void(const QByteArray& data, TIEBitmap& bmp, TIOParams& params)> Read;
  // Writes bmp at the depth params ask for. Empty when the format is read-only. Throws TCodecError.
  std::function<QByteArray(const TIEBitmap& bmp, const TIOParams& params)> Write;
};

// All registered codecs, in a fixed order.
const std::vector<TCodec>& Codecs();
const TCodec* FindCodec(int fileType);
const TCodec* FindCodecByExtension(const QString& fileNameOrExt);
const TCodec* DetectCodec(const QByteArray& head);

// Whole-file helpers used by the program.
// Reads image params.ImageIndex of the file into bmp; fills params (FileName, FileType, ...).
void LoadImageFile(const QString& fileName, TIEBitmap& bmp, TIOParams& params);
// Writes bmp in the format of the file name's extension, through a temporary file renamed into
// place only after a complete write. Throws TCodecError.
void SaveImageFile(const QString& fileName, const TIEBitmap& bmp, TIOParams& params);

}  // namespace ie
