// Screen capture: the desktop, the foreground window and its client area become new pages with
// their proposed names on the desktop; the window steps aside for the grab and comes back.
#include <QApplication>
#include <QEvent>
#include <QTabWidget>

#include "AppFixture.h"
#include "colors/Texts.h"

using namespace daubery;
using namespace daubery::test;
using namespace ie;

namespace {

// Records the window's states as they change.
class StateLog : public QObject {
 public:
  // Qt drops the filter by itself when the log is destroyed, so each log covers just its own
  // scope.
  explicit StateLog(QWidget* w) : w_(w) { w->installEventFilter(this); }
  std::vector<Qt::WindowStates> states;
  // Qt sends this event after the state has changed, so the window is asked for its new state. The
  // mask drops other flags, so a plain window is logged as Qt::WindowNoState. Returning false lets
  // the window handle the event as usual.
  bool eventFilter(QObject*, QEvent* e) override {
    // A minimised window may keep its maximised mark for when it is restored.
    if (e->type() == QEvent::WindowStateChange)
      states.push_back(w_->isMinimized() ? Qt::WindowMinimized
                                         : w_->windowState() & (Qt::WindowMinimized | Qt::WindowMaximized));
    return false;
  }

 private:
  // Not owned; the window has to outlive the log.
  QWidget* w_;
};

// The odd pixel in the last corner shows up a grab that was cropped or flipped, and its three
// different channel values show up swapped colours. Both sizes must be at least 1.
QImage picture(int w, int h, QColor c) {
  QImage img(w, h, QImage::Format_RGB32);
  img.fill(c);
  img.setPixelColor(w - 1, h - 1, QColor(1, 2, 3));
  return img;
}

class CaptureTest : public AppTest {
 protected:
  // The base set-up creates the fake, so it has to run first. The three pictures differ in size
  // and colour, which tells a test which grab a page came from.
  void SetUp() override {
    AppTest::SetUp();
    fake->desktopImage = picture(64, 48, QColor(10, 200, 30));
    fake->windowImage = picture(40, 30, QColor(200, 10, 30));
    fake->clientImage = picture(36, 22, QColor(30, 10, 200));
  }
  int pages() { return form->Docs().PageControl1->count(); }
  int frames() { return form->Frames().ImageMView1->ImageCount(); }
};

struct CaptureCase {
  const char* handler;
  const char* grab;  // the call the fake records
  // A pointer to member, so the table can name a picture before it is read from the fake of the
  // running test.
  QImage FakeServices::*image;
  // The start of the proposed file name, with its trailing space; the page number and ".jpg"
  // follow.
  const char* word;
  const char* layer;
};

TEST_F(CaptureTest, EachCommandMakesANamedPageAndFrame) {
  const CaptureCase cases[] = {
      {"Desktop1Click", "grabDesktop", &FakeServices::desktopImage, "Desktop Capture ", "Desktop Capture"},
      {"ForegroundWindow1Click", "grabActiveWindow:window", &FakeServices::windowImage, "Capture ", "Capture"},
      {"ForegroundWindowClient1Click", "grabActiveWindow:client", &FakeServices::clientImage, "Capture ", "Capture"},
  };
  addFrame(writeImage("a.png", 8, 8));
  addFrame(writeImage("b.png", 8, 8));
  // Two pages are open already, so the captures are numbered 3, 4 and 5: "Desktop Capture 3.jpg",
  // "Capture 4.jpg", "Capture 5.jpg".
  int n = 2;
  for (const CaptureCase& c : cases) {
    SCOPED_TRACE(c.handler);
    // The searches below stop at the first match, so a pause recorded for the previous command
    // would satisfy the order check.
    fake->clearRecord();
    const QImage& shot = (*fake).*c.image;
    ASSERT_TRUE(form->RunHandler(c.handler));
    ++n;
    EXPECT_TRUE(fake->exceptions.empty());
    // The window was out of the way for half a second before the grab.
    const auto pause = std::find(fake->calls.begin(), fake->calls.end(), "pause:500");
    const auto grab = std::find(fake->calls.begin(), fake->calls.end(), c.grab);
    // Without this the order check could pass with no grab at all. A missing pause needs no check
    // of its own: it gives end(), which is not before the grab.
    ASSERT_NE(grab, fake->calls.end());
    EXPECT_LT(pause, grab);
    EXPECT_EQ(fake->pausedMilliseconds, 500);

    // These two stop the test on a wrong count, because the checks below index the last page and
    // frame with n - 1.
    ASSERT_EQ(pages(), n);
    ASSERT_EQ(frames(), n);
    EXPECT_EQ(form->Docs().PageControl1->currentIndex(), n - 1);
    EXPECT_EQ(form->Frames().ImageMView1->SelectedImage(), n - 1);
    TImageView* v = view();
    ASSERT_NE(v, nullptr);
    ASSERT_EQ(v->IEBitmap()->Width(), shot.width());
    ASSERT_EQ(v->IEBitmap()->Height(), shot.height());
    EXPECT_EQ(v->IEBitmap()->PixelFormat(), ie24RGB);
    EXPECT_FALSE(v->IEBitmap()->HasAlphaChannel());
    const TRGB corner = v->IEBitmap()->GetPixel(shot.width() - 1, shot.height() - 1);
    EXPECT_EQ(QColor(corner.r, corner.g, corner.b), QColor(1, 2, 3));
    const TRGB inside = v->IEBitmap()->GetPixel(1, 1);
    EXPECT_EQ(QColor(inside.r, inside.g, inside.b), shot.pixelColor(1, 1));
    EXPECT_EQ(v->CurrentLayer()->Name, c.layer);
    EXPECT_EQ(v->LayersCount(), 1);

    const QString name = c.word + QString::number(n) + ".jpg";
    const TIOParams& p = v->IO().Params;
    // The folder and the name are joined as they are, with no separator added.
    EXPECT_EQ(p.FileName, fake->desktop + name);
    EXPECT_EQ(p.Width, shot.width());
    EXPECT_EQ(p.Height, shot.height());
    EXPECT_EQ(p.BitsPerSample, 8);
    EXPECT_EQ(p.SamplesPerPixel, 3);
    const QString size = IntToStrGrouped(shot.width()) + " x " + IntToStrGrouped(shot.height());
    EXPECT_EQ(form->Frames().ImageMView1->ImageTopText(n - 1), size + " RGB 24-Bit");
    EXPECT_EQ(form->Frames().ImageMView1->ImageBottomText(n - 1), name);
    EXPECT_EQ(form->Frames().ImageMView1->MIO().Params(n - 1).Width, shot.width());
    EXPECT_EQ(form->Frames().ImageMView1->MIO().Params(n - 1).Height, shot.height());
    // The frame holds the picture too.
    const TRGB framed = form->Frames().ImageMView1->IEBitmap(n - 1).GetPixel(1, 1);
    EXPECT_EQ(QColor(framed.r, framed.g, framed.b), shot.pixelColor(1, 1));
    // The frame has no file of its own, so the page is captioned as such a frame is.
    EXPECT_EQ(form->Docs().PageControl1->tabText(n - 1), " " + size + " RGB 24-Bit");
    EXPECT_TRUE(v->IEBitmap()->Modified);
    EXPECT_EQ(form->PanelText(13), "Modified");
    // A capture counts as modified from the start, yet there is no step to undo.
    EXPECT_FALSE(button("Undo1")->isEnabled());
    // The earlier pages are untouched.
    EXPECT_EQ(form->ViewOfPage(0)->IEBitmap()->Width(), 8);
  }
}

// The number is the new page's position and not a running counter. Two captures give 2; after one
// is closed, the next is 2 again, although it is of the other kind.
TEST_F(CaptureTest, TheNumberCountsTheOpenPages) {
  ASSERT_TRUE(form->RunHandler("Desktop1Click"));
  ASSERT_TRUE(form->RunHandler("Desktop1Click"));
  EXPECT_EQ(view()->IO().Params.FileName, fake->desktop + "Desktop Capture 2.jpg");
  fake->messageAnswers.push_back(mrNo);  // do not save on closing
  form->Close1Click();
  ASSERT_EQ(pages(), 1);
  ASSERT_TRUE(form->RunHandler("ForegroundWindow1Click"));
  EXPECT_EQ(view()->IO().Params.FileName, fake->desktop + "Capture 2.jpg");
}

TEST_F(CaptureTest, TheWindowComesBackAsItWas) {
  struct Case {
    const char* handler;
    bool maximized;
    std::vector<Qt::WindowStates> states;  // from minimised on
  };
  const Case cases[] = {
      {"Desktop1Click", false, {Qt::WindowMinimized, Qt::WindowNoState}},
      {"Desktop1Click", true, {Qt::WindowMinimized, Qt::WindowMaximized}},
      {"ForegroundWindow1Click", false, {Qt::WindowMinimized, Qt::WindowNoState}},
      // The foreground window command passes through the normal state.
      {"ForegroundWindow1Click", true, {Qt::WindowMinimized, Qt::WindowNoState, Qt::WindowMaximized}},
      {"ForegroundWindowClient1Click", true, {Qt::WindowMinimized, Qt::WindowMaximized}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.handler) + (c.maximized ? " maximised" : " normal"));
    if (c.maximized)
      form->showMaximized();
    else
      form->showNormal();
    // The starting state has to settle before the log is installed, or its own change would be
    // recorded as the command's.
    QApplication::processEvents();
    StateLog log(form.get());
    ASSERT_TRUE(form->RunHandler(c.handler));
    // The whole sequence is compared, so an extra, repeated or missing state change fails too.
    EXPECT_EQ(log.states, c.states);
    EXPECT_EQ(form->isMaximized(), c.maximized);
    // Checked separately because a minimised window can still carry the maximised mark.
    EXPECT_FALSE(form->isMinimized());
  }
}

