// The engine's thread pool: coverage of the range, errors carried to the caller, nesting, slots,
// several callers at once, task groups and the CPU limits read from cgroups.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

#include "imaging/core/Parallel.h"

using namespace ie;

namespace {

// Sets the thread count for one test and restores the default afterwards.
struct Threads {
  // Two guards must not be alive at once: the first destructor to run puts back the default, not
  // the count the other one asked for.
  explicit Threads(int n) { SetThreadCount(n); }
  ~Threads() { SetThreadCount(0); }
};

}  // namespace

TEST(Parallel, EveryIndexRunsExactlyOnceInChunksOfAtLeastMinChunk) {
  struct Case {
    int threads, begin, end, minChunk;
  };
  // The last three kinds of case are the edges: 15 indices with a minimum of 16, an empty range,
  // and a range whose end (3) lies before its begin (10). The last two must run no chunk at all,
  // because the asserts in the body demand from < to.
  for (const Case c : {Case{1, 0, 1000, 16}, Case{8, 0, 1000, 16}, Case{8, -37, 5000, 1}, Case{3, 5, 6, 1},
                       Case{8, 0, 15, 16}, Case{16, 10, 100000, 7}, Case{4, 0, 0, 1}, Case{4, 10, 3, 1}}) {
    SCOPED_TRACE(testing::Message() << c.threads << " threads [" << c.begin << ", " << c.end << ") min " << c.minChunk);
    Threads t(c.threads);
    const int n = std::max(0, c.end - c.begin);
    // The extra element keeps the vector non-empty when n is 0.
    std::vector<std::atomic<int>> hits(std::size_t(n) + 1);
    std::atomic<int> shortChunks{0};
    ParallelFor(
        c.begin, c.end,
        [&](int from, int to) {
          // A failing ASSERT leaves only this lambda, not the test, so the other chunks go on.
          ASSERT_LE(c.begin, from);
          ASSERT_LT(from, to);
          ASSERT_LE(to, c.end);
          // Only the chunk that ends the range may be short. With 1000 indices and a minimum of
          // 16, 62 chunks of 16 would leave 8 over; the range of 15 has to be one chunk of 15.
          if (to - from < c.minChunk && to != c.end) ++shortChunks;
          for (int i = from; i < to; ++i) ++hits[std::size_t(i - c.begin)];
        },
        c.minChunk);
    EXPECT_EQ(shortChunks, 0);
    for (int i = 0; i < n; ++i) ASSERT_EQ(hits[std::size_t(i)], 1) << "index " << c.begin + i;
  }
}

TEST(Parallel, TheFirstExceptionOfAChunkReachesTheCallerAndThePoolStillWorks) {
  Threads t(8);
  for (int round = 0; round < 20; ++round) {
    std::atomic<int> ran{0};
    try {
      ParallelFor(
          0, 10000,
          [&](int from, int to) {
            ++ran;
            // Index 5000 lies in exactly one chunk, so each round has a single thrower and the
            // message is known.
            if (from <= 5000 && 5000 < to) throw std::runtime_error("chunk failed");
            // Others are still running when the caller sees the error only after they finish.
            std::this_thread::sleep_for(std::chrono::microseconds(50));
          },
          10);
      FAIL() << "no exception";
    } catch (const std::runtime_error& e) {
      EXPECT_STREQ(e.what(), "chunk failed");
    }
    // No exact count can be asked for, since the number of chunks depends on how the range is
    // split. The check leaves open whether chunks not yet started are skipped after an error.
    EXPECT_GE(ran, 1);
  }
  // The sum is 4999950000, too large for 32 bits, hence the long long. Each chunk adds up locally
  // and touches the shared atomic once.
  std::atomic<long long> sum{0};
  ParallelFor(0, 100000, [&](int from, int to) {
    long long s = 0;
    for (int i = from; i < to; ++i) s += i;
    sum += s;
  });
  EXPECT_EQ(sum, 100000LL * 99999 / 2);
}

