// Metadata kept: the Exif block and the XMP packet are written back by every writer whose format
// holds them (the orientation 1 once the pixels are turned, the thumbnail left out); through PNG
// the text chunks.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <functional>

#include "TestImages.h"

using namespace ie;
using namespace ie::test;

namespace {

// A little-endian Exif block: IFD0 with Orientation (SHORT) and Make (ASCII "Dby"), linked to an
// IFD1 with one entry, as a camera links its thumbnail.
QByteArray exifBlock(int orientation) {
  QByteArray t;
  const auto u16 = [&](unsigned v) {
    t.append(char(v & 0xFF));
    t.append(char(v >> 8));
  };
  const auto u32 = [&](quint32 v) {
    for (int i = 0; i < 4; ++i) t.append(char(v >> (8 * i)));
  };
  t.append("II");
  u16(42);
  u32(8);
  u16(2);  // IFD0 at 8
  u16(0x0112), u16(3), u32(1), u16(unsigned(orientation)), u16(0);
  u16(0x010F), u16(2), u32(4), t.append("Dby", 4);
  u32(8 + 2 + 24 + 4);  // IFD1 right after
  u16(1);
  u16(0x0103), u16(3), u32(1), u16(6), u16(0);  // compression: JPEG thumbnail
  u32(0);
  return t;
}

// One little-endian directory: entries of (tag, type, count, value bytes) at offset at, their
// values past 4 bytes after it, linked to next.
struct TEntry {
  int tag, type;
  quint32 count;
  QByteArray value;
  bool operator==(const TEntry&) const = default;
};
QByteArray directory(const std::vector<TEntry>& es, quint32 at, quint32 next) {
  QByteArray d, data;
  const auto u16 = [](QByteArray& b, unsigned v) { b.append(char(v & 0xFF)).append(char(v >> 8)); };
  const auto u32 = [&](QByteArray& b, quint32 v) { u16(b, v & 0xFFFF), u16(b, v >> 16); };
  u16(d, unsigned(es.size()));
  for (const TEntry& e : es) {
    u16(d, unsigned(e.tag)), u16(d, unsigned(e.type)), u32(d, e.count);
    if (e.value.size() <= 4) {
      d.append(e.value).append(QByteArray(4 - e.value.size(), '\0'));
    } else {
      u32(d, at + 2 + quint32(es.size()) * 12 + 4 + quint32(data.size()));
      data.append(e.value);
    }
  }
  u32(d, next);
  return d + data;
}
QByteArray le32(quint32 v) { return QByteArray(reinterpret_cast<const char*>(&v), 4); }

// The Exif directory of a camera: exposure 1/250 s (RATIONAL), ISO 200, the time taken and a
// user comment (UNDEFINED).
const std::vector<TEntry> kCameraDir = {{0x829A, 5, 1, le32(1) + le32(250)},
                                        {0x8827, 3, 1, QByteArray("\xC8\0", 2)},
                                        {0x9003, 2, 20, QByteArray("2026:01:02 03:04:05", 20)},
                                        {0x9286, 7, 11, QByteArray("ASCII\0\0\0hi!", 11)}};

// A block as a camera writes it: IFD0 with Make, Orientation and the Exif link, then the Exif
// directory, then an IFD1 for the thumbnail.
QByteArray cameraExif(int orientation) {
  const std::vector<TEntry> first = {{0x010F, 2, 4, QByteArray("Dby", 4)},
                                     {0x0112, 3, 1, QByteArray(1, char(orientation)) + QByteArray(1, '\0')},
                                     {0x8769, 4, 1, QByteArray(4, '\0')}};
  const quint32 subAt = 8 + directory(first, 8, 0).size();
  QByteArray b = QByteArray("II*\0", 4) + le32(8);
  std::vector<TEntry> linked = first;
  linked[2].value = le32(subAt);
  const QByteArray sub = directory(kCameraDir, subAt, 0);
  const quint32 thumbAt = subAt + quint32(sub.size());
  b += directory(linked, 8, thumbAt) + sub + directory({{0x0103, 3, 1, QByteArray("\6\0", 2)}}, thumbAt, 0);
  return b;
}

// The entries of the directory at offset at of a little-endian block, read back.
std::vector<TEntry> entriesAt(const QByteArray& t, quint32 at) {
  const auto u16 = [&](quint32 p) { return p + 2 <= quint32(t.size()) ? quint8(t[p]) | (quint8(t[p + 1]) << 8) : 0; };
  const auto u32 = [&](quint32 p) { return quint32(u16(p)) | (quint32(u16(p + 2)) << 16); };
  const int sizes[] = {0, 1, 1, 2, 4, 8, 1, 1, 2, 4, 8, 4, 8, 4};
  std::vector<TEntry> es;
  for (int i = 0, n = u16(at); i < n; ++i) {
    const quint32 e = at + 2 + quint32(i) * 12;
    TEntry x{u16(e), u16(e + 2), u32(e + 4), {}};
    const quint32 size = x.type < 14 ? quint32(sizes[x.type]) * x.count : 0;
    x.value = t.mid(size <= 4 ? e + 8 : u32(e + 8), size);
    es.push_back(x);
  }
  return es;
}
// The first directory and the Exif directory of a little-endian block.
std::pair<std::vector<TEntry>, std::vector<TEntry>> exifTags(const QByteArray& t) {
  if (!t.startsWith("II")) return {};
  const std::vector<TEntry> first = entriesAt(t, quint32(quint8(t[4])));
  for (const TEntry& e : first)
    if (e.tag == 0x8769) return {first, entriesAt(t, quint32(quint8(e.value[0]) | (quint8(e.value[1]) << 8)))};
  return {first, {}};
}

TIOParams wp0(const QByteArray& icc, const QByteArray& xmp) {
  TIOParams p = depthParams(8, 3);
  p.ICC_Profile = icc;
  p.EXIF_Data = exifBlock(8);
  p.XMP_Packet = xmp;
  return p;
}

quint16 orientationOf(const QByteArray& t) { return quint16(quint8(t[18]) | (quint8(t[19]) << 8)); }
quint32 nextIfdOf(const QByteArray& t) {
  quint32 v = 0;
  for (int i = 0; i < 4; ++i) v |= quint32(quint8(t[34 + i])) << (8 * i);
  return v;
}

TEST(JpegMetadata, ExifAndXmpAreKeptTheOrientationResetAndTheThumbnailDropped) {
  const TIEBitmap src = sampleFor(8, 3, 40, 24);
  TIOParams wp = depthParams(8, 3);
  wp.EXIF_Data = exifBlock(6);  // turned 90 degrees clockwise
  wp.XMP_Packet = "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF/></x:xmpmeta>";
  const QByteArray file = SaveImageData(ioJPEG, src, wp);

  TIEBitmap back;
  TIOParams rp;
  LoadImageData(file, back, rp);
  EXPECT_EQ(back.Width(), 24);  // the reader turned the pixels
  EXPECT_EQ(rp.XMP_Packet, wp.XMP_Packet);
  ASSERT_EQ(rp.EXIF_Data.size(), wp.EXIF_Data.size());
  EXPECT_EQ(orientationOf(rp.EXIF_Data), 1);
  EXPECT_EQ(nextIfdOf(rp.EXIF_Data), 0u);
  EXPECT_EQ(rp.EXIF_Data.mid(30, 3), "Dby");  // the camera's tags stay

  // Written again and read: the same metadata, and the picture is not turned a second time.
  TIEBitmap again;
  TIOParams ap;
  LoadImageData(SaveImageData(ioJPEG, back, rp), again, ap);
  EXPECT_EQ(again.Width(), 24);
  EXPECT_EQ(ap.EXIF_Data, rp.EXIF_Data);
  EXPECT_EQ(ap.XMP_Packet, rp.XMP_Packet);
  TIOParams hp;
  LoadImageInfo(TIESource(SaveImageData(ioJPEG, back, rp)), hp);
  EXPECT_EQ(hp.EXIF_Data, rp.EXIF_Data);
}

// Beside the colour profile, through each writer that holds the metadata: the Exif block (eXIf
// in PNG, the EXIF chunk in WebP, an Exif item in HEIF; in TIFF the page's Exif directory and
// camera fields, compared field by field as the block is rebuilt from them) and the XMP packet
// (an iTXt chunk in PNG, the "XMP " chunk in WebP, a mime item in HEIF, tag 700 in TIFF).
TEST(Metadata, ExifXmpAndProfileKeptThroughEveryWriterThatHoldsThem) {
  struct Case {
    int fileType;
    bool exif;          // whether the format holds the Exif block
    bool turns;         // whether the reader turns the pixels by the Exif orientation
    bool iptc;          // whether the format holds the IPTC record
    bool tags = false;  // the Exif kept as its fields: the first directory has the page's camera fields
  };
  const QByteArray icc = [] {
    QFile f("/usr/share/color/icc/ghostscript/srgb.icc");
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }();
  ASSERT_FALSE(icc.isEmpty());
  const QByteArray xmp = "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF/></x:xmpmeta>";
  const TIEBitmap src = sampleFor(8, 3, 40, 24);
  for (const Case c : {Case{ioJPEG, true, true, true}, Case{ioPNG, true, true, false}, Case{ioWEBP, true, true, false},
                       Case{ioHEIF, true, false, false}, Case{ioTIFF, true, false, true, true}}) {
    const TCodec* codec = FindCodec(c.fileType);
    ASSERT_TRUE(codec && codec->Write);
    SCOPED_TRACE(codec->Name.toStdString());
    TIOParams wp = depthParams(8, 3);
    wp.ICC_Profile = icc;
    wp.EXIF_Data = c.tags ? cameraExif(6) : exifBlock(6);
    wp.XMP_Packet = xmp;
    wp.IPTC_Data = QByteArray(
        "\x1c\x02\x05\x00\x05Title\x1c\x02\x78\x00\x00\x1c\x02\x19\x00\x02"
        "ab",
        22);  // odd size
    const QByteArray file = SaveImageData(c.fileType, src, wp);
    TIEBitmap back;
    TIOParams rp, hp;
    LoadImageData(file, back, rp);
    codec->ReadHeader(file, hp);
    EXPECT_EQ(rp.ICC_Profile, icc);
    EXPECT_EQ(rp.XMP_Packet, xmp);
    EXPECT_EQ(hp.XMP_Packet, xmp);
    EXPECT_EQ(rp.IPTC_Data, c.iptc ? wp.IPTC_Data : QByteArray());
    EXPECT_EQ(back.Width(), c.turns ? 24 : 40);
    EXPECT_EQ(hp.Width, back.Width());
    if (c.tags) {
      // The TIFF's own Make (the orientation left out: the picture is stored upright) and a copy
      // of the Exif directory, value for value.
      const auto [first, sub] = exifTags(rp.EXIF_Data);
      ASSERT_EQ(first.size(), 2u);
      EXPECT_EQ(first[0], (TEntry{0x010F, 2, 4, QByteArray("Dby", 4)}));
      EXPECT_EQ(first[1].tag, 0x8769);
      EXPECT_EQ(sub, kCameraDir);
      EXPECT_EQ(hp.EXIF_Data, rp.EXIF_Data);
    } else if (c.exif) {
      ASSERT_EQ(rp.EXIF_Data.size(), wp.EXIF_Data.size());
      EXPECT_EQ(orientationOf(rp.EXIF_Data), 1);
      EXPECT_EQ(nextIfdOf(rp.EXIF_Data), 0u);
      EXPECT_EQ(rp.EXIF_Data.mid(30, 3), "Dby");
      EXPECT_EQ(hp.EXIF_Data, rp.EXIF_Data);
    } else {
      EXPECT_TRUE(rp.EXIF_Data.isEmpty());
    }
    EXPECT_TRUE(
        std::none_of(rp.PNG_Text.begin(), rp.PNG_Text.end(), [](const auto& t) { return t.first.startsWith("XML:"); }));
    // Saved again from what was read: the same bytes of metadata, the picture not turned again.
    TIEBitmap again;
    TIOParams ap;
    LoadImageData(SaveImageData(c.fileType, back, rp), again, ap);
    EXPECT_EQ(again.Width(), back.Width());
    EXPECT_EQ(ap.ICC_Profile, icc);
    EXPECT_EQ(ap.EXIF_Data, rp.EXIF_Data);
    EXPECT_EQ(ap.XMP_Packet, xmp);
    EXPECT_EQ(ap.IPTC_Data, rp.IPTC_Data);
  }
  // An animation is turned upright frame by frame, the same as a still picture.
  {
    const TCodec* webp = FindCodec(ioWEBP);
    std::vector<TIEFrame> frames(2);
    for (TIEFrame& f : frames) {
      f.Bitmap = src;
      f.Params = depthParams(8, 3);
      f.Params.EXIF_Data = exifBlock(6);
      f.Params.XMP_Packet = xmp;
    }
    frames[1].Bitmap.FillRect(QRect(0, 0, 8, 8), RGBColor(0, 255, 0));
    const QByteArray file = webp->WriteAll(frames);
    const std::vector<TIEFrame> back = webp->ReadAll(TIESource(file));
    ASSERT_EQ(back.size(), 2u);
    for (const TIEFrame& f : back) {
      EXPECT_EQ(f.Bitmap.Width(), 24);
      EXPECT_EQ(f.Params.Width, 24);
      EXPECT_EQ(orientationOf(f.Params.EXIF_Data), 1);
      EXPECT_EQ(f.Params.XMP_Packet, xmp);
    }
    TIEBitmap second;
    TIOParams sp, hp;
    sp.ImageIndex = 1;
    LoadImageData(file, second, sp);
    EXPECT_EQ(second.Width(), 24);
    webp->ReadHeader(file, hp);
    EXPECT_EQ(hp.Width, 24);
  }
  // From a JPEG into the other formats, as Save As does.
  TIEBitmap fromJpeg;
  TIOParams jp;
  LoadImageData(SaveImageData(ioJPEG, src, wp0(icc, xmp)), fromJpeg, jp);
  for (int type : {ioPNG, ioWEBP, ioHEIF}) {
    TIEBitmap b;
    TIOParams p;
    LoadImageData(SaveImageData(type, fromJpeg, jp), b, p);
    EXPECT_EQ(p.EXIF_Data, jp.EXIF_Data) << type;
    EXPECT_EQ(p.XMP_Packet, xmp) << type;
    EXPECT_EQ(b.Width(), fromJpeg.Width()) << type;
  }
}

// The offset of the Exif directory of the first page of a little-endian TIFF file, and where
// that offset is stored.
std::pair<quint32, quint32> exifDirectoryOf(const QByteArray& f) {
  const auto u16 = [&](quint32 p) { return quint32(quint8(f[p]) | (quint8(f[p + 1]) << 8)); };
  const auto u32 = [&](quint32 p) { return u16(p) | (u16(p + 2) << 16); };
  const quint32 ifd = u32(4);
  for (quint32 i = 0; i < u16(ifd); ++i)
    if (u16(ifd + 2 + i * 12) == 0x8769) return {u32(ifd + 2 + i * 12 + 8), ifd + 2 + i * 12 + 8};
  return {0, 0};
}

TEST(TiffMetadata, ExifKeptThroughFilesPagesAndEitherByteOrder) {
  const TIEBitmap src = sampleFor(8, 3, 40, 24);
  // Big-endian: ISO 200 and exposure 1/250 s, read back in the file's own (little-endian) order.
  const QByteArray bigEndian(
      "MM\0*\0\0\0\x08"
      "\0\x01\x87\x69\0\x04\0\0\0\x01\0\0\0\x1A\0\0\0\0"
      "\0\x02\x82\x9A\0\x05\0\0\0\x01\0\0\0\x38\x88\x27\0\x03\0\0\0\x01\0\xC8\0\0\0\0\0\0"
      "\0\0\0\x01\0\0\0\xFA",
      64);
  std::vector<TIEFrame> frames(2);
  frames[0].Bitmap = frames[1].Bitmap = src;
  frames[0].Params = frames[1].Params = depthParams(8, 3);
  frames[0].Params.EXIF_Data = cameraExif(1);
  frames[1].Params.EXIF_Data = bigEndian;
  QTemporaryDir dir;
  const QString name = dir.filePath("pages.tif");
  SaveAllImages(name, frames);
  const std::vector<TIEFrame> back = LoadAllImages(name);
  ASSERT_EQ(back.size(), 2u);
  EXPECT_EQ(exifTags(back[0].Params.EXIF_Data).second, kCameraDir);
  EXPECT_EQ(exifTags(back[1].Params.EXIF_Data).second,
            (std::vector<TEntry>{{0x829A, 5, 1, le32(1) + le32(250)}, {0x8827, 3, 1, QByteArray("\xC8\0", 2)}}));
  // One page written to a file, as Save does: the same block as from memory.
  TIOParams one = frames[0].Params;
  SaveImageFile(dir.filePath("one.tif"), src, one);
  TIEBitmap b;
  TIOParams rp;
  LoadImageFile(dir.filePath("one.tif"), b, rp);
  EXPECT_EQ(rp.EXIF_Data, back[0].Params.EXIF_Data);
  EXPECT_EQ(b.Width(), 40);
}

TEST(TiffMetadata, DamagedExifDirectoryIsLeftOutAndThePictureRead) {
  const TIEBitmap src = sampleFor(8, 3, 40, 24);
  TIOParams wp = depthParams(8, 3);
  wp.EXIF_Data = cameraExif(1);
  const QByteArray file = SaveImageData(ioTIFF, src, wp);
  const auto [sub, pointer] = exifDirectoryOf(file);
  ASSERT_GT(sub, 0u);
  const auto put32 = [](QByteArray& f, quint32 at, quint32 v) {
    for (int i = 0; i < 4; ++i) f[at + i] = char(v >> (8 * i));
  };
  struct Damage {
    const char* what;
    std::function<void(QByteArray&)> apply;
    std::size_t kept;  // entries of the Exif directory still read
  };
  const std::vector<Damage> cases = {
      {"directory past the end", [&](QByteArray& f) { put32(f, pointer, quint32(f.size()) + 100); }, 0},
      {"directory cut short", [&](QByteArray& f) { put32(f, pointer, quint32(f.size()) - 8); }, 0},
      {"too many entries", [&](QByteArray& f) { f[sub] = char(0xFF), f[sub + 1] = char(0xFF); }, 0},
      {"value past the end", [&](QByteArray& f) { put32(f, sub + 2 + 8, 0xFFFFFFF0u); }, 3},
      {"huge count", [&](QByteArray& f) { put32(f, sub + 2 + 12 + 4, 0x7FFFFFFFu); }, 3},
      {"unknown type", [&](QByteArray& f) { f[sub + 2 + 2] = char(99); }, 3},
  };
  for (const Damage& d : cases) {
    SCOPED_TRACE(d.what);
    QByteArray f = file;
    d.apply(f);
    TIEBitmap back;
    TIOParams rp;
    ASSERT_NO_THROW(LoadImageData(f, back, rp));
    EXPECT_EQ(back.Width(), 40);
    EXPECT_EQ(exifTags(rp.EXIF_Data).second.size(), d.kept);
    if (d.kept == 0) EXPECT_TRUE(rp.EXIF_Data.isEmpty());
  }
}

// A camera's block with a GPS directory (51 deg 30' 12.34" N, 0 deg 7' 39" W) beside the Exif
// directory, which links to an interoperability directory.
const std::vector<TEntry> kGpsDir = {{0x0000, 1, 4, QByteArray("\2\3\0\0", 4)},
                                     {0x0001, 2, 2, QByteArray("N\0", 2)},
                                     {0x0002, 5, 3, le32(51) + le32(1) + le32(30) + le32(1) + le32(1234) + le32(100)},
                                     {0x0003, 2, 2, QByteArray("W\0", 2)},
                                     {0x0004, 5, 3, le32(0) + le32(1) + le32(7) + le32(1) + le32(3900) + le32(100)}};
const std::vector<TEntry> kInteropDir = {{0x0001, 2, 4, QByteArray("R98\0", 4)}, {0x0002, 7, 4, QByteArray("0100")}};
QByteArray gpsExif() {
  std::vector<TEntry> first = {
      {0x010F, 2, 4, QByteArray("Dby", 4)}, {0x8769, 4, 1, QByteArray(4, '\0')}, {0x8825, 4, 1, QByteArray(4, '\0')}};
  std::vector<TEntry> sub = kCameraDir;
  sub.push_back({0xA005, 4, 1, QByteArray(4, '\0')});
  const quint32 subAt = 8 + quint32(directory(first, 8, 0).size());
  const quint32 interopAt = subAt + quint32(directory(sub, subAt, 0).size());
  const quint32 gpsAt = interopAt + quint32(directory(kInteropDir, interopAt, 0).size());
  first[1].value = le32(subAt);
  first[2].value = le32(gpsAt);
  sub.back().value = le32(interopAt);
  return QByteArray("II*\0", 4) + le32(8) + directory(first, 8, 0) + directory(sub, subAt, 0) +
         directory(kInteropDir, interopAt, 0) + directory(kGpsDir, gpsAt, 0);
}
quint32 le32At(const QByteArray& v) {
  return v.size() == 4 ? quint8(v[0]) | (quint8(v[1]) << 8) | (quint8(v[2]) << 16) | (quint32(quint8(v[3])) << 24) : 0;
}
// The entries of the directory the entry tag of the directory at dirAt of t links to.
std::vector<TEntry> linkedAt(const QByteArray& t, quint32 dirAt, int tag) {
  for (const TEntry& e : entriesAt(t, dirAt))
    if (e.tag == tag) return entriesAt(t, le32At(e.value));
  return {};
}
quint32 firstDirOf(const QByteArray& t) { return le32At(t.mid(4, 4)); }
// The GPS, Exif (without its link) and interoperability directories of a little-endian block or file.
struct TLinked {
  std::vector<TEntry> gps, sub, interop;
};
TLinked linkedOf(const QByteArray& t) {
  TLinked l;
  if (!t.startsWith("II")) return l;
  const quint32 first = firstDirOf(t);
  l.gps = linkedAt(t, first, 0x8825);
  for (const TEntry& e : entriesAt(t, first))
    if (e.tag == 0x8769) {
      l.interop = linkedAt(t, le32At(e.value), 0xA005);
      for (const TEntry& s : entriesAt(t, le32At(e.value)))
        if (s.tag != 0xA005) l.sub.push_back(s);
    }
  return l;
}

TEST(TiffMetadata, GpsAndInteropDirectoriesKeptFromJpegThroughTiffPages) {
  const TIEBitmap src = sampleFor(8, 3, 40, 24);
  TIOParams wp = depthParams(8, 3);
  wp.EXIF_Data = gpsExif();
  TIEBitmap fromJpeg;
  TIOParams jp;
  LoadImageData(SaveImageData(ioJPEG, src, wp), fromJpeg, jp);
  const QByteArray tiff = SaveImageData(ioTIFF, fromJpeg, jp);
  // The page itself links to the GPS directory, as other readers look for it.
  EXPECT_EQ(linkedOf(tiff).gps, kGpsDir);
  EXPECT_EQ(linkedOf(tiff).interop, kInteropDir);
  TIEBitmap back, again;
  TIOParams rp, ap;
  LoadImageData(tiff, back, rp);
  LoadImageData(SaveImageData(ioTIFF, back, rp), again, ap);
  for (const TIOParams* p : {&rp, &ap}) {
    const TLinked l = linkedOf(p->EXIF_Data);
    EXPECT_EQ(l.gps, kGpsDir);
    EXPECT_EQ(l.sub, kCameraDir);
    EXPECT_EQ(l.interop, kInteropDir);
  }
  EXPECT_EQ(ap.EXIF_Data, rp.EXIF_Data);
  EXPECT_EQ(again.Width(), 40);
  // A block with only a GPS directory is kept too.
  TIOParams gpsOnly = depthParams(8, 3);
  gpsOnly.EXIF_Data =
      QByteArray("II*\0", 4) + le32(8) + directory({{0x8825, 4, 1, le32(26)}}, 8, 0) + directory(kGpsDir, 26, 0);
  TIOParams gp;
  LoadImageData(SaveImageData(ioTIFF, src, gpsOnly), back, gp);
  EXPECT_EQ(linkedOf(gp.EXIF_Data).gps, kGpsDir);
  EXPECT_TRUE(linkedOf(gp.EXIF_Data).sub.empty());
}

TEST(TiffMetadata, DamagedGpsOrInteropDirectoryIsLeftOutAndThePictureRead) {
  const TIEBitmap src = sampleFor(8, 3, 40, 24);
  TIOParams wp = depthParams(8, 3);
  wp.EXIF_Data = gpsExif();
  const QByteArray file = SaveImageData(ioTIFF, src, wp);
  // Where the page's GPS link and the Exif directory's interoperability link are stored.
  quint32 gpsPointer = 0, interopPointer = 0;
  const quint32 first = firstDirOf(file);
  const std::vector<TEntry> es = entriesAt(file, first);
  for (std::size_t i = 0; i < es.size(); ++i) {
    if (es[i].tag == 0x8825) gpsPointer = first + 2 + quint32(i) * 12 + 8;
    if (es[i].tag == 0x8769) {
      const quint32 sub = le32At(es[i].value);
      const std::vector<TEntry> s = entriesAt(file, sub);
      for (std::size_t k = 0; k < s.size(); ++k)
        if (s[k].tag == 0xA005) interopPointer = sub + 2 + quint32(k) * 12 + 8;
    }
  }
  ASSERT_GT(gpsPointer, 0u);
  ASSERT_GT(interopPointer, 0u);
  const quint32 gpsAt = le32At(file.mid(gpsPointer, 4));
  const auto put32 = [](QByteArray& f, quint32 at, quint32 v) {
    for (int i = 0; i < 4; ++i) f[at + i] = char(v >> (8 * i));
  };
  struct Damage {
    const char* what;
    std::function<void(QByteArray&)> apply;
    std::size_t gpsKept, interopKept;
  };
  const std::vector<Damage> cases = {
      {"GPS directory past the end", [&](QByteArray& f) { put32(f, gpsPointer, quint32(f.size()) + 100); }, 0, 2},
      {"GPS directory cut short", [&](QByteArray& f) { put32(f, gpsPointer, quint32(f.size()) - 8); }, 0, 2},
      {"GPS directory at the header", [&](QByteArray& f) { put32(f, gpsPointer, 2); }, 0, 2},
      {"too many GPS entries", [&](QByteArray& f) { f[gpsAt] = char(0xFF), f[gpsAt + 1] = char(0xFF); }, 0, 2},
      {"GPS value past the end", [&](QByteArray& f) { put32(f, gpsAt + 2 + 2 * 12 + 8, 0xFFFFFFF0u); }, 4, 2},
      {"huge GPS count", [&](QByteArray& f) { put32(f, gpsAt + 2 + 4 * 12 + 4, 0x7FFFFFFFu); }, 4, 2},
      {"interoperability past the end", [&](QByteArray& f) { put32(f, interopPointer, 0xFFFFFF00u); }, 5, 0},
  };
  for (const Damage& d : cases) {
    SCOPED_TRACE(d.what);
    QByteArray f = file;
    d.apply(f);
    TIEBitmap back;
    TIOParams rp;
    ASSERT_NO_THROW(LoadImageData(f, back, rp));
    EXPECT_EQ(back.Width(), 40);
    const TLinked l = linkedOf(rp.EXIF_Data);
    EXPECT_EQ(l.gps.size(), d.gpsKept);
    EXPECT_EQ(l.interop.size(), d.interopKept);
    EXPECT_EQ(l.sub, kCameraDir);
  }
}

TEST(JpegMetadata, DamagedOrOversizedBlocksAreLeftOut) {
  const TIEBitmap src = sampleFor(8, 3);
  const QByteArray broken = exifBlock(1).left(20);  // IFD0 cut short
  QByteArray wrongMagic = exifBlock(1);
  wrongMagic[2] = 0x2B;
  for (const QByteArray& exif : {broken, wrongMagic, QByteArray(70000, 'x')}) {
    TIOParams wp = depthParams(8, 3);
    wp.EXIF_Data = exif;
    wp.XMP_Packet = QByteArray(70000, 'y');  // more than one segment holds
    TIEBitmap back;
    TIOParams rp;
    ASSERT_NO_THROW(LoadImageData(SaveImageData(ioJPEG, src, wp), back, rp));
    EXPECT_TRUE(rp.EXIF_Data.isEmpty());
    EXPECT_TRUE(rp.XMP_Packet.isEmpty());
    EXPECT_EQ(back.Width(), src.Width());
  }
}

}  // namespace

namespace {

TEST(PngText, TextChunksAreKept) {
  const TIEBitmap src = sampleFor(8, 3);
  TIOParams wp = depthParams(8, 3);
  wp.PNG_Text = {{"Title", QString::fromUtf8("Caf\xc3\xa9 au lait")},
                 {"Comment", QString::fromUtf8("\xe6\x97\xa5\xe6\x9c\xac")},  // not Latin-1: iTXt
                 {"Software", "Daubery"},
                 {QString(), "no keyword"},
                 {QString(90, 'k'), "keyword too long"}};
  const QByteArray file = SaveImageData(ioPNG, src, wp);
  EXPECT_TRUE(file.contains("iTXtComment"));
  for (bool header : {false, true}) {
    TIEBitmap back;
    TIOParams rp;
    if (header)
      LoadImageInfo(TIESource(file), rp);
    else
      LoadImageData(file, back, rp);
    ASSERT_EQ(rp.PNG_Text.size(), 3u) << header;
    for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(rp.PNG_Text[i], wp.PNG_Text[i]) << header << " " << i;
  }
}

}  // namespace
