// daubery-cli's options as a table of cases: help and version of every command, JSON forms of
// info, many inputs with -o and --format, --quality, names that are not UTF-8, the standard
// streams and the progress line.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <functional>

#include "CliRun.h"
#include "cli/Cli.h"
#include "cli/Files.h"
#include "imaging/codecs/Codec.h"

using namespace ie;
using namespace cli::test;

namespace {

// A 6 x 4 picture of a few colours (noisy enough that a JPEG's size follows its quality).
TIEBitmap picture(int w = 6, int h = 4) {
  TIEBitmap b(w, h, ie24RGB);
  // The colours depend only on x and y, so a second call gives the same pixels to compare with,
  // and a smaller picture equals the top left corner of a larger one. The casts wrap values above
  // 255: in the 64 x 64 picture, y = 5 gives blue 300 - 256 = 44.
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      b.Pixels(x, y) = TRGB{std::uint8_t(x * 37 + y * 11), std::uint8_t((x * y * 53) & 255), std::uint8_t(y * 60)};
  return b;
}

// A name in Latin-1, not valid UTF-8: "café".
const QByteArray kLatin1Base("caf\xe9", 4);

// The input files one case works on, in a temporary folder that is removed with the fixture. The
// pictures are 6, 5 and 7 pixels wide (A, B and Latin1), so a check can tell from the width alone
// which input a result came from.
struct Fixture {
  QTemporaryDir dir;
  QString A, B, Out;  // A: a BMP, B: a PNG, Out: a folder not made yet
  QByteArray Latin1;  // the bytes of a BMP's path in Latin-1
  Fixture() {
    A = dir.filePath("a.bmp");
    B = dir.filePath("b.png");
    // Two levels are missing, so a run with -o has to make the parent folder too.
    Out = dir.filePath("out/sub");
    TIOParams p;
    SaveImageFile(A, picture(), p);
    SaveImageFile(B, picture(5, 3), p);
    Latin1 = QFile::encodeName(dir.path()) + "/" + kLatin1Base + ".bmp";
    const QByteArray bytes = SaveImageData(ioBMP, picture(7, 2), p);
    // open() takes the bytes as they are, so 0xe9 reaches the file system without passing through
    // a QString.
    const int fd = ::open(Latin1.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // ASSERT macros cannot be used in a constructor, so a failure here is reported and the case
    // still runs.
    EXPECT_GE(fd, 0);
    EXPECT_EQ(::write(fd, bytes.constData(), std::size_t(bytes.size())), bytes.size());
    ::close(fd);
  }
  // Fills in the placeholders of a case's arguments. %A, %B, %O and %D may stand inside a longer
  // argument, as in "--output-dir=%O" or "%D/x.png".
  QString subst(QString a) const {
    if (a == "%L") return cli::DecodeArgument(Latin1);
    return a.replace("%A", A).replace("%B", B).replace("%O", Out).replace("%D", dir.path());
  }
};

QJsonDocument json(const QString& text) {
  QJsonParseError e;
  const QJsonDocument d = QJsonDocument::fromJson(text.toUtf8(), &e);
  // Not fatal: after a parse error the caller gets a null document, and its own checks on objects
  // or arrays fail in turn.
  EXPECT_EQ(e.error, QJsonParseError::NoError) << text.toStdString();
  return d;
}

TIOParams infoOf(const QString& file) {
  TIOParams p;
  LoadImageInfo(file, p);
  return p;
}

// One run of the program. The arguments may hold placeholders, which need a Fixture to be filled
// in, so the table itself has no paths.
struct Case {
  const char* name;
  QStringList args;
  int code;
  QStringList outHas, errHas;  // texts the output and the messages contain
  // Left out where the exit code and the texts say enough; the test looks before it calls.
  std::function<void(const Fixture&, const Result&)> check = nullptr;
};

const std::vector<Case>& cases() {
  // Code 2 marks the rows whose arguments are refused. A missing input gives 1 even when the
  // others succeed, and so does writing to "-" without --format.
  static const std::vector<Case> table = {
      {"info --help", {"info", "--help"}, 0, {"Usage: daubery-cli info", "--json-lines"}, {}},
      {"convert --help", {"convert", "-h"}, 0, {"Usage: daubery-cli convert", "--output-dir", "--quality"}, {}},
      {"apply --help", {"apply", "--help"}, 0, {"Usage: daubery-cli apply", "--selection"}, {}},
      {"layers --help", {"layers", "--help"}, 0, {"Usage: daubery-cli layers"}, {}},
      {"--version after a command", {"convert", "--version"}, 0, {"daubery-cli " DAUBERY_VERSION_TEXT}, {}},
      {"info --json of one file: one object",
       {"info", "--json", "%A"},
       0,
       {},
       {},
       [](const Fixture& f, const Result& r) {
         const QJsonDocument d = json(r.out);
         // A failed ASSERT leaves only this lambda, so the remaining cases still run.
         ASSERT_TRUE(d.isObject());
         EXPECT_EQ(d.object()["file"].toString(), f.A);
         EXPECT_EQ(d.object()["width"].toInt(), 6);
       }},
      {"info --json of several files: one array",
       {"info", "--json", "%A", "%B"},
       0,
       {},
       {},
       [](const Fixture&, const Result& r) {
         const QJsonDocument d = json(r.out);
         ASSERT_TRUE(d.isArray());
         ASSERT_EQ(d.array().size(), 2);
         // The array keeps the order of the arguments: A is the BMP, B the PNG.
         EXPECT_EQ(d.array()[0].toObject()["type"].toString(), "BMP");
         EXPECT_EQ(d.array()[1].toObject()["type"].toString(), "PNG");
       }},
      {"info --json with an unreadable file: the array of the others, exit 1",
       {"info", "--json", "%D/none.png", "%A", "%B"},
       1,
       {},
       {"none.png"},
       [](const Fixture&, const Result& r) { EXPECT_EQ(json(r.out).array().size(), 2); }},
      {"info --json-lines: one object per line",
       {"info", "--json-lines", "%A", "%B"},
       0,
       {},
       {},
       [](const Fixture&, const Result& r) {
         // SkipEmptyParts drops the empty piece after a final newline. Parsing each line by itself
         // shows that no object runs over several lines.
         const QStringList lines = r.out.split('\n', Qt::SkipEmptyParts);
         ASSERT_EQ(lines.size(), 2);
         for (const QString& l : lines) EXPECT_TRUE(json(l).isObject());
       }},
      {"convert -o DIR --format: every input under its own name",
       {"convert", "--format", "png", "-o", "%O", "%A", "%B"},
       0,
       {},
       {},
       [](const Fixture& f, const Result&) {
         EXPECT_EQ(infoOf(f.Out + "/a.png").FileType, ioPNG);
         EXPECT_EQ(infoOf(f.Out + "/b.png").Width, 5);
       }},
      {"convert -o DIR without --format keeps each format",
       {"convert", "--output-dir=%O", "%A", "%B"},
       0,
       {},
       {},
       [](const Fixture& f, const Result&) {
         EXPECT_EQ(infoOf(f.Out + "/a.bmp").FileType, ioBMP);
         EXPECT_EQ(infoOf(f.Out + "/b.png").FileType, ioPNG);
       }},
      {"--format wins over the output's extension",
       {"convert", "--format", "jpg", "%A", "%D/x.png"},
       0,
       {},
       {},
       [](const Fixture& f, const Result&) { EXPECT_EQ(infoOf(f.dir.filePath("x.png")).FileType, ioJPEG); }},
      {"a failing input does not stop the others",
       {"convert", "-o", "%O", "%D/none.bmp", "%A"},
       1,
       {},
       {"none.bmp"},
       [](const Fixture& f, const Result&) { EXPECT_TRUE(QFile::exists(f.Out + "/a.bmp")); }},
      {"apply -o DIR runs on every input",
       {"apply", "--format", "tif", "-o", "%O", "flip-h", "%A", "%B"},
       0,
       {},
       {},
       [](const Fixture& f, const Result&) {
         TIEBitmap a;
         TIOParams p;
         LoadImageFile(f.Out + "/a.tif", a, p);
         // In a picture 6 wide, flip-h brings column 5 to column 0. In row 1 the two differ (red
         // 196 against 11), so an unflipped result would fail.
         EXPECT_EQ(a.GetPixel(0, 1), picture().GetPixel(5, 1));
         EXPECT_TRUE(QFile::exists(f.Out + "/b.tif"));
       }},
      {"a name that is not UTF-8 is read",
       {"info", "--json", "%L"},
       0,
       {"caf\\udce9.bmp"},
       {},
       [](const Fixture&, const Result& r) { EXPECT_EQ(json(r.out).object()["width"].toInt(), 7); }},
      {"a name that is not UTF-8 is written under its own bytes",
       {"convert", "--format", "png", "-o", "%D", "%L"},
       0,
       {},
       {},
       [](const Fixture& f, const Result&) {
         // Built from bytes and tested with access(), so that the name on disk is checked without
         // the program's own decoding. That is used only afterwards, to read the file back.
         const QByteArray written = QFile::encodeName(f.dir.path()) + "/" + kLatin1Base + ".png";
         EXPECT_EQ(::access(written.constData(), R_OK), 0);
         TIEBitmap b;
         TIOParams p;
         LoadImageData(cli::ReadInput(cli::DecodeArgument(written)), b, p);
         EXPECT_EQ(p.FileType, ioPNG);
         EXPECT_EQ(b.Width(), 7);
       }},
      {"several inputs need -o", {"convert", "%A", "%B", "%D/c.png"}, 2, {}, {"-o DIR"}},
      {"standard output needs --format", {"convert", "%A", "-"}, 1, {}, {"--format"}},
      {"standard input has no name for -o", {"convert", "-o", "%O", "-"}, 2, {}, {"standard input"}},
      {"--quality out of range", {"convert", "--quality", "0", "%A", "%D/q.jpg"}, 2, {}, {"1 to 100"}},
      {"--format of no writer", {"convert", "--format", "psd", "%A", "%D/q.psd"}, 2, {}, {"cannot be written"}},
      {"--format of no format", {"apply", "--format", "xyz", "gray", "%A", "%D/q.png"}, 2, {}, {"no image format"}},
  };
  return table;
}

}  // namespace

TEST(CliCases, Table) {
  // 0 keeps the progress line out of the messages. The setting outlives this test, so -1 is put
  // back after the loop.
  cli::TProgress::SetForcedForTests(0);
  for (const Case& c : cases()) {
    SCOPED_TRACE(c.name);
    // A new folder for every case, so no output of an earlier one can satisfy a check.
    Fixture f;
    QStringList args;
    for (const QString& a : c.args) args << f.subst(a);
    const Result r = run(args);
    EXPECT_EQ(r.code, c.code) << r.err.toStdString();
    for (const QString& s : c.outHas) EXPECT_TRUE(r.out.contains(s)) << s.toStdString() << "\n" << r.out.toStdString();
    for (const QString& s : c.errHas) EXPECT_TRUE(r.err.contains(s)) << s.toStdString() << "\n" << r.err.toStdString();
    if (c.check) c.check(f, r);
  }
  cli::TProgress::SetForcedForTests(-1);
}

TEST(CliCases, QualitySetsTheLossyWritersQuality) {
  Fixture f;
  const QString in = f.dir.filePath("big.bmp");
  TIOParams p;
  SaveImageFile(in, picture(64, 64), p);
  qint64 sizes[2];
  int i = 0;
  for (const char* q : {"10", "95"}) {
    const QString out = f.dir.filePath(QString("q%1.jpg").arg(q));
    // ASSERT matters here: a missing q10.jpg would have size 0 and pass the comparison at the end.
    ASSERT_EQ(run({"convert", "--quality", q, in, out}).code, 0);
    sizes[i++] = QFileInfo(out).size();
  }
  // Quality 95 must take more than twice the bytes of 10, so a small difference is not enough.
  EXPECT_LT(sizes[0] * 2, sizes[1]);
}

TEST(CliCases, ProgressLineOnlyWhereShown) {
  Fixture f;
  cli::TProgress::SetForcedForTests(1);
  Result r = run({"convert", "-o", f.Out, f.A, f.B});
  EXPECT_EQ(r.code, 0);
  // The counter gives the position among the inputs, then the input's path.
  EXPECT_TRUE(r.err.contains("[2/2] " + f.B)) << r.err.toStdString();
  // \r goes back to the start of the line and ESC[K erases from there to its end.
  EXPECT_TRUE(r.err.endsWith("\r\x1b[K"));  // cleared at the end
  cli::TProgress::SetForcedForTests(0);
  // The outputs of the first run are still there, so this also covers writing over them without a
  // message.
  r = run({"convert", "-o", f.Out, f.A, f.B});
  EXPECT_TRUE(r.err.isEmpty()) << r.err.toStdString();
  cli::TProgress::SetForcedForTests(-1);
  // A real run whose standard error is a pipe shows none either.
  QProcess proc;
  // The forced setting does not reach another process, so this one decides for itself. QProcess
  // gives it a pipe as standard error.
  proc.start(DAUBERY_CLI_PATH, {"convert", "-o", f.Out, f.A, f.B});
  ASSERT_TRUE(proc.waitForFinished(30000));
  EXPECT_EQ(proc.exitCode(), 0);
  EXPECT_TRUE(proc.readAllStandardError().isEmpty());
}

TEST(CliCases, StandardInputAndOutput) {
  Fixture f;
  QFile a(f.A);
  ASSERT_TRUE(a.open(QIODevice::ReadOnly));
  const QByteArray bmp = a.readAll();
  struct Stream {
    QStringList args;
    // Chooses how standard output is read: as a picture, or as JSON.
    bool outIsImage;
  };
  for (const Stream& s :
       {Stream{{"convert", "--format", "png", "-", "-"}, true},
        Stream{{"apply", "--format", "webp", "flip-v", "-", "-"}, true}, Stream{{"info", "--json", "-"}, false}}) {
    SCOPED_TRACE(s.args.join(' ').toStdString());
    QProcess proc;
    proc.start(DAUBERY_CLI_PATH, s.args);
    ASSERT_TRUE(proc.waitForStarted());
    proc.write(bmp);
    // Ends the child's input once the data is written. Without it, a program reading to the end of
    // its input would wait until the time limit.
    proc.closeWriteChannel();
    ASSERT_TRUE(proc.waitForFinished(30000));
    EXPECT_EQ(proc.exitCode(), 0) << proc.readAllStandardError().toStdString();
    const QByteArray out = proc.readAllStandardOutput();
    if (s.outIsImage) {
      TIEBitmap b;
      TIOParams p;
      LoadImageData(out, b, p);
      EXPECT_EQ(b.Width(), 6);
      // args[2] is the value after --format in both picture runs.
      EXPECT_EQ(p.FileType, s.args[2] == "png" ? ioPNG : ioWEBP);
    } else {
      const QJsonObject o = QJsonDocument::fromJson(out).object();
      // Standard input is reported as "-", and its type can only come from the bytes, as there is
      // no file name.
      EXPECT_EQ(o["file"].toString(), "-");
      EXPECT_EQ(o["type"].toString(), "BMP");
    }
  }
}

TEST(CliCases, CmykStaysCmykWhereTheOutputHoldsItAndIsManagedElsewhere) {
  QTemporaryDir dir;
  TIEBitmap cmyk(8, 8, ieCMYK);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) {
      // Four bytes a pixel, hence the step of 4 * x. The largest value is 7 * 30 = 210, which fits
      // a byte.
      std::uint8_t* p = cmyk.Scanline(y) + 4 * x;
      p[0] = std::uint8_t(x * 30), p[1] = std::uint8_t(y * 30), p[2] = 40, p[3] = 20;
    }
  TIOParams wp;
  // Asks for four samples a pixel in the TIFF, so the input file is CMYK itself.
  wp.SamplesPerPixel = 4;
  const QString in = dir.filePath("cmyk.tif");
  SaveImageFile(in, cmyk, wp);
  const QString jpg = dir.filePath("cmyk.jpg"), png = dir.filePath("rgb.png");
  ASSERT_EQ(run({"convert", in, jpg}).code, 0);
  ASSERT_EQ(run({"convert", in, png}).code, 0);
  // JPEG can hold four channels, so the picture must not be turned into RGB on the way.
  EXPECT_EQ(infoOf(jpg).SamplesPerPixel, 4);
  TIEBitmap rgb, managed;
  TIOParams rp, mp;
  LoadImageFile(png, rgb, rp);
  LoadImageFile(in, managed, mp);  // the program's own reading: through the profile
  EXPECT_EQ(rp.SamplesPerPixel, 3);
  // PNG loses nothing, so the comparison can be exact: convert must give the same RGB pixels as
  // loading the CMYK file directly.
  EXPECT_TRUE(rgb.SamePixels(managed));
}
