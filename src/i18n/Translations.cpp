#include "i18n/Translations.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QTranslator>
#include <memory>
#include <vector>

namespace daubery {

namespace {
// The catalogues installed into the application, kept until they are removed.
std::vector<std::unique_ptr<QTranslator>>& installed() {
  static std::vector<std::unique_ptr<QTranslator>> list;
  return list;
}

bool loadInto(QTranslator& t, const QLocale& locale, const QString& name, const QString& folder) {
  return t.load(locale, name, "_", folder, ".qm");
}
}  // namespace

QStringList TranslationFolders() {
  // The command-line tool runs without an application object; the link names the program file.
  const QString bin = QCoreApplication::instance()
                          ? QCoreApplication::applicationDirPath()
                          : QFileInfo(QFileInfo("/proc/self/exe").canonicalFilePath()).absolutePath();
  QStringList folders;
  if (!bin.isEmpty()) folders << QDir::cleanPath(bin + "/../share/Velmora/Daubery/translations");
  folders << ":/i18n";
  return folders;
}

QString FindProgramTranslation(const QLocale& locale, const QStringList& folders) {
  for (const QString& folder : folders) {
    QTranslator t;
    if (loadInto(t, locale, "daubery", folder)) return t.filePath();
  }
  return {};
}

int InstallTranslations(const QLocale& locale, const QStringList& folders) {
  if (!QCoreApplication::instance()) return 0;
  int count = 0;
  auto install = [&](std::unique_ptr<QTranslator> t) {
    if (!QCoreApplication::installTranslator(t.get())) return;
    installed().push_back(std::move(t));
    ++count;
  };
  // Qt's own texts first, so that the program's catalogue, installed last, is asked first.
  auto qt = std::make_unique<QTranslator>();
  if (loadInto(*qt, locale, "qtbase", QLibraryInfo::path(QLibraryInfo::TranslationsPath))) install(std::move(qt));
  for (const QString& folder : folders) {
    auto own = std::make_unique<QTranslator>();
    if (loadInto(*own, locale, "daubery", folder)) {
      install(std::move(own));
      break;
    }
  }
  return count;
}

void RemoveTranslations() {
  for (auto& t : installed()) QCoreApplication::removeTranslator(t.get());
  installed().clear();
}

}  // namespace daubery
