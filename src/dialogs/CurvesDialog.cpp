/*
 * Lets the user shape colour curves over a preview image and apply them to the host's document.
 * The constructor builds and connects the controls, then FormCreate sets their starting state and
 * fills the preset list. The handlers pass their work to IEColorCurve1, which holds the curves and
 * is tied to ImageView1 for the preview. Presets are .acv files looked up in several folders but
 * written to just one. Apply1Click alters the document at once, while Ok and Cancel only close the
 * dialog with their result.
 */
#include "dialogs/CurvesDialog.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStandardPaths>
#include <QVBoxLayout>
#include <map>

#include "dialogs/DialogHost.h"
#include "imaging/document/Document.h"
#include "platform/BusyCursor.h"
#include "platform/Services.h"
#include "widgets/ColorCurve.h"
#include "widgets/ImageView.h"
#include "widgets/controls/ToggleSwitch.h"

namespace daubery {

using namespace ie;

// The closing slash is part of the result, because callers append a file name directly.
QString CurvePresetFolder() {
  return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/Curves/");
}

// The order is the search order of presetFile: the writable folder comes first, so a preset saved
// by the user wins over one of the same name elsewhere.
QStringList CurvePresetFolders() {
  QStringList out{CurvePresetFolder()};
  // The standard locations normally include the writable one again, so repeated folders are left
  // out.
  for (const QString& d : QStandardPaths::standardLocations(QStandardPaths::AppDataLocation)) {
    const QString f = d + QStringLiteral("/Curves/");
    if (!out.contains(f)) out << f;
  }
  // Beside a program that was installed elsewhere than the standard data folders.
  const QString rel =
      QDir::cleanPath(QCoreApplication::applicationDirPath() + "/../share/" + QCoreApplication::organizationName() +
                      "/" + QCoreApplication::applicationName() + "/Curves") +
      "/";
  if (!out.contains(rel)) out << rel;
  return out;
}

// Descriptions and patterns alternate, separated by "|", as in "All
// (*.svg;*.gif...)|*.svg;*.gif...|SVG Image (*.svg)|*.svg". This is not Qt's own ";;" filter form,
// so the text is for savePictureDialog and not for a QFileDialog.
QString TFormCurves::SavePictureDialog1Filter() {
  const char* exts[] = {"svg", "gif",  "cur", "pcx", "ani", "jpg", "jpeg",
                        "tif", "tiff", "png", "bmp", "ico", "emf", "wmf"};
  QString all, entries;
  for (const char* e : exts) {
    all += QString(all.isEmpty() ? "" : ";") + "*." + e;
    // Each entry begins with its own "|", which is why the return below joins all and entries
    // without one.
    entries += QString("|") + TFormCurves::tr("%1 Image (*.%2)").arg(QString(e).toUpper(), e) + "|*." + e;
  }
  return TFormCurves::tr("All (%1)").arg(all) + "|" + all + entries + "|" + TFormCurves::tr("Curve File (*.acv))") +
         "|*.acv";
}

TFormCurves::TFormCurves(Services* services, TDialogHost* host, QWidget* owner)
    : QDialog(owner), services_(services), host_(host) {
  setWindowTitle(tr("FormCurves"));
  setObjectName("FormCurves");
  resize(980, 610);
  auto* outer = new QVBoxLayout(this);
  auto* top = new QHBoxLayout();
  outer->addLayout(top, 1);
  ImageView1 = new TImageView(this);
  ImageView1->setObjectName("ImageView1");
  ImageView1->SetZoomFilter(rfFastLinear);
  ImageView1->SetBackground(RGBColor(0xC4, 0xC4, 0xC4));
  ImageView1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  ImageView1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  ImageView1->setFrameShape(QFrame::NoFrame);
  top->addWidget(ImageView1, 1);

  pnlTool = new QWidget(this);
  pnlTool->setFixedWidth(288);
  top->addWidget(pnlTool);
  auto* tl = new QGridLayout(pnlTool);
  Open1 = new QPushButton(tr("Open Image..."), pnlTool);
  Save1 = new QPushButton(tr("Save Changes..."), pnlTool);
  labPreset = new QLabel(tr("Preset:"), pnlTool);
  Presets1 = new QComboBox(pnlTool);
  Presets1->setMaxVisibleItems(20);
  Add1 = new QPushButton(tr("Add..."), pnlTool);
  IEColorCurve1 = new TIEColorCurve(pnlTool);
  // The curve editor needs the view for its preview, so ImageView1 has to exist before this.
  IEColorCurve1->PreviewImageView = ImageView1;
  labChannel = new QLabel(tr("Channel:"), pnlTool);
  Channel1 = new QComboBox(pnlTool);
  Channel1->addItems({tr("RGB"), tr("Red"), tr("Green"), tr("Blue")});
  Reset1 = new QPushButton(tr("Reset Channel"), pnlTool);
  ResetAll1 = new QPushButton(tr("Reset All"), pnlTool);
  Label1 = new QLabel(tr("Options"), pnlTool);
  Guidelines1 = new TToggleSwitch(tr("Guidelines"), pnlTool);
  CursorSight1 = new TToggleSwitch(tr("Cursor Sight"), pnlTool);
  CircularPoints1 = new TToggleSwitch(tr("Circular Points"), pnlTool);
  SmallFilledPoints1 = new TToggleSwitch(tr("Small Filled Points"), pnlTool);
  // r moves on only with the last widget of a row, so a widget added to a row must come before the
  // r++.
  int r = 0;
  tl->addWidget(Open1, r, 0);
  tl->addWidget(Save1, r++, 1, 1, 2);
  tl->addWidget(labPreset, r, 0);
  tl->addWidget(Presets1, r, 1);
  tl->addWidget(Add1, r++, 2);
  tl->addWidget(IEColorCurve1, r++, 0, 1, 3);
  tl->addWidget(labChannel, r, 0);
  tl->addWidget(Channel1, r++, 1, 1, 2);
  tl->addWidget(Reset1, r, 0, 1, 2);
  tl->addWidget(ResetAll1, r++, 2);
  tl->addWidget(Label1, r++, 0);
  for (TToggleSwitch* s : {Guidelines1, CursorSight1, CircularPoints1, SmallFilledPoints1})
    tl->addWidget(s, r++, 0, 1, 3);
  // r is now the first unused row; giving it the stretch keeps the controls together at the top.
  tl->setRowStretch(r, 1);

  auto* bottom = new QHBoxLayout();
  outer->addLayout(bottom);
  Ok1 = new QPushButton(tr("Ok"), this);
  Cancel1 = new QPushButton(tr("Cancel"), this);
  Apply1 = new QPushButton(tr("Apply"), this);
  Apply1->setToolTip(tr("Apply curve to the image"));
  bottom->addStretch();
  bottom->addWidget(Ok1);
  bottom->addWidget(Cancel1);
  bottom->addWidget(Apply1);
  // Push buttons in a QDialog are auto-default, so Enter could otherwise press one of them, such
  // as Open or Apply, unintentionally.
  for (QPushButton* b : {Open1, Save1, Add1, Reset1, ResetAll1, Ok1, Cancel1, Apply1}) b->setAutoDefault(false);

  connect(Open1, &QPushButton::clicked, this, [this] { Open1Click(); });
  connect(Save1, &QPushButton::clicked, this, [this] { Save1Click(); });
  connect(Add1, &QPushButton::clicked, this, [this] { Add1Click(); });
  // activated is sent only for a choice by the user. The setCurrentIndex calls in the other
  // handlers therefore never load a preset over the curves being edited.
  connect(Presets1, &QComboBox::activated, this, [this](int) { Presets1Change(); });
  connect(Channel1, &QComboBox::currentIndexChanged, this, [this](int) { Channel1Change(); });
  connect(Reset1, &QPushButton::clicked, this, [this] { Reset1Click(); });
  connect(ResetAll1, &QPushButton::clicked, this, [this] { ResetAll1Click(); });
  connect(Guidelines1, &TToggleSwitch::clicked, this, [this] { Guidelines1Click(); });
  connect(CursorSight1, &TToggleSwitch::clicked, this, [this] { CursorSight1Click(); });
  connect(CircularPoints1, &TToggleSwitch::clicked, this, [this] { CircularPoints1Click(); });
  connect(SmallFilledPoints1, &TToggleSwitch::clicked, this, [this] { SmallFilledPoints1Click(); });
  connect(Apply1, &QPushButton::clicked, this, [this] { Apply1Click(); });
  connect(Ok1, &QPushButton::clicked, this, [this] { done(mrOk); });
  connect(Cancel1, &QPushButton::clicked, this, [this] { done(mrCancel); });
  // This must stay last, since it uses the widgets created above.
  FormCreate();
}

// The curve widget is set first and the switches are then read back from it, so both agree at the
// start. With PointSize 8 the small-points switch starts off.
void TFormCurves::FormCreate() {
  Channel1->setCurrentIndex(0);
  IEColorCurve1->PointFill = clNone;
  IEColorCurve1->DisplayOptions |= coCursorSight;
  IEColorCurve1->DisplayOptions |= coGuidelines;
  IEColorCurve1->PointShape = iesEllipse;
  IEColorCurve1->PointSize = 8;
  CursorSight1->SetState(IEColorCurve1->DisplayOptions & coCursorSight ? tssOn : tssOff);
  Guidelines1->SetState(IEColorCurve1->DisplayOptions & coGuidelines ? tssOn : tssOff);
  CircularPoints1->SetState(IEColorCurve1->PointShape == iesEllipse ? tssOn : tssOff);
  SmallFilledPoints1->SetState(IEColorCurve1->PointSize == 4 ? tssOn : tssOff);
  LoadCurvePresets();
}

void TFormCurves::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // The image is fitted again here because the view's size while the dialog was being built need
  // not be its size on screen.
  ImageView1->Fit(false, 0);
}

