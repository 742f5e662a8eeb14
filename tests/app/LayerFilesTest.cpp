// Layer files in the main window: "Save Layers", "Open Layers" and "SaveAs" with a ".ien" name.
#include <QDir>
#include <QFile>
#include <QTabWidget>

#include "AppFixture.h"
#include "layerfile/LayerFile.h"

using namespace daubery;
using namespace daubery::test;
using namespace ie;

namespace {

const QString kFilter = "Daubery Layer File(*.ien)|*.ien|";

class LayerFilesTest : public AppTest {
 protected:
  // Opens an image and puts a text layer and a half-transparent image layer on it.
  void openTwoLayerPage() {
    fake->openAnswers.push_back(writeImage("base.png", 40, 30, QColor(200, 10, 10)));
    ASSERT_TRUE(form->RunHandler("Open1Click"));
    TIELayerStack& s = view()->LayersStack();
    auto text = std::make_unique<TIETextLayer>();
    text->Text = "Hello";
    text->PosX = 4;
    s.Add(std::move(text));
    auto patch = std::make_unique<TIEImageLayer>(TIEBitmap(10, 10));
    patch->Bitmap.Fill(clWhite);
    patch->Transparency = 128;
    patch->Name = "Patch";
    s.Add(std::move(patch));
  }
  void saveLayers(const QString& path) {
    fake->saveAnswers.push_back(SaveDialogResult(path));
    ASSERT_TRUE(form->RunHandler("SaveLayers1Click"));
  }
  void openLayers(const QString& path) {
    fake->openAnswers.push_back(path);
    ASSERT_TRUE(form->RunHandler("OpenLayers1Click"));
  }
};

}  // namespace

TEST_F(LayerFilesTest, SaveLayersWritesEveryLayerAndOpenLayersMakesAPageAndFrame) {
  openTwoLayerPage();
  const QString path = dir.filePath("doc.ien");
  saveLayers(path);
  EXPECT_EQ(fake->lastSaveOptions().filter, kFilter);
  EXPECT_EQ(form->Docs().SavePictureDialog1FilterIndex, 0);
  EXPECT_TRUE(fake->notifications.empty());
  EXPECT_EQ(form->Docs().PageControl1->tabText(0), "doc.ien");
  EXPECT_EQ(form->Docs().PageControl1->tabToolTip(0), path);
  EXPECT_EQ(form->AFilename, path);
  EXPECT_TRUE(form->AMostRecentFiles.contains(path));
  TIELayerStack written;
  ASSERT_TRUE(LoadLayerFile(path, written));
  ASSERT_EQ(written.LayersCount(), 3);
  EXPECT_EQ(written.Layer(1)->Kind(), ielkText);
  EXPECT_EQ(static_cast<TIETextLayer*>(written.Layer(1))->Text, "Hello");

  const int pagesBefore = form->Docs().PageControl1->count();
  const QStringList recent = form->AMostRecentFiles;
  openLayers(path);
  EXPECT_EQ(fake->openOptions.back().filter, kFilter);
  EXPECT_EQ(form->Docs().OpenPictureDialog1Filter, kFilter);
  ASSERT_EQ(form->Docs().PageControl1->count(), pagesBefore + 1);
  EXPECT_EQ(form->Frames().ImageMView1->ImageCount(), pagesBefore + 1);
  TImageView* v = view();
  ASSERT_NE(v, nullptr);
  ASSERT_EQ(v->LayersCount(), 3);
  EXPECT_EQ(v->Layers(2)->Name, "Patch");
  EXPECT_EQ(v->IO().Params.FileType, ioIEN);
  EXPECT_TRUE(enabled("SaveLayers1"));
  EXPECT_TRUE(v->MouseInteractGeneral & miMoveLayers);
  // The frame shows the merged picture; the layer file is not a recent file.
  const TIEBitmap& frame = form->Frames().ImageMView1->IEBitmap(form->Frames().ImageMView1->ImageCount() - 1);
  EXPECT_EQ(frame.Width(), 40);
  EXPECT_NEAR(frame.GetPixel(2, 2).g, (255 + 10) / 2, 2);
  EXPECT_EQ(form->AMostRecentFiles, recent);
  EXPECT_EQ(form->AFilename, path);
  // Later "Open" dialogs keep the layer-file filter.
  fake->openAnswers.push_back(QString());
  form->RunHandler("Open1Click");
  EXPECT_EQ(fake->openOptions.back().filter, kFilter);
}

TEST_F(LayerFilesTest, FailuresAndSaveAsIen) {
  openTwoLayerPage();
  // A folder that does not exist: the notification, and nothing else changes.
  const QString caption = form->Docs().PageControl1->tabText(0);
  saveLayers(dir.filePath("missing/doc.ien"));
  ASSERT_EQ(fake->notifications.size(), 1u);
  EXPECT_EQ(fake->notifications[0].title, "Error Saving Image");
  EXPECT_EQ(form->Docs().PageControl1->tabText(0), caption);
  EXPECT_FALSE(form->AMostRecentFiles.contains(dir.filePath("missing/doc.ien")));

  // "SaveAs" with a layer-file name writes a layer file.
  const QString ien = dir.filePath("as.ien");
  fake->saveAnswers.push_back(SaveDialogResult(ien));
  ASSERT_TRUE(form->RunHandler("SaveAs1Click"));
  QFile f(ien);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_TRUE(f.read(13) == "DAUBERYLAYERS");

  // A file that is no layer file gives an empty page with its frame and no message.
  const QString png = writeImage("plain.png", 5, 5);
  const int pages = form->Docs().PageControl1->count();
  openLayers(png);
  EXPECT_EQ(form->Docs().PageControl1->count(), pages + 1);
  EXPECT_EQ(form->Frames().ImageMView1->ImageCount(), pages + 1);
  EXPECT_EQ(view()->LayersCount(), 1);
  EXPECT_TRUE(view()->LayersStack().Background().IsEmpty());
  EXPECT_EQ(fake->notifications.size(), 1u);
  EXPECT_TRUE(fake->exceptions.empty());

  // A damaged layer file: the layers before the damage stay and the message is shown.
  QFile good(ien);
  ASSERT_TRUE(good.open(QIODevice::ReadOnly));
  QByteArray bytes = good.readAll();
  bytes.truncate(bytes.size() - 10);
  const QString cut = dir.filePath("cut.ien");
  QFile out(cut);
  ASSERT_TRUE(out.open(QIODevice::WriteOnly));
  out.write(bytes);
  out.close();
  openLayers(cut);
  EXPECT_EQ(form->Docs().PageControl1->count(), pages + 2);
  EXPECT_EQ(form->Frames().ImageMView1->ImageCount(), pages + 2);
  EXPECT_EQ(view()->LayersCount(), 2);
  ASSERT_EQ(fake->exceptions.size(), 1u);
  EXPECT_EQ(fake->exceptions[0], "File stream is corrupt");
}
