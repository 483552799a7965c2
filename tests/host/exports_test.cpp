// The dynamic symbol tables of both shared libraries: nothing but the plain
// entry points, converters and memory functions may be exported.
#include <varnel/varnel.h>

#include <elf.h>
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace {

// One entry of a dynamic symbol table. The name is a copy, so it stays valid after ExportedSymbols
// has released the file image; function is false for data objects, which both tests report as a
// failure.
struct Symbol {
  std::string name;
  bool function;
};

// Defined global and weak symbols of the .dynsym section of an ELF64 file.
// Fails the test (and returns what it has) on a file it cannot read.
std::vector<Symbol> ExportedSymbols(const char* path) {
  std::vector<Symbol> symbols;
  std::ifstream in(path, std::ios::binary);
  std::vector<char> image((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Subtracting instead of adding keeps a huge offset or size from wrapping around. In an image of
  // 100 bytes, offset 90 with size 20 is refused because 20 exceeds the 10 bytes left.
  auto fits = [&](uint64_t offset, uint64_t size) { return offset <= image.size() && size <= image.size() - offset; };
  Elf64_Ehdr eh;
  if (!fits(0, sizeof eh)) {
    ADD_FAILURE() << "cannot read " << path;
    return symbols;
  }
  std::memcpy(&eh, image.data(), sizeof eh);
  if (std::memcmp(eh.e_ident, ELFMAG, SELFMAG) != 0 || eh.e_ident[EI_CLASS] != ELFCLASS64 ||
      eh.e_shentsize != sizeof(Elf64_Shdr) || !fits(eh.e_shoff, uint64_t(eh.e_shnum) * sizeof(Elf64_Shdr))) {
    ADD_FAILURE() << path << " is not an ELF64 file with section headers";
    return symbols;
  }
  // Copies the header out because e_shoff need not be aligned for a direct cast. The index must be
  // below e_shnum: the table was checked as a whole, not per call.
  auto section = [&](size_t index) {
    Elf64_Shdr sh;
    std::memcpy(&sh, image.data() + eh.e_shoff + index * sizeof sh, sizeof sh);
    return sh;
  };
  for (size_t i = 0; i < eh.e_shnum; ++i) {
    Elf64_Shdr dynsym = section(i);
    if (dynsym.sh_type != SHT_DYNSYM) continue;
    // sh_link is the index of the string table with the symbol names, so it is checked before
    // section() uses it.
    if (dynsym.sh_link >= eh.e_shnum || dynsym.sh_entsize != sizeof(Elf64_Sym) ||
        !fits(dynsym.sh_offset, dynsym.sh_size)) {
      ADD_FAILURE() << "bad .dynsym in " << path;
      return symbols;
    }
    Elf64_Shdr strtab = section(dynsym.sh_link);
    if (!fits(strtab.sh_offset, strtab.sh_size)) {
      ADD_FAILURE() << "bad .dynstr in " << path;
      return symbols;
    }
    const char* names = image.data() + strtab.sh_offset;
    // Entry 0 of an ELF symbol table is the reserved undefined symbol.
    for (size_t k = 1; k < dynsym.sh_size / sizeof(Elf64_Sym); ++k) {
      Elf64_Sym sym;
      std::memcpy(&sym, image.data() + dynsym.sh_offset + k * sizeof sym, sizeof sym);
      unsigned bind = ELF64_ST_BIND(sym.st_info);
      // Undefined entries are imports, and local ones are invisible to other modules.
      // STB_GNU_UNIQUE counts as exported; without it such symbols would slip past the tests.
      if (sym.st_shndx == SHN_UNDEF || (bind != STB_GLOBAL && bind != STB_WEAK && bind != STB_GNU_UNIQUE))
        continue;
      // The range test comes first because the subtraction would wrap otherwise. memchr then makes
      // sure a terminating zero lies inside the table, so that building the std::string below
      // stops in time.
      if (sym.st_name >= strtab.sh_size || !std::memchr(names + sym.st_name, 0, strtab.sh_size - sym.st_name)) {
        ADD_FAILURE() << "bad symbol name in " << path;
        continue;
      }
      symbols.push_back({names + sym.st_name, ELF64_ST_TYPE(sym.st_info) == STT_FUNC});
    }
  }
  return symbols;
}

// The plain entry points of libvarnel.
const char* const kEntryPoints[] = {"A2LQueryDatabase", "A2LFileReducer", "A2LFileScrambler"};

const char* const kEnumTypes[] = {
    "TA2LDatatype",       "TA2LByteOrder",         "TA2LAddrType",
    "TA2LAxisType",       "TA2LCalibrationAccess", "TA2LCharacType",
    "TA2LCharacEncoding", "TA2LConvType",          "TA2LDepositMode",
    "TA2LIndexMode",      "TA2LIndexOrder",        "TA2LMSegPrgType",
    "TA2LMSegMemType",    "TA2LMSegAttribute",     "TA2LPrgType",
    "TA2LSizeType",       "TA2LUnitType",          "TA2LSyncEdgeCCP",
    "TA2LSyncEdgeXCPonCAN", "TXCPonCANSampleRate", "TA2LTransceiverDelayCompensation",
    "TA2LPacketAlignment", "TA2LConsistency",      "TXCP_CHECKSUM_ENUM",
    "TXCP_ECU_ACCESS_MODE", "TXCP_READ_ACCESS_MODE", "TXCP_WRITE_ACCESS_MODE",
};

// Two names come from each type, for example TA2LDatatype2String and TA2LDatatype2Enum. They are
// compared with the raw symbol text, so the converters have to be exported unmangled.
std::set<std::string> ConverterNames() {
  std::set<std::string> names;
  for (const char* type : kEnumTypes) {
    names.insert(std::string(type) + "2String");
    names.insert(std::string(type) + "2Enum");
  }
  return names;
}

TEST(Exports, LibvarnelExportsExactlyItsEntryPointsAndConverters) {
  const std::set<std::string> converters = ConverterNames();
  // 27 types times 2 names; a type listed twice would collapse in the set and give less than 54.
  ASSERT_EQ(converters.size(), 54u);
  std::set<std::string> expected(converters);
  expected.insert(std::begin(kEntryPoints), std::end(kEntryPoints));

  std::set<std::string> exported;
  for (const Symbol& s : ExportedSymbols(VARNEL_LIB_PATH)) {
    EXPECT_TRUE(expected.count(s.name)) << "unexpected export " << s.name;
    EXPECT_TRUE(s.function) << s.name << " is not a function";
    exported.insert(s.name);
  }
  // The loop above finds surplus exports, this one lost ones.
  for (const std::string& name : expected) EXPECT_TRUE(exported.count(name)) << "missing export " << name;
}

TEST(Exports, LibvarnelmemExportsOnlyTheMemoryFunctions) {
  const std::set<std::string> expected = {"lmaAllocate", "lmaFree", "lmaSet", "lmaGet", "lmaPrint"};
  std::set<std::string> exported;
  for (const Symbol& s : ExportedSymbols(VARNEL_MEM_LIB_PATH)) {
    EXPECT_TRUE(expected.count(s.name)) << "unexpected export " << s.name;
    EXPECT_TRUE(s.function) << s.name << " is not a function";
    exported.insert(s.name);
  }
  EXPECT_EQ(exported, expected);
}

}  // namespace
