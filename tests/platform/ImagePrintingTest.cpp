// Pictures on printed pages: the grid of cells inside the margins, pictures fitted and centred
// with their names below, and the pages a PDF printer receives.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QPageSize>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTimer>

#include "TestApp.h"
#include "platform/ImagePrinting.h"
#include "platform/QtServices.h"

using namespace daubery;

namespace {

// A4 at 300 dots per inch.
const QRectF kA4(0, 0, 2480, 3508);
constexpr double kDpi = 300;
constexpr double kTenMm = 10 / 25.4 * kDpi;

struct PdfFacts {
  int pages = 0;
  QSizeF mediaBox;  // in points, of the first page
};

PdfFacts readPdf(const QString& path) {
  QFile f(path);
  PdfFacts facts;
  if (!f.open(QIODevice::ReadOnly)) return facts;
  const QString text = QString::fromLatin1(f.readAll());
  facts.pages = int(text.count(QRegularExpression("/Type\\s*/Page[^s]")));
  const QRegularExpressionMatch m =
      QRegularExpression("/MediaBox\\s*\\[\\s*0\\s+0\\s+([0-9.]+)\\s+([0-9.]+)\\s*\\]").match(text);
  if (m.hasMatch()) facts.mediaBox = QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble());
  return facts;
}

PrintSource solidPictures(std::vector<QSize> sizes) {
  PrintSource s;
  s.count = int(sizes.size());
  s.image = [sizes](int i) {
    QImage img(sizes[std::size_t(i)], QImage::Format_RGB32);
    img.fill(QColor(20 * i, 100, 200));
    return img;
  };
  s.caption = [](int i) { return QString("Picture %1.png").arg(i + 1); };
  return s;
}

TEST(ImagePrinting, PicturesFillAGridInsideTheMargins) {
  PrintLayout layout;  // 2 x 2, 10 mm margins, fit, names
  const std::vector<QSize> sizes{{400, 300}, {300, 400}, {10, 10}, {5000, 100}, {640, 480}};
  const auto places = placePictures(kA4, kDpi, sizes, layout);
  ASSERT_EQ(places.size(), sizes.size());
  const QRectF area = kA4.adjusted(kTenMm, kTenMm, -kTenMm, -kTenMm);
  const std::vector<int> pages{0, 0, 0, 0, 1};
  for (std::size_t i = 0; i < places.size(); ++i) {
    SCOPED_TRACE(i);
    const PrintPlacement& p = places[i];
    EXPECT_EQ(p.page, pages[i]);
    EXPECT_TRUE(area.adjusted(-0.01, -0.01, 0.01, 0.01).contains(p.cell));
    EXPECT_TRUE(p.cell.adjusted(-0.01, -0.01, 0.01, 0.01).contains(p.target));
    // The picture keeps its shape, touches its box on one side and is centred in it.
    EXPECT_NEAR(p.target.width() / p.target.height(), double(sizes[i].width()) / sizes[i].height(), 0.01);
    const QRectF box(p.cell.topLeft(), QSizeF(p.cell.width(), p.cell.height() - p.label.height()));
    EXPECT_TRUE(std::abs(p.target.width() - box.width()) < 0.5 || std::abs(p.target.height() - box.height()) < 0.5);
    EXPECT_NEAR(p.target.center().x(), box.center().x(), 0.5);
    EXPECT_NEAR(p.target.center().y(), box.center().y(), 0.5);
    // The name sits below the picture, inside the cell.
    EXPECT_GT(p.label.height(), 0);
    EXPECT_GE(p.label.top(), p.target.bottom() - 0.01);
    EXPECT_LE(p.label.bottom(), p.cell.bottom() + 0.01);
  }
  // Cells do not overlap: the second lies right of the first, the third below it.
  EXPECT_GT(places[1].cell.left(), places[0].cell.right());
  EXPECT_GT(places[2].cell.top(), places[0].cell.bottom());
  // The fifth starts the next page in the first cell.
  EXPECT_EQ(places[4].cell, places[0].cell);
}

