// The clipboard and dropped data. Copy puts the selected part of the picture (or all of it) on the clipboard as the
// user sees it, Paste puts the clipboard's image on the page as a new layer, and Paste as New
// Image makes a new page of it. The keys are the desktop's (Ctrl+C, Ctrl+V, Ctrl+Shift+V).
// Dropped on the window, local files open, remote ones are fetched first, and image data
// becomes a new page.
#include <QFileInfo>
#include <QMimeData>
#include <QTabWidget>
#include <QUrl>

#include "app/Form1.h"
#include "app/Form1Documents.h"
#include "app/Form1Frames.h"
#include "platform/BusyCursor.h"
#include "platform/Download.h"
#include "platform/Services.h"
#include "widgets/ImageMView.h"
#include "widgets/ImageView.h"

namespace daubery {

using namespace ie;

QImage TForm1::CopyImageOf(TImageView& v) {
  const TIEBitmap merged = v.LayersStack().Merged();
  QImage image = merged.ToQImage();
  if (!v.Selected()) return image;
  const TIESelection& mask = v.Selection();
  const QRect box = mask.CropRect().intersected(image.rect());
  if (box.isEmpty()) return QImage();
  // Outside the selected shape the copy is transparent, along soft edges partly so.
  QImage part = image.copy(box).convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < part.height(); ++y) {
    auto* row = reinterpret_cast<QRgb*>(part.scanLine(y));
    for (int x = 0; x < part.width(); ++x) {
      const int coverage = mask.Coverage(box.left() + x, box.top() + y);
      if (coverage == 255) continue;
      const QRgb p = row[x];
      row[x] = qRgba(qRed(p), qGreen(p), qBlue(p), qAlpha(p) * coverage / 255);
    }
  }
  return part;
}

void TForm1::CopyToClipboard() {
  TImageView* v = ActiveView();
  if (!v) return;
  const QImage image = CopyImageOf(*v);
  if (!image.isNull()) services_.setClipboardImage(image);
}

void TForm1::PasteAsLayer() {
  TImageView* v = ActiveView();
  if (!v || !services_.clipboardHasImage()) return;
  const QImage image = services_.clipboardImage();
  if (image.isNull()) return;
  auto layer = std::make_unique<TIEImageLayer>(TIEBitmap::FromQImage(image));
  // Into the selection's corner when there is one, else the picture's.
  if (v->Selected()) {
    layer->PosX = v->SelectedRect().left();
    layer->PosY = v->SelectedRect().top();
  }
  layer->Name = tr("Pasted Layer");
  v->LayersStack().Add(std::move(layer));
  v->Update();
  UpdateSelectedFrame();
  UpdateStatusBar();
  UpdateCommandStates();
}

void TForm1::PasteAsNewImage() {
  if (!services_.clipboardHasImage()) return;
  newPageOfImage(services_.clipboardImage(), tr("Pasted Image"));
}

void TForm1::newPageOfImage(const QImage& image, const QString& caption) {
  if (image.isNull()) return;
  BusyCursor busy;
  TIEBitmap bitmap = TIEBitmap::FromQImage(image);
  TIOParams params;
  params.Width = bitmap.Width();
  params.Height = bitmap.Height();
  params.BitsPerSample = 8;
  params.SamplesPerPixel = bitmap.HasAlphaChannel() ? 4 : 3;
  const int j = Frames().ImageMView1->AppendImage(std::move(bitmap), params);
  makePageOfFrame(j, false, false);
  TImageView* v = ImageView;
  // No file yet: "Save" leaves it to "SaveAs", and closing asks about it.
  Docs().PageControl1->setTabText(Docs().PageControl1->indexOf(TabSheet), caption);
  if (v) v->IEBitmap()->Modified = true;
  Frames().ImageMView1->SetSelectedImage(j);
  SetActivePageIndex(j);
  UpdateUndo();
  UpdateCommandStates();
  UpdateStatusBar();
}

// ---- dropped data ----

namespace {
QStringList droppedLocalFiles(const QMimeData* mime) {
  QStringList files;
  if (!mime || !mime->hasUrls()) return files;
  for (const QUrl& url : mime->urls())
    if (url.isLocalFile() && QFileInfo(url.toLocalFile()).isFile()) files << url.toLocalFile();
  return files;
}
QList<QUrl> droppedRemoteFiles(const QMimeData* mime) {
  QList<QUrl> urls;
  if (!mime || !mime->hasUrls()) return urls;
  for (const QUrl& url : mime->urls())
    if (TDownloader::IsRemote(url)) urls << url;
  return urls;
}
}  // namespace

bool TForm1::CanOpenDropped(const QMimeData* mime) {
  return mime && (!droppedLocalFiles(mime).isEmpty() || !droppedRemoteFiles(mime).isEmpty() || mime->hasImage());
}

void TForm1::OpenDropped(const QMimeData* mime) {
  if (!mime) return;
  const QStringList files = droppedLocalFiles(mime);
  const QList<QUrl> remote = droppedRemoteFiles(mime);
  if (!files.isEmpty() || !remote.isEmpty()) {
    OpenFiles(files);
    if (!remote.isEmpty() && !downloader_) downloader_ = new TDownloader(this);
    for (const QUrl& url : remote) {
      // The page opens once the file has arrived; the window goes on meanwhile.
      downloader_->Fetch(url, [this, url](const QString& path, const QString& error) {
        if (path.isEmpty())
          notifyOpenError(url.toDisplayString(), error);
        else
          OpenFiles({path});
      });
    }
    return;
  }
  if (mime->hasImage()) newPageOfImage(qvariant_cast<QImage>(mime->imageData()), tr("Dropped Image"));
}

}  // namespace daubery
