// Every calibration object of every top-level corpus file: each MEASUREMENT,
// CHARACTERISTIC, AXIS_PTS, RECORD_LAYOUT, COMPU_METHOD, COMPU_TAB, COMPU_VTAB,
// COMPU_VTAB_RANGE, GROUP and FUNCTION opened by the names the module's
// enumerators list, and every accessor called, with the objects they refer to
// (axis descriptions, conversions and their tables, record layouts, list
// entries, variant-coding lists) and the module parameters with their memory
// description. Checked: every listed name opens, and nothing breaks.
#include <gtest/gtest.h>

#include "corpus_list.h"
#include <varnel/varnel.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "calibration_fixture.h"

using calib_test::Ref;

namespace {

using corpus::TopLevelFile;

volatile size_t gSink;  // keeps the text reads
void Touch(const char* text) {
  if (text) gSink = gSink + std::strlen(text);
}

// Objects reached, per kind, over the whole run.
struct Reached {
  uint64_t measurement = 0, characteristic = 0, axisPts = 0, axisDescr = 0, recordLayout = 0, compuMethod = 0;
  uint64_t compuTab = 0, compuVtab = 0, compuVtabRange = 0, group = 0, function = 0, memorySegment = 0;
  uint64_t variantList = 0;
};
Reached gReached;

const int32_t kLetters[] = {'X', 'Y', 'Z', '4', '5', 'x', 'w', 0};

// Objects referred to are exercised one level deep only (groups and
// functions may refer to each other in circles).
constexpr int kMaxDepth = 1;

void Exercise(IfcA2L_MEASUREMENT* m, int depth);
void Exercise(IfcA2L_CHARACTERISTIC* c, int depth);
void Exercise(IfcA2L_AXIS_PTS* a, int depth);
void Exercise(IfcA2L_RECORD_LAYOUT* r, int depth);
void Exercise(IfcA2L_COMPU_METHOD* c, int depth);
void Exercise(IfcA2L_GROUP* g, int depth);
void Exercise(IfcA2L_FUNCTION* f, int depth);
void Exercise(IfcA2L_AXIS_DESCR* a, int depth);
void Exercise(IfcA2L_COMPU_TAB* t, int depth);
void Exercise(IfcA2L_COMPU_VTAB* t, int depth);
void Exercise(IfcA2L_COMPU_VTAB_RANGE* t, int depth);

// Takes a reference handed out by a factory: exercises and releases it.
template <class T>
void Follow(T* object, int depth) {
  Ref<T> held(object);
  if (held && depth <= kMaxDepth) Exercise(held.get(), depth);
}
void ExerciseVariants(IfcA2L_VAR_CRITERION_OBJECT_LIST* list) {
  Ref<IfcA2L_VAR_CRITERION_OBJECT_LIST> held(list);
  if (!held) return;
  ++gReached.variantList;
  uint32_t n = held->GetCriterionCount();
  for (uint32_t i = 0; i <= n; ++i) {
    Ref<IfcA2L_Base> object(held->GetCriterionObject(i));
    if (object) Touch(object->GetInterfaceName());
  }
  uint32_t address;
  held->GetAddress(&address);
  for (double raw : {0.0, 1.0, 2.0, -1.0, 1e12}) {
    for (uint32_t i = 0; i <= n; ++i) held->SetCriterionValue(i, raw);
    held->GetAddress(&address);
  }
  held->GetAddress(nullptr);
}

void Exercise(IfcA2L_MEASUREMENT* m, int depth) {
  ++gReached.measurement;
  Touch(m->GetInterfaceName());
  Touch(m->GetName());
  Touch(m->GetLongIdentifier());
  TA2LDatatype type;
  TA2LByteOrder order;
  const char* keyword;
  m->GetDatatype(&type, &keyword);
  m->GetDatatype(nullptr, nullptr);
  Follow(m->GetConversion(), depth + 1);
  uint32_t u32, x, y, z;
  double d1, d2;
  int16_t i16;
  uint16_t u16;
  int32_t i32;
  m->GetResolution(&u32);
  m->GetAccuracy(&d1);
  m->GetLimits(&d1, &d2);
  m->GetByteOrder(&order, &keyword);
  m->GetByteOrder(nullptr, nullptr);
  m->GetEcuAddress(&u32);
  m->GetEcuAddressExtension(&i16);
  m->GetKpBlobSize(&u32);
  m->IsReadOnly();
  m->IsVirtual();
  uint32_t n = m->GetVirtualCount();
  for (uint32_t i = 0; i <= n; ++i) Follow(m->GetVirtualMeasurement(i), depth + 1);
  m->GetBitMask(&i32);
  m->GetMatrixDim(&x, &y, &z);
  m->GetArraySize(&u16);
  m->GetResolution(nullptr);
  m->GetAccuracy(nullptr);
  m->GetLimits(nullptr, nullptr);
  m->GetEcuAddress(nullptr);
  m->GetEcuAddressExtension(nullptr);
  m->GetKpBlobSize(nullptr);
  m->GetBitMask(nullptr);
  m->GetMatrixDim(nullptr, nullptr, nullptr);
  m->GetArraySize(nullptr);
}

void Exercise(IfcA2L_AXIS_DESCR* a, int depth) {
  ++gReached.axisDescr;
  Touch(a->GetInterfaceName());
  a->GetAxisLetter();
  TA2LAxisType attribute;
  TA2LByteOrder order;
  TA2LDepositMode deposit;
  TA2LCalibrationAccess access;
  const char* keyword;
  a->GetAttribute(&attribute, &keyword);
  Follow(a->GetInputQuantity(), depth + 1);
  Follow(a->GetConversion(), depth + 1);
  Follow(a->GetAxisPtsRef(), depth + 1);
  Follow(a->GetRecordLayout(), depth + 1);
  uint16_t points = 0;
  a->GetMaxAxisPoints(&points);
  double d1, d2;
  a->GetLimits(&d1, &d2);
  a->GetExtendedLimits(&d1, &d2);
  a->GetByteOrder(&order, &keyword);
  a->GetDeposit(&deposit, &keyword);
  a->GetCalibrationAccess(&access, &keyword);
  a->GetByteOrder(nullptr, nullptr);
  a->GetDeposit(nullptr, nullptr);
  a->GetCalibrationAccess(nullptr, nullptr);
  TA2LFixAxisPar par;
  TA2LFixAxisParDist dist;
  a->GetFixAxisPar(&par);
  a->GetFixAxisParDist(&dist);
  a->GetFixAxisPar(nullptr);
  a->GetFixAxisParDist(nullptr);
  int16_t count = static_cast<int16_t>(std::min<uint32_t>(points, 32767));
  std::vector<double> values(size_t(count) + 1);
  a->GetFixAxisParList(values.data(), count);
  a->GetFixAxisParList(values.data(), 1);
  a->GetFixAxisParList(nullptr, 1);
  a->GetMaxAxisPoints(nullptr);
  a->GetLimits(nullptr, nullptr);
  a->GetExtendedLimits(nullptr, nullptr);
}

void Exercise(IfcA2L_CHARACTERISTIC* c, int depth) {
  ++gReached.characteristic;
  Touch(c->GetInterfaceName());
  Touch(c->GetName());
  Touch(c->GetLongIdentifier());
  TA2LCharacType type;
  TA2LByteOrder order;
  TA2LCharacEncoding encoding;
  TA2LCalibrationAccess access;
  const char* keyword;
  c->GetType(&type, &keyword);
  uint32_t u32, x, y, z;
  int16_t i16;
  uint16_t u16;
  int32_t i32;
  double d1, d2;
  c->GetAddress(&u32);
  c->GetEcuAddressExtension(&i16);
  Follow(c->GetRecordLayout(), depth + 1);
  c->GetMaxDiff(&d1);
  Follow(c->GetConversion(), depth + 1);
  c->GetLimits(&d1, &d2);
  c->GetExtendedLimits(&d1, &d2);
  c->GetBitMask(&i32);
  Touch(c->GetFormat());
  c->GetDpBlobSize(&u32);
  c->GetNumber(&u16);
  c->GetByteOrder(&order, &keyword);
  c->GetEncoding(&encoding, &keyword);
  c->GetCalibrationAccess(&access, &keyword);
  c->GetType(nullptr, nullptr);
  c->GetByteOrder(nullptr, nullptr);
  c->GetEncoding(nullptr, nullptr);
  c->GetCalibrationAccess(nullptr, nullptr);
  for (int32_t letter : kLetters) {
    Ref<IfcA2L_AXIS_DESCR> axis(c->GetAxisDescr(letter));
    if (axis) Exercise(axis.get(), depth);
  }
  c->IsVirtualCharacteristic();
  Touch(c->GetVirtualCharacteristicFormula());
  uint32_t n = c->GetVirtualCharacteristicCount();
  for (uint32_t i = 0; i <= n; ++i) Follow(c->GetVirtualCharacteristic(i), depth + 1);
  Touch(c->GetDependentCharacteristicFormula());
  c->IsDependentCharacteristic();
  n = c->GetDependentCharacteristicCount();
  for (uint32_t i = 0; i <= n; ++i) Follow(c->GetDependentCharacteristic(i), depth + 1);
  c->GetMatrixDim(&x, &y, &z);
  ExerciseVariants(c->GetVarCriterionList());
  c->GetAddress(nullptr);
  c->GetEcuAddressExtension(nullptr);
  c->GetMaxDiff(nullptr);
  c->GetLimits(nullptr, nullptr);
  c->GetExtendedLimits(nullptr, nullptr);
  c->GetBitMask(nullptr);
  c->GetDpBlobSize(nullptr);
  c->GetNumber(nullptr);
  c->GetMatrixDim(nullptr, nullptr, nullptr);
}

void Exercise(IfcA2L_AXIS_PTS* a, int depth) {
  ++gReached.axisPts;
  Touch(a->GetInterfaceName());
  Touch(a->GetName());
  Touch(a->GetLongIdentifier());
  uint32_t u32;
  int16_t i16;
  uint16_t u16;
  double d1, d2;
  TA2LByteOrder order;
  TA2LDepositMode deposit;
  TA2LCalibrationAccess access;
  const char* keyword;
  a->GetAddress(&u32);
  a->GetEcuAddressExtension(&i16);
  Follow(a->GetRecordLayout(), depth + 1);
  a->GetMaxDiff(&d1);
  Follow(a->GetConversion(), depth + 1);
  a->GetMaxAxisPoints(&u16);
  a->GetLimits(&d1, &d2);
  a->GetExtendedLimits(&d1, &d2);
  a->GetDpBlobSize(&u32);
  a->GetByteOrder(&order, &keyword);
  a->GetDeposit(&deposit, &keyword);
  a->GetCalibrationAccess(&access, &keyword);
  a->GetByteOrder(nullptr, nullptr);
  a->GetDeposit(nullptr, nullptr);
  a->GetCalibrationAccess(nullptr, nullptr);
  ExerciseVariants(a->GetVarCriterionList());
  a->GetAddress(nullptr);
  a->GetEcuAddressExtension(nullptr);
  a->GetMaxDiff(nullptr);
  a->GetMaxAxisPoints(nullptr);
  a->GetLimits(nullptr, nullptr);
  a->GetExtendedLimits(nullptr, nullptr);
  a->GetDpBlobSize(nullptr);
}

void Touch(const TA2LRecElement& r) { Touch(r.DatatypeKeyword); }

void Exercise(IfcA2L_RECORD_LAYOUT* r, int) {
  ++gReached.recordLayout;
  Touch(r->GetInterfaceName());
  Touch(r->GetName());
  TA2LRecFncValues fnc;
  r->GetFncValues(&fnc);
  Touch(fnc.DatatypeKeyword);
  Touch(fnc.IndexModeKeyword);
  Touch(fnc.AddressingKeyword);
  r->GetFncValues(nullptr);
  TA2LRecElement e;
  for (int32_t letter : kLetters) {
    TA2LRecAxisPts pts;
    r->GetAxisPts(letter, &pts);
    Touch(pts.IndexOrderKeyword);
    r->GetNoAxisPts(letter, &e);
    Touch(e);
    TA2LRecFixNoAxisPts fix;
    r->GetFixNoAxisPts(letter, &fix);
    r->GetSrcAddr(letter, &e);
    Touch(e);
    r->GetRipAddr(letter, &e);
    TA2LRecAxisRescale rescale;
    r->GetAxisRescale(letter, &rescale);
    Touch(rescale.AddressingKeyword);
    r->GetNoRescale(letter, &e);
    r->GetShiftOp(letter, &e);
    r->GetOffset(letter, &e);
    r->GetDistOp(letter, &e);
    Touch(e);
    r->GetAxisPts(letter, nullptr);
    r->GetNoAxisPts(letter, nullptr);
    r->GetFixNoAxisPts(letter, nullptr);
    r->GetAxisRescale(letter, nullptr);
  }
  r->GetIdentification(&e);
  Touch(e);
  uint32_t n = r->GetReservedCount();
  for (uint32_t i = 0; i <= n; ++i) {
    r->GetReserved(i, &e);
    Touch(e);
  }
  r->GetReserved(0, nullptr);
  for (int32_t type = -1; type <= 10; ++type) {
    uint16_t alignment;
    r->GetAlignment(type, &alignment);
  }
  r->GetAlignment(0, nullptr);
}

void Exercise(IfcA2L_COMPU_TAB* t, int) {
  ++gReached.compuTab;
  Touch(t->GetInterfaceName());
  Touch(t->GetName());
  Touch(t->GetLongIdentifier());
  TA2LConvType type;
  const char* keyword;
  t->GetConversionType(&type, &keyword);
  int16_t n = 0;
  t->GetNumberValuePairs(&n);
  size_t size = n > 0 ? size_t(n) : 1;
  std::vector<double> in(size), out(size);
  t->GetValuePairs(in.data(), out.data());
  t->GetValuePairs(nullptr, nullptr);
  Touch(t->GetDefaultValue());
  t->GetNumberValuePairs(nullptr);
}

void Exercise(IfcA2L_COMPU_VTAB* t, int) {
  ++gReached.compuVtab;
  Touch(t->GetInterfaceName());
  Touch(t->GetName());
  Touch(t->GetLongIdentifier());
  TA2LConvType type;
  const char* keyword;
  t->GetConversionType(&type, &keyword);
  int16_t n = 0;
  t->GetNumberValuePairs(&n);
  size_t size = n > 0 ? size_t(n) : 1;
  std::vector<double> in(size);
  std::vector<const char*> texts(size);
  if (t->GetValuePairs(in.data(), texts.data()) == A2L_OK)
    for (const char* text : texts) Touch(text);
  t->GetValuePairs(nullptr, nullptr);
  Touch(t->GetDefaultValue());
}

void Exercise(IfcA2L_COMPU_VTAB_RANGE* t, int) {
  ++gReached.compuVtabRange;
  Touch(t->GetInterfaceName());
  Touch(t->GetName());
  Touch(t->GetLongIdentifier());
  int16_t n = 0;
  t->GetNumberValueTriples(&n);
  size_t size = n > 0 ? size_t(n) : 1;
  std::vector<double> lower(size), upper(size);
  std::vector<uint8_t> lowerInt(size), upperInt(size);
  std::vector<const char*> texts(size);
  if (t->GetValueTriples(lower.data(), upper.data(), lowerInt.data(), upperInt.data(), texts.data()) == A2L_OK)
    for (const char* text : texts) Touch(text);
  t->GetValueTriples(lower.data(), upper.data(), nullptr, nullptr, texts.data());
  t->GetValueTriples(nullptr, nullptr, nullptr, nullptr, nullptr);
  Touch(t->GetDefaultValue());
}

void Exercise(IfcA2L_COMPU_METHOD* c, int depth) {
  ++gReached.compuMethod;
  Touch(c->GetInterfaceName());
  Touch(c->GetName());
  Touch(c->GetLongIdentifier());
  TA2LConvType type;
  const char* keyword;
  c->GetConversionType(&type, &keyword);
  c->GetConversionType(nullptr, nullptr);
  TA2LCoeffs coeffs;
  c->GetCoeffs(&coeffs);
  c->GetCoeffs(nullptr);
  Touch(c->GetFormula());
  Touch(c->GetFormulaInv());
  Touch(c->GetUnit());
  Follow(c->GetCompuTab(), depth);  // a method's tables go with it
  Follow(c->GetCompuVtab(), depth);
  Follow(c->GetCompuVtabRange(), depth);
}

// count, then name and object for each index up to one past the end (and -1).
template <class Owner, class Obj>
void ExerciseList(Owner* o, uint32_t (Owner::*count)(), const char* (Owner::*name)(int32_t),
                  Obj* (Owner::*object)(int32_t), int depth) {
  int32_t n = static_cast<int32_t>((o->*count)());
  for (int32_t i = -1; i <= n; ++i) {
    Touch((o->*name)(i));
    Follow((o->*object)(i), depth + 1);
  }
}

void Exercise(IfcA2L_GROUP* g, int depth) {
  using G = IfcA2L_GROUP;
  ++gReached.group;
  Touch(g->GetInterfaceName());
  Touch(g->GetName());
  Touch(g->GetLongIdentifier());
  g->IsRoot();
  ExerciseList(g, &G::GetRefCharacteristicCount, &G::GetRefCharacteristicName, &G::GetRefCharacteristic, depth);
  ExerciseList(g, &G::GetRefCharacteristicCount, &G::GetRefCharacteristicName, &G::GetRefAxisPts, depth);
  ExerciseList(g, &G::GetRefMeasurementCount, &G::GetRefMeasurementName, &G::GetRefMeasurement, depth);
  ExerciseList(g, &G::GetSubGroupCount, &G::GetSubGroupName, &G::GetSubGroup, depth);
  ExerciseList(g, &G::GetFunctionListCount, &G::GetFunctionListName, &G::GetFunctionListFunction, depth);
}

void Exercise(IfcA2L_FUNCTION* f, int depth) {
  using F = IfcA2L_FUNCTION;
  ++gReached.function;
  Touch(f->GetInterfaceName());
  Touch(f->GetName());
  Touch(f->GetLongIdentifier());
  Touch(f->GetFunctionVersion());
  ExerciseList(f, &F::GetDefCharacteristicCount, &F::GetDefCharacteristicName, &F::GetDefCharacteristic, depth);
  ExerciseList(f, &F::GetDefCharacteristicCount, &F::GetDefCharacteristicName, &F::GetDefAxisPts, depth);
  ExerciseList(f, &F::GetInMeasurementCount, &F::GetInMeasurementName, &F::GetInMeasurement, depth);
  ExerciseList(f, &F::GetLocMeasurementCount, &F::GetLocMeasurementName, &F::GetLocMeasurement, depth);
  ExerciseList(f, &F::GetOutMeasurementCount, &F::GetOutMeasurementName, &F::GetOutMeasurement, depth);
  ExerciseList(f, &F::GetRefCharacteristicCount, &F::GetRefCharacteristicName, &F::GetRefCharacteristic, depth);
  ExerciseList(f, &F::GetRefCharacteristicCount, &F::GetRefCharacteristicName, &F::GetRefAxisPts, depth);
  ExerciseList(f, &F::GetSubFunctionCount, &F::GetSubFunctionName, &F::GetSubFunction, depth);
}

void ExerciseModPar(IfcA2L_ECU* ecu) {
  Ref<IfcA2L_MOD_PAR> p(ecu->GetModPar());
  if (!p) return;
  Touch(p->GetInterfaceName());
  for (const char* text : {p->GetComment(), p->GetVersion(), p->GetSupplier(), p->GetCustomer(), p->GetCustomerNo(),
                           p->GetUser(), p->GetPhoneNo(), p->GetEcu(), p->GetCpuType(), p->GetEpk()})
    Touch(text);
  uint32_t u32;
  uint16_t u16;
  int32_t i32;
  for (uint32_t i = 0; i <= p->GetAddrEpkCount(); ++i) p->GetAddrEpk(i, &u32);
  p->GetNoOfInterfaces(&u16);
  p->GetEcuCalibrationOffset(&i32);
  for (const char* keyword : {"MEMORY_SEGMENT", "MEMORY_LAYOUT", "CALIBRATION_METHOD", "NOPE"}) {
    Ref<IfcA2L_ObjectEnumerator2> e(p->GetNameEnumerator(keyword));
    const char* name;
    while (e && e->Next(&name) == 1) {
      Ref<IfcA2L_CALIBRATION_METHOD> method(p->GetCalibrationMethod(name));
      if (!method) continue;
      Touch(method->GetMethod());
      method->GetVersion(&u32);
      method->Reserved1();
      method->Reserved2();
    }
  }
  p->GetCalibrationMethod(nullptr);
  for (const char* protocol : {"CCP", "XCP"}) {
    ecu->SetProtocol(protocol);
    for (uint32_t i = 0; i <= p->GetMemorySegmentCount(); ++i) {
      Ref<IfcA2L_MEMORY_SEGMENT> s(p->GetMemorySegment(i));
      if (!s) continue;
      ++gReached.memorySegment;
      Touch(s->GetName());
      Touch(s->GetLongIdentifier());
      TA2LMSegPrgType prg;
      TA2LMSegMemType mem;
      TA2LMSegAttribute attr;
      const char* keyword;
      s->GetPrgType(&prg, &keyword);
      s->GetMemoryType(&mem, &keyword);
      s->GetAttribute(&attr, &keyword);
      s->GetAddress(&u32);
      s->GetSize(&u32);
      int32_t offsets[5];
      s->GetOffsets(offsets);
      s->GetOffsets(nullptr);
      Ref<IfcA2L_SEGMENT> segment(s->GetSegment());
      for (uint32_t k = 0; k <= s->GetAddressMappingCount(); ++k) {
        TA2LAddrMapping mapping;
        s->GetAddressMapping(k, &mapping);
      }
      s->GetAddressMapping(0, nullptr);
    }
  }
  ecu->SetProtocol("CCP");
  for (uint32_t i = 0; i <= p->GetMemoryLayoutCount(); ++i) {
    Ref<IfcA2L_MEMORY_LAYOUT> l(p->GetMemoryLayout(i));
    if (!l) continue;
    TA2LPrgType prg;
    const char* keyword;
    l->GetPrgType(&prg, &keyword);
    l->GetAddress(&u32);
    l->GetSize(&u32);
    int32_t offsets[5];
    l->GetOffsets(offsets);
  }
}

// Every name of one kind, opened through the module and exercised; the
// number of names that did not open.
template <class T>
uint32_t OpenAll(IfcA2L_ECU* ecu, const char* keyword, T* (IfcA2L_ECU::*open)(const char*)) {
  uint32_t missing = 0;
  Ref<IfcA2L_ObjectEnumerator2> e(ecu->CreateEnumerator(keyword));
  if (!e) return 0;
  const char* name = nullptr;
  while (e->Next(&name) == 1) {
    Ref<T> object((ecu->*open)(name));
    if (!object) {
      ++missing;
      continue;
    }
    Exercise(object.get(), 0);
  }
  return missing;
}

// Opens every module of a file and walks its objects; false when the file
// does not load.
bool WalkFile(const std::string& path) {
  std::string config = ::testing::TempDir() + "varnel_corpus_objects_no_reader.cfg";
  IfcA2L_Database* db = A2LQueryDatabase();
  if (!db) return false;
  db->GetConfig()->SetReaderConfigFile(config.c_str());
  db->GetConfig()->SetFileName(path.c_str());
  if (db->Load() != A2L_OK) {
    db->Release();
    return false;
  }
  {
    Ref<IfcA2L_ObjectEnumerator2> modules(db->CreateModuleEnumerator());
    const char* moduleName = nullptr;
    while (modules && modules->Next(&moduleName) == 1) {
      SCOPED_TRACE(moduleName);
      Ref<IfcA2L_ECU> ecu(db->OpenModule(moduleName));
      EXPECT_TRUE(ecu);
      if (!ecu) continue;
      EXPECT_EQ(OpenAll(ecu.get(), "MEASUREMENT", &IfcA2L_ECU::GetMeasurement), 0u);
      EXPECT_EQ(OpenAll(ecu.get(), "CHARACTERISTIC", &IfcA2L_ECU::GetCharacteristic), 0u);
      EXPECT_EQ(OpenAll(ecu.get(), "AXIS_PTS", &IfcA2L_ECU::GetAxisPts), 0u);
      EXPECT_EQ(OpenAll(ecu.get(), "RECORD_LAYOUT", &IfcA2L_ECU::GetRecordLayout), 0u);
      EXPECT_EQ(OpenAll(ecu.get(), "COMPU_METHOD", &IfcA2L_ECU::GetCompuMethod), 0u);
      EXPECT_EQ(OpenAll(ecu.get(), "COMPU_TAB", &IfcA2L_ECU::GetCompuTab), 0u);
      EXPECT_EQ(OpenAll(ecu.get(), "COMPU_VTAB", &IfcA2L_ECU::GetCompuVtab), 0u);
      EXPECT_EQ(OpenAll(ecu.get(), "COMPU_VTAB_RANGE", &IfcA2L_ECU::GetCompuVtabRange), 0u);
      EXPECT_EQ(OpenAll(ecu.get(), "GROUP", &IfcA2L_ECU::GetGroup), 0u);
      EXPECT_EQ(OpenAll(ecu.get(), "FUNCTION", &IfcA2L_ECU::GetFunction), 0u);
      Follow(ecu->GetCompuMethod("NO_COMPU_METHOD"), 0);
      ExerciseModPar(ecu.get());
    }
  }
  db->Release();
  return true;
}

// One walk over every file that loads (loading itself is checked elsewhere),
// then: the walk reached every kind of object somewhere in the corpus.
TEST(CorpusObjects, EveryObjectOfEveryFileOpensAndAnswers) {
  VARNEL_REQUIRE_CORPUS();
  std::vector<TopLevelFile> files = corpus::TopLevelFiles();
  ASSERT_FALSE(files.empty());
  uint32_t walked = 0;
  for (const TopLevelFile& file : files) {
    SCOPED_TRACE(file.path);
    if (WalkFile(corpus::Folder() + "/" + file.path)) ++walked;
  }
  EXPECT_GT(walked, files.size() / 2);
  EXPECT_GT(gReached.measurement, 10000u);
  EXPECT_GT(gReached.characteristic, 5000u);
  EXPECT_GT(gReached.axisPts, 0u);
  EXPECT_GT(gReached.axisDescr, 0u);
  EXPECT_GT(gReached.recordLayout, 0u);
  EXPECT_GT(gReached.compuMethod, 0u);
  EXPECT_GT(gReached.compuTab, 0u);
  EXPECT_GT(gReached.compuVtab, 0u);
  EXPECT_GT(gReached.compuVtabRange, 0u);
  EXPECT_GT(gReached.group, 0u);
  EXPECT_GT(gReached.function, 0u);
  EXPECT_GT(gReached.memorySegment, 0u);
  // (The corpus's VARIANT_CODING blocks are incomplete: no criterion list is
  // expected from them, only that asking for one is safe.)
  RecordProperty("files", std::to_string(walked));
  RecordProperty("measurements", std::to_string(gReached.measurement));
  RecordProperty("characteristics", std::to_string(gReached.characteristic));
  RecordProperty("variantLists", std::to_string(gReached.variantList));
}

}  // namespace
