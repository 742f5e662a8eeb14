// Layer kinds: the defaults a new layer starts with, deep copies, creation by kind, rendering
// of vector kinds before they draw, and the shape catalogue.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "imaging/layers/LayerStack.h"

using namespace ie;

namespace {

// The tests that cover each kind loop over this list, so a kind left out of it goes unchecked
// there. The values also serve as array indexes in propertyCount() and kindName(), which rely on
// them running from 0 to 5 in the order image, shape, line, polyline, text, angle.
constexpr TIELayerKind kKinds[] = {ielkImage, ielkShape, ielkLine, ielkPolyline, ielkText, ielkAngle};

// The names of the properties in which two layers differ (content included); empty when one
// is a faithful copy of the other.
std::vector<std::string> differences(const TIELayer& a, const TIELayer& b) {
  std::vector<std::string> d;
  // Collects the name of a failed comparison instead of stopping at the first one, so a single run
  // names all properties that a copy lost.
  auto cmp = [&](const char* name, bool same) {
    if (!same) d.push_back(name);
  };
// The field is turned into text for the report as well as compared, so the name in a failure
// cannot drift from the member that was checked. Width and Height are read through accessors and
// are passed to cmp directly.
#define SAME(field) cmp(#field, a.field == b.field)
  cmp("Kind", a.Kind() == b.Kind());
  SAME(PosX);
  SAME(PosY);
  cmp("Width", a.Width() == b.Width());
  cmp("Height", a.Height() == b.Height());
  SAME(Name);
  SAME(Hint);
  SAME(URL);
  SAME(Visible);
  SAME(VisibleBox);
  SAME(Selectable);
  SAME(Locked);
  SAME(Selected);
  SAME(Cropped);
  SAME(AspectRatioLocked);
  SAME(ReferenceAspectRatio);
  SAME(ScaleLocking);
  SAME(GroupIndex);
  SAME(Transparency);
  SAME(Opacity);
  SAME(FillOpacity);
  SAME(Operation);
  SAME(AlphaEdgeFeathering);
  SAME(AntiAlias);
  SAME(Rotate);
  SAME(RotateCenterX);
  SAME(RotateCenterY);
  SAME(Flip);
  SAME(ClientAreaBox);
  SAME(DrawOuter);
  SAME(IsMask);
  SAME(MaskInverted);
  SAME(BorderColor);
  SAME(BorderWidth);
  SAME(FillColor);
  SAME(FillColor2);
  SAME(FillGradient);
  SAME(SoftShadow);
  SAME(InnerGlow);
  SAME(TextStyling);
  SAME(RulerMode);
  SAME(RulerUnits);
  SAME(Tag);
  SAME(UserData);
  // The two identifiers count as properties like the rest: Clone() and Assign() are expected to
  // carry the identity of the source over, not to give the copy a new one.
  SAME(Guid);
  SAME(LayerGuid);
  SAME(Modified);
  SAME(ModifiedDate);
#undef SAME
  // The casts below convert both layers to the class that a.Kind() names, so they are valid only
  // when the kinds agree. Layers of different kinds return here with "Kind" and the common
  // differences.
  if (a.Kind() != b.Kind()) return d;
// The same macro again, now for x and y, the two layers cast to their own class inside each case.
#define SAME(field) cmp(#field, x.field == y.field)
  // There is no default branch: a kind without a case here would be compared by its common
  // properties alone and would pass as a faithful copy even if its own fields were lost.
  switch (a.Kind()) {
    case ielkImage: {
      auto& x = static_cast<const TIEImageLayer&>(a);
      auto& y = static_cast<const TIEImageLayer&>(b);
      // The whole bitmap is one entry in the result, however many pixels differ, which is why
      // propertyCount() counts it once.
      cmp("Bitmap", x.Bitmap.SamePixels(y.Bitmap));
      // Tells a size set on the layer from one taken from the bitmap. Comparing Width() and
      // Height() alone would miss the loss of that distinction when both sizes happen to be equal.
      SAME(SizeSet());
      SAME(Magnify);
      SAME(ResampleFilter);
      SAME(UseResampleFilter);
      break;
    }
    case ielkShape: {
      auto& x = static_cast<const TIEShapeLayer&>(a);
      auto& y = static_cast<const TIEShapeLayer&>(b);
      SAME(Shape);
      SAME(ShapeModifier);
      SAME(AutoCurving);
      break;
    }
    case ielkLine: {
      auto& x = static_cast<const TIELineLayer&>(a);
      auto& y = static_cast<const TIELineLayer&>(b);
      SAME(LineStyle);
      SAME(StartPoint);
      SAME(EndPoint);
      SAME(Offset);
      SAME(Curve);
      SAME(StartShape);
      SAME(EndShape);
      SAME(ShapeSize);
      SAME(LabelText);
      SAME(Font);
      SAME(LabelAlignment);
      SAME(LabelPosition);
      SAME(LabelShape);
      SAME(LabelHorzMargin);
      SAME(LabelVertMargin);
      SAME(TextOverflow);
      SAME(ReadOnly);
      break;
    }
    case ielkPolyline: {
      auto& x = static_cast<const TIEPolylineLayer&>(a);
      auto& y = static_cast<const TIEPolylineLayer&>(b);
      SAME(Points);
      SAME(PointFormattingActive);
      SAME(PointFormats);
      SAME(PolylineClosed);
      SAME(AutoSize);
      SAME(LineStyle);
      SAME(AutoCurving);
      break;
    }
    case ielkText: {
      auto& x = static_cast<const TIETextLayer&>(a);
      auto& y = static_cast<const TIETextLayer&>(b);
      SAME(Text);
      SAME(RichText);
      SAME(EnableFormatting);
      SAME(Font);
      SAME(Alignment);
      SAME(Layout);
      SAME(WordWrap);
      SAME(TextOverflow);
      SAME(AutoSize);
      SAME(MaxWidth);
      SAME(ReadOnly);
      SAME(BorderShape);
      SAME(BorderRotate);
      SAME(HorzMargin);
      SAME(VertMargin);
      SAME(TextOffsetX);
      SAME(TextOffsetY);
      break;
    }
    case ielkAngle: {
      auto& x = static_cast<const TIEAngleLayer&>(a);
      auto& y = static_cast<const TIEAngleLayer&>(b);
      SAME(AnglePoints);
      SAME(Offset);
      SAME(AngleMode);
      SAME(SweepAngle);
      SAME(LabelText);
      SAME(LabelDecimalPlaces);
      SAME(Font);
      break;
    }
  }
#undef SAME
  return d;
}

// Shared by the line, text and angle layers. The font is compared as one property, so a copy that
// drops a single member, such as the charset, is reported as "Font".
TIEFont oddFont() {
  TIEFont f;
  f.Name = "Serif Test";
  f.Charset = 204;
  f.Color = clRed;
  f.Height = 20;
  f.Bold = f.Italic = f.Underline = f.StrikeOut = true;
  return f;
}

// The radius is a parameter so that SoftShadow (5.5) and InnerGlow (8.0) differ from each other;
// with equal values, a copy that swapped the two would go unnoticed.
TIEVSoftShadow oddShadow(double r) { return TIEVSoftShadow{true, r, -1.5, 7.25, 40, TRGB{1, 2, 3}}; }

// Gives every property of the layer a value that no new layer has.
void setEveryField(TIELayer& l) {
  l.PosX = -7;
  l.PosY = 13;
  l.SetWidth(31);
  l.SetHeight(17);
  l.Name = "Layer name";
  l.Hint = "A hint";
  l.URL = "https://example.org/";
  l.Visible = false;
  l.VisibleBox = false;
  l.Selectable = false;
  l.Locked = true;
  l.Selected = true;
  l.Cropped = true;
  l.AspectRatioLocked = true;
  l.ReferenceAspectRatio = 1.75;
  l.ScaleLocking = true;
  l.GroupIndex = 3;
  // Transparency, Opacity and FillOpacity get three different values, so that copying one into the
  // place of another shows up as a difference.
  l.Transparency = 100;
  l.Opacity = 0.25;
  l.FillOpacity = 0.5;
  l.Operation = ielScreen;
  l.AlphaEdgeFeathering = 9;
  // Negated rather than set to a constant, so it leaves its default whichever value the kind
  // starts with.
  l.AntiAlias = !l.AntiAlias;
  l.Rotate = 33.5;
  l.RotateCenterX = 0.1;
  l.RotateCenterY = 0.9;
  l.Flip = fdVertical;
  l.ClientAreaBox = QRect(1, 2, 3, 4);
  l.DrawOuter = true;
  l.IsMask = true;
  l.MaskInverted = true;
  l.BorderColor = RGBColor(10, 20, 30);
  l.BorderWidth = 6;
  l.FillColor = RGBColor(40, 50, 60);
  l.FillColor2 = clAqua;
  l.FillGradient = gpgDiagCenter2;
  l.SoftShadow = oddShadow(5.5);
  l.InnerGlow = oddShadow(8.0);
  l.TextStyling = TIECanvasTextStyling{2, clBlue, ieljMiterClipped, 10, 20, clLime, gpgTopLeft};
  l.RulerMode = iermLabel;
  l.RulerUnits = ieuMiles;
  l.Tag = 77;
  // The length is given because the data begins with a zero byte: without it the array would end
  // there and be empty. The six bytes are 0, 1 and the four letters.
  l.UserData = QByteArray("\x00\x01user", 6);
  // Wider than 32 bits on purpose: a copy that passed through a 32-bit integer would keep only
  // 0x34567890 and be caught.
  l.Guid = 0x1234567890ULL;
  l.LayerGuid = TIEGuid{0xAABBCCDD, 1, 2, {9, 8, 7, 6, 5, 4, 3, 2}};
  l.Modified = true;
  l.ModifiedDate = QDateTime(QDate(2001, 2, 3), QTime(4, 5, 6), Qt::UTC);
  switch (l.Kind()) {
    case ielkImage: {
      auto& x = static_cast<TIEImageLayer&>(l);
      // Allocated at 5 x 4 while the layer is displayed at 31 x 17, so the bitmap's size and the
      // layer's size have to survive a copy separately.
      x.Bitmap.Allocate(5, 4);
      x.Bitmap.Fill(clRed);
      x.Bitmap.SetAlpha(1, 1, 9);
      x.Magnify = TIELayerMagnification{true, 4.5, iemEllipse, iemCanvas};
      x.ResampleFilter = rfLanczos3;
      x.UseResampleFilter = true;
      break;
    }
    case ielkShape: {
      auto& x = static_cast<TIEShapeLayer&>(l);
      x.Shape = iesCustomCog;
      x.ShapeModifier = 12;
      x.AutoCurving = 2;
      break;
    }
    case ielkLine: {
      auto& x = static_cast<TIELineLayer&>(l);
      x.LineStyle = gpsDashDot;
      x.StartPoint = QPointF(1.5, 2.5);
      x.EndPoint = QPointF(100.25, -3);
      x.Offset = QRect(4, 4, 8, 8);
      x.Curve = 0.3;
      x.StartShape = ieesArrow;
      x.EndShape = ieesDot;
      x.ShapeSize = 14;
      x.LabelText = "Label";
      x.Font = oddFont();
      x.LabelAlignment = iejRight;
      x.LabelPosition = ielpAutoBelow;
      x.LabelShape = iesBalloon;
      x.LabelHorzMargin = 1.0;
      x.LabelVertMargin = 2.0;
      x.TextOverflow = ieoHide;
      x.ReadOnly = true;
      break;
    }
    case ielkPolyline: {
      auto& x = static_cast<TIEPolylineLayer&>(l);
      x.Points = {QPointF(0, 0), QPointF(500, 1000), QPointF(1000, 0.5)};
      x.PointFormattingActive = true;
      // One format for each of the three points. The resize has to come before the next line,
      // which writes to element 1; elements 0 and 2 keep the default format.
      x.PointFormats.resize(3);
      x.PointFormats[1] = TIEPolylinePointFormat{iepaArcTo, true, 1, 2, 3, 4, true, true};
      x.PolylineClosed = true;
      x.AutoSize = false;
      x.LineStyle = gpsDot;
      x.AutoCurving = 4;
      break;
    }
    case ielkText: {
      auto& x = static_cast<TIETextLayer&>(l);
      x.Text = "Some text";
      x.RichText = "{rich}";
      x.EnableFormatting = true;
      x.Font = oddFont();
      x.Alignment = iejCenter;
      x.Layout = ielBottom;
      x.WordWrap = false;
      x.TextOverflow = ieoShrink;
      x.AutoSize = true;
      x.MaxWidth = 400;
      x.ReadOnly = true;
      x.BorderShape = iesStar5;
      x.BorderRotate = 15;
      x.HorzMargin = 9;
      x.VertMargin = 11;
      x.TextOffsetX = -2;
      x.TextOffsetY = 3;
      break;
    }
    case ielkAngle: {
      auto& x = static_cast<TIEAngleLayer&>(l);
      x.AnglePoints = {QPoint(1, 2), QPoint(3, 4), QPoint(5, 6)};
      x.Offset = QRect(1, 1, 2, 2);
      x.AngleMode = ieamClockwise;
      x.SweepAngle = 45;
      x.LabelText = "Angle: ";
      x.LabelDecimalPlaces = 3;
      x.Font = oddFont();
      break;
    }
  }
}

// How many properties differences() looks at for a kind (Kind itself excluded).
int propertyCount(TIELayerKind k) {
  // Counted by hand from the cmp and SAME lines of differences(), without "Kind". A new property
  // needs a line there, a non-default value in setEveryField() and one more in the count here. For
  // a line layer the sum is 47 + 17 = 64.
  const int common = 47;
  // Indexed by the kind, so the order must be that of the enumeration: image, shape, line,
  // polyline, text, angle. Bitmap, SizeSet(), Magnify, ResampleFilter and UseResampleFilter make
  // the 5 for an image.
  const int own[] = {5, 3, 17, 7, 17, 7};
  return common + own[k];
}

std::string kindName(TIELayerKind k) {
  // Indexed by the kind without a range check, so it may be called only with one of the six valid
  // kinds.
  const char* names[] = {"image", "shape", "line", "polyline", "text", "angle"};
  return names[k];
}

}  // namespace

