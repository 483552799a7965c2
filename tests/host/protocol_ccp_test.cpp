// Host-side tests of the CCP objects: SOURCE blocks with their QP_BLOB written
// as a block and as flat keywords, RASTER blocks, and the look-ups between
// them through the module.
#include <varnel/varnel.h>

#include <gtest/gtest.h>

#include <string>

#include "protocol_fixture.h"

using protocol_test::LoadedModule;
using protocol_test::Ref;

namespace {

// Sources 0 and 1 carry the same QP_BLOB, flat and as a block; source 2 has a
// RASTER entry after its DISPLAY_IDENTIFIER; source 3 has no QP_BLOB.
const char kCcp[] = R"(
/begin IF_DATA ASAP1B_CCP
  /begin SOURCE "flat" 1 10
    QP_BLOB 0 LENGTH 8 CAN_ID_VARIABLE FIRST_PID 0 RASTER 1 RASTER 2
  /end SOURCE
  /begin SOURCE "block" 1 10
    /begin QP_BLOB 1 LENGTH 8 CAN_ID_VARIABLE FIRST_PID 0 RASTER 1 RASTER 2 /end QP_BLOB
  /end SOURCE
  /begin SOURCE "late" -3 0x10
    QP_BLOB 2 CAN_ID_FIXED 0x80000123 REDUCTION_ALLOWED EXCLUSIVE 0 EXCLUSIVE 9
    DISPLAY_IDENTIFIER late_display RASTER 2
  /end SOURCE
  /begin SOURCE "none" 1
  /end SOURCE
  /begin RASTER "10 ms" "r10" 1 3 10 EXCLUSIVE 2 EXCLUSIVE 3 /end RASTER
  /begin RASTER "100 ms" "r100" 2 -1 0x10 /end RASTER
/end IF_DATA)";

// The two sources hold the same values in both forms and differ only in name and DAQ list number,
// so one loop checks both, with the index i as the expected number: 0 for "flat", 1 for "block".
TEST(CcpSource, FlatAndBlockQpBlobReadTheSame) {
  LoadedModule m(kCcp);
  ASSERT_TRUE(m.ok()) << m.loadResult();
  ASSERT_EQ(m->GetSourceCount(), 4u);
  for (uint32_t i = 0; i < 2; ++i) {
    SCOPED_TRACE(i == 0 ? "flat" : "block");
    Ref<IfcA2L_SOURCE> s(m->GetSource(i));
    ASSERT_TRUE(s);
    EXPECT_STREQ(s->GetInterfaceName(), "IA2L_SOURCE");
    int16_t unit = 0;
    int32_t rate = 0;
    EXPECT_EQ(s->GetScalingUnit(&unit), A2L_OK);
    EXPECT_EQ(unit, 1);
    EXPECT_EQ(s->GetRate(&rate), A2L_OK);
    EXPECT_EQ(rate, 10);
    // The starting values differ from the expected ones, so a getter that reports success without
    // writing its output fails here. The 99 matters because the first source's list number is
    // itself 0.
    uint16_t number = 99, length = 0;
    EXPECT_EQ(s->GetDaqListNumber(&number), A2L_OK);
    EXPECT_EQ(number, i);
    EXPECT_EQ(s->GetDaqListLength(&length), A2L_OK);
    EXPECT_EQ(length, 8);
    EXPECT_EQ(s->IsCanIdVariable(), 1);
    EXPECT_EQ(s->IsReductionAllowed(), 0);
    uint8_t pid = 99;
    EXPECT_EQ(s->GetFirstPid(&pid), A2L_OK);
    EXPECT_EQ(pid, 0);
    // This getter answers 0 or 1 for whether a fixed identifier exists. Starting at 7 shows that
    // the output is cleared even when the answer is 0.
    uint32_t canId = 7;
    EXPECT_EQ(s->GetCanIdFixed(&canId), 0);
    EXPECT_EQ(canId, 0u);
    EXPECT_EQ(s->GetRasterCount(), 2u);
    EXPECT_EQ(s->GetExclusiveCount(), 0u);
    EXPECT_EQ(s->GetDisplayIdentifier(), nullptr);
    // RASTER 1 and RASTER 2 inside the QP_BLOB are event channel numbers, not positions. Entry 0
    // holds channel 1 and leads to the "10 ms" block; entry 1 holds channel 2 and leads to "100
    // ms".
    const char* rasterNames[] = {"10 ms", "100 ms"};
    for (uint32_t r = 0; r < 2; ++r) {
      Ref<IfcA2L_RASTER> raster(s->GetRaster(r));
      ASSERT_TRUE(raster);
      EXPECT_STREQ(raster->GetName(), rasterNames[r]);
    }
    // With two entries, index 2 is the first one past the end, and the result is an empty Ref.
    Ref<IfcA2L_RASTER> past(s->GetRaster(2));
    EXPECT_FALSE(past);
  }
}

