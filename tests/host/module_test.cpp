// The module object as a host sees it: names, MOD_COMMON, the CCP parameters
// of IF_DATA ASAP1B_CCP, the transport-layer selection, DEFINED_PAGES, and the
// layout of the DefinedPageInfo record.
#include <gtest/gtest.h>

#include <cstddef>
#include <functional>

#include "database_support.h"

using host::LoadedDb;
using host::ModuleText;
using host::Names;

// Pins the record's binary layout, so that a moved or resized field stops the build instead of
// shifting what a host reads. The name pointer has the eight bytes from 8 to 16, and the fields
// after it follow in steps of four up to presentItems at 32.
static_assert(sizeof(DefinedPageInfo) == 40, "DefinedPageInfo size");
static_assert(offsetof(DefinedPageInfo, pageNumber) == 0, "pageNumber");
static_assert(offsetof(DefinedPageInfo, name) == 8, "name");
static_assert(offsetof(DefinedPageInfo, addressExtension) == 16, "addressExtension");
static_assert(offsetof(DefinedPageInfo, address) == 20, "address");
static_assert(offsetof(DefinedPageInfo, length) == 24, "length");
static_assert(offsetof(DefinedPageInfo, memoryAttributes) == 28, "memoryAttributes");
static_assert(offsetof(DefinedPageInfo, presentItems) == 32, "presentItems");

namespace {

// CCP text shared by several tests, whose expected values are read off it. Some entries are there
// for an edge case: SAMPLE_POINT 0x14B does not fit in 8 bits, BIG_ENDIAN is an alternative
// spelling of a byte order, and the second DEFINED_PAGES has no length.
const char kCcp[] = R"(
/begin MOD_COMMON "common comment" BYTE_ORDER BIG_ENDIAN DEPOSIT DIFFERENCE ALIGNMENT_WORD 1 /end MOD_COMMON
/begin IF_DATA ASAP1B_CCP
  /begin SOURCE "S1" 1 10 /begin QP_BLOB 7 /end QP_BLOB /end SOURCE
  /begin SOURCE "S2" 1 10 /begin QP_BLOB 9 /end QP_BLOB /end SOURCE
  /begin RASTER "R1" "r" 1 1 10 /end RASTER
  /begin SEED_KEY "cal.dll" "daq.dll" "pgm.dll" /end SEED_KEY
  /begin CHECKSUM "checksum.dll" /end CHECKSUM
  /begin TP_BLOB 0x0201 0x0202 0x7E0 0x7E1 0x1234 1
    BAUDRATE 500000 SAMPLE_POINT 0x14B SAMPLE_RATE 3 BTL_CYCLES 8 SJW 2 SYNC_EDGE DUAL
    BYTES_ONLY RESUME_SUPPORTED
    OPTIONAL_CMD 0x0C OPTIONAL_CMD 0x0E
    /begin DEFINED_PAGES 1 "reference" 0 0x8000 0x4000 ROM FLASH /end DEFINED_PAGES
    /begin DEFINED_PAGES 2 "working" 3 0x10000 RAM RAM_INIT_BY_ECU DEFAULT /end DEFINED_PAGES
  /end TP_BLOB
/end IF_DATA
)";

// One accessor of a numeric shape: its result and the value it handed out.
struct NumericAccessor {
  const char* name;
  // Returns the accessor's result code and hands the value out as int64_t, which holds every
  // output type used in the table, from uint8_t to uint32_t, without loss.
  std::function<int32_t(IfcA2L_ECU*, int64_t*)> call;
};

// Wraps an accessor with an output of type T into the common shape. T has to be named at the call,
// because the pointer passed to f must have exactly the accessor's type; F is deduced. The
// returned lambda keeps its own copy of f, so the table entry does not depend on the argument's
// lifetime.
template <typename T, typename F>
NumericAccessor Numeric(const char* name, F f) {
  return {name, [f](IfcA2L_ECU* e, int64_t* v) {
            // 77 occurs in neither table of expected values, so an output left alone cannot pass
            // by chance.
            T out = T(77);  // must be cleared by the accessor
            int32_t r = f(e, &out);
            *v = static_cast<int64_t>(out);
            return r;
          }};
}

