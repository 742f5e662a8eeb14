// Embedded colour profiles: read from and written back to the formats that hold them (PNG, JPEG,
// TIFF, WebP, HEIF), byte for byte, where the profile fits the colour model written.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "TestImages.h"
#include "imaging/codecs/CodecUtil.h"

using namespace ie;
using namespace ie::test;

namespace {

void put32(QByteArray& b, int at, quint32 v) {
  for (int i = 0; i < 4; ++i) b[at + i] = char(v >> (24 - 8 * i));
}

// A small well-formed display profile of the colour space ("RGB " or "GRAY") with an empty tag
// table and `padding` distinctive bytes after it.
QByteArray profile(const char* space, int padding = 40) {
  QByteArray b(132 + padding, '\0');
  put32(b, 0, quint32(b.size()));
  b.replace(4, 4, "dbry");
  put32(b, 8, 0x04300000);  // version 4.3
  b.replace(12, 4, "mntr");
  b.replace(16, 4, space);
  b.replace(20, 4, "XYZ ");
  b.replace(36, 4, "acsp");
  put32(b, 68, 0x0000F6D6);  // the D50 illuminant
  put32(b, 72, 0x00010000);
  put32(b, 76, 0x0000D32D);
  put32(b, 128, 0);  // no tags
  for (int i = 0; i < padding; ++i) b[132 + i] = char(i * 7 + 3);
  return b;
}

struct Case {
  int fileType;
  int bits, samples;  // the depth written
  const char* space;  // the profile's colour space
  bool kept;          // whether the file holds it afterwards
};

const Case kCases[] = {
    {ioPNG, 8, 3, "RGB ", true},   {ioPNG, 8, 4, "RGB ", true},  {ioPNG, 8, 1, "GRAY", true},
    {ioPNG, 8, 1, "RGB ", false},  // an RGB profile does not describe grey pixels
    {ioPNG, 4, 1, "RGB ", true},   // palette
    {ioJPEG, 8, 3, "RGB ", true},  {ioJPEG, 8, 1, "GRAY", true}, {ioJPEG, 8, 1, "RGB ", false},
    {ioTIFF, 8, 3, "RGB ", true},  {ioTIFF, 8, 4, "RGB ", true}, {ioTIFF, 8, 1, "GRAY", true},
    {ioTIFF, 8, 3, "GRAY", false}, {ioWEBP, 8, 3, "RGB ", true}, {ioWEBP, 8, 4, "RGB ", true},
    {ioWEBP, 8, 3, "GRAY", false}, {ioHEIF, 8, 3, "RGB ", true}, {ioHEIF, 8, 4, "RGB ", true},
    {ioHEIF, 8, 3, "GRAY", false},
};

TEST(IccProfile, WrittenAndReadBackByteForByte) {
  QTemporaryDir dir;
  for (const Case& c : kCases) {
    const TCodec* codec = FindCodec(c.fileType);
    if (!codec || !codec->Write) continue;
    SCOPED_TRACE(QString("%1 %2x%3 %4").arg(codec->Name).arg(c.bits).arg(c.samples).arg(c.space).toStdString());
    TIEBitmap src = c.samples == 1 && c.bits == 8 ? sampleFor(8, 3).ConvertedTo(ie8g) : sampleFor(c.bits, c.samples);
    if (c.samples == 1 && c.bits == 8) src.RemoveAlphaChannel();
    // A bare header (it compresses to a few bytes), and a large one (JPEG splits it over markers).
    for (int padding : {0, 70000}) {
      SCOPED_TRACE(padding);
      TIOParams wp = depthParams(c.bits, c.samples);
      wp.ICC_Profile = profile(c.space, padding);
      const QByteArray bytes = SaveImageData(c.fileType, src, wp);
      TIEBitmap back;
      TIOParams rp;
      LoadImageData(bytes, back, rp);
      EXPECT_EQ(rp.ICC_Profile, c.kept ? wp.ICC_Profile : QByteArray());
      // The header read and a read from a file say the same.
      TIOParams hp;
      codec->ReadHeader(bytes, hp);
      EXPECT_EQ(hp.ICC_Profile, rp.ICC_Profile);
      QFile f(dir.filePath("icc." + codec->Extensions.front()));
      ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size());
      f.close();
      TIOParams fp;
      LoadImageFile(f.fileName(), back, fp);
      EXPECT_EQ(fp.ICC_Profile, rp.ICC_Profile);
      // Written again from what was read: still there.
      if (c.kept) {
        TIOParams again;
        LoadImageData(SaveImageData(c.fileType, back, fp), back, again);
        EXPECT_EQ(again.ICC_Profile, wp.ICC_Profile);
      }
    }
  }
}

TEST(IccProfile, WithoutAProfileOrWithABrokenOneNoneIsWritten) {
  const TIEBitmap src = sampleFor(8, 3);
  QByteArray cut = profile("RGB ");
  cut.chop(10);  // shorter than its header says
  QByteArray unsigned_ = profile("RGB ");
  unsigned_.replace(36, 4, "xxxx");
  for (int type : {ioPNG, ioJPEG, ioTIFF, ioWEBP}) {
    for (const QByteArray& icc : {QByteArray(), cut, unsigned_}) {
      TIOParams wp = depthParams(8, 3);
      wp.ICC_Profile = icc;
      TIEBitmap back;
      TIOParams rp;
      rp.ICC_Profile = "left over";
      LoadImageData(SaveImageData(type, src, wp), back, rp);
      EXPECT_TRUE(rp.ICC_Profile.isEmpty()) << type;
    }
  }
  EXPECT_TRUE(codec::profileForLayout(TIOParams{}, codec::TLayout::RGB).isEmpty());
}

}  // namespace