TEST(LayerKinds, CreateLayerMakesAnEmptyLayerOfEachKind) {
  for (TIELayerKind k : kKinds) {
    std::unique_ptr<TIELayer> l = CreateLayer(k);
    // Asserted rather than expected, because the lines that follow dereference the pointer.
    ASSERT_TRUE(l) << kindName(k);
    EXPECT_EQ(l->Kind(), k);
    // Kind() is only what the layer says of itself. The other tests use static_cast on the
    // strength of it, so the real class is checked here once with dynamic_cast.
    const bool rightClass = k == ielkImage      ? dynamic_cast<TIEImageLayer*>(l.get()) != nullptr
                            : k == ielkShape    ? dynamic_cast<TIEShapeLayer*>(l.get()) != nullptr
                            : k == ielkLine     ? dynamic_cast<TIELineLayer*>(l.get()) != nullptr
                            : k == ielkPolyline ? dynamic_cast<TIEPolylineLayer*>(l.get()) != nullptr
                            : k == ielkText     ? dynamic_cast<TIETextLayer*>(l.get()) != nullptr
                                                : dynamic_cast<TIEAngleLayer*>(l.get()) != nullptr;
    EXPECT_TRUE(rightClass) << kindName(k);
    EXPECT_EQ(l->Width(), 0);
    EXPECT_EQ(l->Height(), 0);
    EXPECT_TRUE(l->Rendered().IsEmpty()) << kindName(k);
  }
  // A kind read from a damaged file is refused, not turned into some layer.
  for (int bad : {6, 7, 255}) EXPECT_THROW(CreateLayer(TIELayerKind(bad)), std::invalid_argument) << bad;
}

