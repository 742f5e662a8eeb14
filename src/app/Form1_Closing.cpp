// Document files: closing pages ("Close", "Close All") and the window, asking about unsaved work
// and saving it on request.
//
// Two modes, decided from the frame strip: in single-image mode every page came from its own
// file and is saved on its own; in multi-frame mode the strip holds the images of one file of
// several images, and saving writes every page of that file back into it. Nothing unsaved is
// dropped unless the user answered No for it: a cancelled question or save dialog, or a failed
// write, stops the closing and keeps the page.
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QSessionManager>
#include <QTabWidget>
#include <algorithm>
#include <set>

#include "app/Form1.h"
#include "app/Form1Documents.h"
#include "app/Form1Frames.h"
#include "imaging/codecs/Codec.h"
#include "layerfile/LayerFile.h"
#include "platform/BusyCursor.h"
#include "platform/Services.h"
#include "widgets/ImageMView.h"
#include "widgets/ImageView.h"

namespace daubery {

using namespace ie;

namespace {

bool sameFile(const QString& a, const QString& b) {
  if (a.isEmpty() || b.isEmpty()) return false;
  return a == b || QFileInfo(a) == QFileInfo(b);
}

bool fileExists(const QString& f) { return !f.isEmpty() && QFileInfo(f).isFile(); }

// The picture an image file receives from a page: its background, or all layers merged.
TIEBitmap pagePicture(TImageView& v) {
  if (v.LayersCount() > 1) return v.LayersStack().Merged();
  return v.LayersStack().Background();
}

// The depth written is the page's, with an alpha channel the picture gained since it was read.
TIOParams writtenParams(TIOParams p, const TIEBitmap& picture) {
  if (p.SamplesPerPixel == 3 && picture.HasAlphaChannel() && !picture.IsAllOpaque()) p.SamplesPerPixel = 4;
  return p;
}

}  // namespace

void TForm1::setupClosing() {
  // The end of the desktop session asks as closing the window does; Cancel keeps the session.
  if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
    connect(app, &QGuiApplication::commitDataRequest, this, [this](QSessionManager& manager) {
      if (!manager.allowsInteraction()) return;
      bool canClose = true;
      try {
        FormCloseQuery(canClose);
      } catch (const std::exception& e) {
        services_.showException(QString::fromUtf8(e.what()));
        canClose = false;
      }
      if (!canClose) manager.cancel();
      manager.release();
      UpdateStatusBar();
      UpdateCommandStates();
    });
  }
}

// ---- marks, names and questions ----

namespace {

// The newest undo step a page had when it was last saved (none when it was opened or made), by
// its serial number. Some commands (flips, rotations, a few enhancements) change the picture
// without setting its modified mark, so a page whose newest undo step is another one has changes
// too; undoing back to the saved step leaves it unmodified, and an edit made after undoing past
// it never counts as that step.
const char* const kSavedUndoStep = "savedUndoStep";

std::uint64_t newestUndoStep(TImageView& v) { return v.Proc().UndoStore().UndoSerial(0); }

bool undoStepsSinceSaved(TImageView& v) { return newestUndoStep(v) != v.property(kSavedUndoStep).toULongLong(); }

}  // namespace

bool TForm1::pageModified(int page) {
  TImageView* v = ViewOfPage(page);
  if (!v) return false;
  if (v->IEBitmap()->Modified || undoStepsSinceSaved(*v)) return true;
  for (int i = 0; i < v->LayersCount(); ++i)
    if (TIEImageLayer* l = v->LayersStack().ImageLayer(i); l && l->Bitmap.Modified) return true;
  return false;
}

bool TForm1::unsavedUndoSteps(TImageView& view) { return undoStepsSinceSaved(view); }

void TForm1::clearPageModified(int page) {
  TImageView* v = ViewOfPage(page);
  if (!v) return;
  v->IEBitmap()->Modified = false;
  v->setProperty(kSavedUndoStep, QVariant::fromValue<qulonglong>(newestUndoStep(*v)));
  for (int i = 0; i < v->LayersCount(); ++i)
    if (TIEImageLayer* l = v->LayersStack().ImageLayer(i)) l->Bitmap.Modified = false;
}

