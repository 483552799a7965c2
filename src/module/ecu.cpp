#include "module/ecu.h"

#include <cstring>
#include <new>

#include "api/database.h"
#include "module/enumerators.h"
#include "module/factories.h"
#include "objects/enum_names.h"
#include "syntax/block_access.h"
#include "varnel/ccp.h"

namespace {

// --- shapes of the accessors -------------------------------------------------

using block::Item;
using block::Text;
using block::Value;

template <typename T>
void Put(T* out, T value) {
  if (out) *out = value;
}

// An unsigned number cut to the width of the out-value (cleared first).
template <typename T>
int32_t UnsignedCut(const ToA2LNodeBase* node, T* out) {
  Put(out, T(0));
  uint32_t v = 0;
  if (!node || !node->ReadUInt(&v)) return A2L_E_ABSENT;
  Put(out, static_cast<T>(v));
  return A2L_OK;
}

// 1 when block has the identifier item keyword.
int32_t Flag(const ToA2LNode* block, const char* keyword) { return block && block->HasKeyword(keyword) ? 1 : 0; }


// The factory of the index-th child block of a kind.
template <typename R>
R* ByIndex(ToA2LECU2* module, const ToA2LNode* parent, const char* keyword, uint32_t index,
           R* (*create)(ToA2LECU2*, ToA2LNode*)) {
  ToA2LNode* b = parent ? parent->Block(keyword, index) : nullptr;
  return b ? create(module, b) : nullptr;
}

template <typename R>
R* ForBlock(ToA2LECU2* module, ToA2LNode* block, R* (*create)(ToA2LECU2*, ToA2LNode*)) {
  return block ? create(module, block) : nullptr;
}

}  // namespace

// --- construction ------------------------------------------------------------

ToA2LECU2::ToA2LECU2(ToA2LNode* block) : ToA2LObject(block) {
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
  tpBlob_ = ccpIfData_ ? ccpIfData_->Block("TP_BLOB") : nullptr;
}

ToA2LECU2::~ToA2LECU2() {
  if (instance_ != emptyInstance_) delete[] instance_;
}

ToA2LNode* ToA2LECU2::ModCommon() const { return Block() ? Block()->Block("MOD_COMMON") : nullptr; }

bool ToA2LECU2::HasVariantCoding(const char* name) const {
  return variantCoding_ && name && variantCoding_->NamedBlock("VAR_CHARACTERISTIC", name);
}

// --- rules T and P -------------------------------------------------------------

ToA2LNode* ToA2LECU2::FindTransportLayerBlock(const char* keyword) const {
  if (xcpPlusIfData_) {
    const ToA2LNameIndex::Entry* e = nameIndex_.GetEntry(keyword);
    if (e && e->Count() > 0) {
      if (ToA2LNode* b = ToA2LNameIndex::Search(*e, instance_, std::strlen(instance_))) return b;
    } else if (ToA2LNode* b = xcpPlusIfData_->Block(keyword)) {
      return b;
    }
  }
  return xcpIfData_ ? xcpIfData_->Block(keyword) : nullptr;
}

ToA2LNode* ToA2LECU2::FindProtocolBlock(const char* keyword) const {
  static const char* const kTransport[] = {"XCP_ON_CAN", "XCP_ON_UDP_IP", "XCP_ON_TCP_IP"};
  const char* layer = kTransport[transport_ >= 1 && transport_ <= 3 ? transport_ - 1 : 0];
  if (ToA2LNode* t = FindTransportLayerBlock(layer))
    if (ToA2LNode* b = t->Block(keyword)) return b;
  if (xcpPlusIfData_)
    if (ToA2LNode* b = xcpPlusIfData_->Block(keyword)) return b;
  return xcpIfData_ ? xcpIfData_->Block(keyword) : nullptr;
}

void ToA2LECU2::SetProtocol(const char* text) {
  protocol_ = 1;
  if (text && std::strncmp(text, "CCP", 3) != 0 && std::strncmp(text, "XCP", 3) == 0) protocol_ = 2;
  transport_ = 1;
  const char* colon = text && protocol_ == 2 ? std::strchr(text, ':') : nullptr;
  if (colon) {
    if (std::strncmp(colon + 1, "UDP", 3) == 0)
      transport_ = 2;
    else if (std::strncmp(colon + 1, "TCP", 3) == 0)
      transport_ = 3;
  }
}

