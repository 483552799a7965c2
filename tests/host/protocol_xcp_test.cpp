// Host-side tests of the XCP objects: protocol layer, DAQ and its children,
// PAG, PGM, SEGMENT and the transport layers, reached through the module of a
// small A2L text; and the module's choice of blocks by protocol, transport
// and transport-layer instance.
#include <varnel/varnel.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "protocol_fixture.h"

using protocol_test::LoadedModule;
using protocol_test::Ref;

namespace {

// Wraps content in one IF_DATA XCP block, the form most tests here need. Texts that bring their
// own IF_DATA blocks, such as kMemorySegments and kXcpPlus, go to LoadedModule without it, since
// wrapping would nest one IF_DATA in another.
std::string Xcp(const std::string& content) { return "/begin IF_DATA XCP\n" + content + "\n/end IF_DATA\n"; }

// --- PROTOCOL_LAYER -------------------------------------------------------------

const char kFullProtocolLayer[] = R"(
/begin PROTOCOL_LAYER
  0x0104 10 20 30 40 50 60 70 0x108 0 BYTE_ORDER_MSB_FIRST ADDRESS_GRANULARITY_DWORD
  OPTIONAL_CMD GET_COMM_MODE_INFO
  OPTIONAL_CMD WRITE_DAQ_MULTIPLE
  OPTIONAL_CMD PROGRAM_VERIFY
  SEED_AND_KEY_EXTERNAL_FUNCTION "seed.so"
/end PROTOCOL_LAYER)";

// Each positional item of kFullProtocolLayer is present and readable, so GetParameters returns
// A2L_OK. A single unreadable item would turn that into A2L_E_ABSENT, as
// PartialParametersKeepDefaults shows.
TEST(XcpProtocolLayer, ReadsAllParameters) {
  LoadedModule m(Xcp(kFullProtocolLayer));
  ASSERT_TRUE(m.ok()) << m.loadResult();
  Ref<IfcA2L_PROTOCOL_LAYER> pl(m->GetProtocolLayer());
  ASSERT_TRUE(pl);
  EXPECT_STREQ(pl->GetInterfaceName(), "IA2L_PROTOCOL_LAYER");
  uint16_t version = 0;
  EXPECT_EQ(pl->GetVersion(&version), A2L_OK);
  EXPECT_EQ(version, 0x0104);

  TA2LProtocolLayerInfo info;
  EXPECT_EQ(pl->GetParameters(&info), A2L_OK);
  // Eleven bits: T1 to T7 in bits 0 to 6, MaxCto in bit 7, MaxDto in bit 8, byte order in bit 9
  // and address granularity in bit 10. The version has no bit here and is read through GetVersion.
  EXPECT_EQ(info.ValidMask, 0x7FFu);
  // The timeouts are written as 10, 20 to 70, so element i must hold 10 * (i + 1). Two swapped
  // fields would show up at once.
  const uint16_t t[] = {info.T1, info.T2, info.T3, info.T4, info.T5, info.T6, info.T7};
  for (int i = 0; i < 7; ++i) EXPECT_EQ(t[i], 10 * (i + 1)) << "T" << i + 1;
  EXPECT_EQ(info.MaxCto, 8) << "0x108 passes the raise and is cut to 8 bits";
  EXPECT_EQ(info.MaxDto, 8) << "0 is raised to 8";
  EXPECT_EQ(info.ByteOrder, 1);
  EXPECT_STREQ(info.ByteOrderKeyword, "BYTE_ORDER_MSB_FIRST");
  // The enumeration value is the number of bytes, so DWORD gives 4 and the default BYTE gives 1.
  EXPECT_EQ(info.AddressGranularity, 4);
  EXPECT_STREQ(info.AddressGranularityKeyword, "ADDRESS_GRANULARITY_DWORD");
  EXPECT_STREQ(pl->GetSeedAndKeyExternalFunction(), "seed.so");
}