int TForm1::frameImageCount(int frame) const {
  if (frame < 0 || frame >= Frames().ImageMView1->ImageCount()) return 1;
  const TIOParams& p = Frames().ImageMView1->MIO().Params(frame);
  return fileExists(p.FileName) ? fileImageCount(p.FileName, p.ImageCount) : p.ImageCount;
}

int TForm1::askSaveImage(const QString& fileName) {
  return services_.messageDlg(
      tr("The image %1 has been modified and has not been saved.  Save the image?").arg(QFileInfo(fileName).fileName()),
      MsgType::mtConfirmation, mbYesNoCancel, mbDefault, tr("Save Image"));
}

void TForm1::askClearClipboard() {
  if (!ActiveView() || !services_.clipboardHasImage()) return;
  if (services_.messageDlg(tr("The clipboard contains an image.  Clear the clipboard?"), MsgType::mtConfirmation,
                           mbYesNo, mbDefault, tr("The Clipboard Contains An Image")) == mrYes)
    services_.clearClipboard();
}

void TForm1::notifyLayerFileError() {
  services_.notify(Notification{"ErrorNotification",
                                tr("Error Saving Objects"),
                                tr("There was an error saving the objects.  The objects was not be saved."),
                                {},
                                {}});
}

// ---- freeing pages with their frames ----

void TForm1::closePage(int page) {
  if (page < 0 || page >= PageCount()) return;
  BusyCursor busy;
  if (page < Frames().ImageMView1->ImageCount()) Frames().ImageMView1->DeleteImage(page);
  ImageView = nullptr;
  programmaticPageChange_ = true;
  delete Docs().PageControl1->widget(page);
  programmaticPageChange_ = false;
  // The strip follows the page now shown.
  if (PageCount() > 0) Frames().ImageMView1->SetSelectedImage(Docs().PageControl1->currentIndex());
  Frames().ImageMView1->update();
}

void TForm1::freeAllPages() {
  BusyCursor busy;
  ImageView = nullptr;
  TabSheet = nullptr;
  programmaticPageChange_ = true;
  for (int i = PageCount() - 1; i >= 0; --i) delete Docs().PageControl1->widget(i);
  programmaticPageChange_ = false;
  Frames().ImageMView1->Clear();
  Frames().ImageMView1->IEMBitmap().Modified = false;
  Frames().ImageMView1->update();
}

// ---- writing ----

