// Closing pages and the window: "Close", "Close All", the window's close button and Exit ask about
// modified images, save them on request, keep what the user did not agree to drop, and free
// pages together with their frames.
#include <sys/resource.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QTabWidget>
#include <csignal>

#include "AppFixture.h"
#include "imaging/codecs/Codec.h"
#include "layerfile/LayerFile.h"

using namespace daubery;
using namespace daubery::test;
using namespace ie;

namespace {

const QString kSaveTitle = "Error Saving Image";
const QString kSaveBody = "There was an error saving the image.  The image was not be saved.";

QString question(const QString& name) {
  return "The image " + name + " has been modified and has not been saved.  Save the image?";
}

TRGB rgb(int r, int g, int b) {
  TRGB c{};
  c.r = std::uint8_t(r);
  c.g = std::uint8_t(g);
  c.b = std::uint8_t(b);
  return c;
}

bool same(TRGB a, TRGB b) { return a.r == b.r && a.g == b.g && a.b == b.b; }

const TRGB kColours[] = {rgb(255, 0, 0), rgb(0, 255, 0), rgb(0, 0, 255), rgb(255, 255, 0)};
const TRGB kPainted = rgb(255, 0, 255);

TIEBitmap solid(int w, int h, TRGB c) {
  TIEBitmap b(w, h, ie24RGB);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) b.Pixels(x, y) = c;
  return b;
}

class ClosingTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    QApplication::setQuitOnLastWindowClosed(false);
  }

  QString writeImages(const QString& name, int n, int w = 16, int h = 12) {
    std::vector<TIEFrame> frames;
    for (int i = 0; i < n; ++i) frames.push_back(TIEFrame{solid(w, h, kColours[i]), TIOParams()});
    const QString path = dir.filePath(name);
    SaveAllImages(path, frames);
    return path;
  }
  // Rewrites a one-image file with colour kColours[colour].
  QString fix(const QString& name, int colour) {
    const QString path = dir.filePath(name);
    SaveAllImages(path, {TIEFrame{solid(16, 12, kColours[colour]), TIOParams()}});
    return path;
  }
  void open(const QString& path) {
    fake->openAnswers.push_back(path);
    ASSERT_TRUE(form->RunHandler("Open1Click"));
  }
  // A page of a new image whose proposed file does not exist yet.
  void newImage(TRGB c = rgb(9, 9, 9)) {
    TIOParams p;
    p.FileName = dir.filePath("Desktop/Untitled.png");
    p.BitsPerSample = 8;
    p.SamplesPerPixel = 3;
    const int k = form->Frames().ImageMView1->AppendImage(solid(10, 8, c), p);
    form->NewDocumentPage();
    TImageView* v = form->ImageView;
    *v->IEBitmap() = form->Frames().ImageMView1->IEBitmap(k);
    v->IO().Params = p;
    v->Update();
    form->SetActivePageIndex(k);
    form->UpdateCommandStates();
  }
  // Paints the whole background of page i and marks it modified, as an edit does.
  void paint(int page, TRGB c = kPainted) {
    TImageView* v = form->ViewOfPage(page);
    ASSERT_NE(v, nullptr);
    TIEBitmap& b = v->LayersStack().Background();
    if (b.PixelFormat() != ie24RGB) b = b.ConvertedTo(ie24RGB);  // a GIF frame is a palette image
    for (int y = 0; y < b.Height(); ++y)
      for (int x = 0; x < b.Width(); ++x) b.Pixels(x, y) = c;
    b.Modified = true;
    v->LayersStack().InvalidateAll();
    v->Update();
  }
  bool modified(int page) {
    TImageView* v = form->ViewOfPage(page);
    return v && v->LayersStack().Background().Modified;
  }
  // Colour of image `index` in the file.
  TRGB fileColour(const QString& path, int index = 0) {
    std::vector<TIEFrame> images = LoadAllImages(path);
    EXPECT_LT(index, int(images.size())) << path.toStdString();
    if (index >= int(images.size())) return rgb(1, 2, 3);
    return images[std::size_t(index)].Bitmap.GetPixel(0, 0);
  }
  int imagesIn(const QString& path) { return int(LoadAllImages(path).size()); }
  void answers(std::initializer_list<int> a) { fake->messageAnswers.insert(fake->messageAnswers.end(), a); }
  int questions() { return int(fake->messages.size()); }
  QStringList questionTexts() {
    QStringList t;
    for (const auto& m : fake->messages) t << m.text;
    return t;
  }
  int pages() { return form->Docs().PageControl1->count(); }
  int frames() { return form->Frames().ImageMView1->ImageCount(); }
  void expectInStep() {
    EXPECT_EQ(pages(), frames());
    for (int i = 0; i < std::min(pages(), frames()); ++i)
      EXPECT_EQ(form->ViewOfPage(i)->IO().Params.FileName.toStdString(),
                form->Frames().ImageMView1->ImageFileName(i).toStdString())
          << i;
    if (pages() > 0) EXPECT_EQ(form->Frames().ImageMView1->SelectedImage(), form->Docs().PageControl1->currentIndex());
  }
  // The pointer moves over the active page's picture.
  void pointAtPage() {
    const QPoint p = form->ActiveView()->CanvasToScreen(QPointF(2, 2)).toPoint();
    form->DocViewMouseMove({}, p.x(), p.y());
  }
  // Closes the window as its close button does; true when it closed.
  bool closeWindow() {
    const bool closed = form->close();
    QApplication::processEvents();
    return closed;
  }
};

}  // namespace

