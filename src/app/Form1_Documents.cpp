// Document files: opening images (the "Open" button, its recent-files menu, the command line and
// files dropped on the window) and saving them ("Save", "SaveAs").
#include <QAction>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QKeySequence>
#include <QMenu>
#include <QMimeData>
#include <QShortcut>
#include <QTabWidget>
#include <QToolButton>
#include <QUrl>

#include "app/CommandLine.h"
#include "app/Form1.h"
#include "app/Form1BottomBar.h"
#include "app/Form1Documents.h"
#include "app/Form1Frames.h"
#include "colors/Texts.h"
#include "imaging/codecs/Codec.h"
#include "layerfile/LayerFile.h"
#include "platform/BusyCursor.h"
#include "platform/Services.h"
#include "widgets/ImageMView.h"
#include "widgets/ImageView.h"

namespace daubery {

using namespace ie;

namespace {

// Description and pattern pairs of the "SaveAs" dialog, in the order it lists them.
const char* const kSaveAsFilter[][2] = {
    {QT_TRANSLATE_NOOP(
         "daubery::TForm1",
         "All "
         "(*.ien;*.svg;*.gif;*.pcx;*.ani;*.svg;*.jpg;*.jpeg;*.gif;*.tif;*.tiff;*.png;*.gif;*.png;*.jpg;*.jpeg;*.bmp;"
         "*.jpg;*.jpeg;*.gif;*.png;*.ico;*.emf;*.wmf;*.tif;*.tiff)"),
     "*.svg;*.gif;*.cur;*.pcx;*.ani;*.svg;*.jpg;*.jpeg;*.gif;*.tif;*.tiff;*.png;*.gif;*.png;*.jpg;*.jpeg;*.bmp;*.jpg;"
     "*.jpeg;*.gif;*.png;*.ico;*.emf;*.wmf;*.tif;*.tiff"},
    {QT_TRANSLATE_NOOP("daubery::TForm1", "Daubery Native File (*.ien}"), "*.ien"},
    {QT_TRANSLATE_NOOP("daubery::TForm1", "Scalable Vector Graphics File (*.svg)"), "*.svg"},
    {QT_TRANSLATE_NOOP("daubery::TForm1", "CompuServe GIF Image (*.gif)"), "*.gif"},
    {QT_TRANSLATE_NOOP("daubery::TForm1", "PCX Image (*.pcx)"), "*.pcx"},
    {QT_TRANSLATE_NOOP("daubery::TForm1", "ANI Image (*.ani)"), "*.ani"},
    {QT_TRANSLATE_NOOP("daubery::TForm1", "SVG graphics from DevExpress (*.svg)"), "*.svg"},
    {QT_TRANSLATE_NOOP("daubery::TForm1", "JPEG graphics from DevExpress (*.jpg)"), "*.jpg"},
    {QT_TRANSLATE_NOOP("daubery::TForm1", "JPEG graphics from DevExpress (*.jpeg)"), "*.jpeg"},
    {QT_TRANSLATE_NOOP("daubery::TForm1", "GIF graphics from DevExpress (*.gif)"), "*.gif"},
    {QT_TRANSLATE_NOOP("daubery::TForm1", "TIFF graphics from DevExpress (*.tif)"), "*.tif"},
    {QT_TRANSLATE_NOOP("daubery::TForm1", "TIFF graphics from DevExpress (*.tiff)"), "*.tiff"},
    {QT_TRANSLATE_NOOP("daubery::TForm1", "PNG graphics from DevExpress (*.png)"), "*.png"},
    {QT_TRANSLATE_NOOP("daubery::TForm1", "GIF Image (*.gif)"), "*.gif"},
    {QT_TRANSLATE_NOOP("daubery::TForm1", "Portable Network Graphics (*.png)"), "*.png"},
    {QT_TRANSLATE_NOOP("daubery::TForm1", "JPEG Image File (*.jpg)"), "*.jpg"},
    {QT_TRANSLATE_NOOP("daubery::TForm1", "JPEG Image File (*.jpeg)"), "*.jpeg"},
    {QT_TRANSLATE_NOOP("daubery::TForm1", "Bitmaps (*.bmp)"), "*.bmp"},
    {QT_TRANSLATE_NOOP("daubery::TForm1", "JPEG Images (*.jpg)"), "*.jpg"},
    {QT_TRANSLATE_NOOP("daubery::TForm1", "JPEG Images (*.jpeg)"), "*.jpeg"},
    {QT_TRANSLATE_NOOP("daubery::TForm1", "GIF Images (*.gif)"), "*.gif"},
    {QT_TRANSLATE_NOOP("daubery::TForm1", "PNG Images (*.png)"), "*.png"},
    {QT_TRANSLATE_NOOP("daubery::TForm1", "Icons (*.ico)"), "*.ico"},
    {QT_TRANSLATE_NOOP("daubery::TForm1", "Enhanced Metafiles (*.emf)"), "*.emf"},
    {QT_TRANSLATE_NOOP("daubery::TForm1", "Metafiles (*.wmf)"), "*.wmf"},
    {QT_TRANSLATE_NOOP("daubery::TForm1", "TIFF Images (*.tif)"), "*.tif"},
    {QT_TRANSLATE_NOOP("daubery::TForm1", "TIFF Images (*.tiff)"), "*.tiff"},
};

// Opens files, remote files and image data dropped on the window.
class DropOpener : public QObject {
 public:
  explicit DropOpener(TForm1* form) : QObject(form), form_(form) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override {
    if (watched != form_) return false;
    if (e->type() == QEvent::DragEnter || e->type() == QEvent::DragMove || e->type() == QEvent::Drop) {
      auto* d = static_cast<QDropEvent*>(e);
      if (!TForm1::CanOpenDropped(d->mimeData())) return false;
      d->setDropAction(Qt::CopyAction);
      d->accept();
      if (e->type() == QEvent::Drop) form_->OpenDropped(d->mimeData());
      return true;
    }
    return false;
  }

