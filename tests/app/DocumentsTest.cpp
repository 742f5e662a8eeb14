// Opening and saving images in the main window: "Open", the recent-files menu, "Save", "SaveAs",
// files from the command line and dropped files.
#include <sys/resource.h>
#include <unistd.h>

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QMimeData>
#include <QTabWidget>
#include <QTest>
#include <QUrl>
#include <csignal>

#include "AppFixture.h"
#include "imaging/codecs/Codec.h"
#include "platform/QtServices.h"

using namespace daubery;
using namespace daubery::test;
using namespace ie;

namespace {

const QString kOpenTitle = "Error Opening Image";
const QString kOpenBody = "There was an error opening the image.  The image can not be opened.";
const QString kSaveTitle = "Error Saving Image";
const QString kSaveBody = "There was an error saving the image.  The image was not be saved.";

TIEBitmap solid(int w, int h, TRGB c) {
  TIEBitmap b(w, h, ie24RGB);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) b.Pixels(x, y) = c;
  return b;
}

TRGB rgb(int r, int g, int b) {
  TRGB c{};
  c.r = std::uint8_t(r);
  c.g = std::uint8_t(g);
  c.b = std::uint8_t(b);
  return c;
}

bool same(TRGB a, TRGB b) { return a.r == b.r && a.g == b.g && a.b == b.b; }

// Distinct colours for the images of a multi-image file.
const TRGB kColours[] = {rgb(255, 0, 0), rgb(0, 255, 0), rgb(0, 0, 255), rgb(255, 255, 0)};

QByteArray fileBytes(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return {};
  return f.readAll();
}

class DocumentsTest : public AppTest {
 protected:
  // A file of n images of w x h, image i filled with kColours[i].
  QString writeImages(const QString& name, int n, int w = 40, int h = 30) {
    std::vector<TIEFrame> frames;
    for (int i = 0; i < n; ++i) {
      TIEFrame f;
      f.Bitmap = solid(w, h, kColours[i]);
      frames.push_back(std::move(f));
    }
    const QString path = dir.filePath(name);
    SaveAllImages(path, frames);
    return path;
  }
  QString writeGarbage(const QString& name) {
    const QString path = dir.filePath(name);
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("\x89PNG\r\n\x1a\n this is not really a picture");
    return path;
  }
  void open(const QString& path) {
    fake->openAnswers.push_back(path);
    EXPECT_TRUE(form->RunHandler("Open1Click"));
  }
  // Drops the recent-files menu down and clicks entry i.
  void clickRecent(int i) {
    form->PopupMenu1Popup();
    const QList<QAction*> items = form->Docs().PopupMenu1->actions();
    ASSERT_LT(i, items.size());
    items[i]->trigger();
  }
  void saveAs(const QString& path, int filterIndex = 0) {
    fake->saveAnswers.push_back(SaveDialogResult(path, filterIndex));
    EXPECT_TRUE(form->RunHandler("SaveAs1Click"));
  }
  TRGB pageColour(int page) { return form->ViewOfPage(page)->IEBitmap()->GetPixel(0, 0); }
  int pages() { return form->Docs().PageControl1->count(); }
  int frames() { return form->Frames().ImageMView1->ImageCount(); }
};

}  // namespace

TEST_F(DocumentsTest, OpenShowsTheRegisteredFormatsAndCancelChangesNothing) {
  EXPECT_TRUE(form->RunHandler("Open1Click"));
  ASSERT_EQ(fake->openOptions.size(), 1u);
  const QString filter = fake->lastOpenOptions().filter;
  EXPECT_TRUE(filter.startsWith("All images|*.png;")) << filter.toStdString();
  for (const TCodec& c : Codecs()) {
    EXPECT_TRUE(filter.contains("|" + c.Name + "|")) << c.Name.toStdString();
    for (const QString& ext : c.Extensions) EXPECT_TRUE(filter.contains("*." + ext)) << ext.toStdString();
  }
  EXPECT_EQ(pages(), 0);
  EXPECT_EQ(frames(), 0);
  EXPECT_TRUE(fake->notifications.empty());
  // A name that is no file ends the command without a trace.
  open(dir.filePath("missing.png"));
  EXPECT_EQ(pages(), 0);
  EXPECT_TRUE(fake->notifications.empty());
  EXPECT_TRUE(form->AMostRecentFiles.isEmpty());
}