TEST(Parallel, NoChunkIsStillRunningWhenTheErrorIsRethrown) {
  Threads t(8);
  std::atomic<int> running{0};
  EXPECT_THROW(ParallelFor(
                   0, 64,
                   [&](int, int) {
                     ++running;
                     std::this_thread::sleep_for(std::chrono::milliseconds(2));
                     // The decrement comes before the throw, so a count above zero after the
                     // rethrow can only mean a chunk that is still inside its body.
                     --running;
                     throw std::logic_error("every chunk fails");
                   },
                   1),
               std::logic_error);
  EXPECT_EQ(running, 0);
}

TEST(Parallel, NestedLoopsRunInlineWithoutDeadlock) {
  Threads t(4);
  std::vector<std::atomic<int>> cells(64 * 64);
  std::atomic<bool> innerWasInline{true};
  ParallelFor(
      0, 64,
      [&](int y0, int y1) {
        for (int y = y0; y < y1; ++y) {
          // The inner loop's chunks compare themselves with the thread that runs this outer chunk;
          // a different id means the nested loop was handed to other threads.
          const auto outer = std::this_thread::get_id();
          EXPECT_TRUE(InParallelWork());
          ParallelFor(
              0, 64,
              [&](int x0, int x1) {
                if (std::this_thread::get_id() != outer) innerWasInline = false;
                for (int x = x0; x < x1; ++x) ++cells[std::size_t(y * 64 + x)];
              },
              1);
        }
      },
      1);
  EXPECT_FALSE(InParallelWork());
  EXPECT_TRUE(innerWasInline);
  for (auto& c : cells) ASSERT_EQ(c, 1);
}

TEST(Parallel, SlotsAreBelowTheThreadCountAndNeverSharedAtOnce) {
  Threads t(6);
  const int threads = ThreadCount();
  std::vector<std::atomic<int>> busy(static_cast<std::size_t>(threads));
  std::atomic<bool> clash{false}, outOfRange{false};
  ParallelForIndexed(
      0, 3000,
      [&](int, int, int slot) {
        // A bad slot must return before it is used as an index into busy.
        if (slot < 0 || slot >= threads) {
          outOfRange = true;
          return;
        }
        // fetch_add gives the value from before, so anything but 0 means another chunk holds the
        // same slot now. The sleep keeps each slot taken long enough for an overlap to show.
        if (busy[std::size_t(slot)].fetch_add(1) != 0) clash = true;
        std::this_thread::sleep_for(std::chrono::microseconds(20));
        busy[std::size_t(slot)].fetch_sub(1);
      },
      1);
  EXPECT_FALSE(outOfRange);
  EXPECT_FALSE(clash);
}

TEST(Parallel, SeveralCallersAtOnceEachGetTheirOwnResult) {
  Threads t(8);
  std::vector<long long> sums(4, 0);
  std::vector<std::thread> callers;
  for (int c = 0; c < 4; ++c)
    callers.emplace_back([&, c] {
      for (int round = 0; round < 50; ++round) {
        std::atomic<long long> sum{0};
        ParallelFor(
            0, 20000,
            [&](int from, int to) {
              long long s = 0;
              // Each caller has its own divisor, 2 to 5, so a sum that ended up with the wrong
              // caller shows: caller 0 expects 10000, caller 1 expects 19999.
              for (int i = from; i < to; ++i) s += i % (c + 2);
              sum += s;
            },
            64);
        // Callers write to different elements, and the main thread reads them only after join, so
        // no lock is needed. Each round overwrites the last, so the final round is the one
        // checked.
        sums[std::size_t(c)] = sum;
      }
    });
  for (auto& th : callers) th.join();
  for (int c = 0; c < 4; ++c) {
    long long expect = 0;
    for (int i = 0; i < 20000; ++i) expect += i % (c + 2);
    EXPECT_EQ(sums[std::size_t(c)], expect) << "caller " << c;
  }
}

TEST(Parallel, OneThreadOrASmallRangeRunsOnTheCaller) {
  const auto self = std::this_thread::get_id();
  {
    // This guard needs its own scope: it must be gone before the next one sets 8 threads.
    Threads t(1);
    ParallelFor(0, 1 << 20, [&](int from, int to) {
      EXPECT_EQ(std::this_thread::get_id(), self);
      EXPECT_EQ(from, 0);
      EXPECT_EQ(to, 1 << 20);
    });
  }
  Threads t(8);
  // A plain int is enough because a minimum chunk of 101 for 100 indices leaves one call, on this
  // thread.
  int calls = 0;
  ParallelFor(
      0, 100,
      [&](int, int) {
        ++calls;
        EXPECT_EQ(std::this_thread::get_id(), self);
      },
      101);
  EXPECT_EQ(calls, 1);
}

