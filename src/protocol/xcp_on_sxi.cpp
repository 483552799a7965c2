// XCP on SxI (serial interfaces): only the transport layer version is read.
#include "module/factories.h"
#include "protocol/protocol_object.h"
#include "varnel/xcp.h"

using namespace proto;

namespace {

class ToA2L_XCP_ON_SxI2 final : public ToA2LObject<ToA2L_XCP_ON_SxI2, IfcA2L_XCP_ON_SxI> {
 public:
  static constexpr const char* kInterfaceName = "IA2L_XCP_ON_SxI";
  using ToA2LObject::ToA2LObject;

  int32_t GetVersion(uint16_t* version) override { return UnsignedOnSuccess(Item(Block(), 0), version); }
};

}  // namespace

IfcA2L_XCP_ON_SxI* CreateXcpOnSxI(ToA2LECU2*, ToA2LNode* block) { return NewOn<ToA2L_XCP_ON_SxI2>(block); }
