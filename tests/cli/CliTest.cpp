// daubery-cli: info and convert, in process through RunCli and once as the real program.
#include <gtest/gtest.h>

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include "CliRun.h"
#include "cli/Cli.h"
#include "imaging/codecs/Codec.h"

using namespace ie;
using namespace cli::test;

namespace {
// Every pixel gets the same colour, so after a conversion one GetPixel call is enough to tell
// which frame a picture came from.
TIEBitmap colourImage(int w, int h, TColor c) {
  TIEBitmap b(w, h, ie24RGB);
  b.Fill(c);
  return b;
}

// Frame i is filled with cols[i % 3], so in a three-frame file frame 0 is red, frame 1 lime and
// frame 2 blue. Tests rely on this order to see that frames were neither dropped nor swapped.
QString writeFrames(const QTemporaryDir& dir, const QString& name, int n) {
  std::vector<TIEFrame> frames(static_cast<std::size_t>(n));
  const TColor cols[3] = {clRed, clLime, clBlue};
  for (int i = 0; i < n; ++i) {
    frames[std::size_t(i)].Bitmap = colourImage(9, 7, cols[i % 3]);
    // One sample per pixel asks for a palette image although the bitmap is 24-bit; the TIFF test
    // below counts on that when it expects 8 bits.
    frames[std::size_t(i)].Params.SamplesPerPixel = 1;
  }
  const QString path = dir.filePath(name);
  SaveAllImages(path, frames);
  return path;
}
}  // namespace

TEST(Cli, InfoJsonLinesPrintsOneObjectPerFile) {
  QTemporaryDir dir;
  // The quotes and spaces must be escaped in the JSON and still come back as the same path once it
  // is parsed.
  const QString png = dir.filePath("a \"quoted\" name.png");
  TIOParams p;
  // The bitmap is 24-bit but the file is written as 16 bits by 4 samples, so the expected numbers
  // can only come from the file's own parameters.
  p.BitsPerSample = 16;
  p.SamplesPerPixel = 4;
  SaveImageFile(png, colourImage(12, 5, clRed), p);
  const QString gif = writeFrames(dir, "three.gif", 3);
  const Result r = run({"info", "--json-lines", png, gif});
  EXPECT_EQ(r.code, 0) << r.err.toStdString();
  const QStringList lines = r.out.split('\n', Qt::SkipEmptyParts);
  // Stops the test here on a mismatch, since lines[0] and lines[1] are indexed below.
  ASSERT_EQ(lines.size(), 2);
  const QJsonObject a = QJsonDocument::fromJson(lines[0].toUtf8()).object();
  EXPECT_EQ(a["file"].toString(), png);
  EXPECT_EQ(a["type"].toString(), "PNG");
  EXPECT_EQ(a["width"].toInt(), 12);
  EXPECT_EQ(a["height"].toInt(), 5);
  EXPECT_EQ(a["bitsPerSample"].toInt(), 16);
  EXPECT_EQ(a["samplesPerPixel"].toInt(), 4);
  EXPECT_EQ(a["imageCount"].toInt(), 1);
  const QJsonObject b = QJsonDocument::fromJson(lines[1].toUtf8()).object();
  EXPECT_EQ(b["type"].toString(), "GIF");
  EXPECT_EQ(b["imageCount"].toInt(), 3);
  EXPECT_EQ(b["samplesPerPixel"].toInt(), 1);
}

TEST(Cli, InfoFailsNamingTheFileButReportsTheOthers) {
  QTemporaryDir dir;
  const QString good = dir.filePath("good.bmp");
  TIOParams p;
  SaveImageFile(good, colourImage(3, 3, clBlue), p);
  const QString missing = dir.filePath("missing.png");
  // The missing file comes first on purpose: the good one is reported only if the run carries on
  // after a failure, while the exit code still has to be 1.
  const Result r = run({"info", "--json-lines", missing, good});
  EXPECT_EQ(r.code, 1);
  EXPECT_TRUE(r.err.contains("missing.png")) << r.err.toStdString();
  EXPECT_EQ(r.out.split('\n', Qt::SkipEmptyParts).size(), 1);
  EXPECT_TRUE(r.out.contains("\"BMP\""));
}

