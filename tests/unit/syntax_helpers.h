// Helpers for the syntax tests: parse texts, describe trees.
#pragma once

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "syntax/reader.h"
#include "syntax/root.h"

// Turns a text into a tree that the result owns, and a tree into a flat list of strings that tests
// can compare with a literal list. ParseText fills both members, and Describe then walks the tree.
// The temporary folder serves tests that need real files.
struct Parsed {
  std::unique_ptr<ToA2LTTRoot> root = std::make_unique<ToA2LTTRoot>();
  A2LReadResult result;
  ToA2LTTRoot* operator->() const { return root.get(); }
};

// The status is left for the caller to check. Callers pass temporaries that die after the call, so
// the tree must not refer to the bytes of the text.
inline Parsed ParseText(const std::string& text) {
  Parsed p;
  p.result = ReadA2LBuffer(text.data(), text.size(), p.root.get());
  return p;
}

// "kind:text" of every node in file order, blocks as "[NAME" ... "]".
inline void Describe(const ToA2LNode* block, std::vector<std::string>* out) {
  for (ToA2LNodeBase* c : *block) {
    switch (c->Kind()) {
      case e_LBlock:
        out->push_back("[" + std::string(c->Text()));
        Describe(static_cast<const ToA2LNode*>(c), out);
        out->push_back("]");
        break;
      case e_LIdentifier: out->push_back("I:" + std::string(c->Text())); break;
      case e_LLiteral: out->push_back("L:" + std::string(c->Text())); break;
      case e_LData: out->push_back("D:" + std::string(c->Text())); break;
      case e_LBlob: {
        // A blob's Text() is its name, so the content has to come from Data() and Size().
        auto* b = static_cast<const ToA2LNodeBlob*>(c);
        out->push_back("B:" + std::string(b->Data(), b->Size()));
        break;
      }
      default: out->push_back("?"); break;
    }
  }
}

inline std::vector<std::string> Describe(const ToA2LNode* root) {
  std::vector<std::string> out;
  Describe(root, &out);
  return out;
}

// A temporary folder removed at the end of the test.
class TempDir {
 public:
  TempDir() {
    // mkdtemp overwrites the X characters in place, so this must be a writable array.
    char tmpl[] = "/tmp/varnel-test-XXXXXX";
    path_ = mkdtemp(tmpl);
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  std::string Write(const std::string& name, const std::string& content) const {
    std::string p = path_ + "/" + name;
    // The unnamed stream closes at the end of this statement, so the file is complete before its
    // path is returned.
    std::ofstream(p, std::ios::binary) << content;
    return p;
  }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};
