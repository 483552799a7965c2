/* varnel: reader of ASAM MCD-2 MC (A2L) files.
 *
 * Umbrella header of libvarnel.so.1. A host includes this header only, calls
 * A2LQueryDatabase() and reaches every object through the interfaces below.
 *
 * Threads. Separate databases may be used on separate threads at the same
 * time. After Load has returned, one database, its modules and every object
 * obtained from them may be read from any number of threads at once, without
 * a lock: every getter, every factory (each call hands out a new object),
 * every enumerator a thread created for itself, the node interface of the
 * tree, and AddRef / Release from any thread. What changes state stays on one
 * thread at a time, with no reader beside it: Load, the configuration
 * setters, a module's protocol and transport-layer selection
 * (SetProtocol / SetTransportLayerInstance: open a module per thread to
 * select differently), and stepping or resetting one enumerator. The library
 * starts no thread of its own. */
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
