#include "imaging/core/Parallel.h"

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <exception>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <system_error>
#include <thread>

namespace ie {

namespace {

// Above this the pool does not grow, whatever is asked for.
constexpr int kMaxThreads = 512;

// Depth of chunks and tasks the current thread is running; loops started at depth > 0 run inline.
thread_local int tDepth = 0;

struct DepthScope {
  DepthScope() { ++tDepth; }
  ~DepthScope() { --tDepth; }
  DepthScope(const DepthScope&) = delete;
  DepthScope& operator=(const DepthScope&) = delete;
};

// One loop (or one task: a loop of one chunk) handed to the pool. It lives on the stack of the
// thread that started it, which does not return before every helper has let go of it.
struct Job {
  const std::function<void(int, int, int)>* body = nullptr;
  int begin = 0, end = 0, chunk = 1, chunks = 0;
  int maxSlots = 1;             // the caller's slot 0 and the helpers'
  int slotsTaken = 1;           // guarded by the pool's mutex
  bool queued = false;          // guarded by the pool's mutex
  std::atomic<int> helpers{0};  // helpers that joined and have not let go yet
  std::atomic<int> next{0};     // next chunk to hand out
  std::atomic<bool> failed{false};
  std::mutex mutex;  // guards error; helpers let go under it
  std::condition_variable released;
  std::exception_ptr error;

  bool exhausted() const { return next.load(std::memory_order_relaxed) >= chunks; }

  void runChunks(int slot) {
    DepthScope depth;
    while (!failed.load(std::memory_order_relaxed)) {
      const int c = next.fetch_add(1, std::memory_order_relaxed);
      if (c >= chunks) return;
      const int from = begin + int(std::min<long long>(end - begin, (long long)c * chunk));
      const int to = int(std::min<long long>(end, (long long)from + chunk));
      try {
        (*body)(from, to, slot);
      } catch (...) {
        std::lock_guard<std::mutex> lock(mutex);
        if (!error) error = std::current_exception();
        failed = true;
      }
    }
  }
};

// How long the caller of a loop spins for its helpers to finish, and a helper for the next loop,
// before sleeping.
constexpr auto kCallerSpin = std::chrono::microseconds(1000);
constexpr auto kWorkerSpin = std::chrono::microseconds(100);

// Spins, giving way to other threads, while cond() holds and at most for the given time.
template <class Cond>
void spinWhile(const Cond& cond, std::chrono::microseconds limit) {
  for (int i = 0; i < 64; ++i)
    if (!cond()) return;
  const auto until = std::chrono::steady_clock::now() + limit;
  while (cond() && std::chrono::steady_clock::now() < until) std::this_thread::yield();
}

class Pool {
 public:
  static Pool& Instance() {
    static Pool pool;
    return pool;
  }

  ~Pool() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stop_ = true;
    }
    wake_.notify_all();
    for (std::thread& t : threads_) t.join();
  }

  // Offers the job to up to job.maxSlots - 1 helpers, starting threads as needed. A job that
  // gets no helper (no thread could be started) is left to the caller.
  void Post(Job& job) {
    int helpers, threads;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      grow(job.maxSlots - 1);
      threads = int(threads_.size());
      job.maxSlots = std::min(job.maxSlots, threads + 1);
      helpers = job.maxSlots - 1;
      if (helpers <= 0) return;
      queue_.push_back(&job);
      job.queued = true;
      queued_.store(true, std::memory_order_relaxed);
    }
    if (helpers >= threads)
      wake_.notify_all();
    else
      for (int i = 0; i < helpers; ++i) wake_.notify_one();
  }

  // After the caller has run out of chunks: no helper joins any more, and the ones that joined
  // are waited for.
  void Finish(Job& job) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (job.queued) {
        queue_.erase(std::find(queue_.begin(), queue_.end(), &job));
        job.queued = false;
        queued_.store(!queue_.empty(), std::memory_order_relaxed);
      }
    }
    // Helpers that joined are running their last chunks: a short spin usually sees them finish,
    // sooner than a sleep and a wake-up would on a busy machine.
    spinWhile([&] { return job.helpers.load(std::memory_order_acquire) != 0; }, kCallerSpin);
    std::unique_lock<std::mutex> lock(job.mutex);
    job.released.wait(lock, [&] { return job.helpers.load(std::memory_order_acquire) == 0; });
  }

 private:
  Pool() = default;

  // Starts threads until there are n helpers (mutex_ held). A failure to start one is not an
  // error: the loops share the threads there are.
  void grow(int n) {
    n = std::min(n, kMaxThreads);
    while (int(threads_.size()) < n) {
      try {
        threads_.emplace_back([this] { loop(); });
      } catch (const std::system_error&) {
        return;
      }
    }
  }

  void loop() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
      wake_.wait(lock, [&] { return stop_ || !queue_.empty(); });
      if (stop_) return;
      Job* job = queue_.front();
      if (job->exhausted() || job->slotsTaken >= job->maxSlots) {
        queue_.pop_front();
        job->queued = false;
        queued_.store(!queue_.empty(), std::memory_order_relaxed);
        continue;
      }
      const int slot = job->slotsTaken++;
      job->helpers.fetch_add(1, std::memory_order_relaxed);
      if (job->slotsTaken >= job->maxSlots) {
        queue_.pop_front();
        job->queued = false;
      }
      queued_.store(!queue_.empty(), std::memory_order_relaxed);
      lock.unlock();
      job->runChunks(slot);
      {
        // The caller may destroy the job as soon as this lock is released.
        std::lock_guard<std::mutex> jobLock(job->mutex);
        if (job->helpers.fetch_sub(1, std::memory_order_release) == 1) job->released.notify_all();
      }
      // Loops often come in runs (a repaint, the passes of an operation): stay awake a moment.
      spinWhile([&] { return !queued_.load(std::memory_order_relaxed); }, kWorkerSpin);
      lock.lock();
    }
  }

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<Job*> queue_;
  std::atomic<bool> queued_{false};  // queue_ may be non-empty (read without the mutex)
  std::vector<std::thread> threads_;
  bool stop_ = false;
};

