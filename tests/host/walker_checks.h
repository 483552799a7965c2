// Reaches every object of a loaded database through the public interface and
// calls every accessor on it: the modules, the names of every kind, the
// calibration and protocol objects and their children, under each protocol
// and transport-layer selection, and the syntax tree through IfcA2LNode.
//
// What it checks on the way (each violation is recorded in problems()):
//  - a new object has count 1 and its interface name; AddRef / Release count
//    up and down;
//  - result codes are among the library's codes, flags are 0 or 1;
//  - enumerators hand out GetCount names, none longer than GetMaxNameLength,
//    and the same sequence after Reset;
//  - every text handed out is readable (strlen, which the address sanitizer
//    watches);
//  - accessors with out-arguments answer null ones too;
//  - optionally (Limits): every name a module lists opens, lists are read
//    whole and the module parameters looked at under every selection.
// The work is bounded (objects, names, depth), so that hostile inputs cannot
// make a walk run for long.
//
// The objects of the accessor catalogue (hostkit/catalogue.h) and the
// module's parts there (CCP station, MOD_COMMON) are walked row by row through
// hostkit::Walk, the walker being the visitor that checks each shape.
//
// Used through the Walker of object_walker.h (compiled once, in
// object_walker.cpp) by the fuzz targets, the lifetime test and the corpus
// walks.
// Only the public headers are needed.
#pragma once

#include "object_walker.h"

#include <hostkit/kinds.h>
#include <hostkit/walk.h>
#include <varnel/varnel.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

namespace walk {


class WalkerChecks {
 public:
  // keep: objects are not released but collected (Kept()), for a caller that
  // releases them in an order of its own; the walker still releases the
  // extra reference of its AddRef check.
  explicit WalkerChecks(Limits limits = Limits(), bool keep = false) : limits_(limits), keep_(keep) {}
  WalkerChecks(const WalkerChecks&) = delete;
  WalkerChecks& operator=(const WalkerChecks&) = delete;

  // Every module of the database (and the tree), then every object.
  void WalkDatabase(IfcA2L_Database* db) {
    if (!db) return;
    WalkTree(db->GetRootNode());
    std::vector<std::string> modules;
    if (IfcA2L_ObjectEnumerator2* e = db->CreateModuleEnumerator()) {
      if (Admit(e, "IA2L_ObjectEnumerator2", true)) {
        for (const char* n : CheckEnumerator(e)) modules.push_back(n);
        Dispose(e);
      }
    }
    // Names that are no module, and null.
    Check(db->OpenModule(nullptr) == nullptr, "OpenModule(null) gave an object");
    if (IfcA2L_ECU* none = db->OpenModule("\x01no such module")) {
      Problem("OpenModule of an unknown name gave an object");
      none->Release();
    }
    for (const std::string& name : modules) {
      IfcA2L_ECU* ecu = db->OpenModule(name.c_str());
      if (!ecu) continue;  // out of memory, or a name the module lookup does not take
      if (!Admit(ecu, "IA2L_ECU", true)) continue;
      WalkModule(ecu);
      Dispose(ecu);
    }
  }

  void WalkModule(IfcA2L_ECU* ecu) {
    module_ = ecu;
    Touch(ecu->GetName());
    Touch(ecu->GetLongIdentifier());
    WalkCalibration(ecu);
    WalkCcp(ecu);
    WalkModCommon(ecu);
    WalkProtocols(ecu);
    module_ = nullptr;
  }

  // The syntax tree, depth first, through the node interface.
  void WalkTree(IfcA2LNode* root) {
    if (!root) return;
    Check(root->GetKind() == e_LBlock, "root is no block");
    std::vector<IfcA2LNode*> stack{root};
    uint32_t visited = 0;
    while (!stack.empty() && visited < limits_.maxNodes) {
      IfcA2LNode* n = stack.back();
      stack.pop_back();
      ++visited;
      int32_t kind = n->GetKind();
      Check(kind >= e_LLiteral && kind <= e_LBlob, "node kind out of range");
      const char* text = n->GetText();
      Check(text != nullptr, "node text is null");
      Touch(text);
      uint32_t u;
      int32_t i;
      double d;
      n->GetUInt(&u);
      n->GetInt(&i);
      n->GetDouble(&d);
      IfcA2LNode* parent = n->GetParent();
      Check((parent == nullptr) == (n == root), "only the root has no parent");
      n->GetSibling(0);
      n->GetSibling(1);
      n->GetSibling(UINT32_MAX);
      n->FindSibling(text, 0);
      n->FindSibling(text, -1);
      n->FindSibling(nullptr, 0);
      if (kind != e_LBlock) continue;
      uint32_t count = 0;
      while (n->GetItem(count) && count < 100000) ++count;
      n->GetItem(UINT32_MAX);
      n->GetKeywordItem(nullptr, 0, 0);
      n->GetKeywordItem("", 0, 0);
      n->CountKeywords(nullptr);
      n->CountBlocks(nullptr);
      n->FindBlock(nullptr, 0);
      n->FindNamedBlock(nullptr, nullptr);
      for (const char* q : kQueries) n->Query(q);
      n->Query(nullptr);
      for (uint32_t k = 0; k < count; ++k) {
        IfcA2LNode* c = n->GetItem(k);
        if (!c) {
          Problem("GetItem below the count gave null");
          break;
        }
        Check(c->GetParent() == n, "child's parent is not its block");
        if (k < 8) {
          const char* ct = c->GetText();
          n->GetKeywordItem(ct, 0, 1);
          n->GetKeywordItem(ct, 1, UINT32_MAX);
          n->CountKeywords(ct);
          if (c->GetKind() == e_LBlock) {
            uint32_t blocks = n->CountBlocks(ct);
            // (A name with a NUL byte cannot be looked up through a C text.)
            if (n->FindBlock(ct, 0)) Check(blocks >= 1, "CountBlocks misses a block that FindBlock finds");
            n->FindBlock(ct, 0);
            n->FindBlock(ct, blocks);
            IfcA2LNode* item0 = c->GetItem(0);
            if (item0) n->FindNamedBlock(ct, item0->GetText());
            IfcA2LNode* few[4] = {};
            n->GetBlocks(ct, few, 4);
            n->GetBlocks(ct, nullptr, 0);
          }
        }
        if (stack.size() < limits_.maxNodes) stack.push_back(c);
      }
    }
  }

