/*
 * Indexes an ELF file's symbols and the static variables of its debug information by name, and
 * answers lookups with an address and a value type. Open and OpenBytes fill a State, whose Index
 * checks the layout, reads the symbol tables and then walks the DWARF units, all into one map of
 * Entry. Find tries the name as a whole and otherwise walks the type of its first identifier step
 * by step; FindSymbol does no splitting but also accepts functions and linker symbols. The map's
 * keys and DIEs point into data held by the State, so they are good just as long as it lives.
 * Failures are handed back as error texts, running out of memory included.
 */
#include "elf_variables.h"

#include <dwarf.h>
#include <elfutils/libdw.h>
#include <fcntl.h>
#include <gelf.h>
#include <libelf.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <deque>
#include <new>
#include <unordered_map>

namespace varnel_cli {

namespace {

// Typedef and qualifier hops followed before a type chain counts as a loop.
constexpr int kMaxTypeChain = 64;
// Nesting followed in one type: anonymous members, arrays of arrays, scopes.
constexpr int kMaxNesting = 32;

// A place a name has in one of the tables: the first one met, a global one
// taking over from a static one.
struct Place {
  // Address, size and global mean something only once set is true.
  uint64_t address = 0;
  uint64_t size = 0;
  bool set = false;
  bool global = false;
  bool ambiguous = false;  // static ones at different addresses

