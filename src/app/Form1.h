#pragma once
// TForm1: the main window and the whole workspace: the command ribbon, the property column, the
// frame strip, the document pages with their views, the bottom bar and the status bar. Its
// implementation is split by subsystem into Form1_*.cpp.
#include <QImage>
#include <QLabel>
#include <QMainWindow>
#include <QPointer>
#include <QStringList>
#include <functional>
#include <map>
#include <utility>

#include "imaging/core/Color.h"

class QFrame;
class QGroupBox;
class QLineEdit;
class QMenu;
class QScrollArea;
class QSlider;
class QSplitter;
class QStatusBar;
class QTabWidget;
class QToolButton;
class QPushButton;

namespace ie {
class TImageMView;
class TImageView;
class TToggleSwitch;
}  // namespace ie

namespace daubery {

class Services;

class TForm1 : public QMainWindow {
  Q_OBJECT

 public:
  explicit TForm1(Services& services, QWidget* parent = nullptr);
  ~TForm1() override;

  // ---- window fields ----
  QString AIniFilename;
  QPointer<QWidget> TabSheet;          // the page created last by NewDocumentPage
  QPointer<ie::TImageView> ImageView;  // the active view, re-resolved by every command
  QString AFilename;                   // file opened, added or saved last
  QStringList AMostRecentFiles;
  bool APolylineWidthChanging = false;

  // ---- designed controls ----
  // Command ribbon and the buttons on it, found by their designed names.
  QTabWidget* PageControl2 = nullptr;
  QToolButton* Control(const QString& name) const;
  QPushButton* Exit1 = nullptr;
  // The border between the property column, the frame strip and the pages
  QSplitter* Splitter1 = nullptr;
  // Property column
  QWidget* Panel1 = nullptr;
  QScrollArea* ScrollBox1 = nullptr;
  QGroupBox* GroupBox8 = nullptr;  // "Pixel Information"
  QFrame* ColorUnderCursor1 = nullptr;
  QLabel* LabelX1 = nullptr;
  QLabel* LabelY1 = nullptr;
  QLabel* LabelAlpha1 = nullptr;
  QLabel* LabelOpacity1 = nullptr;
  // Frame strip
  QGroupBox* cxGroupBox5 = nullptr;
  ie::TImageMView* ImageMView1 = nullptr;
  QMenu* PopupMenuImageMView1 = nullptr;
  // Documents
  QTabWidget* PageControl1 = nullptr;
  QMenu* ImagePopupMenu1 = nullptr;
  QMenu* PopupMenu1 = nullptr;  // recent files under "Open"
  // What OpenPictureDialog1 holds between commands: its filter string and 1-based filter index.
  QString OpenPictureDialog1Filter;
  int OpenPictureDialog1FilterIndex = 1;
  // Bottom bar
  QWidget* Panel2 = nullptr;
  ie::TToggleSwitch* Rulers1 = nullptr;
  ie::TToggleSwitch* DisplayGrid1 = nullptr;
  ie::TToggleSwitch* Fit1 = nullptr;
  QSlider* TrackBarZoom1 = nullptr;
  QLineEdit* EditZoom1 = nullptr;
  QToolButton* Undo2 = nullptr;
  QToolButton* Redo2 = nullptr;
  QToolButton* Exit2 = nullptr;
  // Status bar: 17 panels
  QStatusBar* StatusBar1 = nullptr;
  QString PanelText(int i) const;
  int PanelWidth(int i) const;
  ie::TColor ColorUnderCursorColor() const { return colorUnderCursor_; }

  // ---- workspace shell ----
  void FormCreate();
  void FormActivate();
  void FormDestroy();
  void WMSysCommand();
  void Exit1Click();
  void NewDocumentPage();
  void PageControl1Change();
  void ToggleSwitch1Click();  // Rulers1
  void DisplayGrid1Click();
  void Fit1Click();
  void TrackBarZoom1Change();
  // The view on the active page (also stored in ImageView), or nullptr.
  ie::TImageView* ActiveView();
  ie::TImageView* ViewOfPage(int pageIndex) const;
  // Shows page i as if the program chose it (the page control's OnChange does not run).
  void SetActivePageIndex(int i);
  int PageCount() const;

  // ---- document-view events ----
  void DocViewViewChange();
  void DocViewImageChange();
  void DocViewKeyUp();
  void DocViewMouseDown();
  void DocViewMouseUp();
  void DocViewMeasure(int layerIndex);
  void DocViewSelectionChange();
  void DocViewUserInteraction(int event, ie::TColor color);
  void DocViewMouseMove(Qt::KeyboardModifiers shift, int X, int Y);

