// Every entry the "SaveAs" list offers either writes a file that reads back or says why it
// cannot, and the formats that can be written follow the designed entries.
#include <set>

#include "AppFixture.h"
#include "imaging/codecs/Codec.h"

namespace daubery::test {

using namespace ie;

namespace {

struct Entry {
  QString description;
  QStringList extensions;
};

std::vector<Entry> entriesOf(const QString& filter) {
  const QStringList parts = filter.split('|');
  std::vector<Entry> out;
  for (int i = 0; i + 1 < parts.size(); i += 2) {
    Entry e{parts[i], {}};
    for (const QString& pattern : parts[i + 1].split(';')) e.extensions << pattern.mid(2);
    out.push_back(e);
  }
  return out;
}

class SaveAsFormatsTest : public AppTest {};

}  // namespace

TEST_F(SaveAsFormatsTest, EachEntryWritesOrSaysWhyNot) {
  const QString source = writeImage("source.png", 24, 16, QColor(200, 40, 40));
  fake->openAnswers.push_back(source);
  ASSERT_TRUE(form->RunHandler("Open1Click"));

  const std::vector<Entry> entries = entriesOf(TForm1::SaveAsPictureFilter());
  ASSERT_GT(entries.size(), 27u);
  EXPECT_EQ(entries[1].description, "Daubery Native File (*.ien}");
  EXPECT_EQ(entries[26].description, "TIFF Images (*.tiff)");

  // The formats that can only be refused, with the words that tell why.
  const std::map<QString, QString> refused = {{"emf", "metafile"}, {"wmf", "metafile"}, {"ani", "animated cursor"}};
  std::set<QString> tried;
  for (std::size_t i = 1; i < entries.size(); ++i) {
    for (const QString& ext : entries[i].extensions) {
      if (!tried.insert(ext).second) continue;
      const QString name = dir.filePath("out." + ext);
      fake->notifications.clear();
      fake->saveAnswers.push_back(SaveDialogResult(name));
      form->SaveAs1Click();
      const std::string what = entries[i].description.toStdString() + " ." + ext.toStdString();
      if (auto it = refused.find(ext); it != refused.end()) {
        EXPECT_FALSE(QFileInfo::exists(name)) << what;
        ASSERT_EQ(fake->notifications.size(), 1u) << what;
        EXPECT_TRUE(fake->notifications[0].bodyText().contains(it->second)) << what;
        continue;
      }
      if (!fake->notifications.empty()) {
        // A writer that needs a library the machine lacks says so; nothing else may fail.
        const QString body = fake->notifications[0].alertBody;
        EXPECT_TRUE(body.contains("librar", Qt::CaseInsensitive)) << what << ": " << body.toStdString();
        continue;
      }
      ASSERT_TRUE(QFileInfo::exists(name)) << what;
      if (ext == "ien") continue;  // a layer file, read by the layer tests
      TIEBitmap back;
      TIOParams p;
      ASSERT_NO_THROW(LoadImageFile(name, back, p)) << what;
      EXPECT_EQ(back.Width(), 24) << what;
      EXPECT_EQ(back.Height(), 16) << what;
      if (i >= 27) EXPECT_TRUE(FindCodecByExtension(ext) && FindCodecByExtension(ext)->CanWrite()) << what;
    }
  }
  // The writable formats the designed entries leave out are offered after them.
  for (const char* ext : {"webp", "avif", "jp2", "tga", "pnm", "wbmp", "cur"}) {
    bool found = false;
    for (std::size_t i = 27; i < entries.size(); ++i) found = found || entries[i].extensions.contains(ext);
    EXPECT_TRUE(found) << ext;
  }
}

TEST_F(SaveAsFormatsTest, SvgAndCursorFilesKeepThePixels) {
  QImage img(12, 10, QImage::Format_ARGB32);
  img.fill(QColor(30, 160, 220));
  for (int x = 0; x < 12; ++x) img.setPixelColor(x, 0, QColor(250, 250, 0));
  img.setPixelColor(5, 5, QColor(0, 0, 0, 0));
  const QString source = dir.filePath("source.png");
  ASSERT_TRUE(img.save(source));
  fake->openAnswers.push_back(source);
  ASSERT_TRUE(form->RunHandler("Open1Click"));
  for (const char* ext : {"svg", "cur"}) {
    const QString name = dir.filePath(QString("kept.") + ext);
    fake->saveAnswers.push_back(SaveDialogResult(name));
    form->SaveAs1Click();
    EXPECT_TRUE(fake->notifications.empty()) << ext;
    TIEBitmap back;
    TIOParams p;
    ASSERT_NO_THROW(LoadImageFile(name, back, p)) << ext;
    ASSERT_EQ(back.Width(), 12) << ext;
    ASSERT_EQ(back.Height(), 10) << ext;
    for (int y = 0; y < 10; ++y)
      for (int x = 0; x < 12; ++x) {
        const QColor want = img.pixelColor(x, y);
        const TRGB got = back.GetPixel(x, y);
        const int alpha = back.HasAlphaChannel() ? back.Alpha(x, y) : 255;
        EXPECT_NEAR(alpha, want.alpha(), 1) << ext << " " << x << "," << y;
        if (want.alpha() == 0) continue;
        EXPECT_NEAR(got.r, want.red(), 1) << ext << " " << x << "," << y;
        EXPECT_NEAR(got.g, want.green(), 1) << ext << " " << x << "," << y;
        EXPECT_NEAR(got.b, want.blue(), 1) << ext << " " << x << "," << y;
      }
    // The page now names the file it was saved as.
    EXPECT_EQ(form->AFilename, name) << ext;
  }

  // "Save" never writes a picture over a drawing: it asks for a name instead.
  const QString drawing = dir.filePath("drawing.svg");
  {
    QFile f(drawing);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(R"(<svg xmlns="http://www.w3.org/2000/svg" width="8" height="6"><rect width="8" height="6"/></svg>)");
  }
  fake->openAnswers.push_back(drawing);
  ASSERT_TRUE(form->RunHandler("Open1Click"));
  const std::size_t dialogs = fake->saveOptions.size();
  form->Save1Click();  // the dialog is cancelled
  EXPECT_EQ(fake->saveOptions.size(), dialogs + 1);
  QFile f(drawing);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_TRUE(f.readAll().contains("<rect"));
}

}  // namespace daubery::test
