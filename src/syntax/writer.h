// Writing a syntax tree back as A2L text.
#pragma once

#include "syntax/node.h"
#include "syntax/scratch_buffer.h"

class ToLogFile;

// Walks a tree in file order and writes it as indented A2L text, keeping the
// line structure the tree recorded. Derived writers drop blocks or identifiers
// or rename identifiers through the three hooks.
class ToA2L_XFormat_BaseClass {
 public:
  explicit ToA2L_XFormat_BaseClass(ToLogFile* out);
  virtual ~ToA2L_XFormat_BaseClass() = default;

  virtual bool AcceptBlock(ToA2LNode* block) { (void)block; return true; }
  virtual bool AcceptIdentifier(ToA2LNodeBase* node) { (void)node; return true; }
  // Chooses the text to write for an identifier (SetScratch); by default its
  // own, written from the node (without a copy into the scratch buffer).
  virtual void MapIdentifier(ToA2LNodeBase* node);

  // Writes every item of block (called with the root of a tree).
  void WriteBlockContent(ToA2LNode* block);

 protected:
  // WriteBlockContent with the hooks of writer: a final derived writer
  // passes itself, and its hooks are then called directly.
  template <class Writer>
  void WriteContent(Writer* writer, ToA2LNode* block) {
    Place saved = Enter(block);
    WriteItems(writer, block);
    Leave(saved);
  }

  ScratchBuffer& Scratch() { return scratch_; }
  // Sets the text to write (a copy; keeps the previous text when memory runs
  // out, and then marks the output as incomplete).
  void SetScratch(const char* text, size_t len);
  // Sets the text to write without a copy: the caller keeps it until the
  // identifier is written.
  void UseText(const char* text, size_t len) {
    text_ = text;
    textLength_ = len;
  }

  // Where the hooks are called: the block whose items are being written, the
  // block that holds it (null for the root), and the position of the item
  // the hook is called for among the items of Container().
  const ToA2LNode* Container() const { return container_; }
  const ToA2LNode* Outer() const { return outer_; }
  uint32_t Position() const { return position_; }

 private:
  static constexpr size_t kStage = 4096;

  struct Place {
    const ToA2LNode* container;
    const ToA2LNode* outer;
    uint32_t position;
  };
  Place Enter(ToA2LNode* block);
  void Leave(const Place& saved);
  template <class Writer>
  void WriteItems(Writer* writer, ToA2LNode* block);
  void WriteIdentifier(bool lineEnd);
  // "/begin" and "/end" of block, which becomes the container in between
  // (OpenBlock returns the outer block to give back to CloseBlock).
  const ToA2LNode* OpenBlock(const ToA2LNode* block);
  void CloseBlock(const ToA2LNode* block, const ToA2LNode* outer);
  void WriteBlobItem(const ToA2LNodeBlob* blob);
  // The longest indent written with a token in one piece.
  static constexpr size_t kMaxLead = 1500;

  void WriteToken(const char* text, size_t len, bool quoted, bool lineEnd);
  void WriteLongText(const char* text, size_t len, bool quoted);
  void WriteBlockLine(const char* keyword, size_t keywordLength, const ToA2LNode* block, bool lineEnd);
  void WriteBlob(const ToA2LNodeBlob* blob);
  void LineEnd();
  // The text goes straight into the output's buffer (in place of the log's
  // text operations, which it writes the same bytes as).
  // Room for n bytes (n at most kStage) in the output, or in the stage when
  // the output has none; End hands what was written up to p on.
  char* Begin(size_t n);
  void End(char* p);
  char* PutIndent(char* p) const;
  char* PutLineEnd(char* p) const;
  void PutBytes(const char* text, size_t len);  // len at most kStage
  void PutSpaces(size_t n);

  ToLogFile* out_;
  uint64_t itemsOnLine_ = 0;
  ScratchBuffer scratch_{128};
  // The text of the current identifier: its own or the scratch text (which
  // may hold NUL bytes).
  const char* text_ = "";
  size_t textLength_ = 0;
  const ToA2LNode* container_ = nullptr;
  const ToA2LNode* outer_ = nullptr;
  uint32_t position_ = 0;
  bool staged_ = false;
  char lineEnd_[2] = {'\r', '\n'};  // what the output ends a line with
  size_t lineEndLength_ = 2;
  char stage_[kStage];
};

template <class Writer>
void ToA2L_XFormat_BaseClass::WriteItems(Writer* writer, ToA2LNode* block) {
  // Recursion depth is bounded by the tree builder's nesting limit.
  uint32_t position = 0;
  for (ToA2LNodeBase* item : *block) {
    position_ = position++;
    const TA2LNodeKind kind = item->Kind();
    // Literals and data first, as one case: the most frequent items, and a
    // branch that mispredicts less often than a jump among all kinds.
    if (kind == e_LLiteral || kind == e_LData) {
      WriteToken(static_cast<const ToA2LNodeX*>(item)->InlineText(), item->TextLength(), kind == e_LLiteral,
                 item->LineBreakAfter());
      continue;
    }
    switch (kind) {
      case e_LIdentifier:
        if (!writer->AcceptIdentifier(item)) break;
        writer->MapIdentifier(item);
        WriteIdentifier(item->LineBreakAfter());
        break;
      case e_LBlock: {
        ToA2LNode* b = item->AsBlock();
        if (!writer->AcceptBlock(b)) break;
        const ToA2LNode* outer = OpenBlock(b);
        WriteItems(writer, b);
        CloseBlock(b, outer);
        break;
      }
      case e_LBlob:
        WriteBlobItem(static_cast<ToA2LNodeBlob*>(item));
        break;
      default:
        break;
    }
  }
}

// Token listing: one token per line, blocks indented by 2 (the log's copy of
// the parsed file).
void WriteTreeListing(ToA2LNodeBase* node, ToLogFile* log);
// Debug listing with node kinds.
void DumpTree(ToA2LNodeBase* node, ToLogFile* log);
