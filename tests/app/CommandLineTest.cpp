// The program's command line: --help and --version, unknown options, file: URIs, and files
// that cannot be opened.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTabWidget>
#include <QUrl>

#include "AppFixture.h"
#include "app/CommandLine.h"
#include "app/DesktopIdentity.h"
#include "layerfile/LayerFile.h"

using namespace daubery;
using namespace daubery::test;
using namespace ie;

namespace {

using TAction = TCommandLine::TAction;

// Fixes the order of precedence: help beats version and unknown options, and an unknown option
// otherwise makes the result an error. File names are still collected in those cases. A lone dash
// counts as a file, and URIs pass through unchanged, as turning them into paths is left to
// LocalFileOfArgument.
TEST(CommandLine, ParsesOptionsAndFiles) {
  const struct {
    QStringList args;
    TAction action;
    QStringList files;
  } cases[] = {
      {{}, TAction::Run, {}},
      {{"a.png", "b.jpg"}, TAction::Run, {"a.png", "b.jpg"}},
      {{"--help"}, TAction::Help, {}},
      {{"a.png", "-h"}, TAction::Help, {"a.png"}},
      {{"--version"}, TAction::Version, {}},
      {{"-v", "--help"}, TAction::Help, {}},  // help wins
      {{"--bogus", "--help"}, TAction::Help, {}},
      {{"--bogus", "a.png"}, TAction::Error, {"a.png"}},
      {{"-x"}, TAction::Error, {}},
      {{"-"}, TAction::Run, {"-"}},
      {{"--", "--help", "-v"}, TAction::Run, {"--help", "-v"}},  // names of files after --
      {{"file:///tmp/a%20b.png"}, TAction::Run, {"file:///tmp/a%20b.png"}},
  };
  for (const auto& c : cases) {
    const TCommandLine cl = ParseCommandLine(c.args);
    EXPECT_EQ(cl.Action, c.action) << c.args.join(' ').toStdString();
    EXPECT_EQ(cl.Files, c.files) << c.args.join(' ').toStdString();
    // An error text is present exactly when the action is Error, so neither can be set without the
    // other.
    EXPECT_EQ(cl.Error.isEmpty(), c.action != TAction::Error) << c.args.join(' ').toStdString();
  }
  EXPECT_TRUE(ParseCommandLine({"--bogus"}).Error.contains("--bogus"));
}

// Percent escapes are decoded as UTF-8, the scheme is matched in any letter case, and localhost
// counts as this machine while another host yields an empty path. Plain paths come back absolute
// and with ".." resolved, but an empty argument stays empty and does not become the current
// folder.
TEST(CommandLine, ArgumentsNameLocalFiles) {
  const QString cwd = QDir::currentPath();
  const struct {
    QString arg;
    QString path;  // empty: names no local file
  } cases[] = {
      {"file:///tmp/a%20b.png", "/tmp/a b.png"},
      {"file:///tmp/%C3%A9t%C3%A9.jpg", QString::fromUtf8("/tmp/\xc3\xa9t\xc3\xa9.jpg")},
      {"FILE:///tmp/x.png", "/tmp/x.png"},
      {"file://localhost/tmp/x.png", "/tmp/x.png"},
      {"file://elsewhere/tmp/x.png", ""},
      {"/tmp/../tmp/x.png", "/tmp/x.png"},
      {"x.png", cwd + "/x.png"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(LocalFileOfArgument(c.arg), c.path) << c.arg.toStdString();
}

TEST(DesktopIdentity, TheIconIsBuiltIn) {
  // A QPixmap needs a running GUI application, so this comes before the icon is drawn.
  app();
  const QIcon icon = ProgramIcon();
  for (int size : {16, 48, 256}) {
    const QImage image = icon.pixmap(size).toImage();
    // QIcon may return a smaller pixmap than asked for, so the exact width shows that the icon can
    // fill even 256 pixels. It is an assertion because the pixel read below relies on that size.
    ASSERT_EQ(image.width(), size);
    EXPECT_GT(qAlpha(image.pixel(size / 2, size / 2)), 0) << size;
  }
}

class CommandLineOpenTest : public AppTest {};

TEST_F(CommandLineOpenTest, UrisOpenAndUnreadableNamesAreReported) {
  // The space and the accented letter force real escapes into the fully encoded URI, and the tab's
  // tooltip must show them decoded again.
  const QString spaced = writeImage(QString::fromUtf8("a b \xc3\xa9.png"), 10, 8);
  const QString missing = dir.filePath("missing.png");
  // One call mixes a good file with three bad ones, so a failure must not stop the arguments after
  // it. The reports come in argument order, which is why index 0 below is the missing file.
  form->OpenFiles({QUrl::fromLocalFile(spaced).toString(QUrl::FullyEncoded), QUrl::fromLocalFile(missing).toString(),
                   "file://elsewhere/x.png", dir.path()});
  ASSERT_EQ(form->Docs().PageControl1->count(), 1);
  EXPECT_EQ(form->Docs().PageControl1->tabToolTip(0), spaced);
  EXPECT_EQ(view()->IEBitmap()->Width(), 10);
  // The missing file, the other host's file and the folder each get the designed message.
  ASSERT_EQ(fake->notifications.size(), 3u);
  for (const Notification& n : fake->notifications) {
    EXPECT_EQ(n.title, "Error Opening Image");
    EXPECT_EQ(n.alertBody, "There was an error opening the image.  The image can not be opened.");
    EXPECT_FALSE(n.fileName.isEmpty());
    EXPECT_FALSE(n.reason.isEmpty());
  }
  EXPECT_EQ(fake->notifications[0].fileName, missing);
  EXPECT_EQ(fake->notifications[0].reason, "There is no such file.");
  // A file that is no picture: named, with the reader's reason.
  fake->notifications.clear();
  const QString bad = dir.filePath("bad.png");
  QFile f(bad);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  // The file starts with a valid PNG signature but has no valid chunk after it, so it looks like a
  // PNG until it is decoded.
  f.write("\x89PNG\r\n\x1a\n and then nothing");
  // Closing flushes the buffered bytes, so the form reads the full content.
  f.close();
  form->OpenFiles({bad});
  ASSERT_EQ(fake->notifications.size(), 1u);
  EXPECT_EQ(fake->notifications[0].fileName, bad);
  EXPECT_FALSE(fake->notifications[0].reason.isEmpty());
}

TEST_F(CommandLineOpenTest, LayerFilesOpenWithTheirLayersWhateverTheirName) {
  TIELayerStack stack;
  // A new stack already holds an image layer at index 0, which the cast relies on; with the patch
  // added below it has two layers.
  static_cast<TIEImageLayer*>(stack.Layer(0))->Bitmap = TIEBitmap(12, 9);
  auto patch = std::make_unique<TIEImageLayer>(TIEBitmap(4, 4));
  patch->Name = "Patch";
  stack.Add(std::move(patch));
  TIOParams params;
  const QString named = dir.filePath("drawing.ien");
  SaveToFileIEN(named, stack, params);
  const QString unnamed = dir.filePath("drawing.data");
  // The copy has the same bytes under an extension that says nothing, so the format has to be
  // recognised by content.
  ASSERT_TRUE(QFile::copy(named, unnamed));

  form->OpenFiles({named, QUrl::fromLocalFile(unnamed).toString()});
  ASSERT_EQ(form->Docs().PageControl1->count(), 2);
  EXPECT_TRUE(fake->notifications.empty());
  for (int i = 0; i < 2; ++i) {
    // ActiveView follows the current tab, so the tab is switched before the view is fetched.
    form->Docs().PageControl1->setCurrentIndex(i);
    TImageView* v = form->ActiveView();
    ASSERT_NE(v, nullptr);
    ASSERT_EQ(v->LayersCount(), 2);
    EXPECT_EQ(v->Layers(1)->Name, "Patch");
    EXPECT_EQ(v->IO().Params.FileType, ioIEN);
  }
}

#ifdef DAUBERY_APP_PATH
// The program itself: what it prints and how it exits, without a display.
TEST(CommandLineProgram, PrintsAndExits) {
  // An unknown option exits with 2, the other cases with 0. An empty err checks nothing, since
  // every string contains the empty one.
  const struct {
    QStringList args;
    int exitCode;
    QString out;  // begins stdout; empty: nothing on stdout
    QString err;  // is in stderr
  } cases[] = {
      {{"--help"}, 0, "Usage: daubery [OPTION]... [FILE|URI]...", ""},
      {{"-h", "missing.png"}, 0, "Usage: daubery", ""},
      {{"--version"}, 0, "daubery " DAUBERY_VERSION "\n", ""},
      {{"--bogus"}, 2, "", "unknown option \"--bogus\""},
  };
  for (const auto& c : cases) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // With both display variables gone and the offscreen platform chosen, the result does not
    // depend on the session the tests run in.
    env.remove("DISPLAY");
    env.remove("WAYLAND_DISPLAY");
    env.insert("QT_QPA_PLATFORM", "offscreen");
    p.setProcessEnvironment(env);
    p.start(DAUBERY_APP_PATH, c.args);
    // Also false if the program could not be started. The limit keeps a program that opens its
    // window and waits from hanging the test, and the exit code means nothing until the process
    // has finished.
    ASSERT_TRUE(p.waitForFinished(30000)) << c.args.join(' ').toStdString();
    EXPECT_EQ(p.exitCode(), c.exitCode) << c.args.join(' ').toStdString();
    const QString out = QString::fromLocal8Bit(p.readAllStandardOutput());
    // Every string starts with the empty one, so an empty expectation needs its own check that
    // nothing was printed.
    EXPECT_TRUE(c.out.isEmpty() ? out.isEmpty() : out.startsWith(c.out)) << c.args.join(' ').toStdString();
    EXPECT_TRUE(QString::fromLocal8Bit(p.readAllStandardError()).contains(c.err)) << c.args.join(' ').toStdString();
  }
}
#endif

}  // namespace
