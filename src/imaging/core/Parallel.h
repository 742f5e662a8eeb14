#pragma once
// ParallelFor: splits [begin, end) into contiguous chunks run on all cores and waits for them.
// The work stays synchronous for the caller; results are deterministic when each index writes
// only its own output.
#include <functional>

namespace ie {

// Number of threads parallel loops use (defaults to the hardware concurrency; DAUBERY_THREADS
// in the environment or SetThreadCount override it).
int ThreadCount();
void SetThreadCount(int n);

// Calls fn(from, to) for disjoint chunks covering [begin, end). Runs inline when the range is
// smaller than minChunk or only one thread is allowed.
void ParallelFor(int begin, int end, const std::function<void(int from, int to)>& fn, int minChunk = 16);

}  // namespace ie
