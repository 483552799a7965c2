#include "syntax/writer.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "io/log_file.h"
#include "syntax/char_classes.h"

namespace {
// Texts may hold NUL bytes (from a hex escape), so they are taken with their
// length. Every escape below is at most five bytes long.

// Input bytes a long token is escaped in per step (at most five output bytes
// each, which leaves room in the stage for the separator and the quotes).
constexpr size_t kStep = 512;
// The room asked for a text has this much to spare: plain bytes are copied
// sixteen at a time, and the indent in two stores of sixteen blanks.
constexpr size_t kSlack = 32;

char* Put(char* p, const char* text, size_t len) {
  std::memcpy(p, text, len);
  return p + len;
}
char* PutEscape(char* p, const char* escape) {
  while (*escape) *p++ = *escape++;
  return p;
}

#if defined(__SSE2__)
// The bytes of v a text must look at, as bits: for a bare text the
// candidates of char_classes::FindTokenCandidate, for a quoted one the
// specials of FindQuotedSpecial.
template <bool kQuoted>
unsigned SpecialBits(__m128i v) {
  __m128i m;
  if (kQuoted) {
    m = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('"')), _mm_cmpeq_epi8(v, _mm_set1_epi8('\\'))),
                     _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('\r')), _mm_cmpeq_epi8(v, _mm_set1_epi8('\n'))),
                                  _mm_cmpeq_epi8(v, _mm_setzero_si128())));
  } else {
    const __m128i space = _mm_set1_epi8(0x20);
    m = _mm_or_si128(_mm_cmpeq_epi8(_mm_max_epu8(v, space), space),
                     _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('/')),
                                  _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('\\')),
                                               _mm_cmpeq_epi8(v, _mm_set1_epi8('"')))));
  }
  return static_cast<unsigned>(_mm_movemask_epi8(m));
}

// Sixteen bytes from p may be loaded when they lie in one memory page (a
// text is followed by at least its terminating NUL).
bool Loadable16(const char* p) { return (reinterpret_cast<uintptr_t>(p) & 4095) <= 4096 - 16; }
#endif

// Most tokens: a text of one to sixteen bytes that needs no escape, copied
// in one store (what lands past its end is in the slack). False when the
// text needs the general path.
template <bool kQuoted>
bool PutShort(char** out, const char* text, size_t len) {
#if defined(__SSE2__)
  if (len - 1 >= 16 || !Loadable16(text)) return false;
  __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text));
  if ((SpecialBits<kQuoted>(v) & ((2u << (len - 1)) - 1)) != 0) return false;
  if (!kQuoted && text[0] == '\xEF') return false;  // perhaps the start of a byte-order mark
  _mm_storeu_si128(reinterpret_cast<__m128i*>(*out), v);
  *out += len;
  return true;
#else
  (void)out;
  (void)text;
  (void)len;
  return false;
#endif
}

// Copies the bytes from p on that need no escape, up to stop, to *out and
// returns where it stopped: stop, or the first byte to look at (for a bare
// text a candidate of char_classes::FindTokenCandidate, for a quoted one a
// special of FindQuotedSpecial). Sixteen bytes at a time where SSE2 is there
// and the sixteen bytes lie in one memory page; what is copied past the end
// lands in the slack.
template <bool kQuoted>
const char* CopyPlain(char** out, const char* p, const char* stop) {
#if defined(__SSE2__)
  while (p < stop && Loadable16(p)) {
    __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    unsigned bits = SpecialBits<kQuoted>(v);
    size_t left = static_cast<size_t>(stop - p);
    if (left < 16) bits |= 1u << left;
    _mm_storeu_si128(reinterpret_cast<__m128i*>(*out), v);
    if (bits) {
      unsigned k = static_cast<unsigned>(__builtin_ctz(bits));
      *out += k;
      return p + k;
    }
    *out += 16;
    p += 16;
  }
#endif
  const char* c = kQuoted ? char_classes::FindQuotedSpecial(p, stop) : char_classes::FindTokenCandidate(p, stop);
  *out = Put(*out, p, static_cast<size_t>(c - p));
  return c;
}

