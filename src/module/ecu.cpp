/*
 * Answers queries about one module block of a parsed A2L tree. Construction builds a name index in
 * a single pass and keeps the interface, parameter and variant blocks met on the way; the getters
 * find a block through these and hand it to a factory that makes the interface object. XCP lookups
 * also depend on the transport and the instance name held here, so both are to be set before XCP
 * blocks are requested. Common module values are looked up in the tree on each call.
 */
#include "module/ecu.h"

#include <cstring>
#include <new>

#include "api/database.h"
#include "module/enumerators.h"
#include "module/factories.h"
#include "objects/enum_names.h"
#include "objects/readers.h"

using namespace readers;

// --- construction ------------------------------------------------------------

ToA2LECU2::ToA2LECU2(ToA2LNode* block) : ToA2LObject(block) {
  // Set before the early return, because the destructor and the transport layer lookup use
  // instance_ even when there is no block. Capacity 1 has room for the terminator alone.
  instance_ = emptyInstance_;
  instanceCapacity_ = 1;
  if (!block) return;
  // The index's pass over the children also finds the first IF_DATA of each
  // kind, MOD_PAR and VARIANT_CODING: the blocks of FindNamedBlock / FindBlock.
  ToA2LNameIndex::ModuleBlocks found;
  nameIndex_.Build(block, &found);
  ccpIfData_ = found.ccpIfData;
  xcpIfData_ = found.xcpIfData;
  xcpPlusIfData_ = found.xcpPlusIfData;
  modPar_ = found.modPar;
  variantCoding_ = found.variantCoding;
  tpBlob_ = ccpIfData_.Child("TP_BLOB");
}

ToA2LECU2::~ToA2LECU2() {
  if (instance_ != emptyInstance_) delete[] instance_;
}

BlockHandle ToA2LECU2::ModCommon() const { return Self().Child("MOD_COMMON"); }

bool ToA2LECU2::HasVariantCoding(const char* name) const {
  return name && BlockHandle(variantCoding_).Named("VAR_CHARACTERISTIC", name);
}

// --- rules T and P -------------------------------------------------------------

ToA2LNode* ToA2LECU2::FindTransportLayerBlock(const char* keyword) const {
  // XCPplus takes precedence over plain XCP. When the index has blocks for the keyword, the one
  // matching instance_ is wanted, and a miss goes straight on to the plain XCP block: with
  // instance "ETH2" and only "ETH1" indexed, the XCPplus block is not used in its place. Only a
  // keyword without indexed blocks is looked up directly in the XCPplus IF_DATA.
  if (xcpPlusIfData_) {
    const ToA2LNameIndex::Entry* e = nameIndex_.GetEntry(keyword);
    if (e && e->Count() > 0) {
      if (ToA2LNode* b = nameIndex_.Search(*e, instance_, std::strlen(instance_))) return b;
    } else if (ToA2LNode* b = xcpPlusIfData_->Block(keyword)) {
      return b;
    }
  }
  return xcpIfData_ ? xcpIfData_->Block(keyword) : nullptr;
}

// Searches from the specific to the general: inside the block of the selected transport, then
// directly in the XCPplus IF_DATA, then in the plain XCP one. Settings made for one transport thus
// override the shared ones.
ToA2LNode* ToA2LECU2::FindProtocolBlock(const char* keyword) const {
  const char* layer = transport_ == Transport::Udp   ? "XCP_ON_UDP_IP"
                      : transport_ == Transport::Tcp ? "XCP_ON_TCP_IP"
                                                     : "XCP_ON_CAN";
  if (ToA2LNode* t = FindTransportLayerBlock(layer))
    if (ToA2LNode* b = t->Block(keyword)) return b;
  if (xcpPlusIfData_)
    if (ToA2LNode* b = xcpPlusIfData_->Block(keyword)) return b;
  return xcpIfData_ ? xcpIfData_->Block(keyword) : nullptr;
}

void ToA2LECU2::SetProtocol(const char* text) {
  protocol_ = text && std::strncmp(text, "XCP", 3) == 0 ? Protocol::Xcp : Protocol::Ccp;
  // Reset first, so that no earlier choice survives: "XCP:UDP" selects UDP, while "XCP", "XCP:USB"
  // and "CCP:UDP" all end up with CAN. Null text means CCP.
  transport_ = Transport::Can;
  const char* colon = text && protocol_ == Protocol::Xcp ? std::strchr(text, ':') : nullptr;
  if (colon) {
    if (std::strncmp(colon + 1, "UDP", 3) == 0)
      transport_ = Transport::Udp;
    else if (std::strncmp(colon + 1, "TCP", 3) == 0)
      transport_ = Transport::Tcp;
  }
}

