// Load from a memory buffer through the public interface, then reach every
// module, every kind of name and every object, and call every accessor, under
// each protocol and transport-layer selection (tests/host/object_walker.h).
#include <varnel/varnel.h>

#include <cstring>

#include "fuzz_support.h"
#include "object_walker.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 20)) return 0;
  IfcA2L_Database* db = A2LQueryDatabase();
  if (!db) fuzz::Finding("A2LQueryDatabase gave null");
  IfcA2L_DBCfg* cfg = db->GetConfig();
  // The settings follow the size, so that every input keeps its meaning.
  cfg->SetReaderConfigFile(fuzz::ReaderConfigs()[size % 3].c_str());
  cfg->SetModuleRequired((size / 3) % 2 == 0);
  cfg->SetFileName(fuzz::ScratchPath("input.a2l").c_str());  // names the source only; never written
  cfg->SetMemoryBuffer(reinterpret_cast<const char*>(data), static_cast<uint32_t>(size));
  int32_t rc = db->Load();
  if (size % 7 == 0) rc = db->Load();  // a second load replaces the tree
  switch (rc) {
    case A2L_OK:
    case A2L_E_PARSE:
    case A2L_E_NO_MODULE:
      break;
    case A2L_E_SOURCE:
      if (size != 0) fuzz::Finding("Load of a non-empty buffer gave A2L_E_SOURCE");
      break;
    default:
      fuzz::Finding("Load gave result " + std::to_string(rc));
  }
  // The host may go on after a failed load: the tree holds what was read.
  walk::Walker walker;
  walker.WalkDatabase(db);
  fuzz::Findings(walker.problems());
  if (db->Release() != 0) fuzz::Finding("last Release of the database did not give 0");
  return 0;
}
