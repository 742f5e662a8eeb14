// Hand-built files whose headers claim more than their data holds, data cut short, sizes no
// image can have, and sources that are no regular files: refused with a message naming the
// fault (or opened with a warning when asked), never read as a silently wrong image.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <csignal>
#include <thread>

#include "TestImages.h"
#include "imaging/codecs/CodecUtil.h"

using namespace ie;
using namespace ie::test;

namespace {

QByteArray le16(unsigned v) { return QByteArray(1, char(v & 0xFF)) + QByteArray(1, char((v >> 8) & 0xFF)); }
QByteArray le32(std::uint32_t v) { return le16(v & 0xFFFF) + le16(v >> 16); }
QByteArray be32(std::uint32_t v) {
  QByteArray a(4, '\0');
  for (int i = 0; i < 4; ++i) a[i] = char((v >> (24 - 8 * i)) & 0xFF);
  return a;
}

std::uint32_t crc(const QByteArray& a) {
  std::uint32_t c = 0xFFFFFFFFu;
  for (const char ch : a) {
    c ^= std::uint8_t(ch);
    for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1)));
  }
  return ~c;
}

QByteArray pngChunk(const char* type, const QByteArray& data) {
  const QByteArray td = QByteArray(type, 4) + data;
  return be32(std::uint32_t(data.size())) + td + be32(crc(td));
}

// A PNG header and a text chunk whose length field claims about 2 GB.
QByteArray pngWithHugeText() {
  QByteArray ihdr = be32(4) + be32(4) + QByteArray("\x08\x02\x00\x00\x00", 5);
  return QByteArray("\x89PNG\r\n\x1a\n", 8) + pngChunk("IHDR", ihdr) + be32(0x7FFFFFF0) + "tEXtComment" +
         QByteArray(1, '\0') + "a few bytes";
}

// An 8-bit RLE BMP of w x h (height negative for top-down) with the given pixel data.
QByteArray rleBmp(std::int32_t w, std::int32_t h, const QByteArray& data) {
  const QByteArray pal = QByteArray("\0\0\0\0\xff\xff\xff\0", 8);
  const std::uint32_t off = 14 + 40 + std::uint32_t(pal.size());
  return QByteArray("BM") + le32(off + std::uint32_t(data.size())) + le32(0) + le32(off) + le32(40) +
         le32(std::uint32_t(w)) + le32(std::uint32_t(h)) + le16(1) + le16(8) + le32(1) +
         le32(std::uint32_t(data.size())) + le32(2835) + le32(2835) + le32(2) + le32(0) + pal + data;
}

// A 24-bit BMP header claiming w x h over a few bytes.
QByteArray bmpClaiming(std::int32_t w, std::int32_t h) {
  return QByteArray("BM") + le32(200) + le32(0) + le32(54) + le32(40) + le32(std::uint32_t(w)) +
         le32(std::uint32_t(h)) + le16(1) + le16(24) + le32(0) + le32(0) + le32(2835) + le32(2835) + le32(0) + le32(0) +
         QByteArray(64, '\0');
}

// A TGA header (RLE true colour when type is 10) of w x h at depth bits with descriptor bits.
QByteArray tga(int type, int w, int h, int depth, int descriptor, const QByteArray& data) {
  QByteArray t(18, '\0');
  t[2] = char(type);
  t[12] = char(w & 0xFF);
  t[13] = char(w >> 8);
  t[14] = char(h & 0xFF);
  t[15] = char(h >> 8);
  t[16] = char(depth);
  t[17] = char(descriptor);
  return t + data;
}

// A baseline JPEG with its SOF0 size patched to w x h (the scan stays that of 64 x 64).
QByteArray jpegClaiming(int w, int h) {
  QByteArray j = SaveImageData(ioJPEG, sampleFor(8, 3, 64, 64), depthParams(8, 3));
  const qsizetype sof = j.indexOf(QByteArray("\xFF\xC0", 2));
  j[sof + 5] = char(h >> 8);
  j[sof + 6] = char(h & 0xFF);
  j[sof + 7] = char(w >> 8);
  j[sof + 8] = char(w & 0xFF);
  return j;
}