  // Calls the accessors of one object the walker handed out (in keep mode),
  // by its interface name; child objects are created and released at once.
  void Poke(IfcA2L_Base* obj) {
    const char* name = obj->GetInterfaceName();
    if (!name) {
      Problem("interface name is null");
      return;
    }
    const uint32_t d = limits_.maxDepth;
    std::string n = name;
    if (n == "IA2L_ECU") {
      Touch(static_cast<IfcA2L_ECU*>(obj)->GetName());
      WalkModCommon(static_cast<IfcA2L_ECU*>(obj));
    } else if (n == "IA2L_ObjectEnumerator2") {
      CheckEnumerator(static_cast<IfcA2L_ObjectEnumerator2*>(obj));
    }
#define VARNEL_POKE(Ifc) else if (n == NameOf(static_cast<Ifc*>(nullptr))) Body(static_cast<Ifc*>(obj), d);
    VARNEL_POKE(IfcA2L_MEASUREMENT) VARNEL_POKE(IfcA2L_CHARACTERISTIC) VARNEL_POKE(IfcA2L_AXIS_PTS)
    VARNEL_POKE(IfcA2L_AXIS_DESCR) VARNEL_POKE(IfcA2L_RECORD_LAYOUT) VARNEL_POKE(IfcA2L_COMPU_METHOD)
    VARNEL_POKE(IfcA2L_COMPU_TAB) VARNEL_POKE(IfcA2L_COMPU_VTAB) VARNEL_POKE(IfcA2L_COMPU_VTAB_RANGE)
    VARNEL_POKE(IfcA2L_GROUP) VARNEL_POKE(IfcA2L_FUNCTION) VARNEL_POKE(IfcA2L_MOD_PAR)
    VARNEL_POKE(IfcA2L_MEMORY_SEGMENT) VARNEL_POKE(IfcA2L_MEMORY_LAYOUT) VARNEL_POKE(IfcA2L_CALIBRATION_METHOD)
    VARNEL_POKE(IfcA2L_VAR_CRITERION_OBJECT_LIST) VARNEL_POKE(IfcA2L_PROTOCOL_LAYER) VARNEL_POKE(IfcA2L_DAQ)
    VARNEL_POKE(IfcA2L_DAQ_LIST) VARNEL_POKE(IfcA2L_EVENT) VARNEL_POKE(IfcA2L_ODT)
    VARNEL_POKE(IfcA2L_TIMESTAMP_SUPPORTED) VARNEL_POKE(IfcA2L_PAG) VARNEL_POKE(IfcA2L_PGM)
    VARNEL_POKE(IfcA2L_SECTOR) VARNEL_POKE(IfcA2L_SEGMENT) VARNEL_POKE(IfcA2L_PAGE)
    VARNEL_POKE(IfcA2L_ADDRESS_MAPPING) VARNEL_POKE(IfcA2L_XCP_ON_CAN) VARNEL_POKE(IfcA2L_CAN_FD)
    VARNEL_POKE(IfcA2L_DAQ_LIST_CAN_ID) VARNEL_POKE(IfcA2L_XCP_ON_TCP_IP) VARNEL_POKE(IfcA2L_XCP_ON_UDP_IP)
    VARNEL_POKE(IfcA2L_XCP_ON_SxI) VARNEL_POKE(IfcA2L_RASTER) VARNEL_POKE(IfcA2L_SOURCE)
#undef VARNEL_POKE
    else Problem("Poke: unexpected interface " + n);
  }

  // Transport-layer instance names to try besides the ones the module lists.
  void AlsoTryInstances(std::vector<std::string> names) { extraInstances_ = std::move(names); }

  const std::vector<std::string>& problems() const { return problems_; }
  // Objects gathered in keep mode, in the order they were created.
  std::vector<IfcA2L_Base*>& Kept() { return kept_; }
  uint64_t ObjectCount() const { return objects_; }
  // Interface names of the objects created, each once.
  const std::vector<std::string>& KindsSeen() const { return kinds_; }
  // How many objects of an interface were created.
  uint64_t Created(const std::string& interfaceName) const {
    for (size_t i = 0; i < kinds_.size(); ++i)
      if (kinds_[i] == interfaceName) return created_[i];
    return 0;
  }

 private:
  static constexpr const char* kQueries[] = {
      "B(IF_DATA,XCPplus)", "B(IF_DATA,XCP).B(DAQ)", "B(IF_DATA,ASAP1B_CCP).B(TP_BLOB).T(0)", "P(X,1)", "T(1)",
      "B(MODULE).T(0)", "B(", "B(,).P(,).T()", "T(4294967296)", "P(XCP,99999999999).T(-1)", "",
  };

  // --- bookkeeping ---------------------------------------------------------

