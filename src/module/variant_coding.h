// Variant coding: the criterion list of one variant-coded CHARACTERISTIC or
// AXIS_PTS (a VAR_CHARACTERISTIC of the module's VARIANT_CODING block).
#pragma once

#include "syntax/block_handle.h"

class ToA2LECU2;
class IfcA2L_Base;
class IfcA2L_VAR_CRITERION_OBJECT_LIST;

// The list for owner (a characteristic or axis-points object over ownerBlock,
// created by module): a new object with count 1 that holds a reference on the
// owner; null when the module's VARIANT_CODING has no VAR_CHARACTERISTIC of the
// owner's name or does not describe it completely.
IfcA2L_VAR_CRITERION_OBJECT_LIST* VarCriterionListOf(ToA2LECU2* module, IfcA2L_Base* owner,
                                                     BlockHandle ownerBlock);