TEST_F(DocumentsTest, OpeningASingleImageAddsItAtTheEndAndKeepsTheOthers) {
  const QString a = writeImage("a.png", 300, 200, QColor(200, 10, 10));
  const QString b = writeImage("b.png", 200, 100, QColor(10, 200, 10));
  open(a);
  open(b);
  ASSERT_EQ(pages(), 2);
  ASSERT_EQ(frames(), 2);
  EXPECT_EQ(form->Docs().PageControl1->currentIndex(), 1);
  EXPECT_EQ(form->Frames().ImageMView1->SelectedImage(), 1);
  EXPECT_TRUE(same(pageColour(0), rgb(200, 10, 10)));
  EXPECT_TRUE(same(pageColour(1), rgb(10, 200, 10)));
  EXPECT_EQ(form->Docs().PageControl1->tabText(0), "a.png");
  EXPECT_EQ(form->Docs().PageControl1->tabText(1), "b.png");
  EXPECT_EQ(form->Docs().PageControl1->tabToolTip(1), b);
  EXPECT_EQ(form->windowTitle(), "Daubery- " + b);
  EXPECT_EQ(form->AFilename, b);
  EXPECT_EQ(form->AMostRecentFiles, QStringList({a, b}));
  // Frame texts of an open: size and depth on top, the frame number below.
  EXPECT_EQ(form->Frames().ImageMView1->ImageTopText(1), "200 x 100 RGB 24-Bit");
  EXPECT_EQ(form->Frames().ImageMView1->ImageBottomText(1), "Frame 2");
  EXPECT_EQ(form->Frames().ImageMView1->MIO().Params(1).Width, 200);
  EXPECT_EQ(form->Frames().ImageMView1->MIO().Params(1).Height, 100);
  TImageView* v = view();
  EXPECT_EQ(v->IO().Params.FileName, b);
  EXPECT_EQ(v->Layers(0)->Name, "Background");
  EXPECT_EQ(v->MouseInteractGeneral, int(miBrushTool));
  EXPECT_FALSE(v->BrushTool.Enabled);
  EXPECT_FALSE(v->IEBitmap()->Modified);
  EXPECT_FALSE(enabled("Save1"));
  EXPECT_TRUE(enabled("SaveAs1"));
  EXPECT_TRUE(enabled("CloseAll1"));
  EXPECT_FALSE(form->Bar().Undo2->isEnabled());
  EXPECT_FALSE(form->Bar().Redo2->isEnabled());
  // Opening the same file again adds another page but no second recent entry.
  open(a);
  EXPECT_EQ(pages(), 3);
  EXPECT_EQ(form->AMostRecentFiles.size(), 2);
}

TEST_F(DocumentsTest, AFileOfSeveralImagesReplacesTheWorkspaceWithOnePagePerImage) {
  for (const char* name : {"anim.gif", "pages.tif"}) {
    SCOPED_TRACE(name);
    const QString multi = writeImages(name, 3);
    open(writeImage("a.png", 20, 20));
    open(multi);
    ASSERT_EQ(pages(), 3);
    ASSERT_EQ(frames(), 3);
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(form->Docs().PageControl1->tabText(i), QString(name));
      EXPECT_EQ(form->Docs().PageControl1->tabToolTip(i), multi);
      EXPECT_EQ(form->Frames().ImageMView1->ImageBottomText(i), "Frame " + QString::number(i + 1));
      EXPECT_EQ(form->Frames().ImageMView1->ImageTopText(i).left(8), "40 x 30 ");
      EXPECT_TRUE(same(pageColour(i), kColours[i])) << i;
      EXPECT_EQ(form->ViewOfPage(i)->IO().Params.ImageIndex, i);
      EXPECT_EQ(form->ViewOfPage(i)->Layers(0)->Name, "Background");
    }
    EXPECT_TRUE(form->HasMultiFrameFile());
    // "Open" shows the first page.
    EXPECT_EQ(form->Docs().PageControl1->currentIndex(), 0);
    EXPECT_EQ(form->Frames().ImageMView1->SelectedImage(), 0);
    EXPECT_EQ(form->windowTitle(), "Daubery- " + multi);

    // The same file from the recent-files menu: again three pages, the third shown, its only
    // layer named as an image layer.
    const int entry = int(form->AMostRecentFiles.indexOf(multi));
    ASSERT_GE(entry, 0);
    clickRecent(entry);
    ASSERT_EQ(pages(), 3);
    ASSERT_EQ(frames(), 3);
    EXPECT_EQ(form->Docs().PageControl1->currentIndex(), 2);
    EXPECT_EQ(form->Frames().ImageMView1->SelectedImage(), 2);
    EXPECT_EQ(form->ViewOfPage(2)->Layers(0)->Name, "Image Layer 1");
    EXPECT_TRUE(same(pageColour(2), kColours[2]));

    // Any open while such a file is loaded discards all its pages first.
    open(writeImage("b.png", 20, 20));
    EXPECT_EQ(pages(), 1);
    EXPECT_EQ(frames(), 1);
    EXPECT_EQ(form->Docs().PageControl1->tabText(0), "b.png");
    EXPECT_FALSE(form->HasMultiFrameFile());
    // ... and the next single image is simply added.
    open(writeImage("c.png", 20, 20));
    EXPECT_EQ(pages(), 2);
    form->AMostRecentFiles.clear();
    form->RunHandler("Open1Click");  // cancelled
  }
}

