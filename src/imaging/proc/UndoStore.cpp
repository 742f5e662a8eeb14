#include "imaging/proc/UndoStore.h"

#include <libdeflate.h>
#include <lz4.h>

#include "imaging/proc/UndoBudget.h"
#define XXH_INLINE_ALL
#include <xxhash.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <deque>
#include <exception>
#include <functional>
#include <limits>
#include <mutex>
#include <new>
#include <stdexcept>
#include <unordered_map>
#include <utility>
#include <vector>

#include "imaging/core/Parallel.h"

namespace ie {

namespace {

// What a heap block of n bytes really takes with the C library's allocator: an 8-byte header,
// 16-byte granularity and a 32-byte minimum. Used so that MemoryBytes() tells what the process pays.
std::size_t heapBytes(std::size_t n) {
  if (n == 0) return 0;
  return std::max<std::size_t>(32, (n + 8 + 15) & ~std::size_t(15));
}

enum class Packing : std::uint8_t { Raw, Lz4, Deflate };

struct Hash128 {
  std::uint64_t lo = 0, hi = 0;
  friend bool operator==(const Hash128&, const Hash128&) = default;
};

struct Hash128Hasher {
  std::size_t operator()(const Hash128& h) const noexcept { return std::size_t(h.lo); }
};

// One tile's bytes, packed, shared by every entry that lists it. A tile with a base holds only its
// difference from the base, byte by byte modulo 256 (a tile that changed in a small part, or by a
// constant amount, differs from its earlier state mostly by zeros or by one value, which packs to
// almost nothing); the base is a tile without a base of its own, so unpacking takes at most two
// steps.
struct Tile {
  Hash128 hash;  // of the unpacked bytes, also for a tile with a base
  std::uint32_t rawSize = 0;
  std::uint32_t packedSize = 0;
  Packing packing = Packing::Raw;
  bool pooled = false;   // listed in the tile index under its hash
  int refs = 0;          // references of entries (an entry may list a tile more than once) and of tiles based on it
  Tile* base = nullptr;  // holds a reference on it
  std::unique_ptr<std::uint8_t[]> data;

  std::size_t Bytes() const { return heapBytes(sizeof(Tile)) + heapBytes(packedSize); }
};

// Scratch space of one thread of a parallel loop.
struct Worker {
  std::vector<std::uint8_t> raw, unpacked, packed, delta;
  libdeflate_compressor* deflater = nullptr;
  libdeflate_decompressor* inflater = nullptr;

