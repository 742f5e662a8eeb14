/*
 * Runs the picture file dialog and the QtServices calls that open it, without a user. The fixture
 * writes three small pictures and one unreadable .png into a temporary directory. Some tests build
 * a PictureFileDialog and call its preview or filter methods directly, with no event loop. The
 * others call a blocking QtServices method, so they first arm whenDialog(), whose timer fires
 * inside the modal loop, acts on the dialog and closes it. What the user chose is then checked in
 * the returned value and in lastFilterIndex().
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "TestApp.h"
#include "platform/QtServices.h"

using namespace daubery;

namespace {

const QString kFilter =
    QStringLiteral("All (*.png;*.bmp)|*.png;*.bmp|Portable Network Graphics (*.png)|*.png|Bitmaps (*.bmp)|*.bmp");

// Runs `answer` on the picture dialog once it is shown.
void whenDialog(std::function<void(PictureFileDialog*)> answer) {
  // The timer has no parent and outlives this function, so it deletes itself, and the start time
  // sits in a shared_ptr that the lambda keeps alive. If no picture dialog has become the active
  // modal widget after 5 seconds, polling ends and `answer` is never run.
  auto* timer = new QTimer;
  auto started = std::make_shared<QElapsedTimer>();
  started->start();
  QObject::connect(timer, &QTimer::timeout, [timer, answer, started] {
    auto* dlg = qobject_cast<PictureFileDialog*>(QApplication::activeModalWidget());
    if (!dlg && started->elapsed() < 5000) return;
    // Stopped before answering, so that no later tick can answer the same dialog twice.
    // deleteLater() is needed because this code runs inside the timer's own signal.
    timer->stop();
    timer->deleteLater();
    if (dlg) answer(dlg);
  });
  timer->start(10);
}

class PictureDialog : public ::testing::Test {
 protected:
  void SetUp() override {
    test::app();
    // The expected texts hold grouped numbers such as "1,024", which depend on the default locale,
    // so it is fixed here whatever the machine uses.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    dir = QDir(tmp.path()).absolutePath();
    QImage rgb(1024, 768, QImage::Format_RGB32);
    rgb.fill(Qt::darkGreen);
    ASSERT_TRUE(rgb.save(dir + "/wide.png"));
    QImage argb(10, 20, QImage::Format_ARGB32);
    argb.fill(QColor(1, 2, 3, 4));
    ASSERT_TRUE(argb.save(dir + "/alpha.png"));
    QImage gray(8, 8, QImage::Format_Grayscale8);
    gray.fill(100);
    ASSERT_TRUE(gray.save(dir + "/gray.png"));
    // The name passes the *.png filter but the content is no picture, which gives a file that
    // exists and still cannot be decoded.
    QFile text(dir + "/notes.png");
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("not a picture");
  }
  void TearDown() override { QLocale::setDefault(QLocale::c()); }

  QTemporaryDir tmp;
  QString dir;
};

}  // namespace

TEST_F(PictureDialog, PreviewShowsScaledPictureWithSizeAndDepth) {
  PictureDialogOptions o;
  o.filter = kFilter;
  o.initialDir = dir;
  PictureFileDialog dlg(nullptr, o, false);

  dlg.showPreview(dir + "/wide.png");
  EXPECT_EQ(dlg.previewText(), "1,024 x 768 RGB 24-Bit");
  // 1024 x 768 is reduced by 200/1024, and 768 * 200 / 1024 = 150, so the aspect ratio is kept.
  const QPixmap shown = dlg.previewImageLabel()->pixmap();
  EXPECT_EQ(shown.size(), QSize(200, 150));

  struct Case {
    const char* file;
    const char* text;
  };
  // The readable files come first and the unreadable ones last, so an empty text also shows that
  // the preceding file's text was removed. The gray picture has no alpha channel and is therefore
  // labelled RGB, with its own depth of 8.
  for (Case c : {Case{"alpha.png", "10 x 20 RGBA 32-Bit"}, Case{"gray.png", "8 x 8 RGB 8-Bit"}, Case{"notes.png", ""},
                 Case{"missing.png", ""}}) {
    dlg.showPreview(dir + "/" + c.file);
    EXPECT_EQ(dlg.previewText(), c.text) << c.file;
  }
  // The last file shown was missing.png, so the picture has to be cleared along with the text.
  EXPECT_TRUE(dlg.previewImageLabel()->pixmap().isNull());

  // Choosing a file in the dialog updates the preview.
  dlg.setDirectory(dir);
  dlg.selectFile(dir + "/alpha.png");
  // The signal is emitted by hand because the dialog is never shown. The preview was blank after
  // the loop above, so the text cannot be left over from there.
  emit dlg.currentChanged(dir + "/alpha.png");
  EXPECT_EQ(dlg.previewText(), "10 x 20 RGBA 32-Bit");
}

TEST_F(PictureDialog, PreviewUsesTheProgramsOwnLoader) {
  PictureDialogOptions o;
  QStringList asked;
  PictureFileDialog dlg(nullptr, o, false, [&](const QString& f) {
    asked << f;
    QImage img(300, 30, QImage::Format_RGB888);
    img.fill(Qt::white);
    return img;
  });
  dlg.showPreview(dir + "/notes.png");  // Qt cannot read it, the program's loader can
  // Comparing the whole list proves that the loader is asked exactly once, with the full path.
  EXPECT_EQ(asked, QStringList{dir + "/notes.png"});
  EXPECT_EQ(dlg.previewText(), "300 x 30 RGB 24-Bit");
  EXPECT_EQ(dlg.previewImageLabel()->pixmap().size(), QSize(200, 20));

  // A reduced picture tells the size and depth of the file.
  PictureFileDialog thumb(nullptr, o, false, [](const QString&) {
    QImage img(40, 30, QImage::Format_ARGB32);
    img.fill(Qt::black);
    // These text entries take precedence over the image's own 40 x 30 and 32 bits. The label says
    // RGB although the reduced picture is ARGB32.
    img.setText("Width", "4000");
    img.setText("Height", "3000");
    img.setText("BitsPerPixel", "1");
    return img;
  });
  thumb.showPreview(dir + "/wide.png");
  EXPECT_EQ(thumb.previewText(), "4,000 x 3,000 RGB 1-Bit");
}

TEST_F(PictureDialog, FilterIndexSelectsAndReportsTheEntry) {
  PictureDialogOptions o;
  o.filter = kFilter;
  // Filter indexes count from 1. With three entries, 0 is raised to 1 and 99 is lowered to 3.
  for (int index : {0, 1, 2, 3, 99}) {
    o.filterIndex = index;
    PictureFileDialog dlg(nullptr, o, true);
    EXPECT_EQ(dlg.chosenFilterIndex(), std::clamp(index, 1, 3)) << index;
  }
  o.filterIndex = 3;
  PictureFileDialog dlg(nullptr, o, true);
  auto* combo = dlg.findChild<QComboBox*>("fileTypeCombo");
  ASSERT_NE(combo, nullptr);
  // Only the descriptions are shown, as the program wrote them.
  EXPECT_EQ(combo->itemText(0), "All (*.png;*.bmp)");
  EXPECT_EQ(combo->currentText(), "Bitmaps (*.bmp)");
}

TEST_F(PictureDialog, OpenAndSaveReturnTheChosenFileOrNothing) {
  QtServices services;
  PictureDialogOptions o;
  o.filter = kFilter;
  o.filterIndex = 2;
  o.initialDir = dir;
  o.title = "Add Frame";

  QString title;
  // Armed before the call below, which does not return until the dialog closes. The title is
  // copied out while the dialog is still there.
  whenDialog([&](PictureFileDialog* dlg) {
    title = dlg->windowTitle();
    // The dialog opens on entry 2 and is moved to the first one, so lastFilterIndex() giving 1
    // shows that the user's choice is reported and not the index passed in.
    dlg->selectNameFilter(dlg->nameFilters().at(0));  // the user picks "All"
    dlg->selectFile(dir + "/wide.png");
    // QFileDialog declares accept() protected, so it is called by name through the meta-object;
    // reject() is public and can be called directly.
    QMetaObject::invokeMethod(dlg, "accept");
  });
  EXPECT_EQ(services.openPictureDialog(o), dir + "/wide.png");
  EXPECT_EQ(title, "Add Frame");
  EXPECT_EQ(services.lastFilterIndex(), 1);

  whenDialog([](PictureFileDialog* dlg) { dlg->reject(); });
  EXPECT_EQ(services.openPictureDialog(o), "");

  whenDialog([&](PictureFileDialog* dlg) {
    dlg->selectFile(dir + "/wide.png");
    dlg->selectFile(dir + "/alpha.png");
    // Several files are typed as quoted names separated by spaces, relative to the dialog's
    // directory.
    dlg->findChild<QLineEdit*>("fileNameEdit")->setText("\"wide.png\" \"alpha.png\"");
    QMetaObject::invokeMethod(dlg, "accept");
  });
  QStringList many = services.openPictureDialogMulti(o);
  // The order of the selected files is not part of what is tested.
  many.sort();
  EXPECT_EQ(many, (QStringList{dir + "/alpha.png", dir + "/wide.png"}));

  // Save: the proposed name, the default extension and the chosen filter entry come back.
  PictureDialogOptions s = o;
  s.fileName = "Untitled";
  s.defaultExt = "png";
  s.filterIndex = 3;
  QString proposed;
  whenDialog([&](PictureFileDialog* dlg) {
    proposed = dlg->findChild<QLineEdit*>("fileNameEdit")->text();
    QMetaObject::invokeMethod(dlg, "accept");
  });
  const SaveDialogResult r = services.savePictureDialog(s);
  EXPECT_EQ(proposed, "Untitled");
  // The proposed name has no suffix, so defaultExt is added: "Untitled" becomes "Untitled.png",
  // even though the chosen filter entry is the one for *.bmp.
  EXPECT_EQ(r.fileName, dir + "/Untitled.png");
  EXPECT_EQ(r.filterIndex, 3);
  EXPECT_EQ(services.lastFilterIndex(), 3);

  whenDialog([](PictureFileDialog* dlg) { dlg->reject(); });
  EXPECT_TRUE(services.savePictureDialog(s).cancelled());
}

TEST_F(PictureDialog, TheDesktopsDialogIsNotRefusedAndQtsKeepsThePreview) {
  PictureDialogOptions o;
  o.filter = kFilter;
  o.initialDir = dir;
  {
    // Nothing forces Qt's own dialog: where the desktop offers one (its portal), Qt uses that.
    PictureFileDialog dlg(nullptr, o, false);
    EXPECT_FALSE(dlg.testOption(QFileDialog::DontUseNativeDialog));
    // The offscreen platform offers none, so this is Qt's dialog, with the preview.
    ASSERT_NE(dlg.previewImageLabel(), nullptr);
    dlg.showPreview(dir + "/wide.png");
    EXPECT_EQ(dlg.previewText(), "1,024 x 768 RGB 24-Bit");
  }
  // The variable is set only while the dialog is constructed and removed at once, so it cannot
  // change the dialogs of later tests in this process.
  qputenv("DAUBERY_QT_FILE_DIALOG", "1");
  PictureFileDialog own(nullptr, o, true);
  qunsetenv("DAUBERY_QT_FILE_DIALOG");
  EXPECT_TRUE(own.testOption(QFileDialog::DontUseNativeDialog));
  EXPECT_NE(own.previewImageLabel(), nullptr);
}
