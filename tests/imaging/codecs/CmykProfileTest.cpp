// CMYK JPEG and TIFF pictures are read as RGB through their embedded profile, else the standard
// CMYK profile, as lcms2 itself converts them; CMYK_Keep keeps the file's CMYK pixels.
#include <gtest/gtest.h>
#include <lcms2.h>

#include <QFile>
#include <QTemporaryDir>

#include "TestImages.h"
#include "imaging/core/ColourProfiles.h"

using namespace ie;

namespace {

QByteArray fileBytes(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Inks across the range, with pure and rich blacks and paper white.
TIEBitmap inks() {
  TIEBitmap b(24, 12, ieCMYK);
  for (int y = 0; y < b.Height(); ++y)
    for (int x = 0; x < b.Width(); ++x) {
      std::uint8_t* p = b.Scanline(y) + 4 * x;
      p[0] = std::uint8_t(x * 11);
      p[1] = std::uint8_t(y * 23);
      p[2] = std::uint8_t((x * y * 7) & 255);
      p[3] = std::uint8_t(x < 2 ? 0 : (x + y) * 5);
    }
  return b;
}

// lcms2's own conversion of the CMYK pixels to sRGB (perceptual, black point compensation).
TIEBitmap reference(const TIEBitmap& cmyk, const QByteArray& icc) {
  cmsHPROFILE in = cmsOpenProfileFromMem(icc.constData(), cmsUInt32Number(icc.size()));
  cmsHPROFILE out = cmsCreate_sRGBProfile();
  cmsHTRANSFORM t =
      cmsCreateTransform(in, TYPE_CMYK_8, out, TYPE_RGB_8, INTENT_PERCEPTUAL, cmsFLAGS_BLACKPOINTCOMPENSATION);
  TIEBitmap rgb(cmyk.Width(), cmyk.Height(), ie24RGB);
  for (int y = 0; y < cmyk.Height(); ++y)
    for (int x = 0; x < cmyk.Width(); ++x) {
      std::uint8_t o[3];
      cmsDoTransform(t, cmyk.Scanline(y) + 4 * x, o, 1);
      rgb.SetPixel(x, y, TRGB{o[2], o[1], o[0]});
    }
  cmsDeleteTransform(t);
  cmsCloseProfile(in);
  cmsCloseProfile(out);
  return rgb;
}

int maxDifference(const TIEBitmap& a, const TIEBitmap& b) {
  int d = 0;
  for (int y = 0; y < a.Height(); ++y)
    for (int x = 0; x < a.Width(); ++x) {
      const TRGB p = a.GetPixel(x, y), q = b.GetPixel(x, y);
      d = std::max({d, std::abs(p.r - q.r), std::abs(p.g - q.g), std::abs(p.b - q.b)});
    }
  return d;
}

}  // namespace

TEST(CmykProfile, ReadAsRgbThroughTheProfileAsLcmsConverts) {
  const QByteArray standard = StandardCmykProfile();
  ASSERT_FALSE(standard.isEmpty()) << "no standard CMYK profile installed (scripts/install-deps.sh)";
  // Another CMYK profile than the standard one, embedded in the files.
  const QByteArray embedded = fileBytes("/usr/share/color/icc/ghostscript/ps_cmyk.icc");
  ASSERT_TRUE(IsUsableProfile(embedded, "CMYK"));
  ASSERT_NE(embedded, standard);
  const TIEBitmap src = inks();
  struct Case {
    int fileType;
    bool embed;
  };
  for (const Case c : {Case{ioTIFF, true}, Case{ioTIFF, false}, Case{ioJPEG, true}, Case{ioJPEG, false}}) {
    SCOPED_TRACE(testing::Message() << c.fileType << (c.embed ? " embedded" : " standard"));
    TIOParams wp;
    wp.SamplesPerPixel = 4;
    wp.JPEG_Quality = 95;
    if (c.embed) wp.ICC_Profile = embedded;
    const QByteArray bytes = SaveImageData(c.fileType, src, wp);
    // The CMYK pixels of the file (JPEG is lossy) and what the program reads.
    TIEBitmap kept, read;
    TIOParams kp, rp;
    kp.CMYK_Keep = true;
    LoadImageData(bytes, kept, kp);
    ASSERT_EQ(kept.PixelFormat(), ieCMYK);
    EXPECT_EQ(kp.ICC_Profile, wp.ICC_Profile);
    LoadImageData(bytes, read, rp);
    ASSERT_EQ(read.PixelFormat(), ie24RGB);
    EXPECT_EQ(rp.SamplesPerPixel, 3);
    EXPECT_TRUE(rp.ICC_Profile.isEmpty());  // sRGB pixels now
    const TIEBitmap want = reference(kept, c.embed ? embedded : standard);
    EXPECT_LE(maxDifference(read, want), 1);
    // Through the other profile the colours would differ: the profile is the one asked for.
    EXPECT_GT(maxDifference(read, reference(kept, c.embed ? standard : embedded)), 4);
    // The open dialog's preview shows the same colours; its parameters tell the file's depth.
    QTemporaryDir dir;
    const QString file = dir.filePath("cmyk." + FindCodec(c.fileType)->Extensions.front());
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly) && out.write(bytes) == bytes.size());
    out.close();
    TIEBitmap preview;
    TIOParams pp;
    LoadImagePreview(file, 64, 64, preview, pp);
    EXPECT_EQ(pp.SamplesPerPixel, 4);
    EXPECT_NE(preview.PixelFormat(), ieCMYK);
    EXPECT_LE(maxDifference(preview, want), 1);
  }
}

