// The catalogues of translated texts: found for a locale and its fallbacks, installed into the
// application, and shown by the dialogs; without one the program's own texts stay as they are.
#include <gtest/gtest.h>

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QTemporaryDir>
#include <QToolButton>

#include "app/CommandLine.h"
#include "app/Form1.h"
#include "app/Form1Documents.h"
#include "app/Form1Shell.h"
#include "app/Form1StatusBar.h"
#include "cli/Cli.h"
#include "colors/NamedColors.h"
#include "colors/Palettes.h"
#include "dialogs/NewImage.h"
#include "i18n/Translations.h"
#include "platform/FakeServices.h"

namespace {

QApplication* ensureApp() {
  if (auto* a = qobject_cast<QApplication*>(QCoreApplication::instance())) return a;
  qputenv("QT_QPA_PLATFORM", "offscreen");
  static int argc = 1;
  static char name[] = "test_i18n";
  static char* argv[] = {name, nullptr};
  return new QApplication(argc, argv);
}

const QString kTitle = "New Image Color Depth, Background Color, File Type and Dimensions";
const QString kTitleEo = "Nova bildo: kolorprofundo, fona koloro, dosiertipo kaj grandeco";

class TranslationsTest : public ::testing::Test {
 protected:
  void SetUp() override { ensureApp(); }
  void TearDown() override { daubery::RemoveTranslations(); }
  QTemporaryDir dir;
};

TEST_F(TranslationsTest, FindsTheCatalogueOfALanguageAndItsFallbacks) {
  const QStringList folders = {dir.path(), DAUBERY_TEST_CATALOGUES};
  const QString eo = QString(DAUBERY_TEST_CATALOGUES) + "/daubery_eo.qm";
  struct Case {
    const char* locale;
    QString found;
  } cases[] = {{"eo", eo}, {"eo_001", eo}, {"de_DE", ""}, {"C", ""}, {"en_US", ""}};
  for (const Case& c : cases)
    EXPECT_EQ(daubery::FindProgramTranslation(QLocale(c.locale), folders), c.found) << c.locale;
  // An empty folder list, and folders that do not exist, find nothing.
  EXPECT_EQ(daubery::FindProgramTranslation(QLocale("eo"), {}), "");
  EXPECT_EQ(daubery::FindProgramTranslation(QLocale("eo"), {dir.path() + "/missing"}), "");
  // The installed folder comes first, then the catalogues built into the program.
  const QStringList standard = daubery::TranslationFolders();
  ASSERT_EQ(standard.size(), 2);
  EXPECT_TRUE(standard[0].endsWith("/share/Velmora/Daubery/translations")) << standard[0].toStdString();
  EXPECT_EQ(standard[1], ":/i18n");
}

TEST_F(TranslationsTest, ADialogShowsTheTranslatedTextsAndTheOthersUnchanged) {
  daubery::FakeServices fake(dir.path());
  {
    daubery::TFormNewImage plain(&fake);
    EXPECT_EQ(plain.windowTitle(), kTitle);
    EXPECT_EQ(plain.ColorDepth1->title(), "Color Depth");
  }
  EXPECT_EQ(daubery::InstallTranslations(QLocale("eo"), {DAUBERY_TEST_CATALOGUES}), 1);
  {
    daubery::TFormNewImage translated(&fake);
    EXPECT_EQ(translated.windowTitle(), kTitleEo);
    EXPECT_EQ(translated.ColorDepth1->title(), "Kolorprofundo");
    // A text the catalogue does not hold is the program's own.
    EXPECT_EQ(translated.Dimensions1->title(), "Dimensions");
  }
  daubery::RemoveTranslations();
  daubery::TFormNewImage again(&fake);
  EXPECT_EQ(again.windowTitle(), kTitle);
}

// The window's own texts: a pasted picture's page is named in the user's language.
TEST_F(TranslationsTest, TheWindowShowsTranslatedTexts) {
  daubery::FakeServices fake(dir.path());
  fake.clipboard = QImage(8, 6, QImage::Format_RGB32);
  fake.clipboard.fill(Qt::red);
  auto pastedTab = [&] {
    daubery::TForm1 form(fake);
    form.PasteAsNewImage();
    QTabWidget* pages = form.Docs().PageControl1;
    return pages->count() == 1 ? pages->tabText(0) : QString("%1 pages").arg(pages->count());
  };
  EXPECT_EQ(pastedTab(), "Pasted Image");
  ASSERT_EQ(daubery::InstallTranslations(QLocale("eo"), {DAUBERY_TEST_CATALOGUES}), 1);
  EXPECT_EQ(pastedTab(), "Algluita bildo");
}

// The ribbon's tab captions and hints (a table translated where the buttons are made), the status
// bar and the program's option errors; texts the catalogue lacks, and the names code looks controls up by,
// stay as they are.
TEST_F(TranslationsTest, TheRibbonTheStatusBarAndOptionErrorsAreTranslated) {
  daubery::FakeServices fake(dir.path());
  fake.clipboard = QImage(8, 6, QImage::Format_RGB32);
  fake.clipboard.fill(Qt::red);
  struct Shown {
    QString tab, otherTab, hint, otherHint, layersPanel, option;
  };
  auto shown = [&] {
    daubery::TForm1 form(fake);
    form.PasteAsNewImage();
    QTabWidget* ribbon = form.Shell().PageControl2;
    int layersTab = -1;
    for (int i = 0; i < ribbon->count(); ++i)
      if (ribbon->widget(i)->objectName() == "TabSheet6") layersTab = i;
    EXPECT_GE(layersTab, 0);
    QToolButton* openLayers = form.Control("OpenLayers1");
    QToolButton* saveLayers = form.Control("SaveLayers1");
    EXPECT_TRUE(openLayers && saveLayers);
    return Shown{QString(ribbon->tabText(layersTab)).remove('&'),
                 QString(ribbon->tabText(0)).remove('&'),
                 openLayers ? openLayers->toolTip() : QString(),
                 saveLayers ? saveLayers->toolTip() : QString(),
                 form.Status().Panels[4]->text(),
                 daubery::ParseCommandLine({"--bogus"}).Error};
  };
  const Shown plain = shown();
  EXPECT_EQ(plain.tab, "Layers");
  EXPECT_EQ(plain.hint, "Open layer file");
  EXPECT_EQ(plain.layersPanel, "Layers: 0");
  EXPECT_EQ(plain.option, "unknown option \"--bogus\"");
  ASSERT_EQ(daubery::InstallTranslations(QLocale("eo"), {DAUBERY_TEST_CATALOGUES}), 1);
  const Shown eo = shown();
  EXPECT_EQ(eo.tab, "Tavoloj");
  EXPECT_EQ(eo.hint, "Malfermi tavolan dosieron");
  EXPECT_EQ(eo.layersPanel, "Tavoloj: 0");
  EXPECT_EQ(eo.option, "nekonata opcio \"--bogus\"");
  EXPECT_EQ(eo.otherTab, plain.otherTab);
  EXPECT_EQ(eo.otherHint, plain.otherHint);
}

// The texts of the colour tables and of the command-line tool are translated where they are shown;
// what code compares (item texts, colour names) works with both.
TEST_F(TranslationsTest, TablesAndToolMessagesAreTranslatedWhereShown) {
  auto runCli = [](const QStringList& args) {
    QString outText, errText;
    QTextStream out(&outText), err(&errText);
    cli::RunCli(args, out, err);
    err.flush();
    return errText;
  };
  const ie::TColor aliceBlue = 0xFFF8F0;
  EXPECT_TRUE(daubery::PaletteHintText(aliceBlue).contains("\rName: Alice Blue\r"));
  EXPECT_TRUE(runCli({"nosuch"}).startsWith("daubery-cli: unknown command \"nosuch\"\n"));
  ASSERT_EQ(daubery::InstallTranslations(QLocale("eo"), {DAUBERY_TEST_CATALOGUES}), 1);
  EXPECT_TRUE(daubery::PaletteHintText(aliceBlue).contains("\rNomo: Alica bluo\r"))
      << daubery::PaletteHintText(aliceBlue).toStdString();
  // Lines the catalogue does not hold stay as designed.
  EXPECT_TRUE(daubery::PaletteHintText(aliceBlue).startsWith("Color: "));
  EXPECT_EQ(daubery::PaletteChoiceText(3), "Griza");
  EXPECT_EQ(daubery::PaletteChoiceText(4), "Red");
  EXPECT_EQ(daubery::PaletteChoiceIndex("Griza"), 3);
  EXPECT_EQ(daubery::PaletteChoiceIndex("Gray"), 3);
  EXPECT_EQ(daubery::PaletteGroupCaption(3, 240), "Griza paletro- 240");
  EXPECT_TRUE(runCli({"nosuch"}).startsWith("daubery-cli: nekonata komando \"nosuch\"\n"));
}

TEST_F(TranslationsTest, QtsOwnCatalogueIsLoadedForTheLanguage) {
  // Qt's German catalogue is installed with Qt's translations; the program has none for German.
  EXPECT_EQ(daubery::InstallTranslations(QLocale("de_DE"), {DAUBERY_TEST_CATALOGUES}), 1);
  EXPECT_EQ(QCoreApplication::translate("QProgressDialog", "Cancel"), "Abbrechen");
  daubery::RemoveTranslations();
  EXPECT_EQ(QCoreApplication::translate("QProgressDialog", "Cancel"), "Cancel");
  // A language that neither has leaves every text alone.
  EXPECT_EQ(daubery::InstallTranslations(QLocale("C"), {DAUBERY_TEST_CATALOGUES}), 0);
  EXPECT_EQ(QCoreApplication::translate("QProgressDialog", "Cancel"), "Cancel");
}

}  // namespace
