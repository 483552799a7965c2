/*
 * Collects notes on a module's child blocks and later files their names for lookup. For each
 * child, NoteChild classifies the keyword and NoteName then appends the hashed name to pending_;
 * Finish closes the notes and FileNames builds table_ from them. Replay runs the same sequence
 * over a finished block. Nodes are kept as pointers or arena references, so the tree must outlive
 * the directory.
 */
#include "syntax/module_directory.h"

#include <cstring>

#include "io/alloc.h"
#include "syntax/node.h"

// The order is fixed: KindOf returns these positions as literals, and stats_ covers only the first
// eleven.
const char* const ModuleDirectory::kKinds[kKindCount] = {
    "MEASUREMENT", "CHARACTERISTIC", "UNIT",       "COMPU_METHOD",  "RECORD_LAYOUT",
    "COMPU_TAB",   "COMPU_VTAB",     "COMPU_VTAB_RANGE", "AXIS_PTS", "GROUP",
    "FUNCTION",    "XCP_ON_CAN",     "XCP_ON_UDP_IP", "XCP_ON_TCP_IP", "XCP_ON_SxI",
};

// By the keyword's length, then by comparisons of known size, which compile
// to a few word compares.
int ModuleDirectory::KindOf(const char* text, size_t length) {
  // Compares n bytes without looking for a terminator, so each case may only test names of exactly
  // its own length. "FUNCTION", 8 bytes, fails AXIS_PTS and gives 10.
  auto is = [text](const char* kind, size_t n) { return std::memcmp(text, kind, n) == 0; };
  switch (length) {
    case 4: return is("UNIT", 4) ? 2 : -1;
    case 5: return is("GROUP", 5) ? 9 : -1;
    case 8: return is("AXIS_PTS", 8) ? 8 : is("FUNCTION", 8) ? 10 : -1;
    case 9: return is("COMPU_TAB", 9) ? 5 : -1;
    case 10: return is("COMPU_VTAB", 10) ? 6 : is("XCP_ON_CAN", 10) ? 11 : is("XCP_ON_SxI", 10) ? 14 : -1;
    case 11: return is("MEASUREMENT", 11) ? 0 : -1;
    case 12: return is("COMPU_METHOD", 12) ? 3 : -1;
    case 13: return is("RECORD_LAYOUT", 13) ? 4 : is("XCP_ON_UDP_IP", 13) ? 12 : is("XCP_ON_TCP_IP", 13) ? 13 : -1;
    case 14: return is("CHARACTERISTIC", 14) ? 1 : -1;
    case 16: return is("COMPU_VTAB_RANGE", 16) ? 7 : -1;
    default: return -1;
  }
}

ModuleDirectory::~ModuleDirectory() {
  varnel_free(ifData_);
  varnel_free(pending_);
}

// NoteName calls this before it hashes, so the seed is set ahead of the first hash. It must not
// change afterwards, or equal names would get different tags.
bool ModuleDirectory::GrowPending(const ToA2LNodeBase* anyNode) {
  if (!pending_) {
    // Seeded per tree: which names share a probe run cannot be chosen by a file.
    seed_ = FoldedProduct(reinterpret_cast<uintptr_t>(Arena::ArenaOf(anyNode)), 0x9e3779b97f4a7c15ull);
  }
  if (pendingCapacity_ == UINT32_MAX) return false;
  // Doubles from 64 up to 2^31, where another doubling would overflow; the last step is
  // UINT32_MAX.
  const uint32_t capacity = pendingCapacity_ > UINT32_MAX / 2 ? UINT32_MAX : pendingCapacity_ ? pendingCapacity_ * 2 : 64;
  void* grown = varnel_realloc(pending_, sizeof(ToA2LNameTable::Slot) * size_t(capacity));
  if (!grown) return false;
  pending_ = static_cast<ToA2LNameTable::Slot*>(grown);
  pendingCapacity_ = capacity;
  return true;
}

bool ModuleDirectory::NoteChild(ToA2LNode* child, const char* keyword, size_t length, int* nameKind) {
  *nameKind = -1;
  const int kind = KindOf(keyword, length);
  // The transport layer kinds, 11 to 14, are not noted here and leave *nameKind at -1.
  if (kind >= 0 && kind < static_cast<int>(kModuleKinds)) {
    stats_[kind].present = true;
    *nameKind = kind;
  } else if (length == 7 && std::memcmp(keyword, "IF_DATA", 7) == 0) {
    if (ifDataCount_ == ifDataCapacity_) {
      const uint32_t capacity = ifDataCapacity_ ? ifDataCapacity_ * 2 : 4;
      void* grown = varnel_realloc(ifData_, sizeof(uint32_t) * size_t(capacity));
      if (!grown) return false;
      ifData_ = static_cast<uint32_t*>(grown);
      ifDataCapacity_ = capacity;
    }
    ifData_[ifDataCount_++] = Arena::RefOf(child);
  } else if (!modPar_ && length == 7 && std::memcmp(keyword, "MOD_PAR", 7) == 0) {
    modPar_ = child;
  } else if (!variantCoding_ && length == 14 && std::memcmp(keyword, "VARIANT_CODING", 14) == 0) {
    variantCoding_ = child;
  }
  return true;
}

// A repeated call returns early, since Fill would add to distinct_ a second time. On failure
// tableFilled_ stays false and Table() gives null.
void ModuleDirectory::FileNames() {
  if (tableFilled_) return;
  table_.SetSeed(seed_);
  tableFilled_ = table_.Fill(Arena::ArenaOf(module_), pending_, pendingCount_, distinct_);
}

// Expects a directory without notes, because names and IF_DATA references are appended to what is
// there. A failed FileNames does not change the result.
bool ModuleDirectory::Replay() {
  for (ToA2LNodeBase* child : *module_) {
    if (!child->IsBlock()) continue;
    int kind = -1;
    if (!NoteChild(child->AsBlock(), child->Text(), child->TextLength(), &kind)) return false;
    ToA2LNodeBase* name = kind >= 0 ? child->AsBlock()->FirstItem() : nullptr;
    if (name && !NoteName(static_cast<uint32_t>(kind), name, name->Text(), name->TextLength())) return false;
  }
  Finish();
  FileNames();
  return true;
}

ToA2LNode* ModuleDirectory::IfData(uint32_t i) const {
  // module_ serves as the anchor: it lies in the same arena as its children. The index must be
  // below IfDataCount(); it is not checked.
  return static_cast<ToA2LNode*>(Arena::FromRef(module_, ifData_[i]));
}
