#pragma once
// The texts of the program in the user's language: Qt's own catalogue (buttons of standard
// dialogs, context menus of edits) and the program's, "daubery_<language>.qm", built from the .ts
// files of translations/. Without a catalogue for the language every text is the program's own.
#include <QLocale>
#include <QString>
#include <QStringList>

class QTranslator;

namespace daubery {

// The folders that hold the program's catalogues, searched in order: the installed data folder
// (<prefix>/share/Velmora/Daubery/translations beside the program's bin folder), then the
// catalogues built into the program (":/i18n").
QStringList TranslationFolders();

// The file name of the program's catalogue for the locale found in the folders (its languages in
// the order of QLocale::uiLanguages, "fr_CA" before "fr"), or empty when there is none.
QString FindProgramTranslation(const QLocale& locale, const QStringList& folders = TranslationFolders());

// Installs Qt's catalogue (qtbase_<language> from Qt's translations folder) and the program's for
// the locale into the application object, which must exist. The locale is the system's by default:
// LANGUAGE, LC_ALL, LC_MESSAGES and LANG choose it as in every desktop program. Returns how many
// catalogues were installed (0, 1 or 2); they live until the program ends.
int InstallTranslations(const QLocale& locale = QLocale::system(), const QStringList& folders = TranslationFolders());

// Removes what InstallTranslations installed (tests switch languages with it).
void RemoveTranslations();

}  // namespace daubery