TEST(LayerKinds, EveryKindStartsWithTheCommonDefaults) {
  // Holds the identifiers as raw bytes, since QByteArray already has the ordering that std::set
  // needs. Each entry is a copy and so outlives the layer it came from.
  std::set<QByteArray> guids;
  for (TIELayerKind k : kKinds) {
    auto l = CreateLayer(k);
    SCOPED_TRACE(kindName(k));
    EXPECT_TRUE(l->Visible);
    EXPECT_TRUE(l->VisibleBox);
    EXPECT_TRUE(l->Selectable);
    EXPECT_FALSE(l->Locked);
    EXPECT_FALSE(l->Selected);
    EXPECT_FALSE(l->IsMask);
    EXPECT_EQ(l->Transparency, 255);
    EXPECT_EQ(l->Opacity, 1.0);
    EXPECT_EQ(l->FillOpacity, 1.0);
    EXPECT_EQ(l->Operation, ielNormal);
    EXPECT_EQ(l->Rotate, 0.0);
    EXPECT_EQ(l->Flip, fdNone);
    EXPECT_EQ(l->FillColor2, clNone);
    EXPECT_EQ(l->FillGradient, gpgNone);
    EXPECT_FALSE(l->Modified);
    // Both shadows: disabled, radius 3, offsets 3 and 3, intensity 100, black.
    for (const TIEVSoftShadow& s : {l->SoftShadow, l->InnerGlow}) {
      EXPECT_FALSE(s.Enabled);
      EXPECT_EQ(s.Radius, 3.0);
      EXPECT_EQ(s.OffsetX, 3.0);
      EXPECT_EQ(s.OffsetY, 3.0);
      EXPECT_EQ(s.Intensity, 100);
      EXPECT_EQ(s.ShadowColor, TRGB{});
    }
    EXPECT_FALSE(l->LayerGuid.IsNull());
    guids.insert(QByteArray(reinterpret_cast<const char*>(&l->LayerGuid), sizeof(TIEGuid)));
  }
  // A set drops duplicates, so its size reaches the number of kinds only if no two layers were
  // given the same identifier.
  EXPECT_EQ(guids.size(), std::size(kKinds)) << "each new layer has an identity of its own";
}

