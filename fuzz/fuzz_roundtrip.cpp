// Reads the input into a tree, writes the tree back as A2L text (the writer
// the file tools use) into a file, reads that file again and checks that
// both trees hold the same nodes: kinds, texts and blob contents, in order.
// The input is also read through the token path alone, which must give the
// same result and the same tree, line breaks included.
#include <cstring>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "tests/unit/module_notes_check.h"
#include "io/log_file.h"
#include "syntax/reader.h"
#include "syntax/root.h"
#include "syntax/writer.h"
#include "varnel/base.h"

namespace {

// Depth-first node sequence as (kind, bytes); blocks add a closing entry.
// With lineBreaks, a kind is negated where a line break follows the node.
void Flatten(const ToA2LNode* block, std::vector<std::pair<int, std::string>>* out, bool lineBreaks = false) {
  std::vector<std::pair<const ToA2LNode*, uint32_t>> stack{{block, 0}};
  while (!stack.empty()) {
    auto& [b, i] = stack.back();
    if (i == b->ItemCount()) {
      out->emplace_back(-1, std::string());
      stack.pop_back();
      continue;
    }
    const ToA2LNodeBase* c = b->Item(i++);
    const int kind = lineBreaks && c->LineBreakAfter() ? -10 - c->Kind() : c->Kind();
    if (c->IsBlob()) {
      auto* blob = static_cast<const ToA2LNodeBlob*>(c);
      out->emplace_back(kind, std::string(blob->Data(), blob->Size()));
    } else {
      out->emplace_back(kind, std::string(c->Text(), c->TextLength()));
    }
    if (c->IsBlock()) stack.emplace_back(static_cast<const ToA2LNode*>(c), 0);
  }
}

std::string Show(const std::pair<int, std::string>& n) {
  std::string s = std::to_string(n.first) + ":";
  for (char c : n.second.substr(0, 60)) {
    if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7F) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", static_cast<unsigned char>(c));
      s += hex;
    } else {
      s += c;
    }
  }
  return s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 20)) return 0;
  ToA2LTTRoot first;
  A2LReadResult r = ReadA2LBuffer(reinterpret_cast<const char*>(data), size, &first);
  if (r.status == A2L_E_SOURCE) {
    if (size != 0) fuzz::Finding("non-empty buffer gave A2L_E_SOURCE");
    return 0;
  }
  if (r.status != A2L_OK && r.status != A2L_E_PARSE) fuzz::Finding("read gave " + std::to_string(r.status));

  {
    ToA2LTTRoot slow;
    A2LReadResult s = ReadA2LBuffer(reinterpret_cast<const char*>(data), size, &slow, nullptr, ReadPath::TokenPathOnly);
    if (s.status != r.status || s.message != r.message || s.line != r.line || s.positionKnown != r.positionKnown)
      fuzz::Finding("the token path gave " + std::to_string(s.status) + " " + s.message + " line " +
                    std::to_string(s.line) + ", the fast path " + std::to_string(r.status) + " " + r.message +
                    " line " + std::to_string(r.line));
    std::vector<std::pair<int, std::string>> fast, tokens;
    Flatten(&first, &fast, true);
    Flatten(&slow, &tokens, true);
    if (fast != tokens) fuzz::Finding("the token path built another tree");
    // What the builder noted on each module while reading it is what the
    // finished tree says.
    for (const ToA2LTTRoot* root : {&first, &slow}) {
      const std::string notes = module_notes::Mismatch(*root);
      if (!notes.empty()) fuzz::Finding("module notes differ: " + notes);
    }
  }

  // The listings, into nowhere.
  {
    ToLogFile sink(ToLogFile::kDiscard, "", 1024);
    WriteTreeListing(&first, &sink);
    DumpTree(&first, &sink);
  }

  // Whatever was read (after an error: up to it) is written back.
  static const std::string path = fuzz::ScratchPath("roundtrip.a2l");
  {
    ToLogFile out(ToLogFile::kFile, path.c_str(), 4096);
    ToA2L_XFormat_BaseClass writer(&out);
    writer.WriteBlockContent(&first);
    out.Close();
    if (out.WriteFailed()) fuzz::Finding("writing the tree failed");
  }
  ToA2LTTRoot second;
  A2LReadResult r2 = ReadA2LFile(path.c_str(), &second);
  std::vector<std::pair<int, std::string>> a, b;
  Flatten(&first, &a);
  Flatten(&second, &b);
  if (r2.status == A2L_E_SOURCE && first.ItemCount() == 0) return 0;  // nothing to write: an empty file
  if (r2.status != A2L_OK)
    fuzz::Finding("the written tree does not read back: " + std::to_string(r2.status) + " " + r2.message + " line " +
                  std::to_string(r2.line));
  size_t n = a.size() < b.size() ? a.size() : b.size();
  for (size_t i = 0; i < n; ++i)
    if (a[i] != b[i]) fuzz::Finding("node " + std::to_string(i) + " read back as " + Show(b[i]) + ", was " + Show(a[i]));
  if (a.size() != b.size())
    fuzz::Finding("read back " + std::to_string(b.size()) + " nodes, was " + std::to_string(a.size()));
  return 0;
}
