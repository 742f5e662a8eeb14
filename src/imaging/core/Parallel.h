#pragma once
// The engine's one thread pool. Its threads start on first use (no more than a loop asks for) and
// sleep between loops; every parallel loop and helper task of the program runs on them.
//
// ParallelFor splits [begin, end) into contiguous chunks that the calling thread and the pool's
// threads take in turn, and returns when all are done. The caller always takes part, so a loop
// never waits for a thread the system has not scheduled yet: chunks nobody has taken run on the
// caller. Results are deterministic when each index writes only its own output.
//
// - The first exception thrown by any chunk is rethrown in the calling thread once every chunk
//   that started has finished; chunks not started by then are skipped. The pool stays usable.
// - A loop started from inside a chunk or a task (nested) runs inline on that thread.
// - A range below minChunk, or a thread count of one, runs inline without waking any thread.
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

namespace ie {

// Number of threads parallel loops use, the calling thread included: DAUBERY_THREADS from the
// environment when set, else the CPUs this process may run on (CPU affinity and cgroup CPU quota),
// never more than the hardware has.
int ThreadCount();
// Overrides ThreadCount() from now on; n <= 0 restores the default. The pool grows when more
// threads are wanted and leaves the extra ones asleep when fewer are.
void SetThreadCount(int n);

// Calls fn(from, to) for disjoint chunks covering [begin, end), chunks of at least minChunk items
// (the last may be shorter).
void ParallelFor(int begin, int end, const std::function<void(int from, int to)>& fn, int minChunk = 16);
// The same, also passing the slot of the running thread, 0 .. ThreadCount() - 1 (as read when the
// loop starts), for partial results per thread. Two chunks running at once never share a slot.
void ParallelForIndexed(int begin, int end, const std::function<void(int from, int to, int slot)>& fn,
                        int minChunk = 16);

// True on a thread that is running a chunk of a parallel loop or a task (where loops run inline).
bool InParallelWork();

// Tasks that run beside the calling thread on the pool. A task that no pool thread has taken when
// Wait() is called runs there, on the caller; with one thread allowed (or nested) every task runs
// in Wait(). Wait() returns when all tasks are done and rethrows the first exception of any.
// The destructor waits too (and drops exceptions), so a task never outlives what it refers to.
class TaskGroup {
 public:
  TaskGroup();
  ~TaskGroup();
  TaskGroup(const TaskGroup&) = delete;
  TaskGroup& operator=(const TaskGroup&) = delete;

  void Run(std::function<void()> task);
  void Wait();

 private:
  struct Task;
  std::vector<std::unique_ptr<Task>> tasks_;
};

namespace detail {
// CPUs allowed by a cgroup v2 cpu.max text ("max 100000", "150000 100000"): 0 for no limit,
// else the quota rounded up, at least 1.
int CpusFromCgroupCpuMax(std::string_view cpuMax);
// The same for cgroup v1 cpu.cfs_quota_us and cpu.cfs_period_us (quota -1: no limit).
int CpusFromCfsQuota(long long quotaUs, long long periodUs);
// The default of ThreadCount() without DAUBERY_THREADS.
int AvailableCpus();
}  // namespace detail

}  // namespace ie