  Worker() = default;
  Worker(const Worker&) = delete;
  Worker& operator=(const Worker&) = delete;
  ~Worker() {
    if (deflater) libdeflate_free_compressor(deflater);
    if (inflater) libdeflate_free_decompressor(inflater);
  }
  libdeflate_compressor* Deflater() {
    if (!deflater && !(deflater = libdeflate_alloc_compressor(1))) throw std::bad_alloc();
    return deflater;
  }
  libdeflate_decompressor* Inflater() {
    if (!inflater && !(inflater = libdeflate_alloc_decompressor())) throw std::bad_alloc();
    return inflater;
  }
};

// Scratch space of the running thread, kept between loops (the pool's threads live as long as the
// process).
Worker& threadWorker() {
  thread_local Worker w;
  return w;
}

// Runs fn(i, worker) for i in [0, n) on the engine's pool in chunks of a few items; small loops
// run on the calling thread alone. The first exception of any chunk is rethrown here.
template <class Fn>
void parallelFor(std::size_t n, Fn&& fn) {
  constexpr int kChunk = 8;
  if (n > std::size_t(std::numeric_limits<int>::max())) throw std::length_error("The undo step is too large");
  if (n < 4 * std::size_t(kChunk)) {
    Worker& w = threadWorker();
    for (std::size_t i = 0; i < n; ++i) fn(i, w);
    return;
  }
  ParallelFor(
      0, int(n),
      [&](int b, int e) {
        Worker& w = threadWorker();
        for (int i = b; i < e; ++i) fn(std::size_t(i), w);
      },
      kChunk);
}

[[noreturn]] void damaged() { throw std::runtime_error("The undo data is damaged"); }

// Unpacks the bytes a tile stores into dst (rawSize bytes), not adding its base.
void unpackStored(const Tile& t, std::uint8_t* dst, Worker& w) {
  switch (t.packing) {
    case Packing::Raw:
      std::memcpy(dst, t.data.get(), t.rawSize);
      return;
    case Packing::Lz4:
      if (LZ4_decompress_safe(reinterpret_cast<const char*>(t.data.get()), reinterpret_cast<char*>(dst),
                              int(t.packedSize), int(t.rawSize)) != int(t.rawSize))
        damaged();
      return;
    case Packing::Deflate: {
      std::size_t got = 0;
      if (libdeflate_deflate_decompress(w.Inflater(), t.data.get(), t.packedSize, dst, t.rawSize, &got) !=
              LIBDEFLATE_SUCCESS ||
          got != t.rawSize)
        damaged();
      return;
    }
  }
  damaged();
}

// Unpacks a tile's bytes into dst (rawSize bytes).
void unpackTile(const Tile& t, std::uint8_t* dst, Worker& w) {
  if (!t.base) {
    unpackStored(t, dst, w);
    return;
  }
  if (t.base->rawSize != t.rawSize || t.base->base) damaged();
  unpackStored(*t.base, dst, w);
  if (w.delta.size() < t.rawSize) w.delta.resize(t.rawSize);
  unpackStored(t, w.delta.data(), w);
  const std::uint8_t* d = w.delta.data();
  for (std::size_t i = 0; i < t.rawSize; ++i) dst[i] = std::uint8_t(dst[i] + d[i]);
}

// Whether tile t holds exactly the bytes raw[0, size).
bool tileHolds(const Tile& t, const std::uint8_t* raw, std::size_t size, Worker& w) {
  if (t.rawSize != size) return false;
  if (t.packing == Packing::Raw && !t.base) return std::memcmp(t.data.get(), raw, size) == 0;
  if (w.unpacked.size() < size) w.unpacked.resize(size);
  unpackTile(t, w.unpacked.data(), w);
  return std::memcmp(w.unpacked.data(), raw, size) == 0;
}

// Same base, same packing and same packed bytes: then the unpacked bytes are the same too.
bool samePacked(const Tile& a, const Tile& b) {
  return a.rawSize == b.rawSize && a.base == b.base && a.packing == b.packing && a.packedSize == b.packedSize &&
         std::memcmp(a.data.get(), b.data.get(), a.packedSize) == 0;
}

std::unique_ptr<Tile> packTile(const std::uint8_t* raw, std::size_t size, const Hash128& hash, TUndoCompression how,
                               Worker& w) {
  auto t = std::make_unique<Tile>();
  t->hash = hash;
  t->rawSize = std::uint32_t(size);
  std::size_t packed = 0;
  if (how == TUndoCompression::Lz4) {
    const int bound = LZ4_compressBound(int(size));
    if (w.packed.size() < std::size_t(bound)) w.packed.resize(bound);
    const int n = LZ4_compress_default(reinterpret_cast<const char*>(raw), reinterpret_cast<char*>(w.packed.data()),
                                       int(size), bound);
    if (n > 0 && std::size_t(n) < size) {
      packed = std::size_t(n);
      t->packing = Packing::Lz4;
    }
  } else {
    if (w.packed.size() < size) w.packed.resize(size);
    // A limit of size - 1 makes the packer give up (0) on a tile that would not shrink.
    const std::size_t n =
        size > 1 ? libdeflate_deflate_compress(w.Deflater(), raw, size, w.packed.data(), size - 1) : 0;
    if (n > 0) {
      packed = n;
      t->packing = Packing::Deflate;
    }
  }
  const std::uint8_t* src = raw;
  if (t->packing == Packing::Raw)
    packed = size;
  else
    src = w.packed.data();
  t->packedSize = std::uint32_t(packed);
  t->data.reset(new std::uint8_t[std::max<std::size_t>(packed, 1)]);
  std::memcpy(t->data.get(), src, packed);
  return t;
}

// Size, format and bytes of one plane of a snapshot (the pixels, the alpha channel, or the
// 16-bit alpha kept beside it).
struct PlaneInfo {
  int width = 0, height = 0;
  TIEPixelFormat format = ieNull;
  int rowLen = 0;
  std::vector<TRGB> palette;
  bool modified = false, full = true;
  std::size_t firstTile = 0, tilesX = 0, tilesY = 0;

