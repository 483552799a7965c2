// The description of one object of any kind that "varnel list" lists, as
// "varnel show" writes it and "varnel diff" compares it.
#include <algorithm>

#include "catalogue_json.h"
#include "commands.h"
#include "describe.h"

namespace varnel_cli {

namespace {

// The kind and the name in front of what an object says.
Json Named(const std::string& kind, const std::string& name, const Json& described) {
  // Null means that no such object was found; it is passed on bare, so that the caller does not
  // take an object holding just kind and name for a hit.
  if (described.is_null()) return described;
  Json json = Json{{"kind", kind}, {"name", Utf8(name)}};
  // A kind or name inside the description is skipped: the pair asked for, already in json, stays
  // as it is.
  for (const auto& [key, value] : described.items())
    if (key != "kind" && key != "name") json[key] = value;
  return json;
}

// The n-th object of a list of the module whose GetName is the name.
template <class T, class Get>
Json FindListed(uint32_t count, Get get, const std::string& name, Json (*describe)(T*)) {
  // The walk is linear and the first match wins, so of two entries with the same name the later
  // one is not reachable here. An entry that is null or has no name is passed over.
  for (uint32_t i = 0; i < count; ++i) {
    Ref<T> object(get(i));
    if (object && object->GetName() && name == object->GetName()) return describe(object.get());
  }
  // Converts to a null Json, which Named and the callers of DescribeObject read as not found.
  return nullptr;
}

// A MODULE: its identification and the number of blocks of each kind.
Json DescribeModule(Session& session, const std::string& name) {
  IfcA2LNode* module = session.ModuleNode(name);
  if (!module) return nullptr;
  Json json = Json{{"kind", "MODULE"}, {"name", Utf8(name)}, {"long_identifier", Text(ItemText(module, 1))}};
  Json blocks = Json::object();
  // GetItem returning null ends the walk; items that are not blocks, such as the module's own name
  // and long identifier, are not counted.
  for (uint32_t i = 0; IfcA2LNode* item = module->GetItem(i); ++i) {
    if (item->GetKind() != e_LBlock) continue;
    // Indexing a missing key creates it as null, so the first block of a kind sets 1 and later
    // ones add to it: three GROUP blocks take the entry from null to 1, 2 and 3.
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
  // Without a module or a MOD_PAR the condition fails at once and the result is null. The index
  // counts SYSTEM_CONSTANT keywords, not items of the block.
  for (uint32_t i = 0; modPar; ++i) {
    // Item 1 after the keyword is the constant's name and item 2 its value; both are fetched with
    // the same i, so that they belong together.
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
  // The name is checked against the enumerated ones before the ECU is touched, so an unknown
  // instance returns null without changing the selection.
  if (std::find(names.begin(), names.end(), name) == names.end()) return nullptr;
  // The getters below take no name: the instance is chosen through state of the ECU object that
  // the whole session shares. It therefore has to be set before any of them is called.
  ecu->SetTransportLayerInstance(name.c_str());
  // Stays null for a kind that begins with XCP_ON_ but is none of these four, and Named then hands
  // the null on.
  Json json;
  if (kind == "XCP_ON_CAN") json = DescribeOwned(ecu->GetXcpOnCan(), DescribeXcpOnCan);
  if (kind == "XCP_ON_UDP_IP") json = DescribeOwned(ecu->GetXcpOnUdpIp(), DescribeXcpOnUdpIp);
  if (kind == "XCP_ON_TCP_IP") json = DescribeOwned(ecu->GetXcpOnTcpIp(), DescribeXcpOnTcpIp);
  if (kind == "XCP_ON_SxI") json = DescribeOwned(ecu->GetXcpOnSxI(), DescribeXcpOnSxI);
  // This has to come after the description is complete, because the describers read the layer
  // while its instance is selected.
  ecu->SetTransportLayerInstance("");
  return Named(kind, name, json);
}

// The description of the object, or null when the module has none of that
// kind and name.
}  // namespace

// Dispatches on the kind. Kinds with a typed getter go through the library's objects, kinds
// without a lookup by name are searched with FindListed or a loop, and whatever is left falls
// through to the raw block at the end. MOD_PAR and MOD_COMMON ignore the name.
Json DescribeObject(Session& session, const std::string& kind, const std::string& name) {
  IfcA2L_ECU* ecu = session.ecu.get();
  const char* n = name.c_str();
  if (kind == "MEASUREMENT") {
    Ref<IfcA2L_MEASUREMENT> m(ecu->GetMeasurement(n));
    return m ? DescribeMeasurement(session, m.get(), name) : Json();
  }
  if (kind == "CHARACTERISTIC") {
    // The lambda brings in the session, which the describer needs beside the object; describers
    // that take the object alone are passed directly.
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
    // The getter captures modPar by reference, so the Ref above has to live until the search is
    // over.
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
      // Cleared on each turn, so that no field of the page before is left in it.
      DefinedPageInfo page{};
      // The name is read only after the call has succeeded and the presence bit and the pointer
      // are checked; a page without a name is skipped.
      if (ecu->GetDefinedPage(i, &page) == A2L_OK && (page.presentItems & A2L_DEFINED_PAGE_NAME) && page.name &&
          name == page.name)
        return Named(kind, name, DescribeDefinedPage(page));
    }
    return nullptr;
  }
  // Compares the first seven characters, the length of the prefix. A shorter kind compares
  // unequal, and every XCP_ON_ kind ends here instead of reaching the block lookup below.
  if (kind.compare(0, 7, "XCP_ON_") == 0) return DescribeTransportLayer(session, kind, name);
  if (kind == "MODULE") return DescribeModule(session, name);
  if (kind == "SYSTEM_CONSTANT") return DescribeSystemConstant(session, name);
  if (kind == "MOD_PAR") {
    return DescribeOwned(ecu->GetModPar(), DescribeModPar);
  }
  if (kind == "MOD_COMMON") {
    IfcA2LNode* module = session.ModuleNode();
    // The block is looked up first because DescribeModCommon starts from an empty object and so
    // returns a value that is not null even for a module without MOD_COMMON.
    return (module && module->FindBlock("MOD_COMMON", 0)) ? DescribeModCommon(session) : Json();
  }
  // Every other kind is read from its block.
  IfcA2LNode* block = session.ModuleBlock(kind.c_str(), n);
  return block ? DescribeBlock(block) : Json();
}

}  // namespace varnel_cli
