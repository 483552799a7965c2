// varnel check FILE: loads the file and checks that every reference of its
// modules resolves and that no name is defined twice. Each finding is one
// line "file:line: message" (or "file: message" when the position is not
// known); the exit status is 0 only when there is none.
#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <map>
#include <optional>
#include <set>
#include <string_view>
#include <tuple>
#include <unordered_map>

#include <hostkit/kinds.h>

#include "commands.h"
#include "locator.h"
#include "name_map.h"

namespace varnel_cli {

namespace {

struct Finding {
  std::string file;
  uint64_t line = 0;
  std::string kind;    // "parse", "load", "reference", "duplicate"
  std::string object;  // "MEASUREMENT nMot", or ""
  std::string message;
  // Positions are asked of the locator while checking and known after its
  // one pass: where the finding is, and an other place the message names.
  std::optional<SourceLocator::Request> at;
  std::optional<SourceLocator::Request> related;
  std::string relatedText;  // " (first at " before the related place and ")"
};

std::vector<IfcA2LNode*> Items(IfcA2LNode* block) {
  std::vector<IfcA2LNode*> items;
  for (uint32_t i = 0; block; ++i) {
    IfcA2LNode* item = block->GetItem(i);
    if (!item) break;
    items.push_back(item);
  }
  return items;
}

const char* Text(IfcA2LNode* node) { return node ? node->GetText() : nullptr; }

bool IsName(IfcA2LNode* node) { return node && node->GetKind() != e_LBlock && node->GetKind() != e_LBlob; }

// The kinds whose names the checker collects (hostkit/kinds.h), the
// measurement-like ones first: a kind's bit is its place here, and a name
// that is there as another kind than the one asked for is named as the first
// kind that has it.
constexpr size_t kNamedCount = [] {
  size_t count = 0;
  for (const hostkit::Kind& kind : hostkit::kKinds) count += kind.names != hostkit::Names::kNone;
  return count;
}();
constexpr std::array<const hostkit::Kind*, kNamedCount> kNamed = [] {
  std::array<const hostkit::Kind*, kNamedCount> named{};
  size_t n = 0;
  for (const hostkit::Kind& kind : hostkit::kKinds)
    if (kind.names == hostkit::Names::kMeasurementLike) named[n++] = &kind;
  for (const hostkit::Kind& kind : hostkit::kKinds)
    if (kind.names != hostkit::Names::kNone && kind.names != hostkit::Names::kMeasurementLike) named[n++] = &kind;
  return named;
}();
static_assert(kNamedCount <= 32, "one bit per kind");

// (A keyword of a kind without names stops the build.)
consteval uint32_t BitOf(std::string_view keyword) {
  for (uint32_t bit = 0; bit < kNamedCount; ++bit)
    if (keyword == kNamed[bit]->keyword) return bit;
  std::abort();
}

// The bits of the kinds the checks ask for.
enum KindBit : uint32_t {
  kMeasurement = BitOf("MEASUREMENT"), kCharacteristic = BitOf("CHARACTERISTIC"), kAxisPts = BitOf("AXIS_PTS"),
  kBlob = BitOf("BLOB"), kInstance = BitOf("INSTANCE"), kCompuMethod = BitOf("COMPU_METHOD"),
  kCompuTab = BitOf("COMPU_TAB"), kCompuVtab = BitOf("COMPU_VTAB"), kCompuVtabRange = BitOf("COMPU_VTAB_RANGE"),
  kRecordLayout = BitOf("RECORD_LAYOUT"), kUnit = BitOf("UNIT"), kGroup = BitOf("GROUP"),
  kFunction = BitOf("FUNCTION"), kMemorySegment = BitOf("MEMORY_SEGMENT")
};

// A kind whose names the checker knows: its bit and the names it shares.
struct NamedKind {
  uint32_t bit;
  hostkit::Names names;
};
const NamedKind* KindOf(std::string_view keyword) {
  static const std::unordered_map<std::string_view, NamedKind> kinds = [] {
    std::unordered_map<std::string_view, NamedKind> map;
    for (uint32_t bit = 0; bit < kNamedCount; ++bit)
      map.emplace(kNamed[bit]->keyword, NamedKind{bit, kNamed[bit]->names});
    return map;
  }();
  auto it = kinds.find(keyword);
  return it == kinds.end() ? nullptr : &it->second;
}

// Keyword and name to a value; the texts are those of the library's tree,
// which outlives every map of them.
using TextPair = std::pair<std::string_view, std::string_view>;
struct TextPairHash {
  size_t operator()(const TextPair& key) const {
    const std::hash<std::string_view> hash;
    return hash(key.first) * 31 + hash(key.second);
  }
};
template <class T>
using TextPairs = std::unordered_map<TextPair, T, TextPairHash>;

class ModuleChecker {
 public:
  ModuleChecker(IfcA2L_ECU* ecu, IfcA2LNode* module, const std::string& moduleName, const std::string& file,
                SourceLocator* locator, std::vector<Finding>& findings)
      : ecu_(ecu), module_(module), moduleName_(moduleName), file_(file), locator_(locator), findings_(findings) {}

