#pragma once
// The brush and the clone brush. A stroke is a row of dabs laid along the pointer's path at the
// step spacing, however far apart the mouse events come, so a fast drag leaves no gaps. A dab is
// the brush's footprint (a circle or a square of BrushSize canvas pixels, with Feathering pixels
// of soft edge) filled by one of eight fills and laid onto the current image layer with one of
// the 38 blend operations, within the selection when there is one.
//
// Paint modes: continuous strokes paint every pixel once, with the strongest coverage any of its
// dabs gives it, so a half-transparent stroke is even along its length; discrete strokes lay
// each dab over the previous ones, so overlaps build up; stamps lay whole footprints side by
// side, one at the press and one each further footprint (or step) along the drag.
//
// Transparency modes: compositing lays the colour over what is there (alpha grows towards opaque);
// replace writes the colour with the brush's transparency as the pixels' alpha.
//
// Each stroke saves one undo step ("Brush 1", "Clone 2", ...) before it changes its first pixel.
// Cancel puts the pixels back as they were at the press.
#include <QPointF>
#include <cstdint>

#include "imaging/layers/BlendOps.h"
#include "imaging/tools/PaintSurface.h"
#include "imaging/tools/Tool.h"

namespace ie {

// The footprint of a brush; iecsCircle and iecsRectangle are the brush shapes.
enum TIECursorShape : std::uint8_t { iecsNone = 0, iecsCircle, iecsRectangle };

enum TIEBrushFill : std::uint8_t {
  iebfSolid = 0,        // Color 1
  iebfGradient,         // Color 1 in the middle to Color 2 at the edge
  iebfSpray,            // scattered pixels of Color 1
  iebfTextured,         // the brush image tiled over the layer
  iebfCenteredTexture,  // the brush image tiled from the middle of each dab
  iebfTexturedSpray,    // scattered pixels of the tiled brush image
  iebfImage,            // the brush image stamped whole at its own size
  iebfEraser,           // makes the layer transparent
};
constexpr int kBrushFillCount = 8;

enum TIEPaintMode : std::uint8_t { iepmContinuous = 0, iepmDiscrete, iepmStamp };

enum TIETransparencyMode : std::uint8_t { ietmCompositing = 0, ietmReplace };

// The settings of a brush (the Brush group fills them). Colours are colour values; system colours
// are resolved when a stroke begins.
struct TIEBrushSettings {
  TIECursorShape BrushShape = iecsCircle;
  TIEBrushFill BrushFill = iebfSolid;
  TIERenderOperation Operation = ielNormal;
  TIEPaintMode PaintMode = iepmContinuous;
  int BrushSize = 25;      // canvas pixels across (0 paints one pixel)
  int BrushStep = 0;       // canvas pixels between dabs; 0 = spacing from the size
  int Feathering = 0;      // pixels of soft edge inside the footprint (limited to its radius)
  int Transparency = 255;  // 0 (invisible) .. 255 (opaque); larger values count as 255
  TIETransparencyMode TransparencyMode = ietmCompositing;
  TColor BrushColor = clRed;
  TColor BrushColor2 = clYellow;
  double EraserOpacity = 1.0;  // share of alpha the eraser removes at full coverage
  int SprayDensity = 12;       // percent of the footprint a spray dab hits
  // The image of the textured fills and of the stamp. Pixels whose colour lies in the range
  // BrushImageTransparentLow .. BrushImageTransparentHigh (each channel; clNone: no range) are
  // not painted; the image's alpha channel, when it has one, is its opacity.
  TIEBitmap BrushImage;
  TColor BrushImageTransparentLow = clNone;
  TColor BrushImageTransparentHigh = clNone;
};

// The colour the eraser set-up gives the brush: the bottom-left pixel of the current layer's
// bitmap; fallback when the current layer holds no pixels (another kind, or an empty bitmap).
TColor EraserSetupColor(const TIELayerStack& layers, TColor fallback);

class TIEBrushTool : public TIETool {
 public:
  explicit TIEBrushTool(TIEToolEnvironment& env) : TIETool(env) {}
  void Begin(const TIEToolEvent& e) override;
  void Move(const TIEToolEvent& e) override;
  void End(const TIEToolEvent& e) override;
  void Cancel() override;
  bool Active() const override { return active_; }

  TIEBrushSettings Settings;

  // Canvas distance between the centres of two dabs for the current settings.
  double Spacing() const;
  // The caption prefix of the stroke's undo step.
  virtual const char* UndoPrefix() const { return "Brush"; }
  // Bytes the stroke keeps to restore its pixels (the tiles it touched).
  std::size_t StrokeBytes() const { return surface_.BackupBytes(); }

 protected:
  // A dab being painted, in bitmap coordinates.
  struct Dab {
    double cx = 0, cy = 0;  // centre
    QRect box;              // pixels it may change (clipped to the bitmap)
    int index = 0;          // number of the dab in the stroke
  };
  // Whether a stroke may begin (the clone brush needs its source). A press with Ctrl is not a
  // stroke for the clone brush.
  virtual bool beginStroke(const TIEToolEvent& e);
  // The colour and opacity the fill gives pixel (x, y) of the dab, radial being its distance
  // from the centre as a share of the radius; false paints nothing there.
  virtual bool fillColor(const Dab& d, int x, int y, double radial, TRGBA& out) const;
  // Whether fillColor gives the brush's own colours (the clone brush copies pixels instead).
  virtual bool paintsBrushColours() const { return true; }
  void dabAt(QPointF canvas);
  void walkTo(QPointF canvas);
  void finishStroke();

  TIEPaintSurface surface_;
  bool active_ = false;
  TColor color1_ = clBlack, color2_ = clBlack;  // resolved colours of the stroke
  QPointF last_;                                // canvas position of the path so far
  double residual_ = 0;                         // path length since the last dab
  int dabs_ = 0;
  bool undoSaved_ = false;
  QPointF lastDab_;
};

// Clone brush: a press with Ctrl sets the source point; strokes then copy the pixels that lie at
// the same offset from the stroke as the source lay from the first stroke's start. Aligned keeps
// that offset for every later stroke; otherwise each stroke starts copying from the source point
// again. The pixels are read as they were before the stroke, so a stroke never copies itself.
class TIECloneTool : public TIEBrushTool {
 public:
  explicit TIECloneTool(TIEToolEnvironment& env) : TIEBrushTool(env) {
    Settings.PaintMode = iepmDiscrete;
    Settings.Feathering = 0;
  }
  const char* UndoPrefix() const override { return "Clone"; }

  bool Aligned = true;
  bool HasSource() const { return hasSource_; }
  QPointF SourcePoint() const { return source_; }
  void SetSourcePoint(QPointF canvas);
  // Canvas offset from the painted pixel to the pixel it copies (valid once a stroke began).
  QPointF Offset() const { return offset_; }

 protected:
  bool beginStroke(const TIEToolEvent& e) override;
  bool fillColor(const Dab& d, int x, int y, double radial, TRGBA& out) const override;
  bool paintsBrushColours() const override { return false; }

 private:
  bool hasSource_ = false;
  bool hasOffset_ = false;
  QPointF source_, offset_;
};

}  // namespace ie