TEST_F(DocumentsTest, RecentFilesMenu) {
  // Empty list: an empty drop-down.
  form->PopupMenu1Popup();
  EXPECT_TRUE(form->Docs().PopupMenu1->actions().isEmpty());

  const QString a = writeImage("a&b.png", 10, 10);
  const QString b = writeImage("b.png", 12, 12);
  open(a);
  open(b);
  // Built when the drop-down opens, anew each time.
  emit form->Docs().PopupMenu1->aboutToShow();
  emit form->Docs().PopupMenu1->aboutToShow();
  const QList<QAction*> items = form->Docs().PopupMenu1->actions();
  ASSERT_EQ(items.size(), 4);
  EXPECT_EQ(items[0]->data().toString(), a);
  EXPECT_EQ(items[0]->property("Tag").toInt(), 0);
  EXPECT_EQ(items[1]->text(), b);
  EXPECT_TRUE(items[2]->isSeparator());
  EXPECT_EQ(items[3]->text(), "Clear Recent");

  // A recent single image is added as a page of its own, shown, with no brush interaction.
  items[0]->trigger();
  ASSERT_EQ(pages(), 3);
  EXPECT_EQ(form->Docs().PageControl1->currentIndex(), 2);
  EXPECT_EQ(form->Docs().PageControl1->tabText(2), "a&b.png");
  EXPECT_EQ(view()->IEBitmap()->Width(), 10);
  EXPECT_EQ(view()->MouseInteractGeneral, 0);
  EXPECT_EQ(view()->Layers(0)->Name, "Background");
  EXPECT_EQ(form->Frames().ImageMView1->ImageBottomText(2), "Frame 3");
  EXPECT_EQ(form->AMostRecentFiles.size(), 2);

  // An entry whose file was deleted does nothing and stays.
  ASSERT_TRUE(QFile::remove(b));
  clickRecent(1);
  EXPECT_EQ(pages(), 3);
  EXPECT_EQ(frames(), 3);
  EXPECT_TRUE(fake->notifications.empty());
  EXPECT_EQ(form->AMostRecentFiles, QStringList({a, b}));

  // Not a menu item: nothing.
  form->OpenRecentFileClick(nullptr);
  EXPECT_EQ(pages(), 3);

  // "Clear Recent" empties the list; the drop-down is empty again.
  form->PopupMenu1Popup();
  form->Docs().PopupMenu1->actions().last()->trigger();
  EXPECT_TRUE(form->AMostRecentFiles.isEmpty());
  form->PopupMenu1Popup();
  EXPECT_TRUE(form->Docs().PopupMenu1->actions().isEmpty());
}

