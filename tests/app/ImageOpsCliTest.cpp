// daubery-cli apply: the built program gives what the window's buttons give.
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <algorithm>
#include <set>

#include "AppFixture.h"
#include "imaging/codecs/Codec.h"
#include "imaging/proc/ops/Registry.h"

using namespace daubery;
using namespace daubery::test;
using namespace ie;

namespace {

#ifdef DAUBERY_CLI_PATH
// The build hands in the program's path as a macro. Where the macro is absent kCli is null, and
// SetUp skips the tests of the fixture before cli() could turn a null path into a process name.
constexpr const char* kCli = DAUBERY_CLI_PATH;
#else
constexpr const char* kCli = nullptr;
#endif

// What one run of the program left behind. cli() fills it by position, and out and err have the
// same type, so swapping those two members would exchange them without a compile error.
struct CliRun {
  int code = -1;
  QString out, err;
};

// Runs the command-line program as a child process and checks its exit code, its text and the
// picture it writes. A typical test goes from writeInput() through cli() to load(), which decodes
// the output file, and then to expectSamePicture(). The picture to compare with comes from a
// second route over the same input file: a window handler run on a fresh page, or registry
// operations applied in this process. Files in the test's own directory are the link between the
// two routes, so the exit code is asserted before an output file is read.
class CliApplyTest : public AppTest {
 protected:
  void SetUp() override {
    // GTEST_SKIP returns from this function, so it has to stand before the base set-up: without
    // the program none of that work is done and the test body does not run.
    if (!kCli) GTEST_SKIP() << "daubery-cli is not part of this build";
    AppTest::SetUp();
  }
  // Runs the program to its end and collects what it printed. The arguments go over as a list
  // without a shell, so brackets, commas and the space in "brighten[brightness=40, contrast=20]"
  // arrive as one unsplit argument.
  CliRun cli(const QStringList& args) {
    QProcess p;
    p.start(QString::fromUtf8(kCli), args);
    // Waits up to 60 seconds. A time-out or a failed start is recorded as a failure but does not
    // stop the function, so the caller still gets a CliRun and needs its own check of the code.
    EXPECT_TRUE(p.waitForFinished(60000)) << args.join(' ').toStdString();
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
  }
  // 64 x 48: a white border around a colourful block with a red patch; the bottom-left pixel
  // is white. Every operation has something to do on it.
  QString writeInput(const QString& name = "in.png") {
    // RGB32 carries no alpha, so the saved PNG loads as a 24-bit image; the depth test counts on
    // that for its rows without a conversion.
    QImage img(64, 48, QImage::Format_RGB32);
    img.fill(Qt::white);
    // The block is 44 x 32 pixels. Over x 10..53 and y 8..39 the channels run 40..212, 40..195 and
    // 225..96, so none leaves 0..255 and wraps inside qRgb.
    for (int y = 8; y < 40; ++y)
      for (int x = 10; x < 54; ++x) img.setPixel(x, y, qRgb(x * 4, y * 5, 255 - x * 3));
    // Painted after the block because it overwrites part of it: a 6 x 6 patch from (20,20) to
    // (25,25).
    for (int y = 20; y < 26; ++y)
      for (int x = 20; x < 26; ++x) img.setPixel(x, y, qRgb(225, 25, 35));
    const QString path = dir.filePath(name);
    EXPECT_TRUE(img.save(path));
    return path;
  }
  // Decodes a file and, on request, hands out the parameters read with it. Tests of the depth need
  // them, because the bitmap's pixel format alone does not tell 4 bits from 8.
  static TIEBitmap load(const QString& path, TIOParams* params = nullptr) {
    TIEBitmap b;
    TIOParams p;
    LoadImageFile(path, b, p);
    if (params) *params = p;
    return b;
  }
  // Same colours and the same alpha, whatever pixel formats hold them.
  static void expectSamePicture(const TIEBitmap& a, const TIEBitmap& b) {
    // A size mismatch ends this helper before the pixel loops could read outside the smaller
    // bitmap. ASSERT leaves just this function, so the calling test carries on after the failure.
    ASSERT_EQ(a.Width(), b.Width());
    ASSERT_EQ(a.Height(), b.Height());
    // Two ways to pass: equal pixels after converting both to 24 bits, or, if that fails, equal
    // GetColor() values pixel by pixel. The lambda runs only when the first comparison is false.
    EXPECT_TRUE(a.ConvertedTo(ie24RGB).SamePixels(b.ConvertedTo(ie24RGB)) || [&] {
      for (int y = 0; y < a.Height(); ++y)
        for (int x = 0; x < a.Width(); ++x)
          if (a.GetColor(x, y) != b.GetColor(x, y)) return false;
      return true;
    }());
    // Compares whether anything is transparent, not whether a channel exists: a fully opaque alpha
    // channel on one side matches none on the other.
    EXPECT_EQ(a.HasAlphaChannel() && !a.IsAllOpaque(), b.HasAlphaChannel() && !b.IsAllOpaque());
    if (a.HasAlphaChannel() && b.HasAlphaChannel())
      for (int y = 0; y < a.Height(); ++y)
        for (int x = 0; x < a.Width(); ++x) ASSERT_EQ(a.Alpha(x, y), b.Alpha(x, y)) << x << "," << y;
  }
};

TEST_F(CliApplyTest, ListNamesEveryOperationWithItsParameters) {
  const CliRun r = cli({"apply", "--list"});
  ASSERT_EQ(r.code, 0) << r.err.toStdString();
  const QStringList lines = r.out.split('\n', Qt::SkipEmptyParts);
  // One line per operation, then one indented line per parameter: name=default, type, description.
  int line = 0;
  // Walks the registry and the printed lines in step, with line as the shared position. A missing
  // line trips an ASSERT_LT before the index runs past the end, and a surplus line shows in the
  // count after the loop.
  for (const ops::TOperation& op : ops::registeredOperations()) {
    ASSERT_LT(line, lines.size());
    EXPECT_TRUE(lines[line].startsWith(QString::fromStdString(op.name) + " ")) << lines[line].toStdString();
    EXPECT_TRUE(lines[line].contains(QString::fromStdString(op.description))) << lines[line].toStdString();
    // The depth note has to appear exactly for operations that change the depth, so both a missing
    // and a needless note fail.
    EXPECT_EQ(lines[line].contains("(depth "), !op.depth.Unchanged()) << lines[line].toStdString();
    ++line;
    for (const ops::TParamSpec& p : op.params) {
      ASSERT_LT(line, lines.size());
      // simplified() folds the padding between the columns into single spaces, so the split gives
      // name=default first and the type second, however wide the columns are.
      const QStringList cols = lines[line].simplified().split(' ');
      ASSERT_GE(cols.size(), 2) << lines[line].toStdString();
      EXPECT_TRUE(lines[line].startsWith("    ")) << lines[line].toStdString();
      EXPECT_EQ(cols[0].toStdString(), p.name + "=" + p.format(p.defaultValue));
      // The type's text up to its first space. Without a space find() gives npos and substr()
      // keeps the whole text.
      EXPECT_EQ(cols[1].toStdString(), p.typeText().substr(0, p.typeText().find(' ')));
      EXPECT_TRUE(lines[line].endsWith(QString::fromStdString(p.description))) << lines[line].toStdString();
      ++line;
    }
  }
  EXPECT_EQ(line, lines.size());
  // The loop compares the output with the registry itself, so a default changed in the registry
  // would pass there. These three patterns pin literal values instead.
  EXPECT_TRUE(r.out.contains(QRegularExpression("\n    angle=90 +double +degrees")));
  EXPECT_TRUE(r.out.contains(QRegularExpression("\n    antialias=fast +fast\\|bilinear\\|bicubic ")));
  EXPECT_TRUE(r.out.contains(QRegularExpression("\nconvert-4bit .*\\(depth 4 x 1, palette\\)")));
}

TEST_F(CliApplyTest, EachOperationGivesWhatItsButtonGives) {
  // Operation names and handler names follow no common rule ("gray" goes with ConvertToGray1Click,
  // "pencil-sketch-gray" with Grayscale1Click), so the pairs are written out.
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
      {"crop", "Crop2Click"},
      {"flip-h", "FlipHorizontal1Click"},
      {"flip-v", "FlipVertical1Click"},
      {"rotate", "Rotate1Click"},
      {"auto-crop", "AutoCrop1Click"},
      {"deskew", "DeSkew1Click"},
  };
  // The operations of the dialogs take their arguments from the dialog, not from a button.
  const std::set<std::string> fromDialogs = {"resample", "resize", "curves"};
  // Guards the table itself: an operation added to the registry fails here until it is paired with
  // a handler or listed among the dialog operations.
  for (const ops::TOperation& op : ops::registeredOperations()) {
    const bool listed =
        std::any_of(std::begin(cases), std::end(cases), [&](const auto& c) { return op.name == c.first; });
    EXPECT_TRUE(listed || fromDialogs.count(op.name)) << op.name << " has no button in this table";
  }
  const QString in = writeInput();
  for (const auto& [op, handler] : cases) {
    SCOPED_TRACE(op);
    const QString out = dir.filePath(QString(op) + ".png");
    // Crop needs a selection; the others are run without one, as a fresh page has none.
    const bool crop = QString(op) == "crop";
    const CliRun r = crop ? cli({"apply", "--selection", "12,6,30,20", op, in, out}) : cli({"apply", op, in, out});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    // Opens the untouched input as a new page for each case, so the edits of the previous case do
    // not pile up in the picture being compared.
    addFrame(in);
    // The same rectangle as the option 12,6,30,20, which reads X,Y,WIDTH,HEIGHT like the QRect
    // constructor.
    if (crop) view()->Select(QRect(12, 6, 30, 20));
    ASSERT_TRUE(form->RunHandler(handler));
    expectSamePicture(load(out), *view()->IEBitmap());
  }
}

