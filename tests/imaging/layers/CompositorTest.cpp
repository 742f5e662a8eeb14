#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "imaging/layers/LayerStack.h"

using namespace ie;

namespace {
TIELayerStack makeStack(int w, int h, TColor bg) {
  TIELayerStack s;
  s.Background().Allocate(w, h);
  s.Background().Fill(bg);
  return s;
}
std::unique_ptr<TIEImageLayer> solidLayer(int w, int h, TColor c, int x = 0, int y = 0) {
  auto l = std::make_unique<TIEImageLayer>();
  l->Bitmap.Allocate(w, h);
  l->Bitmap.Fill(c);
  l->PosX = x;
  l->PosY = y;
  return l;
}
QRgb at(TIELayerStack& s, int x, int y) {
  QImage img(s.CanvasRect().size(), QImage::Format_ARGB32_Premultiplied);
  s.Compose(img, s.CanvasRect());
  return img.pixel(x, y);
}
}  // namespace

TEST(Compositor, PlacesLayersAndClipsToCanvas) {
  auto s = makeStack(8, 8, clWhite);
  s.Add(solidLayer(4, 4, clRed, 6, 6));
  EXPECT_EQ(at(s, 7, 7), qRgb(255, 0, 0));
  EXPECT_EQ(at(s, 5, 5), qRgb(255, 255, 255));
  EXPECT_EQ(s.LayersCurrent(), 1);
}

TEST(Compositor, TransparencyOpacityAndAlphaMultiply) {
  // Red over white: green and blue show the white through by (1 - effective alpha).
  struct Case {
    int transparency;
    double opacity;
    int alpha;
    int expectGreen;
  };
  for (Case c : {Case{255, 1.0, 255, 0}, Case{128, 1.0, 255, 127}, Case{255, 0.5, 255, 127}, Case{255, 1.0, 0, 255},
                 Case{0, 1.0, 255, 255}, Case{255, 1.0, 64, 191}}) {
    auto s = makeStack(2, 2, clWhite);
    auto l = solidLayer(2, 2, clRed);
    l->Transparency = c.transparency;
    l->Opacity = c.opacity;
    if (c.alpha != 255) l->Bitmap.AlphaChannel()->Fill(RGBColor(c.alpha, c.alpha, c.alpha));
    s.Add(std::move(l));
    const QRgb p = at(s, 0, 0);
    EXPECT_EQ(qRed(p), 255);
    EXPECT_NEAR(qGreen(p), c.expectGreen, 1) << c.transparency << " " << c.opacity << " " << c.alpha;
    EXPECT_EQ(qGreen(p), qBlue(p));
  }
}

TEST(Compositor, HiddenLayersAndTransparentBackground) {
  auto s = makeStack(2, 1, clBlue);
  s.Background().SetAlpha(1, 0, 0);
  auto l = solidLayer(2, 1, clRed);
  l->Visible = false;
  s.Add(std::move(l));
  EXPECT_EQ(at(s, 0, 0), qRgb(0, 0, 255));
  EXPECT_EQ(qAlpha(at(s, 1, 0)), 0);
  const TIEBitmap m = s.Merged();
  ASSERT_TRUE(m.HasAlphaChannel());
  EXPECT_EQ(m.Alpha(1, 0), 0);
  EXPECT_EQ(m.GetColor(0, 0), clBlue);
}

TEST(Compositor, StretchedLayerUsesDisplayedSize) {
  auto s = makeStack(4, 4, clWhite);
  auto l = solidLayer(1, 1, clRed);
  l->SetWidth(2);
  l->SetHeight(2);
  s.Add(std::move(l));
  EXPECT_EQ(at(s, 1, 1), qRgb(255, 0, 0));
  EXPECT_EQ(at(s, 2, 2), qRgb(255, 255, 255));
}

