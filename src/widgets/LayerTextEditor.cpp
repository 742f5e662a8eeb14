/*
 * Builds a plain text edit that looks like a text layer at the view's zoom, then reports the
 * outcome through two callbacks. Key presses and focus loss lead to Commit or CancelEdit, and both
 * end in finish. The done_ flag guards them all: it is set before a callback runs or the widget
 * hides, so the focus loss that follows cannot start a second commit.
 */
#include "widgets/LayerTextEditor.h"

#include <QCoreApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QPalette>
#include <QTextOption>
#include <algorithm>

#include "imaging/layers/Layer.h"
#include "imaging/layers/LayerRender.h"

namespace ie {

TLayerTextEditor::TLayerTextEditor(QWidget* parent, const TIETextLayer& layer, double zoom)
    : QPlainTextEdit(parent), guid_(layer.Guid) {
  setObjectName(QStringLiteral("LayerTextEditor"));
  setAccessibleName(QCoreApplication::translate("ie::TLayerTextEditor", "Layer text"));
  setFrameShape(QFrame::NoFrame);
  setLineWrapMode(layer.WordWrap ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  const double f = zoom / 100.0;
  QFont font = ToQFont(layer.Font);
  // A 20 pixel font at zoom 150 becomes 30 pixels. The floor of 1 matters at small zooms, where
  // rounding could give 0, a size Qt does not accept.
  font.setPixelSize(std::max(1, int(std::lround(font.pixelSize() * f))));
  setFont(font);
  QPalette pal = palette();
  pal.setColor(QPalette::Text, ToQColor(layer.Font.Color));
  pal.setColor(QPalette::Base, layer.FillColor == clNone ? QColor(Qt::white) : ToQColor(layer.FillColor));
  setPalette(pal);
  document()->setDocumentMargin(std::max(0.0, layer.HorzMargin * f));
  QTextOption opt = document()->defaultTextOption();
  opt.setAlignment(layer.Alignment == iejRight    ? Qt::AlignRight
                   : layer.Alignment == iejCenter ? Qt::AlignHCenter
                                                  : Qt::AlignLeft);
  document()->setDefaultTextOption(opt);
  setPlainText(layer.Text);
  selectAll();
}

void TLayerTextEditor::finish() {
  // Needed for CancelEdit, which does not set it: hide() can take the focus away, and
  // focusOutEvent would then commit the text being dropped.
  done_ = true;
  if (Finished) Finished();
  hide();
  // finish can run inside this widget's own key or focus handler, so deletion waits for the event
  // loop.
  deleteLater();
}

void TLayerTextEditor::Commit() {
  if (done_) return;
  const QString text = toPlainText();
  done_ = true;  // a commit that takes the focus away does not commit again
  if (Committed) Committed(text);
  finish();
}

void TLayerTextEditor::CancelEdit() {
  if (done_) return;
  finish();
}

void TLayerTextEditor::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_Escape) {
    CancelEdit();
    e->accept();
    return;
  }
  if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && (e->modifiers() & Qt::ControlModifier)) {
    Commit();
    e->accept();
    return;
  }
  QPlainTextEdit::keyPressEvent(e);
}

void TLayerTextEditor::focusOutEvent(QFocusEvent* e) {
  QPlainTextEdit::focusOutEvent(e);
  // Leaving the editor (a click elsewhere) commits; a popup of its own (the context menu) does not.
  if (e->reason() != Qt::PopupFocusReason) Commit();
}

}  // namespace ie
