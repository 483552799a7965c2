// varnel reduce IN OUT and varnel scramble IN OUT: the library's two file
// tools, with the input checked first so that errors name the right file.
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>

#include "commands.h"
#include "text_scrambler.h"

namespace varnel_cli {

namespace {

namespace fs = std::filesystem;

struct ToolOptions {
  CommonOptions common;  // common.file is IN
  std::string output;
  std::vector<std::string> measurements;
  std::vector<std::string> characteristics;
  bool texts = false;  // scramble --texts
};

std::string Join(const std::vector<std::string>& names) {
  std::string joined;
  for (const auto& name : names) joined += (joined.empty() ? "" : ",") + name;
  return joined;
}

std::string Count(uint64_t n, const char* one, const char* many) { return std::to_string(n) + " " + (n == 1 ? one : many); }

// Counts of the kept kinds in a written file, "" when it cannot be read.
std::string Counts(const std::string& file) {
  Ref<IfcA2L_Database> db(A2LQueryDatabase());
  if (!db) return {};
  db->GetConfig()->SetFileName(file.c_str());
  db->GetConfig()->SetModuleRequired(0);
  if (db->Load() != A2L_OK) return {};
  IfcA2LNode* root = db->GetRootNode();
  IfcA2LNode* project = root ? root->FindBlock("PROJECT", 0) : nullptr;
  IfcA2LNode* module = project ? project->FindBlock("MODULE", 0) : nullptr;
  if (!module) return {};
  return Count(module->CountBlocks("MEASUREMENT"), "measurement", "measurements") + ", " +
         Count(module->CountBlocks("CHARACTERISTIC"), "characteristic", "characteristics") + ", " +
         Count(module->CountBlocks("AXIS_PTS"), "axis points table", "axis points tables") + ", " +
         Count(module->CountBlocks("COMPU_METHOD"), "conversion method", "conversion methods") + ", " +
         Count(module->CountBlocks("RECORD_LAYOUT"), "record layout", "record layouts") + " kept";
}

// Why OUT could not be written, as far as the system tells.
std::string WriteFailure(const std::string& path) {
  const int fd = open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd >= 0) {
    close(fd);
    return "the file could not be written";
  }
  if (errno != ENOENT) return std::strerror(errno);
  fs::path parent = fs::path(path).parent_path();
  if (parent.empty()) parent = ".";
  if (access(parent.c_str(), W_OK) != 0) return parent.string() + ": " + std::strerror(errno);
  return "the file could not be created";
}

// A new hidden file in dir holding the text; "" when none can be made.
std::string TemporaryFile(const fs::path& dir, const std::string& text) {
  std::string path = (dir / ".varnel-XXXXXX.a2l").string();
  const int fd = mkstemps(path.data(), 4);
  if (fd < 0) return {};
  size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  if (close(fd) != 0 || done < text.size()) {
    unlink(path.c_str());
    return {};
  }
  return path;
}

// The paths a file tool of the library gets: it takes paths only. A stream
// IN is copied to a hidden file in the working folder, where its /include
// files resolve as they do for a load of the stream; OUT "-" is written to a
// temporary file that is copied to standard output afterwards.
class ToolFiles {
 public:
  ~ToolFiles() {
    for (const auto& path : temporary_) unlink(path.c_str());
  }

  // False after a message when the copy of IN cannot be made.
  bool Prepare(const Session& session, const std::string& output) {
    input_ = session.file;
    output_ = output;
    if (session.input.inMemory()) {
      input_ = TemporaryFile(".", std::string(session.input.text()));
      if (input_.empty()) input_ = TemporaryFile(fs::temp_directory_path(), std::string(session.input.text()));
      if (input_.empty()) {
        std::cerr << "varnel: " << session.file << ": no temporary copy for the file tool: " << std::strerror(errno)
                  << '\n';
        return false;
      }
      temporary_.push_back(input_);
    }
    if (output == "-") {
      output_ = TemporaryFile(fs::temp_directory_path(), std::string());
      if (output_.empty()) {
        std::cerr << "varnel: no temporary file for standard output: " << std::strerror(errno) << '\n';
        return false;
      }
      temporary_.push_back(output_);
      toStdout_ = true;
    }
    return true;
  }
  const std::string& in() const { return input_; }
  const std::string& out() const { return output_; }
  bool toStdout() const { return toStdout_; }

