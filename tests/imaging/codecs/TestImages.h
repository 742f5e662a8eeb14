#pragma once
// Deterministic sample bitmaps and comparisons shared by the codec tests.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <algorithm>
#include <cstdlib>

#include "imaging/codecs/Codec.h"
#include "imaging/codecs/CodecUtil.h"

namespace ie::test {

// A w x h bitmap in the layout a file of bits x samples holds: palette images use 2^bits
// colours, grey levels are quantised to the bit depth, alpha varies over the image.
inline TIEBitmap sampleFor(int bits, int samples, int w = 37, int h = 23, bool cmyk = false) {
  TIEBitmap b;
  if (cmyk) {
    b.Allocate(w, h, ieCMYK);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        std::uint8_t* p = b.Scanline(y) + 4 * x;
        p[0] = std::uint8_t(x * 7);
        p[1] = std::uint8_t(y * 11);
        p[2] = std::uint8_t((x + y) * 3);
        p[3] = std::uint8_t(x * y % 64);
      }
    return b;
  }
  if (samples == 1 && bits == 1) {
    b.Allocate(w, h, ie1g);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        if ((x * 3 + y * 5) % 7 < 3) b.Scanline(y)[x >> 3] |= std::uint8_t(0x80 >> (x & 7));
    return b;
  }
  if (samples == 1 && bits <= 8) {
    // Palette of 2^bits distinct colours.
    b.Allocate(w, h, ie8p);
    const int n = 1 << bits;
    b.Palette().clear();
    for (int i = 0; i < n; ++i)
      b.Palette().push_back(TRGB{std::uint8_t(i * 37 % 256), std::uint8_t(255 - i), std::uint8_t(i * 91 % 256)});
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) b.Scanline(y)[x] = std::uint8_t((x + y * w) % n);
    return b;
  }
  if (samples == 1 && bits == 16) {
    b.Allocate(w, h, ie16g);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        reinterpret_cast<std::uint16_t*>(b.Scanline(y))[x] = std::uint16_t(x * 1777 + y * 313);
    return b;
  }
  if (samples == 3 && bits == 16) {
    b.Allocate(w, h, ie48RGB);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        auto* p = reinterpret_cast<std::uint16_t*>(b.Scanline(y)) + 3 * x;
        p[0] = std::uint16_t(x * 1777);
        p[1] = std::uint16_t(y * 2851);
        p[2] = std::uint16_t(x * y * 31);
      }
    return b;
  }
  if (samples == 4 && bits == 16) {
    b = sampleFor(16, 3, w, h);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) b.SetAlpha(x, y, std::uint8_t((x * 255) / std::max(1, w - 1)));
    return b;
  }
  // 8-bit RGB with smooth content (lossy codecs stay close).
  b.Allocate(w, h, ie24RGB);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      b.Pixels(x, y) = TRGB{std::uint8_t(x * 255 / std::max(1, w - 1)), std::uint8_t(y * 255 / std::max(1, h - 1)),
                            std::uint8_t(128 + (x - y) * 2)};
  if (samples == 4 || samples == 2)
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) b.SetAlpha(x, y, std::uint8_t(255 - (y * 255) / std::max(1, h - 1)));
  if (samples == 2) {
    TIEBitmap g = b.ConvertedTo(ie8g);
    return g;
  }
  return b;
}

// Largest difference of a colour channel (or alpha) between two bitmaps of the same size, -1 when
// the sizes differ. Colours of fully transparent pixels are not compared.
inline int maxDifference(const TIEBitmap& a, const TIEBitmap& b) {
  if (a.Width() != b.Width() || a.Height() != b.Height()) return -1;
  int d = 0;
  for (int y = 0; y < a.Height(); ++y)
    for (int x = 0; x < a.Width(); ++x) {
      const int aa = a.Alpha(x, y), ab = b.Alpha(x, y);
      d = std::max(d, std::abs(aa - ab));
      if (aa == 0 && ab == 0) continue;
      const TRGB p = a.GetPixel(x, y), q = b.GetPixel(x, y);
      d = std::max({d, std::abs(p.r - q.r), std::abs(p.g - q.g), std::abs(p.b - q.b)});
    }
  return d;
}

// Largest difference of 16-bit samples (ie16g, ie48RGB) between two bitmaps of the same format.
inline int maxDifference16(const TIEBitmap& a, const TIEBitmap& b) {
  if (a.Width() != b.Width() || a.Height() != b.Height() || a.PixelFormat() != b.PixelFormat()) return -1;
  const int n = a.Width() * (a.PixelFormat() == ie48RGB ? 3 : 1);
  int d = 0;
  for (int y = 0; y < a.Height(); ++y) {
    const auto* p = reinterpret_cast<const std::uint16_t*>(a.Scanline(y));
    const auto* q = reinterpret_cast<const std::uint16_t*>(b.Scanline(y));
    for (int i = 0; i < n; ++i) d = std::max(d, std::abs(int(p[i]) - int(q[i])));
  }
  return d;
}

