// A hash table from names to a 32-bit value for the file tools. A short name
// is kept in its slot, so that a lookup that finds it reads nothing else; a
// longer one is copied into the table's own store, where the few long names
// lie close together (not scattered through the tree). The slots are 32
// bytes, zeroed when allocated, and the table is at most half full: the
// tools size it once from the number of blocks they index.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "io/alloc.h"
#include "syntax/node.h"
#include "syntax/prefetch.h"
#include "syntax/text_hash.h"

inline std::string_view NodeText(const ToA2LNodeBase* node) { return {node->Text(), node->TextLength()}; }

class ToNameTable {
 public:
  // Names up to this length are kept in their slot; of a longer one the slot
  // keeps the first kHead bytes and a pointer to the whole.
  static constexpr size_t kInline = 20;
  static constexpr size_t kHead = kInline - sizeof(const char*);

  struct Slot {
    uint32_t mark;  // the name's hash with its lowest bit set; 0: a free slot
    uint32_t length;
    uint32_t value;
    char name[kInline];
    std::string_view Name() const {
      if (length <= kInline) return {name, length};
      const char* text;
      std::memcpy(&text, name + kHead, sizeof text);
      return {text, length};
    }
  };
  static_assert(sizeof(Slot) == 32, "two slots a cache line");

  ToNameTable() = default;
  ~ToNameTable() {
    Release();
    while (store_) {
      char* next;
      std::memcpy(&next, store_, sizeof next);
      varnel_free(store_);
      store_ = next;
    }
  }
  ToNameTable(const ToNameTable&) = delete;
  ToNameTable& operator=(const ToNameTable&) = delete;

  // The hash of a name, for Find, Insert and Prefetch (computed once for a
  // name that is looked up in several tables).
  static uint32_t Hash(std::string_view name) {
    const uint64_t h = HashText(name.data(), name.size(), 0);
    return static_cast<uint32_t>(h ^ (h >> 32));
  }

  // Room for n names without growing. False when memory runs out.
  [[nodiscard]] bool Reserve(size_t n) {
    size_t want = 16;
    while (want < 2 * n) want *= 2;
    return want <= capacity_ || Resize(want);
  }

  // The slot of name, or null.
  const Slot* Find(std::string_view name, uint32_t hash) const {
    if (!slots_) return nullptr;
    uint32_t mark = hash | 1;
    for (size_t i = (hash >> 1) & mask_;; i = (i + 1) & mask_) {
      const Slot& s = slots_[i];
      if (s.mark == mark && s.length == name.size() && Same(s, name)) return &s;
      if (!s.mark) return nullptr;
    }
  }
  const Slot* Find(std::string_view name) const { return Find(name, Hash(name)); }
  Slot* Find(std::string_view name, uint32_t hash) {
    return const_cast<Slot*>(static_cast<const ToNameTable*>(this)->Find(name, hash));
  }
  // Brings the first slot a lookup of hash reads into the cache.
  void Prefetch(uint32_t hash) const {
    if (slots_) __builtin_prefetch(&slots_[(hash >> 1) & mask_]);
  }

  // Adds name with value unless it is present (a present name keeps its
  // value). Returns the name's slot (*inserted: whether it is new), or null
  // when memory runs out.
  Slot* Insert(std::string_view name, uint32_t hash, uint32_t value, bool* inserted) {
    if ((size_ + 1) * 2 > capacity_ && !Resize(capacity_ ? capacity_ * 2 : 16)) return nullptr;
    uint32_t mark = hash | 1;
    for (size_t i = (hash >> 1) & mask_;; i = (i + 1) & mask_) {
      Slot& s = slots_[i];
      if (!s.mark) {
        s.length = static_cast<uint32_t>(name.size());
        s.value = value;
        if (name.size() <= kInline) {
          std::memcpy(s.name, name.data(), name.size());
        } else {
          char* text = Store(name);
          if (!text) return nullptr;
          std::memcpy(s.name, text, kHead);
          std::memcpy(s.name + kHead, &text, sizeof text);
        }
        s.mark = mark;
        ++size_;
        *inserted = true;
        return &s;
      }
      if (s.mark == mark && s.length == name.size() && Same(s, name)) {
        *inserted = false;
        return &s;
      }
    }
  }
  Slot* Insert(std::string_view name, uint32_t value, bool* inserted) {
    return Insert(name, Hash(name), value, inserted);
  }

  size_t Size() const { return size_; }

  template <class F>
  void ForEach(F&& f) const {
    for (size_t i = 0; i < capacity_; ++i)
      if (slots_[i].mark) f(slots_[i]);
  }

 private:
  static uint64_t Load8(const char* p) {
    uint64_t v;
    std::memcpy(&v, p, 8);
    return v;
  }
  static uint32_t Load4(const char* p) {
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
  }
  // Whether n bytes at a and b are equal, n at least 8, compared eight at a
  // time (the last eight overlapping the ones before).
  static bool SameLong(const char* a, const char* b, size_t n) {
    for (size_t i = 0; i + 8 < n; i += 8)
      if (Load8(a + i) != Load8(b + i)) return false;
    return Load8(a + n - 8) == Load8(b + n - 8);
  }
  // The bytes of a name of the slot's length (compared without a call).
  static bool Same(const Slot& s, std::string_view name) {
    const char* q = name.data();
    size_t n = name.size();
    if (n > kInline) return SameLong(s.name, q, kHead) && SameLong(s.Name().data() + kHead, q + kHead, n - kHead);
    if (n >= 8) {
      if (Load8(s.name) != Load8(q) || Load8(s.name + n - 8) != Load8(q + n - 8)) return false;
      return n <= 16 || Load8(s.name + 8) == Load8(q + 8);
    }
    if (n >= 4) return Load4(s.name) == Load4(q) && Load4(s.name + n - 4) == Load4(q + n - 4);
    return n == 0 || (s.name[0] == q[0] && s.name[n >> 1] == q[n >> 1] && s.name[n - 1] == q[n - 1]);
  }

