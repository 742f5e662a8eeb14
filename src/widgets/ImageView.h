#pragma once
// TImageView: the document view. It owns one document (TIEDocument: the layer stack, the processor
// with its undo lists, the IO parameters and the selection) and forwards its accessors to it,
// shows the merged layers at a zoom from 0 to 5000 % with
// rulers, a pixel grid and a chessboard or solid background, runs the mouse tools of its
// interaction set, and reports mouse, key, selection and image events to the window.
#include <QAbstractScrollArea>
#include <QCursor>
#include <QPainterPath>
#include <QPointer>
#include <QPolygon>
#include <QTimer>
#include <memory>
#include <vector>

#include "imaging/core/ColourProfiles.h"
#include "imaging/core/IOParams.h"
#include "imaging/core/Types.h"
#include "imaging/document/Document.h"
#include "imaging/layers/LayerStack.h"
#include "imaging/proc/ImageProc.h"
#include "imaging/tools/BrushTool.h"
#include "imaging/tools/ProcToolUndo.h"
#include "imaging/tools/Tool.h"
#include "widgets/LayerMouse.h"
#include "widgets/LayerTextEditor.h"

class QPainter;

namespace ie {

class TImageView;
class TViewRuler;

// The IO of a view: the parameters of its document's file (the document's Params), and loading
// and saving through the document.
class TImageIO {
 public:
  explicit TImageIO(TImageView& view);
  TIOParams& Params;
  // Loads image Params.ImageIndex of the file into the background layer (the other layers are
  // removed) and takes over the file's parameters, then shows it. Throws on a file that cannot be
  // read.
  void LoadFromFile(const QString& fileName, bool resetParams = true);
  // Writes the background layer in the format of the file name's extension.
  void SaveToFile(const QString& fileName);

 private:
  TImageView& view_;
};

// Mouse interactions of the view.
enum TIEMouseInteractItem {
  miZoom = 1 << 0,
  miScroll = 1 << 1,
  miSelect = 1 << 2,
  miSelectPolygon = 1 << 3,
  miSelectCircle = 1 << 4,
  miSelectZoom = 1 << 5,
  miSelectMagicWand = 1 << 6,
  miSelectLasso = 1 << 7,
  miMoveLayers = 1 << 8,
  miResizeLayers = 1 << 9,
  miRotateLayers = 1 << 10,
  miBrushTool = 1 << 11,
  miCloneTool = 1 << 12,
  miCropTool = 1 << 13,
  miFillTool = 1 << 14,
  miMeasureLength = 1 << 15,
  miColorPicker = 1 << 16,
  miDrawCreatePolylineLayers = 1 << 17,  // a polyline layer is drawn point by point
  miEditLayerPoints = 1 << 18,           // the points of a polyline layer are dragged
};

// Settings of a mouse tool of the view; the tools themselves act on the layer bitmaps.
struct TIEToolSettings {
  bool Enabled = false;
};
// The brush of the view: the settings each stroke of miBrushTool paints with.
struct TIEBrushToolInteraction : TIEBrushSettings {
  bool Enabled = false;
};
// The clone brush of the view (miCloneTool): its size and shape follow the brush's.
struct TIECloneToolInteraction : TIEBrushSettings {
  TIECloneToolInteraction() {
    PaintMode = iepmDiscrete;
    Feathering = 0;
  }
  bool Enabled = false;
  bool Aligned = true;
};
// The flood fill of the view (miFillTool; FillKind picks colour or alpha).
struct TIEFillToolSettings {
  bool AlphaFill = false;
  int Tolerance = 0;
  int SampleSize = 0;
  bool MaxFilter = false;
  bool Contiguous = true;
  TColor ColorFillValue = clYellow;
  int ColorFillAlpha = 255;
  int AlphaFillValue = 0;
};

// Interaction events reported through OnUserInteraction.
enum TIEUserInteractionEvent { ieiColorPickerHover = 0, ieiColorPickerClick };

// The cursors of the zoom interaction: a magnifier with a plus and with a minus.
QCursor ZoomInCursor();
QCursor ZoomOutCursor();

// The view is its tools' coordinate transform: screen means viewport pixels.
class TImageView : public QAbstractScrollArea, public TIEViewTransform {
  Q_OBJECT

 public:
  explicit TImageView(QWidget* parent = nullptr);
  ~TImageView() override;

  // The document shown; the accessors below forward to it.
  TIEDocument& Document() { return doc_; }

