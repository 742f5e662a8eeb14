// A stack with one layer of each kind and non-default values in every field is written and read
// back pixel for pixel and field for field; damaged files fail cleanly.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimeZone>

#include "layerfile/LayerFile.h"

using namespace ie;

namespace {

// Gives the shared fields recognisable values, and the seed shifts position, size and name so that
// two layers mixed up by the reader compare unequal. With seed 2, for example, PosX is 5, PosY is
// -4 and the size is 42 x 32. A new field in the common part needs a value here and a line in
// expectSameCommon, or its loss goes unnoticed.
void setCommon(TIELayer& l, int seed) {
  l.PosX = 3 + seed;
  l.PosY = -2 - seed;
  l.SetWidth(40 + seed);
  l.SetHeight(30 + seed);
  // The accented letter makes the name more than plain ASCII, so a text field narrowed to single
  // bytes on the way would show.
  l.Name = QString("Layer %1 é").arg(seed);
  l.Hint = "hint";
  l.URL = "https://example.org/x";
  l.Visible = false;
  l.VisibleBox = false;
  l.Selectable = false;
  l.Locked = true;
  l.Selected = true;
  l.Cropped = true;
  l.AspectRatioLocked = true;
  l.ReferenceAspectRatio = 1.25;
  l.ScaleLocking = true;
  l.GroupIndex = 4;
  l.Transparency = 200;
  l.Opacity = 0.75;
  l.FillOpacity = 0.5;
  l.Operation = ielMul;
  l.AlphaEdgeFeathering = 3;
  l.AntiAlias = false;
  l.Rotate = 12.5;
  l.RotateCenterX = 0.25;
  l.RotateCenterY = 0.75;
  l.Flip = fdVertical;
  l.ClientAreaBox = QRect(1, 2, 10, 12);
  l.DrawOuter = true;
  l.IsMask = false;
  l.MaskInverted = true;
  l.BorderColor = clRed;
  l.BorderWidth = 5;
  l.FillColor = clTeal;
  l.FillColor2 = clYellow;
  l.FillGradient = gpgDiagCenter;
  // The fractional offsets matter: EveryWritableVersion uses the -2.5 to tell versions with real
  // shadow offsets from those with whole numbers.
  l.SoftShadow = {true, 5.5, -2.5, 4.25, 80, TRGB{1, 2, 3}};
  l.InnerGlow = {true, 2.0, 1.5, 0.5, 60, TRGB{9, 8, 7}};
  l.TextStyling = {2, clBlue, ieljBevel, 100, 50, clGreen, gpgVertical};
  l.RulerMode = iermHintOnly;
  l.RulerUnits = ieuCentimeters;
  l.Tag = 77;
  // The explicit length of 6 is needed because the second byte is zero; without it QByteArray
  // would stop there and keep one byte. It also checks that the data is stored by length and not
  // up to a terminator.
  l.UserData = QByteArray("\x01\x00user", 6);
  // The identifier is new on each call, so two stacks from makeStack never give the same file.
  // Tests have to compare a loaded stack with the very stack that was saved.
  l.LayerGuid = TIEGuid::Create();
  // The record holds the date as a double counting days, so the odd 123 milliseconds come back
  // equal only if the conversion rounds correctly in both directions.
  l.ModifiedDate = QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9, 123), QTimeZone::utc());
}

TIEFont font() {
  TIEFont f;
  f.Name = "Serif";
  f.Charset = 0;
  f.Color = clPurple;
  f.Height = -17;
  f.Bold = f.Underline = true;
  return f;
}

