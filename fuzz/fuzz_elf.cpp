// The program's ELF side on the input as an ELF file in memory: opened and
// indexed, then names of every form resolved. Each answer is a variable or a
// reason; anything else, a crash or a hang is a finding. Seeded with the
// programs of tests/elf/variables.c that run.sh compiles.
#include <cstdint>
#include <string>

#include "elf_variables.h"
#include "fuzz_support.h"

namespace {

const char* const kNames[] = {"g_u32",          "g_speed",          "g_mode",
                              "s_counter",      "g_outer.inner.value", "g_outers._1_.list[2].gain",
                              "g_outers[1]",    "g_matrix[2][3]",   "g_matrix._1_",
                              "g_outer.grid[1]", "g_outer.bytes[3]", "g_bits_b.b",
                              "g_bits_e.e",     "g_table[299]",     "g_outer.nope",
                              "counter"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string error;
  auto file = varnel_cli::ElfVariables::OpenBytes(data, size, &error);
  if (!file) {
    if (error.empty()) fuzz::Finding("a file that did not open, without a reason");
    return 0;
  }
  for (const char* name : kNames) {
    const varnel_cli::ElfLookup found = file->Find(name);
    if (!found && found.error.empty()) fuzz::Finding(std::string("no reason why ") + name + " was not found");
    const varnel_cli::ElfLookup symbol = file->FindSymbol(name);
    if (!symbol && symbol.error.empty()) fuzz::Finding(std::string("no reason why symbol ") + name + " was not found");
  }
  return 0;
}