std::atomic<int> gThreads{0};
std::once_flag gDefaultOnce;
int gDefault = 1;

int defaultThreads() {
  std::call_once(gDefaultOnce, [] {
    int n = 0;
    if (const char* env = std::getenv("DAUBERY_THREADS")) {
      const std::string_view s(env);
      int v = 0;
      const auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
      if (ec == std::errc() && v > 0) n = std::min(v, kMaxThreads);
    }
    gDefault = n > 0 ? n : detail::AvailableCpus();
  });
  return gDefault;
}

bool readText(const std::string& path, std::string& out) {
  std::ifstream f(path);
  if (!f) return false;
  std::ostringstream ss;
  ss << f.rdbuf();
  out = ss.str();
  return true;
}

bool readNumber(const std::string& path, long long& out) {
  std::string s;
  if (!readText(path, s)) return false;
  const auto b = s.find_first_not_of(" \t\n");
  if (b == std::string::npos) return false;
  const auto [p, ec] = std::from_chars(s.data() + b, s.data() + s.size(), out);
  return ec == std::errc();
}

// The smallest cgroup CPU limit over the process's cgroup and its parents; 0 when there is none.
int cgroupCpus() {
  std::string self;
  if (!readText("/proc/self/cgroup", self)) return 0;
  int best = 0;
  auto take = [&](int n) {
    if (n > 0 && (best == 0 || n < best)) best = n;
  };
  std::istringstream lines(self);
  for (std::string line; std::getline(lines, line);) {
    const auto c1 = line.find(':'), c2 = c1 == std::string::npos ? c1 : line.find(':', c1 + 1);
    if (c2 == std::string::npos) continue;
    const std::string controllers = line.substr(c1 + 1, c2 - c1 - 1);
    std::string path = line.substr(c2 + 1);
    if (line.compare(0, c1, "0") == 0 && controllers.empty()) {
      // cgroup v2: every level up to the root may carry a limit.
      for (;;) {
        std::string text;
        if (readText("/sys/fs/cgroup" + (path == "/" ? std::string() : path) + "/cpu.max", text))
          take(detail::CpusFromCgroupCpuMax(text));
        if (path.empty() || path == "/") break;
        path.erase(path.rfind('/'));
      }
      continue;
    }
    // cgroup v1: the cpu controller's quota, looked up where it is usually mounted (the path is
    // relative to a mount that a container may show at its root).
    bool cpu = false;
    std::istringstream names(controllers);
    for (std::string name; std::getline(names, name, ',');) cpu = cpu || name == "cpu";
    if (!cpu) continue;
    for (const char* mount : {"/sys/fs/cgroup/cpu,cpuacct", "/sys/fs/cgroup/cpu"}) {
      for (const std::string& dir : {std::string(mount) + path, std::string(mount)}) {
        long long quota = 0, period = 0;
        if (readNumber(dir + "/cpu.cfs_quota_us", quota) && readNumber(dir + "/cpu.cfs_period_us", period))
          take(detail::CpusFromCfsQuota(quota, period));
      }
    }
  }
  return best;
}

}  // namespace

