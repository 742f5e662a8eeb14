/*
 * Shows an original and a result view side by side and changes the size of the result, either by
 * scaling the pixels or by changing the canvas; a TResizeKind selects which. LoadFrom() fills both
 * views, with a reduced copy when the image is large, and Preview() then works on the result view
 * and records each change as a step. Apply writes the result to the document, replaying the steps
 * on the full image when the views hold a reduced one. Undo information lives in three places that
 * must move together: the result view's snapshots, history_ with the matching sizes and steps, and
 * appliedSnapshots_, which counts the entries put on the document's undo list.
 */
#include "dialogs/ResampleDialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <cmath>

#include "colors/Texts.h"
#include "dialogs/DialogHost.h"
#include "imaging/proc/ops/Operations.h"
#include "platform/BusyCursor.h"
#include "platform/Services.h"
#include "widgets/ImageView.h"
#include "widgets/controls/ToggleSwitch.h"

namespace daubery {

using namespace ie;

// A free function, so it borrows the translation context of TFormResizeBase for its text.
QString DimensionText(int width, int height) {
  return TFormResizeBase::tr("Dimensions: %1 pixels x %2 pixels").arg(IntToStrGrouped(width), IntToStrGrouped(height));
}

// The Resample kind scales pixels, while the Resize kind below changes the canvas and places the
// image by the alignment boxes. The last two numbers are the starting client width and height.
const TResizeKind kResampleKind{
    QT_TRANSLATE_NOOP("daubery::TFormResizeBase", "Resample"), "Resample ", true, false, true, 665, 533};
const TResizeKind kResizeKind{
    QT_TRANSLATE_NOOP("daubery::TFormResizeBase", "Resize"), "Resize ", false, true, false, 662, 523};

// The position in this table is the id of the button in RadioGroup1, and the button captions are
// built from it as well.
const TPopularSize kPopularSizes[16] = {
    {320, 568},  {320, 240},  {640, 480},   {800, 600},   {960, 640},   {1024, 768},  {1280, 800},  {1366, 768},
    {1440, 900}, {1600, 900}, {1600, 1200}, {1680, 1050}, {1920, 1080}, {1920, 1200}, {2160, 1400}, {2560, 1600}};

namespace {
// Cursors of the views: zoom in (1779) and out (1778) are the view's magnifiers; scroll (1782).
const Qt::CursorShape kScrollCursor = Qt::OpenHandCursor;

void setupView(TImageView* v) {
  v->MouseInteractGeneral = miZoom | miScroll;
  v->setCursor(ZoomInCursor());
  v->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  v->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  v->SetZoomFilter(rfNone);
  v->SetGestures(true, true);
}

// Copies the image and IO parameters of one view into another, keeping the target's undo list.
void copyImage(TImageView& from, TImageView& to) {
  *to.IEBitmap() = *from.IEBitmap();
  // The parameters travel with the pixels, and ImageChanged() comes last so that the view is told
  // once both are in place.
  to.IO().Params = from.IO().Params;
  to.Proc().ImageChanged();
}
}  // namespace

TUpDown::TUpDown(QWidget* parent) : QSpinBox(parent) {
  // The minimum of 1 keeps a width or height of zero out of the size calculations. The New Image
  // dialog narrows this range for its own fields.
  setRange(1, 50000);
  setGroupSeparatorShown(true);
  setButtonSymbols(QAbstractSpinBox::UpDownArrows);
  // valueChanged then waits until typing is finished. Otherwise entering 1024 with Proportional
  // checked would recompute the other side for 1, 10 and 102 on the way.
  setKeyboardTracking(false);
}

TFormResizeBase::TFormResizeBase(const TResizeKind& kind, TDialogHost* host, QWidget* owner)
    : QDialog(owner), kind_(kind), host_(host) {
  setWindowTitle(tr(kind.caption));
  setObjectName(kind.scales ? QStringLiteral("FormResample") : QStringLiteral("FormResize"));
  setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, pal.color(QPalette::Base));
  setPalette(pal);
  resize(kind.clientWidth, kind.clientHeight);

  ImageView1 = new TImageView(this);
  ImageView1->setObjectName("ImageView1");
  ImageView2 = new TImageView(this);
  ImageView2->setObjectName("ImageView2");
  Label4 = new QLabel(tr("Original"), this);
  Result1 = new QLabel(tr("Result"), this);
  Dimensions1 = new QLabel(tr("Dimensions:"), this);
  Dimensions2 = new QLabel(tr("Dimensions:"), this);