TEST_F(DocumentsTest, AnUnreadableFileIsReportedAndLeavesNoPageOrFrame) {
  const QString bad = writeGarbage("bad.png");
  open(bad);
  ASSERT_EQ(fake->notifications.size(), 1u);
  EXPECT_EQ(fake->notifications[0].name, "ErrorNotification");
  EXPECT_EQ(fake->notifications[0].title, kOpenTitle);
  EXPECT_TRUE(fake->notifications[0].alertBody.startsWith(kOpenBody));
  EXPECT_EQ(pages(), 0);
  EXPECT_EQ(frames(), 0);
  EXPECT_EQ(form->windowTitle(), "Daubery");
  EXPECT_TRUE(form->AMostRecentFiles.isEmpty());
  EXPECT_TRUE(fake->exceptions.empty());

  // Open pages stay when a single image fails.
  const QString a = writeImage("a.png", 10, 10);
  open(a);
  open(bad);
  EXPECT_EQ(pages(), 1);
  EXPECT_EQ(frames(), 1);
  EXPECT_EQ(form->windowTitle(), "Daubery- " + a);

  // While a multi-image file is loaded the pages are discarded first and stay discarded; the
  // commands follow the empty workspace.
  open(writeImages("anim.gif", 2));
  ASSERT_EQ(pages(), 2);
  open(bad);
  EXPECT_EQ(pages(), 0);
  EXPECT_EQ(frames(), 0);
  EXPECT_FALSE(enabled("SaveAs1"));
  EXPECT_EQ(form->windowTitle(), "Daubery");

  // A truncated multi-image file is reported the same way from the recent-files menu.
  const QString multi = writeImages("pages.tif", 3);
  open(multi);
  ASSERT_EQ(pages(), 3);
  QByteArray bytes = fileBytes(multi);
  QFile f(multi);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(bytes.left(16));
  f.close();
  fake->notifications.clear();
  clickRecent(int(form->AMostRecentFiles.indexOf(multi)));
  ASSERT_EQ(fake->notifications.size(), 1u);
  EXPECT_EQ(fake->notifications[0].title, kOpenTitle);
  EXPECT_EQ(pages(), frames());
}

TEST_F(DocumentsTest, SaveAsWritesTheFormatOfTheExtension) {
  open(writeImage("a.bmp", 30, 20, QColor(1, 2, 3)));
  // The filter lists 27 entries; entry 18 is "Bitmaps (*.bmp)", the name says PNG.
  const QString x = dir.filePath("x.png");
  saveAs(x, 18);
  ASSERT_EQ(fake->saveOptions.size(), 1u);
  const PictureDialogOptions& o = fake->lastSaveOptions();
  EXPECT_EQ(o.filter, TForm1::SaveAsPictureFilter());
  EXPECT_GT(o.filter.count(QLatin1Char('|')), 2 * 27 - 1);  // the writable formats follow
  EXPECT_TRUE(o.filter.contains("|Bitmaps (*.bmp)|*.bmp|"));
  EXPECT_TRUE(o.filter.startsWith("All (*.ien;*.svg;"));
  EXPECT_EQ(o.fileName, dir.filePath("a.bmp"));
  EXPECT_TRUE(o.confirmOverwrite);
  EXPECT_EQ(o.defaultExt, "bmp");
  EXPECT_TRUE(fileBytes(x).startsWith("\x89PNG\r\n\x1a\n"));
  TIEBitmap back;
  TIOParams p;
  LoadImageFile(x, back, p);
  EXPECT_EQ(back.Width(), 30);
  EXPECT_TRUE(same(back.GetPixel(5, 5), rgb(1, 2, 3)));
  EXPECT_EQ(form->Docs().PageControl1->tabText(0), "x.png");
  EXPECT_EQ(form->Docs().PageControl1->tabToolTip(0), x);
  EXPECT_EQ(form->AFilename, x);
  EXPECT_EQ(form->windowTitle(), "Daubery- " + x);
  EXPECT_EQ(view()->IO().Params.FileName, x);
  EXPECT_TRUE(fake->notifications.empty());
  // The dialog keeps the filter entry chosen last.
  EXPECT_EQ(form->Docs().SavePictureDialog1FilterIndex, 18);

  // The same name twice, and in other letter case, is listed once.
  saveAs(x);
  saveAs(dir.filePath("X.PNG"));
  EXPECT_EQ(form->AMostRecentFiles.filter("x.png", Qt::CaseInsensitive).size(), 1);
  EXPECT_EQ(fake->lastSaveOptions().filterIndex, 18);

  // Cancel: nothing changes.
  EXPECT_TRUE(form->RunHandler("SaveAs1Click"));
  EXPECT_EQ(form->Docs().PageControl1->tabText(0), "X.PNG");
}

