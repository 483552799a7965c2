/*
 * Formats messages into one reused heap buffer and detects the decimal separator once, at
 * construction, so a later locale change goes unnoticed.
 */
#include "syntax/text_format.h"

#include <cstdio>

#include "io/alloc.h"

namespace {
// Whether the runtime's "%lf" takes ',' as the decimal separator in the
// current locale.
bool CommaIsDecimalSeparator() {
  double v = 0;
  // Where '.' is the separator, scanning stops at the comma and yields 3, which the range test
  // rejects.
  return std::sscanf("3,14", "%lf", &v) == 1 && v > 3.1 && v < 3.2;
}

constexpr size_t kMessageStep = 256;
}  // namespace

TextFormat::TextFormat() {
  message_ = static_cast<char*>(varnel_malloc(kMessageStep));
  if (message_) messageSize_ = kMessageStep;
  if (CommaIsDecimalSeparator()) {
    decimalSeparator_ = ',';
    foreignSeparator_ = '.';
  }
}

TextFormat::~TextFormat() { varnel_free(message_); }

const char* TextFormat::Format(const char* format, va_list args) {
  if (!message_) return "";
  for (;;) {
    va_list copy;
    // vsnprintf uses up its va_list, so each attempt needs a fresh copy.
    va_copy(copy, args);
    int n = std::vsnprintf(message_, messageSize_, format, copy);
    va_end(copy);
    if (n < 0) return "";
    // n excludes the terminator: 256 characters don't fit 256 bytes and grow the buffer to 512.
    if (static_cast<size_t>(n) < messageSize_) return message_;
    size_t size = messageSize_;
    while (size <= static_cast<size_t>(n)) size += kMessageStep;
    char* bigger = static_cast<char*>(varnel_malloc(size));
    if (!bigger) return "";
    varnel_free(message_);
    message_ = bigger;
    messageSize_ = size;
  }
}