TEST(Compositor, CacheRefreshesOnlyWhatChanged) {
  auto s = makeStack(100, 50, clWhite);
  TLayerCompositor comp(s);
  const QRect all = s.CanvasRect();
  QRect redone;
  comp.Image(all, &redone);
  EXPECT_EQ(redone, QRect(0, 0, 100, 50));
  comp.Image(all, &redone);
  EXPECT_TRUE(redone.isEmpty());
  s.Background().FillRect(QRect(10, 10, 5, 5), clBlack);
  s.Invalidate(QRect(10, 10, 5, 5));
  const QImage& img = comp.Image(all, &redone);
  EXPECT_EQ(redone, QRect(10, 10, 5, 5));
  EXPECT_EQ(img.pixel(12, 12), qRgb(0, 0, 0));
  // A canvas of a new size is recomposed whole.
  s.Background().Allocate(20, 20);
  s.InvalidateAll();
  EXPECT_EQ(comp.Image(s.CanvasRect(), &redone).size(), QSize(20, 20));
  EXPECT_EQ(redone, QRect(0, 0, 20, 20));
}

TEST(Compositor, ReducedLevelsSampleTheCanvasAndStaySmall) {
  auto s = makeStack(4000, 3000, clWhite);
  s.Add(solidLayer(10, 10, clRed, 16, 8));
  TLayerCompositor comp(s);
  // A view at 12 % shows the whole canvas from one pixel in eight.
  const QImage& img = comp.Image(s.CanvasRect(), 8);
  EXPECT_EQ(comp.Level(), 8);
  EXPECT_EQ(comp.Origin(), QPoint(0, 0));
  EXPECT_EQ(img.size(), QSize(500, 375));
  EXPECT_EQ(img.pixel(2, 1), qRgb(255, 0, 0));      // canvas (16, 8)
  EXPECT_EQ(img.pixel(4, 3), qRgb(255, 255, 255));  // canvas (32, 24), past the red square
  // The same area at full size is composed again, and a change is seen at every level.
  QRect redone;
  comp.Image(QRect(0, 0, 40, 40), 1, &redone);
  EXPECT_EQ(comp.Level(), 1);
  EXPECT_EQ(redone, QRect(0, 0, 40, 40));
  EXPECT_EQ(comp.Image(QRect(0, 0, 40, 40), 1).pixel(17, 9), qRgb(255, 0, 0));
  s.Background().FillRect(QRect(0, 0, 8, 8), clBlue);
  s.Invalidate(QRect(0, 0, 8, 8));
  EXPECT_EQ(comp.Image(s.CanvasRect(), 4).pixel(1, 1), qRgb(0, 0, 255));
  EXPECT_EQ(comp.Image(s.CanvasRect(), 4).pixel(2, 2), qRgb(255, 255, 255));
}

TEST(Compositor, MovingTheWindowKeepsWhatItHad) {
  auto s = makeStack(3000, 2000, clWhite);
  TLayerCompositor comp(s);
  QRect redone;
  comp.Image(QRect(1000, 1000, 400, 300), 1, &redone);
  EXPECT_EQ(redone, QRect(1000, 1000, 400, 300));
  // A small scroll stays inside the window: only the strip that comes into view is composed.
  comp.Image(QRect(1050, 1000, 400, 300), 1, &redone);
  EXPECT_EQ(redone, QRect(1400, 1000, 50, 300));
  // A long one moves the window and still composes only what was never shown.
  const QImage& img = comp.Image(QRect(1300, 1000, 400, 300), 1, &redone);
  EXPECT_EQ(redone, QRect(1450, 1000, 250, 300));
  EXPECT_LE(std::int64_t(img.width()) * img.height(), 4 * 400 * 300);
  const QPoint o = comp.Origin();
  EXPECT_EQ(img.pixel(1400 - o.x(), 1100 - o.y()), qRgb(255, 255, 255));
}

TEST(LayerStack, RemoveAndMoveKeepCurrentSane) {
  auto s = makeStack(4, 4, clWhite);
  s.Add(solidLayer(1, 1, clRed));
  s.Add(solidLayer(1, 1, clBlue));
  EXPECT_EQ(s.LayersCount(), 3);
  s.Remove(0);  // the background stays
  EXPECT_EQ(s.LayersCount(), 3);
  s.Remove(2);
  EXPECT_EQ(s.LayersCurrent(), 1);
  s.RemoveAllButBackground();
  EXPECT_EQ(s.LayersCount(), 1);
  EXPECT_EQ(s.LayersCurrent(), 0);
}

