// Layer files byte for byte: records built by hand from the format's tables are compared with
// what the writer produces and read back field by field.
#include <gtest/gtest.h>
#include <zlib.h>

#include <QBuffer>
#include <QTimeZone>
#include <cstring>

#include "layerfile/LayerFile.h"
#include "layerfile/RawBitmap.h"

using namespace ie;

namespace {

// Little-endian bytes appended by hand.
struct Bytes {
  QByteArray a;
  Bytes& i32(std::int32_t v) { return raw(&v, 4); }
  Bytes& w16(std::uint16_t v) { return raw(&v, 2); }
  Bytes& u8(int v) {
    a.append(char(v));
    return *this;
  }
  Bytes& f64(double v) { return raw(&v, 8); }
  Bytes& text(const QString& s) {
    i32(int(s.size()));
    return raw(s.utf16(), int(s.size()) * 2);
  }
  Bytes& zeros(int n) {
    a.append(QByteArray(n, '\0'));
    return *this;
  }
  Bytes& raw(const void* p, int n) {
    a.append(static_cast<const char*>(p), n);
    return *this;
  }
  Bytes& rect(int l, int t, int r, int b) { return i32(l).i32(t).i32(r).i32(b); }
  Bytes& guid(const TIEGuid& g) { return i32(int(g.D1)).w16(g.D2).w16(g.D3).raw(g.D4.data(), 8); }
  Bytes& shadow(int v, bool offsetsReal) {
    u8(0).f64(3.0);
    if (offsetsReal) {
      f64(3.0).f64(3.0);
    } else {
      i32(3).i32(3);
    }
    (void)v;
    return i32(100).u8(0).u8(0).u8(0);
  }
};

std::int32_t i32At(const QByteArray& a, int off) {
  std::int32_t v;
  std::memcpy(&v, a.constData() + off, 4);
  return v;
}
double f64At(const QByteArray& a, int off) {
  double v;
  std::memcpy(&v, a.constData() + off, 8);
  return v;
}

QByteArray save(TIELayerStack& stack, TLayerFileSaveOptions o) {
  QBuffer buf;
  buf.open(QIODevice::WriteOnly);
  LayersSaveToStream(stack, buf, o);
  return buf.data();
}

bool load(const QByteArray& bytes, TIELayerStack& stack, TLayerFileHeader* hdr = nullptr) {
  QByteArray copy = bytes;
  QBuffer buf(&copy);
  buf.open(QIODevice::ReadOnly);
  return LayersLoadFromStream(stack, buf, false, hdr);
}

std::string loadError(const QByteArray& bytes) {
  TIELayerStack s;
  try {
    load(bytes, s);
  } catch (const TLayerFileError& e) {
    return e.what();
  }
  return "";
}

const TIEGuid kGuid{0x11223344u, 0x5566, 0x7788, {1, 2, 3, 4, 5, 6, 7, 8}};

// The file header and an extended header without thumbnail.
Bytes header(int v, int compression, int count, int maxW, int maxH) {
  Bytes b;
  b.raw("DAUBERYLAYERS", 13).i32(v).i32(compression).i32(count);
  b.i32(maxW).i32(maxH).text("").u8(1).u8(0);
  return b;
}

// The common part of a record with the layer defaults (a new shape layer's look) for version v,
// from the tables; the record size is left 0.
Bytes commonPart(int v, int kind, int w, int h, int borderWidth, int fillColor, double date) {
  Bytes b;
  b.i32(0).i32(v).i32(kind).guid(kGuid).i32(w).i32(h);
  b.u8(1).u8(1).u8(1).i32(255).f64(1.0);
  if (v >= 8003) b.f64(1.0);
  b.i32(7).i32(-3).rect(0, 0, 0, 0).u8(0).u8(0).u8(0).i32(0);
  b.text("L");
  if (v >= 10100) b.text("");
  if (v >= 10000) b.text("");
  b.u8(0);
  if (v >= 8003) b.u8(0);
  b.u8(0).f64(0.0).f64(0.5).f64(0.5);
  if (v >= 9000) b.u8(fdNone);
  b.i32(0).u8(0).i32(0).u8(0).u8(1).f64(1.0);
  if (v >= 7001) b.i32(0);
  b.i32(clBlack).i32(borderWidth).i32(fillColor).i32(clNone);
  b.u8(v >= 10000 ? 0 : 8);  // no gradient
  b.shadow(v, v >= 10101);
  if (v >= 9010) b.shadow(v, v >= 10101);
  if (v >= 10000) b.i32(0).i32(clBlack).u8(ieljRound).i32(255).i32(255).i32(clNone).u8(0);
  if (v >= 10101) b.u8(0).u8(0);
  if (v >= 11310) {
    b.u8(0);
  } else if (v >= 10310) {
    b.u8(0);
  }
  if (v >= 11450) b.f64(date);
  return b;
}

void patchSize(QByteArray& rec) {
  const std::int32_t n = std::int32_t(rec.size());
  std::memcpy(rec.data(), &n, 4);
}

constexpr double kDate = 45000.25;  // 15 March 2023, 06:00

QDateTime dateOf(double ole) {
  return QDateTime::fromMSecsSinceEpoch(qint64((ole - 25569.0) * 86400000.0), QTimeZone::utc());
}

void setCommon(TIELayer& l) {
  l.LayerGuid = kGuid;
  l.Name = "L";
  l.PosX = 7;
  l.PosY = -3;
  l.ModifiedDate = dateOf(kDate);
}

}  // namespace

