/* Memory utility functions of libvarnelmem: heap blocks, value transfers of
 * 1, 2, 4 or 8 bytes at a byte offset, and a line print. No state. */
#include <varnel/varnelmem.h>

#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static int width_supported(uint64_t width) {
  return width == 1 || width == 2 || width == 4 || width == 8;
}

int32_t lmaAllocate(uint64_t size, void** out) {
  /* A null out-pointer would lose the block: refuse before allocating. */
  if (out == NULL) return LMA_E_NO_MEMORY;
  void* block = NULL;
  if (size <= (uint64_t)SIZE_MAX) block = malloc((size_t)size);
  *out = block;
  if (block == NULL) return LMA_E_NO_MEMORY;
  if (size != 0) memset(block, 0, (size_t)size);
  return LMA_OK;
}

int32_t lmaFree(void* block) {
  free(block);
  return LMA_OK;
}

int32_t lmaSet(void* block, uint64_t offset, uint64_t width, const void* value) {
  if (block == NULL) return LMA_E_NULL_BLOCK;
  if (!width_supported(width)) return LMA_E_WIDTH;
  if (value == NULL) return LMA_E_NULL_BLOCK;
  memcpy((unsigned char*)block + offset, value, (size_t)width);
  return LMA_OK;
}

int32_t lmaGet(void* block, uint64_t offset, uint64_t width, void* value) {
  if (block == NULL) return LMA_E_NULL_BLOCK;
  if (!width_supported(width)) return LMA_E_WIDTH;
  if (value == NULL) return LMA_E_NULL_BLOCK;
  memcpy(value, (const unsigned char*)block + offset, (size_t)width);
  return LMA_OK;
}

int32_t lmaPrint(const char* text) {
  if (text != NULL) fputs(text, stdout);
  fputc('\n', stdout);
  /* The host may mix this output with its own: hand it over at once. */
  fflush(stdout);
  return LMA_OK;
}
