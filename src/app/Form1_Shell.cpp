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
#include <QLocale>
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
#include "app/Form1BottomBar.h"
#include "app/Form1Documents.h"
#include "app/Form1Frames.h"
#include "app/Form1LayerPanels.h"
#include "app/Form1Layers.h"
#include "app/Form1PropertyColumn.h"
#include "app/Form1Shell.h"
#include "app/Form1StatusBar.h"
#include "app/Form1Tools.h"
#include "app/RibbonIcons.h"
#include "app/RibbonLayout.h"
#include "imaging/codecs/Codec.h"
#include "platform/Services.h"
#include "widgets/ImageMView.h"
#include "widgets/ImageView.h"
#include "widgets/controls/AccessibleButtons.h"
#include "widgets/controls/ToggleSwitch.h"

namespace daubery {

using namespace ie;

TForm1::TForm1(Services& services, QWidget* parent)
    : QMainWindow(parent),
      services_(services),
      shell_(std::make_unique<TShellControls>()),
      props_(std::make_unique<TPropertyControls>()),
      frames_(std::make_unique<TFrameControls>()),
      docs_(std::make_unique<TDocumentControls>()),
      bar_(std::make_unique<TBottomBarControls>()),
      status_(std::make_unique<TStatusBarControls>()),
      tools_(std::make_unique<TToolControls>()) {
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
  // Before any button exists: a mode button pressed by a screen reader runs its handler.
  InstallAccessibleButtons();
  setObjectName("Form1");
  setWindowTitle(tr("Daubery"));
  resize(1511, 795);
  auto* central = new QWidget(this);
  auto* outer = new QVBoxLayout(central);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(0);
  setCentralWidget(central);

  setupRibbon();
  outer->addWidget(Shell().PageControl2);

  // The property column, the frame strip and the pages side by side; the user may move the
  // borders or fold a column away, and a narrow window starts with narrower columns.
  Shell().Splitter1 = new QSplitter(Qt::Horizontal, central);
  Shell().Splitter1->setObjectName("Splitter1");
  Shell().Splitter1->setHandleWidth(4);
  auto* middle = Shell().Splitter1;
  setupPropertyColumn();
  middle->addWidget(Props().Panel1);
  setupFrames();
  middle->addWidget(Frames().cxGroupBox5);
  Docs().PageControl1 = new QTabWidget(central);
  Docs().PageControl1->setObjectName("PageControl1");
  Docs().PageControl1->setAccessibleName(tr("Documents"));
  Docs().PageControl1->setDocumentMode(true);
  Docs().PageControl1->setUsesScrollButtons(true);
  connect(Docs().PageControl1, &QTabWidget::currentChanged, this, [this](int) {
    if (!programmaticPageChange_) PageControl1Change();
  });
  middle->addWidget(Docs().PageControl1);
  middle->setStretchFactor(0, 0);
  middle->setStretchFactor(1, 0);
  middle->setStretchFactor(2, 1);
  middle->setCollapsible(2, false);
  outer->addWidget(middle, 1);

  setupBottomBar();
  outer->addWidget(Bar().Panel2);
  setupStatusBar();
  setupLayers();
  setupDocuments();
  setupClosing();
  setupTools();
  setupLayerPanels();
  setupLayerList();
}

QString TForm1::RibbonTabText(const QString& caption, QString& taken) {
  for (int i = 0; i < caption.size(); ++i) {
    const QChar c = caption[i].toLower();
    if (!c.isLetterOrNumber() || taken.contains(c)) continue;
    taken += c;
    return caption.left(i) + '&' + caption.mid(i);
  }
  return caption;
}

void TForm1::setupRibbon() {
  Shell().PageControl2 = new QTabWidget(this);
  Shell().PageControl2->setObjectName("PageControl2");
  Shell().PageControl2->setAccessibleName(tr("Commands"));
  Shell().PageControl2->setFixedHeight(63 + 26);
  QString mnemonics;  // the letters the tabs took so far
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
      // Over the accessibility bus as by a click: toggled with its handler, a split button pressed.
      QToolButton* b = new TCommandButton(page);
      b->setObjectName(def.name);
      b->setText(RibbonText(def.caption));
      b->setToolTip(RibbonText(def.hint));
      b->setAccessibleName(RibbonText(def.caption));
      b->setAutoRaise(true);
      b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
      b->setIconSize(QSize(20, 20));
      b->setIcon(RibbonIcon(def.name, def.icon));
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
      bindClick(b, def.handler);
      Shell().Buttons[def.name] = b;
      row->addWidget(b);
    }
    row->addStretch(1);
    scroller->setWidget(page);
    Shell().PageControl2->addTab(scroller, RibbonTabText(RibbonText(tab.caption), mnemonics));
  }
  const RibbonButtonDef& ex = exitButton();
  Shell().Exit1 = new QPushButton(RibbonText(ex.caption), this);
  Shell().Exit1->setObjectName(ex.name);
  Shell().Exit1->setToolTip(RibbonText(ex.hint));
  Shell().Exit1->setIcon(RibbonIcon(ex.name, ex.icon));
  bindClick(Shell().Exit1, ex.handler);
  Shell().PageControl2->setCornerWidget(Shell().Exit1, Qt::TopRightCorner);
  Docs().PopupMenu1 = new QMenu(this);
  Docs().PopupMenu1->setObjectName("PopupMenu1");
  if (QToolButton* open = Control("Open1")) open->setMenu(Docs().PopupMenu1);
}

