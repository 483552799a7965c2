// What the calibration objects share among themselves (beyond the module's
// creation functions in module/factories.h): the creation of the objects that
// only other objects hand out, and the characteristic's fall-back rules that
// its axis descriptions and the axis-points objects apply as well.
#pragma once

#include <cstdint>

#include "syntax/block_handle.h"
#include "varnel/calibration.h"

class ToA2LECU2;
class ToA2LNode;

// Objects created by other objects (new, count 1; null for a null block or
// when memory runs out).
IfcA2L_AXIS_DESCR* CreateAxisDescr(ToA2LECU2* module, ToA2LNode* block, int32_t axisIndex);
IfcA2L_MEMORY_SEGMENT* CreateMemorySegment(ToA2LECU2* module, ToA2LNode* block);
IfcA2L_MEMORY_LAYOUT* CreateMemoryLayout(ToA2LNode* block);
IfcA2L_CALIBRATION_METHOD* CreateCalibrationMethod(ToA2LNode* block);

// Rules of a CHARACTERISTIC block, also used by the axis descriptions inside
// it (which fall back to their characteristic) and by AXIS_PTS blocks.
//  BYTE_ORDER of the block as written, else that of the module's MOD_COMMON,
//  else -1 "Unknown" A2L_E_ABSENT.
int32_t CharacteristicByteOrder(BlockHandle block, TA2LByteOrder* value, const char** keyword);
//  CALIBRATION_ACCESS (canonical), else NO_CALIBRATION with READ_ONLY, else
//  CALIBRATION; always A2L_OK.
int32_t CharacteristicCalibrationAccess(BlockHandle block, TA2LCalibrationAccess* value, const char** keyword);
//  The record layout named by the deposit item (4) of a CHARACTERISTIC.
IfcA2L_RECORD_LAYOUT* CharacteristicRecordLayout(ToA2LECU2* module, BlockHandle block);
