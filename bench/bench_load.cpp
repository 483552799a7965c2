// Building the syntax tree: throughput from a file and from a memory buffer,
// and the peak memory of a load, and of a load and opening its module, as
// multiples of the file size.
#include <benchmark/benchmark.h>

#include <map>

#include "bench_data.h"
#include "syntax/reader.h"
#include "syntax/root.h"

namespace {

// Peak memory of a database load, then with its first module open, in bytes.
// Measured once per file, before any timed load ran in this process (memory
// those freed would be taken again).
const std::array<double, 2>& LoadPeaks(const std::string& path) {
  static std::map<std::string, std::array<double, 2>> peaks;
  auto known = peaks.find(path);
  if (known != peaks.end()) return known->second;
  LoadedDatabase f;
  return peaks[path] = PeaksOf<2>({[&] { LoadFile(path, f); },
                                   [&] {
                                     if (IfcA2L_ECU* ecu = f.db->OpenModule(f.module.c_str())) ecu->Release();
                                   }});
}

void BM_TreeFromFile(benchmark::State& state) {
  std::string path = GeneratedFile(static_cast<int>(state.range(0)));
  const double size = static_cast<double>(FileSize(path));
  const std::array<double, 2>& peaks = LoadPeaks(path);
  for (auto _ : state) {
    ToA2LTTRoot root;
    A2LReadResult r = ReadA2LFile(path.c_str(), &root);
    if (r.status != 0) state.SkipWithError("load failed");
    benchmark::DoNotOptimize(root.ItemCount());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * size));
  state.counters["peak_x_file"] = peaks[0] / size;
  state.counters["peak_open_x_file"] = peaks[1] / size;
}

void BM_TreeFromBuffer(benchmark::State& state) {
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

BENCHMARK(BM_TreeFromFile)->Arg(1)->Arg(10)->Arg(100)->Arg(1024)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_TreeFromBuffer)->Arg(1)->Arg(10)->Arg(100)->Arg(1024)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
