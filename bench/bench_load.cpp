// Building the syntax tree: throughput from a file and from a memory buffer,
// and the peak memory of a load, and of a load and opening its module, as
// multiples of the file size.
#include <benchmark/benchmark.h>

#include <map>

#include "bench_data.h"
#include "syntax/reader.h"
#include "syntax/root.h"

namespace {

// Peak memory of a database load, then with its first module open, in bytes,
// and the time of that load: the first in a fresh process. Measured once per
// file, before any timed load ran in this process (memory those freed would
// be taken again).
struct FirstLoad {
  std::array<double, 2> peaks;
  double seconds;
};
const FirstLoad& FirstLoadOf(const std::string& path) {
  static std::map<std::string, FirstLoad> known;
  auto found = known.find(path);
  if (found != known.end()) return found->second;
  LoadedDatabase f;
  auto [peaks, seconds] = PeaksAndReportOf<2>({[&] { LoadFile(path, f); },
                                               [&] {
                                                 if (IfcA2L_ECU* ecu = f.db->OpenModule(f.module.c_str())) ecu->Release();
                                               }},
                                              [&] { return f.loadSeconds; });
  return known[path] = FirstLoad{peaks, seconds};
}

// CPU time of this process so far, in seconds.
struct CpuTimes {
  double user, system;
};
CpuTimes CpuTimesNow() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6; };
  return {seconds(u.ru_utime), seconds(u.ru_stime)};
}

// Times the loads read makes (a tree each, with its module names filed, as a
// database load does), and returns the CPU they took.
// They follow one untimed load in the same process. The memory a load takes
// is then memory the process gave back a moment before, at every file size
// alike; on a virtual machine whose host takes back the memory a guest has
// left free for a few seconds (free page reporting), touching such memory
// again costs the host's page faults, which would otherwise fall on some
// iterations and not on others. The first load in a fresh process is
// reported beside (first_load_s).
template <class Read>
CpuTimes TimedLoads(benchmark::State& state, Read read) {
  {
    ToA2LTTRoot warmUp;
    (void)read(&warmUp);
  }
  const CpuTimes before = CpuTimesNow();
  for (auto _ : state) {
    ToA2LTTRoot root;
    if (read(&root).status != 0) state.SkipWithError("load failed");
    root.FileModuleNames();
    benchmark::DoNotOptimize(root.ItemCount());
  }
  const CpuTimes after = CpuTimesNow();
  return {after.user - before.user, after.system - before.system};
}

void BM_TreeFromFile(benchmark::State& state) {
  std::string path = GeneratedFile(static_cast<int>(state.range(0)));
  const double size = static_cast<double>(FileSize(path));
  const FirstLoad& first = FirstLoadOf(path);
  const CpuTimes spent = TimedLoads(state, [&](ToA2LTTRoot* root) { return ReadA2LFile(path.c_str(), root); });
  // The load's own work (user) apart from the kernel's (system: mostly the
  // zeroing of fresh pages for the tree, and copies from the page cache).
  const double megabytes = static_cast<double>(state.iterations()) * size / (1 << 20);
  state.counters["user_ms_per_MB"] = spent.user * 1e3 / megabytes;
  state.counters["system_ms_per_MB"] = spent.system * 1e3 / megabytes;
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * size));
  state.counters["peak_x_file"] = first.peaks[0] / size;
  state.counters["peak_open_x_file"] = first.peaks[1] / size;
  state.counters["first_load_s"] = first.seconds;
}

void BM_TreeFromBuffer(benchmark::State& state) {
  std::string text = ReadWhole(GeneratedFile(static_cast<int>(state.range(0))));
  TimedLoads(state, [&](ToA2LTTRoot* root) { return ReadA2LBuffer(text.data(), text.size(), root); });
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}

}  // namespace

BENCHMARK(BM_TreeFromFile)->Arg(1)->Arg(10)->Arg(100)->Arg(1024)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_TreeFromBuffer)->Arg(1)->Arg(10)->Arg(100)->Arg(1024)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
