// The module object: one MODULE block, the factory of every object of the
// module and the keeper of the XCP protocol and transport-layer selection.
//
// At construction it finds its IF_DATA blocks (ASAP1B_CCP with its TP_BLOB,
// XCP, XCPplus), MOD_PAR and VARIANT_CODING, and builds the name index; every
// accessor reads the tree again.
#pragma once

#include <cstdint>

#include "api/object_base.h"
#include "module/name_index.h"
#include "syntax/block_handle.h"
#include "varnel/module.h"

class ToA2LDatabase2;

// The protocol a module's objects follow (SetProtocol: "CCP", "XCP", "XCP:UDP", ...).
enum class Protocol : uint8_t { Ccp = 1, Xcp = 2 };
// The XCP transport layer of the protocol-level objects.
enum class Transport : uint8_t { Can = 1, Udp = 2, Tcp = 3 };

class ToA2LECU2 final : public ToA2LObject<ToA2LECU2, IfcA2L_ECU> {
 public:
  static constexpr const char* kInterfaceName = "IA2L_ECU";

  // block: the MODULE block (may be null: an object without data).
  explicit ToA2LECU2(ToA2LNode* block);
  ~ToA2LECU2() override;

  // --- for the objects of the module ---------------------------------------
  // Name index lookup; null for a null name or an unknown one.
  ToA2LNode* FindIndexed(const char* keyword, const char* name) const { return nameIndex_.Find(keyword, name); }
  // A MEASUREMENT or an element NAME[i] of an array (elementIndex i, else 0).
  ToA2LNode* FindMeasurement(const char* name, uint32_t* elementIndex) const {
    return nameIndex_.FindMeasurement(name, elementIndex);
  }
  const ToA2LNameIndex& NameIndex() const { return nameIndex_; }
  ToA2LNameIndex& NameIndex() { return nameIndex_; }
  [[nodiscard]] Protocol GetProtocol() const { return protocol_; }
  [[nodiscard]] Transport GetTransport() const { return transport_; }
  // VARIANT_CODING has a VAR_CHARACTERISTIC named name.
  bool HasVariantCoding(const char* name) const;
  // The block of a transport-layer object (XCP_ON_CAN, XCP_ON_UDP_IP,
  // XCP_ON_TCP_IP, XCP_ON_SxI): from IF_DATA XCPplus by the selected
  // transport-layer instance, else from IF_DATA XCP.
  ToA2LNode* FindTransportLayerBlock(const char* keyword) const;
  // The block of a protocol-level object (PROTOCOL_LAYER, DAQ, PAG, PGM): in
  // the selected transport layer, else in IF_DATA XCPplus, else in XCP.
  ToA2LNode* FindProtocolBlock(const char* keyword) const;

  ToA2LNode* ModuleBlock() const { return Block(); }
  ToA2LNode* CcpIfData() const { return ccpIfData_; }
  ToA2LNode* TpBlob() const { return tpBlob_; }
  ToA2LNode* XcpIfData() const { return xcpIfData_; }
  ToA2LNode* XcpPlusIfData() const { return xcpPlusIfData_; }
  ToA2LNode* ModPar() const { return modPar_; }
  ToA2LNode* VariantCoding() const { return variantCoding_; }
  // The first MOD_COMMON block of the module (empty without one).
  BlockHandle ModCommon() const;
  // The database owning the module's tree (its reader settings), or null.
  ToA2LDatabase2* Database() const { return GetOwningDatabase(); }