// ---- "Close" in single-image mode ----

TEST_F(ClosingTest, CloseOfAnUnmodifiedPageAsksNothing) {
  const QString a = fix("a.png", 0), b = fix("b.png", 1);
  open(a);
  open(b);
  ASSERT_TRUE(button("Close1")->isEnabled());
  button("Close1")->click();
  EXPECT_EQ(questions(), 0);
  EXPECT_EQ(pages(), 1);
  expectInStep();
  EXPECT_EQ(form->Frames().ImageMView1->ImageFileName(0), a);
  // The caption keeps nothing of the closed file.
  EXPECT_TRUE(form->AFilename.isEmpty());
  EXPECT_EQ(form->windowTitle(), "Daubery- ");
  button("Close1")->click();
  EXPECT_EQ(pages(), 0);
  EXPECT_EQ(frames(), 0);
  EXPECT_EQ(form->windowTitle(), "Daubery");
  EXPECT_FALSE(button("Close1")->isEnabled());
}

TEST_F(ClosingTest, APageFromAFileThatCannotBeWrittenGoesThroughTheSaveDialog) {
  const QString svg = dir.filePath("drawing.svg");
  {
    QFile f(svg);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(R"(<svg xmlns="http://www.w3.org/2000/svg" width="16" height="12">)"
            R"(<rect width="16" height="12" fill="#0000ff"/></svg>)");
  }
  const QByteArray before = [&] {
    QFile f(svg);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }();
  open(svg);
  ASSERT_EQ(pages(), 1);
  paint(0);
  // The dialog cancelled: nothing written, the page stays as it was.
  answers({mrYes});
  form->Close1Click();
  ASSERT_EQ(fake->saveOptions.size(), 1u);
  EXPECT_EQ(fake->lastSaveOptions().fileName, "drawing.svg");
  EXPECT_TRUE(fake->notifications.empty());
  EXPECT_EQ(pages(), 1);
  EXPECT_TRUE(modified(0));
  // A chosen name: the picture goes there and the drawing is left alone.
  const QString out = dir.filePath("drawing.png");
  answers({mrYes});
  fake->saveAnswers.push_back(SaveDialogResult(out));
  form->Close1Click();
  EXPECT_EQ(pages(), 0);
  EXPECT_TRUE(same(fileColour(out), kPainted));
  QFile f(svg);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), before);
  EXPECT_TRUE(fake->notifications.empty());
}

TEST_F(ClosingTest, ACommandThatLeavesTheModifiedMarkUnsetIsStillAskedAbout) {
  // Flips and some enhancements change the picture without setting its mark.
  for (auto command : {&TForm1::FlipHorizontal1Click, &TForm1::Grayscale1Click}) {
    fake->clearRecord();
    const QString a = fix("a.png", 0);
    open(a);
    (form.get()->*command)();
    ASSERT_FALSE(view()->IEBitmap()->Modified);
    // Cancel keeps it; the window does not close over it either.
    form->Close1Click();
    EXPECT_EQ(questions(), 1);
    EXPECT_EQ(pages(), 1);
    EXPECT_FALSE(closeWindow());
    EXPECT_EQ(questions(), 2);
    // Undone, it is as it was read: nothing to ask.
    form->Undo1Click();
    form->Close1Click();
    EXPECT_EQ(questions(), 2);
    EXPECT_EQ(pages(), 0);
    // Saved on closing, it is asked about no more until it changes again.
    open(a);
    (form.get()->*command)();
    answers({mrYes});
    fake->saveAnswers.push_back(SaveDialogResult(dir.filePath("saved.png")));
    EXPECT_TRUE(closeWindow());
    EXPECT_EQ(questions(), 3);
    form->show();
    form->Close1Click();
    EXPECT_EQ(questions(), 3);
    EXPECT_EQ(pages(), 0);
  }
}

