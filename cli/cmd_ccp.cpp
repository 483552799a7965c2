// varnel ccp FILE: the CCP description of a module (IF_DATA ASAP1B_CCP):
// station settings of the TP_BLOB, sources (DAQ lists) and rasters.
#include <iostream>

#include "commands.h"
#include "describe.h"

namespace varnel_cli {

namespace {

int RunCcp(CommonOptions& options) {
  Session session;
  if (int code = session.Open(options); code != kExitOk) return code;
  IfcA2L_ECU* ecu = session.ecu.get();
  IfcA2LNode* module = session.ModuleNode();
  IfcA2LNode* ccp = module ? module->FindNamedBlock("IF_DATA", "ASAP1B_CCP") : nullptr;
  if (!ccp) {
    return LookupError(options, session.file + ": module " + session.moduleName + " has no IF_DATA ASAP1B_CCP");
  }
  IfcA2LNode* tpBlob = ccp->FindBlock("TP_BLOB", 0);

  Json document = Json::object();
  if (options.json) {
    document["file"] = Utf8(session.file);
    document["module"] = Utf8(session.moduleName);
  }
  int32_t major = 0, minor = 0;
  int32_t result = ecu->GetCcpVersion(&major, &minor);
  document["version"] = result == A2L_OK ? Json(std::to_string(major) + "." + std::to_string(minor)) : Json();
  uint32_t cro = 0, dto = 0;
  result = ecu->GetCanIds(&cro, &dto);
  document["cro"] = Value(result, cro);
  document["dto"] = Value(result, dto);
  document["station_address"] = ValueOf(ecu, &IfcA2L_ECU::GetStationAddress);
  document["station_byte_order"] = KeywordOf(ecu, &IfcA2L_ECU::GetStationByteOrder);
  document["baudrate"] = ValueOf(ecu, &IfcA2L_ECU::GetBaudrate);
  document["sample_point"] = ValueOf(ecu, &IfcA2L_ECU::GetSamplePoint);
  document["sample_rate"] = ValueOf(ecu, &IfcA2L_ECU::GetSampleRate);
  document["btl_cycles"] = ValueOf(ecu, &IfcA2L_ECU::GetBtlCycles);
  document["sjw"] = ValueOf(ecu, &IfcA2L_ECU::GetSjw);
  document["sync_edge"] = KeywordOf(ecu, &IfcA2L_ECU::GetSyncEdge);
  document["bytes_only"] = Flag(ecu->IsBytesOnly());
  document["resume_supported"] = Flag(ecu->IsResumeSupported());
  document["store_supported"] = Flag(ecu->IsStoreSupported());
  Json commands = Json::array();
  const uint32_t commandCount = tpBlob ? tpBlob->CountKeywords("OPTIONAL_CMD") : 0;
  for (uint32_t i = 0; i < commandCount; ++i) {
    int16_t command = 0;
    result = ecu->GetOptionalCommand(i, &command);
    commands.push_back(Value(result, static_cast<uint16_t>(command)));
  }
  document["optional_commands"] = commands;
  const char* calibration = nullptr;
  const char* measurement = nullptr;
  const char* programming = nullptr;
  if (ecu->GetSeedKey(&calibration, &measurement, &programming) == A2L_OK || calibration || measurement || programming)
    document["seed_key"] = Json{{"calibration", Text(calibration)},
                                {"measurement", Text(measurement)},
                                {"programming", Text(programming)}};
  else
    document["seed_key"] = nullptr;
  const char* checksum = nullptr;
  result = ecu->GetChecksum(&checksum);
  document["checksum"] = Keyword(result, checksum);

  Json pages = Json::array();
  for (uint32_t i = 0; i < ecu->GetDefinedPagesCount(); ++i) {
    DefinedPageInfo page{};
    ecu->GetDefinedPage(i, &page);
    pages.push_back(DescribeDefinedPage(page));
  }
  document["defined_pages"] = pages;
  Json sources = Json::array();
  for (uint32_t i = 0; i < ecu->GetSourceCount(); ++i)
    if (Ref<IfcA2L_SOURCE> source(ecu->GetSource(i)); source) sources.push_back(DescribeSource(source.get()));
  document["sources"] = sources;
  Json rasters = Json::array();
  for (uint32_t i = 0; i < ecu->GetRasterCount(); ++i)
    if (Ref<IfcA2L_RASTER> raster(ecu->GetRaster(i)); raster) rasters.push_back(DescribeRaster(raster.get()));
  document["rasters"] = rasters;
  Emit(document, options.json, std::cout);
  return kExitOk;
}

}  // namespace

void AddCcpCommand(CLI::App& app, Runner& run) {
  auto options = std::make_shared<CommonOptions>();
  CLI::App* command = app.add_subcommand("ccp", "The CCP description (IF_DATA ASAP1B_CCP)");
  command->add_option("FILE", options->file, "A2L file")->required()->type_name("");
  AddCommonOptions(*command, *options,
                   "Shows the station settings of the TP_BLOB (version, CAN identifiers, station\n"
                   "address and byte order, bit timing, optional commands, defined pages), seed and\n"
                   "key, checksum, and the sources (DAQ lists) and rasters.");
  command->callback([options, &run] { run = [options] { return RunCcp(*options); }; });
}

}  // namespace varnel_cli
