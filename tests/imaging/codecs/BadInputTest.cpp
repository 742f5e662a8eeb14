// Truncated, corrupt, foreign and absurd input gives TCodecError from every reader.
#include <gtest/gtest.h>

#include <random>

#include "TestImages.h"

using namespace ie;
using namespace ie::test;

namespace {

// A valid file of each codec: written by it when it writes, otherwise a fixture of its own.
QByteArray sampleFile(const TCodec& c) {
  if (c.Write) return c.Write(sampleFor(8, 3, 40, 30), depthParams(8, 3));
  if (c.FileType == ioPSD) return psdSample(40, 30);
  if (c.FileType == ioSVG) {
    ensureGuiApp();
    return svgFile();
  }
  if (c.FileType == ioCUR) {
    // An icon file with the cursor type in its directory.
    QByteArray ico = FindCodec(ioICO)->Write(sampleFor(8, 3, 32, 32), depthParams(8, 4));
    ico[2] = 2;
    return ico;
  }
  return QByteArray();
}

bool throwsCodecError(const std::function<void()>& f, std::string* msg = nullptr) {
  try {
    f();
  } catch (const TCodecError& e) {
    if (msg) *msg = e.what();
    return true;
  } catch (...) {
    return false;
  }
  return false;
}

}  // namespace

TEST(CodecBadInput, TruncatedFilesAreRefused) {
  for (const TCodec& c : Codecs()) {
    const QByteArray full = sampleFile(c);
    if (full.isEmpty()) continue;
    SCOPED_TRACE(c.Name.toStdString());
    for (qsizetype cut : {qsizetype(0), qsizetype(5), full.size() / 3, full.size() * 2 / 3}) {
      const QByteArray part = full.left(cut);
      TIEBitmap b;
      TIOParams p;
      std::string msg;
      EXPECT_TRUE(throwsCodecError([&] { c.Read(part, b, p); }, &msg)) << "cut at " << cut;
      EXPECT_FALSE(msg.empty());
    }
  }
}

TEST(CodecBadInput, ForeignDataIsRefused) {
  std::mt19937 rng(7);
  QByteArray noise(4096, '\0');
  for (auto& ch : noise) ch = char(rng());
  for (const TCodec& reader : Codecs()) {
    SCOPED_TRACE(reader.Name.toStdString());
    TIEBitmap b;
    TIOParams p;
    EXPECT_TRUE(throwsCodecError([&] { reader.Read(noise, b, p); }));
    for (const TCodec& other : Codecs()) {
      if (other.FileType == reader.FileType) continue;
      const QByteArray foreign = sampleFile(other);
      if (foreign.isEmpty() || (reader.Probe && reader.Probe(foreign))) continue;
      EXPECT_TRUE(throwsCodecError([&] { reader.Read(foreign, b, p); })) << "reading " << other.Name.toStdString();
    }
  }
}

TEST(CodecBadInput, ProbesRecogniseOnlyTheirOwnFiles) {
  for (const TCodec& c : Codecs()) {
    const QByteArray own = sampleFile(c);
    if (own.isEmpty()) continue;
    EXPECT_EQ(DetectCodec(own), &c) << c.Name.toStdString();
    // The first 64 bytes are enough, except for the signature-less WBMP (checked against the
    // size of the whole file).
    if (c.FileType != ioWBMP) EXPECT_EQ(DetectCodec(own.left(64)), &c) << c.Name.toStdString();
  }
}