  // ---- status bar, caption, pixel information ----
  void UpdateStatusBar();
  void ResetMainCaption();

  // ---- command states ----
  void UpdateCommandStates();
  void UpdateUndo();

  // ---- frames ----
  void UpdateSelectedFrame();
  void UpdateSelectedFrameText();
  void UpdateAllFrameTexts();
  void UpdatePageCaptions();
  bool HasMultiFrameFile() const;
  void AddFrame1Click();
  void RemoveFrame1Click();
  void ImageMView1ImageSelect(int idx);

  // ---- undo ----
  void Undo1Click();
  void Redo1Click();

  // ---- document files: opening and saving images (Form1_Documents.cpp) ----
  // What SavePictureDialog1 holds between commands: its filter string and 1-based filter index.
  QString SavePictureDialog1Filter;
  int SavePictureDialog1FilterIndex = 1;
  void Open1Click();
  // The file is the path of the clicked recent-file entry; nothing happens for any other sender.
  void OpenRecentFileClick(QObject* Sender);
  void Save1Click();
  void SaveAs1Click();
  void PopupMenu1Popup();
  void ClearRecentFilesClick();
  // Opens each file in turn as "Open" opens the file chosen in its dialog (command line, files
  // dropped on the window); a layer file opens as "Open Layers" opens it. Relative names are taken
  // from the current folder, "file:" URIs name their local file. A name that is no readable file
  // gets the "Error Opening Image" notification.
  void OpenFiles(const QStringList& fileNames);
  // The open dialog's designed filter: all registered image formats, then one entry per format.
  static QString StandardPictureFilter();
  // The filter "SaveAs" shows.
  static QString SaveAsPictureFilter();
  // A picture for the preview of the file dialogs: the file's first image reduced to fit `box`,
  // with the texts "Width", "Height" and "BitsPerPixel" of the image in the file; null when the
  // file cannot be read.
  static QImage PicturePreview(const QString& fileName, QSize box = QSize(256, 256));

  // ---- standard keys (Form1_Keys.cpp) ----
  // The zoom step after `zoom` upwards (direction > 0) or downwards (direction < 0).
  static double NextZoomStep(double zoom, int direction);
  // Zoom in (1), out (-1) or to 100 % (0) on the active view; ends fitting.
  void ZoomByKey(int direction);
  // Fit turned on and applied to the active view.
  void FitByKey();
  void ToggleFullScreen();

  // ---- the clipboard (Form1_Clipboard.cpp) ----
  // What Copy puts on the clipboard: the visible layers merged, cut to the selection's box with
  // the selection's coverage as transparency; the whole picture without a selection.
  static QImage CopyImageOf(ie::TImageView& v);
  void CopyToClipboard();
  // The clipboard's image as a new image layer on the active page ("Pasted Layer", in the
  // selection's corner when there is one).
  void PasteAsLayer();
  // The clipboard's image as a new page and frame, without a file.
  void PasteAsNewImage();

  // ---- the window on the screen (Form1_Screen.cpp) ----
  // The first size of the window: the designed one where the screen has room for it, else the
  // screen's free area.
  void SizeFromScreen();
  // The widths of the property column and the frame strip for a window this wide: the designed
  // 659 and 185 where the window has the designed width; in a narrower one the pages keep their
  // designed width or three quarters of the window, whichever is less, and the frame strip is
  // folded away (0) when the property column would otherwise get less than 200.
  static std::pair<int, int> ColumnWidths(int windowWidth);
  // Sets the borders of Splitter1 from ColumnWidths of the window's width.
  void ArrangeColumns();

  // ---- layer files (Form1_LayerFiles.cpp) ----
  void OpenLayers1Click();
  // What "Open Layers" does with the file chosen: a new page with the file's layers.
  void OpenLayerFile(const QString& fileName);
  void SaveLayers1Click();
  // Whether the name is a layer file's (".ien", or ".lyr" beside an image).
  static bool IsLayerFileName(const QString& fileName);

 private:
  void setupDocuments();
  void setupStandardKeys();
  void updateZoomPanel(const ie::TImageView& v);  // the status bar's "Zoom: " panel
  void openImageFile(const QString& fileName, bool fromRecentMenu);
  void makePageOfFrame(int frame, bool multiFrameFile, bool fromRecentMenu);
  void discardAllPages();
  void addRecentFile(const QString& fileName);
  // Writes the page's picture to fileName in the format of its extension. With keepOtherImages,
  // a file of several images gets only this page's image replaced. False when writing failed.
  bool writePageImage(ie::TImageView& view, const QString& fileName, bool keepOtherImages);
  void notifyOpenError();
  void notifySaveError();
  // Writes every layer of the page to a layer file (through a temporary file); false when
  // writing failed. The page's IO parameters then name the layer file.
  bool writeLayerFile(ie::TImageView& view, const QString& fileName);

