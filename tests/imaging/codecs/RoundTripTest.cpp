// Every writable format at every depth it holds: write, read back, compare pixels and depth.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <tuple>

#include "TestImages.h"

using namespace ie;
using namespace ie::test;

namespace {

enum class Kind { Palette, Grey, Colour, Cmyk };

struct Case {
  int fileType;
  Kind kind;
  int bits, samples;
  int tolerance;  // largest channel difference allowed (0 = lossless)
  const char* note = "";
  bool interlaced = false;
  bool rle = false;
};

TIEBitmap sourceFor(const Case& c) {
  if (c.kind == Kind::Cmyk) return sampleFor(8, 4, 37, 23, true);
  if (c.kind == Kind::Grey) {
    if (c.bits == 16) return sampleFor(16, 1);
    TIEBitmap b = sampleFor(8, 3).ConvertedTo(ie8g);
    b.RemoveAlphaChannel();
    if (c.bits < 8) {
      const int maxv = (1 << c.bits) - 1;
      for (int y = 0; y < b.Height(); ++y)
        for (int x = 0; x < b.Width(); ++x) {
          std::uint8_t& v = b.Scanline(y)[x];
          v = std::uint8_t(((v * maxv + 127) / 255) * 255 / maxv);
        }
    }
    return b;
  }
  return sampleFor(c.bits, c.samples);
}

const Case kCases[] = {
    {ioPNG, Kind::Palette, 1, 1, 0},
    {ioPNG, Kind::Palette, 2, 1, 0},
    {ioPNG, Kind::Palette, 4, 1, 0},
    {ioPNG, Kind::Palette, 8, 1, 0},
    {ioPNG, Kind::Palette, 8, 1, 0, "interlaced", true},
    {ioPNG, Kind::Grey, 2, 1, 0},
    {ioPNG, Kind::Grey, 4, 1, 0},
    {ioPNG, Kind::Grey, 8, 1, 0},
    {ioPNG, Kind::Grey, 16, 1, 0},
    {ioPNG, Kind::Grey, 8, 2, 0},
    {ioPNG, Kind::Colour, 8, 3, 0},
    {ioPNG, Kind::Colour, 8, 3, 0, "interlaced", true},
    {ioPNG, Kind::Colour, 16, 3, 0},
    {ioPNG, Kind::Colour, 8, 4, 0},
    {ioPNG, Kind::Colour, 16, 4, 0, "interlaced", true},
    {ioJPEG, Kind::Grey, 8, 1, 6},
    {ioJPEG, Kind::Colour, 8, 3, 24},
    {ioJPEG, Kind::Colour, 8, 3, 24, "progressive", true},
    {ioJPEG, Kind::Cmyk, 8, 4, 24},
    {ioBMP, Kind::Palette, 1, 1, 0},
    {ioBMP, Kind::Palette, 4, 1, 0},
    {ioBMP, Kind::Palette, 8, 1, 0},
    {ioBMP, Kind::Palette, 8, 1, 0, "RLE", false, true},
    {ioBMP, Kind::Palette, 4, 1, 0, "RLE", false, true},
    {ioBMP, Kind::Grey, 8, 1, 0},
    {ioBMP, Kind::Colour, 5, 3, 8},
    {ioBMP, Kind::Colour, 8, 3, 0},
    {ioBMP, Kind::Colour, 8, 4, 0},
    {ioGIF, Kind::Palette, 1, 1, 0},
    {ioGIF, Kind::Palette, 4, 1, 0},
    {ioGIF, Kind::Palette, 8, 1, 0},
    {ioTIFF, Kind::Palette, 1, 1, 0},
    {ioTIFF, Kind::Palette, 4, 1, 0},
    {ioTIFF, Kind::Palette, 8, 1, 0},
    {ioTIFF, Kind::Grey, 4, 1, 0},
    {ioTIFF, Kind::Grey, 8, 1, 0},
    {ioTIFF, Kind::Grey, 16, 1, 0},
    {ioTIFF, Kind::Grey, 8, 2, 0},
    {ioTIFF, Kind::Colour, 8, 3, 0},
    {ioTIFF, Kind::Colour, 16, 3, 0},
    {ioTIFF, Kind::Colour, 8, 4, 0},
    {ioTIFF, Kind::Colour, 16, 4, 0},
    {ioTIFF, Kind::Cmyk, 8, 4, 0},
    {ioICO, Kind::Palette, 4, 1, 0},
    {ioICO, Kind::Palette, 8, 1, 0},
    {ioICO, Kind::Colour, 8, 3, 0},
    {ioICO, Kind::Colour, 8, 4, 0},
    {ioPCX, Kind::Palette, 1, 1, 0},
    {ioPCX, Kind::Palette, 4, 1, 0},
    {ioPCX, Kind::Palette, 8, 1, 0},
    {ioPCX, Kind::Colour, 8, 3, 0},
    {ioPCX, Kind::Colour, 8, 4, 0},
    {ioTGA, Kind::Palette, 8, 1, 0},
    {ioTGA, Kind::Grey, 8, 1, 0},
    {ioTGA, Kind::Grey, 8, 2, 0},
    {ioTGA, Kind::Colour, 5, 3, 8},
    {ioTGA, Kind::Colour, 8, 3, 0},
    {ioTGA, Kind::Colour, 8, 4, 0},
    {ioPXM, Kind::Palette, 1, 1, 0},
    {ioPXM, Kind::Grey, 8, 1, 0},
    {ioPXM, Kind::Grey, 16, 1, 0},
    {ioPXM, Kind::Colour, 8, 3, 0},
    {ioPXM, Kind::Colour, 16, 3, 0},
    {ioWBMP, Kind::Palette, 1, 1, 0},
    {ioWEBP, Kind::Colour, 8, 3, 0, "lossless", true},
    {ioWEBP, Kind::Colour, 8, 4, 0, "lossless", true},
    {ioWEBP, Kind::Colour, 8, 3, 40},
    {ioJP2, Kind::Grey, 8, 1, 0},
    {ioJP2, Kind::Grey, 16, 1, 0},
    {ioJP2, Kind::Grey, 8, 2, 0},
    {ioJP2, Kind::Colour, 8, 3, 0},
    {ioJP2, Kind::Colour, 16, 3, 0},
    {ioJP2, Kind::Colour, 8, 4, 0},
    {ioJ2K, Kind::Colour, 8, 3, 0},
    {ioJ2K, Kind::Colour, 8, 4, 0},
    {ioHEIF, Kind::Colour, 8, 3, 40},
    {ioHEIF, Kind::Colour, 8, 4, 40},
    {ioAVIF, Kind::Colour, 8, 3, 40},
    {ioAVIF, Kind::Colour, 8, 4, 40},
};

}  // namespace

