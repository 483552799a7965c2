// The keyword/value table of the protocol accessors, and the enumeration
// tables with the two ways accessors hand an enumeration out.
#include "api/keyword_table.h"
#include "objects/enum_names.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "varnel/enums.h"

namespace {

// The table is searched by text, as a C string or a std::string, and by value. TextOf returns the
// text directly, while GetTextFound and GetTextAsString also tell whether the value was found.
TEST(ToEnum, LooksUpTextsBothWays) {
  ToEnum table;
  EXPECT_TRUE(table.Add("BYTE_ORDER_MSB_LAST", 0));
  EXPECT_TRUE(table.Add("BYTE_ORDER_MSB_FIRST", 1));
  int32_t value = 7;
  EXPECT_TRUE(table.LookupValueText("BYTE_ORDER_MSB_FIRST", value));
  EXPECT_EQ(value, 1);
  EXPECT_TRUE(table.LookupValue(std::string("BYTE_ORDER_MSB_LAST"), value));
  EXPECT_EQ(value, 0);
  EXPECT_STREQ(table.TextOf(1), "BYTE_ORDER_MSB_FIRST");

  const char* text = nullptr;
  EXPECT_TRUE(table.GetTextFound(0, text));
  EXPECT_STREQ(text, "BYTE_ORDER_MSB_LAST");
  std::string copy;
  EXPECT_TRUE(table.GetTextAsString(1, copy));
  EXPECT_EQ(copy, "BYTE_ORDER_MSB_FIRST");
}

// Texts match only as a whole: case, blanks, prefixes and longer words all make a miss. A miss
// also overwrites the output, so a default that a caller put there beforehand is lost.
TEST(ToEnum, MissesGiveMinusOneAndUnknown) {
  ToEnum table;
  table.Add("ON", 1);
  struct Case {
    const char* text;
  } cases[] = {{""}, {"on"}, {"O"}, {"ON "}, {" ON"}, {"ONE"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("'") + c.text + "'");
    // Set to 5 before each lookup, so that the -1 must come from the miss itself and not from the
    // previous one.
    int32_t value = 5;
    EXPECT_FALSE(table.LookupValueText(c.text, value));
    EXPECT_EQ(value, -1);
    value = 5;
    EXPECT_FALSE(table.LookupValue(std::string(c.text), value));
    EXPECT_EQ(value, -1);
  }
  int32_t value = 5;
  EXPECT_FALSE(table.LookupValueText(nullptr, value));
  EXPECT_EQ(value, -1);
  // A text with an embedded NUL is not its prefix.
  EXPECT_FALSE(table.LookupValue(std::string("ON\0X", 4), value));

  const char* text = nullptr;
  EXPECT_FALSE(table.GetTextFound(2, text));
  EXPECT_STREQ(text, "Unknown");
  std::string copy = "stale";
  EXPECT_FALSE(table.GetTextAsString(-1, copy));
  EXPECT_EQ(copy, "Unknown");
  EXPECT_STREQ(table.TextOf(0), "Unknown");
}

// Several texts may share a value, but a text has only one value. B is accepted as a second text
// of 1, yet 1 still reads back as A. Adding A again with 2 is refused and leaves no trace, so 2
// stays unknown and the maps hold two texts and one value.
TEST(ToEnum, FirstTextOfAValueAndFirstValueOfATextWin) {
  ToEnum table;
  EXPECT_TRUE(table.Add("A", 1));
  EXPECT_TRUE(table.Add("B", 1));
  EXPECT_FALSE(table.Add("A", 2));
  int32_t value = 0;
  EXPECT_TRUE(table.LookupValueText("A", value));
  EXPECT_EQ(value, 1);
  EXPECT_TRUE(table.LookupValueText("B", value));
  EXPECT_EQ(value, 1);
  EXPECT_STREQ(table.TextOf(1), "A");
  EXPECT_STREQ(table.TextOf(2), "Unknown");
  EXPECT_EQ(table.GetValueByTextMap().size(), 2u);
  EXPECT_EQ(table.GetTextByValueMap().size(), 1u);
}

TEST(ToEnum, RejectsNullAndEmptyTexts) {
  ToEnum table;
  EXPECT_FALSE(table.Add(nullptr, 1));
  EXPECT_FALSE(table.Add("", 1));
  EXPECT_FALSE(table.AddNext(""));
  EXPECT_TRUE(table.GetValueByTextMap().empty());
  EXPECT_TRUE(table.GetTextByValueMap().empty());
}

// AddNext takes the number of texts already held as the new value, not the highest value plus one.
// DAQ gets 0 and STIM 1; X, added with 40, is the third text, so DAQ_STIM gets 3 and the value 2
// is never given out.
TEST(ToEnum, AddNextCountsTextsIncludingExplicitOnes) {
  ToEnum table;
  EXPECT_TRUE(table.AddNext("DAQ"));
  EXPECT_TRUE(table.AddNext("STIM"));
  EXPECT_FALSE(table.AddNext("DAQ"));  // no change, the count stays 2
  EXPECT_TRUE(table.Add("X", 40));
  EXPECT_TRUE(table.AddNext("DAQ_STIM"));
  EXPECT_STREQ(table.TextOf(0), "DAQ");
  EXPECT_STREQ(table.TextOf(1), "STIM");
  EXPECT_STREQ(table.TextOf(3), "DAQ_STIM");
  EXPECT_STREQ(table.TextOf(2), "Unknown");
}

// Bytes compare as unsigned, so \xE4 comes after b; compared as signed char it would come first.
// Capital B (0x42) precedes a (0x61).
TEST(ToEnum, OrdersTextsByteWiseWithPrefixesFirst) {
  ToEnum table;
  for (const char* t : {"b", "ab", "\xE4", "a", "B", "abc"}) table.AddNext(t);
  std::string order;
  for (const auto& entry : table.GetValueByTextMap()) order += entry.first + "|";
  EXPECT_EQ(order, "B|a|ab|abc|b|\xE4|");
}

TEST(ToEnum, ClearEmptiesBothMaps) {
  ToEnum table;
  table.Add("A", 1);
  table.Clear();
  int32_t value = 0;
  EXPECT_FALSE(table.LookupValueText("A", value));
  EXPECT_STREQ(table.TextOf(1), "Unknown");
  EXPECT_TRUE(table.AddNext("B"));  // counting restarts at 0
  EXPECT_STREQ(table.TextOf(0), "B");
}

// Keyword-to-value matching does not depend on the order of the rows only
// because the texts of a type are distinct, and the value-to-keyword scan
// because the values are.
TEST(EnumTables, TextsAndValuesOfEachTypeAreDistinct) {
  std::set<std::string> typeNames;
  for (size_t k = 0; k < kEnumKindCount; ++k) {
    const EnumTable& table = EnumTableOf(static_cast<EnumKind>(k));
    SCOPED_TRACE(table.typeName);
    typeNames.insert(table.typeName);
    std::set<std::string> texts;
    std::set<int32_t> values;
    for (size_t i = 0; i < table.rowCount; ++i) {
      EXPECT_TRUE(texts.insert(table.rows[i].keyword).second) << table.rows[i].keyword;
      EXPECT_TRUE(values.insert(table.rows[i].value).second) << table.rows[i].value;
      // kNoEnumValue stands for "no match", so a row using it could not be told from a failed
      // lookup.
      EXPECT_NE(table.rows[i].value, kNoEnumValue);
    }
    // Aliases go into the same set as the keywords, so an alias can't repeat a keyword of its
    // type. Its value must already belong to a row; otherwise the value would have no keyword to
    // be turned back into.
    for (size_t i = 0; i < table.aliasCount; ++i) {
      EXPECT_TRUE(texts.insert(table.aliases[i].text).second) << table.aliases[i].text;
      EXPECT_TRUE(values.count(table.aliases[i].value)) << table.aliases[i].text;
    }
  }
  // The set drops repeats, so the sizes agree only if no two kinds share a type name.
  EXPECT_EQ(typeNames.size(), kEnumKindCount);
}

TEST(EnumTables, KindsMatchTheExportedConverters) {
  struct Case {
    EnumKind kind;
    int32_t (*toEnum)(const char*);
    const char* (*toString)(int32_t);
  } cases[] = {
      {EnumKind::Datatype, TA2LDatatype2Enum, TA2LDatatype2String},
      {EnumKind::SyncEdgeCCP, TA2LSyncEdgeCCP2Enum, TA2LSyncEdgeCCP2String},
      {EnumKind::SyncEdgeXCPonCAN, TA2LSyncEdgeXCPonCAN2Enum, TA2LSyncEdgeXCPonCAN2String},
      {EnumKind::XCPonCANSampleRate, TXCPonCANSampleRate2Enum, TXCPonCANSampleRate2String},
      {EnumKind::XcpWriteAccessMode, TXCP_WRITE_ACCESS_MODE2Enum, TXCP_WRITE_ACCESS_MODE2String},
  };
  for (const Case& c : cases) {
    const EnumTable& table = EnumTableOf(c.kind);
    SCOPED_TRACE(table.typeName);
    for (size_t i = 0; i < table.rowCount; ++i) {
      EXPECT_EQ(c.toEnum(table.rows[i].keyword), table.rows[i].value);
      // Both sides are char pointers, so this compares addresses: the converter has to return the
      // table's own string, not an equal copy. The same holds for kUnknownKeyword below.
      EXPECT_EQ(c.toString(table.rows[i].value), table.rows[i].keyword);
    }
    EXPECT_EQ(c.toString(-1), kUnknownKeyword);
  }
}

// The canonical form gives the row's keyword whatever spelling was read: BYTE comes back as UBYTE
// with 0. A text that matches neither a keyword nor an alias, or is null, gives -1, "Unknown" and
// A2L_E_ABSENT together.
TEST(EnumAccessorForms, CanonicalKeywordReplacesAliasesAndFailures) {
  struct Case {
    EnumKind kind;
    const char* text;
    int32_t value;
    const char* keyword;
    int32_t result;
  } cases[] = {
      {EnumKind::Datatype, "UBYTE", 0, "UBYTE", A2L_OK},
      {EnumKind::Datatype, "BYTE", 0, "UBYTE", A2L_OK},
      {EnumKind::ByteOrder, "BIG_ENDIAN", 0, "MSB_LAST", A2L_OK},
      {EnumKind::XcpEcuAccessMode, "ECU_ACCESS_DONT_CARE", 3, "ECU_ACCESS_ALLOWED_DONT_CARE", A2L_OK},
      {EnumKind::Datatype, "ubyte", -1, "Unknown", A2L_E_ABSENT},
      {EnumKind::Datatype, "", -1, "Unknown", A2L_E_ABSENT},
      {EnumKind::CharacType, nullptr, -1, "Unknown", A2L_E_ABSENT},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text ? c.text : "(null)");
    EnumReading r = ReadCanonical(c.kind, c.text);
    EXPECT_EQ(r.value, c.value);
    EXPECT_STREQ(r.keyword, c.keyword);
    EXPECT_EQ(r.result, c.result);

    // 99 and null are results of none of the cases, so outputs left unwritten would show up, also
    // when the lookup fails.
    int32_t value = 99;
    const char* keyword = nullptr;
    EXPECT_EQ(HandOutCanonical(c.kind, c.text, &value, &keyword), c.result);
    EXPECT_EQ(value, c.value);
    EXPECT_STREQ(keyword, c.keyword);
  }
}

