// Generic token reader over the source manager's character stream:
// whitespace, /* block */ and // line comments, quoted strings and backslash
// escapes. It knows nothing of A2L.
#pragma once

#include <cstddef>
#include <cstdint>

#include "io/source_manager.h"

class ToLogFile;

class ToFileParser {
 public:
  explicit ToFileParser(ToFileCaching* source);
  virtual ~ToFileParser();
  ToFileParser(const ToFileParser&) = delete;
  ToFileParser& operator=(const ToFileParser&) = delete;

  // Next non-empty or quoted token, escapes decoded; false at the end of the
  // input or on a lexical error (both end the token stream).
  bool NextToken();
  // One raw token, possibly empty. Escapes are left alone when escapes is
  // false (include file names keep their backslashes).
  bool ReadRawToken(bool escapes);

  struct Token {
    const char* text = "";  // valid until the next read
    uint32_t length = 0;
    bool quoted = false;
    SourcePosition start;  // first character
    SourcePosition end;    // the character that ended the token
  };
  const Token& CurrentToken() const { return token_; }
  // Where notes about the text go (the reserved backslash-u escape); null: nowhere.
  void SetNoteLog(ToLogFile* log) { notes_ = log; }
  // Why the token stream ended early, or null.
  const char* LexicalError() const { return lexicalError_; }
  bool DescribePosition(const SourcePosition& pos, std::string* fileName, int64_t* line) const {
    return source_->DescribePosition(pos, fileName, line);
  }

 protected:
  ToFileCaching* source_;
  Token token_;
  // Line feeds that ended tokens since the last node was created.
  uint64_t lineFeedsSinceNode_ = 0;
  // 1 when the current token was ended by a line feed; counted once the
  // token's node exists.
  uint64_t terminatorLineFeed_ = 0;
  const char* lexicalError_ = nullptr;
  ToLogFile* notes_ = nullptr;

 private:
  bool Append(char c) { return length_ < capacity_ ? (buffer_[length_++] = c, true) : Grow(1) && Append(c); }
  bool AppendRange(const char* p, size_t n);
  bool Grow(size_t extra);
  bool Finish();  // points the token at the buffer
  bool SkipComment();
  bool ReadQuoted(bool escapes);
  bool ReadEscape(char* out);
  bool DecodeEscape(char* out);
  bool Fail(const char* why) {
    lexicalError_ = why;
    return false;
  }

  char* buffer_ = nullptr;
  size_t length_ = 0;
  size_t capacity_ = 0;
};
