// varnel check FILE: loads the file and checks its modules: that every
// reference resolves, that no name is defined twice, and the rules of
// check_rules.h (structure, limits, hierarchy, memory). Each finding has a
// category (check_categories.h) and its severity; the references to one
// missing name are one finding with all their places. Written as lines
// "file:line: severity: [category] message", as one JSON document, or as a
// SARIF 2.1.0 log; the exit status is 1 when a finding at or above the
// --fail-on severity remains after --ignore and --only.
#include <algorithm>
#include <array>
#include <cctype>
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

#include "a2l_numbers.h"
#include "check_categories.h"
#include "check_rules.h"
#include "commands.h"
#include "locator.h"
#include "name_map.h"

namespace varnel_cli {

namespace {

// A further place of a finding's cause: another object that refers to the
// same missing name.
struct Place {
  std::string file;
  uint64_t line = 0;
  std::string object;  // "MEASUREMENT nMot"
  std::string objectKind, objectName;
};

struct Finding {
  std::string file;
  uint64_t line = 0;
  const CheckCategory* category = nullptr;  // null: the file could not be loaded
  std::string object;                       // "MEASUREMENT nMot", or ""
  std::string objectKind, objectName;       // its keyword and name apart
  std::string cause;                        // the message without the object
  std::string message;                      // "OBJECT: cause", as written
  // Positions are asked of the locator while checking and known after its
  // one pass: where the finding is, and an other place the message names.
  std::optional<SourceLocator::Request> at;
  std::optional<SourceLocator::Request> related;
  std::string relatedText;  // " (first at " before the related place and ")"
  std::vector<Place> places;  // the further places of a grouped finding, in file order

  Severity severity() const { return category ? category->severity : Severity::kError; }
  const char* categoryId() const { return category ? category->id : "load"; }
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

class ModuleChecker final : public RuleSink {
 public:
  ModuleChecker(IfcA2L_ECU* ecu, IfcA2LNode* module, const std::string& moduleName, const std::string& file,
                SourceLocator* locator, std::vector<Finding>& findings)
      : ecu_(ecu), module_(module), moduleName_(moduleName), file_(file), locator_(locator), findings_(findings) {}

