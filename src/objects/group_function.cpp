// GROUP and FUNCTION objects: lists of a module's objects (the items of
// sub-blocks such as REF_CHARACTERISTIC or IN_MEASUREMENT), handed out by
// count and index as names or as the objects the module finds for them.
#include "api/object_base.h"
#include "module/ecu.h"
#include "module/factories.h"
#include "objects/accessors.h"
#include "varnel/calibration.h"

using namespace acc;

namespace {

class ToA2LGROUP2 final : public ToA2LObject<ToA2LGROUP2, IfcA2L_GROUP> {
 public:
  static constexpr const char* kInterfaceName = "IA2L_GROUP";
  ToA2LGROUP2(ToA2LECU2* module, ToA2LNode* block) : ToA2LObject(block), module_(module) {}

  const char* GetName() override { return ItemText(B(), 0); }
  const char* GetLongIdentifier() override { return ItemText(B(), 1); }
  int32_t IsRoot() override { return Flag(HasKeyword(B(), "ROOT")); }
  uint32_t GetRefCharacteristicCount() override { return ListCount(List("REF_CHARACTERISTIC")); }
  const char* GetRefCharacteristicName(int32_t i) override { return Name("REF_CHARACTERISTIC", i); }
  IfcA2L_CHARACTERISTIC* GetRefCharacteristic(int32_t i) override {
    return ByName(module_, &ToA2LECU2::GetCharacteristic, GetRefCharacteristicName(i));
  }
  IfcA2L_AXIS_PTS* GetRefAxisPts(int32_t i) override {
    return ByName(module_, &ToA2LECU2::GetAxisPts, GetRefCharacteristicName(i));
  }
  uint32_t GetRefMeasurementCount() override { return ListCount(List("REF_MEASUREMENT")); }
  const char* GetRefMeasurementName(int32_t i) override { return Name("REF_MEASUREMENT", i); }
  IfcA2L_MEASUREMENT* GetRefMeasurement(int32_t i) override {
    return ByName(module_, &ToA2LECU2::GetMeasurement, GetRefMeasurementName(i));
  }
  uint32_t GetSubGroupCount() override { return ListCount(List("SUB_GROUP")); }
  const char* GetSubGroupName(int32_t i) override { return Name("SUB_GROUP", i); }
  IfcA2L_GROUP* GetSubGroup(int32_t i) override { return ByName(module_, &ToA2LECU2::GetGroup, GetSubGroupName(i)); }
  uint32_t GetFunctionListCount() override { return ListCount(List("FUNCTION_LIST")); }
  const char* GetFunctionListName(int32_t i) override { return Name("FUNCTION_LIST", i); }
  IfcA2L_FUNCTION* GetFunctionListFunction(int32_t i) override {
    return ByName(module_, &ToA2LECU2::GetFunction, GetFunctionListName(i));
  }

 private:
  ToA2LNode* B() const { return Block(); }
  // A group looks its lists up at every call.
  ToA2LNode* List(const char* name) const { return Sub(B(), name); }
  // An empty name counts as none.
  const char* Name(const char* list, int32_t index) const {
    const char* name = ListName(List(list), index);
    return name && *name ? name : nullptr;
  }

  ToA2LECU2* module_;
};

class ToA2LFUNCTION2 final : public ToA2LObject<ToA2LFUNCTION2, IfcA2L_FUNCTION> {
 public:
  static constexpr const char* kInterfaceName = "IA2L_FUNCTION";
  ToA2LFUNCTION2(ToA2LECU2* module, ToA2LNode* block)
      : ToA2LObject(block),
        module_(module),
        defCharacteristic_(Sub(block, "DEF_CHARACTERISTIC")),
        inMeasurement_(Sub(block, "IN_MEASUREMENT")),
        locMeasurement_(Sub(block, "LOC_MEASUREMENT")),
        outMeasurement_(Sub(block, "OUT_MEASUREMENT")),
        refCharacteristic_(Sub(block, "REF_CHARACTERISTIC")),
        subFunction_(Sub(block, "SUB_FUNCTION")) {}

