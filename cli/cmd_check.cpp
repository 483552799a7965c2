// varnel check FILE: loads the file and checks its modules: that every
// reference resolves, that no name is defined twice, and the rules of
// check_rules.h (structure, limits, hierarchy, memory). Each finding has a
// category (check_categories.h) and its severity; the references to one
// missing name are one finding with all their places. Written as lines
// "file:line: severity: [category] message", as one JSON document, or as a
// SARIF 2.1.0 log; the exit status is 1 when a finding at or above the
// --fail-on severity remains after --ignore and --only. A large module is
// checked by several threads with the findings one thread would make, and the
// findings are placed from notes of the module's blocks that a pass over the
// text takes beside the load.
#include <algorithm>
#include <array>
#include <bit>
#include <atomic>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string_view>
#include <system_error>
#include <thread>
#include <tuple>
#include <type_traits>
#include <unordered_map>

#include <hostkit/kinds.h>

#include "a2l_numbers.h"
#include "check_categories.h"
#include "check_rules.h"
#include "commands.h"
#include "locator.h"
#include "name_map.h"
#include "parallel.h"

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

// A block of a module, or a token in it, whose place a finding asks for.
// The texts are the library tree's (or literals).
struct Wanted {
  static constexpr uint32_t kNoItem = static_cast<uint32_t>(-1);
  std::string_view module, keyword, name;
  uint32_t occurrence = 0;
  const char* token = nullptr;  // null: the block's name
  // The block as one of the module's blocks (its place among them), when it
  // is one and that is known: a pass that noted every module's blocks then
  // places it without looking for its name.
  uint32_t moduleBlock = kNoItem;

  SourceLocator::Request AskOf(SourceLocator& locator) const {
    return token ? locator.WantToken(module, keyword, name, occurrence, token)
                 : locator.WantBlock(module, keyword, name, occurrence);
  }
};

struct Finding {
  std::string file;
  uint64_t line = 0;
  const CheckCategory* category = nullptr;  // null: the file could not be loaded
  std::string object;                       // "MEASUREMENT nMot", or ""
  std::string objectKind, objectName;       // its keyword and name apart
  std::string cause;                        // the message without the object
  std::string message;                      // "OBJECT: cause", as written
  // Positions are asked of the locator when every module is checked, and
  // known after its one pass: where the finding is, and an other place the
  // message names.
  std::optional<Wanted> at;
  std::optional<Wanted> related;
  std::string relatedText;  // " (first at " before the related place and ")"
  std::vector<Place> places;  // the further places of a grouped finding, in file order
  uint32_t order = 0;  // the place of its module item, which keeps file order across threads

  Severity severity() const { return category ? category->severity : Severity::kError; }
  const char* categoryId() const { return category ? category->id : "load"; }
};

// Reads items by index until GetItem gives null, which marks the end. A null block gives an empty
// list, so the result of a failed FindBlock can be passed in directly.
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

// Accepts whatever is neither a block nor a blob, string literals included, so callers have to
// skip strings that are not names themselves. Null is not a name.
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
  // The factor makes the order of the two texts count, so that swapping keyword and name normally
  // gives another hash.
  size_t operator()(const TextPair& key) const {
    const std::hash<std::string_view> hash;
    return hash(key.first) * 31 + hash(key.second);
  }
};
template <class T>
using TextPairs = std::unordered_map<TextPair, T, TextPairHash>;

// The object being checked: keyword, name and occurrence of its block, and
// the place of the module's item it is in.
struct Object {
  std::string_view keyword;
  std::string_view name;
  uint32_t occurrence = 0;
  uint32_t index = 0;
  bool item = false;  // the module's item at index itself, not a block inside it
  std::string Text() const { return std::string(keyword) + " " + std::string(name); }
};

std::string_view NameOf(IfcA2LNode* block) {
  const char* name = Text(block->GetItem(0));
  return name ? name : "";
}

// Findings of one module, as a module's checkers make them.
class FindingMaker {
 public:
  FindingMaker(const std::string& module, const std::string& file) : module_(module), file_(file) {}

  Wanted Locate(const Object& object, const char* token = nullptr) const {
    // A module's item until CheckModule turns it into a module block.
    return Wanted{module_, object.keyword, object.name, object.occurrence, token,
                  object.item ? object.index : Wanted::kNoItem};
  }
  Finding Make(const Wanted& at, const char* category, const std::string& object, const std::string& kind,
               const std::string& name, const std::string& message, uint32_t order,
               std::optional<Wanted> related = {}, const char* relatedText = "") const {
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
    finding.order = order;
    return finding;
  }
  Finding Make(const Wanted& at, const char* category, const Object& object, const std::string& message,
               std::optional<Wanted> related = {}, const char* relatedText = "") const {
    return Make(at, category, object.Text(), std::string(object.keyword), std::string(object.name), message,
                object.index, related, relatedText);
  }

 private:
  const std::string& module_;
  const std::string& file_;
};

