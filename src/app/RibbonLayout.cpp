// Controls that are not placed in these tables, and why:
//
// - PopupMenu1 (the drop-down of the Open1 split button): its items are built each time it pops up
//   (PopupMenu1Popup): one entry per recent file with OnClick OpenRecentFileClick, a separator "-"
//   and "Clear Recent" (ClearRecentFilesClick). Nothing of it is fixed data.
// - Tab sheet names: only "Layers" (TabSheet6), "Edit" (TabSheet3), "Enhance" (TabSheet9) and
//   "Convert" (TabSheet4) have known sheet names; the File, Capture, Frames, Selection and Tools sheets
//   carry names of our own (TabSheetFile, TabSheetCapture, TabSheetFrames, TabSheetSelection,
//   TabSheetTools).
// - Button order: the Tools and Selection rows (and the fill-kind row) keep their designed order from
//   left to right. On the other tabs the designed order is not known; the order below is ours, grouped
//   by section.
// - Hints left empty because none is designed: New1, Open1, Save1, SaveAs1, Close1, CloseAll1, Resample1,
//   Resize1, Exit2, and the undo and redo buttons (Undo1, Redo1, Undo2, Redo2), whose hints the window
//   sets at run time to the caption of the step they would undo or redo.
// - LayersPopupMenu1 is attached to no control of the window; the lead decides where it is shown. Only
//   its third item (AddShape2, "Add Shape", no action) has a known place; AddLayer2 and RemoveLayer2 come
//   first in that order. RemoveLayer2 has no designed caption; "Remove Layer" is derived from its name.
// - The designed on/off state of Rulers1 and DisplayGrid1 on the bottom bar is not known; both start off
//   here. Exit2 has no designed caption; "Exit" is taken from Exit1.
// - Exit1 is a plain button anchored at the top right beside the ribbon, not on a tab: exitButton().
//   The controls of the bottom bar Panel2 are in bottomBar(), since most of them are not buttons.
// - The property groups of the left scroll box (brush, palettes, flood tool, layer panels, LoadStamp1,
//   the polyline and text buttons) are not ribbon controls and are not listed here.
//
// Controls of our own, for handlers that the window publishes but no designed control is bound to
// (marked "own control" below): AutoCrop1 and DeSkew1 on the Edit tab; IncreaseBrightness1,
// DecreaseBrightness1, Grayscale1 and PencilSketch1 on the Enhance tab. Their names are the handler
// names without "Click".

#include "app/RibbonLayout.h"

#include <cstring>

