// The window on the screen: its first size and the widths of its columns, so that on a small or
// highly scaled screen the picture keeps most of the room; the screen's colour profile.
#include <QScreen>
#include <QSplitter>
#include <QWindow>
#include <algorithm>

#include "app/Form1.h"
#include "app/Form1Frames.h"
#include "app/Form1Shell.h"
#include "imaging/core/ColourProfiles.h"
#include "platform/Services.h"
#include "widgets/ImageMView.h"
#include "widgets/ImageView.h"

namespace daubery {

namespace {
constexpr int kDesignedWidth = 1511;
constexpr int kDesignedHeight = 795;
constexpr int kDesignedPropertyColumn = 659;
constexpr int kDesignedFrameStrip = 185;
constexpr int kDesignedPages = kDesignedWidth - kDesignedPropertyColumn - kDesignedFrameStrip;
constexpr int kSmallestPropertyColumn = 200;
}  // namespace

namespace {
// The screen the window is on; null before the window exists (the primary screen is asked then).
QScreen* screenOf(const QWidget& w) { return w.windowHandle() ? w.windowHandle()->screen() : nullptr; }
}  // namespace

void TForm1::applyScreenProfile(ie::TImageView& view) {
  if (!displayTransform_) displayTransform_ = std::make_shared<ie::TDisplayTransform>();
  displayTransform_->SetScreenProfile(services_.screenColourProfile(screenOf(*this)));
  view.SetDisplayTransform(displayTransform_);
  if (Frames().ImageMView1 && Frames().ImageMView1->DisplayTransform() != displayTransform_.get())
    Frames().ImageMView1->SetDisplayTransform(displayTransform_);
  followScreen();
}

void TForm1::followScreen() {
  if (QWindow* w = windowHandle())
    connect(w, &QWindow::screenChanged, this, &TForm1::ScreenChanged, Qt::UniqueConnection);
}

void TForm1::ScreenChanged(QScreen* screen) {
  if (!displayTransform_) displayTransform_ = std::make_shared<ie::TDisplayTransform>();
  displayTransform_->SetScreenProfile(services_.screenColourProfile(screen));
  // The views and the strip compare the screen's profile with the one they last showed.
  for (int i = 0; i < PageCount(); ++i)
    if (ie::TImageView* v = ViewOfPage(i)) v->SetDisplayTransform(displayTransform_);
  if (Frames().ImageMView1) Frames().ImageMView1->SetDisplayTransform(displayTransform_);
}

void TForm1::SizeFromScreen() {
  const std::vector<QRect> areas = services_.screenAreas();
  if (areas.empty() || areas.front().isEmpty()) return;
  const QRect& primary = areas.front();
  resize(std::min(kDesignedWidth, primary.width()), std::min(kDesignedHeight, primary.height()));
}

std::pair<int, int> TForm1::ColumnWidths(int windowWidth) {
  if (windowWidth >= kDesignedWidth) return {kDesignedPropertyColumn, kDesignedFrameStrip};
  const int sides =
      std::clamp(windowWidth - kDesignedPages, windowWidth / 4, kDesignedPropertyColumn + kDesignedFrameStrip);
  if (sides - kDesignedFrameStrip >= kSmallestPropertyColumn) return {sides - kDesignedFrameStrip, kDesignedFrameStrip};
  return {sides, 0};
}

void TForm1::ArrangeColumns() {
  if (!Shell().Splitter1) return;
  const int total = Shell().Splitter1->width() > 0 ? Shell().Splitter1->width() : width();
  const auto [column, strip] = ColumnWidths(width());
  Shell().Splitter1->setSizes({column, strip, std::max(0, total - column - strip)});
}

}  // namespace daubery
