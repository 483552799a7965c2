// The XCP SEGMENT of a memory segment, with its PAGEs and ADDRESS_MAPPINGs.
#include "objects/xcp_segment_factory.h"
#include "protocol/protocol_object.h"
#include "varnel/xcp.h"

using namespace proto;

namespace {

class ToA2LPAGE2 final : public ToA2LObject<ToA2LPAGE2, IfcA2L_PAGE> {
 public:
  static constexpr const char* kInterfaceName = "IA2L_PAGE";
  using ToA2LObject::ToA2LObject;

  int32_t GetPageNumber(uint8_t* number) override { return UnsignedOnSuccess(Item(Block(), 0), number); }
  int32_t GetEcuAccess(TXCP_ECU_ACCESS_MODE* value, const char** keyword) override {
    return EnumAsWritten(EnumKind::XcpEcuAccessMode, Item(Block(), 1), value, keyword);
  }
  int32_t GetXcpReadAccess(TXCP_READ_ACCESS_MODE* value, const char** keyword) override {
    return EnumAsWritten(EnumKind::XcpReadAccessMode, Item(Block(), 2), value, keyword);
  }
  int32_t GetXcpWriteAccess(TXCP_WRITE_ACCESS_MODE* value, const char** keyword) override {
    return EnumAsWritten(EnumKind::XcpWriteAccessMode, Item(Block(), 3), value, keyword);
  }
  int32_t GetInitSegment(uint8_t* segment) override {
    return UnsignedOnSuccess(AfterKeyword(Block(), "INIT_SEGMENT"), segment);
  }
};

class ToA2LADDRESS_MAPPING2 final : public ToA2LObject<ToA2LADDRESS_MAPPING2, IfcA2L_ADDRESS_MAPPING> {
 public:
  static constexpr const char* kInterfaceName = "IA2L_ADDRESS_MAPPING";
  using ToA2LObject::ToA2LObject;

  int32_t GetSourceAddress(uint32_t* address) override { return UnsignedZeroed(Item(Block(), 0), address); }
  int32_t GetDestinationAddress(uint32_t* address) override { return UnsignedZeroed(Item(Block(), 1), address); }
  int32_t GetLength(uint32_t* length) override { return UnsignedZeroed(Item(Block(), 2), length); }
};

class ToA2LSEGMENT2 final : public ToA2LObject<ToA2LSEGMENT2, IfcA2L_SEGMENT> {
 public:
  static constexpr const char* kInterfaceName = "IA2L_SEGMENT";
  using ToA2LObject::ToA2LObject;

  int32_t GetParameters(TA2LSegmentInfo* info) override {
    if (!ClearRecord(info)) return A2L_E_INVALID_ARGUMENT;
    ToA2LNode* b = Block();
    if (!b) return A2L_E_ABSENT;
    RecordFill f(info->ValidMask);
    f.Number(Item(b, 0), info->SegmentNumber, 0);
    f.Number(Item(b, 1), info->PageCount, 1);
    f.Number(Item(b, 2), info->AddressExtension, 2);
    f.Number(Item(b, 3), info->CompressionMethod, 3);
    f.Number(Item(b, 4), info->EncryptionMethod, 4);
    return f.Result(0x1F);
  }
  // Without a CHECKSUM block the item is missing: -1, "Unknown".
  int32_t GetChecksumType(TXCP_CHECKSUM_ENUM* value, const char** keyword) override {
    return EnumAsWritten(EnumKind::XcpChecksum, Item(Checksum(), 0), value, keyword);
  }
  int32_t GetMaxBlockSize(uint32_t* size) override {
    return UnsignedZeroed(AfterKeyword(Checksum(), "MAX_BLOCK_SIZE"), size);
  }
  const char* GetExternalFunction() override { return Text(AfterKeyword(Checksum(), "EXTERNAL_FUNCTION")); }
  uint32_t GetPageCount() override { return CountBlocks(Block(), "PAGE"); }
  IfcA2L_PAGE* GetPage(uint32_t index) override { return NewOn<ToA2LPAGE2>(Sub(Block(), "PAGE", index)); }
  uint32_t GetAddressMappingCount() override { return CountBlocks(Block(), "ADDRESS_MAPPING"); }
  IfcA2L_ADDRESS_MAPPING* GetAddressMapping(uint32_t index) override {
    return NewOn<ToA2LADDRESS_MAPPING2>(Sub(Block(), "ADDRESS_MAPPING", index));
  }
  int32_t GetPgmVerify(uint32_t* value) override { return UnsignedZeroed(AfterKeyword(Block(), "PGM_VERIFY"), value); }

 private:
  ToA2LNode* Checksum() const { return Sub(Block(), "CHECKSUM"); }
};

}  // namespace

IfcA2L_SEGMENT* CreateXcpSegment(ToA2LECU2*, ToA2LNode* block) { return NewOn<ToA2LSEGMENT2>(block); }