  Size1 = new QGroupBox(tr("Size"), this);
  auto* sizeGrid = new QGridLayout(Size1);
  WidthLabel1 = new QLabel(tr(" Width"), Size1);
  HeightLabel1 = new QLabel(tr(" Height"), Size1);
  Width1 = new TUpDown(Size1);
  Width1->setObjectName("Width1");
  Width1->SetPosition(1024);
  Height1 = new TUpDown(Size1);
  Height1->setObjectName("Height1");
  Height1->SetPosition(768);
  WidthEdit1 = Width1->Edit();
  WidthEdit1->setObjectName("WidthEdit1");
  HeightEdit1 = Height1->Edit();
  HeightEdit1->setObjectName("HeightEdit1");
  Proportional1 = new QCheckBox(tr("Proportional"), Size1);
  RadioGroup1 = new QGroupBox(tr("Popular Sizes"), Size1);
  RadioGroup1Items = new QButtonGroup(RadioGroup1);
  auto* popular = new QGridLayout(RadioGroup1);
  popular->setContentsMargins(2, 2, 2, 2);
  popular->setHorizontalSpacing(0);
  popular->setVerticalSpacing(1);
  // Three columns: id 15 lands in row 5, column 0. The count must match the size of kPopularSizes.
  for (int i = 0; i < 16; ++i) {
    auto* b = new QRadioButton(
        QString::number(kPopularSizes[i].width) + " x " + QString::number(kPopularSizes[i].height), RadioGroup1);
    RadioGroup1Items->addButton(b, i);
    popular->addWidget(b, i / 3, i % 3);
  }
  sizeGrid->setContentsMargins(4, 4, 4, 4);
  sizeGrid->addWidget(WidthLabel1, 0, 0);
  sizeGrid->addWidget(Width1, 0, 1);
  sizeGrid->addWidget(HeightLabel1, 0, 2);
  sizeGrid->addWidget(Height1, 0, 3);
  sizeGrid->addWidget(Proportional1, 1, 1, 1, 3);
  sizeGrid->addWidget(RadioGroup1, 2, 0, 1, 4);

  Filter1 = new QGroupBox(tr("Filter"), this);
  auto* fl = new QHBoxLayout(Filter1);
  // runStep() casts the index of the chosen entry to TResampleFilter, so the entries must stay in
  // the order of that enum.
  ComboBoxResampleFilter1 = new QComboBox(Filter1);
  ComboBoxResampleFilter1->addItems(
      {tr("None"), tr("Triangle"), tr("Hermite"), tr("Bell"), tr("BSpline"), tr("Lanczos3"), tr("Mitchell")});
  fl->addWidget(ComboBoxResampleFilter1);

  Alignment1 = new QGroupBox(tr("Alignment"), this);
  auto* al = new QGridLayout(Alignment1);
  // The indexes of both alignment boxes are cast to TIEHAlign and TIEVAlign in runStep(), so their
  // order is fixed in the same way.
  ComboBoxHorzontalAlignment1 = new QComboBox(Alignment1);
  ComboBoxHorzontalAlignment1->addItems({tr("Left"), tr("Center"), tr("Right")});
  ComboBoxVerticalAlignment1 = new QComboBox(Alignment1);
  ComboBoxVerticalAlignment1->addItems({tr("Top"), tr("Center"), tr("Bottom")});
  Center1 = new QCheckBox(tr("Center"), Alignment1);
  Center1->setChecked(true);
  al->addWidget(new QLabel(tr("Horzontal"), Alignment1), 0, 0);
  al->addWidget(ComboBoxHorzontalAlignment1, 0, 1);
  al->addWidget(new QLabel(tr("Vertical"), Alignment1), 1, 0);
  al->addWidget(ComboBoxVerticalAlignment1, 1, 1);
  al->addWidget(Center1, 2, 0, 1, 2);

  View1 = new QGroupBox(tr("View"), this);
  auto* vl = new QHBoxLayout(View1);
  View1Zoom = new QRadioButton(tr("Zoom"), View1);
  View1Fit = new QRadioButton(tr("Fit"), View1);
  View1Fit->setChecked(true);
  vl->addWidget(View1Zoom);
  vl->addWidget(View1Fit);

