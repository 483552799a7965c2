// Byte order of the module's names, for the sorted enumerators: the name
// nodes of one kind, sorted by their texts.
#pragma once

#include <cstdint>

class ToA2LNodeBase;

// Sorts nodes[0..count) by their texts, compared byte by byte as unsigned
// numbers, a prefix before its extensions. The texts must be distinct and hold
// no NUL byte. False when memory runs out (nodes is then unchanged).
bool SortByText(ToA2LNodeBase** nodes, uint32_t count);
