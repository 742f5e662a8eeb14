#pragma once
// The icons of the ribbon and bottom-bar buttons: from the desktop's icon theme where it has one
// that fits, else a small picture of our own (data/ribbon, compiled into the program's resources),
// so that every button has an icon whatever theme is set, or none.
#include <QIcon>
#include <QString>

namespace daubery {

// The icon for the control of this name; themeName is the freedesktop name its table row gives
// ("" when none fits). Never null for a control of the ribbon, the bottom bar or Exit1.
QIcon RibbonIcon(const char* controlName, const char* themeName);

// The resource path of the control's own picture (":/daubery/ribbon/NAME.svg"), empty for a
// control that has none.
QString RibbonFallbackPath(const char* controlName);

}  // namespace daubery
