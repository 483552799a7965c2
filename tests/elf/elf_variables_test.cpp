// The variables of ELF files (cli/elf_variables.h), on programs compiled here
// from tests/elf/variables.c for x86-64, 32-bit ARM (little-endian) and 32-bit
// PowerPC (big-endian) at several DWARF versions. Addresses are compared with
// what readelf reads from the symbol table, member and element places with
// the layout the compiler wrote into the program itself, and bit fields with
// the bytes of variables that set one field to all ones. Then files that are
// stripped, not ELF, cut short, corrupted, or whose types loop.
#include "elf_variables.h"

#include <dwarf.h>
#include <elfutils/libdw.h>
#include <gelf.h>
#include <gtest/gtest.h>
#include <libelf.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#ifndef VARNEL_ELF_TEST_SOURCE
#define VARNEL_ELF_TEST_SOURCE "variables.c"
#endif

namespace {

using varnel_cli::ElfLookup;
using varnel_cli::ElfValueType;
using varnel_cli::ElfVariables;
using Kind = ElfValueType::Kind;

// The lambda initialises a function-local static, so the folder is made on the first call and
// later calls return the same path. Compiled programs, logs, listings and .dwo files of the tests
// share it, so output names must differ between tests.
const std::string& ScratchDir() {
  static const std::string dir = [] {
    char pattern[] = "/tmp/varnel-elf-XXXXXX";
    const char* made = mkdtemp(pattern);
    std::string d = made ? made : "/tmp";
    // Static because the handler given to atexit is a lambda without captures and can reach only
    // objects of static storage. It is constructed before the handler is registered, so it is
    // destroyed after the handler has run.
    static std::string removeAtExit;
    removeAtExit = "rm -rf '" + d + "'";
    // The negation counts as a use of the result; a cast to void alone does not silence gcc's
    // warning about an ignored return value.
    std::atexit([] { (void)!std::system(removeAtExit.c_str()); });
    return d;
  }();
  return dir;
}

// Asks the shell, whose exit status is 0 when the name resolves on the PATH. Tests use it to skip
// when a compiler is not installed instead of failing.
bool HasProgram(const std::string& name) {
  return std::system(("command -v " + name + " >/dev/null 2>&1").c_str()) == 0;
}

// Binary mode keeps the bytes as they are. A file that can't be opened gives "", the same as an
// empty one, so callers that care must check the size.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The stream is a temporary, destroyed at the end of the statement; that flushes and closes the
// file, so a following Open or shell command sees the bytes.
void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// Compiles and links sources (paths) in the scratch folder; the output's
// path, or "" with the compiler's messages in *log.
std::string Compile(const std::string& compiler, const std::string& flags, const std::string& sources,
                    const std::string& output, std::string* log) {
  const std::string path = ScratchDir() + "/" + output;
  const std::string logPath = path + ".log";
  // The command changes to the scratch folder first, so relative sources such as "one.c two.c" are
  // found there. Without startup code and libraries a cross compiler needs no C library for its
  // target, and the numeric entry address stands in for the _start that is then not defined. Both
  // output streams go to the log.
  const std::string command = "cd '" + ScratchDir() + "' && " + compiler + " -O0 " + flags +
                              " -ffreestanding -nostdlib -Wl,--entry=0 -o '" + path + "' " + sources + " >'" + logPath + "' 2>&1";
  if (std::system(command.c_str()) != 0) {
    *log = command + "\n" + ReadFile(logPath);
    return "";
  }
  return path;
}

// Symbol values as readelf lists them, by name (a global one over static ones).
std::map<std::string, uint64_t> ReadelfSymbols(const std::string& path) {
  const std::string listing = path + ".syms";
  std::map<std::string, uint64_t> symbols;
  // If readelf fails the map stays empty, and the callers' checks on single names then report the
  // missing symbols.
  if (std::system(("readelf --syms -W '" + path + "' >'" + listing + "'").c_str()) != 0) return symbols;
  std::istringstream lines(ReadFile(listing));
  std::string line;
  while (std::getline(lines, line)) {
    // Headings, blank lines and symbols without a name either yield too few fields or have a type
    // other than OBJECT and FUNC, so they drop out. The value is hexadecimal without a prefix,
    // hence base 16 below. Among static symbols of one name the first listed stays, and a global
    // one replaces it whichever comes first.
    std::istringstream fields(line);
    std::string num, value, size, type, bind, vis, ndx, name;
    if (fields >> num >> value >> size >> type >> bind >> vis >> ndx >> name && (type == "OBJECT" || type == "FUNC") &&
        (bind == "GLOBAL" || !symbols.count(name)))
      symbols[name] = std::stoull(value, nullptr, 16);
  }
  return symbols;
}

// The initialised bytes of a linked file, read at their addresses.
class Image {
 public:
  // libelf works directly on bytes_, which therefore has to be filled before. Only the byte order
  // and the section places are kept, so the handle can be closed at the end. If the bytes are no
  // ELF file, sections_ stays empty and Read returns false.
  explicit Image(const std::string& path) : bytes_(ReadFile(path)) {
    elf_version(EV_CURRENT);
    Elf* elf = elf_memory(bytes_.data(), bytes_.size());
    if (!elf) return;
    GElf_Ehdr header;
    if (gelf_getehdr(elf, &header)) big_ = header.e_ident[EI_DATA] == ELFDATA2MSB;
    for (Elf_Scn* scn = elf_nextscn(elf, nullptr); scn; scn = elf_nextscn(elf, scn)) {
      GElf_Shdr shdr;
      // Only sections that are loaded and have contents in the file count. Debug sections are not
      // loaded, and .bss is of type NOBITS: its sh_offset points at no bytes of its own, so
      // reading there would give unrelated data.
      if (gelf_getshdr(scn, &shdr) && (shdr.sh_flags & SHF_ALLOC) && shdr.sh_type == SHT_PROGBITS)
        sections_.push_back({shdr.sh_addr, shdr.sh_size, shdr.sh_offset});
    }
    elf_end(elf);
  }

