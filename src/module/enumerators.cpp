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

ToKEnum_MEAS::ToKEnum_MEAS(const ToA2LNameIndex::Entry* entry, ToA2LNodeBase* const* names)
    : ToKEnum_MEAS_Base(entry, names) {
  const uint32_t pairs = size_;
  size_ = 0;
  if (pairs == 0) return;
  try {
    elementCounts_.resize(pairs);
  } catch (...) {
    names_ = nullptr;  // no memory: empty
    return;
  }
  uint64_t total = 0;
  uint32_t largest = 0;
  for (uint32_t i = 0; i < pairs; ++i) {
    uint32_t k = 1;
    const ToA2LNodeBase* v = names_[i]->Parent()->KeywordItem("ARRAY_SIZE", 0, 1);
    uint32_t arraySize = 0;
    if (v && v->ReadUInt(&arraySize)) k = arraySize;
    elementCounts_[i] = k;
    total += k;
    if (k > largest) largest = k;
  }
  size_ = total > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(total);
  if (largest > 1) {
    char suffix[16];
    int n = std::snprintf(suffix, sizeof suffix, "[%u]", largest - 1);
    if (n > 0) maxNameLength_ += static_cast<uint32_t>(n);
  }
}

// A pair with ARRAY_SIZE 0 has no element: it is skipped and the names after
// it follow.
int32_t ToKEnum_MEAS::Next(const char** name) {
  if (name) *name = nullptr;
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
