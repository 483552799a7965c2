// varnel._varnel: the library's objects for Python, made from the accessor
// catalogue. The package (python/varnel/__init__.py) puts its Pythonic face
// on them: load errors, views by kind, enumerations, frozen records.
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <uchardet.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string_view>
#include <unordered_map>
#include <mutex>
#include <string>
#include <vector>

#include <hostkit/block_shapes.h>
#include <hostkit/kind_names.h>
#include <hostkit/kinds.h>

#include "enum_types.h"
#include "handles.h"
#include "rows.h"

namespace varnel_python {

namespace {

// Made once when the module loads; never destroyed (the interpreter may be
// gone by then).
std::vector<py::object>& EnumClasses() {
  static auto* classes = new std::vector<py::object>();
  return *classes;
}
py::object& Freezer() {
  static auto* freezer = new py::object();
  return *freezer;
}

// Records and lists of a property, frozen by the package (records named
// after the property).
py::object Frozen(py::object value, const char* key) {
  if ((PyDict_Check(value.ptr()) || PyList_Check(value.ptr())) && Freezer()) return Freezer()(value, key);
  return value;
}

// "IA2L_COMPU_VTAB_RANGE" -> "CompuVtabRange".
std::string ClassName(const char* interfaceName) {
  std::string name;
  const char* text = std::strncmp(interfaceName, "IA2L_", 5) == 0 ? interfaceName + 5 : interfaceName;
  bool upper = true;
  for (; *text; ++text) {
    if (*text == '_') {
      upper = true;
      continue;
    }
    name += upper ? static_cast<char>(std::toupper(static_cast<unsigned char>(*text)))
                  : static_cast<char>(std::tolower(static_cast<unsigned char>(*text)));
    upper = false;
  }
  return name;
}

// What a class of the catalogue reads: an object of a module, or a part of
// the module's own interface (MOD_COMMON, the CCP station settings).
template <class Part>
struct PartOf {
  ModulePtr module;
  IfcA2LNode* block = nullptr;
};

// The visitor of one holder.
template <class T>
Rows RowsOf(const Object<T>& o, bool objects, py::dict& out) {
  return Rows(o.module, o.block, o.written, o.given.c_str(), objects, out);
}
template <class Part>
Rows RowsOf(const PartOf<Part>& p, bool objects, py::dict& out) {
  return Rows(p.module, p.block, false, nullptr, objects, out);
}
template <class T>
T* TargetOf(const Object<T>& o) {
  return o.object.get();
}
template <class Part>
IfcA2L_ECU* TargetOf(const PartOf<Part>& p) {
  return p.module->ecu.get();
}

template <class T>
const Object<T>* Listed(const Object<T>& o) {
  return o.listedKind.empty() ? nullptr : &o;
}
template <class Part>
const Object<IfcA2L_ECU>* Listed(const PartOf<Part>&) {
  return nullptr;
}

// The document of an object: its rows in catalogue order, behind the kind
// and name a view lists it by.
template <class H, class Catalogue>
py::dict DocumentOf(const H& holder) {
  py::dict out;
  Rows rows = RowsOf(holder, false, out);
  hostkit::WalkRows(TargetOf(holder), Catalogue::kRows, rows);
  const auto* listed = Listed(holder);
  if (!listed) return out;
  py::dict named;
  named["kind"] = listed->listedKind;
  named["name"] = Str(listed->module.get(), listed->listedName.c_str());
  for (const auto& [key, value] : out)
    if (const std::string k = py::cast<std::string>(key); k != "kind" && k != "name") named[key] = value;
  return named;
}

template <class H, class Catalogue>
void Register(py::module_& m, const std::string& name, const char* doc) {
  py::class_<H> cls(m, name.c_str(), doc);
  py::list keys;
  std::apply(
      [&](const auto&... row) {
        (
            [&](const auto& r) {
              std::vector<const char*> rowKeys;
              Keys(r, rowKeys);
              for (const char* key : rowKeys) {
                if (py::hasattr(cls, key)) continue;
                keys.append(key);
                cls.def_property_readonly(key, [r, key](const H& holder) -> py::object {
                  py::dict out;
                  Rows rows = RowsOf(holder, true, out);
                  rows(TargetOf(holder), r);
                  PyObject* value = PyDict_GetItemString(out.ptr(), key);
                  return value ? Frozen(py::reinterpret_borrow<py::object>(value), key) : py::object(py::none());
                });
              }
            }(row),
            ...);
      },
      Catalogue::kRows);
  // The kind and name a view lists an object by, for the objects whose
  // description does not say them.
  if constexpr (requires(const H& h) { h.listedKind; }) {
    for (const char* key : {"kind", "name"}) {
      if (py::hasattr(cls, key)) continue;
      keys.append(key);
      const bool kind = std::strcmp(key, "kind") == 0;
      cls.def_property_readonly(key, [kind](const H& h) -> py::object {
        if (h.listedKind.empty()) return py::none();
        return kind ? py::object(py::str(h.listedKind)) : Str(h.module.get(), h.listedName.c_str());
      });
    }
  }
  cls.attr("_keys") = py::tuple(keys);
  cls.def("to_dict", &DocumentOf<H, Catalogue>,
          "The object as the varnel program's JSON describes it: every property, referenced objects by name, "
          "enumerations by keyword, records as dicts.");
}

template <class T>
void RegisterObject(py::module_& m) {
  Register<Object<T>, hostkit::Catalogue<T>>(m, ClassName(hostkit::Catalogue<T>::kInterface), nullptr);
}

// --- the database, its modules and its tree ---------------------------------

struct Node {
  std::shared_ptr<Database> database;
  IfcA2LNode* node;
};

py::object NodeOf(const std::shared_ptr<Database>& database, IfcA2LNode* node) {
  if (!node) return py::none();
  return py::cast(Node{database, node});
}

struct PyDatabase {
  std::shared_ptr<Database> database;
};

struct PyModule {
  ModulePtr module;
  std::mutex* selection;  // the protocol and transport layer chosen for a view
};


// The names of a kind of the module's own blocks, in file order: each block
// by its name, an array measurement by its elements NAME[i] in the order of
// i, when the names list those; what no block names at the end.
std::vector<std::string> InFileOrder(const ModulePtr& m, const std::string& kind, const std::vector<std::string>& listed) {
  std::unordered_map<std::string_view, size_t> byName;
  std::unordered_map<std::string_view, std::vector<std::pair<uint64_t, size_t>>> elements;
  for (size_t i = 0; i < listed.size(); ++i) {
    const std::string_view name = listed[i];
    byName.emplace(name, i);
    const size_t open = name.find('[');
    if (open != std::string_view::npos && open > 0 && name.back() == ']')
      elements[name.substr(0, open)].emplace_back(std::strtoull(listed[i].c_str() + open + 1, nullptr, 10), i);
  }
  std::vector<char> placed(listed.size(), 0);
  std::vector<std::string> ordered;
  const auto place = [&](size_t i) {
    if (placed[i]) return;
    placed[i] = 1;
    ordered.push_back(listed[i]);
  };
  for (uint32_t i = 0; m->node; ++i) {
    IfcA2LNode* block = m->node->GetItem(i);
    if (!block) break;
    if (block->GetKind() != e_LBlock || kind != block->GetText()) continue;
    IfcA2LNode* named = block->GetItem(0);
    const char* text = named ? named->GetText() : nullptr;
    if (!text) continue;
    if (auto it = byName.find(text); it != byName.end()) place(it->second);
    if (auto it = elements.find(text); it != elements.end()) {
      std::sort(it->second.begin(), it->second.end());
      for (const auto& element : it->second) place(element.second);
    }
  }
  for (size_t i = 0; i < listed.size(); ++i) place(i);
  return ordered;
}

// The names of a kind as "varnel list" lists them.
py::list KindNames(const ModulePtr& m, const std::string& kind) {
  std::vector<std::string> names = hostkit::KindNames(m->ecu.get(), m->node, kind);
  const hostkit::Kind* found = hostkit::FindKind(kind.c_str());
  if (found && found->listed == hostkit::Listed::kModule) names = InFileOrder(m, kind, names);
  py::list listed;
  for (const std::string& name : names) listed.append(Str(m.get(), name.c_str()));
  return listed;
}

// The n-th object of a list whose name is name.
template <class T, class Get>
py::object FindListed(const ModulePtr& m, uint32_t count, Get get, const char* name) {
  for (uint32_t i = 0; i < count; ++i) {
    T* object = get(i);
    if (object && object->GetName() && std::strcmp(object->GetName(), name) == 0) return Wrap(m, object);
    if (object) object->Release();
  }
  return py::none();
}

// An object of a view, told the kind and name the view lists it by.
py::object Listed(py::object object, const std::string& kind, const std::string& name) {
  if (object.is_none()) return object;
  const auto mark = [&](auto* typed) {
    typed->listedKind = kind;
    typed->listedName = name;
  };
  if (py::isinstance<Object<IfcA2L_SOURCE>>(object)) mark(object.cast<Object<IfcA2L_SOURCE>*>());
  else if (py::isinstance<Object<IfcA2L_RASTER>>(object)) mark(object.cast<Object<IfcA2L_RASTER>*>());
  else if (py::isinstance<Object<IfcA2L_XCP_ON_CAN>>(object)) mark(object.cast<Object<IfcA2L_XCP_ON_CAN>*>());
  else if (py::isinstance<Object<IfcA2L_XCP_ON_UDP_IP>>(object)) mark(object.cast<Object<IfcA2L_XCP_ON_UDP_IP>*>());
  else if (py::isinstance<Object<IfcA2L_XCP_ON_TCP_IP>>(object)) mark(object.cast<Object<IfcA2L_XCP_ON_TCP_IP>*>());
  else if (py::isinstance<Object<IfcA2L_XCP_ON_SxI>>(object)) mark(object.cast<Object<IfcA2L_XCP_ON_SxI>*>());
  return object;
}

// A block of the module by kind and name.
IfcA2LNode* BlockOf(const ModulePtr& m, const char* kind, const char* name) { return m->Block(kind, name); }

// The object of a kind and name, its block node for a kind the library has
// no object for, or None.
py::object KindObject(const ModulePtr& m, const std::string& kind, const std::string& given) {
  IfcA2L_ECU* ecu = m->ecu.get();
  const char* n = given.c_str();
  if (kind == "MEASUREMENT") {
    IfcA2L_MEASUREMENT* measurement = ecu->GetMeasurement(n);
    IfcA2LNode* block = measurement ? BlockOf(m, "MEASUREMENT", measurement->GetName()) : nullptr;
    return Wrap(m, measurement, block, true, n);
  }
  if (kind == "CHARACTERISTIC") {
    IfcA2L_CHARACTERISTIC* c = ecu->GetCharacteristic(n);
    return Wrap(m, c, c ? BlockOf(m, "CHARACTERISTIC", c->GetName()) : nullptr, true);
  }
  if (kind == "AXIS_PTS") {
    IfcA2L_AXIS_PTS* a = ecu->GetAxisPts(n);
    return Wrap(m, a, a ? BlockOf(m, "AXIS_PTS", a->GetName()) : nullptr, true);
  }
  if (kind == "COMPU_METHOD") return Wrap(m, ecu->GetCompuMethod(n), BlockOf(m, "COMPU_METHOD", n));
  if (kind == "COMPU_TAB") return Wrap(m, ecu->GetCompuTab(n));
  if (kind == "COMPU_VTAB") return Wrap(m, ecu->GetCompuVtab(n));
  if (kind == "COMPU_VTAB_RANGE") return Wrap(m, ecu->GetCompuVtabRange(n));
  if (kind == "RECORD_LAYOUT") return Wrap(m, ecu->GetRecordLayout(n));
  if (kind == "GROUP") return Wrap(m, ecu->GetGroup(n));
  if (kind == "FUNCTION") return Wrap(m, ecu->GetFunction(n));
  if (kind == "MEMORY_SEGMENT" || kind == "CALIBRATION_METHOD") {
    std::shared_ptr<IfcA2L_MOD_PAR> modPar = Shared(ecu->GetModPar());
    if (!modPar) return py::none();
    if (kind == "CALIBRATION_METHOD") return Wrap(m, modPar->GetCalibrationMethod(n));
    return FindListed<IfcA2L_MEMORY_SEGMENT>(
        m, modPar->GetMemorySegmentCount(), [&](uint32_t i) { return modPar->GetMemorySegment(i); }, n);
  }
  if (kind == "SOURCE")
    return Listed(FindListed<IfcA2L_SOURCE>(m, ecu->GetSourceCount(), [&](uint32_t i) { return ecu->GetSource(i); }, n),
                  kind, given);
  if (kind == "RASTER")
    return Listed(FindListed<IfcA2L_RASTER>(m, ecu->GetRasterCount(), [&](uint32_t i) { return ecu->GetRaster(i); }, n),
                  kind, given);
  if (kind.compare(0, 7, "XCP_ON_") == 0) {
    ecu->SetTransportLayerInstance(n);
    py::object layer = py::none();
    if (kind == "XCP_ON_CAN") layer = Listed(Wrap(m, ecu->GetXcpOnCan()), kind, given);
    if (kind == "XCP_ON_UDP_IP") layer = Listed(Wrap(m, ecu->GetXcpOnUdpIp()), kind, given);
    if (kind == "XCP_ON_TCP_IP") layer = Listed(Wrap(m, ecu->GetXcpOnTcpIp()), kind, given);
    if (kind == "XCP_ON_SxI") layer = Listed(Wrap(m, ecu->GetXcpOnSxI()), kind, given);
    ecu->SetTransportLayerInstance("");
    return layer;
  }
  return NodeOf(m->database, BlockOf(m, kind.c_str(), n));
}

// The XCP objects of the module with that protocol and transport layer
// instance selected.
py::dict XcpObjects(const PyModule& pm, const std::string& protocol, const std::string& instance) {
  std::lock_guard<std::mutex> lock(*pm.selection);
  const ModulePtr& m = pm.module;
  IfcA2L_ECU* ecu = m->ecu.get();
  ecu->SetProtocol(protocol.c_str());
  ecu->SetTransportLayerInstance(instance.c_str());
  py::dict objects;
  objects["protocol_layer"] = Wrap(m, ecu->GetProtocolLayer());
  objects["daq"] = Wrap(m, ecu->GetDaq());
  objects["pag"] = Wrap(m, ecu->GetPag());
  objects["pgm"] = Wrap(m, ecu->GetPgm());
  objects["xcp_on_can"] = Wrap(m, ecu->GetXcpOnCan());
  objects["xcp_on_udp_ip"] = Wrap(m, ecu->GetXcpOnUdpIp());
  objects["xcp_on_tcp_ip"] = Wrap(m, ecu->GetXcpOnTcpIp());
  objects["xcp_on_sxi"] = Wrap(m, ecu->GetXcpOnSxI());
  py::list segments;
  if (std::shared_ptr<IfcA2L_MOD_PAR> modPar = Shared(ecu->GetModPar()); modPar) {
    for (uint32_t i = 0; i < modPar->GetMemorySegmentCount(); ++i) {
      std::shared_ptr<IfcA2L_MEMORY_SEGMENT> memory = Shared(modPar->GetMemorySegment(i));
      IfcA2L_SEGMENT* segment = memory ? memory->GetSegment() : nullptr;
      if (segment) segments.append(py::make_tuple(Str(m.get(), memory->GetName()), Wrap(m, segment)));
    }
  }
  objects["segments"] = segments;
  ecu->SetProtocol("");
  ecu->SetTransportLayerInstance("");
  return objects;
}

py::list ListOf(const ModulePtr& m, uint32_t count, auto get) {
  py::list list;
  for (uint32_t i = 0; i < count; ++i) list.append(Wrap(m, get(i)));
  return list;
}

// The defined pages of the CCP description, as the program writes them.
py::list DefinedPages(const ModulePtr& m) {
  py::list pages;
  IfcA2L_ECU* ecu = m->ecu.get();
  for (uint32_t i = 0; i < ecu->GetDefinedPagesCount(); ++i) {
    DefinedPageInfo page{};
    ecu->GetDefinedPage(i, &page);
    const uint32_t bits = page.presentItems;
    py::dict d;
    d["page"] = (bits & A2L_DEFINED_PAGE_NUMBER) ? py::cast(page.pageNumber) : py::object(py::none());
    d["name"] = (bits & A2L_DEFINED_PAGE_NAME) ? Str(m.get(), page.name) : py::object(py::none());
    d["address_extension"] = (bits & A2L_DEFINED_PAGE_ADDRESS_EXTENSION) ? py::cast(page.addressExtension) : py::object(py::none());
    d["address"] = (bits & A2L_DEFINED_PAGE_ADDRESS) ? py::cast(page.address) : py::object(py::none());
    d["length"] = (bits & A2L_DEFINED_PAGE_LENGTH) ? py::cast(page.length) : py::object(py::none());
    static const char* const kAttributes[] = {"RAM",  "ROM", "FLASH", "EEPROM", "RAM_INIT_BY_ECU", "RAM_INIT_BY_TOOL",
                                              "AUTO_FLASH_BACK", "FLASH_BACK", "DEFAULT"};
    py::list memory;
    for (uint32_t bit = 0; bit < 9; ++bit)
      if (page.memoryAttributes & (1u << bit)) memory.append(kAttributes[bit]);
    d["memory"] = memory;
    pages.append(d);
  }
  return pages;
}

int32_t Load(PyDatabase& out, py::object path, py::object text, const std::string& config, bool moduleRequired,
             const std::string& encoding) {
  auto database = std::make_shared<Database>();
  database->encoding = encoding;
  IfcA2L_Database* db = A2LQueryDatabase();
  if (!db) return A2L_E_SOURCE;
  database->db = Shared(db);
  IfcA2L_DBCfg* cfg = db->GetConfig();
  std::string file;
  if (!text.is_none()) {
    database->text = text.cast<std::string>();
    if (database->text.size() > UINT32_MAX) return A2L_E_SOURCE;
    cfg->SetMemoryBuffer(database->text.data(), static_cast<uint32_t>(database->text.size()));
  } else {
    file = path.cast<std::string>();
    database->path = file;
    cfg->SetFileName(file.c_str());
  }
  cfg->SetReaderConfigFile(config.c_str());
  cfg->SetModuleRequired(moduleRequired ? 1 : 0);
  int32_t result;
  {
    py::gil_scoped_release released;
    result = db->Load();
  }
  if (result == A2L_OK) out.database = std::move(database);
  return result;
}

}  // namespace

py::object EnumClass(int index) { return EnumClasses().at(static_cast<size_t>(index)); }

std::string DetectEncoding(const Database& database) {
  std::string read;
  std::string_view text = database.text;
  if (text.empty() && !database.path.empty()) {
    std::ifstream in(database.path, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    read = all.str();
    text = read;
  }
  // The lines with bytes above 0x7F, up to a megabyte of them: ASCII lines
  // tell nothing.
  uchardet_t detector = uchardet_new();
  size_t sampled = 0;
  for (size_t at = 0; at < text.size() && sampled < (size_t(1) << 20);) {
    const size_t high = std::find_if(text.begin() + at, text.end(), [](char c) { return (c & 0x80) != 0; }) - text.begin();
    if (high >= text.size()) break;
    const size_t newline = text.rfind('\n', high);
    const size_t start = newline == std::string_view::npos ? 0 : newline + 1;
    size_t end = text.find('\n', high);
    end = end == std::string_view::npos ? text.size() : end + 1;
    uchardet_handle_data(detector, text.data() + start, end - start);
    sampled += end - start;
    at = end;
  }
  uchardet_data_end(detector);
  const char* guess = uchardet_get_charset(detector);
  std::string name = guess ? guess : "";
  uchardet_delete(detector);
  if (name.empty() || name == "ASCII") return "latin-1";
  // A name Python's codecs know, else latin-1.
  PyObject* codec = PyCodec_Encoder(name.c_str());
  if (!codec) {
    PyErr_Clear();
    return "latin-1";
  }
  Py_DECREF(codec);
  return name;
}

}  // namespace varnel_python

PYBIND11_MODULE(_varnel, m) {
  using namespace varnel_python;
  m.doc() = "The library's objects, made from its accessor catalogue (used by the varnel package).";

  // The enumeration types, as IntEnum classes whose member names are the
  // keywords.
  py::object intEnum = py::module_::import("enum").attr("IntEnum");
  for (const EnumType& type : kEnumTypes) {
    py::list members;
    for (int32_t value = 0; value < 256; ++value) {
      const char* keyword = type.toKeyword(value);
      if (keyword && std::strcmp(keyword, "Unknown") != 0) members.append(py::make_tuple(keyword, value));
    }
    py::object cls = intEnum(type.python, members, py::arg("module") = "varnel");
    m.attr(type.python) = cls;
    EnumClasses().push_back(cls);
  }
  m.def("enum_from_keyword", [](const std::string& type, const std::string& keyword) -> py::object {
    for (size_t i = 0; i < std::size(kEnumTypes); ++i) {
      if (type != kEnumTypes[i].python) continue;
      const int32_t value = kEnumTypes[i].fromKeyword(keyword.c_str());
      return value < 0 ? py::object(py::none()) : EnumClasses()[i](value);
    }
    throw py::value_error("no enumeration type " + type);
  });
  m.def("_set_freezer", [](py::object freezer) { Freezer() = std::move(freezer); });

  // Every interface of the catalogue, and the two parts of the module's own.
#define VARNEL_PYTHON_OBJECT(T) RegisterObject<T>(m);
  VARNEL_PYTHON_OBJECT(IfcA2L_CAN_FD)
  VARNEL_PYTHON_OBJECT(IfcA2L_DAQ_LIST_CAN_ID)
  VARNEL_PYTHON_OBJECT(IfcA2L_XCP_ON_CAN)
  VARNEL_PYTHON_OBJECT(IfcA2L_XCP_ON_UDP_IP)
  VARNEL_PYTHON_OBJECT(IfcA2L_XCP_ON_TCP_IP)
  VARNEL_PYTHON_OBJECT(IfcA2L_XCP_ON_SxI)
  VARNEL_PYTHON_OBJECT(IfcA2L_RASTER)
  VARNEL_PYTHON_OBJECT(IfcA2L_SOURCE)
  VARNEL_PYTHON_OBJECT(IfcA2L_MEASUREMENT)
  VARNEL_PYTHON_OBJECT(IfcA2L_AXIS_DESCR)
  VARNEL_PYTHON_OBJECT(IfcA2L_CHARACTERISTIC)
  VARNEL_PYTHON_OBJECT(IfcA2L_AXIS_PTS)
  VARNEL_PYTHON_OBJECT(IfcA2L_VAR_CRITERION_OBJECT_LIST)
  VARNEL_PYTHON_OBJECT(IfcA2L_RECORD_LAYOUT)
  VARNEL_PYTHON_OBJECT(IfcA2L_COMPU_TAB)
  VARNEL_PYTHON_OBJECT(IfcA2L_COMPU_VTAB)
  VARNEL_PYTHON_OBJECT(IfcA2L_COMPU_VTAB_RANGE)
  VARNEL_PYTHON_OBJECT(IfcA2L_COMPU_METHOD)
  VARNEL_PYTHON_OBJECT(IfcA2L_GROUP)
  VARNEL_PYTHON_OBJECT(IfcA2L_FUNCTION)
  VARNEL_PYTHON_OBJECT(IfcA2L_MEMORY_SEGMENT)
  VARNEL_PYTHON_OBJECT(IfcA2L_MEMORY_LAYOUT)
  VARNEL_PYTHON_OBJECT(IfcA2L_CALIBRATION_METHOD)
  VARNEL_PYTHON_OBJECT(IfcA2L_MOD_PAR)
  VARNEL_PYTHON_OBJECT(IfcA2L_PROTOCOL_LAYER)
  VARNEL_PYTHON_OBJECT(IfcA2L_TIMESTAMP_SUPPORTED)
  VARNEL_PYTHON_OBJECT(IfcA2L_EVENT)
  VARNEL_PYTHON_OBJECT(IfcA2L_ODT)
  VARNEL_PYTHON_OBJECT(IfcA2L_DAQ_LIST)
  VARNEL_PYTHON_OBJECT(IfcA2L_DAQ)
  VARNEL_PYTHON_OBJECT(IfcA2L_PAG)
  VARNEL_PYTHON_OBJECT(IfcA2L_SECTOR)
  VARNEL_PYTHON_OBJECT(IfcA2L_PGM)
  VARNEL_PYTHON_OBJECT(IfcA2L_PAGE)
  VARNEL_PYTHON_OBJECT(IfcA2L_ADDRESS_MAPPING)
  VARNEL_PYTHON_OBJECT(IfcA2L_SEGMENT)
#undef VARNEL_PYTHON_OBJECT
  Register<PartOf<hostkit::ModCommon>, hostkit::Catalogue<hostkit::ModCommon>>(m, "ModCommon", "MOD_COMMON of a module.");
  Register<PartOf<hostkit::CcpStation>, hostkit::Catalogue<hostkit::CcpStation>>(
      m, "CcpStation", "The CCP station settings of a module (IF_DATA ASAP1B_CCP).");

  py::class_<Node>(m, "Node", "A node of the tree: a token, a block or a blob.")
      .def_property_readonly("text", [](const Node& n) { return Str(n.database.get(), n.node->GetText()); })
      .def_property_readonly("kind_code", [](const Node& n) { return n.node->GetKind(); })
      .def_property_readonly("parent", [](const Node& n) { return NodeOf(n.database, n.node->GetParent()); })
      .def("item", [](const Node& n, uint32_t i) { return NodeOf(n.database, n.node->GetItem(i)); })
      .def("count",
           [](const Node& n) {
             uint32_t count = 0;
             while (n.node->GetItem(count)) ++count;
             return count;
           })
      .def("query", [](const Node& n, const std::string& path) { return NodeOf(n.database, n.node->Query(path.c_str())); })
      .def("find_block",
           [](const Node& n, const std::string& name, uint32_t occurrence) {
             return NodeOf(n.database, n.node->FindBlock(name.c_str(), occurrence));
           })
      .def("find_named_block",
           [](const Node& n, const std::string& name, const std::string& key) {
             return NodeOf(n.database, n.node->FindNamedBlock(name.c_str(), key.c_str()));
           })
      .def("keyword_item",
           [](const Node& n, const std::string& keyword, uint32_t occurrence, uint32_t offset) {
             return NodeOf(n.database, n.node->GetKeywordItem(keyword.c_str(), occurrence, offset));
           })
      .def("same", [](const Node& a, const Node& b) { return a.node == b.node; })
      .def("value",
           [](const Node& n) -> py::object {
             // A number for numbers, else the text.
             if (n.node->GetKind() == e_LData) {
               int32_t i = 0;
               uint32_t u = 0;
               double d = 0;
               if (n.node->GetInt(&i)) return py::int_(i);
               if (n.node->GetUInt(&u)) return py::int_(u);
               if (n.node->GetDouble(&d)) return py::float_(d);
             }
             return Str(n.database.get(), n.node->GetText());
           });

  py::class_<PyModule>(m, "Module")
      .def_property_readonly("name", [](const PyModule& pm) { return Str(pm.module.get(), pm.module->name.c_str()); })
      .def_property_readonly("long_identifier",
                             [](const PyModule& pm) { return Str(pm.module.get(), pm.module->ecu->GetLongIdentifier()); })
      .def_property_readonly("node", [](const PyModule& pm) { return NodeOf(pm.module->database, pm.module->node); })
      .def("names", [](const PyModule& pm, const std::string& kind) { return KindNames(pm.module, kind); })
      .def("get", [](const PyModule& pm, const std::string& kind,
                     const std::string& name) { return KindObject(pm.module, kind, name); })
      .def("mod_par", [](const PyModule& pm) { return Wrap(pm.module, pm.module->ecu->GetModPar()); })
      .def("mod_common",
           [](const PyModule& pm) -> py::object {
             if (!pm.module->node || !pm.module->node->FindBlock("MOD_COMMON", 0)) return py::none();
             return py::cast(PartOf<hostkit::ModCommon>{pm.module, nullptr});
           })
      .def("ccp_station",
           [](const PyModule& pm) -> py::object {
             IfcA2LNode* ccp = pm.module->node ? pm.module->node->FindNamedBlock("IF_DATA", "ASAP1B_CCP") : nullptr;
             if (!ccp) return py::none();
             return py::cast(PartOf<hostkit::CcpStation>{pm.module, ccp->FindBlock("TP_BLOB", 0)});
           })
      .def("sources",
           [](const PyModule& pm) {
             IfcA2L_ECU* ecu = pm.module->ecu.get();
             return ListOf(pm.module, ecu->GetSourceCount(), [&](uint32_t i) { return ecu->GetSource(i); });
           })
      .def("rasters",
           [](const PyModule& pm) {
             IfcA2L_ECU* ecu = pm.module->ecu.get();
             return ListOf(pm.module, ecu->GetRasterCount(), [&](uint32_t i) { return ecu->GetRaster(i); });
           })
      .def("defined_pages", [](const PyModule& pm) { return DefinedPages(pm.module); })
      .def("xcp", &XcpObjects);

  py::class_<PyDatabase>(m, "Database")
      .def("module_names",
           [](const PyDatabase& d) {
             py::list names;
             for (const std::string& name : hostkit::EnumeratedNames(d.database->db->CreateModuleEnumerator()))
               names.append(Str(d.database.get(), name.c_str()));
             return names;
           })
      .def("open_module",
           [](const PyDatabase& d, const std::string& name) -> py::object {
             IfcA2L_ECU* ecu = d.database->db->OpenModule(name.c_str());
             if (!ecu) return py::none();
             auto module = std::make_shared<Module>();
             module->database = d.database;
             module->ecu = Shared(ecu);
             module->name = ecu->GetName() ? ecu->GetName() : name;
             IfcA2LNode* root = d.database->db->GetRootNode();
             IfcA2LNode* project = root ? root->FindBlock("PROJECT", 0) : nullptr;
             module->node = project ? project->FindNamedBlock("MODULE", module->name.c_str()) : nullptr;
             static std::mutex* selections = new std::mutex[64];
             return py::cast(PyModule{module, &selections[std::hash<const void*>()(ecu) % 64]});
           })
      .def_property_readonly("root", [](const PyDatabase& d) { return NodeOf(d.database, d.database->db->GetRootNode()); });

  m.def(
      "load",
      [](py::object path, py::object text, const std::string& config, bool moduleRequired,
         const std::string& encoding) {
        PyDatabase database;
        const int32_t result = Load(database, path, text, config, moduleRequired, encoding);
        return py::make_tuple(result, result == A2L_OK ? py::cast(database) : py::object(py::none()));
      },
      py::arg("path"), py::arg("text"), py::arg("config"), py::arg("module_required"), py::arg("encoding"));

  m.def("reduce", [](const std::string& in, const std::string& out, const std::string& measurements,
                     const std::string& characteristics) {
    py::gil_scoped_release released;
    return A2LFileReducer(in.c_str(), out.c_str(), measurements.c_str(), characteristics.c_str());
  });
  m.def("scramble", [](const std::string& in, const std::string& out) {
    py::gil_scoped_release released;
    return A2LFileScrambler(in.c_str(), out.c_str());
  });

  py::list kinds;
  for (const hostkit::Kind& kind : hostkit::kKinds)
    kinds.append(py::make_tuple(kind.keyword, hostkit::IsListed(kind), kind.transportLayer));
  m.attr("KINDS") = py::tuple(kinds);
  py::dict shapes;
  for (const hostkit::BlockShape& shape : hostkit::BlockShapes()) {
    py::list fields;
    for (const char* field : shape.fields) fields.append(field);
    py::dict options;
    for (const hostkit::Option& option : shape.options) options[option.keyword] = option.values;
    shapes[shape.keyword] = py::make_tuple(py::tuple(fields), options);
  }
  m.attr("BLOCK_SHAPES") = shapes;
  m.attr("A2L_OK") = py::int_(static_cast<int>(A2L_OK));
  m.attr("A2L_E_SOURCE") = py::int_(static_cast<int>(A2L_E_SOURCE));
  m.attr("A2L_E_PARSE") = py::int_(static_cast<int>(A2L_E_PARSE));
  m.attr("A2L_E_NO_MODULE") = py::int_(static_cast<int>(A2L_E_NO_MODULE));
}
