// GROUP and FUNCTION objects: lists of a module's objects (the items of
// sub-blocks such as REF_CHARACTERISTIC or IN_MEASUREMENT), handed out by
// count and index as names or as the objects the module finds for them.
#include "api/object_base.h"
#include "module/ecu.h"
#include "module/factories.h"
#include "objects/readers.h"
#include "varnel/calibration.h"

using namespace readers;

namespace {

// Groups and functions both answer in two steps: an index picks a name from a sub-block's items,
// and the object getters pass that name to the matching lookup of the module. Counts and names
// need just the block, while objects also need the module. A negative index gives a null name, and
// a null name or module gives a null object without a lookup. The two classes differ in when they
// find their lists: a group searches for the sub-block on each call, a function keeps handles
// taken at construction.
class ToA2LGROUP2 final : public ToA2LNamedObject<ToA2LGROUP2, IfcA2L_GROUP> {
 public:
  static constexpr const char* kInterfaceName = "IA2L_GROUP";
  ToA2LGROUP2(ToA2LECU2* module, BlockHandle block) : ToA2LNamedObject(module, block) {}

  // The mere presence of the keyword decides; the answer is 1 or 0, not an A2L result code.
  int32_t IsRoot() override { return Flag(Self().Has("ROOT")); }
  // This counts the items of the block, not the objects found, so an index below the count can
  // still give a null object, for instance when the item's name is empty.
  uint32_t GetRefCharacteristicCount() override { return List("REF_CHARACTERISTIC").ItemCount(); }
  const char* GetRefCharacteristicName(int32_t i) override { return Name("REF_CHARACTERISTIC", i); }
  IfcA2L_CHARACTERISTIC* GetRefCharacteristic(int32_t i) override {
    return ByName(module_, &ToA2LECU2::GetCharacteristic, GetRefCharacteristicName(i));
  }
  // Uses the same list and index as GetRefCharacteristic, but asks the module for axis points.
  // There is no separate axis count, so a caller runs through GetRefCharacteristicCount and tries
  // both getters.
  IfcA2L_AXIS_PTS* GetRefAxisPts(int32_t i) override {
    return ByName(module_, &ToA2LECU2::GetAxisPts, GetRefCharacteristicName(i));
  }
  uint32_t GetRefMeasurementCount() override { return List("REF_MEASUREMENT").ItemCount(); }
  const char* GetRefMeasurementName(int32_t i) override { return Name("REF_MEASUREMENT", i); }
  IfcA2L_MEASUREMENT* GetRefMeasurement(int32_t i) override {
    return ByName(module_, &ToA2LECU2::GetMeasurement, GetRefMeasurementName(i));
  }
  uint32_t GetSubGroupCount() override { return List("SUB_GROUP").ItemCount(); }
  const char* GetSubGroupName(int32_t i) override { return Name("SUB_GROUP", i); }
  // Resolves one level; deeper groups are reached through the returned object's own sub-group
  // methods.
  IfcA2L_GROUP* GetSubGroup(int32_t i) override { return ByName(module_, &ToA2LECU2::GetGroup, GetSubGroupName(i)); }
  uint32_t GetFunctionListCount() override { return List("FUNCTION_LIST").ItemCount(); }
  const char* GetFunctionListName(int32_t i) override { return Name("FUNCTION_LIST", i); }
  IfcA2L_FUNCTION* GetFunctionListFunction(int32_t i) override {
    return ByName(module_, &ToA2LECU2::GetFunction, GetFunctionListName(i));
  }

 private:
  // A group looks its lists up at every call.
  BlockHandle List(const char* name) const { return Self().Child(name); }
  // An empty name counts as none.
  const char* Name(const char* list, int32_t index) const {
    // ListName gives null for a negative index, so the pointer must be tested before its first
    // character is read. An item with the text "" also becomes null here, which makes ByName skip
    // the module lookup.
    const char* name = ListName(List(list), index);
    return name && *name ? name : nullptr;
  }
};

class ToA2LFUNCTION2 final : public ToA2LNamedObject<ToA2LFUNCTION2, IfcA2L_FUNCTION> {
 public:
  static constexpr const char* kInterfaceName = "IA2L_FUNCTION";
  // Each sub-block is searched for once here, so later calls go straight to the items. A new list
  // needs both a member and an initializer.
  ToA2LFUNCTION2(ToA2LECU2* module, BlockHandle block)
      : ToA2LNamedObject(module, block),
        defCharacteristic_(block.Child("DEF_CHARACTERISTIC")),
        inMeasurement_(block.Child("IN_MEASUREMENT")),
        locMeasurement_(block.Child("LOC_MEASUREMENT")),
        outMeasurement_(block.Child("OUT_MEASUREMENT")),
        refCharacteristic_(block.Child("REF_CHARACTERISTIC")),
        subFunction_(block.Child("SUB_FUNCTION")) {}

