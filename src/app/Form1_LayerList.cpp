// The layer list ImageLayerMView1 at the top of the "Layers" group of the property column: built
// here, attached to each new document view, and attached again to the view of whichever page
// becomes active. Its texts come from ImageLayerMView1GetTextEx; what the user changes in it
// marks the page modified and refreshes the page's frame.
#include <QBoxLayout>
#include <QGroupBox>
#include <QLayout>
#include <QMenu>
#include <QPointer>
#include <QScrollArea>
#include <QTabWidget>
#include <QTimer>

#include "app/Form1.h"
#include "app/Form1Documents.h"
#include "app/Form1Layers.h"
#include "app/Form1PropertyColumn.h"
#include "app/LayerPanels.h"
#include "widgets/ImageLayerMView.h"
#include "widgets/ImageView.h"

namespace daubery {

using namespace ie;

namespace {

// The list shows the layers of the active page's view, or none.
void followActivePage(TImageLayerMView* list, QTabWidget* pages) {
  if (list && pages) list->SetAttachedImageView(ViewOnPage(pages, pages->currentIndex()));
}

}  // namespace

QGroupBox* TForm1::layersGroupBox() {
  QWidget* inner = Props().ScrollBox1->widget();
  if (auto* g = inner->findChild<QGroupBox*>("GroupBox5")) return g;
  auto* g = new QGroupBox(tr("Layers"), inner);
  g->setObjectName("GroupBox5");
  // After the brush and palette groups, before the flood tool (or the stretch at the end).
  auto* col = static_cast<QBoxLayout*>(inner->layout());
  int at = std::max(0, col->count() - 1);
  if (auto* flood = inner->findChild<QWidget*>("GroupBoxFloodTool1")) {
    const int i = col->indexOf(flood);
    if (i >= 0) at = i;
  }
  col->insertWidget(at, g);
  return g;
}

void TForm1::setupLayerList() {
  QGroupBox* group = layersGroupBox();
  auto* list = new TImageLayerMView(group);
  list->setObjectName("ImageLayerMView1");
  list->setAccessibleName(tr("Layers"));
  list->SetTextMargin(4);
  list->setMinimumHeight(list->minimumHeight() * 2);
  list->OnGetTextEx = [this](int Index, TIEMTextPos Position, QString& Text, QFont& Font) {
    ImageLayerMView1GetTextEx(Index, Position, Text, Font);
  };
  if (auto* slot = group->findChild<QWidget*>("LayerListSlot"); slot && slot->layout())
    slot->layout()->addWidget(list);
  else if (auto* box = qobject_cast<QBoxLayout*>(group->layout()))
    box->insertWidget(0, list);
  else if (!group->layout())
    (new QVBoxLayout(group))->addWidget(list);
  else
    group->layout()->addWidget(list);
  LayerCtl().ImageLayerMView1 = list;
  // The layer menu (add a layer, remove the current one) opens over the list; the right click
  // has selected the row under it already.
  list->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(list, &QWidget::customContextMenuRequested, this, [this, list](const QPoint& p) {
    if (QMenu* menu = LayerCtl().LayersPopupMenu1) menu->popup(list->viewport()->mapToGlobal(p));
  });

  // What the user changes in the list is a change of the page.
  auto changed = [this] {
    TImageView* v = ActiveView();
    if (!v) return;
    v->IEBitmap()->Modified = true;
    UpdateSelectedFrame();
    UpdateCommandStates();
  };
  connect(list, &TImageLayerMView::OnLayerVisibilityChange, this, changed);
  connect(list, &TImageLayerMView::OnLayerLockChange, this, changed);
  connect(list, &TImageLayerMView::OnLayerMove, this, changed);
  // Page switches, by the user or the program, and closed pages: the list follows the active
  // page. Only the list and the page control are touched, so that this also holds while the
  // window is being taken down.
  QPointer<QTabWidget> pages = Docs().PageControl1;
  connect(pages, &QTabWidget::currentChanged, list, [list, pages] { followActivePage(list, pages); });
  setupLayerSelection();
}

void TForm1::attachLayerList(TImageView* view) {
  TImageLayerMView* list = LayerCtl().ImageLayerMView1;
  if (!list || !view) return;
  list->SetAttachedImageView(view);
  list->SetLayerOptions(list->LayerOptions() | lvSelection | lvVisibilityButton | lvLockButton | lvDragOrdering);
  list->SetLayerOrder(ieloBackgroundFirst);
  // A page closed without a change of the page index leaves the list on the next one.
  QPointer<QTabWidget> pages = Docs().PageControl1;
  connect(view, &QObject::destroyed, list,
          [list, pages] { QTimer::singleShot(0, list, [list, pages] { followActivePage(list, pages); }); });
}

void TForm1::ImageLayerMView1GetTextEx(int Index, int Position, QString& Text, QFont& Font) {
  TImageView* v = ActiveView();
  if (!v) return;
  const TIELayer* layer = v->Layers(Index);
  if (!layer) return;
  if (Position == iemtpTop) {
    Font.setBold(true);
    Font.setItalic(false);
    Font.setUnderline(false);
    Font.setStrikeOut(false);
    Text = LayerListTopText(*layer);
  } else {
    Font.setBold(false);
    Font.setItalic(false);
    Font.setUnderline(false);
    Font.setStrikeOut(false);
    Text = LayerListInfoText(*layer);
  }
}

}  // namespace daubery
