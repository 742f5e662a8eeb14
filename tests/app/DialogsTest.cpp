// The window's dialog commands: Resample and Resize with their undo captions and refreshes.
#include <QAbstractButton>
#include <QButtonGroup>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <algorithm>

#include "AppFixture.h"
#include "dialogs/CurvesDialog.h"
#include "dialogs/NewImage.h"
#include "dialogs/ResampleDialog.h"
#include "imaging/layers/LayerKinds.h"
#include "widgets/ColorCurve.h"

using namespace daubery;
using namespace daubery::test;
using namespace ie;

namespace {

class DialogsTest : public AppTest {
 protected:
  void openPage(int w = 64, int h = 48) { addFrame(writeImage("page.png", w, h)); }
};

// No page is open here, so both commands have to return before they ask for a dialog. The fake
// records its calls by name, which lets the absence of showModal be checked.
TEST_F(DialogsTest, NoDocumentNoDialog) {
  form->Resample1Click();
  form->Resize1Click();
  EXPECT_TRUE(
      std::none_of(fake->calls.begin(), fake->calls.end(), [](const QString& c) { return c.startsWith("showModal"); }));
}

TEST_F(DialogsTest, ATextLayerOpensNoDialog) {
  openPage();
  auto text = std::make_unique<TIETextLayer>();
  text->SetWidth(8);
  text->SetHeight(8);
  view()->LayersStack().Add(std::move(text));
  // The commands look at the current layer, so the test means something only if the added text
  // layer has become current.
  ASSERT_EQ(view()->CurrentLayer()->Kind(), ielkText);
  form->Resample1Click();
  form->Resize1Click();
  EXPECT_TRUE(
      std::none_of(fake->calls.begin(), fake->calls.end(), [](const QString& c) { return c.startsWith("showModal"); }));
}

// Ok without any change still counts as an application: the size stays at 64, yet an undo entry is
// made and the picture is marked as modified.
TEST_F(DialogsTest, OkAtOnceResamplesToItsOwnSizeWithAnUndoEntry) {
  openPage();
  for (const char* handler : {"Resample1Click", "Resize1Click"}) {
    SCOPED_TRACE(handler);
    // Read anew in each pass because the undo list grows over both commands. The first pass
    // expects the caption "Resample 1", the second "Resize 2".
    const int before = view()->Proc().UndoCount();
    // Cleared so that the flag found afterwards can only come from the command.
    view()->IEBitmap()->Modified = false;
    // The script plays the user: it runs in place of the modal loop and its return value is the
    // dialog's result. It has to be queued before the command runs.
    fake->dialogScripts.push_back([](QDialog&) { return int(mrOk); });
    ASSERT_TRUE(form->RunHandler(handler));
    EXPECT_EQ(view()->Proc().UndoCount(), before + 1);
    const QString prefix = QString(handler).startsWith("Resample") ? "Resample " : "Resize ";
    EXPECT_EQ(view()->Proc().UndoCaptions(0), prefix + QString::number(before + 1));
    EXPECT_TRUE(view()->IEBitmap()->Modified);
    EXPECT_EQ(view()->IEBitmap()->Width(), 64);
  }
}

TEST_F(DialogsTest, PopularSizeThenOkResizesTheDocumentAndItsFrame) {
  openPage();
  fake->dialogScripts.push_back([](QDialog& d) {
    auto& r = static_cast<TFormResample&>(d);
    r.ComboBoxResampleFilter1->setCurrentIndex(5);
    r.RadioGroup1Items->button(1)->click();  // 320 x 240, previewed at once
    return int(mrOk);
  });
  form->Resample1Click();
  EXPECT_EQ(view()->IEBitmap()->Width(), 320);
  EXPECT_EQ(view()->IEBitmap()->Height(), 240);
  // The new size has to reach the view's parameters, the frame's parameters and the frame's
  // caption as well as the bitmap, or the window would show the old size in places.
  EXPECT_EQ(view()->IO().Params.Width, 320);
  EXPECT_EQ(form->Frames().ImageMView1->MIO().Params(0).Width, 320);
  EXPECT_TRUE(form->Frames().ImageMView1->ImageTopText(0).startsWith("320 x 240"));
  EXPECT_TRUE(form->Control("Undo1")->isEnabled());
}

TEST_F(DialogsTest, OkOnALargeImageTakesTheFullSizeOfTheResult) {
  openPage(2500, 40);
  fake->dialogScripts.push_back([](QDialog& d) {
    auto& r = static_cast<TFormResize&>(d);
    // At 2500 pixels wide the dialog works on a reduced copy. Ok must still deliver 2600 x 50 in
    // full, not the size of the preview.
    EXPECT_TRUE(r.Reduced());
    r.Width1->SetPosition(2600);
    r.Height1->SetPosition(50);
    r.Preview1->click();
    return int(mrOk);
  });
  form->Resize1Click();
  EXPECT_EQ(view()->IEBitmap()->Width(), 2600);
  EXPECT_EQ(view()->IEBitmap()->Height(), 50);
}

TEST_F(DialogsTest, ApplyThenOkChangesTheDocumentOnce) {
  openPage();
  fake->dialogScripts.push_back([](QDialog& d) {
    auto& r = static_cast<TFormResize&>(d);
    r.Width1->SetPosition(100);
    r.Height1->SetPosition(50);
    // The preview comes before Apply, which commits the change to the document. The Ok that
    // follows must then add nothing, so one undo entry is expected.
    r.Preview1->click();
    r.Apply1->click();
    return int(mrOk);
  });
  form->Resize1Click();
  EXPECT_EQ(view()->IEBitmap()->Width(), 100);
  EXPECT_EQ(view()->Proc().UndoCount(), 1);
  // The entry made by Apply has no caption, unlike the numbered one that a plain Ok makes.
  EXPECT_TRUE(view()->Proc().UndoCaptions(0).isEmpty());
  EXPECT_EQ(form->PanelText(2), "Dimensions: 100 pixels x 50 pixels");
}

TEST_F(DialogsTest, CancelLeavesDocumentAndUndoAlone) {
  openPage();
  fake->dialogScripts.push_back([](QDialog& d) {
    // This click already previews the new size inside the dialog, so Cancel has something to
    // discard.
    static_cast<TFormResample&>(d).RadioGroup1Items->button(3)->click();
    return int(mrCancel);
  });
  form->Resample1Click();
  EXPECT_EQ(view()->IEBitmap()->Width(), 64);
  EXPECT_EQ(view()->Proc().UndoCount(), 0);
}

}  // namespace

