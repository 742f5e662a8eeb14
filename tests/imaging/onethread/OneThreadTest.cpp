// With DAUBERY_THREADS=1 (set for this program by its test definition) an operation, the undo
// store and a PNG decode run without a single extra thread in the process, neither a lasting one
// nor one started and joined during the call (a watcher samples the thread list meanwhile).
#include <dirent.h>
#include <gtest/gtest.h>

#include <QByteArray>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <thread>

#include "imaging/codecs/Codec.h"
#include "imaging/core/Parallel.h"
#include "imaging/proc/UndoStore.h"
#include "imaging/proc/ops/Operations.h"

using namespace ie;

namespace {

int threadsInProcess() {
  DIR* d = opendir("/proc/self/task");
  if (!d) return -1;
  int n = 0;
  while (const dirent* e = readdir(d))
    if (e->d_name[0] != '.') ++n;
  closedir(d);
  return n;
}

// A joined thread can still be listed for a moment after the join returns (the kernel clears the
// thread id before the task is gone): waits, up to two seconds, until no more than n are listed.
int threadsSettledTo(int n) {
  int now = threadsInProcess();
  for (int i = 0; i < 200 && now > n; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    now = threadsInProcess();
  }
  return now;
}

// The most threads seen while work() runs, not counting the watcher itself.
int mostThreadsDuring(const std::function<void()>& work) {
  threadsSettledTo(1);
  std::atomic<bool> stop{false};
  std::atomic<int> most{0};
  std::thread watcher([&] {
    while (!stop.load()) {
      const int n = threadsInProcess();
      if (n > most.load()) most = n;
    }
  });
  while (most.load() == 0) std::this_thread::yield();
  work();
  stop = true;
  watcher.join();
  return most.load() - 1;
}

TIEBitmap photo(int w, int h) {
  TIEBitmap b(w, h, ie24RGB);
  std::uint32_t s = 7;
  for (int y = 0; y < h; ++y) {
    std::uint8_t* row = b.Scanline(y);
    for (int x = 0; x < 3 * w; ++x) {
      s = s * 1664525u + 1013904223u;
      row[x] = std::uint8_t((x + y) / 16 + (s >> 29));
    }
  }
  return b;
}

}  // namespace

TEST(OneThread, TheEnvironmentSetsTheThreadCount) {
  ASSERT_STREQ(std::getenv("DAUBERY_THREADS"), "1");
  EXPECT_EQ(ThreadCount(), 1);
}

TEST(OneThread, OperationsUndoAndPngDecodeStartNoThread) {
  const int before = threadsInProcess();
  ASSERT_EQ(before, 1);
  // Big enough for every parallel path: the PNG's raw data is over 16 MB (both decode helpers).
  const TIEBitmap src = photo(3000, 2000);
  TIOParams params;
  const QByteArray png = SaveImageData(ioPNG, src, params);
  struct Case {
    const char* name;
    std::function<void()> work;
  };
  TUndoStore store;
  const Case cases[] = {
      {"HistAutoEqualize",
       [&] {
         TIEBitmap b = src;
         ops::HistAutoEqualize(b);
       }},
      {"Rotate",
       [&] {
         TIEBitmap b = src;
         ops::Rotate(b, 11.0, ops::ierBilinear, -1);
       }},
      {"undo store",
       [&] {
         TIEBitmap b = src;
         store.PushUndo(b, 0, "one");
         b.FillRect(QRect(10, 10, 900, 700), RGBColor(1, 2, 3));
         store.PushUndo(b, 0, "two");
         TUndoEntryState layer;
         QString caption;
         ASSERT_TRUE(store.PopUndo(b, layer, caption));
         ASSERT_TRUE(store.PopUndo(b, layer, caption));
         EXPECT_TRUE(b.SamePixels(src));
       }},
      {"PNG decode",
       [&] {
         TIEBitmap b;
         TIOParams p;
         LoadImageData(png, b, p);
         EXPECT_TRUE(b.SamePixels(src));
       }},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(mostThreadsDuring(c.work), 1) << c.name;
    EXPECT_EQ(threadsSettledTo(before), before) << c.name;
  }
}
