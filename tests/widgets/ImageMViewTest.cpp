// Frame strip: frames, selection, user input, loader, thumbnails, accessibility.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QMenu>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>
#include <random>
#include <stdexcept>

#include "widgets/ImageMView.h"

using namespace ie;

namespace {

// Tests the strip as a live widget: synthetic mouse, key and wheel events go in, and the results
// are read back through its accessors, its selection signal and its accessibility interface. A
// global environment creates the application object before the first test runs, because widgets
// cannot exist without one. The fixture then shows a new strip for each test and waits until it is
// exposed. Loading and saving go through lambdas defined in the tests, so the paths used here need
// not exist on disk.
class QtEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    // The platform plugin is chosen when QApplication is constructed, so the variable has to be
    // set first. A value that is already present wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // QApplication keeps a reference to argc and uses argv for its whole life, so these must be
    // static and not locals that end with SetUp.
    static int argc = 1;
    static char arg0[] = "test_widgets";
    static char* argv[] = {arg0, nullptr};
    if (!QApplication::instance()) app_ = new QApplication(argc, argv);
  }
  void TearDown() override {
    // app_ is null when an application already existed at SetUp; the delete then does nothing and
    // that application stays with its owner.
    delete app_;
    app_ = nullptr;
  }

 private:
  QApplication* app_ = nullptr;
};
// The variable exists only to make the registration run during static initialisation, before the
// tests start. GoogleTest takes ownership of the environment and deletes it.
const auto* const kEnv = ::testing::AddGlobalTestEnvironment(new QtEnvironment);

TIEBitmap solid(int w, int h, TColor c) {
  TIEBitmap b(w, h);
  b.Fill(c);
  return b;
}

// Fills rows as three bytes per pixel, so the bitmap must be in its initial 24-bit format; convert
// afterwards if another is needed. A fixed seed gives the same picture on each run. Alpha is drawn
// after all the colours, so the colours for a seed are the same with and without it.
TIEBitmap noise(int w, int h, unsigned seed, bool alpha = false) {
  TIEBitmap b(w, h);
  std::mt19937 rng(seed);
  for (int y = 0; y < h; ++y) {
    std::uint8_t* row = b.Scanline(y);
    for (int x = 0; x < w * 3; ++x) row[x] = std::uint8_t(rng());
  }
  if (alpha)
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) b.SetAlpha(x, y, std::uint8_t(rng()));
  return b;
}

// The size stored here is whatever the caller states and is not checked against a bitmap.
// addFrames, for one, pairs 40 x 30 bitmaps with the default 10 x 10.
TIOParams paramsFor(const QString& name, int w = 10, int h = 10) {
  TIOParams p;
  p.FileName = name;
  p.Width = w;
  p.Height = h;
  return p;
}

class StripTest : public ::testing::Test {
 protected:
  void SetUp() override {
    view.resize(185, 420);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
  }
  // Appends n small frames whose bottom texts are "f0", "f1", ...
  void addFrames(int n) {
    for (int i = 0; i < n; ++i) {
      // The returned index, not i, addresses the new frame, so the label reaches the right frame
      // even when the strip already held some.
      const int k = view.AppendImage(solid(40, 30, RGBColor(i * 20, 0, 0)), paramsFor(QString("/img/f%1.png").arg(i)));
      view.SetImageBottomText(k, QString("f%1").arg(i));
    }
  }
  QStringList bottomTexts() const {
    QStringList l;
    for (int i = 0; i < view.ImageCount(); ++i) l << view.ImageBottomText(i);
    return l;
  }
  // ImageRect is in viewport coordinates with scrolling applied, so the frame has to be scrolled
  // into view before it can be clicked.
  void clickFrame(int idx, Qt::MouseButton b = Qt::LeftButton) {
    QTest::mouseClick(view.viewport(), b, Qt::NoModifier, view.ImageRect(idx).center());
  }

  TImageMView view;
};

// ---------------------------------------------------------------------------------------------
// Frames and indices

