// RECORD_LAYOUT objects: where the values, axis points and the other elements
// of a characteristic or axis-points object lie in ECU memory.
//
// Each element is a keyword with its values (FNC_VALUES position datatype
// index-mode addressing, NO_AXIS_PTS_X position datatype, ...). An accessor
// fills one record: presets first, then each value on its own with its valid
// bit; it succeeds when every bit of the record is set.
#include <cstdio>
#include <cstring>

#include "api/object_base.h"
#include "module/ecu.h"
#include "module/factories.h"
#include "objects/readers.h"
#include "varnel/calibration.h"

using namespace readers;

namespace {

// One occurrence of an element keyword in a record layout; value k is the
// k-th item after the keyword. The keyword of an axis family is the stem, '_'
// and the axis letter (letter 0: the bare stem).
struct Element {
  Element(BlockHandle b, const char* stem, int32_t letter = 0, bool upperCase = true) : block(b) {
    char c = static_cast<char>(letter);  // any character is taken as it is
    if (upperCase && c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    std::snprintf(keyword, sizeof keyword, c ? "%s_%c" : "%s", stem, c);
  }
  // The occurrence-th RESERVED: its values by path query, which counts token
  // items only.
  static Element Reserved(BlockHandle b, uint32_t index) {
    Element e(b, "RESERVED");
    e.occurrence = index;
    e.byPath = true;
    return e;
  }

  bool Present() const { return block.Keyword(keyword, occurrence).Value(0) != nullptr; }
  NodeHandle At(uint32_t k) const {
    if (!byPath) return block.Keyword(keyword, occurrence).Value(k);
    char path[64];
    std::snprintf(path, sizeof path, "P(%s,%u).T(%u)", keyword, occurrence, k);
    return block ? block->QueryPath(path) : nullptr;
  }

  // Number cut to the field's width; bit set when it reads.
  template <typename T>
  uint32_t Number(uint32_t k, T* field, uint32_t bit) const {
    return TryRead(At(k), field) ? bit : 0u;
  }
  // Canonical keyword of an enumeration value; the keyword field always
  // receives the converter's text ("Unknown" for -1).
  template <typename V>
  uint32_t Enum(uint32_t k, EnumKind kind, V* field, const char** keywordField, uint32_t bit) const {
    return HandOutCanonical(kind, At(k).Text(), field, keywordField) == A2L_OK ? bit : 0u;
  }

  BlockHandle block;
  char keyword[32];
  uint32_t occurrence = 0;
  bool byPath = false;
};

// Presets, the values of each record type, and the bits that make it complete.
void Preset(TA2LRecFncValues& r) {
  r = TA2LRecFncValues{};
  r.Datatype = static_cast<TA2LDatatype>(-1);
  r.IndexMode = static_cast<TA2LIndexMode>(-1);
  r.Addressing = static_cast<TA2LAddrType>(-1);
}
uint32_t Fill(const Element& e, TA2LRecFncValues& r) {
  return r.ValidMask = e.Number(1, &r.Position, 1u) |
                       e.Enum(2, EnumKind::Datatype, &r.Datatype, &r.DatatypeKeyword, 2u) |
                       e.Enum(3, EnumKind::IndexMode, &r.IndexMode, &r.IndexModeKeyword, 4u) |
                       e.Enum(4, EnumKind::AddrType, &r.Addressing, &r.AddressingKeyword, 8u);
}
constexpr uint32_t Complete(const TA2LRecFncValues&) { return 0xF; }

void Preset(TA2LRecAxisPts& r) {
  r = TA2LRecAxisPts{};
  r.Datatype = static_cast<TA2LDatatype>(-1);
  r.IndexOrder = static_cast<TA2LIndexOrder>(-1);
  r.Addressing = static_cast<TA2LAddrType>(-1);
}
uint32_t Fill(const Element& e, TA2LRecAxisPts& r) {
  return r.ValidMask = e.Number(1, &r.Position, 1u) |
                       e.Enum(2, EnumKind::Datatype, &r.Datatype, &r.DatatypeKeyword, 2u) |
                       e.Enum(3, EnumKind::IndexOrder, &r.IndexOrder, &r.IndexOrderKeyword, 4u) |
                       e.Enum(4, EnumKind::AddrType, &r.Addressing, &r.AddressingKeyword, 8u);
}
constexpr uint32_t Complete(const TA2LRecAxisPts&) { return 0xF; }

void Preset(TA2LRecAxisRescale& r) {
  r = TA2LRecAxisRescale{};
  r.Datatype = static_cast<TA2LDatatype>(-1);
  r.IndexOrder = static_cast<TA2LIndexOrder>(-1);
  r.Addressing = static_cast<TA2LAddrType>(-1);
}
uint32_t Fill(const Element& e, TA2LRecAxisRescale& r) {
  return r.ValidMask = e.Number(1, &r.Position, 1u) |
                       e.Enum(2, EnumKind::Datatype, &r.Datatype, &r.DatatypeKeyword, 2u) |
                       e.Number(3, &r.MaxRescalePairs, 4u) |
                       e.Enum(4, EnumKind::IndexOrder, &r.IndexOrder, &r.IndexOrderKeyword, 8u) |
                       e.Enum(5, EnumKind::AddrType, &r.Addressing, &r.AddressingKeyword, 16u);
}
constexpr uint32_t Complete(const TA2LRecAxisRescale&) { return 0x1F; }

void Preset(TA2LRecFixNoAxisPts& r) { r = TA2LRecFixNoAxisPts{}; }
uint32_t Fill(const Element& e, TA2LRecFixNoAxisPts& r) { return r.ValidMask = e.Number(1, &r.Number, 1u); }
constexpr uint32_t Complete(const TA2LRecFixNoAxisPts&) { return 0x1; }

void Preset(TA2LRecElement& r) {
  r = TA2LRecElement{};
  r.Datatype = static_cast<TA2LDatatype>(-1);
}
uint32_t Fill(const Element& e, TA2LRecElement& r) {
  return r.ValidMask =
             e.Number(1, &r.Position, 1u) | e.Enum(2, EnumKind::Datatype, &r.Datatype, &r.DatatypeKeyword, 2u);
}
constexpr uint32_t Complete(const TA2LRecElement&) { return 0x3; }

template <typename Record>
int32_t ReadRecord(const Element& e, Record* record) {
  if (!record) return A2L_E_INVALID_ARGUMENT;
  Preset(*record);
  if (!e.Present()) return A2L_E_ABSENT;
  return Result(Fill(e, *record) == Complete(*record));
}

// ALIGNMENT_x keyword of each data type (TA2LDatatype 0 to 9).
constexpr const char* kAlignmentKeyword[] = {
    "ALIGNMENT_BYTE", "ALIGNMENT_BYTE",         "ALIGNMENT_WORD",         "ALIGNMENT_WORD",  "ALIGNMENT_LONG",
    "ALIGNMENT_LONG", "ALIGNMENT_FLOAT32_IEEE", "ALIGNMENT_FLOAT64_IEEE", "ALIGNMENT_INT64", "ALIGNMENT_INT64"};
// Natural alignment of each data type, without any ALIGNMENT keyword.
constexpr uint16_t kNaturalAlignment[] = {1, 1, 2, 2, 4, 4, 4, 8, 8, 8};

class ToA2LRECORD_LAYOUT2 final : public ToA2LObject<ToA2LRECORD_LAYOUT2, IfcA2L_RECORD_LAYOUT> {
 public:
  static constexpr const char* kInterfaceName = "IA2L_RECORD_LAYOUT";

