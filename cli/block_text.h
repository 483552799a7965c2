// Reading around the tokens of a block in its text: blanks, comments, and
// where a block's "/end KEYWORD" ends.
#ifndef VARNEL_CLI_BLOCK_TEXT_H
#define VARNEL_CLI_BLOCK_TEXT_H

#include <cstddef>
#include <string_view>

namespace varnel_cli {

inline bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; }

// Whether only spaces and tabs stand before `at` on its line; *start is then
// the start of the line, else `at`.
bool StartsLine(std::string_view text, size_t at, size_t* start);

// Whether the rest of a line is blanks and comments that end on it.
bool OnlyComment(std::string_view rest);

// The end of "/end KEYWORD" when only blanks and comments stand between from
// (the end of a block's last item) and it; npos otherwise. endAt: where the
// "/end" starts.
size_t EndOfBlock(std::string_view text, size_t from, std::string_view keyword, size_t* endAt = nullptr);

}  // namespace varnel_cli

#endif