TEST(Cli, ConvertKeepsTheDepthAndAllFrames) {
  QTemporaryDir dir;
  const QString gif = writeFrames(dir, "three.gif", 3);
  const QString tif = dir.filePath("pages.tif");
  Result r = run({"convert", "--all-frames", gif, tif});
  ASSERT_EQ(r.code, 0) << r.err.toStdString();
  EXPECT_EQ(ImageCountOf(tif), 3);
  const auto pages = LoadAllImages(tif);
  ASSERT_EQ(pages.size(), 3u);
  // Frame 2 of writeFrames is blue, so this fails if the pages come back in another order or
  // repeat the first frame.
  EXPECT_EQ(pages[2].Bitmap.GetPixel(0, 0), TColor2TRGB(clBlue));
  EXPECT_EQ(pages[0].Params.BitDepth(), 8);  // palette at 8 bits, as the GIF was

  // Without --all-frames only the first frame; a 16-bit PNG stays 16-bit in TIFF.
  const QString one = dir.filePath("one.tif");
  ASSERT_EQ(run({"convert", gif, one}).code, 0);
  EXPECT_EQ(ImageCountOf(one), 1);
  const QString png16 = dir.filePath("deep.png");
  TIOParams p;
  p.BitsPerSample = 16;
  p.SamplesPerPixel = 3;
  SaveImageFile(png16, colourImage(4, 4, clRed), p);
  const QString tif16 = dir.filePath("deep.tif");
  ASSERT_EQ(run({"convert", png16, tif16}).code, 0);
  TIOParams info;
  LoadImageInfo(tif16, info);
  EXPECT_EQ(info.BitsPerSample, 16);
  EXPECT_EQ(info.SamplesPerPixel, 3);
}

TEST(Cli, ConvertKeepsTheColoursOfEveryFrameOfTwoColours) {
  // Each frame two colours, so the GIF holds 1-bit colour tables.
  QTemporaryDir dir;
  const TColor pairs[3][2] = {{clRed, clWhite}, {clLime, clBlack}, {clBlue, clYellow}};
  std::vector<TIEFrame> frames(3);
  for (int i = 0; i < 3; ++i) {
    TIEBitmap& b = frames[std::size_t(i)].Bitmap;
    // Pixels are palette indices here: index 1 in columns 0 to 4 and index 0 in columns 5 to 9. So
    // x = 1 must show the second colour of the pair and x = 8 the first.
    b.Allocate(10, 6, ie8p);
    b.Palette() = {TColor2TRGB(pairs[i][0]), TColor2TRGB(pairs[i][1])};
    for (int y = 0; y < 6; ++y)
      for (int x = 0; x < 10; ++x) b.Scanline(y)[x] = x < 5 ? 1 : 0;
    frames[std::size_t(i)].Params.BitsPerSample = 1;
    frames[std::size_t(i)].Params.SamplesPerPixel = 1;
  }
  const QString gif = dir.filePath("pairs.gif");
  SaveAllImages(gif, frames);
  for (const char* ext : {"gif", "tif"}) {
    const QString out = dir.filePath(QString("out.") + ext);
    const Result r = run({"convert", "--all-frames", gif, out});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    const auto back = LoadAllImages(out);
    ASSERT_EQ(back.size(), 3u) << ext;
    for (int i = 0; i < 3; ++i) {
      // Compares colours and not indices, so a writer may reorder its palette as long as each
      // pixel still looks the same.
      EXPECT_EQ(back[std::size_t(i)].Bitmap.GetPixel(8, 3), TColor2TRGB(pairs[i][0])) << ext << " frame " << i;
      EXPECT_EQ(back[std::size_t(i)].Bitmap.GetPixel(1, 3), TColor2TRGB(pairs[i][1])) << ext << " frame " << i;
    }
  }
}

TEST(Cli, ConvertFailuresGiveAMessageAndNonZeroExit) {
  QTemporaryDir dir;
  const QString bmp = dir.filePath("x.bmp");
  TIOParams p;
  SaveImageFile(bmp, colourImage(3, 3, clBlue), p);
  struct Case {
    QStringList args;
    const char* mentions;
  };
  // The search is case-sensitive, so a message that merely repeats the path x.psd does not satisfy
  // "PSD"; it has to name the format.
  for (const Case& c : {Case{{"convert", bmp, dir.filePath("x.unknown")}, "x.unknown"},
                        Case{{"convert", bmp, dir.filePath("x.psd")}, "PSD"},
                        Case{{"convert", dir.filePath("none.png"), dir.filePath("y.png")}, "none.png"},
                        Case{{"convert", bmp}, "Usage"}}) {
    const Result r = run(c.args);
    EXPECT_NE(r.code, 0) << c.mentions;
    EXPECT_TRUE(r.err.contains(c.mentions)) << r.err.toStdString();
  }
  // An unknown command exits with 2, as a usage error, which keeps it apart from the 1 given when
  // a file cannot be handled.
  EXPECT_EQ(run({"frobnicate"}).code, 2);
  EXPECT_EQ(run({"help"}).code, 0);
}