  // --- IfcA2L_ECU -------------------------------------------------------------
  const char* GetName() override;
  const char* GetLongIdentifier() override;
  IfcA2L_ObjectEnumerator2* CreateEnumerator(const char* keyword) override;
  IfcA2L_MEASUREMENT* GetMeasurement(const char* name) override;
  IfcA2L_CHARACTERISTIC* GetCharacteristic(const char* name) override;
  IfcA2L_RECORD_LAYOUT* GetRecordLayout(const char* name) override;
  IfcA2L_GROUP* GetGroup(const char* name) override;
  IfcA2L_FUNCTION* GetFunction(const char* name) override;
  IfcA2L_COMPU_METHOD* GetCompuMethod(const char* name) override;
  IfcA2L_COMPU_TAB* GetCompuTab(const char* name) override;
  IfcA2L_COMPU_VTAB* GetCompuVtab(const char* name) override;
  IfcA2L_COMPU_VTAB_RANGE* GetCompuVtabRange(const char* name) override;
  IfcA2L_AXIS_PTS* GetAxisPts(const char* name) override;
  IfcA2L_MOD_PAR* GetModPar() override;
  IfcA2L_XCP_ON_SxI* GetXcpOnSxI() override;
  IfcA2L_XCP_ON_CAN* GetXcpOnCan() override;
  IfcA2L_XCP_ON_TCP_IP* GetXcpOnTcpIp() override;
  IfcA2L_XCP_ON_UDP_IP* GetXcpOnUdpIp() override;
  void* Reserved1() override { return nullptr; }
  IfcA2L_PROTOCOL_LAYER* GetProtocolLayer() override;
  IfcA2L_DAQ* GetDaq() override;
  IfcA2L_PAG* GetPag() override;
  IfcA2L_PGM* GetPgm() override;
  int32_t GetByteOrder(TA2LByteOrder* value, const char** text) override;
  int32_t GetDeposit(TA2LDepositMode* value, const char** text) override;
  const char* GetModCommonComment() override;
  int32_t GetAlignment(uint32_t datatype, int16_t* alignment) override;
  int32_t GetSeedKey(const char** calibration, const char** measurement, const char** programming) override;
  int32_t GetChecksum(const char** text) override;
  int32_t GetCcpVersion(int32_t* major, int32_t* minor) override;
  int32_t GetBaudrate(uint32_t* baudrate) override;
  int32_t GetSamplePoint(uint8_t* value) override;
  int32_t GetSampleRate(uint8_t* value) override;
  int32_t GetBtlCycles(uint8_t* value) override;
  int32_t GetSjw(uint8_t* value) override;
  int32_t GetSyncEdge(TA2LSyncEdgeCCP* value, const char** text) override;
  int32_t IsBytesOnly() override;
  int32_t IsResumeSupported() override;
  int32_t IsStoreSupported() override;
  int32_t GetCanIds(uint32_t* cro, uint32_t* dto) override;
  int32_t GetStationAddress(int16_t* address) override;
  int32_t GetOptionalCommand(uint32_t occurrence, int16_t* command) override;
  int32_t GetStationByteOrder(TA2LByteOrder* value, const char** text) override;
  uint32_t GetRasterCount() override;
  IfcA2L_RASTER* GetRaster(uint32_t index) override;
  uint32_t GetSourceCount() override;
  IfcA2L_SOURCE* GetSource(uint32_t index) override;
  // The first SOURCE with that DAQ list number, the first RASTER with that
  // event channel; each search gives up at the first entry without a
  // readable one.
  IfcA2L_SOURCE* GetSourceByDaqList(uint16_t daqListNumber) override;
  IfcA2L_RASTER* GetRasterByEventChannel(uint8_t channel);
  uint32_t GetDefinedPagesCount() override;
  int32_t GetDefinedPage(uint32_t index, DefinedPageInfo* info) override;
  void SetProtocol(const char* protocol) override;
  const char* SetTransportLayerInstance(const char* instance) override;
  const char* GetTransportLayerInstance() override { return instance_; }

 private:
  BlockHandle tpBlob_;
  BlockHandle ccpIfData_;
  ToA2LNode* xcpIfData_ = nullptr;
  ToA2LNode* xcpPlusIfData_ = nullptr;
  ToA2LNode* modPar_ = nullptr;
  ToA2LNode* variantCoding_ = nullptr;
  ToA2LNameIndex nameIndex_;
  Protocol protocol_ = Protocol::Ccp;
  Transport transport_ = Transport::Can;
  // The selected transport-layer instance: a module-owned copy.
  char* instance_ = nullptr;
  uint32_t instanceCapacity_ = 0;
  char emptyInstance_[1] = {0};  // the initial value, when no buffer is held
};
