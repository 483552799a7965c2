// varnel reduce IN OUT and varnel scramble IN OUT: the library's two file
// tools, with the input checked first so that errors name the right file.
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <iostream>

#include "commands.h"
#include "text_scrambler.h"

namespace varnel_cli {

namespace {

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

int ToolResult(const ToolOptions& options, int32_t result) {
  if (result == A2L_OK) return kExitOk;
  if (result == A2L_E_SOURCE) {
    std::cerr << "varnel: " << options.output << ": cannot write the file\n";
  } else {
    std::cerr << "varnel: " << LoadErrorMessage(options.common.file, result) << '\n';
  }
  return kExitLoad;
}

int RunReduce(ToolOptions& options) {
  if (options.measurements.empty() && options.characteristics.empty()) {
    std::cerr << "varnel: reduce: name --measurements or --characteristics to keep\n"
                 "Run with --help for more information.\n";
    return kExitUsage;
  }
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
  }
  const std::string measurements = Join(options.measurements);
  const std::string characteristics = Join(options.characteristics);
  const int32_t result = A2LFileReducer(options.common.file.c_str(), options.output.c_str(), measurements.c_str(),
                                        characteristics.c_str());
  if (int code = ToolResult(options, result); code != kExitOk) return code;
  const std::string counts = Counts(options.output);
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

// Scrambles the names into a private intermediate file, then writes OUT with
// neutral texts from it.
int ScrambleWithTexts(const ToolOptions& options, uint64_t* replaced) {
  const std::string intermediate = IntermediateFile(options.output);
  if (intermediate.empty()) return ToolResult(options, A2L_E_SOURCE);
  int code = ToolResult(options, A2LFileScrambler(options.common.file.c_str(), intermediate.c_str()));
  if (code == kExitOk && !WriteNeutralTexts(intermediate, options.output, replaced)) {
    std::cerr << "varnel: " << options.output << ": cannot write the file with neutral texts\n";
    code = kExitLoad;
  }
  ::unlink(intermediate.c_str());
  return code;
}

int RunScramble(ToolOptions& options) {
  {
    Session session;
    if (int code = session.Open(options.common, false); code != kExitOk) return code;
  }
  uint64_t replaced = 0;
  if (options.texts) {
    if (int code = ScrambleWithTexts(options, &replaced); code != kExitOk) return code;
  } else if (int code = ToolResult(options, A2LFileScrambler(options.common.file.c_str(), options.output.c_str()));
             code != kExitOk) {
    return code;
  }
  std::error_code error;
  const auto bytes = std::filesystem::file_size(options.output, error);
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
      ->check(CLI::ExistingFile)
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
