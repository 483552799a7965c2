// The items of one block of the library's tree, read once into a buffer
// that is kept for the next block (no allocation once it has grown), and the
// searches check makes in them: the same as the node interface's, without a
// call into the library for each.
#ifndef VARNEL_CLI_BLOCK_ITEMS_H
#define VARNEL_CLI_BLOCK_ITEMS_H

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include <varnel/varnel.h>

namespace varnel_cli {

class BlockItems {
 public:
  static constexpr size_t kNone = static_cast<size_t>(-1);

  void Read(IfcA2LNode* block) {
    items_.clear();
    for (uint32_t i = 0; block; ++i) {
      IfcA2LNode* node = block->GetItem(i);
      if (!node) break;
      const char* text = node->GetText();
      items_.push_back({node, text ? std::string_view(text) : std::string_view(""), node->GetKind()});
    }
  }

  size_t size() const { return items_.size(); }
  // The text of item i; null past the end.
  const char* Text(size_t i) const { return i < items_.size() ? items_[i].text.data() : nullptr; }
  bool IsBlock(size_t i) const { return i < items_.size() && items_[i].kind == e_LBlock; }
  // A name or a number: no block, no quoted text.
  bool IsValue(size_t i) const {
    return i < items_.size() && (items_[i].kind == e_LIdentifier || items_[i].kind == e_LData);
  }
  std::string_view View(size_t i) const { return i < items_.size() ? items_[i].text : std::string_view(); }
  IfcA2LNode* Node(size_t i) const { return i < items_.size() ? items_[i].node : nullptr; }
  // A name a reference may be: no block, no blob.
  bool IsName(size_t i) const {
    return i < items_.size() && items_[i].kind != e_LBlock && items_[i].kind != e_LBlob;
  }

  // The first keyword of that text at or after from, or kNone.
  size_t Keyword(std::string_view keyword, size_t from) const {
    for (size_t i = from; i < items_.size(); ++i)
      if (items_[i].kind == e_LIdentifier && keyword == items_[i].text) return i;
    return kNone;
  }
  // The item offset places after that keyword, or null.
  const char* After(std::string_view keyword, size_t from, size_t offset = 1) const {
    const size_t at = Keyword(keyword, from);
    return at == kNone ? nullptr : Text(at + offset);
  }
  bool HasKeyword(std::string_view keyword, size_t from) const { return Keyword(keyword, from) != kNone; }
  // Calls f(i) for every block of that keyword, in order.
  template <class F>
  void ForEachBlock(std::string_view name, F&& f) const {
    for (size_t i = 0; i < items_.size(); ++i)
      if (items_[i].kind == e_LBlock && name == items_[i].text) f(i);
  }
  bool HasBlock(std::string_view name, size_t from) const {
    for (size_t i = from; i < items_.size(); ++i)
      if (items_[i].kind == e_LBlock && name == items_[i].text) return true;
    return false;
  }

 private:
  struct Item {
    IfcA2LNode* node;
    std::string_view text;  // of the tree, so also null-terminated
    int32_t kind;
  };
  std::vector<Item> items_;
};

}  // namespace varnel_cli

#endif
