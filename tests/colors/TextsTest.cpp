/*
 * Checks the text helpers: digit grouping, a colour laid over white, and shortening a text to a
 * pixel width.
 */
#include <gtest/gtest.h>

#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>

#include "colors/Texts.h"

using namespace daubery;
using namespace ie;

TEST(Texts, ThousandSeparators) {
  struct Case {
    const char* in;
    const char* out;
  };
  // Groups of three are counted from the right over characters, and a minus sign counts as one.
  for (Case c : {Case{"1234567", "1,234,567"}, Case{"1234", "1,234"}, Case{"123", "123"}, Case{"", ""},
                 Case{"1000000000", "1,000,000,000"}, Case{"-123", "-,123"}, Case{"-1234", "-1,234"}}) {
    EXPECT_EQ(InsertThousandSeparators(c.in, ","), c.out) << c.in;
  }
  EXPECT_EQ(InsertThousandSeparators("12345", "."), "12.345");
}

TEST(Texts, ColorWithOpacityLaysTheColourOverWhite) {
  EXPECT_EQ(ColorWithOpacity(clWhite, 0), clBlack);  // white: the grey of the alpha
  EXPECT_EQ(ColorWithOpacity(clWhite, 200), RGBColor(200, 200, 200));
  EXPECT_EQ(ColorWithOpacity(clRed, 0), clWhite);
  EXPECT_EQ(ColorWithOpacity(clRed, 255), clRed);
  // Red is 100 * 128 / 255 = 50 plus 127 of white; green has only the 127.
  EXPECT_EQ(ColorWithOpacity(RGBColor(100, 0, 200), 128), RGBColor(50 + 127, 127, 100 + 127));
}

TEST(Texts, ShortenTextKeepsWhatFits) {
  int argc = 1;
  char name[] = "t";
  char* argv[] = {name, nullptr};
  // Must be set before the application object is made, which picks its platform then; font metrics
  // need that object.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  const QFontMetrics fm(QFont("DejaVu Sans", 9));
  QString r = "untouched";
  ShortenTextToWidth(true, "", fm, r, 100);
  EXPECT_EQ(r, "untouched");
  ShortenTextToWidth(false, "short.png", fm, r, 500);
  EXPECT_EQ(r, "short.png");
  const QString path = "/home/someone/a/very/long/folder/that/goes/on/and/on/pictures/";
  // A path keeps its end, the nearest folder; a file name, below, keeps its start.
  ShortenTextToWidth(true, path, fm, r, 120);
  EXPECT_LE(fm.horizontalAdvance(r), 120);
  EXPECT_TRUE(r.contains("...")) << r.toStdString();
  EXPECT_TRUE(r.endsWith("/pictures/")) << r.toStdString();
  const QString file = "a_really_long_file_name_for_a_holiday_picture.jpeg";
  ShortenTextToWidth(false, file, fm, r, 100);
  EXPECT_TRUE(r.endsWith("...")) << r.toStdString();
  EXPECT_TRUE(file.startsWith(r.left(r.length() - 3)));
}