TEST_F(StripTest, AppendReturnsIndexAndSelectsWithoutSignal) {
  // The spy is attached before the first append, so it would catch a signal from any of the three
  // selection changes that follow.
  QSignalSpy spy(&view, &TImageMView::OnImageSelect);
  EXPECT_EQ(view.ImageCount(), 0);
  EXPECT_EQ(view.SelectedImage(), -1);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(view.AppendImage(solid(8, 8, clRed), paramsFor(QString("a%1.png").arg(i))), i);
    EXPECT_EQ(view.SelectedImage(), i);
  }
  EXPECT_EQ(view.ImageCount(), 3);
  EXPECT_EQ(spy.count(), 0);
}

TEST_F(StripTest, TextsParamsAndBitmapRoundTrip) {
  TIEBitmap bmp = noise(17, 9, 1);
  TIOParams p = paramsFor("/pics/a.png", 17, 9);
  p.BitsPerSample = 8;
  p.SamplesPerPixel = 4;
  p.ImageCount = 3;
  const int k = view.AppendImage(bmp, p);
  view.SetImageTopText(k, "17 x 9 RGBA 32-Bit");
  view.SetImageBottomText(k, "a.png");
  EXPECT_EQ(view.ImageTopText(k), "17 x 9 RGBA 32-Bit");
  EXPECT_EQ(view.ImageBottomText(k), "a.png");
  EXPECT_EQ(view.ImageFileName(k), "/pics/a.png");
  EXPECT_EQ(view.MIO().Params(k).ImageCount, 3);
  // Bit depth is derived from the parameters: 8 bits per sample times 4 samples gives 32.
  EXPECT_EQ(view.MIO().Params(k).BitDepth(), 32);
  EXPECT_TRUE(view.IEBitmap(k).SamePixels(bmp));

  // stored params are the strip's own, writable copy
  view.MIO().Params(k).FileName = "/pics/b.png";
  EXPECT_EQ(view.ImageFileName(k), "/pics/b.png");
  EXPECT_EQ(p.FileName, "/pics/a.png");

  view.IEMBitmap().Modified = true;
  EXPECT_TRUE(view.IEMBitmap().Modified);
}

// With two frames the valid indices are 0 and 1. A rejected call must leave the frames alone. -1
// is an error as a frame index but is accepted by SetSelectedImage, where it means no selection.
TEST_F(StripTest, BadIndicesThrowClearErrors) {
  addFrames(2);
  EXPECT_THROW(view.IEBitmap(2), std::out_of_range);
  EXPECT_THROW(view.MIO().Params(-1), std::out_of_range);
  EXPECT_THROW(view.DeleteImage(5), std::out_of_range);
  EXPECT_THROW(view.SetSelectedImage(2), std::out_of_range);
  EXPECT_THROW(view.SetImageTopText(7, "x"), std::out_of_range);
  EXPECT_EQ(view.ImageCount(), 2);
  view.SetSelectedImage(-1);
  EXPECT_EQ(view.SelectedImage(), -1);
}

// One deletion: the frame count and selection beforehand, the index removed, and the selection
// expected afterwards, with -1 for none.
struct DeleteCase {
  int count, selected, deleted, expectSelected;
};

TEST_F(StripTest, DeleteKeepsOrderAndSelectsNeighbour) {
  const DeleteCase cases[] = {
      {3, 1, 1, 1},    // selected middle: next one moves into its place
      {3, 2, 2, 1},    // selected last: previous
      {3, 2, 0, 1},    // before the selection: selection shifts with its frame
      {3, 0, 2, 0},    // after the selection: unchanged
      {1, 0, 0, -1},   // only frame: none
      {3, -1, 1, -1},  // nothing selected stays so
  };
  for (const DeleteCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "count " << c.count << " sel " << c.selected << " del " << c.deleted);
    view.Clear();
    addFrames(c.count);
    // Appending selects the newest frame, so the starting selection has to be set after addFrames.
    // In the case {3, 2, 0, 1}, f2 is selected at index 2; removing f0 moves it to index 1, and
    // the selection goes with it.
    view.SetSelectedImage(c.selected);
    QStringList expected = bottomTexts();
    expected.removeAt(c.deleted);
    // Created after the setup calls, so the count covers the deletion alone. A selection that
    // shifts because of a deletion is not a user action and stays silent.
    QSignalSpy spy(&view, &TImageMView::OnImageSelect);
    view.DeleteImage(c.deleted);
    EXPECT_EQ(view.ImageCount(), c.count - 1);
    EXPECT_EQ(view.SelectedImage(), c.expectSelected);
    EXPECT_EQ(bottomTexts(), expected);
    EXPECT_EQ(spy.count(), 0);
  }
}

