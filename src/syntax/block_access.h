// Null-safe reads of a block's items, shared by every object of the object
// model: each helper accepts a null block (or node) and answers as for a
// missing item.
#pragma once

#include <cstdint>

#include "syntax/node.h"

namespace block {

// Item index of block.
inline ToA2LNodeBase* Item(const ToA2LNode* b, uint32_t index) { return b ? b->Item(index) : nullptr; }
// The item offset places after the occurrence-th identifier keyword (offset 0
// is the keyword itself).
inline ToA2LNodeBase* Value(const ToA2LNode* b, const char* keyword, uint32_t offset = 1, uint32_t occurrence = 0) {
  return b ? b->KeywordItem(keyword, occurrence, offset) : nullptr;
}
// The occurrence-th child block named name.
inline ToA2LNode* Sub(const ToA2LNode* b, const char* name, uint32_t occurrence = 0) {
  return b ? b->Block(name, occurrence) : nullptr;
}
inline const char* Text(const ToA2LNodeBase* node) { return node ? node->Text() : nullptr; }
inline bool HasKeyword(const ToA2LNode* b, const char* keyword) { return b && b->HasKeyword(keyword); }
inline uint32_t CountBlocks(const ToA2LNode* b, const char* name) { return b ? b->BlockCount(name) : 0; }
inline uint32_t CountKeywords(const ToA2LNode* b, const char* keyword) { return b ? b->KeywordCount(keyword) : 0; }

}  // namespace block
