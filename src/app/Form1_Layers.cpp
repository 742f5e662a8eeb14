// The layer commands: the Layers tab (add a layer of each kind, remove, merge, merge all), the
// layer items of the view's context menu and of the layer menu, and the two view events through
// which the window learns of new and changed layers.
#include <QAction>
#include <QMenu>
#include <QTabWidget>
#include <QToolButton>
#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "app/Form1.h"
#include "app/Form1Documents.h"
#include "app/Form1Layers.h"
#include "app/RibbonLayout.h"
#include "imaging/codecs/Codec.h"
#include "platform/BusyCursor.h"
#include "platform/Services.h"
#include "widgets/ImageView.h"

namespace daubery {

using namespace ie;

namespace {

// A decimal integer of an edit's text; a text that is not one is a conversion error.
int textToInt(const QString& text) {
  bool ok = false;
  const int v = text.trimmed().toInt(&ok);
  if (!ok) throw std::invalid_argument(("'" + text + "' is not a valid integer value").toStdString());
  return v;
}

QAction* menuItem(QMenu* menu, const char* name) {
  return menu ? menu->findChild<QAction*>(QString::fromLatin1(name)) : nullptr;
}

// The ordinal as a member of an enumeration of count members, or fallback outside it.
template <class E>
E member(int ordinal, int count, E fallback) {
  return ordinal >= 0 && ordinal < count ? E(ordinal) : fallback;
}

}  // namespace

void TForm1::setupLayers() {
  LayerCtl().LayersPopupMenu1 = new QMenu(this);
  LayerCtl().LayersPopupMenu1->setObjectName("LayersPopupMenu1");
  for (const MenuItemDef& item : layersPopupMenu()) {
    QAction* a = LayerCtl().LayersPopupMenu1->addAction(item.caption);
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
  l->Name = "Image Layer " + QString::number(fromFile ? idx : v.LayersCount() + 1);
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
  cur->Transparency = std::clamp(textToInt(c.LayerTransparency1), 0, 255);
  cur->AlphaEdgeFeathering = std::max(0, textToInt(c.LayerAlphaEdgeFeathering1));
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

void TForm1::AddLayer1Click() {
  TImageView* v = ActiveView();
  if (!v) return;
  BusyCursor busy;
  int idx = 0;
  addImageLayer(*this, *v, LayerCtl(), services_, false, idx);
  v->SetLayersCurrent(idx);
  v->Update();
  if (QToolButton* b = Control("RemoveLayer1")) b->setEnabled(v->LayersCount() > 1);
  v->IEBitmap()->Modified = true;
  UpdateSelectedFrame();
  UpdateStatusBar();
  if (QToolButton* b = Control("SelectLayers1")) b->setChecked(true);
}

void TForm1::AddImageLayer1Click() {
  TImageView* v = ActiveView();
  if (!v) return;
  BusyCursor busy;
  int idx = 0;
  if (!addImageLayer(*this, *v, LayerCtl(), services_, true, idx)) return;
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
  v->Layers(idx)->Name = "Text Layer " + QString::number(idx);
  if (QToolButton* b = Control("RemoveLayer1")) b->setEnabled(v->LayersCount() > 1);
  v->IEBitmap()->Modified = true;
  v->CurrentLayer()->SetWidth(300);
  v->CurrentLayer()->SetHeight(150);
  LayerCtl().TextLayerText1 = LayerCtl().DefaultLayerText;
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
  v->Layers(idx)->Name = "Shape Layer " + QString::number(idx);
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
  l->Name = "Line Layer " + QString::number(idx);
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
        cur->Name = "Polyline Layer " + QString::number(LayerIdx);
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
      UpdateStatusBar();
      break;
    case ielMoved:
    case ielResized:
    case ielMoving:
    case ielResizing:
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
    v->LayersStack().Merge(0, v->LayersCurrent(), true);
    v->Update();
  }
}

void TForm1::mergeAllLayers(TImageView& v) {
  if (v.LayersCount() < 2) return;
  for (int i = v.LayersCount() - 1; i >= 1; --i) v.LayersStack().Merge(0, i, true);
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
  if (!v || v->CurrentLayer()->Kind() != ielkImage) return;
  const TIELayer* l = v->CurrentLayer();
  LayerCtl().LayerBorderColor1 = l->BorderColor;
  LayerCtl().UpDownBorderWidth1 = std::clamp(l->BorderWidth, 0, 100);
}

void TForm1::LoadShapeLayerControls() {
  TImageView* v = ActiveView();
  if (!v || v->CurrentLayer()->Kind() != ielkShape) return;
  const auto* l = static_cast<const TIEShapeLayer*>(v->CurrentLayer());
  TLayerControls& c = LayerCtl();
  c.Shapes1 = l->Shape;
  c.LayerBorderColor1 = l->BorderColor;
  c.LayerFillColor1 = l->FillColor;
  c.LayerFillColor2 = l->FillColor2;
  c.UpDownBorderWidth1 = std::clamp(l->BorderWidth, 0, 100);
}

void TForm1::LoadLineLayerControls() {
  TImageView* v = ActiveView();
  if (!v || v->CurrentLayer()->Kind() != ielkLine) return;
  const auto* l = static_cast<const TIELineLayer*>(v->CurrentLayer());
  TLayerControls& c = LayerCtl();
  c.LineColor1 = l->LineColor();
  c.LineFillColor1 = l->LineFillColor();
  c.LineWidth1 = QString::number(l->LineWidth());
  // The up-down follows its edit, within its range.
  c.UpDownLineWidth1 = std::clamp(l->LineWidth(), 0, 100);
}

void TForm1::LoadPolylineLayerControls() {
  TImageView* v = ActiveView();
  if (!v || v->CurrentLayer()->Kind() != ielkPolyline) return;
  const auto* l = static_cast<const TIEPolylineLayer*>(v->CurrentLayer());
  TLayerControls& c = LayerCtl();
  c.PolylineClosed1 = l->PolylineClosed;
  c.UpDownPolylineLayerWidth1 = std::clamp(l->BorderWidth, 0, 100);
  c.PolylineLayerLineColor1 = l->BorderColor;
  c.PolylineLayerFillColor1 = l->FillColor;
  c.PolylineLayerFillColor2 = l->FillColor2;
  c.TrackBarPolylineTransparency1 = std::clamp(l->Transparency, 0, 255);
  c.TrackBarPolylineLayerOpacity1 = std::clamp(int(std::nearbyint(l->Opacity * 100)), 0, 100);
  c.LabelPolylineLayerOpacity1 = QString::number(l->Opacity, 'g', 15);
  c.PolylineLayerOperation1 = l->Operation;
}

void TForm1::LoadTextLayerControls() {
  TImageView* v = ActiveView();
  if (!v || v->CurrentLayer()->Kind() != ielkText) return;
  const auto* l = static_cast<const TIETextLayer*>(v->CurrentLayer());
  TLayerControls& c = LayerCtl();
  c.TextLayerText1 = l->Text;
  c.LayerBorderColor1 = l->BorderColor;
  c.LayerFillColor1 = l->FillColor;
  c.LayerFillColor2 = l->FillColor2;
  c.UpDownBorderWidth1 = std::clamp(l->BorderWidth, 0, 100);
  c.FontDialog1Font.Name = l->Font.Name;
  c.FontDialog1Font.Height = l->Font.Height;
  c.FontDialog1Font.Color = l->Font.Color;
  c.TextLayerAlignment1 = l->Alignment;
  c.TextLayerLayout1 = l->Layout;
  c.TextLayerShape1 = l->BorderShape;
  c.TextLayerOverflow1 = l->TextOverflow;
  c.TextAutoSize1 = l->AutoSize;
  c.TextReadOnly1 = l->ReadOnly;
  c.TextWordWrap1 = l->WordWrap;
}

void TForm1::ApplyLineLayerControls() {
  TImageView* v = ActiveView();
  if (!v || v->CurrentLayer()->Kind() != ielkLine) return;
  auto* l = static_cast<TIELineLayer*>(v->CurrentLayer());
  const TLayerControls& c = LayerCtl();
  l->SetLineColor(c.LineColor1);
  l->SetLineWidth(c.UpDownLineWidth1);
  l->SetLineFillColor(c.LineFillColor1);
  l->StartShape = member(c.StartShape1, ieesDot + 1, ieesNone);
  l->EndShape = member(c.EndShape1, ieesDot + 1, ieesNone);
  l->ShapeSize = c.UpDownShapeSize1;
  v->Update();
  v->IEBitmap()->Modified = true;
  UpdateSelectedFrameText();
  UpdateSelectedFrame();
  UpdateStatusBar();
}

void TForm1::ApplyTextLayerControls() {
  TImageView* v = ActiveView();
  if (!v || v->CurrentLayer()->Kind() != ielkText) return;
  auto* l = static_cast<TIETextLayer*>(v->CurrentLayer());
  const TLayerControls& c = LayerCtl();
  l->BorderColor = c.LayerBorderColor1;
  l->FillColor = c.LayerFillColor1;
  l->FillColor2 = c.LayerFillColor2;
  l->BorderWidth = c.UpDownBorderWidth1;
  // Name, size and colour of the font; its style stays.
  l->Font.Name = c.FontDialog1Font.Name;
  l->Font.Height = c.FontDialog1Font.Height;
  l->Font.Color = c.FontDialog1Font.Color;
  l->AutoSize = c.TextAutoSize1;
  l->AntiAlias = c.LayerAntialias1;
  l->Text = c.TextLayerText1;
  l->TextOverflow = member(c.TextLayerOverflow1, ieoHide + 1, l->TextOverflow);
  l->Alignment = member(c.TextLayerAlignment1, iejCenter + 1, l->Alignment);
  l->Layout = member(c.TextLayerLayout1, ielCenter + 1, l->Layout);
  if (c.TextLayerShape1 >= 0) l->BorderShape = member(c.TextLayerShape1, kShapeCount, l->BorderShape);
  l->ReadOnly = c.TextReadOnly1;
  l->WordWrap = c.TextWordWrap1;
  v->IEBitmap()->Modified = true;
  v->Update();
  UpdateSelectedFrameText();
  UpdateSelectedFrame();
  UpdateStatusBar();
}

}  // namespace daubery