namespace daubery {

namespace {

RibbonButtonDef button(const char* name, const char* caption, const char* hint, const char* handler, const char* icon,
                       const char* section) {
  return RibbonButtonDef{name, caption, hint, handler, icon, RibbonKind::Button, 0, false, section, false};
}

RibbonButtonDef splitButton(const char* name, const char* caption, const char* hint, const char* handler,
                            const char* icon, const char* section) {
  return RibbonButtonDef{name, caption, hint, handler, icon, RibbonKind::SplitButton, 0, false, section, false};
}

RibbonButtonDef toggle(const char* name, const char* caption, const char* hint, const char* handler, const char* icon,
                       int group, bool allowAllUp, const char* section, bool down = false) {
  return RibbonButtonDef{name,  caption,    hint,    handler, icon, RibbonKind::ToggleButton,
                         group, allowAllUp, section, down};
}

std::vector<RibbonTabDef> buildTabs() {
  std::vector<RibbonTabDef> tabs;

  tabs.push_back(
      {"TabSheetFile",
       "File",
       {
           button("New1", "New", "", "New1Click", "document-new", "Document"),
           // The drop-down of Open1 is the recent-files menu PopupMenu1.
           splitButton("Open1", "Open", "", "Open1Click", "document-open", "Document"),
           button("OpenLayers1", "Open Layers", "Open layer file", "OpenLayers1Click", "folder-open", "Document"),
           button("Save1", "Save", "", "Save1Click", "document-save", "Save"),
           button("SaveAs1", "SaveAs", "", "SaveAs1Click", "document-save-as", "Save"),
           button("SaveLayers1", "Save Layers", "Save layers to a file", "SaveLayers1Click", "media-floppy", "Save"),
           button("Close1", "Close", "", "Close1Click", "window-close", "Close"),
           button("CloseAll1", "Close All", "", "CloseAll1Click", "edit-clear-all", "Close"),
           button("PrintPreview1", "Print Preview", "Print preview", "PrintPreview1Click", "document-print-preview",
                  "Print"),
           button("WindowsPriintWizard1", "Windows  PriintWizard", "Windows  priintwizard", "WindowsPriintWizard1Click",
                  "document-print", "Print"),
       }});

  tabs.push_back(
      {"TabSheetCapture",
       "Capture",
       {
           button("Desktop1", "Desktop", "Capture an image of the desktop screen", "Desktop1Click", "video-display",
                  "Screen"),
           button("ForegroundWindow1", "Foreground Window", "Capture an image of the active window",
                  "ForegroundWindow1Click", "applets-screenshooter", "Screen"),
           button("ForegroundWindowClient1", "Foreground Window Client", "Capture the foreground window client area",
                  "ForegroundWindowClient1Click", "camera-photo", "Screen"),
       }});

  tabs.push_back({"TabSheetFrames",
                  "Frames",
                  {
                      button("AddFrame1", "Add Frame", "Add a frame", "AddFrame1Click", "list-add", "Frames"),
                      button("RemoveFrame1", "Remove Frame", "Remove selected frame", "RemoveFrame1Click",
                             "list-remove", "Frames"),
                  }});

  tabs.push_back(
      {"TabSheet6",
       "Layers",
       {
           button("AddLayer1", "Add Layer", "Add empty image layer", "AddLayer1Click", "list-add", "Add"),
           button("AddImageLayer1", "Add Image Layer", "Add a image layer", "AddImageLayer1Click", "insert-image",
                  "Add"),
           button("AddTextLayer1", "Add Text Layer", "Add a text layer", "AddTextLayer1Click", "insert-text", "Add"),
           button("AddShapeLayer1", "Add Shape Layer", "Add a shape layer", "AddShapeLayer1Click", "insert-object",
                  "Add"),
           button("AddLineLayer1", "Add Line Layer", "Add a line layer", "AddLineLayer1Click", "", "Add"),
           button("AddPolylineLayer1", "Add Polyline Layer", "Add polyline layer", "AddPolylineLayer1Click", "", "Add"),
           button("RemoveLayer1", "Remove Layer", "Remove layer", "RemoveLayer1Click", "list-remove", "Arrange"),
           button("MergeLayer1", "Mrege Layer", "Merge layer", "MergeLayer1Click", "go-down", "Arrange"),
           button("MergeAllLayers1", "Merge Al lLayers", "Merge all layers", "MergeAllLayers1Click", "go-bottom",
                  "Arrange"),
       }});

  // One exclusive group in which a click on the down button raises it, so no button may be down.
  tabs.push_back(
      {"TabSheetSelection",
       "Selection",
       {
           toggle("SelectNone1", "None", "Select none", "SelectNone1Click", "edit-clear", 1, true, "Mode"),
           toggle("SelectLayers1", "Layers", "Select layers", "SelectLayers1Click", "object-select", 1, true, "Mode"),
           toggle("Selection1", "Selection", "Select rectangle", "Selection1Click", "edit-select", 1, true, "Select"),
           toggle("SelectPolygon1", "Polygon", "Select polygon", "SelectPolygon1Click", "", 1, true, "Select"),
           toggle("SelectCircle1", "Circle", "Select circle", "SelectCircle1Click", "", 1, true, "Select"),
           toggle("SelectMagicWand1", "MagicWand", "Select magic wand", "SelectMagicWand1Click", "", 1, true, "Select"),
           toggle("SelectLasso1", "Lasso", "Select lasso", "SelectLasso1Click", "", 1, true, "Select"),
           toggle("SelectRotation1", "Rotate", "Select rotation", "SelectRotation1Click", "object-rotate-right", 1,
                  true, "Transform"),
           toggle("MeasureLength1", "Measure Length", "Measure length", "MeasureLength1Click", "", 1, true, "Measure"),
           toggle("ColorPicker1", "Color Picker", "Select circle", "ColorPicker1Click", "color-select", 1, true,
                  "Measure"),
       }});

  // Two exclusive groups, each always with one button down: the tools (group 1) and the brush fill
  // kinds (group 2). Note that FloodFillTool1 runs FloodFillColor1Click.
  tabs.push_back(
      {"TabSheetTools",
       "Tools",
       {
           toggle("NoTools1", "None", "No tools", "NoTools1Click", "", 1, false, "Tools", true),
           toggle("BrushTool1", "Brush", "Brush tools", "BrushTool1Click", "", 1, false, "Tools"),
           toggle("CloneTools1", "Clone", "Clone tools", "CloneTools1Click", "edit-copy", 1, false, "Tools"),
           toggle("CropTools1", "Crop", "Crop tools", "CropTools1Click", "", 1, false, "Tools"),
           toggle("FloodFillTool1", "Flood Fill Color", "Flood fill color tool", "FloodFillColor1Click", "", 1, false,
                  "Tools"),
           toggle("FloodFillAlphaTool1", "Flood Fill Alpha", "Flood fill alpha tool", "FloodFillAlphaTool1Click", "", 1,
                  false, "Tools"),
           toggle("Solid1", "Solid", "Solid brush", "Solid1Click", "", 2, false, "Brush Fill", true),
           toggle("Erase1", "Erase", "Erase brush", "Erase1Click", "edit-clear", 2, false, "Brush Fill"),
           toggle("Gradient1", "Gradient", "Gradient brush", "Gradient1Click", "", 2, false, "Brush Fill"),
           toggle("Spray1", "Spray", "Spray brush", "Spray1Click", "", 2, false, "Brush Fill"),
           toggle("Textured1", "Textured", "Textured brush", "Textured1Click", "", 2, false, "Brush Fill"),
           toggle("CenteredTexture1", "Centered Texture", "Centered texture brush", "CenteredTexture1Click", "", 2,
                  false, "Brush Fill"),
           toggle("TexturedSpray1", "Textured Spray", "Textured spray brush", "TexturedSpray1Click", "", 2, false,
                  "Brush Fill"),
           toggle("Image1", "Image", "Image brush", "Image1Click", "image-x-generic", 2, false, "Brush Fill"),
       }});

  tabs.push_back(
      {"TabSheet3",
       "Edit",
       {
           button("Undo1", "Undo", "", "Undo1Click", "edit-undo", "Undo"),
           button("Redo1", "Redo", "", "Redo1Click", "edit-redo", "Undo"),
           button("Crop2", "Crop", "Crop to selection", "Crop2Click", "", "Geometry"),
           button("FlipHorizontal1", "Flip Horzontal", "Flip the image horzontally", "FlipHorizontal1Click",
                  "object-flip-horizontal", "Geometry"),
           button("FlipVertical1", "Flip Vertical", "Filp the image vertically", "FlipVertical1Click",
                  "object-flip-vertical", "Geometry"),
           button("Rotate1", "Rotate", "Rotate he image", "Rotate1Click", "object-rotate-right", "Geometry"),
           button("AutoCrop1", "Auto Crop", "Auto crop the image", "AutoCrop1Click", "", "Geometry"),  // own control
           button("DeSkew1", "DeSkew", "Deskew the image", "DeSkew1Click", "", "Geometry"),            // own control
           button("Resample1", "Resample", "", "Resample1Click", "", "Size"),
           button("Resize1", "Resize", "", "Resize1Click", "", "Size"),
       }});

  // The handlers of the three automatic enhancements are numbered one higher than their buttons, and
  // Brighten1 runs Brightem1Click.
  tabs.push_back(
      {"TabSheet9",
       "Enhance",
       {
           button("AutoEnhance1", "Auto Enhance 1", "Auto enhance 1", "AutoEnhance2Click", "", "Auto"),
           button("AutoEnhance2", "Auto Enhance 2", "Auto enhance 2", "AutoEnhance3Click", "", "Auto"),
           button("AutoEnhance3", "Auto Enhance 3", "Auto enhance 3", "AutoEnhance4Click", "", "Auto"),
           button("AdjustGainOffset1", "Adjust Gain Offset", "Adjust gain offset", "AdjustGainOffset1Click", "",
                  "Auto"),
           button("AutoSharp1", "Auto Sharp", "Auto sharp", "AutoSharp1Click", "", "Auto"),
           button("HistAutoEqualize1", "Hist Auto Equalize", "Hist auto equalize", "HistAutoEqualize1Click", "",
                  "Auto"),
           button("WhiteBalanceAutoWhite1", "WhiteBalance Auto White", "White balance auto white",
                  "WhiteBalanceAutoWhite1Click", "", "White Balance"),
           button("WhiteBalanceGrayWorld1", "WhiteBalance GrayWorld", "White balance gray world",
                  "WhiteBalanceGrayWorld1Click", "", "White Balance"),
           button("Brighten1", "Brighten", "Brighten the image", "Brightem1Click", "display-brightness", "Light"),
           button("Darken1", "Darken", "Darken the image", "Darken1Click", "", "Light"),
           button("IncreaseBrightness1", "Increase Brightness", "Increase the brightness", "IncreaseBrightness1Click",
                  "display-brightness", "Light"),  // own control
           button("DecreaseBrightness1", "Decrease Brightness", "Decrease the brightness", "DecreaseBrightness1Click",
                  "", "Light"),  // own control
           button("RemoveRedEye1", "Remove RedEye", "Remove redeye", "RemoveRedEye1Click", "", "Retouch"),
           button("Tint1", "Tint", "Tint", "Tint1Click", "", "Retouch"),
           button("Grayscale1", "Pencil Sketch Grayscale", "Grayscale pencil sketch", "Grayscale1Click", "",
                  "Effects"),  // own control
           button("PencilSketch1", "Pencil Sketch", "Color pencil sketch", "PencilSketch1Click", "",
                  "Effects"),  // own control
           button("Curves1", "Curves", "Curves", "Curves1Click", "preferences-color", "Curves"),
       }});

  tabs.push_back(
      {"TabSheet4",
       "Convert",
       {
           button("ConvertTo32Bit1", "Convert To 32-Bit", "Convert to RGBA32-Bit", "ConvertTo32Bit1Click", "",
                  "Color Depth"),
           button("ConvertTo24Bit1", "Convert To 24-Bit", "Convert to RGB24-Bit", "ConvertTo24Bit1Click", "",
                  "Color Depth"),
           button("ConvertTo8Bit1", "Convert To 8-Bit", "Convert to RGB8-Bit", "ConvertTo8Bit1Click", "",
                  "Color Depth"),
           button("ConvertTo4Bit1", "Convert To 4-Bit", "Convert to RGB4-Bit", "ConvertTo4Bit1Click", "",
                  "Color Depth"),
           button("ConvertTo1Bit1", "Convert To 1-Bit", "Convert to RGB1-Bit", "ConvertTo1Bit1Click", "",
                  "Color Depth"),
           button("ConvertToGray1", "Convert To Gray", "Convert to grayscale", "ConvertToGray1Click", "", "Gray"),
       }});

  return tabs;
}

}  // namespace

const std::vector<RibbonTabDef>& ribbonTabs() {
  static const std::vector<RibbonTabDef> tabs = buildTabs();
  return tabs;
}

const std::vector<MenuItemDef>& imagePopupMenu() {
  // Layer Properties and Layer Remove are enabled on popup when the view has more than one layer.
  static const std::vector<MenuItemDef> items = {
      {"LayerProperties1", "Layer Properties", "LayerProperties1Click"},
      {"LayerRemove1", "Layer Remove", "LayerRemove1Click"},
      {"LayerMerge1", "Layer Merge", "MergeLayer1Click"},
      {"MergeAllLayers2", "Merge All Layers", "MergeAllLayers1Click"},
  };
  return items;
}

const std::vector<MenuItemDef>& layersPopupMenu() {
  // "Add Layer" here adds an image layer from a file; "Add Shape" has no action.
  static const std::vector<MenuItemDef> items = {
      {"AddLayer2", "Add Layer", "AddImageLayer1Click"},
      {"RemoveLayer2", "Remove Layer", "RemoveLayer1Click"},
      {"AddShape2", "Add Shape", ""},
  };
  return items;
}

const std::vector<MenuItemDef>& frameStripMenu() {
  static const std::vector<MenuItemDef> items = {
      {"AddFrame2", "Add Frame", "AddFrame1Click"},
      {"RemoveFrame2", "Remove Frame", "RemoveFrame1Click"},
  };
  return items;
}

const std::vector<BarControlDef>& bottomBar() {
  // Rulers1 runs ToggleSwitch1Click; EditZoom1 only shows the zoom track bar's position.
  static const std::vector<BarControlDef> controls = {
      {"Rulers1", "Rulers", "", "ToggleSwitch1Click", "", BarControlKind::ToggleSwitch, 0, 0, 0, 0, false, ""},
      {"DisplayGrid1", "Display Grid", "", "DisplayGrid1Click", "view-grid", BarControlKind::ToggleSwitch, 0, 0, 0, 0,
       false, ""},
      {"TrackBarZoom1", "Zoom", "", "TrackBarZoom1Change", "", BarControlKind::TrackBar, 0, 5000, 25, 100, false, ""},
      {"EditZoom1", "", "", "", "", BarControlKind::Edit, 0, 0, 0, 0, false, "100"},
      {"Fit1", "Fit", "", "Fit1Click", "zoom-fit-best", BarControlKind::ToggleSwitch, 0, 0, 0, 0, true, ""},
      {"Undo2", "Undo", "", "Undo1Click", "edit-undo", BarControlKind::Button, 0, 0, 0, 0, false, ""},
      {"Redo2", "Redo", "", "Redo1Click", "edit-redo", BarControlKind::Button, 0, 0, 0, 0, false, ""},
      {"Exit2", "Exit", "", "Exit1Click", "application-exit", BarControlKind::Button, 0, 0, 0, 0, false, ""},
  };
  return controls;
}

const RibbonButtonDef& exitButton() {
  static const RibbonButtonDef exit = button("Exit1", "Exit", "Exit to windows", "Exit1Click", "application-exit", "");
  return exit;
}

const RibbonButtonDef* findRibbonButton(const char* name) {
  if (name == nullptr) return nullptr;
  for (const RibbonTabDef& tab : ribbonTabs())
    for (const RibbonButtonDef& b : tab.buttons)
      if (std::strcmp(b.name, name) == 0) return &b;
  return nullptr;
}

}  // namespace daubery