// The module's items and what every check reads of them: the names of every
// kind (with the duplicates among them), each block's occurrence, the
// definitions the rules read, and the XCP event channels. Built by several
// threads (the names in shards by their hash, each shard by one thread, so
// that what comes first of a name is decided in file order whatever the
// number of threads), then read by any number.
class ModuleIndex {
 public:
  static constexpr uint8_t kNotNamed = 0xFE;  // a block of a kind without names
  static constexpr uint8_t kNoName = 0xFF;    // not a block, or one without a name
  struct Block {
    IfcA2LNode* node;
    std::string_view keyword, name;
    uint32_t hash;
    uint32_t keywordHash;  // SourceLocator::KeywordHash of a block's keyword
    uint8_t kind;          // the kind's bit in kNamed, or one of the above
    bool isBlock;
  };

  ModuleIndex(IfcA2LNode* module, const FindingMaker& maker, uint32_t jobs)
      // A power of two of shards: their tables, sized in powers of two, add up
      // to one table's size.
      : maker_(maker), shards_(std::bit_ceil(jobs)), definitions_(std::bit_ceil(jobs)) {
    const uint32_t count = ItemCount(module);
    // Memory only: the threads that read the items make the blocks there, the
    // first to touch their pages.
    blocks_.reset(static_cast<Block*>(::operator new(sizeof(Block) * std::max<uint32_t>(count, 1))));
    count_ = count;
    occurrence_.assign(count, 0);
    const uint32_t runs = RunsOf(count, jobs);
    // Each run of items notes which of its blocks belong to which shard, so
    // that a shard reads its own blocks only.
    runShards_.assign(runs, std::vector<std::vector<uint32_t>>(shards_.size()));
    RunShared(runs, jobs, [&](uint32_t run) {
      Read(module, count * uint64_t(run) / runs, count * uint64_t(run + 1) / runs, runShards_[run]);
    });
    for (uint32_t i = 0; i < count; ++i)
      if (blocks_[i].kind == kNotNamed && blocks_[i].keyword == "MOD_PAR") modPars_.push_back(i);
    RunShared(static_cast<uint32_t>(shards_.size()), jobs, [&](uint32_t shard) { Collect(shard); });
    runShards_.clear();
    CollectEvents();
  }

  // The number of items of a block, found with a few lookups.
  static uint32_t ItemCount(IfcA2LNode* block) {
    uint32_t present = 0, absent = 1;  // GetItem(present - 1) is there, GetItem(absent - 1) is not
    while (block->GetItem(absent - 1)) {
      present = absent;
      if (absent > UINT32_MAX / 2) return present;
      absent *= 2;
    }
    while (absent - present > 1) {
      const uint32_t middle = present + (absent - present) / 2;
      (block->GetItem(middle - 1) ? present : absent) = middle;
    }
    return present;
  }

  // Runs of items to share out among threads: several per thread, so that
  // one run of slow objects does not keep the others waiting.
  static uint32_t RunsOf(uint32_t items, uint32_t jobs) { return jobs == 1 ? 1 : std::min(items, jobs * 8); }

  std::span<const Block> blocks() const { return {blocks_.get(), count_}; }
  uint32_t occurrence(uint32_t index) const { return occurrence_[index]; }
  const RuleDefinitions& definitions() const { return definitions_; }
  bool HasEvent(uint64_t channel) const { return events_.count(channel) != 0; }
  bool AnyEvent() const { return !events_.empty(); }

  bool Has(uint32_t kind, std::string_view name) const {
    const uint32_t hash = NameMap<NameKinds>::Hash(name);
    const NameKinds* entry = ShardFor(hash).names.find(name, hash);
    return entry && (entry->kinds >> kind & 1) != 0;
  }

  // How many blocks of that keyword and name inside the module's blocks came
  // before this one, the module's own blocks of kinds without names counted
  // too. Once the index is built, from one thread.
  uint32_t NextOccurrence(std::string_view keyword, std::string_view name) {
    return ShardFor(NameMap<NameKinds>::Hash(name)).occurrences[{keyword, name}]++;
  }

  // The keywords of the module's blocks, in order, as SourceLocator::KeywordHash
  // gives them: what the locator's notes of the module must show.
  std::vector<uint32_t> BlockKeywords() const {
    std::vector<uint32_t> keywords;
    for (const Block& block : blocks())
      if (block.isBlock) keywords.push_back(block.keywordHash);
    return keywords;
  }

