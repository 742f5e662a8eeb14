// Files holding several images: GIF frames and TIFF pages through LoadAllImages / SaveAllImages,
// and GIF frames composed with their disposal and transparency.
#include <gif_lib.h>
#include <gtest/gtest.h>
#include <tiffio.h>

#include <QTemporaryDir>

#include "TestImages.h"

using namespace ie;
using namespace ie::test;

namespace {
std::vector<TIEFrame> threeFrames() {
  std::vector<TIEFrame> frames(3);
  const TColor colours[3] = {clRed, clLime, clBlue};
  for (int i = 0; i < 3; ++i) {
    frames[i].Bitmap.Allocate(20, 12, ie24RGB);
    frames[i].Bitmap.Fill(colours[i]);
    frames[i].Bitmap.FillRect(QRect(i * 5, 2, 4, 4), clWhite);
    frames[i].Params.BitsPerSample = 8;
    frames[i].Params.SamplesPerPixel = i == 2 ? 1 : 3;
    frames[i].Params.GIF_DelayTime = 10 * (i + 1);
    frames[i].Params.WEBP_Lossless = true;
  }
  return frames;
}

extern "C" int toByteArray(GifFileType* g, const GifByteType* d, int n) {
  static_cast<QByteArray*>(g->UserData)->append(reinterpret_cast<const char*>(d), n);
  return n;
}

// A 4 x 4 GIF: frame 1 red over the screen; frame 2 a 2 x 2 blue square at (1, 1), disposed to
// background; frame 3 one green pixel at (0, 0) with index 0 transparent elsewhere in its 2 x 1 rect.
QByteArray composedGif() {
  QByteArray out;
  int err = 0;
  GifFileType* g = EGifOpen(&out, toByteArray, &err);
  GifColorType cols[4] = {{0, 0, 0}, {255, 0, 0}, {0, 0, 255}, {0, 255, 0}};
  ColorMapObject* map = GifMakeMapObject(4, cols);
  EGifSetGifVersion(g, true);
  EGifPutScreenDesc(g, 4, 4, 2, 0, map);
  auto frame = [&](int l, int t, int w, int h, int disposal, int transparent, std::vector<GifPixelType> px) {
    GraphicsControlBlock gcb{};
    gcb.DisposalMode = disposal;
    gcb.TransparentColor = transparent;
    GifByteType ext[4];
    EGifPutExtension(g, GRAPHICS_EXT_FUNC_CODE, int(EGifGCBToExtension(&gcb, ext)), ext);
    EGifPutImageDesc(g, l, t, w, h, false, nullptr);
    for (int y = 0; y < h; ++y) EGifPutLine(g, px.data() + y * w, w);
  };
  frame(0, 0, 4, 4, DISPOSE_DO_NOT, NO_TRANSPARENT_COLOR, std::vector<GifPixelType>(16, 1));
  frame(1, 1, 2, 2, DISPOSE_BACKGROUND, NO_TRANSPARENT_COLOR, std::vector<GifPixelType>(4, 2));
  frame(0, 0, 2, 1, DISPOSE_DO_NOT, 0, {3, 0});
  EGifCloseFile(g, &err);
  GifFreeMapObject(map);
  return out;
}
}  // namespace

TEST(MultiImage, ThreeFramesRoundTrip) {
  QTemporaryDir dir;
  for (const char* ext : {"gif", "tif", "webp"}) {
    if (!FindCodecByExtension(ext)) continue;
    SCOPED_TRACE(ext);
    const QString name = dir.filePath(QString("three.") + ext);
    const auto frames = threeFrames();
    ASSERT_NO_THROW(SaveAllImages(name, frames));
    EXPECT_EQ(ImageCountOf(name), 3);
    const auto back = LoadAllImages(name);
    ASSERT_EQ(back.size(), 3u);
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(maxDifference(frames[i].Bitmap, back[i].Bitmap), 0) << i;
      EXPECT_EQ(back[i].Params.ImageIndex, i);
      EXPECT_EQ(back[i].Params.ImageCount, 3);
      if (QString(ext) != "tif") EXPECT_EQ(back[i].Params.GIF_DelayTime, 10 * (i + 1));
    }
    // Reading one image of the file picks it by ImageIndex.
    TIEBitmap b;
    TIOParams p;
    p.ImageIndex = 2;
    LoadImageFile(name, b, p);
    EXPECT_EQ(b.GetPixel(0, 0), TColor2TRGB(clBlue));
    EXPECT_EQ(p.ImageCount, 3);
    EXPECT_EQ(p.ImageIndex, 2);
  }
}

