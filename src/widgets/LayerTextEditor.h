#pragma once
// TLayerTextEditor: the in-place editor of a text layer. It lies over the layer in the view, at
// the view's zoom, with the layer's font, colour and alignment, and holds the layer's text.
// Escape cancels; Ctrl+Enter or leaving it (a click elsewhere) commits, once.
#include <QPlainTextEdit>
#include <cstdint>
#include <functional>

namespace ie {

class TIETextLayer;

class TLayerTextEditor : public QPlainTextEdit {
 public:
  // layer: the text layer edited, shown at zoom (percent); guid names it when committing.
  TLayerTextEditor(QWidget* parent, const TIETextLayer& layer, double zoom);

  std::uint64_t LayerGuid() const { return guid_; }
  // Called once with the text when the edit is committed; not called when it is cancelled.
  std::function<void(const QString& text)> Committed;
  // Called once when the editor is done (committed or cancelled), before it goes.
  std::function<void()> Finished;

  void Commit();
  void CancelEdit();
  bool Done() const { return done_; }

 protected:
  void keyPressEvent(QKeyEvent* e) override;
  void focusOutEvent(QFocusEvent* e) override;

 private:
  void finish();
  std::uint64_t guid_;
  bool done_ = false;
};

}  // namespace ie
