// The New Image dialog: designed choices, the recomputation and the switch with the colour box.
#include <QAbstractButton>
#include <QButtonGroup>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include "DialogFixture.h"
#include "dialogs/NewImage.h"
#include "platform/FakeServices.h"
#include "widgets/controls/ToggleSwitch.h"

using namespace daubery;
using namespace daubery::test;
using namespace ie;

namespace {

// Drives the dialog through its public widgets and reads the outcome from its fields and status
// text. Each test gets a fresh dialog on fake services, so no choice carries over from one test to
// the next. Choices set by code are followed by a click or a Recompute before the results are
// read.
class NewImageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ensureApp();
    fake = std::make_unique<FakeServices>(dir.path());
    fake->screen = QSize(1920, 1080);
    d = std::make_unique<TFormNewImage>(fake.get());
  }
  // Members are destroyed in reverse order: the dialog goes before the services it was given, and
  // those before their folder.
  QTemporaryDir dir;
  std::unique_ptr<FakeServices> fake;
  std::unique_ptr<TFormNewImage> d;
};

TEST_F(NewImageTest, DesignedChoicesAndOkGiveTheScreenSize) {
  EXPECT_EQ(d->windowTitle(), "New Image Color Depth, Background Color, File Type and Dimensions");
  EXPECT_EQ(d->ColorDepth1ItemIndex(), 1);
  // Size item 9 is checked from the start, yet the fields hold 16 x 16 until OK puts the screen
  // size in.
  EXPECT_EQ(d->DimensionItems->checkedId(), 9);
  EXPECT_EQ(d->Status1->text(), "24-bit (16 million colors) White PNG 16 x 16");
  EXPECT_EQ(d->AImageWidth, 16);
  EXPECT_EQ(d->AFileTypeStr, "Portable Network Graphics");
  d->OKBtn->click();
  EXPECT_EQ(d->result(), mrOk);
  EXPECT_EQ(d->AImageWidth, 1920);
  EXPECT_EQ(d->Width1->text(), "1920");
  EXPECT_EQ(d->Height1->text(), "1080");
  EXPECT_EQ(d->Status1->text(), "24-bit (16 million colors) Portable network graphics file 1,920 x 1,080 pixels White");
}

TEST_F(NewImageTest, DepthsSizesAndFileTypes) {
  const struct {
    int depthItem, sizeItem, fileItem;
    int bits, bps, spp, w, h;
    bool editable;
    const char* status;
  } cases[] = {
      {0, 0, 0, 32, 8, 4, 16, 16, false, "24-bit with alpha channel Gif image file 16 x 16 pixels White"},
      {4, 4, 7, 1, 1, 1, 64, 64, true, "1-bit (Monochrome) TIFF bitmap file 64 x 64 pixels White"},
      {3, 8, 2, 4, 4, 1, 1024, 768, true, "4-bit (16 colors) Windows bitmap file 1,024 x 768 pixels White"},
      {2, 7, 1, 8, 8, 1, 256, 256, false, "8-bit (256 colors) Jpeg bitmap file 256 x 256 pixels White"},
  };
  // All rows run on one dialog, so each also checks that nothing of the row before it sticks. In
  // each row bits = bps * spp, as in 32 = 8 * 4.
  for (const auto& c : cases) {
    d->ColorDepth1Items->button(c.depthItem)->setChecked(true);
    d->FileType1->setCurrentIndex(c.fileItem);
    // Clicked last, when depth and file type are already set, so the checks below see all three
    // choices together.
    d->DimensionItems->button(c.sizeItem)->click();
    EXPECT_EQ(d->ABitDepth, c.bits);
    EXPECT_EQ(d->ABitsPerSample, c.bps);
    EXPECT_EQ(d->ASamplesPerPixel, c.spp);
    EXPECT_EQ(d->AImageWidth, c.w);
    EXPECT_EQ(d->AImageHeight, c.h);
    EXPECT_EQ(d->UpDown1->isEnabled(), c.editable);
    // The field has no thousands separator: "1024" here, but "1,024" in the status text.
    EXPECT_EQ(d->Width1->text(), QString::number(std::max(10, c.w)));
    EXPECT_EQ(d->Status1->text(), c.status);
  }
  // TGA leaves the type as it was.
  d->FileType1->setCurrentIndex(8);
  // The last row chose Jpeg, so the extension must still be .jpg.
  d->Recompute();
  EXPECT_EQ(d->AFileExt, ".jpg");
}

TEST_F(NewImageTest, SwitchAndColourBoxFollowEachOther) {
  d->ToggleSwitch1->click();
  EXPECT_EQ(d->ColorBox1->Selected(), clBlack);
  EXPECT_EQ(d->ToggleSwitch1->text(), "Black");
  d->Recompute();
  EXPECT_TRUE(d->Status1->text().endsWith(" Black"));
  d->ColorBox1->SetSelected(clWhite);
  d->Recompute();
  EXPECT_EQ(d->ToggleSwitch1->State(), tssOn);
  d->ColorBox1->SetSelected(clRed);
  d->Recompute();
  EXPECT_EQ(d->ToggleSwitch1->State(), tssOn);  // other colours leave it
  EXPECT_TRUE(d->Status1->text().endsWith(" Red"));
  // A colour without a name is shown in hex with red in the lowest byte: 1, 2, 3 gives $030201.
  d->ColorBox1->SetSelected(RGBColor(1, 2, 3));
  d->Recompute();
  EXPECT_TRUE(d->Status1->text().endsWith(" $030201"));
}

}  // namespace
