// Opening every measurement and characteristic of a generated file by name and
// reading its data type (a characteristic: its type), address and conversion,
// as a fraction of the time the file took to load; and the same walk on 1 to 8
// threads at once over one shared module (speed-up: items per second against
// the one-thread run).
#include <benchmark/benchmark.h>

#include <chrono>
#include <map>
#include <mutex>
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
  static std::map<int, LoadedObjects> files;
  static std::mutex loading;  // the threaded benchmark's threads arrive together
  std::lock_guard<std::mutex> hold(loading);
  LoadedObjects& f = files[megabytes];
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

// Opens each named object with get and reads its type, address and
// conversion; the reads that succeeded.
template <class T, class Type>
uint64_t ReadEach(IfcA2L_ECU* ecu, const std::vector<std::string>& names, T* (IfcA2L_ECU::*get)(const char*),
                  int32_t (T::*type)(Type*, const char**), int32_t (T::*address)(uint32_t*)) {
  uint64_t read = 0;
  for (const std::string& name : names) {
    T* object = (ecu->*get)(name.c_str());
    if (!object) continue;
    Type value;
    const char* keyword;
    uint32_t at;
    read += (object->*type)(&value, &keyword) == A2L_OK;
    read += (object->*address)(&at) == A2L_OK;
    if (IfcA2L_COMPU_METHOD* c = object->GetConversion()) {
      ++read;
      c->Release();
    }
    object->Release();
  }
  return read;
}

// One pass over every measurement and characteristic.
uint64_t WalkOnce(const LoadedObjects& f) {
  return ReadEach(f.ecu, f.measurements, &IfcA2L_ECU::GetMeasurement, &IfcA2L_MEASUREMENT::GetDatatype,
                  &IfcA2L_MEASUREMENT::GetEcuAddress) +
         ReadEach(f.ecu, f.characteristics, &IfcA2L_ECU::GetCharacteristic, &IfcA2L_CHARACTERISTIC::GetType,
                  &IfcA2L_CHARACTERISTIC::GetAddress);
}

void BM_OpenEveryMeasurementAndCharacteristic(benchmark::State& state) {
  LoadedObjects& f = Loaded(static_cast<int>(state.range(0)));
  if (!f.ecu) {
    state.SkipWithError("load failed");
    return;
  }
  uint64_t read = 0;
  for (auto _ : state) read += WalkOnce(f);
  benchmark::DoNotOptimize(read);
  size_t objects = f.measurements.size() + f.characteristics.size();
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * objects));
  if (state.threads() > 1) return;  // the figures below are per walk, not summed over threads
  state.counters["objects"] = static_cast<double>(objects);
  state.counters["load_s"] = f.loadSeconds;
  // Time of one pass over every object, over the time of the load.
  state.counters["pass_x_load"] =
      benchmark::Counter(f.loadSeconds, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

}  // namespace

BENCHMARK(BM_OpenEveryMeasurementAndCharacteristic)
    ->Arg(1)
    ->Arg(10)
    ->Arg(100)
    ->Arg(1024)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
// On 2 to 8 threads over the one shared module: every thread walks it whole,
// items per second count all threads.
BENCHMARK(BM_OpenEveryMeasurementAndCharacteristic)->Arg(10)->ThreadRange(2, 8)->Unit(benchmark::kMillisecond)->UseRealTime();
