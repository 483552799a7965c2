// Number conversions of token texts.
#pragma once

#include <cstdint>

#include <cstddef>

// Decimal (at most 10 digits, empty text is 0) or 0x with 1 to 8 hex digits.
// The out value is 0 on failure.
[[nodiscard]] bool ParseUInt32(const char* text, uint32_t* value);
// Optional sign and decimal within the 32-bit range, or hex taken as signed.
[[nodiscard]] bool ParseInt32(const char* text, int32_t* value);
// "%lf" of the text, with the first ',' or '.' read as the decimal separator
// whatever the locale. noSeparator (may be null) tells whether there was none.
// A text with the foreign separator is converted from a copy on the caller's
// stack (or, when long, a temporary allocation), so that any number of
// threads may convert at once.
[[nodiscard]] bool ParseDouble(const char* text, char decimalSeparator, char foreignSeparator, double* value,
                               bool* noSeparator);
