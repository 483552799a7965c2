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
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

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
  TA2LNodeKind Kind() const { return static_cast<TA2LNodeKind>(kind_); }
  bool IsBlock() const { return kind_ == e_LBlock; }
  bool IsIdentifier() const { return kind_ == e_LIdentifier; }
  bool IsLiteral() const { return kind_ == e_LLiteral; }
  bool IsData() const { return kind_ == e_LData; }
  bool IsBlob() const { return kind_ == e_LBlob; }
  bool IsToken() const { return kind_ >= e_LLiteral && kind_ <= e_LData; }
  ToA2LNode* Parent() const { return parent_; }
  inline const char* Text() const;
  uint32_t TextLength() const { return length_; }
  bool TextIs(const char* s, size_t n) const { return length_ == n && std::memcmp(Text(), s, n) == 0; }
  bool TextIs(const char* s) const { return s && TextIs(s, std::strlen(s)); }
  bool LineBreakAfter() const { return lineBreakAfter_ != 0; }
  void SetLineBreakAfter(bool on) { lineBreakAfter_ = on; }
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

 protected:
  ToA2LNodeBase(ToA2LNode* parent, TA2LNodeKind kind, uint32_t length)
      : parent_(parent), length_(length), kind_(static_cast<uint8_t>(kind)), lineBreakAfter_(1), isRoot_(0) {}
  ~ToA2LNodeBase() = default;

  ToA2LNode* parent_;
  uint32_t length_;
  uint8_t kind_;
  uint8_t lineBreakAfter_;
  uint8_t isRoot_;
  friend class ToA2LTTRoot;
  friend class ToA2LParserTT;
};

// A leaf token: identifier, literal or data. Its text follows the object.
class ToA2LNodeX : public ToA2LNodeBase {
 public:
  ToA2LNodeX(ToA2LNode* parent, TA2LNodeKind kind, uint32_t length) : ToA2LNodeBase(parent, kind, length) {}
  const char* InlineText() const { return reinterpret_cast<const char*>(this + 1); }
};

// Raw text of an A2ML section. Text "A2ML" follows the object.
class ToA2LNodeBlob : public ToA2LNodeBase {
 public:
  ToA2LNodeBlob(ToA2LNode* parent, const char* data, size_t size)
      : ToA2LNodeBase(parent, e_LBlob, 4), data_(data), size_(size) {}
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
  ToA2LNode(ToA2LNode* parent, uint32_t length) : ToA2LNodeBase(parent, e_LBlock, length) {}
  const char* InlineText() const { return reinterpret_cast<const char*>(this + 1); }

  uint32_t ItemCount() const { return count_; }
  ToA2LNodeBase* Item(uint32_t i) const { return i < count_ ? children_[i] : nullptr; }
  ToA2LNodeBase* const* Items() const { return children_; }
  ToA2LNodeBase* const* begin() const { return children_; }
  ToA2LNodeBase* const* end() const { return children_ + count_; }

  // Child queries (file order, exact case-sensitive comparison).
  ToA2LNodeBase* KeywordItem(const char* keyword, uint32_t occurrence, uint32_t offset) const;
  ToA2LNode* Block(const char* name, uint32_t occurrence = 0) const;
  ToA2LNode* NamedBlock(const char* name, const char* key) const;
  uint32_t BlockCount(const char* name) const;
  uint32_t KeywordCount(const char* text) const;
  bool HasKeyword(const char* text) const { return KeywordCount(text) != 0; }
  int32_t IndexOfItem(const ToA2LNodeBase* child) const;
  ToA2LNodeBase* QueryPath(const char* path);

  void SetChildren(ToA2LNodeBase** children, uint32_t count) {
    children_ = children;
    count_ = count;
  }

 protected:
  ToA2LNodeBase** children_ = nullptr;
  uint32_t count_ = 0;
};

inline const char* ToA2LNodeBase::Text() const {
  switch (kind_) {
    case e_LBlock:
      return isRoot_ ? "" : static_cast<const ToA2LNode*>(this)->InlineText();
    case e_LBlob:
      return static_cast<const ToA2LNodeBlob*>(this)->InlineText();
    default:
      return static_cast<const ToA2LNodeX*>(this)->InlineText();
  }
}

inline ToA2LNode* ToA2LNodeBase::AsBlock() { return kind_ == e_LBlock ? static_cast<ToA2LNode*>(this) : nullptr; }

// Follows parent links to the root block.
ToA2LTTRoot* GetRoot(const ToA2LNodeBase* node);
// Position of child among the items of block, or -1.
int32_t IndexOfItem(const ToA2LNodeBase* block, const ToA2LNodeBase* child);
