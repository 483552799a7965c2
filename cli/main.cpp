// varnel: the command-line host of libvarnel.
#include <exception>
#include <iostream>

#include "checked_output.h"
#include "commands.h"

namespace varnel_cli {

// The root help and, through HelpFooter, each command's help end with this table, so a change to
// what kExitUsage or kExitLoad is returned for must be made here too.
const char* const kHelpFooter =
    "Exit status:\n"
    "  0  success\n"
    "  1  findings: check found problems, update did not find every object,\n"
    "     diff found differences, or the named object, module or protocol\n"
    "     description does not exist\n"
    "  2  usage error (unknown command or option, missing argument)\n"
    "  3  a file could not be loaded (missing, unreadable, does not parse, no\n"
    "     MODULE) or an output file could not be written\n"
    "\n"
    "Messages go to standard error and name the file. See varnel(1).";

// Null details give the shared footer alone; otherwise a blank line separates the two.
std::string HelpFooter(const char* details) {
  return details ? std::string(details) + "\n\n" + kHelpFooter : std::string(kHelpFooter);
}

void AddCommonOptions(CLI::App& command, CommonOptions& options, const char* details) {
  command.add_flag("--json", options.json, "Write one JSON document instead of text");
  command.add_option("-c,--config", options.config, "Reader configuration file (default: the installed one)")
      ->check(ReaderConfigFile())
      ->type_name("CFG");
  command.add_option("-m,--module", options.module, "Module to read (default: the first MODULE)")->type_name("NAME");
  // CLI11 takes an empty string from a check as valid and any other as the error text.
  command.add_option("--encoding", options.encoding, "Encoding of the file's texts (default: detected), e.g. GBK")
      ->check([](const std::string& name) { return IsKnownEncoding(name) ? "" : "unknown encoding " + name; })
      ->type_name("NAME");
  command.footer(HelpFooter(details));
}

// With --json, standard output still gets a JSON document when the command line is wrong; the
// readable message goes to standard error either way.
int UsageError(const CommonOptions& options, const std::string& message) {
  std::cerr << "varnel: " << message << "\nRun with --help for more information.\n";
  if (options.json) Emit(Json{{"error", Utf8(message)}, {"result", kExitUsage}}, true, std::cout);
  return kExitUsage;
}

std::string NormalizeKind(const std::string& kind) {
  std::string normal;
  // std::toupper is undefined for negative values, hence the cast to unsigned char. For example,
  // "axis-pts" becomes "AXIS_PTS".
  for (char c : kind) normal += (c == '-') ? '_' : static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return normal;
}

}  // namespace varnel_cli

static int RunProgram(int argc, char** argv) {
  using namespace varnel_cli;
  CLI::App app{"varnel reads A2L files (ASAM MCD-2 MC ECU descriptions) through libvarnel.so.1:\n"
               "an overview, object listings and details, the XCP and CCP descriptions, a\n"
               "consistency check, reduced or scrambled copies, and addresses brought up to date\n"
               "from the ECU program's ELF file.",
               "varnel"};
  app.set_version_flag("-V,--version", "varnel " VARNEL_VERSION " (libvarnel.so.1)");
  // Exactly one command is needed: a bare "varnel" fails in parse and ends in UsageError.
  app.require_subcommand(1);
  app.footer(kHelpFooter);

  Runner run;
  AddInfoCommand(app, run);
  AddListCommand(app, run);
  AddShowCommand(app, run);
  AddXcpCommand(app, run);
  AddCcpCommand(app, run);
  AddCheckCommand(app, run);
  AddFileToolCommands(app, run);
  AddUpdateCommand(app, run);
  AddDiffCommand(app, run);
  AddMergeCommand(app, run);

  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& error) {
    // CLI11 reports help and version requests as exceptions too, with exit code 0; app.exit prints
    // their text.
    if (error.get_exit_code() == 0) return app.exit(error);  // --help, --version
    CommonOptions options;
    // Parsing failed, so no parsed options can be relied on; the raw arguments are searched for
    // --json instead.
    for (int i = 1; i < argc; ++i) options.json = options.json || std::string(argv[i]) == "--json";
    std::string message = error.what();
    if (app.get_subcommands().empty() && argc > 1 && argv[1][0] != '-') {
      message = std::string("unknown command ") + argv[1] + "\nCommands:";
      // An empty filter returns every registered command, not just the parsed ones. The trailing
      // ':' marks the first name, giving "Commands: a, b".
      for (const CLI::App* command : app.get_subcommands({}))
        message += (message.back() == ':' ? " " : ", ") + command->get_name();
    }
    return UsageError(options, message);
  }
  try {
    // The command runs outside the parse handler, so an exception it throws yields kExitLoad, not
    // a usage error.
    return run ? run() : kExitUsage;
  } catch (const std::exception& error) {
    std::cerr << "varnel: " << error.what() << '\n';
    return kExitLoad;
  }
}

int main(int argc, char** argv) {
  // Constructed before RunProgram so that it is in place for all output; Finish then takes the
  // status and gives the final one.
  varnel_cli::CheckedStdout out;  // help texts and every command's output
  return out.Finish(RunProgram(argc, argv));
}