TEST(CodecRoundTrip, EveryFormatAndDepth) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  for (const Case& c : kCases) {
    const TCodec* codec = FindCodec(c.fileType);
    if (!codec) continue;  // format not built into this configuration
    SCOPED_TRACE(QString("%1 %2x%3 %4").arg(codec->Name).arg(c.bits).arg(c.samples).arg(c.note).toStdString());
    const TIEBitmap src = sourceFor(c);
    TIOParams wp = depthParams(c.bits, c.samples);
    wp.PNG_Interlaced = c.interlaced;
    wp.JPEG_Progressive = c.interlaced;
    wp.JPEG_Quality = 95;
    wp.BMP_RLE = c.rle;
    wp.WEBP_Lossless = c.interlaced;
    if (!codec->Write) continue;  // read-only in this configuration
    QByteArray bytes;
    ASSERT_NO_THROW(bytes = SaveImageData(c.fileType, src, wp));
    TIEBitmap back;
    TIOParams rp;
    rp.CMYK_Keep = true;  // the CMYK pixels as written (read as RGB through a profile otherwise)
    ASSERT_NO_THROW(LoadImageData(bytes, back, rp));
    EXPECT_EQ(rp.FileType, c.fileType);
    EXPECT_EQ(rp.Width, src.Width());
    EXPECT_EQ(rp.Height, src.Height());
    EXPECT_EQ(rp.BitsPerSample, c.bits);
    EXPECT_EQ(rp.SamplesPerPixel, c.samples);
    EXPECT_LE(maxDifference(src, back), c.tolerance);
    EXPECT_GE(maxDifference(src, back), 0);
    if (c.bits == 16 && c.kind != Kind::Palette) EXPECT_EQ(maxDifference16(src, back), 0);
    TIOParams hp;
    codec->ReadHeader(bytes, hp);
    EXPECT_EQ(hp.Width, src.Width());
    EXPECT_EQ(hp.BitDepth(), c.bits * c.samples);
    if (c.fileType == ioPNG) EXPECT_EQ(rp.PNG_Interlaced, c.interlaced);
    if (c.fileType == ioJPEG) EXPECT_EQ(rp.JPEG_Progressive, c.interlaced);
    if (c.fileType == ioWEBP) EXPECT_EQ(rp.WEBP_Lossless, c.interlaced);
    // From a file, which readers may decode as they read it (PNG does): the same picture.
    QFile f(dir.filePath("round." + codec->Extensions.front()));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size());
    f.close();
    // Both ways a file is read: whole, and (with no file counted small) as it is read.
    for (std::int64_t wholeLimit : {std::int64_t(256) << 20, std::int64_t(0)}) {
      SCOPED_TRACE(wholeLimit);
      const std::int64_t saved = WholeFileReadLimit();
      SetWholeFileReadLimit(wholeLimit);
      TIEBitmap fromFile;
      TIOParams fp;
      fp.CMYK_Keep = true;
      EXPECT_NO_THROW(LoadImageFile(f.fileName(), fromFile, fp));
      SetWholeFileReadLimit(saved);
      EXPECT_EQ(fromFile.PixelFormat(), back.PixelFormat());
      EXPECT_EQ(maxDifference(fromFile, back), 0);
      if (c.bits == 16 && c.kind != Kind::Palette) EXPECT_EQ(maxDifference16(fromFile, back), 0);
      EXPECT_EQ(fromFile.HasAlphaChannel(), back.HasAlphaChannel());
      EXPECT_EQ(fp.BitDepth(), rp.BitDepth());
    }
  }
}