void TForm1::setupPropertyColumn() {
  Props().Panel1 = new QWidget(this);
  Props().Panel1->setObjectName("Panel1");
  auto* lay = new QVBoxLayout(Props().Panel1);
  lay->setContentsMargins(0, 0, 0, 0);
  Props().ScrollBox1 = new QScrollArea(Props().Panel1);
  Props().ScrollBox1->setObjectName("ScrollBox1");
  Props().ScrollBox1->setWidgetResizable(true);
  lay->addWidget(Props().ScrollBox1);
  auto* inner = new QWidget();
  auto* col = new QVBoxLayout(inner);
  col->setContentsMargins(4, 4, 4, 4);

  Props().GroupBox8 = new QGroupBox(tr("Pixel Information"), inner);
  Props().GroupBox8->setObjectName("GroupBox8");
  auto* g = new QHBoxLayout(Props().GroupBox8);
  Props().ColorUnderCursor1 = new QFrame(Props().GroupBox8);
  Props().ColorUnderCursor1->setObjectName("ColorUnderCursor1");
  Props().ColorUnderCursor1->setFixedSize(41, 41);
  Props().ColorUnderCursor1->setFrameShape(QFrame::Box);
  Props().ColorUnderCursor1->setAutoFillBackground(true);
  Props().ColorUnderCursor1->setToolTip(tr("Color under cursor"));
  Props().ColorUnderCursor1->setAccessibleName(tr("Color under cursor"));
  g->addWidget(Props().ColorUnderCursor1);
  auto mk = [&](const char* name, const QString& text) {
    auto* l = new QLabel(text, Props().GroupBox8);
    l->setObjectName(name);
    l->setMinimumWidth(90);
    g->addWidget(l);
    return l;
  };
  Props().LabelX1 = mk("LabelX1", tr("X:"));
  Props().LabelY1 = mk("LabelY1", tr("Y:"));
  Props().LabelAlpha1 = mk("LabelAlpha1", tr("Alpha:"));
  Props().LabelOpacity1 = mk("LabelOpacity1", tr("Opacity:"));
  g->addStretch(1);
  col->addWidget(Props().GroupBox8);
  // The brush, palette and layer groups follow here as their commands are built.
  col->addStretch(1);
  Props().ScrollBox1->setWidget(inner);
  setColorUnderCursor(clBtnFace);
}