  void Run() {
    CollectNames();
    for (uint32_t i = 0; i < children_.size(); ++i) {
      IfcA2LNode* child = children_[i];
      if (child->GetKind() != e_LBlock) continue;
      current_ = Object{child->GetText(), NameOf(child), occurrence_[i]};
      const std::string_view keyword = current_.keyword;
      if (keyword == "MEASUREMENT") Measurement(child);
      else if (keyword == "CHARACTERISTIC") Characteristic(child);
      else if (keyword == "AXIS_PTS") AxisPts(child);
      else if (keyword == "COMPU_METHOD") CompuMethod(child);
      else if (keyword == "UNIT") Optional(child, "REF_UNIT", "unit", &ModuleChecker::IsUnit);
      else if (keyword == "GROUP") Group(child);
      else if (keyword == "FUNCTION") Function(child);
      else if (keyword == "VARIANT_CODING") VariantCoding(child);
      else if (keyword == "MOD_PAR") ModPar(child);
    }
  }

  uint32_t objects() const { return objects_; }
  uint32_t references() const { return references_; }

 private:
  // The object being checked: keyword, name and occurrence of its block.
  struct Object {
    std::string_view keyword;
    std::string_view name;
    uint32_t occurrence = 0;
    std::string Text() const { return std::string(keyword) + " " + std::string(name); }
  };
  static std::string_view NameOf(IfcA2LNode* block) {
    const char* name = Text(block->GetItem(0));
    return name ? name : "";
  }
  // An object inside a block of the module (VARIANT_CODING, MOD_PAR).
  Object Current(IfcA2LNode* block) {
    Object object{block->GetText(), NameOf(block), 0};
    object.occurrence = innerOccurrences_[{object.keyword, object.name}]++;
    return object;
  }

  void Report(SourceLocator::Request at, const std::string& kind, const std::string& object,
              const std::string& message, std::optional<SourceLocator::Request> related = {},
              const char* relatedText = "") {
    Finding finding;
    finding.file = file_;
    finding.kind = kind;
    finding.object = object;
    finding.message = object.empty() ? message : object + ": " + message;
    finding.at = at;
    finding.related = related;
    finding.relatedText = relatedText;
    findings_.push_back(std::move(finding));
  }

  SourceLocator::Request Locate(const Object& object, const char* token = nullptr) const {
    return token ? locator_->WantToken(moduleName_, object.keyword, object.name, object.occurrence, token)
                 : locator_->WantBlock(moduleName_, object.keyword, object.name, object.occurrence);
  }

  // --- existence of referenced objects -----------------------------------