TEST(ImagePrinting, WithoutFitPicturesKeepTheirOwnSizeUnlessTooLarge) {
  PrintLayout layout;
  layout.columns = 1;
  layout.rows = 1;
  layout.fit = false;
  layout.captions = false;
  const auto places = placePictures(kA4, kDpi, {{96, 48}, {20000, 10000}}, layout);
  EXPECT_NEAR(places[0].target.width(), 300, 0.01);  // one inch
  EXPECT_NEAR(places[0].target.height(), 150, 0.01);
  EXPECT_NEAR(places[1].target.width(), kA4.width() - 2 * kTenMm, 0.5);
  EXPECT_TRUE(places[0].label.isEmpty());
  // Margins wider than the sheet leave a third of it in the middle.
  layout.marginMm = 5000;
  const auto wide = placePictures(kA4, kDpi, {{10, 10}}, layout);
  EXPECT_NEAR(wide[0].cell.width(), kA4.width() / 3, 0.5);
}

TEST(ImagePrinting, APdfPrinterReceivesOnePagePerGridOfPictures) {
  test::app();
  QTemporaryDir dir;
  struct Case {
    const char* name;
    int pictures, columns, rows;
    QPageSize::PageSizeId paper;
    int pages;
    QSizeF points;
  };
  const Case cases[] = {
      {"one picture, A4", 1, 2, 2, QPageSize::A4, 1, {595, 842}},
      {"a full page", 4, 2, 2, QPageSize::A4, 1, {595, 842}},
      {"one over", 5, 2, 2, QPageSize::A4, 2, {595, 842}},
      {"one a page, Letter", 3, 1, 1, QPageSize::Letter, 3, {612, 792}},
      {"nine on one", 9, 3, 3, QPageSize::A4, 1, {595, 842}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString pdf = dir.filePath(QString(c.name) + ".pdf");
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    printer.setPageSize(QPageSize(c.paper));
    PrintLayout layout;
    layout.columns = c.columns;
    layout.rows = c.rows;
    std::vector<QSize> sizes(std::size_t(c.pictures), QSize(64, 48));
    EXPECT_EQ(printPictures(printer, solidPictures(sizes), layout), c.pages);
    EXPECT_EQ(printPageCount(c.pictures, layout), c.pages);
    const PdfFacts facts = readPdf(pdf);
    EXPECT_EQ(facts.pages, c.pages);
    EXPECT_NEAR(facts.mediaBox.width(), c.points.width(), 1);
    EXPECT_NEAR(facts.mediaBox.height(), c.points.height(), 1);
  }
  // Nothing to print: no page and no file.
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(dir.filePath("none.pdf"));
  EXPECT_EQ(printPictures(printer, solidPictures({}), PrintLayout()), 0);
  EXPECT_FALSE(QFile::exists(dir.filePath("none.pdf")));
}

TEST(ImagePrinting, ThePreviewStartsWithTheSelectionAndFollowsTheLayout) {
  test::app();
  QtServices services;
  PrintPreviewRequest request;
  request.caption = "Print Preview";
  request.taskName = "Print";
  request.pictures = solidPictures(std::vector<QSize>(5, QSize(40, 30)));
  request.selected = {3};
  request.printSelected = true;
  std::vector<int> pageCounts;
  QString title;
  services.setPrintPreviewHook([&](QDialog* dlg) {
    title = dlg->windowTitle();
    QTimer::singleShot(0, dlg, [&, dlg] {
      auto* preview = dlg->findChild<QPrintPreviewWidget*>();
      auto* what = dlg->findChild<QComboBox*>("PrintWhat");
      auto* rows = dlg->findChild<QSpinBox*>("PrintRows");
      if (!preview || !what || !rows) {
        dlg->reject();
        return;
      }
      preview->updatePreview();
      pageCounts.push_back(preview->pageCount());  // the selected picture
      what->setCurrentIndex(1);                    // all five, 2 x 2 a page
      pageCounts.push_back(preview->pageCount());
      rows->setValue(1);  // 2 a page
      pageCounts.push_back(preview->pageCount());
      dlg->reject();
    });
  });
  services.printPreview(request);
  EXPECT_EQ(title, "Print Preview");
  EXPECT_EQ(pageCounts, (std::vector<int>{1, 2, 3}));
}

}  // namespace