  // Layers
  TIELayerStack& LayersStack() { return doc_.LayersStack(); }
  int LayersCount() const { return doc_.LayersCount(); }
  int LayersCurrent() const { return doc_.LayersCurrent(); }
  void SetLayersCurrent(int i);
  TIELayer* CurrentLayer() { return doc_.CurrentLayer(); }
  TIELayer* Layers(int i) { return doc_.Layers(i); }
  // The image of the current layer (the background's when the current layer holds no image).
  TIEBitmap* IEBitmap() { return doc_.IEBitmap(); }

  TImageProc& Proc() { return doc_.Proc(); }
  TImageIO& IO() { return io_; }

  // Tells the view that the image changed: recomposes, repaints and reports OnImageChange.
  void Update();
  // Tells the view that only rectangle r of the canvas changed (no OnImageChange).
  void UpdateRect(const QRect& canvasRect);
  // The composition the view paints from: the part of the canvas it shows, at the reduction
  // level of its zoom (see TLayerCompositor). The merged picture of the whole canvas comes from
  // LayersStack().Merged() or MergeRectInto.
  const TLayerCompositor& Compositor() const { return compositor_; }
  // The picture is shown converted to the screen's profile through this transform (shared by
  // the window's views, which caches the conversions); none, or one without a screen profile,
  // shows the pixels as they are. Only what is painted is converted: the document keeps its pixels.
  void SetDisplayTransform(std::shared_ptr<const TDisplayTransform> t);
  const TDisplayTransform* DisplayTransform() const { return displayTransform_.get(); }
  // What changed since the page's frame in the strip was last brought up to date.
  QRect TakeFrameDirty() { return doc_.LayersStack().TakeDirty(frameListener_); }

  // Zoom in percent, 0 .. 5000 (values below 0.1 show as 0.1).
  double Zoom() const override { return zoom_; }
  void SetZoom(double z);
  // The zoom at which the canvas fits the view.
  double GetIdealZoom() const;
  // Fits the canvas into the view; small images are enlarged only with StretchSmall.
  void Fit(bool StretchSmall = true, double Cropping = 0.0);
  void SetViewXY(int x, int y);
  int ViewX() const;
  int ViewY() const;

  bool Center() const { return center_; }
  void SetCenter(bool on);
  int ShowRulers() const { return rulers_; }  // TRulerDir flags
  void SetShowRulers(int dirs);
  TIEDisplayGridKind DisplayGridKind() const { return grid_; }
  void SetDisplayGridKind(TIEDisplayGridKind k);
  TColor Background() const { return background_; }
  void SetBackground(TColor c);
  TIEBackgroundStyle BackgroundStyle() const { return backgroundStyle_; }
  void SetBackgroundStyle(TIEBackgroundStyle s);
  // Chessboard squares: size in pixels and the two colours (clNone keeps a colour).
  void SetChessboardStyle(int size, Qt::BrushStyle brush, TColor c1 = clNone, TColor c2 = clNone);
  int ChessboardSize() const { return chessSize_; }
  TResampleFilter ZoomFilter() const { return zoomFilter_; }
  void SetZoomFilter(TResampleFilter f);
  bool DelayZoomFilter = false;

  // Screen (viewport) to canvas coordinates and back.
  int ConvXScr2Bmp(int x) const;
  int ConvYScr2Bmp(int y) const;
  int ConvXBmp2Scr(int x) const;
  int ConvYBmp2Scr(int y) const;
  // Screen to the bitmap coordinates of layer i (its position and stretch applied).
  int LayerConvXScr2Bmp(int layer, int x) const;
  int LayerConvYScr2Bmp(int layer, int y) const;
  // Where the canvas lies on the viewport.
  QRectF CanvasOnScreen() const;
  // Viewport positions to canvas positions (pixel-corner coordinates, fractional) and back.
  QPointF ScreenToCanvas(QPointF screen) const override;
  QPointF CanvasToScreen(QPointF canvas) const override;

