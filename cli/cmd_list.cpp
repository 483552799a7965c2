// varnel list FILE KIND: the names of one kind of object, one a line.
#include <iostream>

#include <hostkit/kind_names.h>
#include <hostkit/kinds.h>

#include "commands.h"
#include "describe.h"

namespace varnel_cli {

namespace {

// A kind can be in the table and still be refused here, when it is not one that can be listed.
bool Known(const std::string& kind) {
  const hostkit::Kind* found = hostkit::FindKind(kind.c_str());
  return found && hostkit::IsListed(*found);
}

}  // namespace

// Turns what the user typed into the table's keyword, or into an empty string when there is none;
// RunList takes empty as unknown.
std::string ListedKind(const std::string& given) {
  std::string kind = NormalizeKind(given);
  // The plural S goes only if the full name is unknown and the shorter one is known: MEASUREMENTS
  // becomes MEASUREMENT, while AXIS_PTS keeps its S.
  if (!Known(kind) && kind.size() > 1 && kind.back() == 'S' && Known(kind.substr(0, kind.size() - 1))) kind.pop_back();
  // This keyword has a small x, which is put back before the final check.
  if (kind == "XCP_ON_SXI") kind = "XCP_ON_SxI";
  return Known(kind) ? kind : std::string();
}

std::vector<std::string> ListedKinds() {
  std::vector<std::string> kinds;
  for (const hostkit::Kind& kind : hostkit::kKinds)
    if (hostkit::IsListed(kind)) kinds.emplace_back(kind.keyword);
  return kinds;
}

// Expects a kind as ListedKind returns it, since the comparison is exact. MODULE is answered for
// the whole file; the other kinds are read from the session's current module.
std::vector<std::string> ListNames(Session& session, const std::string& kind) {
  if (kind == "MODULE") return session.ModuleNames();
  return hostkit::KindNames(session.ecu.get(), session.ModuleNode(), kind);
}

namespace {

struct ListOptions {
  CommonOptions common;
  std::string kind;
};

int RunList(ListOptions& options) {
  const std::string kind = ListedKind(options.kind);
  // Checked before the file is opened, so a mistyped KIND costs no load.
  if (kind.empty()) {
    std::string kinds;
    for (const std::string& k : ListedKinds()) kinds += (kinds.empty() ? "" : " ") + k;
    return UsageError(options.common, "list: unknown KIND " + options.kind + "\nKinds (any case, '-' for '_'): " + kinds);
  }
  Session session;
  if (int code = session.Open(options.common); code != kExitOk) return code;
  const std::vector<std::string> names = ListNames(session, kind);
  if (options.common.json) {
    Json document = Json::object();
    document["file"] = Utf8(session.file);
    document["module"] = Utf8(session.moduleName);
    document["kind"] = kind;
    document["count"] = names.size();
    Json list = Json::array();
    for (const auto& name : names) list.push_back(Utf8(name));
    document["names"] = list;
    Emit(document, true, std::cout);
  } else {
    // Plain output is the names alone, without heading or count; a kind with no objects prints
    // nothing and still ends with kExitOk.
    for (const auto& name : names) std::cout << Utf8(name) << '\n';
  }
  return kExitOk;
}

}  // namespace

void AddListCommand(CLI::App& app, Runner& run) {
  auto options = std::make_shared<ListOptions>();
  CLI::App* command = app.add_subcommand("list", "Names of one kind of object, one a line");
  // Positional arguments are filled in the order they are added, so FILE has to come before KIND.
  command->add_option("FILE", options->common.file, "A2L file")->required()->type_name("");
  command->add_option("KIND", options->kind, "Object kind, e.g. measurement (see below)")->required()->type_name("");
  AddCommonOptions(*command, options->common,
                   "KIND is an A2L keyword in any case, '-' for '_', plural accepted: measurement,\n"
                   "characteristic, axis_pts, compu_method, compu_tab, compu_vtab, compu_vtab_range,\n"
                   "record_layout, unit, group, function, frame, blob, instance, transformer,\n"
                   "typedef_*, user_rights, if_data, defined_pages, xcp_on_can, xcp_on_udp_ip,\n"
                   "xcp_on_tcp_ip, xcp_on_sxi, and module, memory_segment, calibration_method,\n"
                   "system_constant, source, raster. Measurements are listed with their array\n"
                   "elements NAME[i] unless the reader configuration sets USE_MEASUREMENT_ARRAYS 0.");
  // As with info, parsing only stores the action; the captured shared pointer keeps the options
  // alive until it runs.
  command->callback([options, &run] { run = [options] { return RunList(*options); }; });
}

}  // namespace varnel_cli