TEST(LayerKinds, KindDefaults) {
  struct Case {
    TIELayerKind kind;
    const char* what;
    std::function<bool(TIELayer&)> holds;
  };
  // These helpers cast without checking. That holds because each case is run only on a layer
  // created with the kind in its own row; a row with the wrong kind would read members that are
  // not there.
  auto image = [](TIELayer& l) -> TIEImageLayer& { return static_cast<TIEImageLayer&>(l); };
  auto shape = [](TIELayer& l) -> TIEShapeLayer& { return static_cast<TIEShapeLayer&>(l); };
  auto line = [](TIELayer& l) -> TIELineLayer& { return static_cast<TIELineLayer&>(l); };
  auto poly = [](TIELayer& l) -> TIEPolylineLayer& { return static_cast<TIEPolylineLayer&>(l); };
  auto text = [](TIELayer& l) -> TIETextLayer& { return static_cast<TIETextLayer&>(l); };
  auto angle = [](TIELayer& l) -> TIEAngleLayer& { return static_cast<TIEAngleLayer&>(l); };
  // The predicates capture the helpers above by reference, so the table must not outlive this
  // function.
  const Case cases[] = {
      {ielkImage, "no border", [&](TIELayer& l) { return image(l).BorderWidth == 0; }},
      {ielkImage, "shown at its bitmap's size", [&](TIELayer& l) { return !image(l).SizeSet(); }},
      {ielkImage, "resample filter rfFastLinear, not used",
       [&](TIELayer& l) { return image(l).ResampleFilter == rfFastLinear && !image(l).UseResampleFilter; }},
      {ielkImage, "no magnifier",
       [&](TIELayer& l) { return !image(l).Magnify.Enabled && image(l).Magnify.Style == iemRectangle; }},
      {ielkShape, "ellipse, modifier 0",
       [&](TIELayer& l) { return shape(l).Shape == iesEllipse && !shape(l).ShapeModifier; }},
      {ielkShape, "black border 1, white fill",
       [&](TIELayer& l) { return l.BorderColor == clBlack && l.BorderWidth == 1 && l.FillColor == clWhite; }},
      {ielkLine, "black line 1 wide, white fill",
       [&](TIELayer& l) {
         return line(l).LineColor() == clBlack && line(l).LineWidth() == 1 && line(l).LineFillColor() == clWhite;
       }},
      {ielkLine, "no end shapes, shape size 5",
       [&](TIELayer& l) {
         return line(l).StartShape == ieesNone && line(l).EndShape == ieesNone && line(l).ShapeSize == 5;
       }},
      {ielkLine, "label hidden and empty",
       [&](TIELayer& l) { return line(l).LabelPosition == ielpHide && line(l).LabelText.isEmpty(); }},
      {ielkPolyline, "no points, open", [&](TIELayer& l) { return !poly(l).PointCount() && !poly(l).PolylineClosed; }},
      {ielkPolyline, "black line 1 wide, no fill",
       [&](TIELayer& l) { return l.BorderColor == clBlack && l.BorderWidth == 1 && l.FillColor == clNone; }},
      {ielkPolyline, "no point formatting",
       [&](TIELayer& l) { return !poly(l).PointFormattingActive && poly(l).PointFormats.empty(); }},
      {ielkText, "empty text, no box drawn",
       [&](TIELayer& l) { return text(l).Text.isEmpty() && l.BorderWidth == 0 && l.FillColor == clNone; }},
      {ielkText, "left, top, word wrap, truncate",
       [&](TIELayer& l) {
         return text(l).Alignment == iejLeft && text(l).Layout == ielTop && text(l).WordWrap &&
                text(l).TextOverflow == ieoTruncate && !text(l).AutoSize && !text(l).ReadOnly;
       }},
      {ielkText, "black text", [&](TIELayer& l) { return text(l).Font.Color == clBlack && text(l).Font.Height != 0; }},
      {ielkAngle, "sweep angle not measured (-999)", [&](TIELayer& l) { return angle(l).SweepAngle == -999.0; }},
  };
  for (const Case& c : cases) {
    // Each row gets a new layer, so no predicate sees what another one may have done to it.
    auto l = CreateLayer(c.kind);
    EXPECT_TRUE(c.holds(*l)) << kindName(c.kind) << ": " << c.what;
  }
}

