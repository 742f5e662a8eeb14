#pragma once
// The services of the running program, on Qt widgets and the desktop's session bus.
#include <QDBusConnection>
#include <QFileDialog>
#include <QMessageBox>
#include <QPointer>
#include <functional>

#include "platform/Services.h"

class QLabel;

namespace daubery {

// Reads a picture for the preview of the file dialogs; a null image when it cannot. The image may
// be reduced: its texts "Width", "Height" and "BitsPerPixel" (QImage::setText), when set, give
// the size and depth of the picture in the file.
using PreviewLoader = std::function<QImage(const QString& fileName)>;
// Reads image `imageIndex` (from 0) of a picture file whole.
using StoredImageLoader = std::function<QImage(const QString& fileName, int imageIndex)>;

// The picture file dialog: the desktop's own where it offers one (the desktop portal, a platform
// theme), else Qt's dialog with a preview pane that shows the selected file scaled down, with its
// size and colour depth.
class PictureFileDialog : public QFileDialog {
  Q_OBJECT
 public:
  PictureFileDialog(QWidget* parent, const PictureDialogOptions& options, bool save, PreviewLoader loader = {});

  // The entry of the filter string chosen in the dialog, 1-based.
  int chosenFilterIndex() const;
  // The text under the preview: "1,024 x 768 RGB 24-Bit", empty when nothing is shown.
  QString previewText() const;
  const QLabel* previewImageLabel() const { return image_; }  // null in the desktop's dialog

 public slots:
  void showPreview(const QString& fileName);

 private:
  PreviewLoader loader_;
  QStringList nameFilters_;
  QLabel* image_ = nullptr;
  QLabel* info_ = nullptr;
};

// Size and depth text of a picture file, read from its header: "1,024 x 768 RGB 24-Bit",
// "RGBA 32-Bit" for 32 bits. Empty when the file is not a picture Qt can read.
QString pictureInfoText(const QString& fileName);

class QtServices : public Services {
 public:
  // `owner` is the parent of the dialogs (the main window); the active window when null.
  // `bus` is where notifications go; by default the session bus.
  explicit QtServices(QWidget* owner = nullptr, QDBusConnection bus = QDBusConnection::sessionBus());
  ~QtServices() override;

  void setOwner(QWidget* owner) { owner_ = owner; }
  void setPreviewLoader(PreviewLoader loader) { previewLoader_ = std::move(loader); }
  // Reads a picture file whole, for printing stored files; Qt's own readers when none is set.
  void setPictureLoader(StoredImageLoader loader) { pictureLoader_ = std::move(loader); }
  // The print preview runs this on its dialog before it is shown (tests close it from here).
  void setPrintPreviewHook(std::function<void(QDialog*)> hook) { printPreviewHook_ = std::move(hook); }
  // How long the stand-in for a notification stays on the screen (default 8 s).
  void setFallbackTimeout(int milliseconds) { fallbackTimeout_ = milliseconds; }
  // The application name given with notifications (default: the application's display name).
  void setApplicationName(const QString& name) { appName_ = name; }

  // How the screen is grabbed: by reading it (X11 and the offscreen platform), through the desktop
  // portal's Screenshot interface on the bus, or chosen by the session (the portal on Wayland).
  enum class GrabMethod { Automatic, Qt, Portal };
  void setGrabMethod(GrabMethod m) { grabMethod_ = m; }
  // How long a portal screenshot may take, the user's choice included (default 2 minutes).
  void setPortalTimeout(int milliseconds) { portalTimeout_ = milliseconds; }

  // True when a notification service runs (or can be started) on the bus.
  bool notificationServiceAvailable() const;
  // The message box shown in place of the last notification when no service runs; null after
  // it closed or when the notification went over the bus.
  QMessageBox* lastFallback() const { return lastFallback_; }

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
  // The body as a notification server with these capabilities shows it unchanged: escaped for
  // one that renders markup ("body-markup"), else as it is.
  static QString NotificationBody(const QString& body, const QStringList& capabilities);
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

 private:
  int lastFilterIndex_ = 0;
  QWidget* parentWidget() const;
  bool grabThroughPortal() const;
  QImage portalGrab(bool interactive);
  QImage grabScreens();
  QImage grabActiveWindowQt(bool clientAreaOnly);
  GrabMethod grabMethod_ = GrabMethod::Automatic;
  int portalTimeout_ = 120000;
  QString applicationName() const;

  QPointer<QWidget> owner_;
  QDBusConnection bus_;
  PreviewLoader previewLoader_;
  StoredImageLoader pictureLoader_;
  std::function<void(QDialog*)> printPreviewHook_;
  int fallbackTimeout_ = 8000;
  QString appName_;
  QPointer<QMessageBox> lastFallback_;
};

// Shell folders of the desktop (XDG), each with a trailing '/'; they are not created.
// $XDG_CONFIG_HOME, or ~/.config; throws std::runtime_error("Could not find LocalAppData folder
// location.") when neither is known.
QString xdgConfigFolder();
// The XDG desktop folder; throws std::runtime_error naming it when unknown.
QString xdgDesktopFolder();
// The XDG pictures folder, or the home folder when none is set.
QString xdgPicturesFolder();
// $XDG_STATE_HOME, or ~/.local/state; the temporary folder when neither is known.
QString xdgStateFolder();

}  // namespace daubery
