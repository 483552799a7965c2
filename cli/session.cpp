#include "session.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

namespace varnel_cli {

namespace fs = std::filesystem;

namespace {

// Directory of the running program, "" when unknown.
fs::path ProgramDir() {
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

// Quoted string of the reader configuration syntax.
std::string Quoted(const std::string& text) {
  std::string quoted = "\"";
  for (char c : text) {
    if (c == '"') quoted += "\"\"";
    else if (c == '\\') quoted += "\\\\";
    else quoted += c;
  }
  return quoted + "\"";
}

}  // namespace

// A path below the working directory as a relative one, else unchanged.
static std::string Shortened(const fs::path& path) {
  std::error_code error;
  fs::path relative = fs::relative(path, error);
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
  if (!option.empty()) return option;
  fs::path installed = InstalledDataDir() / "A2LReaderConfig.cfg";
  return IsFile(installed) ? installed.string() : std::string();
}

ParsePosition FindParsePosition(const std::string& file) {
  ParsePosition position;
  // A second load with a reader configuration of our own that logs to a
  // temporary file; the log names the file and line where the reader stopped.
  std::string pattern = (fs::temp_directory_path() / "varnel-XXXXXX").string();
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
      db->GetConfig()->SetFileName(file.c_str());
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
      position.line = static_cast<uint32_t>(std::strtoul(line.c_str() + mark + at.size(), nullptr, 10));
      position.known = position.line > 0;
    } else if (line.size() > head.size() && line.back() == '"') {
      position.file = line.substr(head.size(), line.size() - head.size() - 1);
      position.known = true;  // line 0: the text ended inside a construct
    }
    break;
  }
  in.close();
  std::error_code error;
  fs::remove_all(dir, error);
  return position;
}

std::string Where(const std::string& file, uint32_t line) {
  return line > 0 ? file + ":" + std::to_string(line) : file;
}

std::string LoadErrorMessage(const std::string& file, int32_t result) {
  switch (result) {
    case A2L_E_SOURCE:
      return file + ": cannot read the file (missing, unreadable or empty)";
    case A2L_E_PARSE: {
      ParsePosition position = FindParsePosition(file);
      if (position.known && position.line == 0)
        return Where(position.file, 0) + ": unexpected end of file inside a construct";
      if (position.known) return Where(position.file, position.line) + ": the A2L text does not parse here";
      return file + ": the A2L text does not parse";
    }
    case A2L_E_NO_MODULE:
      return file + ": no PROJECT with a MODULE";
    default:
      return file + ": cannot be loaded (result " + std::to_string(result) + ")";
  }
}

void ReportError(const CommonOptions& options, const std::string& message, Json fields) {
  std::cerr << "varnel: " << message << '\n';
  if (options.json) {
    Json document = Json::object();
    document["file"] = Utf8(options.file);
    document["error"] = Utf8(message);
    for (auto& [key, value] : fields.items()) document[key] = value;
    Emit(document, true, std::cout);
  }
}

int LookupError(const CommonOptions& options, const std::string& message, Json fields) {
  fields["result"] = kExitFindings;
  ReportError(options, message, std::move(fields));
  return kExitFindings;
}

int Session::Open(const CommonOptions& options, bool openModule) {
  file = options.file;
  db.reset(A2LQueryDatabase());
  if (!db) {
    ReportError(options, "out of memory");
    return kExitLoad;
  }
  IfcA2L_DBCfg* config = db->GetConfig();
  config->SetFileName(file.c_str());
  const std::string readerConfig = ReaderConfigPath(options.config);
  if (!readerConfig.empty()) config->SetReaderConfigFile(readerConfig.c_str());
  std::error_code error;
  fileBytes = fs::file_size(file, error);
  if (error) fileBytes = 0;

  const auto start = std::chrono::steady_clock::now();
  loadResult = db->Load();
  loadSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (loadResult != A2L_OK) {
    ReportError(options, LoadErrorMessage(file, loadResult), Json{{"result", loadResult}});
    return kExitLoad;
  }
  encoding = options.encoding.empty() ? DetectFileEncoding(file) : options.encoding;
  if (encoding.empty() || !SetTextEncoding(encoding)) encoding = TextEncoding();
  if (!openModule) return kExitOk;

  const std::vector<std::string> modules = ModuleNames();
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

std::vector<std::string> Names(IfcA2L_ObjectEnumerator2* enumerator) {
  Ref<IfcA2L_ObjectEnumerator2> owned(enumerator);
  std::vector<std::string> names;
  if (!owned) return names;
  names.reserve(owned->GetCount());
  const char* name = nullptr;
  while (owned->Next(&name) == 1 && name) names.emplace_back(name);
  return names;
}

const char* ItemText(IfcA2LNode* block, uint32_t index) {
  IfcA2LNode* item = block ? block->GetItem(index) : nullptr;
  return item ? item->GetText() : nullptr;
}

}  // namespace varnel_cli