void TFormCurves::resizeEvent(QResizeEvent* e) {
  QDialog::resizeEvent(e);
  ImageView1->Fit(false, 0);
}

// Presets of all folders are merged into one list by name. If none of the folders exists, the
// combo box is left as it is.
void TFormCurves::LoadCurvePresets() {
  std::map<QString, bool> names;  // sorted, each name once
  bool any = false;
  for (const QString& folder : CurvePresetFolders()) {
    QDir d(folder);
    if (!d.exists()) continue;
    any = true;
    // completeBaseName strips only the last suffix, so "Soft.v2.acv" is listed as "Soft.v2" and
    // presetFile can rebuild the file name.
    for (const QFileInfo& f : d.entryInfoList({"*.acv"}, QDir::Files | QDir::Hidden | QDir::System))
      names[f.completeBaseName()] = true;
  }
  if (!any) return;
  Presets1->clear();
  for (const auto& [n, _] : names) Presets1->addItem(n);
  // Filling an empty combo box selects its first item; clearing that avoids showing a preset that
  // was never loaded.
  Presets1->setCurrentIndex(-1);
}

// The first folder holding the file decides. When none does, the path in the writable folder is
// returned although no such file exists.
QString TFormCurves::presetFile(const QString& name) const {
  for (const QString& folder : CurvePresetFolders()) {
    const QString f = folder + name + ".acv";
    if (QFileInfo::exists(f)) return f;
  }
  return CurvePresetFolder() + name + ".acv";
}