  // True when this one is taken.
  bool Offer(uint64_t at, uint64_t bytes, bool isGlobal) {
    // The same address offered again, as when .symtab and .dynsym both list a symbol, is no
    // conflict.
    if (set && at == address) return false;
    // The holder stays unless it is static and the newcomer global. A static at 0x100 followed by
    // a static at 0x200 keeps 0x100 and becomes ambiguous; a global at 0x300 then takes over and
    // clears the mark. Two globals at different addresses are marked ambiguous as well.
    if (set && (global || !isGlobal)) {
      ambiguous |= global == isGlobal;
      return false;
    }
    ambiguous = set && global == isGlobal;
    address = at;
    size = bytes;
    set = true;
    global = isGlobal;
    return true;
  }
};

// One name can be known from the symbol tables and from the debug information at once, so the
// places are kept apart and Plain chooses between them.
struct Entry {
  Place object;    // data object symbols
  Place symbol;    // any defined symbol
  Place variable;  // debug entries with a static address
  Dwarf_Die die{};
  bool hasDie = false;  // of the variable, or of a declaration when nothing defines it
};

// The argument -1 asks the library for its latest error, so this must be called before another
// libelf call can replace it.
std::string ElfError(const char* what) { return std::string(what) + ": " + elf_errmsg(-1); }
std::string DwarfError() { return std::string("debug information cannot be read: ") + dwarf_errmsg(-1); }

// The DIE an attribute refers to; false when there is none or it cannot be read.
bool Referenced(Dwarf_Die* die, unsigned name, Dwarf_Die* out) {
  Dwarf_Attribute attr;
  // The integrating lookup also follows DW_AT_specification and DW_AT_abstract_origin, so a
  // definition that leaves its type to an earlier declaration still yields one. The attribute is
  // fetched before out is written, which lets Strip pass the same DIE as both arguments.
  return dwarf_attr_integrate(die, name, &attr) && dwarf_formref_die(&attr, out);
}

// On failure the value is left untouched; callers rely on this by presetting their default.
bool Unsigned(Dwarf_Die* die, unsigned name, uint64_t* value) {
  Dwarf_Attribute attr;
  Dwarf_Word word;
  if (!dwarf_attr_integrate(die, name, &attr) || dwarf_formudata(&attr, &word) != 0) return false;
  *value = word;
  return true;
}

// A constant that may be negative: signed only in the signed forms, as the
// fixed-size forms hold bounds such as 255 in one byte.
bool Integer(Dwarf_Die* die, unsigned name, int64_t* value) {
  // The byte 0xFF in a one-byte form reads as 255, while -1 in the signed form stays -1.
  Dwarf_Attribute attr;
  if (!dwarf_attr_integrate(die, name, &attr)) return false;
  const unsigned form = dwarf_whatform(&attr);
  if (form == DW_FORM_sdata || form == DW_FORM_implicit_const) {
    Dwarf_Sword word;
    if (dwarf_formsdata(&attr, &word) != 0) return false;
    *value = word;
    return true;
  }
  Dwarf_Word word;
  if (dwarf_formudata(&attr, &word) != 0) return false;
  *value = static_cast<int64_t>(word);
  return true;
}

// An absent or unreadable flag counts as false.
bool Flag(Dwarf_Die* die, unsigned name) {
  Dwarf_Attribute attr;
  bool flag = false;
  return dwarf_attr_integrate(die, name, &attr) && dwarf_formflag(&attr, &flag) == 0 && flag;
}

// Tags that merely wrap the type their DW_AT_type refers to, so Strip may step through them
// without changing what the value is.
bool IsQualifier(int tag) {
  switch (tag) {
    case DW_TAG_typedef:
    case DW_TAG_const_type:
    case DW_TAG_volatile_type:
    case DW_TAG_restrict_type:
    case DW_TAG_atomic_type:
    case DW_TAG_immutable_type:
    case DW_TAG_packed_type:
    case DW_TAG_shared_type:
      return true;
    default:
      return false;
  }
}

// Follows typedefs and qualifiers to the type they stand for, noting the
// first name met; false for void, a reference that cannot be read or a
// chain too long to be anything but a loop.
bool Strip(Dwarf_Die* type, std::string* name) {
  // The DIE is moved along in place, so a caller that still needs the wrapped type passes a copy.
  for (int hop = 0; hop < kMaxTypeChain; ++hop) {
    // The outermost name wins: a typedef "uint8" of "unsigned char" gives "uint8". A name already
    // filled in is kept, which lets Describe call this again for each array level.
    if (name && name->empty()) {
      const char* n = dwarf_diename(type);
      if (n) *name = n;
    }
    if (!IsQualifier(dwarf_tag(type))) return true;
    // A qualifier without DW_AT_type stands for void, as in "const void".
    if (!Referenced(type, DW_AT_type, type)) return false;
  }
  return false;
}

// A static address: DW_OP_addr or an index into the address table,
// optionally plus a constant.
bool StaticAddress(Dwarf_Die* die, uint64_t* address) {
  // The location is read from this DIE itself, not from a declaration it refers to. Zero
  // operations mean the variable has no place.
  Dwarf_Attribute attr;
  Dwarf_Op* ops = nullptr;
  size_t count = 0;
  if (!dwarf_attr(die, DW_AT_location, &attr) || dwarf_getlocation(&attr, &ops, &count) != 0 || count == 0)
    return false;
  switch (ops[0].atom) {
    case DW_OP_addr:
      *address = ops[0].number;
      break;
    // The operand is an index here, not an address; libdw resolves it to the attribute that holds
    // the real one.
    case DW_OP_addrx:
    case DW_OP_GNU_addr_index: {
      Dwarf_Attribute indexed;
      Dwarf_Addr value;
      if (dwarf_getlocation_attr(&attr, &ops[0], &indexed) != 0 || dwarf_formaddr(&indexed, &value) != 0)
        return false;
      *address = value;
      break;
    }
    default:
      return false;
  }
  if (count == 1) return true;
  // DW_OP_addr 0x1000 followed by DW_OP_plus_uconst 8 gives 0x1008. Any other continuation
  // computes something that is not known from the file alone, so it is refused.
  if (count == 2 && ops[1].atom == DW_OP_plus_uconst) {
    *address += ops[1].number;
    return true;
  }
  return false;
}

// The offset of a member in its struct: a constant, or the DWARF 2 form of
// an expression adding it.
bool MemberOffset(Dwarf_Die* member, uint64_t* offset) {
  Dwarf_Attribute attr;
  *offset = 0;
  if (!dwarf_attr(member, DW_AT_data_member_location, &attr)) return true;  // a union's member
  Dwarf_Word word;
  // The plain constant is tried first; a location expression fails this read and is handled below.
  if (dwarf_formudata(&attr, &word) == 0) {
    *offset = word;
    return true;
  }
  Dwarf_Op* ops = nullptr;
  size_t count = 0;
  // In the expression form the struct's address is already on the stack, so DW_OP_plus_uconst 12
  // means offset 12.
  if (dwarf_getlocation(&attr, &ops, &count) != 0) return false;
  if (count == 1 && (ops[0].atom == DW_OP_plus_uconst || ops[0].atom == DW_OP_constu)) {
    *offset = ops[0].number;
    return true;
  }
  return false;
}

// Gives 0 when the unit cannot be read, which callers take as an unknown size.
uint32_t AddressSize(Dwarf_Die* die) {
  Dwarf_Die cu;
  uint8_t addressSize = 0, offsetSize = 0;
  return dwarf_diecu(die, &cu, &addressSize, &offsetSize) && addressSize ? addressSize : 0;
}

// The element counts of an array type, outermost first (0: not known).
std::vector<uint64_t> Dimensions(Dwarf_Die* array) {
  // Each index range is one child of the array DIE, so "int a[2][3]" gives {2, 3}.
  std::vector<uint64_t> counts;
  Dwarf_Die child;
  if (dwarf_child(array, &child) != 0) return counts;
  do {
    const int tag = dwarf_tag(&child);
    // A continue in a do loop goes on to its condition, so the walk still moves to the next
    // sibling.
    if (tag != DW_TAG_subrange_type && tag != DW_TAG_enumeration_type) continue;
    uint64_t count = 0;
    int64_t lower = 0, upper = 0;
    // An explicit count wins over the bounds. With an upper bound of 9 and no lower one the count
    // is 10; an upper bound of -1 lies below the lower bound 0 and gives 0, as does a range
    // without either attribute.
    if (!Unsigned(&child, DW_AT_count, &count) && Integer(&child, DW_AT_upper_bound, &upper)) {
      Integer(&child, DW_AT_lower_bound, &lower);
      count = upper >= lower && upper - lower < INT64_MAX ? static_cast<uint64_t>(upper - lower) + 1 : 0;
    }
    // Unknown counts are stored too, since the position in the list is the dimension's number. The
    // loop ends after 256 entries.
    counts.push_back(count);
  } while (counts.size() < 256 && dwarf_siblingof(&child, &child) == 0);
  return counts;
}

// Elements below one step of a dimension: {2, 3, 4} from 1 gives 12, and from past the end 1. An
// unknown count of 0 makes the product 0.
uint64_t Product(const std::vector<uint64_t>& counts, size_t from) {
  uint64_t n = 1;
  for (size_t i = from; i < counts.size(); ++i) n *= counts[i];
  return n;
}

// The bytes a value of the type takes; 0 when not known.
uint64_t SizeOf(Dwarf_Die type, int depth = 0) {
  // The DIE is taken by value, so stripping it does not move the caller's.
  if (depth > kMaxNesting || !Strip(&type, nullptr)) return 0;
  uint64_t size = 0;
  if (Unsigned(&type, DW_AT_byte_size, &size)) return size;
  switch (dwarf_tag(&type)) {
    case DW_TAG_pointer_type:
    case DW_TAG_reference_type:
    case DW_TAG_rvalue_reference_type:
      return AddressSize(&type);
    case DW_TAG_array_type: {
      Dwarf_Die element;
      if (!Referenced(&type, DW_AT_type, &element)) return 0;
      // For "uint16_t a[2][3]" this is 6 * 2 = 12. An unknown count or element size makes it 0,
      // which again reads as not known.
      return Product(Dimensions(&type), 0) * SizeOf(element, depth + 1);
    }
    default:
      return 0;
  }
}

// One step of an A2L name after its first identifier.
struct Step {
  // A view into the parsed name, which must outlive the step.
  std::string_view member;  // "" for an index
  uint64_t index = 0;
  size_t end = 0;  // where the step ends in the name
};

bool ParseIndex(std::string_view digits, uint64_t* value) {
  // Nineteen digits are at most 9999999999999999999, which fits in 64 bits, so the loop below
  // cannot overflow.
  if (digits.empty() || digits.size() > 19) return false;
  uint64_t v = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + static_cast<uint64_t>(c - '0');
  }
  *value = v;
  return true;
}

// "a.b[3]._2_.c" into "a" and its steps; false when malformed.
bool ParseName(std::string_view name, std::string_view* base, std::vector<Step>* steps) {
  // "a.b[3]" gives the base "a", then the member "b" ending at 3 and the index 3 ending at 6. A
  // name without '.' or '[' is all base and has no steps.
  size_t i = name.find_first_of(".[");
  *base = name.substr(0, i);
  if (base->empty()) return false;
  while (i < name.size()) {
    if (name[i] == '.') {
      const size_t end = name.find_first_of(".[", i + 1);
      Step step;
      step.member = name.substr(i + 1, end == std::string_view::npos ? std::string_view::npos : end - i - 1);
      // Rejects "a..b" and a trailing dot.
      if (step.member.empty()) return false;
      i = end == std::string_view::npos ? name.size() : end;
      step.end = i;
      steps->push_back(step);
    } else {
      // What stands before the closing bracket must be a plain decimal number, so "a[]" and
      // "a[-1]" are refused.
      const size_t close = name.find(']', i);
      Step step;
      if (close == std::string_view::npos || !ParseIndex(name.substr(i + 1, close - i - 1), &step.index))
        return false;
      i = close + 1;
      step.end = i;
      steps->push_back(step);
    }
  }
  return true;
}

// The "_3_" form of an element index; false for any other member name.
bool GeneratedIndex(std::string_view member, uint64_t* index) {
  // "_12_" gives 12, while "__" is too short. Resolve asks this only for array types, so a struct
  // member that is really named "_3_" can still be reached.
  return member.size() >= 3 && member.front() == '_' && member.back() == '_' &&
         ParseIndex(member.substr(1, member.size() - 2), index);
}

// A member of a struct or union by name, looked for in its anonymous
// members too; its DIE and its offset from the start of the struct.
bool FindMember(Dwarf_Die* aggregate, std::string_view name, Dwarf_Die* member, uint64_t* offset, int depth = 0) {
  // Also reached recursively, with depth counting the anonymous levels.
  Dwarf_Die child;
  if (depth > kMaxNesting || dwarf_child(aggregate, &child) != 0) return false;
  Dwarf_Off last = 0;
  do {
    const Dwarf_Off at = dwarf_dieoffset(&child);
    // Siblings follow one another in the section, so their offsets must grow; a damaged chain
    // would otherwise keep the loop going for ever.
    if (at <= last && last) return false;  // a sibling chain that does not advance
    last = at;
    if (dwarf_tag(&child) != DW_TAG_member) continue;
    const char* n = dwarf_diename(&child);
    uint64_t here = 0;
    if (n && name == n) {
      *member = child;
      return MemberOffset(&child, offset);
    }
    Dwarf_Die type;
    // Members of an unnamed struct or union are addressed as if they belonged to the enclosing
    // one, so the two offsets add up: a member at 2 inside an anonymous union at 4 is found at 6.
    if (!n && Referenced(&child, DW_AT_type, &type) && Strip(&type, nullptr) &&
        (dwarf_tag(&type) == DW_TAG_structure_type || dwarf_tag(&type) == DW_TAG_union_type) &&
        FindMember(&type, name, member, offset, depth + 1) && MemberOffset(&child, &here)) {
      *offset += here;
      return true;
    }
  } while (dwarf_siblingof(&child, &child) == 0);
  return false;
}

}  // namespace