void TForm1::setupFrames() {
  Frames().cxGroupBox5 = new QGroupBox(tr("Frames"), this);
  Frames().cxGroupBox5->setObjectName("cxGroupBox5");
  auto* lay = new QVBoxLayout(Frames().cxGroupBox5);
  lay->setContentsMargins(2, 2, 2, 2);
  Frames().ImageMView1 = new TImageMView(Frames().cxGroupBox5);
  Frames().ImageMView1->setObjectName("ImageMView1");
  Frames().ImageMView1->SetImageLoader([](const QString& f, TIEBitmap& b, TIOParams& p) { LoadImageFile(f, b, p); });
  // A frame dragged out carries its page's file while the page is unchanged.
  Frames().ImageMView1->SetFrameModifiedQuery([this](int i) { return pageModified(i); });
  Frames().ImageMView1->MIO().SetMultiImageLoader(
      [](const QString& f, std::vector<TIEBitmap>& bmps, std::vector<TIOParams>& params) {
        for (TIEFrame& frame : LoadAllImages(f)) {
          bmps.push_back(std::move(frame.Bitmap));
          params.push_back(std::move(frame.Params));
        }
      });
  Frames().ImageMView1->MIO().SetMultiImageSaver(
      [](const QString& f, const std::vector<const TIEBitmap*>& bmps, const std::vector<const TIOParams*>& params) {
        std::vector<TIEFrame> frames;
        frames.reserve(bmps.size());
        for (std::size_t i = 0; i < bmps.size(); ++i) frames.push_back(TIEFrame{*bmps[i], *params[i]});
        SaveAllImages(f, frames);
      });
  lay->addWidget(Frames().ImageMView1);
  Frames().ImageMView1->SetThumbWidth(125);
  Frames().ImageMView1->SetThumbHeight(100);
  Frames().ImageMView1->SetTextMargin(0);
  Frames().ImageMView1->SetThumbnailsBorderWidth(0);
  Frames().ImageMView1->SetGridWidth(1);
  Frames().ImageMView1->SetBackground(clBtnFace);
  Frames().ImageMView1->SetThumbnailsBackground(clBtnFace);
  Frames().ImageMView1->SetThumbnailsBackgroundSelected(clBtnFace);
  Frames().PopupMenuImageMView1 = new QMenu(this);
  Frames().PopupMenuImageMView1->setObjectName("PopupMenuImageMView1");
  for (const MenuItemDef& item : frameStripMenu()) {
    QAction* a = Frames().PopupMenuImageMView1->addAction(RibbonText(item.caption));
    a->setObjectName(item.name);
    bindTrigger(a, item.handler);
  }
  Frames().ImageMView1->setPopupMenu(Frames().PopupMenuImageMView1);
  connect(Frames().ImageMView1, &TImageMView::OnImageSelect, this, [this](int idx) { ImageMView1ImageSelect(idx); });

  Docs().ImagePopupMenu1 = new QMenu(this);
  Docs().ImagePopupMenu1->setObjectName("ImagePopupMenu1");
  for (const MenuItemDef& item : imagePopupMenu()) {
    QAction* a = Docs().ImagePopupMenu1->addAction(RibbonText(item.caption));
    a->setObjectName(item.name);
    bindTrigger(a, item.handler);
  }
}

