// varnel show FILE KIND NAME: every accessor of one object.
#include <iostream>

#include "commands.h"
#include "describe.h"

namespace varnel_cli {

namespace {

struct ShowOptions {
  CommonOptions common;
  std::string kind;
  std::string name;
};

// Kinds searched, in this order, when only a name is given.
const char* const kNamedKinds[] = {"MEASUREMENT", "CHARACTERISTIC", "AXIS_PTS",      "COMPU_METHOD",
                                   "COMPU_TAB",   "COMPU_VTAB",     "COMPU_VTAB_RANGE", "RECORD_LAYOUT",
                                   "GROUP",       "FUNCTION",       "MEMORY_SEGMENT"};

bool IsNamedKind(const std::string& kind) {
  for (const char* k : kNamedKinds)
    if (kind == k) return true;
  return false;
}

// The description of the object, or null when the module has none of that
// kind and name.
Json Describe(Session& session, const std::string& kind, const std::string& name) {
  IfcA2L_ECU* ecu = session.ecu.get();
  const char* n = name.c_str();
  if (kind == "MEASUREMENT") {
    Ref<IfcA2L_MEASUREMENT> m(ecu->GetMeasurement(n));
    return m ? DescribeMeasurement(session, m.get(), name) : Json();
  }
  if (kind == "CHARACTERISTIC") {
    return DescribeOwned(ecu->GetCharacteristic(n), [&](IfcA2L_CHARACTERISTIC* o) { return DescribeCharacteristic(session, o); });
  }
  if (kind == "AXIS_PTS") {
    return DescribeOwned(ecu->GetAxisPts(n), [&](IfcA2L_AXIS_PTS* o) { return DescribeAxisPts(session, o); });
  }
  if (kind == "COMPU_METHOD") {
    return DescribeOwned(ecu->GetCompuMethod(n), [&](IfcA2L_COMPU_METHOD* o) { return DescribeCompuMethod(session, o); });
  }
  if (kind == "COMPU_TAB") {
    return DescribeOwned(ecu->GetCompuTab(n), DescribeCompuTab);
  }
  if (kind == "COMPU_VTAB") {
    return DescribeOwned(ecu->GetCompuVtab(n), DescribeCompuVtab);
  }
  if (kind == "COMPU_VTAB_RANGE") {
    return DescribeOwned(ecu->GetCompuVtabRange(n), DescribeCompuVtabRange);
  }
  if (kind == "RECORD_LAYOUT") {
    return DescribeOwned(ecu->GetRecordLayout(n), DescribeRecordLayout);
  }
  if (kind == "GROUP") {
    return DescribeOwned(ecu->GetGroup(n), DescribeGroup);
  }
  if (kind == "FUNCTION") {
    return DescribeOwned(ecu->GetFunction(n), DescribeFunction);
  }
  if (kind == "MEMORY_SEGMENT") {
    Ref<IfcA2L_MOD_PAR> modPar(ecu->GetModPar());
    for (uint32_t i = 0; modPar && i < modPar->GetMemorySegmentCount(); ++i) {
      Ref<IfcA2L_MEMORY_SEGMENT> segment(modPar->GetMemorySegment(i));
      if (segment && segment->GetName() && name == segment->GetName())
        return DescribeMemorySegment(segment.get(), true);
    }
    return nullptr;
  }
  if (kind == "MOD_PAR") {
    return DescribeOwned(ecu->GetModPar(), DescribeModPar);
  }
  if (kind == "MOD_COMMON") {
    IfcA2LNode* module = session.ModuleNode();
    return (module && module->FindBlock("MOD_COMMON", 0)) ? DescribeModCommon(session) : Json();
  }
  return nullptr;
}

int RunShow(ShowOptions& options) {
  std::string kind = NormalizeKind(options.kind);
  const bool unnamed = kind == "MOD_PAR" || kind == "MOD_COMMON";
  if (!IsNamedKind(kind) && !unnamed && kind.size() > 1 && kind.back() == 'S' &&
      IsNamedKind(kind.substr(0, kind.size() - 1)))
    kind.pop_back();
  std::string name = options.name;
  bool search = false;
  if (name.empty() && !unnamed) {
    if (IsNamedKind(kind)) {
      std::cerr << "varnel: show: NAME is required for KIND " << kind << "\nRun with --help for more information.\n";
      return kExitUsage;
    }
    name = options.kind;  // "show FILE NAME": the kind is looked for
    search = true;
  } else if (!IsNamedKind(kind) && !unnamed) {
    std::string kinds;
    for (const char* k : kNamedKinds) kinds += std::string(" ") + k;
    std::cerr << "varnel: show: unknown KIND " << options.kind << "\nKinds (any case, '-' for '_'):" << kinds
              << " MOD_PAR MOD_COMMON\n";
    return kExitUsage;
  }

  Session session;
  if (int code = session.Open(options.common); code != kExitOk) return code;
  Json description;
  if (search) {
    for (const char* k : kNamedKinds) {
      description = Describe(session, k, name);
      if (!description.is_null()) break;
    }
  } else {
    description = Describe(session, kind, name);
  }
  if (description.is_null()) {
    std::string what = search ? "no object named " + name
                              : unnamed ? "no " + kind + " block" : "no " + kind + " named " + name;
    ReportError(options.common, session.file + ": " + what);
    return kExitFindings;
  }
  if (options.common.json) {
    Json document = Json::object();
    document["file"] = Utf8(session.file);
    document["module"] = Utf8(session.moduleName);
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
  command->add_option("KIND", options->kind, "Object kind (see below)")->required()->type_name("");
  command->add_option("NAME", options->name, "Object name; an array element as NAME[i]")->type_name("");
  AddCommonOptions(*command, options->common,
                   "KIND is one of measurement, characteristic, axis_pts, compu_method, compu_tab,\n"
                   "compu_vtab, compu_vtab_range, record_layout, group, function, memory_segment\n"
                   "(any case), or mod_par or mod_common without a NAME. With KIND left out\n"
                   "(varnel show FILE NAME) the name is looked for among all kinds. Referenced\n"
                   "objects are shown by name; a name that resolves to nothing is marked (not found).");
  command->callback([options, &run] { run = [options] { return RunShow(*options); }; });
}

}  // namespace varnel_cli
