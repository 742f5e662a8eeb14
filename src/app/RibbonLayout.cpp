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

#include <QCoreApplication>
#include <cstring>

#include "app/Form1.h"

namespace daubery {

namespace {

// Makes the row of a button that only fires its click handler: no group, and not held down. The
// caption and hint come in as source texts marked with QT_TRANSLATE_NOOP and stay untranslated in
// the row; RibbonText is there to translate them later. An empty hint or icon name means that
// there is none, and for an empty icon name RibbonIcon goes on to its own table. The name is the
// key by which findRibbonButton and the icon table find the control, so it must be spelled the
// same in both places.
RibbonButtonDef button(const char* name, const char* caption, const char* hint, HandlerRef handler, const char* icon,
                       const char* section) {
  // The values are positional: after the kind come the group, allowAllUp, the section and the down
  // state. The two false values are therefore different flags, and a field added in the middle of
  // the struct would shift what follows it in all three helpers.
  return RibbonButtonDef{name, caption, hint, handler, icon, RibbonKind::Button, 0, false, section, false};
}

// Differs from button() in the kind alone. Open1 is the one control that uses it; its handler is
// given like that of a plain button, while the entries of its drop-down are not part of the row
// because they change at run time.
RibbonButtonDef splitButton(const char* name, const char* caption, const char* hint, HandlerRef handler,
                            const char* icon, const char* section) {
  return RibbonButtonDef{name, caption, hint, handler, icon, RibbonKind::SplitButton, 0, false, section, false};
}

// Makes the row of a button that can stay down. Buttons of a tab with the same group number
// exclude each other, and allowAllUp tells whether a click on the one that is down raises it
// again. Group numbers count per tab: Selection and Tools both use group 1, the first with
// allowAllUp true and the second with false. Within a group the flag must be given alike for each
// button, since it describes the group as a whole. Note that group and allowAllUp stand before the
// section here.
RibbonButtonDef toggle(const char* name, const char* caption, const char* hint, HandlerRef handler, const char* icon,
                       int group, bool allowAllUp, const char* section, bool down = false) {
  // A group with allowAllUp false needs exactly one button with down true, or it starts without a
  // choice; NoTools1 and Solid1 are those buttons. The Selection group leaves the flag at its
  // default and so starts with none down.
  return RibbonButtonDef{name,  caption,    hint,    handler, icon, RibbonKind::ToggleButton,
                         group, allowAllUp, section, down};
}

// Builds the tabs in the order in which they are listed, nine of them with 81 buttons. A tab is
// its sheet name, its caption and its buttons; a section is no object of its own but a text
// repeated on its buttons, which stand next to each other. To add a button, give it a unique name,
// put it beside the others of its section, and add a row for it in the icon table, or it may end
// up without an icon.
std::vector<RibbonTabDef> buildTabs() {
  std::vector<RibbonTabDef> tabs;

  // The theme names are only the first choice: if the theme has no "media-floppy" for SaveLayers1,
  // the icon table's layers-save picture is taken. WindowsPriintWizard1 is spelled that way in its
  // name, its handler and the icon table, so a change of the control's name must be made here and
  // in the icon table together.
  tabs.push_back(
      {"TabSheetFile",
       QT_TRANSLATE_NOOP("daubery::RibbonLayout", "File"),
       {
           button("New1", QT_TRANSLATE_NOOP("daubery::RibbonLayout", "New"), "", DAUBERY_HANDLER(New1Click),
                  "document-new", "Document"),
           // The drop-down of Open1 is the recent-files menu PopupMenu1.
           splitButton("Open1", QT_TRANSLATE_NOOP("daubery::RibbonLayout", "Open"), "", DAUBERY_HANDLER(Open1Click),
                       "document-open", "Document"),
           button("OpenLayers1", QT_TRANSLATE_NOOP("daubery::RibbonLayout", "Open Layers"),
                  QT_TRANSLATE_NOOP("daubery::RibbonLayout", "Open layer file"), DAUBERY_HANDLER(OpenLayers1Click),
                  "folder-open", "Document"),
           button("Save1", QT_TRANSLATE_NOOP("daubery::RibbonLayout", "Save"), "", DAUBERY_HANDLER(Save1Click),
                  "document-save", "Save"),
           button("SaveAs1", QT_TRANSLATE_NOOP("daubery::RibbonLayout", "SaveAs"), "", DAUBERY_HANDLER(SaveAs1Click),
                  "document-save-as", "Save"),
           button("SaveLayers1", QT_TRANSLATE_NOOP("daubery::RibbonLayout", "Save Layers"),
                  QT_TRANSLATE_NOOP("daubery::RibbonLayout", "Save layers to a file"),
                  DAUBERY_HANDLER(SaveLayers1Click), "media-floppy", "Save"),
           button("Close1", QT_TRANSLATE_NOOP("daubery::RibbonLayout", "Close"), "", DAUBERY_HANDLER(Close1Click),
                  "window-close", "Close"),
           button("CloseAll1", QT_TRANSLATE_NOOP("daubery::RibbonLayout", "Close All"), "",
                  DAUBERY_HANDLER(CloseAll1Click), "edit-clear-all", "Close"),
           button("PrintPreview1", QT_TRANSLATE_NOOP("daubery::RibbonLayout", "Print Preview"),
                  QT_TRANSLATE_NOOP("daubery::RibbonLayout", "Print preview"), DAUBERY_HANDLER(PrintPreview1Click),
                  "document-print-preview", "Print"),
           button("WindowsPriintWizard1", QT_TRANSLATE_NOOP("daubery::RibbonLayout", "Windows  PriintWizard"),
                  QT_TRANSLATE_NOOP("daubery::RibbonLayout", "Windows  priintwizard"),
                  DAUBERY_HANDLER(WindowsPriintWizard1Click), "document-print", "Print"),
       }});

  // A row carries no parameter for its handler, so each kind of capture has a handler of its own.
  // The icon table gives these three no second theme name: a theme without "camera-photo" leads
  // ForegroundWindowClient1 straight to the capture-client picture.
  tabs.push_back(
      {"TabSheetCapture",
       QT_TRANSLATE_NOOP("daubery::RibbonLayout", "Capture"),
       {
           button("Desktop1", QT_TRANSLATE_NOOP("daubery::RibbonLayout", "Desktop"),
                  QT_TRANSLATE_NOOP("daubery::RibbonLayout", "Capture an image of the desktop screen"),
                  DAUBERY_HANDLER(Desktop1Click), "video-display", "Screen"),
           button("ForegroundWindow1", QT_TRANSLATE_NOOP("daubery::RibbonLayout", "Foreground Window"),
                  QT_TRANSLATE_NOOP("daubery::RibbonLayout", "Capture an image of the active window"),
                  DAUBERY_HANDLER(ForegroundWindow1Click), "applets-screenshooter", "Screen"),
           button("ForegroundWindowClient1", QT_TRANSLATE_NOOP("daubery::RibbonLayout", "Foreground Window Client"),
                  QT_TRANSLATE_NOOP("daubery::RibbonLayout", "Capture the foreground window client area"),
                  DAUBERY_HANDLER(ForegroundWindowClient1Click), "camera-photo", "Screen"),
       }});

  // The same two handlers also serve AddFrame2 and RemoveFrame2 in frameStripMenu(), so a change
  // to either handler shows in both places. AddFrame1 asks the theme for "list-add", and so does
  // AddLayer1 on the next tab; with a theme that has it both look alike, without it they get
  // frame-add and layer-add.
  tabs.push_back({"TabSheetFrames",
                  QT_TRANSLATE_NOOP("daubery::RibbonLayout", "Frames"),
                  {
                      button("AddFrame1", QT_TRANSLATE_NOOP("daubery::RibbonLayout", "Add Frame"),
                             QT_TRANSLATE_NOOP("daubery::RibbonLayout", "Add a frame"), DAUBERY_HANDLER(AddFrame1Click),
                             "list-add", "Frames"),
                      button("RemoveFrame1", QT_TRANSLATE_NOOP("daubery::RibbonLayout", "Remove Frame"),
                             QT_TRANSLATE_NOOP("daubery::RibbonLayout", "Remove selected frame"),
                             DAUBERY_HANDLER(RemoveFrame1Click), "list-remove", "Frames"),
                  }});

  // AddLayer1 and AddImageLayer1 have different handlers, and it is the second one's,
  // AddImageLayer1Click, that the popup item AddLayer2 runs under the caption "Add Layer".
  // RemoveLayer1Click, MergeLayer1Click and MergeAllLayers1Click are likewise shared with menu
  // items. The line and polyline buttons have no theme name here; the icon table supplies
  // draw-line and draw-polyline as the second try.
  tabs.push_back({"TabSheet6",
                  QT_TRANSLATE_NOOP("daubery::RibbonLayout", "Layers"),
                  {
                      button("AddLayer1", QT_TRANSLATE_NOOP("daubery::RibbonLayout", "Add Layer"),
                             QT_TRANSLATE_NOOP("daubery::RibbonLayout", "Add empty image layer"),
                             DAUBERY_HANDLER(AddLayer1Click), "list-add", "Add"),
                      button("AddImageLayer1", QT_TRANSLATE_NOOP("daubery::RibbonLayout", "Add Image Layer"),
                             QT_TRANSLATE_NOOP("daubery::RibbonLayout", "Add a image layer"),
                             DAUBERY_HANDLER(AddImageLayer1Click), "insert-image", "Add"),
                      button("AddTextLayer1", QT_TRANSLATE_NOOP("daubery::RibbonLayout", "Add Text Layer"),
                             QT_TRANSLATE_NOOP("daubery::RibbonLayout", "Add a text layer"),
                             DAUBERY_HANDLER(AddTextLayer1Click), "insert-text", "Add"),
                      button("AddShapeLayer1", QT_TRANSLATE_NOOP("daubery::RibbonLayout", "Add Shape Layer"),
                             QT_TRANSLATE_NOOP("daubery::RibbonLayout", "Add a shape layer"),
                             DAUBERY_HANDLER(AddShapeLayer1Click), "insert-object", "Add"),
                      button("AddLineLayer1", QT_TRANSLATE_NOOP("daubery::RibbonLayout", "Add Line Layer"),
                             QT_TRANSLATE_NOOP("daubery::RibbonLayout", "Add a line layer"),
                             DAUBERY_HANDLER(AddLineLayer1Click), "", "Add"),
                      button("AddPolylineLayer1", QT_TRANSLATE_NOOP("daubery::RibbonLayout", "Add Polyline Layer"),
                             QT_TRANSLATE_NOOP("daubery::RibbonLayout", "Add polyline layer"),
                             DAUBERY_HANDLER(AddPolylineLayer1Click), "", "Add"),
                      button("RemoveLayer1", QT_TRANSLATE_NOOP("daubery::RibbonLayout", "Remove Layer"),
                             QT_TRANSLATE_NOOP("daubery::RibbonLayout", "Remove layer"),
                             DAUBERY_HANDLER(RemoveLayer1Click), "list-remove", "Arrange"),
                      button("MergeLayer1", QT_TRANSLATE_NOOP("daubery::RibbonLayout", "Mrege Layer"),
                             QT_TRANSLATE_NOOP("daubery::RibbonLayout", "Merge layer"),
                             DAUBERY_HANDLER(MergeLayer1Click), "go-down", "Arrange"),
                      button("MergeAllLayers1", QT_TRANSLATE_NOOP("daubery::RibbonLayout", "Merge Al lLayers"),
                             QT_TRANSLATE_NOOP("daubery::RibbonLayout", "Merge all layers"),
                             DAUBERY_HANDLER(MergeAllLayers1Click), "go-bottom", "Arrange"),
                  }});

  // One exclusive group in which a click on the down button raises it, so no button may be down.
  tabs.push_back({"TabSheetSelection",
                  QT_TRANSLATE_NOOP("daubery::RibbonLayout", "Selection"),
                  {
                      toggle("SelectNone1", QT_TRANSLATE_NOOP("daubery::RibbonLayout", "None"),
                             QT_TRANSLATE_NOOP("daubery::RibbonLayout", "Select none"),
                             DAUBERY_HANDLER(SelectNone1Click), "edit-clear", 1, true, "Mode"),
                      toggle("SelectLayers1", QT_TRANSLATE_NOOP("daubery::RibbonLayout", "Layers"),
                             QT_TRANSLATE_NOOP("daubery::RibbonLayout", "Select layers"),
                             DAUBERY_HANDLER(SelectLayers1Click), "object-select", 1, true, "Mode"),
                      toggle("Selection1", QT_TRANSLATE_NOOP("daubery::RibbonLayout", "Selection"),
                             QT_TRANSLATE_NOOP("daubery::RibbonLayout", "Select rectangle"),
                             DAUBERY_HANDLER(Selection1Click), "edit-select", 1, true, "Select"),
                      toggle("SelectPolygon1", QT_TRANSLATE_NOOP("daubery::RibbonLayout", "Polygon"),
                             QT_TRANSLATE_NOOP("daubery::RibbonLayout", "Select polygon"),
                             DAUBERY_HANDLER(SelectPolygon1Click), "", 1, true, "Select"),
                      toggle("SelectCircle1", QT_TRANSLATE_NOOP("daubery::RibbonLayout", "Circle"),
                             QT_TRANSLATE_NOOP("daubery::RibbonLayout", "Select circle"),
                             DAUBERY_HANDLER(SelectCircle1Click), "", 1, true, "Select"),
                      toggle("SelectMagicWand1", QT_TRANSLATE_NOOP("daubery::RibbonLayout", "MagicWand"),
                             QT_TRANSLATE_NOOP("daubery::RibbonLayout", "Select magic wand"),
                             DAUBERY_HANDLER(SelectMagicWand1Click), "", 1, true, "Select"),
                      toggle("SelectLasso1", QT_TRANSLATE_NOOP("daubery::RibbonLayout", "Lasso"),
                             QT_TRANSLATE_NOOP("daubery::RibbonLayout", "Select lasso"),
                             DAUBERY_HANDLER(SelectLasso1Click), "", 1, true, "Select"),
                      toggle("SelectRotation1", QT_TRANSLATE_NOOP("daubery::RibbonLayout", "Rotate"),
                             QT_TRANSLATE_NOOP("daubery::RibbonLayout", "Select rotation"),
                             DAUBERY_HANDLER(SelectRotation1Click), "object-rotate-right", 1, true, "Transform"),
                      toggle("MeasureLength1", QT_TRANSLATE_NOOP("daubery::RibbonLayout", "Measure Length"),
                             QT_TRANSLATE_NOOP("daubery::RibbonLayout", "Measure length"),
                             DAUBERY_HANDLER(MeasureLength1Click), "", 1, true, "Measure"),
                      toggle("ColorPicker1", QT_TRANSLATE_NOOP("daubery::RibbonLayout", "Color Picker"),
                             QT_TRANSLATE_NOOP("daubery::RibbonLayout", "Select circle"),
                             DAUBERY_HANDLER(ColorPicker1Click), "color-select", 1, true, "Measure"),
                  }});

  // Two exclusive groups, each always with one button down: the tools (group 1) and the brush fill
  // kinds (group 2). Note that FloodFillTool1 runs FloodFillColor1Click.
  tabs.push_back({"TabSheetTools",
                  QT_TRANSLATE_NOOP("daubery::RibbonLayout", "Tools"),
                  {
                      toggle("NoTools1", QT_TRANSLATE_NOOP("daubery::RibbonLayout", "None"),
                             QT_TRANSLATE_NOOP("daubery::RibbonLayout", "No tools"), DAUBERY_HANDLER(NoTools1Click), "",
                             1, false, "Tools", true),
                      toggle("BrushTool1", QT_TRANSLATE_NOOP("daubery::RibbonLayout", "Brush"),
                             QT_TRANSLATE_NOOP("daubery::RibbonLayout", "Brush tools"),
                             DAUBERY_HANDLER(BrushTool1Click), "", 1, false, "Tools"),
                      toggle("CloneTools1", QT_TRANSLATE_NOOP("daubery::RibbonLayout", "Clone"),
                             QT_TRANSLATE_NOOP("daubery::RibbonLayout", "Clone tools"),
                             DAUBERY_HANDLER(CloneTools1Click), "edit-copy", 1, false, "Tools"),
                      toggle("CropTools1", QT_TRANSLATE_NOOP("daubery::RibbonLayout", "Crop"),
                             QT_TRANSLATE_NOOP("daubery::RibbonLayout", "Crop tools"), DAUBERY_HANDLER(CropTools1Click),
                             "", 1, false, "Tools"),
                      toggle("FloodFillTool1", QT_TRANSLATE_NOOP("daubery::RibbonLayout", "Flood Fill Color"),
                             QT_TRANSLATE_NOOP("daubery::RibbonLayout", "Flood fill color tool"),
                             DAUBERY_HANDLER(FloodFillColor1Click), "", 1, false, "Tools"),
                      toggle("FloodFillAlphaTool1", QT_TRANSLATE_NOOP("daubery::RibbonLayout", "Flood Fill Alpha"),
                             QT_TRANSLATE_NOOP("daubery::RibbonLayout", "Flood fill alpha tool"),
                             DAUBERY_HANDLER(FloodFillAlphaTool1Click), "", 1, false, "Tools"),
                      toggle("Solid1", QT_TRANSLATE_NOOP("daubery::RibbonLayout", "Solid"),
                             QT_TRANSLATE_NOOP("daubery::RibbonLayout", "Solid brush"), DAUBERY_HANDLER(Solid1Click),
                             "", 2, false, "Brush Fill", true),
                      toggle("Erase1", QT_TRANSLATE_NOOP("daubery::RibbonLayout", "Erase"),
                             QT_TRANSLATE_NOOP("daubery::RibbonLayout", "Erase brush"), DAUBERY_HANDLER(Erase1Click),
                             "edit-clear", 2, false, "Brush Fill"),
                      toggle("Gradient1", QT_TRANSLATE_NOOP("daubery::RibbonLayout", "Gradient"),
                             QT_TRANSLATE_NOOP("daubery::RibbonLayout", "Gradient brush"),
                             DAUBERY_HANDLER(Gradient1Click), "", 2, false, "Brush Fill"),
                      toggle("Spray1", QT_TRANSLATE_NOOP("daubery::RibbonLayout", "Spray"),
                             QT_TRANSLATE_NOOP("daubery::RibbonLayout", "Spray brush"), DAUBERY_HANDLER(Spray1Click),
                             "", 2, false, "Brush Fill"),
                      toggle("Textured1", QT_TRANSLATE_NOOP("daubery::RibbonLayout", "Textured"),
                             QT_TRANSLATE_NOOP("daubery::RibbonLayout", "Textured brush"),
                             DAUBERY_HANDLER(Textured1Click), "", 2, false, "Brush Fill"),
                      toggle("CenteredTexture1", QT_TRANSLATE_NOOP("daubery::RibbonLayout", "Centered Texture"),
                             QT_TRANSLATE_NOOP("daubery::RibbonLayout", "Centered texture brush"),
                             DAUBERY_HANDLER(CenteredTexture1Click), "", 2, false, "Brush Fill"),
                      toggle("TexturedSpray1", QT_TRANSLATE_NOOP("daubery::RibbonLayout", "Textured Spray"),
                             QT_TRANSLATE_NOOP("daubery::RibbonLayout", "Textured spray brush"),
                             DAUBERY_HANDLER(TexturedSpray1Click), "", 2, false, "Brush Fill"),
                      toggle("Image1", QT_TRANSLATE_NOOP("daubery::RibbonLayout", "Image"),
                             QT_TRANSLATE_NOOP("daubery::RibbonLayout", "Image brush"), DAUBERY_HANDLER(Image1Click),
                             "image-x-generic", 2, false, "Brush Fill"),
                  }});

  // Undo1Click and Redo1Click are shared with Undo2 and Redo2 of the bottom bar, so the two pairs
  // act alike. Crop2 is a plain button, while CropTools1 on the Tools tab is a toggle in the tool
  // group with another handler; both have the same picture of our own. Of the buttons without a
  // theme name, Crop2 and Resample1 get a second try from the icon table (transform-crop and
  // transform-scale); AutoCrop1, DeSkew1 and Resize1 go straight to their own pictures.
  tabs.push_back(
      {"TabSheet3",
       QT_TRANSLATE_NOOP("daubery::RibbonLayout", "Edit"),
       {
           button("Undo1", QT_TRANSLATE_NOOP("daubery::RibbonLayout", "Undo"), "", DAUBERY_HANDLER(Undo1Click),
                  "edit-undo", "Undo"),
           button("Redo1", QT_TRANSLATE_NOOP("daubery::RibbonLayout", "Redo"), "", DAUBERY_HANDLER(Redo1Click),
                  "edit-redo", "Undo"),
           button("Crop2", QT_TRANSLATE_NOOP("daubery::RibbonLayout", "Crop"),
                  QT_TRANSLATE_NOOP("daubery::RibbonLayout", "Crop to selection"), DAUBERY_HANDLER(Crop2Click), "",
                  "Geometry"),
           button("FlipHorizontal1", QT_TRANSLATE_NOOP("daubery::RibbonLayout", "Flip Horzontal"),
                  QT_TRANSLATE_NOOP("daubery::RibbonLayout", "Flip the image horzontally"),
                  DAUBERY_HANDLER(FlipHorizontal1Click), "object-flip-horizontal", "Geometry"),
           button("FlipVertical1", QT_TRANSLATE_NOOP("daubery::RibbonLayout", "Flip Vertical"),
                  QT_TRANSLATE_NOOP("daubery::RibbonLayout", "Filp the image vertically"),
                  DAUBERY_HANDLER(FlipVertical1Click), "object-flip-vertical", "Geometry"),
           button("Rotate1", QT_TRANSLATE_NOOP("daubery::RibbonLayout", "Rotate"),
                  QT_TRANSLATE_NOOP("daubery::RibbonLayout", "Rotate he image"), DAUBERY_HANDLER(Rotate1Click),
                  "object-rotate-left", "Geometry"),
           button("AutoCrop1", QT_TRANSLATE_NOOP("daubery::RibbonLayout", "Auto Crop"),
                  QT_TRANSLATE_NOOP("daubery::RibbonLayout", "Auto crop the image"), DAUBERY_HANDLER(AutoCrop1Click),
                  "",
                  "Geometry"),  // own control
           button("DeSkew1", QT_TRANSLATE_NOOP("daubery::RibbonLayout", "DeSkew"),
                  QT_TRANSLATE_NOOP("daubery::RibbonLayout", "Deskew the image"), DAUBERY_HANDLER(DeSkew1Click), "",
                  "Geometry"),  // own control
           button("Resample1", QT_TRANSLATE_NOOP("daubery::RibbonLayout", "Resample"), "",
                  DAUBERY_HANDLER(Resample1Click), "", "Size"),
           button("Resize1", QT_TRANSLATE_NOOP("daubery::RibbonLayout", "Resize"), "", DAUBERY_HANDLER(Resize1Click),
                  "", "Size"),
       }});

  // The handlers of the three automatic enhancements are numbered one higher than their buttons, and
  // Brighten1 runs Brightem1Click.
  tabs.push_back(
      {"TabSheet9",
       QT_TRANSLATE_NOOP("daubery::RibbonLayout", "Enhance"),
       {
           button("AutoEnhance1", QT_TRANSLATE_NOOP("daubery::RibbonLayout", "Auto Enhance 1"),
                  QT_TRANSLATE_NOOP("daubery::RibbonLayout", "Auto enhance 1"), DAUBERY_HANDLER(AutoEnhance2Click), "",
                  "Auto"),
           button("AutoEnhance2", QT_TRANSLATE_NOOP("daubery::RibbonLayout", "Auto Enhance 2"),
                  QT_TRANSLATE_NOOP("daubery::RibbonLayout", "Auto enhance 2"), DAUBERY_HANDLER(AutoEnhance3Click), "",
                  "Auto"),
           button("AutoEnhance3", QT_TRANSLATE_NOOP("daubery::RibbonLayout", "Auto Enhance 3"),
                  QT_TRANSLATE_NOOP("daubery::RibbonLayout", "Auto enhance 3"), DAUBERY_HANDLER(AutoEnhance4Click), "",
                  "Auto"),
           button("AdjustGainOffset1", QT_TRANSLATE_NOOP("daubery::RibbonLayout", "Adjust Gain Offset"),
                  QT_TRANSLATE_NOOP("daubery::RibbonLayout", "Adjust gain offset"),
                  DAUBERY_HANDLER(AdjustGainOffset1Click), "", "Auto"),
           button("AutoSharp1", QT_TRANSLATE_NOOP("daubery::RibbonLayout", "Auto Sharp"),
                  QT_TRANSLATE_NOOP("daubery::RibbonLayout", "Auto sharp"), DAUBERY_HANDLER(AutoSharp1Click), "",
                  "Auto"),
           button("HistAutoEqualize1", QT_TRANSLATE_NOOP("daubery::RibbonLayout", "Hist Auto Equalize"),
                  QT_TRANSLATE_NOOP("daubery::RibbonLayout", "Hist auto equalize"),
                  DAUBERY_HANDLER(HistAutoEqualize1Click), "", "Auto"),
           button("WhiteBalanceAutoWhite1", QT_TRANSLATE_NOOP("daubery::RibbonLayout", "WhiteBalance Auto White"),
                  QT_TRANSLATE_NOOP("daubery::RibbonLayout", "White balance auto white"),
                  DAUBERY_HANDLER(WhiteBalanceAutoWhite1Click), "", "White Balance"),
           button("WhiteBalanceGrayWorld1", QT_TRANSLATE_NOOP("daubery::RibbonLayout", "WhiteBalance GrayWorld"),
                  QT_TRANSLATE_NOOP("daubery::RibbonLayout", "White balance gray world"),
                  DAUBERY_HANDLER(WhiteBalanceGrayWorld1Click), "", "White Balance"),
           button("Brighten1", QT_TRANSLATE_NOOP("daubery::RibbonLayout", "Brighten"),
                  QT_TRANSLATE_NOOP("daubery::RibbonLayout", "Brighten the image"), DAUBERY_HANDLER(Brightem1Click),
                  "display-brightness", "Light"),
           button("Darken1", QT_TRANSLATE_NOOP("daubery::RibbonLayout", "Darken"),
                  QT_TRANSLATE_NOOP("daubery::RibbonLayout", "Darken the image"), DAUBERY_HANDLER(Darken1Click), "",
                  "Light"),
           button("IncreaseBrightness1", QT_TRANSLATE_NOOP("daubery::RibbonLayout", "Increase Brightness"),
                  QT_TRANSLATE_NOOP("daubery::RibbonLayout", "Increase the brightness"),
                  DAUBERY_HANDLER(IncreaseBrightness1Click), "display-brightness", "Light"),  // own control
           button("DecreaseBrightness1", QT_TRANSLATE_NOOP("daubery::RibbonLayout", "Decrease Brightness"),
                  QT_TRANSLATE_NOOP("daubery::RibbonLayout", "Decrease the brightness"),
                  DAUBERY_HANDLER(DecreaseBrightness1Click), "", "Light"),  // own control
           button("RemoveRedEye1", QT_TRANSLATE_NOOP("daubery::RibbonLayout", "Remove RedEye"),
                  QT_TRANSLATE_NOOP("daubery::RibbonLayout", "Remove redeye"), DAUBERY_HANDLER(RemoveRedEye1Click), "",
                  "Retouch"),
           button("Tint1", QT_TRANSLATE_NOOP("daubery::RibbonLayout", "Tint"),
                  QT_TRANSLATE_NOOP("daubery::RibbonLayout", "Tint"), DAUBERY_HANDLER(Tint1Click), "", "Retouch"),
           button("Grayscale1", QT_TRANSLATE_NOOP("daubery::RibbonLayout", "Pencil Sketch Grayscale"),
                  QT_TRANSLATE_NOOP("daubery::RibbonLayout", "Grayscale pencil sketch"),
                  DAUBERY_HANDLER(Grayscale1Click), "",
                  "Effects"),  // own control
           button("PencilSketch1", QT_TRANSLATE_NOOP("daubery::RibbonLayout", "Pencil Sketch"),
                  QT_TRANSLATE_NOOP("daubery::RibbonLayout", "Color pencil sketch"),
                  DAUBERY_HANDLER(PencilSketch1Click), "",
                  "Effects"),  // own control
           button("Curves1", QT_TRANSLATE_NOOP("daubery::RibbonLayout", "Curves"),
                  QT_TRANSLATE_NOOP("daubery::RibbonLayout", "Curves"), DAUBERY_HANDLER(Curves1Click),
                  "preferences-color", "Curves"),
       }});

  // Five colour depths and gray, each with its own handler rather than one handler with a bit
  // count. The icon name is empty here and the second theme name is empty in the icon table too,
  // so RibbonIcon has nothing to ask the theme for and takes depth-32 to depth-1 and depth-gray
  // from the resources whatever theme is set.
  tabs.push_back({"TabSheet4",
                  QT_TRANSLATE_NOOP("daubery::RibbonLayout", "Convert"),
                  {
                      button("ConvertTo32Bit1", QT_TRANSLATE_NOOP("daubery::RibbonLayout", "Convert To 32-Bit"),
                             QT_TRANSLATE_NOOP("daubery::RibbonLayout", "Convert to RGBA32-Bit"),
                             DAUBERY_HANDLER(ConvertTo32Bit1Click), "", "Color Depth"),
                      button("ConvertTo24Bit1", QT_TRANSLATE_NOOP("daubery::RibbonLayout", "Convert To 24-Bit"),
                             QT_TRANSLATE_NOOP("daubery::RibbonLayout", "Convert to RGB24-Bit"),
                             DAUBERY_HANDLER(ConvertTo24Bit1Click), "", "Color Depth"),
                      button("ConvertTo8Bit1", QT_TRANSLATE_NOOP("daubery::RibbonLayout", "Convert To 8-Bit"),
                             QT_TRANSLATE_NOOP("daubery::RibbonLayout", "Convert to RGB8-Bit"),
                             DAUBERY_HANDLER(ConvertTo8Bit1Click), "", "Color Depth"),
                      button("ConvertTo4Bit1", QT_TRANSLATE_NOOP("daubery::RibbonLayout", "Convert To 4-Bit"),
                             QT_TRANSLATE_NOOP("daubery::RibbonLayout", "Convert to RGB4-Bit"),
                             DAUBERY_HANDLER(ConvertTo4Bit1Click), "", "Color Depth"),
                      button("ConvertTo1Bit1", QT_TRANSLATE_NOOP("daubery::RibbonLayout", "Convert To 1-Bit"),
                             QT_TRANSLATE_NOOP("daubery::RibbonLayout", "Convert to RGB1-Bit"),
                             DAUBERY_HANDLER(ConvertTo1Bit1Click), "", "Color Depth"),
                      button("ConvertToGray1", QT_TRANSLATE_NOOP("daubery::RibbonLayout", "Convert To Gray"),
                             QT_TRANSLATE_NOOP("daubery::RibbonLayout", "Convert to grayscale"),
                             DAUBERY_HANDLER(ConvertToGray1Click), "", "Gray"),
                  }});

  return tabs;
}

}  // namespace

// Translates a caption or hint of these tables. The context string must be the same as in the
// QT_TRANSLATE_NOOP marks, since a translation is looked up by context and source text together;
// with another context the texts would stay in their source language. Without a loaded translation
// the source text itself comes back, so "Open Layers" is shown as it stands.
QString RibbonText(const char* text) {
  // A missing text is normal here: New1 has the hint "" and EditZoom1 has neither caption nor
  // hint. A null pointer and an empty text both give an empty string without a lookup.
  if (text == nullptr || *text == '\0') return QString();
  return QCoreApplication::translate("daubery::RibbonLayout", text);
}

const std::vector<RibbonTabDef>& ribbonTabs() {
  // Built on the first call and kept to the end of the program; the language makes this happen
  // once even if two threads come here together. No text is translated while building, so it does
  // not matter whether a translator is installed by then. The table is const because
  // findRibbonButton hands out pointers into it, which a later change could leave dangling.
  static const std::vector<RibbonTabDef> tabs = buildTabs();
  return tabs;
}

// Each row gives a name, a caption and a handler, without hint, icon or group. LayerMerge1 and
// MergeAllLayers2 run the handlers of the ribbon's merge buttons, while LayerProperties1 and
// LayerRemove1 have handlers of their own: LayerRemove1 is not bound to RemoveLayer1Click as
// RemoveLayer2 in the other menu is. The rows set no enabled state, so the rule noted below has to
// be kept by the code that pops the menu up.
const std::vector<MenuItemDef>& imagePopupMenu() {
  // Layer Properties and Layer Remove are enabled on popup when the view has more than one layer.
  static const std::vector<MenuItemDef> items = {
      {"LayerProperties1", QT_TRANSLATE_NOOP("daubery::RibbonLayout", "Layer Properties"),
       DAUBERY_HANDLER(LayerProperties1Click)},
      {"LayerRemove1", QT_TRANSLATE_NOOP("daubery::RibbonLayout", "Layer Remove"), DAUBERY_HANDLER(LayerRemove1Click)},
      {"LayerMerge1", QT_TRANSLATE_NOOP("daubery::RibbonLayout", "Layer Merge"), DAUBERY_HANDLER(MergeLayer1Click)},
      {"MergeAllLayers2", QT_TRANSLATE_NOOP("daubery::RibbonLayout", "Merge All Layers"),
       DAUBERY_HANDLER(MergeAllLayers1Click)},
  };
  return items;
}

// RemoveLayer2 shares RemoveLayer1Click with the ribbon. AddShape2 is given noHandler() instead of
// being left out, so it keeps its place as the third item and still appears in boundControls; code
// that connects the items has to expect an entry that leads nowhere.
const std::vector<MenuItemDef>& layersPopupMenu() {
  // "Add Layer" here adds an image layer from a file; "Add Shape" has no action.
  static const std::vector<MenuItemDef> items = {
      {"AddLayer2", QT_TRANSLATE_NOOP("daubery::RibbonLayout", "Add Layer"), DAUBERY_HANDLER(AddImageLayer1Click)},
      {"RemoveLayer2", QT_TRANSLATE_NOOP("daubery::RibbonLayout", "Remove Layer"), DAUBERY_HANDLER(RemoveLayer1Click)},
      {"AddShape2", QT_TRANSLATE_NOOP("daubery::RibbonLayout", "Add Shape"), noHandler()},
  };
  return items;
}

// The names end in 2 to stay distinct from AddFrame1 and RemoveFrame1 on the Frames tab, since
// boundControls puts both pairs into one list. The handlers are the same, so the menu and the tab
// act alike.
const std::vector<MenuItemDef>& frameStripMenu() {
  static const std::vector<MenuItemDef> items = {
      {"AddFrame2", QT_TRANSLATE_NOOP("daubery::RibbonLayout", "Add Frame"), DAUBERY_HANDLER(AddFrame1Click)},
      {"RemoveFrame2", QT_TRANSLATE_NOOP("daubery::RibbonLayout", "Remove Frame"), DAUBERY_HANDLER(RemoveFrame1Click)},
  };
  return items;
}

// A row gives name, caption, hint, handler, icon and kind, then four numbers, a flag and a text.
// The numbers are non-zero for TrackBarZoom1 alone (0, 5000, 25, 100), the flag is true only for
// Fit1, and the text is filled only for EditZoom1. The other rows still pass 0, false and ""
// there, because the values are positional and a skipped one would shift the rest. Undo2, Redo2
// and Exit2 run the handlers of Undo1, Redo1 and Exit1.
const std::vector<BarControlDef>& bottomBar() {
  // Rulers1 runs ToggleSwitch1Click; EditZoom1 only shows the zoom track bar's position.
  static const std::vector<BarControlDef> controls = {
      {"Rulers1", QT_TRANSLATE_NOOP("daubery::RibbonLayout", "Rulers"), "", DAUBERY_HANDLER(ToggleSwitch1Click), "",
       BarControlKind::ToggleSwitch, 0, 0, 0, 0, false, ""},
      {"DisplayGrid1", QT_TRANSLATE_NOOP("daubery::RibbonLayout", "Display Grid"), "",
       DAUBERY_HANDLER(DisplayGrid1Click), "view-grid", BarControlKind::ToggleSwitch, 0, 0, 0, 0, false, ""},
      {"TrackBarZoom1", QT_TRANSLATE_NOOP("daubery::RibbonLayout", "Zoom"), "", DAUBERY_HANDLER(TrackBarZoom1Change),
       "", BarControlKind::TrackBar, 0, 5000, 25, 100, false, ""},
      {"EditZoom1", "", "", noHandler(), "", BarControlKind::Edit, 0, 0, 0, 0, false, "100"},
      {"Fit1", QT_TRANSLATE_NOOP("daubery::RibbonLayout", "Fit"), "", DAUBERY_HANDLER(Fit1Click), "zoom-fit-best",
       BarControlKind::ToggleSwitch, 0, 0, 0, 0, true, ""},
      {"Undo2", QT_TRANSLATE_NOOP("daubery::RibbonLayout", "Undo"), "", DAUBERY_HANDLER(Undo1Click), "edit-undo",
       BarControlKind::Button, 0, 0, 0, 0, false, ""},
      {"Redo2", QT_TRANSLATE_NOOP("daubery::RibbonLayout", "Redo"), "", DAUBERY_HANDLER(Redo1Click), "edit-redo",
       BarControlKind::Button, 0, 0, 0, 0, false, ""},
      {"Exit2", QT_TRANSLATE_NOOP("daubery::RibbonLayout", "Exit"), "", DAUBERY_HANDLER(Exit1Click), "application-exit",
       BarControlKind::Button, 0, 0, 0, 0, false, ""},
  };
  return controls;
}

// Exit1 stands outside the tabs, so its section is empty and findRibbonButton("Exit1") gives null;
// code that needs the row comes here. It has the same row type as the tab buttons and is made by
// the same helper.
const RibbonButtonDef& exitButton() {
  // Made once, on the first call; callers get a reference to this one row, so its address stays
  // the same for the whole run. The local name exit hides the C library's exit() inside this
  // function only.
  static const RibbonButtonDef exit = button("Exit1", QT_TRANSLATE_NOOP("daubery::RibbonLayout", "Exit"),
                                             QT_TRANSLATE_NOOP("daubery::RibbonLayout", "Exit to windows"),
                                             DAUBERY_HANDLER(Exit1Click), "application-exit", "");
  return exit;
}

// Looks a tab button up by its exact, case-sensitive name. Only the tabs are searched: "Undo1" is
// found on the seventh tab, after the 48 buttons of the six tabs before it, while "Undo2" gives
// null because the bottom bar is a table of its own. The pointer leads into the static table, so
// it stays valid and must not be deleted.
const RibbonButtonDef* findRibbonButton(const char* name) {
  // Checked here because strcmp must not be given a null pointer.
  if (name == nullptr) return nullptr;
  // Both loops go by reference, which the result depends on: with copies, &b would point to an
  // object that is gone after the return. The first match wins, so a name used twice would hide
  // the later button; the 81 names are different from one another.
  for (const RibbonTabDef& tab : ribbonTabs())
    for (const RibbonButtonDef& b : tab.buttons)
      if (std::strcmp(b.name, name) == 0) return &b;
  // An unknown name is an ordinary outcome and not an error, so the caller has to test the result.
  return nullptr;
}

// One flat list of control names with their handlers, gathered from the tabs, the exit button, the
// bottom bar and the three menus: 81 + 1 + 8 + 9 = 99 entries. The name is the key, not the
// handler, since Undo1Click stands there for both Undo1 and Undo2. EditZoom1 and AddShape2 are in
// the list with noHandler(), so its length is not the number of working controls.
const std::vector<BoundControl>& boundControls() {
  // The lambda runs once, on the first call of boundControls, which lets the list be filled by
  // loops and still be const. The other tables are built on the way if nobody has asked for them
  // yet; none of them calls back here, so the static initializations do not depend on each other
  // in a circle.
  static const std::vector<BoundControl> all = [] {
    std::vector<BoundControl> v;
    // Tab buttons come first and in table order, so entry 0 is New1 and entry 80 is
    // ConvertToGray1. Only name and handler are taken; kind, group and texts stay behind in the
    // tables.
    for (const RibbonTabDef& tab : ribbonTabs())
      for (const RibbonButtonDef& b : tab.buttons) v.push_back({b.name, b.handler});
    // Exit1 is on no tab and has to be added by itself; it becomes entry 81.
    v.push_back({exitButton().name, exitButton().handler});
    // Entries 82 to 89, among them controls that are not buttons, such as TrackBarZoom1 with its
    // change handler.
    for (const BarControlDef& c : bottomBar()) v.push_back({c.name, c.handler});
    // Pointers to the three tables keep the loop from copying them, and they stay valid because
    // the tables are static. Entries 90 to 98 come from here: four image items, three layer items
    // and two frame items. A new menu has to be added to this list by hand, or its items are
    // missing from the result.
    for (const auto* menu : {&imagePopupMenu(), &layersPopupMenu(), &frameStripMenu()})
      for (const MenuItemDef& item : *menu) v.push_back({item.name, item.handler});
    return v;
  }();
  return all;
}

}  // namespace daubery