  void Problem(const std::string& what) {
    if (problems_.size() < 50) problems_.push_back(what);
  }
  void Check(bool ok, const char* what) {
    if (!ok) Problem(what);
  }
  void Touch(const char* text) {
    if (text) touched_ += std::strlen(text);
  }
  static bool KnownRc(int32_t rc) {
    switch (rc) {
      case A2L_OK:
      case A2L_E_INVALID_ARGUMENT:
      case A2L_E_SOURCE:
      case A2L_E_PARSE:
      case A2L_E_ABSENT:
      case A2L_E_NO_MODULE:
      case A2L_E_FORBIDDEN_VARIANT:
        return true;
      default:
        return false;
    }
  }
  void Rc(int32_t rc, const char* where) {
    if (!KnownRc(rc)) Problem(std::string("unknown result code ") + std::to_string(rc) + " from " + where);
  }
  void Flag(int32_t v, const char* where) {
    if (v != 0 && v != 1) Problem(std::string("flag not 0/1 from ") + where);
  }
  // An enumeration accessor: result code, and the keyword readable.
  void EnumRc(int32_t rc, const char* keyword, const char* where) {
    Rc(rc, where);
    Touch(keyword);
  }

  // Checks a new object; false when the walk should not use it (then it is
  // released already). fresh: the object must have count 1.
  bool Admit(IfcA2L_Base* obj, const char* interfaceName, bool fresh) {
    ++objects_;
    const char* name = obj->GetInterfaceName();
    if (!name || std::strcmp(name, interfaceName) != 0)
      Problem(std::string("interface name ") + (name ? name : "(null)") + ", expected " + interfaceName);
    int32_t count = obj->GetRefCount();
    if (fresh && count != 1) Problem(std::string(interfaceName) + ": new object with count " + std::to_string(count));
    if (obj->AddRef() != count + 1) Problem(std::string(interfaceName) + ": AddRef did not count up");
    if (obj->Release() != count) Problem(std::string(interfaceName) + ": Release did not count down");
    size_t kind = 0;
    while (kind < kinds_.size() && kinds_[kind] != interfaceName) ++kind;
    if (kind == kinds_.size()) {
      kinds_.push_back(interfaceName);
      created_.push_back(0);
    }
    ++created_[kind];
    return true;
  }
  void Dispose(IfcA2L_Base* obj) {
    if (keep_)
      kept_.push_back(obj);
    else
      obj->Release();
  }
  bool Budget() const { return objects_ < limits_.maxObjects; }

  // Visits a new object of interface T: check, walk its accessors (within the
  // depth limit), release.
  // (Whether there was an object.)
  template <class T>
  bool Visit(T* obj, uint32_t depth, bool fresh = true) {
    if (!obj) return false;
    if (!Admit(obj, NameOf(obj), fresh)) return true;
    if (depth <= limits_.maxDepth && Budget()) Body(obj, depth);
    Dispose(obj);
    return true;
  }

  // Names of an enumerator, with its checks.
  std::vector<const char*> CheckEnumerator(IfcA2L_ObjectEnumerator2* e) {
    std::vector<const char*> names;
    uint32_t count = e->GetCount();
    uint32_t maxLength = e->GetMaxNameLength();
    Check(maxLength >= 1, "GetMaxNameLength below 1");
    const char* name = nullptr;
    uint32_t limit = count < 1000000 ? count + 1 : 1000001;
    while (names.size() < limit && e->Next(&name) == 1) {
      if (!name) {
        Problem("Next gave 1 and null");
        break;
      }
      size_t len = std::strlen(name);
      if (len + 1 > maxLength) Problem("enumerated name longer than GetMaxNameLength");
      names.push_back(name);
    }
    // An exhausted enumerator keeps giving 0 and null.
    name = "x";
    if (e->Next(&name) != 0 || name != nullptr) Problem("Next after the end did not give 0 and null");
    if (names.size() > count) Problem("more names than GetCount");
    e->Reset();
    // The same sequence again (texts equal; array element names are copies).
    size_t i = 0;
    for (; i < names.size() && i < 64; ++i) {
      if (e->Next(&name) != 1 || !name || std::strcmp(name, names[i]) != 0) {
        Problem("Reset did not restart the sequence");
        break;
      }
    }
    return names;
  }

  // Opens an enumerator of the module and returns its names.
  std::vector<const char*> Names(IfcA2L_ObjectEnumerator2* e) {
    std::vector<const char*> names;
    if (!e) return names;
    if (Admit(e, "IA2L_ObjectEnumerator2", true)) {
      names = CheckEnumerator(e);
      Dispose(e);
    }
    return names;
  }

  // --- the module --------------------------------------------------------------