// The bytes [*at, stop) of an unquoted token or block name that ends at end,
// escaped so that reading them back gives the same single token. A slash that
// would start a comment takes the byte after it along, so *at may end one
// past stop.
char* EscapeBare(char* out, const char** at, const char* stop, const char* end) {
  const char* p = *at;
  while (p < stop) {
    const char* c = CopyPlain<false>(&out, p, stop);
    if (c == stop) {
      p = stop;
      break;
    }
    p = c + 1;
    const char* escape;
    switch (*c) {
      case '\0': escape = "\\0x00"; break;
      case ' ': escape = "\\<sp>"; break;
      case '\t': escape = "\\t"; break;
      case '\n': escape = "\\n"; break;
      case '\r': escape = "\\r"; break;
      case '\v': escape = "\\v"; break;
      case '\f': escape = "\\f"; break;
      case '\\': escape = "\\\\"; break;
      case '"': escape = "\\\""; break;
      case '/':
        *out++ = '/';
        if (p < end && (*p == '*' || *p == '/')) {
          // Escape the second character so that no comment starts here.
          out = PutEscape(out, *p == '*' ? "\\*" : "\\/");
          ++p;
        }
        continue;
      default:  // the other control bytes stay as they are
        *out++ = *c;
        continue;
    }
    out = PutEscape(out, escape);
  }
  *at = p;
  return out;
}

// At the start of the output the bytes of a byte-order mark would be taken
// for one: a bare text that starts with them has its first byte escaped.
bool StartsWithMark(const char* text, size_t len) { return len >= 3 && std::memcmp(text, "\xEF\xBB\xBF", 3) == 0; }

char* PutBare(char* out, const char* text, size_t len) {
  const char* at = text;
  if (StartsWithMark(text, len)) {
    out = PutEscape(out, "\\0xEF");
    ++at;
  }
  return EscapeBare(out, &at, text + len, text + len);
}

// The bytes [p, stop) of a quoted string's contents: quotes, backslashes,
// line breaks and NUL bytes escaped (the reader would otherwise decode, drop
// or cut them).
char* EscapeQuoted(char* out, const char* p, const char* stop) {
  while (p < stop) {
    const char* c = CopyPlain<true>(&out, p, stop);
    if (c == stop) break;
    const char* escape = "\\0x00";
    switch (*c) {
      case '"': escape = "\\\""; break;
      case '\\': escape = "\\\\"; break;
      case '\n': escape = "\\n"; break;
      case '\r': escape = "\\r"; break;
      default: break;
    }
    out = PutEscape(out, escape);
    p = c + 1;
  }
  return out;
}
}  // namespace

ToA2L_XFormat_BaseClass::ToA2L_XFormat_BaseClass(ToLogFile* out) : out_(out) {}

void ToA2L_XFormat_BaseClass::SetScratch(const char* text, size_t len) {
  if (len + 1 > UINT32_MAX || !scratch_.Reserve(static_cast<uint32_t>(len + 1))) {
    out_->MarkWriteFailed();  // the identifier cannot be written as it should
    return;
  }
  std::memcpy(scratch_.Data(), text, len);
  scratch_.Data()[len] = 0;
  text_ = scratch_.Data();
  textLength_ = len;
}

void ToA2L_XFormat_BaseClass::MapIdentifier(ToA2LNodeBase* node) {
  if (node) {
    text_ = node->Text();
    textLength_ = node->TextLength();
  } else {
    text_ = "";
    textLength_ = 0;
  }
}

char* ToA2L_XFormat_BaseClass::Begin(size_t n) {
  char* p = out_->Room(n);
  staged_ = p == nullptr;
  return staged_ ? stage_ : p;
}

void ToA2L_XFormat_BaseClass::End(char* p) {
  if (staged_)
    out_->WriteRaw(stage_, static_cast<size_t>(p - stage_));
  else
    out_->Commit(p);
}

char* ToA2L_XFormat_BaseClass::PutIndent(char* p) const {
  size_t n = static_cast<size_t>(out_->Indent());
#if defined(__SSE2__)
  if (n <= 32) {
    const __m128i blanks = _mm_set1_epi8(' ');
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p), blanks);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p + 16), blanks);
    return p + n;
  }
#endif
  std::memset(p, ' ', n);
  return p + n;
}

char* ToA2L_XFormat_BaseClass::PutLineEnd(char* p) const {
  p[0] = lineEnd_[0];
  p[1] = lineEnd_[1];
  return p + lineEndLength_;
}

void ToA2L_XFormat_BaseClass::PutBytes(const char* text, size_t len) {
  char* p = Begin(len);
  End(Put(p, text, len));
}