// A JPEG whose entropy-coded data stops a third of the way in, with its end marker kept.
QByteArray jpegCutKeepingEnd() {
  const QByteArray j = SaveImageData(ioJPEG, sampleFor(8, 3, 64, 64), depthParams(8, 3));
  const qsizetype sos = j.indexOf(QByteArray("\xFF\xDA", 2));
  const qsizetype keep = sos + (j.size() - sos) / 3;
  return j.left(keep) + QByteArray("\xFF\xD9", 2);
}

// A Deflate TIFF whose last strip's byte count reaches past the end of the file.
QByteArray tiffStripPastTheEnd() {
  TIOParams p = depthParams(8, 1);
  p.TIFF_Compression = 8;  // Adobe Deflate
  QByteArray t = SaveImageData(ioTIFF, sampleFor(8, 1, 64, 64), p);
  auto u16 = [&](qsizetype at) { return unsigned(std::uint8_t(t[at])) | unsigned(std::uint8_t(t[at + 1])) << 8; };
  auto u32 = [&](qsizetype at) { return u16(at) | u16(at + 2) << 16; };
  const qsizetype ifd = qsizetype(u32(4));
  for (unsigned e = 0; e < u16(ifd); ++e) {
    const qsizetype entry = ifd + 2 + 12 * qsizetype(e);
    if (u16(entry) != 279) continue;  // StripByteCounts
    const unsigned size = u16(entry + 2) == 3 ? 2 : 4, count = u32(entry + 4);
    const qsizetype last = (count * size <= 4 ? entry + 8 : qsizetype(u32(entry + 8))) + (count - 1) * size;
    for (unsigned b = 0; b < size; ++b) t[last + b] = char(b + 1 < size ? 0xFF : 0x7F);
  }
  return t;
}

std::string readError(const QByteArray& data, TIOParams p = {}) {
  TIEBitmap b;
  try {
    LoadImageData(data, b, p);
  } catch (const TCodecError& e) {
    EXPECT_TRUE(b.IsEmpty());
    return e.what();
  }
  return {};
}

QString writeFile(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes) {
  QFile f(dir.filePath(name));
  EXPECT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(bytes);
  return f.fileName();
}

}  // namespace

