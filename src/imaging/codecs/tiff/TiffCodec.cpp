// TIFF through libtiff: every page; 1, 2, 4, 8 and 16-bit grey and palette, RGB, CMYK, alpha;
// None, LZW, Deflate, PackBits and JPEG compression. Anything else libtiff can decode (tiles,
// separate planes, YCbCr...) is read through its RGBA interface.
// The colour profile, XMP, IPTC and the Exif and GPS directories (with the camera fields of the
// page) are kept in the params.
#include <tiffio.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <functional>

#include "imaging/codecs/CodecUtil.h"
#include "imaging/codecs/Formats.h"
#include "imaging/codecs/Library.h"

namespace ie::codec {
namespace {

// The functions of libtiff this file calls, bound when a TIFF file is first read or written.
struct TTiffLib {
  decltype(&::TIFFClientOpenExt) TIFFClientOpenExt;
  decltype(&::TIFFClose) TIFFClose;
  decltype(&::TIFFDataWidth) TIFFDataWidth;
  decltype(&::TIFFDefaultStripSize) TIFFDefaultStripSize;
  decltype(&::TIFFFieldDataType) TIFFFieldDataType;
  decltype(&::TIFFFieldWithTag) TIFFFieldWithTag;
  decltype(&::TIFFGetField) TIFFGetField;
  decltype(&::TIFFGetFieldDefaulted) TIFFGetFieldDefaulted;
  decltype(&::TIFFIsTiled) TIFFIsTiled;
  decltype(&::TIFFNumberOfDirectories) TIFFNumberOfDirectories;
  decltype(&::TIFFNumberOfStrips) TIFFNumberOfStrips;
  decltype(&::TIFFNumberOfTiles) TIFFNumberOfTiles;
  decltype(&::TIFFOpenOptionsAlloc) TIFFOpenOptionsAlloc;
  decltype(&::TIFFOpenOptionsFree) TIFFOpenOptionsFree;
  decltype(&::TIFFOpenOptionsSetErrorHandlerExtR) TIFFOpenOptionsSetErrorHandlerExtR;
  decltype(&::TIFFOpenOptionsSetMaxSingleMemAlloc) TIFFOpenOptionsSetMaxSingleMemAlloc;
  decltype(&::TIFFOpenOptionsSetWarningHandlerExtR) TIFFOpenOptionsSetWarningHandlerExtR;
  decltype(&::TIFFReadDirectory) TIFFReadDirectory;
  decltype(&::TIFFReadRGBAImageOriented) TIFFReadRGBAImageOriented;
  decltype(&::TIFFReadScanline) TIFFReadScanline;
  decltype(&::TIFFScanlineSize) TIFFScanlineSize;
  decltype(&::TIFFSetDirectory) TIFFSetDirectory;
  decltype(&::TIFFSetField) TIFFSetField;
  decltype(&::TIFFWriteDirectory) TIFFWriteDirectory;
  decltype(&::TIFFWriteScanline) TIFFWriteScanline;
  void bindAll(TSharedLibrary& lib) {
    lib.bind(TIFFClientOpenExt, "TIFFClientOpenExt");
    lib.bind(TIFFClose, "TIFFClose");
    lib.bind(TIFFDataWidth, "TIFFDataWidth");
    lib.bind(TIFFDefaultStripSize, "TIFFDefaultStripSize");
    lib.bind(TIFFFieldDataType, "TIFFFieldDataType");
    lib.bind(TIFFFieldWithTag, "TIFFFieldWithTag");
    lib.bind(TIFFGetField, "TIFFGetField");
    lib.bind(TIFFGetFieldDefaulted, "TIFFGetFieldDefaulted");
    lib.bind(TIFFIsTiled, "TIFFIsTiled");
    lib.bind(TIFFNumberOfDirectories, "TIFFNumberOfDirectories");
    lib.bind(TIFFNumberOfStrips, "TIFFNumberOfStrips");
    lib.bind(TIFFNumberOfTiles, "TIFFNumberOfTiles");
    lib.bind(TIFFOpenOptionsAlloc, "TIFFOpenOptionsAlloc");
    lib.bind(TIFFOpenOptionsFree, "TIFFOpenOptionsFree");
    lib.bind(TIFFOpenOptionsSetErrorHandlerExtR, "TIFFOpenOptionsSetErrorHandlerExtR");
    lib.bind(TIFFOpenOptionsSetMaxSingleMemAlloc, "TIFFOpenOptionsSetMaxSingleMemAlloc");
    lib.bind(TIFFOpenOptionsSetWarningHandlerExtR, "TIFFOpenOptionsSetWarningHandlerExtR");
    lib.bind(TIFFReadDirectory, "TIFFReadDirectory");
    lib.bind(TIFFReadRGBAImageOriented, "TIFFReadRGBAImageOriented");
    lib.bind(TIFFReadScanline, "TIFFReadScanline");
    lib.bind(TIFFScanlineSize, "TIFFScanlineSize");
    lib.bind(TIFFSetDirectory, "TIFFSetDirectory");
    lib.bind(TIFFSetField, "TIFFSetField");
    lib.bind(TIFFWriteDirectory, "TIFFWriteDirectory");
    lib.bind(TIFFWriteScanline, "TIFFWriteScanline");
  }
};
const TTiffLib& tiffLib() { return loadLibrary<TTiffLib>(DAUBERY_SONAME_TIFF, "TIFF"); }

const QString kFmt = "TIFF";

struct MemFile {
  QByteArray* buf;  // writing
  QIODevice* dev;   // writing straight to a device that seeks (its offset at the start)
  qint64 devStart;
  const TIESource* src;    // reading: the file or bytes, taken as libtiff asks
  const std::uint8_t* in;  // (unused with src)
  std::size_t size;
  std::size_t pos;
  char err[512];
};

extern "C" tmsize_t memRead(thandle_t h, void* out, tmsize_t n) {
  auto* f = static_cast<MemFile*>(h);
  if (f->dev) return 0;
  if (f->src) {
    // No exception may cross libtiff: a failed read is a short read with its message kept.
    try {
      const std::int64_t k = f->src->readAt(std::int64_t(f->pos), out, std::int64_t(n));
      f->pos += std::size_t(k);
      return tmsize_t(k);
    } catch (const std::exception& e) {
      if (!f->err[0]) std::snprintf(f->err, sizeof f->err, "%s", e.what());
      return -1;
    }
  }
  const std::size_t size = f->in ? f->size : std::size_t(f->buf->size());
  const std::uint8_t* data = f->in ? f->in : reinterpret_cast<const std::uint8_t*>(f->buf->constData());
  if (f->pos >= size || n <= 0) return 0;
  const std::size_t k = std::min<std::size_t>(std::size_t(n), size - f->pos);
  std::memcpy(out, data + f->pos, k);
  f->pos += k;
  return tmsize_t(k);
}
extern "C" tmsize_t memWrite(thandle_t h, void* data, tmsize_t n) {
  auto* f = static_cast<MemFile*>(h);
  if (f->dev) {
    if (n < 0) return 0;
    const qint64 at = f->devStart + qint64(f->pos);
    if (f->dev->pos() != at && !f->dev->seek(at)) return 0;
    const qint64 k = f->dev->write(static_cast<const char*>(data), n);
    if (k != n) {
      if (!f->err[0]) std::snprintf(f->err, sizeof f->err, "%s", qPrintable(f->dev->errorString()));
      return k < 0 ? 0 : tmsize_t(k);
    }
    f->pos += std::size_t(n);
    return n;
  }
  if (!f->buf || n < 0) return 0;
  const std::size_t end = f->pos + std::size_t(n);
  if (end > std::size_t(f->buf->size())) f->buf->resize(qsizetype(end));
  std::memcpy(f->buf->data() + f->pos, data, std::size_t(n));
  f->pos = end;
  return n;
}
// The bytes written to a device so far.
std::size_t devSize(const MemFile* f) { return std::size_t(std::max<qint64>(0, f->dev->size() - f->devStart)); }

extern "C" toff_t memSeek(thandle_t h, toff_t off, int whence) {
  auto* f = static_cast<MemFile*>(h);
  const std::size_t size = f->dev   ? devSize(f)
                           : f->src ? std::size_t(f->src->size())
                           : f->in  ? f->size
                                    : std::size_t(f->buf->size());
  std::int64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? std::int64_t(f->pos) : std::int64_t(size);
  const std::int64_t np = base + std::int64_t(off);
  if (np < 0) return toff_t(-1);
  f->pos = std::size_t(np);
  return toff_t(np);
}
extern "C" int memClose(thandle_t) { return 0; }
extern "C" toff_t memSize(thandle_t h) {
  auto* f = static_cast<MemFile*>(h);
  if (f->dev) return toff_t(devSize(f));
  return f->src ? toff_t(f->src->size()) : f->in ? toff_t(f->size) : toff_t(f->buf->size());
}
extern "C" int memMap(thandle_t, void**, toff_t*) { return 0; }
extern "C" void memUnmap(thandle_t, void*, toff_t) {}

extern "C" int tiffError(TIFF*, void* user, const char* module, const char* fmt, va_list ap) {
  auto* f = static_cast<MemFile*>(user);
  if (!f->err[0]) {
    char msg[400];
    std::vsnprintf(msg, sizeof msg, fmt, ap);
    std::snprintf(f->err, sizeof f->err, "%s%s%s", module ? module : "", module ? ": " : "", msg);
  }
  return 1;
}
extern "C" int tiffWarning(TIFF*, void*, const char*, const char*, va_list) { return 1; }

struct Handle {
  MemFile mf{};
  TIFF* tif = nullptr;
  ~Handle() {
    if (tif) tiffLib().TIFFClose(tif);
  }
  [[noreturn]] void error(const char* fallback = "the file is corrupt") {
    fail(kFmt, mf.err[0] ? QString::fromUtf8(mf.err) : QString(fallback));
  }
  void open(const char* mode) {
    TIFFOpenOptions* o = tiffLib().TIFFOpenOptionsAlloc();
    tiffLib().TIFFOpenOptionsSetErrorHandlerExtR(o, tiffError, &mf);
    tiffLib().TIFFOpenOptionsSetWarningHandlerExtR(o, tiffWarning, &mf);
    tiffLib().TIFFOpenOptionsSetMaxSingleMemAlloc(
        o, tmsize_t(std::min<std::int64_t>(DecodeLimit(), std::int64_t(1) << 31)));
    tif = tiffLib().TIFFClientOpenExt("memory", mode, &mf, memRead, memWrite, memSeek, memClose, memSize, memMap,
                                      memUnmap, o);
    tiffLib().TIFFOpenOptionsFree(o);
    if (!tif) error("not a TIFF file");
  }
};

bool isTiff(const QByteArray& h) {
  return h.size() >= 4 && ((h[0] == 'I' && h[1] == 'I' && (h[2] == 42 || h[2] == 43) && h[3] == 0) ||
                           (h[0] == 'M' && h[1] == 'M' && h[2] == 0 && (h[3] == 42 || h[3] == 43)));
}

// An IPTC record cut after its last data set (0x1C, record, number, 16-bit length, value); as it
// is when a data set has an extended length or the bytes are not data sets.
QByteArray iptcWithoutPadding(const QByteArray& r) {
  const auto* s = reinterpret_cast<const std::uint8_t*>(r.constData());
  const std::size_t n = std::size_t(r.size());
  std::size_t at = 0;
  while (n - at >= 5 && s[at] == 0x1C) {
    const std::size_t len = std::size_t(s[at + 3] << 8 | s[at + 4]);
    if (len & 0x8000 || len > n - at - 5) return r;
    at += 5 + len;
  }
  for (std::size_t k = at; k < n; ++k)
    if (s[k] != 0) return r;
  return r.left(qsizetype(at));
}

// The size of one value of the IPTC tag: libtiff has it as 32-bit words in some versions and as
// bytes in others.
int iptcUnit(TIFF* t) {
  const TIFFField* f = tiffLib().TIFFFieldWithTag(t, TIFFTAG_RICHTIFFIPTC);
  const int w = f ? tiffLib().TIFFDataWidth(tiffLib().TIFFFieldDataType(f)) : 4;
  return w == 1 || w == 4 ? w : 4;
}

// ---- Exif: the camera's directory (tag 34665) of a page and the camera fields of the page,
// kept in TIOParams::EXIF_Data as a TIFF structure of their own. Classic TIFF only.

constexpr std::uint16_t kExifIfdTag = 34665;
constexpr std::uint16_t kGpsIfdTag = 34853;       // the GPS directory, beside the Exif link
constexpr std::uint16_t kInteropIfdTag = 0xA005;  // the interoperability directory, in the Exif one
constexpr unsigned kExifMaxEntries = 500;
constexpr std::size_t kExifLargest = 65000;  // what one JPEG segment holds
// The fields of the page that describe the camera and the picture's author, as ASCII.
constexpr std::uint16_t kCameraTags[] = {TIFFTAG_MAKE, TIFFTAG_MODEL, TIFFTAG_DATETIME, TIFFTAG_ARTIST,
                                         TIFFTAG_COPYRIGHT};

struct TExifEntry {
  std::uint16_t tag = 0, type = 0;
  std::uint32_t count = 0;
  QByteArray value;  // count values in the byte order le
  bool le = true;
};

// Bytes of one value of a field type (0 when unknown), and of the units its bytes swap in.
std::size_t typeSize(unsigned type) {
  static const std::uint8_t s[] = {0, 1, 1, 2, 4, 8, 1, 1, 2, 4, 8, 4, 8, 4};
  return type < sizeof s ? s[type] : 0;
}
std::size_t swapUnit(unsigned type) { return type == TIFF_RATIONAL || type == TIFF_SRATIONAL ? 4 : typeSize(type); }

unsigned get16(const std::uint8_t* p, bool le) { return le ? p[0] | (p[1] << 8) : (p[0] << 8) | p[1]; }
std::uint32_t get32(const std::uint8_t* p, bool le) {
  return le ? p[0] | (p[1] << 8) | (p[2] << 16) | (std::uint32_t(p[3]) << 24)
            : (std::uint32_t(p[0]) << 24) | (p[1] << 16) | (p[2] << 8) | p[3];
}
void put16(QByteArray& b, unsigned v, bool le) {
  b.append(char(le ? v & 0xFF : (v >> 8) & 0xFF));
  b.append(char(le ? (v >> 8) & 0xFF : v & 0xFF));
}
void set32(QByteArray& b, qsizetype at, std::uint32_t v, bool le) {
  for (int i = 0; i < 4; ++i) b[at + i] = char((v >> (8 * (le ? i : 3 - i))) & 0xFF);
}
void put32(QByteArray& b, std::uint32_t v, bool le) {
  b.append(QByteArray(4, '\0'));
  set32(b, b.size() - 4, v, le);
}

// Reads n bytes at pos; false when they are not all there.
using TGetBytes = std::function<bool(std::uint64_t pos, void* out, std::size_t n)>;

// The entries of the directory at off whose type is known and whose values lie in the bytes,
// at most kExifLargest bytes of values in all (with the used bytes of the other directories of
// the page, when used is given).
std::vector<TExifEntry> readDirectory(const TGetBytes& get, std::uint64_t off, bool le, std::size_t* used = nullptr) {
  std::vector<TExifEntry> es;
  std::uint8_t b[2];
  if (off < 8 || !get(off, b, 2)) return es;
  const unsigned n = get16(b, le);
  if (n == 0 || n > kExifMaxEntries) return es;
  std::vector<std::uint8_t> table(std::size_t(n) * 12);
  if (!get(off + 2, table.data(), table.size())) return es;
  std::size_t total = used ? *used : 0;
  for (unsigned i = 0; i < n; ++i) {
    const std::uint8_t* e = table.data() + std::size_t(i) * 12;
    TExifEntry x;
    x.tag = std::uint16_t(get16(e, le));
    x.type = std::uint16_t(get16(e + 2, le));
    x.count = get32(e + 4, le);
    x.le = le;
    const std::size_t unit = typeSize(x.type);
    if (!unit || x.count == 0 || x.count > kExifLargest / unit) continue;
    const std::size_t size = unit * x.count;
    if (total + size > kExifLargest) break;
    x.value = QByteArray(qsizetype(size), '\0');
    if (size <= 4)
      std::memcpy(x.value.data(), e + 8, size);
    else if (!get(get32(e + 8, le), x.value.data(), size))
      continue;
    total += size;
    es.push_back(std::move(x));
  }
  if (used) *used = total;
  return es;
}

// A directory in byte order le that starts at file offset base, its values past 4 bytes after
// it and no next directory.
QByteArray directoryBytes(std::vector<TExifEntry> es, bool le, std::uint32_t base) {
  std::stable_sort(es.begin(), es.end(), [](const TExifEntry& a, const TExifEntry& b) { return a.tag < b.tag; });
  QByteArray d, data;
  put16(d, unsigned(es.size()), le);
  const std::uint32_t dataAt = base + 2 + std::uint32_t(es.size()) * 12 + 4;
  for (const TExifEntry& e : es) {
    QByteArray v = e.value;
    const std::size_t unit = swapUnit(e.type);
    if (e.le != le && unit > 1)
      for (qsizetype k = 0; k + qsizetype(unit) <= v.size(); k += qsizetype(unit))
        std::reverse(v.begin() + k, v.begin() + k + qsizetype(unit));
    put16(d, e.tag, le);
    put16(d, e.type, le);
    put32(d, e.count, le);
    if (v.size() <= 4) {
      d.append(v);
      d.append(QByteArray(4 - v.size(), '\0'));
    } else {
      put32(d, dataAt + std::uint32_t(data.size()), le);
      data.append(v);
      if (data.size() & 1) data.append('\0');
    }
  }
  put32(d, 0, le);
  return d + data;
}

// The directories kept of a page: its first (the camera fields, in an Exif block), its Exif
// directory with the interoperability directory linked from it, and its GPS directory.
struct TExifParts {
  std::vector<TExifEntry> first, sub, interop, gps;
  bool linked() const { return !sub.empty() || !gps.empty(); }
};

// The 32-bit value of the one-value link entry tag of es; 0 when there is none.
std::uint32_t linkOf(const std::vector<TExifEntry>& es, std::uint16_t tag) {
  for (const TExifEntry& e : es)
    if (e.tag == tag && (e.type == TIFF_LONG || e.type == TIFF_IFD) && e.count == 1 && e.value.size() == 4)
      return get32(reinterpret_cast<const std::uint8_t*>(e.value.constData()), e.le);
  return 0;
}
void dropTag(std::vector<TExifEntry>& es, std::uint16_t tag) {
  es.erase(std::remove_if(es.begin(), es.end(), [&](const TExifEntry& e) { return e.tag == tag; }), es.end());
}

// Reads the Exif directory at exifAt and the GPS directory at gpsAt (0 for none) into parts,
// with the interoperability directory the Exif one links to; links to nothing readable are
// dropped. The values of all the directories together stay within kExifLargest bytes.
void readLinked(const TGetBytes& get, bool le, std::uint64_t exifAt, std::uint64_t gpsAt, TExifParts& parts) {
  std::size_t used = 0;
  parts.sub = readDirectory(get, exifAt, le, &used);
  const std::uint32_t interopAt = linkOf(parts.sub, kInteropIfdTag);
  dropTag(parts.sub, kInteropIfdTag);
  dropTag(parts.sub, kExifIfdTag);
  dropTag(parts.sub, kGpsIfdTag);
  parts.gps = readDirectory(get, gpsAt, le, &used);
  for (const std::uint16_t tag : {kExifIfdTag, kGpsIfdTag, kInteropIfdTag}) dropTag(parts.gps, tag);
  if (!parts.sub.empty() && interopAt != exifAt && interopAt != gpsAt) {
    parts.interop = readDirectory(get, interopAt, le, &used);
    for (const std::uint16_t tag : {kExifIfdTag, kGpsIfdTag, kInteropIfdTag}) dropTag(parts.interop, tag);
  }
  if (!parts.interop.empty()) parts.sub.push_back({kInteropIfdTag, TIFF_LONG, 1, QByteArray(4, '\0'), le});
}

// Where the value of the entry tag of the directory at dirAt of f is; -1 when it is not there.
qsizetype valueAtOf(const QByteArray& f, std::uint64_t dirAt, std::uint16_t tag, bool le) {
  const auto at = [&](std::uint64_t pos) { return reinterpret_cast<const std::uint8_t*>(f.constData()) + pos; };
  if (dirAt < 8 || dirAt + 2 > std::uint64_t(f.size())) return -1;
  const unsigned n = get16(at(dirAt), le);
  if (dirAt + 2 + std::uint64_t(n) * 12 > std::uint64_t(f.size())) return -1;
  for (unsigned i = 0; i < n; ++i) {
    const std::uint64_t e = dirAt + 2 + std::uint64_t(i) * 12;
    if (get16(at(e), le) == tag && get32(at(e + 4), le) == 1) return qsizetype(e + 8);
  }
  return -1;
}

// Appends es to f as a directory and points the link entry tag of the directory at dirAt to it.
std::uint32_t appendLinked(QByteArray& f, std::uint64_t dirAt, std::uint16_t tag, const std::vector<TExifEntry>& es,
                           bool le) {
  const qsizetype valueAt = valueAtOf(f, dirAt, tag, le);
  if (es.empty() || valueAt < 0) return 0;
  if (f.size() & 1) f.append('\0');
  const std::uint32_t at = std::uint32_t(f.size());
  f += directoryBytes(es, le, at);
  set32(f, valueAt, at, le);
  return at;
}

// Appends the Exif, interoperability and GPS directories of parts to f, linked from the
// placeholder entries of the directory at dirAt.
void appendParts(QByteArray& f, std::uint64_t dirAt, const TExifParts& parts, bool le) {
  const std::uint32_t subAt = appendLinked(f, dirAt, kExifIfdTag, parts.sub, le);
  if (subAt) appendLinked(f, subAt, kInteropIfdTag, parts.interop, le);
  appendLinked(f, dirAt, kGpsIfdTag, parts.gps, le);
}

// The Exif block of the current page: its camera fields in the first directory, beside the
// links to copies of its Exif and GPS directories; empty when the page has neither readable.
QByteArray exifOfPage(const TIESource& src, TIFF* t) {
  std::uint64_t exifAt = 0, gpsAt = 0;
  if (!tiffLib().TIFFGetField(t, TIFFTAG_EXIFIFD, &exifAt)) exifAt = 0;
  if (!tiffLib().TIFFGetField(t, TIFFTAG_GPSIFD, &gpsAt)) gpsAt = 0;
  if (exifAt < 8 && gpsAt < 8) return {};
  const QByteArray head = src.head(4);
  if (head.size() < 4 || head[2] == 43 || head[3] == 43) return {};  // BigTIFF
  const bool le = head[0] == 'I';
  try {
    const std::uint64_t size = std::uint64_t(std::max<std::int64_t>(0, src.size()));
    const TGetBytes get = [&](std::uint64_t pos, void* out, std::size_t n) {
      return pos <= size && n <= size - pos && src.readAt(std::int64_t(pos), out, std::int64_t(n)) == std::int64_t(n);
    };
    TExifParts parts;
    readLinked(get, le, exifAt, gpsAt, parts);
    if (!parts.linked()) return {};
    std::vector<TExifEntry> first;
    for (const std::uint16_t tag : kCameraTags) {
      const char* s = nullptr;
      if (!tiffLib().TIFFGetField(t, tag, &s) || !s) continue;
      const QByteArray v = QByteArray(s, qsizetype(strnlen(s, 4096))) + '\0';
      first.push_back({tag, TIFF_ASCII, std::uint32_t(v.size()), v, le});
    }
    if (!parts.sub.empty()) first.push_back({kExifIfdTag, TIFF_LONG, 1, QByteArray(4, '\0'), le});
    if (!parts.gps.empty()) first.push_back({kGpsIfdTag, TIFF_LONG, 1, QByteArray(4, '\0'), le});
    QByteArray b(le ? "II" : "MM");
    put16(b, 42, le);
    put32(b, 8, le);
    b += directoryBytes(first, le, 8);
    appendParts(b, 8, parts, le);
    return b;
  } catch (const std::exception&) {
    return {};
  }
}

// The first directory and the directories it links to of an Exif block, read bounded by its bytes.
TExifParts exifParts(const QByteArray& block) {
  const QByteArray b = exifWithoutHead(block);
  TExifParts parts;
  if (b.size() < 8) return parts;
  const auto* p = reinterpret_cast<const std::uint8_t*>(b.constData());
  const bool le = p[0] == 'I' && p[1] == 'I';
  if ((!le && !(p[0] == 'M' && p[1] == 'M')) || get16(p + 2, le) != 42) return parts;
  const std::uint64_t size = std::uint64_t(b.size());
  const TGetBytes get = [&](std::uint64_t pos, void* out, std::size_t n) {
    if (pos > size || n > size - pos) return false;
    std::memcpy(out, p + pos, n);
    return true;
  };
  const std::uint32_t firstAt = get32(p + 4, le);
  parts.first = readDirectory(get, firstAt, le);
  const std::uint32_t exifAt = linkOf(parts.first, kExifIfdTag), gpsAt = linkOf(parts.first, kGpsIfdTag);
  readLinked(get, le, exifAt == firstAt ? 0 : exifAt, gpsAt == firstAt || gpsAt == exifAt ? 0 : gpsAt, parts);
  return parts;
}

// Appends the Exif and GPS directories of each page (in page order) to a classic TIFF written
// with placeholder link tags, and points the tags at them.
void appendExifDirectories(QByteArray& f, const std::vector<TExifParts>& pages) {
  if (f.size() < 8) return;
  const bool le = f[0] == 'I';
  const auto at = [&](std::uint64_t pos) { return reinterpret_cast<const std::uint8_t*>(f.constData()) + pos; };
  std::uint64_t ifd = get32(at(4), le);
  for (std::size_t k = 0; k < pages.size() && ifd >= 8 && ifd + 2 <= std::uint64_t(f.size()); ++k) {
    const unsigned n = get16(at(ifd), le);
    const std::uint64_t nextAt = ifd + 2 + std::uint64_t(n) * 12;
    if (nextAt + 4 > std::uint64_t(f.size())) return;
    const std::uint64_t next = get32(at(nextAt), le);
    appendParts(f, ifd, pages[k], le);
    ifd = next;
  }
}

struct PageInfo {
  std::uint32_t w = 0, h = 0;
  std::uint16_t bps = 1, spp = 1, photometric = PHOTOMETRIC_MINISBLACK, planar = PLANARCONFIG_CONTIG;
  std::uint16_t compression = COMPRESSION_NONE, extraCount = 0, sampleFormat = SAMPLEFORMAT_UINT, inkSet = INKSET_CMYK;
  const std::uint16_t* extra = nullptr;
  bool tiled = false;
  float xres = 0, yres = 0;
  std::uint16_t resUnit = RESUNIT_INCH;
  std::uint16_t orientation = ORIENTATION_TOPLEFT;  // how the stored rows are shown, 1..8
  QByteArray icc;                                   // the colour profile
  QByteArray xmp;                                   // the XMP packet (tag 700)
  QByteArray iptc;                                  // the IPTC record (tag 33723)
  QByteArray exif;                                  // the Exif block (tag 34665 and the camera fields)
};

PageInfo pageInfo(TIFF* t, const TIESource& src) {
  PageInfo i;
  i.exif = exifOfPage(src, t);
  tiffLib().TIFFGetField(t, TIFFTAG_IMAGEWIDTH, &i.w);
  tiffLib().TIFFGetField(t, TIFFTAG_IMAGELENGTH, &i.h);
  tiffLib().TIFFGetFieldDefaulted(t, TIFFTAG_BITSPERSAMPLE, &i.bps);
  tiffLib().TIFFGetFieldDefaulted(t, TIFFTAG_SAMPLESPERPIXEL, &i.spp);
  if (!tiffLib().TIFFGetField(t, TIFFTAG_PHOTOMETRIC, &i.photometric))
    i.photometric = i.spp >= 3 ? PHOTOMETRIC_RGB : PHOTOMETRIC_MINISBLACK;
  tiffLib().TIFFGetFieldDefaulted(t, TIFFTAG_PLANARCONFIG, &i.planar);
  tiffLib().TIFFGetFieldDefaulted(t, TIFFTAG_COMPRESSION, &i.compression);
  if (!tiffLib().TIFFGetField(t, TIFFTAG_ORIENTATION, &i.orientation) || i.orientation < 1 || i.orientation > 8)
    i.orientation = ORIENTATION_TOPLEFT;
  tiffLib().TIFFGetFieldDefaulted(t, TIFFTAG_SAMPLEFORMAT, &i.sampleFormat);
  tiffLib().TIFFGetFieldDefaulted(t, TIFFTAG_INKSET, &i.inkSet);
  tiffLib().TIFFGetFieldDefaulted(t, TIFFTAG_EXTRASAMPLES, &i.extraCount, &i.extra);
  i.tiled = tiffLib().TIFFIsTiled(t);
  tiffLib().TIFFGetField(t, TIFFTAG_XRESOLUTION, &i.xres);
  tiffLib().TIFFGetField(t, TIFFTAG_YRESOLUTION, &i.yres);
  tiffLib().TIFFGetFieldDefaulted(t, TIFFTAG_RESOLUTIONUNIT, &i.resUnit);
  std::uint32_t iccLen = 0;
  const void* icc = nullptr;
  if (tiffLib().TIFFGetField(t, TIFFTAG_ICCPROFILE, &iccLen, &icc) && icc && iccLen > 0)
    i.icc = QByteArray(static_cast<const char*>(icc), qsizetype(iccLen));
  std::uint32_t xmpLen = 0;
  const void* xmp = nullptr;
  if (tiffLib().TIFFGetField(t, TIFFTAG_XMLPACKET, &xmpLen, &xmp) && xmp && xmpLen > 0)
    i.xmp = QByteArray(static_cast<const char*>(xmp), qsizetype(xmpLen));
  // The IPTC record, in 32-bit words or bytes as this libtiff has the tag: the padding after its
  // last data set is dropped.
  std::uint32_t iptcLen = 0;
  const void* iptc = nullptr;
  const int iptcWidth = iptcUnit(t);
  if (tiffLib().TIFFGetField(t, TIFFTAG_RICHTIFFIPTC, &iptcLen, &iptc) && iptc && iptcLen > 0 &&
      iptcLen < (std::uint32_t(1) << 28))
    i.iptc = iptcWithoutPadding(QByteArray(static_cast<const char*>(iptc), qsizetype(iptcLen) * iptcWidth));
  return i;
}

void fillParams(const PageInfo& i, TIOParams& p, int count, int index) {
  p.FileType = ioTIFF;
  // The size as shown: orientations 5 to 8 turn the stored rows into columns.
  const bool swap = i.orientation >= 5;
  p.Width = p.OriginalWidth = int(swap ? i.h : i.w);
  p.Height = p.OriginalHeight = int(swap ? i.w : i.h);
  p.ImageCount = count;
  p.ImageIndex = index;
  p.BitsPerSample = i.bps;
  p.SamplesPerPixel = i.spp;
  p.TIFF_Compression = i.compression;
  p.ICC_Profile = i.icc;
  p.XMP_Packet = i.xmp;
  p.IPTC_Data = i.iptc;
  p.EXIF_Data = i.exif;
  if (i.xres > 0 && i.yres > 0 && i.xres < 1e6f && i.yres < 1e6f) {
    const double f = i.resUnit == RESUNIT_CENTIMETER ? 2.54 : 1.0;
    p.DpiX = int(i.xres * f + 0.5);
    p.DpiY = int(i.yres * f + 0.5);
  }
}

bool hasAlphaSample(const PageInfo& i) {
  return i.extraCount > 0 && i.extra &&
         (i.extra[0] == EXTRASAMPLE_ASSOCALPHA || i.extra[0] == EXTRASAMPLE_UNASSALPHA ||
          (i.extra[0] == EXTRASAMPLE_UNSPECIFIED && (i.spp == 2 || i.spp == 4)));
}

// Reads the current directory into bmp as its rows are stored; flipped is set where libtiff's
// RGBA interface has already applied the flips of the orientation (not the turn of 5 to 8).
void readStoredPage(Handle& h, TIEBitmap& bmp, const PageInfo& i, bool& flipped) {
  TIFF* t = h.tif;
  const int w = int(i.w), hh = int(i.h);
  if (w <= 0 || hh <= 0) fail(kFmt, "invalid image size");
  const bool alpha = hasAlphaSample(i);
  const int colourSamples = i.spp - i.extraCount;
  const bool simple = !i.tiled && i.planar == PLANARCONFIG_CONTIG && i.sampleFormat == SAMPLEFORMAT_UINT &&
                      (((i.photometric == PHOTOMETRIC_MINISBLACK || i.photometric == PHOTOMETRIC_MINISWHITE) &&
                        colourSamples == 1 && (i.bps == 1 || i.bps == 2 || i.bps == 4 || i.bps == 8 || i.bps == 16)) ||
                       (i.photometric == PHOTOMETRIC_PALETTE && colourSamples == 1 && i.bps <= 8 && i.spp == 1) ||
                       (i.photometric == PHOTOMETRIC_RGB && colourSamples == 3 && (i.bps == 8 || i.bps == 16)) ||
                       (i.photometric == PHOTOMETRIC_SEPARATED && i.inkSet == INKSET_CMYK && colourSamples == 4 &&
                        i.bps == 8 && i.spp == 4));
  if (!i.tiled && i.planar == PLANARCONFIG_CONTIG && i.sampleFormat == SAMPLEFORMAT_IEEEFP && i.bps == 32 &&
      i.spp == 1 && (i.photometric == PHOTOMETRIC_MINISBLACK || i.photometric == PHOTOMETRIC_MINISWHITE)) {
    // Floating-point grey, 0 black to 1 white.
    const tmsize_t line = tiffLib().TIFFScanlineSize(t);
    if (line < tmsize_t(w) * 4) h.error();
    checkSize(kFmt, w, hh, ie32f, std::int64_t(line));
    bmp.Allocate(w, hh, ie32f);
    std::vector<std::uint8_t> buf(static_cast<std::size_t>(line));
    for (int y = 0; y < hh; ++y) {
      if (tiffLib().TIFFReadScanline(t, buf.data(), std::uint32_t(y), 0) < 0) h.error("the file is truncated");
      auto* d = reinterpret_cast<float*>(bmp.Scanline(y));
      std::memcpy(d, buf.data(), std::size_t(w) * 4);
      if (i.photometric == PHOTOMETRIC_MINISWHITE)
        for (int x = 0; x < w; ++x) d[x] = 1.0f - d[x];
    }
    return;
  }
  if (simple && i.photometric == PHOTOMETRIC_RGB && i.compression == COMPRESSION_JPEG)
    tiffLib().TIFFSetField(t, TIFFTAG_JPEGCOLORMODE, JPEGCOLORMODE_RGB);
  if (!simple) {
    checkSize(kFmt, w, hh, ie24RGB, std::int64_t(w) * hh * 4);
    std::vector<std::uint32_t> rgba(std::size_t(w) * std::size_t(hh));
    if (!tiffLib().TIFFReadRGBAImageOriented(t, i.w, i.h, rgba.data(), ORIENTATION_TOPLEFT, 0)) h.error();
    flipped = true;
    bmp.Allocate(w, hh, ie24RGB);
    TIEBitmap* a = alpha ? bmp.AlphaChannel() : nullptr;
    for (int y = 0; y < hh; ++y) {
      TRGB* d = reinterpret_cast<TRGB*>(bmp.Scanline(y));
      const std::uint32_t* s = rgba.data() + std::size_t(y) * w;
      for (int x = 0; x < w; ++x) {
        d[x] = TRGB{std::uint8_t(TIFFGetB(s[x])), std::uint8_t(TIFFGetG(s[x])), std::uint8_t(TIFFGetR(s[x]))};
        if (a) a->Scanline(y)[x] = std::uint8_t(TIFFGetA(s[x]));
      }
    }
    return;
  }
  TIEPixelFormat pf = ie24RGB;
  if (i.photometric == PHOTOMETRIC_PALETTE)
    pf = ie8p;
  else if (i.photometric == PHOTOMETRIC_SEPARATED)
    pf = ieCMYK;
  else if (i.photometric == PHOTOMETRIC_RGB)
    pf = i.bps == 16 ? ie48RGB : ie24RGB;
  else
    pf = i.bps == 1 ? ie1g : i.bps == 16 ? ie16g : ie8g;
  const tmsize_t line = tiffLib().TIFFScanlineSize(t);
  if (line <= 0) h.error();
  checkSize(kFmt, w, hh, pf, std::int64_t(line) * 2);
  const std::size_t need = (std::size_t(w) * i.spp * i.bps + 7) / 8;
  if (std::size_t(line) < need) fail(kFmt, "unexpected row size");
  bmp.Allocate(w, hh, pf);
  if (pf == ie8p) {
    std::uint16_t *r = nullptr, *g = nullptr, *b = nullptr;
    if (!tiffLib().TIFFGetField(t, TIFFTAG_COLORMAP, &r, &g, &b)) fail(kFmt, "a palette image has no colour map");
    const int n = 1 << i.bps;
    // Colour maps are 16-bit; old writers stored 8-bit values.
    bool eight = true;
    for (int k = 0; k < n; ++k)
      if (r[k] > 255 || g[k] > 255 || b[k] > 255) {
        eight = false;
        break;
      }
    bmp.Palette().clear();
    for (int k = 0; k < n; ++k)
      bmp.Palette().push_back(eight ? TRGB{std::uint8_t(b[k]), std::uint8_t(g[k]), std::uint8_t(r[k])}
                                    : TRGB{std::uint8_t(b[k] >> 8), std::uint8_t(g[k] >> 8), std::uint8_t(r[k] >> 8)});
  }
  TIEBitmap* a = alpha ? bmp.AlphaChannel() : nullptr;
  TIEBitmap alpha16;  // 16-bit alpha as the file holds it
  if (a && i.bps == 16) alpha16.Allocate(w, hh, ie16g);
  const bool assoc = alpha && i.extra[0] == EXTRASAMPLE_ASSOCALPHA;
  std::vector<std::uint8_t> buf(static_cast<std::size_t>(line));
  const int maxv = (1 << i.bps) - 1;
  for (int y = 0; y < hh; ++y) {
    if (tiffLib().TIFFReadScanline(t, buf.data(), std::uint32_t(y), 0) < 0) h.error("the file is truncated");
    std::uint8_t* d = bmp.Scanline(y);
    std::uint8_t* al = a ? a->Scanline(y) : nullptr;
    const std::uint8_t* s = buf.data();
    const int spp = i.spp;
    if (i.bps == 16) {
      const auto* s16 = reinterpret_cast<const std::uint16_t*>(s);
      auto* d16 = reinterpret_cast<std::uint16_t*>(d);
      const int cs = colourSamples;
      for (int x = 0; x < w; ++x) {
        const std::uint16_t av = alpha ? s16[x * spp + cs] : 65535;
        for (int c = 0; c < cs; ++c) {
          std::uint32_t v = s16[x * spp + c];
          if (assoc && av) v = std::min<std::uint32_t>(65535, v * 65535 / av);
          if (i.photometric == PHOTOMETRIC_MINISWHITE) v = 65535 - v;
          d16[x * cs + c] = std::uint16_t(v);
        }
        if (al) {
          al[x] = Alpha16To8(av);
          reinterpret_cast<std::uint16_t*>(alpha16.Scanline(y))[x] = av;
        }
      }
      continue;
    }
    if (i.bps < 8) {
      if (pf == ie1g) {
        std::memcpy(d, s, std::size_t((w + 7) / 8));
        if (i.photometric == PHOTOMETRIC_MINISWHITE)
          for (int k = 0; k < (w + 7) / 8; ++k) d[k] = std::uint8_t(~d[k]);
      } else {
        unpackBits(s, w, i.bps, d);
        if (pf == ie8g)
          for (int x = 0; x < w; ++x) {
            int v = d[x] * 255 / maxv;
            d[x] = std::uint8_t(i.photometric == PHOTOMETRIC_MINISWHITE ? 255 - v : v);
          }
      }
      continue;
    }
    switch (pf) {
      case ie8g:
      case ie8p:
        for (int x = 0; x < w; ++x) {
          int v = s[x * spp];
          if (assoc && s[x * spp + 1]) v = std::min(255, v * 255 / s[x * spp + 1]);
          d[x] = std::uint8_t(i.photometric == PHOTOMETRIC_MINISWHITE ? 255 - v : v);
          if (al) al[x] = s[x * spp + 1];
        }
        break;
      case ie24RGB:
        for (int x = 0; x < w; ++x) {
          const std::uint8_t* q = s + x * spp;
          const int av = alpha ? q[3] : 255;
          if (assoc && av && av < 255) {
            d[3 * x] = std::uint8_t(std::min(255, q[2] * 255 / av));
            d[3 * x + 1] = std::uint8_t(std::min(255, q[1] * 255 / av));
            d[3 * x + 2] = std::uint8_t(std::min(255, q[0] * 255 / av));
          } else {
            d[3 * x] = q[2];
            d[3 * x + 1] = q[1];
            d[3 * x + 2] = q[0];
          }
          if (al) al[x] = std::uint8_t(av);
        }
        break;
      case ieCMYK:
        std::memcpy(d, s, std::size_t(w) * 4);
        break;
      default:
        break;
    }
  }
  if (pf == ie8p) {
    const int used = usedPaletteEntries(bmp);
    if (used > int(bmp.Palette().size())) bmp.Palette().resize(std::size_t(used));
  }
  if (!alpha16.IsEmpty()) bmp.SetAlphaChannel16(std::move(alpha16));
}

// Strips or tiles that the directory places past the end of the file are refused before the
// picture is allocated: reading would fail at the first of them anyway.
void checkDataInFile(Handle& h, const PageInfo& i) {
  TIFF* t = h.tif;
  const std::uint64_t fileSize = memSize(&h.mf);
  std::uint64_t *offsets = nullptr, *counts = nullptr;
  if (!tiffLib().TIFFGetField(t, i.tiled ? TIFFTAG_TILEOFFSETS : TIFFTAG_STRIPOFFSETS, &offsets) ||
      !tiffLib().TIFFGetField(t, i.tiled ? TIFFTAG_TILEBYTECOUNTS : TIFFTAG_STRIPBYTECOUNTS, &counts) || !offsets ||
      !counts)
    return;
  const std::uint32_t n = i.tiled ? tiffLib().TIFFNumberOfTiles(t) : tiffLib().TIFFNumberOfStrips(t);
  for (std::uint32_t k = 0; k < n; ++k)
    if (offsets[k] > fileSize || counts[k] > fileSize - offsets[k])
      fail(kFmt, QString("the file is truncated: %1 %2 of %3 lies past its end")
                     .arg(i.tiled ? "tile" : "strip")
                     .arg(k + 1)
                     .arg(n));
}

// Reads the current directory into bmp as it is shown, its orientation applied.
void readPage(Handle& h, TIEBitmap& bmp, const PageInfo& i) {
  checkDataInFile(h, i);
  bool flipped = false;
  readStoredPage(h, bmp, i, flipped);
  int o = i.orientation;
  if (flipped) {
    // Undo the flips libtiff made (6: mirrored, 7: turned half way, 8: upside down) so that the
    // whole orientation applies to the stored rows; 2 to 4 are complete already.
    if (o < 5) return;
    if (o > 5) applyOrientation(bmp, o - 4);
  }
  applyOrientation(bmp, o);
}

// Opens the source for libtiff, which reads only the directories and strips it needs.
void openForRead(Handle& h, const TIESource& src) {
  if (!isTiff(src.head(4))) fail(kFmt, "not a TIFF file");
  h.mf.src = &src;
  h.open("rm");
}

int countPages(TIFF* t) {
  const tdir_t n = tiffLib().TIFFNumberOfDirectories(t);
  return std::max(1, int(n));
}

void readTiffHeader(const TIESource& data, TIOParams& p) {
  Handle h;
  openForRead(h, data);
  const int n = countPages(h.tif);
  const int index = std::clamp(p.ImageIndex, 0, n - 1);
  if (!tiffLib().TIFFSetDirectory(h.tif, tdir_t(index))) h.error();
  fillParams(pageInfo(h.tif, data), p, n, index);
}

void readTiff(const TIESource& data, TIEBitmap& bmp, TIOParams& p) {
  Handle h;
  openForRead(h, data);
  const int n = countPages(h.tif);
  const int index = std::max(0, p.ImageIndex);
  if (index >= n) fail(kFmt, QString("the file has no page %1").arg(index + 1));
  if (!tiffLib().TIFFSetDirectory(h.tif, tdir_t(index))) h.error();
  const PageInfo i = pageInfo(h.tif, data);
  readPage(h, bmp, i);
  fillParams(i, p, n, index);
}

std::vector<TIEFrame> readAllTiff(const TIESource& data) {
  Handle h;
  openForRead(h, data);
  const int n = countPages(h.tif);
  std::vector<TIEFrame> frames;
  std::int64_t total = 0;
  for (int k = 0; k < n; ++k) {
    if (k > 0 && !tiffLib().TIFFReadDirectory(h.tif)) h.error();
    const PageInfo i = pageInfo(h.tif, data);
    total += std::int64_t(i.w) * i.h * std::max<std::int64_t>(4, std::int64_t(i.spp) * i.bps / 8);
    if (total > DecodeLimit()) fail(kFmt, "the pages are over the decoding memory limit");
    TIEFrame f;
    readPage(h, f.Bitmap, i);
    fillParams(i, f.Params, n, k);
    frames.push_back(std::move(f));
  }
  return frames;
}

// ---- Writing.

// Writes one page; exifDirs gets the Exif and GPS directories of the params, which the caller
// appends where the page's placeholder link tags point once the file is written.
void writePage(Handle& h, const TIEBitmap& src, const TIOParams& p, int index, int count, TExifParts* exifDirs) {
  TIFF* t = h.tif;
  TTarget tg = requestedTarget(src, p);
  // A colour map holds no alpha: a palette image with alpha keeps it as RGB with an alpha sample.
  if (tg.layout == TLayout::Palette && src.HasAlphaChannel() && !src.IsAllOpaque()) tg = {TLayout::RGBA, 8};
  const int w = src.Width(), hh = src.Height();
  std::uint16_t bps = std::uint16_t(tg.bits), spp = 1, photometric = PHOTOMETRIC_MINISBLACK, extra = 0;
  TIEBitmap pal;
  switch (tg.layout) {
    case TLayout::Bilevel:
      bps = 1;
      break;
    case TLayout::Grey:
      break;
    case TLayout::GreyAlpha:
      spp = 2;
      extra = 1;
      break;
    case TLayout::Palette:
      photometric = PHOTOMETRIC_PALETTE;
      bps = std::uint16_t(tg.bits == 2 ? 2 : tg.bits);
      pal = toPalette(src, 1 << bps);
      break;
    case TLayout::RGB:
      photometric = PHOTOMETRIC_RGB;
      spp = 3;
      break;
    case TLayout::RGBA:
      photometric = PHOTOMETRIC_RGB;
      spp = 4;
      extra = 1;
      break;
    case TLayout::CMYK:
      photometric = PHOTOMETRIC_SEPARATED;
      spp = 4;
      bps = 8;
      break;
  }
  int compression = p.TIFF_Compression > 0 ? p.TIFF_Compression : COMPRESSION_LZW;
  if (!(compression == COMPRESSION_NONE || compression == COMPRESSION_LZW || compression == COMPRESSION_ADOBE_DEFLATE ||
        compression == COMPRESSION_DEFLATE || compression == COMPRESSION_PACKBITS || compression == COMPRESSION_JPEG))
    compression = COMPRESSION_LZW;
  if (compression == COMPRESSION_JPEG &&
      !(bps == 8 && (photometric == PHOTOMETRIC_RGB || photometric == PHOTOMETRIC_MINISBLACK) && !extra))
    compression = COMPRESSION_LZW;
  tiffLib().TIFFSetField(t, TIFFTAG_IMAGEWIDTH, std::uint32_t(w));
  tiffLib().TIFFSetField(t, TIFFTAG_IMAGELENGTH, std::uint32_t(hh));
  tiffLib().TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, bps);
  tiffLib().TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, spp);
  tiffLib().TIFFSetField(t, TIFFTAG_PHOTOMETRIC, photometric);
  tiffLib().TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
  tiffLib().TIFFSetField(t, TIFFTAG_COMPRESSION, compression);
  if (compression == COMPRESSION_JPEG)
    tiffLib().TIFFSetField(t, TIFFTAG_JPEGQUALITY, std::clamp(p.JPEG_Quality, 1, 100));
  if (extra) {
    const std::uint16_t kind = EXTRASAMPLE_UNASSALPHA;
    tiffLib().TIFFSetField(t, TIFFTAG_EXTRASAMPLES, 1, &kind);
  }
  if (photometric == PHOTOMETRIC_SEPARATED) tiffLib().TIFFSetField(t, TIFFTAG_INKSET, INKSET_CMYK);
  tiffLib().TIFFSetField(t, TIFFTAG_XRESOLUTION, float(std::max(1, p.DpiX)));
  tiffLib().TIFFSetField(t, TIFFTAG_YRESOLUTION, float(std::max(1, p.DpiY)));
  tiffLib().TIFFSetField(t, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
  const QByteArray icc = profileForLayout(p, tg.layout);
  if (!icc.isEmpty()) tiffLib().TIFFSetField(t, TIFFTAG_ICCPROFILE, std::uint32_t(icc.size()), icc.constData());
  if (!p.XMP_Packet.isEmpty())
    tiffLib().TIFFSetField(t, TIFFTAG_XMLPACKET, std::uint32_t(p.XMP_Packet.size()), p.XMP_Packet.constData());
  if (!p.IPTC_Data.isEmpty()) {
    const int unit = iptcUnit(t);
    QByteArray words = p.IPTC_Data;
    words.append(QByteArray((unit - words.size() % unit) % unit, '\0'));  // whole units after the last data set
    tiffLib().TIFFSetField(t, TIFFTAG_RICHTIFFIPTC, std::uint32_t(words.size() / unit), words.constData());
  }
  // The camera fields of the Exif block as the page's own, and its Exif and GPS directories; the picture
  // is written upright, so its orientation is left at 1.
  TExifParts exif = exifParts(p.EXIF_Data);
  for (const TExifEntry& e : exif.first)
    if (e.type == TIFF_ASCII &&
        std::find(std::begin(kCameraTags), std::end(kCameraTags), e.tag) != std::end(kCameraTags)) {
      const QByteArray v(e.value.constData(), qsizetype(strnlen(e.value.constData(), std::size_t(e.value.size()))));
      if (!v.isEmpty()) tiffLib().TIFFSetField(t, e.tag, v.constData());
    }
  if (exifDirs && exif.linked()) {
    if (!exif.sub.empty()) tiffLib().TIFFSetField(t, TIFFTAG_EXIFIFD, std::uint64_t(0));
    if (!exif.gps.empty()) tiffLib().TIFFSetField(t, TIFFTAG_GPSIFD, std::uint64_t(0));
    exif.first.clear();
    *exifDirs = std::move(exif);
  }
  tiffLib().TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, tiffLib().TIFFDefaultStripSize(t, 0));
  if (count > 1) {
    tiffLib().TIFFSetField(t, TIFFTAG_SUBFILETYPE, FILETYPE_PAGE);
    tiffLib().TIFFSetField(t, TIFFTAG_PAGENUMBER, std::uint16_t(index), std::uint16_t(count));
  }
  std::vector<std::uint16_t> cmap[3];
  if (photometric == PHOTOMETRIC_PALETTE) {
    const int n = 1 << bps;
    for (auto& c : cmap) c.assign(std::size_t(n), 0);
    for (int k = 0; k < n && k < int(pal.Palette().size()); ++k) {
      cmap[0][std::size_t(k)] = std::uint16_t(pal.Palette()[std::size_t(k)].r * 257);
      cmap[1][std::size_t(k)] = std::uint16_t(pal.Palette()[std::size_t(k)].g * 257);
      cmap[2][std::size_t(k)] = std::uint16_t(pal.Palette()[std::size_t(k)].b * 257);
    }
    tiffLib().TIFFSetField(t, TIFFTAG_COLORMAP, cmap[0].data(), cmap[1].data(), cmap[2].data());
  }
  const std::size_t line = (std::size_t(w) * spp * bps + 7) / 8;
  std::vector<std::uint8_t> row(line + 16), t8(std::size_t(w) * 4), a8(static_cast<std::size_t>(w));
  std::vector<std::uint16_t> t16(std::size_t(w) * 3);
  std::vector<std::uint16_t> a16(static_cast<std::size_t>(w));
  for (int y = 0; y < hh; ++y) {
    std::fill(row.begin(), row.end(), 0);
    switch (tg.layout) {
      case TLayout::Bilevel:
        if (src.PixelFormat() == ie1g)
          std::memcpy(row.data(), src.Scanline(y), line);
        else {
          rowGrey8(src, y, t8.data());
          for (int x = 0; x < w; ++x) t8[std::size_t(x)] = t8[std::size_t(x)] >= 128;
          packBits(t8.data(), w, 1, row.data());
        }
        break;
      case TLayout::Grey:
      case TLayout::GreyAlpha:
        if (bps == 16) {
          rowGrey16(src, y, t16.data());
          rowAlpha16(src, y, a16.data());
          auto* d = reinterpret_cast<std::uint16_t*>(row.data());
          for (int x = 0; x < w; ++x) {
            d[x * spp] = t16[std::size_t(x)];
            if (spp == 2) d[x * 2 + 1] = a16[std::size_t(x)];
          }
        } else {
          rowGrey8(src, y, t8.data());
          rowAlpha8(src, y, a8.data());
          if (bps < 8) {
            const int maxv = (1 << bps) - 1;
            for (int x = 0; x < w; ++x) t8[std::size_t(x)] = std::uint8_t((t8[std::size_t(x)] * maxv + 127) / 255);
            packBits(t8.data(), w, bps, row.data());
          } else {
            for (int x = 0; x < w; ++x) {
              row[std::size_t(x) * spp] = t8[std::size_t(x)];
              if (spp == 2) row[std::size_t(x) * 2 + 1] = a8[std::size_t(x)];
            }
          }
        }
        break;
      case TLayout::Palette:
        packBits(pal.Scanline(y), w, bps, row.data());
        break;
      case TLayout::RGB:
      case TLayout::RGBA:
        if (bps == 16) {
          rowRGB16(src, y, t16.data());
          rowAlpha16(src, y, a16.data());
          auto* d = reinterpret_cast<std::uint16_t*>(row.data());
          for (int x = 0; x < w; ++x) {
            for (int c = 0; c < 3; ++c) d[x * spp + c] = t16[std::size_t(x) * 3 + c];
            if (spp == 4) d[x * 4 + 3] = a16[std::size_t(x)];
          }
        } else if (spp == 4) {
          rowRGBA8(src, y, row.data());
        } else {
          rowRGB8(src, y, row.data());
        }
        break;
      case TLayout::CMYK:
        std::memcpy(row.data(), src.Scanline(y), std::size_t(w) * 4);
        break;
    }
    if (tiffLib().TIFFWriteScanline(t, row.data(), std::uint32_t(y), 0) < 0) h.error("cannot write the image");
  }
  if (!tiffLib().TIFFWriteDirectory(t)) h.error("cannot write the image");
}

