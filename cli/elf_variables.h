// The variables of a linked ECU program, by the names A2L files give them.
//
// An ELF file (32 or 64 bits, either byte order) is opened with libelf and
// libdw and indexed once: the data objects of its symbol tables, local ones
// too, and every variable at a static address that its DWARF (versions 2 to
// 5) describes, with its type. A name is then one hash lookup, followed by a
// walk of the type for the members and elements the name picks:
//   name  a.b.c  x[3]  m[1][2]  x._3_  s.arr[2].field  arr._1_.member
// What comes back is the address and what the debug information knows of the
// type at that place. Without DWARF, plain names still resolve from the
// symbol table. Errors are returned as text; nothing is thrown.
#ifndef VARNEL_CLI_ELF_VARIABLES_H
#define VARNEL_CLI_ELF_VARIABLES_H

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace varnel_cli {

// The type at a resolved place, with typedefs and qualifiers followed.
struct ElfValueType {
  enum class Kind : uint8_t {
    kUnknown,  // no debug information, or a type it does not describe
    kSigned,
    kUnsigned,  // booleans and characters of unsigned encoding too
    kFloat,     // size tells float from double
    kPointer,
    kStruct,
    kUnion,
  };
  Kind kind = Kind::kUnknown;
  // Bytes of one value: of the element for an array, of the storage unit
  // for a bit field; 0 when unknown.
  uint64_t size = 0;
  bool enumeration = false;  // an enum, described as its underlying integer
  // An array: its dimensions, outermost first (0: bound unknown); the other
  // fields then describe its element.
  std::vector<uint64_t> dimensions;
  // A bit field (bitSize > 0): its lowest bit counted from the least
  // significant bit of the storage unit at the address, read in the file's
  // byte order. Its mask is ((1 << bitSize) - 1) << bitOffset.
  uint32_t bitOffset = 0;
  uint32_t bitSize = 0;
  std::string name;  // as declared (the outermost typedef); "" when unnamed
};

struct ElfVariable {
  uint64_t address = 0;
  // Bytes of the named object as the symbol table gives them (0: unknown).
  uint64_t symbolSize = 0;
  bool fromDebugInfo = false;  // false: the symbol table alone, type unknown
  // Several static objects carry the name; the first one is given.
  bool ambiguous = false;
  ElfValueType type;
};

// A lookup's answer: the variable, or why there is none.
struct ElfLookup {
  bool found = false;
  ElfVariable variable;
  std::string error;
  explicit operator bool() const { return found; }
};

class ElfVariables {
 public:
  ~ElfVariables();
  ElfVariables(const ElfVariables&) = delete;
  ElfVariables& operator=(const ElfVariables&) = delete;

  // Opens and indexes the file; null with *error set when it cannot be read,
  // is no ELF file, is cut short or carries debug information that cannot be
  // read. A file without DWARF opens (hasDebugInfo() is then false).
  [[nodiscard]] static std::unique_ptr<ElfVariables> Open(const std::string& path, std::string* error);
  // The same over bytes in memory (copied).
  [[nodiscard]] static std::unique_ptr<ElfVariables> OpenBytes(const void* data, size_t size, std::string* error);

  bool hasDebugInfo() const;
  bool bigEndian() const;
  uint32_t addressBytes() const;  // 4 or 8
  // Names indexed (symbols and debug entries of distinct names).
  size_t nameCount() const;
  // Compile units whose split debug file (.dwo) was not found; their
  // variables resolve from the symbol table only.
  size_t missingSplitUnits() const;

  // A name as a MEASUREMENT, CHARACTERISTIC, AXIS_PTS, BLOB or INSTANCE
  // gives it. A symbol link ("NAME offset") is found by its NAME, the caller
  // adding the offset.
  [[nodiscard]] ElfLookup Find(std::string_view name) const;
  // Any defined symbol (object, function, section or linker symbol) by its
  // exact name, then the debug information's variables, as a symbol link
  // names them.
  [[nodiscard]] ElfLookup FindSymbol(std::string_view symbol) const;

 private:
  struct State;
  explicit ElfVariables(std::unique_ptr<State> state);
  std::unique_ptr<State> state_;
};

}  // namespace varnel_cli

#endif