struct ElfVariables::State {
  int fd = -1;
  // libelf works on this buffer without copying it, so it must live as long as elf.
  std::unique_ptr<char[]> bytes;  // the image opened from memory
  // The limit CheckLayout holds the offsets in the headers against.
  uint64_t fileSize = 0;
  Elf* elf = nullptr;
  Dwarf* dwarf = nullptr;
  bool big = false;
  uint32_t addressBytes = 4;
  // Units whose split debug information was not found; their variables may still be known from the
  // symbol table.
  size_t missingSplit = 0;
  // The keys are views: into the file's string tables for plain names, into ownedNames for
  // qualified ones.
  std::unordered_map<std::string_view, Entry> names;
  // A deque leaves its elements in place when it grows at the end; a vector would move the strings
  // and break the views used as keys.
  std::deque<std::string> ownedNames;  // qualified names built here

  // The DWARF handle reads through the ELF handle, so it goes first, then the ELF handle, then the
  // descriptor. The bytes are a member and are freed after this body has run.
  ~State() {
    if (dwarf) dwarf_end(dwarf);
    if (elf) elf_end(elf);
    if (fd >= 0) close(fd);
  }

  std::string Index();
  std::string CheckLayout();
  std::string IndexSymbols(bool* any);
  bool HasSection(const char* name);
  std::string IndexDebugInfo();
  bool IndexScope(Dwarf_Die* scope, const std::string& prefix, int depth);
  void IndexVariable(Dwarf_Die* die, const std::string& prefix);
  ElfLookup Resolve(std::string_view name) const;
  ElfLookup Plain(const Entry& entry, std::string_view name) const;
  bool Describe(Dwarf_Die type, std::vector<uint64_t> dimensions, ElfValueType* out) const;
};

