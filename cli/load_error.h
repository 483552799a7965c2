// Why an input did not load, in words and at a position.
//
// The library tells a result code and, in its log, the file and line where
// the reader stopped. The words come from the program itself: the source
// scanner (locator.h) reads the same text and names what is wrong there (the
// block still open and since which line, the unterminated string, the
// /include that cannot be read); a file without a MODULE is loaded once more
// without that requirement to say what it holds instead.
#ifndef VARNEL_CLI_LOAD_ERROR_H
#define VARNEL_CLI_LOAD_ERROR_H

#include <cstdint>
#include <string>

#include "input.h"

namespace varnel_cli {

struct LoadError {
  std::string file;   // the input, or the included file the fault lies in
  uint64_t line = 0;  // 0: no line to name
  std::string message;

  std::string Text() const;  // "file:line: message"
};

// Where the reader stopped, as the library's load log tells it.
struct ParsePosition {
  bool known = false;
  std::string file;
  uint64_t line = 0;  // 0: the text ended inside a construct
};
ParsePosition FindParsePosition(const Input& input);

// The description of a failed load of the input with that result.
LoadError DescribeLoadError(const Input& input, int32_t result);

// "file:line" or "file" as diagnostics name a position.
std::string Where(const std::string& file, uint64_t line);

}  // namespace varnel_cli

#endif
