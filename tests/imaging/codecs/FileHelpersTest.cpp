// Loading and saving whole files: format by extension on writing, by content on reading, and a
// failed write that leaves the old file as it was.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "TestImages.h"

using namespace ie;
using namespace ie::test;

TEST(CodecFiles, SaveFollowsTheExtensionAndLoadDetectsTheContent) {
  QTemporaryDir dir;
  const TIEBitmap src = sampleFor(8, 3);
  ensureGuiApp();  // SVG reads need it
  for (const TCodec& c : Codecs()) {
    if (!c.Write) continue;
    const QString name = dir.filePath("x." + c.Extensions.front());
    TIOParams p;
    ASSERT_NO_THROW(SaveImageFile(name, src, p)) << c.Name.toStdString();
    EXPECT_EQ(p.FileType, c.FileType);
    // Renamed to a wrong extension, it still reads as what it is.
    const QString wrong = dir.filePath("y_" + c.Name + ".wrongext");
    QFile::copy(name, wrong);
    TIEBitmap back;
    TIOParams rp;
    ASSERT_NO_THROW(LoadImageFile(wrong, back, rp)) << c.Name.toStdString();
    EXPECT_EQ(rp.FileType, c.FileType);
    EXPECT_EQ(rp.FileName, wrong);
    EXPECT_EQ(back.Width(), src.Width());
  }
}

TEST(CodecFiles, FailedWriteLeavesTheOldFileUntouched) {
  QTemporaryDir dir;
  const QString name = dir.filePath("keep.png");
  TIOParams p;
  SaveImageFile(name, sampleFor(8, 3), p);
  QFile f(name);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray before = f.readAll();
  f.close();
  TIEBitmap empty;
  EXPECT_THROW(SaveImageFile(name, empty, p), TCodecError);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), before);
  f.close();
  // No temporary file stays behind.
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 1);
  // Writing into a folder that does not exist fails with a message naming the file.
  try {
    SaveImageFile(dir.filePath("no/such/folder/x.png"), sampleFor(8, 3), p);
    ADD_FAILURE();
  } catch (const TCodecError& e) {
    EXPECT_NE(std::string(e.what()).find("x.png"), std::string::npos);
  }
}

TEST(CodecFiles, UnknownAndMissingFilesGiveClearErrors) {
  QTemporaryDir dir;
  TIEBitmap b;
  TIOParams p;
  EXPECT_THROW(LoadImageFile(dir.filePath("missing.png"), b, p), TCodecError);
  EXPECT_THROW(SaveImageFile(dir.filePath("x.unknownext"), sampleFor(8, 3), p), TCodecError);
  QFile f(dir.filePath("text.png"));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("hello, this is not an image at all\n");
  f.close();
  EXPECT_THROW(LoadImageFile(f.fileName(), b, p), TCodecError);
}

TEST(CodecFiles, SingleImageFilesCountOneFrame) {
  QTemporaryDir dir;
  const QString name = dir.filePath("one.bmp");
  TIOParams p;
  SaveImageFile(name, sampleFor(8, 3), p);
  EXPECT_EQ(ImageCountOf(name), 1);
  const auto frames = LoadAllImages(name);
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_EQ(frames[0].Params.FileType, ioBMP);
  EXPECT_EQ(frames[0].Bitmap.Width(), 37);
}
