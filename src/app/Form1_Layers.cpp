// The layer commands: the Layers tab (add a layer of each kind, remove, merge, merge all), the
// layer items of the view's context menu and of the layer menu, and the two view events through
// which the window learns of new and changed layers.
#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "app/Form1.h"
#include "app/Form1Documents.h"
#include "app/Form1LayerPanels.h"
#include "app/Form1Layers.h"
#include "app/LayerPanels.h"
#include "app/RibbonLayout.h"
#include "imaging/codecs/Codec.h"
#include "platform/BusyCursor.h"
#include "platform/Services.h"
#include "widgets/ImageLayerMView.h"
#include "widgets/ImageView.h"
#include "widgets/controls/ShapeList.h"

namespace daubery {

using namespace ie;

namespace {

// The ordinal as a member of an enumeration of count members, or fallback outside it.
template <class E>
E member(int ordinal, int count, E fallback) {
  return ordinal >= 0 && ordinal < count ? E(ordinal) : fallback;
}

QAction* menuItem(QMenu* menu, const char* name) {
  return menu ? menu->findChild<QAction*>(QString::fromLatin1(name)) : nullptr;
}

// How often the frame follows a layer being dragged, milliseconds.
constexpr int kDragFrameInterval = 250;

// The window's timer that brings the selected frame up to date during a drag.
QTimer* frameRefreshTimer(TForm1& f) {
  QTimer* t = f.findChild<QTimer*>(QStringLiteral("LayerDragFrameTimer"), Qt::FindDirectChildrenOnly);
  if (!t) {
    t = new QTimer(&f);
    t->setObjectName(QStringLiteral("LayerDragFrameTimer"));
    t->setSingleShot(true);
    t->setInterval(kDragFrameInterval);
    QObject::connect(t, &QTimer::timeout, &f, [&f] { f.Invoke(&TForm1::UpdateSelectedFrame); });
  }
  return t;
}

}  // namespace

void TForm1::setupLayers() {
  layers_ = std::make_unique<TLayerControls>();
  LayerCtl().LayersPopupMenu1 = new QMenu(this);
  LayerCtl().LayersPopupMenu1->setObjectName("LayersPopupMenu1");
  for (const MenuItemDef& item : layersPopupMenu()) {
    QAction* a = LayerCtl().LayersPopupMenu1->addAction(RibbonText(item.caption));
    a->setObjectName(item.name);
    bindTrigger(a, item.handler);
  }
  connect(LayerCtl().LayersPopupMenu1, &QMenu::aboutToShow, this, [this] { Invoke(&TForm1::LayersPopupMenu1Popup); });
  if (Docs().ImagePopupMenu1)
    connect(Docs().ImagePopupMenu1, &QMenu::aboutToShow, this, [this] { Invoke(&TForm1::ImagePopupMenu1Popup); });
}

void TForm1::wireLayerEvents(TImageView* view) {
  connect(view, &TImageView::OnNewLayer, this, [this](int idx, int kind) {
    try {
      DocViewNewLayer(idx, kind);
    } catch (const std::exception& e) {
      services_.showException(QString::fromUtf8(e.what()));
    }
  });
  connect(view, &TImageView::OnLayerNotify, this, [this](int layer, int event) {
    try {
      DocViewLayerNotify(layer, event);
    } catch (const std::exception& e) {
      services_.showException(QString::fromUtf8(e.what()));
    }
  });
}

namespace {

// Adds the layer on top of the view's stack, makes it current and reports it through the view's
// OnNewLayer, as every add does; returns its index.
int layersAdd(TImageView& v, std::unique_ptr<TIELayer> layer) {
  const TIELayerKind kind = layer->Kind();
  const int idx = v.LayersStack().Add(std::move(layer));
  emit v.OnNewLayer(idx, kind);
  return idx;
}

// A vector layer of the kind and size, centred on the canvas.
std::unique_ptr<TIELayer> centredLayer(TImageView& v, TIELayerKind kind, int w, int h) {
  std::unique_ptr<TIELayer> l = CreateLayer(kind);
  const QRect canvas = v.LayersStack().CanvasRect();
  l->SetWidth(w);
  l->SetHeight(h);
  l->PosX = std::max(0, (canvas.width() - w) / 2);
  l->PosY = std::max(0, (canvas.height() - h) / 2);
  return l;
}

}  // namespace

// ---- adding layers ----

// Add Layer and Add Image Layer: an image layer of the canvas' size filled with the view's
// background colour, or the image of a file; the colour of its bottom-left pixel becomes
// transparent.
static bool addImageLayer(TForm1& form, TImageView& v, TLayerControls& c, Services& services, bool fromFile, int& idx) {
  for (int i = 0; i < v.LayersCount(); ++i) v.Layers(i)->Selected = false;
  std::unique_ptr<TIEImageLayer> layer;
  QString name;
  if (fromFile) {
    PictureDialogOptions o;
    o.filter = form.Docs().OpenPictureDialog1Filter.isEmpty() ? TForm1::StandardPictureFilter()
                                                              : form.Docs().OpenPictureDialog1Filter;
    o.filterIndex = form.Docs().OpenPictureDialog1FilterIndex;
    const QString path = services.openPictureDialog(o);
    if (path.isEmpty()) return false;
    layer = std::make_unique<TIEImageLayer>();
    TIOParams params;
    LoadImageFile(path, layer->Bitmap, params);
    layer->ResetSize();
  } else {
    const QRect canvas = v.LayersStack().CanvasRect();
    TIEBitmap bmp(std::max(1, canvas.width()), std::max(1, canvas.height()));
    bmp.Fill(v.Background());
    layer = std::make_unique<TIEImageLayer>(bmp);
  }
  idx = layersAdd(v, std::move(layer));
  TIELayer* l = v.Layers(idx);
  l->Name = TForm1::tr("Image Layer %1").arg(fromFile ? idx : v.LayersCount() + 1);
  l->Selectable = true;
  l->PosX = 0;
  l->PosY = 0;
  l->SetWidth(v.IEBitmap()->Width());
  l->SetHeight(v.IEBitmap()->Height());
  TIELayer* cur = v.CurrentLayer();
  cur->BorderWidth = 0;
  cur->BorderColor = c.LayerBorderColor1;
  cur->FillColor = c.LayerFillColor1;
  cur->FillColor2 = c.LayerFillColor2;
  // No gradient while the list has no selection.
  cur->FillGradient = member(c.LayerFillGradient1, kGradientCount, gpgNone);
  cur->Transparency = std::clamp(LayerTextToInt(c.LayerTransparency1), 0, 255);
  cur->AlphaEdgeFeathering = std::max(0, LayerTextToInt(c.LayerAlphaEdgeFeathering1));
  cur->AntiAlias = c.LayerAntialias1;
  cur->Operation = member(c.LayerOperation1, kRenderOperationCount, ielNormal);
  TIEBitmap* bmp = v.IEBitmap();
  if (bmp->Width() > 0 && bmp->Height() > 0) {
    const TRGB corner = bmp->GetPixel(0, bmp->Height() - 1);
    v.Proc().SetTransparentColors(corner, corner, 0);
  }
  v.SetBackgroundStyle(iebsChessboard);
  v.IO().Params.BitsPerSample = 8;
  v.IO().Params.SamplesPerPixel = 4;
  return true;
}

void TForm1::AddLayer1Click() { addImageLayerCommand(false); }

void TForm1::AddImageLayer1Click() { addImageLayerCommand(true); }

// Add Layer (an empty image layer) and Add Image Layer (a picture the user chooses; nothing
// when the choice is cancelled or fails).
void TForm1::addImageLayerCommand(bool withPicture) {
  TImageView* v = ActiveView();
  if (!v) return;
  BusyCursor busy;
  int idx = 0;
  if (!addImageLayer(*this, *v, LayerCtl(), services_, withPicture, idx) && withPicture) return;
  v->SetLayersCurrent(idx);
  v->Update();
  if (QToolButton* b = Control("RemoveLayer1")) b->setEnabled(v->LayersCount() > 1);
  v->IEBitmap()->Modified = true;
  UpdateSelectedFrame();
  UpdateStatusBar();
  if (QToolButton* b = Control("SelectLayers1")) b->setChecked(true);
}

void TForm1::AddTextLayer1Click() {
  TImageView* v = ActiveView();
  if (!v) return;
  BusyCursor busy;
  const int idx = layersAdd(*v, centredLayer(*v, ielkText, 300, 150));
  v->Layers(idx)->Name = tr("Text Layer %1").arg(idx);
  if (QToolButton* b = Control("RemoveLayer1")) b->setEnabled(v->LayersCount() > 1);
  v->IEBitmap()->Modified = true;
  v->CurrentLayer()->SetWidth(300);
  v->CurrentLayer()->SetHeight(150);
  LayerCtl().TextLayerText1 = LayerCtl().DefaultLayerText;
  syncLayerPanels();
  ApplyTextLayerControls();
  v->Update();
  UpdateSelectedFrame();
  UpdateStatusBar();
  if (QToolButton* b = Control("SelectLayers1")) b->setChecked(true);
  v->MouseInteractGeneral = miMoveLayers | miResizeLayers;
}

void TForm1::AddShapeLayer1Click() {
  TImageView* v = ActiveView();
  if (!v) return;
  BusyCursor busy;
  auto layer = centredLayer(*v, ielkShape, 50, 50);
  static_cast<TIEShapeLayer&>(*layer).Shape = member(LayerCtl().Shapes1, kShapeCount, iesEllipse);
  const int idx = layersAdd(*v, std::move(layer));
  TIELayer* cur = v->CurrentLayer();
  cur->FillColor = LayerCtl().LayerFillColor1;
  cur->BorderWidth = LayerCtl().UpDownBorderWidth1;
  v->Update();
  v->Layers(idx)->Name = tr("Shape Layer %1").arg(idx);
  cur->SetWidth(50);
  cur->SetHeight(50);
  // The modifier box starts at the value that suits the shape.
  switch (static_cast<TIEShapeLayer*>(cur)->Shape) {
    case iesEllipseSegment:
      LayerCtl().UpDownModifier1 = 45;
      break;
    case iesCustomShape:
    case iesCustomStar:
      LayerCtl().UpDownModifier1 = 10;
      break;
    case iesCustomExplosion:
    case iesCustomCog:
    case iesCustomAsterisk:
    case iesCustomFlower:
    case iesCustomRadiance:
    case iesCustomRadiance2:
      LayerCtl().UpDownModifier1 = 12;
      break;
    default:
      break;
  }
  syncLayerPanels();
  UpdateSelectedFrame();
  if (QToolButton* b = Control("SelectLayers1")) b->setChecked(true);
  v->MouseInteractGeneral = miMoveLayers | miResizeLayers;
}

void TForm1::AddLineLayer1Click() {
  TImageView* v = ActiveView();
  if (!v) return;
  BusyCursor busy;
  const int idx = layersAdd(*v, centredLayer(*v, ielkLine, 100, 100));
  TIELayer* l = v->Layers(idx);
  l->Name = tr("Line Layer %1").arg(idx);
  l->PosX = 10;
  l->PosY = 10;
  l->SetWidth(100);
  l->SetHeight(100);
  l->Selectable = true;
  if (QToolButton* b = Control("SelectLayers1")) b->setChecked(true);
  v->MouseInteractGeneral |= miMoveLayers | miResizeLayers;
  ApplyLineLayerControls();
  UpdateSelectedFrame();
  v->IEBitmap()->Modified = true;
  UpdateStatusBar();
}

void TForm1::AddPolylineLayer1Click() {
  TImageView* v = ActiveView();
  if (!v) return;
  BusyCursor busy;
  v->MouseInteractGeneral = miDrawCreatePolylineLayers | miEditLayerPoints;
  if (QToolButton* b = Control("SelectLayers1")) b->setChecked(false);
}

// ---- the view's layer events ----

void TForm1::DocViewNewLayer(int LayerIdx, int LayerKind) {
  TImageView* v = ActiveView();
  if (v) {
    v->IEBitmap()->Modified = true;
    TIELayer* cur = v->CurrentLayer();
    TLayerControls& c = LayerCtl();
    auto layersMode = [&] {
      if (QToolButton* b = Control("SelectLayers1")) b->setChecked(true);
      v->MouseInteractGeneral = miMoveLayers | miResizeLayers;
    };
    switch (LayerKind) {
      case ielkImage:
        layersMode();
        v->Update();
        UpdateSelectedFrame();
        UpdateStatusBar();
        break;
      case ielkShape:
        cur->BorderColor = c.LayerBorderColor1;
        cur->BorderWidth = c.UpDownBorderWidth1;
        cur->FillColor = c.LayerFillColor1;
        layersMode();
        v->Update();
        UpdateSelectedFrame();
        UpdateStatusBar();
        break;
      case ielkLine:
        cur->BorderColor = c.LineColor1;
        cur->BorderWidth = c.UpDownBorderWidth1;
        cur->FillColor = c.LineFillColor1;
        layersMode();
        v->Update();
        UpdateSelectedFrame();
        UpdateStatusBar();
        break;
      case ielkPolyline:
        cur->Name = tr("Polyline Layer %1").arg(LayerIdx);
        cur->BorderColor = c.LineColor1;
        cur->BorderWidth = c.UpDownBorderWidth1;
        cur->FillColor = c.LineFillColor1;
        v->Update();
        UpdateSelectedFrame();
        UpdateStatusBar();
        break;
      case ielkText:
        cur->BorderColor = c.LineColor1;
        cur->BorderWidth = c.UpDownBorderWidth1;
        cur->FillColor = c.LineFillColor1;
        layersMode();
        v->Update();
        break;
      default:
        break;
    }
  }
  UpdateCommandStates();
}

void TForm1::DocViewLayerNotify(int /*layer*/, int event) {
  TImageView* v = ImageView;
  switch (event) {
    case ielSelected:
    case ielLeftClicked:
      if (v) {
        switch (v->CurrentLayer()->Kind()) {
          case ielkImage:
            LoadImageLayerControls();
            break;
          case ielkShape:
            LoadShapeLayerControls();
            break;
          case ielkLine:
            LoadLineLayerControls();
            break;
          case ielkPolyline:
            LoadPolylineLayerControls();
            break;
          case ielkText:
            LoadTextLayerControls();
            break;
          default:
            break;
        }
      }
      if (LayerCtl().ImageLayerMView1) LayerCtl().ImageLayerMView1->Update();
      UpdateStatusBar();
      break;
    case ielMoved:
    case ielResized:
    case ielRotated:
    case ielEdited:
      // A layer the mouse moved, resized, turned or edited in place is a change to save, as any other edit of the
      // page; the frame shows where the drag ended.
      if (v) v->IEBitmap()->Modified = true;
      // The text group shows a text edited in place.
      if (v && event == ielEdited && v->CurrentLayer()->Kind() == ielkText) LoadTextLayerControls();
      frameRefreshTimer(*this)->stop();
      UpdateSelectedFrame();
      UpdateUndo();
      break;
    case ielMoving:
    case ielResizing:
    case ielRotating:
      // During a drag the frame follows a few times a second, not at every mouse move: each
      // refresh merges the moved area of the full-size page again.
      if (QTimer* t = frameRefreshTimer(*this); !t->isActive()) t->start();
      break;
    case ielRemoved:
      UpdateSelectedFrame();
      break;
    default:
      break;
  }
  UpdateCommandStates();
}

// ---- removing and merging ----

void TForm1::RemoveLayer1Click() {
  TImageView* v = ActiveView();
  if (!v) return;
  // The background is never removed.
  if (v->LayersCurrent() > 0) {
    v->LayersStack().Remove(v->LayersCurrent());
    v->Update();
  }
  if (QToolButton* b = Control("RemoveLayer1")) b->setEnabled(v->LayersCount() > 1);
  UpdateSelectedFrame();
  UpdateStatusBar();
}

void TForm1::LayerRemove1Click() { RemoveLayer1Click(); }

void TForm1::MergeLayer1Click() {
  TImageView* v = ActiveView();
  if (!v) return;
  if (v->LayersCount() > 1 && v->LayersCurrent() != 0) {
    // The background took the layer's pixels: a change to save even when the layer held the
    // page's only modified flag.
    if (v->LayersStack().Merge(0, v->LayersCurrent(), true)) v->LayersStack().Background().Modified = true;
    v->Update();
  }
}

void TForm1::mergeAllLayers(TImageView& v) {
  if (v.LayersCount() < 2) return;
  for (int i = v.LayersCount() - 1; i >= 1; --i)
    if (v.LayersStack().Merge(0, i, true)) v.LayersStack().Background().Modified = true;
  v.Update();
}

void TForm1::MergeAllLayers1Click() {
  TImageView* v = ActiveView();
  if (!v) return;
  mergeAllLayers(*v);
}

void TForm1::LayerProperties1Click() {
  TImageView* v = ActiveView();
  if (!v) return;
  // The current layer's properties go to the layer panels, as selecting it on the view does.
  DocViewLayerNotify(v->LayersCurrent(), ielSelected);
}

// ---- menus ----

void TForm1::ImagePopupMenu1Popup() {
  TImageView* v = ActiveView();
  const bool layers = v && v->LayersCount() > 1;
  if (QAction* a = menuItem(Docs().ImagePopupMenu1, "LayerProperties1")) a->setEnabled(layers);
  if (QAction* a = menuItem(Docs().ImagePopupMenu1, "LayerRemove1")) a->setEnabled(layers);
}

void TForm1::LayersPopupMenu1Popup() {
  TImageView* v = ActiveView();
  if (QAction* a = menuItem(LayerCtl().LayersPopupMenu1, "AddLayer2")) a->setEnabled(v && v->LayersCount() > 0);
  if (QAction* a = menuItem(LayerCtl().LayersPopupMenu1, "RemoveLayer2")) a->setEnabled(v && v->LayersCount() > 1);
}

// ---- loading the panels from a layer, writing them to a layer ----

void TForm1::LoadImageLayerControls() {
  TImageView* v = ActiveView();
  if (!v || !v->CurrentLayer()) return;
  daubery::LoadImageLayerControls(*v->CurrentLayer(), LayerCtl());
  syncLayerPanels();
}

void TForm1::LoadShapeLayerControls() {
  TImageView* v = ActiveView();
  if (!v || !v->CurrentLayer()) return;
  daubery::LoadShapeLayerControls(*v->CurrentLayer(), LayerCtl());
  syncLayerPanels();
  LayerPanels().Shapes1->Repaint();
}

void TForm1::LoadLineLayerControls() {
  TImageView* v = ActiveView();
  if (!v || !v->CurrentLayer()) return;
  daubery::LoadLineLayerControls(*v->CurrentLayer(), LayerCtl());
  syncLayerPanels();
}

void TForm1::LoadPolylineLayerControls() {
  TImageView* v = ActiveView();
  if (!v || !v->CurrentLayer()) return;
  daubery::LoadPolylineLayerControls(*v->CurrentLayer(), LayerCtl());
  syncLayerPanels();
}

void TForm1::LoadTextLayerControls() {
  TImageView* v = ActiveView();
  if (!v || !v->CurrentLayer()) return;
  daubery::LoadTextLayerControls(*v->CurrentLayer(), LayerCtl());
  syncLayerPanels();
}

void TForm1::layerApplied(TImageView& v, bool repaintFirst) {
  if (repaintFirst) {
    ShowLayerChange(v);
    v.IEBitmap()->Modified = true;
  } else {
    v.IEBitmap()->Modified = true;
    ShowLayerChange(v);
  }
  UpdateSelectedFrameText();
  UpdateSelectedFrame();
  UpdateStatusBar();
  // The appliers write the opacity captions.
  LayerPanels().LayerOpacityLabel1->setText(LayerCtl().LayerOpacityLabel1);
  LayerPanels().LabelPolylineLayerOpacity1->setText(LayerCtl().LabelPolylineLayerOpacity1);
}

void TForm1::ApplyImageLayerControls() {
  TImageView* v = ActiveView();
  if (!v || !daubery::ApplyImageLayerControls(LayerCtl(), *v->CurrentLayer())) return;
  layerApplied(*v, true);
}

void TForm1::ApplyShapeLayerControls() {
  TImageView* v = ActiveView();
  if (v && daubery::ApplyShapeLayerControls(LayerCtl(), *v->CurrentLayer())) layerApplied(*v, true);
  LayerPanels().Shapes1->Repaint();
}

void TForm1::ApplyLineLayerControls() {
  TImageView* v = ActiveView();
  if (!v || !daubery::ApplyLineLayerControls(LayerCtl(), *v->CurrentLayer())) return;
  layerApplied(*v, true);
}

void TForm1::ApplyPolylineLayerControls() {
  TImageView* v = ActiveView();
  if (!v || !daubery::ApplyPolylineLayerControls(LayerCtl(), *v->CurrentLayer())) return;
  layerApplied(*v, true);
}

void TForm1::ApplyTextLayerControls() {
  TImageView* v = ActiveView();
  if (!v || !daubery::ApplyTextLayerControls(LayerCtl(), *v->CurrentLayer())) return;
  layerApplied(*v, false);
}

}  // namespace daubery
