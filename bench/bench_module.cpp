// Opening a module (building its name index) as a fraction of the load time
// and per MB of file, the index's bytes per name and the peak memory an open
// adds; name lookups per second over every indexed name of the file.
#include <benchmark/benchmark.h>

#include <chrono>
#include <fstream>
#include <string>
#include <vector>

#include "api/database.h"
#include "bench_data.h"
#include "module/ecu.h"

namespace {

// The input of a size in MiB: the 1 GiB file is bench/data/gen1G.a2l.
std::string InputFile(int megabytes) {
  std::string big = std::string(VARNEL_SOURCE_DIR) + "/bench/data/gen1G.a2l";
  return megabytes == 1024 && FileSize(big) > 0 ? big : GeneratedFile(megabytes);
}

// One file loaded at a time for the open benchmark, so that the gigabyte
// is not kept beside the others; repetitions of one size load it once. With
// it the peak resident memory an open adds, measured before any other open
// ran (memory they freed would be taken again); the child that measures it
// starts with the load's peak, so that is reset first.
struct OpenInput {
  LoadedDatabase f;
  double openPeak = 0;
};

OpenInput& LoadedForOpen(int megabytes) {
  static OpenInput in;
  static int loaded = 0;
  if (loaded != megabytes) {
    if (in.f.db) in.f.db->Release();
    in = OpenInput{};
    LoadFile(InputFile(megabytes), in.f);
    loaded = megabytes;
    if (!in.f.module.empty())
      in.openPeak = PeakMemoryOf([] {
        std::ofstream("/proc/self/clear_refs") << "5";
        if (IfcA2L_ECU* opened = in.f.db->OpenModule(in.f.module.c_str())) opened->Release();
      });
  }
  return in;
}

void BM_OpenModule(benchmark::State& state) {
  const int megabytes = static_cast<int>(state.range(0));
  OpenInput& in = LoadedForOpen(megabytes);
  LoadedDatabase& f = in.f;
  if (f.module.empty()) {
    state.SkipWithError("load failed");
    return;
  }
  for (auto _ : state) {
    IfcA2L_ECU* ecu = f.db->OpenModule(f.module.c_str());
    benchmark::DoNotOptimize(ecu);
    ecu->Release();
  }
  auto* ecu = static_cast<ToA2LECU2*>(f.db->OpenModule(f.module.c_str()));
  uint64_t names = 0;
  for (const char* kind : ToA2LNameIndex::kKinds)
    if (const ToA2LNameIndex::Entry* e = ecu->NameIndex().GetEntry(kind)) names += e->Count();
  const double bytes = static_cast<double>(ecu->NameIndex().Bytes());
  ecu->Release();
  const double fileBytes = static_cast<double>(FileSize(InputFile(megabytes)));
  state.counters["open_peak_x_file"] = in.openPeak / fileBytes;
  state.counters["load_s"] = f.loadSeconds;
  // Time of one open over the time of the load, and per MB of file.
  state.counters["open_x_load"] = benchmark::Counter(
      f.loadSeconds, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.counters["ms_per_MB"] = benchmark::Counter(
      fileBytes / 1048576 / 1e3, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.counters["names"] = static_cast<double>(names);
  state.counters["index_B_per_name"] = names ? bytes / static_cast<double>(names) : 0;
}

void BM_LookupByName(benchmark::State& state) {
  LoadedDatabase& f = LoadedGenerated(static_cast<int>(state.range(0)));
  IfcA2L_ECU* opened = f.module.empty() ? nullptr : f.db->OpenModule(f.module.c_str());
  if (!opened) {
    state.SkipWithError("load failed");
    return;
  }
  auto* ecu = static_cast<ToA2LECU2*>(opened);
  struct Name {
    const char* kind;
    std::string name;
  };
  std::vector<Name> names;
  for (const char* kind : ToA2LNameIndex::kKinds)
    if (const ToA2LNameIndex::Entry* e = ecu->NameIndex().GetEntry(kind))
      if (ToA2LNodeBase* const* sorted = ecu->NameIndex().SortedNames(*e))
        for (uint32_t i = 0; i < e->Count(); ++i) names.push_back({kind, sorted[i]->Text()});
  size_t found = 0;
  for (auto _ : state)
    for (const Name& n : names) found += ecu->FindIndexed(n.kind, n.name.c_str()) != nullptr;
  if (found != names.size() * state.iterations()) state.SkipWithError("a name was not found");
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * names.size()));
  state.counters["names"] = static_cast<double>(names.size());
  opened->Release();
}

// An open followed by a listing of every indexed kind, as a host that shows
// what a file holds does it: the byte order of each kind is part of it.
void BM_OpenAndListEveryName(benchmark::State& state) {
  LoadedDatabase& f = LoadedGenerated(static_cast<int>(state.range(0)));
  if (f.module.empty()) {
    state.SkipWithError("load failed");
    return;
  }
  uint64_t listed = 0;
  for (auto _ : state) {
    IfcA2L_ECU* ecu = f.db->OpenModule(f.module.c_str());
    for (const char* kind : ToA2LNameIndex::kKinds) {
      IfcA2L_ObjectEnumerator2* e = ecu->CreateEnumerator(kind);
      const char* name = nullptr;
      while (e && e->Next(&name) == 1) ++listed;
      if (e) e->Release();
    }
    ecu->Release();
  }
  benchmark::DoNotOptimize(listed);
  state.counters["open_and_list_x_load"] = benchmark::Counter(
      f.loadSeconds, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

}  // namespace

BENCHMARK(BM_OpenModule)->Arg(1)->Arg(10)->Arg(100)->Arg(1024)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LookupByName)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_OpenAndListEveryName)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond)->UseRealTime();