inline TIOParams depthParams(int bits, int samples) {
  TIOParams p;
  p.BitsPerSample = bits;
  p.SamplesPerPixel = samples;
  return p;
}

// Rasterising SVG needs a QGuiApplication; one is made on first use and kept.
inline void ensureGuiApp() {
  if (QCoreApplication::instance()) return;
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  static int argc = 1;
  static char name[] = "test_imaging_codecs";
  static char* argv[] = {name, nullptr};
  new QGuiApplication(argc, argv);
}

// A 20 x 10 drawing: red square on the left half, transparent right half.
inline QByteArray svgFile() {
  return "<?xml version=\"1.0\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"20\" height=\"10\">"
         "<rect x=\"0\" y=\"0\" width=\"10\" height=\"10\" fill=\"#ff0000\"/></svg>\n";
}

// A PSD file whose composite holds the given planes (each w*h samples of depth bits, 8 or 16),
// raw or PackBits coded; palette (768 bytes) for indexed mode.
inline QByteArray psdFile(int w, int h, int depth, int mode, const std::vector<std::vector<std::uint16_t>>& planes,
                          bool rle, const QByteArray& palette = QByteArray(),
                          const QByteArray& resources = QByteArray()) {
  QByteArray o;
  auto u16 = [&](unsigned v) {
    o.append(char(v >> 8));
    o.append(char(v & 0xFF));
  };
  auto u32 = [&](std::uint32_t v) {
    u16(v >> 16);
    u16(v & 0xFFFF);
  };
  o.append("8BPS");
  u16(1);
  o.append(QByteArray(6, '\0'));
  u16(unsigned(planes.size()));
  u32(std::uint32_t(h));
  u32(std::uint32_t(w));
  u16(unsigned(depth));
  u16(unsigned(mode));
  u32(std::uint32_t(palette.size()));
  o.append(palette);
  u32(std::uint32_t(resources.size()));
  o.append(resources);
  u32(0);  // layers
  u16(rle ? 1 : 0);
  const int bpr = depth == 16 ? 2 * w : depth == 1 ? (w + 7) / 8 : w;
  std::vector<QByteArray> rows;
  for (const auto& pl : planes)
    for (int y = 0; y < h; ++y) {
      QByteArray row;
      if (depth == 1) {
        row = QByteArray(bpr, '\0');
        for (int x = 0; x < w; ++x)
          if (pl[std::size_t(y * w + x)]) row[x / 8] = char(row[x / 8] | (0x80 >> (x % 8)));
      } else {
        for (int x = 0; x < w; ++x) {
          const std::uint16_t v = pl[std::size_t(y * w + x)];
          if (depth == 16) row.append(char(v >> 8));
          row.append(char(v & 0xFF));
        }
      }
      if (rle) {
        // Runs of equal bytes as repeats, the rest as literals.
        QByteArray packed;
        int i = 0;
        while (i < row.size()) {
          int run = 1;
          while (i + run < row.size() && run < 128 && row[i + run] == row[i]) ++run;
          if (run >= 2) {
            packed.append(char(1 - run));
            packed.append(row[i]);
            i += run;
          } else {
            int n = 1;
            while (i + n < row.size() && n < 128 && !(i + n + 1 < row.size() && row[i + n] == row[i + n + 1])) ++n;
            packed.append(char(n - 1));
            packed.append(row.mid(i, n));
            i += n;
          }
        }
        row = packed;
      }
      rows.push_back(row);
    }
  if (rle)
    for (const QByteArray& r : rows) u16(unsigned(r.size()));
  for (const QByteArray& r : rows) o.append(r);
  return o;
}

// An 8-bit RGB + alpha PSD of w x h with a known pattern.
// One image resource block: signature, id, empty Pascal name, size, data padded to even.
inline QByteArray psdResource(unsigned id, const QByteArray& data) {
  QByteArray o("8BIM");
  o.append(char(id >> 8)).append(char(id & 0xFF)).append(QByteArray(2, '\0'));
  const auto n = std::uint32_t(data.size());
  o.append(char(n >> 24)).append(char(n >> 16)).append(char(n >> 8)).append(char(n));
  o.append(data);
  if (n % 2) o.append('\0');
  return o;
}

inline QByteArray psdSample(int w = 13, int h = 7, bool rle = true) {
  std::vector<std::vector<std::uint16_t>> planes(4, std::vector<std::uint16_t>(std::size_t(w * h)));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const std::size_t i = std::size_t(y * w + x);
      planes[0][i] = std::uint16_t(x * 10);
      planes[1][i] = std::uint16_t(y * 20);
      planes[2][i] = 77;
      planes[3][i] = std::uint16_t(x < 3 ? 0 : 255);
    }
  return psdFile(w, h, 8, 3, planes, rle);
}

}  // namespace ie::test
