// Null-safe handles of tree nodes, the one way library code reads a block.
//
// A handle is a small value that is empty when its node is missing; every
// query on an empty handle answers as for a missing item (an empty handle, a
// null text, a count of 0), so chains never test for null:
//
//   block.Item(2)                       item 2
//   block.Value("ECU_ADDRESS")          the item after the first ECU_ADDRESS
//   block.Value("KP_BLOB", 3)           the third item after it
//   block.Keyword("ODT_ENTRY", n)       the n-th ODT_ENTRY, then .Value(k)
//   block.Child("AXIS_DESCR", n)        the n-th child block of that name
//   block.IfData("ASAP1B_CCP")          the first IF_DATA of that protocol
//
// Offsets count from the keyword itself (offset 0 is the keyword); an
// occurrence is always the keyword's, never the value's.
#pragma once

#include <cstdint>

#include "syntax/node.h"

// The pointer a handle wraps: it tests and hands on as the node itself, and
// -> reaches what a handle does not read (test the handle first).
template <class Node>
class HandleOf {
 public:
  HandleOf(Node* node = nullptr) : node_(node) {}  // NOLINT: implicit on purpose
  operator Node*() const { return node_; }         // NOLINT: implicit on purpose
  [[nodiscard]] Node* Get() const { return node_; }
  Node* operator->() const { return node_; }

 protected:
  Node* node_;
};

// Any node (token or block) that may be missing.
class NodeHandle : public HandleOf<ToA2LNodeBase> {
 public:
  using HandleOf::HandleOf;

  [[nodiscard]] const char* Text() const { return node_ ? node_->Text() : nullptr; }
  // The text only when the node is a quoted string.
  [[nodiscard]] const char* Literal() const { return node_ && node_->IsLiteral() ? node_->Text() : nullptr; }
  [[nodiscard]] bool IsIdentifier() const { return node_ && node_->IsIdentifier(); }

  // Number conversions (values.h); false for a missing node. The target may
  // be written on failure (ParseUInt32 and ParseInt32 clear it).
  [[nodiscard]] bool ReadUInt(uint32_t* value) const { return node_ && node_->ReadUInt(value); }
  [[nodiscard]] bool ReadInt(int32_t* value) const { return node_ && node_->ReadInt(value); }
  [[nodiscard]] bool ReadDouble(double* value, bool* noSeparator = nullptr) const {
    return node_ && node_->ReadDouble(value, noSeparator);
  }
};

// One occurrence of an identifier keyword among a block's items.
class KeywordHandle {
 public:
  KeywordHandle(const ToA2LNode* block, const char* keyword, uint32_t occurrence)
      : block_(block), keyword_(keyword), occurrence_(occurrence) {}

  // The item offset places after the keyword (offset 0: the keyword itself).
  [[nodiscard]] NodeHandle Value(uint32_t offset = 1) const {
    return block_ ? block_->KeywordItem(keyword_, occurrence_, offset) : nullptr;
  }
  explicit operator bool() const { return Value(0) != nullptr; }

 private:
  const ToA2LNode* block_;
  const char* keyword_;
  uint32_t occurrence_;
};

// A block that may be missing.
class BlockHandle : public HandleOf<ToA2LNode> {
 public:
  using HandleOf::HandleOf;
  [[nodiscard]] NodeHandle Node() const { return node_; }

  [[nodiscard]] NodeHandle Item(uint32_t index) const { return node_ ? node_->Item(index) : nullptr; }
  [[nodiscard]] uint32_t ItemCount() const { return node_ ? node_->ItemCount() : 0; }
  [[nodiscard]] KeywordHandle Keyword(const char* keyword, uint32_t occurrence = 0) const {
    return KeywordHandle(node_, keyword, occurrence);
  }
  // The item offset places after the first identifier keyword.
  [[nodiscard]] NodeHandle Value(const char* keyword, uint32_t offset = 1) const {
    return Keyword(keyword).Value(offset);
  }
  [[nodiscard]] bool Has(const char* keyword) const { return node_ && node_->HasKeyword(keyword); }
  [[nodiscard]] uint32_t CountKeywords(const char* keyword) const { return node_ ? node_->KeywordCount(keyword) : 0; }

  [[nodiscard]] BlockHandle Child(const char* name, uint32_t occurrence = 0) const {
    return node_ ? node_->Block(name, occurrence) : nullptr;
  }
  [[nodiscard]] uint32_t CountBlocks(const char* name) const { return node_ ? node_->BlockCount(name) : 0; }
  // The first child block name whose item 0 is key (IF_DATA XCP, ...).
  [[nodiscard]] BlockHandle Named(const char* name, const char* key) const {
    return node_ ? node_->NamedBlock(name, key) : nullptr;
  }
  // The first IF_DATA of a protocol (ASAP1B_CCP, XCP, XCPplus).
  [[nodiscard]] BlockHandle IfData(const char* protocol) const { return Named("IF_DATA", protocol); }
  [[nodiscard]] BlockHandle Parent() const { return node_ ? node_->Parent() : nullptr; }

  // Number of identifier items from item first on, up to the first of
  // another kind.
  [[nodiscard]] uint32_t CountIdentifiersFrom(uint32_t first) const {
    uint32_t n = 0;
    while (Item(first + n).IsIdentifier()) ++n;
    return n;
  }
};
