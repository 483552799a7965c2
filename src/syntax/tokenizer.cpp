#include "syntax/tokenizer.h"

#include <cstring>

#include "io/alloc.h"
#include "io/log_file.h"
#include "syntax/char_classes.h"

namespace {
using namespace char_classes;

int HexValue(int c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

struct NamedChar {
  const char* name;
  unsigned char code;
};
constexpr NamedChar kNamedChars[] = {{"sp", 0x20}, {"ae", 0xE4}, {"Ae", 0xC4}, {"oe", 0xF6}, {"Oe", 0xD6},
                                     {"ue", 0xFC}, {"Ue", 0xDC}, {"sz", 0xDF}, {"^0", 0xB0}};

}  // namespace

ToFileParser::ToFileParser(ToFileCaching* source) : source_(source) {}

ToFileParser::~ToFileParser() { varnel_free(buffer_); }

bool ToFileParser::Grow(size_t extra) {
  size_t need = length_ + extra;
  if (need > UINT32_MAX - 1) return false;  // a token's length is 32-bit
  size_t cap = capacity_ ? capacity_ : 256;
  while (cap < need) cap *= 2;
  char* p = static_cast<char*>(varnel_realloc(buffer_, cap));
  if (!p) return false;
  buffer_ = p;
  capacity_ = cap;
  return true;
}

bool ToFileParser::AppendRange(const char* p, size_t n) {
  if (n == 0) return true;
  if (length_ + n > capacity_ && !Grow(n)) return false;
  std::memcpy(buffer_ + length_, p, n);
  length_ += n;
  return true;
}

bool ToFileParser::Finish() {
  token_.text = buffer_ ? buffer_ : "";
  token_.length = static_cast<uint32_t>(length_);
  return true;
}

bool ToFileParser::NextToken() {
  lineFeedsSinceNode_ += terminatorLineFeed_;
  terminatorLineFeed_ = 0;
  for (;;) {
    // A run of whitespace is a run of empty tokens: skip it at once.
    for (;;) {
      ToFileCaching::Frame* f = source_->Top();
      const char* p = f->cur;
      const char* e = f->end;
      while (p < e) {
        uint8_t cls = TokenClass(*p);
        if (cls == kLineFeed)
          ++lineFeedsSinceNode_;
        else if (cls != kSpace)
          break;
        ++p;
      }
      f->cur = p;
      if (p < e || source_->Peek() < 0) break;
    }
    if (!ReadRawToken(true)) return false;
    if (token_.quoted || token_.length > 0) return true;
  }
}

bool ToFileParser::ReadRawToken(bool escapes) {
  // The line feed that ended the previous token follows that token's node.
  lineFeedsSinceNode_ += terminatorLineFeed_;
  terminatorLineFeed_ = 0;
  length_ = 0;
  token_.quoted = false;
  token_.end = SourcePosition();
  if (source_->Peek() < 0) {
    token_.start = SourcePosition();
    token_.text = "";
    token_.length = 0;
    return false;
  }
  ToFileCaching::Frame* f = source_->Top();
  token_.start.line = 1;
  token_.start.offset = f->baseOffset + (f->cur - f->base);
  token_.start.source = f->source;

  // Fast path: the whole token lies in the current block, without escapes.
  {
    const char* s = f->cur;
    const char* p = s;
    const char* e = f->end;
    for (;;) {
      p = FindTokenCandidate(p, e);
      if (p == e) break;
      uint8_t cls = TokenClass(*p);
      if (cls == kOrdinary || (cls == kBackslash && !escapes)) {
        ++p;
      } else if (cls == kSlash && p + 1 < e && p[1] != '*' && p[1] != '/') {
        ++p;
      } else {
        break;
      }
    }
    if (p < e) {
      uint8_t cls = TokenClass(*p);
      if (cls == kSpace || cls == kLineFeed) {
        terminatorLineFeed_ = cls == kLineFeed;
        token_.end = token_.start;
        token_.end.offset += p - s;
        f->cur = p + 1;
        token_.text = s;
        token_.length = static_cast<uint32_t>(p - s);
        return true;
      }
      if (cls == kQuote && p == s) {
        // Fast path of a quoted string: no escape, no line break, no doubled quote.
        const char* q = FindQuotedSpecial(p + 1, e);
        if (q < e && *q == '"' && q + 1 < e && q[1] != '"') {
          token_.quoted = true;
          token_.end = token_.start;
          token_.end.offset += q + 1 - s;
          f->cur = q + 1;
          token_.text = p + 1;
          token_.length = static_cast<uint32_t>(q - p - 1);
          return true;
        }
      }
    }
    if (!AppendRange(s, static_cast<size_t>(p - s))) return Fail("out of memory");
    f->cur = p;
  }

  // General path, one character at a time.
  for (;;) {
    int c = source_->Peek();
    if (c < 0) {
      if (length_ == 0) return false;
      token_.end = SourcePosition();
      return Finish();
    }
    switch (TokenClass(static_cast<char>(c))) {
      case kSlash: {
        token_.end = source_->Position();
        source_->Advance();
        if (SkipComment()) return Finish();  // a comment ends the token
        if (!Append('/')) return Fail("out of memory");
        break;
      }
      case kBackslash: {
        token_.end = source_->Position();
        source_->Advance();
        char decoded = '\\';
        if (escapes && !ReadEscape(&decoded)) return false;
        if (!Append(decoded)) return Fail("out of memory");
        break;
      }
      case kQuote:
        if (length_ > 0) {
          token_.end = source_->Position();
          return Finish();
        }
        source_->Advance();
        token_.quoted = true;
        return ReadQuoted(escapes);
      case kSpace:
      case kLineFeed:
        token_.end = source_->Position();
        source_->Advance();
        terminatorLineFeed_ = c == '\n';
        return Finish();
      default:
        token_.end = source_->Position();
        source_->Advance();
        if (!Append(static_cast<char>(c))) return Fail("out of memory");
        break;
    }
  }
}

// Called with the '/' consumed. True when a comment was skipped.
bool ToFileParser::SkipComment() {
  int c = source_->Peek();
  if (c == '*') {
    // Up to and including the next '*' (which may be the opening one, so
    // "/*/" is a whole comment), then a '/' closes it.
    for (;;) {
      for (;;) {
        ToFileCaching::Frame* f = source_->Top();
        const char* star = static_cast<const char*>(std::memchr(f->cur, '*', static_cast<size_t>(f->end - f->cur)));
        if (star) {
          f->cur = star + 1;
          break;
        }
        f->cur = f->end;
        if (source_->Peek() < 0) return false;  // unclosed: the rest of the input is gone
      }
      c = source_->Peek();
      if (c < 0) return false;
      if (c == '/') {
        source_->Advance();
        return true;
      }
    }
  }
  if (c == '/') {
    for (;;) {
      ToFileCaching::Frame* f = source_->Top();
      const char* p = f->cur;
      while (p < f->end && *p != '\n' && *p != '\r') ++p;
      if (p < f->end) {
        f->cur = p + 1;  // the line end belongs to the comment
        return true;
      }
      f->cur = p;
      if (source_->Peek() < 0) return true;
    }
  }
  return false;
}

// Called with the opening quote consumed.
bool ToFileParser::ReadQuoted(bool escapes) {
  for (;;) {
    // Copy runs of plain bytes at once.
    ToFileCaching::Frame* f = source_->Top();
    const char* p = FindQuotedSpecial(f->cur, f->end);
    if (p > f->cur) {
      if (!AppendRange(f->cur, static_cast<size_t>(p - f->cur))) return Fail("out of memory");
      f->cur = p;
    }
    int c = source_->Peek();
    if (c < 0) return Fail("end of input inside a quoted string");
    // A text never holds a NUL: a host would read it shorter than it is.
    if (c == 0) return Fail("NUL byte inside a quoted string");
    source_->Advance();
    if (c == '\r' || c == '\n') continue;  // strings carry no line breaks
    if (c == '"') {
      if (source_->Peek() == '"') {
        source_->Advance();
        if (!Append('"')) return Fail("out of memory");
        continue;
      }
      token_.end = source_->Position();
      return Finish();
    }
    char decoded = static_cast<char>(c);
    if (c == '\\' && escapes && !ReadEscape(&decoded)) return false;
    if (!Append(decoded)) return Fail("out of memory");
  }
}

// Called with the backslash consumed. An escape that yields NUL fails: a
// text never holds one.
bool ToFileParser::ReadEscape(char* out) {
  if (!DecodeEscape(out)) return false;
  return *out != 0 || Fail("escape yields a NUL byte");
}

bool ToFileParser::DecodeEscape(char* out) {
  int c = source_->Peek();
  if (c < 0) {
    *out = '\\';
    return true;
  }
  source_->Advance();
  switch (c) {
    case 'b': *out = '\b'; return true;
    case 'f': *out = '\f'; return true;
    case 'n': *out = '\n'; return true;
    case 'r': *out = '\r'; return true;
    case 't': *out = '\t'; return true;
    case 'v': *out = '\v'; return true;
    case 'u':
      // A note for the log, never for the host's standard output.
      if (notes_) notes_->WriteLine("ESCAPE u sequence ignored. Reserved for Unicode extensions.");
      *out = 'u';
      return true;
    case '0': {
      int x = source_->Peek();
      if (x != 'x' && x != 'X') {
        *out = '0';
        return true;
      }
      source_->Advance();
      int value = 0;
      for (int i = 0; i < 2; ++i) {
        int d = HexValue(source_->Peek());
        if (d < 0) return Fail("malformed hexadecimal escape");
        source_->Advance();
        value = value * 16 + d;
      }
      *out = static_cast<char>(value);
      return true;
    }
    case '<': {
      char name[8];
      size_t n = 0;
      bool tooLong = false;
      for (;;) {
        int ch = source_->Peek();
        if (ch < 0) return Fail("unterminated named escape");
        source_->Advance();
        if (ch == '>') break;
        if (n < sizeof name - 1)
          name[n++] = static_cast<char>(ch);
        else
          tooLong = true;
      }
      name[n] = 0;
      if (!tooLong)
        for (const NamedChar& nc : kNamedChars)
          if (std::strcmp(nc.name, name) == 0) {
            *out = static_cast<char>(nc.code);
            return true;
          }
      return Fail("unknown named escape");
    }
    default:
      *out = static_cast<char>(c);
      return true;
  }
}
