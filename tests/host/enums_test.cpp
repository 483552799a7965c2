// Host-side tests of the exported enumeration converters: every pair, every
// keyword and alias, and the -1 / "Unknown" answers for everything else.
#include <varnel/varnel.h>

#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <cstring>
#include <limits>
#include <set>
#include <string>
#include <type_traits>
#include <vector>

namespace {

// Every type is a distinct 32-bit signed type.
#define EXPECT_INT32_ENUM(T)                                                        \
  static_assert(sizeof(T) == 4, #T " is 32-bit");                                   \
  static_assert(std::is_same<std::underlying_type<T>::type, int32_t>::value, #T); \
  static_assert(std::is_enum<T>::value, #T)
// These checks run at compile time, so an enum of another width or sign breaks the build and not a
// test run. The size check alone would accept uint32_t, which is why the underlying type is
// compared as well. The converters take and return plain int32_t, and the table below stores the
// constants as int32_t, so both rely on this match.
EXPECT_INT32_ENUM(TA2LDatatype);
EXPECT_INT32_ENUM(TA2LByteOrder);
EXPECT_INT32_ENUM(TA2LAddrType);
EXPECT_INT32_ENUM(TA2LAxisType);
EXPECT_INT32_ENUM(TA2LCalibrationAccess);
EXPECT_INT32_ENUM(TA2LCharacType);
EXPECT_INT32_ENUM(TA2LCharacEncoding);
EXPECT_INT32_ENUM(TA2LConvType);
EXPECT_INT32_ENUM(TA2LDepositMode);
EXPECT_INT32_ENUM(TA2LIndexMode);
EXPECT_INT32_ENUM(TA2LIndexOrder);
EXPECT_INT32_ENUM(TA2LMSegPrgType);
EXPECT_INT32_ENUM(TA2LMSegMemType);
EXPECT_INT32_ENUM(TA2LMSegAttribute);
EXPECT_INT32_ENUM(TA2LPrgType);
EXPECT_INT32_ENUM(TA2LSizeType);
EXPECT_INT32_ENUM(TA2LUnitType);
EXPECT_INT32_ENUM(TA2LSyncEdgeCCP);
EXPECT_INT32_ENUM(TA2LSyncEdgeXCPonCAN);
EXPECT_INT32_ENUM(TXCPonCANSampleRate);
EXPECT_INT32_ENUM(TA2LTransceiverDelayCompensation);
EXPECT_INT32_ENUM(TA2LPacketAlignment);
EXPECT_INT32_ENUM(TA2LConsistency);
EXPECT_INT32_ENUM(TXCP_CHECKSUM_ENUM);
EXPECT_INT32_ENUM(TXCP_ECU_ACCESS_MODE);
EXPECT_INT32_ENUM(TXCP_READ_ACCESS_MODE);
EXPECT_INT32_ENUM(TXCP_WRITE_ACCESS_MODE);
#undef EXPECT_INT32_ENUM

// One value of an enum type. The number is written out apart from the header's constant, so
// renumbering the header makes the two differ and fails the round-trip test; a table built from
// the constants alone would follow the change unnoticed.
struct Row {
  int32_t value;     // the fixed number hosts store
  int32_t constant;  // the header's constant for it
  // The canonical spelling: toString has to return exactly this text, and toEnum has to accept it.
  const char* keyword;
};
// A second spelling that works in one direction only: toEnum accepts it, but toString answers with
// the keyword of the row that has the same value. That value must therefore also appear among the
// rows of the type.
struct Alias {
  const char* text;
  int32_t value;
};
// All that the tests need to know about one enum type. The first three fields are filled by PAIR
// in this order, so moving one of them means changing the macro too.
struct PairCase {
  const char* type;
  const char* (*toString)(int32_t);
  // Gives -1 for a text it does not know, so no row may use -1 as its value.
  int32_t (*toEnum)(const char*);
  // Must list every value of the type: ValuesOutsideTheTypeGiveUnknown expects "Unknown" for each
  // number in its range that has no row here.
  std::vector<Row> rows;
  std::vector<Alias> aliases;
};

// Expands to three initialisers, so PAIR(TA2LAddrType) becomes "TA2LAddrType",
// TA2LAddrType2String, TA2LAddrType2Enum. Taking the name and both functions from one argument
// keeps a row from mixing the converters of two types.
#define PAIR(T) #T, T##2String, T##2Enum

// The single table behind the loops of these tests, built on the first call and then shared by
// reference. Values need not start at 0 or be contiguous: TA2LSizeType has 1, 2 and 4,
// TXCPonCANSampleRate has 1 and 3, and TXCP_CHECKSUM_ENUM jumps from 9 to 255. A new enum type
// needs an entry here, a line in the compile-time checks above and a higher count in
// CoverAllTwentySevenTypes.
const std::vector<PairCase>& Cases() {
  static const std::vector<PairCase> cases = {
      {PAIR(TA2LDatatype),
       {{0, TA2LDatatype_UBYTE, "UBYTE"},
        {1, TA2LDatatype_SBYTE, "SBYTE"},
        {2, TA2LDatatype_UWORD, "UWORD"},
        {3, TA2LDatatype_SWORD, "SWORD"},
        {4, TA2LDatatype_ULONG, "ULONG"},
        {5, TA2LDatatype_SLONG, "SLONG"},
        {6, TA2LDatatype_FLOAT32_IEEE, "FLOAT32_IEEE"},
        {7, TA2LDatatype_FLOAT64_IEEE, "FLOAT64_IEEE"},
        {8, TA2LDatatype_A_UINT64, "A_UINT64"},
        {9, TA2LDatatype_A_INT64, "A_INT64"}},
       {{"BYTE", 0}, {"WORD", 2}, {"LONG", 4}}},
      {PAIR(TA2LByteOrder),
       {{0, TA2LByteOrder_MSB_LAST, "MSB_LAST"}, {1, TA2LByteOrder_MSB_FIRST, "MSB_FIRST"}},
       {{"BIG_ENDIAN", 0}, {"LITTLE_ENDIAN", 1}}},
      {PAIR(TA2LAddrType),
       {{0, TA2LAddrType_PBYTE, "PBYTE"},
        {1, TA2LAddrType_PWORD, "PWORD"},
        {2, TA2LAddrType_PLONG, "PLONG"},
        {3, TA2LAddrType_DIRECT, "DIRECT"},
        {4, TA2LAddrType_PLONGLONG, "PLONGLONG"}},
       {}},
      {PAIR(TA2LAxisType),
       {{0, TA2LAxisType_STD_AXIS, "STD_AXIS"},
        {1, TA2LAxisType_FIX_AXIS, "FIX_AXIS"},
        {2, TA2LAxisType_COM_AXIS, "COM_AXIS"},
        {3, TA2LAxisType_RES_AXIS, "RES_AXIS"},
        {4, TA2LAxisType_CURVE_AXIS, "CURVE_AXIS"}},
       {}},
      {PAIR(TA2LCalibrationAccess),
       {{0, TA2LCalibrationAccess_CALIBRATION, "CALIBRATION"},
        {1, TA2LCalibrationAccess_NO_CALIBRATION, "NO_CALIBRATION"},
        {2, TA2LCalibrationAccess_NOT_IN_MCD_SYSTEM, "NOT_IN_MCD_SYSTEM"},
        {3, TA2LCalibrationAccess_OFFLINE_CALIBRATION, "OFFLINE_CALIBRATION"}},
       {}},
      {PAIR(TA2LCharacType),
       {{0, TA2LCharacType_VALUE, "VALUE"},
        {1, TA2LCharacType_CURVE, "CURVE"},
        {2, TA2LCharacType_MAP, "MAP"},
        {3, TA2LCharacType_CUBOID, "CUBOID"},
        {4, TA2LCharacType_VAL_BLK, "VAL_BLK"},
        {5, TA2LCharacType_ASCII, "ASCII"}},
       {}},
      {PAIR(TA2LCharacEncoding),
       {{0, TA2LCharacEncoding_UTF8, "UTF8"},
        {1, TA2LCharacEncoding_UTF16, "UTF16"},
        {2, TA2LCharacEncoding_UTF32, "UTF32"}},
       {}},
      {PAIR(TA2LConvType),
       {{0, TA2LConvType_TAB_INTP, "TAB_INTP"},
        {1, TA2LConvType_TAB_NOINTP, "TAB_NOINTP"},
        {2, TA2LConvType_TAB_VERB, "TAB_VERB"},
        {3, TA2LConvType_RAT_FUNC, "RAT_FUNC"},
        {4, TA2LConvType_FORM, "FORM"},
        {5, TA2LConvType_IDENTICAL, "IDENTICAL"},
        {6, TA2LConvType_LINEAR, "LINEAR"}},
       {}},
      {PAIR(TA2LDepositMode),
       {{0, TA2LDepositMode_ABSOLUTE, "ABSOLUTE"}, {1, TA2LDepositMode_DIFFERENCE, "DIFFERENCE"}},
       {}},
      {PAIR(TA2LIndexMode),
       {{0, TA2LIndexMode_COLUMN_DIR, "COLUMN_DIR"},
        {1, TA2LIndexMode_ROW_DIR, "ROW_DIR"},
        {2, TA2LIndexMode_ALTERNATE_WITH_X, "ALTERNATE_WITH_X"},
        {3, TA2LIndexMode_ALTERNATE_WITH_Y, "ALTERNATE_WITH_Y"},
        {4, TA2LIndexMode_ALTERNATE_CURVES, "ALTERNATE_CURVES"}},
       {}},
      {PAIR(TA2LIndexOrder),
       {{0, TA2LIndexOrder_INDEX_INCR, "INDEX_INCR"}, {1, TA2LIndexOrder_INDEX_DECR, "INDEX_DECR"}},
       {}},
      {PAIR(TA2LMSegPrgType),
       {{0, TA2LMSegPrgType_CODE, "CODE"},
        {1, TA2LMSegPrgType_DATA, "DATA"},
        {2, TA2LMSegPrgType_OFFLINE_DATA, "OFFLINE_DATA"},
        {3, TA2LMSegPrgType_VARIABLES, "VARIABLES"},
        {4, TA2LMSegPrgType_SERAM, "SERAM"},
        {5, TA2LMSegPrgType_RESERVED, "RESERVED"},
        {6, TA2LMSegPrgType_CALIBRATION_VARIABLES, "CALIBRATION_VARIABLES"},
        {7, TA2LMSegPrgType_EXCLUDE_FROM_FLASH, "EXCLUDE_FROM_FLASH"}},
       {}},
      {PAIR(TA2LMSegMemType),
       {{0, TA2LMSegMemType_RAM, "RAM"},
        {1, TA2LMSegMemType_EEPROM, "EEPROM"},
        {2, TA2LMSegMemType_EPROM, "EPROM"},
        {3, TA2LMSegMemType_ROM, "ROM"},
        {4, TA2LMSegMemType_REGISTER, "REGISTER"},
        {5, TA2LMSegMemType_FLASH, "FLASH"}},
       {}},
      {PAIR(TA2LMSegAttribute),
       {{0, TA2LMSegAttribute_INTERN, "INTERN"}, {1, TA2LMSegAttribute_EXTERN, "EXTERN"}},
       {}},
      {PAIR(TA2LPrgType),
       {{0, TA2LPrgType_PRG_CODE, "PRG_CODE"},
        {1, TA2LPrgType_PRG_DATA, "PRG_DATA"},
        {2, TA2LPrgType_PRG_RESERVED, "PRG_RESERVED"}},
       {}},
      {PAIR(TA2LSizeType),
       {{1, TA2LSizeType_BYTE, "BYTE"}, {2, TA2LSizeType_WORD, "WORD"}, {4, TA2LSizeType_LONG, "LONG"}},
       {}},
      {PAIR(TA2LUnitType),
       {{0, TA2LUnitType_UNIT_EXTENDED_SI, "UNIT_EXTENDED_SI"},
        {1, TA2LUnitType_UNIT_DERIVED, "UNIT_DERIVED"}},
       {}},
      {PAIR(TA2LSyncEdgeCCP),
       {{0, TA2LSyncEdgeCCP_SINGLE, "SINGLE"}, {1, TA2LSyncEdgeCCP_DUAL, "DUAL"}},
       {}},
      {PAIR(TA2LSyncEdgeXCPonCAN),
       {{1, TA2LSyncEdgeXCPonCAN_SINGLE, "SINGLE"}, {2, TA2LSyncEdgeXCPonCAN_DUAL, "DUAL"}},
       {}},
      {PAIR(TXCPonCANSampleRate),
       {{1, TXCPonCANSampleRate_SINGLE, "SINGLE"}, {3, TXCPonCANSampleRate_TRIPLE, "TRIPLE"}},
       {}},
      {PAIR(TA2LTransceiverDelayCompensation),
       {{0, TA2LTransceiverDelayCompensation_OFF, "OFF"}, {1, TA2LTransceiverDelayCompensation_ON, "ON"}},
       {}},
      {PAIR(TA2LPacketAlignment),
       {{8, TA2LPacketAlignment_PACKET_ALIGNMENT_8, "PACKET_ALIGNMENT_8"},
        {16, TA2LPacketAlignment_PACKET_ALIGNMENT_16, "PACKET_ALIGNMENT_16"},
        {32, TA2LPacketAlignment_PACKET_ALIGNMENT_32, "PACKET_ALIGNMENT_32"}},
       {}},
      {PAIR(TA2LConsistency),
       {{0, TA2LConsistency_DAQ, "DAQ"},
        {1, TA2LConsistency_EVENT, "EVENT"},
        {2, TA2LConsistency_ODT, "ODT"},
        {3, TA2LConsistency_NONE, "NONE"}},
       {}},
      {PAIR(TXCP_CHECKSUM_ENUM),
       {{1, TXCP_CHECKSUM_ENUM_XCP_ADD_11, "XCP_ADD_11"},
        {2, TXCP_CHECKSUM_ENUM_XCP_ADD_12, "XCP_ADD_12"},
        {3, TXCP_CHECKSUM_ENUM_XCP_ADD_14, "XCP_ADD_14"},
        {4, TXCP_CHECKSUM_ENUM_XCP_ADD_22, "XCP_ADD_22"},
        {5, TXCP_CHECKSUM_ENUM_XCP_ADD_24, "XCP_ADD_24"},
        {6, TXCP_CHECKSUM_ENUM_XCP_ADD_44, "XCP_ADD_44"},
        {7, TXCP_CHECKSUM_ENUM_XCP_CRC_16, "XCP_CRC_16"},
        {8, TXCP_CHECKSUM_ENUM_XCP_CRC_16_CITT, "XCP_CRC_16_CITT"},
        {9, TXCP_CHECKSUM_ENUM_XCP_CRC_32, "XCP_CRC_32"},
        {255, TXCP_CHECKSUM_ENUM_XCP_USER_DEFINED, "XCP_USER_DEFINED"}},
       {}},
      {PAIR(TXCP_ECU_ACCESS_MODE),
       {{0, TXCP_ECU_ACCESS_MODE_ECU_ACCESS_NOT_ALLOWED, "ECU_ACCESS_NOT_ALLOWED"},
        {1, TXCP_ECU_ACCESS_MODE_ECU_ACCESS_ALLOWED_WITHOUT_XCP_ONLY, "ECU_ACCESS_ALLOWED_WITHOUT_XCP_ONLY"},
        {2, TXCP_ECU_ACCESS_MODE_ECU_ACCESS_ALLOWED_WITH_XCP_ONLY, "ECU_ACCESS_ALLOWED_WITH_XCP_ONLY"},
        {3, TXCP_ECU_ACCESS_MODE_ECU_ACCESS_ALLOWED_DONT_CARE, "ECU_ACCESS_ALLOWED_DONT_CARE"}},
       {{"ECU_ACCESS_WITHOUT_XCP_ONLY", 1}, {"ECU_ACCESS_WITH_XCP_ONLY", 2}, {"ECU_ACCESS_DONT_CARE", 3}}},
      {PAIR(TXCP_READ_ACCESS_MODE),
       {{0, TXCP_READ_ACCESS_MODE_XCP_READ_ACCESS_NOT_ALLOWED, "XCP_READ_ACCESS_NOT_ALLOWED"},
        {1, TXCP_READ_ACCESS_MODE_XCP_READ_ACCESS_ALLOWED_WITHOUT_ECU_ONLY,
         "XCP_READ_ACCESS_ALLOWED_WITHOUT_ECU_ONLY"},
        {2, TXCP_READ_ACCESS_MODE_XCP_READ_ACCESS_ALLOWED_WITH_ECU_ONLY, "XCP_READ_ACCESS_ALLOWED_WITH_ECU_ONLY"},
        {3, TXCP_READ_ACCESS_MODE_XCP_READ_ACCESS_ALLOWED_DONT_CARE, "XCP_READ_ACCESS_ALLOWED_DONT_CARE"}},
       {{"XCP_READ_ACCESS_WITHOUT_ECU_ONLY", 1},
        {"XCP_READ_ACCESS_WITH_ECU_ONLY", 2},
        {"XCP_READ_ACCESS_DONT_CARE", 3}}},
      {PAIR(TXCP_WRITE_ACCESS_MODE),
       {{0, TXCP_WRITE_ACCESS_MODE_XCP_WRITE_ACCESS_NOT_ALLOWED, "XCP_WRITE_ACCESS_NOT_ALLOWED"},
        {1, TXCP_WRITE_ACCESS_MODE_XCP_WRITE_ACCESS_ALLOWED_WITHOUT_ECU_ONLY,
         "XCP_WRITE_ACCESS_ALLOWED_WITHOUT_ECU_ONLY"},
        {2, TXCP_WRITE_ACCESS_MODE_XCP_WRITE_ACCESS_ALLOWED_WITH_ECU_ONLY,
         "XCP_WRITE_ACCESS_ALLOWED_WITH_ECU_ONLY"},
        {3, TXCP_WRITE_ACCESS_MODE_XCP_WRITE_ACCESS_ALLOWED_DONT_CARE, "XCP_WRITE_ACCESS_ALLOWED_DONT_CARE"}},
       {{"XCP_WRITE_ACCESS_WITHOUT_ECU_ONLY", 1},
        {"XCP_WRITE_ACCESS_WITH_ECU_ONLY", 2},
        {"XCP_WRITE_ACCESS_DONT_CARE", 3}}},
  };
  return cases;
}

#undef PAIR

// Searches the rows one by one, since a range check would be wrong for types with gaps: 2 is no
// member of TXCPonCANSampleRate although 1 and 3 are. Aliases need no look, as they add no values
// of their own.
bool IsMember(const PairCase& c, int32_t value) {
  for (const Row& r : c.rows)
    if (r.value == value) return true;
  return false;
}

TEST(EnumConverters, CoverAllTwentySevenTypes) {
  std::set<std::string> types;
  for (const PairCase& c : Cases()) types.insert(c.type);
  EXPECT_EQ(Cases().size(), 27u);
  // The set drops repeated names. If one type were entered twice and another forgotten, the table
  // would still hold 27 entries, but the set only 26.
  EXPECT_EQ(types.size(), 27u);
}

TEST(EnumConverters, EveryValueRoundTripsThroughItsKeyword) {
  for (const PairCase& c : Cases()) {
    for (const Row& r : c.rows) {
      SCOPED_TRACE(std::string(c.type) + " " + r.keyword);
      // Ties the header to the fixed number before the converters are tried, so a failure shows
      // whether the constant or the conversion is off.
      EXPECT_EQ(r.constant, r.value) << "header constant";
      // The pointer is kept for the last check of the loop, which compares addresses and not text:
      // a converter that builds its answer in a new buffer per call would fail there.
      const char* keyword = c.toString(r.value);
      ASSERT_NE(keyword, nullptr);
      EXPECT_STREQ(keyword, r.keyword);
      EXPECT_EQ(c.toEnum(r.keyword), r.value);
      // The keyword is static: the same text on every call.
      EXPECT_EQ(c.toString(r.value), keyword);
    }
  }
}

TEST(EnumConverters, AliasesGiveTheValueAndConvertBackToTheCanonicalKeyword) {
  for (const PairCase& c : Cases()) {
    for (const Alias& a : c.aliases) {
      SCOPED_TRACE(std::string(c.type) + " " + a.text);
      EXPECT_EQ(c.toEnum(a.text), a.value);
      // Guards the comparison below. For a value outside the rows toString gives "Unknown", which
      // also differs from the alias, so the test would pass for the wrong reason.
      ASSERT_TRUE(IsMember(c, a.value));
      // For example "WORD" gives 2 in TA2LDatatype, and 2 converts back to "UWORD".
      EXPECT_STRNE(c.toString(a.value), a.text);
    }
  }
}

// Variants of a real keyword that must not match: exact, case-sensitive,
// whole-text comparison.
std::vector<std::string> NearMisses(const std::string& keyword) {
  // From "OFF" the function makes "off", "Off", " OFF", "OFF ", "OFF\t", "OF", "OFFX" and "OFF_".
  // Between them they catch a comparison that ignores case, trims blanks, or stops at the end of
  // the shorter text.
  std::string lower = keyword, capitalised = keyword;
  // The cast to unsigned char is needed because tolower is undefined for negative values other
  // than EOF, and plain char may be signed.
  for (char& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  // Starts at 1 so that the first letter keeps its case.
  for (size_t i = 1; i < capitalised.size(); ++i)
    capitalised[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(capitalised[i])));
  return {lower,
          capitalised,
          " " + keyword,
          keyword + " ",
          keyword + "\t",
          keyword.substr(0, keyword.size() - 1),
          keyword + "X",
          keyword + "_"};
}

TEST(EnumConverters, OtherTextsGiveMinusOne) {
  for (const PairCase& c : Cases()) {
    SCOPED_TRACE(c.type);
    EXPECT_EQ(c.toEnum(nullptr), -1);
    EXPECT_EQ(c.toEnum(""), -1);
    // "Unknown" is what toString answers for a value outside the type. It is no keyword itself, so
    // feeding it back gives -1, which again converts to "Unknown".
    EXPECT_EQ(c.toEnum("Unknown"), -1);
    // Aliases are gathered together with the keywords because they have to match just as strictly:
    // "BYTE" is accepted for TA2LDatatype, "byte" is not.
    std::vector<std::string> texts;
    for (const Row& r : c.rows) texts.push_back(r.keyword);
    for (const Alias& a : c.aliases) texts.push_back(a.text);
    for (const std::string& text : texts) {
      for (const std::string& miss : NearMisses(text)) {
        if (miss == text) continue;  // keywords without letters to lower
        SCOPED_TRACE("'" + miss + "'");
        // A near miss of one keyword may be another keyword of the type only
        // by prefix ("XCP_CRC_16" of "XCP_CRC_16_CITT"); then it is that one.
        int32_t expected = -1;
        // Works out the answer from the table instead of assuming -1, so a later keyword that
        // equals a variant of another one does not break the test.
        for (const Row& r : c.rows)
          if (miss == r.keyword) expected = r.value;
        for (const Alias& a : c.aliases)
          if (miss == a.text) expected = a.value;
        EXPECT_EQ(c.toEnum(miss.c_str()), expected);
      }
    }
  }
}

TEST(EnumConverters, ValuesOutsideTheTypeGiveUnknown) {
  // Besides the limits of int32_t, the list has values that a narrowing converter would mistake
  // for members: cut to 8 bits, 256 becomes 0 and 65535 becomes 255, the value of
  // XCP_USER_DEFINED.
  const int32_t extremes[] = {-1, -2, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max(),
                              256, 65535};
  for (const PairCase& c : Cases()) {
    SCOPED_TRACE(c.type);
    // No membership check is made here, so a new row with one of these values would fail this
    // line.
    for (int32_t v : extremes) EXPECT_STREQ(c.toString(v), "Unknown") << v;
    // Reaches past 255, the highest value in the table, and so also covers the gaps inside a type,
    // such as 0 and 3 for TA2LSizeType or 10 to 254 for TXCP_CHECKSUM_ENUM.
    for (int32_t v = -3; v <= 300; ++v) {
      if (IsMember(c, v)) continue;
      const char* text = c.toString(v);
      ASSERT_NE(text, nullptr) << v;
      EXPECT_STREQ(text, "Unknown") << v;
    }
  }
}

TEST(EnumConverters, SameKeywordDiffersBetweenTypes) {
  // The same text has a separate meaning in each type, so one lookup table shared by all
  // converters could not give these answers.
  EXPECT_EQ(TA2LSyncEdgeCCP2Enum("SINGLE"), 0);
  EXPECT_EQ(TA2LSyncEdgeXCPonCAN2Enum("SINGLE"), 1);
  EXPECT_EQ(TXCPonCANSampleRate2Enum("SINGLE"), 1);
  EXPECT_EQ(TA2LSizeType2Enum("BYTE"), 1);
  EXPECT_EQ(TA2LDatatype2Enum("BYTE"), 0);
  EXPECT_STREQ(TA2LDatatype2String(TA2LDatatype2Enum("BYTE")), "UBYTE");
  // Converting an alias there and back yields the canonical text: "BIG_ENDIAN" gives 0, whose
  // keyword is "MSB_LAST", and "LITTLE_ENDIAN" gives 1, whose keyword is "MSB_FIRST".
  EXPECT_STREQ(TA2LByteOrder2String(TA2LByteOrder2Enum("BIG_ENDIAN")), "MSB_LAST");
  EXPECT_STREQ(TA2LByteOrder2String(TA2LByteOrder2Enum("LITTLE_ENDIAN")), "MSB_FIRST");
  // "DUAL" and "TRIPLE" are real keywords, but of other types. A converter must answer -1 for
  // them, even though both of these types know "SINGLE" and give it the same value 1.
  EXPECT_EQ(TXCPonCANSampleRate2Enum("DUAL"), -1);
  EXPECT_EQ(TA2LSyncEdgeXCPonCAN2Enum("TRIPLE"), -1);
}

}  // namespace