// Matched by index with withCcp and withoutCcp in the CcpAccessors test, so a row added or moved
// here needs the same change in both. Calls that hand out two values, GetCcpVersion and GetCanIds,
// have a row for each value and drop the other one. Flags and counts have no result code of their
// own, so their lambdas return 0.
const NumericAccessor kNumeric[] = {
    Numeric<int32_t>("ccp major", [](IfcA2L_ECU* e, int32_t* v) { int32_t m; return e->GetCcpVersion(v, &m); }),
    Numeric<int32_t>("ccp minor", [](IfcA2L_ECU* e, int32_t* v) { int32_t m; return e->GetCcpVersion(&m, v); }),
    Numeric<uint32_t>("baud rate", [](IfcA2L_ECU* e, uint32_t* v) { return e->GetBaudrate(v); }),
    Numeric<uint8_t>("sample point", [](IfcA2L_ECU* e, uint8_t* v) { return e->GetSamplePoint(v); }),
    Numeric<uint8_t>("sample rate", [](IfcA2L_ECU* e, uint8_t* v) { return e->GetSampleRate(v); }),
    Numeric<uint8_t>("btl cycles", [](IfcA2L_ECU* e, uint8_t* v) { return e->GetBtlCycles(v); }),
    Numeric<uint8_t>("sjw", [](IfcA2L_ECU* e, uint8_t* v) { return e->GetSjw(v); }),
    Numeric<uint32_t>("cro", [](IfcA2L_ECU* e, uint32_t* v) { uint32_t d; return e->GetCanIds(v, &d); }),
    Numeric<uint32_t>("dto", [](IfcA2L_ECU* e, uint32_t* v) { uint32_t c; return e->GetCanIds(&c, v); }),
    Numeric<int16_t>("station address", [](IfcA2L_ECU* e, int16_t* v) { return e->GetStationAddress(v); }),
    Numeric<int16_t>("optional cmd 0", [](IfcA2L_ECU* e, int16_t* v) { return e->GetOptionalCommand(0, v); }),
    Numeric<int16_t>("optional cmd 1", [](IfcA2L_ECU* e, int16_t* v) { return e->GetOptionalCommand(1, v); }),
    Numeric<int16_t>("optional cmd 2", [](IfcA2L_ECU* e, int16_t* v) { return e->GetOptionalCommand(2, v); }),
    Numeric<int32_t>("flag BYTES_ONLY", [](IfcA2L_ECU* e, int32_t* v) { *v = e->IsBytesOnly(); return 0; }),
    Numeric<int32_t>("flag RESUME", [](IfcA2L_ECU* e, int32_t* v) { *v = e->IsResumeSupported(); return 0; }),
    Numeric<int32_t>("flag STORE", [](IfcA2L_ECU* e, int32_t* v) { *v = e->IsStoreSupported(); return 0; }),
    Numeric<uint32_t>("raster count", [](IfcA2L_ECU* e, uint32_t* v) { *v = e->GetRasterCount(); return 0; }),
    Numeric<uint32_t>("source count", [](IfcA2L_ECU* e, uint32_t* v) { *v = e->GetSourceCount(); return 0; }),
    Numeric<uint32_t>("page count", [](IfcA2L_ECU* e, uint32_t* v) { *v = e->GetDefinedPagesCount(); return 0; }),
};

// The value is compared on failure as well: a row with A2L_E_ABSENT also requires the output to be
// 0.
struct Expected {
  int32_t result;
  int64_t value;
};

}  // namespace

TEST(Module, NamesAndCounting) {
  LoadedDb db;
  // The body is empty, so the name "M" and the long identifier "module" both come from the frame
  // that host::ModuleText puts around it.
  IfcA2L_ECU* ecu = db.Open(ModuleText(""));
  ASSERT_NE(ecu, nullptr);
  EXPECT_STREQ(ecu->GetInterfaceName(), "IA2L_ECU");
  EXPECT_STREQ(ecu->GetName(), "M");
  EXPECT_STREQ(ecu->GetLongIdentifier(), "module");
  // An opened module starts with one reference. AddRef and Release return the count after the
  // change: 2, then 1. The test leaves that last reference in place.
  EXPECT_EQ(ecu->GetRefCount(), 1);
  EXPECT_EQ(ecu->AddRef(), 2);
  EXPECT_EQ(ecu->Release(), 1);
  EXPECT_EQ(ecu->Reserved1(), nullptr);
}

