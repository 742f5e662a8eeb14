// The rulers of the view: every label whole inside its ruler and crossed by no tick; the zoom
// and scroll interaction of the mouse with its zoom events.
#include <gtest/gtest.h>

#include <QImage>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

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

TEST(ViewMouseZoom, ClicksZoomAboutThePointerAndDragsScroll) {
  ensureApp();
  TImageView v;
  v.resize(300, 300);
  *v.IEBitmap() = TIEBitmap(400, 400, ie24RGB);
  v.Update();
  v.show();
  v.SetZoom(100);
  QApplication::processEvents();
  QWidget* vp = v.viewport();
  std::vector<std::pair<char, double>> events;
  QObject::connect(&v, &TImageView::OnZoomIn, [&](double& z) { events.push_back({'+', z}); });
  QObject::connect(&v, &TImageView::OnZoomOut, [&](double& z) { events.push_back({'-', z}); });

  // Without miZoom a click does nothing to the zoom.
  QTest::mouseClick(vp, Qt::LeftButton, {}, QPoint(50, 50));
  EXPECT_DOUBLE_EQ(v.Zoom(), 100);
  EXPECT_TRUE(events.empty());

  v.MouseInteractGeneral = miZoom | miScroll;
  const QPoint at(80, 60);
  const QPointF canvasBefore = v.ScreenToCanvas(QPointF(at));
  QTest::mouseClick(vp, Qt::LeftButton, {}, at);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].first, '+');
  EXPECT_DOUBLE_EQ(v.Zoom(), events[0].second);
  EXPECT_GT(v.Zoom(), 100);
  // The canvas point under the pointer stays there.
  EXPECT_NEAR(v.ScreenToCanvas(QPointF(at)).x(), canvasBefore.x(), 1.0);
  EXPECT_NEAR(v.ScreenToCanvas(QPointF(at)).y(), canvasBefore.y(), 1.0);
  QTest::mouseClick(vp, Qt::RightButton, {}, at);
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[1].first, '-');
  EXPECT_NEAR(v.Zoom(), 100, 1e-9);

  // A handler may change the zoom the view takes.
  QObject::connect(&v, &TImageView::OnZoomIn, [](double& z) { z = 300; });
  QTest::mouseClick(vp, Qt::LeftButton, {}, at);
  EXPECT_DOUBLE_EQ(v.Zoom(), 300);

  // A drag scrolls by the distance dragged, without zooming.
  const std::size_t before = events.size();
  const int h = v.horizontalScrollBar()->value(), y = v.verticalScrollBar()->value();
  QTest::mousePress(vp, Qt::LeftButton, {}, QPoint(150, 150));
  QTest::mouseMove(vp, QPoint(130, 140));
  QTest::mouseMove(vp, QPoint(110, 120));
  QTest::mouseRelease(vp, Qt::LeftButton, {}, QPoint(110, 120));
  EXPECT_EQ(v.horizontalScrollBar()->value(), h + 40);
  EXPECT_EQ(v.verticalScrollBar()->value(), y + 30);
  EXPECT_DOUBLE_EQ(v.Zoom(), 300);
  EXPECT_EQ(events.size(), before);

  // The wheel reports its zooms too.
  v.MouseWheelZooms = true;
  QWheelEvent wheel(QPointF(at), vp->mapToGlobal(QPointF(at)), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                    Qt::NoScrollPhase, false);
  QApplication::sendEvent(vp, &wheel);
  ASSERT_EQ(events.size(), before + 1);
  EXPECT_EQ(events.back().first, '-');
}

}  // namespace ie::test
