/* The variables elf_variables_test looks up, compiled at test time for each
   target. The sizes and offsets the compiler chose are kept in variables of
   their own (layout_*), so that the test reads them from the same file. */
#include <stddef.h>
#include <stdint.h>

#define KEEP __attribute__((used))

typedef uint16_t u16_t;
typedef u16_t speed_t;
typedef const volatile speed_t cv_speed_t;

enum Mode { MODE_OFF, MODE_ON = 5, MODE_MAX = 200 };
enum Offset { OFFSET_LOW = -3, OFFSET_HIGH = 3 };

struct Inner {
  uint8_t flag;
  int32_t value;
  float gain;
};

struct Outer {
  uint8_t id;
  struct Inner inner;
  struct Inner list[3];
  double ratio;
  int16_t grid[2][3];
  union {
    uint32_t word;
    uint8_t bytes[4];
  };
};

struct Bits {
  unsigned a : 3;
  unsigned b : 5;
  unsigned c : 12;
  uint8_t d;
  signed e : 4;
  uint8_t f : 2;
};

uint32_t g_u32 = 1;
int8_t g_s8 = -1;
float g_float = 1.5f;
double g_double = 2.5;
_Bool g_flag = 1;
enum Mode g_mode = MODE_ON;
enum Offset g_offset = OFFSET_LOW;
cv_speed_t g_speed = 7;
uint16_t* g_ptr;
struct Outer g_outer = {1};
struct Outer g_outers[2] = {{1}};
int32_t g_matrix[3][4] = {{1}};
uint8_t g_table[300] = {1};
static uint32_t s_counter KEEP = 3;
extern int32_t g_declared;
int32_t g_declared = 4;

/* One field set to all ones each, the rest zero: the storage unit then holds
   the field's mask. */
struct Bits g_bits_a = {.a = 7};
struct Bits g_bits_b = {.b = 31};
struct Bits g_bits_c = {.c = 4095};
struct Bits g_bits_e = {.e = -1};
struct Bits g_bits_f = {.f = 3};

const uint32_t layout_outer_size KEEP = sizeof(struct Outer);
const uint32_t layout_outer_inner KEEP = offsetof(struct Outer, inner);
const uint32_t layout_outer_list KEEP = offsetof(struct Outer, list);
const uint32_t layout_outer_ratio KEEP = offsetof(struct Outer, ratio);
const uint32_t layout_outer_grid KEEP = offsetof(struct Outer, grid);
const uint32_t layout_outer_word KEEP = offsetof(struct Outer, word);
const uint32_t layout_inner_size KEEP = sizeof(struct Inner);
const uint32_t layout_inner_value KEEP = offsetof(struct Inner, value);
const uint32_t layout_inner_gain KEEP = offsetof(struct Inner, gain);
const uint32_t layout_mode_size KEEP = sizeof(enum Mode);
const uint32_t layout_pointer_size KEEP = sizeof(void*);
const uint32_t layout_bits_size KEEP = sizeof(struct Bits);

uint32_t* counter(void) { return &s_counter; }
