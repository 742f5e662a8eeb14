// Printing: the print preview of the frame strip, starting with the selected frame, and the
// system's print dialog for the files the frames were read from, printed as they are stored.
#include <algorithm>

#include "app/Form1.h"
#include "app/Form1Frames.h"
#include "imaging/codecs/Codec.h"
#include "platform/Services.h"
#include "widgets/ImageMView.h"

namespace daubery {

using namespace ie;

void TForm1::PrintPreview1Click() {
  if (!ActiveView()) return;
  Frames().ImageMView1->MIO().PrintPreviewParams.PrintSelected = true;

  PrintPreviewRequest request;
  request.caption = tr("Print Preview");
  request.taskName = tr("Print");
  request.printSelected = Frames().ImageMView1->MIO().PrintPreviewParams.PrintSelected;
  if (Frames().ImageMView1->SelectedImage() >= 0) request.selected = {Frames().ImageMView1->SelectedImage()};
  // The frames are printed as thumbnails, several a page, each with its name.
  request.layout.columns = 2;
  request.layout.rows = 2;
  request.layout.captions = true;
  request.layout.fit = true;
  TImageMView* strip = Frames().ImageMView1;
  request.pictures.count = strip->ImageCount();
  request.pictures.image = [strip](int i) { return std::as_const(*strip).IEBitmap(i).ToQImage(); };
  request.pictures.size = [strip](int i) {
    const TIEBitmap& b = std::as_const(*strip).IEBitmap(i);
    return QSize(b.Width(), b.Height());
  };
  request.pictures.caption = [strip](int i) { return strip->ImageBottomText(i); };
  services_.printPreview(request);
}

void TForm1::WindowsPriintWizard1Click() {
  if (!ActiveView()) return;
  services_.printFiles(storedFramePictures(), tr("Print"));
}

// Every frame, in frame order: the pictures as their files store them, whatever was edited since.
// The frames of a file of several images are its images, each the one the frame was read from.
std::vector<StoredImage> TForm1::storedFramePictures() {
  std::vector<StoredImage> pictures;
  for (int i = 0; i < Frames().ImageMView1->ImageCount(); ++i) {
    const TIOParams& p = Frames().ImageMView1->MIO().Params(i);
    pictures.push_back(StoredImage{p.FileName, std::max(0, p.ImageIndex)});
  }
  return pictures;
}

QImage TForm1::StoredPicture(const QString& fileName, int imageIndex) {
  try {
    TIEBitmap bmp;
    TIOParams params;
    params.ImageIndex = imageIndex;
    LoadImageFile(fileName, bmp, params);
    return bmp.ToQImage();
  } catch (const std::exception&) {
    return {};
  }
}

}  // namespace daubery
