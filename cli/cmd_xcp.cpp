// varnel xcp FILE: the XCP description of a module as the library selects it
// for a protocol (XCP, XCP:CAN, XCP:UDP, XCP:TCP) and a transport layer
// instance of IF_DATA XCPplus.
#include <iostream>

#include "commands.h"
#include "describe.h"

namespace varnel_cli {

namespace {

const char* const kTransportLayers[] = {"XCP_ON_CAN", "XCP_ON_UDP_IP", "XCP_ON_TCP_IP", "XCP_ON_SxI"};

struct XcpOptions {
  CommonOptions common;
  std::string protocol = "XCP";
  std::string instance;
};

// COMMUNICATION_MODE_SUPPORTED; null when no mode is given (Mode 1).
Json CommunicationMode(int32_t result, const TA2LCommModeInfo& info) {
  if (info.Mode != 2 && info.Mode != 3) return nullptr;
  Json json = Json::object();
  switch (info.Mode) {
    case 2:
      json["mode"] = "BLOCK";
      json["master"] = info.Master != 0;
      json["slave"] = info.Slave != 0;
      if (info.Master) {
        json["max_bs"] = info.MaxBs;
        json["min_st"] = info.MinSt;
      }
      break;
    case 3:
      json["mode"] = "INTERLEAVED";
      json["queue_size"] = result == A2L_OK ? Json(info.QueueSize) : Json();
      break;
  }
  return json;
}

Json ProtocolLayer(IfcA2L_PROTOCOL_LAYER* layer) {
  Json json = Json::object();
  uint16_t version = 0;
  int32_t result = layer->GetVersion(&version);
  json["version"] = XcpVersion(result, version);
  TA2LProtocolLayerInfo p{};
  layer->GetParameters(&p);
  const uint16_t timeouts[] = {p.T1, p.T2, p.T3, p.T4, p.T5, p.T6, p.T7};
  Json t = Json::object();
  for (uint32_t i = 0; i < 7; ++i) t["T" + std::to_string(i + 1)] = Field(p.ValidMask, i, timeouts[i]);
  json["timeouts_ms"] = t;
  json["max_cto"] = Field(p.ValidMask, 7, p.MaxCto);
  json["max_dto"] = Field(p.ValidMask, 8, p.MaxDto);
  json["byte_order"] = TextField(p.ValidMask, 9, p.ByteOrderKeyword);
  json["address_granularity"] = TextField(p.ValidMask, 10, p.AddressGranularityKeyword);
  Json commands = Json::array();
  for (uint32_t i = 0; i < 1024; ++i) {
    int32_t code = 0;
    const char* text = nullptr;
    result = layer->GetOptionalCmd(i, &code, &text);
    if (!text) break;
    commands.push_back(result == A2L_OK ? Text(text) : Json(Utf8(std::string(text) + " (unknown)")));
  }
  json["optional_commands"] = commands;
  json["seed_and_key_external_function"] = Text(layer->GetSeedAndKeyExternalFunction());
  TA2LCommModeInfo mode{};
  result = layer->GetCommunicationMode(&mode);
  json["communication_mode"] = CommunicationMode(result, mode);
  return json;
}

Json Event(IfcA2L_EVENT* event) {
  TA2LEventInfo e{};
  event->GetParameters(&e);
  Json json = Json::object();
  json["name"] = TextField(e.ValidMask, 0, e.Name);
  json["short_name"] = TextField(e.ValidMask, 1, e.ShortName);
  json["channel"] = Field(e.ValidMask, 2, e.ChannelNumber);
  json["type"] = TextField(e.ValidMask, 3, e.EventTypeKeyword);
  json["max_daq_list"] = Field(e.ValidMask, 4, e.MaxDaqList);
  json["time_cycle"] = Field(e.ValidMask, 5, e.TimeCycle);
  json["time_unit"] = Field(e.ValidMask, 6, e.TimeUnit);
  json["priority"] = Field(e.ValidMask, 7, e.Priority);
  int32_t consistency;
  const char* keyword = nullptr;
  const int32_t result = event->GetConsistency(&consistency, &keyword);
  json["consistency"] = Keyword(result, keyword);
  return json;
}

Json DaqList(IfcA2L_DAQ_LIST* list) {
  Json json = Json::object();
  json["daq_list"] = ValueOf(list, &IfcA2L_DAQ_LIST::GetDaqListNumber);
  json["type"] = KeywordOf(list, &IfcA2L_DAQ_LIST::GetDaqListType);
  json["max_odt"] = ValueOf(list, &IfcA2L_DAQ_LIST::GetMaxOdt);
  json["max_odt_entries"] = ValueOf(list, &IfcA2L_DAQ_LIST::GetMaxOdtEntries);
  json["first_pid"] = ValueOf(list, &IfcA2L_DAQ_LIST::GetFirstPid);
  json["event_fixed"] = ValueOf(list, &IfcA2L_DAQ_LIST::GetEventFixed);
  if (Ref<IfcA2L_EVENT> event(list->GetFixedEvent()); event) {
    TA2LEventInfo e{};
    event->GetParameters(&e);
    json["fixed_event"] = TextField(e.ValidMask, 0, e.Name);
  }
  Json odts = Json::array();
  for (uint32_t i = 0; i < list->GetOdtCount(); ++i) {
    Ref<IfcA2L_ODT> odt(list->GetOdt(i));
    if (!odt) continue;
    Json entry = Json::object();
    entry["odt"] = ValueOf(odt, &IfcA2L_ODT::GetOdtNumber);
    Json entries = Json::array();
    for (uint32_t k = 0; k < odt->GetOdtEntryCount(); ++k) {
      TA2LOdtEntryInfo o{};
      odt->GetOdtEntry(k, &o);
      entries.push_back(Json{{"entry", Field(o.ValidMask, 0, o.EntryNumber)},
                             {"address", Field(o.ValidMask, 1, o.Address)},
                             {"extension", Field(o.ValidMask, 2, o.AddressExtension)},
                             {"bytes", Field(o.ValidMask, 3, o.Size)},
                             {"bit_offset", Field(o.ValidMask, 4, o.BitOffset)}});
    }
    entry["entries"] = entries;
    odts.push_back(entry);
  }
  json["odts"] = odts;
  return json;
}

Json Daq(IfcA2L_DAQ* daq) {
  Json json = Json::object();
  TA2LDaqInfo d{};
  daq->GetParameters(&d);
  json["config_type"] = TextField(d.ValidMask, 0, d.ConfigTypeKeyword);
  json["max_daq"] = Field(d.ValidMask, 1, d.MaxDaq);
  json["max_event_channel"] = Field(d.ValidMask, 2, d.MaxEventChannel);
  json["min_daq"] = Field(d.ValidMask, 3, d.MinDaq);
  json["optimisation_type"] = TextField(d.ValidMask, 4, d.OptimisationTypeKeyword);
  json["address_extension"] = TextField(d.ValidMask, 5, d.AddressExtensionKeyword);
  json["identification_field"] = TextField(d.ValidMask, 6, d.IdentificationFieldTypeKeyword);
  json["granularity_odt_entry_size"] = TextField(d.ValidMask, 7, d.GranularityOdtEntrySizeDaqKeyword);
  json["max_odt_entry_size"] = Field(d.ValidMask, 8, d.MaxOdtEntrySizeDaq);
  json["overload_indication"] = TextField(d.ValidMask, 9, d.OverloadIndicationKeyword);
  json["prescaler_supported"] = Flag(daq->IsPrescalerSupported());
  json["resume_supported"] = Flag(daq->IsResumeSupported());
  json["pid_off_supported"] = Flag(daq->IsPidOffSupported());
  TA2LStimInfo s{};
  const int32_t stimResult = daq->GetStimParameters(&s);
  if (stimResult == A2L_OK || s.ValidMask)
    json["stim"] = Json{{"granularity_odt_entry_size", TextField(s.ValidMask, 0, s.GranularityOdtEntrySizeStimKeyword)},
                        {"max_odt_entry_size", Field(s.ValidMask, 1, s.MaxOdtEntrySizeStim)},
                        {"bit_stim_supported", s.BitStimSupported != 0}};
  else
    json["stim"] = nullptr;
  if (Ref<IfcA2L_TIMESTAMP_SUPPORTED> timestamp(daq->GetTimestampSupported()); timestamp) {
    TA2LTimestampInfo t{};
    timestamp->GetParameters(&t);
    json["timestamp"] = Json{{"ticks", Field(t.ValidMask, 0, t.TimestampTicks)},
                             {"size", TextField(t.ValidMask, 1, t.TimestampSizeKeyword)},
                             {"unit", TextField(t.ValidMask, 2, t.TimestampUnitKeyword)},
                             {"fixed", Flag(timestamp->IsTimestampFixed())}};
  } else {
    json["timestamp"] = nullptr;
  }
  Json events = Json::array();
  for (uint32_t i = 0; i < daq->GetEventCount(); ++i)
    if (Ref<IfcA2L_EVENT> event(daq->GetEvent(i)); event) events.push_back(Event(event.get()));
  json["events"] = events;
  Json lists = Json::array();
  for (uint32_t i = 0; i < daq->GetDaqListCount(); ++i)
    if (Ref<IfcA2L_DAQ_LIST> list(daq->GetDaqList(i)); list) lists.push_back(DaqList(list.get()));
  json["daq_lists"] = lists;
  return json;
}

Json Pag(IfcA2L_PAG* pag) {
  TA2LPagInfo p{};
  pag->GetParameters(&p);
  return Json{{"max_segments", Field(p.ValidMask, 0, p.MaxSegments)}, {"freeze_supported", Flag(pag->IsFreezeSupported())}};
}

Json Pgm(IfcA2L_PGM* pgm) {
  Json json = Json::object();
  TA2LPgmInfo p{};
  pgm->GetParameters(&p);
  json["mode"] = TextField(p.ValidMask, 0, p.PgmModeKeyword);
  json["max_sectors"] = Field(p.ValidMask, 1, p.MaxSectors);
  json["max_cto_pgm"] = Field(p.ValidMask, 2, p.MaxCtoPgm);
  TA2LCommModeInfo mode{};
  const int32_t result = pgm->GetCommunicationMode(&mode);
  json["communication_mode"] = CommunicationMode(result, mode);
  Json sectors = Json::array();
  for (uint32_t i = 0; i < pgm->GetSectorCount(); ++i) {
    Ref<IfcA2L_SECTOR> sector(pgm->GetSector(i));
    if (!sector) continue;
    TA2LSectorInfo s{};
    sector->GetParameters(&s);
    sectors.push_back(Json{{"name", TextField(s.ValidMask, 0, s.Name)},
                           {"sector", Field(s.ValidMask, 1, s.SectorNumber)},
                           {"address", Field(s.ValidMask, 2, s.Address)},
                           {"length", Field(s.ValidMask, 3, s.Length)},
                           {"clear_sequence", Field(s.ValidMask, 4, s.ClearSequenceNumber)},
                           {"program_sequence", Field(s.ValidMask, 5, s.ProgramSequenceNumber)},
                           {"program_method", Field(s.ValidMask, 6, s.ProgramMethod)}});
  }
  json["sectors"] = sectors;
  return json;
}

// With --protocol XCP:CAN, XCP:UDP or XCP:TCP the module must have that
// transport layer; the ones it has are named otherwise.
int CheckTransport(const XcpOptions& options, Session& session) {
  static const std::pair<const char*, const char*> kProtocols[] = {
      {"XCP:CAN", "XCP_ON_CAN"}, {"XCP:UDP", "XCP_ON_UDP_IP"}, {"XCP:TCP", "XCP_ON_TCP_IP"}};
  IfcA2L_ECU* ecu = session.ecu.get();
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
  bool instanceKnown = options.instance.empty();
  std::string known;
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
  document["protocol_layer"] = DescribeOwned(ecu->GetProtocolLayer(), ProtocolLayer);
  document["daq"] = DescribeOwned(ecu->GetDaq(), Daq);
  document["pag"] = DescribeOwned(ecu->GetPag(), Pag);
  document["pgm"] = DescribeOwned(ecu->GetPgm(), Pgm);
  Json segments = Json::array();
  if (Ref<IfcA2L_MOD_PAR> modPar(ecu->GetModPar()); modPar) {
    for (uint32_t i = 0; i < modPar->GetMemorySegmentCount(); ++i) {
      Ref<IfcA2L_MEMORY_SEGMENT> memory(modPar->GetMemorySegment(i));
      Ref<IfcA2L_SEGMENT> segment(memory ? memory->GetSegment() : nullptr);
      if (!segment) continue;
      Json entry = Json::object();
      entry["memory_segment"] = Text(memory->GetName());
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
  auto options = std::make_shared<XcpOptions>();
  CLI::App* command = app.add_subcommand("xcp", "The XCP description (IF_DATA XCP and XCPplus)");
  command->add_option("FILE", options->common.file, "A2L file")->required()->type_name("");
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
  command->callback([options, &run] { run = [options] { return RunXcp(*options); }; });
}

}  // namespace varnel_cli
