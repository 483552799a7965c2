// The data acquisition objects of an XCP description: DAQ and the objects it
// hands out (TIMESTAMP_SUPPORTED, EVENT, DAQ_LIST with its predefined ODTs).
#include "module/factories.h"
#include "api/object_base.h"
#include "objects/readers.h"
#include "varnel/xcp.h"

using namespace readers;

namespace {

class ToA2L_TIMESTAMP_SUPPORTED2 final
    : public ToA2LObject<ToA2L_TIMESTAMP_SUPPORTED2, IfcA2L_TIMESTAMP_SUPPORTED> {
 public:
  static constexpr const char* kInterfaceName = "IA2L_TIMESTAMP_SUPPORTED";
  using ToA2LObject::ToA2LObject;

  int32_t GetParameters(TA2LTimestampInfo* info) override {
    return ReadRecord(info, Self(), 0x7, [&](RecordFill& f, BlockHandle b) {
      f.Number(b.Item(0), info->TimestampTicks, 0);
      f.Keyword(b.Item(1), kTimestampSizeKeywords, info->TimestampSize, info->TimestampSizeKeyword, 1);
      f.Keyword(b.Item(2), kTimestampUnitKeywords, info->TimestampUnit, info->TimestampUnitKeyword, 2);
    });
  }
  int32_t IsTimestampFixed() override { return Flag(Self().Has("TIMESTAMP_FIXED")); }
};

class ToA2L_EVENT2 final : public ToA2LObject<ToA2L_EVENT2, IfcA2L_EVENT> {
 public:
  static constexpr const char* kInterfaceName = "IA2L_EVENT";
  using ToA2LObject::ToA2LObject;

  int32_t GetParameters(TA2LEventInfo* info) override {
    return ReadRecord(info, Self(), 0xFF, [&](RecordFill& f, BlockHandle b) {
      f.Text(b.Item(0), info->Name, 0);
      f.Text(b.Item(1), info->ShortName, 1);
      f.Number(b.Item(2), info->ChannelNumber, 2);
      f.Keyword(b.Item(3), kDaqListTypeKeywords, info->EventType, info->EventTypeKeyword, 3);
      f.Number(b.Item(4), info->MaxDaqList, 4);
      f.Number(b.Item(5), info->TimeCycle, 5);
      f.Number(b.Item(6), info->TimeUnit, 6);
      f.Number(b.Item(7), info->Priority, 7);
    });
  }
  int32_t GetConsistency(int32_t* value, const char** keyword) override {
    return AsWritten(EnumKind::Consistency, Self().Value("CONSISTENCY"), value, keyword);
  }
};

class ToA2L_ODT2 final : public ToA2LObject<ToA2L_ODT2, IfcA2L_ODT> {
 public:
  static constexpr const char* kInterfaceName = "IA2L_ODT";
  using ToA2LObject::ToA2LObject;

  int32_t GetOdtNumber(uint8_t* number) override { return Read(Self().Item(0), number, kOnSuccess.Unsigned()); }
  uint32_t GetOdtEntryCount() override { return Self().CountKeywords("ODT_ENTRY"); }
  int32_t GetOdtEntry(uint32_t index, TA2LOdtEntryInfo* info) override {
    return ReadRecord(info, Self(), 0x1F, [&](RecordFill& f, BlockHandle b) {
      f.Number(b.Keyword("ODT_ENTRY", index).Value(1), info->EntryNumber, 0);
      f.Number(b.Keyword("ODT_ENTRY", index).Value(2), info->Address, 1);
      f.Number(b.Keyword("ODT_ENTRY", index).Value(3), info->AddressExtension, 2);
      f.Number(b.Keyword("ODT_ENTRY", index).Value(4), info->Size, 3);
      f.Number(b.Keyword("ODT_ENTRY", index).Value(5), info->BitOffset, 4);
    });
  }
};

// Only the list number is positional. The other settings are looked up by keyword, so their order
// in the block does not matter and each one can be missing without affecting the others.
class ToA2L_DAQ_LIST2 final : public ToA2LObject<ToA2L_DAQ_LIST2, IfcA2L_DAQ_LIST> {
 public:
  static constexpr const char* kInterfaceName = "IA2L_DAQ_LIST";
  using ToA2LObject::ToA2LObject;

  int32_t GetDaqListNumber(uint16_t* number) override { return Read(Self().Item(0), number, kOnSuccess.Unsigned()); }
  int32_t GetDaqListType(int32_t* value, const char** keyword) override {
    return ProtocolKeyword(kDaqListTypeKeywords, Self().Value("DAQ_LIST_TYPE"), value, keyword);
  }
  int32_t GetMaxOdt(uint8_t* value) override { return Read(Self().Value("MAX_ODT"), value, kOnSuccess.Unsigned()); }
  int32_t GetMaxOdtEntries(uint8_t* value) override {
    return Read(Self().Value("MAX_ODT_ENTRIES"), value, kOnSuccess.Unsigned());
  }
  int32_t GetFirstPid(uint8_t* value) override {
    return Read(Self().Value("FIRST_PID"), value, kOnSuccess.Unsigned());
  }
  int32_t GetEventFixed(uint16_t* value) override {
    return Read(Self().Value("EVENT_FIXED"), value, kOnSuccess.Unsigned());
  }