  // The places the findings ask for as places among the module's blocks
  // (where a place is one of its items), a related place found as the first
  // block of its keyword and name.
  void PlaceAmongBlocks(std::vector<Finding>& findings) const {
    std::vector<uint32_t> ordinal(count_, Wanted::kNoItem);
    for (uint32_t i = 0, n = 0; i < count_; ++i)
      if (blocks_[i].isBlock) ordinal[i] = n++;
    TextPairs<uint32_t> first;  // keyword and name of a related place -> its item
    for (const Finding& f : findings)
      if (f.related && f.related->moduleBlock == Wanted::kNoItem && f.related->occurrence == 0)
        first.emplace(TextPair{f.related->keyword, f.related->name}, Wanted::kNoItem);
    if (!first.empty()) {
      for (uint32_t i = 0; i < count_; ++i) {
        if (blocks_[i].kind == kNoName) continue;
        auto it = first.find({blocks_[i].keyword, blocks_[i].name});
        if (it != first.end() && it->second == Wanted::kNoItem) it->second = i;
      }
    }
    for (Finding& f : findings) {
      if (f.at && f.at->moduleBlock != Wanted::kNoItem) f.at->moduleBlock = ordinal[f.at->moduleBlock];
      if (!f.related) continue;
      if (f.related->moduleBlock != Wanted::kNoItem) {
        f.related->moduleBlock = ordinal[f.related->moduleBlock];
      } else if (f.related->occurrence == 0) {
        auto it = first.find({f.related->keyword, f.related->name});
        if (it != first.end() && it->second != Wanted::kNoItem) f.related->moduleBlock = ordinal[it->second];
      }
    }
  }

  // The findings of duplicate names, in file order.
  std::vector<Finding> TakeFindings() {
    std::vector<Finding> findings;
    for (Shard& shard : shards_)
      for (Finding& f : shard.findings) findings.push_back(std::move(f));
    std::stable_sort(findings.begin(), findings.end(),
                     [](const Finding& a, const Finding& b) { return a.order < b.order; });
    return findings;
  }

 private:
  static constexpr uint8_t kNone = 0xFF;
  struct NameKinds {
    uint32_t kinds = 0;  // one bit per NamedKind::bit
    // Per kind of shared names (hostkit::Names): the kind that used the name first.
    uint8_t first[4] = {kNone, kNone, kNone, kNone};
  };
  struct Shard {
    NameMap<NameKinds> names;
    TextPairs<uint32_t> duplicates;   // blocks of a kind and name after the first
    TextPairs<uint32_t> occurrences;  // of the blocks of kinds without names
    std::vector<Finding> findings;
  };
  Shard& ShardFor(uint32_t hash) { return shards_[ShardOf(hash, static_cast<uint32_t>(shards_.size()))]; }
  const Shard& ShardFor(uint32_t hash) const {
    return shards_[ShardOf(hash, static_cast<uint32_t>(shards_.size()))];
  }
  bool InShard(uint32_t hash, uint32_t shard) const {
    return ShardOf(hash, static_cast<uint32_t>(shards_.size())) == shard;
  }

  void Read(IfcA2LNode* module, uint32_t begin, uint32_t end, std::vector<std::vector<uint32_t>>& byShard) {
    for (uint32_t i = begin; i < end; ++i) {
      Block& block = *std::construct_at(&blocks_[i], Block{module->GetItem(i), {}, {}, 0, 0, kNoName, false});
      if (block.node->GetKind() != e_LBlock) continue;
      block.isBlock = true;
      block.keywordHash = SourceLocator::KeywordHash(block.node->GetText());
      if (!Text(block.node->GetItem(0))) continue;
      block.keyword = block.node->GetText();
      block.name = NameOf(block.node);
      block.hash = NameMap<NameKinds>::Hash(block.name);
      const NamedKind* kind = KindOf(block.keyword);
      block.kind = kind ? static_cast<uint8_t>(kind->bit) : kNotNamed;
      byShard[ShardOf(block.hash, static_cast<uint32_t>(shards_.size()))].push_back(i);
    }
  }

  // Names of every kind in the shard, and the duplicates among them, in one
  // pass in file order.
  void Collect(uint32_t shardIndex) {
    Shard& shard = shards_[shardIndex];
    shard.names.reserve(count_ / shards_.size() + 16);
    for (uint32_t i : modPars_) MemorySegmentNames(blocks_[i].node, shardIndex);
    for (const auto& run : runShards_)
      for (uint32_t i : run[shardIndex]) Collect(shard, i);
  }
  void Collect(Shard& shard, uint32_t i) {
    const Block& block = blocks_[i];
    if (block.kind == kNotNamed) {
      occurrence_[i] = shard.occurrences[{block.keyword, block.name}]++;
      return;
    }
    Object object{block.keyword, block.name, 0, i, true};
    NameKinds& entry = shard.names.get(block.name, block.hash);
    const uint32_t bit = 1u << block.kind;
    if (entry.kinds & bit) {
      object.occurrence = occurrence_[i] = ++shard.duplicates[{object.keyword, object.name}];
      shard.findings.push_back(maker_.Make(maker_.Locate(object), "duplicate", object, "name defined more than once",
                                           maker_.Locate(Object{object.keyword, object.name, 0}), " (first at "));
      return;
    }
    entry.kinds |= bit;
    definitions_.Define(block.node, CheckedObject{object.keyword, object.name, 0, i}, block.hash);
    const hostkit::Names names = kNamed[block.kind]->names;
    if (names == hostkit::Names::kOwn) return;
    // The kind of the shared names that used the name first, when another.
    uint8_t& first = entry.first[static_cast<size_t>(names)];
    if (first == kNone) {
      first = block.kind;
      return;
    }
    const std::string_view used = kNamed[first]->keyword;
    shard.findings.push_back(maker_.Make(maker_.Locate(object), "duplicate", object,
                                         "name is also used by " + std::string(used) + " " + std::string(object.name),
                                         maker_.Locate(Object{used, object.name, 0}), " (at "));
  }

