/* varnelmem: heap blocks and value transfers for hosts that cannot handle
 * native memory themselves.
 *
 * Five plain functions, independent of libvarnel. Every function returns a
 * signed 32-bit status, 0 on success. Values are copied bit for bit in the
 * machine's byte order; offsets are not checked against the block's size.
 * Usable from C (C99) and C++. */
#ifndef VARNEL_VARNELMEM_H
#define VARNEL_VARNELMEM_H

#include <stdint.h>

#if defined(_WIN32)
#define VARNELMEM_API __declspec(dllexport)
#else
#define VARNELMEM_API __attribute__((visibility("default")))
#endif

/* Status codes of the memory functions. */
#define LMA_OK 0
#define LMA_E_NO_MEMORY (-1)   /* the heap refused the request */
#define LMA_E_WIDTH (-2)       /* width is not 1, 2, 4 or 8 */
#define LMA_E_NULL_BLOCK (-3)  /* null block pointer (or null value pointer) */

#ifdef __cplusplus
extern "C" {
#endif

/* Obtains `size` zero-filled bytes; `*out` receives the block (null when the
 * heap refused, or when out itself is null nothing is allocated). */
VARNELMEM_API int32_t lmaAllocate(uint64_t size, void** out);

/* Returns a block obtained from lmaAllocate to the heap; null is ignored. */
VARNELMEM_API int32_t lmaFree(void* block);

/* Copies `width` (1, 2, 4 or 8) bytes from *value to block + offset. */
VARNELMEM_API int32_t lmaSet(void* block, uint64_t offset, uint64_t width, const void* value);

/* Copies `width` (1, 2, 4 or 8) bytes from block + offset to *value. */
VARNELMEM_API int32_t lmaGet(void* block, uint64_t offset, uint64_t width, void* value);

/* Writes `text` and a line break to standard output (null prints an empty line). */
VARNELMEM_API int32_t lmaPrint(const char* text);

#ifdef __cplusplus
}
#endif

#endif /* VARNEL_VARNELMEM_H */