TEST(MultiImage, GifFramesAreComposedAsShown) {
  const QByteArray gif = composedGif();
  const auto frames = FindCodec(ioGIF)->ReadAll(gif);
  ASSERT_EQ(frames.size(), 3u);
  const TRGB red{0, 0, 255}, blue{255, 0, 0}, green{0, 255, 0};
  EXPECT_EQ(frames[1].Bitmap.GetPixel(0, 0), red);
  EXPECT_EQ(frames[1].Bitmap.GetPixel(1, 1), blue);
  EXPECT_EQ(frames[1].Bitmap.GetPixel(2, 2), blue);
  EXPECT_EQ(frames[1].Bitmap.GetPixel(3, 3), red);
  // Frame 2's square was disposed to background (transparent); frame 3 draws one green pixel
  // and its transparent pixel at (1, 0) leaves the red beneath.
  const TIEBitmap& f3 = frames[2].Bitmap;
  EXPECT_EQ(f3.GetPixel(0, 0), green);
  EXPECT_EQ(f3.GetPixel(1, 0), red);
  EXPECT_EQ(f3.Alpha(1, 0), 255);
  EXPECT_EQ(f3.Alpha(1, 1), 0);
  EXPECT_EQ(f3.Alpha(2, 2), 0);
  EXPECT_EQ(f3.Alpha(3, 3), 255);
  EXPECT_EQ(f3.GetPixel(3, 3), red);
  TIOParams hp;
  FindCodec(ioGIF)->ReadHeader(gif, hp);
  EXPECT_EQ(hp.ImageCount, 3);
  EXPECT_EQ(hp.BitsPerSample, 2);
}

// Composed frames written again (--all-frames) come back as composed: a frame of four colours, a
// black and white one and one with transparent pixels over an opaque frame, each at its own depth
// and with its transparency, through GIF, TIFF and WebP.
TEST(MultiImage, ComposedFramesAreWrittenAsComposed) {
  std::vector<TIEFrame> frames = FindCodec(ioGIF)->ReadAll(composedGif());
  ASSERT_EQ(frames.size(), 3u);
  TIEFrame bw;
  bw.Bitmap.Allocate(4, 4, ie1g);
  for (int y = 0; y < 4; ++y) bw.Bitmap.Scanline(y)[0] = std::uint8_t(y % 2 ? 0xA0 : 0x50);
  bw.Params.BitsPerSample = 1;
  bw.Params.SamplesPerPixel = 1;
  frames.insert(frames.begin() + 1, bw);
  QTemporaryDir dir;
  for (const char* ext : {"gif", "tif", "webp"}) {
    SCOPED_TRACE(ext);
    const QString path = dir.filePath(QString("again.") + ext);
    std::vector<TIEFrame> out = frames;
    for (TIEFrame& f : out) f.Params.WEBP_Lossless = true;
    SaveAllImages(path, out);
    const std::vector<TIEFrame> back = LoadAllImages(path);
    ASSERT_EQ(back.size(), frames.size());
    for (std::size_t i = 0; i < frames.size(); ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(maxDifference(frames[i].Bitmap, back[i].Bitmap), 0);
    }
  }
}

TEST(MultiImage, TiffCompressionsRoundTrip) {
  const TIEBitmap src = sampleFor(8, 3);
  struct C {
    int code;
    int tol;
  };
  for (C c : {C{1, 0}, C{5, 0}, C{8, 0}, C{32773, 0}, C{7, 24}}) {
    TIOParams wp = depthParams(8, 3);
    wp.TIFF_Compression = c.code;
    wp.JPEG_Quality = 95;
    TIEBitmap back;
    TIOParams rp;
    LoadImageData(SaveImageData(ioTIFF, src, wp), back, rp);
    EXPECT_LE(maxDifference(src, back), c.tol) << c.code;
    EXPECT_EQ(rp.TIFF_Compression, c.code);
  }
}

