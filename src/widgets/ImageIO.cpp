#include "widgets/ImageView.h"

namespace ie {

TImageIO::TImageIO(TImageView& view) : Params(view.Document().Params), view_(view) {}

void TImageIO::LoadFromFile(const QString& fileName, bool resetParams) {
  const bool hadSelection = view_.Selected();
  view_.Document().LoadFromFile(fileName, resetParams);
  view_.Update();
  if (hadSelection) emit view_.OnSelectionChange();  // the new picture comes without one
}

void TImageIO::SaveToFile(const QString& fileName) { view_.Document().SaveToFile(fileName); }

}  // namespace ie