 private:
  TForm1* form_;
};

}  // namespace

QString missingFileReason(const QString& fileName) {
  if (fileName.isEmpty()) return TForm1::tr("No file was named.");
  const QFileInfo fi(fileName);
  if (fi.isDir()) return TForm1::tr("This is a folder, not a file.");
  if (!fi.exists()) return TForm1::tr("There is no such file.");
  return TForm1::tr("This is not a file that can be read.");
}

QString showOpenPictureDialog(Services& services, TDocumentControls& docs, PictureDialogOptions o) {
  if (o.initialDir.isEmpty()) o.initialDir = docs.OpenPictureDialog1InitialDir;
  const QString path = services.openPictureDialog(o);
  if (path.isEmpty()) return path;
  // The dialog keeps the folder and the filter entry the user ended with for its next showing.
  docs.OpenPictureDialog1InitialDir = QFileInfo(path).absolutePath();
  if (services.lastFilterIndex() > 0) docs.OpenPictureDialog1FilterIndex = services.lastFilterIndex();
  return path;
}

// ---- filters ----

QString TForm1::StandardPictureFilter() {
  QStringList all;
  QStringList entries;
  for (const TCodec& c : Codecs()) {
    QStringList patterns;
    for (const QString& ext : c.Extensions) patterns << "*." + ext;
    all << patterns;
    entries << c.Name << patterns.join(';');
  }
  return tr("All images") + "|" + all.join(';') + "|" + entries.join('|');
}

QString TForm1::SaveAsPictureFilter() {
  QStringList parts;
  QStringList listed;  // extensions with an entry of their own
  for (std::size_t i = 0; i < std::size(kSaveAsFilter); ++i) {
    parts << tr(kSaveAsFilter[i][0]) << kSaveAsFilter[i][1];
    if (i > 0) listed << QString(kSaveAsFilter[i][1]).mid(2);
  }
  // Then every other format that can be written, in the order of the codecs.
  for (const TCodec& c : Codecs()) {
    if (!c.CanWrite() || c.Extensions.isEmpty() || listed.contains(c.Extensions.first())) continue;
    QStringList patterns;
    for (const QString& ext : c.Extensions) patterns << "*." + ext;
    parts << c.Name + " (" + patterns.join(';') + ")" << patterns.join(';');
  }
  return parts.join('|');
}

// ---- set-up ----

void TForm1::setupDocuments() {
  Docs().OpenPictureDialog1Filter = StandardPictureFilter();
  Docs().OpenPictureDialog1FilterIndex = 1;
  Docs().SavePictureDialog1Filter = SaveAsPictureFilter();
  Docs().SavePictureDialog1FilterIndex = 1;

  // The recent-files menu is built each time it drops down.
  connect(Docs().PopupMenu1, &QMenu::aboutToShow, this, [this] { Invoke(&TForm1::PopupMenu1Popup); });

  // Keyboard shortcuts of the file commands; like a click, they do nothing while the button is
  // disabled.
  const struct {
    QKeySequence keys;
    const char* button;
    TForm1Handler handler;
  } shortcuts[] = {
      {QKeySequence(Qt::CTRL | Qt::Key_O), "Open1", &TForm1::Open1Click},
      {QKeySequence(Qt::CTRL | Qt::Key_S), "Save1", &TForm1::Save1Click},
      {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S), "SaveAs1", &TForm1::SaveAs1Click},
  };
  for (const auto& s : shortcuts) {
    auto* sc = new QShortcut(s.keys, this);
    sc->setObjectName(QString(s.button) + "Shortcut");
    sc->setContext(Qt::WindowShortcut);
    const QString button = s.button;
    connect(sc, &QShortcut::activated, this, [this, button, handler = s.handler] {
      QToolButton* b = Control(button);
      if (b && !b->isEnabled()) return;
      Invoke(handler);
    });
  }

