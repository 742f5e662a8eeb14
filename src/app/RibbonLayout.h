// The command ribbon of the main window (PageControl2), its popup menus, the bottom bar (Panel2)
// and the Exit button, as plain data. The window builds its buttons from these tables and binds
// each one to the member function named here (DAUBERY_HANDLER), so a misspelt handler does not
// compile; a designed handler that is not built yet is unbuilt("Name1Click"). Names, captions and
// hints are the designed ones.
#pragma once

#include <QString>
#include <vector>

#include "app/Form1Handlers.h"

namespace daubery {

// A caption or hint of these tables in the user's language (context "daubery::RibbonLayout", where
// the tables mark their texts with QT_TRANSLATE_NOOP); an empty text stays empty.
QString RibbonText(const char* text);

enum class RibbonKind {
  Button,
  SplitButton,
  ToggleButton /* speed button with GroupIndex, may stay down */
};

struct RibbonButtonDef {
  const char* name;     // designed control name, e.g. "Save1"
  const char* caption;  // exactly as designed, spelling quirks included, e.g. "Flip Horzontal"
  const char* hint;     // exactly as designed, "" when none is given
  HandlerRef handler;   // click handler, e.g. DAUBERY_HANDLER(Save1Click)
  const char* icon;     // a freedesktop icon-theme name that fits (e.g. "document-save"), "" when none fits
  RibbonKind kind;
  int groupIndex;       // speed-button group (0 = none); buttons of one group are exclusive
  bool allowAllUp;      // for groups
  const char* section;  // a short group heading within the tab for layout, e.g. "Image"
  bool down = false;    // designed Down state of a group button (one per group that never goes all up)
};

struct RibbonTabDef {
  const char* name;                      // designed tab sheet name where known (e.g. "TabSheet3"), else our own
  const char* caption;                   // tab caption
  std::vector<RibbonButtonDef> buttons;  // left to right
};

// The nine tabs in order: "File", "Capture", "Frames", "Layers", "Selection", "Tools", "Edit",
// "Enhance", "Convert".
const std::vector<RibbonTabDef>& ribbonTabs();

struct MenuItemDef {
  const char* name;
  const char* caption;
  HandlerRef handler;  // noHandler() for an item without an action
};

const std::vector<MenuItemDef>& imagePopupMenu();   // ImagePopupMenu1 (document view), OnPopup ImagePopupMenu1Popup
const std::vector<MenuItemDef>& layersPopupMenu();  // LayersPopupMenu1, OnPopup LayersPopupMenu1Popup
const std::vector<MenuItemDef>& frameStripMenu();   // PopupMenuImageMView1 (frame strip)

// The bottom bar Panel2 holds view options besides buttons, so its entries carry a kind and the
// designed range of their control.
enum class BarControlKind { Button, ToggleSwitch, TrackBar, Edit };

struct BarControlDef {
  const char* name;
  const char* caption;  // caption, or the label shown beside a track bar
  const char* hint;
  HandlerRef handler;  // noHandler() when the control has no handler
  const char* icon;
  BarControlKind kind;
  int minimum;  // track bar range and page size; 0 for other kinds
  int maximum;
  int pageSize;
  int position;      // designed track bar position
  bool on;           // designed state of a toggle switch
  const char* text;  // designed text of an edit, "" otherwise
};

const std::vector<BarControlDef>& bottomBar();  // Panel2, left to right
const RibbonButtonDef& exitButton();            // Exit1, top right beside the ribbon

// The ribbon button with this control name, or nullptr.
const RibbonButtonDef* findRibbonButton(const char* name);

// Every control of the tables above with the handler it is bound to (also those without one or not
// built yet), in table order: ribbon tabs, Exit1, bottom bar, image popup menu, layers popup menu,
// frame strip menu. RunHandler and HasHandler look handlers up here.
struct BoundControl {
  const char* name;
  HandlerRef handler;
};
const std::vector<BoundControl>& boundControls();

}  // namespace daubery
