#pragma once
// The Resample and Resize dialogs. They are twins: the same layout, controls and handlers, one
// implementation (TFormResizeBase); a table of differences (TResizeKind) says what each one does
// differently: Resample scales the image with a filter, Resize changes the canvas and places the
// image by two alignments.
//
// The Original view shows the starting image, the Result view what the previews made of it.
// Every preview pushes a snapshot on the Result view's own undo list (Undo pops one), Reset goes
// back to the starting image, Apply copies the result into the document while the dialog stays
// open, and the window applies the result's size on Ok when Apply was not used.
#include <QDialog>
#include <QSpinBox>
#include <vector>

#include "imaging/core/Bitmap.h"
#include "imaging/core/Types.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QButtonGroup;
class QLineEdit;
class QWidget;

namespace ie {
class TImageView;
class TToggleSwitch;
}  // namespace ie

namespace daubery {

class TDialogHost;

// An up-down bound to its edit: the position is the value, the edit shows it with thousand
// separators.
class TUpDown : public QSpinBox {
  Q_OBJECT
 public:
  explicit TUpDown(QWidget* parent = nullptr);
  QLineEdit* Edit() const { return lineEdit(); }
  int Position() const { return value(); }
  void SetPosition(int p) { setValue(p); }
};

struct TResizeKind {
  const char* caption;       // "Resample", "Resize"
  const char* undoPrefix;    // caption of the window's undo entry on Ok
  bool scales;               // Resample: filter and Proportional take effect; Resize: the alignments
  bool fitsOnActivate;       // Resize fits the Original view first on activation
  bool originalZoomInEvent;  // Resample handles the Original view's zoom-in event
  int clientWidth, clientHeight;
};
extern const TResizeKind kResampleKind;
extern const TResizeKind kResizeKind;

// The sixteen popular sizes, in item order.
struct TPopularSize {
  int width, height;
};
extern const TPopularSize kPopularSizes[16];

class TFormResizeBase : public QDialog {
  Q_OBJECT

 public:
  TFormResizeBase(const TResizeKind& kind, TDialogHost* host, QWidget* owner = nullptr);
  const TResizeKind& Kind() const { return kind_; }

  // ---- public state read by the main window ----
  bool Applied = false;
  int AOrgWidth = 0, AOrgHeight = 0;

  // ---- controls ----
  ie::TImageView* ImageView1 = nullptr;  // Original
  ie::TImageView* ImageView2 = nullptr;  // Result
  QLabel* Label4 = nullptr;
  QLabel* Result1 = nullptr;
  QLabel* Dimensions1 = nullptr;
  QLabel* Dimensions2 = nullptr;
  QGroupBox* Size1 = nullptr;
  QLabel* WidthLabel1 = nullptr;
  QLabel* HeightLabel1 = nullptr;
  TUpDown* Width1 = nullptr;
  TUpDown* Height1 = nullptr;
  QLineEdit* WidthEdit1 = nullptr;
  QLineEdit* HeightEdit1 = nullptr;
  QCheckBox* Proportional1 = nullptr;
  QGroupBox* RadioGroup1 = nullptr;
  QButtonGroup* RadioGroup1Items = nullptr;
  int RadioGroup1ItemIndex() const;
  void SetRadioGroup1ItemIndex(int i);
  QGroupBox* Filter1 = nullptr;
  QComboBox* ComboBoxResampleFilter1 = nullptr;
  QGroupBox* Alignment1 = nullptr;
  QComboBox* ComboBoxHorzontalAlignment1 = nullptr;
  QComboBox* ComboBoxVerticalAlignment1 = nullptr;
  QCheckBox* Center1 = nullptr;
  QGroupBox* View1 = nullptr;
  QRadioButton* View1Zoom = nullptr;
  QRadioButton* View1Fit = nullptr;
  int View1ItemIndex() const;
  void SetView1ItemIndex(int i);
  QPushButton* Preview1 = nullptr;
  QPushButton* Reset1 = nullptr;
  QPushButton* Undo1 = nullptr;
  ie::TToggleSwitch* LockPreview1 = nullptr;
  QLabel* LabelLockPreview1 = nullptr;
  QWidget* Panel1 = nullptr;
  QPushButton* Ok1 = nullptr;
  QPushButton* Cancel1 = nullptr;
  QPushButton* Apply1 = nullptr;

  // ---- handlers ----
  void FormCreate();
  void FormShow();
  void FormResize();
  void FormActivate();
  void RadioGroup1Click();
  void View1Click();
  void Reset1Click();
  void Preview1Click() { Preview(); }
  void Undo1Click();
  void Apply1Click();
  void Cancel1Click();
  void Center1Click();
  void LockPreview1Click();
  void ImageView1MouseDown();
  void ImageView2MouseDown();
  void ImageView1MouseMove();
  void ImageView2MouseMove();
  void ImageView1ViewChange(int change);
  void ImageView2ViewChange(int change);
  void ImageView2ImageChange();
  void ImageView1ZoomIn();
  void ImageView2ZoomIn();
  void ImageView2ZoomOut();
  // The preview step (PreviewResample / PreviewResize).
  void Preview();

  // Fills both views with a copy of the document's image and its IO parameters (the window does
  // this before showing the dialog). An image larger than kPreviewSide on a side is shown and
  // previewed at a reduced size (its proportions kept); the sizes the dialog shows and gives are
  // always those of the full image, and Apply computes the result at full size.
  void LoadFrom(ie::TImageView& document);
  static constexpr int kPreviewSide = 2048;

  // The size of the result at full scale (the result view may show a reduced copy).
  QSize ResultSize() const { return resultSize_; }
  // The result at full size: the previews since the start (or Reset) run on the starting image.
  ie::TIEBitmap FullResult() const;
  // Whether the views show reduced copies.
  bool Reduced() const { return !fullImage_.IsEmpty(); }

 protected:
  void showEvent(QShowEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void reject() override;

 private:
  void layoutControls();
  void readOriginalSize();
  void setDimensions2(int w, int h);
  void widthChanged();
  void heightChanged();
  // Restores the document from the newest of this dialog's snapshots.
  void restoreDocument(ie::TImageView& doc);

  // One preview, as it is replayed on the full image.
  struct Step {
    int width, height;
    int filter;
    bool proportional;
    int horizontal, vertical;
  };
  void runStep(ie::TIEBitmap& bmp, const Step& s, double scale) const;

  const TResizeKind& kind_;
  TDialogHost* host_;
  ie::TIEBitmap fullImage_;   // the starting image when the views show reduced copies
  double originalScale_ = 1;  // shown pixels per full-size pixel: Original view
  double resultScale_ = 1;    // the same for the Result view
  QSize resultSize_;
  std::vector<Step> steps_;
  struct Undone {
    QSize size;
    double scale;
    std::vector<Step> steps;
  };
  // What the result was before each preview, popped by Undo with the result view's snapshot
  // (Reset keeps both, so Undo after Reset goes back to the result before it).
  std::vector<Undone> history_;
  bool ADontChange = false;
  bool linking_ = false;
  int appliedSnapshots_ = 0;  // document snapshots this dialog pushed and not yet taken back
  bool activated_ = false;
};

class TFormResample : public TFormResizeBase {
  Q_OBJECT
 public:
  explicit TFormResample(TDialogHost* host, QWidget* owner = nullptr);
  void PreviewResample() { Preview(); }
};

class TFormResize : public TFormResizeBase {
  Q_OBJECT
 public:
  explicit TFormResize(TDialogHost* host, QWidget* owner = nullptr);
  void PreviewResize() { Preview(); }
};

}  // namespace daubery
