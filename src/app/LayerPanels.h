#pragma once
// The layer panels and a layer: the loaders take a layer's properties into the panels' values,
// the appliers write the panels' values into a layer of their kind. Both only touch values; the
// window repaints and refreshes afterwards (Form1_Layers.cpp).
#include <QString>

#include "app/Form1Layers.h"
#include "imaging/layers/Layer.h"

namespace ie {
class TImageView;
}  // namespace ie

namespace daubery {

// Shows a change of layer properties on the view: its layer stack finds what changed by itself,
// so only that is composed again (Update composes the whole page again).
void ShowLayerChange(ie::TImageView& view);

// A decimal integer of an edit's text; std::invalid_argument ("'<text>' is not a valid integer
// value") for a text that is not one.
int LayerTextToInt(const QString& text);
// A real in the shortest general format with the user's decimal separator (1 for 1.0).
QString OpacityText(double opacity);

// Loaders; a layer of another kind leaves the values as they are. The general switches and the
// "Image Layer" group are never loaded.
void LoadImageLayerControls(const ie::TIELayer& layer, TLayerControls& c);
void LoadShapeLayerControls(const ie::TIELayer& layer, TLayerControls& c);
void LoadLineLayerControls(const ie::TIELayer& layer, TLayerControls& c);
void LoadPolylineLayerControls(const ie::TIELayer& layer, TLayerControls& c);
void LoadTextLayerControls(const ie::TIELayer& layer, TLayerControls& c);

// Appliers; each returns false, changing nothing, for a layer of another kind. A non-integer
// feathering text throws after the steps before it were applied.
bool ApplyImageLayerControls(TLayerControls& c, ie::TIELayer& layer);  // writes LayerOpacityLabel1
bool ApplyShapeLayerControls(const TLayerControls& c, ie::TIELayer& layer);
bool ApplyLineLayerControls(const TLayerControls& c, ie::TIELayer& layer);
bool ApplyPolylineLayerControls(TLayerControls& c, ie::TIELayer& layer);  // writes LabelPolylineLayerOpacity1
bool ApplyTextLayerControls(const TLayerControls& c, ie::TIELayer& layer);
// The "Image Layer" group (mask and magnifier); nothing until a magnify style is picked.
bool ApplyImageLayerGroup(const TLayerControls& c, ie::TIELayer& layer);

// The kind word of the layer list: "Image", "Shape", "Line", "Polyline", "Text"; empty for an
// angle layer.
QString LayerKindName(const ie::TIELayer& layer);
// The layer list's texts: the top one ("Kind: ... Name: ...") and the information below it.
QString LayerListTopText(const ie::TIELayer& layer);
QString LayerListInfoText(const ie::TIELayer& layer);

}  // namespace daubery