TEST_F(StripTest, ClearEmptiesAndStripIsReusable) {
  addFrames(4);
  view.Clear();
  EXPECT_EQ(view.ImageCount(), 0);
  EXPECT_EQ(view.SelectedImage(), -1);
  EXPECT_EQ(view.ImageAtPos(QPoint(90, 40)), -1);
  // Numbering starts again at 0 after Clear.
  EXPECT_EQ(view.AppendImage(solid(4, 4, clBlue), paramsFor("x.png")), 0);
  EXPECT_EQ(view.SelectedImage(), 0);
}

// ---------------------------------------------------------------------------------------------
// Selection by the user

TEST_F(StripTest, ClicksEmitSelectionProgrammaticDoesNot) {
  addFrames(3);
  QSignalSpy spy(&view, &TImageMView::OnImageSelect);
  view.SetSelectedImage(0);
  view.SetSelectedImage(2);
  EXPECT_EQ(spy.count(), 0);

  clickFrame(1);
  ASSERT_EQ(spy.count(), 1);
  // takeFirst also empties the spy, so the zero count checked further down means that no second
  // signal came.
  EXPECT_EQ(spy.takeFirst().at(0).toInt(), 1);
  EXPECT_EQ(view.SelectedImage(), 1);

  // the empty area below the frames selects nothing
  const QRect last = view.ImageRect(2);
  QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(last.center().x(), last.bottom() + 40));
  EXPECT_EQ(spy.count(), 0);
  EXPECT_EQ(view.SelectedImage(), 1);
}

TEST_F(StripTest, KeysMoveSelectionAsUser) {
  addFrames(4);
  view.SetSelectedImage(1);
  QSignalSpy spy(&view, &TImageMView::OnImageSelect);
  struct KeyStep {
    Qt::Key key;
    int expect;
  };
  // The steps form a chain that starts from index 1, each beginning where the one before ended: 2,
  // 1, 3, 0. The last leaves the selection on the first frame, which the checks after the loop
  // rely on.
  const KeyStep steps[] = {{Qt::Key_Down, 2}, {Qt::Key_Up, 1}, {Qt::Key_End, 3}, {Qt::Key_Home, 0}};
  for (const KeyStep& s : steps) {
    QTest::keyClick(&view, s.key);
    EXPECT_EQ(view.SelectedImage(), s.expect);
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.takeFirst().at(0).toInt(), s.expect);
  }
  // at the ends the selection does not move and nothing is reported
  QTest::keyClick(&view, Qt::Key_Up);
  QTest::keyClick(&view, Qt::Key_Home);
  EXPECT_EQ(view.SelectedImage(), 0);
  EXPECT_EQ(spy.count(), 0);
}

// With no frames there is no index to move to, so the selection has to stay at -1 rather than
// become 0.
TEST_F(StripTest, KeysOnEmptyStripDoNothing) {
  QSignalSpy spy(&view, &TImageMView::OnImageSelect);
  for (Qt::Key k : {Qt::Key_Down, Qt::Key_Up, Qt::Key_Home, Qt::Key_End}) QTest::keyClick(&view, k);
  EXPECT_EQ(spy.count(), 0);
  EXPECT_EQ(view.SelectedImage(), -1);
}

TEST_F(StripTest, RightClickSelectsThenShowsPopup) {
  addFrames(3);
  view.SetSelectedImage(0);
  QMenu menu;
  menu.addAction("Add Frame");
  menu.addAction("Remove Frame");
  view.setPopupMenu(&menu);
  QSignalSpy spy(&view, &TImageMView::OnImageSelect);
  // The click returns while the menu is still open, so the strip must show it without blocking; a
  // menu that ran its own event loop here would stall the test. The selection changes first, so
  // that a menu command finds the clicked frame selected.
  clickFrame(2, Qt::RightButton);
  EXPECT_EQ(view.SelectedImage(), 2);
  ASSERT_EQ(spy.count(), 1);
  EXPECT_EQ(spy.at(0).at(0).toInt(), 2);
  EXPECT_TRUE(menu.isVisible());
  menu.close();
}

