// The text services of one tree: a printf-style message buffer that grows as
// needed, and the decimal and foreign separators of the locale the tree was
// built under.
#pragma once

#include <cstdarg>
#include <cstddef>

class TextFormat {
 public:
  TextFormat();
  ~TextFormat();
  TextFormat(const TextFormat&) = delete;
  TextFormat& operator=(const TextFormat&) = delete;

  // The formatted text, valid until the next call; "" when no buffer can be had.
  [[nodiscard]] const char* Format(const char* format, va_list args);

  // The separator the runtime's "%lf" takes, and the other one of '.' and ','.
  char DecimalSeparator() const { return decimalSeparator_; }
  char ForeignSeparator() const { return foreignSeparator_; }

 private:
  char* message_ = nullptr;
  size_t messageSize_ = 0;
  char decimalSeparator_ = '.';
  char foreignSeparator_ = ',';
};
