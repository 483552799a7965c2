// Syntax tree nodes.
//
// A tree holds one node per token of an A2L file (identifier, number, quoted
// string), one per /begin ... /end block, and one blob for a module's raw A2ML
// section. Every node implements the public IfcA2LNode interface; the fast,
// non-virtual accessors below are what library code uses.
//
// Nodes live in the arena of their tree's root (ToA2LTTRoot) and are never
// freed one by one. A node's text is stored once, inline right after the node
// object; a block's children are one contiguous array, filled when the block is
// closed by the tree builder.
//
// A node header is 16 bytes: the interface's table pointer, the text length,
// and one word with the kind, the line-break flag and the number of the parent
// block. Blocks are numbered in the root's block table (the root is 0); the
// root itself is found from the header of the arena page a node lies in.
// A block's children array holds 32-bit arena references (Arena::RefOf).
// (Numbers and references in place of parent and child pointers: the same
// navigation in about two thirds of the memory.)
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "syntax/arena.h"
#include "varnel/node.h"

class ToA2LNode;
class ToA2LTTRoot;

class ToA2LNodeBase : public IfcA2LNode {
 public:
  // IfcA2LNode
  IfcA2LNode* GetParent() override;
  IfcA2LNode* Query(const char* path) override;
  IfcA2LNode* GetItem(uint32_t index) override;
  IfcA2LNode* GetKeywordItem(const char* keyword, uint32_t occurrence, uint32_t offset) override;
  IfcA2LNode* FindBlock(const char* name, uint32_t occurrence) override;
  IfcA2LNode* FindNamedBlock(const char* name, const char* key) override;
  IfcA2LNode* GetSibling(uint32_t offset) override;
  IfcA2LNode* FindSibling(const char* text, int32_t occurrence) override;
  int32_t GetKind() override;
  const char* GetText() override;
  bool GetUInt(uint32_t* value) override;
  bool GetInt(int32_t* value) override;
  bool GetDouble(double* value) override;
  uint32_t CountBlocks(const char* name) override;
  void GetBlocks(const char* name, IfcA2LNode** blocks, uint32_t capacity) override;
  uint32_t CountKeywords(const char* text) override;

  // The non-virtual accessors of library code.
  TA2LNodeKind Kind() const { return static_cast<TA2LNodeKind>(info_ & kKindMask); }
  bool IsBlock() const { return Kind() == e_LBlock; }
  bool IsIdentifier() const { return Kind() == e_LIdentifier; }
  bool IsLiteral() const { return Kind() == e_LLiteral; }
  bool IsData() const { return Kind() == e_LData; }
  bool IsBlob() const { return Kind() == e_LBlob; }
  bool IsToken() const { return Kind() >= e_LLiteral && Kind() <= e_LData; }
  // Only the root has no parent.
  bool IsRoot() const { return (info_ >> kParentShift) == kNoParent; }
  ToA2LNode* Parent() const;
  inline const char* Text() const;
  uint32_t TextLength() const { return length_; }
  bool TextIs(const char* s, size_t n) const { return length_ == n && std::memcmp(Text(), s, n) == 0; }
  bool TextIs(const char* s) const { return s && TextIs(s, std::strlen(s)); }
  bool LineBreakAfter() const { return (info_ & kLineBreakBit) != 0; }
  void SetLineBreakAfter(bool on) { info_ = on ? (info_ | kLineBreakBit) : (info_ & ~kLineBreakBit); }
  inline ToA2LNode* AsBlock();

  // Value conversions of the node text (see values.cpp).
  [[nodiscard]] bool ReadUInt(uint32_t* value) const;
  [[nodiscard]] bool ReadInt(int32_t* value) const;
  [[nodiscard]] bool ReadDouble(double* value, bool* noSeparator = nullptr) const;

  // Root of this node's tree, and the owner recorded there (null without one).
  ToA2LTTRoot* Root() const;
  void* Owner() const;
  // Position of this node among its parent's items, or -1.
  int32_t IndexInParent() const;
  ToA2LNodeBase* Sibling(uint32_t offset) const;

  // Block numbers: the root is 0; kNoParent is the root's own parent.
  static constexpr uint32_t kParentShift = 4;
  static constexpr uint32_t kNoParent = UINT32_MAX >> kParentShift;
  static constexpr uint32_t kMaxBlockNumber = kNoParent - 1;
  uint32_t ParentNumber() const { return info_ >> kParentShift; }

 protected:
  static constexpr uint32_t kKindMask = 7;
  static constexpr uint32_t kLineBreakBit = 8;

  ToA2LNodeBase(uint32_t parentNumber, TA2LNodeKind kind, uint32_t length)
      : length_(length), info_(static_cast<uint32_t>(kind) | kLineBreakBit | (parentNumber << kParentShift)) {}
  ~ToA2LNodeBase() = default;

  uint32_t length_;
  uint32_t info_;
  friend class ToA2LTTRoot;
  friend class ToA2LParserTT;
};

