// PNG rows coded with each filter type, written by libpng, read back through our reader.
#include <gtest/gtest.h>
#include <png.h>

#include "TestImages.h"

using namespace ie;
using namespace ie::test;

namespace {
// Encodes pseudo-random rows with libpng, once for each pixel layout and filter setting, then
// decodes the bytes with LoadImageData and compares pixels with the source rows. PNG filtering is
// lossless, so the filter must never change the result. libpngFile hands its local array to libpng
// as the I/O pointer, and this callback appends each chunk to it.
extern "C" void appendToArray(png_structp png, png_bytep data, png_size_t n) {
  static_cast<QByteArray*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), qsizetype(n));
}
// Memory output has nothing to flush, but a null flush callback would make libpng fall back to its
// default, which treats the I/O pointer as a FILE.
extern "C" void noFlush(png_structp) {}

// rows: w * channels samples of depth bits (big-endian for 16) per row.
QByteArray libpngFile(int w, int h, int colorType, int depth, int filter,
                      const std::vector<std::vector<std::uint8_t>>& rows) {
  QByteArray out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  png_set_write_fn(png, &out, appendToArray, noFlush);
  png_set_IHDR(png, info, png_uint_32(w), png_uint_32(h), depth, colorType, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  // Set before the first row is written, so that row 0 is filtered this way too.
  png_set_filter(png, 0, filter);
  png_write_info(png, info);
  for (const auto& r : rows) png_write_row(png, r.data());
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return out;
}
}  // namespace

TEST(PngFilters, EveryFilterAndPixelSize) {
  const int w = 29, h = 7;
  struct Layout {
    int colorType, depth, channels;
  };
  for (const Layout l :
       {Layout{PNG_COLOR_TYPE_GRAY, 8, 1}, Layout{PNG_COLOR_TYPE_GRAY_ALPHA, 8, 2}, Layout{PNG_COLOR_TYPE_RGB, 8, 3},
        Layout{PNG_COLOR_TYPE_RGB_ALPHA, 8, 4}, Layout{PNG_COLOR_TYPE_RGB, 16, 3},
        Layout{PNG_COLOR_TYPE_RGB_ALPHA, 16, 4}, Layout{PNG_COLOR_TYPE_GRAY, 4, 1}}) {
    // Rounded up to whole bytes: 29 grey samples of 4 bits are 116 bits, so 15 bytes with the last
    // half unused.
    const int bytesPerRow = (w * l.channels * l.depth + 7) / 8;
    std::vector<std::vector<std::uint8_t>> rows(h, std::vector<std::uint8_t>(std::size_t(bytesPerRow)));
    // A fixed seed gives the same rows on each run, so a failure can be repeated.
    std::uint32_t s = 99;
    for (auto& r : rows)
      for (auto& b : r) {
        s = s * 1103515245u + 12345u;
        b = std::uint8_t(s >> 16);
      }
    // PNG_ALL_FILTERS lets libpng choose a filter for each row, so one file may mix them.
    for (int filter :
         {PNG_FILTER_NONE, PNG_FILTER_SUB, PNG_FILTER_UP, PNG_FILTER_AVG, PNG_FILTER_PAETH, PNG_ALL_FILTERS}) {
      SCOPED_TRACE(QString("type %1 depth %2 filter %3").arg(l.colorType).arg(l.depth).arg(filter).toStdString());
      TIEBitmap b;
      TIOParams p;
      LoadImageData(libpngFile(w, h, l.colorType, l.depth, filter, rows), b, p);
      ASSERT_EQ(b.Width(), w);
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
          const std::uint8_t* r = rows[std::size_t(y)].data();
          if (l.depth == 16) {
            const std::uint8_t* q = r + x * l.channels * 2;
            // Deep pixels are three 16-bit samples, red first, even when the file has alpha, hence
            // the stride of 3.
            const auto* d = reinterpret_cast<const std::uint16_t*>(b.Scanline(y)) + 3 * x;
            ASSERT_EQ(d[0], (q[0] << 8) | q[1]);
            ASSERT_EQ(d[2], (q[4] << 8) | q[5]);
            // Alpha returns 8 bits, which is the high byte of the big-endian sample.
            if (l.channels == 4) ASSERT_EQ(b.Alpha(x, y), q[6]);
          } else if (l.depth == 4) {
            // The left pixel of a pair sits in the high nibble. Multiplying by 17 spreads 0..15
            // over 0..255: 15 becomes 255.
            const int v = (r[x / 2] >> (x % 2 ? 0 : 4)) & 15;
            ASSERT_EQ(b.Scanline(y)[x], v * 17);
          } else {
            const std::uint8_t* q = r + x * l.channels;
            const TRGB c = b.GetPixel(x, y);
            if (l.channels >= 3) {
              // TRGB lists blue first, so the file's red, green, blue order is reversed here.
              ASSERT_EQ(c, (TRGB{q[2], q[1], q[0]}));
              if (l.channels == 4) ASSERT_EQ(b.Alpha(x, y), q[3]);
            } else {
              ASSERT_EQ(c.g, q[0]);
              if (l.channels == 2) ASSERT_EQ(b.Alpha(x, y), q[1]);
            }
          }
        }
    }
  }
}