TEST(Module, CcpAccessors) {
  // Worked from kCcp: 0x0201 gives major 2 and minor 1, the high and the low byte; SAMPLE_POINT
  // 0x14B is cut to 0x4B. There are two OPTIONAL_CMD entries, so index 2 is absent with value 0.
  // STORE is not in the text and reads as 0, while BYTES_ONLY and RESUME_SUPPORTED read as 1.
  const Expected withCcp[] = {
      {0, 2}, {0, 1}, {0, 500000}, {0, 0x4B}, {0, 3}, {0, 8}, {0, 2}, {0, 0x7E0}, {0, 0x7E1}, {0, 0x1234},
      {0, 0x0C}, {0, 0x0E}, {A2L_E_ABSENT, 0}, {0, 1}, {0, 1}, {0, 0}, {0, 1}, {0, 2}, {0, 2},
  };
  // Without the block, the thirteen accessors that have a result code report absent and clear
  // their output. The six flags and counts at the end simply read as 0.
  const Expected withoutCcp[] = {
      {A2L_E_ABSENT, 0}, {A2L_E_ABSENT, 0}, {A2L_E_ABSENT, 0}, {A2L_E_ABSENT, 0}, {A2L_E_ABSENT, 0},
      {A2L_E_ABSENT, 0}, {A2L_E_ABSENT, 0}, {A2L_E_ABSENT, 0}, {A2L_E_ABSENT, 0}, {A2L_E_ABSENT, 0},
      {A2L_E_ABSENT, 0}, {A2L_E_ABSENT, 0}, {A2L_E_ABSENT, 0}, {0, 0},            {0, 0},
      {0, 0},            {0, 0},            {0, 0},            {0, 0},
  };
  // Catches a table of a different length, but not rows in a different order; the order has to be
  // kept by hand.
  static_assert(sizeof withCcp / sizeof withCcp[0] == sizeof kNumeric / sizeof kNumeric[0], "one row each");
  static_assert(sizeof withoutCcp / sizeof withoutCcp[0] == sizeof kNumeric / sizeof kNumeric[0], "one row each");
  for (bool ccp : {true, false}) {
    SCOPED_TRACE(ccp ? "with ASAP1B_CCP" : "without");
    LoadedDb db;
    IfcA2L_ECU* ecu = db.Open(ModuleText(ccp ? kCcp : ""));
    ASSERT_NE(ecu, nullptr);
    for (size_t i = 0; i < sizeof kNumeric / sizeof kNumeric[0]; ++i) {
      SCOPED_TRACE(kNumeric[i].name);
      const Expected& x = ccp ? withCcp[i] : withoutCcp[i];
      int64_t value = -1;
      EXPECT_EQ(kNumeric[i].call(ecu, &value), x.result);
      EXPECT_EQ(value, x.value);
    }
  }
}

