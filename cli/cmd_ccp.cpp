// varnel ccp FILE: the CCP description of a module (IF_DATA ASAP1B_CCP):
// station settings of the TP_BLOB, sources (DAQ lists) and rasters.
#include <iostream>

#include "catalogue_json.h"
#include "commands.h"
#include "describe.h"

namespace varnel_cli {

namespace {

// Builds one JSON document for the module and hands it to Emit, which gets the JSON flag. The
// station part comes from the TP_BLOB block of the CCP IF_DATA, while pages, sources and rasters
// are read by index from the ECU object of the session. Without the IF_DATA block the command ends
// with a lookup error before anything is emitted.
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
  // The text form leaves out file and module; only the JSON form names them.
  if (options.json) {
    document["file"] = Utf8(session.file);
    document["module"] = Utf8(session.moduleName);
  }
  CatalogueJson::Into<hostkit::CcpStation>(document, ecu, tpBlob);

  Json pages = Json::array();
  for (uint32_t i = 0; i < ecu->GetDefinedPagesCount(); ++i) {
    DefinedPageInfo page{};
    ecu->GetDefinedPage(i, &page);
    pages.push_back(DescribeDefinedPage(page));
  }
  document["defined_pages"] = pages;
  Json sources = Json::array();
  // An index whose source comes back null adds no entry, so the array can be shorter than the
  // count. Rasters are treated the same way.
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
  // The callback only stores the work in run. The shared pointer is copied into both lambdas, so
  // the options outlive this function; run is held by reference and must still exist when the
  // command line is parsed.
  command->callback([options, &run] { run = [options] { return RunCcp(*options); }; });
}

}  // namespace varnel_cli
