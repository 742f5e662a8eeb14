#include "layerfile/RawBitmap.h"

#include <libdeflate.h>
#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>

#include "imaging/codecs/Codec.h"
#include "imaging/core/Parallel.h"
#include "layerfile/LayerFileIO.h"

namespace ie {

namespace {

constexpr char kRawMagic[12] = {'T', 'I', 'E', 'B', 'I', 'T', 'M', 'A', 'P', 'R', 'A', 'W'};
// Pixels are compressed in blocks of this many input bytes, each on its own core.
constexpr std::size_t kBlockBytes = std::size_t(2) << 20;
// A deflate stream inflates to at most about 1032 times its size.
constexpr qint64 kMaxInflateRatio = 1032;
constexpr int kMaxPalette = 65536;

void put(QByteArray& a, const void* p, int n) { a.append(static_cast<const char*>(p), n); }
void putI32(QByteArray& a, std::int32_t v) { put(a, &v, 4); }
void putF64(QByteArray& a, double v) { put(a, &v, 8); }
void putU8(QByteArray& a, std::uint8_t v) { put(a, &v, 1); }

QByteArray rawHeader(const TIEBitmap& bmp) {
  QByteArray h;
  put(h, kRawMagic, 12);
  putI32(h, kRawBitmapVersion);
  const bool paletted = bmp.PixelFormat() == ie8p;
  const int p = paletted ? bmp.PaletteLength() : 0;
  putI32(h, p);
  for (int i = 0; i < p; ++i) {
    const TRGB c = bmp.Palette()[i];
    putU8(h, c.b);
    putU8(h, c.g);
    putU8(h, c.r);
  }
  putI32(h, bmp.Width());
  putI32(h, bmp.Height());
  putU8(h, bmp.PixelFormat());
  putU8(h, bmp.Full ? 1 : 0);
  putI32(h, p);    // palette entries used
  putF64(h, 0.0);  // black value
  putF64(h, 1.0);  // white value
  putI32(h, 0);    // channel offsets
  putI32(h, 0);
  putI32(h, 0);
  putU8(h, 0);    // channel offsets enabled
  putI32(h, 0);   // contrast
  putI32(h, 32);  // bit alignment: rows padded to 32 bits, as the bitmap holds them
  return h;
}

// 48-bit pixels are red, green, blue in memory and blue, green, red in the file.
void swap48(std::uint8_t* row, int w) {
  auto* s = reinterpret_cast<std::uint16_t*>(row);
  for (int x = 0; x < w; ++x) std::swap(s[3 * x], s[3 * x + 2]);
}

// The pieces of one raw bitmap; storage keeps the bytes that are not the bitmap's own.
struct RawPieces {
  std::vector<QByteArray> storage;
  std::vector<TBytePiece> pieces;
};

void addPiece(RawPieces& rp, QByteArray bytes) {
  rp.storage.push_back(std::move(bytes));
  const QByteArray& b = rp.storage.back();
  rp.pieces.push_back({reinterpret_cast<const std::uint8_t*>(b.constData()), std::size_t(b.size())});
}

RawPieces rawPieces(const TIEBitmap& bmp) {
  RawPieces rp;
  rp.storage.reserve(4);
  addPiece(rp, rawHeader(bmp));
  if (!bmp.IsEmpty()) {
    if (bmp.PixelFormat() == ie48RGB) {
      QByteArray conv(reinterpret_cast<const char*>(bmp.Data()), qsizetype(bmp.DataSize()));
      for (int y = 0; y < bmp.Height(); ++y)
        swap48(reinterpret_cast<std::uint8_t*>(conv.data()) + std::size_t(y) * bmp.RowLen(), bmp.Width());
      addPiece(rp, std::move(conv));
    } else {
      rp.pieces.push_back({bmp.Data(), bmp.DataSize()});
    }
  }
  const TIEBitmap* alpha = bmp.IsEmpty() ? nullptr : bmp.AlphaChannelPtr();
  QByteArray flag;
  putU8(flag, alpha ? 1 : 0);
  addPiece(rp, flag);
  if (alpha) {
    rp.pieces.push_back({alpha->Data(), alpha->DataSize()});
    QByteArray full;
    putU8(full, alpha->Full ? 1 : 0);
    addPiece(rp, full);
  }
  return rp;
}

// Runs fn(i) for i in [0, n) on all cores, taking work as threads come free; the first exception
// is rethrown to the caller.
void forEachParallel(int n, const std::function<void(int)>& fn) {
  std::atomic<int> next{0};
  std::exception_ptr error;
  std::mutex errorMutex;
  ParallelFor(
      0, std::min(n, ThreadCount()),
      [&](int from, int to) {
        for (int t = from; t < to; ++t) {
          for (int i; (i = next.fetch_add(1)) < n;) {
            try {
              fn(i);
            } catch (...) {
              std::lock_guard<std::mutex> lock(errorMutex);
              if (!error) error = std::current_exception();
              next.store(n);
            }
          }
        }
      },
      1);
  if (error) std::rethrow_exception(error);
}

struct CompressorDeleter {
  void operator()(libdeflate_compressor* c) const { libdeflate_free_compressor(c); }
};

libdeflate_compressor* threadCompressor(int level) {
  thread_local std::unique_ptr<libdeflate_compressor, CompressorDeleter> comp;
  thread_local int compLevel = -1;
  if (!comp || compLevel != level) {
    comp.reset(libdeflate_alloc_compressor(level));
    compLevel = level;
    if (!comp) throw std::bad_alloc();
  }
  return comp.get();
}

// A complete deflate stream made joinable: its last block is no longer marked final, and an empty
// stored block brings the stream to a byte boundary, so that another stream may follow.
void makeJoinable(std::vector<std::uint8_t>& d) {
  z_stream s{};
  if (inflateInit2(&s, -15) != Z_OK) throw std::bad_alloc();
  s.next_in = d.data();
  s.avail_in = uInt(d.size());
  std::uint64_t lastHeaderBit = 0;
  int unusedBits = 0;
  std::vector<std::uint8_t> scratch(std::size_t(1) << 16);
  for (;;) {
    s.next_out = scratch.data();
    s.avail_out = uInt(scratch.size());
    const int r = inflate(&s, Z_BLOCK);
    if (r == Z_STREAM_END) break;
    if (r != Z_OK) {
      inflateEnd(&s);
      throw std::runtime_error("deflate block walk failed");
    }
    // At the end of a block that is not the last: the next block header starts here.
    // At the end of the last block: the padding bits of its last byte.
    if (s.data_type & 128) {
      if (s.data_type & 64) {
        unusedBits = s.data_type & 7;
      } else {
        lastHeaderBit = std::uint64_t(s.total_in) * 8 - (s.data_type & 7);
      }
    }
  }
  inflateEnd(&s);
  d[lastHeaderBit >> 3] &= std::uint8_t(~(1u << (lastHeaderBit & 7)));
  d.back() &= std::uint8_t(0xFFu >> unusedBits);
  if (unusedBits < 3) d.push_back(0);  // the stored block's 3 header bits do not fit: next byte
  for (std::uint8_t b : {0x00, 0x00, 0xFF, 0xFF}) d.push_back(b);
}

struct Block {
  int stream;
  const std::uint8_t* data;
  std::size_t size;
  bool last;  // the stream's last block keeps its final mark
  std::vector<std::uint8_t> out;
  std::uint32_t adler = 1;
};

// Blocks of several streams compressed on all cores; each stream is assembled by the thread that
// finishes its last block, and handed out through ready/result.
struct Compression {
  std::vector<Block> blocks;
  std::vector<std::atomic<int>> left;  // blocks still to compress, per stream
  std::vector<QByteArray> result;
  std::vector<bool> ready;
  std::exception_ptr error;
  std::mutex mutex;
  std::condition_variable done;