  void WalkCalibration(IfcA2L_ECU* ecu) {
    // Every kind the module lists, then probes: kinds it does not index, a
    // kind in lower case, none.
    std::vector<const char*> kinds;
    for (const hostkit::Kind& kind : hostkit::kKinds)
      if (kind.listed == hostkit::Listed::kModule) kinds.push_back(kind.keyword);
    for (const char* probe : {"MOD_COMMON", "MOD_PAR", "A2ML", "", "measurement"}) kinds.push_back(probe);
    Check(ecu->CreateEnumerator(nullptr) == nullptr, "CreateEnumerator(null) gave an object");
    std::vector<std::vector<const char*>> byKind;
    for (const char* kind : kinds) byKind.push_back(Names(ecu->CreateEnumerator(kind)));

    // Every name with the getter of its kind, and a few with the others.
    const uint32_t depth = 1;
    for (size_t k = 0; k < kinds.size(); ++k) {
      const std::vector<const char*>& names = byKind[k];
      for (size_t i = 0; i < names.size() && i < limits_.maxNamesPerKind && Budget(); ++i) {
        const char* n = names[i];
        if (!ByName(ecu, kinds[k], n, depth) && limits_.listedNamesOpen && Budget() && hostkit::FindKind(kinds[k]))
          Problem(std::string("listed ") + kinds[k] + " " + n + " does not open");
        if (i < 4) {
          for (const char* other : {"MEASUREMENT", "CHARACTERISTIC", "COMPU_METHOD", "AXIS_PTS", "GROUP"})
            if (std::strcmp(other, kinds[k]) != 0) ByName(ecu, other, n, depth);
          std::string element = std::string(n) + "[0]";
          Visit(ecu->GetMeasurement(element.c_str()), depth);
          element = std::string(n) + "[4294967295]";
          Visit(ecu->GetMeasurement(element.c_str()), depth);
        }
      }
    }
    // Names that are not there, malformed array elements, null.
    static const char* const kOdd[] = {"", "NO_COMPU_METHOD", "[0]", "x[", "x[]", "x[-1]", "x[1", "x[99999999999]",
                                       "\xff"};
    for (const char* n : kOdd)
      for (const char* kind : {"MEASUREMENT", "CHARACTERISTIC", "COMPU_METHOD", "RECORD_LAYOUT", "GROUP",
                               "FUNCTION", "COMPU_TAB", "COMPU_VTAB", "COMPU_VTAB_RANGE", "AXIS_PTS"})
        ByName(ecu, kind, n, depth);
    Visit(ecu->GetMeasurement(nullptr), depth);
    Visit(ecu->GetCharacteristic(nullptr), depth);
    Visit(ecu->GetCompuMethod(nullptr), depth);
    Visit(ecu->GetRecordLayout(nullptr), depth);
    Visit(ecu->GetGroup(nullptr), depth);
    Visit(ecu->GetFunction(nullptr), depth);
    Visit(ecu->GetCompuTab(nullptr), depth);
    Visit(ecu->GetCompuVtab(nullptr), depth);
    Visit(ecu->GetCompuVtabRange(nullptr), depth);
    Visit(ecu->GetAxisPts(nullptr), depth);
    Visit(ecu->GetModPar(), depth);

    // Transport-layer instance names, for the protocol walk.
    instances_.clear();
    for (size_t k = 0; k < kinds.size(); ++k)
      for (const char* n : byKind[k])
        if (const hostkit::Kind* kind = hostkit::FindKind(kinds[k]);
            kind && kind->transportLayer && instances_.size() < limits_.maxInstances)
          instances_.push_back(n);
  }

  // Opens n with the getter of the kind; false when the kind has a getter
  // and it gave nothing.
  bool ByName(IfcA2L_ECU* ecu, const char* kind, const char* n, uint32_t depth) {
    if (!std::strcmp(kind, "MEASUREMENT")) return Visit(ecu->GetMeasurement(n), depth);
    if (!std::strcmp(kind, "CHARACTERISTIC")) return Visit(ecu->GetCharacteristic(n), depth);
    if (!std::strcmp(kind, "COMPU_METHOD")) return Visit(ecu->GetCompuMethod(n), depth);
    if (!std::strcmp(kind, "RECORD_LAYOUT")) return Visit(ecu->GetRecordLayout(n), depth);
    if (!std::strcmp(kind, "COMPU_TAB")) return Visit(ecu->GetCompuTab(n), depth);
    if (!std::strcmp(kind, "COMPU_VTAB")) return Visit(ecu->GetCompuVtab(n), depth);
    if (!std::strcmp(kind, "COMPU_VTAB_RANGE")) return Visit(ecu->GetCompuVtabRange(n), depth);
    if (!std::strcmp(kind, "AXIS_PTS")) return Visit(ecu->GetAxisPts(n), depth);
    if (!std::strcmp(kind, "GROUP")) return Visit(ecu->GetGroup(n), depth);
    if (!std::strcmp(kind, "FUNCTION")) return Visit(ecu->GetFunction(n), depth);
    return true;
  }

  void WalkCcp(IfcA2L_ECU* ecu) {
    hostkit::WalkPart<hostkit::CcpStation>(ecu, *this);
    const uint32_t depth = 1;
    uint32_t rasters = ecu->GetRasterCount();
    for (uint32_t i = 0; i < rasters && i < limits_.maxNamesPerKind && Budget(); ++i) Visit(ecu->GetRaster(i), depth);
    Check(ecu->GetRaster(rasters) == nullptr, "GetRaster past the count gave an object");
    Visit(ecu->GetRaster(UINT32_MAX), depth);
    uint32_t sources = ecu->GetSourceCount();
    for (uint32_t i = 0; i < sources && i < limits_.maxNamesPerKind && Budget(); ++i) {
      IfcA2L_SOURCE* s = ecu->GetSource(i);
      if (!s) continue;
      uint16_t number = 0;
      bool numbered = s->GetDaqListNumber(&number) == A2L_OK;
      Visit(s, depth);
      if (numbered && i < Bound(8)) Visit(ecu->GetSourceByDaqList(number), depth);
    }
    Check(ecu->GetSource(sources) == nullptr, "GetSource past the count gave an object");
    Visit(ecu->GetSourceByDaqList(0xFFFF), depth);
    uint32_t pages = ecu->GetDefinedPagesCount();
    for (uint32_t i = 0; i <= pages && i < limits_.maxNamesPerKind; ++i) {
      DefinedPageInfo info;
      Rc(ecu->GetDefinedPage(i, &info), "GetDefinedPage");
      Touch(info.name);
    }
    Check(ecu->GetDefinedPage(0, nullptr) == A2L_E_INVALID_ARGUMENT, "GetDefinedPage(null) not an invalid argument");
  }

