// Building the syntax tree: throughput from a file and from a memory buffer,
// and the peak memory of a load as a multiple of the file size.
#include <benchmark/benchmark.h>

#include "bench_data.h"
#include "syntax/reader.h"
#include "syntax/root.h"

namespace {

// The loaded tree lives only inside the loop body, so the timing covers both building it and
// destroying it.
void BM_TreeFromFile(benchmark::State& state) {
  std::string path = GeneratedFile(static_cast<int>(state.range(0)));
  long size = FileSize(path);
  for (auto _ : state) {
    ToA2LTTRoot root;
    A2LReadResult r = ReadA2LFile(path.c_str(), &root);
    // SkipWithError marks the run as failed but does not return, so the rest of this pass still
    // runs.
    if (r.status != 0) state.SkipWithError("load failed");
    benchmark::DoNotOptimize(root.ItemCount());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * size);
  // Measured after the timed loop, so the extra load does not count as time. A peak of 30 MB for a
  // 10 MB file gives 3.0.
  state.counters["peak_x_file"] = PeakMemoryOf([&] {
                                    // This tree is gone before PeakMemoryOf takes its second
                                    // reading, but VmHWM is a high-water mark and still holds the
                                    // peak.
                                    ToA2LTTRoot root;
                                    benchmark::DoNotOptimize(ReadA2LFile(path.c_str(), &root).status);
                                  }) /
                                  static_cast<double>(size);
}

void BM_TreeFromBuffer(benchmark::State& state) {
  // The text is read before the loop, which leaves file access out of the timing.
  std::string text = ReadWhole(GeneratedFile(static_cast<int>(state.range(0))));
  for (auto _ : state) {
    ToA2LTTRoot root;
    A2LReadResult r = ReadA2LBuffer(text.data(), text.size(), &root);
    if (r.status != 0) state.SkipWithError("load failed");
    benchmark::DoNotOptimize(root.ItemCount());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}

}  // namespace

BENCHMARK(BM_TreeFromFile)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_TreeFromBuffer)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