std::string ElfVariables::State::Index() {
  // Archives and other files that libelf can open are turned away here.
  if (elf_kind(elf) != ELF_K_ELF) return "not an ELF file";
  GElf_Ehdr header;
  if (!gelf_getehdr(elf, &header)) return ElfError("broken ELF header");
  big = header.e_ident[EI_DATA] == ELFDATA2MSB;
  addressBytes = gelf_getclass(elf) == ELFCLASS64 ? 8 : 4;
  // Has to come before the symbols and debug entries are read, as these trust the offsets and
  // sizes in the section headers.
  std::string error = CheckLayout();
  if (!error.empty()) return error;
  bool anySymbols = false;
  error = IndexSymbols(&anySymbols);
  if (!error.empty()) return error;
  // A missing .debug_info is no error: dwarf stays null and lookups are answered from the symbols.
  if (HasSection(".debug_info")) {
    dwarf = dwarf_begin_elf(elf, DWARF_C_READ, nullptr);
    if (!dwarf) return DwarfError();
    error = IndexDebugInfo();
    if (!error.empty()) return error;
  }
  // Either source alone will do; with neither, no name could ever be found.
  if (!anySymbols && !dwarf) return "the file has neither a symbol table nor debug information";
  return "";
}

// Every section and header table lies inside the file.
std::string ElfVariables::State::CheckLayout() {
  GElf_Ehdr header;
  gelf_getehdr(elf, &header);
  // Compares by subtraction because offset + size could wrap around. In a file of 100 bytes,
  // offset 90 with size 20 fails, as 20 exceeds the 10 bytes left.
  const auto inside = [&](uint64_t offset, uint64_t size) {
    return offset <= fileSize && size <= fileSize - offset;
  };
  if (!inside(header.e_shoff, uint64_t{header.e_shnum} * header.e_shentsize) ||
      !inside(header.e_phoff, uint64_t{header.e_phnum} * header.e_phentsize))
    return "the file is cut short (its header tables end past its end)";
  size_t sections = 0;
  if (elf_getshdrnum(elf, &sections) != 0) return ElfError("broken section table");
  for (Elf_Scn* scn = elf_nextscn(elf, nullptr); scn; scn = elf_nextscn(elf, scn)) {
    GElf_Shdr shdr;
    if (!gelf_getshdr(scn, &shdr)) return ElfError("broken section header");
    // SHT_NOBITS sections such as .bss state a size but take no bytes in the file, so they are
    // exempt.
    if (shdr.sh_type != SHT_NOBITS && !inside(shdr.sh_offset, shdr.sh_size))
      return "the file is cut short (section " + std::to_string(elf_ndxscn(scn)) + " ends past its end)";
  }
  return "";
}

// A section whose header or name cannot be read is passed over.
bool ElfVariables::State::HasSection(const char* name) {
  size_t strings = 0;
  if (elf_getshdrstrndx(elf, &strings) != 0) return false;
  for (Elf_Scn* scn = elf_nextscn(elf, nullptr); scn; scn = elf_nextscn(elf, scn)) {
    GElf_Shdr shdr;
    const char* n = gelf_getshdr(scn, &shdr) ? elf_strptr(elf, strings, shdr.sh_name) : nullptr;
    if (n && std::strcmp(n, name) == 0) return true;
  }
  return false;
}

std::string ElfVariables::State::IndexSymbols(bool* any) {
  for (Elf_Scn* scn = elf_nextscn(elf, nullptr); scn; scn = elf_nextscn(elf, scn)) {
    GElf_Shdr shdr;
    // Both kinds of table are read, as a stripped shared object keeps just the dynamic one. A
    // symbol listed in both at one address is folded by Place::Offer.
    if (!gelf_getshdr(scn, &shdr) || (shdr.sh_type != SHT_SYMTAB && shdr.sh_type != SHT_DYNSYM)) continue;
    Elf_Data* data = elf_getdata(scn, nullptr);
    // A zero entry size would make the division below fail.
    if (!data || shdr.sh_entsize == 0) return ElfError("the symbol table cannot be read");
    *any = true;
    const size_t count = shdr.sh_size / shdr.sh_entsize;
    // Room for the whole table at once spares rehashing while it is read.
    names.reserve(names.size() + count);
    // Entry 0 of an ELF symbol table is reserved and names nothing.
    for (size_t i = 1; i < count; ++i) {
      GElf_Sym sym;
      if (!gelf_getsym(data, static_cast<int>(i), &sym)) return ElfError("the symbol table cannot be read");
      const int type = GELF_ST_TYPE(sym.st_info);
      // None of these has a usable address: undefined symbols lie elsewhere, a common symbol's
      // value is its alignment, a TLS symbol's is an offset in the thread's block, and file and
      // section symbols name no object.
      if (sym.st_shndx == SHN_UNDEF || sym.st_shndx == SHN_COMMON || type == STT_TLS || type == STT_FILE ||
          type == STT_SECTION)
        continue;
      const char* name = elf_strptr(elf, shdr.sh_link, sym.st_name);
      if (!name || !*name) continue;
      // The key points into the string table that elf holds, so no copy is made.
      Entry& entry = names[name];
      // Weak symbols count as global too.
      const bool global = GELF_ST_BIND(sym.st_info) != STB_LOCAL;
      entry.symbol.Offer(sym.st_value, sym.st_size, global);
      // Data objects are recorded a second time on their own, so that Plain can tell a variable
      // from a function or linker symbol.
      if (type == STT_OBJECT) entry.object.Offer(sym.st_value, sym.st_size, global);
    }
  }
  return "";
}