  std::size_t TileCount() const { return tilesX * tilesY; }
};

}  // namespace

struct TUndoStore::Impl {
  struct Entry {
    TUndoEntryState state;
    QString caption;
    std::uint64_t serial = 0;
    PlaneInfo planes[3];
    int planeCount = 1;        // 2 with an alpha channel, 3 with a 16-bit one too
    std::vector<Tile*> tiles;  // the planes' tiles, band by band, left to right

    std::size_t OwnBytes() const {
      std::size_t b = heapBytes(sizeof(Entry)) + heapBytes(tiles.capacity() * sizeof(Tile*));
      for (int p = 0; p < planeCount; ++p) b += heapBytes(planes[p].palette.capacity() * sizeof(TRGB));
      if (!caption.isEmpty()) b += heapBytes(32 + std::size_t(caption.capacity() + 1) * 2);
      return b;
    }
  };
  using List = std::deque<std::unique_ptr<Entry>>;  // back() = newest

  TUndoTileShape shape;
  std::shared_ptr<TUndoBudget> budget;
  int limit = kDefaultLimit;
  TUndoCompression compression = TUndoCompression::Lz4;
  List undo, redo;
  // Index of the tiles held, by the 128-bit hash of their unpacked bytes. The hash only finds
  // a candidate: a tile is shared only after its bytes were compared with the new bytes in full
  // (see push()), so two different tiles with the same hash never get mixed up.
  std::unordered_map<Hash128, Tile*, Hash128Hasher> pool;
  std::size_t tileBytes = 0;
  std::size_t tileCount = 0;
  Hash128 hashMask{~std::uint64_t(0), ~std::uint64_t(0)};

  ~Impl() {
    clear(undo);
    clear(redo);
  }

  void describe(PlaneInfo& p, const TIEBitmap& b) const {
    p.width = b.Width();
    p.height = b.Height();
    p.format = b.PixelFormat();
    p.rowLen = b.RowLen();
    p.palette = b.Palette();
    p.modified = b.Modified;
    p.full = b.Full;
    const bool hasBytes = p.rowLen > 0 && p.height > 0;
    if (hasBytes && b.DataSize() != std::size_t(p.rowLen) * p.height)
      throw std::logic_error("Bitmap data does not match its size");
    p.tilesX = hasBytes ? (std::size_t(p.rowLen) + shape.rowBytes - 1) / shape.rowBytes : 0;
    p.tilesY = hasBytes ? (std::size_t(p.height) + shape.rows - 1) / shape.rows : 0;
  }

  // Where tile i of an entry lies: its plane, the first byte in the plane, width and rows.
  struct TileSpot {
    int plane;
    std::size_t offset;
    std::size_t width;
    int rows;
  };
  TileSpot locate(const Entry& e, std::size_t i) const {
    int p = 0;
    while (p + 1 < e.planeCount && i >= e.planes[p + 1].firstTile) ++p;
    const PlaneInfo& pl = e.planes[p];
    const std::size_t k = i - pl.firstTile;
    const std::size_t tx = k % pl.tilesX, ty = k / pl.tilesX;
    const std::size_t x0 = tx * shape.rowBytes, y0 = ty * shape.rows;
    return TileSpot{p, y0 * pl.rowLen + x0, std::min<std::size_t>(shape.rowBytes, pl.rowLen - x0),
                    int(std::min<std::size_t>(shape.rows, pl.height - y0))};
  }

  void release(Tile* t) {
    if (--t->refs > 0) return;
    Tile* base = t->base;
    if (t->pooled) pool.erase(t->hash);
    tileBytes -= t->Bytes();
    --tileCount;
    delete t;
    if (base) release(base);
  }