TEST(CodecRoundTrip, DepthIsConvertedToWhatTheParamsAsk) {
  // A colour image written at 8 bits with one sample becomes a palette image, at 1 bit bilevel,
  // at 32 bits RGBA; a grey image at 8 x 1 stays grey.
  const TIEBitmap colour = sampleFor(8, 3);
  struct Want {
    int bits, samples;
    TIEPixelFormat pf;
  };
  for (const Want w : {Want{8, 1, ie8p}, Want{1, 1, ie1g}, Want{8, 4, ie24RGB}, Want{16, 3, ie48RGB}}) {
    TIEBitmap back;
    TIOParams rp;
    LoadImageData(SaveImageData(ioPNG, colour, depthParams(w.bits, w.samples)), back, rp);
    EXPECT_EQ(back.PixelFormat(), w.pf) << w.bits << "x" << w.samples;
    EXPECT_EQ(rp.BitDepth(), w.bits * w.samples);
  }
  TIEBitmap grey = colour.ConvertedTo(ie8g), back;
  TIOParams rp;
  LoadImageData(SaveImageData(ioPNG, grey, depthParams(8, 1)), back, rp);
  EXPECT_EQ(back.PixelFormat(), ie8g);
  EXPECT_EQ(maxDifference(grey, back), 0);
}

TEST(CodecRoundTrip, JpegQualityIsEstimatedFromTheFile) {
  const TIEBitmap src = sampleFor(8, 3);
  for (int q : {30, 75, 90, 100}) {
    TIOParams wp;
    wp.JPEG_Quality = q;
    TIOParams hp;
    FindCodec(ioJPEG)->ReadHeader(SaveImageData(ioJPEG, src, wp), hp);
    EXPECT_EQ(hp.JPEG_Quality, q);
  }
}

TEST(CodecRoundTrip, PaletteTransparencySurvives) {
  TIEBitmap src = sampleFor(4, 1);
  for (int x = 0; x < src.Width(); ++x) src.SetAlpha(x, 3, 0);
  for (int ft : {ioPNG}) {
    TIEBitmap back;
    TIOParams rp;
    LoadImageData(SaveImageData(ft, src, depthParams(8, 1)), back, rp);
    EXPECT_EQ(back.Alpha(5, 3), 0);
    EXPECT_EQ(back.Alpha(5, 4), 255);
    EXPECT_EQ(back.GetPixel(5, 4), src.GetPixel(5, 4));
  }
}

