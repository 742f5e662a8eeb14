// The settings file: the window's placement and state and the recent files survive a restart of
// the real window, and a damaged or hand-edited file never stops the window from starting.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QTabWidget>
#include <random>

#include "AppFixture.h"
#include "platform/IniFile.h"

using namespace daubery;
using namespace daubery::test;

namespace {

// Where a window of the designed size lands by default on the fake's 1920 x 1080 screen.
const QPoint kCentred(1920 / 2 - 1511 / 2, 1080 / 2 - 795 / 2);
// Half of 1511 is 755 and half of 795 is 397 in whole numbers, so the default position above works
// out as (205, 143).
const QSize kDesigned(1511, 795);

// Drives the real window through its settings file. Destroying the form writes the file and
// constructing a new one reads it, so the helpers below control the order of those two steps.
class SettingsTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    // Between the two windows of a restart none is left, which Qt may otherwise take as the end of
    // the application.
    QApplication::setQuitOnLastWindowClosed(false);
  }
  QString iniPath() const { return fake->localAppData + "Velmora/Daubery/Daubery.ini"; }
  QByteArray iniText() const {
    QFile f(iniPath());
    // A missing file reads as empty, so a test that looks for absent text must also find some text
    // that is present.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  void writeIni(const QByteArray& data) {
    QFile f(iniPath());
    // Opening for writing creates no folders. startWith() ends the old window first, and its exit
    // write has put the folder in place. A failed assertion leaves only this helper, not the
    // calling test.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(data);
  }
  // Ends the program (the window writes its settings) and starts it again.
  void restart() {
    // The old window must be gone before the new one is built. Assigning directly would construct
    // the new window first, and it would read the file before the old one had written it.
    form.reset();
    form = std::make_unique<TForm1>(*fake);
  }
  // Starts the program on the given settings file.
  void startWith(const QByteArray& data) {
    // Ending the window after writeIni() would overwrite the given text with that window's own
    // settings.
    form.reset();
    writeIni(data);
    form = std::make_unique<TForm1>(*fake);
  }
  QStringList recentMenu() {
    // The menu is filled by this handler, so it has to run before the actions are read.
    form->PopupMenu1Popup();
    QStringList out;
    for (QAction* a : form->Docs().PopupMenu1->actions()) out << (a->isSeparator() ? QString("-") : a->text());
    return out;
  }
};

TEST_F(SettingsTest, FirstStartCentresTheDesignedWindowWithAnEmptyRecentMenu) {
  EXPECT_FALSE(QFile::exists(iniPath()));
  EXPECT_EQ(form->pos(), kCentred);
  EXPECT_EQ(form->size(), kDesigned);
  // The mask leaves out flags such as the active state, which say nothing about how the window was
  // placed.
  EXPECT_EQ(form->windowState() & (Qt::WindowMaximized | Qt::WindowMinimized), Qt::WindowNoState);
  EXPECT_TRUE(recentMenu().isEmpty());
}

TEST_F(SettingsTest, PlacementAndRecentFilesRoundTripThroughTheFile) {
  form->move(120, 64);
  form->resize(1300, 760);
  form->AMostRecentFiles = QStringList{"/pics/a b.png", "/pics/R&D.jpg"};
  restart();
  // The whole text is compared, which pins the order of sections and keys as well as the values.
  EXPECT_EQ(iniText(),
            "[Window]\nLeft=120\nTop=64\nWidth=1300\nHeight=760\nState=0\n"
            "[MostRecentFileCount]\nFile Count=2\n"
            "[MostRecentFiles]\n1=/pics/a b.png\n2=/pics/R&D.jpg\n");
  EXPECT_EQ(form->pos(), QPoint(120, 64));
  EXPECT_EQ(form->size(), QSize(1300, 760));
  EXPECT_EQ(form->AMostRecentFiles, (QStringList{"/pics/a b.png", "/pics/R&D.jpg"}));
  // The file keeps the single ampersand. The menu text doubles it, because Qt takes a single one
  // as the mark of a shortcut letter.
  EXPECT_EQ(recentMenu(), (QStringList{"/pics/a b.png", "/pics/R&&D.jpg", "-", "Clear Recent"}));
}

TEST_F(SettingsTest, AFileOpenedBeforeARestartOpensAgainFromTheRecentMenu) {
  const QString path = writeImage("shot.png", 8, 6, QColor(200, 10, 10));
  fake->openAnswers.push_back(path);
  form->Open1Click();
  ASSERT_EQ(form->Docs().PageControl1->count(), 1);
  restart();
  ASSERT_EQ(form->Docs().PageControl1->count(), 0);
  form->PopupMenu1Popup();
  const QList<QAction*> items = form->Docs().PopupMenu1->actions();
  // The path, a separator and "Clear Recent".
  ASSERT_EQ(items.size(), 3);
  items[0]->trigger();
  ASSERT_EQ(form->Docs().PageControl1->count(), 1);
  EXPECT_EQ(form->AFilename, path);
}