void ToA2L_XFormat_BaseClass::PutSpaces(size_t n) {
  while (n) {
    size_t k = n < kStage ? n : kStage;
    char* p = Begin(k);
    std::memset(p, ' ', k);
    End(p + k);
    n -= k;
  }
}

void ToA2L_XFormat_BaseClass::LineEnd() {
  char* p = Begin(2);
  End(PutLineEnd(p));
}

// A token after a blank, or at the start of a line after the indent; the
// line ends after it when lineEnd.
void ToA2L_XFormat_BaseClass::WriteToken(const char* text, size_t len, bool quoted, bool lineEnd) {
  size_t lead = itemsOnLine_ != 0 ? 1 : static_cast<size_t>(out_->Indent());
  if (len > kStep || lead > kMaxLead) {
    if (itemsOnLine_ != 0)
      PutBytes(" ", 1);
    else
      PutSpaces(lead);
    WriteLongText(text, len, quoted);
    if (lineEnd) LineEnd();
  } else {
    char* p = Begin(lead + 5 * len + 4 + kSlack);
    if (itemsOnLine_ != 0)
      *p++ = ' ';
    else
      p = PutIndent(p);
    if (quoted) {
      *p++ = '"';
      if (!PutShort<true>(&p, text, len)) p = EscapeQuoted(p, text, text + len);
      *p++ = '"';
    } else if (!PutShort<false>(&p, text, len)) {
      p = PutBare(p, text, len);
    }
    End(lineEnd ? PutLineEnd(p) : p);
  }
  itemsOnLine_ = lineEnd ? 0 : itemsOnLine_ + 1;
}

// The text of a token of any length, in steps.
void ToA2L_XFormat_BaseClass::WriteLongText(const char* text, size_t len, bool quoted) {
  const char* at = text;
  const char* end = text + len;
  if (quoted) {
    PutBytes("\"", 1);
  } else if (StartsWithMark(text, len)) {
    PutBytes("\\0xEF", 5);
    ++at;
  }
  while (at < end) {
    const char* stop = static_cast<size_t>(end - at) > kStep ? at + kStep : end;
    char* p = Begin(5 * kStep + kSlack);
    if (quoted) {
      p = EscapeQuoted(p, at, stop);
      at = stop;
    } else {
      p = EscapeBare(p, &at, stop, end);
    }
    End(p);
  }
  if (quoted) PutBytes("\"", 1);
}

// "/begin NAME" or "/end NAME" after the indent: the name bare, or "" for
// the empty name (a bare nothing would make the next token the name); the
// line ends after it when lineEnd.
void ToA2L_XFormat_BaseClass::WriteBlockLine(const char* keyword, size_t keywordLength, const ToA2LNode* block,
                                             bool lineEnd) {
  size_t indent = static_cast<size_t>(out_->Indent());
  size_t len = block->TextLength();
  if (len > kStep || indent > kMaxLead - 8) {
    PutSpaces(indent);
    PutBytes(keyword, keywordLength);
    if (len == 0)
      PutBytes("\"\"", 2);
    else
      WriteLongText(block->Text(), len, false);
    if (lineEnd) LineEnd();
    return;
  }
  char* p = Put(PutIndent(Begin(indent + keywordLength + 5 * len + 2 + kSlack)), keyword, keywordLength);
  if (len == 0)
    p = Put(p, "\"\"", 2);
  else if (!PutShort<false>(&p, block->Text(), len))
    p = PutBare(p, block->Text(), len);
  End(lineEnd ? PutLineEnd(p) : p);
}

// Raw bytes.
void ToA2L_XFormat_BaseClass::WriteBlob(const ToA2LNodeBlob* blob) {
  // The blob follows the items before it on their line, after the indent; at
  // indent 0 a blank keeps it apart from the last token.
  if (itemsOnLine_ != 0 && out_->Indent() == 0) {
    char* p = Begin(1);
    *p++ = ' ';
    End(p);
  }
  PutSpaces(static_cast<size_t>(out_->Indent()));
  PutBytes("/begin ", 7);
  PutBytes(blob->Text(), blob->TextLength());
  out_->WriteRaw(blob->Data(), blob->Size());
  PutBytes("/end ", 5);
  PutBytes(blob->Text(), blob->TextLength());
  LineEnd();
}

