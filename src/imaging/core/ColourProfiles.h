#pragma once
// Colour profiles through lcms2: CMYK pixels turned into RGB through their profile, and the
// transform of the view from the picture's colours to the screen's.
#include <QByteArray>
#include <QImage>
#include <memory>

#include "imaging/core/Bitmap.h"

namespace ie {

struct TIOParams;

// The files of the standard CMYK profiles that Debian packages install, in the order tried.
const std::vector<QString>& StandardCmykProfilePaths();
// The first of them that exists and lcms2 opens (read once); empty when none is installed.
QByteArray StandardCmykProfile();

// Whether lcms2 opens the profile and its colour space is the one named ("RGB ", "CMYK", "GRAY").
bool IsUsableProfile(const QByteArray& icc, const char* space);

// An ieCMYK bitmap converted to ie24RGB (sRGB) through `profile` when it is a usable CMYK
// profile, else through the standard CMYK profile, perceptual intent with black point
// compensation; through the plain formula of TIEBitmap only when neither profile can be had.
// The alpha channel is kept.
TIEBitmap CmykToRgb(const TIEBitmap& cmyk, const QByteArray& profile);

// Whether the readers of this file type give CMYK pixels that become RGB through a profile
// (JPEG, TIFF and PSD).
bool ReadsCmykThroughProfile(int fileType);

// What the JPEG, TIFF and PSD readers give for CMYK pixels: unless params.CMYK_Keep is set, the
// bitmap becomes RGB through the file's profile (CmykToRgb) and params say so (three samples,
// or four with alpha, and no profile: the pixels are sRGB now).
void ConvertCmykAfterRead(TIEBitmap& bmp, TIOParams& params);

// A cached transform from sRGB, or from the picture's own RGB profile, to the screen's profile,
// for QImage::Format_RGB32 / ARGB32 pixels. Made once per pair of profiles.
class TDisplayTransform {
 public:
  TDisplayTransform();
  ~TDisplayTransform();
  TDisplayTransform(const TDisplayTransform&) = delete;
  TDisplayTransform& operator=(const TDisplayTransform&) = delete;

  // The screen's profile; empty (or unusable) means the screen takes the pixels as they are.
  void SetScreenProfile(const QByteArray& icc);
  const QByteArray& ScreenProfile() const { return screen_; }
  // Whether Apply changes anything for pictures of this profile (empty: sRGB).
  bool Active(const QByteArray& pictureProfile = {}) const;
  // Converts the image in place (RGB32 or ARGB32; alpha untouched). Nothing happens when not Active.
  void Apply(QImage& img, const QByteArray& pictureProfile = {}) const;
  // How many transforms were built so far (each pair of profiles once).
  int TransformsBuilt() const { return built_; }

 private:
  struct Impl;
  std::unique_ptr<Impl> d_;
  QByteArray screen_;
  mutable int built_ = 0;
};

}  // namespace ie
