// New text for given byte ranges of an A2L input, every other byte kept.
//
// An edit names a file as a pass of the locator numbered the input's files
// (0 the named file, then each included one), a byte range in it and the
// text that takes its place. The table is checked whole before anything is
// written: a file that is not one of the input's, a range past the end of
// its file, or two edits that overlap (or insert at one place) refuse it.
//
// In place, every changed file is written beside itself into a temporary file
// that keeps its permission bits and is synced; only when all are written do
// they replace the files (a symbolic link's target, not the link), so a
// failure leaves every file as it was. To another path, the input must be
// one file, or be flattened into one: each /include directive with its file
// name replaced by the included file's text, that file's edits applied.
#ifndef VARNEL_CLI_TEXT_EDITS_H
#define VARNEL_CLI_TEXT_EDITS_H

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "input.h"
#include "locator.h"

namespace varnel_cli {

struct TextEdit {
  uint32_t file;  // SourceLocator::FileName(file)
  uint64_t offset;
  uint64_t length;
  std::string text;
};

// The input's files, each read whole once when first asked for.
class InputTexts {
 public:
  InputTexts(const Input& input, const SourceLocator& files)
      : input_(input), files_(files), texts_(files.FileCount()) {}
  // The text of a file of the pass, or null after *error is set.
  const std::string* Of(uint32_t file, std::string* error);

 private:
  const Input& input_;
  const SourceLocator& files_;
  std::vector<std::unique_ptr<std::string>> texts_;
};

// "" when written, else why nothing was. files is the locator whose pass
// read input (Scan or NoteModuleBlocks).
std::string WriteEditsInPlace(const Input& input, const SourceLocator& files, const std::vector<TextEdit>& edits);
std::string WriteEditsTo(const Input& input, const SourceLocator& files, const std::vector<TextEdit>& edits,
                         const std::string& output, bool flatten);

// The named file alone with its edits, to another path: its /include
// directives stay as written (edits in included files refuse it).
std::string WriteFileEditsTo(const Input& input, const SourceLocator& files, const std::vector<TextEdit>& edits,
                             const std::string& output);

}  // namespace varnel_cli

#endif
