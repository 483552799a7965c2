// What every object handed to a host shares: the four IfcA2L_Base slots over
// one reference count (RefCounted, also the base of the database, the
// enumerators and the variant-coding lists), and for the objects of the tree
// the block they stand for.
#pragma once

#include <atomic>
#include <cstdint>
#include <new>

#include "syntax/block_handle.h"
#include "syntax/node.h"
#include "syntax/root.h"

class ToA2LDatabase2;
class ToA2LECU2;

struct ToA2LObjectBase2 {
  explicit ToA2LObjectBase2(ToA2LNodeBase* n) : node(n) {}

  ToA2LNodeBase* GetNode() const { return node; }
  // The block as a block node (null when the object has none).
  ToA2LNode* Block() const { return node ? node->AsBlock() : nullptr; }
  // The same block as a handle, for reading.
  BlockHandle Self() const { return Block(); }
  // The database owning the tree of node (the root's owner), or null.
  ToA2LDatabase2* GetOwningDatabase() const {
    return node ? static_cast<ToA2LDatabase2*>(node->Owner()) : nullptr;
  }
  // Text of the value after the occurrence-th identifier `keyword` of the
  // block, only when that value is a quoted string.
  const char* GetKeywordString(const char* keyword, uint32_t occurrence) const {
    return Self().Keyword(keyword, occurrence).Value().Literal();
  }

  ToA2LNodeBase* node;
};

// Implements the IfcA2L_Base slots for an implementation class Impl of
// interface Ifc; Impl provides `static constexpr const char* kInterfaceName`.
// A new object has count 1; the Release that brings it to 0 deletes it, and a
// Release after that does nothing. The count is atomic, so that hosts may
// take and drop references from any thread: increments are relaxed, a
// decrement is acquire-release so that the thread that deletes sees every
// other thread's use. The virtual destructor follows the last interface slot.
template <class Impl, class Ifc>
class RefCounted : public Ifc {
 public:
  int32_t AddRef() override { return static_cast<int32_t>(refCount_.fetch_add(1, std::memory_order_relaxed) + 1); }
  int32_t Release() override {
    uint32_t count = refCount_.load(std::memory_order_relaxed);
    do {
      if (count == 0) return 0;
    } while (!refCount_.compare_exchange_weak(count, count - 1, std::memory_order_acq_rel, std::memory_order_relaxed));
    if (count == 1) {
      delete this;
      return 0;
    }
    return static_cast<int32_t>(count - 1);
  }
  int32_t GetRefCount() override { return static_cast<int32_t>(refCount_.load(std::memory_order_relaxed)); }
  const char* GetInterfaceName() override { return Impl::kInterfaceName; }
  virtual ~RefCounted() = default;

 private:
  std::atomic<uint32_t> refCount_{1};
};

// An object of the tree: counted, over its block.
template <class Impl, class Ifc>
class ToA2LObject : public RefCounted<Impl, Ifc>, public ToA2LObjectBase2 {
 public:
  explicit ToA2LObject(ToA2LNodeBase* n) : ToA2LObjectBase2(n) {}
};

// A named object of a module: item 0 of its block is the name, item 1 the long
// identifier, and the module that created it resolves its references.
template <class Impl, class Ifc>
class ToA2LNamedObject : public ToA2LObject<Impl, Ifc> {
 public:
  ToA2LNamedObject(ToA2LECU2* module, ToA2LNodeBase* n) : ToA2LObject<Impl, Ifc>(n), module_(module) {}

  const char* GetName() override { return this->Self().Item(0).Text(); }
  const char* GetLongIdentifier() override { return this->Self().Item(1).Text(); }

 protected:
  ToA2LECU2* module_;
};

// Creates an object for the caller (count 1), null on allocation failure.
template <class T, class... Args>
[[nodiscard]] T* NewObject(Args&&... args) {
  return new (std::nothrow) T(static_cast<Args&&>(args)...);
}

// An object of class T over block, null without a block.
template <class T, class... Args>
[[nodiscard]] T* NewObjectOn(BlockHandle block, Args&&... args) {
  return block ? NewObject<T>(block.Get(), static_cast<Args&&>(args)...) : nullptr;
}
