#pragma once
// The New Image dialog: colour depth, background colour, file type and dimensions of a blank
// image. The choices are kept in public fields; every control runs the full recomputation, and
// so does Ok before the dialog closes, so the size the window reads is always the one of the
// checked dimension button.
#include <QComboBox>
#include <QDialog>
#include <vector>

#include "dialogs/ResampleDialog.h"
#include "imaging/core/Color.h"

class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QButtonGroup;

namespace ie {
class TToggleSwitch;
}

namespace daubery {

class Services;

enum TPixelFormat { pf1bit, pf4bit, pf8bit, pf24bit, pf32bit };

// A colour box: standard, extended and system colours with their names, and a custom-colour
// entry that asks for any colour.
class TColorBox : public QComboBox {
  Q_OBJECT
 public:
  explicit TColorBox(Services* services, QWidget* parent = nullptr);
  ie::TColor Selected() const;
  void SetSelected(ie::TColor c);  // adds the colour as a custom entry when it is not listed
  // The name the box shows for a colour ("White"), or empty when it has none.
  static QString NameOf(ie::TColor c);

 signals:
  void OnChange();

 private:
  void addColor(ie::TColor c, const QString& name);
  Services* services_;
  int customIndex_ = 0;
};

class TFormNewImage : public QDialog {
  Q_OBJECT

 public:
  explicit TFormNewImage(Services* services, QWidget* owner = nullptr);

  // ---- public fields ----
  int AImageWidth = 16, AImageHeight = 16;
  TPixelFormat APixelFormat = pf24bit;
  int ABitDepth = 24;
  ie::TColor AColor = ie::clWhite;
  int AFileType = 8;
  QString AFileTypeStr = "Portable Network Graphics";
  QString AFileExt = ".png";
  int AImageType = 0;
  int ABitsPerSample = 0, ASamplesPerPixel = 0;

  // ---- controls ----
  QGroupBox* ColorDepth1 = nullptr;
  QButtonGroup* ColorDepth1Items = nullptr;
  int ColorDepth1ItemIndex() const;
  QGroupBox* Dimensions1 = nullptr;
  QButtonGroup* DimensionItems = nullptr;  // ids 0..9 in the designed order, 9 = "Screen Width"
  TUpDown* UpDown1 = nullptr;
  TUpDown* UpDown2 = nullptr;
  QLineEdit* Width1 = nullptr;
  QLineEdit* Height1 = nullptr;
  QGroupBox* BackgroundColor1 = nullptr;
  TColorBox* ColorBox1 = nullptr;
  ie::TToggleSwitch* ToggleSwitch1 = nullptr;
  QGroupBox* FileTypeGroup1 = nullptr;
  QComboBox* FileType1 = nullptr;
  QLabel* Status1 = nullptr;
  QPushButton* OKBtn = nullptr;
  QPushButton* CancelBtn = nullptr;

  // ---- handlers ----
  void FormCreate();
  void Recompute();  // every dimension button, ColorDepth1, ColorBox1, FileType1 and OKBtn
  void ToggleSwitch1Click();

 private:
  Services* services_;
};

}  // namespace daubery
