// Undo store on a 6000 x 4000 24-bit photo-like image (gradients + noise): 99 snapshots, the first of
// the untouched image and each later one after a 200 x 200 change, as a command would save them.
// Reports the first push, the later pushes, a pop into a new bitmap, an undo step (push onto the
// redo list, pop into the layer's bitmap), and what the store holds, side by side with the
// peer that keeps a plain copy of the image per snapshot. BM_BudgetTwoPages shows the byte budget
// at work: two pages of whole-image steps under a budget, side by side with the same steps
// without one (what the count limit alone allowed).
//
//   bench_undo [--benchmark_filter=...]
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <vector>

#include "imaging/proc/UndoBudget.h"
#include "imaging/proc/UndoStore.h"

using namespace ie;

namespace {

constexpr int kWidth = 6000, kHeight = 4000, kSnapshots = 99, kEdit = 200;

// Gradients in each channel plus noise of +-8 levels from a fixed generator.
TIEBitmap photo() {
  TIEBitmap b(kWidth, kHeight, ie24RGB);
  std::uint32_t s = 2463534242u;
  for (int y = 0; y < kHeight; ++y) {
    TRGB* row = reinterpret_cast<TRGB*>(b.Scanline(y));
    for (int x = 0; x < kWidth; ++x) {
      s ^= s << 13;
      s ^= s >> 17;
      s ^= s << 5;
      auto ch = [&](int base, int shift) {
        return std::uint8_t(std::clamp(base + int((s >> shift) & 15) - 8, 0, 255));
      };
      row[x].r = ch(x * 255 / kWidth, 0);
      row[x].g = ch(y * 255 / kHeight, 4);
      row[x].b = ch((x + y) * 255 / (kWidth + kHeight), 8);
    }
  }
  return b;
}

// The change before snapshot i: brighten a 200 x 200 square at a spot that moves around the image.
void edit(TIEBitmap& b, int i) {
  const int x0 = (i * 1237) % (kWidth - kEdit), y0 = (i * 733) % (kHeight - kEdit);
  for (int y = y0; y < y0 + kEdit; ++y) {
    TRGB* row = reinterpret_cast<TRGB*>(b.Scanline(y));
    for (int x = x0; x < x0 + kEdit; ++x) {
      row[x].r = std::uint8_t(std::min(255, row[x].r + 40));
      row[x].g = std::uint8_t(std::min(255, row[x].g + 40));
      row[x].b = std::uint8_t(std::min(255, row[x].b + 40));
    }
  }
}

const TIEBitmap& basePhoto() {
  static const TIEBitmap b = photo();
  return b;
}

double msSince(std::chrono::steady_clock::time_point t0) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

std::size_t heapInUse() {
  const struct mallinfo2 m = mallinfo2();
  return m.uordblks + m.hblkhd;
}

// One whole run: args = packing (0 LZ4, 1 deflate, 2 automatic), tile rows, tile row bytes.
void BM_NinetyNineSnapshots(benchmark::State& state) {
  const TUndoCompression packings[] = {TUndoCompression::Lz4, TUndoCompression::Deflate, TUndoCompression::Auto};
  const TUndoCompression packing = packings[state.range(0)];
  const TUndoTileShape shape{int(state.range(1)), int(state.range(2))};
  const double imageMB = double(basePhoto().DataSize()) / 1e6;
  for (auto _ : state) {
    TIEBitmap img = basePhoto();
    malloc_trim(0);
    const std::size_t heap0 = heapInUse();
    double first = 0, sum = 0, worst = 0;
    double popFresh = 0, undoStep = 0;
    std::size_t bytes = 0, heap = 0;
    {
      TUndoStore store(shape);
      store.SetCompression(packing);
      for (int i = 0; i < kSnapshots; ++i) {
        if (i > 0) edit(img, i);
        const auto t0 = std::chrono::steady_clock::now();
        store.PushUndo(img, 0, "Edit");
        const double ms = msSince(t0);
        if (i == 0)
          first = ms;
        else {
          sum += ms;
          worst = std::max(worst, ms);
        }
      }
      bytes = store.MemoryBytes();
      heap = heapInUse() - heap0;
      TUndoEntryState layer;
      QString caption;
      {
        // Pop into a new bitmap.
        TIEBitmap out;
        const auto t0 = std::chrono::steady_clock::now();
        store.PopUndo(out, layer, caption);
        popFresh = msSince(t0);
        benchmark::DoNotOptimize(out.Data());
        store.PushUndo(out, 0, "Edit");
      }
      // An undo as the image processor does it: the current state onto the redo list, then the
      // newest undo entry restored into the layer's own bitmap.
      const auto t0 = std::chrono::steady_clock::now();
      store.PushRedo(img, 0, "Edit");
      store.PopUndo(img, layer, caption);
      undoStep = msSince(t0);
      benchmark::DoNotOptimize(img.Data());
    }
    state.counters["first_push_ms"] = first;
    state.counters["push_ms_mean"] = sum / (kSnapshots - 1);
    state.counters["push_ms_max"] = worst;
    state.counters["pop_new_bitmap_ms"] = popFresh;
    state.counters["undo_step_ms"] = undoStep;
    state.counters["store_MB"] = double(bytes) / 1e6;
    state.counters["heap_MB"] = double(heap) / 1e6;  // measured by the allocator, as a check
    state.counters["store_per_image"] = double(bytes) / 1e6 / imageMB;
    // The peer keeps a copy per snapshot: 99 images.
    state.counters["peer_per_image"] = kSnapshots;
    state.counters["ratio_vs_peer"] = double(bytes) / 1e6 / (imageMB * kSnapshots);
  }
}

// Snapshots after operations on the whole image: arg 0 = brighten every pixel by 8 (values shift
// evenly), 1 = flip horizontally (content moves). Ten snapshots after the first.
void BM_WholeImageSteps(benchmark::State& state) {
  const bool flip = state.range(0) != 0;
  for (auto _ : state) {
    TIEBitmap img = basePhoto();
    TUndoStore store;
    store.PushUndo(img, 0, "Edit");
    double sum = 0, worst = 0;
    constexpr int kSteps = 10;
    for (int i = 0; i < kSteps; ++i) {
      for (int y = 0; y < kHeight; ++y) {
        TRGB* row = reinterpret_cast<TRGB*>(img.Scanline(y));
        if (flip)
          std::reverse(row, row + kWidth);
        else
          for (int x = 0; x < kWidth; ++x) {
            row[x].r = std::uint8_t(std::min(255, row[x].r + 8));
            row[x].g = std::uint8_t(std::min(255, row[x].g + 8));
            row[x].b = std::uint8_t(std::min(255, row[x].b + 8));
          }
      }
      const auto t0 = std::chrono::steady_clock::now();
      store.PushUndo(img, 0, "Edit");
      const double ms = msSince(t0);
      sum += ms;
      worst = std::max(worst, ms);
    }
    state.counters["push_ms_mean"] = sum / kSteps;
    state.counters["push_ms_max"] = worst;
    state.counters["store_MB"] = double(store.MemoryBytes()) / 1e6;
    state.counters["store_per_image"] = double(store.MemoryBytes()) / double(img.DataSize());
  }
}

// The peer's push: a plain copy of the whole image.
void BM_PeerCopyPerSnapshot(benchmark::State& state) {
  const TIEBitmap& b = basePhoto();
  for (auto _ : state) {
    TIEBitmap copy = b;
    benchmark::DoNotOptimize(copy.Data());
  }
  state.counters["MB_per_snapshot"] = double(b.DataSize()) / 1e6;
}

// Two pages of the 24-megapixel photo, each moved down by 7 rows (wrapping round) and snapshot in
// turn, 15 steps each: every step brings new tiles everywhere, as a whole-image operation does.
// Arg: the budget in MB, 0 = none. Reports the most the two stores held after any push, the heap
// the allocator had in use at the end, the entries kept and the mean push time.
void BM_BudgetTwoPages(benchmark::State& state) {
  const std::size_t budgetBytes = state.range(0) > 0 ? std::size_t(state.range(0)) << 20 : SIZE_MAX;
  constexpr int kSteps = 15;
  for (auto _ : state) {
    malloc_trim(0);
    const std::size_t heap0 = heapInUse();
    auto budget = std::make_shared<TUndoBudget>(budgetBytes);
    std::size_t most = 0, heap = 0;
    int kept = 0;
    double sum = 0;
    {
      TIEBitmap img[2] = {basePhoto(), basePhoto()};
      TUndoStore a(TUndoTileShape{}, budget), b(TUndoTileShape{}, budget);
      TUndoStore* stores[2] = {&a, &b};
      for (int i = 0; i < 2 * kSteps; ++i) {
        TIEBitmap& m = img[i % 2];
        std::rotate(m.Data(), m.Data() + m.DataSize() - 7 * std::size_t(m.RowLen()), m.Data() + m.DataSize());
        const auto t0 = std::chrono::steady_clock::now();
        stores[i % 2]->PushUndo(m, 0, "Flip");
        sum += msSince(t0);
        most = std::max(most, budget->UsedBytes());
      }
      kept = a.UndoCount() + b.UndoCount();
      heap = heapInUse() - heap0 - 2 * basePhoto().DataSize();
    }
    state.counters["budget_MB"] = budgetBytes == SIZE_MAX ? 0.0 : double(budgetBytes) / 1e6;
    state.counters["held_MB_max"] = double(most) / 1e6;
    state.counters["heap_MB_end"] = double(heap) / 1e6;
    state.counters["entries_kept"] = kept;
    state.counters["push_ms_mean"] = sum / (2 * kSteps);
  }
}

}  // namespace

BENCHMARK(BM_BudgetTwoPages)
    ->ArgNames({"budgetMB"})
    ->Arg(0)
    ->Arg(192)
    ->Arg(512)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK(BM_PeerCopyPerSnapshot)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_NinetyNineSnapshots)
    ->ArgNames({"packing", "rows", "rowBytes"})
    ->Args({0, 64, 256})
    ->Args({1, 64, 256})
    ->Args({2, 64, 256})
    ->Args({0, 32, 256})
    ->Args({0, 64, 128})
    ->Args({0, 128, 512})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

BENCHMARK(BM_WholeImageSteps)->ArgNames({"flip"})->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);

BENCHMARK_MAIN();
