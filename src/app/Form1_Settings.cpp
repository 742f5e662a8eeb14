// Settings file and recent files: the window's placement and state and the recent-files list,
// read from the INI file at start and written to it when the window is destroyed. A damaged or
// hand-edited file never keeps the program from starting: what cannot be used falls back to the
// defaults, and a window that would lie off every screen comes back onto one.
#include <QRect>
#include <algorithm>

#include "app/Form1.h"
#include "platform/IniFile.h"
#include "platform/Services.h"

namespace daubery {

namespace {

const QString kWindow = QStringLiteral("Window");
const QString kFileCountSection = QStringLiteral("MostRecentFileCount");
const QString kFileCount = QStringLiteral("File Count");
const QString kRecentSection = QStringLiteral("MostRecentFiles");

// Widths, heights and positions beyond these are not a window's; such a value is replaced by
// its default before any arithmetic is done with it.
constexpr int kLargestSide = 32767;
constexpr int kFarthestPosition = 1 << 24;

// How much of the window's top strip (where its title bar is) must lie on a screen for the
// user to be able to take hold of it.
constexpr int kTitleStrip = 32;
constexpr int kTitleRowsShown = 16;
constexpr int kTitleWidthShown = 100;

QString withSlash(QString path) {
  if (!path.endsWith(QLatin1Char('/'))) path += QLatin1Char('/');
  return path;
}

// A recent-file entry that cannot have been written by the program: control characters or text
// that was not valid UTF-8.
bool garbledPath(const QString& path) {
  return std::any_of(path.begin(), path.end(),
                     [](QChar c) { return c.unicode() < 0x20 || c == QChar::ReplacementCharacter; });
}

bool titleStripShown(const QRect& window, const std::vector<QRect>& areas) {
  const QRect strip(window.left(), window.top(), window.width(), kTitleStrip);
  for (const QRect& a : areas) {
    const QRect shown = strip & a;
    if (shown.width() >= std::min(window.width(), kTitleWidthShown) && shown.height() >= kTitleRowsShown) return true;
  }
  return false;
}

QRect boundingArea(const std::vector<QRect>& areas) {
  QRect all;
  for (const QRect& a : areas) all |= a;
  return all;
}

}  // namespace

QString TForm1::GetLocalAppDataFolder() { return withSlash(services_.localAppDataFolder()); }

QString TForm1::GetDesktopFolder() { return withSlash(services_.desktopFolder()); }

void TForm1::LoadSettings(const QString& IniFileName) {
  {
    const IniFile ini(IniFileName);
    const int state = ini.ReadInteger(kWindow, "State", 0);
    if (state == 1)
      setWindowState((windowState() & ~Qt::WindowMaximized) | Qt::WindowMinimized);
    else if (state == 2)
      setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowMaximized);
    else  // 0, or anything the program never writes
      setWindowState(windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized));

    // A maximised window keeps the place the desktop gives it; a minimised one gets its bounds
    // for when it is restored.
    if (!isMaximized()) {
      const QSize screen = services_.screenSize();
      const int left = ini.ReadInteger(kWindow, "Left", screen.width() / 2 - width() / 2);
      const int top = ini.ReadInteger(kWindow, "Top", screen.height() / 2 - height() / 2);
      int w = ini.ReadInteger(kWindow, "Width", 1511);
      int h = ini.ReadInteger(kWindow, "Height", 795);
      if (w <= 0 || w > kLargestSide) w = 1511;
      if (h <= 0 || h > kLargestSide) h = 795;
      // No window is larger than all screens together.
      const QRect all = boundingArea(services_.screenAreas());
      if (!all.isEmpty()) {
        w = std::min(w, all.width());
        h = std::min(h, all.height());
      }
      const bool farAway =
          left < -kFarthestPosition || left > kFarthestPosition || top < -kFarthestPosition || top > kFarthestPosition;
      move(farAway ? QPoint(screen.width() / 2 - width() / 2, screen.height() / 2 - height() / 2) : QPoint(left, top));
      resize(w, h);
      keepWindowOnScreen();
    }
  }
  LoadRecentFiles(IniFileName, kRecentSection);
}

void TForm1::keepWindowOnScreen() {
  const std::vector<QRect> areas = services_.screenAreas();
  if (areas.empty() || titleStripShown(QRect(pos(), size()), areas)) return;
  // Back onto the primary screen, centred there, and no larger than it.
  const QRect primary = areas.front();
  const QSize s(std::min(width(), primary.width()), std::min(height(), primary.height()));
  resize(s);
  move(primary.left() + (primary.width() - s.width()) / 2, primary.top() + (primary.height() - s.height()) / 2);
}

void TForm1::SaveSettings(const QString& IniFileName) {
  {
    IniFile ini(IniFileName);
    QRect bounds(pos(), size());
    if (isMaximized() && !isMinimized()) {
      // The bounds the window returns to when it is restored.
      const QPoint frameOffset = geometry().topLeft() - pos();
      bounds = QRect(normalGeometry().topLeft() - frameOffset, normalGeometry().size());
    }
    ini.WriteInteger(kWindow, "Left", bounds.left());
    ini.WriteInteger(kWindow, "Top", bounds.top());
    ini.WriteInteger(kWindow, "Width", bounds.width());
    ini.WriteInteger(kWindow, "Height", bounds.height());
    ini.WriteInteger(kWindow, "State", isMinimized() ? 1 : isMaximized() ? 2 : 0);
    ini.UpdateFile();
  }
  SaveRecentFiles(IniFileName, kRecentSection);
}

void TForm1::LoadRecentFiles(const QString& IniFileName, const QString& Section) {
  const IniFile ini(IniFileName);
  AMostRecentFiles.clear();
  const int n = ini.ReadInteger(kFileCountSection, kFileCount, 0);
  for (int i = 1; i <= n; ++i) {
    const QString path = ini.ReadString(Section, QString::number(i), QString());
    if (path.isEmpty()) break;  // a gap ends the list
    if (garbledPath(path)) continue;
    if (!AMostRecentFiles.contains(path, Qt::CaseInsensitive)) AMostRecentFiles << path;
  }
}

void TForm1::SaveRecentFiles(const QString& IniFileName, const QString& Section) {
  AMostRecentFiles.removeAll(QStringLiteral("-"));
  AMostRecentFiles.removeAll(QStringLiteral("Clear Recent"));
  IniFile ini(IniFileName);
  ini.WriteInteger(kFileCountSection, kFileCount, int(AMostRecentFiles.size()));
  if (ini.SectionExists(Section)) ini.EraseSection(Section);
  for (int j = 0; j < AMostRecentFiles.size(); ++j)
    ini.WriteString(Section, QString::number(j + 1), AMostRecentFiles[j]);
  ini.UpdateFile();
}

}  // namespace daubery
