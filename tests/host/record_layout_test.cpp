// RECORD_LAYOUT objects through the public interface: the element records
// with their valid bits, the axis-letter keyword families, RESERVED and the
// alignment fall-back to the module.
#include <functional>

#include "calibration_fixture.h"

using namespace calib_test;

namespace {

// In Full each element has its own position from 1 to 12, so a getter that reads the wrong element
// shows up as a wrong position. The exceptions are the second RESERVED, which repeats 7, and
// FIX_NO_AXIS_PTS_Y, whose 17 is a count of points. Bad mixes readable and unreadable items within
// one element, to show which fields survive.
const char* const kBody = R"(
/begin MOD_COMMON "" ALIGNMENT_WORD 4 /end MOD_COMMON
/begin RECORD_LAYOUT Full "" FNC_VALUES 1 FLOAT32_IEEE COLUMN_DIR DIRECT
  AXIS_PTS_X 2 UWORD INDEX_INCR PBYTE NO_AXIS_PTS_X 3 UBYTE FIX_NO_AXIS_PTS_Y 17 SRC_ADDR_X 4 ULONG
  RIP_ADDR_Z 5 SWORD AXIS_RESCALE_X 6 UBYTE 5 INDEX_DECR DIRECT NO_RESCALE_X 7 UBYTE SHIFT_OP_Y 8 UBYTE
  OFFSET_X 9 UWORD DIST_OP_4 10 SLONG IDENTIFICATION 11 ULONG RESERVED 12 BYTE RESERVED 7 WORD
  ALIGNMENT_BYTE 2
/end RECORD_LAYOUT
/begin RECORD_LAYOUT Bad "" FNC_VALUES 1 FLOAT99 COLUMN_DIR DIRECT AXIS_PTS_X x UWORD INDEX_INCR
  AXIS_RESCALE_Y 1 UBYTE 70000 INDEX_INCR ALIGNMENT_LONG abc RESERVED 1 QUAD
/end RECORD_LAYOUT
/begin RECORD_LAYOUT Empty "" /end RECORD_LAYOUT
)";

class RecordLayoutTest : public ::testing::Test {
 protected:
  RecordLayoutTest()
      : m_(kBody),
        full_(m_->GetRecordLayout("Full")),
        bad_(m_->GetRecordLayout("Bad")),
        empty_(m_->GetRecordLayout("Empty")) {}
  // The check sits here because a fatal assertion needs a function returning void, which a
  // constructor is not. When it fails, the test body is skipped, so the tests use the three
  // layouts without checking them again.
  void SetUp() override { ASSERT_TRUE(full_ && bad_ && empty_); }

  // Must stay declared before the layouts: members are initialised in declaration order, and the
  // constructor fetches all three through m_. Destruction runs in reverse, so the references go
  // before the module.
  Module m_;
  Ref<IfcA2L_RECORD_LAYOUT> full_, bad_, empty_;
};