  Compression(const std::vector<std::vector<TBytePiece>>& streams)
      : left(streams.size()), result(streams.size()), ready(streams.size(), false) {
    for (int s = 0; s < int(streams.size()); ++s) {
      const std::size_t first = blocks.size();
      for (const TBytePiece& p : streams[s])
        for (std::size_t off = 0; off < p.size; off += kBlockBytes)
          blocks.push_back({s, p.data + off, std::min(kBlockBytes, p.size - off), false, {}, 1});
      if (blocks.size() == first) blocks.push_back({s, nullptr, 0, false, {}, 1});
      blocks.back().last = true;
      left[s] = int(blocks.size() - first);
    }
  }

  void assemble(int s) {
    qsizetype total = 2 + 4;
    for (const Block& b : blocks)
      if (b.stream == s) total += qsizetype(b.out.size());
    QByteArray out;
    out.reserve(total);
    out.append(char(0x78)).append(char(0x9C));  // deflate, 32 KiB window, default level
    std::uint32_t adler = 1;
    for (Block& b : blocks) {
      if (b.stream != s) continue;
      out.append(reinterpret_cast<const char*>(b.out.data()), qsizetype(b.out.size()));
      adler = std::uint32_t(adler32_combine(adler, b.adler, z_off_t(b.size)));
      std::vector<std::uint8_t>().swap(b.out);
    }
    for (int shift : {24, 16, 8, 0}) out.append(char((adler >> shift) & 0xFF));
    std::lock_guard<std::mutex> lock(mutex);
    result[s] = std::move(out);
    ready[s] = true;
    done.notify_all();
  }