// Builds a background followed by one layer of each kind. The order is relied on elsewhere:
// EveryWritableVersion takes the image at index 1, the shape at 2, the polyline at 4 and the text
// at 5, so new layers belong at the end.
TIELayerStack makeStack() {
  TIELayerStack s;
  // A new stack already holds an image layer at index 0, so the background is filled in place and
  // not added. It does not go through setCommon and so also covers a layer with mostly default
  // fields.
  auto* bg = s.ImageLayer(0);
  bg->Bitmap.Allocate(64, 48, ie24RGB);
  // The products stay within a byte (63 * 4 = 252, 47 * 5 = 235), so no value wraps and each pixel
  // has its own colour; swapped rows, columns or channels cannot go unseen.
  for (int y = 0; y < 48; ++y)
    for (int x = 0; x < 64; ++x) bg->Bitmap.Pixels(x, y) = TRGB{std::uint8_t(x * 4), std::uint8_t(y * 5), 9};
  bg->Name = "Background";

  auto img = std::make_unique<TIEImageLayer>();
  // The odd width makes row padding matter: 33 pixels of 3 bytes are 99 bytes, padded to 100 in a
  // raw bitmap with 32-bit rows, while the background's 192 bytes need none.
  img->Bitmap.Allocate(33, 17, ie24RGB);
  for (int y = 0; y < 17; ++y)
    for (int x = 0; x < 33; ++x) {
      img->Bitmap.Pixels(x, y) = TRGB{std::uint8_t(x), std::uint8_t(y), std::uint8_t(x ^ y)};
      // Alpha runs from 0 to 32 * 7 + 16 = 240, so it also fits a byte without wrapping.
      img->Bitmap.SetAlpha(x, y, std::uint8_t(x * 7 + y));
    }
  // This sets a layer size of 41 x 31 on a 33 x 17 bitmap, so the stored size must not be replaced
  // by the bitmap's own. The background covers the other case, an image layer without a size set.
  setCommon(*img, 1);
  img->Magnify = {true, 3.5, iemEllipse, iemCanvas};
  img->ResampleFilter = rfLanczos3;
  img->UseResampleFilter = true;
  s.Add(std::move(img));

  // This shape exists only in newer versions; files below 13000 carry a rectangle in its place,
  // which EveryWritableVersion checks.
  auto shape = std::make_unique<TIEShapeLayer>(iesCustomCog);
  setCommon(*shape, 2);
  shape->ShapeModifier = 12;
  shape->AutoCurving = 3;
  s.Add(std::move(shape));

  auto line = std::make_unique<TIELineLayer>();
  setCommon(*line, 3);
  line->LineStyle = gpsDashDot;
  line->StartPoint = QPointF(1.5, 2.25);
  line->EndPoint = QPointF(40.75, -3.5);
  line->Offset = QRect(2, 3, 4, 5);
  line->Curve = 0.3;
  line->StartShape = ieesArrow;
  line->EndShape = ieesDiamond;
  line->ShapeSize = 9;
  line->LabelText = "label";
  line->Font = font();
  line->LabelAlignment = iejRight;
  line->LabelPosition = ielpAbove;
  line->LabelShape = iesEllipse;
  line->LabelHorzMargin = 1.5;
  line->LabelVertMargin = 2.5;
  line->TextOverflow = ieoShrink;
  line->ReadOnly = true;
  s.Add(std::move(line));

  auto poly = std::make_unique<TIEPolylineLayer>();
  setCommon(*poly, 4);
  poly->Points = {{0, 0}, {500.5, 1000}, {1000, 250.25}};
  poly->PointFormattingActive = true;
  // There is one format per point. Only the middle one is changed, so an entry shifted by one
  // place would be noticed.
  poly->PointFormats.resize(3);
  poly->PointFormats[1] = {iepaBezierCurveTo, true, 1, 2, 3, 4, true, false};
  poly->PolylineClosed = true;
  poly->AutoSize = false;
  poly->LineStyle = gpsDot;
  poly->AutoCurving = 5;
  s.Add(std::move(poly));

  auto text = std::make_unique<TIETextLayer>();
  setCommon(*text, 5);
  text->Text = "Hello\nworld";
  text->RichText = "{rich}";
  text->EnableFormatting = true;
  text->Font = font();
  text->Alignment = iejCenter;
  text->Layout = ielBottom;
  text->WordWrap = false;
  text->TextOverflow = ieoHide;
  text->AutoSize = true;
  // Of the versions tried in EveryWritableVersion only 13600 keeps this value; the older ones read
  // back 0.
  text->MaxWidth = 321;
  text->ReadOnly = true;
  text->BorderShape = iesStar5;
  text->BorderRotate = 33.0;
  text->HorzMargin = 6.5;
  text->VertMargin = 7.5;
  text->TextOffsetX = -1.25;
  text->TextOffsetY = 2.75;
  s.Add(std::move(text));

  auto angle = std::make_unique<TIEAngleLayer>();
  setCommon(*angle, 6);
  angle->AnglePoints = {QPoint(1, 2), QPoint(30, 40), QPoint(-5, 60)};
  angle->Offset = QRect(1, 1, 3, 3);
  angle->AngleMode = ieamClockwise;
  angle->SweepAngle = 123.5;
  angle->LabelText = "A=";
  angle->LabelDecimalPlaces = 3;
  angle->Font = font();
  s.Add(std::move(angle));
  return s;
}