TEST_F(DocumentsTest, SaveWritesBackToTheSourceFileAndKeepsItsDepth) {
  const QString a = writeImages("a.gif", 1, 16, 16);
  open(a);
  TImageView* v = view();
  const int depth = v->IO().Params.BitDepth();
  *v->IEBitmap() = solid(16, 16, kColours[3]);
  v->IEBitmap()->Modified = true;
  form->UpdateCommandStates();
  ASSERT_TRUE(enabled("Save1"));
  EXPECT_TRUE(form->RunHandler("Save1Click"));
  EXPECT_TRUE(fake->notifications.empty());
  TIEBitmap back;
  TIOParams p;
  LoadImageFile(a, back, p);
  EXPECT_TRUE(same(back.GetPixel(3, 3), kColours[3]));
  EXPECT_EQ(p.FileType, int(ioGIF));
  EXPECT_EQ(p.BitDepth(), depth);
  EXPECT_EQ(form->Docs().PageControl1->tabText(0), "a.gif");  // no caption or frame update
}

// "SaveAs" in another format: the page's caption and hint, its frame's text and file, and the
// recent files name the new file, also when the strip's texts and the captions are made again.
TEST_F(DocumentsTest, SaveAsInAnotherFormatRenamesThePageAndItsFrame) {
  const struct {
    const char* name;
    const char* source;
    int images;
    int page;
  } cases[] = {
      {"a single image", "a.png", 1, 0},
      {"an image of a file of several", "pages.tif", 3, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    form = std::make_unique<TForm1>(*fake);
    form->show();
    open(writeImages(c.source, c.images));
    ASSERT_EQ(pages(), c.images);
    form->SetActivePageIndex(c.page);
    form->Frames().ImageMView1->SetSelectedImage(c.page);
    form->Grayscale1Click();
    const QString out = dir.filePath(QString("out-%1.bmp").arg(c.images));
    saveAs(out);
    ASSERT_TRUE(fake->notifications.empty());
    TImageMView* strip = form->Frames().ImageMView1;
    const QString shortName = QFileInfo(out).fileName();
    EXPECT_EQ(form->Docs().PageControl1->tabText(c.page), shortName);
    EXPECT_EQ(form->Docs().PageControl1->tabToolTip(c.page), out);
    EXPECT_EQ(strip->ImageFileName(c.page), out);
    EXPECT_EQ(strip->ImageBottomText(c.page), shortName);
    EXPECT_TRUE(form->AMostRecentFiles.contains(out));
    EXPECT_EQ(form->AFilename, out);
    EXPECT_EQ(view()->IO().Params.FileName, out);
    // A flip labels the strip and the pages from the frames again.
    form->FlipHorizontal1Click();
    EXPECT_TRUE(form->Docs().PageControl1->tabText(c.page).startsWith(shortName + " "))
        << form->Docs().PageControl1->tabText(c.page).toStdString();
    EXPECT_EQ(strip->ImageBottomText(c.page), shortName);
    EXPECT_EQ(strip->ImageFileName(c.page), out);
    // The other images of the file keep their frames.
    for (int i = 0; i < c.images; ++i)
      if (i != c.page) EXPECT_EQ(strip->ImageFileName(i), dir.filePath(c.source)) << i;
  }
}

TEST_F(DocumentsTest, TransparencyMadeOnAnRgbPageIsWritten) {
  open(writeImage("rgb.png", 8, 8, QColor(50, 60, 70)));
  ASSERT_EQ(view()->IO().Params.SamplesPerPixel, 3);
  view()->IEBitmap()->SetAlpha(2, 3, 0);
  const QString out = dir.filePath("alpha.png");
  saveAs(out);
  TIEBitmap back;
  TIOParams p;
  LoadImageFile(out, back, p);
  EXPECT_EQ(back.Alpha(2, 3), 0);
  EXPECT_EQ(back.Alpha(5, 5), 255);
  // An opaque page stays RGB.
  open(writeImage("rgb2.png", 8, 8));
  saveAs(dir.filePath("opaque.png"));
  LoadImageFile(dir.filePath("opaque.png"), back, p);
  EXPECT_EQ(p.SamplesPerPixel, 3);
}

TEST_F(DocumentsTest, SaveOfANewImageWithoutAFileDoesNothing) {
  form->NewDocumentPage();
  form->Frames().ImageMView1->AppendImage(solid(8, 8, kColours[0]), TIOParams());
  *view()->IEBitmap() = solid(8, 8, kColours[0]);
  const QStringList before = QDir(dir.path()).entryList(QDir::Files);
  form->Save1Click();
  EXPECT_TRUE(fake->notifications.empty());
  EXPECT_TRUE(fake->saveOptions.empty());
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), before);
}

