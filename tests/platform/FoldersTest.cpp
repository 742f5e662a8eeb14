/*
 * Checks where the config, desktop, pictures and state folders are looked up, by pointing HOME and
 * the XDG variables at a temporary folder. ScopedEnv objects hold each setting for the length of a
 * block, loop pass or test. Expected paths are absolute and end in exactly one slash.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "TestApp.h"
#include "platform/QtServices.h"

using namespace daubery;
using daubery::test::ScopedEnv;

TEST(Folders, LocalAppDataHonoursXdgConfigHome) {
  QTemporaryDir tmp;
  const QString root = QDir(tmp.path()).absolutePath();
  {
    // The doubled slash at the end must come back as a single one.
    ScopedEnv xdg("XDG_CONFIG_HOME", (root + "/cfg//").toUtf8());
    EXPECT_EQ(xdgConfigFolder(), root + "/cfg/");
    QtServices services;
    EXPECT_EQ(services.localAppDataFolder(), root + "/cfg/");
  }
  {
    // Unset, empty or relative: the home folder's .config.
    ScopedEnv home("HOME", root.toUtf8());
    for (const QByteArray& value : {QByteArray(), QByteArray(""), QByteArray("relative/cfg")}) {
      ScopedEnv xdg("XDG_CONFIG_HOME", value);
      EXPECT_EQ(xdgConfigFolder(), root + "/.config/") << value.constData();
    }
  }
  {
    ScopedEnv xdg("XDG_CONFIG_HOME", QByteArray());
    // With neither variable usable there is no base folder left, so the lookup must throw.
    ScopedEnv home("HOME", QByteArray(""));
    try {
      xdgConfigFolder();
      FAIL() << "no error without any folder";
    } catch (const std::runtime_error& e) {
      EXPECT_STREQ(e.what(), "Could not find LocalAppData folder location.");
    }
  }
  EXPECT_FALSE(QDir(root + "/cfg").exists());  // lookups never create the folder
}

TEST(Folders, DesktopAndPicturesFollowTheUserDirs) {
  QTemporaryDir tmp;
  const QString root = QDir(tmp.path()).absolutePath();
  QDir().mkpath(root + "/cfg");
  QFile dirs(root + "/cfg/user-dirs.dirs");
  ASSERT_TRUE(dirs.open(QIODevice::WriteOnly));
  dirs.write("XDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\nXDG_PICTURES_DIR=\"$HOME/Bilder\"\n");
  // Closing flushes the buffered text, which the lookups below read from disk.
  dirs.close();
  ScopedEnv home("HOME", root.toUtf8());
  ScopedEnv xdg("XDG_CONFIG_HOME", (root + "/cfg").toUtf8());
  EXPECT_EQ(xdgDesktopFolder(), root + "/Schreibtisch/");
  EXPECT_EQ(xdgPicturesFolder(), root + "/Bilder/");

  // Without the file the desktop falls back to Desktop under HOME.
  ASSERT_TRUE(dirs.remove());
  EXPECT_EQ(xdgDesktopFolder(), root + "/Desktop/");
}

TEST(Folders, StateFolderHonoursXdgStateHome) {
  QTemporaryDir tmp;
  const QString root = QDir(tmp.path()).absolutePath();
  {
    ScopedEnv xdg("XDG_STATE_HOME", (root + "/state").toUtf8());
    EXPECT_EQ(QtServices().stateFolder(), root + "/state/");
  }
  ScopedEnv home("HOME", root.toUtf8());
  // A relative value is ignored like an unset one, giving .local/state under HOME.
  for (const QByteArray& value : {QByteArray(), QByteArray("relative/state")}) {
    ScopedEnv xdg("XDG_STATE_HOME", value);
    EXPECT_EQ(xdgStateFolder(), root + "/.local/state/") << value.constData();
  }
  EXPECT_FALSE(QDir(root + "/.local").exists());
}
