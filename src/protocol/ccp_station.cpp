// The CCP station settings of a module (IfcA2L_ECU): the TP_BLOB of its
// IF_DATA ASAP1B_CCP (version, baud rate, CAN identifiers, station address
// and byte order, optional commands, DEFINED_PAGES), SEED_KEY, CHECKSUM, and
// the module's CCP rasters and sources.
#include "api/database.h"
#include "module/ecu.h"
#include "module/factories.h"
#include "objects/readers.h"
#include "varnel/ccp.h"

using namespace readers;

namespace {

// Unsigned numbers cut to the width of the output; a null output still reads.
constexpr NumberPolicy kStation = kZeroed.Unsigned().OutOptional();

template <typename T>
void Put(T* out, T value) {
  if (out) *out = value;
}

// The rate of a CAN controller of the SJA1000 family: the quartz frequency
// (kHz) over 2 * prescaler * time quanta per bit, from its two bus timing
// registers, rounded to the nearest bit per second.
uint32_t BaudrateOfBusTiming(uint32_t quartzKHz, uint32_t btr0, uint32_t btr1) {
  double rate = static_cast<double>(quartzKHz * 1000u) /
                (((btr0 & 0x3F) + 1.0) * 2 * ((btr1 & 0x0F) + 3.0 + ((btr1 >> 4) & 0x07)));
  return static_cast<uint32_t>(rate + 0.5);
}

}  // namespace

int32_t ToA2LECU2::GetSeedKey(const char** calibration, const char** measurement, const char** programming) {
  Put(calibration, "");
  Put(measurement, "");
  Put(programming, "");
  BlockHandle seedKey = ccpIfData_.Child("SEED_KEY");
  if (!seedKey) return A2L_E_ABSENT;
  const char* a = seedKey.Item(0).Text();
  const char* b = seedKey.Item(1).Text();
  const char* c = seedKey.Item(2).Text();
  Put(calibration, a);
  Put(measurement, b);
  Put(programming, c);
  return a && b && c ? A2L_OK : A2L_E_ABSENT;
}

// CHECKSUM as a block (its item 0), else as a keyword with its value.
int32_t ToA2LECU2::GetChecksum(const char** text) {
  if (!ccpIfData_) return A2L_E_ABSENT;
  const char* found = ccpIfData_.Child("CHECKSUM").Item(0).Text();
  if (!found) found = ccpIfData_.Value("CHECKSUM").Text();
  Put(text, found ? found : "");
  return found ? A2L_OK : A2L_E_ABSENT;
}

// TP_BLOB item 0: major version in the high byte, minor in the low byte.
int32_t ToA2LECU2::GetCcpVersion(int32_t* major, int32_t* minor) {
  Put(major, 0);
  Put(minor, 0);
  uint32_t v = 0;
  if (!tpBlob_.Item(0).ReadUInt(&v)) return A2L_E_ABSENT;
  Put(major, static_cast<int32_t>((v >> 8) & 0xFF));
  Put(minor, static_cast<int32_t>(v & 0xFF));
  return A2L_OK;
}

// BAUDRATE, else CAN_PARAM: its first value as kBit/s when the reader
// settings say so, else quartz frequency and the two bus timing registers.
int32_t ToA2LECU2::GetBaudrate(uint32_t* baudrate) {
  Put(baudrate, 0u);
  if (!tpBlob_) return A2L_E_ABSENT;
  uint32_t v = 0;
  if (tpBlob_.Value("BAUDRATE").ReadUInt(&v)) {
    Put(baudrate, v);
    return A2L_OK;
  }
  BlockHandle canParam = tpBlob_.Child("CAN_PARAM");
  uint32_t quartz = 0, btr0 = 0, btr1 = 0;
  if (!canParam.Item(0).ReadUInt(&quartz)) return A2L_E_ABSENT;
  const ToA2LDatabase2* db = Database();
  if (db && db->CanParamFirstIsBaudrate()) {
    Put(baudrate, quartz * 1000u);
    return A2L_OK;
  }
  if (!canParam.Item(1).ReadUInt(&btr0) || !canParam.Item(2).ReadUInt(&btr1)) return A2L_E_ABSENT;
  Put(baudrate, BaudrateOfBusTiming(quartz, btr0, btr1));
  return A2L_OK;
}

// clang-format off
int32_t ToA2LECU2::GetSamplePoint(uint8_t* v) { return Read(tpBlob_.Value("SAMPLE_POINT"), v, kStation); }
int32_t ToA2LECU2::GetSampleRate(uint8_t* v) { return Read(tpBlob_.Value("SAMPLE_RATE"), v, kStation); }
int32_t ToA2LECU2::GetBtlCycles(uint8_t* v) { return Read(tpBlob_.Value("BTL_CYCLES"), v, kStation); }
int32_t ToA2LECU2::GetSjw(uint8_t* v) { return Read(tpBlob_.Value("SJW"), v, kStation); }
int32_t ToA2LECU2::GetSyncEdge(TA2LSyncEdgeCCP* v, const char** t) { return AsWritten(EnumKind::SyncEdgeCCP, tpBlob_.Value("SYNC_EDGE"), v, t); }
int32_t ToA2LECU2::IsBytesOnly() { return Flag(tpBlob_.Has("BYTES_ONLY")); }
int32_t ToA2LECU2::IsResumeSupported() { return Flag(tpBlob_.Has("RESUME_SUPPORTED")); }
int32_t ToA2LECU2::IsStoreSupported() { return Flag(tpBlob_.Has("STORE_SUPPORTED")); }
int32_t ToA2LECU2::GetStationAddress(int16_t* v) { return Read(tpBlob_.Item(4), v, kStation); }
int32_t ToA2LECU2::GetOptionalCommand(uint32_t occ, int16_t* v) { return Read(tpBlob_.Keyword("OPTIONAL_CMD", occ).Value(), v, kStation); }
uint32_t ToA2LECU2::GetRasterCount() { return ccpIfData_.CountBlocks("RASTER"); }
IfcA2L_RASTER* ToA2LECU2::GetRaster(uint32_t i) { return CreateOn(this, ccpIfData_.Child("RASTER", i), CreateRaster); }
uint32_t ToA2LECU2::GetSourceCount() { return ccpIfData_.CountBlocks("SOURCE"); }
IfcA2L_SOURCE* ToA2LECU2::GetSource(uint32_t i) { return CreateOn(this, ccpIfData_.Child("SOURCE", i), CreateSource); }
uint32_t ToA2LECU2::GetDefinedPagesCount() { return tpBlob_.CountBlocks("DEFINED_PAGES"); }
// clang-format on