std::string ElfVariables::State::IndexDebugInfo() {
  // A null unit asks the library for the first one.
  Dwarf_CU* cu = nullptr;
  for (;;) {
    Dwarf_CU* next = nullptr;
    Dwarf_Half version = 0;
    uint8_t unitType = 0;
    Dwarf_Die unit, split;
    // Zeroed so that the checks of cu below read null for a DIE that was not filled in.
    std::memset(&unit, 0, sizeof unit);
    std::memset(&split, 0, sizeof split);
    const int rc = dwarf_get_units(dwarf, cu, &next, &version, &unitType, &unit, &split);
    if (rc > 0) return "";
    if (rc < 0) return DwarfError();
    // Must happen before the continue statements below, or a skipped unit would be fetched again
    // without end.
    cu = next;
    Dwarf_Die* top = &unit;
    // A skeleton merely points to a separate file that holds the real entries. When that was not
    // found, the unit is counted and passed over rather than failing the whole file.
    if (unitType == DW_UT_skeleton) {
      if (!split.cu || dwarf_tag(&split) != DW_TAG_compile_unit) {
        ++missingSplit;
        continue;
      }
      top = &split;
    } else if (unitType != DW_UT_compile && unitType != DW_UT_partial) {
      // Type units, for instance, describe types but define no variables.
      continue;
    }
    if (!unit.cu) return "debug information cannot be read: a unit of unknown version " + std::to_string(version);
    if (!IndexScope(top, "", 0)) return DwarfError();
  }
}

// The variables of a scope and of the namespaces in it; false when its
// entries cannot be walked.
bool ElfVariables::State::IndexScope(Dwarf_Die* scope, const std::string& prefix, int depth) {
  // dwarf_child and dwarf_siblingof return 0 for an entry, a positive value at the end and a
  // negative one on failure; the last line tells the end from a failure. Functions are not
  // entered, so their local statics are not indexed from here.
  Dwarf_Die child;
  int rc = dwarf_child(scope, &child);
  Dwarf_Off last = 0;
  while (rc == 0) {
    const Dwarf_Off at = dwarf_dieoffset(&child);
    // Offsets that do not grow mean a damaged chain, which would loop for ever.
    if (at <= last && last) return false;
    last = at;
    switch (dwarf_tag(&child)) {
      case DW_TAG_variable:
        IndexVariable(&child, prefix);
        break;
      case DW_TAG_namespace:
        // Namespaces nested deeper than the limit are left out without an error.
        if (depth < kMaxNesting) {
          const char* n = dwarf_diename(&child);
          // A variable x in namespace b inside a is indexed as "a::b::x"; an unnamed namespace
          // adds nothing to the name.
          if (!IndexScope(&child, n ? prefix + n + "::" : prefix, depth + 1)) return false;
        }
        break;
      default:
        break;
    }
    rc = dwarf_siblingof(&child, &child);
  }
  return rc >= 0;
}

void ElfVariables::State::IndexVariable(Dwarf_Die* die, const std::string& prefix) {
  const char* name = dwarf_diename(die);
  if (!name || !*name) return;
  std::string_view key = name;
  // A plain name can be used as a view of the debug strings, while a qualified one exists nowhere
  // in the file and needs storage of its own.
  if (!prefix.empty()) key = ownedNames.emplace_back(prefix + name);
  uint64_t address = 0;
  const bool located = StaticAddress(die, &address);
  if (!located && !Flag(die, DW_AT_declaration)) return;  // locals, TLS, optimised out
  Entry& entry = names[key];
  // The DIE changes only together with the address it belongs to. A declaration "extern int x" met
  // first is kept for its type; the definition in a later unit is then taken by Offer and replaces
  // it. A declaration met after that changes nothing.
  if (located ? entry.variable.Offer(address, 0, Flag(die, DW_AT_external)) : !entry.hasDie) {
    entry.die = *die;
    entry.hasDie = true;
  }
}

