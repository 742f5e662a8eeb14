// The PNG test suite (tests/data/pngsuite, with its licence): every valid file decodes exactly as
// Pillow decodes it (reference made when the test runs), every file whose name starts with "x"
// (a damaged or invalid file) is refused.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <cstring>

#include "TestImages.h"

using namespace ie;

namespace {
const QString kSuite = QStringLiteral(DAUBERY_TEST_DATA "/pngsuite");

// The reference pixels of NAME.png: width, height and 8-bit RGBA rows.
struct Reference {
  int w = 0, h = 0;
  QByteArray rgba;
};

bool readReference(const QString& path, Reference& r) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return false;
  const QByteArray all = f.readAll();
  if (all.size() < 8) return false;
  std::uint32_t w, h;
  std::memcpy(&w, all.constData(), 4);
  std::memcpy(&h, all.constData() + 4, 4);
  r.w = int(w);
  r.h = int(h);
  r.rgba = all.mid(8);
  return r.rgba.size() == qsizetype(w) * h * 4;
}
}  // namespace

TEST(PngSuite, ValidFilesMatchTheReferenceAndInvalidOnesAreRefused) {
  const QStringList files = QDir(kSuite).entryList({"*.png"}, QDir::Files, QDir::Name);
  ASSERT_FALSE(files.isEmpty()) << kSuite.toStdString();
  ASSERT_STRNE(DAUBERY_PILLOW_PYTHON, "") << "no python3 with Pillow (python3-pil) was found";
  QTemporaryDir refs;
  QProcess py;
  py.start(DAUBERY_PILLOW_PYTHON, {DAUBERY_PNGSUITE_REFERENCE, kSuite, refs.path()});
  ASSERT_TRUE(py.waitForFinished(120000));
  ASSERT_EQ(py.exitCode(), 0) << py.readAllStandardError().toStdString();

  for (const QString& name : files) {
    SCOPED_TRACE(name.toStdString());
    const QString path = kSuite + "/" + name;
    TIEBitmap b;
    TIOParams p;
    if (name.startsWith('x')) {
      EXPECT_THROW(LoadImageFile(path, b, p), TCodecError);
      continue;
    }
    try {
      LoadImageFile(path, b, p);
    } catch (const std::exception& e) {
      ADD_FAILURE() << "refused: " << e.what();
      continue;
    }
    Reference ref;
    ASSERT_TRUE(readReference(refs.filePath(QString(name).replace(".png", ".rgba")), ref));
    ASSERT_EQ(b.Width(), ref.w);
    ASSERT_EQ(b.Height(), ref.h);
    int wrong = 0, firstX = -1, firstY = -1;
    for (int y = 0; y < ref.h; ++y)
      for (int x = 0; x < ref.w; ++x) {
        const auto* q = reinterpret_cast<const std::uint8_t*>(ref.rgba.constData()) + (std::size_t(y) * ref.w + x) * 4;
        const TRGB c = b.GetPixel(x, y);
        const int a = b.Alpha(x, y);
        const bool same = a == q[3] && (a == 0 || (c.r == q[0] && c.g == q[1] && c.b == q[2]));
        if (!same && wrong++ == 0) {
          firstX = x;
          firstY = y;
        }
      }
    EXPECT_EQ(wrong, 0) << "first at " << firstX << "," << firstY;
  }
}
