#pragma once
// The dialogs on the offscreen platform, with a document view of their own as the main window's
// active view.
#include <gtest/gtest.h>

#include <QApplication>
#include <memory>

#include "dialogs/DialogHost.h"
#include "widgets/ImageView.h"

namespace daubery::test {

inline QApplication* ensureApp() {
  if (auto* a = qobject_cast<QApplication*>(QCoreApplication::instance())) return a;
  qputenv("QT_QPA_PLATFORM", "offscreen");
  static int argc = 1;
  static char name[] = "test_dialogs";
  static char* argv[] = {name, nullptr};
  return new QApplication(argc, argv);
}

// The main window as the dialogs see it: one document view, and a record of what they did.
class FakeHost : public TDialogHost {
 public:
  FakeHost() : view((ensureApp(), std::make_unique<ie::TImageView>())) {}
  ie::TImageView* DocumentView() override { return noDocument ? nullptr : view.get(); }
  void SetUndoEnabled(bool e) override { undoEnabled = e; }
  void UpdateUndo() override { ++undoUpdates; }
  void ShowDocumentSize(const QString& t) override { panel2 = t; }

  std::unique_ptr<ie::TImageView> view;
  bool noDocument = false;
  bool undoEnabled = false;
  int undoUpdates = 0;
  QString panel2;
};

// A w x h image whose pixels all differ.
inline ie::TIEBitmap gradient(int w, int h) {
  ie::TIEBitmap b(w, h, ie::ie24RGB);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      b.Pixels(x, y) = ie::TRGB{std::uint8_t(x * 3), std::uint8_t(y * 5), std::uint8_t(x ^ y)};
  return b;
}

inline void setDocument(ie::TImageView& v, const ie::TIEBitmap& b) {
  ie::TIOParams p;
  p.Width = b.Width();
  p.Height = b.Height();
  v.Document().Assign(b, p);
  v.Update();
}

}  // namespace daubery::test