  template <class T>
  static bool Exists(T* object) {
    Ref<T> owned(object);
    return static_cast<bool>(owned);
  }
  // "Inst.member" or "Inst[2].member": the base name before the first '.'
  // or '[' names an instance (or an object of the kind itself).
  bool Component(const std::string& name, bool (ModuleChecker::*base)(const std::string&)) {
    const size_t cut = name.find_first_of(".[");
    if (cut == std::string::npos || cut == 0) return false;
    const std::string head = name.substr(0, cut);
    return Has(kInstance, head) || (this->*base)(head);
  }
  bool Has(uint32_t kind, std::string_view name) const {
    const NameKinds* entry = names_.find(name);
    return entry && (entry->kinds >> kind & 1) != 0;
  }
  // A block of the module of that kind and name is what the module finds
  // first; only other names are asked of it.
  template <class T>
  bool Found(uint32_t kind, const std::string& name, T* (IfcA2L_ECU::*get)(const char*)) {
    return Has(kind, name) || Exists((ecu_->*get)(name.c_str()));
  }
  bool IsMeasurement(const std::string& name) {
    return IsMeasurementBase(name) || Has(kInstance, name) || Component(name, &ModuleChecker::IsMeasurementBase);
  }
  bool IsMeasurementBase(const std::string& name) { return Found(kMeasurement, name, &IfcA2L_ECU::GetMeasurement); }
  bool IsCharacteristic(const std::string& name) {
    return Found(kCharacteristic, name, &IfcA2L_ECU::GetCharacteristic);
  }
  bool IsCalibrationObject(const std::string& name) {
    return IsCharacteristicOrAxis(name) || Has(kInstance, name) || Has(kBlob, name) ||
           Component(name, &ModuleChecker::IsCharacteristicOrAxis);
  }
  bool IsCharacteristicOrAxis(const std::string& name) { return IsCharacteristic(name) || IsAxisPts(name); }
  bool IsAxisPts(const std::string& name) { return Found(kAxisPts, name, &IfcA2L_ECU::GetAxisPts); }
  bool IsCompuMethod(const std::string& name) { return Found(kCompuMethod, name, &IfcA2L_ECU::GetCompuMethod); }
  bool IsRecordLayout(const std::string& name) {
    return Found(kRecordLayout, name, &IfcA2L_ECU::GetRecordLayout);
  }
  bool IsGroup(const std::string& name) { return Found(kGroup, name, &IfcA2L_ECU::GetGroup); }
  bool IsFunction(const std::string& name) { return Found(kFunction, name, &IfcA2L_ECU::GetFunction); }
  bool IsUnit(const std::string& name) { return Has(kUnit, name); }
  bool IsMemorySegment(const std::string& name) { return Has(kMemorySegment, name); }
  bool IsCriterion(const std::string& name) { return criteria_.count(name) != 0; }
  bool IsConversionTable(const std::string& name) {
    return Found(kCompuTab, name, &IfcA2L_ECU::GetCompuTab) || Found(kCompuVtab, name, &IfcA2L_ECU::GetCompuVtab) ||
           Found(kCompuVtabRange, name, &IfcA2L_ECU::GetCompuVtabRange);
  }

  using Test = bool (ModuleChecker::*)(const std::string&);

  // One reference: the name as written must resolve.
  void Reference(const char* name, const char* role, Test test) {
    if (!name || !*name) return;
    ++references_;
    if ((this->*test)(name)) return;
    std::string message = std::string(role) + " " + name + " does not exist";
    // Often the name is there, but as another kind of object of the module.
    for (uint32_t bit = 0; bit < kNamedCount; ++bit) {
      if (kNamed[bit]->listed == hostkit::Listed::kModule && Has(bit, name)) {
        message += std::string(" (there is a ") + kNamed[bit]->keyword + " of that name)";
        break;
      }
    }
    Report(Locate(current_, name), "reference", current_.Text(), message);
  }
  void ReferenceItem(IfcA2LNode* block, uint32_t index, const char* role, Test test, const char* none = nullptr) {
    IfcA2LNode* item = block ? block->GetItem(index) : nullptr;
    if (!IsName(item)) return;
    const char* text = item->GetText();
    if (none && std::strcmp(text, none) == 0) return;
    Reference(text, role, test);
  }
  // The value of an optional keyword in the block.
  void Optional(IfcA2LNode* block, const char* keyword, const char* role, Test test) {
    IfcA2LNode* value = block->GetKeywordItem(keyword, 0, 1);
    if (IsName(value)) Reference(value->GetText(), role, test);
  }
  // Every name in the sub-blocks of that keyword, from item `first` on.
  void Members(IfcA2LNode* block, const char* keyword, const char* role, Test test, uint32_t first = 0) {
    const uint32_t count = block->CountBlocks(keyword);
    for (uint32_t b = 0; b < count; ++b) {
      std::vector<IfcA2LNode*> items = Items(block->FindBlock(keyword, b));
      for (size_t i = first; i < items.size(); ++i)
        if (IsName(items[i])) Reference(items[i]->GetText(), role, test);
    }
  }

