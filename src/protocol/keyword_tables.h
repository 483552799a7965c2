// Keyword tables of the XCP objects: the fixed keyword texts of the IF_DATA
// XCP blocks and the numbers they stand for.
//
// Each table is constant data defined once in keyword_tables.cpp. A lookup
// builds a ToEnum from the table on the spot and asks it once; the first row
// of every table is also its default (the value and keyword handed out for a
// missing item or a text the table lacks).
#pragma once

#include <cstddef>
#include <cstdint>

struct KeywordValue {
  const char* text;  // the table ends with an entry whose text is empty
  int32_t value;
};
// First entry whose text equals text supplies the value (out value 0 first).
[[nodiscard]] bool LookupKeyword(const char* text, const KeywordValue* table, int32_t* value);

struct ProtocolKeywordTable {
  const KeywordValue* rows;  // rows[0] is the default
  size_t count;
};

// What a keyword accessor hands out.
struct ProtocolKeywordReading {
  int32_t value;        // table value, or the default value
  const char* keyword;  // the text as written when found, else the default keyword
  bool found;
};

// text may be null (missing item); it is never found then.
ProtocolKeywordReading ReadProtocolKeyword(const ProtocolKeywordTable& table, const char* text);

// PROTOCOL_LAYER
extern const ProtocolKeywordTable kByteOrderKeywords;           // BYTE_ORDER_MSB_LAST 0, ..._FIRST 1
extern const ProtocolKeywordTable kAddressGranularityKeywords;  // ADDRESS_GRANULARITY_BYTE 1, WORD 2, DWORD 4
// COMMUNICATION_MODE_SUPPORTED of PROTOCOL_LAYER and PGM: BLOCK 2, INTERLEAVED 3
extern const ProtocolKeywordTable kCommunicationModeKeywords;

// DAQ
extern const ProtocolKeywordTable kDaqConfigTypeKeywords;
extern const ProtocolKeywordTable kOptimisationTypeKeywords;
extern const ProtocolKeywordTable kDaqAddressExtensionKeywords;
extern const ProtocolKeywordTable kIdentificationFieldTypeKeywords;
extern const ProtocolKeywordTable kDaqGranularityKeywords;
extern const ProtocolKeywordTable kOverloadIndicationKeywords;
extern const ProtocolKeywordTable kStimGranularityKeywords;
extern const ProtocolKeywordTable kTimestampSizeKeywords;
extern const ProtocolKeywordTable kTimestampUnitKeywords;
extern const ProtocolKeywordTable kDaqListTypeKeywords;  // EVENT type and DAQ_LIST_TYPE

// PGM
extern const ProtocolKeywordTable kPgmModeKeywords;

// OPTIONAL_CMD: the XCP command codes 0xFB (GET_COMM_MODE_INFO) down to 0xC8
// (PROGRAM_VERIFY), ended by an empty keyword and searched from the top.
extern const KeywordValue kOptionalCommands[];
// code untouched when text is null or not a command of the table.
[[nodiscard]] bool LookupOptionalCommand(const char* text, int32_t* code);