  setAcceptDrops(true);
  installEventFilter(new DropOpener(this));
}

// ---- opening ----

void TForm1::Open1Click() {
  PictureDialogOptions o;
  o.filter = Docs().OpenPictureDialog1Filter;
  o.filterIndex = Docs().OpenPictureDialog1FilterIndex;
  const QString path = showOpenPictureDialog(services_, Docs(), o);
  if (path.isEmpty()) return;
  openImageFile(path, false);
}

void TForm1::OpenRecentFileClick(QObject* Sender) {
  auto* item = qobject_cast<QAction*>(Sender);
  const QString path = item ? item->data().toString() : QString();
  if (path.isEmpty()) return;
  openImageFile(path, true);
}

void TForm1::OpenFiles(const QStringList& fileNames) {
  for (const QString& name : fileNames) {
    try {
      const QString path = LocalFileOfArgument(name);
      if (path.isEmpty() || !QFileInfo(path).isFile()) {
        notifyOpenError(path.isEmpty() ? name : path, missingFileReason(path.isEmpty() ? name : path));
        continue;
      }
      QFile file(path);
      if (file.open(QIODevice::ReadOnly) && IsLayerFile(file)) {
        file.close();
        OpenLayerFile(path);
      } else {
        openImageFile(path, false);
      }
    } catch (const std::exception& e) {
      services_.showException(QString::fromUtf8(e.what()));
    }
  }
}

void TForm1::discardAllPages() {
  Frames().ImageMView1->Clear();
  Frames().ImageMView1->update();
  ImageView = nullptr;
  TabSheet = nullptr;
  programmaticPageChange_ = true;
  for (int i = PageCount() - 1; i >= 0; --i) delete Docs().PageControl1->widget(i);
  programmaticPageChange_ = false;
}

void TForm1::addRecentFile(const QString& fileName) {
  if (!AMostRecentFiles.contains(fileName, Qt::CaseInsensitive)) AMostRecentFiles << fileName;
}

void TForm1::notifyOpenError(const QString& fileName, const QString& reason) {
  services_.notify(Notification{"ErrorNotification", tr("Error Opening Image"),
                                tr("There was an error opening the image.  The image can not be opened."), fileName,
                                reason});
}

void TForm1::notifySaveError(const QString& fileName, const QString& reason) {
  const QString file = fileName.isEmpty() ? lastWriteFile_ : fileName;
  const QString why = fileName.isEmpty() && reason.isEmpty() ? lastWriteError_ : reason;
  services_.notify(Notification{"ErrorNotification", tr("Error Saving Image"),
                                tr("There was an error saving the image.  The image was not be saved."), file, why});
}

