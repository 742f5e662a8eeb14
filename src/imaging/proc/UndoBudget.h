#pragma once
// TUndoBudget: one limit of bytes for the undo and redo lists of every page together.
//
// A count limit alone does not bound memory: ten whole-image steps on a 24-megapixel photo already
// take some 190 MB, and a page may keep 99. Every TUndoStore therefore counts against a budget,
// shared by default by all stores of the process. When a snapshot would take the stores past it,
// entries are dropped, oldest first, from the page that holds the most bytes at that moment:
// the oldest undo entry of that page, or its oldest redo entry when its undo list has none left
// to give. The entry just pushed and the newest entry of the other list of the same page are
// never dropped (they are what the next Undo or Redo needs), so a single snapshot larger than the
// whole budget is still kept. Counts and captions follow, since entries leave their lists whole.
//
// The stores that share a budget are used from one thread (the window's); a store used from
// another thread takes a budget of its own.
#include <cstddef>
#include <memory>
#include <mutex>
#include <vector>

namespace ie {

class TUndoStore;

class TUndoBudget {
 public:
  explicit TUndoBudget(std::size_t bytes);
  TUndoBudget(const TUndoBudget&) = delete;
  TUndoBudget& operator=(const TUndoBudget&) = delete;

  // The budget of the process, made at first use with DefaultUndoMemoryBudget() bytes.
  static std::shared_ptr<TUndoBudget> Shared();

  std::size_t Bytes() const;
  // Sets the limit and drops what is over it at once (nothing is protected then).
  void SetBytes(std::size_t bytes);
  // What all stores of this budget hold now (TUndoStore::MemoryBytes summed).
  std::size_t UsedBytes() const;
  int StoreCount() const;

  // Called by the stores: entering and leaving, and after each push (pusher keeps its newest
  // entries).
  void Attach(TUndoStore* store);
  void Detach(TUndoStore* store);
  void Enforce(TUndoStore* pusher);

 private:
  void enforceLocked(TUndoStore* pusher);

  mutable std::recursive_mutex mutex_;
  std::size_t bytes_;
  std::vector<TUndoStore*> stores_;
};

// A quarter of the machine's physical memory (1 GB when it cannot be told).
std::size_t DefaultUndoMemoryBudget();
// The shared budget's limit.
void SetUndoMemoryBudget(std::size_t bytes);
std::size_t UndoMemoryBudget();

}  // namespace ie