TEST(Parallel, SetThreadCountOverridesAndZeroRestoresTheDefault) {
  const int def = ThreadCount();
  EXPECT_GE(def, 1);
  // hardware_concurrency may return 0 when the number is unknown, hence the floor of 1.
  EXPECT_LE(def, int(std::max(1u, std::thread::hardware_concurrency())) + 512);
  SetThreadCount(3);
  EXPECT_EQ(ThreadCount(), 3);
  SetThreadCount(0);
  EXPECT_EQ(ThreadCount(), def);
  const int cpus = detail::AvailableCpus();
  EXPECT_GE(cpus, 1);
  EXPECT_LE(cpus, int(std::max(1u, std::thread::hardware_concurrency())));
}

TEST(TaskGroup, TasksRunBesideTheCallerAndErrorsReachWait) {
  Threads t(4);
  std::atomic<int> done{0};
  {
    TaskGroup g;
    for (int i = 0; i < 6; ++i) g.Run([&] { ++done; });
    g.Wait();
    EXPECT_EQ(done, 6);
  }
  TaskGroup g;
  g.Run([] { throw std::runtime_error("task failed"); });
  g.Run([&] { ++done; });
  EXPECT_THROW(g.Wait(), std::runtime_error);
  // The count carries on from the 6 tasks above. 7 shows that the failing task did not stop its
  // sibling, and that Wait did not throw before the sibling had finished.
  EXPECT_EQ(done, 7);
  g.Run([&] { ++done; });  // usable again after an error
  g.Wait();
  EXPECT_EQ(done, 8);
}

TEST(TaskGroup, WithOneThreadTasksRunInWaitOnTheCaller) {
  Threads t(1);
  const auto self = std::this_thread::get_id();
  bool ran = false;
  TaskGroup g;
  g.Run([&] {
    ran = true;
    EXPECT_EQ(std::this_thread::get_id(), self);
  });
  // With one thread, Run only stores the task; nothing happens until Wait.
  EXPECT_FALSE(ran);
  g.Wait();
  EXPECT_TRUE(ran);
}

TEST(TaskGroup, TheDestructorWaitsForRunningTasks) {
  Threads t(4);
  std::atomic<bool> finished{false};
  {
    TaskGroup g;
    // Wait is never called here, so leaving the scope has to do the waiting. The second task's
    // error must stay inside the destructor, as an exception leaving it would end the program.
    g.Run([&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      finished = true;
    });
    g.Run([] { throw std::runtime_error("dropped by the destructor"); });
  }
  EXPECT_TRUE(finished);
}

TEST(Parallel, CgroupLimitsAreRoundedUpAndNoLimitIsZero) {
  struct Case {
    const char* cpuMax;
    int cpus;
  };
  // A quota is divided by its period and rounded up: 150000 / 100000 is 1.5 and gives 2, and 1 /
  // 100000 still gives 1. A missing period counts as 100000, so "400000" gives 4. Text that states
  // no usable limit gives 0.
  for (const Case c :
       {Case{"max 100000\n", 0}, Case{"200000 100000\n", 2}, Case{"150000 100000", 2}, Case{"50000 100000\n", 1},
        Case{"1 100000\n", 1}, Case{"400000\n", 4}, Case{"", 0}, Case{"garbage", 0}, Case{"-1 100000", 0}})
    EXPECT_EQ(detail::CpusFromCgroupCpuMax(c.cpuMax), c.cpus) << '"' << c.cpuMax << '"';
  EXPECT_EQ(detail::CpusFromCfsQuota(-1, 100000), 0);
  EXPECT_EQ(detail::CpusFromCfsQuota(350000, 100000), 4);
  // A period of zero means no limit and must not reach the division.
  EXPECT_EQ(detail::CpusFromCfsQuota(100000, 0), 0);
}