  const char* GetFunctionVersion() override { return Self().Value("FUNCTION_VERSION").Text(); }
  uint32_t GetDefCharacteristicCount() override { return defCharacteristic_.ItemCount(); }
  // Goes to ListName directly, without the empty-name test of the group class: an empty text is
  // returned as it is, and the getters below pass it on to the module.
  const char* GetDefCharacteristicName(int32_t i) override { return ListName(defCharacteristic_, i); }
  IfcA2L_CHARACTERISTIC* GetDefCharacteristic(int32_t i) override {
    return ByName(module_, &ToA2LECU2::GetCharacteristic, GetDefCharacteristicName(i));
  }
  // Shares list and index with GetDefCharacteristic; just the module lookup differs.
  IfcA2L_AXIS_PTS* GetDefAxisPts(int32_t i) override {
    return ByName(module_, &ToA2LECU2::GetAxisPts, GetDefCharacteristicName(i));
  }
  // The IN, LOC and OUT lists are indexed separately, so an index is to be checked against the
  // count of its own list.
  uint32_t GetInMeasurementCount() override { return inMeasurement_.ItemCount(); }
  const char* GetInMeasurementName(int32_t i) override { return ListName(inMeasurement_, i); }
  IfcA2L_MEASUREMENT* GetInMeasurement(int32_t i) override {
    return ByName(module_, &ToA2LECU2::GetMeasurement, GetInMeasurementName(i));
  }
  uint32_t GetLocMeasurementCount() override { return locMeasurement_.ItemCount(); }
  const char* GetLocMeasurementName(int32_t i) override { return ListName(locMeasurement_, i); }
  IfcA2L_MEASUREMENT* GetLocMeasurement(int32_t i) override {
    return ByName(module_, &ToA2LECU2::GetMeasurement, GetLocMeasurementName(i));
  }
  uint32_t GetOutMeasurementCount() override { return outMeasurement_.ItemCount(); }
  const char* GetOutMeasurementName(int32_t i) override { return ListName(outMeasurement_, i); }
  IfcA2L_MEASUREMENT* GetOutMeasurement(int32_t i) override {
    return ByName(module_, &ToA2LECU2::GetMeasurement, GetOutMeasurementName(i));
  }
  uint32_t GetRefCharacteristicCount() override { return refCharacteristic_.ItemCount(); }
  const char* GetRefCharacteristicName(int32_t i) override { return ListName(refCharacteristic_, i); }
  IfcA2L_CHARACTERISTIC* GetRefCharacteristic(int32_t i) override {
    return ByName(module_, &ToA2LECU2::GetCharacteristic, GetRefCharacteristicName(i));
  }
  // Reads the same entry as GetRefCharacteristic and looks its name up among the axis points.
  IfcA2L_AXIS_PTS* GetRefAxisPts(int32_t i) override {
    return ByName(module_, &ToA2LECU2::GetAxisPts, GetRefCharacteristicName(i));
  }
  uint32_t GetSubFunctionCount() override { return subFunction_.ItemCount(); }
  const char* GetSubFunctionName(int32_t i) override { return ListName(subFunction_, i); }
  IfcA2L_FUNCTION* GetSubFunction(int32_t i) override {
    return ByName(module_, &ToA2LECU2::GetFunction, GetSubFunctionName(i));
  }

 private:

  // The lists, found once at creation.
  BlockHandle defCharacteristic_;
  BlockHandle inMeasurement_;
  BlockHandle locMeasurement_;
  BlockHandle outMeasurement_;
  BlockHandle refCharacteristic_;
  BlockHandle subFunction_;
};

}  // namespace

// A null block gives null. The module isn't tested, since ByName answers null without one.
IfcA2L_GROUP* CreateGroup(ToA2LECU2* module, ToA2LNode* block) {
  return block ? NewObject<ToA2LGROUP2>(module, block) : nullptr;
}
// The null test comes before construction because the constructor searches the block for its lists
// at once.
IfcA2L_FUNCTION* CreateFunction(ToA2LECU2* module, ToA2LNode* block) {
  return block ? NewObject<ToA2LFUNCTION2>(module, block) : nullptr;
}