TEST(LayerKinds, CloneAndAssignKeepEveryProperty) {
  for (TIELayerKind k : kKinds) {
    SCOPED_TRACE(kindName(k));
    // Stays untouched as the baseline: a property that setEveryField() left at its default would
    // make the count of differences too small, and a copy that lost it would then pass unseen.
    auto fresh = CreateLayer(k);
    auto set = CreateLayer(k);
    setEveryField(*set);
    // The fixture really moves every property away from its default.
    EXPECT_EQ(int(differences(*fresh, *set).size()), propertyCount(k));

    auto clone = set->Clone();
    ASSERT_NE(clone.get(), set.get());
    // Compared with an empty list instead of asking empty(), so that a failure prints the names of
    // the lost properties.
    EXPECT_EQ(differences(*set, *clone), std::vector<std::string>{});

    auto target = CreateLayer(k);
    target->Assign(*set);
    EXPECT_EQ(differences(*set, *target), std::vector<std::string>{});
    // Assigning a layer to itself must not clear anything. The result is compared with the source
    // layer, as the target is the one that could have been damaged.
    target->Assign(*target);
    EXPECT_EQ(differences(*set, *target), std::vector<std::string>{});
  }
}

TEST(LayerKinds, ClonesAreIndependent) {
  TIEImageLayer img(TIEBitmap(3, 3, ie24RGB));
  img.Bitmap.Fill(clBlue);
  auto copy = img.Clone();
  auto& c = static_cast<TIEImageLayer&>(*copy);
  // The copy is changed in three ways, its colours, its alpha channel and its displayed size, and
  // the three checks on the original below follow in that order. Pixels shared between the two
  // layers would turn the original red.
  c.Bitmap.Fill(clRed);
  c.Bitmap.SetAlpha(0, 0, 0);
  c.SetWidth(9);
  EXPECT_EQ(img.Bitmap.GetColor(1, 1), clBlue);
  // SetAlpha() gave the copy an alpha channel; the original, which was created without one, must
  // still have none.
  EXPECT_FALSE(img.Bitmap.HasAlphaChannel());
  // No size was set on the original, so its width is that of its bitmap, 3, and not the 9 given to
  // the copy.
  EXPECT_EQ(img.Width(), 3);

  TIEPolylineLayer poly;
  poly.Points = {QPointF(1, 1)};
  auto pc = poly.Clone();
  static_cast<TIEPolylineLayer&>(*pc).Points.push_back(QPointF(2, 2));
  EXPECT_EQ(poly.PointCount(), 1);
}

