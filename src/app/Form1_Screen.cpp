// The window on the screen: its first size and the widths of its columns, so that on a small or
// highly scaled screen the picture keeps most of the room.
#include <QGuiApplication>
#include <QScreen>
#include <QSplitter>
#include <algorithm>

#include "app/Form1.h"

namespace daubery {

namespace {
constexpr int kDesignedWidth = 1511;
constexpr int kDesignedHeight = 795;
constexpr int kDesignedPropertyColumn = 659;
constexpr int kDesignedFrameStrip = 185;
constexpr int kDesignedPages = kDesignedWidth - kDesignedPropertyColumn - kDesignedFrameStrip;
constexpr int kSmallestPropertyColumn = 200;
// Room for the window manager's frame around the client area.
constexpr int kFrameAllowance = 40;
}  // namespace

void TForm1::SizeFromScreen() {
  const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
  if (!s) return;
  const QRect free = s->availableGeometry();
  const int w = std::min(kDesignedWidth, free.width() - kFrameAllowance);
  const int h = std::min(kDesignedHeight, free.height() - kFrameAllowance);
  resize(std::max(w, 320), std::max(h, 240));
}

std::pair<int, int> TForm1::ColumnWidths(int windowWidth) {
  if (windowWidth >= kDesignedWidth) return {kDesignedPropertyColumn, kDesignedFrameStrip};
  const int sides =
      std::clamp(windowWidth - kDesignedPages, windowWidth / 4, kDesignedPropertyColumn + kDesignedFrameStrip);
  if (sides - kDesignedFrameStrip >= kSmallestPropertyColumn) return {sides - kDesignedFrameStrip, kDesignedFrameStrip};
  return {sides, 0};
}

void TForm1::ArrangeColumns() {
  if (!Splitter1) return;
  const int total = Splitter1->width() > 0 ? Splitter1->width() : width();
  const auto [column, strip] = ColumnWidths(width());
  Splitter1->setSizes({column, strip, std::max(0, total - column - strip)});
}

}  // namespace daubery
