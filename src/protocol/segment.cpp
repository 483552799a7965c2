// The XCP SEGMENT of a memory segment, with its PAGEs and ADDRESS_MAPPINGs.
#include "objects/xcp_segment_factory.h"
#include "api/object_base.h"
#include "objects/readers.h"
#include "varnel/xcp.h"

using namespace readers;

namespace {

// Gives typed access to one SEGMENT block of the syntax tree and to the PAGE, ADDRESS_MAPPING and
// CHECKSUM blocks inside it. CreateXcpSegment puts the segment object on a block, and GetPage and
// GetAddressMapping put further objects on the child blocks they find by name and index. The
// classes declare no fields of their own: a getter looks its item up through Self() when called,
// by fixed position or by the keyword before it. A missing block or item travels on as an empty
// handle.
class ToA2LPAGE2 final : public ToA2LObject<ToA2LPAGE2, IfcA2L_PAGE> {
 public:
  static constexpr const char* kInterfaceName = "IA2L_PAGE";
  using ToA2LObject::ToA2LObject;

  int32_t GetPageNumber(uint8_t* number) override { return Read(Self().Item(0), number, kOnSuccess.Unsigned()); }
  int32_t GetEcuAccess(TXCP_ECU_ACCESS_MODE* value, const char** keyword) override {
    return AsWritten(EnumKind::XcpEcuAccessMode, Self().Item(1), value, keyword);
  }
  int32_t GetXcpReadAccess(TXCP_READ_ACCESS_MODE* value, const char** keyword) override {
    return AsWritten(EnumKind::XcpReadAccessMode, Self().Item(2), value, keyword);
  }
  int32_t GetXcpWriteAccess(TXCP_WRITE_ACCESS_MODE* value, const char** keyword) override {
    return AsWritten(EnumKind::XcpWriteAccessMode, Self().Item(3), value, keyword);
  }
  // Found by keyword, unlike items 0 to 3 above, so its place among the page's items does not
  // matter.
  int32_t GetInitSegment(uint8_t* segment) override {
    return Read(Self().Value("INIT_SEGMENT"), segment, kOnSuccess.Unsigned());
  }
};

class ToA2LADDRESS_MAPPING2 final : public ToA2LObject<ToA2LADDRESS_MAPPING2, IfcA2L_ADDRESS_MAPPING> {
 public:
  static constexpr const char* kInterfaceName = "IA2L_ADDRESS_MAPPING";
  using ToA2LObject::ToA2LObject;

  int32_t GetSourceAddress(uint32_t* address) override { return Read(Self().Item(0), address, kZeroed.Unsigned()); }
  int32_t GetDestinationAddress(uint32_t* address) override { return Read(Self().Item(1), address, kZeroed.Unsigned()); }
  int32_t GetLength(uint32_t* length) override { return Read(Self().Item(2), length, kZeroed.Unsigned()); }
};

class ToA2LSEGMENT2 final : public ToA2LObject<ToA2LSEGMENT2, IfcA2L_SEGMENT> {
 public:
  static constexpr const char* kInterfaceName = "IA2L_SEGMENT";
  using ToA2LObject::ToA2LObject;

  int32_t GetParameters(TA2LSegmentInfo* info) override {
    return ReadRecord(info, Self(), 0x1F, [&](RecordFill& f, BlockHandle b) {
      f.Number(b.Item(0), info->SegmentNumber, 0);
      f.Number(b.Item(1), info->PageCount, 1);
      f.Number(b.Item(2), info->AddressExtension, 2);
      f.Number(b.Item(3), info->CompressionMethod, 3);
      f.Number(b.Item(4), info->EncryptionMethod, 4);
    });
  }
  // Without a CHECKSUM block the item is missing: -1, "Unknown".
  int32_t GetChecksumType(TXCP_CHECKSUM_ENUM* value, const char** keyword) override {
    return AsWritten(EnumKind::XcpChecksum, Checksum().Item(0), value, keyword);
  }
  int32_t GetMaxBlockSize(uint32_t* size) override {
    return Read(Checksum().Value("MAX_BLOCK_SIZE"), size, kZeroed.Unsigned());
  }
  const char* GetExternalFunction() override { return Checksum().Value("EXTERNAL_FUNCTION").Text(); }
  uint32_t GetPageCount() override { return Self().CountBlocks("PAGE"); }
  IfcA2L_PAGE* GetPage(uint32_t index) override { return NewObjectOn<ToA2LPAGE2>(Self().Child("PAGE", index)); }
  uint32_t GetAddressMappingCount() override { return Self().CountBlocks("ADDRESS_MAPPING"); }
  IfcA2L_ADDRESS_MAPPING* GetAddressMapping(uint32_t index) override {
    return NewObjectOn<ToA2LADDRESS_MAPPING2>(Self().Child("ADDRESS_MAPPING", index));
  }
  int32_t GetPgmVerify(uint32_t* value) override { return Read(Self().Value("PGM_VERIFY"), value, kZeroed.Unsigned()); }

 private:
  // Empty without a CHECKSUM block, which lets the getters above chain on it without a test.
  BlockHandle Checksum() const { return Self().Child("CHECKSUM"); }
};

}  // namespace

IfcA2L_SEGMENT* CreateXcpSegment(ToA2LECU2*, ToA2LNode* block) { return NewObjectOn<ToA2LSEGMENT2>(block); }
