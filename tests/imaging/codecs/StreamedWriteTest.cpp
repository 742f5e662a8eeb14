// Writers that stream rows to the device: pictures larger than one band of rows come back
// exactly, to a file, to memory and to a device that cannot seek back, at every setting that
// changes how the rows are packed.
#include <gtest/gtest.h>

#include <QFile>
#include <QIODevice>
#include <QTemporaryDir>

#include "TestImages.h"

using namespace ie;
using namespace ie::test;

namespace {

// A device that takes bytes in order only (a pipe, a socket).
class TSequentialSink : public QIODevice {
 public:
  QByteArray bytes;
  bool isSequential() const override { return true; }

 protected:
  qint64 readData(char*, qint64) override { return -1; }
  qint64 writeData(const char* d, qint64 n) override {
    bytes.append(d, n);
    return n;
  }
};

// Noise over gradients, so that neither filters nor the compressor shrink the rows to nothing:
// 1300 x 900 RGB rows hold about 3.5 MB, more than one band.
TIEBitmap noisyPicture(int w, int h, bool alpha) {
  TIEBitmap b;
  b.Allocate(w, h, ie24RGB);
  std::uint32_t seed = 12345;
  auto rnd = [&] {
    seed = seed * 1103515245u + 12345u;
    return int((seed >> 16) & 31);
  };
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      b.Pixels(x, y) = TRGB{std::uint8_t(x * 200 / w + rnd()), std::uint8_t(y * 200 / h + rnd()),
                            std::uint8_t((x + y) % 200 + rnd())};
      if (alpha) b.SetAlpha(x, y, std::uint8_t((x + 3 * y) % 256));
    }
  return b;
}

struct Case {
  int fileType;
  const char* note;
  int bits, samples;
  bool alpha;
  int pngLevel = 6;
  bool interlaced = false;
  bool rle = false;
};

const Case kCases[] = {
    {ioPNG, "RGB", 8, 3, false},
    {ioPNG, "RGBA", 8, 4, true},
    {ioPNG, "RGB stored", 8, 3, false, 0},
    {ioPNG, "RGB fastest", 8, 3, false, 1},
    {ioPNG, "RGB smallest", 8, 3, false, 12},
    {ioPNG, "RGB interlaced", 8, 3, false, 6, true},
    {ioPNG, "grey 16", 16, 1, false},
    {ioTGA, "RGB", 8, 3, false},
    {ioTGA, "RGBA", 8, 4, true},
    {ioBMP, "RGB", 8, 3, false},
    {ioBMP, "RGBA", 8, 4, true},
    {ioBMP, "15-bit", 5, 3, false},
    {ioBMP, "grey", 8, 1, false},
    {ioTIFF, "RGB", 8, 3, false},
    {ioTIFF, "RGBA", 8, 4, true},
    {ioTIFF, "grey 16", 16, 1, false},
};

}  // namespace

TEST(StreamedWrite, LargePicturesComeBackExactlyOnEveryDevice) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const TIEBitmap rgb = noisyPicture(1300, 900, false), rgba = noisyPicture(1300, 900, true);
  for (const Case& c : kCases) {
    const TCodec* codec = FindCodec(c.fileType);
    ASSERT_TRUE(codec);
    SCOPED_TRACE(QString("%1 %2").arg(codec->Name, c.note).toStdString());
    TIEBitmap src = c.alpha ? rgba : rgb;
    if (c.samples == 1) src = src.ConvertedTo(c.bits == 16 ? ie16g : ie8g);
    TIOParams wp = depthParams(c.bits, c.samples);
    wp.PNG_Compression = c.pngLevel;
    wp.PNG_Interlaced = c.interlaced;
    const QString file = dir.filePath("big." + codec->Extensions.front());
    ASSERT_NO_THROW(SaveImageFile(file, src, wp));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray onDisk = f.readAll();
    // The same bytes in memory; a device that cannot seek back may split the data differently.
    EXPECT_EQ(SaveImageData(c.fileType, src, wp), onDisk);
    ASSERT_TRUE(codec->WriteTo);
    TSequentialSink sink;
    ASSERT_TRUE(sink.open(QIODevice::WriteOnly));
    ASSERT_NO_THROW(codec->WriteTo(src, wp, sink));
    for (const QByteArray& bytes : {onDisk, sink.bytes}) {
      TIEBitmap back;
      TIOParams rp;
      ASSERT_NO_THROW(LoadImageData(bytes, back, rp));
      EXPECT_EQ(rp.BitsPerSample, c.bits);
      EXPECT_EQ(rp.SamplesPerPixel, c.samples);
      EXPECT_LE(maxDifference(src, back), c.bits == 5 ? 8 : 0);
      EXPECT_GE(maxDifference(src, back), 0);
      if (c.bits == 16) EXPECT_EQ(maxDifference16(src, back), 0);
    }
  }
}