  Preview1 = new QPushButton(tr("Preview"), this);
  Preview1->setToolTip(tr("Preview the change"));
  Reset1 = new QPushButton(tr("Reset"), this);
  Reset1->setToolTip(tr("Reset the result image to the original image"));
  Undo1 = new QPushButton(tr("Undo"), this);
  Undo1->setToolTip(tr("Undo the last change"));
  Undo1->setEnabled(false);
  LockPreview1 = new TToggleSwitch(QString(), this);
  LockPreview1->SetState(tssOn);
  LabelLockPreview1 = new QLabel(tr("Lock Preview"), this);

  Panel1 = new QWidget(this);
  auto* pl = new QHBoxLayout(Panel1);
  Ok1 = new QPushButton(tr("Ok"), Panel1);
  Cancel1 = new QPushButton(tr("Cancel"), Panel1);
  Apply1 = new QPushButton(tr("Apply"), Panel1);
  Apply1->setToolTip(tr("Apply the change to the full image"));
  pl->addStretch();
  pl->addWidget(Ok1);
  pl->addWidget(Cancel1);
  pl->addWidget(Apply1);
  // Buttons in a QDialog are auto-default unless told otherwise, and Enter in a size field would
  // then press one of them.
  for (QPushButton* b : {Preview1, Reset1, Undo1, Ok1, Cancel1, Apply1}) b->setAutoDefault(false);

  // Handlers.
  connect(RadioGroup1Items, &QButtonGroup::idClicked, this, [this](int) { RadioGroup1Click(); });
  // clicked is raised by the user and not by setChecked(), so SetView1ItemIndex() can move the
  // buttons without changing the zoom.
  connect(View1Zoom, &QRadioButton::clicked, this, [this] { View1Click(); });
  connect(View1Fit, &QRadioButton::clicked, this, [this] { View1Click(); });
  connect(Reset1, &QPushButton::clicked, this, [this] { Reset1Click(); });
  connect(Preview1, &QPushButton::clicked, this, [this] { Preview1Click(); });
  connect(Undo1, &QPushButton::clicked, this, [this] { Undo1Click(); });
  connect(Apply1, &QPushButton::clicked, this, [this] { Apply1Click(); });
  connect(Cancel1, &QPushButton::clicked, this, [this] { Cancel1Click(); });
  // Ok leaves the document alone here. It closes with mrOk, and the edited image can be fetched
  // through FullResult().
  connect(Ok1, &QPushButton::clicked, this, [this] { done(mrOk); });
  connect(Center1, &QCheckBox::clicked, this, [this] { Center1Click(); });
  connect(LockPreview1, &TToggleSwitch::clicked, this, [this] { LockPreview1Click(); });
  // valueChanged is also raised when code sets a new value, which is why the two handlers test
  // ADontChange and linking_.
  connect(Width1, &QSpinBox::valueChanged, this, [this] { widthChanged(); });
  connect(Height1, &QSpinBox::valueChanged, this, [this] { heightChanged(); });
  connect(ImageView1, &TImageView::OnMouseDown, this, [this] { ImageView1MouseDown(); });
  connect(ImageView2, &TImageView::OnMouseDown, this, [this] { ImageView2MouseDown(); });
  connect(ImageView1, &TImageView::OnMouseMove, this, [this] { ImageView1MouseMove(); });
  connect(ImageView2, &TImageView::OnMouseMove, this, [this] { ImageView2MouseMove(); });
  connect(ImageView1, &TImageView::OnViewChange, this, [this](int c) { ImageView1ViewChange(c); });
  connect(ImageView2, &TImageView::OnViewChange, this, [this](int c) { ImageView2ViewChange(c); });
  connect(ImageView2, &TImageView::OnImageChange, this, [this] { ImageView2ImageChange(); });
  connect(ImageView1, &TImageView::OnZoomIn, this, [this](double&) { ImageView1ZoomIn(); });
  connect(ImageView2, &TImageView::OnZoomIn, this, [this](double&) { ImageView2ZoomIn(); });
  connect(ImageView2, &TImageView::OnZoomOut, this, [this](double&) { ImageView2ZoomOut(); });
  // Must come last, since it uses the views and buttons created above.
  FormCreate();
}

