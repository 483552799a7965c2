// varnel info [FILE]: what a file holds, at a glance.
#include <algorithm>
#include <cstring>
#include <iostream>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <hostkit/kinds.h>

#include "commands.h"

namespace varnel_cli {

namespace {

// Evaluated while compiling, over the whole kKinds table: false as soon as a kind listed under
// kModPar is counted in some way and is not MEMORY_SEGMENT. Module() relies on it, because it
// writes GetMemorySegmentCount() under the keyword of each always-counted kModPar kind; a second
// such kind would be given the number of segments.
constexpr bool OnlyMemorySegmentsCountedInModPar() {
  for (const hostkit::Kind& kind : hostkit::kKinds)
    if (kind.listed == hostkit::Listed::kModPar && kind.counted != hostkit::Counted::kNo &&
        std::string_view(kind.keyword) != "MEMORY_SEGMENT")
      return false;
  return true;
}
static_assert(OnlyMemorySegmentsCountedInModPar(), "MOD_PAR's object counts its memory segments only");

// The ASAP2_VERSION or A2ML_VERSION line of the file as "major.minor".
Json VersionLine(IfcA2LNode* root, const char* keyword) {
  IfcA2LNode* major = root ? root->GetKeywordItem(keyword, 0, 1) : nullptr;
  IfcA2LNode* minor = root ? root->GetKeywordItem(keyword, 0, 2) : nullptr;
  // The null becomes a JSON null, which RunInfo shows for ASAP2_VERSION but leaves out for
  // A2ML_VERSION.
  if (!major) return nullptr;
  std::string text = major->GetText();
  // With a single number on the line, the second item already belongs to what follows, so an
  // identifier or block there is not taken as the minor version: "1 71" gives "1.71", but "1
  // /begin PROJECT" gives "1".
  if (minor && minor->GetKind() != e_LIdentifier && minor->GetKind() != e_LBlock) text += std::string(".") + minor->GetText();
  return Utf8(text);
}

Json Project(Session& session) {
  Json project = Json::object();
  IfcA2LNode* node = session.ProjectNode();
  project["name"] = Text(ItemText(node, 0));
  project["long_identifier"] = Text(ItemText(node, 1));
  // Name and long identifier have their keys in every case; the header's keys appear only when the
  // item behind them is found.
  if (IfcA2LNode* header = node ? node->FindBlock("HEADER", 0) : nullptr) {
    // The comment is the header's first item only if it is a string; otherwise that item may be
    // the keyword of the next entry.
    if (IfcA2LNode* comment = header->GetItem(0); comment && comment->GetKind() == e_LLiteral)
      project["header"] = Text(comment->GetText());
    if (IfcA2LNode* version = header->GetKeywordItem("VERSION", 0, 1)) project["version"] = Text(version->GetText());
    if (IfcA2LNode* number = header->GetKeywordItem("PROJECT_NO", 0, 1)) project["project_no"] = Text(number->GetText());
  }
  return project;
}

// The blocks of a module counted by kind, and its IF_DATA blocks in file
// order: one pass over its items, however many millions a large file has.
struct ModuleBlocks {
  // The keys are views of the nodes' own text, not copies, so the session's tree must outlive this
  // object.
  std::unordered_map<std::string_view, uint32_t> counts;
  std::vector<IfcA2LNode*> ifData;