// Writes the pages of a file of several images back into it, each at the place of its image in
// the file. Images of the file whose pages were closed keep what the file holds, and pages of
// other files are not written into it.
bool TForm1::writeFramesOfFile(const QString& fileName) {
  BusyCursor busy;
  lastWriteFile_ = fileName;
  lastWriteError_.clear();
  try {
    std::vector<TIEFrame> images;
    try {
      images = LoadAllImages(fileName);
    } catch (const std::exception&) {
      images.clear();  // only the pages are written
    }
    const bool fromFile = !images.empty();
    std::vector<std::pair<int, TIEFrame>> pages;
    const int n = std::min(PageCount(), Frames().ImageMView1->ImageCount());
    for (int i = 0; i < n; ++i) {
      const TIOParams& stored = Frames().ImageMView1->MIO().Params(i);
      TImageView* v = ViewOfPage(i);
      if (!v || !sameFile(stored.FileName, fileName)) continue;
      TIEBitmap picture = pagePicture(*v);
      TIOParams params = writtenParams(stored, picture);
      pages.emplace_back(stored.ImageIndex, TIEFrame{std::move(picture), std::move(params)});
    }
    if (pages.empty()) return false;
    std::stable_sort(pages.begin(), pages.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (auto& [index, frame] : pages) {
      if (fromFile && index >= 0 && index < int(images.size()))
        images[std::size_t(index)] = std::move(frame);
      else
        images.push_back(std::move(frame));
    }
    SaveAllImages(fileName, images);
    return true;
  } catch (const std::exception& e) {
    lastWriteError_ = QString::fromUtf8(e.what());
    return false;
  }
}

void TForm1::clearModifiedOfFile(const QString& fileName) {
  const int n = std::min(PageCount(), Frames().ImageMView1->ImageCount());
  for (int i = 0; i < n; ++i) {
    if (!sameFile(Frames().ImageMView1->ImageFileName(i), fileName)) continue;
    clearPageModified(i);
    // The page is in its file now: its recovery copy goes.
    if (TImageView* v = ViewOfPage(i)) recoveryPageSaved(*v);
  }
  bool anyLeft = false;
  for (int i = 0; i < PageCount(); ++i) anyLeft = anyLeft || pageModified(i);
  if (!anyLeft) Frames().ImageMView1->IEMBitmap().Modified = false;
}

// "Close" saves a page to the file it came from; a new image goes through the save dialog.
TForm1::SaveOutcome TForm1::savePageOnClose(int page) {
  TImageView* v = ViewOfPage(page);
  if (!v) return SaveOutcome::Failed;
  const QString source = v->IO().Params.FileName;
  if (!fileExists(source)) return savePageThroughDialog(page, true);
  // A file in a format the program only reads (a drawing, say) cannot take the page back: the
  // user chooses where it goes, as for a new image.
  const TCodec* codec = FindCodecByExtension(source);
  if (v->IO().Params.FileType != ioIEN && !IsLayerFileName(source) && (!codec || !codec->CanWriteBack()))
    return savePageThroughDialog(page, true);
  // The layer file: a page read from one is written back as one; the layers of any other page go
  // beside its image, to the same path with the extension ".lyr". A failed ".lyr" write is
  // reported and the image is written all the same; a failed write of the page's own file keeps
  // the page.
  if (v->IO().Params.FileType == ioIEN) {
    if (!writeLayerFile(*v, source)) {
      notifySaveError(source, lastWriteError_);
      return SaveOutcome::Failed;
    }
  } else {
    const QFileInfo info(source);
    const QString lyr = info.dir().filePath(info.completeBaseName() + ".lyr");
    TIOParams lyrParams = v->IO().Params;  // the page keeps naming its image file
    try {
      BusyCursor busy;
      SaveToFileIEN(lyr, v->LayersStack(), lyrParams);
    } catch (const std::exception&) {
      notifyLayerFileError();
    }
    if (!writePageImage(*v, source, true)) {
      notifySaveError(source, lastWriteError_);
      return SaveOutcome::Failed;
    }
  }
  clearPageModified(page);
  Frames().ImageMView1->IEMBitmap().Modified = false;
  return SaveOutcome::Saved;
}

TForm1::SaveOutcome TForm1::savePageThroughDialog(int page, bool askMerge) {
  TImageView* v = ViewOfPage(page);
  if (!v) return SaveOutcome::Failed;
  const QString source = v->IO().Params.FileName;
  PictureDialogOptions o;
  o.filter = Docs().SavePictureDialog1Filter;
  o.filterIndex = Docs().SavePictureDialog1FilterIndex;
  o.fileName = QFileInfo(source).fileName();
  if (!source.isEmpty() && QFileInfo(source).dir().exists()) o.initialDir = QFileInfo(source).absolutePath();
  o.confirmOverwrite = true;
  const TCodec* own = FindCodecByExtension(source);
  o.defaultExt = own && own->CanWriteBack() ? QFileInfo(source).suffix().toLower() : QString("png");
  const SaveDialogResult r = services_.savePictureDialog(o);
  if (r.cancelled()) return SaveOutcome::Cancelled;
  if (r.filterIndex > 0) Docs().SavePictureDialog1FilterIndex = r.filterIndex;
  if (askMerge && v->LayersCount() > 1) {
    TaskDialogOptions t;
    t.title = tr("Save Image");
    t.instruction = tr("Merge Layers");
    t.text = tr("The image contains layers.  Do you want to merge layers before saving the image?");
    t.commonButtons = mbYesNoCancel;
    t.allowCancel = true;
    t.icon = MsgType::mtCustom;
    t.footer = tr("Daubery, from Velmora");
    // Cancel (also Escape or the dialog's close button) saves nothing and keeps the page with
    // its layers, as a cancelled save dialog does.
    const int answer = services_.taskDialog(t).modalResult;
    if (answer != mrYes && answer != mrNo) return SaveOutcome::Cancelled;
    if (answer == mrYes) {
      mergeAllLayers(*v);
      UpdateStatusBar();
    }
  }
  // The file receives the merged picture whether or not the page's layers were merged, so a
  // failed write leaves the page's layers as they were. Saving under the name of the page's own
  // file of several images keeps its other images.
  if (!writePageImage(*v, r.fileName, sameFile(r.fileName, source))) {
    notifySaveError(r.fileName, lastWriteError_);
    return SaveOutcome::Failed;
  }
  clearPageModified(page);
  Frames().ImageMView1->IEMBitmap().Modified = false;
  AFilename = r.fileName;
  // The page now belongs to the file it was saved to, and so does its frame.
  if (page < Frames().ImageMView1->ImageCount()) {
    TIOParams& stored = Frames().ImageMView1->MIO().Params(page);
    stored.FileName = v->IO().Params.FileName;
    stored.FileType = v->IO().Params.FileType;
  }
  Docs().PageControl1->setTabText(page, QFileInfo(r.fileName).fileName());
  Docs().PageControl1->setTabToolTip(page, r.fileName);
  return SaveOutcome::Saved;
}

// ---- "Close" ----

void TForm1::Close1Click() {
  TImageView* v = ActiveView();
  if (!v) return;
  const int page = Docs().PageControl1->currentIndex();
  const QString source = v->IO().Params.FileName;
  const int count = fileExists(source) ? fileImageCount(source, v->IO().Params.ImageCount) : v->IO().Params.ImageCount;
  const bool multi = HasMultiFrameFile() && count != 1;

  if (!multi) {
    if (pageModified(page)) {
      const int answer = askSaveImage(source);
      if (answer != mrYes && answer != mrNo) {
        UpdateCommandStates();
        return;
      }
      if (answer == mrYes && savePageOnClose(page) != SaveOutcome::Saved) return;
    }
  } else {
    // Each file of the strip is asked about once, in page order, when one of its pages (or the
    // strip) is modified; Yes writes all its pages back into it.
    std::set<QString> asked;
    const int n = std::min(PageCount(), Frames().ImageMView1->ImageCount());
    for (int i = 0; i < n; ++i) {
      const QString f = Frames().ImageMView1->ImageFileName(i);
      if (!fileExists(f) || asked.count(QFileInfo(f).absoluteFilePath())) continue;
      asked.insert(QFileInfo(f).absoluteFilePath());
      bool modified = Frames().ImageMView1->IEMBitmap().Modified;
      for (int j = 0; j < n && !modified; ++j)
        modified = sameFile(Frames().ImageMView1->ImageFileName(j), f) && pageModified(j);
      if (!modified) continue;
      Frames().ImageMView1->SetSelectedImage(i);
      const int answer = askSaveImage(f);
      if (answer == mrYes) {
        if (!writeFramesOfFile(f)) {
          notifySaveError(f);
          Frames().ImageMView1->SetSelectedImage(page);
          return;
        }
        clearModifiedOfFile(f);
      } else if (answer != mrNo) {
        Frames().ImageMView1->SetSelectedImage(page);
        return;
      }
    }
    Frames().ImageMView1->SetSelectedImage(page);
    // A page that belongs to no file of the strip (a new image) is asked about on its own.
    if (!fileExists(Frames().ImageMView1->ImageFileName(page)) && pageModified(page)) {
      const int answer = askSaveImage(source);
      if (answer != mrYes && answer != mrNo) return;
      if (answer == mrYes && savePageOnClose(page) != SaveOutcome::Saved) return;
    }
  }

  closePage(page);
  AFilename.clear();
  if (PageCount() > 0)
    UpdateStatusBar();
  else
    ResetMainCaption();
  UpdateCommandStates();
  UpdateUndo();
}

// ---- "Close All" and the window ----

// Visits the pages in order and asks about each modified one. No leaves that page unsaved (and
// closes it when closeAnswered); Yes saves it (through the save dialog in single-image mode, by
// writing its file back in multi-frame mode). False when the user cancelled or a save failed:
// the pages not yet closed stay open.
bool TForm1::queryModifiedPages(ClosingMode mode, bool closeAnswered) {
  int i = 0;
  while (i < PageCount()) {
    if (!pageModified(i)) {
      ++i;
      continue;
    }
    const QString frameFile =
        i < Frames().ImageMView1->ImageCount() ? Frames().ImageMView1->ImageFileName(i) : QString();
    const bool wholeFile = mode == ClosingMode::MultiFrame && fileExists(frameFile) && frameImageCount(i) > 1;
    TImageView* v = ViewOfPage(i);
    const QString named = wholeFile ? frameFile : (v ? v->IO().Params.FileName : QString());
    // The page asked about is shown.
    SetActivePageIndex(i);
    if (i < Frames().ImageMView1->ImageCount()) Frames().ImageMView1->SetSelectedImage(i);
    const int answer = askSaveImage(named);
    if (answer == mrYes) {
      if (wholeFile) {
        if (!writeFramesOfFile(frameFile)) {
          notifySaveError(frameFile);
          return false;
        }
        clearModifiedOfFile(frameFile);
      } else if (savePageThroughDialog(i, false) != SaveOutcome::Saved) {
        return false;
      }
    } else if (answer != mrNo) {
      return false;
    }
    if (closeAnswered)
      closePage(i);
    else
      ++i;
  }
  return true;
}

bool TForm1::closeAllPages(bool askClipboard) {
  if (!ActiveView()) return PageCount() == 0;
  if (askClipboard) askClearClipboard();
  bool done = true;
  if (Frames().ImageMView1->ImageCount() > 0) {
    const int sel = Frames().ImageMView1->SelectedImage() >= 0 ? Frames().ImageMView1->SelectedImage()
                                                               : Docs().PageControl1->currentIndex();
    const ClosingMode mode =
        HasMultiFrameFile() && frameImageCount(sel) > 1 ? ClosingMode::MultiFrame : ClosingMode::SingleImage;
    done = queryModifiedPages(mode, true);
  }
  if (done) {
    freeAllPages();
    ResetMainCaption();
  } else if (PageCount() > 0) {
    UpdateStatusBar();
  } else {
    ResetMainCaption();
  }
  UpdateCommandStates();
  UpdateUndo();
  return done;
}

void TForm1::CloseAll1Click() { closeAllPages(true); }

void TForm1::FormCloseQuery(bool& CanClose) {
  CanClose = true;
  if (PageCount() == 0 || !ActiveView()) return;
  askClearClipboard();
  if (Frames().ImageMView1->ImageCount() == 0) return;
  const int sel = Frames().ImageMView1->SelectedImage() >= 0 ? Frames().ImageMView1->SelectedImage()
                                                             : Docs().PageControl1->currentIndex();
  const QString f =
      sel >= 0 && sel < Frames().ImageMView1->ImageCount() ? Frames().ImageMView1->ImageFileName(sel) : QString();
  if (!fileExists(f)) {
    // The selected frame is a new image: "Close All" runs, and the window closes only when it
    // closed every page.
    CanClose = closeAllPages(false) && PageCount() == 0;
    return;
  }
  const ClosingMode mode =
      HasMultiFrameFile() && frameImageCount(sel) > 1 ? ClosingMode::MultiFrame : ClosingMode::SingleImage;
  CanClose = queryModifiedPages(mode, false);
  if (!CanClose) {
    UpdateStatusBar();
    UpdateCommandStates();
  }
}

}  // namespace daubery
