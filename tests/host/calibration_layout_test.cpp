// The records of the calibration objects are part of the binary interface:
// hosts compiled against another build read their fields at fixed offsets.
#include <cstddef>

#include <gtest/gtest.h>
#include <varnel/varnel.h>

// Fixes the size and field offsets of the calibration records at compile time, so a layout change
// stops the build before any test can run. A record gets one size assertion and then a PIN for its
// listed fields; PIN builds the failure text from its arguments, as in "TA2LCoeffs.a". The size
// assertion covers what offsets cannot show, such as a field appended at the end.
#define PIN(Rec, field, off) static_assert(offsetof(Rec, field) == (off), #Rec "." #field)

static_assert(sizeof(TA2LRecFncValues) == 56, "TA2LRecFncValues");
PIN(TA2LRecFncValues, Position, 0);
PIN(TA2LRecFncValues, Datatype, 4);
PIN(TA2LRecFncValues, DatatypeKeyword, 8);
PIN(TA2LRecFncValues, IndexMode, 16);
// The keyword follows at 24, not 20, so the pointer-sized slot stays aligned to eight bytes.
PIN(TA2LRecFncValues, IndexModeKeyword, 24);
PIN(TA2LRecFncValues, Addressing, 32);
PIN(TA2LRecFncValues, AddressingKeyword, 40);
PIN(TA2LRecFncValues, ValidMask, 48);

static_assert(sizeof(TA2LRecAxisPts) == 56, "TA2LRecAxisPts");
PIN(TA2LRecAxisPts, Position, 0);
PIN(TA2LRecAxisPts, Datatype, 4);
PIN(TA2LRecAxisPts, DatatypeKeyword, 8);
PIN(TA2LRecAxisPts, IndexOrder, 16);
PIN(TA2LRecAxisPts, IndexOrderKeyword, 24);
PIN(TA2LRecAxisPts, Addressing, 32);
PIN(TA2LRecAxisPts, AddressingKeyword, 40);
PIN(TA2LRecAxisPts, ValidMask, 48);

static_assert(sizeof(TA2LRecAxisRescale) == 56, "TA2LRecAxisRescale");
PIN(TA2LRecAxisRescale, Position, 0);
PIN(TA2LRecAxisRescale, Datatype, 4);
PIN(TA2LRecAxisRescale, DatatypeKeyword, 8);
// This extra field moves IndexOrder to 20, but the fields from offset 24 on stay where
// TA2LRecAxisPts has them.
PIN(TA2LRecAxisRescale, MaxRescalePairs, 16);
PIN(TA2LRecAxisRescale, IndexOrder, 20);
PIN(TA2LRecAxisRescale, IndexOrderKeyword, 24);
PIN(TA2LRecAxisRescale, Addressing, 32);
PIN(TA2LRecAxisRescale, AddressingKeyword, 40);
PIN(TA2LRecAxisRescale, ValidMask, 48);

static_assert(sizeof(TA2LRecFixNoAxisPts) == 8, "TA2LRecFixNoAxisPts");
PIN(TA2LRecFixNoAxisPts, Number, 0);
PIN(TA2LRecFixNoAxisPts, ValidMask, 4);

static_assert(sizeof(TA2LRecElement) == 24, "TA2LRecElement");
PIN(TA2LRecElement, Position, 0);
PIN(TA2LRecElement, Datatype, 4);
PIN(TA2LRecElement, DatatypeKeyword, 8);
PIN(TA2LRecElement, ValidMask, 16);

static_assert(sizeof(TA2LFixAxisPar) == 24, "TA2LFixAxisPar");
PIN(TA2LFixAxisPar, Offset, 0);
PIN(TA2LFixAxisPar, Shift, 8);
PIN(TA2LFixAxisPar, NumberOfAxisPoints, 12);
PIN(TA2LFixAxisPar, ValidMask, 16);

static_assert(sizeof(TA2LFixAxisParDist) == 24, "TA2LFixAxisParDist");
PIN(TA2LFixAxisParDist, Offset, 0);
PIN(TA2LFixAxisParDist, Distance, 8);
PIN(TA2LFixAxisParDist, NumberOfAxisPoints, 16);
// Distance fills bytes 8 to 15, which puts this mask at 20; in TA2LFixAxisPar it is at 16. Both
// records still take 24 bytes.
PIN(TA2LFixAxisParDist, ValidMask, 20);

// Six eight-byte slots fill the 48 bytes exactly, with no mask.
static_assert(sizeof(TA2LCoeffs) == 48, "TA2LCoeffs");
PIN(TA2LCoeffs, a, 0);
PIN(TA2LCoeffs, b, 8);
PIN(TA2LCoeffs, c, 16);
PIN(TA2LCoeffs, d, 24);
PIN(TA2LCoeffs, e, 32);
PIN(TA2LCoeffs, f, 40);

static_assert(sizeof(TA2LAddrMapping) == 16, "TA2LAddrMapping");
PIN(TA2LAddrMapping, SourceAddress, 0);
PIN(TA2LAddrMapping, DestinationAddress, 4);
PIN(TA2LAddrMapping, Length, 8);
PIN(TA2LAddrMapping, ValidMask, 12);

// Enumeration fields are 32-bit whatever the compiler would pick for an enum.
static_assert(sizeof(TA2LDatatype) == 4 && sizeof(TA2LIndexMode) == 4 && sizeof(TA2LIndexOrder) == 4 &&
                  sizeof(TA2LAddrType) == 4,
              "enumeration fields");

// Gives the runner a test to report; the checks have already passed once this compiles.
TEST(CalibrationLayout, RecordsArePinnedAtCompileTime) { SUCCEED(); }
