// MEMORY_SEGMENT blocks of MOD_PAR.
//
// Items: 0 name, 1 long identifier, 2 program type, 3 memory type,
// 4 attribute, 5 address, 6 size, 7 to 11 the five offsets. An IF_DATA
// ASAP1B_CCP (keywords ADDRESS_MAPPING or ADDR_MAPPING source dest length) or
// IF_DATA XCPplus / XCP (a SEGMENT block with ADDRESS_MAPPING blocks)
// describes its address mappings, read as the module's selected protocol says.
#include "api/object_base.h"
#include "module/ecu.h"
#include "objects/readers.h"
#include "objects/calibration_objects.h"
#include "objects/xcp_segment_factory.h"
#include "varnel/calibration.h"

using namespace readers;

namespace {

class ToA2LMEMORY_SEGMENT2 final : public ToA2LNamedObject<ToA2LMEMORY_SEGMENT2, IfcA2L_MEMORY_SEGMENT> {
 public:
  static constexpr const char* kInterfaceName = "IA2L_MEMORY_SEGMENT";
  ToA2LMEMORY_SEGMENT2(ToA2LECU2* module, BlockHandle block)
      : ToA2LNamedObject(module, block), xcp_(block.IfData("XCP")), xcpPlus_(block.IfData("XCPplus")) {}

  int32_t GetPrgType(TA2LMSegPrgType* v, const char** k) override {
    return AsWritten(EnumKind::MSegPrgType, Self().Item(2), v, k);
  }
  int32_t GetMemoryType(TA2LMSegMemType* v, const char** k) override {
    return AsWritten(EnumKind::MSegMemType, Self().Item(3), v, k);
  }
  int32_t GetAttribute(TA2LMSegAttribute* v, const char** k) override {
    return AsWritten(EnumKind::MSegAttribute, Self().Item(4), v, k);
  }
  int32_t GetAddress(uint32_t* out) override { return Read(Self().Item(5), out, kOnSuccess); }
  int32_t GetSize(uint32_t* out) override { return Read(Self().Item(6), out, kOnSuccess); }
  int32_t GetOffsets(int32_t offsets[5]) override { return ReadOffsets(Self(), 7, offsets); }
  IfcA2L_SEGMENT* GetSegment() override {
    BlockHandle segment = XcpSegment();
    return segment ? CreateXcpSegment(module_, segment) : nullptr;
  }
  uint32_t GetAddressMappingCount() override;
  int32_t GetAddressMapping(uint32_t index, TA2LAddrMapping* mapping) override;

 private:
  Protocol SelectedProtocol() const { return module_ ? module_->GetProtocol() : Protocol::Ccp; }
  // The SEGMENT of IF_DATA XCPplus, else that of IF_DATA XCP.
  BlockHandle XcpSegment() const {
    BlockHandle segment = xcpPlus_.Child("SEGMENT");
    return segment ? segment : xcp_.Child("SEGMENT");
  }
  BlockHandle Ccp() const { return Self().IfData("ASAP1B_CCP"); }
  // The CCP keyword that lists the mappings: ADDRESS_MAPPING, or ADDR_MAPPING
  // when there is none.
  static const char* CcpMappingKeyword(BlockHandle ccp) {
    return ccp.CountKeywords("ADDRESS_MAPPING") ? "ADDRESS_MAPPING" : "ADDR_MAPPING";
  }

  BlockHandle xcp_;
  BlockHandle xcpPlus_;
};

uint32_t ToA2LMEMORY_SEGMENT2::GetAddressMappingCount() {
  switch (SelectedProtocol()) {
    case Protocol::Ccp: {
      BlockHandle ccp = Ccp();
      return ccp.CountKeywords(CcpMappingKeyword(ccp));
    }
    case Protocol::Xcp:
      return XcpSegment().CountBlocks("ADDRESS_MAPPING");
    default:
      return 0;
  }
}

int32_t ToA2LMEMORY_SEGMENT2::GetAddressMapping(uint32_t index, TA2LAddrMapping* mapping) {
  if (!mapping) return A2L_E_INVALID_ARGUMENT;
  *mapping = TA2LAddrMapping{};
  NodeHandle values[3] = {};
  switch (SelectedProtocol()) {
    case Protocol::Ccp: {
      BlockHandle ccp = Ccp();
      if (!ccp || index >= GetAddressMappingCount()) return A2L_E_ABSENT;
      const char* keyword = CcpMappingKeyword(ccp);
      for (uint32_t i = 0; i < 3; ++i) values[i] = ccp.Keyword(keyword, index).Value(i + 1);
      break;
    }
    case Protocol::Xcp: {
      BlockHandle block = XcpSegment().Child("ADDRESS_MAPPING", index);
      if (!block) return A2L_E_ABSENT;
      for (uint32_t i = 0; i < 3; ++i) values[i] = block.Item(i);
      break;
    }
    default:
      return A2L_E_ABSENT;
  }
  if (TryRead(values[0], &mapping->SourceAddress)) mapping->ValidMask |= 1u;
  if (TryRead(values[1], &mapping->DestinationAddress)) mapping->ValidMask |= 2u;
  if (TryRead(values[2], &mapping->Length)) mapping->ValidMask |= 4u;
  return Result(mapping->ValidMask == 7u);
}

}  // namespace

IfcA2L_MEMORY_SEGMENT* CreateMemorySegment(ToA2LECU2* module, ToA2LNode* block) {
  return block ? NewObject<ToA2LMEMORY_SEGMENT2>(module, block) : nullptr;
}