TEST(CmykProfile, AnUnusableEmbeddedProfileFallsBackToTheStandardOne) {
  const TIEBitmap src = inks();
  QByteArray rgbProfile = fileBytes("/usr/share/color/icc/ghostscript/srgb.icc");
  for (const QByteArray& icc : {QByteArray("not a profile"), rgbProfile}) {
    const TIEBitmap rgb = CmykToRgb(src, icc);
    EXPECT_LE(maxDifference(rgb, reference(src, StandardCmykProfile())), 1);
  }
  // Alpha is kept.
  TIEBitmap withAlpha = src;
  withAlpha.SetAlpha(3, 2, 17);
  EXPECT_EQ(CmykToRgb(withAlpha, {}).Alpha(3, 2), 17);
}

// PSD keeps its profile among the image resources (id 1039) and stores 255 - ink per plane.
TEST(CmykProfile, PsdReadThroughItsResourceProfileOrTheStandardOne) {
  const QByteArray standard = StandardCmykProfile();
  ASSERT_FALSE(standard.isEmpty());
  const QByteArray embedded = fileBytes("/usr/share/color/icc/ghostscript/ps_cmyk.icc");
  ASSERT_TRUE(IsUsableProfile(embedded, "CMYK"));
  const TIEBitmap src = inks();
  std::vector<std::vector<std::uint16_t>> planes(4);
  for (int c = 0; c < 4; ++c)
    for (int y = 0; y < src.Height(); ++y)
      for (int x = 0; x < src.Width(); ++x)
        planes[std::size_t(c)].push_back(std::uint16_t(255 - src.Scanline(y)[4 * x + c]));
  // Another resource before the profile (odd size, padded) must be stepped over.
  const QByteArray other = test::psdResource(1005, QByteArray(7, 'x'));
  struct Case {
    QByteArray resources;
    QByteArray profile;  // what the conversion must go through
  };
  for (const Case& c : {Case{other + test::psdResource(1039, embedded), embedded}, Case{other, standard},
                        Case{test::psdResource(1039, "not a profile"), standard}}) {
    SCOPED_TRACE(c.profile == embedded ? "embedded" : "standard");
    for (bool rle : {false, true}) {
      const QByteArray file = test::psdFile(src.Width(), src.Height(), 8, 4, planes, rle, {}, c.resources);
      TIEBitmap kept, read;
      TIOParams kp, rp;
      kp.CMYK_Keep = true;
      LoadImageData(file, kept, kp);
      ASSERT_EQ(kept.PixelFormat(), ieCMYK);
      EXPECT_EQ(maxDifference(kept, src), 0);
      LoadImageData(file, read, rp);
      ASSERT_EQ(read.PixelFormat(), ie24RGB);
      EXPECT_EQ(rp.SamplesPerPixel, 3);
      EXPECT_TRUE(rp.ICC_Profile.isEmpty());
      EXPECT_LE(maxDifference(read, reference(src, c.profile)), 1);
      EXPECT_GT(maxDifference(read, reference(src, c.profile == embedded ? standard : embedded)), 4);
    }
  }
  // An RGB document keeps its profile for the view and the writers.
  const QByteArray srgb = fileBytes("/usr/share/color/icc/ghostscript/srgb.icc");
  TIEBitmap b;
  TIOParams p;
  LoadImageData(test::psdFile(2, 2, 8, 3, std::vector<std::vector<std::uint16_t>>(3, std::vector<std::uint16_t>(4, 9)),
                              true, {}, test::psdResource(1039, srgb)),
                b, p);
  EXPECT_EQ(p.ICC_Profile, srgb);
}
