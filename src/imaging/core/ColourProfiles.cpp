/*
 * Converts pixels between colour spaces with lcms2, for two separate uses. ConvertCmykAfterRead
 * hands CMYK bitmaps to CmykToRgb, which tries the given profile, then the standard one, then the
 * bitmap's own formula. For the view, SetScreenProfile has to receive a usable RGB profile before
 * Apply does anything; Apply then finds or builds the transform for the picture's profile and runs
 * it over the rows in parallel. Both uses share the helpers that open and check profiles.
 */
#include "imaging/core/ColourProfiles.h"

#include <lcms2.h>

#include <QFile>
#include <map>
#include <mutex>

#include "imaging/core/IOParams.h"
#include "imaging/core/Parallel.h"

namespace ie {

namespace {

struct ProfileCloser {
  void operator()(void* h) const {
    if (h) cmsCloseProfile(h);
  }
};
using TProfile = std::unique_ptr<void, ProfileCloser>;
struct TransformCloser {
  void operator()(void* h) const {
    if (h) cmsDeleteTransform(h);
  }
};
using TTransform = std::unique_ptr<void, TransformCloser>;

TProfile openProfile(const QByteArray& icc) {
  // Data under 132 bytes, an empty array included, counts as no profile and gives a null handle.
  if (icc.size() < 132) return nullptr;
  return TProfile(cmsOpenProfileFromMem(icc.constData(), cmsUInt32Number(icc.size())));
}

cmsColorSpaceSignature spaceOf(const char* space) {
  // RGB is the answer for every name other than the two tested, which is how "RGB " with its
  // trailing blank is matched.
  const QByteArray s(space);
  return s == "CMYK" ? cmsSigCmykData : s == "GRAY" ? cmsSigGrayData : cmsSigRgbData;
}

void silenceLcms() {
  static std::once_flag once;
  // A broken embedded profile is not worth a message on stderr: the caller falls back.
  std::call_once(once, [] { cmsSetLogErrorHandler(nullptr); });
}

}  // namespace

const std::vector<QString>& StandardCmykProfilePaths() {
  static const std::vector<QString> paths = {
      "/usr/share/color/icc/ghostscript/default_cmyk.icc",  // libgs-common
      "/usr/share/color/icc/ghostscript/ps_cmyk.icc",
  };
  return paths;
}

bool IsUsableProfile(const QByteArray& icc, const char* space) {
  silenceLcms();
  const TProfile p = openProfile(icc);
  return p && cmsGetColorSpace(p.get()) == spaceOf(space);
}

QByteArray StandardCmykProfile() {
  // The search runs once per process and its result is kept even when empty, so a profile
  // installed later is not noticed until a restart.
  static const QByteArray profile = [] {
    for (const QString& path : StandardCmykProfilePaths()) {
      QFile f(path);
      if (!f.open(QIODevice::ReadOnly)) continue;
      const QByteArray icc = f.readAll();
      if (IsUsableProfile(icc, "CMYK")) return icc;
    }
    return QByteArray();
  }();
  return profile;
}

TIEBitmap CmykToRgb(const TIEBitmap& cmyk, const QByteArray& profile) {
  silenceLcms();
  TProfile in = openProfile(profile);
  if (!in || cmsGetColorSpace(in.get()) != cmsSigCmykData) in = openProfile(StandardCmykProfile());
  // Catches the empty standard profile too, since openProfile turns that into null.
  if (!in || cmsGetColorSpace(in.get()) != cmsSigCmykData) return cmyk.ConvertedTo(ie24RGB);
  const TProfile out(cmsCreate_sRGBProfile());
  // No cache: one transform is shared by the threads of the loop below.
  const TTransform t(cmsCreateTransform(in.get(), TYPE_CMYK_8, out.get(), TYPE_BGR_8, INTENT_PERCEPTUAL,
                                        cmsFLAGS_BLACKPOINTCOMPENSATION | cmsFLAGS_NOCACHE));
  if (!t) return cmyk.ConvertedTo(ie24RGB);
  TIEBitmap rgb(cmyk.Width(), cmyk.Height(), ie24RGB);
  ParallelFor(0, cmyk.Height(), [&](int from, int to) {
    for (int y = from; y < to; ++y)
      cmsDoTransform(t.get(), cmyk.Scanline(y), rgb.Scanline(y), cmsUInt32Number(cmyk.Width()));
  });
  if (cmyk.HasAlphaChannel()) *rgb.AlphaChannel() = *cmyk.AlphaChannelPtr();
  rgb.Modified = cmyk.Modified;
  return rgb;
}

bool ReadsCmykThroughProfile(int fileType) { return fileType == ioJPEG || fileType == ioTIFF || fileType == ioPSD; }

void ConvertCmykAfterRead(TIEBitmap& bmp, TIOParams& params) {
  if (params.CMYK_Keep || bmp.PixelFormat() != ieCMYK) return;
  bmp = CmykToRgb(bmp, params.ICC_Profile);
  params.BitsPerSample = 8;
  params.SamplesPerPixel = bmp.HasAlphaChannel() ? 4 : 3;
  // Cleared only after the conversion has used it; left in place, it would describe CMYK while the
  // pixels are sRGB.
  params.ICC_Profile.clear();
}

struct TDisplayTransform::Impl {
  std::mutex lock;
  TProfile screen;
  // An empty key stands for sRGB. Shared pointers let Apply go on using a transform after
  // SetScreenProfile has emptied the map.
  std::map<QByteArray, std::shared_ptr<void>> transforms;  // by the picture's profile
};

TDisplayTransform::TDisplayTransform() : d_(std::make_unique<Impl>()) {}
TDisplayTransform::~TDisplayTransform() = default;

void TDisplayTransform::SetScreenProfile(const QByteArray& icc) {
  if (icc == screen_) return;
  silenceLcms();
  std::lock_guard<std::mutex> g(d_->lock);
  screen_ = icc;
  d_->transforms.clear();
  d_->screen = openProfile(icc);
  // The transforms write RGB pixels, so a screen profile of another space is dropped and Apply
  // stays idle.
  if (d_->screen && cmsGetColorSpace(d_->screen.get()) != cmsSigRgbData) d_->screen.reset();
}

bool TDisplayTransform::Active(const QByteArray&) const { return bool(d_->screen); }

void TDisplayTransform::Apply(QImage& img, const QByteArray& pictureProfile) const {
  if (!d_->screen || img.isNull()) return;
  // The transform takes four bytes a pixel with straight alpha, so premultiplied images, for
  // instance, are converted first.
  if (img.format() != QImage::Format_RGB32 && img.format() != QImage::Format_ARGB32)
    img.convertTo(img.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
  std::shared_ptr<void> t;
  {
    std::lock_guard<std::mutex> g(d_->lock);
    // A missing, unreadable or non-RGB profile maps to the empty key, so all such pictures share
    // one sRGB transform.
    const QByteArray key = IsUsableProfile(pictureProfile, "RGB ") ? pictureProfile : QByteArray();
    auto it = d_->transforms.find(key);
    if (it == d_->transforms.end()) {
      TProfile in = key.isEmpty() ? TProfile(cmsCreate_sRGBProfile()) : openProfile(key);
      // The alpha byte is carried along untouched (the copy flag), pixels as QImage keeps them.
      void* made = cmsCreateTransform(in.get(), TYPE_BGRA_8, d_->screen.get(), TYPE_BGRA_8, INTENT_PERCEPTUAL,
                                      cmsFLAGS_BLACKPOINTCOMPENSATION | cmsFLAGS_NOCACHE | cmsFLAGS_COPY_ALPHA);
      ++built_;
      // A failed creation is stored as null as well: later calls find it, skip the attempt and
      // leave the colours alone.
      it = d_->transforms
               .emplace(key, std::shared_ptr<void>(made,
                                                   [](void* h) {
                                                     if (h) cmsDeleteTransform(h);
                                                   }))
               .first;
    }
    t = it->second;
  }
  if (!t) return;
  const int w = img.width();
  ParallelFor(0, img.height(), [&](int from, int to) {
    for (int y = from; y < to; ++y) cmsDoTransform(t.get(), img.scanLine(y), img.scanLine(y), cmsUInt32Number(w));
  });
}

}  // namespace ie
