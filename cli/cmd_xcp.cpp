// varnel xcp FILE: the XCP description of a module as the library selects it
// for a protocol (XCP, XCP:CAN, XCP:UDP, XCP:TCP) and a transport layer
// instance of IF_DATA XCPplus.
#include <iostream>

#include "catalogue_json.h"
#include "commands.h"
#include "describe.h"

namespace varnel_cli {

namespace {

// CheckTransport reads this list by index beside present[], and the first three entries also match
// the rows of kProtocols, so the three orders have to change together.
const char* const kTransportLayers[] = {"XCP_ON_CAN", "XCP_ON_UDP_IP", "XCP_ON_TCP_IP", "XCP_ON_SxI"};

struct XcpOptions {
  CommonOptions common;
  std::string protocol = "XCP";
  std::string instance;
};

// With --protocol XCP:CAN, XCP:UDP or XCP:TCP the module must have that
// transport layer; the ones it has are named otherwise.
int CheckTransport(const XcpOptions& options, Session& session) {
  // Row i belongs to present[i]. Plain XCP matches no row and passes whatever layers exist;
  // XCP_ON_SxI has no row, since no protocol value asks for it.
  static const std::pair<const char*, const char*> kProtocols[] = {
      {"XCP:CAN", "XCP_ON_CAN"}, {"XCP:UDP", "XCP_ON_UDP_IP"}, {"XCP:TCP", "XCP_ON_TCP_IP"}};
  IfcA2L_ECU* ecu = session.ecu.get();
  // Each getter hands out an object that a temporary Ref releases; only whether it was null is
  // kept.
  const bool present[] = {Ref<IfcA2L_XCP_ON_CAN>(ecu->GetXcpOnCan()).get() != nullptr,
                          Ref<IfcA2L_XCP_ON_UDP_IP>(ecu->GetXcpOnUdpIp()).get() != nullptr,
                          Ref<IfcA2L_XCP_ON_TCP_IP>(ecu->GetXcpOnTcpIp()).get() != nullptr,
                          Ref<IfcA2L_XCP_ON_SxI>(ecu->GetXcpOnSxI()).get() != nullptr};
  std::string known;
  Json layers = Json::array();
  for (size_t i = 0; i < 4; ++i) {
    if (!present[i]) continue;
    known += (known.empty() ? "" : ", ") + std::string(kTransportLayers[i]);
    layers.push_back(kTransportLayers[i]);
  }
  for (size_t i = 0; i < 3; ++i) {
    // With XCP:UDP and a module that has only XCP_ON_CAN, row 1 matches and present[1] is false,
    // so the message ends in "has no XCP_ON_UDP_IP (transport layers: XCP_ON_CAN)".
    if (options.protocol != kProtocols[i].first || present[i]) continue;
    return LookupError(options.common, session.file + ": " +
                                           (options.instance.empty() ? "module " + session.moduleName
                                                                     : "transport layer instance " + options.instance) +
                                           " has no " + kProtocols[i].second +
                                           (known.empty() ? " (nor any transport layer)" : " (transport layers: " + known + ")"),
                       Json{{"transport_layers", layers}});
  }
  return kExitOk;
}

int RunXcp(XcpOptions& options) {
  Session session;
  if (int code = session.Open(options.common); code != kExitOk) return code;
  IfcA2L_ECU* ecu = session.ecu.get();
  IfcA2LNode* module = session.ModuleNode();
  if (!module || (!module->FindNamedBlock("IF_DATA", "XCP") && !module->FindNamedBlock("IF_DATA", "XCPplus"))) {
    return LookupError(options.common, session.file + ": module " + session.moduleName + " has no IF_DATA XCP or XCPplus");
  }

  Json instances = Json::object();
  // No instance given counts as known, so the check after the loop can only fail for a name that
  // was given.
  bool instanceKnown = options.instance.empty();
  std::string known;
  // The XCPplus test does not depend on the layer: without that block the loop ends in its first
  // pass, instances stays an empty object and a given --instance is refused.
  for (const char* layer : kTransportLayers) {
    // With IF_DATA XCPplus, the module lists transport layers by instance name.
    if (!module->FindNamedBlock("IF_DATA", "XCPplus")) break;
    std::vector<std::string> names = Names(ecu->CreateEnumerator(layer));
    if (names.empty()) continue;
    Json list = Json::array();
    for (const auto& name : names) {
      list.push_back(Utf8(name));
      known += (known.empty() ? "" : ", ") + name;
      if (name == options.instance) instanceKnown = true;
    }
    instances[layer] = list;
  }
  if (!instanceKnown) {
    return LookupError(options.common, session.file + ": no transport layer instance " + options.instance +
                                    (known.empty() ? std::string(" (IF_DATA XCPplus names none)") : " (instances: " + known + ")"));
  }

  // The getters in CheckTransport and below answer for the protocol and instance selected here, so
  // both calls have to come before them.
  ecu->SetProtocol(options.protocol.c_str());
  ecu->SetTransportLayerInstance(options.instance.c_str());
  if (int code = CheckTransport(options, session); code != kExitOk) return code;

  Json document = Json::object();
  if (options.common.json) {
    document["file"] = Utf8(session.file);
    document["module"] = Utf8(session.moduleName);
  }
  document["protocol"] = options.protocol;
  document["instance"] = options.instance.empty() ? Json() : Json(Utf8(options.instance));
  document["instances"] = instances;
  // DescribeOwned releases the object after describing it and gives null when the getter found
  // none, so the key is present in either case.
  document["protocol_layer"] = DescribeOwned(ecu->GetProtocolLayer(), CatalogueJson::Of<IfcA2L_PROTOCOL_LAYER>);
  document["daq"] = DescribeOwned(ecu->GetDaq(), CatalogueJson::Of<IfcA2L_DAQ>);
  document["pag"] = DescribeOwned(ecu->GetPag(), CatalogueJson::Of<IfcA2L_PAG>);
  document["pgm"] = DescribeOwned(ecu->GetPgm(), CatalogueJson::Of<IfcA2L_PGM>);
  Json segments = Json::array();
  if (Ref<IfcA2L_MOD_PAR> modPar(ecu->GetModPar()); modPar) {
    for (uint32_t i = 0; i < modPar->GetMemorySegmentCount(); ++i) {
      Ref<IfcA2L_MEMORY_SEGMENT> memory(modPar->GetMemorySegment(i));
      // A memory segment without a SEGMENT is skipped, so positions in the array are not memory
      // segment indexes; the name in each entry tells which one it is.
      Ref<IfcA2L_SEGMENT> segment(memory ? memory->GetSegment() : nullptr);
      if (!segment) continue;
      Json entry = Json::object();
      entry["memory_segment"] = Text(memory->GetName());
      // Held in a variable because items() refers to the value it is called on, and a temporary
      // could be gone before the loop body runs. The keys land beside memory_segment, so one of
      // that name would overwrite it.
      const Json described = DescribeXcpSegment(segment.get());
      for (const auto& [key, value] : described.items()) entry[key] = value;
      segments.push_back(entry);
    }
  }
  document["segments"] = segments;
  Json transports = Json::object();
  transports["XCP_ON_CAN"] = DescribeOwned(ecu->GetXcpOnCan(), DescribeXcpOnCan);
  transports["XCP_ON_UDP_IP"] = DescribeOwned(ecu->GetXcpOnUdpIp(), DescribeXcpOnUdpIp);
  transports["XCP_ON_TCP_IP"] = DescribeOwned(ecu->GetXcpOnTcpIp(), DescribeXcpOnTcpIp);
  transports["XCP_ON_SxI"] = DescribeOwned(ecu->GetXcpOnSxI(), DescribeXcpOnSxI);
  document["transport_layers"] = transports;
  Emit(document, options.common.json, std::cout);
  return kExitOk;
}

}  // namespace

void AddXcpCommand(CLI::App& app, Runner& run) {
  // Parsing fills in the options after this function has returned. The callback's copy of the
  // pointer keeps them alive until then, and the runner's copy until the work is done.
  auto options = std::make_shared<XcpOptions>();
  CLI::App* command = app.add_subcommand("xcp", "The XCP description (IF_DATA XCP and XCPplus)");
  command->add_option("FILE", options->common.file, "A2L file")->required()->type_name("");
  // The transform replaces the typed value by the listed spelling: xcp:udp is stored as XCP:UDP,
  // which the case-sensitive comparison in CheckTransport relies on.
  command->add_option("-p,--protocol", options->protocol,
                      "Protocol and transport whose PROTOCOL_LAYER, DAQ, PAG and PGM are read:\n"
                      "XCP (CAN), XCP:CAN, XCP:UDP or XCP:TCP")
      ->transform(CLI::IsMember({"XCP", "XCP:CAN", "XCP:UDP", "XCP:TCP"}, CLI::ignore_case))
      ->type_name("PROTOCOL");
  command->add_option("-i,--instance", options->instance,
                      "TRANSPORT_LAYER_INSTANCE of IF_DATA XCPplus to read (default: IF_DATA XCP)")
      ->type_name("NAME");
  AddCommonOptions(*command, options->common,
                   "Shows the protocol layer, DAQ with events, DAQ lists and ODTs, PAG, PGM with\n"
                   "sectors, the XCP segments of the memory segments and the transport layers. The\n"
                   "protocol-level blocks are taken from the transport layer that --protocol selects\n"
                   "when it has its own, and from IF_DATA XCPplus for an --instance.");
  // Parsing only stores the runner; RunXcp starts when the caller invokes it. run is captured by
  // reference, so it has to outlive the parse.
  command->callback([options, &run] { run = [options] { return RunXcp(*options); }; });
}

}  // namespace varnel_cli