TEST(Compositor, ComposesOnlyWhatIsNeededAndKeepsTheRestPending) {
  auto s = makeStack(100, 100, clWhite);
  TLayerCompositor comp(s);
  QRect redone;
  comp.Image(QRect(0, 0, 10, 10), &redone);
  EXPECT_EQ(redone, QRect(0, 0, 10, 10));
  s.Background().Fill(clBlue);
  s.InvalidateAll();
  comp.Image(QRect(0, 0, 50, 100), &redone);
  EXPECT_EQ(redone, QRect(0, 0, 50, 100));
  // The right half changed too and is composed when it is needed.
  const QImage& img = comp.Image(QRect(40, 0, 60, 100), &redone);
  EXPECT_EQ(redone, QRect(50, 0, 50, 100));
  EXPECT_EQ(img.pixel(99 - comp.Origin().x(), 99 - comp.Origin().y()), qRgb(0, 0, 255));
  EXPECT_EQ(img.pixel(40 - comp.Origin().x(), 0), qRgb(0, 0, 255));
}

TEST(LayerStack, MovingAnotherLayerPastTheCurrentOneKeepsItCurrent) {
  auto s = makeStack(4, 4, clWhite);
  for (int i = 0; i < 4; ++i) s.Add(solidLayer(1, 1, clRed));
  s.SetLayersCurrent(2);
  const std::uint64_t current = s.CurrentLayer()->Guid;
  struct Case {
    int from, to;
  };
  for (const Case c : {Case{1, 4}, Case{4, 1}, Case{3, 1}, Case{1, 3}, Case{0, 3}}) {
    SCOPED_TRACE(std::to_string(c.from) + " to " + std::to_string(c.to));
    s.Move(c.from, c.to);
    EXPECT_EQ(s.CurrentLayer()->Guid, current);
  }
}

TEST(LayerStack, StructureListenersHearEveryChangeOfOrderCountOrCurrentLayer) {
  auto s = makeStack(4, 4, clWhite);
  int heard = 0;
  const int id = s.AddStructureListener([&] { ++heard; });
  auto expectHeard = [&](const char* what, const std::function<void()>& change, int times) {
    SCOPED_TRACE(what);
    heard = 0;
    change();
    EXPECT_EQ(heard, times);
  };
  expectHeard(
      "add", [&] { s.Add(solidLayer(1, 1, clRed)); }, 1);
  expectHeard(
      "insert", [&] { s.Insert(1, solidLayer(1, 1, clBlue)); }, 1);
  expectHeard(
      "current", [&] { s.SetLayersCurrent(2); }, 1);
  expectHeard(
      "same current", [&] { s.SetLayersCurrent(2); }, 0);
  expectHeard(
      "move", [&] { s.Move(2, 1); }, 1);
  expectHeard(
      "move nowhere", [&] { s.Move(1, 1); }, 0);
  expectHeard(
      "merge keeping the upper", [&] { s.Merge(0, 2, false); }, 1);
  expectHeard(
      "merge", [&] { s.Merge(0, 2, true); }, 1);
  expectHeard(
      "remove the background", [&] { s.Remove(0); }, 0);
  s.Add(solidLayer(1, 1, clRed));
  expectHeard(
      "remove all", [&] { s.RemoveAllButBackground(); }, 1);
  s.RemoveStructureListener(id);
  expectHeard(
      "after removing the listener", [&] { s.Add(solidLayer(1, 1, clRed)); }, 0);
}

TEST(LayerStack, MergingChangesTheLowerLayersRenderKey) {
  auto s = makeStack(4, 4, clWhite);
  s.Add(solidLayer(2, 2, clRed));
  const std::uint64_t before = s.Layer(0)->RenderKey();
  s.Merge(0, 1, true);
  EXPECT_NE(s.Layer(0)->RenderKey(), before);
}

namespace {
// A 40 x 40 page whose pixel (x, y) is (6x, 6y, 0), with a 20 x 20 lens centred on (20, 20).
struct LensPage {
  TIELayerStack s;
  TIEImageLayer* lens = nullptr;
  LensPage() {
    s.Background().Allocate(40, 40);
    for (int y = 0; y < 40; ++y)
      for (int x = 0; x < 40; ++x) s.Background().SetPixel(x, y, TRGB{0, std::uint8_t(6 * y), std::uint8_t(6 * x)});
    auto l = solidLayer(20, 20, clBlue, 10, 10);
    l->Magnify.Enabled = true;
    l->Magnify.Rate = 2.0;
    lens = l.get();
    s.Add(std::move(l));
  }
  static QRgb page(int x, int y) { return qRgb(6 * x, 6 * y, 0); }
};
}  // namespace

