// The constant keyword tables of the XCP objects.
#include "protocol/keyword_tables.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

// The OPTIONAL_CMD table holds the 52 command codes 0xFB down to 0xC8, one
// code apart, with distinct keywords, and ends with an empty keyword.
TEST(ProtocolKeywordTables, OptionalCommandsAreTheFiftyTwoCodesFromFBDown) {
  std::set<std::string> names;
  size_t n = 0;
  for (; kOptionalCommands[n].text[0] != '\0'; ++n) {
    SCOPED_TRACE(kOptionalCommands[n].text);
    EXPECT_EQ(kOptionalCommands[n].value, 0xFB - static_cast<int32_t>(n));
    EXPECT_TRUE(names.insert(kOptionalCommands[n].text).second);
  }
  EXPECT_EQ(n, 52u);
  int32_t code = -5;
  EXPECT_FALSE(LookupOptionalCommand("CONNECT", &code));  // 0xFF: not in the table
  EXPECT_FALSE(LookupOptionalCommand(nullptr, &code));
  EXPECT_FALSE(LookupOptionalCommand("", &code));
  EXPECT_EQ(code, -5);
  EXPECT_TRUE(LookupOptionalCommand("PROGRAM_VERIFY", &code));
  EXPECT_EQ(code, 0xC8);
}

TEST(ProtocolKeywordTables, ReadingGivesTextAsWrittenOrTheFirstRow) {
  const char written[] = "ADDRESS_GRANULARITY_WORD";
  ProtocolKeywordReading r = ReadProtocolKeyword(kAddressGranularityKeywords, written);
  EXPECT_TRUE(r.found);
  EXPECT_EQ(r.value, 2);
  EXPECT_EQ(r.keyword, written) << "the caller's text, not a copy";
  for (const char* text : {static_cast<const char*>(nullptr), "", "address_granularity_word"}) {
    r = ReadProtocolKeyword(kAddressGranularityKeywords, text);
    EXPECT_FALSE(r.found);
    EXPECT_EQ(r.value, 1);
    EXPECT_STREQ(r.keyword, "ADDRESS_GRANULARITY_BYTE");
  }
}