  // The selection: the document's mask, drawn as marching ants. Selected, SelectedRect (its
  // bounding box), Select (a rectangle, canvas coordinates) and Deselect forward to the document.
  TIESelection& Selection() { return doc_.Selection(); }
  bool Selected() const { return doc_.Selected(); }
  QRect SelectedRect() const { return doc_.SelectedRect(); }
  void Select(const QRect& canvasRect);
  void Deselect();
  // Whether the viewport point lies inside the selection.
  bool IsPointInsideSelection(int x, int y) const;
  // Tells the view that the selection changed after work on Selection() directly: redraws its
  // outline and reports OnSelectionChange.
  void UpdateSelection();
  // The outline the view draws, canvas coordinates; made from the mask once per change.
  const QPainterPath& SelectionOutline();
  // How many times the outline was made from the mask.
  int SelectionOutlineBuilds() const { return outlineBuilds_; }
  // Whether the marching ants are moving (only while something is selected and shown).
  bool MarchingAnts() const { return antsTimer_.isActive(); }
  // Moves the ants one step and schedules the repaint of the outline's border (the view's timer
  // calls it).
  void StepMarchingAnts();

  // The tool that runs the interaction of MouseInteractGeneral, made when the interaction is first
  // used; nullptr without one. A selection flag (miSelect rectangle, miSelectPolygon,
  // miSelectCircle, miSelectMagicWand, miSelectLasso) comes first, then the painting flags
  // (miBrushTool, miCloneTool, miCropTool, miFillTool, miMeasureLength, miColorPicker). The brush,
  // clone and fill tools take the view's settings below at every press. Escape cancels its
  // gesture.
  TIETool* Tool();
  TIEToolEnvironment& ToolEnvironment() { return toolEnv_; }

  // What the mouse does to the layers in the layer interactions (miMoveLayers, miResizeLayers,
  // miRotateLayers, miDrawCreatePolylineLayers); its events come out as OnLayerNotify and OnNewLayer.
  TLayerMouse& LayerMouse() { return layerMouse_; }
  TLayerMouseModes LayerMouseModes() const;
  // TIELayerOption flags (loAllowMultiSelect: Shift or Ctrl and a click select several layers,
  // which the mouse then moves together).
  int LayerOptions = 0;
  // Opens the in-place editor over text layer `layer` (a double-click on it does the same);
  // nothing for a layer that is not text, is read-only or locked. Committing the edit saves one
  // undo step ("Edit Text" and the count) and reports ielEdited through OnLayerNotify.
  void ActivateTextEditor(int layer);
  // The open in-place editor, nullptr when none is open.
  TLayerTextEditor* TextEditor() const { return textEditor_ && !textEditor_->Done() ? textEditor_.data() : nullptr; }

  // True while a mouse button is held down over the view (the view has the mouse capture).
  bool MouseCapture() const { return mouseCapture_; }

  int MouseInteractGeneral = 0;  // TIEMouseInteractItem flags
  TIEBrushToolInteraction BrushTool;
  TIECloneToolInteraction CloneTool;
  TIEToolSettings CropTool;
  TIEFillToolSettings FillTool;
  // The length the measure tool last measured, canvas pixels.
  double MeasuredLength() const { return measured_; }
  bool AutoCursors = true;
  // The mouse wheel: with Ctrl it zooms about the pointer, with Shift it scrolls sideways, and
  // alone it scrolls, or zooms about the pointer when MouseWheelZooms is set.
  bool MouseWheelZooms = false;
  // Touch gestures: pinch to zoom, two-finger pan.
  void SetGestures(bool pan, bool zoom);