TEST_F(DocumentsTest, SaveOfOneImageOfAFileOfSeveralKeepsTheOthers) {
  for (const char* name : {"pages.tif", "anim.gif"}) {
    SCOPED_TRACE(name);
    const QString multi = writeImages(name, 3);
    open(multi);
    ASSERT_EQ(pages(), 3);
    form->Docs().PageControl1->setCurrentIndex(1);  // as a click on the tab
    TImageView* v = view();
    ASSERT_EQ(v, form->ViewOfPage(1));
    *v->IEBitmap() = solid(40, 30, kColours[3]);
    v->Update();
    form->Save1Click();
    EXPECT_TRUE(fake->notifications.empty());
    const std::vector<TIEFrame> back = LoadAllImages(multi);
    ASSERT_EQ(back.size(), 3u);
    EXPECT_TRUE(same(back[0].Bitmap.GetPixel(1, 1), kColours[0]));
    EXPECT_TRUE(same(back[1].Bitmap.GetPixel(1, 1), kColours[3]));
    EXPECT_TRUE(same(back[2].Bitmap.GetPixel(1, 1), kColours[2]));
    // The page still belongs to image 2 of the file.
    EXPECT_EQ(v->IO().Params.ImageIndex, 1);
    EXPECT_EQ(v->IO().Params.FileName, multi);

    // "SaveAs" under the file's own name does the same for the third page; under another name
    // it writes that page alone, and "Save" goes to the new file from then on.
    form->SetActivePageIndex(2);
    *form->ViewOfPage(2)->IEBitmap() = solid(40, 30, kColours[0]);
    saveAs(multi);
    ASSERT_EQ(LoadAllImages(multi).size(), 3u);
    EXPECT_TRUE(same(LoadAllImages(multi)[2].Bitmap.GetPixel(1, 1), kColours[0]));
    EXPECT_TRUE(same(LoadAllImages(multi)[1].Bitmap.GetPixel(1, 1), kColours[3]));
    const QString single = dir.filePath(QString("single-") + name);
    saveAs(single);
    EXPECT_EQ(ImageCountOf(single), 1);
    *form->ViewOfPage(2)->IEBitmap() = solid(40, 30, kColours[1]);
    form->Save1Click();
    EXPECT_EQ(ImageCountOf(single), 1);
    EXPECT_TRUE(same(LoadAllImages(single)[0].Bitmap.GetPixel(1, 1), kColours[1]));
    EXPECT_TRUE(same(LoadAllImages(multi)[2].Bitmap.GetPixel(1, 1), kColours[0]));
    EXPECT_TRUE(fake->notifications.empty());
  }
}