void TFormResizeBase::FormCreate() {
  setupView(ImageView1);
  setupView(ImageView2);
  // Preview() saves its own snapshot together with a history_ entry. An automatic snapshot would
  // have no partner there and the two lists would drift apart.
  ImageView2->Proc().AutoUndo = false;
  ImageView2->Proc().SetUndoLimit(99);
  Undo1->setEnabled(ImageView2->Proc().CanUndo());
  ADontChange = false;
  Applied = false;
  readOriginalSize();
}

// Sets up a fresh session from the document's image, which is copied and not changed. Call it
// before the dialog is shown, so that the size fields are filled from this image.
void TFormResizeBase::LoadFrom(TImageView& document) {
  BusyCursor busy;
  const TIEBitmap& full = *document.IEBitmap();
  TIEBitmap shown = full;
  // Cleared first, so an image that fits the preview size is not mistaken for a reduced one
  // because of an earlier load.
  fullImage_ = TIEBitmap();
  originalScale_ = 1;
  if (full.Width() > kPreviewSide || full.Height() > kPreviewSide) {
    fullImage_ = full;
    const QSize s = ops::AspectFit(full.Width(), full.Height(), kPreviewSide, kPreviewSide);
    ops::Resample(shown, s.width(), s.height(), rfTriangle);
    // Shown pixels per full pixel: a 4000 pixel wide image shown 1000 wide gives 0.25. The width
    // is enough, as the fit keeps the proportions apart from rounding.
    originalScale_ = double(s.width()) / full.Width();
  }
  for (TImageView* v : {ImageView1, ImageView2}) {
    *v->IEBitmap() = shown;
    v->IO().Params = document.IO().Params;
    v->Proc().ImageChanged();
    v->Update();
  }
  // The result starts at the same scale as the original, but resultSize_ is kept in full-size
  // pixels, whatever the views show.
  resultScale_ = originalScale_;
  resultSize_ = full.Rect().size();
  steps_.clear();
  history_.clear();
  readOriginalSize();
}

// Steps are stored in full-size pixels and scaled here: a width of 3000 at 0.25 becomes 750, and
// at 1.0 it stays 3000. Neither side drops below 1, so a thin image does not vanish in the
// preview.
void TFormResizeBase::runStep(TIEBitmap& bmp, const Step& s, double scale) const {
  const int w = std::max(1, int(std::lround(s.width * scale))), h = std::max(1, int(std::lround(s.height * scale)));
  if (kind_.scales)
    ops::Resample(bmp, w, h, TResampleFilter(s.filter));
  else
    ops::ImageResize(bmp, w, h, TIEHAlign(s.horizontal), TIEVAlign(s.vertical), 255, -1);
}

// Without reduction the result view already holds the real pixels. Otherwise the steps run again,
// in order and at full scale, on a copy of the untouched image, because each step works on the
// output of the one before.
TIEBitmap TFormResizeBase::FullResult() const {
  if (!Reduced()) return *ImageView2->IEBitmap();
  TIEBitmap b = fullImage_;
  for (const Step& s : steps_) runStep(b, s, 1.0);
  return b;
}

int TFormResizeBase::RadioGroup1ItemIndex() const { return RadioGroup1Items->checkedId(); }

void TFormResizeBase::SetRadioGroup1ItemIndex(int i) {
  if (i < 0 || i >= 16) {
    // An exclusive group does not let its checked button be unchecked, so the rule is lifted while
    // the buttons are cleared.
    RadioGroup1Items->setExclusive(false);
    for (QAbstractButton* b : RadioGroup1Items->buttons()) b->setChecked(false);
    RadioGroup1Items->setExclusive(true);
  } else {
    RadioGroup1Items->button(i)->setChecked(true);
  }
}

int TFormResizeBase::View1ItemIndex() const { return View1Zoom->isChecked() ? 0 : View1Fit->isChecked() ? 1 : -1; }

// Any value other than 0 selects Fit.
void TFormResizeBase::SetView1ItemIndex(int i) { (i == 0 ? View1Zoom : View1Fit)->setChecked(true); }

// Gives the size of the full image even when the left view shows a reduced copy, so the size
// fields work in real pixels.
void TFormResizeBase::readOriginalSize() {
  const TIEBitmap& b = Reduced() ? fullImage_ : *ImageView1->IEBitmap();
  AOrgWidth = b.Width();
  AOrgHeight = b.Height();
}