// A 1-pixel-wide background stored uncompressed: header, extended header and the whole record at
// the table's offsets; its pixels are kept.
TEST(LayerFileBytes, OnePixelWideImageLayerUncompressed) {
  TIELayerStack stack;
  auto* bg = stack.ImageLayer(0);
  bg->Bitmap.Allocate(1, 2, ie24RGB);
  bg->Bitmap.Pixels(0, 0) = TRGB{1, 2, 3};
  bg->Bitmap.Pixels(0, 1) = TRGB{4, 5, 6};
  setCommon(*bg);
  TLayerFileSaveOptions o;
  o.Compression = -2;
  o.SaveThumbnail = false;
  const QByteArray file = save(stack, o);

  Bytes expect = header(13600, -2, 1, 1, 2);
  Bytes rec = commonPart(13600, 0, 0, 0, 0, clWhite, kDate);
  rec.u8(0).zeros(7).f64(2.0).u8(0).u8(0).zeros(6);  // magnifier
  rec.u8(rfFastLinear).u8(0).u8(1).i32(-2);
  Bytes raw;
  raw.raw("TIEBITMAPRAW", 12).i32(13610).i32(0).i32(1).i32(2).u8(ie24RGB).u8(1).i32(0).f64(0.0).f64(1.0);
  raw.i32(0).i32(0).i32(0).u8(0).i32(0).i32(32);
  raw.u8(1).u8(2).u8(3).u8(0).u8(4).u8(5).u8(6).u8(0).u8(0);  // rows padded to 32 bits, no alpha
  rec.i32(int(raw.a.size())).raw(raw.a.constData(), int(raw.a.size()));
  patchSize(rec.a);
  expect.raw(rec.a.constData(), int(rec.a.size()));
  ASSERT_EQ(file.toHex().toStdString(), expect.a.toHex().toStdString());

  // The fixed prefix at its offsets.
  const int r0 = 39;
  EXPECT_EQ(i32At(file, r0), rec.a.size());
  EXPECT_EQ(i32At(file, r0 + 4), 13600);
  EXPECT_EQ(i32At(file, r0 + 8), 0);
  EXPECT_EQ(i32At(file, r0 + 12), int(0x11223344));
  EXPECT_EQ(f64At(file, r0 + 43), 1.0);
  EXPECT_EQ(i32At(file, r0 + 59), 7);
  EXPECT_EQ(i32At(file, r0 + 63), -3);
  EXPECT_EQ(i32At(file, r0 + 86), 0);

  TIELayerStack back;
  back.Add(CreateLayer(ielkText));
  back.Add(CreateLayer(ielkShape));
  ASSERT_TRUE(load(file, back));
  ASSERT_EQ(back.LayersCount(), 1);
  EXPECT_TRUE(back.Background().SamePixels(bg->Bitmap));
  EXPECT_EQ(back.Layer(0)->ModifiedDate, bg->ModifiedDate);
}

