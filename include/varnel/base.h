/* varnel public interface: common definitions.
 *
 * Every object handed to a host is reached through an abstract interface whose
 * first four slots are those of IfcA2L_Base. Interfaces have no virtual
 * destructor: objects are destroyed by their last Release().
 * This header compiles as plain C++11. */
#ifndef VARNEL_BASE_H
#define VARNEL_BASE_H

#include <stdint.h>

#if defined(_WIN32)
#define VARNEL_API_EXPORT __declspec(dllexport)
#else
#define VARNEL_API_EXPORT __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
#define VARNEL_EXTERN_C extern "C"
#else
#define VARNEL_EXTERN_C
#endif

/* Declares an exported plain (unmangled) entry point of libvarnel. */
#define VARNEL_API VARNEL_EXTERN_C VARNEL_API_EXPORT

/* Result codes: 0 is success, every failure is one of these. */
enum {
  A2L_OK = 0,
  A2L_E_INVALID_ARGUMENT = -301110, /* null out-pointer, value out of range, missing node */
  A2L_E_SOURCE = -301111,           /* source missing, empty, not regular or not read whole; output not made */
  A2L_E_PARSE = -301112,            /* the A2L text does not parse, or ends inside a block or a string */
  A2L_E_ABSENT = -301114,           /* optional item absent or not convertible */
  A2L_E_NO_MODULE = -301115,        /* no PROJECT with a MODULE where one is required */
  A2L_E_FORBIDDEN_VARIANT = -301116 /* selected variant combination is forbidden */
};

#ifdef __cplusplus

class IfcA2L_Base {
 public:
  virtual int32_t AddRef() = 0;                   // slot 0
  virtual int32_t Release() = 0;                  // slot 1
  virtual int32_t GetRefCount() = 0;              // slot 2
  virtual const char* GetInterfaceName() = 0;     // slot 3

 protected:
  ~IfcA2L_Base() {}
};

#endif /* __cplusplus */

#endif /* VARNEL_BASE_H */
