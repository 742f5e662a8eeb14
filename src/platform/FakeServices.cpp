/*
 * Plays the user and the system for code written against Services. A typical call adds its line to
 * `calls`, stores its full arguments where a typed list exists, then takes the front of its answer
 * queue or returns a state field. Recording comes first, so a call that goes on to throw still
 * shows up. Tests fill queues and fields beforehand and read the records afterwards. Open and save
 * dialogs share lastFilterIndex_, which a cancelled dialog leaves alone; showModal and
 * printPreview can do real work, running a script on a shown dialog or printing a PDF.
 */
#include "platform/FakeServices.h"

#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QPageSize>
#include <QPrinter>
#include <QScreen>
#include <algorithm>
#include <stdexcept>

namespace daubery {

namespace {

// Uses its by-value `fallback` as the result, overwritten when the queue has an entry. Answers are
// consumed: with two queued, the third call gets the fallback. T is deduced from both parameters,
// so the fallback's type must match the queue's element type exactly.
template <typename T>
T takeFront(std::deque<T>& q, T fallback) {
  if (!q.empty()) {
    fallback = std::move(q.front());
    q.pop_front();
  }
  return fallback;
}

// Adds the slash only where it is missing: "a/b" and "a/b/" both give "a/b/", so a file name can
// be appended directly.
QString withSlash(QString path) {
  if (!path.endsWith(QLatin1Char('/'))) path += QLatin1Char('/');
  return path;
}

}  // namespace

FakeServices::FakeServices(const QString& rootDir) {
  // Made absolute so that a later change of working directory does not move the folders.
  const QString root = withSlash(QDir(rootDir).absolutePath());
  localAppData = root + QStringLiteral("config/");
  desktop = root + QStringLiteral("Desktop/");
  pictures = root + QStringLiteral("Pictures/");
  state = root + QStringLiteral("state/");
  for (const QString& d : {localAppData, desktop, pictures, state}) QDir().mkpath(d);
}

void FakeServices::record(const QString& method) { calls.push_back(method); }

// The colon form is what count() relies on: "notify:Saved" is found by "notify:" or by the full
// entry, but not by plain "notify".
void FakeServices::record(const QString& method, const QString& argument) {
  calls.push_back(method + QLatin1Char(':') + argument);
}

// The reference points into openOptions, so it holds only until the next open dialog is recorded
// or clearRecord() runs.
const PictureDialogOptions& FakeServices::lastOpenOptions() const {
  if (openOptions.empty()) throw std::logic_error("no open dialog was shown");
  return openOptions.back();
}

const PictureDialogOptions& FakeServices::lastSaveOptions() const {
  if (saveOptions.empty()) throw std::logic_error("no save dialog was shown");
  return saveOptions.back();
}

int FakeServices::count(const QString& entry) const {
  int n = 0;
  // A trailing colon switches from equality to prefix matching. With "pause:200" and "pause:300"
  // recorded, "pause:" counts 2 and "pause:200" counts 1.
  const bool prefix = entry.endsWith(QLatin1Char(':'));
  for (const QString& c : calls)
    if (prefix ? c.startsWith(entry) : c == entry) ++n;
  return n;
}

// Leaves the answer queues and the played-back state as they are, so a test can drop the calls of
// its set-up and carry on with the same script.
void FakeServices::clearRecord() {
  calls.clear();
  notifications.clear();
  openOptions.clear();
  saveOptions.clear();
  taskOptions.clear();
  messages.clear();
  exceptions.clear();
  pausedMilliseconds = 0;
}

QString FakeServices::openPictureDialog(const PictureDialogOptions& options) {
  record(QStringLiteral("openPictureDialog"), options.title);
  openOptions.push_back(options);
  QString name = takeFront(openAnswers, QString());
  // An empty name, queued or by default, is a cancel and keeps the old index. Otherwise a nonzero
  // openFilterIndex wins, then the options' index raised to at least 1: 3 stays 3, 0 becomes 1.
  if (!name.isEmpty()) lastFilterIndex_ = openFilterIndex ? openFilterIndex : std::max(1, options.filterIndex);
  return name;
}

QStringList FakeServices::openPictureDialogMulti(const PictureDialogOptions& options) {
  record(QStringLiteral("openPictureDialogMulti"), options.title);
  // Goes into the same list as single open dialogs, so lastOpenOptions() covers both, while the
  // answers come from a separate queue.
  openOptions.push_back(options);
  QStringList names = takeFront(openMultiAnswers, QStringList());
  if (!names.isEmpty()) lastFilterIndex_ = openFilterIndex ? openFilterIndex : std::max(1, options.filterIndex);
  return names;
}

SaveDialogResult FakeServices::savePictureDialog(const PictureDialogOptions& options) {
  record(QStringLiteral("savePictureDialog"), options.title);
  saveOptions.push_back(options);
  SaveDialogResult r = takeFront(saveAnswers, SaveDialogResult());
  // A cancelled answer is replaced by a default result, so other fields set in the queued one do
  // not reach the caller.
  if (r.cancelled()) return SaveDialogResult();
  // Filled in before lastFilterIndex_ is set, so the returned result and lastFilterIndex() agree.
  if (r.filterIndex == 0) r.filterIndex = options.filterIndex < 1 ? 1 : options.filterIndex;
  lastFilterIndex_ = r.filterIndex;
  return r;
}

int FakeServices::messageDlg(const QString& text, MsgType type, MsgButtons buttons, DefaultButton defaultButton,
                             const QString& caption) {
  record(QStringLiteral("messageDlg"), text);
  messages.push_back({text, type, buttons, defaultButton, caption});
  // The cast gives the fallback the queue's element type, int, which takeFront's deduction needs.
  return takeFront(messageAnswers, int(mrCancel));
}

TaskDialogResult FakeServices::taskDialog(const TaskDialogOptions& options) {
  record(QStringLiteral("taskDialog"), options.instruction);
  taskOptions.push_back(options);
  TaskDialogResult fallback;
  fallback.modalResult = mrCancel;
  // A cancelled task dialog reports the check box as the options preset it, not as unchecked.
  fallback.verificationChecked = options.verificationChecked;
  return takeFront(taskAnswers, fallback);
}

std::optional<QString> FakeServices::inputQuery(const QString& title, const QString& prompt, const QString& initial) {
  Q_UNUSED(prompt);
  Q_UNUSED(initial);
  record(QStringLiteral("inputQuery"), title);
  // A queued nullopt cancels one call in the middle of a series; an empty queue cancels all that
  // follow.
  return takeFront(inputAnswers, std::optional<QString>());
}

std::optional<ie::TColor> FakeServices::colorDialog(ie::TColor initial) {
  // Eight upper-case hexadecimal digits, padded with zeros: the value 0xFF8000 is recorded as
  // "colorDialog:00FF8000". Entries are compared with regard to case, so tests must spell it that
  // way.
  record(QStringLiteral("colorDialog"), QStringLiteral("%1").arg(quint32(initial), 8, 16, QLatin1Char('0')).toUpper());
  return takeFront(colorAnswers, std::optional<ie::TColor>());
}

std::optional<QFont> FakeServices::fontDialog(const QFont& initial) {
  record(QStringLiteral("fontDialog"), initial.family());
  return takeFront(fontAnswers, std::optional<QFont>());
}

void FakeServices::notify(const Notification& n) {
  record(QStringLiteral("notify"), n.title);
  notifications.push_back(n);
}

void FakeServices::showException(const QString& message) {
  record(QStringLiteral("showException"), message);
  exceptions.push_back(message);
}

bool FakeServices::clipboardHasImage() {
  record(QStringLiteral("clipboardHasImage"));
  return !clipboard.isNull();
}

QImage FakeServices::clipboardImage() {
  record(QStringLiteral("clipboardImage"));
  return clipboard;
}

// Only the size goes into the record, such as "setClipboardImage:640x480". A null image is
// recorded as 0x0 and leaves clipboardHasImage() false.
void FakeServices::setClipboardImage(const QImage& image) {
  record(QStringLiteral("setClipboardImage"), QStringLiteral("%1x%2").arg(image.width()).arg(image.height()));
  clipboard = image;
}

void FakeServices::clearClipboard() {
  record(QStringLiteral("clearClipboard"));
  clipboard = QImage();
}

QSize FakeServices::screenSize() {
  record(QStringLiteral("screenSize"));
  return screen;
}

QRect FakeServices::availableGeometry() {
  record(QStringLiteral("availableGeometry"));
  return available;
}

std::vector<QRect> FakeServices::screenAreas() {
  record(QStringLiteral("screenAreas"));
  return screens.empty() ? std::vector<QRect>{available} : screens;
}

QString FakeServices::localAppDataFolder() {
  record(QStringLiteral("localAppDataFolder"));
  if (failLocalAppData) throw std::runtime_error("Could not find LocalAppData folder location.");
  return withSlash(localAppData);
}

QString FakeServices::desktopFolder() {
  record(QStringLiteral("desktopFolder"));
  if (failDesktop) throw std::runtime_error("Could not find Desktop folder location.");
  return withSlash(desktop);
}

QString FakeServices::picturesFolder() {
  record(QStringLiteral("picturesFolder"));
  return withSlash(pictures);
}

QString FakeServices::stateFolder() {
  record(QStringLiteral("stateFolder"));
  return withSlash(state);
}

QImage FakeServices::grabDesktop() {
  record(QStringLiteral("grabDesktop"));
  if (!grabError.isEmpty()) throw std::runtime_error(grabError.toStdString());
  return desktopImage;
}

QImage FakeServices::grabActiveWindow(bool clientAreaOnly) {
  record(QStringLiteral("grabActiveWindow"), clientAreaOnly ? QStringLiteral("client") : QStringLiteral("window"));
  if (!grabError.isEmpty()) throw std::runtime_error(grabError.toStdString());
  return clientAreaOnly ? clientImage : windowImage;
}

void FakeServices::printPreview(const PrintPreviewRequest& request) {
  record(QStringLiteral("printPreview"), request.caption);
  printPreviews.push_back(request);
  // Without a file name the request is only recorded. With one, the real printPictures runs before
  // this returns, so previewPdfPages can be checked straight away.
  if (previewPdf.isEmpty()) return;
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(previewPdf);
  printer.setPageSize(QPageSize(QPageSize::A4));
  printer.setDocName(request.taskName);
  const PrintSource what = request.printSelected ? pictureSubset(request.pictures, request.selected) : request.pictures;
  previewPdfPages = printPictures(printer, what, request.layout);
}

void FakeServices::printFiles(const std::vector<StoredImage>& pictures, const QString& taskName) {
  record(QStringLiteral("printFiles"), taskName);
  printedFiles.push_back(pictures);
}

void FakeServices::pause(int milliseconds) {
  record(QStringLiteral("pause"), QString::number(milliseconds));
  // Does not wait; the times add up, so pauses of 200 and 300 give 500.
  pausedMilliseconds += milliseconds;
}

int FakeServices::showModal(QDialog& dialog) {
  record(QStringLiteral("showModal"), dialog.windowTitle());
  // With no script left the dialog is not even shown.
  if (dialogScripts.empty()) return mrCancel;
  // Taken off the queue before it runs, so a script that opens another modal dialog gets the next
  // script instead of itself.
  auto script = std::move(dialogScripts.front());
  dialogScripts.pop_front();
  dialog.show();
  // Lets the events caused by show() be handled before the script touches the controls.
  QCoreApplication::processEvents();
  const int r = script(dialog);
  dialog.hide();
  return r;
}

// Logs to screensAsked, not to `calls`. A null screen is looked up under the empty name; an entry
// found in screenProfiles wins even when its profile is empty.
QByteArray FakeServices::screenColourProfile(const QScreen* screen) {
  const QString name = screen ? screen->name() : QString();
  screensAsked.push_back(name);
  const auto it = screenProfiles.find(name);
  return it != screenProfiles.end() ? it->second : screenProfile;
}

}  // namespace daubery