  explicit ModuleBlocks(IfcA2LNode* module) {
    // The items lie far apart in memory: each is fetched a few items ahead of
    // its turn, so that the reads overlap instead of waiting one by one.
    constexpr uint32_t kAhead = 16;
    // Primes items 0 to 15; the loop below then asks for item i + 16 at each step, so item 0
    // brings in item 16. Near the end GetItem gives null, which is harmless to prefetch since a
    // prefetch does not fault.
    for (uint32_t i = 0; module && i < kAhead; ++i) __builtin_prefetch(module->GetItem(i));
    for (uint32_t i = 0; module; ++i) {
      IfcA2LNode* item = module->GetItem(i);
      if (!item) break;
      __builtin_prefetch(module->GetItem(i + kAhead));
      // Items that are no blocks, and blocks without text, give null and are skipped: a
      // string_view cannot be made from a null pointer.
      const char* kind = item->GetKind() == e_LBlock ? item->GetText() : nullptr;
      if (!kind) continue;
      ++counts[kind];
      if (std::strcmp(kind, "IF_DATA") == 0) ifData.push_back(item);
    }
  }
  // Looks up with find, as operator[] would insert the missing kind and could not be used on a
  // const object.
  uint32_t Count(const char* kind) const {
    const auto found = counts.find(kind);
    return found == counts.end() ? 0 : found->second;
  }
};

// The IF_DATA blocks of the module with their transport layers; XCPplus
// layers carry their TRANSPORT_LAYER_INSTANCE names.
Json Interfaces(IfcA2L_ECU* ecu, const std::vector<IfcA2LNode*>& ifData) {
  Json interfaces = Json::object();
  for (IfcA2LNode* block : ifData) {
    const char* name = ItemText(block, 0);
    if (!name) continue;
    // Blocks of the same name share one array. A new entry starts as null and is made an array at
    // once, so a protocol without any recognised layer still shows up, as an empty list.
    Json& entry = interfaces[Utf8(name)];
    if (!entry.is_array()) entry = Json::array();
    // For CCP the version and baud rate are asked of the ECU object, not read from the block, so
    // ecu must not be null; Module() returns before this call when it is. A value the ECU cannot
    // give is left out.
    if (std::strcmp(name, "ASAP1B_CCP") == 0) {
      int32_t major = 0, minor = 0;
      if (ecu->GetCcpVersion(&major, &minor) == A2L_OK)
        entry.push_back("CCP " + std::to_string(major) + "." + std::to_string(minor));
      uint32_t baudrate = 0;
      if (ecu->GetBaudrate(&baudrate) == A2L_OK) entry.push_back("CAN " + std::to_string(baudrate) + " bit/s");
      continue;
    }
    for (uint32_t item = 0;; ++item) {
      IfcA2LNode* child = block->GetItem(item);
      if (!child) break;
      // Compares the 7 characters of the prefix only, so XCP_ON_CAN and XCP_ON_UDP_IP both pass.
      // Only direct children of the IF_DATA block are looked at.
      if (child->GetKind() != e_LBlock || std::strncmp(child->GetText(), "XCP_ON_", 7) != 0) continue;
      std::string layer = child->GetText();
      if (IfcA2LNode* instance = child->GetKeywordItem("TRANSPORT_LAYER_INSTANCE", 0, 1))
        layer += std::string(" ") + instance->GetText();
      entry.push_back(Utf8(layer));
    }
  }
  return interfaces;
}

Json Module(Session& session, const std::string& name) {
  Json module = Json::object();
  Ref<IfcA2L_ECU> ecu(session.db->OpenModule(name.c_str()));
  IfcA2LNode* node = session.ModuleNode(name);
  module["name"] = Utf8(name);
  module["long_identifier"] = ecu ? Text(ecu->GetLongIdentifier()) : Json();
  // A module that cannot be opened stays in the output, with its name and a null long identifier.
  if (!ecu) return module;

  Ref<IfcA2L_MOD_PAR> modPar(ecu->GetModPar());
  if (modPar) {
    const std::pair<const char*, const char*> texts[] = {{"ecu", modPar->GetEcu()},
                                                        {"cpu", modPar->GetCpuType()},
                                                        {"supplier", modPar->GetSupplier()},
                                                        {"version", modPar->GetVersion()},
                                                        {"epk", modPar->GetEpk()}};
    for (const auto& [key, text] : texts)
      if (text) module[key] = Text(text);
  }
  TA2LByteOrder order;
  const char* orderText = nullptr;
  // orderText is used only after a successful call; otherwise the key is missing.
  if (ecu->GetByteOrder(&order, &orderText) == A2L_OK) module["byte_order"] = Text(orderText);

  // The kinds always counted, then those counted when the module has any.
  const ModuleBlocks blocks(node);
  Json objects = Json::object();
  // This pass writes zeros too, so an absent kind reads as 0. A MOD_PAR kind is the exception:
  // without a MOD_PAR its key is left out.
  for (const hostkit::Kind& kind : hostkit::kKinds) {
    if (kind.counted != hostkit::Counted::kAlways) continue;
    if (kind.listed != hostkit::Listed::kModPar)
      objects[kind.keyword] = blocks.Count(kind.keyword);
    else if (modPar)  // (memory segments, the one kind of MOD_PAR counted)
      objects[kind.keyword] = modPar->GetMemorySegmentCount();
  }
  for (const hostkit::Kind& kind : hostkit::kKinds) {
    const uint32_t count = kind.counted == hostkit::Counted::kWhenAny ? blocks.Count(kind.keyword) : 0;
    if (count > 0) objects[kind.keyword] = count;
  }
  module["objects"] = objects;
  // What "varnel list FILE measurement" lists: with array elements when the
  // reader configuration asks for them.
  if (Ref<IfcA2L_ObjectEnumerator2> measurements(ecu->CreateEnumerator("MEASUREMENT")); measurements)
    module["listed_measurements"] = measurements->GetCount();
  module["interfaces"] = Interfaces(ecu.get(), blocks.ifData);
  return module;
}

int RunInfo(CommonOptions& options) {
  if (options.file.empty()) {
    options.file = SampleFile();
    // Still empty means that SampleFile() found nothing either.
    if (options.file.empty()) {
      std::cerr << "varnel: cannot find the bundled sample examples/demo.a2l; name a FILE\n";
      return kExitLoad;
    }
  }
  Session session;
  if (int code = session.Open(options, false); code != kExitOk) return code;

  Json document = Json::object();
  document["file"] = Utf8(session.file);
  document["bytes"] = session.fileBytes;
  document["encoding"] = session.encoding;
  IfcA2LNode* root = session.db->GetRootNode();
  document["asap2_version"] = VersionLine(root, "ASAP2_VERSION");
  if (Json a2ml = VersionLine(root, "A2ML_VERSION"); !a2ml.is_null()) document["a2ml_version"] = a2ml;
  document["project"] = Project(session);

  std::vector<std::string> names = session.ModuleNames();
  if (!options.module.empty()) {
    // The name must match exactly. The list is then cut to that one module, and "modules" remains
    // an array.
    if (std::find(names.begin(), names.end(), options.module) == names.end()) {
      return LookupError(options, session.file + ": no MODULE named " + options.module);
    }
    names = {options.module};
  }
  Json modules = Json::array();
  for (const auto& name : names) modules.push_back(Module(session, name));
  document["modules"] = modules;

  Json load = Json::object();
  // Rounds to hundredths of a millisecond by scaling, adding a half and truncating: 0.0123456 s
  // gives 1234.56, then 1235, then 12.35.
  load["milliseconds"] = static_cast<double>(static_cast<int64_t>(session.loadSeconds * 1e5 + 0.5)) / 100.0;
  // Guards the division and leaves the rate out for a zero time or size. One decimal is kept: 50
  // MiB in 0.3 s gives 1666.67, then 1667, then 166.7.
  if (session.loadSeconds > 0 && session.fileBytes > 0)
    load["mib_per_second"] =
        static_cast<double>(static_cast<int64_t>(session.fileBytes / session.loadSeconds / (1 << 20) * 10 + 0.5)) / 10.0;
  document["load"] = load;
  Emit(document, options.json, std::cout);
  return kExitOk;
}

}  // namespace

// The options are shared because parsing fills them after this function has returned. FILE is not
// marked required, which is what lets RunInfo see an empty name and choose the sample.
void AddInfoCommand(CLI::App& app, Runner& run) {
  auto options = std::make_shared<CommonOptions>();
  CLI::App* command = app.add_subcommand("info", "Overview of FILE (default: the bundled sample)");
  command->add_option("FILE", options->file, "A2L file (default: the bundled sample demo.a2l)")->type_name("");
  AddCommonOptions(*command, *options,
                   "Shows the ASAP2 version, the project and, for every module, its ECU data, the\n"
                   "number of objects of each kind, the IF_DATA protocols with their transport layers\n"
                   "(XCPplus instances by TRANSPORT_LAYER_INSTANCE name), and the load time.");
  // The callback only stores the work in run, to be started later. The stored function holds its
  // own share of the options, while run is held by reference and must outlive the parsing.
  command->callback([options, &run] { run = [options] { return RunInfo(*options); }; });
}

}  // namespace varnel_cli
