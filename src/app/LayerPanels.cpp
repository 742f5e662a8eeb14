/*
 * Moves layer properties between a TLayerControls record and a TIELayer, in both directions, and
 * builds the texts of the layer list. A loader copies the layer's values into the controls and an
 * applier writes the controls back. Each of them first checks Kind() and leaves both sides
 * untouched on a mismatch; appliers report that by returning false. Control values reach enum
 * fields through member, which replaces an ordinal outside the enumeration with a fallback.
 * Nothing here repaints except ShowLayerChange, so a caller that wants to see applied values on
 * screen has to ask for it.
 */
#include "app/LayerPanels.h"

#include <QCoreApplication>
#include <QLocale>
#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "colors/Texts.h"
#include "widgets/ImageView.h"

namespace daubery {

using namespace ie;

namespace {

// The ordinal as a member of an enumeration of count members, or fallback outside it.
template <class E>
E member(int ordinal, int count, E fallback) {
  // The range test has to come before the cast, since E(ordinal) itself checks nothing. With a
  // count of 3, ordinals 0 to 2 are converted, while -1 and 3 both give the fallback.
  return ordinal >= 0 && ordinal < count ? E(ordinal) : fallback;
}

// An up-down's position: its range 0 .. 100.
int upDown(int v) { return std::clamp(v, 0, 100); }

}  // namespace

// Schedules a repaint through the event loop and returns before anything is drawn, so several
// calls in a row can end in one paint.
void ShowLayerChange(TImageView& view) { view.viewport()->update(); }

// Surrounding spaces are accepted, so " 12 " gives 12. Empty text, letters, group separators and
// numbers too large for an int all throw std::invalid_argument, with the text quoted untrimmed in
// the message.
int LayerTextToInt(const QString& text) {
  bool ok = false;
  const int v = text.trimmed().toInt(&ok);
  if (!ok)
    throw std::invalid_argument(QCoreApplication::translate("daubery::LayerPanels", "'%1' is not a valid integer value")
                                    .arg(text)
                                    .toStdString());
  return v;
}

// Writes the shortest digits that read back as the same double, with the decimal sign of the
// default locale: 0.5 may show as 0.5 or 0,5.
QString OpacityText(double opacity) { return QLocale().toString(opacity, 'g', QLocale::FloatingPointShortest); }

// ---- loaders ----

void LoadImageLayerControls(const TIELayer& l, TLayerControls& c) {
  if (l.Kind() != ielkImage) return;
  c.LayerBorderColor1 = l.BorderColor;
  c.UpDownBorderWidth1 = upDown(l.BorderWidth);
}

void LoadShapeLayerControls(const TIELayer& layer, TLayerControls& c) {
  if (layer.Kind() != ielkShape) return;
  // The downcast is valid only because the kind was checked above, so that check must stay first.
  // The other loaders and appliers that cast rely on the same order.
  const auto& l = static_cast<const TIEShapeLayer&>(layer);
  c.Shapes1 = l.Shape;
  c.LayerBorderColor1 = l.BorderColor;
  c.LayerFillColor1 = l.FillColor;
  c.LayerFillColor2 = l.FillColor2;
  c.UpDownBorderWidth1 = upDown(l.BorderWidth);
}

void LoadLineLayerControls(const TIELayer& layer, TLayerControls& c) {
  if (layer.Kind() != ielkLine) return;
  const auto& l = static_cast<const TIELineLayer&>(layer);
  c.LineColor1 = l.LineColor();
  c.LineFillColor1 = l.LineFillColor();
  // The text shows the width as it is while the up-down is limited: a width of 150 reads 150 here
  // and 100 in the up-down. ApplyLineLayerControls takes the up-down's value, not this text.
  c.LineWidth1 = QString::number(l.LineWidth());
  // The up-down follows its edit, within its range.
  c.UpDownLineWidth1 = upDown(l.LineWidth());
}

void LoadPolylineLayerControls(const TIELayer& layer, TLayerControls& c) {
  if (layer.Kind() != ielkPolyline) return;
  const auto& l = static_cast<const TIEPolylineLayer&>(layer);
  c.PolylineClosed1 = l.PolylineClosed;
  c.UpDownPolylineLayerWidth1 = upDown(l.BorderWidth);
  c.PolylineLayerLineColor1 = l.BorderColor;
  c.PolylineLayerFillColor1 = l.FillColor;
  c.PolylineLayerFillColor2 = l.FillColor2;
  c.TrackBarPolylineTransparency1 = std::clamp(l.Transparency, 0, 255);
  // Halves go to the even neighbour.
  c.TrackBarPolylineLayerOpacity1 = std::clamp(int(std::nearbyint(l.Opacity * 100)), 0, 100);
  // The label is made from the layer's own opacity, not the rounded track bar position, so 0.125
  // shows in full while the bar stands at 12.
  c.LabelPolylineLayerOpacity1 = OpacityText(l.Opacity);
  c.PolylineLayerOperation1 = l.Operation;
}

void LoadTextLayerControls(const TIELayer& layer, TLayerControls& c) {
  if (layer.Kind() != ielkText) return;
  const auto& l = static_cast<const TIETextLayer&>(layer);
  c.TextLayerText1 = l.Text;
  c.LayerBorderColor1 = l.BorderColor;
  c.LayerFillColor1 = l.FillColor;
  c.LayerFillColor2 = l.FillColor2;
  c.UpDownBorderWidth1 = upDown(l.BorderWidth);
  c.FontDialog1Font.Name = l.Font.Name;
  c.FontDialog1Font.Height = l.Font.Height;
  c.FontDialog1Font.Color = l.Font.Color;
  c.TextLayerAlignment1 = l.Alignment;
  c.TextLayerLayout1 = l.Layout;
  c.TextLayerShape1 = l.BorderShape;
  c.TextLayerOverflow1 = l.TextOverflow;
  c.TextAutoSize1 = l.AutoSize;
  c.TextReadOnly1 = l.ReadOnly;
  c.TextWordWrap1 = l.WordWrap;
}

// ---- appliers ----

bool ApplyImageLayerControls(TLayerControls& c, TIELayer& l) {
  // The controls are not const here because the opacity label is written back at the end.
  if (l.Kind() != ielkImage) return false;
  l.BorderColor = c.LayerBorderColor1;
  l.FillColor = c.LayerFillColor1;
  l.FillColor2 = c.LayerFillColor2;
  l.BorderWidth = c.UpDownBorderWidth1;
  // No gradient while the list has no selection.
  l.FillGradient = member(c.LayerFillGradient1, kGradientCount, gpgNone);
  l.Transparency = std::clamp(c.LayerTransparencyTrackBar1, 0, 255);
  // The track bar counts in percent and the layer in fractions, so position 35 becomes 0.35.
  l.Opacity = std::clamp(c.LayerOpacityTrackBar1, 0, 100) / 100.0;
  // Negative numbers become 0. Text that is no integer throws at this point, when the colours,
  // border, gradient, transparency and opacity are already set but the fields below are not.
  l.AlphaEdgeFeathering = std::max(0, LayerTextToInt(c.LayerAlphaEdgeFeathering1));
  l.AntiAlias = c.LayerAntialias1;
  l.Operation = member(c.LayerOperation1, kRenderOperationCount, l.Operation);
  // Reads the opacity back from the layer, so it has to follow the assignment above.
  c.LayerOpacityLabel1 = OpacityText(l.Opacity);
  return true;
}

bool ApplyShapeLayerControls(const TLayerControls& c, TIELayer& layer) {
  if (layer.Kind() != ielkShape) return false;
  auto& l = static_cast<TIEShapeLayer&>(layer);
  // With no shape selected the layer keeps its present one.
  l.Shape = member(c.Shapes1, kShapeCount, l.Shape);
  l.BorderColor = c.LayerBorderColor1;
  l.FillColor = c.LayerFillColor1;
  l.Transparency = std::clamp(c.LayerTransparencyTrackBar1, 0, 255);
  l.BorderWidth = c.UpDownBorderWidth1;
  return true;
}

bool ApplyLineLayerControls(const TLayerControls& c, TIELayer& layer) {
  if (layer.Kind() != ielkLine) return false;
  auto& l = static_cast<TIELineLayer&>(layer);
  l.SetLineColor(c.LineColor1);
  l.SetLineWidth(c.UpDownLineWidth1);
  l.SetLineFillColor(c.LineFillColor1);
  // The count is the last enumerator plus one. Unlike the shape of a shape layer, an end without a
  // selection is reset to ieesNone rather than kept.
  l.StartShape = member(c.StartShape1, ieesDot + 1, ieesNone);
  l.EndShape = member(c.EndShape1, ieesDot + 1, ieesNone);
  l.ShapeSize = c.UpDownShapeSize1;
  return true;
}

bool ApplyPolylineLayerControls(TLayerControls& c, TIELayer& layer) {
  if (layer.Kind() != ielkPolyline) return false;
  auto& l = static_cast<TIEPolylineLayer&>(layer);
  l.PolylineClosed = c.PolylineClosed1;
  l.BorderWidth = c.UpDownPolylineLayerWidth1;
  l.BorderColor = c.PolylineLayerLineColor1;
  l.FillColor = c.PolylineLayerFillColor1;
  l.FillColor2 = c.PolylineLayerFillColor2;
  l.Transparency = std::clamp(c.TrackBarPolylineTransparency1, 0, 255);
  l.Opacity = std::clamp(c.TrackBarPolylineLayerOpacity1, 0, 100) / 100.0;
  // Refreshes the label from the value just stored, so that it matches the track bar's position
  // after an apply.
  c.LabelPolylineLayerOpacity1 = OpacityText(l.Opacity);
  l.Operation = member(c.PolylineLayerOperation1, kRenderOperationCount, l.Operation);
  return true;
}

bool ApplyTextLayerControls(const TLayerControls& c, TIELayer& layer) {
  if (layer.Kind() != ielkText) return false;
  auto& l = static_cast<TIETextLayer&>(layer);
  l.BorderColor = c.LayerBorderColor1;
  l.FillColor = c.LayerFillColor1;
  l.FillColor2 = c.LayerFillColor2;
  l.BorderWidth = c.UpDownBorderWidth1;
  // Name, size and colour of the font; its style stays.
  l.Font.Name = c.FontDialog1Font.Name;
  l.Font.Height = c.FontDialog1Font.Height;
  l.Font.Color = c.FontDialog1Font.Color;
  l.AutoSize = c.TextAutoSize1;
  l.AntiAlias = c.LayerAntialias1;
  l.Text = c.TextLayerText1;
  // For overflow, alignment and layout, an ordinal outside the enumeration leaves the layer's
  // current setting in place.
  l.TextOverflow = member(c.TextLayerOverflow1, ieoHide + 1, l.TextOverflow);
  l.Alignment = member(c.TextLayerAlignment1, iejCenter + 1, l.Alignment);
  l.Layout = member(c.TextLayerLayout1, ielCenter + 1, l.Layout);
  if (c.TextLayerShape1 >= 0) l.BorderShape = member(c.TextLayerShape1, kShapeCount, l.BorderShape);
  l.ReadOnly = c.TextReadOnly1;
  l.WordWrap = c.TextWordWrap1;
  return true;
}

bool ApplyImageLayerGroup(const TLayerControls& c, TIELayer& layer) {
  // A missing magnification style refuses the whole group before the first write, so the mask flag
  // stays as it was too.
  if (layer.Kind() != ielkImage || c.MagnificationStyle1 < 0) return false;
  auto& l = static_cast<TIEImageLayer&>(layer);
  l.IsMask = c.LayerMask1;
  l.Magnify.Enabled = c.MagnificationLayer1;
  // The control counts in tenths: 25 gives a rate of 2.5, and the limits 0 and 1000 give 0 and
  // 100.
  l.Magnify.Rate = std::clamp(c.LayerMagnification1, 0, 1000) / 10.0;
  l.Magnify.Style = member(c.MagnificationStyle1, iemEllipse + 1, l.Magnify.Style);
  // Without a source picked the magnifier keeps the one it has.
  l.Magnify.Source = member(c.MagnifySource1, iemCanvas + 1, l.Magnify.Source);
  return true;
}

// ---- the layer list ----

QString LayerKindName(const TIELayer& layer) {
  switch (layer.Kind()) {
    case ielkImage:
      return QCoreApplication::translate("daubery::LayerPanels", "Image");
    case ielkShape:
      return QCoreApplication::translate("daubery::LayerPanels", "Shape");
    case ielkLine:
      return QCoreApplication::translate("daubery::LayerPanels", "Line");
    case ielkPolyline:
      return QCoreApplication::translate("daubery::LayerPanels", "Polyline");
    case ielkText:
      return QCoreApplication::translate("daubery::LayerPanels", "Text");
    default:
      // Any other kind has an empty name, which leaves the kind blank in LayerListTopText.
      return QString();
  }
}

QString LayerListTopText(const TIELayer& layer) {
  // Both values go in through one arg call, so a layer name that itself contains %1 or %2 is shown
  // literally instead of being substituted again.
  return QCoreApplication::translate("daubery::LayerPanels", "Kind: %1     Name: %2")
      .arg(LayerKindName(layer), layer.Name);
}

QString LayerListInfoText(const TIELayer& layer) {
  // The numbers are converted to text first, which lets all four places be filled in a single
  // pass.
  return QCoreApplication::translate("daubery::LayerPanels", "X: %1     Y: %2     Width: %3     Height: %4")
      .arg(IntToStrGrouped(layer.PosX), IntToStrGrouped(layer.PosY), IntToStrGrouped(layer.Width()),
           IntToStrGrouped(layer.Height()));
}

}  // namespace daubery
