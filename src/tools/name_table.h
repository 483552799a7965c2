// A hash table from names to a small value for the file tools. Keys are views
// into the texts of a syntax tree (never copied), so the table costs one slot
// array per kind of object, whatever the size of the file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string_view>
#include <vector>

#include "syntax/node.h"

inline std::string_view NodeText(const ToA2LNodeBase* node) { return {node->Text(), node->TextLength()}; }

template <class V>
class ToNameTable {
 public:
  struct Slot {
    const char* text = nullptr;  // null: free slot
    size_t length = 0;
    size_t hash = 0;  // compared before the text: most probes end there
    V value{};
    std::string_view Name() const { return {text, length}; }
  };

  static size_t Hash(std::string_view name) { return std::hash<std::string_view>()(name); }

  // The slot of name, or null.
  Slot* Find(std::string_view name) { return Find(name, Hash(name)); }
  const Slot* Find(std::string_view name) const { return const_cast<ToNameTable*>(this)->Find(name); }
  // The same with the name's Hash, for a name looked up in several tables.
  Slot* Find(std::string_view name, size_t hash) {
    if (slots_.empty()) return nullptr;
    size_t mask = slots_.size() - 1;
    for (size_t i = hash & mask;; i = (i + 1) & mask) {
      Slot& s = slots_[i];
      if (!s.text) return nullptr;
      if (s.hash == hash && s.Name() == name) return &s;
    }
  }
  const Slot* Find(std::string_view name, size_t hash) const {
    return const_cast<ToNameTable*>(this)->Find(name, hash);
  }

  // Adds name with value unless it is present (a present name keeps its
  // value). name must stay valid while the table is used and have a non-null
  // data pointer. Returns the name's slot; *inserted tells whether it is new.
  Slot* Insert(std::string_view name, const V& value, bool* inserted) { return Insert(name, Hash(name), value, inserted); }

  size_t Size() const { return size_; }

  template <class F>
  void ForEach(F&& f) const {
    for (const Slot& s : slots_)
      if (s.text) f(s);
  }

 private:
  Slot* Insert(std::string_view name, size_t hash, const V& value, bool* inserted) {
    if ((size_ + 1) * 2 > slots_.size()) Grow();
    size_t mask = slots_.size() - 1;
    for (size_t i = hash & mask;; i = (i + 1) & mask) {
      Slot& s = slots_[i];
      if (!s.text) {
        s.text = name.data();
        s.length = name.size();
        s.hash = hash;
        s.value = value;
        ++size_;
        *inserted = true;
        return &s;
      }
      if (s.hash == hash && s.Name() == name) {
        *inserted = false;
        return &s;
      }
    }
  }

  void Grow() {
    std::vector<Slot> old;
    old.swap(slots_);
    slots_.resize(old.empty() ? 16 : old.size() * 2);
    size_ = 0;
    bool inserted;
    for (const Slot& s : old)
      if (s.text) Insert(s.Name(), s.hash, s.value, &inserted);
  }

  std::vector<Slot> slots_;
  size_t size_ = 0;
};

// Index of text among names (an array of n block keywords), or -1.
inline int FindKeyword(const ToA2LNodeBase* node, const char* const* names, int n) {
  for (int k = 0; k < n; ++k)
    if (node->TextIs(names[k])) return k;
  return -1;
}