void TFormResizeBase::setDimensions2(int w, int h) { Dimensions2->setText(DimensionText(w, h)); }

// ---- form events ----

void TFormResizeBase::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // The layout has to come first, because fitting depends on the size of the views.
  FormShow();
  FormActivate();
}

void TFormResizeBase::resizeEvent(QResizeEvent* e) {
  QDialog::resizeEvent(e);
  FormResize();
}

// Escape and the window's close button are Cancel.
void TFormResizeBase::reject() { Cancel1Click(); }

// Places the controls by hand from the current window size. With a client height of 533 the views
// get 533 - 250 - 40 - 24 = 219 pixels of height, and no side of a view falls below 40.
void TFormResizeBase::layoutControls() {
  const int viewWidth = std::max(40, frameGeometry().width() / 2 - 16);
  const int panelHeight = 40;
  const int lower = 250;  // height of everything below the views
  const int viewHeight = std::max(40, height() - lower - panelHeight - 24);
  Label4->setGeometry(8, 4, viewWidth, 16);
  ImageView1->setGeometry(8, 22, viewWidth, viewHeight);
  // QRect::right() is the last column inside the rectangle, hence the + 1 before the gap. A view
  // at 8 with width 316 ends at 323, and the next one starts at 328. bottom() is treated likewise
  // below.
  ImageView2->setGeometry(ImageView1->geometry().right() + 1 + 4, 22, viewWidth, viewHeight);
  Result1->setGeometry(ImageView2->x(), 4, viewWidth, 16);
  const int dimTop = ImageView1->geometry().bottom() + 1 + 8;
  Dimensions1->setGeometry(8, dimTop, viewWidth, 16);
  Dimensions2->setGeometry(ImageView2->x(), dimTop, viewWidth, 16);
  const int groupTop = Dimensions1->geometry().bottom() + 1 + 8;
  Size1->setGeometry(8, groupTop, viewWidth, std::max(lower - 40, Size1->sizeHint().height()));
  Filter1->setGeometry(ImageView2->x(), groupTop, 140, 56);
  // 148 is the width of the filter box plus the gap of 8, so the box ends level with the view
  // above unless the minimum of 120 applies.
  Alignment1->setGeometry(Filter1->geometry().right() + 1 + 8, groupTop, std::max(120, viewWidth - 148), 110);
  View1->setGeometry(ImageView2->x(), Filter1->geometry().bottom() + 1 + 8, 140, 50);
  const int buttonsTop = View1->geometry().bottom() + 1 + 8;
  Preview1->setGeometry(ImageView2->x(), buttonsTop, 75, 25);
  Reset1->setGeometry(Preview1->geometry().right() + 1 + 4, buttonsTop, 75, 25);
  Undo1->setGeometry(Reset1->geometry().right() + 1 + 4, buttonsTop, 75, 25);
  const int lockTop = Preview1->geometry().bottom() + 1 + 8;
  LabelLockPreview1->setGeometry(Preview1->x(), lockTop, 80, 20);
  LockPreview1->setGeometry(Reset1->x(), lockTop, 60, 20);
  Panel1->setGeometry(0, height() - panelHeight, width(), panelHeight);
}

void TFormResizeBase::FormShow() {
  layoutControls();
  ImageView1->Fit(true, 0);
  ImageView2->Fit(true, 0);
}

// Only the left view is fitted; the right one takes its zoom through ImageView1ViewChange().
void TFormResizeBase::FormResize() {
  layoutControls();
  ImageView1->Fit(true, 0);
}

void TFormResizeBase::FormActivate() {
  if (kind_.fitsOnActivate) ImageView1->Fit(true, 0);
  ComboBoxResampleFilter1->setCurrentIndex(0);
  if (LockPreview1->State() == tssOn) Preview1->setEnabled(true);
  readOriginalSize();
  ADontChange = true;  // filling the fields is not a change of the user's
  Width1->SetPosition(AOrgWidth);
  Height1->SetPosition(AOrgHeight);
  Width1->setFocus();
  ADontChange = false;
  Dimensions1->setText(DimensionText(AOrgWidth, AOrgHeight));
  // The result size is kept apart from the original size, so steps already made still show after
  // the dialog is hidden and shown again.
  setDimensions2(resultSize_.width(), resultSize_.height());
}

