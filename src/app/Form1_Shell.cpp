// Workspace shell: window layout, start and end, document pages and their views, the view
// options of the bottom bar and the events every document view reports.
#include <QApplication>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QDir>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QSlider>
#include <QSplitter>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/Form1.h"
#include "app/RibbonLayout.h"
#include "imaging/codecs/Codec.h"
#include "platform/Services.h"
#include "widgets/ImageMView.h"
#include "widgets/ImageView.h"
#include "widgets/controls/ToggleSwitch.h"

namespace daubery {

using namespace ie;

TForm1::TForm1(Services& services, QWidget* parent) : QMainWindow(parent), services_(services) {
  setupShell();
  setupStandardKeys();
  SizeFromScreen();
  try {
    FormCreate();
  } catch (const std::exception& e) {
    // As at any other start-up error the message is shown; the rest of FormCreate does not run.
    services_.showException(QString::fromUtf8(e.what()));
  }
  created_ = true;
}

TForm1::~TForm1() { FormDestroy(); }

void TForm1::setupShell() {
  setObjectName("Form1");
  setWindowTitle("Daubery");
  resize(1511, 795);
  auto* central = new QWidget(this);
  auto* outer = new QVBoxLayout(central);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(0);
  setCentralWidget(central);

  setupRibbon();
  outer->addWidget(PageControl2);

  // The property column, the frame strip and the pages side by side; the user may move the
  // borders or fold a column away, and a narrow window starts with narrower columns.
  Splitter1 = new QSplitter(Qt::Horizontal, central);
  Splitter1->setObjectName("Splitter1");
  Splitter1->setHandleWidth(4);
  auto* middle = Splitter1;
  setupPropertyColumn();
  middle->addWidget(Panel1);
  setupFrames();
  middle->addWidget(cxGroupBox5);
  PageControl1 = new QTabWidget(central);
  PageControl1->setObjectName("PageControl1");
  PageControl1->setAccessibleName("Documents");
  PageControl1->setDocumentMode(true);
  PageControl1->setUsesScrollButtons(true);
  connect(PageControl1, &QTabWidget::currentChanged, this, [this](int) {
    if (!programmaticPageChange_) PageControl1Change();
  });
  middle->addWidget(PageControl1);
  middle->setStretchFactor(0, 0);
  middle->setStretchFactor(1, 0);
  middle->setStretchFactor(2, 1);
  middle->setCollapsible(2, false);
  outer->addWidget(middle, 1);

  setupBottomBar();
  outer->addWidget(Panel2);
  setupStatusBar();
  registerHandlers();
}

void TForm1::setupRibbon() {
  PageControl2 = new QTabWidget(this);
  PageControl2->setObjectName("PageControl2");
  PageControl2->setAccessibleName("Commands");
  PageControl2->setFixedHeight(63 + 26);
  for (const RibbonTabDef& tab : ribbonTabs()) {
    // A tab whose buttons are wider than the window scrolls sideways instead of widening the
    // window or cutting the captions short.
    auto* scroller = new QScrollArea();
    scroller->setObjectName(tab.name);
    scroller->setFrameShape(QFrame::NoFrame);
    scroller->setWidgetResizable(true);
    scroller->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroller->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroller->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    auto* page = new QWidget();
    page->setObjectName(QString(tab.name) + "Buttons");
    auto* row = new QHBoxLayout(page);
    row->setContentsMargins(4, 1, 4, 1);
    row->setSpacing(2);
    std::map<int, QButtonGroup*> groups;
    const char* section = nullptr;
    for (const RibbonButtonDef& def : tab.buttons) {
      if (section && std::string(section) != def.section) {
        auto* sep = new QFrame(page);
        sep->setFrameShape(QFrame::VLine);
        sep->setFrameShadow(QFrame::Sunken);
        row->addWidget(sep);
      }
      section = def.section;
      auto* b = new QToolButton(page);
      b->setObjectName(def.name);
      b->setText(def.caption);
      b->setToolTip(def.hint);
      b->setAccessibleName(def.caption);
      b->setAutoRaise(true);
      b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
      b->setIconSize(QSize(20, 20));
      if (*def.icon) b->setIcon(QIcon::fromTheme(def.icon));
      if (def.kind == RibbonKind::SplitButton) b->setPopupMode(QToolButton::MenuButtonPopup);
      if (def.kind == RibbonKind::ToggleButton) {
        b->setCheckable(true);
        b->setChecked(def.down);
        if (def.groupIndex > 0 && !def.allowAllUp) {
          auto*& g = groups[def.groupIndex];
          if (!g) {
            g = new QButtonGroup(page);
            g->setExclusive(true);
          }
          g->addButton(b);
        } else if (def.groupIndex > 0) {
          // A group in which all buttons may be up: pressing one releases the others.
          connect(b, &QToolButton::toggled, this, [this, page, b, gi = def.groupIndex](bool on) {
            if (!on) return;
            for (QToolButton* other : page->findChildren<QToolButton*>())
              if (other != b && other->property("groupIndex").toInt() == gi) other->setChecked(false);
          });
        }
        b->setProperty("groupIndex", def.groupIndex);
      }
      const QString handler = def.handler;
      connect(b, &QToolButton::clicked, this, [this, handler] { RunHandler(handler); });
      controls_[def.name] = b;
      row->addWidget(b);
    }
    row->addStretch(1);
    scroller->setWidget(page);
    PageControl2->addTab(scroller, tab.caption);
  }
  const RibbonButtonDef& ex = exitButton();
  Exit1 = new QPushButton(ex.caption, this);
  Exit1->setObjectName(ex.name);
  Exit1->setToolTip(ex.hint);
  if (*ex.icon) Exit1->setIcon(QIcon::fromTheme(ex.icon));
  connect(Exit1, &QPushButton::clicked, this, [this] { Exit1Click(); });
  PageControl2->setCornerWidget(Exit1, Qt::TopRightCorner);
  PopupMenu1 = new QMenu(this);
  PopupMenu1->setObjectName("PopupMenu1");
  if (QToolButton* open = Control("Open1")) open->setMenu(PopupMenu1);
}

void TForm1::setupPropertyColumn() {
  Panel1 = new QWidget(this);
  Panel1->setObjectName("Panel1");
  auto* lay = new QVBoxLayout(Panel1);
  lay->setContentsMargins(0, 0, 0, 0);
  ScrollBox1 = new QScrollArea(Panel1);
  ScrollBox1->setObjectName("ScrollBox1");
  ScrollBox1->setWidgetResizable(true);
  lay->addWidget(ScrollBox1);
  auto* inner = new QWidget();
  auto* col = new QVBoxLayout(inner);
  col->setContentsMargins(4, 4, 4, 4);

  GroupBox8 = new QGroupBox("Pixel Information", inner);
  GroupBox8->setObjectName("GroupBox8");
  auto* g = new QHBoxLayout(GroupBox8);
  ColorUnderCursor1 = new QFrame(GroupBox8);
  ColorUnderCursor1->setObjectName("ColorUnderCursor1");
  ColorUnderCursor1->setFixedSize(41, 41);
  ColorUnderCursor1->setFrameShape(QFrame::Box);
  ColorUnderCursor1->setAutoFillBackground(true);
  ColorUnderCursor1->setToolTip("Color under cursor");
  ColorUnderCursor1->setAccessibleName("Color under cursor");
  g->addWidget(ColorUnderCursor1);
  auto mk = [&](const char* name, const char* text) {
    auto* l = new QLabel(text, GroupBox8);
    l->setObjectName(name);
    l->setMinimumWidth(90);
    g->addWidget(l);
    return l;
  };
  LabelX1 = mk("LabelX1", "X:");
  LabelY1 = mk("LabelY1", "Y:");
  LabelAlpha1 = mk("LabelAlpha1", "Alpha:");
  LabelOpacity1 = mk("LabelOpacity1", "Opacity:");
  g->addStretch(1);
  col->addWidget(GroupBox8);
  // The brush, palette and layer groups follow here as their commands are built.
  col->addStretch(1);
  ScrollBox1->setWidget(inner);
  setColorUnderCursor(clBtnFace);
}

void TForm1::setupFrames() {
  cxGroupBox5 = new QGroupBox("Frames", this);
  cxGroupBox5->setObjectName("cxGroupBox5");
  auto* lay = new QVBoxLayout(cxGroupBox5);
  lay->setContentsMargins(2, 2, 2, 2);
  ImageMView1 = new TImageMView(cxGroupBox5);
  ImageMView1->setObjectName("ImageMView1");
  ImageMView1->SetImageLoader([](const QString& f, TIEBitmap& b, TIOParams& p) { LoadImageFile(f, b, p); });
  ImageMView1->MIO().SetMultiImageLoader(
      [](const QString& f, std::vector<TIEBitmap>& bmps, std::vector<TIOParams>& params) {
        for (TIEFrame& frame : LoadAllImages(f)) {
          bmps.push_back(std::move(frame.Bitmap));
          params.push_back(std::move(frame.Params));
        }
      });
  ImageMView1->MIO().SetMultiImageSaver(
      [](const QString& f, const std::vector<const TIEBitmap*>& bmps, const std::vector<const TIOParams*>& params) {
        std::vector<TIEFrame> frames;
        frames.reserve(bmps.size());
        for (std::size_t i = 0; i < bmps.size(); ++i) frames.push_back(TIEFrame{*bmps[i], *params[i]});
        SaveAllImages(f, frames);
      });
  lay->addWidget(ImageMView1);
  ImageMView1->SetThumbWidth(125);
  ImageMView1->SetThumbHeight(100);
  ImageMView1->SetTextMargin(0);
  ImageMView1->SetThumbnailsBorderWidth(0);
  ImageMView1->SetGridWidth(1);
  ImageMView1->SetBackground(clBtnFace);
  ImageMView1->SetThumbnailsBackground(clBtnFace);
  ImageMView1->SetThumbnailsBackgroundSelected(clBtnFace);
  PopupMenuImageMView1 = new QMenu(this);
  PopupMenuImageMView1->setObjectName("PopupMenuImageMView1");
  for (const MenuItemDef& item : frameStripMenu()) {
    QAction* a = PopupMenuImageMView1->addAction(item.caption);
    a->setObjectName(item.name);
    const QString handler = item.handler;
    connect(a, &QAction::triggered, this, [this, handler] { RunHandler(handler); });
  }
  ImageMView1->setPopupMenu(PopupMenuImageMView1);
  connect(ImageMView1, &TImageMView::OnImageSelect, this, [this](int idx) { ImageMView1ImageSelect(idx); });

  ImagePopupMenu1 = new QMenu(this);
  ImagePopupMenu1->setObjectName("ImagePopupMenu1");
  for (const MenuItemDef& item : imagePopupMenu()) {
    QAction* a = ImagePopupMenu1->addAction(item.caption);
    a->setObjectName(item.name);
    const QString handler = item.handler;
    connect(a, &QAction::triggered, this, [this, handler] { RunHandler(handler); });
  }
}

void TForm1::setupBottomBar() {
  Panel2 = new QWidget(this);
  Panel2->setObjectName("Panel2");
  Panel2->setFixedHeight(41);
  // White in a light colour scheme, as designed; the scheme's field colour in a dark one, so
  // that the texts on the bar stay readable and the bar follows a change of scheme.
  Panel2->setAutoFillBackground(true);
  Panel2->setBackgroundRole(QPalette::Base);
  Panel2->setForegroundRole(QPalette::Text);
  auto* row = new QHBoxLayout(Panel2);
  row->setContentsMargins(6, 2, 6, 2);
  for (const BarControlDef& def : bottomBar()) {
    const QString handler = def.handler;
    switch (def.kind) {
      case BarControlKind::ToggleSwitch: {
        auto* t = new TToggleSwitch(def.caption, Panel2);
        t->setObjectName(def.name);
        t->setToolTip(def.hint);
        t->SetState(def.on ? tssOn : tssOff);
        connect(t, &QAbstractButton::clicked, this, [this, handler] { RunHandler(handler); });
        row->addWidget(t);
        const QString name = def.name;
        if (name == "Rulers1")
          Rulers1 = t;
        else if (name == "DisplayGrid1")
          DisplayGrid1 = t;
        else if (name == "Fit1")
          Fit1 = t;
        break;
      }
      case BarControlKind::TrackBar: {
        auto* label = new QLabel(def.caption, Panel2);
        row->addWidget(label);
        TrackBarZoom1 = new QSlider(Qt::Horizontal, Panel2);
        TrackBarZoom1->setObjectName(def.name);
        TrackBarZoom1->setAccessibleName(def.caption);
        TrackBarZoom1->setToolTip(def.hint);
        TrackBarZoom1->setRange(def.minimum, def.maximum);
        TrackBarZoom1->setPageStep(def.pageSize);
        TrackBarZoom1->setValue(def.position);
        // 300 wide where the window has room, narrower in a narrow window.
        TrackBarZoom1->setMinimumWidth(80);
        TrackBarZoom1->setMaximumWidth(300);
        label->setBuddy(TrackBarZoom1);
        connect(TrackBarZoom1, &QSlider::valueChanged, this, [this, handler] { RunHandler(handler); });
        row->addWidget(TrackBarZoom1);
        break;
      }
      case BarControlKind::Edit: {
        EditZoom1 = new QLineEdit(def.text, Panel2);
        EditZoom1->setObjectName(def.name);
        EditZoom1->setAccessibleName("Zoom percent");
        EditZoom1->setFixedWidth(60);
        row->addWidget(EditZoom1);
        break;
      }
      case BarControlKind::Button: {
        auto* b = new QToolButton(Panel2);
        b->setObjectName(def.name);
        b->setText(def.caption);
        b->setToolTip(def.hint);
        b->setAccessibleName(def.caption);
        b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        if (*def.icon) b->setIcon(QIcon::fromTheme(def.icon));
        connect(b, &QToolButton::clicked, this, [this, handler] { RunHandler(handler); });
        row->addWidget(b);
        const QString name = def.name;
        if (name == "Undo2")
          Undo2 = b;
        else if (name == "Redo2")
          Redo2 = b;
        else if (name == "Exit2")
          Exit2 = b;
        controls_[def.name] = b;
        break;
      }
    }
  }
  row->addStretch(1);
  // The exit button sits at the right end.
  if (Exit2) {
    row->removeWidget(Exit2);
    row->addWidget(Exit2);
  }
}

QToolButton* TForm1::Control(const QString& name) const {
  auto it = controls_.find(name);
  return it == controls_.end() ? nullptr : it->second;
}

bool TForm1::RunHandler(const QString& name) {
  auto it = handlers_.find(name);
  if (it == handlers_.end()) return false;
  try {
    it->second();
  } catch (const std::exception& e) {
    // What the platform's default handler does with an uncaught error: show its message.
    services_.showException(QString::fromUtf8(e.what()));
  }
  return true;
}

void TForm1::registerHandlers() {
  handlers_ = {
      {"Exit1Click", [this] { Exit1Click(); }},
      {"ToggleSwitch1Click", [this] { ToggleSwitch1Click(); }},
      {"DisplayGrid1Click", [this] { DisplayGrid1Click(); }},
      {"Fit1Click", [this] { Fit1Click(); }},
      {"TrackBarZoom1Change", [this] { TrackBarZoom1Change(); }},
      {"AddFrame1Click", [this] { AddFrame1Click(); }},
      {"RemoveFrame1Click", [this] { RemoveFrame1Click(); }},
      {"Undo1Click", [this] { Undo1Click(); }},
      {"Redo1Click", [this] { Redo1Click(); }},
  };
  registerDocumentHandlers();
  registerImageOpHandlers();
  registerClosingHandlers();
  registerLayerFileHandlers();
}

// ---- start and end ----

void TForm1::FormCreate() {
  APolylineWidthChanging = false;
  ImageMView1->SetModernStyling(false, 0, 0, true);
  // The settings file lives in the user's configuration folder.
  const QString appData = services_.localAppDataFolder();
  AIniFilename = appData + "Velmora/Daubery/" + "Daubery.ini";
  QDir().mkpath(appData + "Velmora/Daubery");
  AMostRecentFiles.clear();
  PageControl2->setCurrentIndex(0);
  // Window placement and recent files are read here once the settings file is built.
  // The stamp image and the colour palettes of the brush group are set up here with that group.
  ScrollBox1->ensureVisible(0, 0);
  UpdateCommandStates();
}

void TForm1::FormActivate() {
  // The shape lists and text-layer choices are reset here once the layer panels exist.
  UpdateUndo();
  UpdateCommandStates();
}

void TForm1::FormDestroy() {
  // The settings file is written here once it is built.
  AMostRecentFiles.clear();
}

// FormActivate runs when the window becomes the program's active window: at start and when one of
// the program's own dialogs or menus gives the focus back, not when the user returns from another
// program.
bool TForm1::event(QEvent* e) {
  if (e->type() == QEvent::WindowActivate && created_ && (!activatedOnce_ || lostToOwnWindow_)) {
    activatedOnce_ = true;
    lostToOwnWindow_ = false;
    FormActivate();
  } else if (e->type() == QEvent::WindowDeactivate) {
    QTimer::singleShot(0, this, [this] {
      QWidget* now = QApplication::activeWindow();
      lostToOwnWindow_ = now != nullptr && now != this;
    });
  }
  return QMainWindow::event(e);
}

void TForm1::showEvent(QShowEvent* e) {
  QMainWindow::showEvent(e);
  if (!columnsArranged_) {
    columnsArranged_ = true;
    ArrangeColumns();
  }
  // Also where the window manager does not activate the window at start.
  if (!activatedOnce_ && created_) {
    activatedOnce_ = true;
    FormActivate();
  }
}

void TForm1::closeEvent(QCloseEvent* e) {
  bool canClose = true;
  try {
    FormCloseQuery(canClose);
  } catch (const std::exception& ex) {
    // Whatever went wrong, the window stays open rather than losing unsaved pages.
    services_.showException(QString::fromUtf8(ex.what()));
    canClose = false;
  }
  if (canClose)
    e->accept();
  else
    e->ignore();
}

void TForm1::Exit1Click() { close(); }

// Window-system commands (maximise, restore, minimise, move, size) re-zoom every page.
void TForm1::changeEvent(QEvent* e) {
  QMainWindow::changeEvent(e);
  if (e->type() == QEvent::WindowStateChange && created_) WMSysCommand();
}

void TForm1::moveEvent(QMoveEvent* e) {
  QMainWindow::moveEvent(e);
  if (e->spontaneous() && created_) WMSysCommand();
}

void TForm1::resizeEvent(QResizeEvent* e) {
  QMainWindow::resizeEvent(e);
  if (e->spontaneous() && created_) WMSysCommand();
}

void TForm1::WMSysCommand() {
  for (int i = 0; i < PageCount(); ++i) {
    TImageView* v = ViewOfPage(i);
    if (!v) continue;
    if (Fit1->State() == tssOn) {
      const double z = v->GetIdealZoom();
      v->SetZoom(z - z * 0.025);
    } else {
      v->SetZoom(100);
    }
    v->viewport()->update();
  }
}

// ---- pages ----

int TForm1::PageCount() const { return PageControl1->count(); }

TImageView* TForm1::ViewOfPage(int i) const {
  QWidget* page = PageControl1->widget(i);
  if (!page || !page->layout() || page->layout()->count() == 0) return nullptr;
  return qobject_cast<TImageView*>(page->layout()->itemAt(0)->widget());
}

TImageView* TForm1::ActiveView() {
  ImageView = PageControl1->currentIndex() >= 0 ? ViewOfPage(PageControl1->currentIndex()) : nullptr;
  return ImageView;
}

void TForm1::SetActivePageIndex(int i) {
  programmaticPageChange_ = true;
  PageControl1->setCurrentIndex(i);
  programmaticPageChange_ = false;
}

void TForm1::NewDocumentPage() {
  auto* sheet = new QWidget();
  sheet->setObjectName(QString("TabSheet%1").arg(PageCount() + 100));
  auto* lay = new QVBoxLayout(sheet);
  lay->setContentsMargins(0, 0, 0, 0);
  auto* view = new TImageView(sheet);
  lay->addWidget(view);
  programmaticPageChange_ = true;
  const int idx = PageControl1->addTab(sheet, QString());
  PageControl1->setCurrentIndex(idx);
  programmaticPageChange_ = false;
  TabSheet = sheet;
  ImageView = view;

  view->setCursor(Qt::CrossCursor);
  view->viewport()->setCursor(Qt::CrossCursor);
  view->AutoCursors = true;
  view->SetShowRulers(Rulers1->State() == tssOn ? (rdHorizontal | rdVertical) : 0);
  view->Proc().SetUndoLimit(99);
  view->Proc().AutoUndo = false;
  // The canvas's surroundings: white in a light colour scheme, as designed, and the scheme's
  // field colour in a dark one.
  view->SetBackground(clWindow);
  view->setVisible(true);
  view->SetDisplayGridKind(DisplayGrid1->State() == tssOn ? iedgPixelGrid : iedgNone);
  view->SetChessboardStyle(8, Qt::SolidPattern, clNone, clNone);
  view->IO().Params.BMP_HandleTransparency = true;
  view->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(view, &QWidget::customContextMenuRequested, this,
          [this, view](const QPoint& p) { ImagePopupMenu1->popup(view->mapToGlobal(p)); });
  view->MouseInteractGeneral = 0;
  view->SetGestures(false, true);
  view->SetCenter(true);
  view->SetZoomFilter(rfNone);
  view->DelayZoomFilter = false;
  if (TIELayer* bg = view->Layers(0)) {
    bg->VisibleBox = true;
    bg->Selectable = true;
    bg->Locked = false;
  }
  // Set here with the subsystems that use them: the layer list and the layer options, selection
  // options, layer rotation filter, fast layer drawing and layer grips, and the brush stamp.
  wireView(view);
}

void TForm1::wireView(TImageView* view) {
  connect(view, &TImageView::OnViewChange, this, [this] { DocViewViewChange(); });
  connect(view, &TImageView::OnImageChange, this, [this] { DocViewImageChange(); });
  connect(view, &TImageView::OnKeyUp, this, [this] { DocViewKeyUp(); });
  connect(view, &TImageView::OnMouseDown, this, [this] { DocViewMouseDown(); });
  connect(view, &TImageView::OnMouseUp, this, [this] { DocViewMouseUp(); });
  connect(view, &TImageView::OnMeasure, this, [this](int layer) { DocViewMeasure(layer); });
  connect(view, &TImageView::OnMouseMove, this,
          [this](Qt::KeyboardModifiers s, int x, int y) { DocViewMouseMove(s, x, y); });
  connect(view, &TImageView::OnSelectionChange, this, [this] { DocViewSelectionChange(); });
  connect(view, &TImageView::OnDrawLayerBox, this, [](QPainter* canvas, int, const QRect& box) {
    canvas->setPen(QPen(Qt::green, 1, Qt::SolidLine));
    canvas->setCompositionMode(QPainter::CompositionMode_SourceOver);
    canvas->setBrush(Qt::NoBrush);
    // One pixel outside the layer on every side.
    canvas->drawRect(QRect(QPoint(box.left() - 1, box.top() - 1), QPoint(box.right() + 1, box.bottom() + 1)));
  });
  connect(view, &TImageView::OnUserInteraction, this,
          [this](int event, TColor c) { DocViewUserInteraction(event, c); });
}

void TForm1::PageControl1Change() {
  const int idx = PageControl1->currentIndex();
  if (idx < ImageMView1->ImageCount()) ImageMView1->SetSelectedImage(idx);
  if (idx < 0) return;
  TImageView* v = ActiveView();
  if (!v) return;
  v->IEBitmap()->Modified = v->Proc().CanUndo();
  v->SetShowRulers(Rulers1->State() == tssOn ? (rdHorizontal | rdVertical) : 0);
  v->SetDisplayGridKind(DisplayGrid1->State() == tssOn ? iedgPixelGrid : iedgNone);
  if (Fit1->State() == tssOn)
    v->Fit(true);
  else
    v->SetZoom(100);
  QToolButton* brush = Control("BrushTool1");
  if (brush && brush->isChecked()) {
    v->MouseInteractGeneral = miBrushTool;
    v->BrushTool.Enabled = true;
    v->CloneTool.Enabled = false;
    v->CropTool.Enabled = false;
  } else {
    v->MouseInteractGeneral = 0;
    v->BrushTool.Enabled = false;
    v->CloneTool.Enabled = false;
    v->CropTool.Enabled = false;
  }
  UpdateStatusBar();
}

// ---- bottom bar ----

void TForm1::ToggleSwitch1Click() {
  if (!ActiveView()) return;
  const int dirs = Rulers1->State() == tssOn ? (rdHorizontal | rdVertical) : 0;
  for (int i = 0; i < PageCount(); ++i)
    if (TImageView* v = ViewOfPage(i)) v->SetShowRulers(dirs);
}

void TForm1::DisplayGrid1Click() {
  if (!ActiveView()) return;
  const TIEDisplayGridKind k = DisplayGrid1->State() == tssOn ? iedgPixelGrid : iedgNone;
  for (int i = 0; i < PageCount(); ++i)
    if (TImageView* v = ViewOfPage(i)) v->SetDisplayGridKind(k);
}

void TForm1::Fit1Click() {
  TImageView* v = ActiveView();
  if (!v) return;
  if (Fit1->State() == tssOn)
    v->Fit(true);
  else
    v->SetZoom(100);
}

void TForm1::TrackBarZoom1Change() {
  TImageView* v = ActiveView();
  if (!v) return;
  v->SetZoom(TrackBarZoom1->value());
  EditZoom1->setText(QString::number(TrackBarZoom1->value()));
}

// ---- document-view events ----

void TForm1::DocViewViewChange() {
  TImageView* v = ImageView;
  if (!v) return;
  const QSignalBlocker block(TrackBarZoom1);
  // Rounded half to even. The track bar's own handler does not run, so the view keeps a zoom
  // between whole percents.
  TrackBarZoom1->setValue(int(std::nearbyint(v->Zoom())));
  EditZoom1->setText(QString::number(TrackBarZoom1->value()));
  // The status bar's zoom follows every zoom, by the wheel and the keys as well.
  updateZoomPanel(*v);
}

void TForm1::DocViewSelectionChange() { UpdateStatusBar(); }

void TForm1::DocViewKeyUp() {
  UpdateCommandStates();
  UpdateSelectedFrame();
}

void TForm1::DocViewMouseDown() {
  UpdateCommandStates();
  UpdateUndo();
}

void TForm1::DocViewMouseUp() {}

void TForm1::DocViewMeasure(int) {
  // Measure layers get their colours here once line and text layers exist.
}

void TForm1::DocViewUserInteraction(int, TColor) {
  // The colour picker reports to the brush colour swatch of the brush group.
}

void TForm1::DocViewImageChange() {
  QToolButton* crop = Control("CropTools1");
  if (crop && crop->isChecked()) {
    UpdateSelectedFrameText();
    UpdatePageCaptions();
    UpdateSelectedFrame();
    UpdateStatusBar();
  }
  QToolButton* brush = Control("BrushTool1");
  QToolButton* fill = Control("FloodFillTool1");
  if ((brush && brush->isChecked()) || (fill && fill->isChecked())) {
    UpdateSelectedFrameText();
    UpdateSelectedFrame();
  }
  // The brush settings are re-applied here (ControlChange) once the brush group exists.
  UpdateCommandStates();
}

}  // namespace daubery
