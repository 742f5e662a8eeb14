/*
 * Puts up the program's dialogs and notifications, reaches the clipboard and the screens, and
 * finds the user's standard folders. The dialog methods build a Qt dialog over the window that
 * parentWidget() finds, wait in exec(), and turn a cancel into an empty result or mrCancel. The
 * picture dialogs share PictureFileDialog, which adds a preview where Qt draws the dialog itself,
 * and an accepted one leaves its filter in lastFilterIndex_. Notifications go over D-Bus without
 * waiting for the answer and fall back to a box that closes by itself. Screen grabs come from Qt
 * or from the desktop portal, as grabMethod_ and the session decide.
 */
#include "platform/QtServices.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QColorDialog>
#include <QComboBox>
#include <QCoreApplication>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusReply>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QFontDialog>
#include <QGridLayout>
#include <QImageReader>
#include <QInputDialog>
#include <QLabel>
#include <QLocale>
#include <QMessageBox>
#include <QMimeData>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>
#include <stdexcept>

#include "platform/ActiveWindowX11.h"
#include "platform/ScreenProfile.h"
#include "platform/ScreenshotPortal.h"

namespace daubery {

namespace {

// Side of the square preview in pixels. The label and the scaling both use it, so that a picture
// fits its label.
constexpr int kPreviewSize = 200;

// The same text serves as the service name and as the interface name in the calls below.
const QString kNotifyService = QStringLiteral("org.freedesktop.Notifications");
const QString kNotifyPath = QStringLiteral("/org/freedesktop/Notifications");

// Makes the path end in exactly one slash: "/a//" and "/a" both give "/a/". The root "/" stays as
// it is, because the loop stops at one character.
QString withSlash(QString path) {
  while (path.size() > 1 && path.endsWith(QLatin1Char('/'))) path.chop(1);
  if (!path.endsWith(QLatin1Char('/'))) path += QLatin1Char('/');
  return path;
}

// Significant bits per pixel of a Qt image format: alpha that the format ignores is not counted.
int depthOf(QImage::Format format) {
  // Zero stands for "not known"; pictureInfoText() tests for it and then decodes the picture.
  if (format == QImage::Format_Invalid) return 0;
  const QPixelFormat pf = QImage::toPixelFormat(format);
  int bits = pf.bitsPerPixel();
  // Format_RGB32 takes 32 bits but ignores 8 of them as alpha, which gives 24. Format_ARGB32 uses
  // its alpha and stays at 32.
  if (pf.alphaUsage() == QPixelFormat::IgnoresAlpha && pf.alphaSize() > 0) bits -= pf.alphaSize();
  return bits;
}

// The numbers follow the user's locale. In an English one, 1920 by 1080 at 24 bits reads "1,920 x
// 1,080 RGB 24-Bit". Depth 32 alone is named RGBA.
QString sizeDepthText(QSize size, int depth) {
  const QLocale loc;
  QString depthText = depth == 32 ? QStringLiteral("RGBA 32-Bit") : QStringLiteral("RGB %1-Bit").arg(depth);
  return loc.toString(size.width()) + QStringLiteral(" x ") + loc.toString(size.height()) + QLatin1Char(' ') +
         depthText;
}

QMessageBox::Icon iconOf(MsgType type) {
  switch (type) {
    case MsgType::mtWarning:
      return QMessageBox::Warning;
    case MsgType::mtError:
      return QMessageBox::Critical;
    case MsgType::mtInformation:
      return QMessageBox::Information;
    case MsgType::mtConfirmation:
      return QMessageBox::Question;
    case MsgType::mtCustom:
      return QMessageBox::NoIcon;
  }
  // Reached for a value that no case names. Leaving out a default case lets compilers warn when an
  // enumerator is not handled.
  return QMessageBox::NoIcon;
}

QString defaultCaption(MsgType type, const QString& appName) {
  switch (type) {
    case MsgType::mtWarning:
      return QCoreApplication::translate("daubery::QtServices", "Warning");
    case MsgType::mtError:
      return QCoreApplication::translate("daubery::QtServices", "Error");
    case MsgType::mtInformation:
      return QCoreApplication::translate("daubery::QtServices", "Information");
    case MsgType::mtConfirmation:
      return QCoreApplication::translate("daubery::QtServices", "Confirm");
    case MsgType::mtCustom:
      return appName;
  }
  return appName;
}

// Adds the buttons of `buttons` to the box in the usual order; returns the result of each.
std::vector<std::pair<QAbstractButton*, int>> addCommonButtons(QMessageBox& box, MsgButtons buttons) {
  struct Map {
    MsgButton flag;
    QMessageBox::StandardButton standard;
    const char* caption;  // for buttons Qt has no standard one for
  };
  // The order of the rows is the order in which the buttons are added and returned. On the screen,
  // QMessageBox arranges them by role as the platform does.
  static const Map maps[] = {
      {mbYes, QMessageBox::Yes, nullptr},
      {mbNo, QMessageBox::No, nullptr},
      {mbOK, QMessageBox::Ok, nullptr},
      {mbCancel, QMessageBox::Cancel, nullptr},
      {mbAbort, QMessageBox::Abort, nullptr},
      {mbRetry, QMessageBox::Retry, nullptr},
      {mbIgnore, QMessageBox::Ignore, nullptr},
      {mbAll, QMessageBox::NoButton, QT_TRANSLATE_NOOP("daubery::QtServices", "&All")},
      {mbNoToAll, QMessageBox::NoToAll, nullptr},
      {mbYesToAll, QMessageBox::YesToAll, nullptr},
      {mbHelp, QMessageBox::Help, nullptr},
      {mbClose, QMessageBox::Close, nullptr},
  };
  std::vector<std::pair<QAbstractButton*, int>> out;
  for (const Map& m : maps) {
    if (!(buttons & m.flag)) continue;
    // A standard button brings its own caption and role from Qt. One with a caption here is
    // translated and accepts the dialog.
    QAbstractButton* b = m.caption ? box.addButton(QCoreApplication::translate("daubery::QtServices", m.caption),
                                                   QMessageBox::AcceptRole)
                                   : box.addButton(m.standard);
    // The number is the program's own result code and not Qt's, so callers do not depend on the
    // values of QMessageBox.
    out.emplace_back(b, modalResultOf(m.flag));
  }
  return out;
}

// Buttons are compared by address. A box that ended without one of the mapped buttons counts as
// cancelled.
int resultOf(const QMessageBox& box, const std::vector<std::pair<QAbstractButton*, int>>& map) {
  const QAbstractButton* clicked = box.clickedButton();
  for (const auto& [button, result] : map)
    if (button == clicked) return result;
  return mrCancel;
}

// A result that no button has leaves the choice to Qt. If several buttons share it, the last one
// in the map wins, because the loop runs on.
void setDefault(QMessageBox& box, const std::vector<std::pair<QAbstractButton*, int>>& map, int result) {
  for (const auto& [button, r] : map)
    if (r == result)
      if (auto* push = qobject_cast<QPushButton*>(button)) box.setDefaultButton(push);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Picture dialog with preview

QString pictureInfoText(const QString& fileName) {
  QImageReader reader(fileName);
  // An invalid size means that the file cannot be read or that its reader does not tell the size
  // ahead of decoding. Both give an empty text.
  const QSize size = reader.size();
  if (!size.isValid()) return {};
  int depth = depthOf(reader.imageFormat());
  if (depth == 0) {
    // Some readers only know the format after decoding; a preview is small enough to decode.
    const QImage img = reader.read();
    // The size was found, but the picture data cannot be decoded, so there is no depth to show.
    if (img.isNull()) return {};
    depth = depthOf(img.format());
  }
  return sizeDepthText(size, depth);
}

PictureFileDialog::PictureFileDialog(QWidget* parent, const PictureDialogOptions& options, bool save,
                                     PreviewLoader loader)
    : QFileDialog(parent), loader_(std::move(loader)) {
  // The desktop's own dialog (through the desktop portal or the platform theme) wherever it offers
  // one: Qt then builds no widgets of its own, and the desktop's dialog shows its previews. Qt's
  // dialog, where there is none, gets the preview pane below. DAUBERY_QT_FILE_DIALOG=1 asks for
  // Qt's dialog with the preview everywhere.
  if (qEnvironmentVariableIntValue("DAUBERY_QT_FILE_DIALOG") == 1) setOption(QFileDialog::DontUseNativeDialog, true);
  // Shows the description of each filter without its list of patterns.
  setOption(QFileDialog::HideNameFilterDetails, true);
  // Qt's option is the negative one, hence the inversion.
  setOption(QFileDialog::DontConfirmOverwrite, !options.confirmOverwrite);
  setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  setWindowTitle(!options.title.isEmpty() ? options.title
                 : save                   ? QCoreApplication::translate("daubery::QtServices", "Save As")
                                          : QCoreApplication::translate("daubery::QtServices", "Open"));

  // Kept in the caller's order, because chosenFilterIndex() turns the user's choice back into a
  // position in this list.
  nameFilters_ = toQtNameFilters(options.filter);
  if (!nameFilters_.isEmpty()) {
    setNameFilters(nameFilters_);
    // The caller counts filters from 1. With three filters, 2 selects nameFilters_[1], 0 is taken
    // as 1, and 7 as 3. The list must not be empty here, or the upper bound would lie below the
    // lower one.
    const int index = std::clamp(options.filterIndex, 1, int(nameFilters_.size()));
    selectNameFilter(nameFilters_[index - 1]);
  }

  // A folder in the proposed file name wins over the initial folder: "/pics/cat.png" opens "/pics"
  // and proposes "cat.png".
  QString dir = options.initialDir;
  const QFileInfo proposed(options.fileName);
  if (!options.fileName.isEmpty() && options.fileName.contains(QLatin1Char('/'))) dir = proposed.absolutePath();
  // A folder that does not exist is passed over, and the dialog keeps its own starting place.
  if (!dir.isEmpty() && QFileInfo(dir).isDir()) setDirectory(dir);
  // Comes after the folder is set, since the bare name is looked up in the dialog's current
  // folder.
  if (!options.fileName.isEmpty()) selectFile(proposed.fileName());
  QString ext = options.defaultExt;
  // Accepts both ".png" and "png".
  if (ext.startsWith(QLatin1Char('.'))) ext.remove(0, 1);
  if (!ext.isEmpty()) setDefaultSuffix(ext);

  // Qt's own dialog is laid out in a grid. Without one there is no place for the pane, and its
  // labels are not created; showPreview() and previewText() test for that.
  auto* grid = qobject_cast<QGridLayout*>(layout());
  if (!grid) return;  // the desktop's dialog
  auto* pane = new QWidget(this);
  pane->setObjectName(QStringLiteral("previewPane"));
  auto* column = new QVBoxLayout(pane);
  column->setContentsMargins(6, 0, 0, 0);
  image_ = new QLabel(pane);
  image_->setObjectName(QStringLiteral("previewImage"));
  image_->setFixedSize(kPreviewSize, kPreviewSize);
  image_->setAlignment(Qt::AlignCenter);
  image_->setFrameShape(QFrame::StyledPanel);
  image_->setAccessibleName(QCoreApplication::translate("daubery::QtServices", "Preview"));
  info_ = new QLabel(pane);
  info_->setObjectName(QStringLiteral("previewInfo"));
  info_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  info_->setWordWrap(true);
  info_->setAccessibleName(QCoreApplication::translate("daubery::QtServices", "Picture size and depth"));
  column->addWidget(image_);
  column->addWidget(info_);
  column->addStretch(1);
  // Takes a new column at the right edge over the full height. In a grid of 3 columns and 4 rows,
  // the pane starts at row 0, column 3 and spans 4 rows.
  grid->addWidget(pane, 0, grid->columnCount(), grid->rowCount(), 1);
  // Sent as the highlighted entry changes, so the preview follows the user before anything is
  // accepted.
  connect(this, &QFileDialog::currentChanged, this, &PictureFileDialog::showPreview);
}

// Returns a position counted from 1, to match filterIndex in the options; 1 is also the answer
// when there are no filters or the choice is not found.
int PictureFileDialog::chosenFilterIndex() const {
  if (nameFilters_.isEmpty()) return 1;
  // The combo box of Qt's dialog is asked first: its position tells two filters with the same text
  // apart, which the search by text below cannot do.
  if (auto* combo = findChild<QComboBox*>(QStringLiteral("fileTypeCombo")))
    if (combo->currentIndex() >= 0 && combo->currentIndex() < nameFilters_.size()) return combo->currentIndex() + 1;
  const qsizetype i = nameFilters_.indexOf(selectedNameFilter());
  return i < 0 ? 1 : int(i) + 1;
}

// Empty where the desktop's dialog is used, as there is no label then.
QString PictureFileDialog::previewText() const { return info_ ? info_->text() : QString(); }

void PictureFileDialog::showPreview(const QString& fileName) {
  if (!image_) return;  // the desktop's dialog shows its own
  // Cleared before anything else, so that a folder or an unreadable file does not leave the
  // previous picture on show.
  image_->clear();
  info_->clear();
  if (fileName.isEmpty() || !QFileInfo(fileName).isFile()) return;
  QImage img;
  // Taken from the file's header, so there may be something to show even when decoding fails
  // below.
  QString text = pictureInfoText(fileName);
  if (loader_) {
    img = loader_(fileName);
  } else {
    QImageReader reader(fileName);
    const QSize size = reader.size();
    // Large pictures are decoded straight to the preview size, which some formats do much faster:
    // 800 x 400 is read as 200 x 100. Smaller ones are not enlarged.
    if (size.isValid() && (size.width() > kPreviewSize || size.height() > kPreviewSize))
      reader.setScaledSize(size.scaled(kPreviewSize, kPreviewSize, Qt::KeepAspectRatio));
    img = reader.read();
  }
  if (img.isNull()) {
    info_->setText(text);
    return;
  }
  if (loader_) {
    // The program's own reader knows the file better than Qt's header probe.
    bool okW = false, okH = false, okD = false;
    // The loader may hand over a reduced picture, so it can state the real size and depth as text
    // entries of the image. toInt() sets its flag to false when an entry is missing or is not a
    // number.
    const int w = img.text(QStringLiteral("Width")).toInt(&okW);
    const int h = img.text(QStringLiteral("Height")).toInt(&okH);
    const int d = img.text(QStringLiteral("BitsPerPixel")).toInt(&okD);
    // Width and height count only as a pair; with one missing, the size of the loaded image is
    // used.
    const QSize size = okW && okH ? QSize(w, h) : img.size();
    // The header text is replaced when the loader gave a depth or a full size, or when there was
    // no text. With 6000 and 4000 but no depth, and an image in Format_RGB32, an English locale
    // shows "6,000 x 4,000 RGB 24-Bit".
    if (okD || (okW && okH) || text.isEmpty()) text = sizeDepthText(size, okD ? d : depthOf(img.format()));
  }
  // Needed for pictures from the loader, and for files whose size was not known before decoding.
  if (img.width() > kPreviewSize || img.height() > kPreviewSize)
    img = img.scaled(kPreviewSize, kPreviewSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
  image_->setPixmap(QPixmap::fromImage(img));
  info_->setText(text);
}

// ---------------------------------------------------------------------------------------------
// QtServices

QtServices::QtServices(QWidget* owner, QDBusConnection bus) : owner_(owner), bus_(bus) {}

// Closes the fallback box shown last, if it is still open. Earlier boxes have their own timers.
QtServices::~QtServices() {
  if (lastFallback_) lastFallback_->close();  // deletes itself
}

// A fixed owner wins. Otherwise the search starts at the active window and climbs past fallback
// boxes to what they belong to. The result may be null, and the dialog then has no parent.
QWidget* QtServices::parentWidget() const {
  if (owner_) return owner_;
  // A notification box closes by itself and must not take a dialog with it.
  QWidget* w = QApplication::activeWindow();
  while (w && w->objectName() == QLatin1String("NotificationFallback")) w = w->parentWidget();
  return w;
}

// A name set on this object comes first, then the one Qt knows, then a fixed one, so that titles
// and notifications have a name to show.
QString QtServices::applicationName() const {
  if (!appName_.isEmpty()) return appName_;
  const QString name = QGuiApplication::applicationDisplayName();
  return name.isEmpty() ? QStringLiteral("Daubery") : name;
}

QString QtServices::openPictureDialog(const PictureDialogOptions& options) {
  PictureFileDialog dlg(parentWidget(), options, false, previewLoader_);
  if (dlg.exec() != QDialog::Accepted) return {};
  // Stored after the dialog was accepted, so a cancelled one leaves the filter of the last success
  // in place.
  lastFilterIndex_ = dlg.chosenFilterIndex();
  return dlg.selectedFiles().value(0);
}

QStringList QtServices::openPictureDialogMulti(const PictureDialogOptions& options) {
  PictureFileDialog dlg(parentWidget(), options, false, previewLoader_);
  // The constructor chose a single existing file, so this has to follow it.
  dlg.setFileMode(QFileDialog::ExistingFiles);
  if (dlg.exec() != QDialog::Accepted) return {};
  lastFilterIndex_ = dlg.chosenFilterIndex();
  return dlg.selectedFiles();
}

SaveDialogResult QtServices::savePictureDialog(const PictureDialogOptions& options) {
  PictureFileDialog dlg(parentWidget(), options, true, previewLoader_);
  // A cancelled dialog gives a default-constructed result and leaves lastFilterIndex_ alone.
  if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return {};
  lastFilterIndex_ = dlg.chosenFilterIndex();
  return SaveDialogResult(dlg.selectedFiles().first(), lastFilterIndex_);
}

int QtServices::messageDlg(const QString& text, MsgType type, MsgButtons buttons, DefaultButton defaultButton,
                           const QString& caption) {
  QMessageBox box(parentWidget());
  box.setIcon(iconOf(type));
  box.setWindowTitle(caption.isEmpty() ? defaultCaption(type, applicationName()) : caption);
  box.setText(text);
  // File names in the text may hold "<" or "&"; as plain text they are shown and not read as
  // markup.
  box.setTextFormat(Qt::PlainText);
  // A call without buttons gets an OK button, so that the user can answer the box.
  const auto map = addCommonButtons(box, buttons ? buttons : MsgButtons(mbOK));
  if (defaultButton != mbDefault) setDefault(box, map, modalResultOf(MsgButton(defaultButton)));
  // The return value of exec() is not used, since Qt gives no useful code for buttons with their
  // own caption. The clicked button is looked up in the map instead.
  box.exec();
  return resultOf(box, map);
}

// Builds a task dialog from a message box: instruction, text and footer become one HTML text, and
// the buttons with their own ids are joined with the common ones in a single map that yields the
// result.
TaskDialogResult QtServices::taskDialog(const TaskDialogOptions& options) {
  QMessageBox box(parentWidget());
  box.setIcon(iconOf(options.icon));
  box.setWindowTitle(options.title.isEmpty() ? applicationName() : options.title);
  // The text is set as HTML, so each part from the caller has to be escaped before it is added;
  // otherwise "a<b" would be taken for a tag.
  box.setTextFormat(Qt::RichText);
  QString main;
  if (!options.instruction.isEmpty())
    main = QStringLiteral("<big><b>%1</b></big>").arg(options.instruction.toHtmlEscaped());
  if (!options.text.isEmpty()) {
    if (!main.isEmpty()) main += QStringLiteral("<br><br>");
    // The line breaks are put in after the escaping. The other way round, the tags themselves
    // would be escaped and shown as text.
    main += options.text.toHtmlEscaped().replace(QLatin1Char('\n'), QLatin1String("<br>"));
  }
  if (!options.footer.isEmpty())
    main += QStringLiteral("<br><br><small>%1</small>").arg(options.footer.toHtmlEscaped());
  box.setText(main);

  std::vector<std::pair<QAbstractButton*, int>> map;
  for (const TaskDialogButton& b : options.buttons)
    map.emplace_back(box.addButton(b.caption, QMessageBox::AcceptRole), b.id);
  // OK is added just when the caller named neither buttons of its own nor common ones.
  const auto common = addCommonButtons(
      box, options.commonButtons || !options.buttons.empty() ? options.commonButtons : MsgButtons(mbOK));
  map.insert(map.end(), common.begin(), common.end());
  // Both kinds of button are in the map by now, so the default may be an id of the caller or a
  // common result.
  if (options.defaultButton != 0) setDefault(box, map, options.defaultButton);

  // QMessageBox ignores Escape and the close button when it cannot tell which button stands for
  // them. With a visible Cancel it can, so the hidden one is added when that is absent.
  if (options.allowCancel && !(options.commonButtons & mbCancel)) {
    // Escape and the close button end the dialog with mrCancel.
    QAbstractButton* hidden = box.addButton(QMessageBox::Cancel);
    hidden->hide();
    box.setEscapeButton(hidden);
    map.emplace_back(hidden, mrCancel);
  }

  QCheckBox* check = nullptr;
  if (!options.verificationText.isEmpty()) {
    check = new QCheckBox(options.verificationText);
    check->setChecked(options.verificationChecked);
    // The box takes ownership of the check box, which is therefore read below while the box still
    // exists.
    box.setCheckBox(check);
  }
  box.exec();
  TaskDialogResult r;
  r.modalResult = resultOf(box, map);
  // Without a check box, the caller gets its own starting value back.
  r.verificationChecked = check ? check->isChecked() : options.verificationChecked;
  return r;
}

// An accepted empty text is returned as an empty string, so the caller can tell it from a cancel,
// which is nullopt.
std::optional<QString> QtServices::inputQuery(const QString& title, const QString& prompt, const QString& initial) {
  QInputDialog dlg(parentWidget());
  dlg.setInputMode(QInputDialog::TextInput);
  dlg.setWindowTitle(title);
  dlg.setLabelText(prompt);
  dlg.setTextValue(initial);
  if (dlg.exec() != QDialog::Accepted) return std::nullopt;
  return dlg.textValue();
}

std::optional<ie::TColor> QtServices::colorDialog(ie::TColor initial) {
  // clNone is no colour that could be shown, so the dialog starts on black.
  const ie::TColor rgb = initial == ie::clNone ? ie::clBlack : ie::ColorToRGB(initial);
  QColorDialog dlg(QColor(ie::GetRValue(rgb), ie::GetGValue(rgb), ie::GetBValue(rgb)), parentWidget());
  if (dlg.exec() != QDialog::Accepted) return std::nullopt;
  const QColor c = dlg.selectedColor();
  if (!c.isValid()) return std::nullopt;
  // Built from red, green and blue; an alpha value is not carried over.
  return ie::RGBColor(c.red(), c.green(), c.blue());
}

std::optional<QFont> QtServices::fontDialog(const QFont& initial) {
  QFontDialog dlg(initial, parentWidget());
  if (dlg.exec() != QDialog::Accepted) return std::nullopt;
  return dlg.selectedFont();
}

// A service counts as available when it runs or when D-Bus can start it on demand. These questions
// wait for the bus to answer, unlike the calls in notify().
bool QtServices::notificationServiceAvailable() const {
  if (!bus_.isConnected()) return false;
  QDBusConnectionInterface* iface = bus_.interface();
  if (!iface) return false;
  if (iface->isServiceRegistered(kNotifyService).value()) return true;
  const QDBusReply<QStringList> activatable = iface->activatableServiceNames();
  return activatable.isValid() && activatable.value().contains(kNotifyService);
}

QByteArray QtServices::screenColourProfile(const QScreen* screen) { return desktopScreenProfile(screen); }

void QtServices::notify(const Notification& n) {
  // The name of the notification decides whether it is shown as an error: any name with "error" in
  // it, in upper or lower case, gets the warning icon or the error icon.
  const bool isError = n.name.contains(QLatin1String("Error"), Qt::CaseInsensitive);
  // Holds a copy of the notification, because it may run from a D-Bus answer long after notify()
  // has returned.
  auto showFallback = [this, n, isError] {
    auto* box = new QMessageBox(isError ? QMessageBox::Warning : QMessageBox::Information, n.title, n.bodyText(),
                                QMessageBox::Ok, parentWidget());
    // parentWidget() knows these boxes by this name, so the two texts must stay the same.
    box->setObjectName(QStringLiteral("NotificationFallback"));
    box->setTextFormat(Qt::PlainText);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setModal(false);
    box->setWindowModality(Qt::NonModal);
    // Shown without waiting, so the program goes on running behind the box.
    box->show();
    // The box is the context of the timer: if the user closes it first, it is deleted and the
    // timer does nothing.
    QTimer::singleShot(fallbackTimeout_, box, &QWidget::close);
    lastFallback_ = box;
  };
  if (!notificationServiceAvailable()) {
    showFallback();
    return;
  }
  QVariantMap hints;
  // The notification standard wants a byte here, and 1 is normal urgency. A plain int would be
  // sent as another type.
  hints.insert(QStringLiteral("urgency"), QVariant::fromValue(uchar(1)));
  if (!n.name.isEmpty()) hints.insert(QStringLiteral("x-daubery-name"), n.name);
  // The desktop shows the program's name and icon from its entry beside the notification.
  if (!QGuiApplication::desktopFileName().isEmpty())
    hints.insert(QStringLiteral("desktop-entry"), QGuiApplication::desktopFileName());
  const QString app = applicationName();
  const QString icon = isError ? QStringLiteral("dialog-error") : QStringLiteral("dialog-information");
  const QString body = n.bodyText();
  // A server that renders markup in the body would read a file name's "&" or "<" as markup: its
  // capabilities tell first. Both calls are sent without waiting; if the service turns out to
  // fail, the message is shown in a box.
  QDBusConnection bus = bus_;
  // The watcher has no parent and deletes itself in its handler. The handler copies what it needs,
  // since the locals of notify() are gone when it runs.
  auto* asked = new QDBusPendingCallWatcher(bus.asyncCall(
      QDBusMessage::createMethodCall(kNotifyService, kNotifyPath, kNotifyService, QStringLiteral("GetCapabilities"))));
  QObject::connect(asked, &QDBusPendingCallWatcher::finished, asked, [=](QDBusPendingCallWatcher* w) {
    const QDBusPendingReply<QStringList> capabilities = *w;
    w->deleteLater();
    QDBusMessage call =
        QDBusMessage::createMethodCall(kNotifyService, kNotifyPath, kNotifyService, QStringLiteral("Notify"));
    // The arguments follow the standard's order: 0 replaces no earlier notification, the empty
    // list offers no actions, and -1 leaves the display time to the server. If the question about
    // capabilities failed, the body is sent as for a server without markup.
    call << app << uint(0) << icon << n.title
         << NotificationBody(body, capabilities.isError() ? QStringList() : capabilities.value()) << QStringList()
         << hints << int(-1);
    auto* sent = new QDBusPendingCallWatcher(QDBusConnection(bus).asyncCall(call));
    QObject::connect(sent, &QDBusPendingCallWatcher::finished, sent, [showFallback](QDBusPendingCallWatcher* s) {
      // The service was there when asked but did not take the message, so the box shows it after
      // all.
      if (s->isError()) showFallback();
      s->deleteLater();
    });
  });
}

// With "body-markup" among the capabilities, "a & b" is sent as "a &amp; b" and shown as written.
// Without it the text must go out unchanged, or the user would see the escapes.
QString QtServices::NotificationBody(const QString& body, const QStringList& capabilities) {
  return capabilities.contains(QStringLiteral("body-markup")) ? body.toHtmlEscaped() : body;
}

void QtServices::showException(const QString& message) {
  QMessageBox::critical(parentWidget(), applicationName(), message);
}

bool QtServices::clipboardHasImage() {
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  // Asks for the kind of data without fetching the picture itself.
  return data && data->hasImage();
}

QImage QtServices::clipboardImage() { return QGuiApplication::clipboard()->image(); }

void QtServices::setClipboardImage(const QImage& image) { QGuiApplication::clipboard()->setImage(image); }

void QtServices::clearClipboard() { QGuiApplication::clipboard()->clear(); }

QSize QtServices::screenSize() {
  const QScreen* s = QGuiApplication::primaryScreen();
  // Without a screen the size is invalid, which callers can test with isValid().
  return s ? s->size() : QSize();
}

QRect QtServices::availableGeometry() {
  const QScreen* s = QGuiApplication::primaryScreen();
  return s ? s->availableGeometry() : QRect();
}

std::vector<QRect> QtServices::screenAreas() {
  std::vector<QRect> out;
  // The primary screen goes first and is skipped in the loop below, so it is listed once and a
  // caller finds it at index 0. The list is empty when there is no screen.
  if (const QScreen* primary = QGuiApplication::primaryScreen()) out.push_back(primary->availableGeometry());
  for (const QScreen* s : QGuiApplication::screens())
    if (s != QGuiApplication::primaryScreen()) out.push_back(s->availableGeometry());
  return out;
}

QString QtServices::localAppDataFolder() { return xdgConfigFolder(); }
QString QtServices::desktopFolder() { return xdgDesktopFolder(); }
QString QtServices::picturesFolder() { return xdgPicturesFolder(); }
QString QtServices::stateFolder() { return xdgStateFolder(); }

namespace {

// Marked for translation here and translated when portalGrab() throws it, because the translations
// are not loaded yet when constants are set up.
const char* const kNoScreenGrab =
    QT_TRANSLATE_NOOP("daubery::QtServices",
                      "The screen cannot be captured: this desktop lets no program read the screen, and no desktop "
                      "portal that takes screenshots is running.");

// A Wayland session, also where the program runs through the X11 compatibility layer (which
// cannot see the windows of other programs).
bool waylandSession() {
  return QGuiApplication::platformName().startsWith(QLatin1String("wayland")) ||
         !qEnvironmentVariable("WAYLAND_DISPLAY").isEmpty() ||
         qEnvironmentVariable("XDG_SESSION_TYPE") == QLatin1String("wayland");
}

}  // namespace

// A fixed method is followed without further checks. On its own, the program uses the portal on
// Wayland even if none is running, so that portalGrab() can report it. Under the X11 layer of a
// Wayland session the portal has to be there, or Qt is tried.
bool QtServices::grabThroughPortal() const {
  switch (grabMethod_) {
    case GrabMethod::Qt:
      return false;
    case GrabMethod::Portal:
      return true;
    case GrabMethod::Automatic:
      break;
  }
  if (QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) return true;
  if (QGuiApplication::platformName() == QLatin1String("offscreen")) return false;
  return waylandSession() && screenshotPortalAvailable(bus_);
}

// A null image means that the user cancelled, while a missing portal or a failed shot throws.
// Callers must keep the two apart.
QImage QtServices::portalGrab(bool interactive) {
  if (!screenshotPortalAvailable(bus_))
    throw std::runtime_error(QCoreApplication::translate("daubery::QtServices", kNoScreenGrab).toStdString());
  PortalScreenshot shot = takePortalScreenshot(bus_, interactive, portalTimeout_);
  switch (shot.status) {
    case PortalScreenshot::Status::Taken:
      // The same format as grabScreens() returns, so callers need not care where the picture came
      // from.
      return shot.image.convertToFormat(QImage::Format_RGB32);
    case PortalScreenshot::Status::Cancelled:
      return {};
    case PortalScreenshot::Status::Failed:
      break;
  }
  throw std::runtime_error(shot.error.toStdString());
}

QImage QtServices::grabDesktop() {
  // The portal's answer is final here: a cancelled shot comes back as null and is not tried again
  // through Qt.
  if (grabThroughPortal()) return portalGrab(false);
  QImage shot = grabScreens();
  // Where reading the screen gives nothing, the portal may still take the picture.
  if (shot.isNull() && grabMethod_ == GrabMethod::Automatic) return portalGrab(false);
  return shot;
}

QImage QtServices::grabActiveWindow(bool clientAreaOnly) {
  // The portal knows no active window: the user chooses what it takes.
  if (grabThroughPortal()) return portalGrab(true);
  QImage shot = grabActiveWindowQt(clientAreaOnly);
  // A null picture can also mean that the window lies off the screen. The screens are grabbed once
  // more to find out, and the portal is asked just when they cannot be read at all.
  if (shot.isNull() && grabMethod_ == GrabMethod::Automatic && grabScreens().isNull()) return portalGrab(true);
  return shot;
}

// With one screen the picture is in device pixels: 1920 x 1080 at a ratio of 2 gives 3840 x 2160.
// grabActiveWindowQt() relies on this difference between one and several screens.
QImage QtServices::grabScreens() {
  const QList<QScreen*> screens = QGuiApplication::screens();
  if (screens.isEmpty()) return {};
  if (screens.size() == 1)  // in the screen's own pixels
    return screens.first()->grabWindow(0).toImage().convertToFormat(QImage::Format_RGB32);
  // Several screens: one picture of the whole virtual desktop, one pixel per logical pixel.
  const QRect all = screens.first()->virtualGeometry();
  QImage out(all.size(), QImage::Format_RGB32);
  // Screens of different sizes leave gaps in the common rectangle, and these stay black.
  out.fill(Qt::black);
  QPainter p(&out);
  for (QScreen* s : screens) {
    const QPixmap shot = s->grabWindow(0);
    // The virtual desktop may start at negative coordinates. With a screen at x = -1920 as its
    // left edge, that screen is drawn at 0 and the one at 0 is drawn at 1920. Each shot is scaled
    // to its screen's logical size.
    p.drawPixmap(QRect(s->geometry().topLeft() - all.topLeft(), s->geometry().size()), shot);
  }
  // Painting has to be finished before the image is handed out.
  p.end();
  return out;
}

QImage QtServices::grabActiveWindowQt(bool clientAreaOnly) {
  // The window manager knows the active window of any program; without one (or off X11) the
  // active window of this program is taken, and the whole desktop when there is none.
  const QList<QScreen*> screens = QGuiApplication::screens();
  if (screens.isEmpty()) return {};
  const QRect all = screens.first()->virtualGeometry();
  // The rectangle has to end up in the pixels of grabScreens(): device pixels for one screen,
  // logical pixels counted from the corner of the virtual desktop for several.
  QRect r;  // in the pixels of grabDesktop()
  if (const auto g = activeWindowGeometryX11()) {
    // X11 reports device pixels; a single screen is grabbed in device pixels too.
    r = clientAreaOnly ? g->client : g->frame;
    // The common picture has one pixel per logical pixel, so the device pixels are divided: at a
    // ratio of 2, a window at x = 400 is looked for at 200.
    if (screens.size() > 1) {
      const qreal dpr = screens.first()->devicePixelRatio();
      r = QRect((QPointF(r.topLeft()) / dpr).toPoint(), (QSizeF(r.size()) / dpr).toSize());
    }
  } else if (QWidget* w = QApplication::activeWindow()) {
    // Qt reports logical pixels, with the frame including the title bar and the client area
    // without it.
    r = clientAreaOnly ? QRect(w->mapToGlobal(QPoint(0, 0)), w->size()) : w->frameGeometry();
    r.translate(-all.topLeft());
    // The opposite conversion to the one above, since the picture of a single screen has device
    // pixels.
    if (screens.size() == 1) {
      const qreal dpr = screens.first()->devicePixelRatio();
      r = QRect((QPointF(r.topLeft()) * dpr).toPoint(), (QSizeF(r.size()) * dpr).toSize());
    }
  } else {
    return grabScreens();
  }
  const QImage desktop = grabScreens();
  // Cuts off what hangs over the edge of the desktop. If the grab failed, the picture's rectangle
  // is empty, and so is the result.
  r &= desktop.rect();
  if (r.isEmpty()) return {};
  return desktop.copy(r);
}

void QtServices::pause(int milliseconds) {
  // Blocks the program, but lets the window system finish what it was asked (minimising the
  // window, repainting) before the time is up.
  const QDeadlineTimer deadline(std::max(0, milliseconds));
  // The body runs once even for a time of 0 or less, so pending events are handled in any case.
  do {
    // Clicks and keys are held back, so the user cannot start another action in the middle of the
    // pause.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    const qint64 left = deadline.remainingTime();
    // Sleeps in steps of at most 10 ms, so that events are handled in between: with 25 ms left,
    // about 10, 10 and 5.
    if (left > 0) QThread::msleep(ulong(std::min<qint64>(left, 10)));
  } while (!deadline.hasExpired());
}

// ---------------------------------------------------------------------------------------------
// Shell folders

QString xdgConfigFolder() {
  const QString xdg = qEnvironmentVariable("XDG_CONFIG_HOME");
  // The XDG rules allow absolute paths only, so a relative value is treated as if it were not set.
  if (!xdg.isEmpty() && QDir::isAbsolutePath(xdg)) return withSlash(QDir::cleanPath(xdg));
  const QString home = qEnvironmentVariable("HOME");
  if (home.isEmpty() || !QDir::isAbsolutePath(home))
    throw std::runtime_error(
        QCoreApplication::translate("daubery::QtServices", "Could not find LocalAppData folder location.")
            .toStdString());
  // With HOME at "/home/u" this gives "/home/u/.config/". The folder is named here but not
  // created.
  return withSlash(QDir::cleanPath(home) + QStringLiteral("/.config"));
}

QString xdgDesktopFolder() {
  const QString d = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
  // There is no sensible replacement for the desktop folder, so this throws, while
  // xdgPicturesFolder() falls back to the home folder.
  if (d.isEmpty() || !QDir::isAbsolutePath(d))
    throw std::runtime_error(
        QCoreApplication::translate("daubery::QtServices", "Could not find Desktop folder location.").toStdString());
  return withSlash(QDir::cleanPath(d));
}

QString xdgPicturesFolder() {
  QString d = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
  // The folder serves as a starting place for dialogs such as the one that saves a PDF, and the
  // home folder does for that too.
  if (d.isEmpty()) d = QDir::homePath();
  return withSlash(QDir::cleanPath(d));
}

QString xdgStateFolder() {
  const QString xdg = qEnvironmentVariable("XDG_STATE_HOME");
  if (!xdg.isEmpty() && QDir::isAbsolutePath(xdg)) return withSlash(QDir::cleanPath(xdg));
  const QString home = qEnvironmentVariable("HOME");
  if (!home.isEmpty() && QDir::isAbsolutePath(home)) return withSlash(QDir::cleanPath(home) + "/.local/state");
  // The last resort when neither variable holds an absolute path. Unlike xdgConfigFolder(), a
  // missing HOME is no error here.
  return withSlash(QDir::tempPath());
}

}  // namespace daubery
