// The view's selection tools driven by the mouse, the mask they leave in the document, and the
// marching ants that show it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QSignalSpy>
#include <QTest>

#include "WidgetTestApp.h"
#include "imaging/tools/SelectionTools.h"
#include "widgets/ImageView.h"

using namespace ie;

namespace {

using test::ensureApp;

// A 20 x 12 canvas shown at 1000 %: every canvas pixel is a 10 x 10 square on screen.
struct SelectionView : ::testing::Test {
  void SetUp() override {
    ensureApp();
    view.resize(400, 300);
    view.show();
    TIEBitmap& bg = view.LayersStack().Background();
    bg.Allocate(20, 12, ie24RGB);
    bg.Fill(clRed);
    bg.FillRect(QRect(5, 5, 4, 3), clBlue);
    view.Update();
    view.SetZoom(1000);
    QApplication::processEvents();
  }

  QWidget* vp() { return view.viewport(); }
  // The screen point of a canvas position (pixel-corner coordinates).
  QPoint at(double x, double y) { return view.CanvasToScreen(QPointF(x, y)).toPoint(); }
  // The middle of canvas pixel (x, y) on screen.
  QPoint pix(int x, int y) { return at(x + 0.5, y + 0.5); }

  void drag(std::initializer_list<QPoint> path, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    auto it = path.begin();
    QTest::mousePress(vp(), Qt::LeftButton, mods, *it);
    for (++it; it != path.end(); ++it) QTest::mouseMove(vp(), *it);
    QTest::mouseRelease(vp(), Qt::LeftButton, mods, *(path.end() - 1));
  }

  // The mask as rows of '#' (selected) and '.', rows x0..x1 of y0..y1.
  std::string art(QRect r) {
    std::string out;
    for (int y = r.top(); y <= r.bottom(); ++y) {
      if (y != r.top()) out += '|';
      for (int x = r.left(); x <= r.right(); ++x) out += view.Document().Selection().Contains(x, y) ? '#' : '.';
    }
    return out;
  }

  TImageView view;
};

}  // namespace

// Each interaction runs its tool; a plain gesture replaces the selection, Shift adds and Alt
// subtracts, and every finished gesture reports one selection change.
TEST_F(SelectionView, EveryModeLeavesItsMaskInTheDocument) {
  QSignalSpy changes(&view, &TImageView::OnSelectionChange);
  const TIESelection& sel = view.Document().Selection();

  // Rectangle: the pixels under the press and the release and all between.
  view.MouseInteractGeneral = miSelect;
  drag({pix(2, 3), pix(4, 4), pix(6, 5)});
  EXPECT_EQ(sel.BoundingRect(), QRect(QPoint(2, 3), QPoint(6, 5)));
  EXPECT_EQ(view.SelectedRect(), QRect(QPoint(2, 3), QPoint(6, 5)));
  EXPECT_EQ(changes.count(), 1);
  EXPECT_EQ(sel.CanvasSize(), QSize(20, 12));

  drag({pix(10, 1), pix(12, 2)}, Qt::ShiftModifier);  // Shift adds
  EXPECT_TRUE(sel.Contains(2, 3) && sel.Contains(12, 2));
  drag({pix(3, 3), pix(4, 5)}, Qt::AltModifier);  // Alt subtracts
  EXPECT_EQ(art(QRect(QPoint(1, 3), QPoint(7, 5))), ".#..##.|.#..##.|.#..##.");
  EXPECT_TRUE(sel.Contains(11, 1));
  EXPECT_EQ(changes.count(), 3);

  // A click without a drag drops the selection, as before.
  QTest::mouseClick(vp(), Qt::LeftButton, {}, pix(8, 8));
  EXPECT_FALSE(view.Selected());

  // Circle: the ellipse inscribed in the dragged box.
  view.MouseInteractGeneral = miSelectCircle;
  drag({pix(0, 0), pix(9, 9)});
  EXPECT_EQ(art(QRect(QPoint(0, 0), QPoint(9, 0))), "...####...");
  EXPECT_TRUE(sel.Contains(0, 5) && sel.Contains(5, 5) && sel.Contains(9, 4));
  EXPECT_FALSE(sel.Contains(0, 0) || sel.Contains(9, 9) || sel.Contains(10, 5));

  // Polygon: clicks at the corners, a double-click closes it.
  view.MouseInteractGeneral = miSelectPolygon;
  QTest::mouseClick(vp(), Qt::LeftButton, {}, at(2, 2));
  QTest::mouseClick(vp(), Qt::LeftButton, {}, at(14, 2));
  EXPECT_TRUE(view.Tool()->Active());
  QTest::mouseMove(vp(), at(2, 10));
  QTest::mouseClick(vp(), Qt::LeftButton, {}, at(2, 10));
  QTest::mouseDClick(vp(), Qt::LeftButton, {}, at(2, 10));
  EXPECT_FALSE(view.Tool()->Active());
  EXPECT_TRUE(sel.Contains(3, 3) && sel.Contains(3, 8));
  EXPECT_FALSE(sel.Contains(12, 8) || sel.Contains(15, 3) || sel.Contains(1, 1));
  EXPECT_EQ(sel.BoundingRect(), QRect(2, 2, 12, 8));

  // Lasso: the freehand path, closed from its end to its start.
  view.MouseInteractGeneral = miSelectLasso;
  drag({at(11, 1), at(19, 1), at(19, 11), at(11, 11)});
  EXPECT_EQ(sel.BoundingRect(), QRect(11, 1, 8, 10));
  EXPECT_FALSE(sel.Contains(3, 3));

  // Magic wand: the blue patch under the click.
  view.MouseInteractGeneral = miSelectMagicWand;
  QTest::mouseClick(vp(), Qt::LeftButton, {}, pix(6, 6));
  EXPECT_EQ(sel.BoundingRect(), QRect(5, 5, 4, 3));
  EXPECT_TRUE(view.IsPointInsideSelection(pix(8, 7).x(), pix(8, 7).y()));
  EXPECT_FALSE(view.IsPointInsideSelection(pix(9, 7).x(), pix(9, 7).y()));
}