TEST_F(SettingsTest, WindowStateSurvivesARestart) {
  // Maximised: State 2, and the next start is maximised whatever the stored bounds say.
  form->showMaximized();
  // Lets the change of state arrive before the window is destroyed and its state written.
  QApplication::processEvents();
  restart();
  EXPECT_TRUE(iniText().contains("State=2\n"));
  EXPECT_TRUE(form->isMaximized());
  // Minimised: State 1, and the next start begins minimised.
  form->show();
  form->showMinimized();
  QApplication::processEvents();
  restart();
  // This window started maximised and was then minimised. The file holds one number for the state,
  // and minimised wins.
  EXPECT_TRUE(iniText().contains("State=1\n"));
  EXPECT_TRUE(form->windowState() & Qt::WindowMinimized);
  // Back to normal.
  form->showNormal();
  QApplication::processEvents();
  restart();
  EXPECT_TRUE(iniText().contains("State=0\n"));
  EXPECT_FALSE(form->isMaximized());
  EXPECT_FALSE(form->isMinimized());
}

TEST_F(SettingsTest, ClearRecentLeavesACountOfNoneAndNoSection) {
  startWith("[MostRecentFileCount]\nFile Count=2\n[MostRecentFiles]\n1=/a.png\n2=/b.png\n");
  ASSERT_EQ(form->AMostRecentFiles.size(), 2);
  form->PopupMenu1Popup();
  form->Docs().PopupMenu1->actions().last()->trigger();  // "Clear Recent"
  EXPECT_TRUE(recentMenu().isEmpty());
  restart();
  EXPECT_TRUE(iniText().contains("[MostRecentFileCount]\nFile Count=0\n"));
  // Means something only together with the check above, which proves that the file was read.
  EXPECT_FALSE(iniText().contains("[MostRecentFiles]"));
  EXPECT_TRUE(form->AMostRecentFiles.isEmpty());
}

TEST_F(SettingsTest, MenuEntriesThatSlippedIntoTheListAreNotWritten) {
  form->AMostRecentFiles = QStringList{"/a.png", "-", "Clear Recent", "/b.png"};
  restart();
  EXPECT_EQ(form->AMostRecentFiles, (QStringList{"/a.png", "/b.png"}));
  // The count is taken after filtering: four entries in the list, two in the file.
  EXPECT_TRUE(iniText().contains("File Count=2\n"));
}

TEST_F(SettingsTest, ASettingsFileThatCannotBeWrittenIsReportedOnExit) {
  // The exit write of this window has to be over before the path is turned into a folder.
  form.reset();
  QFile::remove(iniPath());
  ASSERT_TRUE(QDir().mkpath(iniPath()));  // a folder where the file should be
  form = std::make_unique<TForm1>(*fake);
  // Drops whatever the start reported, so that the one exception counted below comes from the
  // exit.
  fake->exceptions.clear();
  form.reset();
  ASSERT_EQ(fake->exceptions.size(), 1u);
  EXPECT_TRUE(fake->exceptions[0].contains("Daubery.ini")) << fake->exceptions[0].toStdString();
  form = std::make_unique<TForm1>(*fake);  // and the program still starts
  EXPECT_EQ(form->size(), kDesigned);
  // The window still exists and writes its settings when it is destroyed, so the obstacle goes
  // first.
  QDir(iniPath()).removeRecursively();
}

QByteArray garbage() {
  // The fixed seed gives the same bytes on every run. About a third of the picks come from the
  // pieces, so that the noise also contains section and key syntax.
  std::mt19937 rng(12345);
  QByteArray out;
  const char pieces[] = "[]=\n\r;#\xff\xfe\xef\xbb\xbf\x00 ";
  // Subtracting one leaves out the literal's closing zero but keeps the zero byte inside it.
  for (int i = 0; i < 8192; ++i) out += (rng() % 3 == 0) ? pieces[rng() % (sizeof pieces - 1)] : char(rng() % 256);
  return out;
}

// One settings file and what the window must make of it: the text goes in, the position, size and
// recent files are expected out.
struct BrokenFile {
  const char* name;
  // A literal converted to this type ends at its first zero byte; garbage() returns a byte array
  // and so keeps its zeros.
  QByteArray text;
  QPoint pos;
  QSize size;
  QStringList recent;
};