  // The tool's result as an exit status; OUT "-" is copied to standard output.
  int Finish(const ToolOptions& options, int32_t result) const {
    if (result == A2L_E_SOURCE) {
      std::cerr << "varnel: " << options.output << ": " << WriteFailure(output_) << '\n';
      return kExitLoad;
    }
    if (result != A2L_OK) {
      std::cerr << "varnel: " << options.common.file << ": the file tool failed (result " << result << ")\n";
      return kExitLoad;
    }
    if (toStdout()) {
      std::ifstream written(output_, std::ios::binary);
      std::cout << written.rdbuf();
    }
    return kExitOk;
  }

 private:
  std::string input_;
  std::string output_;
  std::vector<std::string> temporary_;
  bool toStdout_ = false;
};

int RunReduce(ToolOptions& options) {
  if (options.measurements.empty() && options.characteristics.empty()) {
    std::cerr << "varnel: reduce: name --measurements or --characteristics to keep\n"
                 "Run with --help for more information.\n";
    return kExitUsage;
  }
  ToolFiles files;
  {
    // The names must be those of blocks of the first module, exactly.
    Session session;
    if (int code = session.Open(options.common); code != kExitOk) return code;
    IfcA2LNode* module = session.ModuleNode();
    bool unknown = false;
    for (const auto& name : options.measurements) {
      if (!module || !module->FindNamedBlock("MEASUREMENT", name.c_str())) {
        std::cerr << "varnel: " << session.file << ": no MEASUREMENT named " << name << '\n';
        unknown = true;
      }
    }
    for (const auto& name : options.characteristics) {
      if (!module || (!module->FindNamedBlock("CHARACTERISTIC", name.c_str()) &&
                      !module->FindNamedBlock("AXIS_PTS", name.c_str()))) {
        std::cerr << "varnel: " << session.file << ": no CHARACTERISTIC or AXIS_PTS named " << name << '\n';
        unknown = true;
      }
    }
    if (unknown) return kExitFindings;
    if (!files.Prepare(session, options.output)) return kExitLoad;
  }
  const std::string measurements = Join(options.measurements);
  const std::string characteristics = Join(options.characteristics);
  const int32_t result =
      A2LFileReducer(files.in().c_str(), files.out().c_str(), measurements.c_str(), characteristics.c_str());
  if (int code = files.Finish(options, result); code != kExitOk || files.toStdout()) return code;
  const std::string counts = Counts(files.out());
  std::cout << "wrote " << options.output << (counts.empty() ? "" : ": " + counts) << '\n';
  return kExitOk;
}

// Path of a new, private file for the names-scrambled copy that --texts
// rewrites: beside output (so that the rename stays on one file system),
// or in the temporary directory when output is a device or FIFO; "" when it
// cannot be created.
std::string IntermediateFile(const std::string& output) {
  struct stat st;
  std::filesystem::path dir = std::filesystem::path(output).parent_path();
  if (::stat(output.c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode)) {
    std::error_code error;
    dir = std::filesystem::temp_directory_path(error);
  }
  std::string name = (dir / ".varnel-scramble.XXXXXX").string();
  const int fd = ::mkstemp(name.data());
  if (fd < 0) return {};
  ::close(fd);
  return name;
}

// Scrambles the names into a private intermediate file, then writes the
// tool's output path with neutral texts from it.
int ScrambleWithTexts(const ToolOptions& options, const ToolFiles& files, uint64_t* replaced) {
  const std::string intermediate = IntermediateFile(files.out());
  if (intermediate.empty()) return files.Finish(options, A2L_E_SOURCE);
  const int32_t result = A2LFileScrambler(files.in().c_str(), intermediate.c_str());
  const bool written = result != A2L_OK || WriteNeutralTexts(intermediate, files.out(), replaced);
  ::unlink(intermediate.c_str());
  if (!written) {
    std::cerr << "varnel: " << options.output << ": cannot write the file with neutral texts\n";
    return kExitLoad;
  }
  return files.Finish(options, result);
}

int RunScramble(ToolOptions& options) {
  ToolFiles files;
  {
    Session session;
    if (int code = session.Open(options.common, false); code != kExitOk) return code;
    if (!files.Prepare(session, options.output)) return kExitLoad;
  }
  uint64_t replaced = 0;
  const int32_t code = options.texts ? ScrambleWithTexts(options, files, &replaced)
                                     : files.Finish(options, A2LFileScrambler(files.in().c_str(), files.out().c_str()));
  if (code != kExitOk || files.toStdout()) return code;
  std::error_code error;
  const auto bytes = fs::file_size(files.out(), error);
  std::cout << "wrote " << options.output;
  if (!error) std::cout << " (" << bytes << " bytes)";
  std::cout << " with neutral object names";
  if (options.texts) std::cout << " and " << Count(replaced, "neutral text", "neutral texts");
  std::cout << '\n';
  return kExitOk;
}

void AddFileOptions(CLI::App& command, ToolOptions& options) {
  command.add_option("IN", options.common.file, "A2L file to read (with its /include files)")->required()->type_name("");
  command.add_option("OUT", options.output, "File to write (may be IN)")->required()->type_name("");
  command.add_option("-c,--config", options.common.config, "Reader configuration file (default: the installed one)")
      ->check(ReaderConfigFile())
      ->type_name("CFG");
}

}  // namespace