TEST_F(StripTest, KeyboardAndWheelScrollLongStrip) {
  addFrames(20);
  // Appending left the last of the 20 frames selected. Selecting the first must scroll back to the
  // top, which gives the zero checked next.
  view.SetSelectedImage(0);
  EXPECT_EQ(view.verticalScrollBar()->value(), 0);
  QTest::keyClick(&view, Qt::Key_End);
  const QRect r = view.ImageRect(19);
  // The whole cell has to be visible, not just a part of it, after End selects the last frame.
  EXPECT_TRUE(view.viewport()->rect().contains(r)) << r.top() << " " << r.bottom();
  EXPECT_GT(view.verticalScrollBar()->value(), 0);
  // a click now lands on the frame drawn there, not on the unscrolled one
  QSignalSpy spy(&view, &TImageMView::OnImageSelect);
  // Frame 19 is already selected, so 18 is clicked to get a change of selection and with it a
  // signal.
  clickFrame(18);
  ASSERT_EQ(spy.count(), 1);
  EXPECT_EQ(spy.at(0).at(0).toInt(), 18);

  const int before = view.verticalScrollBar()->value();
  const QPointF pos(view.viewport()->rect().center());
  // An angle delta of +120 is one wheel notch away from the user, which scrolls towards the top
  // and lowers the scroll bar value.
  QWheelEvent wheel(pos, view.viewport()->mapToGlobal(pos), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                    Qt::NoScrollPhase, false);
  QApplication::sendEvent(view.viewport(), &wheel);
  EXPECT_LT(view.verticalScrollBar()->value(), before);
}

// ---------------------------------------------------------------------------------------------
// Loading through the program's loader

TEST_F(StripTest, LoaderFailureLeavesStripUnchanged) {
  addFrames(2);
  view.SetSelectedImage(0);
  EXPECT_THROW(view.AppendImage(QString("/nowhere/a.png")), std::runtime_error);  // no loader
  view.SetImageLoader([](const QString& name, TIEBitmap& bmp, TIOParams&) {
    bmp.Allocate(50, 50);  // half-made result before the failure
    throw std::runtime_error("cannot read " + name.toStdString());
  });
  // A try block instead of EXPECT_THROW, because the loader's message must reach the caller word
  // for word.
  try {
    view.AppendImage(QString("/nowhere/a.png"));
    FAIL() << "no exception";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "cannot read /nowhere/a.png");
  }
  // The loader had already allocated a 50 x 50 bitmap when it threw. None of it may show up as a
  // frame, and the earlier selection has to survive.
  EXPECT_EQ(view.ImageCount(), 2);
  EXPECT_EQ(view.SelectedImage(), 0);
  EXPECT_EQ(bottomTexts(), (QStringList{"f0", "f1"}));
  EXPECT_TRUE(view.MIO().Aborting);
}

TEST_F(StripTest, LoaderSuccessAppendsAndSelects) {
  view.SetImageLoader([](const QString&, TIEBitmap& bmp, TIOParams& p) {
    bmp = solid(300, 200, clLime);
    p.Width = 300;
    p.Height = 200;
    p.FileType = ioPNG;
  });
  view.MIO().Aborting = true;  // left from an earlier failure
  const int k = view.AppendImage(QString("/pics/g.png"));
  EXPECT_FALSE(view.MIO().Aborting);
  EXPECT_EQ(k, 0);
  EXPECT_EQ(view.SelectedImage(), 0);
  // The loader never sets FileName, yet the frame carries the name that was asked for.
  EXPECT_EQ(view.ImageFileName(0), "/pics/g.png");
  EXPECT_EQ(view.MIO().Params(0).FileType, ioPNG);
  EXPECT_EQ(view.IEBitmap(0).Width(), 300);
  // The width limits the scale: 125 / 300 applied to a height of 200 gives 83.3, so 83.
  EXPECT_EQ(view.Thumbnail(0).size(), QSize(125, 83));
}