TEST(CodecRoundTrip, BmpRleRunsAndLiteralsMix) {
  // Runs of 1 to 300 pixels (longer than one packet) beside literal stretches.
  TIEBitmap src(700, 9, ie8p);
  src.Palette().clear();
  for (int i = 0; i < 16; ++i) src.Palette().push_back(TRGB{std::uint8_t(i * 16), std::uint8_t(255 - i * 9), 7});
  for (int y = 0; y < src.Height(); ++y) {
    int x = 0, len = 1 + y, v = y;
    while (x < src.Width()) {
      for (int k = 0; k < len && x < src.Width(); ++k)
        src.Scanline(y)[x++] = std::uint8_t((v + (len < 3 ? k : 0)) % 16);
      v += 5;
      len = len * 3 % 301 + 1;
    }
  }
  for (int bits : {4, 8}) {
    TIOParams wp = depthParams(bits, 1);
    wp.BMP_RLE = true;
    const QByteArray rle = SaveImageData(ioBMP, src, wp);
    wp.BMP_RLE = false;
    EXPECT_LT(rle.size(), SaveImageData(ioBMP, src, wp).size()) << bits;
    TIEBitmap back;
    TIOParams rp;
    LoadImageData(rle, back, rp);
    EXPECT_EQ(maxDifference(src, back), 0) << bits;
    EXPECT_TRUE(rp.BMP_RLE);
  }
}

TEST(CodecRoundTrip, TinyAndThinImages) {
  // 1 x 1, one row, one column: row padding and tiny-image limits of every writer.
  ensureGuiApp();  // SVG reads need it
  for (const TCodec& c : Codecs()) {
    if (!c.Write) continue;
    const bool lossy = c.FileType == ioJPEG || c.FileType == ioHEIF || c.FileType == ioAVIF || c.FileType == ioWEBP ||
                       c.FileType == ioWBMP;
    for (const QSize size : {QSize(1, 1), QSize(33, 1), QSize(1, 17), QSize(9, 3)}) {
      SCOPED_TRACE(QString("%1 %2x%3").arg(c.Name).arg(size.width()).arg(size.height()).toStdString());
      const TIEBitmap src = sampleFor(8, 3, size.width(), size.height());
      TIOParams wp = depthParams(8, 3);
      wp.JPEG_Quality = 100;
      QByteArray bytes;
      ASSERT_NO_THROW(bytes = c.Write(src, wp));
      TIEBitmap back;
      TIOParams rp;
      ASSERT_NO_THROW(c.Read(bytes, back, rp));
      EXPECT_EQ(back.Width(), size.width());
      EXPECT_EQ(back.Height(), size.height());
      if (!lossy) EXPECT_EQ(maxDifference(src, back), 0);
    }
  }
}

TEST(CodecRoundTrip, ManyColoursAreReducedToAFittingPalette) {
  // A smooth colour image with thousands of colours written as GIF (256 colours) and as a
  // 16-colour BMP: the palette follows the image, so the mean error stays small.
  TIEBitmap src(96, 64, ie24RGB);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 96; ++x)
      src.Pixels(x, y) = TRGB{std::uint8_t(40 + x), std::uint8_t(90 + y * 2), std::uint8_t(200 - x)};
  struct Case {
    int fileType, bits;
    double meanLimit;
  };
  for (const Case c : {Case{ioGIF, 8, 3.0}, Case{ioBMP, 4, 12.0}}) {
    TIEBitmap back;
    TIOParams rp;
    LoadImageData(SaveImageData(c.fileType, src, depthParams(c.bits, 1)), back, rp);
    double sum = 0;
    for (int y = 0; y < 64; ++y)
      for (int x = 0; x < 96; ++x) {
        const TRGB a = src.GetPixel(x, y), b = back.GetPixel(x, y);
        sum += std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
      }
    const double mean = sum / (96 * 64 * 3);
    EXPECT_LT(mean, c.meanLimit) << c.fileType;
    EXPECT_EQ(rp.BitsPerSample, c.bits);
  }
}

