// Work shared among threads. The libraries start no thread; the program may,
// and reads one loaded database from several at once (what the library
// allows after Load).
#ifndef VARNEL_CLI_PARALLEL_H
#define VARNEL_CLI_PARALLEL_H

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace varnel_cli {

// The threads a command uses when not told: the machine's, at most 16.
inline uint32_t DefaultJobs() {
  const unsigned cores = std::thread::hardware_concurrency();
  return std::clamp<uint32_t>(cores, 1, 16);
}

// Calls task(k) once for every k below count, on at most `threads` threads
// (the calling one among them), each taking the next k when it is free;
// returns when all are done. The first exception a task throws is thrown
// here once every thread has stopped; the tasks not begun by then are not.
template <class Task>
void RunShared(uint32_t count, uint32_t threads, Task&& task) {
  threads = std::max<uint32_t>(1, std::min(threads, count));
  std::atomic<uint32_t> next{0};
  std::atomic<bool> failed{false};
  std::exception_ptr error;
  std::mutex errorLock;
  const auto work = [&] {
    for (uint32_t k; !failed.load(std::memory_order_relaxed) && (k = next.fetch_add(1)) < count;) {
      try {
        task(k);
      } catch (...) {
        const std::lock_guard<std::mutex> lock(errorLock);
        if (!error) error = std::current_exception();
        failed = true;
      }
    }
  };
  std::vector<std::thread> helpers;
  helpers.reserve(threads - 1);
  try {
    for (uint32_t t = 1; t < threads; ++t) helpers.emplace_back(work);
  } catch (...) {
    // No thread to be had: those that started, and this one, do it all.
  }
  work();
  for (std::thread& helper : helpers) helper.join();
  if (error) std::rethrow_exception(error);
}

}  // namespace varnel_cli

#endif