void TFormCurves::Presets1Change() {
  // An index of -1 means no preset is selected, so there is no name to load.
  if (Presets1->currentIndex() < 0) return;
  IEColorCurve1->LoadCurveFromFile(presetFile(Presets1->currentText()));
}

// Cancelling and a blank name both end here without a file. An existing preset of the same name in
// the writable folder is written again, and its list item is reused.
void TFormCurves::Add1Click() {
  const std::optional<QString> answer = services_->inputQuery(tr("Curve Name"), tr("Specify a curve name"), QString());
  if (!answer || answer->trimmed().isEmpty()) return;
  const QString name = answer->trimmed();
  // mkpath creates missing parent folders too and succeeds if the folder is already there; before
  // the first preset is saved it may not exist.
  QDir().mkpath(CurvePresetFolder());
  IEColorCurve1->SaveCurveToFile(CurvePresetFolder() + name + ".acv");
  int i = Presets1->findText(name);
  if (i < 0) {
    // Keep the list sorted.
    i = 0;
    while (i < Presets1->count() && Presets1->itemText(i) < name) ++i;
    // The position was found with the same QString ordering as the map in LoadCurvePresets, so the
    // list looks the same after a reload.
    Presets1->insertItem(i, name);
  }
  Presets1->setCurrentIndex(i);
}

// The cast relies on the items of Channel1 standing in the order of TIECurveChannel, so change
// both together. The lower bound of 0 covers an empty selection, whose index is -1.
void TFormCurves::Channel1Change() {
  IEColorCurve1->SetChannel(TIECurveChannel(std::max(0, Channel1->currentIndex())));
}