// ---- controls ----

void TFormResizeBase::widthChanged() {
  // Links the height to the width for Resample with Proportional checked. With an original of 1600
  // x 1200, a width of 800 sets the height to 600. Values set by code under ADontChange are left
  // alone.
  if (ADontChange || linking_ || !kind_.scales || !Proportional1->isChecked() || AOrgWidth <= 0) return;
  // Keeps heightChanged() from answering. With an original of 1000 x 333, a width of 500 gives a
  // height of 167, and computing back from that would turn the typed 500 into 502.
  linking_ = true;
  // A very flat image could round to zero: 4000 x 10 at width 100 gives 0.25, which is raised to
  // 1.
  Height1->SetPosition(std::max(1, int(std::lround(double(Width1->Position()) * AOrgHeight / AOrgWidth))));
  linking_ = false;
}

void TFormResizeBase::heightChanged() {
  if (ADontChange || linking_ || !kind_.scales || !Proportional1->isChecked() || AOrgHeight <= 0) return;
  linking_ = true;
  Width1->SetPosition(std::max(1, int(std::lround(double(Height1->Position()) * AOrgWidth / AOrgHeight))));
  linking_ = false;
}

void TFormResizeBase::RadioGroup1Click() {
  const int i = RadioGroup1ItemIndex();
  if (i < 0) return;
  // Unchecked before the sizes are set, otherwise the width would pull the height along and the
  // step would be fitted to the proportions instead of taking the listed size.
  Proportional1->setChecked(false);
  readOriginalSize();
  Width1->SetPosition(AOrgWidth);
  Height1->SetPosition(AOrgHeight);
  Width1->SetPosition(kPopularSizes[i].width);
  Height1->SetPosition(kPopularSizes[i].height);
  setDimensions2(Width1->Position(), Height1->Position());
  if (LockPreview1->State() == tssOn) Preview();
}

void TFormResizeBase::Preview() {
  // The snapshot and the history_ entry must both be taken before anything changes, since
  // Undo1Click() restores them as a pair.
  ImageView2->Proc().SaveUndo(QString(), ieuImage, false);
  history_.push_back({resultSize_, resultScale_, steps_});
  Undo1->setEnabled(ImageView2->Proc().CanUndo());
  ADontChange = true;
  const int w = Width1->Position(), h = Height1->Position();
  if (w > 0 && h > 0) {
    BusyCursor busy;
    Step step{w,
              h,
              ComboBoxResampleFilter1->currentIndex(),
              Proportional1->isChecked(),
              ComboBoxHorzontalAlignment1->currentIndex(),
              ComboBoxVerticalAlignment1->currentIndex()};
    // The requested size acts as a box to fit into: a 1600 x 1200 result in 800 x 800 becomes 800
    // x 600. The fitted size is what the step records, so the replay on the full image needs no
    // second fit.
    if (kind_.scales && step.proportional) {
      const QSize fit = ops::AspectFit(resultSize_.width(), resultSize_.height(), w, h);
      step.width = fit.width();
      step.height = fit.height();
    }
    // A reduced result stays within the preview size; a canvas change keeps the scale.
    if (Reduced() && kind_.scales)
      resultScale_ = std::min(1.0, double(kPreviewSide) / std::max(step.width, step.height));
    TIEBitmap& shown = *ImageView2->IEBitmap();
    // Works on the pixels now in the view, so successive previews build on each other until Reset.
    runStep(shown, step, Reduced() ? resultScale_ : 1.0);
    ImageView2->Proc().ImageChanged();
    // A reduced view cannot tell the real size, so it comes from the step; otherwise the bitmap
    // itself is asked.
    resultSize_ = Reduced() ? QSize(step.width, step.height) : shown.Rect().size();
    // Added after history_ took its copy of the list, so undoing this preview also drops this step
    // from the replay.
    steps_.push_back(step);
    ImageView2->Update();
  }
  ADontChange = false;
  setDimensions2(w, h);
}

