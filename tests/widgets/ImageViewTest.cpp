/*
 * Drives a shown image view the way a user would, by zoom calls, wheel and mouse events and
 * selection calls, then checks what comes back: converted coordinates, scroll positions, signal
 * counts and grabbed pixels. Each test gets a fresh view from the fixture, and puts its own
 * picture into the background layer where the small red one will not do. Work done directly on
 * that layer reaches the screen only through an update call, so the tests make one before they
 * grab. Screen points are derived from canvas pixels by the view's own conversions, which have a
 * test of their own.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>

#include "WidgetTestApp.h"
#include "imaging/codecs/Codec.h"
#include "widgets/ImageView.h"

using namespace ie;

namespace {
using test::ensureApp;

// The 200 x 100 canvas is smaller than the 400 x 300 view, so at 100 % it lies centred with a
// border all round. Tests of fitting, centring and the background colour depend on that border.
struct ViewFixture : ::testing::Test {
  void SetUp() override {
    ensureApp();
    view.resize(400, 300);
    view.show();
    view.LayersStack().Background().Allocate(200, 100);
    view.LayersStack().Background().Fill(clRed);
    view.Update();
    // Handles the pending show and resize events, so that the viewport has its size before a test
    // converts coordinates.
    QApplication::processEvents();
  }
  TImageView view;
};
}  // namespace

TEST_F(ViewFixture, ZoomIsClampedAndReported) {
  QSignalSpy changes(&view, &TImageView::OnViewChange);
  view.SetZoom(250);
  EXPECT_DOUBLE_EQ(view.Zoom(), 250);
  view.SetZoom(9000);
  EXPECT_DOUBLE_EQ(view.Zoom(), 5000);
  view.SetZoom(0);
  EXPECT_GT(view.Zoom(), 0);
  EXPECT_GE(changes.count(), 3);
  // Counted only now, so that the next call, which sets the zoom already in force, has to add
  // nothing.
  const int before = changes.count();
  view.SetZoom(view.Zoom());
  EXPECT_EQ(changes.count(), before);  // no change, no event
}

TEST_F(ViewFixture, ScreenAndBitmapCoordinatesAgreeAtEveryZoom) {
  for (double z : {100.0, 333.0, 800.0}) {  // at 100 % and above every bitmap pixel has a screen pixel
    view.SetZoom(z);
    for (int bx : {0, 17, 99, 199}) {
      const int sx = view.ConvXBmp2Scr(bx);
      // The offset stays inside the magnified pixel: 0 at 100 %, 1 at 333 % and 4 of 8 at 800 %.
      EXPECT_EQ(view.ConvXScr2Bmp(sx + int(z / 200.0)), bx) << z << " " << bx;
      // One screen pixel to the left belongs to the previous bitmap pixel. For bx = 0 that is -1,
      // so the conversion has to round down and must not clamp to the canvas.
      EXPECT_EQ(view.ConvXScr2Bmp(sx - 1), bx - 1) << z << " " << bx;
    }
  }
  // A small canvas is centred in the view.
  view.SetZoom(100);
  EXPECT_EQ(view.ConvXBmp2Scr(0), (view.viewport()->width() - 200) / 2);
}

TEST_F(ViewFixture, FitEnlargesSmallImagesOnlyWhenAsked) {
  view.Fit(false);
  EXPECT_DOUBLE_EQ(view.Zoom(), 100);
  view.Fit(true);
  EXPECT_NEAR(view.Zoom(), view.GetIdealZoom(), 1e-9);
  EXPECT_GT(view.Zoom(), 100);
  const QRectF c = view.CanvasOnScreen();
  EXPECT_LE(c.width(), view.viewport()->width() + 0.5);
  EXPECT_LE(c.height(), view.viewport()->height() + 0.5);
}

TEST_F(ViewFixture, CtrlWheelZoomsAboutThePointerAndThePlainWheelScrolls) {
  // A canvas larger than the view, so that it scrolls instead of being centred.
  view.LayersStack().Background().Allocate(2000, 1000);
  view.Update();
  const struct {
    bool wheelZooms;
    Qt::KeyboardModifiers mods;
    double zoom;   // after one notch forward
    bool scrolls;  // vertically
  } cases[] = {
      {false, Qt::ControlModifier, 125, false},
      {false, Qt::NoModifier, 100, true},
      {true, Qt::NoModifier, 125, false},
      {true, Qt::ControlModifier, 125, false},
  };
  for (const auto& c : cases) {
    view.MouseWheelZooms = c.wheelZooms;
    view.SetZoom(100);
    view.verticalScrollBar()->setValue(300);
    // Taken after the zoom and scroll are set, because the screen position of canvas pixel (150,
    // 400) depends on both.
    const QPoint p(view.ConvXBmp2Scr(150), view.ConvYBmp2Scr(400));
    // An angle delta of 120 is one notch of an ordinary wheel.
    QWheelEvent e(p, view.viewport()->mapToGlobal(p), QPoint(), QPoint(0, 120), Qt::NoButton, c.mods, Qt::NoScrollPhase,
                  false);
    QApplication::sendEvent(view.viewport(), &e);
    EXPECT_DOUBLE_EQ(view.Zoom(), c.zoom) << c.wheelZooms << " " << int(c.mods);
    // Zooming in about row 400 does not lower the scroll value, so a value below 300 means that
    // the wheel scrolled.
    EXPECT_EQ(view.verticalScrollBar()->value() < 300, c.scrolls) << c.wheelZooms << " " << int(c.mods);
    // Only a zoom keeps the canvas pixel under the pointer, give or take one for rounding; a plain
    // scroll moves it away.
    if (c.zoom != 100) {
      EXPECT_NEAR(view.ConvXScr2Bmp(p.x()), 150, 1);
      EXPECT_NEAR(view.ConvYScr2Bmp(p.y()), 400, 1);
    }
  }
  // Shift scrolls sideways.
  view.MouseWheelZooms = false;
  view.SetZoom(100);
  view.horizontalScrollBar()->setValue(500);
  const QPoint p(50, 50);
  QWheelEvent e(p, view.viewport()->mapToGlobal(p), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::ShiftModifier,
                Qt::NoScrollPhase, false);
  QApplication::sendEvent(view.viewport(), &e);
  EXPECT_DOUBLE_EQ(view.Zoom(), 100);
  EXPECT_LT(view.horizontalScrollBar()->value(), 500);
}

TEST_F(ViewFixture, SelectionEventsAndHitTest) {
  QSignalSpy spy(&view, &TImageView::OnSelectionChange);
  view.Select(QRect(10, 10, 20, 20));
  EXPECT_TRUE(view.Selected());
  EXPECT_TRUE(view.IsPointInsideSelection(view.ConvXBmp2Scr(15), view.ConvYBmp2Scr(15)));
  EXPECT_FALSE(view.IsPointInsideSelection(view.ConvXBmp2Scr(50), view.ConvYBmp2Scr(15)));
  view.Select(QRect(150, 50, 500, 500));  // clipped to the canvas
  // From (150, 50) only 50 columns and 50 rows are left on the 200 x 100 canvas.
  EXPECT_EQ(view.SelectedRect(), QRect(150, 50, 50, 50));
  view.Deselect();
  view.Deselect();
  EXPECT_FALSE(view.Selected());
  // Two selections and one deselection; the second Deselect finds nothing selected and reports
  // nothing.
  EXPECT_EQ(spy.count(), 3);
}

TEST_F(ViewFixture, MouseCaptureLastsWhileAButtonIsDown) {
  QSignalSpy downs(&view, &TImageView::OnMouseDown);
  QSignalSpy moves(&view, &TImageView::OnMouseMove);
  const QPoint p(view.ConvXBmp2Scr(20), view.ConvYBmp2Scr(20));
  QTest::mousePress(view.viewport(), Qt::LeftButton, {}, p);
  EXPECT_TRUE(view.MouseCapture());
  QTest::mouseMove(view.viewport(), p + QPoint(5, 5));
  QTest::mouseRelease(view.viewport(), Qt::LeftButton, {}, p + QPoint(5, 5));
  EXPECT_FALSE(view.MouseCapture());
  EXPECT_EQ(downs.count(), 1);
  EXPECT_GE(moves.count(), 1);
  // With the selection interaction a drag selects a rectangle.
  view.MouseInteractGeneral = miSelect;
  QTest::mousePress(view.viewport(), Qt::LeftButton, {}, p);
  QTest::mouseMove(view.viewport(), QPoint(view.ConvXBmp2Scr(60), view.ConvYBmp2Scr(40)));
  QTest::mouseRelease(view.viewport(), Qt::LeftButton, {}, QPoint(view.ConvXBmp2Scr(60), view.ConvYBmp2Scr(40)));
  // Both corner pixels count, so the rectangle is 41 x 21.
  EXPECT_EQ(view.SelectedRect(), QRect(QPoint(20, 20), QPoint(60, 40)));
}

TEST_F(ViewFixture, PaintShowsTheCompositionOverTheBackground) {
  view.SetBackground(clWhite);
  view.SetZoom(100);
  const QImage shot = view.viewport()->grab().toImage();
  const QPoint inside(view.ConvXBmp2Scr(100), view.ConvYBmp2Scr(50));
  EXPECT_EQ(QColor(shot.pixel(inside)), QColor(255, 0, 0));
  // Pixel (2, 2) lies in the border outside the centred canvas.
  EXPECT_EQ(QColor(shot.pixel(2, 2)), QColor(255, 255, 255));
  // Transparent pixels show the chessboard when that style is on.
  view.LayersStack().Background().AlphaChannel()->Fill(clBlack);
  view.SetBackgroundStyle(iebsChessboard);
  view.Update();
  const QImage chess = view.viewport()->grab().toImage();
  // Only the absence of red is checked, as the point may fall on either colour of the board.
  EXPECT_NE(QColor(chess.pixel(inside)), QColor(255, 0, 0));
}

// The view shows one document and its accessors are the document's.
TEST_F(ViewFixture, TheViewForwardsToItsDocument) {
  TIEDocument& doc = view.Document();
  EXPECT_EQ(&view.LayersStack(), &doc.LayersStack());
  EXPECT_EQ(&view.Proc(), &doc.Proc());
  EXPECT_EQ(&view.IO().Params, &doc.Params);
  EXPECT_EQ(view.IEBitmap(), doc.IEBitmap());
  QSignalSpy sel(&view, &TImageView::OnSelectionChange);
  view.Select(QRect(10, 10, 500, 20));
  EXPECT_EQ(doc.SelectedRect(), QRect(10, 10, 190, 20));
  EXPECT_TRUE(view.Selected());
  // Loading a file through the view's IO clears the selection and says so.
  QTemporaryDir dir;
  const QString f = dir.filePath("p.bmp");
  TIEBitmap pic(7, 5);
  pic.Fill(clBlue);
  TIOParams p;
  SaveImageFile(f, pic, p);
  // Leaves an undo step behind, so that the last check shows that loading discards it.
  view.Proc().SaveUndo("Paint 1");
  view.IO().LoadFromFile(f);
  EXPECT_FALSE(view.Selected());
  // One change from Select, one from the load.
  EXPECT_EQ(sel.count(), 2);
  EXPECT_EQ(view.IO().Params.FileType, ioBMP);
  EXPECT_EQ(view.LayersStack().CanvasRect(), QRect(0, 0, 7, 5));
  EXPECT_FALSE(view.Proc().CanUndo());
}

TEST_F(ViewFixture, LowZoomPaintsFromAReducedCompositionOfWhatIsShown) {
  // 3000 x 2000 canvas of four coloured quarters in a 400 x 300 view.
  TIEBitmap& bg = view.LayersStack().Background();
  bg.Allocate(3000, 2000);
  bg.FillRect(QRect(0, 0, 1500, 1000), clRed);
  bg.FillRect(QRect(1500, 0, 1500, 1000), clLime);
  bg.FillRect(QRect(0, 1000, 1500, 1000), clBlue);
  bg.FillRect(QRect(1500, 1000, 1500, 1000), clYellow);
  view.Update();
  struct Case {
    double zoom;
    int level;
  };
  // The expected level is 100 / zoom rounded down, but at least 1: 30 % gives 3.33 and so 3, 60 %
  // gives 1.67 and so 1.
  for (Case c : {Case{10, 10}, Case{12.5, 8}, Case{30, 3}, Case{50, 2}, Case{60, 1}, Case{100, 1}, Case{300, 1}}) {
    SCOPED_TRACE(c.zoom);
    view.SetZoom(c.zoom);
    view.SetViewXY(1300, 800);
    const QImage shot = view.viewport()->grab().toImage();
    EXPECT_EQ(view.Compositor().Level(), c.level);
    // The cache holds about what the view shows (at most twice as many pixels each way, and a
    // margin of an eighth for scrolling), never the whole canvas at full size.
    const QRect area = view.Compositor().Area();
    // Dividing by the squared level turns canvas pixels into cached ones. The limit is 750,000,
    // while the whole canvas at level 1 would take 6,000,000.
    EXPECT_LE(std::int64_t(area.width()) * area.height() / (c.level * c.level), 4 * 1.25 * 1.25 * 400 * 300);
    for (QPoint p : {QPoint(1400, 900), QPoint(1600, 900), QPoint(1400, 1100), QPoint(1600, 1100)}) {
      const QPoint s(view.ConvXBmp2Scr(p.x()), view.ConvYBmp2Scr(p.y()));
      // A point off screen at this zoom has no pixel in the grab.
      if (!view.viewport()->rect().contains(s)) continue;
      EXPECT_EQ(TColor(RGBColor(qRed(shot.pixel(s)), qGreen(shot.pixel(s)), qBlue(shot.pixel(s)))),
                bg.GetColor(p.x(), p.y()))
          << p.x() << "," << p.y();
    }
  }
  // A change shows at the level the view paints at.
  view.SetZoom(25);
  // Fills the cache before the change, so that the next grab must refresh it rather than build it
  // for the first time.
  view.viewport()->grab();
  bg.FillRect(QRect(1400, 900, 16, 16), clBlack);
  view.UpdateRect(QRect(1400, 900, 16, 16));
  const QImage shot = view.viewport()->grab().toImage();
  // At 25 % one screen pixel stands for about 4 x 4 canvas pixels. The sample is 6 in from the
  // patch's corner, so its block is wholly black and no red is mixed in.
  EXPECT_EQ(QColor(shot.pixel(view.ConvXBmp2Scr(1406), view.ConvYBmp2Scr(906))), QColor(0, 0, 0));
}