// A leaf token: identifier, literal or data. Its text follows the object.
class ToA2LNodeX : public ToA2LNodeBase {
 public:
  ToA2LNodeX(uint32_t parentNumber, TA2LNodeKind kind, uint32_t length) : ToA2LNodeBase(parentNumber, kind, length) {}
  const char* InlineText() const { return reinterpret_cast<const char*>(this + 1); }
};

// Raw text of an A2ML section. Text "A2ML" follows the object.
class ToA2LNodeBlob : public ToA2LNodeBase {
 public:
  ToA2LNodeBlob(uint32_t parentNumber, const char* data, size_t size)
      : ToA2LNodeBase(parentNumber, e_LBlob, 4), data_(data), size_(size) {}
  const char* InlineText() const { return reinterpret_cast<const char*>(this + 1); }
  const char* Data() const { return data_; }
  size_t Size() const { return size_; }

 private:
  const char* data_;
  size_t size_;
};

// A block /begin NAME ... /end NAME. Its name follows the object.
class ToA2LNode : public ToA2LNodeBase {
 public:
  ToA2LNode(uint32_t parentNumber, uint32_t length) : ToA2LNodeBase(parentNumber, e_LBlock, length) {}
  const char* InlineText() const { return reinterpret_cast<const char*>(this + 1); }

  // The children in file order, as references decoded on the way (through
  // the arena of the array's start: a long array reaches past its first page).
  class ItemIterator {
   public:
    ItemIterator(const Arena* arena, const uint32_t* at) : arena_(arena), at_(at) {}
    ToA2LNodeBase* operator*() const { return static_cast<ToA2LNodeBase*>(arena_->At(*at_)); }
    ItemIterator& operator++() {
      ++at_;
      return *this;
    }
    bool operator!=(const ItemIterator& other) const { return at_ != other.at_; }

   private:
    const Arena* arena_;
    const uint32_t* at_;
  };

  uint32_t ItemCount() const { return count_; }
  ToA2LNodeBase* Item(uint32_t i) const {
    return i < count_ ? static_cast<ToA2LNodeBase*>(Arena::FromRef(children_, children_[i])) : nullptr;
  }
  // Item 0 without a read of the children array (its reference is kept in
  // the block node: the name of a named block, read where blocks are many).
  ToA2LNodeBase* FirstItem() const {
    if (count_ == 0) return nullptr;
    const void* anchor = IsRoot() ? static_cast<const void*>(children_) : this;
    return static_cast<ToA2LNodeBase*>(Arena::ArenaOf(anchor)->At(firstRef_));
  }
  // The children array itself (references), for the tree builder and dumps.
  const uint32_t* ChildRefs() const { return children_; }
  ItemIterator begin() const { return ItemIterator(children_ ? Arena::ArenaOf(children_) : nullptr, children_); }
  ItemIterator end() const { return ItemIterator(nullptr, children_ + count_); }

  // Child queries (file order, exact case-sensitive comparison).
  ToA2LNodeBase* KeywordItem(const char* keyword, uint32_t occurrence, uint32_t offset) const;
  ToA2LNode* Block(const char* name, uint32_t occurrence = 0) const;
  ToA2LNode* NamedBlock(const char* name, const char* key) const;
  uint32_t BlockCount(const char* name) const;
  uint32_t KeywordCount(const char* text) const;
  bool HasKeyword(const char* text) const { return KeywordCount(text) != 0; }
  int32_t IndexOfItem(const ToA2LNodeBase* child) const;
  ToA2LNodeBase* QueryPath(const char* path);

  void SetChildren(const uint32_t* children, uint32_t count) {
    children_ = children;
    count_ = count;
    firstRef_ = count ? children[0] : 0;
  }

 protected:
  const uint32_t* children_ = nullptr;
  uint32_t count_ = 0;
  uint32_t firstRef_ = 0;  // children_[0]
};

static_assert(sizeof(ToA2LNodeBase) == 16, "a leaf header is 16 bytes");
static_assert(sizeof(ToA2LNode) == 32, "a block node is 32 bytes");

inline const char* ToA2LNodeBase::Text() const {
  switch (Kind()) {
    case e_LBlock:
      return IsRoot() ? "" : static_cast<const ToA2LNode*>(this)->InlineText();
    case e_LBlob:
      return static_cast<const ToA2LNodeBlob*>(this)->InlineText();
    default:
      return static_cast<const ToA2LNodeX*>(this)->InlineText();
  }
}

inline ToA2LNode* ToA2LNodeBase::AsBlock() { return IsBlock() ? static_cast<ToA2LNode*>(this) : nullptr; }

// Follows parent links to the root block.
ToA2LTTRoot* GetRoot(const ToA2LNodeBase* node);
// Position of child among the items of block, or -1.
int32_t IndexOfItem(const ToA2LNodeBase* block, const ToA2LNodeBase* child);