TEST(LayerKinds, AssignRefusesAnotherKind) {
  TIEShapeLayer shape;
  shape.Name = "keep";
  TIETextLayer text;
  EXPECT_THROW(shape.Assign(text), std::invalid_argument);
  // The refusal has to come before anything is copied: a check made after the common properties
  // would already have overwritten the name.
  EXPECT_EQ(shape.Name, "keep");
  TIEImageLayer img;
  EXPECT_THROW(img.Assign(shape), std::invalid_argument);
}

TEST(LayerKinds, VectorKindsRenderAtTheirSize) {
  for (TIELayerKind k : kKinds) {
    // An image layer draws the bitmap it holds, so the size set on it is a display size and not
    // the size of a rendering.
    if (k == ielkImage) continue;
    SCOPED_TRACE(kindName(k));
    auto l = CreateLayer(k);
    l->SetWidth(6);
    l->SetHeight(4);
    const TIEBitmap* bmp = &l->Rendered();
    ASSERT_EQ(bmp->Width(), 6);
    ASSERT_EQ(bmp->Height(), 4);
    ASSERT_TRUE(bmp->HasAlphaChannel());
    // The layer has already been rendered at 6 x 4, so this fails if that earlier bitmap is handed
    // out again after the width changed.
    l->SetWidth(2);
    EXPECT_EQ(l->Rendered().Width(), 2);
    // A negative size must give an empty bitmap, not an error or an allocation.
    l->SetHeight(-1);
    EXPECT_TRUE(l->Rendered().IsEmpty());
  }
  // A text layer without text lays nothing over the background.
  TIELayerStack s;
  s.Background().Allocate(4, 4);
  s.Background().Fill(clGreen);
  auto t = std::make_unique<TIETextLayer>();
  t->SetWidth(4);
  t->SetHeight(4);
  s.Add(std::move(t));
  QImage img(4, 4, QImage::Format_ARGB32_Premultiplied);
  s.Compose(img, s.CanvasRect());
  // clGreen is the half-bright green (0, 128, 0), while clLime is the full one. qRgb() also
  // implies alpha 255, so the check covers the opacity of the result too.
  EXPECT_EQ(img.pixel(2, 2), qRgb(0, 128, 0));
}