TEST(Compositor, AMagnifierShowsWhatLiesBeneathItEnlarged) {
  struct Case {
    const char* name;
    double rate;
    TIEMagnifyStyle style;
    QPoint at;
    QRgb expected;
  };
  const Case cases[] = {
      // Twice: lens columns 10, 11 show page column 15, 12 shows 16; the centre stays.
      {"corner", 2.0, iemRectangle, {10, 10}, LensPage::page(15, 15)},
      {"next", 2.0, iemRectangle, {11, 10}, LensPage::page(15, 15)},
      {"after", 2.0, iemRectangle, {12, 13}, LensPage::page(16, 16)},
      {"centre", 2.0, iemRectangle, {20, 20}, LensPage::page(20, 20)},
      {"far corner", 2.0, iemRectangle, {29, 29}, LensPage::page(24, 24)},
      {"four times", 4.0, iemRectangle, {10, 29}, LensPage::page(17, 22)},
      // The ellipse lets the page show at the corners of its box, magnified inside.
      {"ellipse corner", 2.0, iemEllipse, {10, 10}, LensPage::page(10, 10)},
      {"ellipse inside", 2.0, iemEllipse, {12, 20}, LensPage::page(16, 20)},
      // Rates below 1 show the page as it is; the lens's own pixels never show.
      {"rate 0", 0.0, iemRectangle, {12, 13}, LensPage::page(12, 13)},
  };
  for (const Case& c : cases) {
    LensPage p;
    p.lens->Magnify.Rate = c.rate;
    p.lens->Magnify.Style = c.style;
    EXPECT_EQ(at(p.s, c.at.x(), c.at.y()), c.expected) << c.name;
  }
  // Outside the lens nothing changes, and without Enabled it is a plain layer again.
  LensPage p;
  EXPECT_EQ(at(p.s, 9, 9), LensPage::page(9, 9));
  EXPECT_EQ(at(p.s, 30, 30), LensPage::page(30, 30));
  p.lens->Magnify.Enabled = false;
  EXPECT_EQ(at(p.s, 20, 20), qRgb(0, 0, 255));
}

TEST(Compositor, AMagnifierTakesTheBackgroundOrTheCanvasBeneathIt) {
  LensPage p;
  p.s.Insert(1, solidLayer(4, 4, clLime, 18, 18));  // beneath the lens, over its centre
  p.s.SetLayersCurrent(2);
  ASSERT_EQ(p.s.Layer(2), p.lens);
  p.lens->Magnify.Source = iemBackgroundLayer;
  EXPECT_EQ(at(p.s, 20, 20), LensPage::page(20, 20));
  p.lens->Magnify.Source = iemCanvas;
  EXPECT_EQ(at(p.s, 20, 20), qRgb(0, 255, 0));
  // The 4 x 4 square (18 .. 21) shows 8 x 8 (16 .. 23).
  EXPECT_EQ(at(p.s, 16, 16), qRgb(0, 255, 0));
  EXPECT_EQ(at(p.s, 23, 23), qRgb(0, 255, 0));
  EXPECT_EQ(at(p.s, 15, 15), LensPage::page(17, 17));
  EXPECT_EQ(at(p.s, 24, 24), LensPage::page(22, 22));
  // The view's cache brings the lens up to date when what lies beneath it changes.
  TLayerCompositor comp(p.s);
  comp.Image(p.s.CanvasRect());
  p.s.Layer(1)->PosX = 30;  // the square leaves the lens's source
  QRect refreshed;
  const QImage& img = comp.Image(p.s.CanvasRect(), &refreshed);
  EXPECT_TRUE(refreshed.contains(p.lens->Rect()));
  EXPECT_EQ(img.pixel(20, 20), LensPage::page(20, 20));
}

