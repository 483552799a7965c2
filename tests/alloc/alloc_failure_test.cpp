// Allocation failure: the k-th allocation fails, for every k over a load, a
// module open with an enumeration of every kind, and the file tools.
//
// Global operator new (every form) is replaced so that the k-th call fails,
// either that call only ("single") or that call and every later one
// ("from k on"); the reader's bulk allocations fail through the library's own
// hook, varnel_set_allocation_budget. Every run must end with a result the
// library documents for it, no exception may leave the library, and nothing
// may leak: allocations through operator new are balanced here, everything
// else is watched by LeakSanitizer in the asan build.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <new>
#include <sstream>
#include <string>
#include <vector>

#include "io/alloc.h"
#include "varnel/varnel.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#define VARNEL_LEAK_CHECK() (__lsan_do_recoverable_leak_check() == 0)
#else
#define VARNEL_LEAK_CHECK() true
#endif

// --- operator new with failure injection -----------------------------------

namespace {

struct Injector {
  bool counting = false;  // count calls (and fail) only inside a measured run
  bool persistent = false;
  long failAt = -1;       // index of the first failing call, -1: none
  long calls = 0;         // calls since the run began
  long failed = 0;        // calls that failed
  long live = 0;          // allocations not yet deleted (all of them, always)
};
Injector g_inject;

bool ShouldFail() {
  if (!g_inject.counting) return false;
  long index = g_inject.calls++;
  bool fail = g_inject.failAt >= 0 && (g_inject.persistent ? index >= g_inject.failAt : index == g_inject.failAt);
  if (fail) ++g_inject.failed;
  return fail;
}

void* Allocate(std::size_t n, std::size_t align) {
  if (ShouldFail()) return nullptr;
  void* p = align <= alignof(std::max_align_t) ? std::malloc(n ? n : 1)
                                               : std::aligned_alloc(align, ((n ? n : 1) + align - 1) / align * align);
  if (p) ++g_inject.live;
  return p;
}

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpragmas"
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void Free(void* p) {
  if (!p) return;
  --g_inject.live;
  std::free(p);  // what Allocate took from malloc
}
#pragma GCC diagnostic pop

}  // namespace