  ToA2LRECORD_LAYOUT2(ToA2LECU2* module, BlockHandle block) : ToA2LObject(block), module_(module) {}

  const char* GetName() override { return Self().Item(0).Text(); }
  int32_t GetFncValues(TA2LRecFncValues* r) override { return ReadRecord(Keyword("FNC_VALUES"), r); }
  int32_t GetAxisPts(int32_t letter, TA2LRecAxisPts* r) override { return ReadRecord(Axis("AXIS_PTS", letter), r); }
  int32_t GetNoAxisPts(int32_t letter, TA2LRecElement* r) override {
    return ReadRecord(Axis("NO_AXIS_PTS", letter), r);
  }
  int32_t GetFixNoAxisPts(int32_t letter, TA2LRecFixNoAxisPts* r) override {
    return ReadRecord(Axis("FIX_NO_AXIS_PTS", letter), r);
  }
  int32_t GetSrcAddr(int32_t letter, TA2LRecElement* r) override { return ReadRecord(Axis("SRC_ADDR", letter), r); }
  int32_t GetRipAddr(int32_t letter, TA2LRecElement* r) override { return ReadRecord(Axis("RIP_ADDR", letter), r); }
  int32_t GetAxisRescale(int32_t letter, TA2LRecAxisRescale* r) override {
    return ReadRecord(Axis("AXIS_RESCALE", letter, false), r);  // the letter as given
  }
  int32_t GetNoRescale(int32_t letter, TA2LRecElement* r) override { return ReadRecord(Axis("NO_RESCALE", letter), r); }
  int32_t GetShiftOp(int32_t letter, TA2LRecElement* r) override { return ReadRecord(Axis("SHIFT_OP", letter), r); }
  int32_t GetOffset(int32_t letter, TA2LRecElement* r) override { return ReadRecord(Axis("OFFSET", letter), r); }
  int32_t GetDistOp(int32_t letter, TA2LRecElement* r) override { return ReadRecord(Axis("DIST_OP", letter), r); }
  int32_t GetIdentification(TA2LRecElement* r) override { return ReadRecord(Keyword("IDENTIFICATION"), r); }
  uint32_t GetReservedCount() override { return Self().CountKeywords("RESERVED"); }
  int32_t GetReserved(uint32_t index, TA2LRecElement* r) override {
    return ReadRecord(Element::Reserved(Self(), index), r);
  }
  int32_t GetAlignment(int32_t datatype, uint16_t* alignment) override;

 private:
  Element Keyword(const char* keyword) const { return Element(Self(), keyword); }
  Element Axis(const char* stem, int32_t letter, bool upperCase = true) const {
    return Element(Self(), stem, letter, upperCase);
  }

  ToA2LECU2* module_;
};

// ALIGNMENT_x of the record layout, else the module's (MOD_COMMON, else the
// natural alignment of the type).
int32_t ToA2LRECORD_LAYOUT2::GetAlignment(int32_t datatype, uint16_t* alignment) {
  if (!Self() || !alignment) return A2L_E_INVALID_ARGUMENT;
  *alignment = 1;
  uint32_t type = static_cast<uint32_t>(datatype);
  if (type > 9) return A2L_E_INVALID_ARGUMENT;
  if (TryRead(Self().Value(kAlignmentKeyword[type]), alignment)) return A2L_OK;
  *alignment = 1;
  if (!module_) {
    *alignment = kNaturalAlignment[type];
    return A2L_OK;
  }
  int16_t fromModule = 1;
  int32_t result = module_->GetAlignment(type, &fromModule);
  *alignment = static_cast<uint16_t>(fromModule);
  return result;
}

}  // namespace

IfcA2L_RECORD_LAYOUT* CreateRecordLayout(ToA2LECU2* module, ToA2LNode* block) {
  return block ? NewObject<ToA2LRECORD_LAYOUT2>(module, block) : nullptr;
}
