// Binary layout of the protocol records as hosts compile against them
// (64-bit Linux): sizes and field offsets are part of the interface.
#include <varnel/varnel.h>

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>

// Checks one field's offset at compile time and names it in the error by joining the stringized
// arguments: TA2LPagInfo and ValidMask give "TA2LPagInfo.ValidMask".
#define VARNEL_AT(Record, field, offset) static_assert(offsetof(Record, field) == (offset), #Record "." #field)

// Size and offsets are both checked because each misses something: a field added at the end may
// change the size without moving any offset, while two swapped fields may move offsets without
// changing the size. The Keyword fields in these records start at multiples of 8, which suits
// 8-byte pointers.
static_assert(sizeof(TA2LProtocolLayerInfo) == 56, "TA2LProtocolLayerInfo size");
VARNEL_AT(TA2LProtocolLayerInfo, T1, 0);
VARNEL_AT(TA2LProtocolLayerInfo, T2, 2);
VARNEL_AT(TA2LProtocolLayerInfo, T3, 4);
VARNEL_AT(TA2LProtocolLayerInfo, T4, 6);
VARNEL_AT(TA2LProtocolLayerInfo, T5, 8);
VARNEL_AT(TA2LProtocolLayerInfo, T6, 10);
VARNEL_AT(TA2LProtocolLayerInfo, T7, 12);
VARNEL_AT(TA2LProtocolLayerInfo, MaxCto, 14);
VARNEL_AT(TA2LProtocolLayerInfo, MaxDto, 16);
VARNEL_AT(TA2LProtocolLayerInfo, ByteOrder, 20);
VARNEL_AT(TA2LProtocolLayerInfo, ByteOrderKeyword, 24);
VARNEL_AT(TA2LProtocolLayerInfo, AddressGranularity, 32);
VARNEL_AT(TA2LProtocolLayerInfo, AddressGranularityKeyword, 40);
VARNEL_AT(TA2LProtocolLayerInfo, ValidMask, 48);

static_assert(sizeof(TA2LCommModeInfo) == 16, "TA2LCommModeInfo size");
VARNEL_AT(TA2LCommModeInfo, Mode, 0);
// Master and QueueSize start at the same offset and share storage, so writing one changes the
// other. Slave at 8 leaves them four bytes.
VARNEL_AT(TA2LCommModeInfo, Master, 4);
VARNEL_AT(TA2LCommModeInfo, QueueSize, 4);
VARNEL_AT(TA2LCommModeInfo, Slave, 8);
VARNEL_AT(TA2LCommModeInfo, MaxBs, 12);
VARNEL_AT(TA2LCommModeInfo, MinSt, 13);

static_assert(sizeof(TA2LDaqInfo) == 112, "TA2LDaqInfo size");
VARNEL_AT(TA2LDaqInfo, ConfigType, 0);
VARNEL_AT(TA2LDaqInfo, ConfigTypeKeyword, 8);
VARNEL_AT(TA2LDaqInfo, MaxDaq, 16);
VARNEL_AT(TA2LDaqInfo, MaxEventChannel, 18);
VARNEL_AT(TA2LDaqInfo, MinDaq, 20);
VARNEL_AT(TA2LDaqInfo, OptimisationType, 24);
VARNEL_AT(TA2LDaqInfo, OptimisationTypeKeyword, 32);
VARNEL_AT(TA2LDaqInfo, AddressExtension, 40);
VARNEL_AT(TA2LDaqInfo, AddressExtensionKeyword, 48);
VARNEL_AT(TA2LDaqInfo, IdentificationFieldType, 56);
VARNEL_AT(TA2LDaqInfo, IdentificationFieldTypeKeyword, 64);
VARNEL_AT(TA2LDaqInfo, GranularityOdtEntrySizeDaq, 72);
// This field sits between the granularity value at 72 and its keyword at 80, where the other value
// and keyword pairs of this record have nothing in between. Moving it after the keyword would
// shift what follows.
VARNEL_AT(TA2LDaqInfo, MaxOdtEntrySizeDaq, 76);
VARNEL_AT(TA2LDaqInfo, GranularityOdtEntrySizeDaqKeyword, 80);
VARNEL_AT(TA2LDaqInfo, OverloadIndication, 88);
VARNEL_AT(TA2LDaqInfo, OverloadIndicationKeyword, 96);
VARNEL_AT(TA2LDaqInfo, ValidMask, 104);

static_assert(sizeof(TA2LStimInfo) == 32, "TA2LStimInfo size");
VARNEL_AT(TA2LStimInfo, GranularityOdtEntrySizeStim, 0);
VARNEL_AT(TA2LStimInfo, GranularityOdtEntrySizeStimKeyword, 8);
// Unlike in TA2LDaqInfo, the maximum entry size comes after the granularity keyword, so code for
// one record's layout can't be reused on the other.
VARNEL_AT(TA2LStimInfo, MaxOdtEntrySizeStim, 16);
VARNEL_AT(TA2LStimInfo, ValidMask, 20);
// ValidMask isn't the last field here, as it is in the other records that have one. It starts at
// 20 and this field at 24, which leaves the mask four bytes.
VARNEL_AT(TA2LStimInfo, BitStimSupported, 24);

static_assert(sizeof(TA2LTimestampInfo) == 40, "TA2LTimestampInfo size");
VARNEL_AT(TA2LTimestampInfo, TimestampTicks, 0);
VARNEL_AT(TA2LTimestampInfo, TimestampSize, 4);
VARNEL_AT(TA2LTimestampInfo, TimestampSizeKeyword, 8);
VARNEL_AT(TA2LTimestampInfo, TimestampUnit, 16);
VARNEL_AT(TA2LTimestampInfo, TimestampUnitKeyword, 24);
VARNEL_AT(TA2LTimestampInfo, ValidMask, 32);

