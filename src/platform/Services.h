#pragma once
// Everything the program asks of the user or the desktop goes through Services: file dialogs,
// questions, notifications, the clipboard, the screen and the shell folders. The program runs on
// QtServices; tests hand the window a FakeServices with scripted answers.
#include <QByteArray>
#include <QFont>
#include <QImage>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <optional>
#include <utility>
#include <vector>

#include "imaging/core/Color.h"
#include "platform/ImagePrinting.h"

class QDialog;
class QScreen;

namespace daubery {

// Options of the picture open and save dialogs.
struct PictureDialogOptions {
  QString title;       // window title; empty = the dialog's own ("Open" / "Save As")
  QString initialDir;  // starting folder; empty = the current folder
  // The program's filter string: description and pattern alternate, separated by '|', patterns
  // of one entry separated by ';': "Bitmaps (*.bmp)|*.bmp|PNG Images (*.png)|*.png".
  QString filter;
  int filterIndex = 1;            // 1-based entry of `filter` selected at first; 0 counts as 1
  QString fileName;               // proposed file name (save dialog; may include a folder)
  QString defaultExt;             // save dialog: extension added when the typed name has none ("png")
  bool confirmOverwrite = false;  // save dialog: ask before replacing an existing file
};

// Answer of the save dialog; an empty file name means the user cancelled.
struct SaveDialogResult {
  QString fileName;
  int filterIndex = 0;  // 1-based entry chosen by the user
  SaveDialogResult() = default;
  SaveDialogResult(QString name, int index = 0) : fileName(std::move(name)), filterIndex(index) {}
  SaveDialogResult(const char* name) : fileName(QString::fromUtf8(name)) {}
  bool cancelled() const { return fileName.isEmpty(); }
};

// One entry of a converted filter: what the Qt dialog shows and the patterns it matches.
struct FilterEntry {
  QString description;
  QStringList patterns;
};

// Splits the program's filter string into entries. Empty parts are skipped, a description
// without a pattern matches every file ("*").
std::vector<FilterEntry> parseFilter(const QString& filter);

// The same filter as Qt name filters, one per entry: "Bitmaps (*.bmp) (*.bmp)". The dialog is run
// with QFileDialog::HideNameFilterDetails, so only the description is shown.
QStringList toQtNameFilters(const QString& filter);

// Kinds of message box, with the icon each shows.
enum class MsgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };

// Buttons of a message box (a set of these flags).
enum MsgButton : unsigned {
  mbYes = 1u << 0,
  mbNo = 1u << 1,
  mbOK = 1u << 2,
  mbCancel = 1u << 3,
  mbAbort = 1u << 4,
  mbRetry = 1u << 5,
  mbIgnore = 1u << 6,
  mbAll = 1u << 7,
  mbNoToAll = 1u << 8,
  mbYesToAll = 1u << 9,
  mbHelp = 1u << 10,
  mbClose = 1u << 11,
};
using MsgButtons = unsigned;
constexpr MsgButtons mbYesNo = mbYes | mbNo;
constexpr MsgButtons mbYesNoCancel = mbYes | mbNo | mbCancel;
constexpr MsgButtons mbOKCancel = mbOK | mbCancel;

// The button that has the focus at first; mbDefault leaves the choice to the box (first button).
using DefaultButton = unsigned;
constexpr DefaultButton mbDefault = 0;

// Results of message boxes and dialogs.
enum ModalResult : int {
  mrNone = 0,
  mrOk = 1,
  mrCancel = 2,
  mrAbort = 3,
  mrRetry = 4,
  mrIgnore = 5,
  mrYes = 6,
  mrNo = 7,
  mrClose = 8,
  mrHelp = 9,
  mrAll = 12,
  mrNoToAll = 13,
  mrYesToAll = 14,
};

// The result a button gives (mbYes -> mrYes ...).
int modalResultOf(MsgButton b);

// A task dialog: a window title, a main instruction, a text, common and custom buttons, an
// optional verification check box and a footer.
struct TaskDialogButton {
  int id = 100;  // returned as the dialog's result when pressed
  QString caption;
};
struct TaskDialogOptions {
  QString title;        // window title
  QString instruction;  // main instruction, shown large above the text
  QString text;
  QString footer;
  MsgButtons commonButtons = mbOK;
  std::vector<TaskDialogButton> buttons;  // shown before the common buttons
  int defaultButton = 0;                  // a result value (mrYes or a custom id); 0 = first
  QString verificationText;               // empty = no check box
  bool verificationChecked = false;
  bool allowCancel = false;          // Escape and the close button give mrCancel without a Cancel button
  MsgType icon = MsgType::mtCustom;  // mtCustom = no icon
};
struct TaskDialogResult {
  int modalResult = mrCancel;
  bool verificationChecked = false;
};

// A system notification. `name` identifies the kind ("ErrorNotification").
struct Notification {
  QString name;
  QString title;
  QString alertBody;
  QString fileName;  // the file concerned, "" when none
  QString reason;    // why it failed, "" when not known
  // The body shown: the sentence, then the file and the reason on a line of their own.
  QString bodyText() const {
    if (fileName.isEmpty() && reason.isEmpty()) return alertBody;
    QString detail = fileName;
    if (!reason.isEmpty()) detail += (detail.isEmpty() ? QString() : QStringLiteral(": ")) + reason;
    return alertBody + QStringLiteral("\n\n") + detail;
  }
};

