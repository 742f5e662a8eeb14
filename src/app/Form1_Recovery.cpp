// Crash recovery: every few seconds the window looks at its pages; a modified page that stopped
// changing is copied and written as a layer file on the recovery store's own thread, so the
// window never waits for the disk. Saving, closing or dropping a page removes its copy, a normal
// end removes them all, and after a crash or a kill the next start offers to restore them.
#include <QDateTime>
#include <QFileInfo>
#include <QTabWidget>
#include <QTimer>
#include <QUuid>
#include <cstdio>
#include <set>

#include "app/Form1.h"
#include "app/Form1BottomBar.h"
#include "app/Form1Documents.h"
#include "app/Form1Frames.h"
#include "app/RecoveryStore.h"
#include "layerfile/LayerFile.h"
#include "platform/BusyCursor.h"
#include "platform/Services.h"
#include "widgets/ImageMView.h"
#include "widgets/ImageView.h"
#include "widgets/controls/ToggleSwitch.h"

namespace daubery {

using namespace ie;

namespace {

// How often the pages are looked at, and how long a page that keeps changing (a long brush
// stroke) may go without a copy.
constexpr int kPollMs = 2000;
constexpr qint64 kLongestWaitMs = 10000;

const char* const kIdProperty = "recoveryId";
const char* const kListenerProperty = "recoveryListener";

// The page's name in the recovery folder, given on first sight together with a listener for its
// changes; *isNew tells that it was given now.
QString recoveryIdOf(QWidget* sheet, TImageView& v, bool* isNew) {
  QString id = sheet->property(kIdProperty).toString();
  if (!id.isEmpty()) return id;
  id = QUuid::createUuid().toString(QUuid::WithoutBraces);
  sheet->setProperty(kIdProperty, id);
  sheet->setProperty(kListenerProperty, v.LayersStack().RegisterDirtyListener());
  if (isNew) *isNew = true;
  return id;
}

}  // namespace

struct RecoveryState {
  std::unique_ptr<RecoveryStore> store;
  QTimer timer;
  struct Page {
    bool pending = false;  // changed since its copy was written
    qint64 firstChange = 0;
    bool written = false;  // a copy is on disk (or queued)
    bool saved = false;    // written to its file and not changed since
  };
  std::map<QString, Page> pages;
};

void TForm1::setupRecovery() {
  auto state = std::make_shared<RecoveryState>();
  try {
    state->store = std::make_unique<RecoveryStore>(services_.stateFolder() + "Velmora/Daubery/Recovery");
  } catch (const std::exception& e) {
    // The program works without it; only a crash would lose more.
    std::fprintf(stderr, "Crash recovery is off: %s\n", e.what());
    return;
  }
  recovery_ = state;
  state->timer.setInterval(kPollMs);
  connect(&state->timer, &QTimer::timeout, this, [this] { recoveryPoll(false); });
  state->timer.start();
  // Asked once the window is on the screen.
  QTimer::singleShot(0, this, [this] {
    try {
      OfferRecovery();
    } catch (const std::exception& e) {
      services_.showException(QString::fromUtf8(e.what()));
    }
  });
}

QString TForm1::RecoveryFolder() const { return recovery_ ? recovery_->store->SessionFolder() : QString(); }

void TForm1::recoveryPoll(bool now) {
  if (!recovery_) return;
  RecoveryState& st = *recovery_;
  RecoveryStore& store = *st.store;
  const qint64 t = QDateTime::currentMSecsSinceEpoch();
  std::set<QString> seen;
  for (int i = 0; i < PageCount(); ++i) {
    QWidget* sheet = Docs().PageControl1->widget(i);
    TImageView* v = ViewOfPage(i);
    if (!sheet || !v) continue;
    bool dirty = false;
    const QString id = recoveryIdOf(sheet, *v, &dirty);
    seen.insert(id);
    dirty = !v->LayersStack().TakeDirty(sheet->property(kListenerProperty).toInt()).isEmpty() || dirty;
    RecoveryState::Page& p = st.pages[id];
    if (dirty) p.saved = false;
    // Some commands leave the modified mark to the next mouse move: a page with something to
    // undo has changes too.
    const bool unsaved = pageModified(i) || v->Proc().CanUndo();
    if (!unsaved || p.saved) {
      // Saved, or nothing to lose: no copy.
      if (p.written) store.Remove(id);
      p.written = false;
      p.pending = false;
      continue;
    }
    if (dirty || !p.written) {
      if (!p.pending) p.firstChange = t;
      p.pending = true;
    }
    // A copy is made once the page has been quiet since the last look, or has waited too long.
    const bool quiet = !dirty || t - p.firstChange >= kLongestWaitMs;
    if (!p.pending || (!now && !quiet) || store.Busy(id)) continue;
    RecoveryPageInfo info;
    info.source = v->IO().Params.FileName;
    info.caption = Docs().PageControl1->tabText(i);
    info.frameText = i < Frames().ImageMView1->ImageCount() ? Frames().ImageMView1->ImageBottomText(i) : QString();
    info.order = i;
    store.Write(id, RecoverySnapshot::Take(v->LayersStack()), v->IO().Params, info);
    p.pending = false;
    p.written = true;
  }
  // Pages that were closed.
  for (auto it = st.pages.begin(); it != st.pages.end();) {
    if (seen.count(it->first)) {
      ++it;
      continue;
    }
    if (it->second.written) store.Remove(it->first);
    it = st.pages.erase(it);
  }
}

void TForm1::recoveryPageSaved(TImageView& v) {
  if (!recovery_) return;
  for (int i = 0; i < PageCount(); ++i) {
    if (ViewOfPage(i) != &v) continue;
    QWidget* sheet = Docs().PageControl1->widget(i);
    const QString id = recoveryIdOf(sheet, v, nullptr);
    // Changes up to now are in the file.
    v.LayersStack().TakeDirty(sheet->property(kListenerProperty).toInt());
    RecoveryState::Page& p = recovery_->pages[id];
    if (p.written) recovery_->store->Remove(id);
    p = RecoveryState::Page();
    p.saved = true;
    return;
  }
}

void TForm1::SaveRecoveryNow() {
  if (!recovery_) return;
  recoveryPoll(true);
  recovery_->store->WaitForWrites();
}

void TForm1::endRecovery() {
  if (!recovery_) return;
  recovery_->timer.stop();
  recovery_->store->DiscardAll();
  recovery_.reset();
}

void TForm1::OfferRecovery() {
  if (!recovery_) return;
  RecoveryStore& store = *recovery_->store;
  const std::vector<RecoveredPage> found = store.FindOrphans();
  if (found.empty()) {
    store.DropOrphans();  // folders of crashed sessions that held nothing unsaved
    return;
  }
  const QString text =
      found.size() == 1
          ? tr("Daubery did not close normally last time and kept 1 unsaved image.  Restore it?")
          : tr("Daubery did not close normally last time and kept %1 unsaved images.  Restore them?").arg(found.size());
  if (services_.messageDlg(text, MsgType::mtConfirmation, mbYesNo, mbYes) == mrYes) {
    BusyCursor busy;
    for (const RecoveredPage& page : found) restoreRecoveredPage(page);
    // The restored pages are this session's now: their copies are written again from here.
    recoveryPoll(true);
    store.WaitForWrites();
  }
  store.DropOrphans();
}

void TForm1::restoreRecoveredPage(const RecoveredPage& page) {
  NewDocumentPage();
  TImageView* v = ImageView;
  if (!v) return;
  TIOParams params;
  try {
    if (!LoadFromFileIEN(page.layerFile, v->LayersStack(), params)) params = TIOParams();
  } catch (const std::exception&) {
    // A copy cut short by the crash: what was read stays.
  }
  params.FileName = page.info.source;
  v->IO().Params = params;
  v->Proc().ClearAllUndoRedo();
  // One undo step keeps the page marked modified when the user switches to it: it holds work
  // that is in no file.
  v->Proc().SaveUndo(tr("Restore 1"));
  v->Update();
  TIOParams frameParams = params;
  const TIEBitmap merged = v->LayersStack().Merged();
  frameParams.Width = merged.Width();
  frameParams.Height = merged.Height();
  const int k = Frames().ImageMView1->AppendImage(merged, frameParams);
  Frames().ImageMView1->SetSelectedImage(k);
  UpdateSelectedFrameText();
  if (!page.info.frameText.isEmpty() && Frames().ImageMView1->ImageBottomText(k).isEmpty())
    Frames().ImageMView1->SetImageBottomText(k, page.info.frameText);
  UpdatePageCaptions();
  if (Docs().PageControl1->tabText(k).trimmed().isEmpty() || page.info.source.isEmpty())
    Docs().PageControl1->setTabText(k, page.info.caption);
  v->IEBitmap()->Modified = true;
  if (Bar().Fit1->State() == tssOn)
    v->Fit(true);
  else
    v->SetZoom(100);
  UpdateUndo();
  UpdateStatusBar();
  UpdateCommandStates();
}

}  // namespace daubery
