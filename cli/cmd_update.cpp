// varnel update A2L ELF: the module's addresses (and with --full what the
// debug information knows of the types) brought up to date from the linked
// program, every other byte of the files kept as written.
#include <algorithm>
#include <atomic>
#include <exception>
#include <iostream>
#include <memory>
#include <system_error>
#include <thread>

#include "address_update.h"
#include "commands.h"
#include "elf_variables.h"
#include "locator.h"
#include "module_notes.h"
#include "text_edits.h"

namespace varnel_cli {

namespace {

// The parser writes into these fields by reference, and the command's callback shares ownership,
// so the values outlive AddUpdateCommand.
struct UpdateOptions {
  CommonOptions common;  // common.file is the A2L file
  std::string elf;
  std::string output;
  bool flatten = false;
  AddressUpdateSettings settings;
};

// Runs work on a thread of its own when one can be had, else at once; the
// destructor waits for it.
class Beside {
 public:
  // The thread runs a copy of work_, but what the callable captured by reference stays shared, so
  // those variables must be declared before the Beside object. When no thread can be started, the
  // constructor itself does the work and returns after it is done.
  explicit Beside(std::function<void()> work) : work_(std::move(work)) {
    try {
      thread_ = std::thread(work_);
    } catch (const std::system_error&) {
      work_();
    }
  }
  // A std::thread destroyed while still joinable ends the program, so the wait here is what lets
  // RunUpdate return early at any point.
  ~Beside() { Join(); }
  // May be called again: after the first join the thread is no longer joinable and the call does
  // nothing.
  void Join() {
    if (thread_.joinable()) thread_.join();
  }