  static bool sameLayout(const Entry& a, const Entry& b) {
    if (a.planeCount != b.planeCount || a.tiles.size() != b.tiles.size()) return false;
    for (int p = 0; p < a.planeCount; ++p)
      if (a.planes[p].rowLen != b.planes[p].rowLen || a.planes[p].height != b.planes[p].height) return false;
    return true;
  }

  // The entry whose tiles new tiles of e are told as differences from: the newest of the list that
  // e goes to, else the newest of the other list, when its tiles lie where e's lie.
  const Entry* referenceFor(const List& list, const Entry& e) const {
    for (const List* l : {&list, &list == &undo ? &redo : &undo})
      if (!l->empty() && sameLayout(*l->back(), e)) return l->back().get();
    return nullptr;
  }

  void releaseEntry(Entry& e, std::size_t referenced) {
    for (std::size_t i = 0; i < referenced; ++i) release(e.tiles[i]);
    e.tiles.clear();
  }

  void clear(List& list) {
    for (auto& e : list) releaseEntry(*e, e->tiles.size());
    list.clear();
  }

  void trim(List& list) {
    while (list.size() > std::size_t(limit)) {
      releaseEntry(*list.front(), list.front()->tiles.size());
      list.pop_front();
    }
  }

  void push(List& list, const TIEBitmap& bmp, const TUndoEntryState& state, const QString& caption) {
    if (limit == 0) return;
    auto e = std::make_unique<Entry>();
    e->state = state;
    e->caption = caption;
    static std::atomic<std::uint64_t> lastSerial{0};
    e->serial = ++lastSerial;
    const TIEBitmap* a16 = bmp.AlphaChannel16Ptr();
    if (a16 && (a16->Width() != bmp.Width() || a16->Height() != bmp.Height())) a16 = nullptr;
    const TIEBitmap* planes[3] = {&bmp, bmp.AlphaChannelPtr(), a16};
    e->planeCount = planes[1] ? (planes[2] ? 3 : 2) : 1;
    std::size_t total = 0;
    for (int p = 0; p < e->planeCount; ++p) {
      describe(e->planes[p], *planes[p]);
      e->planes[p].firstTile = total;
      total += e->planes[p].TileCount();
    }
    e->tiles.assign(total, nullptr);

    // Pass 1, on all cores: cut each tile out, hash it and look for a held tile with the same
    // bytes. The tile index is only read here.
    //
    // Why hash and compare rather than hash alone: a 128-bit hash on its own would be safe in
    // practice, but a wrong share would silently put another tile's pixels into the user's image
    // on Undo, and a non-cryptographic hash gives no guarantee against crafted or unlucky data.
    // Comparing the bytes makes sharing exact. It costs one unpack (LZ4 unpacks at several GB/s
    // per core) and one memcmp per unchanged tile, spread over all cores, and needs no
    // uncompressed copy of the previous snapshot, which would cost a whole image of memory.
    std::vector<Hash128> keys(total);
    const std::size_t maxTile = std::size_t(shape.rows) * shape.rowBytes;
    auto cut = [&](std::size_t i, Worker& w) {
      const TileSpot s = locate(*e, i);
      const std::uint8_t* src = planes[s.plane]->Data() + s.offset;
      const std::size_t rowLen = std::size_t(e->planes[s.plane].rowLen);
      if (w.raw.size() < maxTile) w.raw.resize(maxTile);
      for (int r = 0; r < s.rows; ++r) std::memcpy(w.raw.data() + r * s.width, src + r * rowLen, s.width);
      return s.width * std::size_t(s.rows);
    };
    parallelFor(total, [&](std::size_t i, Worker& w) {
      const std::size_t size = cut(i, w);
      const XXH128_hash_t h = XXH3_128bits(w.raw.data(), size);
      const Hash128 key{h.low64 & hashMask.lo, h.high64 & hashMask.hi};
      keys[i] = key;
      const auto it = pool.find(key);
      if (it != pool.end() && tileHolds(*it->second, w.raw.data(), size, w)) e->tiles[i] = it->second;
    });

    // Pack the new tiles, on all cores. Automatic packing: a snapshot that brings few new tiles
    // (a brush stroke, a small edit) packs them small with deflate; one that is mostly new (the
    // first snapshot, a whole-image operation) packs them fast with LZ4.
    std::vector<std::size_t> news;
    std::size_t newBytes = 0, allBytes = 0;
    for (std::size_t i = 0; i < total; ++i) {
      const TileSpot s = locate(*e, i);
      allBytes += s.width * std::size_t(s.rows);
      if (!e->tiles[i]) {
        news.push_back(i);
        newBytes += s.width * std::size_t(s.rows);
      }
    }
    TUndoCompression how = compression;
    if (how == TUndoCompression::Auto)
      how = newBytes * 4 <= allBytes ? TUndoCompression::Deflate : TUndoCompression::Lz4;
    // New tiles may be kept as their difference from the tile that was at their place in the
    // newest snapshot: an edit that covers a tile in part, or shifts its values evenly (brightness,
    // tint), then costs little more than its changed bytes. When few tiles are new, each is packed
    // both ways and the smaller form is kept. When most are new, a sample of them decides whether
    // the snapshot as a whole is told as differences (a whole-image adjustment) or not (a rotation,
    // a new image), so that a large snapshot is not packed twice.
    enum class Form { Plain, Both, DiffFirst };
    const Entry* ref = referenceFor(list, *e);
    auto packNew = [&](std::size_t i, Worker& w, Form form) {
      const std::size_t size = cut(i, w);
      Tile* base = nullptr;
      if (ref && form != Form::Plain) {
        Tile* old = ref->tiles[i];
        base = old->base ? old->base : old;
        if (base->rawSize != size) base = nullptr;
      }
      std::unique_ptr<Tile> plain;
      if (!base || form == Form::Both) plain = packTile(w.raw.data(), size, keys[i], how, w);
      if (!base) return plain;
      if (w.unpacked.size() < size) w.unpacked.resize(size);
      if (w.delta.size() < size) w.delta.resize(size);
      unpackStored(*base, w.unpacked.data(), w);
      const std::uint8_t* x = w.raw.data();
      const std::uint8_t* y = w.unpacked.data();
      std::uint8_t* d = w.delta.data();
      for (std::size_t j = 0; j < size; ++j) d[j] = std::uint8_t(x[j] - y[j]);
      std::unique_ptr<Tile> diff = packTile(d, size, keys[i], how, w);
      diff->base = base;  // the reference is taken when the tile is adopted below
      // A difference is kept when it packs to under 3/4 of the plain tile (or of the raw bytes,
      // when the plain form was not tried and the difference alone shrinks well).
      if (!plain && std::size_t(diff->packedSize) * 4 < size * 3) return diff;
      if (!plain) plain = packTile(w.raw.data(), size, keys[i], how, w);
      return std::size_t(diff->packedSize) * 4 < std::size_t(plain->packedSize) * 3 ? std::move(diff)
                                                                                    : std::move(plain);
    };
    std::vector<std::unique_ptr<Tile>> fresh(total);
    Form form = !ref ? Form::Plain : news.size() * 4 <= total ? Form::Both : Form::DiffFirst;
    if (form == Form::DiffFirst) {
      const std::size_t samples = std::min<std::size_t>(news.size(), 32);
      std::atomic<std::size_t> wins{0};
      parallelFor(samples, [&](std::size_t k, Worker& w) {
        const std::size_t i = news[k * news.size() / samples];
        fresh[i] = packNew(i, w, Form::Both);
        if (fresh[i]->base) ++wins;
      });
      if (wins * 2 < samples) form = Form::Plain;
    }
    parallelFor(news.size(), [&](std::size_t k, Worker& w) {
      const std::size_t i = news[k];
      if (!fresh[i]) fresh[i] = packNew(i, w, form);
    });

    // Pass 2: take the references and index the new tiles. Tiles new in this snapshot that repeat
    // one another (flat areas) are shared here, by their packed bytes.
    std::size_t referenced = 0;
    try {
      for (std::size_t i = 0; i < total; ++i) {
        Tile* t = e->tiles[i];
        if (!t) {
          std::unique_ptr<Tile>& f = fresh[i];
          const auto it = pool.find(f->hash);
          if (it != pool.end() && samePacked(*it->second, *f)) {
            t = it->second;
            f.reset();
          } else {
            if (it == pool.end()) {
              pool.emplace(f->hash, f.get());
              f->pooled = true;
            }
            t = f.release();
            if (t->base) ++t->base->refs;
            tileBytes += t->Bytes();
            ++tileCount;
          }
          e->tiles[i] = t;
        }
        ++t->refs;
        ++referenced;
      }
      list.push_back(std::move(e));
    } catch (...) {
      if (e) releaseEntry(*e, referenced);
      throw;
    }
    trim(list);
  }