// The steps "Open" and a recent-file click share; they differ in which page is shown afterwards
// and in how the pages of a multi-image file are set up.
void TForm1::openImageFile(const QString& path, bool fromRecentMenu) {
  if (!QFileInfo(path).isFile()) return;
  // The file is read once: the same read tells how many images it holds and gives them.
  std::vector<TIEFrame> images;
  bool failed = false;
  QString reason;
  {
    BusyCursor busy;
    try {
      images = LoadAllImages(path);
    } catch (const std::exception& e) {
      failed = true;
      reason = QString::fromUtf8(e.what());
    }
  }
  const int n = failed ? 1 : int(images.size());
  // A file of several images, or anything opened while one is loaded, replaces the workspace.
  const bool discarded = HasMultiFrameFile() || n > 1;
  if (discarded) discardAllPages();

  const int first = Frames().ImageMView1->ImageCount();
  if (!failed) {
    BusyCursor busy;
    try {
      for (TIEFrame& image : images) Frames().ImageMView1->AppendImage(std::move(image.Bitmap), image.Params);
    } catch (const std::exception& e) {
      failed = true;
      reason = QString::fromUtf8(e.what());
      while (Frames().ImageMView1->ImageCount() > first)
        Frames().ImageMView1->DeleteImage(Frames().ImageMView1->ImageCount() - 1);
    }
    images.clear();
  }
  Frames().ImageMView1->MIO().Aborting = failed;
  if (failed || Frames().ImageMView1->ImageCount() == first) {
    notifyOpenError(path, reason.isEmpty() ? tr("The file holds no image.") : reason);
    if (discarded) {
      ResetMainCaption();
      UpdateStatusBar();
      UpdateCommandStates();
      UpdateUndo();
    }
    return;
  }
  const int last = Frames().ImageMView1->ImageCount() - 1;
  const bool multi = last > first;
  Frames().ImageMView1->SetSelectedImage(last);
  setWindowTitle(titleText(path));
  AFilename = path;

  {
    BusyCursor busy;
    int made = first;
    try {
      for (int j = first; j <= last; ++j) {
        makePageOfFrame(j, multi, fromRecentMenu);
        made = j + 1;
      }
    } catch (...) {
      // Out of memory halfway: frames and pages stay in step, without the ones not finished.
      ImageView = nullptr;
      TabSheet = nullptr;
      programmaticPageChange_ = true;
      while (PageCount() > made) delete Docs().PageControl1->widget(PageCount() - 1);
      programmaticPageChange_ = false;
      while (Frames().ImageMView1->ImageCount() > made)
        Frames().ImageMView1->DeleteImage(Frames().ImageMView1->ImageCount() - 1);
      UpdateCommandStates();
      UpdateUndo();
      throw;
    }
  }
  addRecentFile(path);

  // "Open" shows the first page it made, a recent-file click the last.
  const int shown = fromRecentMenu ? last : first;
  Frames().ImageMView1->SetSelectedImage(shown);
  SetActivePageIndex(shown);
  TImageView* v = ActiveView();
  if (v) setBrushDefaultsFor(*v);
  UpdateUndo();
  if (v) {
    if (Bar().Redo2) Bar().Redo2->setEnabled(v->Proc().CanRedo());
    v->BrushTool.Enabled = false;
    v->AutoCursors = true;
    v->setCursor(Qt::CrossCursor);
    v->viewport()->setCursor(Qt::CrossCursor);
  }
  // Shapes1 and PolylineShapes1 are repainted here; after a recent-file click, the layer list too.
  UpdateCommandStates();
  UpdateStatusBar();
}

void TForm1::makePageOfFrame(int j, bool multiFrameFile, bool fromRecentMenu) {
  // The strip follows the page being made, so that anything the new view reports goes to its
  // own frame.
  Frames().ImageMView1->SetSelectedImage(j);
  NewDocumentPage();
  TImageView* v = ImageView;
  const int page = Docs().PageControl1->indexOf(TabSheet);
  const QString path = Frames().ImageMView1->ImageFileName(j);
  Docs().PageControl1->setTabText(page, QFileInfo(path).fileName());
  Docs().PageControl1->setTabToolTip(page, path);

  // The page takes the frame's pixels and the frame shares them: one copy for both.
  *v->IEBitmap() = Frames().ImageMView1->ShareOutIEBitmap(j);
  v->IO().Params = Frames().ImageMView1->MIO().Params(j);
  v->Update();
  if (TIELayer* top = v->Layers(v->LayersCount() - 1)) {
    // The pages of a multi-image file opened from the recent-files menu name their only layer
    // "Image Layer 1" too.
    const bool background = v->LayersCount() < 2 && !(fromRecentMenu && multiFrameFile);
    top->Name = background ? tr("Background") : tr("Image Layer %1").arg(v->LayersCount());
  }
  v->Fit(true);
  if (!fromRecentMenu || multiFrameFile) {
    setPageStamp(*v, fromRecentMenu ? clBlack : clWhite);
    v->MouseInteractGeneral = miBrushTool;
  }

  const TIEBitmap& b = *v->IEBitmap();
  TIOParams& stored = Frames().ImageMView1->MIO().Params(j);
  stored.Width = b.Width();
  stored.Height = b.Height();
  const TIOParams& p = v->IO().Params;
  Frames().ImageMView1->SetImageTopText(j, IntToStrGrouped(b.Width()) + " x " + IntToStrGrouped(b.Height()) + " " +
                                               depthText(p.BitsPerSample, p.SamplesPerPixel));
  Frames().ImageMView1->SetImageBottomText(j, frameText(j + 1));
  v->IEBitmap()->Modified = false;
  // ImageLayerMView1 re-reads the layers of the new view here.
}

