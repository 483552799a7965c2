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

// The output is a new file (replaced:0; the previous one is removed between
// runs, untimed) or replaces the previous run's (replaced:1). Replacing costs
// more: the rename that puts the new file in place frees the replaced one
// (its cached pages, and its blocks, which a file system mounted with online
// discard also discards).
template <class Run>
void RunTool(benchmark::State& state, const char* tool, Run run) {
  std::string in = GeneratedFile(static_cast<int>(state.range(0)));
  std::string out = OutputPath(tool);
  const bool replaced = state.range(1) != 0;
  std::remove(out.c_str());
  for (auto _ : state) {
    if (!replaced) {
      state.PauseTiming();
      std::remove(out.c_str());
      state.ResumeTiming();
    }
    if (run(in.c_str(), out.c_str()) != 0) state.SkipWithError("the tool failed");
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * FileSize(in));
  std::remove(out.c_str());
}

void BM_Scrambler(benchmark::State& state) {
  RunTool(state, "scramble", [](const char* in, const char* out) { return A2LFileScrambler(in, out); });
}

// Keeps one measurement and one characteristic of the generated file (and
// what they need); the whole file is read all the same.
void BM_Reducer(benchmark::State& state) {
  RunTool(state, "reduce", [](const char* in, const char* out) {
    return A2LFileReducer(in, out, "VvtCtl_Mon_bNom", "VvtCtl_Mon_TBst_CUR");
  });
}

}  // namespace

BENCHMARK(BM_Scrambler)->ArgsProduct({{100}, {0, 1}})->ArgNames({"MB", "replaced"})->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Reducer)->ArgsProduct({{100}, {0, 1}})->ArgNames({"MB", "replaced"})->Unit(benchmark::kMillisecond)->UseRealTime();
