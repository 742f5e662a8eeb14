#pragma once
// The Curves dialog: tone curves for RGB and the three channels in the curve editor, named
// presets stored as ".acv" files, a preview view of its own (another image can be opened into it
// and saved with the curves), and Apply, which changes the document with an undo entry while the
// dialog stays open.
//
// Presets are read from the "Curves" folder of the user's data folder and from the "Curves"
// folders installed with the program (the user's own come first when names meet); Add writes
// into the user's folder, creating it when needed.
#include <QDialog>
#include <QStringList>

class QComboBox;
class QLabel;
class QPushButton;
class QWidget;

namespace ie {
class TIEColorCurve;
class TImageView;
class TToggleSwitch;
}  // namespace ie

namespace daubery {

class Services;
class TDialogHost;

// The user's preset folder (with a trailing '/'), and every folder presets are read from.
QString CurvePresetFolder();
QStringList CurvePresetFolders();

class TFormCurves : public QDialog {
  Q_OBJECT

 public:
  TFormCurves(Services* services, TDialogHost* host, QWidget* owner = nullptr);

  bool Applied = false;

  // ---- controls ----
  ie::TImageView* ImageView1 = nullptr;
  QWidget* pnlTool = nullptr;
  QPushButton* Open1 = nullptr;
  QPushButton* Save1 = nullptr;
  QLabel* labPreset = nullptr;
  QComboBox* Presets1 = nullptr;
  QPushButton* Add1 = nullptr;
  ie::TIEColorCurve* IEColorCurve1 = nullptr;
  QLabel* labChannel = nullptr;
  QComboBox* Channel1 = nullptr;
  QPushButton* Reset1 = nullptr;
  QPushButton* ResetAll1 = nullptr;
  QLabel* Label1 = nullptr;
  ie::TToggleSwitch* Guidelines1 = nullptr;
  ie::TToggleSwitch* CursorSight1 = nullptr;
  ie::TToggleSwitch* CircularPoints1 = nullptr;
  ie::TToggleSwitch* SmallFilledPoints1 = nullptr;
  QPushButton* Ok1 = nullptr;
  QPushButton* Cancel1 = nullptr;
  QPushButton* Apply1 = nullptr;
  // The save dialog's filter.
  static QString SavePictureDialog1Filter();

  // ---- handlers ----
  void FormCreate();
  void LoadCurvePresets();
  void Open1Click();
  void Save1Click();
  void Add1Click();
  void Presets1Change();
  void Channel1Change();
  void Reset1Click();
  void ResetAll1Click();
  void Guidelines1Click();
  void CursorSight1Click();
  void CircularPoints1Click();
  void SmallFilledPoints1Click();
  void Apply1Click();

 protected:
  // The preview view shrinks large images to fit (and shows small ones at their size).
  void showEvent(QShowEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;

 private:
  QString presetFile(const QString& name) const;
  Services* services_;
  TDialogHost* host_;
};

}  // namespace daubery