// A 24-bit layer without alpha in the normal operation is laid over the row straight; it must
// give what the general path gives for the same pixels with an opaque alpha channel.
TEST(Compositor, PlainLayersComposeAsTheGeneralPath) {
  for (int transparency : {255, 200, 1}) {
    for (bool stretched : {false, true}) {
      for (int step : {1, 3}) {
        SCOPED_TRACE(testing::Message() << transparency << " " << stretched << " " << step);
        TIELayerStack a = makeStack(37, 23, clWhite), b = makeStack(37, 23, clWhite);
        a.Background().AlphaChannel()->Fill(TColor(0x808080));  // a half-transparent backdrop
        b.Background() = a.Background();
        b.Background().Detach();
        TIEBitmap pic(13, 9);
        for (int y = 0; y < 9; ++y)
          for (int x = 0; x < 13; ++x) pic.SetPixel(x, y, TRGB{std::uint8_t(19 * x), std::uint8_t(27 * y), 140});
        for (TIELayerStack* s : {&a, &b}) {
          auto l = std::make_unique<TIEImageLayer>(pic);
          l->Bitmap.Detach();
          if (s == &b) l->Bitmap.AlphaChannel()->Fill(clWhite);  // the general path
          l->PosX = 4;
          l->PosY = 3;
          l->Transparency = transparency;
          if (stretched) {
            l->SetWidth(29);
            l->SetHeight(17);
          }
          s->Add(std::move(l));
        }
        const int w = (37 + step - 1) / step, h = (23 + step - 1) / step;
        QImage ia(w, h, QImage::Format_ARGB32_Premultiplied), ib(ia);
        a.Compose(ia, a.CanvasRect(), 0, 0, step);
        b.Compose(ib, b.CanvasRect(), 0, 0, step);
        EXPECT_EQ(ia, ib);
      }
    }
  }
}

// Merging a magnifier keeps the picture the user sees: the lens's view of the layers that are
// not part of the merge as well.
TEST(Compositor, MergingAMagnifierMergesWhatItShows) {
  struct Case {
    const char* name;
    TIEMagnifySource source;
    int lower;    // 0: into the background; 1: into a clear image layer between
    bool square;  // a lime square beneath the lens, over its centre
  };
  const Case cases[] = {
      {"background into the background", iemBackgroundLayer, 0, false},
      {"background into a layer between", iemBackgroundLayer, 1, false},
      {"canvas into the background, a layer between", iemCanvas, 0, true},
      {"canvas into a layer between", iemCanvas, 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LensPage p;
    p.lens->Magnify.Source = c.source;
    p.lens->Rotate = 30;  // the compositor shows a lens unturned; so does the merge
    if (c.lower == 1) {
      auto clear = solidLayer(40, 40, clBlack);
      clear->Bitmap.AlphaChannel()->Fill(clBlack);
      p.s.Insert(1, std::move(clear));
    }
    if (c.square) p.s.Insert(c.lower + 1, solidLayer(4, 4, clLime, 18, 18));
    const int lens = p.s.LayersCount() - 1;
    ASSERT_EQ(p.s.Layer(lens), p.lens);
    QImage before(40, 40, QImage::Format_ARGB32_Premultiplied), after(before);
    p.s.Compose(before, p.s.CanvasRect());
    ASSERT_TRUE(p.s.Merge(c.lower, lens, true));
    p.s.Compose(after, p.s.CanvasRect());
    EXPECT_EQ(after, before);
    EXPECT_EQ(after.pixel(12, 13), LensPage::page(16, 16));
  }
}

// What an opaque layer covers is not drawn beneath it; beside it the layers beneath still show.
TEST(Compositor, AnOpaqueLayerHidesOnlyWhatItCovers) {
  auto s = makeStack(12, 4, clWhite);
  auto under = solidLayer(8, 4, clRed, 0, 0);
  under->Transparency = 128;
  s.Add(std::move(under));
  s.Add(solidLayer(4, 2, clBlue, 3, 1));  // opaque, over the middle of the red one
  auto over = solidLayer(2, 4, clLime, 4, 0);
  over->Operation = ielMul;
  s.Add(std::move(over));
  const QRgb pink = at(s, 1, 1);
  EXPECT_NE(pink, qRgb(255, 255, 255));
  EXPECT_EQ(at(s, 3, 1), qRgb(0, 0, 255));
  EXPECT_EQ(at(s, 6, 2), qRgb(0, 0, 255));
  EXPECT_EQ(at(s, 7, 1), pink);                  // right of the blue one, red shows again
  EXPECT_EQ(at(s, 3, 0), pink);                  // above it too
  EXPECT_EQ(at(s, 10, 1), qRgb(255, 255, 255));  // beyond the red one
  EXPECT_EQ(at(s, 4, 1), qRgb(0, 0, 0));         // lime times blue, above the opaque one
}