const char* ToA2LECU2::SetTransportLayerInstance(const char* text) {
  if (!text) text = "";
  size_t need = std::strlen(text) + 1;
  if (need > instanceCapacity_) {
    if (need > UINT32_MAX) return nullptr;
    char* bigger = new (std::nothrow) char[need];
    if (!bigger) return nullptr;  // the old value stays
    if (instance_ != emptyInstance_) delete[] instance_;
    instance_ = bigger;
    instanceCapacity_ = static_cast<uint32_t>(need);
  }
  std::memmove(instance_, text, need);
  return instance_;
}

// --- names and factories -------------------------------------------------------

const char* ToA2LECU2::GetName() { return Text(Item(Block(), 0)); }
const char* ToA2LECU2::GetLongIdentifier() { return Text(Item(Block(), 1)); }

IfcA2L_ObjectEnumerator2* ToA2LECU2::CreateEnumerator(const char* keyword) {
  if (!keyword) return nullptr;
  if (const ToA2LNameIndex::Entry* e = nameIndex_.GetEntry(keyword)) {
    const ToA2LDatabase2* db = Database();
    bool arrays = db ? db->UseMeasurementArrays() : true;
    if (arrays && std::strcmp(keyword, "MEASUREMENT") == 0) return NewObject<ToKEnum_MEAS>(e);
    return NewObject<ToKEnum_MEAS_Base>(e);
  }
  if (std::strcmp(keyword, "DEFINED_PAGES") == 0) return NewObject<ToKEnum_DEFINED_PAGES>(Block());
  return NewObject<ToKEnum_Other>(Block(), keyword);
}

IfcA2L_MEASUREMENT* ToA2LECU2::GetMeasurement(const char* name) {
  uint32_t element = 0;
  ToA2LNode* b = nameIndex_.FindMeasurement(name, &element);
  return b ? CreateMeasurement(this, b, element) : nullptr;
}

IfcA2L_COMPU_METHOD* ToA2LECU2::GetCompuMethod(const char* name) {
  if (!name) return nullptr;
  if (std::strcmp(name, "NO_COMPU_METHOD") == 0) return CreateIdentityCompuMethod(this);
  return ForBlock(this, FindIndexed("COMPU_METHOD", name), CreateCompuMethod);
}

// clang-format off
IfcA2L_CHARACTERISTIC* ToA2LECU2::GetCharacteristic(const char* n) { return ForBlock(this, FindIndexed("CHARACTERISTIC", n), CreateCharacteristic); }
IfcA2L_RECORD_LAYOUT* ToA2LECU2::GetRecordLayout(const char* n) { return ForBlock(this, FindIndexed("RECORD_LAYOUT", n), CreateRecordLayout); }
IfcA2L_GROUP* ToA2LECU2::GetGroup(const char* n) { return ForBlock(this, FindIndexed("GROUP", n), CreateGroup); }
IfcA2L_FUNCTION* ToA2LECU2::GetFunction(const char* n) { return ForBlock(this, FindIndexed("FUNCTION", n), CreateFunction); }
IfcA2L_COMPU_TAB* ToA2LECU2::GetCompuTab(const char* n) { return ForBlock(this, FindIndexed("COMPU_TAB", n), CreateCompuTab); }
IfcA2L_COMPU_VTAB* ToA2LECU2::GetCompuVtab(const char* n) { return ForBlock(this, FindIndexed("COMPU_VTAB", n), CreateCompuVtab); }
IfcA2L_COMPU_VTAB_RANGE* ToA2LECU2::GetCompuVtabRange(const char* n) { return ForBlock(this, FindIndexed("COMPU_VTAB_RANGE", n), CreateCompuVtabRange); }
IfcA2L_AXIS_PTS* ToA2LECU2::GetAxisPts(const char* n) { return ForBlock(this, FindIndexed("AXIS_PTS", n), CreateAxisPts); }
IfcA2L_MOD_PAR* ToA2LECU2::GetModPar() { return ForBlock(this, modPar_, CreateModPar); }