// What the print preview shows: pictures (the frames of the strip) of which the selected ones
// are preselected for printing.
struct PrintPreviewRequest {
  QString caption;   // window title
  QString taskName;  // the print job's name
  PrintSource pictures;
  std::vector<int> selected;   // indexes of the selected pictures
  bool printSelected = false;  // start with only the selected pictures to print
  PrintLayout layout;          // the page layout the preview starts with
};

// A picture as a file stores it: image `imageIndex` (from 0) of the file.
struct StoredImage {
  QString fileName;
  int imageIndex = 0;
  bool operator==(const StoredImage&) const = default;
};

// The pictures of `all` with the given indexes, in that order (indexes out of range are left out).
PrintSource pictureSubset(const PrintSource& all, const std::vector<int>& indexes);

class Services {
 public:
  virtual ~Services() = default;

  // Picture dialogs; an empty result means cancelled.
  virtual QString openPictureDialog(const PictureDialogOptions& options) = 0;
  virtual QStringList openPictureDialogMulti(const PictureDialogOptions& options) = 0;
  virtual SaveDialogResult savePictureDialog(const PictureDialogOptions& options) = 0;
  // The filter entry (1-based) the user left selected in the last accepted picture dialog; a
  // dialog of the program keeps it as its filter index for the next time. 0 before any.
  virtual int lastFilterIndex() const = 0;

  // A message box; returns the modal result of the pressed button (mrYes, mrNo, mrCancel, ...).
  // Closing the box without a button gives mrCancel. `caption` is the window title.
  virtual int messageDlg(const QString& text, MsgType type, MsgButtons buttons, DefaultButton defaultButton = mbDefault,
                         const QString& caption = {}) = 0;
  virtual TaskDialogResult taskDialog(const TaskDialogOptions& options) = 0;
  // A one-line text prompt; nullopt when cancelled.
  virtual std::optional<QString> inputQuery(const QString& title, const QString& prompt, const QString& initial) = 0;

  // Colour and font choosers; nullopt when cancelled. System colours are resolved first.
  virtual std::optional<ie::TColor> colorDialog(ie::TColor initial) = 0;
  virtual std::optional<QFont> fontDialog(const QFont& initial) = 0;

  // A desktop notification; never blocks.
  virtual void notify(const Notification& n) = 0;
  // The message of an error nobody handled, shown as the application's error box.
  virtual void showException(const QString& message) = 0;

  // Clipboard.
  virtual bool clipboardHasImage() = 0;
  virtual QImage clipboardImage() = 0;
  virtual void setClipboardImage(const QImage& image) = 0;
  virtual void clearClipboard() = 0;

  // Screen.
  virtual QSize screenSize() = 0;
  virtual QRect availableGeometry() = 0;
  // The available area of every screen (the primary one first), in desktop coordinates.
  virtual std::vector<QRect> screenAreas() = 0;

  // Shell folders, each with a trailing '/'. They are not created.
  // Throws std::runtime_error("Could not find LocalAppData folder location.") when unknown.
  virtual QString localAppDataFolder() = 0;
  // Throws std::runtime_error naming the desktop folder when unknown.
  virtual QString desktopFolder() = 0;
  virtual QString picturesFolder() = 0;
  // Where the program keeps state between runs that is no setting (crash recovery files).
  virtual QString stateFolder() = 0;

  // Screen grabs: the whole desktop, or the active window (its frame, or only its client area).
  // On X11 they are taken at once; on Wayland the desktop portal takes them and may first let
  // the user choose what to take. A null image means the user cancelled; when the desktop lets
  // no program grab the screen they throw std::runtime_error with a message for the user.
  virtual QImage grabDesktop() = 0;
  virtual QImage grabActiveWindow(bool clientAreaOnly) = 0;
  // Printing. The preview lets the user choose what is printed (starting as the request says),
  // the page layout and the printer, and prints from there; without a printer it still shows and
  // can print to a PDF file.
  virtual void printPreview(const PrintPreviewRequest& request) = 0;
  // The system's print dialog for pictures of files, printed as they are stored (one a page);
  // files that cannot be read are named to the user.
  virtual void printFiles(const std::vector<StoredImage>& pictures, const QString& taskName) = 0;

  // Waits the given time while the window system catches up (the screen is repainted).
  virtual void pause(int milliseconds) = 0;

  // Shows one of the program's modal dialogs and returns its modal result (mrOk, mrCancel, ...;
  // closing it otherwise gives what the dialog was left with, 0 when nothing).
  virtual int showModal(QDialog& dialog);

  // The colour profile (ICC) of the screen (the primary one when none is given), where the
  // desktop offers one (colord, or the X11 _ICC_PROFILE properties); empty otherwise, and the
  // picture is shown as it is.
  virtual QByteArray screenColourProfile(const QScreen* screen = nullptr) {
    (void)screen;
    return {};
  }
};

}  // namespace daubery