  // The integer of size bytes at the address in the file's byte order.
  bool Read(uint64_t address, uint64_t size, uint64_t* value) const {
    // The whole integer must lie within one section. With a section of 16 bytes at 0x1000, reading
    // 4 bytes at 0x100c succeeds and at 0x100d fails. On failure *value is left untouched. The
    // size may be at most 8, or the shifts below would exceed 64 bits.
    for (const Section& s : sections_) {
      if (address < s.address || address + size > s.address + s.size) continue;
      *value = 0;
      for (uint64_t i = 0; i < size; ++i) {
        // The cast stops a byte such as 0xff from being sign-extended where char is signed. For
        // bytes 12 34 (hexadecimal) and size 2, big-endian shifts the first by 8 and gives 0x1234;
        // little-endian shifts the second by 8 and gives 0x3412.
        const uint64_t byte = static_cast<unsigned char>(bytes_[s.offset + address - s.address + i]);
        *value |= byte << (8 * (big_ ? size - 1 - i : i));
      }
      return true;
    }
    return false;
  }

  // The expected sizes and offsets are 4-byte variables inside the test program, found by the
  // reader under test and then read from the image. The compiler for the target thus supplies the
  // numbers, and none are written down here per architecture. A name that is not found, or has no
  // bytes in the file, records a failure and yields 0.
  uint64_t Layout(const ElfVariables& file, const char* name) const {
    const ElfLookup found = file.Find(name);
    uint64_t value = 0;
    EXPECT_TRUE(found && Read(found.variable.address, 4, &value)) << name;
    return value;
  }

 private:
  struct Section {
    uint64_t address, size, offset;
  };
  // The offsets in sections_ index into this string, so the two belong together.
  std::string bytes_;
  bool big_ = false;
  std::vector<Section> sections_;
};

// One row of the test matrix: the compiler command, which also decides the architecture, and the
// DWARF version to ask it for.
struct Target {
  const char* compiler;
  int dwarf;
};

// GoogleTest finds this overload by argument-dependent lookup and uses it to show the parameter in
// failure messages.
void PrintTo(const Target& target, std::ostream* os) { *os << target.compiler << " -gdwarf-" << target.dwarf; }

std::string TargetName(const testing::TestParamInfo<Target>& info) {
  std::string name = info.param.compiler;
  // GoogleTest accepts only letters, digits and underscores in parameter names, and the names must
  // be unique. The target {"arm-none-eabi-gcc", 4} becomes arm_none_eabi_gcc_dwarf4. The cast is
  // needed because isalnum is undefined for negative values.
  for (char& c : name)
    if (!isalnum(static_cast<unsigned char>(c))) c = '_';
  return name + "_dwarf" + std::to_string(info.param.dwarf);
}

// Gives each test the same program seen in three independent ways: file_ is the reader under test,
// image_ holds the raw bytes and symbols_ is readelf's listing. The tests compare the first with
// the other two.
class ElfTargets : public testing::TestWithParam<Target> {
 protected:
  void SetUp() override {
    const Target& t = GetParam();
    if (!HasProgram(t.compiler)) GTEST_SKIP() << t.compiler << " is not installed";
    static std::map<std::string, std::string> built;  // one build per target
    const std::string key = std::string(t.compiler) + "-" + std::to_string(t.dwarf);
    // A failed build stores "" under its key, so it is not tried again: the first test shows the
    // compiler's log, and later ones for that target stop at the check of path_ below. The key
    // also names the output file, which keeps the targets apart in the scratch folder.
    if (!built.count(key)) {
      std::string log;
      built[key] = Compile(t.compiler, "-g -gdwarf-" + std::to_string(t.dwarf), VARNEL_ELF_TEST_SOURCE, key, &log);
      EXPECT_FALSE(built[key].empty()) << log;
    }
    path_ = built[key];
    ASSERT_FALSE(path_.empty());
    std::string error;
    // The reader is opened anew for each test; only the compiled program is shared between them.
    file_ = ElfVariables::Open(path_, &error);
    ASSERT_TRUE(file_) << error;
    ASSERT_TRUE(file_->hasDebugInfo());
    image_ = std::make_unique<Image>(path_);
    symbols_ = ReadelfSymbols(path_);
  }

