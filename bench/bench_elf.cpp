// The ELF side of the program (cli/elf_variables.h): an ELF file of N
// variables (scalars, arrays and structs, with DWARF 5) opened and indexed,
// then (find:1) N names looked up in it, plain ones, members and elements
// mixed. The program is generated and compiled with gcc on first use, into
// bench/data/elf<N>.
#include <benchmark/benchmark.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "elf_variables.h"

#ifndef VARNEL_SOURCE_DIR
#define VARNEL_SOURCE_DIR "."
#endif

namespace {

// Variable i: a struct (i % 4 == 0), an array (1) or a scalar.
std::string GeneratedElf(int count) {
  const std::string dir = std::string(VARNEL_SOURCE_DIR) + "/bench/data";
  const std::string path = dir + "/elf" + std::to_string(count);
  struct stat st;
  if (stat(path.c_str(), &st) == 0) return path;
  if (std::system(("mkdir -p '" + dir + "'").c_str()) != 0) return "";
  {
    std::ofstream c(path + ".c");
    c << "#include <stdint.h>\n"
         "struct Part { uint8_t id; struct { float gain; int16_t map[4][8]; } in; uint32_t flags : 5; };\n";
    for (int i = 0; i < count; ++i) {
      if (i % 4 == 0)
        c << "struct Part s" << i << ";\n";
      else if (i % 4 == 1)
        c << "uint16_t a" << i << "[16];\n";
      else
        c << (i % 4 == 2 ? "double" : "int32_t") << " v" << i << ";\n";
    }
  }
  const std::string command = "gcc -g -gdwarf-5 -O0 -no-pie -nostdlib -Wl,--entry=0 -o '" + path + "' '" + path +
                              ".c' 2>'" + path + ".log'";
  if (std::system(command.c_str()) != 0) {
    std::fprintf(stderr, "cannot compile %s.c\n", path.c_str());
    return "";
  }
  return path;
}

std::string NameOf(int i) {
  switch (i % 4) {
    case 0:
      return "s" + std::to_string(i) + (i % 8 ? ".in.map[2][5]" : ".in.gain");
    case 1:
      return "a" + std::to_string(i) + (i % 8 == 1 ? "[7]" : "._3_");
    default:
      return "v" + std::to_string(i);
  }
}

void BM_ElfIndexAndFind(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  const std::string path = GeneratedElf(count);
  if (path.empty()) {
    state.SkipWithError("gcc could not build the program");
    return;
  }
  std::vector<std::string> names;
  if (state.range(1))
    for (int i = 0; i < count; ++i) names.push_back(NameOf((i * 7919) % count));
  for (auto _ : state) {
    std::string error;
    auto file = varnel_cli::ElfVariables::Open(path, &error);
    if (!file) {
      state.SkipWithError(error.c_str());
      return;
    }
    size_t found = 0;
    for (const std::string& name : names) found += file->Find(name).found;
    if (found != names.size()) state.SkipWithError("a name was not found");
    benchmark::DoNotOptimize(found);
  }
  state.counters["lookups"] = static_cast<double>(names.size());
}

}  // namespace

BENCHMARK(BM_ElfIndexAndFind)->ArgNames({"variables", "find"})->Args({100000, 0})->Args({100000, 1})->Unit(benchmark::kMillisecond)->UseRealTime();