TEST(CodecBadInput, AbsurdSizesAreRefusedBeforeAllocating) {
  // Headers that claim 60000 x 60000 pixels (over the decoding limit) or more.
  auto png = [] {
    QByteArray good = SaveImageData(ioPNG, sampleFor(8, 3, 4, 4), depthParams(8, 3));
    // Patch IHDR width and height, and fix its CRC so the header itself is valid.
    QByteArray ihdr = good.mid(12, 17);
    for (int i = 0; i < 2; ++i) {
      ihdr[4 + 4 * i] = 0;
      ihdr[5 + 4 * i] = 0;
      ihdr[6 + 4 * i] = char(0xEA);
      ihdr[7 + 4 * i] = 0x60;
    }
    good.replace(12, 17, ihdr);
    return good;
  }();
  QByteArray bmp = SaveImageData(ioBMP, sampleFor(8, 3, 4, 4), depthParams(8, 3));
  bmp[18] = char(0x60);
  bmp[19] = char(0xEA);
  bmp[22] = char(0x60);
  bmp[23] = char(0xEA);
  auto le16 = [](int v) { return QByteArray(1, char(v & 0xFF)) + QByteArray(1, char(v >> 8)); };
  const QByteArray gif = QByteArray("GIF89a") + le16(60000) + le16(60000) + QByteArray("\x00\x00\x00,\0\0\0\0", 8) +
                         le16(60000) + le16(60000) + QByteArray("\x00\x08\x02\x4c\x01\x00;", 7);
  const QByteArray pnm = "P6\n60000 60000\n255\n0123456789";
  const QByteArray pnmShort = "P6\n10000 10000\n255\n0123456789";  // allowed size, data missing
  const QByteArray wbmp = QByteArray("\0\0", 2) + QByteArray("\x83\xd4\x60\x83\xd4\x60", 6) + QByteArray(16, '\0');
  QByteArray tga(18, '\0');
  tga[2] = 2;
  tga[12] = char(0x60);
  tga[13] = char(0xEA);
  tga[14] = char(0x60);
  tga[15] = char(0xEA);
  tga[16] = 24;
  tga.append(QByteArray(64, '\0'));
  QByteArray psd = psdSample(4, 4);
  psd[14] = 0;
  psd[15] = 0;
  psd[16] = char(0xEA);
  psd[17] = 0x60;  // height
  psd[18] = 0;
  psd[19] = 0;
  psd[20] = char(0xEA);
  psd[21] = 0x60;  // width
  QByteArray pcx = SaveImageData(ioPCX, sampleFor(8, 3, 4, 4), depthParams(8, 3));
  pcx[8] = char(0x5F);
  pcx[9] = char(0xEA);
  pcx[10] = char(0x5F);
  pcx[11] = char(0xEA);
  pcx[66] = char(0x60);
  pcx[67] = char(0xEA);
  for (const QByteArray& data : {png, bmp, gif, pnm, pnmShort, wbmp, tga, psd, pcx}) {
    TIEBitmap b;
    TIOParams p;
    std::string msg;
    EXPECT_TRUE(throwsCodecError([&] { LoadImageData(data, b, p); }, &msg)) << data.left(8).toHex().toStdString();
    EXPECT_TRUE(b.IsEmpty());
  }
}

TEST(CodecBadInput, DecodeLimitIsHonouredByEveryReader) {
  // A 250 x 200 image needs about 150 KB decoded: every reader refuses it under a 4 KB limit (the 1-bit one needs 6 KB)
  // and reads it under the default one.
  struct LimitGuard {
    std::int64_t old = DecodeLimit();
    ~LimitGuard() { SetDecodeLimit(old); }
  } guard;
  ensureGuiApp();  // SVG reads need it
  for (const TCodec& c : Codecs()) {
    if (!c.Write) continue;
    SCOPED_TRACE(c.Name.toStdString());
    const QByteArray data = c.Write(sampleFor(8, 3, 250, 200), depthParams(8, 3));
    TIEBitmap b;
    TIOParams p;
    SetDecodeLimit(4 << 10);
    EXPECT_TRUE(throwsCodecError([&] { c.Read(data, b, p); }));
    SetDecodeLimit(guard.old);
    EXPECT_NO_THROW(c.Read(data, b, p));
    EXPECT_EQ(b.Width(), 250);
  }
}