  const char* GetName() override { return ItemText(B(), 0); }
  const char* GetLongIdentifier() override { return ItemText(B(), 1); }
  const char* GetFunctionVersion() override { return ValueText(B(), "FUNCTION_VERSION"); }
  uint32_t GetDefCharacteristicCount() override { return ListCount(defCharacteristic_); }
  const char* GetDefCharacteristicName(int32_t i) override { return ListName(defCharacteristic_, i); }
  IfcA2L_CHARACTERISTIC* GetDefCharacteristic(int32_t i) override {
    return ByName(module_, &ToA2LECU2::GetCharacteristic, GetDefCharacteristicName(i));
  }
  IfcA2L_AXIS_PTS* GetDefAxisPts(int32_t i) override {
    return ByName(module_, &ToA2LECU2::GetAxisPts, GetDefCharacteristicName(i));
  }
  uint32_t GetInMeasurementCount() override { return ListCount(inMeasurement_); }
  const char* GetInMeasurementName(int32_t i) override { return ListName(inMeasurement_, i); }
  IfcA2L_MEASUREMENT* GetInMeasurement(int32_t i) override {
    return ByName(module_, &ToA2LECU2::GetMeasurement, GetInMeasurementName(i));
  }
  uint32_t GetLocMeasurementCount() override { return ListCount(locMeasurement_); }
  const char* GetLocMeasurementName(int32_t i) override { return ListName(locMeasurement_, i); }
  IfcA2L_MEASUREMENT* GetLocMeasurement(int32_t i) override {
    return ByName(module_, &ToA2LECU2::GetMeasurement, GetLocMeasurementName(i));
  }
  uint32_t GetOutMeasurementCount() override { return ListCount(outMeasurement_); }
  const char* GetOutMeasurementName(int32_t i) override { return ListName(outMeasurement_, i); }
  IfcA2L_MEASUREMENT* GetOutMeasurement(int32_t i) override {
    return ByName(module_, &ToA2LECU2::GetMeasurement, GetOutMeasurementName(i));
  }
  uint32_t GetRefCharacteristicCount() override { return ListCount(refCharacteristic_); }
  const char* GetRefCharacteristicName(int32_t i) override { return ListName(refCharacteristic_, i); }
  IfcA2L_CHARACTERISTIC* GetRefCharacteristic(int32_t i) override {
    return ByName(module_, &ToA2LECU2::GetCharacteristic, GetRefCharacteristicName(i));
  }
  IfcA2L_AXIS_PTS* GetRefAxisPts(int32_t i) override {
    return ByName(module_, &ToA2LECU2::GetAxisPts, GetRefCharacteristicName(i));
  }
  uint32_t GetSubFunctionCount() override { return ListCount(subFunction_); }
  const char* GetSubFunctionName(int32_t i) override { return ListName(subFunction_, i); }
  IfcA2L_FUNCTION* GetSubFunction(int32_t i) override {
    return ByName(module_, &ToA2LECU2::GetFunction, GetSubFunctionName(i));
  }

 private:
  ToA2LNode* B() const { return Block(); }

  ToA2LECU2* module_;
  // The lists, found once at creation.
  ToA2LNode* defCharacteristic_;
  ToA2LNode* inMeasurement_;
  ToA2LNode* locMeasurement_;
  ToA2LNode* outMeasurement_;
  ToA2LNode* refCharacteristic_;
  ToA2LNode* subFunction_;
};

}  // namespace

IfcA2L_GROUP* CreateGroup(ToA2LECU2* module, ToA2LNode* block) {
  return block ? NewObject<ToA2LGROUP2>(module, block) : nullptr;
}
IfcA2L_FUNCTION* CreateFunction(ToA2LECU2* module, ToA2LNode* block) {
  return block ? NewObject<ToA2LFUNCTION2>(module, block) : nullptr;
}
