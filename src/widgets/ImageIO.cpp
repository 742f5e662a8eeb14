#include "imaging/codecs/Codec.h"
#include "widgets/ImageView.h"

namespace ie {

void TImageIO::LoadFromFile(const QString& fileName, bool resetParams) {
  TIEBitmap bmp;
  TIOParams p = resetParams ? TIOParams() : Params;
  LoadImageFile(fileName, bmp, p);
  TIELayerStack& layers = view_.LayersStack();
  layers.RemoveAllButBackground();
  layers.Background() = std::move(bmp);
  Params = p;
  view_.Proc().ClearAllUndoRedo();
  view_.Update();
}

void TImageIO::SaveToFile(const QString& fileName) {
  SaveImageFile(fileName, view_.LayersStack().Background(), Params);
}

}  // namespace ie
