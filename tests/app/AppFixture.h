#pragma once
// A real main window on the offscreen platform, with scripted platform services.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <QApplication>
#include <QImage>
#include <QTemporaryDir>
#include <QToolButton>
#include <csignal>
#include <memory>

#include "app/Form1.h"
#include "app/Form1BottomBar.h"
#include "app/Form1Documents.h"
#include "app/Form1Frames.h"
#include "app/Form1PropertyColumn.h"
#include "app/Form1Shell.h"
#include "app/Form1StatusBar.h"
#include "platform/FakeServices.h"
#include "widgets/ImageMView.h"
#include "widgets/ImageView.h"
#include "widgets/controls/ToggleSwitch.h"

namespace daubery::test {

// Makes writes of more than `bytes` bytes to files fail for as long as it lives, also for root,
// for whom folder permissions do not count.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &old_);
    previous_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit lim = old_;
    lim.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &lim);
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &old_);
    std::signal(SIGXFSZ, previous_);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit old_{};
  void (*previous_)(int) = nullptr;
};

inline QApplication* app() {
  if (auto* a = qobject_cast<QApplication*>(QCoreApplication::instance())) return a;
  qputenv("QT_QPA_PLATFORM", "offscreen");
  static int argc = 1;
  static char name[] = "test_app";
  static char* argv[] = {name, nullptr};
  return new QApplication(argc, argv);
}

class AppTest : public ::testing::Test {
 protected:
  void SetUp() override {
    app();
    ASSERT_TRUE(dir.isValid());
    fake = std::make_unique<FakeServices>(dir.path());
    form = std::make_unique<TForm1>(*fake);
    form->resize(1511, 795);
    form->show();
    QApplication::processEvents();
  }
  void TearDown() override {
    form.reset();
    fake.reset();
  }

  // Writes a w x h image file filled with colour c (alpha when c has one) and returns its path.
  QString writeImage(const QString& name, int w, int h, QColor c = QColor(10, 120, 200)) {
    QImage img(w, h, c.alpha() == 255 ? QImage::Format_RGB32 : QImage::Format_ARGB32);
    img.fill(c);
    const QString path = dir.filePath(name);
    EXPECT_TRUE(img.save(path)) << path.toStdString();
    return path;
  }
  // "Add Frame" of one file through the scripted picture dialog.
  void addFrame(const QString& path) {
    fake->openAnswers.push_back(path);
    form->AddFrame1Click();
  }
  ie::TImageView* view() { return form->ActiveView(); }
  QToolButton* button(const char* name) { return form->Control(name); }
  bool enabled(const char* name) {
    QToolButton* b = button(name);
    EXPECT_NE(b, nullptr) << name;
    return b && b->isEnabled();
  }

  QTemporaryDir dir;
  std::unique_ptr<FakeServices> fake;
  std::unique_ptr<TForm1> form;
};

}  // namespace daubery::test
