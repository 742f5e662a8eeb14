#pragma once
// TForm1: the main window and the whole workspace: the command ribbon, the property column, the
// frame strip, the document pages with their views, the bottom bar and the status bar. Its
// implementation is split by subsystem into Form1_*.cpp.
#include <QImage>
#include <QMainWindow>
#include <QPointer>
#include <QStringList>
#include <functional>
#include <map>
#include <memory>
#include <utility>

#include "app/Form1Handlers.h"
#include "imaging/core/Color.h"

class QAbstractButton;
class QAction;
class QFont;
class QGroupBox;
class QMimeData;
class QScreen;
class QToolButton;

namespace ie {
class TImageView;
class TDisplayTransform;
class TIELayer;
}  // namespace ie

namespace daubery {

class Services;
class TDownloader;
struct TShellControls;
struct TPropertyControls;
struct TFrameControls;
struct TDocumentControls;
struct TBottomBarControls;
struct TStatusBarControls;
struct TToolControls;
struct RecoveryState;
struct RecoveredPage;
struct StoredImage;
struct TLayerControls;
struct TLayerPanelControls;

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

  // ---- designed controls, one struct per subsystem (Form1Shell.h, Form1Documents.h, ...) ----
  TShellControls& Shell() const { return *shell_; }        // ribbon PageControl2, Exit1
  TPropertyControls& Props() const { return *props_; }     // property column, pixel information
  TFrameControls& Frames() const { return *frames_; }      // frame strip
  TDocumentControls& Docs() const { return *docs_; }       // PageControl1, popup menus, dialogs
  TBottomBarControls& Bar() const { return *bar_; }        // Panel2
  TStatusBarControls& Status() const { return *status_; }  // StatusBar1
  TToolControls& Tools() const { return *tools_; }         // Brush, Color and Flood Tool groups
  // A ribbon or bottom-bar button by its designed name, or nullptr.
  QToolButton* Control(const QString& name) const;
  // Status bar: 17 panels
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
  void EditZoom1Enter();  // Enter in the zoom box
  // The view on the active page (also stored in ImageView), or nullptr.
  ie::TImageView* ActiveView();
  ie::TImageView* ViewOfPage(int pageIndex) const;
  // Shows page i as if the program chose it (the page control's OnChange does not run).
  void SetActivePageIndex(int i);
  int PageCount() const;
  // A ribbon tab's caption with the mnemonic marker before its first letter not in `taken`
  // (Alt+letter shows the tab); the letter joins `taken`.
  static QString RibbonTabText(const QString& caption, QString& taken);

  // ---- document-view events ----
  void DocViewViewChange();
  void DocViewImageChange();
  void DocViewKeyUp();
  void DocViewMouseDown();
  void DocViewMouseUp();
  void DocViewMeasure(int layerIndex);
  void DocViewMeasuring(double length);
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
  // Whether a drop brings anything the window opens: local or remote (http, https) files, or
  // image data.
  static bool CanOpenDropped(const QMimeData* mime);
  // Local files open as OpenFiles opens them; remote files are fetched into a temporary folder
  // and open when they have arrived ("Error Opening Image" when they cannot be fetched); image
  // data without files becomes the new page "Dropped Image".
  void OpenDropped(const QMimeData* mime);

  // ---- the window on the screen (Form1_Screen.cpp) ----
  // The window's size before the settings place it: the designed one, or the primary screen's
  // free area where that is smaller, so that the window also starts centred on a small screen.
  void SizeFromScreen();
  // The widths of the property column and the frame strip for a window this wide: the designed
  // 659 and 185 where the window has the designed width; in a narrower one the pages keep their
  // designed width or three quarters of the window, whichever is less, and the frame strip is
  // folded away (0) when the property column would otherwise get less than 200.
  static std::pair<int, int> ColumnWidths(int windowWidth);
  // Sets the borders of Splitter1 from ColumnWidths of the window's width.
  void ArrangeColumns();
  // Shows the view's picture in the screen's colours where the desktop gives the screen's profile
  // (one transform for all views and the frame strip, its conversions cached; the profile of the
  // window's screen, asked again for each page).
  void applyScreenProfile(ie::TImageView& view);
  // The window moved to another screen: that screen's profile for every view and the frame strip.
  void ScreenChanged(QScreen* screen);
  // Follows the window's screen (once the window exists; called again it does nothing).
  void followScreen();
  const ie::TDisplayTransform* DisplayTransform() const { return displayTransform_.get(); }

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
  void newPageOfImage(const QImage& image, const QString& caption);
  void updateZoomPanel(const ie::TImageView& v);  // the status bar's "Zoom: " panel
  void openImageFile(const QString& fileName, bool fromRecentMenu);
  void makePageOfFrame(int frame, bool multiFrameFile, bool fromRecentMenu);
  void discardAllPages();
  void activePageSavedAs(const QString& name);
  void activePageSaved();
  void addRecentFile(const QString& fileName);
  // Writes the page's picture to fileName in the format of its extension. With keepOtherImages,
  // a file of several images gets only this page's image replaced. False when writing failed.
  bool writePageImage(ie::TImageView& view, const QString& fileName, bool keepOtherImages);
  // The designed notifications with the file's name and what went wrong below their texts.
  void notifyOpenError(const QString& fileName = QString(), const QString& reason = QString());
  // Without arguments: the file and the reason of the last failed write.
  void notifySaveError(const QString& fileName = QString(), const QString& reason = QString());
  QString lastWriteFile_, lastWriteError_;  // set by writePageImage and writeLayerFile
  // Writes every layer of the page to a layer file (through a temporary file); false when
  // writing failed. The page's IO parameters then name the layer file.
  bool writeLayerFile(ie::TImageView& view, const QString& fileName);

