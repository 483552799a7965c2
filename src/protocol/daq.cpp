// The data acquisition objects of an XCP description: DAQ and the objects it
// hands out (TIMESTAMP_SUPPORTED, EVENT, DAQ_LIST with its predefined ODTs).
#include "module/factories.h"
#include "protocol/protocol_object.h"
#include "varnel/xcp.h"

using namespace proto;

namespace {

class ToA2L_TIMESTAMP_SUPPORTED2 final
    : public ToA2LObject<ToA2L_TIMESTAMP_SUPPORTED2, IfcA2L_TIMESTAMP_SUPPORTED> {
 public:
  static constexpr const char* kInterfaceName = "IA2L_TIMESTAMP_SUPPORTED";
  using ToA2LObject::ToA2LObject;

  int32_t GetParameters(TA2LTimestampInfo* info) override {
    if (!ClearRecord(info)) return A2L_E_INVALID_ARGUMENT;
    ToA2LNode* b = Block();
    if (!b) return A2L_E_ABSENT;
    RecordFill f(info->ValidMask);
    f.Number(Item(b, 0), info->TimestampTicks, 0);
    f.Keyword(Item(b, 1), kTimestampSizeKeywords, info->TimestampSize, info->TimestampSizeKeyword, 1);
    f.Keyword(Item(b, 2), kTimestampUnitKeywords, info->TimestampUnit, info->TimestampUnitKeyword, 2);
    return f.Result(0x7);
  }
  int32_t IsTimestampFixed() override { return Flag(Block(), "TIMESTAMP_FIXED"); }
};

class ToA2L_EVENT2 final : public ToA2LObject<ToA2L_EVENT2, IfcA2L_EVENT> {
 public:
  static constexpr const char* kInterfaceName = "IA2L_EVENT";
  using ToA2LObject::ToA2LObject;

  int32_t GetParameters(TA2LEventInfo* info) override {
    if (!ClearRecord(info)) return A2L_E_INVALID_ARGUMENT;
    ToA2LNode* b = Block();
    if (!b) return A2L_E_ABSENT;
    RecordFill f(info->ValidMask);
    f.Text(Item(b, 0), info->Name, 0);
    f.Text(Item(b, 1), info->ShortName, 1);
    f.Number(Item(b, 2), info->ChannelNumber, 2);
    f.Keyword(Item(b, 3), kDaqListTypeKeywords, info->EventType, info->EventTypeKeyword, 3);
    f.Number(Item(b, 4), info->MaxDaqList, 4);
    f.Number(Item(b, 5), info->TimeCycle, 5);
    f.Number(Item(b, 6), info->TimeUnit, 6);
    f.Number(Item(b, 7), info->Priority, 7);
    return f.Result(0xFF);
  }
  int32_t GetConsistency(int32_t* value, const char** keyword) override {
    return EnumAsWritten(EnumKind::Consistency, AfterKeyword(Block(), "CONSISTENCY"), value, keyword);
  }
};

class ToA2L_ODT2 final : public ToA2LObject<ToA2L_ODT2, IfcA2L_ODT> {
 public:
  static constexpr const char* kInterfaceName = "IA2L_ODT";
  using ToA2LObject::ToA2LObject;

  int32_t GetOdtNumber(uint8_t* number) override { return UnsignedOnSuccess(Item(Block(), 0), number); }
  uint32_t GetOdtEntryCount() override { return CountKeywords(Block(), "ODT_ENTRY"); }
  int32_t GetOdtEntry(uint32_t index, TA2LOdtEntryInfo* info) override {
    if (!ClearRecord(info)) return A2L_E_INVALID_ARGUMENT;
    ToA2LNode* b = Block();
    if (!b) return A2L_E_ABSENT;
    RecordFill f(info->ValidMask);
    f.Number(AfterKeyword(b, "ODT_ENTRY", index, 1), info->EntryNumber, 0);
    f.Number(AfterKeyword(b, "ODT_ENTRY", index, 2), info->Address, 1);
    f.Number(AfterKeyword(b, "ODT_ENTRY", index, 3), info->AddressExtension, 2);
    f.Number(AfterKeyword(b, "ODT_ENTRY", index, 4), info->Size, 3);
    f.Number(AfterKeyword(b, "ODT_ENTRY", index, 5), info->BitOffset, 4);
    return f.Result(0x1F);
  }
};

class ToA2L_DAQ_LIST2 final : public ToA2LObject<ToA2L_DAQ_LIST2, IfcA2L_DAQ_LIST> {
 public:
  static constexpr const char* kInterfaceName = "IA2L_DAQ_LIST";
  using ToA2LObject::ToA2LObject;

  int32_t GetDaqListNumber(uint16_t* number) override { return UnsignedOnSuccess(Item(Block(), 0), number); }
  int32_t GetDaqListType(int32_t* value, const char** keyword) override {
    return KeywordOutput(kDaqListTypeKeywords, AfterKeyword(Block(), "DAQ_LIST_TYPE"), value, keyword);
  }
  int32_t GetMaxOdt(uint8_t* value) override { return UnsignedOnSuccess(AfterKeyword(Block(), "MAX_ODT"), value); }
  int32_t GetMaxOdtEntries(uint8_t* value) override {
    return UnsignedOnSuccess(AfterKeyword(Block(), "MAX_ODT_ENTRIES"), value);
  }
  int32_t GetFirstPid(uint8_t* value) override {
    return UnsignedOnSuccess(AfterKeyword(Block(), "FIRST_PID"), value);
  }
  int32_t GetEventFixed(uint16_t* value) override {
    return UnsignedOnSuccess(AfterKeyword(Block(), "EVENT_FIXED"), value);
  }