IfcA2L_XCP_ON_SxI* ToA2LECU2::GetXcpOnSxI() { return ForBlock(this, FindTransportLayerBlock("XCP_ON_SxI"), CreateXcpOnSxI); }
IfcA2L_XCP_ON_CAN* ToA2LECU2::GetXcpOnCan() { return ForBlock(this, FindTransportLayerBlock("XCP_ON_CAN"), CreateXcpOnCan); }
IfcA2L_XCP_ON_TCP_IP* ToA2LECU2::GetXcpOnTcpIp() { return ForBlock(this, FindTransportLayerBlock("XCP_ON_TCP_IP"), CreateXcpOnTcpIp); }
IfcA2L_XCP_ON_UDP_IP* ToA2LECU2::GetXcpOnUdpIp() { return ForBlock(this, FindTransportLayerBlock("XCP_ON_UDP_IP"), CreateXcpOnUdpIp); }
IfcA2L_PROTOCOL_LAYER* ToA2LECU2::GetProtocolLayer() { return ForBlock(this, FindProtocolBlock("PROTOCOL_LAYER"), CreateProtocolLayer); }
IfcA2L_DAQ* ToA2LECU2::GetDaq() { return ForBlock(this, FindProtocolBlock("DAQ"), CreateDaq); }
IfcA2L_PAG* ToA2LECU2::GetPag() { return ForBlock(this, FindProtocolBlock("PAG"), CreatePag); }
IfcA2L_PGM* ToA2LECU2::GetPgm() { return ForBlock(this, FindProtocolBlock("PGM"), CreatePgm); }

// --- MOD_COMMON -----------------------------------------------------------------

int32_t ToA2LECU2::GetByteOrder(TA2LByteOrder* v, const char** t) { return HandOutAsWritten(EnumKind::ByteOrder, Text(Value(ModCommon(), "BYTE_ORDER")), v, t); }
int32_t ToA2LECU2::GetDeposit(TA2LDepositMode* v, const char** t) { return HandOutAsWritten(EnumKind::DepositMode, Text(Value(ModCommon(), "DEPOSIT")), v, t); }
const char* ToA2LECU2::GetModCommonComment() { return Text(Item(ModCommon(), 0)); }
// clang-format on

int32_t ToA2LECU2::GetAlignment(uint32_t datatype, int16_t* alignment) {
  struct Rule {
    const char* keyword;
    int16_t fallback;
  };
  static const Rule kRules[10] = {
      {"ALIGNMENT_BYTE", 1},         {"ALIGNMENT_BYTE", 1},         {"ALIGNMENT_WORD", 2},
      {"ALIGNMENT_WORD", 2},         {"ALIGNMENT_LONG", 4},         {"ALIGNMENT_LONG", 4},
      {"ALIGNMENT_FLOAT32_IEEE", 4}, {"ALIGNMENT_FLOAT64_IEEE", 8}, {"ALIGNMENT_INT64", 8},
      {"ALIGNMENT_INT64", 8},
  };
  Put(alignment, int16_t(1));
  if (datatype > 9) return A2L_E_INVALID_ARGUMENT;
  uint32_t v = 0;
  const ToA2LNodeBase* value = Value(ModCommon(), kRules[datatype].keyword);
  Put(alignment, value && value->ReadUInt(&v) ? static_cast<int16_t>(v) : kRules[datatype].fallback);
  return A2L_OK;
}

// --- CCP -----------------------------------------------------------------------

int32_t ToA2LECU2::GetSeedKey(const char** calibration, const char** measurement, const char** programming) {
  Put(calibration, "");
  Put(measurement, "");
  Put(programming, "");
  const ToA2LNode* seedKey = ccpIfData_ ? ccpIfData_->Block("SEED_KEY") : nullptr;
  if (!seedKey) return A2L_E_ABSENT;
  const char* a = Text(seedKey->Item(0));
  const char* b = Text(seedKey->Item(1));
  const char* c = Text(seedKey->Item(2));
  Put(calibration, a);
  Put(measurement, b);
  Put(programming, c);
  return a && b && c ? A2L_OK : A2L_E_ABSENT;
}

