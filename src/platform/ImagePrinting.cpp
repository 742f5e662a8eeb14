/*
 * Arranges pictures in a grid and paints them sheet by sheet. placePictures is pure arithmetic,
 * turning paper size, resolution and picture sizes into one placement per picture; printPictures
 * collects the sizes, calls it once and then paints. An index means the same picture in the
 * source, the sizes and the placements, so their order must stay in step.
 */
#include "platform/ImagePrinting.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QPainter>
#include <QPrinter>
#include <cmath>

namespace daubery {

namespace {

constexpr double kScreenDpi = 96.0;

// Negative lengths count as 0. At 300 dpi, 10 mm give about 118 pixels.
double mmToPx(double mm, double dpi) { return std::max(0.0, mm) / 25.4 * dpi; }

}  // namespace

int printPageCount(int count, const PrintLayout& layout) {
  if (count <= 0) return 0;
  const int per = layout.picturesPerPage();
  // Rounds up: 5 pictures at 4 per page give (5 + 3) / 4 = 2 pages.
  return (count + per - 1) / per;
}

std::vector<PrintPlacement> placePictures(const QRectF& paperPx, double dpi, const std::vector<QSize>& sizes,
                                          const PrintLayout& layout) {
  std::vector<PrintPlacement> out;
  const int columns = std::max(1, layout.columns);
  const int rows = std::max(1, layout.rows);
  // Margins never take more than a third of the sheet on either side.
  const double mx = std::min(mmToPx(layout.marginMm, dpi), paperPx.width() / 3);
  const double my = std::min(mmToPx(layout.marginMm, dpi), paperPx.height() / 3);
  const QRectF area = paperPx.adjusted(mx, my, -mx, -my);
  // All gaps together take at most half the width, so cells keep a positive size: with 3 columns
  // each gap is at most a quarter. A single column skips the division by zero.
  const double gapX = columns > 1 ? std::min(mmToPx(layout.gapMm, dpi), area.width() / (2 * (columns - 1))) : 0;
  const double gapY = rows > 1 ? std::min(mmToPx(layout.gapMm, dpi), area.height() / (2 * (rows - 1))) : 0;
  const double cellW = (area.width() - gapX * (columns - 1)) / columns;
  const double cellH = (area.height() - gapY * (rows - 1)) / rows;
  // A line of text under each picture: 10 points.
  const double labelH = layout.captions ? std::min(cellH / 4, 10.0 / 72.0 * dpi * 1.4) : 0.0;
  const int per = columns * rows;
  for (std::size_t i = 0; i < sizes.size(); ++i) {
    PrintPlacement p;
    // Slots fill row by row. In a 2 x 2 grid picture 5 lands on page 1, slot 1, which is row 0,
    // column 1.
    const int slot = int(i % std::size_t(per));
    p.page = int(i / std::size_t(per));
    const int r = slot / columns, c = slot % columns;
    p.cell = QRectF(area.left() + c * (cellW + gapX), area.top() + r * (cellH + gapY), cellW, cellH);
    const QRectF box(p.cell.left(), p.cell.top(), p.cell.width(), p.cell.height() - labelH);
    if (layout.captions) p.label = QRectF(p.cell.left(), box.bottom(), p.cell.width(), labelH);
    const QSize s = sizes[i];
    // An empty picture keeps an empty target, which printPictures does not draw, but still
    // occupies its cell.
    if (s.width() > 0 && s.height() > 0 && box.width() > 0 && box.height() > 0) {
      const double fitScale = std::min(box.width() / s.width(), box.height() / s.height());
      const double ownScale = dpi / kScreenDpi;
      // At 300 dpi the own-size scale is 300 / 96 = 3.125, so 96 pixels print one inch wide;
      // fitScale caps it when the cell is smaller.
      const double scale = layout.fit ? fitScale : std::min(fitScale, ownScale);
      const QSizeF t(s.width() * scale, s.height() * scale);
      p.target = QRectF(box.left() + (box.width() - t.width()) / 2, box.top() + (box.height() - t.height()) / 2,
                        t.width(), t.height());
    }
    out.push_back(p);
  }
  return out;
}

int printPictures(QPrinter& printer, const PrintSource& source, const PrintLayout& layout) {
  if (source.count <= 0) return 0;
  // Puts the painter's origin at the sheet's corner, matching the full paper rectangle used for
  // the placements.
  printer.setFullPage(true);
  const double dpi = printer.resolution();
  const QRectF paper = printer.pageLayout().fullRectPixels(int(dpi));
  std::vector<QSize> sizes;
  sizes.reserve(std::size_t(source.count));
  std::vector<QImage> made(std::size_t(source.count));
  for (int i = 0; i < source.count; ++i) {
    if (source.size) {
      sizes.push_back(source.size(i));
    } else {
      // Without a size callback the picture itself must be made to learn its size; it is kept so
      // that it is not made twice.
      made[std::size_t(i)] = source.image(i);
      sizes.push_back(made[std::size_t(i)].size());
    }
  }
  const std::vector<PrintPlacement> places = placePictures(paper, dpi, sizes, layout);
  QPainter painter;
  if (!painter.begin(&printer))
    throw std::runtime_error(
        QCoreApplication::translate("daubery::ImagePrinting", "The printer cannot be started.").toStdString());
  QFont font = painter.font();
  font.setPointSizeF(9);
  painter.setFont(font);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  int page = 0;
  for (int i = 0; i < source.count; ++i) {
    const PrintPlacement& p = places[std::size_t(i)];
    // Page numbers never decrease along the index, so a change means the next sheet. The first
    // sheet needs no newPage().
    if (p.page != page) {
      printer.newPage();
      page = p.page;
    }
    // Moving a kept picture out frees it after its turn instead of at the end of the job.
    QImage img = made[std::size_t(i)].isNull() ? source.image(i) : std::move(made[std::size_t(i)]);
    if (!img.isNull() && !p.target.isEmpty()) painter.drawImage(p.target, img);
    if (!p.label.isEmpty() && source.caption) {
      const QString text = source.caption(i);
      // Measured for the printer, so the text is shortened in the same device pixels as the
      // label's width.
      const QFontMetricsF fm(painter.font(), &printer);
      painter.drawText(p.label, Qt::AlignHCenter | Qt::AlignVCenter,
                       fm.elidedText(text, Qt::ElideMiddle, p.label.width()));
    }
  }
  painter.end();
  return page + 1;
}

}  // namespace daubery
