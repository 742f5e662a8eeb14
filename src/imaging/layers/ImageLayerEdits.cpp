/*
 * Cuts a layer to the box of its non-zero alpha, keeping the remaining pixels in place on the
 * canvas, or returns it to its bitmap's own size; both mark the layer modified only on a change.
 */
#include "imaging/layers/ImageLayerEdits.h"

#include <algorithm>
#include <cmath>

namespace ie {

bool CropAlpha(TIEImageLayer& layer) {
  TIEBitmap& bmp = layer.Bitmap;
  const TIEBitmap* alpha = bmp.AlphaChannelPtr();
  if (!alpha || bmp.Width() <= 0 || bmp.Height() <= 0) return false;
  int left = bmp.Width(), top = bmp.Height(), right = -1, bottom = -1;
  for (int y = 0; y < bmp.Height(); ++y) {
    const std::uint8_t* row = alpha->Scanline(y);
    int x0 = 0;
    while (x0 < bmp.Width() && row[x0] == 0) ++x0;
    if (x0 == bmp.Width()) continue;
    // The row is non-zero at x0, so this scan stops there at the latest and needs no bounds check.
    int x1 = bmp.Width() - 1;
    while (row[x1] == 0) --x1;
    left = std::min(left, x0);
    right = std::max(right, x1);
    top = std::min(top, y);
    bottom = y;
  }
  if (right < 0) return false;  // nothing visible: keep it, there is nothing to cut down to
  const QRect box(left, top, right - left + 1, bottom - top + 1);
  if (box.size() == QSize(bmp.Width(), bmp.Height())) return false;
  // Where the box lies on the canvas when the layer is stretched to its displayed size.
  const double sx = double(layer.Width()) / bmp.Width();
  const double sy = double(layer.Height()) / bmp.Height();
  // Read, like the scale, before the bitmap is replaced. With a 100-pixel bitmap shown 200 wide,
  // sx is 2: a box at left 10, width 30 moves PosX by 20 and gets width 60.
  const bool stretched = layer.Stretched();
  const int newX = layer.PosX + int(std::lround(left * sx));
  const int newY = layer.PosY + int(std::lround(top * sy));
  const int newW = std::max(1, int(std::lround(box.width() * sx)));
  const int newH = std::max(1, int(std::lround(box.height() * sy)));
  bmp = bmp.Copy(box);
  layer.PosX = newX;
  layer.PosY = newY;
  if (stretched) {
    layer.SetWidth(newW);
    layer.SetHeight(newH);
  } else {
    layer.ResetSize();
  }
  layer.MarkModified();
  return true;
}

bool RestoreSize(TIEImageLayer& layer) {
  // Compared first, because ResetSize removes the difference.
  const bool changed = layer.Width() != layer.Bitmap.Width() || layer.Height() != layer.Bitmap.Height();
  layer.ResetSize();
  if (changed) layer.MarkModified();
  return changed;
}

}  // namespace ie