// One page to write: the caller's bitmap and params, not copied.
struct TPage {
  const TIEBitmap* bmp;
  const TIOParams* params;
};

// Writes the pages into out, or straight to dev where it is given.
void writeTiffPages(const std::vector<TPage>& pages, QByteArray* out, QIODevice* dev) {
  if (pages.empty()) fail(kFmt, "there is no image to write");
  // Classic TIFF up to 4 GiB, BigTIFF beyond.
  std::int64_t total = 0;
  for (const TPage& pg : pages) total += std::int64_t(pg.bmp->DataSize());
  const bool big = total > (std::int64_t(3) << 30);
  // Exif directories are appended to a classic file once libtiff has written it: such a file
  // is built in memory first.
  const bool exif = !big && std::any_of(pages.begin(), pages.end(),
                                        [](const TPage& pg) { return exifParts(pg.params->EXIF_Data).linked(); });
  if (exif && dev) {
    QByteArray local;
    writeTiffPages(pages, &local, nullptr);
    writeAll(*dev, local.constData(), local.size());
    return;
  }
  Handle h;
  h.mf.buf = out;
  h.mf.dev = dev;
  h.mf.devStart = dev ? dev->pos() : 0;
  h.open(big ? "w8" : "w");
  std::vector<TExifParts> exifDirs(pages.size());
  for (std::size_t k = 0; k < pages.size(); ++k) {
    if (pages[k].bmp->IsEmpty()) fail(kFmt, "the image is empty");
    writePage(h, *pages[k].bmp, *pages[k].params, int(k), int(pages.size()), exif ? &exifDirs[k] : nullptr);
  }
  tiffLib().TIFFClose(h.tif);
  h.tif = nullptr;
  if (h.mf.err[0]) h.error();
  if (exif && out) appendExifDirectories(*out, exifDirs);
  if (dev && !dev->seek(h.mf.devStart + qint64(devSize(&h.mf)))) fail(kFmt, "cannot write the file");
}