// A version-10000 record has no hint, ruler fields, scale locking or date, int32 shadow offsets,
// and is read back with the same field list.
TEST(LayerFileBytes, Version10000ShapeRecord) {
  TIELayerStack stack;
  stack.Background().Allocate(4, 4);
  auto shape = std::make_unique<TIEShapeLayer>(iesCustomStar);  // newer than 13000: a rectangle
  setCommon(*shape);
  shape->SetWidth(30);
  shape->SetHeight(20);
  shape->ShapeModifier = 6;
  shape->AutoCurving = 9;  // only from 13100
  shape->Hint = "dropped";
  shape->RulerMode = iermLabel;
  stack.Add(std::move(shape));
  TLayerFileSaveOptions o;
  o.Version = 10000;
  o.SaveThumbnail = false;
  o.ExcludeLayer0 = true;
  const QByteArray file = save(stack, o);

  Bytes rec = commonPart(10000, 1, 30, 20, 1, clWhite, 0);
  rec.u8(iesRectangle).i32(6);
  patchSize(rec.a);
  Bytes expect = header(10000, -1, 1, 30, 20);
  expect.a[13 + 12 + 8 + 4] = 0;  // has background: 0
  expect.raw(rec.a.constData(), int(rec.a.size()));
  ASSERT_EQ(file.toHex().toStdString(), expect.a.toHex().toStdString());

  TIELayerStack back;
  TLayerFileHeader hdr;
  ASSERT_TRUE(load(file, back, &hdr));
  EXPECT_FALSE(hdr.HasBackground);
  ASSERT_EQ(back.LayersCount(), 2);
  auto* s = dynamic_cast<TIEShapeLayer*>(back.Layer(1));
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->Shape, iesRectangle);
  EXPECT_EQ(s->ShapeModifier, 6);
  EXPECT_EQ(s->AutoCurving, 0);
  EXPECT_EQ(s->Hint, "");
  EXPECT_EQ(s->RulerMode, iermNone);
  EXPECT_EQ(s->Width(), 30);
  EXPECT_EQ(s->PosY, -3);
}

// Code 10008: an opaque layer is stored as a JPEG file, a semi-transparent one as a PNG file that
// keeps its alpha.
TEST(LayerFileBytes, Code10008JpegForOpaquePngForTransparent) {
  TIELayerStack stack;
  stack.Background().Allocate(16, 8);
  stack.Background().Fill(clRed);
  TIEBitmap semi(16, 8);
  semi.Fill(clBlue);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 16; ++x) semi.SetAlpha(x, y, std::uint8_t(x * 16));
  stack.Add(std::make_unique<TIEImageLayer>(semi));
  TLayerFileSaveOptions o;
  o.Compression = 10008;
  o.SaveThumbnail = false;
  const QByteArray file = save(stack, o);
  EXPECT_EQ(i32At(file, 17), 10008);
  // Walk the records by their sizes; the format code sits before the image file.
  int pos = 39;
  std::vector<QByteArray> heads;
  for (int i = 0; i < 2; ++i) {
    const int size = i32At(file, pos);
    const int jpeg = file.indexOf(QByteArray("\xFF\xD8\xFF", 3), pos);
    const int png = file.indexOf(QByteArray("\x89PNG", 4), pos);
    const int at = (jpeg > 0 && jpeg < pos + size) ? jpeg : png;
    ASSERT_GT(at, pos);
    ASSERT_LT(at, pos + size);
    heads.push_back(file.mid(at - 4, 8));
    pos += size;
  }
  EXPECT_EQ(pos, file.size());
  EXPECT_EQ(i32At(heads[0], 0), 3);
  EXPECT_EQ(heads[0].mid(4, 2), QByteArray("\xFF\xD8", 2));
  EXPECT_EQ(i32At(heads[1], 0), 8);
  EXPECT_EQ(heads[1].mid(4, 4), QByteArray("\x89PNG", 4));

  TIELayerStack back;
  ASSERT_TRUE(load(file, back));
  ASSERT_EQ(back.LayersCount(), 2);
  const TIEBitmap& b = back.ImageLayer(1)->Bitmap;
  ASSERT_TRUE(b.HasAlphaChannel());
  EXPECT_TRUE(b.SamePixels(semi));
  EXPECT_NEAR(back.Background().GetPixel(3, 3).r, 255, 6);
}

