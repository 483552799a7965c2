// Keyword tables of the enumeration types and the exported converters.
#include "objects/enum_names.h"

#include <cstring>
#include <iterator>

#include "varnel/enums.h"

// Translates between A2L keywords and enumeration values by searching constant tables. Each
// EnumKind selects one table, which holds canonical keywords and, for some kinds, aliases that are
// accepted on input. EnumValueOf turns text into a value and EnumKeywordOf turns a value back into
// its canonical keyword; the two reading functions build on them and differ in which spelling they
// return. The exported converters are thin wrappers generated for the individual types. The tables
// are constant, so lookups change no state and need no setup call.
const char kUnknownKeyword[] = "Unknown";

namespace {

// Rows pair each value with its keyword explicitly, so neither their order nor gaps in the
// enumeration affect a lookup.
constexpr EnumKeyword kDatatype[] = {
    {TA2LDatatype_UBYTE, "UBYTE"},
    {TA2LDatatype_SBYTE, "SBYTE"},
    {TA2LDatatype_UWORD, "UWORD"},
    {TA2LDatatype_SWORD, "SWORD"},
    {TA2LDatatype_ULONG, "ULONG"},
    {TA2LDatatype_SLONG, "SLONG"},
    {TA2LDatatype_FLOAT32_IEEE, "FLOAT32_IEEE"},
    {TA2LDatatype_FLOAT64_IEEE, "FLOAT64_IEEE"},
    {TA2LDatatype_A_UINT64, "A_UINT64"},
    {TA2LDatatype_A_INT64, "A_INT64"},
};
// The unprefixed names are taken as unsigned: "WORD" reads as TA2LDatatype_UWORD, and converting
// that value back gives "UWORD".
constexpr EnumAlias kDatatypeAliases[] = {
    {"BYTE", TA2LDatatype_UBYTE},
    {"WORD", TA2LDatatype_UWORD},
    {"LONG", TA2LDatatype_ULONG},
};

// These are the canonical spellings; the endian names below are accepted on input but never come
// out of EnumKeywordOf.
constexpr EnumKeyword kByteOrder[] = {
    {TA2LByteOrder_MSB_LAST, "MSB_LAST"},
    {TA2LByteOrder_MSB_FIRST, "MSB_FIRST"},
};
// A2L's own definition: BIG_ENDIAN is MSB_LAST, LITTLE_ENDIAN is MSB_FIRST.
constexpr EnumAlias kByteOrderAliases[] = {
    {"BIG_ENDIAN", TA2LByteOrder_MSB_LAST},
    {"LITTLE_ENDIAN", TA2LByteOrder_MSB_FIRST},
};

constexpr EnumKeyword kAddrType[] = {
    {TA2LAddrType_PBYTE, "PBYTE"},
    {TA2LAddrType_PWORD, "PWORD"},
    {TA2LAddrType_PLONG, "PLONG"},
    {TA2LAddrType_DIRECT, "DIRECT"},
    {TA2LAddrType_PLONGLONG, "PLONGLONG"},
};

constexpr EnumKeyword kAxisType[] = {
    {TA2LAxisType_STD_AXIS, "STD_AXIS"},
    {TA2LAxisType_FIX_AXIS, "FIX_AXIS"},
    {TA2LAxisType_COM_AXIS, "COM_AXIS"},
    {TA2LAxisType_RES_AXIS, "RES_AXIS"},
    {TA2LAxisType_CURVE_AXIS, "CURVE_AXIS"},
};

// CharacteristicCalibrationAccess falls back to one of the first two values when a block has no
// usable keyword.
constexpr EnumKeyword kCalibrationAccess[] = {
    {TA2LCalibrationAccess_CALIBRATION, "CALIBRATION"},
    {TA2LCalibrationAccess_NO_CALIBRATION, "NO_CALIBRATION"},
    {TA2LCalibrationAccess_NOT_IN_MCD_SYSTEM, "NOT_IN_MCD_SYSTEM"},
    {TA2LCalibrationAccess_OFFLINE_CALIBRATION, "OFFLINE_CALIBRATION"},
};

constexpr EnumKeyword kCharacType[] = {
    {TA2LCharacType_VALUE, "VALUE"},
    {TA2LCharacType_CURVE, "CURVE"},
    {TA2LCharacType_MAP, "MAP"},
    {TA2LCharacType_CUBOID, "CUBOID"},
    {TA2LCharacType_VAL_BLK, "VAL_BLK"},
    {TA2LCharacType_ASCII, "ASCII"},
};

// The match is exact, so "UTF8" is recognised and "UTF-8" is not.
constexpr EnumKeyword kCharacEncoding[] = {
    {TA2LCharacEncoding_UTF8, "UTF8"},
    {TA2LCharacEncoding_UTF16, "UTF16"},
    {TA2LCharacEncoding_UTF32, "UTF32"},
};

// IDENTICAL and LINEAR must stay recognisable here although conversion methods hand them out as
// RAT_FUNC: the method object needs the original type to choose how it reads its coefficients.
constexpr EnumKeyword kConvType[] = {
    {TA2LConvType_TAB_INTP, "TAB_INTP"},
    {TA2LConvType_TAB_NOINTP, "TAB_NOINTP"},
    {TA2LConvType_TAB_VERB, "TAB_VERB"},
    {TA2LConvType_RAT_FUNC, "RAT_FUNC"},
    {TA2LConvType_FORM, "FORM"},
    {TA2LConvType_IDENTICAL, "IDENTICAL"},
    {TA2LConvType_LINEAR, "LINEAR"},
};

constexpr EnumKeyword kDepositMode[] = {
    {TA2LDepositMode_ABSOLUTE, "ABSOLUTE"},
    {TA2LDepositMode_DIFFERENCE, "DIFFERENCE"},
};

constexpr EnumKeyword kIndexMode[] = {
    {TA2LIndexMode_COLUMN_DIR, "COLUMN_DIR"},
    {TA2LIndexMode_ROW_DIR, "ROW_DIR"},
    {TA2LIndexMode_ALTERNATE_WITH_X, "ALTERNATE_WITH_X"},
    {TA2LIndexMode_ALTERNATE_WITH_Y, "ALTERNATE_WITH_Y"},
    {TA2LIndexMode_ALTERNATE_CURVES, "ALTERNATE_CURVES"},
};

constexpr EnumKeyword kIndexOrder[] = {
    {TA2LIndexOrder_INDEX_INCR, "INDEX_INCR"},
    {TA2LIndexOrder_INDEX_DECR, "INDEX_DECR"},
};

// These keywords have no PRG_ prefix, unlike those of kPrgType: "CODE" is known here and
// "PRG_CODE" there, and neither table accepts the other's form.
constexpr EnumKeyword kMSegPrgType[] = {
    {TA2LMSegPrgType_CODE, "CODE"},
    {TA2LMSegPrgType_DATA, "DATA"},
    {TA2LMSegPrgType_OFFLINE_DATA, "OFFLINE_DATA"},
    {TA2LMSegPrgType_VARIABLES, "VARIABLES"},
    {TA2LMSegPrgType_SERAM, "SERAM"},
    {TA2LMSegPrgType_RESERVED, "RESERVED"},
    {TA2LMSegPrgType_CALIBRATION_VARIABLES, "CALIBRATION_VARIABLES"},
    {TA2LMSegPrgType_EXCLUDE_FROM_FLASH, "EXCLUDE_FROM_FLASH"},
};

constexpr EnumKeyword kMSegMemType[] = {
    {TA2LMSegMemType_RAM, "RAM"},
    {TA2LMSegMemType_EEPROM, "EEPROM"},
    {TA2LMSegMemType_EPROM, "EPROM"},
    {TA2LMSegMemType_ROM, "ROM"},
    {TA2LMSegMemType_REGISTER, "REGISTER"},
    {TA2LMSegMemType_FLASH, "FLASH"},
};

constexpr EnumKeyword kMSegAttribute[] = {
    {TA2LMSegAttribute_INTERN, "INTERN"},
    {TA2LMSegAttribute_EXTERN, "EXTERN"},
};

constexpr EnumKeyword kPrgType[] = {
    {TA2LPrgType_PRG_CODE, "PRG_CODE"},
    {TA2LPrgType_PRG_DATA, "PRG_DATA"},
    {TA2LPrgType_PRG_RESERVED, "PRG_RESERVED"},
};

// BYTE, WORD and LONG are canonical here, while the same texts are aliases of unsigned types in
// kDatatype. The kind passed to the lookup decides which meaning applies.
constexpr EnumKeyword kSizeType[] = {
    {TA2LSizeType_BYTE, "BYTE"},
    {TA2LSizeType_WORD, "WORD"},
    {TA2LSizeType_LONG, "LONG"},
};

constexpr EnumKeyword kUnitType[] = {
    {TA2LUnitType_UNIT_EXTENDED_SI, "UNIT_EXTENDED_SI"},
    {TA2LUnitType_UNIT_DERIVED, "UNIT_DERIVED"},
};

constexpr EnumKeyword kSyncEdgeCCP[] = {
    {TA2LSyncEdgeCCP_SINGLE, "SINGLE"},
    {TA2LSyncEdgeCCP_DUAL, "DUAL"},
};

// Holds the same texts as kSyncEdgeCCP but the values of another enumeration, so the two kinds
// must not be exchanged even though both accept the same input.
constexpr EnumKeyword kSyncEdgeXCPonCAN[] = {
    {TA2LSyncEdgeXCPonCAN_SINGLE, "SINGLE"},
    {TA2LSyncEdgeXCPonCAN_DUAL, "DUAL"},
};

constexpr EnumKeyword kXCPonCANSampleRate[] = {
    {TXCPonCANSampleRate_SINGLE, "SINGLE"},
    {TXCPonCANSampleRate_TRIPLE, "TRIPLE"},
};

constexpr EnumKeyword kTransceiverDelayCompensation[] = {
    {TA2LTransceiverDelayCompensation_OFF, "OFF"},
    {TA2LTransceiverDelayCompensation_ON, "ON"},
};

constexpr EnumKeyword kPacketAlignment[] = {
    {TA2LPacketAlignment_PACKET_ALIGNMENT_8, "PACKET_ALIGNMENT_8"},
    {TA2LPacketAlignment_PACKET_ALIGNMENT_16, "PACKET_ALIGNMENT_16"},
    {TA2LPacketAlignment_PACKET_ALIGNMENT_32, "PACKET_ALIGNMENT_32"},
};

constexpr EnumKeyword kConsistency[] = {
    {TA2LConsistency_DAQ, "DAQ"},
    {TA2LConsistency_EVENT, "EVENT"},
    {TA2LConsistency_ODT, "ODT"},
    {TA2LConsistency_NONE, "NONE"},
};

// XCP_CRC_16 is the beginning of XCP_CRC_16_CITT. The lookup compares whole strings, so the two
// stay distinct whatever the row order.
constexpr EnumKeyword kXcpChecksum[] = {
    {TXCP_CHECKSUM_ENUM_XCP_ADD_11, "XCP_ADD_11"},
    {TXCP_CHECKSUM_ENUM_XCP_ADD_12, "XCP_ADD_12"},
    {TXCP_CHECKSUM_ENUM_XCP_ADD_14, "XCP_ADD_14"},
    {TXCP_CHECKSUM_ENUM_XCP_ADD_22, "XCP_ADD_22"},
    {TXCP_CHECKSUM_ENUM_XCP_ADD_24, "XCP_ADD_24"},
    {TXCP_CHECKSUM_ENUM_XCP_ADD_44, "XCP_ADD_44"},
    {TXCP_CHECKSUM_ENUM_XCP_CRC_16, "XCP_CRC_16"},
    {TXCP_CHECKSUM_ENUM_XCP_CRC_16_CITT, "XCP_CRC_16_CITT"},
    {TXCP_CHECKSUM_ENUM_XCP_CRC_32, "XCP_CRC_32"},
    {TXCP_CHECKSUM_ENUM_XCP_USER_DEFINED, "XCP_USER_DEFINED"},
};

// The access modes accept the short forms without "ALLOWED_" but always
// answer with the long ones.
constexpr EnumKeyword kXcpEcuAccessMode[] = {
    {TXCP_ECU_ACCESS_MODE_ECU_ACCESS_NOT_ALLOWED, "ECU_ACCESS_NOT_ALLOWED"},
    {TXCP_ECU_ACCESS_MODE_ECU_ACCESS_ALLOWED_WITHOUT_XCP_ONLY, "ECU_ACCESS_ALLOWED_WITHOUT_XCP_ONLY"},
    {TXCP_ECU_ACCESS_MODE_ECU_ACCESS_ALLOWED_WITH_XCP_ONLY, "ECU_ACCESS_ALLOWED_WITH_XCP_ONLY"},
    {TXCP_ECU_ACCESS_MODE_ECU_ACCESS_ALLOWED_DONT_CARE, "ECU_ACCESS_ALLOWED_DONT_CARE"},
};
// "ECU_ACCESS_NOT_ALLOWED" has no entry because it has no short form; it is matched by the
// canonical rows.
constexpr EnumAlias kXcpEcuAccessModeAliases[] = {
    {"ECU_ACCESS_WITHOUT_XCP_ONLY", TXCP_ECU_ACCESS_MODE_ECU_ACCESS_ALLOWED_WITHOUT_XCP_ONLY},
    {"ECU_ACCESS_WITH_XCP_ONLY", TXCP_ECU_ACCESS_MODE_ECU_ACCESS_ALLOWED_WITH_XCP_ONLY},
    {"ECU_ACCESS_DONT_CARE", TXCP_ECU_ACCESS_MODE_ECU_ACCESS_ALLOWED_DONT_CARE},
};

constexpr EnumKeyword kXcpReadAccessMode[] = {
    {TXCP_READ_ACCESS_MODE_XCP_READ_ACCESS_NOT_ALLOWED, "XCP_READ_ACCESS_NOT_ALLOWED"},
    {TXCP_READ_ACCESS_MODE_XCP_READ_ACCESS_ALLOWED_WITHOUT_ECU_ONLY,
     "XCP_READ_ACCESS_ALLOWED_WITHOUT_ECU_ONLY"},
    {TXCP_READ_ACCESS_MODE_XCP_READ_ACCESS_ALLOWED_WITH_ECU_ONLY, "XCP_READ_ACCESS_ALLOWED_WITH_ECU_ONLY"},
    {TXCP_READ_ACCESS_MODE_XCP_READ_ACCESS_ALLOWED_DONT_CARE, "XCP_READ_ACCESS_ALLOWED_DONT_CARE"},
};
// Each alias must point to the value whose long keyword it shortens: "XCP_READ_ACCESS_DONT_CARE"
// comes back from ReadCanonical as "XCP_READ_ACCESS_ALLOWED_DONT_CARE".
constexpr EnumAlias kXcpReadAccessModeAliases[] = {
    {"XCP_READ_ACCESS_WITHOUT_ECU_ONLY", TXCP_READ_ACCESS_MODE_XCP_READ_ACCESS_ALLOWED_WITHOUT_ECU_ONLY},
    {"XCP_READ_ACCESS_WITH_ECU_ONLY", TXCP_READ_ACCESS_MODE_XCP_READ_ACCESS_ALLOWED_WITH_ECU_ONLY},
    {"XCP_READ_ACCESS_DONT_CARE", TXCP_READ_ACCESS_MODE_XCP_READ_ACCESS_ALLOWED_DONT_CARE},
};

constexpr EnumKeyword kXcpWriteAccessMode[] = {
    {TXCP_WRITE_ACCESS_MODE_XCP_WRITE_ACCESS_NOT_ALLOWED, "XCP_WRITE_ACCESS_NOT_ALLOWED"},
    {TXCP_WRITE_ACCESS_MODE_XCP_WRITE_ACCESS_ALLOWED_WITHOUT_ECU_ONLY,
     "XCP_WRITE_ACCESS_ALLOWED_WITHOUT_ECU_ONLY"},
    {TXCP_WRITE_ACCESS_MODE_XCP_WRITE_ACCESS_ALLOWED_WITH_ECU_ONLY, "XCP_WRITE_ACCESS_ALLOWED_WITH_ECU_ONLY"},
    {TXCP_WRITE_ACCESS_MODE_XCP_WRITE_ACCESS_ALLOWED_DONT_CARE, "XCP_WRITE_ACCESS_ALLOWED_DONT_CARE"},
};
// Follows the same scheme as the read modes, with the values of the write enumeration.
constexpr EnumAlias kXcpWriteAccessModeAliases[] = {
    {"XCP_WRITE_ACCESS_WITHOUT_ECU_ONLY", TXCP_WRITE_ACCESS_MODE_XCP_WRITE_ACCESS_ALLOWED_WITHOUT_ECU_ONLY},
    {"XCP_WRITE_ACCESS_WITH_ECU_ONLY", TXCP_WRITE_ACCESS_MODE_XCP_WRITE_ACCESS_ALLOWED_WITH_ECU_ONLY},
    {"XCP_WRITE_ACCESS_DONT_CARE", TXCP_WRITE_ACCESS_MODE_XCP_WRITE_ACCESS_ALLOWED_DONT_CARE},
};

// Taking the array by reference lets the compiler deduce N, so the row count follows the table
// when rows are added or removed.
template <size_t N>
constexpr EnumTable Table(const char* name, const EnumKeyword (&rows)[N]) {
  // With an alias count of 0 the alias loop never runs, so the null pointer is not dereferenced.
  return {name, rows, N, nullptr, 0};
}
// Overload for kinds with aliases; it deduces both lengths, and the third argument selects it.
template <size_t N, size_t M>
constexpr EnumTable Table(const char* name, const EnumKeyword (&rows)[N], const EnumAlias (&aliases)[M]) {
  return {name, rows, N, aliases, M};
}

// Indexed by EnumKind.
constexpr EnumTable kTables[] = {
    Table("TA2LDatatype", kDatatype, kDatatypeAliases),
    Table("TA2LByteOrder", kByteOrder, kByteOrderAliases),
    Table("TA2LAddrType", kAddrType),
    Table("TA2LAxisType", kAxisType),
    Table("TA2LCalibrationAccess", kCalibrationAccess),
    Table("TA2LCharacType", kCharacType),
    Table("TA2LCharacEncoding", kCharacEncoding),
    Table("TA2LConvType", kConvType),
    Table("TA2LDepositMode", kDepositMode),
    Table("TA2LIndexMode", kIndexMode),
    Table("TA2LIndexOrder", kIndexOrder),
    Table("TA2LMSegPrgType", kMSegPrgType),
    Table("TA2LMSegMemType", kMSegMemType),
    Table("TA2LMSegAttribute", kMSegAttribute),
    Table("TA2LPrgType", kPrgType),
    Table("TA2LSizeType", kSizeType),
    Table("TA2LUnitType", kUnitType),
    Table("TA2LSyncEdgeCCP", kSyncEdgeCCP),
    Table("TA2LSyncEdgeXCPonCAN", kSyncEdgeXCPonCAN),
    Table("TXCPonCANSampleRate", kXCPonCANSampleRate),
    Table("TA2LTransceiverDelayCompensation", kTransceiverDelayCompensation),
    Table("TA2LPacketAlignment", kPacketAlignment),
    Table("TA2LConsistency", kConsistency),
    Table("TXCP_CHECKSUM_ENUM", kXcpChecksum),
    Table("TXCP_ECU_ACCESS_MODE", kXcpEcuAccessMode, kXcpEcuAccessModeAliases),
    Table("TXCP_READ_ACCESS_MODE", kXcpReadAccessMode, kXcpReadAccessModeAliases),
    Table("TXCP_WRITE_ACCESS_MODE", kXcpWriteAccessMode, kXcpWriteAccessModeAliases),
};
// Catches a kind without a table or a table without a kind. It compares counts only, so the
// position of each table still has to be matched to EnumKind by hand.
static_assert(std::size(kTables) == kEnumKindCount, "one table per EnumKind");
// Ties the count to the last enumerator. A kind appended after XcpWriteAccessMode needs this line
// changed along with kEnumKindCount and kTables.
static_assert(static_cast<size_t>(EnumKind::XcpWriteAccessMode) + 1 == kEnumKindCount,
              "EnumKind and kEnumKindCount agree");

}  // namespace

