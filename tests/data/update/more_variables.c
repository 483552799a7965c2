/* Variables update_test needs beside those of tests/elf/variables.c, with
   which it is compiled: 64-bit integers, arrays of 16-bit elements and a
   static struct. */
#include <stdint.h>

uint64_t g_odometer = 1;
int64_t g_delta = 1;
uint16_t g_curve[8] = {1};
uint16_t g_axis[6] = {1};

/* Members at offsets 0 and 2 on every target. */
static struct {
  uint16_t volt;
  int16_t temp;
} s_cell __attribute__((used)) = {1, 2};