void expectSameCommon(const TIELayer& a, const TIELayer& b) {
  EXPECT_EQ(a.Kind(), b.Kind());
  EXPECT_EQ(a.PosX, b.PosX);
  EXPECT_EQ(a.PosY, b.PosY);
  EXPECT_EQ(a.Width(), b.Width());
  EXPECT_EQ(a.Height(), b.Height());
  EXPECT_EQ(a.Name, b.Name);
  EXPECT_EQ(a.Hint, b.Hint);
  EXPECT_EQ(a.URL, b.URL);
  EXPECT_EQ(a.Visible, b.Visible);
  EXPECT_EQ(a.VisibleBox, b.VisibleBox);
  EXPECT_EQ(a.Selectable, b.Selectable);
  EXPECT_EQ(a.Locked, b.Locked);
  EXPECT_EQ(a.Selected, b.Selected);
  EXPECT_EQ(a.Cropped, b.Cropped);
  EXPECT_EQ(a.AspectRatioLocked, b.AspectRatioLocked);
  EXPECT_EQ(a.ReferenceAspectRatio, b.ReferenceAspectRatio);
  EXPECT_EQ(a.ScaleLocking, b.ScaleLocking);
  EXPECT_EQ(a.GroupIndex, b.GroupIndex);
  EXPECT_EQ(a.Transparency, b.Transparency);
  EXPECT_EQ(a.Opacity, b.Opacity);
  EXPECT_EQ(a.FillOpacity, b.FillOpacity);
  EXPECT_EQ(a.Operation, b.Operation);
  EXPECT_EQ(a.AlphaEdgeFeathering, b.AlphaEdgeFeathering);
  EXPECT_EQ(a.AntiAlias, b.AntiAlias);
  EXPECT_EQ(a.Rotate, b.Rotate);
  EXPECT_EQ(a.RotateCenterX, b.RotateCenterX);
  EXPECT_EQ(a.RotateCenterY, b.RotateCenterY);
  EXPECT_EQ(a.Flip, b.Flip);
  EXPECT_EQ(a.ClientAreaBox, b.ClientAreaBox);
  EXPECT_EQ(a.DrawOuter, b.DrawOuter);
  EXPECT_EQ(a.IsMask, b.IsMask);
  EXPECT_EQ(a.MaskInverted, b.MaskInverted);
  EXPECT_EQ(a.BorderColor, b.BorderColor);
  EXPECT_EQ(a.BorderWidth, b.BorderWidth);
  EXPECT_EQ(a.FillColor, b.FillColor);
  EXPECT_EQ(a.FillColor2, b.FillColor2);
  EXPECT_EQ(a.FillGradient, b.FillGradient);
  EXPECT_EQ(a.SoftShadow, b.SoftShadow);
  EXPECT_EQ(a.InnerGlow, b.InnerGlow);
  EXPECT_EQ(a.TextStyling, b.TextStyling);
  EXPECT_EQ(a.RulerMode, b.RulerMode);
  EXPECT_EQ(a.RulerUnits, b.RulerUnits);
  EXPECT_EQ(a.Tag, b.Tag);
  EXPECT_EQ(a.UserData, b.UserData);
  EXPECT_EQ(a.LayerGuid, b.LayerGuid);
  EXPECT_EQ(a.ModifiedDate, b.ModifiedDate);
  // Checked on the loaded layer alone: whatever the state of the source, a layer fresh from a file
  // has to count as unmodified.
  EXPECT_FALSE(b.Modified);
}

