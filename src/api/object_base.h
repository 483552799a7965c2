// What every object handed to a host shares: the block it stands for, its
// reference count, and the four IfcA2L_Base slots.
#pragma once

#include <cstdint>
#include <new>

#include "syntax/block_handle.h"
#include "syntax/node.h"
#include "syntax/root.h"

class ToA2LDatabase2;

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
  uint32_t refCount = 1;
};

// Implements the IfcA2L_Base slots for an implementation class Impl of
// interface Ifc; Impl provides `static constexpr const char* kInterfaceName`.
// The virtual destructor follows the last interface slot.
template <class Impl, class Ifc>
class ToA2LObject : public Ifc, public ToA2LObjectBase2 {
 public:
  explicit ToA2LObject(ToA2LNodeBase* n) : ToA2LObjectBase2(n) {}
  int32_t AddRef() override { return static_cast<int32_t>(++refCount); }
  int32_t Release() override {
    if (refCount == 0) return 0;  // already released: never destroy twice
    if (--refCount == 0) {
      delete this;
      return 0;
    }
    return static_cast<int32_t>(refCount);
  }
  int32_t GetRefCount() override { return static_cast<int32_t>(refCount); }
  const char* GetInterfaceName() override { return Impl::kInterfaceName; }
  virtual ~ToA2LObject() = default;
};

// Creates an object for the caller (count 1), null on allocation failure.
template <class T, class... Args>
T* NewObject(Args&&... args) {
  return new (std::nothrow) T(static_cast<Args&&>(args)...);
}

// An object of class T over block, null without a block.
template <class T, class... Args>
T* NewObjectOn(BlockHandle block, Args&&... args) {
  return block ? NewObject<T>(block.Get(), static_cast<Args&&>(args)...) : nullptr;
}
