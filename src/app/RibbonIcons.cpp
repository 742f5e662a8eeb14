/*
 * Finds the icon of a ribbon or bottom-bar control from its name. A constant table gives a control
 * a second theme name and a picture of our own. RibbonIcon tries the caller's theme name, then the
 * table's, each only if the current theme has it, and ends at the resource picture that
 * RibbonFallbackPath builds; both functions look their row up through rowOf. A control without a
 * row depends on the caller's theme name alone and may get a null icon.
 */
#include "app/RibbonIcons.h"

#include <cstring>

namespace daubery {

namespace {

// One control's icon sources. The control name is compared exactly and must match the name in the
// layout tables; a row that does not match is simply not found. Several rows may share one
// picture, as CropTools1 and Crop2 share tool-crop.
struct TIconRow {
  const char* control;
  const char* theme;     // another freedesktop name tried after the table's own, "" for none
  const char* fallback;  // data/ribbon/FALLBACK.svg
};

// clang-format off
const TIconRow kIcons[] = {
    {"New1", "", "document-new"},
    {"Open1", "", "document-open"},
    {"OpenLayers1", "", "layers-open"},
    {"Save1", "", "document-save"},
    {"SaveAs1", "", "document-save-as"},
    {"SaveLayers1", "", "layers-save"},
    {"Close1", "", "window-close"},
    {"CloseAll1", "", "close-all"},
    {"PrintPreview1", "", "print-preview"},
    {"WindowsPriintWizard1", "", "print"},
    {"Desktop1", "", "capture-desktop"},
    {"ForegroundWindow1", "", "capture-window"},
    {"ForegroundWindowClient1", "", "capture-client"},
    {"AddFrame1", "", "frame-add"},
    {"RemoveFrame1", "", "frame-remove"},
    {"AddLayer1", "", "layer-add"},
    {"AddImageLayer1", "", "layer-image"},
    {"AddTextLayer1", "", "layer-text"},
    {"AddShapeLayer1", "draw-rectangle", "layer-shape"},
    {"AddLineLayer1", "draw-line", "layer-line"},
    {"AddPolylineLayer1", "draw-polyline", "layer-polyline"},
    {"RemoveLayer1", "", "layer-remove"},
    {"MergeLayer1", "", "layer-merge"},
    {"MergeAllLayers1", "", "layer-merge-all"},
    {"SelectNone1", "", "select-none"},
    {"SelectLayers1", "", "select-layers"},
    {"Selection1", "select-rectangular", "select-rectangle"},
    {"SelectPolygon1", "select-polygon", "select-polygon"},
    {"SelectCircle1", "select-ellipse", "select-circle"},
    {"SelectMagicWand1", "tool-magic-wand", "select-magic-wand"},
    {"SelectLasso1", "select-lasso", "select-lasso"},
    {"SelectRotation1", "", "select-rotate"},
    {"MeasureLength1", "tool-measure", "measure"},
    {"ColorPicker1", "", "color-picker"},
    {"NoTools1", "tool-pointer", "tool-none"},
    {"BrushTool1", "draw-brush", "tool-brush"},
    {"CloneTools1", "tool-clone", "tool-clone"},
    {"CropTools1", "transform-crop", "tool-crop"},
    {"FloodFillTool1", "color-fill", "tool-fill"},
    {"FloodFillAlphaTool1", "", "tool-fill-alpha"},
    {"Solid1", "", "brush-solid"},
    {"Erase1", "draw-eraser", "brush-erase"},
    {"Gradient1", "color-gradient", "brush-gradient"},
    {"Spray1", "draw-spray", "brush-spray"},
    {"Textured1", "", "brush-textured"},
    {"CenteredTexture1", "", "brush-centered-texture"},
    {"TexturedSpray1", "", "brush-textured-spray"},
    {"Image1", "", "image"},
    {"Undo1", "", "edit-undo"},
    {"Redo1", "", "edit-redo"},
    {"Crop2", "transform-crop", "tool-crop"},
    {"FlipHorizontal1", "", "flip-horizontal"},
    {"FlipVertical1", "", "flip-vertical"},
    {"Rotate1", "", "rotate-left"},
    {"AutoCrop1", "", "auto-crop"},
    {"DeSkew1", "", "deskew"},
    {"Resample1", "transform-scale", "resample"},
    {"Resize1", "", "resize"},
    {"AutoEnhance1", "", "auto-enhance-1"},
    {"AutoEnhance2", "", "auto-enhance-2"},
    {"AutoEnhance3", "", "auto-enhance-3"},
    {"AdjustGainOffset1", "", "gain-offset"},
    {"AutoSharp1", "", "sharpen"},
    {"HistAutoEqualize1", "", "histogram"},
    {"WhiteBalanceAutoWhite1", "", "white-balance"},
    {"WhiteBalanceGrayWorld1", "", "gray-world"},
    {"Brighten1", "", "brighten"},
    {"Darken1", "", "darken"},
    {"IncreaseBrightness1", "", "brightness-up"},
    {"DecreaseBrightness1", "", "brightness-down"},
    {"RemoveRedEye1", "", "red-eye"},
    {"Tint1", "", "tint"},
    {"Grayscale1", "", "grayscale-sketch"},
    {"PencilSketch1", "", "pencil-sketch"},
    {"Curves1", "", "curves"},
    {"ConvertTo32Bit1", "", "depth-32"},
    {"ConvertTo24Bit1", "", "depth-24"},
    {"ConvertTo8Bit1", "", "depth-8"},
    {"ConvertTo4Bit1", "", "depth-4"},
    {"ConvertTo1Bit1", "", "depth-1"},
    {"ConvertToGray1", "", "depth-gray"},
    {"Exit1", "", "exit"},
    {"Exit2", "", "exit"},
    {"Undo2", "", "edit-undo"},
    {"Redo2", "", "edit-redo"},
    {"Fit1", "", "zoom-fit"},
    {"Rulers1", "", "rulers"},
    {"DisplayGrid1", "", "grid"},
};
// clang-format on

const TIconRow* rowOf(const char* control) {
  // A linear search that returns the first match, so a control belongs in one row; the name must
  // not be null, as strcmp reads it.
  for (const TIconRow& r : kIcons)
    if (std::strcmp(r.control, control) == 0) return &r;
  return nullptr;
}

}  // namespace

QString RibbonFallbackPath(const char* controlName) {
  const TIconRow* r = rowOf(controlName);
  // Undo2 gives ":/daubery/ribbon/edit-undo.svg"; a control without a row, such as EditZoom1,
  // gives an empty string.
  return r ? QString(":/daubery/ribbon/%1.svg").arg(r->fallback) : QString();
}

QIcon RibbonIcon(const char* controlName, const char* themeName) {
  const TIconRow* r = rowOf(controlName);
  // Crop2 has an empty theme name in the layout, so the table's transform-crop is tried next; if
  // the theme lacks that too, tool-crop.svg is used. hasThemeIcon is asked first because fromTheme
  // gives an empty icon for a missing name, which would hide the fallback.
  for (const char* name : {themeName, r ? r->theme : ""})
    if (name && *name && QIcon::hasThemeIcon(name)) return QIcon::fromTheme(name);
  if (r) return QIcon(RibbonFallbackPath(controlName));
  // Only reached without a row, when there is no picture of our own to fall back on.
  return themeName && *themeName ? QIcon::fromTheme(themeName) : QIcon();
}

}  // namespace daubery
