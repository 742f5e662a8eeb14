#pragma once
// Drawing helpers that the layer kinds share, public for the shape lists and tests: colours,
// fill brushes with the gradients, fonts, and the effects laid on a rendering.
#include <QBrush>
#include <QFont>
#include <QImage>
#include <QRectF>

#include "imaging/core/Bitmap.h"
#include "imaging/layers/LayerTypes.h"

namespace ie {

// The colour as Qt shows it (system colours resolved), with alpha 0..255.
QColor ToQColor(TColor c, int alpha = 255);

// The fill of rect: c1 alone, or the gradient g from c1 to c2 when c2 is a colour and g is not
// gpgNone. Linear gradients run from c1 at the named start (left, top, top-left, ...) to c2;
// the "Center" ones have c2 in the middle and c1 at both edges; Left, Right, Top, Bottom and the
// corners are radial, c1 at that side or corner and c2 at the farthest point. alpha1 and alpha2
// are the opacities (0..255) at the two colours.
QBrush FillBrush(TColor c1, TColor c2, TIEGDIPlusGradient g, const QRectF& rect, int alpha1 = 255, int alpha2 = 255);

// The font of a layer: Name, style, and Height (negative: character height in pixels; positive:
// cell height, character plus internal leading; 0 takes 11 pixels).
QFont ToQFont(const TIEFont& f);

// Whether text can be measured and drawn: fonts need the graphical environment of the program
// (a QGuiApplication). Without one, layers draw everything but their text.
bool CanDrawText();

// Effects on a premultiplied ARGB32 rendering, with sizes in its pixels:
// the soft shadow laid beneath the content (its alpha blurred by radius, shifted by the offset,
// in the shadow colour at intensity percent);
void ApplySoftShadow(QImage& img, double radius, double offsetX, double offsetY, int intensity, TRGB color);
// the inner glow laid over the content along its inside edges, radius deep;
void ApplyInnerGlow(QImage& img, double radius, int intensity, TRGB color);
// the soft alpha edge: alpha fades to 0 over width pixels towards the transparent pixels of the
// image (where its own transparency meets opacity); with borderIsTransparent also towards the
// image's border, as if transparency lay beyond it.
void ApplyAlphaEdgeFeathering(QImage& img, double width, bool borderIsTransparent = false);

// A premultiplied ARGB32 image as a 24-bit bitmap with an alpha channel.
TIEBitmap BitmapFromPremultiplied(const QImage& img);

}  // namespace ie
