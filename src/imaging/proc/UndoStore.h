#pragma once
// TUndoStore: the undo and redo lists of one image processor.
//
// Each entry is a snapshot of a whole bitmap (size, format, palette, pixels with their row padding,
// alpha channel, the Modified and Full flags) together with the state of what else it restores
// (TUndoEntryState: the identity of the layer it was taken from, that layer's placement, the page's
// depth) and a caption. Memory grows with what changed between snapshots, not with the number of
// steps times the image size:
//  - every plane of a snapshot (the pixels, and the alpha channel when there is one) is cut into
//    tiles of a band of rows by a run of bytes of each row;
//  - a tile whose bytes already exist anywhere in the store (in either list, or earlier in the same
//    snapshot) is shared, with a reference count, instead of being stored again;
//  - when a snapshot brings few new tiles, each may be kept as its byte difference from the tile
//    that was at its place before, which packs to little when the edit covered the tile in part;
//  - new tiles are compressed (LZ4, or raw deflate on request), on all cores; a tile that does
//    not shrink is kept as it is.
// A restored bitmap is bit-identical to the one that was pushed.
//
// Every store counts against a byte budget (TUndoBudget, UndoBudget.h) that it shares with the
// stores of the other pages; see there for what is dropped when a snapshot would exceed it.
//
// The store is used from one thread; it runs its own work on all cores inside each call.
#include <QString>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "imaging/core/Bitmap.h"

namespace ie {

// How the store packs the tiles it keeps. Every snapshot unpacks the held tiles it is compared
// with, so the packing sets the cost of every later snapshot too, not only of the one that packs.
enum class TUndoCompression : std::uint8_t {
  Lz4,      // default: fastest to pack and unpack, so each snapshot costs a few passes over memory
  Deflate,  // fast level: smaller on noisy photos, but snapshots of large images take ~4x longer
  Auto,     // deflate for snapshots that bring few new tiles, LZ4 for those that are mostly new
};

// Shape of a tile: rows x bytes of each row. The last band and the last column of a plane are
// smaller when the plane does not divide evenly.
struct TUndoTileShape {
  int rows = 64;
  int rowBytes = 256;
};

class TIELayer;

// Where a layer was: its identity, placement, displayed size and rotation.
struct TUndoPlacement {
  std::uint64_t Layer = 0;
  int PosX = 0, PosY = 0, Width = 0, Height = 0;
  bool SizeSet = false;  // see TUndoEntryState
  double Rotate = 0;
  friend bool operator==(const TUndoPlacement&, const TUndoPlacement&) = default;
};

// What an entry restores besides the bitmap; the store keeps it as it was given.
struct TUndoEntryState {
  TUndoEntryState(std::uint64_t layer = 0) : Layer(layer) {}

  // Identity (Guid) of the layer the bitmap was taken from; 0 = none.
  std::uint64_t Layer = 0;
  // The layer's placement and displayed size. SizeSet: the size was set explicitly (the layer
  // may show its bitmap stretched); otherwise the layer shows its bitmap 1:1.
  bool HasPlacement = false;
  int PosX = 0, PosY = 0, Width = 0, Height = 0;
  bool SizeSet = false;
  double Rotate = 0;  // degrees, with the placement
  // A copy of a layer that keeps no bitmap of its own (shape, line, polyline, text, angle): what
  // it was, restored as a whole (its bitmap in the entry is empty).
  std::shared_ptr<const TIELayer> Content;
  // Further layers whose placement the entry restores (a multiple selection moved together).
  std::vector<TUndoPlacement> Others;
  // The page's depth parameters; 0 = not recorded.
  int BitsPerSample = 0, SamplesPerPixel = 0;

  friend bool operator==(const TUndoEntryState&, const TUndoEntryState&) = default;
};

class TUndoBudget;

class TUndoStore {
 public:
  static constexpr int kDefaultLimit = 99;

