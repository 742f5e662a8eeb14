// Crash recovery: modified pages are copied to the session's recovery folder, the copies go when
// the pages are saved or closed and with a normal end, and the next start after a crash offers
// to restore them.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QProcess>
#include <QTabWidget>
#include <QTest>

#include "AppFixture.h"
#include "app/Form1Frames.h"
#include "app/RecoveryStore.h"
#include "imaging/codecs/Codec.h"
#include "layerfile/LayerFile.h"
#include "widgets/ImageMView.h"

using namespace daubery;
using namespace daubery::test;
using namespace ie;

namespace {

class RecoveryTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    QApplication::setQuitOnLastWindowClosed(false);
  }
  QString recoveryRoot() const { return fake->state + "Velmora/Daubery/Recovery/"; }
  QStringList copies(const QString& folder) const { return QDir(folder).entryList({"*.lyr"}, QDir::Files); }
  TRGB pixel(TImageView* v) { return v->IEBitmap()->GetPixel(1, 1); }

  // Moves this session's copies into a folder whose session died: the lock names a process
  // that is gone, as after a crash or a kill.
  QString leaveAsCrashed(const QString& folder) {
    const QString dead = recoveryRoot() + "crashed/";
    EXPECT_TRUE(QDir().mkpath(dead));
    for (const QString& f : QDir(folder).entryList(QDir::Files))
      if (f != "session.lock") EXPECT_TRUE(QFile::copy(folder + f, dead + f));
    // A lock file as this Qt writes it, with the number of a process that has ended.
    QByteArray lockText;
    {
      QLockFile probe(dir.filePath("probe.lock"));
      EXPECT_TRUE(probe.tryLock(0));
      QFile f(dir.filePath("probe.lock"));
      EXPECT_TRUE(f.open(QIODevice::ReadOnly));
      lockText = f.readAll();
    }
    QProcess gone;
    gone.start("true", {});
    gone.waitForStarted();
    const qint64 started = gone.processId();
    gone.waitForFinished();
    const qint64 deadPid = started > 0 ? started : 999999;
    lockText = QByteArray::number(deadPid) + lockText.mid(lockText.indexOf('\n'));
    QFile lock(dead + "session.lock");
    EXPECT_TRUE(lock.open(QIODevice::WriteOnly));
    lock.write(lockText);
    return dead;
  }
  void startAgain() {
    form.reset();
    form = std::make_unique<TForm1>(*fake);
    form->show();
    QApplication::processEvents();  // the question comes once the window shows
  }
};

TEST_F(RecoveryTest, ModifiedPagesAreCopiedAndTheCopiesGoWhenSavedOrClosed) {
  const QString folder = form->RecoveryFolder();
  ASSERT_FALSE(folder.isEmpty());
  EXPECT_TRUE(folder.startsWith(recoveryRoot()));
  addFrame(writeImage("a.png", 6, 4, QColor(0, 200, 0)));
  addFrame(writeImage("b.png", 6, 4, QColor(200, 0, 0)));
  form->SaveRecoveryNow();
  EXPECT_TRUE(copies(folder).isEmpty()) << "nothing to lose yet";

  form->Grayscale1Click();  // page b
  form->SaveRecoveryNow();
  ASSERT_EQ(copies(folder).size(), 1);
  // The copy is a layer file with the edit in it.
  TIELayerStack stack;
  TIOParams params;
  ASSERT_TRUE(LoadFromFileIEN(folder + copies(folder)[0], stack, params));
  const TRGB c = stack.Background().GetPixel(1, 1);
  EXPECT_EQ(c.r, c.g);
  EXPECT_NE(c.r, 200);

  // Saving the page removes its copy; the next change brings it back.
  form->Save1Click();
  form->SaveRecoveryNow();
  EXPECT_TRUE(copies(folder).isEmpty());
  form->FlipHorizontal1Click();
  form->SaveRecoveryNow();
  EXPECT_EQ(copies(folder).size(), 1);

  // Closing the page without saving drops it and its copy.
  fake->messageAnswers.push_back(mrNo);
  form->Close1Click();
  ASSERT_EQ(form->Docs().PageControl1->count(), 1);
  form->SaveRecoveryNow();
  EXPECT_TRUE(copies(folder).isEmpty());

  // A normal end removes the session's folder.
  form->Grayscale1Click();
  form->SaveRecoveryNow();
  EXPECT_EQ(copies(folder).size(), 1);
  form.reset();
  EXPECT_FALSE(QDir(folder).exists());
}