TEST_F(DocumentsTest, AFailedWriteIsReportedAndLeavesTheOldFileAsItWas) {
  const QString folder = dir.filePath("locked");
  ASSERT_TRUE(QDir().mkpath(folder));
  const QString a = folder + "/a.png";
  ASSERT_TRUE(QFile::copy(writeImage("src.png", 64, 48, QColor(9, 9, 9)), a));
  open(a);
  const QByteArray original = fileBytes(a);
  const QStringList recent = form->AMostRecentFiles;
  *view()->IEBitmap() = solid(64, 48, kColours[1]);
  view()->IEBitmap()->Modified = true;
  ASSERT_TRUE(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
  {
    // Permissions do not stop root; a file size limit makes the write fail all the same.
    std::unique_ptr<FileSizeLimit> limit;
    if (geteuid() == 0) limit = std::make_unique<FileSizeLimit>(16);
    form->Save1Click();
    fake->saveAnswers.push_back(SaveDialogResult(folder + "/b.png"));
    form->SaveAs1Click();
  }
  QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  ASSERT_EQ(fake->notifications.size(), 2u);
  for (const Notification& n : fake->notifications) {
    EXPECT_EQ(n.name, "ErrorNotification");
    EXPECT_EQ(n.title, kSaveTitle);
    EXPECT_TRUE(n.alertBody.startsWith(kSaveBody));
  }
  EXPECT_EQ(fileBytes(a), original);
  EXPECT_FALSE(QFileInfo::exists(folder + "/b.png"));
  EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList({"a.png"}));
  EXPECT_EQ(form->Docs().PageControl1->tabText(0), "a.png");
  EXPECT_EQ(form->AFilename, a);
  EXPECT_EQ(form->AMostRecentFiles, recent);

  // A name without a format to write is reported the same way.
  saveAs(dir.filePath("noformat.xyz"));
  EXPECT_EQ(fake->notifications.size(), 3u);
  EXPECT_FALSE(QFileInfo::exists(dir.filePath("noformat.xyz")));
}

TEST_F(DocumentsTest, SaveAsOfAPageWithSeveralLayersWritesTheMergedPicture) {
  open(writeImage("a.png", 20, 20, QColor(255, 255, 255)));
  auto layer = std::make_unique<TIEImageLayer>();
  layer->Bitmap = solid(10, 10, rgb(0, 0, 0));
  view()->LayersStack().Add(std::move(layer));
  const QString out = dir.filePath("merged.png");
  saveAs(out);
  TIEBitmap back;
  TIOParams p;
  LoadImageFile(out, back, p);
  ASSERT_EQ(back.Width(), 20);
  EXPECT_TRUE(same(back.GetPixel(2, 2), rgb(0, 0, 0)));
  EXPECT_TRUE(same(back.GetPixel(15, 15), rgb(255, 255, 255)));
}

TEST_F(DocumentsTest, FilesFromTheCommandLineOpenInTurn) {
  const QString a = writeImage("a.png", 10, 10);
  const QString b = writeImage("b.png", 12, 12);
  const QString old = QDir::currentPath();
  ASSERT_TRUE(QDir::setCurrent(dir.path()));
  form->OpenFiles({"a.png", "missing.png", b, writeGarbage("bad.png")});
  QDir::setCurrent(old);
  ASSERT_EQ(pages(), 2);
  EXPECT_EQ(form->Docs().PageControl1->tabToolTip(0), QFileInfo(a).absoluteFilePath());
  EXPECT_EQ(form->Docs().PageControl1->tabToolTip(1), b);
  EXPECT_EQ(form->AMostRecentFiles.size(), 2);
  // The missing file and the unreadable one are each reported.
  ASSERT_EQ(fake->notifications.size(), 2u);
  EXPECT_EQ(fake->notifications[0].title, kOpenTitle);
  EXPECT_EQ(fake->notifications[1].title, kOpenTitle);
  EXPECT_TRUE(fake->openOptions.empty());  // no dialog
}

