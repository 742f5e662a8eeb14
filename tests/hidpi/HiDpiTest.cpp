// The window on a 1600 x 1000 screen at 200 % scaling: the picture keeps most of the room.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QScreen>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include "app/Form1.h"
#include "platform/FakeServices.h"
#include "widgets/ImageView.h"

using namespace daubery;
using namespace ie;

namespace {

// One offscreen screen of 1600 x 1000 device pixels shown at twice the size.
QApplication* hiDpiApp(const QString& configDir) {
  if (auto* a = qobject_cast<QApplication*>(QCoreApplication::instance())) return a;
  const QString config = configDir + "/screens.json";
  QFile f(config);
  EXPECT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(R"({"screens": [{"name": "wide", "x": 0, "y": 0, "width": 1600, "height": 1000, "logicalDpi": 96,
               "logicalBaseDpi": 96, "dpr": 1}]})");
  f.close();
  qputenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + config).toLocal8Bit());
  qputenv("QT_SCALE_FACTOR", "2");
  static int argc = 1;
  static char name[] = "test_hidpi";
  static char* argv[] = {name, nullptr};
  return new QApplication(argc, argv);
}

TEST(HiDpi, ThePictureGetsMostOfTheWindowAtTwiceTheSize) {
  static QTemporaryDir configDir;
  QApplication* app = hiDpiApp(configDir.path());
  ASSERT_NE(app, nullptr);
  QScreen* screen = QGuiApplication::primaryScreen();
  ASSERT_NEAR(screen->devicePixelRatio(), 2.0, 1e-9);
  const QRect available = screen->availableGeometry();
  EXPECT_EQ(available.size(), QSize(800, 500));

  QTemporaryDir dir;
  FakeServices fake(dir.path());
  // The desktop as the program sees it: this one screen.
  fake.screen = screen->size();
  fake.available = available;
  fake.screens = {available};
  TForm1 form(fake);
  form.show();
  QImage img(1600, 800, QImage::Format_RGB32);
  img.fill(QColor(0, 128, 0));
  ASSERT_TRUE(img.save(dir.filePath("a.png")));
  form.OpenFiles({dir.filePath("a.png")});
  QApplication::processEvents();

  // The first window fits the screen (its client area; the frame is the window manager's).
  EXPECT_LE(form.width(), available.width());
  EXPECT_LE(form.height(), available.height());
  EXPECT_TRUE(available.contains(form.frameGeometry().topLeft()));
  TImageView* v = form.ActiveView();
  ASSERT_NE(v, nullptr);
  // The picture's room: the view's share of the window. With the designed column widths the
  // columns alone were wider than this window and the view got nothing; what is left besides the
  // view is the ribbon, the page tabs, the bottom bar, the status bar and a quarter of the width.
  const QSize viewport = v->viewport()->size();
  const double share = double(viewport.width()) * viewport.height() / (double(form.width()) * form.height());
  EXPECT_GT(share, 0.4) << "view " << viewport.width() << " x " << viewport.height() << " in " << form.width() << " x "
                        << form.height();
  EXPECT_GE(viewport.width(), form.width() * 7 / 10);
  // The screenshot agrees: the picture (fitted, so as large as the view allows) covers that part.
  const QImage shot = form.grab().toImage();
  EXPECT_EQ(shot.width(), form.width() * 2);  // drawn at twice the size
  long green = 0;
  for (int y = 0; y < shot.height(); ++y)
    for (int x = 0; x < shot.width(); ++x) green += shot.pixel(x, y) == qRgb(0, 128, 0);
  EXPECT_GT(double(green) / (double(shot.width()) * shot.height()), 0.4);
}

}  // namespace
