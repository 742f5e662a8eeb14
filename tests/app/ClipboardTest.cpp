// The clipboard from the window: Copy (Ctrl+C) of the picture or the selected part of it, Paste
// (Ctrl+V) as a new layer and Paste as New Image (Ctrl+Shift+V).
#include <QTabWidget>
#include <QTest>

#include "AppFixture.h"

using namespace daubery;
using namespace daubery::test;
using namespace ie;

namespace {

class ClipboardTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
  }
  void key(Qt::Key k, Qt::KeyboardModifiers mods) { QTest::keyClick(form.get(), k, mods); }
  TImageView* openPicture() {
    QImage img(40, 30, QImage::Format_RGB32);
    for (int y = 0; y < 30; ++y)
      for (int x = 0; x < 40; ++x) img.setPixel(x, y, qRgb(x * 6, y * 8, 50));
    const QString path = dir.filePath("p.png");
    EXPECT_TRUE(img.save(path));
    form->OpenFiles({path});
    return view();
  }
};

TEST_F(ClipboardTest, CopyTakesThePictureAsSeenOrTheSelectedPart) {
  TImageView* v = openPicture();
  ASSERT_NE(v, nullptr);
  // A half-transparent white layer on top: the copy is what the user sees.
  auto top = std::make_unique<TIEImageLayer>(TIEBitmap(10, 10));
  top->Bitmap.Fill(clWhite);
  top->Transparency = 128;
  v->LayersStack().Add(std::move(top));
  v->Update();

  key(Qt::Key_C, Qt::ControlModifier);
  ASSERT_EQ(fake->clipboard.size(), QSize(40, 30));
  EXPECT_EQ(fake->clipboard.pixelColor(20, 20), QColor(120, 160, 50));
  EXPECT_NEAR(fake->clipboard.pixelColor(5, 5).red(), (30 + 255) / 2, 2);

  // An ellipse: its box, transparent in the corners, opaque inside.
  v->Selection().SelectEllipse(QRectF(10, 5, 20, 20));
  v->UpdateSelection();
  key(Qt::Key_C, Qt::ControlModifier);
  ASSERT_EQ(fake->clipboard.size(), QSize(20, 20));
  EXPECT_EQ(qAlpha(fake->clipboard.pixel(0, 0)), 0);
  EXPECT_EQ(fake->clipboard.pixelColor(10, 10), QColor(120, 120, 50));
  EXPECT_GT(qAlpha(fake->clipboard.pixel(10, 0)), 0);  // the edge, partly covered
}

TEST_F(ClipboardTest, PasteMakesALayerAndPasteAsNewImageAPage) {
  // Nothing on the clipboard, or no page: nothing happens.
  key(Qt::Key_V, Qt::ControlModifier);
  key(Qt::Key_V, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(form->Docs().PageControl1->count(), 0);

  QImage clip(8, 6, QImage::Format_ARGB32);
  clip.fill(QColor(10, 200, 30, 180));
  fake->clipboard = clip;
  key(Qt::Key_V, Qt::ControlModifier);  // no page to paste on
  EXPECT_EQ(form->Docs().PageControl1->count(), 0);

  TImageView* v = openPicture();
  ASSERT_NE(v, nullptr);
  v->Select(QRect(12, 7, 5, 5));
  key(Qt::Key_V, Qt::ControlModifier);
  ASSERT_EQ(v->LayersCount(), 2);
  EXPECT_EQ(v->LayersCurrent(), 1);
  auto* layer = static_cast<TIEImageLayer*>(v->Layers(1));
  EXPECT_EQ(layer->Name, "Pasted Layer");
  EXPECT_EQ(QPoint(layer->PosX, layer->PosY), QPoint(12, 7));
  EXPECT_EQ(layer->Bitmap.ToQImage().convertToFormat(QImage::Format_ARGB32), clip);

  key(Qt::Key_V, Qt::ControlModifier | Qt::ShiftModifier);
  ASSERT_EQ(form->Docs().PageControl1->count(), 2);
  EXPECT_EQ(form->Frames().ImageMView1->ImageCount(), 2);
  EXPECT_EQ(form->Docs().PageControl1->currentIndex(), 1);
  EXPECT_EQ(form->Docs().PageControl1->tabText(1), "Pasted Image");
  TImageView* pasted = view();
  ASSERT_NE(pasted, nullptr);
  ASSERT_NE(pasted, v);
  EXPECT_EQ(pasted->IEBitmap()->ToQImage().convertToFormat(QImage::Format_ARGB32), clip);
  EXPECT_TRUE(pasted->IO().Params.FileName.isEmpty());
}

}  // namespace