  void MemorySegmentNames(IfcA2LNode* modPar, uint32_t shardIndex) {
    for (IfcA2LNode* sub : Items(modPar)) {
      if (sub->GetKind() != e_LBlock || std::strcmp(sub->GetText(), "MEMORY_SEGMENT") != 0 || !Text(sub->GetItem(0)))
        continue;
      const std::string_view name = NameOf(sub);
      const uint32_t hash = NameMap<NameKinds>::Hash(name);
      if (InShard(hash, shardIndex)) shards_[shardIndex].names.get(name, hash).kinds |= 1u << kMemorySegment;
    }
  }

  // The channel numbers of the EVENT blocks of the module's IF_DATA XCP and
  // XCPplus (name, short name, channel number, ...).
  void CollectEvents() {
    for (const Block& block : blocks()) {
      if (block.kind != kNotNamed || block.keyword != "IF_DATA" || !IsXcp(block.node)) continue;
      ForEachBlock(block.node, "EVENT", [this](IfcA2LNode* event) {
        if (std::optional<uint64_t> channel = Number(event->GetItem(2))) events_.insert(*channel);
      });
    }
  }

 public:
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
 private:
  const FindingMaker& maker_;
  struct FreeMemory {
    void operator()(Block* blocks) const { ::operator delete(blocks); }  // (nothing to destroy in a Block)
  };
  static_assert(std::is_trivially_destructible_v<Block>);
  std::unique_ptr<Block[], FreeMemory> blocks_;
  uint32_t count_ = 0;
  std::vector<uint32_t> occurrence_;  // per item: blocks of its kind and name before it
  std::vector<Shard> shards_;
  std::vector<std::vector<std::vector<uint32_t>>> runShards_;  // per run of items, per shard: its named blocks
  std::vector<uint32_t> modPars_;                              // the MOD_PAR blocks
  RuleDefinitions definitions_;
  std::set<uint64_t> events_;  // XCP event channel numbers of the module
};

// The references of a run of the module's blocks, and check_rules.h's rules
// over them; one thread's share. The blocks within MOD_PAR and VARIANT_CODING
// count their occurrences across the module, so those two are checked after
// the runs, by one thread (Deferred).
class ObjectChecker final : public RuleSink {
 public:
  ObjectChecker(ModuleIndex& index, IfcA2L_ECU* ecu, const FindingMaker& maker)
      : index_(index), ecu_(ecu), maker_(maker), rules_(index.definitions(), this) {}

  void Run(uint32_t begin, uint32_t end) {
    const std::span<const ModuleIndex::Block> blocks = index_.blocks();
    for (uint32_t i = begin; i < end; ++i) {
      const ModuleIndex::Block& block = blocks[i];
      IfcA2LNode* child = block.node;
      if (child->GetKind() != e_LBlock) continue;
      current_ = block.kind == ModuleIndex::kNoName ? Object{child->GetText(), NameOf(child), 0, i, true}
                                                    : Object{block.keyword, block.name, index_.occurrence(i), i, true};
      const std::string_view keyword = current_.keyword;
      if (keyword == "IF_DATA") DaqListEvents(child);
      if (keyword == "VARIANT_CODING") deferred_.push_back(i);
      // The kinds whose items the rules or the references read: read once.
      static constexpr std::string_view kRead[] = {"MEASUREMENT", "CHARACTERISTIC", "AXIS_PTS", "COMPU_METHOD",
                                                   "UNIT",        "GROUP",          "FUNCTION", "MOD_PAR"};
      if (std::find(std::begin(kRead), std::end(kRead), keyword) == std::end(kRead)) continue;
      items_.Read(child);
      rules_.Check(items_, CheckedObject{current_.keyword, current_.name, current_.occurrence, i});
      if (keyword == "MEASUREMENT") Measurement(items_);
      else if (keyword == "CHARACTERISTIC") Characteristic(items_);
      else if (keyword == "AXIS_PTS") AxisPts(items_);
      else if (keyword == "COMPU_METHOD") CompuMethod(items_);
      else if (keyword == "UNIT") Optional(items_, "REF_UNIT", "unit", &ObjectChecker::IsUnit);
      else if (keyword == "GROUP") Group(items_);
      else if (keyword == "FUNCTION") Function(items_);
      else if (keyword == "MOD_PAR") deferred_.push_back(i);
    }
  }

  // The MOD_PAR and VARIANT_CODING blocks the runs passed over, in file order.
  void Deferred(const std::vector<uint32_t>& indexes) {
    for (uint32_t i : indexes) {
      IfcA2LNode* child = index_.blocks()[i].node;
      order_ = i;
      if (std::strcmp(child->GetText(), "VARIANT_CODING") == 0) VariantCoding(child);
      else ModPar(child);
    }
  }