  void run(int level) {
    try {
      forEachParallel(int(blocks.size()), [&](int i) {
        Block& b = blocks[i];
        libdeflate_compressor* c = threadCompressor(level);
        b.out.resize(libdeflate_deflate_compress_bound(c, b.size));
        const std::size_t n = libdeflate_deflate_compress(c, b.data, b.size, b.out.data(), b.out.size());
        if (n == 0) throw std::runtime_error("deflate failed");
        b.out.resize(n);
        b.adler = std::uint32_t(libdeflate_adler32(1, b.data, b.size));
        if (!b.last) makeJoinable(b.out);
        if (left[b.stream].fetch_sub(1) == 1) assemble(b.stream);
      });
    } catch (...) {
      std::lock_guard<std::mutex> lock(mutex);
      error = std::current_exception();
      done.notify_all();
    }
  }

  QByteArray take(int s) {
    std::unique_lock<std::mutex> lock(mutex);
    done.wait(lock, [&] { return ready[s] || error; });
    if (!ready[s]) std::rethrow_exception(error);
    return std::move(result[s]);
  }
};

std::vector<QByteArray> compressStreams(const std::vector<std::vector<TBytePiece>>& streams, int level) {
  Compression c(streams);
  c.run(level);
  std::vector<QByteArray> out;
  for (int s = 0; s < int(streams.size()); ++s) out.push_back(c.take(s));
  return out;
}

// ---- reading

class Source {
 public:
  virtual ~Source() = default;
  // Fills n bytes or throws "File stream is corrupt".
  virtual void Read(void* dst, std::size_t n) = 0;
  // Most bytes the source can still give.
  virtual qint64 Bound() const = 0;
};

class MemorySource : public Source {
 public:
  explicit MemorySource(const QByteArray& a) : a_(a) {}
  void Read(void* dst, std::size_t n) override {
    if (qint64(n) > Bound()) ThrowCorrupt();
    std::memcpy(dst, a_.constData() + pos_, n);
    pos_ += qsizetype(n);
  }
  qint64 Bound() const override { return a_.size() - pos_; }

