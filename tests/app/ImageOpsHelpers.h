#pragma once
// Fixture images for the image-operation tests of the window.
#include <gtest/gtest.h>

#include <QImage>
#include <QString>

namespace daubery::test {

// Writes a w x h picture (up to 512 x 512) in which every pixel has a colour of its own.
inline QString writePattern(const QString& path, int w, int h) {
  QImage img(w, h, QImage::Format_RGB32);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) img.setPixel(x, y, qRgb(x & 255, y & 255, 40 * (x >> 8) + 20 * (y >> 8) + 60));
  EXPECT_TRUE(img.save(path)) << path.toStdString();
  return path;
}

}  // namespace daubery::test
