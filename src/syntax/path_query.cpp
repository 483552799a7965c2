// The path language of Query: steps such as B(IF_DATA,XCPplus).P(RESERVED,2).T(1)
// separated by '.', evaluated from a block.
#include <cstring>
#include <string>
#include <string_view>

#include "syntax/node.h"

namespace {

enum CursorKind { kNothing = 0, kToken = 1, kBlockReached = 2, kPosition = 3 };

// index is meaningful just for kPosition, where node is the block searched and index is the
// matching item's place in it.
struct Cursor {
  CursorKind kind = kNothing;
  ToA2LNodeBase* node = nullptr;
  int32_t index = -1;
};

bool AllDigits(std::string_view s) {
  if (s.empty()) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

// Saturates: once the value passes UINT32_MAX the result is UINT64_MAX, so "4294967296" can't wrap
// round to a small, valid index.
uint64_t DigitsValue(std::string_view s) {
  uint64_t v = 0;
  for (char c : s) {
    v = v * 10 + uint64_t(c - '0');
    if (v > UINT32_MAX) return UINT64_MAX;
  }
  return v;
}

bool Equals(const ToA2LNodeBase* n, std::string_view s) {
  return n->TextLength() == s.size() && std::memcmp(n->Text(), s.data(), s.size()) == 0;
}

// One step applied to the working cursor; false when the step is malformed.
bool ApplyStep(std::string_view step, const Cursor& in, bool afterP, Cursor* out) {
  *out = Cursor{};
  // The shortest step is four characters, as in T(1). An empty step, left by ".." or a trailing
  // '.', fails here and makes the whole query null.
  if (step.size() < 4 || step[1] != '(' || step.back() != ')') return false;
  // Clearing bit 0x20 folds ASCII letters to upper case, so b(...) works like B(...).
  char letter = static_cast<char>(step[0] & ~0x20);
  if (letter != 'B' && letter != 'T' && letter != 'P') return false;
  std::string_view args = step.substr(2, step.size() - 3);
  std::string_view first = args, second;
  bool hasSecond = false;
  size_t comma = args.find(',');
  if (comma != std::string_view::npos) {
    first = args.substr(0, comma);
    second = args.substr(comma + 1);
    hasSecond = true;
  }
  // The form was checked first, so a malformed step is still reported after an earlier miss. A
  // token has no children, so a step after T finds nothing.
  if (in.kind != kBlockReached && in.kind != kPosition) return true;  // nothing to step from
  ToA2LNode* block = in.node ? in.node->AsBlock() : nullptr;
  if (!block) return true;

  if (letter == 'B') {
    if (!hasSecond) {
      if (ToA2LNode* b = block->Block(std::string(first).c_str(), 0)) *out = Cursor{kBlockReached, b, -1};
      return true;
    }
    std::string_view key = second;
    // Quotes come off before the digit test, so "2" in quotes still selects by number.
    if (key.size() > 1 && key.front() == '"' && key.back() == '"') key = key.substr(1, key.size() - 2);
    if (AllDigits(key)) {
      uint64_t n = DigitsValue(key);
      if (n <= UINT32_MAX)
        if (ToA2LNode* b = block->Block(std::string(first).c_str(), static_cast<uint32_t>(n)))
          *out = Cursor{kBlockReached, b, -1};
      return true;
    }
    // Without a number, the key is compared with the first identifier child of each block named
    // first, in document order.
    for (ToA2LNodeBase* c : *block) {
      if (!c->IsBlock() || !Equals(c, first)) continue;
      ToA2LNodeBase* ident = nullptr;
      for (ToA2LNodeBase* g : *c->AsBlock())
        if (g->IsIdentifier()) {
          ident = g;
          break;
        }
      if (!ident) return true;  // the search ends at a block without identifier child
      if (Equals(ident, key)) {
        *out = Cursor{kBlockReached, c, -1};
        return true;
      }
    }
    return true;
  }

  if (letter == 'P') {
    uint64_t n = 0;
    if (hasSecond) {
      if (!AllDigits(second)) return false;
      n = DigitsValue(second);
    }
    // The number skips that many earlier matches: P(RESERVED,2) stops at the third RESERVED. A
    // blob ends the search.
    for (uint32_t i = 0; i < block->ItemCount(); ++i) {
      ToA2LNodeBase* c = block->Item(i);
      if (c->IsBlob()) return true;
      if (c->IsIdentifier() && Equals(c, first)) {
        if (n == 0) {
          *out = Cursor{kPosition, block, static_cast<int32_t>(i)};
          return true;
        }
        --n;
      }
    }
    return true;
  }

  // T step.
  if (AllDigits(first) && !hasSecond) {
    uint64_t n = DigitsValue(first);
    // After a P step counting starts at the matched item itself, so when that item is a token,
    // T(0) returns it and T(1) the next token. Items that aren't tokens use up no count.
    uint32_t start = afterP && in.kind == kPosition ? static_cast<uint32_t>(in.index) : 0;
    for (uint32_t i = start; i < block->ItemCount(); ++i) {
      ToA2LNodeBase* c = block->Item(i);
      if (!c->IsToken()) continue;
      if (n == 0) {
        *out = Cursor{kToken, c, -1};
        return true;
      }
      --n;
    }
    return true;
  }
  // The whole argument text is compared, comma included: T(a,b) looks for an identifier spelled
  // "a,b".
  for (ToA2LNodeBase* c : *block)
    if (c->IsIdentifier() && Equals(c, args)) {
      *out = Cursor{kToken, c, -1};
      return true;
    }
  return true;
}

}  // namespace

// Runs the steps from left to right, starting at this block, each on the cursor the previous one
// left. A path ending in P returns the block that holds the position, not the matched identifier.
ToA2LNodeBase* ToA2LNode::QueryPath(const char* path) {
  if (!path || !*path) return nullptr;
  std::string_view rest(path);  // evaluation never writes into the caller's text
  Cursor cursor{kBlockReached, this, -1};
  Cursor result;
  bool afterP = false;
  for (;;) {
    // Split off the next step at a '.' outside double quotes.
    size_t end = 0;
    // Quotes keep a dotted key in one step, as in B(IF_DATA,"a.b").
    bool quoted = false;
    while (end < rest.size() && (quoted || rest[end] != '.')) {
      if (rest[end] == '"') quoted = !quoted;
      ++end;
    }
    std::string_view step = rest.substr(0, end);
    if (!ApplyStep(step, cursor, afterP, &result)) return nullptr;
    // Reading step[0] relies on ApplyStep having accepted the step, which guarantees at least four
    // characters.
    afterP = (step[0] & ~0x20) == 'P';
    cursor = result;
    if (end == rest.size()) break;
    rest = rest.substr(end + 1);
  }
  return result.kind == kNothing ? nullptr : result.node;
}