  // Unpacks every tile of e into the planes' bytes, which must have the entry's geometry.
  void unpackInto(const Entry& e, TIEBitmap* const planes[3]) const {
    const std::size_t maxTile = std::size_t(shape.rows) * shape.rowBytes;
    parallelFor(e.tiles.size(), [&](std::size_t i, Worker& w) {
      const TileSpot s = locate(e, i);
      const Tile& t = *e.tiles[i];
      const std::size_t rowLen = std::size_t(e.planes[s.plane].rowLen);
      if (t.rawSize != s.width * std::size_t(s.rows)) damaged();
      std::uint8_t* dst = planes[s.plane]->Data() + s.offset;
      const std::uint8_t* src = t.data.get();
      if (t.packing != Packing::Raw || t.base) {
        if (w.unpacked.size() < maxTile) w.unpacked.resize(maxTile);
        unpackTile(t, w.unpacked.data(), w);
        src = w.unpacked.data();
      }
      for (int r = 0; r < s.rows; ++r) std::memcpy(dst + r * rowLen, src + r * s.width, s.width);
    });
  }

  static bool sameGeometry(const TIEBitmap& b, const PlaneInfo& p) {
    return b.Width() == p.width && b.Height() == p.height && b.PixelFormat() == p.format && b.RowLen() == p.rowLen &&
           b.DataSize() == std::size_t(p.rowLen) * p.height;
  }

