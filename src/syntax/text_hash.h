// The hash of a node text that the name tables share: a few multiplications
// for a name of any length, reading at most 16 bytes at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

// Multiplies two 64-bit numbers and folds the 128-bit product into 64 bits.
inline uint64_t FoldedProduct(uint64_t a, uint64_t b) {
  const unsigned __int128 r = static_cast<unsigned __int128>(a) * b;
  return static_cast<uint64_t>(r) ^ static_cast<uint64_t>(r >> 64);
}

// A 64-bit hash of length bytes at p, with a seed.
inline uint64_t HashText(const char* p, size_t length, uint64_t seed) {
  constexpr uint64_t k0 = 0xa0761d6478bd642full, k1 = 0xe7037ed1a0b428dbull, k2 = 0x8ebc6af09c88c6e3ull;
  auto read8 = [](const char* q) {
    uint64_t v;
    std::memcpy(&v, q, 8);
    return v;
  };
  auto read4 = [](const char* q) {
    uint32_t v;
    std::memcpy(&v, q, 4);
    return uint64_t(v);
  };
  uint64_t a, b;
  seed ^= k0;
  if (length <= 16) {
    if (length >= 4) {
      // Two overlapping pairs of 4-byte reads cover 4 to 16 bytes.
      const size_t mid = (length >> 3) << 2;
      a = (read4(p) << 32) | read4(p + mid);
      b = (read4(p + length - 4) << 32) | read4(p + length - 4 - mid);
    } else if (length > 0) {
      a = (uint64_t(static_cast<unsigned char>(p[0])) << 16) |
          (uint64_t(static_cast<unsigned char>(p[length >> 1])) << 8) | static_cast<unsigned char>(p[length - 1]);
      b = 0;
    } else {
      a = b = 0;
    }
  } else {
    size_t rest = length;
    for (; rest > 16; rest -= 16, p += 16) seed = FoldedProduct(read8(p) ^ k1, read8(p + 8) ^ seed);
    a = read8(p + rest - 16);
    b = read8(p + rest - 8);
  }
  return FoldedProduct(k1 ^ length, FoldedProduct(a ^ k1, b ^ seed) ^ k2);
}