TEST_F(CliApplyTest, RedEyeKeepsToTheSelectionLikeItsButton) {
  const QString in = writeInput();
  const QString out = dir.filePath("eye.png");
  // The selection holds half of the red patch (20..25 x 20..25).
  const CliRun r = cli({"apply", "--selection=18,18,5,10", "red-eye", in, out});
  ASSERT_EQ(r.code, 0) << r.err.toStdString();
  addFrame(in);
  view()->Select(QRect(18, 18, 5, 10));
  form->RemoveRedEye1Click();
  // From here on the name cli means this bitmap and hides the helper of the fixture, so the
  // program has to be run before this line.
  const TIEBitmap cli = load(out);
  expectSamePicture(cli, *view()->IEBitmap());
  // The selection covers x 18..22, so of the patch columns 20..25 it holds 20, 21 and 22. Pixel 21
  // lies inside it; pixel 24 is just as red but outside, so its unchanged colour shows that the
  // selection set the limit.
  EXPECT_NE(cli.GetPixel(21, 22), load(in).GetPixel(21, 22));  // inside: treated
  EXPECT_EQ(cli.GetPixel(24, 22), load(in).GetPixel(24, 22));  // outside: as it was
}

TEST_F(CliApplyTest, ParametersInBracketsChangeTheResult) {
  const QString in = writeInput();
  struct Case {
    const char* ops;
    const char* defaults;
  };
  // Each pair differs only in a parameter given in brackets.
  const Case cases[] = {
      {"rotate[angle=3.5,antialias=bicubic],convert-1bit", "rotate,convert-1bit"},
      {"tint[amount=-60]", "tint"},
      {"brighten[brightness=40, contrast=20]", "brighten"},
      {"convert-8bit[colors=4,dither=none]", "convert-8bit"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ops);
    const QString a = dir.filePath("a.png"), b = dir.filePath("b.png");
    CliRun r = cli({"apply", c.ops, in, a});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    r = cli({"apply", c.defaults, in, b});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    const TIEBitmap withParams = load(a), withDefaults = load(b);
    // Different sizes already count as a different result, and the && then skips the pixel
    // comparison, which runs only for pictures of equal size.
    EXPECT_FALSE(withParams.Width() == withDefaults.Width() && withParams.Height() == withDefaults.Height() &&
                 withParams.ConvertedTo(ie24RGB).SamePixels(withDefaults.ConvertedTo(ie24RGB)));
    // The same as the registry entry run directly with those parameters.
    TIEBitmap expected = load(in);
    // Parses the same text the program was given and applies the calls in order, each with a fresh
    // context, so the brackets must mean the same on both routes.
    for (const ops::TOperationCall& call : ops::parseOperationList(c.ops)) {
      ops::TOpContext ctx;
      call.op->apply(expected, call.params, ctx);
    }
    expectSamePicture(withParams, expected);
  }
  // A rotation by a free angle grows the canvas; fewer colours stay fewer.
  cli({"apply", "rotate[angle=3.5]", in, dir.filePath("r.png")});
  // A 64 x 48 picture turned by 3.5 degrees spans about 64 * 0.998 + 48 * 0.061 = 66.8 pixels in
  // width, hence more than 64.
  EXPECT_GT(load(dir.filePath("r.png")).Width(), 64);
  TIOParams p;
  cli({"apply", "convert-8bit[colors=4]", in, dir.filePath("p.png")});
  EXPECT_LE(load(dir.filePath("p.png"), &p).PaletteLength(), 4);
  // Four colours would fit into fewer bits, but the file keeps the 8 bits of the conversion: the
  // colours parameter does not lower the depth.
  EXPECT_EQ(p.BitDepth(), 8);
}

