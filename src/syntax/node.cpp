// Navigation and search over the syntax tree. All searches are linear scans
// over a block's items with exact, case-sensitive comparisons.
#include "syntax/node.h"

#include "syntax/root.h"

namespace {
// Lengths are compared first, so memcmp runs only when both sides hold len bytes, and a mere
// prefix does not match.
inline bool SameText(const ToA2LNodeBase* n, const char* s, size_t len) {
  return n->TextLength() == len && std::memcmp(n->Text(), s, len) == 0;
}

// How many of the items of block that pass `is` have the text s.
template <class Is>
uint32_t CountWithText(const ToA2LNode& block, const char* s, Is is) {
  if (!s) return 0;
  size_t len = std::strlen(s);
  uint32_t n = 0;
  for (ToA2LNodeBase* c : block)
    if (is(c) && SameText(c, s, len)) ++n;
  return n;
}
}  // namespace

ToA2LTTRoot* GetRoot(const ToA2LNodeBase* node) { return node ? node->Root() : nullptr; }

ToA2LTTRoot* ToA2LNodeBase::Root() const {
  // The root object holds its arena as a member and does not lie in one of its pages, so the page
  // lookup below serves only the other nodes.
  if (IsRoot()) return static_cast<ToA2LTTRoot*>(const_cast<ToA2LNodeBase*>(this));
  return static_cast<ToA2LTTRoot*>(Arena::OwnerOf(this));
}

// The parent number leads through the root's block table, 0 being the root itself. The root's own
// number is kNoParent, which has no table entry, so it must be caught before BlockAt.
ToA2LNode* ToA2LNodeBase::Parent() const { return IsRoot() ? nullptr : Root()->BlockAt(ParentNumber()); }

void* ToA2LNodeBase::Owner() const { return Root()->GetOwner(); }

int32_t IndexOfItem(const ToA2LNodeBase* block, const ToA2LNodeBase* child) {
  if (!block || !block->IsBlock()) return -1;
  return static_cast<const ToA2LNode*>(block)->IndexOfItem(child);
}

int32_t ToA2LNode::IndexOfItem(const ToA2LNodeBase* child) const {
  // A root is no block's item and has no arena reference to take, so it leaves before RefOf.
  if (!child || child->IsRoot()) return -1;
  // References are compared first (a node of another tree may share one).
  const uint32_t ref = Arena::RefOf(child);
  for (uint32_t i = 0; i < count_; ++i)
    if (children_[i] == ref && Item(i) == child) return static_cast<int32_t>(i);
  return -1;
}

// Scans the parent's items on each call, so stepping through a long block with repeated Sibling
// calls costs quadratic time. Gives -1 for the root, and for a node whose parent has not been
// given its children array yet.
int32_t ToA2LNodeBase::IndexInParent() const {
  const ToA2LNode* parent = Parent();
  return parent ? parent->IndexOfItem(this) : -1;
}

ToA2LNodeBase* ToA2LNodeBase::Sibling(uint32_t offset) const {
  int32_t i = IndexInParent();
  if (i < 0) return nullptr;
  const ToA2LNode* parent = Parent();
  // The sum is taken in 64 bits: index 3 plus offset 4294967295 would wrap to 2 in 32 bits and
  // return an earlier item, whereas 4294967298 fails the bound and gives null.
  uint64_t at = uint64_t(i) + offset;
  return at < parent->ItemCount() ? parent->Item(static_cast<uint32_t>(at)) : nullptr;
}

// Occurrence counts from 0 and offset runs from the match. In the items A 1 A 2, keyword A with
// occurrence 1 and offset 1 matches at index 2 and returns item 3, the 2. Only identifiers match,
// but the item returned may be of any kind.
ToA2LNodeBase* ToA2LNode::KeywordItem(const char* keyword, uint32_t occurrence, uint32_t offset) const {
  if (!keyword) return nullptr;
  size_t len = std::strlen(keyword);
  for (uint32_t i = 0; i < count_; ++i) {
    ToA2LNodeBase* c = Item(i);
    if (c->IsIdentifier() && SameText(c, keyword, len)) {
      if (occurrence == 0) {
        uint64_t at = uint64_t(i) + offset;
        return at < count_ ? Item(static_cast<uint32_t>(at)) : nullptr;
      }
      --occurrence;
    }
  }
  return nullptr;
}

ToA2LNode* ToA2LNode::Block(const char* name, uint32_t occurrence) const {
  if (!name) return nullptr;
  size_t len = std::strlen(name);
  for (uint32_t i = 0; i < count_; ++i) {
    ToA2LNodeBase* c = Item(i);
    if (c->IsBlock() && SameText(c, name, len)) {
      if (occurrence == 0) return static_cast<ToA2LNode*>(c);
      --occurrence;
    }
  }
  return nullptr;
}