// Escape abandons a gesture and leaves the selection as it was; a second Escape drops the
// selection, as it always did. Changing the interaction in the middle of a gesture abandons it too.
TEST_F(SelectionView, EscapeCancelsTheGestureInProgress) {
  view.Select(QRect(1, 1, 3, 3));
  const TIESelection before = view.Document().Selection();
  QSignalSpy changes(&view, &TImageView::OnSelectionChange);

  view.MouseInteractGeneral = miSelect;
  QTest::mousePress(vp(), Qt::LeftButton, {}, pix(5, 5));
  QTest::mouseMove(vp(), pix(10, 8));
  ASSERT_TRUE(view.Tool()->Active());
  QTest::keyClick(&view, Qt::Key_Escape);
  EXPECT_FALSE(view.Tool()->Active());
  QTest::mouseRelease(vp(), Qt::LeftButton, {}, pix(10, 8));
  EXPECT_EQ(view.Document().Selection(), before);
  EXPECT_EQ(changes.count(), 0);

  // A polygon half clicked, then Escape.
  view.MouseInteractGeneral = miSelectPolygon;
  QTest::mouseClick(vp(), Qt::LeftButton, {}, at(5, 5));
  QTest::mouseClick(vp(), Qt::LeftButton, {}, at(10, 5));
  QTest::keyClick(&view, Qt::Key_Escape);
  EXPECT_FALSE(view.Tool()->Active());
  EXPECT_EQ(view.Document().Selection(), before);

  // With no gesture, Escape deselects.
  QTest::keyClick(&view, Qt::Key_Escape);
  EXPECT_FALSE(view.Selected());
  EXPECT_EQ(changes.count(), 1);

  // Switching the interaction drops the other tool's gesture.
  QTest::mouseClick(vp(), Qt::LeftButton, {}, at(5, 5));
  QTest::mouseClick(vp(), Qt::LeftButton, {}, at(10, 5));
  TIETool* polygon = view.Tool();
  ASSERT_TRUE(polygon->Active());
  view.MouseInteractGeneral = miSelect;
  EXPECT_NE(view.Tool(), polygon);
  EXPECT_FALSE(view.Selected());
  // Without a selection interaction the mouse selects nothing.
  view.MouseInteractGeneral = 0;
  drag({pix(1, 1), pix(5, 5)});
  EXPECT_FALSE(view.Selected());
  EXPECT_EQ(view.Tool(), nullptr);
}