 private:
  const QByteArray& a_;
  qsizetype pos_ = 0;
};

class InflateSource : public Source {
 public:
  explicit InflateSource(const QByteArray& a) : bound_(qint64(a.size()) * kMaxInflateRatio + 64) {
    if (inflateInit2(&s_, 15) != Z_OK) throw std::bad_alloc();
    s_.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(a.constData()));
    s_.avail_in = uInt(a.size());
  }
  ~InflateSource() override { inflateEnd(&s_); }
  void Read(void* dst, std::size_t n) override {
    auto* out = static_cast<Bytef*>(dst);
    while (n > 0) {
      const uInt k = uInt(std::min<std::size_t>(n, std::size_t(1) << 30));
      s_.next_out = out;
      s_.avail_out = k;
      while (s_.avail_out > 0) {
        const int r = inflate(&s_, Z_NO_FLUSH);
        if (r == Z_STREAM_END && s_.avail_out > 0) ThrowCorrupt();
        if (r != Z_OK && r != Z_STREAM_END) ThrowCorrupt();
      }
      out += k;
      n -= k;
      consumed_ += k;
    }
  }
  qint64 Bound() const override { return bound_ - consumed_; }

 private:
  z_stream s_{};
  qint64 bound_;
  qint64 consumed_ = 0;
};

template <class T>
T readValue(Source& s) {
  T v;
  s.Read(&v, sizeof v);
  return v;
}

// Reads and drops n bytes without allocating them at once.
void discard(Source& s, qint64 n) {
  if (n > s.Bound()) ThrowCorrupt();
  std::uint8_t buf[4096];
  while (n > 0) {
    const qint64 k = std::min<qint64>(n, sizeof buf);
    s.Read(buf, std::size_t(k));
    n -= k;
  }
}

bool readRaw(Source& src, TIEBitmap& bmp) {
  bmp.FreeImage();
  char magic[12];
  src.Read(magic, 12);
  if (std::memcmp(magic, kRawMagic, 12) != 0) return false;
  const std::int32_t version = readValue<std::int32_t>(src);
  if (version < 0) return false;
  const std::int32_t p = readValue<std::int32_t>(src);
  if (p < 0 || p > kMaxPalette || qint64(p) * 3 > src.Bound()) ThrowCorrupt();
  std::vector<TRGB> palette(static_cast<std::size_t>(p));
  for (TRGB& c : palette) {
    std::uint8_t b[3];
    src.Read(b, 3);
    c = TRGB{b[0], b[1], b[2]};
  }
  const std::int32_t w = readValue<std::int32_t>(src);
  const std::int32_t h = readValue<std::int32_t>(src);
  const std::uint8_t pfByte = readValue<std::uint8_t>(src);
  const bool full = readValue<std::uint8_t>(src) != 0;
  readValue<std::int32_t>(src);                         // palette entries used
  readValue<double>(src);                               // black value
  readValue<double>(src);                               // white value
  discard(src, version < kRawBitmapVersion ? 16 : 12);  // channel offsets
  readValue<std::uint8_t>(src);                         // channel offsets enabled
  readValue<std::int32_t>(src);                         // contrast
  const std::int32_t align = readValue<std::int32_t>(src);
  if (w < 0 || h < 0 || pfByte > ie32RGB) ThrowCorrupt();
  // A bit alignment must be a whole number of bytes.
  if (align <= 0 || align % 8 != 0 || align > 4096) ThrowCorrupt();
  const auto pf = TIEPixelFormat(pfByte);
  const qint64 bpp = BitsPerPixel(pf);
  const qint64 rowLen = ((qint64(w) * bpp + align - 1) / align) * (align / 8);
  const qint64 alphaRowLen = ((qint64(w) * 8 + 31) / 32) * 4;
  const bool empty = w == 0 || h == 0 || pf == ieNull;
  if (rowLen * h > src.Bound()) ThrowCorrupt();
  if (empty) {
    discard(src, rowLen * h);
  } else {
    if (!TIEBitmap::SizeAllowed(w, h, pf) || rowLen * h > DecodeLimit()) ThrowCorrupt();
    bmp.Allocate(w, h, pf);
    if (pf == ie8p) bmp.Palette() = palette;
    if (rowLen == bmp.RowLen()) {
      src.Read(bmp.Data(), bmp.DataSize());
    } else {
      std::vector<std::uint8_t> row(std::size_t(rowLen), 0);
      const std::size_t keep = std::size_t(std::min<qint64>(rowLen, bmp.RowLen()));
      for (int y = 0; y < h; ++y) {
        src.Read(row.data(), row.size());
        std::memcpy(bmp.Scanline(y), row.data(), keep);
      }
    }
    if (pf == ie48RGB)
      for (int y = 0; y < h; ++y) swap48(bmp.Scanline(y), w);
    bmp.Full = full;
  }
  const bool hasAlpha = readValue<std::uint8_t>(src) != 0;
  if (hasAlpha) {
    if (alphaRowLen * h > src.Bound()) ThrowCorrupt();
    if (empty) {
      discard(src, alphaRowLen * h);
      readValue<std::uint8_t>(src);
    } else {
      TIEBitmap* alpha = bmp.AlphaChannel();
      src.Read(alpha->Data(), alpha->DataSize());
      alpha->Full = readValue<std::uint8_t>(src) != 0;
    }
  }
  return true;
}

}  // namespace

