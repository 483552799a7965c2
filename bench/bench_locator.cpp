// The pass that places check's findings (cli/locator.h) over a generated
// file read from it in blocks: as check runs it, with a token looked for in
// every 16th characteristic and axis points (about as many as the findings
// of the generated file), and, for comparison, the careful pass that lexes
// every token.
#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "bench_data.h"
#include "locator.h"

namespace {

using varnel_cli::SourceLocator;

void BM_LocatorPass(benchmark::State& state) {
  const std::string path = GeneratedFile(static_cast<int>(state.range(0)));
  varnel_cli::Input input;
  if (!input.Open(path)) {
    state.SkipWithError("cannot open the generated file");
    return;
  }
  struct Wanted {
    SourceLocator::Block block;
    uint64_t occurrence;
  };
  std::vector<Wanted> wanted;
  {
    std::vector<SourceLocator::Block> blocks;
    SourceLocator all;
    all.blocksMet = &blocks;
    all.Scan(input);
    std::map<std::pair<std::string, std::string>, uint64_t> seen;
    size_t objects = 0;
    for (SourceLocator::Block& block : blocks) {
      const uint64_t occurrence = seen[{block.keyword, block.name}]++;
      if ((block.keyword == "CHARACTERISTIC" || block.keyword == "AXIS_PTS") && objects++ % 16 == 0)
        wanted.push_back({std::move(block), occurrence});
    }
  }
  const bool everyToken = state.range(1) != 0;
  for (auto _ : state) {
    SourceLocator locator;
    for (const Wanted& w : wanted)
      locator.WantToken(w.block.module, w.block.keyword, w.block.name, w.occurrence, "0");
    if (!locator.Scan(input, everyToken) || locator.faultLocation.file) state.SkipWithError("the pass failed");
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * FileSize(path));
  state.counters["wanted"] = static_cast<double>(wanted.size());
}

}  // namespace

BENCHMARK(BM_LocatorPass)
    ->ArgNames({"MB", "everyToken"})
    ->Args({100, 0})
    ->Args({100, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