  // Restores e into out. When out already has the entry's size and format (the usual case: the
  // layer's own bitmap, after its state went to the other list) its memory is reused, which saves
  // allocating and faulting in a whole image; otherwise a new bitmap is built and moved in, so a
  // failed allocation leaves out as it was.
  void restore(const Entry& e, TIEBitmap& out) const {
    const bool reuse =
        sameGeometry(out, e.planes[0]) &&
        (e.planeCount == 1 || (out.HasAlphaChannel() && sameGeometry(*out.AlphaChannelPtr(), e.planes[1])));
    // The 16-bit alpha is never changed in place: it is unpacked into a bitmap of its own.
    TIEBitmap alpha16;
    if (e.planeCount > 2) {
      const PlaneInfo& pl = e.planes[2];
      alpha16.Allocate(pl.width, pl.height, pl.format);
      if (!sameGeometry(alpha16, pl)) damaged();
    }
    if (reuse) {
      std::vector<TRGB> palettes[2] = {e.planes[0].palette,
                                       e.planeCount > 1 ? e.planes[1].palette : std::vector<TRGB>()};
      TIEBitmap* planes[3] = {&out, e.planeCount > 1 ? out.AlphaChannel() : nullptr,
                              e.planeCount > 2 ? &alpha16 : nullptr};
      unpackInto(e, planes);
      if (e.planeCount == 1) out.RemoveAlphaChannel();
      for (int p = 0; p < std::min(e.planeCount, 2); ++p) {
        planes[p]->Palette().swap(palettes[p]);
        planes[p]->Modified = e.planes[p].modified;
        planes[p]->Full = e.planes[p].full;
      }
      if (e.planeCount > 2)
        out.AttachAlphaChannel16(std::move(alpha16));
      else
        out.RemoveAlphaChannel16();
      return;
    }
    TIEBitmap fresh;
    TIEBitmap* planes[3] = {&fresh, nullptr, e.planeCount > 2 ? &alpha16 : nullptr};
    for (int p = 0; p < std::min(e.planeCount, 2); ++p) {
      const PlaneInfo& pl = e.planes[p];
      if (p == 1) planes[1] = fresh.AlphaChannel();
      TIEBitmap& b = *planes[p];
      b.Allocate(pl.width, pl.height, pl.format);
      b.Palette() = pl.palette;
      b.Modified = pl.modified;
      b.Full = pl.full;
      if (!sameGeometry(b, pl)) damaged();
    }
    unpackInto(e, planes);
    if (e.planeCount > 2) {
      if (alpha16.Width() != fresh.Width() || alpha16.Height() != fresh.Height()) damaged();
      fresh.AttachAlphaChannel16(std::move(alpha16));
    }
    out = std::move(fresh);
  }

