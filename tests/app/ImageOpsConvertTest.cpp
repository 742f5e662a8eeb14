// The Convert tab: colour depth conversions of the active page.
#include <QSet>

#include "AppFixture.h"
#include "ImageOpsHelpers.h"
#include "imaging/codecs/Codec.h"

using namespace daubery;
using namespace daubery::test;
using namespace ie;

namespace {

// Converts the active page between colour depths and checks that the places that hold or show the
// depth agree. These are the view's bitmap, the view's IO parameters, the parameters and caption
// of the frame in the frame list, and the status panel. A test opens a known picture with
// openPicture(), converts it through a button, a handler or a ConvertPageTo method, and reads
// these places back. Undo, Redo and saving are checked the same way, since picture and depth must
// travel together.
class ConvertTest : public AppTest {
 protected:
  // A 40 x 30 picture: white, with a colourful 20 x 10 block; the bottom-left pixel is white.
  TImageView* openPicture(const QString& name = "picture.png") {
    QImage img(40, 30, QImage::Format_RGB32);
    img.fill(Qt::white);
    // The channels stay inside 0..255 over the block: red 80..232, green 60..168, blue 160..84.
    // None of its pixels is white, so making white transparent leaves the block opaque.
    for (int y = 5; y < 15; ++y)
      for (int x = 10; x < 30; ++x) img.setPixel(x, y, qRgb(x * 8, y * 12, 200 - x * 4));
    const QString path = dir.filePath(name);
    EXPECT_TRUE(img.save(path));
    addFrame(path);
    return view();
  }
  // Looked up anew on each call, so it follows the selection when a test opens another page.
  int frame() const { return form->Frames().ImageMView1->SelectedImage(); }
  // The frame list keeps its own parameters beside the ones in the view's IO(). A conversion has
  // to update both, which is why the tests compare each of them.
  const TIOParams& frameParams() { return form->Frames().ImageMView1->MIO().Params(frame()); }
};

TEST_F(ConvertTest, WithoutAPageEveryConversionDoesNothing) {
  // RunHandler() tells whether the name has a handler, not whether there was work to do, so it
  // gives true even without a page.
  for (const char* h : {"ConvertTo32Bit1Click", "ConvertTo24Bit1Click", "ConvertTo8Bit1Click", "ConvertTo4Bit1Click",
                        "ConvertTo1Bit1Click", "ConvertToGray1Click"})
    EXPECT_TRUE(form->RunHandler(h)) << h;
  form->ConvertPageTo32Bit();
  form->ConvertPageTo1Bit();
  EXPECT_EQ(form->PageCount(), 0);
  EXPECT_TRUE(fake->exceptions.empty());
}

TEST_F(ConvertTest, To32BitMakesTheBottomLeftColourTransparent) {
  TImageView* v = openPicture();
  button("ConvertTo32Bit1")->click();
  const TIEBitmap& b = *v->IEBitmap();
  ASSERT_TRUE(b.HasAlphaChannel());
  // (0,29) is the bottom-left pixel of the 40 x 30 image and (39,0) the opposite corner. Both are
  // white and become transparent, while (15,10) lies in the block and stays opaque.
  EXPECT_EQ(b.Alpha(0, 29), 0);
  EXPECT_EQ(b.Alpha(39, 0), 0);
  EXPECT_EQ(b.Alpha(15, 10), 255);
  EXPECT_EQ(v->BackgroundStyle(), iebsChessboard);
  // The depth is kept as bits per sample times samples: 8 x 4 gives the 32 shown in the texts
  // below.
  EXPECT_EQ(v->IO().Params.BitsPerSample, 8);
  EXPECT_EQ(v->IO().Params.SamplesPerPixel, 4);
  EXPECT_EQ(frameParams().BitsPerSample, 8);
  EXPECT_EQ(frameParams().SamplesPerPixel, 4);
  EXPECT_EQ(form->PanelText(2), "Color: RGBA32-bit");
  EXPECT_EQ(form->Frames().ImageMView1->ImageTopText(frame()), "40 x 30 RGBA 32-Bit");
  EXPECT_TRUE(form->Frames().ImageMView1->IEBitmap(frame()).HasAlphaChannel());
  EXPECT_TRUE(b.Modified);
  EXPECT_EQ(form->PanelText(13), "Modified");
}

TEST_F(ConvertTest, To32BitOfAPaletteOrBlackAndWhitePage) {
  for (void (TForm1::*reduce)() : {&TForm1::ConvertPageTo8Bit, &TForm1::ConvertPageTo1Bit}) {
    // The page count goes into the file name, so the two rounds open p0.png and p1.png, and the
    // second starts from an unreduced picture.
    TImageView* v = openPicture(QString("p%1.png").arg(form->PageCount()));
    (form.get()->*reduce)();
    form->ConvertPageTo32Bit();
    const TIEBitmap& b = *v->IEBitmap();
    ASSERT_TRUE(b.HasAlphaChannel());
    // White survives the reduction to a palette or to black and white, so the bottom-left colour
    // is still found and the opposite corner turns transparent with it.
    EXPECT_EQ(b.Alpha(0, 29), 0);
    EXPECT_EQ(b.Alpha(39, 0), 0);
    EXPECT_EQ(form->Frames().ImageMView1->ImageTopText(frame()), "40 x 30 RGBA 32-Bit");
  }
}

TEST_F(ConvertTest, To24BitAfter32BitDropsTheAlphaWithoutBlending) {
  TImageView* v = openPicture();
  form->ConvertPageTo32Bit();
  button("ConvertTo24Bit1")->click();
  const TIEBitmap& b = *v->IEBitmap();
  EXPECT_FALSE(b.HasAlphaChannel());
  // Going to 32 bits set the alpha to 0 but kept the white beneath it. Blending with a background
  // here would have changed that colour.
  EXPECT_EQ(b.GetColor(0, 29), clWhite);  // the stored colour shows again
  EXPECT_EQ(v->BackgroundStyle(), iebsSolid);
  EXPECT_EQ(form->PanelText(2), "Color: RGB24-bit");
  EXPECT_EQ(form->Frames().ImageMView1->ImageTopText(frame()), "40 x 30 RGB 24-Bit");
  EXPECT_EQ(frameParams().SamplesPerPixel, 3);
}

TEST_F(ConvertTest, PaletteAndBlackAndWhiteConversionsShowTheirDepth) {
  struct Case {
    const char* button;
    int bits, samples;
    const char* status;
    const char* topText;
    TIEPixelFormat format;
    int maxColours;
  };
  // The 4-bit row expects the same pixel format as the 8-bit one: in memory both use ie8p, and
  // what sets them apart is the limit of 16 colours and the 4 in the parameters.
  const Case cases[] = {
      {"ConvertTo8Bit1", 8, 1, "Color: RGB8-bit", "40 x 30 RGB 8-Bit", ie8p, 256},
      {"ConvertTo4Bit1", 4, 1, "Color: RGB4-bit", "40 x 30 RGB 4-Bit", ie8p, 16},
      {"ConvertTo1Bit1", 1, 1, "Color: RGB1-bit", "40 x 30 RGB 1-Bit", ie1g, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    TImageView* v = openPicture(QString(c.button) + ".png");
    form->ConvertPageTo32Bit();  // the alpha channel goes first
    button(c.button)->click();
    const TIEBitmap& b = *v->IEBitmap();
    EXPECT_EQ(b.PixelFormat(), c.format);
    EXPECT_FALSE(b.HasAlphaChannel());
    EXPECT_LE(b.PaletteLength(), c.maxColours);
    // Counts the colours the pixels really show. The palette length checked above bounds the
    // table, not what GetColor() returns.
    QSet<TColor> colours;
    for (int y = 0; y < b.Height(); ++y)
      for (int x = 0; x < b.Width(); ++x) colours.insert(b.GetColor(x, y));
    EXPECT_LE(colours.size(), c.maxColours);
    if (c.format == ie1g)
      for (TColor col : colours) EXPECT_TRUE(col == clBlack || col == clWhite) << std::hex << col;
    EXPECT_EQ(v->IO().Params.BitsPerSample, c.bits);
    EXPECT_EQ(v->IO().Params.SamplesPerPixel, c.samples);
    EXPECT_EQ(frameParams().BitsPerSample, c.bits);
    EXPECT_EQ(frameParams().SamplesPerPixel, c.samples);
    EXPECT_EQ(form->PanelText(2), c.status);
    EXPECT_EQ(form->Frames().ImageMView1->ImageTopText(frame()), c.topText);
    EXPECT_EQ(v->BackgroundStyle(), iebsSolid);
  }
}

TEST_F(ConvertTest, GrayOnA32BitPageKeepsAlphaAndDepthButMakesTheBackgroundSolid) {
  TImageView* v = openPicture();
  form->ConvertPageTo32Bit();
  button("ConvertToGray1")->click();
  const TIEBitmap& b = *v->IEBitmap();
  ASSERT_TRUE(b.HasAlphaChannel());
  EXPECT_EQ(b.Alpha(0, 29), 0);
  const TRGB p = b.GetPixel(15, 10);
  EXPECT_TRUE(p.r == p.g && p.g == p.b);
  // The background turns solid although the alpha channel stays, so the style cannot be used to
  // tell whether a page has transparency.
  EXPECT_EQ(v->BackgroundStyle(), iebsSolid);
  EXPECT_EQ(v->IO().Params.BitDepth(), 32);
  EXPECT_EQ(form->PanelText(2), "Color: RGBA32-bit");
  EXPECT_EQ(form->Frames().ImageMView1->ImageTopText(frame()), "40 x 30 RGBA 32-Bit");
  // The number is 1 because the 32-bit conversion made the one entry that existed before this one.
  EXPECT_EQ(v->Proc().UndoCaptions(0), "Convert to Grayscale 1");
}

TEST_F(ConvertTest, CaptionsUseTheCountBeforeTheEntry) {
  TImageView* v = openPicture();
  form->ConvertTo8Bit1Click();
  EXPECT_EQ(v->Proc().UndoCaptions(0), "Convert to 8-Bit 0");
  EXPECT_EQ(button("Undo1")->toolTip(), "Convert to 8-Bit 0");
  EXPECT_EQ(form->Bar().Undo2->toolTip(), "Convert to 8-Bit 0");
  form->Tint1Click();
  // Tint counts its own entry: the conversion left one, its own makes two. A conversion at this
  // point would have said 1.
  EXPECT_EQ(v->Proc().UndoCaptions(0), "Tint 2");
  struct Case {
    void (TForm1::*method)();
    const char* caption;
  };
  // Two entries exist when the loop starts, and each conversion shows the count it finds and then
  // adds one, hence 2, 3, 4, 5.
  for (const Case& c : {Case{&TForm1::ConvertPageTo32Bit, "Convert to 32-Bit 2"},
                        Case{&TForm1::ConvertPageTo24Bit, "Convert to 24-Bit 3"},
                        Case{&TForm1::ConvertPageTo4Bit, "Convert to 4-Bit 4"},
                        Case{&TForm1::ConvertPageTo1Bit, "Convert to 1-Bit 5"}}) {
    (form.get()->*c.method)();
    EXPECT_EQ(v->Proc().UndoCaptions(0), c.caption);
  }
}

TEST_F(ConvertTest, ConversionsRefreshAllFourUndoButtonsAndKeepRedo) {
  TImageView* v = openPicture();
  form->FlipHorizontal1Click();
  form->Undo1Click();
  // The flip and its Undo leave one entry to redo. The button is then disabled and its hint
  // emptied by hand, so the checks below can pass only if the conversion refreshes it.
  form->Bar().Redo2->setEnabled(false);
  form->Bar().Redo2->setToolTip(QString());
  form->ConvertPageTo24Bit();
  EXPECT_TRUE(form->Bar().Undo2->isEnabled());
  EXPECT_TRUE(button("Undo1")->isEnabled());
  EXPECT_TRUE(form->Bar().Redo2->isEnabled());
  EXPECT_EQ(form->Bar().Redo2->toolTip(), "Flip Horizontally 1");
  EXPECT_EQ(button("Redo1")->toolTip(), "Flip Horizontally 1");
  // The conversion adds an undo entry without emptying the redo list, so the flip can still be
  // redone.
  EXPECT_EQ(v->Proc().RedoCount(), 1);
}

// Undo gives back the image and the depth parameters it had (the view's background style is the
// view's own and stays).
TEST_F(ConvertTest, UndoRestoresTheImageAndItsDepthButNotTheBackground) {
  TImageView* v = openPicture();
  const TIEBitmap before = *v->IEBitmap();
  form->ConvertPageTo32Bit();
  form->Undo1Click();
  EXPECT_TRUE(v->IEBitmap()->SamePixels(before));
  EXPECT_FALSE(v->IEBitmap()->HasAlphaChannel());
  EXPECT_EQ(v->IO().Params.BitDepth(), 24);
  EXPECT_EQ(form->Frames().ImageMView1->ImageTopText(frame()), "40 x 30 RGB 24-Bit");
  // The chessboard set by the 32-bit conversion stays although the restored image has no alpha
  // channel.
  EXPECT_EQ(v->BackgroundStyle(), iebsChessboard);
  EXPECT_FALSE(v->IEBitmap()->Modified);
}

// 8-bit, then 1-bit, Undo, Undo, Redo: the page holds the 256-colour picture again, its
// parameters say 8 bits, and Save writes it with 256 colours, not in black and white.
TEST_F(ConvertTest, UndoAndRedoKeepPictureAndDepthTogether) {
  TImageView* v = openPicture();
  form->ConvertPageTo8Bit();
  // A copy, not a reference: the page's bitmap goes on changing, and this picture is compared
  // after the Undo and Redo steps.
  const TIEBitmap eight = *v->IEBitmap();
  form->ConvertPageTo1Bit();
  // The page goes from 1 bit back to 8 and then to 24. The first Redo returns to 8 bits, and the
  // second, at the end of the test, to 1.
  form->Undo1Click();
  form->Undo1Click();
  EXPECT_EQ(v->IO().Params.BitDepth(), 24);
  form->Redo1Click();
  EXPECT_TRUE(v->IEBitmap()->SamePixels(eight));
  EXPECT_EQ(v->IO().Params.BitsPerSample, 8);
  EXPECT_EQ(v->IO().Params.SamplesPerPixel, 1);
  EXPECT_EQ(form->Frames().ImageMView1->ImageTopText(frame()), "40 x 30 RGB 8-Bit");
  const QString out = dir.filePath("redone.png");
  v->IO().SaveToFile(out);
  TIEBitmap back;
  TIOParams p;
  LoadImageFile(out, back, p);
  EXPECT_EQ(p.BitDepth(), 8);
  EXPECT_TRUE(back.ConvertedTo(ie24RGB).SamePixels(eight.ConvertedTo(ie24RGB)));
  form->Redo1Click();
  EXPECT_EQ(v->IEBitmap()->PixelFormat(), ie1g);
  EXPECT_EQ(v->IO().Params.BitDepth(), 1);
}

TEST_F(ConvertTest, ConversionOfTheSecondPageLeavesTheFirstFrameAlone) {
  openPicture("a.png");
  TImageView* second = openPicture("b.png");
  // Opening the second picture selects its frame, so the conversion below works on index 1 and
  // index 0 serves as the untouched control.
  ASSERT_EQ(frame(), 1);
  form->ConvertPageTo1Bit();
  EXPECT_EQ(form->Frames().ImageMView1->ImageTopText(1), "40 x 30 RGB 1-Bit");
  EXPECT_EQ(form->Frames().ImageMView1->ImageTopText(0), "40 x 30 RGB 24-Bit");
  EXPECT_EQ(form->Frames().ImageMView1->MIO().Params(0).BitDepth(), 24);
  EXPECT_EQ(form->ViewOfPage(0)->IO().Params.BitDepth(), 24);
  EXPECT_EQ(second->IEBitmap()->PixelFormat(), ie1g);
  EXPECT_EQ(form->Frames().ImageMView1->IEBitmap(1).PixelFormat(), ie1g);
}

TEST_F(ConvertTest, AConvertedPageSavesAtItsNewDepth) {
  TImageView* v = openPicture();
  form->ConvertPageTo8Bit();
  const QString out = dir.filePath("out.png");
  v->IO().SaveToFile(out);
  TIEBitmap back;
  TIOParams p;
  LoadImageFile(out, back, p);
  EXPECT_EQ(p.BitDepth(), 8);
  // The loaded bitmap may use another pixel format than the page, so equal colours after
  // conversion to 24 bits also count as a match.
  EXPECT_TRUE(back.SamePixels(*v->IEBitmap()) ||
              back.ConvertedTo(ie24RGB).SamePixels(v->IEBitmap()->ConvertedTo(ie24RGB)));
}

}  // namespace