const char* ToA2LECU2::SetTransportLayerInstance(const char* text) {
  if (!text) text = "";
  size_t need = std::strlen(text) + 1;
  // The buffer only grows: "ETH1" needs 5 bytes and replaces the initial one, and a later "CAN"
  // reuses those 5. Growing invalidates pointers returned earlier.
  if (need > instanceCapacity_) {
    if (need > UINT32_MAX) return nullptr;
    char* bigger = new (std::nothrow) char[need];
    if (!bigger) return nullptr;  // the old value stays
    if (instance_ != emptyInstance_) delete[] instance_;
    instance_ = bigger;
    instanceCapacity_ = static_cast<uint32_t>(need);
  }
  // The text may lie in instance_ itself, as when a caller passes back the returned pointer, so
  // the ranges can overlap. Such text always fits the present capacity and never reaches the
  // delete above.
  std::memmove(instance_, text, need);
  return instance_;
}

// --- names and factories -------------------------------------------------------

const char* ToA2LECU2::GetName() { return Self().Item(0).Text(); }
const char* ToA2LECU2::GetLongIdentifier() { return Self().Item(1).Text(); }

IfcA2L_ObjectEnumerator2* ToA2LECU2::CreateEnumerator(const char* keyword) {
  if (!keyword) return nullptr;
  if (const ToA2LNameIndex::Entry* e = nameIndex_.GetEntry(keyword)) {
    // Without a database, measurement arrays count as enabled.
    const ToA2LDatabase2* db = Database();
    bool arrays = db ? db->UseMeasurementArrays() : true;
    if (arrays && std::strcmp(keyword, "MEASUREMENT") == 0) return NewObject<ToKEnum_MEAS>(&nameIndex_, e);
    // null without memory: an empty enumerator
    return NewObject<ToKEnum_MEAS_Base>(e, nameIndex_.SortedNames(*e));
  }
  if (std::strcmp(keyword, "DEFINED_PAGES") == 0) return NewObject<ToKEnum_DEFINED_PAGES>(Block());
  return NewObject<ToKEnum_Other>(Block(), keyword);
}

// The lookup yields an element number along with the block, and the factory needs both, so this
// getter does not go through CreateOn.
IfcA2L_MEASUREMENT* ToA2LECU2::GetMeasurement(const char* name) {
  uint32_t element = 0;
  ToA2LNode* b = nameIndex_.FindMeasurement(name, &element);
  return b ? CreateMeasurement(this, b, element) : nullptr;
}

IfcA2L_COMPU_METHOD* ToA2LECU2::GetCompuMethod(const char* name) {
  if (!name) return nullptr;
  // Tested ahead of the index: this reserved name gives the identity conversion even if the module
  // holds a block so named.
  if (std::strcmp(name, "NO_COMPU_METHOD") == 0) return CreateIdentityCompuMethod(this);
  return CreateOn(this, FindIndexed("COMPU_METHOD", name), CreateCompuMethod);
}

// clang-format off
IfcA2L_CHARACTERISTIC* ToA2LECU2::GetCharacteristic(const char* n) { return CreateOn(this, FindIndexed("CHARACTERISTIC", n), CreateCharacteristic); }
// In these getters the keyword and the factory must belong together, since the factory interprets
// whatever block the keyword finds.
IfcA2L_RECORD_LAYOUT* ToA2LECU2::GetRecordLayout(const char* n) { return CreateOn(this, FindIndexed("RECORD_LAYOUT", n), CreateRecordLayout); }
IfcA2L_GROUP* ToA2LECU2::GetGroup(const char* n) { return CreateOn(this, FindIndexed("GROUP", n), CreateGroup); }
IfcA2L_FUNCTION* ToA2LECU2::GetFunction(const char* n) { return CreateOn(this, FindIndexed("FUNCTION", n), CreateFunction); }
IfcA2L_COMPU_TAB* ToA2LECU2::GetCompuTab(const char* n) { return CreateOn(this, FindIndexed("COMPU_TAB", n), CreateCompuTab); }
IfcA2L_COMPU_VTAB* ToA2LECU2::GetCompuVtab(const char* n) { return CreateOn(this, FindIndexed("COMPU_VTAB", n), CreateCompuVtab); }
IfcA2L_COMPU_VTAB_RANGE* ToA2LECU2::GetCompuVtabRange(const char* n) { return CreateOn(this, FindIndexed("COMPU_VTAB_RANGE", n), CreateCompuVtabRange); }
IfcA2L_AXIS_PTS* ToA2LECU2::GetAxisPts(const char* n) { return CreateOn(this, FindIndexed("AXIS_PTS", n), CreateAxisPts); }
IfcA2L_MOD_PAR* ToA2LECU2::GetModPar() { return CreateOn(this, modPar_, CreateModPar); }

