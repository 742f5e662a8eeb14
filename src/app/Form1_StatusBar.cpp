// Status bar, caption and pixel information.
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QResizeEvent>
#include <QStatusBar>
#include <QTabWidget>
#include <cmath>

#include "app/Form1.h"
#include "app/Form1Frames.h"
#include "app/Form1PropertyColumn.h"
#include "app/Form1StatusBar.h"
#include "colors/Texts.h"
#include "widgets/ImageMView.h"
#include "widgets/ImageView.h"

namespace daubery {

using namespace ie;

namespace {
// These are only the starting widths. setupStatusBar copies them into Status().Widths, and
// setPanelWidth changes that copy. The loops in setupStatusBar and ResetMainCaption count to the
// same 17, so a new panel needs all three changed together.
constexpr int kPanelWidths[17] = {250, 200, 100, 100, 100, 150, 175, 100, 100, 100, 100, 100, 100, 100, 100, 100, 50};
}

namespace {
// Frame and padding around a panel's text.
constexpr int kPanelPadding = 10;
// The same gap separates neighbours in a row and one row from the next.
constexpr int kPanelGap = 2;
// Panels 14 to 16 stay empty.
constexpr std::size_t kNeverWritten = 14;

// The holder of the panels arranges them again when its width changes.
class PanelHolder : public QWidget {
 public:
  // The controls are held by reference, so they have to outlive this widget.
  PanelHolder(QWidget* parent, TStatusBarControls& controls) : QWidget(parent), controls_(controls) {}

 protected:
  // Arrange may raise the holder's minimum height and so cause another resize. That ends by
  // itself, because Arrange leaves an unchanged height alone.
  void resizeEvent(QResizeEvent* e) override {
    QWidget::resizeEvent(e);
    controls_.Arrange();
  }