// Compares the common part, then the fields of the kind. A field added to a kind needs a line here
// as well as a value in makeStack: if it were neither written nor read, saving the loaded stack
// again would still give identical bytes.
void expectSameLayer(const TIELayer& a, const TIELayer& b) {
  // All layers pass through the same checks, so the name in the trace is what tells which layer a
  // failure belongs to.
  SCOPED_TRACE(a.Name.toStdString());
  expectSameCommon(a, b);
  switch (a.Kind()) {
    case ielkImage: {
      auto& x = static_cast<const TIEImageLayer&>(a);
      auto& y = static_cast<const TIEImageLayer&>(b);
      EXPECT_TRUE(x.Bitmap.SamePixels(y.Bitmap));
      EXPECT_EQ(x.Magnify, y.Magnify);
      EXPECT_EQ(x.ResampleFilter, y.ResampleFilter);
      EXPECT_EQ(x.UseResampleFilter, y.UseResampleFilter);
      EXPECT_EQ(x.SizeSet(), y.SizeSet());
      break;
    }
    case ielkShape: {
      auto& x = static_cast<const TIEShapeLayer&>(a);
      auto& y = static_cast<const TIEShapeLayer&>(b);
      EXPECT_EQ(x.Shape, y.Shape);
      EXPECT_EQ(x.ShapeModifier, y.ShapeModifier);
      EXPECT_EQ(x.AutoCurving, y.AutoCurving);
      break;
    }
    case ielkLine: {
      auto& x = static_cast<const TIELineLayer&>(a);
      auto& y = static_cast<const TIELineLayer&>(b);
      EXPECT_EQ(x.LineStyle, y.LineStyle);
      // QPointF compares with a small tolerance, so tiny rounding errors pass here; the byte
      // comparison after the second save is the stricter check.
      EXPECT_EQ(x.StartPoint, y.StartPoint);
      EXPECT_EQ(x.EndPoint, y.EndPoint);
      EXPECT_EQ(x.Offset, y.Offset);
      EXPECT_EQ(x.Curve, y.Curve);
      EXPECT_EQ(x.StartShape, y.StartShape);
      EXPECT_EQ(x.EndShape, y.EndShape);
      EXPECT_EQ(x.ShapeSize, y.ShapeSize);
      EXPECT_EQ(x.LabelText, y.LabelText);
      EXPECT_EQ(x.Font, y.Font);
      EXPECT_EQ(x.LabelAlignment, y.LabelAlignment);
      EXPECT_EQ(x.LabelPosition, y.LabelPosition);
      EXPECT_EQ(x.LabelShape, y.LabelShape);
      EXPECT_EQ(x.LabelHorzMargin, y.LabelHorzMargin);
      EXPECT_EQ(x.LabelVertMargin, y.LabelVertMargin);
      EXPECT_EQ(x.TextOverflow, y.TextOverflow);
      EXPECT_EQ(x.ReadOnly, y.ReadOnly);
      break;
    }
    case ielkPolyline: {
      auto& x = static_cast<const TIEPolylineLayer&>(a);
      auto& y = static_cast<const TIEPolylineLayer&>(b);
      EXPECT_EQ(x.Points, y.Points);
      EXPECT_EQ(x.PointFormattingActive, y.PointFormattingActive);
      EXPECT_EQ(x.PointFormats, y.PointFormats);
      EXPECT_EQ(x.PolylineClosed, y.PolylineClosed);
      EXPECT_EQ(x.AutoSize, y.AutoSize);
      EXPECT_EQ(x.LineStyle, y.LineStyle);
      EXPECT_EQ(x.AutoCurving, y.AutoCurving);
      break;
    }
    case ielkText: {
      auto& x = static_cast<const TIETextLayer&>(a);
      auto& y = static_cast<const TIETextLayer&>(b);
      EXPECT_EQ(x.Text, y.Text);
      EXPECT_EQ(x.RichText, y.RichText);
      EXPECT_EQ(x.EnableFormatting, y.EnableFormatting);
      EXPECT_EQ(x.Font, y.Font);
      EXPECT_EQ(x.Alignment, y.Alignment);
      EXPECT_EQ(x.Layout, y.Layout);
      EXPECT_EQ(x.WordWrap, y.WordWrap);
      EXPECT_EQ(x.TextOverflow, y.TextOverflow);
      EXPECT_EQ(x.AutoSize, y.AutoSize);
      EXPECT_EQ(x.MaxWidth, y.MaxWidth);
      EXPECT_EQ(x.ReadOnly, y.ReadOnly);
      EXPECT_EQ(x.BorderShape, y.BorderShape);
      EXPECT_EQ(x.BorderRotate, y.BorderRotate);
      EXPECT_EQ(x.HorzMargin, y.HorzMargin);
      EXPECT_EQ(x.VertMargin, y.VertMargin);
      EXPECT_EQ(x.TextOffsetX, y.TextOffsetX);
      EXPECT_EQ(x.TextOffsetY, y.TextOffsetY);
      break;
    }
    case ielkAngle: {
      auto& x = static_cast<const TIEAngleLayer&>(a);
      auto& y = static_cast<const TIEAngleLayer&>(b);
      EXPECT_EQ(x.AnglePoints, y.AnglePoints);
      EXPECT_EQ(x.Offset, y.Offset);
      EXPECT_EQ(x.AngleMode, y.AngleMode);
      EXPECT_EQ(x.SweepAngle, y.SweepAngle);
      EXPECT_EQ(x.LabelText, y.LabelText);
      EXPECT_EQ(x.LabelDecimalPlaces, y.LabelDecimalPlaces);
      EXPECT_EQ(x.Font, y.Font);
      break;
    }
  }
}