  // --- the objects ---------------------------------------------------------

  void Measurement(IfcA2LNode* block) {
    ++objects_;
    ReferenceItem(block, 3, "conversion method", &ModuleChecker::IsCompuMethod, "NO_COMPU_METHOD");
    Members(block, "VIRTUAL", "measurement", &ModuleChecker::IsMeasurement);
    Members(block, "FUNCTION_LIST", "function", &ModuleChecker::IsFunction);
    Optional(block, "REF_MEMORY_SEGMENT", "memory segment", &ModuleChecker::IsMemorySegment);
  }

  void Characteristic(IfcA2LNode* block) {
    ++objects_;
    ReferenceItem(block, 4, "record layout", &ModuleChecker::IsRecordLayout);
    ReferenceItem(block, 6, "conversion method", &ModuleChecker::IsCompuMethod, "NO_COMPU_METHOD");
    const uint32_t axes = block->CountBlocks("AXIS_DESCR");
    for (uint32_t i = 0; i < axes; ++i) {
      IfcA2LNode* axis = block->FindBlock("AXIS_DESCR", i);
      ReferenceItem(axis, 1, "input quantity", &ModuleChecker::IsMeasurement, "NO_INPUT_QUANTITY");
      ReferenceItem(axis, 2, "conversion method", &ModuleChecker::IsCompuMethod, "NO_COMPU_METHOD");
      Optional(axis, "AXIS_PTS_REF", "axis points", &ModuleChecker::IsAxisPts);
      Optional(axis, "CURVE_AXIS_REF", "curve axis", &ModuleChecker::IsCharacteristic);
    }
    Optional(block, "COMPARISON_QUANTITY", "comparison quantity", &ModuleChecker::IsMeasurement);
    Members(block, "VIRTUAL_CHARACTERISTIC", "characteristic", &ModuleChecker::IsCharacteristicOrAxis, 1);
    Members(block, "DEPENDENT_CHARACTERISTIC", "characteristic", &ModuleChecker::IsCharacteristicOrAxis, 1);
    Members(block, "MAP_LIST", "characteristic", &ModuleChecker::IsCharacteristic);
    Members(block, "FUNCTION_LIST", "function", &ModuleChecker::IsFunction);
    Optional(block, "REF_MEMORY_SEGMENT", "memory segment", &ModuleChecker::IsMemorySegment);
  }

  void AxisPts(IfcA2LNode* block) {
    ++objects_;
    ReferenceItem(block, 3, "input quantity", &ModuleChecker::IsMeasurement, "NO_INPUT_QUANTITY");
    ReferenceItem(block, 4, "record layout", &ModuleChecker::IsRecordLayout);
    ReferenceItem(block, 6, "conversion method", &ModuleChecker::IsCompuMethod, "NO_COMPU_METHOD");
    Members(block, "FUNCTION_LIST", "function", &ModuleChecker::IsFunction);
    Optional(block, "REF_MEMORY_SEGMENT", "memory segment", &ModuleChecker::IsMemorySegment);
  }

  void CompuMethod(IfcA2LNode* block) {
    ++objects_;
    Optional(block, "COMPU_TAB_REF", "conversion table", &ModuleChecker::IsConversionTable);
    Optional(block, "STATUS_STRING_REF", "conversion table", &ModuleChecker::IsConversionTable);
    Optional(block, "REF_UNIT", "unit", &ModuleChecker::IsUnit);
  }

  void Group(IfcA2LNode* block) {
    ++objects_;
    Members(block, "REF_CHARACTERISTIC", "characteristic", &ModuleChecker::IsCalibrationObject);
    Members(block, "REF_MEASUREMENT", "measurement", &ModuleChecker::IsMeasurement);
    Members(block, "SUB_GROUP", "group", &ModuleChecker::IsGroup);
    Members(block, "FUNCTION_LIST", "function", &ModuleChecker::IsFunction);
  }