// ---- the recent-files menu ----

void TForm1::PopupMenu1Popup() {
  Docs().PopupMenu1->clear();
  if (AMostRecentFiles.isEmpty()) return;
  for (int i = 0; i < AMostRecentFiles.size(); ++i) {
    const QString path = AMostRecentFiles[i];
    // The caption shows the path as it is ('&' is no mnemonic); the item carries it as data.
    QAction* item = Docs().PopupMenu1->addAction(QString(path).replace('&', "&&"));
    item->setProperty("Tag", i);
    item->setData(path);
    connect(item, &QAction::triggered, this, [this, item] {
      try {
        OpenRecentFileClick(item);
      } catch (const std::exception& e) {
        services_.showException(QString::fromUtf8(e.what()));
      }
    });
  }
  Docs().PopupMenu1->addSeparator();
  QAction* clear = Docs().PopupMenu1->addAction(tr("Clear Recent"));
  clear->setObjectName("ClearRecentFiles");
  connect(clear, &QAction::triggered, this, [this] { Invoke(&TForm1::ClearRecentFilesClick); });
}

void TForm1::ClearRecentFilesClick() {
  // Only the list in memory; the settings file receives it when the window closes.
  AMostRecentFiles.clear();
}

// ---- saving ----

bool TForm1::writePageImage(TImageView& v, const QString& fileName, bool keepOtherImages) {
  if (IsLayerFileName(fileName)) return writeLayerFile(v, fileName);
  BusyCursor busy;
  lastWriteFile_ = fileName;
  lastWriteError_.clear();
  try {
    // An image file holds one picture: a page of several layers is written merged.
    TIEBitmap merged;
    const TIEBitmap* picture = &v.LayersStack().Background();
    if (v.LayersCount() > 1) {
      merged = v.LayersStack().Merged();
      picture = &merged;
    }
    TIOParams& params = v.IO().Params;
    // The depth written is the one the page has: its file's, and an alpha channel the picture
    // gained since (a file read as RGB whose pixels were made transparent keeps them).
    TIOParams written = params;
    if (written.SamplesPerPixel == 3 && picture->HasAlphaChannel() && !picture->IsAllOpaque())
      written.SamplesPerPixel = 4;
    const TCodec* codec = FindCodecByExtension(fileName);
    int imagesInFile = 1;
    if (keepOtherImages && codec && codec->WriteAll && QFileInfo(fileName).isFile()) {
      try {
        imagesInFile = ImageCountOf(fileName);
      } catch (const std::exception&) {
        imagesInFile = 1;  // an unreadable file is replaced as a whole
      }
    }
    if (imagesInFile > 1) {
      // Replace this page's image in the file and keep the others.
      std::vector<TIEFrame> images = LoadAllImages(fileName);
      const int i = params.ImageIndex;
      if (i < 0 || i >= int(images.size()))
        throw TCodecError(tr("\"%1\" no longer holds image %2").arg(fileName).arg(i + 1).toStdString());
      images[std::size_t(i)].Bitmap = *picture;
      images[std::size_t(i)].Params = written;
      SaveAllImages(fileName, images);
    } else {
      SaveImageFile(fileName, *picture, written);
      params.FileName = written.FileName;
      params.FileType = written.FileType;
      params.ImageIndex = 0;
      params.ImageCount = 1;
    }
    recoveryPageSaved(v);
    return true;
  } catch (const std::exception& e) {
    lastWriteError_ = QString::fromUtf8(e.what());
    return false;
  }
}

