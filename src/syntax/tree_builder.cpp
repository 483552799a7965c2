// The tree builder: pulls the tokenizer's tokens and turns them into nodes in
// the root's arena. A five-state machine (State) reads the directives /begin,
// /end and /include, a hex number split as "0x" and its digits, and a
// module's A2ML section; the children of the open blocks wait on one shared
// stack and are copied into one exact-size array when their block closes.
#include "syntax/tree_builder.h"

#include <cstring>
#include <new>

#include "syntax/char_classes.h"

namespace {
inline bool Is(const ToFileParser::Token& t, const char* s, size_t n) {
  return t.length == n && std::memcmp(t.text, s, n) == 0;
}
template <size_t N>
inline bool Is(const ToFileParser::Token& t, const char (&s)[N]) {
  return Is(t, s, N - 1);
}
// Directives are unquoted: a quoted "/end" is a string like any other.
template <size_t N>
inline bool IsDirective(const ToFileParser::Token& t, const char (&s)[N]) {
  return !t.quoted && Is(t, s, N - 1);
}

// Whether "%x" would convert something: after blanks and a sign, a hex digit.
bool ScansAsHex(const char* s, size_t n) {
  size_t i = 0;
  while (i < n && (s[i] == ' ' || (s[i] >= '\t' && s[i] <= '\r'))) ++i;
  if (i < n && (s[i] == '+' || s[i] == '-')) ++i;
  if (i >= n) return false;
  char c = s[i];
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}
}  // namespace

ToA2LParserTT::ToA2LParserTT(ToFileCaching* source, ToA2LTTRoot* root) : ToFileParser(source), root_(root) {
  stack_.push_back({root_, 0, 0});
  // A root that already holds nodes keeps them; new ones are appended.
  pending_.assign(root_->ChildRefs(), root_->ChildRefs() + root_->ItemCount());
}

ToA2LParserTT::~ToA2LParserTT() = default;

bool ToA2LParserTT::Parse() {
  bool ok = true;
  try {
    for (;;) {
      if (fastPath_ && state_ == State::Items) BuildFast();
      if (!NextToken()) break;
      if (HandleToken() == kError) {
        ok = false;
        break;
      }
    }
  } catch (const std::bad_alloc&) {
    errorReason_ = "out of memory";
    ok = false;
  }
  // A "0x" that ends the input is kept: no digits follow it.
  if (ok && state_ == State::AfterHexPrefix) {
    state_ = State::Items;
    if (!AddLeaf(e_LData, "0x", 2)) {
      errorReason_ = "out of memory";
      ok = false;
    }
  }
  // A lexical error ends the token stream early: what follows it is lost.
  if (ok && LexicalError()) {
    errorReason_ = LexicalError();
    ok = false;
  }
  // So does an input that ends inside a construct.
  if (ok && (stack_.size() > 1 || state_ == State::AfterBegin || state_ == State::AfterEnd || state_ == State::A2ml)) {
    errorReason_ = state_ == State::A2ml         ? "end of input inside the A2ML section"
                   : state_ == State::AfterBegin ? "end of input after /begin"
                   : state_ == State::AfterEnd   ? "end of input after /end"
                                                 : "end of input inside a block";
    stoppedAtEnd_ = true;
    ok = false;
  }
  CloseAll();
  return ok;
}

SourcePosition ToA2LParserTT::ErrorPosition() const {
  return stoppedAtEnd_ ? source_->EndPosition() : CurrentToken().start;
}

inline bool ToA2LParserTT::AddLeaf(TA2LNodeKind kind, const char* text, uint32_t length, size_t readable) {
  ToA2LNodeX* node = root_->NewLeaf(stack_.back().number, kind, text, length, readable);
  if (!node || (nameKind_ >= 0 && !NoteName(node, text, length))) return false;
  pending_.push_back(Arena::RefOf(node));
  MarkLastNode(node);
  return true;
}

