// The keyword tables of the XCP objects.
#include "protocol/keyword_tables.h"

#include <cstring>

#include "api/keyword_table.h"

namespace {

// The row count comes from the array type, so these tables need no closing empty row and cannot
// get out of step with their count. Only the pointer is kept, so the rows must have static
// storage.
template <size_t N>
constexpr ProtocolKeywordTable Table(const KeywordValue (&rows)[N]) {
  return {rows, N};
}

constexpr KeywordValue kByteOrder[] = {
    {"BYTE_ORDER_MSB_LAST", 0},
    {"BYTE_ORDER_MSB_FIRST", 1},
};
// The values are sizes in bytes, not row numbers, which is why 3 is skipped. The first row makes
// BYTE, 1, the default.
constexpr KeywordValue kAddressGranularity[] = {
    {"ADDRESS_GRANULARITY_BYTE", 1},
    {"ADDRESS_GRANULARITY_WORD", 2},
    {"ADDRESS_GRANULARITY_DWORD", 4},
};
// No default row of its own: a word outside the table leaves the mode at 1.
constexpr KeywordValue kCommunicationMode[] = {
    {"INTERLEAVED", 3},
    {"BLOCK", 2},
};
constexpr KeywordValue kDaqConfigType[] = {
    {"STATIC", 0},
    {"DYNAMIC", 1},
};
// Here the values run in row order from 0. They are still written out, because lookups use the
// value column and never the row position.
constexpr KeywordValue kOptimisationType[] = {
    {"OPTIMISATION_TYPE_DEFAULT", 0},
    {"OPTIMISATION_TYPE_ODT_TYPE_16", 1},
    {"OPTIMISATION_TYPE_ODT_TYPE_32", 2},
    {"OPTIMISATION_TYPE_ODT_TYPE_64", 3},
    {"OPTIMISATION_TYPE_ODT_TYPE_ALIGNMENT", 4},
    {"OPTIMISATION_TYPE_MAX_ENTRY_SIZE", 5},
};
// The values jump from 1 to 3. Do not renumber them to close the gap, since callers receive them
// unchanged.
constexpr KeywordValue kDaqAddressExtension[] = {
    {"ADDRESS_EXTENSION_FREE", 0},
    {"ADDRESS_EXTENSION_ODT", 1},
    {"ADDRESS_EXTENSION_DAQ", 3},
};
constexpr KeywordValue kIdentificationFieldType[] = {
    {"IDENTIFICATION_FIELD_TYPE_ABSOLUTE", 0},
    {"IDENTIFICATION_FIELD_TYPE_RELATIVE_BYTE", 1},
    {"IDENTIFICATION_FIELD_TYPE_RELATIVE_WORD", 2},
    {"IDENTIFICATION_FIELD_TYPE_RELATIVE_WORD_ALIGNED", 3},
};
constexpr KeywordValue kDaqGranularity[] = {
    {"GRANULARITY_ODT_ENTRY_SIZE_DAQ_BYTE", 1},
    {"GRANULARITY_ODT_ENTRY_SIZE_DAQ_WORD", 2},
    {"GRANULARITY_ODT_ENTRY_SIZE_DAQ_DWORD", 4},
    {"GRANULARITY_ODT_ENTRY_SIZE_DAQ_DLONG", 8},
};
constexpr KeywordValue kOverloadIndication[] = {
    {"NO_OVERLOAD_INDICATION", 0},
    {"OVERLOAD_INDICATION_PID", 1},
    {"OVERLOAD_INDICATION_EVENT", 2},
};
constexpr KeywordValue kStimGranularity[] = {
    {"GRANULARITY_ODT_ENTRY_SIZE_STIM_BYTE", 1},
    {"GRANULARITY_ODT_ENTRY_SIZE_STIM_WORD", 2},
    {"GRANULARITY_ODT_ENTRY_SIZE_STIM_DWORD", 4},
    {"GRANULARITY_ODT_ENTRY_SIZE_STIM_DLONG", 8},
};
// NO_TIME_STAMP comes first, so a missing size reads as 0. The other values are byte counts.
constexpr KeywordValue kTimestampSize[] = {
    {"NO_TIME_STAMP", 0},
    {"SIZE_BYTE", 1},
    {"SIZE_WORD", 2},
    {"SIZE_DWORD", 4},
};
// The value is the power of ten in nanoseconds: UNIT_1US is 3, as 10^3 ns, and UNIT_1S is 9, as
// 10^9 ns.
constexpr KeywordValue kTimestampUnit[] = {
    {"UNIT_1NS", 0},   {"UNIT_10NS", 1}, {"UNIT_100NS", 2}, {"UNIT_1US", 3},   {"UNIT_10US", 4},
    {"UNIT_100US", 5}, {"UNIT_1MS", 6},  {"UNIT_10MS", 7},  {"UNIT_100MS", 8}, {"UNIT_1S", 9},
};
// DAQ_STIM is the two directions combined: 1 | 2 = 3.
constexpr KeywordValue kDaqListType[] = {
    {"DAQ", 1},
    {"STIM", 2},
    {"DAQ_STIM", 3},
};
// As with the list types, the combined mode 3 is 1 | 2. ABSOLUTE is the default because it is
// first.
constexpr KeywordValue kPgmMode[] = {
    {"PGM_MODE_ABSOLUTE", 1},
    {"PGM_MODE_FUNCTIONAL", 2},
    {"PGM_MODE_ABSOLUTE_AND_FUNCTIONAL", 3},
};

}  // namespace

