/*
 * Looks at the characters around a token without tokenizing the text: back to the start of its
 * line, along the rest of a line, or forward to a block's closing tag. The functions share no
 * state.
 */
#include "block_text.h"

namespace varnel_cli {

bool StartsLine(std::string_view text, size_t at, size_t* start) {
  size_t begin = at;
  while (begin > 0 && (text[begin - 1] == ' ' || text[begin - 1] == '\t')) --begin;
  // With "a\n  b" and at = 4, begin goes back to 2, just after the newline, so *start is 2.
  const bool starts = begin == 0 || text[begin - 1] == '\n';
  *start = starts ? begin : at;
  return starts;
}

bool OnlyComment(std::string_view rest) {
  for (size_t at = 0; at < rest.size();) {
    if (IsBlank(rest[at])) {
      ++at;
    } else if (rest.compare(at, 2, "//") == 0) {
      return true;
    } else if (rest.compare(at, 2, "/*") == 0) {
      const size_t close = rest.find("*/", at + 2);
      // An unclosed comment runs on into the next line, so this line cannot be taken alone.
      if (close == std::string_view::npos) return false;
      at = close + 2;
    } else {
      return false;
    }
  }
  return true;
}

size_t EndOfBlock(std::string_view text, size_t from, std::string_view keyword, size_t* endAt) {
  size_t at = from;
  for (;;) {
    while (at < text.size() && IsBlank(text[at])) ++at;
    if (text.compare(at, 2, "/*") == 0) {
      const size_t close = text.find("*/", at + 2);
      if (close == std::string_view::npos) return std::string_view::npos;
      at = close + 2;
    } else if (text.compare(at, 2, "//") == 0) {
      at = text.find('\n', at);
      if (at == std::string_view::npos) return at;
    } else {
      break;
    }
  }
  if (text.compare(at, 4, "/end") != 0) return std::string_view::npos;
  if (endAt) *endAt = at;
  at += 4;
  const size_t name = at;
  while (at < text.size() && IsBlank(text[at])) ++at;
  if (at == name || text.compare(at, keyword.size(), keyword) != 0) return std::string_view::npos;
  at += keyword.size();
  // The keyword must end here, so AXIS does not match AXIS_PTS; a slash may follow because a
  // comment can touch it.
  if (at < text.size() && !IsBlank(text[at]) && text[at] != '/') return std::string_view::npos;
  return at;
}

}  // namespace varnel_cli
