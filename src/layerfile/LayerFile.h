#pragma once
// The layer file (".ien"): every layer of a document with its kind, geometry, look and content.
// A 25-byte header ("DAUBERYLAYERS", version, compression code, record count), an extended
// header (largest layer size, description, background flag), an optional thumbnail, then one
// record per layer from the background upwards, each carrying its own size and version.
#include <QIODevice>
#include <QString>
#include <functional>
#include <memory>

#include "imaging/core/IOParams.h"
#include "imaging/layers/LayerStack.h"
#include "layerfile/LayerFileIO.h"

namespace ie {

inline constexpr int kLayerFileVersion = 13600;
inline constexpr int kLayerFileHeaderSize = 25;
inline constexpr char kLayerFileMagic[13] = {'D', 'A', 'U', 'B', 'E', 'R', 'Y', 'L', 'A', 'Y', 'E', 'R', 'S'};
inline constexpr int kThumbnailSize = 250;

struct TLayerFileSaveOptions {
  // Bitmap storage: -1 zlib (default), -2 uncompressed, an image file type, or 10000 + type
  // (that type for layers with transparency, JPEG for opaque ones).
  int Compression = -1;
  // Version written; below 9010 means the current one. Versions above 13600 are refused.
  int Version = -1;
  QString Description;
  bool SelectedOnly = false;
  bool ExcludeLayer0 = false;
  bool ExcludeImageLayers = false;
  bool SaveThumbnail = true;
  int ThumbnailSize = kThumbnailSize;
  int JpegQuality = 80;  // for bitmaps and thumbnails stored as JPEG
  std::function<void(int percent)> Progress;
};

// What the header part holds.
struct TLayerFileHeader {
  int Version = 0;
  int Compression = -1;
  int LayerCount = 0;
  int MaxLayerWidth = 0;
  int MaxLayerHeight = 0;
  QString Description;
  bool HasBackground = true;
  bool HasThumbnail = false;
};

// Whether the device holds a layer file at its position (magic and version > 0); the position
// is restored.
bool IsLayerFile(QIODevice& dev);

// Writes the layers of the stack. Throws TLayerFileError (or the device's error).
void LayersSaveToStream(TIELayerStack& stack, QIODevice& dev, const TLayerFileSaveOptions& options = {});

// Reads a layer file into the stack: without append, the layers above layer 0 are removed and
// the first record (when the file has a background) is read into layer 0; otherwise every record
// becomes a new layer on top. Returns false, with the stack unchanged, when the header is not a
// layer file's. Throws TLayerFileError for a corrupt file; layers read before the failing record
// stay in the stack.
bool LayersLoadFromStream(TIELayerStack& stack, QIODevice& dev, bool append = false, TLayerFileHeader* header = nullptr,
                          const std::function<void(int percent)>& progress = {});

// Reads only the header part, and the thumbnail into *thumbnail when asked and present. Returns
// false when the device holds no layer file.
bool ReadLayerFileHeader(QIODevice& dev, TLayerFileHeader& header, TIEBitmap* thumbnail = nullptr);

// One layer record. version is the record's (9010..13600); compression a resolved storage code.
void SaveLayerToStream(const TIELayer& layer, TLayerWriter& w, bool metaOnly, int version, int compression,
                       int jpegQuality = 80);
// Reads one record (version 6400 and above) into a new layer of the record's kind.
std::unique_ptr<TIELayer> LoadLayerFromStream(TLayerReader& r);

// Files. Saving writes a temporary file beside the target and renames it into place, so that a
// failed save leaves the previous file intact.
void SaveLayerFile(const QString& fileName, TIELayerStack& stack, const TLayerFileSaveOptions& options = {});
bool LoadLayerFile(const QString& fileName, TIELayerStack& stack, bool append = false,
                   TLayerFileHeader* header = nullptr);

// The same with the IO parameters: saving takes IEN_Compression, IEN_Description,
// IEN_StoreBackground, IEN_SaveAsVersion and JPEG_Quality and sets FileName and FileType;
// loading sets FileName, FileType, IEN_Compression, IEN_Version, IEN_LayerCount, ImageCount,
// IEN_Description and the size (the largest layer's).
void SaveToFileIEN(const QString& fileName, TIELayerStack& stack, TIOParams& params, bool selectedOnly = false);
bool LoadFromFileIEN(const QString& fileName, TIELayerStack& stack, TIOParams& params, bool append = false);

}  // namespace ie
