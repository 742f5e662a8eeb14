#pragma once
// Edits of an image layer's own bitmap that the layer panels offer.
#include "imaging/layers/Layer.h"

namespace ie {

// Cuts the layer's bitmap down to the smallest rectangle that holds every pixel with alpha
// above 0, moving and sizing the layer so that what is shown stays where it was. A bitmap
// without an alpha channel, or one that is wholly opaque or wholly transparent, stays as it is.
// True when the bitmap changed.
bool CropAlpha(TIEImageLayer& layer);

// Shows the layer's bitmap 1:1 again (its size becomes the bitmap's), keeping its top-left
// corner. True when the displayed size changed.
bool RestoreSize(TIEImageLayer& layer);

}  // namespace ie
