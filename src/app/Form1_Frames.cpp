// The frame strip: one frame per document page, its texts, and adding and removing frames.
#include <QDateTime>
#include <QFileInfo>
#include <QHash>
#include <QTabWidget>
#include <algorithm>
#include <cmath>
#include <utility>

#include "app/Form1.h"
#include "app/Form1Documents.h"
#include "app/Form1Frames.h"
#include "colors/Texts.h"
#include "imaging/codecs/Codec.h"
#include "platform/Services.h"
#include "widgets/ImageMView.h"
#include "widgets/ImageView.h"

namespace daubery {

using namespace ie;

QString TForm1::depthText(int bitsPerSample, int samplesPerPixel) const {
  return depthText(bitsPerSample * samplesPerPixel);
}

QString TForm1::depthText(int bits) { return bits == 32 ? tr("RGBA 32-Bit") : tr("RGB %1-Bit").arg(bits); }

QString TForm1::frameText(int number) { return tr("Frame %1").arg(number); }

QString TForm1::titleText(const QString& fileName) { return tr("Daubery- %1").arg(fileName); }

int TForm1::fileImageCount(const QString& fileName, int storedCount) const {
  // Counting reads the file's headers; the answer is kept while the file stays the same.
  struct Known {
    QDateTime modified;
    qint64 size = -1;
    int count = 1;
  };
  static QHash<QString, Known> known;
  const QFileInfo fi(fileName);
  auto it = known.find(fileName);
  if (it != known.end() && it->modified == fi.lastModified() && it->size == fi.size()) return it->count;
  try {
    const int n = ImageCountOf(fileName);
    known.insert(fileName, Known{fi.lastModified(), fi.size(), n});
    return n;
  } catch (const std::exception&) {
    return storedCount;
  }
}

namespace {
// Whether the merged picture of the page is its background bitmap as it stands: one visible,
// opaque, unmoved and unstretched 24-bit layer without an alpha channel. The frame then shares
// the bitmap's pixels instead of holding a merged copy.
bool mergedIsBackground(TIELayerStack& layers) {
  if (layers.LayersCount() != 1) return false;
  const TIEImageLayer* bg = layers.ImageLayer(0);
  return bg && bg->Visible && bg->PosX == 0 && bg->PosY == 0 && !bg->Stretched() &&
         std::lround(bg->Transparency * std::clamp(bg->Opacity, 0.0, 1.0)) >= 255 &&
         bg->Bitmap.PixelFormat() == ie24RGB && !bg->Bitmap.HasAlphaChannel();
}
}  // namespace

void TForm1::UpdateSelectedFrame() {
  TImageView* v = ActiveView();
  if (!v) return;
  const int idx = Frames().ImageMView1->SelectedImage();
  if (idx < 0 || idx >= Frames().ImageMView1->ImageCount()) return;
  // The frame holds the merged picture of the page. Only what changed since the frame was last
  // brought up to date is merged again.
  TIELayerStack& layers = v->LayersStack();
  const QRect canvas = layers.CanvasRect();
  const QRect changed = v->TakeFrameDirty().intersected(canvas);
  const TIEBitmap& frame = std::as_const(*Frames().ImageMView1).IEBitmap(idx);
  if (mergedIsBackground(layers)) {
    // The frame shares the page's pixels: the thumbnail is all there is to bring up to date.
    if (!frame.SharesPixelsWith(layers.Background())) {
      Frames().ImageMView1->ShareIEBitmapEx(idx, layers.Background());
      Frames().ImageMView1->UpdateImage(idx);
    } else if (changed == canvas) {
      Frames().ImageMView1->UpdateImage(idx);
    } else if (!changed.isEmpty()) {
      Frames().ImageMView1->UpdateImageRect(idx, changed);
    }
    Frames().ImageMView1->update();
    return;
  }
  const bool whole = frame.IsShared() || frame.Width() != canvas.width() || frame.Height() != canvas.height() ||
                     frame.PixelFormat() != ie24RGB;
  if (whole) {
    Frames().ImageMView1->SetIEBitmapEx(idx, layers.Merged());
    Frames().ImageMView1->UpdateImage(idx);
  } else if (changed == canvas) {
    layers.MergeRectInto(Frames().ImageMView1->IEBitmap(idx), canvas);
    Frames().ImageMView1->UpdateImage(idx);
  } else if (!changed.isEmpty()) {
    layers.MergeRectInto(Frames().ImageMView1->IEBitmap(idx), changed);
    Frames().ImageMView1->UpdateImageRect(idx, changed);
  }
  Frames().ImageMView1->update();
}

void TForm1::UpdateSelectedFrameText() {
  TImageView* v = ActiveView();
  const int idx = Frames().ImageMView1->SelectedImage();
  if (!v || idx < 0) return;
  const TIOParams& p = v->IO().Params;
  Frames().ImageMView1->SetImageTopText(idx, IntToStrGrouped(v->IEBitmap()->Width()) + " x " +
                                                 IntToStrGrouped(v->IEBitmap()->Height()) + " " +
                                                 depthText(p.BitsPerSample, p.SamplesPerPixel));
  const QString f = Frames().ImageMView1->MIO().Params(idx).FileName;
  if (!f.isEmpty() && QFileInfo::exists(f)) {
    const int n = fileImageCount(f, Frames().ImageMView1->MIO().Params(idx).ImageCount);
    Frames().ImageMView1->SetImageBottomText(idx, n < 2 ? QFileInfo(f).fileName() : frameText(idx + 1));
  }
  Frames().ImageMView1->MIO().Params(idx) = p;
}

void TForm1::UpdateAllFrameTexts() {
  if (Frames().ImageMView1->ImageCount() == 0) return;
  const int s = Frames().ImageMView1->SelectedImage();
  for (int i = 0; i < Frames().ImageMView1->ImageCount(); ++i) {
    Frames().ImageMView1->SetSelectedImage(i);
    const TIEBitmap& b = std::as_const(*Frames().ImageMView1).IEBitmap(i);
    const TIOParams& p = Frames().ImageMView1->MIO().Params(i);
    Frames().ImageMView1->SetImageTopText(i, IntToStrGrouped(b.Width()) + " x " + IntToStrGrouped(b.Height()) + " " +
                                                 depthText(p.BitsPerSample, p.SamplesPerPixel));
    const int n = QFileInfo::exists(p.FileName) ? fileImageCount(p.FileName, p.ImageCount) : p.ImageCount;
    Frames().ImageMView1->SetImageBottomText(i, n < 2 ? QFileInfo(p.FileName).fileName() : frameText(i + 1));
  }
  Frames().ImageMView1->SetSelectedImage(s);
  SetActivePageIndex(s);
}

void TForm1::UpdatePageCaptions() {
  for (int i = 0; i < PageCount(); ++i) {
    const QString f = i < Frames().ImageMView1->ImageCount() ? Frames().ImageMView1->ImageFileName(i) : QString();
    const int stored = i < Frames().ImageMView1->ImageCount() ? Frames().ImageMView1->MIO().Params(i).ImageCount : 1;
    const int n = QFileInfo::exists(f) ? fileImageCount(f, stored) : stored;
    QString caption;
    if (n < 2) {
      TImageView* v = ViewOfPage(i);
      caption = QFileInfo(f).fileName();
      if (v) {
        const TIOParams& p = v->IO().Params;
        caption += " " + IntToStrGrouped(v->IEBitmap()->Width()) + " x " + IntToStrGrouped(v->IEBitmap()->Height()) +
                   " " + tr("RGB %1-Bit").arg(p.BitsPerSample * p.SamplesPerPixel);
      }
    } else {
      caption = frameText(i + 1);
    }
    Docs().PageControl1->setTabText(i, caption);
    Docs().PageControl1->setTabToolTip(i, f);
  }
}

bool TForm1::HasMultiFrameFile() const {
  for (int i = Frames().ImageMView1->ImageCount() - 1; i >= 0; --i)
    if (Frames().ImageMView1->MIO().Params(i).ImageCount > 1) return true;
  return false;
}

void TForm1::ImageMView1ImageSelect(int idx) {
  SetActivePageIndex(idx);
  // The status bar ("Frame: n" and the rest), the pixel information and the commands follow the
  // page now shown.
  resetPixelInformation();
  UpdateUndo();
  UpdateCommandStates();
  UpdateStatusBar();
  DocViewViewChange();  // the zoom bar shows this page's zoom
}

void TForm1::AddFrame1Click() {
  // The dialog keeps this folder: later "Open" commands start there too.
  Docs().OpenPictureDialog1InitialDir = services_.picturesFolder();
  PictureDialogOptions o;
  o.filter = Docs().OpenPictureDialog1Filter;
  o.filterIndex = Docs().OpenPictureDialog1FilterIndex;
  const QString path = showOpenPictureDialog(services_, Docs(), o);
  if (path.isEmpty()) return;
  // Read the file before anything changes, so that a file that cannot be read leaves no
  // half-made frame or page behind.
  const int k = Frames().ImageMView1->AppendImage(path);
  AFilename = path;
  NewDocumentPage();
  const int page = Docs().PageControl1->currentIndex();
  Docs().PageControl1->setTabText(page, QFileInfo(path).fileName());
  Docs().PageControl1->setTabToolTip(page, path);
  TImageView* v = ImageView;
  // The page takes the frame's pixels and the frame shares them: one copy for both.
  *v->IEBitmap() = Frames().ImageMView1->ShareOutIEBitmap(k);
  v->IO().Params = Frames().ImageMView1->MIO().Params(k);
  v->Update();
  SetActivePageIndex(k);
  UpdateSelectedFrameText();
  UpdateStatusBar();
}

void TForm1::RemoveFrame1Click() {
  TImageView* v = ActiveView();
  if (!v) return;
  // The selected frame is the frame of the page shown; removing both keeps frame i on page i.
  const int page = Docs().PageControl1->currentIndex();
  const int sel = Frames().ImageMView1->SelectedImage() >= 0 ? Frames().ImageMView1->SelectedImage() : page;
  const QString removedFile =
      sel >= 0 && sel < Frames().ImageMView1->ImageCount() ? Frames().ImageMView1->ImageFileName(sel) : QString();
  if (sel >= 0 && sel < Frames().ImageMView1->ImageCount()) Frames().ImageMView1->DeleteImage(sel);
  Frames().ImageMView1->update();
  ImageView = nullptr;
  programmaticPageChange_ = true;
  delete Docs().PageControl1->widget(page);
  programmaticPageChange_ = false;
  if (Frames().ImageMView1->ImageCount() == 0) {
    ResetMainCaption();
  } else {
    for (int i = 0; i < Frames().ImageMView1->ImageCount(); ++i)
      Frames().ImageMView1->SetImageTopText(i, frameText(i + 1));
    // Keep the strip on the frame of the page now shown, so that the texts go to the right frame.
    Frames().ImageMView1->SetSelectedImage(Docs().PageControl1->currentIndex());
    // The caption names a file still open: when the removed page's file was the one named and no
    // other page holds it, the page now shown names its own.
    bool stillOpen = false;
    for (int i = 0; i < Frames().ImageMView1->ImageCount(); ++i)
      stillOpen = stillOpen || Frames().ImageMView1->ImageFileName(i) == AFilename;
    if (!stillOpen && (removedFile == AFilename || removedFile.isEmpty())) {
      const int shown = Docs().PageControl1->currentIndex();
      AFilename = shown >= 0 && shown < Frames().ImageMView1->ImageCount() ? Frames().ImageMView1->ImageFileName(shown)
                                                                           : QString();
    }
    resetPixelInformation();
    UpdateSelectedFrameText();
    UpdateStatusBar();
  }
  UpdateCommandStates();
  UpdateUndo();
}

}  // namespace daubery
