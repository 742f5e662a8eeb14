#include "imaging/core/Parallel.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <thread>
#include <vector>

namespace ie {

namespace {
std::atomic<int> gThreads{0};

int defaultThreads() {
  if (const char* env = std::getenv("DAUBERY_THREADS")) {
    const int n = std::atoi(env);
    if (n > 0) return n;
  }
  return std::max(1u, std::thread::hardware_concurrency());
}
}  // namespace

int ThreadCount() {
  int n = gThreads.load();
  if (n <= 0) {
    n = defaultThreads();
    gThreads.store(n);
  }
  return n;
}

void SetThreadCount(int n) { gThreads.store(n > 0 ? n : defaultThreads()); }

void ParallelFor(int begin, int end, const std::function<void(int, int)>& fn, int minChunk) {
  const int total = end - begin;
  if (total <= 0) return;
  const int threads = std::min(ThreadCount(), std::max(1, total / std::max(1, minChunk)));
  if (threads <= 1) {
    fn(begin, end);
    return;
  }
  std::vector<std::thread> pool;
  pool.reserve(threads - 1);
  const int chunk = (total + threads - 1) / threads;
  for (int t = 1; t < threads; ++t) {
    const int from = begin + t * chunk;
    const int to = std::min(end, from + chunk);
    if (from < to) pool.emplace_back([&fn, from, to] { fn(from, to); });
  }
  fn(begin, std::min(end, begin + chunk));
  for (auto& th : pool) th.join();
}

}  // namespace ie