TEST_F(CliApplyTest, OutputKeepsTheInputDepthOrTakesTheConvertedOne) {
  const QString in = writeInput();
  // Alpha 128 over the whole image makes the PNG a true 32-bit input, which the rows for "gray"
  // and "tint" must keep and "convert-24bit" must reduce.
  QImage rgba(20, 10, QImage::Format_ARGB32);
  rgba.fill(QColor(10, 200, 30, 128));
  const QString inAlpha = dir.filePath("alpha.png");
  ASSERT_TRUE(rgba.save(inAlpha));
  struct Case {
    const char* ops;
    const QString* input;
    int depth;
  };
  // Rows without a conversion expect the depth of their input. With two conversions the last one
  // decides: "convert-1bit,convert-24bit" ends at 24.
  const Case cases[] = {
      {"brighten,flip-h", &in, 24}, {"convert-8bit", &in, 8},        {"convert-4bit", &in, 4},
      {"convert-1bit", &in, 1},     {"convert-32bit", &in, 32},      {"gray", &inAlpha, 32},
      {"tint", &inAlpha, 32},       {"convert-24bit", &inAlpha, 24}, {"convert-1bit,convert-24bit", &in, 24},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ops);
    const QString out = dir.filePath("depth.png");
    const CliRun r = cli({"apply", c.ops, *c.input, out});
    // Each row writes to the same depth.png, so a failed run must stop the test here; otherwise
    // load() would read the file of the row before.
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
  // apply() without parameters uses the defaults, as the bare names on the command line do; for
  // rotate that is an angle of 90.
  for (const char* name : {"rotate", "auto-crop", "flip-v"}) ops::findOperation(name)->apply(expected);
  expectSamePicture(load(out), expected);
  // The 44 x 32 block becomes 32 x 44 by the quarter turn, the automatic crop removes the white
  // around it, and the flip leaves the size alone.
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
  // Code 2 stands for a command line that cannot be understood, code 1 for a well-formed one that
  // fails at its work. So a selection of width 0 gives 2, while 200,200,5,5 is valid in form, lies
  // outside the 64 x 48 image and gives 1. An empty place in the list, as in "brighten,,tint", is
  // reported as an operation with an empty name.
  const Case cases[] = {
      {{"apply"}, 2, "Usage: daubery-cli apply"},
      {{"apply", "brighten", in}, 2, "Usage: daubery-cli apply"},
      {{"apply", "brighten,sharpen-more", in, out}, 2, "unknown operation \"sharpen-more\""},
      {{"apply", "brighten,,tint", in, out}, 2, "unknown operation \"\""},
      {{"apply", "rotate[angle=abc]", in, out}, 2, "rotate: parameter \"angle\": \"abc\" is not a number"},
      {{"apply", "crop", in, out}, 1, "crop: needs a selection"},
      {{"apply", "--selection", "1,2,0,4", "crop", in, out}, 2, "--selection 1,2,0,4: not X,Y,WIDTH,HEIGHT"},
      {{"apply", "--selection", "200,200,5,5", "crop", in, out}, 1, "crop: the selection is empty or lies outside"},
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
  // Closing flushes the buffered text to disk; the child process would otherwise find an empty
  // file.
  bad.close();
  const CliRun r = cli({"apply", "brighten", bad.fileName(), out});
  EXPECT_EQ(r.code, 1);
  EXPECT_TRUE(r.err.contains("bad.png")) << r.err.toStdString();
  EXPECT_FALSE(QFileInfo::exists(out));
}

// Help that was asked for goes to standard output with code 0, unlike the usage text after a wrong
// call, which goes to standard error with code 2.
TEST_F(CliApplyTest, HelpListsTheSubcommand) {
  const CliRun r = cli({"--help"});
  EXPECT_EQ(r.code, 0);
  EXPECT_TRUE(r.out.contains("apply OPERATION[,OPERATION...] IN OUT")) << r.out.toStdString();
}

}  // namespace