  bool pop(List& list, TIEBitmap& out, TUndoEntryState& state, QString& caption) {
    if (list.empty()) return false;
    Entry& e = *list.back();
    QString text = e.caption;
    restore(e, out);
    state = e.state;
    caption = std::move(text);
    releaseEntry(e, e.tiles.size());
    list.pop_back();
    return true;
  }

  bool drop(List& list) {
    if (list.empty()) return false;
    releaseEntry(*list.back(), list.back()->tiles.size());
    list.pop_back();
    return true;
  }

  bool dropFront(List& list, bool keepNewest) {
    if (list.size() <= (keepNewest ? 1u : 0u)) return false;
    releaseEntry(*list.front(), list.front()->tiles.size());
    list.pop_front();
    return true;
  }

  int dropLayer(List& list, std::uint64_t layer) {
    int n = 0;
    for (auto it = list.begin(); it != list.end();) {
      if ((*it)->state.Layer == layer) {
        releaseEntry(**it, (*it)->tiles.size());
        it = list.erase(it);
        ++n;
      } else {
        ++it;
      }
    }
    return n;
  }

  static const Entry* at(const List& list, int i) {
    if (i < 0 || std::size_t(i) >= list.size()) return nullptr;
    return list[list.size() - 1 - std::size_t(i)].get();
  }

  static std::size_t ownBytes(const Entry* e) {
    if (!e) return 0;
    std::size_t b = e->OwnBytes();
    std::unordered_map<const Tile*, int> uses, baseUses;
    for (const Tile* t : e->tiles) ++uses[t];
    for (const auto& [t, n] : uses)
      if (n == t->refs) {
        b += t->Bytes();
        if (t->base) ++baseUses[t->base];
      }
    // A base that only this entry's own tiles (and the entry itself) refer to goes with the entry.
    for (const auto& [t, n] : baseUses) {
      const auto it = uses.find(t);
      if ((it == uses.end() ? 0 : it->second) + n == t->refs) b += t->Bytes();
    }
    return b;
  }

