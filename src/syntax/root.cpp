/*
 * Creates the blocks and blobs of a tree and keeps the table through which a parent number leads
 * back to its block. Nodes and table share one arena and are released together; module notes and
 * formatted texts are held apart and cleared beside it. A block enters the table as it is made, so
 * its number is ready for its children. The statistics read the children arrays, so they count
 * only what SetChildren has recorded.
 */
#include "syntax/root.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

#include "io/alloc.h"

ToA2LTTRoot::ToA2LTTRoot() : ToA2LNode(kNoParent, 0) {}

// Children, chunk table and module notes all refer to arena memory, so they are dropped with it;
// the recorded owner stays.
void ToA2LTTRoot::Reset() {
  ClearModuleDirectories();
  arena_.Clear();
  sharedTexts_.Clear();
  SetChildren(nullptr, 0);
  SetLineBreakAfter(true);
  blockChunks_ = nullptr;
  chunkCapacity_ = 0;
  blockCount_ = 0;
}

bool ToA2LTTRoot::NumberBlock(ToA2LNode* block, uint32_t* number) {
  if (blockCount_ >= kMaxBlockNumber) return false;
  const uint32_t index = blockCount_;
  // The table index is one below the block's number: number 1025 has index 1024 and takes slot 0
  // of chunk 1. Reaching slot 0 is what calls for a new chunk.
  const uint32_t chunk = index >> kChunkShift;
  if ((index & kChunkMask) == 0) {
    if (chunk == chunkCapacity_) {
      // The table of chunks doubles; the old one stays in the arena unused.
      uint32_t capacity = chunkCapacity_ ? chunkCapacity_ * 2 : 16;
      auto* grown = static_cast<uint32_t**>(arena_.Allocate(sizeof(uint32_t*) * size_t(capacity)));
      if (!grown) return false;
      if (chunkCapacity_) std::memcpy(grown, blockChunks_, sizeof(uint32_t*) * size_t(chunkCapacity_));
      blockChunks_ = grown;
      chunkCapacity_ = capacity;
    }
    auto* fresh = static_cast<uint32_t*>(arena_.Allocate(sizeof(uint32_t) << kChunkShift));
    if (!fresh) return false;
    blockChunks_[chunk] = fresh;
  }
  blockChunks_[chunk][index & kChunkMask] = Arena::RefOf(block);
  *number = ++blockCount_;
  return true;
}

ModuleDirectory* ToA2LTTRoot::NewModuleDirectory(const ToA2LNode* module) {
  void* p = varnel_malloc(sizeof(ModuleDirectory));
  if (!p) return nullptr;
  auto* d = new (p) ModuleDirectory(module);
  d->next = directories_;
  directories_ = d;
  return d;
}

void ToA2LTTRoot::FileModuleNames() {
  for (ModuleDirectory* d = directories_; d; d = d->next) d->FileNames();
}

void ToA2LTTRoot::ClearModuleDirectories() {
  while (ModuleDirectory* d = directories_) {
    directories_ = d->next;
    d->~ModuleDirectory();
    varnel_free(d);
  }
}

ToA2LNode* ToA2LTTRoot::NewBlock(uint32_t parent, const char* name, uint32_t length, uint32_t* number) {
  void* p = arena_.Allocate(sizeof(ToA2LNode) + length + 1);
  if (!p) return nullptr;
  auto* node = new (p) ToA2LNode(parent, length);
  char* t = reinterpret_cast<char*>(node + 1);
  std::memcpy(t, name, length);
  t[length] = 0;
  return NumberBlock(node, number) ? node : nullptr;
}

ToA2LNodeBlob* ToA2LTTRoot::NewBlob(uint32_t parent, const char* data, size_t size) {
  void* p = arena_.Allocate(sizeof(ToA2LNodeBlob) + 5);
  // An empty section still asks for one byte, so that a null copy means failure only.
  char* copy = static_cast<char*>(arena_.Allocate(size ? size : 1));
  if (!p || !copy) return nullptr;
  if (size) std::memcpy(copy, data, size);
  auto* node = new (p) ToA2LNodeBlob(parent, copy, size);
  std::memcpy(reinterpret_cast<char*>(node + 1), "A2ML", 5);
  return node;
}

const char* ToA2LTTRoot::FormatMessage(const char* format, ...) {
  va_list args;
  va_start(args, format);
  const char* text = text_.Format(format, args);
  va_end(args);
  return text;
}

const char* ToA2LTTRoot::StoreFormatted(const char* format, ...) {
  va_list args, again;
  va_start(args, format);
  // Measuring uses up args, so the second pass needs its own copy. For "%d" with 42 the first pass
  // gives 2, and 3 bytes are allocated, one for the closing zero.
  va_copy(again, args);
  const int n = std::vsnprintf(nullptr, 0, format, args);
  va_end(args);
  char* text = n >= 0 ? sharedTexts_.Allocate(static_cast<size_t>(n) + 1) : nullptr;
  if (text) std::vsnprintf(text, static_cast<size_t>(n) + 1, format, again);
  va_end(again);
  return text;
}

namespace {
// Iterative walks: trees may be deep, and the host's stack is not ours.
template <class Visit>
void WalkBlocks(const ToA2LNode* start, Visit visit) {
  // The last block pushed is visited first, so blocks do not come in file order and a visitor must
  // not depend on it.
  std::vector<const ToA2LNode*> stack{start};
  while (!stack.empty()) {
    const ToA2LNode* b = stack.back();
    stack.pop_back();
    visit(b);
    for (ToA2LNodeBase* c : *b)
      if (c->IsBlock()) stack.push_back(static_cast<const ToA2LNode*>(c));
  }
}
}  // namespace

uint64_t ToA2LTTRoot::CountDescendants() const {
  uint64_t n = 0;
  WalkBlocks(this, [&](const ToA2LNode* b) { n += b->ItemCount(); });
  return n;
}

// A block without items counts as a leaf, so an empty root gives 1.
uint64_t ToA2LTTRoot::CountLeaves() const {
  uint64_t n = 0;
  WalkBlocks(this, [&](const ToA2LNode* b) {
    if (b->ItemCount() == 0) ++n;
    for (ToA2LNodeBase* c : *b)
      if (!c->IsBlock()) ++n;
  });
  return n;
}