// The header part: wrong magic leaves the stack alone; versions are checked as the records' are.
TEST(LayerFileBytes, HeaderChecks) {
  TIELayerStack stack;
  stack.Add(CreateLayer(ielkText));
  QByteArray notLayers = header(13600, -1, 0, 1, 1).a;
  notLayers[0] = 'X';
  EXPECT_FALSE(load(notLayers, stack));
  EXPECT_EQ(stack.LayersCount(), 2);
  EXPECT_FALSE(load(header(0, -1, 0, 1, 1).a, stack));
  EXPECT_EQ(stack.LayersCount(), 2);

  const struct {
    int version;
    const char* message;
  } cases[] = {{13601, kMsgUnsupportedVersion}, {99999, kMsgUnsupportedVersion}, {100000, kMsgCorrupt}};
  for (const auto& c : cases) EXPECT_EQ(loadError(header(c.version, -1, 0, 1, 1).a), c.message) << c.version;

  // Records: unsupported and corrupt versions, an angle record below 8005, a size that does not
  // match the parsed fields, a count larger than the stream.
  auto withRecord = [](const QByteArray& rec) {
    Bytes f = header(13600, -1, 1, 1, 1);
    f.raw(rec.constData(), int(rec.size()));
    return f.a;
  };
  Bytes shape = commonPart(13600, 1, 10, 10, 1, clWhite, kDate);
  shape.u8(0).i32(0).i32(0);
  patchSize(shape.a);
  TIELayerStack ok;
  EXPECT_TRUE(load(withRecord(shape.a), ok));
  EXPECT_EQ(ok.LayersCount(), 2);  // the first record is no image layer: it goes on top

  QByteArray v = shape.a;
  std::int32_t bad = 13700;
  std::memcpy(v.data() + 4, &bad, 4);
  EXPECT_EQ(loadError(withRecord(v)), kMsgUnsupportedVersion);
  bad = 6399;
  std::memcpy(v.data() + 4, &bad, 4);
  EXPECT_EQ(loadError(withRecord(v)), kMsgCorrupt);
  QByteArray longer = shape.a + QByteArray(3, '\0');
  patchSize(longer);
  EXPECT_EQ(loadError(withRecord(longer) + QByteArray(3, '\0')), kMsgCorrupt);
  Bytes angle = commonPart(8004, 5, 10, 10, 1, clWhite, 0);
  angle.zeros(200);
  patchSize(angle.a);
  EXPECT_EQ(loadError(withRecord(angle.a)), kMsgUnexpectedVersion);
  QByteArray many = header(13600, -1, 1000000, 1, 1).a;
  EXPECT_EQ(loadError(many), kMsgCorrupt);
  // A name claiming a billion characters is refused before anything is allocated.
  QByteArray huge = shape.a;
  const int nameAt = huge.indexOf(QByteArray("L\0", 2)) - 4;
  std::int32_t n = 1 << 30;
  std::memcpy(huge.data() + nameAt, &n, 4);
  EXPECT_EQ(loadError(withRecord(huge)), kMsgCorrupt);
}

// A version-7000 header has no background flag: the first record is the background.
TEST(LayerFileBytes, Version7000HeaderTakesFirstRecordAsBackground) {
  TIELayerStack src;
  src.Background().Allocate(3, 3);
  src.Background().Fill(clLime);
  TLayerFileSaveOptions o;
  o.SaveThumbnail = false;
  QByteArray file = save(src, o);
  // Rewrite the header as version 7000: no has-background byte.
  QByteArray old = file.left(13);
  Bytes b;
  b.i32(7000).i32(-1).i32(1).i32(3).i32(3).text("").u8(0);
  old += b.a + file.mid(39);
  TIELayerStack back;
  back.Add(CreateLayer(ielkShape));
  TLayerFileHeader hdr;
  ASSERT_TRUE(load(old, back, &hdr));
  EXPECT_TRUE(hdr.HasBackground);
  ASSERT_EQ(back.LayersCount(), 1);
  EXPECT_TRUE(back.Background().SamePixels(src.Background()));
}

