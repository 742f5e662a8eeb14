// daubery-cli apply: the built program gives what the window's buttons give.
#include <QFileInfo>
#include <QProcess>

#include "AppFixture.h"
#include "imaging/codecs/Codec.h"
#include "imaging/proc/ops/Registry.h"

using namespace daubery;
using namespace daubery::test;
using namespace ie;

namespace {

#ifdef DAUBERY_CLI_PATH
constexpr const char* kCli = DAUBERY_CLI_PATH;
#else
constexpr const char* kCli = nullptr;
#endif

struct CliRun {
  int code = -1;
  QString out, err;
};

class CliApplyTest : public AppTest {
 protected:
  void SetUp() override {
    if (!kCli) GTEST_SKIP() << "daubery-cli is not part of this build";
    AppTest::SetUp();
  }
  CliRun cli(const QStringList& args) {
    QProcess p;
    p.start(QString::fromUtf8(kCli), args);
    EXPECT_TRUE(p.waitForFinished(60000)) << args.join(' ').toStdString();
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
  }
  // 64 x 48: a white border around a colourful block with a red patch; the bottom-left pixel
  // is white. Every operation has something to do on it.
  QString writeInput(const QString& name = "in.png") {
    QImage img(64, 48, QImage::Format_RGB32);
    img.fill(Qt::white);
    for (int y = 8; y < 40; ++y)
      for (int x = 10; x < 54; ++x) img.setPixel(x, y, qRgb(x * 4, y * 5, 255 - x * 3));
    for (int y = 20; y < 26; ++y)
      for (int x = 20; x < 26; ++x) img.setPixel(x, y, qRgb(225, 25, 35));
    const QString path = dir.filePath(name);
    EXPECT_TRUE(img.save(path));
    return path;
  }
  static TIEBitmap load(const QString& path, TIOParams* params = nullptr) {
    TIEBitmap b;
    TIOParams p;
    LoadImageFile(path, b, p);
    if (params) *params = p;
    return b;
  }
  // Same colours and the same alpha, whatever pixel formats hold them.
  static void expectSamePicture(const TIEBitmap& a, const TIEBitmap& b) {
    ASSERT_EQ(a.Width(), b.Width());
    ASSERT_EQ(a.Height(), b.Height());
    EXPECT_TRUE(a.ConvertedTo(ie24RGB).SamePixels(b.ConvertedTo(ie24RGB)) || [&] {
      for (int y = 0; y < a.Height(); ++y)
        for (int x = 0; x < a.Width(); ++x)
          if (a.GetColor(x, y) != b.GetColor(x, y)) return false;
      return true;
    }());
    EXPECT_EQ(a.HasAlphaChannel() && !a.IsAllOpaque(), b.HasAlphaChannel() && !b.IsAllOpaque());
    if (a.HasAlphaChannel() && b.HasAlphaChannel())
      for (int y = 0; y < a.Height(); ++y)
        for (int x = 0; x < a.Width(); ++x) ASSERT_EQ(a.Alpha(x, y), b.Alpha(x, y)) << x << "," << y;
  }
};

TEST_F(CliApplyTest, ListNamesEveryOperationWithItsDescription) {
  const CliRun r = cli({"apply", "--list"});
  ASSERT_EQ(r.code, 0) << r.err.toStdString();
  const QStringList lines = r.out.split('\n', Qt::SkipEmptyParts);
  ASSERT_EQ(lines.size(), int(ops::registeredOperations().size()));
  for (std::size_t i = 0; i < ops::registeredOperations().size(); ++i) {
    const auto& op = ops::registeredOperations()[i];
    EXPECT_TRUE(lines[int(i)].startsWith(QString::fromStdString(op.name) + " ")) << lines[int(i)].toStdString();
    EXPECT_TRUE(lines[int(i)].endsWith(QString::fromStdString(op.description))) << lines[int(i)].toStdString();
  }
}

TEST_F(CliApplyTest, EachOperationGivesWhatItsButtonGives) {
  const std::pair<const char*, const char*> cases[] = {
      {"auto-enhance-1", "AutoEnhance2Click"},
      {"auto-enhance-2", "AutoEnhance3Click"},
      {"auto-enhance-3", "AutoEnhance4Click"},
      {"gain-offset", "AdjustGainOffset1Click"},
      {"auto-sharp", "AutoSharp1Click"},
      {"equalize", "HistAutoEqualize1Click"},
      {"auto-white", "WhiteBalanceAutoWhite1Click"},
      {"gray-world", "WhiteBalanceGrayWorld1Click"},
      {"brighten", "Brightem1Click"},
      {"darken", "Darken1Click"},
      {"red-eye", "RemoveRedEye1Click"},
      {"tint", "Tint1Click"},
      {"pencil-sketch", "PencilSketch1Click"},
      {"pencil-sketch-gray", "Grayscale1Click"},
      {"convert-32bit", "ConvertTo32Bit1Click"},
      {"convert-24bit", "ConvertTo24Bit1Click"},
      {"convert-8bit", "ConvertTo8Bit1Click"},
      {"convert-4bit", "ConvertTo4Bit1Click"},
      {"convert-1bit", "ConvertTo1Bit1Click"},
      {"gray", "ConvertToGray1Click"},
      {"flip-h", "FlipHorizontal1Click"},
      {"flip-v", "FlipVertical1Click"},
      {"rotate", "Rotate1Click"},
      {"auto-crop", "AutoCrop1Click"},
      {"deskew", "DeSkew1Click"},
  };
  EXPECT_EQ(std::size(cases), ops::registeredOperations().size());
  const QString in = writeInput();
  for (const auto& [op, handler] : cases) {
    SCOPED_TRACE(op);
    const QString out = dir.filePath(QString(op) + ".png");
    const CliRun r = cli({"apply", op, in, out});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    addFrame(in);
    ASSERT_TRUE(form->RunHandler(handler));
    expectSamePicture(load(out), *view()->IEBitmap());
  }
}

TEST_F(CliApplyTest, OutputKeepsTheInputDepthOrTakesTheConvertedOne) {
  const QString in = writeInput();
  QImage rgba(20, 10, QImage::Format_ARGB32);
  rgba.fill(QColor(10, 200, 30, 128));
  const QString inAlpha = dir.filePath("alpha.png");
  ASSERT_TRUE(rgba.save(inAlpha));
  struct Case {
    const char* ops;
    const QString* input;
    int depth;
  };
  const Case cases[] = {
      {"brighten,flip-h", &in, 24}, {"convert-8bit", &in, 8},        {"convert-4bit", &in, 4},
      {"convert-1bit", &in, 1},     {"convert-32bit", &in, 32},      {"gray", &inAlpha, 32},
      {"tint", &inAlpha, 32},       {"convert-24bit", &inAlpha, 24}, {"convert-1bit,convert-24bit", &in, 24},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ops);
    const QString out = dir.filePath("depth.png");
    const CliRun r = cli({"apply", c.ops, *c.input, out});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    TIOParams p;
    load(out, &p);
    EXPECT_EQ(p.BitDepth(), c.depth);
  }
}