  // The first EVENT of the enclosing DAQ block whose channel number is
  // EVENT_FIXED; the search gives up at the first EVENT that is incomplete.
  IfcA2L_EVENT* GetFixedEvent() override {
    BlockHandle b = Self();
    // Events belong to the DAQ block, not to the list, so the search has to go up one level first.
    BlockHandle daq = b.Parent();
    uint16_t fixed = 0;
    // A list without a readable EVENT_FIXED has no fixed event. Testing the result keeps the
    // initial 0 from being taken for channel 0.
    if (!daq || GetEventFixed(&fixed) != A2L_OK) return nullptr;
    // The loop has no upper bound of its own. It ends when there is no EVENT block with index i,
    // because NewObjectOn then gives null.
    for (uint32_t i = 0;; ++i) {
      // Every event created here must be either released or returned. With EVENT_FIXED 2 and
      // events on channels 0, 1 and 2, three objects are created, the first two are released and
      // the third is returned.
      ToA2L_EVENT2* event = NewObjectOn<ToA2L_EVENT2>(daq->Block("EVENT", i));
      if (!event) return nullptr;
      TA2LEventInfo info;
      if (event->GetParameters(&info) != A2L_OK) {
        event->Release();
        return nullptr;
      }
      // The reference passes to the caller, who has to release it. If two events share the channel
      // number, the first one wins.
      if (info.ChannelNumber == fixed) return event;
      event->Release();
    }
  }

  // ODT blocks sit inside PREDEFINED, not directly in DAQ_LIST. The count and GetOdt both go
  // through Predefined() so that their indexes refer to the same blocks.
  uint32_t GetOdtCount() override { return Predefined().CountBlocks("ODT"); }
  IfcA2L_ODT* GetOdt(uint32_t index) override { return NewObjectOn<ToA2L_ODT2>(Predefined().Child("ODT", index)); }

 private:
  BlockHandle Predefined() const { return Self().Child("PREDEFINED"); }
};

class ToA2L_DAQ2 final : public ToA2LObject<ToA2L_DAQ2, IfcA2L_DAQ> {
 public:
  static constexpr const char* kInterfaceName = "IA2L_DAQ";
  // stim_ is taken from the constructor argument, so the STIM lookup happens once for each object.
  explicit ToA2L_DAQ2(BlockHandle block) : ToA2LObject(block), stim_(block.Child("STIM")) {}

  int32_t GetParameters(TA2LDaqInfo* info) override {
    return ReadRecord(info, Self(), 0x3FF, [&](RecordFill& f, BlockHandle b) {
      f.Keyword(b.Item(0), kDaqConfigTypeKeywords, info->ConfigType, info->ConfigTypeKeyword, 0);
      f.Number(b.Item(1), info->MaxDaq, 1);
      f.Number(b.Item(2), info->MaxEventChannel, 2);
      f.Number(b.Item(3), info->MinDaq, 3);
      f.Keyword(b.Item(4), kOptimisationTypeKeywords, info->OptimisationType, info->OptimisationTypeKeyword, 4);
      f.Keyword(b.Item(5), kDaqAddressExtensionKeywords, info->AddressExtension, info->AddressExtensionKeyword, 5);
      f.Keyword(b.Item(6), kIdentificationFieldTypeKeywords, info->IdentificationFieldType,
                info->IdentificationFieldTypeKeyword, 6);
      f.Keyword(b.Item(7), kDaqGranularityKeywords, info->GranularityOdtEntrySizeDaq,
                info->GranularityOdtEntrySizeDaqKeyword, 7);
      f.Number(b.Item(8), info->MaxOdtEntrySizeDaq, 8);
      f.Keyword(b.Item(9), kOverloadIndicationKeywords, info->OverloadIndication, info->OverloadIndicationKeyword, 9);
    });
  }

  int32_t IsPrescalerSupported() override { return Flag(Self().Has("PRESCALER_SUPPORTED")); }
  int32_t IsResumeSupported() override { return Flag(Self().Has("RESUME_SUPPORTED")); }
  int32_t IsPidOffSupported() override { return Flag(Self().Has("PID_OFF_SUPPORTED")); }

  // Without a STIM block the record holds the defaults and no bit is set.
  int32_t GetStimParameters(TA2LStimInfo* info) override {
    return ReadRecord(info, Self(), 0x3, [&](RecordFill& f, BlockHandle) {
      f.Keyword(stim_.Item(0), kStimGranularityKeywords, info->GranularityOdtEntrySizeStim,
                info->GranularityOdtEntrySizeStimKeyword, 0);
      f.Number(stim_.Item(1), info->MaxOdtEntrySizeStim, 1);
      info->BitStimSupported = static_cast<uint32_t>(Flag(stim_.Has("BIT_STIM_SUPPORTED")));
    });
  }

  IfcA2L_TIMESTAMP_SUPPORTED* GetTimestampSupported() override {
    return NewObjectOn<ToA2L_TIMESTAMP_SUPPORTED2>(Self().Child("TIMESTAMP_SUPPORTED"));
  }
  uint32_t GetDaqListCount() override { return Self().CountBlocks("DAQ_LIST"); }
  // index counts DAQ_LIST blocks only, in step with GetDaqListCount; other child blocks in between
  // do not shift it. Each call makes a new object, which the caller must release.
  IfcA2L_DAQ_LIST* GetDaqList(uint32_t index) override {
    return NewObjectOn<ToA2L_DAQ_LIST2>(Self().Child("DAQ_LIST", index));
  }
  uint32_t GetEventCount() override { return Self().CountBlocks("EVENT"); }
  IfcA2L_EVENT* GetEvent(uint32_t index) override { return NewObjectOn<ToA2L_EVENT2>(Self().Child("EVENT", index)); }

 private:
  BlockHandle stim_;  // first STIM child block, found at creation
};

}  // namespace

// The ECU argument is part of the factory signature but is not needed: the object works from its
// block alone.
IfcA2L_DAQ* CreateDaq(ToA2LECU2*, ToA2LNode* block) { return NewObjectOn<ToA2L_DAQ2>(block); }