 public:
  // ---- document files: closing pages and the window (Form1_Closing.cpp) ----
  void Close1Click();
  void CloseAll1Click();
  // Asks about unsaved pages before the window closes; CanClose := false keeps it open.
  void FormCloseQuery(bool& CanClose);
  // The page's undo list is not where it was when the page was last saved (or opened).
  static bool unsavedUndoSteps(ie::TImageView& view);

 private:
  enum class ClosingMode { SingleImage, MultiFrame };
  enum class SaveOutcome { Saved, Cancelled, Failed };
  void setupClosing();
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
  // ---- settings file and recent files (Form1_Settings.cpp) ----
  // Window state and placement, then the recent files of the section "MostRecentFiles".
  void LoadSettings(const QString& IniFileName);
  void SaveSettings(const QString& IniFileName);
  void LoadRecentFiles(const QString& IniFileName, const QString& Section);
  void SaveRecentFiles(const QString& IniFileName, const QString& Section);
  // Shell folders with a trailing '/'; throw when the desktop does not know them.
  QString GetLocalAppDataFolder();
  QString GetDesktopFolder();

 private:
  // Puts a window that would lie off every screen back onto the primary one.
  void keepWindowOnScreen();

 public:
  // ---- screen capture: the Capture tab (Form1_Capture.cpp) ----
  void Desktop1Click();
  void ForegroundWindow1Click();
  void ForegroundWindowClient1Click();

 private:
  enum class CaptureSource { Screen, ForegroundWindow, ForegroundWindowClient };
  void captureScreen(CaptureSource source);

 public:
  // ---- printing: the Print section of the File tab (Form1_Printing.cpp) ----
  void PrintPreview1Click();
  void WindowsPriintWizard1Click();
  // Image `imageIndex` (from 0) of a file as it is stored, read with the program's own readers;
  // null when it cannot be read.
  static QImage StoredPicture(const QString& fileName, int imageIndex = 0);

 private:
  std::vector<StoredImage> storedFramePictures();

 public:
  // ---- crash recovery (Form1_Recovery.cpp) ----
  // Copies of modified pages are written in the background a few seconds after they change;
  // the next start after a crash offers them again.
  // Writes the copies of all modified pages now and waits until they are on disk.
  void SaveRecoveryNow();
  // Offers the pages a run that did not end normally left behind (at start).
  void OfferRecovery();
  // This session's recovery folder; empty when crash recovery is off.
  QString RecoveryFolder() const;

 private:
  void setupRecovery();
  void recoveryPoll(bool now);
  void endRecovery();
  void restoreRecoveredPage(const RecoveredPage& page);
  // The page of this view was written to its file: its copy is no longer needed.
  void recoveryPageSaved(ie::TImageView& v);
  std::shared_ptr<RecoveryState> recovery_;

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

  // ---- layers: the Layers tab and the view's layer menu (Form1_Layers.cpp) ----
  // The values of the layer panels and LayersPopupMenu1.
  TLayerControls& LayerCtl() const { return *layers_; }
  void AddLayer1Click();
  void AddImageLayer1Click();
  void AddTextLayer1Click();
  void AddShapeLayer1Click();
  void AddLineLayer1Click();
  void AddPolylineLayer1Click();
  void RemoveLayer1Click();
  void LayerRemove1Click();
  void MergeLayer1Click();
  void MergeAllLayers1Click();
  void LayerProperties1Click();
  void ImagePopupMenu1Popup();
  void LayersPopupMenu1Popup();
  void DocViewNewLayer(int LayerIdx, int LayerKind);
  void DocViewLayerNotify(int layer, int event);
  // The layer panels from the current layer, by its kind (nothing for another kind).
  void LoadImageLayerControls();
  void LoadShapeLayerControls();
  void LoadLineLayerControls();
  void LoadPolylineLayerControls();
  void LoadTextLayerControls();
  // A panel written to the current layer when it is of the panel's kind, then the page refreshed.
  void ApplyImageLayerControls();
  void ApplyShapeLayerControls();
  void ApplyLineLayerControls();
  void ApplyPolylineLayerControls();
  void ApplyTextLayerControls();

