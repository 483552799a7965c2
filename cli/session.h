// Loading an A2L file the way every subcommand needs it: the database with its
// reader configuration, the load with its timing, the module, and the errors
// reported in one form (standard error, plus a JSON document with --json).
#ifndef VARNEL_CLI_SESSION_H
#define VARNEL_CLI_SESSION_H

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include <hostkit/block_index.h>
#include <varnel/varnel.h>

#include "input.h"
#include "load_error.h"
#include "output.h"

namespace varnel_cli {

// Releasing handles of library objects (varnel/ref.h).
using varnel::Ref;

// Exit codes of the program.
enum ExitCode : int {
  kExitOk = 0,
  kExitFindings = 1,  // findings of check, or the named object does not exist
  kExitUsage = 2,     // bad command line
  kExitLoad = 3       // a file could not be read, parsed or written
};

// Options every file-reading subcommand shares.
struct CommonOptions {
  std::string file;
  std::string config;  // --config: reader configuration file
  std::string module;  // --module: module name (default: the first one)
  std::string encoding;  // --encoding: encoding of the file's texts (default: detected)
  bool json = false;
};

// The bundled sample description, or "" when it cannot be found.
std::string SampleFile();

// The reader configuration to hand to the database: --config, else the one
// installed with the program, else "" (the library's default applies).
std::string ReaderConfigPath(const std::string& option);

// Writes "varnel: <message>" to standard error and, with --json, a document
// {"file": ..., "error": ...} (plus the given fields) to standard output.
void ReportError(const CommonOptions& options, const std::string& message, Json fields = Json::object());
// The same for a named object, module or description that does not exist,
// with "result": kExitFindings; returns kExitFindings.
int LookupError(const CommonOptions& options, const std::string& message, Json fields = Json::object());

class Session {
 public:
  // Reads and loads options.file ("-": standard input); false with error
  // and loadResult set when that fails. Reports nothing.
  // opened: called once the input is open, before the library reads it (the
  // input may then be read beside the load).
  bool Load(const CommonOptions& options, const std::function<void()>& opened = {});
  // Loads options.file and opens the module; on failure reports the error and
  // returns the exit code (kExitLoad, or kExitFindings for an unknown module).
  int Open(const CommonOptions& options, bool openModule = true);
  // What Open does after a Load that succeeded: the texts' encoding (set for
  // the program), and the module.
  int Finish(const CommonOptions& options, bool openModule = true);

  std::vector<std::string> ModuleNames();
  IfcA2LNode* ProjectNode();
  IfcA2LNode* ModuleNode(const std::string& name);
  IfcA2LNode* ModuleNode() { return ModuleNode(moduleName); }
  // The block of the module of that keyword and name (the first of a name);
  // the blocks of a keyword are indexed when first asked for. Safe to call
  // from several threads.
  IfcA2LNode* ModuleBlock(const char* keyword, const char* name);

  // Declared first: released last, after the database that reads its text.
  Input input;
  // Released after the module.
  Ref<IfcA2L_Database> db;
  Ref<IfcA2L_ECU> ecu;
  std::string file;
  std::string moduleName;
  int32_t loadResult = A2L_OK;
  double loadSeconds = 0;
  uint64_t fileBytes = 0;
  std::string encoding;  // of the file's texts, as given or detected
  LoadError error;       // why Load failed

 private:
  std::mutex blocksLock_;
  hostkit::BlockIndex blocks_;
};

// Names handed out by an enumerator, in its order (none for null); the
// enumerator is released.
std::vector<std::string> Names(IfcA2L_ObjectEnumerator2* enumerator);

// Item index of a block node as text, or null.
const char* ItemText(IfcA2LNode* block, uint32_t index);
// The same, but null when the item is the keyword `none` stands for (a
// reference that names nothing, NO_INPUT_QUANTITY).
const char* Written(IfcA2LNode* block, uint32_t index, const char* none = nullptr);

}  // namespace varnel_cli

#endif
