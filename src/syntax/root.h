// Root of a syntax tree: the block without name and parent that holds the
// top-level tokens and blocks, and the owner of every node and text.
#pragma once

#include <cstdint>
#include <cstring>
#include <new>

#include "syntax/arena.h"
#include "syntax/module_directory.h"
#include "syntax/node.h"
#include "syntax/shared_text_store.h"
#include "syntax/text_format.h"

class ToA2LTTRoot : public ToA2LNode {
 public:
  ToA2LTTRoot();
  ~ToA2LTTRoot() { ClearModuleDirectories(); }
  ToA2LTTRoot(const ToA2LTTRoot&) = delete;
  ToA2LTTRoot& operator=(const ToA2LTTRoot&) = delete;

  // Node factories under the block numbered parent; null when memory is
  // exhausted (or, for blocks, the numbers are). Texts are copied inline.
  // readable: how many bytes from text may be read (a short text is then
  // copied in one 16-byte move; the bytes past its end are overwritten later).
  [[nodiscard]] ToA2LNodeX* NewLeaf(uint32_t parent, TA2LNodeKind kind, const char* text, uint32_t length,
                                    size_t readable = 0) {
    void* p = arena_.Allocate(sizeof(ToA2LNodeX) + length + 1);
    if (!p) return nullptr;
    auto* node = new (p) ToA2LNodeX(parent, kind, length);
    char* t = reinterpret_cast<char*>(node + 1);
    if (length < 16 && readable >= 16 && arena_.RoomAt(t, 16))
      std::memcpy(t, text, 16);
    else
      std::memcpy(t, text, length);
    t[length] = 0;
    return node;
  }
  [[nodiscard]] ToA2LNode* NewBlock(uint32_t parent, const char* name, uint32_t length, uint32_t* number);
  [[nodiscard]] ToA2LNodeBlob* NewBlob(uint32_t parent, const char* data, size_t size);

  // The block numbered n (0: the root; blocks from 1 in creation order).
  ToA2LNode* BlockAt(uint32_t n) const {
    return n == 0 ? const_cast<ToA2LTTRoot*>(this)
                  : static_cast<ToA2LNode*>(arena_.At(blockChunks_[(n - 1) >> kChunkShift][(n - 1) & kChunkMask]));
  }
  [[nodiscard]] uint32_t* NewChildArray(uint32_t count) {
    return static_cast<uint32_t*>(arena_.Allocate(sizeof(uint32_t) * size_t(count)));
  }

  // The notes the tree builder takes on a MODULE block of this tree as it is
  // read; null when memory runs out.
  [[nodiscard]] ModuleDirectory* NewModuleDirectory(const ToA2LNode* module);
  // The finished notes on that block, or null.
  // Files the names of every module's notes in their tables (the load is over).
  void FileModuleNames();
  const ModuleDirectory* ModuleDirectoryOf(const ToA2LNode* module) const {
    for (const ModuleDirectory* d = directories_; d; d = d->next)
      if (d->Module() == module) return d->Finished() ? d : nullptr;
    return nullptr;
  }

  // Copies a text into the tree's storage; valid as long as the root.
  [[nodiscard]] char* StoreString(const char* text) { return arena_.StoreString(text); }
  [[nodiscard]] char* StoreString(const char* text, size_t len) { return arena_.StoreString(text, len); }

  // printf-style formatting through the tree's text services; valid until
  // the next call. "" when no buffer can be had.
  [[nodiscard]] const char* FormatMessage(const char* format, ...) __attribute__((format(printf, 2, 3)));
  // The same into storage that lives as long as the root; null when no
  // memory can be had. Safe from any number of threads at once (the root's
  // other factories and stores are not: they serve the load).
  [[nodiscard]] const char* StoreFormatted(const char* format, ...) __attribute__((format(printf, 2, 3)));
  char GetDecimalSeparator() const { return text_.DecimalSeparator(); }
  char GetForeignSeparator() const { return text_.ForeignSeparator(); }

  void SetOwner(void* owner) { owner_ = owner; }
  void* GetOwner() const { return owner_; }

  // Drops every node and text: the root is empty again.
  void Reset();

  // Statistics.
  size_t MemoryReserved() const { return arena_.BytesReserved(); }
  uint64_t CountDescendants() const;
  uint64_t CountLeaves() const;

 private:
  static constexpr uint32_t kChunkShift = 10;
  static constexpr uint32_t kChunkMask = (1u << kChunkShift) - 1;
  [[nodiscard]] bool NumberBlock(ToA2LNode* block, uint32_t* number);
  void ClearModuleDirectories();

  Arena arena_{this};
  // The block table: chunks of 2^kChunkShift blocks' arena references, in
  // the arena.
  uint32_t** blockChunks_ = nullptr;
  uint32_t chunkCapacity_ = 0;
  uint32_t blockCount_ = 0;
  TextFormat text_;
  void* owner_ = nullptr;
  SharedTextStore sharedTexts_;
  ModuleDirectory* directories_ = nullptr;  // a list, the newest first
};
