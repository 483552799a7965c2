// MEMORY_LAYOUT blocks of MOD_PAR: items 0 program type, 1 address, 2 size,
// 3 to 7 the five offsets.
#include "api/object_base.h"
#include "objects/readers.h"
#include "objects/calibration_objects.h"
#include "varnel/calibration.h"

using namespace readers;

namespace {

// Reads one block by fixed item positions, again on each call, and needs no module.
class ToA2LMEMORY_LAYOUT2 final : public ToA2LObject<ToA2LMEMORY_LAYOUT2, IfcA2L_MEMORY_LAYOUT> {
 public:
  static constexpr const char* kInterfaceName = "IA2L_MEMORY_LAYOUT";
  explicit ToA2LMEMORY_LAYOUT2(BlockHandle block) : ToA2LObject(block) {}

  int32_t GetPrgType(TA2LPrgType* v, const char** k) override {
    return AsWritten(EnumKind::PrgType, Self().Item(0), v, k);
  }
  // On failure the output keeps the caller's value, unlike the offsets, which are zeroed first.
  int32_t GetAddress(uint32_t* out) override { return Read(Self().Item(1), out, kOnSuccess); }
  int32_t GetSize(uint32_t* out) override { return Read(Self().Item(2), out, kOnSuccess); }
  // Reading stops at the first bad item: if item 5 fails, offsets[0] and [1] are set and [2] to
  // [4] stay 0.
  int32_t GetOffsets(int32_t offsets[5]) override { return ReadOffsets(Self(), 3, offsets); }
};

}  // namespace

IfcA2L_MEMORY_LAYOUT* CreateMemoryLayout(ToA2LNode* block) {
  return block ? NewObject<ToA2LMEMORY_LAYOUT2>(block) : nullptr;
}