// Puts the original back into the result view and forgets the steps. The view's undo list and
// history_ are kept, so Undo can still return to the state before the last preview.
void TFormResizeBase::Reset1Click() {
  copyImage(*ImageView1, *ImageView2);
  resultScale_ = originalScale_;
  resultSize_ = Reduced() ? fullImage_.Rect().size() : ImageView1->IEBitmap()->Rect().size();
  steps_.clear();
  ImageView2->Update();
  ADontChange = false;
  ComboBoxResampleFilter1->setCurrentIndex(0);
  SetRadioGroup1ItemIndex(-1);
  readOriginalSize();
  // Both fields are written from the original size, so the proportional link must stay out of it.
  ADontChange = true;
  Width1->SetPosition(AOrgWidth);
  Height1->SetPosition(AOrgHeight);
  ADontChange = false;
  Width1->setFocus();
  Applied = false;
}

// Undo without the redo list takes the snapshot off the list as it restores it.
void TFormResizeBase::restoreDocument(TImageView& doc) {
  doc.Proc().Undo(false);
  doc.Update();
}

void TFormResizeBase::Apply1Click() {
  TImageView* doc = host_ ? host_->DocumentView() : nullptr;
  if (!doc) return;
  {
    BusyCursor busy;
    // Saved before the document changes. Cancel and Undo depend on exactly one snapshot for each
    // Apply, counted by appliedSnapshots_ below.
    doc->Proc().SaveUndo(QString(), ieuImage, false);
    host_->SetUndoEnabled(doc->Proc().CanUndo());
    // The view holds a reduced image in this case, so the pixels come from the replay and the
    // parameters from the view.
    if (Reduced()) {
      *doc->IEBitmap() = FullResult();
      doc->IO().Params = ImageView2->IO().Params;
      doc->Proc().ImageChanged();
    } else {
      copyImage(*ImageView2, *doc);
    }
    doc->Update();
    doc->IEBitmap()->Modified = true;
  }
  Applied = true;
  // The dialog stays open after Apply, so several snapshots can add up before it closes.
  ++appliedSnapshots_;
  host_->ShowDocumentSize(DimensionText(doc->IEBitmap()->Width(), doc->IEBitmap()->Height()));
}

void TFormResizeBase::Cancel1Click() {
  TImageView* doc = host_ ? host_->DocumentView() : nullptr;
  if (Applied && doc && appliedSnapshots_ > 0) {
    // Back to the state the document had when the dialog opened, however often Apply was used.
    for (; appliedSnapshots_ > 0; --appliedSnapshots_) restoreDocument(*doc);
    host_->SetUndoEnabled(doc->Proc().CanUndo());
    // Entries left on the undo list date from before the dialog's changes, so the document still
    // counts as modified when there are some.
    doc->IEBitmap()->Modified = doc->Proc().CanUndo();
    host_->ShowDocumentSize(DimensionText(doc->IEBitmap()->Width(), doc->IEBitmap()->Height()));
  }
  done(mrCancel);
}

void TFormResizeBase::Undo1Click() {
  TImageView* doc = host_ ? host_->DocumentView() : nullptr;
  // With no document view the click does nothing, not even in the result view.
  if (!doc) return;
  if (ImageView2->Proc().CanUndo()) {
    ImageView2->Proc().Undo(false);  // restores and removes the newest snapshot
    ImageView2->Update();
    // The pixels are back already; size, scale and steps must follow, or the next preview and the
    // replay would start from the wrong state.
    if (!history_.empty()) {
      resultSize_ = history_.back().size;
      resultScale_ = history_.back().scale;
      steps_ = std::move(history_.back().steps);
      history_.pop_back();
    }
    if (!Reduced()) resultSize_ = ImageView2->IEBitmap()->Rect().size();
  }
  Undo1->setEnabled(ImageView2->Proc().CanUndo());
  setDimensions2(resultSize_.width(), resultSize_.height());
  // Once Apply was used, a click takes one applied change off the document too. The count drops
  // with it, so that after two Applies and one Undo, Cancel restores one snapshot and not two.
  if (Applied && appliedSnapshots_ > 0) {
    restoreDocument(*doc);
    --appliedSnapshots_;
    host_->SetUndoEnabled(doc->Proc().CanUndo());
    doc->IEBitmap()->Modified = doc->Proc().CanUndo();
    host_->ShowDocumentSize(DimensionText(doc->IEBitmap()->Width(), doc->IEBitmap()->Height()));
  }
}