  // A finding of the rules of check_rules.h.
  void Report(const char* category, const CheckedObject& object, const char* token,
              const std::string& message) override {
    const Object at{object.keyword, object.name, object.occurrence, object.index, true};
    findings_.push_back(maker_.Make(maker_.Locate(at, token), category, at, message));
  }

  ModuleRules& rules() { return rules_; }
  std::vector<Finding>& findings() { return findings_; }
  const std::vector<uint32_t>& deferred() const { return deferred_; }
  uint32_t objects() const { return objects_; }
  uint32_t references() const { return references_; }

 private:
  // An object inside a block of the module (VARIANT_CODING, MOD_PAR).
  Object Current(IfcA2LNode* block) {
    Object object{block->GetText(), NameOf(block), 0, order_};
    object.occurrence = index_.NextOccurrence(object.keyword, object.name);
    return object;
  }
  void Add(const Wanted& at, const char* category, const Object& object, const std::string& message,
           std::optional<Wanted> related = {}, const char* relatedText = "") {
    findings_.push_back(maker_.Make(at, category, object, message, related, relatedText));
  }
  void Add(const Wanted& at, const char* category, const std::string& object, const std::string& kind,
           const std::string& name, const std::string& message) {
    findings_.push_back(maker_.Make(at, category, object, kind, name, message, order_));
  }
  Wanted Locate(const Object& object, const char* token = nullptr) const { return maker_.Locate(object, token); }

  // --- existence of referenced objects -----------------------------------

