// Opening every measurement and characteristic of a generated file by name and
// reading its data type (a characteristic: its type), address and conversion,
// as a fraction of the time the file took to load.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

#include "bench_data.h"
#include "varnel/varnel.h"

namespace {

// A file loaded once per size, with its first module open and the names of its
// measurements and characteristics.
struct LoadedObjects {
  IfcA2L_Database* db = nullptr;
  IfcA2L_ECU* ecu = nullptr;
  double loadSeconds = 0;
  std::vector<std::string> measurements, characteristics;
};

std::vector<std::string> NamesOf(IfcA2L_ECU* ecu, const char* keyword) {
  std::vector<std::string> names;
  IfcA2L_ObjectEnumerator2* e = ecu->CreateEnumerator(keyword);
  const char* name = nullptr;
  while (e && e->Next(&name) == 1) names.push_back(name);
  if (e) e->Release();
  return names;
}

LoadedObjects& Loaded(int megabytes) {
  static LoadedObjects files[2];
  LoadedObjects& f = files[megabytes >= 100 ? 1 : 0];
  if (f.db) return f;
  LoadedDatabase& loaded = LoadedGenerated(megabytes);
  f.db = loaded.db;
  f.loadSeconds = loaded.loadSeconds;
  if (!loaded.module.empty()) f.ecu = f.db->OpenModule(loaded.module.c_str());
  if (!f.ecu) return f;
  f.measurements = NamesOf(f.ecu, "MEASUREMENT");
  f.characteristics = NamesOf(f.ecu, "CHARACTERISTIC");
  return f;
}

void BM_OpenEveryMeasurementAndCharacteristic(benchmark::State& state) {
  LoadedObjects& f = Loaded(static_cast<int>(state.range(0)));
  if (!f.ecu) {
    state.SkipWithError("load failed");
    return;
  }
  uint64_t read = 0;
  for (auto _ : state) {
    for (const std::string& name : f.measurements) {
      IfcA2L_MEASUREMENT* m = f.ecu->GetMeasurement(name.c_str());
      if (!m) continue;
      TA2LDatatype type;
      const char* keyword;
      uint32_t address;
      read += m->GetDatatype(&type, &keyword) == A2L_OK;
      read += m->GetEcuAddress(&address) == A2L_OK;
      if (IfcA2L_COMPU_METHOD* c = m->GetConversion()) {
        ++read;
        c->Release();
      }
      m->Release();
    }
    for (const std::string& name : f.characteristics) {
      IfcA2L_CHARACTERISTIC* ch = f.ecu->GetCharacteristic(name.c_str());
      if (!ch) continue;
      TA2LCharacType type;
      const char* keyword;
      uint32_t address;
      read += ch->GetType(&type, &keyword) == A2L_OK;
      read += ch->GetAddress(&address) == A2L_OK;
      if (IfcA2L_COMPU_METHOD* c = ch->GetConversion()) {
        ++read;
        c->Release();
      }
      ch->Release();
    }
  }
  benchmark::DoNotOptimize(read);
  size_t objects = f.measurements.size() + f.characteristics.size();
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * objects));
  state.counters["objects"] = static_cast<double>(objects);
  state.counters["load_s"] = f.loadSeconds;
  // Time of one pass over every object, over the time of the load.
  state.counters["pass_x_load"] =
      benchmark::Counter(f.loadSeconds, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

}  // namespace

BENCHMARK(BM_OpenEveryMeasurementAndCharacteristic)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond)->UseRealTime();
