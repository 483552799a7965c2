#include "module/name_index.h"

#include <cstring>
#include <initializer_list>
#include <new>

#include "io/alloc.h"
#include "module/name_order.h"
#include "syntax/node.h"
#include "syntax/root.h"

namespace {

// The kind of a block among those of one base: 0 to 10 under the MODULE,
// 11 to 14 under IF_DATA XCPplus; -1 for any other.
int KindOf(const ToA2LNodeBase* block, bool transport) {
  const int kind = ModuleDirectory::KindOf(block->Text(), block->TextLength());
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

}  // namespace

// The module kinds and the module blocks come from the tree builder's notes
// (or notes taken here); the transport layers from a pass over XCPplus.
bool ToA2LNameIndex::Build(ToA2LNode* module, ModuleBlocks* blocks) {
  Clear();
  for (size_t k = 0; k < kKindCount; ++k) entries_[k].keyword = kKinds[k];
  ModuleBlocks unused;
  if (!blocks) blocks = &unused;
  *blocks = ModuleBlocks{};
  if (!module) return true;
  const auto* root = static_cast<const ToA2LTTRoot*>(Arena::OwnerOf(module));
  const ModuleDirectory* notes = root->ModuleDirectoryOf(module);
  bool ok = notes != nullptr;
  if (!notes) {
    void* p = varnel_malloc(sizeof(ModuleDirectory));
    read_ = p ? new (p) ModuleDirectory(module) : nullptr;
    ok = read_ && read_->Replay();
    notes = read_;
  }
  XcpPlusSearch plus;
  if (ok) {
    for (uint32_t i = 0; i < notes->IfDataCount(); ++i) {
      ToA2LNode* ifData = notes->IfData(i);
      NoteModuleBlock(ifData, blocks);
      plus.Offer(ifData);
    }
    blocks->modPar = notes->ModPar();
    blocks->variantCoding = notes->VariantCoding();
  } else {
    for (ToA2LNodeBase* child : *module)
      if (child->IsBlock()) NoteModuleBlock(child->AsBlock(), blocks);
  }
  if (ok) {
    uint32_t added[16] = {};
    if (const ToA2LNameTable* filed = notes->Table()) {
      // Filed when the tree was built, shared by every opening of the module.
      module_.names = filed;
      for (size_t k = 0; k < kModuleKinds; ++k) added[k] = notes->DistinctNames(k);
    } else {
      moduleNames_.SetSeed(notes->Seed());
      ok = moduleNames_.Fill(Arena::ArenaOf(module), notes->Names(), notes->NameCount(), added);
      module_.names = &moduleNames_;
    }
    notes_ = notes;
    for (size_t k = 0; k < kModuleKinds; ++k) {
      const ModuleDirectory::KindStats& s = notes->Stats(k);
      entries_[k].count = added[k];
      entries_[k].longest = s.longest;
      entries_[k].present = s.present;
    }
  }
  if (ok && plus.found) ok = IndexTransportLayers(plus.found);
  if (ok) return true;
  Clear();
  return false;
}

bool ToA2LNameIndex::IndexTransportLayers(ToA2LNode* xcpPlus) {
  ToA2LNameTable& table = transportNames_;
  if (!table.Reserve(Arena::ArenaOf(xcpPlus), xcpPlus->ItemCount())) return false;
  table.SetSeed(FoldedProduct(reinterpret_cast<uintptr_t>(xcpPlus), 0x9e3779b97f4a7c15ull));
  transport_.names = &table;
  for (ToA2LNodeBase* child : *xcpPlus) {
    if (!child->IsBlock()) continue;
    int kind = KindOf(child, true);
    if (kind < 0) continue;
    entries_[kind].present = true;
    ToA2LNodeBase* name = child->AsBlock()->KeywordItem("TRANSPORT_LAYER_INSTANCE", 0, 1);
    const uint32_t k = static_cast<uint32_t>(kind);
    if (!Usable(name)) continue;
    switch (table.Add(table.Hash(name->Text(), name->TextLength(), k), k, name)) {
      case ToA2LNameTable::Added::kAdded:
        ++entries_[kind].count;
        if (name->TextLength() > entries_[kind].longest) entries_[kind].longest = name->TextLength();
        break;
      case ToA2LNameTable::Added::kPresent:
        break;
      case ToA2LNameTable::Added::kNoMemory:
        return false;
    }
  }
  return true;
}

void ToA2LNameIndex::Clear() {
  for (Entry& e : entries_) {
    e.count = e.longest = 0;
    e.present = false;
    delete[] e.sorted.exchange(nullptr);
  }
  for (Table* t : {&module_, &transport_}) {
    t->names = nullptr;
    delete[] t->gathered.exchange(nullptr);
  }
  moduleNames_.Clear();
  transportNames_.Clear();
  notes_ = nullptr;
  if (read_) {
    read_->~ModuleDirectory();
    varnel_free(read_);
    read_ = nullptr;
  }
}

ToA2LNameIndex::Table& ToA2LNameIndex::TableOf(size_t kind) { return kind < kModuleKinds ? module_ : transport_; }
const ToA2LNameIndex::Table& ToA2LNameIndex::TableOf(size_t kind) const {
  return kind < kModuleKinds ? module_ : transport_;
}

size_t ToA2LNameIndex::Bytes() const {
  size_t bytes = 0;
  for (const Table* t : {&module_, &transport_})
    if (t->names) bytes += t->names->Bytes();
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
  const int kind = ModuleDirectory::KindOf(keyword, std::strlen(keyword));
  return kind >= 0 && entries_[kind].present ? &entries_[kind] : nullptr;
}

ToA2LNode* ToA2LNameIndex::Search(const Entry& entry, const char* name, size_t length) const {
  const uint32_t kind = static_cast<uint32_t>(&entry - entries_);
  const ToA2LNameTable* table = TableOf(kind).names;
  if (!table) return nullptr;
  const ToA2LNodeBase* node = table->Find(table->Hash(name, length, kind), kind, name, length);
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
  if (table.names) table.names->ForEach([&next](uint32_t kind, ToA2LNodeBase* node) { *next[kind]++ = node; });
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
