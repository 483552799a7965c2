// Positions of blocks in A2L source text, for diagnostics.
//
// The library's tree carries no positions, so "varnel check" reads the text
// once more with this light scanner: it follows /include like the reader,
// skips comments, strings and the module's A2ML section, and records for
// every block the file and line of its name and the tokens it spans. Findings
// about an object are then reported at the line where the object (or the
// reference inside it) is written.
#ifndef VARNEL_CLI_LOCATOR_H
#define VARNEL_CLI_LOCATOR_H

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace varnel_cli {

struct SourceLocation {
  const std::string* file = nullptr;  // null: position unknown
  uint32_t line = 0;
};

class SourceLocator {
 public:
  // Scans the file and everything it includes; false when it cannot be read.
  bool Scan(const std::string& path);

  // The location of the occurrence-th block of this keyword and name inside
  // the named module (occurrences in stream order from 0).
  SourceLocation Block(const std::string& module, const std::string& keyword, const std::string& name,
                       uint32_t occurrence = 0) const;
  // The first token with the text inside that block; the block's location
  // when there is none.
  SourceLocation Token(const std::string& module, const std::string& keyword, const std::string& name,
                       uint32_t occurrence, std::string_view text) const;

  // The first structural fault the scanner met (an /end that closes another
  // block, an /include that cannot be read), with its message.
  SourceLocation faultLocation;
  std::string faultMessage;

 private:
  struct TokenRecord {
    std::string_view text;
    uint32_t line;
    uint32_t file;
  };
  struct BlockRecord {
    size_t first;  // index of the name token (first item)
    size_t end;    // one past the last token of the block
    uint32_t line;  // line of the keyword after /begin
    uint32_t file;
    std::string module;   // name of the enclosing MODULE ("" outside one)
    std::string keyword;
  };

  void ScanText(uint32_t file, uint32_t depth);
  SourceLocation At(const TokenRecord& token) const;

  std::vector<std::unique_ptr<std::string>> files_;     // path of each file
  std::vector<std::unique_ptr<std::string>> contents_;  // text of each file
  std::vector<TokenRecord> tokens_;
  std::vector<BlockRecord> blocks_;
  std::map<std::string, std::vector<size_t>, std::less<>> index_;  // module \0 keyword \0 name -> blocks
  // Block stack while scanning: keyword and index in blocks_.
  std::vector<std::pair<std::string, size_t>> open_;
  std::string_view currentModule_;
};

}  // namespace varnel_cli

#endif
