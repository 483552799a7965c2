/*
 * Turns a failed load into a LoadError that says what went wrong and, if it can be found, in which
 * file and line. DescribeLoadError chooses the path by result code: a parse failure combines the
 * position in the library's log with the scanner's own fault, and a missing MODULE is explained
 * from a second load plus a scan for the PROJECT positions. Both paths read the input again, so
 * they belong after a failure only. File names are copied into the LoadError because a
 * SourceLocation merely points at strings owned by the local SourceLocator.
 */
#include "load_error.h"

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "locator.h"
#include "session.h"

namespace varnel_cli {

namespace fs = std::filesystem;

namespace {

// Quoted string of the reader configuration syntax.
std::string Quoted(const std::string& text) {
  // Quotes and backslashes are both doubled, so a"b\c is written as "a""b\\c".
  std::string quoted = "\"";
  for (char c : text) {
    if (c == '"') quoted += "\"\"";
    else if (c == '\\') quoted += "\\\\";
    else quoted += c;
  }
  return quoted + "\"";
}

// The library names a text in memory so.
constexpr const char* kMemoryName = ":memory:";

LoadError ParseError(const Input& input) {
  const ParsePosition position = FindParsePosition(input);
  LoadError error{input.name(), 0, "the A2L text does not parse"};
  if (position.known) {
    error.file = position.file == kMemoryName ? input.name() : position.file;
    error.line = position.line;
    if (error.line > 0) error.message = "the A2L text does not parse here";
  }
  SourceLocator locator;
  if (!locator.Scan(input) || !locator.faultLocation.file) return error;
  // The scanner's words where it stopped at the same place (or where the
  // library only tells that the text ended).
  const SourceLocation& fault = locator.faultLocation;
  if (!position.known || error.line == 0 || (*fault.file == error.file && fault.line == error.line))
    return LoadError{*fault.file, fault.line, locator.faultMessage};
  return error;
}

// A file without PROJECT or without MODULE: what it holds instead.
LoadError MissingModule(const Input& input) {
  LoadError error{input.name(), 0, "no PROJECT with a MODULE"};
  Ref<IfcA2L_Database> db(A2LQueryDatabase());
  if (!db) return error;
  input.Configure(db->GetConfig());
  db->GetConfig()->SetModuleRequired(0);
  if (db->Load() != A2L_OK) return error;
  IfcA2LNode* root = db->GetRootNode();
  IfcA2LNode* project = root ? root->FindBlock("PROJECT", 0) : nullptr;
  if (!project) {
    error.message = "no PROJECT (the file must hold /begin PROJECT with a MODULE in it)";
    return error;
  }
  const std::string name = ItemText(project, 0) ? ItemText(project, 0) : "";
  IfcA2LNode* inner = project->FindBlock("PROJECT", 0);
  const std::string innerName = inner && ItemText(inner, 0) ? ItemText(inner, 0) : "";
  SourceLocator locator;
  const auto outerAt = locator.WantBlock("", "PROJECT", name, 0);
  // Both PROJECT blocks lie outside any module, so with equal names they share one key and are
  // told apart by occurrence: the outer one is met first as 0, the nested one as 1. With different
  // names each is occurrence 0 of its own key.
  const auto innerAt = locator.WantBlock("", "PROJECT", innerName, innerName == name ? 1 : 0);
  locator.Scan(input);
  const SourceLocation at = locator.Located(inner ? innerAt : outerAt);
  if (at.file) {
    error.file = *at.file;
    error.line = at.line;
  }
  error.message = "PROJECT " + name + " has no MODULE";
  if (!inner) return error;
  // Known only when the PROJECT stands in an included file. The error then moves to the /include
  // line, and the position inside the included file goes into the message. A non-null result also
  // implies that at.file is set, which the dereference below relies on.
  const SourceLocation included = locator.IncludedAt(at);
  if (included.file) {
    error.file = *included.file;
    error.line = included.line;
    error.message += ": the /include here brings in a PROJECT " + innerName + " of its own (" +
                     Where(*at.file, at.line) + "), nested inside it; include a file with the MODULE only";
  } else {
    error.message += ": PROJECT " + innerName + " is nested inside it here";
  }
  return error;
}

}  // namespace

std::string LoadError::Text() const { return Where(file, line) + ": " + message; }

std::string Where(const std::string& file, uint64_t line) {
  return line > 0 ? file + ":" + std::to_string(line) : file;
}

ParsePosition FindParsePosition(const Input& input) {
  ParsePosition position;
  // A second load with a reader configuration of our own that logs to a
  // temporary file; the log names the file and line where the reader stopped.
  std::string pattern = (fs::temp_directory_path() / "varnel-XXXXXX").string();
  // mkdtemp replaces the X characters in place, so pattern holds the real folder name only after
  // this call. On failure the position stays unknown and ParseError falls back to the scanner.
  if (!mkdtemp(pattern.data())) return position;
  const fs::path dir = pattern;
  const fs::path config = dir / "reader.cfg";
  const fs::path log = dir / "load.log";
  {
    std::ofstream out(config);
    out << "/begin READERCFG\n"
           "  /begin LOGGING\n"
           "    ENABLE 1\n"
           "    USEA2LNAME 0\n"
           "    LOGNAME " << Quoted(log.string()) << "\n"
           "    OVERWRITEEXISTING 1\n"
           "  /end LOGGING\n"
           "/end READERCFG\n";
  }
  {
    Ref<IfcA2L_Database> db(A2LQueryDatabase());
    if (db) {
      input.Configure(db->GetConfig());
      db->GetConfig()->SetReaderConfigFile(config.string().c_str());
      db->Load();
    }
  }  // the log is complete once the database is gone
  std::ifstream in(log, std::ios::binary);
  std::string line;
  const std::string head = "Error while reading the A2L file: \"";
  const std::string at = "\" at line=";
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.compare(0, head.size(), head) != 0) continue;
    const size_t mark = line.rfind(at);
    if (mark != std::string::npos && mark >= head.size()) {
      position.file = line.substr(head.size(), mark - head.size());
      position.line = std::strtoull(line.c_str() + mark + at.size(), nullptr, 10);
      position.known = position.line > 0;
    } else if (line.size() > head.size() && line.back() == '"') {
      position.file = line.substr(head.size(), line.size() - head.size() - 1);
      position.known = true;  // line 0: the text ended inside a construct
    }
    // Only the first matching log line is used.
    break;
  }
  in.close();
  // With an error_code, remove_all reports a failed removal there instead of throwing, so the
  // position already found is still returned.
  std::error_code error;
  fs::remove_all(dir, error);
  return position;
}

LoadError DescribeLoadError(const Input& input, int32_t result) {
  switch (result) {
    case A2L_E_SOURCE:
      return LoadError{input.name(), 0, "the file cannot be read"};
    case A2L_E_PARSE:
      return ParseError(input);
    case A2L_E_NO_MODULE:
      return MissingModule(input);
    default:
      return LoadError{input.name(), 0, "cannot be loaded (result " + std::to_string(result) + ")"};
  }
}

}  // namespace varnel_cli