namespace {

// New Image: the page, its frame and the converted depth.
TEST_F(DialogsTest, NewImageAtOnceIsScreenSizedWhiteAndUntitled) {
  // The default size of a new image is taken from this screen size, so it is set before the
  // command runs.
  fake->screen = QSize(800, 600);
  fake->dialogScripts.push_back([](QDialog& d) {
    // Clicks the real button and returns the dialog's own result, so the button's wiring is tested
    // too, which a script returning mrOk would bypass.
    static_cast<TFormNewImage&>(d).OKBtn->click();
    return d.result();
  });
  form->New1Click();
  ASSERT_EQ(form->PageCount(), 1);
  ASSERT_NE(view(), nullptr);
  EXPECT_EQ(view()->IEBitmap()->Width(), 800);
  EXPECT_EQ(view()->IEBitmap()->Height(), 600);
  EXPECT_EQ(view()->IEBitmap()->GetColor(5, 5), clWhite);
  EXPECT_TRUE(view()->IEBitmap()->Modified);
  EXPECT_EQ(form->AFilename, fake->desktopFolder() + "Untitled.png");
  EXPECT_EQ(form->windowTitle(), "Daubery- " + form->AFilename);
  EXPECT_EQ(form->Docs().PageControl1->tabText(0), "Untitled.png");
  EXPECT_EQ(form->Frames().ImageMView1->ImageTopText(0), "800 x 600 RGB 24-Bit");
  EXPECT_EQ(form->Frames().ImageMView1->ImageBottomText(0), "Frame 1");
  EXPECT_EQ(view()->Proc().UndoLimit(), 20);
}

TEST_F(DialogsTest, NewImageDepths) {
  // The item is a button id and does not follow the depth: 4 is 1-bit, 0 is 32-bit and 2 is 8-bit.
  // A 32-bit image keeps the pixel format ie24RGB and holds its alpha separately, hence the extra
  // check for an alpha channel below.
  const struct {
    int item;
    TIEPixelFormat pf;
    const char* text;
  } cases[] = {{4, ie1g, "64 x 64 RGB 1-Bit"}, {0, ie24RGB, "64 x 64 RGBA 32-Bit"}, {2, ie8p, "64 x 64 RGB 8-Bit"}};
  for (const auto& c : cases) {
    // Capturing the case by reference is fine because the script runs inside New1Click, within the
    // same pass of the loop.
    fake->dialogScripts.push_back([&](QDialog& d) {
      auto& n = static_cast<TFormNewImage&>(d);
      n.ColorDepth1Items->button(c.item)->setChecked(true);
      n.DimensionItems->button(4)->click();
      n.OKBtn->click();
      return d.result();
    });
    form->New1Click();
    // Pages pile up over the cases, so the newest frame is the last one.
    const int k = form->PageCount() - 1;
    EXPECT_EQ(form->Frames().ImageMView1->ImageTopText(k), c.text);
    EXPECT_EQ(view()->IEBitmap()->PixelFormat(), c.pf);
    if (c.item == 0) EXPECT_TRUE(view()->IEBitmap()->HasAlphaChannel());
  }
}

TEST_F(DialogsTest, NewImageCancelCreatesNothing) {
  fake->dialogScripts.push_back([](QDialog& d) {
    static_cast<TFormNewImage&>(d).CancelBtn->click();
    return d.result();
  });
  form->New1Click();
  EXPECT_EQ(form->PageCount(), 0);
  EXPECT_EQ(form->Frames().ImageMView1->ImageCount(), 0);
}

}  // namespace

