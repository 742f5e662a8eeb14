// Every button of the ribbon and of the bottom bar shows an icon, also with no icon theme at all:
// the program's own pictures stand in, and each of them draws.
#include <QIcon>
#include <QPushButton>

#include "AppFixture.h"
#include "app/RibbonIcons.h"
#include "app/RibbonLayout.h"

namespace daubery::test {

class RibbonIconsTest : public AppTest {
 protected:
  void SetUp() override {
    app();
    savedTheme_ = QIcon::themeName();
    savedPaths_ = QIcon::themeSearchPaths();
    savedFallback_ = QIcon::fallbackThemeName();
    QIcon::setThemeSearchPaths({});
    QIcon::setThemeName("no-such-theme");
    QIcon::setFallbackThemeName("no-such-theme");
    AppTest::SetUp();
  }
  void TearDown() override {
    AppTest::TearDown();
    QIcon::setThemeSearchPaths(savedPaths_);
    QIcon::setThemeName(savedTheme_);
    QIcon::setFallbackThemeName(savedFallback_);
  }
  QString savedTheme_, savedFallback_;
  QStringList savedPaths_;
};

bool draws(const QIcon& icon) {
  const QImage img = icon.pixmap(QSize(20, 20)).toImage();
  if (img.isNull()) return false;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x)
      if (qAlpha(img.pixel(x, y)) > 0) return true;
  return false;
}

TEST_F(RibbonIconsTest, EveryButtonHasAnIconWithoutAnIconTheme) {
  ASSERT_FALSE(QIcon::hasThemeIcon("document-save"));
  int buttons = 0;
  for (const RibbonTabDef& tab : ribbonTabs())
    for (const RibbonButtonDef& def : tab.buttons) {
      SCOPED_TRACE(def.name);
      QToolButton* b = button(def.name);
      ASSERT_NE(b, nullptr);
      EXPECT_FALSE(b->icon().isNull());
      EXPECT_TRUE(draws(b->icon()));
      EXPECT_FALSE(RibbonFallbackPath(def.name).isEmpty());
      ++buttons;
    }
  EXPECT_GT(buttons, 80);
  for (const BarControlDef& def : bottomBar()) {
    if (def.kind != BarControlKind::Button) continue;
    SCOPED_TRACE(def.name);
    QToolButton* b = button(def.name);
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(draws(b->icon()));
  }
  auto* exit = form->findChild<QPushButton*>(exitButton().name);
  ASSERT_NE(exit, nullptr);
  EXPECT_TRUE(draws(exit->icon()));
}

TEST(RibbonIcons, TheThemeIsAskedFirst) {
  app();
  // A control without a picture of its own and no theme name: nothing to show, no crash.
  EXPECT_TRUE(RibbonIcon("NoSuchControl1", "").isNull());
  EXPECT_TRUE(RibbonFallbackPath("NoSuchControl1").isEmpty());
  // With a theme that has the name the table gives, the theme's icon is used.
  const QString saved = QIcon::themeName();
  const QStringList paths = QIcon::themeSearchPaths();
  QIcon::setThemeSearchPaths({"/usr/share/icons"});
  QIcon::setThemeName("Adwaita");
  if (QIcon::hasThemeIcon("document-save")) {
    EXPECT_EQ(RibbonIcon("Save1", "document-save").name(), "document-save");
  }
  QIcon::setThemeSearchPaths(paths);
  QIcon::setThemeName(saved);
}

}  // namespace daubery::test