// A caller walks the commands by raising the index until the text is null. The result is no end
// mark: index 1 returns A2L_E_ABSENT because its keyword has no code, yet index 2 still holds a
// command.
TEST(XcpProtocolLayer, OptionalCommandsEndWithNullText) {
  LoadedModule m(Xcp(kFullProtocolLayer));
  ASSERT_TRUE(m.ok());
  Ref<IfcA2L_PROTOCOL_LAYER> pl(m->GetProtocolLayer());
  ASSERT_TRUE(pl);
  // Result and text are separate signals. A command without a code gives A2L_E_ABSENT with its
  // keyword, while an index past the last command gives A2L_E_ABSENT with null.
  struct Case {
    uint32_t index;
    int32_t result;
    int32_t code;  // -7: left untouched
    const char* text;
  } cases[] = {
      {0, A2L_OK, 0xFB, "GET_COMM_MODE_INFO"},
      {1, A2L_E_ABSENT, -7, "WRITE_DAQ_MULTIPLE"},  // a later protocol version's command
      {2, A2L_OK, 0xC8, "PROGRAM_VERIFY"},
      {3, A2L_E_ABSENT, -7, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    // Set again for each case, so that -7 afterwards proves the call wrote no code. A value left
    // from the case before would hide that.
    int32_t code = -7;
    // The call has to replace this pointer even when it fails, or a loop that waits for null text
    // would never end.
    const char* text = "stale";
    EXPECT_EQ(pl->GetOptionalCmd(c.index, &code, &text), c.result);
    EXPECT_EQ(code, c.code);
    if (c.text) {
      EXPECT_STREQ(text, c.text);
    } else {
      EXPECT_EQ(text, nullptr);
    }
  }
}

TEST(XcpProtocolLayer, OptionalCommandCodesFollowTheCommandTable) {
  const char* names[] = {"GET_ID", "SET_MTA", "USER_CMD", "GET_PAG_PROCESSOR_INFO", "COPY_CAL_PAGE", "WRITE_DAQ",
                         "GET_DAQ_CLOCK", "ALLOC_ODT_ENTRY", "PROGRAM_START", "PROGRAM_MAX", "get_id", "CONNECT"};
  // Paired with names by position, so both arrays must grow together; the loop below takes its
  // bound from names. -1 marks a keyword without a code: get_id fails because the match is
  // case-sensitive, and CONNECT has no entry in the table.
  const int32_t codes[] = {0xFA, 0xF6, 0xF1, 0xE9, 0xE4, 0xE1, 0xDC, 0xD3, 0xD2, 0xC9, -1, -1};
  // The block has a version but no other positional item, which also shows that OPTIONAL_CMD
  // entries are found when the parameters before them are absent.
  std::string items = "/begin PROTOCOL_LAYER 1";
  for (const char* n : names) items += std::string(" OPTIONAL_CMD ") + n;
  LoadedModule m(Xcp(items + " /end PROTOCOL_LAYER"));
  ASSERT_TRUE(m.ok());
  Ref<IfcA2L_PROTOCOL_LAYER> pl(m->GetProtocolLayer());
  ASSERT_TRUE(pl);
  for (uint32_t i = 0; i < sizeof names / sizeof names[0]; ++i) {
    SCOPED_TRACE(names[i]);
    // Starts at the same -1 that codes uses for "no code", so one comparison covers both a code
    // that was found and a variable left untouched.
    int32_t code = -1;
    const char* text = nullptr;
    EXPECT_EQ(pl->GetOptionalCmd(i, &code, &text), codes[i] >= 0 ? A2L_OK : A2L_E_ABSENT);
    EXPECT_EQ(code, codes[i]);
    EXPECT_STREQ(text, names[i]);
  }
}

// GetParameters fills what it can read and reports A2L_E_ABSENT when at least one item is absent
// or unreadable. Callers therefore have to test ValidMask for each field instead of dropping the
// whole structure.
TEST(XcpProtocolLayer, PartialParametersKeepDefaults) {
  // Masks traced from the full 0x7FF: the first text ends after T7, leaving 0x7F. In the second,
  // MSB_FIRST lacks its BYTE_ORDER_ prefix, so bit 9 goes: 0x5FF. In the third, x costs T3 its bit
  // 2 and QWORD costs bit 10: 0x3FB. An unreadable item still takes up its position, so the items
  // after it are read correctly.
  struct Case {
    const char* items;
    uint32_t mask;
    // An absent MaxCto stays 0, but a written 4 is raised to 8. A value of 0 therefore goes
    // together with a clear bit 7.
    uint8_t maxCto;
    int32_t byteOrder;
    const char* byteOrderKeyword;
  } cases[] = {
      {"0x0100 1 2 3 4 5 6 7", 0x7F, 0, 0, "BYTE_ORDER_MSB_LAST"},
      {"0x0100 1 2 3 4 5 6 7 4 255 MSB_FIRST ADDRESS_GRANULARITY_BYTE", 0x5FF, 8, 0, "BYTE_ORDER_MSB_LAST"},
      {"0x0100 1 2 x 4 5 6 7 8 8 BYTE_ORDER_MSB_LAST ADDRESS_GRANULARITY_QWORD", 0x3FB, 8, 0, "BYTE_ORDER_MSB_LAST"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.items);
    LoadedModule m(Xcp(std::string("/begin PROTOCOL_LAYER ") + c.items + " /end PROTOCOL_LAYER"));
    ASSERT_TRUE(m.ok());
    Ref<IfcA2L_PROTOCOL_LAYER> pl(m->GetProtocolLayer());
    ASSERT_TRUE(pl);
    TA2LProtocolLayerInfo info;
    EXPECT_EQ(pl->GetParameters(&info), A2L_E_ABSENT);
    EXPECT_EQ(info.ValidMask, c.mask);
    EXPECT_EQ(info.MaxCto, c.maxCto);
    EXPECT_EQ(info.ByteOrder, c.byteOrder);
    EXPECT_STREQ(info.ByteOrderKeyword, c.byteOrderKeyword);
    // Bit 10 is the address granularity. Without it the field has to hold the default of one byte
    // with the matching keyword, so number and text agree even when nothing was read.
    if (!(info.ValidMask & 0x400)) {
      EXPECT_EQ(info.AddressGranularity, 1);
      EXPECT_STREQ(info.AddressGranularityKeyword, "ADDRESS_GRANULARITY_BYTE");
    }
    EXPECT_EQ(pl->GetSeedAndKeyExternalFunction(), nullptr);
  }
}

// --- COMMUNICATION_MODE_SUPPORTED (PROTOCOL_LAYER and PGM) ----------------------------

struct CommModeCase {
  // Inserted unchanged into both a PROTOCOL_LAYER and a PGM block, so one row checks that both
  // objects read the mode alike.
  const char* items;
  int32_t result;
  // 2 stands for BLOCK and 3 for INTERLEAVED. 1 is the result when neither is recognised, which
  // includes an empty text and the lower-case word block.
  int32_t mode;
  // Compared as a whole 32-bit value, so for INTERLEAVED the three bytes beside the queue size
  // must be zero. 0x110 is cut to 8 bits and gives 0x10.
  uint32_t masterField;  // Master, or QueueSize in its first byte
  uint32_t slave;
  uint8_t maxBs, minSt;
};

// The flat and the /begin forms differ when a number is absent. Flat BLOCK MASTER 5 reports mode
// 2, while the nested BLOCK MASTER 8 stays at mode 1; both return A2L_E_ABSENT with Master set and
// both numbers 0, even though the first number was written. Flat INTERLEAVED without a size is
// absent with mode 3, but the nested one returns A2L_OK with mode 1.
const CommModeCase kCommModeCases[] = {
    {"COMMUNICATION_MODE_SUPPORTED BLOCK SLAVE MASTER 0x20 0x00", A2L_OK, 2, 1, 1, 32, 0},
    {"COMMUNICATION_MODE_SUPPORTED BLOCK SLAVE", A2L_OK, 2, 0, 1, 0, 0},
    {"COMMUNICATION_MODE_SUPPORTED BLOCK MASTER 5", A2L_E_ABSENT, 2, 1, 0, 0, 0},
    {"COMMUNICATION_MODE_SUPPORTED INTERLEAVED 0x110", A2L_OK, 3, 0x10, 0, 0, 0},
    {"COMMUNICATION_MODE_SUPPORTED INTERLEAVED", A2L_E_ABSENT, 3, 0, 0, 0, 0},
    {"COMMUNICATION_MODE_SUPPORTED block SLAVE", A2L_OK, 1, 0, 0, 0, 0},
    {"", A2L_OK, 1, 0, 0, 0, 0},
    {"/begin COMMUNICATION_MODE_SUPPORTED /begin BLOCK SLAVE MASTER 8 2 /end BLOCK /end COMMUNICATION_MODE_SUPPORTED",
     A2L_OK, 2, 1, 1, 8, 2},
    {"/begin COMMUNICATION_MODE_SUPPORTED /begin BLOCK MASTER 8 /end BLOCK /end COMMUNICATION_MODE_SUPPORTED",
     A2L_E_ABSENT, 1, 1, 0, 0, 0},
    {"/begin COMMUNICATION_MODE_SUPPORTED INTERLEAVED 4 /end COMMUNICATION_MODE_SUPPORTED", A2L_OK, 3, 4, 0, 0, 0},
    {"/begin COMMUNICATION_MODE_SUPPORTED INTERLEAVED /end COMMUNICATION_MODE_SUPPORTED", A2L_OK, 1, 0, 0, 0, 0},
};

// Takes the result as an argument because the two objects that fill the structure have unrelated
// interface types. The caller makes the call and passes on what came back.
void ExpectCommMode(const CommModeCase& c, const TA2LCommModeInfo& info, int32_t result) {
  EXPECT_EQ(result, c.result);
  EXPECT_EQ(info.Mode, c.mode);
  EXPECT_EQ(info.Master, c.masterField);
  EXPECT_EQ(info.Slave, c.slave);
  EXPECT_EQ(info.MaxBs, c.maxBs);
  EXPECT_EQ(info.MinSt, c.minSt);
}

TEST(XcpCommunicationMode, FlatAndBlockFormsInProtocolLayerAndPgm) {
  for (const CommModeCase& c : kCommModeCases) {
    SCOPED_TRACE(c.items);
    // PGM_MODE_ABSOLUTE 1 8 fills the three positional items of PGM, so the communication mode
    // comes after them, as it would in a real block. For PROTOCOL_LAYER the version alone is
    // enough.
    LoadedModule m(Xcp(std::string("/begin PROTOCOL_LAYER 1 ") + c.items + " /end PROTOCOL_LAYER /begin PGM " +
                       "PGM_MODE_ABSOLUTE 1 8 " + c.items + " /end PGM"));
    ASSERT_TRUE(m.ok());
    Ref<IfcA2L_PROTOCOL_LAYER> pl(m->GetProtocolLayer());
    Ref<IfcA2L_PGM> pgm(m->GetPgm());
    ASSERT_TRUE(pl && pgm);
    TA2LCommModeInfo info;
    // Fills the structure with a pattern none of the rows expects, so a field that
    // GetCommunicationMode forgets to write fails the comparison, as do stray upper bytes beside
    // an 8-bit queue size.
    std::memset(&info, 0xEE, sizeof info);
    int32_t result = pl->GetCommunicationMode(&info);
    ExpectCommMode(c, info, result);
    // Filled again because the protocol layer has just stored the expected values. Without this, a
    // PGM call that wrote nothing would still pass.
    std::memset(&info, 0xEE, sizeof info);
    result = pgm->GetCommunicationMode(&info);
    ExpectCommMode(c, info, result);
  }
}

// --- DAQ ------------------------------------------------------------------------

const char kDaq[] = R"(
/begin DAQ
  DYNAMIC 0 2 0 OPTIMISATION_TYPE_DEFAULT ADDRESS_EXTENSION_FREE IDENTIFICATION_FIELD_TYPE_ABSOLUTE
  GRANULARITY_ODT_ENTRY_SIZE_DAQ_BYTE 7 NO_OVERLOAD_INDICATION
  PRESCALER_SUPPORTED PID_OFF_SUPPORTED
  /begin STIM GRANULARITY_ODT_ENTRY_SIZE_STIM_WORD 0x10 BIT_STIM_SUPPORTED /end STIM
  /begin TIMESTAMP_SUPPORTED 0x1 SIZE_WORD UNIT_100MS TIMESTAMP_FIXED /end TIMESTAMP_SUPPORTED
  /begin DAQ_LIST 0 DAQ_LIST_TYPE STIM MAX_ODT 3 MAX_ODT_ENTRIES 0x107 FIRST_PID 4 EVENT_FIXED 2
    /begin PREDEFINED
      /begin ODT 0
        ODT_ENTRY 0 0x80001000 0 4 0xFF
        ODT_ENTRY 1 0x2000 1 2 3
        ODT_ENTRY 2 0x3000
      /end ODT
      /begin ODT 1 /end ODT
    /end PREDEFINED
  /end DAQ_LIST
  /begin DAQ_LIST 1 EVENT_FIXED 9 /end DAQ_LIST
  /begin DAQ_LIST x /end DAQ_LIST
  /begin EVENT "Event 1ms" "1ms" 0 DAQ 1 1 6 0 CONSISTENCY ODT /end EVENT
  /begin EVENT "Event 10ms" "10ms" 1 DAQ_STIM 2 10 6 1 /end EVENT
  /begin EVENT "Event 100ms" "100ms" 2 STIM 1 100 6 2 CONSISTENCY FULL /end EVENT
/end DAQ)";

TEST(XcpDaq, ParametersFlagsAndChildCounts) {
  LoadedModule m(Xcp(kDaq));
  ASSERT_TRUE(m.ok());
  Ref<IfcA2L_DAQ> daq(m->GetDaq());
  ASSERT_TRUE(daq);
  EXPECT_STREQ(daq->GetInterfaceName(), "IA2L_DAQ");
  TA2LDaqInfo info;
  EXPECT_EQ(daq->GetParameters(&info), A2L_OK);
  // Ten positional items, one bit each in the order of the text: configuration type in bit 0, the
  // three counts in bits 1 to 3, the three type keywords in bits 4 to 6, granularity in bit 7, its
  // maximum size in bit 8 and overload indication in bit 9.
  EXPECT_EQ(info.ValidMask, 0x3FFu);
  EXPECT_EQ(info.ConfigType, 1);
  EXPECT_STREQ(info.ConfigTypeKeyword, "DYNAMIC");
  // Zero is what the text says here. The set bit 1 in ValidMask is what tells it from a count that
  // was absent.
  EXPECT_EQ(info.MaxDaq, 0);
  EXPECT_EQ(info.MaxEventChannel, 2);
  EXPECT_EQ(info.MinDaq, 0);
  EXPECT_STREQ(info.OptimisationTypeKeyword, "OPTIMISATION_TYPE_DEFAULT");
  EXPECT_STREQ(info.AddressExtensionKeyword, "ADDRESS_EXTENSION_FREE");
  EXPECT_STREQ(info.IdentificationFieldTypeKeyword, "IDENTIFICATION_FIELD_TYPE_ABSOLUTE");
  EXPECT_EQ(info.GranularityOdtEntrySizeDaq, 1);
  EXPECT_EQ(info.MaxOdtEntrySizeDaq, 7);
  EXPECT_STREQ(info.OverloadIndicationKeyword, "NO_OVERLOAD_INDICATION");

  // These flags depend on whether a bare keyword occurs in the block. RESUME_SUPPORTED is not in
  // the text, so its flag is 0 between two that are 1.
  EXPECT_EQ(daq->IsPrescalerSupported(), 1);
  EXPECT_EQ(daq->IsResumeSupported(), 0);
  EXPECT_EQ(daq->IsPidOffSupported(), 1);

  TA2LStimInfo stim;
  EXPECT_EQ(daq->GetStimParameters(&stim), A2L_OK);
  // The two bits stand for the positional items of STIM. BIT_STIM_SUPPORTED is optional and is
  // reported in its own field without a bit, so leaving it out does not make the result absent.
  EXPECT_EQ(stim.ValidMask, 0x3u);
  EXPECT_EQ(stim.GranularityOdtEntrySizeStim, 2);
  EXPECT_STREQ(stim.GranularityOdtEntrySizeStimKeyword, "GRANULARITY_ODT_ENTRY_SIZE_STIM_WORD");
  EXPECT_EQ(stim.MaxOdtEntrySizeStim, 16);
  EXPECT_EQ(stim.BitStimSupported, 1u);

  // Counts the DAQ_LIST blocks, not the usable ones: the list whose number is the unreadable x is
  // included, and DaqListAccessors reaches it at index 2.
  EXPECT_EQ(daq->GetDaqListCount(), 3u);
  EXPECT_EQ(daq->GetEventCount(), 3u);
  // The index equals the count, the first value out of range. The factory answers with null rather
  // than with an empty object.
  Ref<IfcA2L_DAQ_LIST> pastLists(daq->GetDaqList(3));
  Ref<IfcA2L_EVENT> pastEvents(daq->GetEvent(3));
  EXPECT_FALSE(pastLists);
  EXPECT_FALSE(pastEvents);
  // Every factory call gives a new object.
  Ref<IfcA2L_DAQ_LIST> a(daq->GetDaqList(0)), b(daq->GetDaqList(0));
  ASSERT_TRUE(a && b);
  EXPECT_NE(a.get(), b.get());
  // One reference for one Ref: the factory hands over an object that already counts its caller,
  // and Ref takes that reference over without adding another.
  EXPECT_EQ(a->GetRefCount(), 1);
}