void ToA2L_XFormat_BaseClass::WriteBlockContent(ToA2LNode* block) { WriteContent(this, block); }

ToA2L_XFormat_BaseClass::Place ToA2L_XFormat_BaseClass::Enter(ToA2LNode* block) {
  Place saved{container_, outer_, position_};
  container_ = block;
  outer_ = block->Parent();
  const char* lineEnd = out_->LineEnd();
  lineEndLength_ = std::strlen(lineEnd);
  lineEnd_[0] = lineEnd[0];
  lineEnd_[1] = lineEnd[1];
  return saved;
}

void ToA2L_XFormat_BaseClass::Leave(const Place& saved) {
  container_ = saved.container;
  outer_ = saved.outer;
  position_ = saved.position;
}

void ToA2L_XFormat_BaseClass::WriteIdentifier(bool lineEnd) {
  if (scratch_.Data()) {
    WriteToken(text_, textLength_, false, lineEnd);
  } else {
    out_->MarkWriteFailed();
    WriteToken("", 0, false, lineEnd);
  }
}

const ToA2LNode* ToA2L_XFormat_BaseClass::OpenBlock(const ToA2LNode* block) {
  if (itemsOnLine_ != 0) LineEnd();
  WriteBlockLine("/begin ", 7, block, block->LineBreakAfter());
  itemsOnLine_ = block->LineBreakAfter() ? 0 : 2;
  out_->ChangeIndent(2);
  const ToA2LNode* outer = outer_;
  outer_ = container_;
  container_ = block;
  return outer;
}

void ToA2L_XFormat_BaseClass::CloseBlock(const ToA2LNode* block, const ToA2LNode* outer) {
  container_ = outer_;
  outer_ = outer;
  out_->ChangeIndent(-2);
  if (itemsOnLine_ != 0) {
    LineEnd();
    itemsOnLine_ = 0;
  }
  WriteBlockLine("/end ", 5, block, true);
}

void ToA2L_XFormat_BaseClass::WriteBlobItem(const ToA2LNodeBlob* blob) {
  WriteBlob(blob);
  itemsOnLine_ = 0;
}

void WriteTreeListing(ToA2LNodeBase* node, ToLogFile* log) {
  switch (node->Kind()) {
    case e_LIdentifier:
    case e_LData:
      log->WriteIndentedLine(node->Text());
      break;
    case e_LLiteral:
      log->WriteIndented("\"");
      log->WriteText(node->Text());
      log->WriteLine("\"");
      break;
    case e_LBlob: {
      auto* blob = static_cast<ToA2LNodeBlob*>(node);
      log->WriteIndented("/begin ");
      log->WriteText(blob->Text());
      log->WriteBytes(blob->Data(), blob->Size());
      log->WriteText("/end ");
      log->WriteLine(blob->Text());
      break;
    }
    case e_LBlock: {
      ToA2LNode* b = node->AsBlock();
      bool isRoot = b->Parent() == nullptr;
      if (!isRoot) {
        log->WriteIndented("/begin ");
        log->WriteLine(b->Text());
      }
      for (ToA2LNodeBase* c : *b) {
        if (!isRoot) log->ChangeIndent(2);
        WriteTreeListing(c, log);
        if (!isRoot) log->ChangeIndent(-2);
      }
      if (!isRoot) {
        log->WriteIndented("/end ");
        log->WriteLine(b->Text());
      }
      break;
    }
    default:
      break;
  }
}

void DumpTree(ToA2LNodeBase* node, ToLogFile* log) {
  static const char* const kKindNames[] = {"e_LUnknown", "e_LLiteral", "e_LIdentifier",
                                           "e_LData",    "e_LBlock",   "e_LBlob"};
  log->WriteIndented(node->Text());
  log->WriteText("  Typ=");
  log->WriteText(kKindNames[node->Kind() <= e_LBlob ? node->Kind() : 0]);
  if (ToA2LNode* b = node->AsBlock()) {
    std::snprintf(log->lineBuffer, sizeof log->lineBuffer, "  pChilds=0x%p",
                  static_cast<const void*>(b->ChildRefs()));
    log->WriteText(log->lineBuffer);
    log->WriteLineEnd();
    if (b->ItemCount()) {
      log->ChangeIndent(2);
      for (ToA2LNodeBase* c : *b) DumpTree(c, log);
      log->ChangeIndent(-2);
    }
  } else {
    log->WriteLineEnd();
  }
}
