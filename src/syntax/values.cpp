// Conversion of token texts into numbers, independent of the process locale.
#include <cstdio>
#include <cstring>

#include "syntax/node.h"
#include "syntax/root.h"
#include "syntax/values.h"
#include "io/alloc.h"

namespace {
inline int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Up to 10 decimal digits, not above limit. The empty text reads as 0.
bool ParseDecimal(const char* s, uint64_t limit, uint64_t* out) {
  uint64_t v = 0;
  int n = 0;
  for (; *s; ++s, ++n) {
    // Stopping at an eleventh digit keeps v at or below 9999999999, so the 64-bit sum cannot wrap
    // before it is compared with limit.
    if (*s < '0' || *s > '9' || n == 10) return false;
    v = v * 10 + uint64_t(*s - '0');
  }
  if (v > limit) return false;
  *out = v;
  return true;
}

// "0x" or "0X" and 1 to 8 hexadecimal digits, nothing else.
bool ParseHex(const char* s, uint32_t* out) {
  // s[1] is read only when s[0] is '0', so an empty text ends the test at its NUL.
  if (s[0] != '0' || (s[1] != 'x' && s[1] != 'X')) return false;
  s += 2;
  uint32_t v = 0;
  int n = 0;
  for (; *s; ++s, ++n) {
    int d = HexDigit(*s);
    if (d < 0 || n == 8) return false;
    v = (v << 4) | uint32_t(d);
  }
  // A bare "0x" has no digits and is refused.
  if (n == 0) return false;
  *out = v;
  return true;
}
}  // namespace

bool ParseUInt32(const char* s, uint32_t* value) {
  *value = 0;
  if (!s) return false;
  uint64_t v;
  if (ParseDecimal(s, 4294967295u, &v)) {
    *value = static_cast<uint32_t>(v);
    return true;
  }
  // "0x10" fails as decimal at the 'x' and reads here as 16; ParseHex writes only on success, so a
  // failure leaves the 0 set above.
  return ParseHex(s, value);
}

bool ParseInt32(const char* s, int32_t* value) {
  *value = 0;
  if (!s) return false;
  uint64_t v;
  if (s[0] == '-') {
    // The magnitude may be one larger than for positive numbers: "-2147483648" is negated in 64
    // bits, since 2147483648 does not fit an int32_t.
    if (ParseDecimal(s + 1, 2147483648u, &v)) {
      *value = static_cast<int32_t>(-static_cast<int64_t>(v));
      return true;
    }
  } else if (ParseDecimal(s[0] == '+' ? s + 1 : s, 2147483647u, &v)) {
    *value = static_cast<int32_t>(v);
    return true;
  }
  uint32_t u;
  // Hex takes no sign, so "-0x10" fails, while "0xFFFFFFFF" becomes -1.
  if (ParseHex(s, &u)) {
    *value = static_cast<int32_t>(u);
    return true;
  }
  return false;
}

bool ParseDouble(const char* s, char decimalSeparator, char foreignSeparator, double* value, bool* noSeparator) {
  // A text that does not convert leaves the target as it was.
  if (!s) return false;
  const char* sep = std::strpbrk(s, ",.");
  // Set before the conversion, so it is valid even when that fails.
  if (noSeparator) *noSeparator = sep == nullptr;
  const char* text = s;
  char local[128];
  char* heap = nullptr;
  // With '.' as decimal and ',' as foreign separator, "1,5" is converted from the copy "1.5";
  // other texts are read in place.
  if (sep && *sep == foreignSeparator) {
    size_t len = std::strlen(s);
    char* copy = local;
    if (len + 1 > sizeof local) {
      heap = static_cast<char*>(varnel_malloc(len + 1));
      if (!heap) return false;
      copy = heap;
    }
    std::memcpy(copy, s, len + 1);
    copy[sep - s] = decimalSeparator;
    text = copy;
  }
  double v = 0;
  const bool converted = std::sscanf(text, "%lf", &v) == 1;
  // Freed before the result is tested, so a failed conversion does not leak the copy.
  varnel_free(heap);
  if (!converted) return false;
  *value = v;
  return true;
}

bool ToA2LNodeBase::ReadUInt(uint32_t* value) const { return ParseUInt32(Text(), value); }

bool ToA2LNodeBase::ReadInt(int32_t* value) const { return ParseInt32(Text(), value); }

bool ToA2LNodeBase::ReadDouble(double* value, bool* noSeparator) const {
  ToA2LTTRoot* root = Root();
  // A node without a root has no separators to ask for, so '.' is taken as the decimal one.
  if (!root) return ParseDouble(Text(), '.', ',', value, noSeparator);
  return ParseDouble(Text(), root->GetDecimalSeparator(), root->GetForeignSeparator(), value, noSeparator);
}