static_assert(sizeof(TA2LEventInfo) == 40, "TA2LEventInfo size");
VARNEL_AT(TA2LEventInfo, Name, 0);
VARNEL_AT(TA2LEventInfo, ShortName, 8);
VARNEL_AT(TA2LEventInfo, ChannelNumber, 16);
VARNEL_AT(TA2LEventInfo, EventType, 20);
VARNEL_AT(TA2LEventInfo, EventTypeKeyword, 24);
// The four fields from here start one byte apart, at 32 to 35. Widening TimeCycle to 16 bits would
// align it to 34 and push TimeUnit to 36, breaking hosts already compiled against the record.
VARNEL_AT(TA2LEventInfo, MaxDaqList, 32);
VARNEL_AT(TA2LEventInfo, TimeCycle, 33);
VARNEL_AT(TA2LEventInfo, TimeUnit, 34);
VARNEL_AT(TA2LEventInfo, Priority, 35);
VARNEL_AT(TA2LEventInfo, ValidMask, 36);

static_assert(sizeof(TA2LOdtEntryInfo) == 16, "TA2LOdtEntryInfo size");
VARNEL_AT(TA2LOdtEntryInfo, EntryNumber, 0);
// Address has the four bytes from 4 to 8, so a 64-bit address would not fit without moving the
// fields after it.
VARNEL_AT(TA2LOdtEntryInfo, Address, 4);
VARNEL_AT(TA2LOdtEntryInfo, AddressExtension, 8);
VARNEL_AT(TA2LOdtEntryInfo, Size, 9);
VARNEL_AT(TA2LOdtEntryInfo, BitOffset, 10);
VARNEL_AT(TA2LOdtEntryInfo, ValidMask, 12);

static_assert(sizeof(TA2LPagInfo) == 8, "TA2LPagInfo size");
VARNEL_AT(TA2LPagInfo, MaxSegments, 0);
// The mask starts at 4, a multiple of four, although MaxSegments is the only field listed before
// it.
VARNEL_AT(TA2LPagInfo, ValidMask, 4);

static_assert(sizeof(TA2LPgmInfo) == 24, "TA2LPgmInfo size");
VARNEL_AT(TA2LPgmInfo, PgmMode, 0);
VARNEL_AT(TA2LPgmInfo, PgmModeKeyword, 8);
// MaxSectors and MaxCtoPgm are neighbouring bytes, so a sector count above 255 can't be held
// without changing the layout.
VARNEL_AT(TA2LPgmInfo, MaxSectors, 16);
VARNEL_AT(TA2LPgmInfo, MaxCtoPgm, 17);
VARNEL_AT(TA2LPgmInfo, ValidMask, 20);

static_assert(sizeof(TA2LSectorInfo) == 32, "TA2LSectorInfo size");
VARNEL_AT(TA2LSectorInfo, Name, 0);
VARNEL_AT(TA2LSectorInfo, SectorNumber, 8);
VARNEL_AT(TA2LSectorInfo, Address, 12);
VARNEL_AT(TA2LSectorInfo, Length, 16);
VARNEL_AT(TA2LSectorInfo, ClearSequenceNumber, 20);
VARNEL_AT(TA2LSectorInfo, ProgramSequenceNumber, 21);
VARNEL_AT(TA2LSectorInfo, ProgramMethod, 22);
// The mask starts at 24 in a record of 32 bytes. An array of sectors advances by the full 32,
// including any padding at the end.
VARNEL_AT(TA2LSectorInfo, ValidMask, 24);

// A size of 12 is not a multiple of 8, so this record has no room for an aligned 64-bit pointer;
// adding a keyword field would change both its size and its alignment.
static_assert(sizeof(TA2LSegmentInfo) == 12, "TA2LSegmentInfo size");
VARNEL_AT(TA2LSegmentInfo, SegmentNumber, 0);
VARNEL_AT(TA2LSegmentInfo, PageCount, 1);
VARNEL_AT(TA2LSegmentInfo, AddressExtension, 2);
VARNEL_AT(TA2LSegmentInfo, CompressionMethod, 3);
VARNEL_AT(TA2LSegmentInfo, EncryptionMethod, 4);
VARNEL_AT(TA2LSegmentInfo, ValidMask, 8);

#undef VARNEL_AT

// The interleaved queue size shares the first byte of the block-mode master
// flag; a host reading Master after an interleaved reading sees the size.
TEST(ProtocolLayout, CommModeQueueSizeIsFirstByteOfMaster) {
  TA2LCommModeInfo info;
  // Clearing the whole record first gives the bytes around QueueSize a known value; without it the
  // check for 0 in the second byte would read indeterminate data.
  std::memset(&info, 0, sizeof info);
  info.QueueSize = 0x10;
  unsigned char bytes[sizeof info];
  // Copying to a byte array shows the storage itself, without reading Master after QueueSize was
  // the member written.
  std::memcpy(bytes, &info, sizeof info);
  EXPECT_EQ(bytes[offsetof(TA2LCommModeInfo, Master)], 0x10);
  // The byte after the size stays 0, so storing 0x10 changes the first byte of Master and leaves
  // the second as it was cleared.
  EXPECT_EQ(bytes[offsetof(TA2LCommModeInfo, Master) + 1], 0);
}
