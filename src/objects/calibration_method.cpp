// CALIBRATION_METHOD blocks of MOD_PAR: items 0 method name, 1 version.
#include "api/object_base.h"
#include "objects/readers.h"
#include "objects/calibration_objects.h"
#include "varnel/calibration.h"

using namespace readers;

namespace {

// Presents one CALIBRATION_METHOD block as an interface object that reads the method name and
// version by item position, and that comes into being only for a non-null block.
class ToA2LCALIBRATION_METHOD2 final : public ToA2LObject<ToA2LCALIBRATION_METHOD2, IfcA2L_CALIBRATION_METHOD> {
 public:
  static constexpr const char* kInterfaceName = "IA2L_CALIBRATION_METHOD";
  explicit ToA2LCALIBRATION_METHOD2(BlockHandle block) : ToA2LObject(block) {}

  const char* GetMethod() override { return Self().Item(0).Text(); }
  int32_t GetVersion(uint32_t* out) override { return Read(Self().Item(1), out, kZeroed); }
  int32_t Reserved1() override { return A2L_OK; }
  // Unlike Reserved1, which reports success, this slot reports absence; neither looks at the
  // block.
  int32_t Reserved2() override { return A2L_E_ABSENT; }
};

}  // namespace

IfcA2L_CALIBRATION_METHOD* CreateCalibrationMethod(ToA2LNode* block) {
  return block ? NewObject<ToA2LCALIBRATION_METHOD2>(block) : nullptr;
}