  void Run() {
    CollectNames();
    CollectEvents();
    ModuleRules rules(ecu_, module_, this);
    for (uint32_t i = 0; i < children_.size(); ++i) {
      IfcA2LNode* child = children_[i];
      if (child->GetKind() != e_LBlock) continue;
      current_ = Object{child->GetText(), NameOf(child), occurrence_[i]};
      rules.Check(child, CheckedObject{current_.keyword, current_.name, current_.occurrence});
      const std::string_view keyword = current_.keyword;
      if (keyword == "MEASUREMENT" || keyword == "CHARACTERISTIC" || keyword == "AXIS_PTS") EventReferences(child);
      if (keyword == "IF_DATA") DaqListEvents(child);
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
    rules.Finish();
  }

  // A finding of the rules of check_rules.h.
  void Report(const char* category, const CheckedObject& object, const char* token,
              const std::string& message) override {
    const Object at{object.keyword, object.name, object.occurrence};
    Add(Locate(at, token), category, at, message);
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

  void Add(SourceLocator::Request at, const char* category, const Object& object, const std::string& message,
           std::optional<SourceLocator::Request> related = {}, const char* relatedText = "") {
    Add(at, category, object.Text(), std::string(object.keyword), std::string(object.name), message, related,
           relatedText);
  }
  void Add(SourceLocator::Request at, const char* category, const std::string& object, const std::string& kind,
           const std::string& name, const std::string& message, std::optional<SourceLocator::Request> related = {},
           const char* relatedText = "") {
    Finding finding;
    finding.file = file_;
    finding.category = FindCheckCategory(category);
    finding.object = object;
    finding.objectKind = kind;
    finding.objectName = name;
    finding.cause = message;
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
    Add(Locate(current_, name), "reference", current_, message);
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
            Add(Locate(current_, criterion), "reference", "VAR_FORBIDDEN_COMB", "VAR_FORBIDDEN_COMB", "",
                   std::string("criterion ") + criterion + " does not exist");
          } else if (!it->second.count(value)) {
            Add(Locate(current_, value), "reference", "VAR_FORBIDDEN_COMB", "VAR_FORBIDDEN_COMB", "",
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
      Add(Locate(current_), "duplicate", current_, "name defined more than once",
             Locate(Object{"MEMORY_SEGMENT", current_.name, 0}), " (first at ");
    }
  }

  // --- XCP event channels -------------------------------------------------

  static bool IsXcp(IfcA2LNode* ifData) {
    const char* kind = Text(ifData->GetItem(0));
    return kind && (std::strcmp(kind, "XCP") == 0 || std::strcmp(kind, "XCPplus") == 0);
  }
  static std::optional<uint64_t> Number(IfcA2LNode* item) {
    if (!item || item->GetKind() == e_LBlock) return std::nullopt;
    return Unsigned(item->GetText());
  }
  // Calls f for every block of that keyword at any depth below block.
  template <class F>
  static void ForEachBlock(IfcA2LNode* block, const char* keyword, F&& f, int depth = 0) {
    if (depth > 8) return;  // IF_DATA of real files is shallow
    for (IfcA2LNode* child : Items(block)) {
      if (child->GetKind() != e_LBlock) continue;
      if (std::strcmp(child->GetText(), keyword) == 0)
        f(child);
      else
        ForEachBlock(child, keyword, f, depth + 1);
    }
  }
  // The channel numbers of the EVENT blocks of the module's IF_DATA XCP and
  // XCPplus (name, short name, channel number, ...).
  void CollectEvents() {
    for (IfcA2LNode* child : children_) {
      if (child->GetKind() != e_LBlock || std::strcmp(child->GetText(), "IF_DATA") != 0 || !IsXcp(child)) continue;
      ForEachBlock(child, "EVENT", [this](IfcA2LNode* event) {
        if (std::optional<uint64_t> channel = Number(event->GetItem(2))) events_.insert(*channel);
      });
    }
  }
  void EventReference(IfcA2LNode* number) {
    std::optional<uint64_t> channel = Number(number);
    if (!channel) return;
    ++references_;
    if (events_.count(*channel)) return;
    Add(Locate(current_, number->GetText()), "reference", current_,
           std::string("XCP event ") + number->GetText() + " does not exist");
  }
  // The events an object's IF_DATA XCP lists for its measurement (DAQ_EVENT:
  // FIXED_EVENT_LIST, AVAILABLE_EVENT_LIST, DEFAULT_EVENT_LIST: EVENT n ...).
  void EventReferences(IfcA2LNode* block) {
    if (events_.empty()) return;  // the module declares no event: nothing to refer to
    const uint32_t count = block->CountBlocks("IF_DATA");
    for (uint32_t b = 0; b < count; ++b) {
      IfcA2LNode* ifData = block->FindBlock("IF_DATA", b);
      if (!IsXcp(ifData)) continue;
      ForEachBlock(ifData, "DAQ_EVENT", [this](IfcA2LNode* daqEvent) {
        const auto list = [this](IfcA2LNode* owner) {
          std::vector<IfcA2LNode*> items = Items(owner);
          for (size_t i = 0; i + 1 < items.size(); ++i)
            if (items[i]->GetKind() == e_LIdentifier && std::strcmp(items[i]->GetText(), "EVENT") == 0)
              EventReference(items[i + 1]);
        };
        list(daqEvent);  // FIXED_EVENT_LIST EVENT n ... written inline
        for (IfcA2LNode* child : Items(daqEvent))
          if (child->GetKind() == e_LBlock) list(child);
      });
    }
  }
  // DAQ_LIST blocks of the module's IF_DATA XCP: EVENT_FIXED n.
  void DaqListEvents(IfcA2LNode* ifData) {
    if (events_.empty() || !IsXcp(ifData)) return;
    ForEachBlock(ifData, "DAQ_LIST", [this](IfcA2LNode* daqList) {
      if (IfcA2LNode* fixed = daqList->GetKeywordItem("EVENT_FIXED", 0, 1)) EventReference(fixed);
    });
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
        Add(Locate(object), "duplicate", object, "name defined more than once",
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
      Add(Locate(object), "duplicate", object,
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
  std::set<uint64_t> events_;  // XCP event channel numbers of the module
  Object current_;
  uint32_t objects_ = 0;
  uint32_t references_ = 0;
};

std::string Plural(size_t n, const char* word) { return std::to_string(n) + " " + word + (n == 1 ? "" : "s"); }

struct CheckOptions {
  CommonOptions common;
  std::vector<std::string> ignore, only;  // category identifiers
  std::string failOn = "error";
  std::string format = "text";  // text, json, sarif (--json: json)
};

Severity SeverityOf(const std::string& name) {
  return name == "note" ? Severity::kNote : name == "warning" ? Severity::kWarning : Severity::kError;
}

// "1 error, 2 warnings", or "" for none.
std::string Tally(const std::vector<Finding>& findings) {
  size_t count[3] = {};
  for (const Finding& f : findings) ++count[static_cast<int>(f.severity())];
  std::string text;
  const std::pair<Severity, const char*> words[] = {
      {Severity::kError, "error"}, {Severity::kWarning, "warning"}, {Severity::kNote, "note"}};
  for (const auto& [severity, word] : words) {
    const size_t n = count[static_cast<int>(severity)];
    if (n) text += (text.empty() ? "" : ", ") + Plural(n, word);
  }
  return text;
}

// The places text output shows of a grouped finding; JSON and SARIF list all.
constexpr size_t kPlacesShown = 3;

void WriteText(const CheckOptions& options, const std::vector<Finding>& findings, size_t hidden,
               const std::vector<std::string>& modules, uint32_t objects, uint32_t references, int exitCode) {
  for (const Finding& f : findings) {
    std::cout << Where(f.file, f.line) << ": " << SeverityName(f.severity()) << ": [" << f.categoryId() << "] "
              << f.message;
    if (!f.places.empty()) std::cout << " (" << Plural(f.places.size() + 1, "place") << ")";
    std::cout << '\n';
    for (size_t i = 0; i < f.places.size() && i < kPlacesShown; ++i)
      std::cout << Where(f.places[i].file, f.places[i].line) << ": note: also " << f.places[i].object << '\n';
    if (f.places.size() > kPlacesShown)
      std::cout << f.file << ": note: and " << Plural(f.places.size() - kPlacesShown, "more place")
                << " (--json lists them all)\n";
  }
  if (exitCode == kExitLoad) return;
  const std::string& file = options.common.file;
  const std::string ignored = hidden ? ", " + std::to_string(hidden) + " left out by --ignore or --only" : "";
  if (findings.empty())
    std::cout << file << ": no findings (" << Plural(modules.size(), "module") << ", " << Plural(objects, "object")
              << ", " << Plural(references, "reference") << " checked" << ignored << ")\n";
  else
    std::cout << file << ": " << Plural(findings.size(), "finding") << " (" << Tally(findings) << ignored << ")\n";
}

Json PlaceJson(const std::string& file, uint64_t line, const std::string& kind, const std::string& name) {
  return Json{{"file", Utf8(file)},
              {"line", line ? Json(line) : Json()},
              {"object_kind", kind.empty() ? Json() : Json(kind)},
              {"object_name", name.empty() ? Json() : Json(Utf8(name))}};
}

void WriteJson(const CheckOptions& options, const std::vector<Finding>& findings, size_t hidden,
               const std::vector<std::string>& modules, uint32_t objects, uint32_t references, int32_t loadResult,
               int exitCode) {
  Json document = Json::object();
  document["file"] = Utf8(options.common.file);
  document["result"] = loadResult;
  document["clean"] = findings.empty();
  document["failed"] = exitCode != kExitOk;
  document["fail_on"] = options.failOn;
  document["left_out"] = hidden;
  Json names = Json::array();
  for (const auto& module : modules) names.push_back(Utf8(module));
  document["modules"] = names;
  document["objects_checked"] = objects;
  document["references_checked"] = references;
  Json list = Json::array();
  for (const Finding& f : findings) {
    Json finding = PlaceJson(f.file, f.line, f.objectKind, f.objectName);
    finding["kind"] = f.categoryId();  // the category, under the name of earlier versions
    finding["category"] = f.categoryId();
    finding["severity"] = SeverityName(f.severity());
    finding["object"] = f.object.empty() ? Json() : Json(Utf8(f.object));
    finding["message"] = Utf8(f.message);
    Json places = Json::array();
    places.push_back(PlaceJson(f.file, f.line, f.objectKind, f.objectName));
    for (const Place& p : f.places) places.push_back(PlaceJson(p.file, p.line, p.objectKind, p.objectName));
    finding["places"] = places;
    list.push_back(finding);
  }
  document["findings"] = list;
  Emit(document, true, std::cout);
}

// A file name as a URI reference: bytes other than unreserved ones and '/'
// percent-encoded.
std::string UriOf(const std::string& file) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string uri;
  for (unsigned char c : Utf8(file)) {
    if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~' || c == '/') {
      uri += static_cast<char>(c);
    } else {
      uri += '%';
      uri += kHex[c >> 4];
      uri += kHex[c & 15];
    }
  }
  return uri;
}

// A SARIF 2.1.0 log with one run: every category is a rule, every finding a
// result at its first place, with the further places as related locations.
Json SarifLocation(const std::string& file, uint64_t line, const std::string& message, int id = -1) {
  Json physical = Json{{"artifactLocation", Json{{"uri", UriOf(file)}}}};
  if (line) physical["region"] = Json{{"startLine", line}};
  Json location = Json{{"physicalLocation", physical}};
  if (id >= 0) location["id"] = id;
  if (!message.empty()) location["message"] = Json{{"text", Utf8(message)}};
  return location;
}

void WriteSarif(const std::vector<Finding>& findings) {
  Json rules = Json::array();
  for (const CheckCategory& c : kCheckCategories)
    rules.push_back(Json{{"id", c.id},
                         {"shortDescription", Json{{"text", c.about}}},
                         {"defaultConfiguration", Json{{"level", SeverityName(c.severity)}}}});
  Json results = Json::array();
  for (const Finding& f : findings) {
    Json result = Json{{"ruleId", f.categoryId()},
                       {"level", SeverityName(f.severity())},
                       {"message", Json{{"text", Utf8(f.message)}}},
                       {"locations", Json::array({SarifLocation(f.file, f.line, "")})}};
    if (f.category) result["ruleIndex"] = static_cast<int>(f.category - kCheckCategories);
    if (!f.places.empty()) {
      Json related = Json::array();
      for (size_t i = 0; i < f.places.size(); ++i)
        related.push_back(SarifLocation(f.places[i].file, f.places[i].line, "also " + f.places[i].object,
                                        static_cast<int>(i + 1)));
      result["relatedLocations"] = related;
    }
    results.push_back(result);
  }
  Json driver = Json{{"name", "varnel"}, {"version", VARNEL_VERSION}, {"rules", rules}};
  Json log = Json{{"$schema", "https://json.schemastore.org/sarif-2.1.0.json"},
                  {"version", "2.1.0"},
                  {"runs", Json::array({Json{{"tool", Json{{"driver", driver}}}, {"results", results}}})}};
  Emit(log, true, std::cout);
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

// The references to one missing name, in file order, become one finding at
// the first of them with the others as its further places.
void GroupByCause(std::vector<Finding>& findings) {
  std::vector<Finding> grouped;
  grouped.reserve(findings.size());  // never reallocated: the keys below view its causes
  std::unordered_map<std::string_view, size_t> first;  // cause of a reference finding -> its place in grouped
  for (Finding& f : findings) {
    const bool reference = f.category && std::strcmp(f.category->id, "reference") == 0;
    if (reference) {
      if (auto it = first.find(f.cause); it != first.end()) {
        grouped[it->second].places.push_back(Place{f.file, f.line, f.object, f.objectKind, f.objectName});
        continue;
      }
    }
    grouped.push_back(std::move(f));
    if (reference) first.emplace(grouped.back().cause, grouped.size() - 1);
  }
  findings = std::move(grouped);
}

int RunCheck(CheckOptions& check) {
  CommonOptions& options = check.common;
  if (options.json) check.format = "json";
  std::vector<Finding> findings;
  Session session;
  auto emit = [&](const std::vector<Finding>& shown, size_t hidden, const std::vector<std::string>& modules,
                  uint32_t objects, uint32_t references, int exitCode) {
    if (check.format == "json")
      WriteJson(check, shown, hidden, modules, objects, references, session.loadResult, exitCode);
    else if (check.format == "sarif")
      WriteSarif(shown);
    else
      WriteText(check, shown, hidden, modules, objects, references, exitCode);
    return exitCode;
  };
  if (!session.Load(options)) {
    const int32_t result = session.loadResult;
    Finding finding;
    finding.file = session.error.file;
    finding.line = session.error.line;
    finding.category = result == A2L_E_PARSE ? FindCheckCategory("parse") : nullptr;
    finding.message = finding.cause = session.error.message;
    // A parse error is the finding of the check; a file that cannot be read
    // or holds no module is an error of the command.
    if (result != A2L_E_PARSE) std::cerr << "varnel: " << session.error.Text() << '\n';
    if (result == A2L_E_PARSE || check.format != "text") findings.push_back(finding);
    return emit(findings, 0, {}, 0, 0, kExitLoad);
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
  // What --ignore and --only leave out is not looked for in the text.
  const auto wanted = [&](const Finding& f) {
    const std::string id = f.categoryId();
    if (std::find(check.ignore.begin(), check.ignore.end(), id) != check.ignore.end()) return false;
    return check.only.empty() || std::find(check.only.begin(), check.only.end(), id) != check.only.end();
  };
  const size_t all = findings.size();
  findings.erase(std::remove_if(findings.begin(), findings.end(), [&](const Finding& f) { return !wanted(f); }),
                 findings.end());
  const size_t hidden = all - findings.size();
  Locate(locator, session.input, findings);
  // In file order: the named file first, then included files, each by line.
  std::stable_sort(findings.begin(), findings.end(), [&](const Finding& a, const Finding& b) {
    const auto key = [&](const Finding& f) { return std::make_tuple(f.file != options.file, f.file, f.line); };
    return key(a) < key(b);
  });
  GroupByCause(findings);
  const Severity failOn = SeverityOf(check.failOn);
  const bool failed = std::any_of(findings.begin(), findings.end(),
                                  [&](const Finding& f) { return f.severity() >= failOn; });
  return emit(findings, hidden, modules, objects, references, failed ? kExitFindings : kExitOk);
}

}  // namespace

void AddCheckCommand(CLI::App& app, Runner& run) {
  auto options = std::make_shared<CheckOptions>();
  CLI::App* command = app.add_subcommand("check", "Check references, names, structure, limits and hierarchy");
  command->add_option("FILE", options->common.file, "A2L file")->required()->type_name("");
  // The identifiers, wrapped as the help text around them.
  std::string ids;
  size_t column = std::strlen("places. Categories: ");
  for (const CheckCategory& c : kCheckCategories) {
    const std::string next = std::string(c.id) + (&c + 1 == std::end(kCheckCategories) ? "." : ",");
    if (column + 1 + next.size() > 80) {
      ids += "\n";
      column = 0;
    } else if (!ids.empty()) {
      ids += " ";
      ++column;
    }
    ids += next;
    column += next.size();
  }
  auto category = [](const std::string& id) {
    return FindCheckCategory(id) ? std::string() : "unknown category " + id + " (see varnel check --help)";
  };
  command->add_option("--ignore", options->ignore, "Leave out a category (repeatable)")
      ->check(category)
      ->type_name("CATEGORY");
  command->add_option("--only", options->only, "Report only these categories (repeatable)")
      ->check(category)
      ->type_name("CATEGORY");
  command->add_option("--fail-on", options->failOn, "Exit 1 when a finding of this severity or above remains")
      ->check(CLI::IsMember({"error", "warning", "note"}))
      ->type_name("SEVERITY");
  command->add_option("--format", options->format, "text (default), json (as --json) or sarif (SARIF 2.1.0)")
      ->check(CLI::IsMember({"text", "json", "sarif"}))
      ->type_name("FORMAT");
  static const std::string details =
      "Loads FILE; a syntax error is reported at its file and line (exit status 3).\n"
      "Then checks every module. Each finding has a category and a severity (error,\n"
      "warning, note), and is written \"file:line: severity: [category] message\", in\n"
      "file order; the references to one missing name are one finding with all its\n"
      "places. Categories: " + ids + "\n"
      "Exit status 1 when a finding at or above --fail-on (default error) remains\n"
      "after --ignore and --only, else 0.";
  AddCommonOptions(*command, options->common, details.c_str());
  command->callback([options, &run] { run = [options] { return RunCheck(*options); }; });
}

}  // namespace varnel_cli
