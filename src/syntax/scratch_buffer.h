// A reusable, growable character buffer for short-lived text.
#pragma once

#include <cstdint>

#include "io/alloc.h"

class ScratchBuffer {
 public:
  explicit ScratchBuffer(uint32_t step) : step_(step) {
    data_ = static_cast<char*>(varnel_malloc(step));
    capacity_ = data_ ? step : 0;
    if (data_) data_[0] = 0;
  }
  ~ScratchBuffer() { varnel_free(data_); }
  ScratchBuffer(const ScratchBuffer&) = delete;
  ScratchBuffer& operator=(const ScratchBuffer&) = delete;

  // Guarantees room for n bytes; the content is not kept across a growth.
  [[nodiscard]] bool Reserve(uint32_t n) {
    if (capacity_ >= n) return true;
    if (step_ == 0) return false;
    uint64_t size = uint64_t(step_) * (n / step_ + 1);
    if (size > UINT32_MAX) return false;
    char* p = static_cast<char*>(varnel_malloc(size));
    if (!p) return false;
    varnel_free(data_);
    data_ = p;
    capacity_ = static_cast<uint32_t>(size);
    return true;
  }
  char* Data() { return data_; }
  uint32_t Capacity() const { return capacity_; }

 private:
  char* data_ = nullptr;
  uint32_t capacity_ = 0;
  uint32_t step_;
};
