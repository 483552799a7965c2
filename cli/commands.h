// The subcommands of the varnel program. Each Add* function registers one
// subcommand with its options; when the command line selects it, the runner
// is set to the function that does the work and returns the exit code.
#ifndef VARNEL_CLI_COMMANDS_H
#define VARNEL_CLI_COMMANDS_H

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "session.h"

namespace varnel_cli {

using Runner = std::function<int()>;

// Exit-status section of every --help text.
extern const char* const kHelpFooter;

// --json, --config and --module, and the help footer: details (if any) and
// the exit status.
void AddCommonOptions(CLI::App& command, CommonOptions& options, const char* details = nullptr);

// --config: an existing file that parses as a reader configuration.
CLI::Validator ReaderConfigFile();

// The footer of a subcommand's --help.
std::string HelpFooter(const char* details);

// Writes "varnel: <message>" and the hint to --help to standard error and,
// with --json, {"error": ..., "result": 2} to standard output; returns
// kExitUsage.
int UsageError(const CommonOptions& options, const std::string& message);

// Upper-cases a kind given on the command line and maps '-' to '_'.
std::string NormalizeKind(const std::string& kind);

// The kind "varnel list" lists for a kind given on the command line (any
// case, '-' for '_', a plural), or "" for none; and all of them.
std::string ListedKind(const std::string& given);
std::vector<std::string> ListedKinds();

void AddInfoCommand(CLI::App& app, Runner& run);
void AddListCommand(CLI::App& app, Runner& run);
void AddShowCommand(CLI::App& app, Runner& run);
void AddXcpCommand(CLI::App& app, Runner& run);
void AddCcpCommand(CLI::App& app, Runner& run);
void AddCheckCommand(CLI::App& app, Runner& run);
void AddFileToolCommands(CLI::App& app, Runner& run);
void AddUpdateCommand(CLI::App& app, Runner& run);
void AddDiffCommand(CLI::App& app, Runner& run);
void AddMergeCommand(CLI::App& app, Runner& run);

}  // namespace varnel_cli

#endif