bool ToA2LParserTT::OpenBlock(const char* name, uint32_t length) {
  uint32_t number = 0;
  ToA2LNode* block = root_->NewBlock(stack_.back().number, name, length, &number);
  if (!block || (nameKind_ >= 0 && !NoteName(block, name, length)) || !NoteModuleChild(block, name, length))
    return false;
  pending_.push_back(Arena::RefOf(block));
  MarkLastNode(block);
  stack_.push_back({block, number, pending_.size()});
  return true;
}

// A block opened at depth 2 named MODULE gets notes; a block opened in it is
// noted in them.
bool ToA2LParserTT::NoteModuleChild(ToA2LNode* block, const char* name, uint32_t length) {
  if (module_ && stack_.size() == 3) return module_->NoteChild(block, name, length, &nameKind_);
  if (moduleNotes_ && stack_.size() == 2 && length == 6 && std::memcmp(name, "MODULE", 6) == 0) {
    module_ = root_->NewModuleDirectory(block);
    return module_ != nullptr;
  }
  return true;
}

// The MODULE closed with its children (or the load ended inside it): its
// notes are complete. (After a failed note the node it was about is not in the
// tree either, so the notes describe the tree as it is.)
void ToA2LParserTT::LeaveModule() {
  module_->Finish();
  module_ = nullptr;
}

// Gives the innermost open block its children array and pops it.
bool ToA2LParserTT::CloseBlock() {
  nameKind_ = -1;
  OpenBlockEntry top = stack_.back();
  size_t n = pending_.size() - top.firstChild;
  uint32_t* children = nullptr;
  if (n) {
    children = root_->NewChildArray(static_cast<uint32_t>(n));
    if (!children) return false;
    std::memcpy(children, pending_.data() + top.firstChild, n * sizeof(uint32_t));
  }
  top.block->SetChildren(children, static_cast<uint32_t>(n));
  if (module_ && stack_.size() == 3) LeaveModule();
  pending_.resize(top.firstChild);
  stack_.pop_back();
  return true;
}

void ToA2LParserTT::CloseAll() {
  while (stack_.size() > 1) {
    if (!CloseBlock()) {
      // No memory for a children array: the block keeps no children (a
      // MODULE's notes stay unfinished: it is read for them when opened).
      nameKind_ = -1;
      if (module_ && stack_.size() == 3) module_ = nullptr;
      stack_.back().block->SetChildren(nullptr, 0);
      pending_.resize(stack_.back().firstChild);
      stack_.pop_back();
    }
  }
  if (!stack_.empty() && !CloseBlock()) {
    root_->SetChildren(nullptr, 0);
    pending_.clear();
    stack_.clear();
  }
}

namespace {
using namespace char_classes;

inline bool IsBlank(char c) {
  uint8_t cls = TokenClass(c);
  return cls == kSpace || cls == kLineFeed;
}
inline bool StartsIdentifier(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }

// The end of the plain token that starts at p: a run of ordinary bytes that a
// blank ends inside [p, e); null when the token is not that simple.
inline const char* PlainTokenEnd(const char* p, const char* e) {
  const char* q = FindTokenCandidate(p + 1, e);
  return q < e && IsBlank(*q) ? q : nullptr;
}
}  // namespace