  void Function(IfcA2LNode* block) {
    ++objects_;
    Members(block, "DEF_CHARACTERISTIC", "characteristic", &ModuleChecker::IsCalibrationObject);
    Members(block, "REF_CHARACTERISTIC", "characteristic", &ModuleChecker::IsCalibrationObject);
    Members(block, "IN_MEASUREMENT", "measurement", &ModuleChecker::IsMeasurement);
    Members(block, "LOC_MEASUREMENT", "measurement", &ModuleChecker::IsMeasurement);
    Members(block, "OUT_MEASUREMENT", "measurement", &ModuleChecker::IsMeasurement);
    Members(block, "SUB_FUNCTION", "function", &ModuleChecker::IsFunction);
  }

  void VariantCoding(IfcA2LNode* coding) {
    // Criteria first: VAR_CHARACTERISTIC and VAR_FORBIDDEN_COMB name them.
    std::map<std::string, std::set<std::string>> values;
    for (IfcA2LNode* child : Items(coding)) {
      if (child->GetKind() != e_LBlock || std::strcmp(child->GetText(), "VAR_CRITERION") != 0) continue;
      std::vector<IfcA2LNode*> items = Items(child);
      if (items.empty() || !IsName(items[0])) continue;
      std::set<std::string>& names = values[items[0]->GetText()];
      for (size_t i = 2; i < items.size() && items[i]->GetKind() == e_LIdentifier; ++i) {
        const char* text = items[i]->GetText();
        if (!std::strcmp(text, "VAR_MEASUREMENT") || !std::strcmp(text, "VAR_SELECTION_CHARACTERISTIC")) break;
        names.insert(text);
      }
    }
    for (const auto& [name, unused] : values) criteria_.insert(name);
    for (IfcA2LNode* child : Items(coding)) {
      if (child->GetKind() != e_LBlock) continue;
      current_ = Current(child);
      const std::string keyword = child->GetText();
      if (keyword == "VAR_CRITERION") {
        ++objects_;
        Optional(child, "VAR_MEASUREMENT", "criterion variable", &ModuleChecker::IsMeasurement);
        Optional(child, "VAR_SELECTION_CHARACTERISTIC", "criterion variable", &ModuleChecker::IsCharacteristic);
      } else if (keyword == "VAR_CHARACTERISTIC") {
        ++objects_;
        ReferenceItem(child, 0, "variant-coded object", &ModuleChecker::IsCharacteristicOrAxis);
        std::vector<IfcA2LNode*> items = Items(child);
        for (size_t i = 1; i < items.size() && items[i]->GetKind() == e_LIdentifier; ++i)
          Reference(items[i]->GetText(), "criterion", &ModuleChecker::IsCriterion);
      } else if (keyword == "VAR_FORBIDDEN_COMB") {
        ++objects_;
        std::vector<IfcA2LNode*> items = Items(child);
        for (size_t i = 0; i + 1 < items.size(); i += 2) {
          const char* criterion = items[i]->GetText();
          const char* value = items[i + 1]->GetText();
          ++references_;
          auto it = values.find(criterion);
          if (it == values.end()) {
            Report(Locate(current_, criterion), "reference", "VAR_FORBIDDEN_COMB",
                   std::string("criterion ") + criterion + " does not exist");
          } else if (!it->second.count(value)) {
            Report(Locate(current_, value), "reference", "VAR_FORBIDDEN_COMB",
                   std::string("criterion ") + criterion + " has no value " + value);
          }
        }
      }
    }
  }

  void ModPar(IfcA2LNode* modPar) {
    for (IfcA2LNode* child : Items(modPar)) {
      if (child->GetKind() != e_LBlock || std::strcmp(child->GetText(), "MEMORY_SEGMENT") != 0) continue;
      current_ = Current(child);
      if (current_.occurrence == 0) continue;
      Report(Locate(current_), "duplicate", current_.Text(), "name defined more than once",
             Locate(Object{"MEMORY_SEGMENT", current_.name, 0}), " (first at ");
    }
  }

