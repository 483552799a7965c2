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

// The kind and the name in front of what an object says.
Json Named(const std::string& kind, const std::string& name, const Json& described) {
  if (described.is_null()) return described;
  Json json = Json{{"kind", kind}, {"name", Utf8(name)}};
  for (const auto& [key, value] : described.items())
    if (key != "kind" && key != "name") json[key] = value;
  return json;
}

// The n-th object of a list of the module whose GetName is the name.
template <class T, class Get>
Json FindListed(uint32_t count, Get get, const std::string& name, Json (*describe)(T*)) {
  for (uint32_t i = 0; i < count; ++i) {
    Ref<T> object(get(i));
    if (object && object->GetName() && name == object->GetName()) return describe(object.get());
  }
  return nullptr;
}

// A MODULE: its identification and the number of blocks of each kind.
Json DescribeModule(Session& session, const std::string& name) {
  IfcA2LNode* module = session.ModuleNode(name);
  if (!module) return nullptr;
  Json json = Json{{"kind", "MODULE"}, {"name", Utf8(name)}, {"long_identifier", Text(ItemText(module, 1))}};
  Json blocks = Json::object();
  for (uint32_t i = 0; IfcA2LNode* item = module->GetItem(i); ++i) {
    if (item->GetKind() != e_LBlock) continue;
    Json& count = blocks[Utf8(item->GetText())];
    count = count.is_null() ? 1 : count.get<int>() + 1;
  }
  json["blocks"] = blocks;
  return json;
}

// SYSTEM_CONSTANT name value of MOD_PAR.
Json DescribeSystemConstant(Session& session, const std::string& name) {
  IfcA2LNode* module = session.ModuleNode();
  IfcA2LNode* modPar = module ? module->FindBlock("MOD_PAR", 0) : nullptr;
  for (uint32_t i = 0; modPar; ++i) {
    IfcA2LNode* constant = modPar->GetKeywordItem("SYSTEM_CONSTANT", i, 1);
    if (!constant) break;
    if (name == constant->GetText())
      return Json{{"kind", "SYSTEM_CONSTANT"}, {"name", Utf8(name)},
                  {"value", Text(modPar->GetKeywordItem("SYSTEM_CONSTANT", i, 2)->GetText())}};
  }
  return nullptr;
}

// An XCP transport layer by its TRANSPORT_LAYER_INSTANCE name, as listed.
Json DescribeTransportLayer(Session& session, const std::string& kind, const std::string& name) {
  IfcA2L_ECU* ecu = session.ecu.get();
  const std::vector<std::string> names = Names(ecu->CreateEnumerator(kind.c_str()));
  if (std::find(names.begin(), names.end(), name) == names.end()) return nullptr;
  ecu->SetTransportLayerInstance(name.c_str());
  Json json;
  if (kind == "XCP_ON_CAN") json = DescribeOwned(ecu->GetXcpOnCan(), DescribeXcpOnCan);
  if (kind == "XCP_ON_UDP_IP") json = DescribeOwned(ecu->GetXcpOnUdpIp(), DescribeXcpOnUdpIp);
  if (kind == "XCP_ON_TCP_IP") json = DescribeOwned(ecu->GetXcpOnTcpIp(), DescribeXcpOnTcpIp);
  if (kind == "XCP_ON_SxI") json = DescribeOwned(ecu->GetXcpOnSxI(), DescribeXcpOnSxI);
  ecu->SetTransportLayerInstance("");
  return Named(kind, name, json);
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
    if (!modPar) return nullptr;
    return FindListed<IfcA2L_MEMORY_SEGMENT>(
        modPar->GetMemorySegmentCount(), [&](uint32_t i) { return modPar->GetMemorySegment(i); }, name,
        DescribeMemorySegment);
  }
  if (kind == "CALIBRATION_METHOD") {
    Ref<IfcA2L_MOD_PAR> modPar(ecu->GetModPar());
    Ref<IfcA2L_CALIBRATION_METHOD> method(modPar ? modPar->GetCalibrationMethod(n) : nullptr);
    return method ? CatalogueJson::Of(method.get()) : Json();
  }
  if (kind == "SOURCE") {
    return Named(kind, name, FindListed<IfcA2L_SOURCE>(ecu->GetSourceCount(), [&](uint32_t i) { return ecu->GetSource(i); },
                                                       name, DescribeSource));
  }
  if (kind == "RASTER") {
    return Named(kind, name, FindListed<IfcA2L_RASTER>(ecu->GetRasterCount(), [&](uint32_t i) { return ecu->GetRaster(i); },
                                                       name, DescribeRaster));
  }
  if (kind == "DEFINED_PAGES") {
    for (uint32_t i = 0; i < ecu->GetDefinedPagesCount(); ++i) {
      DefinedPageInfo page{};
      if (ecu->GetDefinedPage(i, &page) == A2L_OK && (page.presentItems & A2L_DEFINED_PAGE_NAME) && page.name &&
          name == page.name)
        return Named(kind, name, DescribeDefinedPage(page));
    }
    return nullptr;
  }
  if (kind.compare(0, 7, "XCP_ON_") == 0) return DescribeTransportLayer(session, kind, name);
  if (kind == "MODULE") return DescribeModule(session, name);
  if (kind == "SYSTEM_CONSTANT") return DescribeSystemConstant(session, name);
  if (kind == "MOD_PAR") {
    return DescribeOwned(ecu->GetModPar(), DescribeModPar);
  }
  if (kind == "MOD_COMMON") {
    IfcA2LNode* module = session.ModuleNode();
    return (module && module->FindBlock("MOD_COMMON", 0)) ? DescribeModCommon(session) : Json();
  }
  // Every other kind is read from its block.
  IfcA2LNode* module = session.ModuleNode();
  IfcA2LNode* block = module ? module->FindNamedBlock(kind.c_str(), n) : nullptr;
  return block ? DescribeBlock(block) : Json();
}

// The same for a name given on the command line: in UTF-8 when the file's
// texts are in another encoding.
Json DescribeGiven(Session& session, const std::string& kind, const std::string& name) {
  Json description = Describe(session, kind, name);
  if (description.is_null() && !IsUnnamed(kind)) {
    const std::string inFile = InTextEncoding(name);
    if (!inFile.empty()) description = Describe(session, kind, inFile);
  }
  return description;
}

int RunShow(ShowOptions& options) {
  const CommonOptions& common = options.common;
  const std::string given = NormalizeKind(options.kind);
  std::string kind = IsUnnamed(given) ? given : ListedKind(options.kind);
  std::string name = options.name;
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
    for (const std::string& k : ListedKinds()) {
      Json found = DescribeGiven(session, k, name);
      if (found.is_null()) continue;
      kinds.push_back(k);
      description = std::move(found);
    }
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
  command->callback([options, &run] { run = [options] { return RunShow(*options); }; });
}

}  // namespace varnel_cli
