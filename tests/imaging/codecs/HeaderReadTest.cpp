// Header reads from files: the same params as the full read, only the bytes the header needs,
// and headers of files cut after the header; reduced decodes for previews; the decode limit on
// files read straight from disk.
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <random>

#include "TestImages.h"

namespace ie::test {
namespace {

// A noisy RGB image: it compresses badly, so even the compressed formats make large files.
TIEBitmap noise(int w, int h) {
  TIEBitmap b(w, h, ie24RGB);
  std::mt19937 rng(7);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w * 3; ++x) b.Scanline(y)[x] = std::uint8_t(rng() >> 24);
  return b;
}

QString writeFile(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes) {
  const QString path = dir.filePath(name);
  QFile f(path);
  EXPECT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(bytes);
  return path;
}

bool throwsCodecError(const std::function<void()>& f) {
  try {
    f();
  } catch (const TCodecError&) {
    return true;
  }
  return false;
}

struct Depth {
  int bits, samples;
};

// The header gives what the full read gives, for every format that can write a file to read.
TEST(HeaderRead, SameParamsAsTheFullReadForEveryFormat) {
  ensureGuiApp();
  QTemporaryDir dir;
  for (const TCodec& c : Codecs()) {
    if (!c.Write) continue;
    for (const Depth d : {Depth{8, 3}, Depth{8, 4}, Depth{8, 1}, Depth{1, 1}}) {
      SCOPED_TRACE(c.Name.toStdString() + " " + std::to_string(d.bits) + "x" + std::to_string(d.samples));
      TIOParams wp = depthParams(d.bits, d.samples);
      wp.DpiX = wp.DpiY = 150;
      const QByteArray bytes = c.Write(sampleFor(d.bits, d.samples, 61, 45), wp);
      const QString path = writeFile(dir, "image." + c.Extensions.front(), bytes);
      TIOParams header, full;
      TIEBitmap b;
      ASSERT_NO_THROW(LoadImageInfo(path, header));
      ASSERT_NO_THROW(LoadImageFile(path, b, full));
      EXPECT_EQ(header.FileType, full.FileType);
      EXPECT_EQ(header.FileType, c.FileType);
      EXPECT_EQ(header.Width, full.Width);
      EXPECT_EQ(header.Height, full.Height);
      EXPECT_EQ(header.Width, b.Width());
      EXPECT_EQ(header.Height, b.Height());
      EXPECT_EQ(header.BitsPerSample, full.BitsPerSample);
      EXPECT_EQ(header.SamplesPerPixel, full.SamplesPerPixel);
      EXPECT_EQ(header.ImageCount, full.ImageCount);
      EXPECT_EQ(header.DpiX, full.DpiX);
      EXPECT_EQ(header.DpiY, full.DpiY);
      EXPECT_EQ(header.JPEG_Quality, full.JPEG_Quality);
    }
  }
}

// Formats whose header sits at the start of the file and is read without the rest. (GIF and
// animated formats count their images by walking the file; TIFF keeps its directory where the
// writer put it, so only the byte count is checked for it; a cut WBMP, whose only signature is a
// size that fits the file, is no WBMP.)
const int kHeaderFirst[] = {ioPNG, ioJPEG, ioBMP, ioPCX, ioTGA, ioPXM};
const int kStreamed[] = {ioPNG, ioJPEG, ioBMP, ioPCX, ioTGA, ioPXM, ioWBMP, ioTIFF};

TEST(HeaderRead, ALargeFileIsNotReadWhole) {
  QTemporaryDir dir;
  const TIEBitmap big = noise(1200, 900);
  for (const int type : kStreamed) {
    const TCodec* c = FindCodec(type);
    ASSERT_NE(c, nullptr);
    SCOPED_TRACE(c->Name.toStdString());
    const Depth d = type == ioWBMP ? Depth{1, 1} : Depth{8, 3};
    const QByteArray bytes = c->Write(big, depthParams(d.bits, d.samples));
    ASSERT_GT(bytes.size(), 100 * 1024);
    const TIESource src = TIESource::File(writeFile(dir, "big." + c->Extensions.front(), bytes));
    TIOParams p;
    ASSERT_NO_THROW(c->ReadHeader(src, p));
    EXPECT_EQ(p.Width, 1200);
    EXPECT_EQ(p.Height, 900);
    EXPECT_LE(src.bytesRead(), 80 * 1024) << "of " << bytes.size();
  }
}

TEST(HeaderRead, AFileCutAfterItsHeaderStillGivesTheHeader) {
  QTemporaryDir dir;
  const TIEBitmap big = noise(700, 500);
  for (const int type : kHeaderFirst) {
    const TCodec* c = FindCodec(type);
    SCOPED_TRACE(c->Name.toStdString());
    const Depth d = type == ioWBMP ? Depth{1, 1} : Depth{8, 3};
    const QByteArray bytes = c->Write(big, depthParams(d.bits, d.samples));
    const QString path = writeFile(dir, "cut." + c->Extensions.front(), bytes.left(bytes.size() / 3));
    TIOParams p;
    ASSERT_NO_THROW(LoadImageInfo(path, p));
    EXPECT_EQ(p.Width, 700);
    EXPECT_EQ(p.Height, 500);
    EXPECT_EQ(p.BitDepth(), d.bits * d.samples);
    TIEBitmap b;
    TIOParams fp;
    EXPECT_TRUE(throwsCodecError([&] { LoadImageFile(path, b, fp); }));
  }
}

// A reduced JPEG decode: at least the box, at most twice it, with the full image's params.
TEST(HeaderRead, PreviewOfAJpegDecodesAReducedImage) {
  QTemporaryDir dir;
  const QByteArray jpeg = SaveImageData(ioJPEG, sampleFor(8, 3, 1600, 1200), depthParams(8, 3));
  const QString path = writeFile(dir, "photo.jpg", jpeg);
  struct Case {
    int boxW, boxH, wantW, wantH;
  };
  for (const Case k : {Case{200, 200, 200, 150}, Case{256, 256, 400, 300}, Case{1600, 1600, 1600, 1200},
                       Case{3000, 3000, 1600, 1200}}) {
    SCOPED_TRACE(std::to_string(k.boxW));
    TIEBitmap b;
    TIOParams p;
    LoadImagePreview(path, k.boxW, k.boxH, b, p);
    EXPECT_EQ(b.Width(), k.wantW);
    EXPECT_EQ(b.Height(), k.wantH);
    EXPECT_EQ(p.Width, 1600);
    EXPECT_EQ(p.Height, 1200);
  }
  // Formats without a reduced decode are reduced after the read, keeping the colours.
  TIEBitmap flat(900, 600, ie24RGB);
  flat.Fill(TColor(0x336699));
  const QString png = writeFile(dir, "flat.png", SaveImageData(ioPNG, flat, depthParams(8, 3)));
  TIEBitmap b;
  TIOParams p;
  LoadImagePreview(png, 200, 200, b, p);
  EXPECT_EQ(b.Width(), 300);
  EXPECT_EQ(b.Height(), 200);
  EXPECT_EQ(b.GetColor(100, 70), TColor(0x336699));
  EXPECT_EQ(p.Width, 900);
}

// The decode limit holds for files that readers take straight from disk.
TEST(HeaderRead, DecodeLimitRefusesFilesReadFromDisk) {
  struct LimitGuard {
    std::int64_t old = DecodeLimit();
    ~LimitGuard() { SetDecodeLimit(old); }
  } guard;
  QTemporaryDir dir;
  for (const int type : kStreamed) {
    const TCodec* c = FindCodec(type);
    SCOPED_TRACE(c->Name.toStdString());
    const QString path =
        writeFile(dir, "limit." + c->Extensions.front(), c->Write(sampleFor(8, 3, 250, 200), depthParams(8, 3)));
    TIEBitmap b;
    TIOParams p;
    SetDecodeLimit(4 << 10);
    EXPECT_TRUE(throwsCodecError([&] { LoadImageFile(path, b, p); }));
    EXPECT_NO_THROW(LoadImageInfo(path, p));
    SetDecodeLimit(guard.old);
    EXPECT_NO_THROW(LoadImageFile(path, b, p));
    EXPECT_EQ(b.Width(), 250);
  }
}

// A writer that streams to the file writes the bytes of its in-memory form.
TEST(HeaderRead, StreamedWriteEqualsTheInMemoryBytes) {
  QTemporaryDir dir;
  for (const TCodec& c : Codecs()) {
    if (!c.WriteTo) continue;
    SCOPED_TRACE(c.Name.toStdString());
    for (const Depth d : {Depth{8, 3}, Depth{8, 1}, Depth{16, 3}, Depth{1, 1}}) {
      const TIEBitmap src = sampleFor(d.bits, d.samples, 700, 40);
      TIOParams wp = depthParams(d.bits, d.samples);
      const QString path = dir.filePath("stream." + c.Extensions.front());
      SaveImageFile(path, src, wp);
      QFile f(path);
      ASSERT_TRUE(f.open(QIODevice::ReadOnly));
      EXPECT_EQ(f.readAll(), SaveImageData(c.FileType, src, depthParams(d.bits, d.samples)));
    }
  }
}

}  // namespace
}  // namespace ie::test