ToA2LNode* ToA2LNode::NamedBlock(const char* name, const char* key) const {
  if (!name || !key) return nullptr;
  size_t len = std::strlen(name), keyLen = std::strlen(key);
  for (uint32_t i = 0; i < count_; ++i) {
    ToA2LNodeBase* c = Item(i);
    if (c->IsBlock() && SameText(c, name, len)) {
      // Null for a block without items, which therefore matches no key. The first item's kind is
      // not checked, and with duplicate keys the first block in file order wins.
      ToA2LNodeBase* first = static_cast<ToA2LNode*>(c)->Item(0);
      if (first && SameText(first, key, keyLen)) return static_cast<ToA2LNode*>(c);
    }
  }
  return nullptr;
}

uint32_t ToA2LNode::BlockCount(const char* name) const {
  return CountWithText(*this, name, [](const ToA2LNodeBase* c) { return c->IsBlock(); });
}

uint32_t ToA2LNode::KeywordCount(const char* text) const {
  return CountWithText(*this, text, [](const ToA2LNodeBase* c) { return c->IsIdentifier(); });
}

// --- IfcA2LNode -------------------------------------------------------------

IfcA2LNode* ToA2LNodeBase::GetParent() { return Parent(); }

IfcA2LNode* ToA2LNodeBase::Query(const char* path) { return IsBlock() ? AsBlock()->QueryPath(path) : nullptr; }

IfcA2LNode* ToA2LNodeBase::GetItem(uint32_t index) { return IsBlock() ? AsBlock()->Item(index) : nullptr; }

IfcA2LNode* ToA2LNodeBase::GetKeywordItem(const char* keyword, uint32_t occurrence, uint32_t offset) {
  return IsBlock() ? AsBlock()->KeywordItem(keyword, occurrence, offset) : nullptr;
}

IfcA2LNode* ToA2LNodeBase::FindBlock(const char* name, uint32_t occurrence) {
  return IsBlock() ? AsBlock()->Block(name, occurrence) : nullptr;
}

IfcA2LNode* ToA2LNodeBase::FindNamedBlock(const char* name, const char* key) {
  return IsBlock() ? AsBlock()->NamedBlock(name, key) : nullptr;
}

IfcA2LNode* ToA2LNodeBase::GetSibling(uint32_t offset) { return Sibling(offset); }

// The scan begins at this node itself, so in X Y X, asked from the first X, occurrence 0 returns
// that same X and 1 the last. Blocks and tokens both match by text.
IfcA2LNode* ToA2LNodeBase::FindSibling(const char* text, int32_t occurrence) {
  int32_t i = IndexInParent();
  if (i < 0 || !text || occurrence < 0) return nullptr;
  const ToA2LNode* parent = Parent();
  size_t len = std::strlen(text);
  for (uint32_t k = static_cast<uint32_t>(i); k < parent->ItemCount(); ++k) {
    ToA2LNodeBase* c = parent->Item(k);
    if (SameText(c, text, len)) {
      if (occurrence == 0) return c;
      --occurrence;
    }
  }
  return nullptr;
}

int32_t ToA2LNodeBase::GetKind() { return Kind(); }

const char* ToA2LNodeBase::GetText() { return Text(); }

bool ToA2LNodeBase::GetUInt(uint32_t* value) { return value && ReadUInt(value); }

bool ToA2LNodeBase::GetInt(int32_t* value) { return value && ReadInt(value); }

bool ToA2LNodeBase::GetDouble(double* value) { return value && ReadDouble(value); }

uint32_t ToA2LNodeBase::CountBlocks(const char* name) { return IsBlock() ? AsBlock()->BlockCount(name) : 0; }

// Writes at most capacity matches in file order and reports no number; array entries beyond the
// matches stay as they were, so the caller needs CountBlocks to know how many are valid.
void ToA2LNodeBase::GetBlocks(const char* name, IfcA2LNode** blocks, uint32_t capacity) {
  if (!IsBlock() || !blocks || capacity == 0 || !name) return;
  size_t len = std::strlen(name);
  uint32_t n = 0;
  for (ToA2LNodeBase* c : *AsBlock()) {
    if (n == capacity) break;
    if (c->IsBlock() && SameText(c, name, len)) blocks[n++] = c;
  }
}

uint32_t ToA2LNodeBase::CountKeywords(const char* text) { return IsBlock() ? AsBlock()->KeywordCount(text) : 0; }