TEST_F(CliApplyTest, OperationsRunLeftToRight) {
  const QString in = writeInput();
  const QString out = dir.filePath("chain.bmp");
  const CliRun r = cli({"apply", "rotate,auto-crop,flip-v", in, out});
  ASSERT_EQ(r.code, 0) << r.err.toStdString();
  TIEBitmap expected = load(in);
  for (const char* name : {"rotate", "auto-crop", "flip-v"}) ops::findOperation(name)->apply(expected);
  expectSamePicture(load(out), expected);
  EXPECT_EQ(load(out).Width(), 32);  // the block, rotated and cut free of the border
  EXPECT_EQ(load(out).Height(), 44);
}

TEST_F(CliApplyTest, BadInputIsReportedAndWritesNothing) {
  const QString in = writeInput();
  const QString out = dir.filePath("never.png");
  struct Case {
    QStringList args;
    int code;
    const char* message;
  };
  const Case cases[] = {
      {{"apply"}, 2, "Usage: daubery-cli apply"},
      {{"apply", "brighten", in}, 2, "Usage: daubery-cli apply"},
      {{"apply", "brighten,sharpen-more", in, out}, 2, "unknown operation \"sharpen-more\""},
      {{"apply", "brighten,,tint", in, out}, 2, "unknown operation \"\""},
      {{"apply", "--fast", "brighten", in, out}, 2, "unknown option --fast"},
      {{"apply", "brighten", dir.filePath("missing.png"), out}, 1, "missing.png"},
      {{"apply", "brighten", in, dir.filePath("never.xyz")}, 1, "no image format has this extension"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.join(' ').toStdString());
    const CliRun r = cli(c.args);
    EXPECT_EQ(r.code, c.code);
    EXPECT_TRUE(r.err.contains(c.message)) << r.err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(out));
  }
  // A file that is not an image.
  QFile bad(dir.filePath("bad.png"));
  ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
  bad.write("not an image at all");
  bad.close();
  const CliRun r = cli({"apply", "brighten", bad.fileName(), out});
  EXPECT_EQ(r.code, 1);
  EXPECT_TRUE(r.err.contains("bad.png")) << r.err.toStdString();
  EXPECT_FALSE(QFileInfo::exists(out));
}

TEST_F(CliApplyTest, HelpListsTheSubcommand) {
  const CliRun r = cli({"--help"});
  EXPECT_EQ(r.code, 0);
  EXPECT_TRUE(r.out.contains("apply OPERATION[,OPERATION...] IN OUT")) << r.out.toStdString();
}

}  // namespace