QByteArray RawBitmapBytes(const TIEBitmap& bmp) {
  const RawPieces rp = rawPieces(bmp);
  QByteArray out;
  qsizetype total = 0;
  for (const TBytePiece& p : rp.pieces) total += qsizetype(p.size);
  out.reserve(total);
  for (const TBytePiece& p : rp.pieces) out.append(reinterpret_cast<const char*>(p.data), qsizetype(p.size));
  return out;
}

std::vector<QByteArray> ZlibRawBitmaps(const std::vector<const TIEBitmap*>& bitmaps, int level) {
  std::vector<RawPieces> raws;
  raws.reserve(bitmaps.size());
  std::vector<std::vector<TBytePiece>> streams;
  for (const TIEBitmap* b : bitmaps) {
    raws.push_back(rawPieces(*b));
    streams.push_back(raws.back().pieces);
  }
  return compressStreams(streams, level);
}

struct TZlibRawBitmapJob::State {
  std::vector<RawPieces> raws;
  std::unique_ptr<Compression> compression;
  std::thread worker;
};

TZlibRawBitmapJob::TZlibRawBitmapJob(const std::vector<const TIEBitmap*>& bitmaps, int level)
    : state_(std::make_unique<State>()) {
  std::vector<std::vector<TBytePiece>> streams;
  state_->raws.reserve(bitmaps.size());
  for (const TIEBitmap* b : bitmaps) {
    state_->raws.push_back(rawPieces(*b));
    streams.push_back(state_->raws.back().pieces);
  }
  state_->compression = std::make_unique<Compression>(streams);
  // The compression drives the shared pool from a thread of its own, so that the records are
  // written while the blocks are packed. With one thread allowed, it packs here and now.
  if (ThreadCount() <= 1)
    state_->compression->run(level);
  else
    state_->worker = std::thread([c = state_->compression.get(), level] { c->run(level); });
}

TZlibRawBitmapJob::~TZlibRawBitmapJob() {
  if (state_->worker.joinable()) state_->worker.join();
}

QByteArray TZlibRawBitmapJob::Take(int index) { return state_->compression->take(index); }

QByteArray ZlibCompressPieces(const std::vector<TBytePiece>& pieces, int level) {
  return compressStreams({pieces}, level).front();
}

bool ReadRawBitmap(const QByteArray& bytes, bool compressed, TIEBitmap& bmp) {
  try {
    if (compressed) {
      InflateSource src(bytes);
      return readRaw(src, bmp);
    }
    MemorySource src(bytes);
    return readRaw(src, bmp);
  } catch (...) {
    bmp.FreeImage();
    throw;
  }
}

}  // namespace ie
