// Reading A2L text into a syntax tree: the one entry point used by the
// database, the reader configuration and the file tools.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

class ToA2LTTRoot;
class ToLogFile;

struct A2LReadResult {
  // 0 on success; A2L_E_SOURCE when the main source cannot be opened, yields
  // no byte, or a source yields fewer bytes than it had when it was opened;
  // A2L_E_PARSE when the text does not parse or ends too early.
  int32_t status = 0;
  // For A2L_E_PARSE: where parsing stopped (start of the failing token).
  bool positionKnown = false;  // false: the text ended inside a construct
  std::string fileName;        // path of the source, ":memory:" for a buffer
  int64_t line = 0;            // 1-based
  std::string message;         // short reason, for diagnostics
  bool noDescriptor = false;   // an include failed: no file descriptor left
};

// How the tree builder reads: Fast takes plain tokens straight from the
// source's blocks; TokenPathOnly sends every token through the tokenizer
// (the same tree, more slowly: for tests that compare the two).
enum class ReadPath { Fast, TokenPathOnly };
// Whether the tree builder notes the names of each MODULE's blocks for the
// module's index (syntax/module_directory.h): a tree that no module will be
// opened in (the file tools') needs none.
enum class ModuleNotes { Take, Skip };

// Parses the file at path (following /include) and appends its nodes to root.
// Notes about the text (a reserved escape) go to notes when it is given.
[[nodiscard]] A2LReadResult ReadA2LFile(const char* path, ToA2LTTRoot* root, ToLogFile* notes = nullptr,
                                        ReadPath how = ReadPath::Fast, ModuleNotes modules = ModuleNotes::Take);
// Same over a caller's buffer (not copied; must stay valid during the call).
[[nodiscard]] A2LReadResult ReadA2LBuffer(const char* data, size_t size, ToA2LTTRoot* root, ToLogFile* notes = nullptr,
                                          ReadPath how = ReadPath::Fast, ModuleNotes modules = ModuleNotes::Take);
