// MEMORY_SEGMENT blocks of MOD_PAR.
//
// Items: 0 name, 1 long identifier, 2 program type, 3 memory type,
// 4 attribute, 5 address, 6 size, 7 to 11 the five offsets. An IF_DATA
// ASAP1B_CCP (keywords ADDRESS_MAPPING or ADDR_MAPPING source dest length) or
// IF_DATA XCPplus / XCP (a SEGMENT block with ADDRESS_MAPPING blocks)
// describes its address mappings, read as the module's selected protocol says.
#include "api/object_base.h"
#include "module/ecu.h"
#include "objects/accessors.h"
#include "objects/calibration_objects.h"
#include "objects/xcp_segment_factory.h"
#include "varnel/calibration.h"

using namespace acc;

namespace {

constexpr uint32_t kProtocolCcp = 1;
constexpr uint32_t kProtocolXcp = 2;

class ToA2LMEMORY_SEGMENT2 final : public ToA2LObject<ToA2LMEMORY_SEGMENT2, IfcA2L_MEMORY_SEGMENT> {
 public:
  static constexpr const char* kInterfaceName = "IA2L_MEMORY_SEGMENT";
  ToA2LMEMORY_SEGMENT2(ToA2LECU2* module, ToA2LNode* block)
      : ToA2LObject(block), module_(module), xcp_(IfData(block, "XCP")), xcpPlus_(IfData(block, "XCPplus")) {}

  const char* GetName() override { return ItemText(B(), 0); }
  const char* GetLongIdentifier() override { return ItemText(B(), 1); }
  int32_t GetPrgType(TA2LMSegPrgType* v, const char** k) override {
    return AsWritten(EnumKind::MSegPrgType, Item(B(), 2), v, k);
  }
  int32_t GetMemoryType(TA2LMSegMemType* v, const char** k) override {
    return AsWritten(EnumKind::MSegMemType, Item(B(), 3), v, k);
  }
  int32_t GetAttribute(TA2LMSegAttribute* v, const char** k) override {
    return AsWritten(EnumKind::MSegAttribute, Item(B(), 4), v, k);
  }
  int32_t GetAddress(uint32_t* out) override { return ReadNumberOnSuccess(Item(B(), 5), out); }
  int32_t GetSize(uint32_t* out) override { return ReadNumberOnSuccess(Item(B(), 6), out); }
  int32_t GetOffsets(int32_t offsets[5]) override { return ReadOffsets(B(), 7, offsets); }
  IfcA2L_SEGMENT* GetSegment() override {
    ToA2LNode* segment = XcpSegment();
    return segment ? CreateXcpSegment(module_, segment) : nullptr;
  }
  uint32_t GetAddressMappingCount() override;
  int32_t GetAddressMapping(uint32_t index, TA2LAddrMapping* mapping) override;

 private:
  ToA2LNode* B() const { return Block(); }
  uint32_t Protocol() const { return module_ ? module_->GetProtocol() : kProtocolCcp; }
  // The SEGMENT of IF_DATA XCPplus, else that of IF_DATA XCP.
  ToA2LNode* XcpSegment() const {
    ToA2LNode* segment = Sub(xcpPlus_, "SEGMENT");
    return segment ? segment : Sub(xcp_, "SEGMENT");
  }
  ToA2LNode* Ccp() const { return IfData(B(), "ASAP1B_CCP"); }
  // The CCP keyword that lists the mappings: ADDRESS_MAPPING, or ADDR_MAPPING
  // when there is none.
  static const char* CcpMappingKeyword(const ToA2LNode* ccp) {
    return CountKeywords(ccp, "ADDRESS_MAPPING") ? "ADDRESS_MAPPING" : "ADDR_MAPPING";
  }

  ToA2LECU2* module_;
  ToA2LNode* xcp_;
  ToA2LNode* xcpPlus_;
};

uint32_t ToA2LMEMORY_SEGMENT2::GetAddressMappingCount() {
  switch (Protocol()) {
    case kProtocolCcp: {
      ToA2LNode* ccp = Ccp();
      return CountKeywords(ccp, CcpMappingKeyword(ccp));
    }
    case kProtocolXcp:
      return CountBlocks(XcpSegment(), "ADDRESS_MAPPING");
    default:
      return 0;
  }
}

int32_t ToA2LMEMORY_SEGMENT2::GetAddressMapping(uint32_t index, TA2LAddrMapping* mapping) {
  if (!mapping) return A2L_E_INVALID_ARGUMENT;
  *mapping = TA2LAddrMapping{};
  ToA2LNodeBase* values[3] = {};
  switch (Protocol()) {
    case kProtocolCcp: {
      ToA2LNode* ccp = Ccp();
      if (!ccp || index >= GetAddressMappingCount()) return A2L_E_ABSENT;
      const char* keyword = CcpMappingKeyword(ccp);
      for (uint32_t i = 0; i < 3; ++i) values[i] = Value(ccp, keyword, i + 1, index);
      break;
    }
    case kProtocolXcp: {
      ToA2LNode* block = Sub(XcpSegment(), "ADDRESS_MAPPING", index);
      if (!block) return A2L_E_ABSENT;
      for (uint32_t i = 0; i < 3; ++i) values[i] = Item(block, i);
      break;
    }
    default:
      return A2L_E_ABSENT;
  }
  if (ReadBits(values[0], &mapping->SourceAddress)) mapping->ValidMask |= 1u;
  if (ReadBits(values[1], &mapping->DestinationAddress)) mapping->ValidMask |= 2u;
  if (ReadBits(values[2], &mapping->Length)) mapping->ValidMask |= 4u;
  return Result(mapping->ValidMask == 7u);
}

}  // namespace

IfcA2L_MEMORY_SEGMENT* CreateMemorySegment(ToA2LECU2* module, ToA2LNode* block) {
  return block ? NewObject<ToA2LMEMORY_SEGMENT2>(module, block) : nullptr;
}
