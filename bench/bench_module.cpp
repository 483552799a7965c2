// Opening a module (building its name index) as a fraction of the load time,
// and name lookups per second over every indexed name of the file.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

#include "api/database.h"
#include "bench_data.h"
#include "module/ecu.h"

namespace {

void BM_OpenModule(benchmark::State& state) {
  LoadedDatabase& f = LoadedGenerated(static_cast<int>(state.range(0)));
  if (f.module.empty()) {
    state.SkipWithError("load failed");
    return;
  }
  for (auto _ : state) {
    IfcA2L_ECU* ecu = f.db->OpenModule(f.module.c_str());
    benchmark::DoNotOptimize(ecu);
    ecu->Release();
  }
  state.counters["load_s"] = f.loadSeconds;
  // Time of one open over the time of the load.
  state.counters["open_x_load"] = benchmark::Counter(
      f.loadSeconds, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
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
      for (const ToA2LNameIndex::Pair& p : e->pairs) names.push_back({kind, p.name});
  size_t found = 0;
  for (auto _ : state)
    for (const Name& n : names) found += ecu->FindIndexed(n.kind, n.name.c_str()) != nullptr;
  if (found != names.size() * state.iterations()) state.SkipWithError("a name was not found");
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * names.size()));
  state.counters["names"] = static_cast<double>(names.size());
  opened->Release();
}

}  // namespace

BENCHMARK(BM_OpenModule)->Arg(1)->Arg(10)->Arg(100)->Arg(1024)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LookupByName)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond)->UseRealTime();
