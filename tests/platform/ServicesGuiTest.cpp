// The Qt services on the offscreen platform: dialogs are answered by a timer that finds the
// modal window, as a user would.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QColorDialog>
#include <QElapsedTimer>
#include <QInputDialog>
#include <QLabel>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>

#include "TestApp.h"
#include "platform/BusyCursor.h"
#include "platform/QtServices.h"

using namespace daubery;

namespace {

// Runs `answer` on the modal window once one is shown (polled from the event loop).
void whenModal(std::function<void(QWidget*)> answer) {
  // Has to be called before the service call that opens the window, because that call blocks in
  // its own event loop, where this timer then fires. If no modal window appears within 5 seconds,
  // the timer gives up without running `answer`.
  auto* timer = new QTimer;
  auto started = std::make_shared<QElapsedTimer>();
  started->start();
  QObject::connect(timer, &QTimer::timeout, [timer, answer, started] {
    QWidget* w = QApplication::activeModalWidget();
    if (!w && started->elapsed() < 5000) return;
    // Stopping first matters when `answer` itself runs events: another tick would otherwise answer
    // the window again.
    timer->stop();
    timer->deleteLater();
    if (w) answer(w);
  });
  timer->start(10);
}

// Gives a connection that is not connected, since nothing listens at this address. The services
// built with it cannot reach a real portal on the session bus of the machine running the tests.
QDBusConnection noBus() {
  return QDBusConnection::connectToBus(QStringLiteral("unix:path=/nonexistent/daubery-bus"),
                                       QStringLiteral("daubery-no-bus"));
}

class ServicesGui : public ::testing::Test {
 protected:
  void SetUp() override { test::app(); }
  QtServices services{nullptr, noBus()};
};

}  // namespace

TEST_F(ServicesGui, QuestionShowsCaptionIconAndButtonsAndReturnsTheAnswer) {
  QString title;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  std::vector<int> buttons;
  QString defaultText;
  whenModal([&](QWidget* w) {
    auto* box = qobject_cast<QMessageBox*>(w);
    ASSERT_TRUE(box);
    title = box->windowTitle();
    icon = box->icon();
    for (QAbstractButton* b : box->buttons()) buttons.push_back(box->standardButton(b));
    // The order of buttons() depends on the platform's layout. Sorted by value, Yes (0x4000), No
    // (0x10000) and Cancel (0x400000) come in the order expected below.
    std::sort(buttons.begin(), buttons.end());
    // Copied as text because the box may be gone once messageDlg() has returned.
    defaultText = box->defaultButton() ? box->defaultButton()->text() : QString();
    box->button(QMessageBox::No)->click();
  });
  const int r = services.messageDlg("The image a.png has been modified and has not been saved.  Save the image?",
                                    MsgType::mtConfirmation, mbYesNoCancel, mbNo, "Save Image");
  EXPECT_EQ(r, mrNo);
  EXPECT_EQ(title, "Save Image");
  EXPECT_EQ(icon, QMessageBox::Question);
  EXPECT_EQ(buttons, (std::vector<int>{QMessageBox::Yes, QMessageBox::No, QMessageBox::Cancel}));
  // The expected label is taken from a fresh QMessageBox, so that the style's or translation's own
  // wording of "No" matches.
  EXPECT_EQ(defaultText, QMessageBox().addButton(QMessageBox::No)->text());

  // Escape on a box with Cancel answers mrCancel; each other button its own result.
  whenModal([](QWidget* w) { QTest::keyClick(w, Qt::Key_Escape); });
  EXPECT_EQ(services.messageDlg("?", MsgType::mtConfirmation, mbYesNoCancel), mrCancel);
  whenModal([](QWidget* w) { qobject_cast<QMessageBox*>(w)->button(QMessageBox::Yes)->click(); });
  EXPECT_EQ(services.messageDlg("?", MsgType::mtConfirmation, mbYesNo), mrYes);
  whenModal([](QWidget* w) { qobject_cast<QMessageBox*>(w)->button(QMessageBox::Ok)->click(); });
  EXPECT_EQ(services.messageDlg("done", MsgType::mtInformation, mbOK), mrOk);
}

