#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "imaging/core/Parallel.h"
#include "imaging/proc/ops/Curves.h"
#include "imaging/proc/ops/Registry.h"

using namespace ie;

namespace {

// Big-endian 16-bit words, as the published curve layout stores them.
QByteArray words(std::initializer_list<int> w) {
  QByteArray b;
  for (int v : w) {
    b.append(char(v >> 8));
    b.append(char(v & 0xFF));
  }
  return b;
}

}  // namespace

TEST(Curves, TablesThroughThePoints) {
  const TCurveTable id = CurveTable(IdentityCurve());
  for (int i = 0; i < 256; ++i) EXPECT_EQ(id[i], i);
  // The curve passes through every point, is flat outside them and never overshoots.
  const std::vector<TCurvePoint> pts = {{30, 10}, {100, 200}, {140, 210}, {220, 250}};
  const TCurveTable t = CurveTable(pts);
  for (const TCurvePoint& p : pts) EXPECT_EQ(t[p.x], p.y);
  EXPECT_EQ(t[0], 10);
  EXPECT_EQ(t[255], 250);
  for (int i = 1; i < 256; ++i) EXPECT_GE(t[i], t[i - 1]) << i;  // monotone where the points are
  for (int i = 100; i <= 140; ++i) EXPECT_LE(t[i], 210);
  // A falling curve (negative) stays within its points too.
  const TCurveTable neg = CurveTable({{0, 255}, {255, 0}});
  EXPECT_EQ(neg[0], 255);
  EXPECT_EQ(neg[128], 127);
  // A single point: constant; points out of order are sorted.
  EXPECT_EQ(CurveTable({{50, 77}})[200], 77);
  EXPECT_EQ(CurveTable({{255, 255}, {0, 0}, {128, 64}})[128], 64);
}

TEST(Curves, ChannelCurveThenTheRgbCurve) {
  TColorCurves c;
  c.curves[ieccRed] = {{0, 0}, {255, 128}};  // red halved
  c.curves[ieccRGB] = {{0, 255}, {255, 0}};  // then all inverted
  TIEBitmap b(3, 2, ie24RGB);
  b.Fill(RGBColor(200, 100, 0));
  b.AlphaChannel()->Scanline(1)[2] = 7;
  c.Apply(b);
  const TRGB p = b.GetPixel(1, 1);
  EXPECT_EQ(p.r, 255 - CurveTable(c.curves[ieccRed])[200]);
  EXPECT_EQ(p.g, 155);
  EXPECT_EQ(p.b, 255);
  EXPECT_EQ(b.Alpha(2, 1), 7);
  EXPECT_FALSE(c.IsIdentity());
  EXPECT_TRUE(TColorCurves().IsIdentity());
  // Grey images take the RGB curve and stay grey; palette images become 24-bit.
  TIEBitmap g(2, 2, ie8g);
  c.Apply(g);
  EXPECT_EQ(g.PixelFormat(), ie8g);
  EXPECT_EQ(g.Scanline(0)[0], 255);
}

// A file built by hand from the published layout: version 4, five curves, each a point count
// and (output, input) pairs.
TEST(Curves, AcvFilesReadAndWritten) {
  const QByteArray file = words({4, 5,                          // version, curve count
                                 3, 0,  0, 180, 128, 255, 255,  // RGB: (0,0) (128,180) (255,255)
                                 2, 0,  0, 200, 255,            // red: (0,0) (255,200)
                                 2, 30, 0, 255, 255,            // green: (0,30) (255,255)
                                 2, 0,  0, 255, 255,            // blue
                                 2, 0,  0, 255, 255});          // a fifth, read over
  const TColorCurves c = TColorCurves::FromAcv(file);
  EXPECT_EQ(c.curves[ieccRGB], (std::vector<TCurvePoint>{{0, 0}, {128, 180}, {255, 255}}));
  EXPECT_EQ(c.curves[ieccRed], (std::vector<TCurvePoint>{{0, 0}, {255, 200}}));
  EXPECT_EQ(c.curves[ieccGreen], (std::vector<TCurvePoint>{{0, 30}, {255, 255}}));
  EXPECT_EQ(c.ToAcv(), file);  // and written back byte for byte
  // Version 1 with only two curves: the others stay straight.
  const TColorCurves v1 = TColorCurves::FromAcv(words({1, 2, 2, 255, 0, 0, 255, 2, 0, 0, 255, 255}));
  EXPECT_EQ(v1.curves[ieccRGB], (std::vector<TCurvePoint>{{0, 255}, {255, 0}}));
  EXPECT_EQ(v1.curves[ieccBlue], IdentityCurve());
  // Broken files.
  EXPECT_THROW(TColorCurves::FromAcv(words({4})), TCurveFileError);
  EXPECT_THROW(TColorCurves::FromAcv(words({2, 1, 2, 0, 0, 255, 255})), TCurveFileError);
  EXPECT_THROW(TColorCurves::FromAcv(words({4, 1, 3, 0, 0, 255, 255})), TCurveFileError);
  EXPECT_THROW(TColorCurves::FromAcv(words({4, 1, 2, 0, 0, 256, 255})), TCurveFileError);
  EXPECT_THROW(TColorCurves::FromAcv(words({4, 1, 1, 0, 0})), TCurveFileError);
}

TEST(Curves, FilesAndTheRegistry) {
  QTemporaryDir dir;
  const QString path = dir.filePath("neg.acv");
  TColorCurves c;
  c.curves[ieccRGB] = {{0, 255}, {255, 0}};
  c.SaveToFile(path);
  EXPECT_EQ(TColorCurves::LoadFromFile(path).curves, c.curves);
  EXPECT_THROW(TColorCurves::LoadFromFile(dir.filePath("missing.acv")), std::runtime_error);
  EXPECT_THROW(c.SaveToFile(dir.filePath("no/such/folder/x.acv")), std::runtime_error);

  auto calls = ops::parseOperationList("curves[file=" + path.toStdString() + "]");
  TIEBitmap b(4, 4);
  b.Fill(RGBColor(10, 20, 30));
  ops::TOpContext ctx;
  calls[0].op->apply(b, calls[0].params, ctx);
  EXPECT_EQ(b.GetColor(2, 2), RGBColor(245, 235, 225));
  auto missing = ops::parseOperationList("curves[file=/no/such.acv]");
  EXPECT_THROW(missing[0].op->apply(b, missing[0].params, ctx), ops::TOperationError);
}

TEST(Curves, SameResultOnAnyNumberOfThreads) {
  TColorCurves c;
  c.curves[ieccGreen] = {{0, 0}, {60, 140}, {255, 255}};
  TIEBitmap src(333, 221, ie24RGB);
  for (int y = 0; y < src.Height(); ++y)
    for (int x = 0; x < src.Width(); ++x)
      src.Pixels(x, y) = TRGB{std::uint8_t(x), std::uint8_t(y), std::uint8_t(x + y)};
  TIEBitmap one = src, many = src;
  SetThreadCount(1);
  c.Apply(one);
  SetThreadCount(6);
  c.Apply(many);
  SetThreadCount(0);
  EXPECT_TRUE(one.SamePixels(many));
}