TEST_F(RecordLayoutTest, FncValues) {
  EXPECT_STREQ(full_->GetInterfaceName(), "IA2L_RECORD_LAYOUT");
  EXPECT_STREQ(full_->GetName(), "Full");
  TA2LRecFncValues r;
  EXPECT_EQ(full_->GetFncValues(&r), A2L_OK);
  EXPECT_EQ(r.Position, 1);
  EXPECT_EQ(r.Datatype, TA2LDatatype_FLOAT32_IEEE);
  EXPECT_STREQ(r.DatatypeKeyword, "FLOAT32_IEEE");
  EXPECT_EQ(r.IndexMode, TA2LIndexMode_COLUMN_DIR);
  EXPECT_STREQ(r.IndexModeKeyword, "COLUMN_DIR");
  EXPECT_EQ(r.Addressing, TA2LAddrType_DIRECT);
  EXPECT_STREQ(r.AddressingKeyword, "DIRECT");
  // One bit per field in the order of the record: 1 position, 2 data type, 4 index mode, 8
  // addressing. A_OK result needs all of them.
  EXPECT_EQ(r.ValidMask, 15u);

  // An unknown data type: its bit clear, its keyword "Unknown".
  EXPECT_EQ(bad_->GetFncValues(&r), A2L_E_ABSENT);
  EXPECT_EQ(r.Position, 1);
  EXPECT_EQ(r.Datatype, -1);
  EXPECT_STREQ(r.DatatypeKeyword, "Unknown");
  // 13 is 1 + 4 + 8: one unreadable field makes the result A2L_E_ABSENT, yet the fields after it
  // are still read and marked valid.
  EXPECT_EQ(r.ValidMask, 13u);

  // No FNC_VALUES: the presets.
  EXPECT_EQ(empty_->GetFncValues(&r), A2L_E_ABSENT);
  EXPECT_EQ(r.Position, 0);
  EXPECT_EQ(r.Datatype, -1);
  // A null keyword means the element is not there at all, while "Unknown" marks an element whose
  // field could not be read. The result code is the same for both, so a caller has to look at the
  // mask or the keyword.
  EXPECT_EQ(r.DatatypeKeyword, nullptr);
  EXPECT_EQ(r.IndexMode, -1);
  EXPECT_EQ(r.IndexModeKeyword, nullptr);
  EXPECT_EQ(r.Addressing, -1);
  EXPECT_EQ(r.AddressingKeyword, nullptr);
  EXPECT_EQ(r.ValidMask, 0u);
  EXPECT_EQ(full_->GetFncValues(nullptr), A2L_E_INVALID_ARGUMENT);
}

TEST_F(RecordLayoutTest, AxisPointsAndRescale) {
  TA2LRecAxisPts p;
  EXPECT_EQ(full_->GetAxisPts('x', &p), A2L_OK);  // upper-cased
  EXPECT_EQ(p.Position, 2);
  EXPECT_EQ(p.Datatype, TA2LDatatype_UWORD);
  EXPECT_EQ(p.IndexOrder, TA2LIndexOrder_INDEX_INCR);
  EXPECT_STREQ(p.IndexOrderKeyword, "INDEX_INCR");
  EXPECT_EQ(p.Addressing, TA2LAddrType_PBYTE);
  EXPECT_EQ(p.ValidMask, 15u);
  EXPECT_EQ(full_->GetAxisPts('Y', &p), A2L_E_ABSENT);
  // p still holds the X axis from the call before, so this also shows that a failed lookup clears
  // the old bits.
  EXPECT_EQ(p.ValidMask, 0u);
  // Position not a number, addressing missing.
  EXPECT_EQ(bad_->GetAxisPts('X', &p), A2L_E_ABSENT);
  EXPECT_EQ(p.Position, 0);
  // 6 is 2 + 4: only data type and index order were readable.
  EXPECT_EQ(p.ValidMask, 6u);
  EXPECT_STREQ(p.AddressingKeyword, "Unknown");

  TA2LRecAxisRescale r;
  EXPECT_EQ(full_->GetAxisRescale('x', &r), A2L_E_ABSENT);  // the letter is not upper-cased here
  EXPECT_EQ(r.ValidMask, 0u);
  EXPECT_EQ(full_->GetAxisRescale('X', &r), A2L_OK);
  EXPECT_EQ(r.Position, 6);
  EXPECT_EQ(r.Datatype, TA2LDatatype_UBYTE);
  EXPECT_EQ(r.MaxRescalePairs, 5);
  EXPECT_EQ(r.IndexOrder, TA2LIndexOrder_INDEX_DECR);
  EXPECT_EQ(r.Addressing, TA2LAddrType_DIRECT);
  EXPECT_EQ(r.ValidMask, 31u);
  EXPECT_EQ(bad_->GetAxisRescale('Y', &r), A2L_E_ABSENT);
  // The count wraps to 16 bits, 70000 - 65536 = 4464, and still counts as valid.
  EXPECT_EQ(r.MaxRescalePairs, uint16_t(70000));
  // This record has five fields, so addressing is bit 16 here, not 8. It is the one missing in
  // Bad, which leaves 1 + 2 + 4 + 8.
  EXPECT_EQ(r.ValidMask, 15u);

  TA2LRecFixNoAxisPts f;
  EXPECT_EQ(full_->GetFixNoAxisPts('y', &f), A2L_OK);
  EXPECT_EQ(f.Number, 17);
  // The element carries a number but no position or data type, hence a single bit.
  EXPECT_EQ(f.ValidMask, 1u);
  EXPECT_EQ(full_->GetFixNoAxisPts('X', &f), A2L_E_ABSENT);
  EXPECT_EQ(f.Number, 0);
  EXPECT_EQ(f.ValidMask, 0u);
}