// The default options write the current version with a thumbnail. Tests that step through the
// records by offset must switch the thumbnail off, since it moves the first record.
QByteArray saveBytes(TIELayerStack& s, const TLayerFileSaveOptions& o = {}) {
  QBuffer buf;
  buf.open(QIODevice::WriteOnly);
  LayersSaveToStream(s, buf, o);
  return buf.data();
}

}  // namespace

TEST(LayerFileRoundTrip, EveryKindEveryFieldZlibAndPlain) {
  // Code -2 stores the bitmaps raw and -1 compresses them; the fields around them must come back
  // the same either way.
  for (int code : {-1, -2}) {
    SCOPED_TRACE(code);
    TIELayerStack src = makeStack();
    TLayerFileSaveOptions o;
    o.Compression = code;
    QByteArray file = saveBytes(src, o);
    TIELayerStack back;
    QBuffer buf(&file);
    buf.open(QIODevice::ReadOnly);
    TLayerFileHeader hdr;
    ASSERT_TRUE(LayersLoadFromStream(back, buf, false, &hdr));
    EXPECT_TRUE(hdr.HasThumbnail);
    EXPECT_EQ(hdr.LayerCount, src.LayersCount());
    // This has to stop the test, because the loop below indexes both stacks with the source's
    // count.
    ASSERT_EQ(back.LayersCount(), src.LayersCount());
    for (int i = 0; i < src.LayersCount(); ++i) expectSameLayer(*src.Layer(i), *back.Layer(i));
    // Six of the layers were saved with Selected set, yet the background is the current layer
    // after a load.
    EXPECT_EQ(back.LayersCurrent(), 0);
    // Written again, the file is the same byte for byte.
    EXPECT_EQ(saveBytes(back, o), file);
  }
}

// Every layer pixel format survives, alpha included, and the thumbnail is at most 250 pixels.
TEST(LayerFileRoundTrip, PixelFormatsAndThumbnail) {
  TIELayerStack src;
  src.Background().Allocate(600, 300);
  src.Background().Fill(clAqua);
  for (TIEPixelFormat pf : {ie1g, ie8p, ie8g, ie16g, ie32f, ieCMYK, ie48RGB, ieCIELab, ie32RGB}) {
    // A width of 13 leaves partly used bytes in the 1-bit format: a row takes 13 bits, so 3 bits
    // of its second byte are unused.
    TIEBitmap b(13, 5, pf);
    // The pattern goes straight into the pixel storage, so one loop serves every format without
    // colour conversion. Adding the format's number makes the contents differ between formats.
    for (std::size_t i = 0; i < b.DataSize(); ++i) b.Data()[i] = std::uint8_t(i * 31 + pf);
    // The pattern can produce any index from 0 to 255, so the palette needs all 256 entries.
    if (pf == ie8p) b.Palette().assign(256, TRGB{1, 2, 3});
    b.SetAlpha(2, 3, 17);
    src.Add(std::make_unique<TIEImageLayer>(b));
  }
  QByteArray file = saveBytes(src);
  QBuffer buf(&file);
  buf.open(QIODevice::ReadOnly);
  TLayerFileHeader hdr;
  TIEBitmap thumb;
  ASSERT_TRUE(ReadLayerFileHeader(buf, hdr, &thumb));
  // The longer side is scaled from 600 to 250 and the other follows in proportion: 300 * 250 / 600
  // = 125.
  EXPECT_EQ(thumb.Width(), 250);
  EXPECT_EQ(thumb.Height(), 125);
  // Reading the header moved the buffer past it, and the full load reads the header again by
  // itself.
  buf.seek(0);
  TIELayerStack back;
  ASSERT_TRUE(LayersLoadFromStream(back, buf));
  ASSERT_EQ(back.LayersCount(), src.LayersCount());
  for (int i = 0; i < src.LayersCount(); ++i)
    EXPECT_TRUE(back.ImageLayer(i)->Bitmap.SamePixels(src.ImageLayer(i)->Bitmap)) << i;
}

