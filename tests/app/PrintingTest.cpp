// Printing: the print preview shows the strip's frames starting with the selected one, and the
// system's print dialog receives the frames' stored files in frame order.
#include <QFile>
#include <QRegularExpression>

#include "AppFixture.h"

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
  const QStringList files = fake->printedFiles[0];
  EXPECT_EQ(files, (QStringList{dir.filePath("one.png"), dir.filePath("two.png"), dir.filePath("three.png")}));
  EXPECT_TRUE(fake->called("printFiles:Print"));
  const QImage stored = TForm1::StoredPicture(files[0]);
  ASSERT_FALSE(stored.isNull());
  EXPECT_EQ(stored.pixelColor(2, 2), QColor(200, 0, 0));
  EXPECT_TRUE(TForm1::StoredPicture(dir.filePath("missing.png")).isNull());
}

}  // namespace
