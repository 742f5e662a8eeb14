// The rulers of the view: every label whole inside its ruler and crossed by no tick.
#include <gtest/gtest.h>

#include <QImage>

#include "WidgetTestApp.h"
#include "widgets/ImageView.h"

namespace ie::test {

namespace {

bool dark(const QImage& img, int x, int y) { return qGray(img.pixel(x, y)) < 140; }

// The longest run of dark pixels along the ruler's length in column (vertical ruler) or row
// (horizontal ruler) i.
int longestRun(const QImage& img, bool vertical, int i) {
  int best = 0, run = 0;
  const int n = vertical ? img.height() : img.width();
  for (int j = 0; j < n; ++j) {
    run = (vertical ? dark(img, i, j) : dark(img, j, i)) ? run + 1 : 0;
    best = std::max(best, run);
  }
  return best;
}

}  // namespace

TEST(ViewRuler, LabelsLieWholeBesideTheSmallTicks) {
  ensureApp();
  for (double zoom : {100.0, 37.0, 400.0}) {
    TImageView v;
    v.resize(360, 360);
    // A small picture in the middle of the view: the rulers count from below zero.
    *v.IEBitmap() = TIEBitmap(60, 60, ie24RGB);
    v.SetCenter(true);
    v.Update();
    v.SetShowRulers(rdHorizontal | rdVertical);
    v.show();
    v.SetZoom(zoom);
    QApplication::processEvents();
    for (const char* name : {"Vertical ruler", "Horizontal ruler"}) {
      QWidget* ruler = nullptr;
      for (QWidget* w : v.findChildren<QWidget*>())
        if (w->accessibleName() == name) ruler = w;
      ASSERT_NE(ruler, nullptr) << name;
      const bool vertical = QString(name).startsWith("Vertical");
      const QImage img = ruler->grab().toImage();
      const int thickness = vertical ? img.width() : img.height();
      // Small ticks are lines one pixel across: in their band no label draws a longer stroke.
      for (int i = thickness - thickness / 4; i < thickness; ++i)
        EXPECT_LE(longestRun(img, vertical, i), 2) << name << " zoom " << zoom << " at " << i;
      // Nothing of a label touches the outer edge, where it would be cut off.
      EXPECT_EQ(longestRun(img, vertical, 0), 0) << name << " zoom " << zoom;
      // The labels are there: strokes in the band beside the ticks.
      int inked = 0;
      for (int i = 1; i < thickness - thickness / 4 - 1; ++i) inked += longestRun(img, vertical, i) > 0;
      EXPECT_GT(inked, 3) << name << " zoom " << zoom;
    }
  }
}

}  // namespace ie::test