// The element records that share TA2LRecElement.
TEST_F(RecordLayoutTest, ElementRecords) {
  using Getter = std::function<int32_t(IfcA2L_RECORD_LAYOUT*, TA2LRecElement*)>;
  // Binds an axis letter to a getter, so that getters with and without a letter fit the same
  // table. The letter is passed on unchanged; the lower-case rows therefore test the getter's own
  // upper-casing.
  auto byLetter = [](int32_t (IfcA2L_RECORD_LAYOUT::*get)(int32_t, TA2LRecElement*), int32_t letter) {
    return Getter([=](IfcA2L_RECORD_LAYOUT* rl, TA2LRecElement* r) { return (rl->*get)(letter, r); });
  };
  struct Case {
    const char* what;
    Getter get;
    // Zero can stand for absent because no element in Full has position 0.
    int32_t position;  // 0 when absent
    int32_t datatype;
  } cases[] = {
      {"NO_AXIS_PTS_x", byLetter(&IfcA2L_RECORD_LAYOUT::GetNoAxisPts, 'x'), 3, TA2LDatatype_UBYTE},
      {"NO_AXIS_PTS_Y", byLetter(&IfcA2L_RECORD_LAYOUT::GetNoAxisPts, 'Y'), 0, -1},
      {"SRC_ADDR_X", byLetter(&IfcA2L_RECORD_LAYOUT::GetSrcAddr, 'X'), 4, TA2LDatatype_ULONG},
      {"RIP_ADDR_z", byLetter(&IfcA2L_RECORD_LAYOUT::GetRipAddr, 'z'), 5, TA2LDatatype_SWORD},
      {"NO_RESCALE_x", byLetter(&IfcA2L_RECORD_LAYOUT::GetNoRescale, 'x'), 7, TA2LDatatype_UBYTE},
      {"SHIFT_OP_y", byLetter(&IfcA2L_RECORD_LAYOUT::GetShiftOp, 'y'), 8, TA2LDatatype_UBYTE},
      {"OFFSET_X", byLetter(&IfcA2L_RECORD_LAYOUT::GetOffset, 'X'), 9, TA2LDatatype_UWORD},
      {"OFFSET_Z", byLetter(&IfcA2L_RECORD_LAYOUT::GetOffset, 'Z'), 0, -1},
      {"DIST_OP_4", byLetter(&IfcA2L_RECORD_LAYOUT::GetDistOp, '4'), 10, TA2LDatatype_SLONG},
      {"IDENTIFICATION", [](IfcA2L_RECORD_LAYOUT* rl, TA2LRecElement* r) { return rl->GetIdentification(r); }, 11,
       TA2LDatatype_ULONG},
      {"RESERVED 0", [](IfcA2L_RECORD_LAYOUT* rl, TA2LRecElement* r) { return rl->GetReserved(0, r); }, 12,
       TA2LDatatype_UBYTE},
      {"RESERVED 1", [](IfcA2L_RECORD_LAYOUT* rl, TA2LRecElement* r) { return rl->GetReserved(1, r); }, 7,
       TA2LDatatype_UWORD},
      {"RESERVED 2", [](IfcA2L_RECORD_LAYOUT* rl, TA2LRecElement* r) { return rl->GetReserved(2, r); }, 0, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TA2LRecElement r;
    bool present = c.position != 0;
    EXPECT_EQ(c.get(full_.get(), &r), present ? A2L_OK : A2L_E_ABSENT);
    EXPECT_EQ(r.Position, c.position);
    EXPECT_EQ(r.Datatype, c.datatype);
    if (present) {
      EXPECT_STREQ(r.DatatypeKeyword, TA2LDatatype2String(c.datatype));  // canonical: WORD comes back as UWORD
    } else {
      EXPECT_EQ(r.DatatypeKeyword, nullptr);
    }
    // Two fields, position and data type, give 1 + 2.
    EXPECT_EQ(r.ValidMask, present ? 3u : 0u);
    // The same in a layout without any element.
    EXPECT_EQ(c.get(empty_.get(), &r), A2L_E_ABSENT);
    // r was just filled from Full, so the zero mask and null keyword prove that the record is
    // reset on each call.
    EXPECT_EQ(r.ValidMask, 0u);
    EXPECT_EQ(r.DatatypeKeyword, nullptr);
  }
  // The index follows the order in the file, not the position: RESERVED 12 is entry 0 and RESERVED
  // 7 is entry 1.
  EXPECT_EQ(full_->GetReservedCount(), 2u);
  EXPECT_EQ(empty_->GetReservedCount(), 0u);
  TA2LRecElement r;
  EXPECT_EQ(bad_->GetReserved(0, &r), A2L_E_ABSENT);  // QUAD is no data size
  EXPECT_EQ(r.Position, 1);
  // The position was read before the data type failed, so its bit stays set.
  EXPECT_EQ(r.ValidMask, 1u);
}

// The alignment is looked up in the layout first, then in MOD_COMMON, and last taken from the size
// of the type. Signed types use the keyword of their size: SBYTE gets 2 from ALIGNMENT_BYTE, and
// SWORD gets 4 from ALIGNMENT_WORD instead of its natural 2.
TEST_F(RecordLayoutTest, Alignment) {
  struct Case {
    IfcA2L_RECORD_LAYOUT* layout;
    int32_t datatype;
    uint16_t alignment;
    int32_t result;
  } cases[] = {
      {full_.get(), TA2LDatatype_SBYTE, 2, A2L_OK},         // the layout's ALIGNMENT_BYTE
      {full_.get(), TA2LDatatype_SWORD, 4, A2L_OK},         // MOD_COMMON's ALIGNMENT_WORD
      {full_.get(), TA2LDatatype_FLOAT64_IEEE, 8, A2L_OK},  // natural
      {bad_.get(), TA2LDatatype_ULONG, 4, A2L_OK},          // unreadable ALIGNMENT_LONG
      {empty_.get(), TA2LDatatype_A_INT64, 8, A2L_OK},     {full_.get(), 10, 1, A2L_E_INVALID_ARGUMENT},
      {full_.get(), -1, 1, A2L_E_INVALID_ARGUMENT},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.datatype);
    // No case expects 77, so a call that leaves the output untouched fails, including the refused
    // data types, which must still store 1.
    uint16_t alignment = 77;
    EXPECT_EQ(c.layout->GetAlignment(c.datatype, &alignment), c.result);
    EXPECT_EQ(alignment, c.alignment);
  }
}

// Needs its own module, since the fixture's MOD_COMMON would turn the expected 2 into 4.
TEST(RecordLayoutAlignment, NaturalWithoutModCommon) {
  Module m(R"(/begin RECORD_LAYOUT R "" /end RECORD_LAYOUT)");
  ASSERT_TRUE(m.get());
  Ref<IfcA2L_RECORD_LAYOUT> r(m->GetRecordLayout("R"));
  ASSERT_TRUE(r);
  uint16_t alignment = 0;
  EXPECT_EQ(r->GetAlignment(TA2LDatatype_SWORD, &alignment), A2L_OK);
  EXPECT_EQ(alignment, 2);
}

}  // namespace
