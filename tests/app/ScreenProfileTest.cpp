// The view shows the picture in the screen's colours where the desktop gives the screen's profile
// (here a made-up screen whose red and green are swapped), and as it is where it gives none. The
// document's pixels never change, and the conversion is built once for all pages.
#include <lcms2.h>

#include <QScreen>
#include <QWindow>

#include "AppFixture.h"
#include "app/Form1Frames.h"
#include "imaging/core/ColourProfiles.h"
#include "widgets/ImageMView.h"

namespace daubery::test {

namespace {

// An RGB display profile with the primaries of sRGB, red and green exchanged.
QByteArray swappedScreenProfile() {
  cmsCIExyY white;
  cmsWhitePointFromTemp(&white, 6504);
  const cmsCIExyYTRIPLE primaries = {{0.30, 0.60, 1.0}, {0.64, 0.33, 1.0}, {0.15, 0.06, 1.0}};
  cmsToneCurve* gamma = cmsBuildGamma(nullptr, 2.2);
  cmsToneCurve* curves[3] = {gamma, gamma, gamma};
  cmsHPROFILE p = cmsCreateRGBProfile(&white, &primaries, curves);
  cmsUInt32Number size = 0;
  cmsSaveProfileToMem(p, nullptr, &size);
  QByteArray bytes(qsizetype(size), '\0');
  cmsSaveProfileToMem(p, bytes.data(), &size);
  cmsCloseProfile(p);
  cmsFreeToneCurve(gamma);
  return bytes;
}

QRgb shownCentre(ie::TImageView* v) {
  const QImage shot = v->viewport()->grab().toImage();
  return shot.pixel(shot.width() / 2, shot.height() / 2);
}

QRgb shownThumbnailCentre(ie::TImageMView* strip) {
  strip->viewport()->repaint();
  const QImage shot = strip->viewport()->grab().toImage();
  return shot.pixel(strip->ThumbnailRect(0).center());
}

}  // namespace

class ScreenProfileTest : public AppTest {};

// The profile is the one of the window's screen; when the window moves to another screen, the
// views and the frame strip show the picture in that screen's colours.
TEST_F(ScreenProfileTest, ViewsAndFrameStripFollowTheWindowsScreen) {
  QWindow* window = form->windowHandle();
  ASSERT_NE(window, nullptr);
  QScreen* screen = window->screen();
  ASSERT_NE(screen, nullptr);
  form->OpenFiles({writeImage("red.png", 40, 30, QColor(255, 0, 0))});
  ie::TImageMView* strip = form->Frames().ImageMView1;
  ASSERT_GT(strip->ImageCount(), 0);
  QApplication::processEvents();
  ASSERT_FALSE(fake->screensAsked.empty());
  EXPECT_EQ(fake->screensAsked.back(), screen->name());
  EXPECT_EQ(shownCentre(view()) & 0xFFFFFF, 0xFF0000u);
  EXPECT_EQ(shownThumbnailCentre(strip) & 0xFFFFFF, 0xFF0000u);

  struct Case {
    bool screenHasProfile;
  };
  for (const Case c : {Case{true}, Case{false}}) {
    SCOPED_TRACE(c.screenHasProfile);
    fake->screenProfiles[screen->name()] = c.screenHasProfile ? swappedScreenProfile() : QByteArray();
    fake->screensAsked.clear();
    emit window->screenChanged(screen);
    EXPECT_EQ(fake->screensAsked, std::vector<QString>{screen->name()});
    view()->viewport()->repaint();
    for (const QRgb shown : {shownCentre(view()), shownThumbnailCentre(strip)}) {
      if (c.screenHasProfile) {
        EXPECT_GT(qGreen(shown), 200) << std::hex << shown;  // the screen's green shows red
        EXPECT_LT(qRed(shown), 60) << std::hex << shown;
      } else {
        EXPECT_EQ(shown & 0xFFFFFF, 0xFF0000u) << std::hex << shown;
      }
    }
  }
}

TEST_F(ScreenProfileTest, TheViewShowsThePictureInTheScreensColours) {
  struct Case {
    bool screenHasProfile;
  };
  for (const Case c : {Case{false}, Case{true}}) {
    SCOPED_TRACE(c.screenHasProfile);
    fake->screenProfile = c.screenHasProfile ? swappedScreenProfile() : QByteArray();
    form->OpenFiles({writeImage(QString("red%1.png").arg(c.screenHasProfile), 40, 30, QColor(255, 0, 0))});
    ie::TImageView* v = view();
    ASSERT_NE(v, nullptr);
    QApplication::processEvents();
    const QRgb shown = shownCentre(v);
    if (c.screenHasProfile) {
      ASSERT_NE(form->DisplayTransform(), nullptr);
      EXPECT_TRUE(form->DisplayTransform()->Active());
      EXPECT_GT(qGreen(shown), 200) << std::hex << shown;  // the screen's green shows red
      EXPECT_LT(qRed(shown), 60) << std::hex << shown;
    } else {
      EXPECT_EQ(shown & 0xFFFFFF, 0xFF0000u) << std::hex << shown;
    }
    // The document keeps its pixels.
    EXPECT_EQ(v->IEBitmap()->GetPixel(20, 15), (ie::TRGB{0, 0, 255}));
  }
  // A change of part of the picture shows in the screen's colours too: green there shows red.
  ie::TImageView* v = view();
  v->IEBitmap()->FillRect(QRect(12, 8, 16, 14), ie::RGBColor(0, 255, 0));
  v->LayersStack().Invalidate(QRect(12, 8, 16, 14));
  v->Update();
  v->viewport()->repaint();
  const QRgb changed = shownCentre(v);
  EXPECT_GT(qRed(changed), 200) << std::hex << changed;
  EXPECT_LT(qGreen(changed), 60) << std::hex << changed;
  // Outside the change the picture is shown as before.
  const QImage shot = v->viewport()->grab().toImage();
  const QRectF canvas = v->CanvasOnScreen();
  const QRgb corner = shot.pixel(int(canvas.left() + 2), int(canvas.top() + 2));
  EXPECT_GT(qGreen(corner), 200) << std::hex << corner;
  // More pages and repaints reuse the one conversion.
  form->OpenFiles({writeImage("more.png", 20, 20, QColor(0, 0, 255))});
  view()->viewport()->repaint();
  shownCentre(view());
  EXPECT_EQ(form->DisplayTransform()->TransformsBuilt(), 1);
}

TEST(DisplayTransform, WithoutAUsableScreenProfileNothingChanges) {
  ie::TDisplayTransform t;
  QImage img(4, 4, QImage::Format_RGB32);
  img.fill(QColor(10, 200, 30));
  for (const QByteArray& icc : {QByteArray(), QByteArray("not a profile"), ie::StandardCmykProfile()}) {
    t.SetScreenProfile(icc);
    EXPECT_FALSE(t.Active());
    QImage copy = img;
    t.Apply(copy);
    EXPECT_EQ(copy, img);
  }
  // An sRGB screen shows sRGB pictures as they are (within rounding).
  cmsHPROFILE srgb = cmsCreate_sRGBProfile();
  cmsUInt32Number size = 0;
  cmsSaveProfileToMem(srgb, nullptr, &size);
  QByteArray bytes(qsizetype(size), '\0');
  cmsSaveProfileToMem(srgb, bytes.data(), &size);
  cmsCloseProfile(srgb);
  t.SetScreenProfile(bytes);
  EXPECT_TRUE(t.Active());
  QImage copy = img;
  t.Apply(copy);
  const QRgb px = copy.pixel(1, 1);
  EXPECT_NEAR(qRed(px), 10, 1);
  EXPECT_NEAR(qGreen(px), 200, 1);
  EXPECT_NEAR(qBlue(px), 30, 1);
}

}  // namespace daubery::test