TEST(CcpSource, FlatQpBlobSearchRunsToTheEndOfTheSource) {
  LoadedModule m(kCcp);
  ASSERT_TRUE(m.ok());
  Ref<IfcA2L_SOURCE> s(m->GetSource(2));
  ASSERT_TRUE(s);
  EXPECT_STREQ(s->GetName(), "late");
  int16_t unit = 0;
  int32_t rate = 0;
  EXPECT_EQ(s->GetScalingUnit(&unit), A2L_OK);
  EXPECT_EQ(unit, -3);
  EXPECT_EQ(s->GetRate(&rate), A2L_OK);
  // The rate is written as 0x10 in the data, so hexadecimal numbers must be read as well as
  // decimal ones: 0x10 gives 16.
  EXPECT_EQ(rate, 16);
  EXPECT_STREQ(s->GetDisplayIdentifier(), "late_display");
  uint32_t canId = 0;
  EXPECT_EQ(s->GetCanIdFixed(&canId), 1);
  // The top bit of the identifier is set and must come through unchanged, hence the unsigned
  // comparison.
  EXPECT_EQ(canId, 0x80000123u);
  EXPECT_EQ(s->IsCanIdVariable(), 0);
  EXPECT_EQ(s->IsReductionAllowed(), 1);
  // This QP_BLOB exists but has no LENGTH, which gives A2L_E_ABSENT and a zeroed output. A source
  // with no QP_BLOB at all gives A2L_E_INVALID_ARGUMENT instead, so callers can tell the two cases
  // apart.
  uint16_t length = 5;
  EXPECT_EQ(s->GetDaqListLength(&length), A2L_E_ABSENT);
  EXPECT_EQ(length, 0);
  EXPECT_EQ(s->GetRasterCount(), 1u) << "RASTER after DISPLAY_IDENTIFIER counts";
  Ref<IfcA2L_RASTER> raster(s->GetRaster(0));
  ASSERT_TRUE(raster);
  EXPECT_STREQ(raster->GetShortName(), "r100");
}

TEST(CcpSource, ExclusiveEntriesNameOtherSources) {
  LoadedModule m(kCcp);
  ASSERT_TRUE(m.ok());
  Ref<IfcA2L_SOURCE> s(m->GetSource(2));
  ASSERT_TRUE(s);
  // The count covers the entries as written, including number 9, which no source carries. An index
  // below the count can therefore still yield an empty Ref, and callers have to test each result.
  EXPECT_EQ(s->GetExclusiveCount(), 2u);
  Ref<IfcA2L_SOURCE> first(s->GetExclusive(0));
  ASSERT_TRUE(first);
  EXPECT_STREQ(first->GetName(), "flat");
  Ref<IfcA2L_SOURCE> unknown(s->GetExclusive(1));  // DAQ list 9: no such source
  EXPECT_FALSE(unknown);
  Ref<IfcA2L_SOURCE> past(s->GetExclusive(2));
  EXPECT_FALSE(past);
}

TEST(CcpSource, WithoutQpBlob) {
  LoadedModule m(kCcp);
  ASSERT_TRUE(m.ok());
  Ref<IfcA2L_SOURCE> s(m->GetSource(3));
  ASSERT_TRUE(s);
  uint16_t number = 5, length = 5;
  uint8_t pid = 5;
  uint32_t canId = 5;
  int16_t unit = 5;
  int32_t rate = 5;
  // Without a QP_BLOB these getters fail, yet they still write 0 over the starting 5. A caller
  // that ignores the status would take that 0 for a real list number, as "flat" uses 0.
  EXPECT_EQ(s->GetDaqListNumber(&number), A2L_E_INVALID_ARGUMENT);
  EXPECT_EQ(number, 0);
  EXPECT_EQ(s->GetDaqListLength(&length), A2L_E_INVALID_ARGUMENT);
  EXPECT_EQ(length, 0);
  EXPECT_EQ(s->GetFirstPid(&pid), A2L_E_INVALID_ARGUMENT);
  EXPECT_EQ(pid, 0);
  EXPECT_EQ(s->GetCanIdFixed(&canId), 0);
  EXPECT_EQ(canId, 0u);
  EXPECT_EQ(s->IsCanIdVariable(), 0);
  EXPECT_EQ(s->IsReductionAllowed(), 0);
  EXPECT_EQ(s->GetRasterCount(), 0u);
  EXPECT_EQ(s->GetExclusiveCount(), 0u);
  Ref<IfcA2L_RASTER> raster(s->GetRaster(0));
  Ref<IfcA2L_SOURCE> exclusive(s->GetExclusive(0));
  // Both look-ups have to be empty for this to pass; either one returning an object makes the
  // condition true.
  EXPECT_FALSE(raster || exclusive);
  // Name, scaling unit and rate belong to the SOURCE itself and don't depend on the QP_BLOB. This
  // source gives a unit but no rate, so the unit reads normally while the rate is absent and
  // zeroed.
  EXPECT_EQ(s->GetScalingUnit(&unit), A2L_OK);
  EXPECT_EQ(s->GetRate(&rate), A2L_E_ABSENT);
  EXPECT_EQ(rate, 0);
}