IfcA2L_XCP_ON_SxI* ToA2LECU2::GetXcpOnSxI() { return CreateOn(this, FindTransportLayerBlock("XCP_ON_SxI"), CreateXcpOnSxI); }
IfcA2L_XCP_ON_CAN* ToA2LECU2::GetXcpOnCan() { return CreateOn(this, FindTransportLayerBlock("XCP_ON_CAN"), CreateXcpOnCan); }
IfcA2L_XCP_ON_TCP_IP* ToA2LECU2::GetXcpOnTcpIp() { return CreateOn(this, FindTransportLayerBlock("XCP_ON_TCP_IP"), CreateXcpOnTcpIp); }
IfcA2L_XCP_ON_UDP_IP* ToA2LECU2::GetXcpOnUdpIp() { return CreateOn(this, FindTransportLayerBlock("XCP_ON_UDP_IP"), CreateXcpOnUdpIp); }
// These four follow the selected transport as well as the instance name, whereas the XCP_ON
// getters above name their transport themselves.
IfcA2L_PROTOCOL_LAYER* ToA2LECU2::GetProtocolLayer() { return CreateOn(this, FindProtocolBlock("PROTOCOL_LAYER"), CreateProtocolLayer); }
IfcA2L_DAQ* ToA2LECU2::GetDaq() { return CreateOn(this, FindProtocolBlock("DAQ"), CreateDaq); }
IfcA2L_PAG* ToA2LECU2::GetPag() { return CreateOn(this, FindProtocolBlock("PAG"), CreatePag); }
IfcA2L_PGM* ToA2LECU2::GetPgm() { return CreateOn(this, FindProtocolBlock("PGM"), CreatePgm); }

// --- MOD_COMMON -----------------------------------------------------------------

int32_t ToA2LECU2::GetByteOrder(TA2LByteOrder* v, const char** t) { return AsWritten(EnumKind::ByteOrder, ModCommon().Value("BYTE_ORDER"), v, t); }
int32_t ToA2LECU2::GetDeposit(TA2LDepositMode* v, const char** t) { return AsWritten(EnumKind::DepositMode, ModCommon().Value("DEPOSIT"), v, t); }
const char* ToA2LECU2::GetModCommonComment() { return ModCommon().Item(0).Text(); }
// clang-format on

int32_t ToA2LECU2::GetAlignment(uint32_t datatype, int16_t* alignment) {
  struct Rule {
    const char* keyword;
    int16_t fallback;
  };
  // Indexed by datatype, so the order of the rows matters. Datatype 7 reads ALIGNMENT_FLOAT64_IEEE
  // and gives 8 when that cannot be read.
  static const Rule kRules[10] = {
      {"ALIGNMENT_BYTE", 1},         {"ALIGNMENT_BYTE", 1},         {"ALIGNMENT_WORD", 2},
      {"ALIGNMENT_WORD", 2},         {"ALIGNMENT_LONG", 4},         {"ALIGNMENT_LONG", 4},
      {"ALIGNMENT_FLOAT32_IEEE", 4}, {"ALIGNMENT_FLOAT64_IEEE", 8}, {"ALIGNMENT_INT64", 8},
      {"ALIGNMENT_INT64", 8},
  };
  // Written before the range check, so datatype 10 returns the error with an alignment of 1. A
  // null pointer is accepted and leaves just the check of the datatype.
  if (alignment) *alignment = 1;
  if (datatype > 9) return A2L_E_INVALID_ARGUMENT;
  if (alignment && !TryRead(ModCommon().Value(kRules[datatype].keyword), alignment, Sign::Unsigned))
    *alignment = kRules[datatype].fallback;
  return A2L_OK;
}