// Every prefix of a file and every single flipped byte either loads or fails with a message;
// nothing crashes, and a failure keeps the layers read before it.
TEST(LayerFileRoundTrip, TruncatedAndDamagedFilesFailCleanly) {
  TIELayerStack src = makeStack();
  TLayerFileSaveOptions o;
  o.SaveThumbnail = false;
  const QByteArray file = saveBytes(src, o);
  // Lengths up to 64 are tried one by one, which covers the whole 39-byte header and the start of
  // the first record. After that the step grows with the length, 2 at 64 and about 11 at 640, to
  // keep the number of loads small.
  for (int n = 0; n < file.size(); n += 1 + n / 64) {
    QByteArray part = file.left(n);
    QBuffer buf(&part);
    buf.open(QIODevice::ReadOnly);
    TIELayerStack back;
    // A normal return and a TLayerFileError are both accepted. An exception of another type is not
    // caught here and fails the test.
    try {
      LayersLoadFromStream(back, buf);
    } catch (const TLayerFileError&) {
    }
  }
  for (int i = 0; i < file.size(); i += 7) {
    QByteArray bad = file;
    // The mask is not zero, so the byte really changes whatever its value. Writing through the
    // index detaches the copy, and the original stays intact for the next round.
    bad[i] = char(bad[i] ^ 0xA5);
    QBuffer buf(&bad);
    buf.open(QIODevice::ReadOnly);
    TIELayerStack back;
    try {
      LayersLoadFromStream(back, buf);
    } catch (const TLayerFileError&) {
    }
  }
  // Cut inside the third record: the first two layers stay.
  QByteArray cut = file;
  // Without a thumbnail the first record starts at 39: 13 bytes of magic, five 4-byte numbers, 4
  // bytes for the empty text's length and two flag bytes.
  int pos = 39;
  // A record begins with its own size, which includes the size field, so adding it leads to the
  // next record.
  for (int r = 0; r < 2; ++r) pos += *reinterpret_cast<const std::int32_t*>(file.constData() + pos);
  // Size, version and kind take 12 bytes and the identifier the next 16, so the cut falls 8 bytes
  // into the identifier.
  cut.truncate(pos + 20);
  QBuffer buf(&cut);
  buf.open(QIODevice::ReadOnly);
  TIELayerStack back;
  EXPECT_THROW(LayersLoadFromStream(back, buf), TLayerFileError);
  // The first record takes the place of the background the new stack started with and the second
  // is added, which makes two.
  EXPECT_EQ(back.LayersCount(), 2);
}

// A failed save leaves the previous file as it was; a good one replaces it.
TEST(LayerFileRoundTrip, FailedSaveKeepsPreviousFile) {
  QTemporaryDir dir;
  const QString path = dir.filePath("doc.ien");
  TIELayerStack src = makeStack();
  SaveLayerFile(path, src);
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray before = f.readAll();
  // The file is closed before saving again because on Windows an open handle can block its
  // replacement, and the save should fail for its version alone.
  f.close();
  TLayerFileSaveOptions o;
  // The version is above 13600, the newest in the table of writable versions below, and the writer
  // refuses it.
  o.Version = 14000;
  EXPECT_THROW(SaveLayerFile(path, src, o), TLayerFileError);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), before);
  f.close();
  // Only doc.ien may remain, so the failed save must not leave a temporary file beside it.
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 1);

  TIELayerStack back;
  TIOParams p;
  ASSERT_TRUE(LoadFromFileIEN(path, back, p));
  EXPECT_EQ(p.FileType, ioIEN);
  EXPECT_EQ(p.IEN_LayerCount, src.LayersCount());
  EXPECT_EQ(p.IEN_Version, 13600);
  // This is the background's width; the other layers are at most 46 wide.
  EXPECT_EQ(p.Width, 64);
}