// The ants run along the mask's outline, which is made once per change of the selection and
// drawn again from the cache on every paint; the rubber band of a gesture shows while it lasts.
TEST_F(SelectionView, MarchingAntsFollowTheCachedOutline) {
  EXPECT_FALSE(view.MarchingAnts());
  view.Select(QRect(2, 2, 6, 4));
  EXPECT_TRUE(view.MarchingAnts());
  auto isAnt = [](QColor c) { return c == QColor(Qt::black) || c == QColor(Qt::white); };
  // Ant pixels along the screen row of canvas row boundary y, between (not on) the columns of
  // canvas corners x0 and x1.
  auto borderAnts = [&](const QImage& shot, int canvasX0, int canvasX1, int canvasY) {
    int n = 0;
    for (int x = at(canvasX0, 0).x() + 1; x < at(canvasX1, 0).x() - 1; ++x)
      n += isAnt(shot.pixelColor(x, at(0, canvasY).y()));
    return n;
  };

  const int builds = view.SelectionOutlineBuilds();
  QImage first = vp()->grab().toImage();
  QImage second = vp()->grab().toImage();
  EXPECT_EQ(view.SelectionOutlineBuilds(), builds + 1);  // two paints, one outline
  EXPECT_EQ(view.SelectionOutline().boundingRect(), QRectF(2, 2, 6, 4));
  EXPECT_EQ(borderAnts(first, 2, 8, 2), at(8, 0).x() - at(2, 0).x() - 2);  // the top edge is all ants
  EXPECT_EQ(borderAnts(first, 2, 8, 4), 0);                                // the inside is the picture
  EXPECT_EQ(first.pixelColor(pix(4, 4)), QColor(Qt::red));

  // The dashes move.
  QTest::qWait(300);
  const QImage later = vp()->grab().toImage();
  bool moved = false;
  for (int x = at(2, 0).x(); x < at(8, 0).x(); ++x)
    moved |= later.pixelColor(x, at(0, 2).y()) != first.pixelColor(x, at(0, 2).y());
  EXPECT_TRUE(moved);

  // A new selection: the outline is made again and the old edge shows the picture.
  view.MouseInteractGeneral = miSelect;
  drag({pix(10, 6), pix(15, 9)});
  const QImage after = vp()->grab().toImage();
  EXPECT_EQ(view.SelectionOutlineBuilds(), builds + 2);
  EXPECT_EQ(view.SelectionOutline().boundingRect(), QRectF(10, 6, 6, 4));
  EXPECT_EQ(borderAnts(after, 3, 8, 2), 0);
  EXPECT_GT(borderAnts(after, 10, 16, 6), 0);

  // During a drag the rubber band is drawn and the selection keeps its outline.
  QTest::mousePress(vp(), Qt::LeftButton, {}, pix(1, 1));
  QTest::mouseMove(vp(), pix(6, 3));
  const QImage band = vp()->grab().toImage();
  EXPECT_GT(borderAnts(band, 1, 7, 1), 0);
  EXPECT_EQ(view.SelectionOutlineBuilds(), builds + 2);
  QTest::mouseRelease(vp(), Qt::LeftButton, {}, pix(6, 3));

  view.Deselect();
  EXPECT_FALSE(view.MarchingAnts());
  const QImage none = vp()->grab().toImage();
  EXPECT_EQ(borderAnts(none, 1, 7, 1), 0);
}

// Changing the canvas clips the selection to it; work on the mask directly is shown after
// UpdateSelection.
TEST_F(SelectionView, TheMaskFollowsTheCanvas) {
  view.Select(QRect(10, 4, 8, 6));
  view.Proc().CropSel(QRect(0, 0, 14, 8), false, clNone);
  view.Update();
  EXPECT_EQ(view.Document().Selection().CanvasSize(), QSize(14, 8));
  EXPECT_EQ(view.SelectedRect(), QRect(10, 4, 4, 4));
  EXPECT_EQ(view.SelectionOutline().boundingRect(), QRectF(10, 4, 4, 4));

  QSignalSpy changes(&view, &TImageView::OnSelectionChange);
  view.Selection().SelectEllipse(QRectF(0, 0, 6, 6));
  view.UpdateSelection();
  EXPECT_EQ(changes.count(), 1);
  EXPECT_EQ(view.SelectionOutline().boundingRect(), QRectF(0, 0, 6, 6));
  view.Selection().Clear();
  view.UpdateSelection();
  EXPECT_FALSE(view.MarchingAnts());
}
