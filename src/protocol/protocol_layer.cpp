// The PROTOCOL_LAYER object of an XCP description, and the
// COMMUNICATION_MODE_SUPPORTED reading it shares with PGM.
#include "module/factories.h"
#include "protocol/communication_mode.h"
#include "api/object_base.h"
#include "objects/readers.h"
#include "varnel/xcp.h"

using namespace readers;

namespace {

// Eleven bits, 0 to 10: seven timeouts, two packet sizes and two keywords.
constexpr uint32_t kAllProtocolLayerBits = 0x7FF;

// MAX_CTO and MAX_DTO are at least 8; the raise looks at the full value.
template <class T>
void FillAtLeast8(NodeHandle item, T& field, uint32_t& mask, uint32_t bit) {
  uint32_t v;
  // A missing or non-numeric item leaves both the field and its bit alone; the minimum is not
  // filled in for it.
  if (!TryRead(item, &v, Sign::Unsigned)) return;
  // A written 4 is stored as 8, while 8 and above pass the comparison unchanged.
  field = static_cast<T>(v < 8 ? 8 : v);
  mask |= 1u << bit;
}

class ToA2L_PROTOCOL_LAYER2 final : public ToA2LObject<ToA2L_PROTOCOL_LAYER2, IfcA2L_PROTOCOL_LAYER> {
 public:
  static constexpr const char* kInterfaceName = "IA2L_PROTOCOL_LAYER";
  using ToA2LObject::ToA2LObject;

  int32_t GetVersion(uint16_t* version) override { return Read(Self().Item(0), version, kOnSuccess.Unsigned()); }

  int32_t GetParameters(TA2LProtocolLayerInfo* info) override {
    return ReadRecord(info, Self(), kAllProtocolLayerBits, [&](RecordFill& f, BlockHandle b) {
      uint16_t* timeouts[] = {&info->T1, &info->T2, &info->T3, &info->T4, &info->T5, &info->T6, &info->T7};
      for (uint32_t i = 0; i < 7; ++i) f.Number(b.Item(i + 1), *timeouts[i], i);
      FillAtLeast8(b.Item(8), info->MaxCto, info->ValidMask, 7);
      FillAtLeast8(b.Item(9), info->MaxDto, info->ValidMask, 8);
      f.Keyword(b.Item(10), kByteOrderKeywords, info->ByteOrder, info->ByteOrderKeyword, 9);
      f.Keyword(b.Item(11), kAddressGranularityKeywords, info->AddressGranularity, info->AddressGranularityKeyword,
                10);
    });
  }

  int32_t GetOptionalCmd(uint32_t index, int32_t* code, const char** text) override {
    NodeHandle item = Self().Keyword("OPTIONAL_CMD", index).Value();
    // The text is handed out before the lookup, so a caller still sees the name of an unknown
    // command along with A2L_E_ABSENT. code is written only on success.
    if (text) *text = item.Text();
    int32_t found;
    if (!item || !LookupOptionalCommand(item->Text(), &found)) return A2L_E_ABSENT;
    if (code) *code = found;
    return A2L_OK;
  }

  const char* GetSeedAndKeyExternalFunction() override {
    return Self().Value("SEED_AND_KEY_EXTERNAL_FUNCTION").Text();
  }

  int32_t GetCommunicationMode(TA2LCommModeInfo* info) override { return ReadCommunicationMode(Self(), info); }
};

// Flat form: COMMUNICATION_MODE_SUPPORTED followed by the mode word m and its
// values among the block's own items.
int32_t ReadFlatCommunicationMode(NodeHandle m, TA2LCommModeInfo* info) {
  ProtocolKeywordReading mode = ReadProtocolKeyword(kCommunicationModeKeywords, m->Text());
  // An unknown word is not an error: Mode keeps the 1 set by ReadCommunicationMode. The return
  // must come before mode.value is used, because a miss carries the value 3.
  if (!mode.found) return A2L_OK;
  info->Mode = mode.value;
  // INTERLEAVED is followed by its queue size. Mode is already 3 here, even if the size turns out
  // to be missing.
  if (mode.value == 3) return TryRead(m->Sibling(1), &info->QueueSize, Sign::Unsigned) ? A2L_OK : A2L_E_ABSENT;
  NodeHandle self = m;
  info->Slave = self->FindSibling("SLAVE", 0) ? 1 : 0;
  // For BLOCK SLAVE MASTER 10 5 the result is Slave 1, Master 1, MaxBs 10 and MinSt 5. Without
  // MASTER the mode is complete as it stands.
  auto* master = static_cast<ToA2LNodeBase*>(self->FindSibling("MASTER", 0));
  if (!master) return A2L_OK;
  info->Master = 1;
  uint8_t maxBs, minSt;
  // Both numbers are read into locals first, so MaxBs and MinSt are stored together or not at all.
  if (!TryRead(master->Sibling(1), &maxBs, Sign::Unsigned) || !TryRead(master->Sibling(2), &minSt, Sign::Unsigned)) return A2L_E_ABSENT;
  info->MaxBs = maxBs;
  info->MinSt = minSt;
  return A2L_OK;
}

// Block form: /begin COMMUNICATION_MODE_SUPPORTED with a BLOCK block or an
// INTERLEAVED keyword inside.
int32_t ReadBlockCommunicationMode(BlockHandle c, TA2LCommModeInfo* info) {
  // BLOCK takes precedence; an INTERLEAVED keyword beside it is not looked at.
  if (BlockHandle b = c->Block("BLOCK")) {
    info->Slave = b->HasKeyword("SLAVE") ? 1 : 0;
    if (b->HasKeyword("MASTER")) {
      info->Master = 1;
      uint8_t maxBs, minSt;
      if (!TryRead(b->KeywordItem("MASTER", 0, 1), &maxBs, Sign::Unsigned) ||
          !TryRead(b->KeywordItem("MASTER", 0, 2), &minSt, Sign::Unsigned))
        return A2L_E_ABSENT;
      info->MaxBs = maxBs;
      info->MinSt = minSt;
    }
    // Set last, so Mode is still 1 when MASTER lacks a number. The flat form sets Mode before it
    // reads the values.
    info->Mode = 2;
    return A2L_OK;
  }
  uint8_t queueSize;
  // Mode becomes 3 only with a readable queue size. Otherwise it stays 1 and the result is still
  // A2L_OK.
  if (TryRead(c->KeywordItem("INTERLEAVED", 0, 1), &queueSize, Sign::Unsigned)) {
    info->Mode = 3;
    info->QueueSize = queueSize;
  }
  return A2L_OK;
}

}  // namespace

int32_t ReadCommunicationMode(BlockHandle block, TA2LCommModeInfo* info) {
  if (!ClearRecord(info)) return A2L_E_INVALID_ARGUMENT;
  // This has to follow ClearRecord, which would wipe it. Both readers below depend on it as the
  // mode for input they do not recognise.
  info->Mode = 1;
  if (NodeHandle m = block.Value("COMMUNICATION_MODE_SUPPORTED")) return ReadFlatCommunicationMode(m, info);
  if (BlockHandle c = block.Child("COMMUNICATION_MODE_SUPPORTED")) return ReadBlockCommunicationMode(c, info);
  return A2L_OK;
}

IfcA2L_PROTOCOL_LAYER* CreateProtocolLayer(ToA2LECU2*, ToA2LNode* block) {
  return NewObjectOn<ToA2L_PROTOCOL_LAYER2>(block);
}
