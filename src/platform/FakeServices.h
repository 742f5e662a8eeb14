#pragma once
// Services for tests: every answer comes from a queue filled by the test, and every call is
// recorded. An empty queue gives the answer of a cancelled dialog (empty name, mrCancel,
// nullopt). Folders point into a directory given to the fake.
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <vector>

#include "platform/Services.h"

namespace daubery {

class FakeServices : public Services {
 public:
  // `rootDir` holds the fake's folders: rootDir/config/, rootDir/Desktop/, rootDir/Pictures/,
  // rootDir/state/,
  // created here.
  explicit FakeServices(const QString& rootDir);

  // ---- scripted answers, taken from the front ----
  std::deque<QString> openAnswers;
  std::deque<QStringList> openMultiAnswers;
  std::deque<SaveDialogResult> saveAnswers;  // a result with filterIndex 0 keeps the options' index
  int openFilterIndex = 0;                   // the entry an accepted open dialog reports; 0 = the options' index
  std::deque<int> messageAnswers;
  std::deque<TaskDialogResult> taskAnswers;
  std::deque<std::optional<QString>> inputAnswers;
  std::deque<std::optional<ie::TColor>> colorAnswers;
  std::deque<std::optional<QFont>> fontAnswers;
  // What the user does in a modal dialog of the program: each script is given the dialog while
  // it is shown, clicks its controls and returns the modal result. No script: mrCancel.
  std::deque<std::function<int(QDialog&)>> dialogScripts;

  // ---- state the fake plays back ----
  QImage clipboard;  // null = no image on the clipboard
  QSize screen{1920, 1080};
  QRect available{0, 0, 1920, 1040};
  std::vector<QRect> screens;     // what screenAreas returns; empty = one screen, `available`
  QImage desktopImage;            // what grabDesktop returns
  QImage windowImage;             // grabActiveWindow(false)
  QImage clientImage;             // grabActiveWindow(true)
  QString grabError;              // not empty: the grabs throw it, as where no grab is possible
  QString localAppData;           // with trailing '/'
  QString desktop;                // with trailing '/'
  QString pictures;               // with trailing '/'
  QString state;                  // with trailing '/'
  bool failLocalAppData = false;  // the folder lookups throw as the real ones do
  bool failDesktop = false;

  // ---- record ----
  // One entry per call: method name, ':' and its main argument, e.g. "notify:Error Opening Image",
  // "messageDlg:<text>", "openPictureDialog:<title>", "clearClipboard".
  std::vector<QString> calls;
  std::vector<Notification> notifications;
  // What screenColourProfile answers: the profile of a made-up screen, empty for none; for a
  // screen named in screenProfiles, its entry. screensAsked: the name of each screen asked for.
  QByteArray screenProfile;
  std::map<QString, QByteArray> screenProfiles;
  std::vector<QString> screensAsked;
  std::vector<PictureDialogOptions> openOptions;  // every open dialog, single and multi
  std::vector<PictureDialogOptions> saveOptions;
  std::vector<TaskDialogOptions> taskOptions;
  struct MessageCall {
    QString text;
    MsgType type;
    MsgButtons buttons;
    DefaultButton defaultButton;
    QString caption;
  };
  std::vector<MessageCall> messages;
  std::vector<QString> exceptions;
  int pausedMilliseconds = 0;
  std::vector<PrintPreviewRequest> printPreviews;
  std::vector<std::vector<StoredImage>> printedFiles;
  // Not empty: the preview prints what it would start with (the selected pictures when the
  // request says so) to this PDF file, with the request's layout, on A4 paper.
  QString previewPdf;
  int previewPdfPages = 0;  // pages the last preview printed there

  const PictureDialogOptions& lastOpenOptions() const;
  const PictureDialogOptions& lastSaveOptions() const;
  // Number of recorded calls equal to `entry`, or starting with it when it ends in ':'.
  int count(const QString& entry) const;
  bool called(const QString& entry) const { return count(entry) > 0; }
  void clearRecord();

  // ---- Services ----
  QString openPictureDialog(const PictureDialogOptions& options) override;
  QStringList openPictureDialogMulti(const PictureDialogOptions& options) override;
  SaveDialogResult savePictureDialog(const PictureDialogOptions& options) override;
  int lastFilterIndex() const override { return lastFilterIndex_; }
  int messageDlg(const QString& text, MsgType type, MsgButtons buttons, DefaultButton defaultButton = mbDefault,
                 const QString& caption = {}) override;
  TaskDialogResult taskDialog(const TaskDialogOptions& options) override;
  std::optional<QString> inputQuery(const QString& title, const QString& prompt, const QString& initial) override;
  std::optional<ie::TColor> colorDialog(ie::TColor initial) override;
  std::optional<QFont> fontDialog(const QFont& initial) override;
  void notify(const Notification& n) override;
  void showException(const QString& message) override;
  bool clipboardHasImage() override;
  QImage clipboardImage() override;
  void setClipboardImage(const QImage& image) override;
  void clearClipboard() override;
  QSize screenSize() override;
  QRect availableGeometry() override;
  std::vector<QRect> screenAreas() override;
  QString localAppDataFolder() override;
  QString desktopFolder() override;
  QString picturesFolder() override;
  QString stateFolder() override;
  QImage grabDesktop() override;
  QImage grabActiveWindow(bool clientAreaOnly) override;
  void printPreview(const PrintPreviewRequest& request) override;
  void printFiles(const std::vector<StoredImage>& pictures, const QString& taskName) override;
  void pause(int milliseconds) override;
  QByteArray screenColourProfile(const QScreen* screen = nullptr) override;
  int showModal(QDialog& dialog) override;

 private:
  int lastFilterIndex_ = 0;
  void record(const QString& method);
  void record(const QString& method, const QString& argument);
};

}  // namespace daubery
