#include "syntax/writer.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "io/log_file.h"

namespace {
// Text of an unquoted token or block name, escaped so that reading it back
// gives the same single token. Texts may hold NUL bytes (from a hex escape),
// so they are taken with their length.
void WriteBare(ToLogFile* out, const char* text, size_t len) {
  const char* run = text;
  const char* end = text + len;
  if (len >= 3 && std::memcmp(text, "\xEF\xBB\xBF", 3) == 0) {
    // At the start of the output these bytes would read as a byte-order mark.
    out->WriteText("\\0xEF");
    run = text + 1;
  }
  for (const char* p = run; p < end; ++p) {
    const char* esc = nullptr;
    switch (*p) {
      case '\0': esc = "\\0x00"; break;
      case ' ': esc = "\\<sp>"; break;
      case '\t': esc = "\\t"; break;
      case '\n': esc = "\\n"; break;
      case '\r': esc = "\\r"; break;
      case '\v': esc = "\\v"; break;
      case '\f': esc = "\\f"; break;
      case '\\': esc = "\\\\"; break;
      case '"': esc = "\\\""; break;
      case '/':
        if (p + 1 < end && (p[1] == '*' || p[1] == '/')) {
          // Escape the second character so that no comment starts here.
          out->WriteBytes(run, static_cast<size_t>(p - run + 1));
          out->WriteBytes(p[1] == '*' ? "\\*" : "\\/", 2);
          run = p + 2;
          ++p;
        }
        continue;
      default: continue;
    }
    out->WriteBytes(run, static_cast<size_t>(p - run));
    out->WriteText(esc);
    run = p + 1;
  }
  out->WriteBytes(run, static_cast<size_t>(end - run));
}

// A block name: bare, or "" for the empty name (a bare nothing would make
// the next token the name).
void WriteBlockName(ToLogFile* out, const ToA2LNode* block) {
  if (block->TextLength() == 0)
    out->WriteText("\"\"");
  else
    WriteBare(out, block->Text(), block->TextLength());
}

// Raw bytes. The log drops a range that starts with a NUL byte, so leading
// NUL bytes go out one by one.
void WriteRaw(ToLogFile* out, const char* data, size_t size) {
  while (size && *data == 0) {
    out->FillChars('\0', 1);
    ++data;
    --size;
  }
  out->WriteBytes(data, size);
}

// Contents of a quoted string: quotes, backslashes, line breaks and NUL bytes
// escaped (the reader would otherwise decode, drop or cut them).
void WriteQuotedContent(ToLogFile* out, const char* text, size_t len) {
  const char* run = text;
  const char* end = text + len;
  for (const char* p = text; p < end; ++p) {
    const char* esc = nullptr;
    switch (*p) {
      case '\0': esc = "\\0x00"; break;
      case '"': esc = "\\\""; break;
      case '\\': esc = "\\\\"; break;
      case '\n': esc = "\\n"; break;
      case '\r': esc = "\\r"; break;
      default: continue;
    }
    out->WriteBytes(run, static_cast<size_t>(p - run));
    out->WriteText(esc);
    run = p + 1;
  }
  out->WriteBytes(run, static_cast<size_t>(end - run));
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
  scratchLength_ = len;
}

void ToA2L_XFormat_BaseClass::MapIdentifier(ToA2LNodeBase* node) {
  if (!node)
    SetScratch("", 0);
  else
    SetScratch(node->Text(), node->TextLength());
}

void ToA2L_XFormat_BaseClass::LineRule(ToA2LNodeBase* node) {
  if (node->LineBreakAfter()) {
    out_->WriteLine("");
    itemsOnLine_ = 0;
  } else {
    ++itemsOnLine_;
  }
}

void ToA2L_XFormat_BaseClass::WriteToken(const char* text, size_t len, bool quoted) {
  if (itemsOnLine_ != 0)
    out_->WriteText(" ");
  else
    out_->WriteIndented("");
  if (quoted) {
    out_->WriteText("\"");
    WriteQuotedContent(out_, text, len);
    out_->WriteText("\"");
  } else {
    WriteBare(out_, text, len);
  }
}

void ToA2L_XFormat_BaseClass::WriteBlockContent(ToA2LNode* block) {
  // Recursion depth is bounded by the tree builder's nesting limit.
  for (ToA2LNodeBase* item : *block) {
    switch (item->Kind()) {
      case e_LLiteral:
        WriteToken(item->Text(), item->TextLength(), true);
        LineRule(item);
        break;
      case e_LIdentifier:
        if (!AcceptIdentifier(item)) break;
        MapIdentifier(item);
        if (scratch_.Data()) {
          WriteToken(scratch_.Data(), scratchLength_, false);
        } else {
          out_->MarkWriteFailed();
          WriteToken("", 0, false);
        }
        LineRule(item);
        break;
      case e_LData:
        WriteToken(item->Text(), item->TextLength(), false);
        LineRule(item);
        break;
      case e_LBlock: {
        ToA2LNode* b = item->AsBlock();
        if (!AcceptBlock(b)) break;
        if (itemsOnLine_ != 0) out_->WriteLine("");
        out_->WriteIndented("/begin ");
        WriteBlockName(out_, b);
        if (b->LineBreakAfter()) {
          out_->WriteLine("");
          itemsOnLine_ = 0;
        } else {
          itemsOnLine_ = 2;
        }
        out_->ChangeIndent(2);
        WriteBlockContent(b);
        out_->ChangeIndent(-2);
        if (itemsOnLine_ != 0) {
          out_->WriteLine("");
          itemsOnLine_ = 0;
        }
        out_->WriteIndented("/end ");
        WriteBlockName(out_, b);
        out_->WriteLine("");
        break;
      }
      case e_LBlob: {
        auto* blob = static_cast<ToA2LNodeBlob*>(item);
        // The blob follows the items before it on their line, after the
        // indent; at indent 0 a blank keeps it apart from the last token.
        if (itemsOnLine_ != 0 && out_->Indent() == 0) out_->WriteText(" ");
        out_->WriteIndented("/begin ");
        out_->WriteText(blob->Text());
        WriteRaw(out_, blob->Data(), blob->Size());
        out_->WriteText("/end ");
        out_->WriteLine(blob->Text());
        itemsOnLine_ = 0;
        break;
      }
      default:
        break;
    }
  }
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
