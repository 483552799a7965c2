// The byte classes of A2L text and the scans over them that the tokenizer
// and the tree builder's fast path share.
#pragma once

#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace char_classes {

enum CharClass : uint8_t { kOrdinary = 0, kSpace, kLineFeed, kSlash, kBackslash, kQuote };

struct ClassTable {
  uint8_t token[256];   // classes inside an unquoted token
  uint8_t quoted[256];  // 1 for the bytes a quoted string must look at
  constexpr ClassTable() : token(), quoted() {
    const int spaces[] = {0, ' ', '\t', '\r', '\v', '\f'};  // NUL counts as whitespace
    for (int c : spaces) token[c] = kSpace;
    token[int('\n')] = kLineFeed;
    token[int('/')] = kSlash;
    token[int('\\')] = kBackslash;
    token[int('"')] = kQuote;
    const int special[] = {'"', '\\', '\r', '\n', 0};
    for (int c : special) quoted[c] = 1;
  }
};
inline constexpr ClassTable kClasses;

inline uint8_t TokenClass(char c) { return kClasses.token[static_cast<unsigned char>(c)]; }

// First byte in [p, e) that may end an unquoted token: a byte up to 0x20, '/',
// '\\' or '"' (a candidate; the caller checks its class). Sixteen bytes at a
// time where SSE2 is there.
inline const char* FindTokenCandidate(const char* p, const char* e) {
#if defined(__SSE2__)
  const __m128i space = _mm_set1_epi8(0x20), slash = _mm_set1_epi8('/'), backslash = _mm_set1_epi8('\\'),
                quote = _mm_set1_epi8('"');
  while (e - p >= 16) {
    __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    __m128i low = _mm_cmpeq_epi8(_mm_max_epu8(v, space), space);
    __m128i sym = _mm_or_si128(_mm_cmpeq_epi8(v, slash), _mm_or_si128(_mm_cmpeq_epi8(v, backslash), _mm_cmpeq_epi8(v, quote)));
    unsigned bits = static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(low, sym)));
    if (bits) return p + __builtin_ctz(bits);
    p += 16;
  }
#endif
  while (p < e && static_cast<unsigned char>(*p) > 0x20 && kClasses.token[static_cast<unsigned char>(*p)] == kOrdinary)
    ++p;
  return p;
}

// First byte in [p, e) that a quoted string must look at: '"', '\\', CR, LF, NUL.
inline const char* FindQuotedSpecial(const char* p, const char* e) {
#if defined(__SSE2__)
  const __m128i quote = _mm_set1_epi8('"'), backslash = _mm_set1_epi8('\\'), cr = _mm_set1_epi8('\r'),
                lf = _mm_set1_epi8('\n'), nul = _mm_setzero_si128();
  while (e - p >= 16) {
    __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    __m128i m = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, quote), _mm_cmpeq_epi8(v, backslash)),
                             _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, cr), _mm_cmpeq_epi8(v, lf)),
                                          _mm_cmpeq_epi8(v, nul)));
    unsigned bits = static_cast<unsigned>(_mm_movemask_epi8(m));
    if (bits) return p + __builtin_ctz(bits);
    p += 16;
  }
#endif
  while (p < e && !kClasses.quoted[static_cast<unsigned char>(*p)]) ++p;
  return p;
}

}  // namespace char_classes