  // Large tables come straight from the system, already zeroed.
  static constexpr size_t kPagesFrom = size_t(1) << 20;

  bool Resize(size_t capacity) {
    size_t bytes = capacity * sizeof(Slot);
    Slot* slots;
    if (bytes >= kPagesFrom) {
      slots = static_cast<Slot*>(varnel_alloc_pages(bytes));
    } else {
      slots = static_cast<Slot*>(varnel_malloc(bytes));
      if (slots) std::memset(static_cast<void*>(slots), 0, bytes);
    }
    if (!slots) return false;
    Slot* old = slots_;
    size_t oldCapacity = capacity_;
    slots_ = slots;
    capacity_ = capacity;
    mask_ = capacity - 1;
    for (size_t i = 0; i < oldCapacity; ++i) {
      if (!old[i].mark) continue;
      size_t j = (old[i].mark >> 1) & mask_;
      while (slots_[j].mark) j = (j + 1) & mask_;
      slots_[j] = old[i];
    }
    Free(old, oldCapacity);
    return true;
  }
  static void Free(Slot* slots, size_t capacity) {
    if (!slots) return;
    size_t bytes = capacity * sizeof(Slot);
    if (bytes >= kPagesFrom)
      varnel_free_pages(slots, bytes);
    else
      varnel_free(slots);
  }
  // A copy of a long name in the store: chunks that start with a pointer to
  // the chunk before.
  static constexpr size_t kChunk = size_t(64) << 10;
  char* Store(std::string_view name) {
    if (name.size() > storeLeft_) {
      size_t size = sizeof(char*) + (name.size() > kChunk / 4 ? name.size() : kChunk);
      char* chunk = static_cast<char*>(varnel_malloc(size));
      if (!chunk) return nullptr;
      std::memcpy(chunk, &store_, sizeof store_);
      store_ = chunk;
      storeNext_ = chunk + sizeof(char*);
      storeLeft_ = size - sizeof(char*);
    }
    char* text = storeNext_;
    std::memcpy(text, name.data(), name.size());
    storeNext_ += name.size();
    storeLeft_ -= name.size();
    return text;
  }

  void Release() {
    Free(slots_, capacity_);
    slots_ = nullptr;
    capacity_ = size_ = mask_ = 0;
  }

  Slot* slots_ = nullptr;
  size_t capacity_ = 0;
  size_t mask_ = 0;
  size_t size_ = 0;
  char* store_ = nullptr;  // the last chunk
  char* storeNext_ = nullptr;
  size_t storeLeft_ = 0;
};

// Visits the blocks of module in file order: classify(block, index) gives a
// class (negative: the block is skipped), and for a block with a name (its
// first item) prefetch(class, hash) is called kAhead blocks before
// visit(index, class, name, hash), so that the slot a visit reads is on its
// way to the cache by then (a block without a name is visited with null).
// Stops at the first visit that returns false, and returns false then.
template <class Classify, class Prefetch, class Visit>
bool VisitModuleBlocks(const ToA2LNode* module, Classify&& classify, Prefetch&& prefetch, Visit&& visit) {
  constexpr uint32_t kAhead = 16;
  struct Ahead {
    int cls;
    uint32_t hash;
    const ToA2LNodeBase* name;
  } ahead[kAhead];
  const uint32_t count = module->ItemCount();
  auto look = [&](uint32_t at) {
    Ahead& a = ahead[at % kAhead];
    a.cls = -1;
    const ToA2LNodeBase* item = module->Item(at);
    if (!item->IsBlock()) return;
    const ToA2LNode* block = static_cast<const ToA2LNode*>(item);
    if ((a.cls = classify(block, at)) < 0) return;
    a.name = block->FirstItem();
    if (!a.name) return;
    a.hash = ToNameTable::Hash(NodeText(a.name));
    prefetch(a.cls, a.hash);
  };
  // The blocks themselves are fetched a further kAhead items ahead of
  // their look, so that the look finds them in the cache.
  auto fetch = [module](uint32_t at) { PrefetchLines(module->Item(at)); };
  for (uint32_t at = 0; at < count && at < 2 * kAhead; ++at) fetch(at);
  for (uint32_t at = 0; at < count && at < kAhead; ++at) look(at);
  for (uint32_t at = 0; at < count; ++at) {
    Ahead a = ahead[at % kAhead];
    if (at + 2 * kAhead < count) fetch(at + 2 * kAhead);
    if (at + kAhead < count) look(at + kAhead);
    if (a.cls >= 0 && !visit(at, a.cls, a.name, a.hash)) return false;
  }
  return true;
}

// A keyword with its length, for comparisons that are mostly decided by the
// length alone.
struct ToKeyword {
  const char* text;
  uint32_t length;
  template <size_t N>
  constexpr ToKeyword(const char (&s)[N]) : text(s), length(N - 1) {}
  bool Is(const ToA2LNodeBase* node) const {
    if (node->TextLength() != length) return false;
    const char* t = node->Text();
    return length == 0 || (t[0] == text[0] && std::memcmp(t + 1, text + 1, length - 1) == 0);
  }
};

// Index of the node's text among n keywords, or -1.
inline int FindKeyword(const ToA2LNodeBase* node, const ToKeyword* keywords, int n) {
  for (int k = 0; k < n; ++k)
    if (keywords[k].Is(node)) return k;
  return -1;
}
