// Many threads at once: threads that share one loaded database and one module
// read every object and the whole tree (and walk every accessor on modules of
// their own from the same database) while others take and drop references to
// the module, and threads with databases of their own load and read side by
// side. Every thread must compute the same answers as one
// thread alone, and the object walker must find nothing; under the thread
// sanitizer (the tsan preset) any race is a failure.
#include <gtest/gtest.h>
#include <hostkit/kinds.h>
#include <varnel/varnel.h>

#include <atomic>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "corpus_list.h"
#include "module_fixture.h"
#include "object_walker.h"

namespace {

constexpr int kThreads = 8;

struct Loaded {
  IfcA2L_Database* db = nullptr;
  IfcA2L_ECU* ecu = nullptr;
  std::string module;
  int32_t result = -1;
  explicit Loaded(const std::string& path) {
    db = A2LQueryDatabase();
    if (!db) return;
    std::string config = module_test::MissingReaderConfig();
    db->GetConfig()->SetReaderConfigFile(config.c_str());
    db->GetConfig()->SetFileName(path.c_str());
    result = db->Load();
    if (result != A2L_OK) return;
    IfcA2L_ObjectEnumerator2* modules = db->CreateModuleEnumerator();
    const char* name = nullptr;
    if (modules && modules->Next(&name) == 1) module = name;
    if (modules) modules->Release();
    if (!module.empty()) ecu = db->OpenModule(module.c_str());
  }
  Loaded(const Loaded&) = delete;
  Loaded& operator=(const Loaded&) = delete;
  ~Loaded() {
    if (ecu) ecu->Release();
    if (db) db->Release();
  }
};

void Add(std::string* out, const char* text) {
  out->append(text ? text : "(null)");
  out->push_back('|');
}
// A result code and the value it answered (call the accessor before: the
// order in which arguments are evaluated is open).
void Add(std::string* out, int32_t code, double value) {
  char buffer[48];
  std::snprintf(buffer, sizeof buffer, "%d:%.17g|", code, code == A2L_OK ? value : 0.0);
  out->append(buffer);
}

// Every node's kind, text and numbers, depth first.
void AddTree(IfcA2LNode* root, std::string* out) {
  std::vector<IfcA2LNode*> stack{root};
  while (!stack.empty()) {
    IfcA2LNode* n = stack.back();
    stack.pop_back();
    out->push_back(static_cast<char>('0' + n->GetKind()));
    Add(out, n->GetText());
    uint32_t u = 0;
    int32_t i = 0;
    double d = 0;
    const bool hasU = n->GetUInt(&u), hasI = n->GetInt(&i), hasD = n->GetDouble(&d);
    Add(out, hasU ? A2L_OK : -1, u);
    Add(out, hasI ? A2L_OK : -1, i);
    Add(out, hasD ? A2L_OK : -1, d);
    for (uint32_t k = 0; IfcA2LNode* c = n->GetItem(k); ++k) stack.push_back(c);
  }
}

// What a measurement or characteristic says of its type, address, limits and
// conversion.
template <class T, class Type>
void AddObject(T* object, int32_t (T::*type)(Type*, const char**), int32_t (T::*address)(uint32_t*),
               std::string* out) {
  if (!object) return;
  Type value;
  const char* keyword = nullptr;
  int32_t r = (object->*type)(&value, &keyword);
  Add(out, r, value);
  uint32_t at = 0;
  r = (object->*address)(&at);
  Add(out, r, at);
  double lower = 0, upper = 0;
  r = object->GetLimits(&lower, &upper);
  Add(out, r, lower + upper);
  varnel::Ref<IfcA2L_COMPU_METHOD> c(object->GetConversion());
  Add(out, c ? c->GetName() : nullptr);
}

// The names of every kind the module lists, and what its measurements and
// characteristics say.
void AddObjects(IfcA2L_ECU* ecu, std::string* out) {
  for (const hostkit::Kind& kind : hostkit::kKinds) {
    if (kind.listed != hostkit::Listed::kModule) continue;
    IfcA2L_ObjectEnumerator2* e = ecu->CreateEnumerator(kind.keyword);
    const char* name = nullptr;
    while (e && e->Next(&name) == 1) {
      Add(out, name);
      if (std::strcmp(kind.keyword, "MEASUREMENT") == 0)
        AddObject(varnel::Ref<IfcA2L_MEASUREMENT>(ecu->GetMeasurement(name)).get(), &IfcA2L_MEASUREMENT::GetDatatype,
                  &IfcA2L_MEASUREMENT::GetEcuAddress, out);
      else if (std::strcmp(kind.keyword, "CHARACTERISTIC") == 0)
        AddObject(varnel::Ref<IfcA2L_CHARACTERISTIC>(ecu->GetCharacteristic(name)).get(),
                  &IfcA2L_CHARACTERISTIC::GetType, &IfcA2L_CHARACTERISTIC::GetAddress, out);
    }
    if (e) e->Release();
  }
}

std::string Answers(IfcA2L_Database* db, IfcA2L_ECU* ecu) {
  std::string out;
  AddTree(db->GetRootNode(), &out);
  AddObjects(ecu, &out);
  return out;
}

// Every accessor once more through the object walker, on a module of the
// thread's own (the walker changes the protocol selection, which is the
// module's state); its findings.
std::vector<std::string> Walk(IfcA2L_Database* db, const std::string& module) {
  varnel::Ref<IfcA2L_ECU> own(db->OpenModule(module.c_str()));
  if (!own) return {"the module does not open"};
  walk::Limits limits;
  limits.listedNamesOpen = true;
  walk::Walker walker(limits);
  walker.WalkModule(own.get());
  return walker.problems();
}

std::vector<std::string> Files() {
  std::vector<std::string> files{std::string(VARNEL_EXAMPLES) + "/demo.a2l"};
  if (corpus::Available())
    for (const char* f : {"asap2Go__calibrationReader/a2l/testing/ASAP2_Demo_V171_allKeywords.a2l",
                          "chensaury__xcp_calibration/标定/CCP/CCP_协议栈/CCPSIM/ccpsim.a2l"})
      files.push_back(corpus::Folder() + "/" + f);
  return files;
}

TEST(Threads, ShareOneDatabaseAndModule) {
  for (const std::string& path : Files()) {
    SCOPED_TRACE(path);
    Loaded shared(path);
    ASSERT_EQ(shared.result, A2L_OK);
    ASSERT_NE(shared.ecu, nullptr);
    // The answers of one thread alone, from a module of their own: the shared
    // module's lazily ordered names are first asked for by the threads.
    std::string expected;
    {
      varnel::Ref<IfcA2L_ECU> alone(shared.db->OpenModule(shared.module.c_str()));
      ASSERT_TRUE(alone);
      expected = Answers(shared.db, alone.get());
    }
    std::vector<std::string> answers(kThreads);
    std::vector<std::vector<std::string>> problems(kThreads);
    std::atomic<bool> done{false};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
      threads.emplace_back([&, t] {
        answers[t] = Answers(shared.db, shared.ecu);
        problems[t] = Walk(shared.db, shared.module);
      });
    // References taken and dropped from two more threads all the while.
    std::vector<std::thread> counters;
    for (int t = 0; t < 2; ++t)
      counters.emplace_back([&] {
        while (!done.load()) {
          shared.ecu->AddRef();
          shared.db->AddRef();
          shared.db->Release();
          shared.ecu->Release();
        }
      });
    for (std::thread& t : threads) t.join();
    done = true;
    for (std::thread& t : counters) t.join();
    EXPECT_EQ(shared.ecu->GetRefCount(), 1);
    EXPECT_EQ(shared.db->GetRefCount(), 1);
    for (int t = 0; t < kThreads; ++t) {
      size_t at = 0;
      while (at < answers[t].size() && at < expected.size() && answers[t][at] == expected[at]) ++at;
      EXPECT_TRUE(answers[t] == expected) << "thread " << t << " computed other answers from byte " << at << ": "
                                          << answers[t].substr(at > 40 ? at - 40 : 0, 120) << "\ninstead of "
                                          << expected.substr(at > 40 ? at - 40 : 0, 120);
      EXPECT_TRUE(problems[t].empty()) << "thread " << t << ": " << problems[t].front();
    }
  }
}

TEST(Threads, EachWithADatabaseOfItsOwn) {
  const std::vector<std::string> files = Files();
  std::vector<std::string> expected;
  for (const std::string& path : files) {
    Loaded alone(path);
    ASSERT_EQ(alone.result, A2L_OK) << path;
    expected.push_back(Answers(alone.db, alone.ecu));
  }
  std::vector<std::string> failures(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&, t] {
      const size_t f = static_cast<size_t>(t) % files.size();
      Loaded own(files[f]);
      if (own.result != A2L_OK || !own.ecu)
        failures[t] = "load failed";
      else if (Answers(own.db, own.ecu) != expected[f])
        failures[t] = "other answers";
    });
  for (std::thread& t : threads) t.join();
  for (int t = 0; t < kThreads; ++t) EXPECT_EQ(failures[t], "") << "thread " << t;
}

}  // namespace