// CRO and DTO identifiers, TP_BLOB items 2 and 3; A2L_OK only when both read.
int32_t ToA2LECU2::GetCanIds(uint32_t* cro, uint32_t* dto) {
  int32_t a = Read(tpBlob_.Item(2), cro, kStation);
  int32_t b = Read(tpBlob_.Item(3), dto, kStation);
  return a == A2L_OK && b == A2L_OK ? A2L_OK : A2L_E_ABSENT;
}

// TP_BLOB item 5: 1 MSB_FIRST, 2 MSB_LAST.
int32_t ToA2LECU2::GetStationByteOrder(TA2LByteOrder* value, const char** text) {
  uint32_t v = 0;
  int32_t order = -1;
  if (tpBlob_.Item(5).ReadUInt(&v)) order = v == 1 ? TA2LByteOrder_MSB_FIRST : v == 2 ? TA2LByteOrder_MSB_LAST : -1;
  Put(value, static_cast<TA2LByteOrder>(order));
  Put(text, order < 0 ? kUnknownKeyword : EnumKeywordOf(EnumKind::ByteOrder, order));
  return order < 0 ? A2L_E_ABSENT : A2L_OK;
}

namespace {
// The first of count objects get(i) whose key, read by readKey, is wanted; the
// search gives up at the first object missing or without a readable key.
template <class Object, class Key, class Get, class ReadKey>
Object* FirstWithKey(uint32_t count, Get get, ReadKey readKey, Key wanted) {
  for (uint32_t i = 0; i < count; ++i) {
    Object* object = get(i);
    if (!object) return nullptr;
    Key key = 0;
    if (readKey(object, &key) != A2L_OK) {
      object->Release();
      return nullptr;
    }
    if (key == wanted) return object;
    object->Release();
  }
  return nullptr;
}
}  // namespace

IfcA2L_SOURCE* ToA2LECU2::GetSourceByDaqList(uint16_t daqListNumber) {
  return FirstWithKey<IfcA2L_SOURCE>(
      GetSourceCount(), [this](uint32_t i) { return GetSource(i); },
      [](IfcA2L_SOURCE* s, uint16_t* key) { return s->GetDaqListNumber(key); }, daqListNumber);
}

IfcA2L_RASTER* ToA2LECU2::GetRasterByEventChannel(uint8_t channel) {
  return FirstWithKey<IfcA2L_RASTER>(
      GetRasterCount(), [this](uint32_t i) { return GetRaster(i); },
      [](IfcA2L_RASTER* r, uint8_t* key) { return r->GetEventChannel(key); }, channel);
}

// DEFINED_PAGES page-number name address-extension address length, then
// memory attribute keywords. A field counts as present when its item is there
// and, for a number, reads.
int32_t ToA2LECU2::GetDefinedPage(uint32_t index, DefinedPageInfo* info) {
  if (!info) return A2L_E_INVALID_ARGUMENT;
  *info = DefinedPageInfo{};
  if (!Block() || !Block()->Root()) return A2L_E_INVALID_ARGUMENT;
  BlockHandle page = tpBlob_.Child("DEFINED_PAGES", index);
  if (!page) return A2L_E_ABSENT;
  if (Read(page.Item(0), &info->pageNumber, kStation) == A2L_OK) info->presentItems |= A2L_DEFINED_PAGE_NUMBER;
  if ((info->name = page.Item(1).Text()) != nullptr) info->presentItems |= A2L_DEFINED_PAGE_NAME;
  if (Read(page.Item(2), &info->addressExtension, kStation) == A2L_OK)
    info->presentItems |= A2L_DEFINED_PAGE_ADDRESS_EXTENSION;
  if (Read(page.Item(3), &info->address, kStation) == A2L_OK) info->presentItems |= A2L_DEFINED_PAGE_ADDRESS;
  if (Read(page.Item(4), &info->length, kStation) == A2L_OK) info->presentItems |= A2L_DEFINED_PAGE_LENGTH;
  static const char* const kAttributes[] = {"RAM",       "ROM",         "FLASH",           "EEPROM",    "RAM_INIT_BY_ECU",
                                            "RAM_INIT_BY_TOOL", "AUTO_FLASH_BACK", "FLASH_BACK", "DEFAULT"};
  for (uint32_t bit = 0; bit < sizeof kAttributes / sizeof kAttributes[0]; ++bit)
    if (page.Has(kAttributes[bit])) info->memoryAttributes |= 1u << bit;
  return info->presentItems == A2L_DEFINED_PAGE_ALL ? A2L_OK : A2L_E_ABSENT;
}
