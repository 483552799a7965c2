// Host-side tests of libvarnelmem: allocation, value transfers per width, print.
#include <varnel/varnelmem.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace {

constexpr size_t kBlockSize = 32;
constexpr unsigned char kFill = 0xA5;

// A heap block from lmaAllocate, filled with a marker so writes outside the
// value show up.
struct Block {
  void* p = nullptr;
  Block() {
    EXPECT_EQ(lmaAllocate(kBlockSize, &p), 0);
    if (p) std::memset(p, kFill, kBlockSize);
  }
  ~Block() { lmaFree(p); }
  const unsigned char* bytes() const { return static_cast<const unsigned char*>(p); }
};

TEST(VarnelMem, AllocateZeroFillsAndFreeAcceptsNull) {
  for (uint64_t size : {uint64_t{1}, uint64_t{7}, uint64_t{4096}, uint64_t{1} << 20}) {
    SCOPED_TRACE(size);
    // Allocate twice so a recycled, dirtied block would be caught.
    for (int round = 0; round < 2; ++round) {
      void* p = reinterpret_cast<void*>(uintptr_t{1});
      ASSERT_EQ(lmaAllocate(size, &p), 0);
      ASSERT_NE(p, nullptr);
      const auto* b = static_cast<const unsigned char*>(p);
      std::vector<unsigned char> zeros(size, 0);
      EXPECT_EQ(std::memcmp(b, zeros.data(), size), 0);
      std::memset(p, 0xFF, size);
      EXPECT_EQ(lmaFree(p), 0);
    }
  }
  EXPECT_EQ(lmaFree(nullptr), 0);
}

TEST(VarnelMem, AllocateZeroBytesIsConsistent) {
  void* p = reinterpret_cast<void*>(uintptr_t{1});
  int32_t rc = lmaAllocate(0, &p);
  if (rc == 0) {
    EXPECT_NE(p, nullptr);
  } else {
    EXPECT_EQ(rc, -1);
    EXPECT_EQ(p, nullptr);
  }
  lmaFree(p);
}

// Under the sanitizers the test presets let impossible allocations return
// null (ASAN_OPTIONS=allocator_may_return_null=1), as they do without them.
TEST(VarnelMem, AllocateRefusedYieldsNullAndMinusOne) {
  void* p = reinterpret_cast<void*>(uintptr_t{1});
  EXPECT_EQ(lmaAllocate(std::numeric_limits<uint64_t>::max() - 64, &p), -1);
  EXPECT_EQ(p, nullptr);
}

TEST(VarnelMem, AllocateWithNullOutAllocatesNothing) {
  EXPECT_EQ(lmaAllocate(16, nullptr), -1);
}

TEST(VarnelMem, SetGetRoundTripPerWidth) {
  struct Case {
    uint64_t width;
    uint64_t offset;
  };
  const Case cases[] = {{1, 0}, {1, 31}, {2, 3}, {2, 30}, {4, 5}, {4, 28}, {8, 1}, {8, 24}};
  const uint64_t pattern = 0x8877665544332211ull;  // distinct bytes, high bit set in the top one
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "width " << c.width << " offset " << c.offset);
    Block blk;
    ASSERT_NE(blk.p, nullptr);
    unsigned char src[8];
    std::memcpy(src, &pattern, sizeof src);
    ASSERT_EQ(lmaSet(blk.p, c.offset, c.width, src), 0);
    // Native byte order, bit for bit; every other byte untouched.
    for (size_t i = 0; i < kBlockSize; ++i) {
      bool inside = i >= c.offset && i < c.offset + c.width;
      EXPECT_EQ(blk.bytes()[i], inside ? src[i - c.offset] : kFill) << "byte " << i;
    }
    unsigned char dst[8];
    std::memset(dst, 0x5A, sizeof dst);
    ASSERT_EQ(lmaGet(blk.p, c.offset, c.width, dst), 0);
    for (size_t i = 0; i < sizeof dst; ++i)
      EXPECT_EQ(dst[i], i < c.width ? src[i] : 0x5A) << "dest byte " << i;
  }
}

TEST(VarnelMem, TypedValuesKeepTheirBits) {
  Block blk;
  ASSERT_NE(blk.p, nullptr);
  // Width 4 with a sign bit: no sign extension, the following bytes stay as they were.
  int32_t i32 = -2;
  ASSERT_EQ(lmaSet(blk.p, 4, 4, &i32), 0);
  int64_t wide = 0;
  ASSERT_EQ(lmaGet(blk.p, 4, 4, &wide), 0);
  EXPECT_EQ(wide, int64_t{0xFFFFFFFE});
  for (size_t i = 8; i < 12; ++i) EXPECT_EQ(blk.bytes()[i], kFill);

  // Width 8 carries doubles unchanged, NaN payloads and negative zero included.
  const uint64_t bit_patterns[] = {0x7FF8000000000001ull, 0xFFF0000000000001ull,
                                   0x8000000000000000ull, 0x400921FB54442D18ull};
  for (uint64_t bits : bit_patterns) {
    SCOPED_TRACE(testing::Message() << std::hex << bits);
    double d;
    std::memcpy(&d, &bits, sizeof d);
    ASSERT_EQ(lmaSet(blk.p, 16, 8, &d), 0);
    double back = 1.0;
    ASSERT_EQ(lmaGet(blk.p, 16, 8, &back), 0);
    uint64_t back_bits;
    std::memcpy(&back_bits, &back, sizeof back_bits);
    EXPECT_EQ(back_bits, bits);
  }
}

TEST(VarnelMem, RejectedTransfersCopyNothing) {
  struct Case {
    bool null_block;
    uint64_t width;
    int32_t expected;
  };
  const Case cases[] = {
      {false, 0, -2}, {false, 3, -2}, {false, 5, -2}, {false, 16, -2},
      {false, std::numeric_limits<uint64_t>::max(), -2},
      {true, 4, -3},
      {true, 3, -3},  // the null block is reported before the width
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "null " << c.null_block << " width " << c.width);
    Block blk;
    ASSERT_NE(blk.p, nullptr);
    void* target = c.null_block ? nullptr : blk.p;
    uint64_t value = 0x0102030405060708ull;
    EXPECT_EQ(lmaSet(target, 0, c.width, &value), c.expected);
    for (size_t i = 0; i < kBlockSize; ++i) ASSERT_EQ(blk.bytes()[i], kFill) << "byte " << i;
    uint64_t dest = 0xDEADBEEFDEADBEEFull;
    EXPECT_EQ(lmaGet(target, 0, c.width, &dest), c.expected);
    EXPECT_EQ(dest, 0xDEADBEEFDEADBEEFull);
  }
}

TEST(VarnelMem, NullValuePointerIsRejected) {
  Block blk;
  ASSERT_NE(blk.p, nullptr);
  EXPECT_EQ(lmaSet(blk.p, 0, 4, nullptr), -3);
  EXPECT_EQ(lmaGet(blk.p, 0, 4, nullptr), -3);
  for (size_t i = 0; i < kBlockSize; ++i) ASSERT_EQ(blk.bytes()[i], kFill);
}

TEST(VarnelMem, PrintWritesTextAndLineBreak) {
  struct Case {
    const char* text;
    const char* expected;
  };
  const Case cases[] = {{"hello varnel", "hello varnel\n"}, {"", "\n"}, {nullptr, "\n"},
                        {"two\nlines", "two\nlines\n"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text ? c.text : "(null)");
    testing::internal::CaptureStdout();
    int32_t rc = lmaPrint(c.text);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(out, c.expected);
  }
}

}  // namespace
