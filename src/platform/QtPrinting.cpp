// Printing for the running program: the print preview of a list of pictures with its page
// layout, and the system's print dialog for picture files as they are stored.
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDoubleSpinBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "platform/BusyCursor.h"
#include "platform/QtServices.h"

namespace daubery {

namespace {

// Pictures for a print are never larger than this on their longer side: enough for a full page
// at 300 dots per inch, and a bound on the memory a long list of photographs takes.
constexpr int kLargestPrintSide = 4000;

// The picture is taken by value, so one inside the limit comes back as it went in. Scaling keeps
// the aspect ratio: 8000 x 6000 becomes 4000 x 3000, while 4000 x 3000 is not touched. A null
// image has width and height 0 and passes through as null.
QImage boundedForPrint(QImage img) {
  if (img.width() > kLargestPrintSide || img.height() > kLargestPrintSide)
    img = img.scaled(kLargestPrintSide, kLargestPrintSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);
  return img;
}

// The exception text is read as UTF-8, which is what QString::toStdString() writes, so translated
// messages keep their accents.
void showPrintError(QWidget* parent, const QString& title, const std::exception& e) {
  QMessageBox::warning(parent, title, QString::fromUtf8(e.what()));
}

}  // namespace

// The slots below hold references to the request and to the local printer and dialog. That works
// because exec() at the end does not return until the dialog is closed.
void QtServices::printPreview(const PrintPreviewRequest& request) {
  QPrinter printer(QPrinter::HighResolution);
  printer.setDocName(request.taskName);
  QPrintPreviewDialog dlg(&printer, parentWidget());
  dlg.setObjectName(QStringLiteral("PrintPreviewDialog"));
  dlg.setWindowTitle(request.caption);
  auto* preview = dlg.findChild<QPrintPreviewWidget*>();

  // The page layout and what is printed, below the pages.
  auto* panel = new QWidget(&dlg);
  auto* row = new QHBoxLayout(panel);
  row->setContentsMargins(8, 4, 8, 4);
  auto addLabelled = [&](const QString& text, QWidget* w) {
    // The "&" in the label text marks a shortcut key, and the buddy is the control that gets the
    // focus when it is pressed.
    auto* l = new QLabel(text, panel);
    l->setBuddy(w);
    row->addWidget(l);
    row->addWidget(w);
  };
  auto* what = new QComboBox(panel);
  what->setObjectName(QStringLiteral("PrintWhat"));
  what->addItem(QCoreApplication::translate("daubery::QtServices", "Selected frames"));
  what->addItem(QCoreApplication::translate("daubery::QtServices", "All frames"));
  // An empty selection starts the dialog on "All frames" even when the caller asked for the
  // selected ones, so the preview does not open on an empty set.
  const bool anySelected = pictureSubset(request.pictures, request.selected).count > 0;
  what->setCurrentIndex(request.printSelected && anySelected ? 0 : 1);
  addLabelled(QCoreApplication::translate("daubery::QtServices", "&Print:"), what);
  auto* columns = new QSpinBox(panel);
  columns->setObjectName(QStringLiteral("PrintColumns"));
  columns->setRange(1, 8);
  // Values outside the control's range are brought to its nearest end: a request for 12 columns
  // shows 8, and 0 shows 1.
  columns->setValue(std::clamp(request.layout.columns, 1, 8));
  addLabelled(QCoreApplication::translate("daubery::QtServices", "&Columns:"), columns);
  auto* rows = new QSpinBox(panel);
  rows->setObjectName(QStringLiteral("PrintRows"));
  rows->setRange(1, 8);
  rows->setValue(std::clamp(request.layout.rows, 1, 8));
  addLabelled(QCoreApplication::translate("daubery::QtServices", "&Rows:"), rows);
  auto* margins = new QDoubleSpinBox(panel);
  margins->setObjectName(QStringLiteral("PrintMargins"));
  margins->setRange(0, 50);
  margins->setDecimals(1);
  margins->setSuffix(QCoreApplication::translate("daubery::QtServices", " mm"));
  margins->setValue(std::clamp(request.layout.marginMm, 0.0, 50.0));
  addLabelled(QCoreApplication::translate("daubery::QtServices", "&Margins:"), margins);
  auto* fit = new QCheckBox(QCoreApplication::translate("daubery::QtServices", "&Fit to cell"), panel);
  fit->setObjectName(QStringLiteral("PrintFit"));
  fit->setChecked(request.layout.fit);
  row->addWidget(fit);
  auto* captions = new QCheckBox(QCoreApplication::translate("daubery::QtServices", "&Names"), panel);
  captions->setObjectName(QStringLiteral("PrintCaptions"));
  captions->setChecked(request.layout.captions);
  row->addWidget(captions);
  row->addStretch(1);
  // Straight to a PDF file, also where no printer is set up.
  auto* pdf = new QPushButton(QCoreApplication::translate("daubery::QtServices", "Save as P&DF..."), panel);
  pdf->setObjectName(QStringLiteral("PrintToPdf"));
  row->addWidget(pdf);
  if (auto* box = qobject_cast<QBoxLayout*>(dlg.layout())) box->addWidget(panel);

  // Starts from the requested layout and replaces the fields that have a control, so any other
  // field keeps the caller's value. Capturing by value copies the request and the widget pointers,
  // so the slots below can hold copies of this function.
  auto layoutNow = [=] {
    PrintLayout l = request.layout;
    l.columns = columns->value();
    l.rows = rows->value();
    l.marginMm = margins->value();
    l.fit = fit->isChecked();
    l.captions = captions->isChecked();
    return l;
  };
  // Emitted whenever the pages have to be drawn, for the preview as well as for the real print.
  // The controls are read at that moment, so both use the current settings.
  QObject::connect(&dlg, &QPrintPreviewDialog::paintRequested, &dlg, [&, what, layoutNow](QPrinter* p) {
    const PrintSource source =
        what->currentIndex() == 0 ? pictureSubset(request.pictures, request.selected) : request.pictures;
    // Qt does not support exceptions that leave a slot, so they have to end here.
    try {
      printPictures(*p, source, layoutNow());
    } catch (const std::exception& e) {
      showPrintError(&dlg, request.caption, e);
    }
  });
  QObject::connect(pdf, &QPushButton::clicked, &dlg, [&, what, layoutNow] {
    QString name =
        QFileDialog::getSaveFileName(&dlg, QCoreApplication::translate("daubery::QtServices", "Save as PDF"),
                                     xdgPicturesFolder() + request.taskName + QStringLiteral(".pdf"),
                                     QCoreApplication::translate("daubery::QtServices", "PDF files (*.pdf)"));
    // An empty name means that the user cancelled.
    if (name.isEmpty()) return;
    // A name without a suffix gets one: "cats" becomes "cats.pdf", while "cats.PDF" stays as it
    // is.
    if (QFileInfo(name).suffix().isEmpty()) name += QStringLiteral(".pdf");
    QPrinter file(QPrinter::HighResolution);
    file.setOutputFormat(QPrinter::PdfFormat);
    file.setOutputFileName(name);
    // Takes over the paper size, orientation and margins set in the preview, so that the file has
    // the same pages.
    file.setPageLayout(printer.pageLayout());
    file.setDocName(request.taskName);
    const PrintSource source =
        what->currentIndex() == 0 ? pictureSubset(request.pictures, request.selected) : request.pictures;
    try {
      // This object lives inside the try block and is destroyed before the handler runs, so it is
      // gone by the time the error box opens.
      const BusyCursor busy;
      printPictures(file, source, layoutNow());
    } catch (const std::exception& e) {
      showPrintError(&dlg, request.caption, e);
    }
  });
  if (preview) {
    // updatePreview() makes the preview emit paintRequested again, which draws the pages with the
    // new settings. The connections are made after the controls got their starting values, so
    // filling them in causes no extra drawing.
    auto refresh = [preview] { preview->updatePreview(); };
    QObject::connect(what, &QComboBox::currentIndexChanged, preview, refresh);
    QObject::connect(columns, &QSpinBox::valueChanged, preview, refresh);
    QObject::connect(rows, &QSpinBox::valueChanged, preview, refresh);
    QObject::connect(margins, &QDoubleSpinBox::valueChanged, preview, refresh);
    QObject::connect(fit, &QCheckBox::toggled, preview, refresh);
    QObject::connect(captions, &QCheckBox::toggled, preview, refresh);
  }
  // The hook gets the finished dialog just before it is shown, with its controls and connections
  // in place.
  if (printPreviewHook_) printPreviewHook_(&dlg);
  dlg.exec();
}

// Prints from the files and not from pictures in memory, so entries without a file name are
// dropped first. The files are read after the user has accepted the dialog, and those that fail
// are gathered and reported at the end.
void QtServices::printFiles(const std::vector<StoredImage>& pictures, const QString& taskName) {
  QWidget* parent = parentWidget();
  const QString title = QCoreApplication::translate("daubery::QtServices", "Print Pictures");
  std::vector<StoredImage> stored;
  for (const StoredImage& p : pictures)
    if (!p.fileName.isEmpty()) stored.push_back(p);
  if (stored.empty()) {
    QMessageBox::information(
        parent, title,
        QCoreApplication::translate("daubery::QtServices",
                                    "None of the frames is stored in a file yet. Save them to print them."));
    return;
  }
  QPrinter printer(QPrinter::HighResolution);
  printer.setDocName(taskName);
  QPrintDialog dlg(&printer, parent);
  dlg.setWindowTitle(title);
  // There is no selection to offer here, so that choice is taken out of the dialog.
  dlg.setOptions(dlg.options() & ~QAbstractPrintDialog::PrintSelection);
  if (dlg.exec() != QDialog::Accepted) return;

  // The two lists run in step: images[i] and names[i] belong to the same picture. A file that
  // fails is added to neither.
  std::vector<QImage> images;
  QStringList names, unreadable;
  {
    const BusyCursor busy;
    for (const StoredImage& p : stored) {
      const QString& f = p.fileName;
      QImage img;
      // A missing file or a folder leaves the image null and is reported below like a file that
      // cannot be decoded.
      if (QFileInfo(f).isFile()) {
        if (pictureLoader_) {
          img = pictureLoader_(f, p.imageIndex);
        } else {
          QImageReader reader(f);
          // Applies the orientation stored in the file, so that a photograph taken upright is
          // printed upright.
          reader.setAutoTransform(true);
          // The first image needs no jump. If a later one cannot be reached, the image stays null
          // and the file counts as unreadable.
          if (p.imageIndex == 0 || reader.jumpToImage(p.imageIndex)) img = reader.read();
        }
      }
      if (img.isNull()) {
        // A file with several images can fail once for each of them but is listed once.
        if (!unreadable.contains(f)) unreadable << f;
        continue;
      }
      // Reduced right after loading, so that at most one picture at a time is held at full size.
      images.push_back(boundedForPrint(std::move(img)));
      names << QFileInfo(f).fileName();
    }
    // The callbacks refer to the local lists, so the source must not be used after this block. The
    // index they get has to be below count.
    PrintSource source;
    source.count = int(images.size());
    source.image = [&images](int i) { return images[std::size_t(i)]; };
    source.caption = [&names](int i) { return names[i]; };
    PrintLayout one;
    one.columns = 1;
    one.rows = 1;
    one.captions = false;
    try {
      printPictures(printer, source, one);
    } catch (const std::exception& e) {
      showPrintError(parent, title, e);
      // Leaves before the list of unreadable files, which is shown after a print that went
      // through.
      return;
    }
  }
  if (!unreadable.isEmpty())
    QMessageBox::warning(
        parent, title,
        QCoreApplication::translate("daubery::QtServices", "These files could not be read and were not printed:\n") +
            unreadable.join(QLatin1Char('\n')));
}

}  // namespace daubery