TEST_F(StripTest, MultiImageReadIsAllOrNothing) {
  addFrames(1);
  EXPECT_THROW(view.MIO().LoadFromFile("/pics/anim.gif"), std::runtime_error);  // no reader
  EXPECT_TRUE(view.MIO().Aborting);

  // The reader captures this and mismatch by reference, so it is installed once and the
  // assignments below change how it behaves on the next load.
  int failAfter = -1;  // the reader fails after this many images (-1: never)
  bool mismatch = false;
  view.MIO().SetMultiImageLoader([&](const QString&, std::vector<TIEBitmap>& bmps, std::vector<TIOParams>& ps) {
    for (int i = 0; i < 3; ++i) {
      if (i == failAfter) throw std::runtime_error("truncated file");
      bmps.push_back(solid(20 + i, 10, clBlue));
      TIOParams p;
      p.ImageCount = 3;
      p.ImageIndex = i;
      ps.push_back(p);
    }
    if (mismatch) ps.pop_back();
  });

  // 0 fails before any image is delivered, 2 after two have been. In both cases the strip must
  // keep its single frame, so nothing may be appended until the reader has finished.
  for (int fail : {0, 2}) {
    failAfter = fail;
    EXPECT_THROW(view.MIO().LoadFromFile("/pics/anim.gif"), std::runtime_error);
    EXPECT_TRUE(view.MIO().Aborting);
    EXPECT_EQ(view.ImageCount(), 1);
  }
  failAfter = -1;
  // Three bitmaps come back with two parameter sets. Frames could not be paired reliably, so the
  // load is refused as a whole.
  mismatch = true;
  EXPECT_THROW(view.MIO().LoadFromFile("/pics/anim.gif"), std::runtime_error);
  EXPECT_EQ(view.ImageCount(), 1);

  mismatch = false;
  view.MIO().LoadFromFile("/pics/anim.gif");
  EXPECT_FALSE(view.MIO().Aborting);
  ASSERT_EQ(view.ImageCount(), 4);
  EXPECT_EQ(view.SelectedImage(), 3);
  for (int i = 0; i < 3; ++i) {
    // The widths 20, 21 and 22 tell the images apart and so prove their order behind the frame
    // that was there before.
    EXPECT_EQ(view.IEBitmap(1 + i).Width(), 20 + i);
    EXPECT_EQ(view.MIO().Params(1 + i).ImageIndex, i);
    EXPECT_EQ(view.ImageFileName(1 + i), "/pics/anim.gif");  // the reader left it empty
  }
}

TEST_F(StripTest, MultiImageWriteGetsAllFramesInOrder) {
  addFrames(3);
  QStringList written;
  view.MIO().SetMultiImageSaver(
      [&](const QString& name, const std::vector<const TIEBitmap*>& bmps, const std::vector<const TIOParams*>& ps) {
        ASSERT_EQ(bmps.size(), ps.size());
        written << name;
        for (std::size_t i = 0; i < ps.size(); ++i) {
          // Comparing addresses shows that the writer sees the strip's own bitmaps and not copies.
          // The pointers belong to the strip.
          EXPECT_EQ(bmps[i], &view.IEBitmap(int(i)));
          written << ps[i]->FileName;
        }
      });
  view.MIO().SaveToFile("/out/all.tif");
  EXPECT_FALSE(view.MIO().Aborting);
  // The target name comes first, followed by each frame's source name in strip order.
  EXPECT_EQ(written, (QStringList{"/out/all.tif", "/img/f0.png", "/img/f1.png", "/img/f2.png"}));

  view.MIO().SetMultiImageSaver([](const QString&, const std::vector<const TIEBitmap*>&,
                                   const std::vector<const TIOParams*>&) { throw std::runtime_error("disk full"); });
  EXPECT_THROW(view.MIO().SaveToFile("/out/all.tif"), std::runtime_error);
  EXPECT_TRUE(view.MIO().Aborting);
}

// ---------------------------------------------------------------------------------------------
// Thumbnails

TEST_F(StripTest, ThumbnailFitsBoxKeepingAspect) {
  struct SizeCase {
    int w, h;
    QSize thumb;
  };
  // The box is 125 x 100 and the scale is the smallest of 125 / w, 100 / h and 1. For 400 x 1000
  // that is 0.1, giving 40 x 100. 50 x 40 already fits and is not enlarged. 10000 x 3 would come
  // out 0.04 pixels high, so the height is held at 1. The parameters say 10 x 10 throughout, so
  // the size must come from the bitmap.
  const SizeCase cases[] = {
      {6000, 4000, {125, 83}}, {400, 1000, {40, 100}}, {50, 40, {50, 40}},
      {125, 100, {125, 100}},  {10000, 3, {125, 1}},   {1, 1, {1, 1}},
  };
  for (const SizeCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.w << " x " << c.h);
    view.Clear();
    view.AppendImage(TIEBitmap(c.w, c.h), paramsFor("s.png"));
    EXPECT_EQ(view.Thumbnail(0).size(), c.thumb);
    EXPECT_EQ(view.ThumbnailRect(0).size(), c.thumb);
    EXPECT_TRUE(view.ImageRect(0).contains(view.ThumbnailRect(0)));
  }
}