  // Names of every kind, and the duplicates among them, in one pass.
  void CollectNames() {
    children_ = Items(module_);
    occurrence_.assign(children_.size(), 0);
    names_.reserve(children_.size());
    for (uint32_t i = 0; i < children_.size(); ++i) {
      IfcA2LNode* child = children_[i];
      if (child->GetKind() != e_LBlock || !Text(child->GetItem(0))) continue;
      Object object{child->GetText(), NameOf(child), 0};
      const NamedKind* kind = KindOf(object.keyword);
      if (!kind) {
        occurrence_[i] = Current(child).occurrence;
        if (object.keyword != "MOD_PAR") continue;
        for (IfcA2LNode* sub : Items(child))
          if (sub->GetKind() == e_LBlock && std::strcmp(sub->GetText(), "MEMORY_SEGMENT") == 0 && Text(sub->GetItem(0)))
            names_[NameOf(sub)].kinds |= 1u << kMemorySegment;
        continue;
      }
      NameKinds& entry = names_[object.name];
      const uint32_t bit = 1u << kind->bit;
      if (entry.kinds & bit) {
        object.occurrence = occurrence_[i] = ++duplicates_[{object.keyword, object.name}];
        Report(Locate(object), "duplicate", object.Text(), "name defined more than once",
               Locate(Object{object.keyword, object.name, 0}), " (first at ");
        continue;
      }
      entry.kinds |= bit;
      if (kind->names == hostkit::Names::kOwn) continue;
      // The kind of the shared names that used the name first, when another.
      uint8_t& first = entry.first[static_cast<size_t>(kind->names)];
      if (first == kNone) {
        first = static_cast<uint8_t>(kind->bit);
        continue;
      }
      const std::string_view used = kNamed[first]->keyword;
      Report(Locate(object), "duplicate", object.Text(),
             "name is also used by " + std::string(used) + " " + std::string(object.name),
             Locate(Object{used, object.name, 0}), " (at ");
    }
  }

