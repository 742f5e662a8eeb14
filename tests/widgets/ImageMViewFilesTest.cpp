// Frame strip: reading every image of a file into frames and writing all frames into one file.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include "imaging/codecs/Codec.h"
#include "widgets/ImageMView.h"

using namespace ie;

namespace {

// Runs the strip's file reading and writing against the real codecs. SetUp hands the strip lambdas
// that wrap the codec functions, so they are in place before a test passes a file name. Each test
// makes its input files in a temporary directory, lets the strip load or save, and compares the
// frames or the file read back with the flat colours that went in.
TIEBitmap filled(int w, int h, TColor c) {
  TIEBitmap b(w, h);
  b.Fill(c);
  return b;
}

// The position in this array doubles as the image number within a file, so a wrong order shows up
// as a wrong colour.
const TColor kColours[] = {RGBColor(255, 0, 0), RGBColor(0, 255, 0), RGBColor(0, 0, 255)};

class StripFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(QApplication::instance(), nullptr);
    ASSERT_TRUE(dir.isValid());
    // The program wires the strip's readers and writers to the codecs in the same way.
    strip.SetImageLoader([](const QString& name, TIEBitmap& b, TIOParams& p) { LoadImageFile(name, b, p); });
    // Fills two parallel vectors, one parameter set per bitmap. The loop keeps the returned
    // temporary alive until it ends, so moving the bitmaps out of it is allowed.
    strip.MIO().SetMultiImageLoader([](const QString& f, std::vector<TIEBitmap>& bmps, std::vector<TIOParams>& ps) {
      for (TIEFrame& frame : LoadAllImages(f)) {
        bmps.push_back(std::move(frame.Bitmap));
        ps.push_back(std::move(frame.Params));
      }
    });
    strip.MIO().SetMultiImageSaver(
        [](const QString& f, const std::vector<const TIEBitmap*>& bmps, const std::vector<const TIOParams*>& ps) {
          // The strip passes pointers to its frames, while SaveAllImages takes whole TIEFrame
          // values, so each bitmap and its parameters are copied here.
          std::vector<TIEFrame> frames;
          for (std::size_t i = 0; i < bmps.size(); ++i) frames.push_back(TIEFrame{*bmps[i], *ps[i]});
          SaveAllImages(f, frames);
        });
  }
  // Writes n images of 24 x 16 and returns the full path. n may be at most 3, the number of
  // colours.
  QString writeImages(const QString& name, int n) {
    std::vector<TIEFrame> frames;
    for (int i = 0; i < n; ++i) frames.push_back(TIEFrame{filled(24, 16, kColours[i]), TIOParams()});
    const QString path = dir.filePath(name);
    SaveAllImages(path, frames);
    return path;
  }
  QByteArray bytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  QTemporaryDir dir;
  TImageMView strip;
};

}  // namespace

TEST_F(StripFilesTest, LoadFromFileAppendsEveryImageAndSelectsTheLast) {
  for (const char* name : {"a.tif", "a.gif"}) {
    SCOPED_TRACE(name);
    strip.Clear();
    // One frame is present before the load, so image i of the file must land at index i + 1: 1 + 3
    // = 4 frames, the last at index 3.
    strip.AppendImage(filled(8, 8, kColours[0]), TIOParams());
    const QString path = writeImages(name, 3);
    strip.MIO().LoadFromFile(path);
    EXPECT_FALSE(strip.MIO().Aborting);
    ASSERT_EQ(strip.ImageCount(), 4);
    EXPECT_EQ(strip.SelectedImage(), 3);
    for (int i = 0; i < 3; ++i) {
      const TIOParams& p = strip.MIO().Params(i + 1);
      EXPECT_EQ(p.FileName, path);
      EXPECT_EQ(p.ImageIndex, i);
      EXPECT_EQ(p.ImageCount, 3);
      EXPECT_EQ(p.Width, 24);
      EXPECT_EQ(strip.IEBitmap(i + 1).GetColor(3, 3), kColours[i]);
      EXPECT_FALSE(strip.Thumbnail(i + 1).isNull());
    }
  }
}

TEST_F(StripFilesTest, ReadFailuresAppendNothingAndSetAborting) {
  strip.AppendImage(filled(8, 8, kColours[0]), TIOParams());
  const QString bad = dir.filePath("bad.gif");
  QFile f(bad);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  // The GIF signature is followed by plain text, so this file exists but cannot be decoded; the
  // second path in the loop covers a file that is absent.
  f.write("GIF89a and nothing else");
  f.close();
  for (const QString& path : {bad, dir.filePath("missing.tif")}) {
    EXPECT_THROW(strip.MIO().LoadFromFile(path), std::exception);
    EXPECT_TRUE(strip.MIO().Aborting);
    EXPECT_EQ(strip.ImageCount(), 1);
    EXPECT_EQ(strip.SelectedImage(), 0);
  }
  // A good read clears the mark; AppendImage of a file sets it as well.
  strip.MIO().LoadFromFile(writeImages("ok.tif", 2));
  EXPECT_FALSE(strip.MIO().Aborting);
  EXPECT_EQ(strip.ImageCount(), 3);
  // This overload goes through the single-image loader, a different path from LoadFromFile, and
  // must keep the same mark.
  EXPECT_THROW(strip.AppendImage(bad), std::exception);
  EXPECT_TRUE(strip.MIO().Aborting);
  strip.AppendImage(writeImages("one.png", 1));
  EXPECT_FALSE(strip.MIO().Aborting);
}

TEST_F(StripFilesTest, SaveToFileWritesAllFramesIntoOneFile) {
  for (int i = 0; i < 3; ++i) strip.AppendImage(filled(24, 16, kColours[i]), TIOParams());
  for (const char* name : {"all.tif", "all.gif"}) {
    SCOPED_TRACE(name);
    const QString path = dir.filePath(name);
    strip.MIO().SaveToFile(path);
    EXPECT_FALSE(strip.MIO().Aborting);
    const std::vector<TIEFrame> back = LoadAllImages(path);
    ASSERT_EQ(back.size(), 3u);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(back[std::size_t(i)].Bitmap.GetColor(1, 1), kColours[i]);
  }
  // A format of one image gets the first frame.
  const QString png = dir.filePath("first.png");
  strip.MIO().SaveToFile(png);
  EXPECT_FALSE(strip.MIO().Aborting);
  EXPECT_EQ(ImageCountOf(png), 1);
  TIEBitmap b;
  TIOParams p;
  LoadImageFile(png, b, p);
  EXPECT_EQ(b.GetColor(1, 1), kColours[0]);
  // Failures leave the file as it was.
  const QByteArray before = bytes(png);
  EXPECT_THROW(strip.MIO().SaveToFile(dir.filePath("x.unknown")), std::exception);
  EXPECT_TRUE(strip.MIO().Aborting);
  // An empty strip has nothing to write. The save must throw before it touches the existing PNG,
  // which the byte comparison below confirms.
  strip.Clear();
  EXPECT_THROW(strip.MIO().SaveToFile(png), std::exception);
  EXPECT_TRUE(strip.MIO().Aborting);
  EXPECT_EQ(bytes(png), before);
}