TEST_F(StripTest, ThumbnailAveragesAndSmallImagesKeepPixels) {
  // 250 x 200 checkerboard of single pixels: each 2 x 2 block averages to mid grey
  TIEBitmap checker(250, 200);
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 250; ++x) checker.SetPixel(x, y, (x + y) % 2 ? TRGB{255, 255, 255} : TRGB{0, 0, 0});
  view.AppendImage(checker, paramsFor("c.png"));
  const QImage t = view.Thumbnail(0);
  ASSERT_EQ(t.size(), QSize(125, 100));
  // Two black and two white pixels average to 127.5, which rounds up to 128. The two corners and
  // the middle are sampled to catch errors at the edges of the reduction.
  for (QPoint p : {QPoint(0, 0), QPoint(62, 50), QPoint(124, 99)}) EXPECT_EQ(t.pixel(p), qRgb(128, 128, 128));

  // 30 x 20 fits the box, so the thumbnail must be a pixel-for-pixel copy; noise would reveal any
  // smoothing.
  const TIEBitmap small = noise(30, 20, 7);
  view.AppendImage(small, paramsFor("s.png"));
  const QImage ts = view.Thumbnail(1);
  ASSERT_EQ(ts.size(), QSize(30, 20));
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 30; ++x) {
      const TRGB c = small.Pixels(x, y);
      ASSERT_EQ(ts.pixel(x, y), qRgb(c.r, c.g, c.b)) << x << "," << y;
    }
}

// Each 2 x 2 block holds two opaque and two transparent pixels. Alpha averages to 127.5, rounded
// to 128, while the colour is averaged with alpha as the weight, so the transparent pixels
// contribute nothing to it. A plain average would mix both colours.
TEST_F(StripTest, AlphaIsWeightedInThumbnail) {
  TIEBitmap b = solid(250, 200, clRed);
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 250; ++x) {
      if (x % 2) b.SetPixel(x, y, TRGB{255, 0, 0});  // blue pixels, fully transparent
      b.SetAlpha(x, y, x % 2 ? 0 : 255);
    }
  view.AppendImage(b, paramsFor("a.png"));
  const QImage t = view.Thumbnail(0);
  // the transparent blue does not tint the colour, only lowers the alpha to half
  EXPECT_EQ(t.pixel(10, 10), qRgba(255, 0, 0, 128));
}

