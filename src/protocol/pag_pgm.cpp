// Calibration paging (PAG) and flash programming (PGM with its SECTORs) of an
// XCP description.
#include "module/factories.h"
#include "protocol/communication_mode.h"
#include "api/object_base.h"
#include "objects/readers.h"
#include "varnel/xcp.h"

using namespace readers;

namespace {

class ToA2L_PAG2 final : public ToA2LObject<ToA2L_PAG2, IfcA2L_PAG> {
 public:
  static constexpr const char* kInterfaceName = "IA2L_PAG";
  using ToA2LObject::ToA2LObject;

  int32_t GetParameters(TA2LPagInfo* info) override {
    return ReadRecord(info, Self(), 0x1, [&](RecordFill& f, BlockHandle b) {
      f.Number(b.Item(0), info->MaxSegments, 0);
    });
  }
  int32_t IsFreezeSupported() override { return Flag(Self().Has("FREEZE_SUPPORTED")); }
};

class ToA2L_SECTOR2 final : public ToA2LObject<ToA2L_SECTOR2, IfcA2L_SECTOR> {
 public:
  static constexpr const char* kInterfaceName = "IA2L_SECTOR";
  using ToA2LObject::ToA2LObject;

  int32_t GetParameters(TA2LSectorInfo* info) override {
    return ReadRecord(info, Self(), 0x7F, [&](RecordFill& f, BlockHandle b) {
      f.Text(b.Item(0), info->Name, 0);
      f.Number(b.Item(1), info->SectorNumber, 1);
      f.Number(b.Item(2), info->Address, 2);
      f.Number(b.Item(3), info->Length, 3);
      f.Number(b.Item(4), info->ClearSequenceNumber, 4);
      f.Number(b.Item(5), info->ProgramSequenceNumber, 5);
      f.Number(b.Item(6), info->ProgramMethod, 6);
    });
  }
};

class ToA2L_PGM2 final : public ToA2LObject<ToA2L_PGM2, IfcA2L_PGM> {
 public:
  static constexpr const char* kInterfaceName = "IA2L_PGM";
  using ToA2LObject::ToA2LObject;

  int32_t GetParameters(TA2LPgmInfo* info) override {
    return ReadRecord(info, Self(), 0x7, [&](RecordFill& f, BlockHandle b) {
      f.Keyword(b.Item(0), kPgmModeKeywords, info->PgmMode, info->PgmModeKeyword, 0);
      f.Number(b.Item(1), info->MaxSectors, 1);
      f.Number(b.Item(2), info->MaxCtoPgm, 2);
    });
  }
  int32_t GetCommunicationMode(TA2LCommModeInfo* info) override { return ReadCommunicationMode(Self(), info); }
  uint32_t GetSectorCount() override { return Self().CountBlocks("SECTOR"); }
  IfcA2L_SECTOR* GetSector(uint32_t index) override {
    return NewObjectOn<ToA2L_SECTOR2>(Self().Child("SECTOR", index));
  }
};

}  // namespace

IfcA2L_PAG* CreatePag(ToA2LECU2*, ToA2LNode* block) { return NewObjectOn<ToA2L_PAG2>(block); }
IfcA2L_PGM* CreatePgm(ToA2LECU2*, ToA2LNode* block) { return NewObjectOn<ToA2L_PGM2>(block); }