// The kind is used directly as an array index, so it must be a real enumerator and not an
// arbitrary cast integer. The reference points into constant static data and stays valid for the
// whole run.
const EnumTable& EnumTableOf(EnumKind kind) { return kTables[static_cast<size_t>(kind)]; }

// Finds the value for a keyword or alias by exact, case-sensitive comparison. Null text and
// unknown text both give kNoEnumValue, so callers may pass the text of a missing item without
// testing it.
int32_t EnumValueOf(EnumKind kind, const char* text) {
  // strcmp must not be given a null pointer, so this test has to come before the loops.
  if (!text) return kNoEnumValue;
  const EnumTable& table = EnumTableOf(kind);
  for (size_t i = 0; i < table.rowCount; ++i)
    if (std::strcmp(text, table.rows[i].keyword) == 0) return table.rows[i].value;
  // Aliases are tried only after every canonical keyword has failed, so a canonical spelling would
  // win if a text stood in both lists.
  for (size_t i = 0; i < table.aliasCount; ++i)
    if (std::strcmp(text, table.aliases[i].text) == 0) return table.aliases[i].value;
  return kNoEnumValue;
}

// Searches the canonical rows only, so an alias is never returned. An unlisted value gives
// "Unknown" rather than null, and the result is a static string that the caller must not free.
const char* EnumKeywordOf(EnumKind kind, int32_t value) {
  // A scan of at most ten rows in place of a switch per type.
  const EnumTable& table = EnumTableOf(kind);
  for (size_t i = 0; i < table.rowCount; ++i)
    if (table.rows[i].value == value) return table.rows[i].keyword;
  return kUnknownKeyword;
}