// Raw bitmaps: a bit alignment that is not a whole number of bytes is refused, another byte
// alignment is read, a wrong magic leaves the bitmap empty.
TEST(LayerFileBytes, RawBitmapVariants) {
  auto raw = [](int align, int rowBytes, const char* magic = "TIEBITMAPRAW") {
    Bytes r;
    r.raw(magic, 12).i32(13610).i32(0).i32(3).i32(1).u8(ie8g).u8(1).i32(0).f64(0).f64(1).i32(0).i32(0).i32(0);
    r.u8(0).i32(0).i32(align);
    for (int i = 0; i < rowBytes; ++i) r.u8(i < 3 ? 10 * (i + 1) : 0);
    r.u8(0);
    return r.a;
  };
  TIEBitmap bmp;
  EXPECT_THROW(ReadRawBitmap(raw(0, 4), false, bmp), TLayerFileError);
  EXPECT_THROW(ReadRawBitmap(raw(12, 4), false, bmp), TLayerFileError);
  ASSERT_TRUE(ReadRawBitmap(raw(8, 3), false, bmp));
  EXPECT_EQ(bmp.Width(), 3);
  EXPECT_EQ(bmp.Scanline(0)[2], 30);
  ASSERT_TRUE(ReadRawBitmap(raw(64, 8), false, bmp));
  EXPECT_EQ(bmp.Scanline(0)[1], 20);
  EXPECT_FALSE(ReadRawBitmap(raw(32, 4, "TIEBITMAPXXX"), false, bmp));
  EXPECT_TRUE(bmp.IsEmpty());
  EXPECT_THROW(ReadRawBitmap(raw(32, 2), false, bmp), TLayerFileError);  // truncated rows
}

// The zlib stream made of independent blocks is one stream that zlib inflates.
TEST(LayerFileBytes, BlockCompressedStreamIsPlainZlib) {
  std::vector<std::uint8_t> data(std::size_t(9) << 20);
  std::uint32_t x = 12345;
  for (std::size_t i = 0; i < data.size(); ++i) {
    x = x * 1103515245u + 12345u;
    data[i] = std::uint8_t((i / 7) ^ (x >> 28));
  }
  const QByteArray z = ZlibCompressPieces({{data.data(), 3}, {data.data() + 3, data.size() - 3}});
  std::vector<std::uint8_t> out(data.size() + 16);
  uLongf n = uLongf(out.size());
  ASSERT_EQ(uncompress(out.data(), &n, reinterpret_cast<const Bytef*>(z.constData()), uLong(z.size())), Z_OK);
  ASSERT_EQ(std::size_t(n), data.size());
  EXPECT_EQ(std::memcmp(out.data(), data.data(), data.size()), 0);
}

// A legacy file (version 9): records without size or kind, the bitmap at an offset they give.
TEST(LayerFileBytes, LegacyRecordWithBitmapAtOffset) {
  TIEBitmap bmp(2, 2);
  bmp.Fill(clYellow);
  const QByteArray raw = RawBitmapBytes(bmp);
  Bytes f;
  f.raw("DAUBERYLAYERS", 13).i32(9).i32(-2).i32(1);
  f.u8(1).u8(0).i32(200).f64(0.5).i32(2).i32(3).u8(1).u8(0).zeros(10).zeros(1).u8(0).i32(0).i32(0);
  f.zeros(2).i32(3).raw("Old", 3).i32(0).u8(0).u8(1).u8(1).i32(4);
  f.f64(0.25).f64(0.75).f64(10.0).i32(7).u8(1);
  const int offsetAt = int(f.a.size());
  f.i32(0).i32(0);
  const int bitmapAt = int(f.a.size());
  f.i32(int(raw.size())).raw(raw.constData(), int(raw.size()));
  const std::int32_t part = bitmapAt - 100;
  std::memcpy(f.a.data() + offsetAt, &part, 4);
  const std::int32_t rest = 100;
  std::memcpy(f.a.data() + offsetAt + 4, &rest, 4);

  TIELayerStack back;
  ASSERT_TRUE(load(f.a, back));
  ASSERT_EQ(back.LayersCount(), 1);
  const TIEImageLayer& l = *back.ImageLayer(0);
  EXPECT_TRUE(l.Bitmap.SamePixels(bmp));
  EXPECT_EQ(l.Name, "Old");
  EXPECT_FALSE(l.VisibleBox);
  EXPECT_EQ(l.Transparency, 200);
  EXPECT_EQ(l.Opacity, 0.5);
  EXPECT_EQ(l.PosX, 2);
  EXPECT_TRUE(l.Cropped);
  EXPECT_TRUE(l.DrawOuter);
  EXPECT_EQ(l.AlphaEdgeFeathering, 4);
  EXPECT_EQ(l.Rotate, 10.0);
  EXPECT_EQ(l.RotateCenterY, 0.75);
  EXPECT_EQ(l.GroupIndex, 7);
  EXPECT_TRUE(l.Selected);

  // An offset outside the file is refused.
  QByteArray bad = f.a;
  const std::int32_t far = 1 << 30;
  std::memcpy(bad.data() + offsetAt, &far, 4);
  EXPECT_EQ(loadError(bad), kMsgCorrupt);
}