TEST_F(ServicesGui, TaskDialogCustomButtonsAndVerification) {
  TaskDialogOptions o;
  o.title = "Save Image";
  o.instruction = "Merge Layers";
  o.text = "The image contains layers.  Do you want to merge layers before saving the image?";
  o.footer = "Daubery <image editor>";
  o.commonButtons = mbYesNoCancel;
  // The number is the result reported when this button is clicked, so it has to differ from the
  // results of the common buttons.
  o.buttons = {{101, "Merge and &Save"}};
  o.verificationText = "Do not ask again";
  o.allowCancel = true;

  QString text;
  whenModal([&](QWidget* w) {
    auto* box = qobject_cast<QMessageBox*>(w);
    ASSERT_TRUE(box);
    text = box->text();
    // Ticked before the click below, which closes the box and fixes the result.
    box->checkBox()->setChecked(true);
    for (QAbstractButton* b : box->buttons())
      if (b->text() == "Merge and &Save") b->click();
  });
  TaskDialogResult r = services.taskDialog(o);
  EXPECT_EQ(r.modalResult, 101);
  EXPECT_TRUE(r.verificationChecked);
  EXPECT_TRUE(text.contains("Merge Layers"));
  EXPECT_TRUE(text.contains("Do you want to merge layers before saving the image?"));
  EXPECT_TRUE(text.contains("Daubery &lt;image editor&gt;"));  // shown as text, not markup

  whenModal([](QWidget* w) { qobject_cast<QMessageBox*>(w)->button(QMessageBox::No)->click(); });
  EXPECT_EQ(services.taskDialog(o).modalResult, mrNo);

  // Cancellation allowed without a Cancel button: Escape gives mrCancel.
  o.commonButtons = mbYesNo;
  // With just Yes and No, a plain QMessageBox takes No as its Escape button, being the only one
  // with a reject or no role. Getting mrCancel and not mrNo shows that allowCancel is honoured
  // separately.
  o.buttons.clear();
  whenModal([](QWidget* w) { QTest::keyClick(w, Qt::Key_Escape); });
  r = services.taskDialog(o);
  EXPECT_EQ(r.modalResult, mrCancel);
  // The box was ticked in the first dialog of this test; a new dialog starts unticked.
  EXPECT_FALSE(r.verificationChecked);
}

TEST_F(ServicesGui, InputQueryReturnsTextOrNothing) {
  whenModal([](QWidget* w) {
    auto* dlg = qobject_cast<QInputDialog*>(w);
    ASSERT_TRUE(dlg);
    EXPECT_EQ(dlg->textValue(), "Preset 1");
    EXPECT_EQ(dlg->labelText(), "Preset name");
    dlg->setTextValue("Warm");
    dlg->accept();
  });
  EXPECT_EQ(services.inputQuery("Add Curve", "Preset name", "Preset 1"), std::optional<QString>("Warm"));
  // Cancelling gives no value at all, which callers can tell from an empty text that was accepted.
  whenModal([](QWidget* w) { qobject_cast<QDialog*>(w)->reject(); });
  EXPECT_EQ(services.inputQuery("Add Curve", "Preset name", "Preset 1"), std::nullopt);
}

TEST_F(ServicesGui, ColorDialogKeepsTheByteOrderOfColours) {
  QColor shown;
  whenModal([&](QWidget* w) {
    auto* dlg = qobject_cast<QColorDialog*>(w);
    ASSERT_TRUE(dlg);
    shown = dlg->currentColor();
    dlg->setCurrentColor(QColor(10, 20, 30));
    dlg->accept();
  });
  // The three channels differ in both colours, so an exchange of red and blue would show: 200,
  // 100, 50 would arrive in the dialog as 50, 100, 200.
  EXPECT_EQ(services.colorDialog(ie::RGBColor(200, 100, 50)), std::optional<ie::TColor>(ie::RGBColor(10, 20, 30)));
  EXPECT_EQ(shown, QColor(200, 100, 50));

  whenModal([&](QWidget* w) {
    shown = qobject_cast<QColorDialog*>(w)->currentColor();
    qobject_cast<QDialog*>(w)->reject();
  });
  EXPECT_EQ(services.colorDialog(ie::clWindow), std::nullopt);
  // clWindow names a system colour and holds no channel values of its own, so it is resolved
  // before comparing. The dialog has to open on the resolved colour too.
  const ie::TColor window = ie::ColorToRGB(ie::clWindow);
  EXPECT_EQ(shown, QColor(ie::GetRValue(window), ie::GetGValue(window), ie::GetBValue(window)));
}

