/*
 * Holds several undo stores to one common limit of bytes by dropping their oldest entries. The
 * stores enter and leave through Attach and Detach; the list keeps bare pointers, so a store must
 * leave before it is destroyed. Enforce and SetBytes both end in enforceLocked, which measures the
 * stores afresh. The mutex guards the limit and the list, not the contents of the stores.
 */
#include "imaging/proc/UndoBudget.h"

#include <unistd.h>

#include <algorithm>

#include "imaging/proc/UndoStore.h"

namespace ie {

TUndoBudget::TUndoBudget(std::size_t bytes) : bytes_(bytes) {}

std::shared_ptr<TUndoBudget> TUndoBudget::Shared() {
  static const std::shared_ptr<TUndoBudget> shared = std::make_shared<TUndoBudget>(DefaultUndoMemoryBudget());
  return shared;
}

std::size_t TUndoBudget::Bytes() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return bytes_;
}

void TUndoBudget::SetBytes(std::size_t bytes) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  bytes_ = bytes;
  enforceLocked(nullptr);
}

std::size_t TUndoBudget::UsedBytes() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  std::size_t used = 0;
  for (const TUndoStore* s : stores_) used += s->MemoryBytes();
  return used;
}

int TUndoBudget::StoreCount() const {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  return int(stores_.size());
}

void TUndoBudget::Attach(TUndoStore* store) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  stores_.push_back(store);
}

void TUndoBudget::Detach(TUndoStore* store) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  stores_.erase(std::remove(stores_.begin(), stores_.end(), store), stores_.end());
}

void TUndoBudget::Enforce(TUndoStore* pusher) {
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  enforceLocked(pusher);
}

void TUndoBudget::enforceLocked(TUndoStore* pusher) {
  struct Holding {
    TUndoStore* store;
    std::size_t bytes;
  };
  std::vector<Holding> held;
  held.reserve(stores_.size());
  std::size_t used = 0;
  for (TUndoStore* s : stores_) {
    held.push_back({s, s->MemoryBytes()});
    used += held.back().bytes;
  }
  while (used > bytes_) {
    // The page holding the most bytes gives first; a page with nothing left to give is passed.
    std::sort(held.begin(), held.end(), [](const Holding& a, const Holding& b) { return a.bytes > b.bytes; });
    bool dropped = false;
    for (Holding& h : held) {
      if (!h.store->DropOldest(h.store == pusher)) continue;
      // Measured again because entries share tiles, so a drop may free less than the entry's size.
      // Subtracting first cannot wrap, as used includes h.bytes.
      const std::size_t now = h.store->MemoryBytes();
      used = used - h.bytes + now;
      h.bytes = now;
      dropped = true;
      break;
    }
    // No store can give more, so the total stays over the limit; without this the loop would not
    // end.
    if (!dropped) return;
  }
}

std::size_t DefaultUndoMemoryBudget() {
  const long pages = sysconf(_SC_PHYS_PAGES);
  const long pageSize = sysconf(_SC_PAGE_SIZE);
  // sysconf returns -1 when it cannot tell a value.
  if (pages <= 0 || pageSize <= 0) return std::size_t(1) << 30;
  return std::size_t(pages) * std::size_t(pageSize) / 4;
}

void SetUndoMemoryBudget(std::size_t bytes) { TUndoBudget::Shared()->SetBytes(bytes); }

std::size_t UndoMemoryBudget() { return TUndoBudget::Shared()->Bytes(); }

}  // namespace ie
