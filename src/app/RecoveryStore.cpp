/*
 * Keeps copies of pages on disk so that they can be offered again after a crash.
 * RecoverySnapshot::Take copies a layer stack on the caller's thread; Write hands the copy to a
 * pool with one thread, where Build makes a stack of it again to be saved as a layer file with an
 * .ini beside it. A store holds a lock in its own randomly named folder, and FindOrphans takes
 * over the folders whose lock it can get. The map of pending counters has no mutex, so Write,
 * Remove, Busy and DiscardAll belong on one thread.
 */
#include "app/RecoveryStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QUuid>
#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "imaging/core/Parallel.h"
#include "layerfile/LayerFile.h"
#include "platform/IniFile.h"

namespace daubery {

using namespace ie;

namespace {

const QString kLock = QStringLiteral("session.lock");
const QString kPage = QStringLiteral("Page");

QString infoFileOf(const QString& layerFile) {
  QString s = layerFile;
  // Needs a path with a four-character extension, as LayerFileOf and the *.lyr filter give:
  // "abc.lyr" becomes "abc.ini".
  s.chop(4);  // ".lyr"
  return s + QStringLiteral(".ini");
}

}  // namespace

RecoveryStore::RecoveryStore(const QString& root) : root_(QDir::cleanPath(root)) {
  // The trailing slash matters: file names are appended directly, and FindOrphans compares whole
  // folder strings with it.
  folder_ = root_ + QLatin1Char('/') + QUuid::createUuid().toString(QUuid::WithoutBraces) + QLatin1Char('/');
  if (!QDir().mkpath(folder_))
    throw std::runtime_error(QStringLiteral("Cannot make the recovery folder \"%1\".").arg(folder_).toStdString());
  lock_ = std::make_unique<QLockFile>(folder_ + kLock);
  // 0 switches off staleness by age, 30 seconds by default, so a long-running session is not taken
  // for dead; a lock whose process is gone still counts as stale.
  lock_->setStaleLockTime(0);
  if (!lock_->tryLock(0))
    throw std::runtime_error(QStringLiteral("Cannot lock the recovery folder \"%1\".").arg(folder_).toStdString());
  // One thread keeps a page's writes and removal in queue order.
  pool_.setMaxThreadCount(1);
  pool_.setExpiryTimeout(-1);
}

// Queued jobs use errorMutex_ and lastError_, which are declared after pool_ and so destroyed
// before the pool's own destructor would wait.
RecoveryStore::~RecoveryStore() { pool_.waitForDone(); }

QString RecoveryStore::LayerFileOf(const QString& id) const { return folder_ + id + QStringLiteral(".lyr"); }

std::unique_ptr<RecoverySnapshot::Pixels> RecoverySnapshot::copyPixels(const TIEBitmap& b) {
  auto p = std::make_unique<Pixels>();
  p->width = b.Width();
  p->height = b.Height();
  p->format = b.PixelFormat();
  p->palette = b.Palette();
  p->modified = b.Modified;
  p->full = b.Full;
  p->size = b.DataSize();
  if (p->size > 0) {
    // Into memory nobody has touched yet, on all cores: the first touch of fresh pages is most
    // of what a copy costs.
    p->data.reset(new std::uint8_t[p->size]);
    const std::uint8_t* src = b.Data();
    std::uint8_t* dst = p->data.get();
    constexpr std::size_t kChunk = 1 << 20;
    // Rounds up: 2.5 MiB gives 3 chunks, and the min below cuts the last one to 0.5 MiB.
    const int chunks = int((p->size + kChunk - 1) / kChunk);
    const std::size_t total = p->size;
    ParallelFor(
        0, chunks,
        [&](int from, int to) {
          const std::size_t a = std::size_t(from) * kChunk;
          const std::size_t e = std::min(total, std::size_t(to) * kChunk);
          std::memcpy(dst + a, src + a, e - a);
        },
        1);
  }
  if (b.HasAlphaChannel()) p->alpha = copyPixels(*b.AlphaChannelPtr());
  return p;
}

TIEBitmap RecoverySnapshot::makeBitmap(Pixels& p) {
  TIEBitmap b(p.width, p.height, p.format);
  if (b.DataSize() != p.size) throw std::runtime_error("The page changed its size while it was copied.");
  if (p.size > 0) std::memcpy(b.Data(), p.data.get(), p.size);
  // Frees the copy early, so that a layer's pixels exist twice only briefly.
  p.data.reset();
  b.Palette() = p.palette;
  if (p.alpha) {
    TIEBitmap a = makeBitmap(*p.alpha);
    TIEBitmap* own = b.AlphaChannel();
    if (own->DataSize() != a.DataSize()) throw std::runtime_error("The page's transparency does not fit its size.");
    std::memcpy(own->Data(), a.Data(), a.DataSize());
  }
  b.Modified = p.modified;
  b.Full = p.full;
  return b;
}

RecoverySnapshot RecoverySnapshot::Take(TIELayerStack& stack) {
  RecoverySnapshot s;
  s.current_ = stack.LayersCurrent();
  for (int i = 0; i < stack.LayersCount(); ++i) {
    TIELayer* layer = stack.Layer(i);
    auto* image = dynamic_cast<TIEImageLayer*>(layer);
    if (!image) {
      s.layers_.push_back(layer->Clone());
      s.pixels_.push_back(nullptr);
      continue;
    }
    s.pixels_.push_back(copyPixels(image->Bitmap));
    // The layer's other properties, cloned with its bitmap set aside so that its pixels are not
    // copied a second time on this thread.
    TIEBitmap aside = std::move(image->Bitmap);
    // Gives Clone an empty bitmap to copy; PutBack restores the real one at the end of the pass,
    // even if Clone throws.
    image->Bitmap = TIEBitmap();
    struct PutBack {
      TIEImageLayer* layer;
      TIEBitmap* bitmap;
      ~PutBack() { layer->Bitmap = std::move(*bitmap); }
    } putBack{image, &aside};
    s.layers_.push_back(layer->Clone());
  }
  return s;
}

std::size_t RecoverySnapshot::Bytes() const {
  std::size_t n = 0;
  for (const auto& p : pixels_)
    if (p) n += p->size + (p->alpha ? p->alpha->size : 0);
  return n;
}

// Works once, since layers and buffers are moved out or freed on the way.
std::unique_ptr<TIELayerStack> RecoverySnapshot::Build() {
  auto stack = std::make_unique<TIELayerStack>();
  for (std::size_t i = 0; i < layers_.size(); ++i) {
    std::unique_ptr<TIELayer> layer = std::move(layers_[i]);
    if (auto* image = dynamic_cast<TIEImageLayer*>(layer.get()); image && pixels_[i])
      image->Bitmap = makeBitmap(*pixels_[i]);
    pixels_[i].reset();
    // The new stack is expected to hold an image layer at index 0 already; it takes over an image
    // layer copied first but keeps its own Guid.
    if (i == 0) {
      if (auto* bg = dynamic_cast<TIEImageLayer*>(layer.get())) {
        TIEImageLayer* own = stack->ImageLayer(0);
        const std::uint64_t guid = own->Guid;
        *own = std::move(*bg);
        own->Guid = guid;
      }
    } else {
      stack->Add(std::move(layer));
    }
  }
  // A remembered index of 5 with 3 layers built becomes 2.
  stack->SetLayersCurrent(std::clamp(current_, 0, stack->LayersCount() - 1));
  return stack;
}

void RecoveryStore::Write(const QString& id, RecoverySnapshot snapshot, const TIOParams& params,
                          const RecoveryPageInfo& info) {
  auto& counter = pending_[id];
  if (!counter) counter = std::make_shared<std::atomic<int>>(0);
  // Counted before queuing, so Busy also covers a write that still waits.
  ++*counter;
  const QString file = LayerFileOf(id);
  auto snap = std::make_shared<RecoverySnapshot>(std::move(snapshot));
  pool_.start([this, file, snap, params, info, counter = counter] {
    try {
      std::unique_ptr<TIELayerStack> stack = snap->Build();
      TIOParams p = params;
      SaveToFileIEN(file, *stack, p);
      IniFile ini(infoFileOf(file));
      ini.WriteString(kPage, QStringLiteral("Source"), info.source);
      ini.WriteString(kPage, QStringLiteral("Caption"), info.caption);
      ini.WriteString(kPage, QStringLiteral("Frame"), info.frameText);
      ini.WriteInteger(kPage, QStringLiteral("Order"), info.order);
      ini.UpdateFile();
    } catch (const std::exception& e) {
      const QMutexLocker locker(&errorMutex_);
      lastError_ = QString::fromUtf8(e.what());
    }
    // Also reached after a caught failure, so Busy does not stay true.
    --*counter;
  });
}

void RecoveryStore::Remove(const QString& id) {
  const QString file = LayerFileOf(id);
  pool_.start([file] {
    QFile::remove(infoFileOf(file));
    QFile::remove(file);
  });
  // A write still in the queue keeps its counter alive through its own shared pointer, but Busy
  // answers false until the next Write.
  pending_.erase(id);
}

bool RecoveryStore::Busy(const QString& id) const {
  auto it = pending_.find(id);
  return it != pending_.end() && *it->second > 0;
}

void RecoveryStore::WaitForWrites() { pool_.waitForDone(); }

QString RecoveryStore::LastError() const {
  const QMutexLocker locker(&errorMutex_);
  return lastError_;
}

void RecoveryStore::DiscardAll() {
  pool_.waitForDone();
  pending_.clear();
  // Unlocked first because Windows does not delete a file that is open.
  lock_->unlock();
  QDir(folder_).removeRecursively();
}

std::vector<RecoveredPage> RecoveryStore::FindOrphans() {
  std::vector<RecoveredPage> out;
  const QDir root(root_);
  for (const QString& name : root.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
    const QString dir = root.filePath(name) + QLatin1Char('/');
    if (dir == folder_) continue;
    if (std::any_of(orphans_.begin(), orphans_.end(), [&](const auto& o) { return o.first == dir; })) continue;
    // A session that still runs holds its lock; a dead one's lock is stale and can be taken.
    auto lock = std::make_unique<QLockFile>(dir + kLock);
    lock->setStaleLockTime(0);
    if (!lock->tryLock(0)) continue;
    const QDir d(dir);
    for (const QString& f : d.entryList({QStringLiteral("*.lyr")}, QDir::Files, QDir::Name)) {
      RecoveredPage page;
      page.layerFile = d.filePath(f);
      // The .ini is written after the layer file, so it may be missing; the defaults passed below
      // then apply: empty texts and order 0.
      const IniFile ini(infoFileOf(page.layerFile));
      page.info.source = ini.ReadString(kPage, QStringLiteral("Source"), QString());
      page.info.caption = ini.ReadString(kPage, QStringLiteral("Caption"), QString());
      page.info.frameText = ini.ReadString(kPage, QStringLiteral("Frame"), QString());
      page.info.order = ini.ReadInteger(kPage, QStringLiteral("Order"), 0);
      out.push_back(page);
    }
    orphans_.emplace_back(dir, std::move(lock));
  }
  // Pages of equal order keep folder and file name order, so sessions may interleave: 0, 1 and 0,
  // 1 become 0, 0, 1, 1.
  std::stable_sort(out.begin(), out.end(),
                   [](const RecoveredPage& a, const RecoveredPage& b) { return a.info.order < b.info.order; });
  return out;
}

void RecoveryStore::DropOrphans() {
  for (auto& [dir, lock] : orphans_) {
    lock->unlock();
    QDir(dir).removeRecursively();
  }
  orphans_.clear();
}

}  // namespace daubery