 private:
  void setupLayers();
  void wireLayerEvents(ie::TImageView* view);
  // After a panel was applied: modified, repainted, the frame and status bar brought up to date.
  void layerApplied(ie::TImageView& view, bool repaintFirst);
  // Every layer above the background merged into it, the topmost first.
  void mergeAllLayers(ie::TImageView& view);
  void addImageLayerCommand(bool withPicture);

 public:
  // ---- the layer list ImageLayerMView1 (Form1_LayerList.cpp) ----
  // The texts of the list's row for layer Index of the active view (Position: TIEMTextPos).
  void ImageLayerMView1GetTextEx(int Index, int Position, QString& Text, QFont& Font);

 private:
  void setupLayerList();
  // The list shows the new page's view with the designed options and order.
  void attachLayerList(ie::TImageView* view);
  // The "Layers" group of the property column, made when it is not there yet.
  QGroupBox* layersGroupBox();

 public:
  // ---- multiple layer selection (Form1_LayerSelection.cpp) ----
  // Every page's view allows a multiple selection while the switch is on.
  void MultipleLayerSelection1Click();

 private:
  // A new page's layer options; it follows the multiple selection switch.
  void setPageLayerOptions(ie::TImageView& view);
  // The page that becomes active follows the switch.
  void setupLayerSelection();

 public:
  // ---- layer panels: the widgets of the layer groups (Form1_LayerPanels.cpp) ----
  TLayerPanelControls& LayerPanels() const { return *layerPanels_; }
  // "Layers": each writes its value and applies it to the current layer.
  void LayerBorderColor1Change();
  void LayerFillColor1Change();  // also repaints the shape lists
  void LayerFillColor2Change();
  void LayerBorderWidth1Change();
  void LayerTransparencyTrackBar1Change();
  void LayerOpacityTrackBar1Change();
  void TrackBarLayerRotation1Change();
  void AlphaEdgeFeatheringTrackBar1Change();
  void LayerAntialias1Click();
  void LayerFillGradient1Change();
  void LayerOperation1Change();
  void PreviewQuality1Change();
  // "General Layer Options"
  void LayerVisible1Click();
  void LayerCropped1Click();
  void PositionLocked1Click();
  void AspectRatio1Click();
  void LayerSelectable1Click();  // the current layer of every page
  void SoftShadow1Click();
  // "Image Layer": the switches and lists of the mask and the magnifier, and the two buttons
  void ImageLayerGroupChange();
  void CropAlpha1Click();
  void RestoreSize1Click();
  // Shape, polyline, line and text groups
  void UpDownModifier1Click();
  void PolylineShapes1Change();
  void AllowPointEditing1Click();
  void btnSetPolylineTriangleClick();
  void btnSetPolylineStarClick();
  void btnSetPolylineHeartClick();
  void btnSimplifyPolygonClick();
  void btnClearAllPointsClick();
  void LabelPosition1Change();
  void UpDownShapeSize1Click();
  void LineLayerSizeToFit1Click();
  void SetText1Click();
  void SetFont1Click();
  void ActivateTextEditor1Click();
  void SizeToFit1Click();
  void ToggleSwitchNoShape1Click();
  // Refills the three shape lists with the 124 shapes and resets the text-layer lists, the
  // auto-close list and the preview quality (when the window is activated).
  void ResetLayerPanelLists();

 private:
  void setupLayerPanels();
  // Shows the values of TLayerControls in the widgets, without running any handler.
  void syncLayerPanels();
  // A control changed a property of the active page's current layer: change writes it, then the
  // page is marked modified and shown (and its frame refreshed). Nothing without a current layer.
  void editCurrentLayer(const std::function<void(ie::TIELayer&)>& change, bool refreshFrame);

 public:
  // ---- dialogs (Form1_Dialogs.cpp) ----
  void New1Click();
  void Resample1Click();
  void Resize1Click();
  void Curves1Click();