TEST(CodecDamaged, DataShorterThanItsHeaderIsRefusedNamingTheFault) {
  struct Case {
    const char* name;
    QByteArray data;
    const char* mentions;
  };
  // 30000 x 30000 in 8 bits is under the decoding limit: only the data decides.
  QByteArray pcx = SaveImageData(ioPCX, sampleFor(8, 1, 20, 10), depthParams(8, 1));
  const Case cases[] = {
      {"PNG text chunk claiming 2 GB", pngWithHugeText(), "longer than the file"},
      {"RLE8 BMP of 30000 x 30000 whose runs stop", rleBmp(30000, 30000, QByteArray("\xff\x01", 2).repeated(400)),
       "truncated"},
      {"RLE8 BMP with an end of line and no more", rleBmp(64, 64, QByteArray("\x10\x01\x00\x00", 4)), "truncated"},
      {"RLE TGA of 16000 x 16000 in 4 KB",
       tga(10, 16000, 16000, 24, 0x20, QByteArray("\xff\x01\x02\x03", 4).repeated(1024)), "truncated"},
      {"JPEG frame claiming 18000 x 18000 over a 64 x 64 scan", jpegClaiming(18000, 18000), "18000 x 18000"},
      {"JPEG cut inside its scan that keeps its end marker", jpegCutKeepingEnd(), "JPEG"},
      {"PCX cut inside its 256-colour palette", pcx.left(pcx.size() - 300), "palette"},
      {"PCX without its 256-colour palette", pcx.left(pcx.size() - 769), "palette"},
      {"Deflate TIFF whose strip runs past the end", tiffStripPastTheEnd(), "lies past its end"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string msg = readError(c.data);
    EXPECT_NE(msg.find(c.mentions), std::string::npos) << msg;
  }
}

TEST(CodecDamaged, AllowPartialOpensACutJpegWithAWarning) {
  TIEBitmap b;
  TIOParams p;
  p.AllowPartial = true;
  ASSERT_NO_THROW(LoadImageData(jpegCutKeepingEnd(), b, p));
  EXPECT_EQ(b.Width(), 64);
  EXPECT_FALSE(p.Warning.isEmpty());
  // An intact file opens without a warning.
  TIOParams q;
  q.AllowPartial = true;
  LoadImageData(SaveImageData(ioJPEG, sampleFor(8, 3, 64, 64), depthParams(8, 3)), b, q);
  EXPECT_TRUE(q.Warning.isEmpty());
}

TEST(CodecDamaged, RleWithAnEarlyEndOfBitmapIsAValidImage) {
  // Two rows written, then the end of the bitmap: the rest stays index 0.
  TIEBitmap b;
  TIOParams p;
  LoadImageData(rleBmp(8, 4, QByteArray("\x08\x01\x00\x00\x08\x01\x00\x01", 8)), b, p);
  ASSERT_EQ(b.Width(), 8);
  EXPECT_EQ(b.Scanline(3)[0], 1);  // bottom-up: the first row stored is the last
  EXPECT_EQ(b.Scanline(0)[0], 0);
}

TEST(CodecDamaged, ImpossibleSizesAreRefusedWithTheSizeTheFileClaims) {
  QTemporaryDir dir;
  struct Case {
    QByteArray data;
    const char* mentions;
  };
  const Case cases[] = {
      {bmpClaiming(16, std::numeric_limits<std::int32_t>::min()), "16 x -2147483648"},
      {bmpClaiming(-1, -1), "-1 x"},
      {bmpClaiming(0, 0), "0 x 0"},
      {bmpClaiming(100000, 100000), "100000 x 100000"},
  };
  int k = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mentions);
    const QString path = writeFile(dir, QString("s%1.bmp").arg(k++), c.data);
    TIOParams p;
    TIEBitmap b;
    std::string info, read;
    try {
      LoadImageInfo(path, p);
      // A size the format can hold is information, not an error; reading it is refused.
      EXPECT_EQ(p.Width, 100000);
    } catch (const TCodecError& e) {
      info = e.what();
    }
    try {
      LoadImageFile(path, b, p);
    } catch (const TCodecError& e) {
      read = e.what();
    }
    EXPECT_NE(read.find(c.mentions), std::string::npos) << read;
    if (!info.empty()) EXPECT_NE(info.find(c.mentions), std::string::npos) << info;
  }
}

TEST(CodecDamaged, DevicesAreRefusedAndPipesReadUpToTheLimit) {
  TIOParams p;
  std::string msg;
  try {
    LoadImageInfo(QString("/dev/zero"), p);
  } catch (const TCodecError& e) {
    msg = e.what();
  }
  EXPECT_NE(msg.find("not a regular file"), std::string::npos) << msg;

  QTemporaryDir dir;
  const QString fifo = dir.filePath("pipe");
  ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
  const QByteArray png = SaveImageData(ioPNG, sampleFor(8, 3, 40, 30), depthParams(8, 3));
  auto feed = [&](const QByteArray& bytes) {
    return std::thread([&fifo, bytes] {
      QFile f(fifo);
      if (f.open(QIODevice::WriteOnly)) f.write(bytes);
    });
  };
  {
    std::thread t = feed(png);
    TIEBitmap b;
    TIOParams q;
    EXPECT_NO_THROW(LoadImageFile(fifo, b, q));
    t.join();
    EXPECT_EQ(b.Width(), 40);
  }
  {
    struct LimitGuard {
      std::int64_t old = DecodeLimit();
      ~LimitGuard() { SetDecodeLimit(old); }
    } guard;
    SetDecodeLimit(1024);
    std::thread t = feed(png + QByteArray(4096, '\0'));
    TIEBitmap b;
    TIOParams q;
    std::string err;
    try {
      LoadImageFile(fifo, b, q);
    } catch (const TCodecError& e) {
      err = e.what();
    }
    t.join();
    EXPECT_NE(err.find("limit"), std::string::npos) << err;
  }
}

