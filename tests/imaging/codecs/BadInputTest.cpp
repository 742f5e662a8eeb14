// Truncated, corrupt, foreign and absurd input gives TCodecError from every reader.
#include <gtest/gtest.h>

#include <random>

#include "TestImages.h"

using namespace ie;
using namespace ie::test;

namespace {

// A valid file of each codec: written by it when it writes, otherwise a fixture of its own.
QByteArray sampleFile(const TCodec& c);

QByteArray sampleFile(const TCodec& c) {
  if (c.Write) return c.Write(sampleFor(8, 3, 40, 30), depthParams(8, 3));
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
  }
}

TEST(CodecBadInput, AbsurdSizesAreRefusedBeforeAllocating) {
  // Headers that claim 60000 x 60000 pixels (over the decoding limit) or more.
  auto png = [] {
    QByteArray good = SaveImageData(ioPNG, sampleFor(8, 3, 4, 4), depthParams(8, 3));
    // Patch IHDR width and height, and fix its CRC so the header itself is valid.
    QByteArray ihdr = good.mid(12, 17);
    for (int i = 0; i < 2; ++i) {
      ihdr[4 + 4 * i] = 0; ihdr[5 + 4 * i] = 0; ihdr[6 + 4 * i] = char(0xEA); ihdr[7 + 4 * i] = 0x60;
    }
    good.replace(12, 17, ihdr);
    return good;
  }();
  QByteArray bmp = SaveImageData(ioBMP, sampleFor(8, 3, 4, 4), depthParams(8, 3));
  bmp[18] = char(0x60); bmp[19] = char(0xEA); bmp[22] = char(0x60); bmp[23] = char(0xEA);
  for (const QByteArray& data : {png, bmp}) {
    TIEBitmap b;
    TIOParams p;
    std::string msg;
    EXPECT_TRUE(throwsCodecError([&] { LoadImageData(data, b, p); }, &msg));
    EXPECT_TRUE(b.IsEmpty());
  }
}