  // Throws std::invalid_argument when the tile shape has a side below 1. The store counts against
  // budget (the process-wide one when none is given).
  explicit TUndoStore(TUndoTileShape shape = {}, std::shared_ptr<TUndoBudget> budget = nullptr);
  ~TUndoStore();
  TUndoStore(const TUndoStore&) = delete;
  TUndoStore& operator=(const TUndoStore&) = delete;

  // Snapshots bmp, with state, as the newest entry of a list. PushUndo drops the oldest undo
  // entries beyond Limit() and leaves the redo list alone; PushRedo does the same for the redo
  // list. With a limit of 0 nothing is kept. Then the budget is kept (see TUndoBudget): the newest
  // entry of each of this store's lists is never dropped for it.
  void PushUndo(const TIEBitmap& bmp, const TUndoEntryState& state, const QString& caption);
  void PushRedo(const TIEBitmap& bmp, const TUndoEntryState& state, const QString& caption);

  // Removes the newest entry of a list and restores it into out (replaced as a whole), with its
  // state and caption. Returns false, and leaves the arguments alone, when the list is empty.
  // When out already has the entry's size and format its memory is reused: restoring into the
  // layer's own bitmap, after pushing its state onto the other list, is the fast way.
  // When restoring fails (out of memory) the entry stays in the list and the exception propagates.
  bool PopUndo(TIEBitmap& out, TUndoEntryState& state, QString& caption);
  bool PopRedo(TIEBitmap& out, TUndoEntryState& state, QString& caption);

  // Removes the newest entry of a list without restoring it; false when the list is empty.
  bool DropUndo();
  bool DropRedo();

  void ClearUndo();
  void ClearRedo();
  // Removes every entry (of both lists) taken from layer `layer`; returns how many.
  int DropLayer(std::uint64_t layer);
  // Removes the oldest entry of the undo list, or of the redo list when the undo list has none;
  // with keepNewest the newest entry of each list stays. False when nothing was removed.
  bool DropOldest(bool keepNewest);

  int UndoCount() const;
  int RedoCount() const;
  // Entry i of a list, 0 = newest. Captions are "", layers 0 and states empty when i is out of
  // range.
  QString UndoCaption(int i) const;
  QString RedoCaption(int i) const;
  std::uint64_t UndoLayer(int i) const;
  std::uint64_t RedoLayer(int i) const;
  TUndoEntryState UndoState(int i) const;
  TUndoEntryState RedoState(int i) const;
  // A number no other entry of any store had or will have, given when entry i was pushed; 0 when
  // i is out of range. The newest undo entry's tells whether a document is where it was.
  std::uint64_t UndoSerial(int i) const;

  // At most n entries per list (default 99). Lowering the limit drops the oldest entries at once.
  // Throws std::invalid_argument for a negative n.
  void SetLimit(int n);
  int Limit() const;

  // How new tiles are packed from now on; tiles already held stay as they are.
  void SetCompression(TUndoCompression c);
  TUndoCompression Compression() const;
  TUndoTileShape TileShape() const;

  // Every byte the store holds: entries, shared tiles (counted once) and the bookkeeping of the
  // tile index, heap block overhead included.
  std::size_t MemoryBytes() const;
  // What undo entry i (0 = newest) holds on its own: its bookkeeping and the tiles that no other
  // entry references. 0 when i is out of range.
  std::size_t EntryBytes(int i) const;
  std::size_t RedoEntryBytes(int i) const;
  // Number of distinct tiles held (both lists).
  std::size_t TileCount() const;
  // The budget this store counts against.
  TUndoBudget& Budget() const;

  // Tests only: keep just the low `bits` bits (1..128) of each tile's hash, so that different
  // tiles meet under the same hash the way they would by rare chance.
  void SetHashBitsForTesting(int bits);

 private:
  struct Impl;
  std::unique_ptr<Impl> d_;
};

}  // namespace ie
