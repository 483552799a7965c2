#include "module/name_index.h"

#include <algorithm>
#include <cstring>
#include <new>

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

// Which of kinds [first, last) a block name is, or -1.
int KindOf(const ToA2LNodeBase* block, size_t first, size_t last) {
  const uint32_t len = block->TextLength();
  const char* text = block->Text();
  for (size_t k = first; k < last; ++k) {
    const char* kw = ToA2LNameIndex::kKinds[k];
    if (std::strlen(kw) == len && std::memcmp(kw, text, len) == 0) return static_cast<int>(k);
  }
  return -1;
}

// One pass over base's children collects the blocks of kinds [first, last).
// The name of a transport-layer block is its TRANSPORT_LAYER_INSTANCE value.
void Collect(ToA2LNode* base, size_t first, size_t last, bool transport, ToA2LNameIndex::Entry* entries) {
  for (ToA2LNodeBase* child : *base) {
    if (!child->IsBlock()) continue;
    int kind = KindOf(child, first, last);
    if (kind < 0) continue;
    ToA2LNameIndex::Entry& e = entries[kind];
    e.present = true;
    ToA2LNode* block = child->AsBlock();
    const ToA2LNodeBase* nameNode =
        transport ? block->KeywordItem("TRANSPORT_LAYER_INSTANCE", 0, 1) : block->Item(0);
    if (!nameNode) continue;
    const char* name = nameNode->Text();
    size_t len = std::strlen(name);
    if (len == 0) continue;
    e.pairs.push_back(ToA2LNameIndex::Pair{name, static_cast<uint32_t>(len), block});
  }
}

// Sorts by name and keeps the first pair in file order of each name.
void SortEntry(ToA2LNameIndex::Entry* e) {
  auto less = [](const ToA2LNameIndex::Pair& a, const ToA2LNameIndex::Pair& b) {
    return CompareNames(a.name, a.length, b.name, b.length) < 0;
  };
  std::stable_sort(e->pairs.begin(), e->pairs.end(), less);
  auto same = [](const ToA2LNameIndex::Pair& a, const ToA2LNameIndex::Pair& b) {
    return a.length == b.length && std::memcmp(a.name, b.name, a.length) == 0;
  };
  e->pairs.erase(std::unique(e->pairs.begin(), e->pairs.end(), same), e->pairs.end());
  e->pairs.shrink_to_fit();
}

}  // namespace

// One pass per base block collects all kinds at once, then one sort per kind:
// the same pairs as a pass per kind.
bool ToA2LNameIndex::Build(ToA2LNode* module) {
  for (size_t k = 0; k < kKindCount; ++k) entries_[k].keyword = kKinds[k];
  if (!module) return true;
  try {
    Collect(module, 0, kFirstTransportKind, false, entries_);
    ToA2LNodeBase* plus = module->QueryPath("B(IF_DATA,XCPplus)");
    if (plus && plus->IsBlock()) Collect(plus->AsBlock(), kFirstTransportKind, kKindCount, true, entries_);
    for (Entry& e : entries_) SortEntry(&e);
    return true;
  } catch (...) {
    for (Entry& e : entries_) {
      e.pairs.clear();
      e.pairs.shrink_to_fit();
      e.present = false;
    }
    return false;
  }
}

const ToA2LNameIndex::Entry* ToA2LNameIndex::GetEntry(const char* keyword) const {
  if (!keyword) return nullptr;
  for (const Entry& e : entries_)
    if (e.present && std::strcmp(e.keyword, keyword) == 0) return &e;
  return nullptr;
}

ToA2LNode* ToA2LNameIndex::Search(const Entry& entry, const char* name, size_t length) {
  size_t lo = 0, hi = entry.pairs.size();
  while (lo < hi) {
    size_t mid = lo + (hi - lo) / 2;
    const Pair& p = entry.pairs[mid];
    int r = CompareNames(p.name, p.length, name, length);
    if (r == 0) return p.block;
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