  // The symbol's address by readelf; non-zero, as the file is linked.
  uint64_t Symbol(const std::string& name) {
    // These checks don't stop the test. For an unknown name the subscript inserts 0, so the case
    // tables can still be built and the failure carries the name.
    EXPECT_TRUE(symbols_.count(name)) << name;
    EXPECT_NE(symbols_[name], 0u) << name;
    return symbols_[name];
  }
  uint64_t Layout(const char* name) { return image_->Layout(*file_, name); }

  std::string path_;
  std::unique_ptr<ElfVariables> file_;
  std::unique_ptr<Image> image_;
  std::map<std::string, uint64_t> symbols_;
};

TEST_P(ElfTargets, PlainVariablesAtTheirSymbolsWithTheirDeclaredTypes) {
  const uint32_t pointerSize = static_cast<uint32_t>(Layout("layout_pointer_size"));
  EXPECT_EQ(pointerSize, file_->addressBytes());
  // The expected byte order follows from the compiler's name alone: of the targets below, just
  // those starting with powerpc are big-endian.
  EXPECT_EQ(file_->bigEndian(), std::string(GetParam().compiler).find("powerpc") == 0);
  // For an array, kind and size describe one element, and dimensions lists the element counts from
  // the outermost inwards: g_matrix is {3, 4} with size 4, not 48. A size of 0 means that the size
  // is not compared, as for g_offset.
  struct Case {
    const char* name;
    Kind kind;
    uint64_t size;
    bool enumeration;
    const char* typeName;
    std::vector<uint64_t> dimensions;
  };
  // typeName is the outermost name of a typedef chain, such as cv_speed_t for g_speed, while kind
  // and size come from the type at its end. A pointer is expected to have no name.
  const Case cases[] = {
      {"g_u32", Kind::kUnsigned, 4, false, "uint32_t", {}},
      {"g_s8", Kind::kSigned, 1, false, "int8_t", {}},
      {"g_float", Kind::kFloat, 4, false, "float", {}},
      {"g_double", Kind::kFloat, 8, false, "double", {}},
      {"g_flag", Kind::kUnsigned, 1, false, "_Bool", {}},
      {"g_mode", Kind::kUnsigned, Layout("layout_mode_size"), true, "Mode", {}},
      {"g_offset", Kind::kSigned, 0, true, "Offset", {}},
      {"g_speed", Kind::kUnsigned, 2, false, "cv_speed_t", {}},  // typedef, const, volatile, typedef, typedef
      {"g_ptr", Kind::kPointer, pointerSize, false, "", {}},
      {"g_outer", Kind::kStruct, Layout("layout_outer_size"), false, "Outer", {}},
      {"g_outers", Kind::kStruct, Layout("layout_outer_size"), false, "Outer", {2}},
      {"g_matrix", Kind::kSigned, 4, false, "int32_t", {3, 4}},
      {"g_table", Kind::kUnsigned, 1, false, "uint8_t", {300}},
      {"s_counter", Kind::kUnsigned, 4, false, "uint32_t", {}},  // static
      {"g_declared", Kind::kSigned, 4, false, "int32_t", {}},    // declared, then defined
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ElfLookup found = file_->Find(c.name);
    ASSERT_TRUE(found) << found.error;
    const ElfValueType& type = found.variable.type;
    // The two sides come from different readers, the library and readelf, so an error in one does
    // not hide in the other.
    EXPECT_EQ(found.variable.address, Symbol(c.name));
    EXPECT_TRUE(found.variable.fromDebugInfo);
    EXPECT_FALSE(found.variable.ambiguous);
    EXPECT_EQ(type.kind, c.kind);
    if (c.size) {
      EXPECT_EQ(type.size, c.size);
    }
    EXPECT_EQ(type.enumeration, c.enumeration);
    EXPECT_EQ(type.name, c.typeName);
    EXPECT_EQ(type.dimensions, c.dimensions);
    EXPECT_EQ(type.bitSize, 0u);
  }
  // A function is no variable; as a symbol link it is found.
  EXPECT_FALSE(file_->Find("counter"));
  const ElfLookup function = file_->FindSymbol("counter");
  ASSERT_TRUE(function) << function.error;
  // On ARM a function symbol has bit 0 set when its code is Thumb. The bit is no part of the
  // address, so it is cleared on both sides before comparing.
  EXPECT_EQ(function.variable.address & ~uint64_t{1}, Symbol("counter") & ~uint64_t{1});
  const ElfLookup symbol = file_->FindSymbol("g_double");
  ASSERT_TRUE(symbol) << symbol.error;
  EXPECT_EQ(symbol.variable.address, Symbol("g_double"));
  EXPECT_EQ(symbol.variable.symbolSize, 8u);
}

TEST_P(ElfTargets, MembersAndElementsAtTheirOffsets) {
  const uint64_t outer = Symbol("g_outer"), outers = Symbol("g_outers"), matrix = Symbol("g_matrix");
  // Alignment and padding differ between targets, so sizes and member offsets are asked from the
  // program. Only element sizes of fixed-width types are written as numbers below.
  const uint64_t outerSize = Layout("layout_outer_size"), innerSize = Layout("layout_inner_size");
  const uint64_t inner = Layout("layout_outer_inner"), list = Layout("layout_outer_list");
  const uint64_t value = Layout("layout_inner_value"), gain = Layout("layout_inner_gain");
  struct Case {
    const char* name;
    uint64_t address;
    Kind kind;
    uint64_t size;
    std::vector<uint64_t> dimensions;
  };
  // Arrays are stored row by row: g_matrix[2][3] is element 2 * 4 + 3 = 11, 44 bytes in, and
  // g_outer.grid[1][2] is element 1 * 3 + 2 = 5, 10 bytes into grid. Indexing with fewer
  // subscripts than dimensions leaves the rest, so g_matrix[1] starts 16 bytes in and still has
  // dimensions {4}. The spelling ._1_ must give the same place as [1].
  const Case cases[] = {
      {"g_outer.id", outer, Kind::kUnsigned, 1, {}},
      {"g_outer.inner", outer + inner, Kind::kStruct, innerSize, {}},
      {"g_outer.inner.value", outer + inner + value, Kind::kSigned, 4, {}},
      {"g_outer.ratio", outer + Layout("layout_outer_ratio"), Kind::kFloat, 8, {}},
      {"g_outer.list", outer + list, Kind::kStruct, innerSize, {3}},
      {"g_outer.list[2].gain", outer + list + 2 * innerSize + gain, Kind::kFloat, 4, {}},
      {"g_outers[1].list[2].gain", outers + outerSize + list + 2 * innerSize + gain, Kind::kFloat, 4, {}},
      {"g_outers._1_.list._2_.gain", outers + outerSize + list + 2 * innerSize + gain, Kind::kFloat, 4, {}},
      {"g_outers._1_.inner", outers + outerSize + inner, Kind::kStruct, innerSize, {}},
      {"g_outers[0]", outers, Kind::kStruct, outerSize, {}},
      {"g_matrix[2][3]", matrix + (2 * 4 + 3) * 4, Kind::kSigned, 4, {}},
      {"g_matrix._2_._3_", matrix + (2 * 4 + 3) * 4, Kind::kSigned, 4, {}},
      {"g_matrix[1]", matrix + 16, Kind::kSigned, 4, {4}},
      {"g_outer.grid", outer + Layout("layout_outer_grid"), Kind::kSigned, 2, {2, 3}},
      {"g_outer.grid[1][2]", outer + Layout("layout_outer_grid") + (1 * 3 + 2) * 2, Kind::kSigned, 2, {}},
      {"g_outer.word", outer + Layout("layout_outer_word"), Kind::kUnsigned, 4, {}},  // in an anonymous union
      {"g_outer.bytes[3]", outer + Layout("layout_outer_word") + 3, Kind::kUnsigned, 1, {}},
      {"g_table[299]", Symbol("g_table") + 299, Kind::kUnsigned, 1, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ElfLookup found = file_->Find(c.name);
    ASSERT_TRUE(found) << found.error;
    EXPECT_EQ(found.variable.address, c.address);
    EXPECT_EQ(found.variable.type.kind, c.kind);
    EXPECT_EQ(found.variable.type.size, c.size);
    EXPECT_EQ(found.variable.type.dimensions, c.dimensions);
  }
}

TEST_P(ElfTargets, BitFieldsGiveTheMaskOfTheirStorageUnit) {
  struct Case {
    const char* name;
    uint32_t bits;
    Kind kind;
  };
  const Case cases[] = {{"g_bits_a.a", 3, Kind::kUnsigned},
                        {"g_bits_b.b", 5, Kind::kUnsigned},
                        {"g_bits_c.c", 12, Kind::kUnsigned},
                        {"g_bits_e.e", 4, Kind::kSigned},
                        {"g_bits_f.f", 2, Kind::kUnsigned}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ElfLookup found = file_->Find(c.name);
    ASSERT_TRUE(found) << found.error;
    const ElfValueType& type = found.variable.type;
    EXPECT_EQ(type.bitSize, c.bits);
    EXPECT_EQ(type.kind, c.kind);
    // The first 8 characters are the variable itself, "g_bits_a" out of "g_bits_a.a". A new case
    // needs a variable name of that same length.
    const std::string base = std::string(c.name).substr(0, 8);
    // The storage unit may start after the beginning of the struct, but has to lie wholly inside
    // it; otherwise the read below would take in a neighbour's bytes.
    EXPECT_GE(found.variable.address, Symbol(base));
    EXPECT_LE(found.variable.address + type.size, Symbol(base) + Layout("layout_bits_size"));
    uint64_t unit = 0;
    ASSERT_TRUE(image_->Read(found.variable.address, type.size, &unit));
    // The variable has just the one field set to ones, so the unit read from the file must equal
    // the field's mask. With bitSize 5 and bitOffset 3 that is (32 - 1) << 3 = 0xf8. The offset
    // counts from the least significant bit of the unit as an integer in the target's byte order,
    // which makes the same check hold for big-endian files.
    EXPECT_EQ(unit, ((uint64_t{1} << type.bitSize) - 1) << type.bitOffset) << "offset " << type.bitOffset;
  }
  // The field beside a bit field is an ordinary member.
  const ElfLookup d = file_->Find("g_bits_a.d");
  ASSERT_TRUE(d) << d.error;
  EXPECT_EQ(d.variable.type.bitSize, 0u);
  EXPECT_EQ(d.variable.type.size, 1u);
}

TEST_P(ElfTargets, WrongNamesSayWhatIsWrong) {
  // Each second string is a part the error must contain. Errors met while walking a path quote it
  // as far as it was resolved: g_matrix[1][4] gets past the first index, so the message names
  // 'g_matrix[1]' and its 4 elements.
  const std::pair<const char*, const char*> cases[] = {
      {"nosuch", "no variable 'nosuch'"},
      {"nosuch.member", "no variable 'nosuch'"},
      {"g_outer.nope", "'g_outer' has no member 'nope'"},
      {"g_outer.inner.value.x", "'g_outer.inner.value' is no struct"},
      {"g_matrix[3]", "index 3 lies past the end of 'g_matrix' (3 elements)"},
      {"g_matrix[1][4]", "index 4 lies past the end of 'g_matrix[1]' (4 elements)"},
      {"g_matrix._3_", "past the end"},
      {"g_u32[0]", "'g_u32' is no array"},
      {"g_outers.list", "'g_outers' is no struct"},
      {"g_bits_a.a.x", "'g_bits_a.a' is a bit field"},
      {"g_u32[", "is no variable name"},
      {"g_u32[x]", "is no variable name"},
      {"g_u32..a", "is no variable name"},
      {".a", "is no variable name"},
      {"counter", "names no data object"},
  };
  for (const auto& [name, message] : cases) {
    SCOPED_TRACE(name);
    const ElfLookup found = file_->Find(name);
    EXPECT_FALSE(found);
    EXPECT_NE(found.error.find(message), std::string::npos) << found.error;
  }
}

INSTANTIATE_TEST_SUITE_P(Compilers, ElfTargets,
                         testing::Values(Target{"gcc", 2}, Target{"gcc", 4}, Target{"gcc", 5},
                                         Target{"arm-none-eabi-gcc", 4}, Target{"arm-none-eabi-gcc", 5},
                                         Target{"powerpc-linux-gnu-gcc", 3}, Target{"powerpc-linux-gnu-gcc", 4},
                                         Target{"powerpc-linux-gnu-gcc", 5}),
                         TargetName);

// The x86-64 program with DWARF 5, built once (not position-independent: it
// then has no dynamic symbol table).
const std::string& HostProgram() {
  static const std::string path = [] {
    std::string log;
    return HasProgram("gcc") ? Compile("gcc", "-g -gdwarf-5 -no-pie", VARNEL_ELF_TEST_SOURCE, "host", &log) : "";
  }();
  return path;
}

// A macro and not a function because GTEST_SKIP returns from the function it stands in, which must
// be the test body. The empty loop at the end takes up the semicolon written after the call.
#define NEED_HOST_PROGRAM()                                             \
  if (HostProgram().empty()) GTEST_SKIP() << "gcc is not installed"; \
  do {                                                                  \
  } while (false)

TEST(ElfFiles, WithoutDebugInfoPlainNamesComeFromTheSymbolTable) {
  NEED_HOST_PROGRAM();
  const std::string stripped = ScratchDir() + "/stripped";
  // This removes the debug sections but keeps the symbol table, so addresses and sizes remain
  // while types are gone.
  ASSERT_EQ(std::system(("objcopy --strip-debug '" + HostProgram() + "' '" + stripped + "'").c_str()), 0);
  std::string error;
  auto file = ElfVariables::Open(stripped, &error);
  ASSERT_TRUE(file) << error;
  EXPECT_FALSE(file->hasDebugInfo());
  std::map<std::string, uint64_t> symbols = ReadelfSymbols(stripped);
  for (const char* name : {"g_u32", "g_outer", "s_counter", "g_bits_a"}) {
    SCOPED_TRACE(name);
    const ElfLookup found = file->Find(name);
    ASSERT_TRUE(found) << found.error;
    EXPECT_EQ(found.variable.address, symbols[name]);
    EXPECT_FALSE(found.variable.fromDebugInfo);
    // A symbol gives an address and a size but no type, so the kind has to be unknown and not
    // guessed from the size.
    EXPECT_EQ(found.variable.type.kind, Kind::kUnknown);
  }
  EXPECT_EQ(file->Find("g_double").variable.symbolSize, 8u);
  // Members and elements need the type, so both spellings of an index and the member path must
  // fail with the reason, not fall back to the address of the whole variable.
  for (const char* name : {"g_outer.inner", "g_matrix[1]", "g_outers._1_"}) {
    const ElfLookup found = file->Find(name);
    EXPECT_FALSE(found);
    EXPECT_NE(found.error.find("need debug information (DWARF), which the file lacks"), std::string::npos)
        << found.error;
  }
  // Nothing left to look names up in.
  const std::string bare = ScratchDir() + "/bare";
  // With the symbol table gone as well, and no dynamic one in this program, Open itself must
  // refuse the file.
  ASSERT_EQ(std::system(("objcopy --strip-all '" + HostProgram() + "' '" + bare + "'").c_str()), 0);
  EXPECT_FALSE(ElfVariables::Open(bare, &error));
  EXPECT_NE(error.find("neither a symbol table nor debug information"), std::string::npos) << error;
}

TEST(ElfFiles, WhatIsNoReadableElfFileIsAnError) {
  const std::string text = ScratchDir() + "/text.elf", empty = ScratchDir() + "/empty.elf";
  WriteFile(text, "/begin PROJECT p \"\" /end PROJECT\n");
  WriteFile(empty, "");
  const std::pair<std::string, const char*> cases[] = {{ScratchDir() + "/missing", "No such file"},
                                                       {ScratchDir(), "not a regular file"},
                                                       {text, "not an ELF file"},
                                                       {empty, "not an ELF file"}};
  for (const auto& [path, message] : cases) {
    SCOPED_TRACE(path);
    std::string error;
    EXPECT_FALSE(ElfVariables::Open(path, &error));
    EXPECT_NE(error.find(message), std::string::npos) << error;
    // The message has to begin with the path, so that a user with several files can tell which one
    // is meant.
    EXPECT_EQ(error.find(path), 0u) << error;
  }
}

TEST(ElfFiles, AFileCutShortIsAnErrorAtEveryLength) {
  NEED_HOST_PROGRAM();
  const std::string bytes = ReadFile(HostProgram());
  ASSERT_GT(bytes.size(), 1000u);
  // Steps one byte at a time up to 128, which covers each cut within the 64-byte ELF header, and
  // then 61 bytes at a time to limit the number of runs. The full length is not reached, so an
  // error is expected in each round.
  for (size_t length = 0; length < bytes.size(); length += length < 128 ? 1 : 61) {
    SCOPED_TRACE(length);
    std::string error;
    EXPECT_FALSE(ElfVariables::OpenBytes(bytes.data(), length, &error));
    EXPECT_FALSE(error.empty());
  }
  // The hardest case is a single missing byte at the end, here read from disk through Open and not
  // from memory.
  const std::string cut = ScratchDir() + "/cut";
  WriteFile(cut, bytes.substr(0, bytes.size() - 1));
  std::string error;
  EXPECT_FALSE(ElfVariables::Open(cut, &error));
  EXPECT_NE(error.find("cut short"), std::string::npos) << error;
}

// The place of a section's bytes in the file.
bool SectionOf(const std::string& bytes, const char* wanted, uint64_t* offset, uint64_t* size) {
  // elf_memory wants a writable buffer, so it gets a copy and the caller's bytes stay as they are.
  // The offsets found hold for both. The results are set only when the section is found.
  std::string copy = bytes;
  Elf* elf = elf_memory(copy.data(), copy.size());
  size_t strings = 0;
  bool found = false;
  if (elf && elf_getshdrstrndx(elf, &strings) == 0) {
    for (Elf_Scn* scn = elf_nextscn(elf, nullptr); scn && !found; scn = elf_nextscn(elf, scn)) {
      GElf_Shdr shdr;
      const char* name = gelf_getshdr(scn, &shdr) ? elf_strptr(elf, strings, shdr.sh_name) : nullptr;
      if (name && std::string(name) == wanted) {
        *offset = shdr.sh_offset;
        *size = shdr.sh_size;
        found = true;
      }
    }
  }
  if (elf) elf_end(elf);
  return found;
}

// Chosen to take different routes through the type information: a plain integer, nested members,
// both index spellings, a bit field, a typedef chain, an enumeration, a static and a member array.
const char* const kSomeNames[] = {"g_u32",          "g_outer.inner.value", "g_outers._1_.list[2].gain",
                                  "g_matrix[2][3]", "g_bits_c.c",          "g_speed",
                                  "g_mode",         "s_counter",           "g_outer.grid"};

TEST(ElfFiles, CorruptedDebugInfoNeitherCrashesNorHangs) {
  NEED_HOST_PROGRAM();
  const std::string bytes = ReadFile(HostProgram());
  uint64_t offset = 0, size = 0;
  ASSERT_TRUE(SectionOf(bytes, ".debug_info", &offset, &size));
  // The fixed seed makes the same damage in each run, so a failing round can be repeated.
  std::mt19937 random(7);
  size_t opened = 0;
  for (int round = 0; round < 400; ++round) {
    std::string damaged = bytes;
    const int flips = 1 + round % 8;
    // Only bytes of .debug_info are touched, so the ELF headers and the symbol table stay whole.
    // The XOR value runs from 1 to 255 and is never 0, so each flip does change its byte. Rounds 0
    // to 7 make 1 to 8 flips, then the count starts again.
    for (int i = 0; i < flips; ++i) damaged[offset + random() % size] ^= static_cast<char>(1 + random() % 255);
    std::string error;
    auto file = ElfVariables::OpenBytes(damaged.data(), damaged.size(), &error);
    // Refusing the file is a valid outcome if the message names the debug information. If it
    // opens, each lookup must either find something or explain itself; the values are not checked,
    // as the damage may have altered them.
    if (!file) {
      EXPECT_NE(error.find("debug information"), std::string::npos) << error;
      continue;
    }
    ++opened;
    for (const char* name : kSomeNames) {
      const ElfLookup found = file->Find(name);
      EXPECT_TRUE(found || !found.error.empty());
    }
  }
  // Had no damaged file opened, the lookups above would not have run and the test would prove
  // nothing.
  EXPECT_GT(opened, 0u);
}

TEST(ElfFiles, ATypeThatRefersToItselfIsCut) {
  NEED_HOST_PROGRAM();
  std::string bytes = ReadFile(HostProgram());
  // Point the typedef speed_t at itself: cv_speed_t's chain then loops.
  std::string image = bytes;
  elf_version(EV_CURRENT);
  Elf* elf = elf_memory(image.data(), image.size());
  ASSERT_TRUE(elf);
  Dwarf* dwarf = dwarf_begin_elf(elf, DWARF_C_READ, nullptr);
  ASSERT_TRUE(dwarf);
  uint64_t infoOffset = 0, infoSize = 0;
  ASSERT_TRUE(SectionOf(bytes, ".debug_info", &infoOffset, &infoSize));
  bool patched = false;
  Dwarf_Off offset = 0, next = 0;
  size_t headerSize = 0;
  // Walks the units one after the other; the first entry of a unit follows its header. Only the
  // direct children are searched, which is where file-level typedefs stand.
  while (!patched && dwarf_nextcu(dwarf, offset, &next, &headerSize, nullptr, nullptr, nullptr) == 0) {
    Dwarf_Die cu, child;
    if (dwarf_offdie(dwarf, offset + headerSize, &cu) && dwarf_child(&cu, &child) == 0) {
      do {
        const char* name = dwarf_diename(&child);
        Dwarf_Attribute type;
        // The form must be ref4, a 4-byte offset counted from the start of the unit. Only then
        // does writing four bytes of the entry's own unit offset make it refer to itself.
        if (dwarf_tag(&child) == DW_TAG_typedef && name && std::string(name) == "speed_t" &&
            dwarf_attr(&child, DW_AT_type, &type) && dwarf_whatform(&type) == DW_FORM_ref4) {
          // valp points into image, the copy libdw is reading, so the difference is the position
          // in the file. The patch goes to the same position in bytes, which leaves the data under
          // the open handle unchanged.
          const uint64_t at = static_cast<uint64_t>(type.valp - reinterpret_cast<unsigned char*>(image.data()));
          const uint32_t self = static_cast<uint32_t>(dwarf_cuoffset(&child));
          for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>(self >> (8 * i));  // little-endian
          patched = true;
        }
      } while (!patched && dwarf_siblingof(&child, &child) == 0);
    }
    offset = next;
  }
  // The Dwarf handle reads through the Elf handle, so it is closed first.
  dwarf_end(dwarf);
  elf_end(elf);
  ASSERT_TRUE(patched);
  std::string error;
  auto file = ElfVariables::OpenBytes(bytes.data(), bytes.size(), &error);
  ASSERT_TRUE(file) << error;
  const ElfLookup speed = file->Find("g_speed");
  ASSERT_TRUE(speed) << speed.error;  // the address, from the debug information
  // The loop must end in an unknown type with the variable still found, and the lookups after it
  // show that a member of it is refused while other types are unaffected.
  EXPECT_EQ(speed.variable.type.kind, Kind::kUnknown);
  EXPECT_FALSE(file->Find("g_speed.x"));
  EXPECT_TRUE(file->Find("g_outer.inner.value"));
}

TEST(ElfFiles, SplitDebugInfoIsReadWhenFoundAndMissedGracefully) {
  if (!HasProgram("gcc")) GTEST_SKIP() << "gcc is not installed";
  std::string log;
  const std::string path =
      Compile("gcc", "-g -gdwarf-5 -gsplit-dwarf", VARNEL_ELF_TEST_SOURCE, "split", &log);
  ASSERT_FALSE(path.empty()) << log;
  const std::map<std::string, uint64_t> symbols = ReadelfSymbols(path);
  std::string error;
  {
    auto file = ElfVariables::Open(path, &error);
    ASSERT_TRUE(file) << error;
    EXPECT_EQ(file->missingSplitUnits(), 0u);
    const ElfLookup found = file->Find("g_outers[1].list[2].gain");
    ASSERT_TRUE(found) << found.error;
    EXPECT_EQ(found.variable.type.kind, Kind::kFloat);
    EXPECT_GT(found.variable.address, symbols.at("g_outers"));
    EXPECT_EQ(file->Find("g_u32").variable.address, symbols.at("g_u32"));
  }
  // The asterisk stands outside the quotes so that the shell expands it. The reader from the block
  // above is already destroyed, and the program is opened again without its .dwo files.
  ASSERT_EQ(std::system(("rm -f '" + ScratchDir() + "'/*.dwo").c_str()), 0);
  auto file = ElfVariables::Open(path, &error);
  ASSERT_TRUE(file) << error;
  // The program is compiled from one source, hence one missing unit. Plain names then fall back to
  // the symbol table, while members give an error that names the variable.
  EXPECT_EQ(file->missingSplitUnits(), 1u);
  const ElfLookup plain = file->Find("g_u32");
  ASSERT_TRUE(plain) << plain.error;
  EXPECT_EQ(plain.variable.address, symbols.at("g_u32"));
  EXPECT_FALSE(plain.variable.fromDebugInfo);
  EXPECT_NE(file->Find("g_outer.inner").error.find("does not describe 'g_outer'"), std::string::npos);
}

TEST(ElfFiles, StaticsOfOneNameAreAmbiguousAndAGlobalOneWins) {
  if (!HasProgram("gcc")) GTEST_SKIP() << "gcc is not installed";
  const std::string dir = ScratchDir();
  // The attribute keeps the unreferenced statics in the object files. "twice" is static in both
  // files, so neither has precedence; "both" is global in one.c and static in two.c.
  WriteFile(dir + "/one.c", "static int twice __attribute__((used)) = 1; int both = 1;\n");
  WriteFile(dir + "/two.c", "static int twice __attribute__((used)) = 2; static int both __attribute__((used)) = 2;\n");
  std::string log;
  const std::string path = Compile("gcc", "-g", "one.c two.c", "statics", &log);
  ASSERT_FALSE(path.empty()) << log;
  // The first variant looks the names up in the debug information, the second in the symbol table
  // alone. The same rule must hold for either source.
  for (const char* variant : {"", "-stripped"}) {
    SCOPED_TRACE(variant);
    std::string target = path;
    if (*variant) {
      target += variant;
      ASSERT_EQ(std::system(("objcopy --strip-debug '" + path + "' '" + target + "'").c_str()), 0);
    }
    std::string error;
    auto file = ElfVariables::Open(target, &error);
    ASSERT_TRUE(file) << error;
    const ElfLookup twice = file->Find("twice");
    ASSERT_TRUE(twice) << twice.error;
    EXPECT_TRUE(twice.variable.ambiguous);
    const ElfLookup both = file->Find("both");
    ASSERT_TRUE(both) << both.error;
    EXPECT_FALSE(both.variable.ambiguous);
    // Stripping moves no data, so the addresses of the unstripped program serve for both variants.
    // ReadelfSymbols prefers the global symbol, so this also shows that the right one of the two
    // was picked.
    EXPECT_EQ(both.variable.address, ReadelfSymbols(path).at("both"));
  }
}

}  // namespace
