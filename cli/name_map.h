// A map from names (views into texts that outlive it) to a small value, with
// open addressing: one slot array, the name's hash and its first bytes kept
// in the slot, so that a lookup usually touches one slot instead of walking
// allocated nodes and the tree's texts. A slot is one cache line: with a
// value of 8 bytes, names of up to 40 bytes (nearly all that files hold) are
// compared without reading the text. Filled to seven tenths at most.
#ifndef VARNEL_CLI_NAME_MAP_H
#define VARNEL_CLI_NAME_MAP_H

#include <cstddef>
#include <cstdint>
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
    while (want * kMaxLoad < n * kLoadScale) want *= 2;
    if (want > slots_.size()) Rehash(want);
  }

  // The hash a map keeps of a name: a caller that hashed it already (to pick
  // a shard, say) hands it to find and get.
  static uint32_t Hash(std::string_view name) {
    const size_t h = std::hash<std::string_view>()(name);
    return static_cast<uint32_t>(h ^ (h >> 32));
  }

  // The value of name, or null.
  const V* find(std::string_view name) const { return find(name, Hash(name)); }
  const V* find(std::string_view name, uint32_t hash) const {
    if (slots_.empty()) return nullptr;
    const size_t mask = slots_.size() - 1;
    for (size_t i = hash & mask;; i = (i + 1) & mask) {
      const Slot& s = slots_[i];
      if (!s.data) return nullptr;
      if (s.hash == hash && s.Is(name)) return &s.value;
    }
  }

  // The value of name, inserted as V{} when it is new.
  V& operator[](std::string_view name) { return get(name, Hash(name)); }
  V& get(std::string_view name, uint32_t hash) {
    if ((size_ + 1) * kLoadScale > slots_.size() * kMaxLoad) Rehash(slots_.empty() ? 16 : slots_.size() * 2);
    return Place(name, hash)->value;
  }

 private:
  // A lookup reads the name's text only past the bytes held in the slot.
  static constexpr size_t kMaxLoad = 7, kLoadScale = 10;
  static constexpr size_t kSlot = 64;
  static constexpr size_t kInline = kSlot - sizeof(const char*) - 2 * sizeof(uint32_t) - sizeof(V);
  static_assert(sizeof(V) <= 32, "a small value");
  struct alignas(kSlot) Slot {
    const char* data = nullptr;  // null: free (a name's view points into a text, never null)
    uint32_t size = 0;
    uint32_t hash = 0;
    V value{};
    char head[kInline];  // the name's first bytes
    bool Is(std::string_view other) const {
      if (other.size() != size) return false;
      const size_t n = other.size() < kInline ? other.size() : kInline;
      return (n == 0 || std::memcmp(head, other.data(), n) == 0) &&
             (n == other.size() || std::memcmp(data + n, other.data() + n, other.size() - n) == 0);
    }
  };
  Slot* Place(std::string_view name, uint32_t hash) {
    const size_t mask = slots_.size() - 1;
    for (size_t i = hash & mask;; i = (i + 1) & mask) {
      Slot& s = slots_[i];
      if (!s.data) {
        s.data = name.data() ? name.data() : "";
        s.size = static_cast<uint32_t>(name.size());
        s.hash = hash;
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
      if (s.data) Place(std::string_view(s.data, s.size), s.hash)->value = s.value;
  }

  std::vector<Slot> slots_;
  size_t size_ = 0;
};

// Of count shards, the one that holds a name of that hash: taken from the
// hash's top bits, since a map's slot comes from its low ones.
inline uint32_t ShardOf(uint32_t hash, uint32_t count) {
  return static_cast<uint32_t>((static_cast<uint64_t>(hash) * count) >> 32);
}

}  // namespace varnel_cli

#endif
