// The shortest complete host of libvarnel: loads an A2L file, opens the first
// module of its project and lists every measurement with its data type and
// ECU address. Every object is released before the one it came from: the
// measurements, then the module, then the database.
//
//   example_host FILE.a2l
#include <cstdio>

#include <varnel/varnel.h>

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s FILE.a2l\n", argv[0]);
    return 2;
  }

  IfcA2L_Database* db = A2LQueryDatabase();
  if (!db) return 3;
  db->GetConfig()->SetFileName(argv[1]);
  const int32_t result = db->Load();
  if (result != A2L_OK) {
    std::fprintf(stderr, "%s: cannot be loaded (result %d)\n", argv[1], static_cast<int>(result));
    db->Release();
    return 3;
  }

  // The first module; its name stays valid as long as the database lives.
  const char* moduleName = nullptr;
  IfcA2L_ObjectEnumerator2* modules = db->CreateModuleEnumerator();
  if (modules) {
    modules->Next(&moduleName);
    modules->Release();
  }
  IfcA2L_ECU* ecu = moduleName ? db->OpenModule(moduleName) : nullptr;
  if (!ecu) {
    std::fprintf(stderr, "%s: no module\n", argv[1]);
    db->Release();
    return 3;
  }
  std::printf("module %s\n", ecu->GetName());

  IfcA2L_ObjectEnumerator2* names = ecu->CreateEnumerator("MEASUREMENT");
  const char* name = nullptr;
  while (names && names->Next(&name) == 1) {
    IfcA2L_MEASUREMENT* measurement = ecu->GetMeasurement(name);
    if (!measurement) continue;
    TA2LDatatype datatype;
    const char* datatypeName = nullptr;
    uint32_t address = 0;
    measurement->GetDatatype(&datatype, &datatypeName);
    if (measurement->GetEcuAddress(&address) == A2L_OK) {
      std::printf("  %-24s %-13s 0x%08X\n", name, datatypeName ? datatypeName : "?", static_cast<unsigned>(address));
    } else {
      std::printf("  %-24s %-13s -\n", name, datatypeName ? datatypeName : "?");
    }
    measurement->Release();
  }
  if (names) names->Release();

  ecu->Release();
  db->Release();
  return 0;
}
