// Formats read from files of other programs: the PSD composite, SVG drawings, cursors.
#include <gtest/gtest.h>

#include "TestImages.h"

using namespace ie;
using namespace ie::test;

// Builds PSD files in memory, raw and PackBits, and checks the pixel format, depth and chosen
// pixels for several colour modes. The same b and p serve most loads, so a reader that left old
// values in them would fail the later expectations.
TEST(ReadOnlyFormats, PsdCompositeInEveryMode) {
  const int w = 13, h = 7;
  // Fills one channel in row-major order from a function of x and y; psdFile takes one such plane
  // per channel.
  auto plane = [&](auto f) {
    std::vector<std::uint16_t> p(std::size_t(w * h));
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) p[std::size_t(y * w + x)] = std::uint16_t(f(x, y));
    return p;
  };
  for (bool rle : {false, true}) {
    SCOPED_TRACE(rle ? "PackBits" : "raw");
    TIEBitmap b;
    TIOParams p;
    LoadImageData(psdSample(w, h, rle), b, p);
    EXPECT_EQ(p.FileType, ioPSD);
    EXPECT_EQ(b.PixelFormat(), ie24RGB);
    // The depth counts alpha although the pixel format is 24-bit, because alpha is held beside the
    // colours.
    EXPECT_EQ(p.BitDepth(), 32);
    EXPECT_EQ(b.GetPixel(5, 3), (TRGB{77, 60, 50}));
    EXPECT_EQ(b.Alpha(1, 1), 0);
    EXPECT_EQ(b.Alpha(4, 1), 255);

    // 16-bit grey.
    LoadImageData(psdFile(w, h, 16, 1, {plane([](int x, int y) { return x * 4000 + y; })}, rle), b, p);
    ASSERT_EQ(b.PixelFormat(), ie16g);
    // Column 3 of row 2 is 3 * 4000 + 2 = 12002, which needs both bytes in the right order.
    EXPECT_EQ(reinterpret_cast<const std::uint16_t*>(b.Scanline(2))[3], 12002);
    EXPECT_EQ(p.BitsPerSample, 16);
    EXPECT_EQ(p.SamplesPerPixel, 1);

    // Indexed with its palette; bitmap mode where 1 is black; CMYK stored as 255 - ink.
    QByteArray pal(768, '\0');
    // The palette is planar: 256 reds, then 256 greens, then 256 blues, so index 5 has its green
    // at 261.
    pal[5] = char(200);  // red of index 5
    pal[256 + 5] = char(100);
    LoadImageData(psdFile(w, h, 8, 2, {plane([](int, int) { return 5; })}, rle, pal), b, p);
    EXPECT_EQ(b.PixelFormat(), ie8p);
    EXPECT_EQ(b.GetPixel(0, 0), (TRGB{0, 100, 200}));
    LoadImageData(psdFile(w, h, 1, 0, {plane([](int x, int) { return x == 2; })}, rle), b, p);
    EXPECT_EQ(b.PixelFormat(), ie1g);
    EXPECT_EQ(b.GetPixel(2, 0), (TRGB{0, 0, 0}));
    EXPECT_EQ(b.GetPixel(3, 0), (TRGB{255, 255, 255}));
    TIOParams kp;
    kp.CMYK_Keep = true;  // the file's inks; read as RGB through a profile (CmykProfileTest)
    // With 255 - ink storage, the planes 255, 0, 255, 255 mean no cyan, full magenta, no yellow
    // and no black.
    LoadImageData(psdFile(w, h, 8, 4,
                          {plane([](int, int) { return 255; }), plane([](int, int) { return 0; }),
                           plane([](int, int) { return 255; }), plane([](int, int) { return 255; })},
                          rle),
                  b, kp);
    EXPECT_EQ(b.PixelFormat(), ieCMYK);
    EXPECT_EQ(b.GetPixel(0, 0), (TRGB{255, 0, 255}));  // full magenta ink
  }
}

TEST(ReadOnlyFormats, SvgIsRasterisedAtItsSize) {
  // Must run before the load, as SVG reading needs the GUI application object.
  ensureGuiApp();
  TIEBitmap b;
  TIOParams p;
  LoadImageData(svgFile(), b, p);
  EXPECT_EQ(p.FileType, ioSVG);
  EXPECT_EQ(b.Width(), 20);
  EXPECT_EQ(b.Height(), 10);
  EXPECT_EQ(p.BitDepth(), 32);
  EXPECT_EQ(b.GetPixel(4, 4), (TRGB{0, 0, 255}));
  EXPECT_EQ(b.Alpha(4, 4), 255);
  // Nothing is drawn at this point, so the canvas stays transparent there.
  EXPECT_EQ(b.Alpha(15, 4), 0);
  // A drawing claiming a huge canvas is refused before rendering.
  TIEBitmap big;
  // 60000 x 60000 is 3.6 billion pixels, over 14 GB at four bytes each.
  EXPECT_THROW(
      LoadImageData("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"60000\" height=\"60000\"></svg>", big, p),
      TCodecError);
}

TEST(ReadOnlyFormats, IconsHoldEverySize) {
  std::vector<TIEFrame> frames(3);
  const int sizes[3] = {16, 32, 48};
  for (int i = 0; i < 3; ++i) {
    frames[i].Bitmap = sampleFor(8, 4, sizes[i], sizes[i]);
    frames[i].Params = depthParams(8, 4);
  }
  const QByteArray ico = FindCodec(ioICO)->WriteAll(frames);
  TIOParams hp;
  FindCodec(ioICO)->ReadHeader(ico, hp);
  EXPECT_EQ(hp.ImageCount, 3);
  const auto back = FindCodec(ioICO)->ReadAll(ico);
  ASSERT_EQ(back.size(), 3u);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(maxDifference(frames[i].Bitmap, back[i].Bitmap), 0) << sizes[i];
  // The same images as a cursor.
  QByteArray cur = ico;
  // Byte 2 is the low byte of the header's type field: 1 marks an icon, 2 a cursor.
  cur[2] = 2;
  TIEBitmap b;
  TIOParams p;
  // The index counts from 0, so 1 picks the 32-pixel image.
  p.ImageIndex = 1;
  LoadImageData(cur, b, p);
  EXPECT_EQ(p.FileType, ioCUR);
  EXPECT_EQ(b.Width(), 32);
  EXPECT_EQ(p.ImageCount, 3);
  // Icons larger than 256 pixels are refused.
  EXPECT_THROW(SaveImageData(ioICO, sampleFor(8, 3, 300, 20), depthParams(8, 3)), TCodecError);
}