// Every version the writer knows: each record's size is the distance to the next one, and the
// fields a version lacks come back with their defaults.
TEST(LayerFileRoundTrip, EveryWritableVersion) {
  // Each flag says whether a field survives in that version. A flag stays true once it has
  // appeared: Hint from 10100, ruler fields from 10101, the date from 11450, AutoCurving from
  // 13100, point formats from 13500 and MaxWidth from 13600. A new version needs a row of its own.
  const struct {
    int version;
    bool hint, ruler, maxWidth, autoCurving, date, glow, formats;
  } cases[] = {
      {9010, false, false, false, false, false, true, false}, {10000, false, false, false, false, false, true, false},
      {10100, true, false, false, false, false, true, false}, {10101, true, true, false, false, false, true, false},
      {11310, true, true, false, false, false, true, false},  {11450, true, true, false, false, true, true, false},
      {13100, true, true, false, true, true, true, false},    {13500, true, true, false, true, true, true, true},
      {13600, true, true, true, true, true, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.version);
    TIELayerStack src = makeStack();
    TLayerFileSaveOptions o;
    o.Version = c.version;
    o.SaveThumbnail = false;
    QByteArray file = saveBytes(src, o);
    // The start at 39 holds for all versions in the table, as their headers have the background
    // flag; a version 7000 header lacks it and is one byte shorter.
    int pos = 39;
    for (int i = 0; i < src.LayersCount(); ++i) {
      // Keeps a wrong size in one record from sending the next read past the end of the file.
      ASSERT_LT(pos, file.size());
      EXPECT_EQ(*reinterpret_cast<const std::int32_t*>(file.constData() + pos + 4), c.version);
      pos += *reinterpret_cast<const std::int32_t*>(file.constData() + pos);
    }
    EXPECT_EQ(pos, file.size());
    QBuffer buf(&file);
    buf.open(QIODevice::ReadOnly);
    TIELayerStack back;
    ASSERT_TRUE(LayersLoadFromStream(back, buf));
    ASSERT_EQ(back.LayersCount(), src.LayersCount());
    const TIELayer& shape = *back.Layer(2);
    EXPECT_EQ(shape.Hint, c.hint ? "hint" : "");
    EXPECT_EQ(shape.RulerMode, c.ruler ? iermHintOnly : iermNone);
    // Only equality with the source is tested, so for versions without a date any other value
    // passes and no particular default is required.
    EXPECT_EQ(shape.ModifiedDate == src.Layer(2)->ModifiedDate, c.date);
    EXPECT_EQ(shape.InnerGlow.Enabled, c.glow);
    EXPECT_EQ(static_cast<const TIEShapeLayer&>(shape).AutoCurving, c.autoCurving ? 3 : 0);
    EXPECT_EQ(static_cast<const TIEShapeLayer&>(shape).Shape, c.version >= 13000 ? iesCustomCog : iesRectangle);
    EXPECT_EQ(static_cast<const TIETextLayer&>(*back.Layer(5)).MaxWidth, c.maxWidth ? 321 : 0);
    EXPECT_EQ(static_cast<const TIEPolylineLayer&>(*back.Layer(4)).PointFormattingActive, c.formats);
    EXPECT_EQ(static_cast<const TIEPolylineLayer&>(*back.Layer(4)).Points,
              static_cast<const TIEPolylineLayer&>(*src.Layer(4)).Points);
    EXPECT_TRUE(back.ImageLayer(1)->Bitmap.SamePixels(src.ImageLayer(1)->Bitmap));
    // Shadow offsets are whole numbers before 10101.
    EXPECT_EQ(shape.SoftShadow.OffsetX, c.version >= 10101 ? -2.5 : -3.0);
  }
}