void TForm1::setupBottomBar() {
  Bar().Panel2 = new QWidget(this);
  Bar().Panel2->setObjectName("Panel2");
  Bar().Panel2->setFixedHeight(41);
  // White in a light colour scheme, as designed; the scheme's field colour in a dark one, so
  // that the texts on the bar stay readable and the bar follows a change of scheme.
  Bar().Panel2->setAutoFillBackground(true);
  Bar().Panel2->setBackgroundRole(QPalette::Base);
  Bar().Panel2->setForegroundRole(QPalette::Text);
  auto* row = new QHBoxLayout(Bar().Panel2);
  row->setContentsMargins(6, 2, 6, 2);
  for (const BarControlDef& def : bottomBar()) {
    switch (def.kind) {
      case BarControlKind::ToggleSwitch: {
        auto* t = new TToggleSwitch(RibbonText(def.caption), Bar().Panel2);
        t->setObjectName(def.name);
        t->setToolTip(RibbonText(def.hint));
        t->SetState(def.on ? tssOn : tssOff);
        bindClick(t, def.handler);
        row->addWidget(t);
        const QString name = def.name;
        if (name == "Rulers1")
          Bar().Rulers1 = t;
        else if (name == "DisplayGrid1")
          Bar().DisplayGrid1 = t;
        else if (name == "Fit1")
          Bar().Fit1 = t;
        break;
      }
      case BarControlKind::TrackBar: {
        auto* label = new QLabel(RibbonText(def.caption), Bar().Panel2);
        row->addWidget(label);
        Bar().TrackBarZoom1 = new QSlider(Qt::Horizontal, Bar().Panel2);
        Bar().TrackBarZoom1->setObjectName(def.name);
        Bar().TrackBarZoom1->setAccessibleName(RibbonText(def.caption));
        Bar().TrackBarZoom1->setToolTip(RibbonText(def.hint));
        Bar().TrackBarZoom1->setRange(def.minimum, def.maximum);
        Bar().TrackBarZoom1->setPageStep(def.pageSize);
        Bar().TrackBarZoom1->setValue(def.position);
        // 300 wide where the window has room, narrower in a narrow window.
        Bar().TrackBarZoom1->setMinimumWidth(80);
        Bar().TrackBarZoom1->setMaximumWidth(300);
        label->setBuddy(Bar().TrackBarZoom1);
        if (def.handler.bound())
          connect(Bar().TrackBarZoom1, &QSlider::valueChanged, this, [this, m = def.handler.method] { Invoke(m); });
        row->addWidget(Bar().TrackBarZoom1);
        break;
      }
      case BarControlKind::Edit: {
        Bar().EditZoom1 = new QLineEdit(def.text, Bar().Panel2);
        Bar().EditZoom1->setObjectName(def.name);
        Bar().EditZoom1->setAccessibleName(tr("Zoom percent"));
        Bar().EditZoom1->setFixedWidth(60);
        // Enter zooms the active view to the percent typed.
        connect(Bar().EditZoom1, &QLineEdit::returnPressed, this, [this] { Invoke(&TForm1::EditZoom1Enter); });
        row->addWidget(Bar().EditZoom1);
        break;
      }
      case BarControlKind::Button: {
        auto* b = new QToolButton(Bar().Panel2);
        b->setObjectName(def.name);
        b->setText(RibbonText(def.caption));
        b->setToolTip(RibbonText(def.hint));
        b->setAccessibleName(RibbonText(def.caption));
        b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        b->setIcon(RibbonIcon(def.name, def.icon));
        bindClick(b, def.handler);
        row->addWidget(b);
        const QString name = def.name;
        if (name == "Undo2")
          Bar().Undo2 = b;
        else if (name == "Redo2")
          Bar().Redo2 = b;
        else if (name == "Exit2")
          Bar().Exit2 = b;
        Shell().Buttons[def.name] = b;
        break;
      }
    }
  }
  row->addStretch(1);
  // The exit button sits at the right end.
  if (Bar().Exit2) {
    row->removeWidget(Bar().Exit2);
    row->addWidget(Bar().Exit2);
  }
}

QToolButton* TForm1::Control(const QString& name) const {
  auto it = Shell().Buttons.find(name);
  return it == Shell().Buttons.end() ? nullptr : it->second;
}

// ---- handlers ----

void TForm1::Invoke(TForm1Handler handler) {
  if (!handler) return;
  if (HandlerFilter && !HandlerFilter(handler)) return;
  try {
    (this->*handler)();
  } catch (const std::exception& e) {
    // What the platform's default handler does with an uncaught error: show its message.
    services_.showException(QString::fromUtf8(e.what()));
  }
}

void TForm1::bindClick(QAbstractButton* b, const HandlerRef& h) {
  if (h.bound()) connect(b, &QAbstractButton::clicked, this, [this, m = h.method] { Invoke(m); });
}

void TForm1::bindTrigger(QAction* a, const HandlerRef& h) {
  if (h.bound()) connect(a, &QAction::triggered, this, [this, m = h.method] { Invoke(m); });
}

namespace {
// The built handler of this name from the window's tables, or nullptr.
TForm1Handler tableHandler(const QString& name) {
  for (const BoundControl& c : boundControls())
    if (c.handler.bound() && name == QLatin1String(c.handler.name)) return c.handler.method;
  return nullptr;
}
}  // namespace

bool TForm1::RunHandler(const QString& name) {
  const TForm1Handler m = tableHandler(name);
  if (!m) return false;
  Invoke(m);
  return true;
}

bool TForm1::HasHandler(const QString& name) const { return tableHandler(name) != nullptr; }

// ---- start and end ----

