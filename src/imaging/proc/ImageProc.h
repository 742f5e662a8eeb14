#pragma once
// TImageProc: the processor of one document. It keeps the document's undo and redo lists and
// runs the image operations on the current layer.
//
// An undo entry names the layer it was taken from by the layer's Guid, never by its index, so
// adding, removing or moving other layers does not change where it goes back to. It restores all
// that the commands change: the layer's bitmap, its placement and displayed size, and the page's
// depth parameters (BitsPerSample, SamplesPerPixel of the document's IO parameters). When a layer
// leaves the stack (removed, merged away) its entries leave both lists at once, so UndoCount and
// the captions only ever show entries that can be restored. The layer commands themselves record
// no entries.
#include <QString>
#include <optional>
#include <vector>

#include "imaging/core/IOParams.h"
#include "imaging/core/Selection.h"
#include "imaging/layers/LayerStack.h"
#include "imaging/proc/UndoBudget.h"
#include "imaging/proc/UndoStore.h"
#include "imaging/proc/ops/Operations.h"
#include "imaging/proc/ops/Registry.h"

namespace ie {

enum TIEUndoSource { ieuImage = 0 };

class TImageProc {
 public:
  // params: the document's IO parameters, whose depth the entries record and restore (none: the
  // depth is left alone). budget: what the undo lists count against (the shared one by default).
  explicit TImageProc(TIELayerStack& layers, TIOParams* params = nullptr,
                      std::shared_ptr<TUndoBudget> budget = nullptr);
  ~TImageProc();
  TImageProc(const TImageProc&) = delete;
  TImageProc& operator=(const TImageProc&) = delete;

  // Saves the current layer's image (or UndoBmp when given) as a new undo entry with Caption.
  // ClearRedo empties the redo list; otherwise it is kept.
  void SaveUndo(const QString& Caption = QString(), TIEUndoSource Source = ieuImage, bool ClearRedo = false,
                int Operation = 0, const TIEBitmap* UndoBmp = nullptr);
  // Saves one undo entry for a change that the mouse makes to layers (move, resize, rotation,
  // point and text editing): the first layer with its pixels (an image layer), its placement and
  // rotation, and the placement of the further layers (a multiple selection moved together).
  // With Content a layer of the other kinds is saved whole (its points, its text), so that the
  // entry gives back what an edit of its content changed; without it only the place is given
  // back, and later changes of its look stay. The redo list is emptied. Indexes that name no
  // layer are passed over; nothing is saved without a layer.
  void SaveLayersUndo(const QString& Caption, const std::vector<int>& Layers, bool Content = false);
  // Restores the newest undo entry into the layer it was taken from. With AutoUndoRedo the
  // state it replaces goes onto the redo list with the same caption.
  void Undo(bool AutoUndoRedo = true);
  void Redo(bool AutoUndoRedo = true);
  // Removes the newest undo entry.
  void ClearUndo();
  void ClearAllUndoRedo();

  bool CanUndo() const { return store_.UndoCount() > 0; }
  bool CanRedo() const { return store_.RedoCount() > 0; }
  int UndoCount() const { return store_.UndoCount(); }
  int RedoCount() const { return store_.RedoCount(); }
  QString UndoCaptions(int i) const { return store_.UndoCaption(i); }
  QString RedoCaptions(int i) const { return store_.RedoCaption(i); }
  int UndoLimit() const { return store_.Limit(); }
  void SetUndoLimit(int n) { store_.SetLimit(n); }
  std::size_t UndoMemoryBytes() const { return store_.MemoryBytes(); }
  const TUndoStore& UndoStore() const { return store_; }

  // Painting tools switch this on so that their strokes record entries of their own.
  bool AutoUndo = false;

  // The image operations act on this bitmap: the current layer's when it is an image layer,
  // else the background's.
  TIEBitmap& WorkBitmap();
  // Reports a change of the whole work bitmap to the layer stack.
  void ImageChanged();

  TIELayerStack& Layers() { return layers_; }

  // ---- image operations on WorkBitmap() (ImageProcOps.cpp) ----

  // Runs a registered operation with its parameters on WorkBitmap() and reports the change.
  // Selection is the view's selection in canvas coordinates (none when nothing is selected). A
  // cut (crop) of a layer above the background keeps what remains in its place on the canvas.
  void RunOperation(const ops::TOperation& op, const ops::TOpParams& params,
                    const std::optional<QRect>& Selection = std::nullopt);
  // The same with a selection mask (canvas coordinates): operations that use the selection work
  // inside it, each pixel by its coverage; an empty selection is no selection.
  void RunOperation(const ops::TOperation& op, const ops::TOpParams& params, const TIESelection& Selection);