// Each value falls back alone: with only Left=40 and Height=700 given, the top stays 143 and the
// width 1511. Numbers may be hexadecimal, as $4B0 is 1200. In the list, a gap ends the reading, a
// path differing only in case counts as a repeat, and a negative count gives no entries.
TEST_F(SettingsTest, ADamagedOrHandEditedFileFallsBackToTheDefaults) {
  const QStringList ab{"/pics/a.png", "/pics/b.png"};
  // A window out of reach keeps its size and is centred in the 1920 x 1040 area: (1920 - 1000) / 2
  // = 460 and (1040 - 700) / 2 = 170. Left=-950 leaves 50 pixels of 1000 visible and is moved;
  // Left=-500 leaves 500 and stays.
  const BrokenFile cases[] = {
      {"empty", "", kCentred, kDesigned, {}},
      {"binary garbage", garbage(), kCentred, kDesigned, {}},
      {"garbage in the values",
       "[Window]\nLeft=\x01\x02\nTop=12abc\nWidth=\xff\xfe\nState=two\n[MostRecentFileCount]\nFile Count=3\n"
       "[MostRecentFiles]\n1=/pics/a.png\n2=/pics/\x01\x02.png\n3=/pics/\xff\xfe.png\n",
       kCentred,
       kDesigned,
       {"/pics/a.png"}},
      {"missing keys", "[Window]\nLeft=40\nHeight=700\n", QPoint(40, kCentred.y()), QSize(1511, 700), {}},
      {"truncated", "[Window]\nLeft=40\nTop=30\nWid", QPoint(40, 30), kDesigned, {}},
      {"truncated list",
       "[MostRecentFileCount]\nFile Count=2\n[MostRecentFiles]\n1=/pics/a.png\n2=",
       kCentred,
       kDesigned,
       {"/pics/a.png"}},
      {"huge numbers",
       "[Window]\nLeft=99999999999999\nTop=-2147483648\nWidth=2147483647\nHeight=-5\nState=99999999999\n"
       "[MostRecentFileCount]\nFile Count=2147483647\n[MostRecentFiles]\n1=/pics/a.png\n2=/pics/b.png\n",
       kCentred, kDesigned, ab},
      {"larger than every screen",
       "[Window]\nLeft=0\nTop=0\nWidth=30000\nHeight=20000\n",
       QPoint(0, 0),
       QSize(1920, 1040),
       {}},
      {"unknown state", "[Window]\nLeft=10\nTop=20\nState=7\n", QPoint(10, 20), kDesigned, {}},
      {"hand-edited",
       "; my settings\n[ window ]\n  left = 12  \nTOP=34\nWidth=$4B0\n\n[mostrecentfilecount]\nfile count = 2\n"
       "[MostRecentFiles]\n2=/pics/b.png\n1=/pics/a.png\n",
       QPoint(12, 34), QSize(1200, 795), ab},
      {"a gap in the list",
       "[MostRecentFileCount]\nFile Count=3\n[MostRecentFiles]\n1=/pics/a.png\n3=/pics/c.png\n",
       kCentred,
       kDesigned,
       {"/pics/a.png"}},
      {"the same file twice",
       "[MostRecentFileCount]\nFile Count=3\n[MostRecentFiles]\n1=/pics/a.png\n2=/PICS/A.PNG\n3=/pics/b.png\n",
       kCentred, kDesigned, ab},
      {"negative count",
       "[MostRecentFileCount]\nFile Count=-4\n[MostRecentFiles]\n1=/pics/a.png\n",
       kCentred,
       kDesigned,
       {}},
      {"off every screen",
       "[Window]\nLeft=5000\nTop=4000\nWidth=1000\nHeight=700\n",
       QPoint(460, 170),
       QSize(1000, 700),
       {}},
      {"title bar above the screen",
       "[Window]\nLeft=100\nTop=-20\nWidth=1000\nHeight=700\n",
       QPoint(460, 170),
       QSize(1000, 700),
       {}},
      {"only a sliver on the left",
       "[Window]\nLeft=-950\nTop=100\nWidth=1000\nHeight=700\n",
       QPoint(460, 170),
       QSize(1000, 700),
       {}},
      {"partly off screen but reachable",
       "[Window]\nLeft=-500\nTop=900\nWidth=1000\nHeight=700\n",
       QPoint(-500, 900),
       QSize(1000, 700),
       {}},
  };
  for (const BrokenFile& c : cases) {
    SCOPED_TRACE(c.name);
    startWith(c.text);
    EXPECT_EQ(form->pos(), c.pos);
    EXPECT_EQ(form->size(), c.size);
    EXPECT_FALSE(form->isMaximized());
    EXPECT_FALSE(form->isMinimized());
    EXPECT_EQ(form->AMostRecentFiles, c.recent);
    // The list is not cleared between cases, so this also covers the exit writes of the earlier
    // ones.
    EXPECT_TRUE(fake->exceptions.empty());
    // The window works: the file it writes on exit is sound again.
    restart();
    // The default of 0 makes a missing key fail. For the oversized window the corrected 1920 is
    // stored, not the 30000 it was given.
    EXPECT_EQ(IniFile(iniPath()).ReadInteger("Window", "Width", 0), c.size.width());
    EXPECT_EQ(form->AMostRecentFiles, c.recent);
  }
}

TEST_F(SettingsTest, AWindowOnASecondScreenStaysThereUntilThatScreenIsGone) {
  // The screens must be set before the window is built, since its position is checked against them
  // then. Left=2100 lies 180 pixels inside the second screen.
  fake->screens = {QRect(0, 0, 1920, 1040), QRect(1920, 0, 1280, 1024)};
  startWith("[Window]\nLeft=2100\nTop=50\nWidth=1000\nHeight=700\n");
  EXPECT_EQ(form->pos(), QPoint(2100, 50));
  fake->screens = {QRect(0, 0, 1920, 1040)};
  // The old window still writes 2100 on exit; the new one finds no screen there and is centred on
  // the remaining one.
  restart();
  EXPECT_EQ(form->pos(), QPoint(460, 170));
  EXPECT_EQ(form->size(), QSize(1000, 700));
}

}  // namespace
