// Throughput of the file reducer and the file scrambler, input to output file.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "bench_data.h"
#include "varnel/tools.h"

namespace {

std::string OutputPath(const char* tool) {
  return std::string(VARNEL_SOURCE_DIR) + "/bench/data/out_" + tool + ".a2l";
}

void BM_Scrambler(benchmark::State& state) {
  std::string in = GeneratedFile(static_cast<int>(state.range(0)));
  std::string out = OutputPath("scramble");
  for (auto _ : state)
    if (A2LFileScrambler(in.c_str(), out.c_str()) != 0) state.SkipWithError("scrambler failed");
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * FileSize(in));
  std::remove(out.c_str());
}

// Keeps one measurement and one characteristic of the generated file (and
// what they need); the whole file is read and written all the same.
void BM_Reducer(benchmark::State& state) {
  std::string in = GeneratedFile(static_cast<int>(state.range(0)));
  std::string out = OutputPath("reduce");
  for (auto _ : state)
    if (A2LFileReducer(in.c_str(), out.c_str(), "VvtCtl_Mon_bNom", "VvtCtl_Mon_TBst_CUR") != 0)
      state.SkipWithError("reducer failed");
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * FileSize(in));
  std::remove(out.c_str());
}

}  // namespace

BENCHMARK(BM_Scrambler)->Arg(100)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Reducer)->Arg(100)->Unit(benchmark::kMillisecond)->UseRealTime();