// Unlike the canonical form, an alias keeps its own spelling here: BIG_ENDIAN still gives 0 but is
// not replaced by MSB_LAST. The keyword points at the text passed in, so it is valid only as long
// as that text is.
TEST(EnumAccessorForms, TextAsWrittenKeepsTheFileTextUnlessItFails) {
  const char* bigEndian = "BIG_ENDIAN";  // as the tree would hold it
  EnumReading r = ReadAsWritten(EnumKind::ByteOrder, bigEndian);
  EXPECT_EQ(r.value, 0);
  EXPECT_EQ(r.keyword, bigEndian);  // the very text, not a copy or the keyword
  EXPECT_EQ(r.result, A2L_OK);

  struct Case {
    EnumKind kind;
    const char* text;
    int32_t value;
    const char* keyword;
    int32_t result;
  } cases[] = {
      {EnumKind::ByteOrder, "LITTLE_ENDIAN", 1, "LITTLE_ENDIAN", A2L_OK},
      {EnumKind::XcpReadAccessMode, "XCP_READ_ACCESS_DONT_CARE", 3, "XCP_READ_ACCESS_DONT_CARE", A2L_OK},
      {EnumKind::DepositMode, "ABSOLUTE", 0, "ABSOLUTE", A2L_OK},
      {EnumKind::DepositMode, "Absolute", -1, "Unknown", A2L_E_ABSENT},
      {EnumKind::Consistency, nullptr, -1, "Unknown", A2L_E_ABSENT},
      {EnumKind::CharacEncoding, "UTF-8", -1, "Unknown", A2L_E_ABSENT},
  };
  // Failed lookups don't hand back the text as written: "Absolute" differs only in case, yet gives
  // "Unknown".
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text ? c.text : "(null)");
    r = ReadAsWritten(c.kind, c.text);
    EXPECT_EQ(r.value, c.value);
    EXPECT_STREQ(r.keyword, c.keyword);
    EXPECT_EQ(r.result, c.result);
  }
}

