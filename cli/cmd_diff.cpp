// varnel diff OLD NEW: what changed between two builds' A2L files, object by
// object: the objects added and removed, and every field of those both have
// that differs, as "varnel show" describes them.
#include <algorithm>
#include <iostream>
#include <thread>
#include <unordered_map>

#include <hostkit/kinds.h>

#include "catalogue_json.h"
#include "commands.h"
#include "describe.h"
#include "object_diff.h"
#include "parallel.h"

namespace varnel_cli {

namespace {

// Filled by the command line and shared by the whole run. An empty only or kinds list means no
// filter, so Wanted and Kinds let everything through.
struct DiffOptions {
  CommonOptions common;  // common.file is OLD
  std::string newFile;
  std::vector<std::string> only;
  std::vector<std::string> kinds;
  std::vector<std::string> ignore;
  bool matchAddress = false;
  uint32_t jobs = DefaultJobs();
};

// What is compared besides the kinds "varnel list" lists: the module's
// unnamed blocks, and its XCP and CCP settings.
constexpr const char* kWholeKinds[] = {"MOD_PAR", "MOD_COMMON", "XCP", "CCP"};

// True for the kinds a module has at most one of, without a name. Their single object goes by the
// name "" throughout, and they are described by DescribeWhole rather than listed by ListNames.
bool Whole(const std::string& kind) {
  return std::find(std::begin(kWholeKinds), std::end(kWholeKinds), kind) != std::end(kWholeKinds);
}

// The kind a --kind names, or "".
std::string DiffKind(const std::string& given) {
  // The whole kinds are looked for first, under the normalized spelling; anything else is left to
  // ListedKind. MODULE becomes "" and so counts as unknown, because the modules are the frame of
  // the comparison and not objects in it.
  const std::string normal = NormalizeKind(given);
  if (Whole(normal)) return normal;
  const std::string kind = ListedKind(given);
  return kind == "MODULE" ? std::string() : kind;
}

// The kinds to compare, in the fixed order of ListedKinds followed by kWholeKinds, whatever order
// --kind gave. For example, --kind CCP --kind MOD_PAR --kind CCP yields MOD_PAR, CCP: the outer
// loop runs over the known kinds, and the search in wanted drops the repeat.
std::vector<std::string> Kinds(const DiffOptions& options) {
  std::vector<std::string> kinds;
  for (const std::string& kind : ListedKinds())
    if (kind != "MODULE") kinds.push_back(kind);
  kinds.insert(kinds.end(), std::begin(kWholeKinds), std::end(kWholeKinds));
  if (options.kinds.empty()) return kinds;
  std::vector<std::string> wanted;
  for (const std::string& kind : kinds)
    for (const std::string& given : options.kinds)
      if (DiffKind(given) == kind && std::find(wanted.begin(), wanted.end(), kind) == wanted.end()) wanted.push_back(kind);
  return wanted;
}

// The XCP settings of the module with the default protocol and instance,
// and the CCP station's.
Json DescribeWhole(Session& session, const std::string& kind) {
  IfcA2L_ECU* ecu = session.ecu.get();
  IfcA2LNode* module = session.ModuleNode();
  // Null means the module has no such settings. DescribeAll relies on that to tell a missing XCP
  // or CCP section, which is then added or removed as a whole, from one whose fields differ.
  if (kind == "XCP") {
    if (!module || (!module->FindNamedBlock("IF_DATA", "XCP") && !module->FindNamedBlock("IF_DATA", "XCPplus")))
      return nullptr;
    return Json{{"protocol_layer", DescribeOwned(ecu->GetProtocolLayer(), CatalogueJson::Of<IfcA2L_PROTOCOL_LAYER>)},
                {"daq", DescribeOwned(ecu->GetDaq(), CatalogueJson::Of<IfcA2L_DAQ>)},
                {"pag", DescribeOwned(ecu->GetPag(), CatalogueJson::Of<IfcA2L_PAG>)},
                {"pgm", DescribeOwned(ecu->GetPgm(), CatalogueJson::Of<IfcA2L_PGM>)}};
  }
  if (kind == "CCP") {
    IfcA2LNode* ccp = module ? module->FindNamedBlock("IF_DATA", "ASAP1B_CCP") : nullptr;
    if (!ccp) return nullptr;
    Json document = Json::object();
    CatalogueJson::Into<hostkit::CcpStation>(document, ecu, ccp->FindBlock("TP_BLOB", 0));
    return document;
  }
  // MOD_PAR and MOD_COMMON end here, described like any other block but with an empty name.
  return DescribeObject(session, kind, "");
}

// One file's objects: per kind, the names in the order listed, a hash of
// each description, and what --match-address pairs them by.
struct Side {
  // All four tables are indexed [k][i], with k the position in the kinds list and i the object's
  // position within that kind. Both sides must be built from the same kinds list, since Compare
  // uses one k for both.
  std::vector<std::vector<std::string>> names;  // as the file writes them
  std::vector<std::vector<std::string>> keys;   // the same in UTF-8: what the sides are matched by
  std::vector<std::vector<uint64_t>> hashes;
  // Filled only when --match-address is given; otherwise the strings stay empty.
  std::vector<std::vector<std::string>> placements;
};

// The value --match-address pairs objects by: address and type ("" for none).
std::string Placement(const std::string& kind, const Json& described) {
  // A field the description lacks becomes null instead of being dropped, so the array keeps its
  // length and positions. An AXIS_PTS without a record layout gives [address,null] and pairs only
  // with another that lacks one too.
  const auto value = [&](const char* key) { return described.contains(key) ? described[key] : Json(); };
  if (kind == "MEASUREMENT")
    return Json::array({value("ecu_address"), value("datatype"), value("bit_mask"), value("matrix_dim")}).dump();
  if (kind == "CHARACTERISTIC") return Json::array({value("address"), value("type"), value("record_layout")}).dump();
  if (kind == "AXIS_PTS") return Json::array({value("address"), value("record_layout")}).dump();
  return {};
}

// Every object of the kinds described once: on several threads, keeping
// only what compares them (the descriptions of the objects that differ are
// made again).
Side DescribeAll(Session& session, const std::vector<std::string>& kinds, uint32_t jobs, bool placements) {
  // Works in two passes: this thread lists the names, sizes the tables and describes the kinds
  // that must be read one at a time, then RunShared describes the rest.
  Side side;
  side.names.resize(kinds.size());
  side.keys.resize(kinds.size());
  side.hashes.resize(kinds.size());
  side.placements.resize(kinds.size());
  // Writes only to slot [k][i], so threads with different objects need no lock. The inner vectors
  // must have their final size before the first call, as growing one would move slots another
  // thread is writing.
  const auto note = [&](uint32_t k, uint32_t i, const Json& described) {
    side.hashes[k][i] = DescriptionHash(described);
    if (placements) side.placements[k][i] = Placement(kinds[k], described);
  };
  std::vector<std::pair<uint32_t, uint32_t>> shared;  // (kind, name) read on several threads
  for (uint32_t k = 0; k < kinds.size(); ++k) {
    const std::string& kind = kinds[k];
    if (Whole(kind)) {
      // Skipping leaves this kind's names, keys and hashes empty, so Compare sees no object on
      // this side and reports the other side's, if there is one, as added or removed.
      if (DescribeWhole(session, kind).is_null()) continue;
      side.names[k] = {""};
    } else {
      side.names[k] = ListNames(session, kind);
    }
    side.hashes[k].resize(side.names[k].size());
    side.placements[k].resize(side.names[k].size());
    for (const std::string& name : side.names[k]) side.keys[k].push_back(Utf8(name));
    // A transport layer is read with its instance selected: one at a time.
    const bool selects = Whole(kind) || kind.compare(0, 7, "XCP_ON_") == 0;
    for (uint32_t i = 0; i < side.names[k].size(); ++i) {
      if (selects)
        note(k, i, Whole(kind) ? DescribeWhole(session, kind) : DescribeObject(session, kind, side.names[k][i]));
      else
        shared.emplace_back(k, i);
    }
    // The index of the kind's blocks is made here, not by every thread.
    if (!selects && !side.names[k].empty()) session.ModuleBlock(kind.c_str(), side.names[k][0].c_str());
  }
  // By now every table has its size, and the threads only fill in slots. The work is one flat list
  // over all kinds, so a kind with many objects is spread over the threads like the others.
  RunShared(static_cast<uint32_t>(shared.size()), jobs, [&](uint32_t n) {
    const auto [k, i] = shared[n];
    note(k, i, DescribeObject(session, kinds[k], side.names[k][i]));
  });
  return side;
}

// Describes an object again from its kind and the name its own file writes; the name is not used
// for XCP, CCP and the other whole kinds.
Json DescribeNamed(Session& session, const std::string& kind, const std::string& name) {
  return Whole(kind) ? DescribeWhole(session, kind) : DescribeObject(session, kind, name);
}

// One object found on both sides, under its name in NEW. The field list is empty only for a rename
// that changed nothing else.
struct Changed {
  std::string name;
  std::string renamedFrom;  // --match-address
  std::vector<FieldChange> fields;
};
struct KindDiff {
  std::vector<std::string> added, removed;
  std::vector<Changed> changed;
};

// The objects of one kind: removed, added and changed (a field diff of the
// two descriptions, made again for the objects whose hashes differ).
KindDiff Compare(uint32_t k, const std::vector<std::string>& kinds, Session* sessions[2], const Side* sides,
                 const DiffOptions& options, const IgnoredFields& ignored) {
  const std::string& kind = kinds[k];
  const Side& before = sides[0];
  const Side& after = sides[1];
  KindDiff diff;
  const auto& oldNames = before.keys[k];
  const auto& newNames = after.keys[k];
  // The maps hold views of the strings in the two Sides, which must stay unchanged while Compare
  // runs. emplace keeps the first index when a name occurs twice, so repeated names are compared
  // with the first one of the other side.
  std::unordered_map<std::string_view, uint32_t> newIndex, oldIndex;
  for (uint32_t i = 0; i < newNames.size(); ++i) newIndex.emplace(newNames[i], i);
  for (uint32_t i = 0; i < oldNames.size(); ++i) oldIndex.emplace(oldNames[i], i);
  // The object i of OLD and j of NEW, by the names their files write.
  const auto fieldsOf = [&](uint32_t i, uint32_t j) {
    // Each side in its own encoding (when they differ).
    const bool own = sessions[0]->encoding != sessions[1]->encoding;
    if (own) SetTextEncoding(sessions[0]->encoding);
    // OLD's description is finished and stored before the encoding switches to NEW's. Made inside
    // the DiffFields call, it could be read under the wrong encoding.
    const Json oldDescription = DescribeNamed(*sessions[0], kind, before.names[k][i]);
    if (own) SetTextEncoding(sessions[1]->encoding);
    std::vector<FieldChange> fields =
        DiffFields(oldDescription, DescribeNamed(*sessions[1], kind, after.names[k][j]), ignored);
    // The kind is the same on both sides, and a differing name is already told by renamedFrom, so
    // neither is reported as a field change.
    fields.erase(std::remove_if(fields.begin(), fields.end(),
                                [](const FieldChange& f) { return f.field == "name" || f.field == "kind"; }),
                 fields.end());
    return fields;
  };
  std::vector<uint32_t> removed;
  for (uint32_t i = 0; i < oldNames.size(); ++i) {
    auto found = newIndex.find(oldNames[i]);
    if (found == newIndex.end()) {
      removed.push_back(i);
      continue;
    }
    // Equal hashes are taken as equal descriptions, which spares describing most unchanged objects
    // a second time.
    if (before.hashes[k][i] == after.hashes[k][found->second]) continue;
    std::vector<FieldChange> fields = fieldsOf(i, found->second);
    // The hash covers the whole description, ignored fields included. An object that differs only
    // in fields named by --ignore therefore gets this far, ends with an empty list and is not
    // reported.
    if (!fields.empty()) diff.changed.push_back({oldNames[i], "", std::move(fields)});
  }
  std::vector<uint32_t> added;
  for (uint32_t i = 0; i < newNames.size(); ++i)
    if (!oldIndex.count(newNames[i])) added.push_back(i);
  // Indexed by position in added, not by position in newNames; added[a] leads from one to the
  // other. Without --match-address it stays all false and every added object is reported as such.
  std::vector<bool> paired(added.size(), false);
  if (options.matchAddress) {
    // A removed and an added object at the same place, of the same type: one
    // object renamed.
    std::unordered_map<std::string_view, std::vector<size_t>> byPlacement;
    for (size_t a = 0; a < added.size(); ++a)
      if (const std::string& placement = after.placements[k][added[a]]; !placement.empty())
        byPlacement[placement].push_back(a);
    std::vector<uint32_t> unpaired;
    for (uint32_t r : removed) {
      // An object without a placement finds nothing here, because empty placements were never
      // entered in the map.
      auto candidates = byPlacement.find(before.placements[k][r]);
      const size_t* match = nullptr;
      // Takes the first added object at this placement that is still free, so several at one place
      // pair up in file order. If A and B were removed and X and Y added there, A becomes X and B
      // becomes Y.
      if (candidates != byPlacement.end())
        for (const size_t& a : candidates->second)
          if (!paired[a]) {
            match = &a;
            break;
          }
      if (!match) {
        unpaired.push_back(r);
        continue;
      }
      paired[*match] = true;
      // Recorded even when no field differs, unlike a changed object of the same name: the new
      // name is itself the difference.
      diff.changed.push_back({newNames[added[*match]], oldNames[r], fieldsOf(r, added[*match])});
    }
    removed = unpaired;
  }
  for (uint32_t r : removed) diff.removed.push_back(oldNames[r]);
  for (size_t a = 0; a < added.size(); ++a)
    if (!paired[a]) diff.added.push_back(newNames[added[a]]);
  return diff;
}

// A group left out by --only is neither printed nor counted, so it does not affect the exit status
// either.
bool Wanted(const DiffOptions& options, const char* what) {
  return options.only.empty() || std::find(options.only.begin(), options.only.end(), what) != options.only.end();
}

int RunDiff(DiffOptions& options) {
  CommonOptions oldOptions = options.common;
  CommonOptions newOptions = options.common;
  newOptions.file = options.newFile;
  // The copies go to Load and Finish with JSON off; whether this command writes JSON is decided by
  // options.common.json, which keeps the user's choice.
  oldOptions.json = newOptions.json = false;
  // Both files load at once; each is read in its own encoding after.
  Session before, after;
  bool afterLoaded = false;
  std::thread loading;
  try {
    loading = std::thread([&] { afterLoaded = after.Load(newOptions); });
  } catch (const std::system_error&) {
    // When no thread can be started, NEW is loaded here first and OLD after it, with the same
    // outcome.
    afterLoaded = after.Load(newOptions);
  }
  const bool beforeLoaded = before.Load(oldOptions);
  // The join must come before afterLoaded or after is read, as the other thread writes both. After
  // the fallback there is no thread to join.
  if (loading.joinable()) loading.join();
  if (!beforeLoaded || !afterLoaded) {
    // If both files fail, only OLD is reported.
    Session& failed = beforeLoaded ? after : before;
    CommonOptions report = options.common;
    report.file = failed.file;
    ReportError(report, failed.error.Text(), Json{{"result", kExitLoad}});
    return kExitLoad;
  }
  const std::vector<std::string> kinds = Kinds(options);
  const IgnoredFields ignored(options.ignore);
  Side sides[2];
  Session* sessions[2] = {&before, &after};
  const CommonOptions* sideOptions[2] = {&oldOptions, &newOptions};
  for (int s = 0; s < 2; ++s) {
    // Runs for OLD, then NEW, before anything is described. The first one that does not succeed
    // ends the command with its own code, and in JSON mode the document names that file.
    if (int code = sessions[s]->Finish(*sideOptions[s]); code != kExitOk) {
      if (options.common.json) Emit(Json{{"file", Utf8(sideOptions[s]->file)}, {"result", code}}, true, std::cout);
      return code;
    }
  }
  // Texts are made UTF-8 in one encoding at a time: files of one encoding
  // are described side by side, others one after the other.
  if (before.encoding == after.encoding && options.jobs > 1) {
    // The two sides split the threads between them: 8 jobs give 4 each, 7 give 3 each.
    const uint32_t half = std::max<uint32_t>(1, options.jobs / 2);
    RunShared(2, 2, [&](uint32_t s) { sides[s] = DescribeAll(*sessions[s], kinds, half, options.matchAddress); });
  } else {
    for (int s = 0; s < 2; ++s) {
      // The encoding has to be set before DescribeAll, which makes the UTF-8 keys and the hashed
      // descriptions that the two sides are matched by.
      SetTextEncoding(sessions[s]->encoding);
      sides[s] = DescribeAll(*sessions[s], kinds, options.jobs, options.matchAddress);
    }
  }

  Json added = Json::array(), removed = Json::array(), changed = Json::array();
  size_t differences = 0;
  for (uint32_t k = 0; k < kinds.size(); ++k) {
    const KindDiff diff = Compare(k, kinds, sessions, sides, options, ignored);
    const std::string& kind = kinds[k];
    // A whole kind has an empty name, so its line shows the kind alone, as in "- MOD_PAR".
    const auto label = [&](const std::string& name) { return name.empty() ? kind : kind + " " + Utf8(name); };
    if (Wanted(options, "removed"))
      for (const std::string& name : diff.removed) {
        if (!options.common.json) std::cout << "- " << label(name) << '\n';
        removed.push_back({{"kind", kind}, {"name", Utf8(name)}});
        ++differences;
      }
    if (Wanted(options, "changed"))
      for (const Changed& c : diff.changed) {
        Json fields = Json::array();
        // A rename gets its own line ahead of its field lines, which then use the new name.
        // Without it, a rename with no changed field would not appear in the text output.
        if (!c.renamedFrom.empty() && !options.common.json)
          std::cout << "~ " << label(c.renamedFrom) << " -> " << Utf8(c.name) << '\n';
        for (const FieldChange& f : c.fields) {
          if (!options.common.json)
            std::cout << "~ " << label(c.name) << ": " << FieldLabel(f.field) << ' ' << ValueText(f.field, f.before)
                      << " -> " << ValueText(f.field, f.after) << '\n';
          fields.push_back({{"field", f.field}, {"old", f.before}, {"new", f.after}});
        }
        Json entry = {{"kind", kind}, {"name", Utf8(c.name)}};
        if (!c.renamedFrom.empty()) entry["renamed_from"] = Utf8(c.renamedFrom);
        entry["fields"] = std::move(fields);
        changed.push_back(std::move(entry));
        // Counts once per object however many fields differ, so the total equals the sizes of the
        // three arrays together.
        ++differences;
      }
    if (Wanted(options, "added"))
      for (const std::string& name : diff.added) {
        if (!options.common.json) std::cout << "+ " << label(name) << '\n';
        added.push_back({{"kind", kind}, {"name", Utf8(name)}});
        ++differences;
      }
  }
  // Follows what was reported, not all that differs: with --only added, two files that differ just
  // in changed objects give kExitOk.
  const int code = differences ? kExitFindings : kExitOk;
  if (options.common.json) {
    Emit(Json{{"old", Utf8(options.common.file)},
              {"new", Utf8(options.newFile)},
              {"added", added},
              {"removed", removed},
              {"changed", changed},
              {"counts", {{"added", added.size()}, {"removed", removed.size()}, {"changed", changed.size()}}},
              {"result", code}},
         true, std::cout);
  } else {
    std::cout << added.size() << " added, " << removed.size() << " removed, " << changed.size() << " changed\n";
  }
  return code;
}

}  // namespace

void AddDiffCommand(CLI::App& app, Runner& run) {
  // Held by shared pointer because the options are filled in and used after this function has
  // returned; the callback and the stored runner each keep a copy of the pointer.
  auto options = std::make_shared<DiffOptions>();
  CLI::App* command = app.add_subcommand("diff", "What changed between two A2L files, object by object");
  command->add_option("OLD", options->common.file, "The earlier A2L file")->required()->type_name("");
  command->add_option("NEW", options->newFile, "The later A2L file")->required()->type_name("");
  command->add_option("--only", options->only, "Report only these: added, removed, changed (repeatable)")
      ->check(CLI::IsMember({"added", "removed", "changed"}))
      ->type_name("WHAT");
  // A kind that DiffKind does not know is refused while parsing, so each --kind that reaches Kinds
  // matches an entry there and the wanted list cannot come out empty.
  command->add_option("--kind", options->kinds, "Compare only objects of this kind (repeatable)")
      ->check([](const std::string& kind) { return DiffKind(kind).empty() ? "unknown kind " + kind : std::string(); })
      ->type_name("KIND");
  command->add_option("--ignore", options->ignore,
                      "Leave out a field (e.g. ecu_address, long_identifier; addresses: every address) (repeatable)")
      ->type_name("FIELD");
  command->add_flag("--match-address", options->matchAddress,
                    "Pair a removed and an added object at the same address with the same type as one renamed");
  command->add_option("-j,--jobs", options->jobs, "Describe the objects with N threads (default: the cores, at most 16)")
      ->check(CLI::Range(1u, 256u))
      ->type_name("N");
  AddCommonOptions(*command, options->common,
                   "Compares the module of OLD with the module of NEW for every kind that list\n"
                   "lists, MOD_PAR, MOD_COMMON, and the XCP and CCP settings: each object by name,\n"
                   "field by field as show describes it. Lines: - KIND NAME (removed), + KIND NAME\n"
                   "(added), ~ KIND NAME: FIELD OLD -> NEW (changed), then a count. Renamed objects\n"
                   "are an added and a removed one, unless --match-address pairs them. The exit\n"
                   "status is 0 when the files are equal, 1 when they differ, 3 when one cannot\n"
                   "be read.");
  // Parsing only stores the work in run; the diff starts when the caller invokes it. run is
  // captured by reference and must still exist when the command line is parsed.
  command->callback([options, &run] { run = [options] { return RunDiff(*options); }; });
}

}  // namespace varnel_cli
