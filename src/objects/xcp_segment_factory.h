// Creation of the XCP SEGMENT object that a memory segment hands out; built
// with the XCP calibration-paging objects. Returns a new object with count 1,
// or null when block is null or memory runs out.
#pragma once

class ToA2LECU2;
class ToA2LNode;
class IfcA2L_SEGMENT;

IfcA2L_SEGMENT* CreateXcpSegment(ToA2LECU2* module, ToA2LNode* block);