// A local change refreshed with UpdateImageRect gives the thumbnail a full rebuild gives.
TEST_F(StripTest, UpdateImageRectMatchesFullUpdate) {
  // One local edit: the image size and format, and the rectangle reported as changed, which may
  // reach outside the image.
  struct RectCase {
    const char* name;
    int w, h;
    bool alpha;
    TIEPixelFormat pf;
    QRect change;
  };
  const RectCase cases[] = {
      {"inner 64x64", 1000, 700, false, ie24RGB, QRect(300, 200, 64, 64)},
      {"one pixel", 1000, 700, false, ie24RGB, QRect(517, 333, 1, 1)},
      {"corner, past the edges", 1000, 700, false, ie24RGB, QRect(960, 680, 100, 100)},
      {"negative origin", 1000, 700, false, ie24RGB, QRect(-20, -20, 50, 50)},
      {"with alpha", 901, 603, true, ie24RGB, QRect(450, 300, 64, 64)},
      {"grey", 777, 555, false, ie8g, QRect(100, 100, 70, 40)},
      {"small image 1:1", 60, 50, false, ie24RGB, QRect(10, 10, 5, 5)},
  };
  std::mt19937 rng(42);
  for (const RectCase& c : cases) {
    SCOPED_TRACE(c.name);
    view.Clear();
    TIEBitmap base = noise(c.w, c.h, 3, c.alpha);
    // noise writes 24-bit rows, so the grey image has to be made by converting afterwards.
    if (c.pf != ie24RGB) base.ConvertTo(c.pf);
    view.AppendImage(base, paramsFor("a.png"));
    const QImage before = view.Thumbnail(0);

    // paint the change into the stored image
    TIEBitmap& img = view.IEBitmap(0);
    // Painting must stay inside the image, so the rectangle is clipped here: 100 x 100 at (960,
    // 680) in a 1000 x 700 image leaves 40 x 20. UpdateImageRect below still gets the unclipped
    // rectangle and has to cope with it.
    const QRect r = c.change & img.Rect();
    // QRect's bottom() and right() are the last row and column inside the rectangle, hence <= in
    // both loops.
    for (int y = r.top(); y <= r.bottom(); ++y)
      for (int x = r.left(); x <= r.right(); ++x) {
        img.SetPixel(x, y, TRGB{std::uint8_t(rng()), std::uint8_t(rng()), std::uint8_t(rng())});
        if (c.alpha) img.SetAlpha(x, y, std::uint8_t(rng()));
      }
    view.UpdateImageRect(0, c.change);
    // A deep copy, so later work in the strip cannot alter the picture being compared.
    const QImage local = view.Thumbnail(0).copy();
    // Without this check, an update that did nothing would be harder to recognise. In the
    // one-pixel case about 64 source pixels share a thumbnail pixel, so the edit shifts it by only
    // a few levels. The fixed seed keeps the outcome repeatable; another seed or case order could
    // round the change away.
    EXPECT_NE(local, before);

    view.AppendImage(img, paramsFor("b.png"));  // fresh frame, full reduction
    const QImage full = view.Thumbnail(1);
    ASSERT_EQ(local.size(), full.size());
    // Equality is exact, so the partial update must use the same block limits and rounding as the
    // full reduction.
    EXPECT_EQ(local, full);
  }
}

TEST_F(StripTest, ReplacedImageRebuildsThumbnail) {
  view.AppendImage(solid(500, 400, clRed), paramsFor("a.png"));
  view.SetIEBitmapEx(0, solid(100, 400, clBlue));
  view.UpdateImage(0);
  // Now the height limits the scale: 100 / 400 makes 100 x 400 into 25 x 100.
  EXPECT_EQ(view.Thumbnail(0).size(), QSize(25, 100));
  EXPECT_EQ(view.Thumbnail(0).pixel(3, 3), qRgb(0, 0, 255));

  // a size change behind the strip's back: UpdateImageRect falls back to a full rebuild
  view.IEBitmap(0) = solid(300, 200, clLime);
  view.UpdateImageRect(0, QRect(0, 0, 4, 4));
  EXPECT_EQ(view.Thumbnail(0).size(), QSize(125, 83));
  // This point lies far from the reported 4 x 4 corner, so its colour proves that the whole
  // thumbnail was rebuilt.
  EXPECT_EQ(view.Thumbnail(0).pixel(100, 80), qRgb(0, 255, 0));

  // an alpha channel gained at the same size: the thumbnail becomes transparent there too
  view.IEBitmap(0).SetAlpha(50, 50, 0);
  view.UpdateImageRect(0, QRect(50, 50, 1, 1));
  ASSERT_TRUE(view.Thumbnail(0).hasAlphaChannel());
  int transparent = 0;
  // Counts the thumbnail pixels that are not fully opaque. One source pixel was changed and it
  // belongs to a single block, so exactly one may be affected.
  for (int y = 0; y < 83; ++y)
    for (int x = 0; x < 125; ++x) transparent += qAlpha(view.Thumbnail(0).pixel(x, y)) < 255;
  EXPECT_EQ(transparent, 1);

  // replaced without UpdateImage: the thumbnail follows before it is used
  view.SetIEBitmapEx(0, solid(40, 40, clYellow));
  // No update call precedes this, so Thumbnail itself has to notice that the bitmap was replaced.
  EXPECT_EQ(view.Thumbnail(0).size(), QSize(40, 40));

  // an empty image has no thumbnail and paints without trouble
  view.SetIEBitmapEx(0, TIEBitmap());
  view.UpdateImage(0);
  EXPECT_TRUE(view.Thumbnail(0).isNull());
  // grab makes the strip paint itself, which takes it through the drawing code with a null
  // thumbnail.
  EXPECT_FALSE(view.grab().isNull());
}