TEST_F(ServicesGui, ClipboardHoldsAnImageUntilCleared) {
  // The clipboard belongs to the whole application, so an image left by an earlier test is removed
  // first.
  services.clearClipboard();
  EXPECT_FALSE(services.clipboardHasImage());
  QImage img(5, 4, QImage::Format_RGB32);
  img.fill(QColor(1, 2, 3));
  services.setClipboardImage(img);
  EXPECT_TRUE(services.clipboardHasImage());
  const QImage back = services.clipboardImage();
  EXPECT_EQ(back.size(), QSize(5, 4));
  EXPECT_EQ(back.pixelColor(2, 2), QColor(1, 2, 3));
  services.clearClipboard();
  EXPECT_FALSE(services.clipboardHasImage());
}

TEST_F(ServicesGui, ScreenQueries) {
  const QSize s = services.screenSize();
  EXPECT_GT(s.width(), 0);
  // The available area may be smaller than the screen, for instance by a panel, but must not reach
  // outside it.
  EXPECT_TRUE(QRect(QPoint(0, 0), s).contains(services.availableGeometry()));
  const QImage desk = services.grabDesktop();
  EXPECT_EQ(desk.size(), s);
}

TEST_F(ServicesGui, ActiveWindowGrabShowsThatWindow) {
  QWidget w;
  w.setWindowTitle("grab me");
  QPalette pal = w.palette();
  pal.setColor(QPalette::Window, QColor(200, 10, 20));
  w.setPalette(pal);
  w.setAutoFillBackground(true);
  w.setGeometry(40, 30, 120, 70);
  w.show();
  w.activateWindow();
  // activateWindow() is only a request to the window system; this makes the window active for Qt
  // at once, as the grab depends on it.
  QApplication::setActiveWindow(&w);
  // Until the window has been exposed, its content may not have been painted and the pixel checks
  // would read something else.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  ASSERT_EQ(QApplication::activeWindow(), &w);

  const QImage client = services.grabActiveWindow(true);
  EXPECT_EQ(client.size(), QSize(120, 70));
  // The middle of the 120 x 70 client area, away from any edge.
  EXPECT_EQ(client.pixelColor(60, 35), QColor(200, 10, 20));
  const QImage frame = services.grabActiveWindow(false);
  // The frame adds the window's decorations, which may be absent on this platform, so the client
  // size is only a lower bound.
  EXPECT_GE(frame.width(), 120);
  EXPECT_GE(frame.height(), 70);

  // Where the window sits in the desktop picture.
  const QImage desk = services.grabDesktop();
  // setGeometry() placed the client area at (40, 30), so the pixel read below is (45, 35) in the
  // desktop picture.
  const QPoint origin = w.mapToGlobal(QPoint(0, 0));
  EXPECT_EQ(desk.pixelColor(origin + QPoint(5, 5)), QColor(200, 10, 20));
}

TEST_F(ServicesGui, PauseWaitsAndLetsQueuedWorkRun) {
  bool ran = false;
  // A queued call runs only when events are processed, so `ran` stays false unless pause() keeps
  // the event loop going.
  QMetaObject::invokeMethod(
      qApp, [&] { ran = true; }, Qt::QueuedConnection);
  QElapsedTimer t;
  t.start();
  services.pause(120);
  EXPECT_GE(t.elapsed(), 120);
  // The upper bound is generous so that a slow machine does not fail the test, but still catches a
  // pause that hangs on.
  EXPECT_LT(t.elapsed(), 2000);
  EXPECT_TRUE(ran);
}

TEST_F(ServicesGui, BusyCursorIsRestoredOnEveryExit) {
  // Override cursors form a stack shared by the application. It has to be empty here, or the
  // checks for null after each scope would prove nothing.
  ASSERT_EQ(QApplication::overrideCursor(), nullptr);
  {
    BusyCursor busy;
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
  }
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  try {
    // The exception leaves the scope by stack unwinding, so the cursor can only be restored by the
    // destructor.
    BusyCursor busy;
    throw std::runtime_error("read error");
  } catch (const std::runtime_error&) {
  }
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}