// These objects are const yet visible to other sources, because the header declares them extern.
// Without that declaration a const at namespace scope would be local to this file. The row arrays
// themselves stay private.
const ProtocolKeywordTable kByteOrderKeywords = Table(kByteOrder);
const ProtocolKeywordTable kAddressGranularityKeywords = Table(kAddressGranularity);
// A miss in this table reports its first row, INTERLEAVED with 3, although that is not the real
// default. Callers must test found before they use the value, as ReadFlatCommunicationMode does.
const ProtocolKeywordTable kCommunicationModeKeywords = Table(kCommunicationMode);
const ProtocolKeywordTable kDaqConfigTypeKeywords = Table(kDaqConfigType);
const ProtocolKeywordTable kOptimisationTypeKeywords = Table(kOptimisationType);
const ProtocolKeywordTable kDaqAddressExtensionKeywords = Table(kDaqAddressExtension);
const ProtocolKeywordTable kIdentificationFieldTypeKeywords = Table(kIdentificationFieldType);
const ProtocolKeywordTable kDaqGranularityKeywords = Table(kDaqGranularity);
const ProtocolKeywordTable kOverloadIndicationKeywords = Table(kOverloadIndication);
const ProtocolKeywordTable kStimGranularityKeywords = Table(kStimGranularity);
const ProtocolKeywordTable kTimestampSizeKeywords = Table(kTimestampSize);
const ProtocolKeywordTable kTimestampUnitKeywords = Table(kTimestampUnit);
const ProtocolKeywordTable kDaqListTypeKeywords = Table(kDaqListType);
const ProtocolKeywordTable kPgmModeKeywords = Table(kPgmMode);