void TForm1::FormCreate() {
  APolylineWidthChanging = false;
  Frames().ImageMView1->SetModernStyling(false, 0, 0, true);
  // The settings file lives in the user's configuration folder.
  const QString appData = GetLocalAppDataFolder();
  AIniFilename = appData + "Velmora/Daubery/" + "Daubery.ini";
  QDir().mkpath(appData + "Velmora/Daubery");
  AMostRecentFiles.clear();
  Shell().PageControl2->setCurrentIndex(0);
  LoadSettings(AIniFilename);
  // The stamp image and the colour palettes of the brush group are set up here with that group.
  Props().ScrollBox1->ensureVisible(0, 0);
  UpdateCommandStates();
  setupRecovery();
}

void TForm1::FormActivate() {
  ResetLayerPanelLists();
  UpdateUndo();
  UpdateCommandStates();
}

void TForm1::FormDestroy() {
  endRecovery();
  // Without a settings folder (start-up stopped before it was known) there is nothing to write.
  if (!AIniFilename.isEmpty()) {
    try {
      SaveSettings(AIniFilename);
    } catch (const std::exception& e) {
      services_.showException(QString::fromUtf8(e.what()));
    }
  }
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
  followScreen();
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
    if (Bar().Fit1->State() == tssOn) {
      const double z = v->GetIdealZoom();
      v->SetZoom(z - z * 0.025);
    } else {
      v->SetZoom(100);
    }
    v->viewport()->update();
  }
}

// ---- pages ----

int TForm1::PageCount() const { return Docs().PageControl1->count(); }

TImageView* ViewOnPage(QTabWidget* pages, int i) {
  QWidget* page = pages && i >= 0 ? pages->widget(i) : nullptr;
  if (!page || !page->layout() || page->layout()->count() == 0) return nullptr;
  return qobject_cast<TImageView*>(page->layout()->itemAt(0)->widget());
}

TImageView* TForm1::ViewOfPage(int i) const { return ViewOnPage(Docs().PageControl1, i); }

TImageView* TForm1::ActiveView() {
  ImageView = Docs().PageControl1->currentIndex() >= 0 ? ViewOfPage(Docs().PageControl1->currentIndex()) : nullptr;
  return ImageView;
}

void TForm1::SetActivePageIndex(int i) {
  programmaticPageChange_ = true;
  Docs().PageControl1->setCurrentIndex(i);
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
  const int idx = Docs().PageControl1->addTab(sheet, QString());
  Docs().PageControl1->setCurrentIndex(idx);
  programmaticPageChange_ = false;
  TabSheet = sheet;
  ImageView = view;

  view->setCursor(Qt::CrossCursor);
  view->viewport()->setCursor(Qt::CrossCursor);
  view->AutoCursors = true;
  applyScreenProfile(*view);
  view->SetShowRulers(Bar().Rulers1->State() == tssOn ? (rdHorizontal | rdVertical) : 0);
  view->Proc().SetUndoLimit(99);
  view->Proc().AutoUndo = false;
  // The canvas's surroundings: white in a light colour scheme, as designed, and the scheme's
  // field colour in a dark one.
  view->SetBackground(clWindow);
  view->setVisible(true);
  view->SetDisplayGridKind(Bar().DisplayGrid1->State() == tssOn ? iedgPixelGrid : iedgNone);
  view->SetChessboardStyle(8, Qt::SolidPattern, clNone, clNone);
  view->IO().Params.BMP_HandleTransparency = true;
  view->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(view, &QWidget::customContextMenuRequested, this,
          [this, view](const QPoint& p) { Docs().ImagePopupMenu1->popup(view->mapToGlobal(p)); });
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
  setPageStamp(*view, clWhite);
  attachLayerList(view);
  setPageLayerOptions(*view);
  wireView(view);
  // Nothing of the new page lies under the pointer yet.
  resetPixelInformation();
}

void TForm1::wireView(TImageView* view) {
  connect(view, &TImageView::OnViewChange, this, [this] { DocViewViewChange(); });
  connect(view, &TImageView::OnImageChange, this, [this] { DocViewImageChange(); });
  connect(view, &TImageView::OnKeyUp, this, [this] { DocViewKeyUp(); });
  connect(view, &TImageView::OnMouseDown, this, [this] { DocViewMouseDown(); });
  connect(view, &TImageView::OnMouseUp, this, [this] { DocViewMouseUp(); });
  connect(view, &TImageView::OnMeasure, this, [this](int layer) { DocViewMeasure(layer); });
  connect(view, &TImageView::OnMeasuring, this, [this](double length) { DocViewMeasuring(length); });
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
  wireLayerEvents(view);
}

