#include "module/enumerators.h"

#include <cstdio>
#include <cstring>

#include "syntax/node.h"
#include "syntax/root.h"

// --- block enumerators -------------------------------------------------------

ToKEnum_Other_Base::ToKEnum_Other_Base(ToA2LNode* node, const char* keyword, uint32_t nameItem)
    : nameItem_(nameItem) {
  if (!node || !keyword) return;
  uint32_t n = node->BlockCount(keyword);
  if (n == 0) return;
  try {
    blocks_.reserve(n);
  } catch (...) {
    return;  // no memory: empty
  }
  for (ToA2LNodeBase* c : *node)
    if (c->IsBlock() && c->TextIs(keyword)) blocks_.push_back(c->AsBlock());
  // Lengths include the terminating NUL. size_ stays 0 until every block has proved to have a
  // name, and Next checks size_, so an early return leaves blocks_ filled but unreachable.
  uint32_t longest = 1;
  for (ToA2LNode* b : blocks_) {
    const ToA2LNodeBase* item = b->Item(nameItem_);
    if (!item) return;  // one nameless block empties the whole enumerator
    if (item->TextLength() + 1 > longest) longest = item->TextLength() + 1;
  }
  maxNameLength_ = longest;
  size_ = n;
}

int32_t ToKEnum_Other_Base::Next(const char** name) {
  const char* text = nullptr;
  if (cursor_ < size_) {
    const ToA2LNodeBase* item = blocks_[cursor_++]->Item(nameItem_);
    text = item ? item->Text() : nullptr;
  }
  if (name) *name = text;
  return text ? 1 : 0;
}

ToKEnum_DEFINED_PAGES::ToKEnum_DEFINED_PAGES(ToA2LNode* module)
    : ToKEnum_Other_Base(
          [module]() -> ToA2LNode* {
            ToA2LNodeBase* tp = module ? module->QueryPath("B(IF_DATA,ASAP1B_CCP).B(TP_BLOB)") : nullptr;
            return tp ? tp->AsBlock() : nullptr;
          }(),
          "DEFINED_PAGES", 1) {}

// --- sorted enumerators ------------------------------------------------------

ToKEnum_MEAS_Base::ToKEnum_MEAS_Base(const ToA2LNameIndex::Entry* entry, ToA2LNodeBase* const* names)
    : names_(names), size_(names ? entry->Count() : 0) {
  if (size_) maxNameLength_ = entry->longest + 1;
}

int32_t ToKEnum_MEAS_Base::Next(const char** name) {
  const char* text = cursor_ < size_ ? names_[cursor_++]->Text() : nullptr;
  if (name) *name = text;
  return text ? 1 : 0;
}

namespace {
// The names a measurement stands for: its ARRAY_SIZE, or 1.
uint32_t ElementCount(const ToA2LNodeBase* name) {
  const ToA2LNodeBase* v = name->Parent()->KeywordItem("ARRAY_SIZE", 0, 1);
  uint32_t arraySize = 0;
  return v && v->ReadUInt(&arraySize) ? arraySize : 1;
}
}  // namespace

ToKEnum_MEAS::ToKEnum_MEAS(ToA2LNameIndex* index, const ToA2LNameIndex::Entry* entry)
    : ToKEnum_MEAS_Base(entry, nullptr), index_(index), entry_(entry) {
  if (entry->Count() == 0) return;
  uint64_t total = 0;
  uint32_t largest = 0;
  auto count = [&total, &largest](uint32_t k) {
    total += k;
    if (k > largest) largest = k;
  };
  if (!index->ForEachNameInFileOrder(*entry, [&count](const ToA2LNodeBase* name) { count(ElementCount(name)); })) {
    if (!SortNames()) return;  // no memory: empty
    for (uint32_t k : elementCounts_) count(k);
  }
  size_ = total > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(total);
  maxNameLength_ = entry->longest + 1;
  if (largest > 1) {
    char suffix[16];
    int n = std::snprintf(suffix, sizeof suffix, "[%u]", largest - 1);
    if (n > 0) maxNameLength_ += static_cast<uint32_t>(n);
  }
}

bool ToKEnum_MEAS::SortNames() {
  sorted_ = true;
  ToA2LNodeBase* const* names = index_->SortedNames(*entry_);
  if (!names) return false;
  try {
    elementCounts_.resize(entry_->Count());
  } catch (...) {
    return false;
  }
  for (uint32_t i = 0; i < entry_->Count(); ++i) elementCounts_[i] = ElementCount(names[i]);
  names_ = names;
  return true;
}

// A pair with ARRAY_SIZE 0 has no element: it is skipped and the names after
// it follow.
int32_t ToKEnum_MEAS::Next(const char** name) {
  if (name) *name = nullptr;
  if (!sorted_ && !SortNames()) return 0;
  if (!names_) return 0;
  const uint32_t pairCount = static_cast<uint32_t>(elementCounts_.size());
  while (cursor_ < pairCount && elementCounts_[cursor_] == 0) ++cursor_;
  if (cursor_ >= pairCount) return 0;
  const ToA2LNodeBase* pair = names_[cursor_];
  const uint32_t k = elementCounts_[cursor_];
  if (k == 1) {
    ++produced_;
    ++pairStart_;
    ++cursor_;
    if (name) *name = pair->Text();
    return 1;
  }
  const uint32_t e = produced_ - pairStart_;
  if (e >= k) return 0;
  ToA2LTTRoot* root = pair->Root();
  // Stored for the tree's lifetime, as element names must be; other threads
  // may be storing theirs at the same time.
  const char* copy = root->StoreFormatted("%s[%lu]", pair->Text(), static_cast<unsigned long>(e));
  if (!copy) return 0;
  ++produced_;
  if (produced_ - pairStart_ == k) {
    ++cursor_;
    pairStart_ = produced_;
  }
  if (name) *name = copy;
  return 1;
}

void ToKEnum_MEAS::Reset() {
  cursor_ = 0;
  produced_ = 0;
  pairStart_ = 0;
}
