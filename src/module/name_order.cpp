#include "module/name_order.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "syntax/node.h"

namespace {

// The first 8 bytes of a text as a big-endian number, zero-padded, so that
// comparing such numbers compares those bytes in byte order.
inline uint64_t KeyOf(const char* text, size_t length) {
  uint64_t key = 0;
  const size_t n = length < 8 ? length : 8;
  for (size_t i = 0; i < n; ++i) key |= uint64_t(static_cast<unsigned char>(text[i])) << (56 - 8 * i);
  return key;
}

// An MSD radix sort over 16-byte digits: records of (digit, node) sort in
// cache, and only runs that share a digit read the next 16 bytes of their
// texts. Texts hold no NUL byte, so two texts with the same digit both go on
// past it unless they are equal, which distinct texts are not.
struct SortRecord {
  uint64_t high;  // bytes 16 * level to 16 * level + 7, big-endian
  uint64_t low;   // the next 8 bytes
  ToA2LNodeBase* node;
};

inline SortRecord RecordOf(ToA2LNodeBase* node, size_t offset) {
  const char* text = node->Text();
  const size_t length = node->TextLength();
  const size_t rest = length > offset ? length - offset : 0;
  return SortRecord{KeyOf(text + offset, rest), rest > 8 ? KeyOf(text + offset + 8, rest - 8) : 0, node};
}

void SortRecords(SortRecord* first, SortRecord* last, size_t level) {
  std::sort(first, last, [](const SortRecord& a, const SortRecord& b) {
    return a.high != b.high ? a.high < b.high : a.low < b.low;
  });
  const size_t next = 16 * (level + 1);
  for (SortRecord* run = first; run != last;) {
    SortRecord* end = run + 1;
    while (end != last && end->high == run->high && end->low == run->low) ++end;
    if (end - run > 1 && run->node->TextLength() >= next) {
      for (SortRecord* r = run; r != end; ++r) __builtin_prefetch(r->node->Text() + next);
      for (SortRecord* r = run; r != end; ++r) *r = RecordOf(r->node, next);
      SortRecords(run, end, level + 1);
    }
    run = end;
  }
}

}  // namespace

bool SortByText(ToA2LNodeBase** nodes, uint32_t count) {
  if (count < 2) return true;
  SortRecord* records = new (std::nothrow) SortRecord[count];
  if (!records) return false;
  // The texts are read once here. They lie far apart: the nodes are fetched
  // well ahead, and the texts, which may lie in the next cache line, half as
  // far ahead.
  constexpr uint32_t kAhead = 32;
  for (uint32_t i = 0; i < count; ++i) {
    if (i + kAhead < count) __builtin_prefetch(nodes[i + kAhead]);
    if (i + kAhead / 2 < count) {
      const ToA2LNodeBase* ahead = nodes[i + kAhead / 2];
      __builtin_prefetch(ahead->Text() + ahead->TextLength() - 1);
    }
    records[i] = RecordOf(nodes[i], 0);
  }
  SortRecords(records, records + count, 0);
  for (uint32_t i = 0; i < count; ++i) nodes[i] = records[i].node;
  delete[] records;
  return true;
}