void AddFileToolCommands(CLI::App& app, Runner& run) {
  auto reduce = std::make_shared<ToolOptions>();
  CLI::App* command = app.add_subcommand("reduce", "Copy with only the named objects and what they need");
  AddFileOptions(*command, *reduce);
  command->footer(HelpFooter(
      "Writes OUT: IN with only the named measurements and characteristics (or axis\n"
      "points) of the first module and what they depend on: conversions, record layouts,\n"
      "units, axis points, the measurements their axes use, and the groups and functions\n"
      "that refer to them. Everything else of the file is copied unchanged. The names\n"
      "must be those of blocks of the module, exactly."));
  command->add_option("-M,--measurements", reduce->measurements, "Measurements to keep (comma-separated, repeatable)")
      ->delimiter(',')
      ->allow_extra_args(false)
      ->type_name("NAMES");
  command->add_option("-C,--characteristics", reduce->characteristics,
                      "Characteristics or axis points to keep (comma-separated, repeatable)")
      ->delimiter(',')
      ->allow_extra_args(false)
      ->type_name("NAMES");
  command->callback([reduce, &run] { run = [reduce] { return RunReduce(*reduce); }; });

  auto scramble = std::make_shared<ToolOptions>();
  command = app.add_subcommand("scramble", "Copy with neutral object names");
  AddFileOptions(*command, *scramble);
  command->footer(HelpFooter(
      "Writes OUT: IN with the names of the measurements, characteristics, axis points,\n"
      "conversion methods and tables, record layouts, functions and groups, and every\n"
      "reference to them, replaced by neutral names (meas_0, charac_0, cm_0, ...).\n"
      "With --texts, the long identifiers, the comments of HEADER, MOD_PAR and\n"
      "MOD_COMMON and the annotations become text_0, text_1, ... as well; formats,\n"
      "units, formulas, value texts of conversion tables, version strings, linker\n"
      "symbols and IF_DATA stay."));
  command->add_flag("--texts", scramble->texts, "Replace descriptive texts too");
  command->callback([scramble, &run] { run = [scramble] { return RunScramble(*scramble); }; });
}

}  // namespace varnel_cli