void TFormCurves::Reset1Click() {
  IEColorCurve1->ResetChannelCurve(IEColorCurve1->Channel());
  // After a reset the curves no longer match the chosen preset, so the selection is cleared;
  // choosing that preset again loads it anew.
  Presets1->setCurrentIndex(-1);
}

void TFormCurves::ResetAll1Click() {
  IEColorCurve1->ResetAllCurves();
  Presets1->setCurrentIndex(-1);
}

void TFormCurves::Guidelines1Click() {
  if (Guidelines1->State() == tssOn)
    IEColorCurve1->DisplayOptions |= coGuidelines;
  else
    IEColorCurve1->DisplayOptions &= ~coGuidelines;
  // DisplayOptions is a plain field, so changing it does not repaint the widget by itself.
  IEColorCurve1->update();
}

void TFormCurves::CursorSight1Click() {
  if (CursorSight1->State() == tssOn)
    IEColorCurve1->DisplayOptions |= coCursorSight;
  else
    IEColorCurve1->DisplayOptions &= ~coCursorSight;
  IEColorCurve1->update();
}

void TFormCurves::CircularPoints1Click() {
  IEColorCurve1->PointShape = CircularPoints1->State() == tssOn ? iesEllipse : iesRectangle;
  IEColorCurve1->update();
}

// Size and fill change together: on gives 4 and red, off restores the 8 and clNone set in
// FormCreate.
void TFormCurves::SmallFilledPoints1Click() {
  const bool on = SmallFilledPoints1->State() == tssOn;
  IEColorCurve1->PointSize = on ? 4 : 8;
  IEColorCurve1->PointFill = on ? clRed : clNone;
  IEColorCurve1->update();
}

void TFormCurves::Open1Click() {
  PictureDialogOptions o;
  o.initialDir = services_->picturesFolder();
  const QString file = services_->openPictureDialog(o);
  // An empty name means nothing was chosen; the current image and curves stay.
  if (file.isEmpty()) return;
  ImageView1->IO().LoadFromFile(file);
  // The loaded bitmap becomes the source of the curves, so this has to follow the load.
  IEColorCurve1->AssignSource(*ImageView1->IEBitmap());
  ImageView1->Fit(false, 0);
}

void TFormCurves::Save1Click() {
  // The preview view shows the source with the curves applied; that is what is written.
  IEColorCurve1->Changed = false;
  PictureDialogOptions o;
  o.initialDir = services_->picturesFolder();
  o.filter = SavePictureDialog1Filter();
  const SaveDialogResult r = services_->savePictureDialog(o);
  if (r.cancelled()) return;
  // As long as the preview has full size, its bitmap already is the result and can be written
  // directly.
  if (!IEColorCurve1->PreviewReduced()) {
    ImageView1->IO().SaveToFile(r.fileName);
    return;
  }
  // The view shows a reduced copy: the file gets the full image with the curves.
  TIEBitmap full = IEColorCurve1->Source();
  // The curves are applied to the local bitmap full, since the view holds only the smaller copy.
  IEColorCurve1->ApplyCurve(full);
  TIEDocument out;
  // The parameters of the loaded image go along with the full-size bitmap, which is moved because
  // it is not needed again.
  out.Assign(std::move(full), ImageView1->IO().Params);
  out.SaveToFile(r.fileName);
}

void TFormCurves::Apply1Click() {
  // There may be no host or no open document; then nothing is changed and Applied keeps its value.
  TImageView* doc = host_ ? host_->DocumentView() : nullptr;
  if (!doc) return;
  BusyCursor busy;
  // The undo step must be saved before ApplyCurve, which changes the document's bitmap in place.
  // The caption is numbered from the steps already there: with 2 of them it reads "ColorCurve 3".
  doc->Proc().SaveUndo(tr("ColorCurve ") + QString::number(doc->Proc().UndoCount() + 1), ieuImage, false);
  host_->UpdateUndo();
  IEColorCurve1->ApplyCurve(*doc->IEBitmap());
  doc->Proc().ImageChanged();
  doc->Update();
  doc->IEBitmap()->Modified = true;
  // Lets the caller see that the document was changed, even if the dialog is then closed with
  // Cancel, which does not take the change back.
  Applied = true;
}

}  // namespace daubery