TEST(Cli, TheProgramRunsOnItsOwn) {
  QTemporaryDir dir;
  const QString svg = dir.filePath("d.svg");
  QFile f(svg);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(
      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"30\" height=\"20\"><rect width=\"30\" height=\"20\" "
      "fill=\"red\"/></svg>");
  // Closing writes out the buffered bytes; the child process opened next would otherwise find an
  // empty or partial file.
  f.close();
  QProcess proc;
  proc.start(DAUBERY_CLI_PATH, {"info", "--json", svg});
  // Also false when the program could not be started or is still running after 30 seconds, in
  // which case the exit code below would mean nothing.
  ASSERT_TRUE(proc.waitForFinished(30000));
  EXPECT_EQ(proc.exitCode(), 0) << proc.readAllStandardError().toStdString();
  const QJsonObject o = QJsonDocument::fromJson(proc.readAllStandardOutput().trimmed()).object();
  EXPECT_EQ(o["type"].toString(), "SVG");
  EXPECT_EQ(o["width"].toInt(), 30);
  proc.start(DAUBERY_CLI_PATH, {"convert", svg, dir.filePath("d.png")});
  ASSERT_TRUE(proc.waitForFinished(30000));
  EXPECT_EQ(proc.exitCode(), 0) << proc.readAllStandardError().toStdString();
  TIOParams p;
  LoadImageInfo(dir.filePath("d.png"), p);
  // The red rectangle is opaque and covers the whole picture, yet the PNG is expected at 32 bits
  // and not at 24.
  EXPECT_EQ(p.BitDepth(), 32);
}

TEST(Cli, DecodeLimitPartialFilesAndDroppedFramesAreSaid) {
  QTemporaryDir dir;
  const QString png = dir.filePath("p.png");
  TIOParams p;
  SaveImageFile(png, colourImage(200, 100, clBlue), p);
  // The decode limit is shared by the whole process, and RunCli runs inside it. The destructor
  // puts the old value back even when an ASSERT leaves the test early, so later tests do not
  // inherit a tiny limit.
  struct LimitGuard {
    std::int64_t old = DecodeLimit();
    ~LimitGuard() { SetDecodeLimit(old); }
  } guard;
  // The option sets the limit: 1K refuses a 60 KB image, a bad size is a usage error.
  Result r = run({"convert", "--decode-limit=1K", png, dir.filePath("o.bmp")});
  EXPECT_EQ(r.code, 1);
  EXPECT_TRUE(r.err.contains("limit")) << r.err.toStdString();
  // Put back by hand as well, so that the next runs start from the usual limit and not from the 1K
  // of the first one.
  SetDecodeLimit(guard.old);
  // The size may follow as a separate argument or after an equals sign; this form and the one
  // above cover both.
  EXPECT_EQ(run({"convert", "--decode-limit", "lots", png, dir.filePath("o.bmp")}).code, 2);
  EXPECT_EQ(run({"info", "--decode-limit", "64M", png}).code, 0);

  // A multi-frame file written to one image says so.
  const QString gif = writeFrames(dir, "f.gif", 3);
  r = run({"convert", gif, dir.filePath("f.png")});
  EXPECT_EQ(r.code, 0);
  EXPECT_TRUE(r.err.contains("only the first of 3 frames")) << r.err.toStdString();

  // A JPEG cut inside its scan: refused, or opened with a warning under --allow-partial.
  QByteArray j = SaveImageData(ioJPEG, colourImage(64, 64, clRed), p);
  // FF DA starts the scan. The cut keeps all before it and a third of the rest, then adds the end
  // marker FF D9: with the scan at 600 in a 900-byte file, 700 bytes stay and 2 are added. Headers
  // and tables remain whole, so only picture data is lacking.
  const qsizetype sos = j.indexOf(QByteArray("\xFF\xDA", 2));
  j = j.left(sos + (j.size() - sos) / 3) + QByteArray("\xFF\xD9", 2);
  const QString cut = dir.filePath("cut.jpg");
  QFile f(cut);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(j);
  f.close();
  EXPECT_EQ(run({"convert", cut, dir.filePath("cut.png")}).code, 1);
  // A refused conversion must leave no output behind; checked before the next run writes to the
  // same name.
  EXPECT_FALSE(QFile::exists(dir.filePath("cut.png")));
  r = run({"convert", "--allow-partial", cut, dir.filePath("cut.png")});
  EXPECT_EQ(r.code, 0);
  EXPECT_TRUE(r.err.contains("damaged")) << r.err.toStdString();

  // The environment sets the limit of a new process.
  QProcess proc;
  // Starts from a copy of this process's environment, because the one handed to the child replaces
  // it entirely and a lone variable would drop settings such as PATH.
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("DAUBERY_DECODE_LIMIT", "1K");
  proc.setProcessEnvironment(env);
  proc.start(DAUBERY_CLI_PATH, {"convert", png, dir.filePath("e.bmp")});
  ASSERT_TRUE(proc.waitForFinished(30000));
  EXPECT_EQ(proc.exitCode(), 1);
  EXPECT_TRUE(proc.readAllStandardError().contains("limit"));
}

