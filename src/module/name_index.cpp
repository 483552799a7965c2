#include "module/name_index.h"

#include <algorithm>
#include <cstring>

#include "syntax/node.h"

const char* const ToA2LNameIndex::kKinds[kKindCount] = {
    "MEASUREMENT", "CHARACTERISTIC", "UNIT",       "COMPU_METHOD",  "RECORD_LAYOUT",
    "COMPU_TAB",   "COMPU_VTAB",     "COMPU_VTAB_RANGE", "AXIS_PTS", "GROUP",
    "FUNCTION",    "XCP_ON_CAN",     "XCP_ON_UDP_IP", "XCP_ON_TCP_IP", "XCP_ON_SxI",
};

namespace {

// Kinds 0 to 10 are children of the MODULE block, 11 to 14 (the transport
// layers) children of its IF_DATA XCPplus block.
constexpr size_t kFirstTransportKind = 11;

// Byte order of NUL-terminated texts (as strcmp on unsigned bytes), given
// their lengths.
inline int CompareNames(const char* a, size_t aLen, const char* b, size_t bLen) {
  int r = std::memcmp(a, b, std::min(aLen, bLen));
  if (r != 0) return r;
  return aLen < bLen ? -1 : (aLen > bLen ? 1 : 0);
}

// The same with the keys compared first: names hold no NUL byte, so the
// zero padding of a short name orders it before its longer extensions.
inline int ComparePairTo(const ToA2LNameIndex::Pair& p, uint64_t key, const char* name, size_t length) {
  if (p.key != key) return p.key < key ? -1 : 1;
  return CompareNames(p.name, p.length, name, length);
}

struct KindName {
  const char* text;
  uint32_t length;
};

// Which of kinds [first, last) a block name is, or -1.
int KindOf(const ToA2LNodeBase* block, const KindName* kinds, size_t first, size_t last) {
  const uint32_t len = block->TextLength();
  const char* text = block->Text();
  for (size_t k = first; k < last; ++k)
    if (kinds[k].length == len && std::memcmp(kinds[k].text, text, len) == 0) return static_cast<int>(k);
  return -1;
}

// Sorting by name, first in file order among equal names, then dropping all
// but the first of each name. An MSD radix sort over 16-byte digits: records
// of (digit, position) sort in cache, and only runs that share a digit read
// the next 16 bytes of their names. Names hold no NUL byte, so in a run whose
// digit covers the end of one name and a zero byte after it, all names are
// equal.
struct SortRecord {
  uint64_t high;      // bytes 16 * level to 16 * level + 7, big-endian
  uint64_t low;       // the next 8 bytes
  uint32_t position;  // in file order
  uint32_t repeated;  // 1: the same name as the record before it
};

inline SortRecord RecordOf(const char* name, size_t length, size_t offset, uint32_t position) {
  const size_t rest = length > offset ? length - offset : 0;
  return SortRecord{ToA2LNameIndex::KeyOf(name + offset, rest),
                    rest > 8 ? ToA2LNameIndex::KeyOf(name + offset + 8, rest - 8) : 0, position, 0};
}

// The blocks of one kind while the index is built.
struct Collected {
  ToA2LNameIndex::Entry* entry;
  std::vector<SortRecord> records;
};

// Appends block to the entry of its kind when it has a usable name: item 0,
// or for a transport layer its TRANSPORT_LAYER_INSTANCE value.
// False when memory runs out.
bool Add(ToA2LNode* block, bool transport, Collected* c) {
  ToA2LNameIndex::Entry* e = c->entry;
  e->present = true;
  const ToA2LNodeBase* nameNode = transport ? block->KeywordItem("TRANSPORT_LAYER_INSTANCE", 0, 1) : block->Item(0);
  if (!nameNode) return true;
  const char* name = nameNode->Text();
  size_t len = strnlen(name, nameNode->TextLength());
  if (len == 0) return true;
  try {
    // The name's bytes are read once here, while they are in the cache.
    c->records.push_back(RecordOf(name, len, 0, static_cast<uint32_t>(e->pairs.size())));
    e->pairs.push_back(ToA2LNameIndex::Pair{c->records.back().high, name, block, static_cast<uint32_t>(len)});
  } catch (...) {
    return false;
  }
  return true;
}

void SortRecords(SortRecord* first, SortRecord* last, size_t level, const std::vector<ToA2LNameIndex::Pair>& pairs) {
  std::sort(first, last, [](const SortRecord& a, const SortRecord& b) {
    if (a.high != b.high) return a.high < b.high;
    if (a.low != b.low) return a.low < b.low;
    return a.position < b.position;
  });
  const size_t next = 16 * (level + 1);
  for (SortRecord* run = first; run != last;) {
    SortRecord* end = run + 1;
    while (end != last && end->high == run->high && end->low == run->low) ++end;
    if (end - run > 1) {
      if (pairs[run->position].length >= next) {
        for (SortRecord* r = run; r != end; ++r) __builtin_prefetch(pairs[r->position].name + next);
        for (SortRecord* r = run; r != end; ++r) {
          const ToA2LNameIndex::Pair& p = pairs[r->position];
          *r = RecordOf(p.name, p.length, next, r->position);
        }
        SortRecords(run, end, level + 1, pairs);
      } else {
        for (SortRecord* r = run + 1; r != end; ++r) r->repeated = 1;
      }
    }
    run = end;
  }
}

// False when memory runs out.
bool SortEntry(Collected* c) {
  std::vector<ToA2LNameIndex::Pair>& pairs = c->entry->pairs;
  if (pairs.empty()) return true;
  SortRecords(c->records.data(), c->records.data() + c->records.size(), 0, pairs);
  std::vector<ToA2LNameIndex::Pair> sorted;
  try {
    sorted.reserve(pairs.size());
  } catch (...) {
    return false;
  }
  for (const SortRecord& r : c->records)
    if (!r.repeated) sorted.push_back(pairs[r.position]);
  pairs.swap(sorted);
  c->records.clear();
  c->records.shrink_to_fit();
  return true;
}

// The IF_DATA XCPplus block as the path query "B(IF_DATA,XCPplus)" finds it:
// the first IF_DATA child whose first identifier child is XCPplus; the search
// ends at an IF_DATA without identifier child.
struct XcpPlusSearch {
  ToA2LNode* found = nullptr;
  bool done = false;
  void Offer(ToA2LNode* ifData) {
    if (done) return;
    for (ToA2LNodeBase* c : *ifData)
      if (c->IsIdentifier()) {
        if (c->TextIs("XCPplus", 7)) {
          found = ifData;
          done = true;
        }
        return;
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
}  // namespace

uint64_t ToA2LNameIndex::KeyOf(const char* name, size_t length) {
  uint64_t key = 0;
  const size_t n = length < 8 ? length : 8;
  for (size_t i = 0; i < n; ++i) key |= uint64_t(static_cast<unsigned char>(name[i])) << (56 - 8 * i);
  return key;
}

// One pass over the MODULE's children collects the eleven module-level kinds,
// finds IF_DATA XCPplus and the module blocks; a second over XCPplus collects
// the transport layers; then one sort per kind. The index holds the pairs a
// separate pass and sort for each kind would give.
bool ToA2LNameIndex::Build(ToA2LNode* module, ModuleBlocks* blocks) {
  KindName kinds[kKindCount];
  for (size_t k = 0; k < kKindCount; ++k) {
    entries_[k].keyword = kKinds[k];
    kinds[k] = {kKinds[k], static_cast<uint32_t>(std::strlen(kKinds[k]))};
  }
  ModuleBlocks unused;
  if (!blocks) blocks = &unused;
  *blocks = ModuleBlocks{};
  if (!module) return true;
  bool ok = true;
  Collected collected[kKindCount];
  for (size_t k = 0; k < kKindCount; ++k) collected[k].entry = &entries_[k];
  XcpPlusSearch plus;
  // The nodes read for one child lie far apart in memory, and the next
  // child's are not needed to handle this one: the children are taken in
  // batches, each step for the whole batch, so that the reads overlap.
  struct Pending {
    ToA2LNode* block;
    int kind;
  };
  constexpr uint32_t kBatch = 128;
  Pending batch[kBatch];
  const uint32_t count = module->ItemCount();
  for (uint32_t start = 0; start < count; start += kBatch) {
    const uint32_t stop = count - start > kBatch ? start + kBatch : count;
    uint32_t n = 0;
    for (uint32_t i = start; i < stop; ++i) {
      ToA2LNodeBase* child = module->Item(i);
      if (!child->IsBlock()) continue;
      int kind = KindOf(child, kinds, 0, kFirstTransportKind);
      if (kind >= 0) {
        batch[n++] = Pending{child->AsBlock(), kind};
        continue;
      }
      NoteModuleBlock(child->AsBlock(), blocks);
      if (child->TextIs("IF_DATA", 7)) plus.Offer(child->AsBlock());
    }
    for (uint32_t j = 0; j < n; ++j)
      if (ToA2LNodeBase* name = batch[j].block->Item(0)) __builtin_prefetch(name);
    for (uint32_t j = 0; j < n && ok; ++j) ok = Add(batch[j].block, false, &collected[batch[j].kind]);
  }
  if (plus.found && ok)
    for (ToA2LNodeBase* child : *plus.found) {
      if (!child->IsBlock()) continue;
      int kind = KindOf(child, kinds, kFirstTransportKind, kKindCount);
      if (kind >= 0 && ok) ok = Add(child->AsBlock(), true, &collected[kind]);
    }
  for (Collected& c : collected)
    if (ok) ok = SortEntry(&c);
  if (ok) return true;
  for (Entry& e : entries_) {
    e.pairs.clear();
    e.pairs.shrink_to_fit();
    e.present = false;
  }
  return false;
}

const ToA2LNameIndex::Entry* ToA2LNameIndex::GetEntry(const char* keyword) const {
  if (!keyword) return nullptr;
  for (const Entry& e : entries_)
    if (e.present && std::strcmp(e.keyword, keyword) == 0) return &e;
  return nullptr;
}

ToA2LNode* ToA2LNameIndex::Search(const Entry& entry, const char* name, size_t length) {
  const uint64_t key = KeyOf(name, length);
  size_t lo = 0, hi = entry.pairs.size();
  while (lo < hi) {
    size_t mid = lo + (hi - lo) / 2;
    int r = ComparePairTo(entry.pairs[mid], key, name, length);
    if (r == 0) return entry.pairs[mid].block;
    if (r < 0)
      lo = mid + 1;
    else
      hi = mid;
  }
  return nullptr;
}

ToA2LNode* ToA2LNameIndex::Find(const char* keyword, const char* name) const {
  if (!name) return nullptr;
  const Entry* e = GetEntry(keyword);
  return e ? Search(*e, name, std::strlen(name)) : nullptr;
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