// Reads text and answers with the canonical spelling: for Datatype, "BYTE" gives
// TA2LDatatype_UBYTE, "UBYTE" and A2L_OK.
EnumReading ReadCanonical(EnumKind kind, const char* text) {
  int32_t value = EnumValueOf(kind, text);
  // No special case is needed for a failed lookup: kNoEnumValue is not meant to stand in any row,
  // so its keyword comes out as "Unknown". A new enumerator must not take that value.
  return {value, EnumKeywordOf(kind, value), value == kNoEnumValue ? A2L_E_ABSENT : A2L_OK};
}

// Differs from ReadCanonical in keeping the spelling of the input: for ByteOrder, "BIG_ENDIAN"
// gives TA2LByteOrder_MSB_LAST together with "BIG_ENDIAN".
EnumReading ReadAsWritten(EnumKind kind, const char* text) {
  int32_t value = EnumValueOf(kind, text);
  // Unrecognised text is not passed on; the keyword becomes "Unknown", the same answer that
  // ReadCanonical gives.
  if (value == kNoEnumValue) return {value, kUnknownKeyword, A2L_E_ABSENT};
  // The keyword is the caller's own pointer, not a copy, so the reading is usable only as long as
  // that text lives.
  return {value, text, A2L_OK};
}

// The exported pairs.
#define VARNEL_DEFINE_ENUM_CONVERTERS(T, kind)                                              \
  const char* T##2String(int32_t value) { return EnumKeywordOf(EnumKind::kind, value); } \
  int32_t T##2Enum(const char* text) { return EnumValueOf(EnumKind::kind, text); }