// What a type says of the value at a place: the type, or the element type
// of an array whose outer dimensions are given.
bool ElfVariables::State::Describe(Dwarf_Die type, std::vector<uint64_t> dimensions, ElfValueType* out) const {
  // Dimensions already known to the caller come first; those found in the type are appended.
  out->dimensions = std::move(dimensions);
  // Peels one array level per round. For "typedef uint8_t Row[4]; Row m[3]" the first round gives
  // {3}, the second {3, 4}, and the name stays "Row", the first one met.
  for (int depth = 0;; ++depth) {
    if (depth > kMaxNesting || !Strip(&type, &out->name)) return false;
    if (dwarf_tag(&type) != DW_TAG_array_type) break;
    const std::vector<uint64_t> inner = Dimensions(&type);
    out->dimensions.insert(out->dimensions.end(), inner.begin(), inner.end());
    if (!Referenced(&type, DW_AT_type, &type)) return false;
  }
  // From here on type is the innermost element, so the size is that of one element and not of the
  // whole array.
  uint64_t size = 0;
  Unsigned(&type, DW_AT_byte_size, &size);
  out->size = size;
  using Kind = ElfValueType::Kind;
  switch (dwarf_tag(&type)) {
    case DW_TAG_enumeration_type: {
      out->enumeration = true;
      Dwarf_Die underlying;
      if (Referenced(&type, DW_AT_type, &underlying) && Strip(&underlying, nullptr) &&
          dwarf_tag(&underlying) == DW_TAG_base_type) {
        // The enumeration takes its signedness from the underlying type, and its size as well when
        // that type states one.
        type = underlying;
        Unsigned(&type, DW_AT_byte_size, &out->size);
        break;  // to the base type's encoding below
      }
      // No underlying type (DWARF 2): signed when a value is negative.
      out->kind = Kind::kUnsigned;
      Dwarf_Die child;
      if (dwarf_child(&type, &child) == 0) {
        // Counts the enumerators looked at, which bounds the walk.
        int count = 0;
        do {
          int64_t value = 0;
          Dwarf_Attribute attr;
          if (dwarf_attr(&child, DW_AT_const_value, &attr) && dwarf_whatform(&attr) == DW_FORM_sdata &&
              dwarf_formsdata(&attr, &value) == 0 && value < 0)
            out->kind = Kind::kSigned;
        } while (++count < 100000 && dwarf_siblingof(&child, &child) == 0);
      }
      return true;
    }
    case DW_TAG_pointer_type:
    case DW_TAG_reference_type:
    case DW_TAG_rvalue_reference_type:
    case DW_TAG_ptr_to_member_type:
      out->kind = Kind::kPointer;
      // Many pointer entries state no size; the unit's address size is used then.
      if (!out->size) out->size = AddressSize(&type);
      return true;
    case DW_TAG_structure_type:
    case DW_TAG_class_type:
      out->kind = Kind::kStruct;
      return true;
    case DW_TAG_union_type:
      out->kind = Kind::kUnion;
      return true;
    case DW_TAG_base_type:
      break;
    default:
      return true;  // functions and what else is no value: unknown
  }
  // Stays 0 when the attribute is missing, which matches no case and leaves the kind as it was.
  uint64_t encoding = 0;
  Unsigned(&type, DW_AT_encoding, &encoding);
  switch (encoding) {
    case DW_ATE_signed:
    case DW_ATE_signed_char:
      out->kind = Kind::kSigned;
      break;
    case DW_ATE_unsigned:
    case DW_ATE_unsigned_char:
    case DW_ATE_boolean:
    case DW_ATE_UTF:
      out->kind = Kind::kUnsigned;
      break;
    case DW_ATE_float:
      out->kind = Kind::kFloat;
      break;
    // Encodings not listed, complex numbers for example, keep the size but get no kind.
    default:
      break;
  }
  return true;
}

// The address from the debug information is preferred, then that of a data symbol. A name known
// merely as a function or linker symbol, or merely declared, is an error here; FindSymbol deals
// with the former before calling this.
ElfLookup ElfVariables::State::Plain(const Entry& entry, std::string_view name) const {
  ElfLookup result;
  ElfVariable& v = result.variable;
  if (entry.variable.set) {
    v.address = entry.variable.address;
    v.ambiguous = entry.variable.ambiguous;
  } else if (entry.object.set) {
    v.address = entry.object.address;
    v.ambiguous = entry.object.ambiguous;
  } else {
    result.error = entry.symbol.set ? "'" + std::string(name) + "' names no data object but a function or linker "
                                          "symbol (a symbol link reaches it)"
                                    : "'" + std::string(name) + "' is declared but defined nowhere";
    return result;
  }
  // The symbol's size applies only when it lies at the chosen address; otherwise it belongs to
  // another variable of the same name.
  if (entry.object.set && entry.object.address == v.address) v.symbolSize = entry.object.size;
  if (entry.hasDie) {
    // A copy, because the entry is const and libdw wants a pointer it may write through.
    Dwarf_Die die = entry.die;
    Dwarf_Die type;
    v.fromDebugInfo = Referenced(&die, DW_AT_type, &type) && Describe(type, {}, &v.type);
    // Describe may have filled in part of the type before it failed, so that part is dropped. The
    // lookup still succeeds, with the address alone.
    if (!v.fromDebugInfo) v.type = ElfValueType();
  }
  result.found = true;
  return result;
}

