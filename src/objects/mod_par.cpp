// The MOD_PAR object: management data of the module (supplier, version, EPK,
// ...) and the description of its memory, whose MEMORY_SEGMENT, MEMORY_LAYOUT
// and CALIBRATION_METHOD blocks it hands out as objects.
//
// Item 0 is the comment; the text parameters are keywords followed by a
// quoted string.
#include "api/object_base.h"
#include "module/ecu.h"
#include "module/enumerators.h"
#include "module/factories.h"
#include "objects/accessors.h"
#include "objects/calibration_objects.h"
#include "varnel/calibration.h"

using namespace acc;

namespace {

class ToA2LMOD_PAR2 final : public ToA2LObject<ToA2LMOD_PAR2, IfcA2L_MOD_PAR> {
 public:
  static constexpr const char* kInterfaceName = "IA2L_MOD_PAR";
  ToA2LMOD_PAR2(ToA2LECU2* module, ToA2LNode* block) : ToA2LObject(block), module_(module) {}

  const char* GetComment() override { return ItemText(B(), 0); }
  const char* GetVersion() override { return GetKeywordString("VERSION", 0); }
  const char* GetSupplier() override { return GetKeywordString("SUPPLIER", 0); }
  const char* GetCustomer() override { return GetKeywordString("CUSTOMER", 0); }
  const char* GetCustomerNo() override { return GetKeywordString("CUSTOMER_NO", 0); }
  const char* GetUser() override { return GetKeywordString("USER", 0); }
  const char* GetPhoneNo() override { return GetKeywordString("PHONE_NO", 0); }
  const char* GetEcu() override { return GetKeywordString("ECU", 0); }
  const char* GetCpuType() override { return GetKeywordString("CPU_TYPE", 0); }
  const char* GetEpk() override { return GetKeywordString("EPK", 0); }
  uint32_t GetAddrEpkCount() override { return CountKeywords(B(), "ADDR_EPK"); }
  int32_t GetAddrEpk(uint32_t index, uint32_t* out) override {
    return ReadNumberOnSuccess(Value(B(), "ADDR_EPK", 1, index), out);
  }
  int32_t GetNoOfInterfaces(uint16_t* out) override { return ReadNumberOnSuccess(Value(B(), "NO_OF_INTERFACES"), out); }
  int32_t GetEcuCalibrationOffset(int32_t* out) override {
    return ReadNumber(Value(B(), "ECU_CALIBRATION_OFFSET"), out);
  }
  IfcA2L_ObjectEnumerator2* GetNameEnumerator(const char* keyword) override {
    return keyword ? new (std::nothrow) ToKEnum_Other(B(), keyword) : nullptr;
  }
  uint32_t GetMemorySegmentCount() override { return CountBlocks(B(), "MEMORY_SEGMENT"); }
  IfcA2L_MEMORY_SEGMENT* GetMemorySegment(uint32_t index) override {
    return CreateMemorySegment(module_, Sub(B(), "MEMORY_SEGMENT", index));
  }
  uint32_t GetMemoryLayoutCount() override { return CountBlocks(B(), "MEMORY_LAYOUT"); }
  IfcA2L_MEMORY_LAYOUT* GetMemoryLayout(uint32_t index) override {
    return CreateMemoryLayout(Sub(B(), "MEMORY_LAYOUT", index));
  }
  IfcA2L_CALIBRATION_METHOD* GetCalibrationMethod(const char* name) override {
    return name && B() ? CreateCalibrationMethod(B()->NamedBlock("CALIBRATION_METHOD", name)) : nullptr;
  }

 private:
  ToA2LNode* B() const { return Block(); }

  ToA2LECU2* module_;
};

}  // namespace

IfcA2L_MOD_PAR* CreateModPar(ToA2LECU2* module, ToA2LNode* block) {
  return block ? NewObject<ToA2LMOD_PAR2>(module, block) : nullptr;
}