 public:
  // ---- document files: closing pages and the window (Form1_Closing.cpp) ----
  void Close1Click();
  void CloseAll1Click();
  // Asks about unsaved pages before the window closes; CanClose := false keeps it open.
  void FormCloseQuery(bool& CanClose);

 private:
  enum class ClosingMode { SingleImage, MultiFrame };
  enum class SaveOutcome { Saved, Cancelled, Failed };
  void registerClosingHandlers();
  bool pageModified(int page);
  void clearPageModified(int page);
  int frameImageCount(int frame) const;
  int askSaveImage(const QString& fileName);
  void askClearClipboard();
  void closePage(int page);
  void freeAllPages();
  bool writeFramesOfFile(const QString& fileName);
  void clearModifiedOfFile(const QString& fileName);
  SaveOutcome savePageOnClose(int page);
  SaveOutcome savePageThroughDialog(int page, bool askMerge);
  bool queryModifiedPages(ClosingMode mode, bool closeAnswered);
  bool closeAllPages(bool askClipboard);
  void notifyLayerFileError();

 public:
  // ---- image operations: the Enhance, Convert and Edit tabs (Form1_ImageOps.cpp) ----
  // Enhance tab (AutoEnhance1..3 run AutoEnhance2..4Click, Brighten1 runs Brightem1Click)
  void AutoEnhance2Click();
  void AutoEnhance3Click();
  void AutoEnhance4Click();
  void AdjustGainOffset1Click();
  void AutoSharp1Click();
  void HistAutoEqualize1Click();
  void WhiteBalanceAutoWhite1Click();
  void WhiteBalanceGrayWorld1Click();
  void Brightem1Click();
  void Darken1Click();
  void RemoveRedEye1Click();
  void Tint1Click();
  void IncreaseBrightness1Click();
  void DecreaseBrightness1Click();
  void Grayscale1Click();
  void PencilSketch1Click();
  // Convert tab; the ConvertPageTo... methods also give a new page its depth.
  void ConvertTo32Bit1Click();
  void ConvertTo24Bit1Click();
  void ConvertTo8Bit1Click();
  void ConvertTo4Bit1Click();
  void ConvertTo1Bit1Click();
  void ConvertToGray1Click();
  void ConvertPageTo32Bit();
  void ConvertPageTo24Bit();
  void ConvertPageTo8Bit();
  void ConvertPageTo4Bit();
  void ConvertPageTo1Bit();
  // Edit tab
  void Crop2Click();
  void FlipHorizontal1Click();
  void FlipVertical1Click();
  void Rotate1Click();
  void AutoCrop1Click();
  void DeSkew1Click();

  // Runs the handler a control is bound to (as a click would); false when it has none yet.
  bool RunHandler(const QString& handlerName);
  bool HasHandler(const QString& handlerName) const { return handlers_.count(handlerName) > 0; }

 protected:
  void closeEvent(QCloseEvent* e) override;
  void changeEvent(QEvent* e) override;
  void moveEvent(QMoveEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  bool event(QEvent* e) override;
  void showEvent(QShowEvent* e) override;

 private:
  void setupShell();
  void setupRibbon();
  void setupPropertyColumn();
  void setupFrames();
  void setupBottomBar();
  void setupStatusBar();
  void registerHandlers();
  void registerDocumentHandlers();   // Form1_Documents.cpp
  void registerImageOpHandlers();    // Form1_ImageOps.cpp
  void registerLayerFileHandlers();  // Form1_LayerFiles.cpp
  void wireView(ie::TImageView* view);
  void setPanel(int i, const QString& text);
  void setPanelWidth(int i, int width);
  void setColorUnderCursor(ie::TColor c);
  QString depthText(int bitsPerSample, int samplesPerPixel) const;
  int fileImageCount(const QString& fileName, int storedCount) const;

  Services& services_;
  std::map<QString, QToolButton*> controls_;
  std::map<QString, std::function<void()>> handlers_;
  std::vector<QLabel*> panels_;
  ie::TColor colorUnderCursor_ = ie::clBtnFace;
  bool programmaticPageChange_ = false;
  bool created_ = false;
  bool activatedOnce_ = false;    // FormActivate ran at start
  bool columnsArranged_ = false;  // ArrangeColumns ran at the first show
  bool lostToOwnWindow_ = false;  // a dialog or popup of the program took the focus
};

}  // namespace daubery