ElfLookup ElfVariables::State::Resolve(std::string_view name) const {
  ElfLookup result;
  const auto quoted = [&name] { return "'" + std::string(name) + "'"; };
  // A name found whole (a symbol may hold dots, as "counter.0") is taken as it is.
  auto whole = names.find(name);
  if (whole != names.end()) return Plain(whole->second, name);
  std::string_view baseName;
  std::vector<Step> steps;
  if (!ParseName(name, &baseName, &steps)) {
    result.error = quoted() + " is no variable name, member or array element";
    return result;
  }
  // A name without steps has just been looked up as a whole and missed, so there is no need to try
  // again.
  auto found = steps.empty() ? names.end() : names.find(baseName);
  if (found == names.end()) {
    result.error = "no variable '" + std::string(baseName) + "' in the file";
    return result;
  }
  const Entry& entry = found->second;
  // The symbol table knows where a variable starts but not how it is laid out, so steps need the
  // DIE.
  if (!dwarf || !entry.hasDie) {
    result.error = quoted() + ": members and array elements need debug information (DWARF), which " +
                   (dwarf ? "does not describe '" + std::string(baseName) + "'" : std::string("the file lacks"));
    return result;
  }
  // Supplies the start address and the ambiguity mark; the steps below just collect an offset to
  // it.
  ElfLookup base = Plain(entry, baseName);
  if (!base) return base;
  Dwarf_Die die = entry.die;
  Dwarf_Die type;
  if (!Referenced(&die, DW_AT_type, &type)) {
    result.error = quoted() + ": the type of '" + std::string(baseName) + "' cannot be read";
    return result;
  }
  uint64_t offset = 0;
  // While dimension is not 0 an array is partly indexed: type still names the array, and
  // dimensions holds the counts of all its levels.
  std::vector<uint64_t> dimensions;  // of the array being indexed
  size_t dimension = 0;              // the next of them to index
  Dwarf_Die element{};               // its element type
  Dwarf_Die member{};
  bool bitField = false;
  std::string_view reached = baseName;  // the name up to the current step, for messages
  const auto fail = [&](const std::string& why) {
    ElfLookup failed;
    failed.error = quoted() + ": " + why;
    return failed;
  };
  for (const Step& step : steps) {
    const std::string at = "'" + std::string(reached) + "'";
    // A bit field has neither members nor elements, so it must be the last step.
    if (bitField) return fail(at + " is a bit field");
    // Stripped in a copy, as type has to stay as it is when further indices of the same array
    // follow.
    Dwarf_Die stripped = type;
    if (!Strip(&stripped, nullptr)) return fail("the type of " + at + " cannot be read");
    const int tag = dwarf_tag(&stripped);
    uint64_t index = step.index;
    // On an array "_3_" means the same as "[3]"; on a struct it remains a member name.
    const bool isIndex = step.member.empty() || (tag == DW_TAG_array_type && GeneratedIndex(step.member, &index));
    if (isIndex) {
      if (tag != DW_TAG_array_type) return fail(at + " is no array");
      // Read at the first index of an array and kept for the ones after it.
      if (dimension == 0) dimensions = Dimensions(&stripped);
      if (dimensions.empty()) return fail("the dimensions of " + at + " cannot be read");
      // A count of 0 is an unknown length, as of a flexible array, so the index cannot be checked
      // and is accepted.
      if (dimensions[dimension] && index >= dimensions[dimension])
        return fail("index " + std::to_string(index) + " lies past the end of " + at + " (" +
                    std::to_string(dimensions[dimension]) + " elements)");
      if (!Referenced(&stripped, DW_AT_type, &element)) return fail("the element type of " + at + " cannot be read");
      uint64_t stride = 0;
      if (!Unsigned(&stripped, DW_AT_byte_stride, &stride)) stride = SizeOf(element);
      if (!stride) return fail("the element size of " + at + " is not known");
      // For "int a[2][3]" with 4-byte elements, a[1][2] adds 1 * 4 * 3 = 12 and then 2 * 4 * 1 =
      // 8, so 20 in all.
      offset += index * stride * Product(dimensions, dimension + 1);
      // With the last dimension indexed the walk goes on from the element, which may be a struct
      // or another array.
      if (++dimension == dimensions.size()) {
        type = element;
        dimensions.clear();
        dimension = 0;
      }
    } else {
      // A member asked of a partly indexed array ends here too, since type is still the array.
      if (tag != DW_TAG_structure_type && tag != DW_TAG_union_type && tag != DW_TAG_class_type)
        return fail(at + " is no struct or union");
      uint64_t here = 0;
      if (!FindMember(&stripped, step.member, &member, &here))
        return fail(at + " has no member '" + std::string(step.member) + "'");
      // The member's type becomes the starting point of the next step.
      if (!Referenced(&member, DW_AT_type, &type))
        return fail("the type of member '" + std::string(step.member) + "' cannot be read");
      offset += here;
      bitField = dwarf_hasattr(&member, DW_AT_bit_size);
    }
    reached = name.substr(0, step.end);
  }
  result = base;
  ElfVariable& v = result.variable;
  // The symbol's size covers the whole variable, not the part reached, so it is cleared.
  v.symbolSize = 0;
  v.type = ElfValueType();
  // When indices are left over, the remaining dimensions are passed on: a[1] of "int a[2][3]" is
  // described as an array of {3}.
  v.fromDebugInfo = dimension ? Describe(element, {dimensions.begin() + static_cast<ptrdiff_t>(dimension), dimensions.end()}, &v.type)
                              : Describe(type, {}, &v.type);
  if (!v.fromDebugInfo) v.type = ElfValueType();
  if (bitField) {
    uint64_t bits = 0, unit = 0;
    Unsigned(&member, DW_AT_bit_size, &bits);
    const uint64_t typeBytes = SizeOf(type);
    // The field's first bit counted in memory order from the member offset:
    // from the lowest bit of the first byte in a little-endian file, from the
    // highest in a big-endian one.
    int64_t first = 0;
    int64_t bitOffset = 0;
    uint64_t dataBitOffset = 0;
    // The newer form counts from the start of the containing struct. It usually comes without a
    // member location, in which case MemberOffset has added 0.
    if (Unsigned(&member, DW_AT_data_bit_offset, &dataBitOffset)) {
      first = static_cast<int64_t>(dataBitOffset);
    } else if (Integer(&member, DW_AT_bit_offset, &bitOffset)) {
      // Counted from the most significant bit of the storage unit.
      if (!Unsigned(&member, DW_AT_byte_size, &unit)) unit = typeBytes;
      // A 3-bit field with bit offset 24 in a 4-byte unit starts at bit 32 - 24 - 3 = 5 in a
      // little-endian file; in a big-endian one the 24 already counts in memory order.
      first = big ? bitOffset : static_cast<int64_t>(8 * unit) - bitOffset - static_cast<int64_t>(bits);
    }
    if (!bits || bits > 64 || !typeBytes || first < 0) return fail("the bit field's position cannot be read");
    // The storage unit of the field's type that holds it; a packed field that
    // straddles one is read from the smallest unit at its byte that holds it.
    uint64_t unitBytes = typeBytes;
    // Rounds down to a whole unit of the field's type: bit 37 with a 4-byte type gives the unit at
    // byte 4, and within becomes 37 - 32 = 5.
    uint64_t unitStart = static_cast<uint64_t>(first) / (8 * unitBytes) * unitBytes;
    uint64_t within = static_cast<uint64_t>(first) - 8 * unitStart;
    if (within + bits > 8 * unitBytes) {
      // Five bits from bit 30 need 35 bits of a 4-byte unit and do not fit. Starting at byte 3
      // instead, within is 6, and 6 + 5 = 11 bits fit in a unit of 2 bytes.
      unitStart = static_cast<uint64_t>(first) / 8;
      within = static_cast<uint64_t>(first) % 8;
      for (unitBytes = 1; unitBytes < 8 && within + bits > 8 * unitBytes;) unitBytes *= 2;
      if (within + bits > 8 * unitBytes) return fail("the bit field spans more than 8 bytes");
    }
    offset += unitStart;
    // The size becomes that of the unit to read, which may differ from the size of the declared
    // type.
    v.type.size = unitBytes;
    v.type.bitSize = static_cast<uint32_t>(bits);
    // Converted to a shift from the unit's lowest bit. In a big-endian file, 3 bits at position 5
    // of a 4-byte unit give 32 - 5 - 3 = 24.
    v.type.bitOffset = static_cast<uint32_t>(big ? 8 * unitBytes - within - bits : within);
  }
  v.address += offset;
  return result;
}