  // The first EVENT of the enclosing DAQ block whose channel number is
  // EVENT_FIXED; the search gives up at the first EVENT that is incomplete.
  IfcA2L_EVENT* GetFixedEvent() override {
    ToA2LNode* b = Block();
    ToA2LNode* daq = b ? b->Parent() : nullptr;
    uint16_t fixed = 0;
    if (!daq || GetEventFixed(&fixed) != A2L_OK) return nullptr;
    for (uint32_t i = 0;; ++i) {
      ToA2L_EVENT2* event = NewOn<ToA2L_EVENT2>(daq->Block("EVENT", i));
      if (!event) return nullptr;
      TA2LEventInfo info;
      if (event->GetParameters(&info) != A2L_OK) {
        event->Release();
        return nullptr;
      }
      if (info.ChannelNumber == fixed) return event;
      event->Release();
    }
  }

  uint32_t GetOdtCount() override { return CountBlocks(Predefined(), "ODT"); }
  IfcA2L_ODT* GetOdt(uint32_t index) override { return NewOn<ToA2L_ODT2>(Sub(Predefined(), "ODT", index)); }

 private:
  ToA2LNode* Predefined() const { return Sub(Block(), "PREDEFINED"); }
};

class ToA2L_DAQ2 final : public ToA2LObject<ToA2L_DAQ2, IfcA2L_DAQ> {
 public:
  static constexpr const char* kInterfaceName = "IA2L_DAQ";
  explicit ToA2L_DAQ2(ToA2LNode* block) : ToA2LObject(block), stim_(Sub(block, "STIM")) {}

  int32_t GetParameters(TA2LDaqInfo* info) override {
    if (!ClearRecord(info)) return A2L_E_INVALID_ARGUMENT;
    ToA2LNode* b = Block();
    if (!b) return A2L_E_ABSENT;
    RecordFill f(info->ValidMask);
    f.Keyword(Item(b, 0), kDaqConfigTypeKeywords, info->ConfigType, info->ConfigTypeKeyword, 0);
    f.Number(Item(b, 1), info->MaxDaq, 1);
    f.Number(Item(b, 2), info->MaxEventChannel, 2);
    f.Number(Item(b, 3), info->MinDaq, 3);
    f.Keyword(Item(b, 4), kOptimisationTypeKeywords, info->OptimisationType, info->OptimisationTypeKeyword, 4);
    f.Keyword(Item(b, 5), kDaqAddressExtensionKeywords, info->AddressExtension, info->AddressExtensionKeyword, 5);
    f.Keyword(Item(b, 6), kIdentificationFieldTypeKeywords, info->IdentificationFieldType,
              info->IdentificationFieldTypeKeyword, 6);
    f.Keyword(Item(b, 7), kDaqGranularityKeywords, info->GranularityOdtEntrySizeDaq,
              info->GranularityOdtEntrySizeDaqKeyword, 7);
    f.Number(Item(b, 8), info->MaxOdtEntrySizeDaq, 8);
    f.Keyword(Item(b, 9), kOverloadIndicationKeywords, info->OverloadIndication, info->OverloadIndicationKeyword, 9);
    return f.Result(0x3FF);
  }

  int32_t IsPrescalerSupported() override { return Flag(Block(), "PRESCALER_SUPPORTED"); }
  int32_t IsResumeSupported() override { return Flag(Block(), "RESUME_SUPPORTED"); }
  int32_t IsPidOffSupported() override { return Flag(Block(), "PID_OFF_SUPPORTED"); }

  // Without a STIM block the record holds the defaults and no bit is set.
  int32_t GetStimParameters(TA2LStimInfo* info) override {
    if (!ClearRecord(info)) return A2L_E_INVALID_ARGUMENT;
    if (!Block()) return A2L_E_ABSENT;
    RecordFill f(info->ValidMask);
    f.Keyword(Item(stim_, 0), kStimGranularityKeywords, info->GranularityOdtEntrySizeStim,
              info->GranularityOdtEntrySizeStimKeyword, 0);
    f.Number(Item(stim_, 1), info->MaxOdtEntrySizeStim, 1);
    info->BitStimSupported = static_cast<uint32_t>(Flag(stim_, "BIT_STIM_SUPPORTED"));
    return f.Result(0x3);
  }

  IfcA2L_TIMESTAMP_SUPPORTED* GetTimestampSupported() override {
    return NewOn<ToA2L_TIMESTAMP_SUPPORTED2>(Sub(Block(), "TIMESTAMP_SUPPORTED"));
  }
  uint32_t GetDaqListCount() override { return CountBlocks(Block(), "DAQ_LIST"); }
  IfcA2L_DAQ_LIST* GetDaqList(uint32_t index) override {
    return NewOn<ToA2L_DAQ_LIST2>(Sub(Block(), "DAQ_LIST", index));
  }
  uint32_t GetEventCount() override { return CountBlocks(Block(), "EVENT"); }
  IfcA2L_EVENT* GetEvent(uint32_t index) override { return NewOn<ToA2L_EVENT2>(Sub(Block(), "EVENT", index)); }

 private:
  ToA2LNode* stim_;  // first STIM child block, found at creation
};

}  // namespace

IfcA2L_DAQ* CreateDaq(ToA2LECU2*, ToA2LNode* block) { return NewOn<ToA2L_DAQ2>(block); }