// Zoom sets both views to 100 percent with the magnifier active. Fit allows scrolling only, since
// a click that zoomed would end the fit.
void TFormResizeBase::View1Click() {
  const bool zoom = View1ItemIndex() == 0;
  for (TImageView* v : {ImageView1, ImageView2}) {
    if (zoom) {
      v->SetZoom(100);
      v->MouseInteractGeneral = miZoom | miScroll;
      v->setCursor(ZoomInCursor());
    } else {
      v->Fit(true, 0);
      v->MouseInteractGeneral = miScroll;
      v->unsetCursor();
    }
    v->viewport()->update();
  }
}

void TFormResizeBase::Center1Click() {
  ImageView1->SetCenter(Center1->isChecked());
  ImageView2->SetCenter(Center1->isChecked());
}

void TFormResizeBase::LockPreview1Click() { Preview1->setEnabled(LockPreview1->State() == tssOn); }

// ---- view events ----

void TFormResizeBase::ImageView1MouseDown() {
  // The cursor follows the interaction mode set by View1Click(): a magnifier when zooming is
  // allowed, the hand when there is only scrolling.
  ImageView1->setCursor(ImageView1->MouseInteractGeneral == (miZoom | miScroll) ? ZoomInCursor() : kScrollCursor);
}
void TFormResizeBase::ImageView2MouseDown() {
  ImageView2->setCursor(ImageView2->MouseInteractGeneral == (miZoom | miScroll) ? ZoomInCursor() : kScrollCursor);
}

// A move over either view refreshes both tips, each with its own view's factor, such as "Zoom
// (33.33%)".
void TFormResizeBase::ImageView1MouseMove() {
  for (TImageView* v : {ImageView1, ImageView2})
    v->setToolTip(tr("Zoom (%1%)").arg(QString::asprintf("%-4.2f", v->Zoom())));
}
void TFormResizeBase::ImageView2MouseMove() { ImageView1MouseMove(); }

// The other view takes the zoom and the scroll position of the one that changed, so both always
// show the same zoom factor (a smaller result looks smaller).
void TFormResizeBase::ImageView1ViewChange(int) {
  // Setting the other view can raise its own change event, which would come back here without this
  // guard.
  if (linking_) return;
  linking_ = true;
  // The two bitmaps may be reduced by different amounts. With scales 0.25 and 0.5, a left zoom of
  // 100 needs 50 on the right, and both then show a quarter of full size.
  ImageView2->SetZoom(ImageView1->Zoom() * originalScale_ / resultScale_);
  ImageView2->SetViewXY(ImageView1->ViewX(), ImageView1->ViewY());
  linking_ = false;
}

void TFormResizeBase::ImageView2ViewChange(int) {
  if (linking_) return;
  linking_ = true;
  // The inverse of the conversion above: 50 on the right with the same scales gives 100 on the
  // left.
  ImageView1->SetZoom(ImageView2->Zoom() * resultScale_ / originalScale_);
  ImageView1->SetViewXY(ImageView2->ViewX(), ImageView2->ViewY());
  // Compared as whole percents, so 66.6 and 67.2 both round to 67 and count as Fit. When the
  // change started in the left view, the guard returns earlier and the buttons stay as they are.
  SetView1ItemIndex(std::lround(ImageView2->GetIdealZoom()) == std::lround(ImageView2->Zoom()) ? 1 : 0);
  linking_ = false;
}

// Preview() calls ImageChanged() before it updates resultSize_, so it has to set the label itself
// afterwards.
void TFormResizeBase::ImageView2ImageChange() {
  if (LockPreview1->State() == tssOn) setDimensions2(resultSize_.width(), resultSize_.height());
}

void TFormResizeBase::ImageView1ZoomIn() {
  // Whether the left view reacts to this event depends on the kind of dialog; the right view below
  // does so in both.
  if (kind_.originalZoomInEvent) ImageView1->setCursor(ZoomInCursor());
}
void TFormResizeBase::ImageView2ZoomIn() { ImageView2->setCursor(ZoomInCursor()); }
void TFormResizeBase::ImageView2ZoomOut() { ImageView2->setCursor(ZoomOutCursor()); }

// The two dialogs share all their behaviour and differ in the kind passed here.
TFormResample::TFormResample(TDialogHost* host, QWidget* owner) : TFormResizeBase(kResampleKind, host, owner) {}
TFormResize::TFormResize(TDialogHost* host, QWidget* owner) : TFormResizeBase(kResizeKind, host, owner) {}

}  // namespace daubery
