#pragma once
// The raw bitmap of layer files: a small header (magic "TIEBITMAPRAW", size, pixel format,
// palette), the pixel rows top row first, and the optional 8-bit alpha rows. Stored either plain
// or as one zlib stream that is compressed in independent blocks on all cores.
#include <QByteArray>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "imaging/core/Bitmap.h"

namespace ie {

inline constexpr int kRawBitmapVersion = 13610;

// The raw bitmap's bytes of bmp, uncompressed.
QByteArray RawBitmapBytes(const TIEBitmap& bmp);

// The raw bitmaps of several bitmaps, each as one zlib stream (RFC 1950, window 15 bits) at the
// given deflate level. All bitmaps are compressed together on all cores, a large one in
// independent blocks joined into one stream that any zlib reader inflates.
std::vector<QByteArray> ZlibRawBitmaps(const std::vector<const TIEBitmap*>& bitmaps, int level = 6);

// The same in the background: the streams are compressed on all cores while the caller takes
// each one as soon as it is complete (Take waits for it, and rethrows a compression failure).
class TZlibRawBitmapJob {
 public:
  TZlibRawBitmapJob(const std::vector<const TIEBitmap*>& bitmaps, int level = 6);
  ~TZlibRawBitmapJob();
  TZlibRawBitmapJob(const TZlibRawBitmapJob&) = delete;
  TZlibRawBitmapJob& operator=(const TZlibRawBitmapJob&) = delete;
  QByteArray Take(int index);

 private:
  struct State;
  std::unique_ptr<State> state_;
};

// One zlib stream of the concatenated pieces, compressed in parallel blocks (used by the above).
struct TBytePiece {
  const std::uint8_t* data;
  std::size_t size;
};
QByteArray ZlibCompressPieces(const std::vector<TBytePiece>& pieces, int level = 6);

// Reads a raw bitmap from bytes: plain (compressed false) or one zlib stream. Returns false and
// leaves bmp empty when the magic differs or the raw version is negative; throws TLayerFileError
// ("File stream is corrupt") for truncated or inconsistent data. Nothing larger than the bytes can
// hold is allocated.
bool ReadRawBitmap(const QByteArray& bytes, bool compressed, TIEBitmap& bmp);

}  // namespace ie