  IfcA2L_ECU* ecu_;
  IfcA2LNode* module_;
  std::string moduleName_;
  std::string file_;
  SourceLocator* locator_;
  std::vector<Finding>& findings_;
  static constexpr uint8_t kNone = 0xFF;
  struct NameKinds {
    uint32_t kinds = 0;  // one bit per NamedKind::bit
    // Per kind of shared names (hostkit::Names): the kind that used the name first.
    uint8_t first[4] = {kNone, kNone, kNone, kNone};
  };
  std::vector<IfcA2LNode*> children_;  // of the module
  std::vector<uint32_t> occurrence_;   // per child: blocks of its kind and name before it
  NameMap<NameKinds> names_;
  TextPairs<uint32_t> duplicates_;     // blocks of a kind and name after the first
  TextPairs<uint32_t> innerOccurrences_;
  std::set<std::string> criteria_;
  Object current_;
  uint32_t objects_ = 0;
  uint32_t references_ = 0;
};

std::string Plural(size_t n, const char* word) { return std::to_string(n) + " " + word + (n == 1 ? "" : "s"); }

int Output(const CommonOptions& options, const std::vector<Finding>& findings, const std::vector<std::string>& modules,
           uint32_t objects, uint32_t references, int32_t loadResult, int exitCode) {
  if (options.json) {
    Json document = Json::object();
    document["file"] = Utf8(options.file);
    document["result"] = loadResult;
    document["clean"] = findings.empty();
    Json names = Json::array();
    for (const auto& module : modules) names.push_back(Utf8(module));
    document["modules"] = names;
    document["objects_checked"] = objects;
    document["references_checked"] = references;
    Json list = Json::array();
    for (const auto& f : findings)
      list.push_back(Json{{"file", Utf8(f.file)},
                          {"line", f.line ? Json(f.line) : Json()},
                          {"kind", f.kind},
                          {"object", f.object.empty() ? Json() : Json(Utf8(f.object))},
                          {"message", Utf8(f.message)}});
    document["findings"] = list;
    Emit(document, true, std::cout);
  } else {
    for (const auto& f : findings) std::cout << Where(f.file, f.line) << ": " << f.message << '\n';
    if (exitCode != kExitLoad) {
      if (findings.empty())
        std::cout << options.file << ": no findings (" << Plural(modules.size(), "module") << ", "
                  << Plural(objects, "object") << ", " << Plural(references, "reference") << " checked)\n";
      else
        std::cout << options.file << ": " << Plural(findings.size(), "finding") << '\n';
    }
  }
  return exitCode;
}

// The positions the findings asked for, from one pass over the text.
void Locate(SourceLocator& locator, const Input& input, std::vector<Finding>& findings) {
  const bool any = std::any_of(findings.begin(), findings.end(), [](const Finding& f) { return f.at.has_value(); });
  if (!any || !locator.Scan(input)) return;
  for (Finding& f : findings) {
    const SourceLocation at = f.at ? locator.Located(*f.at) : SourceLocation();
    if (at.file) {
      f.file = *at.file;
      f.line = at.line;
    }
    const SourceLocation related = f.related ? locator.Located(*f.related) : SourceLocation();
    if (related.file) f.message += f.relatedText + Where(*related.file, related.line) + ")";
  }
}

int RunCheck(CommonOptions& options) {
  std::vector<Finding> findings;
  Session session;
  if (!session.Load(options)) {
    const int32_t result = session.loadResult;
    Finding finding;
    finding.file = session.error.file;
    finding.line = session.error.line;
    finding.kind = result == A2L_E_PARSE ? "parse" : "load";
    finding.message = session.error.message;
    // A parse error is the finding of the check; a file that cannot be read
    // or holds no module is an error of the command.
    if (result != A2L_E_PARSE) std::cerr << "varnel: " << session.error.Text() << '\n';
    if (result == A2L_E_PARSE || options.json) findings.push_back(finding);
    return Output(options, findings, {}, 0, 0, result, kExitLoad);
  }

  std::vector<std::string> modules = session.ModuleNames();
  if (!options.module.empty()) {
    if (std::find(modules.begin(), modules.end(), options.module) == modules.end()) {
      ReportError(options, options.file + ": no MODULE named " + options.module);
      return kExitFindings;
    }
    modules = {options.module};
  }
  SourceLocator locator;
  uint32_t objects = 0, references = 0;
  for (const auto& name : modules) {
    Ref<IfcA2L_ECU> ecu(session.db->OpenModule(name.c_str()));
    IfcA2LNode* module = session.ModuleNode(name);
    if (!ecu || !module) continue;
    ModuleChecker checker(ecu.get(), module, name, options.file, &locator, findings);
    checker.Run();
    objects += checker.objects();
    references += checker.references();
  }
  Locate(locator, session.input, findings);
  // In file order: the named file first, then included files, each by line.
  std::stable_sort(findings.begin(), findings.end(), [&](const Finding& a, const Finding& b) {
    const auto key = [&](const Finding& f) { return std::make_tuple(f.file != options.file, f.file, f.line); };
    return key(a) < key(b);
  });
  return Output(options, findings, modules, objects, references, session.loadResult,
                findings.empty() ? kExitOk : kExitFindings);
}

}  // namespace

void AddCheckCommand(CLI::App& app, Runner& run) {
  auto options = std::make_shared<CommonOptions>();
  CLI::App* command = app.add_subcommand("check", "Check references and names: file:line: message");
  command->add_option("FILE", options->file, "A2L file")->required()->type_name("");
  AddCommonOptions(*command, *options,
                   "Loads FILE; a syntax error is reported at its file and line (exit status 3).\n"
                   "Then checks in every module that the conversion methods, record layouts, input\n"
                   "quantities, AXIS_PTS_REF, CURVE_AXIS_REF, COMPU_TAB_REF, units, group and\n"
                   "function members and variant-coding criteria named exist, and that no name is\n"
                   "defined twice (measurements, characteristics, axis points, blobs and instances\n"
                   "share one name space, as do the conversion tables). One line per finding;\n"
                   "exit status 0 only when there is none.");
  command->callback([options, &run] { run = [options] { return RunCheck(*options); }; });
}

}  // namespace varnel_cli