TEST(CcpSource, ModuleFindsSourcesByDaqListNumber) {
  LoadedModule m(kCcp);
  ASSERT_TRUE(m.ok());
  // Position in this array is the DAQ list number from each QP_BLOB. The fourth source, "none",
  // has no such number and so cannot be reached this way.
  const char* names[] = {"flat", "block", "late"};
  for (uint16_t n = 0; n < 3; ++n) {
    SCOPED_TRACE(n);
    Ref<IfcA2L_SOURCE> s(m->GetSourceByDaqList(n));
    ASSERT_TRUE(s);
    EXPECT_STREQ(s->GetName(), names[n]);
  }
  Ref<IfcA2L_SOURCE> none(m->GetSourceByDaqList(9));
  EXPECT_FALSE(none);
}

TEST(CcpRaster, Accessors) {
  LoadedModule m(kCcp);
  ASSERT_TRUE(m.ok());
  ASSERT_EQ(m->GetRasterCount(), 2u);
  Ref<IfcA2L_RASTER> r(m->GetRaster(0));
  ASSERT_TRUE(r);
  EXPECT_STREQ(r->GetInterfaceName(), "IA2L_RASTER");
  EXPECT_STREQ(r->GetName(), "10 ms");
  EXPECT_STREQ(r->GetShortName(), "r10");
  uint8_t channel = 0;
  int16_t unit = 0;
  int32_t rate = 0;
  EXPECT_EQ(r->GetEventChannel(&channel), A2L_OK);
  EXPECT_EQ(channel, 1);
  EXPECT_EQ(r->GetScalingUnit(&unit), A2L_OK);
  EXPECT_EQ(unit, 3);
  EXPECT_EQ(r->GetRate(&rate), A2L_OK);
  EXPECT_EQ(rate, 10);
  EXPECT_EQ(r->GetExclusiveCount(), 2u);
  uint8_t exclusive = 0;
  EXPECT_EQ(r->GetExclusive(1, &exclusive), A2L_OK);
  EXPECT_EQ(exclusive, 3);
  // The 77 has to survive the failed call. The source getters above zero their output on failure,
  // so the two kinds of object follow different rules here.
  exclusive = 77;
  EXPECT_EQ(r->GetExclusive(2, &exclusive), A2L_E_ABSENT);
  EXPECT_EQ(exclusive, 77) << "written on success only";

  // unit and rate still hold 3 and 10 from the first raster. The expected -1 and 16 differ from
  // both, so a getter that left its output alone would be caught.
  Ref<IfcA2L_RASTER> second(m->GetRaster(1));
  ASSERT_TRUE(second);
  EXPECT_EQ(second->GetScalingUnit(&unit), A2L_OK);
  EXPECT_EQ(unit, -1);
  EXPECT_EQ(second->GetRate(&rate), A2L_OK);
  EXPECT_EQ(rate, 16);
  EXPECT_EQ(second->GetExclusiveCount(), 0u);
}

// "bad" has x where its channel number belongs and stands before "good", which has the wanted
// channel 2. The look-up ends at "bad" and returns nothing, so the order of the two blocks is
// essential to this test.
TEST(CcpRaster, SearchByChannelStopsAtARasterWithoutChannel) {
  LoadedModule m(R"(
/begin IF_DATA ASAP1B_CCP
  /begin SOURCE "s" 1 10 /begin QP_BLOB 0 RASTER 2 /end QP_BLOB /end SOURCE
  /begin RASTER "bad" "b" x 3 10 /end RASTER
  /begin RASTER "good" "g" 2 3 10 /end RASTER
/end IF_DATA)");
  // An unreadable channel number doesn't make the load fail; it shows up later, when the channel
  // is asked for.
  ASSERT_TRUE(m.ok());
  Ref<IfcA2L_SOURCE> s(m->GetSource(0));
  ASSERT_TRUE(s);
  Ref<IfcA2L_RASTER> r(s->GetRaster(0));
  EXPECT_FALSE(r);
  Ref<IfcA2L_RASTER> bad(m->GetRaster(0));
  ASSERT_TRUE(bad);
  uint8_t channel = 42;
  int16_t unit = 42;
  EXPECT_EQ(bad->GetEventChannel(&channel), A2L_E_ABSENT);
  EXPECT_EQ(channel, 42);
  // The unit after the unreadable channel can still be read, so one bad field doesn't spoil the
  // next. The status is checked here, not the value.
  EXPECT_EQ(bad->GetScalingUnit(&unit), A2L_OK);
}

TEST(CcpSource, NoCcpDataNoObjects) {
  LoadedModule m("");
  ASSERT_TRUE(m.ok());
  EXPECT_EQ(m->GetSourceCount(), 0u);
  EXPECT_EQ(m->GetRasterCount(), 0u);
  Ref<IfcA2L_SOURCE> s(m->GetSource(0));
  Ref<IfcA2L_RASTER> r(m->GetRaster(0));
  Ref<IfcA2L_SOURCE> byList(m->GetSourceByDaqList(0));
  // Index 0 is already past the end when the counts are zero. The test passes only if all three
  // look-ups come back empty.
  EXPECT_FALSE(s || r || byList);
}

}  // namespace