  // ---- painting tools: Tools and Selection tabs, Brush and Flood Tool groups (Form1_Tools.cpp) ----
  void NoTools1Click();
  void BrushTool1Click();
  void CloneTools1Click();
  void CropTools1Click();
  void FloodFillColor1Click();  // of FloodFillTool1
  void FloodFillAlphaTool1Click();
  void SelectNone1Click();
  void SelectLayers1Click();
  void Selection1Click();
  void SelectPolygon1Click();
  void SelectCircle1Click();
  void SelectMagicWand1Click();
  void SelectLasso1Click();
  void SelectRotation1Click();
  void MeasureLength1Click();
  void ColorPicker1Click();
  void FloodFillColor1Change();
  void TrackBarFloodFillTolerance1Change();
  void TrackBarFillToolSampleSize1Change();
  void ToggleSwitchFillMaxFilter1Click();
  void TrackBarFillAlpha1Change();
  // Copies the brush controls into the active view's brush and clone brush.
  void ControlChange();
  void ComboBoxBrushShape1Change();
  void ComboBoxBrushFill1Change();
  void ComboBoxOperation1Change();
  void BrushPaintMode1Change();
  void Solid1Click();
  void Gradient1Click();
  void Spray1Click();
  void Textured1Click();
  void CenteredTexture1Click();
  void TexturedSpray1Click();
  void Image1Click();
  void Erase1Click();
  void TrackBarBrushSize1Change();
  void TrackBarBrushStep1Change();
  void TrackBarFeathering1Change();
  void TrackbarTransparency1Change();
  void TransparencyMode1Click();
  void ColorBox1Change();
  void ColorBox2Change();
  void ShapeBrushColor1MouseDown();
  void ShapeBrushColor2MouseDown();
  void LoadStamp1Click();
  void IEColorPaletteBrush1SelectedColorChange();
  void IEColorPaletteBrush2SelectedColorChange();
  void ComboBoxBrushPalette1Change();
  void ComboBoxBrushPalette2Change();

  // Runs the handler that the ribbon, bottom-bar and menu tables bind to controls, by its name
  // (as a click would, errors shown); false when no control is bound to a built handler of that name.
  bool RunHandler(const QString& handlerName);
  bool HasHandler(const QString& handlerName) const;
  // Runs a handler as a control does: an uncaught error is shown, not thrown.
  void Invoke(TForm1Handler handler);
  // Sees every handler a control runs before it runs; returning false skips it. For tests.
  std::function<bool(TForm1Handler)> HandlerFilter;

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
  void setupTools();
  void fillButtonClick(int fill);
  void choosePalette(int n);
  void setBrushDefaultsFor(const ie::TImageView& v);
  // The page's brush takes a copy of the stamp image with `transparent` as its transparent colour.
  void setPageStamp(ie::TImageView& v, ie::TColor transparent);
  // Connects a control's click or trigger to its handler from the tables; nothing when unbuilt.
  void bindClick(QAbstractButton* b, const HandlerRef& h);
  void bindTrigger(QAction* a, const HandlerRef& h);
  void wireView(ie::TImageView* view);
  void setPanel(int i, const QString& text);
  void setPanelWidth(int i, int width);
  void setColorUnderCursor(ie::TColor c);
  // The pixel information and the column and row panels back to their empty texts.
  void resetPixelInformation();
  QString depthText(int bitsPerSample, int samplesPerPixel) const;
  // The texts the frame strip, the page tabs and the window title share, in the user's language:
  // "RGBA 32-Bit" / "RGB <bits>-Bit", "Frame <number>", "Daubery- <file>".
  static QString depthText(int bits);
  static QString frameText(int number);
  static QString titleText(const QString& fileName);
  int fileImageCount(const QString& fileName, int storedCount) const;

  Services& services_;
  std::unique_ptr<TShellControls> shell_;
  std::unique_ptr<TPropertyControls> props_;
  std::unique_ptr<TFrameControls> frames_;
  std::unique_ptr<TDocumentControls> docs_;
  std::unique_ptr<TBottomBarControls> bar_;
  std::unique_ptr<TStatusBarControls> status_;
  std::unique_ptr<TToolControls> tools_;
  ie::TColor colorUnderCursor_ = ie::clBtnFace;
  bool programmaticPageChange_ = false;
  bool created_ = false;
  bool activatedOnce_ = false;    // FormActivate ran at start
  bool columnsArranged_ = false;  // ArrangeColumns ran at the first show
  std::shared_ptr<ie::TDisplayTransform> displayTransform_;
  TDownloader* downloader_ = nullptr;                 // fetches remote files dropped on the window
  bool lostToOwnWindow_ = false;                      // a dialog or popup of the program took the focus
  std::unique_ptr<TLayerControls> layers_;            // made by setupLayers
  std::unique_ptr<TLayerPanelControls> layerPanels_;  // made by setupLayerPanels
};

}  // namespace daubery