// The value output may be an enum or an int32_t, and either output may be null if the caller
// doesn't want it; the result code stays the same.
TEST(EnumAccessorForms, HandOutWritesEnumTypedOutputsAndSkipsNullOnes) {
  TA2LByteOrder order = TA2LByteOrder_MSB_FIRST;
  const char* keyword = nullptr;
  EXPECT_EQ(HandOutAsWritten(EnumKind::ByteOrder, "MSB_LAST", &order, &keyword), A2L_OK);
  EXPECT_EQ(order, TA2LByteOrder_MSB_LAST);
  EXPECT_STREQ(keyword, "MSB_LAST");

  EXPECT_EQ(HandOutAsWritten(EnumKind::ByteOrder, "SIDEWAYS", &order, &keyword), A2L_E_ABSENT);
  // A failure stores -1 even in an enum-typed output, so code that switches on it must check the
  // result first or handle -1.
  EXPECT_EQ(static_cast<int32_t>(order), -1);
  EXPECT_EQ(keyword, kUnknownKeyword);

  int32_t value = 0;
  EXPECT_EQ(HandOutCanonical(EnumKind::Datatype, "SLONG", &value, nullptr), A2L_OK);
  EXPECT_EQ(value, 5);
  // A bare nullptr gives the template no type to deduce, so int32_t has to be spelled out.
  EXPECT_EQ(HandOutCanonical<int32_t>(EnumKind::Datatype, "SLONG", nullptr, &keyword), A2L_OK);
  EXPECT_STREQ(keyword, "SLONG");
}

}  // namespace
