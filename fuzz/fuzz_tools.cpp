// The reducer and the scrambler on the input written to a file: results
// from the documented set, and an output that reads back as A2L text.
#include <varnel/varnel.h>

#include <string>

#include "fuzz_support.h"
#include "syntax/reader.h"
#include "syntax/root.h"

namespace {

// Names of the first few blocks of a kind in the first MODULE of the first
// PROJECT, comma-separated: what the reducer is asked to keep.
std::string NamesOf(const ToA2LTTRoot& root, const char* kind, size_t limit) {
  const ToA2LNode* project = root.Block("PROJECT");
  const ToA2LNode* module = project ? project->Block("MODULE") : nullptr;
  std::string list;
  size_t n = 0;
  for (uint32_t i = 0; module && n < limit; ++i) {
    const ToA2LNode* b = module->Block(kind, i);
    if (!b) break;
    if (!b->Item(0)) continue;
    if (n++) list += ",";
    list += b->Item(0)->Text();
  }
  return list;
}

void CheckResult(int32_t rc, const char* tool) {
  switch (rc) {
    case A2L_OK:
    case A2L_E_SOURCE:
    case A2L_E_PARSE:
    case A2L_E_NO_MODULE:
      return;
    default:
      fuzz::Finding(std::string(tool) + " gave " + std::to_string(rc));
  }
}

// An output the tool reported as written reads back.
void CheckOutput(const std::string& path, const char* tool) {
  ToA2LTTRoot root;
  A2LReadResult r = ReadA2LFile(path.c_str(), &root);
  if (r.status != A2L_OK && r.status != A2L_E_SOURCE)  // A2L_E_SOURCE: an empty output
    fuzz::Finding(std::string(tool) + " wrote a file that does not read back: " + r.message);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 20)) return 0;
  static const std::string in = fuzz::ScratchPath("tool_in.a2l");
  static const std::string reduced = fuzz::ScratchPath("tool_reduced.a2l");
  static const std::string scrambled = fuzz::ScratchPath("tool_scrambled.a2l");
  if (!fuzz::WriteFile(in, data, size)) fuzz::Finding("cannot write the input file");
  std::remove(reduced.c_str());
  std::remove(scrambled.c_str());

  ToA2LTTRoot root;
  // The names come from whatever part of the input reads.
  static_cast<void>(ReadA2LBuffer(reinterpret_cast<const char*>(data), size, &root));
  std::string measurements = NamesOf(root, "MEASUREMENT", 3);
  std::string characteristics = NamesOf(root, "CHARACTERISTIC", 2);
  std::string axisPts = NamesOf(root, "AXIS_PTS", 1);
  if (!axisPts.empty()) characteristics += (characteristics.empty() ? "" : ",") + axisPts;
  if (size % 4 == 1) measurements += ",,no such name, ";

  int32_t rc = A2LFileReducer(in.c_str(), reduced.c_str(), size % 5 == 0 ? nullptr : measurements.c_str(),
                              characteristics.c_str());
  CheckResult(rc, "A2LFileReducer");
  if (rc == A2L_OK) CheckOutput(reduced, "A2LFileReducer");

  rc = A2LFileScrambler(in.c_str(), scrambled.c_str());
  CheckResult(rc, "A2LFileScrambler");
  if (rc == A2L_OK || rc == A2L_E_NO_MODULE) CheckOutput(scrambled, "A2LFileScrambler");

  // In place: input and output the same file.
  if (size % 3 == 0) CheckResult(A2LFileScrambler(in.c_str(), in.c_str()), "A2LFileScrambler in place");
  return 0;
}