// Codes fall by one from row to row, so row i holds 0xFB - i: GET_ID in row 1 is 0xFA. The empty
// last row must stay, because LookupKeyword gets no count and stops there.
const KeywordValue kOptionalCommands[] = {
    {"GET_COMM_MODE_INFO", 0xFB},
    {"GET_ID", 0xFA},
    {"SET_REQUEST", 0xF9},
    {"GET_SEED", 0xF8},
    {"UNLOCK", 0xF7},
    {"SET_MTA", 0xF6},
    {"UPLOAD", 0xF5},
    {"SHORT_UPLOAD", 0xF4},
    {"BUILD_CHECKSUM", 0xF3},
    {"TRANSPORT_LAYER_CMD", 0xF2},
    {"USER_CMD", 0xF1},
    {"DOWNLOAD", 0xF0},
    {"DOWNLOAD_NEXT", 0xEF},
    {"DOWNLOAD_MAX", 0xEE},
    {"SHORT_DOWNLOAD", 0xED},
    {"MODIFY_BITS", 0xEC},
    {"SET_CAL_PAGE", 0xEB},
    {"GET_CAL_PAGE", 0xEA},
    {"GET_PAG_PROCESSOR_INFO", 0xE9},
    {"GET_SEGMENT_INFO", 0xE8},
    {"GET_PAGE_INFO", 0xE7},
    {"SET_SEGMENT_MODE", 0xE6},
    {"GET_SEGMENT_MODE", 0xE5},
    {"COPY_CAL_PAGE", 0xE4},
    {"CLEAR_DAQ_LIST", 0xE3},
    {"SET_DAQ_PTR", 0xE2},
    {"WRITE_DAQ", 0xE1},
    {"SET_DAQ_LIST_MODE", 0xE0},
    {"GET_DAQ_LIST_MODE", 0xDF},
    {"START_STOP_DAQ_LIST", 0xDE},
    {"START_STOP_SYNCH", 0xDD},
    {"GET_DAQ_CLOCK", 0xDC},
    {"READ_DAQ", 0xDB},
    {"GET_DAQ_PROCESSOR_INFO", 0xDA},
    {"GET_DAQ_RESOLUTION_INFO", 0xD9},
    {"GET_DAQ_LIST_INFO", 0xD8},
    {"GET_DAQ_EVENT_INFO", 0xD7},
    {"FREE_DAQ", 0xD6},
    {"ALLOC_DAQ", 0xD5},
    {"ALLOC_ODT", 0xD4},
    {"ALLOC_ODT_ENTRY", 0xD3},
    {"PROGRAM_START", 0xD2},
    {"PROGRAM_CLEAR", 0xD1},
    {"PROGRAM", 0xD0},
    {"PROGRAM_RESET", 0xCF},
    {"GET_PGM_PROCESSOR_INFO", 0xCE},
    {"GET_SECTOR_INFO", 0xCD},
    {"PROGRAM_PREPARE", 0xCC},
    {"PROGRAM_FORMAT", 0xCB},
    {"PROGRAM_NEXT", 0xCA},
    {"PROGRAM_MAX", 0xC9},
    {"PROGRAM_VERIFY", 0xC8},
    {"", 0},
};

// The table must have at least one row, since a miss reads rows[0]. On a hit the returned keyword
// is the caller's own pointer and is valid only as long as that text; on a miss it points to a
// constant.
ProtocolKeywordReading ReadProtocolKeyword(const ProtocolKeywordTable& table, const char* text) {
  ToEnum keywords;
  // The lookup object is filled anew on each call and dropped afterwards, so no state is shared
  // between calls.
  for (size_t i = 0; i < table.count; ++i) keywords.Add(table.rows[i].text, table.rows[i].value);
  int32_t value;
  // value is uninitialised until the lookup succeeds, so it may be used only on this path.
  if (keywords.LookupValueText(text, value)) return {value, text, true};
  return {table.rows[0].value, table.rows[0].text, false};
}

// The result goes through a local because LookupKeyword sets its output to 0 before searching.
// That keeps code unchanged for an unknown command. code must not be null when the command is
// found.
bool LookupOptionalCommand(const char* text, int32_t* code) {
  int32_t value;
  if (!LookupKeyword(text, kOptionalCommands, &value)) return false;
  *code = value;
  return true;
}

// Null text returns before value is touched, while an unknown text leaves 0 in it. Callers should
// go by the return value, because 0 can also be a valid table value.
bool LookupKeyword(const char* text, const KeywordValue* table, int32_t* value) {
  if (!text) return false;
  *value = 0;
  // A null or empty text ends the table, so an empty search text is never found.
  for (; table->text && table->text[0]; ++table) {
    // The comparison is exact, including case, and the first matching row wins.
    if (std::strcmp(table->text, text) == 0) {
      *value = table->value;
      return true;
    }
  }
  return false;
}
