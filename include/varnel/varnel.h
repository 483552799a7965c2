/* varnel: reader of ASAM MCD-2 MC (A2L) files.
 *
 * Umbrella header of libvarnel.so.1. A host includes this header only, calls
 * A2LQueryDatabase() and reaches every object through the interfaces below. */
#ifndef VARNEL_VARNEL_H
#define VARNEL_VARNEL_H

#include "base.h"
#include "node.h"
#include "enums.h"
#include "database.h"
#include "module.h"
#include "calibration.h"
#include "xcp.h"
#include "ccp.h"
#include "tools.h"
#include "ref.h"

#endif /* VARNEL_VARNEL_H */