namespace {

// Curves: Ok applies unless Apply did; each Apply is one more application.
TEST_F(DialogsTest, CurvesOkAndApply) {
  form->Curves1Click();  // no document: nothing
  EXPECT_TRUE(
      std::none_of(fake->calls.begin(), fake->calls.end(), [](const QString& c) { return c.startsWith("showModal"); }));
  openPage();
  // A copy by value, so later edits of the page leave it as the reference for the comparisons
  // below.
  const TIEBitmap original = *view()->IEBitmap();
  view()->IEBitmap()->Modified = false;
  // Untouched curves change no pixel, but Ok still makes an undo entry and sets Modified.
  fake->dialogScripts.push_back([](QDialog&) { return int(mrOk); });
  form->Curves1Click();
  EXPECT_EQ(view()->Proc().UndoCount(), 1);
  EXPECT_EQ(view()->Proc().UndoCaptions(0), "ColorCurve 1");
  EXPECT_TRUE(view()->IEBitmap()->Modified);
  EXPECT_TRUE(view()->IEBitmap()->SamePixels(original));
  // Negative curve: Apply once, then Ok: applied once.
  fake->dialogScripts.push_back([](QDialog& d) {
    auto& c = static_cast<TFormCurves&>(d);
    // The line from (0, 255) to (255, 0) maps v to 255 - v, so 200 becomes 55. If Ok applied it
    // again after Apply, the page would be back at its original values and the pixel check below
    // would fail.
    c.IEColorCurve1->Curves().curves[ieccRGB] = {{0, 255}, {255, 0}};
    c.Apply1->click();
    return int(mrOk);
  });
  form->Curves1Click();
  EXPECT_EQ(view()->Proc().UndoCount(), 2);
  EXPECT_EQ(view()->IEBitmap()->GetPixel(1, 1).r, 255 - original.GetPixel(1, 1).r);
  // Apply, then Cancel keeps the applied curves.
  fake->dialogScripts.push_back([](QDialog& d) {
    auto& c = static_cast<TFormCurves&>(d);
    // The page is still negative from the step before, and a second negative restores it: 255 -
    // (255 - v) = v. Matching the original therefore shows that Cancel did not take back what
    // Apply did.
    c.IEColorCurve1->Curves().curves[ieccRGB] = {{0, 255}, {255, 0}};
    c.Apply1->click();
    return int(mrCancel);
  });
  form->Curves1Click();
  EXPECT_TRUE(view()->IEBitmap()->SamePixels(original));
  EXPECT_EQ(view()->Proc().UndoCount(), 3);
}

}  // namespace