  void WalkModCommon(IfcA2L_ECU* ecu) { hostkit::WalkPart<hostkit::ModCommon>(ecu, *this); }

  // The protocol objects under every protocol and transport-layer selection.
  void WalkProtocols(IfcA2L_ECU* ecu) {
    static const char* const kProtocols[] = {"CCP", "XCP", "XCP:CAN", "XCP:UDP", "XCP:TCP", nullptr, "", "xcp"};
    std::vector<const char*> instances = instances_;
    for (const std::string& name : extraInstances_) instances.push_back(name.c_str());
    instances.push_back(nullptr);
    instances.push_back("");
    std::string longName(300, 'I');
    instances.push_back(longName.c_str());
    const uint32_t depth = 1;
    for (const char* protocol : kProtocols) {
      ecu->SetProtocol(protocol);
      for (const char* instance : instances) {
        if (!Budget()) return;
        const char* set = ecu->SetTransportLayerInstance(instance);
        Touch(set);
        const char* now = ecu->GetTransportLayerInstance();
        Touch(now);
        if (set && now && std::strcmp(set, instance ? instance : "") != 0)
          Problem("SetTransportLayerInstance did not hand back the new instance");
        Visit(ecu->GetXcpOnSxI(), depth);
        Visit(ecu->GetXcpOnCan(), depth);
        Visit(ecu->GetXcpOnTcpIp(), depth);
        Visit(ecu->GetXcpOnUdpIp(), depth);
        Visit(ecu->GetProtocolLayer(), depth);
        Visit(ecu->GetDaq(), depth);
        Visit(ecu->GetPag(), depth);
        Visit(ecu->GetPgm(), depth);
        // Memory segments follow the protocol.
        if (instance == instances.front() || limits_.exhaustive) Visit(ecu->GetModPar(), depth);
      }
    }
    ecu->SetProtocol("CCP");
    ecu->SetTransportLayerInstance("");
  }

  // Axis letters, and letters and numbers that name no axis.
  static constexpr int32_t kLetters[] = {'X', 'Y', 'Z', '4', '5', 'x', 'y', 'z', 'w', 'A', 0, -1, 0x158};

  // --- objects of the accessor catalogue (hostkit/catalogue.h) ------------------

  // Value-pair arrays are sized from the count the object reports.
  static size_t Entries(int16_t count) { return count > 0 ? static_cast<size_t>(count) : 1; }

  template <class T>
    requires hostkit::kCatalogued<T>
  static const char* NameOf(T*) {
    return hostkit::Catalogue<T>::kInterface;
  }

  template <class T>
    requires hostkit::kCatalogued<T>
  void Body(T* o, uint32_t depth) {
    const uint32_t outer = rowDepth_;
    rowDepth_ = depth;
    hostkit::Walk(o, *this);
    rowDepth_ = outer;
  }

  // "INTERFACE key" for a problem with a row of T.
  // How far a list is read: its row's bound, or whole.
  uint32_t Bound(uint32_t rowLimit) const { return limits_.exhaustive ? INT32_MAX : rowLimit; }
  static std::string Where(IfcA2L_Base* o, const char* key) {
    const char* name = o->GetInterfaceName();
    return std::string(name ? name : "(null)") + " " + key;
  }
  template <class T>
  void RowRc(T* o, int32_t rc, const char* key) {
    if (!KnownRc(rc)) Problem("unknown result code " + std::to_string(rc) + " from " + Where(o, key));
  }
  template <class T>
  void RowFlag(T* o, int32_t v, const char* key) {
    if (v != 0 && v != 1) Problem("flag not 0/1 from " + Where(o, key));
  }