 signals:
  void OnNewLayer(int layerIndex, int kind);
  void OnViewChange(int change);
  void OnImageChange();
  void OnKeyUp(int key, Qt::KeyboardModifiers shift);
  void OnMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);
  void OnMouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);
  void OnMeasure(int layerIndex);
  // The length of the measure tool's line while it is dragged, canvas pixels.
  void OnMeasuring(double length);
  void OnMouseMove(Qt::KeyboardModifiers shift, int x, int y);
  void OnLayerNotify(int layerIndex, int event);
  void OnSelectionChange();
  // The window draws the box of layer layerIndex itself; clientAreaBox is in viewport pixels.
  void OnDrawLayerBox(QPainter* canvas, int layerIndex, const QRect& clientAreaBox);
  void OnUserInteraction(int event, TColor color);
  // The user zooms in or out (a click with miZoom, the wheel, a pinch): newZoom is the zoom the
  // view is about to take, and a handler may change it.
  void OnZoomIn(double& newZoom);
  void OnZoomOut(double& newZoom);

 protected:
  void paintEvent(QPaintEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void scrollContentsBy(int dx, int dy) override;
  void wheelEvent(QWheelEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void mouseDoubleClickEvent(QMouseEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  void keyReleaseEvent(QKeyEvent* e) override;
  void hideEvent(QHideEvent* e) override;
  void showEvent(QShowEvent* e) override;
  bool viewportEvent(QEvent* e) override;
  bool event(QEvent* e) override;

 private:
  friend class TViewRuler;
  double factor() const { return zoom_ / 100.0; }
  QSize canvasSize() const { return doc_.LayersStack().CanvasRect().size(); }
  QPointF offset() const;
  void updateScrollBars();
  void zoomAt(double z, QPointF viewportPoint);
  // A zoom the user asked for: OnZoomIn or OnZoomOut first, then zoomAt.
  void userZoomAt(double z, QPointF viewportPoint);
  void layoutRulers();
  void paintChessboard(QPainter& p, const QRect& r);
  // The selection's marching ants and the active tool's rubber band.
  void paintSelection(QPainter& p);
  // The mask changed: the outline is made again, the ants start or stop.
  void selectionChanged();
  void updateAnts();
  // What one step of the ants repaints: the outline's box on screen.
  QRect antsRect();
  // The outline on screen: the loops in sight, with runs of points that fall on one screen pixel
  // merged; made again when the outline, the zoom or the scroll position changes.
  const std::vector<QPolygonF>& screenOutline();
  // The interaction flag of the tool in use (0: none).
  int selectionInteraction() const;
  // Copies the view's settings into the tool before a press.
  void configureTool();
  // A painting tool changed the pixels: repaint and report OnImageChange.
  void toolChangedImage();
  // A tool event from a mouse event.
  TIEToolEvent toolEvent(const QMouseEvent* e, Qt::MouseButtons buttons) const;

  TIEDocument doc_;
  int frameListener_;
  TLayerCompositor compositor_;
  std::shared_ptr<const TDisplayTransform> displayTransform_;
  // The composition in the screen's colours, kept in step with what the compositor recomposes.
  QImage shown_;
  QPoint shownOrigin_;
  int shownLevel_ = 0;
  QByteArray shownPictureProfile_, shownScreenProfile_;
  // The composition `img` (canvas point origin at its pixel 0, 0; `refreshed`: the canvas bounds
  // just recomposed) in the screen's colours.
  const QImage& shownInScreenColours(const QImage& img, QPoint origin, int level, const QRect& refreshed);
  TImageIO io_;
  double zoom_ = 100.0;
  bool center_ = true;
  int rulers_ = 0;
  TIEDisplayGridKind grid_ = iedgNone;
  TColor background_ = clBtnFace;
  TIEBackgroundStyle backgroundStyle_ = iebsSolid;
  int chessSize_ = 16;
  Qt::BrushStyle chessBrush_ = Qt::SolidPattern;
  TColor chess1_ = clWhite;
  TColor chess2_ = RGBColor(204, 204, 204);
  TResampleFilter zoomFilter_ = rfNone;
  bool mouseCapture_ = false;
  bool gesturePan_ = false;
  bool gestureZoom_ = false;
  TIEProcToolUndo toolUndo_;
  TIEToolEnvironment toolEnv_;
  std::unique_ptr<TIETool> tool_;
  TLayerMouse layerMouse_;
  QPointer<TLayerTextEditor> textEditor_;
  // Saves the undo step of a change the mouse makes to layers: prefix and the step's number.
  void saveLayersUndo(const std::vector<int>& layers, const QString& prefix, bool content);
  int toolKind_ = 0;  // the interaction flag tool_ was made for
  int undoAtPress_ = 0;
  QPoint lastToolPoint_;  // viewport position of the last mouse event
  // miZoom and miScroll without a tool: where the button went down, the scroll position then,
  // and whether the press has become a drag that scrolls.
  QPoint zoomPress_;
  QPoint scrollAtPress_;
  Qt::MouseButton zoomButton_ = Qt::NoButton;
  bool scrolling_ = false;
  QSize canvasAtPress_;
  double measured_ = 0;
  bool escapeCancelled_ = false;
  std::vector<QPolygon> outlineLoops_;
  QPainterPath outline_;
  bool outlineValid_ = false;
  QSize outlineCanvas_;
  int outlineBuilds_ = 0;
  std::vector<QPolygonF> screenOutline_;
  int screenOutlineOf_ = -1;  // outlineBuilds_ when it was made
  double screenOutlineZoom_ = 0;
  QPointF screenOutlineOffset_;
  QSize screenOutlineViewport_;
  QTimer antsTimer_;
  int antsPhase_ = 0;
  bool updatingScrollBars_ = false;
  TViewRuler* hRuler_ = nullptr;
  TViewRuler* vRuler_ = nullptr;
};

}  // namespace ie