TEST(CodecDamaged, ByteSizesParse) {
  const struct {
    const char* text;
    std::int64_t bytes;
  } cases[] = {{"1073741824", std::int64_t(1) << 30},
               {"512M", std::int64_t(512) << 20},
               {"2GiB", std::int64_t(2) << 30},
               {"64k", 64 << 10},
               {" 3 G ", std::int64_t(3) << 30},
               {"", 0},
               {"-5M", 0},
               {"lots", 0},
               {"99999999999T", 0}};
  for (const auto& c : cases) EXPECT_EQ(ParseByteSize(c.text), c.bytes) << c.text;
}

TEST(CodecDamaged, SixteenBitBitmapsKeepTheirLayout) {
  // 5-6-5 bit fields come back as 5-6-5, and the attribute bit of a 16-bit TGA is its alpha.
  QByteArray bmp = QByteArray("BM") + le32(66 + 8) + le32(0) + le32(66) + le32(40) + le32(2) + le32(2) + le16(1) +
                   le16(16) + le32(3) + le32(8) + le32(2835) + le32(2835) + le32(0) + le32(0) + le32(0xF800) +
                   le32(0x07E0) + le32(0x001F);
  for (unsigned v : {0xF800u, 0x07E0u, 0x001Fu, 0x0821u}) bmp += le16(v);
  TIEBitmap b;
  TIOParams p;
  LoadImageData(bmp, b, p);
  EXPECT_TRUE(p.BMP_565);
  const QByteArray again = SaveImageData(ioBMP, b, p);
  EXPECT_EQ(again.mid(again.size() - 8), bmp.mid(bmp.size() - 8));
  TIEBitmap c;
  TIOParams q;
  LoadImageData(again, c, q);
  EXPECT_EQ(maxDifference(b, c), 0);

  QByteArray px;
  for (unsigned v : {0x801Fu, 0x001Fu, 0xFC00u, 0x03E0u}) px += le16(v);
  TIEBitmap t;
  TIOParams tp;
  LoadImageData(tga(2, 2, 2, 16, 0x21, px), t, tp);
  ASSERT_TRUE(t.HasAlphaChannel());
  EXPECT_EQ(t.AlphaChannelPtr()->Scanline(0)[0], 255);
  EXPECT_EQ(t.AlphaChannelPtr()->Scanline(0)[1], 0);
  EXPECT_EQ(tp.SamplesPerPixel, 4);
  // The bit declared but clear everywhere: opaque.
  px = QByteArray();
  for (unsigned v : {0x001Fu, 0x001Fu, 0x7C00u, 0x03E0u}) px += le16(v);
  LoadImageData(tga(2, 2, 2, 16, 0x21, px), t, tp);
  EXPECT_FALSE(t.HasAlphaChannel());
}

