// The window's dialog commands: Resample and Resize with their undo captions and refreshes.
#include <QAbstractButton>
#include <QButtonGroup>
#include <QComboBox>
#include <QPushButton>
#include <algorithm>

#include "AppFixture.h"
#include "dialogs/ResampleDialog.h"

using namespace daubery;
using namespace daubery::test;
using namespace ie;

namespace {

class DialogsTest : public AppTest {
 protected:
  void openPage(int w = 64, int h = 48) { addFrame(writeImage("page.png", w, h)); }
};

TEST_F(DialogsTest, NoDocumentNoDialog) {
  form->Resample1Click();
  form->Resize1Click();
  EXPECT_TRUE(
      std::none_of(fake->calls.begin(), fake->calls.end(), [](const QString& c) { return c.startsWith("showModal"); }));
}

TEST_F(DialogsTest, OkAtOnceResamplesToItsOwnSizeWithAnUndoEntry) {
  openPage();
  for (const char* handler : {"Resample1Click", "Resize1Click"}) {
    SCOPED_TRACE(handler);
    const int before = view()->Proc().UndoCount();
    view()->IEBitmap()->Modified = false;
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
  EXPECT_EQ(view()->IO().Params.Width, 320);
  EXPECT_EQ(form->ImageMView1->MIO().Params(0).Width, 320);
  EXPECT_TRUE(form->ImageMView1->ImageTopText(0).startsWith("320 x 240"));
  EXPECT_TRUE(form->Control("Undo1")->isEnabled());
}

TEST_F(DialogsTest, ApplyThenOkChangesTheDocumentOnce) {
  openPage();
  fake->dialogScripts.push_back([](QDialog& d) {
    auto& r = static_cast<TFormResize&>(d);
    r.Width1->SetPosition(100);
    r.Height1->SetPosition(50);
    r.Preview1->click();
    r.Apply1->click();
    return int(mrOk);
  });
  form->Resize1Click();
  EXPECT_EQ(view()->IEBitmap()->Width(), 100);
  EXPECT_EQ(view()->Proc().UndoCount(), 1);
  EXPECT_TRUE(view()->Proc().UndoCaptions(0).isEmpty());
  EXPECT_EQ(form->PanelText(2), "Dimensions: 100 pixels x 50 pixels");
}

TEST_F(DialogsTest, CancelLeavesDocumentAndUndoAlone) {
  openPage();
  fake->dialogScripts.push_back([](QDialog& d) {
    static_cast<TFormResample&>(d).RadioGroup1Items->button(3)->click();
    return int(mrCancel);
  });
  form->Resample1Click();
  EXPECT_EQ(view()->IEBitmap()->Width(), 64);
  EXPECT_EQ(view()->Proc().UndoCount(), 0);
}

}  // namespace