// The common case, straight from the current block of the source: in the
// Items state, tokens that lie whole in the block, end in a blank (or are
// quoted without escapes, line breaks or doubled quotes) and need no decoding
// become nodes here, and so do /begin NAME and /end NAME with plain names.
// Anything else (comments, escapes, /include, a split "0x", the A2ML section,
// a token that reaches the block's end, and every error) is left to the token
// path at the byte where it starts, so that both paths build the same tree and
// report the same positions.
void ToA2LParserTT::BuildFast() {
  ToFileCaching::Frame* f = source_->Top();
  if (!f) return;
  lineFeedsSinceNode_ += terminatorLineFeed_;
  terminatorLineFeed_ = 0;
  const char* p = f->cur;
  const char* const e = f->end;
  // Skips blanks from q, counting line feeds.
  auto skipBlanks = [this, e](const char* q) {
    for (; q < e; ++q) {
      uint8_t cls = TokenClass(*q);
      if (cls == kLineFeed)
        ++lineFeedsSinceNode_;
      else if (cls != kSpace)
        break;
    }
    return q;
  };
  for (;;) {
    p = skipBlanks(p);
    if (p == e) break;
    const uint8_t first = TokenClass(*p);
    const char* text = p;
    const char* next;
    uint32_t length;
    TA2LNodeKind kind;
    if (first == kOrdinary) {
      const char* q = PlainTokenEnd(p, e);
      if (!q) break;
      length = static_cast<uint32_t>(q - p);
      if (length == 2 && p[0] == '0' && p[1] == 'x') break;
      kind = StartsIdentifier(*p) ? e_LIdentifier : e_LData;
      next = q;
    } else if (first == kQuote) {
      const char* q = FindQuotedSpecial(p + 1, e);
      if (!(q + 1 < e && *q == '"' && q[1] != '"')) break;
      text = p + 1;
      length = static_cast<uint32_t>(q - text);
      kind = e_LLiteral;
      next = q + 1;
    } else if (first == kSlash) {
      if (p + 1 >= e || p[1] == '*' || p[1] == '/') break;
      const char* q = PlainTokenEnd(p, e);
      if (!q) break;
      length = static_cast<uint32_t>(q - p);
      const bool begin = length == 6 && std::memcmp(p, "/begin", 6) == 0;
      const bool end = length == 4 && std::memcmp(p, "/end", 4) == 0;
      if (begin || end) {
        // The directive is taken; its name follows here or on the token path.
        const char* name = skipBlanks(q);
        p = name;
        state_ = begin ? State::AfterBegin : State::AfterEnd;
        const char* nameEnd = name < e && TokenClass(*name) == kOrdinary ? PlainTokenEnd(name, e) : nullptr;
        if (!nameEnd) break;
        const uint32_t nameLength = static_cast<uint32_t>(nameEnd - name);
        if (begin) {
          if ((nameLength == 4 && std::memcmp(name, "A2ML", 4) == 0) || stack_.size() > kMaxBlockDepth ||
              !OpenBlock(name, nameLength))
            break;
        } else if (stack_.size() == 1 || !stack_.back().block->TextIs(name, nameLength) || !CloseBlock()) {
          break;
        }
        state_ = State::Items;
        p = nameEnd;
        continue;
      }
      if (length == 8 && std::memcmp(p, "/include", 8) == 0) break;
      kind = e_LData;
      next = q;
    } else {
      break;
    }
    if (!AddLeaf(kind, text, length, static_cast<size_t>(e - text))) break;
    p = next;
  }
  f->cur = p;
}

int ToA2LParserTT::HandleToken() {
  if (stack_.empty()) return Error("internal state");
  const Token& t = CurrentToken();
  switch (state_) {
    case State::Items:
      return HandleNormal();
    case State::AfterBegin: {
      // The A2ML section of a MODULE directly inside a top-level block.
      if (a2mlDepth_ == 0 && stack_.size() == 3 && stack_.back().block->TextIs("MODULE", 6) && Is(t, "A2ML")) {
        a2mlStart_ = t.end;
        a2mlDepth_ = 1;
        state_ = State::A2ml;
        return kContinue;
      }
      if (stack_.size() > kMaxBlockDepth) return Error("blocks nested too deeply");
      if (!OpenBlock(t.text, t.length)) return Error("out of memory");
      state_ = State::Items;
      return kContinue;
    }
    case State::AfterEnd:
      if (!stack_.back().block->TextIs(t.text, t.length) || stack_.size() == 1)
        return Error(stack_.size() == 1 ? "/end without /begin" : "/end does not match the open block");
      if (!CloseBlock()) return Error("out of memory");
      state_ = State::Items;
      return kContinue;
    case State::AfterHexPrefix:
      state_ = State::Items;
      if (!t.quoted && ScansAsHex(t.text, t.length)) {
        scratch_.assign("0x", 2);
        scratch_.append(t.text, t.length);
        return AddLeaf(e_LData, scratch_.data(), static_cast<uint32_t>(scratch_.size())) ? kContinue
                                                                                          : Error("out of memory");
      }
      if (!AddLeaf(e_LData, "0x", 2)) return Error("out of memory");
      return HandleNormal();
    case State::A2ml:
      return HandleA2ml();
  }
  return Error("internal state");
}

