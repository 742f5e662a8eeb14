#pragma once
// The colour boxes of the property column: a drop-down of the 16 basic colours and the named
// colours, optionally led by "None" (clNone); each item holds its colour.
#include <QIcon>

#include "imaging/core/Color.h"

class QComboBox;
class QWidget;

namespace daubery {

// A 16 x 16 swatch of the colour (system colours resolved).
QIcon ColorIcon(ie::TColor c);
QComboBox* MakeColorBox(QWidget* parent, const char* name, const QString& hint, ie::TColor selected, bool noneEntry);
// The colour of the box's current item.
ie::TColor BoxColor(const QComboBox* box);
// Selects c in the box; a colour it does not list is added as a custom entry.
void SetBoxColor(QComboBox* box, ie::TColor c);

}  // namespace daubery