  std::size_t memoryBytes() const {
    std::size_t b = heapBytes(sizeof(Impl));
    // A deque keeps its elements in blocks of 512 bytes plus a map of block pointers.
    for (const List* l : {&undo, &redo}) {
      b += heapBytes(64 * sizeof(void*)) + (l->size() / (512 / sizeof(void*)) + 1) * heapBytes(512);
      for (const auto& e : *l) b += e->OwnBytes();
    }
    b += heapBytes(pool.bucket_count() * sizeof(void*));
    b += pool.size() * heapBytes(sizeof(void*) + sizeof(std::pair<const Hash128, Tile*>));
    return b + tileBytes;
  }
};

TUndoStore::TUndoStore(TUndoTileShape shape, std::shared_ptr<TUndoBudget> budget) : d_(std::make_unique<Impl>()) {
  if (shape.rows < 1 || shape.rowBytes < 1 || std::int64_t(shape.rows) * shape.rowBytes > (std::int64_t(1) << 24))
    throw std::invalid_argument("Undo tile shape must be between 1 x 1 and 16 MB");
  d_->shape = shape;
  d_->budget = budget ? std::move(budget) : TUndoBudget::Shared();
  d_->budget->Attach(this);
}

TUndoStore::~TUndoStore() { d_->budget->Detach(this); }

void TUndoStore::PushUndo(const TIEBitmap& bmp, const TUndoEntryState& state, const QString& caption) {
  d_->push(d_->undo, bmp, state, caption);
  d_->budget->Enforce(this);
}
void TUndoStore::PushRedo(const TIEBitmap& bmp, const TUndoEntryState& state, const QString& caption) {
  d_->push(d_->redo, bmp, state, caption);
  d_->budget->Enforce(this);
}
bool TUndoStore::PopUndo(TIEBitmap& out, TUndoEntryState& state, QString& caption) {
  return d_->pop(d_->undo, out, state, caption);
}
bool TUndoStore::PopRedo(TIEBitmap& out, TUndoEntryState& state, QString& caption) {
  return d_->pop(d_->redo, out, state, caption);
}
bool TUndoStore::DropUndo() { return d_->drop(d_->undo); }
bool TUndoStore::DropRedo() { return d_->drop(d_->redo); }
int TUndoStore::DropLayer(std::uint64_t layer) {
  if (layer == 0) return 0;
  return d_->dropLayer(d_->undo, layer) + d_->dropLayer(d_->redo, layer);
}
bool TUndoStore::DropOldest(bool keepNewest) {
  return d_->dropFront(d_->undo, keepNewest) || d_->dropFront(d_->redo, keepNewest);
}
void TUndoStore::ClearUndo() { d_->clear(d_->undo); }
void TUndoStore::ClearRedo() { d_->clear(d_->redo); }
int TUndoStore::UndoCount() const { return int(d_->undo.size()); }
int TUndoStore::RedoCount() const { return int(d_->redo.size()); }

QString TUndoStore::UndoCaption(int i) const {
  const Impl::Entry* e = Impl::at(d_->undo, i);
  return e ? e->caption : QString();
}
QString TUndoStore::RedoCaption(int i) const {
  const Impl::Entry* e = Impl::at(d_->redo, i);
  return e ? e->caption : QString();
}
std::uint64_t TUndoStore::UndoLayer(int i) const { return UndoState(i).Layer; }
std::uint64_t TUndoStore::RedoLayer(int i) const { return RedoState(i).Layer; }
TUndoEntryState TUndoStore::UndoState(int i) const {
  const Impl::Entry* e = Impl::at(d_->undo, i);
  return e ? e->state : TUndoEntryState();
}
std::uint64_t TUndoStore::UndoSerial(int i) const {
  const Impl::Entry* e = Impl::at(d_->undo, i);
  return e ? e->serial : 0;
}
TUndoEntryState TUndoStore::RedoState(int i) const {
  const Impl::Entry* e = Impl::at(d_->redo, i);
  return e ? e->state : TUndoEntryState();
}

void TUndoStore::SetLimit(int n) {
  if (n < 0) throw std::invalid_argument("Undo limit must not be negative");
  d_->limit = n;
  d_->trim(d_->undo);
  d_->trim(d_->redo);
}
int TUndoStore::Limit() const { return d_->limit; }

void TUndoStore::SetCompression(TUndoCompression c) { d_->compression = c; }
TUndoCompression TUndoStore::Compression() const { return d_->compression; }
TUndoTileShape TUndoStore::TileShape() const { return d_->shape; }

std::size_t TUndoStore::MemoryBytes() const { return d_->memoryBytes(); }
std::size_t TUndoStore::EntryBytes(int i) const { return Impl::ownBytes(Impl::at(d_->undo, i)); }
std::size_t TUndoStore::RedoEntryBytes(int i) const { return Impl::ownBytes(Impl::at(d_->redo, i)); }
std::size_t TUndoStore::TileCount() const { return d_->tileCount; }
TUndoBudget& TUndoStore::Budget() const { return *d_->budget; }

void TUndoStore::SetHashBitsForTesting(int bits) {
  bits = std::clamp(bits, 1, 128);
  const auto low = [](int n) { return n >= 64 ? ~std::uint64_t(0) : (std::uint64_t(1) << n) - 1; };
  d_->hashMask = Hash128{low(bits), low(bits - 64 > 0 ? bits - 64 : 0)};
}

}  // namespace ie
