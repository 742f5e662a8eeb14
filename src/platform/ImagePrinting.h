#pragma once
// Pictures on printed pages: a grid of cells on each page inside the margins, each picture fitted
// into its cell (or at its own size where it fits) and centred, with its name below it.
#include <QImage>
#include <QRectF>
#include <QSize>
#include <QString>
#include <algorithm>
#include <functional>
#include <vector>

class QPrinter;

namespace daubery {

struct PrintLayout {
  int columns = 2;         // pictures side by side on a page
  int rows = 2;            // rows of pictures on a page
  double marginMm = 10.0;  // around the printed area, on each side of the paper
  double gapMm = 5.0;      // between cells
  bool fit = true;         // enlarge or reduce to fill the cell; else its own size, reduced to fit
  bool captions = true;    // the picture's name under it
  int picturesPerPage() const { return std::max(1, columns) * std::max(1, rows); }
};

// The pictures to print: how many there are, and each picture and its name by index. Pictures
// are asked for one at a time, while their page is printed.
struct PrintSource {
  int count = 0;
  std::function<QImage(int index)> image;
  std::function<QString(int index)> caption;
  std::function<QSize(int index)> size;  // the picture's size in pixels, without making it
};

struct PrintPlacement {
  int page = 0;   // from 0
  QRectF cell;    // the picture's cell, in device pixels of the page
  QRectF target;  // where the picture is drawn
  QRectF label;   // where its name is written (empty without captions)
};

// Pages that `count` pictures take.
int printPageCount(int count, const PrintLayout& layout);

// Where each picture goes on a page of `paperPx` (the whole sheet, in device pixels at `dpi`).
// A picture's own size is taken at 96 pixels per inch.
std::vector<PrintPlacement> placePictures(const QRectF& paperPx, double dpi, const std::vector<QSize>& sizes,
                                          const PrintLayout& layout);

// Prints the pictures on `printer`, page after page; returns the number of pages printed (none
// when there are no pictures). The printer prints the whole sheet; the layout's margins apply.
int printPictures(QPrinter& printer, const PrintSource& source, const PrintLayout& layout);

}  // namespace daubery