TEST_F(CaptureTest, FitShowsTheWholeCaptureAndOffShowsItAtFullSize) {
  // Larger than the 1511 x 795 window, so fitting it needs a zoom below 100.
  fake->desktopImage = picture(3000, 2000, Qt::white);
  ASSERT_EQ(form->Bar().Fit1->State(), tssOn);
  ASSERT_TRUE(form->RunHandler("Desktop1Click"));
  EXPECT_NEAR(view()->Zoom(), view()->GetIdealZoom(), 0.01);
  EXPECT_LT(view()->Zoom(), 100);
  // The switch is turned off before the second capture, whose new page is then the active view.
  form->Bar().Fit1->SetState(tssOff);
  ASSERT_TRUE(form->RunHandler("Desktop1Click"));
  EXPECT_DOUBLE_EQ(view()->Zoom(), 100);
}

TEST_F(CaptureTest, AGrabThatGivesNothingLeavesNoPageAndTheWindowReturns) {
  struct Case {
    const char* name;
    QString grabError;
    bool desktopUnknown;
  };
  const Case cases[] = {
      {"cancelled by the user", {}, false},
      {"no way to grab the screen", "The screen cannot be captured.", false},
      {"no desktop folder", {}, true},
  };
  addFrame(writeImage("a.png", 8, 8));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fake->clearRecord();
    // Only the cancelled case gets a null image. The other two get a valid picture, so what stops
    // them is the error or the unknown folder and not an empty grab.
    fake->desktopImage = c.grabError.isEmpty() && !c.desktopUnknown ? QImage() : picture(10, 10, Qt::red);
    fake->grabError = c.grabError;
    // Both failure settings are assigned on every pass, so none carries over from the case before.
    fake->failDesktop = c.desktopUnknown;
    form->showMaximized();
    QApplication::processEvents();
    // The handler counts as run even when the grab fails; the failure shows in the fake's
    // exceptions.
    ASSERT_TRUE(form->RunHandler("Desktop1Click"));
    EXPECT_EQ(pages(), 1);
    EXPECT_EQ(frames(), 1);
    EXPECT_TRUE(form->isMaximized());
    // The page opened before the loop, 8 pixels wide, is still the active one.
    EXPECT_EQ(view()->IEBitmap()->Width(), 8);
    if (!c.grabError.isEmpty()) {
      ASSERT_EQ(fake->exceptions.size(), 1u);
      EXPECT_EQ(fake->exceptions[0], c.grabError);
    } else if (c.desktopUnknown) {
      ASSERT_EQ(fake->exceptions.size(), 1u);
      EXPECT_EQ(fake->exceptions[0], "Could not find Desktop folder location.");
    } else {
      // Cancelling is not an error, so nothing is reported.
      EXPECT_TRUE(fake->exceptions.empty());
    }
  }
}

}  // namespace