void TForm1::Save1Click() {
  TImageView* v = ActiveView();
  if (!v) return;
  const QString fileName = v->IO().Params.FileName;
  // New and captured images have no file yet: they need "SaveAs".
  if (fileName.isEmpty() || !QFileInfo(fileName).isFile()) return;
  // A drawing would become a picture of its pixels: the page goes under a name the user chooses.
  const TCodec* codec = FindCodecByExtension(fileName);
  if (codec && !codec->CanWriteBack() && !IsLayerFileName(fileName)) {
    SaveAs1Click();
    return;
  }
  if (!writePageImage(*v, fileName, true)) {
    notifySaveError();
    return;
  }
  activePageSaved();
}

void TForm1::SaveAs1Click() {
  TImageView* v = ActiveView();
  if (!v) return;
  Docs().SavePictureDialog1Filter = SaveAsPictureFilter();
  PictureDialogOptions o;
  o.filter = Docs().SavePictureDialog1Filter;
  o.filterIndex = Docs().SavePictureDialog1FilterIndex;
  o.fileName = v->IO().Params.FileName;
  o.confirmOverwrite = true;
  // A name typed without an extension gets the one of the page's file, or ".png".
  const TCodec* own = FindCodecByExtension(v->IO().Params.FileName);
  o.defaultExt = own && own->CanWriteBack() ? QFileInfo(v->IO().Params.FileName).suffix().toLower() : QString("png");
  const SaveDialogResult r = services_.savePictureDialog(o);
  if (r.cancelled()) return;
  if (r.filterIndex > 0) Docs().SavePictureDialog1FilterIndex = r.filterIndex;
  const QString name = r.fileName;
  // The format follows the name's extension, whatever filter entry is chosen. Saving a page
  // under the name of its own file of several images keeps the other images, as "Save" does.
  const bool ownFile = QFileInfo(name) == QFileInfo(v->IO().Params.FileName);
  if (!writePageImage(*v, name, ownFile)) {
    notifySaveError(name, lastWriteError_);
    return;
  }
  activePageSavedAs(name);
}

// The active page was written under `name`: its tab, its frame, the recent files and the status
// bar follow.
void TForm1::activePageSavedAs(const QString& name) {
  const int page = Docs().PageControl1->currentIndex();
  // The frame belongs to the file now written, so that its text and the page's caption name it
  // whenever they are made again (after a flip, say).
  if (TImageView* v = ActiveView(); v && page >= 0 && page < Frames().ImageMView1->ImageCount()) {
    TIOParams& stored = Frames().ImageMView1->MIO().Params(page);
    stored.FileName = v->IO().Params.FileName;
    stored.FileType = v->IO().Params.FileType;
    stored.ImageIndex = v->IO().Params.ImageIndex;
    stored.ImageCount = v->IO().Params.ImageCount;
    if (page == Frames().ImageMView1->SelectedImage()) UpdateSelectedFrameText();
    Frames().ImageMView1->update();
  }
  Docs().PageControl1->setTabText(page, QFileInfo(name).fileName());
  Docs().PageControl1->setTabToolTip(page, name);
  addRecentFile(name);
  AFilename = name;
  activePageSaved();
}

// The active page is in its file now: it is no longer modified, and its recovery copy goes.
void TForm1::activePageSaved() {
  const int page = Docs().PageControl1->currentIndex();
  clearPageModified(page);
  bool anyLeft = false;
  for (int i = 0; i < PageCount(); ++i) anyLeft = anyLeft || pageModified(i);
  if (!anyLeft) Frames().ImageMView1->IEMBitmap().Modified = false;
  Frames().ImageMView1->update();
  UpdateStatusBar();
  UpdateCommandStates();
}

// ---- previews of the picture dialogs ----

QImage TForm1::PicturePreview(const QString& fileName, QSize box) {
  try {
    // A reduced decode where the format has one; the texts tell the full image.
    TIEBitmap b;
    TIOParams p;
    const QSize want = box.isValid() ? box : QSize(256, 256);
    LoadImagePreview(fileName, want.width(), want.height(), b, p);
    QImage img = b.ToQImage();
    if (img.isNull()) return QImage();
    if (box.isValid() && (img.width() > box.width() || img.height() > box.height()))
      img = img.scaled(box, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    img.setText("Width", QString::number(p.Width > 0 ? p.Width : b.Width()));
    img.setText("Height", QString::number(p.Height > 0 ? p.Height : b.Height()));
    img.setText("BitsPerPixel", QString::number(p.BitsPerSample * p.SamplesPerPixel));
    return img;
  } catch (const std::exception&) {
    return QImage();
  }
}

}  // namespace daubery
