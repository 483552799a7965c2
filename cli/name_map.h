// A map from names (views into texts that outlive it) to a small value, with
// open addressing: one slot array, the name's hash and its first bytes kept
// in the slot, so that a lookup usually touches one cache line instead of
// walking allocated nodes and the tree's texts.
#ifndef VARNEL_CLI_NAME_MAP_H
#define VARNEL_CLI_NAME_MAP_H

#include <cstddef>
#include <cstring>
#include <functional>
#include <string_view>
#include <vector>

namespace varnel_cli {

template <class V>
class NameMap {
 public:
  void reserve(size_t n) {
    size_t want = 16;
    while (want < n * 2) want *= 2;
    if (want > slots_.size()) Rehash(want);
  }

  // The value of name, or null.
  const V* find(std::string_view name) const {
    if (slots_.empty()) return nullptr;
    const size_t hash = Hash(name), mask = slots_.size() - 1;
    for (size_t i = hash & mask;; i = (i + 1) & mask) {
      const Slot& s = slots_[i];
      if (!s.used) return nullptr;
      if (s.hash == hash && s.Is(name)) return &s.value;
    }
  }

  // The value of name, inserted as V{} when it is new.
  V& operator[](std::string_view name) {
    if ((size_ + 1) * 2 > slots_.size()) Rehash(slots_.empty() ? 16 : slots_.size() * 2);
    return Place(name, Hash(name))->value;
  }

 private:
  static constexpr size_t kInline = 24;
  struct alignas(64) Slot {
    std::string_view name;
    size_t hash = 0;
    bool used = false;
    V value{};
    char head[kInline];  // the name's first bytes
    bool Is(std::string_view other) const {
      if (other.size() != name.size()) return false;
      const size_t n = other.size() < kInline ? other.size() : kInline;
      return (n == 0 || std::memcmp(head, other.data(), n) == 0) &&
             (n == other.size() || std::memcmp(name.data() + n, other.data() + n, other.size() - n) == 0);
    }
  };
  static size_t Hash(std::string_view name) { return std::hash<std::string_view>()(name); }

  Slot* Place(std::string_view name, size_t hash) {
    const size_t mask = slots_.size() - 1;
    for (size_t i = hash & mask;; i = (i + 1) & mask) {
      Slot& s = slots_[i];
      if (!s.used) {
        s.name = name;
        s.hash = hash;
        s.used = true;
        if (!name.empty()) std::memcpy(s.head, name.data(), name.size() < kInline ? name.size() : kInline);
        ++size_;
        return &s;
      }
      if (s.hash == hash && s.Is(name)) return &s;
    }
  }

  void Rehash(size_t count) {
    std::vector<Slot> old(count);
    old.swap(slots_);
    size_ = 0;
    for (const Slot& s : old)
      if (s.used) Place(s.name, s.hash)->value = s.value;
  }

  std::vector<Slot> slots_;
  size_t size_ = 0;
};

}  // namespace varnel_cli

#endif
