// JPEG: the orientation of the photo metadata is applied on reading.
#include <gtest/gtest.h>

#include "TestImages.h"

using namespace ie;
using namespace ie::test;

namespace {
// Splices an Exif APP1 segment holding a single orientation entry into a finished JPEG, so the
// same pixels can be read under different orientations and in both TIFF byte orders.
QByteArray withOrientation(const QByteArray& jpeg, int orientation, bool bigEndian) {
  QByteArray tiff = bigEndian ? QByteArray("MM\0*\0\0\0\x08", 8) : QByteArray("II*\0\x08\0\0\0", 8);
  auto u16 = [&](int v) {
    if (bigEndian) {
      tiff.append(char(v >> 8));
      tiff.append(char(v & 0xFF));
    } else {
      tiff.append(char(v & 0xFF));
      tiff.append(char(v >> 8));
    }
  };
  u16(1);  // one entry
  u16(0x0112);
  u16(3);  // orientation, SHORT
  if (bigEndian)
    tiff.append(QByteArray("\0\0\0\x01", 4));
  else
    tiff.append(QByteArray("\x01\0\0\0", 4));
  // A SHORT sits in the first two bytes of the four-byte value field in either byte order; the
  // zero after it fills the rest.
  u16(orientation);
  u16(0);
  tiff.append(QByteArray(4, '\0'));  // no next directory
  const QByteArray payload = QByteArray("Exif\0\0", 6) + tiff;
  QByteArray app1("\xFF\xE1", 2);
  // The segment length counts its own two bytes but not the marker: 6 + 26 bytes of payload give
  // 34. JPEG stores it high byte first, whatever bigEndian says.
  const int len = int(payload.size()) + 2;
  app1.append(char(len >> 8));
  app1.append(char(len & 0xFF));
  app1.append(payload);
  QByteArray out = jpeg;
  // Offset 2 is just past the start-of-image marker, which must stay first.
  out.insert(2, app1);
  return out;
}
}  // namespace

TEST(Jpeg, OrientationIsAppliedOnReading) {
  // Left half red, right half blue, 32 x 16.
  TIEBitmap src(32, 16, ie24RGB);
  src.FillRect(QRect(0, 0, 16, 16), clRed);
  src.FillRect(QRect(16, 0, 16, 16), clBlue);
  TIOParams wp;
  wp.JPEG_Quality = 95;
  const QByteArray jpeg = SaveImageData(ioJPEG, src, wp);
  struct Case {
    int o;
    int w, h;
    QPoint redAt, blueAt;
  };
  // Orientation 6 turns the stored picture clockwise, so the red left half ends up on top and 32 x
  // 16 becomes 16 x 32. The sample points keep clear of the colour edge, which lossy compression
  // blurs.
  for (bool be : {false, true})
    for (const Case c :
         {Case{1, 32, 16, {4, 8}, {28, 8}}, Case{3, 32, 16, {28, 8}, {4, 8}}, Case{6, 16, 32, {8, 4}, {8, 28}},
          Case{8, 16, 32, {8, 28}, {8, 4}}, Case{2, 32, 16, {28, 8}, {4, 8}}}) {
      TIEBitmap b;
      TIOParams p;
      LoadImageData(withOrientation(jpeg, c.o, be), b, p);
      SCOPED_TRACE(c.o);
      EXPECT_EQ(b.Width(), c.w);
      EXPECT_EQ(b.Height(), c.h);
      EXPECT_EQ(p.Width, c.w);
      EXPECT_GT(b.GetPixel(c.redAt.x(), c.redAt.y()).r, 200);
      EXPECT_GT(b.GetPixel(c.blueAt.x(), c.blueAt.y()).b, 200);
      TIOParams hp;
      FindCodec(ioJPEG)->ReadHeader(withOrientation(jpeg, c.o, be), hp);
      EXPECT_EQ(hp.Width, c.w);
    }
}