// Each line defines two functions, here TA2LDatatype2String and TA2LDatatype2Enum. The first
// argument forms the exported names and the second picks the table, so a mismatched pair would
// compile and search the wrong keywords. A new kind needs its own line here as well as its table.
VARNEL_DEFINE_ENUM_CONVERTERS(TA2LDatatype, Datatype)
VARNEL_DEFINE_ENUM_CONVERTERS(TA2LByteOrder, ByteOrder)
VARNEL_DEFINE_ENUM_CONVERTERS(TA2LAddrType, AddrType)
VARNEL_DEFINE_ENUM_CONVERTERS(TA2LAxisType, AxisType)
VARNEL_DEFINE_ENUM_CONVERTERS(TA2LCalibrationAccess, CalibrationAccess)
VARNEL_DEFINE_ENUM_CONVERTERS(TA2LCharacType, CharacType)
VARNEL_DEFINE_ENUM_CONVERTERS(TA2LCharacEncoding, CharacEncoding)
VARNEL_DEFINE_ENUM_CONVERTERS(TA2LConvType, ConvType)
VARNEL_DEFINE_ENUM_CONVERTERS(TA2LDepositMode, DepositMode)
VARNEL_DEFINE_ENUM_CONVERTERS(TA2LIndexMode, IndexMode)
VARNEL_DEFINE_ENUM_CONVERTERS(TA2LIndexOrder, IndexOrder)
VARNEL_DEFINE_ENUM_CONVERTERS(TA2LMSegPrgType, MSegPrgType)
VARNEL_DEFINE_ENUM_CONVERTERS(TA2LMSegMemType, MSegMemType)
VARNEL_DEFINE_ENUM_CONVERTERS(TA2LMSegAttribute, MSegAttribute)
VARNEL_DEFINE_ENUM_CONVERTERS(TA2LPrgType, PrgType)
VARNEL_DEFINE_ENUM_CONVERTERS(TA2LSizeType, SizeType)
VARNEL_DEFINE_ENUM_CONVERTERS(TA2LUnitType, UnitType)
VARNEL_DEFINE_ENUM_CONVERTERS(TA2LSyncEdgeCCP, SyncEdgeCCP)
VARNEL_DEFINE_ENUM_CONVERTERS(TA2LSyncEdgeXCPonCAN, SyncEdgeXCPonCAN)
VARNEL_DEFINE_ENUM_CONVERTERS(TXCPonCANSampleRate, XCPonCANSampleRate)
VARNEL_DEFINE_ENUM_CONVERTERS(TA2LTransceiverDelayCompensation, TransceiverDelayCompensation)
VARNEL_DEFINE_ENUM_CONVERTERS(TA2LPacketAlignment, PacketAlignment)
VARNEL_DEFINE_ENUM_CONVERTERS(TA2LConsistency, Consistency)
VARNEL_DEFINE_ENUM_CONVERTERS(TXCP_CHECKSUM_ENUM, XcpChecksum)
VARNEL_DEFINE_ENUM_CONVERTERS(TXCP_ECU_ACCESS_MODE, XcpEcuAccessMode)
VARNEL_DEFINE_ENUM_CONVERTERS(TXCP_READ_ACCESS_MODE, XcpReadAccessMode)
VARNEL_DEFINE_ENUM_CONVERTERS(TXCP_WRITE_ACCESS_MODE, XcpWriteAccessMode)
