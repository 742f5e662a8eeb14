// Layer files in the window: "Open Layers" reads a layer file into a new page, "Save Layers"
// writes every layer of the active page, and "SaveAs" with a ".ien" name writes one too.
#include <QFileInfo>
#include <QTabWidget>
#include <QToolButton>

#include "app/Form1.h"
#include "app/Form1BottomBar.h"
#include "app/Form1Documents.h"
#include "app/Form1Frames.h"
#include "layerfile/LayerFile.h"
#include "platform/BusyCursor.h"
#include "platform/Services.h"
#include "widgets/ImageMView.h"
#include "widgets/ImageView.h"
#include "widgets/controls/ToggleSwitch.h"

namespace daubery {

using namespace ie;

namespace {
// Translated where the dialogs are filled: the catalogue is not loaded yet when this is made.
const char* const kLayerFileFilter = QT_TRANSLATE_NOOP("daubery::TForm1", "Daubery Layer File(*.ien)|*.ien|");
}  // namespace

bool TForm1::IsLayerFileName(const QString& fileName) {
  const QString ext = QFileInfo(fileName).suffix().toLower();
  return ext == "ien" || ext == "lyr";
}

bool TForm1::writeLayerFile(TImageView& v, const QString& fileName) {
  BusyCursor busy;
  lastWriteFile_ = fileName;
  lastWriteError_.clear();
  try {
    SaveToFileIEN(fileName, v.LayersStack(), v.IO().Params);
    recoveryPageSaved(v);
    return true;
  } catch (const std::exception& e) {
    lastWriteError_ = QString::fromUtf8(e.what());
    return false;
  }
}

void TForm1::OpenLayers1Click() {
  // The dialog keeps this filter: later "Open" and "Add Frame" show it too.
  Docs().OpenPictureDialog1Filter = tr(kLayerFileFilter);
  Docs().OpenPictureDialog1FilterIndex = 0;
  PictureDialogOptions o;
  o.filter = Docs().OpenPictureDialog1Filter;
  o.filterIndex = Docs().OpenPictureDialog1FilterIndex;
  const QString path = showOpenPictureDialog(services_, Docs(), o);
  if (path.isEmpty()) return;
  OpenLayerFile(path);
}

void TForm1::OpenLayerFile(const QString& path) {
  NewDocumentPage();
  TImageView* v = ImageView;
  if (!v) return;
  QString error;
  {
    BusyCursor busy;
    AFilename = path;
    TIOParams params;
    try {
      // A file that is no layer file leaves the new page empty, without a message.
      if (!LoadFromFileIEN(path, v->LayersStack(), params)) params = TIOParams();
    } catch (const std::exception& e) {
      // Layers read before the damage stay; the message is shown once the page has its frame.
      error = QString::fromUtf8(e.what());
      params.FileName = path;
      params.FileType = ioIEN;
    }
    v->IO().Params = params;
    v->Proc().ClearAllUndoRedo();
    v->Update();

    // The frame shows the merged picture of the layers.
    TIOParams frameParams = params;
    frameParams.FileName = path;
    const TIEBitmap merged = v->LayersStack().Merged();
    frameParams.Width = merged.Width();
    frameParams.Height = merged.Height();
    Frames().ImageMView1->SetSelectedImage(Frames().ImageMView1->AppendImage(merged, frameParams));
    UpdateSelectedFrameText();
    UpdatePageCaptions();
    UpdateStatusBar();
    if (QToolButton* save = Control("SaveLayers1")) save->setEnabled(v->LayersCount() > 1);
    if (Bar().Fit1 && Bar().Fit1->isChecked()) {
      v->Fit(true);
    } else {
      v->SetZoom(100);
    }
    if (QToolButton* select = Control("SelectLayers1")) select->setChecked(true);
    v->MouseInteractGeneral = miMoveLayers | miResizeLayers;
  }
  if (!error.isEmpty()) services_.showException(error);
}

void TForm1::SaveLayers1Click() {
  TImageView* v = ActiveView();
  if (!v) return;
  Docs().SavePictureDialog1Filter = tr(kLayerFileFilter);
  Docs().SavePictureDialog1FilterIndex = 0;
  PictureDialogOptions o;
  o.filter = Docs().SavePictureDialog1Filter;
  o.filterIndex = Docs().SavePictureDialog1FilterIndex;
  o.confirmOverwrite = true;
  // The name is used as typed: no extension is added.
  const SaveDialogResult r = services_.savePictureDialog(o);
  if (r.cancelled()) return;
  const QString name = r.fileName;
  if (!writeLayerFile(*v, name)) {
    notifySaveError(name, lastWriteError_);
    return;
  }
  activePageSavedAs(name);
}

}  // namespace daubery