// Palette and grey images with graded alpha (0, 85, 170, 255, as palette transparency holds it)
// keep every alpha level in each format that holds alpha: PNG as a full transparency table,
// the others as RGBA or grey with alpha.
TEST(CodecRoundTrip, GradedAlphaOfPaletteAndGreyImagesIsKept) {
  const std::uint8_t levels[4] = {0, 85, 170, 255};
  TIEBitmap pal = sampleFor(4, 1, 16, 8);
  TIEBitmap grey(16, 8, ie8g);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 16; ++x) {
      pal.SetAlpha(x, y, levels[(x / 4 + y) % 4]);
      grey.Scanline(y)[x] = std::uint8_t(x * 16 + y);
      grey.SetAlpha(x, y, levels[(x + y / 2) % 4]);
    }
  struct Alpha {
    const char* name;
    const TIEBitmap* src;
    int bits, samples;
  };
  const Alpha sources[] = {{"palette", &pal, 8, 1}, {"palette 4-bit", &pal, 4, 1}, {"grey", &grey, 8, 2}};
  for (int ft : {ioPNG, ioTIFF, ioBMP, ioTGA})
    for (const Alpha& a : sources) {
      SCOPED_TRACE(QString("%1 %2").arg(FindCodec(ft)->Name, a.name).toStdString());
      TIEBitmap back;
      TIOParams rp;
      ASSERT_NO_THROW(LoadImageData(SaveImageData(ft, *a.src, depthParams(a.bits, a.samples)), back, rp));
      ASSERT_TRUE(back.HasAlphaChannel());
      EXPECT_EQ(maxDifference(*a.src, back), 0);
      if (ft == ioPNG && a.samples == 1) {
        EXPECT_EQ(back.PixelFormat(), ie8p);
        EXPECT_EQ(rp.BitsPerSample, 8);  // 64 pairs of colour and alpha need 8 bits
      }
    }
}

// A full 256-colour palette whose last entry is transparent fits a palette file as it is: no
// colour is moved by a reduction to make room for the transparent index.
TEST(CodecRoundTrip, FullPaletteWithATransparentIndexIsWrittenExactly) {
  TIEBitmap src = sampleFor(8, 1, 64, 8);
  for (int y = 0; y < src.Height(); ++y)
    for (int x = 0; x < src.Width(); ++x) src.SetAlpha(x, y, src.Scanline(y)[x] == 255 ? 0 : 255);
  TIEBitmap back;
  TIOParams rp;
  ASSERT_NO_THROW(LoadImageData(SaveImageData(ioPNG, src, depthParams(8, 1)), back, rp));
  EXPECT_EQ(back.PixelFormat(), ie8p);
  EXPECT_EQ(maxDifference(src, back), 0);
}

// An image that fits a palette file with one transparent index is written with its own palette
// (entries and indices unchanged) or, for RGB, its exact colours: no pixel is moved by a
// reduction, through PNG and GIF, and again when the file read back is written once more.
TEST(CodecRoundTrip, ImagesThatFitTheirPaletteAreWrittenExactly) {
  auto fullPalette = [](int transparentIndex) {
    TIEBitmap b = sampleFor(8, 1, 61, 37);  // 2257 pixels over 256 entries
    for (int y = 0; y < b.Height(); ++y)
      for (int x = 0; x < b.Width(); ++x) b.SetAlpha(x, y, b.Scanline(y)[x] == transparentIndex ? 0 : 255);
    return b;
  };
  // 255 opaque colours and transparent pixels of a 256th colour.
  TIEBitmap rgb = fullPalette(7).ConvertedTo(ie24RGB);
  struct Case {
    const char* name;
    TIEBitmap src;
    bool keepsIndices;
  } cases[] = {{"transparent index 0", fullPalette(0), true},
               {"transparent index 7", fullPalette(7), true},
               {"transparent index 255", fullPalette(255), true},
               {"RGB with 255 opaque colours", rgb, false}};
  for (int type : {ioPNG, ioGIF})
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (type == ioPNG ? " PNG" : " GIF"));
      TIEBitmap once, twice;
      TIOParams p1, p2;
      ASSERT_NO_THROW(LoadImageData(SaveImageData(type, c.src, depthParams(8, 1)), once, p1));
      EXPECT_EQ(maxDifference(c.src, once), 0);
      ASSERT_NO_THROW(LoadImageData(SaveImageData(type, once, p1), twice, p2));
      EXPECT_EQ(maxDifference(c.src, twice), 0);
      if (c.keepsIndices) {
        ASSERT_EQ(twice.PixelFormat(), ie8p);
        int moved = 0;
        for (int y = 0; y < c.src.Height(); ++y)
          for (int x = 0; x < c.src.Width(); ++x)
            if (c.src.Alpha(x, y) && twice.Scanline(y)[x] != c.src.Scanline(y)[x]) ++moved;
        EXPECT_EQ(moved, 0);
      }
    }
}