// Checks the number behind each keyword and, in the last two rows, the defaults used when a
// keyword is unknown or absent. Granularity is the size in bytes, so DLONG gives 8 and DWORD gives
// 4.
TEST(XcpDaq, KeywordItemsMapToTheirValues) {
  // In the third row the first word is lower case, the later keywords are unknown or belong to
  // STIM, and x is no number. Only the counts 1 2 3 are read, which are bits 1, 2 and 3: 0x00E.
  // ConfigType is 0 there as well as for STATIC in the first row, and bit 0 tells the two apart.
  struct Case {
    const char* items;
    uint32_t mask;
    int32_t config, optimisation, addressExtension, identification, granularity, overload;
    // Cut to 8 bits like the other byte fields: 0x1FF in the first row becomes 0xFF.
    uint8_t maxOdtEntrySize;
    const char* addressExtensionKeyword;
  } cases[] = {
      {"STATIC 1 2 3 OPTIMISATION_TYPE_MAX_ENTRY_SIZE ADDRESS_EXTENSION_DAQ "
       "IDENTIFICATION_FIELD_TYPE_RELATIVE_WORD_ALIGNED GRANULARITY_ODT_ENTRY_SIZE_DAQ_DLONG 0x1FF "
       "OVERLOAD_INDICATION_EVENT",
       0x3FF, 0, 5, 3, 3, 8, 2, 0xFF, "ADDRESS_EXTENSION_DAQ"},
      {"DYNAMIC 1 2 3 OPTIMISATION_TYPE_ODT_TYPE_32 ADDRESS_EXTENSION_ODT IDENTIFICATION_FIELD_TYPE_RELATIVE_BYTE "
       "GRANULARITY_ODT_ENTRY_SIZE_DAQ_DWORD 8 OVERLOAD_INDICATION_PID",
       0x3FF, 1, 2, 1, 1, 4, 1, 8, "ADDRESS_EXTENSION_ODT"},
      {"dynamic 1 2 3 OPTIMISATION_TYPE_ODT_TYPE_128 ADDRESS_EXTENSION_SEGMENT IDENTIFICATION_FIELD_TYPE_X "
       "GRANULARITY_ODT_ENTRY_SIZE_STIM_WORD x OVERLOAD",
       0x00E, 0, 0, 0, 0, 1, 0, 0, "ADDRESS_EXTENSION_FREE"},
      {"DYNAMIC", 0x001, 1, 0, 0, 0, 1, 0, 0, "ADDRESS_EXTENSION_FREE"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.items);
    LoadedModule m(Xcp(std::string("/begin DAQ ") + c.items + " /end DAQ"));
    ASSERT_TRUE(m.ok());
    Ref<IfcA2L_DAQ> daq(m->GetDaq());
    ASSERT_TRUE(daq);
    TA2LDaqInfo info;
    // A2L_OK needs all ten bits; a single clear one is enough for A2L_E_ABSENT.
    EXPECT_EQ(daq->GetParameters(&info), c.mask == 0x3FF ? A2L_OK : A2L_E_ABSENT);
    EXPECT_EQ(info.ValidMask, c.mask);
    EXPECT_EQ(info.ConfigType, c.config);
    EXPECT_EQ(info.OptimisationType, c.optimisation);
    EXPECT_EQ(info.AddressExtension, c.addressExtension);
    EXPECT_STREQ(info.AddressExtensionKeyword, c.addressExtensionKeyword);
    EXPECT_EQ(info.IdentificationFieldType, c.identification);
    EXPECT_EQ(info.GranularityOdtEntrySizeDaq, c.granularity);
    EXPECT_EQ(info.OverloadIndication, c.overload);
    EXPECT_EQ(info.MaxOdtEntrySizeDaq, c.maxOdtEntrySize);
    // No STIM block: defaults, no bit.
    TA2LStimInfo stim;
    // Stimulation data is read through DAQ itself, so an absent STIM block shows as A2L_E_ABSENT
    // with defaults. TIMESTAMP_SUPPORTED is an object of its own, and its absence shows as a null
    // pointer instead.
    EXPECT_EQ(daq->GetStimParameters(&stim), A2L_E_ABSENT);
    EXPECT_EQ(stim.ValidMask, 0u);
    EXPECT_EQ(stim.GranularityOdtEntrySizeStim, 1);
    EXPECT_STREQ(stim.GranularityOdtEntrySizeStimKeyword, "GRANULARITY_ODT_ENTRY_SIZE_STIM_BYTE");
    EXPECT_EQ(stim.BitStimSupported, 0u);
    Ref<IfcA2L_TIMESTAMP_SUPPORTED> ts(daq->GetTimestampSupported());
    EXPECT_FALSE(ts);
  }
}

TEST(XcpDaq, TimestampSizesAndUnits) {
  // Mask bit 0 is the leading number, bit 1 the size and bit 2 the unit. Sizes are bytes. The unit
  // is the power of ten in nanoseconds: UNIT_10US is 10^4 ns and gives 4, UNIT_100MS is 10^8 ns
  // and gives 8.
  struct Case {
    const char* items;
    int32_t result;
    uint32_t mask;
    // 0 has two meanings. NO_TIME_STAMP is a valid keyword and sets bit 1, while the unknown
    // SIZE_QWORD leaves the default 0 with bit 1 clear.
    int32_t size;
    int32_t unit;
    const char* unitKeyword;
    // TIMESTAMP_FIXED is optional and counts neither towards the mask nor towards the result.
    int32_t fixed;
  } cases[] = {
      {"0x1 SIZE_WORD UNIT_100MS TIMESTAMP_FIXED", A2L_OK, 0x7, 2, 8, "UNIT_100MS", 1},
      {"10 SIZE_DWORD UNIT_1S", A2L_OK, 0x7, 4, 9, "UNIT_1S", 0},
      {"10 SIZE_BYTE UNIT_10US", A2L_OK, 0x7, 1, 4, "UNIT_10US", 0},
      {"1 NO_TIME_STAMP UNIT_2S", A2L_E_ABSENT, 0x3, 0, 0, "UNIT_1NS", 0},
      {"x SIZE_QWORD", A2L_E_ABSENT, 0x0, 0, 0, "UNIT_1NS", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.items);
    // STATIC alone leaves DAQ incomplete, which does not matter: its children can be reached
    // whatever GetParameters of the parent would return.
    LoadedModule m(Xcp(std::string("/begin DAQ STATIC /begin TIMESTAMP_SUPPORTED ") + c.items +
                       " /end TIMESTAMP_SUPPORTED /end DAQ"));
    ASSERT_TRUE(m.ok());
    Ref<IfcA2L_DAQ> daq(m->GetDaq());
    ASSERT_TRUE(daq);
    Ref<IfcA2L_TIMESTAMP_SUPPORTED> ts(daq->GetTimestampSupported());
    ASSERT_TRUE(ts);
    EXPECT_STREQ(ts->GetInterfaceName(), "IA2L_TIMESTAMP_SUPPORTED");
    TA2LTimestampInfo info;
    EXPECT_EQ(ts->GetParameters(&info), c.result);
    EXPECT_EQ(info.ValidMask, c.mask);
    EXPECT_EQ(info.TimestampSize, c.size);
    EXPECT_EQ(info.TimestampUnit, c.unit);
    EXPECT_STREQ(info.TimestampUnitKeyword, c.unitKeyword);
    EXPECT_EQ(ts->IsTimestampFixed(), c.fixed);
  }
}