TEST_F(ClosingTest, CloseOfAModifiedPageFollowsTheAnswer) {
  const struct {
    const char* name;
    int answer;
    bool failWrite;
    bool closed;
    bool written;
    bool reported;
  } cases[] = {
      {"Cancel keeps the page", mrCancel, false, false, false, false},
      {"No closes it unsaved", mrNo, false, true, false, false},
      {"Yes writes it back and closes it", mrYes, false, true, true, false},
      {"Yes with a failing write reports it and keeps it", mrYes, true, false, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QString a = fix("a.png", 0);
    open(a);
    paint(0);
    fake->clearRecord();
    fake->notifications.clear();
    answers({c.answer});
    {
      std::unique_ptr<FileSizeLimit> limit;
      if (c.failWrite) limit = std::make_unique<FileSizeLimit>(20);
      form->Close1Click();
    }
    ASSERT_EQ(questions(), 1);
    EXPECT_EQ(fake->messages[0].text, question("a.png"));
    EXPECT_EQ(fake->messages[0].caption, "Save Image");
    EXPECT_EQ(fake->messages[0].buttons, mbYesNoCancel);
    EXPECT_EQ(fake->messages[0].type, MsgType::mtConfirmation);
    EXPECT_FALSE(fake->called("savePictureDialog"));
    EXPECT_EQ(pages(), c.closed ? 0 : 1);
    expectInStep();
    if (!c.closed) EXPECT_TRUE(modified(0));
    EXPECT_TRUE(same(fileColour(a), c.written ? kPainted : kColours[0]));
    // A failing write fails for the ".lyr" file beside the image first, which is reported on its
    // own before the image's failure.
    ASSERT_EQ(fake->notifications.size(), c.reported ? 2u : 0u);
    if (c.reported) {
      EXPECT_EQ(fake->notifications[0].title, "Error Saving Objects");
      EXPECT_EQ(fake->notifications[1].name, "ErrorNotification");
      EXPECT_EQ(fake->notifications[1].title, kSaveTitle);
      EXPECT_TRUE(fake->notifications[1].alertBody.startsWith(kSaveBody));
    }
    if (pages() > 0) {
      answers({mrNo});
      form->CloseAll1Click();
    }
    ASSERT_EQ(pages(), 0);
  }
}

TEST_F(ClosingTest, CloseOfANewImageGoesThroughTheSaveDialog) {
  newImage();
  paint(0);
  // Yes, then the dialog is cancelled: the page stays open and modified.
  answers({mrYes});
  form->Close1Click();
  EXPECT_EQ(questions(), 1);
  EXPECT_EQ(fake->messages[0].text, question("Untitled.png"));
  ASSERT_EQ(fake->saveOptions.size(), 1u);
  EXPECT_EQ(fake->lastSaveOptions().fileName, "Untitled.png");
  EXPECT_EQ(fake->lastSaveOptions().filter, TForm1::SaveAsPictureFilter());
  EXPECT_EQ(pages(), 1);
  EXPECT_TRUE(modified(0));
  // A chosen name in a folder that does not exist: the failure is told and the page stays.
  answers({mrYes});
  fake->saveAnswers.push_back(SaveDialogResult(dir.filePath("no such folder/x.png")));
  form->Close1Click();
  ASSERT_EQ(fake->notifications.size(), 1u);
  EXPECT_EQ(fake->notifications[0].title, kSaveTitle);
  EXPECT_EQ(pages(), 1);
  EXPECT_TRUE(modified(0));
  // A writable name: written, closed, and it is the file last saved.
  const QString out = dir.filePath("new.png");
  answers({mrYes});
  fake->saveAnswers.push_back(SaveDialogResult(out));
  form->Close1Click();
  EXPECT_EQ(pages(), 0);
  EXPECT_EQ(frames(), 0);
  ASSERT_TRUE(QFileInfo::exists(out));
  EXPECT_TRUE(same(fileColour(out), kPainted));
  EXPECT_EQ(fake->notifications.size(), 1u);
}

TEST_F(ClosingTest, CloseOfANewImageWithLayersAsksWhetherToMergeThem) {
  for (int merge : {mrYes, mrNo, mrCancel}) {
    SCOPED_TRACE(merge);
    newImage(rgb(0, 0, 0));
    TImageView* v = view();
    auto top = std::make_unique<TIEImageLayer>(solid(4, 4, rgb(0, 200, 0)));
    v->LayersStack().Add(std::move(top));
    v->LayersStack().Background().Modified = true;
    v->Update();
    fake->clearRecord();
    fake->taskAnswers.clear();  // a merged page is not asked again, and its answer is left over
    // First with a failing write, to see what the answer did to the page that stays; Cancel
    // stops before anything is written.
    answers({mrYes});
    fake->saveAnswers.push_back(SaveDialogResult(dir.filePath("missing/m.png")));
    fake->taskAnswers.push_back(TaskDialogResult{merge, false});
    form->Close1Click();
    ASSERT_EQ(fake->taskOptions.size(), 1u);
    const TaskDialogOptions& t = fake->taskOptions[0];
    EXPECT_EQ(t.instruction, "Merge Layers");
    EXPECT_EQ(t.title, "Save Image");
    EXPECT_EQ(t.text, "The image contains layers.  Do you want to merge layers before saving the image?");
    EXPECT_EQ(t.commonButtons, mbYesNoCancel);
    EXPECT_TRUE(t.allowCancel);
    EXPECT_FALSE(t.footer.isEmpty());
    ASSERT_EQ(pages(), 1);
    EXPECT_EQ(view()->LayersCount(), merge == mrYes ? 1 : 2);
    EXPECT_EQ(fake->notifications.size(), merge == mrCancel ? 0u : 1u);
    EXPECT_TRUE(modified(0));
    // Then for real: the file holds the merged picture in every case.
    const QString out = dir.filePath("m.png");
    answers({mrYes});
    fake->saveAnswers.push_back(SaveDialogResult(out));
    fake->taskAnswers.push_back(TaskDialogResult{mrNo, false});
    form->Close1Click();
    EXPECT_EQ(pages(), 0);
    TIEBitmap b;
    TIOParams p;
    LoadImageFile(out, b, p);
    EXPECT_TRUE(same(b.GetPixel(0, 0), rgb(0, 200, 0)));
    EXPECT_TRUE(same(b.GetPixel(9, 7), rgb(0, 0, 0)));
  }
}

TEST_F(ClosingTest, CancelOfTheMergeQuestionSavesNothingAndKeepsTheLayers) {
  newImage(rgb(0, 0, 0));
  TImageView* v = view();
  v->LayersStack().Add(std::make_unique<TIEImageLayer>(solid(4, 4, rgb(0, 200, 0))));
  v->LayersStack().Background().Modified = true;
  v->Update();
  const QString out = dir.filePath("kept.png");
  answers({mrYes});
  fake->saveAnswers.push_back(SaveDialogResult(out));
  fake->taskAnswers.push_back(TaskDialogResult{mrCancel, false});
  form->Close1Click();
  EXPECT_FALSE(QFileInfo::exists(out));
  EXPECT_TRUE(fake->notifications.empty());
  ASSERT_EQ(pages(), 1);
  EXPECT_EQ(view()->LayersCount(), 2);
  EXPECT_TRUE(modified(0));
  expectInStep();
}

// ---- "Close" in multi-frame mode ----

TEST_F(ClosingTest, CloseInAMultiFrameFileWritesAllItsPagesBack) {
  for (const char* name : {"anim.gif", "pages.tif"}) {
    SCOPED_TRACE(name);
    const QString f = writeImages(name, 3);
    open(f);
    ASSERT_EQ(pages(), 3);
    ASSERT_TRUE(form->HasMultiFrameFile());
    paint(2);
    form->SetActivePageIndex(0);
    form->Frames().ImageMView1->SetSelectedImage(0);
    fake->clearRecord();
    // Cancel closes nothing.
    answers({mrCancel});
    form->Close1Click();
    EXPECT_EQ(questionTexts(), QStringList{question(name)});
    EXPECT_EQ(pages(), 3);
    expectInStep();
    // Yes writes every page into the file, then the active page closes.
    answers({mrYes});
    form->Close1Click();
    EXPECT_EQ(questions(), 2);
    EXPECT_EQ(pages(), 2);
    expectInStep();
    ASSERT_EQ(imagesIn(f), 3);
    EXPECT_TRUE(same(fileColour(f, 0), kColours[0]));
    EXPECT_TRUE(same(fileColour(f, 1), kColours[1]));
    EXPECT_TRUE(same(fileColour(f, 2), kPainted));
    EXPECT_FALSE(modified(1));
    // With the page of image 1 closed, saving again keeps that image in the file.
    paint(0, rgb(0, 255, 255));  // the page of image 1
    paint(1, rgb(0, 0, 0));      // the page of image 2
    form->SetActivePageIndex(1);
    form->Frames().ImageMView1->SetSelectedImage(1);
    answers({mrYes});
    form->Close1Click();
    EXPECT_EQ(pages(), 1);
    ASSERT_EQ(imagesIn(f), 3);
    EXPECT_TRUE(same(fileColour(f, 0), kColours[0]));
    EXPECT_TRUE(same(fileColour(f, 1), rgb(0, 255, 255)));
    EXPECT_TRUE(same(fileColour(f, 2), rgb(0, 0, 0)));
    // No closes the page and leaves the file.
    paint(0);
    answers({mrNo});
    form->Close1Click();
    EXPECT_EQ(pages(), 0);
    EXPECT_EQ(frames(), 0);
    EXPECT_TRUE(same(fileColour(f, 1), rgb(0, 255, 255)));
  }
}

TEST_F(ClosingTest, AFailedWriteOfAMultiFrameFileClosesNothing) {
  const QString f = writeImages("pages.tif", 3, 64, 64);
  open(f);
  paint(1);
  const QFileInfo before(f);
  answers({mrYes});
  {
    FileSizeLimit limit(100);
    form->Close1Click();
  }
  ASSERT_EQ(fake->notifications.size(), 1u);
  EXPECT_EQ(fake->notifications[0].title, kSaveTitle);
  EXPECT_EQ(pages(), 3);
  expectInStep();
  EXPECT_TRUE(modified(1));
  ASSERT_EQ(imagesIn(f), 3);
  EXPECT_TRUE(same(fileColour(f, 1), kColours[1]));
}

// ---- "Close All" ----

TEST_F(ClosingTest, CloseAllOfUnmodifiedPagesEmptiesTheWorkspace) {
  for (int i = 0; i < 3; ++i) open(fix(QString("p%1.png").arg(i), i));
  ASSERT_TRUE(button("CloseAll1")->isEnabled());
  button("CloseAll1")->click();
  EXPECT_EQ(questions(), 0);
  EXPECT_EQ(pages(), 0);
  EXPECT_EQ(frames(), 0);
  EXPECT_EQ(form->windowTitle(), "Daubery");
  EXPECT_FALSE(button("CloseAll1")->isEnabled());
}

TEST_F(ClosingTest, CloseAllAsksAboutEveryModifiedPageAndKeepsWhatWasNotAnswered) {
  const struct {
    const char* name;
    std::vector<int> answers;
    std::vector<const char*> saveAs;  // save dialog answers ("" = cancelled)
    int questions;
    int pagesLeft;
    bool firstWritten, secondWritten;
    bool reported = false;
  } cases[] = {
      // No means that page only: the second modified page is still asked about.
      {"No, then Yes", {mrNo, mrYes}, {"out2.png"}, 2, 0, false, true},
      {"No, No", {mrNo, mrNo}, {}, 2, 0, false, false},
      {"Yes, Yes", {mrYes, mrYes}, {"out1.png", "out2.png"}, 2, 0, true, true},
      // Cancelling the save dialog keeps that page (and the rest) and ends the command.
      {"Yes, dialog cancelled", {mrYes}, {""}, 1, 3, false, false},
      {"No, then Cancel", {mrNo, mrCancel}, {}, 2, 2, false, false},
      {"Yes to a folder that does not exist", {mrYes}, {"missing/out1.png"}, 1, 3, false, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QString a = fix("a.png", 0), b = fix("b.png", 1), u = fix("u.png", 2);
    for (const QString& name : {"out1.png", "out2.png"}) QFile::remove(dir.filePath(name));
    open(a);
    open(u);
    open(b);
    paint(0);
    paint(2, rgb(0, 0, 0));
    fake->clearRecord();
    fake->notifications.clear();
    for (int x : c.answers) fake->messageAnswers.push_back(x);
    for (const char* s : c.saveAs) fake->saveAnswers.push_back(SaveDialogResult(*s ? dir.filePath(s) : QString()));
    form->CloseAll1Click();
    EXPECT_EQ(questions(), c.questions);
    if (c.questions >= 1) EXPECT_EQ(fake->messages[0].text, question("a.png"));
    if (c.questions >= 2) EXPECT_EQ(fake->messages[1].text, question("b.png"));
    EXPECT_EQ(int(fake->saveOptions.size()), int(c.saveAs.size()));
    EXPECT_EQ(pages(), c.pagesLeft);
    expectInStep();
    EXPECT_EQ(QFileInfo::exists(dir.filePath("out1.png")), c.firstWritten);
    EXPECT_EQ(QFileInfo::exists(dir.filePath("out2.png")), c.secondWritten);
    if (c.firstWritten) EXPECT_TRUE(same(fileColour(dir.filePath("out1.png")), kPainted));
    if (c.secondWritten) EXPECT_TRUE(same(fileColour(dir.filePath("out2.png")), rgb(0, 0, 0)));
    // The sources are never written by "Close All".
    EXPECT_TRUE(same(fileColour(a), kColours[0]));
    EXPECT_TRUE(same(fileColour(b), kColours[1]));
    EXPECT_EQ(fake->notifications.size(), c.reported ? 1u : 0u);
    // What stays open is still marked modified where it was.
    for (int i = 0; i < pages(); ++i) {
      const QString file = QFileInfo(form->Frames().ImageMView1->ImageFileName(i)).fileName();
      EXPECT_EQ(modified(i), file != "u.png") << file.toStdString();
    }
    while (pages() > 0) {
      for (int i = 0; i < 3; ++i) fake->messageAnswers.push_back(mrNo);
      form->CloseAll1Click();
    }
    fake->messageAnswers.clear();
  }
}

TEST_F(ClosingTest, CloseAllInAMultiFrameFile) {
  const QString f = writeImages("pages.tif", 3);
  // Yes writes all pages into the file once and closes everything.
  open(f);
  paint(0);
  paint(2, rgb(0, 0, 0));
  answers({mrYes});
  form->CloseAll1Click();
  EXPECT_EQ(questionTexts(), QStringList{question("pages.tif")});
  EXPECT_FALSE(fake->called("savePictureDialog"));
  EXPECT_EQ(pages(), 0);
  EXPECT_EQ(frames(), 0);
  ASSERT_EQ(imagesIn(f), 3);
  EXPECT_TRUE(same(fileColour(f, 0), kPainted));
  EXPECT_TRUE(same(fileColour(f, 1), kColours[1]));
  EXPECT_TRUE(same(fileColour(f, 2), rgb(0, 0, 0)));
  // No closes that page and asks on; Cancel keeps the rest with their frames.
  open(f);
  paint(0, rgb(1, 1, 1));
  paint(1, rgb(2, 2, 2));
  fake->clearRecord();
  answers({mrNo, mrCancel});
  form->CloseAll1Click();
  EXPECT_EQ(questions(), 2);
  EXPECT_EQ(pages(), 2);
  expectInStep();
  EXPECT_TRUE(modified(0));
  EXPECT_TRUE(same(fileColour(f, 0), kPainted));
  // Yes now: the image of the page closed unsaved keeps what the file holds.
  answers({mrYes});
  form->CloseAll1Click();
  EXPECT_EQ(pages(), 0);
  ASSERT_EQ(imagesIn(f), 3);
  EXPECT_TRUE(same(fileColour(f, 0), kPainted));
  EXPECT_TRUE(same(fileColour(f, 1), rgb(2, 2, 2)));
  EXPECT_TRUE(same(fileColour(f, 2), rgb(0, 0, 0)));
}

// ---- a page saved before it is closed ----

namespace {

// Whether closing the window now would ask about a page; the question is cancelled.
bool asksOnClose(TForm1& form, FakeServices& fake) {
  fake.messages.clear();
  fake.messageAnswers.assign({mrCancel});
  bool canClose = true;
  form.FormCloseQuery(canClose);
  fake.messageAnswers.clear();
  const bool asked = !fake.messages.empty();
  fake.messages.clear();
  return asked;
}

}  // namespace

// After "Save", "SaveAs" or "Save Layers" the page is no longer modified: "Close" asks nothing,
// the status bar drops its mark and "Save" is off, also after the pointer moves over the page.
TEST_F(ClosingTest, ASavedPageClosesWithoutAQuestion) {
  const struct {
    const char* name;
    const char* saveAs;  // empty: "Save"
    const char* handler;
  } cases[] = {
      {"Save", "", "Save1Click"},
      {"SaveAs", "saved.bmp", "SaveAs1Click"},
      {"Save Layers", "saved.ien", "SaveLayers1Click"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    open(fix("a.png", 0));
    form->Grayscale1Click();       // an undo step and the modified mark
    form->FlipHorizontal1Click();  // an undo step without the mark
    ASSERT_TRUE(asksOnClose(*form, *fake));
    if (*c.saveAs) fake->saveAnswers.push_back(SaveDialogResult(dir.filePath(c.saveAs)));
    ASSERT_TRUE(form->RunHandler(c.handler));
    EXPECT_TRUE(fake->notifications.empty());
    EXPECT_EQ(form->PanelText(13), "");
    EXPECT_FALSE(form->Control("Save1")->isEnabled());
    pointAtPage();
    EXPECT_EQ(form->PanelText(13), "");
    EXPECT_FALSE(asksOnClose(*form, *fake));
    fake->clearRecord();
    form->Close1Click();
    EXPECT_EQ(questions(), 0);
    EXPECT_EQ(pages(), 0);
  }
}

// A failed "Save" leaves the page modified.
TEST_F(ClosingTest, AFailedSaveLeavesThePageModified) {
  open(fix("a.png", 0));
  form->Grayscale1Click();
  {
    FileSizeLimit limit(20);
    form->Save1Click();
  }
  EXPECT_EQ(fake->notifications.size(), 1u);
  EXPECT_TRUE(asksOnClose(*form, *fake));
  pointAtPage();
  EXPECT_EQ(form->PanelText(13), "Modified");
}

// Closing the window asks only about the pages not saved since their last change.
TEST_F(ClosingTest, TheWindowAsksOnlyAboutPagesNotSaved) {
  open(fix("a.png", 0));
  open(fix("b.png", 1));
  for (int page : {0, 1}) {
    form->SetActivePageIndex(page);
    form->Grayscale1Click();
  }
  form->SetActivePageIndex(0);
  form->Save1Click();
  answers({mrNo});
  EXPECT_TRUE(closeWindow());
  EXPECT_EQ(questionTexts(), QStringList{question("b.png")});
}

// An edit after the save makes the page modified again, undoing it makes the page what was saved,
// and an edit made after undoing past the save is a change even with as many undo steps.
TEST_F(ClosingTest, TheSavedUndoStepDecidesWhetherThePageChanged) {
  open(fix("a.png", 0));
  form->Grayscale1Click();
  form->Save1Click();
  ASSERT_FALSE(asksOnClose(*form, *fake));
  form->FlipHorizontal1Click();
  EXPECT_TRUE(asksOnClose(*form, *fake));
  form->Undo1Click();
  EXPECT_FALSE(asksOnClose(*form, *fake));
  EXPECT_EQ(form->PanelText(13), "");
  form->Undo1Click();  // past the save
  EXPECT_TRUE(asksOnClose(*form, *fake));
  form->FlipVertical1Click();  // as many undo steps as when saved, but another picture
  pointAtPage();
  EXPECT_TRUE(asksOnClose(*form, *fake));
  EXPECT_EQ(form->PanelText(13), "Modified");
}

// ---- closing the window ----

TEST_F(ClosingTest, TheWindowClosesOnlyWhenNothingUnsavedIsLeftUnanswered) {
  const struct {
    const char* name;
    std::vector<int> answers;
    std::vector<const char*> saveAs;
    bool closes;
    int questions;
    bool reported = false;
  } cases[] = {
      {"No for both pages", {mrNo, mrNo}, {}, true, 2},
      {"Cancel", {mrCancel}, {}, false, 1},
      {"No, then Cancel", {mrNo, mrCancel}, {}, false, 2},
      {"Yes, then the save dialog cancelled", {mrYes}, {""}, false, 1},
      {"Yes, Yes", {mrYes, mrYes}, {"w1.png", "w2.png"}, true, 2},
      {"Yes, failing write", {mrYes}, {"missing/w1.png"}, false, 1, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    form = std::make_unique<TForm1>(*fake);
    form->show();
    open(fix("a.png", 0));
    open(fix("b.png", 1));
    open(fix("c.png", 2));
    paint(0);
    paint(2, rgb(0, 0, 0));
    fake->clearRecord();
    fake->notifications.clear();
    for (int x : c.answers) fake->messageAnswers.push_back(x);
    for (const char* s : c.saveAs) fake->saveAnswers.push_back(SaveDialogResult(*s ? dir.filePath(s) : QString()));
    EXPECT_EQ(closeWindow(), c.closes);
    EXPECT_EQ(form->isVisible(), !c.closes);
    EXPECT_EQ(questions(), c.questions);
    EXPECT_EQ(fake->notifications.size(), c.reported ? 1u : 0u);
    // Nothing is closed on the way: all three pages are still there to work on.
    EXPECT_EQ(pages(), 3);
    expectInStep();
    if (!c.closes) EXPECT_TRUE(modified(0) || modified(2));
    if (c.saveAs.size() == 2) {
      EXPECT_TRUE(same(fileColour(dir.filePath("w1.png")), kPainted));
      EXPECT_TRUE(same(fileColour(dir.filePath("w2.png")), rgb(0, 0, 0)));
    }
    fake->messageAnswers.clear();
  }
}

TEST_F(ClosingTest, ExitButtonsCloseThroughTheSameQuestions) {
  for (const char* which : {"Exit1", "Exit2"}) {
    SCOPED_TRACE(which);
    form = std::make_unique<TForm1>(*fake);
    form->show();
    open(fix("a.png", 0));
    paint(0);
    fake->clearRecord();
    answers({mrCancel});
    if (std::string(which) == "Exit1")
      form->Shell().Exit1->click();
    else
      form->Bar().Exit2->click();
    QApplication::processEvents();
    EXPECT_EQ(questions(), 1);
    EXPECT_TRUE(form->isVisible());
    answers({mrNo});
    if (std::string(which) == "Exit1")
      form->Shell().Exit1->click();
    else
      form->Bar().Exit2->click();
    QApplication::processEvents();
    EXPECT_FALSE(form->isVisible());
  }
  // An empty workspace closes without a question.
  form = std::make_unique<TForm1>(*fake);
  form->show();
  fake->clearRecord();
  EXPECT_TRUE(closeWindow());
  EXPECT_EQ(questions(), 0);
}

TEST_F(ClosingTest, WindowCloseInAMultiFrameFile) {
  const QString f = writeImages("pages.tif", 3);
  open(f);
  paint(1);
  answers({mrCancel});
  EXPECT_FALSE(closeWindow());
  EXPECT_EQ(questionTexts(), QStringList{question("pages.tif")});
  answers({mrYes});
  {
    FileSizeLimit limit(100);
    EXPECT_FALSE(closeWindow());
  }
  EXPECT_EQ(fake->notifications.size(), 1u);
  EXPECT_TRUE(same(fileColour(f, 1), kColours[1]));
  answers({mrYes});
  EXPECT_TRUE(closeWindow());
  ASSERT_EQ(imagesIn(f), 3);
  EXPECT_TRUE(same(fileColour(f, 1), kPainted));
  EXPECT_TRUE(same(fileColour(f, 2), kColours[2]));
}

TEST_F(ClosingTest, WindowCloseWithANewImageSelectedStaysOpenWhenCancelled) {
  open(fix("a.png", 0));
  paint(0);
  newImage();
  paint(1);
  ASSERT_EQ(form->Frames().ImageMView1->SelectedImage(), 1);
  // The first page is asked about; cancelling its save dialog keeps the window and both pages.
  answers({mrYes});
  fake->saveAnswers.push_back(SaveDialogResult(QString()));
  EXPECT_FALSE(closeWindow());
  EXPECT_TRUE(form->isVisible());
  EXPECT_EQ(pages(), 2);
  expectInStep();
  // Cancel on the question: the same. (The page asked about was shown; the new image is
  // selected again for each try.)
  auto selectNew = [&] {
    form->SetActivePageIndex(1);
    form->Frames().ImageMView1->SetSelectedImage(1);
  };
  selectNew();
  answers({mrCancel});
  EXPECT_FALSE(closeWindow());
  EXPECT_EQ(pages(), 2);
  // No for both: the pages are closed and the window with them.
  selectNew();
  answers({mrNo, mrNo});
  EXPECT_TRUE(closeWindow());
  EXPECT_EQ(pages(), 0);
}

// ---- the clipboard ----

TEST_F(ClosingTest, CloseAllAndExitOfferToClearAnImageOnTheClipboard) {
  const QString kClip = "The clipboard contains an image.  Clear the clipboard?";
  for (int answer : {mrYes, mrNo}) {
    SCOPED_TRACE(answer);
    form = std::make_unique<TForm1>(*fake);
    form->show();
    fake->clipboard = QImage(4, 4, QImage::Format_RGB32);
    open(fix("a.png", 0));
    fake->clearRecord();
    answers({answer});
    form->CloseAll1Click();
    ASSERT_EQ(questions(), 1);
    EXPECT_EQ(fake->messages[0].text, kClip);
    EXPECT_EQ(fake->messages[0].caption, "The Clipboard Contains An Image");
    EXPECT_EQ(fake->messages[0].buttons, mbYesNo);
    EXPECT_EQ(fake->called("clearClipboard"), answer == mrYes);
    EXPECT_EQ(pages(), 0);
    // On exit too.
    fake->clipboard = QImage(4, 4, QImage::Format_RGB32);
    open(fix("a.png", 0));
    fake->clearRecord();
    answers({answer});
    EXPECT_TRUE(closeWindow());
    ASSERT_EQ(questions(), 1);
    EXPECT_EQ(fake->messages[0].text, kClip);
    EXPECT_EQ(fake->called("clearClipboard"), answer == mrYes);
  }
  // Without an image on the clipboard nothing is asked.
  form = std::make_unique<TForm1>(*fake);
  fake->clipboard = QImage();
  open(fix("a.png", 0));
  fake->clearRecord();
  form->CloseAll1Click();
  EXPECT_EQ(questions(), 0);
}

// "Close" keeps every layer: beside the image in a ".lyr" file, or in the page's own layer file.
TEST_F(ClosingTest, CloseWritesTheLayersBesideTheImage) {
  const QString a = fix("a.png", 0);
  open(a);
  paint(0);
  auto top = std::make_unique<TIEImageLayer>(solid(4, 3, kColours[2]));
  top->PosX = 5;
  view()->LayersStack().Add(std::move(top));
  answers({mrYes});
  form->Close1Click();
  EXPECT_TRUE(fake->notifications.empty());
  EXPECT_EQ(pages(), 0);
  EXPECT_TRUE(same(fileColour(a), kPainted));
  TIELayerStack back;
  ASSERT_TRUE(LoadLayerFile(dir.filePath("a.lyr"), back));
  ASSERT_EQ(back.LayersCount(), 2);
  EXPECT_TRUE(same(back.Background().GetPixel(0, 0), kPainted));
  EXPECT_EQ(back.Layer(1)->PosX, 5);
  EXPECT_TRUE(same(back.ImageLayer(1)->Bitmap.GetPixel(0, 0), kColours[2]));
}

TEST_F(ClosingTest, AFailedLayerFileWriteIsReportedAndTheImageIsWrittenAllTheSame) {
  const QString a = fix("a.png", 0);
  ASSERT_TRUE(QDir(dir.path()).mkdir("a.lyr"));  // a folder where the layer file would go
  open(a);
  paint(0);
  answers({mrYes});
  form->Close1Click();
  ASSERT_EQ(fake->notifications.size(), 1u);
  EXPECT_EQ(fake->notifications[0].title, "Error Saving Objects");
  EXPECT_EQ(pages(), 0);
  EXPECT_TRUE(same(fileColour(a), kPainted));
}

TEST_F(ClosingTest, APageReadFromALayerFileIsWrittenBackAsOne) {
  const QString a = fix("a.png", 0);
  open(a);
  paint(0);
  const QString ien = dir.filePath("b.ien");
  SaveToFileIEN(ien, view()->LayersStack(), view()->IO().Params);
  paint(0, kColours[3]);
  answers({mrYes});
  form->Close1Click();
  EXPECT_TRUE(fake->notifications.empty());
  EXPECT_EQ(pages(), 0);
  TIELayerStack back;
  ASSERT_TRUE(LoadLayerFile(ien, back));
  EXPECT_TRUE(same(back.Background().GetPixel(0, 0), kColours[3]));
  EXPECT_FALSE(QFileInfo::exists(dir.filePath("b.lyr")));
  EXPECT_TRUE(same(fileColour(a), kColours[0]));  // the picture it was made from is left alone
}
