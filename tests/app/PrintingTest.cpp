// Printing: the print preview shows the strip's frames starting with the selected one, and the
// system's print dialog receives the frames' stored files in frame order.
#include <QFile>
#include <QRegularExpression>

#include "AppFixture.h"
#include "imaging/codecs/Codec.h"

using namespace daubery;
using namespace daubery::test;
using namespace ie;

namespace {

int pdfPages(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return -1;
  return int(QString::fromLatin1(f.readAll()).count(QRegularExpression("/Type\\s*/Page[^s]")));
}

class PrintingTest : public AppTest {
 protected:
  void addThree() {
    addFrame(writeImage("one.png", 40, 30, QColor(200, 0, 0)));
    addFrame(writeImage("two.png", 20, 50, QColor(0, 200, 0)));
    addFrame(writeImage("three.png", 8, 8, QColor(0, 0, 200)));
  }
};

TEST_F(PrintingTest, WithoutADocumentNeitherCommandDoesAnything) {
  ASSERT_TRUE(form->RunHandler("PrintPreview1Click"));
  ASSERT_TRUE(form->RunHandler("WindowsPriintWizard1Click"));
  EXPECT_TRUE(fake->printPreviews.empty());
  EXPECT_TRUE(fake->printedFiles.empty());
}

TEST_F(PrintingTest, ThePreviewShowsEveryFrameAndStartsWithTheSelectedOne) {
  addThree();
  form->Frames().ImageMView1->SetSelectedImage(1);
  fake->previewPdf = dir.filePath("preview.pdf");
  ASSERT_TRUE(form->RunHandler("PrintPreview1Click"));
  ASSERT_EQ(fake->printPreviews.size(), 1u);
  const PrintPreviewRequest& r = fake->printPreviews[0];
  EXPECT_EQ(r.caption, "Print Preview");
  EXPECT_EQ(r.taskName, "Print");
  EXPECT_TRUE(r.printSelected);
  EXPECT_TRUE(form->Frames().ImageMView1->MIO().PrintPreviewParams.PrintSelected);
  EXPECT_EQ(r.selected, std::vector<int>{1});
  EXPECT_TRUE(r.layout.captions);
  EXPECT_GT(r.layout.picturesPerPage(), 1);
  // All frames are there to choose from, with their pictures and names.
  ASSERT_EQ(r.pictures.count, 3);
  EXPECT_EQ(r.pictures.image(1).size(), QSize(20, 50));
  EXPECT_EQ(r.pictures.image(1).pixelColor(3, 3), QColor(0, 200, 0));
  EXPECT_EQ(r.pictures.size(2), QSize(8, 8));
  EXPECT_EQ(r.pictures.caption(0), "one.png");
  // What the preview starts with prints the selected frame alone.
  EXPECT_EQ(fake->previewPdfPages, 1);
  EXPECT_EQ(pdfPages(fake->previewPdf), 1);
  // Edits of the page show in the preview: it prints the frames, not the stored files.
  form->SetActivePageIndex(1);
  form->Frames().ImageMView1->SetSelectedImage(1);
  form->Grayscale1Click();
  ASSERT_TRUE(form->RunHandler("PrintPreview1Click"));
  const QColor edited = fake->printPreviews.back().pictures.image(1).pixelColor(3, 3);
  EXPECT_EQ(edited.red(), edited.green());
}

TEST_F(PrintingTest, ThePrintDialogGetsTheStoredFilesOfAllFramesInOrder) {
  addThree();
  form->Frames().ImageMView1->SetSelectedImage(1);
  // The first page is edited and not saved: what is printed is the file as stored.
  form->SetActivePageIndex(0);
  form->Frames().ImageMView1->SetSelectedImage(0);
  form->Grayscale1Click();
  ASSERT_TRUE(form->RunHandler("WindowsPriintWizard1Click"));
  ASSERT_EQ(fake->printedFiles.size(), 1u);
  const std::vector<StoredImage> files = fake->printedFiles[0];
  EXPECT_EQ(files, (std::vector<StoredImage>{
                       {dir.filePath("one.png"), 0}, {dir.filePath("two.png"), 0}, {dir.filePath("three.png"), 0}}));
  EXPECT_TRUE(fake->called("printFiles:Print"));
  const QImage stored = TForm1::StoredPicture(files[0].fileName, files[0].imageIndex);
  ASSERT_FALSE(stored.isNull());
  EXPECT_EQ(stored.pixelColor(2, 2), QColor(200, 0, 0));
  EXPECT_TRUE(TForm1::StoredPicture(dir.filePath("missing.png")).isNull());
}

// The frames of a file of several images print its images, each frame its own, beside the frames
// of other files.
TEST_F(PrintingTest, EachFrameOfAFileOfSeveralImagesPrintsItsOwnImage) {
  const QColor colours[] = {QColor(200, 0, 0), QColor(0, 200, 0), QColor(0, 0, 200)};
  for (const char* name : {"pages.tif", "anim.gif"}) {
    SCOPED_TRACE(name);
    form = std::make_unique<TForm1>(*fake);
    fake->printedFiles.clear();
    std::vector<TIEFrame> images;
    for (const QColor& c : colours) {
      QImage img(12, 10, QImage::Format_RGB32);
      img.fill(c);
      images.push_back(TIEFrame{TIEBitmap::FromQImage(img), TIOParams()});
    }
    const QString multi = dir.filePath(name);
    SaveAllImages(multi, images);
    fake->openAnswers.push_back(multi);
    ASSERT_TRUE(form->RunHandler("Open1Click"));
    ASSERT_EQ(form->Frames().ImageMView1->ImageCount(), 3);
    form->Frames().ImageMView1->SetSelectedImage(2);
    ASSERT_TRUE(form->RunHandler("WindowsPriintWizard1Click"));
    ASSERT_EQ(fake->printedFiles.size(), 1u);
    const std::vector<StoredImage>& printed = fake->printedFiles[0];
    ASSERT_EQ(printed.size(), 3u);
    for (int i = 0; i < 3; ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(printed[std::size_t(i)], (StoredImage{multi, i}));
      const QImage picture =
          TForm1::StoredPicture(printed[std::size_t(i)].fileName, printed[std::size_t(i)].imageIndex);
      ASSERT_FALSE(picture.isNull());
      EXPECT_EQ(picture.pixelColor(4, 4), colours[i]);
    }
    EXPECT_TRUE(TForm1::StoredPicture(multi, 3).isNull());
  }
}

}  // namespace
