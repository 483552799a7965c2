/*
 * Takes a command from its options to a loaded database and an open module. Session::Open runs
 * Load, which only records a failure, and then Finish, which settles the text encoding and opens
 * the module; a caller that needs to work beside the load can call the two itself. Failures reach
 * the user through ReportError and LookupError. The remaining functions find the installed files
 * and look up blocks and item texts.
 */
#include "session.h"

#include <chrono>
#include <cstring>
#include <filesystem>
#include <iostream>

#include <hostkit/kind_names.h>

namespace varnel_cli {

namespace fs = std::filesystem;

namespace {

// Directory of the running program, "" when unknown.
fs::path ProgramDir() {
  // With an error code, a link that cannot be read gives an empty path instead of an exception.
  std::error_code error;
  fs::path exe = fs::read_symlink("/proc/self/exe", error);
  return error ? fs::path() : exe.parent_path();
}

// share/varnel of an installed program: found relative to the program so that
// a relocated installation (DESTDIR, a package) finds its own files.
fs::path InstalledDataDir() {
  fs::path dir = ProgramDir();
  if (dir.empty()) return {};
  return (dir / VARNEL_BIN_TO_DATA).lexically_normal();
}

bool IsFile(const fs::path& path) {
  std::error_code error;
  return fs::is_regular_file(path, error);
}

}  // namespace

// A path below the working directory as a relative one, else unchanged.
static std::string Shortened(const fs::path& path) {
  std::error_code error;
  fs::path relative = fs::relative(path, error);
  // With /work as working directory, /work/a/demo.a2l becomes a/demo.a2l; /usr/demo.a2l would
  // start with ".." and is returned unchanged.
  if (error || relative.empty() || *relative.begin() == "..") return path.string();
  return relative.string();
}

std::string SampleFile() {
  fs::path installed = InstalledDataDir() / "examples" / "demo.a2l";
  if (IsFile(installed)) return Shortened(installed);
  fs::path source = fs::path(VARNEL_SOURCE_EXAMPLES) / "demo.a2l";
  if (IsFile(source)) return Shortened(source);
  return {};
}

std::string ReaderConfigPath(const std::string& option) {
  // A path given by the user is returned without checking that it exists; only the installed file
  // is tested.
  if (!option.empty()) return option;
  fs::path installed = InstalledDataDir() / "A2LReaderConfig.cfg";
  return IsFile(installed) ? installed.string() : std::string();
}

void ReportError(const CommonOptions& options, const std::string& message, Json fields) {
  std::cerr << "varnel: " << message << '\n';
  if (options.json) {
    Json document = Json::object();
    document["file"] = Utf8(options.file);
    document["error"] = Utf8(message);
    // Copied last, so a field named "file" or "error" replaces the value set above.
    for (auto& [key, value] : fields.items()) document[key] = value;
    Emit(document, true, std::cout);
  }
}

int LookupError(const CommonOptions& options, const std::string& message, Json fields) {
  fields["result"] = kExitFindings;
  ReportError(options, message, std::move(fields));
  return kExitFindings;
}

bool Session::Load(const CommonOptions& options, const std::function<void()>& opened) {
  file = options.file;
  if (!input.Open(file)) {
    // Set by hand because the library has not run yet; otherwise loadResult would still read
    // A2L_OK.
    loadResult = A2L_E_SOURCE;
    error = LoadError{file, 0, input.reason()};
    return false;
  }
  // Calling an empty std::function would throw.
  if (opened) opened();
  fileBytes = input.size();
  db.reset(A2LQueryDatabase());
  if (!db) {
    loadResult = A2L_E_SOURCE;
    error = LoadError{file, 0, "out of memory"};
    return false;
  }
  IfcA2L_DBCfg* config = db->GetConfig();
  input.Configure(config);
  const std::string readerConfig = ReaderConfigPath(options.config);
  // The input and the reader configuration must both be set before db->Load() below, which reads
  // by them.
  if (!readerConfig.empty()) config->SetReaderConfigFile(readerConfig.c_str());

  const auto start = std::chrono::steady_clock::now();
  loadResult = db->Load();
  // Covers the library's load alone, not opening the input or creating the database.
  loadSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (loadResult == A2L_OK) return true;
  error = DescribeLoadError(input, loadResult);
  return false;
}

int Session::Open(const CommonOptions& options, bool openModule) {
  if (!Load(options)) {
    ReportError(options, error.Text(), Json{{"result", loadResult}});
    return kExitLoad;
  }
  return Finish(options, openModule);
}

int Session::Finish(const CommonOptions& options, bool openModule) {
  if (!options.encoding.empty())
    encoding = options.encoding;
  else
    encoding = input.inMemory() ? DetectTextEncoding(input.text()) : DetectFileEncoding(file);
  // When nothing was detected or the name is refused, encoding takes the one already in effect, so
  // the member and the program's setting agree.
  if (encoding.empty() || !SetTextEncoding(encoding)) encoding = TextEncoding();
  if (!openModule) return kExitOk;

  const std::vector<std::string> modules = ModuleNames();
  // Without --module the first module is taken. A file with no modules leaves the name empty, and
  // the message below then omits the list.
  moduleName = options.module.empty() ? (modules.empty() ? std::string() : modules.front()) : options.module;
  ecu.reset(db->OpenModule(moduleName.c_str()));
  if (!ecu) {
    std::string known;
    for (const auto& name : modules) known += (known.empty() ? "" : ", ") + name;
    return LookupError(options, file + ": no MODULE named " + moduleName + (known.empty() ? "" : " (modules: " + known + ")"));
  }
  return kExitOk;
}

std::vector<std::string> Session::ModuleNames() { return Names(db ? db->CreateModuleEnumerator() : nullptr); }

IfcA2LNode* Session::ProjectNode() {
  IfcA2LNode* root = db ? db->GetRootNode() : nullptr;
  return root ? root->FindBlock("PROJECT", 0) : nullptr;
}

IfcA2LNode* Session::ModuleNode(const std::string& name) {
  IfcA2LNode* project = ProjectNode();
  return project ? project->FindNamedBlock("MODULE", name.c_str()) : nullptr;
}

IfcA2LNode* Session::ModuleBlock(const char* keyword, const char* name) {
  // Held for the whole lookup, because Find may fill the shared index the first time a keyword is
  // asked for.
  const std::lock_guard<std::mutex> lock(blocksLock_);
  return blocks_.Find(ModuleNode(), keyword, name);
}

std::vector<std::string> Names(IfcA2L_ObjectEnumerator2* enumerator) { return hostkit::EnumeratedNames(enumerator); }

const char* ItemText(IfcA2LNode* block, uint32_t index) {
  IfcA2LNode* item = block ? block->GetItem(index) : nullptr;
  return item ? item->GetText() : nullptr;
}

const char* Written(IfcA2LNode* block, uint32_t index, const char* none) {
  const char* text = ItemText(block, index);
  // With none null the text is returned as it is. With "NO_INPUT_QUANTITY" an item of exactly that
  // text gives null, the same answer as a missing item.
  return (text && none && std::strcmp(text, none) == 0) ? nullptr : text;
}

}  // namespace varnel_cli
