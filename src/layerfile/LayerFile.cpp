/*
 * Writes a layer stack to a versioned binary format and reads it back, older versions included. A
 * file is a header, an optional thumbnail and a record per layer. The transfer templates serve the
 * writer and the reader alike, so the order of the fields and the version tests are stated once,
 * and changing either changes the format in both directions. Raw zlib bitmaps are compressed in
 * the background while records are written; on loading they are gathered, inflated together, and
 * only then do their layers enter the stack.
 */
#include "layerfile/LayerFile.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QFile>
#include <QTimeZone>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <exception>
#include <limits>

#include "imaging/codecs/Codec.h"
#include "imaging/core/Parallel.h"
#include "layerfile/RawBitmap.h"

namespace ie {

namespace {

constexpr int kFirstRecordVersion = 6400;
constexpr int kOldestWritable = 9010;
constexpr int kNewestUnsupported = 99999;
// The two negative codes mark raw bitmaps, which carry a length in front; other codes reach the
// codecs as an image type.
constexpr int kRawZlib = -1;
constexpr int kRawPlain = -2;
// Most pending compressed bytes kept while reading before they are inflated together.
constexpr qint64 kPendingBytes = qint64(512) << 20;
constexpr double kOleEpochDays = 25569.0;  // 1 January 1970 as an OLE Automation date
constexpr double kMsPerDay = 86400000.0;

// The record version check of readers (also applied to the header's version).
void checkVersion(int v) {
  // A version above the newest known one, up to 99999, is taken for a later format and reported as
  // unsupported. Anything larger, or below 6400, counts as damage.
  if (v > kLayerFileVersion && v <= kNewestUnsupported) throw TLayerFileError(kMsgUnsupportedVersion);
  if (v < kFirstRecordVersion || v > kLayerFileVersion) ThrowCorrupt();
}

// A NaN would pass through std::clamp unchanged, so it is caught first and becomes fully opaque.
double clampUnit(double v) { return std::isnan(v) ? 1.0 : std::clamp(v, 0.0, 1.0); }
// Positions and sizes far beyond any canvas are clamped so that a layer's rectangle stays an int.
constexpr int kMaxCoordinate = 1 << 28;
// With positions and sizes both held to 2^28, their sum is at most 2^29 and cannot overflow an
// int.
int clampPos(int v) { return std::clamp(v, -kMaxCoordinate, kMaxCoordinate); }
int clampSize(int v) { return std::clamp(v, 0, kMaxCoordinate); }

// ---- parts shared by writing and reading (IO is TLayerWriter or TLayerReader)

template <class IO>
void transferShadow(IO& io, TIEVSoftShadow& s, int v) {
  io.Bool(s.Enabled);
  io.F64(s.Radius);
  // Offsets are real numbers from 10101 on; older versions hold them as whole numbers, so 2.6 is
  // stored as 3.
  if (v >= 10101) {
    io.F64(s.OffsetX);
    io.F64(s.OffsetY);
  } else {
    int x = int(std::lround(s.OffsetX)), y = int(std::lround(s.OffsetY));
    io.I32(x);
    io.I32(y);
    s.OffsetX = x;
    s.OffsetY = y;
  }
  io.I32(s.Intensity);
  io.Rgb(s.ShadowColor);
}

template <class IO>
void transferStyling(IO& io, TIECanvasTextStyling& t) {
  io.I32(t.BorderWidth);
  io.Color(t.BorderColor);
  io.Enum8(t.BorderLineJoin, ieljMiterClipped + 1, ieljRound);
  io.I32(t.FillTransparency1);
  io.I32(t.FillTransparency2);
  io.Color(t.FillColor2);
  io.Enum8(t.FillGradient, kGradientCount, gpgNone);
}

template <class IO>
void transferFont(IO& io, TIEFont& f) {
  io.Text(f.Name);
  io.U8(f.Charset);
  io.Color(f.Color);
  io.I32(f.Height);
  // The four styles share one byte: bold with underline gives 1 + 4 = 5. A reader overwrites the
  // byte and the lines below unpack it; when writing, the same lines put back the values they came
  // from.
  std::uint8_t style =
      std::uint8_t((f.Bold ? 1 : 0) | (f.Italic ? 2 : 0) | (f.Underline ? 4 : 0) | (f.StrikeOut ? 8 : 0));
  io.U8(style);
  f.Bold = style & 1;
  f.Italic = style & 2;
  f.Underline = style & 4;
  f.StrikeOut = style & 8;
}

// A shape byte: files below 13000 know only the shapes below the modifier shapes.
template <class IO>
void transferShape(IO& io, TIEShape& s, int v) {
  if constexpr (!IO::kReading) {
    // The replacement goes into a copy, so saving for an older version writes a rectangle but
    // leaves the layer's own shape alone.
    TIEShape w = v < 13000 && s >= kFirstModifierShape ? iesRectangle : s;
    io.Enum8(w, kShapeCount, iesRectangle);
  } else {
    io.Enum8(s, kShapeCount, iesRectangle);
  }
}

// The old ruler flag of line and text records: non-zero shows the measure as a label.
template <class IO>
void transferOldRuler(IO& io, TIELayer& l) {
  // The old flag knows only on and off, so the other ruler modes collapse into one bit here and
  // come back as iermLabel.
  std::uint8_t flag = l.RulerMode != iermNone ? 1 : 0;
  io.U8(flag);
  io.Enum8(l.RulerUnits, ieuMiles + 1, ieuPixels);
  if constexpr (IO::kReading) l.RulerMode = flag ? iermLabel : iermNone;
}

template <class IO>
void transferCommonTail(IO& io, TIELayer& l, int v) {
  io.Text(l.Name);
  if (v >= 10100) io.Text(l.Hint);
  if (v >= 10000) io.Text(l.URL);
  io.Bool(l.IsMask);
  if (v >= 8003) io.Bool(l.MaskInverted);
  io.Bool(l.DrawOuter);
  io.F64(l.Rotate);
  io.F64(l.RotateCenterX);
  io.F64(l.RotateCenterY);
  if (v >= 9000) io.Enum8(l.Flip, fdNone + 1, fdNone);
  io.I32(l.AlphaEdgeFeathering);
  io.Bool(l.Selected);
  io.I32(l.GroupIndex);
  io.Bool(l.AspectRatioLocked);
  io.Bool(l.AntiAlias);
  io.F64(l.ReferenceAspectRatio);
  if (v >= 7001) io.I32(l.Tag);
  io.Color(l.BorderColor);
  io.I32(l.BorderWidth);
  io.Color(l.FillColor);
  io.Color(l.FillColor2);
  if (v >= 10000) {
    io.Enum8(l.FillGradient, kGradientCount, gpgNone);
  } else {
    // Older files number the gradients from gpgHorizontal, with 8 for none.
    std::uint8_t g = l.FillGradient == gpgNone || l.FillGradient == gpgLeft ? 8 : std::uint8_t(l.FillGradient - 1);
    // A gradient with ordinal 3 is stored as 2 and read back as 3. gpgLeft is stored as none in
    // this numbering, and a number past the known gradients is read as none.
    io.U8(g);
    if constexpr (IO::kReading)
      l.FillGradient = g == 8 || g + 1 >= kGradientCount ? gpgNone : TIEGDIPlusGradient(g + 1);
  }
  transferShadow(io, l.SoftShadow, v);
  if (v >= 9010) transferShadow(io, l.InnerGlow, v);
  if (v >= 10000) transferStyling(io, l.TextStyling);
  if (v >= 10101) {
    io.Enum8(l.RulerMode, iermLabel + 1, iermNone);
    io.Enum8(l.RulerUnits, ieuMiles + 1, ieuPixels);
  }
  if (v >= 11310) {
    io.Bool(l.ScaleLocking);
  } else if (v >= 10310) {
    io.Skip(1);
  }
  if (v >= 11450) {
    // The date is stored as days with a fraction: 25569.5 is noon on 1 January 1970, because 0.5 x
    // 86400000 gives 43200000 ms after the epoch.
    double ole = double(l.ModifiedDate.toMSecsSinceEpoch()) / kMsPerDay + kOleEpochDays;
    io.F64(ole);
    if constexpr (IO::kReading) {
      const double ms = std::round((ole - kOleEpochDays) * kMsPerDay);
      // A damaged date must not reach the conversion to qint64, which is undefined for NaN and for
      // values out of range; the layer then keeps the date it has.
      if (std::isfinite(ms) && std::fabs(ms) < 1e15)
        l.ModifiedDate = QDateTime::fromMSecsSinceEpoch(qint64(ms), QTimeZone::utc());
    }
  }
}

template <class IO>
void transferShapePart(IO& io, TIEShapeLayer& l, int v) {
  transferShape(io, l.Shape, v);
  io.I32(l.ShapeModifier);
  if (v >= 13100) io.I32(l.AutoCurving);
}

template <class IO>
void transferLinePart(IO& io, TIELineLayer& l, int v) {
  io.Color(l.BorderColor);
  io.I32(l.BorderWidth);
  if (v >= 12200) io.Enum8(l.LineStyle, gpsDashDotDot + 1, gpsSolid);
  io.Color(l.FillColor);
  transferFont(io, l.Font);
  io.Text(l.LabelText);
  io.Enum8(l.LabelAlignment, iejCenter + 1, iejCenter);
  io.Enum8(l.LabelPosition, ielpAutoBelow + 1, ielpHide);
  transferShape(io, l.LabelShape, v);
  io.Bool(l.ReadOnly);
  io.I32(l.ShapeSize);
  io.Enum8(l.StartShape, ieesDot + 1, ieesNone);
  io.Enum8(l.EndShape, ieesDot + 1, ieesNone);
  if (v >= 9000) io.F64(l.Curve);
  // Old records hold fields that are passed over here. The three tests overlap: a 7001 record
  // skips 8 + 8 + 1 = 17 bytes, an older one 16, and those from 7002 up to 8999 skip 9.
  if (v <= 7001) io.Skip(8);
  if (v < 9000) io.Skip(8);
  if (v >= 7001 && v < 9000) io.Skip(1);
  if (v >= 7004 && v < 10101) transferOldRuler(io, l);
  if (v >= 8000) {
    io.F64(l.LabelHorzMargin);
    io.F64(l.LabelVertMargin);
    io.Enum8(l.TextOverflow, ieoHide + 1, ieoTruncate);
  }
  if (v >= 9000) {
    double sx = l.StartPoint.x(), sy = l.StartPoint.y(), ex = l.EndPoint.x(), ey = l.EndPoint.y();
    io.F64(sx);
    io.F64(sy);
    io.F64(ex);
    io.F64(ey);
    l.StartPoint = QPointF(sx, sy);
    l.EndPoint = QPointF(ex, ey);
    io.Rect(l.Offset);
  } else if constexpr (IO::kReading) {
    // Older records keep no end points: the line runs along the diagonal of the layer's box,
    // turned by its rotation about the box centre.
    const double cx = l.PosX + l.Width() / 2.0, cy = l.PosY + l.Height() / 2.0;
    // A box of 100 x 50 at the origin without rotation has its centre at (50, 25), so the line
    // runs from (0, 0) to (100, 50). This needs the layer's position and size, which readRecord
    // therefore sets before it reads the part of the kind.
    const double a = -l.Rotate * M_PI / 180.0, hx = l.Width() / 2.0, hy = l.Height() / 2.0;
    const double rx = hx * std::cos(a) - hy * std::sin(a), ry = hx * std::sin(a) + hy * std::cos(a);
    l.StartPoint = QPointF(cx - rx, cy - ry);
    l.EndPoint = QPointF(cx + rx, cy + ry);
  }
}

template <class IO>
void transferPolylinePart(IO& io, TIEPolylineLayer& l, int v) {
  int c = l.PointCount();
  io.I32(c);
  if constexpr (IO::kReading) {
    const int pointBytes = v >= 8006 ? 16 : 8;
    if (c < 0) ThrowCorrupt();
    // The count comes from the file, so the bytes it implies are asked for before memory is
    // reserved: 1000 points need 16000 bytes from version 8006 on and 8000 before.
    io.Need(qint64(c) * pointBytes);
    l.Points.resize(std::size_t(c));
  }
  for (QPointF& p : l.Points) {
    if (v >= 8006) {
      double x = p.x(), y = p.y();
      io.F64(x);
      io.F64(y);
      p = QPointF(x, y);
    } else {
      int x = int(p.x()), y = int(p.y());
      io.I32(x);
      io.I32(y);
      p = QPointF(x, y);
    }
  }
  if (v >= 13500) {
    io.Bool(l.PointFormattingActive);
    if (l.PointFormattingActive) {
      // A format takes 48 bytes: two flags and 6 bytes of padding, four doubles, then two flags
      // and 6 bytes of padding again, 8 + 32 + 8.
      if constexpr (IO::kReading) io.Need(qint64(c) * 48);
      l.PointFormats.resize(std::size_t(c));
      for (TIEPolylinePointFormat& f : l.PointFormats) {
        io.Enum8(f.Action, iepaArcTo + 1, iepaLineTo);
        io.Bool(f.ClosePath);
        io.Skip(6);
        io.F64(f.CurveX1);
        io.F64(f.CurveY1);
        io.F64(f.CurveX2);
        io.F64(f.CurveY2);
        io.Bool(f.ArcLarge);
        io.Bool(f.ArcSweepCW);
        io.Skip(6);
      }
    }
  }
  io.Bool(l.PolylineClosed);
  if (v >= 8000) io.Bool(l.AutoSize);
  if (v >= 12200) io.Enum8(l.LineStyle, gpsDashDotDot + 1, gpsSolid);
  if (v >= 13100) io.I32(l.AutoCurving);
}

template <class IO>
void transferTextPart(IO& io, TIETextLayer& l, int v) {
  io.Text(l.Text);
  if (v >= 8006) {
    io.Text(l.RichText);
    io.Bool(l.EnableFormatting);
  }
  transferShape(io, l.BorderShape, v);
  transferFont(io, l.Font);
  io.Bool(l.AutoSize);
  io.Bool(l.ReadOnly);
  io.Enum8(l.Alignment, iejCenter + 1, iejLeft);
  io.Enum8(l.Layout, ielCenter + 1, ielTop);
  if (v >= 8000) {
    io.Bool(l.WordWrap);
    io.F64(l.HorzMargin);
    io.F64(l.VertMargin);
    io.Enum8(l.TextOverflow, ieoHide + 1, ieoTruncate);
  }
  if (v >= 8000 && v < 10101) transferOldRuler(io, l);
  if (v >= 8002) io.F64(l.BorderRotate);
  if (v >= 9025) {
    io.F64(l.TextOffsetX);
    io.F64(l.TextOffsetY);
  }
  if (v >= 13600) io.I32(l.MaxWidth);
}

template <class IO>
void transferAnglePart(IO& io, TIEAngleLayer& l, int v) {
  // Angle records are not supported below 8005, which gives an error of its own rather than the
  // one for a corrupt file.
  if (v < 8005) throw TLayerFileError(kMsgUnexpectedVersion);
  transferFont(io, l.Font);
  io.Text(l.LabelText);
  io.I32(l.LabelDecimalPlaces);
  io.Enum8(l.AngleMode, ieamCounterClockwise + 1, ieamInner);
  for (QPoint& p : l.AnglePoints) {
    int x = p.x(), y = p.y();
    io.I32(x);
    io.I32(y);
    p = QPoint(x, y);
  }
  // The position and size as real values and the rotation at saving (the common part holds them).
  double real[5] = {double(l.PosX), double(l.PosY), double(l.Width()), double(l.Height()), l.Rotate};
  // These repeat values of the common part. A reader takes them in to stay in step with the record
  // and then drops them.
  for (double& d : real) io.F64(d);
  io.Rect(l.Offset);
  if (v >= 10210) {
    io.F64(l.SweepAngle);
  } else if constexpr (IO::kReading) {
    l.SweepAngle = TIEAngleLayer::kNoSweepAngle;
  }
}

template <class IO>
void transferMagnify(IO& io, TIELayerMagnification& m) {
  io.Bool(m.Enabled);
  io.Skip(7);
  io.F64(m.Rate);
  io.Enum8(m.Style, iemEllipse + 1, iemRectangle);
  io.Enum8(m.Source, iemCanvas + 1, iemBackgroundLayer);
  io.Skip(6);
}

// Dispatches on the layer's kind, which makes each cast below valid. The image part is passed in
// by the caller because reading and writing a bitmap differ too much to share one body.
template <class IO, class F>
void forKindPart(IO& io, TIELayer& l, int v, F&& imagePart) {
  switch (l.Kind()) {
    case ielkImage:
      imagePart(static_cast<TIEImageLayer&>(l));
      break;
    case ielkShape:
      transferShapePart(io, static_cast<TIEShapeLayer&>(l), v);
      break;
    case ielkLine:
      transferLinePart(io, static_cast<TIELineLayer&>(l), v);
      break;
    case ielkPolyline:
      transferPolylinePart(io, static_cast<TIEPolylineLayer&>(l), v);
      break;
    case ielkText:
      transferTextPart(io, static_cast<TIETextLayer&>(l), v);
      break;
    case ielkAngle:
      transferAnglePart(io, static_cast<TIEAngleLayer&>(l), v);
      break;
  }
}

// ---- bitmap storage

// The storage code of the whole save from the code asked for.
int resolveCompression(int code) {
  // Both codes stand for raw zlib and are resolved before any layer is looked at; layerFormat
  // therefore does not meet 10001 as a code for mixed storage.
  if (code == 1 || code == 10001) return kRawZlib;
  return code;
}

bool writableType(int t) {
  const TCodec* c = FindCodec(t);
  return c && c->CanWrite();
}

// The format f one image layer is stored with.
int layerFormat(const TIEImageLayer& l, int code) {
  int f = code;
  // Codes above 9997 store opaque bitmaps as JPEG and the rest as code - 10000. So 9999 gives -1,
  // raw zlib, for a bitmap with transparency, and 9998 gives -2, plain raw.
  if (code > 9997) f = l.Bitmap.IsAllOpaque() ? int(ioJPEG) : code - 10000;
  if (f == kRawZlib || f == kRawPlain) return f;
  // Types the codecs cannot write are stored as zlib raw bitmaps.
  return writableType(f) ? f : kRawZlib;
}

// Encodes a bitmap as a complete image file. The sample count follows the content: grey takes 1
// sample or 2 with transparency, colour 3 or 4. Pixel formats other than 1-bit, 8-bit grey and
// 24-bit RGB are converted to RGB first.
QByteArray embeddedImage(const TIEBitmap& src, int type, int jpegQuality) {
  TIOParams p;
  p.JPEG_Quality = jpegQuality;
  p.BitsPerSample = 8;
  const TIEPixelFormat pf = src.PixelFormat();
  if (pf == ie1g) {
    p.BitsPerSample = 1;
    p.SamplesPerPixel = 1;
    return SaveImageData(type, src, p);
  }
  if (pf == ie8g) {
    p.SamplesPerPixel = src.IsAllOpaque() ? 1 : 2;
    return SaveImageData(type, src, p);
  }
  // Transparency stays with the picture where the type can hold it.
  p.SamplesPerPixel = src.IsAllOpaque() ? 3 : 4;
  if (pf == ie24RGB) return SaveImageData(type, src, p);
  return SaveImageData(type, src.ConvertedTo(ie24RGB), p);
}

// Goes back to fill in the size that writeRecord left as 0, then returns to the end so that the
// next record follows on. The size includes its own 4 bytes and has to fit in 32 signed bits.
qint64 endRecord(TLayerWriter& w, qint64 start) {
  const qint64 end = w.Pos();
  const qint64 size = end - start;
  if (size > std::numeric_limits<std::int32_t>::max()) throw TLayerFileError(kMsgOutOfRange);
  w.Seek(start);
  w.I32(int(size));
  w.Seek(end);
  return size;
}

void writeRecord(const TIELayer& layer, TLayerWriter& w, bool metaOnly, int v, int code, int jpegQuality,
                 const QByteArray* zlibBitmap) {
  auto& l = const_cast<TIELayer&>(layer);  // the writer only reads the fields
  const qint64 start = w.Pos();
  w.I32(0);  // record size, patched below
  w.I32(v);
  w.I32(int(l.Kind()));
  w.Guid(l.LayerGuid);
  // An image layer without a size of its own is stored as 0 x 0. The reader takes that as no size
  // set, so the layer goes on following its bitmap.
  const bool ownSize = l.Kind() == ielkImage && !static_cast<const TIEImageLayer&>(l).SizeSet();
  w.I32(ownSize ? 0 : l.Width());
  w.I32(ownSize ? 0 : l.Height());
  w.Bool(l.Visible);
  w.Bool(l.VisibleBox);
  w.Bool(l.Selectable);
  w.I32(l.Transparency);
  w.F64(l.Opacity);
  // Written without a version test, although the reader has one: the oldest version that can be
  // written, 9010, is already past 8003.
  w.F64(l.FillOpacity);
  w.I32(l.PosX);
  w.I32(l.PosY);
  w.Rect(l.ClientAreaBox);
  w.Bool(l.Cropped);
  w.Bool(l.Locked);
  w.U8(std::uint8_t(l.Operation));
  w.I32(int(l.UserData.size()));
  w.Bytes(l.UserData);
  transferCommonTail(w, l, v);
  forKindPart(w, l, v, [&](TIEImageLayer& img) {
    transferMagnify(w, img.Magnify);
    w.U8(std::uint8_t(img.ResampleFilter));
    w.Bool(img.UseResampleFilter);
    const bool present = !metaOnly && !img.Bitmap.IsEmpty();
    const int f = layerFormat(img, code);
    // A record without a bitmap still names its format, and the reader takes in both fields before
    // it stops.
    w.Bool(present);
    w.I32(f);
    if (!present) return;
    if (f == kRawZlib) {
      // The save of a whole stack passes in bytes its background job has compressed; a record
      // saved alone is compressed here.
      const QByteArray z = zlibBitmap ? *zlibBitmap : ZlibRawBitmaps({&img.Bitmap}).front();
      w.I32(int(z.size()));
      w.Bytes(z);
    } else if (f == kRawPlain) {
      const QByteArray raw = RawBitmapBytes(img.Bitmap);
      if (raw.size() > std::numeric_limits<std::int32_t>::max()) throw TLayerFileError(kMsgOutOfRange);
      w.I32(int(raw.size()));
      w.Bytes(raw);
    } else {
      // No length is stored for an embedded image: the reader takes everything up to the end of
      // the record. It must therefore stay the last thing written.
      w.Bytes(embeddedImage(img.Bitmap, f, jpegQuality));
    }
  });
  endRecord(w, start);
}

// ---- reading records

struct PendingBitmap {
  // Not owned: it points at a layer in the loader's batch, so the entry must be decoded or dropped
  // before that layer goes away.
  TIEImageLayer* layer;
  QByteArray bytes;
  bool compressed;
};

// Reads the record at the reader's position. Image bitmaps in raw form go to *pending when given
// (inflated later, several at once), else are read at once.
std::unique_ptr<TIELayer> readRecord(TLayerReader& r, std::vector<PendingBitmap>* pending) {
  const qint64 start = r.Pos();
  const qint64 outerLimit = r.Limit();
  const int size = r.I32();
  const int v = r.I32();
  checkVersion(v);
  const int kind = r.I32();
  // The kind is checked before it is cast to the enumeration. 12 bytes are the size, version and
  // kind just read, and the record may not reach past the limit that surrounds it.
  if (kind < 0 || kind >= kLayerKindCount || size < 12 || size > outerLimit - start) ThrowCorrupt();
  const qint64 end = start + size;
  // Narrows the reader to this record, which also makes Remaining() below mean the rest of the
  // record. The outer limit is put back at the end.
  r.SetLimit(end);
  std::unique_ptr<TIELayer> layer = CreateLayer(TIELayerKind(kind));
  TIELayer& l = *layer;
  bool repositioned = false;
  r.Guid(l.LayerGuid);
  const int w = clampSize(r.I32()), h = clampSize(r.I32());
  l.Visible = r.Bool();
  l.VisibleBox = r.Bool();
  l.Selectable = r.Bool();
  l.Transparency = std::clamp(r.I32(), 0, 255);
  l.Opacity = clampUnit(r.F64());
  if (v >= 8003) l.FillOpacity = clampUnit(r.F64());
  l.PosX = clampPos(r.I32());
  l.PosY = clampPos(r.I32());
  r.Rect(l.ClientAreaBox);
  l.Cropped = r.Bool();
  l.Locked = r.Bool();
  const int op = r.U8();
  l.Operation = RenderOperationFromOrdinal(op);
  const int u = r.I32();
  if (u < 0) ThrowCorrupt();
  l.UserData = u > 0 ? r.Bytes(u) : QByteArray();
  transferCommonTail(r, l, v);
  // The size is set before the part of the kind is read, since old line records work out their end
  // points from it. An image stored as 0 x 0 is left without a set size.
  if (l.Kind() != ielkImage || w != 0 || h != 0) {
    l.SetWidth(w);
    l.SetHeight(h);
  }
  forKindPart(r, l, v, [&](TIEImageLayer& img) {
    transferMagnify(r, img.Magnify);
    const int rf = r.U8();
    img.ResampleFilter = rf <= int(rfWICFant) ? TResampleFilter(rf) : rfFastLinear;
    img.UseResampleFilter = r.Bool();
    const bool present = r.Bool();
    const int f = r.I32();
    if (!present) return;
    if (f == kRawZlib || f == kRawPlain) {
      const int n = r.I32();
      if (n < 0) ThrowCorrupt();
      QByteArray bytes = r.LargeBytes(n);
      if (pending) {
        // The bytes are moved out now and inflated later, so the layer's bitmap stays unfilled
        // until decodePending has run.
        pending->push_back({&img, std::move(bytes), f == kRawZlib});
      } else {
        ReadRawBitmap(bytes, f == kRawZlib, img.Bitmap);
      }
    } else {
      // An image file that runs to the record's end.
      const QByteArray file = r.Bytes(r.Remaining());
      TIOParams p;
      try {
        LoadImageData(file, img.Bitmap, p);
      } catch (const TCodecError&) {
        ThrowCorrupt();
      }
      // Masks keep the pixel format they were stored in, and 1-bit pictures stay 1-bit; other
      // bitmaps become 24-bit RGB.
      if (!l.IsMask && img.Bitmap.PixelFormat() != ie24RGB && img.Bitmap.PixelFormat() != ie1g)
        img.Bitmap.ConvertTo(ie24RGB);
      repositioned = true;
    }
  });
  // Fields have to end exactly where the stored size says. Bytes left over mean that the record
  // and this version's layout disagree.
  if (!repositioned && r.Pos() != end) ThrowCorrupt();
  r.Seek(end);
  r.SetLimit(outerLimit);
  l.Modified = false;
  if (l.Kind() == ielkImage) static_cast<TIEImageLayer&>(l).Bitmap.Modified = false;
  return layer;
}

// A legacy record (files below 6400): an image layer whose bitmap lies elsewhere in the file.
std::unique_ptr<TIELayer> readLegacyRecord(TLayerReader& r, int v, int code) {
  auto layer = std::make_unique<TIEImageLayer>();
  TIEImageLayer& l = *layer;
  l.Visible = r.Bool();
  l.VisibleBox = r.Bool();
  l.Transparency = std::clamp(r.I32(), 0, 255);
  if (v >= 7) l.Opacity = clampUnit(r.F64());
  l.PosX = clampPos(r.I32());
  l.PosY = clampPos(r.I32());
  l.Cropped = r.Bool();
  l.Locked = r.Bool();
  r.Skip(10);
  if (v >= 3) r.Skip(1);
  const int op = r.U8();
  l.Operation = RenderOperationFromOrdinal(op);
  const int w = clampSize(r.I32()), h = clampSize(r.I32());
  // From here on fields were added version by version; one that the file's version lacks keeps the
  // default of the new layer.
  if (v >= 3) {
    r.Skip(2);
    const int n = r.I32();
    if (n < 0) ThrowCorrupt();
    l.Name = QString::fromLocal8Bit(r.Bytes(n));
    const int u = r.I32();
    if (u < 0) ThrowCorrupt();
    l.UserData = u > 0 ? r.Bytes(u) : QByteArray();
    l.IsMask = r.Bool();
  }
  if (v >= 4) l.Selectable = r.Bool();
  if (v >= 6) l.DrawOuter = r.Bool();
  if (v >= 8) l.AlphaEdgeFeathering = r.I32();
  if (v >= 9) {
    l.RotateCenterX = r.F64();
    l.RotateCenterY = r.F64();
    l.Rotate = r.F64();
    l.GroupIndex = r.I32();
    l.Selected = r.Bool();
  }
  // The bitmap's place is stored as the sum of two 32-bit numbers, added as 64-bit so that the sum
  // cannot overflow. It must lie inside the file.
  const qint64 offset = qint64(r.I32()) + qint64(r.I32());
  const qint64 back = r.Pos();
  if (offset < 0 || offset >= r.Size()) ThrowCorrupt();
  r.Seek(offset);
  // Legacy records name no format of their own; the compression code of the file header applies to
  // each of them.
  if (code == kRawZlib || code == kRawPlain) {
    const int n = r.I32();
    if (n < 0) ThrowCorrupt();
    ReadRawBitmap(r.Bytes(n), code == kRawZlib, l.Bitmap);
  } else {
    TIOParams p;
    try {
      LoadImageData(r.Bytes(r.Remaining()), l.Bitmap, p);
    } catch (const TCodecError&) {
      ThrowCorrupt();
    }
  }
  // Returns to the table of records, where the next one follows directly on the offset fields.
  r.Seek(back);
  // A size is set only where it differs from the bitmap's, so a layer stored at its natural size
  // keeps following the bitmap.
  if (w > 0 && h > 0 && (w != l.Bitmap.Width() || h != l.Bitmap.Height())) {
    l.SetWidth(w);
    l.SetHeight(h);
  }
  l.Modified = false;
  l.Bitmap.Modified = false;
  return layer;
}

// Inflates the pending bitmaps on all cores. Returns the layer of the first one (in order) that
// failed, with its error, or nullptr.
const TIELayer* decodePending(std::vector<PendingBitmap>& pending, std::exception_ptr& error) {
  // Each bitmap has its own slot, so the threads need no lock, and an exception is kept here
  // instead of escaping from a worker thread.
  std::vector<std::exception_ptr> errors(pending.size());
  const int n = int(pending.size());
  // Threads draw the next index from this counter instead of taking fixed shares, so one large
  // bitmap does not hold up the small ones.
  std::atomic<int> next{0};
  ParallelFor(
      0, std::min(n, ThreadCount()),
      [&](int from, int to) {
        for (int t = from; t < to; ++t)
          for (int i; (i = next.fetch_add(1)) < n;) {
            try {
              ReadRawBitmap(pending[i].bytes, pending[i].compressed, pending[i].layer->Bitmap);
            } catch (...) {
              errors[i] = std::current_exception();
            }
            // Frees the compressed bytes as soon as the bitmap is done, rather than holding the
            // whole batch until the end.
            QByteArray().swap(pending[i].bytes);
          }
      },
      1);
  const TIELayer* failed = nullptr;
  // Searches in file order, not in the order the threads finished, so the same damaged file
  // reports the same layer each time.
  for (int i = 0; i < n && !failed; ++i)
    if (errors[i]) {
      error = errors[i];
      failed = pending[i].layer;
    }
  pending.clear();
  return failed;
}

// Skips a PNG file (thumbnails of old files carry no size): its chunks up to IEND.
void skipPng(TLayerReader& r) {
  // Passes over the 8-byte signature. Each chunk then has a 4-byte length, a 4-byte type, its data
  // and a 4-byte checksum: an IHDR of 13 bytes leaves 17 to skip after its type.
  r.Skip(8);
  for (;;) {
    std::uint8_t lenType[8];
    r.Bytes(lenType, 8);
    const qint64 len = (qint64(lenType[0]) << 24) | (lenType[1] << 16) | (lenType[2] << 8) | lenType[3];
    r.Skip(int(std::min<qint64>(len + 4, std::numeric_limits<int>::max())));
    if (std::memcmp(lenType + 4, "IEND", 4) == 0) return;
  }
}

// Reads the header part; false when the device holds no layer file. The thumbnail is decoded
// into *thumbnail when given.
bool readHeaderPart(TLayerReader& r, TLayerFileHeader& hdr, TIEBitmap* thumbnail) {
  // Returning false means the data is not a layer file; a file that carries the magic but
  // contradicts itself throws instead.
  if (r.Remaining() < kLayerFileHeaderSize) return false;
  char magic[13];
  r.Bytes(magic, 13);
  if (std::memcmp(magic, kLayerFileMagic, 13) != 0) return false;
  hdr.Version = r.I32();
  if (hdr.Version <= 0) return false;
  hdr.Compression = r.I32();
  hdr.LayerCount = r.I32();
  // Versions below 6400 pass without this check, because their records are read by
  // readLegacyRecord.
  if (hdr.Version >= kFirstRecordVersion) checkVersion(hdr.Version);
  // Every record takes at least 12 bytes.
  if (hdr.LayerCount < 0 || qint64(hdr.LayerCount) * 12 > r.Remaining()) ThrowCorrupt();
  const int v = hdr.Version;
  if (v >= 7000) {
    hdr.MaxLayerWidth = r.I32();
    hdr.MaxLayerHeight = r.I32();
    r.Text(hdr.Description);
    hdr.HasBackground = v >= 8002 ? r.Bool() : true;
    hdr.HasThumbnail = r.Bool();
    if (hdr.HasThumbnail) {
      qint64 begin = r.Pos(), end;
      if (v >= 7003) {
        // From 7003 the thumbnail has a size that counts its own 4 bytes: 1004 means an image of
        // 1000 bytes, starting 4 bytes further on.
        const int s = r.I32();
        if (s < 4 || s > r.Size() - begin) ThrowCorrupt();
        end = begin + s;
        begin += 4;
      } else {
        skipPng(r);
        end = r.Pos();
      }
      if (thumbnail) {
        r.Seek(begin);
        const QByteArray bytes = r.Bytes(end - begin);
        TIOParams p;
        try {
          LoadImageData(bytes, *thumbnail, p);
        } catch (const TCodecError&) {
          // A thumbnail that cannot be decoded is left empty and reading goes on, as the layers do
          // not depend on it.
          thumbnail->FreeImage();
        }
      }
      // Moves to the first record whether or not the thumbnail was decoded.
      r.Seek(end);
    }
  }
  return true;
}

// The layer's rendering reduced to w x h by averaging 2 x 2 pixels at each sample point; alpha kept.
TIEBitmap reduced(const TIEBitmap& src, int w, int h) {
  TIEBitmap converted;
  if (src.PixelFormat() != ie24RGB) converted = src.ConvertedTo(ie24RGB);
  const TIEBitmap& s = src.PixelFormat() == ie24RGB ? src : converted;
  TIEBitmap out(w, h, ie24RGB);
  if (s.HasAlphaChannel()) out.AlphaChannel();
  ParallelFor(0, h, [&](int y0, int y1) {
    for (int y = y0; y < y1; ++y) {
      // Samples at the middle of each target row: going from 100 rows to 10, y = 0 gives row 5,
      // averaged with row 6. At the bottom edge the clamp uses the last row twice.
      const int sy = std::min(s.Height() - 1, int((y + 0.5) * s.Height() / h));
      const int sy2 = std::min(s.Height() - 1, sy + 1);
      for (int x = 0; x < w; ++x) {
        const int sx = std::min(s.Width() - 1, int((x + 0.5) * s.Width() / w));
        const int sx2 = std::min(s.Width() - 1, sx + 1);
        const TRGB p[4] = {s.Pixels(sx, sy), s.Pixels(sx2, sy), s.Pixels(sx, sy2), s.Pixels(sx2, sy2)};
        // Adding 2 rounds the division by 4 to the nearest value: a sum of 5 gives 1, a sum of 6
        // gives 2.
        out.Pixels(x, y) = TRGB{std::uint8_t((p[0].b + p[1].b + p[2].b + p[3].b + 2) / 4),
                                std::uint8_t((p[0].g + p[1].g + p[2].g + p[3].g + 2) / 4),
                                std::uint8_t((p[0].r + p[1].r + p[2].r + p[3].r + 2) / 4)};
        if (s.HasAlphaChannel())
          out.SetAlpha(
              x, y, std::uint8_t((s.Alpha(sx, sy) + s.Alpha(sx2, sy) + s.Alpha(sx, sy2) + s.Alpha(sx2, sy2) + 2) / 4));
      }
    }
  });
  return out;
}

// The thumbnail: the merged picture (or the single layer saved without the background) with its
// longer side at most the thumbnail size. Large documents are composed from reduced layers.
TIEBitmap makeThumbnail(TIELayerStack& stack, const std::vector<int>& written, const TLayerFileSaveOptions& o) {
  const bool single = o.ExcludeLayer0 && written.size() == 1;
  TIELayer* only = single ? stack.Layer(written.front()) : nullptr;
  const int w = single ? only->Width() : stack.CanvasRect().width();
  const int h = single ? only->Height() : stack.CanvasRect().height();
  // Pictures less than 5 pixels wide or high get no thumbnail; the empty bitmap tells the caller
  // so.
  if (w < 5 || h <= 4) return {};
  const int longer = std::max(w, h);
  // Only ever shrinks. A 4000 x 3000 canvas with a thumbnail size of 200 has the scale 0.05 and
  // gives 200 x 150; a smaller canvas keeps its size.
  const double sc = longer > o.ThumbnailSize ? double(o.ThumbnailSize) / longer : 1.0;
  const int tw = std::max(1, int(std::lround(w * sc))), th = std::max(1, int(std::lround(h * sc)));
  TIEBitmap img;
  if (single) {
    img = reduced(only->Rendered(), tw, th);
  } else {
    TIELayerStack small;
    for (int i = 0; i < stack.LayersCount(); ++i) {
      TIELayer* l = stack.Layer(i);
      // A layer's rendering covers its ShownRect() (a turned layer's outline and all).
      const QRect shown = l->ShownRect();
      const int lw = std::max(1, int(std::lround(shown.width() * sc))),
                lh = std::max(1, int(std::lround(shown.height() * sc)));
      const TIEBitmap& r = l->Rendered();
      TIEBitmap part;
      if (i == 0) {
        // Layer 0 takes exactly the thumbnail's size, even with nothing rendered. The others are
        // scaled from their shown rectangle, with at least one pixel a side.
        part = r.IsEmpty() ? TIEBitmap(tw, th) : reduced(r, tw, th);
      } else if (!r.IsEmpty()) {
        part = reduced(r, lw, lh);
      }
      auto layer = std::make_unique<TIEImageLayer>(part);
      layer->PosX = int(std::lround(shown.left() * sc));
      layer->PosY = int(std::lround(shown.top() * sc));
      // Masks are kept out of the composition, whatever their own visibility.
      layer->Visible = l->Visible && !l->IsMask;
      layer->Transparency = l->Transparency;
      layer->Opacity = l->Opacity;
      layer->Operation = l->Operation;
      if (i == 0) {
        // The new stack already has a layer 0, so the first reduced layer is assigned to it and
        // only later ones are added.
        small.ImageLayer(0)->Assign(*layer);
      } else {
        small.Add(std::move(layer));
      }
    }
    img = small.Merged();
  }
  img.RemoveAlphaChannel();
  return img;
}

}  // namespace

bool IsLayerFile(QIODevice& dev) {
  const qint64 pos = dev.pos();
  const QByteArray head = dev.read(kLayerFileHeaderSize);
  // Puts the position back, so the caller can go on to load from the same device.
  dev.seek(pos);
  if (head.size() < kLayerFileHeaderSize || std::memcmp(head.constData(), kLayerFileMagic, 13) != 0) return false;
  std::int32_t v;
  // Copied rather than read through a cast pointer, since offset 13 is not aligned for an int.
  std::memcpy(&v, head.constData() + 13, 4);
  return v > 0;
}

void SaveLayerToStream(const TIELayer& layer, TLayerWriter& w, bool metaOnly, int version, int compression,
                       int jpegQuality) {
  // A single record must name a version that can be written; the save of a whole stack replaces
  // one that is too old with the newest.
  if (version < kOldestWritable || version > kLayerFileVersion) throw TLayerFileError(kMsgUnsupportedVersion);
  writeRecord(layer, w, metaOnly, version, resolveCompression(compression), jpegQuality, nullptr);
}

std::unique_ptr<TIELayer> LoadLayerFromStream(TLayerReader& r) { return readRecord(r, nullptr); }

void LayersSaveToStream(TIELayerStack& stack, QIODevice& dev, const TLayerFileSaveOptions& o) {
  auto progress = [&](int p) {
    if (o.Progress) o.Progress(p);
  };
  progress(0);
  // Checked before the first byte goes out, so an unsupported version leaves the device untouched.
  const int v = o.Version < kOldestWritable ? kLayerFileVersion : o.Version;
  if (v > kLayerFileVersion) throw TLayerFileError(kMsgUnsupportedVersion);
  const int code = resolveCompression(o.Compression);

  std::vector<int> written;
  for (int i = 0; i < stack.LayersCount(); ++i) {
    const TIELayer* l = stack.Layer(i);
    if (o.SelectedOnly && !l->Selected) continue;
    if (o.ExcludeImageLayers && l->Kind() == ielkImage) continue;
    if (o.ExcludeLayer0 && i == 0) continue;
    written.push_back(i);
  }
  // Taken over the whole stack, including layers the options leave out of the file.
  int maxW = 0, maxH = 0;
  for (int i = 0; i < stack.LayersCount(); ++i) {
    maxW = std::max(maxW, stack.Layer(i)->Width());
    maxH = std::max(maxH, stack.Layer(i)->Height());
  }

  TLayerWriter w(dev);
  w.Bytes(kLayerFileMagic, 13);
  w.I32(v);
  w.I32(code);
  w.I32(int(written.size()));
  w.I32(maxW);
  w.I32(maxH);
  w.Text(o.Description);
  w.Bool(!o.ExcludeLayer0);
  // Raw bitmaps are compressed a group at a time, every layer of the group on all cores at once,
  // in the background while the records are written.
  std::unique_ptr<TZlibRawBitmapJob> job;
  // -1 marks a record with no bitmap in a job. Other values are positions within the record's own
  // group and start again at 0 with each group.
  std::vector<int> jobIndex(written.size(), -1);
  std::size_t groupEnd = 0;
  auto startGroup = [&](std::size_t k) {
    std::vector<const TIEBitmap*> bitmaps;
    qint64 bytes = 0;
    job.reset();
    // The group closes once its bitmaps reach the limit: of three bitmaps of 300 MiB each, the
    // first two make up 600 MiB and one group, and the third starts the next. Layers without a raw
    // zlib bitmap are passed over but still belong to the group.
    for (groupEnd = k; groupEnd < written.size() && (bytes < kPendingBytes || bitmaps.empty()); ++groupEnd) {
      const TIELayer* l = stack.Layer(written[groupEnd]);
      if (l->Kind() != ielkImage) continue;
      const auto* img = static_cast<const TIEImageLayer*>(l);
      if (img->Bitmap.IsEmpty() || layerFormat(*img, code) != kRawZlib) continue;
      jobIndex[groupEnd] = int(bitmaps.size());
      bitmaps.push_back(&img->Bitmap);
      bytes += qint64(img->Bitmap.DataSize());
    }
    if (!bitmaps.empty()) job = std::make_unique<TZlibRawBitmapJob>(bitmaps);
  };
  // Started before the thumbnail is made, so that compression already runs during that work.
  if (!written.empty()) startGroup(0);

  TIEBitmap thumb;
  if (o.SaveThumbnail && o.ThumbnailSize > 0 && !written.empty()) thumb = makeThumbnail(stack, written, o);
  w.Bool(!thumb.IsEmpty());
  if (!thumb.IsEmpty()) {
    TIOParams p;
    p.JPEG_Quality = o.JpegQuality;
    const QByteArray file = SaveImageData(v >= 9030 ? int(ioJPEG) : int(ioPNG), thumb, p);
    // Leaves room for the 4 bytes of the size itself, which the stored number includes.
    if (file.size() > std::numeric_limits<std::int32_t>::max() - 4) throw TLayerFileError(kMsgOutOfRange);
    w.I32(int(file.size()) + 4);
    w.Bytes(file);
  }

  for (std::size_t k = 0; k < written.size(); ++k) {
    // The previous group's records are all written by now, so its job can be replaced.
    if (k >= groupEnd) startGroup(k);
    // Dividing by one more than the count keeps 100 for the very end: four layers report 20, 40,
    // 60 and 80.
    progress(int((k + 1) * 100 / (written.size() + 1)));
    QByteArray z;
    if (jobIndex[k] >= 0) z = job->Take(jobIndex[k]);
    writeRecord(*stack.Layer(written[k]), w, false, v, code, o.JpegQuality, z.isEmpty() ? nullptr : &z);
  }
  progress(100);
}

bool ReadLayerFileHeader(QIODevice& dev, TLayerFileHeader& header, TIEBitmap* thumbnail) {
  TLayerReader r(dev);
  return readHeaderPart(r, header, thumbnail);
}

bool LayersLoadFromStream(TIELayerStack& stack, QIODevice& dev, bool append, TLayerFileHeader* headerOut,
                          const std::function<void(int)>& progress) {
  auto report = [&](int p) {
    if (progress) progress(p);
  };
  report(0);
  TLayerReader r(dev);
  TLayerFileHeader hdr;
  // Returns before the stack is touched, so a device that holds no layer file leaves the layers as
  // they were.
  if (!readHeaderPart(r, hdr, nullptr)) return false;
  if (headerOut) *headerOut = hdr;
  const int v = hdr.Version;
  // Layer 0 stays to receive the background. Removing from the top down keeps the remaining
  // indices valid.
  if (!append)
    for (int i = stack.LayersCount() - 1; i > 0; --i) stack.Remove(i);

  // Layers are read in batches: the records in order, then the batch's bitmaps inflated together,
  // then the batch's layers placed in the stack.
  std::vector<std::unique_ptr<TIELayer>> batch;
  std::vector<PendingBitmap> pending;
  qint64 pendingBytes = 0;
  bool first = true;
  auto place = [&] {
    std::exception_ptr error;
    // Bitmaps must be complete before their layers are placed, since both branches below pass the
    // layer on to the stack.
    const TIELayer* failed = decodePending(pending, error);
    for (auto& l : batch) {
      if (l.get() == failed) break;
      if (first && !append && hdr.HasBackground && l->Kind() == ielkImage) {
        TIELayer* bg = stack.Layer(0);
        // Layer 0 takes over the loaded content but keeps its own Guid, so it remains the same
        // layer within the stack.
        const std::uint64_t guid = bg->Guid;
        bg->Assign(*l);
        bg->Guid = guid;
        stack.InvalidateAll();
      } else {
        stack.Add(std::move(l));
      }
      // Cleared after any first layer, so an image layer further on is not mistaken for the
      // background.
      first = false;
    }
    batch.clear();
    pendingBytes = 0;
    // Thrown last, when the layers before the failing one are in the stack and the batch is empty
    // again.
    if (error) std::rethrow_exception(error);
  };
  std::size_t before = 0;
  try {
    for (int i = 0; i < hdr.LayerCount; ++i) {
      report(int((i + 1) * 100 / (hdr.LayerCount + 1)));
      // Remembers where this record's pending bitmaps begin; the handler below cuts the list back
      // to this point.
      before = pending.size();
      batch.push_back(v >= kFirstRecordVersion ? readRecord(r, &pending) : readLegacyRecord(r, v, hdr.Compression));
      for (std::size_t k = before; k < pending.size(); ++k) pendingBytes += pending[k].bytes.size();
      // Limits the compressed bytes held at once; a large file passes through several batches.
      if (pendingBytes >= kPendingBytes) place();
    }
  } catch (...) {
    // The failing record's layer is gone: so is what it left pending. The records before it stay.
    if (pending.size() > before) pending.resize(before);
    // Places the complete records read so far. If place itself threw, the batch and the pending
    // list are already empty and this call adds nothing; if an earlier bitmap fails in it, that
    // error replaces the first one.
    place();
    throw;
  }
  place();
  if (!append) stack.SetLayersCurrent(0);
  report(100);
  return true;
}

void SaveLayerFile(const QString& fileName, TIELayerStack& stack, const TLayerFileSaveOptions& options) {
  // Whole or not at all, through links, as pictures are; a failure of the file names it.
  try {
    WriteFileWhole(fileName, [&](QIODevice& out) { LayersSaveToStream(stack, out, options); });
  } catch (const TCodecError& e) {
    throw TLayerFileError(e.what());
  }
}

bool LoadLayerFile(const QString& fileName, TIELayerStack& stack, bool append, TLayerFileHeader* header) {
  QFile f(fileName);
  // A file that cannot be opened throws, while one that opens but is no layer file returns false.
  if (!f.open(QIODevice::ReadOnly)) throw TLayerFileError(f.errorString().toStdString());
  return LayersLoadFromStream(stack, f, append, header);
}

void SaveToFileIEN(const QString& fileName, TIELayerStack& stack, TIOParams& params, bool selectedOnly) {
  TLayerFileSaveOptions o;
  o.Compression = params.IEN_Compression;
  o.Description = params.IEN_Description;
  o.ExcludeLayer0 = !params.IEN_StoreBackground;
  // Versions from 9010 on are kept; anything lower, such as 0, selects the newest. One above the
  // newest is refused by the save.
  o.Version = params.IEN_SaveAsVersion > 9009 ? params.IEN_SaveAsVersion : kLayerFileVersion;
  o.JpegQuality = params.JPEG_Quality;
  o.SelectedOnly = selectedOnly;
  SaveLayerFile(fileName, stack, o);
  // Updated only after the save has succeeded; an exception leaves the name and type as they were.
  params.FileName = fileName;
  params.FileType = ioIEN;
}

bool LoadFromFileIEN(const QString& fileName, TIELayerStack& stack, TIOParams& params, bool append) {
  TLayerFileHeader hdr;
  if (!LoadLayerFile(fileName, stack, append, &hdr)) return false;
  params.FileName = fileName;
  params.FileType = ioIEN;
  params.IEN_Compression = hdr.Compression;
  params.IEN_Version = hdr.Version;
  params.IEN_LayerCount = hdr.LayerCount;
  params.ImageCount = 1;
  // Headers below 7000 hold no layer sizes, so the loaded background supplies them.
  if (hdr.Version >= 7000) {
    params.IEN_Description = hdr.Description;
    params.Width = params.OriginalWidth = hdr.MaxLayerWidth;
    params.Height = params.OriginalHeight = hdr.MaxLayerHeight;
  } else {
    params.Width = params.OriginalWidth = stack.Background().Width();
    params.Height = params.OriginalHeight = stack.Background().Height();
  }
  return true;
}

}  // namespace ie
