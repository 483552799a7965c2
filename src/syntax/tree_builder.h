// The A2L tree builder: a small state machine over tokens that recognises
// /begin, /end and /include, joins a hex number split as "0x" and its digits,
// keeps a module's A2ML section as raw text, and appends one node per token.
#pragma once

#include <string>
#include <vector>

#include "syntax/root.h"
#include "syntax/tokenizer.h"

class ToA2LParserTT : public ToFileParser {
 public:
  // Deeper nesting than any real file has is a parse error, so that no walk
  // over a tree can run out of stack.
  static constexpr size_t kMaxBlockDepth = 1000;

  enum Result { kContinue = 0, kError = 2 };

  ToA2LParserTT(ToFileCaching* source, ToA2LTTRoot* root);
  ~ToA2LParserTT() override;

  // Reads the whole stream. True when it ended with every block closed;
  // false on a parse error: a token that does not fit, a lexical error, or
  // an input that ends inside a block or the A2ML section. The tree holds
  // what was read either way.
  [[nodiscard]] bool Parse();
  // Every token through the tokenizer, none through the fast path.
  void UseTokenPathOnly() { fastPath_ = false; }
  // No notes on MODULE blocks (a tree no module will be opened in).
  void SkipModuleNotes() { moduleNotes_ = false; }
  int HandleToken();
  const char* ErrorReason() const { return errorReason_; }
  // Where a failed parse stopped: the start of the failing token, or the last
  // byte of the main source when the input ended too early.
  SourcePosition ErrorPosition() const;

 private:
  int Error(const char* why) {
    errorReason_ = why;
    return kError;
  }
  [[nodiscard]] bool AddLeaf(TA2LNodeKind kind, const char* text, uint32_t length, size_t readable = 0);
  [[nodiscard]] bool OpenBlock(const char* name, uint32_t length);
  [[nodiscard]] bool CloseBlock();
  void CloseAll();
  // The open MODULE's notes on its children (syntax/module_directory.h).
  [[nodiscard]] bool NoteModuleChild(ToA2LNode* block, const char* name, uint32_t length);
  [[nodiscard]] bool NoteName(ToA2LNodeBase* node, const char* text, uint32_t length) {
    const int kind = nameKind_;
    nameKind_ = -1;
    return module_->NoteName(static_cast<uint32_t>(kind), node, text, length);
  }
  void LeaveModule();
  void MarkLastNode(ToA2LNodeBase* node) {
    if (lastNode_ && lineFeedsSinceNode_ == 0) lastNode_->SetLineBreakAfter(false);
    lineFeedsSinceNode_ = 0;
    lastNode_ = node;
  }
  void BuildFast();
  int HandleNormal();
  int HandleA2ml();
  int IncludeFile();

  // What the next token means.
  enum class State : uint8_t {
    Items,           // an item of the open block, or a directive
    AfterBegin,      // the name of a block to open
    AfterEnd,        // the name of the block to close
    AfterHexPrefix,  // the digits of a hex number written "0x" apart, or not
    A2ml,            // a token of a module's A2ML section, kept as raw text
  };

  struct OpenBlockEntry {
    ToA2LNode* block;
    uint32_t number;    // in the root's block table
    size_t firstChild;  // index into pending_
  };

  ToA2LTTRoot* root_;
  State state_ = State::Items;
  std::vector<OpenBlockEntry> stack_;
  std::vector<uint32_t> pending_;  // children of the open blocks, in order, as arena references
  std::string scratch_;
  uint64_t a2mlDepth_ = 0;
  SourcePosition a2mlStart_;
  ToA2LNodeBase* lastNode_ = nullptr;
  ModuleDirectory* module_ = nullptr;  // of the MODULE open at depth 2
  int nameKind_ = -1;                  // >= 0: the next node is the name of a module child of this kind
  const char* errorReason_ = nullptr;
  bool stoppedAtEnd_ = false;
  bool fastPath_ = true;
  bool moduleNotes_ = true;
};
