#include "module/name_index.h"

#include <cstring>
#include <initializer_list>
#include <new>

#include "module/name_order.h"
#include "syntax/node.h"

const char* const ToA2LNameIndex::kKinds[kKindCount] = {
    "MEASUREMENT", "CHARACTERISTIC", "UNIT",       "COMPU_METHOD",  "RECORD_LAYOUT",
    "COMPU_TAB",   "COMPU_VTAB",     "COMPU_VTAB_RANGE", "AXIS_PTS", "GROUP",
    "FUNCTION",    "XCP_ON_CAN",     "XCP_ON_UDP_IP", "XCP_ON_TCP_IP", "XCP_ON_SxI",
};

namespace {

// Which kind a keyword of length bytes is, or -1: by its length, then by
// comparisons of known size, which compile to a few word compares.
int KindOf(const char* text, size_t length) {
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

// The kind of a block among those of one base: 0 to 10 under the MODULE,
// 11 to 14 under IF_DATA XCPplus; -1 for any other.
int KindOf(const ToA2LNodeBase* block, bool transport) {
  const int kind = KindOf(block->Text(), block->TextLength());
  return (kind >= static_cast<int>(ToA2LNameIndex::kModuleKinds)) == transport ? kind : -1;
}

// The IF_DATA XCPplus block as the path query "B(IF_DATA,XCPplus)" finds it:
// the first IF_DATA child whose first identifier child is XCPplus; the search
// ends at an IF_DATA without identifier child.
struct XcpPlusSearch {
  ToA2LNode* found = nullptr;
  bool done = false;
  void Offer(ToA2LNode* ifData) {
    if (done) return;
    for (uint32_t i = 0; i < ifData->ItemCount(); ++i) {
      const ToA2LNodeBase* c = ifData->Item(i);
      if (c->IsIdentifier()) {
        if (c->TextIs("XCPplus", 7)) {
          found = ifData;
          done = true;
        }
        return;
      }
    }
    done = true;
  }
};

// Notes an IF_DATA, MOD_PAR or VARIANT_CODING child when it is the first of
// its kind.
void NoteModuleBlock(ToA2LNode* b, ToA2LNameIndex::ModuleBlocks* blocks) {
  if (b->TextIs("IF_DATA", 7)) {
    const ToA2LNodeBase* kind = b->Item(0);
    if (!kind) return;
    if (!blocks->ccpIfData && kind->TextIs("ASAP1B_CCP", 10)) blocks->ccpIfData = b;
    if (!blocks->xcpIfData && kind->TextIs("XCP", 3)) blocks->xcpIfData = b;
    if (!blocks->xcpPlusIfData && kind->TextIs("XCPplus", 7)) blocks->xcpPlusIfData = b;
  } else if (!blocks->modPar && b->TextIs("MOD_PAR", 7)) {
    blocks->modPar = b;
  } else if (!blocks->variantCoding && b->TextIs("VARIANT_CODING", 14)) {
    blocks->variantCoding = b;
  }
}

// A name the index can hold: present and not empty.
bool Usable(const ToA2LNodeBase* name) { return name && name->TextLength() != 0; }

// Counts a name that its table took.
void Count(ToA2LNameIndex::Entry* e, const ToA2LNodeBase* name) {
  ++e->count;
  if (name->TextLength() > e->longest) e->longest = name->TextLength();
}

// The pass over the MODULE's children. The nodes read for one child lie far
// apart in memory, and one child's are not needed to handle the next, so
// their reads are overlapped: children are fetched well ahead of the one
// handled; a chunk of children is told apart by kind and the name nodes of
// the indexed ones are read and fetched; then, in short loops of independent
// reads, the chunk's name texts are fetched, hashed (fetching the slots they
// probe) and added.
class ModulePass {
 public:
  ModulePass(ToA2LNode* module, ToA2LNameTable* table, ToA2LNameIndex::Entry* entries,
             ToA2LNameIndex::ModuleBlocks* blocks, XcpPlusSearch* plus)
      : module_(module), table_(table), entries_(entries), blocks_(blocks), plus_(plus) {}

  void Run() {
    const uint32_t count = module_->ItemCount();
    for (uint32_t i = 0; i < count && i < kAhead; ++i) Fetch(module_->Item(i));
    for (uint32_t start = 0; start < count; start += kChunk) {
      const uint32_t stop = count - start > kChunk ? start + kChunk : count;
      const uint32_t n = Classify(start, stop, count);
      if (!table_) continue;
      HashNames(n);
      Add(n);
    }
  }

 private:
  static constexpr uint32_t kChunk = 64;
  static constexpr uint32_t kAhead = 64;  // children fetched ahead of the one handled
  // An indexed child on its way.
  struct Pending {
    ToA2LNodeBase* name;  // null: nothing to add
    uint64_t hash;
    uint32_t kind;
  };

  // A block node, and the line after it: its text, and its first item and
  // that item's text, are mostly written right behind it. (A hint only: the
  // pass reads nothing but through the node accessors.)
  static void Fetch(const ToA2LNodeBase* node) {
    __builtin_prefetch(node);
    __builtin_prefetch(reinterpret_cast<const char*>(node) + 64);
  }
  // A text may begin and end in other cache lines than its node.
  static void FetchText(const ToA2LNodeBase* node) {
    const char* text = node->Text();
    __builtin_prefetch(text);
    if (node->TextLength() > 1) __builtin_prefetch(text + node->TextLength() - 1);
  }

  // Tells children [start, stop) apart, notes the module blocks among them
  // and reads the name nodes of the indexed ones; returns how many there are.
  uint32_t Classify(uint32_t start, uint32_t stop, uint32_t count) {
    uint32_t n = 0;
    for (uint32_t i = start; i < stop; ++i) {
      if (i + kAhead < count) Fetch(module_->Item(i + kAhead));
      ToA2LNodeBase* child = module_->Item(i);
      if (!child->IsBlock()) continue;
      int kind = KindOf(child, false);
      if (kind < 0) {
        NoteModuleBlock(child->AsBlock(), blocks_);
        if (child->TextIs("IF_DATA", 7)) plus_->Offer(child->AsBlock());
        continue;
      }
      entries_[kind].present = true;
      ToA2LNodeBase* name = child->AsBlock()->FirstItem();
      if (name) __builtin_prefetch(name);
      pending_[n++] = Pending{name, 0, static_cast<uint32_t>(kind)};
    }
    return n;
  }
  void HashNames(uint32_t n) {
    for (uint32_t j = 0; j < n; ++j) {
      Pending& p = pending_[j];
      if (!Usable(p.name))
        p.name = nullptr;
      else
        FetchText(p.name);
    }
    for (uint32_t j = 0; j < n; ++j) {
      Pending& p = pending_[j];
      if (!p.name) continue;
      p.hash = table_->Hash(p.name->Text(), p.name->TextLength(), p.kind);
      table_->Prefetch(p.hash);
    }
  }
  void Add(uint32_t n) {
    for (uint32_t j = 0; j < n; ++j) {
      const Pending& p = pending_[j];
      if (p.name && table_->Add(p.hash, p.kind, p.name)) Count(&entries_[p.kind], p.name);
    }
  }

  ToA2LNode* module_;
  ToA2LNameTable* table_;  // null: the children are sorted out, nothing is added
  ToA2LNameIndex::Entry* entries_;
  ToA2LNameIndex::ModuleBlocks* blocks_;
  XcpPlusSearch* plus_;
  Pending pending_[kChunk];
};
}  // namespace

// One pass over the MODULE's children adds the names of the eleven
// module-level kinds, finds IF_DATA XCPplus and the module blocks; a second
// over XCPplus adds the transport layers.
bool ToA2LNameIndex::Build(ToA2LNode* module, ModuleBlocks* blocks) {
  Clear();
  for (size_t k = 0; k < kKindCount; ++k) entries_[k].keyword = kKinds[k];
  ModuleBlocks unused;
  if (!blocks) blocks = &unused;
  *blocks = ModuleBlocks{};
  if (!module) return true;
  const uint32_t count = module->ItemCount();
  // The children are an upper bound of the names.
  bool ok = module_.names.Reserve(count);
  XcpPlusSearch plus;
  ModulePass pass{module, ok ? &module_.names : nullptr, entries_, blocks, &plus};
  pass.Run();
  if (plus.found && ok) {
    ToA2LNameTable& table = transport_.names;
    ok = table.Reserve(plus.found->ItemCount());
    for (uint32_t i = 0; ok && i < plus.found->ItemCount(); ++i) {
      ToA2LNodeBase* child = plus.found->Item(i);
      if (!child->IsBlock()) continue;
      int kind = KindOf(child, true);
      if (kind < 0) continue;
      entries_[kind].present = true;
      ToA2LNodeBase* name = child->AsBlock()->KeywordItem("TRANSPORT_LAYER_INSTANCE", 0, 1);
      const uint32_t k = static_cast<uint32_t>(kind);
      if (Usable(name) && table.Add(table.Hash(name->Text(), name->TextLength(), k), k, name))
        Count(&entries_[kind], name);
    }
  }
  if (ok) return true;
  Clear();
  return false;
}

void ToA2LNameIndex::Clear() {
  for (Entry& e : entries_) {
    e.count = e.longest = 0;
    e.present = false;
    delete[] e.sorted.exchange(nullptr);
  }
  for (Table* t : {&module_, &transport_}) {
    t->names.Clear();
    delete[] t->gathered.exchange(nullptr);
  }
}

ToA2LNameIndex::Table& ToA2LNameIndex::TableOf(size_t kind) { return kind < kModuleKinds ? module_ : transport_; }
const ToA2LNameIndex::Table& ToA2LNameIndex::TableOf(size_t kind) const {
  return kind < kModuleKinds ? module_ : transport_;
}

size_t ToA2LNameIndex::Bytes() const {
  size_t bytes = 0;
  for (const Table* t : {&module_, &transport_})
    bytes += t->names.Bytes();
  for (size_t k = 0; k < kKindCount; ++k) {
    const Entry& e = entries_[k];
    const size_t names = size_t(e.count) * sizeof(ToA2LNodeBase*);
    if (TableOf(k).gathered.load()) bytes += names;
    if (e.sorted.load()) bytes += names;
  }
  return bytes;
}

const ToA2LNameIndex::Entry* ToA2LNameIndex::GetEntry(const char* keyword) const {
  if (!keyword) return nullptr;
  const int kind = KindOf(keyword, std::strlen(keyword));
  return kind >= 0 && entries_[kind].present ? &entries_[kind] : nullptr;
}

ToA2LNode* ToA2LNameIndex::Search(const Entry& entry, const char* name, size_t length) const {
  const uint32_t kind = static_cast<uint32_t>(&entry - entries_);
  const ToA2LNameTable& table = TableOf(kind).names;
  const ToA2LNodeBase* node = table.Find(table.Hash(name, length, kind), kind, name, length);
  return node ? node->Parent() : nullptr;
}

ToA2LNode* ToA2LNameIndex::Find(const char* keyword, const char* name) const {
  if (!name) return nullptr;
  const Entry* e = GetEntry(keyword);
  return e ? Search(*e, name, std::strlen(name)) : nullptr;
}

// Each kind's names get a stretch of one array, in the order of the kinds;
// the array is filled apart and published once (the kinds' stretches are
// fixed by the counts, so every thread computes the same ones).
ToA2LNodeBase** ToA2LNameIndex::Gather(Table& table) {
  if (ToA2LNodeBase** done = table.gathered.load(std::memory_order_acquire)) return done;
  uint32_t total = 0;
  for (size_t k = table.first; k < table.last; ++k) total += entries_[k].count;
  ToA2LNodeBase** all = new (std::nothrow) ToA2LNodeBase*[total];
  if (!all) return nullptr;
  ToA2LNodeBase** next[kKindCount];
  ToA2LNodeBase** at = all;
  for (size_t k = table.first; k < table.last; ++k) {
    next[k] = at;
    at += entries_[k].count;
  }
  table.names.ForEach([&next](uint32_t kind, ToA2LNodeBase* node) { *next[kind]++ = node; });
  ToA2LNodeBase** expected = nullptr;
  if (!table.gathered.compare_exchange_strong(expected, all, std::memory_order_acq_rel, std::memory_order_acquire)) {
    delete[] all;
    return expected;
  }
  return all;
}

ToA2LNodeBase* const* ToA2LNameIndex::SortedNames(const Entry& entry) {
  const size_t kind = static_cast<size_t>(&entry - entries_);
  Entry& e = entries_[kind];
  if (e.count == 0) return nullptr;
  if (ToA2LNodeBase** done = e.sorted.load(std::memory_order_acquire)) return done;
  Table& table = TableOf(kind);
  ToA2LNodeBase** all = Gather(table);
  if (!all) return nullptr;
  size_t offset = 0;
  for (size_t k = table.first; k < kind; ++k) offset += entries_[k].count;
  // The sort runs on a copy of the kind's stretch, never on what another
  // thread may be reading.
  ToA2LNodeBase** mine = new (std::nothrow) ToA2LNodeBase*[e.count];
  if (!mine) return nullptr;
  std::memcpy(mine, all + offset, sizeof(ToA2LNodeBase*) * e.count);
  if (!SortByText(mine, e.count)) {
    delete[] mine;
    return nullptr;
  }
  ToA2LNodeBase** expected = nullptr;
  if (e.sorted.compare_exchange_strong(expected, mine, std::memory_order_acq_rel, std::memory_order_acquire))
    return mine;
  delete[] mine;
  return expected;
}

namespace {
// The element index of "[%u]" at text (text[0] is '['): as the scan pattern
// reads it (blanks and a sign before the digits), except that a number beyond
// 32 bits is no index rather than a wrapped one.
bool ScanElementIndex(const char* text, uint32_t* index) {
  const char* p = text + 1;
  while (*p == ' ' || (*p >= '\t' && *p <= '\r')) ++p;
  bool negative = false;
  if (*p == '+' || *p == '-') negative = *p++ == '-';
  if (*p < '0' || *p > '9') return false;
  uint64_t v = 0;
  for (; *p >= '0' && *p <= '9'; ++p) {
    v = v * 10 + uint64_t(*p - '0');
    if (v > UINT32_MAX) return false;
  }
  *index = negative ? uint32_t(0u - uint32_t(v)) : uint32_t(v);
  return true;
}
}  // namespace

ToA2LNode* ToA2LNameIndex::FindMeasurement(const char* name, uint32_t* elementIndex) const {
  if (elementIndex) *elementIndex = 0;
  if (!name) return nullptr;
  const Entry* e = GetEntry("MEASUREMENT");
  if (!e) return nullptr;
  size_t len = std::strlen(name);
  if (ToA2LNode* b = Search(*e, name, len)) return b;
  const char* bracket = std::strrchr(name, '[');
  if (!bracket) return nullptr;
  uint32_t index = 0;
  if (!ScanElementIndex(bracket, &index)) return nullptr;
  ToA2LNode* b = Search(*e, name, static_cast<size_t>(bracket - name));
  if (!b) return nullptr;
  const ToA2LNodeBase* sizeNode = b->KeywordItem("ARRAY_SIZE", 0, 1);
  uint32_t arraySize = 0;
  if (!sizeNode || !sizeNode->ReadUInt(&arraySize) || index >= arraySize) return nullptr;
  if (elementIndex) *elementIndex = index;
  return b;
}