 public:
  // The checks of each shape of row.
  // Accessors with out-arguments are asked with null ones too.
  template <class T, class V>
  void operator()(T* o, const hostkit::Number<T, V>& row) {
    V value;
    RowRc(o, (o->*row.get)(&value), row.key);
    RowRc(o, (o->*row.get)(nullptr), row.key);
  }
  template <class T>
  void operator()(T* o, const hostkit::Version<T>& row) {
    uint16_t version;
    RowRc(o, (o->*row.get)(&version), row.key);
    RowRc(o, (o->*row.get)(nullptr), row.key);
  }
  template <class T, class V>
  void operator()(T* o, const hostkit::Plain<T, V>& row) {
    const V value = (o->*row.get)();
    if (row.allowed[0] != 0 && value != row.allowed[0] && value != row.allowed[1] && value != row.allowed[2])
      Problem(Where(o, row.key) + " not one of its values");
  }
  template <class T, class V>
  void operator()(T* o, const hostkit::FlaggedNumber<T, V>& row) {
    V value;
    RowFlag(o, (o->*row.get)(&value), row.key);
    RowFlag(o, (o->*row.get)(nullptr), row.key);
  }
  template <class T, class E>
  void operator()(T* o, const hostkit::Enumeration<T, E>& row) {
    E value;
    const char* keyword = nullptr;
    RowRc(o, (o->*row.get)(&value, &keyword), row.key);
    Touch(keyword);
    RowRc(o, (o->*row.get)(nullptr, nullptr), row.key);
  }
  template <class T>
  void operator()(T* o, const hostkit::Text<T>& row) {
    Touch((o->*row.get)());
  }
  template <class T>
  void operator()(T* o, const hostkit::Flag<T>& row) {
    RowFlag(o, (o->*row.get)(), row.key);
  }
  template <class T, class C>
  void operator()(T* o, const hostkit::Object<T, C>& row) {
    Visit((o->*row.get)(), rowDepth_ + 1);
  }
  template <class T, class C, class S>
  void operator()(T* o, const hostkit::Label<T, C, S>& row) {
    Visit((o->*row.get)(), rowDepth_ + 1);
  }
  // Lists: every item and one past the count (which must give nothing usable).
  template <class T, class C>
  void operator()(T* o, const hostkit::ObjectList<T, C>& row) {
    const uint32_t n = (o->*row.count)(), depth = rowDepth_;
    for (uint32_t i = 0; i <= n && i < Bound(row.limit) && Budget(); ++i) Visit((o->*row.get)(i), depth + 1);
    if (row.farEnd) Visit((o->*row.get)(UINT32_MAX), depth + 1);
  }
  template <class T, class C>
  void operator()(T* o, const hostkit::ReferenceList<T, C>& row) {
    (*this)(o, static_cast<const hostkit::ObjectList<T, C>&>(row));
  }
  template <class T, class V>
  void operator()(T* o, const hostkit::NumberList<T, V>& row) {
    const uint32_t n = (o->*row.count)();
    V value;
    for (uint32_t i = 0; i <= n && i < Bound(row.limit); ++i) RowRc(o, (o->*row.get)(i, &value), row.key);
  }
  template <class T, class V>
  void operator()(T* o, const hostkit::DottedPair<T, V>& row) {
    V first, second;
    RowRc(o, (o->*row.get)(&first, &second), row.key);
  }
  template <class T, class V>
  void operator()(T* o, const hostkit::NumberPair<T, V>& row) {
    V first, second;
    RowRc(o, (o->*row.get)(&first, &second), row.keys[0]);
  }
  // Occurrences: the first few, and far past any count.
  template <class T, class V, class W>
  void operator()(T* o, const hostkit::Occurrences<T, V, W>& row) {
    V value;
    for (uint32_t occurrence : {0u, 1u, 2u, 1000u, UINT32_MAX}) RowRc(o, (o->*row.get)(occurrence, &value), row.key);
  }
  template <class T>
  void operator()(T* o, const hostkit::TextTriple<T>& row) {
    const char *a = nullptr, *b = nullptr, *c = nullptr;
    RowRc(o, (o->*row.get)(&a, &b, &c), row.key);
    Touch(a), Touch(b), Touch(c);
  }
  template <class T>
  void operator()(T* o, const hostkit::Keyword<T>& row) {
    const char* text = nullptr;
    RowRc(o, (o->*row.get)(&text), row.key);
    Touch(text);
  }
  template <class T>
  void operator()(T*, const hostkit::Constant<T>&) {}
  template <class T>
  void operator()(T* o, const hostkit::GivenName<T>& row) {
    Touch((o->*row.get)());
  }
  template <class T, class V, class W>
  void operator()(T* o, const hostkit::NumberAs<T, V, W>& row) {
    V value;
    RowRc(o, (o->*row.get)(&value), row.key);
    RowRc(o, (o->*row.get)(nullptr), row.key);
  }
  template <class T>
  void operator()(T* o, const hostkit::LimitPair<T>& row) {
    double lower, upper;
    RowRc(o, (o->*row.get)(&lower, &upper), row.key);
    RowRc(o, (o->*row.get)(nullptr, nullptr), row.key);
  }
  template <class T>
  void operator()(T* o, const hostkit::MatrixDim<T>& row) {
    uint32_t x, y, z;
    RowRc(o, (o->*row.get)(&x, &y, &z), row.key);
    RowRc(o, (o->*row.get)(nullptr, nullptr, nullptr), row.key);
  }
  template <class T, class C>
  void operator()(T* o, const hostkit::WrittenName<T, C>& row) {
    Visit((o->*row.get)(), rowDepth_ + 1);
  }
  // The object is another row's.
  template <class T, class C>
  void operator()(T*, const hostkit::ObjectText<T, C>&) {}
  template <class T, class C>
  void operator()(T* o, const hostkit::WrittenNameList<T, C>& row) {
    (*this)(o, static_cast<const hostkit::ObjectList<T, C>&>(row));
  }
  // Rows written under a condition (When, Alone): checked always.
  template <class T, class W>
    requires requires(const W& w) { w.row; }
  void operator()(T* o, const W& wrapper) {
    (*this)(o, wrapper.row);
  }
  // Tables: arrays sized from the count the object reports; the texts
  // readable.
  template <class T, class B>
  void operator()(T* o, const hostkit::ValuePairs<T, B>& row) {
    int16_t count = 0;
    RowRc(o, (o->*row.count)(&count), row.key);
    std::vector<double> in(Entries(count));
    std::vector<B> out(Entries(count), B{});
    const int32_t rc = (o->*row.get)(in.data(), out.data());
    RowRc(o, rc, row.key);
    if constexpr (std::is_same_v<B, const char*>)
      if (rc == A2L_OK)
        for (const char* text : out) Touch(text);
    RowRc(o, (o->*row.count)(nullptr), row.key);
    RowRc(o, (o->*row.get)(nullptr, nullptr), row.key);
  }
  template <class T>
  void operator()(T* o, const hostkit::ValueTriples<T>& row) {
    int16_t count = 0;
    RowRc(o, (o->*row.count)(&count), row.key);
    const size_t n = Entries(count);
    std::vector<double> lower(n), upper(n);
    std::vector<uint8_t> lowerIsInteger(n), upperIsInteger(n);
    std::vector<const char*> texts(n, nullptr);
    if ((o->*row.get)(lower.data(), upper.data(), lowerIsInteger.data(), upperIsInteger.data(), texts.data()) == A2L_OK)
      for (const char* text : texts) Touch(text);
    RowRc(o, (o->*row.get)(lower.data(), upper.data(), nullptr, nullptr, texts.data()), row.key);
    RowRc(o, (o->*row.get)(nullptr, nullptr, nullptr, nullptr, nullptr), row.key);
  }
  template <class T, class C>
  void operator()(T* o, const hostkit::Reference<T, C>& row) {
    Visit((o->*row.get)(), rowDepth_ + 1);
  }
  // What the module looks up is the module walk's.
  template <class T, class M, class C>
  void operator()(T*, const hostkit::Lookup<T, M, C>&) {}
  template <class T>
  void operator()(T* o, const hostkit::AxisLetter<T>& row) {
    const int32_t letter = (o->*row.get)();
    bool known = letter == 0;
    for (const char* l = row.letters; *l; ++l) known = known || letter == *l;
    if (!known) Problem(Where(o, row.key) + " not an axis letter");
  }
  // Axes: every axis letter and letters that name no axis.
  template <class T, class C>
  void operator()(T* o, const hostkit::Axes<T, C>& row) {
    for (int32_t letter : kLetters) Visit((o->*row.get)(letter), rowDepth_ + 1);
  }
  // Value lists: a few counts, and the arguments that are invalid.
  template <class T>
  void operator()(T* o, const hostkit::ValueList<T>& row) {
    double values[40];
    for (int16_t n : {int16_t(1), int16_t(3), int16_t(40)}) RowRc(o, (o->*row.get)(values, n), row.key);
    std::vector<double> most(INT16_MAX);
    RowRc(o, (o->*row.get)(most.data(), INT16_MAX), row.key);
    Check((o->*row.get)(nullptr, 1) == A2L_E_INVALID_ARGUMENT, "value list (null) not an invalid argument");
    Check((o->*row.get)(values, 0) == A2L_E_INVALID_ARGUMENT, "value list of 0 not an invalid argument");
    Check((o->*row.get)(values, -5) == A2L_E_INVALID_ARGUMENT, "value list of -5 not an invalid argument");
  }
  template <class T, class L>
  void operator()(T* o, const hostkit::VariantCoding<T, L>& row) {
    Touch((o->*row.name)());
    Visit((o->*row.get)(), rowDepth_ + 1);
  }
  // Criteria: every one and one past the count, each as the interface it
  // names (the list holds a reference of its own on it).
  template <class T, class B, class M, class V, class... C>
  void operator()(T* o, const hostkit::Criteria<T, B, M, V, C...>& row) {
    const uint32_t n = (o->*row.count)(), depth = rowDepth_;
    for (uint32_t i = 0; i <= n && i < Bound(row.limit) && Budget(); ++i) {
      B* object = (o->*row.get)(i);
      if (!object) continue;
      const char* name = object->GetInterfaceName();
      const bool known = std::apply(
          [&](const auto&... kind) { return (VisitCriterion(object, name, kind, depth + 1) || ...); }, row.kinds);
      if (!known) {
        Problem(Where(o, row.key) + ": an object of an unexpected interface");
        object->Release();
      }
    }
  }
  // Combinations: the address before any selection, after each criterion
  // (and one past the count) is set to raw values of no table in particular,
  // and after a selection of no criterion.
  template <class T, class R>
  void operator()(T* o, const hostkit::Combinations<T, R>& row) {
    uint32_t address;
    RowRc(o, (o->*row.address)(&address), row.key);
    const uint32_t n = (o->*row.criteria.count)();
    for (uint32_t i = 0; i <= n && i < Bound(row.criteria.limit); ++i)
      for (double raw : {0.0, 1.0, 2.0, -1.0, 1e12, 1e300}) {
        (o->*row.select)(i, raw);
        RowRc(o, (o->*row.address)(&address), row.key);
      }
    (o->*row.select)(UINT32_MAX, 0);
    RowRc(o, (o->*row.address)(nullptr), row.key);
  }
  // Members by index: from -1 to one past the count (at most 16).
  template <class T, class... G>
  void operator()(T* o, const hostkit::Members<T, G...>& row) {
    const uint32_t n = (o->*row.count)(), depth = rowDepth_;
    const uint32_t last = n < Bound(16) ? n : Bound(16);
    for (int32_t i = -1; i <= static_cast<int32_t>(last) && Budget(); ++i) {
      Touch((o->*row.name)(i));
      std::apply([&](const auto&... get) { (Visit((o->*get)(i), depth + 1), ...); }, row.getters);
    }
  }
  template <class T>
  void operator()(T* o, const hostkit::Offsets<T>& row) {
    int32_t offsets[5];
    RowRc(o, (o->*row.get)(offsets), row.key);
    RowRc(o, (o->*row.get)(nullptr), row.key);
  }
  template <class T, class C>
  void operator()(T* o, const hostkit::Parts<T, C>& row) {
    (*this)(o, static_cast<const hostkit::ObjectList<T, C>&>(row));
  }
  // By name: the first names the enumerator hands out, null and "".
  template <class T, class E, class C>
  void operator()(T* o, const hostkit::ByName<T, E, C>& row) {
    const std::vector<const char*> names = Names((o->*row.names)(row.kind));
    const uint32_t depth = rowDepth_;
    for (size_t i = 0; i < names.size() && i < Bound(row.limit); ++i) Visit((o->*row.get)(names[i]), depth + 1);
    Visit((o->*row.get)(nullptr), depth + 1);
    Visit((o->*row.get)(""), depth + 1);
  }
  // Name enumerators: every kind, null, and the getter with the first names
  // of each.
  template <class T, class E, class C>
  void operator()(T* o, const hostkit::NameEnumerators<T, E, C>& row) {
    if (E* none = (o->*row.names)(nullptr)) {
      Problem(Where(o, "name enumerator of null gave an object"));
      none->Release();
    }
    const uint32_t depth = rowDepth_;
    for (const char* kind : row.kinds) {
      const std::vector<const char*> names = Names((o->*row.names)(kind));
      for (size_t i = 0; i < names.size() && i < Bound(8) && Budget(); ++i) Visit((o->*row.get)(names[i]), depth + 1);
    }
  }
  template <class T>
  void operator()(T* o, const hostkit::Fixed<T>& row) {
    if ((o->*row.get)() != row.result) Problem(Where(o, row.key) + " not its fixed result");
  }
  // Records: the result code, and every text field readable.
  template <class T, class S, class... F>
  void operator()(T* o, const hostkit::Record<T, S, F...>& row) {
    S record{};
    RowRc(o, (o->*row.get)(&record), row.key ? row.key : "record");
    TouchFields(record, row.fields);
    RowRc(o, (o->*row.get)(nullptr), row.key ? row.key : "record");
  }
  template <class T, class S, class... F>
  void operator()(T* o, const hostkit::RecordList<T, S, F...>& row) {
    const uint32_t n = (o->*row.count)();
    for (uint32_t i = 0; i <= n && i < Bound(row.limit); ++i) {
      S record{};
      RowRc(o, (o->*row.get)(i, &record), row.key);
      TouchFields(record, row.fields);
      RowRc(o, (o->*row.get)(i, nullptr), row.key);
    }
    S record{};
    if (row.farEnd) RowRc(o, (o->*row.get)(UINT32_MAX, &record), row.key);
  }
  // Letter rows: every axis letter and letters that name no axis.
  template <class T, class... R>
  void operator()(T* o, const hostkit::Letters<T, R...>& row) {
    for (int32_t letter : kLetters) std::apply([&](const auto&... r) { (LetterRow(o, letter, r), ...); }, row.rows);
  }
  // Indexed: every index of a data type, and some that are none.
  template <class T, class I, class V>
  void operator()(T* o, const hostkit::Indexed<T, I, V>& row) {
    V value;
    if constexpr (std::is_signed_v<I>) {
      for (I index = -1; index <= 10; ++index) RowRc(o, (o->*row.get)(index, &value), row.key);
      RowRc(o, (o->*row.get)(0, nullptr), row.key);
    } else {
      for (I index = 0; index <= 10; ++index) RowRc(o, (o->*row.get)(index, &value), row.key);
      RowRc(o, (o->*row.get)(UINT32_MAX, &value), row.key);
    }
  }
  // The object is another row's.
  template <class T, class C>
  void operator()(T*, const hostkit::Embedded<T, C>&) {}
  template <class T>
  void operator()(T* o, const hostkit::KeywordSequence<T>& row) {
    for (uint32_t i = 0; i < Bound(row.limit); ++i) {
      int32_t code = 0;
      const char* text = nullptr;
      RowRc(o, (o->*row.get)(i, &code, &text), row.key);
      RowRc(o, (o->*row.get)(i, nullptr, nullptr), row.key);
      Touch(text);
      if (!text) break;
    }
  }
  template <class T, class M>
  void operator()(T* o, const hostkit::CommunicationMode<T, M>& row) {
    M mode;
    RowRc(o, (o->*row.get)(&mode), row.key);
    RowRc(o, (o->*row.get)(nullptr), row.key);
  }