QByteArray writeTiffFrames(const std::vector<TIEFrame>& frames) {
  std::vector<TPage> pages;
  for (const TIEFrame& f : frames) pages.push_back({&f.Bitmap, &f.Params});
  QByteArray out;
  writeTiffPages(pages, &out, nullptr);
  return out;
}

// Strips go to the device as libtiff finishes them; a device that cannot seek back (libtiff
// sets offsets in the header last) gets the file built in memory first.
void writeTiff(const TIEBitmap& bmp, const TIOParams& p, QIODevice& out) {
  const std::vector<TPage> pages{{&bmp, &p}};
  if (out.isSequential()) {
    QByteArray bytes;
    writeTiffPages(pages, &bytes, nullptr);
    writeAll(out, bytes.constData(), bytes.size());
    return;
  }
  writeTiffPages(pages, nullptr, &out);
}

}  // namespace

TCodec makeTiffCodec() {
  TCodec c;
  c.FileType = ioTIFF;
  c.Name = "TIFF";
  c.Extensions = {"tif", "tiff"};
  c.Probe = isTiff;
  c.ReadHeader = readTiffHeader;
  c.Read = readTiff;
  c.WriteTo = writeTiff;
  c.ReadAll = readAllTiff;
  c.WriteAll = writeTiffFrames;
  return c;
}

}  // namespace ie::codec