TEST(MultiImage, TiffFloatGreyIsRead) {
  // A 32-bit floating-point grey page written directly with libtiff.
  QTemporaryDir dir;
  const QString name = dir.filePath("float.tif");
  TIFF* t = TIFFOpen(name.toLocal8Bit().constData(), "w");
  ASSERT_TRUE(t);
  TIFFSetField(t, TIFFTAG_IMAGEWIDTH, 4u);
  TIFFSetField(t, TIFFTAG_IMAGELENGTH, 2u);
  TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 32);
  TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 1);
  TIFFSetField(t, TIFFTAG_SAMPLEFORMAT, SAMPLEFORMAT_IEEEFP);
  TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK);
  TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
  float row[4] = {0.0f, 0.25f, 0.5f, 1.0f};
  for (std::uint32_t y = 0; y < 2; ++y) TIFFWriteScanline(t, row, y, 0);
  TIFFClose(t);
  TIEBitmap b;
  TIOParams p;
  LoadImageFile(name, b, p);
  ASSERT_EQ(b.PixelFormat(), ie32f);
  EXPECT_FLOAT_EQ(reinterpret_cast<const float*>(b.Scanline(1))[1], 0.25f);
  EXPECT_EQ(p.BitsPerSample, 32);
  EXPECT_EQ(p.SamplesPerPixel, 1);
}

TEST(MultiImage, TiffOrientationIsApplied) {
  // A 3 x 2 picture stored with each orientation, in rows of RGB (read row by row) and in
  // separate planes (read through libtiff's RGBA interface): the first stored pixel lands in the
  // corner the orientation names, the second beside it along the shown row or column.
  QTemporaryDir dir;
  const int sw = 3, sh = 2;
  auto colour = [](int x, int y) { return TRGB{std::uint8_t(40 * x), std::uint8_t(100 * y), std::uint8_t(7)}; };
  for (bool planes : {false, true})
    for (int o = 1; o <= 8; ++o) {
      SCOPED_TRACE(QString("orientation %1%2").arg(o).arg(planes ? " planes" : "").toStdString());
      const QString name = dir.filePath(QString("o%1%2.tif").arg(o).arg(planes));
      TIFF* t = TIFFOpen(name.toLocal8Bit().constData(), "w");
      ASSERT_TRUE(t);
      TIFFSetField(t, TIFFTAG_IMAGEWIDTH, std::uint32_t(sw));
      TIFFSetField(t, TIFFTAG_IMAGELENGTH, std::uint32_t(sh));
      TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 8);
      TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 3);
      TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
      TIFFSetField(t, TIFFTAG_PLANARCONFIG, planes ? PLANARCONFIG_SEPARATE : PLANARCONFIG_CONTIG);
      TIFFSetField(t, TIFFTAG_ORIENTATION, std::uint16_t(o));
      // Planes are written one after the other, each row by row.
      for (int s = 0; s < (planes ? 3 : 1); ++s)
        for (int y = 0; y < sh; ++y) {
          std::uint8_t row[3 * sw], plane[sw];
          for (int x = 0; x < sw; ++x) {
            const TRGB c = colour(x, y);
            row[3 * x] = c.r;
            row[3 * x + 1] = c.g;
            row[3 * x + 2] = c.b;
            plane[x] = row[3 * x + s];
          }
          TIFFWriteScanline(t, planes ? plane : row, std::uint32_t(y), std::uint16_t(s));
        }
      TIFFClose(t);
      TIEBitmap b;
      TIOParams p;
      ASSERT_NO_THROW(LoadImageFile(name, b, p));
      const bool turned = o >= 5;
      const int W = turned ? sh : sw, H = turned ? sw : sh;
      ASSERT_EQ(b.Width(), W);
      ASSERT_EQ(b.Height(), H);
      EXPECT_EQ(p.Width, W);
      EXPECT_EQ(p.Height, H);
      // Where stored pixels (0, 0) and (1, 0) are shown.
      const int first[9][2] = {{},     {0, 0},     {W - 1, 0},     {W - 1, H - 1}, {0, H - 1},
                               {0, 0}, {W - 1, 0}, {W - 1, H - 1}, {0, H - 1}};
      const int second[9][2] = {{},     {1, 0},     {W - 2, 0},     {W - 2, H - 1}, {1, H - 1},
                                {0, 1}, {W - 1, 1}, {W - 1, H - 2}, {0, H - 2}};
      EXPECT_EQ(b.GetPixel(first[o][0], first[o][1]), colour(0, 0));
      EXPECT_EQ(b.GetPixel(second[o][0], second[o][1]), colour(1, 0));
      TIOParams hp;
      LoadImageInfo(name, hp);
      EXPECT_EQ(hp.Width, W);
    }
}
