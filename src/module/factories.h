// Creation of the objects a module hands out. The module's factory slots and
// the objects that create child objects call these; each returns a new object
// with count 1, or null when block is null or memory runs out.
#pragma once

#include <cstdint>

#include "syntax/block_handle.h"
#include "varnel/module.h"  // the interfaces handed out

class ToA2LECU2;

// Calibration objects (src/objects).
IfcA2L_MEASUREMENT* CreateMeasurement(ToA2LECU2* module, ToA2LNode* block, uint32_t elementIndex);
IfcA2L_CHARACTERISTIC* CreateCharacteristic(ToA2LECU2* module, ToA2LNode* block);
IfcA2L_RECORD_LAYOUT* CreateRecordLayout(ToA2LECU2* module, ToA2LNode* block);
IfcA2L_GROUP* CreateGroup(ToA2LECU2* module, ToA2LNode* block);
IfcA2L_FUNCTION* CreateFunction(ToA2LECU2* module, ToA2LNode* block);
IfcA2L_COMPU_METHOD* CreateCompuMethod(ToA2LECU2* module, ToA2LNode* block);
IfcA2L_COMPU_METHOD* CreateIdentityCompuMethod(ToA2LECU2* module);  // "NO_COMPU_METHOD"
IfcA2L_COMPU_TAB* CreateCompuTab(ToA2LECU2* module, ToA2LNode* block);
IfcA2L_COMPU_VTAB* CreateCompuVtab(ToA2LECU2* module, ToA2LNode* block);
IfcA2L_COMPU_VTAB_RANGE* CreateCompuVtabRange(ToA2LECU2* module, ToA2LNode* block);
IfcA2L_AXIS_PTS* CreateAxisPts(ToA2LECU2* module, ToA2LNode* block);
IfcA2L_MOD_PAR* CreateModPar(ToA2LECU2* module, ToA2LNode* block);

// Protocol objects (src/protocol).
IfcA2L_XCP_ON_SxI* CreateXcpOnSxI(ToA2LECU2* module, ToA2LNode* block);
IfcA2L_XCP_ON_CAN* CreateXcpOnCan(ToA2LECU2* module, ToA2LNode* block);
IfcA2L_XCP_ON_TCP_IP* CreateXcpOnTcpIp(ToA2LECU2* module, ToA2LNode* block);
IfcA2L_XCP_ON_UDP_IP* CreateXcpOnUdpIp(ToA2LECU2* module, ToA2LNode* block);
IfcA2L_PROTOCOL_LAYER* CreateProtocolLayer(ToA2LECU2* module, ToA2LNode* block);
IfcA2L_DAQ* CreateDaq(ToA2LECU2* module, ToA2LNode* block);
IfcA2L_PAG* CreatePag(ToA2LECU2* module, ToA2LNode* block);
IfcA2L_PGM* CreatePgm(ToA2LECU2* module, ToA2LNode* block);
IfcA2L_RASTER* CreateRaster(ToA2LECU2* module, ToA2LNode* block);
IfcA2L_SOURCE* CreateSource(ToA2LECU2* module, ToA2LNode* block);

// create(module, block) when the block is there, else null.
template <typename R>
[[nodiscard]] R* CreateOn(ToA2LECU2* module, BlockHandle block, R* (*create)(ToA2LECU2*, ToA2LNode*)) {
  return block ? create(module, block.Get()) : nullptr;
}