void* operator new(std::size_t n) {
  if (void* p = Allocate(n, 0)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t n) {
  if (void* p = Allocate(n, 0)) return p;
  throw std::bad_alloc();
}
void* operator new(std::size_t n, const std::nothrow_t&) noexcept { return Allocate(n, 0); }
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept { return Allocate(n, 0); }
void* operator new(std::size_t n, std::align_val_t a) {
  if (void* p = Allocate(n, static_cast<std::size_t>(a))) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t n, std::align_val_t a) {
  if (void* p = Allocate(n, static_cast<std::size_t>(a))) return p;
  throw std::bad_alloc();
}
void* operator new(std::size_t n, std::align_val_t a, const std::nothrow_t&) noexcept {
  return Allocate(n, static_cast<std::size_t>(a));
}
void* operator new[](std::size_t n, std::align_val_t a, const std::nothrow_t&) noexcept {
  return Allocate(n, static_cast<std::size_t>(a));
}
void operator delete(void* p) noexcept { Free(p); }
void operator delete[](void* p) noexcept { Free(p); }
void operator delete(void* p, std::size_t) noexcept { Free(p); }
void operator delete[](void* p, std::size_t) noexcept { Free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { Free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { Free(p); }
void operator delete(void* p, std::align_val_t) noexcept { Free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { Free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { Free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { Free(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { Free(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { Free(p); }

namespace {

// --- the runs ----------------------------------------------------------------

enum class Source { kNew, kBulk };  // operator new, or the reader's bulk allocations
enum class Mode { kSingle, kFromK };

struct Outcome {
  int32_t result = 0;
  bool escaped = false;  // an exception left the library
  long newCalls = 0;     // operator new calls made by the run
  long bulkCalls = 0;    // bulk allocations made by the run
  long failed = 0;       // operator new calls that failed
  long leakedNew = 0;    // operator new allocations the run did not give back
  uint64_t nodes = 0;    // what the run produced, for comparison with a clean run
};

// Runs op with allocation k of the given source failing (k < 0: none).
// op must not allocate outside the library and must release all it got.
template <class Op>
Outcome RunOnce(Op op, Source source, Mode mode, long k) {
  Outcome out;
  long liveBefore = g_inject.live;
  g_inject.calls = 0;
  g_inject.failed = 0;
  g_inject.failAt = source == Source::kNew ? k : -1;
  g_inject.persistent = mode == Mode::kFromK;
  varnel_set_allocation_budget(source == Source::kBulk ? k : -1);
  g_inject.counting = true;
  try {
    out.result = op(&out.nodes);
  } catch (...) {
    out.escaped = true;
  }
  g_inject.counting = false;
  out.bulkCalls = varnel_set_allocation_budget(-1);
  out.newCalls = g_inject.calls;
  out.failed = g_inject.failed;
  out.leakedNew = g_inject.live - liveBefore;
  return out;
}

std::string TestData(const char* name) { return std::string(VARNEL_TEST_DATA) + "/every_kind/" + name; }

// Made before any measured run (a run must not allocate outside the library).
const std::string kFixturePath = TestData("module.a2l");
const std::string kReaderConfigPath = TestData("reader.cfg");
// The fixture as a buffer, without its /include (which would resolve against
// the working directory).
const std::string kFixtureText = [] {
  std::ifstream in(kFixturePath, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  std::string text = s.str();
  size_t at = text.find("/include");
  if (at != std::string::npos) text.erase(at, text.find('\n', at) - at);
  return text;
}();

// The result of a run whose database could not be created (A2LQueryDatabase
// gives null when memory is exhausted).
constexpr int32_t kNoDatabase = 1;

// Counts the nodes of a tree through the node interface, without
// allocating: an explicit stack of fixed depth (the fixture is shallow).
uint64_t CountNodes(IfcA2LNode* root) {
  IfcA2LNode* stack[64];
  uint32_t next[64];
  int top = 0;
  stack[0] = root;
  next[0] = 0;
  uint64_t n = 0;
  while (top >= 0) {
    IfcA2LNode* child = stack[top]->GetItem(next[top]++);
    if (!child) {
      --top;
      continue;
    }
    ++n;
    if (child->GetKind() == e_LBlock && top + 1 < 64) {
      ++top;
      stack[top] = child;
      next[top] = 0;
    }
  }
  return n;
}

// Loads the fixture from its file (following its /include) or from a buffer.
int32_t LoadFixture(bool fromFile, uint64_t* nodes) {
  IfcA2L_Database* db = A2LQueryDatabase();
  if (!db) return kNoDatabase;
  IfcA2L_DBCfg* cfg = db->GetConfig();
  cfg->SetReaderConfigFile(kReaderConfigPath.c_str());
  cfg->SetFileName(kFixturePath.c_str());
  if (!fromFile) cfg->SetMemoryBuffer(kFixtureText.data(), static_cast<uint32_t>(kFixtureText.size()));
  int32_t rc = db->Load();
  *nodes = rc == A2L_OK ? CountNodes(db->GetRootNode()) : 0;
  db->Release();
  return rc;
}

// What every run of an operation is held to.
struct Expectation {
  std::vector<int32_t> results;  // results a failed allocation may give
  bool successMustMatch = true;  // a run that reports success produced what a clean run does
};

template <class Op>
void EveryK(const char* what, Op op, Source source, Mode mode, const Expectation& expect) {
  Outcome clean = RunOnce(op, source, mode, -1);
  ASSERT_FALSE(clean.escaped) << what;
  ASSERT_EQ(clean.result, A2L_OK) << what;
  ASSERT_EQ(clean.leakedNew, 0) << what;
  const long total = source == Source::kNew ? clean.newCalls : clean.bulkCalls;
  ASSERT_GT(total, 0) << what;
  int failures = 0;
  for (long k = 0; k <= total && failures < 10; ++k) {
    Outcome o = RunOnce(op, source, mode, k);
    std::string trace = std::string(what) + (source == Source::kNew ? ", operator new " : ", bulk allocation ") +
                        std::to_string(k) + " of " + std::to_string(total) +
                        (mode == Mode::kSingle ? " fails" : " and later fail");
    bool ok = true;
    if (o.escaped) {
      ADD_FAILURE() << trace << ": an exception left the library";
      ok = false;
    }
    if (o.leakedNew != 0) {
      ADD_FAILURE() << trace << ": " << o.leakedNew << " allocations through operator new leaked";
      ok = false;
    }
    if (!VARNEL_LEAK_CHECK()) {
      ADD_FAILURE() << trace << ": leak (see the LeakSanitizer report above)";
      ok = false;
    }
    bool documented = o.result == A2L_OK;
    for (int32_t r : expect.results) documented = documented || o.result == r;
    if (!documented) {
      ADD_FAILURE() << trace << ": result " << o.result;
      ok = false;
    }
    if (o.result == A2L_OK && expect.successMustMatch && o.nodes != clean.nodes) {
      ADD_FAILURE() << trace << ": success reported, but the result differs from a clean run (" << o.nodes
                    << " instead of " << clean.nodes << ")";
      ok = false;
    }
    if (!ok) ++failures;
  }
}

const Expectation kLoadExpectation{{A2L_E_PARSE, kNoDatabase}, true};
// A file source whose read buffer cannot be had is a source that cannot be read.
const Expectation kFileLoadExpectation{{A2L_E_PARSE, A2L_E_SOURCE, kNoDatabase}, true};

TEST(AllocationFailure, LoadFromABuffer) {
  auto op = [](uint64_t* nodes) { return LoadFixture(false, nodes); };
  for (Mode mode : {Mode::kSingle, Mode::kFromK}) {
    EveryK("buffer load", op, Source::kNew, mode, kLoadExpectation);
  }
  EveryK("buffer load", op, Source::kBulk, Mode::kFromK, kLoadExpectation);
}

TEST(AllocationFailure, LoadFromAFileWithInclude) {
  auto op = [](uint64_t* nodes) { return LoadFixture(true, nodes); };
  for (Mode mode : {Mode::kSingle, Mode::kFromK}) EveryK("file load", op, Source::kNew, mode, kFileLoadExpectation);
  EveryK("file load", op, Source::kBulk, Mode::kFromK, kFileLoadExpectation);
}

// --- module open and enumeration ----------------------------------------------

// Opens the module and every object of every kind by name, with the
// accessors that create child objects; counts what it reached. Nothing here
// allocates outside the library (fixed arrays; names point into the tree).
struct Reach {
  uint64_t objects = 0;
  void Take(IfcA2L_Base* o) {
    if (!o) return;
    ++objects;
    o->Release();
  }
};

template <class T>
void Children(Reach* r, T* o);

void Children(Reach* r, IfcA2L_MEASUREMENT* m) {
  r->Take(m->GetConversion());
  for (uint32_t i = 0; i < 4; ++i) r->Take(m->GetVirtualMeasurement(i));
}
void Children(Reach* r, IfcA2L_CHARACTERISTIC* c) {
  r->Take(c->GetRecordLayout());
  if (IfcA2L_COMPU_METHOD* cm = c->GetConversion()) {
    r->Take(cm->GetCompuVtab());
    r->Take(cm->GetCompuTab());
    r->Take(cm);
  }
  for (int32_t letter : {'X', 'Y', 'Z', '4', '5'}) {
    if (IfcA2L_AXIS_DESCR* a = c->GetAxisDescr(letter)) {
      r->Take(a->GetInputQuantity());
      r->Take(a->GetAxisPtsRef());
      r->Take(a->GetRecordLayout());
      r->Take(a);
    }
  }
  if (IfcA2L_VAR_CRITERION_OBJECT_LIST* l = c->GetVarCriterionList()) {
    for (uint32_t i = 0; i < 4; ++i) r->Take(l->GetCriterionObject(i));
    l->SetCriterionValue(0, 1);
    uint32_t address;
    l->GetAddress(&address);
    r->Take(l);
  }
}
void Children(Reach* r, IfcA2L_GROUP* g) {
  for (int32_t i = 0; i < 4; ++i) {
    r->Take(g->GetRefMeasurement(i));
    r->Take(g->GetRefCharacteristic(i));
    r->Take(g->GetSubGroup(i));
    r->Take(g->GetFunctionListFunction(i));
  }
}
void Children(Reach* r, IfcA2L_FUNCTION* f) {
  for (int32_t i = 0; i < 4; ++i) {
    r->Take(f->GetDefCharacteristic(i));
    r->Take(f->GetDefAxisPts(i));
    r->Take(f->GetInMeasurement(i));
    r->Take(f->GetOutMeasurement(i));
    r->Take(f->GetSubFunction(i));
  }
}

uint64_t OpenAndEnumerate(IfcA2L_Database* db) {
  Reach r;
  IfcA2L_ObjectEnumerator2* modules = db->CreateModuleEnumerator();
  const char* moduleName = nullptr;
  if (modules) {
    ++r.objects;
    modules->Next(&moduleName);
  }
  IfcA2L_ECU* ecu = moduleName ? db->OpenModule(moduleName) : nullptr;
  if (modules) modules->Release();
  if (!ecu) return r.objects;
  ++r.objects;
  static const char* const kKinds[] = {"MEASUREMENT", "CHARACTERISTIC", "UNIT", "COMPU_METHOD", "RECORD_LAYOUT",
                                       "COMPU_TAB", "COMPU_VTAB", "COMPU_VTAB_RANGE", "AXIS_PTS", "GROUP",
                                       "FUNCTION", "XCP_ON_CAN", "XCP_ON_UDP_IP", "XCP_ON_TCP_IP", "XCP_ON_SxI",
                                       "DEFINED_PAGES", "IF_DATA"};
  for (const char* kind : kKinds) {
    IfcA2L_ObjectEnumerator2* e = ecu->CreateEnumerator(kind);
    if (!e) continue;
    ++r.objects;
    const char* name = nullptr;
    for (int guard = 0; guard < 64 && e->Next(&name) == 1; ++guard) {
      ++r.objects;  // a name
      if (!std::strcmp(kind, "MEASUREMENT")) {
        if (IfcA2L_MEASUREMENT* m = ecu->GetMeasurement(name)) Children(&r, m), r.Take(m);
      } else if (!std::strcmp(kind, "CHARACTERISTIC")) {
        if (IfcA2L_CHARACTERISTIC* c = ecu->GetCharacteristic(name)) Children(&r, c), r.Take(c);
      } else if (!std::strcmp(kind, "GROUP")) {
        if (IfcA2L_GROUP* g = ecu->GetGroup(name)) Children(&r, g), r.Take(g);
      } else if (!std::strcmp(kind, "FUNCTION")) {
        if (IfcA2L_FUNCTION* f = ecu->GetFunction(name)) Children(&r, f), r.Take(f);
      } else if (!std::strcmp(kind, "COMPU_METHOD")) {
        r.Take(ecu->GetCompuMethod(name));
      } else if (!std::strcmp(kind, "RECORD_LAYOUT")) {
        r.Take(ecu->GetRecordLayout(name));
      } else if (!std::strcmp(kind, "AXIS_PTS")) {
        r.Take(ecu->GetAxisPts(name));
      } else if (!std::strcmp(kind, "COMPU_VTAB_RANGE")) {
        r.Take(ecu->GetCompuVtabRange(name));
      } else if (!std::strncmp(kind, "XCP_ON_", 7)) {
        ecu->SetTransportLayerInstance(name);
      }
    }
    e->Release();
  }
  if (IfcA2L_MOD_PAR* p = ecu->GetModPar()) {
    if (IfcA2L_ObjectEnumerator2* e = p->GetNameEnumerator("MEMORY_SEGMENT")) r.Take(e);
    for (uint32_t i = 0; i < 2; ++i) {
      if (IfcA2L_MEMORY_SEGMENT* s = p->GetMemorySegment(i)) {
        if (IfcA2L_SEGMENT* seg = s->GetSegment()) {
          r.Take(seg->GetPage(0));
          r.Take(seg->GetAddressMapping(0));
          r.Take(seg);
        }
        r.Take(s);
      }
      r.Take(p->GetMemoryLayout(i));
    }
    r.Take(p->GetCalibrationMethod("InCircuit"));
    r.Take(p);
  }
  for (const char* protocol : {"XCP:CAN", "XCP:UDP", "XCP:TCP", "CCP"}) {
    ecu->SetProtocol(protocol);
    for (const char* instance : {"", "eth"}) {
      ecu->SetTransportLayerInstance(instance);
      r.Take(ecu->GetProtocolLayer());
      if (IfcA2L_DAQ* d = ecu->GetDaq()) {
        r.Take(d->GetTimestampSupported());
        if (IfcA2L_DAQ_LIST* l = d->GetDaqList(0)) {
          r.Take(l->GetOdt(0));
          r.Take(l->GetFixedEvent());
          r.Take(l);
        }
        r.Take(d->GetEvent(0));
        r.Take(d);
      }
      r.Take(ecu->GetPag());
      if (IfcA2L_PGM* p = ecu->GetPgm()) {
        r.Take(p->GetSector(0));
        r.Take(p);
      }
      if (IfcA2L_XCP_ON_CAN* c = ecu->GetXcpOnCan()) {
        r.Take(c->GetCanFd());
        r.Take(c->GetDaqListCanId(0));
        r.Take(c);
      }
      r.Take(ecu->GetXcpOnTcpIp());
      r.Take(ecu->GetXcpOnUdpIp());
      r.Take(ecu->GetXcpOnSxI());
    }
  }
  for (uint32_t i = 0; i < ecu->GetRasterCount(); ++i) r.Take(ecu->GetRaster(i));
  for (uint32_t i = 0; i < ecu->GetSourceCount(); ++i) {
    if (IfcA2L_SOURCE* s = ecu->GetSource(i)) {
      r.Take(s->GetRaster(0));
      r.Take(s);
    }
  }
  r.Take(ecu->GetSourceByDaqList(0));
  ecu->Release();
  return r.objects;
}

TEST(AllocationFailure, ModuleOpenAndEnumeration) {
  // The database is loaded outside the measured runs; each run opens the
  // module and reaches everything, then releases it all.
  IfcA2L_Database* db = A2LQueryDatabase();
  ASSERT_TRUE(db);
  db->GetConfig()->SetReaderConfigFile(kReaderConfigPath.c_str());
  db->GetConfig()->SetFileName(kFixturePath.c_str());
  ASSERT_EQ(db->Load(), A2L_OK);
  auto op = [db](uint64_t* objects) {
    *objects = OpenAndEnumerate(db);
    return A2L_OK;
  };
  // Objects may be missing after a failure (null is the documented answer),
  // so success need not match the clean run.
  const Expectation anything{{}, false};
  for (Mode mode : {Mode::kSingle, Mode::kFromK}) EveryK("module walk", op, Source::kNew, mode, anything);
  Outcome clean = RunOnce(op, Source::kNew, Mode::kSingle, -1);
  EXPECT_GT(clean.nodes, 100u);  // the walk reaches the fixture's objects
  db->Release();
}

// --- the file tools ---------------------------------------------------------------

TEST(AllocationFailure, FileTools) {
  const std::string& in = kFixturePath;
  const std::string out = std::string(testing::TempDir()) + "/varnel_alloc_tool_out.a2l";
  // Success must leave the same output as a clean run: its size stands for it.
  auto sizeOfOutput = [&] {
    uint64_t size = 0;
    if (std::FILE* f = std::fopen(out.c_str(), "rb")) {
      std::fseek(f, 0, SEEK_END);
      size = static_cast<uint64_t>(std::ftell(f));
      std::fclose(f);
    }
    return size;
  };
  auto reduce = [&](uint64_t* size) {
    std::remove(out.c_str());
    int32_t rc = A2LFileReducer(in.c_str(), out.c_str(), "Speed", "Map");
    *size = sizeOfOutput();
    return rc;
  };
  auto scramble = [&](uint64_t* size) {
    std::remove(out.c_str());
    int32_t rc = A2LFileScrambler(in.c_str(), out.c_str());
    *size = sizeOfOutput();
    return rc;
  };
  // The tools report memory exhaustion as an output that could not be
  // written, or (while reading) as a parse error.
  const Expectation tools{{A2L_E_SOURCE, A2L_E_PARSE}, true};
  for (Mode mode : {Mode::kSingle, Mode::kFromK}) {
    EveryK("reducer", reduce, Source::kNew, mode, tools);
    EveryK("scrambler", scramble, Source::kNew, mode, tools);
  }
  EveryK("reducer", reduce, Source::kBulk, Mode::kFromK, tools);
  EveryK("scrambler", scramble, Source::kBulk, Mode::kFromK, tools);
  std::remove(out.c_str());
}

}  // namespace
