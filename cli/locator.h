// Positions in A2L source text, for diagnostics.
//
// The library's tree carries no positions, so the program reads the text once
// more with this light scanner when it has something to place: it follows
// /include like the reader (regular files only), skips comments, strings and
// the module's A2ML section, and finds the file and line of the blocks and
// tokens that were asked for before the pass. The pass streams the text in
// blocks and keeps only the open blocks and the answers, so its cost is one
// read of the input whatever its size or depth. It also notes the first
// structural or lexical fault it meets, worded for a person.
#ifndef VARNEL_CLI_LOCATOR_H
#define VARNEL_CLI_LOCATOR_H

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "input.h"

namespace varnel_cli {

struct SourceLocation {
  const std::string* file = nullptr;  // null: position unknown
  uint64_t line = 0;
  uint32_t fileIndex = 0;  // 0: the named file, then included files in order
};

class LocatorPass;

class SourceLocator {
 public:
  using Request = size_t;

  SourceLocator();
  ~SourceLocator();
  SourceLocator(const SourceLocator&) = delete;
  SourceLocator& operator=(const SourceLocator&) = delete;

  // Before Scan: the occurrence-th block of this keyword and name inside the
  // named module ("" outside any module), occurrences in stream order from 0;
  // the line of its name.
  Request WantBlock(std::string_view module, std::string_view keyword, std::string_view name,
                    uint64_t occurrence = 0);
  // The first token with that text inside that block; the block when there
  // is none.
  Request WantToken(std::string_view module, std::string_view keyword, std::string_view name, uint64_t occurrence,
                    std::string_view text);

  // One pass over the input and everything it includes; false when the
  // input cannot be read at all. The pass passes over what can matter to
  // nobody in runs; everyToken lexes every token in full instead, the plain
  // way that the fast one must agree with.
  bool Scan(const Input& input, bool everyToken = false);

  SourceLocation Located(Request request) const;

  // The blocks directly inside a module, noted by NoteModuleBlocks.
  struct ModuleBlock {
    uint64_t offset;  // of its /begin in its file
    uint64_t line;    // of its /begin
    uint64_t nameLine;
    uint32_t file;
    uint32_t keywordHash;  // KeywordHash of its keyword
  };
  static uint32_t KeywordHash(std::string_view keyword);
  // Instead of a Scan: one pass over the input and everything it includes
  // that notes every module's blocks, in order. False when the input cannot
  // be read, the pass meets a fault, or stop became true.
  bool NoteModuleBlocks(const Input& input, const std::atomic<bool>& stop);
  // The blocks of the module of that name (the first of that name), or null.
  const std::vector<ModuleBlock>* ModuleBlocks(std::string_view module) const;
  // Where a noted block is: the line of its name.
  SourceLocation NameOf(const ModuleBlock& block) const;
  // The first token with that text inside a noted block (its inner blocks
  // too), read from the block on; the block's name when there is none.
  SourceLocation TokenIn(const Input& input, const ModuleBlock& block, std::string_view text);
  // Where the file of a location was included; unknown for the named file.
  SourceLocation IncludedAt(const SourceLocation& location) const;

  // One item of a noted block as the library's tree counts them: a token
  // after the block's keyword (its name is the first) or a block inside it.
  // The bytes are those written: a string with its quotes, a token with its
  // escapes, a hex number split after "0x" from the 0x to its digits, a block
  // from its /begin to the keyword of its /end.
  struct Item {
    uint64_t offset;  // of its first byte in its file
    uint64_t length;
    uint64_t line;
    uint32_t file;
    bool block;
  };
  struct BlockItems {
    std::vector<Item> items;
    std::string unreadable;  // why there are no items ("" when they are there)
  };
  // The items of a noted block, or of a block among the items of one, read
  // from the block on. A block with an /include among its items is
  // unreadable: its items lie in several files.
  BlockItems ItemsOf(const Input& input, const ModuleBlock& block) {
    return ItemsAt(input, block.file, block.offset, block.line);
  }
  BlockItems ItemsOf(const Input& input, const Item& block) {
    return ItemsAt(input, block.file, block.offset, block.line);
  }

  // The files a pass read: 0 the named file, then the included ones in the
  // order they were met (a file included twice is two files).
  size_t FileCount() const { return files_.size(); }
  const std::string& FileName(uint32_t file) const { return *files_[file]; }
  // An /include the pass followed: the bytes of the directive and its file
  // name in the including file, and the file it read.
  struct Inclusion {
    uint32_t from;
    uint64_t offset;
    uint64_t length;
    uint32_t file;
  };
  const std::vector<Inclusion>& Inclusions() const { return inclusions_; }

  // The first fault met (an /end that closes another block, an /include that
  // cannot be read, the end of the text inside a block or a string, a bad
  // escape), with its message; the scan stops there.
  SourceLocation faultLocation;
  std::string faultMessage;

  // Every block the next Scan meets, in stream order, when set: the module
  // it lies in, its keyword and name, and the position of its name.
  struct Block {
    std::string module, keyword, name;
    SourceLocation at;
  };
  std::vector<Block>* blocksMet = nullptr;

 private:
  friend class LocatorPass;

  struct Wanted {
    std::string text;  // the token; "" for the block itself
    uint64_t occurrence;
    SourceLocation block;
    SourceLocation token;
  };
  struct WantedKey {
    uint64_t seen = 0;  // blocks of the key met so far
    std::vector<size_t> requests;
  };

  Request Want(std::string_view module, std::string_view keyword, std::string_view name, uint64_t occurrence,
               std::string_view text);

  std::vector<std::unique_ptr<std::string>> files_;  // name of each file
  std::vector<SourceLocation> includedAt_;           // per file
  std::vector<Inclusion> inclusions_;
  std::vector<Wanted> wanted_;
  std::unordered_map<std::string, WantedKey> keys_;  // module \0 keyword \0 name
  // Noted module blocks, per module in the order the modules come.
  std::vector<std::pair<std::string, std::vector<ModuleBlock>>> modules_;
  const std::atomic<bool>* stop_ = nullptr;
  // Files mapped for TokenIn, by file (null: not yet).
  class MappedFile;
  std::vector<std::unique_ptr<MappedFile>> mapped_;
  // The text of a file of the pass: the input's own in memory, else the
  // mapped file (empty when it cannot be read).
  std::string_view TextOf(const Input& input, uint32_t file);
  BlockItems ItemsAt(const Input& input, uint32_t file, uint64_t offset, uint64_t line);
  // Reads the block whose /begin is at offset of file again, on its own, up
  // to its /end, into inner (a locator of that block alone, its file 0 being
  // file); setup readies the pass. False when the text is not there; *ended:
  // whether the block's end was reached.
  bool Reread(const Input& input, uint32_t file, uint64_t offset, uint64_t line, bool everyToken,
              SourceLocator& inner, const std::function<void(LocatorPass&)>& setup, bool* ended = nullptr);
};

}  // namespace varnel_cli

#endif
