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
#include "objects/readers.h"
#include "objects/calibration_objects.h"
#include "varnel/calibration.h"

using namespace readers;

namespace {

// Answers from one block in three ways: texts and numbers are read from its keywords, repeated
// entries are reached by count and index, and nested blocks are wrapped in objects by the Create
// functions. Calibration methods are the exception, being found by name.
class ToA2LMOD_PAR2 final : public ToA2LObject<ToA2LMOD_PAR2, IfcA2L_MOD_PAR> {
 public:
  static constexpr const char* kInterfaceName = "IA2L_MOD_PAR";
  ToA2LMOD_PAR2(ToA2LECU2* module, BlockHandle block) : ToA2LObject(block), module_(module) {}

  const char* GetComment() override { return Self().Item(0).Text(); }
  const char* GetVersion() override { return GetKeywordString("VERSION", 0); }
  const char* GetSupplier() override { return GetKeywordString("SUPPLIER", 0); }
  const char* GetCustomer() override { return GetKeywordString("CUSTOMER", 0); }
  const char* GetCustomerNo() override { return GetKeywordString("CUSTOMER_NO", 0); }
  const char* GetUser() override { return GetKeywordString("USER", 0); }
  const char* GetPhoneNo() override { return GetKeywordString("PHONE_NO", 0); }
  const char* GetEcu() override { return GetKeywordString("ECU", 0); }
  const char* GetCpuType() override { return GetKeywordString("CPU_TYPE", 0); }
  const char* GetEpk() override { return GetKeywordString("EPK", 0); }
  uint32_t GetAddrEpkCount() override { return Self().CountKeywords("ADDR_EPK"); }
  // The index picks the occurrence of the keyword and Value(1) the item after it. With two
  // ADDR_EPK entries, 0 and 1 are the valid indexes. On failure the output is left alone.
  int32_t GetAddrEpk(uint32_t index, uint32_t* out) override {
    return Read(Self().Keyword("ADDR_EPK", index).Value(1), out, kOnSuccess);
  }
  int32_t GetNoOfInterfaces(uint16_t* out) override { return Read(Self().Value("NO_OF_INTERFACES"), out, kOnSuccess); }
  // The output is preset to 0, so a missing keyword gives 0 along with A2L_E_ABSENT;
  // GetNoOfInterfaces leaves its output untouched instead.
  int32_t GetEcuCalibrationOffset(int32_t* out) override {
    return Read(Self().Value("ECU_CALIBRATION_OFFSET"), out, kZeroed);
  }
  // Null means either a null keyword or failed allocation, since the nothrow form of new doesn't
  // throw for lack of memory.
  IfcA2L_ObjectEnumerator2* GetNameEnumerator(const char* keyword) override {
    return keyword ? new (std::nothrow) ToKEnum_Other(Self(), keyword) : nullptr;
  }
  uint32_t GetMemorySegmentCount() override { return Self().CountBlocks("MEMORY_SEGMENT"); }
  // The index counts just the MEMORY_SEGMENT blocks. There is no range test here;
  // CreateMemorySegment turns a null block into a null object.
  IfcA2L_MEMORY_SEGMENT* GetMemorySegment(uint32_t index) override {
    return CreateMemorySegment(module_, Self().Child("MEMORY_SEGMENT", index));
  }
  uint32_t GetMemoryLayoutCount() override { return Self().CountBlocks("MEMORY_LAYOUT"); }
  IfcA2L_MEMORY_LAYOUT* GetMemoryLayout(uint32_t index) override {
    return CreateMemoryLayout(Self().Child("MEMORY_LAYOUT", index));
  }
  IfcA2L_CALIBRATION_METHOD* GetCalibrationMethod(const char* name) override {
    return name && Self() ? CreateCalibrationMethod(Self().Named("CALIBRATION_METHOD", name)) : nullptr;
  }

 private:

  // Passed on to memory segments, which ask it for the selected protocol when reading their
  // address mappings.
  ToA2LECU2* module_;
};

}  // namespace

IfcA2L_MOD_PAR* CreateModPar(ToA2LECU2* module, ToA2LNode* block) {
  return block ? NewObject<ToA2LMOD_PAR2>(module, block) : nullptr;
}