TEST_F(DocumentsTest, DroppedImageFilesOpen) {
  const QString a = writeImage("a.png", 10, 10);
  const QString b = writeImage("b.png", 12, 12);
  QMimeData files;
  files.setUrls({QUrl::fromLocalFile(a), QUrl::fromLocalFile(b)});
  // Nothing the window opens: text, a mail address, a file that is not there.
  QMimeData other;
  other.setText("hello");
  other.setUrls({QUrl("mailto:someone@example.invalid"), QUrl::fromLocalFile(dir.filePath("missing.png"))});
  const QPoint at(300, 300);

  QDragEnterEvent refused(at, Qt::CopyAction, &other, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(form.get(), &refused);
  EXPECT_FALSE(refused.isAccepted());

  QDragEnterEvent enter(at, Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(form.get(), &enter);
  EXPECT_TRUE(enter.isAccepted());
  QDropEvent drop(QPointF(at), Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(form.get(), &drop);
  EXPECT_TRUE(drop.isAccepted());
  ASSERT_EQ(pages(), 2);
  EXPECT_EQ(form->Docs().PageControl1->tabText(1), "b.png");
  EXPECT_EQ(form->Docs().PageControl1->currentIndex(), 1);
}

TEST_F(DocumentsTest, KeyboardShortcutsRunTheFileCommands) {
  form->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
  const QString a = writeImage("a.png", 10, 10);
  fake->openAnswers.push_back(a);
  QTest::keyClick(form.get(), Qt::Key_O, Qt::ControlModifier);
  ASSERT_EQ(pages(), 1);
  // Save is disabled for an unmodified page: Ctrl+S does nothing.
  const QByteArray before = fileBytes(a);
  *view()->IEBitmap() = solid(10, 10, kColours[0]);
  QTest::keyClick(form.get(), Qt::Key_S, Qt::ControlModifier);
  EXPECT_EQ(fileBytes(a), before);
  view()->IEBitmap()->Modified = true;
  form->UpdateCommandStates();
  QTest::keyClick(form.get(), Qt::Key_S, Qt::ControlModifier);
  EXPECT_NE(fileBytes(a), before);
  fake->saveAnswers.push_back(SaveDialogResult(dir.filePath("c.png")));
  QTest::keyClick(form.get(), Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_TRUE(QFileInfo::exists(dir.filePath("c.png")));
  EXPECT_EQ(fake->saveOptions.size(), 1u);
}

TEST_F(DocumentsTest, DialogPreviewReducesThePictureAndTellsItsSizeAndDepth) {
  const QImage big = TForm1::PicturePreview(writeImage("big.png", 1000, 500));
  ASSERT_FALSE(big.isNull());
  EXPECT_EQ(big.size(), QSize(256, 128));
  EXPECT_EQ(big.text("Width"), "1000");
  EXPECT_EQ(big.text("Height"), "500");
  EXPECT_EQ(big.text("BitsPerPixel"), "24");
  // Every registered format with a writer is previewed, small pictures at their own size.
  for (const TCodec& c : Codecs()) {
    if (!c.CanWrite()) continue;
    SCOPED_TRACE(c.Name.toStdString());
    const QString path = dir.filePath("p." + c.Extensions.first());
    TIOParams p;
    SaveImageFile(path, solid(30, 20, kColours[1]), p);
    const QImage small = TForm1::PicturePreview(path);
    EXPECT_EQ(small.size(), QSize(30, 20));
    EXPECT_EQ(small.text("Width"), "30");
  }
  EXPECT_TRUE(TForm1::PicturePreview(writeGarbage("bad.png")).isNull());
  EXPECT_TRUE(TForm1::PicturePreview(dir.filePath("missing.png")).isNull());
}

TEST_F(DocumentsTest, OpenedPagesAreFittedToTheirViewEvenTheFirst) {
  for (const QString& path : {writeImage("big.png", 3000, 2000), writeImages("small.tif", 2, 40, 30)}) {
    SCOPED_TRACE(path.toStdString());
    open(path);
    const double zoom = view()->Zoom();
    QApplication::processEvents();
    for (int i = 0; i < pages(); ++i) {
      form->SetActivePageIndex(i);
      QApplication::processEvents();
      // Small images are enlarged too; the zoom reached while opening is the one the laid-out
      // view asks for.
      EXPECT_NEAR(form->ViewOfPage(i)->Zoom(), form->ViewOfPage(i)->GetIdealZoom(), 0.5) << i;
    }
    form->SetActivePageIndex(0);
    EXPECT_NEAR(view()->Zoom(), zoom, 0.5);
  }
}

TEST_F(DocumentsTest, ThePictureDialogPreviewsFormatsQtCannotRead) {
  // The program's own reader previews the file and names its real size and depth.
  const QString tif = writeImages("pages.tif", 2, 400, 300);
  PictureDialogOptions o;
  o.filter = TForm1::StandardPictureFilter();
  PictureFileDialog dlg(nullptr, o, false, [](const QString& f) { return TForm1::PicturePreview(f); });
  dlg.showPreview(tif);
  EXPECT_EQ(dlg.previewText(), "400 x 300 RGB 24-Bit");
  dlg.showPreview(writeGarbage("bad.png"));
  EXPECT_TRUE(dlg.previewText().isEmpty());
}