TEST(Module, EnumerationAccessors) {
  struct Case {
    const char* name;
    std::string body;
    int32_t byteOrderResult, byteOrder;
    const char* byteOrderText;
    int32_t depositResult, deposit;
    const char* depositText;
  };
  // The number follows the keyword's meaning in this interface, and the text keeps the file's
  // spelling. BIG_ENDIAN gives 0, the number of MSB_LAST, and not the 1 of MSB_FIRST, so the two
  // must not be treated as synonyms. Keywords are matched with regard to case, and a bare number
  // such as DEPOSIT 1 is refused even though 1 is the value for DIFFERENCE.
  const Case cases[] = {
      {"canonical", "/begin MOD_COMMON \"\" BYTE_ORDER MSB_FIRST DEPOSIT ABSOLUTE /end MOD_COMMON", 0, 1, "MSB_FIRST",
       0, 0, "ABSOLUTE"},
      {"as written", "/begin MOD_COMMON \"\" BYTE_ORDER BIG_ENDIAN DEPOSIT DIFFERENCE /end MOD_COMMON", 0, 0,
       "BIG_ENDIAN", 0, 1, "DIFFERENCE"},
      {"not a keyword", "/begin MOD_COMMON \"\" BYTE_ORDER msb_first DEPOSIT 1 /end MOD_COMMON", A2L_E_ABSENT, -1,
       "Unknown", A2L_E_ABSENT, -1, "Unknown"},
      {"absent", "/begin MOD_COMMON \"\" /end MOD_COMMON", A2L_E_ABSENT, -1, "Unknown", A2L_E_ABSENT, -1, "Unknown"},
      {"no MOD_COMMON", "", A2L_E_ABSENT, -1, "Unknown", A2L_E_ABSENT, -1, "Unknown"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LoadedDb db;
    IfcA2L_ECU* ecu = db.Open(ModuleText(c.body));
    ASSERT_NE(ecu, nullptr);
    // Starts as a valid value, so that the -1 in the failing rows must have been written by the
    // call.
    TA2LByteOrder order = TA2LByteOrder_MSB_FIRST;
    const char* text = nullptr;
    EXPECT_EQ(ecu->GetByteOrder(&order, &text), c.byteOrderResult);
    EXPECT_EQ(order, c.byteOrder);
    EXPECT_STREQ(text, c.byteOrderText);
    // GetDeposit reuses the text pointer, so the byte order's text has to be checked before this
    // call.
    TA2LDepositMode deposit = TA2LDepositMode_ABSOLUTE;
    EXPECT_EQ(ecu->GetDeposit(&deposit, &text), c.depositResult);
    EXPECT_EQ(deposit, c.deposit);
    EXPECT_STREQ(text, c.depositText);
  }

  LoadedDb db;
  IfcA2L_ECU* ecu = db.Open(ModuleText(kCcp));
  ASSERT_NE(ecu, nullptr);
  EXPECT_STREQ(ecu->GetModCommonComment(), "common comment");
  // Starts as SINGLE because the file says DUAL; the expected value can only come from the call.
  TA2LSyncEdgeCCP edge = TA2LSyncEdgeCCP_SINGLE;
  const char* text = nullptr;
  EXPECT_EQ(ecu->GetSyncEdge(&edge, &text), 0);
  EXPECT_EQ(edge, TA2LSyncEdgeCCP_DUAL);
  EXPECT_STREQ(text, "DUAL");
}

TEST(Module, StationByteOrder) {
  // item5 is the sixth entry of TP_BLOB, counted from 0, after the two versions, the two CAN
  // identifiers and the station address.
  struct Case {
    const char* item5;
    int32_t result, value;
    const char* text;
  };
  // The file's code is not the enumeration value: 1 becomes MSB_FIRST, which is 1, but 2 becomes
  // MSB_LAST, which is 0. The code 0, a keyword in place of the number and a missing entry are all
  // reported as absent with -1 and "Unknown".
  const Case cases[] = {
      {"1", 0, 1, "MSB_FIRST"}, {"2", 0, 0, "MSB_LAST"}, {"0", A2L_E_ABSENT, -1, "Unknown"},
      {"MSB_FIRST", A2L_E_ABSENT, -1, "Unknown"}, {"", A2L_E_ABSENT, -1, "Unknown"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.item5);
    LoadedDb db;
    IfcA2L_ECU* ecu = db.Open(ModuleText(std::string("/begin IF_DATA ASAP1B_CCP /begin TP_BLOB 0x201 0x202 1 2 3 ") +
                                         c.item5 + " /end TP_BLOB /end IF_DATA"));
    ASSERT_NE(ecu, nullptr);
    TA2LByteOrder order = TA2LByteOrder_MSB_LAST;
    const char* text = nullptr;
    EXPECT_EQ(ecu->GetStationByteOrder(&order, &text), c.result);
    EXPECT_EQ(order, c.value);
    EXPECT_STREQ(text, c.text);
  }
}

TEST(Module, Alignment) {
  // Indexed by data type number. One keyword can serve several types: ALIGNMENT_BYTE 2 sets
  // entries 0 and 1, WORD 1 sets 2 and 3, LONG 2 sets 4 and 5, FLOAT32_IEEE 8 sets 6, FLOAT64_IEEE
  // 4 sets 7, and INT64 sets 8 and 9. The file values differ from the defaults in every entry, so
  // neither table can pass for the other.
  const int16_t defaults[10] = {1, 1, 2, 2, 4, 4, 4, 8, 8, 8};
  const int16_t fromFile[10] = {2, 2, 1, 1, 2, 2, 8, 4, 16, 16};
  const char common[] =
      "/begin MOD_COMMON \"\" ALIGNMENT_BYTE 2 ALIGNMENT_WORD 1 ALIGNMENT_LONG 2 ALIGNMENT_FLOAT32_IEEE 8 "
      "ALIGNMENT_FLOAT64_IEEE 4 ALIGNMENT_INT64 0x10010 /end MOD_COMMON";
  for (bool withCommon : {false, true}) {
    SCOPED_TRACE(withCommon ? "MOD_COMMON" : "defaults");
    LoadedDb db;
    IfcA2L_ECU* ecu = db.Open(ModuleText(withCommon ? common : ""));
    ASSERT_NE(ecu, nullptr);
    for (uint32_t type = 0; type < 10; ++type) {
      SCOPED_TRACE(type);
      int16_t a = 0;
      EXPECT_EQ(ecu->GetAlignment(type, &a), 0);
      EXPECT_EQ(a, withCommon ? fromFile[type] : defaults[type]);  // the low 16 bits of 0x10010
    }
    // 10 is the first type number out of range. The call refuses it but still writes 1, so the
    // output is usable as an alignment even after the error.
    int16_t a = 0;
    EXPECT_EQ(ecu->GetAlignment(10, &a), A2L_E_INVALID_ARGUMENT);
    EXPECT_EQ(a, 1);
  }
  LoadedDb db;  // a value that is no number falls back to the default
  IfcA2L_ECU* ecu = db.Open(ModuleText("/begin MOD_COMMON \"\" ALIGNMENT_LONG two /end MOD_COMMON"));
  ASSERT_NE(ecu, nullptr);
  // Type 4 is governed by ALIGNMENT_LONG, whose default is 4. The fallback counts as success, so
  // the caller cannot tell it from a value in the file.
  int16_t a = 0;
  EXPECT_EQ(ecu->GetAlignment(4, &a), 0);
  EXPECT_EQ(a, 4);
}

TEST(Module, SeedKeyAndChecksum) {
  struct Case {
    const char* name;
    std::string ifData;  // "" for none
    int32_t seedResult;
    const char *cal, *daq, *pgm;
    int32_t checksumResult;
    const char* checksum;
  };
  // The rows separate kinds of "missing". A SEED_KEY with two names hands out both and a null for
  // the third, while no SEED_KEY at all gives three empty strings; both report absent. CHECKSUM is
  // accepted as a block and as a plain keyword.
  const Case cases[] = {
      {"complete", kCcp, 0, "cal.dll", "daq.dll", "pgm.dll", 0, "checksum.dll"},
      {"two seed items, checksum keyword",
       "/begin IF_DATA ASAP1B_CCP /begin SEED_KEY \"a\" \"b\" /end SEED_KEY CHECKSUM \"sum\" /end IF_DATA",
       A2L_E_ABSENT, "a", "b", nullptr, 0, "sum"},
      {"empty CHECKSUM block, no SEED_KEY",
       "/begin IF_DATA ASAP1B_CCP /begin CHECKSUM /end CHECKSUM /end IF_DATA", A2L_E_ABSENT, "", "", "",
       A2L_E_ABSENT, ""},
      {"no ASAP1B_CCP", "", A2L_E_ABSENT, "", "", "", A2L_E_ABSENT, "untouched"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LoadedDb db;
    IfcA2L_ECU* ecu = db.Open(ModuleText(c.ifData));
    ASSERT_NE(ecu, nullptr);
    // The presets show who writes on failure. Without ASAP1B_CCP, GetSeedKey still replaces all
    // three pointers with empty strings, whereas GetChecksum leaves its pointer as it was; an
    // empty CHECKSUM block does set it to an empty string.
    const char *cal = "x", *daq = "x", *pgm = "x";
    EXPECT_EQ(ecu->GetSeedKey(&cal, &daq, &pgm), c.seedResult);
    EXPECT_STREQ(cal, c.cal);
    EXPECT_STREQ(daq, c.daq);
    EXPECT_STREQ(pgm, c.pgm);
    const char* checksum = "untouched";
    EXPECT_EQ(ecu->GetChecksum(&checksum), c.checksumResult);
    EXPECT_STREQ(checksum, c.checksum);
  }
}

TEST(Module, Baudrate) {
  // Reader option that changes how CAN_PARAM is read: its first element is then the baud rate in
  // kBaud, so 500 gives 500000, and no bit timing registers are needed.
  const std::string baudIsFirst =
      "/begin READERCFG /begin A2LPARSERCFG CAN_PARAM_First_Element_Is_Baudrate 1 /end A2LPARSERCFG /end READERCFG";
  struct Case {
    const char* name;
    std::string tpBlob;  // body of TP_BLOB; "-" for no TP_BLOB
    std::string readerConfig;
    int32_t result;
    uint32_t baudrate;
  };
  // CAN_PARAM holds the quartz in kHz, BTR0 and BTR1. For 48 0x01 0x1C the prescaler is 1 + 1 = 2
  // and a bit has 1 + 13 + 2 = 16 quanta, so 48000 / (2 * 2 * 16) = 750. In 0xC0 0x9C the SJW bits
  // (top two of BTR0) and the SAM bit (top of BTR1) must be masked off, which leaves prescaler 1
  // and 16 quanta: 8000000 / (2 * 1 * 16) = 250000. A readable BAUDRATE wins over CAN_PARAM; an
  // unreadable one falls back to it.
  const Case cases[] = {
      {"BAUDRATE", "BAUDRATE 250000", "", 0, 250000},
      {"bit timing 48 kHz", "/begin CAN_PARAM 48 0x01 0x1C /end CAN_PARAM", "", 0, 750},
      {"bit timing 16 MHz", "/begin CAN_PARAM 16000 0x01 0x1C /end CAN_PARAM", "", 0, 250000},
      {"bit timing with SJW and SAM bits", "/begin CAN_PARAM 8000 0xC0 0x9C /end CAN_PARAM", "", 0, 250000},
      {"BAUDRATE wins", "BAUDRATE 125000 /begin CAN_PARAM 48 0x01 0x1C /end CAN_PARAM", "", 0, 125000},
      {"unreadable BAUDRATE", "BAUDRATE fast /begin CAN_PARAM 48 0x01 0x1C /end CAN_PARAM", "", 0, 750},
      {"first element is the baud rate", "/begin CAN_PARAM 500 /end CAN_PARAM", baudIsFirst, 0, 500000},
      {"BTR1 missing", "/begin CAN_PARAM 48 0x01 /end CAN_PARAM", "", A2L_E_ABSENT, 0},
      {"quartz not a number", "/begin CAN_PARAM q 0x01 0x1C /end CAN_PARAM", baudIsFirst, A2L_E_ABSENT, 0},
      {"neither", "", "", A2L_E_ABSENT, 0},
      {"no TP_BLOB", "-", "", A2L_E_ABSENT, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LoadedDb db;
    std::string ifData = "/begin IF_DATA ASAP1B_CCP ";
    // The six leading entries are positional, so they must come before the optional part under
    // test. For "-" the block is left out, while an empty string gives a TP_BLOB without any baud
    // rate.
    if (c.tpBlob != "-") ifData += "/begin TP_BLOB 0x201 0x202 1 2 3 1 " + c.tpBlob + " /end TP_BLOB";
    ifData += " /end IF_DATA";
    IfcA2L_ECU* ecu = db.Open(ModuleText(ifData), "M", c.readerConfig);
    ASSERT_NE(ecu, nullptr);
    // Starts as 1, so the 0 in the failing rows shows that the call clears its output.
    uint32_t baud = 1;
    EXPECT_EQ(ecu->GetBaudrate(&baud), c.result);
    EXPECT_EQ(baud, c.baudrate);
  }
}

TEST(Module, DefinedPages) {
  LoadedDb db;
  IfcA2L_ECU* ecu = db.Open(ModuleText(kCcp));
  ASSERT_NE(ecu, nullptr);
  ASSERT_EQ(ecu->GetDefinedPagesCount(), 2u);

  // One record is reused for all the reads, so each call must overwrite or clear what the previous
  // one left behind.
  DefinedPageInfo page;
  EXPECT_EQ(ecu->GetDefinedPage(0, &page), 0);
  EXPECT_EQ(page.pageNumber, 1);
  EXPECT_STREQ(page.name, "reference");
  EXPECT_EQ(page.addressExtension, 0);
  EXPECT_EQ(page.address, 0x8000u);
  EXPECT_EQ(page.length, 0x4000u);
  EXPECT_EQ(page.memoryAttributes, uint32_t(A2L_PAGE_ROM | A2L_PAGE_FLASH));
  EXPECT_EQ(page.presentItems, uint32_t(A2L_DEFINED_PAGE_ALL));

  // Without its length the record holds the rest and the result says absent.
  EXPECT_EQ(ecu->GetDefinedPage(1, &page), A2L_E_ABSENT);
  // 0x0F has four bits set, as many as the positional items that page 2 does have: number, name,
  // extension and address. RAM stands where the length should be; it is not consumed as a bad
  // length but still counts as an attribute. The length must drop from the 0x4000 of page 1 to 0.
  EXPECT_EQ(page.presentItems, 0x0Fu);
  EXPECT_EQ(page.pageNumber, 2);
  EXPECT_STREQ(page.name, "working");
  EXPECT_EQ(page.addressExtension, 3);
  EXPECT_EQ(page.address, 0x10000u);
  EXPECT_EQ(page.length, 0u);
  EXPECT_EQ(page.memoryAttributes, uint32_t(A2L_PAGE_RAM | A2L_PAGE_RAM_INIT_BY_ECU | A2L_PAGE_DEFAULT));

  // Filled with set bits first, so the 0 expected below proves that an index past the end clears
  // the record and does not just return an error.
  page.presentItems = 0xFF;
  EXPECT_EQ(ecu->GetDefinedPage(2, &page), A2L_E_ABSENT);
  EXPECT_EQ(page.presentItems, 0u);
  EXPECT_EQ(page.name, nullptr);
  // Index 0 is valid, so the error here is due to the null record alone.
  EXPECT_EQ(ecu->GetDefinedPage(0, nullptr), A2L_E_INVALID_ARGUMENT);

  EXPECT_EQ(Names(ecu->CreateEnumerator("DEFINED_PAGES")), (std::vector<std::string>{"reference", "working"}));

  LoadedDb plain;
  IfcA2L_ECU* none = plain.Open(ModuleText(""));
  ASSERT_NE(none, nullptr);
  EXPECT_EQ(none->GetDefinedPagesCount(), 0u);
  EXPECT_EQ(none->GetDefinedPage(0, &page), A2L_E_ABSENT);
  EXPECT_TRUE(Names(none->CreateEnumerator("DEFINED_PAGES")).empty());
}

TEST(Module, TransportLayerInstance) {
  LoadedDb db;
  IfcA2L_ECU* ecu = db.Open(ModuleText(""));
  ASSERT_NE(ecu, nullptr);
  // With nothing selected the name is an empty string, not null.
  EXPECT_STREQ(ecu->GetTransportLayerInstance(), "");
  std::string name = "ETH0";
  const char* copy = ecu->SetTransportLayerInstance(name.c_str());
  ASSERT_NE(copy, nullptr);
  // The module must keep its own copy. Changing the caller's buffer afterwards and reading "ETH0"
  // back proves it, as a stored pointer would now show "XTH0".
  EXPECT_NE(copy, name.c_str());
  name[0] = 'X';
  EXPECT_STREQ(ecu->GetTransportLayerInstance(), "ETH0");
  // A name of 300 characters must come back whole, and the short name set after it must leave
  // nothing of the longer one behind. Null resets the selection to the empty string.
  const std::string longer(300, 'i');
  EXPECT_STREQ(ecu->SetTransportLayerInstance(longer.c_str()), longer.c_str());
  EXPECT_STREQ(ecu->SetTransportLayerInstance("CAN1"), "CAN1");
  EXPECT_STREQ(ecu->SetTransportLayerInstance(nullptr), "");
  EXPECT_STREQ(ecu->GetTransportLayerInstance(), "");
}

TEST(Module, NameFactoriesWithoutAMatch) {
  LoadedDb db;
  IfcA2L_ECU* ecu = db.Open(ModuleText(""));
  ASSERT_NE(ecu, nullptr);
  // The cast gives both list elements the type const char*; a bare nullptr beside a string literal
  // would not let the list's type be deduced.
  for (const char* name : {static_cast<const char*>(nullptr), "Missing"}) {
    // The trace needs real text, so the null case gets a label.
    SCOPED_TRACE(name ? name : "null");
    EXPECT_EQ(ecu->GetMeasurement(name), nullptr);
    EXPECT_EQ(ecu->GetCharacteristic(name), nullptr);
    EXPECT_EQ(ecu->GetRecordLayout(name), nullptr);
    EXPECT_EQ(ecu->GetGroup(name), nullptr);
    EXPECT_EQ(ecu->GetFunction(name), nullptr);
    EXPECT_EQ(ecu->GetCompuMethod(name), nullptr);
    EXPECT_EQ(ecu->GetCompuTab(name), nullptr);
    EXPECT_EQ(ecu->GetCompuVtab(name), nullptr);
    EXPECT_EQ(ecu->GetCompuVtabRange(name), nullptr);
    EXPECT_EQ(ecu->GetAxisPts(name), nullptr);
  }
  // For a null keyword there is no enumerator at all. The factories below take no name and must
  // return null when their block is missing, as must those that take an index or a DAQ list
  // number.
  EXPECT_EQ(ecu->CreateEnumerator(nullptr), nullptr);
  EXPECT_EQ(ecu->GetModPar(), nullptr);
  EXPECT_EQ(ecu->GetXcpOnSxI(), nullptr);
  EXPECT_EQ(ecu->GetXcpOnCan(), nullptr);
  EXPECT_EQ(ecu->GetXcpOnTcpIp(), nullptr);
  EXPECT_EQ(ecu->GetXcpOnUdpIp(), nullptr);
  EXPECT_EQ(ecu->GetProtocolLayer(), nullptr);
  EXPECT_EQ(ecu->GetDaq(), nullptr);
  EXPECT_EQ(ecu->GetPag(), nullptr);
  EXPECT_EQ(ecu->GetPgm(), nullptr);
  EXPECT_EQ(ecu->GetRaster(0), nullptr);
  EXPECT_EQ(ecu->GetSource(0), nullptr);
  EXPECT_EQ(ecu->GetSourceByDaqList(0), nullptr);
}

// The objects of other kinds are built elsewhere; these checks run once their
// factories exist.
TEST(Module, SourceByDaqList) {
  LoadedDb db;
  IfcA2L_ECU* ecu = db.Open(ModuleText(kCcp));
  ASSERT_NE(ecu, nullptr);
  // Tried first only to see whether SOURCE objects can be made; if not, the test is skipped and
  // not failed. These are plain pointers, so the test has to release each object itself.
  IfcA2L_SOURCE* first = ecu->GetSource(0);
  if (!first) GTEST_SKIP() << "SOURCE objects are not built yet";
  first->Release();
  // 9 is the number in the QP_BLOB of "S2", not a position in the list of sources. 8 is in neither
  // QP_BLOB and finds nothing.
  IfcA2L_SOURCE* s = ecu->GetSourceByDaqList(9);
  ASSERT_NE(s, nullptr);
  EXPECT_STREQ(s->GetName(), "S2");
  s->Release();
  EXPECT_EQ(ecu->GetSourceByDaqList(8), nullptr);
  EXPECT_EQ(ecu->GetSource(2), nullptr);
}

TEST(Module, ProtocolBlockFollowsTheSelectedTransport) {
  // The two PROTOCOL_LAYER blocks differ only in their version, 0x0101 for the common one and
  // 0x0102 for the one inside XCP_ON_UDP_IP, so the version tells which block was read.
  const std::string text = ModuleText(R"(
/begin IF_DATA XCP
  /begin PROTOCOL_LAYER 0x0101 1 2 3 4 5 6 7 8 8 BYTE_ORDER_MSB_LAST ADDRESS_GRANULARITY_BYTE /end PROTOCOL_LAYER
  /begin XCP_ON_UDP_IP 0x0100 5555 ADDRESS "127.0.0.1"
    /begin PROTOCOL_LAYER 0x0102 1 2 3 4 5 6 7 8 8 BYTE_ORDER_MSB_LAST ADDRESS_GRANULARITY_BYTE /end PROTOCOL_LAYER
  /end XCP_ON_UDP_IP
/end IF_DATA)");
  LoadedDb db;
  IfcA2L_ECU* ecu = db.Open(text);
  ASSERT_NE(ecu, nullptr);
  IfcA2L_PROTOCOL_LAYER* layer = ecu->GetProtocolLayer();
  if (!layer) GTEST_SKIP() << "PROTOCOL_LAYER objects are not built yet";
  uint16_t version = 0;
  EXPECT_EQ(layer->GetVersion(&version), 0);
  EXPECT_EQ(version, 0x0101);
  // Has to happen before layer is assigned again, or the reference to the first object would be
  // lost.
  layer->Release();
  // The part after the colon names the transport. With UDP selected, the block inside
  // XCP_ON_UDP_IP takes the place of the common one, and it must be fetched again to see the
  // change.
  ecu->SetProtocol("XCP:UDP");
  layer = ecu->GetProtocolLayer();
  ASSERT_NE(layer, nullptr);
  EXPECT_EQ(layer->GetVersion(&version), 0);
  EXPECT_EQ(version, 0x0102);
  layer->Release();
  ecu->SetProtocol("CCP:UDP");  // the transport counts only for XCP
  // The answer is the common block with 0x0101 again, not null and not the UDP block of the
  // previous selection.
  layer = ecu->GetProtocolLayer();
  ASSERT_NE(layer, nullptr);
  EXPECT_EQ(layer->GetVersion(&version), 0);
  EXPECT_EQ(version, 0x0101);
  layer->Release();
}