TEST_F(RecoveryTest, WritingAFileOfSeveralImagesBackOnCloseRemovesTheCopiesOfAllItsPages) {
  const QString folder = form->RecoveryFolder();
  const QString gif = dir.filePath("anim.gif");
  std::vector<TIEFrame> images;
  for (int i = 0; i < 3; ++i) {
    TIEBitmap b(8, 6, ie24RGB);
    for (int y = 0; y < 6; ++y)
      for (int x = 0; x < 8; ++x) b.Pixels(x, y) = TRGB{std::uint8_t(60 * i), 120, 200};
    images.push_back(TIEFrame{std::move(b), TIOParams()});
  }
  SaveAllImages(gif, images);
  fake->openAnswers.push_back(gif);
  form->Open1Click();
  ASSERT_EQ(form->Docs().PageControl1->count(), 3);
  for (int i : {0, 2}) {
    form->SetActivePageIndex(i);
    form->Frames().ImageMView1->SetSelectedImage(i);
    form->Grayscale1Click();
  }
  form->SaveRecoveryNow();
  ASSERT_EQ(copies(folder).size(), 2);
  // "Close" on the last page, Yes: the whole file is written, so no page of it needs a copy.
  fake->messageAnswers.push_back(mrYes);
  form->Close1Click();
  ASSERT_EQ(form->Docs().PageControl1->count(), 2);
  form->SaveRecoveryNow();
  EXPECT_TRUE(copies(folder).isEmpty());
  // A later change to a remaining page is copied again.
  form->SetActivePageIndex(0);
  form->Frames().ImageMView1->SetSelectedImage(0);
  form->FlipHorizontal1Click();
  form->SaveRecoveryNow();
  EXPECT_EQ(copies(folder).size(), 1);
}

TEST_F(RecoveryTest, ACopyIsWrittenAFewSecondsAfterAChangeWithoutBeingAsked) {
  addFrame(writeImage("a.png", 6, 4));
  form->Grayscale1Click();
  const QString folder = form->RecoveryFolder();
  QElapsedTimer t;
  t.start();
  while (copies(folder).isEmpty() && t.elapsed() < 20000) QTest::qWait(100);
  EXPECT_EQ(copies(folder).size(), 1);
  EXPECT_LT(t.elapsed(), 12000);  // the window looks every 2 s
}

TEST_F(RecoveryTest, AfterACrashTheNextStartRestoresThePages) {
  addFrame(writeImage("a.png", 6, 4, QColor(0, 200, 0)));
  addFrame(writeImage("b.png", 8, 5, QColor(200, 0, 0)));
  form->SetActivePageIndex(0);
  form->Frames().ImageMView1->SetSelectedImage(0);
  form->Grayscale1Click();
  form->SetActivePageIndex(1);
  form->Frames().ImageMView1->SetSelectedImage(1);
  form->FlipVertical1Click();
  form->Grayscale1Click();
  form->SaveRecoveryNow();
  const QString crashed = leaveAsCrashed(form->RecoveryFolder());
  ASSERT_EQ(copies(crashed).size(), 2);
  fake->clearRecord();
  fake->messageAnswers = {mrYes};
  startAgain();
  ASSERT_EQ(fake->messages.size(), 1u);
  EXPECT_EQ(fake->messages[0].text,
            "Daubery did not close normally last time and kept 2 unsaved images.  Restore them?");
  EXPECT_EQ(fake->messages[0].type, MsgType::mtConfirmation);
  ASSERT_EQ(form->Docs().PageControl1->count(), 2);
  ASSERT_EQ(form->Frames().ImageMView1->ImageCount(), 2);
  // In their page order, with their files, edits and sizes.
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    TImageView* v = form->ViewOfPage(i);
    const TRGB c = pixel(v);
    EXPECT_EQ(c.r, c.g);
    EXPECT_TRUE(v->IEBitmap()->Modified);
    EXPECT_EQ(v->IO().Params.FileName, dir.filePath(i == 0 ? "a.png" : "b.png"));
  }
  EXPECT_EQ(form->ViewOfPage(1)->IEBitmap()->Width(), 8);
  EXPECT_EQ(form->Frames().ImageMView1->ImageBottomText(0), "a.png");
  // Switching pages keeps them marked: closing will ask before they are lost.
  form->SetActivePageIndex(0);
  form->PageControl1Change();
  EXPECT_TRUE(form->ViewOfPage(0)->IEBitmap()->Modified);
  // The crashed session's folder is gone; the pages' copies live in this session's.
  EXPECT_FALSE(QDir(crashed).exists());
  EXPECT_EQ(copies(form->RecoveryFolder()).size(), 2);

  // Once restored, nothing is offered again.
  fake->clearRecord();
  startAgain();
  EXPECT_TRUE(fake->messages.empty());
  EXPECT_EQ(form->Docs().PageControl1->count(), 0);
}

