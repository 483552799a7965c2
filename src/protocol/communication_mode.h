// The COMMUNICATION_MODE_SUPPORTED reading shared by the PROTOCOL_LAYER and
// PGM objects.
#pragma once

#include <cstdint>

#include "syntax/block_handle.h"
#include "varnel/xcp.h"

// Fills info from the flat keyword form or, failing that, the block form of
// COMMUNICATION_MODE_SUPPORTED in block. Mode 1 when neither is given.
int32_t ReadCommunicationMode(BlockHandle block, TA2LCommModeInfo* info);