// .avif holds AV1 pictures and .heic HEVC ones: the coding configuration box of each, never the
// other's.
TEST(CodecRoundTrip, AvifIsCodedAsAv1AndHeicAsHevc) {
  const TIEBitmap src = sampleFor(8, 3, 16, 16);
  for (auto [type, own, other] : {std::tuple{ioAVIF, "av1C", "hvcC"}, std::tuple{ioHEIF, "hvcC", "av1C"}}) {
    SCOPED_TRACE(own);
    const QByteArray bytes = SaveImageData(type, src, depthParams(8, 3));
    EXPECT_TRUE(bytes.contains(own));
    EXPECT_FALSE(bytes.contains(other));
    TIEBitmap back;
    TIOParams p;
    LoadImageData(bytes, back, p);
    EXPECT_EQ(p.FileType, type);
    EXPECT_EQ(back.Width(), 16);
  }
}

// 16-bit alpha beside 16-bit colour: a 16-bit PSD (hand-built, RGB and grey) is read with every
// alpha value as it stands (4229 stays 4229, not 4112), and PNG and TIFF keep them through a
// write and a read. An edit of the 8-bit channel is what the 16-bit alpha then shows.
TEST(CodecRoundTrip, SixteenBitAlphaIsKeptWithSixteenBitColour) {
  const int w = 5, h = 3;
  const std::uint16_t alphas[] = {0, 4229, 32768, 65000, 65535};
  for (int mode : {3, 1}) {  // RGB, grey
    SCOPED_TRACE(mode == 3 ? "RGB" : "grey");
    const int colours = mode == 3 ? 3 : 1;
    std::vector<std::vector<std::uint16_t>> planes(std::size_t(colours + 1), std::vector<std::uint16_t>(w * h));
    for (int i = 0; i < w * h; ++i) {
      for (int c = 0; c < colours; ++c) planes[std::size_t(c)][std::size_t(i)] = std::uint16_t(i * 4001 + c * 77);
      planes[std::size_t(colours)][std::size_t(i)] = alphas[i % w];
    }
    TIEBitmap src;
    TIOParams sp;
    LoadImageData(psdFile(w, h, 16, mode, planes, false), src, sp);
    ASSERT_TRUE(src.HasAlphaChannel16());
    EXPECT_EQ(src.Alpha16(1, 0), 4229);
    EXPECT_EQ(src.Alpha(1, 0), 16);
    for (int type : {ioPNG, ioTIFF}) {
      SCOPED_TRACE(type == ioPNG ? "PNG" : "TIFF");
      TIEBitmap back;
      TIOParams bp;
      LoadImageData(SaveImageData(type, src, sp), back, bp);
      EXPECT_EQ(bp.BitsPerSample, 16);
      EXPECT_EQ(back.PixelFormat(), src.PixelFormat());
      EXPECT_EQ(maxDifference16(src, back), 0);
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) EXPECT_EQ(back.Alpha16(x, y), alphas[x]) << x << "," << y;
    }
    // The 8-bit channel edited: its value counts where it no longer matches.
    TIEBitmap edited = src;
    edited.SetAlpha(1, 0, 200);
    TIEBitmap back;
    TIOParams bp;
    LoadImageData(SaveImageData(ioPNG, edited, sp), back, bp);
    EXPECT_EQ(back.Alpha16(1, 0), 200 * 257);
    EXPECT_EQ(back.Alpha16(2, 0), 32768);
    // Writers of 8-bit alpha get the 8-bit channel.
    LoadImageData(SaveImageData(ioPNG, src, depthParams(8, colours + 1)), back, bp);
    EXPECT_FALSE(back.HasAlphaChannel16());
    EXPECT_EQ(back.Alpha(1, 0), 16);
  }
}

// Writers whose files hold fewer bits than the picture reduce it first: 16-bit grey and 48-bit
// colour become 8-bit levels in GIF, PCX, ICO and TGA (no "out of memory" from a 65536-level
// palette), as close as 8 bits can be.
TEST(CodecRoundTrip, DeepPicturesAreReducedForShallowWriters) {
  for (int type : {ioGIF, ioPCX, ioICO, ioTGA})
    for (int samples : {1, 3}) {
      SCOPED_TRACE(std::to_string(type) + " samples " + std::to_string(samples));
      const TIEBitmap src = sampleFor(16, samples, 32, 32);
      TIEBitmap back;
      TIOParams p;
      ASSERT_NO_THROW(LoadImageData(SaveImageData(type, src, depthParams(16, samples)), back, p));
      ASSERT_EQ(back.Width(), 32);
      // Grey fits 256 levels, each sample by its high byte as the picture shows it (GetPixel);
      // colour is reduced to a palette where the format has only one.
      if (samples == 1) EXPECT_EQ(maxDifference(src, back), 0);
    }
}
