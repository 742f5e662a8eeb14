// The curve editor and the Curves dialog: editing with the mouse, presets as files, options,
// the preview and Apply against the document.
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include "DialogFixture.h"
#include "dialogs/CurvesDialog.h"
#include "platform/FakeServices.h"
#include "widgets/ColorCurve.h"
#include "widgets/controls/ToggleSwitch.h"

using namespace daubery;
using namespace daubery::test;
using namespace ie;

namespace {

class CurvesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ensureApp();
    // A data folder of this test's own: the tests run side by side, and a shared folder would let
    // one test's clean-up remove the presets another is listing.
    qputenv("XDG_DATA_HOME", dataHome.path().toUtf8());
    QDir(CurvePresetFolder()).removeRecursively();
    fake = std::make_unique<FakeServices>(dir.path());
    setDocument(*host.view, gradient(40, 30));
  }
  void TearDown() override { QDir(CurvePresetFolder()).removeRecursively(); }
  std::unique_ptr<TFormCurves> open() {
    auto d = std::make_unique<TFormCurves>(fake.get(), &host);
    d->IEColorCurve1->AssignSource(*host.view->IEBitmap());
    d->show();
    QApplication::processEvents();
    return d;
  }
  QTemporaryDir dir, dataHome;
  std::unique_ptr<FakeServices> fake;
  FakeHost host;
};

TEST_F(CurvesTest, EditorPointsWithTheMouse) {
  TIEColorCurve c;
  c.resize(272, 272);
  c.show();
  QApplication::processEvents();
  // A press away from the points adds one there; dragging moves it.
  QTest::mousePress(&c, Qt::LeftButton, {}, c.ToScreen(128, 128).toPoint());
  ASSERT_EQ(c.Points().size(), 3u);
  QMouseEvent move(QEvent::MouseMove, c.ToScreen(128, 200), c.mapToGlobal(c.ToScreen(128, 200)), Qt::NoButton,
                   Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&c, &move);
  QTest::mouseRelease(&c, Qt::LeftButton, {}, c.ToScreen(128, 200).toPoint());
  EXPECT_NEAR(c.Points()[1].x, 128, 1);
  EXPECT_NEAR(c.Points()[1].y, 200, 1);
  EXPECT_TRUE(c.Changed);
  EXPECT_NEAR(CurveTable(c.Points())[128], 200, 1);
  // A point cannot pass its neighbours, and the end points cannot be removed.
  c.MovePoint(1, 300, 10);
  EXPECT_EQ(c.Points()[1].x, 254);
  EXPECT_FALSE(c.RemovePoint(0));
  // A right click removes an inner point.
  QTest::mouseClick(&c, Qt::RightButton, {}, c.ToScreen(c.Points()[1].x, c.Points()[1].y).toPoint());
  EXPECT_EQ(c.Points().size(), 2u);
  // Each channel keeps its own points.
  c.SetChannel(ieccGreen);
  c.AddPoint(60, 90);
  EXPECT_EQ(c.Curves().curves[ieccGreen].size(), 3u);
  EXPECT_EQ(c.Curves().curves[ieccRGB].size(), 2u);
  c.ResetChannelCurve(ieccGreen);
  EXPECT_EQ(c.Curves().curves[ieccGreen], IdentityCurve());
}

TEST_F(CurvesTest, DesignedStateAndOptions) {
  auto d = open();
  EXPECT_EQ(d->Channel1->currentText(), "RGB");
  EXPECT_EQ(d->Apply1->toolTip(), "Apply curve to the image");
  EXPECT_EQ(d->CursorSight1->State(), tssOn);
  EXPECT_EQ(d->Guidelines1->State(), tssOn);
  EXPECT_EQ(d->CircularPoints1->State(), tssOn);
  EXPECT_EQ(d->SmallFilledPoints1->State(), tssOff);
  EXPECT_EQ(d->IEColorCurve1->PointSize, 8);
  d->SmallFilledPoints1->click();
  EXPECT_EQ(d->IEColorCurve1->PointSize, 4);
  EXPECT_EQ(d->IEColorCurve1->PointFill, clRed);
  d->SmallFilledPoints1->click();
  EXPECT_EQ(d->IEColorCurve1->PointFill, clNone);
  d->CircularPoints1->click();
  EXPECT_EQ(d->IEColorCurve1->PointShape, iesRectangle);
  d->Guidelines1->click();
  EXPECT_FALSE(d->IEColorCurve1->DisplayOptions & coGuidelines);
  EXPECT_TRUE(d->SavePictureDialog1Filter().endsWith("|Curve File (*.acv))|*.acv"));
}