int32_t ToA2LECU2::GetChecksum(const char** text) {
  if (!ccpIfData_) return A2L_E_ABSENT;
  const char* found = Text(Item(ccpIfData_->Block("CHECKSUM"), 0));
  if (!found) found = Text(Value(ccpIfData_, "CHECKSUM"));
  Put(text, found ? found : "");
  return found ? A2L_OK : A2L_E_ABSENT;
}

int32_t ToA2LECU2::GetCcpVersion(int32_t* major, int32_t* minor) {
  Put(major, 0);
  Put(minor, 0);
  uint32_t v = 0;
  const ToA2LNodeBase* item = Item(tpBlob_, 0);
  if (!item || !item->ReadUInt(&v)) return A2L_E_ABSENT;
  Put(major, static_cast<int32_t>((v >> 8) & 0xFF));
  Put(minor, static_cast<int32_t>(v & 0xFF));
  return A2L_OK;
}

int32_t ToA2LECU2::GetBaudrate(uint32_t* baudrate) {
  Put(baudrate, 0u);
  if (!tpBlob_) return A2L_E_ABSENT;
  uint32_t v = 0;
  const ToA2LNodeBase* value = Value(tpBlob_, "BAUDRATE");
  if (value && value->ReadUInt(&v)) {
    Put(baudrate, v);
    return A2L_OK;
  }
  const ToA2LNode* canParam = tpBlob_->Block("CAN_PARAM");
  uint32_t a = 0, b = 0, c = 0;
  const ToA2LNodeBase* first = Item(canParam, 0);
  if (!first || !first->ReadUInt(&a)) return A2L_E_ABSENT;
  const ToA2LDatabase2* db = Database();
  if (db && db->CanParamFirstIsBaudrate()) {
    Put(baudrate, a * 1000u);
    return A2L_OK;
  }
  const ToA2LNodeBase* btr0 = canParam->Item(1);
  const ToA2LNodeBase* btr1 = canParam->Item(2);
  if (!btr0 || !btr0->ReadUInt(&b) || !btr1 || !btr1->ReadUInt(&c)) return A2L_E_ABSENT;
  // Quartz frequency in kHz over 2 * prescaler * time quanta per bit.
  double rate = static_cast<double>(a * 1000u) /
                (((b & 0x3F) + 1.0) * 2 * ((c & 0x0F) + 3.0 + ((c >> 4) & 0x07)));
  Put(baudrate, static_cast<uint32_t>(rate + 0.5));
  return A2L_OK;
}

// clang-format off
int32_t ToA2LECU2::GetSamplePoint(uint8_t* v) { return UnsignedCut(Value(tpBlob_, "SAMPLE_POINT"), v); }
int32_t ToA2LECU2::GetSampleRate(uint8_t* v) { return UnsignedCut(Value(tpBlob_, "SAMPLE_RATE"), v); }
int32_t ToA2LECU2::GetBtlCycles(uint8_t* v) { return UnsignedCut(Value(tpBlob_, "BTL_CYCLES"), v); }
int32_t ToA2LECU2::GetSjw(uint8_t* v) { return UnsignedCut(Value(tpBlob_, "SJW"), v); }
int32_t ToA2LECU2::GetSyncEdge(TA2LSyncEdgeCCP* v, const char** t) { return HandOutAsWritten(EnumKind::SyncEdgeCCP, Text(Value(tpBlob_, "SYNC_EDGE")), v, t); }
int32_t ToA2LECU2::IsBytesOnly() { return Flag(tpBlob_, "BYTES_ONLY"); }
int32_t ToA2LECU2::IsResumeSupported() { return Flag(tpBlob_, "RESUME_SUPPORTED"); }
int32_t ToA2LECU2::IsStoreSupported() { return Flag(tpBlob_, "STORE_SUPPORTED"); }
int32_t ToA2LECU2::GetStationAddress(int16_t* v) { return UnsignedCut(Item(tpBlob_, 4), v); }
int32_t ToA2LECU2::GetOptionalCommand(uint32_t occ, int16_t* v) { return UnsignedCut(tpBlob_ ? tpBlob_->KeywordItem("OPTIONAL_CMD", occ, 1) : nullptr, v); }
uint32_t ToA2LECU2::GetRasterCount() { return block::CountBlocks(ccpIfData_, "RASTER"); }
IfcA2L_RASTER* ToA2LECU2::GetRaster(uint32_t i) { return ByIndex(this, ccpIfData_, "RASTER", i, CreateRaster); }
uint32_t ToA2LECU2::GetSourceCount() { return block::CountBlocks(ccpIfData_, "SOURCE"); }
IfcA2L_SOURCE* ToA2LECU2::GetSource(uint32_t i) { return ByIndex(this, ccpIfData_, "SOURCE", i, CreateSource); }
uint32_t ToA2LECU2::GetDefinedPagesCount() { return block::CountBlocks(tpBlob_, "DEFINED_PAGES"); }
// clang-format on

