// Numbers as A2L files write them, read from a token's text without the
// locale: decimal, floating point, or hex after 0x; and written back in the
// form an old token had.
#ifndef VARNEL_CLI_A2L_NUMBERS_H
#define VARNEL_CLI_A2L_NUMBERS_H

#include <charconv>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace varnel_cli {

inline bool IsHex(std::string_view s) { return s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X'); }

// A whole token read as an unsigned number: decimal, or hex after 0x. (Not
// base 0: A2L has no octal, and "010" is ten.)
[[nodiscard]] inline std::optional<uint64_t> Unsigned(std::string_view s) {
  const int base = IsHex(s) ? 16 : 10;
  if (base == 16) s.remove_prefix(2);
  uint64_t value = 0;
  const auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), value, base);
  if (error != std::errc() || end != s.data() + s.size() || s.empty()) return {};
  return value;
}

// A whole token read as a number: decimal, floating point, or hex after 0x,
// each with a sign. Without the locale: one with a decimal comma would stop
// at the point of "1.5".
[[nodiscard]] inline std::optional<double> Number(const char* text) {
  if (!text) return {};
  std::string_view s(text);
  if (!s.empty() && s[0] == '+') s.remove_prefix(1);
  const bool negative = !s.empty() && s[0] == '-';
  if (IsHex(negative ? s.substr(1) : s)) {
    const std::optional<uint64_t> magnitude = Unsigned(negative ? s.substr(1) : s);
    if (!magnitude) return {};
    return negative ? -static_cast<double>(*magnitude) : static_cast<double>(*magnitude);
  }
  double value = 0;
  const auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), value);
  if (error != std::errc() || end != s.data() + s.size() || s.empty() || !std::isfinite(value)) return {};
  return value;
}

// A new value written the way an unsigned number was: hex with the same 0x
// or 0X, the same case of its letters (upper when it has none) and at least
// as many digits, zeros in front; decimal with at least as many digits when
// the old one had zeros in front. Nothing when old is no such number.
[[nodiscard]] inline std::optional<std::string> WrittenLike(std::string_view old, uint64_t value) {
  if (!Unsigned(old)) return {};
  const bool hex = IsHex(old);
  const std::string_view digits = hex ? old.substr(2) : old;
  char text[24];
  const auto written = std::to_chars(text, text + sizeof text, value, hex ? 16 : 10);
  std::string number(text, written.ptr);
  const bool lower = digits.find_first_of("abcdef") != std::string_view::npos;
  if (hex && !lower)
    for (char& c : number)
      if (c >= 'a' && c <= 'f') c = static_cast<char>(c - 'a' + 'A');
  const bool padded = hex || (digits.size() > 1 && digits[0] == '0');
  if (padded && number.size() < digits.size()) number.insert(0, digits.size() - number.size(), '0');
  return std::string(old.substr(0, hex ? 2 : 0)) + number;
}

}  // namespace varnel_cli

#endif