TEST(LayerKinds, ShapeCatalogue) {
  struct Case {
    TIEShape shape;
    int ordinal;
    const char* name;
  };
  for (Case c :
       {Case{iesEllipse, 0, "Ellipse"}, Case{iesRectangle, 4, "Rectangle"}, Case{iesStar5, 21, "5-Point Star"},
        Case{iesHeart, 40, "Heart"}, Case{iesEllipseSegment, 100, "Ellipse Segment"}, Case{iesPan, 123, "Pan"}}) {
    // Pins the number along with the name. A shape inserted in the middle of the enumeration would
    // shift the later ones, for example the 5-point star from 21 to 22, and fail here.
    EXPECT_EQ(int(c.shape), c.ordinal) << c.name;
    EXPECT_EQ(ShapeName(c.shape), c.name);
  }
  std::set<QString> names;
  // Relies on the shapes being numbered from 0 to kShapeCount - 1 without gaps; a number without a
  // name fails the check for an empty string.
  for (int i = 0; i < kShapeCount; ++i) {
    const QString n = ShapeName(TIEShape(i));
    EXPECT_FALSE(n.isEmpty()) << i;
    names.insert(n);
  }
  // The set keeps one entry for equal names, so two shapes sharing a name would make it smaller
  // than kShapeCount.
  EXPECT_EQ(int(names.size()), kShapeCount) << "shape names are distinct";
  // The first number past the end gives an empty string instead of reading beyond the names.
  EXPECT_EQ(ShapeName(TIEShape(kShapeCount)), QString());
  EXPECT_FALSE(ShapeUsesModifier(iesStar5));
  EXPECT_TRUE(ShapeUsesModifier(iesCustomExplosion));
}