TEST_F(CurvesTest, PresetsAddedListedAndLoaded) {
  auto d = open();
  EXPECT_EQ(d->Presets1->count(), 0);  // no folder yet
  d->IEColorCurve1->AddPoint(128, 200);
  fake->inputAnswers.push_back(QString("Lift"));
  d->Add1Click();
  EXPECT_TRUE(QFile::exists(CurvePresetFolder() + "Lift.acv"));
  EXPECT_EQ(d->Presets1->currentText(), "Lift");
  // The same name again: the file is overwritten, the list holds it once; lists stay sorted.
  fake->inputAnswers.push_back(QString("Lift"));
  d->Add1Click();
  fake->inputAnswers.push_back(QString("Alpha"));
  d->Add1Click();
  ASSERT_EQ(d->Presets1->count(), 2);
  EXPECT_EQ(d->Presets1->itemText(0), "Alpha");
  // Cancel or an empty name adds nothing.
  fake->inputAnswers.push_back(std::nullopt);
  d->Add1Click();
  EXPECT_EQ(d->Presets1->count(), 2);
  // Reset All, then choosing the preset brings its curves back.
  d->ResetAll1Click();
  EXPECT_EQ(d->Presets1->currentIndex(), -1);
  EXPECT_TRUE(d->IEColorCurve1->Curves().IsIdentity());
  d->Presets1->setCurrentIndex(d->Presets1->findText("Lift"));
  d->Presets1Change();
  EXPECT_EQ(d->IEColorCurve1->Curves().curves[ieccRGB].size(), 3u);
  // A new dialog lists the presets from the folder.
  auto again = open();
  EXPECT_EQ(again->Presets1->count(), 2);
}

TEST_F(CurvesTest, ResetChannelOnlyTouchesThatChannel) {
  auto d = open();
  d->Channel1->setCurrentIndex(1);
  d->IEColorCurve1->AddPoint(100, 30);
  d->Channel1->setCurrentIndex(0);
  d->IEColorCurve1->AddPoint(100, 130);
  d->Presets1->addItem("x");
  d->Presets1->setCurrentIndex(0);
  d->Channel1->setCurrentIndex(1);
  d->Reset1Click();
  EXPECT_EQ(d->IEColorCurve1->Curves().curves[ieccRed], IdentityCurve());
  EXPECT_EQ(d->IEColorCurve1->Curves().curves[ieccRGB].size(), 3u);
  EXPECT_EQ(d->Presets1->currentIndex(), -1);
}

TEST_F(CurvesTest, PreviewShowsTheCurvesAndApplyChangesTheDocument) {
  auto d = open();
  d->IEColorCurve1->Curves().curves[ieccRGB] = {{0, 255}, {255, 0}};
  d->IEColorCurve1->AddPoint(255, 0);  // an edit: the preview follows
  const TIEBitmap original = *host.view->IEBitmap();
  EXPECT_EQ(d->ImageView1->IEBitmap()->GetPixel(3, 4).r, 255 - original.GetPixel(3, 4).r);
  d->Apply1Click();
  d->Apply1Click();  // twice: applied twice, two entries
  EXPECT_TRUE(d->Applied);
  EXPECT_TRUE(host.view->IEBitmap()->SamePixels(original));
  EXPECT_EQ(host.view->Proc().UndoCount(), 2);
  EXPECT_EQ(host.view->Proc().UndoCaptions(0), "ColorCurve 2");
  EXPECT_EQ(host.undoUpdates, 2);
  EXPECT_TRUE(host.view->IEBitmap()->Modified);
}

TEST_F(CurvesTest, OpenAndSaveThePreviewImage) {
  auto d = open();
  QImage img(8, 6, QImage::Format_RGB32);
  img.fill(QColor(10, 20, 30));
  const QString in = dir.filePath("other.png");
  ASSERT_TRUE(img.save(in));
  fake->openAnswers.push_back(in);
  d->Open1Click();
  EXPECT_EQ(d->IEColorCurve1->Source().Width(), 8);
  d->IEColorCurve1->Curves().curves[ieccRGB] = {{0, 255}, {255, 0}};
  d->IEColorCurve1->AddPoint(0, 255);
  const QString out = dir.filePath("saved.png");
  fake->saveAnswers.push_back(out);
  d->Save1Click();
  const QImage saved(out);
  ASSERT_FALSE(saved.isNull());
  EXPECT_EQ(saved.pixelColor(2, 2), QColor(245, 235, 225));
  EXPECT_EQ(host.view->IEBitmap()->Width(), 40);  // the document is not touched
}

}  // namespace