TEST_F(StripTest, PaintShowsThumbnailAndSelection) {
  view.SetModernStyling(false, 0, 0, true, true);
  addFrames(2);
  view.SetIEBitmapEx(1, solid(250, 200, RGBColor(10, 200, 30)));
  view.UpdateImage(1);
  view.SetSelectedImage(1);
  const QImage shot = view.viewport()->grab().toImage();
  // Widget rectangles are in logical pixels and the grabbed image is in device pixels, so
  // positions are multiplied by the ratio before they are looked up.
  const QPoint c = view.ThumbnailRect(1).center() * shot.devicePixelRatio();
  EXPECT_EQ(QColor(shot.pixel(c)), QColor(10, 200, 30));
  // the selected cell differs from the unselected one outside the thumbnails
  const QPoint corner0 = (view.ImageRect(0).topLeft() + QPoint(6, 6)) * shot.devicePixelRatio();
  const QPoint corner1 = (view.ImageRect(1).topLeft() + QPoint(6, 6)) * shot.devicePixelRatio();
  EXPECT_NE(shot.pixel(corner0), shot.pixel(corner1));

  // a changed text is drawn anew, not from the laid-out copy of the old one
  const QRect topText(view.ImageRect(0).topLeft(), QSize(view.ImageRect(0).width(), view.fontMetrics().height() + 8));
  view.SetImageTopText(0, "640 x 480 RGB 24-Bit");
  const QImage withText = view.viewport()->grab(topText).toImage();
  view.SetImageTopText(0, "1 x 1 RGB 8-Bit");
  EXPECT_NE(view.viewport()->grab(topText).toImage(), withText);
  // Putting the first text back must give the identical picture, which shows that the difference
  // above came from the text and not from some other change between grabs.
  view.SetImageTopText(0, "640 x 480 RGB 24-Bit");
  EXPECT_EQ(view.viewport()->grab(topText).toImage(), withText);
}

// ---------------------------------------------------------------------------------------------
// Accessibility

TEST_F(StripTest, AccessibleListWithFrameItems) {
  addFrames(3);
  view.SetImageTopText(1, "640 x 480 RGB 24-Bit");
  view.SetSelectedImage(1);
  QAccessibleInterface* list = QAccessible::queryAccessibleInterface(&view);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->role(), QAccessible::List);
  EXPECT_EQ(list->text(QAccessible::Name), "Frames");
  ASSERT_EQ(list->childCount(), 3);
  QAccessibleInterface* item = list->child(1);
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->role(), QAccessible::ListItem);
  // The lower text serves as the item's name and the upper one as its description.
  EXPECT_EQ(item->text(QAccessible::Name), "f1");
  EXPECT_EQ(item->text(QAccessible::Description), "640 x 480 RGB 24-Bit");
  EXPECT_TRUE(item->state().selected);
  EXPECT_FALSE(list->child(0)->state().selected);
  EXPECT_EQ(list->indexOfChild(item), 1);
  EXPECT_EQ(item->parent(), list);
  EXPECT_EQ(list->child(1), item);  // the same interface each time

  // a screen reader's "press" is a user selection
  QSignalSpy spy(&view, &TImageMView::OnImageSelect);
  QAccessibleActionInterface* act = list->child(2)->actionInterface();
  ASSERT_NE(act, nullptr);
  // Pressing through the accessibility interface has to take the same route as a click, including
  // the signal that SetSelectedImage leaves out.
  act->doAction(QAccessibleActionInterface::pressAction());
  EXPECT_EQ(view.SelectedImage(), 2);
  ASSERT_EQ(spy.count(), 1);

  // items follow their frame; a deleted frame's item is gone
  view.DeleteImage(0);
  ASSERT_EQ(list->childCount(), 2);
  // f1 was at index 1 and moves to 0 once f0 is deleted, so child indices must follow the current
  // frame order.
  EXPECT_EQ(list->child(0)->text(QAccessible::Name), "f1");
  EXPECT_EQ(list->indexOfChild(list->child(1)), 1);
}

}  // namespace
