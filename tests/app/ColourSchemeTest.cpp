// The window under a dark colour scheme: every text stays readable on what it is drawn on, and
// the canvas's surroundings follow the scheme instead of staying white.
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QStyleFactory>
#include <cmath>

#include "AppFixture.h"

using namespace daubery;
using namespace daubery::test;
using namespace ie;

namespace {

// Relative luminance as WCAG defines it: each sRGB channel is made linear, then weighted by how
// bright it looks. The result runs from 0 to 1; the dark palette's Window colour (45, 45, 48)
// gives about 0.026.
double luminance(QColor c) {
  const auto channel = [](double v) {
    v /= 255.0;
    return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * channel(c.red()) + 0.7152 * channel(c.green()) + 0.0722 * channel(c.blue());
}

// The contrast ratio of two colours, 1 (none) to 21 (black on white).
double contrast(QColor a, QColor b) {
  const double la = luminance(a), lb = luminance(b);
  // Taking the larger value as the numerator makes the order of the arguments irrelevant. The
  // palette's text grey 230 on its Window colour gives about 0.84 / 0.076, or 11.
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// What a widget that fills no background of its own is drawn on: the nearest ancestor's fill.
QColor backgroundBehind(const QWidget* w) {
  // The walk starts at the widget itself, so one that fills its own background is measured against
  // that. A window ends it even without the auto-fill flag.
  for (const QWidget* p = w; p; p = p->parentWidget())
    if (p->autoFillBackground() || p->isWindow()) return p->palette().color(p->backgroundRole());
  return w->palette().color(QPalette::Window);
}

QPalette darkPalette() {
  QPalette p;
  p.setColor(QPalette::Window, QColor(45, 45, 48));
  p.setColor(QPalette::WindowText, QColor(230, 230, 230));
  p.setColor(QPalette::Base, QColor(30, 30, 32));
  p.setColor(QPalette::AlternateBase, QColor(50, 50, 54));
  p.setColor(QPalette::Text, QColor(230, 230, 230));
  p.setColor(QPalette::Button, QColor(55, 55, 60));
  p.setColor(QPalette::ButtonText, QColor(230, 230, 230));
  p.setColor(QPalette::Highlight, QColor(60, 120, 200));
  p.setColor(QPalette::HighlightedText, Qt::white);
  p.setColor(QPalette::ToolTipBase, QColor(60, 60, 64));
  p.setColor(QPalette::ToolTipText, QColor(230, 230, 230));
  p.setColor(QPalette::Light, QColor(80, 80, 86));
  p.setColor(QPalette::Dark, QColor(20, 20, 22));
  return p;
}

class ColourSchemeTest : public ::testing::Test {
 protected:
  // The palette belongs to the whole application, so the old one is kept here and put back in
  // TearDown; otherwise later tests in the same process would run dark. The form is built after
  // this, in the test body.
  void SetUp() override {
    app();
    saved = QApplication::palette();
    QApplication::setPalette(darkPalette());
  }
  void TearDown() override { QApplication::setPalette(saved); }
  QPalette saved;
};

TEST_F(ColourSchemeTest, EveryTextContrastsWithItsBackground) {
  QTemporaryDir dir;
  // The form takes the fake by reference, so the fake is declared first and destroyed after it.
  FakeServices fake(dir.path());
  TForm1 form(fake);
  form.resize(1511, 795);
  form.show();
  QImage img(60, 40, QImage::Format_RGB32);
  img.fill(Qt::red);
  ASSERT_TRUE(img.save(dir.filePath("a.png")));
  form.OpenFiles({dir.filePath("a.png")});
  QApplication::processEvents();

  int checked = 0;
  for (QWidget* w : form.findChildren<QWidget*>()) {
    if (!w->isVisibleTo(&form)) continue;
    const bool text = qobject_cast<QLabel*>(w) || qobject_cast<QCheckBox*>(w) || qobject_cast<QRadioButton*>(w) ||
                      qobject_cast<QGroupBox*>(w) || qobject_cast<TToggleSwitch*>(w);
    if (!text) continue;
    if (auto* l = qobject_cast<QLabel*>(w); l && l->text().isEmpty()) continue;
    const QColor fg = w->palette().color(w->foregroundRole());
    const QColor bg = backgroundBehind(w);
    // 4.5 is the WCAG AA minimum for text of normal size.
    EXPECT_GE(contrast(fg, bg), 4.5) << w->metaObject()->className() << " " << w->objectName().toStdString() << " "
                                     << fg.name().toStdString() << " on " << bg.name().toStdString();
    ++checked;
  }
  // Without this the test would pass even if the loop had skipped every widget.
  EXPECT_GT(checked, 10);

  // The canvas's surroundings take the scheme's colour.
  TImageView* v = form.ActiveView();
  ASSERT_NE(v, nullptr);
  v->SetZoom(100);
  const QImage shot = v->viewport()->grab().toImage();
  // The limit passes the dark Window colour (about 0.026) and fails white (1). It also fails the
  // red picture (0.2126), so the sampled pixel has to lie outside the picture.
  EXPECT_LT(luminance(shot.pixelColor(2, 2)), 0.1) << shot.pixelColor(2, 2).name().toStdString();
}

}  // namespace