  template <class T>
  static bool Exists(T* object) {
    Ref<T> owned(object);
    return static_cast<bool>(owned);
  }
  // "Inst.member" or "Inst[2].member": the base name before the first '.'
  // or '[' names an instance (or an object of the kind itself).
  bool Component(const std::string& name, bool (ObjectChecker::*base)(const std::string&)) {
    const size_t cut = name.find_first_of(".[");
    if (cut == std::string::npos || cut == 0) return false;
    const std::string head = name.substr(0, cut);
    return Has(kInstance, head) || (this->*base)(head);
  }
  bool Has(uint32_t kind, std::string_view name) const { return index_.Has(kind, name); }
  // A block of the module of that kind and name is what the module finds
  // first; only other names are asked of it.
  template <class T>
  bool Found(uint32_t kind, const std::string& name, T* (IfcA2L_ECU::*get)(const char*)) {
    return Has(kind, name) || Exists((ecu_->*get)(name.c_str()));
  }
  bool IsMeasurement(const std::string& name) {
    return IsMeasurementBase(name) || Has(kInstance, name) || Component(name, &ObjectChecker::IsMeasurementBase);
  }
  bool IsMeasurementBase(const std::string& name) { return Found(kMeasurement, name, &IfcA2L_ECU::GetMeasurement); }
  bool IsCharacteristic(const std::string& name) {
    return Found(kCharacteristic, name, &IfcA2L_ECU::GetCharacteristic);
  }
  bool IsCalibrationObject(const std::string& name) {
    return IsCharacteristicOrAxis(name) || Has(kInstance, name) || Has(kBlob, name) ||
           Component(name, &ObjectChecker::IsCharacteristicOrAxis);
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

  using Test = bool (ObjectChecker::*)(const std::string&);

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
  void ReferenceItem(const BlockItems& block, size_t index, const char* role, Test test,
                     const char* none = nullptr) {
    if (!block.IsName(index)) return;
    const char* text = block.Text(index);
    if (none && std::strcmp(text, none) == 0) return;
    Reference(text, role, test);
  }
  // The value of an optional keyword in the block.
  void Optional(const BlockItems& block, std::string_view keyword, const char* role, Test test) {
    const size_t at = block.Keyword(keyword, 0);
    if (at != BlockItems::kNone && block.IsName(at + 1)) Reference(block.Text(at + 1), role, test);
  }
  // Every name in the sub-blocks of that keyword, from item `first` on.
  void Members(const BlockItems& block, std::string_view keyword, const char* role, Test test, size_t first = 0) {
    block.ForEachBlock(keyword, [&](size_t at) {
      inner_.Read(block.Node(at));
      for (size_t i = first; i < inner_.size(); ++i)
        if (inner_.IsName(i)) Reference(inner_.Text(i), role, test);
    });
  }

  // --- the objects ---------------------------------------------------------

  void Measurement(const BlockItems& block) {
    ++objects_;
    EventReferences(block);
    ReferenceItem(block, 3, "conversion method", &ObjectChecker::IsCompuMethod, "NO_COMPU_METHOD");
    Members(block, "VIRTUAL", "measurement", &ObjectChecker::IsMeasurement);
    Members(block, "FUNCTION_LIST", "function", &ObjectChecker::IsFunction);
    Optional(block, "REF_MEMORY_SEGMENT", "memory segment", &ObjectChecker::IsMemorySegment);
  }

  void Characteristic(const BlockItems& block) {
    ++objects_;
    EventReferences(block);
    ReferenceItem(block, 4, "record layout", &ObjectChecker::IsRecordLayout);
    ReferenceItem(block, 6, "conversion method", &ObjectChecker::IsCompuMethod, "NO_COMPU_METHOD");
    block.ForEachBlock("AXIS_DESCR", [&](size_t at) {
      inner_.Read(block.Node(at));
      const BlockItems& axis = inner_;
      ReferenceItem(axis, 1, "input quantity", &ObjectChecker::IsMeasurement, "NO_INPUT_QUANTITY");
      ReferenceItem(axis, 2, "conversion method", &ObjectChecker::IsCompuMethod, "NO_COMPU_METHOD");
      Optional(axis, "AXIS_PTS_REF", "axis points", &ObjectChecker::IsAxisPts);
      Optional(axis, "CURVE_AXIS_REF", "curve axis", &ObjectChecker::IsCharacteristic);
    });
    Optional(block, "COMPARISON_QUANTITY", "comparison quantity", &ObjectChecker::IsMeasurement);
    Members(block, "VIRTUAL_CHARACTERISTIC", "characteristic", &ObjectChecker::IsCharacteristicOrAxis, 1);
    Members(block, "DEPENDENT_CHARACTERISTIC", "characteristic", &ObjectChecker::IsCharacteristicOrAxis, 1);
    Members(block, "MAP_LIST", "characteristic", &ObjectChecker::IsCharacteristic);
    Members(block, "FUNCTION_LIST", "function", &ObjectChecker::IsFunction);
    Optional(block, "REF_MEMORY_SEGMENT", "memory segment", &ObjectChecker::IsMemorySegment);
  }

  void AxisPts(const BlockItems& block) {
    ++objects_;
    EventReferences(block);
    ReferenceItem(block, 3, "input quantity", &ObjectChecker::IsMeasurement, "NO_INPUT_QUANTITY");
    ReferenceItem(block, 4, "record layout", &ObjectChecker::IsRecordLayout);
    ReferenceItem(block, 6, "conversion method", &ObjectChecker::IsCompuMethod, "NO_COMPU_METHOD");
    Members(block, "FUNCTION_LIST", "function", &ObjectChecker::IsFunction);
    Optional(block, "REF_MEMORY_SEGMENT", "memory segment", &ObjectChecker::IsMemorySegment);
  }

  void CompuMethod(const BlockItems& block) {
    ++objects_;
    Optional(block, "COMPU_TAB_REF", "conversion table", &ObjectChecker::IsConversionTable);
    Optional(block, "STATUS_STRING_REF", "conversion table", &ObjectChecker::IsConversionTable);
    Optional(block, "REF_UNIT", "unit", &ObjectChecker::IsUnit);
  }

  void Group(const BlockItems& block) {
    ++objects_;
    Members(block, "REF_CHARACTERISTIC", "characteristic", &ObjectChecker::IsCalibrationObject);
    Members(block, "REF_MEASUREMENT", "measurement", &ObjectChecker::IsMeasurement);
    Members(block, "SUB_GROUP", "group", &ObjectChecker::IsGroup);
    Members(block, "FUNCTION_LIST", "function", &ObjectChecker::IsFunction);
  }

  void Function(const BlockItems& block) {
    ++objects_;
    Members(block, "DEF_CHARACTERISTIC", "characteristic", &ObjectChecker::IsCalibrationObject);
    Members(block, "REF_CHARACTERISTIC", "characteristic", &ObjectChecker::IsCalibrationObject);
    Members(block, "IN_MEASUREMENT", "measurement", &ObjectChecker::IsMeasurement);
    Members(block, "LOC_MEASUREMENT", "measurement", &ObjectChecker::IsMeasurement);
    Members(block, "OUT_MEASUREMENT", "measurement", &ObjectChecker::IsMeasurement);
    Members(block, "SUB_FUNCTION", "function", &ObjectChecker::IsFunction);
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
        inner_.Read(child);
        Optional(inner_, "VAR_MEASUREMENT", "criterion variable", &ObjectChecker::IsMeasurement);
        Optional(inner_, "VAR_SELECTION_CHARACTERISTIC", "criterion variable", &ObjectChecker::IsCharacteristic);
      } else if (keyword == "VAR_CHARACTERISTIC") {
        ++objects_;
        inner_.Read(child);
        ReferenceItem(inner_, 0, "variant-coded object", &ObjectChecker::IsCharacteristicOrAxis);
        std::vector<IfcA2LNode*> items = Items(child);
        for (size_t i = 1; i < items.size() && items[i]->GetKind() == e_LIdentifier; ++i)
          Reference(items[i]->GetText(), "criterion", &ObjectChecker::IsCriterion);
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

  void EventReference(IfcA2LNode* number) {
    std::optional<uint64_t> channel = ModuleIndex::Number(number);
    if (!channel) return;
    ++references_;
    if (index_.HasEvent(*channel)) return;
    Add(Locate(current_, number->GetText()), "reference", current_,
           std::string("XCP event ") + number->GetText() + " does not exist");
  }
  // The events an object's IF_DATA XCP lists for its measurement (DAQ_EVENT:
  // FIXED_EVENT_LIST, AVAILABLE_EVENT_LIST, DEFAULT_EVENT_LIST: EVENT n ...).
  void EventReferences(const BlockItems& block) {
    if (!index_.AnyEvent()) return;  // the module declares no event: nothing to refer to
    block.ForEachBlock("IF_DATA", [&](size_t at) {
      IfcA2LNode* ifData = block.Node(at);
      if (!ModuleIndex::IsXcp(ifData)) return;
      ModuleIndex::ForEachBlock(ifData, "DAQ_EVENT", [this](IfcA2LNode* daqEvent) {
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
    });
  }
  // DAQ_LIST blocks of the module's IF_DATA XCP: EVENT_FIXED n.
  void DaqListEvents(IfcA2LNode* ifData) {
    if (!index_.AnyEvent() || !ModuleIndex::IsXcp(ifData)) return;
    ModuleIndex::ForEachBlock(ifData, "DAQ_LIST", [this](IfcA2LNode* daqList) {
      if (IfcA2LNode* fixed = daqList->GetKeywordItem("EVENT_FIXED", 0, 1)) EventReference(fixed);
    });
  }

  ModuleIndex& index_;
  IfcA2L_ECU* ecu_;
  const FindingMaker& maker_;
  ModuleRules rules_;
  BlockItems items_, inner_;  // of the block being checked, and of a block in it
  std::vector<Finding> findings_;
  std::vector<uint32_t> deferred_;  // MOD_PAR and VARIANT_CODING blocks met
  std::set<std::string> criteria_;
  Object current_;
  uint32_t order_ = 0;  // the module's item a deferred block's findings belong to
  uint32_t objects_ = 0;
  // Counts the names tested, whether they resolve or not.
  uint32_t references_ = 0;
};

// Checks one module, sharing the work among `jobs` threads; its findings in
// the order one thread would make them: duplicates, then the objects' in file
// order, then those of the rules over the whole module.
void CheckModule(IfcA2L_ECU* ecu, IfcA2LNode* module, const FindingMaker& maker, uint32_t jobs,
                 std::vector<Finding>& findings, std::vector<uint32_t>& blockKeywords, uint32_t& objects,
                 uint32_t& references) {
  // Threads pay off for modules of many thousand objects only.
  constexpr uint32_t kItemsPerThread = 8192;
  {
    uint32_t items = 0;
    while (items < kItemsPerThread * jobs && module->GetItem(items)) items += kItemsPerThread;
    jobs = std::max<uint32_t>(1, std::min(jobs, items / kItemsPerThread));
  }
  ModuleIndex index(module, maker, jobs);
  const uint32_t count = static_cast<uint32_t>(index.blocks().size());
  const uint32_t runs = ModuleIndex::RunsOf(count, jobs);
  std::vector<std::unique_ptr<ObjectChecker>> checkers(runs);
  RunShared(runs, jobs, [&](uint32_t run) {
    checkers[run] = std::make_unique<ObjectChecker>(index, ecu, maker);
    checkers[run]->Run(count * uint64_t(run) / runs, count * uint64_t(run + 1) / runs);
  });
  ObjectChecker last(index, ecu, maker);
  std::vector<uint32_t> deferred;
  for (const auto& checker : checkers) deferred.insert(deferred.end(), checker->deferred().begin(), checker->deferred().end());
  last.Deferred(deferred);

  std::vector<Finding> found = index.TakeFindings();
  const size_t objectsFrom = found.size();
  for (auto& checker : checkers) {
    for (Finding& f : checker->findings()) found.push_back(std::move(f));
    objects += checker->objects();
    references += checker->references();
  }
  for (Finding& f : last.findings()) found.push_back(std::move(f));
  objects += last.objects();
  references += last.references();
  std::stable_sort(found.begin() + static_cast<std::ptrdiff_t>(objectsFrom), found.end(),
                   [](const Finding& a, const Finding& b) { return a.order < b.order; });
  last.findings().clear();
  for (auto& checker : checkers) last.rules().Append(std::move(checker->rules()));
  last.rules().Finish();
  for (Finding& f : last.findings()) found.push_back(std::move(f));
  index.PlaceAmongBlocks(found);
  blockKeywords = index.BlockKeywords();
  for (Finding& f : found) findings.push_back(std::move(f));
}

std::string Plural(size_t n, const char* word) { return std::to_string(n) + " " + word + (n == 1 ? "" : "s"); }

struct CheckOptions {
  CommonOptions common;
  std::vector<std::string> ignore, only;  // category identifiers
  std::string failOn = "error";
  std::string format = "text";  // text, json, sarif (--json: json)
  uint32_t jobs = DefaultJobs();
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

// The notes of a pass over the text taken while the file is loaded and
// checked: the blocks of every module. They place a finding on a module's
// block at once, once they are known to agree with the tree.
struct ModuleNotes {
  SourceLocator locator;
  bool taken = false;
  std::map<std::string, std::vector<uint32_t>, std::less<>> blockKeywords;  // per module, from the tree

  const std::vector<SourceLocator::ModuleBlock>* Blocks(std::string_view module) const {
    if (!taken) return nullptr;
    auto keywords = blockKeywords.find(module);
    const std::vector<SourceLocator::ModuleBlock>* blocks = locator.ModuleBlocks(module);
    if (keywords == blockKeywords.end() || !blocks || blocks->size() != keywords->second.size()) return nullptr;
    for (size_t i = 0; i < blocks->size(); ++i)
      if ((*blocks)[i].keywordHash != keywords->second[i]) return nullptr;
    return blocks;
  }
};

// The positions the findings asked for: from the notes where they serve,
// else from one pass over the text.
void Locate(const Input& input, std::vector<Finding>& findings, ModuleNotes* notes) {
  std::map<std::string_view, const std::vector<SourceLocator::ModuleBlock>*, std::less<>> agreed;
  const auto noted = [&](const Wanted& wanted) -> const SourceLocator::ModuleBlock* {
    if (!notes || wanted.moduleBlock == Wanted::kNoItem) return nullptr;
    auto it = agreed.find(wanted.module);
    if (it == agreed.end()) it = agreed.emplace(wanted.module, notes->Blocks(wanted.module)).first;
    return it->second && wanted.moduleBlock < it->second->size() ? &(*it->second)[wanted.moduleBlock] : nullptr;
  };
  SourceLocator locator;
  constexpr SourceLocator::Request kNone = static_cast<SourceLocator::Request>(-1);
  std::vector<std::pair<SourceLocator::Request, SourceLocator::Request>> requests(findings.size(), {kNone, kNone});
  std::vector<std::pair<SourceLocation, SourceLocation>> places(findings.size());
  bool pass = false;
  const auto place = [&](const Wanted& wanted, SourceLocation& at, SourceLocator::Request& request) {
    if (const SourceLocator::ModuleBlock* block = noted(wanted)) {
      at = wanted.token ? notes->locator.TokenIn(input, *block, wanted.token) : notes->locator.NameOf(*block);
    } else {
      request = wanted.AskOf(locator);
      pass = true;
    }
  };
  for (size_t i = 0; i < findings.size(); ++i) {
    if (findings[i].at) place(*findings[i].at, places[i].first, requests[i].first);
    if (findings[i].related) place(*findings[i].related, places[i].second, requests[i].second);
  }
  if (pass && locator.Scan(input)) {
    for (size_t i = 0; i < findings.size(); ++i) {
      if (requests[i].first != kNone) places[i].first = locator.Located(requests[i].first);
      if (requests[i].second != kNone) places[i].second = locator.Located(requests[i].second);
    }
  }
  for (size_t i = 0; i < findings.size(); ++i) {
    Finding& f = findings[i];
    const SourceLocation& at = places[i].first;
    if (at.file) {
      f.file = *at.file;
      f.line = at.line;
    }
    const SourceLocation& related = places[i].second;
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
  // With threads to spare, the text is read for the places of the module's
  // blocks while it loads and is checked, so that the findings are placed
  // without a pass of their own.
  ModuleNotes notes;
  std::atomic<bool> stopNotes{false};
  std::thread noteTaker;
  const auto stopTakingNotes = [&] {
    if (!noteTaker.joinable()) return;
    stopNotes = true;
    noteTaker.join();
  };
  const auto startTakingNotes = [&] {
    if (check.jobs < 2) return;
    try {
      noteTaker = std::thread([&] {
        try {
          notes.taken = notes.locator.NoteModuleBlocks(session.input, stopNotes);
        } catch (const std::exception&) {
          notes.taken = false;  // no memory for the notes: a pass of their own places the findings
        }
      });
    } catch (const std::system_error&) {
      // No thread: the findings are placed by a pass after the check.
    }
  };
  struct Joiner {
    std::function<void()> join;
    ~Joiner() { join(); }
  } joiner{stopTakingNotes};
  if (!session.Load(options, startTakingNotes)) {
    stopTakingNotes();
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
  uint32_t objects = 0, references = 0;
  for (const auto& name : modules) {
    Ref<IfcA2L_ECU> ecu(session.db->OpenModule(name.c_str()));
    IfcA2LNode* module = session.ModuleNode(name);
    if (!ecu || !module) continue;
    const FindingMaker maker(name, options.file);
    CheckModule(ecu.get(), module, maker, check.jobs, findings, notes.blockKeywords[name], objects, references);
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
  const bool anyPlace = std::any_of(findings.begin(), findings.end(), [](const Finding& f) { return f.at.has_value(); });
  if (noteTaker.joinable()) {
    if (!anyPlace) stopNotes = true;  // nothing to place
    noteTaker.join();
  } else if (anyPlace) {
    // One thread: the same notes, taken now, place the findings as they would
    // be placed beside the check.
    notes.taken = notes.locator.NoteModuleBlocks(session.input, stopNotes);
  }
  Locate(session.input, findings, &notes);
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
  command
      ->add_option("--jobs,-j", options->jobs, "Threads that check a large module (default: the cores, at most 16)")
      ->check(CLI::Range(1, 256))
      ->type_name("N");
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
