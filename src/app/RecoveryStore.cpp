#include "app/RecoveryStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QUuid>
#include <algorithm>
#include <stdexcept>

#include "layerfile/LayerFile.h"
#include "platform/IniFile.h"

namespace daubery {

using namespace ie;

namespace {

const QString kLock = QStringLiteral("session.lock");
const QString kPage = QStringLiteral("Page");

QString infoFileOf(const QString& layerFile) {
  QString s = layerFile;
  s.chop(4);  // ".lyr"
  return s + QStringLiteral(".ini");
}

}  // namespace

RecoveryStore::RecoveryStore(const QString& root) : root_(QDir::cleanPath(root)) {
  folder_ = root_ + QLatin1Char('/') + QUuid::createUuid().toString(QUuid::WithoutBraces) + QLatin1Char('/');
  if (!QDir().mkpath(folder_))
    throw std::runtime_error(QStringLiteral("Cannot make the recovery folder \"%1\".").arg(folder_).toStdString());
  lock_ = std::make_unique<QLockFile>(folder_ + kLock);
  lock_->setStaleLockTime(0);
  if (!lock_->tryLock(0))
    throw std::runtime_error(QStringLiteral("Cannot lock the recovery folder \"%1\".").arg(folder_).toStdString());
  pool_.setMaxThreadCount(1);
  pool_.setExpiryTimeout(-1);
}

RecoveryStore::~RecoveryStore() { pool_.waitForDone(); }

QString RecoveryStore::LayerFileOf(const QString& id) const { return folder_ + id + QStringLiteral(".lyr"); }

std::unique_ptr<TIELayerStack> RecoveryStore::Snapshot(const TIELayerStack& stack) {
  auto copy = std::make_unique<TIELayerStack>();
  if (const auto* bg = dynamic_cast<const TIEImageLayer*>(stack.Layer(0))) {
    TIEImageLayer* own = copy->ImageLayer(0);
    const std::uint64_t guid = own->Guid;
    *own = *bg;
    own->Guid = guid;
    own->Bitmap.Detach();
  }
  for (int i = 1; i < stack.LayersCount(); ++i) {
    std::unique_ptr<TIELayer> l = stack.Layer(i)->Clone();
    if (auto* img = dynamic_cast<TIEImageLayer*>(l.get())) img->Bitmap.Detach();
    copy->Add(std::move(l));
  }
  copy->SetLayersCurrent(std::clamp(stack.LayersCurrent(), 0, copy->LayersCount() - 1));
  return copy;
}

void RecoveryStore::Write(const QString& id, std::unique_ptr<TIELayerStack> layers, const TIOParams& params,
                          const RecoveryPageInfo& info) {
  auto& counter = pending_[id];
  if (!counter) counter = std::make_shared<std::atomic<int>>(0);
  ++*counter;
  const QString file = LayerFileOf(id);
  std::shared_ptr<TIELayerStack> stack(std::move(layers));
  pool_.start([this, file, stack, params, info, counter = counter] {
    try {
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
    --*counter;
  });
}

void RecoveryStore::Remove(const QString& id) {
  const QString file = LayerFileOf(id);
  pool_.start([file] {
    QFile::remove(infoFileOf(file));
    QFile::remove(file);
  });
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
      const IniFile ini(infoFileOf(page.layerFile));
      page.info.source = ini.ReadString(kPage, QStringLiteral("Source"), QString());
      page.info.caption = ini.ReadString(kPage, QStringLiteral("Caption"), QString());
      page.info.frameText = ini.ReadString(kPage, QStringLiteral("Frame"), QString());
      page.info.order = ini.ReadInteger(kPage, QStringLiteral("Order"), 0);
      out.push_back(page);
    }
    orphans_.emplace_back(dir, std::move(lock));
  }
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
