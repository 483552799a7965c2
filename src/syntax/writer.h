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
  // Puts the text to write for an identifier into Scratch().
  virtual void MapIdentifier(ToA2LNodeBase* node);

  // Writes every item of block (called with the root of a tree).
  void WriteBlockContent(ToA2LNode* block);

 protected:
  ScratchBuffer& Scratch() { return scratch_; }
  // Sets the scratch text (keeps the previous text when memory runs out, and
  // then marks the output as incomplete).
  void SetScratch(const char* text, size_t len);

 private:
  void WriteToken(const char* text, size_t len, bool quoted);
  void LineRule(ToA2LNodeBase* node);

  ToLogFile* out_;
  uint64_t itemsOnLine_ = 0;
  ScratchBuffer scratch_{128};
  size_t scratchLength_ = 0;  // bytes of the scratch text (it may hold NUL bytes)
};

// Token listing: one token per line, blocks indented by 2 (the log's copy of
// the parsed file).
void WriteTreeListing(ToA2LNodeBase* node, ToLogFile* log);
// Debug listing with node kinds.
void DumpTree(ToA2LNodeBase* node, ToLogFile* log);
