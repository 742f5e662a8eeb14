#pragma once
// Image operations of the editor: enhancement, colour depth, alpha and geometry. Every function
// changes the bitmap in place (it may change its size or pixel format) and keeps the alpha
// channel of an image that has one, unless changing it is the point of the operation.
//
// Formats: the colour operations work on 24-bit pixels. ie24RGB and ie32RGB images keep their
// format, ie8g images stay grey (the result is converted back), every other format (palette,
// 1-bit, 16-bit grey, CMYK, 48-bit, Lab) comes back as ie24RGB.
//
// All operations run on every core inside the call (rows split over threads) and are
// synchronous; results do not depend on the number of threads.
//
// Errors: std::invalid_argument for arguments out of range (named in the message),
// std::length_error when a result would exceed the bitmap limits.
#include <QRect>
#include <QSize>

#include "imaging/core/Bitmap.h"
#include "imaging/core/Color.h"
#include "imaging/core/Parallel.h"
#include "imaging/core/Types.h"

namespace ie::ops {

// ---- enumerations -------------------------------------------------------------------------

// Flip takes fdHorizontal or fdVertical.
using ::ie::TFlipDir;
using enum ::ie::TFlipDir;

// Interpolation used by rotations: nearest pixel, bilinear, bicubic (Catmull-Rom).
enum TIEAntialiasMode { ierFast, ierBilinear, ierBicubic };

// What RotateAndCrop cuts away after rotating:
//   iecaNone            nothing, the canvas grows to hold the whole rotated image;
//   iecaAutoCrop        the uniform border, as AutoCrop2 with BorderRate = Rate;
//   iecaSkewedDocument  the filled corners: the result is the largest rectangle of the source's
//                       proportions that lies inside the rotated source.
enum TIECropAlgorithm { iecaNone, iecaAutoCrop, iecaSkewedDocument };

// Dithering of palette conversions.
enum TIEDitherMethod { ieNoDither, ieOrdered };

// Local threshold of black-and-white conversion.
enum TIEThresholdMode { ietMean };

// ---- enhancement --------------------------------------------------------------------------

// Local contrast enhancement (contrast-limited adaptive equalisation of the luminance). The
// image is cut into tiles of about SubsampledSize pixels (at most 128 tiles a side); each
// tile's tone curve is the equalised histogram of the (2 Neighbour + 1)^2 tiles around it,
// clipped to Slope times the flat histogram (at most 4: a steeper curve only stretches noise),
// the excess handed out as the whole picture's clipped histogram lies; pixels interpolate the
// curves of the four nearest tiles. The curves shape the luminance smoothed over 3 x 3 pixels
// and the finest detail and grain are added back as they were, so flat areas keep their noise
// within about twice its strength. Cut is the percentage of the original luminance kept in the
// result (0 = full effect). Colours keep their hue.
void AutoImageEnhance1(TIEBitmap& bmp, int SubsampledSize, double Slope, double Cut, int Neighbour);

// Multi-scale retinex with colour restoration. ScaleCount surround scales (Gaussian sigmas) are
// spread from 2 to ScaleHigh pixels as 2 + (ScaleHigh - 2) t^ScaleCurve, t = i / ScaleCount;
// the retinex output is stretched over mean +- Variance standard deviations. With Luminance
// the retinex runs on the intensity smoothed over 3 x 3 pixels (the grain is added back as it
// was) and the colours are scaled with it: the picture's mean result per level is its tone
// curve, which rises at most 2.5 levels a level, and each pixel's local part may leave that
// curve by at most about an eighth of the range (no black roofs under a bright sky, no bright
// halos at edges). Otherwise it runs per channel with colour restoration.
void AutoImageEnhance2(TIEBitmap& bmp, int ScaleCount, int ScaleCurve, double Variance, int ScaleHigh, bool Luminance);

// Adaptive gamma with weighting distribution: each luminance level l gets its own exponent
// 1 - c(l), c the cumulative histogram after its probabilities are flattened by the power Gamma
// (0 < Gamma <= 10; smaller flattens more). Frequent dark levels are lifted and spread apart.
// Colours scale with the luminance; Saturation (0..200, percent) is how much of their distance
// from grey is kept (100 = unchanged saturation).
void AutoImageEnhance3(TIEBitmap& bmp, double Gamma, int Saturation);

// Automatic levels: one gain and offset for all channels that stretches the 0.5 % and 99.5 %
// points of the channel values to 0 and 255 (colour balance is kept).
void AdjustGainOffset(TIEBitmap& bmp);

// Adaptive unsharp mask (Gaussian radius 1): Intensity in percent (0..500); details smaller
// than Rate (0..1, fraction of the full range) are boosted less, so noise stays quiet; the
// result is kept within the local 3 x 3 range widened by a quarter of it, so edges get no halos.
void AutoSharp(TIEBitmap& bmp, int Intensity, double Rate);

// Histogram equalisation of the luminance; chroma is kept.
void HistAutoEqualize(TIEBitmap& bmp);

// White balance from the brightest 1 % of the pixels that could be white (white patch):
// strongly coloured pixels (the smallest channel more than 40 % below the largest) are left out,
// the gains are at most 1.5, the correction fades out as the patch's own tint nears 30 %, and a
// picture whose patch is already neutral (within 2 %) or that has too few candidates is left as
// it is.
void WhiteBalance_AutoWhite(TIEBitmap& bmp);
// White balance that makes the channel means equal (grey world).
void WhiteBalance_GrayWorld(TIEBitmap& bmp);

// Brightness adds Brightness * 2.55 levels, Contrast stretches around mid grey by
// (100 + Contrast) / 100 (squared when positive), Saturation scales the distance from grey by
// (100 + Saturation) / 100. Each in -100..100.
void AdjustBrightnessContrastSaturation(TIEBitmap& bmp, int Brightness, int Contrast, int Saturation);

// Removes red eyes inside the selection (selectionMask ie8g, 0 outside, 255 inside, partial
// values blend; nullptr = the whole image): strongly red pixels get the red of their green and
// blue, softly weighted by how red they are.
void RemoveRedEyes(TIEBitmap& bmp, const TIEBitmap* selectionMask = nullptr);

// Shifts the colours along the green-magenta axis with luminance nearly kept: Amount -100..100,
// positive towards magenta.
void AdjustTint(TIEBitmap& bmp, int Amount);

// Pencil drawing: the tones (lifted by the square root of Lightness) are cut into LevelSteps + 1 levels; darker
// levels get more hatching textures (at most MaxTextures, each at its own angle) whose strokes
// are LineThickness wide, LineDensity (0..1) strokes per pixel of spacing, and at least LineAlpha
// opaque; DarkeningFactor greys the paper under dark tones; outlines come from the local
// darkness against a box blur of radius EdgeBlurAmount, scaled by EdgeAmount. AntialiasedLines
// draws the strokes with soft edges. GrayScale gives a grey drawing, otherwise coloured pencil.
void PencilSketch(TIEBitmap& bmp, int LevelSteps, int MaxTextures, int EdgeBlurAmount, double EdgeAmount,
                  double LineThickness, double DarkeningFactor, double LineAlpha, double LineDensity, double Lightness,
                  bool AntialiasedLines, bool GrayScale);

// ---- alpha and colour depth ---------------------------------------------------------------

// Every pixel whose red, green and blue each lie between MinColor and MaxColor (inclusive) gets
// the alpha Alpha (0..255); an alpha channel is created when there is none.
void SetTransparentColors(TIEBitmap& bmp, TRGB MinColor, TRGB MaxColor, int Alpha);

// Gives the image a fully opaque alpha channel when it has none.
void EnableAlphaChannel(TIEBitmap& bmp);

// Drops the alpha channel. With Merge the pixels are first laid over BackgroundColor by their
// alpha (the image becomes 24-bit unless it is ie24RGB, ie32RGB or ie8g with a grey background).
void RemoveAlphaChannel(TIEBitmap& bmp, bool Merge, TColor BackgroundColor = clWhite);

// Reduces the image to a palette of NumColors (2..256) colours: boxes of the colour histogram
// are split, the one holding the most colour error first, where the two halves hold the least,
// and the box means refined by a few k-means passes. Pixels are mapped with ordered dithering
// (8 x 8 Bayer thresholds choosing among a pixel's candidate mix of palette colours whose mean
// is the pixel's colour) or to the nearest colour. The result is ie8p; an image that holds
// no more than NumColors colours gets them exactly. Alpha is kept.
void ConvertTo(TIEBitmap& bmp, int NumColors, TIEDitherMethod DitherMethod);

// Black and white by a local threshold: a pixel is black when its luminance is more than Offset
// below the mean of the WinSize x WinSize window around it. The result is ie1g.
void ConvertToBWLocalThreshold(TIEBitmap& bmp, int WinSize, TIEThresholdMode Mode, double Offset);

// Grey pixels (luminance) in the same pixel format; a palette image gets a grey palette.
void ConvertToGray(TIEBitmap& bmp);

// ---- geometry -----------------------------------------------------------------------------

// Crops to the selection: the rectangle selRect (clipped to the image; an empty one means the
// bounding box of the mask). Inside that rectangle, what the mask leaves out takes FillColor,
// or becomes transparent when FillColor is clNone (an alpha channel is created where needed);
// soft mask edges blend. With TransparencyOnly the outside becomes transparent and the image is
// not cut. Throws std::invalid_argument when the selection is empty.
void CropSel(TIEBitmap& bmp, const QRect& selRect, const TIEBitmap* selectionMask, bool TransparencyOnly,
             TColor FillColor);

void Flip(TIEBitmap& bmp, TFlipDir dir);

// Rotates by Angle degrees counter-clockwise. Multiples of 90 are exact and keep the format; other
// angles grow the canvas to hold the whole image and fill the corners with BackgroundColor, or
// make them transparent when BackgroundColor is -1 or clNone. With ierFast every format is kept;
// interpolating modes give ie8g for grey, 1-bit and grey-palette images and ie24RGB otherwise.
void Rotate(TIEBitmap& bmp, double Angle, TIEAntialiasMode AntiAliasMode, TColor BackgroundColor);

// Finds the uniform border (its colour from the corners): a row or column is border while fewer
// than BorderRate percent of its pixels differ from the border colour by more than a small
// tolerance. A side is cut only when its strip is one colour throughout (no sky or wall that
// brightens towards the picture) and the picture's first lines clearly differ from it (no
// nearly uniform surface); a frame inside a frame is cut one border at a time. Returns the
// rectangle inside the border (the whole image when there is none or the image is all border)
// and crops to it when DoCrop.
QRect AutoCrop2(TIEBitmap& bmp, double BorderRate, bool DoCrop);

// Detects the skew of a document (lines of text or other straight dark structure) by maximising
// the sharpness of the projection profile. ResampleWidth: width the image is reduced to before
// the search (0 = about 1280); AngleRange: degrees searched on either side (0..45); Precision:
// step of the final search in degrees; EdgeDetect: profile of the edges instead of the dark
// pixels (for pictures rather than text). Returns the angle, in Rotate's convention, that straightens it.
double SkewDetection(const TIEBitmap& bmp, int ResampleWidth, int AngleRange, double Precision, bool EdgeDetect);

// Rotates as Rotate (corners white) and then cuts as CropAlgorithm says; Rate is the border rate
// of iecaAutoCrop.
void RotateAndCrop(TIEBitmap& bmp, double Angle, TIEAntialiasMode AntiAliasMode, double Rate,
                   TIECropAlgorithm CropAlgorithm);

// ---- resampling and canvas size (Resample.cpp) --------------------------------------------

using ::ie::TIEHAlign;
using ::ie::TIEVAlign;
using enum ::ie::TIEHAlign;
using enum ::ie::TIEVAlign;
using ::ie::TResampleFilter;

// The kernel of a resampling filter at distance x (in source pixels at scale 1), and how far it
// reaches. rfNone is the box of the nearest pixel. Filters beyond the seven of the Resample
// dialog map to the nearest of them (rfNearest to rfNone, rfBicubic to rfMitchell, the linear
// ones to rfTriangle).
double ResampleKernel(TResampleFilter f, double x);
double ResampleSupport(TResampleFilter f);

// Scales the image to NewWidth x NewHeight (each at least 1). rfNone takes the nearest pixel and
// keeps every format, palette and 1-bit included. The other filters are separable: the kernel
// is widened by the reduction factor when shrinking, cut off at the borders with the remaining
// weights normalised, and applied to premultiplied colours when the image has transparency.
// 8-bit formats (grey, RGB, RGB32, CMYK, Lab) and 16-bit formats (grey, 48-bit RGB) and float
// grey keep their format and depth; 1-bit images and grey palettes become ie8g, other palette
// images ie24RGB. An empty image stays empty. Throws std::invalid_argument for a size below 1,
// std::length_error above the bitmap limits.
void Resample(TIEBitmap& bmp, int NewWidth, int NewHeight, TResampleFilter FilterType);

// The largest size of the proportions of width x height that fits into NewWidth x NewHeight.
QSize AspectFit(int width, int height, int NewWidth, int NewHeight);

// Gives the image a canvas of newWidth x newHeight: the old image is placed by the two
// alignments (cut where it does not fit), the new area gets BackgroundColor (-1 or clNone:
// white) with alpha FillAlpha (an alpha channel is made when FillAlpha is below 255 and the
// image has none). The format is kept.
void ImageResize(TIEBitmap& bmp, int newWidth, int newHeight, TIEHAlign HorizAlign, TIEVAlign VertAlign, int FillAlpha,
                 TColor BackgroundColor);

// ---- threads ------------------------------------------------------------------------------

// Operations use the engine's thread count (SetThreadCount(0) restores the default).
using ie::SetThreadCount;
using ie::ThreadCount;

}  // namespace ie::ops
