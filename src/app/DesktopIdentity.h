#pragma once
// How the desktop knows the program: the name of its desktop entry and its icon.
#include <QIcon>

namespace daubery {

// The desktop entry's name without ".desktop"; also the name of the icon and the metainfo.
inline constexpr char kDesktopFileName[] = "com.velmora.Daubery";

// The icon theme's icon of that name when the desktop has it installed, else the built-in one.
QIcon ProgramIcon();

}  // namespace daubery
