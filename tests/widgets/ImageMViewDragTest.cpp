// Frame strip: what a frame dragged out of the strip carries. An unchanged frame gives its own
// file; a changed one, a frame of a file of several images or one without a file gives a
// temporary file of the frame, written in its format and named after it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFileInfo>
#include <QMimeData>
#include <QTemporaryDir>
#include <QUrl>

#include "imaging/codecs/Codec.h"
#include "widgets/ImageMView.h"

using namespace ie;

namespace {

TIEBitmap filled(int w, int h, TColor c) {
  TIEBitmap b(w, h);
  b.Fill(c);
  return b;
}

struct Case {
  const char* name;
  const char* source;  // file the frame comes from ("" for a new image)
  int imageCount;      // images in that file
  bool modified;
  const char* draggedName;  // the dragged file's name; "" = the source itself
  int fileType;             // the format of the dragged file
};

const Case kCases[] = {
    {"unchanged frame: its own file", "photo.bmp", 1, false, "", ioBMP},
    {"changed frame: written in its format", "photo.bmp", 1, true, "photo.bmp", ioBMP},
    {"frame of a file of several images", "anim.gif", 3, false, "anim 2.gif", ioGIF},
    {"new image without a file", "", 1, true, "Frame 1.png", ioPNG},
    {"format that is not written: PNG", "layers.psd", 1, true, "layers.png", ioPNG},
};

}  // namespace

TEST(StripDrag, FrameMimeDataCarriesAFileOfTheFrame) {
  ASSERT_NE(QApplication::instance(), nullptr);
  QTemporaryDir dir;
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    TImageMView strip;
    const TIEBitmap pic = filled(7, 5, RGBColor(200, 30, 90));
    TIOParams p;
    if (*c.source) {
      p.FileName = dir.filePath(c.source);
      p.FileType = FindCodecByExtension(p.FileName)->FileType;
      if (FindCodecByExtension(p.FileName)->Write) SaveImageFile(p.FileName, pic, p);
      p.ImageCount = c.imageCount;
      p.ImageIndex = c.imageCount > 1 ? 1 : 0;
    }
    strip.AppendImage(pic, p);
    strip.SetFrameModifiedQuery([&](int) { return c.modified; });
    std::unique_ptr<QMimeData> data(strip.FrameMimeData(0));
    ASSERT_NE(data, nullptr);
    ASSERT_EQ(data->urls().size(), 1);
    const QString dragged = data->urls()[0].toLocalFile();
    if (!*c.draggedName) {
      EXPECT_EQ(QFileInfo(dragged), QFileInfo(p.FileName));
    } else {
      EXPECT_EQ(QFileInfo(dragged).fileName(), c.draggedName);
      EXPECT_NE(QFileInfo(dragged).absolutePath(), QFileInfo(dir.path()).absoluteFilePath());
    }
    TIEBitmap back;
    TIOParams bp;
    LoadImageFile(dragged, back, bp);
    EXPECT_EQ(bp.FileType, c.fileType);
    EXPECT_EQ(back.GetPixel(3, 2), pic.GetPixel(3, 2));
    EXPECT_FALSE(data->imageData().value<QImage>().isNull());
  }
  TImageMView empty;
  EXPECT_EQ(empty.FrameMimeData(0), nullptr);
}

TEST(StripDrag, TwoDragsOfFramesOfOneNameKeepBothFiles) {
  TImageMView strip;
  strip.AppendImage(filled(3, 3, RGBColor(255, 0, 0)));
  strip.AppendImage(filled(4, 4, RGBColor(0, 0, 255)));
  std::unique_ptr<QMimeData> a(strip.FrameMimeData(0)), b(strip.FrameMimeData(0));
  ASSERT_TRUE(a && b);
  EXPECT_NE(a->urls()[0], b->urls()[0]);
  EXPECT_TRUE(QFileInfo::exists(a->urls()[0].toLocalFile()));
  EXPECT_TRUE(QFileInfo::exists(b->urls()[0].toLocalFile()));
}
