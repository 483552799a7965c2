// XCP on SxI (serial interfaces): only the transport layer version is read.
#include "module/factories.h"
#include "api/object_base.h"
#include "objects/readers.h"
#include "varnel/xcp.h"

using namespace readers;

namespace {

class ToA2L_XCP_ON_SxI2 final : public ToA2LObject<ToA2L_XCP_ON_SxI2, IfcA2L_XCP_ON_SxI> {
 public:
  static constexpr const char* kInterfaceName = "IA2L_XCP_ON_SxI";
  using ToA2LObject::ToA2LObject;

  int32_t GetVersion(uint16_t* version) override { return Read(Self().Item(0), version, kOnSuccess.Unsigned()); }
};

}  // namespace

IfcA2L_XCP_ON_SxI* CreateXcpOnSxI(ToA2LECU2*, ToA2LNode* block) { return NewObjectOn<ToA2L_XCP_ON_SxI2>(block); }