void TForm1::PageControl1Change() {
  const int idx = Docs().PageControl1->currentIndex();
  if (idx < Frames().ImageMView1->ImageCount()) Frames().ImageMView1->SetSelectedImage(idx);
  if (idx < 0) return;
  TImageView* v = ActiveView();
  if (!v) return;
  v->IEBitmap()->Modified = unsavedUndoSteps(*v);
  v->SetShowRulers(Bar().Rulers1->State() == tssOn ? (rdHorizontal | rdVertical) : 0);
  v->SetDisplayGridKind(Bar().DisplayGrid1->State() == tssOn ? iedgPixelGrid : iedgNone);
  if (Bar().Fit1->State() == tssOn)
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
  resetPixelInformation();
  UpdateUndo();
  UpdateCommandStates();
  UpdateStatusBar();
  DocViewViewChange();  // the zoom bar shows this page's zoom, changed or not
}

// ---- bottom bar ----

void TForm1::ToggleSwitch1Click() {
  if (!ActiveView()) return;
  const int dirs = Bar().Rulers1->State() == tssOn ? (rdHorizontal | rdVertical) : 0;
  for (int i = 0; i < PageCount(); ++i)
    if (TImageView* v = ViewOfPage(i)) v->SetShowRulers(dirs);
}

void TForm1::DisplayGrid1Click() {
  if (!ActiveView()) return;
  const TIEDisplayGridKind k = Bar().DisplayGrid1->State() == tssOn ? iedgPixelGrid : iedgNone;
  for (int i = 0; i < PageCount(); ++i)
    if (TImageView* v = ViewOfPage(i)) v->SetDisplayGridKind(k);
}

void TForm1::Fit1Click() {
  TImageView* v = ActiveView();
  if (!v) return;
  if (Bar().Fit1->State() == tssOn)
    v->Fit(true);
  else
    v->SetZoom(100);
}

void TForm1::TrackBarZoom1Change() {
  TImageView* v = ActiveView();
  if (!v) return;
  v->SetZoom(Bar().TrackBarZoom1->value());
  Bar().EditZoom1->setText(QString::number(Bar().TrackBarZoom1->value()));
}

void TForm1::EditZoom1Enter() {
  TImageView* v = ActiveView();
  QString text = Bar().EditZoom1->text().trimmed();
  if (text.endsWith('%')) text.chop(1);
  bool ok = false;
  const double z = QLocale().toDouble(text.trimmed(), &ok);
  const double typed = ok ? z : text.trimmed().toDouble(&ok);
  if (!v || !ok || typed <= 0) {
    // Not a zoom: the box shows the view's zoom again.
    Bar().EditZoom1->setText(QString::number(Bar().TrackBarZoom1->value()));
    return;
  }
  Bar().Fit1->SetState(tssOff);
  v->SetZoom(std::min(typed, double(Bar().TrackBarZoom1->maximum())));
  DocViewViewChange();
}

// ---- document-view events ----

void TForm1::DocViewViewChange() {
  TImageView* v = ActiveView();
  if (!v) return;
  const QSignalBlocker block(Bar().TrackBarZoom1);
  // Rounded half to even. The track bar's own handler does not run, so the view keeps a zoom
  // between whole percents.
  Bar().TrackBarZoom1->setValue(int(std::nearbyint(v->Zoom())));
  Bar().EditZoom1->setText(QString::number(Bar().TrackBarZoom1->value()));
  // The status bar's zoom follows every zoom, by the wheel and the keys as well.
  updateZoomPanel(*v);
}

void TForm1::DocViewSelectionChange() {
  UpdateStatusBar();
  // "Crop" follows the selection at once, not at the pointer's next move.
  UpdateCommandStates();
}

void TForm1::DocViewKeyUp() {
  UpdateCommandStates();
  UpdateSelectedFrame();
}

void TForm1::DocViewMouseDown() {
  UpdateCommandStates();
  UpdateUndo();
}

void TForm1::DocViewMouseUp() {}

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
  ControlChange();
  UpdateCommandStates();
}

}  // namespace daubery
