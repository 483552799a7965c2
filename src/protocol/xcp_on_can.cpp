// XCP on CAN, with its CAN_FD block and DAQ_LIST_CAN_ID blocks.
#include "module/factories.h"
#include "protocol/protocol_object.h"
#include "varnel/xcp.h"

using namespace proto;

namespace {

class ToA2L_CAN_FD final : public ToA2LObject<ToA2L_CAN_FD, IfcA2L_CAN_FD> {
 public:
  static constexpr const char* kInterfaceName = "IA2L_CAN_FD";
  using ToA2LObject::ToA2LObject;

  int32_t GetMaxDlc(uint32_t* value) override { return UnsignedZeroed(AfterKeyword(Block(), "MAX_DLC"), value); }
  int32_t GetDataTransferBaudrate(uint32_t* value) override {
    return UnsignedZeroed(AfterKeyword(Block(), "CAN_FD_DATA_TRANSFER_BAUDRATE"), value);
  }
  int32_t GetSamplePoint(uint8_t* value) override {
    return UnsignedZeroed(AfterKeyword(Block(), "SAMPLE_POINT"), value);
  }
  int32_t GetBtlCycles(uint8_t* value) override { return UnsignedZeroed(AfterKeyword(Block(), "BTL_CYCLES"), value); }
  int32_t GetSjw(uint8_t* value) override { return UnsignedZeroed(AfterKeyword(Block(), "SJW"), value); }
  int32_t GetSyncEdge(TA2LSyncEdgeXCPonCAN* value, const char** keyword) override {
    return EnumAsWritten(EnumKind::SyncEdgeXCPonCAN, AfterKeyword(Block(), "SYNC_EDGE"), value, keyword);
  }
  int32_t IsMaxDlcRequired() override { return Flag(Block(), "MAX_DLC_REQUIRED"); }
  int32_t GetSecondarySamplePoint(uint8_t* value) override {
    return UnsignedZeroed(AfterKeyword(Block(), "SECONDARY_SAMPLE_POINT"), value);
  }
  int32_t GetTransceiverDelayCompensation(TA2LTransceiverDelayCompensation* value, const char** keyword) override {
    return EnumAsWritten(EnumKind::TransceiverDelayCompensation,
                         AfterKeyword(Block(), "TRANSCEIVER_DELAY_COMPENSATION"), value, keyword);
  }
};

class ToA2L_DAQ_LIST_CAN_ID2 final : public ToA2LObject<ToA2L_DAQ_LIST_CAN_ID2, IfcA2L_DAQ_LIST_CAN_ID> {
 public:
  static constexpr const char* kInterfaceName = "IA2L_DAQ_LIST_CAN_ID";
  using ToA2LObject::ToA2LObject;

  int32_t GetDaqListNumber(uint16_t* number) override { return UnsignedOnSuccess(Item(Block(), 0), number); }
  int32_t IsVariable() override { return Flag(Block(), "VARIABLE"); }
  int32_t GetFixedCanId(uint32_t* canId) override { return UnsignedZeroed(AfterKeyword(Block(), "FIXED"), canId); }
};

class ToA2L_XCP_ON_CAN2 final : public ToA2LObject<ToA2L_XCP_ON_CAN2, IfcA2L_XCP_ON_CAN> {
 public:
  static constexpr const char* kInterfaceName = "IA2L_XCP_ON_CAN";
  using ToA2LObject::ToA2LObject;

  int32_t GetVersion(uint16_t* version) override { return UnsignedOnSuccess(Item(Block(), 0), version); }
  int32_t GetCanIdBroadcast(uint32_t* canId) override { return Zeroed("CAN_ID_BROADCAST", canId); }
  int32_t GetCanIdMaster(uint32_t* canId) override { return Zeroed("CAN_ID_MASTER", canId); }
  int32_t GetCanIdSlave(uint32_t* canId) override { return Zeroed("CAN_ID_SLAVE", canId); }
  int32_t GetBaudrate(uint32_t* baudrate) override { return Zeroed("BAUDRATE", baudrate); }
  int32_t GetSamplePoint(uint8_t* value) override { return Zeroed("SAMPLE_POINT", value); }
  int32_t GetSampleRate(TXCPonCANSampleRate* value, const char** keyword) override {
    return EnumAsWritten(EnumKind::XCPonCANSampleRate, AfterKeyword(Block(), "SAMPLE_RATE"), value, keyword);
  }
  int32_t GetBtlCycles(uint8_t* value) override { return Zeroed("BTL_CYCLES", value); }
  int32_t GetSjw(uint8_t* value) override { return Zeroed("SJW", value); }
  int32_t GetSyncEdge(TA2LSyncEdgeXCPonCAN* value, const char** keyword) override {
    return EnumAsWritten(EnumKind::SyncEdgeXCPonCAN, AfterKeyword(Block(), "SYNC_EDGE"), value, keyword);
  }
  int32_t IsMaxDlcRequired() override { return Flag(Block(), "MAX_DLC_REQUIRED"); }
  int32_t GetMaxBusLoad(uint32_t* value) override { return Zeroed("MAX_BUS_LOAD", value); }
  int32_t IsMeasurementSplitAllowed() override { return Flag(Block(), "MEASUREMENT_SPLIT_ALLOWED"); }
  uint32_t GetDaqListCanIdCount() override { return CountBlocks(Block(), "DAQ_LIST_CAN_ID"); }
  IfcA2L_DAQ_LIST_CAN_ID* GetDaqListCanId(uint32_t index) override {
    return NewOn<ToA2L_DAQ_LIST_CAN_ID2>(Sub(Block(), "DAQ_LIST_CAN_ID", index));
  }
  IfcA2L_CAN_FD* GetCanFd() override { return NewOn<ToA2L_CAN_FD>(Sub(Block(), "CAN_FD")); }

 private:
  template <class T>
  int32_t Zeroed(const char* keyword, T* out) const {
    return UnsignedZeroed(AfterKeyword(Block(), keyword), out);
  }
};

}  // namespace

IfcA2L_XCP_ON_CAN* CreateXcpOnCan(ToA2LECU2*, ToA2LNode* block) { return NewOn<ToA2L_XCP_ON_CAN2>(block); }