 private:
  std::function<void()> work_;
  std::thread thread_;
};

// Gives "FILE:LINE"; the fallback stands in when the location carries no file of its own.
std::string Where(const SourceLocation& at, const std::string& fallback) {
  return (at.file ? *at.file : fallback) + ":" + std::to_string(at.line);
}

// The steps run in a fixed order: load, choose the module, wait for the ELF index, match the notes
// with the tree, plan the edits, report, write, summarise. The write comes after all the checks,
// so each earlier return skips it.
int RunUpdate(UpdateOptions& options) {
  const CommonOptions& common = options.common;
  if (options.output.empty() && common.file == "-")
    return UsageError(common, "standard input cannot be updated in place: name an output file with -o");
  // The ELF file is indexed while the A2L file loads, and the text's
  // module blocks are noted beside the load as well.
  std::unique_ptr<ElfVariables> elf;
  // Written by the indexing thread together with elf; neither may be read before indexing.Join().
  // Both are declared ahead of indexing, so they still exist while its destructor waits.
  std::string elfError;
  Beside indexing([&] {
    // An exception that leaves a thread's function ends the program, so it is turned into an error
    // text here.
    try {
      elf = ElfVariables::Open(options.elf, &elfError);
    } catch (const std::exception&) {
      elf.reset();
      elfError = options.elf + ": out of memory";
    }
  });
  // Session, notes, noted and stop are declared before noting because the thread behind it uses
  // them: destruction runs in reverse, so the thread is joined first.
  Session session;
  SourceLocator notes;
  bool noted = false;
  // Set here while the noting thread may be running, hence atomic; it asks for an early end once
  // the notes are no longer needed.
  std::atomic<bool> stop{false};
  std::unique_ptr<Beside> noting;
  const auto note = [&] {
    try {
      noted = notes.NoteModuleBlocks(session.input, stop);
    } catch (const std::exception&) {
      noted = false;
    }
  };
  // Load calls back to start the noting. Should it not do so, noting stays null and noted false,
  // which ends in the error about the text below.
  const bool loaded = session.Load(common, [&] { noting = std::make_unique<Beside>(note); });
  if (!loaded) {
    // The flag has to be set before reset(), which joins: the other way round the join would wait
    // for the whole pass.
    stop = true;
    noting.reset();
    ReportError(common, session.error.Text(), Json{{"result", kExitLoad}});
    return kExitLoad;
  }
  const std::vector<std::string> modules = session.ModuleNames();
  // Without --module the first module is taken; with no module at all the name is empty and the
  // check below rejects it.
  session.moduleName = common.module.empty() ? (modules.empty() ? std::string() : modules.front()) : common.module;
  IfcA2LNode* module = session.ModuleNode(session.moduleName);
  if (!module || std::find(modules.begin(), modules.end(), session.moduleName) == modules.end()) {
    stop = true;
    noting.reset();
    std::string known;
    for (const auto& name : modules) known += (known.empty() ? "" : ", ") + name;
    return LookupError(common, common.file + ": no MODULE named " + session.moduleName +
                                   (known.empty() ? "" : " (modules: " + known + ")"));
  }
  // From here on elf and elfError are settled and belong to this thread alone.
  indexing.Join();
  if (!elf) {
    stop = true;
    noting.reset();
    ReportError(common, elfError, Json{{"result", kExitLoad}});
    return kExitLoad;
  }
  // Joins the noting thread, after which noted and notes may be read.
  noting.reset();
  // The notes must agree with the tree block by block.
  const std::vector<SourceLocator::ModuleBlock>* blocks =
      noted ? AgreeingNotes(notes, module, session.moduleName) : nullptr;
  // Null when the notes were not completed as well as when they do not fit the tree; the edits are
  // planned from these blocks, so there is no going on without them.
  if (!blocks) {
    ReportError(common, common.file + ": its text could not be read again block by block" +
                            (notes.faultMessage.empty() ? "" : ": " + notes.faultMessage),
                Json{{"result", kExitLoad}});
    return kExitLoad;
  }

  // With -o there is one output file, while the text comes from several; --flatten settles how
  // they become one.
  if (!options.output.empty() && !options.flatten && !notes.Inclusions().empty()) {
    ReportError(common, common.file + " includes other files: update it in place, or give --flatten to write one file",
                Json{{"result", kExitLoad}});
    return kExitLoad;
  }

  AddressUpdate update;
  try {
    update = PlanAddressUpdate(session.input, notes, *blocks, module, *elf, options.settings);
  } catch (const std::exception&) {
    update.error = "out of memory";
  }
  if (!update.error.empty()) {
    ReportError(common, common.file + ": " + update.error, Json{{"result", kExitLoad}});
    return kExitLoad;
  }

  // These lines go to standard error, which leaves standard output to the summary or the JSON
  // value.
  for (const AddressUpdate::Missing& missing : update.notFound) {
    std::cerr << Where(missing.at, common.file) << ": not found in ELF: " << missing.name;
    // Why, when it is more than that: a member or element that is not there.
    // (Names that need DWARF are counted in one line below.)
    const bool plain = missing.reason.rfind("no variable", 0) == 0 || missing.reason.rfind("no symbol", 0) == 0 ||
                       missing.reason.find("need debug information") != std::string::npos;
    // The reason is judged by its wording, and ElfVariables words its errors this way ("no
    // variable 'x' in the file"), so a text changed there has to be matched here.
    if (!plain && !missing.reason.empty()) std::cerr << " (" << missing.reason << ')';
    std::cerr << '\n';
  }
  for (const std::string& line : update.notes) std::cerr << line << '\n';
  if (!elf->hasDebugInfo())
    std::cerr << "varnel: " << options.elf
              << " has no debug information (DWARF): addresses come from its symbol table; members and array "
                 "elements need DWARF"
              << (update.needDebugInfo ? " (" + std::to_string(update.needDebugInfo) + " not found for that)" : "")
              << '\n';
  else if (elf->missingSplitUnits())
    std::cerr << "varnel: " << options.elf << ": the split debug information of " << elf->missingSplitUnits()
              << " compile units was not found; their variables come from the symbol table\n";

  // For the JSON report: the A2L file itself when it is updated in place.
  const std::string output = options.output.empty() ? common.file : options.output;
  std::string error;
  try {
    error = options.output.empty()
                ? WriteEditsInPlace(session.input, notes, update.edits)
                : WriteEditsTo(session.input, notes, update.edits, options.output, options.flatten);
  } catch (const std::exception&) {
    error = "out of memory: nothing was written";
  }
  if (!error.empty()) {
    ReportError(common, error, Json{{"result", kExitLoad}});
    return kExitLoad;
  }

  // Objects not found give the findings status even though the file has been written, and also
  // when --remove-missing took them out.
  const int code = update.notFound.empty() ? kExitOk : kExitFindings;
  if (common.json) {
    Json missing = Json::array();
    for (const AddressUpdate::Missing& m : update.notFound)
      missing.push_back({{"name", Utf8(m.name)},
                         {"file", Utf8(m.at.file ? *m.at.file : common.file)},
                         {"line", m.at.line},
                         {"reason", Utf8(m.reason)}});
    Json notesJson = Json::array();
    for (const std::string& line : update.notes) notesJson.push_back(Utf8(line));
    Emit(Json{{"file", Utf8(common.file)},
              {"elf", Utf8(options.elf)},
              {"output", Utf8(output)},
              {"module", Utf8(session.moduleName)},
              {"updated", update.updated},
              {"unchanged", update.unchanged},
              {"skipped", update.skipped},
              {"notFound", std::move(missing)},
              {"removed", options.settings.removeMissing ? update.notFound.size() : 0},
              {"notes", std::move(notesJson)},
              {"result", code}},
         true, std::cout);
    return code;
  }
  // With 12 updated, 3 unchanged, 1 missing under --remove-missing and 2 skipped this prints "12
  // updated, 3 unchanged, 1 not found and removed, 2 skipped".
  std::cout << update.updated << " updated, " << update.unchanged << " unchanged, " << update.notFound.size()
            << " not found" << (options.settings.removeMissing && !update.notFound.empty() ? " and removed" : "");
  if (update.skipped) std::cout << ", " << update.skipped << " skipped";
  std::cout << '\n';
  return code;
}

}  // namespace

void AddUpdateCommand(CLI::App& app, Runner& run) {
  // The options are filled in during parsing, after this function has returned, so they live on
  // the heap; the copy of the pointer in the callback keeps them there.
  auto options = std::make_shared<UpdateOptions>();
  CLI::App* command = app.add_subcommand("update", "Bring addresses up to date from the ECU program's ELF file");
  command->add_option("A2L", options->common.file, "A2L file to update (with its /include files)")
      ->required()
      ->type_name("");
  command->add_option("ELF", options->elf, "Linked ECU program (ELF, with DWARF debug information)")
      ->required()
      ->type_name("");
  CLI::Option* output = command->add_option("-o,--output", options->output, "Write this file instead of updating A2L in place")
      ->type_name("OUT");
  // needs(output) makes the parser refuse --flatten without -o, so RunUpdate need not check for
  // it.
  command->add_flag("--flatten", options->flatten, "With -o: one file, the /include files' texts in place")->needs(output);
  command->add_flag("--full", options->settings.full,
                    "Also data types, array dimensions, bit masks and blob sizes; report limits the type cannot hold");
  command->add_flag("--remove-missing", options->settings.removeMissing,
                    "Remove the objects not found (and their names from group and function lists)");
  AddCommonOptions(*command, options->common,
                   "For every MEASUREMENT, CHARACTERISTIC, AXIS_PTS, BLOB and INSTANCE of the module,\n"
                   "finds its variable in ELF, by its SYMBOL_LINK (the offset added) or else by its\n"
                   "name (members a.b, elements x[3] or x._3_), and writes the new address. Only the\n"
                   "changed values differ in the output; each is written the way the old one was.\n"
                   "A2L is replaced only once everything is written; objects of /include files are\n"
                   "updated in their files (with -o, give --flatten). Objects not found are listed\n"
                   "as FILE:LINE: not found in ELF: NAME and left as they are, and the exit status\n"
                   "is 1; a summary line counts updated, unchanged and not found.");
  // Parsing just stores the work in run; the caller starts it later. The callback holds run by
  // reference, so run must still exist when the command line is parsed.
  command->callback([options, &run] { run = [options] { return RunUpdate(*options); }; });
}

}  // namespace varnel_cli
