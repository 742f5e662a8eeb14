// Multiple layer selection: the switch "Mult Layer Selection" of the "Layers" group sets the
// views' loAllowMultiSelect. Switching it acts on every open page; the page that becomes active
// and a new page follow the switch as well, so the switch always tells what the active view does.
#include <QLayout>
#include <QPointer>
#include <QTabWidget>

#include "app/Form1.h"
#include "app/Form1Documents.h"
#include "app/Form1LayerPanels.h"
#include "app/Form1Layers.h"
#include "widgets/ImageLayerMView.h"
#include "widgets/ImageView.h"
#include "widgets/controls/ToggleSwitch.h"

namespace daubery {

using namespace ie;

namespace {

void allowMultiSelect(TImageView* v, bool allow) {
  if (!v) return;
  const int was = v->LayerOptions;
  v->LayerOptions = allow ? was | loAllowMultiSelect : was & ~loAllowMultiSelect;
  if (v->LayerOptions != was) v->viewport()->update();  // the boxes of the other selected layers
}

}  // namespace

void TForm1::MultipleLayerSelection1Click() {
  const bool allow = LayerPanels().MultipleLayerSelection1->State() == tssOn;
  for (int i = 0; i < PageCount(); ++i) allowMultiSelect(ViewOfPage(i), allow);
  if (TImageLayerMView* list = LayerCtl().ImageLayerMView1) list->Update();
}

void TForm1::setPageLayerOptions(TImageView& view) {
  view.LayerOptions = (view.LayerOptions & ~(loAllowMultiSelect | loPreventOutOfBounds)) | loPropsOnDblClick;
  if (TToggleSwitch* s = layerPanels_ ? LayerPanels().MultipleLayerSelection1 : nullptr)
    allowMultiSelect(&view, s->State() == tssOn);
}

void TForm1::setupLayerSelection() {
  // Only the switch and the page control are touched, so that this also holds while the window
  // is being taken down.
  QPointer<QTabWidget> pages = Docs().PageControl1;
  QPointer<TToggleSwitch> sw = LayerPanels().MultipleLayerSelection1;
  if (!pages || !sw) return;
  connect(pages, &QTabWidget::currentChanged, sw, [pages, sw](int i) {
    if (pages && sw) allowMultiSelect(ViewOnPage(pages, i), sw->State() == tssOn);
  });
}

}  // namespace daubery