 private:
  TStatusBarControls& controls_;
};
}  // namespace

// Flows the panels from left to right and starts a new row when the next one does not fit. With
// 600 pixels and short texts, the widths 250, 200 and 100 end at 554; the fourth panel would start
// at 556 and end at 656, so it opens the second row.
void TStatusBarControls::Arrange() {
  if (Panels.empty()) return;
  // All panels share one parent and are measured with the font of the first, so changing the font
  // of a single panel would upset the row height and the widths.
  QWidget* holder = Panels[0]->parentWidget();
  const QFontMetrics fm(Panels[0]->font());
  const int rowHeight = fm.height() + 6;
  // The room the status bar gives the panels; before the bar is laid out, the window's.
  const int available = std::max(holder->width() > 100 ? holder->width() : holder->window()->width() - 24, 1);
  int x = 0, y = 0;
  for (std::size_t i = 0; i < Panels.size(); ++i) {
    QLabel* l = Panels[i];
    // Panels that are never written take no room of their own.
    if (i >= kNeverWritten) {
      l->hide();
      continue;
    }
    // The set width is a minimum: a 120 pixel text in a 100 pixel panel gets 130.
    const int w = std::max(Widths[i], fm.horizontalAdvance(l->text()) + kPanelPadding);
    // The test for x > 0 keeps a panel wider than the whole row at the start of its row instead of
    // leaving an empty row above it.
    if (x > 0 && x + w > available) {
      x = 0;
      y += rowHeight + kPanelGap;
    }
    l->setGeometry(x, y, w, rowHeight);
    x += w + kPanelGap;
  }
  const int height = y + rowHeight;
  // Setting the height only when it differs stops resizeEvent and Arrange from calling each other
  // without end.
  if (holder->minimumHeight() != height) holder->setMinimumHeight(height);
}

void TForm1::setupStatusBar() {
  Status().StatusBar1 = new QStatusBar(this);
  Status().StatusBar1->setObjectName("StatusBar1");
  Status().StatusBar1->setSizeGripEnabled(true);
  setStatusBar(Status().StatusBar1);
  // The panels keep their widths, or more where a text needs it, and go on in a second row
  // where the window is too narrow for all of them.
  auto* holder = new PanelHolder(Status().StatusBar1, Status());
  // Ignored keeps the panels from forcing a minimum width on the window. The holder has no layout,
  // so its height comes from the minimum that Arrange sets.
  holder->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
  for (int i = 0; i < 17; ++i) {
    auto* l = new QLabel(holder);
    l->setObjectName(QString("StatusPanel%1").arg(i));
    l->setFrameShape(QFrame::StyledPanel);
    // File and layer names are shown literally, even when they contain something like markup.
    l->setTextFormat(Qt::PlainText);
    Status().Panels.push_back(l);
  }
  // Arrange reads a width for each visible panel, so the widths must be filled before it runs.
  Status().Widths.assign(std::begin(kPanelWidths), std::end(kPanelWidths));
  Status().Arrange();
  Status().StatusBar1->addWidget(holder, 1);
}

// An index out of range, negative ones included, makes at() throw std::out_of_range.
QString TForm1::PanelText(int i) const { return Status().Panels.at(std::size_t(i))->text(); }
int TForm1::PanelWidth(int i) const { return Status().Panels.at(std::size_t(i))->width(); }
// An unchanged text returns early, which spares a new arrangement on each mouse move. A changed
// one may need more room, so the panels are laid out again.
void TForm1::setPanel(int i, const QString& text) {
  QLabel* l = Status().Panels.at(std::size_t(i));
  if (l->text() == text) return;
  l->setText(text);
  l->setAccessibleName(text);
  Status().Arrange();
}
// Sets the minimum that Arrange works from; PanelWidth reports the width actually given, which can
// be larger.
void TForm1::setPanelWidth(int i, int width) {
  if (Status().Widths.at(std::size_t(i)) == width) return;
  Status().Widths.at(std::size_t(i)) = width;
  Status().Arrange();
}

// The field keeps the colour as passed in; only the palette gets the value resolved by ColorToRGB.
void TForm1::setColorUnderCursor(TColor c) {
  colorUnderCursor_ = c;
  const TColor rgb = ColorToRGB(c);
  QPalette pal = Props().ColorUnderCursor1->palette();
  pal.setColor(QPalette::Window, QColor(GetRValue(rgb), GetGValue(rgb), GetBValue(rgb)));
  Props().ColorUnderCursor1->setPalette(pal);
}

void TForm1::ResetMainCaption() {
  setWindowTitle(tr("Daubery"));
  for (int i = 0; i < 17; ++i) setPanel(i, QString());
}

void TForm1::updateZoomPanel(const TImageView& v) {
  QLocale locale;
  // A zoom of 1250 reads 1250.0, with the decimal sign of the user's locale but no thousands
  // separator.
  locale.setNumberOptions(QLocale::OmitGroupSeparator);
  setPanel(3, tr("Zoom: %1%").arg(locale.toString(v.Zoom(), 'f', 1)));
}

void TForm1::UpdateStatusBar() {
  ImageView = nullptr;
  TImageView* v = ActiveView();
  // Without an active view the title and the panels keep what they showed.
  if (!v) return;
  setWindowTitle(titleText(AFilename));
  const QFileInfo fi(AFilename);
  QString folder = fi.path();
  // QFileInfo::path drops the final slash, so "/a/b.png" gives "/a" and becomes "/a/", while the
  // root already ends in one.
  if (!AFilename.isEmpty() && !folder.endsWith('/')) folder += '/';
  if (AFilename.isEmpty()) folder.clear();
  QString shortFolder = folder, shortName = fi.fileName();
  const QFontMetrics fm(Status().Panels[0]->font());
  // The 10 pixels taken off equal kPanelPadding: a text cut to 240 fits the 250 pixel panel
  // without making Arrange widen it.
  ShortenTextToWidth(true, folder, fm, shortFolder, Status().Widths[0] - 10);
  ShortenTextToWidth(false, fi.fileName(), fm, shortName, Status().Widths[1] - 10);
  setPanel(0, shortFolder);
  setPanel(1, shortName);
  const TIOParams& p = v->IO().Params;
  // Four samples of 8 bits give 32 and the RGBA text; three give 24 and the RGB text.
  const int bits = p.SamplesPerPixel * p.BitsPerSample;
  setPanel(2, bits == 32 ? tr("Color: RGBA%1-bit").arg(bits) : tr("Color: RGB%1-bit").arg(bits));
  updateZoomPanel(*v);
  setPanel(4, tr("Layers: %1").arg(QString::number(v->LayersCount() - 1)));
  setPanel(5, tr("Layer: %1").arg(QString::number(v->LayersCurrent())));
  setPanel(6, tr("Layer Name: %1").arg(v->CurrentLayer() ? v->CurrentLayer()->Name : QString()));
  // DocViewMouseMove puts alpha and opacity into panels 9 and 10, so the frame texts come back
  // here.
  setPanel(9, tr("Frames: %1").arg(QString::number(Frames().ImageMView1->ImageCount())));
  // The selected index counts from zero and is shown from one; a negative index leaves the panel
  // as it is.
  if (Frames().ImageMView1->SelectedImage() >= 0)
    setPanel(10, tr("Frame: %1").arg(QString::number(Frames().ImageMView1->SelectedImage() + 1)));
  setPanel(11, tr("Width: %1").arg(IntToStrGrouped(v->IEBitmap()->Width())));
  setPanel(12, tr("Height: %1").arg(IntToStrGrouped(v->IEBitmap()->Height())));
  setPanel(13, v->IEBitmap()->Modified ? tr("Modified") : QString());
}

void TForm1::resetPixelInformation() {
  setColorUnderCursor(clBtnFace);
  Props().LabelX1->setText(tr("X:"));
  Props().LabelY1->setText(tr("Y:"));
  Props().LabelAlpha1->setText(tr("Alpha:"));
  Props().LabelOpacity1->setText(tr("Opacity:"));
  setPanel(7, QString());
  setPanel(8, QString());
}

void TForm1::DocViewMouseMove(Qt::KeyboardModifiers, int X, int Y) {
  TImageView* v = ActiveView();
  if (!v) return;
  const int cur = v->LayersCurrent();
  // The mouse position is in view coordinates and is converted for the current layer before it is
  // compared with the bitmap's size.
  const int x = v->LayerConvXScr2Bmp(cur, X);
  const int y = v->LayerConvYScr2Bmp(cur, Y);
  TIEBitmap* bmp = v->IEBitmap();
  TIELayer* layer = v->CurrentLayer();
  if (layer && layer->Kind() == ielkImage && x >= 0 && x <= bmp->Width() - 1 && y >= 0 && y <= bmp->Height() - 1) {
    // With the brush enabled no pixel values are shown; the frame is refreshed only while the
    // mouse is captured.
    if (v->BrushTool.Enabled) {
      if (v->MouseCapture()) UpdateSelectedFrame();
    } else {
      const TIEBitmap& lb = static_cast<TIEImageLayer*>(layer)->Bitmap;
      const TColor pixel = lb.GetColor(x, y);
      const int alpha = lb.Alpha(x, y);
      // Alpha 128 gives 50.2 and shows as 50 percent.
      const int opacity = int(std::lround(alpha / 255.0 * 100));
      setColorUnderCursor(ColorWithOpacity(pixel, alpha));
      // The selection test takes the unconverted view coordinates, unlike the pixel reads above.
      if (v->Selected() && v->IsPointInsideSelection(X, Y)) {
        setPanelWidth(7, 150);
        setPanelWidth(8, 150);
        setPanel(7, tr("Selected Width: %1").arg(IntToStrGrouped(v->SelectedRect().width())));
        setPanel(8, tr("Selected Height: %1").arg(IntToStrGrouped(v->SelectedRect().height())));
      } else {
        setPanelWidth(7, 125);
        setPanelWidth(8, 125);
        // Column and Row count from one while X and Y count from zero: the first pixel shows
        // Column 1 and X 0.
        setPanel(7, tr("Column: %1").arg(IntToStrGrouped(x + 1)));
        setPanel(8, tr("Row: %1").arg(IntToStrGrouped(y + 1)));
      }
      Props().LabelX1->setText(tr("X: %1").arg(IntToStrGrouped(x)));
      Props().LabelY1->setText(tr("Y: %1").arg(IntToStrGrouped(y)));
      Props().LabelAlpha1->setText(tr("Alpha: %1").arg(QString::number(alpha)));
      Props().LabelOpacity1->setText(tr("Opacity: %1").arg(QString::number(opacity)));
      setPanel(9, tr("Alpha: %1").arg(QString::number(alpha)));
      setPanel(10, tr("Opacity: %1").arg(QString::number(opacity)));
    }
  }
  if (x >= 0 && x <= bmp->Width() - 1 && y >= 0 && y <= bmp->Height() - 1) {
    // Over the image the flag is worked out again from the undo steps; outside it the stored flag
    // is only shown.
    bmp->Modified = unsavedUndoSteps(*v);
    setPanel(13, bmp->Modified ? tr("Modified") : QString());
  } else if (!v->MouseCapture()) {
    setPanel(13, bmp->Modified ? tr("Modified") : QString());
    v->viewport()->update();
  }
  UpdateCommandStates();
}

}  // namespace daubery
