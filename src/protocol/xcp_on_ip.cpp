// XCP on TCP/IP and on UDP/IP: two objects with the same operations over
// their XCP_ON_TCP_IP and XCP_ON_UDP_IP blocks.
#include "module/factories.h"
#include "api/object_base.h"
#include "objects/readers.h"
#include "varnel/xcp.h"

using namespace readers;

namespace {

template <class Impl, class Ifc>
class ToA2L_XCP_ON_IP : public ToA2LObject<Impl, Ifc> {
 public:
  using ToA2LObject<Impl, Ifc>::ToA2LObject;

  int32_t GetVersion(uint16_t* version) override { return Read(this->Self().Item(0), version, kOnSuccess.Unsigned()); }
  int32_t GetPort(uint16_t* port) override { return Read(this->Self().Item(1), port, kOnSuccess.Unsigned()); }
  // Quoted-string values only; the library keeps no default address.
  const char* GetAddress() override { return this->GetKeywordString("ADDRESS", 0); }
  const char* GetHostName() override { return this->GetKeywordString("HOST_NAME", 0); }
  const char* GetIpv6Address() override { return this->GetKeywordString("IPV6", 0); }
  // In bits: 8, 16 or 32; 8 when absent or not one of the three keywords.
  uint32_t GetPacketAlignment() override {
    int32_t bits = EnumValueOf(EnumKind::PacketAlignment, this->Self().Value("PACKET_ALIGNMENT").Text());
    return bits == kNoEnumValue ? 8u : static_cast<uint32_t>(bits);
  }
};

class ToA2L_XCP_ON_TCP_IP2 final : public ToA2L_XCP_ON_IP<ToA2L_XCP_ON_TCP_IP2, IfcA2L_XCP_ON_TCP_IP> {
 public:
  static constexpr const char* kInterfaceName = "IA2L_XCP_ON_TCP_IP";
  using ToA2L_XCP_ON_IP::ToA2L_XCP_ON_IP;
};

class ToA2L_XCP_ON_UDP_IP2 final : public ToA2L_XCP_ON_IP<ToA2L_XCP_ON_UDP_IP2, IfcA2L_XCP_ON_UDP_IP> {
 public:
  static constexpr const char* kInterfaceName = "IA2L_XCP_ON_UDP_IP";
  using ToA2L_XCP_ON_IP::ToA2L_XCP_ON_IP;
};

}  // namespace

IfcA2L_XCP_ON_TCP_IP* CreateXcpOnTcpIp(ToA2LECU2*, ToA2LNode* block) { return NewObjectOn<ToA2L_XCP_ON_TCP_IP2>(block); }
IfcA2L_XCP_ON_UDP_IP* CreateXcpOnUdpIp(ToA2LECU2*, ToA2LNode* block) { return NewObjectOn<ToA2L_XCP_ON_UDP_IP2>(block); }