  // Each runs one operation of ops/Operations.h on WorkBitmap() and then reports the change
  // (ImageChanged). Selections are rectangles in canvas coordinates, as the view holds them.

  // Enhancement
  void AutoImageEnhance1(int SubsampledSize, int Slope, int Cut, int Neighbour);
  void AutoImageEnhance2(int ScaleCount, int ScaleCurve, double Variance, int ScaleHigh, bool Luminance);
  void AutoImageEnhance3(double Gamma, int Saturation);
  void AdjustGainOffset();
  void AutoSharp(int Intensity, double Rate);
  void HistAutoEqualize();
  void WhiteBalance_AutoWhite();
  void WhiteBalance_GrayWorld();
  void AdjustBrightnessContrastSaturation(int Brightness, int Contrast, int Saturation);
  // Inside the selection, or the whole image when Selection is empty.
  void RemoveRedEyes(const QRect& Selection = QRect());
  // Inside a selection mask, each pixel treated by its coverage; the whole image when the
  // selection is empty.
  void RemoveRedEyes(const TIESelection& Selection);
  void AdjustTint(int Amount);
  void PencilSketch(int LevelSteps, int MaxTextures, int EdgeBlurAmount, double EdgeAmount, double LineThickness,
                    double DarkeningFactor, double LineAlpha, double LineDensity, double Lightness,
                    bool AntialiasedLines, bool GrayScale);

  // Alpha and colour depth
  void SetTransparentColors(TRGB MinColor, TRGB MaxColor, int Alpha);
  void EnableAlphaChannel();
  void RemoveAlphaChannel(bool Merge, TColor BackgroundColor = clWhite);
  void ConvertTo(int NumColors, ops::TIEDitherMethod DitherMethod);
  void ConvertToBWLocalThreshold(int WinSize, ops::TIEThresholdMode Mode, double Offset);
  void ConvertToGray();

  // Geometry. CropSel cuts the image to the selection (throws std::invalid_argument when it is
  // empty or lies outside the image).
  void CropSel(const QRect& Selection, bool TransparencyOnly, TColor FillColor);
  // Cuts the image to the bounding box of a selection mask; inside the box, what the mask leaves
  // out gets FillColor, or becomes transparent when it is clNone; with TransparencyOnly the
  // outside becomes transparent (and the image is not cut). Throws std::invalid_argument as the
  // rectangle version does.
  void CropSel(const TIESelection& Selection, bool TransparencyOnly, TColor FillColor);
  void Flip(ops::TFlipDir dir);
  void Rotate(double Angle, ops::TIEAntialiasMode AntiAliasMode, TColor BackgroundColor);
  QRect AutoCrop2(double BorderRate, bool DoCrop);
  double SkewDetection(int ResampleWidth, int AngleRange, double Precision, bool EdgeDetect);
  void RotateAndCrop(double Angle, ops::TIEAntialiasMode AntiAliasMode, double Rate,
                     ops::TIECropAlgorithm CropAlgorithm);
  // Scales the image; with MaintainAspectRatio to the largest size of its proportions that fits
  // into NewWidth x NewHeight.
  void Resample(int NewWidth, int NewHeight, TResampleFilter FilterType = rfTriangle, bool MaintainAspectRatio = false);
  // Changes the canvas size and places the image by the alignments (ops::ImageResize).
  void ImageResize(int newWidth, int newHeight, TIEHAlign HorizAlign = iehLeft, TIEVAlign VertAlign = ievTop,
                   int FillAlpha = 255, TColor BackgroundColor = -1);

 private:
  // The selection in the work bitmap's coordinates (the current image layer may be placed
  // anywhere on the canvas).
  QRect toWorkRect(const QRect& canvasRect);
  bool restore(bool fromUndo, bool autoUndoRedo);
  // The state an entry of layer i records now.
  TUndoEntryState stateOf(int layer) const;
  // stateOf(layer) with the placements of the further layers, and with content the layer's
  // whole content when it is not an image layer.
  TUndoEntryState stateOf(int layer, const std::vector<std::uint64_t>& others, bool content) const;
  // The selection as an ie8g mask over the work bitmap (sampled at pixel centres when the layer
  // is stretched).
  TIEBitmap workMask(const TIESelection& sel);
  // Runs op on the work bitmap with ctx; a cut of a layer above the background keeps what remains
  // in its place on the canvas.
  void runWork(const ops::TOperation& op, const ops::TOpParams& params, ops::TOpContext& ctx);

  TIELayerStack& layers_;
  TIOParams* params_;
  TUndoStore store_;
  int removalListener_;
};

}  // namespace ie
