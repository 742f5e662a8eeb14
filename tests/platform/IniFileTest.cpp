/*
 * Checks how settings files of sections and key=value lines are read, edited and written back.
 * Edits are held in memory until UpdateFile or the destructor writes them, so the tests flush
 * first and then compare the raw bytes or load a second IniFile, which can only know what reached
 * the disk. Reads that find no usable value return the caller's default. Untouched entries and
 * comments keep their place when the file is rewritten.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "platform/IniFile.h"

using namespace daubery;

namespace {

// A file that cannot be opened reads as empty.
QByteArray readAll(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeAll(const QString& path, const QByteArray& data) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(data);
}

}  // namespace

class IniFileTest : public ::testing::Test {
 protected:
  QTemporaryDir tmp;
  QString path = tmp.filePath("Daubery.ini");
};

TEST_F(IniFileTest, MissingFileGivesDefaults) {
  IniFile ini(tmp.filePath("none.ini"));
  EXPECT_EQ(ini.ReadInteger("Window", "State", 0), 0);
  EXPECT_EQ(ini.ReadInteger("MostRecentFileCount", "File Count", 7), 7);
  EXPECT_EQ(ini.ReadString("MostRecentFiles", "1", "dflt"), "dflt");
  EXPECT_FALSE(ini.SectionExists("Window"));
  EXPECT_FALSE(ini.ValueExists("Window", "Left"));
  EXPECT_TRUE(ini.ReadSections().isEmpty());
  ini.UpdateFile();  // nothing changed: no file appears
  EXPECT_FALSE(QFile::exists(tmp.filePath("none.ini")));
}

TEST_F(IniFileTest, RoundTripKeepsKeysAsWritten) {
  {
    IniFile ini(path);
    ini.WriteInteger("Window", "Left", -8);
    ini.WriteInteger("Window", "Top", 120);
    ini.WriteInteger("MostRecentFileCount", "File Count", 2);
    ini.WriteString("MostRecentFiles", "1", "/home/u/Pictures/a b.png");
    // Only the first = separates key and value, and a ; inside a value starts no comment.
    ini.WriteString("MostRecentFiles", "2", "/home/u/x=y;z.jpg");
    ini.UpdateFile();
  }
  EXPECT_EQ(readAll(path),
            "[Window]\nLeft=-8\nTop=120\n"
            "[MostRecentFileCount]\nFile Count=2\n"
            "[MostRecentFiles]\n1=/home/u/Pictures/a b.png\n2=/home/u/x=y;z.jpg\n");

  IniFile back(path);
  EXPECT_EQ(back.ReadInteger("Window", "Left", 0), -8);
  EXPECT_EQ(back.ReadInteger("MostRecentFileCount", "File Count", 0), 2);
  EXPECT_EQ(back.ReadString("MostRecentFiles", "2", ""), "/home/u/x=y;z.jpg");
  EXPECT_EQ(back.ReadSection("MostRecentFiles"), (QStringList{"1", "2"}));
  EXPECT_EQ(back.ReadSections(), (QStringList{"Window", "MostRecentFileCount", "MostRecentFiles"}));
}

TEST_F(IniFileTest, LookupIgnoresCaseAndBlanksAroundEntries) {
  // A byte order mark, CRLF line ends and blanks around the = are accepted on reading; the
  // rewritten file below has none of them.
  writeAll(path,
           "\xEF\xBB\xBF; settings\r\n[window]\r\n  LEFT = 10 \r\nleft=99\r\n"
           "[MostRecentFileCount]\r\nfile count=3\r\n");
  IniFile ini(path);
  EXPECT_EQ(ini.ReadInteger("WINDOW", "Left", 0), 10);  // the first of two equal keys wins
  EXPECT_EQ(ini.ReadInteger("mostrecentfilecount", "File Count", 0), 3);
  EXPECT_TRUE(ini.ValueExists("Window", "left"));
  EXPECT_TRUE(ini.SectionExists("WINDOW"));

  // Writing an existing key keeps its spelling and place; the comment survives.
  ini.WriteInteger("Window", "Left", 11);
  ini.WriteInteger("Window", "Width", 800);
  ini.UpdateFile();
  EXPECT_EQ(readAll(path),
            "; settings\n[window]\nLEFT=11\nleft=99\nWidth=800\n"
            "[MostRecentFileCount]\nfile count=3\n");
}

TEST_F(IniFileTest, EraseSectionRemovesItAndItsKeys) {
  writeAll(path,
           "[MostRecentFileCount]\nFile Count=2\n\n[MostRecentFiles]\n1=/a.png\n2=/b.png\n\n"
           "[Window]\nState=2\n");
  IniFile ini(path);
  ini.EraseSection("mostrecentfiles");
  ini.WriteInteger("MostRecentFileCount", "File Count", 0);
  EXPECT_FALSE(ini.SectionExists("MostRecentFiles"));
  EXPECT_EQ(ini.ReadString("MostRecentFiles", "1", "gone"), "gone");
  ini.UpdateFile();
  // The blank line after the erased section goes with it, so one blank line is left between the
  // others.
  EXPECT_EQ(readAll(path), "[MostRecentFileCount]\nFile Count=0\n\n[Window]\nState=2\n");

  // A section written again after erasing starts empty.
  ini.WriteString("MostRecentFiles", "1", "/c.png");
  ini.DeleteKey("Window", "State");
  ini.UpdateFile();
  IniFile back(path);
  EXPECT_EQ(back.ReadSection("MostRecentFiles"), QStringList{"1"});
  EXPECT_FALSE(back.ValueExists("Window", "State"));
}

TEST_F(IniFileTest, ReadIntegerAcceptsDecimalAndHexOnly) {
  writeAll(path, "[N]\na=42\nb=-7\nc=$1F\nd=0x10\ne=12px\nf=\ng=99999999999\nh= +5\ni=$\nj=1.5\n");
  IniFile ini(path);
  // The default -1 marks rejected text: $1F gives 1*16+15 = 31 and 0x10 gives 16, while trailing
  // letters, an empty value, a lone $, a fraction and a number beyond the int range are refused.
  // Blanks and a plus sign before the digits are allowed.
  const std::pair<const char*, int> table[] = {{"a", 42}, {"b", -7}, {"c", 31}, {"d", 16}, {"e", -1},      {"f", -1},
                                               {"g", -1}, {"h", 5},  {"i", -1}, {"j", -1}, {"missing", -1}};
  for (auto [key, expected] : table) EXPECT_EQ(ini.ReadInteger("N", key, -1), expected) << key;
  EXPECT_TRUE(ini.ReadBool("N", "a", false));
  EXPECT_FALSE(ini.ReadBool("N", "missing", false));
}

TEST_F(IniFileTest, ValuesStayOnOneLineAndBadKeysAreRefused) {
  IniFile ini(path);
  // Written out, such keys would be nameless, split at the wrong =, or read back as a section
  // header.
  for (const char* bad : {"", "  ", "a=b", "[x]"})
    EXPECT_THROW(ini.WriteString("S", bad, "v"), std::invalid_argument) << bad;
  // The line break becomes a blank, as "line two" would otherwise stand on a line of its own in
  // the file.
  ini.WriteString("S", "k", "line one\nline two");
  ini.UpdateFile();
  IniFile back(path);
  EXPECT_EQ(back.ReadString("S", "k", ""), "line one line two");
  EXPECT_EQ(back.ReadSection("S"), QStringList{"k"});
}

TEST_F(IniFileTest, FailedWriteThrowsAndKeepsTheOldFile) {
  writeAll(path, "[Window]\nState=2\n");
  {
    // This object is destroyed with its change unwritten, so its destructor must not let an error
    // escape either.
    IniFile missingFolder(tmp.filePath("no/such/folder/Daubery.ini"));
    missingFolder.WriteInteger("Window", "State", 1);
    EXPECT_THROW(missingFolder.UpdateFile(), std::runtime_error);
  }
  // A replacement goes through a temporary file in the same folder, never half-written.
  IniFile ini(path);
  ini.WriteInteger("Window", "State", 0);
  ini.UpdateFile();
  EXPECT_EQ(readAll(path), "[Window]\nState=0\n");
  // A leftover temporary file would show up in this listing.
  EXPECT_EQ(QDir(tmp.path()).entryList(QDir::Files), QStringList{"Daubery.ini"});
}

// The temporary IniFile ends with its statement, without a call to UpdateFile.
TEST_F(IniFileTest, DestructorWritesPendingChanges) {
  { IniFile(path).WriteInteger("Window", "Width", 640); }
  EXPECT_EQ(IniFile(path).ReadInteger("Window", "Width", 0), 640);
}