TEST_F(RecoveryTest, DecliningDropsTheCopiesAndARunningSessionIsLeftAlone) {
  addFrame(writeImage("a.png", 6, 4));
  form->Grayscale1Click();
  form->SaveRecoveryNow();
  const QString crashed = leaveAsCrashed(form->RecoveryFolder());

  // A second window of a program that still runs: its folder is locked and not offered.
  FakeServices second(dir.path());
  auto other = std::make_unique<TForm1>(second);
  QApplication::processEvents();
  ASSERT_EQ(second.messages.size(), 1u);  // only the crashed session's page
  EXPECT_TRUE(second.messages[0].text.contains("kept 1 unsaved image."));
  EXPECT_EQ(other->Docs().PageControl1->count(), 0);  // declined (no answer scripted)
  EXPECT_FALSE(QDir(crashed).exists());
  EXPECT_TRUE(QDir(form->RecoveryFolder()).exists());
  EXPECT_EQ(copies(form->RecoveryFolder()).size(), 1);
  other.reset();
  EXPECT_TRUE(QDir(form->RecoveryFolder()).exists());
}

TEST_F(RecoveryTest, ACopyTakesEveryLayerAndLeavesThePageAsItWas) {
  addFrame(writeImage("a.png", 7, 5, QColor(10, 20, 30, 100)));
  TImageView* v = view();
  TIELayerStack& stack = v->LayersStack();
  TIEBitmap upper(3, 2, ie24RGB);
  upper.SetPixel(1, 1, TRGB{1, 2, 3});
  stack.Add(std::make_unique<TIEImageLayer>(upper));
  stack.Layer(1)->Name = "Upper";
  stack.Layer(1)->PosX = 4;
  stack.SetLayersCurrent(1);
  form->UpdateSelectedFrame();
  const bool sharedBefore = std::as_const(*form->Frames().ImageMView1).IEBitmap(0).SharesPixelsWith(stack.Background());

  RecoverySnapshot snapshot = RecoverySnapshot::Take(stack);
  EXPECT_EQ(snapshot.Bytes(), stack.Background().DataSize() + stack.Background().AlphaChannelPtr()->DataSize() +
                                  stack.ImageLayer(1)->Bitmap.DataSize());
  // The page keeps its pixels, and the frame still shows them.
  ASSERT_EQ(stack.LayersCount(), 2);
  EXPECT_EQ(stack.Background().Width(), 7);
  ASSERT_TRUE(stack.Background().HasAlphaChannel());
  EXPECT_EQ(stack.ImageLayer(1)->Bitmap.GetPixel(1, 1).b, 1);
  EXPECT_EQ(std::as_const(*form->Frames().ImageMView1).IEBitmap(0).SharesPixelsWith(stack.Background()), sharedBefore);

  // Changes after the copy do not reach it.
  stack.ImageLayer(1)->Bitmap.SetPixel(1, 1, TRGB{9, 9, 9});
  const std::unique_ptr<TIELayerStack> copy = snapshot.Build();
  ASSERT_EQ(copy->LayersCount(), 2);
  EXPECT_EQ(copy->LayersCurrent(), 1);
  const TIEBitmap& bg = copy->Background();
  ASSERT_EQ(bg.Width(), 7);
  ASSERT_TRUE(bg.HasAlphaChannel());
  EXPECT_EQ(bg.AlphaChannelPtr()->Scanline(2)[3], stack.Background().AlphaChannelPtr()->Scanline(2)[3]);
  EXPECT_EQ(bg.GetPixel(3, 2).r, stack.Background().GetPixel(3, 2).r);
  EXPECT_EQ(copy->Layer(1)->Name, "Upper");
  EXPECT_EQ(copy->Layer(1)->PosX, 4);
  const TRGB up = copy->ImageLayer(1)->Bitmap.GetPixel(1, 1);
  EXPECT_EQ(up.r, 3);
  EXPECT_EQ(up.b, 1);
}

}  // namespace