// A full disk: every writer's failure names the lack of space, exits 1 and leaves the file that
// was there as it was. Runs the program in a user namespace of its own over a 64 KiB tmpfs (no
// root needed); skipped where the system allows no such namespace.
TEST(Cli, AFullDiskIsSaidAndTheOldFileKept) {
  QTemporaryDir dir;
  const QString mount = dir.filePath("small");
  ASSERT_TRUE(QDir().mkpath(mount));
  QProcess probe;
  // With sh -c the first argument after the script is $0, here the mount folder. The mount lives
  // in the probe's own namespace and goes away with it, so the real script has to mount again.
  probe.start("unshare", {"-rm", "sh", "-c", "mount -t tmpfs -o size=64k tmpfs \"$0\"", mount});
  if (!probe.waitForFinished(10000) || probe.exitStatus() != QProcess::NormalExit || probe.exitCode() != 0)
    GTEST_SKIP() << "no user namespace with a tmpfs here";
  // Noise does not compress: about 120 KB in every format.
  TIEBitmap noise(200, 200, ie24RGB);
  // A fixed seed gives the same noise on each run. Unsigned arithmetic wraps, and the shift by 23
  // followed by the cast keeps bits 23 to 30: the first v is 1103527590, which gives the byte 131.
  std::uint32_t v = 1;
  for (int y = 0; y < noise.Height(); ++y)
    for (int x = 0; x < noise.Width() * 3; ++x)
      noise.Scanline(y)[x] = std::uint8_t((v = v * 1103515245u + 12345u) >> 23);
  const QString in = dir.filePath("noise.png");
  TIOParams p;
  SaveImageFile(in, noise, p);
  // If the mount fails the script stops at once, so nothing is written to the real disk below the
  // folder and the missing output lines fail the checks.
  QStringList script{"mount -t tmpfs -o size=64k tmpfs \"$1\" || exit 99"};
  QStringList exts;
  // Only extensions with a codec that can write in this build are tried.
  for (const QString& e : {"png", "bmp", "tif", "gif", "jpg", "webp", "pcx", "tga", "ppm", "jp2", "ico", "psd"})
    if (const ie::TCodec* c = FindCodecByExtension(QString("x.") + e); c && c->CanWrite()) exts << e;
  exts << "ien";  // the layer file
  // Each round fills 40000 of the 65536 bytes, too much to leave room for the new picture, then
  // prints the exit code and what the old file holds. The clean-up at its end gives the next
  // format the same start.
  for (const QString& e : exts) {
    // An old file of 8 bytes to replace; the disk nearly full beside it.
    script << QString("printf oldbytes > \"$1/out.%1\"; head -c 40000 /dev/zero > \"$1/fill\"").arg(e)
           << QString(
                  "\"$0\" convert \"$2\" \"$1/out.%1\" 2>&1; echo \"%1 rc=$?\"; echo \"%1 old=$(cat \"$1/out.%1\")\"")
                  .arg(e)
           << QString("rm -f \"$1/fill\" \"$1/out.%1\"").arg(e);
  }
  QProcess proc;
  // The script sees the program as $0, the mount folder as $1 and the noise picture as $2. The
  // picture lies outside the small disk and so stays readable.
  proc.start("unshare", {"-rm", "sh", "-c", script.join('\n'), DAUBERY_CLI_PATH, mount, in});
  ASSERT_TRUE(proc.waitForFinished(120000));
  const QString out = QString::fromLocal8Bit(proc.readAllStandardOutput());
  for (const QString& e : exts) {
    SCOPED_TRACE(e.toStdString());
    EXPECT_TRUE(out.contains(QString("Cannot write \"%1/out.%2\": No space left on device").arg(mount, e)))
        << out.toStdString();
    EXPECT_TRUE(out.contains(e + " rc=1")) << out.toStdString();
    EXPECT_TRUE(out.contains(e + " old=oldbytes")) << out.toStdString();
  }
  EXPECT_FALSE(out.contains("Unknown error")) << out.toStdString();
}