int32_t ToA2LECU2::GetCanIds(uint32_t* cro, uint32_t* dto) {
  int32_t a = UnsignedCut(Item(tpBlob_, 2), cro);
  int32_t b = UnsignedCut(Item(tpBlob_, 3), dto);
  return a == A2L_OK && b == A2L_OK ? A2L_OK : A2L_E_ABSENT;
}

int32_t ToA2LECU2::GetStationByteOrder(TA2LByteOrder* value, const char** text) {
  uint32_t v = 0;
  const ToA2LNodeBase* item = Item(tpBlob_, 5);
  int32_t order = -1;
  if (item && item->ReadUInt(&v)) order = v == 1 ? TA2LByteOrder_MSB_FIRST : v == 2 ? TA2LByteOrder_MSB_LAST : -1;
  Put(value, static_cast<TA2LByteOrder>(order));
  Put(text, order < 0 ? kUnknownKeyword : EnumKeywordOf(EnumKind::ByteOrder, order));
  return order < 0 ? A2L_E_ABSENT : A2L_OK;
}

IfcA2L_SOURCE* ToA2LECU2::GetSourceByDaqList(uint16_t daqListNumber) {
  const uint32_t n = GetSourceCount();
  for (uint32_t i = 0; i < n; ++i) {
    IfcA2L_SOURCE* source = GetSource(i);
    if (!source) return nullptr;
    uint16_t number = 0;
    if (source->GetDaqListNumber(&number) != A2L_OK) {
      source->Release();
      return nullptr;
    }
    if (number == daqListNumber) return source;
    source->Release();
  }
  return nullptr;
}

int32_t ToA2LECU2::GetDefinedPage(uint32_t index, DefinedPageInfo* info) {
  if (!info) return A2L_E_INVALID_ARGUMENT;
  *info = DefinedPageInfo{};
  if (!Block() || !Block()->Root()) return A2L_E_INVALID_ARGUMENT;
  const ToA2LNode* page = tpBlob_ ? tpBlob_->Block("DEFINED_PAGES", index) : nullptr;
  if (!page) return A2L_E_ABSENT;
  // A field counts as present when its item is there and, for a number, reads.
  if (UnsignedCut(page->Item(0), &info->pageNumber) == A2L_OK) info->presentItems |= A2L_DEFINED_PAGE_NUMBER;
  if ((info->name = Text(page->Item(1))) != nullptr) info->presentItems |= A2L_DEFINED_PAGE_NAME;
  if (UnsignedCut(page->Item(2), &info->addressExtension) == A2L_OK)
    info->presentItems |= A2L_DEFINED_PAGE_ADDRESS_EXTENSION;
  if (UnsignedCut(page->Item(3), &info->address) == A2L_OK) info->presentItems |= A2L_DEFINED_PAGE_ADDRESS;
  if (UnsignedCut(page->Item(4), &info->length) == A2L_OK) info->presentItems |= A2L_DEFINED_PAGE_LENGTH;
  static const char* const kAttributes[] = {"RAM",       "ROM",         "FLASH",           "EEPROM",    "RAM_INIT_BY_ECU",
                                            "RAM_INIT_BY_TOOL", "AUTO_FLASH_BACK", "FLASH_BACK", "DEFAULT"};
  for (uint32_t bit = 0; bit < sizeof kAttributes / sizeof kAttributes[0]; ++bit)
    if (page->HasKeyword(kAttributes[bit])) info->memoryAttributes |= 1u << bit;
  return info->presentItems == A2L_DEFINED_PAGE_ALL ? A2L_OK : A2L_E_ABSENT;
}
