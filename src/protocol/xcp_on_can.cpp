// XCP on CAN, with its CAN_FD block and DAQ_LIST_CAN_ID blocks.
#include "module/factories.h"
#include "api/object_base.h"
#include "objects/readers.h"
#include "varnel/xcp.h"

using namespace readers;

namespace {

// Reads the CAN transport settings of XCP from an XCP_ON_CAN block, its optional CAN_FD block and
// its DAQ_LIST_CAN_ID blocks. CreateXcpOnCan makes the outer object, from which GetCanFd and
// GetDaqListCanId lead to the inner ones. Most settings are the item right after a keyword, while
// a few are fixed items or keywords that count by their presence alone. A search covers only a
// block's direct items, so SAMPLE_POINT, SJW and the other names used in both XCP_ON_CAN and
// CAN_FD never mix.
class ToA2L_CAN_FD final : public ToA2LObject<ToA2L_CAN_FD, IfcA2L_CAN_FD> {
 public:
  static constexpr const char* kInterfaceName = "IA2L_CAN_FD";
  using ToA2LObject::ToA2LObject;

  int32_t GetMaxDlc(uint32_t* value) override { return Read(Self().Value("MAX_DLC"), value, kZeroed.Unsigned()); }
  int32_t GetDataTransferBaudrate(uint32_t* value) override {
    return Read(Self().Value("CAN_FD_DATA_TRANSFER_BAUDRATE"), value, kZeroed.Unsigned());
  }
  int32_t GetSamplePoint(uint8_t* value) override {
    return Read(Self().Value("SAMPLE_POINT"), value, kZeroed.Unsigned());
  }
  int32_t GetBtlCycles(uint8_t* value) override { return Read(Self().Value("BTL_CYCLES"), value, kZeroed.Unsigned()); }
  int32_t GetSjw(uint8_t* value) override { return Read(Self().Value("SJW"), value, kZeroed.Unsigned()); }
  int32_t GetSyncEdge(TA2LSyncEdgeXCPonCAN* value, const char** keyword) override {
    return AsWritten(EnumKind::SyncEdgeXCPonCAN, Self().Value("SYNC_EDGE"), value, keyword);
  }
  // The keyword has no value to read. Only an identifier item counts, so a quoted string or a
  // child block with the same text does not set the flag.
  int32_t IsMaxDlcRequired() override { return Flag(Self().Has("MAX_DLC_REQUIRED")); }
  int32_t GetSecondarySamplePoint(uint8_t* value) override {
    return Read(Self().Value("SECONDARY_SAMPLE_POINT"), value, kZeroed.Unsigned());
  }
  int32_t GetTransceiverDelayCompensation(TA2LTransceiverDelayCompensation* value, const char** keyword) override {
    return AsWritten(EnumKind::TransceiverDelayCompensation, Self().Value("TRANSCEIVER_DELAY_COMPENSATION"), value, keyword);
  }
};

class ToA2L_DAQ_LIST_CAN_ID2 final : public ToA2LObject<ToA2L_DAQ_LIST_CAN_ID2, IfcA2L_DAQ_LIST_CAN_ID> {
 public:
  static constexpr const char* kInterfaceName = "IA2L_DAQ_LIST_CAN_ID";
  using ToA2LObject::ToA2LObject;

  int32_t GetDaqListNumber(uint16_t* number) override { return Read(Self().Item(0), number, kOnSuccess.Unsigned()); }
  int32_t IsVariable() override { return Flag(Self().Has("VARIABLE")); }
  // Independent of IsVariable. In a block with the items 2 FIXED 256, the list number is item 0
  // (2), the identifier is the item after FIXED (256), and IsVariable finds no keyword.
  int32_t GetFixedCanId(uint32_t* canId) override { return Read(Self().Value("FIXED"), canId, kZeroed.Unsigned()); }
};

class ToA2L_XCP_ON_CAN2 final : public ToA2LObject<ToA2L_XCP_ON_CAN2, IfcA2L_XCP_ON_CAN> {
 public:
  static constexpr const char* kInterfaceName = "IA2L_XCP_ON_CAN";
  using ToA2LObject::ToA2LObject;

  // Item 0 by position, so it relies on the version standing first in the block.
  int32_t GetVersion(uint16_t* version) override { return Read(Self().Item(0), version, kOnSuccess.Unsigned()); }
  int32_t GetCanIdBroadcast(uint32_t* canId) override { return Zeroed("CAN_ID_BROADCAST", canId); }
  int32_t GetCanIdMaster(uint32_t* canId) override { return Zeroed("CAN_ID_MASTER", canId); }
  int32_t GetCanIdSlave(uint32_t* canId) override { return Zeroed("CAN_ID_SLAVE", canId); }
  int32_t GetBaudrate(uint32_t* baudrate) override { return Zeroed("BAUDRATE", baudrate); }
  int32_t GetSamplePoint(uint8_t* value) override { return Zeroed("SAMPLE_POINT", value); }
  int32_t GetSampleRate(TXCPonCANSampleRate* value, const char** keyword) override {
    return AsWritten(EnumKind::XCPonCANSampleRate, Self().Value("SAMPLE_RATE"), value, keyword);
  }
  int32_t GetBtlCycles(uint8_t* value) override { return Zeroed("BTL_CYCLES", value); }
  int32_t GetSjw(uint8_t* value) override { return Zeroed("SJW", value); }
  int32_t GetSyncEdge(TA2LSyncEdgeXCPonCAN* value, const char** keyword) override {
    return AsWritten(EnumKind::SyncEdgeXCPonCAN, Self().Value("SYNC_EDGE"), value, keyword);
  }
  int32_t IsMaxDlcRequired() override { return Flag(Self().Has("MAX_DLC_REQUIRED")); }
  int32_t GetMaxBusLoad(uint32_t* value) override { return Zeroed("MAX_BUS_LOAD", value); }
  int32_t IsMeasurementSplitAllowed() override { return Flag(Self().Has("MEASUREMENT_SPLIT_ALLOWED")); }
  uint32_t GetDaqListCanIdCount() override { return Self().CountBlocks("DAQ_LIST_CAN_ID"); }
  // The index is the block's place among the DAQ_LIST_CAN_ID children, not the DAQ list number:
  // with blocks for lists 4 and 7, index 1 gives the one for list 7.
  IfcA2L_DAQ_LIST_CAN_ID* GetDaqListCanId(uint32_t index) override {
    return NewObjectOn<ToA2L_DAQ_LIST_CAN_ID2>(Self().Child("DAQ_LIST_CAN_ID", index));
  }
  // Takes the first CAN_FD block; a second one in the same block is not reached.
  IfcA2L_CAN_FD* GetCanFd() override { return NewObjectOn<ToA2L_CAN_FD>(Self().Child("CAN_FD")); }

 private:
  // Shared by the numeric keyword getters of this class. T follows from the out pointer, so the
  // width of the target selects the Read that is used. If the keyword is repeated, the first one
  // counts.
  template <class T>
  int32_t Zeroed(const char* keyword, T* out) const {
    return Read(Self().Value(keyword), out, kZeroed.Unsigned());
  }
};

}  // namespace

IfcA2L_XCP_ON_CAN* CreateXcpOnCan(ToA2LECU2*, ToA2LNode* block) { return NewObjectOn<ToA2L_XCP_ON_CAN2>(block); }
