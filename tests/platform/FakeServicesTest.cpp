#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include "platform/FakeServices.h"

using namespace daubery;

class FakeServicesTest : public ::testing::Test {
 protected:
  QTemporaryDir tmp;
  // Must follow tmp, because members are initialised in declaration order and this one reads
  // tmp.path().
  FakeServices fake{tmp.path()};
};

TEST_F(FakeServicesTest, AnswersComeInOrderThenDefaultToCancel) {
  fake.openAnswers = {"/tmp/a.png", "/tmp/b.png"};
  fake.messageAnswers = {mrYes};
  fake.inputAnswers = {QString("typed")};
  fake.colorAnswers = {ie::clRed};
  fake.taskAnswers = {TaskDialogResult{mrNo, true}};

  PictureDialogOptions o;
  o.title = "Open";
  EXPECT_EQ(fake.openPictureDialog(o), "/tmp/a.png");
  EXPECT_EQ(fake.openPictureDialog(o), "/tmp/b.png");
  // Two answers were queued, so the third call reports a cancelled dialog as an empty name.
  EXPECT_EQ(fake.openPictureDialog(o), "");
  EXPECT_TRUE(fake.openPictureDialogMulti(o).isEmpty());

  EXPECT_EQ(fake.messageDlg("Save?", MsgType::mtConfirmation, mbYesNoCancel), mrYes);
  EXPECT_EQ(fake.messageDlg("Save?", MsgType::mtConfirmation, mbYesNoCancel), mrCancel);

  EXPECT_EQ(fake.inputQuery("Name", "Preset name", "x"), std::optional<QString>("typed"));
  EXPECT_EQ(fake.inputQuery("Name", "Preset name", "x"), std::nullopt);
  EXPECT_EQ(fake.colorDialog(ie::clBlack), std::optional<ie::TColor>(ie::clRed));
  EXPECT_EQ(fake.colorDialog(ie::clBlack), std::nullopt);
  EXPECT_EQ(fake.fontDialog(QFont("DejaVu Sans")), std::nullopt);

  TaskDialogOptions t;
  t.instruction = "Merge Layers";
  t.verificationChecked = true;
  const TaskDialogResult first = fake.taskDialog(t);
  EXPECT_EQ(first.modalResult, mrNo);
  EXPECT_TRUE(first.verificationChecked);
  const TaskDialogResult second = fake.taskDialog(t);
  EXPECT_EQ(second.modalResult, mrCancel);
  EXPECT_TRUE(second.verificationChecked);  // an unanswered dialog leaves the box as it was
}

TEST_F(FakeServicesTest, FilterIndexIsKeptUnlessScripted) {
  // The first answer is only a file name, so the result takes over filterIndex 4 from the options;
  // the second carries its own 18, which wins over that 4.
  fake.saveAnswers = {"/tmp/x.png", SaveDialogResult("/tmp/y.bmp", 18)};
  PictureDialogOptions o;
  o.filterIndex = 4;
  const SaveDialogResult a = fake.savePictureDialog(o);
  EXPECT_EQ(a.fileName, "/tmp/x.png");
  EXPECT_EQ(a.filterIndex, 4);
  const SaveDialogResult b = fake.savePictureDialog(o);
  EXPECT_EQ(b.filterIndex, 18);
  EXPECT_EQ(fake.lastFilterIndex(), 18);
  // No answer is left, yet the call is still recorded, which makes three entries in saveOptions.
  EXPECT_TRUE(fake.savePictureDialog(o).cancelled());
  EXPECT_EQ(fake.lastFilterIndex(), 18);  // a cancelled dialog leaves it
  EXPECT_EQ(fake.saveOptions.size(), 3u);

  fake.openAnswers = {"/tmp/a.png", "/tmp/b.png"};
  fake.openPictureDialog(o);
  EXPECT_EQ(fake.lastFilterIndex(), 4);
  // Open answers hold no index of their own; this field replaces the 4 passed in the options.
  fake.openFilterIndex = 2;
  fake.openPictureDialog(o);
  EXPECT_EQ(fake.lastFilterIndex(), 2);
}

TEST_F(FakeServicesTest, RecordsCallsWithTheirMainArgument) {
  PictureDialogOptions o;
  o.title = "Add Frame";
  o.filter = "Daubery Layer File(*.ien)|*.ien|";
  fake.openPictureDialog(o);
  fake.notify({"ErrorNotification", "Error Opening Image",
               "There was an error opening the image.  The image can not be opened."});
  fake.messageDlg("The clipboard contains an image.  Clear the clipboard?", MsgType::mtConfirmation, mbYesNo, mbNo,
                  "The Clipboard Contains An Image");
  fake.clearClipboard();
  fake.pause(500);

  // An entry is the method name, a colon and one argument, such as the title, the text or the
  // milliseconds; clearClipboard takes none and has no colon.
  EXPECT_EQ(fake.calls, (std::vector<QString>{
                            "openPictureDialog:Add Frame",
                            "notify:Error Opening Image",
                            "messageDlg:The clipboard contains an image.  Clear the clipboard?",
                            "clearClipboard",
                            "pause:500",
                        }));
  EXPECT_EQ(fake.lastOpenOptions().filter, "Daubery Layer File(*.ien)|*.ien|");
  ASSERT_EQ(fake.notifications.size(), 1u);
  EXPECT_EQ(fake.notifications[0].name, "ErrorNotification");
  ASSERT_EQ(fake.messages.size(), 1u);
  EXPECT_EQ(fake.messages[0].caption, "The Clipboard Contains An Image");
  EXPECT_EQ(fake.messages[0].buttons, mbYesNo);
  EXPECT_EQ(fake.messages[0].defaultButton, DefaultButton(mbNo));
  // count matches the start of an entry, so "notify:" also finds "notify:Error Opening Image".
  EXPECT_EQ(fake.count("notify:"), 1);
  EXPECT_EQ(fake.count("notify:Error Saving Image"), 0);
  EXPECT_EQ(fake.pausedMilliseconds, 500);

  fake.clearRecord();
  EXPECT_TRUE(fake.calls.empty());
  // The cleared record holds no options to return, so asking for the last ones throws.
  EXPECT_THROW(fake.lastOpenOptions(), std::logic_error);
}

TEST_F(FakeServicesTest, ClipboardAndFoldersLiveInTheFake) {
  EXPECT_FALSE(fake.clipboardHasImage());
  QImage img(4, 3, QImage::Format_RGB32);
  img.fill(Qt::red);
  fake.setClipboardImage(img);
  EXPECT_TRUE(fake.clipboardHasImage());
  EXPECT_EQ(fake.clipboardImage().size(), QSize(4, 3));
  EXPECT_TRUE(fake.called("setClipboardImage:4x3"));
  fake.clearClipboard();
  EXPECT_FALSE(fake.clipboardHasImage());

  const QString root = QDir(tmp.path()).absolutePath() + "/";
  EXPECT_EQ(fake.localAppDataFolder(), root + "config/");
  EXPECT_EQ(fake.desktopFolder(), root + "Desktop/");
  EXPECT_EQ(fake.picturesFolder(), root + "Pictures/");
  EXPECT_TRUE(QDir(fake.desktopFolder()).exists());

  fake.failLocalAppData = true;
  // The text is compared as well as the type, which EXPECT_THROW cannot do; FAIL ends the test if
  // the call returns normally.
  try {
    fake.localAppDataFolder();
    FAIL() << "no error";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "Could not find LocalAppData folder location.");
  }
  fake.failDesktop = true;
  EXPECT_THROW(fake.desktopFolder(), std::runtime_error);
}