 private:
  template <class T, class S, class... F>
  void LetterRow(T* o, int32_t letter, const hostkit::LetterRecord<T, S, F...>& row) {
    S record{};
    RowRc(o, (o->*row.get)(letter, &record), row.key);
    TouchFields(record, row.fields);
    RowRc(o, (o->*row.get)(letter, nullptr), row.key);
  }
  template <class T, class S, class V>
  void LetterRow(T* o, int32_t letter, const hostkit::LetterValue<T, S, V>& row) {
    S record;
    RowRc(o, (o->*row.get)(letter, &record), row.key);
    RowRc(o, (o->*row.get)(letter, nullptr), row.key);
  }
  template <class S, class... F>
  void TouchFields(const S& record, const std::tuple<F...>& fields) {
    std::apply([&](const auto&... field) { (TouchField(record, field), ...); }, fields);
  }
  // Visits a criterion object as C when it names that interface.
  template <class B, class C, class M>
  bool VisitCriterion(B* object, const char* name, const hostkit::Criterion<C, M>&, uint32_t depth) {
    if (!name || std::strcmp(name, NameOf(static_cast<C*>(nullptr))) != 0) return false;
    Visit(static_cast<C*>(object), depth, false);
    return true;
  }
  template <class S>
  void TouchField(const S& record, const hostkit::RecordText<S>& field) {
    Touch(record.*field.member);
  }
  template <class S, class Field>
  void TouchField(const S&, const Field&) {}

 private:
  Limits limits_;
  bool keep_;
  IfcA2L_ECU* module_ = nullptr;
  std::vector<const char*> instances_;
  std::vector<std::string> extraInstances_;
  std::vector<std::string> problems_;
  std::vector<IfcA2L_Base*> kept_;
  std::vector<std::string> kinds_;
  std::vector<uint64_t> created_;  // per kind
  uint64_t objects_ = 0;
  uint64_t touched_ = 0;
  uint32_t rowDepth_ = 0;  // depth of the catalogued object being walked
};

}  // namespace walk