namespace detail {

int CpusFromCgroupCpuMax(std::string_view text) {
  const auto b = text.find_first_not_of(" \t\n");
  if (b == std::string_view::npos) return 0;
  text.remove_prefix(b);
  if (text.substr(0, 3) == "max") return 0;
  long long quota = 0, period = 100000;
  const char* end = text.data() + text.size();
  auto [p, ec] = std::from_chars(text.data(), end, quota);
  if (ec != std::errc()) return 0;
  while (p < end && (*p == ' ' || *p == '\t')) ++p;
  if (p < end && *p != '\n') {
    long long v = 0;
    const auto r = std::from_chars(p, end, v);
    if (r.ec != std::errc()) return 0;
    period = v;
  }
  return CpusFromCfsQuota(quota, period);
}

int CpusFromCfsQuota(long long quotaUs, long long periodUs) {
  if (quotaUs <= 0 || periodUs <= 0) return 0;
  const long long n = (quotaUs + periodUs - 1) / periodUs;
  return int(std::clamp<long long>(n, 1, kMaxThreads));
}

int AvailableCpus() {
  int n = int(std::max(1u, std::thread::hardware_concurrency()));
  const int hw = n;
  // CPU affinity (taskset, a container's cpuset).
  for (int size = 1024; size <= 65536; size *= 2) {
    cpu_set_t* set = CPU_ALLOC(size);
    if (!set) break;
    const std::size_t bytes = CPU_ALLOC_SIZE(size);
    CPU_ZERO_S(bytes, set);
    const int rc = sched_getaffinity(0, bytes, set);
    const int count = rc == 0 ? CPU_COUNT_S(bytes, set) : 0;
    CPU_FREE(set);
    if (rc == 0) {
      if (count > 0) n = std::min(n, count);
      break;
    }
    if (errno != EINVAL) break;
  }
  if (const int quota = cgroupCpus(); quota > 0) n = std::min(n, quota);
  return std::clamp(n, 1, hw);
}

}  // namespace detail

int ThreadCount() {
  const int n = gThreads.load(std::memory_order_relaxed);
  return n > 0 ? n : defaultThreads();
}

void SetThreadCount(int n) { gThreads.store(n > 0 ? std::min(n, kMaxThreads) : 0, std::memory_order_relaxed); }

bool InParallelWork() { return tDepth > 0; }

void ParallelForIndexed(int begin, int end, const std::function<void(int, int, int)>& fn, int minChunk) {
  const long long total = (long long)end - begin;
  if (total <= 0) return;
  minChunk = std::max(1, minChunk);
  const int threads = tDepth > 0 ? 1 : int(std::min<long long>(ThreadCount(), total / minChunk));
  if (threads <= 1) {
    fn(begin, end, 0);
    return;
  }
  // About eight chunks per thread: a thread the system holds back then holds up little, and the
  // chunks stay few enough to keep their set-up cheap.
  Job job;
  job.body = &fn;
  job.begin = begin;
  job.end = end;
  job.chunk = int(std::max<long long>(minChunk, (total + threads * 8 - 1) / (threads * 8)));
  job.chunks = int((total + job.chunk - 1) / job.chunk);
  job.maxSlots = threads;
  Pool& pool = Pool::Instance();
  pool.Post(job);
  job.runChunks(0);
  pool.Finish(job);
  if (job.error) std::rethrow_exception(job.error);
}

void ParallelFor(int begin, int end, const std::function<void(int, int)>& fn, int minChunk) {
  ParallelForIndexed(
      begin, end, [&fn](int from, int to, int) { fn(from, to); }, minChunk);
}

// ---- TaskGroup

struct TaskGroup::Task {
  std::function<void()> fn;
  std::function<void(int, int, int)> body;
  Job job;
};

TaskGroup::TaskGroup() = default;

TaskGroup::~TaskGroup() {
  try {
    Wait();
  } catch (...) {
    // Wait() was not called: the caller is already leaving on an error of its own.
  }
}

void TaskGroup::Run(std::function<void()> task) {
  auto t = std::make_unique<Task>();
  t->fn = std::move(task);
  t->body = [p = t.get()](int, int, int) { p->fn(); };
  t->job.body = &t->body;
  t->job.begin = 0;
  t->job.end = 1;
  t->job.chunk = 1;
  t->job.chunks = 1;
  t->job.maxSlots = 2;
  Task& ref = *t;
  tasks_.push_back(std::move(t));
  if (tDepth == 0 && ThreadCount() > 1)
    Pool::Instance().Post(ref.job);
  else
    ref.job.maxSlots = 1;  // runs in Wait()
}

void TaskGroup::Wait() {
  std::exception_ptr first;
  for (auto& t : tasks_) {
    t->job.runChunks(0);
    if (t->job.maxSlots > 1) Pool::Instance().Finish(t->job);
    if (!first && t->job.error) first = t->job.error;
  }
  tasks_.clear();
  if (first) std::rethrow_exception(first);
}

}  // namespace ie