ElfVariables::ElfVariables(std::unique_ptr<State> state) : state_(std::move(state)) {}
// Defined here because the unique_ptr can destroy State only where that type is complete.
ElfVariables::~ElfVariables() = default;

std::unique_ptr<ElfVariables> ElfVariables::Open(const std::string& path, std::string* error) {
  try {
    // The state owns the descriptor and the handles from the moment they are opened, so each
    // return below releases them.
    auto state = std::make_unique<State>();
    state->fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat info;
    if (state->fd < 0 || fstat(state->fd, &info) != 0) {
      *error = path + ": " + std::strerror(errno);
      return nullptr;
    }
    // The layout check compares against the file's size, which a directory or pipe does not
    // usefully have.
    if (!S_ISREG(info.st_mode)) {
      *error = path + ": not a regular file";
      return nullptr;
    }
    state->fileSize = static_cast<uint64_t>(info.st_size);
    // libelf requires elf_version to be called before a file is opened with it.
    if (elf_version(EV_CURRENT) == EV_NONE || !(state->elf = elf_begin(state->fd, ELF_C_READ_MMAP, nullptr))) {
      *error = path + ": " + ElfError("cannot be read as ELF");
      return nullptr;
    }
    *error = state->Index();
    if (!error->empty()) {
      *error = path + ": " + *error;
      return nullptr;
    }
    return std::unique_ptr<ElfVariables>(new ElfVariables(std::move(state)));
  } catch (const std::bad_alloc&) {
    *error = path + ": out of memory";
    return nullptr;
  }
}

std::unique_ptr<ElfVariables> ElfVariables::OpenBytes(const void* data, size_t size, std::string* error) {
  try {
    auto state = std::make_unique<State>();
    // Copied so that the caller's buffer may go after the call; at least one byte is allocated,
    // and memcpy is skipped for size 0, when data may be null.
    state->bytes = std::make_unique<char[]>(size ? size : 1);
    if (size) std::memcpy(state->bytes.get(), data, size);
    state->fileSize = size;
    if (elf_version(EV_CURRENT) == EV_NONE || !(state->elf = elf_memory(state->bytes.get(), size))) {
      *error = ElfError("cannot be read as ELF");
      return nullptr;
    }
    *error = state->Index();
    if (!error->empty()) return nullptr;
    return std::unique_ptr<ElfVariables>(new ElfVariables(std::move(state)));
  } catch (const std::bad_alloc&) {
    *error = "out of memory";
    return nullptr;
  }
}

bool ElfVariables::hasDebugInfo() const { return state_->dwarf != nullptr; }
bool ElfVariables::bigEndian() const { return state_->big; }
uint32_t ElfVariables::addressBytes() const { return state_->addressBytes; }
// Counts distinct names, functions and mere declarations included.
size_t ElfVariables::nameCount() const { return state_->names.size(); }
size_t ElfVariables::missingSplitUnits() const { return state_->missingSplit; }

// Building the texts and step lists may run out of memory, which is reported like any other failed
// lookup.
ElfLookup ElfVariables::Find(std::string_view name) const {
  try {
    return state_->Resolve(name);
  } catch (const std::bad_alloc&) {
    ElfLookup result;
    result.error = "out of memory";
    return result;
  }
}

ElfLookup ElfVariables::FindSymbol(std::string_view symbol) const {
  try {
    auto found = state_->names.find(symbol);
    if (found == state_->names.end()) {
      ElfLookup result;
      result.error = "no symbol '" + std::string(symbol) + "' in the file";
      return result;
    }
    const Entry& entry = found->second;
    // Data goes through Plain to get its type, and a name that is merely declared goes there for
    // its error text. What remains are functions and linker symbols, which are returned with
    // address and symbol size but no type.
    if (entry.object.set || entry.variable.set || !entry.symbol.set) return state_->Plain(entry, symbol);
    ElfLookup result;
    result.found = true;
    result.variable.address = entry.symbol.address;
    result.variable.symbolSize = entry.symbol.size;
    result.variable.ambiguous = entry.symbol.ambiguous;
    return result;
  } catch (const std::bad_alloc&) {
    ElfLookup result;
    result.error = "out of memory";
    return result;
  }
}

}  // namespace varnel_cli