int ToA2LParserTT::HandleNormal() {
  const Token& t = CurrentToken();
  if (!t.quoted && t.length && t.text[0] == '/') {
    if (IsDirective(t, "/begin")) {
      state_ = State::AfterBegin;
      return kContinue;
    }
    if (IsDirective(t, "/end")) {
      state_ = State::AfterEnd;
      return kContinue;
    }
    if (IsDirective(t, "/include")) return IncludeFile();
  }
  if (IsDirective(t, "0x")) {
    state_ = State::AfterHexPrefix;
    return kContinue;
  }
  const TA2LNodeKind kind = t.quoted ? e_LLiteral : StartsIdentifier(t.text[0]) ? e_LIdentifier : e_LData;
  return AddLeaf(kind, t.text, t.length) ? kContinue : Error("out of memory");
}

int ToA2LParserTT::HandleA2ml() {
  const Token& t = CurrentToken();
  if (IsDirective(t, "/begin")) {
    ++a2mlDepth_;
    return kContinue;
  }
  if (!IsDirective(t, "/end")) return kContinue;
  if (a2mlDepth_ == 0) return Error("/end without /begin");
  if (--a2mlDepth_ > 0) return kContinue;
  SourcePosition sectionEnd = t.start;
  if (!NextToken()) {
    if (LexicalError()) return Error(LexicalError());
    stoppedAtEnd_ = true;
    return Error("end of input after /end of the A2ML section");
  }
  state_ = State::Items;
  if (!Is(CurrentToken(), "A2ML") || a2mlStart_.source != sectionEnd.source) return kContinue;
  std::string raw;
  if (a2mlStart_.offset < sectionEnd.offset && !source_->CopyRange(a2mlStart_, sectionEnd, &raw))
    return Error("cannot copy the A2ML section");
  ToA2LNodeBlob* blob = root_->NewBlob(stack_.back().number, raw.data(), raw.size());
  if (!blob) return Error("out of memory");
  pending_.push_back(Arena::RefOf(blob));
  MarkLastNode(blob);
  return kContinue;
}

int ToA2LParserTT::IncludeFile() {
  SourcePosition directive = CurrentToken().start;
  std::string current;
  int64_t line;
  if (!DescribePosition(directive, &current, &line)) current.clear();
  // The file name: the next raw token, backslashes kept. Blanks and comments
  // before it are skipped.
  do {
    if (!ReadRawToken(false)) return Error("/include without a file name");
  } while (!token_.quoted && token_.length == 0);
  std::string name(token_.text, token_.length);
  // The stream resumes with the character that ended the name (a name at the
  // very end of its source resumes at that end).
  SourcePosition resume = token_.end;
  if (resume.source == -1) resume.source = directive.source;
  if (resume.source != directive.source || source_->TopSource() != directive.source)
    return Error("/include and its file name lie in different files");
  std::string path;
  if (!name.empty() && (name[0] == '\\' || name[0] == '/')) {
    path = name;
  } else {
    size_t slash = current.find_last_of("\\/");
    if (slash != std::string::npos) path.assign(current, 0, slash + 1);
    path += name;
  }
  if (token_.end.source != -1 && !source_->RewindTop(resume.offset)) return Error("cannot continue after /include");
  terminatorLineFeed_ = 0;  // the character that ended the name is read again
  const char* reason = nullptr;
  if (!source_->PushInclude(path.c_str(), &reason)) return Error(reason);
  return kContinue;
}
