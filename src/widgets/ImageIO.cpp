#include "widgets/ImageView.h"

namespace ie {

TImageIO::TImageIO(TImageView& view) : Params(view.Document().Params), view_(view) {}

void TImageIO::LoadFromFile(const QString& fileName, bool resetParams) {
  // A gesture in progress belongs to the old picture.
  if (TIETool* t = view_.Tool(); t && t->Active()) t->Cancel();
  const bool hadSelection = view_.Selected();
  view_.Document().LoadFromFile(fileName, resetParams);
  view_.Update();
  if (hadSelection) view_.UpdateSelection();  // the new picture comes without one
}

void TImageIO::SaveToFile(const QString& fileName) { view_.Document().SaveToFile(fileName); }

}  // namespace ie