TEST(CodecDamaged, ASymlinkedOutputIsWrittenThroughItsTarget) {
  QTemporaryDir dir;
  const QString real = dir.filePath("real.png"), link = dir.filePath("link.png");
  TIOParams p;
  SaveImageFile(real, sampleFor(8, 3, 10, 10), p);
  QFile::setPermissions(real, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
  const QFile::Permissions before = QFile::permissions(real);
  ASSERT_TRUE(QFile::link(real, link));
  SaveImageFile(link, sampleFor(8, 3, 20, 10), p);
  EXPECT_TRUE(QFileInfo(link).isSymLink());
  EXPECT_EQ(QFile::permissions(real), before);
  TIOParams q;
  LoadImageInfo(real, q);
  EXPECT_EQ(q.Width, 20);
}

// A file with a second hard link is rewritten in place: both names show the new picture, the
// permissions stay, and a refused write leaves the old bytes.
TEST(CodecDamaged, AHardLinkedOutputKeepsItsLinks) {
  QTemporaryDir dir;
  const QString a = dir.filePath("a.png"), b = dir.filePath("b.png");
  TIOParams p;
  SaveImageFile(a, sampleFor(8, 3, 10, 10), p);
  QFile::setPermissions(a, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
  ASSERT_EQ(::link(QFile::encodeName(a).constData(), QFile::encodeName(b).constData()), 0);
  for (const QString& name : {a, b}) {
    const int w = name == a ? 20 : 30;
    SaveImageFile(name, sampleFor(8, 3, w, 10), p);
    struct stat sa {
    }, sb{};
    ASSERT_EQ(::stat(QFile::encodeName(a).constData(), &sa), 0);
    ASSERT_EQ(::stat(QFile::encodeName(b).constData(), &sb), 0);
    EXPECT_EQ(sa.st_ino, sb.st_ino);
    EXPECT_EQ(sa.st_nlink, 2u);
    EXPECT_EQ(sa.st_mode & 0777, 0640u);
    TIOParams q;
    LoadImageInfo(a == name ? b : a, q);
    EXPECT_EQ(q.Width, w);
  }
  QFile f(a);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray before = f.readAll();
  f.close();
  EXPECT_THROW(SaveImageFile(b, TIEBitmap(), p), TCodecError);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), before);
}

// Where the filesystem reserves no space (posix_fallocate unsupported), a hard-linked file is
// still rewritten whole or not at all: a write that fails midway (a file size limit here)
// leaves the old bytes and both links, and no copy beside them; one that succeeds shows on
// both names.
TEST(CodecDamaged, AHardLinkedOutputIsKeptWholeWithoutSpaceReservation) {
  struct Unreserved {
    codec::TReserveSpace previous = codec::SetReserveSpaceForTests([](int, off_t, off_t) -> int { return EOPNOTSUPP; });
    ~Unreserved() { codec::SetReserveSpaceForTests(previous); }
  } unreserved;
  QTemporaryDir dir;
  const QString a = dir.filePath("a.bmp"), b = dir.filePath("b.bmp");
  TIOParams p;
  SaveImageFile(a, sampleFor(8, 3, 10, 10), p);  // about 400 bytes
  ASSERT_EQ(::link(QFile::encodeName(a).constData(), QFile::encodeName(b).constData()), 0);
  QFile f(a);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray before = f.readAll();
  f.close();
  {
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    const auto handler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit lim = old;
    lim.rlim_cur = 2000;  // a 30 x 30 BMP takes about 2800
    setrlimit(RLIMIT_FSIZE, &lim);
    try {
      SaveImageFile(b, sampleFor(8, 3, 30, 30), p);
      ADD_FAILURE() << "the write went through";
    } catch (const TCodecError& e) {
      EXPECT_EQ(std::string(e.what()), "Cannot write \"" + b.toStdString() + "\": " + std::strerror(EFBIG));
    }
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, handler);
  }
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), before);
  f.close();
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);
  struct stat st {};
  ASSERT_EQ(::stat(QFile::encodeName(a).constData(), &st), 0);
  EXPECT_EQ(st.st_nlink, 2u);

  SaveImageFile(b, sampleFor(8, 3, 30, 30), p);
  TIOParams q;
  LoadImageInfo(a, q);
  EXPECT_EQ(q.Width, 30);
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);
  ASSERT_EQ(::stat(QFile::encodeName(a).constData(), &st), 0);
  EXPECT_EQ(st.st_nlink, 2u);
}
