#pragma once
// The codec registry: one descriptor per file format, detected by content.
//
// Depth in TIOParams: a read image reports BitsPerSample x SamplesPerPixel as the file holds it
// (palette images: index bits x 1; grey x 1; grey + alpha x 2; RGB x 3; RGBA and CMYK x 4).
// Writers produce the depth the params ask for, converting the bitmap: 1 x 1 bilevel, 2/4/8 x 1
// palette (grey when the bitmap is grey), 16 x 1 grey, 8/16 x 2 grey + alpha, 8/16 x 3 RGB
// (5 x 3: 15-bit BMP/TGA), 8/16 x 4 RGBA (CMYK for an ieCMYK bitmap without alpha); a format
// that lacks a depth writes the nearest one it has.
#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <vector>

#include "imaging/codecs/Source.h"
#include "imaging/core/Bitmap.h"
#include "imaging/core/IOParams.h"

class QIODevice;

namespace ie {

// A reader or writer failure, with a message for the user.
class TCodecError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// One image of a file with its parameters.
struct TIEFrame {
  TIEBitmap Bitmap;
  TIOParams Params;
};

struct TCodec {
  int FileType = ioUnknown;
  QString Name;            // "PNG", "JPEG", ...
  QStringList Extensions;  // lower case, without the dot; the first is the default
  // True when the bytes (the start of a file, at least the first 64 bytes where the file has
  // them) look like this format.
  std::function<bool(const QByteArray& head)> Probe;
  // For formats without a signature whose sizes must fit the file: a probe that sees the whole
  // source (its size, any bytes it reads). Used in place of Probe when set.
  std::function<bool(const TIESource& src)> ProbeSource;
  // Reads the header only: size, depth, image count. Takes from the source only the bytes the
  // header needs (formats that count their images walk the file without decoding it).
  // Throws TCodecError.
  std::function<void(const TIESource& src, TIOParams& params)> ReadHeader;
  // Reads image params.ImageIndex into bmp and fills params. Throws TCodecError.
  std::function<void(const TIESource& src, TIEBitmap& bmp, TIOParams& params)> Read;
  // A reduced image for previews: at least maxW x maxH where the file is that large, smaller than
  // the full image where the format decodes reduced sizes cheaply (params tell the full size).
  // Empty when the format has no reduced path.
  std::function<void(const TIESource& src, int maxW, int maxH, TIEBitmap& bmp, TIOParams& params)> ReadReduced;
  // Writes bmp at the depth params ask for. Empty when the format is read-only. Throws TCodecError.
  std::function<QByteArray(const TIEBitmap& bmp, const TIOParams& params)> Write;
  // Writes the same bytes as Write straight to a device, row by row, without holding the file
  // in memory. Empty where the format builds the file in memory.
  std::function<void(const TIEBitmap& bmp, const TIOParams& params, QIODevice& out)> WriteTo;
  // Formats holding several images: reads every image / writes all frames into one file.
  // Empty for single-image formats (the helpers below then read or write one image).
  std::function<std::vector<TIEFrame>(const TIESource& src)> ReadAll;
  std::function<QByteArray(const std::vector<TIEFrame>& frames)> WriteAll;

  // Writing over a file read in this format would lose what the file holds (a drawing becomes a
  // picture of its pixels): such files take a page only under a new name.
  bool WriteLosesSource = false;

  bool CanWrite() const { return bool(Write); }
  // Whether a page read from a file of this format may be written back over that file.
  bool CanWriteBack() const { return CanWrite() && !WriteLosesSource; }
  bool HoldsSeveral() const { return bool(WriteAll) || bool(ReadAll); }
};

// All registered codecs, in a fixed order.
const std::vector<TCodec>& Codecs();
const TCodec* FindCodec(int fileType);
const TCodec* FindCodecByExtension(const QString& fileNameOrExt);
// The codec whose magic bytes match; nullptr when none does.
const TCodec* DetectCodec(const QByteArray& head);

// Limit on the bytes a reader may decode for one image (pixels plus working buffers). Readers
// check it, and TIEBitmap::SizeAllowed, before they allocate. Default 1 GiB, or the size in
// DAUBERY_DECODE_LIMIT when the process starts.
std::int64_t DecodeLimit();
void SetDecodeLimit(std::int64_t bytes);
// A byte count written as a number with an optional K, M, G or T suffix (powers of 1024, "B" or
// "iB" after it allowed): "1073741824", "512M", "2GiB". 0 when the text is not such a count.
std::int64_t ParseByteSize(const QString& text);

// Files up to this size are read whole by readers that decode faster from memory (PNG); larger
// ones are decoded as they are read, holding only the image and its row buffers. Default 256 MiB.
std::int64_t WholeFileReadLimit();
void SetWholeFileReadLimit(std::int64_t bytes);

// Whole-file helpers used by the program.
// Reads image params.ImageIndex of the file into bmp; fills params (FileName, FileType, ...).
// The file is read once: readers that stream take their bytes straight from the file.
void LoadImageFile(const QString& fileName, TIEBitmap& bmp, TIOParams& params);
// Reads the header of image params.ImageIndex only: FileType, size, depth, ImageCount.
void LoadImageInfo(const QString& fileName, TIOParams& params);
// A source-level form of the same: the header of src (FileName left as it is).
void LoadImageInfo(const TIESource& src, TIOParams& params);
// Reads an image for a preview of at most about maxW x maxH: reduced while decoding where the
// format allows it, else decoded and reduced. params get the full image's header.
void LoadImagePreview(const QString& fileName, int maxW, int maxH, TIEBitmap& bmp, TIOParams& params);
// Writes bmp in the format of the file name's extension, through a temporary file renamed into
// place only after a complete write. Throws TCodecError.
void SaveImageFile(const QString& fileName, const TIEBitmap& bmp, TIOParams& params);
// Writes a file whole or not at all, as SaveImageFile does: write() puts the bytes into the
// device. A symbolic link is written through; a file with other hard links is rewritten in
// place. Failures of the file are thrown as TCodecError "Cannot write "name": reason".
void WriteFileWhole(const QString& fileName, const std::function<void(QIODevice&)>& write);
// In-memory forms of the same (detect by content / pick the codec by file type).
void LoadImageData(const QByteArray& data, TIEBitmap& bmp, TIOParams& params);
QByteArray SaveImageData(int fileType, const TIEBitmap& bmp, const TIOParams& params);
// Why a file of this name (or extension) cannot be written, for formats known to be read only or
// known but not written at all (metafiles, animated cursors); empty otherwise.
QString WhyNotWritable(const QString& fileNameOrExt);

// Multi-image files (GIF frames, TIFF pages, ICO sizes...). A single-image file counts 1.
int ImageCountOf(const QString& fileName);
std::vector<TIEFrame> LoadAllImages(const QString& fileName);
// Writes every frame into one file of the extension's format; a format that holds one image
// only gets the first frame.
void SaveAllImages(const QString& fileName, const std::vector<TIEFrame>& frames);

}  // namespace ie
