// varnel show FILE [KIND] NAME: every property of one object of any kind
// that "varnel list" lists.
#include <algorithm>
#include <iostream>

#include <hostkit/kinds.h>

#include "catalogue_json.h"
#include "commands.h"
#include "describe.h"

namespace varnel_cli {

namespace {

// Registers the show subcommand and, when it runs, settles KIND and NAME, opens a session, gets
// the object's description as JSON and prints it. Parsing only stores a closure in the shared
// runner; the lookup happens when that closure is called. An explicit kind leads straight to its
// object, while a lone word is tried as a name under each listed kind and must match in exactly
// one. An unknown kind followed by a name is rejected before the file is opened.
struct ShowOptions {
  CommonOptions common;
  std::string kind;
  std::string name;
};

// Kinds that name no object: the module has one block of them at most.
bool IsUnnamed(const std::string& kind) {
  const hostkit::Kind* found = hostkit::FindKind(kind.c_str());
  return found && found->listed == hostkit::Listed::kUnnamed;
}

// The same for a name given on the command line: in UTF-8 when the file's
// texts are in another encoding.
Json DescribeGiven(Session& session, const std::string& kind, const std::string& name) {
  Json description = DescribeObject(session, kind, name);
  if (description.is_null() && !IsUnnamed(kind)) {
    const std::string inFile = InTextEncoding(name);
    // An empty conversion skips the second lookup, so the description stays null and the caller
    // reports the miss.
    if (!inFile.empty()) description = DescribeObject(session, kind, inFile);
  }
  return description;
}

int RunShow(ShowOptions& options) {
  const CommonOptions& common = options.common;
  const std::string given = NormalizeKind(options.kind);
  std::string kind = IsUnnamed(given) ? given : ListedKind(options.kind);
  std::string name = options.name;
  // With "show F Speed", kind and name are both empty, so this is a search for Speed; "show F
  // mod_par" also lacks a name but is looked up directly.
  const bool search = name.empty() && !IsUnnamed(kind);
  if (search) {
    name = options.kind;  // "show FILE NAME": the kind is looked for
  } else if (kind.empty()) {
    std::string kinds;
    for (const std::string& k : ListedKinds()) kinds += " " + k;
    for (const hostkit::Kind& k : hostkit::kKinds)
      if (IsUnnamed(k.keyword)) kinds += std::string(" ") + k.keyword;
    return UsageError(common, "show: unknown KIND " + options.kind + "\nKinds (any case, '-' for '_'):" + kinds);
  }

  Session session;
  if (int code = session.Open(common); code != kExitOk) return code;
  Json description;
  if (search) {
    std::vector<std::string> kinds;
    // The loop goes on after a hit to collect every matching kind; description keeps the last
    // match, which is used only when it is the sole one.
    for (const std::string& k : ListedKinds()) {
      Json found = DescribeGiven(session, k, name);
      if (found.is_null()) continue;
      kinds.push_back(k);
      description = std::move(found);
    }
    // A lone word that is itself a kind, such as measurement, counts as a missing NAME only after
    // no object of that name was found.
    if (kinds.empty() && !kind.empty()) return UsageError(common, "show: NAME is required for KIND " + kind);
    if (kinds.size() > 1) {
      std::string list;
      for (const std::string& k : kinds) list += (list.empty() ? "" : ", ") + k;
      return LookupError(common, session.file + ": " + Utf8(name) + " names objects of several kinds: " + list +
                                     "; give KIND", Json{{"kinds", kinds}});
    }
  } else {
    description = DescribeGiven(session, kind, name);
  }
  if (description.is_null()) {
    const std::string what = search ? "no object named " + name
                             : IsUnnamed(kind) ? "no " + kind + " block" : "no " + kind + " named " + name;
    return LookupError(common, session.file + ": " + Utf8(what));
  }
  if (common.json) {
    Json document = Json::object();
    document["file"] = Utf8(session.file);
    document["module"] = Utf8(session.moduleName);
    // Copied after file and module, so a property with either key would replace the value set
    // above.
    for (auto& [key, value] : description.items()) document[key] = value;
    Emit(document, true, std::cout);
  } else {
    Emit(description, false, std::cout);
  }
  return kExitOk;
}

}  // namespace

void AddShowCommand(CLI::App& app, Runner& run) {
  auto options = std::make_shared<ShowOptions>();
  CLI::App* command = app.add_subcommand("show", "Every property of one object");
  command->add_option("FILE", options->common.file, "A2L file")->required()->type_name("");
  // Required although it may be left out: positionals fill in order, so a lone word lands here and
  // RunShow treats it as the name.
  command->add_option("KIND", options->kind, "Object kind (see below); may be left out")->required()->type_name("");
  command->add_option("NAME", options->name, "Object name; an array element as NAME[i]")->type_name("");
  AddCommonOptions(*command, options->common,
                   "KIND is any kind that list lists (measurement, characteristic, unit, instance,\n"
                   "typedef_structure, blob, frame, user_rights, if_data, system_constant, source,\n"
                   "xcp_on_udp_ip, module, ...), or mod_par or mod_common without a NAME. Kinds the\n"
                   "library has no object for are shown from their block. With KIND left out\n"
                   "(varnel show FILE NAME) the name is looked for among all kinds; a name of several\n"
                   "kinds is an error that names them. Referenced objects are shown by name; a name\n"
                   "that resolves to nothing is marked (not found).");
  // The closure shares ownership of options, which must outlive this function; run is held by
  // reference and must still exist when parsing fires the callback.
  command->callback([options, &run] { run = [options] { return RunShow(*options); }; });
}

}  // namespace varnel_cli
