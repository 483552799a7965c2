// Null default for the XCP SEGMENT factory until the XCP paging objects link
// in; their strong definition takes precedence.
#include "objects/xcp_segment_factory.h"

__attribute__((weak)) IfcA2L_SEGMENT* CreateXcpSegment(ToA2LECU2*, ToA2LNode*) { return nullptr; }