TEST(XcpDaq, EventsAndConsistency) {
  LoadedModule m(Xcp(kDaq));
  ASSERT_TRUE(m.ok());
  Ref<IfcA2L_DAQ> daq(m->GetDaq());
  ASSERT_TRUE(daq);
  Ref<IfcA2L_EVENT> e(daq->GetEvent(1));
  ASSERT_TRUE(e);
  EXPECT_STREQ(e->GetInterfaceName(), "IA2L_EVENT");
  TA2LEventInfo info;
  EXPECT_EQ(e->GetParameters(&info), A2L_OK);
  // Eight items, one bit each: name, short name, channel number, type, maximum of DAQ lists, time
  // cycle, time unit and priority. CONSISTENCY is optional and has its own accessor.
  EXPECT_EQ(info.ValidMask, 0xFFu);
  EXPECT_STREQ(info.Name, "Event 10ms");
  EXPECT_STREQ(info.ShortName, "10ms");
  EXPECT_EQ(info.ChannelNumber, 1);
  // DAQ is 1 and STIM is 2, so DAQ_STIM, which allows both directions, is 3.
  EXPECT_EQ(info.EventType, 3);
  EXPECT_STREQ(info.EventTypeKeyword, "DAQ_STIM");
  EXPECT_EQ(info.MaxDaqList, 2);
  EXPECT_EQ(info.TimeCycle, 10);
  // The unit of an event is a plain number in the text and is passed on as it stands, unlike the
  // UNIT_ keywords of TIMESTAMP_SUPPORTED.
  EXPECT_EQ(info.TimeUnit, 6);
  EXPECT_EQ(info.Priority, 1);

  // Event 1 has no CONSISTENCY and event 2 has the unknown word FULL. Both give the same answer,
  // so a caller cannot tell an absent entry from an unrecognised one.
  struct Case {
    uint32_t index;
    int32_t result, value;
    const char* keyword;
  } cases[] = {{0, A2L_OK, 2, "ODT"}, {1, A2L_E_ABSENT, -1, "Unknown"}, {2, A2L_E_ABSENT, -1, "Unknown"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    Ref<IfcA2L_EVENT> ev(daq->GetEvent(c.index));
    ASSERT_TRUE(ev);
    int32_t value = TA2LConsistency_NONE;
    // Starts at null to show that the accessor stores the text "Unknown" even when it returns
    // A2L_E_ABSENT, so the keyword can be printed without a null check.
    const char* keyword = nullptr;
    EXPECT_EQ(ev->GetConsistency(&value, &keyword), c.result);
    EXPECT_EQ(value, c.value);
    EXPECT_STREQ(keyword, c.keyword);
  }
}

// The bits of the two names are set even when the block is empty, so 0x3 does not prove that the
// texts exist. Code that uses Name or ShortName has to check the pointer itself.
TEST(XcpDaq, EventWithoutItemsKeepsNameBits) {
  LoadedModule m(Xcp("/begin DAQ STATIC /begin EVENT /end EVENT /end DAQ"));
  ASSERT_TRUE(m.ok());
  Ref<IfcA2L_DAQ> daq(m->GetDaq());
  ASSERT_TRUE(daq);
  Ref<IfcA2L_EVENT> e(daq->GetEvent(0));
  ASSERT_TRUE(e);
  TA2LEventInfo info;
  EXPECT_EQ(e->GetParameters(&info), A2L_E_ABSENT);
  EXPECT_EQ(info.ValidMask, 0x3u);
  EXPECT_EQ(info.Name, nullptr);
  EXPECT_EQ(info.ShortName, nullptr);
  // The default type is DAQ. Bit 3 of the mask is clear here, which separates it from a DAQ that
  // was written in the text.
  EXPECT_EQ(info.EventType, 1);
  EXPECT_STREQ(info.EventTypeKeyword, "DAQ");
}

TEST(XcpDaq, DaqListAccessors) {
  LoadedModule m(Xcp(kDaq));
  ASSERT_TRUE(m.ok());
  Ref<IfcA2L_DAQ> daq(m->GetDaq());
  ASSERT_TRUE(daq);
  Ref<IfcA2L_DAQ_LIST> list(daq->GetDaqList(0));
  ASSERT_TRUE(list);
  EXPECT_STREQ(list->GetInterfaceName(), "IA2L_DAQ_LIST");
  // Starts at 99 because the expected list number is 0; a call that stored nothing would otherwise
  // pass.
  uint16_t number = 99, eventFixed = 0;
  EXPECT_EQ(list->GetDaqListNumber(&number), A2L_OK);
  EXPECT_EQ(number, 0);
  int32_t type = 0;
  const char* typeKeyword = nullptr;
  EXPECT_EQ(list->GetDaqListType(&type, &typeKeyword), A2L_OK);
  EXPECT_EQ(type, 2);
  EXPECT_STREQ(typeKeyword, "STIM");
  uint8_t maxOdt = 0, maxEntries = 0, firstPid = 0;
  EXPECT_EQ(list->GetMaxOdt(&maxOdt), A2L_OK);
  EXPECT_EQ(list->GetMaxOdtEntries(&maxEntries), A2L_OK);
  EXPECT_EQ(list->GetFirstPid(&firstPid), A2L_OK);
  EXPECT_EQ(list->GetEventFixed(&eventFixed), A2L_OK);
  EXPECT_EQ(maxOdt, 3);
  EXPECT_EQ(maxEntries, 7) << "0x107 is cut to 8 bits";
  EXPECT_EQ(firstPid, 4);
  EXPECT_EQ(eventFixed, 2);

  // A list with nothing but its number (and one with an unreadable number).
  Ref<IfcA2L_DAQ_LIST> bare(daq->GetDaqList(2));
  // Index 2 is the list written as DAQ_LIST x. The object exists, but each of its accessors has to
  // report absence.
  ASSERT_TRUE(bare);
  number = 99;
  maxOdt = 77;
  EXPECT_EQ(bare->GetDaqListNumber(&number), A2L_E_ABSENT);
  EXPECT_EQ(number, 99) << "written on success only";
  EXPECT_EQ(bare->GetMaxOdt(&maxOdt), A2L_E_ABSENT);
  EXPECT_EQ(maxOdt, 77);
  // Unlike the number accessors, this one writes its outputs on failure too. type and typeKeyword
  // still hold 2 and "STIM" from the first list, so 1 and "DAQ" can only come from this call.
  EXPECT_EQ(bare->GetDaqListType(&type, &typeKeyword), A2L_E_ABSENT);
  EXPECT_EQ(type, 1);
  EXPECT_STREQ(typeKeyword, "DAQ");
  EXPECT_EQ(bare->GetOdtCount(), 0u);
  // Without a PREDEFINED block there is no ODT at all, so index 0 is already past the end.
  Ref<IfcA2L_ODT> none(bare->GetOdt(0));
  EXPECT_FALSE(none);
  // Without EVENT_FIXED there is no channel number to look for, and the result is null as it is
  // for a number that matches no event.
  Ref<IfcA2L_EVENT> noEvent(bare->GetFixedEvent());
  EXPECT_FALSE(noEvent);
}

// GetFixedEvent goes from a list back to the events of the same DAQ. List 0 has EVENT_FIXED 2 and
// gets the event with channel number 2; list 1 asks for channel 9, which no EVENT has, and gets
// null.
TEST(XcpDaq, FixedEventIsFoundByChannelNumber) {
  LoadedModule m(Xcp(kDaq));
  ASSERT_TRUE(m.ok());
  Ref<IfcA2L_DAQ> daq(m->GetDaq());
  ASSERT_TRUE(daq);
  Ref<IfcA2L_DAQ_LIST> list(daq->GetDaqList(0));
  ASSERT_TRUE(list);
  Ref<IfcA2L_EVENT> e(list->GetFixedEvent());
  ASSERT_TRUE(e);
  TA2LEventInfo info;
  e->GetParameters(&info);
  EXPECT_STREQ(info.Name, "Event 100ms");
  Ref<IfcA2L_DAQ_LIST> unmatched(daq->GetDaqList(1));
  ASSERT_TRUE(unmatched);
  Ref<IfcA2L_EVENT> none(unmatched->GetFixedEvent());
  EXPECT_FALSE(none);
}

// Event "a" ends after its time unit and has no priority, so it is incomplete. The search gives up
// there and returns null, although "b" after it is complete and has the wanted channel 2. The
// order of the EVENT blocks therefore affects the result.
TEST(XcpDaq, FixedEventSearchStopsAtAnIncompleteEvent) {
  LoadedModule m(Xcp(R"(/begin DAQ STATIC
      /begin DAQ_LIST 0 EVENT_FIXED 2 /end DAQ_LIST
      /begin EVENT "a" "a" 0 DAQ 1 1 6 /end EVENT
      /begin EVENT "b" "b" 2 DAQ 1 1 6 0 /end EVENT
    /end DAQ)"));
  ASSERT_TRUE(m.ok());
  Ref<IfcA2L_DAQ> daq(m->GetDaq());
  ASSERT_TRUE(daq);
  Ref<IfcA2L_DAQ_LIST> list(daq->GetDaqList(0));
  ASSERT_TRUE(list);
  Ref<IfcA2L_EVENT> e(list->GetFixedEvent());
  EXPECT_FALSE(e);
}

TEST(XcpDaq, PredefinedOdtsAndEntries) {
  LoadedModule m(Xcp(kDaq));
  ASSERT_TRUE(m.ok());
  Ref<IfcA2L_DAQ> daq(m->GetDaq());
  ASSERT_TRUE(daq);
  Ref<IfcA2L_DAQ_LIST> list(daq->GetDaqList(0));
  ASSERT_TRUE(list);
  EXPECT_EQ(list->GetOdtCount(), 2u);
  Ref<IfcA2L_ODT> past(list->GetOdt(2));
  EXPECT_FALSE(past);
  Ref<IfcA2L_ODT> odt(list->GetOdt(0));
  ASSERT_TRUE(odt);
  EXPECT_STREQ(odt->GetInterfaceName(), "IA2L_ODT");
  uint8_t number = 9;
  EXPECT_EQ(odt->GetOdtNumber(&number), A2L_OK);
  EXPECT_EQ(number, 0);
  // An ODT_ENTRY counts once its keyword is there; the third has two of its five items and is
  // still included.
  EXPECT_EQ(odt->GetOdtEntryCount(), 3u);
  // Mask bits follow the items: entry number, address, extension, size, bit offset. Entry 2 stops
  // after the address, so bits 0 and 1 remain: 0x03. Index 3 is past the end and gives an empty
  // mask, so result and mask together separate a partial entry from none.
  struct Case {
    uint32_t index;
    int32_t result;
    uint32_t mask;
    uint8_t entry;
    uint32_t address;
    uint8_t extension, size, bitOffset;
  } cases[] = {
      {0, A2L_OK, 0x1F, 0, 0x80001000u, 0, 4, 0xFF},
      {1, A2L_OK, 0x1F, 1, 0x2000, 1, 2, 3},
      {2, A2L_E_ABSENT, 0x03, 2, 0x3000, 0, 0, 0},  // the rest of the items are missing
      {3, A2L_E_ABSENT, 0x00, 0, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    TA2LOdtEntryInfo info;
    // Shows that GetOdtEntry clears what it cannot fill, also for an index past the end. Without
    // the pattern, zeros might be left from an earlier case.
    std::memset(&info, 0xEE, sizeof info);
    EXPECT_EQ(odt->GetOdtEntry(c.index, &info), c.result);
    EXPECT_EQ(info.ValidMask, c.mask);
    EXPECT_EQ(info.EntryNumber, c.entry);
    EXPECT_EQ(info.Address, c.address);
    EXPECT_EQ(info.AddressExtension, c.extension);
    EXPECT_EQ(info.Size, c.size);
    EXPECT_EQ(info.BitOffset, c.bitOffset);
  }
}

// --- PAG, PGM, SECTOR ------------------------------------------------------------------

TEST(XcpPagPgm, PagParametersAndFreeze) {
  // MaxSegments is cut to 8 bits, so 0x101 gives 1. FREEZE_SUPPORTED has no influence on the
  // result: the second row is A2L_OK without it.
  struct Case {
    const char* items;
    int32_t result;
    uint8_t maxSegments;
    int32_t freeze;
  } cases[] = {{"2 FREEZE_SUPPORTED", A2L_OK, 2, 1}, {"0x101", A2L_OK, 1, 0}, {"", A2L_E_ABSENT, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.items);
    LoadedModule m(Xcp(std::string("/begin PAG ") + c.items + " /end PAG"));
    ASSERT_TRUE(m.ok());
    Ref<IfcA2L_PAG> pag(m->GetPag());
    ASSERT_TRUE(pag);
    EXPECT_STREQ(pag->GetInterfaceName(), "IA2L_PAG");
    TA2LPagInfo info;
    EXPECT_EQ(pag->GetParameters(&info), c.result);
    EXPECT_EQ(info.MaxSegments, c.maxSegments);
    EXPECT_EQ(info.ValidMask, c.result == A2L_OK ? 1u : 0u);
    EXPECT_EQ(pag->IsFreezeSupported(), c.freeze);
  }
}

TEST(XcpPagPgm, PgmModes) {
  // Mask bit 0 is the mode, bit 1 the sector count and bit 2 the maximum CTO. FUNCTIONAL without
  // its PGM_MODE_ prefix is unknown but keeps its place, so 2 and 8 are still read: 0x6. The mode
  // then falls back to 1, the same value a written PGM_MODE_ABSOLUTE gives with bit 0 set.
  struct Case {
    const char* items;
    int32_t result;
    uint32_t mask;
    int32_t mode;
    const char* keyword;
    uint8_t maxSectors, maxCto;
  } cases[] = {
      {"PGM_MODE_FUNCTIONAL 2 8", A2L_OK, 0x7, 2, "PGM_MODE_FUNCTIONAL", 2, 8},
      {"PGM_MODE_ABSOLUTE_AND_FUNCTIONAL 1 0x10", A2L_OK, 0x7, 3, "PGM_MODE_ABSOLUTE_AND_FUNCTIONAL", 1, 16},
      {"FUNCTIONAL 2 8", A2L_E_ABSENT, 0x6, 1, "PGM_MODE_ABSOLUTE", 2, 8},
      {"PGM_MODE_ABSOLUTE", A2L_E_ABSENT, 0x1, 1, "PGM_MODE_ABSOLUTE", 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.items);
    LoadedModule m(Xcp(std::string("/begin PGM ") + c.items + " /end PGM"));
    ASSERT_TRUE(m.ok());
    Ref<IfcA2L_PGM> pgm(m->GetPgm());
    ASSERT_TRUE(pgm);
    EXPECT_STREQ(pgm->GetInterfaceName(), "IA2L_PGM");
    TA2LPgmInfo info;
    EXPECT_EQ(pgm->GetParameters(&info), c.result);
    EXPECT_EQ(info.ValidMask, c.mask);
    EXPECT_EQ(info.PgmMode, c.mode);
    EXPECT_STREQ(info.PgmModeKeyword, c.keyword);
    EXPECT_EQ(info.MaxSectors, c.maxSectors);
    EXPECT_EQ(info.MaxCtoPgm, c.maxCto);
  }
}

TEST(XcpPagPgm, Sectors) {
  LoadedModule m(Xcp(R"(/begin PGM PGM_MODE_ABSOLUTE 2 8
      /begin SECTOR "Boot" 0 0x80000000 0x10000 1 2 3 /end SECTOR
      /begin SECTOR "App" 1 /end SECTOR
    /end PGM)"));
  ASSERT_TRUE(m.ok());
  Ref<IfcA2L_PGM> pgm(m->GetPgm());
  ASSERT_TRUE(pgm);
  EXPECT_EQ(pgm->GetSectorCount(), 2u);
  Ref<IfcA2L_SECTOR> past(pgm->GetSector(2));
  EXPECT_FALSE(past);
  Ref<IfcA2L_SECTOR> boot(pgm->GetSector(0)), app(pgm->GetSector(1));
  ASSERT_TRUE(boot && app);
  EXPECT_STREQ(boot->GetInterfaceName(), "IA2L_SECTOR");
  // Used for both sectors in turn. After "Boot" its Address is 0x80000000, so the 0 expected for
  // "App" proves that GetParameters resets the fields it has no item for.
  TA2LSectorInfo info;
  EXPECT_EQ(boot->GetParameters(&info), A2L_OK);
  EXPECT_EQ(info.ValidMask, 0x7Fu);
  EXPECT_STREQ(info.Name, "Boot");
  EXPECT_EQ(info.SectorNumber, 0);
  EXPECT_EQ(info.Address, 0x80000000u);
  EXPECT_EQ(info.Length, 0x10000u);
  EXPECT_EQ(info.ClearSequenceNumber, 1);
  EXPECT_EQ(info.ProgramSequenceNumber, 2);
  EXPECT_EQ(info.ProgramMethod, 3);
  EXPECT_EQ(app->GetParameters(&info), A2L_E_ABSENT);
  // "App" has a name and a sector number, bits 0 and 1 of the seven that "Boot" fills.
  EXPECT_EQ(info.ValidMask, 0x3u);
  EXPECT_STREQ(info.Name, "App");
  EXPECT_EQ(info.Address, 0u);
}

// --- SEGMENT, PAGE, ADDRESS_MAPPING (through MOD_PAR) -----------------------------------------

const char kMemorySegments[] = R"(
/begin MOD_PAR ""
  /begin MEMORY_SEGMENT Cal "" DATA FLASH INTERN 0x8000 0x1000 -1 -1 -1 -1 -1
    /begin IF_DATA XCP
      /begin SEGMENT 1 2 0 0 0
        /begin CHECKSUM XCP_CRC_32 MAX_BLOCK_SIZE 0x100 EXTERNAL_FUNCTION crc.so /end CHECKSUM
        /begin PAGE 0 ECU_ACCESS_DONT_CARE XCP_READ_ACCESS_WITH_ECU_ONLY XCP_WRITE_ACCESS_NOT_ALLOWED INIT_SEGMENT 0
        /end PAGE
        /begin PAGE 1 ECU_ACCESS_WITH_XCP_ONLY XCP_READ_ACCESS_DONT_CARE XCP_WRITE_ACCESS_ALLOWED_DONT_CARE /end PAGE
        /begin ADDRESS_MAPPING 0x8000 0x10000 0x800 /end ADDRESS_MAPPING
        /begin ADDRESS_MAPPING 0x8800 0x20000 0x400 /end ADDRESS_MAPPING
        PGM_VERIFY 0x12345678
      /end SEGMENT
    /end IF_DATA
  /end MEMORY_SEGMENT
  /begin MEMORY_SEGMENT Ram "" DATA RAM INTERN 0xD000 0x100 -1 -1 -1 -1 -1
    /begin IF_DATA XCP /begin SEGMENT 2 1 0 x /begin CHECKSUM XCP_USER_DEFINED /end CHECKSUM /end SEGMENT /end IF_DATA
    /begin IF_DATA XCPplus /begin SEGMENT 3 1 /end SEGMENT /end IF_DATA
  /end MEMORY_SEGMENT
/end MOD_PAR)";

// The SEGMENT of the index-th memory segment.
IfcA2L_SEGMENT* SegmentOf(IfcA2L_ECU* ecu, uint32_t index) {
  // The MOD_PAR and memory segment objects are released when this function returns; the SEGMENT
  // stays usable without them. The result is a raw pointer with a reference that passes to the
  // caller, who has to put it into a Ref. Null means that one of the three levels does not exist.
  Ref<IfcA2L_MOD_PAR> modPar(ecu->GetModPar());
  if (!modPar) return nullptr;
  Ref<IfcA2L_MEMORY_SEGMENT> ms(modPar->GetMemorySegment(index));
  return ms ? ms->GetSegment() : nullptr;
}

TEST(XcpSegment, ParametersAndChecksum) {
  LoadedModule m(kMemorySegments);
  ASSERT_TRUE(m.ok());
  Ref<IfcA2L_SEGMENT> seg(SegmentOf(m.ecu(), 0));
  ASSERT_TRUE(seg);
  EXPECT_STREQ(seg->GetInterfaceName(), "IA2L_SEGMENT");
  TA2LSegmentInfo info;
  EXPECT_EQ(seg->GetParameters(&info), A2L_OK);
  EXPECT_EQ(info.ValidMask, 0x1Fu);
  EXPECT_EQ(info.SegmentNumber, 1);
  EXPECT_EQ(info.PageCount, 2);
  // Starts at a different valid type, so the expected 9 for XCP_CRC_32 must have been written by
  // the call.
  TXCP_CHECKSUM_ENUM type = TXCP_CHECKSUM_ENUM_XCP_ADD_11;
  const char* keyword = nullptr;
  EXPECT_EQ(seg->GetChecksumType(&type, &keyword), A2L_OK);
  EXPECT_EQ(type, 9);
  EXPECT_STREQ(keyword, "XCP_CRC_32");
  uint32_t size = 0, verify = 0;
  EXPECT_EQ(seg->GetMaxBlockSize(&size), A2L_OK);
  EXPECT_EQ(size, 0x100u);
  // The text has crc.so without quotation marks and it is accepted here. HOST_NAME in the IP
  // transport layers is stricter and gives null for an unquoted value.
  EXPECT_STREQ(seg->GetExternalFunction(), "crc.so");
  // PGM_VERIFY comes after the child blocks of SEGMENT, so the search for this keyword has to go
  // past them.
  EXPECT_EQ(seg->GetPgmVerify(&verify), A2L_OK);
  EXPECT_EQ(verify, 0x12345678u);
}

// The second memory segment holds SEGMENT 2 under XCP and, after it, SEGMENT 3 under XCPplus. The
// choice is for the whole block: the CHECKSUM that exists under XCP is not used to fill the gap in
// the chosen one.
TEST(XcpSegment, XcpPlusSegmentIsPreferredAndMissingItemsAreReported) {
  LoadedModule m(kMemorySegments);
  ASSERT_TRUE(m.ok());
  Ref<IfcA2L_SEGMENT> seg(SegmentOf(m.ecu(), 1));
  ASSERT_TRUE(seg);
  TA2LSegmentInfo info;
  EXPECT_EQ(seg->GetParameters(&info), A2L_E_ABSENT);
  EXPECT_EQ(info.SegmentNumber, 3) << "the XCPplus SEGMENT";
  // SEGMENT 3 1 has two of the five positional items, hence bits 0 and 1.
  EXPECT_EQ(info.ValidMask, 0x3u);
  TXCP_CHECKSUM_ENUM type = TXCP_CHECKSUM_ENUM_XCP_ADD_11;
  const char* keyword = nullptr;
  EXPECT_EQ(seg->GetChecksumType(&type, &keyword), A2L_E_ABSENT);
  EXPECT_EQ(type, -1);
  EXPECT_STREQ(keyword, "Unknown");
  // Both start at 5 to show that these two accessors store 0 when the item is absent, unlike
  // GetInitSegment of a page, which leaves its output alone.
  uint32_t size = 5, verify = 5;
  EXPECT_EQ(seg->GetMaxBlockSize(&size), A2L_E_ABSENT);
  EXPECT_EQ(size, 0u);
  EXPECT_EQ(seg->GetExternalFunction(), nullptr);
  EXPECT_EQ(seg->GetPgmVerify(&verify), A2L_E_ABSENT);
  EXPECT_EQ(verify, 0u);
  EXPECT_EQ(seg->GetPageCount(), 0u);
  EXPECT_EQ(seg->GetAddressMappingCount(), 0u);
}

TEST(XcpSegment, PagesReportAccessModesAsWritten) {
  LoadedModule m(kMemorySegments);
  ASSERT_TRUE(m.ok());
  Ref<IfcA2L_SEGMENT> seg(SegmentOf(m.ecu(), 0));
  ASSERT_TRUE(seg);
  EXPECT_EQ(seg->GetPageCount(), 2u);
  Ref<IfcA2L_PAGE> past(seg->GetPage(2));
  EXPECT_FALSE(past);
  // The numbers differ by keyword: DONT_CARE is 3 in all three access modes, WITH_XCP_ONLY for the
  // ECU and WITH_ECU_ONLY for reading are 2, and NOT_ALLOWED for writing is 0. Each accessor also
  // gives back the keyword as text; ecuText checks that for the ECU access.
  struct Case {
    uint32_t index;
    int32_t ecu, read, write;
    const char* ecuText;
    int32_t initResult;
  } cases[] = {
      {0, 3, 2, 0, "ECU_ACCESS_DONT_CARE", A2L_OK},
      {1, 2, 3, 3, "ECU_ACCESS_WITH_XCP_ONLY", A2L_E_ABSENT},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    Ref<IfcA2L_PAGE> page(seg->GetPage(c.index));
    ASSERT_TRUE(page);
    EXPECT_STREQ(page->GetInterfaceName(), "IA2L_PAGE");
    // Both start at 99 since 0 is a real answer for page 0. init has to keep its 99 for page 1,
    // which has no INIT_SEGMENT.
    uint8_t number = 99, init = 99;
    EXPECT_EQ(page->GetPageNumber(&number), A2L_OK);
    EXPECT_EQ(number, c.index);
    TXCP_ECU_ACCESS_MODE ecu;
    TXCP_READ_ACCESS_MODE read;
    TXCP_WRITE_ACCESS_MODE write;
    const char* text = nullptr;
    EXPECT_EQ(page->GetEcuAccess(&ecu, &text), A2L_OK);
    EXPECT_EQ(ecu, c.ecu);
    EXPECT_STREQ(text, c.ecuText);
    EXPECT_EQ(page->GetXcpReadAccess(&read, &text), A2L_OK);
    EXPECT_EQ(read, c.read);
    EXPECT_EQ(page->GetXcpWriteAccess(&write, &text), A2L_OK);
    EXPECT_EQ(write, c.write);
    EXPECT_EQ(page->GetInitSegment(&init), c.initResult);
    EXPECT_EQ(init, c.initResult == A2L_OK ? 0 : 99);
  }
}

TEST(XcpSegment, AddressMappings) {
  LoadedModule m(kMemorySegments);
  ASSERT_TRUE(m.ok());
  Ref<IfcA2L_SEGMENT> seg(SegmentOf(m.ecu(), 0));
  ASSERT_TRUE(seg);
  EXPECT_EQ(seg->GetAddressMappingCount(), 2u);
  Ref<IfcA2L_ADDRESS_MAPPING> past(seg->GetAddressMapping(2));
  EXPECT_FALSE(past);
  // Takes the second mapping on purpose: its three numbers differ from those of the first, so an
  // accessor that ignored the index would fail.
  Ref<IfcA2L_ADDRESS_MAPPING> second(seg->GetAddressMapping(1));
  ASSERT_TRUE(second);
  EXPECT_STREQ(second->GetInterfaceName(), "IA2L_ADDRESS_MAPPING");
  uint32_t source = 0, destination = 0, length = 0;
  EXPECT_EQ(second->GetSourceAddress(&source), A2L_OK);
  EXPECT_EQ(second->GetDestinationAddress(&destination), A2L_OK);
  EXPECT_EQ(second->GetLength(&length), A2L_OK);
  EXPECT_EQ(source, 0x8800u);
  EXPECT_EQ(destination, 0x20000u);
  EXPECT_EQ(length, 0x400u);
}

// --- Transport layers ------------------------------------------------------------------

const char kCan[] = R"(
/begin XCP_ON_CAN 0x0104
  CAN_ID_BROADCAST 0x100 CAN_ID_MASTER 0x80000701 CAN_ID_SLAVE 0x702
  BAUDRATE 500000 SAMPLE_POINT 300 SAMPLE_RATE TRIPLE BTL_CYCLES 16 SJW 2 SYNC_EDGE DUAL
  MAX_DLC_REQUIRED MAX_BUS_LOAD 80
  /begin DAQ_LIST_CAN_ID 0 FIXED 0x310 /end DAQ_LIST_CAN_ID
  /begin DAQ_LIST_CAN_ID 1 VARIABLE /end DAQ_LIST_CAN_ID
  /begin DAQ_LIST_CAN_ID 2 FIXED 0x312 /end DAQ_LIST_CAN_ID
  /begin CAN_FD MAX_DLC 64 CAN_FD_DATA_TRANSFER_BAUDRATE 2000000 SAMPLE_POINT 70 BTL_CYCLES 20 SJW 3
    SYNC_EDGE DUAL MAX_DLC_REQUIRED SECONDARY_SAMPLE_POINT 75 TRANSCEIVER_DELAY_COMPENSATION ON
  /end CAN_FD
/end XCP_ON_CAN)";

// One row for an accessor that returns a number. Member pointers let a table name the accessors of
// either interface; just one of read32 and read8 is set, according to the width of the output, and
// the other is null.
template <class Ifc>
struct UintCase {
  const char* name;
  int32_t (Ifc::*read32)(uint32_t*);
  int32_t (Ifc::*read8)(uint8_t*);
  uint32_t expected;
};

// Checks accessors that store 0 when their keyword is absent. With present false the expected
// column is ignored, so the same table serves a full and an empty block. Accessors that leave the
// output untouched on failure, such as GetVersion, do not belong in these tables.
template <class Ifc, size_t N>
void ExpectZeroedNumbers(Ifc* object, const UintCase<Ifc> (&cases)[N], bool present) {
  for (const UintCase<Ifc>& c : cases) {
    SCOPED_TRACE(c.name);
    // A nonzero pattern, so a 0 afterwards has been written by the accessor.
    uint32_t v = 0xEEEEEEEE;
    int32_t result;
    if (c.read32) {
      result = (object->*c.read32)(&v);
    } else {
      // The 8-bit accessors need a variable of their own width; the value is widened afterwards so
      // that both kinds share the comparison below.
      uint8_t v8 = 0xEE;
      result = (object->*c.read8)(&v8);
      v = v8;
    }
    EXPECT_EQ(result, present ? A2L_OK : A2L_E_ABSENT);
    EXPECT_EQ(v, present ? c.expected : 0u);
  }
}

// SAMPLE_POINT 300 becomes 300 - 256 = 44. CAN_ID_MASTER keeps its top bit: the identifier is
// passed on as written, with no masking.
const UintCase<IfcA2L_XCP_ON_CAN> kCanNumbers[] = {
    {"CAN_ID_BROADCAST", &IfcA2L_XCP_ON_CAN::GetCanIdBroadcast, nullptr, 0x100},
    {"CAN_ID_MASTER", &IfcA2L_XCP_ON_CAN::GetCanIdMaster, nullptr, 0x80000701u},
    {"CAN_ID_SLAVE", &IfcA2L_XCP_ON_CAN::GetCanIdSlave, nullptr, 0x702},
    {"BAUDRATE", &IfcA2L_XCP_ON_CAN::GetBaudrate, nullptr, 500000},
    {"SAMPLE_POINT", nullptr, &IfcA2L_XCP_ON_CAN::GetSamplePoint, 44},  // 300 cut to 8 bits
    {"BTL_CYCLES", nullptr, &IfcA2L_XCP_ON_CAN::GetBtlCycles, 16},
    {"SJW", nullptr, &IfcA2L_XCP_ON_CAN::GetSjw, 2},
    {"MAX_BUS_LOAD", &IfcA2L_XCP_ON_CAN::GetMaxBusLoad, nullptr, 80},
};
// SAMPLE_POINT, BTL_CYCLES and SJW occur both in XCP_ON_CAN and in its CAN_FD block with different
// values in kCan. The two tables together show that each object reads from its own level: 70 here,
// 300 cut to 44 there.
const UintCase<IfcA2L_CAN_FD> kCanFdNumbers[] = {
    {"MAX_DLC", &IfcA2L_CAN_FD::GetMaxDlc, nullptr, 64},
    {"CAN_FD_DATA_TRANSFER_BAUDRATE", &IfcA2L_CAN_FD::GetDataTransferBaudrate, nullptr, 2000000},
    {"SAMPLE_POINT", nullptr, &IfcA2L_CAN_FD::GetSamplePoint, 70},
    {"BTL_CYCLES", nullptr, &IfcA2L_CAN_FD::GetBtlCycles, 20},
    {"SJW", nullptr, &IfcA2L_CAN_FD::GetSjw, 3},
    {"SECONDARY_SAMPLE_POINT", nullptr, &IfcA2L_CAN_FD::GetSecondarySamplePoint, 75},
};

TEST(XcpOnCan, NumbersFlagsAndEnumerations) {
  LoadedModule m(Xcp(kCan));
  ASSERT_TRUE(m.ok());
  Ref<IfcA2L_XCP_ON_CAN> can(m->GetXcpOnCan());
  ASSERT_TRUE(can);
  EXPECT_STREQ(can->GetInterfaceName(), "IA2L_XCP_ON_CAN");
  uint16_t version = 0;
  EXPECT_EQ(can->GetVersion(&version), A2L_OK);
  EXPECT_EQ(version, 0x0104);
  ExpectZeroedNumbers(can.get(), kCanNumbers, true);
  EXPECT_EQ(can->IsMaxDlcRequired(), 1);
  // The text holds no keyword for a measurement split, so this flag is 0 next to one that is 1.
  EXPECT_EQ(can->IsMeasurementSplitAllowed(), 0);
  TXCPonCANSampleRate rate;
  TA2LSyncEdgeXCPonCAN edge;
  const char* text = nullptr;
  EXPECT_EQ(can->GetSampleRate(&rate, &text), A2L_OK);
  EXPECT_EQ(rate, 3);
  EXPECT_STREQ(text, "TRIPLE");
  EXPECT_EQ(can->GetSyncEdge(&edge, &text), A2L_OK);
  EXPECT_EQ(edge, 2);
  EXPECT_STREQ(text, "DUAL");
}

// An empty block still gives an object, and its accessors report absence in three ways: the
// version output stays untouched, keyword numbers become 0, and enumerations become -1 with the
// text "Unknown". The optional CAN_FD child is null.
TEST(XcpOnCan, MissingKeywordsAreAbsent) {
  LoadedModule m(Xcp("/begin XCP_ON_CAN /end XCP_ON_CAN"));
  ASSERT_TRUE(m.ok());
  Ref<IfcA2L_XCP_ON_CAN> can(m->GetXcpOnCan());
  ASSERT_TRUE(can);
  uint16_t version = 77;
  EXPECT_EQ(can->GetVersion(&version), A2L_E_ABSENT);
  EXPECT_EQ(version, 77) << "written on success only";
  ExpectZeroedNumbers(can.get(), kCanNumbers, false);
  EXPECT_EQ(can->IsMaxDlcRequired(), 0);
  TXCPonCANSampleRate rate;
  const char* text = nullptr;
  EXPECT_EQ(can->GetSampleRate(&rate, &text), A2L_E_ABSENT);
  EXPECT_EQ(rate, -1);
  EXPECT_STREQ(text, "Unknown");
  EXPECT_EQ(can->GetDaqListCanIdCount(), 0u);
  Ref<IfcA2L_CAN_FD> fd(can->GetCanFd());
  EXPECT_FALSE(fd);
}

TEST(XcpOnCan, SampleRateKeywords) {
  // The value is the number of samples, so TRIPLE is 3 rather than 2. The unknown word DOUBLE
  // gives the same answer as a block without SAMPLE_RATE.
  struct Case {
    const char* word;
    int32_t result, value;
    const char* text;
  } cases[] = {{"SINGLE", A2L_OK, 1, "SINGLE"}, {"TRIPLE", A2L_OK, 3, "TRIPLE"}, {"DOUBLE", A2L_E_ABSENT, -1, "Unknown"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.word);
    LoadedModule m(Xcp(std::string("/begin XCP_ON_CAN 1 SAMPLE_RATE ") + c.word + " /end XCP_ON_CAN"));
    ASSERT_TRUE(m.ok());
    Ref<IfcA2L_XCP_ON_CAN> can(m->GetXcpOnCan());
    ASSERT_TRUE(can);
    TXCPonCANSampleRate rate;
    const char* text = nullptr;
    EXPECT_EQ(can->GetSampleRate(&rate, &text), c.result);
    EXPECT_EQ(rate, c.value);
    EXPECT_STREQ(text, c.text);
  }
}

TEST(XcpOnCan, DaqListCanIds) {
  LoadedModule m(Xcp(kCan));
  ASSERT_TRUE(m.ok());
  Ref<IfcA2L_XCP_ON_CAN> can(m->GetXcpOnCan());
  ASSERT_TRUE(can);
  EXPECT_EQ(can->GetDaqListCanIdCount(), 3u);
  Ref<IfcA2L_DAQ_LIST_CAN_ID> past(can->GetDaqListCanId(3));
  EXPECT_FALSE(past);
  // FIXED carries an identifier and VARIABLE does not. For list 1 IsVariable is 1 and the fixed
  // identifier is absent, so a caller can use either answer to tell the two apart.
  struct Case {
    uint32_t index;
    int32_t variable, fixedResult;
    uint32_t fixed;
  } cases[] = {{0, 0, A2L_OK, 0x310}, {1, 1, A2L_E_ABSENT, 0}, {2, 0, A2L_OK, 0x312}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    Ref<IfcA2L_DAQ_LIST_CAN_ID> id(can->GetDaqListCanId(c.index));
    ASSERT_TRUE(id);
    EXPECT_STREQ(id->GetInterfaceName(), "IA2L_DAQ_LIST_CAN_ID");
    uint16_t number = 99;
    EXPECT_EQ(id->GetDaqListNumber(&number), A2L_OK);
    EXPECT_EQ(number, c.index);
    EXPECT_EQ(id->IsVariable(), c.variable);
    // The pattern has to be gone for list 1 as well: GetFixedCanId stores 0 when there is no fixed
    // identifier.
    uint32_t fixed = 0xEEEE;
    EXPECT_EQ(id->GetFixedCanId(&fixed), c.fixedResult);
    EXPECT_EQ(fixed, c.fixed);
  }
}

TEST(XcpOnCan, CanFd) {
  LoadedModule m(Xcp(kCan));
  ASSERT_TRUE(m.ok());
  Ref<IfcA2L_XCP_ON_CAN> can(m->GetXcpOnCan());
  ASSERT_TRUE(can);
  Ref<IfcA2L_CAN_FD> fd(can->GetCanFd());
  ASSERT_TRUE(fd);
  EXPECT_STREQ(fd->GetInterfaceName(), "IA2L_CAN_FD");
  ExpectZeroedNumbers(fd.get(), kCanFdNumbers, true);
  EXPECT_EQ(fd->IsMaxDlcRequired(), 1);
  TA2LSyncEdgeXCPonCAN edge;
  TA2LTransceiverDelayCompensation tdc;
  const char* text = nullptr;
  EXPECT_EQ(fd->GetSyncEdge(&edge, &text), A2L_OK);
  EXPECT_EQ(edge, 2);
  EXPECT_EQ(fd->GetTransceiverDelayCompensation(&tdc, &text), A2L_OK);
  EXPECT_EQ(tdc, 1);
  EXPECT_STREQ(text, "ON");

  // An empty CAN_FD block differs from none at all: GetCanFd returns an object whose accessors all
  // report absence, where MissingKeywordsAreAbsent gets null.
  LoadedModule empty(Xcp("/begin XCP_ON_CAN 1 /begin CAN_FD /end CAN_FD /end XCP_ON_CAN"));
  ASSERT_TRUE(empty.ok());
  Ref<IfcA2L_XCP_ON_CAN> can2(empty->GetXcpOnCan());
  ASSERT_TRUE(can2);
  Ref<IfcA2L_CAN_FD> fd2(can2->GetCanFd());
  ASSERT_TRUE(fd2);
  ExpectZeroedNumbers(fd2.get(), kCanFdNumbers, false);
  // tdc and text still hold 1 and "ON" from the first module, so -1 and "Unknown" must come from
  // this call.
  EXPECT_EQ(fd2->GetTransceiverDelayCompensation(&tdc, &text), A2L_E_ABSENT);
  EXPECT_EQ(tdc, -1);
  EXPECT_STREQ(text, "Unknown");
}

// The same checks on the TCP/IP and the UDP/IP object.
template <class Ifc>
void ExpectIpTransport(Ifc* ip, const char* interfaceName) {
  // ASSERT_TRUE leaves just this function, so after a null TCP object the caller still goes on to
  // UDP. The pointer is borrowed; the Ref in the caller keeps the object alive.
  ASSERT_TRUE(ip);
  EXPECT_STREQ(ip->GetInterfaceName(), interfaceName);
  uint16_t version = 0, port = 0;
  EXPECT_EQ(ip->GetVersion(&version), A2L_OK);
  EXPECT_EQ(ip->GetPort(&port), A2L_OK);
  EXPECT_EQ(version, 0x0104);
  EXPECT_EQ(port, 5555);
  EXPECT_STREQ(ip->GetAddress(), "192.168.0.10");
  // ecu.local stands without quotation marks. It gives null, but the IPV6 entry after it is still
  // found, so the unquoted word does not upset the rest of the block.
  EXPECT_EQ(ip->GetHostName(), nullptr) << "unquoted value";
  EXPECT_STREQ(ip->GetIpv6Address(), "fe80::1");
  // Returned as a number of bits taken from the keyword, so PACKET_ALIGNMENT_32 gives 32.
  EXPECT_EQ(ip->GetPacketAlignment(), 32u);
}

TEST(XcpOnIp, TcpAndUdpReadTheSameItems) {
  const char* body = "0x0104 5555 ADDRESS \"192.168.0.10\" HOST_NAME ecu.local IPV6 \"fe80::1\" "
                     "PACKET_ALIGNMENT PACKET_ALIGNMENT_32";
  // Both blocks share one IF_DATA and no protocol is set: each transport object can be fetched
  // directly, whichever transport is selected.
  LoadedModule m(Xcp(std::string("/begin XCP_ON_TCP_IP ") + body + " /end XCP_ON_TCP_IP /begin XCP_ON_UDP_IP " +
                     body + " /end XCP_ON_UDP_IP"));
  ASSERT_TRUE(m.ok());
  Ref<IfcA2L_XCP_ON_TCP_IP> tcp(m->GetXcpOnTcpIp());
  Ref<IfcA2L_XCP_ON_UDP_IP> udp(m->GetXcpOnUdpIp());
  ExpectIpTransport(tcp.get(), "IA2L_XCP_ON_TCP_IP");
  ExpectIpTransport(udp.get(), "IA2L_XCP_ON_UDP_IP");
}

TEST(XcpOnIp, PacketAlignmentDefaultsTo8) {
  // The accessor returns the bits directly, with no result code. An unknown PACKET_ALIGNMENT_64
  // and an absent entry both read as 8 and cannot be told from a written PACKET_ALIGNMENT_8.
  struct Case {
    const char* items;
    uint32_t bits;
  } cases[] = {{"PACKET_ALIGNMENT PACKET_ALIGNMENT_16", 16},
               {"PACKET_ALIGNMENT PACKET_ALIGNMENT_8", 8},
               {"PACKET_ALIGNMENT PACKET_ALIGNMENT_64", 8},
               {"", 8}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.items);
    LoadedModule m(Xcp(std::string("/begin XCP_ON_UDP_IP 1 ") + c.items + " /end XCP_ON_UDP_IP"));
    ASSERT_TRUE(m.ok());
    Ref<IfcA2L_XCP_ON_UDP_IP> udp(m->GetXcpOnUdpIp());
    ASSERT_TRUE(udp);
    EXPECT_EQ(udp->GetPacketAlignment(), c.bits);
    // The block holds a version and no port, so GetPort fails and must leave the 77 in place.
    uint16_t port = 77;
    EXPECT_EQ(udp->GetPort(&port), A2L_E_ABSENT);
    EXPECT_EQ(port, 77);
    EXPECT_EQ(udp->GetAddress(), nullptr);
  }
}

TEST(XcpOnSxI, Version) {
  // The second number belongs to the block but is not looked at here; the version must be read
  // correctly with more items behind it.
  LoadedModule m(Xcp("/begin XCP_ON_SxI 0x0102 115200 /end XCP_ON_SxI"));
  ASSERT_TRUE(m.ok());
  Ref<IfcA2L_XCP_ON_SxI> sxi(m->GetXcpOnSxI());
  ASSERT_TRUE(sxi);
  EXPECT_STREQ(sxi->GetInterfaceName(), "IA2L_XCP_ON_SxI");
  uint16_t version = 0;
  EXPECT_EQ(sxi->GetVersion(&version), A2L_OK);
  EXPECT_EQ(version, 0x0102);
}

TEST(XcpModule, NoBlockNoObject) {
  // PROTOCOL_LAYER is there so that the module has a valid IF_DATA XCP. Each getter must then
  // return null for its absent block instead of an empty object.
  LoadedModule m(Xcp("/begin PROTOCOL_LAYER 1 /end PROTOCOL_LAYER"));
  ASSERT_TRUE(m.ok());
  Ref<IfcA2L_DAQ> daq(m->GetDaq());
  Ref<IfcA2L_PAG> pag(m->GetPag());
  Ref<IfcA2L_PGM> pgm(m->GetPgm());
  Ref<IfcA2L_XCP_ON_CAN> can(m->GetXcpOnCan());
  Ref<IfcA2L_XCP_ON_TCP_IP> tcp(m->GetXcpOnTcpIp());
  Ref<IfcA2L_XCP_ON_SxI> sxi(m->GetXcpOnSxI());
  EXPECT_FALSE(daq || pag || pgm || can || tcp || sxi);
}

// --- Selection of blocks: protocol, transport and transport-layer instance --------------

// IF_DATA XCP only: the selected transport's own DAQ overrides the common one.
TEST(XcpSelection, TransportOwnDaqOverridesCommonDaq) {
  LoadedModule m(Xcp(R"(
    /begin PROTOCOL_LAYER 0x0100 /end PROTOCOL_LAYER
    /begin DAQ STATIC 1 /end DAQ
    /begin XCP_ON_CAN 0x0100 CAN_ID_MASTER 0x100 /end XCP_ON_CAN
    /begin XCP_ON_UDP_IP 0x0100 5555 /begin DAQ DYNAMIC 2 /end DAQ /end XCP_ON_UDP_IP)"));
  ASSERT_TRUE(m.ok());
  // maxDaq shows which DAQ answered: 1 is the common one, 2 the one inside the UDP block. UDP and
  // UDP_IP both select that block. CAN has no DAQ of its own, TCP has no block, and in CCP:UDP the
  // protocol is not XCP, so these fall back to the common DAQ.
  struct Case {
    const char* protocol;
    uint16_t maxDaq;
  } cases[] = {{"XCP:UDP", 2}, {"XCP", 1}, {"XCP:CAN", 1}, {"XCP:TCP", 1}, {"CCP:UDP", 1}, {"XCP:UDP_IP", 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.protocol);
    // Has to come before GetDaq, because the block is chosen when the object is fetched.
    m->SetProtocol(c.protocol);
    Ref<IfcA2L_DAQ> daq(m->GetDaq());
    ASSERT_TRUE(daq);
    TA2LDaqInfo info;
    // The result is left unchecked because these short DAQ blocks are incomplete and would report
    // A2L_E_ABSENT; MaxDaq is filled all the same.
    daq->GetParameters(&info);
    EXPECT_EQ(info.MaxDaq, c.maxDaq);
  }
}

// Each block has its own version, port, identifier or count, so the value read tells which block
// was chosen. ETH1 stands before ETH0, so picking ETH0 needs a real comparison of names. IF_DATA
// XCP has a UDP and a TCP block but no CAN and no DAQ.
const char kXcpPlus[] = R"(
/begin IF_DATA XCPplus 0x0104
  /begin PROTOCOL_LAYER 0x0104 /end PROTOCOL_LAYER
  /begin DAQ DYNAMIC 10 /end DAQ
  /begin XCP_ON_UDP_IP 0x0104 5555 ADDRESS "192.168.0.1" TRANSPORT_LAYER_INSTANCE "ETH1"
    /begin PROTOCOL_LAYER 0x0105 /end PROTOCOL_LAYER
  /end XCP_ON_UDP_IP
  /begin XCP_ON_UDP_IP 0x0104 5556 ADDRESS "192.168.0.2" TRANSPORT_LAYER_INSTANCE "ETH0"
    /begin DAQ STATIC 3 /end DAQ
  /end XCP_ON_UDP_IP
  /begin XCP_ON_CAN 0x0104 CAN_ID_MASTER 0x200 TRANSPORT_LAYER_INSTANCE "CAN_A" /end XCP_ON_CAN
  /begin XCP_ON_CAN 0x0104 CAN_ID_MASTER 0x300 TRANSPORT_LAYER_INSTANCE "CAN_B" /end XCP_ON_CAN
/end IF_DATA
/begin IF_DATA XCP
  /begin PROTOCOL_LAYER 0x0100 /end PROTOCOL_LAYER
  /begin XCP_ON_UDP_IP 0x0100 1111 ADDRESS "127.0.0.1" /end XCP_ON_UDP_IP
  /begin XCP_ON_TCP_IP 0x0100 2222 /end XCP_ON_TCP_IP
/end IF_DATA)";

// Returns 0 both for a null object and for a block without a port, so the tests can compare one
// number. It borrows the pointer and takes over no reference.
uint16_t PortOf(IfcA2L_XCP_ON_UDP_IP* udp) {
  uint16_t port = 0;
  if (udp) udp->GetPort(&port);
  return port;
}

TEST(XcpSelection, TransportLayerInstancesPickXcpPlusBlocks) {
  LoadedModule m(kXcpPlus);
  ASSERT_TRUE(m.ok());
  // An instance name acts on the transport that has it. CAN_B finds the CAN block with 0x300 but
  // leaves UDP at port 1111 from IF_DATA XCP. eth0 matches nothing, since the case counts. CAN
  // gives no object unless one of its own instances is named, as IF_DATA XCP has no CAN block to
  // fall back on.
  struct Case {
    const char* instance;
    uint16_t udpPort;   // 0: no object
    uint32_t canMaster;  // 0: no object
  } cases[] = {
      {"", 1111, 0},  // no instance selected: IF_DATA XCP's block, which has no CAN
      {"ETH0", 5556, 0},
      {"ETH1", 5555, 0},
      {"CAN_B", 1111, 0x300},
      {"CAN_A", 1111, 0x200},
      {"eth0", 1111, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.instance);
    EXPECT_STREQ(m->SetTransportLayerInstance(c.instance), c.instance);
    EXPECT_STREQ(m->GetTransportLayerInstance(), c.instance);
    Ref<IfcA2L_XCP_ON_UDP_IP> udp(m->GetXcpOnUdpIp());
    EXPECT_EQ(PortOf(udp.get()), c.udpPort);
    Ref<IfcA2L_XCP_ON_CAN> can(m->GetXcpOnCan());
    // Stays 0 when there is no CAN object, which is how the table writes that case.
    uint32_t master = 0;
    if (can) can->GetCanIdMaster(&master);
    EXPECT_EQ(master, c.canMaster);
    // Not in the XCPplus index at all: always IF_DATA XCP's block.
    Ref<IfcA2L_XCP_ON_TCP_IP> tcp(m->GetXcpOnTcpIp());
    ASSERT_TRUE(tcp);
    uint16_t tcpPort = 0;
    tcp->GetPort(&tcpPort);
    EXPECT_EQ(tcpPort, 2222);
  }
}

TEST(XcpSelection, ProtocolBlocksFollowTransportAndInstance) {
  LoadedModule m(kXcpPlus);
  ASSERT_TRUE(m.ok());
  // A block inside the selected transport instance comes first, then the common one of XCPplus. In
  // the third row UDP comes from IF_DATA XCP, which has PROTOCOL_LAYER 0x0100, yet 0x0104 from
  // XCPplus is expected. An instance that does not belong to the selected transport, as in the
  // last two rows, adds nothing.
  struct Case {
    const char* protocol;
    const char* instance;
    uint16_t protocolLayerVersion;
    uint16_t maxDaq;
  } cases[] = {
      {"XCP:UDP", "ETH1", 0x0105, 10},  // ETH1's own PROTOCOL_LAYER; XCPplus DAQ
      {"XCP:UDP", "ETH0", 0x0104, 3},   // XCPplus PROTOCOL_LAYER; ETH0's own DAQ
      {"XCP:UDP", "", 0x0104, 10},      // IF_DATA XCP's UDP block has neither
      {"XCP", "ETH0", 0x0104, 10},      // CAN selected: ETH0 is no CAN instance
      {"XCP:TCP", "ETH0", 0x0104, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.protocol) + " " + c.instance);
    m->SetProtocol(c.protocol);
    // Protocol and instance are both set in each pass because the module is shared by all cases
    // and would otherwise keep the choice of the case before.
    m->SetTransportLayerInstance(c.instance);
    Ref<IfcA2L_PROTOCOL_LAYER> pl(m->GetProtocolLayer());
    ASSERT_TRUE(pl);
    uint16_t version = 0;
    EXPECT_EQ(pl->GetVersion(&version), A2L_OK);
    EXPECT_EQ(version, c.protocolLayerVersion);
    Ref<IfcA2L_DAQ> daq(m->GetDaq());
    ASSERT_TRUE(daq);
    TA2LDaqInfo info;
    daq->GetParameters(&info);
    EXPECT_EQ(info.MaxDaq, c.maxDaq);
  }
}

// The selection takes effect when an object is fetched. eth0 is read after ETH1 has been selected
// and must still give port 5556, so an object has to hold on to its block instead of asking the
// module again on each call.
TEST(XcpSelection, ObjectsKeepTheirBlockAfterANewSelection) {
  LoadedModule m(kXcpPlus);
  ASSERT_TRUE(m.ok());
  m->SetTransportLayerInstance("ETH0");
  Ref<IfcA2L_XCP_ON_UDP_IP> eth0(m->GetXcpOnUdpIp());
  m->SetTransportLayerInstance("ETH1");
  Ref<IfcA2L_XCP_ON_UDP_IP> eth1(m->GetXcpOnUdpIp());
  EXPECT_EQ(PortOf(eth0.get()), 5556);
  EXPECT_EQ(PortOf(eth1.get()), 5555);
}

}  // namespace
